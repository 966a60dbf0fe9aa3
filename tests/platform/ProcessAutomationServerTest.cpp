// The real project server started as a child process and driven through the automation
// interface, as the print run drives it; and servers that misbehave (shell scripts standing in
// for a server that crashes or talks nonsense).
#include "platform/posix/ProcessAutomationServer.h"
#include "platform/AutomationServer.h"
#include "platform/PlatformServices.h"
#include "platform/posix/PosixKeyValueStore.h"
#include "support/Corpus.h"
#include "support/PdfText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <dirent.h>
#include <fstream>
#include <set>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::string programFolder = TANDOREL_BIN_DIR;

std::vector<Variant> printArguments() {
    std::vector<Variant> args(10, Variant::omitted());
    args.emplace_back(false);
    return args;
}

std::shared_ptr<AutomationObject> openReadOnly(AutomationServer& server, const std::string& path) {
    auto instance = server.createObject("MSProject.Application");
    auto application = instance->getProperty("Application").toObject();
    application->call("FileOpen", {}, {{"name", path}, {"ReadOnly", true}});
    return instance;
}

std::string failureOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const AutomationError& error) {
        return error.what();
    }
    return "(no failure)";
}

// A stand-in server: a shell script under the name the program starts.
class ScriptServer {
public:
    explicit ScriptServer(const QString& body) {
        const QString path = m_folder.path() + "/tandorel-project-server";
        QFile script(path);
        script.open(QIODevice::WriteOnly);
        script.write(("#!/bin/sh\n" + body + "\n").toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    std::string folder() const { return m_folder.path().toStdString(); }

private:
    QTemporaryDir m_folder;
};

// The processes whose parent is `parent`, from /proc.
std::set<pid_t> childrenOf(pid_t parent) {
    std::set<pid_t> children;
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return children;
    while (const dirent* entry = ::readdir(proc)) {
        const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        if (pid <= 0)
            continue;
        std::ifstream stat("/proc/" + std::string(entry->d_name) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        // "pid (name) state ppid ...": the name may hold anything, so read after its last ")".
        const auto close = text.rfind(')');
        if (close == std::string::npos)
            continue;
        char state = 0;
        int ppid = 0;
        if (std::sscanf(text.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == parent)
            children.insert(pid);
    }
    ::closedir(proc);
    return children;
}

// The pids a script server wrote into its file, one a line.
std::vector<pid_t> pidsIn(const QString& file) {
    std::vector<pid_t> pids;
    QFile f(file);
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray& line : f.readAll().split('\n'))
            if (line.toInt() > 0)
                pids.push_back(line.toInt());
    return pids;
}

// Gone and reaped: not even a zombie is left of it.
bool gone(pid_t pid) {
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

long peakResidentKb() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// AddressSanitizer holds freed blocks back in its quarantine (256 MB unless ASAN_OPTIONS says
// otherwise) and pads each block, so memory let go still counts in the peak for that long.
#if defined(__SANITIZE_ADDRESS__)
constexpr long sanitizerHoldMb = 256 + 64;
#else
constexpr long sanitizerHoldMb = 0;
#endif

// Answers the start-up greeting, then behaves as told for the next request.
const QString greeting = QStringLiteral(
    "read line; echo '{\"id\":1,\"ok\":true,\"value\":\"Microsoft Project\"}'; read line; ");

} // namespace

TEST(ProcessAutomationServer, PrintsAFileToThePdfPrinterWithTheRunsCalls) {
    SKIP_WITHOUT_CORPUS();
    QTemporaryDir out;
    const std::string pdf = out.path().toStdString() + "/links.pdf";
    platform::createKeyValueStore()->writeStrings("Software\\Veskari PDF Writer",
                                                  {{"OutputFile", pdf}, {"BypassSaveAs", "1"}});
    auto server = platform::createAutomationServer(programFolder);
    auto instance = openReadOnly(*server, corpus::path("task-links-project2013-mspdi.xml"));
    auto application = instance->getProperty("Application").toObject();
    EXPECT_EQ(application->call("FilePrintSetup", {"Veskari PDF Writer"}), Variant(true));
    EXPECT_EQ(application->call("FilePrint", printArguments()), Variant(true));
    instance->call("quit", {std::int16_t(0)});

    ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(pdf)));
    const QString text = pdfText(QString::fromStdString(pdf));
    EXPECT_TRUE(text.contains("Task 1")) << text.toStdString();
    EXPECT_TRUE(text.contains("task-links-project2013-mspdi")) << text.toStdString();
    // Nothing but the PDF is left in the folder: no temporary file.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(ProcessAutomationServer, DefaultPropertyIsTheApplicationName) {
    auto server = platform::createAutomationServer(programFolder);
    auto instance = server->createObject("MSProject.Application");
    EXPECT_EQ(instance->defaultValue(), Variant("Microsoft Project"));
}

TEST(ProcessAutomationServer, EachInstanceIsItsOwnProcess) {
    SKIP_WITHOUT_CORPUS();
    auto server = platform::createAutomationServer(programFolder);
    auto first = openReadOnly(*server, corpus::path("task-links-project2013-mspdi.xml"));
    auto second = server->createObject("MSProject.Application");
    // The second instance has no project open: printing there fails, the first is untouched.
    EXPECT_NE(
        failureOf([&] { second->call("FilePrint", printArguments()); }).find("no open project"),
        std::string::npos);
    first->call("quit", {std::int16_t(0)});
}

TEST(ProcessAutomationServer, ServerFailuresArriveWithTheirDescription) {
    auto server = platform::createAutomationServer(programFolder);
    auto instance = server->createObject("MSProject.Application");
    EXPECT_EQ(failureOf([&] { instance->call("FileSave", {}); }), "Member not found: FileSave");
    EXPECT_NE(failureOf([&] {
                  instance->call("FilePrintSetup", {"No Such Printer"});
              }).find("The printer \"No Such Printer\" is not available."),
              std::string::npos);
    EXPECT_NE(failureOf([&] { instance->call("FilePrint", {"one"}); }).find("Type mismatch"),
              std::string::npos);
    const std::string missing = failureOf([&] {
        instance->call("FileOpen", {}, {{"name", "/nowhere/plan.xml"}, {"ReadOnly", true}});
    });
    EXPECT_NE(missing.find("/nowhere/plan.xml"), std::string::npos);
    EXPECT_NE(missing.find("not found"), std::string::npos);
    // After failures the instance still answers.
    EXPECT_EQ(instance->defaultValue(), Variant("Microsoft Project"));
}

TEST(ProcessAutomationServer, MppFilesOpenAndBadOnesFailWithTheReason) {
    SKIP_WITHOUT_CORPUS();
    auto server = platform::createAutomationServer(programFolder);
    EXPECT_EQ(
        failureOf([&] { openReadOnly(*server, corpus::path("task-links-project2013-mpp14.mpp")); }),
        "(no failure)");
    QTemporaryDir folder;
    const std::string file = folder.filePath("Notes.mpp").toStdString();
    QFile notes(QString::fromStdString(file));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("Task list\n");
    notes.close();
    const std::string failure = failureOf([&] { openReadOnly(*server, file); });
    EXPECT_NE(failure.find(file), std::string::npos) << failure;
    EXPECT_NE(failure.find("it is not a Microsoft Project file"), std::string::npos) << failure;
}

TEST(ProcessAutomationServer, CallsAfterQuitFail) {
    auto server = platform::createAutomationServer(programFolder);
    auto instance = server->createObject("MSProject.Application");
    auto application = instance->getProperty("Application").toObject();
    instance->call("quit", {std::int16_t(0)});
    EXPECT_NE(failureOf([&] { application->call("FilePrint", printArguments()); }).find("has quit"),
              std::string::npos);
}

TEST(ProcessAutomationServer, NoServerBesideTheProgramIsNotRegistered) {
    QTemporaryDir empty;
    auto server = platform::createAutomationServer(empty.path().toStdString());
    try {
        server->createObject("MSProject.Application");
        FAIL() << "created without a server";
    } catch (const AutomationError& error) {
        EXPECT_EQ(error.kind(), AutomationError::Kind::NotRegistered);
    }
    try {
        platform::createAutomationServer(programFolder)->createObject("Excel.Application");
        FAIL() << "created an unknown class";
    } catch (const AutomationError& error) {
        EXPECT_EQ(error.kind(), AutomationError::Kind::NotRegistered);
    }
}

TEST(ProcessAutomationServer, ServerThatCrashesMidCallFailsThatCall) {
    ScriptServer crashing(greeting + "kill -SEGV $$");
    auto server = platform::createAutomationServer(crashing.folder());
    auto instance = server->createObject("MSProject.Application");
    const std::string failure = failureOf([&] { instance->call("FilePrint", printArguments()); });
    EXPECT_NE(failure.find("ended unexpectedly during FilePrint"), std::string::npos) << failure;
    EXPECT_NE(failure.find("signal 11"), std::string::npos) << failure;
    // The next call fails at once and clearly, without touching the dead process.
    EXPECT_NE(
        failureOf([&] { instance->call("quit", {std::int16_t(0)}); }).find("no longer available"),
        std::string::npos);
}

TEST(ProcessAutomationServer, ServerThatExitsBeforeStartingIsReported) {
    ScriptServer exiting(QStringLiteral("exit 7"));
    auto server = platform::createAutomationServer(exiting.folder());
    EXPECT_NE(failureOf([&] { server->createObject("MSProject.Application"); }).find("exit code 7"),
              std::string::npos);
}

TEST(ProcessAutomationServer, MalformedAnswerIsReported) {
    ScriptServer talking(greeting + "echo 'this is not json'; read line");
    auto server = platform::createAutomationServer(talking.folder());
    auto instance = server->createObject("MSProject.Application");
    EXPECT_NE(failureOf([&] { instance->defaultValue(); }).find("malformed answer"),
              std::string::npos);
}

TEST(ProcessAutomationServer, ReleasingTheInstanceEndsTheServer) {
    // The script records its pid, then waits for its input to close like the real server. The
    // instance's process is the first to record it; the spare started after it comes next.
    // Past its input's end it records that it ended by itself.
    QTemporaryDir scratch;
    const QString pidFile = scratch.path() + "/pid";
    const QString endFile = scratch.path() + "/ended";
    ScriptServer waiting("echo $$ >> '" + pidFile + "'; " +
                         greeting.left(greeting.lastIndexOf("read line;")) +
                         "cat > /dev/null; echo $$ >> '" + endFile + "'");
    auto server = platform::createAutomationServer(waiting.folder());
    auto instance = server->createObject("MSProject.Application");
    const std::vector<pid_t> pids = pidsIn(pidFile);
    ASSERT_FALSE(pids.empty());
    instance.reset(); // closes the pipes and reaps the process
    EXPECT_TRUE(gone(pids.front()));
    // It was let end, not killed.
    EXPECT_EQ(pidsIn(endFile), std::vector<pid_t>{pids.front()});
    server.reset(); // and the spare with it
    for (const pid_t pid : pidsIn(pidFile))
        EXPECT_TRUE(gone(pid)) << "process " << pid << " was left behind";
}

TEST(ProcessAutomationServer, RealServerExitsWhenItsPipeCloses) {
    // By itself, with success: the client's own kill of a server that lives on is not it.
    QProcess alone;
    alone.start(QString::fromStdString(programFolder + "/tandorel-project-server"), {});
    ASSERT_TRUE(alone.waitForStarted(10000));
    alone.closeWriteChannel();
    ASSERT_TRUE(alone.waitForFinished(20000)) << "the server lived on after its input closed";
    EXPECT_EQ(alone.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(alone.exitCode(), 0);

    // Through the client: releasing the instance reaps its process.
    ProcessAutomationServer server(programFolder);
    auto instance = server.createObject("MSProject.Application");
    std::set<pid_t> running = childrenOf(::getpid());
    running.erase(server.sparePid());
    ASSERT_EQ(running.size(), 1u);
    const pid_t pid = *running.begin();
    instance.reset();
    EXPECT_TRUE(gone(pid));
}

// Servers that hang, break the protocol or flood the client: each fails its call (or the start)
// with a clear description, within a bound of time and memory, and leaves no process behind.
struct HostileCase {
    const char* name;
    bool atStart;        // misbehaves before the start-up greeting is answered
    const char* body;    // the script, after the greeting unless atStart
    const char* failure; // part of the description
    int callTimeoutMs;
    long memoryBoundMb; // 0: no bound to check
    friend void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }
};

class HostileServerTest : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileServerTest, FailsCleanlyWithinBoundsAndLeavesNoProcess) {
    const HostileCase& c = GetParam();
    QTemporaryDir scratch;
    const QString pidFile = scratch.path() + "/pids";
    const QString body = QString::fromUtf8(c.body);
    ScriptServer hostile("echo $$ >> '" + pidFile + "'; " + (c.atStart ? body : greeting + body));
    const long peakBefore = peakResidentKb();
    const auto started = std::chrono::steady_clock::now();
    std::string failure;
    {
        ProcessAutomationServer server(hostile.folder(),
                                       std::chrono::milliseconds(c.callTimeoutMs));
        failure = failureOf([&] {
            auto instance = server.createObject("MSProject.Application");
            instance->defaultValue();
        });
    }
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_NE(failure.find(c.failure), std::string::npos) << failure;
    // A bound, far above what the case needs, that a hang or a wait for the peer would break.
    EXPECT_LT(took, std::chrono::seconds(20));
    if (c.memoryBoundMb > 0) {
        EXPECT_LT(peakResidentKb() - peakBefore, (c.memoryBoundMb + sanitizerHoldMb) * 1024);
    }
    const std::vector<pid_t> pids = pidsIn(pidFile);
    EXPECT_FALSE(pids.empty());
    for (const pid_t pid : pids)
        EXPECT_TRUE(gone(pid)) << "process " << pid << " was left behind";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileServerTest,
    ::testing::Values(
        HostileCase{"Silent", true, "exec sleep 1000", "did not answer within 200 ms", 200, 0},
        HostileCase{"Stopped", true, "kill -STOP $$", "it was ended", 200, 0},
        HostileCase{"HalfALine", true, "printf '{\"id\":1,\"ok\":'; exec sleep 1000",
                    "did not answer within 200 ms during start-up", 200, 0},
        HostileCase{"ClosesItsOutputAndLivesOn", false, "exec >&-; exec sleep 1000",
                    "ended unexpectedly during the default property", 10000, 0},
        HostileCase{"WrongId", false, "echo '{\"id\":99,\"ok\":true,\"value\":1}'; exec sleep 1000",
                    "malformed answer", 10000, 0},
        HostileCase{"NoOk", false, "echo '{\"id\":2,\"value\":1}'; exec sleep 1000",
                    "malformed answer", 10000, 0},
        HostileCase{"OkNotABoolean", false,
                    "echo '{\"id\":2,\"ok\":\"yes\",\"value\":1}'; exec sleep 1000",
                    "malformed answer", 10000, 0},
        HostileCase{"NoId", false, "echo '{\"ok\":true,\"value\":1}'; exec sleep 1000",
                    "malformed answer", 10000, 0},
        // 80 MB without a line break: refused at the line limit, the memory it held let go.
        HostileCase{"EightyMegabyteLine", false,
                    "head -c 83886080 /dev/zero | tr '\\0' a; exec sleep 1000", "too long", 10000,
                    200},
        // A million arrays deep: no stack is spent on it, in the parse or anywhere after.
        HostileCase{"DeeplyNestedAnswer", false,
                    "printf '{\"id\":2,\"ok\":true,\"value\":'; head -c 1000000 /dev/zero | tr "
                    "'\\0' '['; head -c 1000000 /dev/zero | tr '\\0' ']'; echo '}'; exec sleep "
                    "1000",
                    "malformed answer", 10000, 100}),
    [](const auto& p) { return std::string(p.param.name); });

