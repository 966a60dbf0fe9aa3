// Page breaking and timescale tiling, checked on the layout rather than on painted pixels.
#include "gantt/GanttLayout.h"
#include "gantt/GanttFonts.h"
#include "gantt/GanttPrinter.h"
#include "platform/Failure.h"
#include "readers/ScheduleReader.h"
#include "schedule/ReadLimits.h"

#include <QFontMetricsF>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>

namespace {

// `tasks` nine-hour tasks, the first starting at `start`, spread evenly over `spanDays`.
Schedule scheduleOf(int tasks, int spanDays,
                    ScheduleTime start = ScheduleTime::fromParts(2024, 3, 4, 8)) {
    Schedule s;
    s.title = "Plan";
    ScheduleTask summary;
    summary.outlineLevel = 0;
    summary.summary = true;
    s.tasks.push_back(summary);
    for (int i = 1; i <= tasks; ++i) {
        ScheduleTask t;
        t.id = t.uniqueId = i;
        t.name = "Task " + std::to_string(i);
        const std::int64_t offset = tasks > 1 ? std::int64_t{spanDays} * (i - 1) / (tasks - 1) : 0;
        t.start = ScheduleTime{start.minutes + offset * ScheduleTime::MinutesPerDay};
        t.finish = ScheduleTime{t.start->minutes + 9 * 60};
        s.tasks.push_back(t);
    }
    return s;
}

struct LayoutCase {
    const char* name;
    int tasks;
    int spanDays;
    double pageHeight;
    bool onePageWide;
    std::size_t rowPages; // pages down
    bool tiled;           // more than one tile across
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name << " (" << c.tasks << " tasks over " << c.spanDays << " days)";
}

class PageBreaking : public ::testing::TestWithParam<LayoutCase> {};

} // namespace

