/*
 * Builds the environment for spawned project servers: an owned list of strings, plus a null-ended
 * array of pointers into them for posix_spawn. The runtime folder entry is moved to the end. When
 * the inherited folder is unset, relative or not private to this user, it is replaced by a private
 * folder under $TMPDIR or /tmp.
 */
#include "platform/posix/ServerEnvironment.h"

#include "platform/posix/RuntimeSocket.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr const char* RuntimeName = "XDG_RUNTIME_DIR=";

} // namespace

ServerEnvironment::ServerEnvironment(const std::vector<std::string>& environment) {
    std::optional<std::string> runtime;
    for (const std::string& entry : environment) {
        if (entry.rfind(RuntimeName, 0) == 0)
            runtime = entry.substr(std::string(RuntimeName).size());
        else
            m_entries.push_back(entry);
    }
    const bool usable = runtime && !runtime->empty() && (*runtime)[0] == '/' &&
                        !RuntimeSocket::checkPrivateFolder(*runtime);
    if (!usable) {
        std::string temporary = "/tmp";
        for (const std::string& entry : environment)
            if (entry.rfind("TMPDIR=/", 0) == 0)
                temporary = entry.substr(7);
        runtime = privateRuntimeFolder(temporary);
    }
    // Without any folder the server's Qt makes its own and says so; nothing better is at hand.
    if (runtime)
        m_entries.push_back(RuntimeName + *runtime);
    for (std::string& entry : m_entries)
        m_pointers.push_back(entry.data());
    m_pointers.push_back(nullptr);
}

ServerEnvironment ServerEnvironment::ofThisProcess() {
    std::vector<std::string> entries;
    for (char** entry = environ; entry && *entry; ++entry)
        entries.emplace_back(*entry);
    return ServerEnvironment(entries);
}

std::optional<std::string>
ServerEnvironment::privateRuntimeFolder(const std::string& temporaryFolder) {
    const std::string folder = temporaryFolder + "/tandorel-runtime-" + std::to_string(::getuid());
    // The name ends with the user id, e.g. uid 1000 gives ...-runtime-1000. It is used when newly
    // made or already private; otherwise mkdtemp makes a unique 0700 folder beside it.
    if (::mkdir(folder.c_str(), 0700) == 0 || !RuntimeSocket::checkPrivateFolder(folder))
        return folder;
    // The name is someone else's, or open to others: a folder of our own beside it instead.
    std::string pattern = folder + "-XXXXXX";
    if (::mkdtemp(pattern.data()))
        return pattern;
    return std::nullopt;
}
