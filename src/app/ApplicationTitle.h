#pragma once

#include <string>

// The caption of every message box that has none of its own, made from the product name.
class ApplicationTitle {
public:
    static constexpr std::size_t MaxLength = 40;

    // Cuts the last word off the name (at its last blank) at least once, and again while the
    // result is longer than MaxLength characters. A name without a blank stays whole.
    static std::u32string fromProductName(const std::u32string& productName);
};
