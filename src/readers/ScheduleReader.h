#pragma once

#include "schedule/Schedule.h"

#include <string>

// Opens any project file the server can read, choosing the reader by the file's content and then
// by its extension. Fails with ScheduleReadError naming the file and the reason.
class ScheduleReader {
public:
    static Schedule read(const std::string& path);
};
