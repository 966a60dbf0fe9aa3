#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

// Where a standing project server listens: a Unix socket in a private folder of the user's runtime
// folder, $XDG_RUNTIME_DIR/tandorel-project-server/<programmatic identifier>. Both ends check that
// the folder is the user's own and not open to others, and that the peer runs as the same user.
class RuntimeSocket {
public:
    // The folder; none when $XDG_RUNTIME_DIR is not set (or not absolute).
    static std::optional<std::string> folder();
    // The socket's path for a programmatic identifier; none as for folder() or for an identifier
    // that is not a plain name.
    static std::optional<std::string> path(const std::string& progId);
    // A description of what is wrong with the folder, none when it is a folder owned by this user
    // with no access for group and others (mode 0700).
    static std::optional<std::string> checkPrivateFolder(const std::string& folder);
    // The user id of the process at the other end of a connected Unix socket.
    static std::optional<uid_t> peerUid(int socketFd);
    // Connects to the socket; -1 on failure. The descriptor is close-on-exec.
    static int connectTo(const std::string& socketPath);
    // Limits how long a read or a write on the socket may wait.
    static void setTimeout(int socketFd);
};
