/*
 * Copies Qt's printer names in the order Qt lists them; the default name is empty when Qt finds
 * none.
 */
#include "app/QtPrinterSource.h"

#include <QPrinterInfo>

std::vector<std::string> QtPrinterSource::PrinterNames() {
    std::vector<std::string> names;
    for (const QString& name : QPrinterInfo::availablePrinterNames())
        names.push_back(name.toStdString());
    return names;
}

std::string QtPrinterSource::DefaultPrinterName() {
    return QPrinterInfo::defaultPrinterName().toStdString();
}
