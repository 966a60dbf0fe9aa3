#pragma once

#include <string>
#include <vector>

// The printers installed on the system, by device name, in the platform's order.
class PrinterSource {
public:
    virtual ~PrinterSource() = default;
    virtual std::vector<std::string> PrinterNames() = 0;
    // Empty when there is no default printer.
    virtual std::string DefaultPrinterName() = 0;
};
