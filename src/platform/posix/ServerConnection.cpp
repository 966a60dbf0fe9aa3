#include "platform/posix/ServerConnection.h"

#include "platform/AutomationServer.h"
#include "platform/posix/ProcessAutomationObject.h"

#include <chrono>
#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using nlohmann::json;

namespace {

// Waits for a child that is expected to end at once; false when it is still running after the
// grace period.
bool waitForExit(pid_t pid, int& status, std::chrono::milliseconds grace) {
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

} // namespace

ServerConnection::ServerConnection(int readFd, int writeFd, pid_t pid, std::string name)
    : m_readFd(readFd), m_writeFd(writeFd), m_pid(pid), m_name(std::move(name)),
      m_channel(readFd, writeFd) {}

std::shared_ptr<ServerConnection> ServerConnection::forProcess(int readFd, int writeFd, pid_t pid,
                                                               std::string name) {
    return std::shared_ptr<ServerConnection>(
        new ServerConnection(readFd, writeFd, pid, std::move(name)));
}

std::shared_ptr<ServerConnection> ServerConnection::forSocket(int socketFd, std::string name) {
    return std::shared_ptr<ServerConnection>(
        new ServerConnection(socketFd, socketFd, -1, std::move(name)));
}

ServerConnection::~ServerConnection() {
    if (m_writeFd != m_readFd)
        ::close(m_writeFd);
    ::close(m_readFd);
    if (m_pid > 0 && !m_reaped) {
        // The server exits when its input closes; one that hangs is ended.
        if (!waitForExit(m_pid, m_status, std::chrono::seconds(5))) {
            ::kill(m_pid, SIGKILL);
            waitForExit(m_pid, m_status, std::chrono::seconds(5));
        }
    }
}

std::shared_ptr<AutomationObject> ServerConnection::object(int id) {
    return std::make_shared<ProcessAutomationObject>(shared_from_this(), id);
}

std::string ServerConnection::endDescription(const std::string& what) {
    std::string text = "The automation server " + m_name + " ended unexpectedly during " + what;
    if (m_pid > 0 && !m_reaped && waitForExit(m_pid, m_status, std::chrono::seconds(2))) {
        m_reaped = true;
        if (WIFEXITED(m_status))
            text += " (exit code " + std::to_string(WEXITSTATUS(m_status)) + ")";
        else if (WIFSIGNALED(m_status))
            text += " (signal " + std::to_string(WTERMSIG(m_status)) + ")";
    }
    return text + ".";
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
    const std::int64_t id = m_nextId++;
    request["id"] = id;
    if (!m_channel.writeLine(request.dump(-1, ' ', false, json::error_handler_t::replace))) {
        m_broken = true;
        throw AutomationError(Kind::Other, endDescription(what));
    }
    std::string line;
    switch (m_channel.readLine(line)) {
    case LineChannel::ReadResult::Line:
        break;
    case LineChannel::ReadResult::TooLong:
        m_broken = true;
        throw AutomationError(Kind::Other, "The automation server " + m_name +
                                               " sent an answer too long to read during " + what +
                                               ".");
    case LineChannel::ReadResult::End:
    case LineChannel::ReadResult::Error:
        m_broken = true;
        throw AutomationError(Kind::Other, endDescription(what));
    }
    json answer = json::parse(line, nullptr, false);
    if (answer.is_discarded() || !answer.is_object() || !answer.contains("ok") ||
        !answer["ok"].is_boolean() || answer.value("id", json()) != json(id)) {
        m_broken = true;
        throw AutomationError(Kind::Other, "The automation server " + m_name +
                                               " gave a malformed answer during " + what + ".");
    }
    if (!answer["ok"].get<bool>()) {
        const json& error = answer.value("error", json());
        throw AutomationError(Kind::Other, error.is_string() ? error.get<std::string>()
                                                             : "Automation error in " + what);
    }
    return answer.value("value", json());
}
