#include "printlist/PathRoutines.h"

#include "platform/Platform.h"

#include <filesystem>

namespace {

std::string collapseDoubled(const std::string& text, char separator) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        result += text[i];
        if (text[i] == separator && i + 1 < text.size() && text[i + 1] == separator)
            ++i;
    }
    return result;
}

} // namespace

std::string NormalizePath(const std::string& path, char separator) {
    if (path.empty() || path[0] != separator)
        return collapseDoubled(path, separator);
    std::size_t rest = 1;
    while (rest < path.size() && path[rest] == separator)
        ++rest;
    // A network path opens with two backslashes. With "/" there is no such thing: every absolute
    // path begins with one "/", and it keeps exactly one.
    const std::size_t opening = separator == '/' ? 1 : 2;
    return std::string(opening, separator) + collapseDoubled(path.substr(rest), separator);
}

std::string NormalizePath(const std::string& path) {
    return NormalizePath(path, platform::pathSeparator());
}

bool IsFolder(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_directory(platform::toPath(path), error);
}
