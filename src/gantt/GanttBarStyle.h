#pragma once

#include "gantt/GanttLayout.h"
#include "gantt/GanttView.h"
#include "schedule/Schedule.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// Which bars a task gets in a view, along the timescale, as Project's default bar styles for the
// view draw them:
// - Gantt Chart: the task bar with a progress line, the milestone, the summary bracket.
// - Tracking Gantt: the task bar in two parts, done and to do, red when the task is critical, in
//   the upper half of the row over the grey baseline bar in the lower half; a milestone over its
//   baseline milestone; the percent complete right of the bar; a line at the status date.
// - Detail Gantt: the task bar, red when critical, and a thin slack bar from the finish to the
//   late finish.
// Every view marks a deadline with a downward arrow.
class GanttBarStyle {
public:
    using BarKind = GanttLayout::BarKind;

    // The part of the row a bar takes.
    enum class Band { Full, Upper, Lower, Thin };

    struct Bar {
        BarKind kind;
        ScheduleTime from;
        ScheduleTime to; // the same as from for a milestone or a deadline
        Band band;
        friend bool operator==(const Bar&, const Bar&) = default;
    };

    struct TaskBars {
        std::vector<Bar> bars;
        // What the view writes right of the bar instead of the Gantt Chart's text (resources, a
        // milestone's date); absent when it writes that.
        std::optional<std::string> sideText;
        // The bars' span, from the first bar's start to the last one's end.
        ScheduleTime first;
        ScheduleTime last;
    };

    // Nothing for a blank row or a task without a start.
    static TaskBars of(const Schedule& schedule, GanttView view, const ScheduleTask& task);

    // Critical as the file stores it; where it stores nothing, as Project decides it: not when
    // finished or manually scheduled, else when the total slack is none or negative.
    static bool isCritical(const ScheduleTask& task);
    // The finish moved on by the total slack, in working days of the project calendar; absent
    // without a finish or without positive slack.
    static std::optional<ScheduleTime> lateFinish(const Schedule& schedule,
                                                  const ScheduleTask& task);
    // Where the view draws the status date line: the Tracking Gantt, when the file has one.
    static std::optional<ScheduleTime> statusLine(const Schedule& schedule, GanttView view);
    // The kinds the rows' bars use (and the status date line), in the legend's order.
    static std::vector<BarKind> legendKeys(const Schedule& schedule, GanttView view,
                                           const std::vector<std::size_t>& rows);
};
