/*
 * Decodes the first image of an icon or cursor file into a QImage. parse checks the 6-byte header,
 * reads the first 16-byte directory entry for the image's size, offset and, for cursors, hot spot,
 * then decodes the image as PNG with Qt or as a bitmap with readBitmap. Reader bounds-checks every
 * byte it reads and throws Failure through malformed instead of reading past the data, and each
 * side is capped at MaxSide.
 */
#include "qtservices/CursorFile.h"

#include "platform/Failure.h"

#include <QFile>

#include <cstdint>
#include <vector>

namespace {

constexpr int MaxSide = 256;

[[noreturn]] void malformed(const char* why) {
    throw Failure(std::string("Invalid picture: ") + why);
}

class Reader {
public:
    explicit Reader(const QByteArray& data) : m_data(data) {}

    // Comparing length with size minus offset, not offset plus length with size, keeps the check
    // from overflowing.
    bool has(qsizetype offset, qsizetype length) const {
        return offset >= 0 && length >= 0 && offset <= m_data.size() &&
               length <= m_data.size() - offset;
    }
    std::uint8_t u8(qsizetype offset) const {
        if (!has(offset, 1))
            malformed("the file is cut short");
        return static_cast<std::uint8_t>(m_data[offset]);
    }
    std::uint16_t u16(qsizetype offset) const {
        return static_cast<std::uint16_t>(u8(offset) | (u8(offset + 1) << 8));
    }
    std::uint32_t u32(qsizetype offset) const {
        return static_cast<std::uint32_t>(u16(offset)) |
               (static_cast<std::uint32_t>(u16(offset + 2)) << 16);
    }
    // Reinterprets the bits, so 0xFFFFFFFF reads as -1 and a negative width or height fails the
    // size check.
    std::int32_t i32(qsizetype offset) const { return static_cast<std::int32_t>(u32(offset)); }

private:
    const QByteArray& m_data;
};

QImage readBitmap(const QByteArray& data, qsizetype start, qsizetype size) {
    const Reader in(data);
    const std::uint32_t headerSize = in.u32(start);
    // The header must be at least 40 bytes and inside the image; the palette starts right after
    // it.
    if (headerSize < 40 || headerSize > static_cast<std::uint64_t>(size))
        malformed("unknown bitmap header");
    const std::int32_t width = in.i32(start + 4);
    // The stored height covers both the colour image and the AND mask, so it must be even: a 32 by
    // 32 icon stores 64.
    const std::int32_t doubledHeight = in.i32(start + 8);
    const int bits = in.u16(start + 14);
    const std::uint32_t compression = in.u32(start + 16);
    std::uint32_t colorsUsed = in.u32(start + 32);
    if (width <= 0 || width > MaxSide || doubledHeight <= 0 || doubledHeight > 2 * MaxSide ||
        doubledHeight % 2 != 0)
        malformed("bad image size");
    if (compression != 0)
        malformed("compressed bitmaps are not supported");
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        malformed("unsupported colour depth");
    const int height = doubledHeight / 2;

    std::vector<QRgb> palette;
    qsizetype offset = start + headerSize;
    if (bits <= 8) {
        // A colour count of zero or above 2^bits means the full palette: 4 bits gives 16 entries
        // of 4 bytes each, blue, green, red and one unused.
        const std::uint32_t maxColors = 1u << bits;
        if (colorsUsed == 0 || colorsUsed > maxColors)
            colorsUsed = maxColors;
        for (std::uint32_t c = 0; c < colorsUsed; ++c, offset += 4)
            palette.push_back(qRgb(in.u8(offset + 2), in.u8(offset + 1), in.u8(offset)));
    }

    // Rows are padded to 4 bytes: width 10 at 4 bits is 40 bits, (40 + 31) / 32 = 2 words, 8
    // bytes; its mask row is 4 bytes.
    const qsizetype xorStride = ((static_cast<qsizetype>(width) * bits + 31) / 32) * 4;
    const qsizetype andStride = ((static_cast<qsizetype>(width) + 31) / 32) * 4;
    const qsizetype xorStart = offset;
    const qsizetype andStart = xorStart + xorStride * height;
    if (!in.has(xorStart, xorStride * height))
        malformed("the file is cut short");
    // A missing mask is allowed; every pixel then stays opaque.
    const bool hasMask = in.has(andStart, andStride * height);

    QImage image(width, height, QImage::Format_ARGB32);
    bool anyAlpha = false;
    for (int y = 0; y < height; ++y) {
        // Rows are stored bottom-up, so image row 0 reads the last stored row.
        const qsizetype row = xorStart + static_cast<qsizetype>(height - 1 - y) * xorStride;
        for (int x = 0; x < width; ++x) {
            QRgb colour = 0;
            if (bits == 32) {
                const qsizetype p = row + x * 4;
                colour = qRgba(in.u8(p + 2), in.u8(p + 1), in.u8(p), in.u8(p + 3));
                // Records whether any 32-bit pixel has alpha; if all are zero, the mask decides
                // transparency instead.
                anyAlpha = anyAlpha || qAlpha(colour) != 0;
            } else if (bits == 24) {
                const qsizetype p = row + x * 3;
                colour = qRgb(in.u8(p + 2), in.u8(p + 1), in.u8(p));
            } else {
                const int perByte = 8 / bits;
                const std::uint8_t byte = in.u8(row + x / perByte);
                // Pixels fill each byte from the high bits: at 4 bits, x = 3 reads byte 1 with
                // shift 0, the low nibble.
                const int shift = (perByte - 1 - x % perByte) * bits;
                const std::size_t index = (byte >> shift) & ((1u << bits) - 1);
                // An index beyond a shortened palette is drawn black.
                colour = index < palette.size() ? palette[index] : qRgb(0, 0, 0);
            }
            image.setPixel(x, y, colour);
        }
    }
    // Without an alpha channel of its own, the AND mask says which pixels are transparent.
    if (!anyAlpha) {
        for (int y = 0; y < height; ++y) {
            const qsizetype row = andStart + static_cast<qsizetype>(height - 1 - y) * andStride;
            for (int x = 0; x < width; ++x) {
                const bool transparent = hasMask && ((in.u8(row + x / 8) >> (7 - x % 8)) & 1);
                const QRgb colour = image.pixel(x, y);
                // Opaque pixels get full alpha by OR with 0xff000000.
                image.setPixel(x, y, transparent ? qRgba(0, 0, 0, 0) : (colour | 0xff000000u));
            }
        }
    }
    return image;
}

} // namespace

