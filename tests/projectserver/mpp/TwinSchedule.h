#pragma once

#include "projectserver/Schedule.h"

#include <string>

// The fields of an MSPDI twin file that a .mpp reading is checked against, picked out of the
// XML by element name. Enough for the corpus files, which Project wrote; not a general reader.
class TwinSchedule {
public:
    static Schedule Read(const std::string& path);
};
