// Where link lines run: their shapes for the four link types, and how pages cut them.
#include "gantt/GanttLinkRouter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Point = GanttLinkRouter::Point;

// Builds a dated task whose ID and unique ID are the same; its finish lies `days` whole days after
// its start, so `days` 0 gives a zero-length task, which the shape cases use for milestones.
ScheduleTask task(int id, ScheduleTime start, int days) {
    ScheduleTask t;
    t.id = t.uniqueId = id;
    t.name = "Task " + std::to_string(id);
    t.start = start;
    t.finish = ScheduleTime{start.minutes + days * ScheduleTime::MinutesPerDay};
    return t;
}

// Day n counts whole days from a fixed Monday at 08:00, and n may be negative; for example,
// day(-4) lies four days before the predecessor's start.
ScheduleTime day(int n) {
    return ScheduleTime{ScheduleTime::fromParts(2024, 3, 4, 8).minutes +
                        n * ScheduleTime::MinutesPerDay};
}

enum class Arrow { Down, Up, Right, Left };

// Reads the arrow's direction from the route's last segment, so the route needs at least two
// points; a last segment of zero length reads as Up.
Arrow arrowOf(const std::vector<Point>& points) {
    const Point& a = points[points.size() - 2];
    const Point& b = points.back();
    if (a.x == b.x)
        return b.y > a.y ? Arrow::Down : Arrow::Up;
    return b.x > a.x ? Arrow::Right : Arrow::Left;
}

// One link shape to check: the link type, where the successor sits in time and in row order, which
// bar ends the line should join, and the route's expected arrow and point count.
struct ShapeCase {
    const char* name;
    LinkType type;
    int successorStartDay; // the predecessor runs from day 0 to day 3
    bool successorAbove;
    bool successorMilestone;
    bool fromFinish; // the line leaves the predecessor's finish (else its start)
    bool toFinish;   // it ends on the successor's finish (else its start)
    Arrow arrow;
    // The number of points the route must have; a line that has to double back around the bars
    // needs 6 points instead of 3 or 4.
    std::size_t points;
    bool predecessorLabelled = false; // a resource's name is written right of its bar
};

// Lets gtest print the case by its name rather than as raw bytes.
void PrintTo(const ShapeCase& c, std::ostream* os) {
    *os << c.name;
}

class LinkShape : public ::testing::TestWithParam<ShapeCase> {};

// Sums |dx| + |dy| for each segment, which equals the drawn length only while every segment is
// horizontal or vertical.
double length(const std::vector<Point>& points) {
    double total = 0;
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        total += std::abs(points[i + 1].x - points[i].x) + std::abs(points[i + 1].y - points[i].y);
    return total;
}

} // namespace

