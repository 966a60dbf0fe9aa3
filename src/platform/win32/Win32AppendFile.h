#pragma once

#include "platform/AppendFile.h"

#include <string>

// An AppendFile on a handle opened for appending only, shared for reading.
class Win32AppendFile : public AppendFile {
public:
    // Fails with Failure.
    Win32AppendFile(const std::string& path, bool keep);
    ~Win32AppendFile() override;
    Win32AppendFile(const Win32AppendFile&) = delete;
    Win32AppendFile& operator=(const Win32AppendFile&) = delete;

    bool wasEmpty() const override { return m_wasEmpty; }
    bool writeRaw(const char* text, std::size_t size) noexcept override;

private:
    void* m_handle = nullptr;
    bool m_wasEmpty = true;
};
