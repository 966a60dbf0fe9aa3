// Resources, assignments and the project calendar as the Project XML and MPX readers read them,
// and MPX files written by Project in other languages.
#include "readers/MpxReader.h"
#include "readers/MspdiReader.h"
#include "readers/ScheduleReader.h"
#include "schedule/ScheduleReadError.h"
#include "support/Corpus.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// Subfolder of the corpus that the calendar tests put before their file names; the MPX twin files
// are named without it.
const std::string Folder = "resources-calendars/";

// Reads the whole file as bytes; binary mode keeps line endings as they are, so the reader gets
// exactly the file's text.
std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// gtest parameter names may hold only letters, digits and underscores, so every other character
// becomes '_': "task-links" gives "task_links".
std::string testName(const ::testing::TestParamInfo<std::string>& p) {
    std::string name = p.param;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

// Shorthand for a ScheduleTime with only a day, the form used by the calendar checks and the
// day-by-day loop.
ScheduleTime date(int year, int month, int day) {
    return ScheduleTime::fromParts(year, month, day);
}

// Parameter is a file name inside Folder.
class ProjectsOwnExpansion : public ::testing::TestWithParam<std::string> {};

} // namespace

namespace {

// The text without every <name>...</name> element in it.
std::string withoutElements(std::string text, const std::string& name) {
    const std::string open = "<" + name + ">";
    const std::string close = "</" + name + ">";
    // Each search restarts at the erase point, because the text that followed has moved there:
    // with name E, "a<E>x</E>b<E>y</E>" becomes "ab<E>y</E>" and then "ab".
    for (std::size_t at = text.find(open); at != std::string::npos; at = text.find(open, at)) {
        const std::size_t end = text.find(close, at);
        // An opening tag with no closing tag after it ends the loop, and it stays in the text
        // along with everything after it.
        if (end == std::string::npos)
            break;
        text.erase(at, end + close.size() - at);
    }
    return text;
}

} // namespace

// Project writes each calendar's exceptions twice: as rules (Exceptions) and, for older readers,
// expanded into single ranges (WeekDay entries of day type 0). The rules expanded here must give
// the days Project gave.
TEST_P(ProjectsOwnExpansion, RecurringExceptionsExpandToTheDaysProjectListed) {
    SKIP_WITHOUT_CORPUS();
    const std::string xml = fileText(corpus::path(Folder + GetParam()));
    // Parsed as written, with both the Exceptions rules and the day-type-0 WeekDay ranges present.
    const Schedule rules = MspdiReader::parse(xml, GetParam());
    // Removing every Exceptions element leaves only the expanded ranges, so this second parse
    // gives the days Project itself listed.
    const std::string withoutRules = withoutElements(xml, "Exceptions");
    const Schedule listed = MspdiReader::parse(withoutRules, GetParam());
    // More than 20 listed exceptions shows the ranges survived the removal, so the comparison
    // below is not between two calendars with no exceptions.
    ASSERT_GT(listed.calendar.exceptions.size(), 20u);
    // Checks every day from 1 December 1999 up to, but not including, 1 January 2031, one
    // MinutesPerDay step at a time; the first mismatch stops the test and prints the day as whole
    // days of ScheduleTime minutes.
    for (ScheduleTime day = date(1999, 12, 1); day < date(2031, 1, 1);
         day.minutes += ScheduleTime::MinutesPerDay)
        ASSERT_EQ(rules.calendar.isWorkingDay(day), listed.calendar.isWorkingDay(day))
            << (day.minutes / ScheduleTime::MinutesPerDay);
}

// The same check for the files saved by four Project versions.
INSTANTIATE_TEST_SUITE_P(Corpus, ProjectsOwnExpansion,
                         ::testing::Values("calendar-recurring-exceptions-project2007-mspdi.xml",
                                           "calendar-recurring-exceptions-project2010-mspdi.xml",
                                           "calendar-recurring-exceptions-project2013-mspdi.xml",
                                           "calendar-recurring-exceptions-project2016-mspdi.xml"),
                         testName);

