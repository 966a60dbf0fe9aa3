// The fuzzers' corpus of small malformed files (tests/readers/fuzz-corpus), replayed: each file
// reads to the schedule written down for it, or fails with the ScheduleReadError written down for
// it, naming the file; nothing else happens. A file added to the corpus fails here until its
// outcome is added to the table, which the failure prints.
#include "readers/MpxReader.h"
#include "readers/MspdiReader.h"
#include "schedule/ScheduleReadError.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <optional>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// One corpus file and the reader that must parse it, named after its folder.
struct CorpusFile {
    std::string reader; // "mspdi" or "mpx"
    std::filesystem::path path;
};

// Names the case in gtest output as folder and file name, such as "mpx/quotes.mpx".
void PrintTo(const CorpusFile& file, std::ostream* os) {
    *os << file.reader << "/" << file.path.filename().string();
}

// Lists the regular files in the corpus's mspdi and mpx folders; directory_iterator throws if a
// folder is missing.
std::vector<CorpusFile> corpusFiles() {
    std::vector<CorpusFile> files;
    for (const char* reader : {"mspdi", "mpx"}) {
        const std::filesystem::path folder = std::filesystem::path(TANDOREL_FUZZ_CORPUS) / reader;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.is_regular_file())
                files.push_back({reader, entry.path()});
    }
    // directory_iterator gives no fixed order, so sorting by path keeps the test order stable from
    // run to run.
    std::sort(files.begin(), files.end(),
              [](const auto& a, const auto& b) { return a.path < b.path; });
    return files;
}

// What a schedule read holds, in short: enough that a date, duration or link read differently
// shows.
std::string summary(const Schedule& schedule) {
    // Counts every task's predecessor links.
    std::size_t links = 0;
    // A 64-bit sum, so many long durations cannot overflow.
    std::int64_t tenths = 0;
    std::optional<ScheduleTime> first;
    std::optional<ScheduleTime> last;
    for (const ScheduleTask& task : schedule.tasks) {
        links += task.predecessors.size();
        tenths += task.duration.tenthsOfMinute;
        // Keeps the earliest start; tasks without one are skipped, and if none has a start, first
        // stays empty.
        if (task.start && (!first || *task.start < *first))
            first = task.start;
        // Keeps the latest finish in the same way.
        if (task.finish && (!last || *task.finish > *last))
            last = task.finish;
    }
    // An unset time shows as "-", so a schedule without dates reads "- to -".
    const auto shown = [](const std::optional<ScheduleTime>& time) {
        if (!time)
            return std::string("-");
        int y, m, d, h, mi;
        time->toParts(y, m, d, h, mi);
        char text[32];
        // The 32-byte buffer holds the 16-character "YYYY-MM-DD hh:mm" with room for wider
        // numbers.
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", y, m, d, h, mi);
        return std::string(text);
    };
    // For example "3 tasks, 3 links, 259200 tenths, 2003-01-07 08:00 to 2003-03-20 17:00".
    return std::to_string(schedule.tasks.size()) + " tasks, " + std::to_string(links) + " links, " +
           std::to_string(tenths) + " tenths, " + shown(first) + " to " + shown(last);
}

using namespace std::string_literals;

