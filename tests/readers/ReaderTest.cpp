// The readers on real files saved by Project, and on small broken ones.
#include "readers/MpxReader.h"
#include "readers/MspdiReader.h"
#include "readers/ScheduleReader.h"
#include "readers/mpp/CompoundFile.h"
#include "schedule/ReadLimits.h"
#include "schedule/ScheduleReadError.h"
#include "support/BoundedChild.h"
#include "support/Corpus.h"
#include "support/TempTree.h"
#include "support/TimeText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// GoogleTest parameter names may hold only letters, digits and underscores, so every other byte
// becomes '_'. For example, "task-links-project2013-mspdi.xml" becomes
// "task_links_project2013_mspdi_xml". The cast to unsigned char keeps bytes above 127 from
// reaching isalnum as negative values.
std::string testName(const ::testing::TestParamInfo<std::string>& p) {
    std::string name = p.param;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

// Each parameter is one corpus file name, resolved through corpus::path.
class EverySavedFile : public ::testing::TestWithParam<std::string> {};

} // namespace

TEST_P(EverySavedFile, ReadsWithTasksInOrder) {
    SKIP_WITHOUT_CORPUS();
    const Schedule schedule = ScheduleReader::read(corpus::path(GetParam()));
    // At least the summary row at index 0 plus one task.
    ASSERT_GE(schedule.tasks.size(), 2u);
    EXPECT_FALSE(schedule.title.empty());
    EXPECT_EQ(schedule.tasks.front().outlineLevel, 0); // the project summary row
    // Starts at 1 so each task is compared with the row before it. IDs must rise strictly, so a
    // repeated ID fails as well as one out of order.
    for (std::size_t i = 1; i < schedule.tasks.size(); ++i) {
        const auto& task = schedule.tasks[i];
        EXPECT_GT(task.id, schedule.tasks[i - 1].id);
        // Blank rows are checked only for ID order; they need no name or dates.
        if (task.blank)
            continue;
        EXPECT_FALSE(task.name.empty()) << task.id;
        // ASSERT, so neither optional is dereferenced when empty. It ends the test at the first
        // non-blank task missing a date.
        ASSERT_TRUE(task.start && task.finish) << task.id;
        // Start may equal finish, as for a zero-length task, but may not come after it.
        EXPECT_LE(*task.start, *task.finish) << task.id;
    }
}

// The same test runs over two suites: the corpus files ending in "-mspdi.xml" and those ending in
// ".mpx".
INSTANTIATE_TEST_SUITE_P(Mspdi, EverySavedFile, ::testing::ValuesIn(corpus::files("-mspdi.xml")),
                         testName);
INSTANTIATE_TEST_SUITE_P(Mpx, EverySavedFile, ::testing::ValuesIn(corpus::files(".mpx")), testName);

namespace {

// Each schedule of the corpus saved by Project 98 as MPX and by Project 2013 as MSPDI.
class TwinFiles : public ::testing::TestWithParam<std::string> {};

} // namespace

