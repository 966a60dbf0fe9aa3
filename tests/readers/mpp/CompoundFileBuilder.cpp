/*
 * Builds a compound file in the Compound File Binary layout in memory for reader tests. Callers
 * add streams by slash-separated path, or a chain of nested storages, and then call build().
 * nodeFor turns each path into a node, creating parent storages as needed and appending the node
 * to its parent's child list. build() packs streams under 4096 bytes into the mini stream, then
 * lays out sectors in a fixed order: FAT, directory, mini FAT, mini stream, then large streams. It
 * writes the header, FAT, mini FAT and directory entries, and records where the directory, mini
 * FAT and each stream start, so the offset helpers give right answers only after build().
 */
#include "readers/mpp/CompoundFileBuilder.h"

#include <stdexcept>

namespace {

// Chain markers used in the FAT and mini FAT: end of a chain, a sector that holds the FAT itself,
// and an unused entry.
constexpr std::uint32_t EndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t FatSector = 0xFFFFFFFD;
constexpr std::uint32_t Free = 0xFFFFFFFF;
// Streams smaller than MiniCutoff bytes go into 64-byte mini sectors inside the mini stream;
// larger ones get whole sectors.
constexpr std::size_t MiniSectorSize = 64;
constexpr std::size_t MiniCutoff = 4096;

// Little-endian writes: put16 stores the low 16 bits of value, and put32 stores the two halves,
// low half first; at must leave room within bytes.
void put16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    bytes[at] = static_cast<std::uint8_t>(value);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    put16(bytes, at, value & 0xFFFF);
    put16(bytes, at + 2, value >> 16);
}

// Units needed to hold bytes, rounded up: 100 bytes in 64-byte mini sectors needs 2, and 0 bytes
// needs 0.
std::size_t sectorsFor(std::size_t bytes, std::size_t size) {
    return (bytes + size - 1) / size;
}

} // namespace

// Major version 4 uses 4096-byte sectors and any other version 512; node 0 is the root entry (type
// 5), and paths without a slash hang from it.
CompoundFileBuilder::CompoundFileBuilder(int majorVersion)
    : m_majorVersion(majorVersion), m_sectorSize(majorVersion == 4 ? 4096 : 512) {
    m_nodes.push_back(Node{"Root Entry", 5, {}, {}});
}

// Returns the existing node for a path, or creates it after creating its parent storages
// recursively. For example, "A/B/s" adds storage A, storage A/B and then s, each appended to its
// parent's children in creation order. The stream flag applies only to the last part, and a path
// already present keeps its first type.
std::uint32_t CompoundFileBuilder::nodeFor(const std::string& path, bool stream) {
    if (const auto found = m_entryIndex.find(path); found != m_entryIndex.end())
        return found->second;
    const auto slash = path.rfind('/');
    const std::uint32_t parent =
        slash == std::string::npos ? 0 : nodeFor(path.substr(0, slash), false);
    const auto index = static_cast<std::uint32_t>(m_nodes.size());
    m_nodes.push_back(
        Node{slash == std::string::npos ? path : path.substr(slash + 1), stream ? 2 : 1, {}, {}});
    m_nodes[parent].children.push_back(index);
    m_entryIndex[path] = index;
    m_pathOf[index] = path;
    return index;
}

void CompoundFileBuilder::addStream(const std::string& path, std::vector<std::uint8_t> data) {
    // Replaces any data the stream had; empty data leaves a stream with start EndOfChain and size
    // 0.
    m_nodes[nodeFor(path, true)].data = std::move(data);
}

// Adds, under the root, depth storages named Level ending in a stream named Data: depth 2 gives
// Level/Level/Data. These nodes are not in m_entryIndex, so each call adds a new chain, and only
// the stream gets a path, "(nested)".
void CompoundFileBuilder::addNestedStorages(std::size_t depth) {
    std::uint32_t parent = 0;
    for (std::size_t level = 0; level <= depth; ++level) {
        const auto index = static_cast<std::uint32_t>(m_nodes.size());
        const bool last = level == depth;
        m_nodes.push_back(Node{last ? "Data" : "Level", last ? 2 : 1, {}, {}});
        m_nodes[parent].children.push_back(index);
        if (last)
            m_pathOf[index] = "(nested)";
        parent = index;
    }
}

