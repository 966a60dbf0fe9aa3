// The MPX reader on the texts of single fields: dates and times under record 12's settings,
// durations, and predecessor lists; each read to what Project means by it, or refused with the
// reason.
#include "readers/MpxReader.h"
#include "schedule/ScheduleReadError.h"
#include "support/TimeText.h"

#include <gtest/gtest.h>

namespace {

const std::string Header = "MPX,Microsoft Project for Windows,4.0,ANSI\n";

struct FieldCase {
    const char* name;
    // The records before the task field list (10, 11, 12), or none.
    std::string settings;
    // The field texts as the task record holds them (quoted where they hold a comma).
    std::string first;
    std::string second;
    // What is read, or the reason the file is refused.
    std::string expected;
};

void PrintTo(const FieldCase& row, std::ostream* os) {
    *os << row.name;
}

std::string caseName(const ::testing::TestParamInfo<FieldCase>& p) {
    return p.param.name;
}

// The file's schedule shown by `show`, or the reason it is refused.
template <typename Show> std::string readOrReason(const std::string& file, Show show) {
    try {
        return show(MpxReader::parse(file, "fields.mpx"));
    } catch (const ScheduleReadError& error) {
        return error.reason();
    }
}

class MpxDates : public ::testing::TestWithParam<FieldCase> {};

} // namespace

// A task's Start (first) and Finish (second) under the record 12 settings; a date written
// without its time takes the default start, or the end of the default working day.
TEST_P(MpxDates, ReadAsRecord12Says) {
    const FieldCase& row = GetParam();
    const std::string file = Header + row.settings + "\n61,90,98,1,40,50,51\n70,1,1,Walls,1d," +
                             row.first + "," + row.second + "\n";
    EXPECT_EQ(readOrReason(file,
                           [](const Schedule& s) {
                               return timeText(s.tasks.at(0).start) + " to " +
                                      timeText(s.tasks.at(0).finish);
                           }),
              row.expected);
}

const std::string WeekdayDate = "12,1,1,480,/,:,,,9";
const std::string WeekdayDateTime = "12,1,1,480,/,:,,,8";
const std::string NoYear = " has no year (the file's date format leaves it out; save it with "
                           "one that shows the year) on line 4";

