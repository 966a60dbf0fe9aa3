/*
 * Reads a schedule stored as XML into a Schedule: the project settings, the tasks with their first
 * baseline and predecessor links, the resources, the assignments and the project calendar.
 * checkPieces scans the raw bytes first. Parser then walks the XML with a QXmlStreamReader and
 * keeps its own count of open elements, so each reading method consumes exactly the element it was
 * handed. Calendars are only collected while reading, because the project's CalendarUID may come
 * before or after them; they are merged once the root element has ended. Every failure inside is
 * thrown as Malformed and rethrown as a ScheduleReadError that carries the file name.
 */
#include "readers/MspdiReader.h"

#include "schedule/BaseCalendarWalk.h"
#include "schedule/CalendarRecurrence.h"
#include "schedule/DurationText.h"
#include "schedule/ReadLimits.h"
#include "schedule/ScheduleReadError.h"

#include <QByteArray>
#include <QXmlStreamReader>

#include <algorithm>
#include <array>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>

namespace {

// Caps on how many entries are kept, so a huge or hostile file cannot grow the vectors without
// bound; going past a count cap fails the read, while the per-calendar exception cap silently
// drops the extra entries.
constexpr std::size_t maximumLinksPerTask = 10'000;
// One message shared by checkPieces and firstElement, so a document type declaration is reported
// the same way whichever of them finds it.
const char* const documentType =
    "it declares a document type (<!DOCTYPE>), which Project never writes into its XML files";
constexpr std::size_t maximumResources = 1'000'000;
constexpr std::size_t maximumAssignments = 4'000'000;
constexpr std::size_t maximumCalendars = 100'000;
constexpr std::size_t maximumExceptionsPerCalendar = 10'000;
// A resource unique ID that stands for no resource: work on a task without a resource.
constexpr int noResource = -65535;

// Thrown inside the parser; turned into a ScheduleReadError with the file's name.
struct Malformed {
    // A plain reason without the file name; MspdiReader::parse adds the name when it rethrows.
    std::string reason;
};

std::size_t lineAt(std::string_view data, std::size_t offset) {
    return 1 + static_cast<std::size_t>(
                   std::count(data.begin(), data.begin() + static_cast<long>(offset), '\n'));
}

// Before the XML parser sees the document: fails on a document type declaration and on any one
// piece of the document (the text between two tags, a tag, a comment, a CDATA section, a
// processing instruction) longer than a value may be, since the parser holds each piece whole.
void checkPieces(std::string_view data) {
    // Each piece runs from one '<' to the next, so a tag and the text after it are measured
    // together. A comment, CDATA section or processing instruction runs up to where its closing
    // marker starts.
    std::size_t at = 0;
    while (at < data.size()) {
        const std::string_view rest = data.substr(at);
        std::size_t end = std::string_view::npos;
        // Only checked where a piece starts, so the same text inside a comment or CDATA section
        // does not trigger it.
        if (rest.starts_with("<!DOCTYPE"))
            throw Malformed{documentType};
        if (rest.starts_with("<!--"))
            end = data.find("-->", at + 4);
        else if (rest.starts_with("<![CDATA["))
            end = data.find("]]>", at + 9);
        else if (rest.starts_with("<?"))
            end = data.find("?>", at + 2);
        else
            end = data.find('<', at + 1);
        // An unclosed comment, CDATA section or instruction, or text at the very end, runs to the
        // end of the data and is still measured.
        end = end == std::string_view::npos ? data.size() : end;
        // For example, with a limit of 1000, a piece that starts at offset 10 and ends at offset
        // 1011 is 1001 bytes long and fails; its line is reported from where it starts.
        if (end - at > ReadLimits::fieldLength)
            throw Malformed{"the value or tag at line " + std::to_string(lineAt(data, at)) +
                            " is longer than " + std::to_string(ReadLimits::fieldLength) +
                            " bytes, more than any project file holds"};
        // The next piece starts on the '<' (or the closing marker) that ended this one, so the
        // loop always moves forward by at least one byte.
        at = end;
    }
}

// Wraps a QXmlStreamReader with a depth count, m_depth. Every element entered through nextChild
// must then be consumed by text, skip or a read method, which reads up to its end tag, so that the
// caller's loop resumes at the right level.
class Parser {
public:
    // fromRawData wraps the bytes without copying them, so data must outlive the Parser;
    // MspdiReader::parse keeps it alive for the whole call.
    explicit Parser(std::string_view data)
        : m_xml(QByteArray::fromRawData(data.data(), static_cast<qsizetype>(data.size()))) {}

