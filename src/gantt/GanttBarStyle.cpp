/*
 * Turns one schedule task into the bars a Gantt view draws for it, and finds which bar kinds a set
 * of rows uses. `of` picks one main shape: a milestone, a summary, or a task bar, which the
 * Tracking Gantt splits into done and to-do parts. It then adds baseline, slack and deadline
 * marks, using isCritical for the red kinds and lateFinish for the slack's end. legendKeys runs
 * `of` over the rows and keeps the kinds it sees in enum order, plus the status date line when
 * statusLine gives one.
 */
#include "gantt/GanttBarStyle.h"

#include <algorithm>
#include <array>

namespace {

using BarKind = GanttBarStyle::BarKind;
using Band = GanttBarStyle::Band;

// A calendar day, used to step the late finish from day to day; the schedule's own minutesPerDay
// is the length of a working day instead.
constexpr std::int64_t minutesPerDay = 1440;
// No slack bar runs on for longer than a century of days.
constexpr int mostSlackDays = 36525;

// Where the done part of a task ends: its percent complete of the bar.
ScheduleTime doneUntil(ScheduleTime start, ScheduleTime finish, int percentComplete) {
    // Example: start 0, finish 2880, 25% gives 0 + 2880 * 25 / 100 = 720. A finish before the
    // start gives the start, and the percent is clamped to 0..100 first.
    const std::int64_t span = std::max<std::int64_t>(0, finish.minutes - start.minutes);
    return {start.minutes + span * std::clamp(percentComplete, 0, 100) / 100};
}

} // namespace

// A stored flag wins even for a finished task; with no flag and no total slack the task is not
// critical.
bool GanttBarStyle::isCritical(const ScheduleTask& task) {
    if (task.critical)
        return *task.critical;
    if (task.actualFinish || task.percentComplete >= 100 || task.manual)
        return false;
    return task.totalSlack && *task.totalSlack <= 0;
}

std::optional<ScheduleTime> GanttBarStyle::lateFinish(const Schedule& schedule,
                                                      const ScheduleTask& task) {
    if (!task.finish || !task.totalSlack || *task.totalSlack <= 0)
        return std::nullopt;
    // Whole working days are stepped one at a time and the leftover minutes added as they are:
    // 1000 minutes at 480 a day gives 2 days, then 40 minutes.
    const std::int64_t minutes = *task.totalSlack / 10;
    // At least 1, so a zero or negative day length cannot divide by zero.
    const std::int64_t perDay = std::max(1, schedule.minutesPerDay);
    const std::int64_t days = std::min<std::int64_t>(minutes / perDay, mostSlackDays);
    ScheduleTime at = *task.finish;
    for (std::int64_t day = 0; day < days; ++day) {
        // Each step lands on a working day: after one calendar day, days the calendar marks
        // non-working are skipped, at most 366 of them.
        at.minutes += minutesPerDay;
        // A calendar without a working day would never end the search.
        for (int tries = 0; tries < 366 && !schedule.calendar.isWorkingDay(at); ++tries)
            at.minutes += minutesPerDay;
    }
    at.minutes += minutes % perDay;
    return at;
}

std::optional<ScheduleTime> GanttBarStyle::statusLine(const Schedule& schedule, GanttView view) {
    if (view != GanttView::TrackingGantt)
        return std::nullopt;
    return schedule.statusDate;
}

GanttBarStyle::TaskBars GanttBarStyle::of(const Schedule& schedule, GanttView view,
                                          const ScheduleTask& task) {
    TaskBars result;
    if (task.blank || !task.start)
        return result;
    const ScheduleTime start = *task.start;
    // A missing finish, or one before the start, draws from the start.
    const ScheduleTime finish = std::max(start, task.finish.value_or(start));
    auto& bars = result.bars;
    const bool tracking = view == GanttView::TrackingGantt;
    const Band band = tracking ? Band::Upper : Band::Full;
    // Only the Tracking and Detail Gantt use the red kinds, and never for a summary or a
    // milestone.
    const bool critical =
        view != GanttView::GanttChart && !task.summary && !task.milestone && isCritical(task);

    if (task.milestone) {
        bars.push_back({BarKind::Milestone, start, start, band});
    } else if (task.summary) {
        bars.push_back({BarKind::Summary, start, finish, band});
    } else if (tracking) {
        // At 40% the done part runs from the start to the split and the to-do part from the split
        // to the finish; 0% draws only the to-do part, 100% or more only the done part.
        const ScheduleTime split = doneUntil(start, finish, task.percentComplete);
        if (task.percentComplete > 0)
            bars.push_back(
                {critical ? BarKind::CriticalDone : BarKind::TaskDone, start, split, band});
        if (task.percentComplete < 100)
            bars.push_back({critical ? BarKind::CriticalTask : BarKind::Task,
                            task.percentComplete > 0 ? split : start, finish, band});
    } else {
        bars.push_back({critical ? BarKind::CriticalTask : BarKind::Task, start, finish, band});
        if (task.percentComplete > 0)
            bars.push_back({BarKind::Progress, start,
                            doneUntil(start, finish, task.percentComplete), Band::Full});
    }

    if (tracking) {
        if (task.milestone) {
            // The baseline milestone sits at the baseline finish, or at the baseline start when
            // there is no finish.
            if (const auto planned = task.baselineFinish ? task.baselineFinish : task.baselineStart)
                bars.push_back({BarKind::BaselineMilestone, *planned, *planned, Band::Lower});
        } else if (task.baselineStart && task.baselineFinish) {
            bars.push_back({BarKind::Baseline, *task.baselineStart,
                            std::max(*task.baselineStart, *task.baselineFinish), Band::Lower});
        }
        result.sideText = std::to_string(task.percentComplete) + "%";
    }
    if (view == GanttView::DetailGantt && !task.summary)
        if (const auto late = lateFinish(schedule, task))
            bars.push_back({BarKind::Slack, finish, *late, Band::Thin});
    if (task.deadline)
        bars.push_back({BarKind::Deadline, *task.deadline, *task.deadline, Band::Full});

    // Every branch above pushes at least one bar (in tracking, percent > 0 or percent < 100 always
    // holds), so front() has an element.
    result.first = bars.front().from;
    result.last = bars.front().to;
    for (const Bar& bar : bars) {
        result.first = std::min(result.first, bar.from);
        result.last = std::max(result.last, bar.to);
    }
    return result;
}

std::vector<GanttBarStyle::BarKind>
GanttBarStyle::legendKeys(const Schedule& schedule, GanttView view,
                          const std::vector<std::size_t>& rows) {
    // Sized by StatusDate's value, so it relies on StatusDate being the last kind. Keys come out
    // in enum order, and each row must index schedule.tasks.
    constexpr auto count = static_cast<std::size_t>(BarKind::StatusDate) + 1;
    std::array<bool, count> used{};
    for (const std::size_t row : rows)
        for (const Bar& bar : of(schedule, view, schedule.tasks[row]).bars)
            used[static_cast<std::size_t>(bar.kind)] = true;
    if (statusLine(schedule, view))
        used[static_cast<std::size_t>(BarKind::StatusDate)] = true;
    std::vector<BarKind> keys;
    for (std::size_t kind = 0; kind < count; ++kind)
        if (used[kind])
            keys.push_back(static_cast<BarKind>(kind));
    return keys;
}
