/*
 * Indexes a table's variable-length values: the constructor reads the VarMeta entries into a map
 * from (unique ID, key) to an offset in Var2Data, and the lookups go through that map. At each
 * offset a value is stored as a 4-byte length followed by that many bytes. An offset or length
 * that runs past the data gives an empty result rather than a failure.
 */
#include "readers/mpp/MppVarData.h"

#include "platform/Failure.h"
#include "readers/mpp/LittleEndian.h"
#include "schedule/ReadLimits.h"

#include <algorithm>

namespace {
constexpr std::size_t HeaderSize = 24;
constexpr std::uint32_t Magic = 0xFADFADBA;
} // namespace

MppVarData::MppVarData(const std::vector<std::uint8_t>& meta, std::vector<std::uint8_t> data,
                       bool wideEntries)
    : m_data(std::move(data)) {
    using namespace LittleEndian;
    // An empty index leaves the map empty, so every lookup finds nothing.
    if (meta.empty())
        return;
    const std::uint32_t magic = u32(meta, 0, "the var-data index");
    // A magic of zero is also accepted.
    if (magic != Magic && magic != 0)
        throw Failure("the file is damaged or encrypted: its var-data index is not readable");
    // Wide entries hold three u32s: unique ID, offset, and a key in the low 16 bits. Narrow
    // entries pack a 24-bit unique ID and an 8-bit key into one u32, followed by the offset.
    const std::size_t entrySize = wideEntries ? 12 : 8;
    const std::size_t declared = u32(meta, 8, "the var-data index");
    const std::size_t present =
        meta.size() < HeaderSize ? 0 : (meta.size() - HeaderSize) / entrySize;
    // Reads no more entries than the header declares or the index holds, so a short index cannot
    // be read past its end.
    const std::size_t count = std::min(declared, present);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = HeaderSize + i * entrySize;
        std::uint32_t uniqueId = 0;
        std::uint32_t key = 0;
        std::uint32_t offset = 0;
        if (wideEntries) {
            uniqueId = u32(meta, at, "the var-data index");
            offset = u32(meta, at + 4, "the var-data index");
            key = u32(meta, at + 8, "the var-data index") & 0xFFFF;
        } else {
            const std::uint32_t first = u32(meta, at, "the var-data index");
            uniqueId = first & 0xFFFFFF;
            key = first >> 24;
            offset = u32(meta, at + 4, "the var-data index");
        }
        // For a duplicate (unique ID, key) pair, emplace keeps the first entry.
        m_offsets.emplace(std::make_pair(uniqueId, key), offset);
    }
}

bool MppVarData::has(std::uint32_t uniqueId, std::uint32_t key) const {
    return m_offsets.contains({uniqueId, key});
}

bool MppVarData::hasAny(std::uint32_t uniqueId) const {
    // Pairs order by unique ID and then by key, so {uniqueId, 0} lands on that ID's smallest key
    // if it has any.
    const auto found = m_offsets.lower_bound({uniqueId, 0});
    return found != m_offsets.end() && found->first.first == uniqueId;
}

std::vector<std::uint8_t> MppVarData::bytes(std::uint32_t uniqueId, std::uint32_t key) const {
    using namespace LittleEndian;
    const auto found = m_offsets.find({uniqueId, key});
    if (found == m_offsets.end() || !fits(m_data, found->second, 4))
        return {};
    const std::size_t at = std::size_t{found->second} + 4;
    const std::uint32_t length = u32(m_data, found->second, "a var-data value");
    if (!fits(m_data, at, length))
        return {};
    return {m_data.begin() + static_cast<long>(at),
            m_data.begin() + static_cast<long>(at + length)};
}

std::string MppVarData::text(std::uint32_t uniqueId, std::uint32_t key) const {
    using namespace LittleEndian;
    const auto found = m_offsets.find({uniqueId, key});
    if (found == m_offsets.end() || !fits(m_data, found->second, 4))
        return {};
    // Many rows may share one value, however long: each decodes only what is kept of it.
    const std::size_t length = std::min<std::size_t>(u32(m_data, found->second, "a var-data value"),
                                                     2 * ReadLimits::textLength);
    std::string text = utf16(m_data, std::size_t{found->second} + 4, length);
    ReadLimits::capText(text);
    return text;
}