    // Children of the root may come in any order; unknown elements are skipped whole.
    Schedule parse(const std::string& fileName) {
        if (!firstElement())
            fail("it is not an XML document");
        // The root is tested before anything is read, so a well-formed XML file of another kind
        // fails with the name of its root element.
        if (m_xml.name() != u"Project")
            throw Malformed{"it is not a Microsoft Project XML file (its root element is <" +
                            m_xml.name().toString().toStdString() + ">)"};
        Schedule schedule;
        std::string name;
        while (nextChild()) {
            const auto element = m_xml.name();
            if (element == u"Title")
                schedule.title = text();
            else if (element == u"Name")
                name = text();
            else if (element == u"StartDate")
                schedule.projectStart = date("StartDate");
            else if (element == u"MinutesPerDay")
                schedule.minutesPerDay = number("MinutesPerDay", 1, ScheduleTime::MinutesPerDay);
            else if (element == u"MinutesPerWeek")
                schedule.minutesPerWeek = number("MinutesPerWeek", 1, ScheduleTime::MinutesPerWeek);
            else if (element == u"DaysPerMonth")
                schedule.daysPerMonth = number("DaysPerMonth", 1, 31);
            else if (element == u"Tasks")
                readTasks(schedule);
            else if (element == u"CalendarUID")
                m_projectCalendar = number("CalendarUID", -1, std::numeric_limits<int>::max());
            else if (element == u"Calendars")
                readCalendars();
            else if (element == u"Resources")
                readResources(schedule);
            else if (element == u"Assignments")
                readAssignments(schedule);
            else if (element == u"StatusDate")
                schedule.statusDate = optionalDate("StatusDate");
            else if (element == u"CurrentDate")
                schedule.currentDate = optionalDate("CurrentDate");
            else
                skip();
        }
        // nextChild also stops at the end of the input or on a parse error, so an error has to be
        // checked for here before the results are used.
        check();
        // Run only now, since CalendarUID and Calendars may come in either order.
        resolveCalendar(schedule);
        // An empty title falls back to the stem of Name, or of the file name when Name is empty:
        // "plans/site.xml" gives "site".
        if (schedule.title.empty()) {
            const std::string stem =
                std::filesystem::path(name.empty() ? fileName : name).stem().string();
            schedule.title = stem;
        }
        return schedule;
    }

private:
    // A parser error takes precedence over the given reason, so check() can pass an empty reason:
    // it calls fail only when an error exists.
    [[noreturn]] void fail(const std::string& reason) {
        if (m_xml.hasError())
            throw Malformed{"the XML is malformed at line " + std::to_string(m_xml.lineNumber()) +
                            ", column " + std::to_string(m_xml.columnNumber()) + " (" +
                            m_xml.errorString().toStdString() + ")"};
        throw Malformed{reason};
    }
    void check() {
        if (m_xml.hasError())
            fail("");
    }

    // The root element, after what comes before it; fails on a document type declaration.
    bool firstElement() {
        while (!m_xml.atEnd()) {
            const auto token = m_xml.readNext();
            if (token == QXmlStreamReader::DTD)
                throw Malformed{documentType};
            if (token == QXmlStreamReader::StartElement) {
                // The root element counts as the first open element, so later depth checks measure
                // nesting from the root.
                m_depth = 1;
                return true;
            }
        }
        return false;
    }

    // Enters the current element's next child element; false at the current element's end.
    // Every element entered counts towards the nesting limit.
    bool nextChild() {
        // Called when the reader sits inside an element. A child's start tag raises the depth; the
        // end tag of the current element lowers it and ends the caller's loop.
        while (!m_xml.atEnd()) {
            const auto token = m_xml.readNext();
            if (token == QXmlStreamReader::StartElement) {
                enter();
                return true;
            }
            if (token == QXmlStreamReader::EndElement) {
                --m_depth;
                return false;
            }
        }
        // End of input reached without the end tag, either through truncation or a parser error;
        // the caller's check() tells the two apart.
        return false;
    }

