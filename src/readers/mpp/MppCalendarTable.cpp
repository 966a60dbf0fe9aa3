/*
 * Reads the project calendar of the later MPP layouts from the TBkndCal table as working weekdays
 * and exception rules. calendars() maps each calendar's unique ID to its base ID, name and data,
 * finding 12-byte records in FixedData through the FixedMeta index and the name and data through
 * MppVarData. readProjectCalendar picks the base calendar the properties name, walks its base
 * chain, settles each weekday from the first week that sets it and passes the chain's exceptions
 * to CalendarRecurrence::resolve. Any std::exception gives the default calendar.
 */
#include "readers/mpp/MppCalendarTable.h"

#include "readers/mpp/LittleEndian.h"
#include "readers/mpp/MppVarData.h"
#include "schedule/BaseCalendarWalk.h"
#include "schedule/CalendarRecurrence.h"

#include <algorithm>
#include <array>
#include <map>

namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace LittleEndian;

// FixedMeta must start with this value or no calendars are read; a 16-byte header precedes 10-byte
// items, each a flag word and an offset into FixedData.
constexpr std::uint32_t MetaMagic = 0xFADFADBA;
constexpr std::size_t MetaHeaderSize = 16;
constexpr std::size_t MetaItemSize = 10;
constexpr std::size_t PlaceholderRows = 4;
constexpr std::size_t RecordSize = 12;

constexpr std::uint32_t KeyProjectCalendarName = 0x0240000E;
// The property whose week fills days no calendar in the chain sets.
constexpr std::uint32_t KeyDefaultWeek = 0x02401388;

constexpr std::uint32_t VarKeyName = 1;

// Each day block is 60 bytes: a first u16 of 1 leaves the day default, otherwise a non-zero second
// u16 makes it working.
constexpr std::size_t DayBlockSize = 60;
constexpr std::size_t WeekSize = 7 * DayBlockSize;
constexpr std::size_t Mpp9ExceptionSize = 64;
constexpr std::size_t ExceptionSize = 92;
// A calendar keeps at most this many exceptions; further ones are left out.
constexpr std::size_t MaximumExceptions = 10'000;

// baseUniqueId of -1 or 0 marks a base calendar, as isBase tests.
struct Calendar {
    int baseUniqueId = -1;
    std::string name;
    Bytes data;
};

// Days since 1983-12-31 as a date at 00:00.
ScheduleTime day(std::uint16_t days) {
    static const std::int64_t epoch = ScheduleTime::fromParts(1983, 12, 31).minutes;
    return ScheduleTime{epoch + std::int64_t{days} * ScheduleTime::MinutesPerDay};
}

// The week of a block list: set days are "defined here", unset ones "default".
using Week = std::array<std::optional<bool>, 7>;

Week week(const Bytes& bytes, std::size_t at) {
    Week result;
    // A blob too short for all seven blocks sets no day, so each falls through to the next week.
    if (!fits(bytes, at, WeekSize))
        return result;
    for (std::size_t d = 0; d < 7; ++d) {
        const std::size_t block = at + d * DayBlockSize;
        if (u16(bytes, block, "a calendar") == 1)
            continue;
        result[d] = u16(bytes, block + 2, "a calendar") != 0;
    }
    return result;
}

CalendarRecurrence::Kind kindOf(std::uint16_t type) {
    if (type < 1 || type > 7)
        return CalendarRecurrence::Kind::Range;
    return static_cast<CalendarRecurrence::Kind>(type);
}

