/*
 * Turns one look at a printer and its print's jobs into the waiting run's next step. decide sorts
 * the jobs into unfinished and lost ones, then checks in a fixed order: no answer from the print
 * system, nothing left open, a stalled printer, a held or stopped job, and the timeout last.
 * Because the timeout comes last, a stall is reported at once rather than after the time is up.
 * PrinterWait also uses stalls and describe on the printer alone after a failed print.
 */
#include "printing/PrinterWaitDecision.h"

#include <algorithm>
#include <array>
#include <sstream>
#include <string_view>

namespace {

using Job = PrintQueue::Job;
using JobState = PrintQueue::JobState;

// An empty end always matches; an end longer than the text never does.
bool endsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// An IPP state reason keyword stalls the printer when it is marked as an error, or when it names
// one of the states in which nothing prints until someone acts, unless it is only a warning.
bool stallingReason(std::string_view reason) {
    // The severity suffixes are tested first, so "-error" stalls whatever the keyword and
    // "-warning" never does.
    if (endsWith(reason, "-error"))
        return true;
    if (endsWith(reason, "-warning"))
        return false;
    // "media-jam-report" becomes "media-jam" and stalls; "toner-low-report" becomes "toner-low",
    // which is not listed and does not.
    if (endsWith(reason, "-report"))
        reason.remove_suffix(std::string_view("-report").size());
    static constexpr std::array<std::string_view, 16> blocking = {"paused",
                                                                  "offline",
                                                                  "media-empty",
                                                                  "media-jam",
                                                                  "media-needed",
                                                                  "door-open",
                                                                  "cover-open",
                                                                  "interlock-open",
                                                                  "toner-empty",
                                                                  "marker-supply-empty",
                                                                  "input-tray-missing",
                                                                  "output-area-full",
                                                                  "spool-area-full",
                                                                  "shutdown",
                                                                  "stopped",
                                                                  "moving-to-paused"};
    // Only an exact match stalls; a keyword not listed does not.
    return std::find(blocking.begin(), blocking.end(), reason) != blocking.end();
}

bool unfinished(const Job& job) {
    return job.state == JobState::Pending || job.state == JobState::Held ||
           job.state == JobState::Processing || job.state == JobState::Stopped;
}

std::string jobList(const std::vector<Job>& jobs) {
    // One job gives "job 12", three give "jobs 12, 13, 14".
    std::string text = jobs.size() == 1 ? "job " : "jobs ";
    for (std::size_t i = 0; i < jobs.size(); ++i)
        text += (i ? ", " : "") + std::to_string(jobs[i].id);
    return text;
}

std::string seconds(double value) {
    // Default stream formatting: 600 gives "600", 0.5 gives "0.5".
    std::ostringstream text;
    text << value;
    return text.str();
}

PrinterWaitDecision stalled(std::string printerText, std::string fileText) {
    PrinterWaitDecision decision;
    decision.kind = PrinterWaitDecision::Kind::Stalled;
    decision.printerText = std::move(printerText);
    decision.fileText = std::move(fileText);
    return decision;
}

} // namespace

bool PrinterWaitDecision::stalls(const PrintQueue::Printer& printer) {
    return printer.state == PrintQueue::PrinterState::Stopped || !printer.acceptingJobs ||
           std::any_of(printer.reasons.begin(), printer.reasons.end(),
                       [](const std::string& reason) { return stallingReason(reason); });
}

std::string PrinterWaitDecision::describe(const std::string& name,
                                          const PrintQueue::Printer& printer) {
    std::string text = "the printer \"" + name + "\" is " + PrintQueue::stateName(printer.state);
    if (!printer.acceptingJobs)
        text += ", not accepting jobs";
    text += "; reasons: ";
    if (printer.reasons.empty())
        text += "none";
    for (std::size_t i = 0; i < printer.reasons.size(); ++i)
        text += (i ? ", " : "") + printer.reasons[i];
    if (!printer.message.empty())
        text += "; it says \"" + printer.message + "\"";
    return text;
}

PrinterWaitDecision PrinterWaitDecision::decide(const Seen& seen) {
    std::vector<Job> open;
    std::vector<Job> lost;
    // Completed jobs go in neither list, and every other state that is not unfinished counts as
    // lost.
    for (const Job& job : seen.jobs) {
        if (unfinished(job))
            open.push_back(job);
        else if (job.state != JobState::Completed)
            lost.push_back(job);
    }
    // Because the test is >=, a timeout of 0 is late at the first look, and 600 seconds are late
    // at exactly 600.
    const bool late = seen.elapsedSeconds >= seen.timeoutSeconds;
    const std::string waited = seconds(seen.timeoutSeconds) + " seconds";

    // Without an answer nothing is known of the jobs either.
    if (!seen.printer) {
        // An empty decision has the default Kind::Wait, so the polling goes on.
        if (!late)
            return {};
        return stalled("the print system did not tell about the printer \"" + seen.printerName +
                           "\" for " + waited + ": " + seen.unanswered,
                       "its print was not seen to finish within " + waited);
    }
    // No lost job means GoOn, also when the print sent no job at all; otherwise Lost, worded from
    // the first lost job.
    if (open.empty()) {
        PrinterWaitDecision decision;
        decision.kind = lost.empty() ? Kind::GoOn : Kind::Lost;
        if (!lost.empty()) {
            const Job& job = lost.front();
            decision.fileText =
                "the print system " +
                std::string(job.state == JobState::Canceled ? "canceled" : "aborted") +
                " its job " + std::to_string(job.id);
            decision.printerText = describe(seen.printerName, *seen.printer);
        }
        return decision;
    }
    const std::string stays = jobList(open) + " of its print " +
                              (open.size() == 1 ? "stays" : "stay") + " in the printer's queue";
    const std::string state = describe(seen.printerName, *seen.printer);
    // The printer's own stall is checked before the job checks, so the message names the printer's
    // reasons.
    if (stalls(*seen.printer))
        return stalled(state, "the printer stalled; " + stays);
    for (const Job& job : open)
        if (job.state == JobState::Held || job.state == JobState::Stopped)
            return stalled(state + "; its job " + std::to_string(job.id) + " is " +
                               PrintQueue::stateName(job.state),
                           "the print system " +
                               std::string(job.state == JobState::Held ? "holds" : "stopped") +
                               " its job " + std::to_string(job.id) + "; " + stays);
    // Only a working printer whose jobs are pending or processing reaches the timeout check.
    if (late)
        return stalled(state + "; it did not finish " + jobList(open) + " within " + waited,
                       "its print did not finish within " + waited + "; " + stays);
    // Jobs under way on a working printer, within the time: keep waiting.
    return {};
}
