// The .mpp reader: every corpus file against its MSPDI twin, the project's own properties, rows
// deleted and blank, and the files it refuses with the reason in the description.
#include "readers/mpp/MppReader.h"
#include "gantt/GanttPrinter.h"
#include "platform/Failure.h"
#include "readers/ScheduleReader.h"
#include "readers/mpp/CompoundFile.h"
#include "readers/mpp/CompoundFileBuilder.h"
#include "schedule/ReadLimits.h"
#include "support/BoundedChild.h"
#include "support/Corpus.h"
#include "support/PdfText.h"
#include "support/TimeText.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <set>

namespace {

using Bytes = std::vector<std::uint8_t>;
// Joined to file names by plain concatenation, so it ends with a separator.
const std::string Corpus = corpus::folder();

// Returns the whole file. A path that cannot be opened yields an empty vector, with no error.
Bytes fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Parses from memory. fileName appears only in failure messages such as "Cannot open \"fileName\":
// ...".
Schedule parse(const Bytes& bytes, const std::string& fileName) {
    return MppReader::parse(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), fileName);
}

std::string text(const std::optional<ScheduleTime>& time) {
    return timeText(time);
}

// One corpus .mpp and the MSPDI file that holds the same schedule.
struct Twin {
    std::string mpp;
    std::string xml;
    // Project 2000 saved its files on another day than the twin's; only their dates differ.
    bool sameDates = true;
    // Saving as Project 98 drops the marks of estimated durations.
    bool estimatedKept = true;
};

void PrintTo(const Twin& twin, std::ostream* out) {
    *out << twin.mpp << " vs " << twin.xml;
}

// A top-level name like "task-links-project2013-mpp14.mpp" gives the stem "task-links-project2013"
// and the twin "task-links-project2013-mspdi.xml". Without that file the family "task-links" gives
// "task-links-project2003-mspdi.xml", with dates compared for every family but task-links. The
// mpp8 rows never keep estimated marks.
std::vector<Twin> corpusTwins() {
    std::vector<Twin> twins;
    for (const std::string& name : corpus::files(".mpp")) {
        // family-projectYYYY-mppN.mpp beside family-projectYYYY-mspdi.xml
        const std::string stem = name.substr(0, name.rfind('-'));
        Twin twin{name, stem + "-mspdi.xml"};
        if (!std::filesystem::exists(Corpus + twin.xml)) {
            const std::string family = stem.substr(0, stem.rfind('-'));
            twin.xml = family + "-project2003-mspdi.xml";
            twin.sameDates = family != "task-links";
        }
        twins.push_back(twin);
    }
    // Project 98 files beside the MSPDI file of the same schedule (the others have an MPX twin);
    // the links saved by Project 2000 were scheduled eight working days later.
    for (const auto& [mpp, xml] : std::initializer_list<std::pair<const char*, const char*>>{
             {"task-dates-project98-mpp8.mpp", "task-dates-project2003-mspdi.xml"},
             {"Xtask-dates-project2000-mpp8.mpp", "task-dates-project2003-mspdi.xml"},
             {"Xtask-dates-project2003-mpp8.mpp", "task-dates-project2003-mspdi.xml"},
             {"Xtask-durations-project2003-mpp8.mpp", "task-durations-project2003-mspdi.xml"},
             {"Xtask-flags-project98-mpp8.mpp", "task-flags-project2003-mspdi.xml"},
             {"Xtask-flags-project2003-mpp8.mpp", "task-flags-project2003-mspdi.xml"},
             {"task-links-project98-mpp8.mpp", "task-links-project2003-mspdi.xml"},
             {"task-links-project2000-mpp8.mpp", "task-links-project2003-mspdi.xml"},
             {"task-links-project2003-mpp8.mpp", "task-links-project2003-mspdi.xml"},
             {"sample98.mpp", "sample.xml"}})
        twins.push_back({std::string("mpp8/") + mpp, std::string("mpp8/") + xml,
                         std::string(mpp) != "task-links-project2000-mpp8.mpp", false});
    // Sorted by .mpp name, so the generated test list stays in one order between runs.
    std::sort(twins.begin(), twins.end(),
              [](const Twin& a, const Twin& b) { return a.mpp < b.mpp; });
    return twins;
}

class MppTwin : public testing::TestWithParam<Twin> {};

