#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

class AutomationServer;
class FileSystem;
class KeyValueStore;
class LocalClock;
class PrinterSource;
class ShellNotice;
class Waiter;

// tandorel-batch: builds the print list from its arguments as the main window would and prints it
// with the main window's print run, asking nothing. Exit status 0 when every file went through
// without a failure, 1 when anything failed, 2 for bad usage.
class BatchCommand {
public:
    enum Status { Success = 0, Failed = 1, BadUsage = 2 };

    struct Parts {
        AutomationServer& automation;
        KeyValueStore& pdfPrinterStore;
        FileSystem& files;
        ShellNotice& shell;
        Waiter& waiter;
        LocalClock& clock;
        PrinterSource& printers;
        std::function<std::string()> desktopFolder;
        std::function<void()> yield;
        std::ostream& out;
        std::ostream& err;
    };

    static int Run(const std::vector<std::string>& arguments, const Parts& parts);
};
