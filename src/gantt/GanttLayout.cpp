#include "gantt/GanttLayout.h"

#include "gantt/GanttBarStyle.h"

#include "platform/Failure.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::int64_t minutesPerDay = 24 * 60;

std::int64_t dayNumber(ScheduleTime t) {
    return t.minutes >= 0 ? t.minutes / minutesPerDay
                          : (t.minutes - minutesPerDay + 1) / minutesPerDay;
}

struct Tiers {
    GanttLayout::TimeUnit minor;
    GanttLayout::TimeUnit major;
};

// From the finest to the coarsest.
constexpr Tiers tierChoices[] = {
    {GanttLayout::TimeUnit::Day, GanttLayout::TimeUnit::Week},
    {GanttLayout::TimeUnit::Week, GanttLayout::TimeUnit::Month},
    {GanttLayout::TimeUnit::Month, GanttLayout::TimeUnit::Quarter},
    {GanttLayout::TimeUnit::Quarter, GanttLayout::TimeUnit::Year},
};

// A short schedule is not blown up past this: its timescale runs on to the page's edge instead.
constexpr double mostPointsPerDay = 48;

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
    case TimeUnit::Quarter:
    case TimeUnit::Year: {
        int y, m, d, h, mi;
        time.toParts(y, m, d, h, mi);
        if (unit == TimeUnit::Year)
            m = 1;
        else if (unit == TimeUnit::Quarter)
            m = (m - 1) / 3 * 3 + 1;
        return ScheduleTime::fromParts(y, m, 1);
    }
    }
    return time;
}

ScheduleTime GanttLayout::nextUnit(ScheduleTime time, TimeUnit unit) {
    const ScheduleTime start = unitStart(time, unit);
    switch (unit) {
    case TimeUnit::Day:
        return {start.minutes + minutesPerDay};
    case TimeUnit::Week:
        return {start.minutes + 7 * minutesPerDay};
    case TimeUnit::Month:
    case TimeUnit::Quarter: {
        int y, m, d, h, mi;
        start.toParts(y, m, d, h, mi);
        m += unit == TimeUnit::Month ? 1 : 3;
        return m > 12 ? ScheduleTime::fromParts(y + 1, m - 12, 1)
                      : ScheduleTime::fromParts(y, m, 1);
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

double GanttLayout::legiblePointsPerDay(TimeUnit minorUnit) {
    switch (minorUnit) {
    case TimeUnit::Day:
        return 12; // a weekday's letter a day
    case TimeUnit::Week:
        return 2.5; // the day of the month a week
    case TimeUnit::Month:
        return 0.4; // a month's letter, a quarter's "Q2 '27"
    case TimeUnit::Quarter:
    case TimeUnit::Year:
        return 0.12; // "Q2" a quarter, the year above
    }
    return 1;
}

ScheduleTime GanttLayout::timeAt(double x) const {
    return {origin.minutes +
            static_cast<std::int64_t>(std::llround(x / pointsPerDay * minutesPerDay))};
}

GanttLayout GanttLayout::compute(const Schedule& schedule, const Options& options) {
    GanttLayout layout;
    layout.options = options;
    layout.columns = {
        {"ID", 26}, {"Task Name", 168}, {"Duration", 54}, {"Start", 74}, {"Finish", 74}};
    for (const auto& c : layout.columns)
        layout.tableWidth += c.width;

    const double available = options.pageHeight - 2 * options.margin - layout.headerHeight -
                             layout.legendHeight - layout.columnHeaderHeight;
    if (!(available >= layout.rowHeight) || !(layout.contentWidth() >= layout.tableWidth + 72))
        throw Failure("The paper is too small to print a Gantt chart on.");
    layout.rowsPerPage = static_cast<std::size_t>(std::floor(available / layout.rowHeight));

    for (std::size_t i = 0; i < schedule.tasks.size(); ++i)
        if (schedule.tasks[i].outlineLevel > 0)
            layout.rows.push_back(i);
    layout.legendKeys = GanttBarStyle::legendKeys(schedule, options.view, layout.rows);

    // The span to show: the tasks' dates, unless the caller names the dates.
    std::optional<ScheduleTime> first = options.fromDate;
    std::optional<ScheduleTime> last = options.toDate;
    if (!first || !last) {
        std::optional<ScheduleTime> low, high;
        for (const std::size_t row : layout.rows) {
            const auto& t = schedule.tasks[row];
            // The Tracking Gantt shows the baseline too.
            const bool baseline = options.view == GanttView::TrackingGantt;
            for (const auto& when : {t.start, t.finish, baseline ? t.baselineStart : t.start,
                                     baseline ? t.baselineFinish : t.start}) {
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

    // The finest tiers legible with the chart one page across; the coarsest when none is (or
    // when the caller asks for one page across whatever it takes).
    const double firstTileWidth = layout.firstTileRoom();
    const bool datesGiven = options.fromDate && options.toDate;
    double spanDays = 1;
    for (std::size_t choice = 0; choice < std::size(tierChoices); ++choice) {
        const Tiers tiers = tierChoices[choice];
        layout.minorUnit = tiers.minor;
        layout.majorUnit = tiers.major;
        // Days start on the week's Monday, as the upper tier does.
        layout.origin =
            unitStart(*first, tiers.minor == TimeUnit::Day ? TimeUnit::Week : tiers.minor);
        layout.end = nextUnit(*last, tiers.minor);
        if (!datesGiven)
            layout.end = nextUnit(layout.end, tiers.minor); // a little room after the last bar
        spanDays = static_cast<double>(layout.end.minutes - layout.origin.minutes) / minutesPerDay;
        if (firstTileWidth / spanDays >= legiblePointsPerDay(tiers.minor))
            break;
    }
    const double legible = legiblePointsPerDay(layout.minorUnit);
    if (options.onePageWide || firstTileWidth / spanDays >= legible) {
        layout.pointsPerDay = firstTileWidth / spanDays;
        if (layout.pointsPerDay > mostPointsPerDay && !datesGiven) {
            layout.pointsPerDay = mostPointsPerDay;
            layout.end = layout.timeAt(firstTileWidth);
        }
        layout.timescaleWidth = firstTileWidth;
    } else {
        // As few tiles as keep the labels legible, the scale stretched to fill the last one.
        const double pagesAfterFirst =
            std::ceil((spanDays * legible - firstTileWidth) / layout.contentWidth());
        layout.timescaleWidth = firstTileWidth + pagesAfterFirst * layout.contentWidth();
        layout.pointsPerDay = layout.timescaleWidth / spanDays;
    }

    double x = 0;
    for (bool firstTile = true; x < layout.timescaleWidth - 0.01 || firstTile; firstTile = false) {
        const double width = firstTile ? firstTileWidth : layout.contentWidth();
        layout.tiles.push_back({x, std::min(width, std::max(0.0, layout.timescaleWidth - x))});
        x += width;
    }

    const std::size_t rowPages = std::max<std::size_t>(
        1, (layout.rows.size() + layout.rowsPerPage - 1) / layout.rowsPerPage);
    int number = 1;
    for (std::size_t tile = 0; tile < layout.tiles.size(); ++tile)
        for (std::size_t block = 0; block < rowPages; ++block) {
            const std::size_t firstRow = block * layout.rowsPerPage;
            const std::size_t count = std::min(
                layout.rowsPerPage, layout.rows.size() - std::min(firstRow, layout.rows.size()));
            layout.pages.push_back({number++, firstRow, count, tile, tile == 0});
        }
    return layout;
}