    void enter() {
        // Counts every entered element, including those inside skipped subtrees, so deep nesting
        // fails even in elements this reader ignores.
        if (++m_depth > ReadLimits::elementNesting)
            throw Malformed{"its elements nest more than " +
                            std::to_string(ReadLimits::elementNesting) + " levels deep at line " +
                            std::to_string(m_xml.lineNumber())};
    }

    // Reads to the end of the current element; its own text (not its children's), cut to
    // ReadLimits::textLength, goes to text when given.
    void readToEnd(std::string* text) {
        // The depth of the element being read; the loop ends once its own end tag brings the depth
        // below this.
        const std::size_t level = m_depth;
        while (m_depth >= level && !m_xml.atEnd()) {
            const auto token = m_xml.readNext();
            // Text is kept only at this element's own level, and appending stops once it is past
            // the limit; capText then trims what was collected.
            if (token == QXmlStreamReader::StartElement)
                enter();
            else if (token == QXmlStreamReader::EndElement)
                --m_depth;
            else if (text && m_depth == level && text->size() <= ReadLimits::textLength &&
                     (token == QXmlStreamReader::Characters ||
                      token == QXmlStreamReader::EntityReference))
                text->append(m_xml.text().toUtf8().toStdString());
        }
    }

    // Consumes the current element and everything inside it, keeping nothing.
    void skip() { readToEnd(nullptr); }

    std::string text() {
        std::string value;
        readToEnd(&value);
        check();
        // The text gathered can exceed the limit by up to one chunk, because appending stops only
        // after the limit is passed.
        ReadLimits::capText(value);
        return value;
    }

    // Only the first 40 bytes of the value are quoted, so a long bad value cannot swamp the
    // message.
    [[noreturn]] void badValue(const char* field, const std::string& value) {
        throw Malformed{"the value \"" + value.substr(0, 40) + "\" of " + field + " at line " +
                        std::to_string(m_xml.lineNumber()) + " is not valid"};
    }

    // The element's text as a whole number within [minimum, maximum].
    long long wholeNumber(const char* field, long long minimum, long long maximum) {
        const std::string value = text();
        std::size_t used = 0;
        long long n = 0;
        // std::stoll throws on text with no leading number and on values beyond long long; both
        // become the same bad-value error.
        try {
            n = std::stoll(value, &used);
        } catch (const std::exception&) {
            badValue(field, value);
        }
        // used < size rejects trailing characters: "12" is accepted, "12abc" is not.
        if (used != value.size() || n < minimum || n > maximum)
            badValue(field, value);
        return n;
    }

    int number(const char* field, long long minimum, long long maximum) {
        return static_cast<int>(wholeNumber(field, minimum, maximum));
    }

    // Lags are tenths of a minute and may exceed an int.
    std::int64_t bigNumber(const char* field) {
        // Bounds lags and slack to plus or minus 10^12 tenths of a minute.
        constexpr long long limit = 1'000'000'000'000LL;
        return wholeNumber(field, -limit, limit);
    }

    bool flag(const char* field) {
        const std::string value = text();
        // Only these four exact spellings are accepted; "True" or " 1" is a bad value.
        if (value == "1" || value == "true")
            return true;
        if (value == "0" || value == "false")
            return false;
        badValue(field, value);
    }

    ScheduleTime date(const char* field) { return dateOf(field, text()); }

    // A date that may be left empty.
    std::optional<ScheduleTime> optionalDate(const char* field) {
        const std::string value = text();
        if (value.empty())
            return std::nullopt;
        return dateOf(field, value);
    }

    ScheduleTime dateOf(const char* field, const std::string& value) {
        int y, mo, d, h = 0, mi = 0, s = 0;
        char tail = 0;
        // Accepts a date alone (3 fields) or a date with time (6 fields): "2024-05-01" and
        // "2024-05-01T08:30:00" pass. A trailing character such as the "Z" in
        // "2024-05-01T08:30:00Z" fills tail, makes 7 fields and is rejected, and so is
        // "2024-05-01T08:30" (5 fields).
        const int parts = std::sscanf(value.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h,
                                      &mi, &s, &tail);
        if ((parts != 3 && parts != 6) || y < 1 || y > 9999 || mo < 1 || mo > 12 || d < 1 ||
            d > 31 || h < 0 || h > 24 || mi < 0 || mi > 59 || s < 0 || s > 59)
            badValue(field, value);
        // The day itself must exist (not 31 April), also when 24:00 moves the time to the next.
        const ScheduleTime day = ScheduleTime::fromParts(y, mo, d);
        // Converting the day back and comparing catches days that do not exist: if fromParts lands
        // on another day, the round trip differs and the value is rejected.
        int cy, cm, cd, ch, cmi;
        day.toParts(cy, cm, cd, ch, cmi);
        if (cy != y || cm != mo || cd != d)
            badValue(field, value);
        // Seconds are checked but dropped, since the time is kept in minutes. The hour is added
        // after the day check, so "2024-05-01T24:00:00" becomes midnight at the start of 2 May.
        return ScheduleTime{day.minutes + h * ScheduleTime::MinutesPerHour + mi};
    }