TEST_P(LinkShape, RunsFromTheRightEndToTheRightEnd) {
    const auto& c = GetParam();
    Schedule schedule;
    ScheduleTask predecessor = task(1, day(0), 3);
    // A plain successor lasts 2 days; a milestone lasts none.
    ScheduleTask successor = task(2, day(c.successorStartDay), c.successorMilestone ? 0 : 2);
    successor.milestone = c.successorMilestone;
    // The link's lag is 0, so the successor's start day alone decides whether the line meets a gap
    // or an overlap; for example, FinishToStart with the successor on day 5 leaves 2 clear days
    // after the predecessor's finish on day 3, while day 2 overlaps it by one day.
    successor.predecessors.push_back({1, c.type, 0, DurationUnit::Days});
    // Assigning a resource puts text right of the predecessor's bar, so the line must still take
    // the same shape while it stays clear of that text.
    if (c.predecessorLabelled) {
        schedule.resources = {{1, "Mason"}};
        schedule.assignments = {{1, 1, 1.0}};
    }
    // Row order follows task order, so when successorAbove is set the successor takes row 0 and
    // the predecessor row 1.
    schedule.tasks = c.successorAbove ? std::vector{successor, predecessor}
                                      : std::vector{predecessor, successor};
    const GanttLayout layout = GanttLayout::compute(schedule, {});
    const auto routes = GanttLinkRouter::route(schedule, layout);
    ASSERT_EQ(routes.size(), 1u);
    const auto& points = routes[0].points;
    ASSERT_EQ(points.size(), c.points);
    EXPECT_EQ(routes[0].type, c.type);

    // Row r's middle is (r + 0.5) * rowHeight in route coordinates, where row 0's top is y = 0;
    // with the successor above, the predecessor's middle is 1.5 * rowHeight.
    const double predecessorMid = (c.successorAbove ? 1.5 : 0.5) * layout.rowHeight;
    const double successorMid = (c.successorAbove ? 0.5 : 1.5) * layout.rowHeight;
    EXPECT_DOUBLE_EQ(points.front().y, predecessorMid);
    // A line that leaves the predecessor's start begins at day(0), which is where the predecessor
    // starts.
    EXPECT_DOUBLE_EQ(points.front().x, layout.xOf(c.fromFinish ? *predecessor.finish : day(0)));
    // Off the bar first: right from a finish, left from a start.
    EXPECT_EQ(points[1].x > points[0].x, c.fromFinish);
    EXPECT_EQ(arrowOf(points), c.arrow);

    const double start = layout.xOf(*successor.start);
    const double finish = layout.xOf(*successor.finish);
    const double half = c.successorMilestone ? GanttLinkRouter::milestoneHalfWidth : 0;
    const Point tip = points.back();
    // An arrow that comes down or up lands on the bar's top or bottom edge: for a bar, between its
    // start and 3 points inside it, 3.5 points from the row's middle; for a milestone, at its
    // middle, one half width from the row's middle.
    if (c.arrow == Arrow::Down || c.arrow == Arrow::Up) {
        // Onto the bar's edge, just inside its start (a milestone's middle).
        EXPECT_GE(tip.x, start);
        EXPECT_LE(tip.x, c.successorMilestone ? start : start + 3);
        // Down means the line arrives from above, so the tip sits above the middle; this is the -1
        // factor.
        EXPECT_DOUBLE_EQ(tip.y, successorMid + (c.arrow == Arrow::Down ? -1 : 1) *
                                                   (c.successorMilestone ? half : 3.5));
    } else {
        EXPECT_DOUBLE_EQ(tip.y, successorMid);
        EXPECT_DOUBLE_EQ(tip.x, c.toFinish ? finish + half : start - half);
    }
}

// Two worked shapes: in StartToFinishClear the successor runs from day -4 to day -2, before the
// predecessor's start on day 0, so 4 points reach it. In StartToFinishOverlapping it runs from day
// -1 to day 1, past day 0, so the line has to double back and needs 6 points.
INSTANTIATE_TEST_SUITE_P(
    Types, LinkShape,
    ::testing::Values(ShapeCase{"FinishToStartWithLag", LinkType::FinishToStart, 5, false, false,
                                true, false, Arrow::Down, 3},
                      ShapeCase{"FinishToStartUpward", LinkType::FinishToStart, 5, true, false,
                                true, false, Arrow::Up, 3},
                      ShapeCase{"FinishToStartWithLeadDoublesBack", LinkType::FinishToStart, 2,
                                false, false, true, false, Arrow::Right, 6},
                      ShapeCase{"FinishToStartWithLeadFromLabelledBar", LinkType::FinishToStart, 2,
                                false, false, true, false, Arrow::Right, 6, true},
                      ShapeCase{"FinishToStartOntoMilestone", LinkType::FinishToStart, 5, false,
                                true, true, false, Arrow::Down, 3},
                      ShapeCase{"StartToStartWithLag", LinkType::StartToStart, 1, false, false,
                                false, false, Arrow::Right, 4},
                      ShapeCase{"StartToStartWithLead", LinkType::StartToStart, -2, false, false,
                                false, false, Arrow::Right, 4},
                      ShapeCase{"FinishToFinish", LinkType::FinishToFinish, 2, false, false, true,
                                true, Arrow::Left, 4},
                      ShapeCase{"FinishToFinishUpward", LinkType::FinishToFinish, 2, true, false,
                                true, true, Arrow::Left, 4},
                      ShapeCase{"StartToFinishClear", LinkType::StartToFinish, -4, false, false,
                                false, true, Arrow::Left, 4},
                      ShapeCase{"StartToFinishOverlapping", LinkType::StartToFinish, -1, false,
                                false, false, true, Arrow::Left, 6},
                      ShapeCase{"StartToFinishOntoMilestone", LinkType::StartToFinish, -4, false,
                                true, false, true, Arrow::Left, 4}),
    [](const ::testing::TestParamInfo<ShapeCase>& p) { return std::string(p.param.name); });

