/*
 * Reads a Microsoft Project .mpp compound file into a Schedule. readContainer drives the work:
 * identify picks the version's layout from the CompObj stream, and the top-level Props give the
 * password state, the MPP8 saving application and the scrambling key. The project's Props then
 * give the settings and the task field map. MPP8 files go to Mpp8Reader; later versions are read
 * here as tasks, then links into those tasks, then resources, assignments and the calendar through
 * MppTableSource, and keepWhatLiveRowsShow prunes links and assignments last. parseBytes turns
 * every failure into a ScheduleReadError.
 */
#include "readers/mpp/MppReader.h"

#include "schedule/DurationText.h"

#include "platform/Failure.h"
#include "readers/mpp/CompoundFile.h"
#include "readers/mpp/LittleEndian.h"
#include "readers/mpp/Mpp8Reader.h"
#include "readers/mpp/MppCalendarTable.h"
#include "readers/mpp/MppFieldMap.h"
#include "readers/mpp/MppProps.h"
#include "readers/mpp/MppRecordView.h"
#include "readers/mpp/MppResourceTable.h"
#include "readers/mpp/MppValues.h"
#include "readers/mpp/MppVarData.h"
#include "schedule/ReadLimits.h"
#include "schedule/ScheduleReadError.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace LittleEndian;

using Format = MppLayout::Format;

// Props keys of the top-level Props stream.
constexpr std::uint32_t KeyPasswordFlags = 0x35400000;
// Read as a byte; for scrambled MPP9 files the XOR key is 0xFF minus this code.
constexpr std::uint32_t KeyEncryptionCode = 0x35400007;
// Present when Project 2000 on saved a Project 98 file: "9,0,2001,0219", "11,3,2007,1529".
constexpr std::uint32_t KeyApplicationBuild = 0x3540000C;

// Props keys of the project's Props stream.
constexpr std::uint32_t KeyProjectStart = 0x02400002;
constexpr std::uint32_t KeyCurrentDate = 0x02400006;
constexpr std::uint32_t KeyStatusDate = 0x02400045;
constexpr std::uint32_t KeyTitle = 0x02400008;
constexpr std::uint32_t KeyDefaultDurationUnits = 0x02400015;
constexpr std::uint32_t KeyMinutesPerDay = 0x0240001D;
constexpr std::uint32_t KeyMinutesPerWeek = 0x0240001E;
constexpr std::uint32_t KeyDaysPerMonth = 0x0240138F;
// The copy under KeyTaskFieldMapCopy is used only when this key is absent.
constexpr std::uint32_t KeyTaskFieldMap = 0x00020014;
constexpr std::uint32_t KeyTaskFieldMapCopy = 0x03000014;

// Task fields (low half of the field id).
constexpr std::uint32_t FieldUniqueId = 0x56;
constexpr std::uint32_t FieldId = 0x17;
constexpr std::uint32_t FieldOutlineLevel = 0xF9;
constexpr std::uint32_t FieldDuration = 0x1D;
constexpr std::uint32_t FieldDurationUnits = 0xB5;
constexpr std::uint32_t FieldStart = 0x23;
constexpr std::uint32_t FieldFinish = 0x24;
constexpr std::uint32_t FieldPercentComplete = 0x20;
constexpr std::uint32_t FieldName = 0x0E;
constexpr std::uint32_t FieldManualStart = 0x503;
constexpr std::uint32_t FieldManualFinish = 0x504;
constexpr std::uint32_t FieldManualDuration = 0x508;
constexpr std::uint32_t FieldManualDurationUnits = 0x509;
constexpr std::uint32_t FieldBaselineDuration = 0x1B;
constexpr std::uint32_t FieldBaselineStart = 0x2B;
constexpr std::uint32_t FieldBaselineFinish = 0x2C;
constexpr std::uint32_t FieldActualStart = 0x29;
constexpr std::uint32_t FieldActualFinish = 0x2A;
constexpr std::uint32_t FieldDeadline = 0x1B5;
constexpr std::uint32_t FieldStartSlack = 0x1B6;
constexpr std::uint32_t FieldFinishSlack = 0x1B7;

// The first u32 of every FixedMeta index read here must equal this, or the table counts as
// damaged.
constexpr std::uint32_t MetaMagic = 0xFADFADBA;
constexpr std::size_t MetaHeaderSize = 16;
// A task index item: flags u32 at 0 (bit 0x02 marks a deleted row), record offset u32 at 4, and
// the milestone and critical bytes the layout names.
constexpr std::size_t TaskMetaItemSize = 47;
// The first rows of the task table are the table's own, not tasks.
constexpr std::size_t PlaceholderRows = 3;
// A link index item: a u16 that is nonzero for a deleted link, then the record offset u32 at 4.
constexpr std::size_t LinkMetaItemSize = 10;
// A link record: link ID at 0, predecessor and successor unique IDs at 4 and 8, type at 12, and
// lag and lag units where the layout puts them. Both layouts end within these 20 bytes.
constexpr std::size_t LinkRecordSize = 20;
// Fixed2Data: the row's position in the task table, as a double.
constexpr std::size_t RowPositionOffset = 16;
// Blank rows are kept as short records: unique ID and ID.
constexpr std::size_t LongestBlankRecord = 16;

