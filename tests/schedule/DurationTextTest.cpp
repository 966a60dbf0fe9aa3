// Durations as project files write them: Project XML's ISO 8601 text and the unit codes of the
// duration formats.
#include "schedule/DurationText.h"

#include <gtest/gtest.h>

namespace {

// Expected length in tenths of a minute, or none where the text must be refused.
struct IsoCase {
    const char* name;
    const char* text;
    std::optional<std::int64_t> tenths; // none: refused
};

// Prints only the case name when gtest shows the parameter.
void PrintTo(const IsoCase& c, std::ostream* os) {
    *os << c.name;
}

class IsoDuration : public ::testing::TestWithParam<IsoCase> {};

struct CodeCase {
    const char* name;
    unsigned code;
    std::optional<DurationUnit> unit;
};

void PrintTo(const CodeCase& c, std::ostream* os) {
    *os << c.name;
}

class DurationCode : public ::testing::TestWithParam<CodeCase> {};

// Names std::nullopt so the refused entries in the table read plainly.
constexpr std::nullopt_t refused = std::nullopt;

} // namespace

TEST_P(IsoDuration, ReadsTenthsOfAMinute) {
    EXPECT_EQ(DurationText::parseIso8601(GetParam().text), GetParam().tenths);
}

// Worked values: PT8H is 480 minutes, or 4800 tenths, and PT30S is half a minute, or 5 tenths. P2D
// is 2880 minutes, so a day counts as 24 hours, and P1W as 7 such days. P1DT2H is 1560 minutes.
// Both . and , serve as the decimal mark. Texts are refused for a missing P, a unit on the wrong
// side of T, a number or unit standing alone, a second T or point, trailing space, 21 digits even
// for the value 1, and weeks beyond any schedule.
INSTANTIATE_TEST_SUITE_P(
    Texts, IsoDuration,
    ::testing::Values(
        IsoCase{"ProjectsOwnForm", "PT8H0M0S", 4800}, IsoCase{"Zero", "PT0H0M0S", 0},
        IsoCase{"Minutes", "PT90M", 900}, IsoCase{"Seconds", "PT0H0M30S", 5},
        IsoCase{"ManySeconds", "PT600S", 100}, IsoCase{"Days", "P2D", 28800},
        IsoCase{"Weeks", "P1W", 100800}, IsoCase{"DaysAndHours", "P1DT2H", 15600},
        IsoCase{"DecimalPoint", "PT7.5H", 4500}, IsoCase{"DecimalComma", "PT7,5H", 4500},
        IsoCase{"Negative", "-PT480H0M0S", -288000},
        IsoCase{"LargerThanAnInt", "PT1000000H", 600000000}, IsoCase{"Empty", "", refused},
        IsoCase{"NoP", "T8H", refused}, IsoCase{"OtherLetterForP", "X1D", refused},
        IsoCase{"MinusAlone", "-", refused}, IsoCase{"PAlone", "P", refused},
        IsoCase{"TimeWithNothing", "PT", refused}, IsoCase{"NumberWithoutUnit", "PT8", refused},
        IsoCase{"UnitWithoutNumber", "PTH", refused}, IsoCase{"UnknownUnit", "PT8X", refused},
        IsoCase{"HoursBeforeT", "P8H", refused}, IsoCase{"DaysAfterT", "PT1D", refused},
        IsoCase{"WeeksAfterT", "PT1W", refused}, IsoCase{"MinutesBeforeT", "P30M", refused},
        IsoCase{"SecondsBeforeT", "P30S", refused}, IsoCase{"TwoTs", "PT1HT2M", refused},
        IsoCase{"TwoPoints", "PT1.2.3H", refused}, IsoCase{"TrailingSpace", "PT8H ", refused},
        IsoCase{"TwentyOneDigits", "PT000000000000000000001H", refused},
        IsoCase{"BeyondAnySchedule", "P99999999999W", refused}),
    [](const ::testing::TestParamInfo<IsoCase>& p) { return std::string(p.param.name); });

TEST_P(DurationCode, NamesTheUnit) {
    EXPECT_EQ(DurationText::unitOfCode(GetParam().code), GetParam().unit);
}

// Codes 3 to 12 name the ten units. In these cases each estimated code is the plain code plus 32,
// as 35, 39 and 44 map to 3, 7 and 12. Codes 2, 19 and 21 give none.
INSTANTIATE_TEST_SUITE_P(
    Codes, DurationCode,
    ::testing::Values(CodeCase{"Minutes", 3, DurationUnit::Minutes},
                      CodeCase{"ElapsedMinutes", 4, DurationUnit::ElapsedMinutes},
                      CodeCase{"Hours", 5, DurationUnit::Hours},
                      CodeCase{"ElapsedHours", 6, DurationUnit::ElapsedHours},
                      CodeCase{"Days", 7, DurationUnit::Days},
                      CodeCase{"ElapsedDays", 8, DurationUnit::ElapsedDays},
                      CodeCase{"Weeks", 9, DurationUnit::Weeks},
                      CodeCase{"ElapsedWeeks", 10, DurationUnit::ElapsedWeeks},
                      CodeCase{"Months", 11, DurationUnit::Months},
                      CodeCase{"ElapsedMonths", 12, DurationUnit::ElapsedMonths},
                      CodeCase{"EstimatedMinutes", 35, DurationUnit::Minutes},
                      CodeCase{"EstimatedDays", 39, DurationUnit::Days},
                      CodeCase{"EstimatedElapsedMonths", 44, DurationUnit::ElapsedMonths},
                      CodeCase{"BelowMinutes", 2, std::nullopt},
                      CodeCase{"Percent", 19, std::nullopt}, CodeCase{"None", 21, std::nullopt}),
    [](const ::testing::TestParamInfo<CodeCase>& p) { return std::string(p.param.name); });

// Project XML's DurationFormat and LagFormat: days where the code names no unit.
TEST(DurationFormat, FallsBackToDays) {
    // Returns the same unit as unitOfCode where that names one, and days where it gives none. For
    // example, 53 is 21 plus 32, and -1 lies outside every code.
    EXPECT_EQ(DurationText::unitOfFormat(5), DurationUnit::Hours);
    EXPECT_EQ(DurationText::unitOfFormat(53), DurationUnit::Days); // "none", estimated
    EXPECT_EQ(DurationText::unitOfFormat(21), DurationUnit::Days);
    EXPECT_EQ(DurationText::unitOfFormat(-1), DurationUnit::Days);
}
