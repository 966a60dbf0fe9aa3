#pragma once

// The Gantt views the server prints, as Project names them: the Gantt Chart (the default), the
// Tracking Gantt (progress against the baseline) and the Detail Gantt (slack after the tasks).
enum class GanttView { GanttChart, TrackingGantt, DetailGantt };
