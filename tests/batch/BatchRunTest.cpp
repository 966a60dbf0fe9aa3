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

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <optional>
#include <pwd.h>
#include <set>
#include <sstream>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using ::testing::HasSubstr;

const QString Batch = QStringLiteral(TANDOREL_BIN_DIR "/tandorel-batch");
const char* const PdfKey = "Software\\Veskari PDF Writer";

// A project of one summary-less task per name.
std::string projectXml(const std::vector<std::string>& tasks) {
    // UIDs count up from 1 in list order, and every task gets the same start, finish and
    // eight-hour duration. Names go into the XML as they are, so the callers use plain words with
    // no markup.
    std::string xml = "<Project><Tasks>";
    int uid = 1;
    for (const std::string& task : tasks)
        xml += "<Task><UID>" + std::to_string(uid++) + "</UID><Name>" + task +
               "</Name><Start>2026-03-02T08:00:00</Start><Finish>2026-03-02T17:00:00</Finish>"
               "<Duration>PT8H0M0S</Duration></Task>";
    return xml + "</Tasks></Project>";
}

// Reads the whole file as bytes. A missing or unreadable file gives an empty string rather than an
// error, and waitForEnd relies on that to see a process whose /proc entry is gone.
std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The names in a folder.
std::set<std::string> namesIn(const std::string& folder) {
    std::set<std::string> names;
    // The set makes the comparison independent of directory order. The iterator throws if the
    // folder does not exist.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// The file's inode number; 0 when there is none.
ino_t inodeOf(const std::string& path) {
    struct stat st {};
    // stat follows links. The kill test compares these numbers before and during a run: a PDF put
    // in place under its name shows a new inode, and a missing file reads as 0.
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// The processes a process started, and theirs, from /proc.
std::vector<pid_t> descendantsOf(pid_t parent) {
    std::vector<pid_t> found;
    std::error_code error;
    // The error_code overload makes a process that ended mid-walk yield nothing instead of
    // throwing. Each thread of the process has its own children list, so every entry under task is
    // read, and each child is walked depth-first for its own descendants.
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(parent) + "/task", error)) {
        // A task that vanished between listing and reading gives an empty string, so the inner
        // loop reads no pids.
        std::istringstream children(contentOf(task.path().string() + "/children"));
        for (pid_t child = 0; children >> child;) {
            found.push_back(child);
            for (const pid_t further : descendantsOf(child))
                found.push_back(further);
        }
    }
    return found;
}

// A file in the folder that one of these processes holds open, other than `except`: the PDF being
// written. Its process and its size so far.
struct Writer {
    pid_t pid = 0;
    long long size = 0;
};

// Scans each process's fd links in order and returns the first open file whose target lies under
// folder + "/" and is not except. An empty except therefore matches any file there, and the prefix
// test skips pipes and sockets, whose link targets are not paths.
std::optional<Writer> writerInto(const std::vector<pid_t>& processes, const std::string& folder,
                                 const std::string& except) {
    for (const pid_t pid : processes) {
        const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
        std::error_code error;
        for (const auto& fd : std::filesystem::directory_iterator(fds, error)) {
            const std::string target = std::filesystem::read_symlink(fd.path(), error).string();
            if (error || target.rfind(folder + "/", 0) != 0 || target == except)
                continue;
            struct stat st {};
            // stat on the /proc fd entry follows it to the open file itself, so the size is how
            // far the writer has got right now, even if the file has no name in the folder.
            if (::stat(fd.path().c_str(), &st) == 0)
                return Writer{pid, static_cast<long long>(st.st_size)};
        }
    }
    return std::nullopt;
}

// Waits until the process has ended (it need not be our child); false after 30 seconds.
bool waitForEnd(pid_t pid) {
    // 15000 polls of 2 ms each make the 30-second limit.
    for (int i = 0; i < 15000; ++i) {
        const std::string stat = contentOf("/proc/" + std::to_string(pid) + "/stat");
        const std::size_t close = stat.rfind(')');
        // The state letter follows ") " after the process name. The search uses the last ')'
        // because a name may itself hold ')' or spaces. A process whose stat can't be read is
        // gone, and a zombie ("Z") has ended but not been reaped; both count as ended.
        if (stat.empty() || close == std::string::npos || stat.substr(close + 2, 1) == "Z")
            return true;
        ::usleep(2000); // polls for the end, no fixed wait
    }
    return false;
}

