// tandorel-batch printing to real CUPS queues: the shared test queue of scripts/cups-setup
// (cups-pdf back end) for a run that goes through, queues of each test's own for a printer that
// stops or rejects jobs.
#include "platform/Failure.h"
#include "platform/posix/CupsPrintQueue.h"
#include "support/OwnCupsQueue.h"
#include "support/TempTree.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <pwd.h>
#include <unistd.h>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using JobState = PrintQueue::JobState;

const char* const TestQueue = "Tandorel-Test-PDF";

#define SKIP_WITHOUT_CUPS()                                                                        \
    if (!OwnCupsQueue::schedulerRunning())                                                         \
    GTEST_SKIP() << "no CUPS scheduler: scripts/cups-setup starts it"

bool finished(JobState state) {
    return state == JobState::Completed || state == JobState::Canceled ||
           state == JobState::Aborted;
}

class BatchCupsTest : public ::testing::Test {
protected:
    TempTree tree;
    QProcess process;
    // The files' names carry this, so that the jobs and the PDFs of this run are told apart
    // from those of other runs on the shared queue.
    const std::string stem = "tandorel-wait-" + std::to_string(::getpid());

    BatchCupsTest() { tree.folder("home/.config"); }

    // The four samples, or the first `count`, under names of this run.
    std::string samples(std::size_t count = 4) {
        std::size_t n = 0;
        for (const auto& entry :
             std::filesystem::directory_iterator(TANDOREL_SOURCE_DIR "/data/Samples")) {
            if (n++ == count)
                break;
            std::string name = entry.path().filename().string();
            std::replace(name.begin(), name.end(), ' ', '_');
            std::filesystem::create_directories(tree.path("plans"));
            std::filesystem::copy_file(entry.path(), tree.path("plans/" + stem + "-" + name));
        }
        return tree.path("plans");
    }

    void start(const std::vector<std::string>& arguments) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", QString::fromStdString(tree.path("home")));
        env.insert("XDG_CONFIG_HOME", QString::fromStdString(tree.path("home/.config")));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        process.setProcessEnvironment(env);
        QStringList list = {"--ext", "xml,mpx"};
        for (const std::string& argument : arguments)
            list << QString::fromStdString(argument);
        process.start(QStringLiteral(TANDOREL_BIN_DIR "/tandorel-batch"), list);
    }

    int finish() {
        if (!process.waitForFinished(180000)) {
            process.kill();
            process.waitForFinished(5000);
            return -1;
        }
        err = process.readAllStandardError().toStdString();
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    // This run's jobs on a queue.
    std::vector<PrintQueue::Job> ourJobs(const std::string& queueName) {
        std::vector<PrintQueue::Job> ours;
        for (const PrintQueue::Job& job : CupsPrintQueue().jobs(queueName))
            if (job.title.find(stem) != std::string::npos)
                ours.push_back(job);
        return ours;
    }

    std::string err;
};

// cups-pdf writes into the PDF folder of the job's user (not $HOME, which the test moves).
std::string cupsPdfFolder() {
    const passwd* user = ::getpwuid(::getuid());
    return user ? std::string(user->pw_dir) + "/PDF" : std::string();
}

// As soon as the command ends, no job of the run is left in the queue and every file's PDF is
// there: the run waited for the print system, not for a time.
TEST_F(BatchCupsTest, TheSamplesWaitedForLeaveNoJobOfTheRunAndEveryPdf) {
    SKIP_WITHOUT_CUPS();
    if (!OwnCupsQueue::run("lpstat", {"-p", TestQueue}))
        GTEST_SKIP() << "no CUPS test queue: scripts/cups-setup adds it";
    start({"--wait-for-printer", "--printer", TestQueue, samples()});
    ASSERT_EQ(finish(), 0) << err;
    const std::vector<PrintQueue::Job> jobs = ourJobs(TestQueue);
    EXPECT_EQ(jobs.size(), 4u);
    for (const PrintQueue::Job& job : jobs)
        EXPECT_EQ(job.state, JobState::Completed) << job.title;
    std::size_t pdfs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(cupsPdfFolder()))
        if (entry.path().filename().string().find(stem) != std::string::npos) {
            ++pdfs;
            std::filesystem::remove(entry.path());
        }
    EXPECT_EQ(pdfs, 4u);
}

// The queue is stopped while the first file's job waits in it: the run stops before the next
// file, says why, and leaves the job queued.
TEST_F(BatchCupsTest, AQueueStoppedDuringTheFirstPrintStopsTheRunAndKeepsTheJob) {
    SKIP_WITHOUT_CUPS();
    OwnCupsQueue own("Stall");
    ASSERT_TRUE(own.ready());
    start({"--wait-for-printer", "--printer-timeout", "600", "--printer", own.id(), samples(2)});
    // The queue's printer cannot be reached, so the job stays until the queue is stopped.
    QElapsedTimer waited;
    waited.start();
    while (ourJobs(own.id()).empty() && process.state() != QProcess::NotRunning &&
           waited.elapsed() < 60000)
        QThread::msleep(20);
    ASSERT_EQ(ourJobs(own.id()).size(), 1u);
    ASSERT_TRUE(own.set("cupsdisable"));
    EXPECT_EQ(finish(), 1);
    // The back end may add its own reasons, such as connecting-to-device.
    EXPECT_THAT(err, ::testing::ContainsRegex("tandorel-batch: the printer \"" + own.id() +
                                              "\" is stopped; reasons: [a-z, -]*paused"));
    EXPECT_THAT(err, HasSubstr("the run stops, 1 file not printed"));
    EXPECT_THAT(err, HasSubstr("; not printed: "));
    EXPECT_THAT(err, Not(HasSubstr("(2/2)")));
    const std::vector<PrintQueue::Job> jobs = ourJobs(own.id());
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_FALSE(finished(jobs[0].state)) << PrintQueue::stateName(jobs[0].state);
}

TEST_F(BatchCupsTest, ARejectingQueueIsOneErrorBeforeTheFirstFile) {
    SKIP_WITHOUT_CUPS();
    OwnCupsQueue own("Reject");
    ASSERT_TRUE(own.ready());
    ASSERT_TRUE(own.set("cupsreject"));
    const std::string plans = samples(1);
    for (const bool wait : {false, true}) {
        std::vector<std::string> arguments = {"--printer", own.id(), plans};
        if (wait)
            arguments.insert(arguments.begin(), "--wait-for-printer");
        start(arguments);
        EXPECT_EQ(finish(), 2);
        EXPECT_EQ(err, "tandorel-batch: the printer \"" + own.id() +
                           "\" is idle, not accepting jobs; reasons: none; it says \"Rejecting "
                           "Jobs\"; nothing is printed\n");
        EXPECT_TRUE(CupsPrintQueue().jobs(own.id()).empty());
    }
}

} // namespace
