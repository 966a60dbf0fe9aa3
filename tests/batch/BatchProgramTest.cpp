// Runs the built tandorel-batch as a user at a terminal would, on small fixtures made for each
// case: a 3 KB MPX schedule, a text file named like a project file, folders.
#include "support/TempTree.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The printer the cases name with --printer; even with CUPS_SERVER pointing nowhere, the cases
// expect --list-printers to show it and it to write each PDF into the chosen folder.
const char* const Pdf = "Veskari PDF Writer";

// Reads the sample schedule whole and in binary, so that every copy made from it has the same
// bytes; the watch test compares a moved input against this text.
std::string sampleMpx() {
    std::ifstream in(TANDOREL_SOURCE_DIR "/data/Samples/Trade Show Exhibit.mpx", std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// plans/plan.mpx, plans/notes.mpp (text), other/plan.mpx, notes.txt; home/ is the user's home
// folder, without a desktop.
class Fixture {
public:
    // Every case gets the same layout: two copies of one schedule under one name, so that their
    // PDFs collide and the second gets " (2)", a text file with the project extension that must
    // fail, and a plain file, notes.txt, used where a folder is needed so that making a folder
    // under it gives "Not a directory".
    Fixture() {
        const std::string mpx = sampleMpx();
        m_tree.file("plans/plan.mpx", mpx);
        m_tree.file("plans/notes.mpp", "Meeting notes, not a schedule.\n");
        m_tree.file("other/plan.mpx", mpx);
        m_tree.file("notes.txt", "text\n");
        m_tree.folder("home/.config");
        m_tree.folder("home/run");
        // Qt's QStandardPaths warns about a runtime folder whose mode is not 0700, and the test
        // rejects any such line in standard error, so the folder given as XDG_RUNTIME_DIR gets
        // exactly that mode.
        m_tree.mode("home/run", 0700);
    }

    // path("") is the fixture's own folder; the report check puts it in place of each "@".
    std::string path(const std::string& relative) const { return m_tree.path(relative); }

    // The PDF folder the window program chose last.
    void storePdfFolder(const std::string& relative) const {
        // The INI file sits under the XDG_CONFIG_HOME that start gives the program; QSettings
        // writes it when it goes out of scope, so it is on disk before the run starts, and the
        // stored value keeps the trailing "/".
        QSettings settings(QString::fromStdString(path("home/.config/Veskari.conf")),
                           QSettings::IniFormat);
        settings.setValue("Tandorel/Backup Path", QString::fromStdString(path(relative) + "/"));
    }

    void file(const std::string& relative, const std::string& content) const {
        m_tree.file(relative, content);
    }

    // `asCron`: a bare environment, as cron gives a job: no runtime folder, no display.
    QProcess* start(const std::vector<std::string>& arguments, bool asCron = false) {
        // Under cron the environment starts empty, so only PATH, HOME, XDG_CONFIG_HOME and
        // CUPS_SERVER are set: no display and no runtime folder.
        QProcessEnvironment env =
            asCron ? QProcessEnvironment() : QProcessEnvironment::systemEnvironment();
        if (asCron)
            env.insert("PATH", "/usr/bin:/bin");
        env.insert("HOME", QString::fromStdString(path("home")));
        env.insert("XDG_CONFIG_HOME", QString::fromStdString(path("home/.config")));
        // Without this variable the desktop falls back to home/Desktop, which the
        // MissingDesktopMade case expects to be made.
        env.remove("XDG_DESKTOP_DIR");
        if (!asCron)
            env.insert("XDG_RUNTIME_DIR", QString::fromStdString(path("home/run")));
        // No system printers and no default printer, whatever this machine has.
        env.insert("CUPS_SERVER", QString::fromStdString(path("no-cups-here")));
        m_process.setProcessEnvironment(env);
        // Relative arguments such as plans/plan.mpx, and the messages that quote them back,
        // resolve inside the fixture.
        m_process.setWorkingDirectory(QString::fromStdString(m_tree.root()));
        QStringList list;
        for (const std::string& argument : arguments)
            list << QString::fromStdString(argument);
        m_process.start(QStringLiteral(TANDOREL_BIN_DIR "/tandorel-batch"), list);
        // The QProcess belongs to the fixture, so the pointer must not be used after the fixture
        // is gone; a second call reuses the same process object.
        return &m_process;
    }

    // Every PDF file under the fixture, relative to it.
    std::set<std::string> pdfs() const {
        std::set<std::string> found;
        const QDir root(QString::fromStdString(m_tree.root()));
        // Hidden files are included so that a PDF with a dot-name would still be counted; paths
        // relative to the root make the set comparable with a case's expected set.
        QDirIterator it(root.path(), {"*.pdf"}, QDir::Files | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            found.insert(root.relativeFilePath(it.next()).toStdString());
        return found;
    }

private:
    TempTree m_tree;
    QProcess m_process;
};

// The cases give the fields positionally, so their order here is the order in every case: name,
// arguments, exit status, error part, output part, PDFs, stored folder, absent error text, exact
// error, report parts, cron.
struct CommandCase {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    // An empty text matches any standard error, since HasSubstr("") always holds.
    const char* errorPart;  // found in standard error
    const char* outputPart; // found in standard output
    std::set<std::string> pdfs;
    // When set, stored as the folder last chosen in the window program before the run.
    const char* storedFolder = nullptr;
    // When set, a text that must not appear in standard error, such as "Processing" for runs that
    // must stop before any file.
    const char* errorAbsent = nullptr;
    // Unattended runs: standard error exactly; the report's text, in pieces found in order
    // ("@" stands for the fixture's folder); a bare environment, as under cron.
    const char* errorIs = nullptr;
    std::vector<std::string> reportParts = {};
    bool asCron = false;
    // Makes gtest print a failing case as its command line rather than as raw bytes.
    friend void PrintTo(const CommandCase& c, std::ostream* os) {
        for (const std::string& argument : c.arguments)
            *os << argument << ' ';
    }
};

class BatchProgramTest : public ::testing::TestWithParam<CommandCase> {};

// Each case runs in a fresh fixture, so PDFs and reports of one case never reach another.
TEST_P(BatchProgramTest, ExitsAsExpectedWithTheseMessagesAndPdfs) {
    const CommandCase& c = GetParam();
    Fixture fixture;
    if (c.storedFolder)
        fixture.storePdfFolder(c.storedFolder);
    // The list holds a comment line and a blank line besides two paths, both relative to the
    // list's own folder; JobListInItsOrderWithReport expects them reported as
    // lists/../plans/plan.mpx and so on, in the list's order.
    fixture.file("lists/jobs.txt", "# nightly\n../plans/plan.mpx\n\n../other/plan.mpx\n");
    QProcess* process = fixture.start(c.arguments, c.asCron);
    // A run that hangs past 60 seconds fails the case here instead of holding up the suite.
    ASSERT_TRUE(process->waitForFinished(60000));
    const std::string err = process->readAllStandardError().toStdString();
    const std::string out = process->readAllStandardOutput().toStdString();
    // A run ended by a signal would make the exit code below meaningless, so the normal exit is
    // checked too.
    EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process->exitCode(), c.status) << err;
    EXPECT_THAT(err, HasSubstr(c.errorPart));
    EXPECT_THAT(out, HasSubstr(c.outputPart));
    if (c.errorAbsent) {
        EXPECT_THAT(err, Not(HasSubstr(c.errorAbsent)));
    }
    if (c.errorIs) {
        EXPECT_EQ(err, c.errorIs);
    }
    // No line of a server process among the command's own.
    EXPECT_THAT(err, Not(HasSubstr("QStandardPaths")));
    if (!c.reportParts.empty()) {
        std::ifstream in(fixture.path("report.csv"), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        // Each part is searched from where the last one ended, so the parts must come in order but
        // may have text between them: in "lists/../plans/plan.mpx,printed,@out/plan.pdf,1," then
        // "\n", the seconds column, which varies, lies between the two.
        std::size_t at = 0;
        for (std::string part : c.reportParts) {
            for (std::size_t mark; (mark = part.find('@')) != std::string::npos;)
                part.replace(mark, 1, fixture.path(""));
            const std::size_t found = text.str().find(part, at);
            EXPECT_NE(found, std::string::npos) << part << " after " << at << " in\n" << text.str();
            // A part that is not found leaves the position where it was, so the later parts are
            // still checked from there.
            at = found == std::string::npos ? at : found + part.size();
        }
    }
    // Standard output carries only the list, the printers, the help and the version.
    if (std::string(c.outputPart).empty()) {
        EXPECT_EQ(out, "");
    }
    // The PDFs must be exactly these: a missing one or an extra one both fail.
    EXPECT_EQ(fixture.pdfs(), c.pdfs) << err;
    // A dry run must not make the PDF folder, even when it is named.
    if (std::find(c.arguments.begin(), c.arguments.end(), "--dry-run") != c.arguments.end()) {
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(fixture.path("out"))));
    }
}

// Exit status 0 is every file printed or only listing, 1 is a file missing, failing or a folder
// with no match, and 2 is a setup error found before any file, which the status-2 cases back by
// requiring that "Processing" never appears.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, BatchProgramTest,
    ::testing::Values(
        CommandCase{"Help", {"--help"}, 0, "", "usage: tandorel-batch [OPTION]... PATH...", {}},
        CommandCase{"HelpTellsEveryExitStatus", {"--help"}, 0, "", "  130  stopped by Ctrl+C", {}},
        CommandCase{"Version", {"--version"}, 0, "", "tandorel-batch ", {}},
        CommandCase{"ListPrinters", {"--list-printers"}, 0, "", "Veskari PDF Writer\n", {}},
        CommandCase{"UnknownOption",
                    {"--colour", "plans"},
                    2,
                    "tandorel-batch: unknown option --colour\nTry 'tandorel-batch --help'.\n",
                    "",
                    {},
                    nullptr,
                    "usage:"},
        CommandCase{"MistypedPrinter",
                    {"--printer", "Veskari PDF Writter", "plans/plan.mpx"},
                    2,
                    "unknown printer 'Veskari PDF Writter'; did you mean 'Veskari PDF Writer'? "
                    "(--list-printers)",
                    "",
                    {}},
        CommandCase{"NoPrinterAtAll",
                    {"plans/plan.mpx"},
                    2,
                    "no printer given and the system has no default printer; give one with "
                    "--printer NAME, as in --printer \"Veskari PDF Writer\"",
                    "",
                    {}},
        CommandCase{"RelativePdfFolderMadeAndSummed",
                    {"--no-wait", "--printer", Pdf, "--pdf-folder", "out", "plans/plan.mpx"},
                    0,
                    "Processing: plans/plan.mpx (1/1)\ntandorel-batch: printed 1 of 1 file to "
                    "Veskari PDF Writer, PDFs in /",
                    "",
                    {"out/plan.pdf"}},
        CommandCase{"HomeFolderExpanded",
                    {"--no-wait", "--printer", Pdf, "--pdf-folder=~/pdfs", "plans/plan.mpx"},
                    0,
                    "tandorel-batch: made the PDF folder /",
                    "",
                    {"home/pdfs/plan.pdf"}},
        CommandCase{"MissingDesktopMade",
                    {"--no-wait", "--printer", Pdf, "plans/plan.mpx"},
                    0,
                    "home/Desktop/ (the desktop)",
                    "",
                    {"home/Desktop/plan.pdf"}},
        CommandCase{"WindowProgramsFolder",
                    {"--no-wait", "--printer", Pdf, "plans/plan.mpx"},
                    0,
                    "(the folder last chosen in the window program)",
                    "",
                    {"chosen/plan.pdf"},
                    "chosen"},
        CommandCase{"PdfFolderCannotBeMade",
                    {"--no-wait", "--printer", Pdf, "--pdf-folder", "notes.txt/pdfs", "plans"},
                    2,
                    "notes.txt/pdfs cannot be made: Not a directory",
                    "",
                    {},
                    nullptr,
                    "Processing"},
        CommandCase{"ExtensionFormsAndSameNames",
                    {"--no-wait", "--printer", Pdf, "--pdf-folder", "out", "--ext", "*.mpx",
                     "plans", "other"},
                    0,
                    "Processing: plans/plan.mpx (1/2)\nProcessing: other/plan.mpx (2/2)\n",
                    "",
                    {"out/plan.pdf", "out/plan (2).pdf"}},
        CommandCase{"FolderWithoutAMatch",
                    {"--printer", Pdf, "other"},
                    1,
                    "tandorel-batch: no .mpp files under other (found 1 .mpx: try --ext mpx)",
                    "",
                    {}},
        CommandCase{"FolderWithoutAMatchDryRun",
                    {"--dry-run", "other"},
                    1,
                    "no .mpp files under other (found 1 .mpx: try --ext mpx)",
                    "",
                    {}},
        CommandCase{
            "MissingPath",
            {"--no-wait", "--printer", Pdf, "--pdf-folder", "out", "gone.mpp", "plans/plan.mpx"},
            1,
            "tandorel-batch: no such file or folder: gone.mpp\n",
            "",
            {"out/plan.pdf"}},
        CommandCase{"MissingPathDryRun",
                    {"--dry-run", "gone.mpp", "plans/plan.mpx"},
                    1,
                    "no such file or folder: gone.mpp",
                    "plans/plan.mpx\n",
                    {}},
        CommandCase{
            "BadFileIsOneLine",
            {"--no-wait", "--printer", Pdf, "--pdf-folder", "out", "--ext", "mpp,mpx", "plans"},
            1,
            "tandorel-batch: FAILED plans/notes.mpp: it is not a Microsoft Project "
            "file\n",
            "",
            {"out/plan.pdf"},
            nullptr,
            "Application Error"},
        CommandCase{"BadFileVerbose",
                    {"--verbose", "--no-wait", "--printer", Pdf, "--pdf-folder", "out", "--ext",
                     "mpp,mpx", "plans"},
                    1,
                    "tandorel-batch: plans/notes.mpp: step 15: Cannot open ",
                    "",
                    {"out/plan.pdf"},
                    nullptr,
                    "Application Error"},
        CommandCase{"JobListInItsOrderWithReport",
                    {"--no-wait", "--printer", Pdf, "--pdf-folder", "out", "--ext", "mpx",
                     "--report", "report.csv", "--files-from", "lists/jobs.txt", "gone.mpx"},
                    1,
                    "Processing: lists/../plans/plan.mpx (1/2)\n"
                    "Processing: lists/../other/plan.mpx (2/2)\n",
                    "",
                    {"out/plan.pdf", "out/plan (2).pdf"},
                    nullptr,
                    nullptr,
                    nullptr,
                    {"input,status,pdf,pages,seconds,reason\n",
                     "gone.mpx,skipped,,,,no such file or folder\n",
                     "lists/../plans/plan.mpx,printed,@out/plan.pdf,1,", "\n",
                     "lists/../other/plan.mpx,printed,@out/plan (2).pdf,1,", "\n"}},
        CommandCase{"JobListUnreadable",
                    {"--printer", Pdf, "--files-from", "lists/none.txt", "plans"},
                    2,
                    "tandorel-batch: the list lists/none.txt cannot be read: No such file",
                    "",
                    {},
                    nullptr,
                    "Processing"},
        CommandCase{"ReportUnwritable",
                    {"--printer", Pdf, "--pdf-folder", "out", "--ext", "mpx", "--report",
                     "notes.txt/report.csv", "plans"},
                    2,
                    "tandorel-batch: the report notes.txt/report.csv cannot be written: Not a "
                    "directory\n",
                    "",
                    {},
                    nullptr,
                    "Processing"},
        CommandCase{"QuietFromCronSaysNothing",
                    {"--quiet", "--no-wait", "--printer", Pdf, "--pdf-folder", "out", "--ext",
                     "mpx", "plans", "other"},
                    0,
                    "",
                    "",
                    {"out/plan.pdf", "out/plan (2).pdf"},
                    nullptr,
                    nullptr,
                    "",
                    {},
                    true},
        CommandCase{"QuietTellsOnlyFailures",
                    {"--quiet", "--no-wait", "--printer", Pdf, "--pdf-folder", "out", "--ext",
                     "mpp,mpx", "--report", "report.csv", "plans"},
                    1,
                    "tandorel-batch: FAILED plans/notes.mpp: it is not a Microsoft Project "
                    "file\ntandorel-batch: printed 1 of 2 files",
                    "",
                    {"out/plan.pdf"},
                    nullptr,
                    "Processing",
                    nullptr,
                    {"plans/notes.mpp,failed,,,", ",it is not a Microsoft Project file\n",
                     "plans/plan.mpx,printed,@out/plan.pdf,1,"}},
        CommandCase{"DryRunChecksThePdfFolder",
                    {"--dry-run", "--printer", Pdf, "--pdf-folder", "notes.txt/pdfs", "plans"},
                    2,
                    "notes.txt/pdfs cannot be made: Not a directory",
                    "",
                    {}},
        CommandCase{"DryRunMakesNoPdfFolder",
                    {"--dry-run", "--printer", Pdf, "--pdf-folder", "out", "--ext", "mpx", "plans"},
                    0,
                    "",
                    "plans/plan.mpx\n",
                    {},
                    nullptr,
                    "made the PDF folder"}),
    [](const auto& p) { return std::string(p.param.name); });

