/*
 * Opens a file for appending through a raw descriptor, refusing anything but a regular file, and
 * writes byte runs until all are out. platform::openAppendFile hands it out behind the AppendFile
 * interface.
 */
#include "platform/posix/PosixAppendFile.h"

#include "platform/Failure.h"
#include "platform/PlatformServices.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

PosixAppendFile::PosixAppendFile(const std::string& path, bool keep) {
    // Without keep, O_TRUNC empties the file; the umask narrows mode 0666.
    m_fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | (keep ? 0 : O_TRUNC),
                  0666);
    if (m_fd < 0)
        throw Failure(path + " cannot be written: " + std::strerror(errno));
    struct stat status {};
    // The type test runs on the descriptor, so it covers what was actually opened, a link's target
    // included.
    if (::fstat(m_fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(m_fd);
        m_fd = -1;
        throw Failure(path + " is not a plain file");
    }
    // Taken after any truncation, so a file opened without keep always reports empty.
    m_wasEmpty = status.st_size == 0;
}

PosixAppendFile::~PosixAppendFile() {
    if (m_fd >= 0)
        ::close(m_fd);
}

bool PosixAppendFile::writeRaw(const char* text, std::size_t size) noexcept {
    // An interrupted write is retried and a short one resumes where it stopped; zero or another
    // error gives up.
    while (size > 0) {
        const ssize_t written = ::write(m_fd, text, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        text += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

namespace platform {

std::unique_ptr<AppendFile> openAppendFile(const std::string& path, bool keep) {
    return std::make_unique<PosixAppendFile>(path, keep);
}

} // namespace platform
