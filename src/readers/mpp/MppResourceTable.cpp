/*
 * Turns a project's resource sheet and assignment table into schedule rows. Both tables are read
 * the same way: the FixedMeta index gives each row's flags and its offset into FixedData, the
 * field map from Props says where each field sits in a record, and the VarMeta/Var2Data pair holds
 * variable-length values keyed by the row's unique ID. A row is kept only when it is not flagged,
 * its record starts inside FixedData, and its unique ID is new and has at least one variable
 * value. Resources come out ordered by their ID, and assignments by their unique ID.
 */
#include "readers/mpp/MppResourceTable.h"

#include "platform/Failure.h"
#include "readers/mpp/LittleEndian.h"
#include "readers/mpp/MppFieldMap.h"
#include "readers/mpp/MppRecordView.h"
#include "readers/mpp/MppVarData.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace LittleEndian;

constexpr std::uint32_t MetaMagic = 0xFADFADBA;
constexpr std::size_t MetaHeaderSize = 16;

constexpr std::uint32_t KeyResourceFieldMap = 0x00020015;
constexpr std::uint32_t KeyResourceFieldMapCopy = 0x03000015;
constexpr std::uint32_t KeyAssignmentFieldMap = 0x00020017;
constexpr std::uint32_t KeyAssignmentFieldMapCopy = 0x03000017;

constexpr std::size_t ResourceMetaItemSize = 37;
constexpr std::size_t ResourcePlaceholderRows = 3;
constexpr std::uint32_t FieldResourceUniqueId = 27;
constexpr std::uint32_t FieldResourceId = 0;
constexpr std::uint32_t FieldResourceName = 1;

constexpr std::size_t AssignmentMetaItemSize = 34;
constexpr std::uint32_t FieldAssignmentUniqueId = 0;
constexpr std::uint32_t FieldAssignmentTask = 1;
constexpr std::uint32_t FieldAssignmentResource = 2;
constexpr std::uint32_t FieldAssignmentUnits = 7;
// Units are stored with 100 % as 10000.
constexpr double UnitsScale = 10000.0;

// Far beyond any resource sheet; a file that claims more is refused, not truncated.
constexpr std::size_t MaximumResources = 1'000'000;
constexpr std::size_t MaximumAssignments = 4'000'000;

// Takes the field map from Props under key, falling back to copy whenever key is not present.
MppFieldMap fieldMap(const MppTableSource& source, std::uint32_t key, std::uint32_t copy) {
    const std::uint32_t found = source.props.has(key) ? key : copy;
    return MppFieldMap(source.props.bytes(found), source.layout.wideVarEntries);
}

// The item offsets of a FixedMeta index, and where each record ends: at the next larger offset
// (offsets come in any order and can repeat) or at the end of the data.
struct Records {
    std::vector<std::uint32_t> offsets;
    std::vector<std::uint32_t> sorted;

    // Finds the first distinct offset strictly greater than this one. For example, with offsets
    // 40, 0, 40, 100 and 120 bytes of data, sorted is 0, 40, 100: end(40) is 100 and end(100) is
    // 120.
    std::size_t end(std::uint32_t offset, std::size_t dataSize) const {
        const auto next = std::upper_bound(sorted.begin(), sorted.end(), offset);
        return next == sorted.end() ? dataSize : std::min<std::size_t>(*next, dataSize);
    }
};

// The index is a 16-byte header that must start with MetaMagic, followed by fixed-size items whose
// record offset is the u32 at byte 4 of each item. A partial item at the end is ignored: 16 + 2 *
// 37 + 10 bytes gives two resource items. A header that is too short or has the wrong magic throws
// Failure.
Records records(const Bytes& meta, std::size_t itemSize, const char* what) {
    if (!fits(meta, 0, MetaHeaderSize) || u32(meta, 0, what) != MetaMagic)
        throw Failure(std::string("the file is damaged: its ") + what + " is not readable");
    Records result;
    const std::size_t items = (meta.size() - MetaHeaderSize) / itemSize;
    result.offsets.reserve(items);
    for (std::size_t i = 0; i < items; ++i)
        result.offsets.push_back(u32(meta, MetaHeaderSize + i * itemSize + 4, what));
    // Keeps a sorted copy without duplicates so that end() can binary-search it, while offsets
    // keeps the index order that the flags line up with.
    result.sorted = result.offsets;
    std::sort(result.sorted.begin(), result.sorted.end());
    result.sorted.erase(std::unique(result.sorted.begin(), result.sorted.end()),
                        result.sorted.end());
    return result;
}

} // namespace

