#pragma once

#include <csignal>
#include <string>

class RequestDispatcher;

// The server as the instance a user keeps running: it listens on its socket in the private
// runtime folder and answers one connection at a time until told to quit. Connections from
// processes of another user are closed unanswered.
class StandingInstance {
public:
    explicit StandingInstance(RequestDispatcher& dispatcher);
    ~StandingInstance();
    StandingInstance(const StandingInstance&) = delete;
    StandingInstance& operator=(const StandingInstance&) = delete;

    // Creates the folder and the socket. Fails with Failure (another instance runs, no runtime
    // folder, a folder that is not private).
    void listen();
    static constexpr int IdleLimitMs = 30000;

    // Serves until quit or until `stop` is set (from a handler of SIGTERM or SIGINT, installed
    // without SA_RESTART). Returns the exit code.
    int serve(volatile const int& stop);

private:
    void serveConnection(int fd, volatile const int& stop);
    // Waits until fd is ready for `events`, with the stop signals let in; false when told to stop
    // (`stop` set) or after timeoutMs (-1: no limit).
    bool waitFor(int fd, short events, int timeoutMs, volatile const int& stop);

    RequestDispatcher& m_dispatcher;
    std::string m_socketPath;
    int m_listenFd = -1;
    sigset_t m_waitMask{};
};
