// The sample project files shipped in data/Samples: well-formed schedules that Microsoft Project
// and our own server can open.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <ostream>
#include <utility>

namespace {

// TANDOREL_SOURCE_DIR must expand to a string literal, because the folder path is formed by
// joining it to the rest of the path through literal concatenation.
const QString SamplesFolder = QStringLiteral(TANDOREL_SOURCE_DIR "/data/Samples");

// The order of the Microsoft Project XML schema for the elements the samples use, as Project
// writes them.
const QHash<QString, QStringList>& schemaOrder() {
    // Each key is a parent element, and its value lists the children that parent may hold, in the
    // order they must appear. readSchedule compares each child's index here with the index of the
    // sibling just before it. A parent missing from this table, or a child missing from its list,
    // gets index -1 and is reported as a fault. The table is built once, as a function-local
    // static, on the first call.
    static const QHash<QString, QStringList> order = {
        {"Project",
         {"SaveVersion",
          "BuildNumber",
          "Name",
          "GUID",
          "Title",
          "Subject",
          "Category",
          "Company",
          "Manager",
          "Author",
          "CreationDate",
          "Revision",
          "LastSaved",
          "ScheduleFromStart",
          "StartDate",
          "FinishDate",
          "FYStartDate",
          "CriticalSlackLimit",
          "CurrencyDigits",
          "CurrencySymbol",
          "CurrencyCode",
          "CurrencySymbolPosition",
          "CalendarUID",
          "DefaultStartTime",
          "DefaultFinishTime",
          "MinutesPerDay",
          "MinutesPerWeek",
          "DaysPerMonth",
          "DefaultTaskType",
          "DefaultFixedCostAccrual",
          "DefaultStandardRate",
          "DefaultOvertimeRate",
          "DurationFormat",
          "WorkFormat",
          "EditableActualCosts",
          "HonorConstraints",
          "InsertedProjectsLikeSummary",
          "MultipleCriticalPaths",
          "NewTasksEffortDriven",
          "NewTasksEstimated",
          "SplitsInProgressTasks",
          "SpreadActualCost",
          "SpreadPercentComplete",
          "TaskUpdatesResource",
          "FiscalYearStart",
          "WeekStartDay",
          "MoveCompletedEndsBack",
          "MoveRemainingStartsBack",
          "MoveRemainingStartsForward",
          "MoveCompletedEndsForward",
          "BaselineForEarnedValue",
          "AutoAddNewResourcesAndTasks",
          "CurrentDate",
          "MicrosoftProjectServerURL",
          "Autolink",
          "NewTaskStartDate",
          "NewTasksAreManual",
          "DefaultTaskEVMethod",
          "ProjectExternallyEdited",
          "ExtendedCreationDate",
          "ActualsInSync",
          "RemoveFileProperties",
          "AdminProject",
          "Views",
          "Filters",
          "Groups",
          "Tables",
          "Maps",
          "Reports",
          "Drawings",
          "DataLinks",
          "VBAProjects",
          "OutlineCodes",
          "WBSMasks",
          "ExtendedAttributes",
          "Calendars",
          "Tasks",
          "Resources",
          "Assignments"}},
        {"Calendar",
         {"UID", "GUID", "Name", "IsBaseCalendar", "IsBaselineCalendar", "BaseCalendarUID",
          "WeekDays"}},
        {"WeekDay", {"DayType", "DayWorking", "WorkingTimes"}},
        {"WorkingTime", {"FromTime", "ToTime"}},
        {"Task",
         {"UID",
          "GUID",
          "ID",
          "Name",
          "Active",
          "Manual",
          "Type",
          "IsNull",
          "CreateDate",
          "WBS",
          "OutlineNumber",
          "OutlineLevel",
          "Priority",
          "Start",
          "Finish",
          "Duration",
          "ManualStart",
          "ManualFinish",
          "ManualDuration",
          "DurationFormat",
          "Work",
          "ResumeValid",
          "EffortDriven",
          "Recurring",
          "OverAllocated",
          "Estimated",
          "Milestone",
          "Summary",
          "DisplayAsSummary",
          "Critical",
          "IsSubproject",
          "IsSubprojectReadOnly",
          "ExternalTask",
          "EarlyStart",
          "EarlyFinish",
          "LateStart",
          "LateFinish",
          "StartVariance",
          "FinishVariance",
          "WorkVariance",
          "FreeSlack",
          "TotalSlack",
          "StartSlack",
          "FinishSlack",
          "FixedCost",
          "FixedCostAccrual",
          "PercentComplete",
          "PercentWorkComplete",
          "Cost",
          "OvertimeCost",
          "OvertimeWork",
          "ActualDuration",
          "ActualCost",
          "ActualOvertimeCost",
          "ActualWork",
          "ActualOvertimeWork",
          "RegularWork",
          "RemainingDuration",
          "RemainingCost",
          "RemainingWork",
          "RemainingOvertimeCost",
          "RemainingOvertimeWork",
          "ACWP",
          "CV",
          "ConstraintType",
          "CalendarUID",
          "ConstraintDate",
          "LevelAssignments",
          "LevelingCanSplit",
          "LevelingDelay",
          "LevelingDelayFormat",
          "IgnoreResourceCalendar",
          "HideBar",
          "Rollup",
          "BCWS",
          "BCWP",
          "PhysicalPercentComplete",
          "EarnedValueMethod",
          "PredecessorLink",
          "IsPublished",
          "CommitmentType",
          "ExtendedAttribute"}},
        {"PredecessorLink", {"PredecessorUID", "Type", "CrossProject", "LinkLag", "LagFormat"}},
        {"Resource",
         {"UID",
          "GUID",
          "ID",
          "Name",
          "Type",
          "IsNull",
          "Initials",
          "Group",
          "WorkGroup",
          "MaxUnits",
          "PeakUnits",
          "OverAllocated",
          "CanLevel",
          "AccrueAt",
          "Work",
          "RegularWork",
          "OvertimeWork",
          "ActualWork",
          "RemainingWork",
          "ActualOvertimeWork",
          "RemainingOvertimeWork",
          "PercentWorkComplete",
          "StandardRate",
          "StandardRateFormat",
          "Cost",
          "OvertimeRate",
          "OvertimeRateFormat",
          "OvertimeCost",
          "CostPerUse",
          "CalendarUID",
          "CreationDate"}},
        {"Assignment",
         {"UID", "GUID", "TaskUID", "ResourceUID", "PercentWorkComplete", "ActualCost",
          "ActualWork", "Cost", "Delay", "Finish", "RemainingWork", "Start", "Stop", "Resume",
          "Units", "Work", "WorkContour"}},
        // Lists of one kind of element.
        {"Calendars", {"Calendar"}},
        {"WeekDays", {"WeekDay"}},
        {"WorkingTimes", {"WorkingTime"}},
        {"Tasks", {"Task"}},
        {"Resources", {"Resource"}},
        {"Assignments", {"Assignment"}},
    };
    return order;
}

// These children may directly follow a sibling of the same name. Any other name seen twice in a
// row under one parent is reported, even though its index does not go down.
const QSet<QString> repeatable = {"PredecessorLink", "Calendar",  "WeekDay", "WorkingTime", "Task",
                                  "Resource",        "Assignment"};

// Holds one task row as readSchedule collects it from the Task element's children. A field the
// file does not give keeps its default, so a task without Start or Finish has invalid times.
struct Task {
    int uid = 0;
    QString outline;
    int level = 0;
    QDateTime start, finish;
    // Holds the Duration text as written, such as PT8H0M0S, and is compared as a string rather
    // than parsed.
    QString duration;
    bool milestone = false, summary = false;
    // Holds the UIDs from each PredecessorLink inside the task, in file order.
    QList<int> predecessors;
};

// Holds what the tests need from one file. orderFaults also takes a failure to open the file and
// any XML parse error, so an empty list means the whole file was read and every element stood in
// order.
struct Schedule {
    QStringList orderFaults;
    QList<Task> tasks;
    QList<int> resourceUids;
    QList<QPair<int, int>> assignments; // task, resource
};

// Reads a sample, noting every element that stands out of the schema's order.
Schedule readSchedule(const QString& path) {
    Schedule schedule;
    QFile file(path);
    // An unreadable file is reported through orderFaults, so the order test fails and names the
    // path instead of passing on an empty schedule.
    if (!file.open(QIODevice::ReadOnly)) {
        schedule.orderFaults << "cannot open " + path;
        return schedule;
    }
    QXmlStreamReader xml(&file);
    // There is one entry for each element still open: its name, the schema index of its latest
    // child (-1 before any child), and that child's name, which becomes the "after" part of a
    // fault message.
    struct Open {
        QString name;
        int position = -1;
        QString last;
    };
    QList<Open> open;
    // Collects character data since the last start or end tag. It is cleared at both, so at an end
    // tag it holds exactly a leaf element's content.
    QString text;
    // This is the task being filled. It is reset at each Task start tag and appended to the
    // schedule at its end tag.
    Task task;
    // Holds the TaskUID of the Assignment being read until its ResourceUID arrives. This relies on
    // the schema order, which puts TaskUID first.
    int assignmentTask = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QString name = xml.name().toString();
            // Only the root is read while nothing is open, and it must be Project in the Project
            // XML namespace.
            if (open.isEmpty()) {
                if (name != "Project" ||
                    xml.namespaceUri() != QLatin1String("http://schemas.microsoft.com/project"))
                    schedule.orderFaults << "root " + name;
            } else {
                // Traced through the swapped test below: under Task, Name has index 3, so a
                // following ID with index 2 is lower and is reported as "Task/ID after Name".
                Open& parent = open.last();
                const auto known = schemaOrder().find(parent.name);
                const int position = known == schemaOrder().end() ? -1 : int(known->indexOf(name));
                if (position < 0 || position < parent.position ||
                    (name == parent.last && !repeatable.contains(name)))
                    schedule.orderFaults << parent.name + "/" + name + " after " + parent.last;
                // The new child's index replaces the parent's even when the child was out of
                // order. Later siblings are then compared with it, so one misplaced element is
                // reported once rather than again for every sibling after it.
                parent.position = position;
                parent.last = name;
            }
            // The new element becomes the parent of whatever starts next, until its end tag pops
            // it.
            open.append({name, -1, {}});
            text.clear();
            // Starting afresh keeps values from the previous task out of one that lacks them.
            if (name == "Task")
                task = Task();
        } else if (xml.isCharacters()) {
            text += xml.text();
        } else if (xml.isEndElement()) {
            // Popping the closing element leaves its parent on top. The parent decides what the
            // text means, since UID appears under Task, Resource and Assignment alike.
            const QString name = open.takeLast().name;
            const QString parent = open.isEmpty() ? QString() : open.last().name;
            // Dates are read as ISO 8601. Text that does not parse gives an invalid QDateTime,
            // which the realistic-schedule test rejects.
            const auto stamp = [&] { return QDateTime::fromString(text, Qt::ISODate); };
            if (parent == "Task") {
                // Only the Task children the tests look at are kept. Milestone and Summary are
                // true only for the text 1.
                if (name == "UID")
                    task.uid = text.toInt();
                else if (name == "OutlineNumber")
                    task.outline = text;
                else if (name == "OutlineLevel")
                    task.level = text.toInt();
                else if (name == "Start")
                    task.start = stamp();
                else if (name == "Finish")
                    task.finish = stamp();
                else if (name == "Duration")
                    task.duration = text;
                else if (name == "Milestone")
                    task.milestone = text == "1";
                else if (name == "Summary")
                    task.summary = text == "1";
            } else if (parent == "PredecessorLink" && name == "PredecessorUID") {
                // PredecessorLink sits inside Task, so its UID goes to the task still being read.
                task.predecessors << text.toInt();
            } else if (parent == "Resource" && name == "UID") {
                schedule.resourceUids << text.toInt();
            } else if (parent == "Assignment" && name == "TaskUID") {
                assignmentTask = text.toInt();
            } else if (parent == "Assignment" && name == "ResourceUID") {
                schedule.assignments.append({assignmentTask, text.toInt()});
            } else if (name == "Task") {
                // A Task end tag has Tasks as its parent, so it falls through to here after all of
                // that task's children have been stored.
                schedule.tasks << task;
            }
            text.clear();
        }
    }
    // A parse error makes atEnd true, which ends the loop. The error message joins the order
    // faults so that the order test shows it.
    if (xml.hasError())
        schedule.orderFaults << "XML: " + xml.errorString();
    return schedule;
}

