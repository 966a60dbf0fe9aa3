/*
 * Parses an OLE compound file held wholly in memory and serves its streams by path. The
 * constructor fills the state in stages, each using what the one before it filled. The header
 * gives the sector size and where the tables lie, readFat assembles the allocation table,
 * readDirectory loads the entries, the mini stream and the mini FAT, and walkTree indexes storages
 * and streams by parent and name. After that the object is only read: find turns a path into an
 * entry, and stream follows that entry's chain through the FAT or the mini FAT. Sector n starts at
 * byte (n + 1) times the sector size, because the header fills the first sector-sized span.
 */
#include "readers/mpp/CompoundFile.h"

#include "platform/Failure.h"
#include "readers/mpp/LittleEndian.h"
#include "schedule/ReadLimits.h"

#include <algorithm>
#include <array>
#include <fstream>

namespace {

// Ends a chain in the FAT and the mini FAT; walking stops when it is reached.
constexpr std::uint32_t EndOfChain = 0xFFFFFFFE;
// Marks an absent directory link, and also fills the FAT slots that lie past a truncated end.
constexpr std::uint32_t NoStream = 0xFFFFFFFF;
// The header itself holds this many FAT sector numbers; any further ones come from DIFAT sectors.
constexpr std::size_t HeaderDifatEntries = 109;
// A directory sector holds the sector size divided by this: 4 entries at 512 bytes, 32 at 4096.
constexpr std::size_t DirectoryEntrySize = 128;
// walkTree indexes entries of the storage and stream types, ignores type 0 and refuses any other
// type it reaches, a second root included.
constexpr int TypeStorage = 1;
constexpr int TypeStream = 2;
constexpr int TypeRoot = 5;
// Files larger than this are not project files; refusing them keeps memory bounded.
constexpr std::uintmax_t MaximumFileSize = std::uintmax_t{1} << 30;

// Every structural failure passes through here, so each message starts with the same prefix.
[[noreturn]] void damaged(const std::string& reason) {
    throw Failure("the compound file is damaged: " + reason);
}

} // namespace

// Takes ownership of the bytes; if any stage throws, no object is constructed.
CompoundFile::CompoundFile(std::vector<std::uint8_t> bytes) : m_bytes(std::move(bytes)) {
    readHeader();
    readFat();
    readDirectory();
    walkTree();
}

CompoundFile CompoundFile::open(const std::string& path) {
    // Opening at the end makes tellg report the length, so the file is read into a single buffer
    // of exactly that size after the size bound is checked.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        throw Failure("the file cannot be opened");
    const std::streamoff length = in.tellg();
    if (length < 0)
        throw Failure("the file cannot be read");
    if (static_cast<std::uintmax_t>(length) > MaximumFileSize)
        throw Failure("the file is too large to be a project file");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    in.seekg(0);
    // A short read, for example from a file that shrank after tellg, fails here rather than
    // leaving zeroed bytes at the end.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), length))
        throw Failure("the file cannot be read");
    return CompoundFile(std::move(bytes));
}

// Assembles four bytes, low byte first, with no bounds check; callers keep offset + 4 within
// m_bytes. For example, the last header DIFAT slot, at 0x4C + 4 * 108, ends exactly at byte 512.
std::uint32_t CompoundFile::u32(std::size_t offset) const {
    return static_cast<std::uint32_t>(m_bytes[offset]) |
           static_cast<std::uint32_t>(m_bytes[offset + 1]) << 8 |
           static_cast<std::uint32_t>(m_bytes[offset + 2]) << 16 |
           static_cast<std::uint32_t>(m_bytes[offset + 3]) << 24;
}

