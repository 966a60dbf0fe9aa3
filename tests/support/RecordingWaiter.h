#pragma once

#include "common/Waiter.h"
#include "support/CallLog.h"

#include <functional>
#include <sstream>

// Logs every wait as "wait SECONDS" and returns at once; `during` runs inside each wait, as the
// user could act while the program waits.
class RecordingWaiter : public Waiter {
public:
    explicit RecordingWaiter(CallLog& log) : m_log(log) {}

    std::function<void()> during;

    void WaitSeconds(double seconds) override {
        std::ostringstream entry;
        entry << "wait " << seconds;
        m_log.add(entry.str());
        if (during)
            during();
    }

private:
    CallLog& m_log;
};