TEST_P(MppTwin, ReadsTheSameScheduleAsItsTwin) {
    SKIP_WITHOUT_CORPUS();
    const Twin& twin = GetParam();
    const Schedule mpp = ScheduleReader::read(Corpus + twin.mpp);
    const Schedule xml = ScheduleReader::read(Corpus + twin.xml);
    // Project 2016 on keep the task mode in MPP14 as the twin shows it; older saves and MPP12
    // (which has no manual tasks) disagree with their twins, though not in dates.
    const bool sameMode =
        twin.mpp.ends_with("mpp14.mpp") &&
        (twin.mpp.find("2016") != std::string::npos || twin.mpp.find("2019") != std::string::npos);

    if (twin.sameDates) {
        EXPECT_EQ(text(mpp.projectStart), text(xml.projectStart));
    }
    // Rows are paired by index below, so the counts must match first.
    ASSERT_EQ(mpp.tasks.size(), xml.tasks.size());
    for (std::size_t i = 0; i < xml.tasks.size(); ++i) {
        const ScheduleTask& m = mpp.tasks[i];
        const ScheduleTask& x = xml.tasks[i];
        SCOPED_TRACE("row " + std::to_string(i) + ", unique ID " + std::to_string(x.uniqueId));
        EXPECT_EQ(m.uniqueId, x.uniqueId);
        EXPECT_EQ(m.id, x.id);
        EXPECT_EQ(m.blank, x.blank);
        // The twin leaves the project summary task unnamed; the .mpp names it after the title.
        if (x.uniqueId != 0) {
            EXPECT_EQ(m.name, x.name);
        }
        EXPECT_EQ(m.outlineLevel, x.outlineLevel);
        EXPECT_EQ(m.summary, x.summary);
        EXPECT_EQ(m.milestone, x.milestone);
        EXPECT_EQ(m.percentComplete, x.percentComplete);
        if (twin.sameDates) {
            EXPECT_EQ(text(m.start), text(x.start));
            EXPECT_EQ(text(m.finish), text(x.finish));
        }
        // Durations must be equal to the tenth of a minute, including the summary row's.
        EXPECT_EQ(m.duration.tenthsOfMinute, x.duration.tenthsOfMinute);
        if (x.uniqueId != 0) {
            EXPECT_EQ(m.duration.unit, x.duration.unit);
            // The .mpp is expected to mark a duration estimated only if the twin does and the save
            // keeps such marks.
            EXPECT_EQ(m.duration.estimated, x.duration.estimated && twin.estimatedKept);
        }
        if (sameMode) {
            EXPECT_EQ(m.manual, x.manual);
        }
        ASSERT_EQ(m.predecessors.size(), x.predecessors.size());
        for (std::size_t k = 0; k < x.predecessors.size(); ++k) {
            EXPECT_EQ(m.predecessors[k].predecessorUniqueId, x.predecessors[k].predecessorUniqueId);
            EXPECT_EQ(m.predecessors[k].type, x.predecessors[k].type);
            EXPECT_EQ(m.predecessors[k].lagTenthsOfMinute, x.predecessors[k].lagTenthsOfMinute);
            EXPECT_EQ(m.predecessors[k].lagUnit, x.predecessors[k].lagUnit);
        }
    }
}

// Both files are printed to PDF, and the pages and extracted text must be the same.
TEST_P(MppTwin, PrintsTheSameChartAsItsTwin) {
    SKIP_WITHOUT_CORPUS();
    const Twin& twin = GetParam();
    if (!twin.sameDates)
        GTEST_SKIP() << "no twin saved on the same day";
    Schedule mpp = ScheduleReader::read(Corpus + twin.mpp);
    Schedule xml = ScheduleReader::read(Corpus + twin.xml);
    // Each file's title is its own name; the rest of the chart must not differ.
    mpp.title = xml.title;
    // The twin's estimated marks are cleared to match an .mpp saved without them.
    if (!twin.estimatedKept)
        for (ScheduleTask& task : xml.tasks)
            task.duration.estimated = false;
    QTemporaryDir folder;
    const std::string fromMpp = folder.filePath("mpp.pdf").toStdString();
    const std::string fromXml = folder.filePath("xml.pdf").toStdString();
    const int mppPages = GanttPrinter::printPdf(mpp, "Plan", fromMpp, PrintSettings{});
    const int xmlPages = GanttPrinter::printPdf(xml, "Plan", fromXml, PrintSettings{});
    EXPECT_EQ(mppPages, xmlPages);
    const QString text = pdfText(QString::fromStdString(fromMpp));
    EXPECT_FALSE(text.isEmpty());
    EXPECT_EQ(text.toStdString(), pdfText(QString::fromStdString(fromXml)).toStdString());
}

// Parameter names may hold only letters, digits and underscores. ".mpp" is cut off and '-' and '/'
// become '_'. Example: "mpp8/task-links-project98-mpp8.mpp" becomes
// "mpp8_task_links_project98_mpp8".
INSTANTIATE_TEST_SUITE_P(Corpus, MppTwin, testing::ValuesIn(corpusTwins()),
                         [](const testing::TestParamInfo<Twin>& param) {
                             std::string name =
                                 param.param.mpp.substr(0, param.param.mpp.size() - 4);
                             std::replace(name.begin(), name.end(), '-', '_');
                             std::replace(name.begin(), name.end(), '/', '_');
                             return name;
                         });

TEST(MppReader, ReadsTheProjectsOwnProperties) {
    SKIP_WITHOUT_CORPUS();
    const Schedule schedule = ScheduleReader::read(Corpus + "task-links-project2013-mpp14.mpp");
    EXPECT_EQ(schedule.title, "task-links-project2013-mpp14");
    EXPECT_EQ(text(schedule.projectStart), "2014-10-17 08:00");
    // minutesPerWeek is five days of 480 minutes.
    EXPECT_EQ(schedule.minutesPerDay, 480);
    EXPECT_EQ(schedule.minutesPerWeek, 2400);
    EXPECT_EQ(schedule.daysPerMonth, 20);
    ASSERT_FALSE(schedule.tasks.empty());
    EXPECT_EQ(schedule.tasks[0].uniqueId, 0);
    EXPECT_EQ(schedule.tasks[0].outlineLevel, 0);
}

// The corpus file's streams, changed by edit, packed again into a compound file.
Bytes repacked(const std::string& name,
               const std::function<void(std::map<std::string, Bytes>&)>& edit,
               int majorVersion = 3) {
    // Only the streams' contents are carried over. The builder makes the storages again from the
    // '/'-separated paths. Tests that add much data pass majorVersion 4 for its larger sectors.
    const CompoundFile file = CompoundFile::open(Corpus + name);
    std::map<std::string, Bytes> streams;
    for (const std::string& path : file.streamPaths())
        streams[path] = file.stream(path);
    // edit may change, add or erase streams. Any it names that were not there are created empty by
    // operator[].
    edit(streams);
    CompoundFileBuilder builder(majorVersion);
    for (auto& [path, bytes] : streams)
        builder.addStream(path, bytes);
    return builder.build();
}