// MPP12 and MPP14: 92 bytes and a name each, recurring ones with their rule.
std::vector<CalendarRecurrence> exceptions(const Bytes& data, bool mpp9) {
    std::vector<CalendarRecurrence> result;
    // MPP9 keeps the count at 0 and the week at 4; others keep the week at 0 and the count after
    // it at 420. Either way entries start at 424.
    const std::size_t countAt = mpp9 ? 0 : WeekSize;
    if (!fits(data, countAt, 2))
        return result;
    const std::size_t count =
        std::min<std::size_t>(u16(data, countAt, "a calendar"), MaximumExceptions);
    std::size_t at = mpp9 ? 4 + WeekSize : WeekSize + 4;
    for (std::size_t i = 0; i < count; ++i) {
        CalendarRecurrence rule;
        if (mpp9) {
            if (!fits(data, at, Mpp9ExceptionSize))
                break;
            rule.from = day(u16(data, at, "an exception"));
            rule.to = day(u16(data, at + 2, "an exception"));
            rule.working = u16(data, at + 6, "an exception") != 0;
            at += Mpp9ExceptionSize;
        } else {
            if (!fits(data, at, ExceptionSize))
                break;
            rule.from = day(u16(data, at, "an exception"));
            rule.to = day(u16(data, at + 2, "an exception"));
            rule.occurrences = u16(data, at + 4, "an exception");
            rule.working = u16(data, at + 14, "an exception") != 0;
            rule.kind = kindOf(u16(data, at + 72, "an exception"));
            const std::uint8_t b76 = data[at + 76];
            const std::uint8_t b77 = data[at + 77];
            const std::uint8_t b78 = data[at + 78];
            const std::uint16_t w76 = u16(data, at + 76, "an exception");
            const std::uint16_t w78 = u16(data, at + 78, "an exception");
            // Weekdays are stored 3 above rule.weekday and months 1 below rule.month.
            switch (rule.kind) {
            case CalendarRecurrence::Kind::Daily:
                rule.period = w76;
                break;
            case CalendarRecurrence::Kind::Weekly:
                rule.daysOfWeek = b76;
                rule.period = w78;
                break;
            case CalendarRecurrence::Kind::MonthlyByPosition:
                rule.position = b76;
                rule.weekday = b77 - 3;
                rule.period = w78;
                break;
            case CalendarRecurrence::Kind::MonthlyByDay:
                rule.monthDay = b76;
                rule.period = b78;
                break;
            case CalendarRecurrence::Kind::YearlyByPosition:
                rule.month = b76 + 1;
                rule.position = b77;
                rule.weekday = b78 - 3;
                break;
            case CalendarRecurrence::Kind::YearlyByDay:
                rule.month = b76 + 1;
                rule.monthDay = b77;
                break;
            case CalendarRecurrence::Kind::Range:
                break;
            }
            // Each entry is followed by its name padded to a multiple of 4: length 10 moves at by
            // 92 + 12 = 104. A length beyond the blob ends the list without this entry.
            const std::uint32_t nameLength = u32(data, at + 88, "an exception");
            if (nameLength > data.size())
                break;
            at += ExceptionSize + (std::size_t{nameLength} + 3) / 4 * 4;
        }
        result.push_back(rule);
    }
    return result;
}

