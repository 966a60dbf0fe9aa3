#pragma once

#include <cstddef>
#include <string>

// Reads a whole project file into memory, refusing files beyond a size no project file reaches
// and anything that is not a regular file (a folder, a pipe, a device, a socket), at once and
// without waiting. Fails with ScheduleReadError naming the file.
class ProjectFileBytes {
public:
    static constexpr std::size_t maximumSize = 512 * 1024 * 1024;
    static std::string read(const std::string& path);
};
