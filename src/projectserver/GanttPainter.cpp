/*
 * Paints one page of a Gantt chart with QPainter from a Schedule and its GanttLayout, which
 * already fixes every position; the painter adds text, lines and fills. paintPage draws the header
 * and footer, the task table on the first tile's pages, the timescale's two tiers with weekend
 * shading, and then the bars, each part clipped to its own area. The Style picks coloured or grey
 * bars, and draft mode drops fills, row rules and weekend shading.
 */
#include "projectserver/GanttPainter.h"

#include "projectserver/DurationText.h"
#include "projectserver/ReadLimits.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// Indexed from Monday to match weekdayOf.
const char* const weekdays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

QFont font(double points, bool bold = false) {
    QFont f(QStringLiteral("Liberation Sans"));
    // The style hint lets Qt fall back to another sans-serif face when the named family is
    // missing.
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

int weekdayOf(ScheduleTime time) {
    // Floor division as in GanttLayout; day 0 gives 3, Thursday, with Monday as 0.
    const std::int64_t day = time.minutes >= 0 ? time.minutes / 1440 : (time.minutes - 1439) / 1440;
    return static_cast<int>(((day % 7) + 7 + 3) % 7); // 0: Monday
}

} // namespace

GanttPainter::GanttPainter(const Schedule& schedule, const GanttLayout& layout,
                           std::string fileName, Style style)
    : m_schedule(schedule), m_layout(layout), m_fileName(std::move(fileName)), m_style(style) {}

std::string GanttPainter::dateText(ScheduleTime time) {
    int y, m, d, h, mi;
    time.toParts(y, m, d, h, mi);
    char text[32];
    // The year is cut to two digits kept non-negative: 2014-10-17 gives "Fri 10/17/14". Milestone
    // labels drop the first four characters to lose the weekday.
    std::snprintf(text, sizeof text, "%s %d/%d/%02d", weekdays[weekdayOf(time)], m, d,
                  ((y % 100) + 100) % 100);
    return text;
}

std::vector<std::string> GanttPainter::rowTexts(const ScheduleTask& task) const {
    // Five texts, one per layout column; a blank row keeps the count so column indexing still
    // holds.
    if (task.blank)
        return {"", "", "", "", ""};
    // The cell shows a few dozen characters; eliding a longer name costs time for nothing.
    std::string name = task.name;
    ReadLimits::capText(name);
    // A missing date prints as "NA".
    return {std::to_string(task.id), name, DurationText::format(task.duration, m_schedule),
            task.start ? dateText(*task.start) : "NA", task.finish ? dateText(*task.finish) : "NA"};
}

void GanttPainter::paintPage(QPainter& painter, const GanttLayout::Page& page) const {
    // save and restore keep pen, brush and font changes from reaching the caller; bars come last
    // so they sit over the weekend shading.
    painter.save();
    paintHeader(painter, page);
    if (page.showsTable)
        paintTable(painter, page);
    paintTimescale(painter, page);
    paintBars(painter, page);
    painter.restore();
}

void GanttPainter::paintHeader(QPainter& painter, const GanttLayout::Page& page) const {
    const auto& o = m_layout.options;
    const double width = m_layout.contentWidth();
    painter.setPen(Qt::black);
    painter.setFont(font(12, true));
    std::string title = m_schedule.title;
    ReadLimits::capText(title);
    // The title is centred in the header band with 8 points left free below it.
    painter.drawText(QRectF(o.margin, o.margin, width, m_layout.headerHeight - 8),
                     Qt::AlignHCenter | Qt::AlignVCenter, q(title));
    painter.setFont(font(8));
    const double footerTop = o.pageHeight - o.margin - m_layout.footerHeight;
    painter.drawLine(QPointF(o.margin, footerTop), QPointF(o.margin + width, footerTop));
    const QRectF footer(o.margin, footerTop + 4, width, m_layout.footerHeight - 4);
    // The file name takes at most 60% of the width, elided in the middle, leaving room for the
    // page number on the right.
    const QString name =
        QFontMetricsF(painter.font()).elidedText(q(m_fileName), Qt::ElideMiddle, width * 0.6);
    painter.drawText(footer, Qt::AlignLeft | Qt::AlignVCenter, name);
    painter.drawText(footer, Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("Page %1").arg(page.number));
}

