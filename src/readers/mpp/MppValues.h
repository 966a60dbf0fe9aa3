#pragma once

#include "schedule/Schedule.h"

#include <cstdint>
#include <optional>

// Dates as every version of the .mpp format stores them.
namespace MppValues {

// Days since 1983-12-31 as that date at 00:00.
inline ScheduleTime day(std::uint32_t days) {
    static const std::int64_t epoch = ScheduleTime::fromParts(1983, 12, 31).minutes;
    return ScheduleTime{epoch + std::int64_t{days} * ScheduleTime::MinutesPerDay};
}

// A timestamp: tenths of a minute in the day, then days since 1983-12-31; none when unset.
inline std::optional<ScheduleTime> timestamp(std::uint32_t raw) {
    const std::uint32_t days = raw >> 16;
    std::uint32_t tenths = raw & 0xFFFF;
    if (raw == 0xFFFFFFFF || days <= 1)
        return std::nullopt;
    if (tenths >= ScheduleTime::MinutesPerDay * 10)
        tenths = 0;
    return ScheduleTime{day(days).minutes + tenths / 10};
}

} // namespace MppValues