// The text after the prefix reaches the user as the reason parseBytes gives ScheduleReadError.
[[noreturn]] void damaged(const std::string& reason) {
    throw Failure("the file is damaged: " + reason);
}

// A length-prefixed ANSI string of the CompObj stream.
std::string compObjString(const Bytes& stream, std::size_t& at) {
    // Either check failing means the stream is not a CompObj Project could have written. On
    // success at moves past the whole string, and the text is cut at its first NUL.
    if (!fits(stream, at, 4))
        throw Failure("it is not a Microsoft Project file");
    const std::uint32_t length = u32(stream, at, "CompObj");
    at += 4;
    if (!fits(stream, at, length))
        throw Failure("it is not a Microsoft Project file");
    std::string text(stream.begin() + static_cast<long>(at),
                     stream.begin() + static_cast<long>(at + length));
    at += length;
    if (const auto nul = text.find('\0'); nul != std::string::npos)
        text.resize(nul);
    return text;
}

// The layout of the file's version, from its CompObj stream.
MppLayout identify(const CompoundFile& file) {
    // The stream name starts with the control byte 0x01.
    const std::string compObj = "\x01"
                                "CompObj";
    if (!file.hasStream(compObj))
        throw Failure("it is not a Microsoft Project file");
    const Bytes stream = file.stream(compObj);
    // The strings start after a 28-byte header: the user type first, then the format name that
    // decides the version.
    std::size_t at = 28;
    const std::string userType = compObjString(stream, at);
    const std::string format = compObjString(stream, at);

    Format version = Format::Mpp9;
    int application = 9;
    // MPP8 templates are read as projects. Other templates, the global file and unknown MPP
    // formats are refused with a message saying what the file is.
    if (format == "MSProject.MPP9") {
        version = Format::Mpp9;
    } else if (format == "MSProject.MPP12") {
        version = Format::Mpp12;
        application = 12;
    } else if (format == "MSProject.MPP14") {
        version = Format::Mpp14;
        application = 14;
    } else if (format == "MSProject.MPP8" || format == "MSProject.MPT8") {
        // Which Project saved it is in the top-level Props (mpp8Application).
        return MppLayout::of(Format::Mpp8, 8);
    } else if (format.starts_with("MSProject.MPT"))
        throw Failure("it is a Microsoft Project template, not a project file");
    else if (format.starts_with("MSProject.GLOBAL"))
        throw Failure("it is Microsoft Project's global file, not a project file");
    else if (format.starts_with("MSProject.MPP"))
        throw Failure("it is in a Microsoft Project format that cannot be read (" + format + ")");
    else
        throw Failure("it is not a Microsoft Project file");

    // "Microsoft Project 9.0", "Microsoft.Project 16.0": the saving application's version.
    if (const auto word = userType.find("Project "); word != std::string::npos) {
        // Takes up to three digits after "Project ": "Microsoft Project 16.0" gives 16. A result
        // below 9, or none, keeps 9, 12 or 14 from the format name, so only a saving version of 15
        // or more selects the Project 2013-on MPP14 layout.
        int major = 0;
        for (std::size_t i = word + 8; i < userType.size() && i < word + 11; ++i) {
            if (userType[i] < '0' || userType[i] > '9')
                break;
            major = major * 10 + (userType[i] - '0');
        }
        if (major >= 9)
            application = major;
    }
    return MppLayout::of(version, application);
}

// Project 98 files name no saving application; Project 2000 on add their build.
int mpp8Application(const MppProps& top) {
    // The build's leading digits: "11,3,2007,1529" gives 11. An absent build reads as empty text
    // and so gives 8. Digits stop being taken once the number passes 99.
    const std::string build = top.text(KeyApplicationBuild);
    int major = 0;
    for (const char c : build) {
        if (c < '0' || c > '9' || major > 99)
            break;
        major = major * 10 + (c - '0');
    }
    return major >= 9 ? major : 8;
}

std::optional<DurationUnit> durationUnit(unsigned code) {
    return DurationText::unitOfCode(code);
}