INSTANTIATE_TEST_SUITE_P(
    Cases, MpxDates,
    ::testing::Values(
        FieldCase{"month_day_year", "12,0,1,480,/,:,,,1", "10/17/14", "10/31/14",
                  "2014-10-17 08:00 to 2014-10-31 17:00"},
        FieldCase{"year_month_day", "12,2,1,480,-,:,,,20", "2014-10-17", "2014-10-31",
                  "2014-10-17 08:00 to 2014-10-31 17:00"},
        FieldCase{"four_digit_year", "12,1,0,480,/,:,AM,PM,20", "07/02/2006", "08/02/2006",
                  "2006-02-07 08:00 to 2006-02-08 17:00"},
        // Project holds no date before 1984: "49" is 2049.
        FieldCase{"two_digit_years_from_1984", "12,1,1,480,/,:,,,1", "01/01/84", "31/12/49",
                  "1984-01-01 08:00 to 2049-12-31 17:00"},
        FieldCase{"default_start_and_day_of_record_11", "11,2,0,1,7.5,37.5\n12,1,1,540,/,:,,,9",
                  "Fri 17/10/14", "Fri 17/10/14", "2014-10-17 09:00 to 2014-10-17 17:30"},
        FieldCase{"times", WeekdayDateTime, "Thu 02/12/04 07:05", "Thu 02/12/04 23:59",
                  "2004-12-02 07:05 to 2004-12-02 23:59"},
        FieldCase{"midnight_as_24_00", WeekdayDateTime, "Fri 17/10/14 08:00", "Fri 17/10/14 24:00",
                  "2014-10-17 08:00 to 2014-10-18 00:00"},
        FieldCase{"time_separator", "12,1,1,480,/,.,,,8", "Fri 17/10/14 08.30",
                  "Fri 17/10/14 17.45", "2014-10-17 08:30 to 2014-10-17 17:45"},
        FieldCase{"twelve_hour_clock", "12,1,0,480,/,:,AM,PM,8", "Fri 17/10/14 12:30 AM",
                  "Fri 17/10/14 12:00 PM", "2014-10-17 00:30 to 2014-10-17 12:00"},
        FieldCase{"twelve_hour_clock_letters", "12,1,0,480,/,:,AM,PM,8", "Fri 17/10/14 8:00 a",
                  "Fri 17/10/14 5:30 p", "2014-10-17 08:00 to 2014-10-17 17:30"},
        FieldCase{"twelve_hour_clock_own_words", "12,1,0,480,/,:,a.m.,p.m.,8",
                  "Fri 17/10/14 12:15 a.m.", "Fri 17/10/14 5:30 P.M.",
                  "2014-10-17 00:15 to 2014-10-17 17:30"},
        FieldCase{"english_words_beside_own_words", "12,1,0,480,/,:,a.m.,p.m.,8",
                  "Fri 17/10/14 12:15 AM", "Fri 17/10/14 5:30 pm",
                  "2014-10-17 00:15 to 2014-10-17 17:30"},
        FieldCase{"month_name_twelve_hour_own_words", "12,1,0,480,/,:,a.m.,p.m.,2",
                  "14 November 2005 12:15 a.m.", "14 November 2005 5:30 p.m.",
                  "2005-11-14 00:15 to 2005-11-14 17:30"},
        FieldCase{"month_name_english_words_beside_own_words", "12,1,0,480,/,:,a.m.,p.m.,2",
                  "14 November 2005 12:15 AM", "14 November 2005 5:30 PM",
                  "2005-11-14 00:15 to 2005-11-14 17:30"},
        FieldCase{"month_first_with_comma", "12,0,0,480,/,:,AM,PM,2",
                  "\"January 28, 2002 8:05 AM\"", "\"January 30, 2002 12:33 PM\"",
                  "2002-01-28 08:05 to 2002-01-30 12:33"},
        FieldCase{"month_name_day_with_point", "12,1,1,480,.,:,,,3", "14. Dezember 2005",
                  "16. Dezember 2005", "2005-12-14 08:00 to 2005-12-16 17:00"},
        FieldCase{"short_month_quoted_year", "12,1,1,480,/,:,,,5", "14 Nov '99", "3 Jan '00",
                  "1999-11-14 08:00 to 2000-01-03 17:00"},
        FieldCase{"weekday_day_short_month_quoted_year", "12,1,1,480,/,:,,,10", "Mon 14 Nov '05",
                  "Fri 18 Nov '05", "2005-11-14 08:00 to 2005-11-18 17:00"},
        FieldCase{"other_date_separator", WeekdayDate, "17.10.14", "Fri 17/10/14",
                  "the date \"17.10.14\" is not valid on line 4"},
        FieldCase{"no_digits", WeekdayDate, "someday", "Fri 17/10/14",
                  "the date \"someday\" is not valid on line 4"},
        FieldCase{"other_time_separator", WeekdayDateTime, "Fri 17/10/14 08.00",
                  "Fri 17/10/14 17:00",
                  "the time in \"Fri 17/10/14 08.00\" is not valid on line 4"},
        FieldCase{"unknown_time_word", "12,1,0,480,/,:,AM,PM,8", "Fri 17/10/14 8:00 h",
                  "Fri 17/10/14 5:00 PM",
                  "the time in \"Fri 17/10/14 8:00 h\" is not valid on line 4"},
        FieldCase{"hour_25", WeekdayDateTime, "Fri 17/10/14 25:00", "Fri 17/10/14 17:00",
                  "the time in \"Fri 17/10/14 25:00\" is not valid on line 4"},
        FieldCase{"minute_60", WeekdayDateTime, "Fri 17/10/14 10:60", "Fri 17/10/14 17:00",
                  "the time in \"Fri 17/10/14 10:60\" is not valid on line 4"},
        FieldCase{"negative_hour", WeekdayDateTime, "Fri 17/10/14 -1:00", "Fri 17/10/14 17:00",
                  "the time in \"Fri 17/10/14 -1:00\" is not valid on line 4"},
        FieldCase{"negative_minute", WeekdayDateTime, "Fri 17/10/14 10:-5", "Fri 17/10/14 17:00",
                  "the time in \"Fri 17/10/14 10:-5\" is not valid on line 4"},
        FieldCase{"format_without_year", "12,1,1,480,/,:,,,12", "17/10", "31/10",
                  "the date \"17/10\"" + NoYear},
        FieldCase{"weekday_and_time_alone", "12,1,1,480,/,:,,,11", "Fri 08:00", "Fri 17:00",
                  "the date \"Fri 08:00\"" + NoYear},
        // Day, month and one year; the first year 00 (a year of 0 is still a year).
        FieldCase{"two_years", "12,1,1,480,/,:,,,2", "14 November 00 2005", "14 November 2005",
                  "the date \"14 November 00 2005\" is not valid on line 4"}),
    caseName);

