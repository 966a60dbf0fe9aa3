/*
 * Paints one page of the chart with Qt: the title, the task table, the timescale over shaded
 * non-working days, the bars with their side text, the link lines with arrowheads, and the legend
 * with the page number. The constructor does the work all pages share. It gathers each task's
 * resource text, routes every link once over the whole chart and, when shading applies, reduces
 * the calendar to runs of non-working days. Each page layer clips to the page's tile and band of
 * rows. A chart x becomes left plus x minus tile.x, and a row's y is measured from the band's
 * first row.
 */
#include "gantt/GanttPainter.h"

#include "gantt/GanttBarLabels.h"
#include "gantt/GanttBarPainter.h"
#include "gantt/GanttBarStyle.h"
#include "gantt/GanttFonts.h"
#include "gantt/GanttKnockout.h"
#include "gantt/GanttTableColumns.h"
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

// Indexed by ScheduleTime::weekday().
const char* const weekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
// Indexed by month number minus one.
const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

QFont font(double points, bool bold = false) {
    return GanttFonts::font(points, bold);
}

// A unit's labels, longest first; the timescale shows the first that fits.
QStringList labels(ScheduleTime t, TimeUnit unit, bool upper) {
    int y, m, d, h, mi;
    t.toParts(y, m, d, h, mi);
    const QString month = QString::fromLatin1(months[m - 1]);
    // A two-digit year after an apostrophe. The double modulo keeps it non-negative, so 2024 gives
    // '24 and -1 gives '99.
    const QString shortYear = QStringLiteral("'%1").arg(((y % 100) + 100) % 100, 2, 10, QChar('0'));
    // Months 1 to 3 give quarter 1, and months 10 to 12 give quarter 4.
    const int quarter = (m - 1) / 3 + 1;
    switch (unit) {
    case TimeUnit::Hour:
    case TimeUnit::QuarterDay:
        return {QString::number(h)};
    case TimeUnit::Day:
        if (upper)
            return {QStringLiteral("%1 %2 %3, %4")
                        .arg(QString::fromLatin1(weekdays[t.weekday()]), month)
                        .arg(d)
                        .arg(y),
                    QStringLiteral("%1 %2 %3")
                        .arg(QString::fromLatin1(weekdays[t.weekday()]), month)
                        .arg(d),
                    QStringLiteral("%1 %2").arg(month).arg(d), QString::number(d)};
        // The lower tier of days shows only the weekday's initial letter.
        return {QString(QChar(weekdays[t.weekday()][0]))};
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
    // Reached only for a unit outside the cases above; an empty list draws no label.
    return {};
}

} // namespace

GanttPainter::GanttPainter(const Schedule& schedule, const GanttLayout& layout,
                           std::string fileName, Style style)
    : m_schedule(schedule), m_layout(layout), m_fileName(std::move(fileName)), m_style(style),
      m_resourceTexts(GanttBarLabels::resourceTexts(schedule)),
      m_links(GanttLinkRouter::route(schedule, layout)) {

    // The timescale is short wherever days are wide enough to shade: the whole chart is at most
    // a few pages across then.
    if (style.draft || layout.pointsPerDay < shadedPointsPerDay)
        return;
    // The chart's days run from the origin's day through the end's day inclusive, so days 10 to 14
    // give five entries.
    const std::int64_t first = layout.origin.dayNumber();
    const std::int64_t end = layout.end.dayNumber() + 1;
    // An end before the origin gives an empty table rather than a negative size.
    std::vector<char> working(static_cast<std::size_t>(std::max<std::int64_t>(0, end - first)));
    for (std::int64_t day = first; day < end; ++day)
        working[static_cast<std::size_t>(day - first)] = static_cast<char>(
            schedule.calendar
                .workingDays[static_cast<std::size_t>(ScheduleTime::fromDayNumber(day).weekday())]);
    // Later exceptions win, as ScheduleCalendar::isWorkingDay has it.
    for (const auto& exception : schedule.calendar.exceptions) {
        // Each exception is clamped to the chart's days. One wholly outside leaves from past to,
        // and the loop does nothing.
        const std::int64_t from = std::max(first, exception.from.dayNumber());
        const std::int64_t to = std::min(end - 1, exception.to.dayNumber());
        for (std::int64_t day = from; day <= to; ++day)
            working[static_cast<std::size_t>(day - first)] = static_cast<char>(exception.working);
    }
    // Consecutive non-working days merge into half-open runs, so a Saturday and Sunday pair
    // becomes one run ending the day after Sunday.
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

// Gives a weekday name, then month/day/two-digit year, with month and day unpadded and the year
// zero-padded.
std::string GanttPainter::dateText(ScheduleTime time) {
    int y, m, d, h, mi;
    time.toParts(y, m, d, h, mi);
    char text[32];
    std::snprintf(text, sizeof text, "%s %d/%d/%02d", weekdays[time.weekday()], m, d,
                  ((y % 100) + 100) % 100);
    return text;
}

// Returns the texts in column order: id, name, duration, start, finish. A blank row still yields
// five texts, all empty, and a missing date prints as NA.
std::vector<std::string> GanttPainter::rowTexts(const ScheduleTask& task) const {
    if (task.blank)
        return {"", "", "", "", ""};
    // The cell shows a few dozen characters; eliding a longer name costs time for nothing.
    std::string name = task.name;
    ReadLimits::capText(name);
    return {std::to_string(task.id), name, DurationText::format(task.duration, m_schedule),
            task.start ? dateText(*task.start) : "NA", task.finish ? dateText(*task.finish) : "NA"};
}

// Later layers draw over earlier ones, so links lie over bars. Only pages that carry table columns
// draw the table.
void GanttPainter::paintPage(QPainter& painter, const GanttLayout::Page& page) const {
    painter.save();
    paintHeader(painter);
    if (page.tableColumns > 0)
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
    // The three info lines are centred vertically in the legend's height.
    const double textTop = top + (m_layout.legendHeight - 3 * line) / 2;
    painter.setPen(QPen(Qt::black, 0.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(QPointF(left, top), QPointF(left + width, top));

    // Left: what was printed and when.
    const double infoWidth = width * 0.36;
    // Each info line is elided in the middle to fit the info column, less 2 points each side.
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
    // Dense keys move up half a line, so three rows align with the three info lines. Two rows
    // instead sit centred in the same span.
    const double keyTop = dense ? textTop - line / 2 : textTop;
    // Indexed by the integer value of BarKind, so the order here has to follow that enum.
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
        // Keys fill each column top to bottom. With dense keys, key 7 goes to column 2, row 1.
        const std::size_t column = i / perColumn;
        const double x = keyLeft + static_cast<double>(column) * keyColumn;
        const double y = keyTop + line * (static_cast<double>(i % perColumn) + 0.5);
        const double mid = y + line / 2;
        // Point kinds are drawn at one x in the middle of the sample. A deadline is drawn 4 points
        // lower.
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
        // substr(4) drops the weekday and its space from dateText. The text may then run to 36
        // points short of the content's right edge, where the page number sits.
        if (kind == BarKind::StatusDate && m_schedule.statusDate) {
            name += QStringLiteral(": ") + q(dateText(*m_schedule.statusDate).substr(4));
            room = left + width - 36 - (x + textLeft);
        }
        painter.setPen(Qt::black);
        painter.drawText(QRectF(x + textLeft, y, room, line), Qt::AlignLeft | Qt::AlignVCenter,
                         name);
    }

    painter.setFont(font(8));
    // Right-aligned over the height of the three info lines.
    painter.drawText(
        QRectF(left, textTop, width - 2, 3 * line), Qt::AlignRight | Qt::AlignVCenter,
        QStringLiteral("Page %1 of %2").arg(page.number).arg(m_layout.lastPageNumber()));
}

void GanttPainter::paintTable(QPainter& painter, const GanttLayout::Page& page) const {
    const double top = m_layout.contentTop();
    const double left = m_layout.contentLeft();
    const double bodyTop = top + m_layout.columnHeaderHeight;
    const double bottom = bodyTop + m_layout.bodyHeight(page);
    // Limited to the columns the layout has.
    const std::size_t columnCount = std::min(page.tableColumns, m_layout.columns.size());
    painter.setPen(QPen(Qt::black, 0.5));
    painter.setFont(font(8, true));
    double x = left;
    for (std::size_t c = 0; c < columnCount; ++c) {
        const auto& column = m_layout.columns[c];
        painter.drawRect(QRectF(x, top, column.width, m_layout.columnHeaderHeight));
        painter.drawText(QRectF(x + 2, top, column.width - 4, m_layout.columnHeaderHeight),
                         Qt::AlignCenter, q(column.title));
        painter.drawLine(QPointF(x, bodyTop), QPointF(x, bottom));
        x += column.width;
    }
    // x now holds the table's right edge, which closes the body and bounds the row rules.
    painter.drawLine(QPointF(x, bodyTop), QPointF(x, bottom));
    painter.drawLine(QPointF(left, bottom), QPointF(x, bottom));

    const QFont plain = font(GanttTableColumns::fontPoints);
    const QFont bold = font(GanttTableColumns::fontPoints, true);
    const QFontMetricsF plainMetrics = GanttFonts::metrics(GanttTableColumns::fontPoints);
    const QFontMetricsF boldMetrics = GanttFonts::metrics(GanttTableColumns::fontPoints, true);
    // A wrapped name's line height is the extra height a wrapped row has over a single row.
    const double lineHeight = m_layout.wrappedRowHeight - m_layout.rowHeight;
    for (std::size_t r = 0; r < page.rowCount; ++r) {
        const std::size_t row = page.firstRow + r;
        const auto& task = m_schedule.tasks[m_layout.rows[row]];
        // The row's y on the page, measured from the band's first row.
        const double y = bodyTop + m_layout.rowTop(row) - m_layout.rowTop(page.firstRow);
        const double height = m_layout.rowHeightOf(row);
        if (!m_style.draft)
            painter.drawLine(QPointF(left, y + height), QPointF(x, y + height));
        painter.setFont(task.summary ? bold : plain);
        const auto& metrics = task.summary ? boldMetrics : plainMetrics;
        const auto texts = rowTexts(task);
        double cx = left;
        for (std::size_t c = 0; c < columnCount; ++c) {
            const double w = m_layout.columns[c].width;
            // Only the name column is indented by the task's level.
            const double indent =
                c == 1 ? GanttTableColumns::indentOf(task, m_layout.indentPerLevel) : 0;
            const double padding = GanttTableColumns::padding / 2;
            const QRectF cell(cx + padding + indent, y, std::max(0.0, w - 2 * padding - indent),
                              height);
            // The id column is right-aligned; the rest are left-aligned.
            const auto align =
                static_cast<int>((c == 0 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
            if (c == 1 && m_layout.nameLines[row] > 1) {
                // The name's lines about the row's middle.
                const QStringList lines =
                    GanttTableColumns::wrap(q(texts[c]), metrics, cell.width());
                // The lines are centred about the row's middle. With height 24 and two lines of
                // 10, the first line starts 2 points below the row's top.
                const double first =
                    y + height / 2 - lineHeight * static_cast<double>(lines.size()) / 2;
                for (qsizetype l = 0; l < lines.size(); ++l)
                    painter.drawText(QRectF(cell.x(), first + static_cast<double>(l) * lineHeight,
                                            cell.width(), lineHeight),
                                     align, lines[l]);
            } else {
                // Single-line cells are cut at the right with an ellipsis to fit the cell.
                painter.drawText(cell, align,
                                 metrics.elidedText(q(texts[c]), Qt::ElideRight, cell.width()));
            }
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
    const double bottom = bodyTop + m_layout.bodyHeight(page);
    painter.save();
    // The clip covers both the header and the body of this tile, so units that cross the edges are
    // cut there.
    painter.setClipRect(QRectF(left, top, tile.width, bottom - top));
    // The times at the tile's edges bound the units walked.
    const ScheduleTime from = m_layout.timeAt(tile.x);
    const ScheduleTime to = m_layout.timeAt(tile.x + tile.width);
    auto xOf = [&](ScheduleTime t) { return left + m_layout.xOf(t) - tile.x; };

    // Non-working days first, under everything else.
    for (const auto& [firstDay, endDay] : m_nonWorkingDays) {
        // Each run is clipped to the tile; a run wholly off the tile gets x1 at or before x0 and
        // is skipped.
        const double x0 = std::max(left, xOf(ScheduleTime::fromDayNumber(firstDay)));
        const double x1 = std::min(right, xOf(ScheduleTime::fromDayNumber(endDay)));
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

    // Pass 0 draws the minor unit in the lower tier, and pass 1 draws the major unit in the upper
    // tier.
    for (int upper = 0; upper < 2; ++upper) {
        const auto unit = upper ? m_layout.majorUnit : m_layout.minorUnit;
        const double y0 = upper ? top : top + tier;
        // Caps a tier at 100000 units.
        int guard = 0;
        // Walking starts at the unit that holds the tile's left edge, so a unit begun on the
        // previous tile still gets a label in its visible part.
        for (ScheduleTime t = GanttLayout::unitStart(from, unit); t < to && guard < 100000;
             t = GanttLayout::nextUnit(t, unit), ++guard) {
            const double x = xOf(t);
            const double next = xOf(GanttLayout::nextUnit(t, unit));
            // A unit that starts left of the tile gets no tick.
            if (x >= left)
                painter.drawLine(QPointF(x, y0), QPointF(x, y0 + tier));
            // The label goes in the part of the unit this tile shows.
            const double shownLeft = std::max(x, left) + 1.5;
            const double room = std::min(next, right) - 1.5 - shownLeft;
            // Less than 4 points of room draws no label.
            if (room < 4)
                continue;
            // Tries the labels longest first and draws the first that fits. If none fits, the unit
            // is left unlabelled. Upper labels are left-aligned and lower ones centred.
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
    const double bodyHeight = m_layout.bodyHeight(page);
    painter.save();
    painter.setClipRect(QRectF(left, bodyTop, tile.width, bodyHeight));
    painter.setFont(font(GanttBarLabels::fontPoints));
    const GanttBarPainter bars(m_style.draft, m_style.color);
    const GanttView view = m_layout.options.view;
    // The status line is drawn first, under the bars.
    if (const auto status = GanttBarStyle::statusLine(m_schedule, view))
        bars.paintStatusLine(painter, left + m_layout.xOf(*status) - tile.x, bodyTop,
                             bodyTop + bodyHeight);
    for (std::size_t r = 0; r < page.rowCount; ++r) {
        const std::size_t row = page.firstRow + r;
        const auto& task = m_schedule.tasks[m_layout.rows[row]];
        if (task.blank || !task.start)
            continue;
        const auto shown = GanttBarStyle::of(m_schedule, view, task);
        const double mid = bodyTop + m_layout.rowTop(row) - m_layout.rowTop(page.firstRow) +
                           m_layout.rowHeightOf(row) / 2;
        auto xOf = [&](ScheduleTime t) { return left + m_layout.xOf(t) - tile.x; };
        const double x0 = xOf(*task.start);
        // A finish before the start is held at the start.
        const double x1 = xOf(std::max(*task.start, task.finish.value_or(*task.start)));
        // What is written right of the bar: the layout's label (a milestone's date, a task's
        // resources), unless the view writes its own there.
        std::string side = m_layout.sideLabels[row].text;
        double sideWidth = m_layout.sideLabels[row].width;
        if (shown.sideText) {
            side = *shown.sideText;
            // The view's own text is measured in the label font, since the layout only measured
            // its own label.
            sideWidth = GanttFonts::metrics(GanttBarLabels::fontPoints).horizontalAdvance(q(side));
        }
        const double sideLeft = sideLeftOf(task, x0, x1);
        // last reaches the furthest piece the view draws, if that lies beyond the bar's end.
        const double last = std::max(x1, xOf(shown.last));
        const double sideRight = side.empty() ? last : sideLeft + sideWidth;
        // Rows whose bars and text lie wholly more than 20 points beyond either tile edge are
        // skipped. Rows nearer than that are drawn and clipped.
        if (std::max(last, sideRight) < left - 20 || xOf(shown.first) > left + tile.width + 20)
            continue;
        for (const auto& bar : shown.bars) {
            // Draft prints leave out progress bars.
            if (bar.kind == BarKind::Progress && m_style.draft)
                continue;
            bars.paint(painter, bar.kind, xOf(bar.from), xOf(bar.to), mid, bar.band);
        }
        if (!side.empty()) {
            painter.setPen(Qt::black);
            // Drawn on a baseline 2.5 points below the bar's middle.
            painter.drawText(QPointF(sideLeft, mid + 2.5), q(side));
        }
    }
    painter.restore();
}

void GanttPainter::paintLinks(QPainter& painter, const GanttLayout::Page& page) const {
    const auto& tile = m_layout.tiles[page.tile];
    painter.save();
    // The routes are cut to the page already; the clip keeps the arrowheads off the table too.
    const double left = m_layout.chartLeft(page);
    const double bodyTop = m_layout.contentTop() + m_layout.columnHeaderHeight;
    painter.setClipRect(QRectF(left, bodyTop, tile.width, m_layout.bodyHeight(page)));
    // The boxes of the text beside the bars, which the lines are cut round.
    std::vector<QRectF> knockouts;
    for (std::size_t r = 0; r < page.rowCount; ++r) {
        const std::size_t row = page.firstRow + r;
        const auto& label = m_layout.sideLabels[row];
        if (label.text.empty())
            continue;
        const auto& task = m_schedule.tasks[m_layout.rows[row]];
        // The label's left is found with sideLeftOf, as paintBars finds it. The width comes from
        // the layout's label, plus 1 point each side.
        const double x0 = left + m_layout.xOf(*task.start) - tile.x;
        const double x1 = left + m_layout.xOf(task.finish.value_or(*task.start)) - tile.x;
        const double mid = bodyTop + m_layout.rowTop(row) - m_layout.rowTop(page.firstRow) +
                           m_layout.rowHeightOf(row) / 2;
        const double sideLeft = sideLeftOf(task, x0, x1);
        knockouts.emplace_back(sideLeft - 1, mid - GanttBarLabels::halfHeight, label.width + 2,
                               2 * GanttBarLabels::halfHeight);
    }
    // Blue in colour printing, black otherwise.
    const QColor color = m_style.color ? QColor(0, 0, 200) : QColor(Qt::black);
    painter.setPen(QPen(color, 0.6));
    // The brush fills the arrowheads.
    painter.setBrush(color);
    const double a = GanttLinkRouter::arrowSize;
    QPolygonF line;
    for (const auto& route : m_links)
        for (const auto& piece : GanttLinkRouter::piecesOnPage(route, m_layout, page)) {
            line.clear();
            for (const auto& p : piece.points)
                line << QPointF(p.x, p.y);
            bool tipShown = true;
            if (knockouts.empty()) {
                painter.drawPolyline(line);
            } else {
                // The line in runs, broken where it passes behind a label.
                QPolygonF run;
                for (qsizetype i = 0; i + 1 < line.size(); ++i)
                    for (const QLineF& part :
                         GanttKnockout::outside(QLineF(line[i], line[i + 1]), knockouts)) {
                        // A part that does not continue the current run ends it, so the gap behind
                        // a label stays open.
                        if (!run.isEmpty() && run.back() != part.p1()) {
                            painter.drawPolyline(run);
                            run.clear();
                        }
                        if (run.isEmpty())
                            run << part.p1();
                        run << part.p2();
                    }
                if (!run.isEmpty())
                    painter.drawPolyline(run);
                // The arrowhead is drawn only when the last run ends at the piece's tip; a tip
                // hidden behind a label loses it.
                tipShown = !run.isEmpty() && run.back() == line.back();
            }
            if (!piece.arrow || piece.points.size() < 2 || !tipShown)
                continue;
            const auto& tip = piece.points.back();
            const auto& from = piece.points[piece.points.size() - 2];
            // Gives the sign of the last segment's direction. Routes are axis-parallel, so one of
            // dx and dy is zero.
            const double dx = tip.x > from.x ? 1 : tip.x < from.x ? -1 : 0;
            const double dy = tip.y > from.y ? 1 : tip.y < from.y ? -1 : 0;
            const QPointF t(tip.x, tip.y);
            const double w = a * 0.6; // half the arrowhead's base
            // The triangle has its tip on the end point and a base a back along the line, w to
            // either side. Pointing right with a = 3.5, the base corners sit at the tip plus
            // (-3.5, 2.1) and (-3.5, -2.1).
            painter.drawPolygon(QPolygonF{t, t + QPointF(-dx * a - dy * w, -dy * a + dx * w),
                                          t + QPointF(-dx * a + dy * w, -dy * a - dx * w)});
        }
    painter.restore();
}

double GanttPainter::sideLeftOf(const ScheduleTask& task, double x0, double x1) {
    // Side text starts one gap right of a milestone's diamond, or of a task's right end. Bars and
    // knockouts both use this, so the boxes cut from the lines match the text drawn.
    return (task.milestone ? x0 + GanttLinkRouter::milestoneHalfWidth : x1) + GanttBarLabels::gap;
}