    std::int64_t duration(const char* field) {
        const std::string value = text();
        const auto tenths = DurationText::parseIso8601(value);
        if (!tenths)
            badValue(field, value);
        return *tenths;
    }

    void readTasks(Schedule& schedule) {
        while (nextChild()) {
            if (m_xml.name() != u"Task") {
                skip();
                continue;
            }
            // Counted before reading, so the file fails as soon as one task more than the limit
            // appears.
            if (schedule.tasks.size() >= ReadLimits::tasks)
                throw Malformed{"it holds more tasks than can be printed"};
            schedule.tasks.push_back(readTask());
        }
        check();
    }

    ScheduleTask readTask() {
        ScheduleTask task;
        // Kept aside and applied after the loop, since DurationFormat and Estimated may come
        // before or after Duration.
        std::optional<int> durationFormat;
        bool estimated = false;
        while (nextChild()) {
            const auto e = m_xml.name();
            if (e == u"UID")
                task.uniqueId = number("UID", 0, std::numeric_limits<int>::max());
            else if (e == u"ID")
                task.id = number("ID", 0, std::numeric_limits<int>::max());
            else if (e == u"Name")
                task.name = text();
            else if (e == u"IsNull")
                task.blank = flag("IsNull");
            else if (e == u"OutlineLevel")
                task.outlineLevel = number("OutlineLevel", 0, 1000);
            else if (e == u"Summary")
                task.summary = flag("Summary");
            else if (e == u"Milestone")
                task.milestone = flag("Milestone");
            else if (e == u"Manual")
                task.manual = flag("Manual");
            else if (e == u"Start")
                task.start = date("Start");
            else if (e == u"Finish")
                task.finish = date("Finish");
            else if (e == u"Duration")
                task.duration.tenthsOfMinute = duration("Duration");
            else if (e == u"DurationFormat")
                durationFormat = number("DurationFormat", 0, 1000);
            else if (e == u"Estimated")
                estimated = flag("Estimated");
            else if (e == u"PercentComplete")
                task.percentComplete = number("PercentComplete", 0, 100);
            else if (e == u"Critical")
                task.critical = flag("Critical");
            else if (e == u"TotalSlack")
                task.totalSlack = bigNumber("TotalSlack");
            else if (e == u"Deadline")
                task.deadline = optionalDate("Deadline");
            else if (e == u"ActualStart")
                task.actualStart = optionalDate("ActualStart");
            else if (e == u"ActualFinish")
                task.actualFinish = optionalDate("ActualFinish");
            else if (e == u"Baseline")
                readBaseline(task);
            else if (e == u"PredecessorLink") {
                if (task.predecessors.size() >= maximumLinksPerTask)
                    throw Malformed{"a task has more predecessors than can be printed"};
                task.predecessors.push_back(readLink());
            } else
                skip();
        }
        check();
        // Always set, so a task without an Estimated element ends up marked as not estimated.
        task.duration.estimated = estimated;
        // Without a DurationFormat, the duration keeps the unit it was given by default.
        if (durationFormat)
            task.duration.unit = DurationText::unitOfFormat(*durationFormat);
        return task;
    }

    // Baselines 1 to 10 are left out; the first baseline ("Baseline") has Number 0, and a
    // baseline that holds only cost or work leaves the dates and the duration blank.
    void readBaseline(ScheduleTask& task) {
        std::optional<int> number;
        std::optional<ScheduleTime> start;
        std::optional<ScheduleTime> finish;
        std::optional<std::int64_t> tenths;
        while (nextChild()) {
            const auto e = m_xml.name();
            if (e == u"Number")
                number = this->number("Baseline Number", 0, 10);
            else if (e == u"Start")
                start = optionalDate("Baseline Start");
            else if (e == u"Finish")
                finish = optionalDate("Baseline Finish");
            else if (e == u"Duration")
                tenths = duration("Baseline Duration");
            else
                skip();
        }
        check();
        // A baseline with no Number element counts as the first baseline; its absent dates or
        // duration still clear the task's baseline fields.
        if (number.value_or(0) != 0)
            return;
        task.baselineStart = start;
        task.baselineFinish = finish;
        task.baselineDuration = tenths;
    }

