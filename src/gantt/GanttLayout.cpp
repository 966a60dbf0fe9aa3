/*
 * Computes where everything of a printed Gantt chart goes, in one call to compute that fills the
 * layout in a fixed order. First come the shown rows and legend keys, the table columns and row
 * tops, the page size check and the side labels. Then come the date span, the timescale tiers and
 * scale, the tiles, the row bands and the numbered pages. unitStart and nextUnit give the calendar
 * steps the tiers use, and xOf and timeAt convert between times and points. The file-local helpers
 * measure how far right each bar and its label reach, so that the scale leaves room for them.
 */
#include "gantt/GanttLayout.h"

#include "gantt/GanttBarStyle.h"
#include "gantt/GanttLinkRouter.h"
#include "gantt/GanttPagePlan.h"
#include "platform/Failure.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A minor and major tier pair; compute tries tierChoices in order and keeps the first whose minor
// labels are legible, so the order decides the result.
struct Tiers {
    GanttLayout::TimeUnit minor;
    GanttLayout::TimeUnit major;
};

// From the finest to the coarsest.
constexpr Tiers tierChoices[] = {
    {GanttLayout::TimeUnit::Hour, GanttLayout::TimeUnit::Day},
    {GanttLayout::TimeUnit::QuarterDay, GanttLayout::TimeUnit::Day},
    {GanttLayout::TimeUnit::Day, GanttLayout::TimeUnit::Week},
    {GanttLayout::TimeUnit::Week, GanttLayout::TimeUnit::Month},
    {GanttLayout::TimeUnit::Month, GanttLayout::TimeUnit::Quarter},
    {GanttLayout::TimeUnit::Quarter, GanttLayout::TimeUnit::Year},
};

// Where a bar's right end lies, in minutes from 1970, and how far right of it (in points) what is
// drawn beside it reaches.
struct RightEnd {
    std::int64_t minutes;
    double reach;
};

// One entry per row that draws a bar; row r pairs with sideLabels[r], so the side labels must be
// computed before this runs.
std::vector<RightEnd> rightEndsOf(const Schedule& schedule, const GanttLayout& layout) {
    std::vector<RightEnd> ends;
    for (std::size_t r = 0; r < layout.rows.size(); ++r) {
        const auto& task = schedule.tasks[layout.rows[r]];
        if (task.blank || !task.start)
            continue;
        const auto& label = layout.sideLabels[r];
        // Room for the label: the gap plus its width, or nothing for an empty label.
        const double text = label.text.empty() ? 0 : GanttBarLabels::gap + label.width;
        // A milestone ends half its width right of its start, and a summary gets a fixed 3 points
        // with no label room. A finish before the start counts as the start.
        if (task.milestone)
            ends.push_back({task.start->minutes, GanttLinkRouter::milestoneHalfWidth + text});
        else
            ends.push_back(
                {std::max(task.start->minutes, task.finish.value_or(*task.start).minutes),
                 task.summary ? 3.0 : text});
    }
    return ends;
}

// The most points a day at which every bar's right end and what is beside it fit the width,
// and never more than `most`. A reach wider than three quarters of the width is not made room
// for.
double fittingPointsPerDay(const std::vector<RightEnd>& ends, ScheduleTime origin, double width,
                           double most) {
    // Each end caps the scale so that its days times points, plus its reach, fit: width 500, reach
    // 50, 9 days after the origin gives (500 - 50) / 9 = 50. Ends at or before the origin are
    // skipped, which also avoids dividing by zero.
    double pointsPerDay = most;
    for (const auto& end : ends) {
        const double days =
            static_cast<double>(end.minutes - origin.minutes) / ScheduleTime::MinutesPerDay;
        if (days <= 0 || end.reach > width * 0.75)
            continue;
        pointsPerDay = std::min(pointsPerDay, (width - end.reach) / days);
    }
    return pointsPerDay;
}

} // namespace

double GanttLayout::columnsWidth(std::size_t count) const {
    double width = 0;
    // A count past the number of columns sums them all.
    for (std::size_t c = 0; c < std::min(count, columns.size()); ++c)
        width += columns[c].width;
    return width;
}

