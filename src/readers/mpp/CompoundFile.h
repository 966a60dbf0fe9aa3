#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A read-only compound file (the OLE structured-storage container that Project's .mpp files are
// kept in). Every sector chain, FAT index and directory link is checked while reading: a cycle,
// a sector outside the file, a stream longer than its chain or a directory loop fails with a
// Failure whose description says what is wrong. Nothing the file says can make it allocate more
// than the file's own size or loop without end; storages nested deeper than a project file's
// are refused.
class CompoundFile {
public:
    // Parses the container held in bytes. Throws Failure when it is not a compound file or is
    // damaged.
    explicit CompoundFile(std::vector<std::uint8_t> bytes);

    // Reads the whole file at path and parses it. Throws Failure when the file cannot be read.
    static CompoundFile open(const std::string& path);

    // Paths are storage and stream names (UTF-8) joined with '/', without the root entry's
    // name: "   114/TBkndTask/FixedData".
    bool hasStream(const std::string& path) const;
    // The stream's bytes. Throws Failure when there is no such stream or its chain is damaged.
    std::vector<std::uint8_t> stream(const std::string& path) const;
    // Every stream's path, sorted.
    std::vector<std::string> streamPaths() const;

private:
    struct Entry {
        std::string name;
        int type = 0;
        std::uint32_t left = 0;
        std::uint32_t right = 0;
        std::uint32_t child = 0;
        std::uint32_t start = 0;
        std::uint64_t size = 0;
    };

    void readHeader();
    void readFat();
    void readDirectory();
    void walkTree();
    // The entry of the stream at path.
    std::optional<std::uint32_t> find(const std::string& path) const;
    std::vector<std::uint32_t> chain(std::uint32_t start, const std::vector<std::uint32_t>& table,
                                     std::uint64_t limit, const std::string& what) const;
    std::vector<std::uint8_t> readChain(std::uint32_t start, std::uint64_t size,
                                        const std::string& what) const;
    std::vector<std::uint8_t> readMiniChain(std::uint32_t start, std::uint64_t size,
                                            const std::string& what) const;
    std::uint32_t u32(std::size_t offset) const;

    std::vector<std::uint8_t> m_bytes;
    std::uint32_t m_sectorSize = 512;
    std::uint32_t m_miniSectorSize = 64;
    std::uint32_t m_miniCutoff = 4096;
    std::uint32_t m_majorVersion = 3;
    std::uint64_t m_sectorCount = 0;
    std::uint32_t m_fatSectorCount = 0;
    std::uint32_t m_firstDirectorySector = 0;
    std::uint32_t m_firstMiniFatSector = 0;
    std::uint32_t m_miniFatSectorCount = 0;
    std::uint32_t m_firstDifatSector = 0;
    std::uint32_t m_difatSectorCount = 0;
    std::vector<std::uint32_t> m_fat;
    std::vector<std::uint32_t> m_miniFat;
    std::vector<std::uint8_t> m_miniStream;
    std::vector<Entry> m_entries;
    // Storages and streams by the entry of their storage (0 for the root) and their name.
    std::map<std::pair<std::uint32_t, std::string>, std::uint32_t> m_storages;
    std::map<std::pair<std::uint32_t, std::string>, std::uint32_t> m_streams;
    // Each entry's storage.
    std::vector<std::uint32_t> m_parents;
};
