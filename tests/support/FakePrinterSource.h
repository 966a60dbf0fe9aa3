#pragma once

#include "common/PrinterSource.h"
#include "platform/Failure.h"

#include <string>
#include <vector>

// Printers as a test sets them; the default printer can be made to fail.
class FakePrinterSource : public PrinterSource {
public:
    std::vector<std::string> names;
    std::string defaultName;
    bool defaultFails = false;

    std::vector<std::string> printerNames() override { return names; }
    std::string defaultPrinterName() override {
        if (defaultFails)
            throw Failure("The default printer could not be read");
        return defaultName;
    }
};
