// Runs the built tandorel-batch as a user at a terminal would, on small fixtures made for each
// case: a 3 KB MPX schedule, a text file named like a project file, folders.
#include "support/TempTree.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSettings>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <set>
#include <sstream>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const char* const Pdf = "Veskari PDF Writer";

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
    Fixture() {
        const std::string mpx = sampleMpx();
        m_tree.file("plans/plan.mpx", mpx);
        m_tree.file("plans/notes.mpp", "Meeting notes, not a schedule.\n");
        m_tree.file("other/plan.mpx", mpx);
        m_tree.file("notes.txt", "text\n");
        m_tree.folder("home/.config");
        m_tree.folder("home/run");
        m_tree.mode("home/run", 0700);
    }

    std::string path(const std::string& relative) const { return m_tree.path(relative); }

    // The PDF folder the window program chose last.
    void storePdfFolder(const std::string& relative) const {
        QSettings settings(QString::fromStdString(path("home/.config/Veskari.conf")),
                           QSettings::IniFormat);
        settings.setValue("Tandorel/Backup Path", QString::fromStdString(path(relative) + "/"));
    }

    QProcess* start(const std::vector<std::string>& arguments) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", QString::fromStdString(path("home")));
        env.insert("XDG_CONFIG_HOME", QString::fromStdString(path("home/.config")));
        env.remove("XDG_DESKTOP_DIR");
        env.insert("XDG_RUNTIME_DIR", QString::fromStdString(path("home/run")));
        // No system printers and no default printer, whatever this machine has.
        env.insert("CUPS_SERVER", QString::fromStdString(path("no-cups-here")));
        m_process.setProcessEnvironment(env);
        m_process.setWorkingDirectory(QString::fromStdString(m_tree.root()));
        QStringList list;
        for (const std::string& argument : arguments)
            list << QString::fromStdString(argument);
        m_process.start(QStringLiteral(TANDOREL_BIN_DIR "/tandorel-batch"), list);
        return &m_process;
    }

    // Every PDF file under the fixture, relative to it.
    std::set<std::string> pdfs() const {
        std::set<std::string> found;
        const QDir root(QString::fromStdString(m_tree.root()));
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

struct CommandCase {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    const char* errorPart;  // found in standard error
    const char* outputPart; // found in standard output
    std::set<std::string> pdfs;
    const char* storedFolder = nullptr;
    const char* errorAbsent = nullptr;
    friend void PrintTo(const CommandCase& c, std::ostream* os) {
        for (const std::string& argument : c.arguments)
            *os << argument << ' ';
    }
};

class BatchProgramTest : public ::testing::TestWithParam<CommandCase> {};

TEST_P(BatchProgramTest, ExitsAsExpectedWithTheseMessagesAndPdfs) {
    const CommandCase& c = GetParam();
    Fixture fixture;
    if (c.storedFolder)
        fixture.storePdfFolder(c.storedFolder);
    QProcess* process = fixture.start(c.arguments);
    ASSERT_TRUE(process->waitForFinished(60000));
    const std::string err = process->readAllStandardError().toStdString();
    const std::string out = process->readAllStandardOutput().toStdString();
    EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process->exitCode(), c.status) << err;
    EXPECT_THAT(err, HasSubstr(c.errorPart));
    EXPECT_THAT(out, HasSubstr(c.outputPart));
    if (c.errorAbsent) {
        EXPECT_THAT(err, Not(HasSubstr(c.errorAbsent)));
    }
    // Standard output carries only the list, the printers, the help and the version.
    if (std::string(c.outputPart).empty()) {
        EXPECT_EQ(out, "");
    }
    EXPECT_EQ(fixture.pdfs(), c.pdfs) << err;
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, BatchProgramTest,
    ::testing::Values(
        CommandCase{"Help", {"--help"}, 0, "", "usage: tandorel-batch [OPTION]... PATH...", {}},
        CommandCase{"Version", {"--version"}, 0, "", "tandorel-batch ", {}},
        CommandCase{"ListPrinters", {"--list-printers"}, 0, "", "Veskari PDF Writer\n", {}},
        CommandCase{"UnknownOption",
                    {"--colour", "plans"},
                    2,
                    "tandorel-batch: unknown option --colour\nusage: tandorel-batch",
                    "",
                    {}},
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
                    "Application Error: Object variable or With block variable not set",
                    "",
                    {"out/plan.pdf"}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(BatchInterruptTest, CtrlCStopsAtOnceSaysWhatWasDoneAndLeavesTheFinishedPdf) {
    Fixture fixture;
    // A long pause after the file, to be interrupted in.
    QProcess* process = fixture.start({"--verbose", "--printer", Pdf, "--pause", "9",
                                       "--pdf-folder", "out", "plans/plan.mpx", "other/plan.mpx"});
    ASSERT_TRUE(process->waitForStarted(10000));
    process->setReadChannel(QProcess::StandardError);
    // The first file is done when the command says so; the pause after it follows.
    const QString pdf = QString::fromStdString(fixture.path("out/plan.pdf"));
    QByteArray err;
    QDeadlineTimer deadline(60000);
    while (!err.contains("tandorel-batch: printed plans/plan.mpx (1/2)\n")) {
        ASSERT_FALSE(deadline.hasExpired()) << err.data();
        ASSERT_FALSE(process->waitForFinished(0)) << err.data();
        process->waitForReadyRead(100);
        err += process->readAllStandardError();
    }

    ::kill(static_cast<pid_t>(process->processId()), SIGINT);
    ASSERT_TRUE(process->waitForFinished(10000));
    EXPECT_EQ(process->exitStatus(), QProcess::CrashExit);
    err += process->readAllStandardError();
    EXPECT_THAT(err.toStdString(),
                HasSubstr("tandorel-batch: interrupted after file 1 of 2; printed 1: "
                          "plans/plan.mpx\n"));
    QFile finished(pdf);
    ASSERT_TRUE(finished.open(QIODevice::ReadOnly));
    const QByteArray content = finished.readAll();
    EXPECT_TRUE(content.startsWith("%PDF-"));
    EXPECT_TRUE(content.trimmed().endsWith("%%EOF"));
    EXPECT_EQ(fixture.pdfs(), std::set<std::string>{"out/plan.pdf"});
}

} // namespace
