// Real runs of tandorel-batch on real files to the built-in PDF printer: what a run may write,
// replace or delete, and two runs at once. Each run gets its own home, so its own PDF printer
// store.
#include "platform/posix/PosixKeyValueStore.h"
#include "support/PdfText.h"
#include "support/TempTree.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <grp.h>
#include <pwd.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using ::testing::HasSubstr;

const QString Batch = QStringLiteral(TANDOREL_BIN_DIR "/tandorel-batch");
const char* const PdfKey = "Software\\Veskari PDF Writer";

// A project of one summary-less task per name.
std::string projectXml(const std::vector<std::string>& tasks) {
    std::string xml = "<Project><Tasks>";
    int uid = 1;
    for (const std::string& task : tasks)
        xml += "<Task><UID>" + std::to_string(uid++) + "</UID><Name>" + task +
               "</Name><Start>2026-03-02T08:00:00</Start><Finish>2026-03-02T17:00:00</Finish>"
               "<Duration>PT8H0M0S</Duration></Task>";
    return xml + "</Tasks></Project>";
}

std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Outcome {
    int status = -1;
    std::string err;
};

class BatchRunTest : public ::testing::Test {
protected:
    TempTree tree;

    BatchRunTest() { tree.folder("home/.config"); }

    std::filesystem::path storeRoot() const {
        return std::filesystem::path(tree.path("home/.config")) / "Veskari" / "registry" /
               "HKEY_CURRENT_USER";
    }

    QProcess* start(const std::vector<std::string>& arguments, QObject* owner,
                    const passwd* as = nullptr) {
        auto* process = new QProcess(owner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", QString::fromStdString(tree.path("home")));
        env.insert("XDG_CONFIG_HOME", QString::fromStdString(tree.path("home/.config")));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        process->setProcessEnvironment(env);
        if (as) {
            const uid_t uid = as->pw_uid;
            const gid_t gid = as->pw_gid;
            process->setChildProcessModifier([uid, gid] {
                if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)
                    _exit(3);
            });
        }
        QStringList list = {"--printer", "Veskari PDF Writer", "--pause", "0"};
        for (const std::string& argument : arguments)
            list << QString::fromStdString(argument);
        process->start(Batch, list);
        return process;
    }

    static Outcome finish(QProcess* process) {
        Outcome outcome;
        if (!process->waitForFinished(120000)) {
            process->kill();
            process->waitForFinished(5000);
            outcome.err = "the run did not end";
            return outcome;
        }
        outcome.status = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
        outcome.err = process->readAllStandardError().toStdString();
        return outcome;
    }

    Outcome run(const std::vector<std::string>& arguments, const passwd* as = nullptr) {
        QObject owner;
        return finish(start(arguments, &owner, as));
    }

    static void expectTasks(const std::string& pdf, const std::vector<std::string>& tasks) {
        const QString text = pdfText(QString::fromStdString(pdf));
        ASSERT_FALSE(text.isEmpty()) << pdf;
        for (const std::string& task : tasks)
            EXPECT_TRUE(text.contains(QString::fromStdString(task))) << task << " in " << pdf;
    }
};

// Item: a file that failed to open deleted "its" read-only PDF.
TEST_F(BatchRunTest, AFileThatDoesNotOpenDeletesNoPdf) {
    tree.file("d/notes.pdf", "the user's notes");
    tree.mode("d/notes.pdf", 0444);
    tree.file("d/notes.txt", "not a project");
    const Outcome outcome = run({"--pdf-folder", tree.path("d"), tree.path("d/notes.txt")});
    EXPECT_EQ(outcome.status, 1) << outcome.err;
    EXPECT_THAT(outcome.err, HasSubstr("not a project file"));
    EXPECT_EQ(contentOf(tree.path("d/notes.pdf")), "the user's notes");
}

