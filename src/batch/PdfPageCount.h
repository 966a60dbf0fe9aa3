#pragma once

#include <optional>
#include <string>

// The number of pages of a PDF file, for the run's report: the largest /Count of its page tree
// nodes (the root's counts every page). None when the file can't be read or has no page tree.
class PdfPageCount {
public:
    static std::optional<int> ofFile(const std::string& path);
    static std::optional<int> ofText(const std::string& pdf);
};