// The warm instance: one process is kept started ahead of the next createObject.
TEST(WarmInstance, EachInstanceServesOneFileAndEndsWhileTheSpareWaits) {
    SKIP_WITHOUT_CORPUS();
    ASSERT_TRUE(childrenOf(::getpid()).empty());
    ProcessAutomationServer server(programFolder);
    auto first = server.createObject("MSProject.Application");
    const pid_t spare = server.sparePid();
    ASSERT_GT(spare, 0);
    std::set<pid_t> running = childrenOf(::getpid());
    ASSERT_EQ(running.size(), 2u);
    running.erase(spare);
    const pid_t firstPid = *running.begin();

    auto application = first->getProperty("Application").toObject();
    application->call(
        "FileOpen", {},
        {{"name", corpus::path("task-links-project2013-mspdi.xml")}, {"ReadOnly", true}});
    first->call("quit", {std::int16_t(0)});
    application.reset();
    first.reset();
    EXPECT_TRUE(gone(firstPid));
    EXPECT_EQ(childrenOf(::getpid()), std::set<pid_t>{spare});

    // The next instance is the spare, and a new spare takes its place.
    auto second = server.createObject("MSProject.Application");
    EXPECT_EQ(second->defaultValue(), Variant("Microsoft Project"));
    EXPECT_NE(server.sparePid(), spare);
    EXPECT_EQ(childrenOf(::getpid()), (std::set<pid_t>{spare, server.sparePid()}));
    second.reset();
    server.releaseSpare();
    EXPECT_EQ(server.sparePid(), -1);
    EXPECT_TRUE(childrenOf(::getpid()).empty());
}