TEST(MspdiReader, ResourcesByIdAndAssignmentsWithUnits) {
    // The UID 0 resource with no name is not among the results. The other two are ordered by their
    // ID field, not by file order or UID, so Mason (ID 1) comes before Carpenter (ID 2). Of the
    // three assignments only the first is kept, units 0.5 included; the ones with ResourceUID
    // -65535 and with TaskUID 0 are dropped.
    const Schedule s = MspdiReader::parse(
        "<Project><CalendarUID>3</CalendarUID>"
        "<Calendars><Calendar><UID>3</UID><BaseCalendarUID>-1</BaseCalendarUID><WeekDays>"
        "<WeekDay><DayType>7</DayType><DayWorking>1</DayWorking></WeekDay>"
        "<WeekDay><DayType>2</DayType><DayWorking>0</DayWorking></WeekDay>"
        "</WeekDays></Calendar></Calendars>"
        "<Resources><Resource><UID>0</UID><ID>0</ID></Resource>"
        "<Resource><UID>7</UID><ID>2</ID><Name>Carpenter</Name></Resource>"
        "<Resource><UID>9</UID><ID>1</ID><Name>Mason</Name></Resource></Resources>"
        "<Assignments>"
        "<Assignment><TaskUID>1</TaskUID><ResourceUID>9</ResourceUID><Units>0.5</Units>"
        "</Assignment>"
        "<Assignment><TaskUID>1</TaskUID><ResourceUID>-65535</ResourceUID></Assignment>"
        "<Assignment><TaskUID>0</TaskUID><ResourceUID>7</ResourceUID></Assignment>"
        "</Assignments></Project>",
        "plan.xml");
    EXPECT_EQ(s.resources,
              (std::vector<ScheduleResource>{{9, "Mason"}, {7, "Carpenter"}})); // by ID
    EXPECT_EQ(s.assignments, (std::vector<ScheduleAssignment>{{1, 9, 0.5}}));
    // CalendarUID 3 selects the one calendar, and its two WeekDay entries set DayType 2
    // non-working and DayType 7 working, giving these seven flags.
    EXPECT_EQ(s.calendar.workingDays,
              (std::array<bool, 7>{false, false, true, true, true, true, true}));
}

TEST(MspdiReader, AFileWithoutCalendarsWorksMondayToFriday) {
    // CalendarUID 8 names no calendar in the file, so the result must equal a default-constructed
    // ScheduleCalendar.
    const Schedule s = MspdiReader::parse("<Project><CalendarUID>8</CalendarUID></Project>", "x");
    EXPECT_EQ(s.calendar, ScheduleCalendar{});
}

namespace {

// Parameter is the base name of a file pair: a Project 98 MPX file and a Project 2013 XML file.
class MpxTwin : public ::testing::TestWithParam<std::string> {};

} // namespace

TEST_P(MpxTwin, ResourcesAndCalendarEqualTheTwin) {
    SKIP_WITHOUT_CORPUS();
    // Both files go through ScheduleReader::read by path, where the other tests pass text to one
    // reader's parse.
    const Schedule mpx = ScheduleReader::read(corpus::path(GetParam() + "-project98.mpx"));
    const Schedule xml = ScheduleReader::read(corpus::path(GetParam() + "-project2013-mspdi.xml"));
    EXPECT_EQ(mpx.resources, xml.resources);
    EXPECT_EQ(mpx.assignments, xml.assignments);
    EXPECT_EQ(mpx.calendar, xml.calendar);
}

INSTANTIATE_TEST_SUITE_P(Corpus, MpxTwin,
                         ::testing::Values("task-durations", "task-finishes", "task-flags",
                                           "task-links", "task-starts", "task-text"),
                         testName);

TEST(MpxReader, MonthNameDatesResourcesAndTheProjectCalendar) {
    SKIP_WITHOUT_CORPUS();
    const Schedule s = ScheduleReader::read(corpus::path(Folder + "caltest98.mpx"));
    // A date written with a month name must give 14 November 2005, at 08:00.
    EXPECT_EQ(s.projectStart, ScheduleTime::fromParts(2005, 11, 14, 8, 0));
    EXPECT_EQ(s.resources, (std::vector<ScheduleResource>{
                               {1, "Resource One"}, {2, "Resource Two"}, {3, "Resource Three"}}));
    // This file's calendar reads the same as the default one.
    EXPECT_EQ(s.calendar, ScheduleCalendar{});
    // An empty project reads too: its summary task alone, with the file's settings.
    const Schedule empty = ScheduleReader::read(corpus::path(Folder + "headertest.mpx"));
    ASSERT_EQ(empty.tasks.size(), 1u);
    EXPECT_EQ(empty.tasks[0].outlineLevel, 0);
    EXPECT_TRUE(empty.resources.empty());
    // 2400 is five days of 480 minutes.
    EXPECT_EQ(empty.minutesPerDay, 480);
    EXPECT_EQ(empty.minutesPerWeek, 2400);
}

