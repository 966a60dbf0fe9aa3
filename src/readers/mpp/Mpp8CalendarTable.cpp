#include "readers/mpp/Mpp8CalendarTable.h"

#include "readers/mpp/LittleEndian.h"
#include "readers/mpp/Mpp8DeferData.h"
#include "readers/mpp/MppValues.h"
#include "schedule/CalendarRecurrence.h"

#include <optional>

namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace LittleEndian;

constexpr std::uint32_t KeyProjectCalendarName = 0x0240000E;

constexpr std::size_t RecordSize = 36;
constexpr std::size_t BaseAt = 4;
constexpr std::size_t NameAt = 20;
constexpr std::size_t ExtendedDataAt = 32;
// An extended-data entry: size, type, then its bytes; type 8 names the calendar's data.
constexpr std::uint32_t CalendarDataType = 8;

constexpr std::size_t DayBlockSize = 40;
constexpr std::size_t WeekAt = 4;
constexpr std::size_t ExceptionsAt = WeekAt + 7 * DayBlockSize;
constexpr std::size_t ExceptionSize = 44;
// Far more than any calendar holds; the rest are left out.
constexpr std::size_t MaximumExceptions = 10'000;
// The calendar data and extended data read of one calendar.
constexpr std::size_t MaximumData = ExceptionsAt + MaximumExceptions * ExceptionSize;

Bytes calendarData(const Mpp8DeferData& deferData, std::int32_t extendedReference) {
    const Bytes extended = deferData.item(extendedReference, MaximumData);
    for (std::size_t at = 0; fits(extended, at, 8);) {
        const std::uint32_t size = u32(extended, at, "a calendar");
        const std::uint32_t type = u32(extended, at + 4, "a calendar");
        if (!fits(extended, at + 8, size))
            break;
        if (type == CalendarDataType && size >= 4)
            return deferData.item(i32(extended, at + 8, "a calendar"), MaximumData);
        at += 8 + size;
    }
    return {};
}

// The week of a calendar's data: set days are its own, unset ones "use the default".
using Week = std::array<std::optional<bool>, 7>;

Week week(const Bytes& data) {
    Week result;
    if (!fits(data, WeekAt, 7 * DayBlockSize))
        return result;
    for (std::size_t d = 0; d < 7; ++d) {
        const std::size_t block = WeekAt + d * DayBlockSize;
        if (u16(data, block, "a calendar") == 1)
            continue;
        result[d] = u16(data, block + 2, "a calendar") != 0;
    }
    return result;
}

std::vector<CalendarRecurrence> exceptions(const Bytes& data) {
    std::vector<CalendarRecurrence> result;
    if (!fits(data, 0, 2))
        return result;
    const std::size_t count = std::min<std::size_t>(u16(data, 0, "a calendar"), MaximumExceptions);
    for (std::size_t e = 0; e < count; ++e) {
        const std::size_t at = ExceptionsAt + e * ExceptionSize;
        if (!fits(data, at, ExceptionSize))
            break;
        CalendarRecurrence rule;
        rule.from = MppValues::day(u16(data, at, "an exception"));
        rule.to = MppValues::day(u16(data, at + 2, "an exception"));
        rule.working = u16(data, at + 6, "an exception") != 0;
        result.push_back(rule);
    }
    return result;
}

} // namespace

ScheduleCalendar Mpp8CalendarTable::readProjectCalendar(const CompoundFile& file,
                                                        const MppLayout& layout,
                                                        const MppProps& props) {
    ScheduleCalendar result;
    try {
        const std::string table = layout.storage + "/TBkndCal/";
        if (!file.hasStream(table + "FixFix   0") || !file.hasStream(table + "FixDeferFix   0"))
            return result;
        const Bytes records = file.stream(table + "FixFix   0");
        const Mpp8DeferData deferData(file.stream(table + "FixDeferFix   0"));
        const std::string projectName = props.text(KeyProjectCalendarName);

        // The first base calendar of the project calendar's name; derived calendars often carry
        // another calendar's name.
        std::optional<std::size_t> project;
        for (std::size_t at = 0; at + RecordSize <= records.size() && !project; at += RecordSize)
            if (i32(records, at, "a calendar") >= 0 &&
                i32(records, at + BaseAt, "a calendar") == -1 && !projectName.empty() &&
                deferData.text(i32(records, at + NameAt, "a calendar")) == projectName)
                project = at;
        if (!project)
            return result;
        const Bytes data =
            calendarData(deferData, i32(records, *project + ExtendedDataAt, "a calendar"));
        // A base calendar's "default" days are Project's default week, Monday to Friday.
        const Week own = week(data);
        for (std::size_t d = 0; d < 7; ++d)
            if (own[d])
                result.workingDays[d] = *own[d];
        result.exceptions = CalendarRecurrence::resolve(exceptions(data));
    } catch (const std::exception&) {
        return ScheduleCalendar{}; // a calendar that cannot be read leaves Monday to Friday
    }
    return result;
}
