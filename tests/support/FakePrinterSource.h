#pragma once

#include "app/PrinterSource.h"
#include "platform/Failure.h"

// Printers by name, as a test sets them; can be told that the printers can't be listed.
class FakePrinterSource : public PrinterSource {
public:
    std::vector<std::string> names;
    std::string defaultName;
    bool unavailable = false;

    std::vector<std::string> PrinterNames() override {
        if (unavailable)
            throw Failure("The print spooler is not running");
        return names;
    }
    std::string DefaultPrinterName() override { return defaultName; }
};
