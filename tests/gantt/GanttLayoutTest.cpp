// Page breaking and timescale tiling, checked on the layout rather than on painted pixels.
#include "gantt/GanttLayout.h"
#include "gantt/GanttPrinter.h"
#include "platform/Failure.h"
#include "readers/ScheduleReader.h"
#include "schedule/ReadLimits.h"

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
        EXPECT_LE(page.rowCount, layout.rowsPerPage);
        // Whole rows only: the last one ends above the legend band.
        EXPECT_LE(layout.contentTop() + layout.columnHeaderHeight +
                      static_cast<double>(page.rowCount) * layout.rowHeight,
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
        const double room = t == 0 ? layout.firstTileRoom() : layout.contentWidth();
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

TEST(GanttLayout, PaperTooSmallForOneRowFails) {
    GanttLayout::Options options;
    options.pageHeight = 150;
    EXPECT_THROW(GanttLayout::compute(scheduleOf(5, 5), options), Failure);
}

TEST(GanttLayout, DatesGivenLimitTheTimescale) {
    GanttLayout::Options options;
    options.fromDate = ScheduleTime::fromParts(2024, 3, 11);
    options.toDate = ScheduleTime::fromParts(2024, 3, 15);
    const GanttLayout layout = GanttLayout::compute(scheduleOf(20, 300), options);
    EXPECT_EQ(layout.origin, ScheduleTime::fromParts(2024, 3, 11)); // a Monday
    EXPECT_LE(layout.end, ScheduleTime::fromParts(2024, 3, 18));
    EXPECT_EQ(layout.tiles.size(), 1u);

    // Only the end given: the start is the first bar's; a day of room follows the 15th.
    GanttLayout::Options toOnly;
    toOnly.toDate = ScheduleTime::fromParts(2024, 3, 15);
    const GanttLayout ending = GanttLayout::compute(scheduleOf(20, 300), toOnly);
    EXPECT_EQ(ending.origin, ScheduleTime::fromParts(2024, 3, 4));
    EXPECT_EQ(ending.end, ScheduleTime::fromParts(2024, 3, 17));
}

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
        TierCase{2, GanttLayout::TimeUnit::Day, GanttLayout::TimeUnit::Week, 1},
        TierCase{25, GanttLayout::TimeUnit::Day, GanttLayout::TimeUnit::Week, 1},
        TierCase{75, GanttLayout::TimeUnit::Week, GanttLayout::TimeUnit::Month, 1},
        TierCase{300, GanttLayout::TimeUnit::Month, GanttLayout::TimeUnit::Quarter, 1},
        TierCase{800, GanttLayout::TimeUnit::Month, GanttLayout::TimeUnit::Quarter, 1},
        TierCase{2500, GanttLayout::TimeUnit::Quarter, GanttLayout::TimeUnit::Year, 1},
        TierCase{5000, GanttLayout::TimeUnit::Quarter, GanttLayout::TimeUnit::Year, 2},
        TierCase{20000, GanttLayout::TimeUnit::Quarter, GanttLayout::TimeUnit::Year, 4}));

TEST(GanttLayout, TilesAreStretchedToAsFewAsStayLegible) {
    const GanttLayout layout = GanttLayout::compute(scheduleOf(5, 20000), {});
    ASSERT_GT(layout.tiles.size(), 1u);
    const double legible = GanttLayout::legiblePointsPerDay(layout.minorUnit);
    const double days = static_cast<double>(layout.end.minutes - layout.origin.minutes) /
                        ScheduleTime::MinutesPerDay;
    EXPECT_NEAR(layout.xOf(layout.end), layout.timescaleWidth, 1e-6);
    EXPECT_GE(layout.pointsPerDay, legible);
    // One tile fewer would not be legible.
    EXPECT_LT((layout.timescaleWidth - layout.contentWidth()) / days, legible);
    EXPECT_NEAR(layout.tiles.back().width, layout.contentWidth(), 1e-6);
}

TEST(GanttLayout, AShortScheduleRunsOnToThePageEdgeInsteadOfBlowingUp) {
    const Schedule schedule = scheduleOf(2, 1);
    const GanttLayout layout = GanttLayout::compute(schedule, {});
    EXPECT_EQ(layout.tiles.size(), 1u);
    EXPECT_NEAR(layout.tiles[0].width, layout.firstTileRoom(), 1e-6);
    EXPECT_LE(layout.pointsPerDay, 48);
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
