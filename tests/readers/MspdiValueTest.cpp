// How the Project XML reader reads a task's values: dates, durations, flags and predecessor links
// as Project writes them, and the values it refuses, naming the field.
#include "readers/MspdiReader.h"
#include "support/TimeText.h"

#include <gtest/gtest.h>

namespace {

// Gives the short unit text the expected rows use. The array is indexed by the enumerator's
// integer value, so the ten names must stay in the order of DurationUnit's enumerators, and only
// values 0 to 9 are valid.
const char* unitName(DurationUnit unit) {
    static constexpr const char* names[] = {"m",  "h",  "d",  "w",  "mo",
                                            "em", "eh", "ed", "ew", "emo"};
    return names[static_cast<int>(unit)];
}

// Indexed the same way as unitName. The LinksOfEveryType row reads XML Type 0, 1, 2 and 3 back as
// FF, FS, SF and SS, which fixes this order.
const char* typeName(LinkType type) {
    static constexpr const char* names[] = {"FF", "FS", "SF", "SS"};
    return names[static_cast<int>(type)];
}

// The values a row compares, in a fixed order.
std::string valuesOf(const ScheduleTask& t) {
    // The rows show timeText printing "none" for a missing date. The duration prints as its raw
    // count of tenths of a minute and its unit, so PT16H0M0S is 16 × 60 × 10 = 9600, shown as
    // "9600 h". A trailing "?" marks an estimated duration, and the milestone and summary words
    // appear only when the flag is set.
    std::string text = timeText(t.start) + " to " + timeText(t.finish) + ", " +
                       std::to_string(t.duration.tenthsOfMinute) + " " + unitName(t.duration.unit) +
                       (t.duration.estimated ? "?" : "") + (t.milestone ? ", milestone" : "") +
                       (t.summary ? ", summary" : "");
    // Links are appended in the order the reader keeps them, with no space between the unique ID
    // and the type (as in "after 8FS"), then the lag in tenths of a minute and the lag unit. A lag
    // of -600 with format 5 reads as "-600 h".
    for (const ScheduleLink& link : t.predecessors)
        text += ", after " + std::to_string(link.predecessorUniqueId) + typeName(link.type) + " " +
                std::to_string(link.lagTenthsOfMinute) + " " + unitName(link.lagUnit);
    return text;
}

// One table row: the elements placed inside a single task, and either the exact valuesOf text or,
// for a refused row, the field name the error must carry.
struct ValueCase {
    const char* name;
    const char* task;     // the elements inside <Task>
    const char* expected; // the values read, or the field the error names
    // False by default, so accepted rows need only three values.
    bool refused = false;
};

// GoogleTest calls this to print a parameter, so a failing row is shown by its name instead of as
// raw bytes.
void PrintTo(const ValueCase& c, std::ostream* os) {
    *os << c.name;
}

class MspdiValue : public ::testing::TestWithParam<ValueCase> {};

} // namespace

TEST_P(MspdiValue, ReadsWhatProjectWroteAndNamesWhatItRefuses) {
    const ValueCase& c = GetParam();
    const std::string xml = std::string("<Project xmlns=\"http://schemas.microsoft.com/project\">"
                                        "<Tasks><Task><UID>1</UID><ID>1</ID>") +
                            c.task + "</Task></Tasks></Project>";
    if (!c.refused) {
        const Schedule s = MspdiReader::parse(xml, "plan.xml");
        // ASSERT rather than EXPECT, so tasks[0] is never read when the reader kept no task.
        ASSERT_EQ(s.tasks.size(), 1u);
        EXPECT_EQ(valuesOf(s.tasks[0]), c.expected);
        return;
    }
    try {
        MspdiReader::parse(xml, "plan.xml");
        // Reached only if parse returned, which for a refused row is the failure itself.
        ADD_FAILURE() << "read without failure";
    } catch (const std::exception& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find(std::string(" of ") + c.expected + " at line 1 is not valid"),
                  std::string::npos)
            << message;
    }
}

