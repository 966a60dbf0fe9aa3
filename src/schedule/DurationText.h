#pragma once

#include "schedule/Schedule.h"

#include <optional>
#include <string>

// Durations as project files write them and as the task table shows them.
class DurationText {
public:
    // An ISO 8601 duration of MSPDI ("PT8H0M0S", "P2DT1H", "-PT30M") in tenths of a minute; none
    // when malformed or beyond any schedule's reach.
    static std::optional<std::int64_t> parseIso8601(const std::string& text);
    // MSPDI's duration format codes (7 days, 39 days estimated, ...) as a unit; Days for the
    // "none" code and for unknown ones.
    static DurationUnit unitOfFormat(int code);
    // The unit of Project's duration format code; none for a code that names no unit.
    static std::optional<DurationUnit> unitOfCode(unsigned code);
    // As the task table shows it: "1 day", "2.5 days?", "3 wks", "0 edays".
    static std::string format(const ScheduleDuration& duration, const Schedule& calendar);
    // Minutes in one unit, working time measured by the schedule's calendar figures.
    static std::int64_t minutesPerUnit(DurationUnit unit, const Schedule& calendar);
};
