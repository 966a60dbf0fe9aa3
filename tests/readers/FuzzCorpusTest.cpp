// The fuzzers' corpus of small malformed files (tests/readers/fuzz-corpus), replayed: each
// file reads or fails with a ScheduleReadError, and nothing else happens.
#include "readers/MpxReader.h"
#include "readers/MspdiReader.h"
#include "schedule/ScheduleReadError.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

struct CorpusFile {
    std::string reader; // "mspdi" or "mpx"
    std::filesystem::path path;
};

void PrintTo(const CorpusFile& file, std::ostream* os) {
    *os << file.reader << "/" << file.path.filename().string();
}

std::vector<CorpusFile> corpusFiles() {
    std::vector<CorpusFile> files;
    for (const char* reader : {"mspdi", "mpx"}) {
        const std::filesystem::path folder = std::filesystem::path(TANDOREL_FUZZ_CORPUS) / reader;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.is_regular_file())
                files.push_back({reader, entry.path()});
    }
    std::sort(files.begin(), files.end(),
              [](const auto& a, const auto& b) { return a.path < b.path; });
    return files;
}

class FuzzCorpus : public ::testing::TestWithParam<CorpusFile> {};

} // namespace

TEST_P(FuzzCorpus, ReadsOrFailsCleanly) {
    std::ifstream in(GetParam().path, std::ios::binary);
    std::stringstream data;
    data << in.rdbuf();
    try {
        if (GetParam().reader == "mspdi")
            MspdiReader::parse(data.str(), "fuzz-input");
        else
            MpxReader::parse(data.str(), "fuzz-input");
    } catch (const ScheduleReadError& error) {
        EXPECT_NE(std::string(error.what()).find("fuzz-input"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Replay, FuzzCorpus, ::testing::ValuesIn(corpusFiles()),
                         [](const ::testing::TestParamInfo<CorpusFile>& p) {
                             std::string name =
                                 p.param.reader + "_" + p.param.path.filename().string();
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });
