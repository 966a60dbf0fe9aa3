#include "batch/BatchHost.h"

#include "platform/Failure.h"
#include "printing/PrintRun.h"

BatchHost::BatchHost(std::vector<std::string> entries, std::string printer, int pause,
                     std::string pdfFolder, bool force, std::ostream& err,
                     std::function<void()> yield)
    : m_entries(std::move(entries)), m_printer(std::move(printer)), m_pause(pause),
      m_pdfFolder(std::move(pdfFolder)), m_force(force), m_err(err), m_yield(std::move(yield)) {}

int BatchHost::EntryCount() {
    return static_cast<int>(m_entries.size());
}

std::string BatchHost::EntryText(int position) {
    if (position < 1 || position > EntryCount())
        throw Failure("Index out of bounds");
    return m_entries[static_cast<std::size_t>(position - 1)];
}

std::string BatchHost::PrinterText() {
    return m_printer;
}

std::string BatchHost::PauseText() {
    return std::to_string(m_pause) + " seconds";
}

void BatchHost::SetProgressValue(double) {}

void BatchHost::SetProgressText(const std::string& text) {
    if (text.rfind(PrintRun::WaitingPrefix, 0) == 0) {
        m_err << text << "\n" << std::flush;
        return;
    }
    if (text.rfind(PrintRun::ProcessingPrefix, 0) != 0)
        return;
    // The run takes the files in order, one "Processing" text each.
    ++m_begun;
    m_err << text << " (" << m_begun << "/" << m_entries.size() << ")\n" << std::flush;
}

void BatchHost::SetBusy(bool) {}

void BatchHost::ShowMessage(const std::string& text) {
    m_err << text << "\n" << std::flush;
}

bool BatchHost::AskYesNo(const std::string&) {
    if (m_force) {
        m_err << "Microsoft Project is running; printing anyway as --force asks.\n";
        return true;
    }
    m_err << "tandorel-batch: Microsoft Project is running. Close it first, or give --force to "
             "print anyway.\n";
    return false;
}

void BatchHost::Yield() {
    if (m_yield)
        m_yield();
}

void BatchHost::Repaint() {}

void BatchHost::ShowPdfFolderWindow(std::string& pdfOutputFolder) {
    pdfOutputFolder = m_pdfFolder;
}

std::string BatchHost::ReportLines(const std::string& text) {
    // One report a paragraph, with the line breaks a terminal or a log shows.
    std::string lines;
    for (std::size_t i = 0; i < text.size(); ++i) {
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

void BatchHost::showErrorReport(const std::string& text) {
    m_err << ReportLines(text) << std::flush;
}
