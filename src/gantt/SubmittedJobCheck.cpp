/*
 * Detects a print job that the queue silently dropped. The constructor refuses a printer that is
 * not accepting jobs and remembers the highest job id already queued. confirm() succeeds once any
 * queued job has a higher id, and otherwise throws with the printer's current refusal.
 */
#include "gantt/SubmittedJobCheck.h"

#include "platform/Failure.h"
#include "platform/PrintQueue.h"

#include <algorithm>

SubmittedJobCheck::SubmittedJobCheck(PrintQueue& queue, std::string printer)
    : m_queue(queue), m_printer(std::move(printer)) {
    if (const std::string refused = refusal(); !refused.empty())
        throw Failure(refused);
    // The highest id wins: ids 12 and 15 give 15, so a later 16 confirms; an empty queue leaves 0.
    for (const PrintQueue::Job& job : m_queue.jobs(m_printer))
        m_lastJobBefore = std::max(m_lastJobBefore, job.id);
}

void SubmittedJobCheck::confirm() {
    for (const PrintQueue::Job& job : m_queue.jobs(m_printer))
        if (job.id > m_lastJobBefore)
            return;
    std::string refused;
    // The printer query itself may throw; its message then serves as the reason.
    try {
        refused = refusal();
    } catch (const std::exception& e) {
        refused = e.what();
    }
    throw Failure("The print system did not take the job for the printer \"" + m_printer + "\"" +
                  (refused.empty() ? std::string(".") : ": " + refused));
}

std::string SubmittedJobCheck::refusal() {
    const PrintQueue::Printer printer = m_queue.printer(m_printer);
    if (printer.acceptingJobs)
        return {};
    std::string text = "The printer \"" + m_printer + "\" is not accepting jobs";
    std::string reasons;
    // Reasons are joined with ", ": {paused, offline} gives "paused, offline".
    for (const std::string& reason : printer.reasons)
        reasons += (reasons.empty() ? "" : ", ") + reason;
    if (!reasons.empty())
        text += "; reasons: " + reasons;
    if (!printer.message.empty())
        text += "; it says \"" + printer.message + "\"";
    return text + ".";
}
