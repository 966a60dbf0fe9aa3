// The status fields (baseline, critical, slack, deadline, actual dates, status and current date)
// in the Project XML and MPX readers: small files that hold each, and the MPX files of the corpus
// against their Project XML twins.
#include "readers/MpxReader.h"
#include "readers/MspdiReader.h"
#include "readers/ScheduleReader.h"
#include "support/Corpus.h"
#include "support/TimeText.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Chosen over the template below for an optional ScheduleTime, because a non-template function
// wins an exact tie; times print as timeText gives them, for example "2014-03-03 09:00".
std::string text(const std::optional<ScheduleTime>& time) {
    return timeText(time);
}

// Any other optional prints its value with std::to_string, or "none" when empty, so the critical
// flag shows as 0 or 1.
template <typename T> std::string text(const std::optional<T>& value) {
    return value ? std::to_string(*value) : "none";
}

// One task's status fields as text, in a fixed order.
std::string statusOf(const ScheduleTask& t) {
    // Puts all the status fields on one line, so a failing comparison shows every field at once;
    // percentComplete is a plain number and always prints.
    return "baseline " + text(t.baselineStart) + " to " + text(t.baselineFinish) + " (" +
           text(t.baselineDuration) + "), critical " + text(t.critical) + ", slack " +
           text(t.totalSlack) + ", deadline " + text(t.deadline) + ", actual " +
           text(t.actualStart) + " to " + text(t.actualFinish) + ", " +
           std::to_string(t.percentComplete) + "%";
}

// Wraps the tasks in a Project element in the Project namespace; project-level elements such as
// StatusDate go before Tasks, and either part may be empty.
Schedule mspdi(const std::string& tasks, const std::string& project = "") {
    return MspdiReader::parse("<Project xmlns=\"http://schemas.microsoft.com/project\">" + project +
                                  "<Tasks>" + tasks + "</Tasks></Project>",
                              "plan.xml");
}

struct XmlCase {
    const char* name;
    const char* task;
    const char* expected;
};

void PrintTo(const XmlCase& c, std::ostream* os) {
    *os << c.name;
}

class MspdiStatus : public ::testing::TestWithParam<XmlCase> {};

} // namespace

TEST_P(MspdiStatus, ReadsTheFieldsAndLeavesMissingOnesMissing) {
    // Each case's elements follow a UID and an ID of 1 inside a single Task.
    const Schedule s =
        mspdi(std::string("<Task><UID>1</UID><ID>1</ID>") + GetParam().task + "</Task>");
    ASSERT_EQ(s.tasks.size(), 1u);
    EXPECT_EQ(statusOf(s.tasks[0]), GetParam().expected);
}

// 52800 is PT88H in tenths of a minute (88 × 60 × 10). Only the Baseline with Number 0 is read;
// Number 1, and a baseline with a cost but no dates, leave all three baseline fields empty.
// TotalSlack -4800 comes out as stored.
INSTANTIATE_TEST_SUITE_P(
    Cases, MspdiStatus,
    ::testing::Values(
        XmlCase{"nothing", "",
                "baseline none to none (none), critical none, slack none, deadline none, actual "
                "none to none, 0%"},
        XmlCase{"first_baseline",
                "<Baseline><Number>0</Number><Start>2014-03-03T09:00:00</Start>"
                "<Finish>2014-03-17T17:00:00</Finish><Duration>PT88H0M0S</Duration></Baseline>",
                "baseline 2014-03-03 09:00 to 2014-03-17 17:00 (52800), critical none, slack "
                "none, deadline none, actual none to none, 0%"},
        XmlCase{"later_baselines_left_out",
                "<Baseline><Number>1</Number><Start>2014-03-03T09:00:00</Start>"
                "<Finish>2014-03-17T17:00:00</Finish></Baseline>",
                "baseline none to none (none), critical none, slack none, deadline none, actual "
                "none to none, 0%"},
        XmlCase{"baseline_of_cost_alone", "<Baseline><Number>0</Number><Cost>100</Cost></Baseline>",
                "baseline none to none (none), critical none, slack none, deadline none, actual "
                "none to none, 0%"},
        XmlCase{"progress",
                "<Critical>1</Critical><TotalSlack>-4800</TotalSlack>"
                "<Deadline>2006-08-30T17:00:00</Deadline><ActualStart>2006-08-23T08:00:00"
                "</ActualStart><ActualFinish>2006-08-29T17:00:00</ActualFinish>"
                "<PercentComplete>45</PercentComplete>",
                "baseline none to none (none), critical 1, slack -4800, deadline 2006-08-30 "
                "17:00, actual 2006-08-23 08:00 to 2006-08-29 17:00, 45%"}),
    [](const ::testing::TestParamInfo<XmlCase>& p) { return std::string(p.param.name); });

