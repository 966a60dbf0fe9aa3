#pragma once

#include <QLineF>
#include <QRectF>

#include <vector>

// Text drawn over lines stays readable: a line is cut where it would run through the box of a
// text (a knock-out), and only the parts outside every box are drawn.
class GanttKnockout {
public:
    // The parts of the line outside all the boxes, from its start to its end. A part that only
    // touches a box's edge stays.
    static std::vector<QLineF> outside(const QLineF& line, const std::vector<QRectF>& boxes);
};
