#pragma once

#include <string>

// A drop-down list's choice as the settings store keeps it: the 0-based index of the selected
// entry, written as a decimal number.
class StoredChoice {
public:
    // The index a stored value names in a list of `count` entries; -1 is no selection. Throws
    // Failure when the value is not a whole number or names no entry.
    static int index(const std::string& stored, int count);
};
