/*
 * Splits paths by plain string search: StripExtension cuts at the last dot unless it is the first
 * character, so ".profile" stays whole, and GetFileName keeps what follows the last separator.
 */
#include "printing/FileNameRoutines.h"

#include "platform/Platform.h"

std::string StripExtension(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return path;
    return path.substr(0, dot);
}

std::string GetFileName(const std::string& path, char separator) {
    const std::size_t last = path.rfind(separator);
    if (last == std::string::npos)
        return path;
    return path.substr(last + 1);
}

std::string GetFileName(const std::string& path) {
    return GetFileName(path, platform::pathSeparator());
}
