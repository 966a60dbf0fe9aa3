/*
 * Reads the steady clock as fractional seconds from its own epoch.
 */
#include "common/SteadyMonotonicClock.h"

#include <chrono>

double SteadyMonotonicClock::seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
