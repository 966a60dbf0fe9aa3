/*
 * Turns the fixed-size record tables of a Project 98 file into the schedule's tasks, links,
 * resources, assignments and project calendar. Each reader takes a table's FixFix stream, settles
 * its record size and count, skips placeholder, deleted, blank or repeated rows, and looks names
 * up in the table's FixDeferFix stream through Mpp8DeferData. readTasks must run before readLinks,
 * because links are hung on the tasks already read. Damaged or oversized tables throw Failure; an
 * absent optional table gives an empty list.
 */
#include "readers/mpp/Mpp8Reader.h"

#include "platform/Failure.h"
#include "readers/mpp/LittleEndian.h"
#include "readers/mpp/Mpp8CalendarTable.h"
#include "readers/mpp/Mpp8DeferData.h"
#include "readers/mpp/MppValues.h"
#include "schedule/DurationText.h"
#include "schedule/ReadLimits.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace LittleEndian;

// Task records (the first 316 bytes, the same whoever saved the file).
constexpr std::size_t TaskUniqueIdAt = 0;
constexpr std::size_t TaskIdAt = 4;
constexpr std::size_t TaskBlankAt = 8;
constexpr std::size_t TaskMilestoneAt = 12;
constexpr std::size_t TaskFinishAt = 20;
constexpr std::size_t TaskOutlineLevelAt = 48;
constexpr std::size_t TaskDurationAt = 68;
constexpr std::size_t TaskDurationUnitsAt = 72;
constexpr std::size_t TaskStartAt = 96;
constexpr std::size_t TaskPercentCompleteAt = 130;
constexpr std::size_t TaskNameAt = 264;
// A u16 tested against layout.taskDeletedMask, so which bits mean deleted comes from the layout,
// not from here.
constexpr std::size_t TaskDeletedAt = 272;

// One fixed size for links: a tail shorter than 36 bytes is ignored, as recordCount rounds down.
constexpr std::size_t LinkRecordSize = 36;
constexpr std::size_t LinkPredecessorAt = 12;
constexpr std::size_t LinkSuccessorAt = 16;
constexpr std::size_t LinkTypeAt = 20;
constexpr std::size_t LinkLagUnitsAt = 22;
constexpr std::size_t LinkLagAt = 24;
constexpr std::size_t LinkDeletedAt = 28;

constexpr std::size_t ResourceRecordSize = 196;
constexpr std::size_t ResourceIdAt = 4;
constexpr std::size_t ResourceBlankAt = 8;
constexpr std::size_t ResourceNameAt = 156;
constexpr std::size_t ResourceDeletedAt = 164;

constexpr std::size_t AssignmentTaskAt = 16;
constexpr std::size_t AssignmentResourceAt = 20;
constexpr std::size_t AssignmentUnitsAt = 80;
constexpr std::size_t AssignmentDeletedAt = 168;
constexpr std::uint8_t AssignmentDeleted = 2;
// Units are stored with 100 % as 10000.
constexpr double UnitsScale = 10000.0;

// Far beyond any resource sheet; a file that claims more is refused, not truncated.
constexpr std::size_t MaximumResources = 1'000'000;
constexpr std::size_t MaximumAssignments = 4'000'000;
// Links are capped at ten per task a schedule may hold.
constexpr std::size_t MaximumLinks = 10 * ReadLimits::tasks;

std::string tablePath(const MppLayout& layout, const char* table, const char* stream) {
    return layout.storage + "/" + table + "/" + stream;
}

Bytes optionalStream(const CompoundFile& file, const std::string& path) {
    return file.hasStream(path) ? file.stream(path) : Bytes();
}

// The size of a table's records: the saver's, or the other one the table divides by.
std::size_t recordSize(const Bytes& records, std::size_t saved, std::size_t other,
                       const char* table) {
    // The saved size is tried first, so an empty stream or a length both sizes divide takes it.
    // Example: 3660 bytes with saved size 316 leave 184 over, but make ten 366-byte records, so
    // 366 is used.
    if (records.size() % saved == 0)
        return saved;
    if (records.size() % other == 0)
        return other;
    throw Failure(std::string("the file is damaged: its ") + table +
                  " table is not a whole number of records");
}

// The records of a table, at most maximum of them.
std::size_t recordCount(const Bytes& records, std::size_t size, std::size_t maximum,
                        const char* what) {
    // The limit counts raw rows, before any are skipped.
    const std::size_t count = records.size() / size;
    if (count > maximum)
        throw Failure(std::string("it holds more ") + what + " than can be printed");
    return count;
}

