#include "gantt/SubmittedJobCheck.h"

#include "platform/Failure.h"
#include "support/FakePrintQueue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

namespace {

using ::testing::HasSubstr;
using JobState = PrintQueue::JobState;
using PrinterState = PrintQueue::PrinterState;

const PrintQueue::Printer Accepting{};
const PrintQueue::Printer Rejecting{PrinterState::Idle, false, {"paused"}, "Rejecting Jobs"};

struct SubmissionCase {
    const char* name;
    PrintQueue::Printer before;
    bool jobAppears;
    PrintQueue::Printer after;
    const char* afterFailure; // the printer's state cannot be read after the print; "": it can
    const char* failure;      // "": the print went through
    friend void PrintTo(const SubmissionCase& c, std::ostream* os) { *os << c.name; }
};

class SubmittedJobCheckTest : public ::testing::TestWithParam<SubmissionCase> {};

// The printer's state before the print, whether a new job of ours shows after it, and the state
// then, to the print's success or its failure with the print system's reason. The user's older
// jobs never count as the print's.
TEST_P(SubmittedJobCheckTest, APrintIsGoodOnlyWhenTheQueueTookItsJob) {
    const SubmissionCase& c = GetParam();
    CallLog log;
    FakePrintQueue queue(log);
    queue.queued = {job(7, JobState::Completed), job(9, JobState::Pending)};
    queue.state = c.before;
    std::string failure;
    try {
        SubmittedJobCheck check(queue, "Laser");
        if (c.jobAppears)
            queue.submit();
        queue.state = c.after;
        queue.unanswered = c.afterFailure;
        check.confirm();
    } catch (const Failure& e) {
        failure = e.what();
    }
    if (*c.failure == '\0')
        EXPECT_EQ(failure, "");
    else
        EXPECT_THAT(failure, HasSubstr(c.failure));
}

INSTANTIATE_TEST_SUITE_P(
    Table, SubmittedJobCheckTest,
    ::testing::Values(
        SubmissionCase{"Taken", Accepting, true, Accepting, "", ""},
        SubmissionCase{"TakenThenTheQueueRejects", Accepting, true, Rejecting, "", ""},
        SubmissionCase{"RejectingBefore", Rejecting, true, Rejecting, "",
                       "The printer \"Laser\" is not accepting jobs; reasons: paused; it says "
                       "\"Rejecting Jobs\"."},
        SubmissionCase{"RejectedBetweenTheCheckAndThePrint", Accepting, false, Rejecting, "",
                       "The print system did not take the job for the printer \"Laser\": The "
                       "printer \"Laser\" is not accepting jobs"},
        SubmissionCase{"RemovedMeanwhile", Accepting, false, Accepting,
                       "The printer \"Laser\" does not exist.",
                       "The printer \"Laser\" does not exist."},
        SubmissionCase{"NoJobForNoReasonGiven", Accepting, false, Accepting, "",
                       "The print system did not take the job for the printer \"Laser\"."}),
    [](const auto& p) { return std::string(p.param.name); });

} // namespace
