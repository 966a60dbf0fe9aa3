// What the Gantt painter draws, read back from the painter's calls rather than from pixels: the
// links, the shaded non-working days, the resources beside the bars, the timescale's labels and
// the legend.
#include "RecordingPaintDevice.h"
#include "support/Corpus.h"

#include "gantt/GanttLayout.h"
#include "gantt/GanttPainter.h"
#include "readers/ScheduleReader.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <tuple>

namespace {

using Call = RecordingPaintEngine::Call;
using Kind = RecordingPaintEngine::Kind;
using Calls = std::vector<Call>;

// The sample schedules that load() opens for names prefixed with "sample:".
const std::string samplesFolder = TANDOREL_SOURCE_DIR "/data/Samples/";

// Every page's calls.
std::vector<Calls> paintAll(const Schedule& schedule, const GanttLayout& layout,
                            GanttPainter::Style style = {}) {
    // A single painter draws every page; "plan.xml" is the file name that the legend test expects
    // to see printed.
    const GanttPainter gantt(schedule, layout, "plan.xml", style);
    std::vector<Calls> pages;
    for (const auto& page : layout.pages) {
        // Each page is recorded on its own device of paper size, so the calls of different pages
        // never mix.
        RecordingPaintDevice device(layout.options.pageWidth, layout.options.pageHeight);
        QPainter painter(&device);
        gantt.paintPage(painter, page);
        // The painter is ended before the calls are read, so the record covers all of the page's
        // painting.
        painter.end();
        pages.push_back(device.calls());
    }
    return pages;
}

// Paper tall enough for every row on one page.
GanttLayout onePage(const Schedule& schedule) {
    GanttLayout::Options options;
    // Grows the paper 15 points per task on top of a fixed 300; the tests that rely on this assert
    // that one page results.
    options.pageHeight = 300 + 15.0 * static_cast<double>(schedule.tasks.size());
    return GanttLayout::compute(schedule, options);
}

// Tasks start at 08:00 on the given day after the fixed Monday and end 9 hours after `days` whole
// days, so `days` 0 gives a task that ends at 17:00 the same day.
ScheduleTask task(int id, int startDay, int days) {
    ScheduleTask t;
    t.id = t.uniqueId = id;
    t.name = "Task " + std::to_string(id);
    t.start = ScheduleTime{ScheduleTime::fromParts(2024, 3, 4, 8).minutes +
                           startDay * ScheduleTime::MinutesPerDay};
    t.finish = ScheduleTime{t.start->minutes + days * ScheduleTime::MinutesPerDay + 9 * 60};
    return t;
}

// A negative lagDays gives a lead.
ScheduleLink link(int predecessor, LinkType type, int lagDays = 0) {
    return {predecessor, type, lagDays * 4800, DurationUnit::Days};
}

// A schedule with links of every type, lags and leads, and links to and from summaries.
Schedule linkedSchedule() {
    Schedule s;
    s.title = "Linked";
    ScheduleTask phase = task(1, 0, 12);
    phase.summary = true;
    // Index k holds the task with ID k+1, so tasks[6] below is task 7, the milestone.
    s.tasks = {phase,         task(2, 0, 3), task(3, 5, 2),  task(4, 4, 3),  task(5, 3, 4),
               task(6, 1, 2), task(7, 9, 0), task(8, 14, 2), task(9, 13, 2), task(10, 2, 5)};
    s.tasks[6].milestone = true;
    s.tasks[2].predecessors = {link(2, LinkType::FinishToStart, 1)};
    s.tasks[3].predecessors = {link(2, LinkType::FinishToStart, -1)};  // a lead
    s.tasks[4].predecessors = {link(3, LinkType::StartToStart, -2)};   // upward, a lead
    s.tasks[5].predecessors = {link(5, LinkType::StartToFinish, 0)};   // doubles back
    s.tasks[6].predecessors = {link(4, LinkType::FinishToFinish, 2)};  // onto a milestone
    s.tasks[7].predecessors = {link(1, LinkType::FinishToStart, 1)};   // from a summary
    s.tasks[8].predecessors = {link(7, LinkType::StartToFinish, 4)};   // clear of the bars
    // Gives eight links in all, one per line above, which LinksDrawn checks for the built
    // schedule.
    s.tasks[0].predecessors = {link(10, LinkType::FinishToFinish, 0)}; // to a summary, upward
    return s;
}

using LinkKey = std::tuple<int, int, int>; // predecessor, successor, type

// The links the chart should show: those between tasks in the layout's rows that are not blank and
// have a start, leaving out self-links. The multiset keeps repeated links between the same pair.
std::multiset<LinkKey> fileLinks(const Schedule& schedule, const GanttLayout& layout) {
    std::set<int> drawn;
    for (const auto row : layout.rows) {
        const auto& t = schedule.tasks[row];
        if (!t.blank && t.start)
            drawn.insert(t.uniqueId);
    }
    std::multiset<LinkKey> links;
    for (const auto row : layout.rows) {
        const auto& t = schedule.tasks[row];
        if (!drawn.count(t.uniqueId))
            continue;
        for (const auto& l : t.predecessors)
            if (drawn.count(l.predecessorUniqueId) && l.predecessorUniqueId != t.uniqueId)
                links.insert({l.predecessorUniqueId, t.uniqueId, static_cast<int>(l.type)});
    }
    return links;
}

// The boxes of the small text drawn beside the bars (6.5 points), each with the margin the
// painter keeps lines out of.
std::vector<QRectF> labelBoxes(const Calls& calls, double margin = 1) {
    std::vector<QRectF> boxes;
    for (const auto& call : calls)
        if (call.kind == Kind::Text && call.clip.isValid() && call.text.size() > 0 &&
            call.points.value(0).y() > 0)
            boxes.emplace_back(call.points[0].x() - margin, call.points[0].y() - 6.5,
                               call.width + 2 * margin, 8);
    return boxes;
}

// The links a page's drawing shows: a line that ends in an arrowhead, read back to the bars it
// joins. The line leaves a finish to the right and a start to the left; the arrow points left
// only into a finish.
std::multiset<LinkKey> drawnLinks(const Calls& calls, const Schedule& schedule,
                                  const GanttLayout& layout) {
    // Reads only the first page, so callers lay the chart out on one page.
    const auto& page = layout.pages.front();
    const double left = layout.chartLeft(page);
    const double bodyTop = layout.contentTop() + layout.columnHeaderHeight;
    auto taskAt = [&](double y) -> const ScheduleTask& {
        // Maps a y onto the page's row; for example, y = bodyTop + 1.5 * rowHeight gives row 1.
        // rows.at throws for a y below the last row.
        const auto row = static_cast<std::size_t>(std::floor((y - bodyTop) / layout.rowHeight));
        return schedule.tasks[layout.rows.at(page.firstRow + row)];
    };
    // A line broken behind a label continues on its other side, straight on.
    const auto boxes = labelBoxes(calls);
    // Two polylines belong to one line broken by a label when the last segment before the gap, the
    // gap and the first segment after it all head the same way along one axis, and the gap's
    // midpoint lies in a label's box.
    auto bridged = [&](const QPolygonF& before, const QPolygonF& after) {
        const QPointF a = before.back(), b = after.front();
        const QPointF in = a - before[before.size() - 2], gap = b - a, out = after[1] - b;
        auto direction = [](QPointF d) {
            return QPointF(d.x() > 0 ? 1 : d.x() < 0 ? -1 : 0, d.y() > 0 ? 1 : d.y() < 0 ? -1 : 0);
        };
        // A diagonal gap, or a turn at either side of it, is never a label's break.
        if (direction(in) != direction(gap) || direction(gap) != direction(out) ||
            (gap.x() != 0 && gap.y() != 0))
            return false;
        const QPointF middle = (a + b) / 2;
        return std::any_of(boxes.begin(), boxes.end(),
                           [&](const QRectF& box) { return box.contains(middle); });
    };
    std::multiset<LinkKey> links;
    // A link is a polyline followed at once by a polygon that starts at the polyline's last point,
    // its arrowhead.
    for (std::size_t i = 0; i + 1 < calls.size(); ++i) {
        const Call& line = calls[i];
        const Call& arrow = calls[i + 1];
        if (line.kind != Kind::Polyline || arrow.kind != Kind::Polygon ||
            arrow.points.front() != line.points.back() || line.points.size() < 2)
            continue;
        // Walks back over pieces bridged across labels to find where the line really starts.
        std::size_t first = i;
        while (first > 0 && calls[first - 1].kind == Kind::Polyline &&
               calls[first - 1].points.size() > 1 &&
               bridged(calls[first - 1].points, calls[first].points))
            --first;
        const QPointF from = calls[first].points[0];
        const QPointF tip = line.points.back();
        // The first segment heads right from a finish and left from a start; the last heads left
        // only into a finish.
        const bool fromFinish = calls[first].points[1].x() > from.x();
        const bool toFinish = line.points[line.points.size() - 2].x() > tip.x();
        const ScheduleTask& predecessor = taskAt(from.y());
        const ScheduleTask& successor = taskAt(tip.y());
        // The line starts on the bar's end.
        const double half = predecessor.milestone ? GanttLinkRouter::milestoneHalfWidth : 0;
        // A milestone has no span, so both of its ends lie at its start's x, one half width out to
        // either side.
        const double barEnd = fromFinish ? layout.xOf(predecessor.milestone ? *predecessor.start
                                                                            : *predecessor.finish) +
                                               half
                                         : layout.xOf(*predecessor.start) - half;
        EXPECT_NEAR(from.x(), left + barEnd, 1e-6) << predecessor.name;
        // The link type follows from which ends the line joins; for example, leaving a finish and
        // arriving at a start gives FinishToStart.
        const LinkType type = fromFinish
                                  ? (toFinish ? LinkType::FinishToFinish : LinkType::FinishToStart)
                                  : (toFinish ? LinkType::StartToFinish : LinkType::StartToStart);
        links.insert({predecessor.uniqueId, successor.uniqueId, static_cast<int>(type)});
    }
    return links;
}

Schedule load(const std::string& name) {
    if (name == "built")
        return linkedSchedule();
    // The 7 characters stripped are the "sample:" prefix.
    if (name.rfind("sample:", 0) == 0)
        return ScheduleReader::read(samplesFolder + name.substr(7));
    return ScheduleReader::read(corpus::path(name));
}

// The sources: the built schedule, four samples, the corpus files whose names begin with
// "task-links", and the name corpus_missing at most once.
std::vector<std::string> linkSources() {
    std::vector<std::string> names = {"built"};
    for (const char* sample : {"Garage Construction.xml", "Office Move.xml",
                               "Trade Show Exhibit.mpx", "Website Launch.xml"})
        names.push_back(std::string("sample:") + sample);
    for (const char* ending : {".mpp", ".xml", ".mpx"})
        for (const auto& name : corpus::files(ending))
            if (name.rfind("task-links", 0) == 0 ||
                (name == "corpus_missing" &&
                 std::find(names.begin(), names.end(), name) == names.end()))
                names.push_back(name);
    return names;
}

// gtest's parameter names may hold only letters, digits and underscores, so every other character
// becomes '_'.
std::string testName(const std::string& name) {
    std::string out;
    for (const char c : name)
        out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return out;
}

class LinksDrawn : public ::testing::TestWithParam<std::string> {};

} // namespace

