#pragma once

#include "platform/KeyLock.h"

#include <memory>
#include <string>

// The lock of a registry key as a file in the user's local application data, opened with no
// sharing: a second open fails with a sharing violation for as long as the first is held, and
// Windows lets go of it when the process ends, however it ends.
class RegistryKeyLock : public KeyLock {
public:
    // None when another program holds it; fails with Failure when the file can't be made.
    static std::unique_ptr<RegistryKeyLock> tryTake(const std::string& keyPath);
    ~RegistryKeyLock() override;
    RegistryKeyLock(const RegistryKeyLock&) = delete;
    RegistryKeyLock& operator=(const RegistryKeyLock&) = delete;

    // The lock file's path for a key path: "%LOCALAPPDATA%\Veskari\" and the key path with
    // its separators as "-", then ".lock".
    static std::wstring lockFile(const std::wstring& localAppData, const std::string& keyPath);

private:
    explicit RegistryKeyLock(void* handle) : m_handle(handle) {}
    void* m_handle;
};
