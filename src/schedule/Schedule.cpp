/*
 * Converts ScheduleTime minutes to and from calendar parts with std::chrono, and decides whether a
 * day is worked from its exceptions or from the weekly pattern.
 */
#include "schedule/Schedule.h"

#include <chrono>

ScheduleTime ScheduleTime::fromParts(int year, int month, int day, int hour, int minute) {
    using namespace std::chrono;
    const sys_days date = std::chrono::year(year) /
                          std::chrono::month(static_cast<unsigned>(month)) /
                          std::chrono::day(static_cast<unsigned>(day));
    return {date.time_since_epoch().count() * 24 * 60 + hour * 60 + minute};
}

void ScheduleTime::toParts(int& year, int& month, int& day, int& hour, int& minute) const {
    using namespace std::chrono;
    const std::int64_t minutesInDay = 24 * 60;
    // Floor division: -1 minute gives day -1 with 1439 minutes left, which is 23:59 on the day
    // before the epoch.
    std::int64_t days = minutes / minutesInDay;
    std::int64_t rest = minutes % minutesInDay;
    if (rest < 0) {
        rest += minutesInDay;
        --days;
    }
    const year_month_day date{sys_days{std::chrono::days{days}}};
    year = static_cast<int>(date.year());
    month = static_cast<int>(static_cast<unsigned>(date.month()));
    day = static_cast<int>(static_cast<unsigned>(date.day()));
    hour = static_cast<int>(rest / 60);
    minute = static_cast<int>(rest % 60);
}

bool ScheduleCalendar::isWorkingDay(ScheduleTime time) const {
    const std::int64_t minutesInDay = 24 * 60;
    std::int64_t days = time.minutes / minutesInDay;
    if (time.minutes % minutesInDay < 0)
        --days;
    const ScheduleTime day{days * minutesInDay};
    // Scanned from the last entry back, so where exceptions overlap the later one wins; this
    // matches the order resolve produces.
    for (auto it = exceptions.rbegin(); it != exceptions.rend(); ++it)
        if (it->from <= day && day <= it->to)
            return it->working;
    // 1970-01-01 was a Thursday.
    const std::int64_t weekday = ((days % 7) + 7 + 4) % 7;
    // Day 0 maps to 4, Thursday; day -1 gives (-1 + 7 + 4) % 7 = 3, Wednesday, and the +7 keeps
    // the remainder from going negative.
    return workingDays[static_cast<std::size_t>(weekday)];
}
