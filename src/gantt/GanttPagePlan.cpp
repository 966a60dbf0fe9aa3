/*
 * Marks which pages of a grid, bands of rows by tiles across, carry something drawn. used first
 * marks every band's first tile. It then finds, for each box, the tiles and bands its edges fall
 * in and marks every page between them. Pages are indexed as band times tile count plus tile.
 */
#include "gantt/GanttPagePlan.h"

#include <algorithm>

namespace {

// The index of the interval [starts[i], starts[i + 1]) that holds the value.
std::size_t intervalOf(const std::vector<double>& starts, double value) {
    const auto after = std::upper_bound(starts.begin(), starts.end(), value);
    // upper_bound finds the first start past the value, and the one before it holds the value. A
    // value before the first start gives 0, a value past the last gives the last interval, and for
    // starts 0, 500, 1000 the value 500 gives 1.
    return after == starts.begin() ? 0 : static_cast<std::size_t>(after - starts.begin() - 1);
}

} // namespace

std::vector<bool> GanttPagePlan::used(const std::vector<double>& tileStarts,
                                      const std::vector<double>& bandTops,
                                      const std::vector<Box>& drawn) {
    // An empty tile list still counts as one tile, so each band keeps its first page.
    const std::size_t tiles = std::max<std::size_t>(1, tileStarts.size());
    std::vector<bool> pages(bandTops.size() * tiles, false);
    for (std::size_t band = 0; band < bandTops.size(); ++band)
        pages[band * tiles] = true;
    // With a single tile, every page is already marked.
    if (tileStarts.size() < 2)
        return pages;
    for (const Box& box : drawn) {
        const std::size_t firstTile = intervalOf(tileStarts, box.left);
        const std::size_t lastTile = intervalOf(tileStarts, box.right);
        const std::size_t firstBand = intervalOf(bandTops, box.top);
        const std::size_t lastBand = intervalOf(bandTops, box.bottom);
        for (std::size_t band = firstBand; band <= lastBand; ++band)
            for (std::size_t tile = firstTile; tile <= lastTile; ++tile)
                pages[band * tiles + tile] = true;
    }
    return pages;
}
