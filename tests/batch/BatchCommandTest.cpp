/*
 * Drives BatchCommand::run, the command-line batch printer, against recording fakes for the
 * automation server, key-value store, file system, shell notice, waiter, clocks, printer source
 * and print queue. It checks the exit status, the text on standard output and standard error, the
 * calls the fakes log and the CSV report. The fixture's run() wires these parts into
 * BatchCommand::Parts on every call, so a test can point pdfStore or fileSystem at a real POSIX
 * store or file system first when it needs real folders or a lock that another process holds. Most
 * fakes write to one shared CallLog, which keeps automation calls and waits in one ordered list
 * that tests can compare whole. Parametrised suites cover option errors, extension forms and
 * printer states, and a forked helper process holds the PDF printer's lock to test waiting for it.
 */
#include "batch/BatchCommand.h"

#include "batch/BatchOptions.h"
#include "batch/RunReport.h"
#include "platform/PlatformServices.h"
#include "platform/posix/PosixKeyValueStore.h"
#include "printlist/PathRoutines.h"
#include "support/FakeMonotonicClock.h"
#include "support/FakePrintQueue.h"
#include "support/FakePrinterSource.h"
#include "support/FixedClock.h"
#include "support/MemoryKeyValueStore.h"
#include "support/RecordingAutomationServer.h"
#include "support/RecordingFileSystem.h"
#include "support/RecordingShellNotice.h"
#include "support/RecordingWaiter.h"
#include "support/TempTree.h"

#include <QFile>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <regex>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// The PDF printer's name. Printing to it makes the command store each file's PDF path under
// OutputFileKey, and tests read that path back from the store.
const std::string Pdf = "Veskari PDF Writer";
// The store key whose "OutputFile" value the tests read back, and the key on which the forked
// helper takes its lock.
const char* const OutputFileKey = "Software\\Veskari PDF Writer";

// Each test gets fresh fakes. The automation server, store, recording file system, shell notice
// and waiter all append to the same log, so the relative order of their calls can be checked.
class BatchCommandTest : public ::testing::Test {
protected:
    // One ordered list of entries from every fake built with it. Automation calls appear as
    // "instanceN.Method(...)" and waits as "wait S".
    CallLog log;
    RecordingAutomationServer automation{log};
    MemoryKeyValueStore store{log};
    // The PDF printer's store the command works on: the memory one unless a test needs a lock
    // that another process holds.
    KeyValueStore* pdfStore = &store;
    RecordingFileSystem files{log};
    // Created once per test and kept alive for the whole test, so that fileSystem can point at it
    // when a test scans real folders.
    std::unique_ptr<FileSystem> realFiles = platform::createFileSystem();
    // The file system the command works on: the recording one unless a test scans real folders.
    FileSystem* fileSystem = &files;
    RecordingShellNotice shell{log};
    RecordingWaiter waiter{log};
    FixedClock clock;
    FakePrinterSource printers;
    // The print queue's calls go to a log of their own.
    CallLog queueLog;
    // The print queue writes to queueLog, so its lookups never show up in log.entries, which the
    // tests compare whole.
    FakePrintQueue queue{queueLog};
    FakeMonotonicClock monotonic;
    // The root stands for the home folder. run() passes home/Desktop/ as the desktop and the root
    // as the folder that "~" expands to.
    TempTree home;
    // Empty by default, which means the window program has stored no folder. A test sets it to
    // make the stored folder take part.
    std::string storedFolder;
    // Every text the command hands to its interrupt-text callback, in order. The last entry is
    // what an interruption at that moment would print.
    std::vector<std::string> interruptTexts;
    // The report lines the command would add on an interruption, one per update. An empty string
    // means that an interruption at that point adds no row.
    std::vector<std::string> interruptReportLines;
    // Standard output and standard error, captured. Tests that call run() more than once clear
    // them with str("") in between.
    std::ostringstream out;
    std::ostringstream err;

    // Only two printers exist, and there is no default printer unless a test sets defaultName.
    // Only the three plan paths exist in the recording file system, so a path such as
    // /plans/gone.mpp counts as missing.
    BatchCommandTest() {
        printers.names = {"Office Laser", Pdf};
        for (const char* path : {"/plans/a.mpp", "/plans/b.mpp", "/plans/bad.mpp"})
            files.files[path] = FileSystem::Archive;
    }

    // Builds Parts from the current pdfStore and fileSystem pointers on every call, so changing
    // either one before a run takes effect. Returns the command's exit status.
    int run(const std::vector<std::string>& arguments) {
        return BatchCommand::run(
            arguments, BatchCommand::Parts{
                           automation, *pdfStore, *fileSystem, shell, waiter, clock, printers,
                           queue, monotonic, [this] { return home.path("Desktop") + "/"; },
                           [this] { return storedFolder; }, [this] { return home.root(); }, [] {},
                           [this](const std::string& text) { interruptTexts.push_back(text); }, out,
                           err, nullptr,
                           [this](RunReport*, const std::string& line) {
                               interruptReportLines.push_back(line);
                           }});
    }

    // Keeps only the log entries that begin with "wait ". rfind with position 0 tests for a
    // prefix, so "wait 6" matches but an entry that merely contains "wait " later does not.
    std::vector<std::string> waits() const {
        std::vector<std::string> found;
        for (const std::string& entry : log.entries)
            if (entry.rfind("wait ", 0) == 0)
                found.push_back(entry);
        return found;
    }
};

// complaint is a substring that must appear on standard error. showsUsage says whether the "Try
// 'tandorel-batch --help'." pointer follows it.
struct UsageCase {
    const char* name;
    std::vector<std::string> arguments;
    const char* complaint;
    bool showsUsage;
    // Prints the arguments separated by spaces, so that a failing case is shown as its command
    // line.
    friend void PrintTo(const UsageCase& c, std::ostream* os) {
        for (const std::string& argument : c.arguments)
            *os << argument << ' ';
    }
};

// Pairs the fixture's fakes with a UsageCase parameter.
class BatchUsageTest : public BatchCommandTest, public ::testing::WithParamInterface<UsageCase> {};

// Everything found wrong before the first file: exit status 2, the reason, nothing touched.
TEST_P(BatchUsageTest, BadUsageExitsWithTwoBeforeTheFirstFile) {
    // BadUsage is the exit status 2 that the test name refers to.
    EXPECT_EQ(run(GetParam().arguments), BatchCommand::BadUsage);
    EXPECT_THAT(err.str(), HasSubstr(GetParam().complaint));
    // A bad option is one line and the way to the help, never the whole help.
    EXPECT_EQ(err.str().find("\nTry 'tandorel-batch --help'.\n") != std::string::npos,
              GetParam().showsUsage);
    // No case prints the full help, not even together with the pointer to it.
    EXPECT_EQ(err.str().find("usage:"), std::string::npos);
    // Nothing goes to standard output, and the empty log shows that no automation, store, file or
    // wait call was made.
    EXPECT_TRUE(out.str().empty());
    EXPECT_TRUE(log.entries.empty());
}