// Code page 1252 as Project writes the summary information's strings.
std::string fromCodePage(const Bytes& bytes, std::size_t at, std::size_t length,
                         std::int32_t codePage) {
    // Indexed by the byte minus 0x80 for bytes 0x80 to 0x9F; bytes from 0xA0 on keep their own
    // value as the code point.
    static constexpr std::array<std::uint16_t, 32> Windows1252High = {
        0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
    // Each byte makes at least one byte of UTF-8: no more are decoded than are kept.
    length = std::min(length, ReadLimits::textLength);
    // Code page 1200 is UTF-16LE, decoded as such.
    if (codePage == 1200) {
        std::string text = utf16(bytes, at, length);
        ReadLimits::capText(text);
        return text;
    }
    std::string out;
    // Decoding stops at a NUL, at length or at the stream's end. Code page 65001 copies the bytes
    // as they are; every other code page is decoded as 1252.
    for (std::size_t i = at; i < at + length && i < bytes.size() && bytes[i] != 0; ++i) {
        const std::uint8_t c = bytes[i];
        if (codePage == 65001 || c < 0x80)
            out += static_cast<char>(c);
        else if (c < 0xA0)
            appendUtf8(out, Windows1252High[c - 0x80]);
        else
            appendUtf8(out, c);
    }
    ReadLimits::capText(out);
    return out;
}

// The title of the file's summary information property set; empty when there is none.
std::string summaryTitle(const CompoundFile& file) {
    // The format ID the first section must carry for the title to be read.
    static constexpr std::array<std::uint8_t, 16> SummaryFormat = {
        0xE0, 0x85, 0x9F, 0xF2, 0xF9, 0x4F, 0x68, 0x10,
        0xAB, 0x91, 0x08, 0x00, 0x2B, 0x27, 0xB3, 0xD9};
    constexpr std::uint32_t PropertyCodePage = 1;
    constexpr std::uint32_t PropertyTitle = 2;
    constexpr std::uint32_t TypeAnsiString = 0x1E;
    const std::string name = "\x05SummaryInformation";
    if (!file.hasStream(name))
        return {};
    const Bytes stream = file.stream(name);
    // Bytes 28 to 48 hold the first section's format ID and then its offset.
    if (!fits(stream, 28, 20) ||
        !std::equal(SummaryFormat.begin(), SummaryFormat.end(), stream.begin() + 28))
        return {};
    // A section holds its size and property count, then (id, offset) pairs of 8 bytes each, with
    // offsets counted from the section's start.
    const std::size_t section = u32(stream, 44, "the summary information");
    if (!fits(stream, section, 8))
        return {};
    // The count is capped by the number of pairs the stream can hold after the section header, so
    // a wrong count cannot read past it.
    const std::size_t count = std::min<std::size_t>(
        u32(stream, section + 4, "the summary information"), (stream.size() - section - 8) / 8);
    std::int32_t codePage = 1252;
    std::optional<std::size_t> title;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t id = u32(stream, section + 8 + 8 * i, "the summary information");
        const std::size_t offset =
            section + u32(stream, section + 12 + 8 * i, "the summary information");
        // A value starts with its u32 type. For the code page an i16 follows; for an ANSI string a
        // u32 length follows, then its bytes.
        if (!fits(stream, offset, 8))
            continue;
        if (id == PropertyCodePage)
            codePage = static_cast<std::int16_t>(u16(stream, offset + 4, "a code page"));
        else if (id == PropertyTitle && u32(stream, offset, "the title") == TypeAnsiString)
            title = offset;
    }
    // A title of any type other than an ANSI string leaves the title empty, as does no title.
    if (!title)
        return {};
    const std::uint32_t length = u32(stream, *title + 4, "the title");
    return fromCodePage(stream, *title + 8, length, codePage == 1252 ? 1252 : codePage);
}

// One row of the task table as stored.
struct Row {
    // Index of the row's item in the task index.
    std::size_t item = 0;
    ScheduleTask task;
    // The ID as stored; orderByPosition renumbers IDs for MPP12 on.
    int storedId = 0;
    // The row-order key: the Fixed2Data position, or the stored ID when there is none.
    double position = 0;
};

struct Context {
    MppLayout layout;
    // Set only for scrambled MPP9 files; each table's data stream is XORed with it before parsing.
    std::optional<std::uint8_t> xorKey;
    MppProps props;
    MppFieldMap fieldMap;
    // Used for durations and lags whose unit code names no unit.
    DurationUnit defaultUnit = DurationUnit::Days;
};

// A stream the reader cannot do without, so its absence is damage.
Bytes readStream(const CompoundFile& file, const std::string& path) {
    if (!file.hasStream(path))
        damaged("the stream \"" + path + "\" is missing");
    return file.stream(path);
}

Bytes optionalStream(const CompoundFile& file, const std::string& path) {
    return file.hasStream(path) ? file.stream(path) : Bytes();
}

// XOR with a fixed byte undoes itself, so one pass restores the stored bytes. Without a key the
// bytes are left as they are.
void unscramble(Bytes& bytes, const std::optional<std::uint8_t>& key) {
    if (key)
        for (auto& byte : bytes)
            byte ^= *key;
}

ScheduleDuration duration(std::optional<std::uint32_t> raw, std::optional<std::uint32_t> units,
                          const Context& context) {
    ScheduleDuration result;
    // The raw value is signed tenths of a minute; a negative value, or none, gives zero.
    const std::int32_t tenths = raw ? static_cast<std::int32_t>(*raw) : 0;
    result.tenthsOfMinute = tenths < 0 ? 0 : tenths;
    // Without a unit code, 21 is looked up. A code that names no unit falls back to the project's
    // default unit.
    const unsigned code = units.value_or(21);
    result.unit = durationUnit(code).value_or(context.defaultUnit);
    // Bit 0x20 of the code marks the duration as estimated.
    result.estimated = (code & 0x20) != 0;
    return result;
}