// Each file's outcome: "reads: " and the summary of what it reads, or "fails: " and the reason.
const std::map<std::string, std::string> expected = {
    {"mpx/bad-durations.mpx", "fails: the duration \"1e308d\" is not valid on line 3"},
    {"mpx/bad-links.mpx", "fails: the predecessor \"4XX\" is not valid on line 3"},
    {"mpx/bad-settings.mpx", "fails: the date order \"9\" is not valid on line 2"},
    {"mpx/found-1.mpx", "reads: 14 tasks, 14 links, 0 tenths, - to -"},
    {"mpx/found-2.mpx", "reads: 0 tasks, 0 links, 0 tenths, - to -"},
    {"mpx/found-3.mpx", "reads: 7 tasks, 0 links, 0 tenths, - to -"},
    {"mpx/found-4.mpx", "fails: the date format \"999\303\223\303\206\" is not valid on line 5"},
    {"mpx/found-5.mpx", "fails: the field number \"WWWWWWWW\" is not valid on line 3"},
    {"mpx/found-6.mpx", "fails: the date format \"21\" is not valid on line 4"},
    {"mpx/found-7.mpx",
     "fails: the field number \"SA\015\002\000\303\240`\000MPX\" is not valid on line 4"s},
    {"mpx/found-8.mpx", "reads: 0 tasks, 0 links, 0 tenths, - to -"},
    {"mpx/german.mpx",
     "reads: 3 tasks, 3 links, 259200 tenths, 2003-01-07 08:00 to 2003-03-20 17:00"},
    {"mpx/header-only.mpx", "fails: it is not an MPX file (no MPX header)"},
    {"mpx/italian.mpx", "reads: 2 tasks, 1 links, 206400 tenths, - to -"},
    {"mpx/month-names.mpx",
     "reads: 1 tasks, 0 links, 14400 tenths, 2005-11-14 08:00 to 2005-11-16 17:00"},
    {"mpx/nul-delimiter.mpx", "reads: 0 tasks, 0 links, 0 tenths, - to -"},
    {"mpx/quotes.mpx", "reads: 2 tasks, 0 links, 0 tenths, - to -"},
    {"mpx/russian.mpx", "reads: 2 tasks, 0 links, 28800 tenths, - to -"},
    {"mpx/valid-small.mpx", "fails: the date \"Fri 17/10/14\" is not valid on line 3"},
    {"mspdi/bad-date.xml",
     "fails: the value \"2014-13-45T99:99:99\" of Start at line 1 is not valid"},
    {"mspdi/bad-encoding.xml",
     "fails: the XML is malformed at line 1, column 40 (Encoding klingon is unsupported)"},
    {"mspdi/bad-link.xml", "fails: the value \"7\" of Type at line 1 is not valid"},
    {"mspdi/calendar-resources.xml", "reads: 1 tasks, 0 links, 0 tenths, - to -"},
    {"mspdi/deep.xml", "fails: its elements nest more than 64 levels deep at line 1"},
    {"mspdi/empty-duration.xml", "fails: the value \"P\" of Duration at line 1 is not valid"},
    {"mspdi/found-1.xml",
     "fails: the XML is malformed at line 1, column 558 (Premature end of document.)"},
    {"mspdi/found-2.xml",
     "fails: the XML is malformed at line 1, column 202 (Premature end of document.)"},
    {"mspdi/found-3.xml",
     "fails: the XML is malformed at line 1, column 111 (Expected '>', but got '[a-zA-Z]'.)"},
    {"mspdi/found-4.xml",
     "fails: the XML is malformed at line 1, column 77 (Premature end of document.)"},
    {"mspdi/found-5.xml", "fails: the XML is malformed at line 1, column 55 (Unexpected ''.)"},
    {"mspdi/found-6.xml",
     "fails: the XML is malformed at line 1, column 40 (Opening and ending tag mismatch.)"},
    {"mspdi/huge-duration.xml",
     "fails: the value \"PT99999999999999H\" of Duration at line 1 is not valid"},
    {"mspdi/truncated.xml",
     "fails: the XML is malformed at line 1, column 28 (Premature end of document.)"},
    {"mspdi/utf16-garbage.xml",
     "fails: the XML is malformed at line 1, column 2 (Premature end of document.)"},
    {"mspdi/valid-small.xml",
     "reads: 1 tasks, 0 links, 4800 tenths, 2014-10-17 08:00 to 2014-10-17 17:00"},
};

// Each case is one CorpusFile from corpusFiles.
class FuzzCorpus : public ::testing::TestWithParam<CorpusFile> {};

} // namespace

// Reads the file, parses it with its reader, and compares the outcome with the table entry of the
// same name.
TEST_P(FuzzCorpus, ReadsOrFailsAsWrittenDown) {
    // Binary mode, so the readers get the malformed bytes unchanged.
    std::ifstream in(GetParam().path, std::ios::binary);
    std::stringstream data;
    data << in.rdbuf();
    std::string outcome;
    try {
        // Any folder other than "mspdi" goes to the MPX reader.
        const Schedule schedule = GetParam().reader == "mspdi"
                                      ? MspdiReader::parse(data.str(), "fuzz-input")
                                      : MpxReader::parse(data.str(), "fuzz-input");
        // Any exception other than ScheduleReadError escapes the try and fails the test.
        outcome = "reads: " + summary(schedule);
    } catch (const ScheduleReadError& error) {
        // rfind from position 0 tests a prefix: every message must start by naming the input
        // "fuzz-input".
        EXPECT_EQ(std::string(error.what()).rfind("Cannot open \"fuzz-input\": ", 0), 0u)
            << error.what();
        // reason() is the text after that prefix, which is what the table records.
        outcome = "fails: " + error.reason();
    }
    // Builds the same "folder/file" key that the table uses.
    const std::string name = GetParam().reader + "/" + GetParam().path.filename().string();
    const auto written = expected.find(name);
    // A file missing from the table stops its case and prints a ready-made line to paste into the
    // table.
    ASSERT_NE(written, expected.end())
        << "no outcome written down: {\"" << name << "\", \"" << outcome << "\"},";
    EXPECT_EQ(outcome, written->second) << name;
}

// The corpus is listed when the suite is instantiated, so new files are picked up without code
// changes.
INSTANTIATE_TEST_SUITE_P(Replay, FuzzCorpus, ::testing::ValuesIn(corpusFiles()),
                         [](const ::testing::TestParamInfo<CorpusFile>& p) {
                             // gtest names may hold only letters, digits and underscores, so "mpx"
                             // and "bad-links.mpx" become "mpx_bad_links_mpx".
                             std::string name =
                                 p.param.reader + "_" + p.param.path.filename().string();
                             // The cast to unsigned char keeps bytes above 127 in the range that
                             // isalnum accepts.
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });
