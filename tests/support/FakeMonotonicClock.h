#pragma once

#include "common/MonotonicClock.h"

// A clock that moves only when a test (or a ClockWaiter) moves it.
class FakeMonotonicClock : public MonotonicClock {
public:
    double now = 1000;
    double seconds() override { return now; }
};