// The first three bytes are promoted to int, and the fourth is cast to uint32 first, so that a
// byte of 0x80 or more shifted by 24 does not reach int's sign bit.
std::uint32_t get32(const Bytes& bytes, std::size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

void put32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Counts all predecessor links across the schedule.
std::size_t links(const Schedule& schedule) {
    std::size_t count = 0;
    for (const ScheduleTask& task : schedule.tasks)
        count += task.predecessors.size();
    return count;
}

TEST(MppReader, LeavesOutDeletedRowsAndNumbersTheRestAgain) {
    SKIP_WITHOUT_CORPUS();
    for (const std::string name :
         {"task-links-project2007-mpp12.mpp", "task-links-project2013-mpp14.mpp"}) {
        SCOPED_TRACE(name);
        // The storage that holds the tables differs between the two formats.
        const std::string storage = name.ends_with("mpp12.mpp") ? "   112" : "   114";
        const Schedule before = ScheduleReader::read(Corpus + name);
        // Item 5 is unique ID 2, after the table's own three rows and the project summary.
        const Schedule after =
            parse(repacked(name,
                           [&](auto& streams) {
                               // Task index items are 47 bytes after a 16-byte header, so this is
                               // item 4 counted from 0. Flag 0x02 is the deletion mark named in
                               // the deleted-rows table below.
                               streams[storage + "/TBkndTask/FixedMeta"][16 + 4 * 47] |= 0x02;
                           }),
                  "deleted.mpp");
        ASSERT_EQ(after.tasks.size(), before.tasks.size() - 1);
        // The rows keep their order without the deleted one, numbered again from 0.
        std::size_t gone = 0;
        // gone ends at the first row whose unique ID differs from the unmarked read, which is the
        // deleted row's place. If the last row was deleted, it ends at after.tasks.size().
        while (gone < after.tasks.size() &&
               after.tasks[gone].uniqueId == before.tasks[gone].uniqueId)
            ++gone;
        // The project summary must survive in place.
        ASSERT_GT(gone, 0u);
        const int goneUniqueId = before.tasks[gone].uniqueId;
        std::size_t linksOfGone = 0;
        for (std::size_t i = 0; i < after.tasks.size(); ++i) {
            // Rows before gone keep their index; those after it move up by one.
            EXPECT_EQ(after.tasks[i].uniqueId, before.tasks[i < gone ? i : i + 1].uniqueId);
            EXPECT_EQ(after.tasks[i].id, static_cast<int>(i));
        }
        // Counts links in the unmarked read that start or end at the deleted task.
        for (const ScheduleTask& task : before.tasks)
            for (const ScheduleLink& link : task.predecessors)
                linksOfGone +=
                    task.uniqueId == goneUniqueId || link.predecessorUniqueId == goneUniqueId;
        // Its links go with it.
        EXPECT_GT(linksOfGone, 0u);
        EXPECT_EQ(links(after), links(before) - linksOfGone);
    }
}

// A project without links may have no links table at all, or only half of one.
TEST(MppReader, ReadsAFileWithoutALinksTable) {
    SKIP_WITHOUT_CORPUS();
    const std::string name = "task-links-project2013-mpp14.mpp";
    const std::size_t tasks = ScheduleReader::read(Corpus + name).tasks.size();
    // One half is erased per pass. The task count must not change, and no links may be read.
    for (const char* gone : {"FixedMeta", "FixedData"}) {
        SCOPED_TRACE(gone);
        const Schedule schedule =
            parse(repacked(name,
                           [&](auto& streams) {
                               streams.erase(std::string("   114/TBkndCons/") + gone);
                           }),
                  "unlinked.mpp");
        EXPECT_EQ(schedule.tasks.size(), tasks);
        EXPECT_EQ(links(schedule), 0u);
    }
}

TEST(MppReader, KeepsABlankRowInItsPlace) {
    SKIP_WITHOUT_CORPUS();
    // Task ID 2's row becomes a blank row: an 8-byte record of unique ID and ID.
    const Schedule schedule =
        parse(repacked("task-links-project2007-mpp9.mpp",
                       [](auto& streams) {
                           // The MPP9 file keeps its tables in storage "   19".
                           Bytes& meta = streams["   19/TBkndTask/FixedMeta"];
                           Bytes& data = streams["   19/TBkndTask/FixedData"];
                           const std::size_t item = 16 + 5 * 47;
                           // The item's offset field at +4 points to the row's record in
                           // FixedData, whose first two words are the unique ID and the ID.
                           const std::uint32_t record = get32(meta, item + 4);
                           const std::uint32_t uniqueId = get32(data, record);
                           const std::uint32_t id = get32(data, record + 4);
                           // The flag word becomes 0x04 and the offset points to a new 8-byte
                           // record at the end of FixedData. The old record stays in the stream
                           // but is no longer referenced.
                           put32(meta, item, 0x04);
                           put32(meta, item + 4, static_cast<std::uint32_t>(data.size()));
                           data.resize(data.size() + 8);
                           put32(data, data.size() - 8, uniqueId);
                           put32(data, data.size() - 4, id);
                       }),
              "blank.mpp");
    // The blank row keeps index 2, ID 2 and unique ID 2.
    ASSERT_GE(schedule.tasks.size(), 4u);
    const ScheduleTask& blank = schedule.tasks[2];
    EXPECT_TRUE(blank.blank);
    EXPECT_EQ(blank.id, 2);
    EXPECT_EQ(blank.uniqueId, 2);
    EXPECT_TRUE(blank.name.empty());
    // Its link has nothing left to point to.
    EXPECT_EQ(links(schedule),
              links(ScheduleReader::read(Corpus + "task-links-project2007-mpp9.mpp")) - 1);
}

// The MPP12 corpus file with blank rows added, one for each stored ID given, with unique IDs
// from 1,000,000 on in the order given.
Bytes withBlankRows(const std::vector<int>& storedIds) {
    return repacked(
        "task-links-project2007-mpp12.mpp",
        [&](auto& streams) {
            Bytes& meta = streams["   112/TBkndTask/FixedMeta"];
            Bytes& data = streams["   112/TBkndTask/FixedData"];
            // The index must be a 16-byte header plus whole 47-byte items before items are
            // appended.
            EXPECT_EQ((meta.size() - 16) % 47, 0u);
            // Reserved up front; ReadsManyBlankRowsInOnePass appends 200,000 items.
            meta.reserve(meta.size() + 47 * storedIds.size());
            data.reserve(data.size() + 8 * storedIds.size());
            for (std::size_t k = 0; k < storedIds.size(); ++k) {
                // Each appended item is zeroed except its offset, which points to that row's new
                // 8-byte record.
                meta.resize(meta.size() + 47, 0);
                put32(meta, meta.size() - 47 + 4, static_cast<std::uint32_t>(data.size()));
                data.resize(data.size() + 8);
                // Unique ID 1,000,000 + k keeps the added rows apart from the file's own.
                put32(data, data.size() - 8, static_cast<std::uint32_t>(1'000'000 + k));
                put32(data, data.size() - 4, static_cast<std::uint32_t>(storedIds[k]));
            }
        },
        4);
}

TEST(MppReader, PutsBlankRowsWhereTheirIdsSay) {
    SKIP_WITHOUT_CORPUS();
    // Repeated IDs, IDs past the end and below the first row among them.
    const std::vector<int> storedIds = {3, 1, 3, 0, 6, 1, 99'999, 3, -5, 2, 99'999};
    const Schedule plain = ScheduleReader::read(Corpus + "task-links-project2007-mpp12.mpp");
    const Schedule blanks = parse(withBlankRows(storedIds), "blanks.mpp");

    // Each blank row, taken by stored ID and then unique ID, goes in at the place its ID gives
    // in the rows so far.
    std::vector<int> expected;
    for (const ScheduleTask& task : plain.tasks) {
        ASSERT_FALSE(task.blank);
        expected.push_back(task.uniqueId);
    }
    ASSERT_EQ(plain.tasks.front().uniqueId, 0);
    std::vector<std::size_t> order(storedIds.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        order[k] = k;
    // The stable sort keeps equal IDs in the given order, and each insertion lands before those
    // already at that place. Trace: -5 (k 8) goes to 0, and 0 (k 3) goes to 0 ahead of it. Then 1
    // (k 1) goes to 1, and 1 (k 5) to 1 ahead of it. That gives 1000003, 1000005, 1000001,
    // 1000008, 0, ....
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return storedIds[a] < storedIds[b]; });
    for (const std::size_t k : order) {
        // Out-of-range IDs are clamped: -5 goes to the front and 99,999 to the end of the rows so
        // far.
        const long place = std::clamp<long>(storedIds[k], 0, static_cast<long>(expected.size()));
        expected.insert(expected.begin() + place, 1'000'000 + static_cast<int>(k));
    }
    std::vector<int> actual;
    for (std::size_t i = 0; i < blanks.tasks.size(); ++i) {
        actual.push_back(blanks.tasks[i].uniqueId);
        EXPECT_EQ(blanks.tasks[i].id, static_cast<int>(i));
        // Exactly the added rows must be blank.
        EXPECT_EQ(blanks.tasks[i].blank, blanks.tasks[i].uniqueId >= 1'000'000);
    }
    EXPECT_EQ(actual, expected);
}

