#pragma once

#include "printing/LocalClock.h"

// Always the same local time.
class FixedClock : public LocalClock {
public:
    LocalTime time{2026, 3, 15, 9, 30, 5};
    LocalTime now() override { return time; }
};
