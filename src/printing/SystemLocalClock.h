#pragma once

#include "printing/LocalClock.h"

// The system's clock in the local time zone.
class SystemLocalClock : public LocalClock {
public:
    LocalTime now() override;
};
