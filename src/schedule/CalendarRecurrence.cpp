/*
 * Turns Project's calendar exception rules into whole-day CalendarException entries. expand walks
 * one rule's dates and stops at its occurrence count or at a shared entry limit. resolve expands
 * all rules within MaximumExpandedExceptions, ranks the entries with precedence and puts the
 * deciding ones last, where isWorkingDay, scanning from the back, meets them first.
 */
#include "schedule/CalendarRecurrence.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <map>

namespace {

using Date = std::chrono::sys_days;

Date toDate(ScheduleTime time) {
    return Date{std::chrono::days{time.dayNumber()}};
}

ScheduleTime toTime(Date date) {
    return ScheduleTime::fromDayNumber(date.time_since_epoch().count());
}

// 0 Sunday ... 6 Saturday.
int weekdayOf(Date date) {
    return static_cast<int>(std::chrono::weekday{date}.c_encoding());
}

// The day of the month the rule names, or none when the month has no such day.
std::optional<Date> dayInMonth(std::chrono::year_month month, const CalendarRecurrence& rule,
                               bool byPosition) {
    using namespace std::chrono;
    if (!byPosition) {
        const year_month_day date{month / day{static_cast<unsigned>(rule.monthDay)}};
        if (!date.ok())
            return std::nullopt;
        return sys_days{date};
    }
    const weekday wanted{static_cast<unsigned>(rule.weekday)};
    if (rule.position >= 4) {
        // Position 4 means the last such weekday, found by stepping back from the month's last
        // day. Example: January 2025 ends on Friday the 31st, so the last Monday is the 31st less
        // (5 - 1) days, the 27th.
        const sys_days last{month / std::chrono::last};
        const auto back = (weekday{last} - wanted).count();
        return last - days{back};
    }
    const sys_days first{month / day{1}};
    // Weekday subtraction gives 0 to 6 days, so ahead lands on the first wanted weekday on or
    // after the 1st; each position adds a week.
    const auto ahead = (wanted - weekday{first}).count();
    const sys_days result = first + days{ahead + 7 * rule.position};
    if (year_month_day{result}.month() != month.month())
        return std::nullopt;
    return result;
}

// Which exceptions win when several cover one day: higher wins.
int precedence(const CalendarRecurrence& rule, std::size_t expanded) {
    // A recurring rule that yields exactly one day ranks as a single date.
    if (rule.kind == CalendarRecurrence::Kind::Range || expanded == 1)
        return 5;
    switch (rule.kind) {
    case CalendarRecurrence::Kind::Daily:
        return 4;
    case CalendarRecurrence::Kind::YearlyByDay:
    case CalendarRecurrence::Kind::YearlyByPosition:
        return 3;
    case CalendarRecurrence::Kind::MonthlyByDay:
    case CalendarRecurrence::Kind::MonthlyByPosition:
        return 2;
    default:
        return 1;
    }
}

} // namespace