    // Missing elements leave the link's default values; Type is limited to 0 to 3 before it is
    // cast to LinkType.
    ScheduleLink readLink() {
        ScheduleLink link;
        while (nextChild()) {
            const auto e = m_xml.name();
            if (e == u"PredecessorUID")
                link.predecessorUniqueId =
                    number("PredecessorUID", 0, std::numeric_limits<int>::max());
            else if (e == u"Type")
                link.type = static_cast<LinkType>(number("Type", 0, 3));
            else if (e == u"LinkLag")
                link.lagTenthsOfMinute = bigNumber("LinkLag");
            else if (e == u"LagFormat")
                link.lagUnit = DurationText::unitOfFormat(number("LagFormat", 0, 1000));
            else
                skip();
        }
        check();
        return link;
    }

    // The calendar's days and exceptions as the file lists them; resolved once the whole file is
    // read, when the project calendar is known.
    struct Calendar {
        // Below zero means no base calendar; resolveCalendar stops the walk there.
        int baseUniqueId = -1;
        // Indexed by DayType minus one. An empty entry means the file does not set that day, so it
        // is taken from the base calendar.
        std::array<std::optional<bool>, 7> days;
        std::vector<CalendarRecurrence> exceptions;
        // The Project 2003 form of exceptions (WeekDay entries with DayType 0), used when the
        // calendar has no Exceptions list.
        std::vector<CalendarRecurrence> dayExceptions;
        // Set as soon as an Exceptions element appears, even an empty one, which then hides the
        // WeekDay exceptions.
        bool hasExceptionList = false;
    };

