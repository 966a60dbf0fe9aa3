#include "platform/posix/PosixKeyValueStore.h"

#include "platform/Platform.h"
#include "platform/PlatformServices.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

using nlohmann::json;

namespace {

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

} // namespace

PosixKeyValueStore::PosixKeyValueStore(std::optional<std::filesystem::path> root)
    : m_root(std::move(root)) {}

std::filesystem::path PosixKeyValueStore::userRoot() {
    std::filesystem::path config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/')
        config = xdg;
    else if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        config = std::filesystem::path(home) / ".config";
    else
        config = std::filesystem::temp_directory_path() / ".config";
    return config / "Veskari" / "registry" / "HKEY_CURRENT_USER";
}

std::optional<std::filesystem::path> PosixKeyValueStore::keyFile(const std::string& keyPath) const {
    std::filesystem::path file = m_root ? *m_root : userRoot();
    std::string part;
    bool any = false;
    auto take = [&]() {
        if (part.empty() || part == "." || part == ".." || part.find('/') != std::string::npos ||
            part.find('\0') != std::string::npos || part.size() > 255)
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

void PosixKeyValueStore::WriteStrings(
    const std::string& keyPath, const std::vector<std::pair<std::string, std::string>>& values) {
    const auto file = keyFile(keyPath);
    if (!file)
        return;
    std::error_code error;
    std::filesystem::create_directories(file->parent_path(), error);
    json key = readKey(*file).value_or(json::object());
    for (const auto& [name, value] : values)
        key[name] = value;
    const std::string text = key.dump(1, '\t', false, json::error_handler_t::replace) + "\n";

    std::string temporary = (file->parent_path() / ("." + file->filename().string() + ".XXXXXX"));
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return;
    const bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok || ::rename(temporary.c_str(), file->c_str()) != 0)
        ::unlink(temporary.c_str());
}

std::optional<std::string> PosixKeyValueStore::ReadString(const std::string& keyPath,
                                                          const std::string& name) {
    const auto file = keyFile(keyPath);
    if (!file)
        return std::nullopt;
    const auto key = readKey(*file);
    if (!key || !key->contains(name) || !(*key)[name].is_string())
        return std::nullopt;
    return (*key)[name].get<std::string>();
}

namespace platform {

std::unique_ptr<KeyValueStore> createKeyValueStore() {
    return std::make_unique<PosixKeyValueStore>();
}

} // namespace platform