// The arrow comes down a little inside the successor's start; on a bar too short for that inset,
// in the bar's middle.
TEST(GanttLinkRouter, FinishToStartLandsMidwayOnAShortBar) {
    Schedule schedule;
    // A zero-day task whose finish is then moved 60 minutes past its start, giving a bar only a
    // sliver wide.
    ScheduleTask successor = task(2, day(5), 0);
    successor.finish = ScheduleTime{successor.start->minutes + 60};
    successor.predecessors.push_back({1, LinkType::FinishToStart, 0, DurationUnit::Days});
    schedule.tasks = {task(1, day(0), 3), successor};
    const GanttLayout layout = GanttLayout::compute(schedule, {});
    const double start = layout.xOf(*successor.start);
    const double finish = layout.xOf(*successor.finish);
    // Guards the fixture: if the scale made this bar 6 points wide or more, the test would no
    // longer exercise the short-bar case.
    ASSERT_LT(finish - start, 6.0) << "the fixture's bar is not short";
    const auto routes = GanttLinkRouter::route(schedule, layout);
    ASSERT_EQ(routes.size(), 1u);
    // The tip's x is the midpoint of the bar's two ends, rather than start plus the inset.
    EXPECT_DOUBLE_EQ(routes[0].points.back().x, (start + finish) / 2);
}

TEST(GanttLinkRouter, LinksToMissingBlankOrUndatedTasksAndSelfLinksAreLeftOut) {
    Schedule schedule;
    // Task 2 is then blanked, task 3 loses its start, and task 4 links to tasks 2, 3, 4 (itself)
    // and 99 (missing), as well as to task 1.
    schedule.tasks = {task(1, day(0), 2), task(2, day(3), 2), task(3, day(4), 1),
                      task(4, day(5), 1)};
    schedule.tasks[1].blank = true;
    schedule.tasks[2].start.reset();
    schedule.tasks[3].predecessors = {{2, LinkType::FinishToStart, 0, DurationUnit::Days},
                                      {3, LinkType::FinishToStart, 0, DurationUnit::Days},
                                      {4, LinkType::FinishToStart, 0, DurationUnit::Days},
                                      {99, LinkType::FinishToStart, 0, DurationUnit::Days},
                                      {1, LinkType::FinishToStart, 0, DurationUnit::Days}};
    const auto routes =
        GanttLinkRouter::route(schedule, GanttLayout::compute(schedule, GanttLayout::Options{}));
    // Of the five links, only the one from task 1 is routed.
    ASSERT_EQ(routes.size(), 1u);
    EXPECT_EQ(routes[0].predecessorUniqueId, 1);
}

namespace {

// Spreads `tasks` tasks evenly over `spanDays` days, which the layout cuts into pages down,
// across, or both.
struct CutCase {
    const char* name;
    int tasks;
    int spanDays;
};

void PrintTo(const CutCase& c, std::ostream* os) {
    *os << c.name;
}

class LinkCut : public ::testing::TestWithParam<CutCase> {};

} // namespace

