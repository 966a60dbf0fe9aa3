#include "printing/SystemLocalClock.h"

#include <ctime>

LocalTime SystemLocalClock::now() {
    const std::time_t now = std::time(nullptr);
    // One thread reads the clock, so the shared buffer of localtime is safe here.
    const std::tm* local = std::localtime(&now);
    if (!local)
        return {};
    return {local->tm_year + 1900, local->tm_mon + 1, local->tm_mday,
            local->tm_hour,        local->tm_min,     local->tm_sec};
}
