// The wait for the printer after each print: alone, with a queue moved on by the fake clock, and
// inside the print run in place of the pause.
#include "printing/PrinterWait.h"

#include "common/PrinterSource.h"
#include "printing/PrintRun.h"
#include "printing/RecordingPrintHost.h"
#include "support/ClockWaiter.h"
#include "support/FakePrintQueue.h"
#include "support/FixedClock.h"
#include "support/MemoryKeyValueStore.h"
#include "support/RecordingAutomationServer.h"
#include "support/RecordingFileSystem.h"
#include "support/RecordingShellNotice.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using JobState = PrintQueue::JobState;
using Kind = PrinterWaitDecision::Kind;

class PrinterWaitTest : public ::testing::Test {
protected:
    CallLog log;
    FakeMonotonicClock monotonic;
    ClockWaiter waiter{log, monotonic};
    FakePrintQueue queue{log};

    PrinterWait wait(double timeout, bool stopOnStall = true) {
        return PrinterWait(PrinterWait::Parts{queue, waiter, monotonic, timeout, stopOnStall});
    }

    // The print's job finishes once this much time has passed since the test began.
    void finishesAfter(double seconds) {
        const double start = monotonic.now;
        queue.beforeEach = [this, start, seconds] {
            if (monotonic.now - start >= seconds &&
                queue.queued.back().state != JobState::Completed)
                queue.queued.back().state = JobState::Completed;
        };
    }

    std::vector<std::string> waits() const {
        std::vector<std::string> found;
        for (const std::string& entry : log.entries)
            if (entry.rfind("wait ", 0) == 0)
                found.push_back(entry);
        return found;
    }
};

// A job the user left stuck before the run is not the print's and is not waited for; the
// print's own job is looked at soon and then less often, and the wait ends at the first look
// that finds it done.
TEST_F(PrinterWaitTest, GoesOnAtTheFirstLookThatFindsThePrintsJobsDone) {
    queue.queued = {job(40, JobState::Completed), job(41, JobState::Held)};
    PrinterWait printerWait = wait(600);
    printerWait.beforePrint("Laser");
    queue.submit();
    finishesAfter(0.3);
    const PrinterWaitDecision decision = printerWait.afterPrint("Laser");
    EXPECT_EQ(decision.kind, Kind::GoOn);
    EXPECT_THAT(waits(), ElementsAre("wait 0.05", "wait 0.075", "wait 0.1125", "wait 0.16875"));
    EXPECT_LT(waiter.waited, 0.5);
}

TEST_F(PrinterWaitTest, GivesUpAtTheTimeoutWithLooksAtMostAFifthOfASecondApart) {
    PrinterWait printerWait = wait(20);
    printerWait.beforePrint("Laser");
    queue.submit(JobState::Processing);
    const PrinterWaitDecision decision = printerWait.afterPrint("Laser");
    EXPECT_EQ(decision.kind, Kind::Stalled);
    EXPECT_THAT(decision.fileText, HasSubstr("did not finish within 20 seconds; job 100"));
    EXPECT_GE(waiter.waited, 20);
    EXPECT_LT(waiter.waited, 20.2);
    EXPECT_EQ(waits().back(), "wait 0.2");
}

// When the jobs could not be read before the print, every unfinished job of the user is taken
// for the print's; the finished history is not.
TEST_F(PrinterWaitTest, WithoutALookBeforeThePrintItWaitsForEveryUnfinishedJob) {
    queue.queued = {job(40, JobState::Completed), job(41, JobState::Aborted)};
    queue.unanswered = "Scheduler is not running";
    PrinterWait printerWait = wait(600);
    printerWait.beforePrint("Laser");
    queue.unanswered.clear();
    queue.submit();
    finishesAfter(1);
    EXPECT_EQ(printerWait.afterPrint("Laser").kind, Kind::GoOn);
    EXPECT_GE(waiter.waited, 1);
}

// A print system that stops answering for a while is waited for within the limit.
TEST_F(PrinterWaitTest, APrintSystemThatAnswersAgainInTimeIsWaitedFor) {
    PrinterWait printerWait = wait(600);
    printerWait.beforePrint("Laser");
    queue.submit();
    const double start = monotonic.now;
    queue.beforeEach = [&] {
        queue.unanswered = monotonic.now - start < 5 ? "Scheduler is not running" : "";
        if (monotonic.now - start >= 6)
            queue.queued.back().state = JobState::Completed;
    };
    EXPECT_EQ(printerWait.afterPrint("Laser").kind, Kind::GoOn);
    EXPECT_GE(waiter.waited, 6);
}

const char* const FilePrintCall =
    "FilePrint(Omitted, Omitted, Omitted, Omitted, Omitted, Omitted, Omitted, Omitted, Omitted, "
    "Omitted, Boolean False)";

class PrintRunPrinterWaitTest : public PrinterWaitTest {
protected:
    RecordingAutomationServer automation{log};
    MemoryKeyValueStore store{log};
    RecordingFileSystem files{log};
    RecordingShellNotice shell{log};
    FixedClock clock;
    RecordingPrintHost host{log};

    PrintRunPrinterWaitTest() {
        host.entries = {"C:\\Plans\\a.mpp", "C:\\Plans\\b.mpp", "C:\\Plans\\c.mpp"};
        host.pause = "9 seconds";
        // Every print sends one job, which the printer finishes in a second.
        queue.beforeEach = [this] {
            const auto prints =
                std::count_if(log.entries.begin(), log.entries.end(), [](const std::string& entry) {
                    return entry.find(FilePrintCall) != entry.npos;
                });
            while (static_cast<long>(queue.queued.size()) < prints) {
                queue.submit();
                m_sentAt = monotonic.now;
            }
            if (!queue.queued.empty() && monotonic.now - m_sentAt >= m_printSeconds &&
                queue.queued.back().state == JobState::Pending)
                queue.queued.back().state = JobState::Completed;
        };
    }

