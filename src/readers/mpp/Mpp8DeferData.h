#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The variable data of a Project 98 table (its FixDeferFix stream): names and other values kept
// in chains of 36-byte blocks, each named from a fixed record by the bitwise NOT of its offset.
class Mpp8DeferData {
public:
    Mpp8DeferData() = default;
    explicit Mpp8DeferData(std::vector<std::uint8_t> stream) : m_stream(std::move(stream)) {}

    // The bytes of the item a reference names, at most limit of them; empty when the reference
    // names none. A chain that loops or leaves the stream ends there.
    std::vector<std::uint8_t> item(std::int32_t reference, std::size_t limit) const;
    // A NUL-terminated UTF-16LE item as UTF-8, cut to ReadLimits::textLength; empty when none.
    std::string text(std::int32_t reference) const;

private:
    std::vector<std::uint8_t> m_stream;
};
