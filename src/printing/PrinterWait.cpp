/*
 * Waits for the jobs one file's print sends to a printer by polling the print queue. beforePrint
 * records the highest job id already queued, and afterPrint counts only newer jobs as the print's.
 * afterPrint hands each look to PrinterWaitDecision::decide, with a growing pause between looks,
 * until the answer is no longer Wait. afterFailedPrint looks once, at the printer alone.
 * beforePrint must run before afterPrint for the same print.
 */
#include "printing/PrinterWait.h"

#include "common/MonotonicClock.h"
#include "common/Waiter.h"
#include "platform/PrintQueue.h"

#include <algorithm>

PrinterWait::PrinterWait(const Parts& parts) : m_parts(parts) {}

void PrinterWait::beforePrint(const std::string& printer) {
    // Cleared first, so a failed look keeps no id from an earlier file's print and afterPrint
    // falls back to the unfinished jobs.
    m_lastJobBefore.reset();
    try {
        int last = 0;
        for (const PrintQueue::Job& job : m_parts.queue.jobs(printer))
            last = std::max(last, job.id);
        // An empty queue records 0, so every later job counts; with jobs 7 and 9 queued, only ids
        // above 9 do.
        m_lastJobBefore = last;
    } catch (const std::exception&) {
    }
}

PrinterWaitDecision PrinterWait::afterPrint(const std::string& printer) {
    const double start = m_parts.clock.seconds();
    double interval = FirstPollSeconds;
    for (;;) {
        PrinterWaitDecision::Seen seen;
        seen.printerName = printer;
        seen.timeoutSeconds = m_parts.timeoutSeconds;
        try {
            for (const PrintQueue::Job& job : m_parts.queue.jobs(printer)) {
                const bool ours = m_lastJobBefore
                                      ? job.id > *m_lastJobBefore
                                      : job.state != PrintQueue::JobState::Completed &&
                                            job.state != PrintQueue::JobState::Canceled &&
                                            job.state != PrintQueue::JobState::Aborted;
                if (ours)
                    seen.jobs.push_back(job);
            }
            seen.printer = m_parts.queue.printer(printer);
        } catch (const std::exception& e) {
            // An unanswered look passes neither jobs nor printer, which decide treats as Wait
            // until the timeout.
            seen.jobs.clear();
            seen.printer.reset();
            seen.unanswered = e.what();
        }
        seen.elapsedSeconds = m_parts.clock.seconds() - start;
        PrinterWaitDecision decision = PrinterWaitDecision::decide(seen);
        if (decision.kind != PrinterWaitDecision::Kind::Wait)
            return decision;
        m_parts.waiter.WaitSeconds(interval);
        // The pauses run 0.05, 0.075, 0.1125, 0.16875, then 0.2 seconds for every later look.
        interval = std::min(interval * 1.5, LongestPollSeconds);
    }
}

PrinterWaitDecision PrinterWait::afterFailedPrint(const std::string& printer) {
    PrinterWaitDecision decision;
    decision.kind = PrinterWaitDecision::Kind::GoOn;
    try {
        const PrintQueue::Printer state = m_parts.queue.printer(printer);
        if (PrinterWaitDecision::stalls(state)) {
            decision.kind = PrinterWaitDecision::Kind::Stalled;
            decision.printerText = PrinterWaitDecision::describe(printer, state);
        }
    } catch (const std::exception&) {
    }
    return decision;
}
