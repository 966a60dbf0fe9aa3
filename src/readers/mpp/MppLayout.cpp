/*
 * Maps a format to its stream-name number and builds each version's layout, setting only the
 * fields that differ from the struct's defaults for that version and saving application.
 */
#include "readers/mpp/MppLayout.h"

int MppLayout::formatNumber() const {
    switch (format) {
    case Format::Mpp8:
        return 8;
    case Format::Mpp9:
        return 9;
    case Format::Mpp12:
        return 12;
    case Format::Mpp14:
        return 14;
    }
    // Reached only for a value outside the enum, which is treated as MPP9.
    return 9;
}

MppLayout MppLayout::of(Format format, int application) {
    MppLayout layout;
    layout.format = format;
    layout.application = application;
    if (format == Format::Mpp8) {
        layout.storage = "   1";
        layout.topProps = "Props";
        // MPP8 leaves every other field at its default; only the record sizes depend on the saving
        // application.
        const bool later = application >= 9;
        layout.taskRecordSize = later ? 366 : 316;
        layout.assignmentRecordSize = later ? 238 : 204;
        return layout;
    }
    const std::string number = std::to_string(layout.formatNumber());
    // Example: MPP12 gives storage "   112" and top-level Props "Props12".
    layout.storage = "   1" + number;
    layout.topProps = "Props" + number;
    const bool mpp9 = format == Format::Mpp9;
    layout.wideVarEntries = !mpp9;
    layout.rowPositions = !mpp9;
    layout.calendarMpp9 = mpp9;
    layout.calendarDataKey = mpp9 ? 3 : 8;
    layout.taskModes = format == Format::Mpp14;
    // Project 2013 on moved the milestone bit, the manual bit, the link's lag and the calendar's
    // unique ID.
    if (format == Format::Mpp14 && application >= 15) {
        layout.milestoneByte = 10;
        layout.criticalByte = 9;
        layout.milestoneMask = 0x02;
        layout.manualMask = 0x80;
        layout.linkLagAt = 14;
        layout.linkUnitsAt = 18;
        layout.calendarUniqueIdLast = true;
    }
    return layout;
}
