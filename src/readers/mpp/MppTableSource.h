#pragma once

#include "readers/mpp/CompoundFile.h"
#include "readers/mpp/MppLayout.h"
#include "readers/mpp/MppProps.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the readers of a project's tables share: the container, the project's storage and Props,
// the file's layout and the key that scrambles the fixed data of password-protected MPP9 files.
struct MppTableSource {
    const CompoundFile& file;
    const MppLayout& layout;
    std::optional<std::uint8_t> xorKey;
    const MppProps& props;

    // A stream of one of the project's tables ("TBkndRsc/VarMeta"); empty when absent.
    std::vector<std::uint8_t> stream(const std::string& path) const {
        const std::string full = layout.storage + "/" + path;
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
