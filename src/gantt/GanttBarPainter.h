#pragma once

#include "gantt/GanttBarStyle.h"

class QPainter;

// Draws one bar of a kind in its band of a row, in the colours Project's default bar styles
// give it (in greys and patterns when printing without colour, as outlines in draft), and the
// status date line.
class GanttBarPainter {
public:
    using BarKind = GanttBarStyle::BarKind;
    using Band = GanttBarStyle::Band;

    GanttBarPainter(bool draft, bool color) : m_draft(draft), m_color(color) {}

    // From x0 to x1 on the row whose middle is at mid; a milestone or a deadline at x0.
    void paint(QPainter& painter, BarKind kind, double x0, double x1, double mid, Band band) const;
    // A vertical line from top to bottom, as the status date gridline.
    void paintStatusLine(QPainter& painter, double x, double top, double bottom) const;

private:
    bool m_draft;
    bool m_color;
};