// Order of the rows of MPP12 and MPP14: the stored IDs can be stale after deletions, so tasks
// go by their stored position and blank rows back at the place their ID gives. The blank rows
// go in, by ID, each at the place its ID gives in the rows so far (so one of two with the same
// place ends before the other); the places are worked out in one pass over the rows, without
// moving rows for each blank one.
void orderByPosition(std::vector<Row>& rows) {
    std::vector<Row> tasks;
    std::vector<Row> blanks;
    for (Row& row : rows)
        (row.task.blank ? blanks : tasks).push_back(std::move(row));
    // A row with unique ID 0 goes first, then rows by position, then by unique ID; blank rows go
    // by stored ID.
    std::stable_sort(tasks.begin(), tasks.end(), [](const Row& a, const Row& b) {
        if ((a.task.uniqueId == 0) != (b.task.uniqueId == 0))
            return a.task.uniqueId == 0;
        if (a.position != b.position)
            return a.position < b.position;
        return a.task.uniqueId < b.task.uniqueId;
    });
    std::stable_sort(blanks.begin(), blanks.end(),
                     [](const Row& a, const Row& b) { return a.storedId < b.storedId; });
    // IDs count from 0 when a unique-ID-0 row leads the tasks, otherwise from 1.
    const int base = !tasks.empty() && tasks.front().task.uniqueId == 0 ? 0 : 1;

    // Blank row k goes in at place(k) among the rows there are then; the places never fall, so
    // each later blank row lands at or after it, and in the finished table blank row k holds the
    // first slot from place(k) on that no later blank row holds. Taken from the last blank row
    // back, with each taken slot pointing on to the next free one.
    const std::size_t total = tasks.size() + blanks.size();
    // A disjoint-set forest over slots. Slot total is only a sentinel: the clamp below leaves at
    // least one free slot in [place, total) for each blank row, so total is never handed out.
    std::vector<std::size_t> nextFree(total + 1);
    for (std::size_t i = 0; i <= total; ++i)
        nextFree[i] = i;
    const auto freeFrom = [&nextFree](std::size_t slot) {
        std::size_t root = slot;
        while (nextFree[root] != root)
            root = nextFree[root];
        // Points every slot on the walked path straight at the root.
        while (nextFree[slot] != root) // shorten the path for the next search
            slot = std::exchange(nextFree[slot], root);
        return root;
    };
    std::vector<std::size_t> slotOfBlank(blanks.size());
    for (std::size_t k = blanks.size(); k-- > 0;) {
        // Example: three tasks and two blank rows both stored with ID 2. Taken from the back,
        // blank 1 gets place 1 and slot 1; blank 0 also gets place 1, finds it taken and gets slot
        // 2. The table reads task, blank 1, blank 0, task, task, with IDs 1 to 5.
        const std::size_t place = static_cast<std::size_t>(std::clamp<long>(
            long{blanks[k].storedId} - base, 0, static_cast<long>(tasks.size() + k)));
        const std::size_t slot = freeFrom(place);
        slotOfBlank[k] = slot;
        // Marks the slot taken by pointing it at the next slot.
        nextFree[slot] = slot + 1;
    }
    std::vector<Row> ordered(total);
    std::vector<bool> taken(total, false);
    for (std::size_t k = 0; k < blanks.size(); ++k) {
        ordered[slotOfBlank[k]] = std::move(blanks[k]);
        taken[slotOfBlank[k]] = true;
    }
    // Tasks fill the untaken slots in their sorted order.
    std::size_t next = 0;
    for (std::size_t slot = 0; slot < total; ++slot)
        if (!taken[slot])
            ordered[slot] = std::move(tasks[next++]);
    rows = std::move(ordered);
    // IDs are renumbered from the final order; the stored IDs only placed the blank rows.
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i].task.id = static_cast<int>(i) + base;
}

// A field from the task's fixed record where the map puts it there, else from its var data.
std::optional<std::uint32_t> fieldValue(const MppRecordView& record, const MppVarData& varData,
                                        std::uint32_t uniqueId, std::uint32_t field,
                                        const Context& context) {
    // Fixed data wins. Var data is consulted only when the fixed record has no 4-byte value for
    // the field.
    if (const auto value = record.value(field, 4))
        return value;
    const auto key = context.fieldMap.varKey(field);
    if (!key)
        return std::nullopt;
    const std::vector<std::uint8_t> bytes = varData.bytes(uniqueId, *key);
    // Var data shorter than 4 bytes count as no value.
    if (bytes.size() < 4)
        return std::nullopt;
    return u32(bytes, 0, "a task");
}

// The baseline, progress, slack and deadline; metaFlags: the task index byte that holds the
// critical flag Project stored.
void readStatus(ScheduleTask& task, const MppRecordView& record, const MppVarData& varData,
                std::uint8_t metaFlags, const Context& context) {
    const auto uniqueId = static_cast<std::uint32_t>(task.uniqueId);
    const auto time = [&](std::uint32_t field) {
        // An absent field is passed on as 0xFFFFFFFF, as the fixed-record reads in readTasks do.
        return MppValues::timestamp(
            fieldValue(record, varData, uniqueId, field, context).value_or(0xFFFFFFFF));
    };
    task.baselineStart = time(FieldBaselineStart);
    task.baselineFinish = time(FieldBaselineFinish);
    task.actualStart = time(FieldActualStart);
    task.actualFinish = time(FieldActualFinish);
    task.deadline = time(FieldDeadline);
    // 0 and -1: no baseline.
    if (const auto raw = fieldValue(record, varData, uniqueId, FieldBaselineDuration, context);
        raw && static_cast<std::int32_t>(*raw) > 0)
        task.baselineDuration = static_cast<std::int32_t>(*raw);
    // Only the stored flag is taken; nothing here works criticality out again.
    task.critical = (metaFlags & context.layout.criticalMask) != 0;
    // Total slack is not stored: it is the finish slack once the task has started, else the
    // smaller of start and finish slack.
    const auto startSlack = record.value(FieldStartSlack, 4);
    const auto finishSlack = record.value(FieldFinishSlack, 4);
    // Example: start slack 480 and finish slack 960 give 480 for a task without an actual start,
    // and 960 once it has one. Without a finish slack, or unstarted without a start slack, total
    // slack is left unset.
    if (finishSlack && (task.actualStart || startSlack)) {
        const auto finish = std::int64_t{static_cast<std::int32_t>(*finishSlack)};
        task.totalSlack =
            task.actualStart
                ? finish
                : std::min(finish, std::int64_t{static_cast<std::int32_t>(*startSlack)});
    }
}

