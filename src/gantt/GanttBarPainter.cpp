/*
 * Draws each bar kind with its own shape in a vertical band of its row. fillOf picks the colour,
 * or a grey, black or white when printing without colour, and bandOf places the band about the
 * row's middle. paint then sets the pen and brush for each kind and empties the brush afterwards.
 */
#include "gantt/GanttBarPainter.h"

#include "gantt/GanttLinkRouter.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// Baseline kinds are grey either way; Progress, Milestone and Summary fall through to black.
QColor fillOf(GanttBarStyle::BarKind kind, bool color) {
    using BarKind = GanttBarStyle::BarKind;
    switch (kind) {
    case BarKind::Task:
        return color ? QColor(138, 171, 224) : QColor(170, 170, 170);
    case BarKind::TaskDone:
        return color ? QColor(40, 70, 160) : QColor(90, 90, 90);
    case BarKind::CriticalTask:
        return color ? QColor(235, 100, 100) : QColor(Qt::white);
    case BarKind::CriticalDone:
        return color ? QColor(170, 0, 0) : QColor(Qt::black);
    case BarKind::Baseline:
    case BarKind::BaselineMilestone:
        return {165, 165, 165};
    case BarKind::Slack:
        return color ? QColor(0, 128, 128) : QColor(Qt::black);
    case BarKind::Deadline:
        return color ? QColor(0, 140, 0) : QColor(Qt::black);
    case BarKind::StatusDate:
        return color ? QColor(110, 0, 160) : QColor(Qt::black);
    case BarKind::Progress:
    case BarKind::Milestone:
    case BarKind::Summary:
        break;
    }
    return Qt::black;
}

// The middle of the band's bar, and the half height of a bar in it.
std::pair<double, double> bandOf(GanttBarStyle::Band band, double mid) {
    // With h the task half height, Upper spans mid−h−0.5 to mid+h−2.5, and Lower is a 3.5-point
    // bar from mid+1.75 to mid+5.25. Thin is a 1.5-point strip ending 0.25 above the full bar's
    // bottom, and Full is mid±h.
    const double h = GanttLinkRouter::taskHalfHeight;
    switch (band) {
    case GanttBarStyle::Band::Upper:
        return {mid - 1.5, h - 1};
    case GanttBarStyle::Band::Lower:
        return {mid + 3.5, 1.75};
    case GanttBarStyle::Band::Thin:
        return {mid + h - 1, 0.75};
    case GanttBarStyle::Band::Full:
        break;
    }
    return {mid, h};
}

} // namespace

void GanttBarPainter::paint(QPainter& painter, BarKind kind, double x0, double x1, double mid,
                            Band band) const {
    const QColor fill = fillOf(kind, m_color);
    const auto [centre, half] = bandOf(band, mid);
    painter.setPen(QPen(Qt::black, 0.5));
    switch (kind) {
    case BarKind::Milestone:
    case BarKind::BaselineMilestone: {
        QPainterPath diamond;
        // A diamond of half width s about x0, three quarters size in the lower band.
        const double s = GanttLinkRouter::milestoneHalfWidth * (band == Band::Lower ? 0.75 : 1);
        const double y = band == Band::Full ? mid : centre;
        diamond.moveTo(x0, y - s);
        diamond.lineTo(x0 + s, y);
        diamond.lineTo(x0, y + s);
        diamond.lineTo(x0 - s, y);
        diamond.closeSubpath();
        if (kind == BarKind::BaselineMilestone)
            painter.setPen(QPen(QColor(110, 110, 110), 0.5));
        painter.setBrush(m_draft ? QBrush(Qt::NoBrush) : QBrush(fill));
        painter.drawPath(diamond);
        break;
    }
    case BarKind::Summary: {
        const double y = band == Band::Full ? mid : centre;
        painter.setBrush(m_draft ? QBrush(Qt::NoBrush) : QBrush(Qt::black));
        // A 3-point-tall bar from y−2.5, at least 1 wide, with a downward triangle at each end
        // that is 6 wide and reaches y+3.5.
        painter.drawRect(QRectF(x0, y - 2.5, std::max(1.0, x1 - x0), 3));
        for (const double cx : {x0, x1}) {
            QPainterPath cap;
            cap.moveTo(cx - 3, y - 2.5);
            cap.lineTo(cx + 3, y - 2.5);
            cap.lineTo(cx, y + 3.5);
            cap.closeSubpath();
            painter.drawPath(cap);
        }
        break;
    }
    case BarKind::Progress:
        // Progress is a solid 2-point line through the row's middle, whatever the band or draft
        // setting.
        painter.fillRect(QRectF(x0, mid - 1, x1 - x0, 2), Qt::black);
        break;
    case BarKind::Slack:
        // Slack is a plain fill at least 0.5 wide, even in draft.
        painter.fillRect(QRectF(x0, centre - half, std::max(0.5, x1 - x0), 2 * half), fill);
        break;
    case BarKind::Deadline: {
        // A downward arrow standing on the bar's top.
        const double tip = mid - GanttLinkRouter::taskHalfHeight + 1;
        // The tip sits 1 below the bar's top, with a stem from 6 to 2 above it and a 4.4-wide head
        // from 3 above down to the tip, all in the deadline colour.
        painter.setPen(QPen(fill, 0.8));
        painter.drawLine(QPointF(x0, tip - 6), QPointF(x0, tip - 2));
        QPainterPath head;
        head.moveTo(x0 - 2.2, tip - 3);
        head.lineTo(x0 + 2.2, tip - 3);
        head.lineTo(x0, tip);
        head.closeSubpath();
        painter.setBrush(m_draft ? QBrush(Qt::NoBrush) : QBrush(fill));
        painter.drawPath(head);
        break;
    }
    case BarKind::StatusDate:
        // The status line spans 8 points about the row's middle.
        paintStatusLine(painter, x0, mid - 4, mid + 4);
        break;
    case BarKind::Task:
    case BarKind::TaskDone:
    case BarKind::CriticalTask:
    case BarKind::CriticalDone:
    case BarKind::Baseline: {
        // Width at least 1, so a zero-length bar still shows.
        const QRectF bar(x0, centre - half, std::max(1.0, x1 - x0), 2 * half);
        if (kind == BarKind::Baseline)
            painter.setPen(QPen(QColor(110, 110, 110), 0.5));
        if (m_draft)
            painter.setBrush(Qt::NoBrush);
        else if (kind == BarKind::CriticalTask && !m_color)
            painter.setBrush(QBrush(Qt::black, Qt::BDiagPattern)); // hatched, as red is lost
        else
            painter.setBrush(fill);
        painter.drawRect(bar);
        break;
    }
    }
    // The brush is emptied so later drawing is unfilled; the pen stays as the kind set it.
    painter.setBrush(Qt::NoBrush);
}

void GanttBarPainter::paintStatusLine(QPainter& painter, double x, double top,
                                      double bottom) const {
    // A dashed 1-point line in the status colour; the pen stays set afterwards.
    QPen pen(fillOf(BarKind::StatusDate, m_color), 1.0, Qt::DashLine);
    painter.setPen(pen);
    painter.drawLine(QPointF(x, top), QPointF(x, bottom));
}
