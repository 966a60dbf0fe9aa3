/*
 * Checks that CursorFile::parse turns the bytes of a cursor or icon file into a QImage and a hot
 * spot. It uses the two shipped files, one cursor built by hand at 1 bit a pixel, and a table of
 * damaged copies of the shipped hand cursor that must each throw Failure instead of crashing. Each
 * damage rewrites one field of the 6-byte file header, the 16-byte directory entry, or the bitmap
 * header that starts at byte 22 when there is a single entry.
 */
#include "qtservices/CursorFile.h"
#include "platform/Failure.h"

#include <QFile>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Reads a file from the source tree's data folder; a file that cannot be opened gives an empty
// array, which the parse tests then see as bad input.
QByteArray shipped(const char* name) {
    QFile file(QStringLiteral(TANDOREL_SOURCE_DIR "/data/") + name);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

TEST(CursorFileTest, ReadsTheShippedHandWithItsHotSpotAndTransparency) {
    const CursorFile hand = CursorFile::parse(shipped("HAND-M.CUR"));
    EXPECT_EQ(hand.image.size(), QSize(32, 32));
    // A cursor's directory entry holds the hot spot, so the finger tip at (10, 2) is the point
    // that clicks.
    EXPECT_EQ(hand.hotSpot, QPoint(10, 2));
    EXPECT_EQ(qAlpha(hand.image.pixel(0, 0)), 0);            // outside the hand
    EXPECT_EQ(hand.image.pixel(10, 2), qRgba(0, 0, 0, 255)); // the finger tip's outline
}

TEST(CursorFileTest, ReadsAnIconWithoutHotSpot) {
    const CursorFile icon = CursorFile::parse(shipped("drag.ico"));
    EXPECT_EQ(icon.image.size(), QSize(32, 32));
    // An icon's directory entry has no hot spot, so parse reports (0, 0).
    EXPECT_EQ(icon.hotSpot, QPoint(0, 0));
}

// A 2x2 cursor at 1 bit a pixel: palette black and white, the AND mask makes one pixel clear.
QByteArray tinyMonochromeCursor() {
    QByteArray image;
    // Appends in little-endian order, as the icon format stores its numbers.
    auto u16 = [&](int v) { image.append(char(v & 0xff)).append(char((v >> 8) & 0xff)); };
    auto u32 = [&](quint32 v) { u16(v & 0xffff), u16(v >> 16); };
    // Bitmap header: size 40, width 2, and height 4 because the height counts the XOR and AND
    // masks stacked; 1 plane, 1 bit a pixel, no compression, and the remaining fields zero.
    u32(40), u32(2), u32(4), u16(1), u16(1), u32(0), u32(0), u32(0), u32(0), u32(0), u32(0);
    u32(0x00000000), u32(0x00ffffff); // palette
    // Each row is padded to 32 bits and its first pixel is the top bit: 0x40 sets pixel 1 of the
    // bottom row y=1, and 0x80 sets pixel 0 of row y=0, both palette entry 1, which is white.
    u32(0x40), u32(0x80);             // XOR rows, bottom up: (1,1) white, then (0,0) white
    u32(0x00), u32(0x40);             // AND rows, bottom up: (1,0) clear
    QByteArray file;
    auto f16 = [&](int v) { file.append(char(v & 0xff)).append(char((v >> 8) & 0xff)); };
    // File header: reserved 0, type 2 for a cursor, and one image.
    f16(0), f16(2), f16(1);
    file.append(char(2)).append(char(2)).append(char(0)).append(char(0));
    // In a cursor entry these two fields hold the hot spot, here (1, 1).
    f16(1), f16(1);
    // The image starts at 22, the 6-byte header plus one 16-byte entry.
    const quint32 size = static_cast<quint32>(image.size()), offset = 22;
    f16(size & 0xffff), f16(size >> 16), f16(offset), f16(0);
    return file + image;
}

TEST(CursorFileTest, ReadsPalettedBitmapsWithTheirMask) {
    const CursorFile cursor = CursorFile::parse(tinyMonochromeCursor());
    EXPECT_EQ(cursor.hotSpot, QPoint(1, 1));
    EXPECT_EQ(cursor.image.pixel(0, 0), qRgba(255, 255, 255, 255));
    EXPECT_EQ(qAlpha(cursor.image.pixel(1, 0)), 0);
    EXPECT_EQ(cursor.image.pixel(0, 1), qRgba(0, 0, 0, 255));
    EXPECT_EQ(cursor.image.pixel(1, 1), qRgba(255, 255, 255, 255));
}

struct Damage {
    const char* name;
    std::function<QByteArray(QByteArray)> apply;
    // Lets gtest print the damage's name in place of raw bytes.
    friend void PrintTo(const Damage& c, std::ostream* os) { *os << c.name; }
};

class DamagedCursorTest : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedCursorTest, IsAFailureNotACrash) {
    const QByteArray data = GetParam().apply(shipped("HAND-M.CUR"));
    EXPECT_THROW(CursorFile::parse(data), Failure);
}

void put32(QByteArray& data, int at, quint32 value) {
    for (int i = 0; i < 4; ++i)
        data[at + i] = char((value >> (8 * i)) & 0xff);
}

// The last lambda turns each damage's name into the test's name, so each name must be a valid
// identifier.
INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedCursorTest,
    ::testing::Values(
        Damage{"Empty", [](QByteArray) { return QByteArray(); }},
        Damage{"HeaderOnly", [](QByteArray d) { return d.left(6); }},
        Damage{"CutShort", [](QByteArray d) { return d.left(d.size() / 2); }},
        Damage{"NotAnIcon", [](QByteArray d) { return d.replace(2, 1, "\x07"); }},
        Damage{"NoImages", [](QByteArray d) { return d.replace(4, 1, QByteArray(1, '\0')); }},
        Damage{"ImagePastTheEnd",
               [](QByteArray d) {
                   // Byte 18 is the entry's image offset, moved far past the end of the data.
                   put32(d, 18, 0x7fffffff);
                   return d;
               }},
        Damage{"HugeWidth",
               [](QByteArray d) {
                   put32(d, 22 + 4, 100000);
                   return d;
               }},
        Damage{"NegativeHeight",
               [](QByteArray d) {
                   // As a signed 32-bit height, 0xffffffc0 is -64.
                   put32(d, 22 + 8, 0xffffffc0);
                   return d;
               }},
        Damage{"Compressed",
               [](QByteArray d) {
                   put32(d, 22 + 16, 3);
                   return d;
               }},
        Damage{"OddDepth",
               [](QByteArray d) {
                   d[22 + 14] = 7;
                   return d;
               }},
        Damage{"BrokenPng",
               [](QByteArray d) { return d.replace(22, 8, QByteArray("\x89PNG\r\n\x1a\n", 8)); }}),
    [](const auto& p) { return std::string(p.param.name); });

// load throws when the path cannot be read, rather than returning an empty cursor.
TEST(CursorFileTest, MissingFileIsAFailure) {
    EXPECT_THROW(CursorFile::load("/nonexistent/HAND-M.CUR"), Failure);
}

} // namespace
