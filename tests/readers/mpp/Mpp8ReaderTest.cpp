// Project 98 files (MPP8): every file of the corpus's mpp8 folder against the twin Project saved
// of the same schedule, field by field and as a printed chart; the files without a twin against
// what is known of them; deleted rows of every version; templates and refusals.
#include "gantt/GanttPrinter.h"
#include "platform/Failure.h"
#include "readers/MpxReader.h"
#include "readers/MspdiReader.h"
#include "readers/ScheduleReader.h"
#include "readers/mpp/MppReader.h"
#include "schedule/DurationText.h"
#include "support/Corpus.h"
#include "support/PdfText.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>

namespace {

using Bytes = std::vector<std::uint8_t>;
const std::string Folder = "mpp8/";

std::string text(const std::optional<ScheduleTime>& time, bool withTime = true) {
    if (!time)
        return "none";
    int year, month, day, hour, minute;
    time->toParts(year, month, day, hour, minute);
    char buffer[32];
    if (withTime)
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d", year, month, day, hour,
                      minute);
    else
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", year, month, day);
    return buffer;
}

Schedule read(const std::string& name) {
    return ScheduleReader::read(corpus::path(Folder + name));
}

// One MPP8 file and a file Project saved of the same schedule (MSPDI or MPX).
struct Twin {
    std::string mpp;
    std::string twin;
    // Saved on the same day: the dates agree too.
    bool sameDates = true;
};

void PrintTo(const Twin& twin, std::ostream* out) {
    *out << twin.mpp << " vs " << twin.twin;
}

// Which file of the folder is whose twin; two saves in a family hold other schedules (the 90 and
// 110 duration tasks; the links saved by Project 2000 eight working days later).
const std::vector<Twin> Twins = {
    {"task-dates-project98-mpp8.mpp", "task-dates-project2003-mspdi.xml"},
    {"Xtask-dates-project2000-mpp8.mpp", "task-dates-project2003-mspdi.xml"},
    {"Xtask-dates-project2003-mpp8.mpp", "task-dates-project2003-mspdi.xml"},
    {"task-durations-project98-mpp8.mpp", "task-durations-project98.mpx"},
    {"Xtask-durations-project2003-mpp8.mpp", "task-durations-project2003-mspdi.xml"},
    {"Xtask-flags-project98-mpp8.mpp", "task-flags-project2003-mspdi.xml"},
    {"Xtask-flags-project98-mpp8.mpp", "task-flags-project98.mpx"},
    {"Xtask-flags-project2003-mpp8.mpp", "task-flags-project2003-mspdi.xml"},
    {"Xtask-flags-project2003-mpp8.mpp", "task-flags-project98.mpx"},
    {"task-links-project98-mpp8.mpp", "task-links-project2003-mspdi.xml"},
    {"task-links-project98-mpp8.mpp", "task-links-project98.mpx"},
    {"task-links-project2003-mpp8.mpp", "task-links-project2003-mspdi.xml"},
    {"task-links-project2003-mpp8.mpp", "task-links-project98.mpx"},
    {"task-links-project2000-mpp8.mpp", "task-links-project2003-mspdi.xml", false},
    // (sample.mpx lists a link that neither of the others holds)
    {"sample98.mpp", "sample.xml"},
    {"mpp8recurring.mpp", "mpxrecurring.mpx"},
};

bool isMpx(const Twin& twin) {
    return twin.twin.ends_with(".mpx");
}

class Mpp8Twin : public testing::TestWithParam<Twin> {};

TEST_P(Mpp8Twin, ReadsTheSameScheduleAsItsTwin) {
    SKIP_WITHOUT_CORPUS();
    const Twin& twin = GetParam();
    const Schedule mpp = read(twin.mpp);
    const Schedule other = read(twin.twin);
    // MPX keeps dates to the day, MSPDI to the minute.
    const bool minutes = !isMpx(twin);

    if (twin.sameDates) {
        EXPECT_EQ(text(mpp.projectStart, minutes), text(other.projectStart, minutes));
    }
    // The MPX twins leave out the project summary task.
    std::vector<const ScheduleTask*> mppTasks;
    for (const ScheduleTask& task : mpp.tasks)
        if (task.uniqueId != 0 || other.tasks.empty() || other.tasks.front().uniqueId == 0)
            mppTasks.push_back(&task);
    ASSERT_EQ(mppTasks.size(), other.tasks.size());
    for (std::size_t i = 0; i < other.tasks.size(); ++i) {
        const ScheduleTask& m = *mppTasks[i];
        const ScheduleTask& x = other.tasks[i];
        SCOPED_TRACE("row " + std::to_string(i) + ", unique ID " + std::to_string(x.uniqueId));
        EXPECT_EQ(m.uniqueId, x.uniqueId);
        EXPECT_EQ(m.id, x.id);
        EXPECT_EQ(m.blank, x.blank);
        if (x.uniqueId != 0) {
            EXPECT_EQ(m.name, x.name);
        }
        EXPECT_EQ(m.outlineLevel, x.outlineLevel);
        EXPECT_EQ(m.summary, x.summary);
        EXPECT_EQ(m.milestone, x.milestone);
        EXPECT_EQ(m.percentComplete, x.percentComplete);
        EXPECT_FALSE(m.duration.estimated); // Project 98 has no estimated durations
        if (twin.sameDates) {
            EXPECT_EQ(text(m.start, minutes), text(x.start, minutes));
            EXPECT_EQ(text(m.finish, minutes), text(x.finish, minutes));
        }
        if (isMpx(twin)) {
            // MPX writes durations rounded to two decimals ("0.13d" for an eighth of a day).
            const std::int64_t hundredth =
                DurationText::minutesPerUnit(x.duration.unit, other) * 10 / 100;
            EXPECT_LE(std::abs(m.duration.tenthsOfMinute - x.duration.tenthsOfMinute),
                      hundredth / 2)
                << DurationText::format(m.duration, mpp) << " vs "
                << DurationText::format(x.duration, other);
        } else {
            EXPECT_EQ(m.duration.tenthsOfMinute, x.duration.tenthsOfMinute);
        }
        if (x.uniqueId != 0) {
            EXPECT_EQ(m.duration.unit, x.duration.unit);
        }
        ASSERT_EQ(m.predecessors.size(), x.predecessors.size());
        for (std::size_t k = 0; k < x.predecessors.size(); ++k) {
            EXPECT_EQ(m.predecessors[k].predecessorUniqueId, x.predecessors[k].predecessorUniqueId);
            EXPECT_EQ(m.predecessors[k].type, x.predecessors[k].type);
            EXPECT_EQ(m.predecessors[k].lagTenthsOfMinute, x.predecessors[k].lagTenthsOfMinute);
            EXPECT_EQ(m.predecessors[k].lagUnit, x.predecessors[k].lagUnit);
        }
    }
    if (isMpx(twin))
        return;
    EXPECT_EQ(mpp.resources, other.resources);
    auto a = mpp.assignments;
    auto b = other.assignments;
    const auto byTaskAndResource = [](const ScheduleAssignment& l, const ScheduleAssignment& r) {
        return std::pair(l.taskUniqueId, l.resourceUniqueId) <
               std::pair(r.taskUniqueId, r.resourceUniqueId);
    };
    std::sort(a.begin(), a.end(), byTaskAndResource);
    std::sort(b.begin(), b.end(), byTaskAndResource);
    EXPECT_EQ(a, b);
    EXPECT_EQ(mpp.calendar, other.calendar);
}