// A small file system of its own for the PDF folder, mounted where the suite may (as root).
class SmallFileSystem {
public:
    // mount needs privilege. When it fails the folder stays an ordinary folder and mounted()
    // reports false, so the caller can skip.
    SmallFileSystem(const std::string& folder, const char* size) : m_folder(folder) {
        const std::string options = std::string("size=") + size;
        m_mounted = ::mount("tandorel-test", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~SmallFileSystem() {
        // A lazy detach lets the unmount go through even if a file on it is still open.
        if (m_mounted)
            ::umount2(m_folder.c_str(), MNT_DETACH);
    }
    // Copying is deleted so only one object ever unmounts the folder.
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;
    bool mounted() const { return m_mounted; }

private:
    std::string m_folder;
    bool m_mounted = false;
};

struct Outcome {
    // Stays -1 when the run timed out or ended on a signal instead of exiting.
    int status = -1;
    std::string err;
};

class BatchRunTest : public ::testing::Test {
protected:
    TempTree tree;

    // Every test gets a fresh home/.config, so each test's runs have their own store, which
    // storeRoot points into.
    BatchRunTest() { tree.folder("home/.config"); }

    // The store's root for the current user under the test's config folder. The tests lock keys
    // there and change its folders' modes.
    std::filesystem::path storeRoot() const {
        return std::filesystem::path(tree.path("home/.config")) / "Veskari" / "registry" /
               "HKEY_CURRENT_USER";
    }

    QProcess* start(const std::vector<std::string>& arguments, QObject* owner,
                    const passwd* as = nullptr) {
        // The process is parented to owner, so it is deleted when owner goes away.
        auto* process = new QProcess(owner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // HOME and XDG_CONFIG_HOME point into the tree, so the run reads and writes its store
        // there. The offscreen platform lets it run with no display.
        env.insert("HOME", QString::fromStdString(tree.path("home")));
        env.insert("XDG_CONFIG_HOME", QString::fromStdString(tree.path("home/.config")));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        process->setProcessEnvironment(env);
        if (as) {
            const uid_t uid = as->pw_uid;
            const gid_t gid = as->pw_gid;
            // The modifier runs in the child after fork and before exec. Groups are dropped first,
            // then the gid and last the uid, because once root gives up its uid it can no longer
            // change groups. Exit code 3 marks a failed switch.
            process->setChildProcessModifier([uid, gid] {
                if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)
                    _exit(3);
            });
        }
        // Every run names the built-in PDF printer with a pause of 0; the caller's arguments
        // follow.
        QStringList list = {"--printer", "Veskari PDF Writer", "--pause", "0"};
        for (const std::string& argument : arguments)
            list << QString::fromStdString(argument);
        process->start(Batch, list);
        return process;
    }

    static Outcome finish(QProcess* process) {
        Outcome outcome;
        // After 120 seconds the run is killed and reaped, so no process outlives the test. The
        // status stays -1 with a message in place of standard error.
        if (!process->waitForFinished(120000)) {
            process->kill();
            process->waitForFinished(5000);
            outcome.err = "the run did not end";
            return outcome;
        }
        // A crash reads as -1, never as the exit code.
        outcome.status = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
        outcome.err = process->readAllStandardError().toStdString();
        return outcome;
    }

    Outcome run(const std::vector<std::string>& arguments, const passwd* as = nullptr) {
        // The owner lives on this stack frame, so the QProcess is deleted when run returns.
        QObject owner;
        return finish(start(arguments, &owner, as));
    }

    static void expectTasks(const std::string& pdf, const std::vector<std::string>& tasks) {
        const QString text = pdfText(QString::fromStdString(pdf));
        // An empty text means no PDF or one pdfText could not read. The ASSERT ends only this
        // helper, not the calling test.
        ASSERT_FALSE(text.isEmpty()) << pdf;
        for (const std::string& task : tasks)
            EXPECT_TRUE(text.contains(QString::fromStdString(task))) << task << " in " << pdf;
    }
};

// Item: a file that failed to open deleted "its" read-only PDF.
TEST_F(BatchRunTest, AFileThatDoesNotOpenDeletesNoPdf) {
    // A read-only PDF with the same stem as the input that fails to load. It must come through
    // with its text intact.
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
    // The input is itself named plan.pdf, so its own PDF name is taken by a file of the list, and
    // the printout goes to "plan (2).pdf" instead.
    tree.file("d/plan.pdf", project);
    const Outcome outcome = run({"--pdf-folder", tree.path("d"), tree.path("d/plan.pdf")});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(contentOf(tree.path("d/plan.pdf")), project);
    expectTasks(tree.path("d/plan (2).pdf"), {"Pour the slab"});
}

// What stands at the PDF's name and may not be replaced fails the file's PDF before anything
// there is touched, whoever runs it: in a shared sticky folder, a run as "nobody" meets root's
// things (where the suite runs as root), else the runner's own link, pipe and folder.
struct StandingCase {
    // name picks what is placed at the PDF's path; refusal is the text the command must print
    // after the quoted path.
    const char* name;
    const char* refusal;
    friend void PrintTo(const StandingCase& c, std::ostream* os) { *os << c.name; }
};

class BatchStandingTest : public BatchRunTest,
                          public ::testing::WithParamInterface<StandingCase> {};

TEST_P(BatchStandingTest, ANameThePdfMayNotTakeIsLeftAsItIs) {
    const StandingCase& c = GetParam();
    // As root the run drops to "nobody", so root's things in the shared folder belong to another
    // user. Otherwise, or if there is no such user, the run is made as the runner.
    const passwd* as = geteuid() == 0 ? getpwnam("nobody") : nullptr;
    const std::string kind = c.name;
    if (kind == "AnotherUsersFile" && !as)
        GTEST_SKIP() << "another user's file needs the suite to run as root";
    tree.file("plan.xml", projectXml({"Pour the slab"}));
    tree.folder("shared");
    // Sticky and writable by all, like a shared temporary folder.
    tree.mode("shared", 01777);
    tree.file("victim.txt", "victim's text");
    const std::string pdf = tree.path("shared/plan.pdf");
    // The link points at victim.txt, whose text must still be the same afterwards.
    if (kind == "Link")
        tree.link("shared/plan.pdf", tree.path("victim.txt"));
    else if (kind == "Pipe")
        ASSERT_EQ(::mkfifo(pdf.c_str(), 0666), 0);
    else if (kind == "Folder")
        tree.folder("shared/plan.pdf");
    else
        tree.file("shared/plan.pdf", "root's own PDF");
    if (as) {
        // The run as "nobody" must be able to write its store in the test's home.
        for (const char* path : {"home", "home/.config"})
            ASSERT_EQ(chown(tree.path(path).c_str(), as->pw_uid, as->pw_gid), 0);
    }
    struct stat before {};
    // lstat, so the link itself is recorded and compared, not the file it points to.
    ASSERT_EQ(::lstat(pdf.c_str(), &before), 0);

    const Outcome outcome = run({"--pdf-folder", tree.path("shared"), tree.path("plan.xml")}, as);
    EXPECT_EQ(outcome.status, 1) << outcome.err;
    EXPECT_THAT(outcome.err, HasSubstr("the PDF file \"" + pdf + "\" " + c.refusal));
    struct stat after {};
    ASSERT_EQ(::lstat(pdf.c_str(), &after), 0);
    // The same inode and mode mean nothing was removed and put back under the name.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(contentOf(tree.path("victim.txt")), "victim's text");
    if (kind == "AnotherUsersFile") {
        EXPECT_EQ(contentOf(pdf), "root's own PDF");
    }
    // The folder still holds only the entry placed there, so no temporary or renamed file was left
    // beside it.
    EXPECT_EQ(namesIn(tree.path("shared")), std::set<std::string>{"plan.pdf"});
}

INSTANTIATE_TEST_SUITE_P(Standing, BatchStandingTest,
                         ::testing::Values(StandingCase{"Link", "is a symbolic link"},
                                           StandingCase{"Pipe", "is not a regular file"},
                                           StandingCase{"Folder", "is a folder"},
                                           StandingCase{"AnotherUsersFile",
                                                        "belongs to another user"}),
                         [](const auto& p) { return std::string(p.param.name); });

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
    // With a run as "nobody", that user must own these folders to write the store and the PDFs.
    for (const char* path : {"home", "home/.config", "out1", "out2"}) {
        if (as) {
            ASSERT_EQ(chown(tree.path(path).c_str(), as->pw_uid, as->pw_gid), 0);
        }
    }

    // The first run writes the store, including its printer settings, and a PDF to compare against
    // later.
    Outcome first = run({"--pdf-folder", tree.path("out1"), tree.path("in/first.xml")}, as);
    ASSERT_EQ(first.status, 0) << first.err;
    const std::string earlier = contentOf(tree.path("out1/first.pdf"));
    const std::filesystem::path keyFolder = storeRoot() / "Software";
    // Mode 0500 lets the run still read the folder holding the printer's key but not change
    // entries in it. It is set only after the first run has written there.
    ASSERT_EQ(chmod(keyFolder.c_str(), 0500), 0);
    const Outcome second = run({"--pdf-folder", tree.path("out2"), tree.path("in/a.xml"),
                                tree.path("in/b.xml"), tree.path("in/c.xml")},
                               as);
    // The mode goes back to 0700 right after the run, before any check that could end the test.
    chmod(keyFolder.c_str(), 0700);
    EXPECT_EQ(second.status, 1) << second.err;
    EXPECT_THAT(second.err, HasSubstr("can't be written: Permission denied"));
    // All three files are counted as not printed, so the refusal came before the first one.
    EXPECT_THAT(second.err, HasSubstr("printed 0 of 3 files"));
    EXPECT_EQ(contentOf(tree.path("out1/first.pdf")), earlier);
    // Nothing was printed into the second run's folder either.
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
    // Both runs start before either is waited for, so they compete for the same printer. They
    // share a home, and so a store, but print to their own folders.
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
    // Two PDFs per folder and no other entry, so no file of one run landed in the other's folder
    // and no temporary file stayed.
    EXPECT_EQ(files, 4);
}

// While another run holds the PDF printer the command says it waits, and gives up on the file
// after --lock-timeout.
TEST_F(BatchRunTest, AFileThatWaitedPastTheLockTimeoutFails) {
    tree.file("plan.xml", projectXml({"Pour the slab"}));
    tree.folder("out");
    PosixKeyValueStore store(storeRoot());
    // Holds the printer key's lock in the store the run uses, as another print run would. It stays
    // held until otherRun goes out of scope at the end of the test, and a null result means the
    // lock could not be taken.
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
    // Each pass adds one character, turning every 60th into '/' so no name part passes 59
    // characters. For example "long" grows with 'f's to 59 characters, then a '/' is added, and so
    // on until the full path reaches 266.
    while (tree.path(relative).size() < 266)
        relative += relative.size() % 60 == 59 ? '/' : 'f';
    // Trims any overshoot so the full path is exactly 266 characters long.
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
    // The page size is in points, width first, as pdfPageSize gives it; for example "842 x 595" is
    // A4 lying on its side.
    const char* pageSize; // "" when no PDF is written
    int pages;
    // The text expected in standard error. An empty string matches any output.
    const char* said; // part of standard error
};

void PrintTo(const PageOptionCase& c, std::ostream* os) {
    *os << c.name;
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
    // A refused option must leave the folder empty. Standard error must not name plan.xml, which
    // shows the command stopped before the first file.
    if (std::string(c.pageSize).empty()) {
        EXPECT_TRUE(std::filesystem::is_empty(tree.path("out")));
        EXPECT_THAT(outcome.err, ::testing::Not(HasSubstr("plan.xml")));
        return;
    }
    EXPECT_EQ(pdfPageSize(QString::fromStdString(pdf)), c.pageSize);
    const QString text = pdfText(QString::fromStdString(pdf));
    // Pages are counted by form feeds in the extracted text. The footer "Page 1 of N" and the last
    // task name are checked as well.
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

// How a print fails after its PDF was begun, each for real.
enum class Failing { PageLimit, DiskFull, ServerStoppedPastItsDeadline, CommandKilled };

struct FailedPrintCase {
    const char* name;
    Failing failing;
    int tasks;
    // An empty reason matches any output, for a command that is killed and says nothing.
    const char* reason; // what the command says, if anything
    friend void PrintTo(const FailedPrintCase& c, std::ostream* os) { *os << c.name; }
};

class BatchFailedPrintTest : public BatchRunTest,
                             public ::testing::WithParamInterface<FailedPrintCase> {};

// Yesterday's PDF stays as it was when today's print of that name fails, however it fails, and
// nothing but PDFs is left in the folder.
TEST_P(BatchFailedPrintTest, TheOlderPdfSurvivesAndNothingIsLeftBehind) {
    const FailedPrintCase& c = GetParam();
    std::vector<std::string> tasks;
    for (int i = 1; i <= c.tasks; ++i)
        tasks.push_back("Task " + std::to_string(i));
    tree.file("in/big.xml", projectXml(tasks));
    tree.folder("out");
    std::optional<SmallFileSystem> small;
    if (c.failing == Failing::DiskFull) {
        // The 300k file system covers the whole out folder, so the older PDF written next lives on
        // it as well.
        small.emplace(tree.path("out"), "300k");
        if (!small->mounted())
            GTEST_SKIP() << "a small file system can't be mounted here (needs root)";
    }
    // The older PDF starts with "%PDF" and ends with "%%EOF", so it differs from anything the run
    // might write and its text can be compared byte for byte.
    const std::string older = "%PDF-1.4 yesterday's plan\n" + std::string(100000, 'x') + "%%EOF\n";
    tree.file("out/big.pdf", older);
    std::vector<std::string> arguments = {"--no-wait", "--pdf-folder", tree.path("out"),
                                          tree.path("in/big.xml")};
    if (c.failing == Failing::ServerStoppedPastItsDeadline)
        arguments.insert(arguments.begin(), {"--call-timeout", "1"});

    QObject owner;
    QProcess* process = start(arguments, &owner);
    std::vector<pid_t> servers;
    if (c.failing == Failing::ServerStoppedPastItsDeadline || c.failing == Failing::CommandKilled) {
        // The moment the server writes the new PDF.
        std::optional<Writer> writer;
        while (!writer && process->state() != QProcess::NotRunning) {
            // Polls about every 2 ms until a descendant holds a file other than big.pdf open in
            // out, or the run ends first.
            process->waitForFinished(2);
            servers = descendantsOf(static_cast<pid_t>(process->processId()));
            writer = writerInto(servers, tree.path("out"), tree.path("out/big.pdf"));
        }
        // finish also reaps the run and reports its standard error when it never began a PDF.
        ASSERT_TRUE(writer) << "the PDF was never begun: " << finish(process).err;
        if (c.failing == Failing::ServerStoppedPastItsDeadline)
            ::kill(writer->pid, SIGSTOP);
        else
            ::kill(static_cast<pid_t>(process->processId()), SIGKILL);
    }
    const Outcome outcome = finish(process);
    // The servers are not this process's children, so their end is watched through /proc before
    // the folder is checked.
    for (const pid_t server : servers)
        EXPECT_TRUE(waitForEnd(server)) << server;

    EXPECT_NE(outcome.status, 0) << outcome.err;
    EXPECT_THAT(outcome.err, HasSubstr(c.reason));
    EXPECT_EQ(contentOf(tree.path("out/big.pdf")), older);
    // Only big.pdf remains, so no partial or temporary file of the failed print was left.
    EXPECT_EQ(namesIn(tree.path("out")), std::set<std::string>{"big.pdf"});
}

INSTANTIATE_TEST_SUITE_P(
    Failures, BatchFailedPrintTest,
    ::testing::Values(FailedPrintCase{"PageLimit", Failing::PageLimit, 60000, "pages"},
                      FailedPrintCase{"DiskFull", Failing::DiskFull, 3000, "refused a new page"},
                      FailedPrintCase{"ServerStoppedPastItsDeadline",
                                      Failing::ServerStoppedPastItsDeadline, 3000,
                                      "did not answer"},
                      FailedPrintCase{"CommandKilled", Failing::CommandKilled, 3000, ""}),
    [](const auto& p) { return std::string(p.param.name); });

// The command killed at 25 moments spread over a run of two files (at its start; as each file
// begins; while each PDF is written, at every tenth of its size; as each PDF is put in place):
// every PDF in the folder is whole, yesterday's or today's, and nothing else is left.
TEST_F(BatchRunTest, KillingTheCommandAtAnyMomentLeavesOnlyWholePdfs) {
    const std::vector<std::string> names = {"first", "second"};
    std::vector<std::string> arguments = {"--no-wait", "--pdf-folder", tree.path("out")};
    for (const std::string& name : names) {
        std::vector<std::string> tasks;
        for (int i = 1; i <= 1500; ++i)
            tasks.push_back(name + " task " + std::to_string(i));
        tree.file("in/" + name + ".xml", projectXml(tasks));
        arguments.push_back(tree.path("in/" + name + ".xml"));
    }
    tree.folder("out");
    const std::set<std::string> pdfs = {"first.pdf", "second.pdf"};
    // A full uninterrupted run first gives the final size of each PDF, which sets the kill points
    // while writing.
    const Outcome whole = run(arguments);
    ASSERT_EQ(whole.status, 0) << whole.err;
    ASSERT_EQ(namesIn(tree.path("out")), pdfs);
    std::vector<long long> sizes;
    for (const std::string& name : names)
        sizes.push_back(
            static_cast<long long>(std::filesystem::file_size(tree.path("out/" + name + ".pdf"))));

    // Where a run stands: files begun, PDFs put in place, the PDF being written.
    struct Progress {
        int begun = 0;
        int placed = 0;
        std::optional<Writer> writing;
    };
    using Moment = std::function<bool(const Progress&)>;
    // The first moment is always true, so the command is killed as soon as it is first polled.
    std::vector<Moment> moments = {[](const Progress&) { return true; }};
    for (int file = 1; file <= 2; ++file) {
        moments.push_back([file](const Progress& p) { return p.begun >= file; });
        for (int tenth = 0; tenth < 10; ++tenth) {
            // Tenth 0 gives size 0, so that moment falls as soon as any writer is seen. With a PDF
            // of 500000 bytes, tenth 3 waits for 150000.
            const long long size = sizes[static_cast<std::size_t>(file - 1)] * tenth / 10;
            moments.push_back([file, size](const Progress& p) {
                // A moment already passed still counts, so a poll that missed the writing window
                // kills at the next poll instead of never.
                return p.placed >= file ||
                       (p.placed == file - 1 && p.writing && p.writing->size >= size);
            });
        }
        moments.push_back([file](const Progress& p) { return p.placed >= file; });
    }
    // One start moment plus, for each of the 2 files, begun, ten tenths and placed: 1 + 2 × 12 =
    // 25.
    ASSERT_EQ(moments.size(), 25u);

    int whileWriting = 0;
    for (std::size_t k = 0; k < moments.size(); ++k) {
        std::vector<ino_t> inodes;
        // Inodes are taken anew before each run, because the previous run may already have
        // replaced the PDFs.
        for (const std::string& name : names)
            inodes.push_back(inodeOf(tree.path("out/" + name + ".pdf")));
        QObject owner;
        QProcess* process = start(arguments, &owner);
        ASSERT_TRUE(process->waitForStarted(30000));
        const auto pid = static_cast<pid_t>(process->processId());
        std::string err;
        std::vector<pid_t> servers;
        Progress progress;
        while (process->state() != QProcess::NotRunning) {
            err += process->readAllStandardError().toStdString();
            progress.begun = 0;
            // begun is recounted from all of standard error gathered so far, one per "Processing:
            // " line.
            for (std::size_t at = err.find("Processing: "); at != std::string::npos;
                 at = err.find("Processing: ", at + 1))
                ++progress.begun;
            progress.placed = 0;
            for (std::size_t i = 0; i < names.size(); ++i)
                if (inodeOf(tree.path("out/" + names[i] + ".pdf")) != inodes[i])
                    ++progress.placed;
            servers = descendantsOf(pid);
            // An empty except counts any file open in out, including the PDF being replaced.
            progress.writing = writerInto(servers, tree.path("out"), "");
            if (moments[k](progress)) {
                // Counts the kills that fell while a file in out was open for writing.
                whileWriting += progress.writing ? 1 : 0;
                ::kill(pid, SIGKILL);
                break;
            }
            // Doubles as the poll's short sleep and lets new standard error arrive.
            process->waitForReadyRead(2);
        }
        process->waitForFinished(30000);
        for (const pid_t server : servers)
            EXPECT_TRUE(waitForEnd(server)) << "moment " << k;
        // Exactly the two PDFs, whichever run wrote them, and nothing else.
        EXPECT_EQ(namesIn(tree.path("out")), pdfs) << "moment " << k;
        for (const std::string& name : pdfs) {
            const std::string content = contentOf(tree.path("out/" + name));
            EXPECT_EQ(content.rfind("%PDF", 0), 0u) << name << " at moment " << k;
            // The end marker must lie within the last 16 bytes. For a file shorter than that, the
            // start position wraps past the end, find returns npos and the check fails.
            EXPECT_NE(content.find("%%EOF", content.size() - 16), std::string::npos)
                << name << " at moment " << k;
        }
    }
    // Most kills land while a PDF is being written, the moment a temporary file would stay.
    EXPECT_GE(whileWriting, 10);
    // Writes the count into the test report.
    RecordProperty("killsWhileWriting", whileWriting);
}

} // namespace
