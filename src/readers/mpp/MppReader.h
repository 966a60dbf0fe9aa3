#pragma once

#include "schedule/Schedule.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CompoundFile;

// Reads Microsoft Project's own file format as saved by Project 98 to 2019 (MPP8, MPP9, MPP12 and
// MPP14, and Project 98 templates) into a schedule. What it cannot read fails with
// ScheduleReadError naming the file and the reason: a password, a later template or another kind
// of file, damage.
class MppReader {
public:
    // From the file's bytes; fileName names the file in a failure.
    static Schedule parse(std::string_view data, const std::string& fileName);
    // True when the data is a compound file, the container .mpp files are kept in.
    static bool recognises(std::string_view data);

private:
    static Schedule parseBytes(std::vector<std::uint8_t> bytes, const std::string& fileName);
    static Schedule readContainer(const CompoundFile& file);
};
