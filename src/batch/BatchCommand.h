#pragma once

#include "batch/BatchHost.h"
#include "batch/BatchList.h"
#include "batch/BatchOptions.h"
#include "printing/PrintRun.h"

#include <functional>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

class AutomationServer;
class FileSystem;
class FolderNotices;
class RunReport;
class KeyValueStore;
class LocalClock;
class MonotonicClock;
class PrintQueue;
class PrinterSource;
class ShellNotice;
class Waiter;

// tandorel-batch: builds the print list from its arguments as the main window would and prints it
// with the main window's print run, asking nothing. Everything that can be checked is checked
// before the first file: the options, the lists, the printer and its state, the PDF folder, the
// report. Exit status 0 when every file went through, 1 when any file or path failed, 2 for bad
// usage. With --watch it prints the files of a folder as they come, until SIGTERM or Ctrl+C (exit
// 0).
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
        // Unattended runs: standard input (--files-from -), the report's line for the file
        // under way should the run be interrupted ("" when none), the system's folder change
        // notices (--watch; none: the folder is looked at from time to time).
        std::istream* in = nullptr;
        std::function<void(RunReport*, const std::string&)> interruptReportLine = {};
        std::function<std::unique_ptr<FolderNotices>()> folderNotices = {};
    };

    static int run(const std::vector<std::string>& arguments, const Parts& parts);

private:
    // What printing a list came to.
    struct PrintResult {
        PrintRun::Outcome outcome = PrintRun::Outcome::Done;
        int failures = 0;
        std::string summary;
    };

    // Prints the entries in one print run; each file's end goes to the report when there is
    // one. `counted`: the progress lines say "(2/5)".
    static PrintResult printEntries(const std::vector<BatchList::Entry>& entries,
                                    const BatchOptions& options, const BatchHost::Choices& choices,
                                    const Parts& parts, RunReport* report, bool counted);
    static int watchFolder(const BatchOptions& options, const BatchHost::Choices& choices,
                           const Parts& parts, RunReport* report);
};