std::vector<std::uint8_t> CompoundFileBuilder::build() {
    // FAT entries per sector: 128 for 512-byte sectors, 1024 for 4096.
    const std::size_t perSector = m_sectorSize / 4;
    // Mini stream first: where each small stream starts in it.
    std::vector<std::uint32_t> miniFat;
    std::vector<std::uint8_t> miniStream;
    std::map<std::uint32_t, std::uint32_t> starts;
    // Index 0 is the root and is skipped. Each small stream gets a run of mini sectors, each
    // linked to the next and the last to EndOfChain; a 100-byte stream starting at mini sector 3
    // gets entries 4 and EndOfChain.
    for (std::uint32_t i = 1; i < m_nodes.size(); ++i) {
        const Node& node = m_nodes[i];
        if (node.type != 2 || node.data.empty() || node.data.size() >= MiniCutoff)
            continue;
        const auto first = static_cast<std::uint32_t>(miniFat.size());
        const std::size_t count = sectorsFor(node.data.size(), MiniSectorSize);
        for (std::size_t k = 0; k < count; ++k)
            miniFat.push_back(k + 1 < count ? first + static_cast<std::uint32_t>(k) + 1
                                            : EndOfChain);
        starts[i] = first;
        miniStream.insert(miniStream.end(), node.data.begin(), node.data.end());
        // Pads to whole mini sectors, so the next small stream starts on a mini sector of its own.
        miniStream.resize(miniFat.size() * MiniSectorSize, 0);
    }

    // Sector plan: FAT, directory, mini FAT, mini stream, then the large streams.
    std::vector<std::pair<std::uint32_t, std::size_t>> runs; // (node or marker, sectors)
    // 128 bytes per directory entry, the root included.
    const std::size_t directorySectors = sectorsFor(m_nodes.size() * 128, m_sectorSize);
    const std::size_t miniFatSectors = sectorsFor(miniFat.size() * 4, m_sectorSize);
    const std::size_t miniStreamSectors = sectorsFor(miniStream.size(), m_sectorSize);
    std::size_t others = directorySectors + miniFatSectors + miniStreamSectors;
    for (std::uint32_t i = 1; i < m_nodes.size(); ++i)
        if (m_nodes[i].type == 2 && m_nodes[i].data.size() >= MiniCutoff)
            others += sectorsFor(m_nodes[i].data.size(), m_sectorSize);
    // The FAT needs an entry for every sector, its own included. With 128 entries per sector and
    // 200 other sectors, one FAT sector covers 128 < 201 and two cover 256 ≥ 202, so fatSectors is
    // 2.
    std::size_t fatSectors = 1;
    while (fatSectors * perSector < fatSectors + others)
        ++fatSectors;
    // The header holds only 109 FAT sector numbers, and no further DIFAT sectors are written, so
    // anything larger is refused.
    if (fatSectors > 109)
        throw std::runtime_error("too large for a test compound file");
    const std::size_t total = fatSectors + others;

    std::vector<std::uint32_t> fat(fatSectors * perSector, Free);
    for (std::size_t i = 0; i < fatSectors; ++i)
        fat[i] = FatSector;
    std::uint32_t next = static_cast<std::uint32_t>(fatSectors);
    // Hands out consecutive sectors starting at next and chains each to the one after; a count of
    // 0 gives EndOfChain and takes no sector. The calls follow the planned order, so the layout
    // matches total.
    auto allocate = [&](std::size_t count) {
        const std::uint32_t first = count == 0 ? EndOfChain : next;
        for (std::size_t k = 0; k < count; ++k, ++next)
            fat[next] = k + 1 < count ? next + 1 : EndOfChain;
        return first;
    };
    m_directorySector = allocate(directorySectors);
    m_miniFatSector = allocate(miniFatSectors);
    const std::uint32_t miniStreamStart = allocate(miniStreamSectors);
    for (std::uint32_t i = 1; i < m_nodes.size(); ++i)
        if (m_nodes[i].type == 2 && m_nodes[i].data.size() >= MiniCutoff)
            starts[i] = allocate(sectorsFor(m_nodes[i].data.size(), m_sectorSize));

    // The extra sector-sized block at the front holds the header, which is why sectorOffset adds
    // 1.
    std::vector<std::uint8_t> bytes((total + 1) * m_sectorSize, 0);
    static const std::uint8_t Signature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::copy(std::begin(Signature), std::end(Signature), bytes.begin());
    put16(bytes, 0x18, 0x3E);
    // Then the byte-order mark, a sector shift of 12 or 9 (4096 or 512 bytes) and a mini sector
    // shift of 6 (64 bytes).
    put16(bytes, 0x1A, static_cast<std::uint32_t>(m_majorVersion));
    put16(bytes, 0x1C, 0xFFFE);
    put16(bytes, 0x1E, m_majorVersion == 4 ? 12 : 9);
    put16(bytes, 0x20, 6);
    // The directory sector count is written only for version 4, and 0 otherwise.
    put32(bytes, 0x28, m_majorVersion == 4 ? static_cast<std::uint32_t>(directorySectors) : 0);
    put32(bytes, 0x2C, static_cast<std::uint32_t>(fatSectors));
    put32(bytes, 0x30, m_directorySector);
    put32(bytes, 0x38, MiniCutoff);
    // With no mini FAT, its start is EndOfChain; EndOfChain at 0x44 marks that no DIFAT sectors
    // follow.
    put32(bytes, 0x3C, miniFatSectors ? m_miniFatSector : EndOfChain);
    put32(bytes, 0x40, static_cast<std::uint32_t>(miniFatSectors));
    put32(bytes, 0x44, EndOfChain);
    // The 109 header slots list FAT sectors 0 to fatSectors - 1; the rest are Free.
    for (std::size_t i = 0; i < 109; ++i)
        put32(bytes, 0x4C + 4 * i, i < fatSectors ? static_cast<std::uint32_t>(i) : Free);
    for (std::size_t i = 0; i < fat.size(); ++i)
        put32(bytes, sectorOffset(static_cast<std::uint32_t>(i / perSector)) + 4 * (i % perSector),
              fat[i]);
    for (std::size_t i = 0; i < miniFat.size(); ++i)
        put32(bytes, miniFatEntryOffset(static_cast<std::uint32_t>(i)), miniFat[i]);
    // Unused entries at the end of the last mini FAT sector are set to Free, so they don't read as
    // 0, which is a valid sector number.
    for (std::size_t i = miniFat.size(); i < miniFatSectors * perSector; ++i)
        put32(bytes, miniFatEntryOffset(static_cast<std::uint32_t>(i)), Free);
    // The mini stream occupies consecutive sectors from miniStreamStart, so byte i lands in sector
    // i / m_sectorSize.
    for (std::size_t i = 0; i < miniStream.size(); ++i)
        bytes[sectorOffset(miniStreamStart + static_cast<std::uint32_t>(i / m_sectorSize)) +
              i % m_sectorSize] = miniStream[i];

    for (std::uint32_t i = 0; i < m_nodes.size(); ++i) {
        const Node& node = m_nodes[i];
        const std::size_t at = directoryEntryOffset(i);
        // Each char becomes the low byte of a UTF-16 unit, cut to 31 characters; the length counts
        // bytes including the terminator, so "Root Entry" gives 2 × 11 = 22.
        for (std::size_t c = 0; c < node.name.size() && c < 31; ++c)
            bytes[at + 2 * c] = static_cast<std::uint8_t>(node.name[c]);
        put16(bytes, at + 0x40,
              static_cast<std::uint32_t>(2 * (std::min<std::size_t>(node.name.size(), 31) + 1)));
        bytes[at + 0x42] = static_cast<std::uint8_t>(node.type);
        // Every entry is marked black, and both sibling links start Free; right links between
        // siblings are set after this loop.
        bytes[at + 0x43] = 1;
        put32(bytes, at + 0x44, Free);
        put32(bytes, at + 0x48, Free);
        // Only the first child is linked from the parent.
        put32(bytes, at + 0x4C, node.children.empty() ? Free : node.children.front());
        std::uint32_t start = EndOfChain;
        std::size_t size = 0;
        // The root's start and size describe the mini stream, and a stream's describe its own
        // data. Storages keep EndOfChain and size 0.
        if (node.type == 5) {
            start = miniStream.empty() ? EndOfChain : miniStreamStart;
            size = miniStream.size();
        } else if (node.type == 2) {
            start = node.data.empty() ? EndOfChain : starts[i];
            size = node.data.size();
            // Kept by path; the stream from addNestedStorages is stored under "(nested)".
            m_firstSector[m_pathOf[i]] = start;
            // Large streams are copied into their own sectors here; small ones are already inside
            // the mini stream.
            if (size >= MiniCutoff)
                for (std::size_t k = 0; k < size; ++k)
                    bytes[sectorOffset(start + static_cast<std::uint32_t>(k / m_sectorSize)) +
                          k % m_sectorSize] = node.data[k];
        }
        put32(bytes, at + 0x74, start);
        put32(bytes, at + 0x78, static_cast<std::uint32_t>(size));
    }
    // Siblings as a chain through the right links.
    for (const Node& node : m_nodes)
        for (std::size_t c = 0; c + 1 < node.children.size(); ++c)
            put32(bytes, directoryEntryOffset(node.children[c]) + 0x48, node.children[c + 1]);
    // Unused entries filling the last directory sector stay zero, except for Free sibling and
    // child links, so their links don't point at entry 0.
    for (std::size_t i = m_nodes.size(); i < directorySectors * m_sectorSize / 128; ++i) {
        const std::size_t at = directoryEntryOffset(static_cast<std::uint32_t>(i));
        put32(bytes, at + 0x44, Free);
        put32(bytes, at + 0x48, Free);
        put32(bytes, at + 0x4C, Free);
    }
    return bytes;
}