// 200,000 blank rows took 162 s, moving the rows after each one as it went in; now in a child
// with a generous deadline and 1 GiB of address space to grow by.
TEST(MppReader, ReadsManyBlankRowsInOnePass) {
    SKIP_WITHOUT_CORPUS();
    std::vector<int> storedIds(200'000);
    // Every seventh row, including k = 0, is stored with ID 1, so many rows share one place. The
    // others use their own index.
    for (std::size_t k = 0; k < storedIds.size(); ++k)
        storedIds[k] = static_cast<int>(k % 7 == 0 ? 1 : k);
    const Bytes bytes = withBlankRows(storedIds);
    const std::size_t tasks =
        ScheduleReader::read(Corpus + "task-links-project2007-mpp12.mpp").tasks.size();
    // The parse runs in a child with 1024 MiB of growth and 60 seconds. The child hands back only
    // the task count.
    const auto outcome = BoundedChild::run(
        [&] {
            const Schedule schedule = parse(bytes, "blanks.mpp");
            return std::to_string(schedule.tasks.size());
        },
        1024, 60);
    ASSERT_TRUE(outcome.finished) << outcome.description;
    // No blank row may be dropped: the count is the file's tasks plus 200,000.
    EXPECT_EQ(outcome.description, std::to_string(tasks + storedIds.size()));
}

// Every var-data value of the MPP12 corpus file pointing at one value of a million characters.
Bytes withSharedLongText() {
    return repacked(
        "task-links-project2007-mpp12.mpp",
        [](auto& streams) {
            Bytes& meta = streams["   112/TBkndTask/VarMeta"];
            Bytes& data = streams["   112/TBkndTask/Var2Data"];
            const auto offset = static_cast<std::uint32_t>(data.size());
            const std::size_t characters = 1'000'000;
            // The new value is a 4-byte length of 2,000,000 bytes, then 1,000,000 two-byte
            // characters, then two zero bytes.
            data.resize(data.size() + 4 + 2 * characters + 2, 0);
            put32(data, offset, static_cast<std::uint32_t>(2 * characters));
            for (std::size_t c = 0; c < characters; ++c)
                data[offset + 4 + 2 * c] = 'x';
            // Taking items as 12 bytes from offset 24, each item's offset field at +4 is pointed
            // at the one new value.
            for (std::size_t at = 24; at + 12 <= meta.size(); at += 12)
                put32(meta, at + 4, offset);
        },
        4);
}

// 400 names sharing one million-character value took 1.28 GB and over five minutes, most of it
// laying the names out; each name keeps only its first characters when read, and the chart
// prints.
TEST(MppReader, KeepsTheStartOfAVeryLongSharedName) {
    SKIP_WITHOUT_CORPUS();
    const Bytes bytes = withSharedLongText();
    const auto outcome = BoundedChild::run(
        [&] {
            const Schedule schedule = parse(bytes, "shared.mpp");
            std::size_t longest = 0;
            for (const ScheduleTask& task : schedule.tasks)
                longest = std::max(longest, task.name.size());
            // Only the longest name's length leaves the child, not the names.
            return std::to_string(longest);
        },
        512, 60);
    ASSERT_TRUE(outcome.finished) << outcome.description;
    EXPECT_EQ(outcome.description, std::to_string(ReadLimits::textLength));
    // Growth must stay under 128 MiB of the 512 MiB allowed.
    EXPECT_LT(outcome.peakGrowthKiB, 128 * 1024);

    // Parsed again in this process, because the chart is printed from the full schedule.
    const Schedule schedule = parse(bytes, "shared.mpp");
    ASSERT_GT(schedule.tasks.size(), 2u);
    EXPECT_EQ(schedule.tasks[1].name, std::string(ReadLimits::textLength, 'x'));
    QTemporaryDir folder;
    EXPECT_GE(GanttPrinter::printPdf(schedule, "Plan", folder.filePath("shared.pdf").toStdString(),
                                     PrintSettings{}),
              1);
}

// Flips bits of a corpus file where a byte pattern occurs exactly once.
Bytes flipped(const std::string& name, const std::string& pattern, std::size_t offset,
              std::uint8_t bits) {
    Bytes bytes = fileBytes(Corpus + name);
    // The pattern is searched in the whole file.
    const auto first = std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end());
    // EXPECT rather than ASSERT, because ASSERT_* cannot be used in a function that returns a
    // value. The unchanged bytes are returned instead.
    EXPECT_NE(first, bytes.end()) << "pattern not in " << name;
    if (first == bytes.end())
        return bytes;
    // A second match would make the changed place ambiguous.
    EXPECT_EQ(std::search(first + 1, bytes.end(), pattern.begin(), pattern.end()), bytes.end());
    // The flipped byte lies offset bytes past the start of the match, and may fall inside the
    // pattern itself.
    bytes[static_cast<std::size_t>(first - bytes.begin()) + offset] ^= bits;
    return bytes;
}

