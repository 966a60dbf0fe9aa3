#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

class AutomationServer;
class FileSystem;
class KeyValueStore;
class LocalClock;
class MonotonicClock;
class PrintQueue;
class PrinterSource;
class ShellNotice;
class Waiter;

// tandorel-batch: builds the print list from its arguments as the main window would and prints it
// with the main window's print run, asking nothing. Everything that can be checked is checked
// before the first file: the options, the printer and its state, the PDF folder. Exit status 0 when
// every file went through, 1 when any file or path failed, 2 for bad usage.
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
        // The print system's queues, for the printer's state before the first file and for
        // --wait-for-printer, which measures its waits on the monotonic clock.
        PrintQueue& printQueue;
        MonotonicClock& monotonicClock;
        // The user's desktop folder with a separator at its end; fails when there is none.
        std::function<std::string()> desktopFolder;
        // The PDF folder the window program last chose; empty when it never did.
        std::function<std::string()> storedPdfFolder;
        // The user's home folder, for "~".
        std::function<std::string()> homeFolder;
        std::function<void()> yield;
        // Given what an interruption at that moment should say, whenever that changes.
        std::function<void(const std::string&)> interruptText;
        std::ostream& out;
        std::ostream& err;
    };

    static int run(const std::vector<std::string>& arguments, const Parts& parts);
};
