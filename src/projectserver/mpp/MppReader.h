#pragma once

#include "projectserver/Schedule.h"

#include <cstdint>
#include <string>
#include <vector>

class CompoundFile;

// Reads Microsoft Project's own file format as saved by Project 2000 to 2019 (MPP9, MPP12 and
// MPP14) into a schedule. What it cannot read fails with a Failure that names the file and the
// reason: a password, the Project 98 format, a template or another kind of file, damage.
class MppReader {
public:
    static Schedule Read(const std::string& path);
    // The same from the file's bytes; path only names the file in a failure.
    static Schedule Read(const std::vector<std::uint8_t>& bytes, const std::string& path);

private:
    static Schedule readBytes(std::vector<std::uint8_t> bytes, const std::string& path);
    static Schedule readContainer(const CompoundFile& file);
};
