#include "schedule/Schedule.h"

#include <chrono>

ScheduleTime ScheduleTime::fromParts(int year, int month, int day, int hour, int minute) {
    using namespace std::chrono;
    const sys_days date = std::chrono::year(year) /
                          std::chrono::month(static_cast<unsigned>(month)) /
                          std::chrono::day(static_cast<unsigned>(day));
    return {date.time_since_epoch().count() * MinutesPerDay + hour * MinutesPerHour + minute};
}

ScheduleTime ScheduleTime::fromDayNumber(std::int64_t day) {
    return {day * MinutesPerDay};
}

std::int64_t ScheduleTime::dayNumber() const {
    return minutes >= 0 ? minutes / MinutesPerDay : (minutes - MinutesPerDay + 1) / MinutesPerDay;
}

ScheduleTime ScheduleTime::startOfDay() const {
    return fromDayNumber(dayNumber());
}

int ScheduleTime::weekday() const {
    // 1970-01-01 was a Thursday.
    return static_cast<int>(((dayNumber() % 7) + 7 + 4) % 7);
}

void ScheduleTime::toParts(int& year, int& month, int& day, int& hour, int& minute) const {
    using namespace std::chrono;
    const std::int64_t days = dayNumber();
    const std::int64_t rest = minutes - days * MinutesPerDay;
    const year_month_day date{sys_days{std::chrono::days{days}}};
    year = static_cast<int>(date.year());
    month = static_cast<int>(static_cast<unsigned>(date.month()));
    day = static_cast<int>(static_cast<unsigned>(date.day()));
    hour = static_cast<int>(rest / MinutesPerHour);
    minute = static_cast<int>(rest % MinutesPerHour);
}

bool ScheduleCalendar::isWorkingDay(ScheduleTime time) const {
    const ScheduleTime day = time.startOfDay();
    for (auto it = exceptions.rbegin(); it != exceptions.rend(); ++it)
        if (it->from <= day && day <= it->to)
            return it->working;
    return workingDays[static_cast<std::size_t>(time.weekday())];
}
