#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// Where each field of a table's rows is kept, as the project's field map says: a fixed-data
// block (0: FixedData, 1: Fixed2Data) and offset, or a var-data key.
class MppFieldMap {
public:
    struct Location {
        int block = 0;
        std::uint16_t offset = 0;
        std::uint16_t size = 0;
    };

    MppFieldMap() = default;
    // map: the Props item's bytes. varKeyFromId: MPP12 and MPP14 key var data by the field
    // id's low half; MPP9 by the entry's own key byte.
    MppFieldMap(const std::vector<std::uint8_t>& map, bool varKeyFromId);

    // Field index: the field id's low 16 bits.
    std::optional<Location> fixed(std::uint32_t field) const;
    std::optional<std::uint32_t> varKey(std::uint32_t field) const;
    // The record size the map implies for a block: the end of its last field.
    std::size_t recordSize(int block) const;
    bool empty() const { return m_fixed.empty() && m_varKeys.empty(); }

private:
    // Sorted by field, first entry of a field kept.
    std::vector<std::pair<std::uint32_t, Location>> m_fixed;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_varKeys;
    std::vector<std::size_t> m_recordSizes;
};