TEST_P(TwinFiles, MpxAndMspdiHoldTheSameSchedule) {
    SKIP_WITHOUT_CORPUS();
    // Each parameter is a base name; the two suffixes pick its MPX and MSPDI saves.
    const Schedule mpx = ScheduleReader::read(corpus::path(GetParam() + "-project98.mpx"));
    const Schedule xml = ScheduleReader::read(corpus::path(GetParam() + "-project2013-mspdi.xml"));
    // Rows are paired by position, so both saves must hold the same number before either list is
    // indexed.
    ASSERT_EQ(mpx.tasks.size(), xml.tasks.size());
    // Index 0, the project summary row, is skipped. Every other row is compared with the row at
    // the same index in the other save.
    for (std::size_t i = 1; i < mpx.tasks.size(); ++i) {
        const auto& a = mpx.tasks[i];
        const auto& b = xml.tasks[i];
        // Tags every failure below with the task's ID.
        SCOPED_TRACE("task " + std::to_string(a.id));
        EXPECT_EQ(a.id, b.id);
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.outlineLevel, b.outlineLevel);
        EXPECT_EQ(a.summary, b.summary);
        EXPECT_EQ(a.milestone, b.milestone);
        EXPECT_EQ(a.percentComplete, b.percentComplete);
        // MPX keeps dates to the day; the twins were saved on different days, so dates are
        // compared from each project's start.
        const auto day = [](const Schedule& s, ScheduleTime t) {
            // Counts whole days from the project start by integer division, so two tasks starting
            // two and a half days after their own project starts both give 2. The lambda
            // dereferences projectStart and the calls dereference start and finish, so both saves
            // must carry all three.
            return (t.minutes - s.projectStart->minutes) / ScheduleTime::MinutesPerDay;
        };
        EXPECT_EQ(day(mpx, *a.start), day(xml, *b.start));
        EXPECT_EQ(day(mpx, *a.finish), day(xml, *b.finish));
        // Durations are compared in raw tenths of a minute, not by day, so both readers must
        // produce the same count for the same task.
        EXPECT_EQ(a.duration.tenthsOfMinute, b.duration.tenthsOfMinute);
        ASSERT_EQ(a.predecessors.size(), b.predecessors.size());
        // Links are paired by position, so both readers must keep a task's predecessors in the
        // same order.
        for (std::size_t p = 0; p < a.predecessors.size(); ++p) {
            EXPECT_EQ(a.predecessors[p].predecessorUniqueId, b.predecessors[p].predecessorUniqueId);
            EXPECT_EQ(a.predecessors[p].type, b.predecessors[p].type);
            EXPECT_EQ(a.predecessors[p].lagTenthsOfMinute, b.predecessors[p].lagTenthsOfMinute);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, TwinFiles,
                         // (the durations file holds other tasks in its two saves)
                         ::testing::Values("task-finishes", "task-flags", "task-links",
                                           "task-starts", "task-text"),
                         testName);

namespace {

// A task of no duration ends where it starts, whether the MPX file writes its dates with a time
// or without one; one of a day's duration still ends with the working day, and a finish written
// with its time is kept as written.
struct ZeroLength {
    // Also the test name, through the generator at the end of the instantiation.
    const char* name;
    // The task's Start, Finish and Duration fields, or a corpus MPX file.
    std::string start;
    std::string finish;
    std::string duration;
    // Expected timeText strings such as "2014-10-17 08:00".
    const char* expectedStart;
    const char* expectedFinish;
    // A corpus file and its MSPDI twin, the task by unique ID: the finish the twin gives.
    std::string mpx = {};
    std::string xml = {};
    // Matched against ScheduleTask::uniqueId, not against the row index.
    int uniqueId = 0;
};

void PrintTo(const ZeroLength& row, std::ostream* os) {
    *os << row.name;
}

class ZeroLengthFinish : public ::testing::TestWithParam<ZeroLength> {};

// Gives the same text the rows compare, so two times that differ only in seconds compare equal.
std::string minute(const std::optional<ScheduleTime>& time) {
    return timeText(time);
}

} // namespace

TEST_P(ZeroLengthFinish, IsTheStart) {
    const ZeroLength& row = GetParam();
    // Corpus rows take this branch and return; the other rows build their own MPX text below.
    if (!row.mpx.empty()) {
        SKIP_WITHOUT_CORPUS();
        const Schedule mpx = ScheduleReader::read(corpus::path(row.mpx));
        const Schedule xml = ScheduleReader::read(corpus::path(row.xml));
        // A missing task records a failure but yields a default ScheduleTask, so the comparisons
        // after it still run without dereferencing end().
        const auto find = [&](const Schedule& s) {
            const auto task = std::find_if(s.tasks.begin(), s.tasks.end(), [&](const auto& t) {
                return t.uniqueId == row.uniqueId;
            });
            EXPECT_NE(task, s.tasks.end());
            return task == s.tasks.end() ? ScheduleTask{} : *task;
        };
        const ScheduleTask a = find(mpx);
        const ScheduleTask b = find(xml);
        // The corpus task must be zero-length in the MPX save. Its start and finish must match the
        // MSPDI twin's to the minute.
        EXPECT_EQ(a.duration.tenthsOfMinute, 0);
        EXPECT_EQ(minute(a.start), minute(b.start));
        EXPECT_EQ(minute(a.finish), minute(b.finish));
        return;
    }
    // The 61 record lists field numbers and each 70 record gives values in that order. So
    // duration, start and finish fill the fields numbered 40, 50 and 51, which the broken MPX rows
    // below show to be read as a duration and a date. Dates are day/month/year: 17/10/14 is 17
    // October 2014.
    const Schedule s =
        MpxReader::parse("MPX,Microsoft Project for Windows,4.0,ANSI\n"
                         "12,1,1,480,/,:,,,9,1\n"
                         "61,90,98,1,40,50,51\n"
                         "70,1,1,Mark," +
                             row.duration + "," + row.start + "," + row.finish + "\n",
                         "zero.mpx");
    // The file holds exactly one task record, so the list must hold exactly one task.
    ASSERT_EQ(s.tasks.size(), 1u);
    EXPECT_EQ(minute(s.tasks[0].start), row.expectedStart);
    EXPECT_EQ(minute(s.tasks[0].finish), row.expectedFinish);
}

// A date-only start reads as 08:00. A date-only finish of a zero-length task equals its start,
// even when that start is 17:00. A one-day task written without times ends at 17:00. A finish
// written with its own time, such as 13:00, is kept as written.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZeroLengthFinish,
    ::testing::Values(ZeroLength{"DateOnly", "Fri 17/10/14", "Fri 17/10/14", "0d",
                                 "2014-10-17 08:00", "2014-10-17 08:00"},
                      ZeroLength{"DateAndTime", "17/10/14 13:00", "17/10/14 13:00", "0d",
                                 "2014-10-17 13:00", "2014-10-17 13:00"},
                      ZeroLength{"StartWithTimeFinishWithout", "17/10/14 17:00", "17/10/14", "0d",
                                 "2014-10-17 17:00", "2014-10-17 17:00"},
                      ZeroLength{"FinishWithItsTime", "17/10/14 08:00", "17/10/14 13:00", "0d",
                                 "2014-10-17 08:00", "2014-10-17 13:00"},
                      ZeroLength{"ElapsedZero", "17/10/14", "17/10/14", "0ed", "2014-10-17 08:00",
                                 "2014-10-17 08:00"},
                      ZeroLength{"OneDay", "17/10/14", "17/10/14", "1d", "2014-10-17 08:00",
                                 "2014-10-17 17:00"},
                      ZeroLength{"SavedByProject98", "", "", "", "", "", "mpp8/sample.mpx",
                                 "mpp8/sample.xml", 3}),
    [](const ::testing::TestParamInfo<ZeroLength>& param) { return param.param.name; });

