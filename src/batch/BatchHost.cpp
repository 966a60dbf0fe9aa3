/*
 * Adapts the print run to the command line. PrintRun calls entryText to begin each file,
 * showErrorReport for failing steps and fileFinished at its end. The host turns these calls into
 * progress lines, one FAILED line per failed file, and the lists that the summary and interrupt
 * text are built from. m_current and m_inFile track the file under way between entryText and
 * fileFinished, and each change goes to the interruptText callback, so an interruption can say
 * where the run stood.
 */
#include "batch/BatchHost.h"

#include "common/PrinterSource.h"
#include "platform/Failure.h"
#include "printing/PrintRun.h"

BatchHost::BatchHost(std::vector<BatchList::Entry> entries, Choices choices, std::ostream& err,
                     std::function<void()> yield,
                     std::function<void(const std::string&)> interruptText)
    : m_entries(std::move(entries)), m_choices(std::move(choices)), m_err(err),
      m_yield(std::move(yield)), m_interruptText(std::move(interruptText)) {
    // Sent at once, so an interruption before the first file says that nothing was printed.
    tellInterruptText();
}

int BatchHost::entryCount() {
    return static_cast<int>(m_entries.size());
}

std::string BatchHost::entryText(int position) {
    // Valid positions run from 1 to entryCount.
    if (position < 1 || position > entryCount())
        throw Failure("Index out of bounds");
    // The run reads each entry once, as the first step of its file.
    m_current = position;
    m_inFile = true;
    // A failure of the previous file must not be blamed on this one.
    m_firstFailure.clear();
    tellInterruptText();
    return m_entries[static_cast<std::size_t>(position - 1)].path;
}

std::string BatchHost::entryTextAhead(int position) {
    if (position < 1 || position > entryCount())
        throw Failure("Index out of bounds");
    return m_entries[static_cast<std::size_t>(position - 1)].path;
}

std::string BatchHost::printerText() {
    return m_choices.printer;
}

std::string BatchHost::pauseText() {
    return std::to_string(m_choices.pause) + " seconds";
}

void BatchHost::setProgressValue(double) {}

void BatchHost::setProgressText(const std::string& text) {
    // Waiting lines always pass. Processing lines pass only while a file is under way, rewritten
    // with the shown path and count, such as "a.mpp (2/5)". Every other progress text is dropped.
    if (text.rfind(PrintRun::WaitingPrefix, 0) == 0) {
        m_err << text << "\n" << std::flush;
        return;
    }
    if (text.rfind(PrintRun::ProcessingPrefix, 0) != 0 || !m_inFile)
        return;
    // The path as given, so that files of the same name in different folders are told apart.
    m_err << PrintRun::ProcessingPrefix << m_entries[static_cast<std::size_t>(m_current - 1)].shown
          << " (" << m_current << "/" << m_entries.size() << ")\n"
          << std::flush;
}

void BatchHost::setBusy(bool) {}

void BatchHost::showMessage(const std::string& text) {
    // The run's end is told by the summary.
    if (text == PrintRun::DoneMessage)
        return;
    m_err << "tandorel-batch: " << text << "\n" << std::flush;
}

bool BatchHost::askYesNo(const std::string&) {
    if (m_choices.force) {
        m_err << "tandorel-batch: Microsoft Project is running; printing anyway as --force "
                 "asks.\n";
        return true;
    }
    m_err << "tandorel-batch: Microsoft Project is running. Close it first, or give --force to "
             "print anyway.\n";
    return false;
}

void BatchHost::yield() {
    if (m_yield)
        m_yield();
}

void BatchHost::repaint() {}

// The folder was settled before the run, so no window is shown.
void BatchHost::showPdfFolderWindow(std::string& pdfOutputFolder) {
    pdfOutputFolder = m_choices.pdfFolder;
}

void BatchHost::fileFinished(int position) {
    // A finish for any file but the one begun, or a second finish of it, is ignored.
    if (!m_inFile || position != m_current)
        return;
    m_inFile = false;
    const std::string& shown = m_entries[static_cast<std::size_t>(m_current - 1)].shown;
    // A file with no failed step counts as printed.
    if (m_firstFailure.empty()) {
        m_printedFiles.push_back(shown);
    } else {
        m_failed.push_back(shown);
        m_err << "tandorel-batch: FAILED " << shown << ": " << reason(m_firstFailure) << "\n"
              << std::flush;
    }
    tellInterruptText();
}

void BatchHost::printerStalled(int position, const std::string& printerText, bool runStops) {
    // A stall at file 3 of 5 gives after = 2, and when the run stops m_stoppedAfter = 3.
    const int after = entryCount() - position;
    m_err << "tandorel-batch: " << printerText;
    if (runStops) {
        m_stoppedAfter = position;
        if (after > 0)
            m_err << "; the run stops, " << after << (after == 1 ? " file" : " files")
                  << " not printed (--on-stall continue would go on)";
    } else if (after > 0) {
        m_err << "; going on with the next file as --on-stall continue asks";
    }
    m_err << "\n" << std::flush;
}

std::vector<std::string> BatchHost::notPrintedFiles() const {
    std::vector<std::string> files;
    if (m_stoppedAfter > 0)
        for (std::size_t i = static_cast<std::size_t>(m_stoppedAfter); i < m_entries.size(); ++i)
            files.push_back(m_entries[i].shown);
    return files;
}

void BatchHost::showErrorReport(const std::string& text) {
    // Verbose shows every report in full. Otherwise a failure outside a file gets a short line
    // now, and a failure inside one waits for fileFinished's FAILED line.
    if (m_choices.verbose)
        m_err << reportLines(text) << std::flush;
    if (m_inFile) {
        // The first failure of a file is its cause; the steps after it fail for want of what
        // it did not make.
        if (m_firstFailure.empty())
            m_firstFailure = description(text);
    } else if (!m_choices.verbose) {
        m_err << "tandorel-batch: " << description(text) << "\n" << std::flush;
    }
}

bool BatchHost::printerIsPdf() const {
    return m_choices.printer == PdfPrinterName;
}

namespace {

std::string listed(const std::vector<std::string>& files) {
    std::string text;
    for (const std::string& file : files)
        text += (text.empty() ? " " : ", ") + file;
    return text;
}

} // namespace

std::string BatchHost::summary() const {
    std::string text = "tandorel-batch: printed " + std::to_string(m_printedFiles.size()) + " of " +
                       std::to_string(m_entries.size()) +
                       (m_entries.size() == 1 ? " file" : " files") + " to " + m_choices.printer;
    if (printerIsPdf())
        text += ", PDFs in " + m_choices.pdfFolder;
    if (!m_failed.empty())
        text += "; failed:" + listed(m_failed);
    if (const std::vector<std::string> notPrinted = notPrintedFiles(); !notPrinted.empty())
        text += "; not printed:" + listed(notPrinted);
    return text;
}

std::string BatchHost::doneText() const {
    std::string text = "printed " + std::to_string(m_printedFiles.size());
    if (!m_printedFiles.empty())
        text += ":" + listed(m_printedFiles);
    if (!m_failed.empty())
        text += "; failed:" + listed(m_failed);
    return text;
}

std::string BatchHost::interruptText() const {
    const std::string count = std::to_string(m_entries.size());
    // Three cases: nothing begun yet, a file under way, or between files after m_current.
    if (m_current == 0)
        return "tandorel-batch: interrupted before the first file; nothing was printed\n";
    if (m_inFile)
        return "tandorel-batch: interrupted during file " + std::to_string(m_current) + " of " +
               count + " (" + m_entries[static_cast<std::size_t>(m_current - 1)].shown +
               ", not done); " + doneText() + "\n";
    return "tandorel-batch: interrupted after file " + std::to_string(m_current) + " of " + count +
           "; " + doneText() + "\n";
}

void BatchHost::tellInterruptText() {
    if (m_interruptText)
        m_interruptText(interruptText());
}

std::string BatchHost::reportLines(const std::string& text) {
    // One report a paragraph, with the line breaks a terminal or a log shows.
    std::string lines;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A CR or a CRLF becomes one newline; a lone LF is kept as it is.
        if (text[i] == '\r') {
            lines += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            lines += text[i];
        }
    }
    return "Application Error: " + lines + "\n";
}

std::string BatchHost::description(const std::string& text) {
    // Cut at the first CRLF followed by "in "; the whole text when there is none.
    const std::size_t end = text.find("\r\nin ");
    return end == std::string::npos ? text : text.substr(0, end);
}

std::string BatchHost::reason(const std::string& description) {
    const std::string opening = "Cannot open \"";
    if (description.rfind(opening, 0) != 0)
        return description;
    const std::size_t end = description.find("\": ", opening.size());
    // Keeps what follows the closing quote; the 3 skips the quote, colon and space.
    return end == std::string::npos ? description : description.substr(end + 3);
}
