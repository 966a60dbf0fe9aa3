#pragma once

#include <string>

// The folder a run writes its PDF files into, made ready before the first file so that a folder
// that can't be used is one error and not one per file.
class PdfFolder {
public:
    // "~" and "~/..." taken from the home folder, a relative folder against the working folder.
    static std::string absolute(const std::string& folder, const std::string& home);

    // Makes the folder (and the folders on its way) when it is missing, and sees that a file
    // can be made in it. True when it was made. Fails with Failure, in words for the user.
    static bool prepare(const std::string& folder);

    // What prepare would find, for a dry run: fails as prepare does, but makes no folder (a
    // folder of its own is made and removed again to see that writing is allowed).
    static void check(const std::string& folder);
};
