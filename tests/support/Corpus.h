#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The real-file corpus: project files saved by Microsoft Project itself. The build finds it
// through the CMake setting TANDOREL_CORPUS_DIR; a clone without it skips the tests that need it.
namespace corpus {

// Whether the corpus folder exists and holds anything.
bool available();
// The folder, ending in "/".
std::string folder();
// A file of the corpus by name.
std::string path(const std::string& name);
// The names of the corpus files that end in `ending`, sorted. Without the corpus the list holds
// the one name "corpus_missing", so that suites built on it still instantiate and then skip.
std::vector<std::string> files(const std::string& ending);
// What a skipped test says.
std::string missingReason();

} // namespace corpus

// Skips the current test when the corpus is absent.
#define SKIP_WITHOUT_CORPUS()                                                                      \
    do {                                                                                           \
        if (!corpus::available())                                                                  \
            GTEST_SKIP() << corpus::missingReason();                                               \
    } while (false)