void CompoundFile::readHeader() {
    static constexpr std::array<std::uint8_t, 8> Signature = {0xD0, 0xCF, 0x11, 0xE0,
                                                              0xA1, 0xB1, 0x1A, 0xE1};
    // The 512-byte minimum covers every fixed header field read below.
    if (m_bytes.size() < 512 || !std::equal(Signature.begin(), Signature.end(), m_bytes.begin()))
        throw Failure("it is not a compound file");
    m_majorVersion = m_bytes[0x1A] | (m_bytes[0x1B] << 8);
    const unsigned sectorShift = m_bytes[0x1E] | (m_bytes[0x1F] << 8);
    const unsigned miniShift = m_bytes[0x20] | (m_bytes[0x21] << 8);
    // Only two pairings are accepted: version 3 with 512-byte sectors and version 4 with 4096-byte
    // sectors.
    if (!((m_majorVersion == 3 && sectorShift == 9) || (m_majorVersion == 4 && sectorShift == 12)))
        damaged("unknown version " + std::to_string(m_majorVersion) + " with sector shift " +
                std::to_string(sectorShift));
    if (miniShift != 6)
        damaged("unknown mini sector shift " + std::to_string(miniShift));
    m_sectorSize = 1u << sectorShift;
    m_miniSectorSize = 1u << miniShift;
    // Needed for version 4, whose header span is a full 4096-byte sector although the check above
    // only ensured 512 bytes.
    if (m_bytes.size() < m_sectorSize)
        damaged("the file ends inside its header");
    // Counts the sectors after the header, a partial last one included: with 512-byte sectors, a
    // 2660-byte file gives (2660 - 512 + 511) / 512 = 5.
    m_sectorCount = (m_bytes.size() - m_sectorSize + m_sectorSize - 1) / m_sectorSize;
    m_fatSectorCount = u32(0x2C);
    m_firstDirectorySector = u32(0x30);
    m_miniCutoff = u32(0x38);
    m_firstMiniFatSector = u32(0x3C);
    m_miniFatSectorCount = u32(0x40);
    m_firstDifatSector = u32(0x44);
    m_difatSectorCount = u32(0x48);
    // The cutoff decides which streams stream() reads from the mini stream, so only 4096 is taken.
    if (m_miniCutoff != 4096)
        damaged("unknown mini stream cutoff " + std::to_string(m_miniCutoff));
    // Capping the count at the file's sector count bounds the reserve and the loops in readFat by
    // the file's size.
    if (m_fatSectorCount == 0 || m_fatSectorCount > m_sectorCount)
        damaged("its FAT sector count " + std::to_string(m_fatSectorCount) +
                " does not fit the file");
}

void CompoundFile::readFat() {
    // The FAT's own sectors are listed by the header and then by the DIFAT sector chain.
    std::vector<std::uint32_t> fatSectors;
    fatSectors.reserve(m_fatSectorCount);
    // Takes up to 109 numbers from the header and stops early when fewer FAT sectors are needed.
    for (std::size_t i = 0; i < HeaderDifatEntries && fatSectors.size() < m_fatSectorCount; ++i)
        fatSectors.push_back(u32(0x4C + 4 * i));
    std::uint32_t difat = m_firstDifatSector;
    std::uint64_t difatRead = 0;
    // The last slot of a DIFAT sector links to the next DIFAT sector, so 127 of the 128 slots in a
    // 512-byte sector list FAT sectors.
    const std::size_t perSector = m_sectorSize / 4 - 1;
    while (fatSectors.size() < m_fatSectorCount) {
        if (difat >= m_sectorCount)
            damaged("its DIFAT chain leaves the file before listing every FAT sector");
        // Each DIFAT sector is a distinct sector of the file, so reading more of them than the
        // file has sectors means the chain revisits one.
        if (++difatRead > m_sectorCount)
            damaged("its DIFAT chain loops");
        const std::size_t base = (static_cast<std::size_t>(difat) + 1) * m_sectorSize;
        if (base + m_sectorSize > m_bytes.size())
            damaged("a DIFAT sector lies past the end of the file");
        for (std::size_t i = 0; i < perSector && fatSectors.size() < m_fatSectorCount; ++i)
            fatSectors.push_back(u32(base + 4 * i));
        // Follows the link held in the slot after the listed ones.
        difat = u32(base + 4 * perSector);
    }
    const std::size_t perFatSector = m_sectorSize / 4;
    m_fat.reserve(fatSectors.size() * perFatSector);
    for (const std::uint32_t sector : fatSectors) {
        if (sector >= m_sectorCount)
            damaged("FAT sector " + std::to_string(sector) + " lies past the end of the file");
        const std::size_t base = (static_cast<std::size_t>(sector) + 1) * m_sectorSize;
        for (std::size_t i = 0; i < perFatSector; ++i)
            m_fat.push_back(base + 4 * i + 4 <= m_bytes.size() ? u32(base + 4 * i) : NoStream);
    }
}

