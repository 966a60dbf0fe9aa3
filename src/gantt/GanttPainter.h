#pragma once

#include "gantt/GanttLayout.h"
#include "gantt/GanttLinkRouter.h"
#include "schedule/Schedule.h"

#include <QColor>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class QPainter;

// Paints pages of a Gantt chart laid out by GanttLayout, in points: the painter's coordinates
// must be points from the paper's top left corner.
class GanttPainter {
public:
    struct Style {
        bool draft = false; // bars as outlines, no shading and no grid
        bool color = true;
        // The date the legend gives as the day of printing.
        ScheduleTime printDate;
    };

    // Non-working days are shaded from this scale on; below it a day is too thin to show.
    static constexpr double shadedPointsPerDay = 2;
    static QColor nonWorkingShade() { return {228, 228, 228}; }

    GanttPainter(const Schedule& schedule, const GanttLayout& layout, std::string fileName,
                 Style style);
    void paintPage(QPainter& painter, const GanttLayout::Page& page) const;

    // The texts of one row of the task table, column by column.
    std::vector<std::string> rowTexts(const ScheduleTask& task) const;
    static std::string dateText(ScheduleTime time);
    // What is printed right of a task's bar: its resources, "Mason, Joiner[50%]".
    std::string resourceText(int taskUniqueId) const;

private:
    void paintHeader(QPainter& painter) const;
    void paintLegend(QPainter& painter, const GanttLayout::Page& page) const;
    void paintTable(QPainter& painter, const GanttLayout::Page& page) const;
    void paintTimescale(QPainter& painter, const GanttLayout::Page& page) const;
    void paintBars(QPainter& painter, const GanttLayout::Page& page) const;
    void paintLinks(QPainter& painter, const GanttLayout::Page& page) const;
    // Where the text beside a bar from x0 to x1 starts.
    static double sideLeftOf(const ScheduleTask& task, double x0, double x1);

    const Schedule& m_schedule;
    const GanttLayout& m_layout;
    std::string m_fileName;
    Style m_style;
    std::unordered_map<int, std::string> m_resourceTexts; // by task unique ID
    std::vector<GanttLinkRouter::Route> m_links;
    // Runs of non-working days along the timescale, as [first, end) day numbers.
    std::vector<std::pair<std::int64_t, std::int64_t>> m_nonWorkingDays;
};
