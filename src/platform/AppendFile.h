#pragma once

#include <cstddef>

// A file written line by line as a run goes, each line handed to the system at once so that a
// run that is killed keeps every line it wrote. Made by platform::openAppendFile.
class AppendFile {
public:
    virtual ~AppendFile() = default;

    // True when the file held nothing when it was opened.
    virtual bool wasEmpty() const = 0;

    // Writes the bytes at the file's end, unbuffered; safe inside a signal handler (no
    // allocation, no lock). Returns false when not every byte was written.
    virtual bool writeRaw(const char* text, std::size_t size) noexcept = 0;
};
