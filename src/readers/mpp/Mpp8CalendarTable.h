#pragma once

#include "readers/mpp/CompoundFile.h"
#include "readers/mpp/MppLayout.h"
#include "readers/mpp/MppProps.h"
#include "schedule/Schedule.h"

// The project calendar of a Project 98 file (TBkndCal): the base calendar the project's Props
// name, its week and its exceptions. A calendar that cannot be read gives Monday to Friday.
class Mpp8CalendarTable {
public:
    static ScheduleCalendar readProjectCalendar(const CompoundFile& file, const MppLayout& layout,
                                                const MppProps& props);
};
