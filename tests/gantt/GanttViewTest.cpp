// The three views on the layout model: which bars a task gets in each, their colours by
// criticality, the slack bar's extent, the status date line and the legend's keys; then what the
// painter draws of them, read back through the recording painter.
#include "RecordingPaintDevice.h"

#include "gantt/GanttBarStyle.h"
#include "gantt/GanttLayout.h"
#include "gantt/GanttPainter.h"
#include "gantt/GanttViewName.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using BarKind = GanttBarStyle::BarKind;
using Band = GanttBarStyle::Band;

// Every test date falls in March 2024 on the hour, so each expected time in the bar strings has
// zero minutes unless the code derives it.
ScheduleTime at(int day, int hour) {
    return ScheduleTime::fromParts(2024, 3, day, hour);
}

// Drops the year so the expected strings stay short: at(6, 17) prints as "03/06 17:00"; the
// 16-byte buffer holds those 11 characters and the terminator.
std::string text(ScheduleTime time) {
    int year, month, day, hour, minute;
    time.toParts(year, month, day, hour, minute);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d/%02d %02d:%02d", month, day, hour, minute);
    return buffer;
}

std::string describe(const std::vector<GanttBarStyle::Bar>& bars) {
    // Indexed by the enum's integer value, so this order must match BarKind's declaration order,
    // and the bands table must match Band's, or every expected string reads wrong.
    static const char* const kinds[] = {
        "Task",         "Progress", "Milestone",         "Summary", "Critical", "TaskDone",
        "CriticalDone", "Baseline", "BaselineMilestone", "Slack",   "Deadline", "StatusDate"};
    static const char* const bands[] = {"full", "upper", "lower", "thin"};
    std::string out;
    for (const auto& bar : bars) {
        // An empty bar list gives the empty string, which is what the blank-row case expects.
        if (!out.empty())
            out += "; ";
        out += std::string(kinds[static_cast<int>(bar.kind)]) + " " + text(bar.from);
        // A bar whose ends coincide, such as a milestone or a deadline marker, prints a single
        // time.
        if (bar.to != bar.from)
            out += "-" + text(bar.to);
        out += std::string(" ") + bands[static_cast<int>(bar.band)];
    }
    return out;
}

// Monday 4 March 2024 08:00 to Friday 8 March 17:00, planned for Monday to Wednesday.
ScheduleTask plannedTask() {
    // The baseline finishes Wednesday 17:00, two days before the scheduled finish, so the tracking
    // view's baseline bar is visibly shorter than the task bar.
    ScheduleTask t;
    t.id = t.uniqueId = 1;
    t.name = "Walls";
    t.start = at(4, 8);
    t.finish = at(8, 17);
    t.baselineStart = at(4, 8);
    t.baselineFinish = at(6, 17);
    return t;
}

// The name labels the test instance; edit changes the planned task before styling; bars is the
// describe() text the view must give back.
struct BarCase {
    const char* name;
    GanttView view;
    std::function<void(ScheduleTask&)> edit;
    const char* bars;
};

// Lets gtest print just the case name in failure messages instead of dumping the struct's bytes.
void PrintTo(const BarCase& c, std::ostream* os) {
    *os << c.name;
}

class BarsOfATask : public ::testing::TestWithParam<BarCase> {};

} // namespace

// The schedule is left empty, so only the edited task and the view decide the bars.
TEST_P(BarsOfATask, AreTheViewsDefaultBars) {
    Schedule schedule;
    ScheduleTask task = plannedTask();
    GetParam().edit(task);
    EXPECT_EQ(describe(GanttBarStyle::of(schedule, GetParam().view, task).bars), GetParam().bars);
}

