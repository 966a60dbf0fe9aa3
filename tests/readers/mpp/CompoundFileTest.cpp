// The container reader: streams read back as written (both sector sizes, mini and regular
// streams, nested storages, a real .mpp file), and every kind of damage refused with a clear
// reason.
#include "readers/mpp/CompoundFile.h"
#include "platform/Failure.h"
#include "readers/mpp/CompoundFileBuilder.h"
#include "schedule/ReadLimits.h"
#include "support/BoundedChild.h"
#include "support/Corpus.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Fills size bytes with a sequence that depends on seed, so streams made with different seeds
// differ. The i / 251 term shifts the values every 251 bytes, which breaks the 256-byte period
// that seed + i * 7 alone would have. A sector read from the wrong place therefore shows up as a
// mismatch. Example: seed 1 gives 1, 8, 15, ... at i = 0, 1, 2.
Bytes pattern(std::size_t size, std::uint8_t seed) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(seed + i * 7 + i / 251);
    return bytes;
}

// Writes value little-endian, the byte order of compound file fields, into bytes[at] to bytes[at +
// 3]. Those four bytes must already exist. Example: 5000 (0x1388) becomes 88 13 00 00.
void put32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Versions 3 and 4 have different sector sizes. Each is written with a 100-byte stream, which goes
// to the mini stream. It also gets a 9000-byte stream spanning several regular sectors, one of
// exactly 4096 bytes, and an empty one. By the builder's "under 4096" rule the 4096-byte stream is
// a regular stream, so the cutoff is tested on its boundary.
TEST(CompoundFile, ReadsBackWhatWasWrittenWithEitherSectorSize) {
    for (const int version : {3, 4}) {
        SCOPED_TRACE(version);
        CompoundFileBuilder builder(version);
        builder.addStream("small", pattern(100, 1));
        builder.addStream("store/inner/big", pattern(9000, 2));
        builder.addStream("store/exactly cutoff", pattern(4096, 3));
        builder.addStream("store/empty", {});
        const CompoundFile file(builder.build());
        // streamPaths lists streams only, never storages. The list is sorted by full path, which
        // is why "small" comes before every "store/..." path.
        EXPECT_EQ(file.streamPaths(),
                  (std::vector<std::string>{"small", "store/empty", "store/exactly cutoff",
                                            "store/inner/big"}));
        EXPECT_EQ(file.stream("small"), pattern(100, 1));
        EXPECT_EQ(file.stream("store/inner/big"), pattern(9000, 2));
        EXPECT_EQ(file.stream("store/exactly cutoff"), pattern(4096, 3));
        EXPECT_TRUE(file.stream("store/empty").empty());
        // "store" exists as a storage but is not a stream, so hasStream must say no.
        EXPECT_FALSE(file.hasStream("store"));
        // An unknown path throws a Failure rather than returning an empty stream.
        EXPECT_THROW(file.stream("missing"), Failure);
    }
}

// Gives the path of the stream at the bottom of the chain that addNestedStorages builds. Example:
// depth 2 gives "Level/Level/Data".
std::string nestedPath(std::size_t depth) {
    std::string path;
    for (std::size_t level = 0; level < depth; ++level)
        path += "Level/";
    return path + "Data";
}

// Exactly ReadLimits::storageNesting levels must still open and list the single stream at the
// bottom.
TEST(CompoundFile, ReadsStoragesAsDeepAsTheLimit) {
    CompoundFileBuilder builder;
    builder.addNestedStorages(ReadLimits::storageNesting);
    const CompoundFile file(builder.build());
    EXPECT_TRUE(file.hasStream(nestedPath(ReadLimits::storageNesting)));
    EXPECT_EQ(file.streamPaths(), std::vector<std::string>{nestedPath(ReadLimits::storageNesting)});
}