    void readResources(Schedule& schedule) {
        std::vector<std::pair<int, ScheduleResource>> resources;
        while (nextChild()) {
            if (m_xml.name() != u"Resource") {
                skip();
                continue;
            }
            // Checked against the resources kept so far; blank ones and unique ID 0 are not
            // counted.
            if (resources.size() >= maximumResources)
                throw Malformed{"it holds more resources than can be printed"};
            ScheduleResource resource;
            int id = 0;
            // ID is used only for ordering: a resource without an ID sorts first, as 0, and the ID
            // is not stored.
            bool blank = false;
            while (nextChild()) {
                const auto e = m_xml.name();
                if (e == u"UID")
                    resource.uniqueId = number("Resource UID", 0, std::numeric_limits<int>::max());
                else if (e == u"ID")
                    id = number("Resource ID", 0, std::numeric_limits<int>::max());
                else if (e == u"Name")
                    resource.name = text();
                else if (e == u"IsNull")
                    blank = flag("IsNull");
                else
                    skip();
            }
            check();
            // Unique ID 0 is Project's own nameless resource, never assigned by the user.
            if (resource.uniqueId != 0 && !blank)
                resources.emplace_back(id, std::move(resource));
        }
        check();
        // Resources come out ordered by ID; the stable sort keeps file order among equal IDs.
        std::stable_sort(resources.begin(), resources.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        schedule.resources.reserve(resources.size());
        for (auto& [id, resource] : resources)
            schedule.resources.push_back(std::move(resource));
    }

    void readAssignments(Schedule& schedule) {
        while (nextChild()) {
            if (m_xml.name() != u"Assignment") {
                skip();
                continue;
            }
            // Counts only assignments that are kept, like the resource cap.
            if (schedule.assignments.size() >= maximumAssignments)
                throw Malformed{"it holds more assignments than can be printed"};
            ScheduleAssignment assignment;
            while (nextChild()) {
                const auto e = m_xml.name();
                if (e == u"TaskUID")
                    assignment.taskUniqueId = number("TaskUID", 0, std::numeric_limits<int>::max());
                else if (e == u"ResourceUID")
                    assignment.resourceUniqueId =
                        number("ResourceUID", noResource, std::numeric_limits<int>::max());
                else if (e == u"Units")
                    assignment.units = units();
                else
                    skip();
            }
            check();
            // Task 0 holds the budget resources' assignments, which no bar shows.
            if (assignment.taskUniqueId != 0 && assignment.resourceUniqueId > 0)
                schedule.assignments.push_back(assignment);
        }
        check();
    }

    double units() {
        const std::string value = text();
        char* end = nullptr;
        const double v = std::strtod(value.c_str(), &end);
        // The empty case is tested on its own, because strtod on "" leaves end at the start, which
        // equals the end of an empty string. !(v >= 0) rejects NaN as well as negatives, and the
        // upper bound rejects infinity.
        if (value.empty() || end != value.c_str() + value.size() || !(v >= 0) || v > 1e6)
            badValue("Units", value);
        return v;
    }

    void readCalendars() {
        while (nextChild()) {
            if (m_xml.name() != u"Calendar") {
                skip();
                continue;
            }
            if (m_calendars.size() >= maximumCalendars)
                throw Malformed{"it holds more calendars than can be read"};
            // A calendar without a UID element is stored under 0.
            int uniqueId = 0;
            Calendar calendar;
            while (nextChild()) {
                const auto e = m_xml.name();
                if (e == u"UID")
                    uniqueId = number("Calendar UID", -1, std::numeric_limits<int>::max());
                else if (e == u"BaseCalendarUID")
                    calendar.baseUniqueId =
                        number("BaseCalendarUID", -65535, std::numeric_limits<int>::max());
                else if (e == u"WeekDays")
                    readWeekDays(calendar);
                else if (e == u"Exceptions")
                    readExceptions(calendar);
                else
                    skip();
            }
            check();
            // emplace leaves an existing entry in place, so with a repeated UID the first calendar
            // wins.
            m_calendars.emplace(uniqueId, std::move(calendar));
        }
        check();
    }

    void readWeekDays(Calendar& calendar) {
        while (nextChild()) {
            if (m_xml.name() != u"WeekDay") {
                skip();
                continue;
            }
            int dayType = -1;
            std::optional<bool> working;
            std::optional<ScheduleTime> from;
            std::optional<ScheduleTime> to;
            while (nextChild()) {
                const auto e = m_xml.name();
                if (e == u"DayType")
                    dayType = number("DayType", 0, 7);
                else if (e == u"DayWorking")
                    working = flag("DayWorking");
                else if (e == u"TimePeriod")
                    readTimePeriod(from, to);
                else
                    skip();
            }
            check();
            // DayType 1 to 7 sets one weekday; DayType 0 is a dated exception and needs both
            // dates, otherwise it is dropped.
            if (dayType >= 1 && working)
                calendar.days[static_cast<std::size_t>(dayType - 1)] = *working;
            else if (dayType == 0 && from && to &&
                     calendar.dayExceptions.size() < maximumExceptionsPerCalendar) {
                // The exception takes only the last TimePeriod's dates, since each one overwrites
                // from and to.
                CalendarRecurrence range;
                range.from = *from;
                range.to = *to;
                // A DayType 0 exception with no DayWorking counts as non-working.
                range.working = working.value_or(false);
                calendar.dayExceptions.push_back(range);
            }
        }
        check();
    }

    // The dates of a TimePeriod, as whole days.
    void readTimePeriod(std::optional<ScheduleTime>& from, std::optional<ScheduleTime>& to) {
        // Both dates are cut to the start of their day, so a period from 08:00 to 17:00 on one
        // date becomes that day from midnight to midnight.
        while (nextChild()) {
            const auto e = m_xml.name();
            if (e == u"FromDate")
                from = date("FromDate").startOfDay();
            else if (e == u"ToDate")
                to = date("ToDate").startOfDay();
            else
                skip();
        }
        check();
    }

    void readExceptions(Calendar& calendar) {
        // Set before reading, so an Exceptions element with no valid Exception still counts as the
        // calendar's list.
        calendar.hasExceptionList = true;
        while (nextChild()) {
            if (m_xml.name() != u"Exception") {
                skip();
                continue;
            }
            CalendarRecurrence rule;
            std::optional<ScheduleTime> from;
            std::optional<ScheduleTime> to;
            // The default of 3 gives weekday 0 when MonthItem is absent.
            int monthItem = 3;
            while (nextChild()) {
                const auto e = m_xml.name();
                if (e == u"TimePeriod")
                    readTimePeriod(from, to);
                else if (e == u"Occurrences")
                    rule.occurrences = number("Occurrences", 0, 100'000);
                else if (e == u"Type")
                    rule.kind = static_cast<CalendarRecurrence::Kind>(number("Type", 1, 7));
                else if (e == u"Period")
                    rule.period = number("Period", 0, 100'000);
                else if (e == u"DaysOfWeek")
                    rule.daysOfWeek = number("DaysOfWeek", 0, 127);
                else if (e == u"MonthItem")
                    monthItem = number("MonthItem", 0, 9);
                else if (e == u"MonthPosition")
                    rule.position = number("MonthPosition", 0, 4);
                else if (e == u"Month")
                    rule.month = number("Month", 0, 11) + 1;
                else if (e == u"MonthDay")
                    rule.monthDay = number("MonthDay", 1, 31);
                else if (e == u"DayWorking")
                    rule.working = flag("DayWorking");
                else
                    skip();
            }
            check();
            // Month items 3 to 9 name Sunday to Saturday; day, weekday and weekend day (0 to 2)
            // are not expanded.
            if (monthItem < 3 && (rule.kind == CalendarRecurrence::Kind::MonthlyByPosition ||
                                  rule.kind == CalendarRecurrence::Kind::YearlyByPosition))
                continue;
            // Maps MonthItem 3 to 9 onto weekdays 0 to 6.
            rule.weekday = monthItem - 3;
            // An exception without both dates is dropped, as is any past the per-calendar cap.
            if (from && to && calendar.exceptions.size() < maximumExceptionsPerCalendar) {
                rule.from = *from;
                rule.to = *to;
                calendar.exceptions.push_back(rule);
            }
        }
        check();
    }

    // The project calendar, following its base calendars; Monday to Friday when the file names
    // none that it holds.
    void resolveCalendar(Schedule& schedule) const {
        // Builds the chain from m_projectCalendar through each base UID; baseUniqueId below zero
        // ends it.
        const std::vector<const Calendar*> chain = BaseCalendarWalk::walk(
            m_calendars, m_projectCalendar, [](const Calendar& calendar) -> std::optional<int> {
                if (calendar.baseUniqueId < 0)
                    return std::nullopt;
                return calendar.baseUniqueId;
            });
        // With no chain, schedule.calendar keeps its default value.
        if (chain.empty())
            return;
        ScheduleCalendar calendar;
        std::vector<CalendarRecurrence> rules;
        // Walked from the chain's end to its start, so for each day the entry nearest the chain's
        // start that sets it wins. Exceptions are gathered in the same order.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            const Calendar& link = **it;
            for (std::size_t d = 0; d < 7; ++d)
                if (link.days[d])
                    calendar.workingDays[d] = *link.days[d];
            // A calendar's Exceptions list, when present, replaces its WeekDay exceptions rather
            // than adding to them.
            const auto& own = link.hasExceptionList ? link.exceptions : link.dayExceptions;
            rules.insert(rules.end(), own.begin(), own.end());
        }
        // All rules of the chain are resolved together into the calendar's exceptions.
        calendar.exceptions = CalendarRecurrence::resolve(rules);
        schedule.calendar = std::move(calendar);
    }

    QXmlStreamReader m_xml;
    // Elements open around the reader's position.
    std::size_t m_depth = 0;
    // Used when the file has no CalendarUID element.
    int m_projectCalendar = 1;
    // Held until the whole file is read; an ordered map keyed by calendar UID.
    std::map<int, Calendar> m_calendars;
};

} // namespace

Schedule MspdiReader::parse(std::string_view data, const std::string& fileName) {
    try {
        // Runs before the parser sees the data, since the parser holds each piece whole; both
        // failures come back as Malformed.
        checkPieces(data);
        return Parser(data).parse(fileName);
    } catch (const Malformed& malformed) {
        // Only Malformed is converted; other exceptions pass through unchanged.
        throw ScheduleReadError(fileName, malformed.reason);
    }
}

bool MspdiReader::recognises(std::string_view data) {
    // Only the first 64 KiB are looked at, so a large file is not read in full just to test its
    // root element.
    QXmlStreamReader xml(QByteArray::fromRawData(
        data.data(), static_cast<qsizetype>(std::min<std::size_t>(data.size(), 64 * 1024))));
    // True when the first element is Project; a parser error before any element gives false.
    return xml.readNextStartElement() && xml.name() == u"Project";
}
