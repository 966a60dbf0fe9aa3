/*
 * Reads a list of paths, one per line. `parse` drops a trailing CR, skips empty, blank and "#"
 * lines and puts `folder` before each relative path. `read` takes standard input for "-", with no
 * folder, and otherwise opens the file and uses its parent folder, throwing Failure when the list
 * is a folder, cannot be opened or breaks off while being read.
 */
#include "batch/JobList.h"

#include "platform/Failure.h"
#include "platform/Platform.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <utility>

std::vector<std::string> JobList::parse(std::istream& text, const std::string& folder) {
    std::vector<std::string> paths;
    std::string line;
    while (std::getline(text, line)) {
        // Lists written on Windows end their lines with CR LF.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // A line with leading spaces but some text is kept exactly, spaces included.
        if (line.empty() || line[0] == '#' || line.find_first_not_of(" \t") == std::string::npos)
            continue;
        // A path starting with '/' or the separator counts as rooted even where is_absolute is
        // false, as "\plans\a.mpp" on Windows, so it is not joined to the folder.
        const bool relative = !platform::toPath(line).is_absolute() && line[0] != '/' &&
                              line[0] != platform::pathSeparator();
        if (relative && !folder.empty()) {
            std::string path = folder;
            path += platform::pathSeparator();
            path += line;
            paths.push_back(std::move(path));
        } else {
            paths.push_back(line);
        }
    }
    return paths;
}

std::vector<std::string> JobList::read(const std::string& listPath, std::istream& standardInput) {
    if (listPath == "-") {
        std::vector<std::string> paths = parse(standardInput, "");
        // Only bad() fails: the fail and end-of-file state getline leaves at the end of the text
        // is normal.
        if (standardInput.bad())
            throw Failure("the list on standard input cannot be read");
        return paths;
    }
    const std::filesystem::path path = platform::toPath(listPath);
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
        throw Failure("the list " + listPath + " is a folder, not a file");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw Failure("the list " + listPath + " cannot be read: " + std::strerror(errno));
    // For "lists/today.txt" an entry "plan.mpp" becomes "lists/plan.mpp"; a list named only
    // "today.txt" has an empty parent, so its paths stay as written.
    const std::u8string parent = path.parent_path().u8string();
    std::vector<std::string> paths = parse(in, std::string(parent.begin(), parent.end()));
    if (in.bad())
        throw Failure("the list " + listPath + " cannot be read to its end");
    return paths;
}
