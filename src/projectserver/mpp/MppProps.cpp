/*
 * Parses a property-list stream into a map from 32-bit key to raw bytes, then reads values back as
 * 8-, 16- or 32-bit integers or as UTF-16 text. The constructor stops quietly at the first item
 * that does not fit the stream, keeping those read before it. Accessors give nullopt, or empty
 * text, for a key that is missing or whose bytes are too short.
 */
#include "projectserver/mpp/MppProps.h"

#include "projectserver/mpp/LittleEndian.h"

namespace {
constexpr std::size_t HeaderSize = 16;
constexpr std::size_t ItemHeaderSize = 12;
} // namespace

MppProps::MppProps(const std::vector<std::uint8_t>& stream) {
    using namespace LittleEndian;
    if (!fits(stream, 0, HeaderSize))
        return;
    // The item count is the 16-bit value at offset 12 of the 16-byte header; a stream shorter than
    // the header leaves the map empty.
    const std::size_t count = LittleEndian::u16(stream, 12, "a property list");
    std::size_t at = HeaderSize;
    for (std::size_t i = 0; i < count && fits(stream, at, ItemHeaderSize); ++i) {
        const std::uint32_t size = LittleEndian::u32(stream, at, "a property");
        const std::uint32_t key = LittleEndian::u32(stream, at + 4, "a property");
        at += ItemHeaderSize;
        if (!fits(stream, at, size))
            break;
        // emplace keeps the first item of a duplicated key and ignores later ones.
        m_items.emplace(key,
                        std::vector<std::uint8_t>(stream.begin() + static_cast<long>(at),
                                                  stream.begin() + static_cast<long>(at + size)));
        // Items start at even offsets: a 5-byte value moves the next item 6 bytes on.
        at += size + (size & 1);
    }
}

const std::vector<std::uint8_t>* MppProps::bytes(std::uint32_t key) const {
    const auto found = m_items.find(key);
    return found == m_items.end() ? nullptr : &found->second;
}

std::optional<std::uint32_t> MppProps::u8(std::uint32_t key) const {
    const auto* item = bytes(key);
    if (!item || item->empty())
        return std::nullopt;
    return (*item)[0];
}

std::optional<std::uint32_t> MppProps::u16(std::uint32_t key) const {
    const auto* item = bytes(key);
    if (!item || !LittleEndian::fits(*item, 0, 2))
        return std::nullopt;
    return LittleEndian::u16(*item, 0, "a property");
}

std::optional<std::uint32_t> MppProps::u32(std::uint32_t key) const {
    const auto* item = bytes(key);
    if (!item || !LittleEndian::fits(*item, 0, 4))
        return std::nullopt;
    return LittleEndian::u32(*item, 0, "a property");
}

std::string MppProps::text(std::uint32_t key) const {
    const auto* item = bytes(key);
    return item ? LittleEndian::utf16(*item, 0, item->size()) : std::string();
}