TEST(WarmInstance, NothingIsLeftAfterAFailingFile) {
    QTemporaryDir folder;
    const QString notes = folder.filePath("Notes.mpp");
    QFile file(notes);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Task list\n");
    file.close();
    {
        ProcessAutomationServer server(programFolder);
        EXPECT_NE(failureOf([&] {
                      openReadOnly(server, notes.toStdString());
                  }).find("it is not a Microsoft Project file"),
                  std::string::npos);
        EXPECT_EQ(childrenOf(::getpid()), std::set<pid_t>{server.sparePid()});
    }
    EXPECT_TRUE(childrenOf(::getpid()).empty());
}

TEST(WarmInstance, NothingIsLeftWhenTheClientIsInterrupted) {
    // A reaper process adopts what its child leaves behind, so that the test sees every server
    // process end however the client went: the client, interrupted with SIGINT while its
    // instance is stopped (and so cannot see its input close), must take both servers along.
    const pid_t reaper = ::fork();
    ASSERT_GE(reaper, 0);
    if (reaper == 0) {
        ::prctl(PR_SET_CHILD_SUBREAPER, 1);
        ::alarm(20); // a server left running ends the reaper with SIGALRM: the test fails
        int ready[2];
        if (::pipe(ready) != 0)
            ::_exit(10);
        const pid_t client = ::fork();
        if (client == 0) {
            ::close(ready[0]);
            ProcessAutomationServer server(programFolder);
            auto instance = server.createObject("MSProject.Application");
            pid_t pids[2] = {-1, server.sparePid()};
            for (const pid_t child : childrenOf(::getpid()))
                if (child != pids[1])
                    pids[0] = child;
            ::kill(pids[0], SIGSTOP);
            if (::write(ready[1], pids, sizeof pids) != sizeof pids)
                ::_exit(11);
            ::pause();
            ::_exit(12);
        }
        ::close(ready[1]);
        pid_t pids[2] = {-1, -1};
        if (::read(ready[0], pids, sizeof pids) != sizeof pids || pids[0] <= 0 || pids[1] <= 0)
            ::_exit(13);
        ::kill(client, SIGINT);
        int status = 0;
        if (::waitpid(client, &status, 0) != client || !WIFSIGNALED(status))
            ::_exit(14);
        for (const pid_t pid : pids)
            if (::waitpid(pid, &status, 0) != pid)
                ::_exit(15);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(reaper, &status, 0), reaper);
    EXPECT_TRUE(WIFEXITED(status))
        << "the reaper was ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0)
        << " (14: SIGALRM, a server process was left running)";
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
}
