#include "readers/ProjectFileBytes.h"

#include "schedule/ScheduleReadError.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Closes the descriptor when the read ends, however it ends.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Why a file of this type is not read, or nullptr for a regular file.
const char* notAFile(mode_t mode) {
    if (S_ISREG(mode))
        return nullptr;
    if (S_ISDIR(mode))
        return "it is a folder, not a file";
    if (S_ISFIFO(mode))
        return "it is a pipe, not a file";
    if (S_ISSOCK(mode))
        return "it is a socket, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "it is a device, not a file";
    return "it is not a regular file";
}

} // namespace

std::string ProjectFileBytes::read(const std::string& path) {
    // The type is checked before opening, so that a device or pipe is never opened, and again
    // on the open descriptor, in case the name was changed in between. The open never waits (a
    // pipe with no writer would block it) and does not follow a link that appeared since the
    // check; a link that was there to begin with leads to a regular file or was refused.
    struct stat named {};
    struct stat linkItself {};
    if (::stat(path.c_str(), &named) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            throw ScheduleReadError(path, "the file was not found");
        throw ScheduleReadError(path, std::string("the file cannot be read (") +
                                          std::strerror(errno) + ")");
    }
    if (const char* reason = notAFile(named.st_mode))
        throw ScheduleReadError(path, reason);
    const bool isLink = ::lstat(path.c_str(), &linkItself) == 0 && S_ISLNK(linkItself.st_mode);
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC |
                                                   (isLink ? 0 : O_NOFOLLOW)));
    if (file.get() < 0)
        throw ScheduleReadError(path, std::string("the file cannot be read (") +
                                          std::strerror(errno) + ")");
    struct stat opened {};
    if (::fstat(file.get(), &opened) != 0)
        throw ScheduleReadError(path, std::string("the file cannot be read (") +
                                          std::strerror(errno) + ")");
    if (const char* reason = notAFile(opened.st_mode))
        throw ScheduleReadError(path, reason);
    if (static_cast<std::uintmax_t>(opened.st_size) > maximumSize)
        throw ScheduleReadError(path, "the file is too large to be a project file");

    std::string data;
    data.reserve(static_cast<std::size_t>(opened.st_size));
    char chunk[1 << 16];
    for (;;) {
        const ssize_t got = ::read(file.get(), chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw ScheduleReadError(path, std::string("the file cannot be read (") +
                                              std::strerror(errno) + ")");
        if (got == 0)
            break;
        data.append(chunk, static_cast<std::size_t>(got));
        // A file that grows while it is read stops at the same bound.
        if (data.size() > maximumSize)
            throw ScheduleReadError(path, "the file is too large to be a project file");
    }
    return data;
}
