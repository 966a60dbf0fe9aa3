#pragma once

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
    // Serves until quit or until `stop` is set (from a signal handler). Returns the exit code.
    int serve(volatile const int& stop);

private:
    void serveConnection(int fd);

    RequestDispatcher& m_dispatcher;
    std::string m_socketPath;
    int m_listenFd = -1;
};
