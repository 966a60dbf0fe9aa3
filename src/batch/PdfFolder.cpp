#include "batch/PdfFolder.h"

#include "platform/Failure.h"
#include "platform/Platform.h"

#include <filesystem>
#include <random>

namespace {

std::string utf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

} // namespace

std::string PdfFolder::absolute(const std::string& folder, const std::string& home) {
    std::string expanded = folder;
    if (!home.empty() && folder.size() >= 1 && folder[0] == '~' &&
        (folder.size() == 1 || folder[1] == '/' || folder[1] == platform::pathSeparator()))
        expanded = home + folder.substr(1);
    std::error_code error;
    const std::filesystem::path absolute =
        std::filesystem::absolute(platform::toPath(expanded), error);
    return error ? expanded : utf8(absolute);
}

bool PdfFolder::prepare(const std::string& folder) {
    const std::filesystem::path path = platform::toPath(folder);
    std::error_code error;
    bool made = false;
    if (!std::filesystem::exists(path, error)) {
        made = std::filesystem::create_directories(path, error);
        if (error)
            throw Failure("the PDF folder " + folder + " cannot be made: " + error.message());
    } else if (!std::filesystem::is_directory(path, error)) {
        throw Failure("the PDF folder " + folder + " is not a folder");
    }
    // A folder of our own, made only where nothing of that name is, and removed again: it
    // needs the same right as a PDF file, and no file of the user's is ever touched.
    std::random_device random;
    const std::filesystem::path probe =
        path / (".tandorel-batch-" + std::to_string(random()) + ".tmp");
    if (!std::filesystem::create_directory(probe, error) || error)
        throw Failure("no file can be written in the PDF folder " + folder +
                      (error ? ": " + error.message() : std::string()));
    std::filesystem::remove(probe, error);
    return made;
}