// Without the limit, 16,000 levels needed about 24 GB and 8,000 took 26 s: every pending entry
// carried a copy of its storage's path. The refusal comes in a child whose address space may
// grow by 256 MiB, within a deadline none comes near.
TEST(CompoundFile, RefusesStoragesNestedDeeperThanTheLimit) {
    // Tried one level past the limit and far past it. Both must be refused with the same message.
    for (const std::size_t depth : {ReadLimits::storageNesting + 1, std::size_t{16'000}}) {
        SCOPED_TRACE(depth);
        CompoundFileBuilder builder;
        builder.addNestedStorages(depth);
        const Bytes bytes = builder.build();
        // The parse runs in a child bounded to 256 MiB of address space growth and 60 seconds. The
        // child hands back either the failure text or a marker that nothing failed.
        const auto outcome = BoundedChild::run(
            [&] {
                try {
                    const CompoundFile file(bytes);
                    return std::string("read without failure");
                } catch (const Failure& failure) {
                    return std::string(failure.what());
                }
            },
            256, 60);
        // Checked first, so that a child that did not finish reports its description instead of a
        // misleading message mismatch.
        ASSERT_TRUE(outcome.finished) << outcome.description;
        EXPECT_EQ(outcome.description,
                  "the compound file is damaged: its storages nest more than 32 levels deep");
        // Peak growth must stay under 64 MiB, a quarter of the allowance, so the refusal has to
        // come before the deep tree costs memory.
        EXPECT_LT(outcome.peakGrowthKiB, 64 * 1024);
    }
}

// Reads a real project file from the corpus. The stream sizes below are those of that file.
TEST(CompoundFile, ReadsTheStreamsOfAProjectFile) {
    SKIP_WITHOUT_CORPUS();
    const CompoundFile file = CompoundFile::open(corpus::path("task-links-project2013-mpp14.mpp"));
    // The name is split into two literals because \x takes every hex digit that follows it, and
    // "C" is one.
    EXPECT_TRUE(file.hasStream("\x01"
                               "CompObj"));
    EXPECT_TRUE(file.hasStream("Props14"));
    EXPECT_EQ(file.stream("   114/TBkndTask/FixedMeta").size(), 956u);
    EXPECT_EQ(file.stream("   114/TBkndTask/FixedData").size(), 3482u);
    EXPECT_EQ(file.stream("   114/Props").size(), 85338u);
}

// One way to damage a small compound file, and what the refusal must say.
struct Damage {
    std::string name;
    // Gets the built bytes and the builder, so it can find the exact offset of the part it
    // damages.
    std::function<void(Bytes&, const CompoundFileBuilder&)> apply;
    // A substring the failure message must contain, not the whole message.
    std::string reason;
};

void PrintTo(const Damage& damage, std::ostream* out) {
    *out << damage.name;
}

class CompoundFileDamage : public testing::TestWithParam<Damage> {};

// The file has a 300-byte mini stream, a 5000-byte regular stream and a 10-byte one. Every stream
// is read after opening, because damage to a stream's chain shows only when that stream is read.
TEST_P(CompoundFileDamage, IsRefusedWithItsReason) {
    CompoundFileBuilder builder;
    builder.addStream("store/small", pattern(300, 4));
    builder.addStream("store/big", pattern(5000, 5));
    builder.addStream("other", pattern(10, 6));
    Bytes bytes = builder.build();
    GetParam().apply(bytes, builder);
    try {
        const CompoundFile file(bytes);
        for (const std::string& path : file.streamPaths())
            file.stream(path);
        FAIL() << "no failure";
    } catch (const Failure& failure) {
        // Matches by substring and prints the whole message when it fails.
        EXPECT_NE(std::string(failure.what()).find(GetParam().reason), std::string::npos)
            << failure.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CompoundFileDamage,
    testing::Values(
        Damage{"WrongSignature", [](Bytes& b, const auto&) { b[3] ^= 0x01; },
               "not a compound file"},
        Damage{"CutInsideTheHeader", [](Bytes& b, const auto&) { b.resize(300); },
               "not a compound file"},
        Damage{"UnknownSectorShift", [](Bytes& b, const auto&) { b[0x1E] = 10; },
               "unknown version 3 with sector shift 10"},
        Damage{"FatSectorCountTooLarge", [](Bytes& b, const auto&) { put32(b, 0x2C, 0x40000000); },
               "FAT sector count 1073741824 does not fit"},
        Damage{"FatSectorOutsideTheFile", [](Bytes& b, const auto&) { put32(b, 0x4C, 5000); },
               "FAT sector 5000 lies past the end"},
        Damage{"DifatChainLeavesTheFile",
               [](Bytes& b, const auto&) {
                   // Raising the FAT sector count to 2 makes the reader need the second header
                   // slot.
                   put32(b, 0x2C, 2);
                   // The second slot becomes 0xFFFFFFFF, which the expected message reports as
                   // 4294967295.
                   put32(b, 0x4C + 4, 0xFFFFFFFF);
                   // The header field at 0x44 is pointed at sector 7777, outside the file.
                   put32(b, 0x44, 7777);
               },
               "FAT sector 4294967295 lies past the end"},
        Damage{"StreamChainLoops",
               [](Bytes& b, const CompoundFileBuilder& f) {
                   // Points the FAT entry of first + 3 back at the stream's first sector. This
                   // relies on the builder's sectors for "store/big" following one another. 5000
                   // bytes in 512-byte sectors take 10 of them, so first + 3 lies inside the
                   // chain.
                   const std::uint32_t first = f.firstSector("store/big");
                   put32(b, f.fatEntryOffset(first + 3), first);
               },
               "the chain of the stream \"store/big\" loops"},
        Damage{"StreamChainLeavesTheFile",
               [](Bytes& b, const CompoundFileBuilder& f) {
                   // The first link of the chain jumps to sector 90000.
                   put32(b, f.fatEntryOffset(f.firstSector("store/big")), 90000);
               },
               "points past the end (sector 90000)"},
        Damage{"StreamLongerThanItsChain",
               [](Bytes& b, const CompoundFileBuilder& f) {
                   // The stream size field at 0x78 goes from 5000 to 5800. That needs 12 sectors
                   // of 512 bytes (6144) while the chain has 10 (5120). 5800 is still at least
                   // 4096, so the stream stays regular.
                   put32(b, f.directoryEntryOffset(f.entryIndex("store/big")) + 0x78, 5800);
               },
               "\"store/big\" is longer than its sector chain"},
        Damage{"StreamSizeBeyondTheFile",
               [](Bytes& b, const CompoundFileBuilder& f) {
                   // 0xFFFFFFF0 is far more than the whole file holds.
                   put32(b, f.directoryEntryOffset(f.entryIndex("store/big")) + 0x78, 0xFFFFFFF0);
               },
               "\"store/big\" is larger than the file"},
        Damage{"MiniChainLoops",
               [](Bytes& b, const CompoundFileBuilder& f) {
                   const std::uint32_t first = f.firstSector("store/small");
                   // For a mini stream firstSector is a mini sector. 300 bytes fill 5 mini sectors
                   // of 64, so first + 2 lies inside the chain.
                   put32(b, f.miniFatEntryOffset(first + 2), first);
               },
               "the mini chain of the stream \"store/small\" loops"},
        Damage{"MiniChainLeavesTheMiniStream",
               [](Bytes& b, const CompoundFileBuilder& f) {
                   // The mini chain's first link goes to mini sector 70000.
                   put32(b, f.miniFatEntryOffset(f.firstSector("store/small")), 70000);
               },
               "points past the end (mini sector 70000)"},
        Damage{"SmallStreamLargerThanTheMiniStream",
               [](Bytes& b, const CompoundFileBuilder& f) {
                   // 4000 is still under 4096, so the stream stays a mini stream, but it is larger
                   // than the mini stream the builder wrote.
                   put32(b, f.directoryEntryOffset(f.entryIndex("store/small")) + 0x78, 4000);
               },
               "\"store/small\" is larger than the mini stream"},
        Damage{"DirectoryChainLoops",
               [](Bytes& b, const CompoundFileBuilder& f) {
                   // The directory's first sector is made its own successor in the FAT.
                   put32(b, f.fatEntryOffset(f.directorySector()), f.directorySector());
               },
               "the chain of the directory loops"},
        Damage{"DirectoryTreeLoops",
               [](Bytes& b, const CompoundFileBuilder& f) {
                   // The sibling link at 0x44 of "store/big" is set to its own parent storage, so
                   // walking the tree comes back to "store".
                   put32(b, f.directoryEntryOffset(f.entryIndex("store/big")) + 0x44,
                         f.entryIndex("store"));
               },
               "its directory tree loops"},
        Damage{"DirectoryLinkPastTheLastEntry",
               [](Bytes& b, const CompoundFileBuilder& f) {
                   // The sibling link at 0x48 of "other" is set to entry 4000000.
                   put32(b, f.directoryEntryOffset(f.entryIndex("other")) + 0x48, 4000000);
               },
               "a directory link points past the last entry"},
        Damage{
            "NoRootEntry",
            [](Bytes& b, const CompoundFileBuilder& f) { b[f.directoryEntryOffset(0) + 0x42] = 1; },
            "its directory has no root entry"}),
    [](const testing::TestParamInfo<Damage>& param) { return param.param.name; });

} // namespace
