#pragma once

#include "gantt/GanttView.h"
#include "schedule/Schedule.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// Where everything of a printed Gantt chart goes, in points (1/72 inch), before anything is
// painted: the task table's columns, the rows, the timescale and its tiles, and the pages.
//
// Rows are whole on every page. The timescale's tiers are chosen for the span: the finest pair
// whose labels stay legible with the whole chart one page across, stretched to fill that page.
// Only a span too long for that is cut into tiles: the first sits right of the table, each
// further one fills a page of its own, and the scale is stretched so that the last one fills its
// page too. Pages run down the rows first, then across the tiles, and are numbered in that order
// from 1. Each page ends in a legend band.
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
        GanttView view = GanttView::GanttChart;
    };

    struct Column {
        std::string title;
        double width;
    };

    // The timescale's two tiers: the lower one's ticks and the upper one's.
    enum class TimeUnit { Day, Week, Month, Quarter, Year };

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
        bool showsTable; // the first tile's pages carry the task table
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
    // The least points a day at which the tiers' labels stay legible.
    static double legiblePointsPerDay(TimeUnit minorUnit);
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
    // The room for the timescale on a page with the table and on one without.
    double firstTileRoom() const { return contentWidth() - tableWidth; }
    // Where a page's timescale starts on the paper.
    double chartLeft(const Page& page) const {
        return contentLeft() + (page.showsTable ? tableWidth : 0);
    }
    // The start of the unit that holds the time, and the start of the next.
    static ScheduleTime unitStart(ScheduleTime time, TimeUnit unit);
    static ScheduleTime nextUnit(ScheduleTime time, TimeUnit unit);
};
