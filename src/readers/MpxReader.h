#pragma once

#include "schedule/Schedule.h"

#include <string>
#include <string_view>

// MPX, the exchange format of Project 4 to 98 (saved as text, one record per line): the project's
// title and its tasks. Fails with ScheduleReadError naming the file and the reason.
class MpxReader {
public:
    static Schedule read(const std::string& path);
    static Schedule parse(std::string_view data, const std::string& fileName);
    // True when the data starts with an MPX header record.
    static bool recognises(std::string_view data);
};
