/*
 * Checks PrintRun against recording fakes that all append to one shared CallLog, so the order of
 * calls across the automation server, key-value store, file system, shell notice, waiter and print
 * host is compared as a single list of strings. Each test fills the host's entries and printer,
 * injects failures or callbacks into the fakes, calls run(), and then either compares log.entries
 * with sequences built by opening, file, ending and join, or inspects reports, progress and
 * failureCount. Two parameterised suites cover PDF preparations that fail and the pause choices.
 */
#include "printing/PrintRun.h"

#include "common/ErrorReport.h"
#include "common/PrinterSource.h"
#include "printing/RecordingPrintHost.h"
#include "support/FixedClock.h"
#include "support/MemoryKeyValueStore.h"
#include "support/RecordingAutomationServer.h"
#include "support/RecordingFileSystem.h"
#include "support/RecordingShellNotice.h"
#include "support/RecordingWaiter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

namespace {

using Log = std::vector<std::string>;

// The first logged step of every run that has files: a running instance is looked for before any
// file is opened, and it is logged only once per run.
const char* const FindProject = "find MSProject.Application";
// The print call as the recording automation server logs it: ten omitted arguments and then a
// false boolean, shared by the expectations of both ordinary and PDF printing.
const char* const FilePrintCall =
    "FilePrint(Omitted, Omitted, Omitted, Omitted, Omitted, Omitted, Omitted, Omitted, Omitted, "
    "Omitted, Boolean False)";

// Every recorder gets the same log, so a step that runs too early or too late breaks the exact
// comparison. The clock is not given the log, so time reads leave no entries.
class PrintRunTest : public ::testing::Test {
protected:
    CallLog log;
    RecordingAutomationServer automation{log};
    MemoryKeyValueStore store{log};
    RecordingFileSystem files{log};
    RecordingShellNotice shell{log};
    RecordingWaiter waiter{log};
    FixedClock clock;
    RecordingPrintHost host{log};
    // The lambda always returns the same folder path ending in the separator passed next, which
    // keeps expected paths identical from run to run.
    PrintRun run{host, PrintRun::Parts{automation, store, files, shell, waiter, clock,
                                       [] { return std::string("C:\\Users\\me\\Desktop\\"); }, '\\',
                                       1.0}};

    // The recorder names the n-th created instance projectN and applicationN, so n must be the
    // file's 1-based position in the run; for example, the second file's steps expect project2 and
    // application2.
    static Log opening(int n, const std::string& path) {
        const std::string project = "project" + std::to_string(n);
        const std::string application = "application" + std::to_string(n);
        return {"create MSProject.Application", project + ".Application",
                application + ".FileOpen(name:=String \"" + path + "\", ReadOnly:=Boolean True)"};
    }

    // The steps of one file to an ordinary printer.
    static Log file(int n, const std::string& path, const std::string& name,
                    const std::string& progress, const std::string& printer = "Office Laser",
                    const std::string& wait = "wait 1") {
        const std::string project = "project" + std::to_string(n);
        const std::string application = "application" + std::to_string(n);
        // Each file starts with its share of progress, already formatted (100/3 is logged as
        // "33.3333"), then its name, a yield and a busy mark, all before the instance is created.
        Log steps = {"progress " + progress, "text Processing: " + name, "yield", "busy"};
        for (const std::string& step : opening(n, path))
            steps.push_back(step);
        // After opening come printer setup, printing and quit, with a busy mark after each, and
        // the pause wait last; the default "wait 1" matches the pause of "0 seconds" in the pause
        // suite.
        for (const std::string& step :
             {project + ".Application", application + ".FilePrintSetup(String \"" + printer + "\")",
              std::string("busy"), project + ".Application", application + "." + FilePrintCall,
              std::string("busy"), project + ".quit(Integer 0)", std::string("busy"), wait})
            steps.push_back(step);
        return steps;
    }

    // Once every file is done, the window goes idle, progress drops to 0, the label gets its
    // resting text back and the closing message is shown.
    static Log ending() { return {"idle", "progress 0", "text Progress Bar", "message Done."}; }