TEST_P(LinksDrawn, EqualTheFilesLinks) {
    // Only corpus files depend on the corpus being present; the built schedule and the samples
    // always run.
    if (GetParam() != "built" && GetParam().rfind("sample:", 0) != 0)
        SKIP_WITHOUT_CORPUS();
    const Schedule schedule = load(GetParam());
    // Laid out on one page, so drawnLinks reading the first page sees every link.
    const GanttLayout layout = onePage(schedule);
    ASSERT_EQ(layout.pages.size(), 1u);
    const auto expected = fileLinks(schedule, layout);
    EXPECT_FALSE(expected.empty()); // every source here links its tasks
    if (GetParam() == "built") {
        EXPECT_EQ(expected.size(), 8u);
    }
    // Compares multisets, so a link drawn twice, or missing, fails the test.
    EXPECT_EQ(drawnLinks(paintAll(schedule, layout).front(), schedule, layout), expected);
}

INSTANTIATE_TEST_SUITE_P(Files, LinksDrawn, ::testing::ValuesIn(linkSources()),
                         [](const ::testing::TestParamInfo<std::string>& p) {
                             return testName(p.param);
                         });

namespace {

// The days under the shading the chart body carries, as day numbers.
std::set<std::int64_t> shadedDays(const Calls& calls, const GanttLayout& layout,
                                  const GanttLayout::Page& page) {
    // The page x of the timescale's origin on this tile, so that x - left divided by pointsPerDay
    // counts days from the origin.
    const double left = layout.chartLeft(page) - layout.tiles[page.tile].x;
    const std::int64_t origin = layout.origin.minutes / ScheduleTime::MinutesPerDay;
    std::set<std::int64_t> days;
    for (const auto& call : calls) {
        if (call.kind != Kind::Rect || call.brush.style() != Qt::SolidPattern ||
            call.brush.color() != GanttPainter::nonWorkingShade())
            continue;
        // Each shading rect becomes the days it covers; the 1e-6 pulls both ends inward, so a rect
        // from exactly day 5 to day 6 yields day 5 alone.
        const double from = (call.rect.left() - left) / layout.pointsPerDay;
        const double to = (call.rect.right() - left) / layout.pointsPerDay;
        for (auto d = static_cast<std::int64_t>(std::floor(from + 1e-6));
             d < static_cast<std::int64_t>(std::ceil(to - 1e-6)); ++d)
            days.insert(origin + d);
    }
    return days;
}

struct ShadeCase {
    const char* name;
    int spanDays;
    bool oddCalendar;
    // The shaded days of 2024 as "MM-DD"; none when the scale is too narrow to shade days.
    std::vector<const char*> shaded;
};

void PrintTo(const ShadeCase& c, std::ostream* os) {
    *os << c.name;
}

class Shading : public ::testing::TestWithParam<ShadeCase> {};

} // namespace

