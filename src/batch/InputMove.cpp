/*
 * Moves a file into a folder without replacing anything there. `copyName` puts " (n)" before the
 * last extension; `into` makes the folder, then tries copy 1, 2, ... up to 10000 until a move
 * succeeds, returning the new path. A failed move ends the attempts with its reason; every name
 * being taken ends them with "every name is taken".
 */
#include "batch/InputMove.h"

#include "platform/Failure.h"
#include "platform/FileMove.h"
#include "platform/Platform.h"

#include <filesystem>

std::string InputMove::copyName(const std::string& name, int copy) {
    if (copy <= 1)
        return name;
    // The last dot counts: "archive.tar.gz" gives "archive.tar (2).gz"; a name with no dot, or
    // with its only dot first such as ".profile", gets the mark at its end.
    const std::size_t dot = name.rfind('.');
    const std::string mark = " (" + std::to_string(copy) + ")";
    if (dot == std::string::npos || dot == 0)
        return name + mark;
    return name.substr(0, dot) + mark + name.substr(dot);
}

std::string InputMove::into(const std::string& folder, const std::string& path) {
    std::error_code error;
    std::filesystem::create_directories(platform::toPath(folder), error);
    if (error)
        throw Failure("the folder " + folder + " cannot be made: " + error.message());
    const std::u8string name = platform::toPath(path).filename().u8string();
    const std::string fileName(name.begin(), name.end());
    // Far more copies than anyone keeps; a folder that full is an error, not a loop.
    constexpr int copiesAtMost = 10000;
    std::string why;
    // Any reason written to `why` ends the loop, so only a name already taken moves on to the next
    // copy number.
    for (int copy = 1; copy <= copiesAtMost && why.empty(); ++copy) {
        std::string target = folder + platform::pathSeparator() + copyName(fileName, copy);
        const platform::MoveResult result = platform::moveWithoutReplacing(path, target, why);
        if (result == platform::MoveResult::Moved)
            return target;
        if (result == platform::MoveResult::Failed && why.empty())
            why = "the move failed";
    }
    throw Failure(path + " cannot be moved to " + folder + ": " +
                  (why.empty() ? std::string("every name is taken") : why));
}
