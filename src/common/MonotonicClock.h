#pragma once

// Seconds from some fixed moment, never going back: for measuring how long something took.
class MonotonicClock {
public:
    virtual ~MonotonicClock() = default;
    virtual double seconds() = 0;
};
