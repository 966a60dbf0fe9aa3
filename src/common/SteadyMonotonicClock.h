#pragma once

#include "common/MonotonicClock.h"

// The system's steady clock.
class SteadyMonotonicClock : public MonotonicClock {
public:
    double seconds() override;
};
