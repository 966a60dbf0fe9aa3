#pragma once

#include "schedule/Schedule.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <string>
#include <vector>

class QFontMetricsF;

// The task table's columns and how many lines each row's name takes. The Task Name column is as
// wide as the longest name needs, between its usual width and a bound that leaves the timescale
// room; a name wider than that wraps onto a second line at the spaces (its row grows, as in
// Project), and one that does not fit two lines is cut with an ellipsis at the end of the second.
class GanttTableColumns {
public:
    struct Column {
        std::string title;
        double width;
    };

    static constexpr double fontPoints = 7.5;
    static constexpr double narrowestName = 168;
    static constexpr double widestName = 270;
    // The timescale keeps at least this much of the page beside the whole table.
    static constexpr double timescaleRoom = 200;
    static constexpr int mostLines = 2;
    // The cell's inner margins left and right of the text.
    static constexpr double padding = 6;

    std::vector<Column> columns;
    std::vector<unsigned char> lines; // by row: 1 or 2

    // `rows` index the schedule's tasks; `indentPerLevel` is the name's indent an outline level.
    static GanttTableColumns compute(const Schedule& schedule, const std::vector<std::size_t>& rows,
                                     double contentWidth, double indentPerLevel);
    // The indent of a task's name in its cell.
    static double indentOf(const ScheduleTask& task, double indentPerLevel);
    // The name as printed in a cell of the width: up to two lines, the last cut when it must be.
    static QStringList wrap(const QString& text, const QFontMetricsF& metrics, double width);
};
