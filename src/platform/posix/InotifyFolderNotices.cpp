#include "platform/posix/InotifyFolderNotices.h"

#include "platform/Failure.h"
#include "platform/PlatformServices.h"

#include <cerrno>
#include <cstring>
#include <sys/inotify.h>
#include <unistd.h>

InotifyFolderNotices::InotifyFolderNotices() {
    m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0)
        throw Failure(std::string("no folder change notices: ") + std::strerror(errno));
}

InotifyFolderNotices::~InotifyFolderNotices() {
    ::close(m_fd);
}

bool InotifyFolderNotices::watch(const std::string& folder) {
    // Writing a file is told by its closing (and, for a writer that keeps it open, by each
    // write); IN_ONLYDIR keeps a file that took a folder's name from being watched.
    constexpr std::uint32_t mask = IN_CREATE | IN_CLOSE_WRITE | IN_MODIFY | IN_MOVED_TO |
                                   IN_MOVED_FROM | IN_DELETE | IN_ATTRIB | IN_DELETE_SELF |
                                   IN_MOVE_SELF | IN_ONLYDIR;
    return ::inotify_add_watch(m_fd, folder.c_str(), mask) >= 0;
}

bool InotifyFolderNotices::drain() {
    alignas(inotify_event) char buffer[16384];
    bool any = false;
    for (;;) {
        const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
        if (got > 0) {
            any = true;
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        return any;
    }
}

namespace platform {

std::unique_ptr<FolderNotices> createFolderNotices() {
    try {
        return std::make_unique<InotifyFolderNotices>();
    } catch (const Failure&) {
        return nullptr;
    }
}

} // namespace platform
