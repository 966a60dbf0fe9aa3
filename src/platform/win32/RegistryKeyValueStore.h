#pragma once

#include "platform/KeyValueStore.h"

// String values under HKEY_CURRENT_USER. Written through the single-byte (ANSI) registry calls,
// as the PDF printer that reads them expects; read back through the wide ones.
class RegistryKeyValueStore : public KeyValueStore {
public:
    void writeStrings(const std::string& keyPath,
                      const std::vector<std::pair<std::string, std::string>>& values) override;
    std::optional<std::string> readString(const std::string& keyPath,
                                          const std::string& name) override;
    std::unique_ptr<KeyLock> tryLock(const std::string& keyPath) override;
};
