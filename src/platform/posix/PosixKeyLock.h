#pragma once

#include "platform/KeyLock.h"

#include <memory>
#include <string>

// The lock of a key as an exclusive flock on a file beside the key's file. The system lets go
// of it when the process ends, however it ends; the file itself stays.
class PosixKeyLock : public KeyLock {
public:
    // None when another open of the file holds it; fails with Failure when the file can't be
    // opened.
    static std::unique_ptr<PosixKeyLock> tryTake(const std::string& lockFile);
    ~PosixKeyLock() override;
    PosixKeyLock(const PosixKeyLock&) = delete;
    PosixKeyLock& operator=(const PosixKeyLock&) = delete;

private:
    explicit PosixKeyLock(int fd) : m_fd(fd) {}
    int m_fd;
};
