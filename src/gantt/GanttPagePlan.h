#pragma once

#include <cstddef>
#include <vector>

// Which pages of a chart several pages across carry something: a bar, its label or a piece of a
// link. The pages across the first carry only timescale; one with nothing on it is left out,
// unless blank pages are asked for. The first page across of each band of rows always prints: it
// holds the table.
class GanttPagePlan {
public:
    // A horizontal extent along the timescale over a vertical extent down the rows, both from the
    // top left of the whole chart, in points; the ends are inclusive.
    struct Box {
        double left;
        double right;
        double top;
        double bottom;
    };

    // `tileStarts` are where the tiles start along the timescale (the first at 0); `bandTops`
    // where the bands of rows start down the chart (the first at 0). Answers, band by band and
    // tile by tile within each band, whether the page carries anything.
    static std::vector<bool> used(const std::vector<double>& tileStarts,
                                  const std::vector<double>& bandTops,
                                  const std::vector<Box>& drawn);
};