TEST(MspdiReader, LinksCarryTypeAndLag) {
    SKIP_WITHOUT_CORPUS();
    const Schedule s = ScheduleReader::read(corpus::path("task-links-project2013-mspdi.xml"));
    // Tasks are taken by index, so this depends on the row order in that corpus file.
    const auto& task4 = s.tasks[4];
    ASSERT_EQ(task4.predecessors.size(), 1u);
    EXPECT_EQ(task4.predecessors[0].predecessorUniqueId, 3);
    EXPECT_EQ(task4.predecessors[0].type, LinkType::FinishToStart);
    // 4800 tenths of a minute is 480 minutes.
    EXPECT_EQ(task4.predecessors[0].lagTenthsOfMinute, 4800); // one day
    const auto& task12 = s.tasks[12];
    ASSERT_EQ(task12.predecessors.size(), 1u);
    EXPECT_EQ(task12.predecessors[0].type, LinkType::StartToFinish);
}

// The task name holds the single ANSI bytes 0xE9 and 0x80.
TEST(MpxReader, AnsiTextBecomesUtf8) {
    const Schedule s = MpxReader::parse("MPX,Microsoft Project for Windows,4.0,ANSI\n"
                                        "61,90,98,1\n"
                                        "70,1,1,Caf\xe9 \x80 plan\n",
                                        "cafe.mpx");
    ASSERT_EQ(s.tasks.size(), 1u);
    // The expected name shows those bytes read as é and the euro sign, each now a multi-byte UTF-8
    // sequence.
    EXPECT_EQ(s.tasks[0].name, "Caf\u00e9 \u20ac plan");
    // With no title in the text, the title comes from the name passed to parse, without its
    // extension.
    EXPECT_EQ(s.title, "cafe");
}

