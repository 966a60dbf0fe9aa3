#pragma once

#include "platform/PdfPrinter.h"

#include <string>
#include <vector>

// The printers the program can print to. Names are UTF-8.
class PrinterSource {
public:
    virtual ~PrinterSource() = default;

    // The device names of the installed printers, in the platform's order.
    virtual std::vector<std::string> printerNames() = 0;
    // The default printer's device name; empty when there is none. Throws Failure when the
    // printer system cannot tell.
    virtual std::string defaultPrinterName() = 0;
};