// The process ids of a process's live children (not those that have ended and wait to be
// reaped).
std::vector<qint64> childrenOf(qint64 parent) {
    std::vector<qint64> children;
    // Entries that are not process ids either have no stat file and are skipped, or have a parent
    // that is not the watched process.
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
        QFile stat("/proc/" + entry + "/stat");
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromLatin1(stat.readAll());
        // pid (name) state ppid ...: the name may hold spaces, so count from its end.
        const QStringList fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        // A child in state Z has ended and only waits to be reaped, so it is not counted.
        if (fields.size() > 1 && fields[0] != "Z" && fields[1].toLongLong() == parent)
            children.push_back(entry.toLongLong());
    }
    return children;
}

TEST(BatchInterruptTest, CtrlCStopsAtOnceSaysWhatWasDoneAndLeavesTheFinishedPdf) {
    Fixture fixture;
    // A long pause after the file, to be interrupted in.
    QProcess* process =
        fixture.start({"--printer", Pdf, "--pause", "9", "--pdf-folder", "out", "--report",
                       "report.json", "plans/plan.mpx", "other/plan.mpx"});
    // The program must be up before its process id is used to look for children.
    ASSERT_TRUE(process->waitForStarted(10000));
    // The first file is done when its PDF is there and its server has quit; the one child left
    // then is the spare instance kept ready for the next file.
    const QString pdf = QString::fromStdString(fixture.path("out/plan.pdf"));
    QDeadlineTimer deadline(60000);
    // Polls in 20 ms steps; if the program ends before the first file is done, the assertion fails
    // and shows its standard error.
    while (!deadline.hasExpired() &&
           !(QFile::exists(pdf) && childrenOf(process->processId()).size() <= 1))
        ASSERT_FALSE(process->waitForFinished(20)) << process->readAllStandardError().data();
    ASSERT_FALSE(deadline.hasExpired());
    process->waitForFinished(200); // past the last step of the file

    ::kill(static_cast<pid_t>(process->processId()), SIGINT);
    ASSERT_TRUE(process->waitForFinished(10000));
    // QProcess reports CrashExit when the child ends by a signal, so the program must end by
    // SIGINT itself rather than return a status; a shell shows that as 130, as the help says.
    EXPECT_EQ(process->exitStatus(), QProcess::CrashExit);
    EXPECT_THAT(process->readAllStandardError().toStdString(),
                HasSubstr("tandorel-batch: interrupted after file 1 of 2; printed 1: "
                          "plans/plan.mpx\n"));
    QFile finished(pdf);
    ASSERT_TRUE(finished.open(QIODevice::ReadOnly));
    const QByteArray content = finished.readAll();
    // The header and the end marker both present show the PDF was written to its end, not cut off
    // by the interrupt.
    EXPECT_TRUE(content.startsWith("%PDF-"));
    EXPECT_TRUE(content.trimmed().endsWith("%%EOF"));
    // Only the first file's PDF: the second file was never started.
    EXPECT_EQ(fixture.pdfs(), std::set<std::string>{"out/plan.pdf"});
    // The report keeps the file that was done.
    std::ifstream report(fixture.path("report.json"));
    std::string row;
    // The JSON report holds one line per finished file, so exactly one line is expected.
    ASSERT_TRUE(std::getline(report, row));
    EXPECT_THAT(row, HasSubstr("{\"input\":\"plans/plan.mpx\",\"status\":\"printed\""));
    EXPECT_FALSE(std::getline(report, row));
}

