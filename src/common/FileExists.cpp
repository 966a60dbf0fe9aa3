/*
 * Any error reading the modified time, a missing file included, counts as absent.
 */
#include "common/FileExists.h"

#include "platform/Platform.h"

#include <filesystem>

bool FileExists(const std::string& path) {
    std::error_code error;
    static_cast<void>(std::filesystem::last_write_time(platform::toPath(path), error));
    return !error;
}
