/*
 * Works out the polyline each predecessor link follows across the whole chart, then cuts one route
 * into the pieces that fall on one page. route makes two passes over the rows. The first records,
 * per task unique id, the horizontal ends, middle and row bounds of each bar shown. The second
 * goes through each shown task's predecessor links whose both ends have bars and picks a route
 * shape. The shape depends on the link type and on whether the bars leave room for a direct line.
 * piecesOnPage clips each segment of a route to one tile and band of rows, then moves it into page
 * coordinates. It joins segments that continue one another and marks an arrowhead only where the
 * route's own end survives the clip.
 */
#include "gantt/GanttLinkRouter.h"

#include <algorithm>
#include <unordered_map>

namespace {

using Point = GanttLinkRouter::Point;

// The extents of one shown bar as the routes use them. For a milestone, start and finish are the
// diamond's sides rather than its date.
struct BarEnds {
    double start; // the bar's left end
    // The right end, never left of start, because route takes the larger of the two.
    double finish;
    // The row's vertical middle, where lines leave a bar and enter it from the side.
    double mid;
    double half; // half the bar's height
    // Set for a diamond, whose finish-to-start line drops onto its centre.
    bool milestone;
    bool labelled; // text is written right of the bar
    double top;    // the row's top and bottom
    double bottom;
};

// Cuts the axis-parallel segment a-b to the rectangle; false when nothing of it is left. A
// segment along the right or bottom edge belongs to the next page, not to this one as well.
bool clip(Point& a, Point& b, double left, double top, double right, double bottom) {
    // The segment is axis-parallel, so one of the two ranges has zero width.
    const double lowX = std::min(a.x, b.x), highX = std::max(a.x, b.x);
    const double lowY = std::min(a.y, b.y), highY = std::max(a.y, b.y);
    // The comparisons are inclusive, so a segment that only touches the left or top edge is kept
    // as a single point or an edge run.
    if (highX < left || lowX > right || highY < top || lowY > bottom)
        return false;
    if ((lowX == highX && lowX == right) || (lowY == highY && lowY == bottom))
        return false;
    // Clamping both ends is enough because only one coordinate varies along the segment. For
    // example, a horizontal run from x -10 to 50 on a tile spanning 0 to 40 becomes 0 to 40.
    a = {std::clamp(a.x, left, right), std::clamp(a.y, top, bottom)};
    b = {std::clamp(b.x, left, right), std::clamp(b.y, top, bottom)};
    return true;
}

} // namespace