INSTANTIATE_TEST_SUITE_P(
    Views, BarsOfATask,
    ::testing::Values(
        BarCase{"ChartTaskWithProgress", GanttView::GanttChart,
                [](ScheduleTask& edited) {
                    // Half of the span Monday 08:00 to Friday 17:00, which is 105 hours, is 52.5
                    // hours, so progress ends Wednesday 12:30; criticality does not change the
                    // Gantt Chart's bar kind.
                    edited.percentComplete = 50;
                    edited.critical = true;
                },
                "Task 03/04 08:00-03/08 17:00 full; Progress 03/04 08:00-03/06 12:30 full"},
        BarCase{"ChartDeadline", GanttView::GanttChart,
                [](ScheduleTask& edited) { edited.deadline = at(11, 17); },
                "Task 03/04 08:00-03/08 17:00 full; Deadline 03/11 17:00 full"},
        BarCase{"TrackingCriticalHalfDone", GanttView::TrackingGantt,
                [](ScheduleTask& edited) {
                    // The tracking view splits the bar at the same 12:30 into a done and a to-do
                    // part in the upper band, with the baseline in the lower band.
                    edited.percentComplete = 50;
                    edited.critical = true;
                },
                "CriticalDone 03/04 08:00-03/06 12:30 upper; Critical 03/06 12:30-03/08 17:00 "
                "upper; Baseline 03/04 08:00-03/06 17:00 lower"},
        BarCase{"TrackingNotStartedNoBaseline", GanttView::TrackingGantt,
                [](ScheduleTask& edited) {
                    // Without a baseline no lower bar appears, and an uncritical task with no
                    // progress stays a single Task bar.
                    edited.baselineStart.reset();
                    edited.baselineFinish.reset();
                    edited.critical = false;
                },
                "Task 03/04 08:00-03/08 17:00 upper"},
        BarCase{"TrackingDone", GanttView::TrackingGantt,
                [](ScheduleTask& edited) { edited.percentComplete = 100; },
                "TaskDone 03/04 08:00-03/08 17:00 upper; Baseline 03/04 08:00-03/06 17:00 lower"},
        BarCase{"TrackingMilestoneOverItsBaseline", GanttView::TrackingGantt,
                [](ScheduleTask& edited) {
                    // Both the milestone and its baseline have equal ends, so each prints one
                    // time.
                    edited.milestone = true;
                    edited.finish = edited.start;
                    edited.baselineStart = edited.baselineFinish = at(5, 17);
                },
                "Milestone 03/04 08:00 upper; BaselineMilestone 03/05 17:00 lower"},
        BarCase{"TrackingSummaryOverItsBaseline", GanttView::TrackingGantt,
                [](ScheduleTask& edited) {
                    // A summary row keeps its Summary bar even when flagged critical.
                    edited.summary = true;
                    edited.critical = true;
                },
                "Summary 03/04 08:00-03/08 17:00 upper; Baseline 03/04 08:00-03/06 17:00 lower"},
        BarCase{"DetailSlackToTheLateFinish", GanttView::DetailGantt,
                [](ScheduleTask& edited) {
                    edited.critical = false;
                    // 4800 tenths of a minute is 480 minutes, one 8-hour working day; two days
                    // from Friday 17:00 skip Saturday and Sunday and end Tuesday 12 March 17:00.
                    edited.totalSlack = 2 * 4800; // two working days: over the weekend
                },
                "Task 03/04 08:00-03/08 17:00 full; Slack 03/08 17:00-03/12 17:00 thin"},
        BarCase{"DetailPartDaySlack", GanttView::DetailGantt,
                [](ScheduleTask& edited) {
                    edited.critical = false;
                    // 6000 tenths is 10 hours: one working day carries Friday 17:00 to Monday
                    // 17:00, and the remaining two hours are added on to 19:00.
                    edited.totalSlack = 4800 + 1200; // a day and two hours
                },
                "Task 03/04 08:00-03/08 17:00 full; Slack 03/08 17:00-03/11 19:00 thin"},
        BarCase{"DetailCriticalWithoutSlack", GanttView::DetailGantt,
                [](ScheduleTask& edited) {
                    edited.critical = true;
                    // With no slack there is nothing past the finish to draw, so the critical bar
                    // stands alone.
                    edited.totalSlack = 0;
                },
                "Critical 03/04 08:00-03/08 17:00 full"},
        BarCase{"DetailNegativeSlackHasNoBar", GanttView::DetailGantt,
                [](ScheduleTask& edited) { edited.totalSlack = -4800; },
                "Critical 03/04 08:00-03/08 17:00 full"},
        BarCase{"DetailCriticalFromSlackWhereNotStored", GanttView::DetailGantt,
                [](ScheduleTask& edited) { edited.totalSlack = 0; },
                "Critical 03/04 08:00-03/08 17:00 full"},
        BarCase{"DetailFinishedIsNeverCritical", GanttView::DetailGantt,
                [](ScheduleTask& edited) {
                    // Zero slack would otherwise make this critical; an actual finish turns it
                    // back into a plain Task bar.
                    edited.totalSlack = 0;
                    edited.actualFinish = edited.finish;
                },
                "Task 03/04 08:00-03/08 17:00 full"},
        BarCase{"BlankRowHasNone", GanttView::TrackingGantt,
                [](ScheduleTask& edited) { edited.blank = true; }, ""}),
    [](const ::testing::TestParamInfo<BarCase>& p) { return std::string(p.param.name); });

