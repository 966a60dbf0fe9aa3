#pragma once

#include "common/Waiter.h"

// The waiter of a run with --no-wait: every fixed wait is left out.
class NoWaiter : public Waiter {
public:
    void WaitSeconds(double) override {}
};