std::vector<ScheduleTask> readTasks(const CompoundFile& file, const MppLayout& layout,
                                    DurationUnit defaultUnit, const std::string& title) {
    // Only the task table is required; a missing names stream just gives Mpp8DeferData no bytes to
    // find names in.
    const std::string path = tablePath(layout, "TBkndTask", "FixFix   0");
    if (!file.hasStream(path))
        throw Failure("the file is damaged: the stream \"" + path + "\" is missing");
    const Bytes records = file.stream(path);
    const Mpp8DeferData names(
        optionalStream(file, tablePath(layout, "TBkndTask", "FixDeferFix   0")));
    const std::size_t size = recordSize(records, layout.taskRecordSize,
                                        layout.taskRecordSize == 316 ? 366 : 316, "task");
    // Placeholders, blank rows and deleted rows count too: a table of more records than a
    // schedule may hold tasks is refused rather than read in part.
    const std::size_t count = recordCount(records, size, 2 * ReadLimits::tasks, "tasks");

    // Keyed by unique ID so a repeated ID keeps its first record.
    std::map<int, ScheduleTask> byUniqueId;
    for (std::size_t r = 0; r < count; ++r) {
        const std::size_t at = r * size;
        const std::int32_t uniqueId = i32(records, at + TaskUniqueIdAt, "a task");
        if (uniqueId < 0)
            continue; // the table's own rows
        if (u16(records, at + TaskDeletedAt, "a task") & layout.taskDeletedMask)
            continue;
        if (byUniqueId.contains(uniqueId))
            continue;
        // The cap counts kept tasks, blanks included; the 2 * tasks row limit above bounds the
        // loop itself.
        if (byUniqueId.size() >= ReadLimits::tasks)
            throw Failure("it holds more tasks than can be printed");
        ScheduleTask task;
        task.uniqueId = uniqueId;
        task.id = i32(records, at + TaskIdAt, "a task");
        // Blank rows keep only their unique ID and ID, so they hold their place in ID order but
        // get no name, links or summary flag.
        if (records[at + TaskBlankAt] & 0x01) {
            task.blank = true;
            byUniqueId.emplace(uniqueId, std::move(task));
            continue;
        }
        task.name = names.text(i32(records, at + TaskNameAt, "a task"));
        // An unnamed row with unique ID 0 takes the schedule's title, which is set before
        // readTables runs.
        if (uniqueId == 0 && task.name.empty())
            task.name = title;
        task.outlineLevel = u16(records, at + TaskOutlineLevelAt, "a task");
        task.milestone = (records[at + TaskMilestoneAt] & 0x01) != 0;
        task.start = MppValues::timestamp(u32(records, at + TaskStartAt, "a task"));
        task.finish = MppValues::timestamp(u32(records, at + TaskFinishAt, "a task"));
        // Negative durations become 0; an unknown unit code falls back to the caller's default
        // unit.
        const std::int32_t tenths = i32(records, at + TaskDurationAt, "a task");
        task.duration.tenthsOfMinute = std::max(0, tenths);
        // Project 98 has no estimated durations; saving as Project 98 drops the mark.
        task.duration.unit =
            DurationText::unitOfCode(u16(records, at + TaskDurationUnitsAt, "a task"))
                .value_or(defaultUnit);
        task.percentComplete =
            std::min(100, static_cast<int>(u16(records, at + TaskPercentCompleteAt, "a task")));
        byUniqueId.emplace(uniqueId, std::move(task));
    }

    // Records are not always in ID order.
    std::vector<ScheduleTask> tasks;
    tasks.reserve(byUniqueId.size());
    for (auto& [uniqueId, task] : byUniqueId)
        tasks.push_back(std::move(task));
    // stable_sort keeps unique-ID order among rows sharing an ID, since the map yields them in
    // that order.
    std::stable_sort(tasks.begin(), tasks.end(),
                     [](const ScheduleTask& a, const ScheduleTask& b) { return a.id < b.id; });
    // A row is a summary when the next row that is not blank is indented further.
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        if (tasks[i].blank)
            continue;
        // Example: levels 1, blank, 2, 2 make the first row a summary and the second not; the last
        // non-blank row has no next row and keeps ScheduleTask's default.
        for (std::size_t j = i + 1; j < tasks.size(); ++j) {
            if (tasks[j].blank)
                continue;
            tasks[i].summary = tasks[j].outlineLevel > tasks[i].outlineLevel;
            break;
        }
    }
    return tasks;
}

// The links table is absent when the project has none.
void readLinks(const CompoundFile& file, const MppLayout& layout, DurationUnit defaultUnit,
               std::vector<ScheduleTask>& tasks) {
    const Bytes records = optionalStream(file, tablePath(layout, "TBkndCons", "FixFix   0"));
    const std::size_t count = recordCount(records, LinkRecordSize, MaximumLinks, "task links");
    // Pointers into tasks stay valid since the vector is not resized here; blank rows are left
    // out, so links to them are dropped.
    std::map<int, ScheduleTask*> byUniqueId;
    for (ScheduleTask& task : tasks)
        if (!task.blank)
            byUniqueId[task.uniqueId] = &task;
    std::set<std::pair<int, int>> seen;
    for (std::size_t r = 0; r < count; ++r) {
        const std::size_t at = r * LinkRecordSize;
        if (i32(records, at + LinkDeletedAt, "a link") != 0)
            continue;
        const int predecessor = i32(records, at + LinkPredecessorAt, "a link");
        const int successor = i32(records, at + LinkSuccessorAt, "a link");
        const unsigned type = u16(records, at + LinkTypeAt, "a link");
        // Self-links and types above 3 fail before the pair is recorded, so only the first
        // otherwise acceptable record of each predecessor/successor pair is used.
        if (predecessor == successor || type > 3 || !seen.emplace(predecessor, successor).second)
            continue;
        const auto from = byUniqueId.find(predecessor);
        const auto to = byUniqueId.find(successor);
        if (from == byUniqueId.end() || to == byUniqueId.end())
            continue;
        ScheduleLink link;
        link.predecessorUniqueId = predecessor;
        link.type = static_cast<LinkType>(type);
        // The lag stays signed, in tenths of a minute as stored; its unit falls back like a task's
        // duration unit.
        link.lagTenthsOfMinute = i32(records, at + LinkLagAt, "a link");
        link.lagUnit = DurationText::unitOfCode(u16(records, at + LinkLagUnitsAt, "a link"))
                           .value_or(defaultUnit);
        to->second->predecessors.push_back(link);
    }
}