namespace {

// The same schedule as German Project 98 writes it: ';' between fields, decimal comma, German
// units, link codes and words.
const char* const GermanFile =
    "MPX;Microsoft Project for Windows;4,0;ANSI\r\n"
    "10;\xa3;1;2;.;,\r\n"
    "11;2;0;1;8,00;40,00;\xa3"
    "0,00/h;\xa3"
    "0,00/h;1;1\r\n"
    "12;1;1;480;.;:;;;9\r\n"
    "20;Standard;0;1;1;1;1;1;0\r\n"
    "26;25.12.02;26.12.02;0\r\n"
    "30;Haus;;;Standard;Di 07.01.03\r\n"
    "40;Nr.;Einmalige Nr.;Name\r\n"
    "41;40;49;1\r\n"
    "50;1;11;Maurer\r\n"
    "50;2;12;Zimmerer\r\n"
    "60;Nr.;Einmalige Nr.;Name;Dauer;Anfang;Ende;Vorg\xe4nger;Meilenstein;Ressourcennamen\r\n"
    "61;90;98;1;40;50;51;70;81;72\r\n"
    "70;1;1;Fundament;50t;Di 07.01.03;Mo 17.03.03;;Nein;\r\n"
    "75;1;0,5;;;;;;;;;;;11\r\n"
    "70;2;2;W\xe4nde;2,5t;Di 18.03.03;Do 20.03.03;1EA+1t;Nein;\r\n"
    "70;3;3;Dach;0,5w;NV;NV;\"1AA;2EE-4h\";Ja;\"Zimmerer[50%];Dachdecker\"\r\n";

} // namespace

TEST(MpxReader, ReadsAGermanFile) {
    // Record 61 lists field codes in the order each 70 record gives its fields, matching the
    // German column names in record 60.
    const Schedule s = MpxReader::parse(GermanFile, "haus.mpx");
    ASSERT_EQ(s.tasks.size(), 3u);
    EXPECT_EQ(s.tasks[0].duration.tenthsOfMinute, 50 * 480 * 10); // "50t": 50 days
    EXPECT_EQ(s.tasks[0].duration.unit, DurationUnit::Days);
    EXPECT_EQ(s.tasks[1].name, "W\u00e4nde");
    // "2,5t" uses a decimal comma: 2 days of 4800 tenths plus half a day of 2400, 12000 in all.
    EXPECT_EQ(s.tasks[1].duration.tenthsOfMinute, 2 * 480 * 10 + 240 * 10);
    EXPECT_EQ(s.tasks[0].start, ScheduleTime::fromParts(2003, 1, 7, 8, 0));
    ASSERT_EQ(s.tasks[1].predecessors.size(), 1u);
    // "1EA+1t" reads as finish-to-start on task 1, with one day of lag: 480 minutes, or 4800
    // tenths.
    EXPECT_EQ(s.tasks[1].predecessors[0].type, LinkType::FinishToStart);
    EXPECT_EQ(s.tasks[1].predecessors[0].lagTenthsOfMinute, 4800);
    ASSERT_EQ(s.tasks[2].predecessors.size(), 2u);
    // The quoted "1AA;2EE-4h" holds two links split on ';' inside the quotes. AA gives
    // start-to-start, and EE gives finish-to-finish with a lag of -4 × 60 × 10 = -2400 tenths.
    EXPECT_EQ(s.tasks[2].predecessors[0].type, LinkType::StartToStart);
    EXPECT_EQ(s.tasks[2].predecessors[1].type, LinkType::FinishToFinish);
    EXPECT_EQ(s.tasks[2].predecessors[1].lagTenthsOfMinute, -2400);
    // "Ja" makes task 3 a milestone, and "NV" in its date fields leaves its start empty.
    EXPECT_TRUE(s.tasks[2].milestone);
    EXPECT_FALSE(s.tasks[2].start);
    // Record 75 by unique ID; the names field where a task has no assignment records, a name the
    // resource sheet lacks becoming a resource of its own.
    EXPECT_EQ(s.assignments,
              (std::vector<ScheduleAssignment>{{1, 11, 0.5}, {3, 12, 0.5}, {3, 13, 1.0}}));
    // Dachdecker is not on the resource sheet, which has unique IDs 11 and 12, so it is added as
    // unique ID 13 with units 1.0, while "Zimmerer[50%]" gives 0.5.
    EXPECT_EQ(s.resources.back(), (ScheduleResource{13, "Dachdecker"}));
    // Record 26 marks 25 to 26 December 2002. The 26th being off and the 27th working shows the
    // end date counts as inside the range.
    EXPECT_FALSE(s.calendar.isWorkingDay(date(2002, 12, 26)));
    EXPECT_TRUE(s.calendar.isWorkingDay(date(2002, 12, 27)));
}

