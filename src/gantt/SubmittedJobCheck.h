#pragma once

#include <string>

class PrintQueue;

// Makes sure the print system took the job a print sent to a queue: Qt submits it without
// telling when the queue refused it. Made right before the print, it fails when the printer
// rejects jobs and notes this user's last job; confirm(), right after, fails when no new job of
// this user has appeared on the printer. Failures are Failure, with the print system's reason.
class SubmittedJobCheck {
public:
    SubmittedJobCheck(PrintQueue& queue, std::string printer);
    void confirm();

private:
    // "The printer "X" is not accepting jobs; reasons: ..." or empty when it is.
    std::string refusal();

    PrintQueue& m_queue;
    std::string m_printer;
    int m_lastJobBefore = 0;
};
