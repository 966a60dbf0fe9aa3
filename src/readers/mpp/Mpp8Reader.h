#pragma once

#include "readers/mpp/CompoundFile.h"
#include "readers/mpp/MppLayout.h"
#include "readers/mpp/MppProps.h"
#include "schedule/Schedule.h"

// The tables of a Project 98 file (MPP8, also written by Project 2000 and 2003 "as Project 98"):
// fixed-size records without an index, their names in the tables' variable data. Reads the
// tasks, links, resources, assignments and the project calendar into a schedule whose title and
// properties are already set; rows deleted or blank in Project are not read as tasks. A table
// that cannot be one fails with Failure.
class Mpp8Reader {
public:
    static void readTables(const CompoundFile& file, const MppLayout& layout, const MppProps& props,
                           DurationUnit defaultUnit, Schedule& schedule);
};
