#pragma once

#include <istream>
#include <string>
#include <vector>

// A list of paths to print kept in a file (--files-from): one path a line, blank lines and lines
// starting with "#" skipped, a relative path taken from the list file's folder. "-" reads
// standard input, whose relative paths are taken from the working folder.
class JobList {
public:
    // The paths of the list at `listPath`, in its order, as the run shows them. Fails with
    // Failure when the list cannot be read.
    static std::vector<std::string> read(const std::string& listPath, std::istream& standardInput);

    // The paths of a list's text; `folder` (empty: none) goes before each relative path.
    static std::vector<std::string> parse(std::istream& text, const std::string& folder);
};
