#pragma once

#include "common/PrinterSource.h"

// The platform's printers as Qt knows them (the CUPS queues on Linux, the spooler's printers on
// Windows), followed by the built-in PDF printer where the program brings its own.
class QtPrinterSource : public PrinterSource {
public:
    QtPrinterSource();
    // For tests: whether the built-in PDF printer is listed, whatever the platform.
    explicit QtPrinterSource(bool listBuiltInPdfPrinter);

    std::vector<std::string> printerNames() override;
    std::string defaultPrinterName() override;

private:
    bool m_listBuiltInPdfPrinter;
};
