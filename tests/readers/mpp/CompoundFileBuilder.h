#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Writes small compound files for the tests: streams at '/'-separated paths, storages made as
// needed, streams under 4096 bytes in the mini stream. After build() it tells where its parts
// lie, so that a test can damage exactly one of them.
class CompoundFileBuilder {
public:
    explicit CompoundFileBuilder(int majorVersion = 3);

    void addStream(const std::string& path, std::vector<std::uint8_t> data);
    // A chain of storages under the root, each the only child of the one before, the last
    // holding one small stream: depth storages deep, for directories deeper than any project
    // file's. Made without paths, whose lengths would grow with the square of the depth.
    void addNestedStorages(std::size_t depth);
    std::vector<std::uint8_t> build();

    std::size_t sectorSize() const { return m_sectorSize; }
    // File offsets, valid after build().
    std::size_t sectorOffset(std::uint32_t sector) const;
    std::size_t fatEntryOffset(std::uint32_t sector) const;
    std::size_t miniFatEntryOffset(std::uint32_t miniSector) const;
    std::size_t directoryEntryOffset(std::uint32_t entry) const;
    std::uint32_t entryIndex(const std::string& path) const { return m_entryIndex.at(path); }
    std::uint32_t firstSector(const std::string& path) const { return m_firstSector.at(path); }
    std::uint32_t directorySector() const { return m_directorySector; }

private:
    struct Node {
        std::string name;
        int type = 1;
        std::vector<std::uint8_t> data;
        std::vector<std::uint32_t> children;
    };

    std::uint32_t nodeFor(const std::string& path, bool stream);

    int m_majorVersion;
    std::size_t m_sectorSize;
    std::vector<Node> m_nodes;
    std::map<std::string, std::uint32_t> m_entryIndex;
    std::map<std::string, std::uint32_t> m_firstSector;
    std::map<std::uint32_t, std::string> m_pathOf;
    std::uint32_t m_directorySector = 0;
    std::uint32_t m_miniFatSector = 0;
};