TEST(MspdiReader, ReadsTheStatusAndCurrentDate) {
    // Both dates are project-level elements; without them, both fields stay empty rather than
    // taking a default.
    const Schedule dated = mspdi("", "<StatusDate>2006-08-01T17:35:00</StatusDate>"
                                     "<CurrentDate>2006-08-02T08:00:00</CurrentDate>");
    EXPECT_EQ(text(dated.statusDate), "2006-08-01 17:35");
    EXPECT_EQ(text(dated.currentDate), "2006-08-02 08:00");
    const Schedule undated = mspdi("");
    EXPECT_EQ(text(undated.statusDate), "none");
    EXPECT_EQ(text(undated.currentDate), "none");
}

// An unreadable Deadline must fail the read, with the element named in the message; any
// std::exception is caught here, not only ScheduleReadError.
TEST(MspdiReader, NamesAStatusFieldThatIsNotValid) {
    try {
        mspdi("<Task><UID>1</UID><Deadline>soon</Deadline></Task>");
        FAIL() << "read";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("Deadline"), std::string::npos) << e.what();
    }
}

TEST(MpxReader, ReadsTheStatusFieldsRecord61Lists) {
    // Traced through the assertions: "Fri 17/10/14" reads day first, as 17 October 2014. 88h gives
    // 52800 tenths (88 × 600); -2d gives -9600 and 10d gives 48000 (4800 a day). NA leaves a date
    // empty. A date with no time takes 08:00 as a start and 17:00 as a finish.
    const Schedule s =
        MpxReader::parse("MPX,Microsoft Project for Windows,4.0,ANSI\n"
                         "11,2,0,1,8.00,40.00\n"
                         "12,1,1,480,/,:,,,9,1\n"
                         "30,plan,,,Standard,Fri 17/10/14,Fri 31/10/14,0,Mon 20/10/14\n"
                         "61,90,98,1,41,44,56,57,58,59,82,94\n"
                         "70,1,1,Walls,88h,45,Mon 03/03/14,Mon 17/03/14,Tue 04/03/14,NA,Yes,-2d\n"
                         "70,2,2,Roof,0d,100%,NA,NA,Fri 14/03/14,Fri 14/03/14,No,10d\n",
                         "plan.mpx");
    ASSERT_EQ(s.tasks.size(), 2u);
    EXPECT_EQ(statusOf(s.tasks[0]),
              "baseline 2014-03-03 08:00 to 2014-03-17 17:00 (52800), critical 1, slack -9600, "
              "deadline none, actual 2014-03-04 08:00 to none, 45%");
    EXPECT_EQ(statusOf(s.tasks[1]),
              "baseline none to none (none), critical 0, slack 48000, "
              "deadline none, actual 2014-03-14 08:00 to 2014-03-14 17:00, 100%");
    // Read from the last field of record 30.
    EXPECT_EQ(text(s.currentDate), "2014-10-20 08:00");
    EXPECT_EQ(text(s.statusDate), "none"); // MPX has none
}

