#include "readers/mpp/Mpp8DeferData.h"

#include "readers/mpp/LittleEndian.h"
#include "schedule/ReadLimits.h"

#include <algorithm>

namespace {
constexpr std::size_t BlockSize = 36;
// The first block holds the next block's offset, the item's size and 28 bytes of it; the others
// the next block's offset and 32 bytes.
constexpr std::size_t FirstData = 28;
constexpr std::size_t NextData = 32;
} // namespace

std::vector<std::uint8_t> Mpp8DeferData::item(std::int32_t reference, std::size_t limit) const {
    using namespace LittleEndian;
    std::vector<std::uint8_t> out;
    const std::int64_t offset = -1 - std::int64_t{reference};
    if (reference == 0 || offset <= 0 ||
        !fits(m_stream, static_cast<std::size_t>(offset), 8 + FirstData))
        return out;
    std::size_t at = static_cast<std::size_t>(offset);
    std::int32_t next = i32(m_stream, at, "a value");
    // No item is longer than the stream that holds it.
    const std::size_t size =
        std::min<std::size_t>({u32(m_stream, at + 4, "a value"), m_stream.size(), limit});
    out.reserve(size);
    const auto take = [&](std::size_t from, std::size_t length) {
        const std::size_t count = std::min(length, size - out.size());
        out.insert(out.end(), m_stream.begin() + static_cast<std::ptrdiff_t>(from),
                   m_stream.begin() + static_cast<std::ptrdiff_t>(from + count));
    };
    take(at + 8, FirstData);
    // Each block is visited once at most: a chain longer than the stream has blocks loops.
    std::size_t blocks = m_stream.size() / BlockSize;
    while (out.size() < size && next >= 0 && blocks-- > 0) {
        at = static_cast<std::size_t>(next);
        if (!fits(m_stream, at, 4 + NextData))
            break;
        next = i32(m_stream, at, "a value");
        take(at + 4, NextData);
    }
    return out;
}

std::string Mpp8DeferData::text(std::int32_t reference) const {
    // Two bytes make at least one byte of UTF-8: no more are decoded than are kept.
    const std::vector<std::uint8_t> bytes = item(reference, 2 * ReadLimits::textLength);
    std::string text = LittleEndian::utf16(bytes, 0, bytes.size());
    ReadLimits::capText(text);
    return text;
}