// Built with an explicit length because it holds zero bytes, at which a plain C string would end.
const std::string PasswordKey("\x00\x00\x40\x35", 4);

// A file the reader must refuse, and what its description must say.
struct Refusal {
    std::string name;
    // Run inside the test body, so a fixture that reads the corpus runs only after the skip check.
    std::function<Bytes()> fixture;
    std::string reason;
    // Made from a file of the corpus.
    bool fromCorpus = true;
};

void PrintTo(const Refusal& refusal, std::ostream* out) {
    *out << refusal.name;
}

class MppRefusal : public testing::TestWithParam<Refusal> {};

TEST_P(MppRefusal, NamesTheFileAndTheReason) {
    if (GetParam().fromCorpus)
        SKIP_WITHOUT_CORPUS();
    try {
        // The path exists only in the message. The bytes come from the fixture.
        parse(GetParam().fixture(), "/data/Plans/Site.mpp");
        FAIL() << "read without failure";
    } catch (const Failure& failure) {
        const std::string description = failure.what();
        // The whole prefix is checked; the reason is matched as a substring.
        EXPECT_TRUE(description.starts_with("Cannot open \"/data/Plans/Site.mpp\": "))
            << description;
        EXPECT_NE(description.find(GetParam().reason), std::string::npos) << description;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MppRefusal,
    testing::Values(
        Refusal{"PasswordMpp9",
                [] { return flipped("task-links-project2007-mpp9.mpp", PasswordKey, 8, 0x01); },
                "it is protected by a password"},
        Refusal{"PasswordMpp14",
                [] { return flipped("task-links-project2013-mpp14.mpp", PasswordKey, 8, 0x01); },
                "it is protected by a password"},
        Refusal{"PasswordMpp8",
                [] { return flipped("mpp8/task-links-project98-mpp8.mpp", PasswordKey, 8, 0x01); },
                "it is protected by a password"},
        Refusal{
            "PasswordMpp8SavedByProject2003",
            [] { return flipped("mpp8/task-links-project2003-mpp8.mpp", PasswordKey, 8, 0x01); },
            "it is protected by a password"},
        Refusal{"Mpp8TaskTableCut",
                [] {
                    // Project 98 files keep their tables in storage "   1".
                    return repacked("mpp8/task-links-project98-mpp8.mpp", [](auto& streams) {
                        // One byte less leaves a partial record at the end.
                        streams["   1/TBkndTask/FixFix   0"].pop_back();
                    });
                },
                "the file is damaged: its task table is not a whole number of records"},
        Refusal{"Mpp8NoTaskTable",
                [] {
                    return repacked("mpp8/task-links-project98-mpp8.mpp", [](auto& streams) {
                        streams.erase("   1/TBkndTask/FixFix   0");
                    });
                },
                "the stream \"   1/TBkndTask/FixFix   0\" is missing"},
        Refusal{
            "Template",
            [] { return flipped("task-links-project2013-mpp14.mpp", "MSProject.MPP14", 12, 0x04); },
            "it is a Microsoft Project template, not a project file"},
        Refusal{"EmptyFile", [] { return Bytes(); }, "it is not a Microsoft Project file", false},
        Refusal{"TextFile",
                [] {
                    const std::string text = "Task list\nTask 1\n";
                    return Bytes(text.begin(), text.end());
                },
                "it is not a Microsoft Project file", false},
        Refusal{"OtherCompoundFile",
                [] {
                    CompoundFileBuilder builder;
                    builder.addStream("WordDocument", Bytes(600, 1));
                    return builder.build();
                },
                "it is not a Microsoft Project file", false},
        Refusal{"Truncated",
                [] {
                    Bytes bytes = fileBytes(Corpus + "task-links-project2013-mpp14.mpp");
                    // Only "damaged" is required; the reader may notice the cut at the header, the
                    // FAT or a stream.
                    bytes.resize(bytes.size() / 2);
                    return bytes;
                },
                "damaged"},
        Refusal{"TaskIndexUnreadable",
                [] {
                    return repacked("task-links-project2013-mpp14.mpp", [](auto& streams) {
                        // Inverts the first byte of the task index.
                        streams["   114/TBkndTask/FixedMeta"][0] ^= 0xFF;
                    });
                },
                "the file is damaged: its task index is not readable"},
        Refusal{"LinkIndexCut",
                [] {
                    return repacked("task-links-project2013-mpp14.mpp", [](auto& streams) {
                        // Leaves 8 bytes, less than the 16-byte header the index items follow.
                        streams["   114/TBkndCons/FixedMeta"].resize(8);
                    });
                },
                "the file is damaged: its link index is not readable"},
        Refusal{"NoTaskTable",
                [] {
                    return repacked("task-links-project2013-mpp14.mpp", [](auto& streams) {
                        streams.erase("   114/TBkndTask/FixedData");
                    });
                },
                "the stream \"   114/TBkndTask/FixedData\" is missing"}),
    [](const testing::TestParamInfo<Refusal>& param) { return param.param.name; });

// Rows Project deleted stay in the file; the reader leaves them out with their links and
// assignments, and keeps the live rows in their order.
struct DeletedRows {
    std::string file;
    // The live rows' unique IDs in table order, and the links left.
    std::vector<int> uniqueIds;
    // The number of links the schedule must still hold.
    std::size_t links;
};

void PrintTo(const DeletedRows& row, std::ostream* out) {
    *out << row.file;
}

class MppDeletedRows : public testing::TestWithParam<DeletedRows> {};

TEST_P(MppDeletedRows, AreNotReadAsTasksLinksOrAssignments) {
    SKIP_WITHOUT_CORPUS();
    const Schedule schedule = ScheduleReader::read(Corpus + GetParam().file);
    std::vector<int> uniqueIds;
    std::set<int> live;
    for (const ScheduleTask& task : schedule.tasks) {
        // IDs must run 0, 1, 2, ... with no gaps where rows were deleted.
        EXPECT_EQ(task.id, static_cast<int>(uniqueIds.size()));
        uniqueIds.push_back(task.uniqueId);
        live.insert(task.uniqueId);
    }
    // No link may name a task that is not live.
    for (const ScheduleTask& task : schedule.tasks)
        for (const ScheduleLink& link : task.predecessors)
            EXPECT_TRUE(live.contains(link.predecessorUniqueId)) << link.predecessorUniqueId;
    EXPECT_EQ(uniqueIds, GetParam().uniqueIds);
    EXPECT_EQ(links(schedule), GetParam().links);
    // No assignment may name a task that is not live.
    for (const ScheduleAssignment& assignment : schedule.assignments)
        EXPECT_TRUE(live.contains(assignment.taskUniqueId)) << assignment.taskUniqueId;
}

INSTANTIATE_TEST_SUITE_P(
    Corpus, MppDeletedRows,
    testing::Values(
        // MPP14 by Project 2010: unique IDs 75, 76, 85 and 87 have deleted records (task index
        // flag 0x02) and later records not marked deleted but without any values; the summary
        // task Task1 (86) had a link to its subtask 76 and 87 one to Task2.
        DeletedRows{"resources-calendars/sf248.mpp", {0, 86, 41}, 0},
        // MPP8: deletion bits 0x0003 of the task record's word at +272 (0x0002 here; Project
        // 2003 sets 0x0004 on live rows).
        DeletedRows{"mpp8/DurationTest8.mpp", {0, 1, 2, 3, 4, 11, 12, 13, 14}, 0}),
    [](const testing::TestParamInfo<DeletedRows>& param) {
        // The file's stem becomes the test name. Example: "mpp8/DurationTest8.mpp" becomes
        // "DurationTest8".
        std::string name = std::filesystem::path(param.param.file).stem().string();
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

// A link from a summary task to its own subtask (Project refuses one) is not read; the same
// link between two tasks of one level is.
TEST(MppReader, LeavesOutALinkBetweenASummaryAndItsSubtask) {
    SKIP_WITHOUT_CORPUS();
    const std::string name = "mpp8/sample98.mpp";
    const Schedule plain = ScheduleReader::read(Corpus + name);
    ASSERT_GE(plain.tasks.size(), 4u);
    // "First Task" holds "Second Task" and "Third task".
    ASSERT_TRUE(plain.tasks[1].summary);
    ASSERT_EQ(plain.tasks[2].outlineLevel, plain.tasks[1].outlineLevel + 1);
    ASSERT_EQ(plain.tasks[3].outlineLevel, plain.tasks[2].outlineLevel);
    // Appends one 36-byte record to the link table. It holds unique ID 999 at 0, the predecessor
    // at 12, the successor at 16, the type at 20 and the lag unit at 22.
    const auto withLink = [&](int predecessor, int successor) {
        return parse(repacked(name,
                              [&](auto& streams) {
                                  Bytes& links = streams["   1/TBkndCons/FixFix   0"];
                                  Bytes record(36, 0);
                                  put32(record, 0, 999);
                                  put32(record, 12, static_cast<std::uint32_t>(predecessor));
                                  put32(record, 16, static_cast<std::uint32_t>(successor));
                                  record[20] = 1; // finish to start
                                  record[22] = 7; // days
                                  links.insert(links.end(), record.begin(), record.end());
                              }),
                     "linked.mpp");
    };
    // A summary to its own subtask is not read.
    EXPECT_EQ(links(withLink(plain.tasks[1].uniqueId, plain.tasks[2].uniqueId)), links(plain));
    // A subtask to the summary above it is not read either.
    EXPECT_EQ(links(withLink(plain.tasks[3].uniqueId, plain.tasks[1].uniqueId)), links(plain));
    // The two subtasks are siblings, so this link is read and the count grows by one.
    EXPECT_EQ(links(withLink(plain.tasks[2].uniqueId, plain.tasks[3].uniqueId)), links(plain) + 1);
}

// Link records Project never writes: a task linked to itself, a type past the four, the same link
// twice. Each is left out; the last record of a Project 98 file, and one made so in a Project 2010
// file.
TEST(MppReader, LeavesOutLinksProjectCannotHold) {
    SKIP_WITHOUT_CORPUS();
    const std::string name = "mpp8/sample98.mpp";
    const Schedule plain = ScheduleReader::read(Corpus + name);
    ASSERT_GE(plain.tasks.size(), 4u);
    const int second = plain.tasks[2].uniqueId;
    const int third = plain.tasks[3].uniqueId;
    struct Added {
        const char* name;
        // Three values each, one record per entry.
        std::vector<std::array<int, 3>> records; // predecessor, successor, type
        std::size_t more;                        // links read beyond the file's own
    };
    for (const Added& added :
         {Added{"ToItself", {{second, second, 1}}, 0}, Added{"TypeFour", {{second, third, 4}}, 0},
          Added{"Twice", {{second, third, 1}, {second, third, 1}}, 1},
          Added{"Once", {{second, third, 1}}, 1}}) {
        SCOPED_TRACE(added.name);
        const Schedule schedule =
            parse(repacked(name,
                           [&](auto& streams) {
                               Bytes& links = streams["   1/TBkndCons/FixFix   0"];
                               // Added records take unique IDs from 991 on.
                               std::uint32_t id = 990;
                               for (const auto& [from, to, type] : added.records) {
                                   Bytes record(36, 0);
                                   put32(record, 0, ++id);
                                   put32(record, 12, static_cast<std::uint32_t>(from));
                                   put32(record, 16, static_cast<std::uint32_t>(to));
                                   record[20] = static_cast<std::uint8_t>(type);
                                   record[22] = 7; // days
                                   links.insert(links.end(), record.begin(), record.end());
                               }
                           }),
                  "linked.mpp");
        // Each of ToItself and TypeFour adds no link. Twice adds only one, the same as Once.
        EXPECT_EQ(links(schedule), links(plain) + added.more);
    }

    const std::string later = "task-links-project2010-mpp14.mpp";
    const Schedule before = ScheduleReader::read(Corpus + later);
    const Schedule selfLinked =
        parse(repacked(later,
                       [](auto& streams) {
                           const Bytes& meta = streams["   114/TBkndCons/FixedMeta"];
                           Bytes& data = streams["   114/TBkndCons/FixedData"];
                           // The first live record's successor becomes its predecessor.
                           for (std::size_t item = 16; item + 10 <= meta.size(); item += 10) {
                               if (meta[item] != 0 || meta[item + 1] != 0)
                                   continue;
                               const std::uint32_t record = get32(meta, item + 4);
                               // The word at +8 is overwritten with the one at +4, so the record
                               // links a task to itself.
                               put32(data, record + 8, get32(data, record + 4));
                               // Only one record is changed, so exactly one link must drop.
                               return;
                           }
                       }),
              "self.mpp");
    ASSERT_GT(links(before), 0u);
    EXPECT_EQ(links(selfLinked), links(before) - 1);
}

// Marks of Project 98 rows that no file of the corpus holds, set on one record of sample98.mpp:
// the row is left out, or kept as a blank row in its place.
struct Mpp8Mark {
    std::string name;
    // Table, record size, the record's unique ID, offset and bits of the mark.
    std::string table;
    std::size_t recordSize;
    int uniqueId;
    std::size_t at;
    std::uint8_t bits;
    std::function<void(const Schedule& plain, const Schedule& marked)> check;
};

void PrintTo(const Mpp8Mark& mark, std::ostream* out) {
    *out << mark.name;
}

class Mpp8Marks : public testing::TestWithParam<Mpp8Mark> {};

TEST_P(Mpp8Marks, LeaveOutOrBlankTheRow) {
    SKIP_WITHOUT_CORPUS();
    const Mpp8Mark& mark = GetParam();
    const std::string name = "mpp8/sample98.mpp";
    bool found = false;
    const Schedule marked =
        parse(repacked(name,
                       [&](auto& streams) {
                           // Records are scanned in recordSize steps, each starting with its
                           // unique ID. Every record with that ID gets the bits ORed in.
                           Bytes& records = streams["   1/" + mark.table + "/FixFix   0"];
                           for (std::size_t at = 0; at + mark.recordSize <= records.size();
                                at += mark.recordSize)
                               if (static_cast<int>(get32(records, at)) == mark.uniqueId) {
                                   records[at + mark.at] |= mark.bits;
                                   found = true;
                               }
                       }),
              "marked.mpp");
    // Fails if no record had the unique ID, in which case the check below would prove nothing.
    ASSERT_TRUE(found);
    // The unmarked schedule is read straight from the corpus for comparison.
    mark.check(ScheduleReader::read(Corpus + name), marked);
}

// The links to and from a task.
std::size_t linksOf(const Schedule& schedule, int uniqueId) {
    // A link counts once even if both its ends are the task.
    std::size_t count = 0;
    for (const ScheduleTask& task : schedule.tasks)
        for (const ScheduleLink& link : task.predecessors)
            count += task.uniqueId == uniqueId || link.predecessorUniqueId == uniqueId;
    return count;
}

// Returns null when no task has the unique ID.
const ScheduleTask* taskOf(const Schedule& schedule, int uniqueId) {
    for (const ScheduleTask& task : schedule.tasks)
        if (task.uniqueId == uniqueId)
            return &task;
    return nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, Mpp8Marks,
    testing::Values(
        // Unique ID 12 is linked to another task.
        Mpp8Mark{"BlankRow", "TBkndTask", 316, 12, 8, 0x01,
                 [](const Schedule& plain, const Schedule& marked) {
                     ASSERT_EQ(marked.tasks.size(), plain.tasks.size());
                     const ScheduleTask* blank = taskOf(marked, 12);
                     ASSERT_NE(blank, nullptr);
                     EXPECT_TRUE(blank->blank);
                     EXPECT_TRUE(blank->name.empty());
                     EXPECT_EQ(blank->id, taskOf(plain, 12)->id);
                     ASSERT_GT(linksOf(plain, 12), 0u);
                     EXPECT_EQ(links(marked), links(plain) - linksOf(plain, 12));
                 }},
        Mpp8Mark{"DeletedRow", "TBkndTask", 316, 12, 272, 0x01,
                 [](const Schedule& plain, const Schedule& marked) {
                     EXPECT_EQ(marked.tasks.size(), plain.tasks.size() - 1);
                     EXPECT_EQ(taskOf(marked, 12), nullptr);
                     ASSERT_GT(linksOf(plain, 12), 0u);
                     EXPECT_EQ(links(marked), links(plain) - linksOf(plain, 12));
                 }},
        // Link 1 of the file.
        Mpp8Mark{"DeletedLink", "TBkndCons", 36, 1, 28, 0x01,
                 [](const Schedule& plain, const Schedule& marked) {
                     EXPECT_EQ(links(marked), links(plain) - 1);
                 }},
        Mpp8Mark{"DeletedResource", "TBkndRsc", 196, 1, 164, 0x01,
                 [](const Schedule& plain, const Schedule& marked) {
                     ASSERT_EQ(plain.resources.size(), 2u);
                     ASSERT_EQ(marked.resources.size(), 1u);
                     EXPECT_NE(marked.resources[0].uniqueId, 1);
                     // Its assignment goes with it.
                     for (const ScheduleAssignment& assignment : marked.assignments)
                         EXPECT_NE(assignment.resourceUniqueId, 1);
                     EXPECT_LT(marked.assignments.size(), plain.assignments.size());
                 }},
        Mpp8Mark{"BlankResource", "TBkndRsc", 196, 1, 8, 0x01,
                 [](const Schedule& plain, const Schedule& marked) {
                     EXPECT_EQ(marked.resources.size(), plain.resources.size() - 1);
                 }}),
    [](const testing::TestParamInfo<Mpp8Mark>& param) { return param.param.name; });

TEST(MppReader, ReadsAProject98Template) {
    SKIP_WITHOUT_CORPUS();
    const Schedule plain = ScheduleReader::read(Corpus + "mpp8/task-links-project98-mpp8.mpp");
    // Offset 12 of "MSProject.MPP8" becomes T, as with the refused MPP14 template. Here the file
    // must read like the plain one.
    const Schedule templated = parse(
        flipped("mpp8/task-links-project98-mpp8.mpp", "MSProject.MPP8", 12, 0x04), "Plan.mpt");
    ASSERT_EQ(templated.tasks.size(), plain.tasks.size());
    EXPECT_EQ(links(templated), links(plain));
    EXPECT_EQ(templated.tasks.back().name, plain.tasks.back().name);
}

TEST(MppReader, IsHowTheServerOpensMppFiles) {
    SKIP_WITHOUT_CORPUS();
    const std::string name = "task-links-project2013-mpp14.mpp";
    // Reading the same file twice must give the same task count.
    EXPECT_EQ(ScheduleReader::read(Corpus + name).tasks.size(),
              ScheduleReader::read(Corpus + name).tasks.size());

    // The name carries the run's random seed, so runs at the same time do not share one temporary
    // file.
    const std::filesystem::path protectedFile =
        std::filesystem::temp_directory_path() /
        ("tandorel-protected-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         ".mpp");
    const Bytes bytes = flipped(name, PasswordKey, 8, 0x01);
    std::ofstream(protectedFile, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // ADD_FAILURE does not leave the test, so the file is removed on both paths.
    try {
        ScheduleReader::read(protectedFile.string());
        ADD_FAILURE() << "read without failure";
    } catch (const Failure& failure) {
        // The whole message is compared, with the file's full path in it.
        EXPECT_EQ(std::string(failure.what()),
                  "Cannot open \"" + protectedFile.string() + "\": it is protected by a password");
    }
    std::filesystem::remove(protectedFile);
}

TEST(MppReader, NamesAFileThatCannotBeOpened) {
    EXPECT_THROW(
        {
            try {
                ScheduleReader::read("/nonexistent/Plan.mpp");
            } catch (const Failure& failure) {
                EXPECT_STREQ(failure.what(),
                             "Cannot open \"/nonexistent/Plan.mpp\": the file was not found");
                throw;
            }
        },
        Failure);
}

} // namespace
