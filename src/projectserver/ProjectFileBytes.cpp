/*
 * Loads a file's bytes whole into a string, turning each way this can fail (missing, a folder,
 * unopenable, a read error, larger than maximumSize) into a ScheduleReadError that names the path.
 */
#include "projectserver/ProjectFileBytes.h"

#include "platform/Platform.h"
#include "projectserver/ScheduleReadError.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

std::string ProjectFileBytes::read(const std::string& path) {
    const auto file = platform::toPath(path);
    std::error_code error;
    const auto status = std::filesystem::status(file, error);
    if (error || !std::filesystem::exists(status))
        throw ScheduleReadError(path, "the file was not found");
    if (std::filesystem::is_directory(status))
        throw ScheduleReadError(path, "it is a folder, not a file");
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw ScheduleReadError(path, std::string("the file cannot be read (") +
                                          std::strerror(errno) + ")");
    std::string data;
    char chunk[1 << 16];
    // A short last read makes read() fail, but gcount() still holds its bytes, so the loop runs
    // once more to keep the file's tail.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        data.append(chunk, static_cast<std::size_t>(in.gcount()));
        // The size is checked after every chunk, so an oversized file is refused at most 64 KiB
        // past the limit.
        if (data.size() > maximumSize)
            throw ScheduleReadError(path, "the file is too large to be a project file");
    }
    if (in.bad())
        throw ScheduleReadError(path, "the file cannot be read");
    return data;
}
