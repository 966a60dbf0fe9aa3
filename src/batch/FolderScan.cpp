/*
 * Lists the files with a given extension under a folder tree, breadth first. The first loop walks
 * `folders` by index while appending each folder's subfolders to it, so the root comes first, then
 * each level in name order. The `seen` set of canonical paths keeps a folder reached twice through
 * a link from being listed again. The second loop lists each collected folder's regular files,
 * keeps those whose name ends in the extension (any case) or every file for "*", skips names
 * starting with "~", sorts them by name and returns each joined to its folder and normalised.
 */
#include "batch/FolderScan.h"

#include "platform/Platform.h"
#include "printlist/PathRoutines.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace {

// Each byte goes to std::tolower as unsigned char, since a negative char other than EOF is
// undefined behaviour for it.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// Names in the order the listing of a folder shows them.
void sortByName(std::vector<fs::path>& paths) {
    // Compares lowercased file names only, so "Plan" and "plan" are equal and, std::sort not being
    // stable, their order is unspecified.
    std::sort(paths.begin(), paths.end(), [](const fs::path& a, const fs::path& b) {
        return lower(utf8(a.filename())) < lower(utf8(b.filename()));
    });
}

} // namespace

std::vector<std::string> FolderScan::Files(const std::string& folder,
                                           const std::string& extension) {
    std::vector<fs::path> folders{platform::toPath(folder)};
    std::set<fs::path> seen;
    std::error_code error;
    // The root's canonical form goes in first, so a link inside the tree pointing back at the root
    // is not scanned again.
    seen.insert(fs::weakly_canonical(folders[0], error));
    // An index, not an iterator, because the insert below grows `folders` during the loop and
    // would invalidate iterators.
    for (std::size_t i = 0; i < folders.size(); ++i) {
        std::vector<fs::path> subfolders;
        for (fs::directory_iterator it(folders[i], error), end; !error && it != end;
             it.increment(error))
            if (it->is_directory(error) &&
                seen.insert(fs::weakly_canonical(it->path(), error)).second)
                subfolders.push_back(it->path());
        // Cleared so that a folder that cannot be listed does not stop the listing of the folders
        // after it.
        error.clear();
        sortByName(subfolders);
        folders.insert(folders.end(), subfolders.begin(), subfolders.end());
    }

    // An extension "MPP" gives ".mpp"; for "*" this value is not used.
    const std::string wanted = lower("." + extension);
    std::vector<std::string> files;
    for (const fs::path& current : folders) {
        std::vector<fs::path> names;
        for (fs::directory_iterator it(current, error), end; !error && it != end;
             it.increment(error)) {
            const std::string name = utf8(it->path().filename());
            if (!it->is_regular_file(error) || name.empty() || name[0] == '~')
                continue;
            // Example: "Plan.MPP" (8 bytes) against ".mpp" (4) compares the last 4 bytes ".MPP",
            // lowercased ".mpp", a match.
            if (extension == "*" || (name.size() >= wanted.size() &&
                                     lower(name.substr(name.size() - wanted.size())) == wanted))
                names.push_back(it->path());
        }
        error.clear();
        sortByName(names);
        for (const fs::path& name : names)
            files.push_back(
                NormalizePath(utf8(current) + platform::pathSeparator() + utf8(name.filename())));
    }
    return files;
}