// sideText is optional: only the tracking view fills it, here with the percent complete written as
// "45%".
TEST(GanttBarStyle, TrackingWritesThePercentCompleteOthersTheirOwnText) {
    Schedule schedule;
    ScheduleTask task = plannedTask();
    task.percentComplete = 45;
    EXPECT_EQ(GanttBarStyle::of(schedule, GanttView::TrackingGantt, task).sideText, "45%");
    EXPECT_FALSE(GanttBarStyle::of(schedule, GanttView::GanttChart, task).sideText);
    EXPECT_FALSE(GanttBarStyle::of(schedule, GanttView::DetailGantt, task).sideText);
}

namespace {

// Row 0 is the outline-level-0 root; Walls is 40% done, critical and has a baseline; Roof is
// uncritical with one day of slack and no baseline; the status date falls inside both tasks' span.
Schedule statusSchedule() {
    Schedule s;
    s.title = "Status";
    ScheduleTask root;
    root.outlineLevel = 0;
    s.tasks.push_back(root);
    ScheduleTask walls = plannedTask();
    walls.percentComplete = 40;
    walls.critical = true;
    s.tasks.push_back(walls);
    ScheduleTask roof = plannedTask();
    roof.id = roof.uniqueId = 2;
    roof.name = "Roof";
    roof.critical = false;
    // One working day, so the Detail Gantt's slack bar runs from Friday 17:00 to Monday 11 March
    // 17:00.
    roof.totalSlack = 4800;
    roof.baselineStart.reset();
    roof.baselineFinish.reset();
    s.tasks.push_back(roof);
    s.statusDate = at(6, 17);
    return s;
}

// Every other layout option keeps its default, so page size and scale are the same in every view.
GanttLayout layoutOf(const Schedule& schedule, GanttView view) {
    GanttLayout::Options options;
    options.view = view;
    return GanttLayout::compute(schedule, options);
}

struct LegendCase {
    GanttView view;
    bool statusDate;
    std::vector<BarKind> keys;
};

class LegendKeys : public ::testing::TestWithParam<LegendCase> {};

} // namespace

// The legend lists only the kinds the page uses, so removing the status date removes the
// StatusDate key.
TEST_P(LegendKeys, AreTheKindsThePageUses) {
    Schedule schedule = statusSchedule();
    if (!GetParam().statusDate)
        schedule.statusDate.reset();
    EXPECT_EQ(layoutOf(schedule, GetParam().view).legendKeys, GetParam().keys);
}

INSTANTIATE_TEST_SUITE_P(
    Views, LegendKeys,
    ::testing::Values(LegendCase{GanttView::GanttChart, true, {BarKind::Task, BarKind::Progress}},
                      LegendCase{GanttView::TrackingGantt,
                                 true,
                                 {BarKind::Task, BarKind::CriticalTask, BarKind::CriticalDone,
                                  BarKind::Baseline, BarKind::StatusDate}},
                      LegendCase{GanttView::TrackingGantt,
                                 false,
                                 {BarKind::Task, BarKind::CriticalTask, BarKind::CriticalDone,
                                  BarKind::Baseline}},
                      LegendCase{GanttView::DetailGantt,
                                 true,
                                 {BarKind::Task, BarKind::Progress, BarKind::CriticalTask,
                                  BarKind::Slack}}));

TEST(GanttBarStyle, StatusLineOnlyOnTheTrackingGanttAtTheStatusDate) {
    Schedule schedule = statusSchedule();
    const GanttLayout layout = layoutOf(schedule, GanttView::TrackingGantt);
    const auto line = GanttBarStyle::statusLine(schedule, GanttView::TrackingGantt);
    // Only the tracking view has a status line, and only while the schedule has a status date.
    ASSERT_TRUE(line);
    EXPECT_EQ(*line, at(6, 17));
    // Within the timescale, at the status date's place between the task's start and finish.
    EXPECT_GT(layout.xOf(*line), layout.xOf(at(4, 8)));
    EXPECT_LT(layout.xOf(*line), layout.xOf(at(8, 17)));
    EXPECT_FALSE(GanttBarStyle::statusLine(schedule, GanttView::GanttChart));
    EXPECT_FALSE(GanttBarStyle::statusLine(schedule, GanttView::DetailGantt));
    schedule.statusDate.reset();
    EXPECT_FALSE(GanttBarStyle::statusLine(schedule, GanttView::TrackingGantt));
}

TEST(GanttBarStyle, TrackingTimescaleTakesInTheBaseline) {
    Schedule schedule = statusSchedule();
    // Moving the baseline start to Friday 1 March, before the Monday start, widens only the view
    // that draws baselines.
    schedule.tasks[1].baselineStart = at(1, 8); // planned to start the Friday before
    EXPECT_LE(layoutOf(schedule, GanttView::TrackingGantt).origin, at(1, 8));
    EXPECT_GT(layoutOf(schedule, GanttView::GanttChart).origin, at(1, 8));
}

// A slack bar that reaches weeks past the last finish is not cut at the chart's edge.
TEST(GanttBarStyle, DetailTimescaleTakesInTheLateFinish) {
    Schedule schedule = statusSchedule();
    // 40 × 480 × 10 = 192000, which reaches weeks past Friday's finish.
    schedule.tasks[1].totalSlack = 40 * 480 * 10; // forty working days, in tenths of minutes
    const auto late = GanttBarStyle::lateFinish(schedule, schedule.tasks[1]);
    ASSERT_TRUE(late);
    EXPECT_GE(layoutOf(schedule, GanttView::DetailGantt).end, *late);
    // The Gantt Chart ignores slack, so its timescale still ends before the late finish.
    EXPECT_LT(layoutOf(schedule, GanttView::GanttChart).end, *late);
}

// Matching ignores case but not spacing: a doubled space is not found.
TEST(GanttViewName, FindsProjectsNamesWhateverTheCase) {
    EXPECT_EQ(GanttViewName::find("Gantt Chart"), GanttView::GanttChart);
    EXPECT_EQ(GanttViewName::find("TRACKING GANTT"), GanttView::TrackingGantt);
    EXPECT_EQ(GanttViewName::find("detail gantt"), GanttView::DetailGantt);
    EXPECT_FALSE(GanttViewName::find("Resource Sheet"));
    EXPECT_FALSE(GanttViewName::find("Tracking  Gantt"));
    EXPECT_EQ(GanttViewName::all(),
              (std::vector<std::string>{"Gantt Chart", "Tracking Gantt", "Detail Gantt"}));
}

namespace {

using Call = RecordingPaintEngine::Call;

// Draws only the first page into the recording device sized to the layout's page; ending the
// painter before reading the calls makes sure the drawing is finished.
std::vector<Call> paintFirstPage(const Schedule& schedule, GanttView view, bool color = true) {
    const GanttLayout layout = layoutOf(schedule, view);
    GanttPainter::Style style;
    style.color = color;
    const GanttPainter gantt(schedule, layout, "plan.xml", style);
    RecordingPaintDevice device(layout.options.pageWidth, layout.options.pageHeight);
    QPainter painter(&device);
    gantt.paintPage(painter, layout.pages.front());
    painter.end();
    return device.calls();
}

// The bar rectangles filled with the colour, above the legend.
std::vector<QRectF> barsFilled(const std::vector<Call>& calls, const QColor& color,
                               double legendTop) {
    std::vector<QRectF> rects;
    // Only filled rectangles of this exact colour and above the legend count, so the legend's
    // swatches of the same colour are left out.
    for (const auto& call : calls)
        if (call.kind == RecordingPaintEngine::Kind::Rect && call.brush.style() != Qt::NoBrush &&
            call.brush.color() == color && call.rect.top() < legendTop)
            rects.push_back(call.rect);
    return rects;
}

} // namespace

