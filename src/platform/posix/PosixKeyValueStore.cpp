/*
 * Keeps each key as a JSON object in a file under a vetted registry folder. checkedRoot resolves
 * and vets that folder, keyFile maps a backslash key path to a file, and preparedKeyFile combines
 * the two and makes the folders on the way. writeStrings and tryLock go through preparedKeyFile,
 * while readString only checks and reads. A write merges the new values into the old ones and
 * replaces the file by renaming a temporary over it.
 */
#include "platform/posix/PosixKeyValueStore.h"

#include "platform/Failure.h"
#include "platform/Platform.h"
#include "platform/PlatformServices.h"
#include "platform/posix/PosixKeyLock.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using nlohmann::json;

namespace {

// 1 MiB; a larger file reads as no key, so a writer then starts from an empty object.
constexpr std::uintmax_t maximumKeyFileSize = 1024 * 1024;

std::optional<json> readKey(const std::filesystem::path& file) {
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    if (error || size > maximumKeyFileSize)
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    // Parses without exceptions: malformed text, or a top-level value that is not an object, gives
    // none.
    json values = json::parse(text.str(), nullptr, false);
    if (values.is_discarded() || !values.is_object())
        return std::nullopt;
    return values;
}

bool writeAll(int fd, const std::string& data) {
    std::size_t written = 0;
    while (written < data.size()) {
        const ssize_t n = ::write(fd, data.data() + written, data.size() - written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

[[noreturn]] void failWith(const std::string& what, int error) {
    throw Failure(what + ": " + std::strerror(error));
}

// A folder on the way to the registry folder, made private when this program makes it.
void makeFolder(const std::filesystem::path& folder) {
    // EEXIST counts as success, so a folder that is already there keeps its mode; only folders
    // made here get 0700.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        failWith("The folder " + folder.string() + " of the PDF printer's settings can't be made",
                 errno);
}

} // namespace

PosixKeyValueStore::PosixKeyValueStore(std::optional<std::filesystem::path> root)
    : m_root(std::move(root)) {}

std::optional<std::filesystem::path> PosixKeyValueStore::userRoot() {
    std::filesystem::path config;
    // Only absolute values count: an empty or relative XDG_CONFIG_HOME falls back to HOME, and a
    // relative HOME means no store.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/')
        config = xdg;
    else if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        config = std::filesystem::path(home) / ".config";
    else
        return std::nullopt;
    return config / "Veskari" / "registry" / "HKEY_CURRENT_USER";
}

std::optional<std::filesystem::path> PosixKeyValueStore::checkedRoot(bool create) const {
    std::optional<std::filesystem::path> root = m_root ? m_root : userRoot();
    if (!root)
        throw Failure("The PDF printer's settings have no folder: neither XDG_CONFIG_HOME nor "
                      "HOME names the user's configuration folder");
    struct stat st {};
    // lstat rather than stat, so a link standing at the root is seen as a link and refused below.
    if (::lstat(root->c_str(), &st) != 0) {
        if (errno != ENOENT)
            failWith("The folder " + root->string() +
                         " of the PDF printer's settings can't be read",
                     errno);
        if (!create)
            return std::nullopt;
        std::filesystem::path on;
        // Walks the ancestors from the top, making only the missing ones; for a root /a/b/c it
        // looks at "/", "/a" and "/a/b", then c is made below.
        for (const auto& part : root->parent_path()) {
            on /= part;
            if (::lstat(on.c_str(), &st) != 0)
                makeFolder(on);
        }
        makeFolder(*root);
        if (::lstat(root->c_str(), &st) != 0)
            failWith("The folder " + root->string() +
                         " of the PDF printer's settings can't be read",
                     errno);
    }
    // Only the user may put values here: a link, a folder of another user or one that others
    // may write would let them choose where this user's PDF files go.
    if (S_ISLNK(st.st_mode) || !S_ISDIR(st.st_mode))
        throw Failure("The PDF printer's settings folder " + root->string() +
                      " is not a folder of its own (a link or a file stands there)");
    if (st.st_uid != ::geteuid())
        throw Failure("The PDF printer's settings folder " + root->string() +
                      " belongs to another user");
    // Any group or other bit (0755 has 055) is cleared by setting 0700.
    if ((st.st_mode & 077) != 0 && ::chmod(root->c_str(), 0700) != 0)
        failWith("The PDF printer's settings folder " + root->string() +
                     " can't be made private to its user",
                 errno);
    return root;
}

std::optional<std::filesystem::path> PosixKeyValueStore::keyFile(const std::string& keyPath) const {
    // No checks on the root here; readString and preparedKeyFile vet it before they use the
    // result.
    std::optional<std::filesystem::path> root = m_root ? m_root : userRoot();
    if (!root)
        return std::nullopt;
    std::filesystem::path file = *root;
    std::string part;
    bool any = false;
    // Closes one part at each backslash and at the end, refusing an empty part, ".", "..", a
    // slash, a NUL or more than 250 bytes. "A\B" gives root/A/B, while two backslashes in a row or
    // a trailing one make an empty part.
    auto take = [&]() {
        if (part.empty() || part == "." || part == ".." || part.find('/') != std::string::npos ||
            part.find('\0') != std::string::npos || part.size() > 250)
            return false;
        file /= platform::toPath(part);
        any = true;
        part.clear();
        return true;
    };
    for (const char c : keyPath) {
        if (c == '\\') {
            if (!take())
                return std::nullopt;
        } else {
            part += c;
        }
    }
    if (!take() || !any)
        return std::nullopt;
    return file;
}

std::filesystem::path PosixKeyValueStore::preparedKeyFile(const std::string& keyPath) const {
    const std::filesystem::path root = *checkedRoot(true);
    const auto file = keyFile(keyPath);
    if (!file)
        throw Failure("The key path \"" + keyPath + "\" is not one the settings can hold");
    std::filesystem::path on = root;
    // The key's folders below the root, made one at a time; for a one-part key the parent is the
    // root itself, which lexically_relative gives as ".".
    for (const auto& part : file->parent_path().lexically_relative(root)) {
        if (part == ".")
            continue;
        on /= part;
        makeFolder(on);
    }
    return *file;
}

void PosixKeyValueStore::writeStrings(
    const std::string& keyPath, const std::vector<std::pair<std::string, std::string>>& values) {
    const std::filesystem::path file = preparedKeyFile(keyPath);
    // A missing or unreadable file starts from an empty object; names not in values keep what they
    // held.
    json key = readKey(file).value_or(json::object());
    for (const auto& [name, value] : values)
        key[name] = value;
    // Indented by one tab; invalid UTF-8 is replaced instead of throwing.
    const std::string text = key.dump(1, '\t', false, json::error_handler_t::replace) + "\n";

    const std::string where = "The PDF printer's settings " + file.string() + " can't be written";
    // Hidden temporary in the key's own folder, so the rename stays on one file system; for
    // "Options", ".Options.XXXXXX", which mkostemp fills in.
    std::string temporary = (file.parent_path() / ("." + file.filename().string() + ".XXXXXX"));
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        failWith(where, errno);
    int error = 0;
    // fsync before the rename, so the key's name never points at unwritten data; errno is kept
    // before close can change it.
    if (!writeAll(fd, text) || ::fsync(fd) != 0)
        error = errno;
    ::close(fd);
    if (error == 0 && ::rename(temporary.c_str(), file.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        failWith(where, error);
    }
}

std::optional<std::string> PosixKeyValueStore::readString(const std::string& keyPath,
                                                          const std::string& name) {
    // Reading never makes the folder: a missing one means no value, but one that fails the checks
    // still throws.
    if (!checkedRoot(false))
        return std::nullopt;
    const auto file = keyFile(keyPath);
    if (!file)
        return std::nullopt;
    const auto key = readKey(*file);
    // A value of another JSON type, such as a number, counts as absent.
    if (!key || !key->contains(name) || !(*key)[name].is_string())
        return std::nullopt;
    return (*key)[name].get<std::string>();
}

std::unique_ptr<KeyLock> PosixKeyValueStore::tryLock(const std::string& keyPath) {
    const std::filesystem::path file = preparedKeyFile(keyPath);
    // Taking a lock makes the key's folders, as a write does.
    return PosixKeyLock::tryTake(file.string() + ".lock");
}

namespace platform {

std::unique_ptr<KeyValueStore> createKeyValueStore() {
    return std::make_unique<PosixKeyValueStore>();
}

} // namespace platform