// Collects the sector numbers of a chain through table without reading their contents; it serves
// the directory and mini FAT chains, which are followed to their end marker rather than to a byte
// size.
std::vector<std::uint32_t> CompoundFile::chain(std::uint32_t start,
                                               const std::vector<std::uint32_t>& table,
                                               std::uint64_t limit, const std::string& what) const {
    // A chain visits each sector at most once, so one longer than the sectors there are loops.
    std::vector<std::uint32_t> sectors;
    std::uint32_t current = start;
    while (current != EndOfChain) {
        // Both bounds are needed: table can list slots past the file's end, because the FAT fills
        // whole sectors, while limit is the number of sectors the file holds.
        if (current >= table.size() || current >= limit)
            damaged("the chain of " + what + " points past the end (sector " +
                    std::to_string(current) + ")");
        // With limit 5, a sixth step can only revisit a sector.
        if (sectors.size() >= limit)
            damaged("the chain of " + what + " loops");
        sectors.push_back(current);
        current = table[current];
    }
    return sectors;
}

// Reads size bytes from the chain that begins at start, taking whole sectors and only the needed
// part of the last one; 1300 bytes in 512-byte sectors take 512, 512 and 276.
std::vector<std::uint8_t> CompoundFile::readChain(std::uint32_t start, std::uint64_t size,
                                                  const std::string& what) const {
    // Checked before reserving, so a size field cannot request more memory than the file's sectors
    // hold.
    if (size > m_sectorCount * m_sectorSize)
        damaged(what + " is larger than the file");
    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(size));
    std::uint32_t current = start;
    // One flag per sector catches a loop at its first repeat.
    std::vector<bool> visited(static_cast<std::size_t>(m_sectorCount), false);
    while (out.size() < size) {
        if (current == EndOfChain)
            damaged(what + " is longer than its sector chain");
        if (current >= m_fat.size() || current >= m_sectorCount)
            damaged("the chain of " + what + " points past the end (sector " +
                    std::to_string(current) + ")");
        if (visited[current])
            damaged("the chain of " + what + " loops");
        visited[current] = true;
        const std::size_t base = (static_cast<std::size_t>(current) + 1) * m_sectorSize;
        const std::size_t wanted =
            std::min<std::uint64_t>(m_sectorSize, size - static_cast<std::uint64_t>(out.size()));
        // The file's last sector may be partial, so only the bytes actually wanted have to lie
        // inside it.
        if (base + wanted > m_bytes.size())
            damaged(what + " runs past the end of the file");
        out.insert(out.end(), m_bytes.begin() + static_cast<std::ptrdiff_t>(base),
                   m_bytes.begin() + static_cast<std::ptrdiff_t>(base + wanted));
        current = m_fat[current];
    }
    return out;
}

// Works like readChain but over m_miniStream through the mini FAT; mini sector n starts at n * 64.
std::vector<std::uint8_t> CompoundFile::readMiniChain(std::uint32_t start, std::uint64_t size,
                                                      const std::string& what) const {
    const std::uint64_t miniSectors = m_miniStream.size() / m_miniSectorSize;
    if (size > m_miniStream.size())
        damaged(what + " is larger than the mini stream");
    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(size));
    std::uint32_t current = start;
    std::vector<bool> visited(static_cast<std::size_t>(miniSectors), false);
    while (out.size() < size) {
        if (current == EndOfChain)
            damaged(what + " is longer than its mini sector chain");
        // Keeping current below miniSectors puts base + wanted inside the mini stream, so the copy
        // below needs no further check.
        if (current >= m_miniFat.size() || current >= miniSectors)
            damaged("the mini chain of " + what + " points past the end (mini sector " +
                    std::to_string(current) + ")");
        if (visited[current])
            damaged("the mini chain of " + what + " loops");
        visited[current] = true;
        const std::size_t base = static_cast<std::size_t>(current) * m_miniSectorSize;
        const std::size_t wanted = std::min<std::uint64_t>(
            m_miniSectorSize, size - static_cast<std::uint64_t>(out.size()));
        out.insert(out.end(), m_miniStream.begin() + static_cast<std::ptrdiff_t>(base),
                   m_miniStream.begin() + static_cast<std::ptrdiff_t>(base + wanted));
        current = m_miniFat[current];
    }
    return out;
}

