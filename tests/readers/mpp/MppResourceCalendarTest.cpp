// The .mpp reader's resources, assignments and project calendar: every file of the corpus that
// has an MSPDI twin against it, and the single files whose expected values are known.
#include "readers/ScheduleReader.h"
#include "support/Corpus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <set>

namespace {

// Prefix shared by the twin list and readFixture, so both look inside the same corpus subfolder.
const std::string Folder = "resources-calendars/";

// One parameter of the suite: an .mpp file and the MSPDI file it is checked against, both as paths
// relative to the corpus root.
struct Twin {
    std::string mpp;
    std::string xml;
};

// Lets googletest print a failing parameter as the two file names instead of raw bytes.
void PrintTo(const Twin& twin, std::ostream* out) {
    *out << twin.mpp << " vs " << twin.xml;
}

bool exists(const std::string& name) {
    return std::filesystem::exists(corpus::path(name));
}

// family-projectYYYY-mppN.mpp beside family-projectYYYY-mspdi.xml; mppNfamily.mpp beside
// mspdifamily.xml. The top folder's task files have no resources but a calendar.
std::vector<Twin> twins() {
    std::vector<Twin> result;
    // Without a corpus there is nothing to scan, but the suite still gets exactly one case to run.
    if (!corpus::available())
        return {{"corpus_missing", ""}};
    for (const auto& name : corpus::files(".mpp")) {
        // Drops the last dash-separated part and adds the MSPDI suffix, so
        // "family-project2013-mpp14.mpp" pairs with "family-project2013-mspdi.xml". Pairs whose
        // xml file is absent are skipped.
        const std::string xml = name.substr(0, name.rfind('-')) + "-mspdi.xml";
        if (exists(xml))
            result.push_back({name, xml});
    }
    for (const auto& entry : std::filesystem::directory_iterator(corpus::path(Folder))) {
        const std::string name = entry.path().filename().string();
        if (!name.ends_with(".mpp"))
            continue;
        std::string xml = name.substr(0, name.rfind('-')) + "-mspdi.xml";
        // For "mpp12exceptions.mpp" the digits from index 3 are skipped, giving
        // "mspdiexceptions.mpp". This replaces the dash-based name built just above.
        if (name.starts_with("mpp"))
            xml = "mspdi" + name.substr(name.find_first_not_of("0123456789", 3), std::string::npos);
        // Only the mpp-prefixed names still end in .mpp here; the dash-based names already end in
        // -mspdi.xml.
        if (xml.ends_with(".mpp"))
            xml.replace(xml.size() - 4, 4, ".xml");
        if (exists(Folder + xml))
            result.push_back({Folder + name, Folder + xml});
    }
    // Project 98 files with resources or their own calendar beside their MSPDI twins.
    for (const char* mpp : {"task-links-project98-mpp8.mpp", "task-links-project2003-mpp8.mpp"})
        result.push_back({std::string("mpp8/") + mpp, "mpp8/task-links-project2003-mspdi.xml"});
    // These pairs follow neither naming pattern, so they are added by hand.
    result.push_back({"mpp8/sample98.mpp", "mpp8/sample.xml"});
    // Sorting by the mpp path gives a fixed parameter order and so fixed test names from run to
    // run.
    std::sort(result.begin(), result.end(),
              [](const Twin& a, const Twin& b) { return a.mpp < b.mpp; });
    return result;
}

// Orders by task and then by resource, so the two readers may list assignments in any order.
// std::sort is not stable, so two rows with the same pair can end up in either order.
std::vector<ScheduleAssignment> sorted(std::vector<ScheduleAssignment> assignments) {
    std::sort(assignments.begin(), assignments.end(), [](const auto& a, const auto& b) {
        return std::pair(a.taskUniqueId, a.resourceUniqueId) <
               std::pair(b.taskUniqueId, b.resourceUniqueId);
    });
    return assignments;
}

// Keeps only the date, so exceptions are compared by day and the hour and minute are ignored.
std::string day(ScheduleTime time) {
    int year, month, d, hour, minute;
    time.toParts(year, month, d, hour, minute);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", year, month, d);
    return buffer;
}

class MppResourceTwin : public testing::TestWithParam<Twin> {};

} // namespace

