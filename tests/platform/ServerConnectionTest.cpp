// The client's end of a standing instance, on a socket: a peer that stays silent, hangs up or
// talks nonsense fails the call with a clear description, and the connection is closed. There is
// no process of ours behind a socket, so none is waited for or signalled.
#include "platform/posix/ServerConnection.h"
#include "platform/AutomationServer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct PeerCase {
    const char* name;
    // Written by the peer before the call; null: nothing, and the peer stays silent.
    const char* answer;
    bool hangsUp;        // the peer shuts its end after the answer
    bool interrupted;    // a signal arrives while the call waits
    const char* failure; // the whole description; empty: the call succeeds
    bool closes;         // the connection is closed after it
    friend void PrintTo(const PeerCase& c, std::ostream* os) { *os << c.name; }
};

class SocketPeer : public ::testing::TestWithParam<PeerCase> {};

// Whether the connection's end is closed: the peer reads the request, then the end of the stream.
bool closedAtTheOtherEnd(int fd) {
    char buffer[4096];
    for (;;) {
        pollfd waiting{fd, POLLIN, 0};
        if (::poll(&waiting, 1, 0) <= 0)
            return false; // nothing to read and not closed: still open
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0)
            return true;
        if (got < 0 && errno != EINTR)
            return false;
    }
}

} // namespace

TEST_P(SocketPeer, FailsTheCallClearlyAndClosesTheConnection) {
    const PeerCase& c = GetParam();
    // Children of ours that have nothing to do with the connection, and hold none of its
    // descriptors: one running, one ended and not yet reaped. Neither is waited for, reaped or
    // signalled.
    const pid_t bystander = ::fork();
    ASSERT_GE(bystander, 0);
    if (bystander == 0) {
        for (;;)
            ::pause();
    }
    const pid_t ended = ::fork();
    ASSERT_GE(ended, 0);
    if (ended == 0)
        ::_exit(3);
    siginfo_t info = {};
    ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(ended), &info, WEXITED | WNOWAIT), 0);
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    const int peer = fds[1];
    if (c.answer) {
        // A peer that hangs up leaves its last line unfinished.
        const std::string answer = std::string(c.answer) + (c.hangsUp ? "" : "\n");
        ASSERT_EQ(::write(peer, answer.data(), answer.size()), static_cast<ssize_t>(answer.size()));
    }
    if (c.hangsUp)
        ::shutdown(peer, SHUT_WR);
    struct sigaction ignore = {}, before = {};
    ignore.sa_handler = [](int) {};
    ::sigaction(SIGALRM, &ignore, &before);
    if (c.interrupted) {
        const itimerval soon{{0, 0}, {0, 20'000}};
        ::setitimer(ITIMER_REAL, &soon, nullptr);
    }
    std::string failure;
    {
        auto connection = ServerConnection::forSocket(fds[0], "running instance");
        connection->setCallTimeout(std::chrono::milliseconds(200));
        try {
            const nlohmann::json value =
                connection->exchange({{"op", "get"}, {"name", "Name"}}, "the Name property");
            EXPECT_EQ(value, nlohmann::json(5));
        } catch (const AutomationError& error) {
            failure = error.what();
        }
        EXPECT_EQ(failure, c.failure);
        EXPECT_EQ(closedAtTheOtherEnd(peer), c.closes);
    }
    const itimerval off{};
    ::setitimer(ITIMER_REAL, &off, nullptr);
    ::sigaction(SIGALRM, &before, nullptr);
    int status = 0;
    EXPECT_EQ(::waitpid(ended, &status, WNOHANG), ended) << "the ended child was reaped";
    EXPECT_EQ(::waitpid(bystander, &status, WNOHANG), 0) << "the bystander was reaped or ended";
    ::kill(bystander, SIGKILL);
    ::waitpid(bystander, &status, 0);
    ::close(peer);
}

INSTANTIATE_TEST_SUITE_P(
    Peers, SocketPeer,
    ::testing::Values(
        PeerCase{"Answers", R"({"id":1,"ok":true,"value":5})", false, false, "", false},
        PeerCase{"RefusesTheCall", R"({"id":1,"ok":false,"error":"No file is open."})", false,
                 false, "No file is open.", false},
        PeerCase{"RefusesWithoutWords", R"({"id":1,"ok":false,"error":404})", false, false,
                 "Automation error in the Name property", false},
        PeerCase{"Silent", nullptr, false, false,
                 "The automation server running instance did not answer within 200 ms during the "
                 "Name property; the connection was closed.",
                 true},
        // A signal that breaks off the wait does not end it before its time.
        PeerCase{"SilentThroughASignal", nullptr, false, true,
                 "The automation server running instance did not answer within 200 ms during the "
                 "Name property; the connection was closed.",
                 true},
        PeerCase{"HangsUp", nullptr, true, false,
                 "The automation server running instance ended unexpectedly during the Name "
                 "property.",
                 true},
        PeerCase{"HangsUpMidAnswer", R"({"id":1,"ok")", true, false,
                 "The automation server running instance ended unexpectedly during the Name "
                 "property.",
                 true},
        PeerCase{"Nonsense", "this is not json", false, false,
                 "The automation server running instance gave a malformed answer during the "
                 "Name property.",
                 true},
        PeerCase{"AnotherCallsAnswer", R"({"id":7,"ok":true,"value":5})", false, false,
                 "The automation server running instance gave a malformed answer during the "
                 "Name property.",
                 true}),
    [](const auto& p) { return std::string(p.param.name); });