// Loads every directory entry, then the mini stream and the mini FAT that stream() needs for small
// streams.
void CompoundFile::readDirectory() {
    const std::vector<std::uint32_t> sectors =
        chain(m_firstDirectorySector, m_fat, m_sectorCount, "the directory");
    m_entries.reserve(sectors.size() * (m_sectorSize / DirectoryEntrySize));
    for (const std::uint32_t sector : sectors) {
        const std::size_t base = (static_cast<std::size_t>(sector) + 1) * m_sectorSize;
        if (base + m_sectorSize > m_bytes.size())
            damaged("a directory sector lies past the end of the file");
        // Splits each directory sector into 128-byte entries and reads their fields at fixed
        // offsets.
        for (std::size_t at = base; at < base + m_sectorSize; at += DirectoryEntrySize) {
            Entry entry;
            const unsigned nameBytes = m_bytes[at + 0x40] | (m_bytes[at + 0x41] << 8);
            // The stored name length counts bytes and is capped at 64, so at most 32 UTF-16 units
            // are decoded even when the field claims more.
            entry.name = LittleEndian::utf16(m_bytes, at, std::min<std::size_t>(nameBytes, 64));
            entry.type = m_bytes[at + 0x42];
            entry.left = u32(at + 0x44);
            entry.right = u32(at + 0x48);
            entry.child = u32(at + 0x4C);
            entry.start = u32(at + 0x74);
            entry.size = u32(at + 0x78);
            // Version 3 files may leave garbage in the size's high half.
            if (m_majorVersion == 4)
                entry.size |= static_cast<std::uint64_t>(u32(at + 0x7C)) << 32;
            m_entries.push_back(std::move(entry));
        }
    }
    // Entry 0 must be the root, because walkTree starts from it and the mini stream's location is
    // taken from it.
    if (m_entries.empty() || m_entries[0].type != TypeRoot)
        damaged("its directory has no root entry");

    const Entry& root = m_entries[0];
    // The root's start and size locate the mini stream in the main FAT; when the root is empty,
    // every nonempty stream below the cutoff later fails in readMiniChain.
    if (root.size > 0)
        m_miniStream = readChain(root.start, root.size, "the mini stream");
    // Without a mini FAT, m_miniFat stays empty and readMiniChain refuses every mini chain.
    if (m_firstMiniFatSector != EndOfChain && m_miniFatSectorCount > 0) {
        const std::vector<std::uint32_t> miniFatSectors =
            chain(m_firstMiniFatSector, m_fat, m_sectorCount, "the mini FAT");
        m_miniFat.reserve(miniFatSectors.size() * (m_sectorSize / 4));
        for (const std::uint32_t sector : miniFatSectors) {
            const std::size_t base = (static_cast<std::size_t>(sector) + 1) * m_sectorSize;
            if (base + m_sectorSize > m_bytes.size())
                damaged("a mini FAT sector lies past the end of the file");
            for (std::size_t i = 0; i < m_sectorSize / 4; ++i)
                m_miniFat.push_back(u32(base + 4 * i));
        }
    }
}