std::map<int, Calendar> calendars(const MppTableSource& source) {
    std::map<int, Calendar> result;
    const Bytes meta = source.stream("TBkndCal/FixedMeta");
    if (!fits(meta, 0, MetaHeaderSize) || u32(meta, 0, "the calendar index") != MetaMagic)
        return result;
    const Bytes data = source.fixedData("TBkndCal/FixedData");
    const MppVarData varData(source.stream("TBkndCal/VarMeta"), source.stream("TBkndCal/Var2Data"),
                             source.layout.wideVarEntries);
    const std::uint32_t dataKey = source.layout.calendarDataKey;
    const bool uidLast = source.layout.calendarUniqueIdLast;

    // Offsets of every item, skipped ones included, are sorted and deduplicated so each item's
    // records end at the next larger offset.
    const std::size_t items = (meta.size() - MetaHeaderSize) / MetaItemSize;
    std::vector<std::uint32_t> sorted;
    sorted.reserve(items);
    for (std::size_t i = 0; i < items; ++i)
        sorted.push_back(u32(meta, MetaHeaderSize + i * MetaItemSize + 4, "the calendar index"));
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());

    for (std::size_t i = PlaceholderRows; i < items; ++i) {
        const std::size_t item = MetaHeaderSize + i * MetaItemSize;
        if (u32(meta, item, "the calendar index") & 0x06)
            continue; // deleted, or a placeholder
        const std::uint32_t offset = u32(meta, item + 4, "the calendar index");
        const auto next = std::upper_bound(sorted.begin(), sorted.end(), offset);
        // Example: offsets 0, 24 and 60 with 80 data bytes give the item at 24 three records (24
        // to 60) and the item at 60 one; an offset past the data reads none.
        const std::size_t end =
            std::min<std::size_t>(next == sorted.end() ? data.size() : *next, data.size());
        for (std::size_t at = offset; at + RecordSize <= end; at += RecordSize) {
            const int a = i32(data, at, "a calendar");
            const int b = i32(data, at + 4, "a calendar");
            const int c = i32(data, at + 8, "a calendar");
            // The unique ID's and base's places follow layout.calendarUniqueIdLast; non-positive
            // or already-read IDs are skipped, so an ID's first record wins.
            const int uniqueId = uidLast ? c : a;
            const int base = uidLast ? a : b;
            if (uniqueId <= 0 || result.contains(uniqueId))
                continue;
            Calendar calendar;
            calendar.baseUniqueId = base;
            calendar.name = varData.text(static_cast<std::uint32_t>(uniqueId), VarKeyName);
            calendar.data = varData.bytes(static_cast<std::uint32_t>(uniqueId), dataKey);
            result.emplace(uniqueId, std::move(calendar));
        }
    }
    return result;
}

bool isBase(const Calendar& calendar) {
    return calendar.baseUniqueId == -1 || calendar.baseUniqueId == 0;
}

} // namespace

ScheduleCalendar MppCalendarTable::readProjectCalendar(const MppTableSource& source) {
    ScheduleCalendar result;
    try {
        const std::map<int, Calendar> all = calendars(source);
        const std::string name = source.props.text(KeyProjectCalendarName);
        // Unique ID 1 is used when no base calendar matches; the map is ordered, so the lowest
        // matching ID wins.
        int project = 1;
        for (const auto& [uniqueId, calendar] : all)
            if (isBase(calendar) && !calendar.name.empty() && calendar.name == name) {
                project = uniqueId;
                break;
            }

        // Days the calendar leaves to "default" come from its base calendars, then from the
        // project's default week, then from the built-in Monday to Friday.
        const bool mpp9 = source.layout.calendarMpp9;
        const std::vector<const Calendar*> chain = BaseCalendarWalk::walk(
            all, project, [](const Calendar& calendar) -> std::optional<int> {
                if (isBase(calendar))
                    return std::nullopt;
                return calendar.baseUniqueId;
            });
        if (chain.empty())
            return result;
        const Bytes defaults = source.props.bytes(KeyDefaultWeek);
        std::vector<Week> weeks;
        weeks.reserve(chain.size() + 1);
        for (const Calendar* calendar : chain)
            weeks.push_back(week(calendar->data, mpp9 ? 4 : 0));
        // The 4-byte prefix is skipped only when the property holds at least 424 bytes; one under
        // 420 bytes sets no day.
        weeks.push_back(week(defaults, defaults.size() >= 4 + WeekSize ? 4 : 0));
        for (std::size_t d = 0; d < 7; ++d)
            for (const Week& w : weeks)
                if (w[d]) {
                    result.workingDays[d] = *w[d];
                    break;
                }
        std::vector<CalendarRecurrence> rules;
        // Exceptions are gathered from the far end of the chain back to the project calendar, so
        // its own rules come last in the list given to resolve.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            const auto own = exceptions((*it)->data, mpp9);
            rules.insert(rules.end(), own.begin(), own.end());
        }
        result.exceptions = CalendarRecurrence::resolve(rules);
    } catch (const std::exception&) {
        return ScheduleCalendar{}; // a calendar that cannot be read leaves Monday to Friday
    }
    return result;
}
