#pragma once

#include <string>
#include <vector>

// The PDF printer the print run writes PDF files with. On Windows it is installed in the system
// like any other printer; elsewhere the program brings it along.
inline constexpr const char* PdfPrinterName = "Veskari PDF Writer";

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
