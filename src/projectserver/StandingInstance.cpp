/*
 * Runs the server as a user's long-lived instance on a Unix socket: listen claims the socket path
 * in the private runtime folder, then serve accepts one connection at a time and passes its lines
 * to the RequestDispatcher until quit or stop. SIGTERM and SIGINT are blocked while serve runs and
 * let in only inside the ppoll of waitFor, so a stop signal cannot arrive between the check of
 * stop and the wait. The destructor removes the socket file only when listen succeeded.
 */
#include "projectserver/StandingInstance.h"

#include "platform/Failure.h"
#include "platform/posix/LineChannel.h"
#include "platform/posix/RuntimeSocket.h"
#include "projectserver/RequestDispatcher.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

StandingInstance::StandingInstance(RequestDispatcher& dispatcher) : m_dispatcher(dispatcher) {}

StandingInstance::~StandingInstance() {
    if (m_listenFd >= 0) {
        ::close(m_listenFd);
        ::unlink(m_socketPath.c_str());
    }
}

void StandingInstance::listen() {
    const auto folder = RuntimeSocket::folder();
    const auto path = RuntimeSocket::path("MSProject.Application");
    if (!folder || !path)
        throw Failure("Cannot serve as the running instance: $XDG_RUNTIME_DIR is not set.");
    // An existing folder is accepted here; checkPrivateFolder then decides whether it may be used.
    if (::mkdir(folder->c_str(), 0700) != 0 && errno != EEXIST)
        throw Failure("Cannot create " + *folder + ": " + std::strerror(errno));
    if (const auto problem = RuntimeSocket::checkPrivateFolder(*folder))
        throw Failure("Cannot serve as the running instance: " + *problem + ".");

    // A socket that still answers belongs to a running instance; one that does not is left over.
    if (const int probe = RuntimeSocket::connectTo(*path); probe >= 0) {
        ::close(probe);
        throw Failure("Another instance is already running.");
    }
    ::unlink(path->c_str());

    m_listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listenFd < 0)
        throw Failure(std::string("Cannot create the socket: ") + std::strerror(errno));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path->c_str(), path->size() + 1);
    if (::bind(m_listenFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listenFd, 8) != 0) {
        // errno is saved first because close can overwrite it.
        const int error = errno;
        ::close(m_listenFd);
        // Reset so the destructor neither closes this descriptor again nor unlinks a path it never
        // bound.
        m_listenFd = -1;
        throw Failure("Cannot listen on " + *path + ": " + std::strerror(error));
    }
    m_socketPath = *path;
}

bool StandingInstance::waitFor(int fd, short events, int timeoutMs, volatile const int& stop) {
    // Example: 30000 ms gives {30, 0}, 1500 ms gives {1, 500000000}. The limit is not shortened
    // after an interruption, so each retry waits the full time again.
    const timespec limit{timeoutMs / 1000, (timeoutMs % 1000) * 1000000L};
    for (;;) {
        if (stop)
            return false;
        pollfd waiting{fd, events, 0};
        // A negative timeoutMs passes no timeout, so ppoll waits with no limit.
        const int ready = ::ppoll(&waiting, 1, timeoutMs < 0 ? nullptr : &limit, &m_waitMask);
        if (ready > 0)
            return true;
        // An interruption (a stop signal) loops back to check stop; a timeout or any other error
        // counts as not ready.
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

int StandingInstance::serve(volatile const int& stop) {
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    sigset_t previous;
    // The stop signals are blocked for the whole loop so they can only arrive inside ppoll; the
    // old mask is kept to restore at the end.
    pthread_sigmask(SIG_BLOCK, &stopSignals, &previous);
    // The wait mask is the old one with the stop signals removed, which ppoll installs only while
    // it waits.
    m_waitMask = previous;
    sigdelset(&m_waitMask, SIGTERM);
    sigdelset(&m_waitMask, SIGINT);

    while (!m_dispatcher.quitRequested() && waitFor(m_listenFd, POLLIN, -1, stop)) {
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        // A failed accept just goes back to waiting.
        if (fd < 0)
            continue;
        const auto peer = RuntimeSocket::peerUid(fd);
        // A connection whose peer user cannot be read, or is another user, is closed without an
        // answer.
        if (!peer || *peer != ::getuid()) {
            ::close(fd);
            continue;
        }
        serveConnection(fd, stop);
        ::close(fd);
    }
    // The caller's signal mask is restored before returning.
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return 0;
}

void StandingInstance::serveConnection(int fd, volatile const int& stop) {
    LineChannel channel(fd, fd, 16 * 1024 * 1024);
    // A client that connects and then says nothing must not keep the others out for long.
    channel.setWait(
        [&](int ready, short events) { return waitFor(ready, events, IdleLimitMs, stop); });
    std::string line;
    for (;;) {
        const auto result = channel.readLine(line);
        if (result == LineChannel::ReadResult::TooLong) {
            // The line was never parsed, so the answer carries a null id; the connection is then
            // dropped.
            channel.writeLine(R"({"id":null,"ok":false,"error":"The request is too long."})");
            return;
        }
        if (result != LineChannel::ReadResult::Line)
            return;
        // Returning after a quit lets serve's loop see quitRequested and end.
        if (!channel.writeLine(m_dispatcher.answer(line)) || m_dispatcher.quitRequested())
            return;
    }
}
