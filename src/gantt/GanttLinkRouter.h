#pragma once

#include "gantt/GanttLayout.h"
#include "schedule/Schedule.h"

#include <vector>

// Where the lines of the predecessor links run, as Project draws them: finish-to-start from the
// end of the predecessor's bar to an arrowhead on the start of the successor's, start-to-start
// and finish-to-finish round the left or right of both bars, start-to-finish from the
// predecessor's start to the successor's finish. Where the bars overlap (a lead, or a lag that
// does not clear the first bar) the line doubles back along the successor's row boundary.
//
// Routes run along the whole chart: x along the timescale as GanttLayout::xOf gives it, y down
// the rows from the top of the first row, in points. A page shows the pieces that fall on its
// chart area, cut at its edges, never over the table or the header.
class GanttLinkRouter {
public:
    struct Point {
        double x;
        double y;
        friend bool operator==(const Point&, const Point&) = default;
    };

    struct Route {
        int predecessorUniqueId;
        int successorUniqueId;
        LinkType type;
        // From the predecessor's bar to the tip of the arrowhead on the successor's.
        std::vector<Point> points;
    };

    struct Piece {
        // In page coordinates; the arrowhead is drawn at the last point when `arrow` is set.
        std::vector<Point> points;
        bool arrow;
    };

    // Half the bar heights the painter draws, which the lines start and end on.
    static constexpr double taskHalfHeight = 3.5;
    static constexpr double milestoneHalfWidth = 4.5;
    // How far a line runs clear of a bar before it turns.
    static constexpr double clearance = 5;
    static constexpr double arrowSize = 3.5;

    // Links between rows that show a bar; links to missing or blank tasks, and a task's link to
    // itself, are left out.
    static std::vector<Route> route(const Schedule& schedule, const GanttLayout& layout);
    static std::vector<Piece> piecesOnPage(const Route& route, const GanttLayout& layout,
                                           const GanttLayout::Page& page);
};