    PrintRun::Outcome run(PrinterWait& printerWait) {
        PrintRun printRun(host, PrintRun::Parts{automation, store, files, shell, waiter, clock,
                                                [] { return std::string("C:\\Desk\\"); }, '\\', 1.0,
                                                nullptr, &printerWait});
        return printRun.run();
    }

    std::vector<std::string> around(const std::string& call) const {
        std::vector<std::string> found;
        for (const std::string& entry : log.entries)
            if (entry.rfind("queue", 0) == 0 || entry.find(call) != entry.npos ||
                entry.rfind("stalled", 0) == 0 || entry == "message Done.")
                found.push_back(entry.find(call) != entry.npos ? call : entry);
        return found;
    }

    double m_printSeconds = 1;
    double m_sentAt = 0;
};

// The jobs are noted right before each print and waited for right after it, and the pause of
// 10 seconds is never made.
TEST_F(PrintRunPrinterWaitTest, EachPrintIsWaitedForInsteadOfThePause) {
    host.entries.resize(2);
    PrinterWait printerWait = wait(600);
    EXPECT_EQ(run(printerWait), PrintRun::Outcome::Done);
    EXPECT_THAT(waits(), Not(Contains("wait 10")));
    EXPECT_GE(waiter.waited, 2);
    EXPECT_LT(waiter.waited, 3);
    const auto calls = around(".FilePrint(");
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0], "queue jobs Office Laser");
    EXPECT_EQ(calls[1], ".FilePrint(");
    EXPECT_EQ(calls[2], "queue jobs Office Laser");
    EXPECT_EQ(calls.back(), "message Done.");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), ".FilePrint("), 2);
    EXPECT_TRUE(host.reports.empty());
}

// A printer that stops during the first file: its file fails with the job left queued, the host
// hears of the printer's state, and the other files are not begun.
TEST_F(PrintRunPrinterWaitTest, AStalledPrinterFailsTheFileAndStopsTheRun) {
    m_printSeconds = 1e9;
    queue.state = PrintQueue::Printer{PrintQueue::PrinterState::Stopped, true, {"paused"}, ""};
    PrinterWait printerWait = wait(600);
    EXPECT_EQ(run(printerWait), PrintRun::Outcome::Stalled);
    EXPECT_EQ(automation.created(), 1);
    ASSERT_EQ(host.reports.size(), 1u);
    EXPECT_THAT(host.reports[0], HasSubstr("the printer stalled; job 100 of its print stays in "
                                           "the printer's queue"));
    EXPECT_THAT(log.entries, Contains("stalled 1 stop: the printer \"Office Laser\" is stopped; "
                                      "reasons: paused"));
    EXPECT_THAT(log.entries, Not(Contains("message Done.")));
    EXPECT_EQ(queue.queued.size(), 1u);
    EXPECT_EQ(queue.queued[0].state, JobState::Pending);
}

TEST_F(PrintRunPrinterWaitTest, OnStallContinueGoesOnWithTheNextFiles) {
    m_printSeconds = 1e9;
    PrinterWait printerWait = wait(30, false);
    EXPECT_EQ(run(printerWait), PrintRun::Outcome::Done);
    EXPECT_EQ(automation.created(), 3);
    EXPECT_EQ(host.reports.size(), 3u);
    EXPECT_THAT(log.entries, Contains(HasSubstr("stalled 3 go on: the printer \"Office Laser\" is "
                                                "idle; reasons: none; it did not finish job 102 "
                                                "within 30 seconds")));
}

// A print the queue refused failed its file; the queue rejects jobs, so the run stops there.
TEST_F(PrintRunPrinterWaitTest, APrintRefusedByARejectingQueueStopsTheRun) {
    automation.failures["application1.FilePrint"] =
        "The printer \"Office Laser\" is not accepting jobs.";
    queue.state = PrintQueue::Printer{PrintQueue::PrinterState::Idle, false, {}, "Rejecting Jobs"};
    PrinterWait printerWait = wait(600);
    EXPECT_EQ(run(printerWait), PrintRun::Outcome::Stalled);
    EXPECT_EQ(automation.created(), 1);
    ASSERT_EQ(host.reports.size(), 1u);
    EXPECT_THAT(host.reports[0], HasSubstr("is not accepting jobs"));
    EXPECT_THAT(log.entries, Contains("stalled 1 stop: the printer \"Office Laser\" is idle, not "
                                      "accepting jobs; reasons: none; it says \"Rejecting "
                                      "Jobs\""));
}

// Nothing to wait for: the PDF printer's file is written when FilePrint returns, and a file that
// did not open printed nothing.
TEST_F(PrintRunPrinterWaitTest, NoWaitForThePdfPrinterNorForAFileThatDidNotOpen) {
    PrinterWait printerWait = wait(600);
    automation.failures["application1.FileOpen"] = "The file could not be opened";
    host.entries.resize(1);
    EXPECT_EQ(run(printerWait), PrintRun::Outcome::Done);
    host.printer = PdfPrinterName;
    EXPECT_EQ(run(printerWait), PrintRun::Outcome::Done);
    EXPECT_THAT(log.entries, Not(Contains(HasSubstr("queue"))));
    EXPECT_THAT(waits(), Not(Contains("wait 10")));
}

} // namespace
