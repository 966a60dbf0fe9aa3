#pragma once

#include "readers/mpp/CompoundFile.h"
#include "readers/mpp/MppProps.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the readers of a project's tables share: the container, the project's storage and Props,
// the file format and the key that scrambles the fixed data of password-protected MPP9 files.
struct MppTableSource {
    const CompoundFile& file;
    // "   19", "   112" or "   114".
    std::string storage;
    // 9, 12 or 14.
    int format = 9;
    // Major version of the Project that saved the file (9, 12, 14, 15, 16).
    int application = 9;
    std::optional<std::uint8_t> xorKey;
    const MppProps& props;

    // A stream of one of the project's tables ("TBkndRsc/VarMeta"); empty when absent.
    std::vector<std::uint8_t> stream(const std::string& path) const {
        const std::string full = storage + "/" + path;
        return file.hasStream(full) ? file.stream(full) : std::vector<std::uint8_t>();
    }
    // A FixedData stream, unscrambled.
    std::vector<std::uint8_t> fixedData(const std::string& path) const {
        std::vector<std::uint8_t> bytes = stream(path);
        if (xorKey)
            for (auto& byte : bytes)
                byte ^= *xorKey;
        return bytes;
    }
};