    // Concatenates the parts in the order given, so the expected log reads top to bottom like the
    // run.
    static Log join(std::initializer_list<Log> parts) {
        Log all;
        for (const Log& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    }
};

TEST_F(PrintRunTest, OneFileGoesThroughEveryStepInOrder) {
    host.entries = {"C:\\Plans\\Site Plan.mpp"};
    EXPECT_EQ(run.run(), PrintRun::Outcome::Done);
    EXPECT_EQ(log.entries, join({{FindProject},
                                 file(1, "C:\\Plans\\Site Plan.mpp", "Site Plan.mpp", "100"),
                                 ending()}));
    EXPECT_FALSE(run.IsPrinting());
    EXPECT_EQ(run.failureCount(), 0);
}

// Each file creates its own instance (project1 to project3), and the share is 100 times the file's
// position divided by the count: with three files that is 33.33, 66.67 and 100, and then 0 from
// ending().
TEST_F(PrintRunTest, ThreeFilesEachGetAFreshInstanceAndTheShareBegun) {
    host.entries = {"C:\\a.mpp", "C:\\b.mpp", "C:\\c.mpp"};
    run.run();
    EXPECT_EQ(log.entries, join({{FindProject},
                                 file(1, "C:\\a.mpp", "a.mpp", "33.3333"),
                                 file(2, "C:\\b.mpp", "b.mpp", "66.6667"),
                                 file(3, "C:\\c.mpp", "c.mpp", "100"),
                                 ending()}));
    // Four values: one per file plus the reset to 0. The raw doubles are checked here because the
    // log holds only rounded text.
    ASSERT_EQ(host.progress.size(), 4u);
    EXPECT_DOUBLE_EQ(host.progress[0], 100.0 / 3);
    EXPECT_DOUBLE_EQ(host.progress[1], 200.0 / 3);
    EXPECT_DOUBLE_EQ(host.progress[2], 100.0);
    EXPECT_DOUBLE_EQ(host.progress[3], 0.0);
}

// The folder window appears once, right after looking for a running instance and before any file.
// The PDF name cuts the path at its last dot and then takes what follows the last separator:
// "C:\\Plans\\Rev.B\\Site" becomes "C:\\Plans\\Rev" and then "Rev.pdf".
TEST_F(PrintRunTest, PdfPrinterConfirmsTheFolderOnceAndPreparesEachFileBeforePrinting) {
    host.printer = PdfPrinterName;
    host.entries = {"C:\\Plans\\Site Plan.mpp", "C:\\Plans\\Rev.B\\Site"};
    run.run();
    const std::string setup = "FilePrintSetup(String \"Veskari PDF Writer\")";
    const auto pdfFile = [&](int n, const std::string& path, const std::string& name,
                             const std::string& progress, const std::string& pdf) {
        const std::string project = "project" + std::to_string(n);
        const std::string application = "application" + std::to_string(n);
        // For a PDF, the store key is locked before OutputFile and BypassSaveAs are written, then
        // a yield, shell notices and a repaint are separated by two half-second waits before
        // printing, and the unlock comes after quit but before the last busy mark.
        return join({{"progress " + progress, "text Processing: " + name, "yield", "busy"},
                     opening(n, path),
                     {project + ".Application", application + "." + setup,
                      "lock Software\\Veskari PDF Writer",
                      "store Software\\Veskari PDF Writer: OutputFile=" + pdf + " BypassSaveAs=1",
                      "yield", "shell notice", "wait 0.5", "shell notice", "repaint", "wait 0.5",
                      "busy", project + ".Application", application + "." + FilePrintCall, "busy",
                      project + ".quit(Integer 0)", "unlock Software\\Veskari PDF Writer", "busy",
                      "wait 1"}});
    };
    EXPECT_EQ(log.entries,
              join({{FindProject, "pdf folder window"},
                    pdfFile(1, "C:\\Plans\\Site Plan.mpp", "Site Plan.mpp", "50",
                            "D:\\Out\\Site Plan.pdf"),
                    pdfFile(2, "C:\\Plans\\Rev.B\\Site", "Site", "100", "D:\\Out\\Rev.pdf"),
                    ending()}));
    // The store keeps the last file's output name after the run; no step puts back a value it held
    // earlier.
    EXPECT_EQ(store.readString("Software\\Veskari PDF Writer", "OutputFile"), "D:\\Out\\Rev.pdf");
    EXPECT_EQ(run.failureCount(), 0);
}

TEST_F(PrintRunTest, AFileThatFailsToOpenIsReportedStepByStepAndTheNextFileIsPrinted) {
    host.entries = {"C:\\broken.mpp", "C:\\b.mpp"};
    automation.failures["application1.FileOpen"] = "The file could not be opened";
    run.run();

    // A report is the message, CRLF, then "in <source> at line N", so each StartsWith pins both
    // the message and the line.
    const std::string at = "\r\nin Orlimbe2021/08/31.Form1.PushButton2_Click at line ";
    ASSERT_EQ(host.reports.size(), 4u);
    EXPECT_THAT(host.reports[0], ::testing::StartsWith("The file could not be opened" + at + "15"));
    const std::string notSet = "Object variable or With block variable not set" + at;
    EXPECT_THAT(host.reports[1], ::testing::StartsWith(notSet + "16")); // FilePrintSetup
    EXPECT_THAT(host.reports[2], ::testing::StartsWith(notSet + "22")); // FilePrint
    EXPECT_THAT(host.reports[3], ::testing::StartsWith(notSet + "24")); // quit
    EXPECT_EQ(run.failureCount(), 4);

    Log first = {"progress 50", "text Processing: broken.mpp", "yield", "busy"};
    for (const std::string& step : opening(1, "C:\\broken.mpp"))
        first.push_back(step);
    // The failed file logs no ".Application" access. Open and setup report back to back, print and
    // quit each report and then mark busy, and the pause wait still follows, so the next file goes
    // on as instance 2.
    for (const char* step :
         {"report", "report", "busy", "report", "busy", "report", "busy", "wait 1"})
        first.push_back(step);
    EXPECT_EQ(log.entries,
              join({{FindProject}, first, file(2, "C:\\b.mpp", "b.mpp", "100"), ending()}));
}

// When the open fails, no lock, store write or delete may happen, so the existing read-only PDF of
// the same name survives.
TEST_F(PrintRunTest, AFileThatFailsToOpenGetsNoPdfStepAndDeletesNothing) {
    host.printer = PdfPrinterName;
    host.entries = {"D:\\Out\\notes.txt"};
    files.files["D:\\Out\\notes.pdf"] = FileSystem::ReadOnly;
    automation.failures["application1.FileOpen"] = "The file could not be opened";
    run.run();
    EXPECT_EQ(files.files.count("D:\\Out\\notes.pdf"), 1u);
    for (const std::string& entry : log.entries) {
        EXPECT_THAT(entry, ::testing::Not(::testing::HasSubstr("delete")));
        EXPECT_THAT(entry, ::testing::Not(::testing::StartsWith("store")));
        EXPECT_THAT(entry, ::testing::Not(::testing::StartsWith("lock")));
    }
    EXPECT_EQ(host.reports.size(), 4u); // opening, then setup, printing and quit as before
}

struct UnpreparedCase {
    const char* name;
    std::optional<std::string> writeFailure; // the store's
    int busyTries;                           // of the lock
    const char* report;                      // what the first report begins with
    friend void PrintTo(const UnpreparedCase& c, std::ostream* os) { *os << c.name; }
};

class PrintRunUnpreparedTest : public PrintRunTest,
                               public ::testing::WithParamInterface<UnpreparedCase> {};

// A file for which the PDF printer could not be told where to save is not printed to it: the
// printer would save over the PDF named in its store for an earlier file.
TEST_P(PrintRunUnpreparedTest, TheFileIsNotPrintedButClosedAndTheNextFileGoesOn) {
    // The store already names an earlier PDF and a.pdf already exists. Because preparation fails,
    // printing is skipped, yet quit still runs, the earlier name stays in the store and a.pdf is
    // not deleted.
    host.printer = PdfPrinterName;
    host.entries = {"C:\\a.mpp"};
    store.values[{"Software\\Veskari PDF Writer", "OutputFile"}] = "D:\\Out\\earlier.pdf";
    files.files["D:\\Out\\a.pdf"] = 0;
    store.writeFailure = GetParam().writeFailure;
    store.busyTries = GetParam().busyTries;
    run.run();
    ASSERT_GE(host.reports.size(), 1u);
    EXPECT_THAT(host.reports[0], ::testing::StartsWith(GetParam().report));
    EXPECT_THAT(log.entries,
                ::testing::Not(::testing::Contains(std::string("application1.") + FilePrintCall)));
    EXPECT_THAT(log.entries, ::testing::Contains("project1.quit(Integer 0)"));
    EXPECT_EQ(store.readString("Software\\Veskari PDF Writer", "OutputFile"),
              "D:\\Out\\earlier.pdf");
    EXPECT_EQ(files.files.count("D:\\Out\\a.pdf"), 1u);
    EXPECT_GT(run.failureCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Causes, PrintRunUnpreparedTest,
    ::testing::Values(
        UnpreparedCase{"StoreNotWritable", "Permission denied", 0,
                       "Permission denied\r\nin Orlimbe2021/08/31.PDFprint.CreatePDF_File at "
                       "line 4"},
        UnpreparedCase{"LockHeldPastTheLimit", std::nullopt, 1000,
                       "The PDF printer was still in use by another print run after 1 seconds, "
                       "so a.mpp is not printed to it"}),
    [](const auto& p) { return std::string(p.param.name); });

// Two busy tries: the first one marks the window busy and shows the waiting text, and each try is
// followed by a 0.25 wait. Once the lock is held, the label returns to "Processing:" and printing
// goes on without any report.
TEST_F(PrintRunTest, AnotherRunsLockIsWaitedForWithTheWindowBusyAndSaying) {
    host.printer = PdfPrinterName;
    host.entries = {"C:\\a.mpp"};
    store.busyTries = 2;
    run.run();
    EXPECT_TRUE(host.reports.empty());
    const auto from = std::find(log.entries.begin(), log.entries.end(),
                                "lock Software\\Veskari PDF Writer: busy");
    ASSERT_NE(from, log.entries.end());
    EXPECT_EQ(Log(from, from + 8),
              (Log{"lock Software\\Veskari PDF Writer: busy", "busy",
                   std::string("text ") + PrintRun::WaitingPrefix + "a.mpp", "wait 0.25",
                   "lock Software\\Veskari PDF Writer: busy", "wait 0.25",
                   "lock Software\\Veskari PDF Writer", "text Processing: a.mpp"}));
    EXPECT_THAT(log.entries, ::testing::Contains(std::string("application1.") + FilePrintCall));
}

// A failing setup is reported once but stops nothing: print and quit still run with the printer
// left as it was.
TEST_F(PrintRunTest, AFailingPrinterSetupIsReportedAndTheFileIsStillPrintedAndClosed) {
    host.entries = {"C:\\a.mpp"};
    automation.failures["application1.FilePrintSetup"] = "Invalid printer";
    run.run();
    ASSERT_EQ(host.reports.size(), 1u);
    EXPECT_THAT(host.reports[0], ::testing::StartsWith("Invalid printer\r\n"));
    EXPECT_THAT(log.entries, ::testing::Contains(std::string("application1.") + FilePrintCall));
    EXPECT_THAT(log.entries, ::testing::Contains("project1.quit(Integer 0)"));
}

// With no entries, only the message is logged: nothing is looked for and no instance is created.
TEST_F(PrintRunTest, AnEmptyListOnlySaysSo) {
    EXPECT_EQ(run.run(), PrintRun::Outcome::NoFiles);
    EXPECT_EQ(log.entries, Log{"message No files added."});
    EXPECT_FALSE(run.IsPrinting());
    EXPECT_EQ(automation.created(), 0);
}

// A found instance has its default property read and the user asked. The host answers no unless
// answerYes is set, so the run stops with Stopped and logs nothing more.
TEST_F(PrintRunTest, ARunningProjectAnsweredNoStopsTheRunSilently) {
    host.entries = {"C:\\a.mpp"};
    automation.runningInstance = Variant("Microsoft Project");
    EXPECT_EQ(run.run(), PrintRun::Outcome::Stopped);
    EXPECT_EQ(log.entries, (Log{FindProject, "running.[default]",
                                "ask Project may be open. It is recommended that you close Project "
                                "first.\r\n\r\nWould you like to proceed anyway?"}));
    EXPECT_FALSE(run.IsPrinting());
}

TEST_F(PrintRunTest, ARunningProjectAnsweredYesGoesOn) {
    host.entries = {"C:\\a.mpp"};
    automation.runningInstance = Variant("Microsoft Project");
    host.answerYes = true;
    EXPECT_EQ(run.run(), PrintRun::Outcome::Done);
    EXPECT_EQ(automation.created(), 1);
}

// waiter.during runs inside the run's waits, so this presses again in the middle of printing. The
// nested call must return Ignored, log nothing and leave IsPrinting true.
TEST_F(PrintRunTest, ASecondPressDuringTheRunDoesNothing) {
    host.entries = {"C:\\a.mpp"};
    std::vector<PrintRun::Outcome> nested;
    waiter.during = [&] {
        const std::size_t before = log.entries.size();
        nested.push_back(run.run());
        EXPECT_EQ(log.entries.size(), before);
        EXPECT_TRUE(run.IsPrinting());
    };
    run.run();
    EXPECT_EQ(nested, std::vector<PrintRun::Outcome>{PrintRun::Outcome::Ignored});
    EXPECT_FALSE(run.IsPrinting());
}

// The number of files is fixed when the run starts, so only two instances are created. The share
// is taken from the current list size: after late.mpp is added, the second file gets 2 of 3, which
// is 66.67.
TEST_F(PrintRunTest, EntriesAddedDuringTheRunAreLeftForTheNextRun) {
    host.entries = {"C:\\a.mpp", "C:\\b.mpp"};
    waiter.during = [&] {
        if (host.entries.size() == 2)
            host.entries.push_back("C:\\late.mpp");
    };
    run.run();
    EXPECT_EQ(automation.created(), 2);
    EXPECT_THAT(log.entries, ::testing::Not(::testing::Contains("text Processing: late.mpp")));
    // The share is taken of the list as it stands at each file.
    EXPECT_DOUBLE_EQ(host.progress[1], 200.0 / 3);
}

// After the list shrinks to one entry, the second position no longer exists. Its steps report
// instead of reusing the first file's name, so the first file is printed only once and no second
// instance is created.
TEST_F(PrintRunTest, AnEntryGoneFromTheListIsReportedAndNeverPrintsThePreviousFileAgain) {
    host.entries = {"C:\\a.mpp", "C:\\b.mpp"};
    waiter.during = [&] { host.entries.resize(1); };
    run.run();
    EXPECT_EQ(automation.created(), 1);
    // a, f, g, j and l of the second file.
    EXPECT_EQ(host.reports.size(), 5u);
    EXPECT_EQ(std::count(log.entries.begin(), log.entries.end(),
                         std::string("application1.") + FilePrintCall),
              1);
}

// A pause text paired with its expected wait entry, or with an empty wait where a report is
// expected instead.
struct PauseCase {
    const char* name;
    const char* pause;
    const char* wait; // empty: no wait, a report
    friend void PrintTo(const PauseCase& c, std::ostream* os) { *os << '"' << c.pause << '"'; }
};

class PrintRunPauseTest : public PrintRunTest, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(PrintRunPauseTest, WaitsOneSecondMoreThanTheDigitShown) {
    const PauseCase& c = GetParam();
    host.entries = {"C:\\a.mpp"};
    host.pause = c.pause;
    run.run();
    // ending() adds four entries after the pause wait, so the wait, or the report that replaces
    // it, is fifth from the end.
    const Log tail(log.entries.end() - 5, log.entries.end());
    // A non-empty wait means the pause text was read as a number, and the run then waits one
    // second more than that number.
    if (*c.wait) {
        EXPECT_EQ(tail.front(), c.wait);
        EXPECT_TRUE(host.reports.empty());
    } else {
        EXPECT_EQ(tail.front(), "report");
        ASSERT_EQ(host.reports.size(), 1u);
        EXPECT_THAT(host.reports[0], ::testing::StartsWith("Type mismatch\r\n"));
    }
}

// "5 seconds" gives "wait 6". An empty pause cannot be read as a number, so a "Type mismatch"
// report takes the place of the wait.
INSTANTIATE_TEST_SUITE_P(Pauses, PrintRunPauseTest,
                         ::testing::Values(PauseCase{"Zero", "0 seconds", "wait 1"},
                                           PauseCase{"Five", "5 seconds", "wait 6"},
                                           PauseCase{"Nine", "9 seconds", "wait 10"},
                                           PauseCase{"NoneChosen", "", ""}),
                         [](const auto& p) { return std::string(p.param.name); });

} // namespace
