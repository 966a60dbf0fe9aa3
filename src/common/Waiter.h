#pragma once

// Waits a number of seconds (fractions allowed) while the program stays responsive. A wait of 0
// or less returns at once.
class Waiter {
public:
    virtual ~Waiter() = default;
    virtual void WaitSeconds(double seconds) = 0;
};
