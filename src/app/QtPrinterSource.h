#pragma once

#include "app/PrinterSource.h"

// The printers that Qt's print support finds (winspool, CUPS).
class QtPrinterSource : public PrinterSource {
public:
    std::vector<std::string> PrinterNames() override;
    std::string DefaultPrinterName() override;
};
