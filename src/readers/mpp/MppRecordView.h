#pragma once

#include "readers/mpp/LittleEndian.h"
#include "readers/mpp/MppFieldMap.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// Reads the fields of one task through the field map, from its FixedData record (block 0) and
// its Fixed2Data record (block 1); a field beyond the end of its record is absent.
class MppRecordView {
public:
    MppRecordView(const MppFieldMap& map, const std::vector<std::uint8_t>& block0, std::size_t at0,
                  std::size_t length0, const std::vector<std::uint8_t>* block1, std::size_t at1,
                  std::size_t length1)
        : m_map(map), m_blocks{&block0, block1}, m_at{at0, at1}, m_length{length0, length1} {}

    // A 2- or 4-byte field's value.
    std::optional<std::uint32_t> value(std::uint32_t field, std::size_t width) const {
        const auto location = m_map.fixed(field);
        if (!location)
            return std::nullopt;
        const auto block = static_cast<std::size_t>(location->block);
        const std::vector<std::uint8_t>* bytes = m_blocks[block];
        if (!bytes || std::size_t{location->offset} + width > m_length[block] ||
            !LittleEndian::fits(*bytes, m_at[block] + location->offset, width))
            return std::nullopt;
        const std::size_t at = m_at[block] + location->offset;
        return width == 2 ? LittleEndian::u16(*bytes, at, "a task")
                          : LittleEndian::u32(*bytes, at, "a task");
    }

private:
    const MppFieldMap& m_map;
    std::array<const std::vector<std::uint8_t>*, 2> m_blocks;
    std::array<std::size_t, 2> m_at;
    std::array<std::size_t, 2> m_length;
};
