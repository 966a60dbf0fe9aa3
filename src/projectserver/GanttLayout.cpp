/*
 * Works out a printed Gantt chart's geometry from a schedule and page options, before any
 * painting. compute fixes the task table's columns and how many rows fit a page, picks the rows
 * and the date span, chooses a timescale from that span's length, then cuts the timescale into
 * page-wide tiles and lists the pages, row blocks within each tile. unitStart and nextUnit step
 * through calendar units, and xOf and timeAt convert between times and positions through origin
 * and pointsPerDay, which compute sets.
 */
#include "projectserver/GanttLayout.h"

#include "platform/Failure.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::int64_t minutesPerDay = 24 * 60;

// Floor division, so times before the epoch fall on the earlier day: minute -1 is day -1, not day
// 0.
std::int64_t dayNumber(ScheduleTime t) {
    return t.minutes >= 0 ? t.minutes / minutesPerDay
                          : (t.minutes - minutesPerDay + 1) / minutesPerDay;
}

struct Scale {
    GanttLayout::TimeUnit minor;
    GanttLayout::TimeUnit major;
    double pointsPerDay;
};

// The finest timescale whose chart stays within a few pages across.
Scale chooseScale(double days, double firstTileWidth, bool onePageWide) {
    using U = GanttLayout::TimeUnit;
    // One page wide: the scale is whatever fills the first tile, and the units follow from how
    // many points each day gets.
    if (onePageWide) {
        const double ppd = firstTileWidth / std::max(1.0, days);
        if (ppd >= 12)
            return {U::Day, U::Week, ppd};
        if (ppd >= 3)
            return {U::Week, U::Month, ppd};
        if (ppd >= 0.4)
            return {U::Month, U::Year, ppd};
        return {U::Year, U::Year, ppd};
    }
    // Otherwise each fixed scale is taken if the chart needs at most 3, 4 or 6 first-tile widths.
    // With the defaults, contentWidth 770 minus tableWidth 396 leaves 374, so days serve up to 62
    // days, weeks up to 249, months up to 1496, years beyond.
    if (days * 18 <= 3 * firstTileWidth)
        return {U::Day, U::Week, 18};
    if (days * 6 <= 4 * firstTileWidth)
        return {U::Week, U::Month, 6};
    if (days * 1.5 <= 6 * firstTileWidth)
        return {U::Month, U::Year, 1.5};
    return {U::Year, U::Year, 0.25};
}

} // namespace

ScheduleTime GanttLayout::unitStart(ScheduleTime time, TimeUnit unit) {
    const std::int64_t day = dayNumber(time);
    switch (unit) {
    case TimeUnit::Day:
        return {day * minutesPerDay};
    case TimeUnit::Week: {
        // 1970-01-01 was a Thursday; weeks start on Monday.
        const std::int64_t weekday = ((day % 7) + 7 + 3) % 7;
        return {(day - weekday) * minutesPerDay};
    }
    case TimeUnit::Month:
    case TimeUnit::Year: {
        int y, m, d, h, mi;
        time.toParts(y, m, d, h, mi);
        return ScheduleTime::fromParts(y, unit == TimeUnit::Year ? 1 : m, 1);
    }
    }
    // Reached only for a value outside the enumerators.
    return time;
}

ScheduleTime GanttLayout::nextUnit(ScheduleTime time, TimeUnit unit) {
    // Steps from the unit's start, so any time within a unit yields the start of the following
    // unit.
    const ScheduleTime start = unitStart(time, unit);
    switch (unit) {
    case TimeUnit::Day:
        return {start.minutes + minutesPerDay};
    case TimeUnit::Week:
        return {start.minutes + 7 * minutesPerDay};
    case TimeUnit::Month: {
        int y, m, d, h, mi;
        start.toParts(y, m, d, h, mi);
        return m == 12 ? ScheduleTime::fromParts(y + 1, 1, 1)
                       : ScheduleTime::fromParts(y, m + 1, 1);
    }
    case TimeUnit::Year: {
        int y, m, d, h, mi;
        start.toParts(y, m, d, h, mi);
        return ScheduleTime::fromParts(y + 1, 1, 1);
    }
    }
    return time;
}

double GanttLayout::xOf(ScheduleTime time) const {
    return static_cast<double>(time.minutes - origin.minutes) / minutesPerDay * pointsPerDay;
}

ScheduleTime GanttLayout::timeAt(double x) const {
    return {origin.minutes +
            static_cast<std::int64_t>(std::llround(x / pointsPerDay * minutesPerDay))};
}

