#include "batch/BatchCommand.h"

#include "batch/BatchHost.h"
#include "batch/BatchOptions.h"
#include "common/CallbackReportSink.h"
#include "common/ErrorReport.h"
#include "common/PrinterSource.h"
#include "platform/Platform.h"
#include "printing/PrintRun.h"
#include "printlist/AddFolder.h"
#include "printlist/PathRoutines.h"

int BatchCommand::Run(const std::vector<std::string>& arguments, const Parts& parts) {
    BatchOptions options;
    try {
        options = BatchOptions::Parse(arguments);
    } catch (const BatchOptions::UsageError& e) {
        parts.err << "tandorel-batch: " << e.what() << "\n" << BatchOptions::Usage;
        return BadUsage;
    }
    if (options.help) {
        parts.out << BatchOptions::Usage;
        return Success;
    }

    // A file is taken as given; a folder is scanned for the extension as "Add All Project Files
    // In Folder" scans it.
    std::vector<std::string> entries;
    int scanReports = 0;
    CallbackReportSink scanErrors([&](const std::string& text) {
        ++scanReports;
        parts.err << BatchHost::ReportLines(text) << std::flush;
    });
    for (const std::string& path : options.paths) {
        if (IsFolder(path)) {
            AddFolder scan(parts.files, scanErrors, parts.yield);
            ErrorReport report(scanErrors, ErrorReport::location("Form1", "PushButton4_Click"));
            scan.AddFilesOfTree(
                path, "*." + options.extension,
                [&](const std::string& found) { entries.push_back(found); }, report, 7);
        } else {
            entries.push_back(path);
        }
    }
    if (options.dryRun) {
        for (const std::string& entry : entries)
            parts.out << entry << "\n";
        return Success;
    }

    std::string printer;
    if (options.printer) {
        printer = *options.printer;
    } else {
        try {
            printer = parts.printers.DefaultPrinterName();
        } catch (const std::exception& e) {
            parts.err << "tandorel-batch: " << e.what() << "\n";
        }
    }
    if (printer.empty()) {
        parts.err << "tandorel-batch: no printer given and the system has no default printer\n";
        return Failed;
    }

    BatchHost host(entries, printer, options.pause, options.pdfFolder, options.force, parts.err,
                   parts.yield);
    PrintRun run(host, PrintRun::Parts{parts.automation, parts.pdfPrinterStore, parts.files,
                                       parts.shell, parts.waiter, parts.clock, parts.desktopFolder,
                                       platform::pathSeparator(), options.lockTimeout});
    const PrintRun::Outcome outcome = run.Run();
    return outcome == PrintRun::Outcome::Done && run.FailureCount() == 0 && scanReports == 0
               ? Success
               : Failed;
}
