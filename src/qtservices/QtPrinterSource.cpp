/*
 * Lists the printer names Qt's QPrinterInfo reports, converted to std::string, and appends
 * PdfPrinterName at the end when m_listBuiltInPdfPrinter is set. The default constructor takes
 * that setting from the platform, and the bool constructor from the caller.
 */
#include "qtservices/QtPrinterSource.h"

#include "platform/Platform.h"

#include <QPrinterInfo>
#include <QStringList>

QtPrinterSource::QtPrinterSource()
    : QtPrinterSource(platform::hasBuiltInPdfPrinter(platform::buildSystem())) {}

QtPrinterSource::QtPrinterSource(bool listBuiltInPdfPrinter)
    : m_listBuiltInPdfPrinter(listBuiltInPdfPrinter) {}

std::vector<std::string> QtPrinterSource::printerNames() {
    std::vector<std::string> names;
    for (const QString& name : QPrinterInfo::availablePrinterNames())
        names.push_back(name.toStdString());
    if (m_listBuiltInPdfPrinter)
        names.emplace_back(PdfPrinterName);
    return names;
}

std::string QtPrinterSource::defaultPrinterName() {
    return QPrinterInfo::defaultPrinterName().toStdString();
}