GanttLayout GanttLayout::compute(const Schedule& schedule, const Options& options) {
    GanttLayout layout;
    layout.options = options;
    // Five columns totalling 396 points; the painter's row texts follow this order.
    layout.columns = {
        {"ID", 26}, {"Task Name", 168}, {"Duration", 54}, {"Start", 74}, {"Finish", 74}};
    for (const auto& c : layout.columns)
        layout.tableWidth += c.width;

    // The defaults leave 595 - 72 - 40 - 24 - 30 = 429 points, room for 28 rows of 15.
    const double available = options.pageHeight - 2 * options.margin - layout.headerHeight -
                             layout.footerHeight - layout.columnHeaderHeight;
    // Negated so a NaN size fails as well; the extra 72 points demand an inch of timescale beside
    // the table.
    if (!(available >= layout.rowHeight) || !(layout.contentWidth() >= layout.tableWidth + 72))
        throw Failure("The paper is too small to print a Gantt chart on.");
    layout.rowsPerPage = static_cast<std::size_t>(std::floor(available / layout.rowHeight));

    // Tasks at outline level 0 are left out of the table.
    for (std::size_t i = 0; i < schedule.tasks.size(); ++i)
        if (schedule.tasks[i].outlineLevel > 0)
            layout.rows.push_back(i);

    // The span to show: the tasks' dates, unless the caller names the dates.
    std::optional<ScheduleTime> first = options.fromDate;
    std::optional<ScheduleTime> last = options.toDate;
    // Only a missing end is filled, from the earliest and latest start or finish among shown rows;
    // with none, from the project start or a fixed fallback date.
    if (!first || !last) {
        std::optional<ScheduleTime> low, high;
        for (const std::size_t row : layout.rows) {
            const auto& t = schedule.tasks[row];
            for (const auto& when : {t.start, t.finish}) {
                if (!when)
                    continue;
                low = low ? std::min(*low, *when) : *when;
                high = high ? std::max(*high, *when) : *when;
            }
        }
        if (!low)
            low = high = schedule.projectStart.value_or(ScheduleTime::fromParts(2000, 1, 3));
        if (!first)
            first = low;
        if (!last)
            last = high;
    }
    if (*last < *first)
        std::swap(*first, *last);
    // No timescale wider than a century, whatever dates a file holds.
    constexpr std::int64_t century = 36525 * minutesPerDay;
    if (last->minutes - first->minutes > century)
        last->minutes = first->minutes + century;

    const double firstTileWidth = layout.contentWidth() - layout.tableWidth;
    // A week is added so the chosen scale leaves room beyond the last date.
    const double days = static_cast<double>(last->minutes - first->minutes) / minutesPerDay + 7;
    const Scale scale = chooseScale(days, firstTileWidth, options.onePageWide);
    layout.minorUnit = scale.minor;
    layout.majorUnit = scale.major;
    // Days start on the week's Monday, as the upper tier does.
    layout.origin = unitStart(*first, scale.minor == TimeUnit::Day ? TimeUnit::Week : scale.minor);
    layout.end = nextUnit(*last, scale.minor);
    if (!options.onePageWide)
        layout.end = nextUnit(layout.end, scale.minor); // a little room after the last bar
    layout.pointsPerDay = scale.pointsPerDay;
    // Recomputed from the rounded-out origin and end so the timescale exactly fills the first
    // tile.
    if (options.onePageWide)
        layout.pointsPerDay = firstTileWidth * minutesPerDay /
                              static_cast<double>(layout.end.minutes - layout.origin.minutes);
    layout.timescaleWidth = layout.xOf(layout.end);

    double x = 0;
    // At least one tile even for an empty timescale; the 0.01 tolerance keeps rounding from adding
    // a sliver tile. A width of 1000 with defaults gives tiles {0, 374} and {374, 626}.
    for (bool firstTile = true; x < layout.timescaleWidth - 0.01 || firstTile; firstTile = false) {
        const double width = firstTile ? firstTileWidth : layout.contentWidth();
        layout.tiles.push_back({x, std::min(width, std::max(0.0, layout.timescaleWidth - x))});
        x += width;
    }

    // Rounds up and keeps at least one block, so 60 rows at 28 a page make 3 blocks and an empty
    // table still gets a page.
    const std::size_t rowPages = std::max<std::size_t>(
        1, (layout.rows.size() + layout.rowsPerPage - 1) / layout.rowsPerPage);
    int number = 1;
    // Tiles outer, row blocks inner: pages run down the rows first and are numbered in that order.
    for (std::size_t tile = 0; tile < layout.tiles.size(); ++tile)
        for (std::size_t block = 0; block < rowPages; ++block) {
            const std::size_t firstRow = block * layout.rowsPerPage;
            const std::size_t count = std::min(
                layout.rowsPerPage, layout.rows.size() - std::min(firstRow, layout.rows.size()));
            layout.pages.push_back({number++, firstRow, count, tile, tile == 0});
        }
    return layout;
}
