#pragma once

#include <cstddef>
#include <string_view>

// Reading UTF-8 text one character at a time, strictly: overlong forms, surrogates and code
// points above U+10FFFF are not valid. A byte that does not begin a valid sequence stands for
// itself, marked invalid, so that any byte string can be walked.
namespace utf8 {

struct Character {
    char32_t code = 0;      // the code point, or the lone byte when not valid
    std::size_t length = 0; // bytes taken, 1 to 4
    bool valid = false;
};

// The character that begins at `offset` (which must be inside the text).
Character decodeAt(std::string_view text, std::size_t offset);

bool isValid(std::string_view text);

// The length as Windows counts characters (UTF-16 code units): a character above U+FFFF counts
// two, an invalid byte one.
std::size_t windowsLength(std::string_view text);

} // namespace utf8
