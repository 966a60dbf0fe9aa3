#pragma once

#include "gantt/GanttView.h"
#include "gantt/PageSetup.h"
#include "schedule/Schedule.h"

#include <optional>
#include <string>

// What one FilePrint asks for, after its arguments' defaults have been filled in.
struct PrintSettings {
    int fromPage = 1;
    std::optional<int> toPage; // the last page when not given
    bool draft = false;
    int copies = 1;
    std::optional<ScheduleTime> fromDate;
    std::optional<ScheduleTime> toDate;
    bool onePageWide = false;
    bool color = true;
    PageSetup page;
    // The view applied before printing.
    GanttView view = GanttView::GanttChart;
};
