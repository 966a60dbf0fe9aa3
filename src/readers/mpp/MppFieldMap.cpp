/*
 * Turns a table's field map into lookups from a field's low 16 id bits to where its value is kept.
 * The constructor walks the map's 28-byte entries. It files each entry with a fixed place under a
 * data block and offset, and each entry without one under a var-data key. It also tracks, for each
 * block, the furthest byte any field reaches. Both lists are then sorted by field so that fixed
 * and varKey can binary-search them, and recordSize reports the tracked end as the block's full
 * record length.
 */
#include "readers/mpp/MppFieldMap.h"

#include "readers/mpp/LittleEndian.h"

#include <algorithm>

namespace {
constexpr std::size_t EntrySize = 28;
// An offset of 0xFFFF marks a field with no fixed place; such an entry becomes a var-data key
// instead.
constexpr std::uint16_t NotFixed = 0xFFFF;
constexpr std::uint16_t CategoryMetaBits = 0x0B;
constexpr std::uint16_t CategoryMetaFlags = 0x64;
constexpr int MaximumBlocks = 2;
} // namespace

MppFieldMap::MppFieldMap(const std::vector<std::uint8_t>& map, bool varKeyFromId) {
    using namespace LittleEndian;
    int block = 0;
    int previousOffset = -1;
    m_recordSizes.assign(MaximumBlocks, 0);
    m_fixed.reserve(map.size() / EntrySize);
    m_varKeys.reserve(map.size() / EntrySize);
    // Trailing bytes too few for a whole entry are ignored.
    for (std::size_t at = 0; fits(map, at, EntrySize); at += EntrySize) {
        const std::uint16_t offset = u16(map, at + 4, "the field map");
        const std::uint32_t id = u32(map, at + 12, "the field map");
        const std::uint16_t category = u16(map, at + 20, "the field map");
        const std::uint16_t size = u16(map, at + 22, "the field map");
        const std::uint32_t field = id & 0xFFFF;
        // Entries of the two meta categories are dropped even when they carry an offset.
        if (offset != NotFixed && category != CategoryMetaBits && category != CategoryMetaFlags) {
            // Offsets rise within a block; a smaller one starts the next block.
            if (offset < previousOffset)
                ++block;
            // Example: offsets 0, 4, 8, 0, 4 put three fields in block 0 and two in block 1; a
            // further drop would start block 2.
            previousOffset = offset;
            // Fields past the second block are skipped, though previousOffset still follows them.
            if (block >= MaximumBlocks)
                continue;
            m_fixed.emplace_back(field, Location{block, offset, size});
            m_recordSizes[static_cast<std::size_t>(block)] = std::max<std::size_t>(
                m_recordSizes[static_cast<std::size_t>(block)], std::size_t{offset} + size);
        } else if (offset == NotFixed) {
            // With varKeyFromId the key is the field itself; otherwise it is the entry's byte at
            // 6.
            m_varKeys.emplace_back(field, varKeyFromId ? field : map[at + 6]);
        }
    }
    const auto byField = [](const auto& a, const auto& b) { return a.first < b.first; };
    // Stable sorts keep file order among repeated fields, and lower_bound in find returns the
    // first of them, so a field's first entry wins.
    std::stable_sort(m_fixed.begin(), m_fixed.end(), byField);
    std::stable_sort(m_varKeys.begin(), m_varKeys.end(), byField);
}

namespace {

template <typename Value>
std::optional<Value> find(const std::vector<std::pair<std::uint32_t, Value>>& sorted,
                          std::uint32_t field) {
    const auto found =
        std::lower_bound(sorted.begin(), sorted.end(), field,
                         [](const auto& entry, std::uint32_t key) { return entry.first < key; });
    if (found == sorted.end() || found->first != field)
        return std::nullopt;
    return found->second;
}

} // namespace

std::optional<MppFieldMap::Location> MppFieldMap::fixed(std::uint32_t field) const {
    return find(m_fixed, field);
}

std::optional<std::uint32_t> MppFieldMap::varKey(std::uint32_t field) const {
    return find(m_varKeys, field);
}

std::size_t MppFieldMap::recordSize(int block) const {
    // A block outside the two gives 0, as does a block without fixed fields.
    if (block < 0 || block >= static_cast<int>(m_recordSizes.size()))
        return 0;
    return m_recordSizes[static_cast<std::size_t>(block)];
}