TEST_P(Shading, EqualsTheCalendarsNonWorkingDays) {
    const auto& c = GetParam();
    Schedule schedule;
    schedule.tasks = {task(1, 0, 2), task(2, c.spanDays, 1)};
    if (c.oddCalendar) {
        // Tuesdays off, Saturdays worked, a holiday, a worked Sunday, and a later exception
        // that wins over an earlier one.
        schedule.calendar.workingDays = {false, true, false, true, true, true, true};
        // Ranges include both ends; the 15 March exception comes after the 13–20 March one and so
        // makes the 15th a working day.
        schedule.calendar.exceptions = {
            {ScheduleTime::fromParts(2024, 3, 7), ScheduleTime::fromParts(2024, 3, 8), false},
            {ScheduleTime::fromParts(2024, 3, 10), ScheduleTime::fromParts(2024, 3, 10), true},
            {ScheduleTime::fromParts(2024, 3, 13), ScheduleTime::fromParts(2024, 3, 20), false},
            {ScheduleTime::fromParts(2024, 3, 15), ScheduleTime::fromParts(2024, 3, 15), true}};
    }
    const GanttLayout layout = GanttLayout::compute(schedule, {});
    std::set<std::int64_t> expected;
    // "MM-DD": atoi reads the month up to the '-', and atoi(day + 3) reads the day.
    for (const char* day : c.shaded)
        expected.insert(ScheduleTime::fromParts(2024, std::atoi(day), std::atoi(day + 3)).minutes /
                        ScheduleTime::MinutesPerDay);
    // Every page is checked, since each page carries the shading for its own rows.
    const auto pages = paintAll(schedule, layout);
    for (std::size_t p = 0; p < pages.size(); ++p)
        EXPECT_EQ(shadedDays(pages[p], layout, layout.pages[p]), expected) << "page " << p + 1;
    // Draft prints shade nothing.
    for (const auto& calls : paintAll(schedule, layout, {true, true, {}}))
        EXPECT_TRUE(shadedDays(calls, layout, layout.pages.front()).empty());
}

