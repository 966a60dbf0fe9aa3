#pragma once

#include <cstddef>

namespace platform {

// Writes to standard error as it is, unbuffered; safe inside a signal handler (no allocation,
// no lock).
void writeStandardErrorRaw(const char* text, std::size_t size);

} // namespace platform
