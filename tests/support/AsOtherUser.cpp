/*
 * Runs a callable and hands back the string it returns, either directly when the process is not
 * root or in a forked child that has dropped to the user "nobody". The child sends its result
 * through a pipe and exits. The parent reads until end of file, then reaps the child and turns its
 * exit status into either the result or a reason in `why`.
 */
#include "support/AsOtherUser.h"

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

std::optional<std::string> runWithoutRootRights(const std::function<std::string()>& body,
                                                std::string& why) {
    // Not root: the body runs here, with no fork and no pipe.
    if (geteuid() != 0)
        return body();
    const passwd* nobody = getpwnam("nobody");
    if (!nobody) {
        why = "the suite runs as root and there is no user \"nobody\" to run as";
        return std::nullopt;
    }
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;
    int channel[2];
    if (pipe(channel) != 0) {
        why = std::string("no pipe: ") + std::strerror(errno);
        return std::nullopt;
    }
    const pid_t child = fork();
    if (child < 0) {
        why = std::string("no child process: ") + std::strerror(errno);
        return std::nullopt;
    }
    // Groups are dropped before the user, because once the child runs as "nobody" it may no longer
    // change its groups. Exit code 3 marks this step, so that the parent can name it.
    if (child == 0) {
        close(channel[0]);
        if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)
            _exit(3);
        const std::string result = body();
        std::size_t written = 0;
        // A write may take only part of the text, so the loop goes on until all of it is sent; a
        // failed write ends the child with code 4.
        while (written < result.size()) {
            const ssize_t n = write(channel[1], result.data() + written, result.size() - written);
            if (n <= 0)
                _exit(4);
            written += static_cast<std::size_t>(n);
        }
        close(channel[1]);
        _exit(0);
    }
    // The parent must close its copy of the write end, or read would never see end of file and
    // would block for good.
    close(channel[1]);
    std::string result;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(channel[0], buffer, sizeof buffer);
        // An interrupted read is retried; 0 (end of file) or any other error ends the loop.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        result.append(buffer, static_cast<std::size_t>(n));
    }
    close(channel[0]);
    int status = 0;
    // The child is reaped only after its output is read, so it never blocks on a full pipe while
    // the parent waits.
    waitpid(child, &status, 0);
    // A signal, or code 3, 4 or any other nonzero code, yields no result, even if part of the
    // output arrived.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        why = WIFEXITED(status) && WEXITSTATUS(status) == 3
                  ? "the child process could not become the user \"nobody\""
                  : "the child process failed";
        return std::nullopt;
    }
    return result;
}
