/*
 * Indexes a Props stream. The constructor walks the item headers once and records each item's key,
 * offset and size over the stream it keeps. The accessors look an item up by key and read it from
 * that recorded range. The typed readers give nothing when the item is absent or shorter than the
 * width asked for.
 */
#include "readers/mpp/MppProps.h"

#include "readers/mpp/LittleEndian.h"
#include "schedule/ReadLimits.h"

#include <algorithm>

namespace {
constexpr std::size_t HeaderSize = 16;
constexpr std::size_t ItemHeaderSize = 12;
} // namespace

MppProps::MppProps(std::vector<std::uint8_t> stream, ItemHeader header)
    : m_stream(std::move(stream)) {
    using namespace LittleEndian;
    // A stream too short for its 16-byte header yields no items at all.
    if (!fits(m_stream, 0, HeaderSize))
        return;
    // The item count is the u16 at byte 12. The loop also stops as soon as a 12-byte item header
    // no longer fits.
    const std::size_t count = LittleEndian::u16(m_stream, 12, "a property list");
    std::size_t at = HeaderSize;
    for (std::size_t i = 0; i < count && fits(m_stream, at, ItemHeaderSize); ++i) {
        std::uint32_t size = LittleEndian::u32(m_stream, at, "a property");
        const std::uint32_t key = LittleEndian::u32(m_stream, at + 4, "a property");
        // Project 2000 on take the size from the header's first word as read above.
        if (header == ItemHeader::Mpp8) {
            // Keys whose third byte is 0x40 give the size first, the others third; a third
            // word of 0x10000 stands for a four-byte value whatever the first says.
            const std::uint32_t third = LittleEndian::u32(m_stream, at + 8, "a property");
            if (third == 0x10000)
                size = 4;
            else if ((key >> 16 & 0xFF) != 0x40)
                size = third;
        }
        at += ItemHeaderSize;
        // An item whose data would run past the stream ends the walk, keeping the items already
        // read.
        if (!fits(m_stream, at, size))
            break;
        // emplace keeps the first item of a repeated key; later ones are ignored.
        m_items.emplace(key, Item{at, size});
        // Item data are padded to an even length: a 5-byte item puts the next header 18 bytes
        // after this one's start (12 + 5 + 1).
        at += size + (size & 1);
    }
}

const MppProps::Item* MppProps::item(std::uint32_t key) const {
    const auto found = m_items.find(key);
    return found == m_items.end() ? nullptr : &found->second;
}

std::vector<std::uint8_t> MppProps::bytes(std::uint32_t key) const {
    const Item* found = item(key);
    if (!found)
        return {};
    // The range was checked against the stream when the item was indexed.
    const auto begin = m_stream.begin() + static_cast<std::ptrdiff_t>(found->offset);
    return std::vector<std::uint8_t>(begin, begin + static_cast<std::ptrdiff_t>(found->size));
}

std::optional<std::uint32_t> MppProps::u8(std::uint32_t key) const {
    const Item* found = item(key);
    if (!found || found->size < 1)
        return std::nullopt;
    return m_stream[found->offset];
}

std::optional<std::uint32_t> MppProps::u16(std::uint32_t key) const {
    const Item* found = item(key);
    if (!found || found->size < 2)
        return std::nullopt;
    return LittleEndian::u16(m_stream, found->offset, "a property");
}

std::optional<std::uint32_t> MppProps::u32(std::uint32_t key) const {
    const Item* found = item(key);
    if (!found || found->size < 4)
        return std::nullopt;
    return LittleEndian::u32(m_stream, found->offset, "a property");
}

std::string MppProps::text(std::uint32_t key) const {
    const Item* found = item(key);
    if (!found)
        return {};
    // Two bytes make at least one byte of UTF-8: no more are decoded than are kept.
    std::string text = LittleEndian::utf16(
        m_stream, found->offset, std::min<std::size_t>(found->size, 2 * ReadLimits::textLength));
    ReadLimits::capText(text);
    return text;
}