// A project named plan.pdf printed into its own folder keeps its input.
TEST_F(BatchRunTest, APdfNeverReplacesAFileOfTheList) {
    const std::string project = projectXml({"Pour the slab"});
    tree.file("d/plan.pdf", project);
    const Outcome outcome = run({"--pdf-folder", tree.path("d"), tree.path("d/plan.pdf")});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(contentOf(tree.path("d/plan.pdf")), project);
    expectTasks(tree.path("d/plan (2).pdf"), {"Pour the slab"});
}

// A link planted under the PDF's name, in a shared sticky folder by another user where the
// suite may make one, is never written through.
TEST_F(BatchRunTest, ThePdfIsNeverWrittenThroughALink) {
    tree.file("plan.xml", projectXml({"Pour the slab"}));
    tree.folder("shared");
    tree.mode("shared", 01777);
    tree.file("victim.txt", "victim's text");
    tree.link("shared/plan.pdf", tree.path("victim.txt"));
    const passwd* nobody = geteuid() == 0 ? getpwnam("nobody") : nullptr;
    if (nobody) {
        ASSERT_EQ(lchown(tree.path("shared/plan.pdf").c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    }
    const Outcome outcome = run({"--pdf-folder", tree.path("shared"), tree.path("plan.xml")});
    EXPECT_EQ(contentOf(tree.path("victim.txt")), "victim's text");
    if (std::filesystem::is_symlink(tree.path("shared/plan.pdf"))) {
        EXPECT_EQ(outcome.status, 1) << outcome.err;
        EXPECT_THAT(outcome.err, HasSubstr("is a symbolic link"));
    } else {
        // Root may remove another user's link in a sticky folder before the print, as the
        // older PDF of that name; the PDF is then a file of its own.
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        expectTasks(tree.path("shared/plan.pdf"), {"Pour the slab"});
    }
}

// A store that can't be written after a first run: no file is printed onto the earlier run's
// "OutputFile", and the run says so and fails.
TEST_F(BatchRunTest, AStoreThatCannotBeWrittenPrintsNothing) {
    const passwd* as = nullptr;
    if (geteuid() == 0) {
        // Root writes into read-only folders: the run is made as a user whom the mode binds.
        as = getpwnam("nobody");
        if (!as)
            GTEST_SKIP() << "the suite runs as root and there is no user \"nobody\"";
    }
    tree.file("in/first.xml", projectXml({"First task"}));
    for (const char* name : {"a", "b", "c"})
        tree.file(std::string("in/") + name + ".xml", projectXml({std::string("Task ") + name}));
    tree.folder("out1");
    tree.folder("out2");
    for (const char* path : {"home", "home/.config", "out1", "out2"}) {
        if (as) {
            ASSERT_EQ(chown(tree.path(path).c_str(), as->pw_uid, as->pw_gid), 0);
        }
    }

    Outcome first = run({"--pdf-folder", tree.path("out1"), tree.path("in/first.xml")}, as);
    ASSERT_EQ(first.status, 0) << first.err;
    const std::string earlier = contentOf(tree.path("out1/first.pdf"));
    const std::filesystem::path keyFolder = storeRoot() / "Software";
    ASSERT_EQ(chmod(keyFolder.c_str(), 0500), 0);
    const Outcome second = run({"--pdf-folder", tree.path("out2"), tree.path("in/a.xml"),
                                tree.path("in/b.xml"), tree.path("in/c.xml")},
                               as);
    chmod(keyFolder.c_str(), 0700);
    EXPECT_EQ(second.status, 1) << second.err;
    EXPECT_THAT(second.err, HasSubstr("can't be written: Permission denied"));
    EXPECT_THAT(second.err, HasSubstr("printed 0 of 3 files"));
    EXPECT_EQ(contentOf(tree.path("out1/first.pdf")), earlier);
    EXPECT_TRUE(std::filesystem::is_empty(tree.path("out2")));
}

// Two runs at once: each PDF holds its own project's tasks, in its own run's folder.
TEST_F(BatchRunTest, TwoRunsAtOnceTakeTurnsAtThePdfPrinter) {
    tree.folder("A");
    tree.folder("B");
    std::vector<std::string> a = {"--pdf-folder", tree.path("A")};
    std::vector<std::string> b = {"--pdf-folder", tree.path("B")};
    for (int i = 1; i <= 2; ++i) {
        const std::string n = std::to_string(i);
        tree.file("in/a" + n + ".xml", projectXml({"Alpha task " + n}));
        tree.file("in/b" + n + ".xml", projectXml({"Bravo task " + n}));
        a.push_back(tree.path("in/a" + n + ".xml"));
        b.push_back(tree.path("in/b" + n + ".xml"));
    }
    QObject owner;
    QProcess* runA = start(a, &owner);
    QProcess* runB = start(b, &owner);
    const Outcome outcomeA = finish(runA);
    const Outcome outcomeB = finish(runB);
    EXPECT_EQ(outcomeA.status, 0) << outcomeA.err;
    EXPECT_EQ(outcomeB.status, 0) << outcomeB.err;
    for (int i = 1; i <= 2; ++i) {
        const std::string n = std::to_string(i);
        expectTasks(tree.path("A/a" + n + ".pdf"), {"Alpha task " + n});
        expectTasks(tree.path("B/b" + n + ".pdf"), {"Bravo task " + n});
    }
    int files = 0;
    for (const char* folder : {"A", "B"})
        for ([[maybe_unused]] const auto& entry :
             std::filesystem::directory_iterator(tree.path(folder)))
            ++files;
    EXPECT_EQ(files, 4);
}

// While another run holds the PDF printer the command says it waits, and gives up on the file
// after --lock-timeout.
TEST_F(BatchRunTest, AFileThatWaitedPastTheLockTimeoutFails) {
    tree.file("plan.xml", projectXml({"Pour the slab"}));
    tree.folder("out");
    PosixKeyValueStore store(storeRoot());
    const std::unique_ptr<KeyLock> otherRun = store.tryLock(PdfKey);
    ASSERT_NE(otherRun, nullptr);
    const Outcome outcome =
        run({"--lock-timeout", "0.5", "--pdf-folder", tree.path("out"), tree.path("plan.xml")});
    EXPECT_EQ(outcome.status, 1) << outcome.err;
    EXPECT_THAT(outcome.err,
                HasSubstr("Waiting for the PDF printer, in use by another print run: plan.xml"));
    EXPECT_THAT(outcome.err, HasSubstr("still in use by another print run after 0.5 seconds"));
    EXPECT_TRUE(std::filesystem::is_empty(tree.path("out")));
}

// A folder of 266 characters is used whole; the old cut put the PDF in its parent.
TEST_F(BatchRunTest, ALongPdfFolderStaysWhole) {
    tree.file("plan.xml", projectXml({"Pour the slab"}));
    std::string relative = "long";
    while (tree.path(relative).size() < 266)
        relative += relative.size() % 60 == 59 ? '/' : 'f';
    relative.resize(relative.size() - (tree.path(relative).size() - 266));
    if (relative.back() == '/')
        relative.back() = 'g';
    tree.folder(relative);
    ASSERT_EQ(tree.path(relative).size(), 266u);
    const Outcome outcome = run({"--pdf-folder", tree.path(relative), tree.path("plan.xml")});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    expectTasks(tree.path(relative + "/plan.pdf"), {"Pour the slab"});
}

struct PageOptionCase {
    const char* name;
    std::vector<std::string> options;
    int tasks;
    int status;
    const char* pageSize; // "" when no PDF is written
    int pages;
    const char* said; // part of standard error
};

void PrintTo(const PageOptionCase& c, std::ostream* os) {
    *os << c.name;
}

// The PDF's first page size in points, as pdfinfo reads it: "842 x 595".
std::string pageSizeOf(const std::string& pdf) {
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {QString::fromStdString(pdf)});
    if (!process.waitForFinished(30000))
        return {};
    for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split('\n'))
        if (line.startsWith(QStringLiteral("Page size:"))) {
            const QStringList words = line.simplified().split(' ');
            return words.value(2).toStdString() + " x " + words.value(4).toStdString();
        }
    return {};
}

