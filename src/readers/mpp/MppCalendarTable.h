#pragma once

#include "readers/mpp/MppTableSource.h"
#include "schedule/Schedule.h"

// The project calendar from the calendar table (TBkndCal): the base calendar the project's Props
// name, its week and its exceptions, recurring ones expanded. A file whose calendar cannot be
// read gives Monday to Friday.
class MppCalendarTable {
public:
    static ScheduleCalendar readProjectCalendar(const MppTableSource& source);
};
