/*
 * Starts and reaches project server processes for the one programmatic identifier it serves.
 * createObject either greets the spare connection or spawns a fresh child on a pipe pair and
 * greets it, so that a failing start shows up here. It then spawns the next spare. getActiveObject
 * instead connects to a standing instance's Unix socket, after checking the socket's folder and
 * the peer's user. Both paths return the connection's application object, id 0.
 */
#include "platform/posix/ProcessAutomationServer.h"

#include "platform/PlatformServices.h"
#include "platform/posix/RuntimeSocket.h"
#include "platform/posix/ServerConnection.h"
#include "platform/posix/ServerEnvironment.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

namespace {

constexpr const char* projectProgId = "MSProject.Application";

// The match ignores letter case, so the identifier is accepted however it is capitalised. The
// length test comes first because std::equal with three iterators reads as many characters of the
// literal as progId has.
bool isProjectProgId(const std::string& progId) {
    return progId.size() == std::strlen(projectProgId) &&
           std::equal(progId.begin(), progId.end(), projectProgId, [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

// Asks the new connection for the default property, so that a server that cannot start is
// found out here and not at the first real call.
void greet(ServerConnection& connection) {
    connection.exchange({{"op", "default"}, {"object", 0}}, "start-up");
}

} // namespace

ProcessAutomationServer::ProcessAutomationServer(std::string programFolder,
                                                 std::chrono::milliseconds callTimeout)
    : m_programFolder(std::move(programFolder)), m_callTimeout(callTimeout),
      m_environment(std::make_unique<ServerEnvironment>(ServerEnvironment::ofThisProcess())) {}

ProcessAutomationServer::~ProcessAutomationServer() {
    releaseSpare();
}

void ProcessAutomationServer::releaseSpare() {
    if (m_spare) {
        // It has served nothing and holds nothing: no need to ask it to quit.
        m_spare->endNow();
        m_spare.reset();
    }
}

int ProcessAutomationServer::sparePid() const {
    return m_spare ? m_spare->pid() : -1;
}

// Spawns the executable with its standard input and output on two fresh pipes and the prepared
// environment. All four pipe ends are close-on-exec, so only the two duplicated onto descriptors 0
// and 1 reach the child. The parent closes the child's ends right after spawning, so the child
// sees end of input once the parent's write end closes.
std::shared_ptr<ServerConnection> ProcessAutomationServer::start(const std::string& executable) {
    using Kind = AutomationError::Kind;
    int toServer[2];
    int fromServer[2];
    if (::pipe2(toServer, O_CLOEXEC) != 0)
        throw AutomationError(Kind::Other, std::string("Cannot start the automation server: ") +
                                               std::strerror(errno));
    if (::pipe2(fromServer, O_CLOEXEC) != 0) {
        // errno is saved before close can change it.
        const int error = errno;
        ::close(toServer[0]);
        ::close(toServer[1]);
        throw AutomationError(Kind::Other, std::string("Cannot start the automation server: ") +
                                               std::strerror(error));
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toServer[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromServer[1], STDOUT_FILENO);
    char* argv[] = {const_cast<char*>(executable.c_str()), nullptr};
    pid_t pid = -1;
    const int spawned =
        ::posix_spawn(&pid, executable.c_str(), &actions, nullptr, argv, m_environment->envp());
    posix_spawn_file_actions_destroy(&actions);
    ::close(toServer[0]);
    ::close(fromServer[1]);
    // posix_spawn reports its failure in its return value, not in errno.
    if (spawned != 0) {
        ::close(toServer[1]);
        ::close(fromServer[0]);
        throw AutomationError(Kind::NotRegistered,
                              "Cannot create the object " + std::string(projectProgId) + ": " +
                                  executable + " does not start (" + std::strerror(spawned) + ")");
    }
    return ServerConnection::forProcess(fromServer[0], toServer[1], pid, executableName);
}

std::shared_ptr<AutomationObject> ProcessAutomationServer::createObject(const std::string& progId) {
    using Kind = AutomationError::Kind;
    if (!isProjectProgId(progId))
        throw AutomationError(Kind::NotRegistered, "Invalid class string: " + progId);
    const std::string executable = m_programFolder + "/" + executableName;
    // A missing or non-executable program also ends the spare, which was started from the same
    // path.
    if (::access(executable.c_str(), X_OK) != 0) {
        releaseSpare();
        throw AutomationError(Kind::NotRegistered, "Cannot create the object " + progId + ": " +
                                                       executable + " is missing (" +
                                                       std::strerror(errno) + ")");
    }
    // The spare is only given the current call timeout here, when it is taken.
    std::shared_ptr<ServerConnection> connection = std::move(m_spare);
    m_spare.reset();
    if (connection) {
        connection->setCallTimeout(m_callTimeout);
        try {
            greet(*connection);
        } catch (const AutomationError&) {
            // A spare that died while it waited (killed from outside, say) is replaced by a
            // fresh process, whose own failure, if any, is the one reported.
            connection.reset();
        }
    }
    if (!connection) {
        connection = start(executable);
        connection->setCallTimeout(m_callTimeout);
        greet(*connection);
    }
    // The next instance starts up while this one works.
    if (!m_keepSpare)
        return connection->object(0);
    // A failure to start the spare is swallowed, so the caller still gets its working instance.
    try {
        m_spare = start(executable);
    } catch (const AutomationError&) {
        // No spare: the next createObject starts its process itself and reports what fails.
    }
    return connection->object(0);
}

std::shared_ptr<AutomationObject>
ProcessAutomationServer::getActiveObject(const std::string& progId) {
    using Kind = AutomationError::Kind;
    const std::string notRunning = "Operation unavailable: no running instance of " + progId;
    if (!isProjectProgId(progId))
        throw AutomationError(Kind::NotRegistered, "Invalid class string: " + progId);
    // Every check below fails with NotRunning. The folder and path come from $XDG_RUNTIME_DIR, the
    // folder must be private to this user, and the process at the other end must run as this user.
    const auto folder = RuntimeSocket::folder();
    const auto path = RuntimeSocket::path(projectProgId);
    if (!folder || !path)
        throw AutomationError(Kind::NotRunning, notRunning + " ($XDG_RUNTIME_DIR is not set)");
    if (const auto problem = RuntimeSocket::checkPrivateFolder(*folder))
        throw AutomationError(Kind::NotRunning, notRunning + " (" + *problem + ")");
    const int fd = RuntimeSocket::connectTo(*path);
    if (fd < 0)
        throw AutomationError(Kind::NotRunning, notRunning);
    const auto peer = RuntimeSocket::peerUid(fd);
    if (!peer || *peer != ::getuid()) {
        ::close(fd);
        throw AutomationError(Kind::NotRunning,
                              notRunning + " (the instance found belongs to another user)");
    }
    // The connection now owns fd and closes it. It has no process id, so it never kills or reaps
    // anything.
    auto connection = ServerConnection::forSocket(fd, "running instance");
    connection->setCallTimeout(m_callTimeout);
    return connection->object(0);
}

namespace platform {

// Uses the default call timeout.
std::unique_ptr<AutomationServer> createAutomationServer(const std::string& programFolder) {
    return std::make_unique<ProcessAutomationServer>(programFolder);
}

} // namespace platform
