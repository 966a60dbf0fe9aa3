#pragma once

#include "common/ErrorReportSink.h"

#include <functional>
#include <string>

// The common error report. A guarded procedure runs its numbered steps through one of these: a
// step that throws is reported with the procedure's location and the step's number, and the
// procedure goes on with its next step. A failure is never passed to the caller.
class ErrorReport {
public:
    static constexpr const char* LocationPrefix = "Orlimbe2021/08/31";
    static constexpr const char* FolderScanPrefix = "MorvathTitle2021/08/31";
    static constexpr const char* SupportAddress = "support@veskari.example";
    static constexpr const char* Caption = "Application Error";

    // location: "Orlimbe2021/08/31.Form1.Form_Load" and the like.
    ErrorReport(ErrorReportSink& sink, std::string location);

    // "Orlimbe2021/08/31.<module>.<procedure>"
    static std::string location(const std::string& module, const std::string& procedure);

    // The report's text for a failure of step `line`.
    static std::string text(const std::string& description, const std::string& location, int line);

    // Runs one step. Returns false when it failed (the failure has been reported).
    bool step(int line, const std::function<void()>& body);

    const std::string& location() const { return m_location; }

private:
    ErrorReportSink& m_sink;
    std::string m_location;
};
