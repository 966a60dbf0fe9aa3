/*
 * Runs tandorel-batch. It parses the options and answers help, version and the printer list at
 * once. Then it resolves the printer and gathers paths from the arguments and --files-from lists
 * into a BatchList; a dry run only lists them. Otherwise it prepares the PDF folder, opens the
 * report and checks the printer's state before any file. Then it either prints the list through
 * printEntries, which drives a PrintRun through a BatchHost and writes report rows, or starts a
 * folder watch that calls printEntries once per arriving file.
 */
#include "batch/BatchCommand.h"

#include "batch/FolderWatch.h"
#include "batch/InputMove.h"
#include "batch/JobList.h"
#include "batch/NoWaiter.h"
#include "batch/PdfFolder.h"
#include "batch/PdfPageCount.h"
#include "batch/PrinterChoice.h"
#include "batch/RunReport.h"
#include "batch/StopRequest.h"
#include "batch/WatchLoop.h"
#include "common/PrinterSource.h"
#include "platform/Failure.h"
#include "platform/FolderNotices.h"
#include "platform/Platform.h"
#include "platform/PrintQueue.h"
#include "printing/PrintRun.h"
#include "printing/PrinterWait.h"

#include <chrono>
#include <filesystem>
#include <sstream>

namespace {

constexpr const char* TryHelp = "Try 'tandorel-batch --help'.\n";

// The folder for the run's PDF files: --pdf-folder, else the window program's last choice, else
// the desktop; `whence` (when given) says which of the last two it was. Fails with Failure.
std::string pdfFolderOf(const BatchOptions& options, const BatchCommand::Parts& parts,
                        std::string* whence) {
    std::string folder;
    std::string from;
    if (options.pdfFolder) {
        folder = *options.pdfFolder;
    } else if (folder = parts.storedPdfFolder ? parts.storedPdfFolder() : ""; !folder.empty()) {
        from = " (the folder last chosen in the window program)";
    } else {
        // The desktop lookup may throw; its message is kept and followed by how to name a folder
        // instead.
        try {
            folder = parts.desktopFolder();
        } catch (const std::exception& e) {
            throw Failure(std::string(e.what()) + "; give the folder for the PDF files with "
                                                  "--pdf-folder DIR");
        }
        from = " (the desktop)";
    }
    // With --pdf-folder `from` stays empty, so messages name no source.
    if (whence)
        *whence = from;
    // Made absolute with the home folder for "~"; an empty home is passed when Parts has no
    // homeFolder callback.
    return PdfFolder::absolute(folder, parts.homeFolder ? parts.homeFolder() : "");
}

// The folder for the run's PDF files, made ready. Fails with Failure.
std::string preparePdfFolder(const BatchOptions& options, const BatchCommand::Parts& parts) {
    std::string whence;
    std::string folder = pdfFolderOf(options, parts, &whence);
    try {
        // A true answer from prepare means it made the folder, which is told unless --quiet.
        if (PdfFolder::prepare(folder) && !options.quiet)
            parts.err << "tandorel-batch: made the PDF folder " << folder << whence << "\n";
    } catch (const Failure& failure) {
        // The failure is retold with where the folder came from, and the --pdf-folder hint only
        // when the user did not already give one.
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
    // An unreadable state stops the run only when --wait-for-printer needs it; otherwise it is a
    // warning and printing goes ahead.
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
    // A printer rejecting jobs stops the run whatever the options say.
    if (!state.acceptingJobs) {
        parts.err << "tandorel-batch: " << described << "; nothing is printed\n";
        return false;
    }
    if (!PrinterWaitDecision::stalls(state))
        return true;
    // Waiting on a queue already stopped could only end at the timeout, so it is refused up front.
    if (options.waitForPrinter) {
        parts.err << "tandorel-batch: " << described
                  << "; nothing is printed (--wait-for-printer would wait in vain)\n";
        return false;
    }
    parts.err << "tandorel-batch: warning: " << described
              << "; the jobs wait in its queue until it is released\n";
    return true;
}

// A null report writes nothing; a failed write is told on err but does not end the run.
void writeRow(RunReport* report, const RunReport::Row& row, std::ostream& err) {
    if (report && !report->write(row))
        err << "tandorel-batch: the report's line for " << row.input << " could not be written\n";
}

// Measured on the steady clock, so a change of the wall clock does not skew a file's seconds.
double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string absolutePath(const std::string& path, const BatchCommand::Parts& parts) {
    return PdfFolder::absolute(path, parts.homeFolder ? parts.homeFolder() : "");
}

} // namespace

// Prints one list through a new BatchHost and PrintRun and writes one report row per file.
// fileStarted leaves an Interrupted row for the interrupt callback, and fileEnded writes the
// Printed or Failed row. After the run, a Stopped outcome adds a Skipped row for every entry, and
// a stall that stopped the run adds one for each file after it. The watch passes `counted` false
// for its one-entry lists.
BatchCommand::PrintResult BatchCommand::printEntries(const std::vector<BatchList::Entry>& entries,
                                                     const BatchOptions& options,
                                                     const BatchHost::Choices& choices,
                                                     const Parts& parts, RunReport* report,
                                                     bool counted) {
    BatchHost::Choices hostChoices = choices;
    hostChoices.counted = counted;
    BatchHost host(entries, hostChoices, parts.err, parts.yield, parts.interruptText);
    // The last flag is the negation of continueOnStall; PrintRun gets nullptr when
    // --wait-for-printer is not given.
    std::optional<PrinterWait> printerWait;
    if (options.waitForPrinter)
        printerWait.emplace(PrinterWait::Parts{parts.printQueue, parts.waiter, parts.monotonicClock,
                                               static_cast<double>(options.printerTimeout),
                                               !options.continueOnStall});
    // --no-wait leaves out the fixed waits; the wait for the PDF printer stays a real one.
    NoWaiter noWaiter;
    PrintRun run(host, PrintRun::Parts{
                           parts.automation, parts.pdfPrinterStore, parts.files, parts.shell,
                           options.noWait ? static_cast<Waiter&>(noWaiter) : parts.waiter,
                           parts.clock, parts.desktopFolder, platform::pathSeparator(),
                           options.lockTimeout, &parts.waiter,
                           printerWait ? &*printerWait : nullptr, options.pageSetup, options.view});
    // Reset by fileStarted, so each row's seconds cover only its own file.
    auto started = std::chrono::steady_clock::now();
    // Reaches the interruptReportLine callback only when there is both a report and a callback; an
    // empty line is sent when a file ends and after the run.
    const auto tellInterruptLine = [&](const std::string& line) {
        if (report && parts.interruptReportLine)
            parts.interruptReportLine(report, line);
    };
    host.fileStarted = [&](int position) {
        started = std::chrono::steady_clock::now();
        // Positions are 1-based, hence the -1.
        if (report)
            tellInterruptLine(report->line({entries[static_cast<std::size_t>(position - 1)].shown,
                                            RunReport::Interrupted,
                                            "",
                                            {},
                                            {},
                                            "the run was interrupted during this file"}));
    };
    host.fileEnded = [&](const BatchHost::FileEnd& end) {
        tellInterruptLine("");
        // Status from end.printed, with the host's reason as the note; the pdf and pages fields
        // stay empty unless set below.
        RunReport::Row row{entries[static_cast<std::size_t>(end.position - 1)].shown,
                           end.printed ? RunReport::Printed : RunReport::Failed,
                           "",
                           {},
                           secondsSince(started),
                           end.reason};
        // A PDF is recorded only when the file printed and the path PrintRun gives for this
        // position exists on disk; its pages are counted from that file.
        if (const std::string pdf = run.pdf().outputPathOf(end.position);
            end.printed && !pdf.empty() && std::filesystem::exists(platform::toPath(pdf))) {
            row.pdf = pdf;
            row.pages = PdfPageCount::ofFile(pdf);
        }
        writeRow(report, row, parts.err);
    };
    PrintResult result;
    result.outcome = run.run();
    result.failures = run.failureCount();
    result.summary = host.summary();
    tellInterruptLine("");
    // Stopped is reported with the reason that Project is running, and every entry of the list
    // gets a Skipped row.
    if (result.outcome == PrintRun::Outcome::Stopped)
        for (const BatchList::Entry& entry : entries)
            writeRow(report,
                     {entry.shown, RunReport::Skipped, "", {}, {}, "Microsoft Project is running"},
                     parts.err);
    // The files after the one at which a stalled printer stopped the run, as BatchHost counts
    // them.
    for (const std::string& file : host.notPrintedFiles())
        writeRow(report, {file, RunReport::Skipped, "", {}, {}, "not printed: the printer stalled"},
                 parts.err);
    return result;
}

// Watches a folder until stopped, printing each settled file as a one-entry list. It moves each
// file to the done or failed folder when one is given. The done, failed and PDF folders are
// excluded from the watch. Returns Success on a stop request, Failed when the folder goes away,
// and BadUsage when the root is no folder at start.
int BatchCommand::watchFolder(const BatchOptions& options, const BatchHost::Choices& choices,
                              const Parts& parts, RunReport* report) {
    const std::string root = absolutePath(*options.watch, parts);
    std::vector<std::string> excluded;
    std::optional<std::string> done;
    std::optional<std::string> failed;
    if (options.doneFolder)
        excluded.push_back(*(done = absolutePath(*options.doneFolder, parts)));
    if (options.failedFolder)
        excluded.push_back(*(failed = absolutePath(*options.failedFolder, parts)));
    if (!choices.pdfFolder.empty())
        excluded.push_back(choices.pdfFolder);

    // One server at a time: no spare waits beside the watch for hours.
    parts.automation.keepSpare(false);
    parts.automation.setCallTimeout(options.callTimeout);
    StopRequest stop;
    // Null when Parts has no factory; FolderWatch and WatchLoop get the raw pointer, which stays
    // owned here for the whole watch.
    std::unique_ptr<FolderNotices> notices = parts.folderNotices ? parts.folderNotices() : nullptr;
    int printed = 0;
    int failures = 0;

    FolderWatch::Parts watchParts;
    watchParts.root = root;
    watchParts.extensions = options.wantedExtensions();
    watchParts.settleSeconds = options.settleSeconds;
    watchParts.newOnly = options.watchNewOnly;
    watchParts.excluded = excluded;
    watchParts.notices = notices.get();
    watchParts.stopRequested = [&stop] { return stop.requested(); };
    watchParts.print = [&](const std::string& path) {
        const PrintResult result =
            printEntries({{path, path}}, options, choices, parts, report, false);
        // Only a Done run with no failed file is good; Stalled or Stopped counts as a failure.
        const bool good = result.outcome == PrintRun::Outcome::Done && result.failures == 0;
        good ? ++printed : ++failures;
        if (good && !options.quiet)
            parts.err << "tandorel-batch: printed " << path << "\n" << std::flush;
        // A failed move is told but the watch goes on; with no folder for this outcome the file
        // stays where it is.
        if (const auto& to = good ? done : failed) {
            try {
                const std::string moved = InputMove::into(*to, path);
                if (!options.quiet)
                    parts.err << "tandorel-batch: moved " << path << " to " << moved << "\n";
            } catch (const Failure& failure) {
                parts.err << "tandorel-batch: " << failure.what() << "\n" << std::flush;
            }
        }
    };
    watchParts.lost = [&](const std::string& path, const std::string& reason) {
        if (!options.quiet)
            parts.err << "tandorel-batch: " << path << ": " << reason << "\n" << std::flush;
        // Files the watch gives up on become Skipped rows carrying the watch's reason.
        writeRow(report, {path, RunReport::Skipped, "", {}, {}, reason}, parts.err);
    };
    FolderWatch watch(watchParts);
    const auto started = std::chrono::steady_clock::now();
    // The watch's times are seconds since `started`, so start is given a time near 0.
    if (!watch.start(secondsSince(started))) {
        parts.err << "tandorel-batch: the folder to watch " << root << " is not a folder\n";
        return BadUsage;
    }
    // Only the first wanted extension is named, such as ".mpp (and more) files" when several are
    // wanted; the list {"*"} reads "every file".
    if (!options.quiet)
        parts.err << "tandorel-batch: watching " << root << " for "
                  << (options.wantedExtensions() == std::vector<std::string>{"*"}
                          ? std::string("every file")
                          : "." + options.wantedExtensions().front() +
                                (options.wantedExtensions().size() > 1 ? " (and more)" : "") +
                                " files")
                  << "; SIGTERM or Ctrl+C ends the watch\n"
                  << std::flush;
    WatchLoop loop(watch, notices.get(), [&stop] { return stop.requested(); });
    // True when the watch ended on a stop request, false when the folder went away.
    const bool stopped = loop.run();
    parts.automation.releaseSpare();
    const std::string summary = "tandorel-batch: watch of " + root + " ended: printed " +
                                std::to_string(printed) + ", failed " + std::to_string(failures);
    if (!stopped) {
        parts.err << "tandorel-batch: the folder " << root << " went away\n" << summary << "\n";
        return Failed;
    }
    // Under --quiet the summary is still shown when any file failed.
    if (!options.quiet || failures > 0)
        parts.err << summary << "\n";
    return Success;
}
int BatchCommand::run(const std::vector<std::string>& arguments, const Parts& parts) {
    BatchOptions options;
    try {
        // A usage error gives status 2 with the hint; help, version and --list-printers answer
        // before anything else is checked.
        options = BatchOptions::parse(arguments);
    } catch (const BatchOptions::UsageError& e) {
        parts.err << "tandorel-batch: " << e.what() << "\n" << TryHelp;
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
    // With a named printer, or for a real run, the printer must resolve or the run ends with bad
    // usage. A dry run without one tries the default quietly, leaving `printer` empty on failure,
    // only to learn whether the PDF folder needs checking.
    if (options.printer || !options.dryRun) {
        try {
            printer = PrinterChoice::resolve(options.printer, parts.printers);
        } catch (const Failure& failure) {
            parts.err << "tandorel-batch: " << failure.what() << "\n";
            return BadUsage;
        }
    } else {
        // A dry run checks the PDF folder when the default printer is the PDF printer.
        try {
            printer = PrinterChoice::resolve(std::nullopt, parts.printers);
        } catch (const std::exception&) {
        }
    }

    std::vector<std::string> paths = options.paths;
    // Each --files-from list is appended after the plain paths, in order; an empty stream is
    // passed when Parts has no input stream.
    for (const std::string& listPath : options.filesFrom) {
        std::istringstream none;
        try {
            const std::vector<std::string> listed =
                JobList::read(listPath, parts.in ? *parts.in : static_cast<std::istream&>(none));
            paths.insert(paths.end(), listed.begin(), listed.end());
        } catch (const Failure& failure) {
            parts.err << "tandorel-batch: " << failure.what() << "\n";
            return BadUsage;
        }
    }

    BatchHost::Choices choices;
    choices.printer = printer;
    choices.pause = options.pause;
    choices.force = options.force;
    choices.verbose = options.verbose;
    choices.quiet = options.quiet;

    BatchList list(parts.files, parts.yield, parts.err, options.verbose);
    bool everyPathGood = true;
    for (const std::string& path : paths)
        everyPathGood = list.Add(path, options.wantedExtensions()) && everyPathGood;
    // A dry run lists the entries on out and prints nothing; a bad path still gives status 1.
    if (options.dryRun) {
        if (printer == PdfPrinterName) {
            try {
                PdfFolder::check(pdfFolderOf(options, parts, nullptr));
            } catch (const Failure& failure) {
                parts.err << "tandorel-batch: " << failure.what() << "\n";
                return BadUsage;
            }
        }
        for (const BatchList::Entry& entry : list.entries())
            parts.out << entry.shown << "\n";
        return everyPathGood ? Success : Failed;
    }
    // The watched folder is checked before the PDF folder is made or the report opened.
    if (options.watch) {
        std::error_code error;
        if (!std::filesystem::is_directory(platform::toPath(absolutePath(*options.watch, parts)),
                                           error)) {
            parts.err << "tandorel-batch: the folder to watch " << *options.watch
                      << " is not a folder\n";
            return BadUsage;
        }
    }

    // The PDF folder is prepared, and may be made, only when something will go to the PDF printer:
    // a watch or a non-empty list.
    if (printer == PdfPrinterName && (options.watch || !list.entries().empty())) {
        try {
            choices.pdfFolder = preparePdfFolder(options, parts);
        } catch (const Failure& failure) {
            parts.err << "tandorel-batch: " << failure.what() << "\n";
            return BadUsage;
        }
    }
    std::unique_ptr<RunReport> report;
    if (options.report) {
        try {
            report = std::make_unique<RunReport>(*options.report, options.reportAppend);
        } catch (const Failure& failure) {
            parts.err << "tandorel-batch: the report " << failure.what() << "\n";
            return BadUsage;
        }
    }
    // The queue state is checked for every printer except the PDF printer.
    if (printer != PdfPrinterName && !checkPrinterState(printer, options, parts))
        return BadUsage;
    if (options.watch)
        return watchFolder(options, choices, parts, report.get());
    // Paths the list skipped get report rows only when printing a list.
    for (const BatchList::Skipped& skipped : list.skipped())
        writeRow(report.get(), {skipped.path, RunReport::Skipped, "", {}, {}, skipped.reason},
                 parts.err);
    // An empty list prints nothing and gives status 1.
    if (list.entries().empty())
        return Failed;

    parts.automation.setCallTimeout(options.callTimeout);
    const PrintResult result =
        printEntries(list.entries(), options, choices, parts, report.get(), true);
    // Any outcome but Done or Stalled gives status 1 without the summary.
    if (result.outcome != PrintRun::Outcome::Done && result.outcome != PrintRun::Outcome::Stalled)
        return Failed;
    // Success needs a Done run, no failed file and every path accepted; a Stalled run shows its
    // summary and gives 1.
    const bool allGood =
        result.outcome == PrintRun::Outcome::Done && result.failures == 0 && everyPathGood;
    if (!options.quiet || !allGood)
        parts.err << result.summary << "\n";
    return allGood ? Success : Failed;
}