// A small file with two misplacements: ID after Name inside Task, and an empty Calendars after
// Tasks under Project. Both are found in document order, and nothing else is reported.
TEST(SampleProjectOrderTest, AnElementOutOfOrderIsFound) {
    QTemporaryDir dir;
    // The file lives in a fresh temporary folder that is removed when dir goes out of scope.
    QFile file(dir.filePath("swapped.xml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<Project xmlns=\"http://schemas.microsoft.com/project\"><Name>n</Name>"
               "<Tasks><Task><UID>1</UID><Name>a</Name><ID>1</ID></Task></Tasks>"
               "<Calendars/></Project>");
    // The file is closed so the written bytes are in place before readSchedule opens it again by
    // name.
    file.close();
    EXPECT_EQ(readSchedule(file.fileName()).orderFaults,
              QStringList({"Task/ID after Name", "Project/Calendars after Tasks"}));
}

// name becomes the test's name suffix, and PrintTo shows the file name whenever gtest prints the
// parameter.
struct SampleCase {
    const char* name;
    const char* file;
    friend void PrintTo(const SampleCase& c, std::ostream* os) { *os << c.file; }
};

class SampleProjectXmlTest : public ::testing::TestWithParam<SampleCase> {
protected:
    // Each test reads its sample anew while the fixture is constructed, before the test body runs.
    Schedule schedule = readSchedule(SamplesFolder + "/" + GetParam().file);
};

TEST_P(SampleProjectXmlTest, ElementsFollowTheSchemaOrder) {
    EXPECT_EQ(schedule.orderFaults, QStringList());
}

// Checks that the sample reads as a plausible plan, not only as valid XML.
TEST_P(SampleProjectXmlTest, IsARealisticSchedule) {
    QMap<int, Task> byUid;
    int summaries = 0, milestones = 0, links = 0;
    for (const Task& t : schedule.tasks)
        byUid.insert(t.uid, t);
    // Task UID 0 is set apart: it is not counted among the tasks, and its outline level is not
    // checked.
    ASSERT_TRUE(byUid.contains(0)) << "the project's own summary row";
    // For example, 31 Task elements give 30 tasks, which falls inside the 20 to 60 range.
    const int tasks = int(schedule.tasks.size()) - 1;
    EXPECT_GE(tasks, 20);
    EXPECT_LE(tasks, 60);
    for (const Task& t : schedule.tasks) {
        SCOPED_TRACE(t.outline.toStdString());
        // ASSERT ends the whole test at the first task that lacks either date, since the
        // comparisons below would mean nothing.
        ASSERT_TRUE(t.start.isValid() && t.finish.isValid());
        EXPECT_LE(t.start, t.finish);
        if (t.uid != 0) {
            // The level is one more than the number of dots in the outline number: 2.3.1 has two
            // dots, so its level is 3.
            EXPECT_EQ(t.level, t.outline.count('.') + 1);
        }
        // A milestone has no length: its start equals its finish, and its Duration is exactly the
        // zero text.
        if (t.milestone) {
            ++milestones;
            EXPECT_EQ(t.start, t.finish);
            EXPECT_EQ(t.duration, "PT0H0M0S");
        }
        for (int uid : t.predecessors) {
            ++links;
            ASSERT_TRUE(byUid.contains(uid));
            // Each link is checked as finish-to-start, whatever its type. The ASSERT above keeps
            // byUid[uid] from inserting an empty entry for an unknown UID.
            EXPECT_GE(t.start, byUid[uid].finish) << "starts before its predecessor finishes";
        }
        if (t.summary && t.uid != 0) {
            ++summaries;
            QDateTime first, last;
            // Descendants are found by outline prefix plus a dot, so 2 covers 2.1 and 2.1.3 but
            // not 20. A summary with no descendants leaves first and last invalid, which fails the
            // checks below.
            for (const Task& c : schedule.tasks)
                if (c.outline.startsWith(t.outline + '.')) {
                    // The first descendant seeds each bound, and after that min and max keep the
                    // earliest start and the latest finish.
                    first = first.isValid() ? std::min(first, c.start) : c.start;
                    last = last.isValid() ? std::max(last, c.finish) : c.finish;
                }
            EXPECT_EQ(t.start, first);
            EXPECT_EQ(t.finish, last);
        }
    }
    EXPECT_GE(summaries, 3);
    EXPECT_GE(milestones, 3);
    // Requires at least one link for every two tasks. Integer division rounds down, so both 30 and
    // 31 tasks need 15 links.
    EXPECT_GE(links, tasks / 2);
    // Each assignment must point at a task and a resource that the file defines.
    for (const auto& [taskUid, resourceUid] : schedule.assignments) {
        EXPECT_TRUE(byUid.contains(taskUid));
        EXPECT_TRUE(schedule.resourceUids.contains(resourceUid));
    }
}

// Three Project XML samples, each run through both tests above. The first string names the test,
// and the second is the file in the samples folder.
INSTANTIATE_TEST_SUITE_P(Samples, SampleProjectXmlTest,
                         ::testing::Values(SampleCase{"OfficeMove", "Office Move.xml"},
                                           SampleCase{"WebsiteLaunch", "Website Launch.xml"},
                                           SampleCase{"GarageConstruction",
                                                      "Garage Construction.xml"}),
                         [](const auto& p) { return std::string(p.param.name); });

// One MPX record's fields; a field holding the separator is quoted.
QStringList mpxFields(const QString& line) {
    // A quote flips the quoted state and is itself dropped, so 70,1,"A, B",x gives the fields 70,
    // 1, "A, B" and x. The last field is always added, so a trailing comma gives a final empty
    // field, and an empty line gives one empty field.
    QStringList fields;
    QString field;
    bool quoted = false;
    for (const QChar c : line) {
        if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted)
            fields << std::exchange(field, QString());
        else
            field += c;
    }
    fields << field;
    return fields;
}