// An unreadable current date ("someday") is dropped rather than failing the read, and the project
// start in the same record is still read.
TEST(MpxReader, ACurrentDateThatDoesNotReadIsLeftOut) {
    const Schedule s = MpxReader::parse("MPX,Microsoft Project for Windows,4.0,ANSI\n"
                                        "12,1,1,480,/,:,,,9,1\n"
                                        "30,plan,,,Standard,Fri 17/10/14,Fri 31/10/14,0,someday\n"
                                        "61,90,98,1\n"
                                        "70,1,1,Walls\n",
                                        "plan.mpx");
    EXPECT_EQ(text(s.currentDate), "none");
    EXPECT_EQ(text(s.projectStart), "2014-10-17 08:00");
}

TEST(MpxReader, CriticalIsMissingWhereRecord61LeavesItOut) {
    // With record 61 naming no critical field, critical stays empty rather than false, while slack
    // "0d" reads as 0.
    const Schedule s = MpxReader::parse("MPX,Microsoft Project for Windows,4.0,ANSI\n"
                                        "61,90,98,1,94\n"
                                        "70,1,1,Walls,0d\n",
                                        "plan.mpx");
    ASSERT_EQ(s.tasks.size(), 1u);
    EXPECT_FALSE(s.tasks[0].critical);
    EXPECT_EQ(text(s.tasks[0].totalSlack), "0");
}

namespace {

// The MPX files Project 98 saved, beside the Project XML twin saved by Project 2003.
struct MpxTwin {
    const char* mpx;
    const char* xml;
};

void PrintTo(const MpxTwin& twin, std::ostream* os) {
    *os << twin.mpx;
}

class MpxStatusTwin : public ::testing::TestWithParam<MpxTwin> {};

} // namespace

TEST_P(MpxStatusTwin, StatusFieldsEqualTheTwin) {
    SKIP_WITHOUT_CORPUS();
    const Schedule mpx = ScheduleReader::read(corpus::path(GetParam().mpx));
    const Schedule xml = ScheduleReader::read(corpus::path(GetParam().xml));
    // XML tasks keyed by unique ID; the pointers stay valid because xml.tasks is not changed after
    // this.
    std::map<int, const ScheduleTask*> twin;
    for (const auto& task : xml.tasks)
        twin[task.uniqueId] = &task;
    for (const auto& t : mpx.tasks) {
        // Blank rows and the unique ID 0 task are left out of the comparison.
        if (t.blank || t.uniqueId == 0)
            continue;
        SCOPED_TRACE("unique ID " + std::to_string(t.uniqueId));
        // A task missing from the XML stops this case, since the lookup below would otherwise add
        // a null entry.
        ASSERT_TRUE(twin.contains(t.uniqueId));
        const ScheduleTask& x = *twin[t.uniqueId];
        EXPECT_EQ(text(t.baselineStart), text(x.baselineStart));
        EXPECT_EQ(text(t.baselineFinish), text(x.baselineFinish));
        EXPECT_EQ(text(t.baselineDuration), text(x.baselineDuration));
        EXPECT_EQ(text(t.actualStart), text(x.actualStart));
        EXPECT_EQ(text(t.actualFinish), text(x.actualFinish));
        EXPECT_EQ(t.percentComplete, x.percentComplete);
        EXPECT_EQ(text(t.totalSlack), text(x.totalSlack));
        // Project 98 stores critical only where record 61 lists it.
        if (t.critical) {
            EXPECT_EQ(text(t.critical), text(x.critical));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Corpus, MpxStatusTwin,
    ::testing::Values(MpxTwin{"task-finishes-project98.mpx", "task-finishes-project2003-mspdi.xml"},
                      MpxTwin{"task-flags-project98.mpx", "task-flags-project2003-mspdi.xml"},
                      MpxTwin{"task-links-project98.mpx", "task-links-project2003-mspdi.xml"},
                      MpxTwin{"task-starts-project98.mpx", "task-starts-project2003-mspdi.xml"},
                      MpxTwin{"task-text-project98.mpx", "task-text-project2003-mspdi.xml"},
                      MpxTwin{"mpp8/sample.mpx", "mpp8/sample.xml"}),
    [](const ::testing::TestParamInfo<MpxTwin>& p) {
        // Same renaming for gtest as testName: "mpp8/sample.mpx" becomes "mpp8_sample_mpx".
        std::string name = p.param.mpx;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });
