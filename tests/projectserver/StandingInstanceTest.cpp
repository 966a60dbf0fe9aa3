// The standing instance: a server started with --serve that "find the running instance" finds
// through its socket in the private runtime folder.
#include "platform/AutomationServer.h"
#include "platform/PlatformServices.h"
#include "platform/posix/RuntimeSocket.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

const std::string programFolder = TANDOREL_BIN_DIR;

class StandingInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_previous = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toUtf8());
        m_server = platform::createAutomationServer(programFolder);
    }
    void TearDown() override {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            m_process.waitForFinished(10000);
        }
        qputenv("XDG_RUNTIME_DIR", m_previous);
    }

    // Starts the standing instance and waits until its socket answers.
    bool startStanding() {
        m_process.setProgram(QString::fromStdString(programFolder + "/tandorel-project-server"));
        m_process.setArguments({QStringLiteral("--serve")});
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        if (!m_process.waitForStarted())
            return false;
        const auto path = RuntimeSocket::path("MSProject.Application");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            if (const int fd = RuntimeSocket::connectTo(*path); fd >= 0) {
                ::close(fd);
                return true;
            }
            if (m_process.state() == QProcess::NotRunning)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    AutomationError::Kind failureKind() {
        try {
            m_server->getActiveObject("MSProject.Application");
        } catch (const AutomationError& error) {
            return error.kind();
        }
        return AutomationError::Kind::Other;
    }

    QTemporaryDir m_runtime;
    QByteArray m_previous;
    QProcess m_process;
    std::unique_ptr<AutomationServer> m_server;
};

} // namespace

TEST_F(StandingInstanceTest, NoStandingInstanceIsNotRunning) {
    EXPECT_EQ(failureKind(), AutomationError::Kind::NotRunning);
}

TEST_F(StandingInstanceTest, RunningInstanceIsFoundAndNamesItself) {
    ASSERT_TRUE(startStanding());
    struct stat info {};
    ASSERT_EQ(::stat(RuntimeSocket::folder()->c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    auto running = m_server->getActiveObject("MSProject.Application");
    EXPECT_EQ(running->defaultValue(), Variant("Microsoft Project"));
    running.reset();
    // Found again by the next look; quit ends it and removes its socket.
    auto again = m_server->getActiveObject("MSProject.Application");
    again->call("quit", {std::int16_t(0)});
    again.reset();
    ASSERT_TRUE(m_process.waitForFinished(20000));
    EXPECT_EQ(m_process.exitCode(), 0);
    EXPECT_EQ(failureKind(), AutomationError::Kind::NotRunning);
}

TEST_F(StandingInstanceTest, StopIsSeenAtOnceWithASilentClientConnected) {
    // Silent before a request, and silent in the middle of one.
    for (const std::string said : {"", "{\"id\":2,\"op\""}) {
        ASSERT_TRUE(startStanding());
        const int client = RuntimeSocket::connectTo(*RuntimeSocket::path("MSProject.Application"));
        ASSERT_GE(client, 0);
        // One answered request shows the server is on this connection; then it goes silent.
        const std::string request = "{\"id\":1,\"op\":\"default\"}\n" + said;
        ASSERT_EQ(::send(client, request.data(), request.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(request.size()));
        char answer[256];
        ASSERT_GT(::read(client, answer, sizeof answer), 0);
        m_process.terminate();
        // Far below the silent client's 30 s limit, which the stop once had to wait out.
        EXPECT_TRUE(m_process.waitForFinished(10000)) << "with \"" << said << "\" said";
        EXPECT_EQ(m_process.exitStatus(), QProcess::NormalExit);
        ::close(client);
    }
}

TEST_F(StandingInstanceTest, FolderOpenToOthersIsNotTrusted) {
    ASSERT_TRUE(startStanding());
    ASSERT_EQ(::chmod(RuntimeSocket::folder()->c_str(), 0755), 0);
    EXPECT_EQ(failureKind(), AutomationError::Kind::NotRunning);
    ASSERT_EQ(::chmod(RuntimeSocket::folder()->c_str(), 0700), 0);
}

TEST_F(StandingInstanceTest, SecondStandingInstanceRefusesToStart) {
    ASSERT_TRUE(startStanding());
    QProcess second;
    second.start(QString::fromStdString(programFolder + "/tandorel-project-server"),
                 {QStringLiteral("--serve")});
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_NE(second.exitCode(), 0);
    EXPECT_TRUE(second.readAllStandardError().contains("already running"));
}

TEST_F(StandingInstanceTest, PeerOfAnotherUserIsRefused) {
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to connect as another user";
    ASSERT_TRUE(startStanding());
    // The folder is private; let the other user reach the socket to show the server's own check.
    ASSERT_EQ(::chmod(m_runtime.path().toLocal8Bit().constData(), 0711), 0);
    ASSERT_EQ(::chmod(RuntimeSocket::folder()->c_str(), 0711), 0);
    ASSERT_EQ(::chmod(RuntimeSocket::path("MSProject.Application")->c_str(), 0777), 0);
    const std::string path = *RuntimeSocket::path("MSProject.Application");
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(10);
        const int fd = RuntimeSocket::connectTo(path);
        if (fd < 0)
            ::_exit(11);
        const char request[] = "{\"id\":1,\"op\":\"default\",\"object\":0}\n";
        // The server may close on us before we write: no SIGPIPE for that.
        if (::send(fd, request, sizeof request - 1, MSG_NOSIGNAL) < 0) {
            ::_exit(0); // closed on us already: refused
        }
        char answer[256];
        ::_exit(::read(fd, answer, sizeof answer) > 0 ? 12 : 0); // 0: closed unanswered
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: no setuid, 11: no connect, 12: answered";
    ASSERT_EQ(::chmod(RuntimeSocket::folder()->c_str(), 0700), 0);
    // The owner is still served.
    EXPECT_EQ(m_server->getActiveObject("MSProject.Application")->defaultValue(),
              Variant("Microsoft Project"));
}

TEST_F(StandingInstanceTest, InstanceOfAnotherUserIsNotUsed) {
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to listen as another user";
    // Something listens on the socket in our own private folder, but as another user: no
    // instance of ours, so nothing is sent to it.
    ASSERT_EQ(::mkdir(RuntimeSocket::folder()->c_str(), 0700), 0);
    const std::string path = *RuntimeSocket::path("MSProject.Application");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        // Bound while still root, in the private folder; listening as the other user.
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::setgid(65534) != 0 || ::setuid(65534) != 0 || ::listen(fd, 4) != 0)
            ::_exit(10);
        if (::write(ready[1], "!", 1) != 1)
            ::_exit(11);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char said = 0;
    ASSERT_EQ(::read(ready[0], &said, 1), 1) << "the other user's listener did not start";
    ::close(ready[0]);
    try {
        m_server->getActiveObject("MSProject.Application");
        ADD_FAILURE() << "an instance of another user was used";
    } catch (const AutomationError& error) {
        EXPECT_EQ(error.kind(), AutomationError::Kind::NotRunning);
        EXPECT_NE(std::string(error.what()).find("belongs to another user"), std::string::npos)
            << error.what();
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
}