std::vector<ScheduleResource> MppResourceTable::readResources(const MppTableSource& source) {
    const Bytes meta = source.stream("TBkndRsc/FixedMeta");
    if (meta.empty())
        return {};
    const Bytes data = source.fixedData("TBkndRsc/FixedData");
    const MppFieldMap map = fieldMap(source, KeyResourceFieldMap, KeyResourceFieldMapCopy);
    // recordSize(0) is the size of a block-0 record. A map that gives zero leaves no field to
    // read, so the table reads as empty.
    const std::size_t fullSize = map.recordSize(0);
    if (fullSize == 0)
        return {};
    const MppVarData varData(source.stream("TBkndRsc/VarMeta"), source.stream("TBkndRsc/Var2Data"),
                             source.layout.wideVarEntries);
    const Records index = records(meta, ResourceMetaItemSize, "resource index");
    const auto nameKey = map.varKey(FieldResourceName);

    std::vector<std::pair<int, ScheduleResource>> rows;
    std::set<int> seen;
    // The loop starts past the placeholder rows, so their flags are never checked.
    for (std::size_t i = ResourcePlaceholderRows; i < index.offsets.size(); ++i) {
        const std::uint32_t flags =
            u32(meta, MetaHeaderSize + i * ResourceMetaItemSize, "the resource index");
        if (flags & 0x06)
            continue; // deleted, or a placeholder
        const std::uint32_t offset = index.offsets[i];
        // A resource record must hold the whole mapped size before the next record or the end of
        // the data. A shorter record is skipped rather than read in part.
        if (offset >= data.size() || index.end(offset, data.size()) - offset < fullSize)
            continue;
        const MppRecordView record(map, data, offset, fullSize, nullptr, 0, 0);
        const auto uniqueId = record.value(FieldResourceUniqueId, 4);
        // The signed cast makes any ID with the top bit set read as negative, so it is skipped
        // together with 0.
        if (!uniqueId || static_cast<std::int32_t>(*uniqueId) <= 0 || !varData.hasAny(*uniqueId))
            continue; // Project's own resource 0, or a row without values: not a resource
        // The first live row with a given unique ID wins, and later rows with that ID are dropped.
        if (!seen.insert(static_cast<int>(*uniqueId)).second)
            continue;
        // The limit is checked before each row is added, so at most MaximumResources rows are kept
        // before the file is refused.
        if (rows.size() >= MaximumResources)
            throw Failure("it holds more resources than can be printed");
        ScheduleResource resource;
        resource.uniqueId = static_cast<int>(*uniqueId);
        if (nameKey)
            resource.name = varData.text(*uniqueId, *nameKey);
        // A row without an ID field sorts as ID 0.
        const int id = static_cast<std::int32_t>(record.value(FieldResourceId, 4).value_or(0));
        rows.emplace_back(id, std::move(resource));
    }
    // A stable sort keeps rows that share an ID in index order.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<ScheduleResource> resources;
    resources.reserve(rows.size());
    for (auto& [id, resource] : rows)
        resources.push_back(std::move(resource));
    return resources;
}

std::vector<ScheduleAssignment> MppResourceTable::readAssignments(const MppTableSource& source) {
    const Bytes meta = source.stream("TBkndAssn/FixedMeta");
    if (meta.empty())
        return {};
    const Bytes data = source.fixedData("TBkndAssn/FixedData");
    const MppFieldMap map = fieldMap(source, KeyAssignmentFieldMap, KeyAssignmentFieldMapCopy);
    const std::size_t fullSize = map.recordSize(0);
    if (fullSize == 0)
        return {};
    const MppVarData varData(source.stream("TBkndAssn/VarMeta"),
                             source.stream("TBkndAssn/Var2Data"), source.layout.wideVarEntries);
    const Records index = records(meta, AssignmentMetaItemSize, "assignment index");
    const auto unitsAt = map.fixed(FieldAssignmentUnits);

    std::map<int, ScheduleAssignment> byUniqueId;
    std::set<int> seen;
    // No placeholder rows are skipped here, and the only flag checked is the first byte of each
    // item.
    for (std::size_t i = 0; i < index.offsets.size(); ++i) {
        if (meta[MetaHeaderSize + i * AssignmentMetaItemSize] != 0)
            continue; // deleted
        const std::uint32_t offset = index.offsets[i];
        if (offset >= data.size())
            continue;
        // Records can be shorter than the map says; what is missing reads as absent.
        const std::size_t length = std::min(index.end(offset, data.size()) - offset, fullSize);
        const MppRecordView record(map, data, offset, length, nullptr, 0, 0);
        const auto uniqueId = record.value(FieldAssignmentUniqueId, 4);
        if (!uniqueId || !varData.hasAny(*uniqueId))
            continue;
        // Stale copies of a row follow the live one.
        if (!seen.insert(static_cast<std::int32_t>(*uniqueId)).second)
            continue;
        ScheduleAssignment assignment;
        assignment.taskUniqueId =
            static_cast<std::int32_t>(record.value(FieldAssignmentTask, 4).value_or(0));
        assignment.resourceUniqueId =
            static_cast<std::int32_t>(record.value(FieldAssignmentResource, 4).value_or(0));
        // Task 0 holds the budget resources' assignments, which no bar shows; resource -65535
        // stands for work without a resource.
        if (assignment.taskUniqueId <= 0 || assignment.resourceUniqueId <= 0)
            continue;
        // Units are an 8-byte double, read only when they lie in block 0 and inside this record's
        // length. A stored 5000.0 gives 0.5, which is 50 %. A negative or non-finite value becomes
        // 0.
        if (unitsAt && unitsAt->block == 0 && std::size_t{unitsAt->offset} + 8 <= length) {
            const double units = f64(data, offset + unitsAt->offset, "an assignment") / UnitsScale;
            assignment.units = std::isfinite(units) && units >= 0 ? units : 0.0;
        }
        if (byUniqueId.size() >= MaximumAssignments)
            throw Failure("it holds more assignments than can be printed");
        // The map keyed by unique ID orders the output in ascending unique ID.
        byUniqueId.emplace(static_cast<std::int32_t>(*uniqueId), assignment);
    }
    std::vector<ScheduleAssignment> assignments;
    assignments.reserve(byUniqueId.size());
    for (const auto& [uniqueId, assignment] : byUniqueId)
        assignments.push_back(assignment);
    return assignments;
}