// Reads the whole file in binary, so the compared text has the file's exact bytes.
std::string textOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The one run of the watch that waits for real, on the system's notices, bounded: a file there
// at the start, one written in pieces, one renamed in, one that is not a schedule; each input
// moved after its print, the report written as it goes, SIGTERM during a print ending the watch
// after that file with exit status 0.
TEST(BatchWatchTest, PrintsWhatComesIntoTheFolderAndEndsCleanlyOnSigterm) {
    Fixture fixture;
    const std::string mpx = sampleMpx();
    fixture.file("in/start.mpx", mpx);
    // An input already in the done folder inside the watched folder must be left in place and not
    // printed.
    fixture.file("in/done/earlier.mpx", mpx); // moved there by an earlier watch: left alone
    QProcess* process = fixture.start({"--watch", "in", "--settle", "1", "--no-wait", "--printer",
                                       Pdf, "--pdf-folder", "out", "--ext", "mpx,mpp,xml", "--done",
                                       "in/done", "--failed", "failed", "--report", "report.csv"});
    ASSERT_TRUE(process->waitForStarted(10000));
    std::string err;
    // Polls the condition every 20 ms for up to 60 seconds and gives false if the program ends
    // first; standard error is gathered into err as it goes, because each read drains it and later
    // checks search the whole text.
    const auto waitFor = [&](const std::function<bool()>& done) {
        for (QDeadlineTimer deadline(60000); !deadline.hasExpired();) {
            if (done())
                return true;
            if (process->waitForFinished(20))
                return false;
            err += process->readAllStandardError().toStdString();
        }
        return false;
    };
    const auto rows = [&] {
        const std::string text = textOf(fixture.path("report.csv"));
        // Newlines minus the header line: a header and one row give 2 − 1 = 1.
        return static_cast<int>(std::count(text.begin(), text.end(), '\n')) - 1;
    };
    // The file there at the start is printed before anything new is written.
    ASSERT_TRUE(waitFor([&] { return rows() == 1; })) << err;

    // The empty file makes the subfolder, so that a file written there later is only seen if new
    // subfolders are watched.
    fixture.file("in/sub/.keep", ""); // a new subfolder, watched from now on
    std::ofstream pieces(fixture.path("in/sub/pieces.mpx"), std::ios::binary);
    // Only the first half is flushed, then other files come in; the second half follows, so a file
    // read before it settles would print a broken schedule.
    pieces << mpx.substr(0, mpx.size() / 2) << std::flush;
    // Written under a name outside the extensions, so only the rename brings the finished file in.
    fixture.file("in/upload.part", mpx);
    std::filesystem::rename(fixture.path("in/upload.part"), fixture.path("in/renamed.mpx"));
    // Not a schedule: it must fail and move to the failed folder.
    fixture.file("in/notes.mpp", "Meeting notes, not a schedule.\n");
    pieces << mpx.substr(mpx.size() / 2) << std::flush;
    pieces.close();
    // Four rows: start, pieces, renamed and the failed notes.
    ASSERT_TRUE(waitFor([&] { return rows() == 4; })) << err;

    // A schedule that takes seconds to print, and SIGTERM while it prints: it is finished.
    std::string big = "<Project><Tasks>";
    // 8000 tasks make the print take seconds, long enough for SIGTERM to arrive while it runs.
    for (int uid = 1; uid <= 8000; ++uid)
        big += "<Task><UID>" + std::to_string(uid) + "</UID><Name>Task " + std::to_string(uid) +
               "</Name><Start>2026-03-02T08:00:00</Start><Finish>2026-03-02T17:00:00</Finish>"
               "<Duration>PT8H0M0S</Duration></Task>";
    fixture.file("in/big.xml", big + "</Tasks></Project>");
    // The watch names its inputs by their full paths, so the line to wait for is built from the
    // fixture's path.
    const std::string printing = "Processing: " + fixture.path("in/big.xml") + "\n";
    ASSERT_TRUE(waitFor([&] { return err.find(printing) != std::string::npos; })) << err;
    ::kill(static_cast<pid_t>(process->processId()), SIGTERM);
    ASSERT_TRUE(process->waitForFinished(30000));
    err += process->readAllStandardError().toStdString();
    EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
    // SIGTERM lets the file being printed finish and then ends the watch with status 0: printed 4
    // are start, pieces, renamed and big, and failed 1 is notes.
    EXPECT_EQ(process->exitCode(), 0) << err;
    EXPECT_THAT(err, HasSubstr("ended: printed 4, failed 1"));

    // No PDF for the input left in the done folder nor for the failed file.
    EXPECT_EQ(fixture.pdfs(), (std::set<std::string>{"out/start.pdf", "out/pieces.pdf",
                                                     "out/renamed.pdf", "out/big.pdf"}));
    for (const char* pdf : {"out/start.pdf", "out/pieces.pdf", "out/renamed.pdf", "out/big.pdf"})
        EXPECT_TRUE(textOf(fixture.path(pdf)).starts_with("%PDF-")) << pdf;
    // Each input moved after its print; the earlier file is still where it was.
    for (const char* moved : {"in/done/start.mpx", "in/done/pieces.mpx", "in/done/renamed.mpx",
                              "in/done/big.xml", "in/done/earlier.mpx", "failed/notes.mpp"})
        EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(fixture.path(moved)))) << moved;
    // The whole schedule was printed, not its first half.
    EXPECT_EQ(textOf(fixture.path("in/done/pieces.mpx")), mpx);
    const std::string report = textOf(fixture.path("report.csv"));
    // The row for a printed file holds its full input path, its PDF's full path and a page count
    // of 1.
    EXPECT_THAT(report, HasSubstr(fixture.path("in/start.mpx") + ",printed," +
                                  fixture.path("out/start.pdf") + ",1,"));
    EXPECT_THAT(report, HasSubstr(fixture.path("in/sub/pieces.mpx") + ",printed,"));
    EXPECT_THAT(report, HasSubstr(fixture.path("in/renamed.mpx") + ",printed,"));
    EXPECT_THAT(report, HasSubstr(fixture.path("in/big.xml") + ",printed,"));
    EXPECT_THAT(report, HasSubstr(fixture.path("in/notes.mpp") + ",failed,,,"));
}

} // namespace
