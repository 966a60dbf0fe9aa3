/*
 * Chooses the paper and a scale for the chart, and returns the layout made at that scale. compute
 * writes the setup's paper and view options into the layout options. It then uses a given
 * percentage as it is, or tries 100 %, then the smallest legible scale, then bisects whole
 * percents between them. Each attempt lays the whole chart out anew. A layout that throws Failure
 * counts as not fitting. pagesAcross and pagesDown count pages in a finished layout's page list.
 */
#include "gantt/GanttPageFit.h"

#include "platform/Failure.h"

#include <algorithm>

namespace {

// Scaling is done by enlarging the page the layout sees. For example, 0.5 lays an A4 width of 595
// out as 1190, and painting at half size brings it back to the paper.
GanttLayout layoutAt(const Schedule& schedule, GanttLayout::Options options, double scale) {
    options.pageWidth /= scale;
    options.pageHeight /= scale;
    options.margin /= scale; // the paper's margins stay as they are
    return GanttLayout::compute(schedule, options);
}

} // namespace

void GanttPageFit::paperOf(const PageSetup& setup, double& width, double& height) {
    switch (setup.paperSize) {
    case PageSetup::Letter:
        width = 612, height = 792;
        break;
    case PageSetup::Tabloid:
        width = 792, height = 1224;
        break;
    case PageSetup::Legal:
        width = 612, height = 1008;
        break;
    case PageSetup::A3:
        width = 842, height = 1191;
        break;
    case PageSetup::A5:
        width = 420, height = 595;
        break;
    default:
        width = 595, height = 842;
        break;
    }
    // Landscape swaps the two, so width becomes the longer side.
    if (!setup.portrait)
        std::swap(width, height);
}

// Counts tiles that have at least one page, so a tile whose pages were all left out adds nothing.
int GanttPageFit::pagesAcross(const GanttLayout& layout) {
    int across = 0;
    for (std::size_t tile = 0; tile < layout.tiles.size(); ++tile)
        across += std::any_of(layout.pages.begin(), layout.pages.end(),
                              [&](const GanttLayout::Page& page) { return page.tile == tile; });
    return across;
}

// Counts the pages of the first tile, which gives one page per band when that tile keeps a page in
// every band.
int GanttPageFit::pagesDown(const GanttLayout& layout) {
    return static_cast<int>(
        std::count_if(layout.pages.begin(), layout.pages.end(),
                      [](const GanttLayout::Page& page) { return page.tile == 0; }));
}

GanttPageFit GanttPageFit::compute(const Schedule& schedule, GanttLayout::Options options,
                                   const PageSetup& setup) {
    paperOf(setup, options.pageWidth, options.pageHeight);
    options.repeatColumns = setup.repeatColumns;
    options.printBlankPages = setup.printBlankPages;
    options.bestPageFitTimescale = setup.bestPageFitTimescale;
    options.firstPageNumber = setup.firstPageNumber.value_or(1);

    GanttPageFit fit;
    if (setup.percentScale) {
        // The percentage is held to 1 through 500, so 250 gives 2.5. No page limits are checked
        // and notice stays empty.
        fit.scale = std::clamp(*setup.percentScale, 1, 500) / 100.0;
        fit.layout = layoutAt(schedule, options, fit.scale);
        return fit;
    }
    // Paper too small for the table at full size takes a smaller scale as well.
    auto attempt = [&](double scale, GanttLayout& layout) {
        try {
            // Only Failure counts as not fitting; any other exception leaves compute.
            layout = layoutAt(schedule, options, scale);
        } catch (const Failure&) {
            return false;
        }
        // An unset limit always passes, so with neither set, an attempt only checks that the
        // layout succeeds.
        return (!setup.pagesWide || pagesAcross(layout) <= *setup.pagesWide) &&
               (!setup.pagesTall || pagesDown(layout) <= *setup.pagesTall);
    };
    // A chart that fits at full size is never enlarged past 100 %.
    if (attempt(1, fit.layout))
        return fit;
    GanttLayout smallest;
    // Without page limits, a failure here means the layout itself threw. With limits, the chart
    // prints at the legible minimum, and notice reads, for example, "The chart does not fit 2
    // pages wide by 3 pages tall at a legible size; it prints at 60 %."
    if (!attempt(smallestLegibleScale, smallest)) {
        if (!setup.pagesWide && !setup.pagesTall)
            throw Failure("The paper is too small to print a Gantt chart on.");
        fit.scale = smallestLegibleScale;
        fit.layout = std::move(smallest);
        fit.notice = "The chart does not fit " +
                     (setup.pagesWide ? std::to_string(*setup.pagesWide) + " pages wide" : "") +
                     (setup.pagesWide && setup.pagesTall ? " by " : "") +
                     (setup.pagesTall ? std::to_string(*setup.pagesTall) + " pages tall" : "") +
                     " at a legible size; it prints at " +
                     std::to_string(static_cast<int>(smallestLegibleScale * 100)) + " %.";
        return fit;
    }
    // The largest scale that fits, to a percent.
    int low = static_cast<int>(smallestLegibleScale * 100), high = 100; // low fits, high not
    // The 60 % layout is kept in case no larger percent fits.
    GanttLayout best = std::move(smallest);
    while (high - low > 1) {
        const int mid = (low + high) / 2;
        GanttLayout layout;
        if (attempt(mid / 100.0, layout)) {
            low = mid;
            best = std::move(layout);
        } else {
            high = mid;
        }
    }
    fit.scale = low / 100.0;
    fit.layout = std::move(best);
    return fit;
}
