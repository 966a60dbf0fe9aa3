#pragma once

#include <optional>

// How the Gantt chart goes onto the paper, as FilePageSetupPage and FilePageSetupView set it up:
// the paper and its orientation, the scale or the pages to fit, the first page's number, the
// columns repeated on the pages across, and whether blank pages print.
struct PageSetup {
    // PjPaperSize values the printer knows.
    enum PaperSize { Letter = 1, Tabloid = 3, Legal = 5, A3 = 8, A4 = 9, A5 = 11 };

    int paperSize = A4;
    bool portrait = false;
    // A percentage of the chart's own size, 1 to 500; it wins over the pages to fit.
    std::optional<int> percentScale;
    std::optional<int> pagesWide;
    std::optional<int> pagesTall;
    // None: the pages are numbered from 1.
    std::optional<int> firstPageNumber;
    int repeatColumns = 2;
    bool printBlankPages = false;
    bool bestPageFitTimescale = true;
};
