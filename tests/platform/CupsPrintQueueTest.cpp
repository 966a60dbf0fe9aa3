// The CUPS print queue against the real scheduler, on a queue of the test's own (the fake print
// queue's twin).
#include "platform/posix/CupsPrintQueue.h"

#include "platform/Failure.h"
#include "support/OwnCupsQueue.h"
#include "support/TempTree.h"

#include <cups/cups.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using JobState = PrintQueue::JobState;
using PrinterState = PrintQueue::PrinterState;

// Skips a test when no CUPS scheduler answers. It expands to an unbraced if, so it is meant only
// as a whole statement at the start of a test.
#define SKIP_WITHOUT_CUPS()                                                                        \
    if (!OwnCupsQueue::schedulerRunning())                                                         \
    GTEST_SKIP() << "no CUPS scheduler: scripts/cups-setup starts it"

TEST(CupsPrintQueueTest, TellsTheQueuesStateAndThisUsersJobsAsTheSchedulerHasThem) {
    SKIP_WITHOUT_CUPS();
    OwnCupsQueue own("Queue");
    ASSERT_TRUE(own.ready());
    CupsPrintQueue queue;

    PrintQueue::Printer printer = queue.printer(own.id());
    EXPECT_NE(printer.state, PrinterState::Stopped);
    EXPECT_TRUE(printer.acceptingJobs);
    EXPECT_TRUE(queue.jobs(own.id()).empty());

    // The queue's printer cannot be reached, so the job stays.
    TempTree tree;
    tree.file("page.txt", "one page\n");
    // Prints a page with lp to the test's own queue under a known title, which the job list must
    // then show.
    ASSERT_TRUE(OwnCupsQueue::run("lp", {"-d", own.name(), "-t", "tandorel-twin",
                                         QString::fromStdString(tree.path("page.txt"))}));
    std::vector<PrintQueue::Job> jobs = queue.jobs(own.id());
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].title, "tandorel-twin");
    EXPECT_TRUE(jobs[0].state == JobState::Pending || jobs[0].state == JobState::Processing)
        << PrintQueue::stateName(jobs[0].state);

    // Disabling the queue stops it and adds the paused reason; rejecting jobs is a separate switch
    // that clears acceptingJobs.
    ASSERT_TRUE(own.set("cupsdisable"));
    printer = queue.printer(own.id());
    EXPECT_EQ(printer.state, PrinterState::Stopped);
    EXPECT_THAT(printer.reasons, Contains("paused"));
    ASSERT_TRUE(own.set("cupsreject"));
    EXPECT_FALSE(queue.printer(own.id()).acceptingJobs);

    // A finished job stays in the list, with its ending.
    ASSERT_TRUE(OwnCupsQueue::run("cancel", {QString::number(jobs[0].id)}));
    jobs = queue.jobs(own.id());
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].state, JobState::Canceled);
}

TEST(CupsPrintQueueTest, AQueueThatIsNotThereFailsWithWhy) {
    SKIP_WITHOUT_CUPS();
    CupsPrintQueue queue;
    try {
        queue.printer("Tandorel-Test-No-Such-Queue");
        FAIL() << "no failure";
    } catch (const Failure& failure) {
        EXPECT_THAT(failure.what(), HasSubstr("\"Tandorel-Test-No-Such-Queue\" does not exist"));
    }
    // Listing the jobs of a missing queue fails as well.
    EXPECT_THROW(queue.jobs("Tandorel-Test-No-Such-Queue"), Failure);
}

TEST(CupsPrintQueueTest, ASchedulerThatIsNotThereFailsAtOnce) {
    TempTree tree;
    // Points CUPS at a path in an empty temporary folder, where no scheduler can answer.
    cupsSetServer(tree.path("no-cups-here").c_str());
    CupsPrintQueue queue(2);
    EXPECT_THROW(queue.printer("Tandorel-Test-PDF"), Failure);
    EXPECT_THROW(queue.jobs("Tandorel-Test-PDF"), Failure);
    // Restores the default server for the tests that follow. EXPECT_THROW does not stop the test,
    // so this line runs even when a check fails.
    cupsSetServer(nullptr);
}

} // namespace