std::vector<ScheduleResource> readResources(const CompoundFile& file, const MppLayout& layout) {
    const Bytes records = optionalStream(file, tablePath(layout, "TBkndRsc", "FixFix   0"));
    const Mpp8DeferData names(
        optionalStream(file, tablePath(layout, "TBkndRsc", "FixDeferFix   0")));
    const std::size_t count =
        recordCount(records, ResourceRecordSize, 2 * MaximumResources, "resources");
    std::vector<std::pair<int, ScheduleResource>> rows;
    std::set<int> seen;
    for (std::size_t r = 0; r < count; ++r) {
        const std::size_t at = r * ResourceRecordSize;
        // The tests run in order and the ID is marked seen only once the others pass, so a deleted
        // or blank duplicate does not hide a later live record.
        const std::int32_t uniqueId = i32(records, at, "a resource");
        // Placeholders, then Project's own resource 0.
        if (uniqueId <= 0 || (records[at + ResourceBlankAt] & 0x01) ||
            u16(records, at + ResourceDeletedAt, "a resource") != 0 ||
            !seen.insert(uniqueId).second)
            continue;
        if (rows.size() >= MaximumResources)
            throw Failure("it holds more resources than can be printed");
        ScheduleResource resource;
        resource.uniqueId = uniqueId;
        resource.name = names.text(i32(records, at + ResourceNameAt, "a resource"));
        rows.emplace_back(i32(records, at + ResourceIdAt, "a resource"), std::move(resource));
    }
    // Resources are ordered by their ID, ties keeping file order; the ID itself is dropped.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<ScheduleResource> resources;
    resources.reserve(rows.size());
    for (auto& [id, resource] : rows)
        resources.push_back(std::move(resource));
    return resources;
}

std::vector<ScheduleAssignment> readAssignments(const CompoundFile& file, const MppLayout& layout) {
    const Bytes records = optionalStream(file, tablePath(layout, "TBkndAssn", "FixFix   0"));
    if (records.empty())
        return {};
    const std::size_t size =
        recordSize(records, layout.assignmentRecordSize,
                   layout.assignmentRecordSize == 204 ? 238 : 204, "assignment");
    const std::size_t count = recordCount(records, size, 2 * MaximumAssignments, "assignments");
    std::vector<ScheduleAssignment> assignments;
    std::set<std::pair<int, int>> seen;
    for (std::size_t r = 0; r < count; ++r) {
        const std::size_t at = r * size;
        // Only byte 168 equal to exactly 2 marks an assignment deleted.
        if (records[at + AssignmentDeletedAt] == AssignmentDeleted)
            continue;
        ScheduleAssignment assignment;
        assignment.taskUniqueId = i32(records, at + AssignmentTaskAt, "an assignment");
        assignment.resourceUniqueId = i32(records, at + AssignmentResourceAt, "an assignment");
        // Resource -65535 stands for work without a resource.
        if (assignment.taskUniqueId <= 0 || assignment.resourceUniqueId <= 0 ||
            !seen.emplace(assignment.taskUniqueId, assignment.resourceUniqueId).second)
            continue;
        if (assignments.size() >= MaximumAssignments)
            throw Failure("it holds more assignments than can be printed");
        // Example: 5000 gives 0.5 and 10000 gives 1.0; the u16 tops out at 6.5535.
        assignment.units = u16(records, at + AssignmentUnitsAt, "an assignment") / UnitsScale;
        assignments.push_back(assignment);
    }
    return assignments;
}

} // namespace

// The calendar is read last and catches std::exception itself, so failures that escape come from
// the other tables.
void Mpp8Reader::readTables(const CompoundFile& file, const MppLayout& layout,
                            const MppProps& props, DurationUnit defaultUnit, Schedule& schedule) {
    schedule.tasks = readTasks(file, layout, defaultUnit, schedule.title);
    readLinks(file, layout, defaultUnit, schedule.tasks);
    schedule.resources = readResources(file, layout);
    schedule.assignments = readAssignments(file, layout);
    schedule.calendar = Mpp8CalendarTable::readProjectCalendar(file, layout, props);
}