// The charts run from Monday 4 March to the day after the last bar's day and one more (12 and
// 20 days), or to the end of the week after the last bar's (80 days).
INSTANTIATE_TEST_SUITE_P(
    Calendars, Shading,
    ::testing::Values(
        ShadeCase{"DaysStandardWeek", 12, false, {"03-09", "03-10", "03-16", "03-17"}},
        // Tuesdays and Sundays off; 7-8 and 13-20 March off but for the 15th; the 10th worked.
        ShadeCase{"DaysOddCalendar",
                  20,
                  true,
                  {"03-05", "03-07", "03-08", "03-12", "03-13", "03-14", "03-16", "03-17", "03-18",
                   "03-19", "03-20", "03-24", "03-26"}},
        ShadeCase{"WeeksOddCalendar",
                  80,
                  true,
                  {"03-05", "03-07", "03-08", "03-12", "03-13", "03-14", "03-16", "03-17",
                   "03-18", "03-19", "03-20", "03-24", "03-26", "03-31", "04-02", "04-07",
                   "04-09", "04-14", "04-16", "04-21", "04-23", "04-28", "04-30", "05-05",
                   "05-07", "05-12", "05-14", "05-19", "05-21", "05-26", "05-28", "06-02"}},
        ShadeCase{"MonthsTooNarrowToShade", 400, true, {}}),
    [](const ::testing::TestParamInfo<ShadeCase>& p) { return std::string(p.param.name); });

