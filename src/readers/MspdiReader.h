#pragma once

#include "schedule/Schedule.h"

#include <string>
#include <string_view>

// Microsoft Project XML (MSPDI, the "Save as XML" format of Project 2002 on): the project's title,
// its working-time figures and its tasks. Fails with ScheduleReadError naming the file and the
// reason; never reads more than the file holds.
class MspdiReader {
public:
    static Schedule read(const std::string& path);
    // `fileName` is used in failure descriptions and as the title when the file has none.
    static Schedule parse(std::string_view data, const std::string& fileName);
    // True when the data looks like MSPDI (an XML document whose root is Project's).
    static bool recognises(std::string_view data);
};
