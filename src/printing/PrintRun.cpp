#include "printing/PrintRun.h"

#include "common/ErrorReport.h"
#include "common/PrinterSource.h"
#include "common/Waiter.h"
#include "platform/AutomationServer.h"
#include "platform/KeyValueStore.h"
#include "platform/PdfPrinter.h"
#include "platform/ShellNotice.h"
#include "printing/FileNameRoutines.h"
#include "printing/PrintRunHost.h"
#include "printing/PrinterWait.h"

#include <sstream>
#include <vector>

namespace {

// What a call on a handle that holds no instance gives.
AutomationObject& need(const std::shared_ptr<AutomationObject>& object) {
    if (!object)
        throw Failure("Object variable or With block variable not set");
    return *object;
}

// The instance's Application object, held for as long as the caller needs it.
std::shared_ptr<AutomationObject> applicationOf(const std::shared_ptr<AutomationObject>& instance) {
    std::shared_ptr<AutomationObject> application =
        need(instance).getProperty("Application").toObject();
    need(application);
    return application;
}

} // namespace

PrintRun::PrintRun(PrintRunHost& host, const Parts& parts)
    : m_host(host), m_project(parts.automation), m_waiter(parts.waiter),
      m_lockWaiter(parts.lockWaiter ? *parts.lockWaiter : parts.waiter), m_shell(parts.shell),
      m_pdfPrinterStore(parts.pdfPrinterStore), m_separator(parts.separator),
      m_lockTimeout(parts.lockTimeoutSeconds), m_printerWait(parts.printerWait),
      m_pageSetup(parts.pageSetup), m_view(parts.view),
      m_pdf(PDFprint::Parts{parts.pdfPrinterStore, parts.files, parts.shell, parts.waiter,
                            parts.clock, *this, [this] { m_host.yield(); }, parts.desktopFolder,
                            parts.separator}) {}

void PrintRun::showErrorReport(const std::string& text) {
    ++m_failures;
    m_host.showErrorReport(text);
}

bool PrintRun::printerIsPdf() {
    return m_host.printerText() == PdfPrinterName;
}

PrintRun::Outcome PrintRun::run() {
    if (m_isPrinting)
        return Outcome::Ignored;
    m_isPrinting = true;
    m_failures = 0;
    ErrorReport report(*this, ErrorReport::location("Form1", "PushButton2_Click"));

    bool empty = false;
    report.step(2, [&] { empty = m_host.entryCount() == 0; });
    if (empty) {
        report.step(3, [&] { m_host.showMessage(NoFilesMessage); });
        m_isPrinting = false;
        return Outcome::NoFiles;
    }
    bool stop = false;
    report.step(4, [&] {
        stop = m_project.StopForOpenProject(
            [&](const std::string& question) { return m_host.askYesNo(question); });
    });
    if (stop) {
        m_isPrinting = false;
        return Outcome::Stopped;
    }
    report.step(5, [&] {
        if (printerIsPdf())
            m_host.showPdfFolderWindow(m_pdf.PdfOutputFolder());
    });

    // The count is fixed here: entries added while the run works are left for the next run.
    int count = 0;
    report.step(6, [&] { count = m_host.entryCount(); });
    m_pdf.beginRun(entries(count));
    bool stalled = false;
    for (int i = 1; i <= count && !stalled; ++i)
        stalled = !printFile(i);
    m_pdf.endRun();
    m_project.endOfRun();

    report.step(30, [&] { m_host.setBusy(false); });
    report.step(31, [&] { m_host.setProgressValue(0); });
    report.step(32, [&] { m_host.setProgressText("Progress Bar"); });
    if (!stalled)
        report.step(33, [&] { m_host.showMessage(DoneMessage); });
    m_isPrinting = false;
    return stalled ? Outcome::Stalled : Outcome::Done;
}

std::vector<std::string> PrintRun::entries(int count) {
    std::vector<std::string> paths;
    for (int i = 1; i <= count; ++i) {
        try {
            paths.push_back(m_host.entryTextAhead(i));
        } catch (const std::exception&) {
            // Its own step reports an entry that can't be read, when the run comes to it.
        }
    }
    return paths;
}

std::unique_ptr<KeyLock> PrintRun::lockPdfPrinter(const std::string& fileName) {
    double waited = 0;
    bool waiting = false;
    for (;;) {
        if (std::unique_ptr<KeyLock> lock = m_pdfPrinterStore.tryLock(PdfPrinterStoreKey)) {
            if (waiting)
                m_host.setProgressText(ProcessingPrefix + fileName);
            return lock;
        }
        if (m_lockTimeout && waited >= *m_lockTimeout) {
            std::ostringstream seconds;
            seconds << *m_lockTimeout;
            throw Failure("The PDF printer was still in use by another print run after " +
                          seconds.str() + " seconds, so " + fileName + " is not printed to it");
        }
        if (!waiting) {
            m_host.setBusy(true);
            m_host.setProgressText(WaitingPrefix + fileName);
            waiting = true;
        }
        m_lockWaiter.WaitSeconds(LockPollSeconds);
        waited += LockPollSeconds;
    }
}