std::vector<GanttLinkRouter::Route> GanttLinkRouter::route(const Schedule& schedule,
                                                           const GanttLayout& layout) {
    // Keyed by unique id. emplace keeps the first entry, so a later row with the same id does not
    // replace it.
    std::unordered_map<int, BarEnds> bars;
    for (std::size_t r = 0; r < layout.rows.size(); ++r) {
        const auto& task = schedule.tasks[layout.rows[r]];
        // Blank rows and unscheduled tasks get no entry, so any link that touches them fails the
        // lookup below and is left out.
        if (task.blank || !task.start)
            continue;
        const double x0 = layout.xOf(*task.start);
        // With no finish, the bar has zero width at its start.
        const double x1 = layout.xOf(task.finish.value_or(*task.start));
        const double top = layout.rowTop(r);
        const double bottom = top + layout.rowHeightOf(r);
        const double mid = (top + bottom) / 2;
        // A side label makes the lines leaving this bar turn off the row before they reach the
        // text.
        const bool labelled = !layout.sideLabels[r].text.empty();
        // A milestone spans the diamond's width, so for x0 = 100 it covers 95.5 to 104.5 with half
        // set to that half-width. A task's finish is held at or after its start.
        const BarEnds ends = task.milestone ? BarEnds{x0 - milestoneHalfWidth,
                                                      x0 + milestoneHalfWidth,
                                                      mid,
                                                      milestoneHalfWidth,
                                                      true,
                                                      labelled,
                                                      top,
                                                      bottom}
                                            : BarEnds{x0,    std::max(x0, x1), mid, taskHalfHeight,
                                                      false, labelled,         top, bottom};
        bars.emplace(task.uniqueId, ends);
    }

    std::vector<Route> routes;
    const double g = clearance;
    // The second pass goes in row order, so routes come out grouped by successor, top to bottom.
    for (const std::size_t row : layout.rows) {
        const auto& task = schedule.tasks[row];
        const auto s = bars.find(task.uniqueId);
        if (s == bars.end())
            continue;
        for (const auto& link : task.predecessors) {
            const auto p = bars.find(link.predecessorUniqueId);
            // This skips links to tasks without a bar and a task's link to itself.
            if (p == bars.end() || link.predecessorUniqueId == task.uniqueId)
                continue;
            const BarEnds& a = p->second;
            const BarEnds& b = s->second;
            // down means the successor lies below the predecessor. It decides which row boundary
            // each doubling-back line uses and which face of the successor's bar the line meets.
            const bool down = b.mid > a.mid;
            // The successor row's boundary on the predecessor's side.
            const double between = down ? b.top : b.bottom;
            // The predecessor row's boundary on the successor's side: a line leaving a bar with
            // text beside it turns off the row there, clear of the text.
            const double away = down ? a.bottom : a.top;
            Route route{link.predecessorUniqueId, task.uniqueId, link.type, {}};
            auto& pts = route.points;
            switch (link.type) {
            case LinkType::FinishToStart: {
                // This is the x where the line comes down onto the successor. For a milestone it
                // is the diamond's centre; for a task it is 3 points into the bar, or half the bar
                // when the bar is narrower. A bar from 100 to 104 gives 102; a bar from 100 to 200
                // gives 103.
                const double drop = b.milestone ? b.start + milestoneHalfWidth
                                                : b.start + std::min(3.0, (b.finish - b.start) / 2);
                // A labelled predecessor with room beyond it has its line step right by the
                // clearance. The line then leaves the row at its outer boundary, runs over to
                // drop, and ends on the facing edge of the successor's bar, at b.mid less b.half
                // going down or plus b.half going up. With drop exactly at a.finish + g, the
                // straight shape below is used.
                if (drop > a.finish + g && a.labelled)
                    pts = {{a.finish, a.mid},
                           {a.finish + g, a.mid},
                           {a.finish + g, away},
                           {drop, away},
                           {drop, b.mid + (down ? -b.half : b.half)}};
                else if (drop >= a.finish + g)
                    pts = {{a.finish, a.mid},
                           {drop, a.mid},
                           {drop, b.mid + (down ? -b.half : b.half)}};
                else
                    pts = {{a.finish, a.mid},      {a.finish + g, a.mid}, {a.finish + g, between},
                           {b.start - g, between}, {b.start - g, b.mid},  {b.start, b.mid}};
                break;
            }
            // The line turns g left of whichever bar starts first, so it passes both starts.
            case LinkType::StartToStart: {
                const double turn = std::min(a.start, b.start) - g;
                pts = {{a.start, a.mid}, {turn, a.mid}, {turn, b.mid}, {b.start, b.mid}};
                break;
            }
            case LinkType::FinishToFinish: {
                // The line turns g right of the later finish. Only when the successor finishes
                // later does turn exceed a.finish + g, which is the only case where a labelled
                // predecessor detours round its text.
                const double turn = std::max(a.finish, b.finish) + g;
                if (turn > a.finish + g && a.labelled)
                    pts = {{a.finish, a.mid}, {a.finish + g, a.mid}, {a.finish + g, away},
                           {turn, away},      {turn, b.mid},         {b.finish, b.mid}};
                else
                    pts = {{a.finish, a.mid}, {turn, a.mid}, {turn, b.mid}, {b.finish, b.mid}};
                break;
            }
            case LinkType::StartToFinish:
                // When the successor's finish plus the clearance still lies left of the
                // predecessor's start, the line runs straight left along the predecessor's row.
                // Otherwise it goes left of the predecessor and along the successor's row
                // boundary, then back to g right of the successor's finish, which it meets from
                // the right.
                if (b.finish + g <= a.start)
                    pts = {{a.start, a.mid},
                           {b.finish + g, a.mid},
                           {b.finish + g, b.mid},
                           {b.finish, b.mid}};
                else
                    pts = {{a.start, a.mid},        {a.start - g, a.mid},  {a.start - g, between},
                           {b.finish + g, between}, {b.finish + g, b.mid}, {b.finish, b.mid}};
                break;
            }
            // A link type outside these four cases leaves points empty, and piecesOnPage then
            // yields no piece for it.
            routes.push_back(std::move(route));
        }
    }
    return routes;
}

std::vector<GanttLinkRouter::Piece> GanttLinkRouter::piecesOnPage(const Route& route,
                                                                  const GanttLayout& layout,
                                                                  const GanttLayout::Page& page) {
    const auto& tile = layout.tiles[page.tile];
    // The page's band of rows in chart coordinates: from its first row's top, down one body
    // height.
    const double top = layout.rowTop(page.firstRow);
    const double bottom = top + layout.bodyHeight(page);
    const double left = tile.x;
    const double right = tile.x + tile.width;
    const double pageLeft = layout.chartLeft(page);
    const double pageTop = layout.contentTop() + layout.columnHeaderHeight;
    // This moves chart coordinates so that the tile's left edge lands on the chart's left on the
    // page, and the band's first row lands on the body's top.
    auto onPage = [&](Point p) { return Point{pageLeft + p.x - left, pageTop + p.y - top}; };

    std::vector<Piece> pieces;
    for (std::size_t i = 0; i + 1 < route.points.size(); ++i) {
        Point a = route.points[i];
        Point b = route.points[i + 1];
        if (!clip(a, b, left, top, right, bottom))
            continue;
        // A segment continues the current piece only if its start was not moved by the clip and it
        // meets the last point placed. A start cut at the page edge begins a new piece.
        const bool joins =
            !pieces.empty() && pieces.back().points.back() == onPage(a) && a == route.points[i];
        if (!joins)
            pieces.push_back({{onPage(a)}, false});
        pieces.back().points.push_back(onPage(b));
        // Only the route's final segment, uncut at its end, gets the arrowhead. A route that
        // leaves the page ends without one at the edge.
        if (i + 2 == route.points.size() && b == route.points[i + 1])
            pieces.back().arrow = true;
    }
    return pieces;
}