bool CalendarRecurrence::expand(std::vector<CalendarException>& into, std::size_t limit) const {
    using namespace std::chrono;
    if (to < from)
        return false;
    if (kind == Kind::Range) {
        // A range is always one entry, and it counts as expanded even when no room is left for it.
        if (into.size() < limit)
            into.push_back({from, to, working});
        return true;
    }
    const Date first = toDate(from);
    const Date lastDay = toDate(to);
    const auto wanted = occurrences > 0 ? static_cast<std::size_t>(occurrences) : limit;
    std::size_t produced = 0;
    const auto add = [&](Date date) {
        // Dates outside from..to are refused without being counted, so a walk may start before
        // `from`.
        if (date < first || date > lastDay || produced >= wanted || into.size() >= limit)
            return false;
        into.push_back({toTime(date), toTime(date), working});
        ++produced;
        return true;
    };
    const auto done = [&] { return produced >= wanted || into.size() >= limit; };
    // The period is clamped to 1..10000, so a zero or negative period still moves the walk
    // forward.
    const int step = std::clamp(period, 1, 10'000);
    switch (kind) {
    case Kind::Daily:
        for (Date date = first; date <= lastDay && !done(); date += days{step})
            add(date);
        return true;
    case Kind::Weekly: {
        // A mask with no weekday bit gives no days. When `from` is a Wednesday, the first week
        // starts on the Sunday before, and add refuses that Sunday, Monday and Tuesday without
        // using up occurrences.
        if ((daysOfWeek & 0x7F) == 0)
            return false;
        // Weeks count from the Sunday of the first date's week.
        for (Date week = first - days{weekdayOf(first)}; week <= lastDay && !done();
             week += days{7 * step})
            for (int d = 0; d < 7 && !done(); ++d)
                if (daysOfWeek & (1 << d))
                    add(week + days{d});
        return true;
    }
    case Kind::MonthlyByDay:
    case Kind::MonthlyByPosition:
    case Kind::YearlyByDay:
    case Kind::YearlyByPosition: {
        const bool yearly = kind == Kind::YearlyByDay || kind == Kind::YearlyByPosition;
        const bool byPosition = kind == Kind::MonthlyByPosition || kind == Kind::YearlyByPosition;
        if ((yearly && (month < 1 || month > 12)) ||
            (!byPosition && (monthDay < 1 || monthDay > 31)) ||
            (byPosition && (position < 0 || position > 4 || weekday < 0 || weekday > 6)))
            return false;
        const year_month_day start{first};
        // A yearly rule starts in the first date's year at the rule's month and steps 12 months,
        // whatever its period; a date in that first year that falls before `from` is refused by
        // add.
        year_month cursor = yearly ? start.year() / std::chrono::month{static_cast<unsigned>(month)}
                                   : start.year() / start.month();
        const months advance{yearly ? 12 : step};
        // The loop runs while the cursor month begins on or before `to`; dayInMonth gives none for
        // a missing day such as April's 31st, so that month adds nothing.
        for (; sys_days{cursor / day{1}} <= lastDay && !done(); cursor += advance)
            if (const auto date = dayInMonth(cursor, *this, byPosition))
                add(*date);
        return true;
    }
    case Kind::Range:
        break;
    }
    return false;
}

std::vector<CalendarException>
CalendarRecurrence::resolve(const std::vector<CalendarRecurrence>& rules) {
    struct Ranked {
        int rank;
        std::size_t order;
        CalendarException exception;
    };
    std::vector<Ranked> ranked;
    std::vector<CalendarException> days;
    for (std::size_t i = 0; i < rules.size(); ++i) {
        days.clear();
        // Each rule gets only the room the earlier rules left, so all the rules together stop at
        // MaximumExpandedExceptions.
        const std::size_t room = MaximumExpandedExceptions - ranked.size();
        if (room == 0)
            break;
        rules[i].expand(days, room);
        const int rank = precedence(rules[i], days.size());
        for (const auto& day : days)
            ranked.push_back({rank, i, day});
    }
    // Sorted by rank, then by start date; the stable sort keeps rule order among equal entries, so
    // a later rule comes later.
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        if (a.rank != b.rank)
            return a.rank < b.rank;
        return a.exception.from < b.exception.from;
    });
    // A day is listed once: an entry whose days all lie in entries after it, which decide
    // them, is left out. Taken from the last back, the days decided so far as disjoint ranges.
    std::map<std::int64_t, std::int64_t> decided; // first day's minutes -> last day's
    const auto covered = [&decided](std::int64_t first, std::int64_t last) {
        // Only the range starting at or before first can hold it, because decided ranges never
        // overlap.
        auto range = decided.upper_bound(first);
        if (range == decided.begin())
            return false;
        --range;
        return range->first <= first && last <= range->second;
    };
    const auto decide = [&decided](std::int64_t first, std::int64_t last) {
        // The range before is merged when it ends no more than a day before first, and so is each
        // range starting up to a day after last. Example: decided 0..1440 and a new day at 2880
        // become 0..2880.
        auto range = decided.upper_bound(first);
        if (range != decided.begin() &&
            std::prev(range)->second + ScheduleTime::MinutesPerDay >= first)
            --range;
        while (range != decided.end() && range->first <= last + ScheduleTime::MinutesPerDay) {
            first = std::min(first, range->first);
            last = std::max(last, range->second);
            range = decided.erase(range);
        }
        decided.emplace(first, last);
    };
    std::vector<CalendarException> result;
    result.reserve(ranked.size());
    for (auto r = ranked.rbegin(); r != ranked.rend(); ++r) {
        const std::int64_t first = r->exception.from.minutes;
        const std::int64_t last = std::max(first, r->exception.to.minutes);
        if (covered(first, last))
            continue;
        decide(first, last);
        result.push_back(r->exception);
    }
    // The walk ran from the deciding end, so reversing puts the deciding entries last again.
    std::reverse(result.begin(), result.end());
    return result;
}