namespace {

// The texts written in the chart body, right of where each row's bar starts, by task unique ID.
std::map<int, std::vector<std::string>> textsBesideBars(const Schedule& schedule,
                                                        const GanttLayout& layout) {
    // Collects texts across all pages by unique ID, so a bar whose text falls on two pages gives
    // two entries.
    std::map<int, std::vector<std::string>> texts;
    const auto pages = paintAll(schedule, layout);
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const auto& page = layout.pages[p];
        const double left = layout.chartLeft(page);
        const double bodyTop = layout.contentTop() + layout.columnHeaderHeight;
        const double bodyBottom = bodyTop + static_cast<double>(page.rowCount) * layout.rowHeight;
        for (const auto& call : pages[p]) {
            const QPointF at = call.points.value(0);
            // Keeps only text inside the chart body: right of the chart's left edge and between
            // the body's top and bottom.
            if (call.kind != Kind::Text || at.x() < left || at.y() < bodyTop || at.y() > bodyBottom)
                continue;
            const auto row = page.firstRow + static_cast<std::size_t>(
                                                 std::floor((at.y() - bodyTop) / layout.rowHeight));
            const auto& t = schedule.tasks[layout.rows.at(row)];
            // Each text must begin at or past its bar's start, in page coordinates.
            EXPECT_GE(at.x(), left + layout.xOf(*t.start) - layout.tiles[page.tile].x);
            texts[t.uniqueId].push_back(call.text.toStdString());
        }
    }
    return texts;
}

} // namespace

