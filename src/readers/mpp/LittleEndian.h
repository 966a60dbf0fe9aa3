#pragma once

#include "platform/Failure.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Little-endian reads from a stream's bytes. The checked forms fail with "damaged" when the
// value does not lie wholly inside the bytes; fits() lets a caller treat a short record as
// holding no value instead.
namespace LittleEndian {

using Bytes = std::vector<std::uint8_t>;

inline bool fits(const Bytes& bytes, std::size_t at, std::size_t length) {
    return at <= bytes.size() && length <= bytes.size() - at;
}

inline void require(const Bytes& bytes, std::size_t at, std::size_t length, const char* what) {
    if (!fits(bytes, at, length))
        throw Failure(std::string("the file is damaged: ") + what + " ends early");
}

inline std::uint16_t u16(const Bytes& bytes, std::size_t at, const char* what) {
    require(bytes, at, 2, what);
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

inline std::uint32_t u32(const Bytes& bytes, std::size_t at, const char* what) {
    require(bytes, at, 4, what);
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

inline std::int32_t i32(const Bytes& bytes, std::size_t at, const char* what) {
    return static_cast<std::int32_t>(u32(bytes, at, what));
}

inline double f64(const Bytes& bytes, std::size_t at, const char* what) {
    require(bytes, at, 8, what);
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = bits << 8 | bytes[at + static_cast<std::size_t>(i)];
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Appends one code point as UTF-8.
void appendUtf8(std::string& out, std::uint32_t codePoint);

// UTF-16LE up to the first NUL or the end of the given range, as UTF-8.
std::string utf16(const Bytes& bytes, std::size_t at, std::size_t length);

} // namespace LittleEndian
