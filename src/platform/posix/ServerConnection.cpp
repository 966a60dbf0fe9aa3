/*
 * Runs the request and answer protocol with one project server over a LineChannel, and owns the
 * server's descriptors and, for a child, its process. exchange stamps each request with a rising
 * id, sets the call deadline, writes one line and reads one line. The channel's waits go through
 * waitReady, which polls only until that deadline. Any transport failure, timeout, oversized or
 * malformed answer marks the connection broken. endDescription, breakOff or endNow then close the
 * descriptors and end a child, so every later exchange fails at once.
 */
#include "platform/posix/ServerConnection.h"

#include "platform/AutomationServer.h"
#include "platform/posix/ProcessAutomationObject.h"
#include "platform/posix/ProtocolJson.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using nlohmann::json;

namespace {

// Waits for a child that is expected to end at once; false when it is still running after the
// grace period.
bool waitForExit(pid_t pid, int& status, std::chrono::milliseconds grace) {
    // Polls waitpid every 2 ms. It also returns true when waitpid fails for a reason other than
    // interruption, such as a child already reaped, so callers stop waiting on it.
    const auto deadline = std::chrono::steady_clock::now() + grace;
    for (;;) {
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid || (r < 0 && errno != EINTR))
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void setNonBlocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

// "600 seconds", or "250 ms" for a timeout of no whole number of seconds.
std::string durationText(std::chrono::milliseconds duration) {
    // E.g. 600000 ms gives "600 seconds" and 1500 ms gives "1500 ms".
    if (duration.count() % 1000 == 0)
        return std::to_string(duration.count() / 1000) + " seconds";
    return std::to_string(duration.count()) + " ms";
}

} // namespace

ServerConnection::ServerConnection(int readFd, int writeFd, pid_t pid, std::string name)
    : m_readFd(readFd), m_writeFd(writeFd), m_pid(pid), m_name(std::move(name)),
      m_channel(readFd, writeFd) {
    // Our ends never block: every wait goes through waitReady, which knows the call's deadline.
    setNonBlocking(m_readFd);
    setNonBlocking(m_writeFd);
    m_channel.setWait([this](int fd, short events) { return waitReady(fd, events); });
}

std::shared_ptr<ServerConnection> ServerConnection::forProcess(int readFd, int writeFd, pid_t pid,
                                                               std::string name) {
    return std::shared_ptr<ServerConnection>(
        new ServerConnection(readFd, writeFd, pid, std::move(name)));
}

std::shared_ptr<ServerConnection> ServerConnection::forSocket(int socketFd, std::string name) {
    return std::shared_ptr<ServerConnection>(
        new ServerConnection(socketFd, socketFd, -1, std::move(name)));
}

// Guarded by m_readFd, so it may run any number of times. A socket connection holds one descriptor
// in both fields and closes it once.
void ServerConnection::closeDescriptors() {
    if (m_readFd < 0)
        return;
    if (m_writeFd != m_readFd)
        ::close(m_writeFd);
    ::close(m_readFd);
    m_readFd = -1;
    m_writeFd = -1;
}

ServerConnection::~ServerConnection() {
    closeDescriptors();
    // Closing first lets the child see end of input and exit. It gets 5 seconds, then SIGKILL and
    // another 5.
    if (m_pid > 0 && !m_reaped) {
        // The server exits when its input closes; one that hangs is ended.
        if (!waitForExit(m_pid, m_status, std::chrono::seconds(5))) {
            ::kill(m_pid, SIGKILL);
            waitForExit(m_pid, m_status, std::chrono::seconds(5));
        }
    }
}

void ServerConnection::endNow() {
    m_broken = true;
    closeDescriptors();
    if (m_pid > 0 && !m_reaped) {
        ::kill(m_pid, SIGKILL);
        // A killed process ends at once, stopped or not; only one stuck in the kernel takes longer.
        m_reaped = waitForExit(m_pid, m_status, std::chrono::seconds(5));
    }
}

bool ServerConnection::waitReady(int fd, short events) {
    for (;;) {
        // The time left is rounded up, so 0.4 ms left waits 1 ms instead of polling with a zero
        // timeout. It is capped at INT_MAX for poll.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            m_deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            m_timedOut = true;
            return false;
        }
        pollfd waiting{fd, events, 0};
        const int ready =
            ::poll(&waiting, 1, static_cast<int>(std::min<std::int64_t>(left.count(), INT_MAX)));
        if (ready > 0)
            return true; // readable, writable, or closed: the read or write tells which
        // An interrupted poll recomputes the time left and waits again. Any other poll error fails
        // the wait without marking a timeout.
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

std::shared_ptr<AutomationObject> ServerConnection::object(int id) {
    // shared_from_this needs the connection to be owned by a shared_ptr already, which both
    // factories ensure. Each object keeps the connection alive.
    return std::make_shared<ProcessAutomationObject>(shared_from_this(), id);
}

std::string ServerConnection::endDescription(const std::string& what) {
    if (m_timedOut) {
        std::string text = "The automation server " + m_name + " did not answer within " +
                           durationText(m_callTimeout) + " during " + what;
        if (m_pid > 0) {
            endNow();
            return text + "; it was ended.";
        }
        closeDescriptors();
        return text + "; the connection was closed.";
    }
    std::string text = "The automation server " + m_name + " ended unexpectedly during " + what;
    // E.g. a child that exited with code 3 gives "... ended unexpectedly during <what> (exit code
    // 3)."; one still running after 500 ms is killed instead.
    if (m_pid > 0 && !m_reaped) {
        // One that closed its end is ending; how it ended is worth the short wait.
        if (waitForExit(m_pid, m_status, std::chrono::milliseconds(500))) {
            m_reaped = true;
            if (WIFEXITED(m_status))
                text += " (exit code " + std::to_string(WEXITSTATUS(m_status)) + ")";
            else if (WIFSIGNALED(m_status))
                text += " (signal " + std::to_string(WTERMSIG(m_status)) + ")";
        } else {
            endNow();
        }
    }
    closeDescriptors();
    return text + ".";
}

void ServerConnection::breakOff() {
    m_broken = true;
    if (m_pid > 0)
        endNow(); // it broke the protocol: nothing it does next can be trusted
    else
        closeDescriptors();
}

json ServerConnection::exchange(json request, const std::string& what) {
    using Kind = AutomationError::Kind;
    if (m_quit)
        throw AutomationError(Kind::Other, "The automation server " + m_name + " has quit; " +
                                               what + " cannot be called.");
    if (m_broken)
        throw AutomationError(Kind::Other, "The automation server " + m_name +
                                               " is no longer available; " + what +
                                               " cannot be called.");
    // The deadline covers both writing the request and reading the whole answer.
    m_deadline = std::chrono::steady_clock::now() + m_callTimeout;
    const std::int64_t id = m_nextId++;
    // Ids start at 1 and rise by one per request, so a stale or foreign answer fails the id check
    // below.
    request["id"] = id;
    // Invalid UTF-8 in strings is replaced instead of making dump throw.
    if (!m_channel.writeLine(request.dump(-1, ' ', false, json::error_handler_t::replace))) {
        m_broken = true;
        throw AutomationError(Kind::Other, endDescription(what));
    }
    std::string line;
    switch (m_channel.readLine(line)) {
    case LineChannel::ReadResult::Line:
        break;
    case LineChannel::ReadResult::TooLong:
        breakOff();
        throw AutomationError(Kind::Other, "The automation server " + m_name +
                                               " sent an answer too long to read during " + what +
                                               ".");
    case LineChannel::ReadResult::End:
    case LineChannel::ReadResult::Error:
    case LineChannel::ReadResult::GaveUp:
        m_broken = true;
        throw AutomationError(Kind::Other, endDescription(what));
    }
    json answer = ProtocolJson::parse(line);
    // Releases the line's memory, which can be large for a long answer, before the value is used.
    line = std::string();
    const auto ok = answer.is_object() ? answer.find("ok") : answer.end();
    const auto answerId = answer.is_object() ? answer.find("id") : answer.end();
    // An answer must be an object with a boolean ok and the request's own id. Anything else breaks
    // the connection, while ok set to false only fails this call.
    if (!answer.is_object() || ok == answer.end() || !ok->is_boolean() ||
        answerId == answer.end() || *answerId != json(id)) {
        breakOff();
        throw AutomationError(Kind::Other, "The automation server " + m_name +
                                               " gave a malformed answer during " + what + ".");
    }
    if (!ok->get<bool>()) {
        const auto error = answer.find("error");
        throw AutomationError(Kind::Other, error != answer.end() && error->is_string()
                                               ? error->get<std::string>()
                                               : "Automation error in " + what);
    }
    const auto value = answer.find("value");
    // A successful answer without a value gives null.
    return value == answer.end() ? json() : std::move(*value);
}
