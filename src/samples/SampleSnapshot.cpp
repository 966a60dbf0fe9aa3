#include "samples/SampleSnapshot.h"

#include "platform/Failure.h"
#include "platform/Platform.h"
#include "samples/ScrambleText.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

std::string SampleSnapshot::Folder(const std::string& programFolder) {
    return programFolder + platform::pathSeparator() + FolderName;
}

std::vector<std::string> SampleSnapshot::FileNames(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path path = platform::toPath(folder);
    if (!fs::exists(path, error) && !error)
        return {};
    std::vector<std::string> names;
    fs::directory_iterator entry(path, error);
    for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
        std::error_code statusError;
        if (!entry->is_regular_file(statusError))
            continue;
        const std::u8string name = entry->path().filename().u8string();
        if (!name.empty() && name.front() != u8'.')
            names.emplace_back(name.begin(), name.end());
    }
    if (error)
        throw Failure("The sample folder " + folder + " could not be read: " + error.message());
    std::sort(names.begin(), names.end());
    return names;
}

std::string SampleSnapshot::Record(const std::string& programFolder,
                                   const std::vector<std::string>& names, const Yield& yield) {
    const std::string prefix = Folder(programFolder) + platform::pathSeparator();
    std::string joined;
    for (const std::string& name : names)
        joined += prefix + name + Separator;
    if (!joined.empty())
        joined.pop_back();
    return ScrambleText(joined, SampleKey, yield);
}

std::vector<std::string> SampleSnapshot::Paths(const std::string& stored, const Yield& yield) {
    const std::string joined = UnscrambleText(stored, SampleKey, yield);
    std::vector<std::string> paths;
    if (joined.empty())
        return paths;
    std::size_t start = 0;
    for (;;) {
        const std::size_t bar = joined.find(Separator, start);
        paths.push_back(joined.substr(start, bar - start));
        if (bar == std::string::npos)
            return paths;
        start = bar + 1;
    }
}
