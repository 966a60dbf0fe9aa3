// The fields a status printout shows (baseline, critical, slack, deadline, actual dates, progress,
// status and current date): every .mpp of the corpus against its Project XML twin in one table.
#include "readers/ScheduleReader.h"
#include "support/Corpus.h"
#include "support/TimeText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <ostream>

namespace {

struct Twin {
    std::string mpp;
    std::string xml;
    // The twin was saved on the same day: dates and "today" agree.
    bool sameDay = true;
};

void PrintTo(const Twin& twin, std::ostream* out) {
    *out << twin.mpp << " vs " << twin.xml;
}

bool exists(const std::string& name) {
    return std::filesystem::exists(corpus::path(name));
}

// family-projectYYYY-mppN.mpp beside family-projectYYYY-mspdi.xml (Project 2000's files beside
// the 2003 twin, saved another day); in resources-calendars/ also mppNfamily.mpp beside
// mspdifamily.xml, whose XML was saved on a later day, as were the calendar family's.
std::vector<Twin> twins() {
    if (!corpus::available())
        return {{"corpus_missing", "", true}};
    std::vector<Twin> result;
    for (const std::string& name : corpus::files(".mpp")) {
        const std::string stem = name.substr(0, name.rfind('-'));
        Twin twin{name, stem + "-mspdi.xml", true};
        if (!exists(twin.xml)) {
            twin.xml = stem.substr(0, stem.rfind('-')) + "-project2003-mspdi.xml";
            twin.sameDay = false;
        }
        if (exists(twin.xml))
            result.push_back(twin);
    }
    const std::string folder = "resources-calendars/";
    for (const auto& entry : std::filesystem::directory_iterator(corpus::path(folder))) {
        const std::string name = entry.path().filename().string();
        if (!name.ends_with(".mpp"))
            continue;
        Twin twin{folder + name, folder + name.substr(0, name.rfind('-')) + "-mspdi.xml", true};
        // The calendar family's twins were saved weeks after the .mpp files.
        twin.sameDay = !name.starts_with("calendar-recurring-exceptions");
        if (name.starts_with("mpp")) {
            const std::string family = name.substr(name.find_first_not_of("0123456789", 3));
            twin.xml = folder + "mspdi" + family.substr(0, family.size() - 4) + ".xml";
            twin.sameDay = false;
        }
        if (exists(twin.xml))
            result.push_back(twin);
    }
    std::sort(result.begin(), result.end(),
              [](const Twin& a, const Twin& b) { return a.mpp < b.mpp; });
    return result;
}

std::string text(const std::optional<ScheduleTime>& time, bool dayOnly = false) {
    const std::string whole = timeText(time);
    return dayOnly && time ? whole.substr(0, 10) : whole;
}

template <typename T> std::string text(const std::optional<T>& value) {
    return value ? std::to_string(*value) : "none";
}

class MppStatusTwin : public testing::TestWithParam<Twin> {};

TEST_P(MppStatusTwin, StatusFieldsEqualTheTwin) {
    SKIP_WITHOUT_CORPUS();
    const Twin& twin = GetParam();
    const Schedule mpp = ScheduleReader::read(corpus::path(twin.mpp));
    const Schedule xml = ScheduleReader::read(corpus::path(twin.xml));

    EXPECT_EQ(text(mpp.statusDate), text(xml.statusDate));
    // Older Project keeps the clock time of the save; the twin says the day's start.
    if (twin.sameDay) {
        EXPECT_EQ(text(mpp.currentDate, true), text(xml.currentDate, true));
    }
    std::map<int, const ScheduleTask*> twinTasks;
    for (const ScheduleTask& task : xml.tasks)
        if (!task.blank)
            twinTasks[task.uniqueId] = &task;
    for (const ScheduleTask& m : mpp.tasks) {
        if (m.blank)
            continue;
        SCOPED_TRACE("unique ID " + std::to_string(m.uniqueId));
        const auto found = twinTasks.find(m.uniqueId);
        ASSERT_NE(found, twinTasks.end());
        const ScheduleTask& x = *found->second;
        EXPECT_EQ(text(m.baselineStart), text(x.baselineStart));
        EXPECT_EQ(text(m.baselineFinish), text(x.baselineFinish));
        EXPECT_EQ(text(m.baselineDuration), text(x.baselineDuration));
        EXPECT_EQ(text(m.deadline), text(x.deadline));
        EXPECT_EQ(m.percentComplete, x.percentComplete);
        if (twin.sameDay) {
            EXPECT_EQ(text(m.actualStart), text(x.actualStart));
            EXPECT_EQ(text(m.actualFinish), text(x.actualFinish));
        }
        // Project computes criticality and slack from the task mode; a file that cannot keep
        // manual scheduling (or loses it) holds the automatic task's values.
        if (m.manual == x.manual) {
            EXPECT_EQ(text(m.critical), text(x.critical));
            EXPECT_EQ(text(m.totalSlack), text(x.totalSlack));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, MppStatusTwin, testing::ValuesIn(twins()),
                         [](const testing::TestParamInfo<Twin>& param) {
                             std::string name = param.param.mpp;
                             name = name.substr(name.rfind('/') + 1);
                             name = name.substr(0, name.rfind('.'));
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// Values known from the twins, one a row, so that the comparison above cannot pass on fields
// both readers leave empty: the critical bit in the old and the new task index, the slack taken
// from start and finish slack, a baseline kept in var data, actual dates.
struct Known {
    const char* file;
    int uniqueId;
    const char* expected;
};

void PrintTo(const Known& known, std::ostream* out) {
    *out << known.file << " unique ID " << known.uniqueId;
}

class MppStatusKnown : public testing::TestWithParam<Known> {};

TEST_P(MppStatusKnown, ReadsTheValue) {
    SKIP_WITHOUT_CORPUS();
    const Schedule schedule = ScheduleReader::read(corpus::path(GetParam().file));
    const auto task =
        std::find_if(schedule.tasks.begin(), schedule.tasks.end(),
                     [](const ScheduleTask& t) { return t.uniqueId == GetParam().uniqueId; });
    ASSERT_NE(task, schedule.tasks.end());
    EXPECT_EQ("critical " + text(task->critical) + ", slack " + text(task->totalSlack) +
                  ", baseline finish " + text(task->baselineFinish) + ", actual " +
                  text(task->actualStart) + " to " + text(task->actualFinish) + ", " +
                  std::to_string(task->percentComplete) + "%",
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Corpus, MppStatusKnown,
    testing::Values(
        Known{"task-links-project2010-mpp14.mpp", 9,
              "critical 1, slack 0, baseline finish none, actual none to none, 0%"},
        Known{"task-links-project2019-mpp14.mpp", 10,
              "critical 1, slack 0, baseline finish none, actual none to none, 0%"},
        Known{"task-links-project2019-mpp14.mpp", 11,
              "critical 0, slack 52800, baseline finish none, actual none to none, 0%"},
        Known{"task-links-project2007-mpp9.mpp", 7,
              "critical 0, slack 24000, baseline finish none, actual none to none, 0%"},
        Known{"resources-calendars/mpp9assignmentfields.mpp", 1,
              "critical 1, slack 0, baseline finish 2011-07-11 17:00, actual 2011-07-06 08:00 "
              "to none, 6%"},
        Known{"resources-calendars/mpp14assignmentfields.mpp", 1,
              "critical 1, slack 0, baseline finish 2011-07-11 17:00, actual 2011-07-06 08:00 "
              "to none, 6%"},
        Known{"resources-calendars/mpp12resource.mpp", 4,
              "critical 0, slack 0, baseline finish none, actual 2006-08-26 08:00 to "
              "2006-08-29 17:00, 100%"}),
    [](const testing::TestParamInfo<Known>& param) {
        std::string name = param.param.file;
        name = name.substr(name.rfind('/') + 1);
        name = name.substr(0, name.rfind('.')) + "_" + std::to_string(param.param.uniqueId);
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

} // namespace
