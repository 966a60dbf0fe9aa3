// Recurring calendar exceptions expanded into days, and which exception decides a day.
#include "schedule/CalendarRecurrence.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

ScheduleTime date(int year, int month, int day) {
    return ScheduleTime::fromParts(year, month, day);
}

// Gives the month and day of each exception's first day, separated by spaces. Only from is read,
// so a range shows as its start.
std::string days(const std::vector<CalendarException>& exceptions) {
    std::string text;
    for (const auto& e : exceptions) {
        int y, m, d, h, mi;
        e.from.toParts(y, m, d, h, mi);
        text += (text.empty() ? "" : " ") + std::to_string(m) + "/" + std::to_string(d);
    }
    return text;
}

struct Case {
    const char* name;
    CalendarRecurrence rule;
    const char* expected;
};

// Builds a rule over all of 2001 with the given count and period. Occurrences of 0 are used below
// for a rule bounded only by its dates.
CalendarRecurrence rule(CalendarRecurrence::Kind kind, int occurrences, int period = 1) {
    CalendarRecurrence r;
    r.kind = kind;
    r.from = date(2001, 1, 1); // a Monday
    r.to = date(2001, 12, 31);
    r.occurrences = occurrences;
    r.period = period;
    return r;
}

// Returns a copy with one int member set through a member pointer, so calls can nest to set
// several members.
CalendarRecurrence with(CalendarRecurrence r, int CalendarRecurrence::*field, int value) {
    r.*field = value;
    return r;
}

class Expansion : public ::testing::TestWithParam<Case> {};

} // namespace

TEST_P(Expansion, GivesTheDaysProjectGives) {
    std::vector<CalendarException> out;
    // The limit of 1000 is far above any count here, so expand is expected to finish and return
    // true.
    EXPECT_TRUE(GetParam().rule.expand(out, 1000));
    EXPECT_EQ(days(out), GetParam().expected);
}

using K = CalendarRecurrence::Kind;
using R = CalendarRecurrence;
// 0x14 sets the Tuesday and Thursday bits, and period 2 skips the week of 1/9. Day 31 skips months
// without one and does not count them. As these cases read, position 1 picks the second weekday
// and 4 the last: 1/26 and 2/23 are the last Fridays, and 3/12 is the second Monday.
INSTANTIATE_TEST_SUITE_P(
    Kinds, Expansion,
    ::testing::Values(
        Case{"daily_every_3", rule(K::Daily, 4, 3), "1/1 1/4 1/7 1/10"},
        // Weeks count from the Sunday before the first date.
        Case{"weekly_2_tuesday_thursday", with(rule(K::Weekly, 4, 2), &R::daysOfWeek, 0x14),
             "1/2 1/4 1/16 1/18"},
        Case{"monthly_day_31", with(rule(K::MonthlyByDay, 3, 1), &R::monthDay, 31),
             "1/31 3/31 5/31"},
        Case{"monthly_last_friday",
             with(with(rule(K::MonthlyByPosition, 2, 1), &R::position, 4), &R::weekday, 5),
             "1/26 2/23"},
        Case{"yearly_second_monday_of_march",
             with(with(with(rule(K::YearlyByPosition, 1), &R::month, 3), &R::position, 1),
                  &R::weekday, 1),
             "3/12"},
        Case{"yearly_29_february_never_in_2001",
             with(with(rule(K::YearlyByDay, 1), &R::month, 2), &R::monthDay, 29), ""}),
    [](const ::testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

// Every day from year 1 to 9999 would be millions of days. expand stops at its limit of 500, and
// resolve keeps its own cap even for two such rules.
TEST(CalendarRecurrence, ExpansionStopsAtTheLimit) {
    CalendarRecurrence everyDay = rule(K::Daily, 0);
    everyDay.from = date(1, 1, 1);
    everyDay.to = date(9999, 12, 31);
    std::vector<CalendarException> out;
    everyDay.expand(out, 500);
    EXPECT_EQ(out.size(), 500u);
    EXPECT_LE(CalendarRecurrence::resolve({everyDay, everyDay}).size(),
              CalendarRecurrence::MaximumExpandedExceptions);
}

// The single nonworking 1/8 wins over two working repetitions that land on it: the weekly Mondays
// and every seventh day from 1/1. On 1/15 only the repetitions apply, so it is a working day.
TEST(CalendarRecurrence, ASingleDayBeatsEveryRepetition) {
    CalendarRecurrence single;
    single.from = single.to = date(2001, 1, 8);
    single.working = false;
    CalendarRecurrence weekly = with(rule(K::Weekly, 0), &R::daysOfWeek, 0x02);
    weekly.working = true;
    CalendarRecurrence daily = rule(K::Daily, 0, 7);
    daily.working = true;
    ScheduleCalendar calendar;
    calendar.exceptions = CalendarRecurrence::resolve({single, weekly, daily});
    EXPECT_FALSE(calendar.isWorkingDay(date(2001, 1, 8)));
    EXPECT_TRUE(calendar.isWorkingDay(date(2001, 1, 15)));
    // Each day once: the single day's entry, not the repetitions' on the same day.
    const auto onThe8th = std::count_if(
        calendar.exceptions.begin(), calendar.exceptions.end(), [](const CalendarException& e) {
            return e.from <= date(2001, 1, 8) && date(2001, 1, 8) <= e.to;
        });
    EXPECT_EQ(onThe8th, 1);
}

// The later single day on 3/1 decides it as working and replaces the earlier one. The range 2/27
// to 3/2 stays whole and is listed first, so 3/2 stays nonworking while 3/1 reads as working.
TEST(CalendarRecurrence, ADayDecidedLaterIsListedOnce) {
    CalendarRecurrence first;
    first.from = first.to = date(2003, 3, 1);
    CalendarRecurrence again = first;
    again.working = true;
    // A range whose days the single days after it do not all decide stays.
    CalendarRecurrence range;
    range.from = date(2003, 2, 27);
    range.to = date(2003, 3, 2);
    const auto resolved = CalendarRecurrence::resolve({first, range, again});
    ASSERT_EQ(resolved.size(), 2u);
    EXPECT_EQ(resolved[0].from, date(2003, 2, 27));
    EXPECT_EQ(resolved[1].from, date(2003, 3, 1));
    EXPECT_TRUE(resolved[1].working);
    ScheduleCalendar calendar;
    calendar.exceptions = resolved;
    EXPECT_TRUE(calendar.isWorkingDay(date(2003, 3, 1)));
    EXPECT_FALSE(calendar.isWorkingDay(date(2003, 3, 2)));
}