void CompoundFile::walkTree() {
    // Each storage's children form a tree through the left and right links; walked with an
    // explicit stack so that a deep or looping tree neither overflows nor spins. A pending entry
    // names its storage by index, so the walk costs the same for every depth; the storages may
    // nest only as deep as any project file could.
    struct Pending {
        std::uint32_t index;
        std::uint32_t storage; // the entry whose children these are
        std::size_t depth;     // storages above the entry
    };
    // Two links that reach the same entry fail; the root is marked first, so no link may lead back
    // to it.
    std::vector<bool> seen(m_entries.size(), false);
    seen[0] = true;
    m_parents.assign(m_entries.size(), 0);
    std::vector<Pending> pending;
    // The walk begins at the root's child, the top of the root storage's tree.
    pending.push_back({m_entries[0].child, 0, 0});
    while (!pending.empty()) {
        const Pending next = pending.back();
        pending.pop_back();
        // NoStream ends a branch.
        if (next.index == NoStream)
            continue;
        if (next.index >= m_entries.size())
            damaged("a directory link points past the last entry");
        if (seen[next.index])
            damaged("its directory tree loops");
        seen[next.index] = true;
        m_parents[next.index] = next.storage;
        const Entry& entry = m_entries[next.index];
        // Siblings stay in the same storage at the same depth; only a storage's child moves one
        // level down.
        pending.push_back({entry.left, next.storage, next.depth});
        pending.push_back({entry.right, next.storage, next.depth});
        if (entry.type == TypeStorage) {
            // Depth counts the storages above, so this allows at most ReadLimits::storageNesting
            // levels of storages below the root.
            if (next.depth >= ReadLimits::storageNesting)
                damaged("its storages nest more than " +
                        std::to_string(ReadLimits::storageNesting) + " levels deep");
            // emplace keeps the first of two entries with the same name in one storage; the second
            // is still walked but cannot be reached by path.
            m_storages.emplace(std::make_pair(next.storage, entry.name), next.index);
            pending.push_back({entry.child, next.index, next.depth + 1});
        } else if (entry.type == TypeStream) {
            m_streams.emplace(std::make_pair(next.storage, entry.name), next.index);
        } else if (entry.type != 0) {
            damaged("a directory entry has the unknown type " + std::to_string(entry.type));
        }
    }
}

// Each slash-separated part before the last names a storage inside the previous one, and the last
// part must name a stream: for "A/B/C" it looks up storage A under the root, B under A, then
// stream C under B.
std::optional<std::uint32_t> CompoundFile::find(const std::string& path) const {
    std::uint32_t storage = 0;
    std::size_t at = 0;
    for (std::size_t slash = path.find('/'); slash != std::string::npos;
         at = slash + 1, slash = path.find('/', at)) {
        const auto found = m_storages.find(std::make_pair(storage, path.substr(at, slash - at)));
        if (found == m_storages.end())
            return std::nullopt;
        storage = found->second;
    }
    const auto found = m_streams.find(std::make_pair(storage, path.substr(at)));
    if (found == m_streams.end())
        return std::nullopt;
    return found->second;
}

bool CompoundFile::hasStream(const std::string& path) const {
    return find(path).has_value();
}

std::vector<std::uint8_t> CompoundFile::stream(const std::string& path) const {
    const auto found = find(path);
    if (!found)
        throw Failure("the stream \"" + path + "\" is missing");
    const Entry& entry = m_entries[*found];
    // An empty stream returns before any chain is followed, so its start field is never checked.
    if (entry.size == 0)
        return {};
    // Streams below the cutoff live in the mini stream and larger ones in ordinary sectors: a
    // 4095-byte stream follows the mini FAT, a 4096-byte one the FAT.
    if (entry.size < m_miniCutoff)
        return readMiniChain(entry.start, entry.size, "the stream \"" + path + "\"");
    return readChain(entry.start, entry.size, "the stream \"" + path + "\"");
}

std::vector<std::string> CompoundFile::streamPaths() const {
    std::vector<std::string> paths;
    paths.reserve(m_streams.size());
    for (const auto& [key, index] : m_streams) {
        std::string path = key.second;
        // Climbs m_parents to the root and prepends each storage's name, so stream C under B under
        // A becomes "A/B/C".
        for (std::uint32_t storage = key.first; storage != 0; storage = m_parents[storage])
            path.insert(0, m_entries[storage].name + "/");
        paths.push_back(std::move(path));
    }
    // Sorted by byte value; the map's own order keys on the storage index first.
    std::sort(paths.begin(), paths.end());
    return paths;
}
