#include "batch/BatchCommand.h"

#include "platform/PlatformServices.h"
#include "printlist/PathRoutines.h"
#include "support/FakePrinterSource.h"
#include "support/FixedClock.h"
#include "support/MemoryKeyValueStore.h"
#include "support/RecordingAutomationServer.h"
#include "support/RecordingFileSystem.h"
#include "support/RecordingShellNotice.h"
#include "support/RecordingWaiter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>

namespace {

using ::testing::HasSubstr;

class BatchCommandTest : public ::testing::Test {
protected:
    CallLog log;
    RecordingAutomationServer automation{log};
    MemoryKeyValueStore store{log};
    RecordingFileSystem files{log};
    std::unique_ptr<FileSystem> realFiles = platform::createFileSystem();
    // The file system the command works on: the recording one unless a test scans real folders.
    FileSystem* fileSystem = &files;
    RecordingShellNotice shell{log};
    RecordingWaiter waiter{log};
    FixedClock clock;
    FakePrinterSource printers;
    std::ostringstream out;
    std::ostringstream err;

    int run(const std::vector<std::string>& arguments) {
        return BatchCommand::Run(
            arguments,
            BatchCommand::Parts{automation, store, *fileSystem, shell, waiter, clock, printers,
                                [] { return std::string("/desk/"); }, [] {}, out, err});
    }
};

struct UsageCase {
    const char* name;
    std::vector<std::string> arguments;
    const char* complaint;
    friend void PrintTo(const UsageCase& c, std::ostream* os) {
        for (const std::string& argument : c.arguments)
            *os << argument << ' ';
    }
};

class BatchUsageTest : public BatchCommandTest, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(BatchUsageTest, BadUsageExitsWithTwoAndPrintsNothing) {
    EXPECT_EQ(run(GetParam().arguments), BatchCommand::BadUsage);
    EXPECT_THAT(err.str(), HasSubstr(GetParam().complaint));
    EXPECT_THAT(err.str(), HasSubstr("usage: tandorel-batch"));
    EXPECT_TRUE(log.entries.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, BatchUsageTest,
    ::testing::Values(UsageCase{"UnknownOption", {"--colour", "a.mpp"}, "unknown option --colour"},
                      UsageCase{"PauseOutOfRange", {"--pause", "10", "a.mpp"}, "--pause must be"},
                      UsageCase{"PauseNotADigit", {"--pause=x", "a.mpp"}, "--pause must be"},
                      UsageCase{"ValueMissing", {"a.mpp", "--printer"}, "--printer needs a value"},
                      UsageCase{"NoPath", {"--dry-run"}, "no file or folder"},
                      UsageCase{"LockTimeoutNotANumber",
                                {"--lock-timeout", "soon", "a.mpp"},
                                "--lock-timeout must be a number of seconds"},
                      UsageCase{"LockTimeoutNegative",
                                {"--lock-timeout=-1", "a.mpp"},
                                "--lock-timeout must be a number of seconds"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(BatchCommandTest, DryRunListsFilesAsGivenAndFoldersLevelByLevel) {
    QTemporaryDir tree;
    for (const char* name : {"b.mpp", "a.MPP", "~$lock.mpp", "notes.txt", "sub2/c.mpp",
                             "sub1/d.mpp", "sub1/deep/e.mpp"}) {
        const QString path = tree.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile(path).open(QIODevice::WriteOnly);
    }
    const std::string root = tree.path().toStdString();
    fileSystem = realFiles.get();
    EXPECT_EQ(run({"--dry-run", "given.mpp", root}), BatchCommand::Success);
    std::string expected = "given.mpp\n";
    for (const char* name : {"/a.MPP", "/b.mpp", "/sub1/d.mpp", "/sub2/c.mpp", "/sub1/deep/e.mpp"})
        expected += NormalizePath(root + name, '/') + "\n";
    EXPECT_EQ(out.str(), expected);
    EXPECT_TRUE(log.entries.empty());
}

TEST_F(BatchCommandTest, PrintsToTheDefaultPrinterWithTheDefaultPauseAndReportsProgress) {
    printers.defaultName = "Office Laser";
    EXPECT_EQ(run({"/plans/a.mpp", "/plans/b.mpp"}), BatchCommand::Success);
    EXPECT_THAT(log.entries, ::testing::Contains("application2.FilePrintSetup(String \"Office "
                                                 "Laser\")"));
    EXPECT_EQ(std::count(log.entries.begin(), log.entries.end(), "wait 6"), 2);
    EXPECT_EQ(err.str(), "Processing: a.mpp (1/2)\nProcessing: b.mpp (2/2)\nDone.\n");
    EXPECT_TRUE(out.str().empty());
}

TEST_F(BatchCommandTest, AnyFailedStepGivesOneAndTheReportOnStandardError) {
    automation.failures["application1.FileOpen"] = "The file could not be opened";
    EXPECT_EQ(run({"--printer", "Office Laser", "--pause", "0", "/plans/bad.mpp", "/plans/b.mpp"}),
              BatchCommand::Failed);
    EXPECT_THAT(err.str(), HasSubstr("Application Error: The file could not be opened\nin "
                                     "Orlimbe2021/08/31.Form1.PushButton2_Click at line 15\n"));
    EXPECT_THAT(log.entries, ::testing::Contains("project2.quit(Integer 0)"));
    EXPECT_THAT(log.entries, ::testing::Contains("wait 1"));
}

TEST_F(BatchCommandTest, ARunningProjectStopsTheRunUnlessForced) {
    automation.runningInstance = Variant("Microsoft Project");
    EXPECT_EQ(run({"--printer", "P", "/plans/a.mpp"}), BatchCommand::Failed);
    EXPECT_THAT(err.str(), HasSubstr("Microsoft Project is running"));
    EXPECT_EQ(automation.created(), 0);
    EXPECT_EQ(run({"--force", "--printer", "P", "/plans/a.mpp"}), BatchCommand::Success);
    EXPECT_EQ(automation.created(), 1);
}

TEST_F(BatchCommandTest, NoPrinterGivenAndNoDefaultIsAFailure) {
    EXPECT_EQ(run({"/plans/a.mpp"}), BatchCommand::Failed);
    EXPECT_THAT(err.str(), HasSubstr("no default printer"));
    EXPECT_EQ(automation.created(), 0);
}

TEST_F(BatchCommandTest, ThePdfPrinterWritesIntoTheGivenFolderOrTheDesktop) {
    EXPECT_EQ(run({"--printer", "Veskari PDF Writer", "--pdf-folder", "/out", "/p/a.mpp"}),
              BatchCommand::Success);
    EXPECT_EQ(store.ReadString("Software\\Veskari PDF Writer", "OutputFile"), "/out/a.pdf");
    EXPECT_EQ(run({"--printer", "Veskari PDF Writer", "/p/b.mpp"}), BatchCommand::Success);
    EXPECT_EQ(store.ReadString("Software\\Veskari PDF Writer", "OutputFile"), "/desk/b.pdf");
}

} // namespace