std::vector<Row> readTasks(const CompoundFile& file, const Context& context) {
    const std::string table = context.layout.storage + "/TBkndTask/";
    const MppLayout& layout = context.layout;
    // Only MPP12 on have Fixed2 streams beside the task table.
    const bool later = layout.rowPositions;

    // The index is read as stored; only the data stream is unscrambled.
    const Bytes meta = readStream(file, table + "FixedMeta");
    Bytes data = readStream(file, table + "FixedData");
    unscramble(data, context.xorKey);
    if (!fits(meta, 0, MetaHeaderSize) || u32(meta, 0, "the task index") != MetaMagic)
        damaged("its task index is not readable");
    const Bytes meta2 = later ? optionalStream(file, table + "Fixed2Meta") : Bytes();
    const Bytes data2 = later ? optionalStream(file, table + "Fixed2Data") : Bytes();
    const MppVarData varData(optionalStream(file, table + "VarMeta"),
                             optionalStream(file, table + "Var2Data"), layout.wideVarEntries);

    // Every 47-byte item after the header is one row, the placeholder rows included.
    const std::size_t items = (meta.size() - MetaHeaderSize) / TaskMetaItemSize;
    // The full record sizes come from the field map, and each record is cut to them.
    const std::size_t fullSize = context.fieldMap.recordSize(0);
    const std::size_t fullSize2 = context.fieldMap.recordSize(1);
    // Fixed2Meta is taken to hold one item per task index item, so its item size is its body
    // divided by the item count.
    const std::size_t meta2ItemSize =
        items > 0 && meta2.size() > MetaHeaderSize ? (meta2.size() - MetaHeaderSize) / items : 0;
    if (fullSize == 0)
        damaged("its task field map is empty");

    // A record runs to the next record's start: offsets can come in any order and repeat.
    std::vector<std::uint32_t> offsets;
    offsets.reserve(items);
    for (std::size_t i = 0; i < items; ++i)
        offsets.push_back(u32(meta, MetaHeaderSize + i * TaskMetaItemSize + 4, "the task index"));
    // The distinct offsets in ascending order, used to find where each record ends.
    std::vector<std::uint32_t> sorted = offsets;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());

    // Project can keep a deleted row's record and later write a copy of it that is not marked
    // deleted but holds no values (sf248.mpp: unique IDs 75, 76, 85 and 87). A unique ID that
    // has a deleted record is a task only when it has values of its own.
    std::set<std::int32_t> deletedUniqueIds;
    for (std::size_t i = PlaceholderRows; i < items; ++i)
        if ((u32(meta, MetaHeaderSize + i * TaskMetaItemSize, "the task index") & 0x02) &&
            fits(data, offsets[i], 4))
            deletedUniqueIds.insert(i32(data, offsets[i], "a task"));

    // Keyed by unique ID: a later row with the same unique ID replaces an earlier one, and rows
    // come out in unique-ID order.
    std::map<int, Row> byUniqueId;
    for (std::size_t i = PlaceholderRows; i < items; ++i) {
        const std::size_t item = MetaHeaderSize + i * TaskMetaItemSize;
        const std::uint32_t flags = u32(meta, item, "the task index");
        if (flags & 0x02)
            continue; // deleted
        const std::uint32_t offset = offsets[i];
        // An offset past the data makes no row.
        if (offset >= data.size())
            continue;
        // Example: offsets 40, 100, 100, 250 in 400 bytes give records of 60, 150 and 150 bytes;
        // with a full size of 120 the last two are cut to 120.
        const auto next = std::upper_bound(sorted.begin(), sorted.end(), offset);
        const std::size_t end = next == sorted.end() ? data.size() : *next;
        const std::size_t length = std::min(end - offset, fullSize);

        Row row;
        row.item = i;
        // Records of 8 to 16 bytes are blank rows; shorter ones hold too little to read.
        if (length <= LongestBlankRecord) {
            if (length < 8)
                continue;
            row.task.blank = true;
            row.task.uniqueId = i32(data, offset, "a blank row");
            row.storedId = i32(data, offset + 4, "a blank row");
            row.task.id = row.storedId;
            byUniqueId[row.task.uniqueId] = std::move(row);
            continue;
        }
        // A record no longer than three quarters of the full size is neither blank nor a task:
        // with a full size of 400, lengths 17 to 300 are skipped.
        if (length * 4 <= fullSize * 3)
            continue; // not a task record

        // Fixed2Data is indexed by item number rather than by offset: item i's record starts at i
        // times the block-1 record size.
        const std::size_t at2 = i * fullSize2;
        const bool has2 = fullSize2 > 0 && fits(data2, at2, fullSize2);
        // Without a whole Fixed2 record the view is given no second block.
        const MppRecordView record(context.fieldMap, data, offset, length, has2 ? &data2 : nullptr,
                                   at2, has2 ? fullSize2 : 0);
        const auto uniqueId = record.value(FieldUniqueId, 4);
        // A unique ID with a deleted record is read again only when its var data hold something.
        if (!uniqueId || (deletedUniqueIds.contains(static_cast<std::int32_t>(*uniqueId)) &&
                          !varData.hasAny(*uniqueId)))
            continue;
        ScheduleTask& task = row.task;
        task.uniqueId = static_cast<std::int32_t>(*uniqueId);
        row.storedId = static_cast<std::int32_t>(record.value(FieldId, 4).value_or(0));
        task.id = row.storedId;
        // Outline level defaults to 1; percent complete defaults to 0 and is capped at 100.
        task.outlineLevel = static_cast<int>(record.value(FieldOutlineLevel, 2).value_or(1));
        task.start = MppValues::timestamp(record.value(FieldStart, 4).value_or(0xFFFFFFFF));
        task.finish = MppValues::timestamp(record.value(FieldFinish, 4).value_or(0xFFFFFFFF));
        task.duration =
            duration(record.value(FieldDuration, 4), record.value(FieldDurationUnits, 2), context);
        task.percentComplete =
            std::min(100, static_cast<int>(record.value(FieldPercentComplete, 2).value_or(0)));
        // The name is kept only in var data, under the key the field map gives.
        if (const auto key = context.fieldMap.varKey(FieldName))
            task.name = varData.text(*uniqueId, *key);

        // The flag bits come from the task index item, at bytes the layout chooses for each
        // version.
        task.milestone = (meta[item + layout.milestoneByte] & layout.milestoneMask) != 0;
        // Only MPP14 keeps the task mode. A Fixed2Meta item too short to reach byte 8 leaves
        // task.manual as it was.
        if (layout.taskModes && meta2ItemSize > 8) {
            const std::uint8_t modeByte = meta2[MetaHeaderSize + i * meta2ItemSize + 8];
            task.manual = (modeByte & layout.manualMask) != 0;
        }
        if (task.manual) {
            // A manual task shows its own dates and duration, not the scheduled ones.
            if (auto start =
                    MppValues::timestamp(record.value(FieldManualStart, 4).value_or(0xFFFFFFFF)))
                task.start = start;
            if (auto finish =
                    MppValues::timestamp(record.value(FieldManualFinish, 4).value_or(0xFFFFFFFF)))
                task.finish = finish;
            // A negative manual duration is ignored. Missing manual units fall back to the
            // scheduled duration's units.
            if (const auto manual = record.value(FieldManualDuration, 4);
                manual && static_cast<std::int32_t>(*manual) >= 0) {
                auto units = record.value(FieldManualDurationUnits, 2);
                if (!units)
                    units = record.value(FieldDurationUnits, 2);
                task.duration = duration(manual, units, context);
            }
        }
        readStatus(task, record, varData, meta[item + layout.criticalByte], context);
        if (has2) {
            // A NaN position becomes infinity, so such rows sort after every placed row.
            const double position = f64(data2, at2 + RowPositionOffset, "a task");
            row.position =
                std::isnan(position) ? std::numeric_limits<double>::infinity() : position;
        } else {
            // Rows without a Fixed2 record are placed by their stored ID.
            row.position = row.storedId;
        }
        byUniqueId[task.uniqueId] = std::move(row);
    }

    std::vector<Row> rows;
    rows.reserve(byUniqueId.size());
    for (auto& [uniqueId, row] : byUniqueId)
        rows.push_back(std::move(row));
    // MPP9 rows go by stored ID. The stable sort keeps rows with equal IDs in unique-ID order.
    if (later) {
        orderByPosition(rows);
    } else {
        std::stable_sort(rows.begin(), rows.end(),
                         [](const Row& a, const Row& b) { return a.storedId < b.storedId; });
    }

    // A row is a summary when the next row that is not blank is indented further.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Example: levels 1, 2, blank, 2, 1 make only the first row a summary. The last non-blank
        // row has no later row and keeps its summary flag unchanged.
        if (rows[i].task.blank)
            continue;
        for (std::size_t j = i + 1; j < rows.size(); ++j) {
            if (rows[j].task.blank)
                continue;
            rows[i].task.summary = rows[j].task.outlineLevel > rows[i].task.outlineLevel;
            break;
        }
    }
    return rows;
}

