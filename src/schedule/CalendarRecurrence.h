#pragma once

#include "schedule/Schedule.h"

#include <cstddef>
#include <vector>

// A calendar exception as Project keeps it: a date range, or a rule that repeats over a range
// (daily, weekly, monthly, yearly). Expands the rules into whole-day ranges for the schedule's
// calendar, and orders them so that the one that decides a day comes last.
class CalendarRecurrence {
public:
    // Numbered as Project numbers them (MSPDI Exception/Type).
    enum class Kind {
        Range = 1,
        YearlyByDay = 2,
        YearlyByPosition = 3,
        MonthlyByDay = 4,
        MonthlyByPosition = 5,
        Weekly = 6,
        Daily = 7,
    };

    // Dates are whole days (00:00); `to` is included.
    ScheduleTime from;
    ScheduleTime to;
    bool working = false;
    Kind kind = Kind::Range;
    // Occurrences to produce; 0 = until `to`.
    int occurrences = 0;
    // Every n-th day, week, month.
    int period = 1;
    // Weekly: bit 0 Sunday ... bit 6 Saturday.
    int daysOfWeek = 0;
    // Monthly and yearly by day: the day of the month.
    int monthDay = 1;
    // By position: 0 first ... 3 fourth, 4 last; the weekday 0 Sunday ... 6 Saturday.
    int position = 0;
    int weekday = 0;
    // Yearly: 1 January ... 12 December.
    int month = 1;

    // The furthest any calendar is expanded, and the most days one calendar keeps: a rule that
    // would produce more stops there.
    static constexpr std::size_t MaximumExpandedExceptions = 20'000;

    // Appends this exception's days (a range stays one entry) to `into`; stops at `limit`
    // entries in total. Returns false when the rule says nothing that can be expanded.
    bool expand(std::vector<CalendarException>& into, std::size_t limit) const;

    // The calendar's exceptions from the file's list: expanded, the deciding ones last (a single
    // date beats any repetition; daily beats yearly, yearly beats monthly, monthly beats weekly),
    // each day listed once: an entry whose days the entries after it all decide is left out.
    static std::vector<CalendarException> resolve(const std::vector<CalendarRecurrence>& rules);
};
