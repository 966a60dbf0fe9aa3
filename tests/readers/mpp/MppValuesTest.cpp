// Dates as .mpp files store them: days since 1983-12-31, and timestamps of tenths of a minute in
// the day beside the day.
#include "readers/mpp/MppValues.h"
#include "support/TimeText.h"

#include <gtest/gtest.h>

namespace {

struct StampCase {
    const char* name;
    std::uint32_t raw; // days in the high half, tenths of a minute in the low half
    const char* expected;
};

void PrintTo(const StampCase& c, std::ostream* os) {
    *os << c.name;
}

class MppTimestamp : public ::testing::TestWithParam<StampCase> {};

} // namespace

TEST_P(MppTimestamp, IsTheDayAndTimeOrNone) {
    EXPECT_EQ(timeText(MppValues::timestamp(GetParam().raw)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Stamps, MppTimestamp,
    ::testing::Values(StampCase{"MorningOfAWorkingDay", 0x2BF012C0, "2014-10-17 08:00"},
                      StampCase{"LastMinuteOfTheDay", (2u << 16) | 14399, "1984-01-02 23:59"},
                      StampCase{"TimeBeyondTheDay", (2u << 16) | 14400, "1984-01-02 00:00"},
                      StampCase{"TimeAllOnes", (2u << 16) | 0xFFFF, "1984-01-02 00:00"},
                      StampCase{"FirstDayThatCounts", 2u << 16, "1984-01-02 00:00"},
                      StampCase{"DayOne", (1u << 16) | 4800, "none"},
                      StampCase{"DayZero", 4800, "none"},
                      StampCase{"NotAvailable", 0xFFFFFFFF, "none"},
                      StampCase{"LastDayOfTheField", 0xFFFE0000, "2163-06-04 00:00"}),
    [](const ::testing::TestParamInfo<StampCase>& p) { return std::string(p.param.name); });

TEST(MppDay, CountsFromTheLastDayOf1983) {
    EXPECT_EQ(timeText(MppValues::day(0)), "1983-12-31 00:00");
    EXPECT_EQ(timeText(MppValues::day(60)), "1984-02-29 00:00");
}
