/*
 * Decodes UTF-8 strictly, one character at a time. Both isValid and windowsLength walk the text
 * with decodeAt and step by each character's length, so an invalid byte moves them on by exactly
 * one.
 */
#include "platform/Utf8.h"

namespace utf8 {

Character decodeAt(std::string_view text, std::size_t offset) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(offset);
    // Every failure returns the lead byte alone with length 1, so a walker moves past one byte and
    // tries the next byte as a lead.
    const Character lone{lead, 1, false};
    if (lead < 0x80)
        return {lead, 1, true};
    std::size_t length = 0;
    char32_t code = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, code = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, code = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, code = lead & 0x07, minimum = 0x10000;
    } else {
        return lone;
    }
    // A sequence cut off by the end of the text counts as a lone byte, for example lead 0xE2 with
    // only one byte after it.
    if (text.size() - offset < length)
        return lone;
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(offset + i);
        if ((next & 0xC0) != 0x80)
            return lone;
        code = (code << 6) | (next & 0x3F);
    }
    // Overlong forms fail here: C0 80 decodes to 0, which is below the minimum 0x80. Surrogates
    // and leads from F5 up, which give values past U+10FFFF, fail here too.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return lone;
    return {code, length, true};
}

bool isValid(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        // Plain ASCII runs are the common case; skip them without decoding.
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        const Character c = decodeAt(text, i);
        if (!c.valid)
            return false;
        i += c.length;
    }
    return true;
}

std::size_t windowsLength(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size();) {
        const Character c = decodeAt(text, i);
        count += (c.valid && c.code > 0xFFFF) ? 2 : 1;
        i += c.length;
    }
    return count;
}

} // namespace utf8
