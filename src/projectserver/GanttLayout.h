#pragma once

#include "projectserver/Schedule.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// Where everything of a printed Gantt chart goes, in points (1/72 inch), before anything is
// painted: the task table's columns, the rows, the timescale and its tiles, and the pages.
//
// Rows are whole on every page. When the timescale does not fit beside the table it is cut into
// tiles: the first sits right of the table, each further one fills a page of its own. Pages run
// down the rows first, then across the tiles, and are numbered in that order from 1.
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
    };

    struct Column {
        std::string title;
        double width;
    };

    // The timescale's two tiers: the lower one's ticks and the upper one's.
    enum class TimeUnit { Day, Week, Month, Year };

    struct Tile {
        double x;     // where the tile starts along the whole timescale
        double width; // its width on the page
    };

    struct Page {
        int number;           // from 1
        std::size_t firstRow; // into rows
        std::size_t rowCount;
        std::size_t tile;
        bool showsTable; // the first tile's pages carry the task table
    };

    // Fails with Failure when the page is too small for one row or for the task table.
    static GanttLayout compute(const Schedule& schedule, const Options& options);

    // The chart's horizontal position of a time, along the whole timescale.
    double xOf(ScheduleTime time) const;
    ScheduleTime timeAt(double x) const;

    Options options;
    double headerHeight = 40;
    double footerHeight = 24;
    double columnHeaderHeight = 30;
    double rowHeight = 15;
    double indentPerLevel = 9;
    std::vector<Column> columns;
    double tableWidth = 0;
    // Indexes into the schedule's tasks, in table order (the project summary row is not shown).
    std::vector<std::size_t> rows;
    std::size_t rowsPerPage = 0;

    ScheduleTime origin; // the timescale's left end
    ScheduleTime end;    // its right end
    double pointsPerDay = 0;
    TimeUnit minorUnit = TimeUnit::Day;
    TimeUnit majorUnit = TimeUnit::Week;
    double timescaleWidth = 0;
    std::vector<Tile> tiles;
    std::vector<Page> pages;

    // The content area's top, below the header, where the column header starts.
    double contentTop() const { return options.margin + headerHeight; }
    double contentLeft() const { return options.margin; }
    double contentWidth() const { return options.pageWidth - 2 * options.margin; }
    // Where a page's timescale starts on the paper.
    double chartLeft(const Page& page) const {
        return contentLeft() + (page.showsTable ? tableWidth : 0);
    }
    // The start of the unit that holds the time, and the start of the next.
    static ScheduleTime unitStart(ScheduleTime time, TimeUnit unit);
    static ScheduleTime nextUnit(ScheduleTime time, TimeUnit unit);
};
