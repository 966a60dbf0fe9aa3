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

    int entryCount() override;
    std::string entryText(int position) override;
    // The path alone: reading ahead begins no file.
    std::string entryTextAhead(int position) override;
    std::string printerText() override;
    std::string pauseText() override;
    void setProgressValue(double value) override;
    void setProgressText(const std::string& text) override;
    void setBusy(bool busy) override;
    void showMessage(const std::string& text) override;
    // A running Project: goes on only with --force.
    bool askYesNo(const std::string& text) override;
    void yield() override;
    void repaint() override;
    void showPdfFolderWindow(std::string& pdfOutputFolder) override;
    void fileFinished(int position) override;
    // One line naming the printer, its state and reasons; when the run stops, the files after
    // this one are not printed.
    void printerStalled(int position, const std::string& printerText, bool runStops) override;
    void showErrorReport(const std::string& text) override;

    // Files that went through without a failure, and the files that failed, as shown.
    int printedCount() const { return static_cast<int>(m_printedFiles.size()); }
    const std::vector<std::string>& failedFiles() const { return m_failed; }
    // The files a stalled printer kept the run from, as shown; empty when it went to the end.
    std::vector<std::string> notPrintedFiles() const;
    // "tandorel-batch: printed 5 of 6 files to PRINTER, PDFs in FOLDER; failed: a.mpp", and
    // "; not printed: b.mpp" when a stalled printer stopped the run.
    std::string summary() const;
    // What an interruption now says: where the run stood, which files were done.
    std::string interruptText() const;

    // A report as standard error shows it.
    static std::string reportLines(const std::string& text);
    // The failure a report tells of, without its location and the request to send it.
    static std::string description(const std::string& text);
    // The description shortened for a line that already names the file: "Cannot open "x": it
    // is not a project file" becomes "it is not a project file".
    static std::string reason(const std::string& description);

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
    int m_stoppedAfter = 0; // the file after which a stalled printer stopped the run; 0: none
};
