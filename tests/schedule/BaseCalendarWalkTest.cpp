// The walk up a calendar's base calendars that the readers share.
#include "schedule/BaseCalendarWalk.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// A base of -1 means no base, and the test's lambda turns it into nullopt.
struct Calendar {
    int uniqueId = 0;
    int base = -1; // -1: none
};

struct Case {
    const char* name;
    // Unique ID and base of each calendar the file holds.
    std::vector<std::pair<int, int>> calendars;
    int start;
    const char* expected; // the unique IDs walked, in order
};

// Builds a chain of calendars 1 to length, where each calendar's base is the next one and the last
// has none.
std::vector<std::pair<int, int>> longChain(int length) {
    std::vector<std::pair<int, int>> calendars;
    for (int id = 1; id <= length; ++id)
        calendars.emplace_back(id, id < length ? id + 1 : -1);
    return calendars;
}

class BaseCalendarWalkTest : public ::testing::TestWithParam<Case> {};

} // namespace

// Builds the map the walk reads, walks from start, and writes the visited unique IDs as one spaced
// string.
TEST_P(BaseCalendarWalkTest, FollowsTheBasesAsFarAsTheyGo) {
    std::map<int, Calendar> calendars;
    for (const auto& [id, base] : GetParam().calendars)
        calendars.emplace(id, Calendar{id, base});
    const auto chain = BaseCalendarWalk::walk(calendars, GetParam().start, [](const Calendar& c) {
        return c.base < 0 ? std::nullopt : std::optional<int>(c.base);
    });
    std::string walked;
    for (const Calendar* calendar : chain)
        walked += (walked.empty() ? "" : " ") + std::to_string(calendar->uniqueId);
    EXPECT_EQ(walked, GetParam().expected);
}

// The walk returns nothing for a missing start and stops after the last calendar found when a base
// is absent from the map. It also stops before revisiting a calendar, as in OwnBase and Cycle, and
// after 16 calendars, so a chain of 20 ends at 16 just like a chain of exactly 16.
INSTANTIATE_TEST_SUITE_P(
    Walks, BaseCalendarWalkTest,
    ::testing::Values(
        Case{"NoBase", {{1, -1}}, 1, "1"},
        Case{"Chain", {{1, 2}, {2, 3}, {3, -1}, {4, -1}}, 1, "1 2 3"},
        Case{"MissingStart", {{2, -1}}, 1, ""}, Case{"MissingBase", {{1, 2}, {2, 9}}, 1, "1 2"},
        Case{"OwnBase", {{1, 1}}, 1, "1"}, Case{"Cycle", {{1, 2}, {2, 3}, {3, 2}}, 1, "1 2 3"},
        Case{"DepthLimit", longChain(20), 1, "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16"},
        Case{"ChainAtTheLimit", longChain(16), 1, "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16"}),
    [](const ::testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });
