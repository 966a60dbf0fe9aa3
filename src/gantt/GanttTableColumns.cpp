/*
 * Sizes the Task Name column and breaks names into its lines. compute measures each shown name in
 * the table font (bold for summary tasks), adding padding and outline indent, and sets the column
 * to the widest need, kept between narrowestName and a bound that leaves the timescale its room.
 * Rows whose names still exceed that width are marked as taking mostLines lines. wrap then breaks
 * such a name for painting, using fittingPrefix to find each break.
 */
#include "gantt/GanttTableColumns.h"

#include "gantt/GanttFonts.h"
#include "schedule/ReadLimits.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace {

// The longest start of the text that fits the width, broken after a space when there is one.
qsizetype fittingPrefix(const QString& text, const QFontMetricsF& metrics, double width) {
    // Binary search for the most characters within the width; mid rounds up, so low always moves
    // and the loop ends.
    qsizetype low = 0, high = text.size();
    while (low < high) { // the most characters that fit
        const qsizetype mid = (low + high + 1) / 2;
        if (metrics.horizontalAdvance(text.left(mid)) <= width)
            low = mid;
        else
            high = mid - 1;
    }
    // A first character wider than the cell still yields one character, so the caller's loop
    // always consumes text.
    if (low == text.size() || low == 0)
        return std::max<qsizetype>(low, 1);
    const qsizetype space = text.lastIndexOf(QChar(' '), low);
    // Breaks after the last space at or before the fit; "Pour concrete slab" fitting 16 characters
    // finds the space at 13 and cuts at 14.
    return space > 0 ? space + 1 : low;
}

} // namespace

double GanttTableColumns::indentOf(const ScheduleTask& task, double indentPerLevel) {
    // Level 1 has no indent and the level is clamped to 0..12 steps, so level 4 at 10 points a
    // level indents 30.
    return indentPerLevel * std::clamp(task.outlineLevel - 1, 0, 12);
}

QStringList GanttTableColumns::wrap(const QString& text, const QFontMetricsF& metrics,
                                    double width) {
    if (metrics.horizontalAdvance(text) <= width)
        return {text};
    QStringList shown;
    QString rest = text;
    // All lines but the last break at spaces; the last takes whatever remains, elided at its right
    // end.
    while (!rest.isEmpty() && shown.size() < mostLines - 1) {
        const qsizetype cut = fittingPrefix(rest, metrics, width);
        shown << rest.left(cut).trimmed();
        rest = rest.mid(cut);
    }
    if (!rest.isEmpty())
        shown << metrics.elidedText(rest.trimmed(), Qt::ElideRight, width);
    return shown;
}

GanttTableColumns GanttTableColumns::compute(const Schedule& schedule,
                                             const std::vector<std::size_t>& rows,
                                             double contentWidth, double indentPerLevel) {
    GanttTableColumns table;
    table.columns = {
        {"ID", 26}, {"Task Name", narrowestName}, {"Duration", 54}, {"Start", 74}, {"Finish", 74}};
    const double others = 26 + 54 + 74 + 74;
    // A content width of 700 leaves 700-228-200 = 272, capped at 270; a width of 500 leaves 72,
    // raised to 168.
    const double bound =
        std::max(narrowestName, std::min(widestName, contentWidth - others - timescaleRoom));
    table.lines.assign(rows.size(), 1);

    const QFontMetricsF plain = GanttFonts::metrics(fontPoints);
    const QFontMetricsF bold = GanttFonts::metrics(fontPoints, true);
    std::vector<double> needs(rows.size(), 0);
    double widest = narrowestName;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const auto& task = schedule.tasks[rows[r]];
        if (task.blank || task.name.empty())
            continue;
        // No glyph is wider than 1.1 em, nor a character shorter than its UTF-8 byte: a short
        // name fits the usual width unmeasured.
        const double indent = indentOf(task, indentPerLevel);
        // A 10-byte name at level 1 gives 10*1.1*7.5+6 = 88.5, within 168, so it is not measured
        // and its need stays 0.
        if (static_cast<double>(task.name.size()) * 1.1 * fontPoints + padding + indent <=
            narrowestName)
            continue;
        // The cell shows a few dozen characters; measuring a longer name costs time for nothing.
        std::string name = task.name;
        ReadLimits::capText(name);
        const auto& metrics = task.summary ? bold : plain;
        needs[r] = metrics.horizontalAdvance(QString::fromStdString(name)) + padding + indent;
        widest = std::max(widest, needs[r]);
    }
    // The widest need is rounded up to a whole point, then capped by the bound.
    const double width = std::min(bound, std::ceil(widest));
    table.columns[1].width = width;
    // Only names wider than the final width take two lines; the rest keep the 1 assigned above.
    for (std::size_t r = 0; r < rows.size(); ++r)
        if (needs[r] > width)
            table.lines[r] = mostLines;
    return table;
}
