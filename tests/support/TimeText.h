#pragma once

#include "schedule/Schedule.h"

#include <cstdio>
#include <optional>
#include <string>

// A time as the reader tests compare it, "2006-08-01 17:35", or "none".
inline std::string timeText(const std::optional<ScheduleTime>& time) {
    if (!time)
        return "none";
    int year, month, day, hour, minute;
    time->toParts(year, month, day, hour, minute);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d", year, month, day, hour,
                  minute);
    return buffer;
}
