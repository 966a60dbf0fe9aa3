/*
 * Supplies the POSIX answers to the platform layer: the separator, the system kind, a raw standard
 * error writer, and a move that never replaces its target. The move tries renameat2, then link and
 * unlink, and across file systems copy and unlink.
 */
#include "platform/FileMove.h"
#include "platform/Platform.h"
#include "platform/StandardError.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace platform {

char pathSeparator() {
    return '/';
}

// There is no ANSI code page conversion here, so every call gives none.
std::optional<AnsiText> toAnsiCodePage(const std::string&) {
    return std::nullopt;
}

System buildSystem() {
    return System::Posix;
}

void writeStandardErrorRaw(const char* text, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(STDERR_FILENO, text, size);
        // Any error, EINTR included, silently drops the rest of the text.
        if (written <= 0)
            return;
        text += written;
        size -= static_cast<std::size_t>(written);
    }
}

MoveResult moveWithoutReplacing(const std::string& from, const std::string& to,
                                std::string& error) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return MoveResult::Moved;
    int failure = errno;
    if (failure == EINVAL || failure == ENOSYS) {
        // A file system without the no-replace rename: a new link fails where a file is.
        if (::link(from.c_str(), to.c_str()) == 0) {
            ::unlink(from.c_str());
            return MoveResult::Moved;
        }
        failure = errno;
    }
    if (failure == EEXIST)
        return MoveResult::TargetExists;
    if (failure != EXDEV) {
        error = std::strerror(failure);
        return MoveResult::Failed;
    }
    // Another file system: a copy made only where nothing is, then the original removed.
    std::error_code copyError;
    // With copy_options::none, copy_file fails with file_exists when the target is there, which is
    // reported as TargetExists.
    if (!std::filesystem::copy_file(toPath(from), toPath(to), std::filesystem::copy_options::none,
                                    copyError)) {
        if (copyError == std::errc::file_exists)
            return MoveResult::TargetExists;
        error = copyError.message();
        return MoveResult::Failed;
    }
    // A failed unlink leaves both files in place and reports Failed, saying so.
    if (::unlink(from.c_str()) != 0) {
        error = std::string("copied, but the original stays: ") + std::strerror(errno);
        return MoveResult::Failed;
    }
    return MoveResult::Moved;
}

} // namespace platform