void readLinks(const CompoundFile& file, const Context& context, std::vector<Row>& rows) {
    const std::string table = context.layout.storage + "/TBkndCons/";
    // A file without the link table has no links, but an index that is present and unreadable is
    // damage.
    if (!file.hasStream(table + "FixedMeta") || !file.hasStream(table + "FixedData"))
        return;
    const Bytes meta = file.stream(table + "FixedMeta");
    Bytes data = file.stream(table + "FixedData");
    unscramble(data, context.xorKey);
    if (!fits(meta, 0, MetaHeaderSize) || u32(meta, 0, "the link index") != MetaMagic)
        damaged("its link index is not readable");
    const MppLayout& layout = context.layout;

    // These pointers point into rows, which must not grow or move while links are added.
    std::map<int, ScheduleTask*> tasks;
    for (Row& row : rows)
        if (!row.task.blank)
            tasks[row.task.uniqueId] = &row.task;

    std::set<std::uint32_t> seenLinks;
    const std::size_t items = (meta.size() - MetaHeaderSize) / LinkMetaItemSize;
    for (std::size_t i = 0; i < items; ++i) {
        const std::size_t item = MetaHeaderSize + i * LinkMetaItemSize;
        // Only items whose first u16 is zero are live.
        if (u16(meta, item, "the link index") != 0)
            continue; // deleted
        const std::uint32_t offset = u32(meta, item + 4, "the link index");
        if (!fits(data, offset, LinkRecordSize))
            continue;
        const std::uint32_t linkId = u32(data, offset, "a link");
        const int predecessor = i32(data, offset + 4, "a link");
        const int successor = i32(data, offset + 8, "a link");
        const unsigned type = u16(data, offset + 12, "a link");
        // Links with a missing or self-referring end, a type above 3, or a link ID already seen
        // are skipped. Of duplicates, the first live one in index order is kept.
        if (predecessor == 0 || successor == 0 || predecessor == successor || type > 3 ||
            !seenLinks.insert(linkId).second)
            continue;
        const auto from = tasks.find(predecessor);
        const auto to = tasks.find(successor);
        // Both ends must be non-blank rows read from the task table.
        if (from == tasks.end() || to == tasks.end())
            continue;
        ScheduleLink link;
        link.predecessorUniqueId = predecessor;
        link.type = static_cast<LinkType>(type);
        const unsigned units = u16(data, offset + layout.linkUnitsAt, "a link");
        link.lagTenthsOfMinute = i32(data, offset + layout.linkLagAt, "a link");
        link.lagUnit = durationUnit(units).value_or(context.defaultUnit);
        // The link is stored on its successor and names the predecessor.
        to->second->predecessors.push_back(link);
    }
}