std::size_t GanttLayout::repeatedColumns() const {
    // Clamped to the columns there are: 5 asked with 3 columns gives 3, and a negative count gives
    // 0.
    return static_cast<std::size_t>(
        std::clamp(options.repeatColumns, 0, static_cast<int>(columns.size())));
}

ScheduleTime GanttLayout::unitStart(ScheduleTime time, TimeUnit unit) {
    const std::int64_t day = time.dayNumber();
    switch (unit) {
    case TimeUnit::Hour:
    case TimeUnit::QuarterDay: {
        // Rounds down within the day: 14:30 is 870 minutes in, and 870 / 360 = 2 quarter days, so
        // its quarter day starts at 12:00.
        const std::int64_t step = unit == TimeUnit::Hour ? ScheduleTime::MinutesPerHour
                                                         : 6 * ScheduleTime::MinutesPerHour;
        const std::int64_t into = time.minutes - day * ScheduleTime::MinutesPerDay;
        return {day * ScheduleTime::MinutesPerDay + into / step * step};
    }
    case TimeUnit::Day:
        return ScheduleTime::fromDayNumber(day);
    case TimeUnit::Week: {
        // Weeks start on Monday.
        const int daysSinceMonday = (time.weekday() + 6) % 7;
        return ScheduleTime::fromDayNumber(day - daysSinceMonday);
    }
    case TimeUnit::Month:
    case TimeUnit::Quarter:
    case TimeUnit::Year: {
        int y, m, d, h, mi;
        time.toParts(y, m, d, h, mi);
        // The month moves back to the unit's first: August (8) gives (7 / 3) * 3 + 1 = 7 for a
        // quarter, and 1 for a year.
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
    // Steps from the unit's start, not from the time, so any time inside a unit gives the same
    // next boundary.
    const ScheduleTime start = unitStart(time, unit);
    switch (unit) {
    case TimeUnit::Hour:
        return {start.minutes + 60};
    case TimeUnit::QuarterDay:
        return {start.minutes + 6 * 60};
    case TimeUnit::Day:
        return {start.minutes + ScheduleTime::MinutesPerDay};
    case TimeUnit::Week:
        return {start.minutes + ScheduleTime::MinutesPerWeek};
    case TimeUnit::Month:
    case TimeUnit::Quarter: {
        int y, m, d, h, mi;
        start.toParts(y, m, d, h, mi);
        m += unit == TimeUnit::Month ? 1 : 3;
        // Rolls past December: a quarter starting in October gives month 13, the January of the
        // next year.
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
    // Linear from the origin: 36 hours after it at 12 points a day is 1.5 * 12 = 18 points.
    return static_cast<double>(time.minutes - origin.minutes) / ScheduleTime::MinutesPerDay *
           pointsPerDay;
}

double GanttLayout::legiblePointsPerDay(TimeUnit minorUnit) {
    switch (minorUnit) {
    case TimeUnit::Hour:
        return 24 * 11; // "12" an hour
    case TimeUnit::QuarterDay:
        return 4 * 12; // "18" a quarter day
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

double GanttLayout::mostPointsPerDay(TimeUnit minorUnit) {
    // A short schedule is not blown up past this: its timescale runs on to the page's edge.
    switch (minorUnit) {
    case TimeUnit::Hour:
        return 24 * 40;
    case TimeUnit::QuarterDay:
        return 4 * 48;
    default:
        return 48;
    }
}

ScheduleTime GanttLayout::timeAt(double x) const {
    // The inverse of xOf, rounded to the nearest minute; pointsPerDay must be non-zero.
    return {origin.minutes + static_cast<std::int64_t>(
                                 std::llround(x / pointsPerDay * ScheduleTime::MinutesPerDay))};
}

GanttLayout GanttLayout::compute(const Schedule& schedule, const Options& options) {
    GanttLayout layout;
    layout.options = options;

    // Tasks at outline level 0 are not shown, and each row is an index into schedule.tasks.
    for (std::size_t i = 0; i < schedule.tasks.size(); ++i)
        if (schedule.tasks[i].outlineLevel > 0)
            layout.rows.push_back(i);
    layout.legendKeys = GanttBarStyle::legendKeys(schedule, options.view, layout.rows);

    GanttTableColumns table = GanttTableColumns::compute(
        schedule, layout.rows, layout.contentWidth(), layout.indentPerLevel);
    layout.columns = std::move(table.columns);
    layout.nameLines = std::move(table.lines);
    for (const auto& c : layout.columns)
        layout.tableWidth += c.width;
    // rowTops holds one more entry than rows: one-line, two-line and one-line rows give 0, 15, 39,
    // 54.
    layout.rowTops.reserve(layout.rows.size() + 1);
    layout.rowTops.push_back(0);
    for (std::size_t r = 0; r < layout.rows.size(); ++r)
        layout.rowTops.push_back(layout.rowTops.back() + (layout.nameLines[r] > 1
                                                              ? layout.wrappedRowHeight
                                                              : layout.rowHeight));

    // With the default options: 595 - 72 - 28 - 36 - 30 = 429 points of rows, which is 28 one-line
    // rows a page.
    const double available = options.pageHeight - 2 * options.margin - layout.headerHeight -
                             layout.legendHeight - layout.columnHeaderHeight;
    // Written as negations so that a NaN size fails too. A page must hold one wrapped row and at
    // least 72 points of timescale beside the table.
    if (!(available >= layout.wrappedRowHeight) ||
        !(layout.contentWidth() >= layout.tableWidth + 72))
        throw Failure("The paper is too small to print a Gantt chart on.");
    // Counts one-line rows only; the band packing below uses the real row tops, so pages with
    // wrapped rows hold fewer.
    layout.rowsPerPage = static_cast<std::size_t>(std::floor(available / layout.rowHeight));
    layout.sideLabels = GanttBarLabels::compute(schedule, layout.rows);

    // The span to show: the tasks' dates, unless the caller names the dates.
    std::optional<ScheduleTime> first = options.fromDate;
    std::optional<ScheduleTime> last = options.toDate;
    // When only one bound is given, the other still comes from the tasks.
    if (!first || !last) {
        std::optional<ScheduleTime> low, high;
        const auto take = [&low, &high](ScheduleTime when) {
            low = low ? std::min(*low, when) : when;
            high = high ? std::max(*high, when) : when;
        };
        for (const std::size_t row : layout.rows) {
            const auto& t = schedule.tasks[row];
            // A blank row shows nothing, whatever dates it still holds.
            if (t.blank)
                continue;
            for (const auto& when : {t.start, t.finish})
                if (when)
                    take(*when);
            // What the view draws besides the bar: a deadline's arrow in every view, the
            // baseline, the slack.
            const auto shown = GanttBarStyle::of(schedule, options.view, t);
            // The bars' whole span counts, so a deadline, baseline or slack end beyond the task's
            // own dates widens the span.
            if (!shown.bars.empty()) {
                take(shown.first);
                take(shown.last);
            }
        }
        // With no dated row, the project start or a fixed date gives an empty span.
        if (!low)
            low = high = schedule.projectStart.value_or(ScheduleTime::fromParts(2000, 1, 3));
        if (!first)
            first = low;
        if (!last)
            last = high;
    }
    // Given dates in the wrong order are swapped.
    if (*last < *first)
        std::swap(*first, *last);
    // An end date given without a time of day takes in the whole of that day, also where the
    // timescale counts hours.
    if (options.toDate && *last == last->startOfDay())
        last->minutes += ScheduleTime::MinutesPerDay - 1;
    // No timescale wider than a century, whatever dates a file holds.
    constexpr std::int64_t century = 36525 * ScheduleTime::MinutesPerDay;
    if (last->minutes - first->minutes > century)
        last->minutes = first->minutes + century;

    // What is beside the bars gets room unless the caller ends the timescale.
    const std::vector<RightEnd> ends =
        options.toDate ? std::vector<RightEnd>{} : rightEndsOf(schedule, layout);
    // With an end date given, ends is empty, so fittingPointsPerDay returns its cap and only the
    // span limits the scale. The lambda reads layout.origin and layout.end when called, so it must
    // run after the loop sets them for the current tiers.
    auto fitting = [&](double width, double most) {
        return std::min(width / (static_cast<double>(layout.end.minutes - layout.origin.minutes) /
                                 ScheduleTime::MinutesPerDay),
                        fittingPointsPerDay(ends, layout.origin, width, most));
    };

    // The finest tiers legible with the chart one page across; the coarsest when none is (or
    // when the caller asks for one page across whatever it takes).
    const double firstTileWidth = layout.firstTileRoom();
    const double laterTileWidth = layout.laterTileRoom();
    const bool datesGiven = options.fromDate && options.toDate;
    double pointsPerDay = 0;
    // If no pair is legible, the loop ends with the last, coarsest pair and its scale still set.
    for (std::size_t choice = 0; choice < std::size(tierChoices); ++choice) {
        const Tiers tiers = tierChoices[choice];
        layout.minorUnit = tiers.minor;
        layout.majorUnit = tiers.major;
        // Days start on the week's Monday, as the upper tier does; hours on a quarter day.
        const TimeUnit originUnit = tiers.minor == TimeUnit::Day    ? TimeUnit::Week
                                    : tiers.minor == TimeUnit::Hour ? TimeUnit::QuarterDay
                                                                    : tiers.minor;
        layout.origin = unitStart(*first, originUnit);
        // The span rounds out to whole minor units; unless both dates are given, it gets one unit
        // more.
        layout.end = nextUnit(*last, tiers.minor);
        if (!datesGiven)
            layout.end = nextUnit(layout.end, tiers.minor); // a little room after the last bar
        pointsPerDay = fitting(firstTileWidth, std::numeric_limits<double>::max());
        if (pointsPerDay >= legiblePointsPerDay(tiers.minor))
            break;
    }
    const double legible = legiblePointsPerDay(layout.minorUnit);
    const double spanDays = static_cast<double>(layout.end.minutes - layout.origin.minutes) /
                            ScheduleTime::MinutesPerDay;
    // onePageWide keeps the first tile's scale even when it is not legible.
    if (options.onePageWide || pointsPerDay >= legible) {
        // Only a span taken from the tasks is held to the most points a day; named dates may
        // stretch further.
        layout.pointsPerDay = pointsPerDay;
        if (!datesGiven)
            layout.pointsPerDay = std::min(layout.pointsPerDay, mostPointsPerDay(layout.minorUnit));
        layout.timescaleWidth = firstTileWidth;
    } else {
        // As few tiles as keep the labels legible, the scale stretched to fill the last one.
        double pagesAfterFirst =
            std::max(1.0, std::ceil((spanDays * legible - firstTileWidth) / laterTileWidth));
        // Starts from a guess. 100 days at 12 legible points needs 1200 points; with a 500-point
        // first tile and 600-point later ones, that is ceil(700 / 600) = 2 more tiles. A tile is
        // added until the scale is legible, at most 1000 times.
        for (int more = 0; more < 1000; ++more, ++pagesAfterFirst) {
            layout.timescaleWidth = firstTileWidth + pagesAfterFirst * laterTileWidth;
            layout.pointsPerDay =
                fitting(layout.timescaleWidth, std::numeric_limits<double>::max());
            if (layout.pointsPerDay >= legible)
                break;
        }
        if (!options.bestPageFitTimescale) {
            // The least legible scale, the last page as full as that makes it.
            layout.pointsPerDay = legible;
            // Keeps the legible scale and shortens the width to what the span and the furthest
            // label need, but not below the first tile nor past the tiles found.
            const double needed = std::max(spanDays * legible, [&] {
                double reach = 0;
                for (const auto& end : ends)
                    reach =
                        std::max(reach, static_cast<double>(end.minutes - layout.origin.minutes) /
                                                ScheduleTime::MinutesPerDay * legible +
                                            end.reach);
                return reach;
            }());
            layout.timescaleWidth =
                std::min(layout.timescaleWidth, std::max(firstTileWidth, needed));
        }
    }
    // The end follows the width, so the timescale runs on to the right edge of the last tile.
    if (!datesGiven)
        layout.end = layout.timeAt(layout.timescaleWidth);

    double x = 0;
    // At least one tile; each is cut to the width left, and the 0.01 tolerance keeps rounding from
    // adding an empty tile. Width 1650 with tiles of 500, then 600, gives (0, 500), (500, 600),
    // (1100, 550).
    for (bool firstTile = true; x < layout.timescaleWidth - 0.01 || firstTile; firstTile = false) {
        const double width = firstTile ? firstTileWidth : laterTileWidth;
        layout.tiles.push_back({x, std::min(width, std::max(0.0, layout.timescaleWidth - x))});
        x += width;
    }

    // Bands of whole rows down the pages.
    std::vector<std::pair<std::size_t, std::size_t>> bands; // first row, count
    // The epsilon lets rows that add up to exactly the room still fit despite floating-point
    // error.
    const double rowsRoom = layout.rowHeight * static_cast<double>(layout.rowsPerPage) + 1e-6;
    // At least one band, even without rows; a row taller than the room gets a band of its own.
    for (std::size_t row = 0; row < layout.rows.size() || bands.empty();) {
        std::size_t count = 0;
        while (row + count < layout.rows.size() &&
               layout.rowTops[row + count + 1] - layout.rowTops[row] <= rowsRoom)
            ++count;
        if (count == 0 && row < layout.rows.size())
            count = 1;
        bands.emplace_back(row, count);
        row += count;
    }

    // Indexed band * tiles + tile; every page is kept when there is one tile or blank pages are
    // asked for.
    std::vector<bool> used(bands.size() * layout.tiles.size(), true);
    if (layout.tiles.size() > 1 && !options.printBlankPages) {
        std::vector<double> tileStarts, bandTops;
        for (const auto& tile : layout.tiles)
            tileStarts.push_back(tile.x);
        for (const auto& band : bands)
            bandTops.push_back(layout.rowTops[band.first]);
        std::vector<GanttPagePlan::Box> drawn;
        for (std::size_t r = 0; r < layout.rows.size(); ++r) {
            const auto& task = schedule.tasks[layout.rows[r]];
            if (task.blank || !task.start)
                continue;
            const double x0 = layout.xOf(*task.start);
            double x1 = layout.xOf(task.finish.value_or(*task.start));
            const auto& label = layout.sideLabels[r];
            if (task.milestone)
                x1 = x0 + GanttLinkRouter::milestoneHalfWidth;
            if (!label.text.empty())
                x1 += GanttBarLabels::gap + label.width;
            const double top = layout.rowTops[r];
            // Each bar takes the upper half of its row, from half a milestone's width left of its
            // start to the end of its label.
            drawn.push_back({x0 - GanttLinkRouter::milestoneHalfWidth, std::max(x0, x1), top,
                             top + layout.rowHeightOf(r) / 2});
        }
        // Each link segment is a box too, so that a page a link only crosses counts as drawn on.
        for (const auto& route : GanttLinkRouter::route(schedule, layout))
            for (std::size_t i = 0; i + 1 < route.points.size(); ++i) {
                const auto& a = route.points[i];
                const auto& b = route.points[i + 1];
                drawn.push_back({std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y),
                                 std::max(a.y, b.y) - 1e-6});
            }
        // Replaces the all-true flags, one per band and tile in the same order.
        used = GanttPagePlan::used(tileStarts, bandTops, drawn);
    }

    int number = options.firstPageNumber;
    // Tiles outside, bands inside: numbers run down the rows of one tile, then on to the next
    // tile, and a left-out page takes no number.
    for (std::size_t tile = 0; tile < layout.tiles.size(); ++tile)
        for (std::size_t band = 0; band < bands.size(); ++band) {
            if (!used[band * layout.tiles.size() + tile]) {
                ++layout.blankPagesLeftOut;
                continue;
            }
            // Pages of the first tile show the table with every column; the others show only the
            // repeated columns.
            layout.pages.push_back({number++, bands[band].first, bands[band].second, tile,
                                    tile == 0,
                                    tile == 0 ? layout.columns.size() : layout.repeatedColumns()});
        }
    return layout;
}