// Each page shows the part of every line that falls on its chart, and nothing over the table,
// the header or the legend: the pieces of all pages add up to the whole line, the arrowhead once.
TEST_P(LinkCut, PagesShowEachLineOnceAndOnlyOnTheirChart) {
    const auto& c = GetParam();
    Schedule schedule;
    for (int i = 1; i <= c.tasks; ++i) {
        // Integer division spaces the starts; for example, 80 tasks over 20 days put task i on day
        // 20*(i-1)/79. The max(1, …) prevents division by zero for a single task.
        const int startDay = c.spanDays * (i - 1) / std::max(1, c.tasks - 1);
        schedule.tasks.push_back(task(i, day(startDay), 2));
    }
    // Links of every type, between neighbours and across many rows, both ways.
    const LinkType types[] = {LinkType::FinishToStart, LinkType::StartToStart,
                              LinkType::FinishToFinish, LinkType::StartToFinish};
    // Each task links to the one before it; past task 40 it also links to the task 37 rows up, and
    // while task i+33 exists it links from that task lower down. The type rotates with i, so long
    // lines in both directions cross page breaks.
    for (int i = 2; i <= c.tasks; ++i) {
        auto& links = schedule.tasks[static_cast<std::size_t>(i - 1)].predecessors;
        links.push_back({i - 1, types[i % 4], 0, DurationUnit::Days});
        if (i > 40)
            links.push_back({i - 37, types[(i / 3) % 4], 0, DurationUnit::Days});
        if (i + 33 <= c.tasks)
            links.push_back({i + 33, types[(i / 5) % 4], 0, DurationUnit::Days});
    }
    const GanttLayout layout = GanttLayout::compute(schedule, {});
    const auto routes = GanttLinkRouter::route(schedule, layout);
    ASSERT_FALSE(routes.empty());
    // With a single page there would be nothing to cut, so the test requires more than one.
    ASSERT_GT(layout.pages.size(), 1u);
    for (const auto& route : routes) {
        double drawn = 0;
        int arrows = 0;
        for (const auto& page : layout.pages) {
            // The page's chart area in page coordinates: the tile's width across, and the page's
            // rows down from the top of the body under the column header.
            const double left = layout.chartLeft(page);
            const double right = left + layout.tiles[page.tile].width;
            const double top = layout.contentTop() + layout.columnHeaderHeight;
            const double bottom = top + static_cast<double>(page.rowCount) * layout.rowHeight;
            for (const auto& piece : GanttLinkRouter::piecesOnPage(route, layout, page)) {
                for (const auto& p : piece.points) {
                    // The 1e-9 slack allows for rounding in the piece's clipped ends.
                    EXPECT_GE(p.x, left - 1e-9);
                    EXPECT_LE(p.x, right + 1e-9);
                    EXPECT_GE(p.y, top - 1e-9);
                    EXPECT_LE(p.y, bottom + 1e-9);
                }
                drawn += length(piece.points);
                // piece.arrow is a flag, so this counts the pieces that carry the arrowhead.
                arrows += piece.arrow;
                // The arrowhead sits on the route's tip, wherever the piece before it ended.
                if (piece.arrow) {
                    const Point tip = route.points.back();
                    // Maps the route's tip onto the page by shifting it by the page's chart left
                    // less the tile's x, and by the body top less the first row's top.
                    EXPECT_DOUBLE_EQ(piece.points.back().x,
                                     left + tip.x - layout.tiles[page.tile].x);
                    EXPECT_DOUBLE_EQ(piece.points.back().y,
                                     top + tip.y - layout.rowTop(page.firstRow));
                }
            }
        }
        // If the lengths match, no part of the line is lost or drawn twice across the pages.
        EXPECT_NEAR(drawn, length(route.points), 1e-6)
            << route.predecessorUniqueId << " -> " << route.successorUniqueId;
        EXPECT_EQ(arrows, 1) << route.predecessorUniqueId << " -> " << route.successorUniqueId;
    }
}

// A line running down exactly where one tile of the timescale ends and the next begins is drawn
// once, on the page of the tile it begins.
TEST(GanttLinkRouter, ALineOnATileBoundaryIsDrawnOnceOnTheLaterTile) {
    Schedule schedule;
    // Starts 3000 days apart make the timescale wider than one tile.
    for (int i = 1; i <= 3; ++i)
        schedule.tasks.push_back(task(i, day(3000 * (i - 1)), 2));
    const GanttLayout layout = GanttLayout::compute(schedule, {});
    ASSERT_GE(layout.tiles.size(), 2u);
    // The x at which tile 1 begins, in route coordinates; the hand-made route below runs down
    // exactly along it, from row 0's middle to row 2's middle.
    const double boundary = layout.tiles[1].x;
    const double top = layout.rowHeight / 2;
    const double bottom = 2.5 * layout.rowHeight;
    const GanttLinkRouter::Route route{
        1,
        3,
        LinkType::FinishToStart,
        {{boundary - 20, top}, {boundary, top}, {boundary, bottom}, {boundary + 20, bottom}}};
    double drawn = 0;
    double downTheBoundary = 0;
    std::size_t boundaryTile = 0;
    for (const auto& page : layout.pages) {
        for (const auto& piece : GanttLinkRouter::piecesOnPage(route, layout, page)) {
            drawn += length(piece.points);
            for (std::size_t i = 0; i + 1 < piece.points.size(); ++i)
                if (piece.points[i].x == piece.points[i + 1].x) {
                    downTheBoundary += std::abs(piece.points[i + 1].y - piece.points[i].y);
                    boundaryTile = page.tile;
                }
        }
    }
    EXPECT_DOUBLE_EQ(drawn, length(route.points));
    // The whole vertical run is drawn once, and on tile 1 rather than split between the tiles or
    // doubled.
    EXPECT_DOUBLE_EQ(downTheBoundary, bottom - top);
    EXPECT_EQ(boundaryTile, 1u);
}

// 80 tasks over 20 days only need to be cut down the page; over 6000 days they are also cut across
// tiles.
INSTANTIATE_TEST_SUITE_P(Pages, LinkCut,
                         ::testing::Values(CutCase{"DownThreePages", 80, 20},
                                           CutCase{"AcrossTiles", 80, 6000}),
                         [](const ::testing::TestParamInfo<CutCase>& p) {
                             return std::string(p.param.name);
                         });
