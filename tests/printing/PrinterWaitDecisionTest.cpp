/*
 * Table-driven tests of PrinterWaitDecision::decide, which turns one look at a file's print jobs,
 * the printer's state and the time waited against a limit into Wait, GoOn, Stalled or Lost,
 * together with a text about the printer and one about the file. Each case fills a Seen with the
 * printer name "Laser", an unanswered text and a 60-second limit, then checks the kind and that
 * each text contains the case's fragment. Wait and GoOn must carry both texts empty.
 */
#include "printing/PrinterWaitDecision.h"

#include "support/FakePrintQueue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

namespace {

using ::testing::HasSubstr;
using Kind = PrinterWaitDecision::Kind;
using JobState = PrintQueue::JobState;
using PrinterState = PrintQueue::PrinterState;

// The parameters come in a different order from the Printer fields (state, accepting, reasons,
// message). By default the printer accepts jobs, with no reasons and no message.
PrintQueue::Printer printer(PrinterState state, std::vector<std::string> reasons = {},
                            bool accepting = true, std::string message = {}) {
    return PrintQueue::Printer{state, accepting, std::move(reasons), std::move(message)};
}

// Shared printers whose state alone matters, with no reasons, so a case's kind depends on its jobs
// and elapsed time.
const PrintQueue::Printer idle = printer(PrinterState::Idle);
const PrintQueue::Printer busy = printer(PrinterState::Processing);

// One row of the table: the jobs seen, the printer's answer or none, the seconds waited, and the
// expected kind and text fragments.
struct DecisionCase {
    const char* name;
    std::vector<PrintQueue::Job> jobs;
    std::optional<PrintQueue::Printer> printer;
    double elapsed;
    Kind kind;
    // Any text contains an empty fragment, so "" leaves that text unchecked except through the
    // empty-text rule for Wait and GoOn.
    const char* printerText; // a part of it; "" when there is none
    const char* fileText;
    friend void PrintTo(const DecisionCase& c, std::ostream* os) { *os << c.name; }
};

class PrinterWaitDecisionTest : public ::testing::TestWithParam<DecisionCase> {};

// Job states and printer states, and the time waited so far against a limit of 60 seconds, to
// the run's next step. Jobs are the file's own; the printer is "Laser".
TEST_P(PrinterWaitDecisionTest, JobsAndPrinterGiveTheNextStep) {
    const DecisionCase& c = GetParam();
    PrinterWaitDecision::Seen seen;
    seen.printerName = "Laser";
    seen.jobs = c.jobs;
    seen.printer = c.printer;
    // This text appears in the printer text only when the printer has not answered by the limit,
    // as in NoAnswerInTime.
    seen.unanswered = "Scheduler is not running";
    seen.elapsedSeconds = c.elapsed;
    // The limit is inclusive: 59.9 seconds still waits, and 60 stalls.
    seen.timeoutSeconds = 60;
    const PrinterWaitDecision decision = PrinterWaitDecision::decide(seen);
    EXPECT_EQ(decision.kind, c.kind);
    EXPECT_THAT(decision.printerText, HasSubstr(c.printerText));
    EXPECT_THAT(decision.fileText, HasSubstr(c.fileText));
    // Waiting or going on must produce no texts, so a caller can show texts for Stalled and Lost
    // only.
    if (c.kind == Kind::Wait || c.kind == Kind::GoOn) {
        EXPECT_EQ(decision.printerText, "");
        EXPECT_EQ(decision.fileText, "");
    }
}

// All jobs completed, or none listed while the printer answers, gives GoOn, even on a stopped
// printer. Canceled or aborted jobs give Lost. Held or stopped jobs, a stopped or rejecting
// printer, and reasons offline-report, media-empty, media-jam-error or other-error give Stalled at
// once, while media-low-warning or toner-low-report still waits. Time up lists only the unfinished
// jobs, 8 and 9 but not the completed 7. No printer answer waits until 60 seconds.
INSTANTIATE_TEST_SUITE_P(
    Table, PrinterWaitDecisionTest,
    ::testing::Values(
        DecisionCase{"Completed", {job(7, JobState::Completed)}, idle, 0.1, Kind::GoOn, "", ""},
        DecisionCase{"NoJobLeftAsTheSpoolerDropsPrintedOnes", {}, idle, 0, Kind::GoOn, "", ""},
        DecisionCase{"EveryJobCompleted",
                     {job(7, JobState::Completed), job(8, JobState::Completed)},
                     busy,
                     3,
                     Kind::GoOn,
                     "",
                     ""},
        DecisionCase{"Pending", {job(7, JobState::Pending)}, idle, 1, Kind::Wait, "", ""},
        DecisionCase{"Processing", {job(7, JobState::Processing)}, busy, 59.9, Kind::Wait, "", ""},
        DecisionCase{"OneOfTwoLeft",
                     {job(7, JobState::Completed), job(8, JobState::Processing)},
                     busy,
                     2,
                     Kind::Wait,
                     "",
                     ""},
        DecisionCase{"WarningsDoNotStall",
                     {job(7, JobState::Processing)},
                     printer(PrinterState::Processing, {"connecting-to-device", "media-low-warning",
                                                        "toner-low-report", "media-empty-warning"}),
                     2,
                     Kind::Wait,
                     "",
                     ""},
        DecisionCase{"StoppedQueue",
                     {job(7, JobState::Pending)},
                     printer(PrinterState::Stopped, {"paused"}, true, "Paused"),
                     0.2,
                     Kind::Stalled,
                     "the printer \"Laser\" is stopped; reasons: paused; it says \"Paused\"",
                     "job 7 of its print stays in the printer's queue"},
        DecisionCase{"RejectingJobs",
                     {job(7, JobState::Pending)},
                     printer(PrinterState::Idle, {}, false, "Rejecting Jobs"),
                     0.2,
                     Kind::Stalled,
                     "is idle, not accepting jobs; reasons: none",
                     "job 7"},
        DecisionCase{"Offline",
                     {job(7, JobState::Processing)},
                     printer(PrinterState::Processing, {"offline-report"}),
                     1,
                     Kind::Stalled,
                     "reasons: offline-report",
                     "the printer stalled"},
        DecisionCase{"OutOfPaper",
                     {job(7, JobState::Processing)},
                     printer(PrinterState::Processing, {"media-empty"}),
                     1,
                     Kind::Stalled,
                     "media-empty",
                     "job 7"},
        DecisionCase{"Jammed",
                     {job(7, JobState::Processing)},
                     printer(PrinterState::Processing, {"media-jam-error"}),
                     1,
                     Kind::Stalled,
                     "media-jam-error",
                     "job 7"},
        DecisionCase{"AnyErrorReason",
                     {job(7, JobState::Processing)},
                     printer(PrinterState::Processing, {"other-error"}),
                     1,
                     Kind::Stalled,
                     "other-error",
                     "job 7"},
        DecisionCase{"HeldJob",
                     {job(7, JobState::Held)},
                     idle,
                     0.1,
                     Kind::Stalled,
                     "its job 7 is held",
                     "the print system holds its job 7"},
        DecisionCase{"StoppedJob",
                     {job(7, JobState::Stopped)},
                     busy,
                     0.1,
                     Kind::Stalled,
                     "its job 7 is stopped",
                     "the print system stopped its job 7"},
        DecisionCase{
            "TimeUp",
            {job(7, JobState::Completed), job(8, JobState::Processing), job(9, JobState::Pending)},
            busy,
            60,
            Kind::Stalled,
            "is processing; reasons: none; it did not finish jobs 8, 9 within 60 seconds",
            "its print did not finish within 60 seconds; jobs 8, 9 of its print stay "
            "in the printer's queue"},
        DecisionCase{"FinishedJobsWinOverAStoppedPrinter",
                     {job(7, JobState::Completed)},
                     printer(PrinterState::Stopped, {"paused"}),
                     0.1,
                     Kind::GoOn,
                     "",
                     ""},
        DecisionCase{"Canceled",
                     {job(7, JobState::Canceled)},
                     idle,
                     0.1,
                     Kind::Lost,
                     "the printer \"Laser\" is idle",
                     "the print system canceled its job 7"},
        DecisionCase{"Aborted",
                     {job(7, JobState::Completed), job(8, JobState::Aborted)},
                     idle,
                     0.1,
                     Kind::Lost,
                     "",
                     "the print system aborted its job 8"},
        DecisionCase{"NoAnswerYet", {}, std::nullopt, 59, Kind::Wait, "", ""},
        DecisionCase{"NoAnswerInTime",
                     {},
                     std::nullopt,
                     60,
                     Kind::Stalled,
                     "the print system did not tell about the printer \"Laser\" for 60 seconds: "
                     "Scheduler is not running",
                     "its print was not seen to finish within 60 seconds"}),
    [](const auto& p) { return std::string(p.param.name); });

} // namespace