TEST(GanttPainter, ResourcesArePrintedRightOfTheirTasksBars) {
    Schedule schedule;
    // Resource 4 has an empty name; the assignments list task, then resource, then units.
    schedule.resources = {{1, "Mason"}, {2, "Joiner"}, {3, "Roofer"}, {4, ""}};
    ScheduleTask phase = task(1, 0, 6);
    phase.summary = true;
    ScheduleTask done = task(5, 6, 0);
    done.milestone = true;
    schedule.tasks = {phase, task(2, 0, 2), task(3, 2, 3), task(4, 4, 2), done, task(6, 5, 1)};
    schedule.assignments = {{2, 1, 1.0}, {2, 2, 0.5}, {3, 3, 2.0},  {4, 3, 1.0 / 3},
                            {1, 1, 1.0}, {5, 2, 1.0}, {6, 99, 1.0}, {6, 4, 1.0}};
    const auto texts = textsBesideBars(schedule, GanttLayout::compute(schedule, {}));
    const std::map<int, std::vector<std::string>> expected = {
        {2, {"Mason, Joiner[50%]"}},
        {3, {"Roofer[200%]"}},
        {4, {"Roofer[33%]"}},
        {5, {"3/10/24"}}, // a milestone shows its date, as Project's default
    };
    EXPECT_EQ(texts, expected); // nothing beside the summary, nor for unknown or unnamed people
}

namespace {

// The corpus's .mpp files whose MSPDI twin lies beside them.
std::vector<std::string> mppWithTwins() {
    std::vector<std::string> names;
    // Lists the folder with an error code instead of throwing, so an absent folder simply gives no
    // names.
    const std::filesystem::path folder = corpus::folder() + "resources-calendars";
    std::error_code error;
    if (corpus::available())
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            const std::string name = entry.path().filename().string();
            // Two naming families: "<stem>-mppNN.mpp" pairs with "<stem>-mspdi.xml", and
            // "mppNN<rest>.mpp" pairs with "mspdi<rest>.xml".
            static const std::regex family(R"((.*)-mpp\d+\.mpp)"), single(R"(mpp\d+(\w+)\.mpp)");
            std::smatch m;
            std::string twin;
            if (std::regex_match(name, m, family))
                twin = m[1].str() + "-mspdi.xml";
            else if (std::regex_match(name, m, single))
                twin = "mspdi" + m[1].str() + ".xml";
            if (!twin.empty() && std::filesystem::exists(folder / twin, error))
                names.push_back("resources-calendars/" + name);
        }
    // Sorting gives the parameters a fixed order.
    std::sort(names.begin(), names.end());
    if (names.empty())
        names.push_back("corpus_missing");
    return names;
}

std::string twinOf(const std::string& mpp) {
    // The same mapping as mppWithTwins, applied to a path that includes its folder; the single
    // pattern keeps the folder as group 1.
    static const std::regex family(R"((.*)-mpp\d+\.mpp)"), single(R"((.*/)mpp\d+(\w+)\.mpp)");
    std::smatch m;
    if (std::regex_match(mpp, m, family))
        return m[1].str() + "-mspdi.xml";
    std::regex_match(mpp, m, single);
    return m[1].str() + "mspdi" + m[2].str() + ".xml";
}

class ResourcesBesideBars : public ::testing::TestWithParam<std::string> {};

} // namespace

TEST_P(ResourcesBesideBars, EqualThoseOfTheMspdiTwin) {
    SKIP_WITHOUT_CORPUS();
    const Schedule mpp = ScheduleReader::read(corpus::path(GetParam()));
    const Schedule twin = ScheduleReader::read(corpus::path(twinOf(GetParam())));
    // The .mpp file and its twin must produce identical text beside each task's bar.
    EXPECT_EQ(textsBesideBars(mpp, onePage(mpp)), textsBesideBars(twin, onePage(twin)));
}

INSTANTIATE_TEST_SUITE_P(Corpus, ResourcesBesideBars, ::testing::ValuesIn(mppWithTwins()),
                         [](const ::testing::TestParamInfo<std::string>& p) {
                             return testName(p.param);
                         });

