#pragma once

#include "common/Waiter.h"
#include "support/CallLog.h"
#include "support/FakeMonotonicClock.h"

#include <sstream>

// Waits by moving a fake clock on, logging each wait as "wait SECONDS".
class ClockWaiter : public Waiter {
public:
    ClockWaiter(CallLog& log, FakeMonotonicClock& clock) : m_log(log), m_clock(clock) {}

    double waited = 0;

    void WaitSeconds(double seconds) override {
        std::ostringstream entry;
        entry << "wait " << seconds;
        m_log.add(entry.str());
        if (seconds > 0) {
            m_clock.now += seconds;
            waited += seconds;
        }
    }

private:
    CallLog& m_log;
    FakeMonotonicClock& m_clock;
};
