/*
 * Resolves and readies the PDF output folder. `absolute` expands a leading "~" with the home
 * folder and makes the path absolute. `prepare` creates the folder and its parents when missing,
 * then proves writing works by making and removing a probe folder. `check` does the same tests
 * without creating anything: for a missing folder it tests the nearest existing folder above it.
 * Both throw Failure with a message for the user.
 */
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

// "~" is expanded only alone or followed by a separator, so "~bob/pdf" stays as it is; with an
// empty `home` nothing is expanded. If absolute fails, the expanded text is returned unchanged.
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

namespace {

// A folder of our own, made only where nothing of that name is, and removed again: it needs the
// same right as a PDF file, and no file of the user's is ever touched.
bool canWriteIn(const std::filesystem::path& path, std::error_code& error) {
    // A random number in the name makes a clash with an existing entry unlikely; create_directory
    // returns false, with no error, when the name is already there.
    std::random_device random;
    const std::filesystem::path probe =
        path / (".tandorel-batch-" + std::to_string(random()) + ".tmp");
    if (!std::filesystem::create_directory(probe, error) || error)
        return false;
    std::filesystem::remove(probe, error);
    return true;
}

} // namespace

void PdfFolder::check(const std::string& folder) {
    std::filesystem::path path = platform::toPath(folder);
    std::error_code error;
    if (std::filesystem::exists(path, error)) {
        if (!std::filesystem::is_directory(path, error))
            throw Failure("the PDF folder " + folder + " is not a folder");
        if (!canWriteIn(path, error))
            throw Failure("no file can be written in the PDF folder " + folder +
                          (error ? ": " + error.message() : std::string()));
        return;
    }
    // The nearest folder on its way that is there must be a folder in which one can be made.
    std::filesystem::path there = path.parent_path();
    while (!there.empty() && !std::filesystem::exists(there, error) && there != there.parent_path())
        there = there.parent_path();
    // A relative name with no folder part, like "pdf", has an empty parent, so the working folder
    // is tested.
    if (there.empty())
        there = ".";
    if (!std::filesystem::is_directory(there, error))
        throw Failure("the PDF folder " + folder + " cannot be made: " +
                      std::make_error_code(std::errc::not_a_directory).message());
    if (!canWriteIn(there, error))
        throw Failure("the PDF folder " + folder + " cannot be made: " +
                      (error ? error.message()
                             : std::make_error_code(std::errc::permission_denied).message()));
}

bool PdfFolder::prepare(const std::string& folder) {
    const std::filesystem::path path = platform::toPath(folder);
    std::error_code error;
    bool made = false;
    if (!std::filesystem::exists(path, error)) {
        // Makes every missing level; a false result with no error means none had to be made.
        made = std::filesystem::create_directories(path, error);
        if (error)
            throw Failure("the PDF folder " + folder + " cannot be made: " + error.message());
    } else if (!std::filesystem::is_directory(path, error)) {
        throw Failure("the PDF folder " + folder + " is not a folder");
    }
    // Tested even for a folder just made, since making it does not prove files can be written in
    // it.
    if (!canWriteIn(path, error))
        throw Failure("no file can be written in the PDF folder " + folder +
                      (error ? ": " + error.message() : std::string()));
    return made;
}
