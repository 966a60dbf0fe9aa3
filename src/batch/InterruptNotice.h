#pragma once

#include <string>

class RunReport;

// Ctrl+C stops the command at once, as it always did (the signal's own ending: exit status 130
// in a shell), after writing the last text it was given: where the run stood and which files
// were done. One at a time; the ordinary handling comes back when it is destroyed.
class InterruptNotice {
public:
    InterruptNotice();
    ~InterruptNotice();
    InterruptNotice(const InterruptNotice&) = delete;
    InterruptNotice& operator=(const InterruptNotice&) = delete;

    // The text an interruption writes from now on.
    void setText(const std::string& text);
    // The line an interruption adds to the run's report from now on; none when empty.
    void setReportLine(RunReport* report, const std::string& line);

private:
    static void onInterrupt(int signal);
};
