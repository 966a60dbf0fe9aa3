#pragma once

#include "gantt/GanttBarLabels.h"
#include "gantt/GanttTableColumns.h"
#include "gantt/GanttView.h"
#include "schedule/Schedule.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// Where everything of a printed Gantt chart goes, in points (1/72 inch), before anything is
// painted: the task table's columns, the rows, the timescale and its tiles, and the pages.
//
// Rows are whole on every page; a row whose name wraps is taller. The timescale's tiers are
// chosen for the span: the finest pair whose labels stay legible with the whole chart one page
// across, stretched to fill that page, and it runs on past the last bar as far as the text beside
// a bar reaches, so that no label is cut at the chart's edge. Only a span too long for that is cut
// into tiles: the first sits right of the table, each further one right of the table's first
// columns repeated, and the scale is stretched so that the last one fills its page too. Pages run
// down the rows first, then across the tiles, and are numbered in that order; a page across the
// first with nothing on it is left out unless blank pages are asked for. Each page ends in a
// legend band.
class GanttLayout {
public:
    struct Options {
        double pageWidth = 842; // A4 landscape
        double pageHeight = 595;
        double margin = 36;
        // Squeeze the timescale so that the whole chart fits one page across.
        bool onePageWide = false;
        // The part of the timescale to print; the project's own span when not given.
        std::optional<ScheduleTime> fromDate;
        std::optional<ScheduleTime> toDate;
        // How many of the table's first columns the pages across the first repeat.
        int repeatColumns = 2;
        bool printBlankPages = false;
        // Stretch the timescale so that the last page across is full, rather than keep the
        // least legible scale.
        bool bestPageFitTimescale = true;
        int firstPageNumber = 1;
        GanttView view = GanttView::GanttChart;
    };

    using Column = GanttTableColumns::Column;

    // The timescale's two tiers: the lower one's ticks and the upper one's. A quarter day is six
    // hours.
    enum class TimeUnit { Hour, QuarterDay, Day, Week, Month, Quarter, Year };

    // The kinds of bar the legend explains, in the order it shows them. The Gantt Chart uses the
    // first four; the others are the Tracking and Detail Gantt's (see GanttBarStyle).
    enum class BarKind {
        Task,
        Progress,
        Milestone,
        Summary,
        CriticalTask,
        TaskDone,
        CriticalDone,
        Baseline,
        BaselineMilestone,
        Slack,
        Deadline,
        StatusDate,
    };

    struct Tile {
        double x;     // where the tile starts along the whole timescale
        double width; // its width on the page
    };

    struct Page {
        int number;           // from 1
        std::size_t firstRow; // into rows
        std::size_t rowCount;
        std::size_t tile;
        bool showsTable;          // the first tile's pages carry the whole task table
        std::size_t tableColumns; // the table's first columns this page shows
    };

    // Fails with Failure when the page is too small for one row or for the task table.
    static GanttLayout compute(const Schedule& schedule, const Options& options);

    // The chart's horizontal position of a time, along the whole timescale.
    double xOf(ScheduleTime time) const;
    ScheduleTime timeAt(double x) const;

    Options options;
    double headerHeight = 28;
    // The band at each page's foot: title, print date, file and page on the left and right, the
    // key of the bars in between, one kind a line in up to two columns.
    double legendHeight = 36;
    double legendLineHeight = 10;
    double columnHeaderHeight = 30;
    double rowHeight = 15;        // a row of one line
    double wrappedRowHeight = 24; // a row whose name takes two lines
    double indentPerLevel = 9;
    std::vector<Column> columns;
    double tableWidth = 0;
    // Indexes into the schedule's tasks, in table order (the project summary row is not shown).
    std::vector<std::size_t> rows;
    // The most rows of one line a page holds.
    std::size_t rowsPerPage = 0;
    // Where each row starts down the chart, from the top of the first; one more for the end.
    std::vector<double> rowTops;
    // By row: how many lines its name takes, and the text right of its bar.
    std::vector<unsigned char> nameLines;
    std::vector<GanttBarLabels::Label> sideLabels;
    // The pages across the first that had nothing on them and were left out.
    std::size_t blankPagesLeftOut = 0;

    ScheduleTime origin; // the timescale's left end
    ScheduleTime end;    // its right end
    double pointsPerDay = 0;
    // The least points a day at which the tiers' labels stay legible, and the most a short
    // schedule is stretched to.
    static double legiblePointsPerDay(TimeUnit minorUnit);
    static double mostPointsPerDay(TimeUnit minorUnit);
    TimeUnit minorUnit = TimeUnit::Day;
    TimeUnit majorUnit = TimeUnit::Week;
    double timescaleWidth = 0;
    std::vector<Tile> tiles;
    std::vector<Page> pages;
    // The bar kinds the shown rows use, for the legend.
    std::vector<BarKind> legendKeys;

    // The content area's top, below the header, where the column header starts.
    double contentTop() const { return options.margin + headerHeight; }
    double contentLeft() const { return options.margin; }
    double contentWidth() const { return options.pageWidth - 2 * options.margin; }
    double legendTop() const { return options.pageHeight - options.margin - legendHeight; }
    // The width of the table's first columns.
    double columnsWidth(std::size_t count) const;
    std::size_t repeatedColumns() const;
    // The room for the timescale on a page with the table and on one further across.
    double firstTileRoom() const { return contentWidth() - tableWidth; }
    double laterTileRoom() const { return contentWidth() - columnsWidth(repeatedColumns()); }
    // Where a page's timescale starts on the paper.
    double chartLeft(const Page& page) const {
        return contentLeft() + columnsWidth(page.tableColumns);
    }
    // A row's top down the chart and its height.
    double rowTop(std::size_t row) const { return rowTops[row]; }
    double rowHeightOf(std::size_t row) const { return rowTops[row + 1] - rowTops[row]; }
    // The height of a page's rows.
    double bodyHeight(const Page& page) const {
        return rowTops[page.firstRow + page.rowCount] - rowTops[page.firstRow];
    }
    // How many pages print, and the number the last one carries.
    int lastPageNumber() const {
        return options.firstPageNumber + static_cast<int>(pages.size()) - 1;
    }
    // The start of the unit that holds the time, and the start of the next.
    static ScheduleTime unitStart(ScheduleTime time, TimeUnit unit);
    static ScheduleTime nextUnit(ScheduleTime time, TimeUnit unit);
};
