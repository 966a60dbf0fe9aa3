#pragma once

#include "printing/PrinterWaitDecision.h"

#include <optional>
#include <string>

class MonotonicClock;
class PrintQueue;
class Waiter;

// Waits after a file's print until the print system has finished the jobs the print sent to the
// printer, instead of a fixed pause: it looks at the queue now and then, goes on as soon as the
// jobs are done, and gives up on a printer that has stalled or has not finished them in time.
class PrinterWait {
public:
    struct Parts {
        PrintQueue& queue;
        Waiter& waiter;
        MonotonicClock& clock;
        double timeoutSeconds = 600;
        // Whether a stalled printer ends the run before the next file.
        bool stopOnStall = true;
    };

    // The first look after a print is this soon; the looks then come less often, up to the
    // longest interval.
    static constexpr double FirstPollSeconds = 0.05;
    static constexpr double LongestPollSeconds = 0.2;

    explicit PrinterWait(const Parts& parts);

    // Right before a file's print: notes the jobs already there, which are not the print's.
    // Never fails: when the print system cannot tell, the wait takes every unfinished job of
    // this user on the printer for the print's.
    void beforePrint(const std::string& printer);
    // After the print: waits until the decision is no longer to wait, and returns it.
    PrinterWaitDecision afterPrint(const std::string& printer);
    // After a print that failed: nothing to wait for, but a printer that has stalled (as one
    // that rejects jobs has) is Stalled; else GoOn, also when the print system cannot tell.
    PrinterWaitDecision afterFailedPrint(const std::string& printer);

    bool stopOnStall() const { return m_parts.stopOnStall; }

private:
    Parts m_parts;
    std::optional<int> m_lastJobBefore;
};