// A tile that starts inside a unit of the upper tier still names that unit, whole, in the part
// it shows; no label of the timescale is cut at a tile's edge.
TEST(GanttPainter, TimescaleLabelsStayWholeWithinTheirTile) {
    Schedule schedule;
    // A second task 6000 days on spreads the timescale over several tiles.
    schedule.tasks = {task(1, 0, 2), task(2, 6000, 2)};
    const GanttLayout layout = GanttLayout::compute(schedule, {});
    ASSERT_GT(layout.tiles.size(), 1u);
    const auto pages = paintAll(schedule, layout);
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const auto& page = layout.pages[p];
        const double left = layout.chartLeft(page);
        const double right = left + layout.tiles[page.tile].width;
        const double top = layout.contentTop();
        bool leftEdgeNamed = false;
        for (const auto& call : pages[p]) {
            const QPointF at = call.points.value(0);
            // Keeps only text in the timescale's header band, skipping the table's text left of
            // the chart.
            if (call.kind != Kind::Text || at.y() < top ||
                at.y() > top + layout.columnHeaderHeight || at.x() < left - 1)
                continue;
            EXPECT_GE(at.x(), left) << call.text.toStdString() << " on page " << p + 1;
            // The 0.01 allows for rounding in the measured text width.
            EXPECT_LE(at.x() + call.width, right + 0.01) << call.text.toStdString();
            // Text in the upper tier within 3 points of the tile's left edge names the unit that
            // the tile starts inside.
            if (at.y() < top + layout.columnHeaderHeight / 2 && at.x() < left + 3)
                leftEdgeNamed = true;
        }
        EXPECT_TRUE(leftEdgeNamed) << "page " << p + 1;
    }
}

TEST(GanttPainter, LegendNamesTheProjectTheDateAndTheBarKindsUsed) {
    Schedule schedule = linkedSchedule();
    schedule.tasks[3].percentComplete = 50;
    // Forty more tasks push the chart onto two pages, as asserted below.
    for (int tasks = 0; tasks < 40; ++tasks)
        schedule.tasks.push_back(task(100 + tasks, tasks % 10, 2));
    const GanttLayout layout = GanttLayout::compute(schedule, {});
    ASSERT_EQ(layout.pages.size(), 2u);
    // A style with a date of Monday 4 March, which the legend prints as "Date: Mon 3/4/24".
    const auto pages =
        paintAll(schedule, layout, {false, true, ScheduleTime::fromParts(2024, 3, 4)});
    for (std::size_t p = 0; p < pages.size(); ++p) {
        std::set<std::string> texts;
        std::size_t shapes = 0;
        for (const auto& call : pages[p]) {
            // The legend's calls are those lying wholly at or below legendTop.
            if (call.points.isEmpty() || call.points.boundingRect().top() < layout.legendTop())
                continue;
            if (call.kind == Kind::Text)
                texts.insert(call.text.toStdString());
            else
                ++shapes;
        }
        for (const char* text : {"Project: Linked", "Date: Mon 3/4/24", "plan.xml", "Task",
                                 "Progress", "Milestone", "Summary"})
            EXPECT_TRUE(texts.count(text)) << text << " on page " << p + 1;
        EXPECT_TRUE(texts.count("Page " + std::to_string(p + 1) + " of 2"));
        // The band's rule, and each key's bar (the summary's with its two ends).
        EXPECT_GE(shapes, 1u + 4u + 2u);
    }
}

namespace {

bool isLink(const Call& call) {
    // Link lines are told apart from other lines by their pen colour alone.
    return (call.kind == Kind::Polyline || call.kind == Kind::Line) &&
           call.pen.color() == QColor(0, 0, 200);
}

// Whether the segment a-b runs through the inside of the box.
bool crosses(QPointF a, QPointF b, const QRectF& box) {
    // Shrinks the box by 0.01 on each side, so a line that only touches its edge does not count,
    // then tests 101 evenly spaced points along the segment.
    const QRectF inner = box.adjusted(0.01, 0.01, -0.01, -0.01);
    for (int step = 0; step <= 100; ++step) {
        const QPointF p = a + (b - a) * (step / 100.0);
        if (inner.contains(p))
            return true;
    }
    return false;
}

class LabelsClearOfLinks : public ::testing::TestWithParam<std::string> {};

} // namespace