namespace {

// One language's case: record 60's names, the second task's fields, and the duration those fields
// must give.
struct UnitCase {
    const char* name;
    // Record 60 and a task whose Duration, Milestone and Predecessors fields say something.
    const char* fields;
    const char* task;
    DurationUnit unit;
    // Expected duration in tenths of a minute; one 480-minute day is 4800.
    std::int64_t tenths;
};

// gtest prints the case's name in test output and failures instead of dumping the struct's bytes.
void PrintTo(const UnitCase& c, std::ostream* os) {
    *os << c.name;
}

class MpxUnits : public ::testing::TestWithParam<UnitCase> {};

} // namespace

// "t" is days in German and hours in Swedish, "m" months in Italian and minutes elsewhere: the
// rest of the file decides.
TEST_P(MpxUnits, AmbiguousUnitsFollowTheFilesLanguage) {
    const auto& c = GetParam();
    // The file uses commas and decimal points. Task A ("1d", "No") is the same in every case, so
    // only record 60's names and task B's fields change between cases. The record 61 codes follow
    // the order of the names in c.fields.
    const std::string file = std::string("MPX,Microsoft Project for Windows,4.0,ANSI\n60,") +
                             c.fields + "\n61,90,1,40,81,70\n70,1,A,1d,No\n70,2,B," + c.task + "\n";
    const Schedule s = MpxReader::parse(file, "x.mpx");
    ASSERT_EQ(s.tasks.size(), 2u);
    EXPECT_EQ(s.tasks[1].duration.unit, c.unit);
    EXPECT_EQ(s.tasks[1].duration.tenthsOfMinute, c.tenths);
}

// Worked values: an hour is 600 tenths, a day 4800, a month 20 days of 4800, 2 minutes 20 tenths,
// and an elapsed week MinutesPerWeek × 10. In swedish_words_with_h the Predecessors header is
// English and the link is "1FS+2h", and there "3t" reads as days.
INSTANTIATE_TEST_SUITE_P(
    Languages, MpxUnits,
    ::testing::Values(UnitCase{"german_t", "Nr.,Name,Dauer,Meilenstein,Vorg\xe4nger", "3t,Nein,",
                               DurationUnit::Days, 3 * 4800},
                      UnitCase{"swedish_t",
                               "ID,Namn,Varaktighet,Milstolpe,F\xf6reg\xe5\x65nde aktiviteter",
                               "3t,Nej,", DurationUnit::Hours, 3 * 600},
                      UnitCase{"swedish_words_with_h", "ID,Namn,Varaktighet,Milstolpe,Predecessors",
                               "3t,Nej,1FS+2h", DurationUnit::Days, 3 * 4800},
                      UnitCase{"italian_m", "ID,Nome,Durata,Jalon,Predecessori", "2m,No,",
                               DurationUnit::Months, 2 * 20 * 4800},
                      UnitCase{"portuguese_m", "ID,Nome,Dura\xe7\xe3o,Milestone,Predecessores",
                               "2m,N\xe3o,", DurationUnit::Minutes, 20},
                      UnitCase{"english_m", "ID,Name,Duration,Milestone,Predecessors", "2m,No,",
                               DurationUnit::Minutes, 20},
                      UnitCase{"french", "ID,Nom,Dur\xe9\x65,Jalon,Pr\xe9\x64\xe9\x63\x65sseurs",
                               "2j,Oui,1DD", DurationUnit::Days, 2 * 4800},
                      UnitCase{"spanish_elapsed", "ID,Nombre,Duraci\xf3n,Hito,Predecesoras",
                               "1es,S\xed,1FC", DurationUnit::ElapsedWeeks,
                               ScheduleTime::MinutesPerWeek * 10},
                      UnitCase{"portuguese_months", "ID,Nome,Dura\xe7\xe3o,Milestone,Predecessores",
                               "1mes,Sim,1TI", DurationUnit::Months, 20 * 4800}),
    [](const ::testing::TestParamInfo<UnitCase>& p) { return std::string(p.param.name); });

