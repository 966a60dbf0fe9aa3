#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Where one version of the .mpp format keeps what the reader takes from it: storages, record
// sizes, the offsets and bit masks that differ between versions. Chosen once, when the file is
// recognised, and read by the table readers instead of asking which version they are in.
struct MppLayout {
    enum class Format { Mpp8, Mpp9, Mpp12, Mpp14 };

    Format format = Format::Mpp9;
    // Major version of the Project that saved the file: 8 for Project 98, 9 for Project 2000,
    // 11 for 2003, ... 16 for 2016 on.
    int application = 9;
    // The project's storage ("   1", "   19", "   112", "   114") and the top-level Props.
    std::string storage;
    std::string topProps;

    // MPP9 on: 12-byte var-data index entries keyed by field id (MPP12 on) or 8-byte ones.
    bool wideVarEntries = false;
    // MPP12 on: Fixed2Data holds each row's place in the task table.
    bool rowPositions = false;
    // Milestone: a bit of the task's FixedMeta item.
    std::size_t milestoneByte = 8;
    std::uint8_t milestoneMask = 0x20;
    // The critical flag Project stored: a bit of the task's FixedMeta item.
    std::size_t criticalByte = 8;
    std::uint8_t criticalMask = 0x40;
    // MPP14: manually scheduled, a bit of byte 8 of the task's Fixed2Meta item.
    bool taskModes = false;
    std::uint8_t manualMask = 0x08;
    // A link record's lag (i32) and lag units (u16).
    std::size_t linkLagAt = 16;
    std::size_t linkUnitsAt = 14;
    // Calendar records: unique ID after the base calendar's (Project 2013 on) or before it.
    bool calendarUniqueIdLast = false;
    // The calendar's var-data key of its week and exceptions, and their layout (MPP9's week
    // follows a 4-byte count and its exceptions are 64 bytes without names).
    std::uint32_t calendarDataKey = 8;
    bool calendarMpp9 = false;

    // MPP8 (Project 98 and "save as Project 98"): the fixed-size records of the task and
    // assignment tables, longer when Project 2000 on saved the file.
    std::size_t taskRecordSize = 316;
    std::size_t assignmentRecordSize = 204;
    // Bits of a task record's deletion word that mark a deleted row; Project 2003 sets others on
    // live rows.
    std::uint16_t taskDeletedMask = 0x0003;

    bool isMpp8() const { return format == Format::Mpp8; }
    // "9", "12", "14" as the stream names carry them; "8" for MPP8.
    int formatNumber() const;

    static MppLayout of(Format format, int application);
};