std::size_t CompoundFileBuilder::sectorOffset(std::uint32_t sector) const {
    // Sector n begins after the header block: with 512-byte sectors, sector 0 is at byte 512 and
    // sector 3 at byte 2048.
    return (std::size_t{sector} + 1) * m_sectorSize;
}

std::size_t CompoundFileBuilder::fatEntryOffset(std::uint32_t sector) const {
    const std::size_t perSector = m_sectorSize / 4;
    // FAT sectors run from sector 0, so with 512-byte sectors entry 130 lies in sector 1 at slot
    // 2, byte 1024 + 8.
    return sectorOffset(static_cast<std::uint32_t>(sector / perSector)) + 4 * (sector % perSector);
}

std::size_t CompoundFileBuilder::miniFatEntryOffset(std::uint32_t miniSector) const {
    const std::size_t perSector = m_sectorSize / 4;
    // The mini FAT is one run of sectors from m_miniFatSector, as allocate gives it, so entries
    // index straight through; valid only after build() sets m_miniFatSector.
    return sectorOffset(m_miniFatSector + static_cast<std::uint32_t>(miniSector / perSector)) +
           4 * (miniSector % perSector);
}

std::size_t CompoundFileBuilder::directoryEntryOffset(std::uint32_t entry) const {
    // The directory is one run of sectors from m_directorySector, so entry n is n × 128 bytes past
    // its start.
    return sectorOffset(m_directorySector) + std::size_t{entry} * 128;
}
