#pragma once

#include <functional>
#include <string>

// The key word the sample files' paths are scrambled with.
inline constexpr const char* SampleKey = "trelvoga";

// Scrambles text as 8-bit codes with a key word: each code c becomes c + k, where k is the code
// of the key character at the same position (the key repeats), less 255 when the sum passes 255.
// Codes 1 to 255 stay within 1 to 255. `yield` runs before every character. There is no limit
// on the text's length. Throws Failure for an empty key with a non-empty text.
std::string ScrambleText(const std::string& text, const std::string& key,
                         const std::function<void()>& yield = {});

// The inverse: c - k, plus 255 when the difference falls below 1. Gives back the text that
// ScrambleText was given whenever its codes lie between 1 and 255.
std::string UnscrambleText(const std::string& text, const std::string& key,
                           const std::function<void()>& yield = {});