// The steps of one file. The path and the instance start empty for every file, so a file whose
// entry can't be read or whose Project can't be opened never works on the previous file's.
bool PrintRun::printFile(int i) {
    ErrorReport report(*this, ErrorReport::location("Form1", "PushButton2_Click"));
    std::string path;
    std::string printer;
    std::shared_ptr<AutomationObject> instance;
    report.step(10, [&] { path = m_host.entryText(i); });
    report.step(11, [&] {
        const int now = m_host.entryCount();
        if (now == 0)
            throw Failure("Division by zero");
        m_host.setProgressValue(static_cast<double>(i) / now * 100.0);
    });
    report.step(12,
                [&] { m_host.setProgressText(ProcessingPrefix + GetFileName(path, m_separator)); });
    report.step(13, [&] { m_host.yield(); });
    report.step(14, [&] { m_host.setBusy(true); });
    report.step(15, [&] {
        if (path.empty())
            throw Failure("The list entry could not be read; there is no file to open");
        instance = m_project.OpenProjectReadOnly(path);
    });
    report.step(16, [&] {
        printer = m_host.printerText();
        applicationOf(instance)->call("FilePrintSetup", {printer});
    });
    // A file that did not open gets no PDF preparation: it would delete an older PDF of its name
    // for nothing. The PDF printer is held by this run from the preparation to the end of the
    // file's printing, and a file for which it could not be prepared is not printed to it: its
    // store would send the printout to another file's PDF.
    bool pdf = false;
    bool printable = true;
    std::unique_ptr<KeyLock> pdfPrinterLock;
    report.step(17, [&] {
        pdf = instance && printerIsPdf();
        if (!pdf)
            return;
        printable = false;
        pdfPrinterLock = lockPdfPrinter(GetFileName(path, m_separator));
        printable = m_pdf.CreatePDF_File(GetFileName(StripExtension(path), m_separator), i);
    });
    if (pdf && printable) {
        report.step(18, [&] { m_shell.associationsChanged(); });
        report.step(19, [&] { m_host.repaint(); });
        report.step(20, [&] { m_waiter.WaitSeconds(PdfSettleSeconds); });
    }
    report.step(21, [&] { m_host.setBusy(true); });
    bool tried = false;
    bool printed = false;
    const bool printStepDone = report.step(22, [&] {
        if (!printable) {
            if (pdfPrinterLock) // else the lock's failure has said it
                throw Failure("The PDF printer could not be prepared for " +
                              GetFileName(path, m_separator) + ", so it is not printed");
            return;
        }
        const std::shared_ptr<AutomationObject> application = applicationOf(instance);
        // The view first: the page setup is the active view's. A view Project does not know
        // fails the file with Project's own reason.
        if (m_view)
            application->call("ViewApply", {}, {{"Name", *m_view}});
        if (m_pageSetup.any()) {
            const auto page = m_pageSetup.pageArguments();
            if (!page.empty())
                application->call("FilePageSetupPage", {}, page);
        }
        if (m_printerWait && !pdf)
            m_printerWait->beforePrint(printer);
        tried = !pdf;
        application->call("FilePrint", m_pageSetup.printArguments());
        printed = !pdf;
    });
    if (pdf)
        m_pdf.finishFile(printStepDone && printable);
    report.step(23, [&] { m_host.setBusy(true); });
    report.step(24, [&] { need(instance).call("quit", {Variant(std::int16_t{0})}); });
    pdfPrinterLock.reset();
    report.step(25, [&] { m_host.setBusy(true); });
    PrinterWaitDecision waited;
    if (m_printerWait && printed) {
        report.step(27, [&] {
            waited = m_printerWait->afterPrint(printer);
            if (waited.kind != PrinterWaitDecision::Kind::GoOn)
                throw Failure(waited.fileText);
        });
    }
    if (m_printerWait && tried && !printed)
        waited = m_printerWait->afterFailedPrint(printer);
    m_host.fileFinished(i);
    if (waited.kind == PrinterWaitDecision::Kind::Stalled) {
        m_host.printerStalled(i, waited.printerText, m_printerWait->stopOnStall());
        if (m_printerWait->stopOnStall())
            return false;
    }
    if (m_printerWait)
        return true;
    report.step(26, [&] {
        const std::string pause = m_host.pauseText();
        if (pause.empty() || pause[0] < '0' || pause[0] > '9')
            throw Failure("Type mismatch");
        m_waiter.WaitSeconds(pause[0] - '0' + 1);
    });
    return true;
}