TEST(GanttPainter, TrackingGanttDrawsCriticalRedOverTheGreyBaseline) {
    const Schedule schedule = statusSchedule();
    const GanttLayout layout = layoutOf(schedule, GanttView::TrackingGantt);
    const auto calls = paintFirstPage(schedule, GanttView::TrackingGantt);
    // Dark red for the done part, light red for the rest and grey for the baseline; the exact
    // values must match the painter's palette.
    const auto done = barsFilled(calls, QColor(170, 0, 0), layout.legendTop());
    const auto toDo = barsFilled(calls, QColor(235, 100, 100), layout.legendTop());
    const auto baseline = barsFilled(calls, QColor(165, 165, 165), layout.legendTop());
    // One of each, all from Walls: Roof is neither critical nor has a baseline.
    ASSERT_EQ(done.size(), 1u);
    ASSERT_EQ(toDo.size(), 1u);
    ASSERT_EQ(baseline.size(), 1u);
    // Done then to do, end to end, and the baseline below both.
    EXPECT_NEAR(done[0].right(), toDo[0].left(), 0.01);
    // The small tolerance absorbs floating-point rounding of the bar edges.
    EXPECT_GE(baseline[0].top(), done[0].bottom() - 0.01);
    EXPECT_NEAR(baseline[0].left(), done[0].left(), 0.01);
    // The percent complete right of each bar, and the status date in the legend.
    std::vector<QString> texts;
    for (const auto& call : calls)
        if (call.kind == RecordingPaintEngine::Kind::Text)
            texts.push_back(call.text);
    // Walls shows "40%" and Roof, with no progress set, shows "0%".
    EXPECT_NE(std::find(texts.begin(), texts.end(), "40%"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "0%"), texts.end());
    // The legend writes the status date as month/day/two-digit year.
    EXPECT_NE(std::find_if(texts.begin(), texts.end(),
                           [](const QString& t) { return t == "Status Date: 3/6/24"; }),
              texts.end());
    // The status line: dashed, upright, at the status date.
    const double x = layout.chartLeft(layout.pages.front()) + layout.xOf(*schedule.statusDate);
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [&](const Call& call) {
        // Both endpoints at the same x make the line vertical.
        return call.kind == RecordingPaintEngine::Kind::Line && call.pen.style() == Qt::DashLine &&
               std::abs(call.points[0].x() - x) < 0.01 && std::abs(call.points[1].x() - x) < 0.01;
    }));
}

TEST(GanttPainter, DetailGanttDrawsTheSlackBarToTheLateFinish) {
    const Schedule schedule = statusSchedule();
    const GanttLayout layout = layoutOf(schedule, GanttView::DetailGantt);
    const auto calls = paintFirstPage(schedule, GanttView::DetailGantt);
    // The teal slack bar appears only for Roof, the single task with slack.
    const auto slack = barsFilled(calls, QColor(0, 128, 128), layout.legendTop());
    ASSERT_EQ(slack.size(), 1u);
    const double left = layout.chartLeft(layout.pages.front());
    EXPECT_NEAR(slack[0].left(), left + layout.xOf(at(8, 17)), 0.01);
    EXPECT_NEAR(slack[0].right(), left + layout.xOf(at(11, 17)), 0.01);
    // The thin band draws the slack as a bar under two units high.
    EXPECT_LT(slack[0].height(), 2);
    // Walls is the only critical task, so one light-red bar.
    EXPECT_EQ(barsFilled(calls, QColor(235, 100, 100), layout.legendTop()).size(), 1u);
}

TEST(GanttPainter, CriticalWithoutColourIsHatched) {
    const Schedule schedule = statusSchedule();
    // With colour off, critical bars need another mark to stand apart, and a diagonal hatch gives
    // it.
    const auto calls = paintFirstPage(schedule, GanttView::DetailGantt, false);
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const Call& call) {
        return call.kind == RecordingPaintEngine::Kind::Rect &&
               call.brush.style() == Qt::BDiagPattern;
    }));
}