TEST_P(PageBreaking, EveryRowOnceInEachTileAndNoneCut) {
    const auto& c = GetParam();
    GanttLayout::Options options;
    options.pageHeight = c.pageHeight;
    options.onePageWide = c.onePageWide;
    options.printBlankPages = true;
    const Schedule schedule = scheduleOf(c.tasks, c.spanDays);
    const GanttLayout layout = GanttLayout::compute(schedule, options);

    EXPECT_EQ(layout.rows.size(), static_cast<std::size_t>(c.tasks)); // no project summary row
    EXPECT_EQ(layout.tiles.size() > 1, c.tiled);
    ASSERT_EQ(layout.pages.size(), c.rowPages * layout.tiles.size());

    const double bodyBottom = layout.legendTop();
    std::map<std::size_t, std::vector<int>> rowsPerTile; // tile -> times each row appears
    for (std::size_t i = 0; i < layout.pages.size(); ++i) {
        const auto& page = layout.pages[i];
        EXPECT_EQ(page.number, static_cast<int>(i) + 1);
        EXPECT_EQ(page.showsTable, page.tile == 0);
        EXPECT_EQ(page.tableColumns, page.tile == 0 ? layout.columns.size() : 2u);
        EXPECT_LE(page.rowCount, layout.rowsPerPage);
        // Whole rows only: the last one ends above the legend band.
        EXPECT_LE(layout.contentTop() + layout.columnHeaderHeight + layout.bodyHeight(page),
                  bodyBottom + 1e-9);
        auto& seen = rowsPerTile[page.tile];
        seen.resize(layout.rows.size());
        for (std::size_t r = page.firstRow; r < page.firstRow + page.rowCount; ++r)
            ++seen[r];
        // Down first, then across.
        if (i > 0) {
            EXPECT_GE(page.tile, layout.pages[i - 1].tile);
        }
    }
    for (const auto& [tile, seen] : rowsPerTile)
        for (std::size_t r = 0; r < seen.size(); ++r)
            EXPECT_EQ(seen[r], 1) << "row " << r << " in tile " << tile;

    // The tiles cover the timescale end to end without gaps, each filling its page: no strip.
    double x = 0;
    for (std::size_t t = 0; t < layout.tiles.size(); ++t) {
        EXPECT_DOUBLE_EQ(layout.tiles[t].x, x);
        const double room = t == 0 ? layout.firstTileRoom() : layout.laterTileRoom();
        EXPECT_NEAR(layout.tiles[t].width, room, 1e-6) << "tile " << t;
        x += layout.tiles[t].width;
    }
    EXPECT_NEAR(x, layout.timescaleWidth, 1e-6);
    // Every bar lies on the timescale.
    for (const auto row : layout.rows) {
        EXPECT_GE(layout.xOf(*schedule.tasks[row].start), 0);
        EXPECT_LE(layout.xOf(*schedule.tasks[row].finish), layout.timescaleWidth);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, PageBreaking,
    ::testing::Values(LayoutCase{"OnePage", 10, 10, 595, false, 1, false},
                      LayoutCase{"ExactlyFullPage", 28, 10, 595, false, 1, false},
                      LayoutCase{"OneRowOver", 29, 10, 595, false, 2, false},
                      LayoutCase{"ManyPagesDown", 500, 10, 595, false, 18, false},
                      LayoutCase{"LongScheduleFitsOneWide", 40, 700, 595, false, 2, false},
                      LayoutCase{"DecadesTile", 40, 5000, 595, false, 2, true},
                      LayoutCase{"OnePageWideDoesNotTile", 40, 5000, 595, true, 2, false},
                      LayoutCase{"TallPaper", 100, 10, 842, false, 3, false},
                      LayoutCase{"NoTasks", 0, 0, 595, false, 1, false}),
    [](const ::testing::TestParamInfo<LayoutCase>& p) { return std::string(p.param.name); });

namespace {

struct PaperCase {
    const char* name;
    double pageWidth;
    double pageHeight;
    bool prints;
};

void PrintTo(const PaperCase& c, std::ostream* os) {
    *os << c.name;
}

class PaperBounds : public ::testing::TestWithParam<PaperCase> {};

} // namespace

// A page needs room for one row of two lines (header 28, column header 30 and legend 36 points
// within half-inch margins: 166 points, and 24 for the row) and, right of the task table (396
// points of the short names' columns), an inch of timescale.
TEST_P(PaperBounds, PrintsWhenOneRowAndAnInchOfTimescaleFit) {
    const auto& c = GetParam();
    GanttLayout::Options options;
    options.pageWidth = c.pageWidth;
    options.pageHeight = c.pageHeight;
    if (!c.prints) {
        EXPECT_THROW(GanttLayout::compute(scheduleOf(5, 5), options), Failure);
        return;
    }
    const GanttLayout layout = GanttLayout::compute(scheduleOf(5, 5), options);
    EXPECT_DOUBLE_EQ(layout.tableWidth, 396);
    EXPECT_FALSE(layout.pages.empty());
}

INSTANTIATE_TEST_SUITE_P(Papers, PaperBounds,
                         ::testing::Values(PaperCase{"A4Landscape", 842, 595, true},
                                           PaperCase{"TooLowForOneRow", 842, 150, false},
                                           PaperCase{"JustOneTwoLineRow", 842, 190, true},
                                           PaperCase{"APointTooLow", 842, 189, false},
                                           PaperCase{"JustAnInchOfTimescale", 540, 595, true},
                                           PaperCase{"APointTooNarrow", 539, 595, false}),
                         [](const ::testing::TestParamInfo<PaperCase>& p) {
                             return std::string(p.param.name);
                         });

namespace {

using Unit = GanttLayout::TimeUnit;

ScheduleTime at(int year, int month, int day, int hour = 0, int minute = 0) {
    return ScheduleTime::fromParts(year, month, day, hour, minute);
}

std::string shown(ScheduleTime time) {
    int y, m, d, h, mi;
    time.toParts(y, m, d, h, mi);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", y, m, d, h, mi);
    return text;
}

struct SpanCase {
    const char* name;
    std::optional<ScheduleTime> from;
    std::optional<ScheduleTime> to;
    void (*edit)(Schedule&);
    Unit minor;
    ScheduleTime origin;
    ScheduleTime end;
};

void PrintTo(const SpanCase& c, std::ostream* os) {
    *os << c.name;
}

class TimescaleSpan : public ::testing::TestWithParam<SpanCase> {};

void noEdit(Schedule&) {}

// A blank row whose file still holds dates for it, a year after the last bar.
void blankRowWithDates(Schedule& s) {
    ScheduleTask blank;
    blank.blank = true;
    blank.start = ScheduleTime::fromParts(2025, 12, 1, 8);
    blank.finish = ScheduleTime::fromParts(2025, 12, 5, 17);
    s.tasks.push_back(blank);
}

// A task the file gives no dates: it has no bar.
void undatedTask(Schedule& s) {
    ScheduleTask t;
    t.id = t.uniqueId = 99;
    t.name = "Snagging";
    s.tasks.push_back(t);
}

void deadlineAfterTheLastBar(Schedule& s) {
    s.tasks.back().deadline = ScheduleTime::fromParts(2025, 3, 10, 17);
}

// Nine crews on the last task: their names beside its bar are wider than the chart.
void crowdedLastBar(Schedule& s) {
    int id = 0;
    for (const char* name : {"Site Manager", "Groundworks Crew", "Scaffolders", "Bricklayers",
                             "Roofers", "Electricians", "Plumbers", "Plasterers", "Decorators"}) {
        ScheduleResource crew;
        crew.uniqueId = ++id;
        crew.name = name;
        s.resources.push_back(crew);
        s.assignments.push_back({s.tasks.back().uniqueId, id, 1.0});
    }
}

} // namespace

// Bars from 4 March 2024 to 29 December 2024. The timescale spans what the chart draws, from the
// start of the unit that holds the first date to the end of the one that holds the last, with a
// unit of room after it unless the caller gives both dates; either way it fills the page across.
TEST_P(TimescaleSpan, CoversWhatIsDrawnOrTheDatesGiven) {
    const auto& c = GetParam();
    Schedule schedule = scheduleOf(20, 300);
    c.edit(schedule);
    GanttLayout::Options options;
    options.fromDate = c.from;
    options.toDate = c.to;
    const GanttLayout layout = GanttLayout::compute(schedule, options);
    EXPECT_EQ(layout.minorUnit, c.minor);
    EXPECT_EQ(shown(layout.origin), shown(c.origin));
    EXPECT_EQ(shown(layout.end), shown(c.end));
    EXPECT_EQ(layout.tiles.size(), 1u);
    EXPECT_NEAR(layout.xOf(layout.end), layout.timescaleWidth, 0.5);
}

INSTANTIATE_TEST_SUITE_P(
    Spans, TimescaleSpan,
    ::testing::Values(
        // December, and January of room.
        SpanCase{"TheBars", {}, {}, noEdit, Unit::Month, at(2024, 3, 1), at(2025, 2, 1)},
        SpanCase{"ABlankRowKeepsDates",
                 {},
                 {},
                 blankRowWithDates,
                 Unit::Month,
                 at(2024, 3, 1),
                 at(2025, 2, 1)},
        SpanCase{"AnUndatedTask", {}, {}, undatedTask, Unit::Month, at(2024, 3, 1), at(2025, 2, 1)},
        // The deadline's March, and April of room.
        SpanCase{"ADeadlineAfterTheLastBar",
                 {},
                 {},
                 deadlineAfterTheLastBar,
                 Unit::Month,
                 at(2024, 3, 1),
                 at(2025, 5, 1)},
        // Text too wide to make room for is cut at the edge rather than squeezing the scale.
        SpanCase{"SideTextWiderThanThePage",
                 {},
                 {},
                 crowdedLastBar,
                 Unit::Month,
                 at(2024, 3, 1),
                 at(2025, 2, 1)},
        // Two working weeks: up to the end of the last day given, no room after it.
        SpanCase{"BothDates", at(2024, 3, 11), at(2024, 3, 22, 17), noEdit, Unit::Day,
                 at(2024, 3, 11), at(2024, 3, 23)},
        SpanCase{"TheWrongWayRound", at(2024, 3, 22, 17), at(2024, 3, 11), noEdit, Unit::Day,
                 at(2024, 3, 11), at(2024, 3, 23)},
        // Four hours stretched across the page, from the quarter day that holds the first.
        SpanCase{"AMorning", at(2024, 3, 4, 8), at(2024, 3, 4, 12), noEdit, Unit::Hour,
                 at(2024, 3, 4, 6), at(2024, 3, 4, 13)},
        // Two days given by their dates alone: the second is shown to its end.
        SpanCase{"TwoDaysByTheirDates", at(2024, 3, 11), at(2024, 3, 12), noEdit, Unit::QuarterDay,
                 at(2024, 3, 11), at(2024, 3, 13)},
        // From the first bar's week; a day of room follows the 15th.
        SpanCase{
            "OnlyTheEnd", {}, at(2024, 3, 15), noEdit, Unit::Day, at(2024, 3, 4), at(2024, 3, 17)},
        // The bars before April are left out; the timescale still runs past the last bar.
        SpanCase{"OnlyTheStart",
                 at(2024, 4, 1),
                 {},
                 noEdit,
                 Unit::Month,
                 at(2024, 4, 1),
                 at(2025, 2, 1)}),
    [](const ::testing::TestParamInfo<SpanCase>& p) { return std::string(p.param.name); });

namespace {

struct UnitCase {
    const char* name;
    ScheduleTime time;
    Unit unit;
    ScheduleTime start; // of the unit that holds the time
    ScheduleTime next;  // of the unit after it
};

void PrintTo(const UnitCase& c, std::ostream* os) {
    *os << c.name;
}

class TimescaleUnits : public ::testing::TestWithParam<UnitCase> {};

} // namespace

// Weeks start on Monday whatever day the time falls on (before 1970 too); months of every length,
// quarters and years end where the calendar says.
TEST_P(TimescaleUnits, StartAndNextFollowTheCalendar) {
    const UnitCase& c = GetParam();
    EXPECT_EQ(shown(GanttLayout::unitStart(c.time, c.unit)), shown(c.start));
    EXPECT_EQ(shown(GanttLayout::nextUnit(c.time, c.unit)), shown(c.next));
}

INSTANTIATE_TEST_SUITE_P(
    Calendar, TimescaleUnits,
    ::testing::Values(
        UnitCase{"Hour", at(2024, 3, 6, 13, 30), Unit::Hour, at(2024, 3, 6, 13),
                 at(2024, 3, 6, 14)},
        UnitCase{"QuarterDay", at(2024, 3, 6, 13, 30), Unit::QuarterDay, at(2024, 3, 6, 12),
                 at(2024, 3, 6, 18)},
        UnitCase{"LastQuarterDay", at(2024, 3, 6, 23, 59), Unit::QuarterDay, at(2024, 3, 6, 18),
                 at(2024, 3, 7)},
        UnitCase{"DayAfternoon", at(2024, 3, 6, 13, 30), Unit::Day, at(2024, 3, 6), at(2024, 3, 7)},
        UnitCase{"WeekFromMonday", at(2024, 3, 11), Unit::Week, at(2024, 3, 11), at(2024, 3, 18)},
        UnitCase{"WeekFromWednesday", at(2024, 3, 6, 8), Unit::Week, at(2024, 3, 4),
                 at(2024, 3, 11)},
        UnitCase{"WeekFromSundayNight", at(2024, 3, 10, 23, 59), Unit::Week, at(2024, 3, 4),
                 at(2024, 3, 11)},
        UnitCase{"WeekAcrossTheYear", at(2025, 1, 1, 8), Unit::Week, at(2024, 12, 30),
                 at(2025, 1, 6)},
        UnitCase{"WeekBefore1970", at(1969, 12, 31, 8), Unit::Week, at(1969, 12, 29),
                 at(1970, 1, 5)},
        UnitCase{"WeekOfThe1970Thursday", at(1970, 1, 1), Unit::Week, at(1969, 12, 29),
                 at(1970, 1, 5)},
        UnitCase{"Month31", at(2024, 1, 31, 17), Unit::Month, at(2024, 1, 1), at(2024, 2, 1)},
        UnitCase{"Month28", at(2023, 2, 10), Unit::Month, at(2023, 2, 1), at(2023, 3, 1)},
        UnitCase{"Month29LeapYear", at(2024, 2, 29, 12), Unit::Month, at(2024, 2, 1),
                 at(2024, 3, 1)},
        UnitCase{"Month28In1900", at(1900, 2, 28), Unit::Month, at(1900, 2, 1), at(1900, 3, 1)},
        UnitCase{"Month29In2000", at(2000, 2, 29), Unit::Month, at(2000, 2, 1), at(2000, 3, 1)},
        UnitCase{"Month30", at(2024, 4, 30, 23, 59), Unit::Month, at(2024, 4, 1), at(2024, 5, 1)},
        UnitCase{"December", at(2024, 12, 31), Unit::Month, at(2024, 12, 1), at(2025, 1, 1)},
        UnitCase{"QuarterEnd", at(2024, 3, 31), Unit::Quarter, at(2024, 1, 1), at(2024, 4, 1)},
        UnitCase{"SecondQuarter", at(2024, 5, 20), Unit::Quarter, at(2024, 4, 1), at(2024, 7, 1)},
        UnitCase{"LastQuarter", at(2024, 11, 30), Unit::Quarter, at(2024, 10, 1), at(2025, 1, 1)},
        UnitCase{"Year", at(2024, 7, 1), Unit::Year, at(2024, 1, 1), at(2025, 1, 1)}),
    [](const ::testing::TestParamInfo<UnitCase>& p) { return std::string(p.param.name); });

namespace {

struct AlignCase {
    const char* name;
    ScheduleTime firstStart;
    int spanDays;
    Unit minor;
    ScheduleTime origin;
    ScheduleTime end;
};

void PrintTo(const AlignCase& c, std::ostream* os) {
    *os << c.name;
}

class ChartAlignment : public ::testing::TestWithParam<AlignCase> {};

} // namespace

// The timescale starts at the week (for days and weeks) or month that holds the first bar, and
// ends a unit after the one that holds the last.
TEST_P(ChartAlignment, StartsOnTheUnitThatHoldsTheFirstBar) {
    const AlignCase& c = GetParam();
    const GanttLayout layout = GanttLayout::compute(scheduleOf(5, c.spanDays, c.firstStart), {});
    EXPECT_EQ(layout.minorUnit, c.minor);
    EXPECT_EQ(shown(layout.origin), shown(c.origin));
    EXPECT_EQ(shown(layout.end), shown(c.end));
}

INSTANTIATE_TEST_SUITE_P(
    Starts, ChartAlignment,
    ::testing::Values(
        // The last bar ends on the 16th at 17:00: a day for it, a day of room.
        AlignCase{"Wednesday", at(2024, 3, 6, 8), 10, Unit::Day, at(2024, 3, 4), at(2024, 3, 18)},
        AlignCase{"Sunday", at(2024, 3, 10, 8), 10, Unit::Day, at(2024, 3, 4), at(2024, 3, 22)},
        AlignCase{"Monday", at(2024, 3, 11, 8), 10, Unit::Day, at(2024, 3, 11), at(2024, 3, 23)},
        // Ends on 2025-03-17 (a Monday): that week, and one of room.
        AlignCase{"WeeksFromNewYear", at(2025, 1, 1, 8), 75, Unit::Week, at(2024, 12, 30),
                  at(2025, 3, 31)},
        // Ends on 2024-12-25: December, and January of room.
        AlignCase{"MonthsFromLeapDay", at(2024, 2, 29, 8), 300, Unit::Month, at(2024, 2, 1),
                  at(2025, 2, 1)}),
    [](const ::testing::TestParamInfo<AlignCase>& p) { return std::string(p.param.name); });

namespace {

struct TierCase {
    int spanDays;
    GanttLayout::TimeUnit minor;
    GanttLayout::TimeUnit major;
    std::size_t tiles;
};

void PrintTo(const TierCase& c, std::ostream* os) {
    *os << c.spanDays << " days";
}

class TierChoice : public ::testing::TestWithParam<TierCase> {};

} // namespace

// The finest tiers that stay legible one page across; beyond a decade, as few pages as keep the
// quarters legible.
TEST_P(TierChoice, FollowsTheSpan) {
    const auto& c = GetParam();
    const GanttLayout layout = GanttLayout::compute(scheduleOf(5, c.spanDays), {});
    EXPECT_EQ(layout.minorUnit, c.minor);
    EXPECT_EQ(layout.majorUnit, c.major);
    EXPECT_EQ(layout.tiles.size(), c.tiles);
    EXPECT_GE(layout.pointsPerDay, GanttLayout::legiblePointsPerDay(layout.minorUnit));
}

INSTANTIATE_TEST_SUITE_P(
    Spans, TierChoice,
    ::testing::Values(
        TierCase{0, GanttLayout::TimeUnit::Hour, GanttLayout::TimeUnit::Day, 1},
        TierCase{2, GanttLayout::TimeUnit::QuarterDay, GanttLayout::TimeUnit::Day, 1},
        TierCase{5, GanttLayout::TimeUnit::QuarterDay, GanttLayout::TimeUnit::Day, 1},
        TierCase{8, GanttLayout::TimeUnit::Day, GanttLayout::TimeUnit::Week, 1},
        TierCase{25, GanttLayout::TimeUnit::Day, GanttLayout::TimeUnit::Week, 1},
        TierCase{75, GanttLayout::TimeUnit::Week, GanttLayout::TimeUnit::Month, 1},
        TierCase{300, GanttLayout::TimeUnit::Month, GanttLayout::TimeUnit::Quarter, 1},
        TierCase{800, GanttLayout::TimeUnit::Month, GanttLayout::TimeUnit::Quarter, 1},
        TierCase{2500, GanttLayout::TimeUnit::Quarter, GanttLayout::TimeUnit::Year, 1},
        TierCase{5000, GanttLayout::TimeUnit::Quarter, GanttLayout::TimeUnit::Year, 2},
        TierCase{20000, GanttLayout::TimeUnit::Quarter, GanttLayout::TimeUnit::Year, 5}));

TEST(GanttLayout, TilesAreStretchedToAsFewAsStayLegible) {
    const GanttLayout layout = GanttLayout::compute(scheduleOf(5, 20000), {});
    ASSERT_GT(layout.tiles.size(), 1u);
    const double legible = GanttLayout::legiblePointsPerDay(layout.minorUnit);
    const double days = static_cast<double>(layout.end.minutes - layout.origin.minutes) /
                        ScheduleTime::MinutesPerDay;
    EXPECT_NEAR(layout.xOf(layout.end), layout.timescaleWidth, 1e-6);
    EXPECT_GE(layout.pointsPerDay, legible);
    // One tile fewer would not be legible.
    EXPECT_LT((layout.timescaleWidth - layout.laterTileRoom()) / days, legible);
    EXPECT_NEAR(layout.tiles.back().width, layout.laterTileRoom(), 1e-6);
}

TEST(GanttLayout, AShortScheduleRunsOnToThePageEdgeInsteadOfBlowingUp) {
    const Schedule schedule = scheduleOf(2, 1);
    const GanttLayout layout = GanttLayout::compute(schedule, {});
    EXPECT_EQ(layout.tiles.size(), 1u);
    EXPECT_NEAR(layout.tiles[0].width, layout.firstTileRoom(), 1e-6);
    EXPECT_LE(layout.pointsPerDay, GanttLayout::mostPointsPerDay(layout.minorUnit));
    EXPECT_GE(layout.end, *schedule.tasks.back().finish);
}

TEST(GanttLayout, LegendBandHoldsItsLinesAndKeysTheBarKindsUsed) {
    using K = GanttLayout::BarKind;
    Schedule schedule = scheduleOf(4, 10);
    const GanttLayout plain = GanttLayout::compute(schedule, {});
    EXPECT_EQ(plain.legendKeys, std::vector<K>{K::Task});
    EXPECT_GE(plain.legendHeight, 3 * plain.legendLineHeight); // title, date, file
    EXPECT_DOUBLE_EQ(plain.legendTop(), 595 - 36 - plain.legendHeight);
    EXPECT_LE(plain.contentTop() + plain.columnHeaderHeight +
                  static_cast<double>(plain.rowsPerPage) * plain.rowHeight,
              plain.legendTop());
    // A full page of rows still fits A4 with the band: 28 rows, as before the band.
    EXPECT_EQ(plain.rowsPerPage, 28u);

    schedule.tasks[1].summary = true;
    schedule.tasks[2].milestone = true;
    schedule.tasks[3].percentComplete = 40;
    schedule.tasks[4].blank = true; // no bar, so no key
    const GanttLayout all = GanttLayout::compute(schedule, {});
    EXPECT_EQ(all.legendKeys, (std::vector<K>{K::Task, K::Progress, K::Milestone, K::Summary}));

    // A summary's progress has no key of its own; a blank row keys nothing, whatever it holds.
    Schedule other = scheduleOf(4, 10);
    other.tasks[3].summary = true;
    other.tasks[3].percentComplete = 50;
    other.tasks[4].blank = true;
    other.tasks[4].milestone = true;
    EXPECT_EQ(GanttLayout::compute(other, {}).legendKeys, (std::vector<K>{K::Task, K::Summary}));
}

// The samples print without wasted pages: the garage on two, all four on no more than eight.
TEST(GanttLayout, SamplesPrintOnFewPages) {
    std::size_t total = 0;
    for (const char* name : {"Garage Construction.xml", "Office Move.xml", "Trade Show Exhibit.mpx",
                             "Website Launch.xml"}) {
        const Schedule schedule =
            ScheduleReader::read(std::string(TANDOREL_SOURCE_DIR "/data/Samples/") + name);
        const GanttLayout layout = GanttLayout::compute(schedule, {});
        EXPECT_EQ(layout.tiles.size(), 1u) << name;
        if (std::string(name) == "Garage Construction.xml") {
            EXPECT_LE(layout.pages.size(), 2u);
        }
        total += layout.pages.size();
    }
    EXPECT_LE(total, 8u);
}

namespace {

// How many pages a print asks for against the limit of one print; 0 when it may print.
struct PageCount {
    const char* name;
    int tasks;
    std::optional<int> toPage;
    int copies;
    long long pages; // asked for, copies included: 28 rows a page
    bool refused;
};

void PrintTo(const PageCount& count, std::ostream* os) {
    *os << count.name;
}

class PageLimit : public testing::TestWithParam<PageCount> {};

} // namespace

// 100,000 tasks made 46,436 pages of one PDF; a print of more than 2,000 pages (copies painted
// included) fails naming the count and writes nothing, while a page range of it prints.
TEST_P(PageLimit, RefusesPrintsOfMoreThanTheLimitNamingTheCount) {
    const PageCount& count = GetParam();
    const Schedule schedule = scheduleOf(count.tasks, 30);
    PrintSettings settings;
    settings.toPage = count.toPage;
    settings.copies = count.copies;
    const long long pages = count.pages;
    QTemporaryDir folder;
    const std::string pdf = folder.filePath("plan.pdf").toStdString();
    try {
        const int printed = GanttPrinter::printPdf(schedule, "Plan", pdf, settings);
        EXPECT_FALSE(count.refused) << printed;
        EXPECT_EQ(printed * count.copies, pages);
    } catch (const Failure& failure) {
        EXPECT_TRUE(count.refused) << failure.what();
        EXPECT_EQ(std::string(failure.what()),
                  "The Gantt chart would print " + std::to_string(pages) +
                      " pages, more than the 2000 one print may have; print a page range.");
        EXPECT_FALSE(std::filesystem::exists(pdf));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Prints, PageLimit,
    testing::Values(PageCount{"HundredThousandTasks", 100'000, {}, 1, 3572, true},
                    PageCount{"RangeOfThem", 100'000, 3, 1, 3, false},
                    PageCount{"CopiesPastTheLimit", 300, 5, 401, 2005, true}),
    [](const testing::TestParamInfo<PageCount>& p) { return p.param.name; });

namespace {

// A schedule whose bars carry text beside them: resources on tasks, the date of milestones.
Schedule labelledSchedule(int tasks, int spanDays, const std::string& resourceName,
                          bool lastIsMilestone) {
    Schedule s = scheduleOf(tasks, spanDays);
    ScheduleResource crew;
    crew.uniqueId = 1;
    crew.name = resourceName;
    s.resources.push_back(crew);
    for (int i = 1; i <= tasks; ++i)
        s.assignments.push_back({i, 1, 1.0});
    if (lastIsMilestone) {
        s.tasks.back().milestone = true;
        s.tasks.back().finish = s.tasks.back().start;
    }
    return s;
}

struct LabelRoomCase {
    const char* name;
    int tasks;
    int spanDays;
    const char* resource;
    bool lastIsMilestone;
    bool onePageWide;
};

void PrintTo(const LabelRoomCase& c, std::ostream* os) {
    *os << c.name;
}

class LabelRoom : public ::testing::TestWithParam<LabelRoomCase> {};

} // namespace

// The timescale runs on as far as the text beside the last bars reaches, on one page or many.
TEST_P(LabelRoom, NoLabelReachesPastTheTimescale) {
    const auto& c = GetParam();
    const Schedule schedule = labelledSchedule(c.tasks, c.spanDays, c.resource, c.lastIsMilestone);
    GanttLayout::Options options;
    options.onePageWide = c.onePageWide;
    const GanttLayout layout = GanttLayout::compute(schedule, options);
    ASSERT_EQ(layout.sideLabels.size(), layout.rows.size());
    for (std::size_t r = 0; r < layout.rows.size(); ++r) {
        const auto& task = schedule.tasks[layout.rows[r]];
        const auto& label = layout.sideLabels[r];
        ASSERT_FALSE(label.text.empty()) << r;
        EXPECT_GT(label.width, 0);
        const double right =
            task.milestone ? layout.xOf(*task.start) + 4.5 : layout.xOf(*task.finish);
        EXPECT_LE(right + GanttBarLabels::gap + label.width, layout.timescaleWidth + 1e-6)
            << "row " << r << " \"" << label.text << "\"";
    }
    EXPECT_GE(layout.pointsPerDay,
              c.onePageWide ? 0 : GanttLayout::legiblePointsPerDay(layout.minorUnit));
}

INSTANTIATE_TEST_SUITE_P(
    Labels, LabelRoom,
    ::testing::Values(
        LabelRoomCase{"OneDay", 6, 0, "Groundworks Crew", false, false},
        LabelRoomCase{"AMonth", 10, 30, "Groundworks Crew", false, false},
        LabelRoomCase{"MilestoneLast", 10, 30, "Crew", true, false},
        LabelRoomCase{"LongName", 10, 300, "First Resource, Second Resource[50%], Third Resource",
                      false, false},
        LabelRoomCase{"TenYearsTiled", 30, 3650, "Groundworks Crew", true, false},
        // Two pages across hold the bars but not the text beside the last.
        LabelRoomCase{"TwentyYearsTheTextTakesAPage", 30, 7500, "Groundworks Crew", false, false},
        LabelRoomCase{"OnePageWide", 30, 3650, "Groundworks Crew", false, true}),
    [](const ::testing::TestParamInfo<LabelRoomCase>& p) { return std::string(p.param.name); });

namespace {

struct BlankPageCase {
    const char* name;
    bool printBlankPages;
    void (*edit)(Schedule&); // what lies between the two ends
    std::size_t pages;
    std::size_t leftOut;
};

void PrintTo(const BlankPageCase& c, std::ostream* os) {
    *os << c.name;
}

class BlankPages : public ::testing::TestWithParam<BlankPageCase> {};

void linkAcross(Schedule& s) {
    s.tasks[2].predecessors = {{1, LinkType::FinishToStart, 0, DurationUnit::Days}};
}

void barAcross(Schedule& s) {
    s.tasks[1].finish = s.tasks[2].start;
}

// The first bar ends three points short of the second page: less than the gap before side text,
// and there is none.
void barShortOfTheSecondPage(Schedule& s) {
    const GanttLayout before = GanttLayout::compute(s, {});
    s.tasks[1].finish = before.timeAt(before.tiles[1].x - 3);
}

// A blank row whose file still holds dates for it in the middle years.
void blankRowBetween(Schedule& s) {
    ScheduleTask blank;
    blank.blank = true;
    blank.start = ScheduleTime::fromParts(2050, 6, 1, 8);
    blank.finish = ScheduleTime::fromParts(2050, 6, 5, 17);
    s.tasks.push_back(blank);
}

} // namespace

// Fifty-five years with bars only in the first and the last year: the pages between carry nothing
// unless something is drawn across them.
TEST_P(BlankPages, PagesAcrossWithNothingOnThemAreLeftOutAndCounted) {
    const auto& c = GetParam();
    GanttLayout::Options options;
    options.printBlankPages = c.printBlankPages;
    Schedule schedule = scheduleOf(2, 20000);
    c.edit(schedule);
    const GanttLayout layout = GanttLayout::compute(schedule, options);
    ASSERT_EQ(layout.tiles.size(), 5u);
    EXPECT_EQ(layout.pages.size(), c.pages);
    EXPECT_EQ(layout.blankPagesLeftOut, c.leftOut);
    EXPECT_EQ(layout.pages.size() + layout.blankPagesLeftOut, layout.tiles.size());
    for (std::size_t i = 0; i < layout.pages.size(); ++i)
        EXPECT_EQ(layout.pages[i].number, static_cast<int>(i) + 1);
    EXPECT_EQ(layout.lastPageNumber(), static_cast<int>(c.pages));
    EXPECT_EQ(layout.pages.front().tile, 0u);
    EXPECT_EQ(layout.pages.back().tile, layout.tiles.size() - 1);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, BlankPages,
    ::testing::Values(BlankPageCase{"LeftOut", false, noEdit, 2, 3},
                      BlankPageCase{"AskedFor", true, noEdit, 5, 0},
                      BlankPageCase{"ALinkCrossesThem", false, linkAcross, 5, 0},
                      BlankPageCase{"ABarCrossesThem", false, barAcross, 5, 0},
                      BlankPageCase{"ABarEndsShortOfAPage", false, barShortOfTheSecondPage, 2, 3},
                      BlankPageCase{"ABlankRowKeepsDatesBetween", false, blankRowBetween, 2, 3}),
    [](const ::testing::TestParamInfo<BlankPageCase>& p) { return std::string(p.param.name); });

TEST(GanttLayout, FirstPageNumberCountsOn) {
    GanttLayout::Options options;
    options.firstPageNumber = 5;
    const GanttLayout layout = GanttLayout::compute(scheduleOf(60, 10), options);
    ASSERT_EQ(layout.pages.size(), 3u);
    EXPECT_EQ(layout.pages.front().number, 5);
    EXPECT_EQ(layout.lastPageNumber(), 7);
}

namespace {

struct RepeatCase {
    int repeatColumns;
    std::size_t shown;
};

class RepeatedColumns : public ::testing::TestWithParam<RepeatCase> {};

} // namespace

// The pages across the first repeat the table's first columns, and their timescale starts right
// of them.
TEST_P(RepeatedColumns, ShowTheFirstColumnsOnEveryPageAcross) {
    GanttLayout::Options options;
    options.repeatColumns = GetParam().repeatColumns;
    options.printBlankPages = true;
    const GanttLayout layout = GanttLayout::compute(scheduleOf(10, 5000), options);
    ASSERT_GT(layout.tiles.size(), 1u);
    double repeated = 0;
    for (std::size_t c = 0; c < GetParam().shown; ++c)
        repeated += layout.columns[c].width;
    for (const auto& page : layout.pages) {
        if (page.tile == 0) {
            EXPECT_EQ(page.tableColumns, layout.columns.size());
            continue;
        }
        EXPECT_EQ(page.tableColumns, GetParam().shown);
        EXPECT_DOUBLE_EQ(layout.chartLeft(page), layout.contentLeft() + repeated);
        EXPECT_LE(layout.chartLeft(page) + layout.tiles[page.tile].width,
                  layout.contentLeft() + layout.contentWidth() + 1e-6);
    }
}

INSTANTIATE_TEST_SUITE_P(Columns, RepeatedColumns,
                         ::testing::Values(RepeatCase{0, 0}, RepeatCase{1, 1}, RepeatCase{2, 2},
                                           RepeatCase{3, 3}, RepeatCase{9, 5}));

namespace {

struct NameCase {
    const char* name;
    std::string taskName;
    double pageWidth;
    double nameWidthLow; // the Task Name column's width lies in [low, high]
    double nameWidthHigh;
    int lines;
};

void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.name;
}

class NameColumn : public ::testing::TestWithParam<NameCase> {};

} // namespace

// The Task Name column takes the longest name's width up to a bound; past it the name wraps onto
// a second line and its row grows; past two lines it is cut.
TEST_P(NameColumn, TakesTheWidthTheNamesNeedThenWraps) {
    const auto& c = GetParam();
    Schedule schedule = scheduleOf(3, 5);
    schedule.tasks[2].name = c.taskName;
    GanttLayout::Options options;
    options.pageWidth = c.pageWidth;
    const GanttLayout layout = GanttLayout::compute(schedule, options);
    const double width = layout.columns[1].width;
    EXPECT_GE(width, c.nameWidthLow);
    EXPECT_LE(width, c.nameWidthHigh);
    EXPECT_EQ(layout.nameLines[1], c.lines);
    EXPECT_EQ(layout.nameLines[0], 1);
    EXPECT_DOUBLE_EQ(layout.rowHeightOf(1),
                     c.lines > 1 ? layout.wrappedRowHeight : layout.rowHeight);

    const QFontMetricsF metrics = GanttFonts::metrics(GanttTableColumns::fontPoints);
    const QStringList shown = GanttTableColumns::wrap(QString::fromStdString(c.taskName), metrics,
                                                      width - GanttTableColumns::padding);
    EXPECT_EQ(shown.size(), c.lines);
    for (const QString& line : shown)
        EXPECT_LE(metrics.horizontalAdvance(line), width - GanttTableColumns::padding + 1e-6);
    const QString whole = shown.join(' ');
    EXPECT_EQ(whole == QString::fromStdString(c.taskName), !whole.endsWith(QChar(0x2026)));
}

INSTANTIATE_TEST_SUITE_P(
    Names, NameColumn,
    ::testing::Values(
        NameCase{"Short", "Dig", 842, 168, 168, 1},
        NameCase{"WiderThanUsual", "Fit workshop window and side door frames and glaze the panes",
                 842, 169, 269, 1},
        NameCase{"WrapsPastTheBound",
                 "Fit workshop window and side door frames, glaze them and seal every joint "
                 "against the weather",
                 842, 270, 270, 2},
        NameCase{"CutPastTwoLines", std::string(40, 'x') + " " + std::string(200, 'y') + " end",
                 842, 270, 270, 2},
        NameCase{"PortraitKeepsTheUsualWidth",
                 "Fit workshop window and side door frames and glaze the panes", 595, 168, 168, 2}),
    [](const ::testing::TestParamInfo<NameCase>& p) { return std::string(p.param.name); });

TEST(GanttLayout, WrappedRowsFillPagesByHeight) {
    Schedule schedule = scheduleOf(60, 10);
    for (auto& task : schedule.tasks)
        task.name = "Fit workshop window and side door frames, glaze them and seal every joint "
                    "against the weather once more";
    const GanttLayout layout = GanttLayout::compute(schedule, {});
    const double room = layout.rowHeight * static_cast<double>(layout.rowsPerPage);
    std::size_t rows = 0;
    for (const auto& page : layout.pages) {
        EXPECT_LE(layout.bodyHeight(page), room + 1e-6);
        EXPECT_EQ(page.firstRow, rows);
        rows += page.rowCount;
    }
    EXPECT_EQ(rows, layout.rows.size());
    EXPECT_GT(layout.pages.size(), 3u); // 28 rows of one line a page, fewer of two
}
