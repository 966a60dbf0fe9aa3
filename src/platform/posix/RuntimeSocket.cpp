/*
 * Builds and checks the path of a standing server's Unix socket under $XDG_RUNTIME_DIR and
 * connects to it. path validates the identifier and checks the length against sockaddr_un.
 * checkPrivateFolder and peerUid are the ownership checks. connectTo puts the 30-second send and
 * receive limits on every socket it returns.
 */
#include "platform/posix/RuntimeSocket.h"

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

void RuntimeSocket::setTimeout(int socketFd) {
    // A standing instance answers at once; one that does not within this time is treated as gone,
    // so that looking for it never hangs the program.
    const timeval limit{30, 0};
    ::setsockopt(socketFd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(socketFd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
}

std::optional<std::string> RuntimeSocket::folder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || runtime[0] != '/')
        return std::nullopt;
    return std::string(runtime) + "/tandorel-project-server";
}

std::optional<std::string> RuntimeSocket::path(const std::string& progId) {
    // Only 1 to 64 letters, digits, dots, underscores and hyphens are allowed, not starting with a
    // dot. A slash is rejected, so the name cannot leave the folder, and it cannot be "." or "..".
    if (progId.empty() || progId.size() > 64)
        return std::nullopt;
    for (const char c : progId)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-'))
            return std::nullopt;
    if (progId.front() == '.')
        return std::nullopt;
    const auto base = folder();
    if (!base)
        return std::nullopt;
    const std::string result = *base + "/" + progId;
    // The terminating zero must fit too, hence >=.
    if (result.size() >= sizeof(sockaddr_un::sun_path))
        return std::nullopt;
    return result;
}

std::optional<std::string> RuntimeSocket::checkPrivateFolder(const std::string& folderPath) {
    struct stat info {};
    // lstat, so a symbolic link in the folder's place is reported as not a folder instead of being
    // followed.
    if (::lstat(folderPath.c_str(), &info) != 0)
        return "the folder " + folderPath + " does not exist";
    if (!S_ISDIR(info.st_mode))
        return folderPath + " is not a folder";
    if (info.st_uid != ::getuid())
        return "the folder " + folderPath + " belongs to another user";
    // Any group or other permission bit fails, e.g. mode 0750.
    if ((info.st_mode & 077) != 0)
        return "the folder " + folderPath + " is open to other users";
    return std::nullopt;
}

std::optional<uid_t> RuntimeSocket::peerUid(int socketFd) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    // SO_PEERCRED gives the peer's credentials from the time it connected; a short answer counts
    // as failure.
    if (::getsockopt(socketFd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
        length != sizeof credentials)
        return std::nullopt;
    return credentials.uid;
}

int RuntimeSocket::connectTo(const std::string& socketPath) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socketPath.size() >= sizeof address.sun_path)
        return -1;
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    setTimeout(fd);
    return fd;
}
