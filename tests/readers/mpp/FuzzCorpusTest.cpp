// Replays the fuzzers' committed corpus (scripts/fuzz): every input either reads or fails with
// a Failure; nothing else escapes.
#include "platform/Failure.h"
#include "readers/mpp/CompoundFile.h"
#include "readers/mpp/MppReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads every file in the source tree's fuzz-corpus folder for target, in directory order. A
// missing folder makes directory_iterator throw, which fails the test.
std::vector<Bytes> inputs(const std::string& target) {
    std::vector<Bytes> all;
    const std::filesystem::path folder =
        std::filesystem::path(TANDOREL_SOURCE_DIR) / "tests/readers/mpp/fuzz-corpus" / target;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        all.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return all;
}

TEST(FuzzCorpus, CompoundFileInputsOpenOrFail) {
    const std::vector<Bytes> all = inputs("compoundfile");
    ASSERT_FALSE(all.empty());
    std::size_t opened = 0;
    for (const Bytes& input : all) {
        try {
            // opened counts containers whose directory could be read. A stream that fails
            // afterwards is swallowed, because only exceptions other than Failure matter here.
            const CompoundFile file(input);
            for (const std::string& path : file.streamPaths()) {
                try {
                    file.stream(path);
                } catch (const Failure&) {
                }
            }
            ++opened;
        } catch (const Failure&) {
        }
    }
    // The corpus holds readable containers as well as damaged ones.
    EXPECT_GT(opened, 0u);
    // At least one input must be refused, so the damaged half of the corpus is exercised.
    EXPECT_LT(opened, all.size());
}

TEST(FuzzCorpus, MppReaderInputsReadOrFail) {
    const std::vector<Bytes> all = inputs("mppreader");
    ASSERT_FALSE(all.empty());
    std::size_t read = 0;
    for (const Bytes& input : all) {
        try {
            MppReader::parse(
                std::string_view(reinterpret_cast<const char*>(input.data()), input.size()),
                "fuzz.mpp");
            ++read;
        } catch (const Failure& failure) {
            // Every refusal must carry the file name prefix that MppReader::parse puts on its
            // messages.
            EXPECT_TRUE(std::string(failure.what()).starts_with("Cannot open \"fuzz.mpp\": "));
        }
    }
    EXPECT_GT(read, 0u);
    EXPECT_LT(read, all.size());
}

} // namespace
