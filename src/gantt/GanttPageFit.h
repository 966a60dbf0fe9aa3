#pragma once

#include "gantt/GanttLayout.h"
#include "gantt/PageSetup.h"
#include "schedule/Schedule.h"

#include <string>

// The page setup applied to a layout: the paper's size and orientation, and the scale at which
// the whole chart, text included, is laid out and painted. A scale of 50 % lays the chart out on
// paper twice as large and paints it at half the size. Fitting to pages wide or tall takes the
// largest scale up to 100 % at which the chart takes no more pages, but never less than the
// smallest legible one; `notice` then says that it does not fit.
class GanttPageFit {
public:
    static constexpr double smallestLegibleScale = 0.6;

    GanttLayout layout;
    double scale = 1;
    std::string notice; // empty when the chart fits as asked

    // The paper's width and height in points, the orientation applied; A4 for an unknown size.
    static void paperOf(const PageSetup& setup, double& width, double& height);
    // `options` carry everything but the paper and the setup's view options, which come from
    // `setup`.
    static GanttPageFit compute(const Schedule& schedule, GanttLayout::Options options,
                                const PageSetup& setup);
    // How many pages the layout takes across and down.
    static int pagesAcross(const GanttLayout& layout);
    static int pagesDown(const GanttLayout& layout);
};
