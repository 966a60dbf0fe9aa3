#pragma once

#include <string>

// Moves a watched folder's input after its print (--done, --failed) into a folder, never
// replacing a file there: "plan.mpp" becomes "plan (2).mpp", "plan (3).mpp", ... as the PDF
// names do.
class InputMove {
public:
    // The path it now has. Fails with Failure, saying why, and the file stays where it was.
    static std::string into(const std::string& folder, const std::string& path);

    // "plan.mpp" with the copy mark for `copy` > 1: "plan (2).mpp".
    static std::string copyName(const std::string& name, int copy);
};
