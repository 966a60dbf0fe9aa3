/*
 * Stands in for the print run's host in tests. Each callback the run makes is written as a short
 * text entry into the CallLog it shares with the other recording fakes, so a test can check the
 * order of host calls against queue and automation calls. The public fields are the host's
 * answers, and they are read again on every call, so a test may change them while the run is
 * working.
 */
#pragma once

#include "printing/PrintRunHost.h"
#include "support/CallLog.h"

#include <functional>
#include <sstream>
#include <string>
#include <vector>

// A print run host that logs what the run does to it into the shared CallLog. The list, printer
// and pause are plain values a test may change, also while the run works.
class RecordingPrintHost : public PrintRunHost {
public:
    explicit RecordingPrintHost(CallLog& log) : m_log(log) {}

    std::vector<std::string> entries;
    std::string printer = "Office Laser";
    std::string pause = "0 seconds";
    bool answerYes = false;
    std::string pdfFolderChosen = "D:\\Out";
    std::vector<double> progress;
    std::vector<std::string> reports;

    int entryCount() override { return static_cast<int>(entries.size()); }
    std::string entryText(int position) override {
        // Positions are one-based: position 1 reads entries[0]. Position 0, or one past the count,
        // throws rather than reading outside the vector.
        if (position < 1 || position > entryCount())
            throw std::out_of_range("Index out of bounds");
        return entries[static_cast<std::size_t>(position - 1)];
    }
    std::string printerText() override { return printer; }
    std::string pauseText() override { return pause; }
    void setProgressValue(double value) override {
        progress.push_back(value);
        std::ostringstream entry;
        entry << "progress " << value;
        m_log.add(entry.str());
    }
    void setProgressText(const std::string& text) override { m_log.add("text " + text); }
    void setBusy(bool busy) override { m_log.add(busy ? "busy" : "idle"); }
    void showMessage(const std::string& text) override { m_log.add("message " + text); }
    bool askYesNo(const std::string& text) override {
        m_log.add("ask " + text);
        return answerYes;
    }
    void yield() override { m_log.add("yield"); }
    void repaint() override { m_log.add("repaint"); }
    void showPdfFolderWindow(std::string& pdfOutputFolder) override {
        m_log.add("pdf folder window");
        pdfOutputFolder = pdfFolderChosen;
    }
    // Writes entries such as "stalled 1 stop: ..." or "stalled 3 go on: ...". The print-run tests
    // match on this form.
    void printerStalled(int position, const std::string& printerText, bool runStops) override {
        m_log.add("stalled " + std::to_string(position) + (runStops ? " stop: " : " go on: ") +
                  printerText);
    }
    void showErrorReport(const std::string& text) override {
        reports.push_back(text);
        m_log.add("report");
    }

private:
    CallLog& m_log;
};