// Links between a summary task and a task below it, which Project does not allow, and the
// assignments of tasks and resources the file no longer holds are left out.
void keepWhatLiveRowsShow(Schedule& schedule) {
    // Each task's place among the tasks and the end of the rows below it: its subtasks lie
    // between the two.
    struct Span {
        std::size_t place = 0;
        std::size_t end = 0;
    };
    std::unordered_map<int, Span> spans;
    // Spans are keyed by unique ID. These pointers stay valid as the map grows, since
    // unordered_map elements do not move on rehash.
    std::vector<std::pair<int, Span*>> open; // (outline level, span) of the rows above
    std::size_t place = 0;
    for (const ScheduleTask& task : schedule.tasks) {
        if (task.blank)
            continue;
        // Rows at this row's level or shallower close here. Example: levels 1, 2, 2, 1 give spans
        // (0,3), (1,2), (2,3), (3,4), so the second and third rows lie below the first.
        while (!open.empty() && open.back().first >= task.outlineLevel) {
            open.back().second->end = place;
            open.pop_back();
        }
        Span& span = spans[task.uniqueId];
        span.place = place++;
        open.emplace_back(task.outlineLevel, &span);
    }
    // Rows still open at the end run to the last place.
    for (auto& [level, span] : open)
        span->end = place;
    const auto below = [](const Span& summary, const Span& task) {
        return summary.place < task.place && task.place < summary.end;
    };
    for (ScheduleTask& task : schedule.tasks) {
        const auto own = spans.find(task.uniqueId);
        // A link is dropped when either end is blank or not in the schedule, or when one end lies
        // below the other. A blank row therefore loses all its links.
        std::erase_if(task.predecessors, [&](const ScheduleLink& link) {
            const auto other = spans.find(link.predecessorUniqueId);
            return own == spans.end() || other == spans.end() ||
                   below(other->second, own->second) || below(own->second, other->second);
        });
    }
    std::unordered_set<int> resources;
    for (const ScheduleResource& resource : schedule.resources)
        resources.insert(resource.uniqueId);
    // An assignment needs a non-blank task and a resource the schedule holds.
    std::erase_if(schedule.assignments, [&](const ScheduleAssignment& assignment) {
        return !spans.contains(assignment.taskUniqueId) ||
               !resources.contains(assignment.resourceUniqueId);
    });
}

} // namespace

Schedule MppReader::parse(std::string_view data, const std::string& fileName) {
    // memcpy is skipped for empty input, whose data() need not point at anything.
    Bytes bytes(data.size());
    if (!data.empty())
        std::memcpy(bytes.data(), data.data(), data.size());
    return parseBytes(std::move(bytes), fileName);
}