void GanttPainter::paintTable(QPainter& painter, const GanttLayout::Page& page) const {
    const double top = m_layout.contentTop();
    const double left = m_layout.contentLeft();
    const double bodyTop = top + m_layout.columnHeaderHeight;
    // The grid ends at this page's last row, so a short final block draws a shorter table.
    const double bottom = bodyTop + static_cast<double>(page.rowCount) * m_layout.rowHeight;
    painter.setPen(QPen(Qt::black, 0.5));
    painter.setFont(font(8, true));
    double x = left;
    for (const auto& column : m_layout.columns) {
        painter.drawRect(QRectF(x, top, column.width, m_layout.columnHeaderHeight));
        painter.drawText(QRectF(x + 2, top, column.width - 4, m_layout.columnHeaderHeight),
                         Qt::AlignCenter, q(column.title));
        // Each column's left edge runs through the body; the line after the loop closes the last
        // column's right edge.
        painter.drawLine(QPointF(x, bodyTop), QPointF(x, bottom));
        x += column.width;
    }
    painter.drawLine(QPointF(x, bodyTop), QPointF(x, bottom));
    painter.drawLine(QPointF(left, bottom), QPointF(x, bottom));

    const QFont plain = font(7.5);
    const QFont bold = font(7.5, true);
    const QFontMetricsF plainMetrics(plain), boldMetrics(bold);
    for (std::size_t r = 0; r < page.rowCount; ++r) {
        const auto& task = m_schedule.tasks[m_layout.rows[page.firstRow + r]];
        const double y = bodyTop + static_cast<double>(r) * m_layout.rowHeight;
        // Draft pages leave out the rules between rows.
        if (!m_style.draft)
            painter.drawLine(QPointF(left, y + m_layout.rowHeight),
                             QPointF(x, y + m_layout.rowHeight));
        painter.setFont(task.summary ? bold : plain);
        const auto& metrics = task.summary ? boldMetrics : plainMetrics;
        const auto texts = rowTexts(task);
        double cx = left;
        for (std::size_t c = 0; c < m_layout.columns.size(); ++c) {
            const double w = m_layout.columns[c].width;
            double indent = 0;
            if (c == 1)
                indent = m_layout.indentPerLevel * std::clamp(task.outlineLevel - 1, 0, 12);
            // Clamped at zero so a deep indent never yields a negative cell width.
            const QRectF cell(cx + 3 + indent, y, std::max(0.0, w - 6 - indent),
                              m_layout.rowHeight);
            const QString text = metrics.elidedText(q(texts[c]), Qt::ElideRight, cell.width());
            painter.drawText(cell, (c == 0 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                             text);
            cx += w;
        }
    }
}

void GanttPainter::paintTimescale(QPainter& painter, const GanttLayout::Page& page) const {
    const auto& tile = m_layout.tiles[page.tile];
    const double left = m_layout.chartLeft(page);
    const double top = m_layout.contentTop();
    // Two tiers, each half the column header: major units on top, minor units below.
    const double tier = m_layout.columnHeaderHeight / 2;
    const double bottom =
        top + m_layout.columnHeaderHeight + static_cast<double>(page.rowCount) * m_layout.rowHeight;
    painter.save();
    // Clipping trims ticks and labels that start before the tile or run past it, since each tier's
    // loop begins at the unit holding the tile's first time.
    painter.setClipRect(QRectF(left, top, tile.width, bottom - top));
    painter.setPen(QPen(Qt::black, 0.5));
    painter.drawRect(QRectF(left, top, tile.width, m_layout.columnHeaderHeight));
    painter.drawLine(QPointF(left, top + tier), QPointF(left + tile.width, top + tier));
    painter.drawRect(QRectF(left, top, tile.width, bottom - top));
    painter.setFont(font(7));

    // The tile's time span, from its offset along the whole timescale.
    const ScheduleTime from = m_layout.timeAt(tile.x);
    const ScheduleTime to = m_layout.timeAt(tile.x + tile.width);
    // A day shows its weekday's initial; a week its Monday's day of month below, or month, day and
    // two-digit year above; a month its initial below or name and year above; a year its number.
    auto label = [&](ScheduleTime t, GanttLayout::TimeUnit unit, bool upper) -> QString {
        int y, m, d, h, mi;
        t.toParts(y, m, d, h, mi);
        switch (unit) {
        case GanttLayout::TimeUnit::Day:
            return QString(QChar(weekdays[weekdayOf(t)][0]));
        case GanttLayout::TimeUnit::Week:
            return upper ? q(std::string(months[m - 1]) + " " + std::to_string(d) + ", '" +
                             std::to_string(((y % 100) + 100) % 100))
                         : QString::number(d);
        case GanttLayout::TimeUnit::Month:
            return upper ? q(std::string(months[m - 1]) + " " + std::to_string(y))
                         : QString(QChar(months[m - 1][0]));
        case GanttLayout::TimeUnit::Year:
            return QString::number(y);
        }
        return {};
    };
    for (int upper = 0; upper < 2; ++upper) {
        const auto unit = upper ? m_layout.majorUnit : m_layout.minorUnit;
        const double y0 = upper ? top : top + tier;
        int guard = 0;
        // The guard caps each tier at 100000 units.
        for (ScheduleTime t = GanttLayout::unitStart(from, unit); t < to && guard < 100000;
             t = GanttLayout::nextUnit(t, unit), ++guard) {
            const double x = left + m_layout.xOf(t) - tile.x;
            const double next = left + m_layout.xOf(GanttLayout::nextUnit(t, unit)) - tile.x;
            painter.drawLine(QPointF(x, y0), QPointF(x, y0 + tier));
            // Saturday and Sunday columns are shaded through the body, only from the lower tier
            // with day units and never in draft.
            if (!upper && !m_style.draft && unit == GanttLayout::TimeUnit::Day && weekdayOf(t) >= 5)
                painter.fillRect(QRectF(x, top + m_layout.columnHeaderHeight, next - x,
                                        bottom - top - m_layout.columnHeaderHeight),
                                 QColor(232, 232, 232));
            // A label is drawn only when its unit is at least 8 points wide; the tick is drawn
            // regardless.
            if (next - x >= 8)
                painter.drawText(QRectF(x + 1, y0, next - x - 2, tier),
                                 upper ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter,
                                 label(t, unit, upper));
        }
    }
    painter.restore();
}

void GanttPainter::paintBars(QPainter& painter, const GanttLayout::Page& page) const {
    const auto& tile = m_layout.tiles[page.tile];
    const double left = m_layout.chartLeft(page);
    const double bodyTop = m_layout.contentTop() + m_layout.columnHeaderHeight;
    painter.save();
    painter.setClipRect(
        QRectF(left, bodyTop, tile.width, static_cast<double>(page.rowCount) * m_layout.rowHeight));
    const QColor taskColor = m_style.color ? QColor(138, 171, 224) : QColor(170, 170, 170);
    const QColor summaryColor = Qt::black;
    for (std::size_t r = 0; r < page.rowCount; ++r) {
        const auto& task = m_schedule.tasks[m_layout.rows[page.firstRow + r]];
        // Blank rows and tasks without a start get no bar; a missing finish makes the bar end
        // where it starts.
        if (task.blank || !task.start)
            continue;
        const double y = bodyTop + static_cast<double>(r) * m_layout.rowHeight;
        const double mid = y + m_layout.rowHeight / 2;
        const double x0 = left + m_layout.xOf(*task.start) - tile.x;
        const double x1 = left + m_layout.xOf(task.finish.value_or(*task.start)) - tile.x;
        // Bars lying more than 20 points outside the tile are skipped; nearer ones are drawn and
        // clipped, so shapes that reach past a bar's ends, such as a milestone's diamond, still
        // show their visible part.
        if (x1 < left - 20 || x0 > left + tile.width + 20)
            continue;
        painter.setPen(QPen(Qt::black, 0.5));
        // A milestone is a 9-point diamond at its start, filled unless draft, labelled with the
        // start date without its weekday.
        if (task.milestone) {
            QPainterPath diamond;
            const double s = 4.5;
            diamond.moveTo(x0, mid - s);
            diamond.lineTo(x0 + s, mid);
            diamond.lineTo(x0, mid + s);
            diamond.lineTo(x0 - s, mid);
            diamond.closeSubpath();
            painter.setBrush(m_style.draft ? QBrush(Qt::NoBrush) : QBrush(Qt::black));
            painter.drawPath(diamond);
            painter.setFont(font(6.5));
            painter.drawText(QPointF(x0 + s + 2, mid + 2.5), q(dateText(*task.start).substr(4)));
        } else if (task.summary) {
            const QRectF bar(x0, mid - 2.5, std::max(1.0, x1 - x0), 3);
            painter.setBrush(m_style.draft ? QBrush(Qt::NoBrush) : QBrush(summaryColor));
            painter.drawRect(bar);
            for (const double cx : {x0, x1}) {
                QPainterPath cap;
                cap.moveTo(cx - 3, mid - 2.5);
                cap.lineTo(cx + 3, mid - 2.5);
                cap.lineTo(cx, mid + 3.5);
                cap.closeSubpath();
                painter.drawPath(cap);
            }
        } else {
            // An ordinary task is a 7-point bar at least 1 point wide; a black line inside shows
            // progress, so 25% of a 40-point bar is 10 points.
            const QRectF bar(x0, mid - 3.5, std::max(1.0, x1 - x0), 7);
            painter.setBrush(m_style.draft ? QBrush(Qt::NoBrush) : QBrush(taskColor));
            painter.drawRect(bar);
            if (task.percentComplete > 0 && !m_style.draft) {
                const double done = bar.width() * task.percentComplete / 100.0;
                painter.fillRect(QRectF(x0, mid - 1, done, 2), Qt::black);
            }
        }
        // Cleared so the next row starts with no brush.
        painter.setBrush(Qt::NoBrush);
    }
    painter.restore();
}
