// Page breaking and timescale tiling, checked on the layout rather than on painted pixels.
#include "projectserver/GanttLayout.h"
#include "platform/Failure.h"
#include "projectserver/GanttPrinter.h"
#include "projectserver/ReadLimits.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>

#include <map>

namespace {

// Builds a project summary task at outline level 0 first, which the layout must leave out, then
// the given number of tasks, each nine hours long, starting at 08:00 and spread evenly over
// spanDays. With 5 tasks over 20 days, the starts fall on days 0, 5, 10, 15 and 20.
Schedule scheduleOf(int tasks, int spanDays) {
    Schedule s;
    s.title = "Plan";
    ScheduleTask summary;
    summary.outlineLevel = 0;
    summary.summary = true;
    s.tasks.push_back(summary);
    const ScheduleTime start = ScheduleTime::fromParts(2024, 3, 4, 8);
    for (int i = 1; i <= tasks; ++i) {
        ScheduleTask t;
        t.id = t.uniqueId = i;
        t.name = "Task " + std::to_string(i);
        // A single task gets offset 0, which avoids dividing by zero; the product is computed in
        // 64 bits.
        const std::int64_t offset = tasks > 1 ? std::int64_t{spanDays} * (i - 1) / (tasks - 1) : 0;
        // Times count minutes, so one day is 1440.
        t.start = ScheduleTime{start.minutes + offset * 1440};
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
    // The test expects rowPages times the tile count pages in all.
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

    // Only the generated tasks get rows; the summary task in slot 0 does not.
    EXPECT_EQ(layout.rows.size(), static_cast<std::size_t>(c.tasks)); // no project summary row
    EXPECT_EQ(layout.tiles.size() > 1, c.tiled);
    ASSERT_EQ(layout.pages.size(), c.rowPages * layout.tiles.size());

    // Rows may run no lower than the page height minus the margin and the footer.
    const double bodyBottom = options.pageHeight - options.margin - layout.footerHeight;
    std::map<std::size_t, std::vector<int>> rowsPerTile; // tile -> times each row appears
    for (std::size_t i = 0; i < layout.pages.size(); ++i) {
        const auto& page = layout.pages[i];
        EXPECT_EQ(page.number, static_cast<int>(i) + 1);
        // Only pages of the first tile carry the task table.
        EXPECT_EQ(page.showsTable, page.tile == 0);
        EXPECT_LE(page.rowCount, layout.rowsPerPage);
        // Whole rows only: the last one ends above the footer.
        EXPECT_LE(layout.contentTop() + layout.columnHeaderHeight +
                      static_cast<double>(page.rowCount) * layout.rowHeight,
                  bodyBottom + 1e-9);
        // Counts, for each tile, how many times each row index appears across its pages.
        auto& seen = rowsPerTile[page.tile];
        seen.resize(layout.rows.size());
        for (std::size_t r = page.firstRow; r < page.firstRow + page.rowCount; ++r)
            ++seen[r];
        // Down first, then across.
        if (i > 0) {
            // The tile index never goes down, so each tile's pages come one after another before
            // the next tile starts.
            EXPECT_GE(page.tile, layout.pages[i - 1].tile);
        }
    }
    for (const auto& [tile, seen] : rowsPerTile)
        for (std::size_t r = 0; r < seen.size(); ++r)
            EXPECT_EQ(seen[r], 1) << "row " << r << " in tile " << tile;

    // The tiles cover the timescale end to end without gaps.
    double x = 0;
    // The first tile shares the page with the table, and later tiles get the whole content width.
    for (std::size_t t = 0; t < layout.tiles.size(); ++t) {
        EXPECT_DOUBLE_EQ(layout.tiles[t].x, x);
        const double room =
            t == 0 ? layout.contentWidth() - layout.tableWidth : layout.contentWidth();
        EXPECT_LE(layout.tiles[t].width, room + 1e-9);
        x += layout.tiles[t].width;
    }
    EXPECT_NEAR(x, layout.timescaleWidth, 1e-6);
    // Every bar lies on the timescale.
    for (const auto row : layout.rows) {
        EXPECT_GE(layout.xOf(*schedule.tasks[row].start), 0);
        EXPECT_LE(layout.xOf(*schedule.tasks[row].finish), layout.timescaleWidth);
    }
}

// At a height of 595, 28 rows fit one page, so 29 need two and 500 need 18 (500 / 28 = 17.9,
// rounded up). A 700-day span tiles across unless onePageWide is set. No tasks still gives one
// page.
INSTANTIATE_TEST_SUITE_P(
    Layouts, PageBreaking,
    ::testing::Values(LayoutCase{"OnePage", 10, 10, 595, false, 1, false},
                      LayoutCase{"ExactlyFullPage", 28, 10, 595, false, 1, false},
                      LayoutCase{"OneRowOver", 29, 10, 595, false, 2, false},
                      LayoutCase{"ManyPagesDown", 500, 10, 595, false, 18, false},
                      LayoutCase{"LongScheduleTiles", 40, 700, 595, false, 2, true},
                      LayoutCase{"OnePageWideDoesNotTile", 40, 700, 595, true, 2, false},
                      LayoutCase{"TallPaper", 100, 10, 842, false, 3, false},
                      LayoutCase{"NoTasks", 0, 0, 595, false, 1, false}),
    [](const ::testing::TestParamInfo<LayoutCase>& p) { return std::string(p.param.name); });

// 150 leaves no room for even one row between the header and the footer.
TEST(GanttLayout, PaperTooSmallForOneRowFails) {
    GanttLayout::Options options;
    options.pageHeight = 150;
    EXPECT_THROW(GanttLayout::compute(scheduleOf(5, 5), options), Failure);
}

// With from and to dates given, the timescale starts on that Monday and ends within the week after
// toDate, so a 300-day schedule fits a single tile.
TEST(GanttLayout, DatesGivenLimitTheTimescale) {
    GanttLayout::Options options;
    options.fromDate = ScheduleTime::fromParts(2024, 3, 11);
    options.toDate = ScheduleTime::fromParts(2024, 3, 15);
    const GanttLayout layout = GanttLayout::compute(scheduleOf(20, 300), options);
    EXPECT_EQ(layout.origin, ScheduleTime::fromParts(2024, 3, 11)); // a Monday
    EXPECT_LE(layout.end, ScheduleTime::fromParts(2024, 3, 18));
    EXPECT_EQ(layout.tiles.size(), 1u);
}

// The minor unit grows with the span: 20 days shows days, 150 shows weeks and 1000 shows months.
TEST(GanttLayout, TimescaleUnitFollowsTheSpan) {
    const GanttLayout::Options options;
    EXPECT_EQ(GanttLayout::compute(scheduleOf(5, 20), options).minorUnit,
              GanttLayout::TimeUnit::Day);
    EXPECT_EQ(GanttLayout::compute(scheduleOf(5, 150), options).minorUnit,
              GanttLayout::TimeUnit::Week);
    EXPECT_EQ(GanttLayout::compute(scheduleOf(5, 1000), options).minorUnit,
              GanttLayout::TimeUnit::Month);
}

namespace {

// How many pages a print asks for against the limit of one print; 0 when it may print.
struct PageCount {
    const char* name;
    int tasks;
    std::optional<int> toPage;
    int copies;
    // True when the print must be refused.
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
    const GanttLayout layout = GanttLayout::compute(schedule, {});
    PrintSettings settings;
    settings.toPage = count.toPage;
    settings.copies = count.copies;
    // The expected count is toPage (or every page of the layout) times copies, computed in 64
    // bits. CopiesPastTheLimit: 5 × 401 = 2005, more than 2000, so the print is refused;
    // RangeOfThem: 3 × 1 = 3.
    const long long pages =
        static_cast<long long>(count.toPage.value_or(static_cast<int>(layout.pages.size()))) *
        count.copies;
    QTemporaryDir folder;
    const std::string pdf = folder.filePath("plan.pdf").toStdString();
    try {
        // printPdf returns the page count of a single copy, hence the multiplication in the check
        // that follows.
        const int printed = GanttPrinter::printPdf(schedule, "Plan", pdf, settings);
        EXPECT_FALSE(count.refused) << printed;
        EXPECT_EQ(printed * count.copies, pages);
    } catch (const Failure& failure) {
        EXPECT_TRUE(count.refused) << failure.what();
        EXPECT_EQ(std::string(failure.what()),
                  "The Gantt chart would print " + std::to_string(pages) +
                      " pages, more than the 2000 one print may have; print a page range.");
        // A refused print must not leave even a partial file.
        EXPECT_FALSE(std::filesystem::exists(pdf));
    }
}

INSTANTIATE_TEST_SUITE_P(Prints, PageLimit,
                         testing::Values(PageCount{"HundredThousandTasks", 100'000, {}, 1, true},
                                         PageCount{"RangeOfThem", 100'000, 3, 1, false},
                                         PageCount{"CopiesPastTheLimit", 300, 5, 401, true}),
                         [](const testing::TestParamInfo<PageCount>& p) { return p.param.name; });
