#include "support/Corpus.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace corpus {

namespace {

// The build's setting, which the environment variable of the same name overrides for one run.
std::string setting() {
    if (const char* value = std::getenv("TANDOREL_CORPUS_DIR"))
        return value;
    return TANDOREL_CORPUS_DIR;
}

} // namespace

bool available() {
    // A folder that is there but empty is as good as none.
    std::error_code error;
    const std::string folder = setting();
    return !folder.empty() && std::filesystem::is_directory(folder, error) &&
           !std::filesystem::is_empty(folder, error) && !error;
}

std::string folder() {
    return setting() + "/";
}

std::string path(const std::string& name) {
    return folder() + name;
}

std::vector<std::string> files(const std::string& ending) {
    if (!available())
        return {"corpus_missing"};
    std::vector<std::string> names;
    std::error_code error;
    for (auto it = std::filesystem::directory_iterator(setting(), error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (it->is_regular_file(error) && name.size() > ending.size() && name.ends_with(ending))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string missingReason() {
    return "no real-file corpus at TANDOREL_CORPUS_DIR=\"" + setting() +
           "\": point that CMake setting at the folder of project files saved by Microsoft "
           "Project (see README)";
}

} // namespace corpus