CursorFile CursorFile::parse(const QByteArray& data) {
    const Reader in(data);
    if (!in.has(0, 6) || in.u16(0) != 0)
        malformed("not an icon or cursor file");
    const int type = in.u16(2);
    const int count = in.u16(4);
    if ((type != 1 && type != 2) || count == 0)
        malformed("not an icon or cursor file");

    const qsizetype entry = 6;
    // The first entry's image size and file offset sit at bytes 8 and 12 of the entry.
    const std::uint32_t size = in.u32(entry + 8);
    const std::uint32_t offset = in.u32(entry + 12);
    if (!in.has(offset, size) || size == 0)
        malformed("the image lies outside the file");

    CursorFile result;
    if (type == 2)
        result.hotSpot = QPoint(in.u16(entry + 4), in.u16(entry + 6));
    static const QByteArray pngSignature("\x89PNG\r\n\x1a\n", 8);
    // PNG is told apart by its 8-byte signature; anything else is read as a bitmap.
    if (data.mid(offset, 8) == pngSignature) {
        result.image = QImage::fromData(data.mid(offset, size), "PNG");
        if (result.image.isNull() || result.image.width() > MaxSide ||
            result.image.height() > MaxSide)
            malformed("bad PNG image");
    } else {
        result.image = readBitmap(data, offset, size);
    }
    // A hot spot outside the image falls back to (0, 0).
    if (!result.image.rect().contains(result.hotSpot))
        result.hotSpot = QPoint(0, 0);
    return result;
}

CursorFile CursorFile::load(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure("File not found: " + path.toStdString());
    // Icon and cursor files are small; a huge one is not what we look for.
    if (file.size() > 4 * 1024 * 1024)
        malformed("the file is too large");
    return parse(file.readAll());
}