TEST(MpxReader, RussianFileInItsOwnCodePage) {
    // "Работа" and "3 день" in Windows-1251, as the code page field RU says.
    const Schedule s =
        MpxReader::parse("MPX;Microsoft Project for Windows;4.0;RU\n"
                         "61;90;1;40;81\n"
                         "70;1;\xd0\xe0\xe1\xee\xf2\xe0;3\xe4\xe5\xed\xfc;\xc4\xe0\n",
                         "x.mpx");
    ASSERT_EQ(s.tasks.size(), 1u);
    EXPECT_EQ(s.tasks[0].name, "\u0420\u0430\u0431\u043e\u0442\u0430");
    EXPECT_EQ(s.tasks[0].duration.tenthsOfMinute, 3 * 4800);
    EXPECT_TRUE(s.tasks[0].milestone);
}

namespace {

// One invalid MPX text and a substring its error message must contain.
struct BadMpx {
    const char* name;
    const char* content;
    const char* reason;
};

void PrintTo(const BadMpx& c, std::ostream* os) {
    *os << c.name;
}

class BadMpxCalendars : public ::testing::TestWithParam<BadMpx> {};

} // namespace

TEST_P(BadMpxCalendars, FailWithTheReason) {
    // A parse that returns is itself a failure. An exception of any other type is not caught here,
    // so gtest reports it as a failure.
    try {
        MpxReader::parse(GetParam().content, "x.mpx");
        ADD_FAILURE() << "read without failure";
    } catch (const ScheduleReadError& error) {
        // Only a part of the message is checked, so the words around it may change.
        EXPECT_NE(std::string(error.what()).find(GetParam().reason), std::string::npos)
            << error.what();
    }
}

// Each case breaks one rule. An exception (26) comes before any calendar (20), or ends before it
// starts. A date has no year or an unknown month. An assignment (75) comes before any task. A
// German duration has a bad unit, or percent complete is outside 0 to 100.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadMpxCalendars,
    ::testing::Values(
        BadMpx{"exception_first", "MPX,x,4.0,ANSI\n26,01/01/05,,0\n", "before any calendar"},
        BadMpx{"exception_backwards",
               "MPX,x,4.0,ANSI\n20,S,0,1,1,1,1,1,0\n26,05/01/05,01/01/05,0\n",
               "ends before it starts"},
        BadMpx{"no_year", "MPX,x,4.0,ANSI\n12,1,1,480,/,:,,,6\n61,90,1,50\n70,1,A,14 November\n",
               "has no year"},
        BadMpx{"unknown_month",
               "MPX,x,4.0,ANSI\n12,1,1,480,/,:,,,2\n61,90,1,50\n70,1,A,14 Brumaire 2005 08:00\n",
               "month"},
        BadMpx{"assignment_first", "MPX,x,4.0,ANSI\n75,1,1\n", "before any task"},
        BadMpx{"german_bad_unit", "MPX;x;4,0;ANSI\n61;90;1;40\n70;1;A;50 Tage\n", "duration"},
        BadMpx{"percent_over_100", "MPX,x,4.0,ANSI\n61,90,1,44\n70,1,A,101%\n",
               "the percent complete \"101%\" is not valid"},
        BadMpx{"negative_percent", "MPX,x,4.0,ANSI\n61,90,1,44\n70,1,A,-1%\n",
               "the percent complete \"-1%\" is not valid"}),
    [](const ::testing::TestParamInfo<BadMpx>& p) { return std::string(p.param.name); });
