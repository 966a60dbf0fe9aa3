#include "batch/BatchCommand.h"

#include "batch/BatchHost.h"
#include "batch/BatchList.h"
#include "batch/BatchOptions.h"
#include "batch/NoWaiter.h"
#include "batch/PdfFolder.h"
#include "batch/PrinterChoice.h"
#include "common/PrinterSource.h"
#include "platform/Failure.h"
#include "platform/Platform.h"
#include "platform/PrintQueue.h"
#include "printing/PrintRun.h"
#include "printing/PrinterWait.h"

namespace {

// The folder for the run's PDF files, made ready: --pdf-folder, else the window program's last
// choice, else the desktop. Fails with Failure.
std::string preparePdfFolder(const BatchOptions& options, const BatchCommand::Parts& parts) {
    std::string folder;
    std::string whence;
    if (options.pdfFolder) {
        folder = *options.pdfFolder;
    } else if (folder = parts.storedPdfFolder ? parts.storedPdfFolder() : ""; !folder.empty()) {
        whence = " (the folder last chosen in the window program)";
    } else {
        try {
            folder = parts.desktopFolder();
        } catch (const std::exception& e) {
            throw Failure(std::string(e.what()) + "; give the folder for the PDF files with "
                                                  "--pdf-folder DIR");
        }
        whence = " (the desktop)";
    }
    folder = PdfFolder::absolute(folder, parts.homeFolder ? parts.homeFolder() : "");
    try {
        if (PdfFolder::prepare(folder))
            parts.err << "tandorel-batch: made the PDF folder " << folder << whence << "\n";
    } catch (const Failure& failure) {
        throw Failure(failure.what() + whence +
                      (options.pdfFolder ? "" : "; give another with --pdf-folder DIR"));
    }
    return folder;
}

// The printer's state before the first file: one that rejects jobs is an error; a stopped one is
// an error when the run is to wait for the printer, else a warning, as a queue may be held on
// purpose and released later. Returns false after an error.
bool checkPrinterState(const std::string& printer, const BatchOptions& options,
                       const BatchCommand::Parts& parts) {
    PrintQueue::Printer state;
    try {
        state = parts.printQueue.printer(printer);
    } catch (const std::exception& e) {
        if (options.waitForPrinter) {
            parts.err << "tandorel-batch: cannot wait for the printer: " << e.what() << "\n";
            return false;
        }
        parts.err << "tandorel-batch: warning: " << e.what() << "\n";
        return true;
    }
    const std::string described = PrinterWaitDecision::describe(printer, state);
    if (!state.acceptingJobs) {
        parts.err << "tandorel-batch: " << described << "; nothing is printed\n";
        return false;
    }
    if (!PrinterWaitDecision::stalls(state))
        return true;
    if (options.waitForPrinter) {
        parts.err << "tandorel-batch: " << described
                  << "; nothing is printed (--wait-for-printer would wait in vain)\n";
        return false;
    }
    parts.err << "tandorel-batch: warning: " << described
              << "; the jobs wait in its queue until it is released\n";
    return true;
}

} // namespace

int BatchCommand::run(const std::vector<std::string>& arguments, const Parts& parts) {
    BatchOptions options;
    try {
        options = BatchOptions::parse(arguments);
    } catch (const BatchOptions::UsageError& e) {
        parts.err << "tandorel-batch: " << e.what() << "\n" << BatchOptions::usage();
        return BadUsage;
    }
    if (options.help) {
        parts.out << BatchOptions::usage();
        return Success;
    }
    if (options.version) {
        parts.out << "tandorel-batch " << TANDOREL_VERSION << "\n";
        return Success;
    }
    if (options.listPrinters) {
        try {
            for (const std::string& name : parts.printers.printerNames())
                parts.out << name << "\n";
        } catch (const std::exception& e) {
            parts.err << "tandorel-batch: the printers could not be listed: " << e.what() << "\n";
            return Failed;
        }
        return Success;
    }

    // A printer named is checked even for a dry run; the default is looked for only to print.
    std::string printer;
    if (options.printer || !options.dryRun) {
        try {
            printer = PrinterChoice::resolve(options.printer, parts.printers);
        } catch (const Failure& failure) {
            parts.err << "tandorel-batch: " << failure.what() << "\n";
            return BadUsage;
        }
    }

    BatchList list(parts.files, parts.yield, parts.err, options.verbose);
    bool everyPathGood = true;
    for (const std::string& path : options.paths)
        everyPathGood = list.Add(path, options.wantedExtensions()) && everyPathGood;
    if (options.dryRun) {
        for (const BatchList::Entry& entry : list.entries())
            parts.out << entry.shown << "\n";
        return everyPathGood ? Success : Failed;
    }
    if (list.entries().empty())
        return Failed;

    BatchHost::Choices choices;
    choices.printer = printer;
    choices.pause = options.pause;
    choices.force = options.force;
    choices.verbose = options.verbose;
    if (printer == PdfPrinterName) {
        try {
            choices.pdfFolder = preparePdfFolder(options, parts);
        } catch (const Failure& failure) {
            parts.err << "tandorel-batch: " << failure.what() << "\n";
            return BadUsage;
        }
    }

    if (printer != PdfPrinterName && !checkPrinterState(printer, options, parts))
        return BadUsage;
    std::optional<PrinterWait> printerWait;
    if (options.waitForPrinter)
        printerWait.emplace(PrinterWait::Parts{parts.printQueue, parts.waiter, parts.monotonicClock,
                                               static_cast<double>(options.printerTimeout),
                                               !options.continueOnStall});

    parts.automation.setCallTimeout(options.callTimeout);
    BatchHost host(list.entries(), choices, parts.err, parts.yield, parts.interruptText);
    // --no-wait leaves out the fixed waits; the wait for the PDF printer stays a real one.
    NoWaiter noWaiter;
    PrintRun run(host,
                 PrintRun::Parts{parts.automation, parts.pdfPrinterStore, parts.files, parts.shell,
                                 options.noWait ? static_cast<Waiter&>(noWaiter) : parts.waiter,
                                 parts.clock, parts.desktopFolder, platform::pathSeparator(),
                                 options.lockTimeout, &parts.waiter,
                                 printerWait ? &*printerWait : nullptr, options.view});
    const PrintRun::Outcome outcome = run.run();
    if (outcome != PrintRun::Outcome::Done && outcome != PrintRun::Outcome::Stalled)
        return Failed;
    parts.err << host.summary() << "\n";
    return outcome == PrintRun::Outcome::Done && run.failureCount() == 0 && everyPathGood ? Success
                                                                                          : Failed;
}
