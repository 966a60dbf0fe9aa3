#pragma once

#include "platform/KeyLock.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Per-user string values under a key path of the current user's hive, as the registry keeps
// them ("Software\\Veskari PDF Writer"). Elsewhere than Windows a file per key under the user's
// configuration folder, written atomically, readable by another process.
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;

    // Opens the key (creating it when missing), writes the values in order, closes it. Fails with
    // Failure when any of that fails (a reader would otherwise act on the values it had).
    virtual void writeStrings(const std::string& keyPath,
                              const std::vector<std::pair<std::string, std::string>>& values) = 0;
    virtual std::optional<std::string> readString(const std::string& keyPath,
                                                  const std::string& name) = 0;

    // The per-user lock of the key: none when another program holds it now. Fails with Failure
    // when it can't be taken at all.
    virtual std::unique_ptr<KeyLock> tryLock(const std::string& keyPath) = 0;
};
