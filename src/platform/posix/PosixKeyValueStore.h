#pragma once

#include "platform/KeyValueStore.h"

#include <filesystem>
#include <optional>

// The current user's registry-style values as files: each key is one file
//   <configuration folder>/Veskari/registry/HKEY_CURRENT_USER/<key path, "\" as "/">
// holding a JSON object of name -> text. The configuration folder is $XDG_CONFIG_HOME, else
// ~/.config; without either there is no store (never one in a folder that other users share).
// The registry folder must be the user's own (a folder, not a link, of this user) and is kept
// at mode 0700, so that no one else can plant values in it. A key is written whole to a
// temporary file beside it and renamed over it, so a reader in another process sees the old
// values or the new ones, never a mixture. Key paths with empty, "." or ".." parts are refused,
// so no key lies outside the registry folder. The lock of a key is the file of the key with
// ".lock" appended.
class PosixKeyValueStore : public KeyValueStore {
public:
    // `root`: the registry folder; none for the user's own.
    explicit PosixKeyValueStore(std::optional<std::filesystem::path> root = std::nullopt);

    void writeStrings(const std::string& keyPath,
                      const std::vector<std::pair<std::string, std::string>>& values) override;
    // Fails with Failure when the registry folder is not the user's own.
    std::optional<std::string> readString(const std::string& keyPath,
                                          const std::string& name) override;
    std::unique_ptr<KeyLock> tryLock(const std::string& keyPath) override;

    // The file of a key; none for a key path that is refused or when there is no store.
    std::optional<std::filesystem::path> keyFile(const std::string& keyPath) const;
    // None without a configuration folder.
    static std::optional<std::filesystem::path> userRoot();

private:
    // The registry folder, made (mode 0700) when `create` and missing; fails with Failure when
    // there is none or it is not the user's own. None when it is missing and not to be made.
    std::optional<std::filesystem::path> checkedRoot(bool create) const;
    // The key's file in a checked registry folder, its folders made; fails with Failure for a
    // refused key path.
    std::filesystem::path preparedKeyFile(const std::string& keyPath) const;

    std::optional<std::filesystem::path> m_root;
};
