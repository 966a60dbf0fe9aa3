/*
 * Parses a stored drop-down index after trimming spaces and tabs.
 */
#include "common/StoredChoice.h"

#include "platform/Failure.h"

#include <charconv>

namespace {

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

} // namespace

int StoredChoice::index(const std::string& stored, int count) {
    const std::string text = trimmed(stored);
    int index = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, index);
    // The whole trimmed text must be the number. With count 3, " 2 " gives 2 and "-1" gives -1,
    // "2x" and "+2" fail as mismatches, and "3" fails as invalid.
    if (text.empty() || error != std::errc() || stop != end)
        throw Failure("Type mismatch");
    if (index < -1 || index >= count)
        throw Failure("Invalid property value");
    return index;
}