Schedule MppReader::parseBytes(std::vector<std::uint8_t> bytes, const std::string& fileName) {
    try {
        return readContainer(CompoundFile(std::move(bytes)));
    } catch (const Failure& failure) {
        std::string reason = failure.what();
        // The compound-file layer's own rejection is reported as not a Project file.
        if (reason == "it is not a compound file")
            reason = "it is not a Microsoft Project file";
        throw ScheduleReadError(fileName, reason);
    } catch (const std::exception& failure) {
        throw ScheduleReadError(fileName,
                                std::string("the file is damaged (") + failure.what() + ")");
    }
}

bool MppReader::recognises(std::string_view data) {
    // Only the compound-file signature is checked; identify tells the Project format later.
    return data.starts_with(CompoundFile::Signature);
}

Schedule MppReader::readContainer(const CompoundFile& file) {
    Context context;
    context.layout = identify(file);
    const bool mpp8 = context.layout.isMpp8();

    // The top-level Props are read without unscrambling, with MPP8 item headers for MPP8 files.
    const MppProps top(readStream(file, context.layout.topProps),
                       mpp8 ? MppProps::ItemHeader::Mpp8 : MppProps::ItemHeader::Mpp9On);
    const std::uint32_t passwordFlags = top.u8(KeyPasswordFlags).value_or(0);
    // Bit 0x01 refuses the file. Any nonzero flags also make MPP9 files look for a scrambling key
    // below.
    if (passwordFlags & 0x01)
        throw Failure("it is protected by a password");
    // identify gave MPP8 files application 8; the build in these Props now picks between the
    // Project 98 record sizes and the longer ones.
    if (mpp8)
        context.layout = MppLayout::of(Format::Mpp8, mpp8Application(top));
    // Project 2000-2003 scramble some streams of files that have a password.
    if (context.layout.format == Format::Mpp9 && passwordFlags != 0) {
        // Example: a code of 0x5A gives key 0xA5. A code of 0 leaves the streams unscrambled.
        const std::uint32_t code = top.u8(KeyEncryptionCode).value_or(0);
        if (code != 0)
            context.xorKey = static_cast<std::uint8_t>(0xFF - code);
    }

    // Unlike the top-level Props, the project's Props are unscrambled.
    Bytes propsStream = readStream(file, context.layout.storage + "/Props");
    unscramble(propsStream, context.xorKey);
    context.props = MppProps(std::move(propsStream),
                             mpp8 ? MppProps::ItemHeader::Mpp8 : MppProps::ItemHeader::Mpp9On);
    // Without the key, code 7 is looked up; a code that names no unit gives days.
    context.defaultUnit = durationUnit(context.props.u16(KeyDefaultDurationUnits).value_or(7))
                              .value_or(DurationUnit::Days);

    Schedule schedule;
    // The summary information's title wins; the project's Props title is used only when it is
    // empty.
    schedule.title = summaryTitle(file);
    if (schedule.title.empty())
        schedule.title = context.props.text(KeyTitle);
    if (const auto start = context.props.u32(KeyProjectStart))
        schedule.projectStart = MppValues::timestamp(*start);
    // Settings outside their bounds are ignored, leaving the Schedule's own values.
    if (const auto minutes = context.props.u32(KeyMinutesPerDay);
        minutes && *minutes > 0 && *minutes <= ScheduleTime::MinutesPerDay)
        schedule.minutesPerDay = static_cast<int>(*minutes);
    if (const auto minutes = context.props.u32(KeyMinutesPerWeek);
        minutes && *minutes > 0 && *minutes <= ScheduleTime::MinutesPerWeek)
        schedule.minutesPerWeek = static_cast<int>(*minutes);
    if (const auto days = context.props.u16(KeyDaysPerMonth); days && *days > 0 && *days <= 31)
        schedule.daysPerMonth = static_cast<int>(*days);

    // MPP8 files skip the field map and everything below; Mpp8Reader fills the schedule from their
    // tables.
    if (mpp8) {
        Mpp8Reader::readTables(file, context.layout, context.props, context.defaultUnit, schedule);
        keepWhatLiveRowsShow(schedule);
        return schedule;
    }

    const std::uint32_t mapKey =
        context.props.has(KeyTaskFieldMap) ? KeyTaskFieldMap : KeyTaskFieldMapCopy;
    if (!context.props.has(mapKey))
        damaged("its task field map is missing");
    // MPP12 and MPP14, the versions with wide var entries, key var data by field ID.
    context.fieldMap = MppFieldMap(context.props.bytes(mapKey), context.layout.wideVarEntries);

    if (const auto date = context.props.u32(KeyStatusDate))
        schedule.statusDate = MppValues::timestamp(*date);
    if (const auto date = context.props.u32(KeyCurrentDate))
        schedule.currentDate = MppValues::timestamp(*date);

    std::vector<Row> rows = readTasks(file, context);
    // Links are read before the tasks are moved out, since readLinks keeps pointers into rows.
    readLinks(file, context, rows);
    schedule.tasks.reserve(rows.size());
    for (Row& row : rows)
        schedule.tasks.push_back(std::move(row.task));

    const MppTableSource tables{file, context.layout, context.xorKey, context.props};
    schedule.resources = MppResourceTable::readResources(tables);
    schedule.assignments = MppResourceTable::readAssignments(tables);
    schedule.calendar = MppCalendarTable::readProjectCalendar(tables);
    // Pruning runs last, so it sees every task, resource and assignment.
    keepWhatLiveRowsShow(schedule);
    return schedule;
}
