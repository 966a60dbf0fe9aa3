#pragma once

#include "platform/AppendFile.h"

#include <string>

// An AppendFile on a descriptor opened with O_APPEND, so that lines of several writers never
// overwrite each other.
class PosixAppendFile : public AppendFile {
public:
    // Fails with Failure.
    PosixAppendFile(const std::string& path, bool keep);
    ~PosixAppendFile() override;
    PosixAppendFile(const PosixAppendFile&) = delete;
    PosixAppendFile& operator=(const PosixAppendFile&) = delete;

    bool wasEmpty() const override { return m_wasEmpty; }
    bool writeRaw(const char* text, std::size_t size) noexcept override;

private:
    int m_fd = -1;
    bool m_wasEmpty = true;
};
