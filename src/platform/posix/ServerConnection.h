#pragma once

#include "platform/posix/LineChannel.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <memory>
#include <string>
#include <sys/types.h>

class AutomationObject;

// The client's end of one project server: a child process on a pipe pair, or a standing instance
// on a socket. Requests go one at a time; each waits for its answer, but no longer than the call
// timeout: a child process that has not answered by then is killed and reaped, and the call and
// every later one fail. When the last object of the connection is released the connection closes,
// and a child process, seeing its input end, exits and is reaped here.
class ServerConnection : public std::enable_shared_from_this<ServerConnection> {
public:
    // A child process: we read its output from readFd and write its input to writeFd.
    static std::shared_ptr<ServerConnection> forProcess(int readFd, int writeFd, pid_t pid,
                                                        std::string name);
    // A connected socket to a standing instance.
    static std::shared_ptr<ServerConnection> forSocket(int socketFd, std::string name);
    ~ServerConnection();
    ServerConnection(const ServerConnection&) = delete;
    ServerConnection& operator=(const ServerConnection&) = delete;

    // How long one request may take, from sending it to its whole answer.
    void setCallTimeout(std::chrono::milliseconds timeout) { m_callTimeout = timeout; }

    // Sends a request and returns its answer's value. `what` names the request in failure
    // descriptions. Fails with AutomationError.
    nlohmann::json exchange(nlohmann::json request, const std::string& what);
    // The object with the given id on this connection.
    std::shared_ptr<AutomationObject> object(int id);
    // After the server has been told to quit, every further call fails.
    void markQuit() { m_quit = true; }
    // Ends the server process now (kill and reap), for one that has nothing left to do; every
    // further call fails.
    void endNow();
    pid_t pid() const { return m_pid; }

private:
    ServerConnection(int readFd, int writeFd, pid_t pid, std::string name);
    std::string endDescription(const std::string& what);
    bool waitReady(int fd, short events);
    void closeDescriptors();
    // After an answer too long or malformed: the connection is closed and a child process ended.
    void breakOff();

    int m_readFd;
    int m_writeFd;
    pid_t m_pid;
    std::string m_name;
    LineChannel m_channel;
    std::chrono::milliseconds m_callTimeout{std::chrono::hours(1)};
    std::chrono::steady_clock::time_point m_deadline;
    std::int64_t m_nextId = 1;
    bool m_broken = false;
    bool m_quit = false;
    bool m_reaped = false;
    bool m_timedOut = false;
    int m_status = 0;
};