namespace {

struct BrokenFile {
    const char* name;
    std::string content;
    const char* reason; // part of the description
};

void PrintTo(const BrokenFile& file, std::ostream* os) {
    *os << file.name;
}

class BrokenFiles : public ::testing::TestWithParam<BrokenFile> {};

} // namespace

// Each row is written to a temporary file and read through ScheduleReader. The read must throw
// ScheduleReadError, and its text must name both the full path and the row's reason.
TEST_P(BrokenFiles, FailWithTheFileAndTheReason) {
    const auto& file = GetParam();
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("tandorel-broken-" + std::string(file.name));
    // The temporary ofstream is flushed and closed at the end of this statement, so the whole
    // content is on disk before the read.
    std::ofstream(path, std::ios::binary) << file.content;
    try {
        ScheduleReader::read(path.string());
        ADD_FAILURE() << "read without failure";
    } catch (const ScheduleReadError& error) {
        const std::string text = error.what();
        EXPECT_NE(text.find(path.string()), std::string::npos) << text;
        EXPECT_NE(text.find(file.reason), std::string::npos) << text;
    }
    std::filesystem::remove(path);
}

// The XML rows show a file with no content, a document cut off, an unexpected root element named
// in the error, and values refused by field. The DOCTYPE with nested entities is refused as a
// document type. For MPX, a task record before its 61 field list is refused, as are a bad date and
// a bad duration. A compound-file signature with nothing after it is refused as .mpp, and plain
// text as no project file.
INSTANTIATE_TEST_SUITE_P(
    Readers, BrokenFiles,
    ::testing::Values(
        BrokenFile{"empty.xml", "", "empty"},
        BrokenFile{"truncated.xml", "<Project><Tasks><Task><UID>1</UID>", "malformed at line 1"},
        BrokenFile{"other-root.xml", "<Workbook/>", "<Workbook>"},
        BrokenFile{"bad-date.xml",
                   "<Project><Tasks><Task><Start>2014-02-30T08:00:00</Start></Task></Tasks>"
                   "</Project>",
                   "Start"},
        BrokenFile{"bad-percent.xml",
                   "<Project><Tasks><Task><PercentComplete>250</PercentComplete></Task></Tasks>"
                   "</Project>",
                   "PercentComplete"},
        BrokenFile{"huge-level.xml",
                   "<Project><Tasks><Task><OutlineLevel>99999999999</OutlineLevel></Task>"
                   "</Tasks></Project>",
                   "OutlineLevel"},
        BrokenFile{"entity-bomb.xml",
                   "<?xml version=\"1.0\"?><!DOCTYPE p [<!ENTITY a \"aaaaaaaaaa\">"
                   "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                   "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
                   "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
                   "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">]>"
                   "<Project><Title>&e;&e;&e;&e;&e;&e;</Title></Project>",
                   "document type"},
        BrokenFile{"task-first.mpx", "MPX,x,4.0,ANSI\n70,1,1,A\n", "before the task field"},
        BrokenFile{"bad-date.mpx", "MPX,x,4.0,ANSI\n61,90,1,50\n70,1,A,Fri 31/02/14\n", "date"},
        BrokenFile{"bad-duration.mpx", "MPX,x,4.0,ANSI\n61,90,1,40\n70,1,A,3 parsecs\n",
                   "duration"},
        BrokenFile{"plan.mpp", std::string(CompoundFile::Signature) + " not really", ".mpp"},
        BrokenFile{"notes.txt", "just some text", "not a project file"}),
    [](const ::testing::TestParamInfo<BrokenFile>& p) {
        // Same renaming as testName: each byte that is not a letter or digit becomes '_'.
        std::string name = p.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

// One path that does not exist and one that is an existing folder. Both must throw
// ScheduleReadError naming the path.
TEST(ScheduleReader, MissingFileAndFolderAreNamed) {
    for (const std::string& path :
         {std::string("/no/such/plan.xml"), std::filesystem::temp_directory_path().string()}) {
        try {
            ScheduleReader::read(path);
            ADD_FAILURE() << path;
        } catch (const ScheduleReadError& error) {
            EXPECT_NE(std::string(error.what()).find(path), std::string::npos);
        }
    }
}

namespace {

// A file built to cost a reader unbounded time or memory, and what its refusal must say.
struct HostileFile {
    const char* name;
    // A function, so each huge text is built only when its test runs, not when the table is built.
    std::function<std::string()> content;
    const char* reason;
};

void PrintTo(const HostileFile& file, std::ostream* os) {
    *os << file.name;
}

// Reserves the full size once. For example, "<a>" a million times is 3,000,000 bytes, built with
// no reallocation.
std::string repeated(const std::string& piece, std::size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        out += piece;
    return out;
}

// A one-task document whose name is the only variable part.
std::string xmlWithTaskName(const std::string& name) {
    return "<Project><Tasks><Task><UID>1</UID><ID>1</ID><Name>" + name +
           "</Name></Task></Tasks></Project>";
}

std::string mpxWithTaskName(const std::string& name) {
    return "MPX,Microsoft Project for Windows,4.0,ANSI\n61,90,98,1\n70,1,1," + name + "\n";
}

class HostileFiles : public ::testing::TestWithParam<HostileFile> {};

} // namespace

// Each is refused with its reason, in a child whose address space may grow by 512 MiB, within a
// generous deadline (none comes near it; without the limits some took minutes and gigabytes).
TEST_P(HostileFiles, AreRefusedWithinBoundedTimeAndMemory) {
    const auto& file = GetParam();
    // The process ID keeps two runs of the test binary from writing the same file.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("tandorel-hostile-" + std::to_string(::getpid()) + "-" + file.name);
    {
        // Scoped so the generated text, up to 40 MiB for the huge names, is freed before the read
        // starts.
        const std::string content = file.content();
        std::ofstream(path, std::ios::binary)
            .write(content.data(), static_cast<std::streamsize>(content.size()));
    }
    // The lambda returns the error text, or "read without failure", as the outcome's description.
    const auto outcome = BoundedChild::run(
        [&] {
            try {
                ScheduleReader::read(path.string());
                return std::string("read without failure");
            } catch (const ScheduleReadError& error) {
                return std::string(error.what());
            }
        },
        512, 60);
    // Removed before the assertions, so a failing ASSERT does not leave the file behind.
    std::filesystem::remove(path);
    ASSERT_TRUE(outcome.finished) << outcome.description;
    EXPECT_NE(outcome.description.find(path.string()), std::string::npos) << outcome.description;
    EXPECT_NE(outcome.description.find(file.reason), std::string::npos) << outcome.description;
    // 256 × 1024 KiB is 256 MiB, half the 512 MiB cap. A reader that finished must still have
    // grown by less than that.
    EXPECT_LT(outcome.peakGrowthKiB, 256 * 1024);
}

INSTANTIATE_TEST_SUITE_P(
    Readers, HostileFiles,
    ::testing::Values(
        // One 4,000-character entity 100,000 times in the title: 400 million characters.
        HostileFile{"entity-expansion.xml",
                    [] {
                        return "<?xml version=\"1.0\"?><!DOCTYPE Project [<!ENTITY e \"" +
                               std::string(4000, 'x') + "\">]><Project><Title>" +
                               repeated("&e;", 100'000) + "</Title></Project>";
                    },
                    "document type"},
        HostileFile{"huge-name.xml", [] { return xmlWithTaskName(std::string(40 << 20, 'n')); },
                    "longer than 1048576 bytes"},
        HostileFile{
            "huge-comment.xml",
            [] { return "<Project><!--" + repeated("<x> ", 10 << 20) + "--><Tasks/></Project>"; },
            "line 1 is longer than"},
        HostileFile{"deep-nesting.xml",
                    [] {
                        // A million open tags inside a task name, far past the 64-level limit the
                        // reason names.
                        return "<Project><Tasks><Task><Name>" + repeated("<a>", 1'000'000) +
                               repeated("</a>", 1'000'000) + "</Name></Task></Tasks></Project>";
                    },
                    "nest more than 64 levels deep"},
        HostileFile{"deep-unknown.xml",
                    [] {
                        // The same depth under an element the reader does not know, which must be
                        // refused in the same way.
                        return "<Project><Extra>" + repeated("<a>", 1'000'000) +
                               repeated("</a>", 1'000'000) + "</Extra></Project>";
                    },
                    "nest more than 64 levels deep"},
        HostileFile{"huge-name.mpx", [] { return mpxWithTaskName(std::string(40 << 20, 'n')); },
                    "line 3 is longer than 1048576 characters"}),
    [](const ::testing::TestParamInfo<HostileFile>& p) {
        std::string name = p.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

// The XML name is 10,000 copies of a two-byte character, 20,000 bytes in all.
TEST(Readers, CutLongTextToWhatIsKept) {
    // Under the refusal limit but longer than any cell shows: kept to its first characters, cut
    // at a character's start ("\u00e9" is two bytes in UTF-8, one in ANSI).
    const std::string xmlName = repeated("\u00e9", 10'000);
    const Schedule xml = MspdiReader::parse(xmlWithTaskName(xmlName), "long.xml");
    ASSERT_EQ(xml.tasks.size(), 1u);
    // ReadLimits::textLength is applied as a byte count, because substr counts bytes of the UTF-8
    // string.
    EXPECT_EQ(xml.tasks[0].name, xmlName.substr(0, ReadLimits::textLength));

    const Schedule mpx = MpxReader::parse(mpxWithTaskName(std::string(10'000, '\xe9')), "long.mpx");
    ASSERT_EQ(mpx.tasks.size(), 1u);
    // 10,000 single ANSI bytes become the same UTF-8 text as the XML name, so both readers must
    // keep the same prefix.
    EXPECT_EQ(mpx.tasks[0].name, xmlName.substr(0, ReadLimits::textLength));
}

namespace {

// Something that is not a regular file, made under folder; empty when it cannot be made here.
struct NotAFile {
    const char* name;
    // Makes the non-file under the given folder and returns the path the reader is handed.
    std::function<std::string(const std::filesystem::path& folder)> make;
    const char* reason;
};

void PrintTo(const NotAFile& file, std::ostream* os) {
    *os << file.name;
}

class NotAFiles : public ::testing::TestWithParam<NotAFile> {};

} // namespace

// Each fails at once with its reason, without waiting for a writer or reading without end.
TEST_P(NotAFiles, FailAtOnceWithTheReason) {
    const TempTree tree;
    // The tree gives each row its own folder, so the fixed names such as plan.xml do not clash
    // between rows.
    const std::string path = GetParam().make(tree.root());
    // The read runs in a BoundedChild with limits 256 and 20, so a reader that blocked on a pipe
    // with no writer would end as unfinished instead of stopping the suite.
    const auto outcome = BoundedChild::run(
        [&] {
            try {
                ScheduleReader::read(path);
                return std::string("read without failure");
            } catch (const ScheduleReadError& error) {
                return std::string(error.what());
            }
        },
        256, 20);
    ASSERT_TRUE(outcome.finished) << outcome.description;
    // An exact match. The message names the path as given, the link itself rather than its target,
    // followed by the reason.
    EXPECT_EQ(outcome.description, "Cannot open \"" + path + "\": " + GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(
    ScheduleReader, NotAFiles,
    ::testing::Values(NotAFile{"fifo",
                               [](const std::filesystem::path& folder) {
                                   const auto fifo = folder / "x.mpp";
                                   // EXPECT rather than ASSERT, so the lambda still returns the
                                   // path when mkfifo fails.
                                   EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
                                   return fifo.string();
                               },
                               "it is a pipe, not a file"},
                      NotAFile{"link-to-fifo",
                               [](const std::filesystem::path& folder) {
                                   EXPECT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
                                   // The link's target must be followed to find that it is a pipe;
                                   // the path returned is the link's.
                                   std::filesystem::create_symlink(folder / "pipe",
                                                                   folder / "plan.xml");
                                   return (folder / "plan.xml").string();
                               },
                               "it is a pipe, not a file"},
                      NotAFile{"link-to-dev-zero",
                               [](const std::filesystem::path& folder) {
                                   // The reader must refuse the target by its type rather than
                                   // start reading it.
                                   std::filesystem::create_symlink("/dev/zero",
                                                                   folder / "plan.mpp");
                                   return (folder / "plan.mpp").string();
                               },
                               "it is a device, not a file"},
                      NotAFile{"folder",
                               [](const std::filesystem::path& folder) {
                                   std::filesystem::create_directory(folder / "plans.mpp");
                                   return (folder / "plans.mpp").string();
                               },
                               "it is a folder, not a file"},
                      NotAFile{"dangling-link",
                               [](const std::filesystem::path& folder) {
                                   // The link's target is never created, so following the link
                                   // finds nothing.
                                   std::filesystem::create_symlink(folder / "gone.xml",
                                                                   folder / "plan.xml");
                                   return (folder / "plan.xml").string();
                               },
                               "the file was not found"}),
    [](const ::testing::TestParamInfo<NotAFile>& p) {
        std::string name = p.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST(ScheduleReader, RefusesStandardInputAtOnce) {
    // Whatever the test's standard input is (a pipe, a terminal, /dev/null), it is no file.
    const auto outcome = BoundedChild::run(
        [] {
            try {
                // Whatever standard input is, it must be refused by type, which the reason checked
                // below states only as "not a file".
                ScheduleReader::read("/dev/stdin");
                return std::string("read without failure");
            } catch (const ScheduleReadError& error) {
                return std::string(error.what());
            }
        },
        256, 20);
    ASSERT_TRUE(outcome.finished) << outcome.description;
    EXPECT_NE(outcome.description.find("not a file"), std::string::npos) << outcome.description;
}

TEST(ScheduleReader, ReadsThroughALinkToARegularFile) {
    const TempTree tree;
    tree.file("real.mpx", mpxWithTaskName("Survey"));
    // A link to a regular file is followed and read as the file itself.
    tree.link("plan.mpx", tree.path("real.mpx"));
    const Schedule schedule = ScheduleReader::read(tree.path("plan.mpx"));
    ASSERT_EQ(schedule.tasks.size(), 1u);
    EXPECT_EQ(schedule.tasks[0].name, "Survey");
}