// The cases with showsUsage false fail on a value checked against the system, namely a folder that
// cannot be made, an unreadable list or an unknown printer name, so their line stands without the
// pointer to the help. The "/" in PauseBelowTheDigits is the character just before "0", and it is
// still refused. Each case's name becomes its test name.
INSTANTIATE_TEST_SUITE_P(
    Arguments, BatchUsageTest,
    ::testing::Values(
        UsageCase{"UnknownOption", {"--colour", "/plans/a.mpp"}, "unknown option --colour", true},
        UsageCase{"PauseOutOfRange", {"--pause", "10", "/plans/a.mpp"}, "--pause must be", true},
        UsageCase{"PauseNotADigit", {"--pause=x", "/plans/a.mpp"}, "--pause must be", true},
        UsageCase{"PauseBelowTheDigits", {"--pause", "/", "/plans/a.mpp"}, "--pause must be", true},
        UsageCase{"ValueMissing", {"/plans/a.mpp", "--printer"}, "--printer needs a value", true},
        UsageCase{"FlagWithValue", {"--no-wait=yes", "/plans/a.mpp"}, "takes no value", true},
        UsageCase{"EmptyExtension", {"--ext", "mpp,", "/plans/a.mpp"}, "--ext needs", true},
        UsageCase{"NoPath", {"--dry-run"}, "no file or folder", true},
        UsageCase{"EmptyView", {"--view=", "/plans/a.mpp"}, "--view needs a view name", true},
        UsageCase{"CallTimeoutZero",
                  {"--call-timeout", "0", "/plans/a.mpp"},
                  "--call-timeout must be",
                  true},
        UsageCase{"CallTimeoutNotANumber",
                  {"--call-timeout=1m", "/plans/a.mpp"},
                  "--call-timeout must be",
                  true},
        UsageCase{"CallTimeoutPastADay",
                  {"--call-timeout", "86401", "/plans/a.mpp"},
                  "--call-timeout must be a whole number of seconds from 1 to 86400",
                  true},
        UsageCase{"CallTimeoutHuge",
                  {"--call-timeout", "99999999999", "/plans/a.mpp"},
                  "--call-timeout must be",
                  true},
        UsageCase{"PrinterTimeoutZero",
                  {"--wait-for-printer", "--printer-timeout", "0", "/plans/a.mpp"},
                  "--printer-timeout must be a whole number of seconds from 1 to 86400",
                  true},
        UsageCase{"OnStallUnknown",
                  {"--wait-for-printer", "--on-stall=retry", "/plans/a.mpp"},
                  "--on-stall must be stop or continue, not \"retry\"",
                  true},
        UsageCase{"OnStallWithoutWaiting",
                  {"--on-stall", "continue", "/plans/a.mpp"},
                  "--on-stall needs --wait-for-printer",
                  true},
        UsageCase{"LockTimeoutNotANumber",
                  {"--lock-timeout", "soon", "/plans/a.mpp"},
                  "--lock-timeout must be a number of seconds",
                  true},
        UsageCase{"LockTimeoutNegative",
                  {"--lock-timeout=-1", "/plans/a.mpp"},
                  "--lock-timeout must be a number of seconds",
                  true},
        UsageCase{"WatchWithPaths",
                  {"--watch", "/in", "/plans/a.mpp"},
                  "--watch FOLDER takes no other path",
                  true},
        UsageCase{"DoneWithoutWatch", {"--done", "/d", "/plans/a.mpp"}, "go with --watch", true},
        UsageCase{"AppendWithoutReport",
                  {"--report-append", "/plans/a.mpp"},
                  "--report-append goes with --report",
                  true},
        UsageCase{"QuietAndVerbose",
                  {"-q", "--verbose", "/plans/a.mpp"},
                  "--quiet and --verbose exclude each other",
                  true},
        UsageCase{"SettleNotANumber",
                  {"--watch", "/in", "--settle", "2s"},
                  "--settle must be a number of seconds, not \"2s\"",
                  true},
        UsageCase{"SettleBelowNothing",
                  {"--watch", "/in", "--settle", "-0.5"},
                  "--settle must be a number of seconds, not \"-0.5\"",
                  true},
        UsageCase{"SettlePastAnHour",
                  {"--watch", "/in", "--settle", "3600.5"},
                  "--settle must be a number of seconds, not \"3600.5\"",
                  true},
        UsageCase{"ScaleWithPagesTall",
                  {"--scale", "80", "--pages-tall", "2", "/plans/a.mpp"},
                  "--scale cannot go with --pages-wide or --pages-tall",
                  true},
        UsageCase{"ScaleWithPagesWide",
                  {"--pages-wide=1", "--scale=80", "/plans/a.mpp"},
                  "--scale cannot go with --pages-wide or --pages-tall",
                  true},
        UsageCase{"ToBeforeFrom",
                  {"--from", "2026-03-03", "--to", "2026-03-02", "/plans/a.mpp"},
                  "--to must not be before --from",
                  true},
        UsageCase{"PdfFolderUnmadeInADryRun",
                  {"--dry-run", "--printer", Pdf, "--pdf-folder", "/dev/null/pdfs", "/plans/a.mpp"},
                  "the PDF folder /dev/null/pdfs cannot be made: Not a directory",
                  false},
        UsageCase{"ListUnreadable",
                  {"--printer", "Office Laser", "--files-from", "/no/such/list.txt"},
                  "the list /no/such/list.txt cannot be read: No such file or directory",
                  false},
        UsageCase{"LockTimeoutWithAUnit",
                  {"--lock-timeout", "5s", "/plans/a.mpp"},
                  "--lock-timeout must be a number of seconds",
                  true},
        UsageCase{"LockTimeoutPastAYear",
                  {"--lock-timeout", "31536001", "/plans/a.mpp"},
                  "--lock-timeout must be a number of seconds",
                  true},
        UsageCase{"MistypedPrinter",
                  {"--printer", "Veskari PDF Writter", "/plans/a.mpp"},
                  "unknown printer 'Veskari PDF Writter'; did you mean 'Veskari PDF Writer'? "
                  "(--list-printers)",
                  false},
        UsageCase{"MistypedPrinterInADryRun",
                  {"--dry-run", "--printer=Ofice Laser", "/plans/a.mpp"},
                  "did you mean 'Office Laser'?",
                  false},
        UsageCase{"UnknownPrinter",
                  {"--printer", "Plotter", "/plans/a.mpp"},
                  "unknown printer 'Plotter' (--list-printers",
                  false},
        UsageCase{"NoPrinterAtAll",
                  {"/plans/a.mpp"},
                  "no printer given and the system has no default printer; give one with "
                  "--printer NAME, as in --printer \"Veskari PDF Writer\"",
                  false}),
    [](const auto& p) { return std::string(p.param.name); });

// arguments holds the options placed before the path, and extensions is what wantedExtensions()
// must return for them.
struct ExtensionCase {
    std::vector<std::string> arguments;
    std::vector<std::string> extensions;
};

// Parses options only and needs no fakes, so it derives straight from the gtest parameter base.
class BatchExtensionTest : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(BatchExtensionTest, TakesExtensionsAsPeopleWriteThem) {
    // "folder" is appended as the path because the options alone would fail for lack of a file or
    // folder.
    std::vector<std::string> arguments = GetParam().arguments;
    arguments.push_back("folder");
    EXPECT_EQ(BatchOptions::parse(arguments).wantedExtensions(), GetParam().extensions);
}

// The cases show the rules. With no --ext the result is "mpp". A leading "." or "*." is dropped,
// so ".xml" gives "xml". A comma list is split. A repeated extension is kept once, at its first
// place, so "xml", ".mpx", "xml" gives "xml", "mpx". A lone "*" is kept as it is.
INSTANTIATE_TEST_SUITE_P(
    Forms, BatchExtensionTest,
    ::testing::Values(ExtensionCase{{}, {"mpp"}}, ExtensionCase{{"--ext", ".xml"}, {"xml"}},
                      ExtensionCase{{"--ext", "*.mpp"}, {"mpp"}},
                      ExtensionCase{{"--ext", "mpp,xml"}, {"mpp", "xml"}},
                      ExtensionCase{{"--ext", "xml", "--ext=.mpx", "--ext", "xml"}, {"xml", "mpx"}},
                      ExtensionCase{{"--ext", "*"}, {"*"}}));

// Values at the very ends of their ranges are taken as they are (a watch needs no other path).
TEST(BatchOptionsTest, ValuesAtTheEndsOfTheirRangesAreTaken) {
    // --watch /in is the whole path part, because a watch takes no other path. Settle values from
    // 0 to 3600 are accepted, and 3600.5 is refused in the usage cases.
    const auto settle = [](const char* seconds) {
        return BatchOptions::parse({"--watch", "/in", "--settle", seconds}).settleSeconds;
    };
    EXPECT_EQ(settle("0"), 0.0);
    EXPECT_EQ(settle("3600"), 3600.0);
    // The accepted call timeout runs from 1 to 86400 seconds. Zero and 86401 are refused above.
    const auto callTimeout = [](const char* seconds) {
        return BatchOptions::parse({"--call-timeout", seconds, "a.mpp"}).callTimeout;
    };
    EXPECT_EQ(callTimeout("1"), std::chrono::seconds(1));
    EXPECT_EQ(callTimeout("86400"), std::chrono::seconds(86400));
    // A whole number written with a leading nought is still that number.
    EXPECT_EQ(callTimeout("086400"), std::chrono::seconds(86400));
    // A timescale of one day.
    const PrintPageSetup setup =
        BatchOptions::parse({"--from", "2026-03-02", "--to=2026-03-02", "a.mpp"}).pageSetup;
    // A range of one day sets both dates and keeps them equal. Only a --to earlier than --from is
    // refused.
    EXPECT_TRUE(setup.fromDate && setup.toDate && *setup.fromDate == *setup.toDate);
}

// --help prints exactly the usage text, which contains every option's synopsis. --version prints a
// name and a dotted version. --list-printers prints one name per line in the order the printer
// source gives them.
TEST_F(BatchCommandTest, HelpVersionAndPrintersGoToStandardOutput) {
    EXPECT_EQ(run({"--help"}), BatchCommand::Success);
    EXPECT_EQ(out.str(), BatchOptions::usage());
    for (const auto& line : BatchOptions::optionHelp())
        EXPECT_THAT(out.str(), HasSubstr(line.synopsis));
    EXPECT_THAT(out.str(), HasSubstr("(--pause is ignored)"));
    // Each option's text in one column, its further lines under its first.
    EXPECT_THAT(out.str(),
                HasSubstr("\n  --no-wait                  leave out every fixed wait: the pause "
                          "after each file and the\n                             waits after "
                          "preparing each PDF (for printers that need no time to\n"));
    // The same stream serves all three runs, so it is cleared before each new comparison.
    out.str("");
    EXPECT_EQ(run({"--version"}), BatchCommand::Success);
    // MatchesRegex must match the whole output, so the version line must be the only line.
    EXPECT_THAT(out.str(), ::testing::MatchesRegex("tandorel-batch [0-9]+\\.[0-9]+.*\n"));
    out.str("");
    EXPECT_EQ(run({"--list-printers"}), BatchCommand::Success);
    EXPECT_EQ(out.str(), "Office Laser\nVeskari PDF Writer\n");
    // None of the three runs writes to standard error.
    EXPECT_TRUE(err.str().empty());
}

// A file given directly is listed as written, even notes.txt, which the extension filter would
// drop. A folder is listed level by level: its own files, then each subfolder's files, then deeper
// ones. "a.MPP" matches, so extensions are compared without regard to case. "~$lock.mpp" is passed
// over.
TEST_F(BatchCommandTest, DryRunListsFilesAsGivenAndFoldersLevelByLevel) {
    TempTree tree;
    for (const char* name : {"b.mpp", "a.MPP", "~$lock.mpp", "notes.txt", "sub2/c.mpp",
                             "sub1/d.mpp", "sub1/deep/e.mpp", "sub1/plan.xml"})
        tree.file(name);
    fileSystem = realFiles.get();
    EXPECT_EQ(run({"--dry-run", tree.path("notes.txt"), tree.root()}), BatchCommand::Success);
    std::string expected = tree.path("notes.txt") + "\n";
    for (const char* name : {"/a.MPP", "/b.mpp", "/sub1/d.mpp", "/sub2/c.mpp", "/sub1/deep/e.mpp"})
        expected += NormalizePath(tree.root() + name, '/') + "\n";
    EXPECT_EQ(out.str(), expected);
    out.str("");
    // With --ext xml,txt the root level's notes.txt comes before sub1/plan.xml. No .mpp file is
    // listed.
    EXPECT_EQ(run({"--dry-run", "--ext", "xml,txt", tree.root()}), BatchCommand::Success);
    EXPECT_EQ(out.str(), tree.path("notes.txt") + "\n" + tree.path("sub1/plan.xml") + "\n");
    // A dry run logs nothing: no automation call, store access or wait.
    EXPECT_TRUE(log.entries.empty());
}

// A FIFO and a link to the /dev/zero device are skipped even though both end in .mpp. A link to a
// regular file is listed, and its own path is kept.
TEST_F(BatchCommandTest, AFolderScanTakesRegularFilesAndLinksToThemOnly) {
    QTemporaryDir tree;
    // Creates an empty file. The temporary QFile closes it when the statement ends.
    QFile(tree.filePath("plan.mpp")).open(QIODevice::WriteOnly);
    const std::string root = tree.path().toStdString();
    ASSERT_EQ(::mkfifo((root + "/pipe.mpp").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", (root + "/zero.mpp").c_str()), 0);
    ASSERT_EQ(::symlink("plan.mpp", (root + "/linked.mpp").c_str()), 0);
    fileSystem = realFiles.get();
    EXPECT_EQ(run({"--dry-run", root}), BatchCommand::Success);
    EXPECT_EQ(out.str(), NormalizePath(root + "/linked.mpp", '/') + "\n" +
                             NormalizePath(root + "/plan.mpp", '/') + "\n");
}

// A name that is not valid UTF-8 is no text the program can hold: the scan passes over it, and
// the command tells each one it passed over (its bytes escaped) and fails.
TEST_F(BatchCommandTest, NamesThatAreNotUtf8AreToldOneLineEachAndFailTheRun) {
    TempTree tree;
    // Of the names with bytes that are not valid UTF-8, only the folder and the names ending in
    // .mpp are told. notes.txt does not match the extension and is passed over silently. Nothing
    // under the badly named folder is reached.
    for (const char* name :
         {"good.mpp", "bad\xFF.mpp", "Caf\xE9\\2.mpp", "notes\xFF.txt", "dir\xFE/inside.mpp"})
        tree.file(name);
    fileSystem = realFiles.get();
    EXPECT_EQ(run({"--dry-run", tree.root()}), BatchCommand::Failed);
    EXPECT_EQ(out.str(), tree.path("good.mpp") + "\n");
    const std::string told = "tandorel-batch: passed over ";
    const std::string why = " whose name is not valid UTF-8: ";
    // The escaping writes each such byte as \x and two hex digits, and doubles a backslash that is
    // part of the name, so a real backslash cannot be mistaken for the start of an escape.
    EXPECT_EQ(err.str(), told + "a folder" + why + tree.path("dir\\xFE") + "\n" + told + "a file" +
                             why + tree.path("bad\\xFF.mpp") + "\n" + told + "a file" + why +
                             tree.path("Caf\\xE9\\\\2.mpp") + "\n");

    // Given directly, the reason is the name.
    err.str("");
    out.str("");
    // A badly named file given directly gets its own message, and it is not listed on standard
    // output.
    EXPECT_EQ(run({"--dry-run", tree.path("bad\xFF.mpp")}), BatchCommand::Failed);
    EXPECT_EQ(err.str(), "tandorel-batch: the name is not valid UTF-8, so it can't be printed: " +
                             tree.path("bad\\xFF.mpp") + "\n");
    EXPECT_TRUE(out.str().empty());
}

// Without --call-timeout the server gets its DefaultCallTimeout. The spare is released once by the
// end of the first run. With --call-timeout 90 the server gets 90 seconds.
TEST_F(BatchCommandTest, TheCallTimeoutReachesTheServerAndTheSpareEndsWithTheRun) {
    EXPECT_EQ(run({"--printer", "Office Laser", "/plans/a.mpp"}), BatchCommand::Success);
    EXPECT_EQ(automation.callTimeout, AutomationServer::DefaultCallTimeout);
    EXPECT_EQ(automation.sparesReleased, 1);
    EXPECT_EQ(run({"--call-timeout", "90", "--printer", "Office Laser", "/plans/a.mpp"}),
              BatchCommand::Success);
    EXPECT_EQ(automation.callTimeout, std::chrono::seconds(90));
}

// Three paths yield nothing: a folder holding only other extensions, a missing path and a folder
// with only a .txt file. The one real file is still listed, but the run's status is Failed.
TEST_F(BatchCommandTest, PathsThatGiveNoFileFailButTheOthersArePrinted) {
    TempTree tree;
    for (const char* name : {"Samples/a.xml", "Samples/b.xml", "Samples/deep/c.xml",
                             "Samples/d.mpx", "Samples/readme", "Empty/notes.txt"})
        tree.file(name);
    fileSystem = realFiles.get();
    const std::string samples = tree.path("Samples");
    EXPECT_EQ(run({"--dry-run", samples, tree.path("gone.mpp"), tree.path("Empty"),
                   tree.path("Samples/a.xml")}),
              BatchCommand::Failed);
    EXPECT_EQ(out.str(), tree.path("Samples/a.xml") + "\n");
    // The hint counts files of other extensions at every depth; the file without an extension is
    // not counted. It suggests --ext with those extensions, which the .txt case below does not
    // get.
    EXPECT_THAT(err.str(), HasSubstr("tandorel-batch: no .mpp files under " + samples +
                                     " (found 3 .xml, 1 .mpx: try --ext xml,mpx)\n"));
    EXPECT_THAT(err.str(), HasSubstr("no such file or folder: " + tree.path("gone.mpp") + "\n"));
    EXPECT_THAT(err.str(),
                HasSubstr("no .mpp files under " + tree.path("Empty") + " (found 1 .txt)\n"));

    err.str("");
    // A default printer is set so this run is not stopped for want of a printer. It fails on the
    // empty scan before any instance is made.
    printers.defaultName = "Office Laser";
    EXPECT_EQ(run({"--ext", "mpp,mpt", samples}), BatchCommand::Failed);
    // With several extensions, the message joins them with "or".
    EXPECT_THAT(err.str(), HasSubstr("no .mpp or .mpt files under"));
    EXPECT_EQ(automation.created(), 0);
}

// application2 is where the automation log shows this run's print setup for the default printer.
TEST_F(BatchCommandTest, PrintsToTheDefaultPrinterWithTheDefaultPauseAndSumsUp) {
    printers.defaultName = "Office Laser";
    EXPECT_EQ(run({"/plans/a.mpp", "/plans/b.mpp"}), BatchCommand::Success);
    EXPECT_THAT(log.entries, ::testing::Contains("application2.FilePrintSetup(String \"Office "
                                                 "Laser\")"));
    // One wait per file, each 6 seconds. By the rule in the next test, that is a default pause of
    // 5 plus one second.
    EXPECT_THAT(waits(), ElementsAre("wait 6", "wait 6"));
    // The progress lines "Processing: path (i/n)" and the summary go to standard error. Standard
    // output is kept for listings.
    EXPECT_EQ(err.str(), "Processing: /plans/a.mpp (1/2)\nProcessing: /plans/b.mpp (2/2)\n"
                         "tandorel-batch: printed 2 of 2 files to Office Laser\n");
    EXPECT_TRUE(out.str().empty());
}

TEST_F(BatchCommandTest, ThePauseIsADigitFromNoneToNine) {
    printers.defaultName = "Office Laser";
    // A pause of 0 gives a wait of 1, and a pause of 9 gives a wait of 10.
    EXPECT_EQ(run({"--pause", "0", "/plans/a.mpp"}), BatchCommand::Success);
    EXPECT_EQ(run({"--pause=9", "/plans/a.mpp"}), BatchCommand::Success);
    // The run's pause is a second longer than the one given, as in the window program.
    EXPECT_THAT(waits(), ElementsAre("wait 1", "wait 10"));
}

TEST_F(BatchCommandTest, AFailedFileIsOneLineAndVerboseShowsEveryStepAsALine) {
    // The first file's instance in each of the two runs.
    for (const char* key : {"application1.FileOpen", "application3.FileOpen"})
        automation.failures[key] =
            "Cannot open \"/plans/bad.mpp\": it is not a Microsoft Project file";
    // --pause 0 keeps each fixed pause at the single extra second.
    const std::vector<std::string> arguments = {"--printer", "Office Laser",   "--pause",
                                                "0",         "/plans/bad.mpp", "/plans/b.mpp"};
    EXPECT_EQ(run(arguments), BatchCommand::Failed);
    // The FAILED line keeps only the text after the server message's "Cannot open "...": " part.
    // The verbose run below shows the message in full.
    EXPECT_EQ(err.str(),
              "Processing: /plans/bad.mpp (1/2)\n"
              "tandorel-batch: FAILED /plans/bad.mpp: it is not a Microsoft Project file\n"
              "Processing: /plans/b.mpp (2/2)\n"
              "tandorel-batch: printed 1 of 2 files to Office Laser; failed: /plans/bad.mpp\n");
    // The log holds project2's quit call with 0 even though the run had a failed file.
    EXPECT_THAT(log.entries, ::testing::Contains("project2.quit(Integer 0)"));

    std::vector<std::string> verbose = arguments;
    verbose.insert(verbose.begin(), "--verbose");
    err.str("");
    EXPECT_EQ(run(verbose), BatchCommand::Failed);
    // In verbose mode each step is a line with its number and the server's full message, and it is
    // followed by the next step.
    EXPECT_THAT(err.str(), HasSubstr("tandorel-batch: /plans/bad.mpp: step 15: Cannot open "
                                     "\"/plans/bad.mpp\": it is not a Microsoft Project file\n"
                                     "tandorel-batch: /plans/bad.mpp: step 16: "));
    // The verbose failure text leaves out any request to email.
    EXPECT_THAT(err.str(), Not(HasSubstr("Please email")));
    EXPECT_THAT(err.str(), HasSubstr("FAILED /plans/bad.mpp: it is not"));
    // The file that went through is named as it ends; the failed one only as failed.
    EXPECT_THAT(err.str(), HasSubstr("Processing: /plans/b.mpp (2/2)\n"
                                     "tandorel-batch: printed /plans/b.mpp (2/2)\n"));
    EXPECT_THAT(err.str(), Not(HasSubstr("printed /plans/bad.mpp")));
}

// The PDF folder is the home root, so no folder needs to be made.
TEST_F(BatchCommandTest, NoWaitLeavesOutEveryFixedWaitAndNothingElse) {
    const std::vector<std::string> arguments = {
        "--printer", Pdf, "--pdf-folder", home.root(), "/plans/a.mpp", "/plans/b.mpp"};
    EXPECT_EQ(run(arguments), BatchCommand::Success);
    // After the PDF preparation, after the print run's own PDF step, the pause.
    EXPECT_THAT(waits(),
                ElementsAre("wait 0.5", "wait 0.5", "wait 6", "wait 0.5", "wait 0.5", "wait 6"));
    // The same calls in the same order, but for the waits; the instances of the second run are
    // numbered on from the first's.
    std::vector<std::string> withoutWaits;
    // "$01" names group 1 with two digits, so the 3 or 4 after it stays a literal digit.
    // "application1.FileOpen" becomes "application3.FileOpen", which matches the second run's
    // numbering.
    for (const std::string& entry : log.entries)
        if (entry.rfind("wait ", 0) != 0)
            withoutWaits.push_back(std::regex_replace(
                std::regex_replace(entry, std::regex("(project|application)1"), "$013"),
                std::regex("(project|application)2"), "$014"));
    // The first run's standard error, which the --no-wait run must repeat word for word.
    const std::string summary = err.str();

    // Clearing the log does not reset the server's instance numbering, which is why the expected
    // entries were renumbered.
    log.clear();
    err.str("");
    std::vector<std::string> noWait = arguments;
    noWait.insert(noWait.begin(), "--no-wait");
    EXPECT_EQ(run(noWait), BatchCommand::Success);
    EXPECT_TRUE(waits().empty());
    EXPECT_EQ(log.entries, withoutWaits);
    EXPECT_EQ(err.str(), summary);
}

TEST_F(BatchCommandTest, AnInterruptionSaysWhereTheRunStoodAndWhichFilesWereDone) {
    // application2 is the instance for the second file, /plans/bad.mpp.
    automation.failures["application2.FileOpen"] = "The file could not be opened";
    // At each wait the text that an interruption would print at that moment is added to the log,
    // so the text given during the pause can be found there.
    waiter.during = [&] { log.add("interrupt: " + interruptTexts.back()); };
    EXPECT_EQ(run({"--printer", "Office Laser", "/plans/a.mpp", "/plans/bad.mpp", "/plans/b.mpp"}),
              BatchCommand::Failed);
    // Before any file begins, the text says that nothing was printed.
    EXPECT_EQ(interruptTexts.front(),
              "tandorel-batch: interrupted before the first file; nothing was printed\n");
    // Looking at every path before the first file begins none of them: the file named only
    // ever moves forward, from the first.
    ASSERT_GE(interruptTexts.size(), 2u);
    EXPECT_EQ(interruptTexts[1], "tandorel-batch: interrupted during file 1 of 3 (/plans/a.mpp, "
                                 "not done); printed 0\n");
    // Tracks the highest file number seen so far. Any text that names a lower number fails the
    // check.
    int named = 0;
    for (const std::string& text : interruptTexts) {
        std::smatch file;
        if (!std::regex_search(text, file, std::regex("file ([0-9]) of")))
            continue;
        // The file number named in the texts never goes back.
        EXPECT_GE(std::stoi(file[1]), named) << text;
        named = std::stoi(file[1]);
    }
    EXPECT_THAT(interruptTexts,
                ::testing::Contains("tandorel-batch: interrupted during file 2 of 3 "
                                    "(/plans/bad.mpp, not done); printed 1: /plans/a.mpp\n"));
    // In the pause after a file, that file is done.
    EXPECT_THAT(log.entries, ::testing::Contains("interrupt: tandorel-batch: interrupted after "
                                                 "file 2 of 3; printed 1: /plans/a.mpp; failed: "
                                                 "/plans/bad.mpp\n"));
    // After the last file, the text lists the printed files and the failed file separately.
    EXPECT_EQ(interruptTexts.back(), "tandorel-batch: interrupted after file 3 of 3; printed 2: "
                                     "/plans/a.mpp, /plans/b.mpp; failed: /plans/bad.mpp\n");
}

// Another process that holds the PDF printer's lock until it is told to let go; the lock is held
// once the object exists.
class OtherRunHoldingThePdfPrinter {
public:
    // Two pipes are used. Over held, the child answers '1' if its tryLock succeeded and '0' if
    // not. Over m_release, the parent later sends one byte to let the child go. The child holds
    // the lock while it is blocked on that read, then exits with _exit, which skips the atexit
    // handlers and static destructors it shares with the test process.
    explicit OtherRunHoldingThePdfPrinter(const std::string& storeRoot) {
        int held[2];
        // If either pipe cannot be made, m_pid stays 0 and holding() is false, which the test's
        // ASSERT reports.
        if (::pipe(held) != 0 || ::pipe(m_release) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            PosixKeyValueStore other(storeRoot);
            // The lock's lifetime is the child's: it is held from here until the process ends.
            const std::unique_ptr<KeyLock> lock = other.tryLock(OutputFileKey);
            const char answer = lock ? '1' : '0';
            char go = 0;
            if (::write(held[1], &answer, 1) != 1 || ::read(m_release[0], &go, 1) < 0)
                ::_exit(1);
            ::_exit(0);
        }
        char answer = 0;
        // This read blocks until the child has tried the lock, so holding() is settled when the
        // constructor returns. A failed fork leaves m_pid at -1 and holding() false.
        m_holding = m_pid > 0 && ::read(held[0], &answer, 1) == 1 && answer == '1';
        ::close(held[0]);
        ::close(held[1]);
    }
    // The destructor releases, so a child left waiting is always let go and reaped.
    ~OtherRunHoldingThePdfPrinter() { release(); }
    // Copying is deleted because two copies would both signal and reap the same child.
    OtherRunHoldingThePdfPrinter(const OtherRunHoldingThePdfPrinter&) = delete;
    OtherRunHoldingThePdfPrinter& operator=(const OtherRunHoldingThePdfPrinter&) = delete;

    bool holding() const { return m_holding; }
    // Lets go and waits until that process has ended.
    void release() {
        // Nothing is done if no child was started or it has already been released, so an explicit
        // release() followed by the destructor is harmless.
        if (m_pid <= 0)
            return;
        const char go = 'x';
        // The result is discarded on purpose. A failed write would leave the child blocked and
        // waitpid waiting for it.
        static_cast<void>(::write(m_release[1], &go, 1));
        ::waitpid(m_pid, nullptr, 0);
        // Zero marks the child as released for the guard above.
        m_pid = 0;
        ::close(m_release[0]);
        ::close(m_release[1]);
    }

private:
    // 0 means no child, -1 means the fork failed, and any other value is the child's process id.
    pid_t m_pid = 0;
    // Stays at -1 until the pipe is made.
    int m_release[2] = {-1, -1};
    bool m_holding = false;
};

// --no-wait leaves out the run's fixed waits, not the wait for the PDF printer that another
// process holds: each look for it waits through the waiter, and --lock-timeout counts those
// waits in seconds.
TEST_F(BatchCommandTest, WithNoWaitTheWaitForThePdfPrinterStaysAndCountsSeconds) {
    // The command and the child open the same store root, so they contend for the same lock.
    TempTree stores;
    PosixKeyValueStore realStore(stores.path("registry"));
    pdfStore = &realStore;
    const std::vector<std::string> arguments = {
        "--no-wait",    "--lock-timeout", "5",           "--printer", Pdf,
        "--pdf-folder", home.path("out"), "/plans/a.mpp"};
    {
        OtherRunHoldingThePdfPrinter other(stores.path("registry"));
        ASSERT_TRUE(other.holding());
        EXPECT_EQ(run(arguments), BatchCommand::Failed);
        // A limit of 5 seconds at 0.25 seconds per look gives 20 waits, and --no-wait does not
        // remove them.
        EXPECT_EQ(waits(), std::vector<std::string>(20, "wait 0.25"));
        EXPECT_THAT(err.str(), HasSubstr("still in use by another print run after 5 seconds"));
        // One instance is made even though nothing is printed.
        EXPECT_EQ(automation.created(), 1);
    }

    log.clear();
    err.str("");
    // A second child is started because the first released its lock when it went out of scope.
    OtherRunHoldingThePdfPrinter other(stores.path("registry"));
    ASSERT_TRUE(other.holding());
    int looks = 0;
    // At the third wait the lock is released, so the next look takes it. That makes exactly three
    // waits.
    waiter.during = [&] {
        if (++looks == 3)
            other.release();
    };
    EXPECT_EQ(run(arguments), BatchCommand::Success) << err.str();
    EXPECT_EQ(waits(), std::vector<std::string>(3, "wait 0.25"));
    // The PDF keeps the input's base name with .pdf in place of .mpp, inside the given folder.
    EXPECT_EQ(realStore.readString(OutputFileKey, "OutputFile"), home.path("out") + "/a.pdf");
}

// The report as the run goes: a line for each file when it is done, the paths that gave none,
// and, should the run be interrupted, a line for the file under way (and none between files).
TEST_F(BatchCommandTest, TheReportHasALineForEveryFileAndForAnInterruptedOne) {
    // application2 belongs to /plans/bad.mpp. /plans/gone.mpp is skipped before any instance is
    // made.
    automation.failures["application2.FileOpen"] =
        "Cannot open \"/plans/bad.mpp\": it is not a Microsoft Project file";
    const std::string report = home.path("run.csv");
    EXPECT_EQ(run({"--quiet", "--no-wait", "--printer", "Office Laser", "--report", report,
                   "/plans/a.mpp", "/plans/bad.mpp", "/plans/gone.mpp"}),
              BatchCommand::Failed);
    std::ifstream in(report);
    std::vector<std::string> rows;
    for (std::string row; std::getline(in, row);)
        rows.push_back(std::regex_replace(row, std::regex(",[0-9]+\\.[0-9]{2},"), ",S,"));
    // The skipped path comes first because paths are resolved before the first file. Each file's
    // row is written when that file ends. The pdf and pages columns are empty for a printer that
    // is not a PDF printer.
    EXPECT_THAT(rows, ElementsAre("input,status,pdf,pages,seconds,reason",
                                  "/plans/gone.mpp,skipped,,,,no such file or folder",
                                  "/plans/a.mpp,printed,,,S,",
                                  "/plans/bad.mpp,failed,,,S,it is not a Microsoft Project file"));
    // The entries alternate. During a file there is a row for that file; after it there is an
    // empty entry, meaning no row.
    EXPECT_THAT(interruptReportLines,
                ElementsAre("/plans/a.mpp,interrupted,,,,the run was interrupted during this "
                            "file\n",
                            "",
                            "/plans/bad.mpp,interrupted,,,,the run was interrupted during "
                            "this file\n",
                            "", ""));
    // Quiet: only what failed and the summary.
    EXPECT_EQ(err.str(), "tandorel-batch: no such file or folder: /plans/gone.mpp\n"
                         "tandorel-batch: FAILED /plans/bad.mpp: it is not a Microsoft Project "
                         "file\n"
                         "tandorel-batch: printed 1 of 2 files to Office Laser; failed: "
                         "/plans/bad.mpp\n");
}

// The watch of a folder with no other path: each file printed once complete, SIGTERM ending the
// watch after the current file with exit status 0 and a closing line of what it did.
TEST_F(BatchCommandTest, AWatchEndsOnSigtermAfterTheCurrentFileAndSumsUp) {
    // The first wait is the pause after a.mpp. Raising SIGTERM there ends the watch once that file
    // is done.
    TempTree tree;
    tree.file("in/a.mpp");
    fileSystem = realFiles.get();
    waiter.during = [] { std::raise(SIGTERM); };
    const std::string in = tree.path("in");
    EXPECT_EQ(run({"--watch", in, "--settle", "0", "--pause", "0", "--printer", "Office Laser"}),
              BatchCommand::Success);
    EXPECT_EQ(err.str(), "tandorel-batch: watching " + in +
                             " for .mpp files; SIGTERM or Ctrl+C ends the watch\n"
                             "Processing: " +
                             in + "/a.mpp\ntandorel-batch: printed " + in +
                             "/a.mpp\ntandorel-batch: watch of " + in +
                             " ended: printed 1, failed 0\n");
    // The one pause is 0 plus the extra second.
    EXPECT_THAT(waits(), ElementsAre("wait 1"));
}

// Quiet, the watch tells only the files that failed and, as one failed, the closing line; a file
// removed before its print is told in the report only.
TEST_F(BatchCommandTest, AQuietWatchTellsOnlyTheFailuresAndTheClosingLine) {
    TempTree tree;
    for (const char* name : {"in/a.mpp", "in/b.mpp", "in/c.mpp"})
        tree.file(name);
    fileSystem = realFiles.get();
    // The test's own comment below explains the instance numbering for c.mpp.
    const std::string in = tree.path("in");
    // The second file printed is the third one there: b is removed in the pause after a.
    automation.failures["application2.FileOpen"] =
        "Cannot open \"" + in + "/c.mpp\": it is not a Microsoft Project file";
    int pauses = 0;
    // The first pause removes b.mpp and the second raises SIGTERM, so the watch ends after c.mpp.
    waiter.during = [&] {
        if (++pauses == 1)
            std::filesystem::remove(tree.path("in/b.mpp"));
        else
            std::raise(SIGTERM);
    };
    const std::string report = tree.path("run.csv");
    EXPECT_EQ(run({"--quiet", "--watch", in, "--settle", "0", "--pause", "0", "--printer",
                   "Office Laser", "--report", report}),
              BatchCommand::Success);
    EXPECT_EQ(err.str(), "tandorel-batch: FAILED " + in +
                             "/c.mpp: it is not a Microsoft Project file\n"
                             "tandorel-batch: watch of " +
                             in + " ended: printed 1, failed 1\n");
    std::ifstream lines(report);
    std::vector<std::string> rows;
    for (std::string row; std::getline(lines, row);)
        rows.push_back(std::regex_replace(row, std::regex(",[0-9]+\\.[0-9]{2},"), ",S,"));
    // The removed file appears only here, as skipped with its reason. --quiet keeps it off
    // standard error.
    EXPECT_THAT(rows,
                ElementsAre("input,status,pdf,pages,seconds,reason", in + "/a.mpp,printed,,,S,",
                            in + "/b.mpp,skipped,,,,removed before it was printed",
                            in + "/c.mpp,failed,,,S,it is not a Microsoft Project file"));
}

TEST_F(BatchCommandTest, ARunningProjectStopsTheRunUnlessForced) {
    // The fake reports an instance already running. Without --force the run fails before any
    // instance is made; with --force it goes on.
    automation.runningInstance = Variant("Microsoft Project");
    EXPECT_EQ(run({"--printer", "Office Laser", "/plans/a.mpp"}), BatchCommand::Failed);
    EXPECT_THAT(err.str(), HasSubstr("Microsoft Project is running"));
    EXPECT_EQ(automation.created(), 0);
    EXPECT_EQ(run({"--force", "--printer", "Office Laser", "/plans/a.mpp"}), BatchCommand::Success);
    EXPECT_EQ(automation.created(), 1);
}

// The PDF folder: --pdf-folder ("~" expanded, relative against the working folder), else the
// window program's last choice, else the desktop; made when missing.
TEST_F(BatchCommandTest, ThePdfFolderIsTheGivenOneTheStoredOneOrTheDesktop) {
    // Reads the memory store, which is the one the command writes to here.
    const auto outputFile = [&] { return store.readString(OutputFileKey, "OutputFile"); };
    // "~" expands to home.root(), so the folder is home/pdfs. It is made, and the command says so.
    EXPECT_EQ(run({"--printer", Pdf, "--pdf-folder=~/pdfs", "/plans/a.mpp"}),
              BatchCommand::Success);
    EXPECT_EQ(outputFile(), home.path("pdfs/a.pdf"));
    EXPECT_THAT(err.str(), HasSubstr("made the PDF folder " + home.path("pdfs") + "\n"));
    EXPECT_THAT(err.str(), HasSubstr(", PDFs in " + home.path("pdfs") + "\n"));
    // A folder that is there already is not made.
    err.str("");
    EXPECT_EQ(run({"--printer", Pdf, "--pdf-folder=~/pdfs", "/plans/b.mpp"}),
              BatchCommand::Success);
    EXPECT_THAT(err.str(), Not(HasSubstr("made the PDF folder")));

    // The working folder is the process's own, so it is restored before the next check. Later
    // tests depend on it.
    const std::filesystem::path working = std::filesystem::current_path();
    std::filesystem::current_path(home.root());
    // The relative "out" is resolved against the working folder, which is now home.root().
    EXPECT_EQ(run({"--printer", Pdf, "--pdf-folder", "out", "/plans/a.mpp"}),
              BatchCommand::Success);
    std::filesystem::current_path(working);
    EXPECT_EQ(outputFile(), home.path("out/a.pdf"));

    // With no --pdf-folder and no stored folder, the desktop is used, and it is made when missing.
    EXPECT_EQ(run({"--printer", Pdf, "/plans/b.mpp"}), BatchCommand::Success);
    EXPECT_EQ(outputFile(), home.path("Desktop/b.pdf"));
    EXPECT_TRUE(std::filesystem::is_directory(home.path("Desktop")));

    // The stored folder comes before the desktop, and the command says where the folder came from.
    storedFolder = home.path("chosen") + "/";
    EXPECT_EQ(run({"--printer", Pdf, "/plans/a.mpp"}), BatchCommand::Success);
    EXPECT_EQ(outputFile(), home.path("chosen/a.pdf"));
    EXPECT_THAT(err.str(), HasSubstr("(the folder last chosen in the window program)"));
}

TEST_F(BatchCommandTest, APdfFolderThatCannotBeMadeIsOneErrorBeforeTheFirstFile) {
    // A plain file named "taken" makes "taken/pdfs" impossible to create, which fails with "Not a
    // directory".
    home.file("taken");
    EXPECT_EQ(run({"--printer", Pdf, "--pdf-folder", home.path("taken/pdfs"), "/plans/a.mpp",
                   "/plans/b.mpp"}),
              BatchCommand::BadUsage);
    EXPECT_EQ(err.str(), "tandorel-batch: the PDF folder " + home.path("taken/pdfs") +
                             " cannot be made: Not a directory\n");

    err.str("");
    // A stored folder that is a file gets a hint to give another one.
    storedFolder = home.path("taken");
    EXPECT_EQ(run({"--printer", Pdf, "/plans/a.mpp"}), BatchCommand::BadUsage);
    EXPECT_THAT(err.str(), HasSubstr("is not a folder (the folder last chosen in the window "
                                     "program); give another with --pdf-folder DIR\n"));
    // Neither failure makes any logged call.
    EXPECT_TRUE(log.entries.empty());
}

// state is what the fake queue reports. unanswered, when not empty, is the error the queue gives
// instead of a state. says is the text standard error must start with.
struct PrinterStateCase {
    const char* name;
    PrintQueue::Printer state;
    const char* unanswered;
    bool waitForPrinter;
    int status;
    const char* says;
    friend void PrintTo(const PrinterStateCase& c, std::ostream* os) { *os << c.name; }
};

class BatchPrinterStateTest : public BatchCommandTest,
                              public ::testing::WithParamInterface<PrinterStateCase> {};

// The printer's state before the first file: an error (exit status 2, nothing begun) or a
// warning before the run.
TEST_P(BatchPrinterStateTest, IsCheckedBeforeTheFirstFile) {
    // Only the first file is given, and only the state checks differ between cases.
    const PrinterStateCase& c = GetParam();
    queue.state = c.state;
    queue.unanswered = c.unanswered;
    std::vector<std::string> arguments = {"--printer", "Office Laser", "/plans/a.mpp"};
    if (c.waitForPrinter)
        arguments.insert(arguments.begin(), "--wait-for-printer");
    EXPECT_EQ(run(arguments), c.status);
    EXPECT_THAT(err.str(), ::testing::StartsWith(std::string("tandorel-batch: ") + c.says));
    // An instance is made exactly when the run goes on past the checks.
    EXPECT_EQ(automation.created(), c.status == BatchCommand::BadUsage ? 0 : 1);
}

using PrinterState = PrintQueue::PrinterState;
// The fields are: state, whether jobs are accepted, reasons and message. These two values give,
// for example, "is idle, not accepting jobs; reasons: none; it says "Rejecting Jobs"".
const PrintQueue::Printer Rejecting{PrinterState::Idle, false, {}, "Rejecting Jobs"};
const PrintQueue::Printer Paused{PrinterState::Stopped, true, {"paused"}, "Paused"};

// A printer that does not accept jobs is an error with or without waiting. A stopped printer is an
// error with --wait-for-printer, because the wait could not end, and otherwise a warning before a
// run that goes on. An unanswered queue is an error when waiting and a warning otherwise.
INSTANTIATE_TEST_SUITE_P(
    States, BatchPrinterStateTest,
    ::testing::Values(
        PrinterStateCase{"Rejecting", Rejecting, "", false, BatchCommand::BadUsage,
                         "the printer \"Office Laser\" is idle, not accepting jobs; reasons: "
                         "none; it says \"Rejecting Jobs\"; nothing is printed\n"},
        PrinterStateCase{"RejectingAndWaiting", Rejecting, "", true, BatchCommand::BadUsage,
                         "the printer \"Office Laser\" is idle, not accepting jobs"},
        PrinterStateCase{"StoppedAndWaiting", Paused, "", true, BatchCommand::BadUsage,
                         "the printer \"Office Laser\" is stopped; reasons: paused; it says "
                         "\"Paused\"; nothing is printed (--wait-for-printer would wait in "
                         "vain)\n"},
        PrinterStateCase{"Stopped", Paused, "", false, BatchCommand::Success,
                         "warning: the printer \"Office Laser\" is stopped; reasons: paused; it "
                         "says \"Paused\"; the jobs wait in its queue until it is released\n"
                         "Processing: /plans/a.mpp"},
        PrinterStateCase{"UnansweredAndWaiting",
                         {},
                         "CUPS does not answer",
                         true,
                         BatchCommand::BadUsage,
                         "cannot wait for the printer: CUPS does not answer\n"},
        PrinterStateCase{"Unanswered",
                         {},
                         "CUPS does not answer",
                         false,
                         BatchCommand::Success,
                         "warning: CUPS does not answer\n"}),
    [](const auto& p) { return std::string(p.param.name); });

// Each look at the queue first runs beforeEach, which submits one job for every FilePrint in the
// log that has none yet. The job is Pending while the printer is stopped and Completed otherwise.
class BatchPrinterWaitTest : public BatchCommandTest {
protected:
    // Every print sends one job, finished at once unless the printer has stopped.
    BatchPrinterWaitTest() {
        queue.beforeEach = [this] {
            const auto prints =
                std::count_if(log.entries.begin(), log.entries.end(), [](const std::string& entry) {
                    return entry.find(".FilePrint(") != entry.npos;
                });
            // The count is cast to long because count_if gives a signed count and size() is
            // unsigned.
            while (static_cast<long>(queue.queued.size()) < prints)
                queue.submit(queue.state.state == PrinterState::Stopped
                                 ? PrintQueue::JobState::Pending
                                 : PrintQueue::JobState::Completed);
        };
    }

    // The printer stops during the print of the first file.
    void stopsAtTheFirstPrint() {
        // Wraps the current hook, taking a copy of it so the new lambda does not call itself. Once
        // a print is logged or a job is queued, the printer is paused before the old hook submits,
        // so the first job stays Pending.
        const auto move = queue.beforeEach;
        queue.beforeEach = [this, move] {
            if (!queue.queued.empty() ||
                std::any_of(log.entries.begin(), log.entries.end(), [](const std::string& entry) {
                    return entry.find(".FilePrint(") != entry.npos;
                }))
                queue.state = Paused;
            move();
        };
    }

    // Three files on "Office Laser". Tests put their options in front.
    const std::vector<std::string> files = {"--printer", "Office Laser", "/plans/a.mpp",
                                            "/plans/b.mpp", "/plans/bad.mpp"};
};

// With --wait-for-printer the run waits on each job instead of a pause, so even --pause 9 produces
// no wait. There is one job per file.
TEST_F(BatchPrinterWaitTest, GoesOnOnceEachPrintIsDoneWithoutThePause) {
    std::vector<std::string> arguments = files;
    arguments.insert(arguments.begin(), {"--wait-for-printer", "--pause", "9"});
    EXPECT_EQ(run(arguments), BatchCommand::Success);
    EXPECT_TRUE(waits().empty());
    EXPECT_EQ(queue.queued.size(), 3u);
    EXPECT_THAT(err.str(), ::testing::EndsWith("printed 3 of 3 files to Office Laser\n"));
}

// The stalled file fails, one line says the printer's state and that the run stops, its job is
// left in the queue and the files after it are reported as not printed.
TEST_F(BatchPrinterWaitTest, AStalledPrinterStopsTheRunBeforeTheNextFile) {
    // The stall fails the file being printed. The files after it are listed as not printed, not as
    // failed.
    stopsAtTheFirstPrint();
    std::vector<std::string> arguments = files;
    arguments.insert(arguments.begin(), "--wait-for-printer");
    EXPECT_EQ(run(arguments), BatchCommand::Failed);
    EXPECT_EQ(err.str(),
              "Processing: /plans/a.mpp (1/3)\n"
              "tandorel-batch: FAILED /plans/a.mpp: the printer stalled; job 100 of its print "
              "stays in the printer's queue\n"
              "tandorel-batch: the printer \"Office Laser\" is stopped; reasons: paused; it says "
              "\"Paused\"; the run stops, 2 files not printed (--on-stall continue would go on)\n"
              "tandorel-batch: printed 0 of 3 files to Office Laser; failed: /plans/a.mpp; not "
              "printed: /plans/b.mpp, /plans/bad.mpp\n");
    EXPECT_EQ(automation.created(), 1);
    // The stalled job is left in the queue, still Pending.
    ASSERT_EQ(queue.queued.size(), 1u);
    EXPECT_EQ(queue.queued[0].state, PrintQueue::JobState::Pending);
}

// With continue, each later file is tried. The printer stays paused, so each one fails, and each
// gets its own instance.
TEST_F(BatchPrinterWaitTest, OnStallContinueTriesEveryFile) {
    stopsAtTheFirstPrint();
    std::vector<std::string> arguments = files;
    arguments.insert(arguments.begin(), {"--wait-for-printer", "--on-stall", "continue"});
    EXPECT_EQ(run(arguments), BatchCommand::Failed);
    EXPECT_THAT(err.str(), HasSubstr("reasons: paused; it says \"Paused\"; going on with the "
                                     "next file as --on-stall continue asks\n"
                                     "Processing: /plans/b.mpp (2/3)\n"));
    EXPECT_THAT(err.str(), ::testing::EndsWith("printed 0 of 3 files to Office Laser; failed: "
                                               "/plans/a.mpp, /plans/b.mpp, /plans/bad.mpp\n"));
    EXPECT_EQ(automation.created(), 3);
}

} // namespace

// Gives each ViewApply and FilePrint entry as its method name, without arguments, in log order.
TEST_F(BatchCommandTest, TheViewIsAppliedByNameBeforeEachPrintAndOnlyWhenAsked) {
    printers.defaultName = "Office Laser";
    const auto calls = [&] {
        std::vector<std::string> made;
        for (const std::string& entry : log.entries)
            if (entry.find(".ViewApply(") != std::string::npos ||
                entry.find(".FilePrint(") != std::string::npos)
                made.push_back(entry.substr(0, entry.find('(')));
        return made;
    };
    // Without --view, no ViewApply is made.
    EXPECT_EQ(run({"--pause", "0", "/plans/a.mpp"}), BatchCommand::Success);
    EXPECT_THAT(calls(), ElementsAre("application1.FilePrint"));

    // The server keeps counting instances after the log is cleared, so this run uses application2.
    log.clear();
    // Any name goes through: Microsoft Project knows more views than the project server.
    EXPECT_EQ(run({"--pause", "0", "--view", "Resource Usage", "/plans/a.mpp"}),
              BatchCommand::Success);
    EXPECT_THAT(log.entries,
                ::testing::Contains("application2.ViewApply(Name:=String \"Resource Usage\")"));
    // The view is applied on the same instance, right before the print.
    EXPECT_THAT(calls(), ElementsAre("application2.ViewApply", "application2.FilePrint"));
}

// application1 is the first file's instance. Its ViewApply fails with the server's message as it
// stands.
TEST_F(BatchCommandTest, AViewProjectDoesNotKnowFailsTheFileWithItsReason) {
    automation.failures["application1.ViewApply"] = "The argument value is not valid.";
    EXPECT_EQ(run({"--printer", "Office Laser", "--pause", "0", "--view", "Trackin Gantt",
                   "/plans/a.mpp", "/plans/b.mpp"}),
              BatchCommand::Failed);
    // This message has no "Cannot open" part, and it is shown whole.
    EXPECT_THAT(err.str(), HasSubstr("FAILED /plans/a.mpp: The argument value is not valid."));
    // The second file still prints, so one of two is printed.
    EXPECT_THAT(err.str(), HasSubstr("printed 1 of 2 files"));
    // The failed view keeps that file from being printed at all.
    EXPECT_THAT(log.entries, ::testing::Not(::testing::Contains(
                                 ::testing::HasSubstr("application1.FilePrint("))));
}
