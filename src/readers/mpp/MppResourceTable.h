#pragma once

#include "readers/mpp/MppTableSource.h"
#include "schedule/Schedule.h"

// The resource sheet (TBkndRsc) and the assignments (TBkndAssn) of a project: live rows only,
// resources by ID, assignments by their unique ID. A table the file lacks reads as empty; one
// whose index is damaged fails with Failure.
class MppResourceTable {
public:
    static std::vector<ScheduleResource> readResources(const MppTableSource& source);
    static std::vector<ScheduleAssignment> readAssignments(const MppTableSource& source);
};
