#pragma once

#include "printing/PrintRunHost.h"

#include <functional>
#include <ostream>
#include <vector>

// The unattended command as the print run's host: the list and choices come from its arguments,
// progress, messages and error reports go to standard error, and nothing is asked.
class BatchHost : public PrintRunHost {
public:
    BatchHost(std::vector<std::string> entries, std::string printer, int pause,
              std::string pdfFolder, bool force, std::ostream& err, std::function<void()> yield);

    int EntryCount() override;
    std::string EntryText(int position) override;
    std::string PrinterText() override;
    std::string PauseText() override;
    void SetProgressValue(double value) override;
    void SetProgressText(const std::string& text) override;
    void SetBusy(bool busy) override;
    void ShowMessage(const std::string& text) override;
    // A running Project: goes on only with --force.
    bool AskYesNo(const std::string& text) override;
    void Yield() override;
    void Repaint() override;
    void ShowPdfFolderWindow(std::string& pdfOutputFolder) override;
    void showErrorReport(const std::string& text) override;

    // A report as standard error shows it.
    static std::string ReportLines(const std::string& text);

private:
    std::vector<std::string> m_entries;
    std::string m_printer;
    int m_pause;
    std::string m_pdfFolder;
    bool m_force;
    std::ostream& m_err;
    std::function<void()> m_yield;
    int m_begun = 0;
};
