#pragma once

#include "common/ErrorReportSink.h"
#include "printing/MSProject1.h"
#include "printing/PDFprint.h"
#include "printing/PrintPageSetup.h"

#include <memory>
#include <optional>

class KeyLock;
class PrintRunHost;
class PrinterWait;

// The print run: every entry of the print list, in order, opened read-only in a new Microsoft
// Project instance, given the chosen printer, printed, and closed, with a pause after each. A
// failing statement is reported and the run goes on with the next one.
class PrintRun : private ErrorReportSink {
public:
    static constexpr const char* NoFilesMessage = "No files added.";
    static constexpr const char* DoneMessage = "Done.";
    static constexpr const char* ProcessingPrefix = "Processing: ";
    // The wait after preparing each PDF, here and inside the PDF preparation.
    static constexpr double PdfSettleSeconds = 0.5;
    // The progress text while another run holds the PDF printer, followed by the file's name.
    static constexpr const char* WaitingPrefix =
        "Waiting for the PDF printer, in use by another print run: ";
    // How often a waiting run looks whether the PDF printer is free again.
    static constexpr double LockPollSeconds = 0.25;

    enum class Outcome {
        Ignored, // a run was already under way
        NoFiles, // the list was empty
        Stopped, // Project was running and the user chose not to go on
        Done,
        Stalled, // the printer stalled and the run stopped before the next file
    };

    struct Parts {
        AutomationServer& automation;
        KeyValueStore& pdfPrinterStore;
        FileSystem& files;
        ShellNotice& shell;
        Waiter& waiter;
        LocalClock& clock;
        std::function<std::string()> desktopFolder;
        char separator;
        // How long a file waits for the PDF printer while another run holds it; none: as long
        // as that takes.
        std::optional<double> lockTimeoutSeconds = std::nullopt;
        // What the wait for the PDF printer's lock waits with; none: `waiter`. A run that
        // leaves out its fixed waits still waits here for real.
        Waiter* lockWaiter = nullptr;
        // Instead of the pause after each file: a wait until the printer has finished the
        // file's print (none for the PDF printer, whose print is finished when FilePrint
        // returns). None: the pause.
        PrinterWait* printerWait = nullptr;
        // Asked of Project before each FilePrint; nothing when empty.
        PrintPageSetup pageSetup = {};
        // The view Project applies (ViewApply) before each file is printed; none: the file's own.
        std::optional<std::string> view = std::nullopt;
    };

    PrintRun(PrintRunHost& host, const Parts& parts);

    // One press of "Start Printing".
    Outcome run();

    bool IsPrinting() const { return m_isPrinting; }
    // Failures reported during the last run.
    int failureCount() const { return m_failures; }
    PDFprint& pdf() { return m_pdf; }

private:
    // Returns false when the run is to stop after this file.
    bool printFile(int index);
    bool printerIsPdf();
    // The PDF printer's lock, waited for while another run holds it (the progress text says
    // so); fails when the wait's limit has passed.
    std::unique_ptr<KeyLock> lockPdfPrinter(const std::string& fileName);
    // The paths of the list's entries, for the PDF names to keep clear of.
    std::vector<std::string> entries(int count);
    void showErrorReport(const std::string& text) override;

    PrintRunHost& m_host;
    MSProject1 m_project;
    Waiter& m_waiter;
    Waiter& m_lockWaiter;
    ShellNotice& m_shell;
    KeyValueStore& m_pdfPrinterStore;
    char m_separator;
    std::optional<double> m_lockTimeout;
    PrinterWait* m_printerWait;
    PrintPageSetup m_pageSetup;
    std::optional<std::string> m_view;
    PDFprint m_pdf;
    bool m_isPrinting = false;
    int m_failures = 0;
};