TEST_P(Mpp8Twin, PrintsTheSameChartAsItsTwin) {
    SKIP_WITHOUT_CORPUS();
    const Twin& twin = GetParam();
    if (!twin.sameDates || isMpx(twin))
        GTEST_SKIP() << "no twin that keeps the same dates to the minute";
    Schedule mpp = read(twin.mpp);
    Schedule xml = read(twin.twin);
    // Each file's title is its own name; the rest of the chart must not differ. Saving as
    // Project 98 drops the marks of estimated durations that the later save keeps.
    mpp.title = xml.title;
    for (ScheduleTask& task : xml.tasks)
        task.duration.estimated = false;
    QTemporaryDir folder;
    const std::string fromMpp = folder.filePath("mpp.pdf").toStdString();
    const std::string fromXml = folder.filePath("xml.pdf").toStdString();
    const int mppPages = GanttPrinter::printPdf(mpp, "Plan", fromMpp, PrintSettings{});
    const int xmlPages = GanttPrinter::printPdf(xml, "Plan", fromXml, PrintSettings{});
    EXPECT_EQ(mppPages, xmlPages);
    const QString printed = pdfText(QString::fromStdString(fromMpp));
    EXPECT_FALSE(printed.isEmpty());
    EXPECT_EQ(printed.toStdString(), pdfText(QString::fromStdString(fromXml)).toStdString());
}

INSTANTIATE_TEST_SUITE_P(Corpus, Mpp8Twin, testing::ValuesIn(Twins),
                         [](const testing::TestParamInfo<Twin>& param) {
                             std::string name =
                                 param.param.mpp.substr(0, param.param.mpp.size() - 4) +
                                 (param.param.twin.ends_with(".mpx") ? "_mpx" : "_mspdi");
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// The files without a twin.
TEST(Mpp8Reader, ReadsEveryFileOfTheFolder) {
    SKIP_WITHOUT_CORPUS();
    std::set<std::string> twinned;
    for (const Twin& twin : Twins)
        twinned.insert(twin.mpp);
    const std::set<std::string> withoutTwin = {"DurationTest8.mpp", "mpp8flags1.mpp",
                                               "deleted-resource-assignments-mpp8-project98.mpp"};
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus::path(Folder))) {
        const std::string name = entry.path().filename().string();
        if (!name.ends_with(".mpp"))
            continue;
        SCOPED_TRACE(name);
        ++files;
        EXPECT_TRUE(twinned.contains(name) || withoutTwin.contains(name));
        const Schedule schedule = read(name);
        ASSERT_FALSE(schedule.tasks.empty());
        EXPECT_EQ(schedule.tasks.front().uniqueId, 0);
        for (const ScheduleTask& task : schedule.tasks)
            EXPECT_FALSE(task.name.empty());
    }
    EXPECT_EQ(files, 15);
}

TEST(Mpp8Reader, LeavesOutTheRowsAndAssignmentsDeletedInProject) {
    SKIP_WITHOUT_CORPUS();
    // Eight live tasks and seven deleted ones.
    EXPECT_EQ(read("DurationTest8.mpp").tasks.size(), 1u + 8u);
    // Four rows deleted of an even number; each name is read.
    const Schedule flags = read("mpp8flags1.mpp");
    EXPECT_EQ((flags.tasks.size() - 1) % 2, 0u);
    // Five assignments of Task 1 remain, to the odd resources.
    const Schedule assignments = read("deleted-resource-assignments-mpp8-project98.mpp");
    std::vector<int> resources;
    for (const ScheduleAssignment& assignment : assignments.assignments) {
        EXPECT_EQ(assignment.taskUniqueId, 1);
        resources.push_back(assignment.resourceUniqueId);
    }
    std::sort(resources.begin(), resources.end());
    EXPECT_EQ(resources, (std::vector<int>{1, 3, 5, 7, 9}));
}

} // namespace