class PageOptionRuns : public BatchRunTest, public ::testing::WithParamInterface<PageOptionCase> {};

// Each page option reaches the printout: the paper and its orientation, a scale or a fit to
// pages, the dates; a bad value stops the command before the first file, naming the option.
TEST_P(PageOptionRuns, SetUpThePagesOrRefuseBeforeTheFirstFile) {
    const PageOptionCase& c = GetParam();
    std::vector<std::string> tasks;
    for (int i = 1; i <= c.tasks; ++i)
        tasks.push_back("Step " + std::to_string(i));
    tree.file("plan.xml", projectXml(tasks));
    tree.folder("out");
    std::vector<std::string> arguments = c.options;
    arguments.insert(arguments.end(), {"--pdf-folder", tree.path("out"), tree.path("plan.xml")});
    const Outcome outcome = run(arguments);
    EXPECT_EQ(outcome.status, c.status) << outcome.err;
    EXPECT_THAT(outcome.err, HasSubstr(c.said));
    const std::string pdf = tree.path("out/plan.pdf");
    if (std::string(c.pageSize).empty()) {
        EXPECT_TRUE(std::filesystem::is_empty(tree.path("out")));
        EXPECT_THAT(outcome.err, ::testing::Not(HasSubstr("plan.xml")));
        return;
    }
    EXPECT_EQ(pageSizeOf(pdf), c.pageSize);
    const QString text = pdfText(QString::fromStdString(pdf));
    EXPECT_EQ(text.count('\f'), c.pages) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Page 1 of %1").arg(c.pages)));
    EXPECT_TRUE(text.contains(QStringLiteral("Step %1").arg(c.tasks)));
}

