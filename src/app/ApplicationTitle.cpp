/*
 * Builds the caption for message boxes by cutting words off the end of the product name.
 */
#include "app/ApplicationTitle.h"

std::u32string ApplicationTitle::fromProductName(const std::u32string& productName) {
    std::u32string title = productName;
    do {
        const auto blank = title.rfind(U' ');
        if (blank == std::u32string::npos)
            break;
        title.erase(blank);
    } while (title.size() > MaxLength);
    return title;
}