// Calendar exceptions are written as short numeric dates whatever record 12's format is, also
// one that writes month names or no year.
TEST(MpxReader, CalendarExceptionsAreShortDatesInEveryDateFormat) {
    for (const int format : {2, 9, 12, 20}) {
        SCOPED_TRACE("date format " + std::to_string(format));
        const Schedule s = MpxReader::parse(Header + "12,1,1,480,/,:,,," + std::to_string(format) +
                                                "\n20,Standard,0,1,1,1,1,1,0\n"
                                                "26,25/12/14,26/12/14,0\n",
                                            "calendar.mpx");
        EXPECT_TRUE(s.calendar.isWorkingDay(ScheduleTime::fromParts(2014, 12, 24)));
        EXPECT_FALSE(s.calendar.isWorkingDay(ScheduleTime::fromParts(2014, 12, 25)));
        EXPECT_FALSE(s.calendar.isWorkingDay(ScheduleTime::fromParts(2014, 12, 26)));
    }
}

namespace {

const char* unitName(DurationUnit unit) {
    static const char* const names[] = {
        "minutes",         "hours",         "days",         "weeks",         "months",
        "elapsed minutes", "elapsed hours", "elapsed days", "elapsed weeks", "elapsed months"};
    return names[static_cast<int>(unit)];
}

class MpxDurations : public ::testing::TestWithParam<FieldCase> {};

} // namespace

