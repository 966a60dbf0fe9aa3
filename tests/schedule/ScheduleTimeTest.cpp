// The day a time falls on, on both sides of 1970-01-01.
#include "schedule/Schedule.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* name;
    ScheduleTime time;
    std::int64_t dayNumber;
    int weekday; // 0 Sunday ... 6 Saturday
};

class ScheduleTimeTest : public ::testing::TestWithParam<Case> {};

} // namespace

TEST_P(ScheduleTimeTest, RoundsDownToItsDay) {
    const Case& c = GetParam();
    EXPECT_EQ(c.time.dayNumber(), c.dayNumber);
    EXPECT_EQ(c.time.startOfDay(), ScheduleTime::fromDayNumber(c.dayNumber));
    EXPECT_LE(c.time.startOfDay(), c.time);
    EXPECT_LT(c.time.minutes - c.time.startOfDay().minutes, ScheduleTime::MinutesPerDay);
    EXPECT_EQ(c.time.weekday(), c.weekday);
}

INSTANTIATE_TEST_SUITE_P(
    Times, ScheduleTimeTest,
    ::testing::Values(Case{"Epoch", ScheduleTime{0}, 0, 4},
                      Case{"MinuteBeforeEpoch", ScheduleTime{-1}, -1, 3},
                      Case{"DayBeforeEpoch", ScheduleTime{-ScheduleTime::MinutesPerDay}, -1, 3},
                      Case{"WeekBeforeEpoch", ScheduleTime::fromParts(1969, 12, 25, 23, 59), -7, 4},
                      Case{"Sunday", ScheduleTime::fromParts(1970, 1, 4, 12), 3, 0},
                      Case{"Saturday", ScheduleTime::fromParts(2024, 3, 9, 23, 59), 19791, 6},
                      Case{"Monday", ScheduleTime::fromParts(2024, 3, 4, 8), 19786, 1}),
    [](const ::testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });
