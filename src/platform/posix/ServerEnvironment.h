#pragma once

#include <optional>
#include <string>
#include <vector>

// The environment a server process starts with: the client's own, with a private runtime folder
// where the client has none ($XDG_RUNTIME_DIR unset, relative, or not the user's alone, as under
// cron or `env -i`), so that the server's Qt finds one and says nothing about it on standard
// error, in the middle of the client's own lines.
class ServerEnvironment {
public:
    // From `environment` ("NAME=value" each), as the process's environ holds it.
    explicit ServerEnvironment(const std::vector<std::string>& environment);

    // The process's own environment.
    static ServerEnvironment ofThisProcess();

    // "NAME=value" each, and a null pointer at the end, for posix_spawn.
    char* const* envp() { return m_pointers.data(); }
    const std::vector<std::string>& entries() const { return m_entries; }

    // The private runtime folder for this user, made (mode 0700) when missing: under $TMPDIR or
    // /tmp, "tandorel-runtime-UID"; a fresh folder of a random name when that name is taken by
    // something that is not this user's private folder. None when no folder can be made.
    static std::optional<std::string> privateRuntimeFolder(const std::string& temporaryFolder);

private:
    std::vector<std::string> m_entries;
    std::vector<char*> m_pointers;
};