// A task's Duration (first) as tenths of a minute and the unit it is shown in; a day and a week
// are record 11's hours (8 and 40 when it is missing), a month 20 days.
TEST_P(MpxDurations, ReadToTenthsOfAMinuteAndTheirUnit) {
    const FieldCase& row = GetParam();
    const std::string settings = row.settings.empty() ? "" : row.settings + "\n";
    const std::string file = Header + settings + "61,90,98,1,40\n70,1,1,Walls," + row.first + "\n";
    EXPECT_EQ(readOrReason(file,
                           [](const Schedule& s) {
                               const ScheduleDuration& d = s.tasks.at(0).duration;
                               return std::to_string(d.tenthsOfMinute) + " " + unitName(d.unit) +
                                      (d.estimated ? ", estimated" : "");
                           }),
              row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MpxDurations,
    ::testing::Values(
        FieldCase{"days", "", "3d", "", "14400 days"},
        FieldCase{"fraction_of_hours", "", "2.5h", "", "1500 hours"},
        FieldCase{"minutes", "", "45m", "", "450 minutes"},
        FieldCase{"weeks", "", "2w", "", "48000 weeks"},
        FieldCase{"months", "", "0.5mo", "", "48000 months"},
        FieldCase{"years_as_months", "", "1y", "", "1152000 months"},
        FieldCase{"elapsed_hours", "", "3eh", "", "1800 elapsed hours"},
        FieldCase{"elapsed_days", "", "2ed", "", "28800 elapsed days"},
        FieldCase{"elapsed_weeks", "", "1ew", "", "100800 elapsed weeks"},
        FieldCase{"elapsed_months", "", "1emo", "", "432000 elapsed months"},
        FieldCase{"estimated", "", "4d?", "", "19200 days, estimated"},
        FieldCase{"long_unit_after_a_space", "", "3 days", "", "14400 days"},
        FieldCase{"negative", "", "-2d", "", "-9600 days"},
        FieldCase{"day_of_record_11", "11,2,0,1,7.5,37.5", "2d", "", "9000 days"},
        FieldCase{"week_of_record_11", "11,2,0,1,7.5,37.5", "1w", "", "22500 weeks"},
        FieldCase{"decimal_comma_of_record_10", "10,$,1,2,.,\",\"", "\"2,5d\"", "", "12000 days"},
        FieldCase{"french_weeks", "", "1s", "", "24000 weeks"},
        FieldCase{"italian_hours", "", "3o", "", "1800 hours"},
        FieldCase{"german_elapsed_days", "", "2ft", "", "28800 elapsed days"},
        FieldCase{"unit_alone", "", "d", "", "the duration \"d\" is not valid on line 3"},
        FieldCase{"two_decimal_points", "", "1.2.3d", "",
                  "the duration \"1.2.3d\" is not valid on line 3"}),
    caseName);

namespace {

const char* typeName(LinkType type) {
    static const char* const names[] = {"FF", "FS", "SF", "SS"};
    return names[static_cast<int>(type)];
}

class MpxLinks : public ::testing::TestWithParam<FieldCase> {};

} // namespace

// The third task's Predecessors (first, by ID) and Unique ID Predecessors (second) as links to
// unique IDs; the tasks' IDs 1 to 3 are unique IDs 11 to 13.
TEST_P(MpxLinks, ReadToUniqueIdsTypesAndLags) {
    const FieldCase& row = GetParam();
    const std::string file = Header + "61,90,98,1,40,70,74\n70,1,11,Dig,1d,,\n70,2,12,Pour,1d,,\n" +
                             "70,3,13,Build,1d," + row.first + "," + row.second + "\n";
    EXPECT_EQ(readOrReason(file,
                           [](const Schedule& s) {
                               std::string links;
                               for (const ScheduleLink& link : s.tasks.at(2).predecessors) {
                                   links += (links.empty() ? "" : ", ") +
                                            std::to_string(link.predecessorUniqueId) + " " +
                                            typeName(link.type);
                                   if (link.lagTenthsOfMinute != 0)
                                       links += " lag " + std::to_string(link.lagTenthsOfMinute) +
                                                " " + unitName(link.lagUnit);
                               }
                               return links;
                           }),
              row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MpxLinks,
    ::testing::Values(
        FieldCase{"finish_to_start_when_no_type", "", "1", "", "11 FS"},
        FieldCase{"types_and_lags", "", "\"1SS,2FF+2d\"", "", "11 SS, 12 FF lag 9600 days"},
        FieldCase{"lead", "", "2SF-1h", "", "12 SF lag -600 hours"},
        FieldCase{"by_unique_id", "", "", "\"11,12FS+0.5d\"", "11 FS, 12 FS lag 2400 days"},
        FieldCase{"unique_ids_before_ids", "", "2", "11", "11 FS"},
        // The chart draws links without their lag, and a percentage would need the
        // predecessor's duration.
        FieldCase{"percentage_lag_left_out", "", "1FS+10%", "", "11 FS"},
        FieldCase{"task_not_in_the_file_left_out", "", "\"9,1\"", "", "11 FS"},
        FieldCase{"no_task", "", "SS", "", "the predecessor \"SS\" is not valid on line 5"},
        FieldCase{"unknown_type", "", "1XY", "", "the predecessor \"1XY\" is not valid on line 5"},
        FieldCase{"sign_without_lag", "", "1FS+", "", "the lag \"+\" is not valid on line 5"}),
    caseName);

// A row left empty but for its ID, as a blank row of the task sheet, beside a named task without
// dates: the empty fields leave their values unset rather than failing the file, and only the
// first task is blank.
TEST(MpxReader, EmptyFieldsAreLeftUnset) {
    const Schedule s = MpxReader::parse(Header + "61,90,98,1,3,40,41,44,50,51,70,72,74,82,94\n" +
                                            "70,1" + std::string(13, ',') + "\n70,2,,Survey\n",
                                        "empty.mpx");
    ASSERT_EQ(s.tasks.size(), 2u);
    const ScheduleTask& t = s.tasks[0];
    EXPECT_TRUE(t.blank);
    EXPECT_EQ(t.uniqueId, 1); // the ID stands in
    EXPECT_EQ(t.duration, ScheduleDuration{});
    EXPECT_FALSE(t.baselineDuration);
    EXPECT_FALSE(t.critical);
    EXPECT_FALSE(t.totalSlack);
    EXPECT_TRUE(t.predecessors.empty());
    EXPECT_TRUE(s.assignments.empty());
    EXPECT_FALSE(s.tasks[1].blank);
}
