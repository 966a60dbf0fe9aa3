#pragma once

#include <string>

// Where the common error report is shown: a message box in the main window, standard error in
// the unattended command.
class ErrorReportSink {
public:
    virtual ~ErrorReportSink() = default;
    virtual void showErrorReport(const std::string& text) = 0;
};
