// Writes the fuzzers' first inputs into a folder: a small compound file, and corpus .mpp files cut
// down to the streams and properties the reader uses (a few kilobytes instead of hundreds).
//   fuzz_mpp_seeds <corpus folder> <output folder>
#include "readers/mpp/CompoundFile.h"
#include "readers/mpp/CompoundFileBuilder.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Opens the file in binary mode so that no newline translation alters the bytes, and replaces any
// file already at the path.
void write(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// Reads four bytes as a little-endian word. The top byte is widened first so that the shift by 24
// happens in an unsigned type. For example, bytes 01 00 02 00 give 0x00020001. The caller must
// ensure that at + 3 is inside the buffer.
std::uint32_t get32(const Bytes& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// An item's size: the first word of its header, as later versions write it; Project 98 differs.
std::uint32_t sizeInFirstWord(const Bytes& props, std::size_t at) {
    return get32(props, at);
}

// A Props stream with only the items whose keys are kept.
Bytes trimmedProps(const Bytes& props, const std::set<std::uint32_t>& keep,
                   std::uint32_t (*sizeOf)(const Bytes&, std::size_t) = sizeInFirstWord) {
    // The 16-byte header is copied unchanged except for the item count at bytes 12–13, which is
    // rewritten once the items are filtered.
    Bytes out(props.begin(), props.begin() + 16);
    const std::size_t count = props[12] | props[13] << 8;
    std::size_t kept = 0;
    std::size_t at = 16;
    // The walk stops after the header's count of items, or earlier when fewer than 12 bytes remain
    // for an item header.
    for (std::size_t i = 0; i < count && at + 12 <= props.size(); ++i) {
        // Each item is a 12-byte header (size, key, third word) followed by size bytes of data,
        // padded to an even length. For example, an item of size 5 at offset 16 ends at 16 + 12 +
        // 5 + 1 = 34.
        const std::uint32_t size = sizeOf(props, at);
        const std::uint32_t key = get32(props, at + 4);
        const std::size_t end = at + 12 + size + (size & 1);
        // An item that runs past the stream ends the walk, so it and every item after it are left
        // out.
        if (end > props.size())
            break;
        // Kept items are copied whole, with their header and padding, in their original order.
        if (keep.contains(key)) {
            out.insert(out.end(), props.begin() + static_cast<long>(at),
                       props.begin() + static_cast<long>(end));
            ++kept;
        }
        at = end;
    }
    // The kept count goes back as a 16-bit little-endian value; the header's other bytes stay as
    // they were.
    out[12] = static_cast<std::uint8_t>(kept);
    out[13] = static_cast<std::uint8_t>(kept >> 8);
    return out;
}

// Only the field map entries of the fields the reader uses, in their order.
Bytes trimmedFieldMap(const Bytes& map, const std::set<std::uint32_t>& used) {
    // Entries are 28 bytes each, and the field number is the low half of the word at offset 12. An
    // entry whose word there is 0x000B0056 is kept for field 0x56. Any trailing bytes shorter than
    // an entry are dropped.
    Bytes out;
    for (std::size_t at = 0; at + 28 <= map.size(); at += 28)
        if (used.contains(get32(map, at + 12) & 0xFFFF))
            out.insert(out.end(), map.begin() + static_cast<long>(at),
                       map.begin() + static_cast<long>(at + 28));
    return out;
}

// The trim works in two passes. First only the listed items are kept. Then each kept item is
// re-emitted, and for the task, resource and assignment key pairs its data is replaced by a
// trimmed field map. Other items keep their data as it was.
Bytes projectProps(const Bytes& props) {
    Bytes out = trimmedProps(props, {0x02400002, 0x02400008, 0x02400015, 0x0240001D, 0x0240001E,
                                     0x0240138F, 0x00020014, 0x03000014, 0x00020015, 0x03000015,
                                     0x00020017, 0x03000017, 0x0240000E, 0x02401388});
    // Rewrite the field maps' items with their trimmed contents.
    Bytes result(out.begin(), out.begin() + 16);
    // This walks the already trimmed stream, which holds only whole items. The loop therefore
    // needs no count and ends when no full header remains.
    for (std::size_t at = 16; at + 12 <= out.size();) {
        const std::uint32_t size = get32(out, at);
        const std::uint32_t key = get32(out, at + 4);
        Bytes data(out.begin() + static_cast<long>(at + 12),
                   out.begin() + static_cast<long>(at + 12 + size));
        if (key == 0x00020014 || key == 0x03000014)
            data = trimmedFieldMap(data, {0x56, 0x17, 0xF9, 0x1D, 0xB5, 0x23, 0x24, 0x20, 0x0E,
                                          0x503, 0x504, 0x508, 0x509});
        else if (key == 0x00020015 || key == 0x03000015)
            data = trimmedFieldMap(data, {27, 0, 1}); // resources
        else if (key == 0x00020017 || key == 0x03000017)
            data = trimmedFieldMap(data, {0, 1, 2, 7}); // assignments
        // The first header word is rewritten with the new data length, so a reader that sizes
        // items by that word finds the item's new end.
        const auto length = static_cast<std::uint32_t>(data.size());
        for (int i = 0; i < 4; ++i)
            result.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
        // The key and the third header word are copied unchanged.
        result.insert(result.end(), out.begin() + static_cast<long>(at + 4),
                      out.begin() + static_cast<long>(at + 12));
        result.insert(result.end(), data.begin(), data.end());
        // Pads to an even length, matching the size & 1 rule the walk uses to find the next item.
        if (length & 1)
            result.push_back(0);
        // The walk advances through the old stream by the item's original size and padding, not
        // the new one.
        at += 12 + size + (size & 1);
    }
    return result;
}

// The first rows of a table: its index cut after them (and the header's count with it).
Bytes firstRows(const Bytes& meta, std::size_t header, std::size_t itemSize, std::size_t rows) {
    // Keeps the header and the first rows index entries, or all of them if the stream is shorter.
    // For example, a header of 16 and entries of 47 bytes with 7 rows keep 16 + 329 = 345 bytes.
    Bytes out(meta.begin(),
              meta.begin() + static_cast<long>(std::min(meta.size(), header + rows * itemSize)));
    // The 32-bit word at offset 8 is set to the requested row count. This happens even when fewer
    // rows fit, and only if the stream reaches that word.
    if (out.size() >= 12)
        out[8] = static_cast<std::uint8_t>(rows), out[9] = out[10] = out[11] = 0;
    return out;
}

// The suffix names both the root Props stream and the project storage: "9" gives "Props9" and "
// 19". Data streams are mostly copied whole while their index streams are cut, so each kept index
// entry still points at its original data.
Bytes cutDown(const std::string& path, const std::string& suffix) {
    constexpr std::size_t Rows = 7;
    const CompoundFile file = CompoundFile::open(path);
    const std::string storage = "   1" + suffix;
    const std::string task = storage + "/TBkndTask/";
    const std::string link = storage + "/TBkndCons/";
    CompoundFileBuilder builder;
    // The name is split into two literals because "\x01C" would otherwise be read as one hex
    // escape.
    builder.addStream("\x01"
                      "CompObj",
                      file.stream("\x01"
                                  "CompObj"));
    builder.addStream("Props" + suffix,
                      trimmedProps(file.stream("Props" + suffix), {0x35400000, 0x35400007}));
    builder.addStream(storage + "/Props", projectProps(file.stream(storage + "/Props")));
    const Bytes meta = file.stream(task + "FixedMeta");
    // The row count is taken from the full index before it is cut (16-byte header, 47-byte
    // entries). For example, 956 bytes give 20 rows. It is then used to derive the per-row sizes
    // of the second fixed table.
    const std::size_t items = (meta.size() - 16) / 47;
    builder.addStream(task + "FixedMeta", firstRows(meta, 16, 47, Rows));
    builder.addStream(task + "FixedData", file.stream(task + "FixedData"));
    if (file.hasStream(task + "Fixed2Meta")) {
        const Bytes meta2 = file.stream(task + "Fixed2Meta");
        builder.addStream(task + "Fixed2Meta",
                          firstRows(meta2, 16, (meta2.size() - 16) / items, Rows));
        const Bytes data2 = file.stream(task + "Fixed2Data");
        // Unlike FixedData, this stream is cut to the first Rows records, using the same per-row
        // division.
        const std::size_t size2 = data2.size() / items;
        builder.addStream(task + "Fixed2Data",
                          Bytes(data2.begin(), data2.begin() + static_cast<long>(std::min(
                                                                   data2.size(), Rows * size2))));
    }
    const Bytes varMeta = file.stream(task + "VarMeta");
    // Variable-data index entries are 8 bytes for suffix "9" and 12 otherwise, after a 24-byte
    // header.
    builder.addStream(task + "VarMeta", firstRows(varMeta, 24, suffix == "9" ? 8 : 12, Rows));
    builder.addStream(task + "Var2Data", file.stream(task + "Var2Data"));
    // Task links keep three 10-byte index entries, while their data stays whole.
    builder.addStream(link + "FixedMeta", firstRows(file.stream(link + "FixedMeta"), 16, 10, 3));
    builder.addStream(link + "FixedData", file.stream(link + "FixedData"));
    // Resources, assignments and calendars: their first rows, the data whole.
    const bool wide = suffix != "9";
    // Each tuple holds a table, its index entry size and the rows to keep. Tables the file lacks
    // are skipped.
    for (const auto& [table, itemSize, rows] :
         {std::tuple{"TBkndRsc", 37, 6}, std::tuple{"TBkndAssn", 34, 4},
          std::tuple{"TBkndCal", 10, 6}}) {
        const std::string prefix = storage + "/" + table + "/";
        if (!file.hasStream(prefix + "FixedMeta"))
            continue;
        builder.addStream(prefix + "FixedMeta", firstRows(file.stream(prefix + "FixedMeta"), 16,
                                                          static_cast<std::size_t>(itemSize),
                                                          static_cast<std::size_t>(rows)));
        for (const char* stream : {"FixedData", "Var2Data"})
            if (file.hasStream(prefix + stream))
                builder.addStream(prefix + stream, file.stream(prefix + stream));
        // The variable-data index keeps three entries per kept row. For example, 6 resource rows
        // keep 18 entries.
        if (file.hasStream(prefix + "VarMeta"))
            builder.addStream(prefix + "VarMeta", firstRows(file.stream(prefix + "VarMeta"), 24,
                                                            wide ? 12 : 8, 3 * rows));
    }
    return builder.build();
}

// A Project 98 Props stream with only the items whose keys are kept: an item's size is its
// header's first word when the key's third byte is 0x40, else its third (0x10000: four bytes).
Bytes trimmedProps8(const Bytes& props, const std::set<std::uint32_t>& keep) {
    // The size rule is chosen per item. A third word of 0x10000 means four bytes. Otherwise, a key
    // such as 0x02400002, whose (key >> 16) & 0xFF is 0x40, takes its size from the first word,
    // and any other key takes it from the third word.
    return trimmedProps(props, keep, [](const Bytes& items, std::size_t at) {
        const std::uint32_t key = get32(items, at + 4);
        const std::uint32_t third = get32(items, at + 8);
        return third == 0x10000 ? 4u : ((key >> 16 & 0xFF) == 0x40 ? get32(items, at) : third);
    });
}

// Returns the first length bytes, or every byte if the input is shorter.
Bytes head(const Bytes& bytes, std::size_t length) {
    return Bytes(bytes.begin(), bytes.begin() + static_cast<long>(std::min(bytes.size(), length)));
}

// A Project 98 file: its first records of each table and the start of their variable data.
Bytes cutDown8(const std::string& path) {
    // This layout uses a storage named "   1" and a root stream named "Props" with no suffix. Each
    // table holds fixed-size records in one stream instead of an index.
    const CompoundFile file = CompoundFile::open(path);
    CompoundFileBuilder builder;
    const std::string compObj = "\x01"
                                "CompObj";
    builder.addStream(compObj, file.stream(compObj));
    builder.addStream("Props", trimmedProps8(file.stream("Props"), {0x35400000, 0x3540000C}));
    builder.addStream("   1/Props", trimmedProps8(file.stream("   1/Props"),
                                                  {0x02400002, 0x02400008, 0x0240000E, 0x02400015,
                                                   0x0240001D, 0x0240001E}));
    // Table, record size, records kept, variable data kept.
    for (const auto& [table, size, rows, deferred] :
         {std::tuple{"TBkndTask", 0, 9, 2048}, std::tuple{"TBkndCons", 36, 4, 0},
          std::tuple{"TBkndRsc", 196, 6, 512}, std::tuple{"TBkndAssn", 0, 5, 0},
          std::tuple{"TBkndCal", 36, 8, 2048}}) {
        const std::string prefix = std::string("   1/") + table + "/";
        if (!file.hasStream(prefix + "FixFix   0"))
            continue;
        const Bytes records = file.stream(prefix + "FixFix   0");
        std::size_t recordSize = static_cast<std::size_t>(size);
        // For tasks and assignments, the record size is chosen by divisibility. A task stream of
        // 3160 bytes divides by 316, so 316 is used; otherwise 366. Assignments use 204, otherwise
        // 238. When both sizes divide the stream, the first one is picked.
        if (recordSize == 0) // tasks and assignments: the saver's size
            recordSize = std::string(table) == "TBkndTask"
                             ? (records.size() % 316 == 0 ? 316 : 366)
                             : (records.size() % 204 == 0 ? 204 : 238);
        builder.addStream(prefix + "FixFix   0",
                          head(records, recordSize * static_cast<std::size_t>(rows)));
        // Deferred data is cut to its first bytes, and only for tables with a nonzero limit; the
        // others leave it out.
        if (deferred > 0 && file.hasStream(prefix + "FixDeferFix   0"))
            builder.addStream(
                prefix + "FixDeferFix   0",
                head(file.stream(prefix + "FixDeferFix   0"), static_cast<std::size_t>(deferred)));
    }
    return builder.build();
}

} // namespace

// Exactly two arguments are required, otherwise it exits with 2. The output folder is not created
// here.
int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <corpus folder> <output folder>\n", argv[0]);
        return 2;
    }
    const std::string corpus = argv[1];
    const std::string out = argv[2];
    // Each seed's suffix matches the version number in the corpus file's name.
    write(out + "/mpp9.mpp", cutDown(corpus + "/task-links-project2007-mpp9.mpp", "9"));
    write(out + "/mpp12.mpp", cutDown(corpus + "/task-links-project2007-mpp12.mpp", "12"));
    write(out + "/mpp14-2010.mpp", cutDown(corpus + "/task-links-project2010-mpp14.mpp", "14"));
    write(out + "/mpp14-2019.mpp", cutDown(corpus + "/task-links-project2019-mpp14.mpp", "14"));
    const std::string more = corpus + "/resources-calendars/";
    write(out + "/resources-mpp9.mpp",
          cutDown(more + "deleted-resource-assignments-mpp9-project2003.mpp", "9"));
    write(out + "/resources-mpp12.mpp",
          cutDown(more + "assignment-flags-project2007-mpp12.mpp", "12"));
    write(out + "/resources-mpp14.mpp",
          cutDown(more + "ResourceIdAndUniqueId-project2013-mpp14.mpp", "14"));
    write(out + "/exceptions-mpp9.mpp", cutDown(more + "mpp9exceptions.mpp", "9"));
    write(out + "/recurring-mpp12.mpp",
          cutDown(more + "calendar-recurring-exceptions-project2010-mpp12.mpp", "12"));
    write(out + "/recurring-mpp14.mpp",
          cutDown(more + "calendar-recurring-exceptions-project2016-mpp14.mpp", "14"));
    const std::string mpp8 = corpus + "/mpp8/";
    // Files in the format with fixed records go through cutDown8.
    write(out + "/mpp8-project98.mpp", cutDown8(mpp8 + "sample98.mpp"));
    write(out + "/mpp8-project2003.mpp", cutDown8(mpp8 + "task-links-project2003-mpp8.mpp"));
    write(out + "/mpp8-deleted.mpp", cutDown8(mpp8 + "mpp8recurring.mpp"));
    // This adds a made-up container with nested storages and streams of 200, 5000 and 3 bytes.
    CompoundFileBuilder builder;
    builder.addStream("a/small", Bytes(200, 0x11));
    builder.addStream("a/b/big", Bytes(5000, 0x22));
    builder.addStream("c", Bytes(3, 0x33));
    write(out + "/container.cfb", builder.build());
    return 0;
}
