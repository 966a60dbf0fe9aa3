#pragma once

#include "projectserver/GanttLayout.h"
#include "projectserver/Schedule.h"

#include <string>

class QPainter;

// Paints pages of a Gantt chart laid out by GanttLayout, in points: the painter's coordinates
// must be points from the paper's top left corner.
class GanttPainter {
public:
    struct Style {
        bool draft = false; // bars as outlines, no shading and no grid
        bool color = true;
    };

    GanttPainter(const Schedule& schedule, const GanttLayout& layout, std::string fileName,
                 Style style);
    void paintPage(QPainter& painter, const GanttLayout::Page& page) const;

    // The texts of one row of the task table, column by column.
    std::vector<std::string> rowTexts(const ScheduleTask& task) const;
    static std::string dateText(ScheduleTime time);

private:
    void paintHeader(QPainter& painter, const GanttLayout::Page& page) const;
    void paintTable(QPainter& painter, const GanttLayout::Page& page) const;
    void paintTimescale(QPainter& painter, const GanttLayout::Page& page) const;
    void paintBars(QPainter& painter, const GanttLayout::Page& page) const;

    const Schedule& m_schedule;
    const GanttLayout& m_layout;
    std::string m_fileName;
    Style m_style;
};
