#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The variable-length values of a table (names and other text), found by row unique ID and
// field key through the VarMeta index into Var2Data.
class MppVarData {
public:
    MppVarData() = default;
    // wideEntries: MPP12 and MPP14 index entries (12 bytes) rather than MPP9's (8 bytes).
    // Throws Failure when the index is not one.
    MppVarData(const std::vector<std::uint8_t>& meta, std::vector<std::uint8_t> data,
               bool wideEntries);

    bool has(std::uint32_t uniqueId, std::uint32_t key) const;
    // Whether the row holds any value at all (rows deleted from a table hold none).
    bool hasAny(std::uint32_t uniqueId) const;
    // A value's bytes as stored; empty when absent or when it runs past the data.
    std::vector<std::uint8_t> bytes(std::uint32_t uniqueId, std::uint32_t key) const;
    // A NUL-terminated UTF-16LE value as UTF-8, cut to ReadLimits::textLength; empty when absent.
    std::string text(std::uint32_t uniqueId, std::uint32_t key) const;

private:
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> m_offsets;
    std::vector<std::uint8_t> m_data;
};
