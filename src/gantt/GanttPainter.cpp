#include "gantt/GanttPainter.h"

#include "gantt/GanttBarPainter.h"
#include "gantt/GanttBarStyle.h"

#include "schedule/DurationText.h"
#include "schedule/ReadLimits.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

using BarKind = GanttLayout::BarKind;
using TimeUnit = GanttLayout::TimeUnit;

constexpr std::int64_t minutesPerDay = 1440;

const char* const weekdays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

QFont font(double points, bool bold = false) {
    QFont f(QStringLiteral("Liberation Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

std::int64_t dayNumber(ScheduleTime time) {
    return time.minutes >= 0 ? time.minutes / minutesPerDay
                             : (time.minutes - minutesPerDay + 1) / minutesPerDay;
}

int weekdayOf(ScheduleTime time) {
    return static_cast<int>(((dayNumber(time) % 7) + 7 + 3) % 7); // 0: Monday
}

// A unit's labels, longest first; the timescale shows the first that fits.
QStringList labels(ScheduleTime t, TimeUnit unit, bool upper) {
    int y, m, d, h, mi;
    t.toParts(y, m, d, h, mi);
    const QString month = QString::fromLatin1(months[m - 1]);
    const QString shortYear = QStringLiteral("'%1").arg(((y % 100) + 100) % 100, 2, 10, QChar('0'));
    const int quarter = (m - 1) / 3 + 1;
    switch (unit) {
    case TimeUnit::Day:
        return {QString(QChar(weekdays[weekdayOf(t)][0]))};
    case TimeUnit::Week:
        if (!upper)
            return {QString::number(d)};
        return {QStringLiteral("%1 %2, %3").arg(month).arg(d).arg(shortYear),
                QStringLiteral("%1 %2").arg(month).arg(d), QString::number(d)};
    case TimeUnit::Month:
        if (!upper)
            return {month, month.left(1)};
        return {QStringLiteral("%1 %2").arg(month).arg(y), month + ' ' + shortYear, month,
                month.left(1)};
    case TimeUnit::Quarter:
        if (!upper)
            return {QStringLiteral("Q%1").arg(quarter)};
        return {QStringLiteral("Qtr %1, %2").arg(quarter).arg(y),
                QStringLiteral("Q%1 %2").arg(quarter).arg(shortYear),
                QStringLiteral("Q%1").arg(quarter)};
    case TimeUnit::Year:
        return {QString::number(y), shortYear};
    }
    return {};
}

QString unitsText(double units) {
    // Whole percents, as Project shows them.
    return QString::number(std::llround((units >= 0 && units <= 1e7 ? units : 0) * 100)) + '%';
}

} // namespace

GanttPainter::GanttPainter(const Schedule& schedule, const GanttLayout& layout,
                           std::string fileName, Style style)
    : m_schedule(schedule), m_layout(layout), m_fileName(std::move(fileName)), m_style(style),
      m_links(GanttLinkRouter::route(schedule, layout)) {
    std::unordered_map<int, const std::string*> names;
    for (const auto& resource : schedule.resources)
        names.emplace(resource.uniqueId, &resource.name);
    for (const auto& assignment : schedule.assignments) {
        const auto name = names.find(assignment.resourceUniqueId);
        if (name == names.end() || name->second->empty())
            continue;
        std::string& text = m_resourceTexts[assignment.taskUniqueId];
        if (!text.empty())
            text += ", ";
        text += *name->second;
        if (std::abs(assignment.units - 1.0) > 0.0005)
            text += "[" + unitsText(assignment.units).toStdString() + "]";
    }

    // The timescale is short wherever days are wide enough to shade: the whole chart is at most
    // a few pages across then.
    if (style.draft || layout.pointsPerDay < shadedPointsPerDay)
        return;
    const std::int64_t first = dayNumber(layout.origin);
    const std::int64_t end = dayNumber(layout.end) + 1;
    std::vector<char> working(static_cast<std::size_t>(std::max<std::int64_t>(0, end - first)));
    for (std::int64_t day = first; day < end; ++day)
        working[static_cast<std::size_t>(day - first)] = static_cast<char>(
            schedule.calendar.workingDays[static_cast<std::size_t>(((day % 7) + 7 + 4) % 7)]);
    // Later exceptions win, as ScheduleCalendar::isWorkingDay has it.
    for (const auto& exception : schedule.calendar.exceptions) {
        const std::int64_t from = std::max(first, dayNumber(exception.from));
        const std::int64_t to = std::min(end - 1, dayNumber(exception.to));
        for (std::int64_t day = from; day <= to; ++day)
            working[static_cast<std::size_t>(day - first)] = static_cast<char>(exception.working);
    }
    for (std::int64_t day = first; day < end; ++day) {
        if (working[static_cast<std::size_t>(day - first)])
            continue;
        if (!m_nonWorkingDays.empty() && m_nonWorkingDays.back().second == day)
            m_nonWorkingDays.back().second = day + 1;
        else
            m_nonWorkingDays.emplace_back(day, day + 1);
    }
}

std::string GanttPainter::resourceText(int taskUniqueId) const {
    const auto text = m_resourceTexts.find(taskUniqueId);
    return text == m_resourceTexts.end() ? std::string() : text->second;
}

std::string GanttPainter::dateText(ScheduleTime time) {
    int y, m, d, h, mi;
    time.toParts(y, m, d, h, mi);
    char text[32];
    std::snprintf(text, sizeof text, "%s %d/%d/%02d", weekdays[weekdayOf(time)], m, d,
                  ((y % 100) + 100) % 100);
    return text;
}

std::vector<std::string> GanttPainter::rowTexts(const ScheduleTask& task) const {
    if (task.blank)
        return {"", "", "", "", ""};
    // The cell shows a few dozen characters; eliding a longer name costs time for nothing.
    std::string name = task.name;
    ReadLimits::capText(name);
    return {std::to_string(task.id), name, DurationText::format(task.duration, m_schedule),
            task.start ? dateText(*task.start) : "NA", task.finish ? dateText(*task.finish) : "NA"};
}

void GanttPainter::paintPage(QPainter& painter, const GanttLayout::Page& page) const {
    painter.save();
    paintHeader(painter);
    if (page.showsTable)
        paintTable(painter, page);
    paintTimescale(painter, page);
    paintBars(painter, page);
    paintLinks(painter, page);
    paintLegend(painter, page);
    painter.restore();
}

void GanttPainter::paintHeader(QPainter& painter) const {
    const auto& o = m_layout.options;
    painter.setPen(Qt::black);
    painter.setFont(font(12, true));
    std::string title = m_schedule.title;
    ReadLimits::capText(title);
    painter.drawText(QRectF(o.margin, o.margin, m_layout.contentWidth(), m_layout.headerHeight - 6),
                     Qt::AlignHCenter | Qt::AlignVCenter, q(title));
}

void GanttPainter::paintLegend(QPainter& painter, const GanttLayout::Page& page) const {
    const double left = m_layout.contentLeft();
    const double width = m_layout.contentWidth();
    const double top = m_layout.legendTop();
    const double line = m_layout.legendLineHeight;
    const double textTop = top + (m_layout.legendHeight - 3 * line) / 2;
    painter.setPen(QPen(Qt::black, 0.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(QPointF(left, top), QPointF(left + width, top));

    // Left: what was printed and when.
    const double infoWidth = width * 0.36;
    auto text = [&](int lineNo, const QString& s, bool bold) {
        painter.setFont(font(7.5, bold));
        const QString shown =
            QFontMetricsF(painter.font()).elidedText(s, Qt::ElideMiddle, infoWidth - 4);
        painter.drawText(QRectF(left + 2, textTop + lineNo * line, infoWidth - 4, line),
                         Qt::AlignLeft | Qt::AlignVCenter, shown);
    };
    std::string title = m_schedule.title;
    ReadLimits::capText(title);
    text(0, QStringLiteral("Project: ") + q(title), true);
    text(1, QStringLiteral("Date: ") + q(dateText(m_style.printDate)), false);
    text(2, q(m_fileName), false);

    // Middle: the key of the bars the chart uses, drawn as the chart draws them.
    const double keyLeft = left + infoWidth + 8;
    painter.setFont(font(7.5));
    const GanttBarPainter bars(m_style.draft, m_style.color);
    // Two keys a column; three, with shorter samples, when there are more than six.
    const bool dense = m_layout.legendKeys.size() > 6;
    const std::size_t perColumn = dense ? 3 : 2;
    const double keyColumn = dense ? 108 : 120;
    const double sample = dense ? 22 : 30;
    const double textLeft = sample + (dense ? 10 : 12);
    const double keyTop = dense ? textTop - line / 2 : textTop;
    static const char* const names[] = {"Task",
                                        "Progress",
                                        "Milestone",
                                        "Summary",
                                        "Critical",
                                        "Task Progress",
                                        "Critical Progress",
                                        "Baseline",
                                        "Baseline Milestone",
                                        "Slack",
                                        "Deadline",
                                        "Status Date"};
    for (std::size_t i = 0; i < m_layout.legendKeys.size(); ++i) {
        const BarKind kind = m_layout.legendKeys[i];
        const std::size_t column = i / perColumn;
        const double x = keyLeft + static_cast<double>(column) * keyColumn;
        const double y = keyTop + line * (static_cast<double>(i % perColumn) + 0.5);
        const double mid = y + line / 2;
        const bool point = kind == BarKind::Milestone || kind == BarKind::BaselineMilestone ||
                           kind == BarKind::Deadline || kind == BarKind::StatusDate;
        const auto band =
            kind == BarKind::Slack ? GanttBarStyle::Band::Thin : GanttBarStyle::Band::Full;
        if (point)
            bars.paint(painter, kind, x + 4 + sample / 2, x + 4 + sample / 2,
                       kind == BarKind::Deadline ? mid + 4 : mid, band);
        else
            bars.paint(painter, kind, x + 4, x + 4 + sample, mid, band);
        QString name = QString::fromLatin1(names[static_cast<int>(kind)]);
        // The status date, always the last key, may run on to the page number.
        double room = keyColumn - textLeft - 4;
        if (kind == BarKind::StatusDate && m_schedule.statusDate) {
            name += QStringLiteral(": ") + q(dateText(*m_schedule.statusDate).substr(4));
            room = left + width - 36 - (x + textLeft);
        }
        painter.setPen(Qt::black);
        painter.drawText(QRectF(x + textLeft, y, room, line), Qt::AlignLeft | Qt::AlignVCenter,
                         name);
    }

    painter.setFont(font(8));
    painter.drawText(QRectF(left, textTop, width - 2, 3 * line), Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("Page %1").arg(page.number));
}

void GanttPainter::paintTable(QPainter& painter, const GanttLayout::Page& page) const {
    const double top = m_layout.contentTop();
    const double left = m_layout.contentLeft();
    const double bodyTop = top + m_layout.columnHeaderHeight;
    const double bottom = bodyTop + static_cast<double>(page.rowCount) * m_layout.rowHeight;
    painter.setPen(QPen(Qt::black, 0.5));
    painter.setFont(font(8, true));
    double x = left;
    for (const auto& column : m_layout.columns) {
        painter.drawRect(QRectF(x, top, column.width, m_layout.columnHeaderHeight));
        painter.drawText(QRectF(x + 2, top, column.width - 4, m_layout.columnHeaderHeight),
                         Qt::AlignCenter, q(column.title));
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
            const QRectF cell(cx + 3 + indent, y, std::max(0.0, w - 6 - indent),
                              m_layout.rowHeight);
            const QString text = metrics.elidedText(q(texts[c]), Qt::ElideRight, cell.width());
            painter.drawText(
                cell,
                static_cast<int>((c == 0 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter),
                text);
            cx += w;
        }
    }
}

void GanttPainter::paintTimescale(QPainter& painter, const GanttLayout::Page& page) const {
    const auto& tile = m_layout.tiles[page.tile];
    const double left = m_layout.chartLeft(page);
    const double right = left + tile.width;
    const double top = m_layout.contentTop();
    const double tier = m_layout.columnHeaderHeight / 2;
    const double bodyTop = top + m_layout.columnHeaderHeight;
    const double bottom = bodyTop + static_cast<double>(page.rowCount) * m_layout.rowHeight;
    painter.save();
    painter.setClipRect(QRectF(left, top, tile.width, bottom - top));
    const ScheduleTime from = m_layout.timeAt(tile.x);
    const ScheduleTime to = m_layout.timeAt(tile.x + tile.width);
    auto xOf = [&](ScheduleTime t) { return left + m_layout.xOf(t) - tile.x; };

    // Non-working days first, under everything else.
    for (const auto& [firstDay, endDay] : m_nonWorkingDays) {
        const double x0 = std::max(left, xOf({firstDay * minutesPerDay}));
        const double x1 = std::min(right, xOf({endDay * minutesPerDay}));
        if (x1 > x0)
            painter.fillRect(QRectF(x0, bodyTop, x1 - x0, bottom - bodyTop), nonWorkingShade());
    }

    painter.setPen(QPen(Qt::black, 0.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(left, top, tile.width, m_layout.columnHeaderHeight));
    painter.drawLine(QPointF(left, top + tier), QPointF(right, top + tier));
    painter.drawRect(QRectF(left, top, tile.width, bottom - top));
    painter.setFont(font(7));
    const QFontMetricsF metrics(painter.font());

    for (int upper = 0; upper < 2; ++upper) {
        const auto unit = upper ? m_layout.majorUnit : m_layout.minorUnit;
        const double y0 = upper ? top : top + tier;
        int guard = 0;
        for (ScheduleTime t = GanttLayout::unitStart(from, unit); t < to && guard < 100000;
             t = GanttLayout::nextUnit(t, unit), ++guard) {
            const double x = xOf(t);
            const double next = xOf(GanttLayout::nextUnit(t, unit));
            if (x >= left)
                painter.drawLine(QPointF(x, y0), QPointF(x, y0 + tier));
            // The label goes in the part of the unit this tile shows.
            const double shownLeft = std::max(x, left) + 1.5;
            const double room = std::min(next, right) - 1.5 - shownLeft;
            if (room < 4)
                continue;
            for (const QString& text : labels(t, unit, upper != 0))
                if (metrics.horizontalAdvance(text) <= room) {
                    painter.drawText(QRectF(shownLeft, y0, room, tier),
                                     static_cast<int>((upper ? Qt::AlignLeft : Qt::AlignHCenter) |
                                                      Qt::AlignVCenter),
                                     text);
                    break;
                }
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
    const QFont sideFont = font(6.5);
    const QFontMetricsF sideMetrics(sideFont);
    painter.setFont(sideFont);
    const double bodyHeight = static_cast<double>(page.rowCount) * m_layout.rowHeight;
    const GanttBarPainter bars(m_style.draft, m_style.color);
    const GanttView view = m_layout.options.view;
    if (const auto status = GanttBarStyle::statusLine(m_schedule, view))
        bars.paintStatusLine(painter, left + m_layout.xOf(*status) - tile.x, bodyTop,
                             bodyTop + bodyHeight);
    for (std::size_t r = 0; r < page.rowCount; ++r) {
        const auto& task = m_schedule.tasks[m_layout.rows[page.firstRow + r]];
        if (task.blank || !task.start)
            continue;
        const auto shown = GanttBarStyle::of(m_schedule, view, task);
        const double y = bodyTop + static_cast<double>(r) * m_layout.rowHeight;
        const double mid = y + m_layout.rowHeight / 2;
        auto xOf = [&](ScheduleTime t) { return left + m_layout.xOf(t) - tile.x; };
        const double x0 = xOf(*task.start);
        const double x1 = xOf(std::max(*task.start, task.finish.value_or(*task.start)));
        // What is written right of the bar, as Project does by default: in the Gantt Chart a
        // milestone's date, a task's resources, nothing for a summary; the view's own text else.
        std::string side;
        double sideLeft = x1 + 3;
        if (task.milestone)
            sideLeft = x0 + GanttLinkRouter::milestoneHalfWidth + 2;
        if (shown.sideText)
            side = *shown.sideText;
        else if (task.milestone)
            side = dateText(*task.start).substr(4);
        else if (!task.summary)
            side = resourceText(task.uniqueId);
        const double last = std::max(x1, xOf(shown.last));
        const double sideRight =
            side.empty() ? last : sideLeft + sideMetrics.horizontalAdvance(q(side));
        if (std::max(last, sideRight) < left - 20 || xOf(shown.first) > left + tile.width + 20)
            continue;
        for (const auto& bar : shown.bars) {
            if (bar.kind == BarKind::Progress && m_style.draft)
                continue;
            bars.paint(painter, bar.kind, xOf(bar.from), xOf(bar.to), mid, bar.band);
        }
        if (!side.empty()) {
            painter.setPen(Qt::black);
            painter.drawText(QPointF(sideLeft, mid + 2.5), q(side));
        }
    }
    painter.restore();
}

void GanttPainter::paintLinks(QPainter& painter, const GanttLayout::Page& page) const {
    const auto& tile = m_layout.tiles[page.tile];
    painter.save();
    // The routes are cut to the page already; the clip keeps the arrowheads off the table too.
    painter.setClipRect(QRectF(m_layout.chartLeft(page),
                               m_layout.contentTop() + m_layout.columnHeaderHeight, tile.width,
                               static_cast<double>(page.rowCount) * m_layout.rowHeight));
    const QColor color = m_style.color ? QColor(0, 0, 200) : QColor(Qt::black);
    painter.setPen(QPen(color, 0.6));
    painter.setBrush(color);
    const double a = GanttLinkRouter::arrowSize;
    QPolygonF line;
    for (const auto& route : m_links)
        for (const auto& piece : GanttLinkRouter::piecesOnPage(route, m_layout, page)) {
            line.clear();
            for (const auto& p : piece.points)
                line << QPointF(p.x, p.y);
            painter.drawPolyline(line);
            if (!piece.arrow || piece.points.size() < 2)
                continue;
            const auto& tip = piece.points.back();
            const auto& from = piece.points[piece.points.size() - 2];
            const double dx = tip.x > from.x ? 1 : tip.x < from.x ? -1 : 0;
            const double dy = tip.y > from.y ? 1 : tip.y < from.y ? -1 : 0;
            const QPointF t(tip.x, tip.y);
            const double w = a * 0.6; // half the arrowhead's base
            painter.drawPolygon(QPolygonF{t, t + QPointF(-dx * a - dy * w, -dy * a + dx * w),
                                          t + QPointF(-dx * a + dy * w, -dy * a - dx * w)});
        }
    painter.restore();
}