// Reads the one MPX sample as raw records and applies the same plausibility rules as the XML
// samples, in MPX terms.
TEST(SampleProjectMpxTest, IsARealisticScheduleInMpxRecords) {
    QFile file(SamplesFolder + "/Trade Show Exhibit.mpx");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    // Text mode turns line endings into \n, bytes are taken as Latin-1, and blank lines are
    // skipped, so each entry is one record.
    const QStringList lines = QString::fromLatin1(file.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), "MPX,Microsoft Project for Windows,4.0,ANSI");
    QStringList columns;
    QList<QStringList> tasks;
    // Record 60 holds the task column names, and each record 70 holds one task's values. Other
    // record types are ignored, and a later 60 record would replace the columns.
    for (const QString& line : lines.mid(1)) {
        const QStringList fields = mpxFields(line);
        if (fields.first() == "60")
            columns = fields.mid(1);
        else if (fields.first() == "70")
            tasks << fields.mid(1);
    }
    ASSERT_FALSE(columns.isEmpty());
    const auto column = [&](const char* name) { return int(columns.indexOf(name)); };
    QSet<QString> ids;
    int milestones = 0, summaries = 0, links = 0;
    for (const QStringList& task : tasks) {
        // Each task row must be as wide as the column row, or the lookups below would read the
        // wrong fields.
        ASSERT_EQ(task.size(), columns.size()) << task.join(',').toStdString();
        // IDs are added as the tasks are read, so a predecessor must name a task listed earlier.
        ids << task[column("ID")];
        // The Predecessors field is one field that still holds commas, because it was quoted. Each
        // entry is cut at its first F, so an entry such as 12FS keeps 12 as the ID.
        for (const QString& predecessor :
             task[column("Predecessors")].split(',', Qt::SkipEmptyParts)) {
            ++links;
            EXPECT_TRUE(ids.contains(predecessor.section('F', 0, 0))) << "links a later task";
        }
        milestones += task[column("Milestone")] == "Yes";
        summaries += task[column("Summary")] == "Yes";
    }
    // Leaves out one task record before applying the 20 to 60 range, matching the XML test's count
    // without UID 0.
    EXPECT_GE(tasks.size() - 1, 20);
    EXPECT_LE(tasks.size() - 1, 60);
    EXPECT_GE(milestones, 3);
    EXPECT_GE(summaries, 3);
    EXPECT_GE(links, 15);
}

// The source folder must hold exactly four files, and the build's Samples folder beside the
// program must list the same names in the same name order.
TEST(SampleProjectFilesTest, LieBesideTheProgram) {
    const QStringList shipped = QDir(SamplesFolder).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(shipped.size(), 4);
    EXPECT_EQ(QDir(QStringLiteral(TANDOREL_BIN_DIR "/Samples")).entryList(QDir::Files, QDir::Name),
              shipped);
}

} // namespace
