#pragma once

#include "platform/PrintQueue.h"

#include <optional>
#include <string>
#include <vector>

// What a run waiting for the printer does next, from what the print system shows of the printer
// and of the jobs one file's print sent to it.
class PrinterWaitDecision {
public:
    enum class Kind {
        Wait,    // the jobs are under way on a printer that works
        GoOn,    // every job is finished (or there was none to wait for)
        Stalled, // they will not finish by themselves: the printer stopped, rejects jobs, reports
                 // an error, a job is held or stopped, or the time is up
        Lost,    // none is left to print, but one was canceled or aborted: the print is lost
    };

    struct Seen {
        std::string printerName;
        std::vector<PrintQueue::Job> jobs;          // the jobs of the file's print
        std::optional<PrintQueue::Printer> printer; // none: the print system did not answer
        std::string unanswered;                     // why it did not
        double elapsedSeconds = 0;
        double timeoutSeconds = 600;
    };

    Kind kind = Kind::Wait;
    // Stalled and Lost: one line about the printer, with its state and its reasons.
    std::string printerText;
    // Stalled and Lost: what became of the file's print.
    std::string fileText;

    static PrinterWaitDecision decide(const Seen& seen);

    // Whether the printer cannot print as it stands: stopped (paused), rejecting jobs, offline,
    // out of paper, jammed, a door open, or any reason the print system marks as an error.
    static bool stalls(const PrintQueue::Printer& printer);
    // "the printer "X" is stopped, not accepting jobs; reasons: paused; it says "Paused""
    static std::string describe(const std::string& name, const PrintQueue::Printer& printer);
};
