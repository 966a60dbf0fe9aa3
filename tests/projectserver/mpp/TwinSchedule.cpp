/*
 * Reads a schedule from MSPDI XML using plain string searches instead of an XML parser. The whole
 * file is read into memory and the project start is taken from the first StartDate. Then each Task
 * block between Tasks and /Tasks is cut out as its own slice and its fields are picked out by
 * element name. Each PredecessorLink inside a slice becomes a link on that task. Only tags without
 * attributes are matched, and the first matching element in a slice is the one used.
 */
#include "projectserver/mpp/TwinSchedule.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

// Returns the text between the first opening tag at or after from and the next closing tag. It
// returns empty when the tag is not found or opens at or after to.
std::string element(const std::string& xml, const std::string& name, std::size_t from = 0,
                    std::size_t to = std::string::npos) {
    const std::string open = "<" + name + ">";
    const std::size_t start = xml.find(open, from);
    if (start == std::string::npos || start >= to)
        return {};
    const std::size_t end = xml.find("</" + name + ">", start);
    return xml.substr(start + open.size(), end - start - open.size());
}

// Reads the leading "year-month-dayThour:minute" and ignores seconds. It gives nullopt unless all
// five numbers are read, for example for the empty text of a missing element.
std::optional<ScheduleTime> dateTime(const std::string& text) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    if (std::sscanf(text.c_str(), "%d-%d-%dT%d:%d", &year, &month, &day, &hour, &minute) != 5)
        return std::nullopt;
    return ScheduleTime::fromParts(year, month, day, hour, minute);
}

// A missing element counts as 0.
long long number(const std::string& text) {
    return text.empty() ? 0 : std::stoll(text);
}

// "PT8H0M0S" as tenths of a minute.
std::int64_t duration(const std::string& text) {
    // Fields that sscanf cannot read stay 0. For example, PT8H0M0S gives (8*60+0)*10+0 = 4800, and
    // 30 seconds add 5, because seconds count in steps of six.
    long hours = 0, minutes = 0, seconds = 0;
    std::sscanf(text.c_str(), "PT%ldH%ldM%ldS", &hours, &minutes, &seconds);
    return (hours * 60 + minutes) * 10 + seconds / 6;
}

DurationUnit unit(int format) {
    // Only the low five bits pick the unit; the caller reads bit 0x20 separately. Any value not
    // listed here, including 7, is Days.
    switch (format & 0x1F) {
    case 3:
        return DurationUnit::Minutes;
    case 4:
        return DurationUnit::ElapsedMinutes;
    case 5:
        return DurationUnit::Hours;
    case 6:
        return DurationUnit::ElapsedHours;
    case 8:
        return DurationUnit::ElapsedDays;
    case 9:
        return DurationUnit::Weeks;
    case 10:
        return DurationUnit::ElapsedWeeks;
    case 11:
        return DurationUnit::Months;
    case 12:
        return DurationUnit::ElapsedMonths;
    default:
        return DurationUnit::Days;
    }
}

} // namespace

Schedule TwinSchedule::Read(const std::string& path) {
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("cannot open " + path);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string xml = buffer.str();

    Schedule schedule;
    schedule.projectStart = dateTime(element(xml, "StartDate"));
    // Written "<Task>" with its closing bracket, the search for a task can never match "<Tasks>".
    const std::size_t tasksAt = xml.find("<Tasks>");
    const std::size_t tasksEnd = xml.find("</Tasks>");
    for (std::size_t at = xml.find("<Task>", tasksAt); at != std::string::npos && at < tasksEnd;
         at = xml.find("<Task>", at + 1)) {
        // Cutting the slice at this task's own closing tag keeps every element search below inside
        // this task.
        const std::string task = xml.substr(at, xml.find("</Task>", at) - at);
        ScheduleTask t;
        // UID and ID must be present, because std::stoi throws on the empty text of a missing
        // element.
        t.uniqueId = std::stoi(element(task, "UID"));
        t.id = std::stoi(element(task, "ID"));
        t.name = element(task, "Name");
        // A flag is true only when its text is exactly "1".
        t.blank = element(task, "IsNull") == "1";
        t.outlineLevel = static_cast<int>(number(element(task, "OutlineLevel")));
        t.start = dateTime(element(task, "Start"));
        t.finish = dateTime(element(task, "Finish"));
        const int format = static_cast<int>(number(element(task, "DurationFormat")));
        // The third member is set from bit 0x20 of DurationFormat.
        t.duration = {duration(element(task, "Duration")), unit(format), (format & 0x20) != 0};
        t.percentComplete = static_cast<int>(number(element(task, "PercentComplete")));
        t.milestone = element(task, "Milestone") == "1";
        t.summary = element(task, "Summary") == "1";
        t.manual = element(task, "Manual") == "1";
        // Searches only this task's slice, so links from other tasks are never picked up.
        for (std::size_t link = task.find("<PredecessorLink>"); link != std::string::npos;
             link = task.find("<PredecessorLink>", link + 1)) {
            const std::string text =
                task.substr(link, task.find("</PredecessorLink>", link) - link);
            ScheduleLink l;
            l.predecessorUniqueId = std::stoi(element(text, "PredecessorUID"));
            // The number is cast straight to LinkType with no range check.
            l.type = static_cast<LinkType>(std::stoi(element(text, "Type")));
            // LinkLag is taken as a plain number of tenths of a minute, unlike the Duration text,
            // which needs converting.
            l.lagTenthsOfMinute = number(element(text, "LinkLag"));
            l.lagUnit = unit(static_cast<int>(number(element(text, "LagFormat"))));
            t.predecessors.push_back(l);
        }
        schedule.tasks.push_back(t);
    }
    return schedule;
}