// The accepted rows fix the reader's rules. 24:00 rolls into the next day, a date without a time
// reads as 00:00, and seconds are dropped. Flags may be true/false or 1/0. An absent duration
// reads as 0 d. A link with no Type is FS and one with no LagFormat is d, unknown elements are
// skipped, and a lag of 4000000000, beyond a 32-bit int, is kept. The refused rows show that 24:00
// does not hide an impossible date.
INSTANTIATE_TEST_SUITE_P(
    Tasks, MspdiValue,
    ::testing::Values(
        ValueCase{"DatesAndHours",
                  "<Start>2014-03-03T08:00:00</Start><Finish>2014-03-04T17:00:00</Finish>"
                  "<Duration>PT16H0M0S</Duration><DurationFormat>5</DurationFormat>",
                  "2014-03-03 08:00 to 2014-03-04 17:00, 9600 h"},
        ValueCase{"DateWithoutTime", "<Start>2016-02-29</Start>", "2016-02-29 00:00 to none, 0 d"},
        ValueCase{"MidnightEndingADay", "<Finish>2014-12-31T24:00:00</Finish>",
                  "none to 2015-01-01 00:00, 0 d"},
        ValueCase{"LastMinuteOfAYear", "<Finish>1999-12-31T23:59:59</Finish>",
                  "none to 1999-12-31 23:59, 0 d"},
        ValueCase{"EstimatedDays",
                  "<Duration>PT24H0M0S</Duration><DurationFormat>39</DurationFormat>"
                  "<Estimated>1</Estimated>",
                  "none to none, 14400 d?"},
        ValueCase{"FlagsAsWords",
                  "<Milestone>true</Milestone><Summary>false</Summary><Estimated>false"
                  "</Estimated>",
                  "none to none, 0 d, milestone"},
        ValueCase{"FlagsAsDigits", "<Milestone>0</Milestone><Summary>1</Summary>",
                  "none to none, 0 d, summary"},
        ValueCase{"LinksOfEveryType",
                  "<PredecessorLink><PredecessorUID>7</PredecessorUID><Type>0</Type>"
                  "</PredecessorLink><PredecessorLink><PredecessorUID>8</PredecessorUID>"
                  "<Type>1</Type><CrossProject>0</CrossProject><LinkLag>4800</LinkLag>"
                  "<LagFormat>7</LagFormat>"
                  "</PredecessorLink><PredecessorLink><PredecessorUID>9</PredecessorUID>"
                  "<Type>2</Type><LinkLag>-600</LinkLag><LagFormat>5</LagFormat>"
                  "</PredecessorLink><PredecessorLink><PredecessorUID>10</PredecessorUID>"
                  "<Type>3</Type><LinkLag>9600</LinkLag><LagFormat>44</LagFormat>"
                  "</PredecessorLink>",
                  "none to none, 0 d, after 7FF 0 d, after 8FS 4800 d, after 9SF -600 h, after "
                  "10SS 9600 emo"},
        ValueCase{"UnknownElementsInALink",
                  "<PredecessorLink><PredecessorUID>3</PredecessorUID><LagFormat>5</LagFormat>"
                  "<Comment>waits for the slab</Comment></PredecessorLink>",
                  "none to none, 0 d, after 3FS 0 h"},
        ValueCase{"LagBeyondAnInt",
                  "<PredecessorLink><PredecessorUID>2</PredecessorUID><LinkLag>4000000000"
                  "</LinkLag></PredecessorLink>",
                  "none to none, 0 d, after 2FS 4000000000 d"},
        ValueCase{"ThirtiethOfFebruary", "<Start>2014-02-30T08:00:00</Start>", "Start", true},
        ValueCase{"ThirtyFirstOfApril", "<Finish>2014-04-31T08:00:00</Finish>", "Finish", true},
        ValueCase{"ThirtiethOfFebruaryAtMidnight", "<Finish>2014-02-30T24:00:00</Finish>", "Finish",
                  true},
        ValueCase{"MonthThirteenAtMidnight", "<Finish>2014-13-01T24:00:00</Finish>", "Finish",
                  true},
        ValueCase{"MonthThirteen", "<Start>2014-13-01T08:00:00</Start>", "Start", true},
        ValueCase{"MonthZero", "<Start>2014-00-10T08:00:00</Start>", "Start", true},
        ValueCase{"DayZero", "<Start>2014-01-00T08:00:00</Start>", "Start", true},
        ValueCase{"YearZero", "<Start>0000-01-10T08:00:00</Start>", "Start", true},
        ValueCase{"HourTwentyFive", "<Start>2014-01-10T25:00:00</Start>", "Start", true},
        ValueCase{"MinuteSixty", "<Start>2014-01-10T08:60:00</Start>", "Start", true},
        ValueCase{"SecondSixty", "<Start>2014-01-10T08:00:60</Start>", "Start", true},
        ValueCase{"NegativeHour", "<Start>2014-01-10T-1:00:00</Start>", "Start", true},
        ValueCase{"NegativeMinute", "<Start>2014-01-10T08:-1:00</Start>", "Start", true},
        ValueCase{"NegativeSecond", "<Start>2014-01-10T08:00:-1</Start>", "Start", true},
        ValueCase{"DateAndHourOnly", "<Start>2014-01-10T08</Start>", "Start", true},
        ValueCase{"TextAfterTheTime", "<Start>2014-01-10T08:00:00 local</Start>", "Start", true},
        ValueCase{"EmptyDate", "<Start></Start>", "Start", true},
        ValueCase{"DurationInDays", "<Duration>3 days</Duration>", "Duration", true},
        ValueCase{"FlagAsYes", "<Milestone>yes</Milestone>", "Milestone", true},
        ValueCase{"NumberWithText", "<OutlineLevel>2a</OutlineLevel>", "OutlineLevel", true},
        ValueCase{"NegativeNumber", "<PercentComplete>-1</PercentComplete>", "PercentComplete",
                  true},
        ValueCase{"LinkTypeFour",
                  "<PredecessorLink><PredecessorUID>2</PredecessorUID><Type>4</Type>"
                  "</PredecessorLink>",
                  "Type", true},
        ValueCase{"LagOfAMillionYears",
                  "<PredecessorLink><PredecessorUID>2</PredecessorUID><LinkLag>"
                  "5000000000000000</LinkLag></PredecessorLink>",
                  "LinkLag", true}),
    [](const ::testing::TestParamInfo<ValueCase>& p) { return std::string(p.param.name); });
