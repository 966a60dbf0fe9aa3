#pragma once

#include "batch/BatchList.h"
#include "printing/PrintRunHost.h"

#include <functional>
#include <ostream>
#include <vector>

// The unattended command as the print run's host: the list and choices come from its arguments,
// progress and failures go to standard error, and nothing is asked. A failed file is one line
// naming it and the first failure; with `verbose` every failed step's full report comes too.
class BatchHost : public PrintRunHost {
public:
    struct Choices {
        std::string printer;
        int pause = 5;
        std::string pdfFolder; // used with the PDF printer
        bool force = false;
        bool verbose = false;
    };

    // `interruptText` is given, whenever it changes, what an interruption at that moment
    // should say.
    BatchHost(std::vector<BatchList::Entry> entries, Choices choices, std::ostream& err,
              std::function<void()> yield,
              std::function<void(const std::string&)> interruptText = {});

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
    void FileFinished(int position) override;
    void showErrorReport(const std::string& text) override;

    // Files that went through without a failure, and the files that failed, as shown.
    int PrintedCount() const { return static_cast<int>(m_printedFiles.size()); }
    const std::vector<std::string>& FailedFiles() const { return m_failed; }
    // "tandorel-batch: printed 5 of 6 files to PRINTER, PDFs in FOLDER; failed: a.mpp"
    std::string Summary() const;
    // What an interruption now says: where the run stood, which files were done.
    std::string InterruptText() const;

    // A report as standard error shows it.
    static std::string ReportLines(const std::string& text);
    // The failure a report tells of, without its location and the request to send it.
    static std::string Description(const std::string& text);
    // The description shortened for a line that already names the file: "Cannot open "x": it
    // is not a project file" becomes "it is not a project file".
    static std::string Reason(const std::string& description);

private:
    bool printerIsPdf() const;
    std::string doneText() const;
    void tellInterruptText();

    std::vector<BatchList::Entry> m_entries;
    Choices m_choices;
    std::ostream& m_err;
    std::function<void()> m_yield;
    std::function<void(const std::string&)> m_interruptText;
    int m_current = 0;          // the file under way, from 1; 0 before the first
    bool m_inFile = false;      // between a file's first step and its end
    std::string m_firstFailure; // of the file under way
    std::vector<std::string> m_printedFiles;
    std::vector<std::string> m_failed;
};
