#pragma once

#include "platform/KeyValueStore.h"

#include <filesystem>
#include <optional>

// The current user's registry-style values as files: each key is one file
//   <configuration folder>/Veskari/registry/HKEY_CURRENT_USER/<key path, "\" as "/">
// holding a JSON object of name -> text. The configuration folder is $XDG_CONFIG_HOME, else
// ~/.config. A key is written whole to a temporary file beside it and renamed over it, so a
// reader in another process sees the old values or the new ones, never a mixture. Key paths with
// empty, "." or ".." parts are refused, so no key lies outside the registry folder.
class PosixKeyValueStore : public KeyValueStore {
public:
    // `root`: the registry folder; none for the user's own.
    explicit PosixKeyValueStore(std::optional<std::filesystem::path> root = std::nullopt);

    void WriteStrings(const std::string& keyPath,
                      const std::vector<std::pair<std::string, std::string>>& values) override;
    std::optional<std::string> ReadString(const std::string& keyPath,
                                          const std::string& name) override;

    // The file of a key; none for a key path that is refused.
    std::optional<std::filesystem::path> keyFile(const std::string& keyPath) const;
    static std::filesystem::path userRoot();

private:
    std::optional<std::filesystem::path> m_root;
};
