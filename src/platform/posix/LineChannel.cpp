#include "platform/posix/LineChannel.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

LineChannel::LineChannel(int readFd, int writeFd, std::size_t limit)
    : m_readFd(readFd), m_writeFd(writeFd), m_limit(limit) {}

LineChannel::ReadResult LineChannel::readLine(std::string& line) {
    for (;;) {
        // Only what came since the last look can hold the line's end: a long line costs its
        // length once, not once for every chunk.
        const auto newline = m_buffer.find('\n', m_searched);
        if (newline != std::string::npos) {
            line.assign(m_buffer, 0, newline);
            m_buffer.erase(0, newline + 1);
            m_searched = 0;
            return ReadResult::Line;
        }
        m_searched = m_buffer.size();
        if (m_buffer.size() > m_limit) {
            std::string().swap(m_buffer); // lets the memory go, not just the text
            m_searched = 0;
            return ReadResult::TooLong;
        }
        if (m_wait && !m_wait(m_readFd, POLLIN))
            return ReadResult::GaveUp;
        char chunk[65536];
        const ssize_t n = ::read(m_readFd, chunk, sizeof chunk);
        if (n == 0)
            return ReadResult::End;
        if (n < 0) {
            if (errno == EINTR || (m_wait && (errno == EAGAIN || errno == EWOULDBLOCK)))
                continue;
            return ReadResult::Error;
        }
        m_buffer.append(chunk, static_cast<std::size_t>(n));
    }
}

bool LineChannel::writeLine(const std::string& line) {
    const std::string data = line + '\n';
    // A closed pipe would raise SIGPIPE and end the whole program: hold it back on this thread
    // while writing, and take away the one our write may have raised.
    sigset_t pipeOnly;
    sigset_t previous;
    sigemptyset(&pipeOnly);
    sigaddset(&pipeOnly, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeOnly, &previous);
    sigset_t pendingBefore;
    sigpending(&pendingBefore);
    const bool wasPending = sigismember(&pendingBefore, SIGPIPE) == 1;

    bool ok = true;
    std::size_t written = 0;
    while (written < data.size()) {
        const ssize_t n = ::write(m_writeFd, data.data() + written, data.size() - written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if ((errno == EAGAIN || errno == EWOULDBLOCK) && m_wait && m_wait(m_writeFd, POLLOUT))
                continue;
            ok = false;
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    if (!ok && !wasPending) {
        const timespec zero{0, 0};
        while (sigtimedwait(&pipeOnly, nullptr, &zero) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return ok;
}
