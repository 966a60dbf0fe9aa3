#pragma once

#include "common/Waiter.h"

// Waits in the Qt event loop until a deadline on the monotonic clock: events are handled as they
// come, the processor stays idle between them, and midnight or a change of the wall clock does
// not change the length of the wait.
class EventLoopWaiter : public Waiter {
public:
    void WaitSeconds(double seconds) override;
};
