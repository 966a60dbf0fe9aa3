/*
 * Takes an exclusive, non-blocking flock on a lock file made private to the user. The object keeps
 * the descriptor open, and its destruction closes it and so lets go of the lock.
 */
#include "platform/posix/PosixKeyLock.h"

#include "platform/Failure.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

std::unique_ptr<PosixKeyLock> PosixKeyLock::tryTake(const std::string& lockFile) {
    // O_NOFOLLOW makes the open fail when a symbolic link stands at the lock's name.
    const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        throw Failure("The lock file " + lockFile + " can't be opened: " + std::strerror(errno));
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return std::unique_ptr<PosixKeyLock>(new PosixKeyLock(fd));
        const int error = errno;
        if (error == EINTR)
            continue;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return nullptr;
        throw Failure("The lock file " + lockFile + " can't be locked: " + std::strerror(error));
    }
}

PosixKeyLock::~PosixKeyLock() {
    ::close(m_fd);
}
