// Project 98 files (MPP8): the files of the corpus's mpp8 folder against the MPX twins Project 98
// saved of the same schedules, field by field, and the files without a twin against what is known
// of them. (Their MSPDI twins, printed charts, deleted rows and refusals are rows of the .mpp
// reader's tables.)
#include "readers/ScheduleReader.h"
#include "schedule/DurationText.h"
#include "support/Corpus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <set>

namespace {

const std::string Folder = "mpp8/";

// MPX keeps dates to the day.
std::string day(const std::optional<ScheduleTime>& time) {
    if (!time)
        return "none";
    int year, month, d, hour, minute;
    time->toParts(year, month, d, hour, minute);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", year, month, d);
    return buffer;
}

Schedule read(const std::string& name) {
    return ScheduleReader::read(corpus::path(Folder + name));
}

// One MPP8 file and the MPX file Project 98 saved of the same schedule. (The MSPDI twins are
// rows of the .mpp readers' twin tables.)
struct Twin {
    std::string mpp;
    std::string mpx;
};

void PrintTo(const Twin& twin, std::ostream* out) {
    *out << twin.mpp << " vs " << twin.mpx;
}

// Which file of the folder is whose twin. sample.mpx lists a link that neither sample98.mpp nor
// sample.xml holds; the durations saved by Project 2003 are another schedule.
const std::vector<Twin> Twins = {
    {"task-durations-project98-mpp8.mpp", "task-durations-project98.mpx"},
    {"Xtask-flags-project98-mpp8.mpp", "task-flags-project98.mpx"},
    {"Xtask-flags-project2003-mpp8.mpp", "task-flags-project98.mpx"},
    {"task-links-project98-mpp8.mpp", "task-links-project98.mpx"},
    {"task-links-project2003-mpp8.mpp", "task-links-project98.mpx"},
    {"mpp8recurring.mpp", "mpxrecurring.mpx"},
};

// Files whose schedule only an MSPDI file holds as well, and those with no twin.
const std::set<std::string> OtherFiles = {
    "task-dates-project98-mpp8.mpp",
    "Xtask-dates-project2000-mpp8.mpp",
    "Xtask-dates-project2003-mpp8.mpp",
    "Xtask-durations-project2003-mpp8.mpp",
    "task-links-project2000-mpp8.mpp",
    "sample98.mpp",
    "DurationTest8.mpp",
    "mpp8flags1.mpp",
    "deleted-resource-assignments-mpp8-project98.mpp",
};

class Mpp8Twin : public testing::TestWithParam<Twin> {};

TEST_P(Mpp8Twin, ReadsTheSameScheduleAsItsMpxTwin) {
    SKIP_WITHOUT_CORPUS();
    const Twin& twin = GetParam();
    const Schedule mpp = read(twin.mpp);
    const Schedule mpx = read(twin.mpx);
    EXPECT_EQ(day(mpp.projectStart), day(mpx.projectStart));
    // Some MPX twins leave out the project summary task.
    std::vector<const ScheduleTask*> mppTasks;
    for (const ScheduleTask& task : mpp.tasks)
        if (task.uniqueId != 0 || (!mpx.tasks.empty() && mpx.tasks.front().uniqueId == 0))
            mppTasks.push_back(&task);
    ASSERT_EQ(mppTasks.size(), mpx.tasks.size());
    for (std::size_t i = 0; i < mpx.tasks.size(); ++i) {
        const ScheduleTask& m = *mppTasks[i];
        const ScheduleTask& x = mpx.tasks[i];
        SCOPED_TRACE("row " + std::to_string(i) + ", unique ID " + std::to_string(x.uniqueId));
        EXPECT_EQ(m.uniqueId, x.uniqueId);
        EXPECT_EQ(m.id, x.id);
        EXPECT_EQ(m.blank, x.blank);
        if (x.uniqueId != 0) {
            EXPECT_EQ(m.name, x.name);
            EXPECT_EQ(m.duration.unit, x.duration.unit);
        }
        EXPECT_EQ(m.outlineLevel, x.outlineLevel);
        EXPECT_EQ(m.summary, x.summary);
        EXPECT_EQ(m.milestone, x.milestone);
        EXPECT_EQ(m.percentComplete, x.percentComplete);
        EXPECT_FALSE(m.duration.estimated); // Project 98 has no estimated durations
        EXPECT_EQ(day(m.start), day(x.start));
        EXPECT_EQ(day(m.finish), day(x.finish));
        // MPX writes durations rounded to two decimals ("0.13d" for an eighth of a day).
        const std::int64_t hundredth =
            DurationText::minutesPerUnit(x.duration.unit, mpx) * 10 / 100;
        EXPECT_LE(std::abs(m.duration.tenthsOfMinute - x.duration.tenthsOfMinute), hundredth / 2)
            << DurationText::format(m.duration, mpp) << " vs "
            << DurationText::format(x.duration, mpx);
        ASSERT_EQ(m.predecessors.size(), x.predecessors.size());
        for (std::size_t k = 0; k < x.predecessors.size(); ++k) {
            EXPECT_EQ(m.predecessors[k].predecessorUniqueId, x.predecessors[k].predecessorUniqueId);
            EXPECT_EQ(m.predecessors[k].type, x.predecessors[k].type);
            EXPECT_EQ(m.predecessors[k].lagTenthsOfMinute, x.predecessors[k].lagTenthsOfMinute);
            EXPECT_EQ(m.predecessors[k].lagUnit, x.predecessors[k].lagUnit);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, Mpp8Twin, testing::ValuesIn(Twins),
                         [](const testing::TestParamInfo<Twin>& param) {
                             std::string name =
                                 param.param.mpp.substr(0, param.param.mpp.size() - 4);
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// Every file of the folder is a row of a twin table or has its known values below.
TEST(Mpp8Reader, ReadsEveryFileOfTheFolder) {
    SKIP_WITHOUT_CORPUS();
    std::set<std::string> known = OtherFiles;
    for (const Twin& twin : Twins)
        known.insert(twin.mpp);
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus::path(Folder))) {
        const std::string name = entry.path().filename().string();
        if (!name.ends_with(".mpp"))
            continue;
        SCOPED_TRACE(name);
        ++files;
        EXPECT_TRUE(known.contains(name));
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
