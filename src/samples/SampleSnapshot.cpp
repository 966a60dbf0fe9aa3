/*
 * Builds and reads the scrambled record of sample paths: record puts the sample folder before each
 * name, joins the paths with Separator and scrambles the result; paths unscrambles a stored value
 * and splits it back apart.
 */
#include "samples/SampleSnapshot.h"

#include "platform/FileSystem.h"
#include "platform/Platform.h"
#include "samples/ScrambleText.h"

std::string SampleSnapshot::folder(const std::string& programFolder) {
    return programFolder + platform::pathSeparator() + FolderName;
}

std::vector<std::string> SampleSnapshot::fileNames(FileSystem& files, const std::string& folder) {
    std::vector<std::string> names;
    for (const FileSystem::Entry& entry : files.ListFiles(folder, "*.*"))
        names.push_back(entry.name);
    return names;
}

std::string SampleSnapshot::record(const std::string& programFolder,
                                   const std::vector<std::string>& names, const Yield& yield) {
    const std::string prefix = folder(programFolder) + platform::pathSeparator();
    std::string joined;
    for (const std::string& name : names)
        joined += prefix + name + Separator;
    // Drops the separator after the last path; with no names the text stays empty, and so does the
    // stored value.
    if (!joined.empty())
        joined.pop_back();
    return ScrambleText(joined, SampleKey, yield);
}

std::vector<std::string> SampleSnapshot::paths(const std::string& stored, const Yield& yield) {
    const std::string joined = UnscrambleText(stored, SampleKey, yield);
    std::vector<std::string> paths;
    if (joined.empty())
        return paths;
    std::size_t start = 0;
    for (;;) {
        const std::size_t bar = joined.find(Separator, start);
        // When no bar is left, bar - start wraps around, so substr takes the rest of the text:
        // "a|b" gives "a", then "b".
        paths.push_back(joined.substr(start, bar - start));
        if (bar == std::string::npos)
            return paths;
        start = bar + 1;
    }
}