// No link line runs through the text beside a bar, and a line leaving a bar turns before the
// text's first letter.
TEST_P(LabelsClearOfLinks, NoSegmentCrossesALabel) {
    if (GetParam() == "corpus_missing")
        GTEST_SKIP() << "no corpus";
    const Schedule schedule = load(GetParam());
    const GanttLayout layout = GanttLayout::compute(schedule, {});
    const auto pages = paintAll(schedule, layout);
    std::size_t labels = 0, links = 0;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        std::vector<QRectF> boxes;
        // The text beside bars: the layout's labels, drawn in the chart's area.
        std::set<QString> sideTexts;
        for (const auto& label : layout.sideLabels)
            sideTexts.insert(QString::fromStdString(label.text));
        for (const auto& call : pages[p])
            if (call.kind == Kind::Text && sideTexts.count(call.text) &&
                call.points[0].x() > layout.chartLeft(layout.pages[p]))
                boxes.emplace_back(call.points[0].x(), call.points[0].y() - 5, call.width, 6);
        labels += boxes.size();
        for (const auto& call : pages[p]) {
            if (!isLink(call))
                continue;
            ++links;
            for (qsizetype i = 0; i + 1 < call.points.size(); ++i)
                for (const auto& box : boxes)
                    EXPECT_FALSE(crosses(call.points[i], call.points[i + 1], box))
                        << "page " << p + 1 << ": segment " << call.points[i].x() << ","
                        << call.points[i].y() << " to " << call.points[i + 1].x() << ","
                        << call.points[i + 1].y() << " through a label at " << box.x() << ","
                        << box.y();
        }
    }
    EXPECT_GT(links, 0u);
    // Only the samples are required to have text beside their bars; the other sources are not.
    if (GetParam().rfind("sample:", 0) == 0) {
        EXPECT_GT(labels, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, LabelsClearOfLinks, ::testing::ValuesIn(linkSources()),
                         [](const ::testing::TestParamInfo<std::string>& p) {
                             return testName(p.param);
                         });

// On a chart several pages across, every page repeats the ID and Task Name of its rows, with the
// row lines, so that each bar can be named on its own page.
TEST(GanttPainter, PagesAcrossRepeatTheFirstColumns) {
    Schedule schedule;
    for (int i = 1; i <= 12; ++i)
        schedule.tasks.push_back(task(i, (i - 1) * 1500, 20));
    GanttLayout::Options options;
    options.printBlankPages = true;
    const GanttLayout layout = GanttLayout::compute(schedule, options);
    ASSERT_GT(layout.tiles.size(), 2u);
    const auto pages = paintAll(schedule, layout);
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const auto& page = layout.pages[p];
        const double left = layout.contentLeft();
        const double chartLeft = layout.chartLeft(page);
        std::set<std::string> tableTexts;
        std::size_t rowLines = 0;
        for (const auto& call : pages[p]) {
            if (call.kind == Kind::Text && call.points[0].x() < chartLeft)
                tableTexts.insert(call.text.toStdString());
            // A row line is horizontal and runs from the table's left edge to the chart's left.
            if (call.kind == Kind::Line && call.points[0].x() == left &&
                std::abs(call.points[1].x() - chartLeft) < 1e-6 &&
                call.points[0].y() == call.points[1].y())
                ++rowLines;
        }
        for (std::size_t r = page.firstRow; r < page.firstRow + page.rowCount; ++r) {
            const auto& t = schedule.tasks[layout.rows[r]];
            EXPECT_TRUE(tableTexts.count(std::to_string(t.id))) << "page " << p + 1;
            EXPECT_TRUE(tableTexts.count(t.name)) << t.name << " on page " << p + 1;
        }
        // The Duration column's header appears only on pages of the first tile, showing that the
        // other pages repeat only the ID and Task Name columns.
        EXPECT_EQ(tableTexts.count("Duration"), page.tile == 0 ? 1u : 0u) << "page " << p + 1;
        // At least one row line for each row on the page.
        EXPECT_GE(rowLines, page.rowCount) << "page " << p + 1;
    }
}