TEST_P(MppResourceTwin, ResourcesAssignmentsAndCalendarEqualTheTwin) {
    SKIP_WITHOUT_CORPUS();
    const Schedule mpp = ScheduleReader::read(corpus::path(GetParam().mpp));
    const Schedule xml = ScheduleReader::read(corpus::path(GetParam().xml));

    EXPECT_EQ(mpp.resources, xml.resources);

    const auto a = sorted(mpp.assignments);
    const auto b = sorted(xml.assignments);
    // ASSERT ends the test on a size mismatch, before the loop can index past the shorter vector.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE("assignment " + std::to_string(i));
        EXPECT_EQ(a[i].taskUniqueId, b[i].taskUniqueId);
        EXPECT_EQ(a[i].resourceUniqueId, b[i].resourceUniqueId);
        // Units are floating point and come from two different encodings, so they are compared
        // within 1e-6.
        EXPECT_NEAR(a[i].units, b[i].units, 1e-6);
    }

    EXPECT_EQ(mpp.calendar.workingDays, xml.calendar.workingDays);
    // Each day is listed once, by the exception that decides it.
    for (const ScheduleCalendar* calendar : {&mpp.calendar, &xml.calendar}) {
        std::set<std::string> listed;
        for (const CalendarException& exception : calendar->exceptions)
            EXPECT_TRUE(listed.insert(day(exception.from)).second) << day(exception.from);
    }
    // Exceptions are compared by position, so both readers must list them in the same order.
    ASSERT_EQ(mpp.calendar.exceptions.size(), xml.calendar.exceptions.size());
    for (std::size_t i = 0; i < mpp.calendar.exceptions.size(); ++i) {
        const auto& x = mpp.calendar.exceptions[i];
        const auto& y = xml.calendar.exceptions[i];
        // Putting both dates and the flag into one string shows the whole exception in a single
        // failure message.
        EXPECT_EQ(day(x.from) + ".." + day(x.to) + (x.working ? " working" : ""),
                  day(y.from) + ".." + day(y.to) + (y.working ? " working" : ""));
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, MppResourceTwin, testing::ValuesIn(twins()),
                         [](const testing::TestParamInfo<Twin>& param) {
                             // Test names may hold only letters, digits and underscores, so
                             // "mpp8/sample98.mpp" becomes "mpp8_sample98_mpp".
                             std::string name = param.param.mpp;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

namespace {

Schedule readFixture(const std::string& name) {
    return ScheduleReader::read(corpus::path(Folder + name));
}

// Unique ids in the order the reader returns the resources.
std::vector<int> resourceIds(const Schedule& schedule) {
    std::vector<int> ids;
    for (const auto& r : schedule.resources)
        ids.push_back(r.uniqueId);
    return ids;
}

ScheduleTime date(int year, int month, int d) {
    return ScheduleTime::fromParts(year, month, d);
}

} // namespace

TEST(MppResources, IdsAndUniqueIdsComeFromTheFieldMap) {
    SKIP_WITHOUT_CORPUS();
    const Schedule s = readFixture("ResourceIdAndUniqueId-project2013-mpp14.mpp");
    const std::vector<ScheduleResource> expected = {
        {11, "Resource One"}, {12, "Resource Two"}, {13, "Resource Three"}};
    // Vector equality also checks the order of the three resources.
    EXPECT_EQ(s.resources, expected);
}

TEST(MppResources, DeletedRowsAreLeftOut) {
    SKIP_WITHOUT_CORPUS();
    const auto ids = resourceIds(readFixture("timephased-cost-per-use.mpp"));
    // Unique ids 2, 3 and 4 must not appear. The empty check below makes sure their absence does
    // not come from reading no resources at all.
    for (const int deleted : {2, 3, 4})
        EXPECT_EQ(std::count(ids.begin(), ids.end(), deleted), 0) << deleted;
    EXPECT_FALSE(ids.empty());
}

TEST(MppAssignments, DeletedAndStaleRowsAreLeftOut) {
    SKIP_WITHOUT_CORPUS();
    const struct {
        const char* file;
        std::size_t count;
    } cases[] = {
        {"deleted-resource-assignments-mpp9-project2003.mpp", 5},
        {"deleted-resource-assignments-mpp12-project2007.mpp", 5},
        {"deleted-resource-assignments-mpp14-project2013.mpp", 5},
        {"sf248.mpp", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const Schedule s = readFixture(c.file);
        EXPECT_EQ(s.assignments.size(), c.count);
    }
    const Schedule s = readFixture("deleted-resource-assignments-mpp14-project2013.mpp");
    std::vector<std::string> names;
    // Looks up each assignment's resource name in assignment order. An assignment whose resource
    // is missing adds no name, so the list comes out shorter and the comparison fails.
    for (const auto& a : s.assignments)
        for (const auto& r : s.resources)
            if (r.uniqueId == a.resourceUniqueId)
                names.push_back(r.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Resource 1", "Resource 3", "Resource 5",
                                               "Resource 7", "Resource 9"}));
}

TEST(MppCalendar, WeekAndExceptionsOfTheProjectCalendar) {
    SKIP_WITHOUT_CORPUS();
    for (const char* file : {"mpp9exceptions.mpp", "mpp12exceptions.mpp", "mpp14exceptions.mpp"}) {
        SCOPED_TRACE(file);
        const ScheduleCalendar c = readFixture(file).calendar;
        // Tuesday off, Saturday worked.
        EXPECT_EQ(c.workingDays, (std::array<bool, 7>{false, true, false, true, true, true, true}));
        // Of the three exceptions, two are working and so exactly one is non-working.
        ASSERT_EQ(c.exceptions.size(), 3u);
        EXPECT_EQ(std::count_if(c.exceptions.begin(), c.exceptions.end(),
                                [](const CalendarException& e) { return e.working; }),
                  2);
    }
}

TEST(MppCalendar, ASingleExceptionBeatsARecurringOne) {
    SKIP_WITHOUT_CORPUS();
    // Each file pairs a recurring exception of one kind with a single exception. For every kind,
    // 12 May 2023 must come out as not a working day.
    for (const char* kind : {"daily", "weekly", "monthly", "yearly"}) {
        SCOPED_TRACE(kind);
        const Schedule s =
            readFixture(std::string("calendar-exception-precedence-") + kind + ".mpp");
        EXPECT_FALSE(s.calendar.isWorkingDay(date(2023, 5, 12)));
    }
}
