/*
 * Turns little-endian UTF-16 text inside a byte buffer into UTF-8, stopping at the first zero unit
 * or at the given length, whichever comes first.
 */
#include "readers/mpp/LittleEndian.h"

#include <algorithm>

namespace LittleEndian {

// Encodes one code point in one to four bytes, chosen by its range; 0xE9 becomes 0xC3 0xA9.
void appendUtf8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string utf16(const Bytes& bytes, std::size_t at, std::size_t length) {
    std::string out;
    // When fits refuses the start offset, the result is empty.
    if (!fits(bytes, at, 0))
        return out;
    // The length is clipped to the bytes left and rounded down to whole units: 7 requested with 5
    // left gives 4 bytes, two units.
    const std::size_t end = at + std::min(length, bytes.size() - at) / 2 * 2;
    for (std::size_t i = at; i < end; i += 2) {
        std::uint32_t c = static_cast<std::uint32_t>(bytes[i] | bytes[i + 1] << 8);
        if (c == 0)
            break;
        // A high surrogate joins the next unit only when that unit lies before end and is a low
        // surrogate: 0xD83D followed by 0xDE00 gives 0x1F600.
        if (c >= 0xD800 && c < 0xDC00 && i + 3 < end) {
            const std::uint32_t low = static_cast<std::uint32_t>(bytes[i + 2] | bytes[i + 3] << 8);
            if (low >= 0xDC00 && low < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        // A surrogate left unpaired is replaced rather than encoded.
        if (c >= 0xD800 && c < 0xE000)
            c = 0xFFFD;
        appendUtf8(out, c);
    }
    return out;
}

} // namespace LittleEndian