INSTANTIATE_TEST_SUITE_P(
    Runs, PageOptionRuns,
    ::testing::Values(
        PageOptionCase{"AsProjectHasIt", {}, 3, 0, "842 x 595", 1, ""},
        PageOptionCase{"A3Portrait", {"--paper", "A3", "--portrait"}, 3, 0, "842 x 1191", 1, ""},
        PageOptionCase{"Letter", {"--paper=letter"}, 3, 0, "792 x 612", 1, ""},
        PageOptionCase{"TwoPagesDown", {}, 40, 0, "842 x 595", 2, ""},
        PageOptionCase{"FitOnePageTall", {"--pages-tall", "1"}, 40, 0, "842 x 595", 1, ""},
        PageOptionCase{"HalfSize", {"--scale", "50"}, 40, 0, "842 x 595", 1, ""},
        PageOptionCase{"TooManyForOnePage",
                       {"--pages-tall", "1"},
                       120,
                       0,
                       "842 x 595",
                       3,
                       "at a legible size"},
        PageOptionCase{
            "Dates", {"--from", "2026-03-02", "--to", "2026-03-03"}, 3, 0, "842 x 595", 1, ""},
        PageOptionCase{"UnknownPaper", {"--paper", "B7"}, 3, 2, "", 0, "--paper must be"},
        PageOptionCase{"ScaleZero", {"--scale", "0"}, 3, 2, "", 0, "--scale must be"},
        PageOptionCase{
            "PagesWideText", {"--pages-wide", "two"}, 3, 2, "", 0, "--pages-wide must be"},
        PageOptionCase{"NoSuchDay", {"--from", "2026-02-30"}, 3, 2, "", 0, "--from must be"},
        PageOptionCase{"Backwards",
                       {"--from", "2026-03-03", "--to", "2026-03-02"},
                       3,
                       2,
                       "",
                       0,
                       "--to must not be before --from"},
        PageOptionCase{"ScaleAndFit",
                       {"--scale", "80", "--pages-wide", "1"},
                       3,
                       2,
                       "",
                       0,
                       "--scale cannot go with"}),
    [](const ::testing::TestParamInfo<PageOptionCase>& p) { return std::string(p.param.name); });

} // namespace
