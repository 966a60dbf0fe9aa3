/*
 * Reads MPX, a delimited text format of numbered records, into a Schedule. Parser::parse walks the
 * data line by line: the first line is the header that fixes the field delimiter, and each later
 * line is converted from Windows-1252 to UTF-8, split into fields and dispatched by its record
 * number. Records 10, 11 and 12 set the number, calendar and date formats that later fields are
 * read with, record 60 or 61 sets the column layout of task records, and each 70 record becomes a
 * task, so settings only govern the records that follow them. Predecessor links are collected
 * while reading and resolved after the last task, since a link may name a later task. Every
 * problem throws Malformed, which Parse turns into a ScheduleReadError naming the file.
 */
#include "projectserver/MpxReader.h"

#include "projectserver/DurationText.h"
#include "projectserver/ProjectFileBytes.h"
#include "projectserver/ReadLimits.h"
#include "projectserver/ScheduleReadError.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <unordered_map>

namespace {

// Checked in splitRecord as each field is stored, so a line made of delimiters alone cannot grow
// the field vector past this size.
constexpr std::size_t maximumFields = 4096;

// Carries the reason text that Parse wraps, with the file name, in ScheduleReadError; Parse
// converts only this type, so any other exception passes through unchanged.
struct Malformed {
    std::string reason;
};

// Windows-1252, the "ANSI" of the files Project wrote, as UTF-8. The five unused codes become
// U+FFFD.
std::string ansiToUtf8(std::string_view data) {
    // Indexed by the byte minus 0x80 for bytes 0x80 to 0x9F only; every other byte keeps its own
    // value as the code point, so it needs no table.
    static const char16_t high[32] = {
        0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
    std::string out;
    // Each input byte yields at least one output byte, so this is a lower bound on the result's
    // size.
    out.reserve(data.size());
    // Every code point produced is below U+10000, so one to three UTF-8 bytes suffice; e.g. byte
    // 0xE9 becomes U+00E9, written as 0xC0|3 = 0xC3 and 0x80|0x29 = 0xA9.
    for (const unsigned char c : data) {
        char32_t u = c;
        if (c >= 0x80 && c < 0xA0)
            u = high[c - 0x80];
        if (u < 0x80) {
            out += static_cast<char>(u);
        } else if (u < 0x800) {
            out += static_cast<char>(0xC0 | (u >> 6));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (u >> 12));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return out;
}

std::vector<std::string> splitRecord(const std::string& line, char delimiter) {
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < line.size() && line[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == '"' && field.empty()) {
            quoted = true;
        } else if (c == delimiter) {
            fields.push_back(std::move(field));
            field.clear();
            if (fields.size() > maximumFields)
                throw Malformed{"a record has more fields than any MPX file"};
        } else {
            field += c;
        }
    }
    // The last field is pushed even when empty, so n delimiters always give n+1 fields and
    // record() can always read f[0], even for a line with no delimiter.
    fields.push_back(std::move(field));
    return fields;
}

std::string lower(std::string s) {
    // Each byte passes through unsigned char because std::tolower is undefined for negative
    // values, which bytes above 0x7F have where char is signed.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Only spaces and tabs are removed, from both ends; text made only of them gives an empty string.
std::string trim(const std::string& s) {
    const auto begin = s.find_first_not_of(" \t");
    if (begin == std::string::npos)
        return {};
    return s.substr(begin, s.find_last_not_of(" \t") - begin + 1);
}

// Task fields by their MPX numbers, and the names record 60 gives them.
enum TaskField {
    Name = 1,
    OutlineLevel = 3,
    Duration = 40,
    PercentComplete = 44,
    Start = 50,
    Finish = 51,
    Predecessors = 70,
    UniqueIdPredecessors = 71,
    Milestone = 81,
    Id = 90,
    UniqueId = 98,
    Summary = 120,
};

// Keys are lower case because record 60 names are trimmed and lowered before lookup; a name not
// listed gets the code -1 and its column is ignored.
const std::map<std::string, int>& fieldNames() {
    static const std::map<std::string, int> names = {
        {"name", Name},
        {"outline level", OutlineLevel},
        {"duration", Duration},
        {"% complete", PercentComplete},
        {"start", Start},
        {"finish", Finish},
        {"predecessors", Predecessors},
        {"unique id predecessors", UniqueIdPredecessors},
        {"milestone", Milestone},
        {"id", Id},
        {"unique id", UniqueId},
        {"summary", Summary},
    };
    return names;
}

// Kept until every task is read, because the reference may name a task further down the file; task
// is the successor's index in the schedule's task list.
struct PendingLink {
    std::size_t task;
    int reference; // an ID or a unique ID, as the field said
    bool byUniqueId;
    ScheduleLink link;
};

class Parser {
public:
    Schedule parse(std::string_view data, const std::string& fileName) {
        std::size_t lineStart = 0;
        while (lineStart < data.size()) {
            std::size_t lineEnd = data.find('\n', lineStart);
            if (lineEnd == std::string::npos)
                lineEnd = data.size();
            // Counted before any check, so every error message names the one-based line being
            // read.
            ++m_lineNumber;
            // A record's fields are short; one line longer than any value may be is refused
            // before it is copied.
            if (lineEnd - lineStart > ReadLimits::fieldLength)
                throw Malformed{"line " + std::to_string(m_lineNumber) + " is longer than " +
                                std::to_string(ReadLimits::fieldLength) +
                                " characters, more than any MPX record"};
            // The slice stops before the '\n'; a '\r' before it is ASCII and survives the
            // conversion unchanged, and is dropped next, so LF and CRLF files read alike.
            std::string line = ansiToUtf8(data.substr(lineStart, lineEnd - lineStart));
            // When no newline was found lineEnd is data.size(), and this step ends the loop.
            lineStart = lineEnd + 1;
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            // The first line is always taken as the header, even if blank, so a file that does not
            // begin with MPX fails at once.
            if (m_lineNumber == 1) {
                header(line);
                continue;
            }
            // Lines holding only spaces, tabs and the byte 0x1a are skipped rather than read as
            // records.
            if (line.empty() || line.find_first_not_of(" \t\x1a") == std::string::npos)
                continue;
            record(splitRecord(line, m_delimiter));
        }
        // Only empty data gets here, since any byte at all makes a first line.
        if (m_lineNumber == 0)
            throw Malformed{"the file is empty"};
        // Resolved after all tasks are stored, so links may name tasks that come later in the
        // file.
        resolveLinks();
        // A file with no 30 record, or an empty title there, is titled by its file name without
        // directory or extension, e.g. "plan" for "/x/plan.mpx".
        if (m_schedule.title.empty())
            m_schedule.title = std::filesystem::path(fileName).stem().string();
        return std::move(m_schedule);
    }

private:
    // Appends the current line number; being noreturn lets a caller such as yesNo end on it with
    // no return value.
    [[noreturn]] void fail(const std::string& what) {
        throw Malformed{what + " on line " + std::to_string(m_lineNumber)};
    }

    // The fourth character is the delimiter, e.g. "MPX;..." gives ';'. Letters, digits, the quote
    // and '\r' are refused, since they would clash with field text, quoting or line ends.
    void header(const std::string& line) {
        if (line.size() < 4 || line.compare(0, 3, "MPX") != 0)
            throw Malformed{"it is not an MPX file (no MPX header)"};
        m_delimiter = line[3];
        if (std::isalnum(static_cast<unsigned char>(m_delimiter)) || m_delimiter == '"' ||
            m_delimiter == '\r')
            throw Malformed{"the MPX header names no field delimiter"};
    }

    // The file's decimal separator is replaced by '.' before strtod, so with ',' the text "1,5"
    // reads as 1.5. The whole trimmed text must be consumed and finite, so empty text, "1.5h",
    // "inf" and "nan" all fail.
    double decimal(const std::string& text) {
        std::string s = trim(text);
        for (char& c : s)
            if (c == m_decimalSeparator)
                c = '.';
        char* end = nullptr;
        const double v = std::strtod(s.c_str(), &end);
        if (s.empty() || end != s.c_str() + s.size() || !std::isfinite(v))
            fail("the number \"" + text.substr(0, 40) + "\" is not valid");
        return v;
    }

    // stoll throws for text without digits or outside long long; both end as used = 0 and so fail
    // below. The range check runs on the long long before narrowing, and every caller's maximum
    // fits in int, so the cast is exact.
    int integer(const std::string& text, const char* field, long long minimum, long long maximum) {
        const std::string s = trim(text);
        std::size_t used = 0;
        long long v = 0;
        try {
            v = std::stoll(s, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        if (s.empty() || used != s.size() || v < minimum || v > maximum)
            fail(std::string("the ") + field + " \"" + text.substr(0, 40) + "\" is not valid");
        return static_cast<int>(v);
    }

    // Case does not matter; an empty field counts as false, and any form not listed fails.
    bool yesNo(const std::string& text, const char* field) {
        const std::string s = lower(trim(text));
        if (s == "yes" || s == "1" || s == "true")
            return true;
        if (s == "no" || s == "0" || s == "false" || s.empty())
            return false;
        fail(std::string("the ") + field + " flag \"" + text.substr(0, 40) + "\" is not valid");
    }

    // The date is three digit runs, each of at most four digits, split by the date separator and
    // ordered by m_dateOrder: 0 month first, 1 day first, 2 year first. With order 1 and '/', "Fri
    // 17/10/14 3:30 pm" becomes 17 October 2014, 15:30. Two-digit years below 30 fall in the
    // 2000s, others in the 1900s. Without a time, the default start or finish time is used, chosen
    // by finish.
    std::optional<ScheduleTime> date(const std::string& text, bool finish) {
        std::string s = trim(text);
        if (s.empty() || lower(s) == "na")
            return std::nullopt;
        // A leading weekday name ("Fri 17/10/14") says nothing the numbers don't.
        std::size_t i = 0;
        while (i < s.size() && !std::isdigit(static_cast<unsigned char>(s[i])))
            ++i;
        s = s.substr(i);
        int numbers[3] = {0, 0, 0};
        std::size_t pos = 0;
        for (int part = 0; part < 3; ++part) {
            if (part > 0) {
                if (pos >= s.size() || s[pos] != m_dateSeparator)
                    fail("the date \"" + text.substr(0, 40) + "\" is not valid");
                ++pos;
            }
            const std::size_t begin = pos;
            // Stopping at four digits makes a longer run fail at the next separator check, or in
            // the time parse for the last part, and keeps stoi within int range.
            while (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos])) &&
                   pos - begin < 4)
                ++pos;
            if (pos == begin)
                fail("the date \"" + text.substr(0, 40) + "\" is not valid");
            numbers[part] = std::stoi(s.substr(begin, pos - begin));
        }
        int day = numbers[0], month = numbers[1], year = numbers[2];
        if (m_dateOrder == 0) {
            month = numbers[0];
            day = numbers[1];
        } else if (m_dateOrder == 2) {
            year = numbers[0];
            month = numbers[1];
            day = numbers[2];
        }
        if (year < 100)
            year += year < 30 ? 2000 : 1900;
        int minutes = finish ? m_defaultFinishTime : m_defaultStartTime;
        const std::string rest = lower(trim(s.substr(pos)));
        if (!rest.empty()) {
            int hour = 0, minute = 0;
            char separator = 0;
            int used = 0;
            if (std::sscanf(rest.c_str(), "%2d%c%2d%n", &hour, &separator, &minute, &used) != 3 ||
                separator != m_timeSeparator)
                fail("the time in \"" + text.substr(0, 40) + "\" is not valid");
            const std::string suffix = trim(rest.substr(static_cast<std::size_t>(used)));
            if (!suffix.empty()) {
                // hour % 12 makes 12 pm stay 12 and 12 am become 0; e.g. 12:15 am gives 0:15.
                if (suffix == m_pm || suffix == "pm" || suffix == "p")
                    hour = hour % 12 + 12;
                else if (suffix == m_am || suffix == "am" || suffix == "a")
                    hour = hour % 12;
                else
                    fail("the time in \"" + text.substr(0, 40) + "\" is not valid");
            }
            if (hour > 24 || minute > 59)
                fail("the time in \"" + text.substr(0, 40) + "\" is not valid");
            minutes = hour * 60 + minute;
        }
        if (month < 1 || month > 12 || day < 1 || day > 31 || year < 1 || year > 9999)
            fail("the date \"" + text.substr(0, 40) + "\" is not valid");
        const ScheduleTime result =
            ScheduleTime::fromParts(year, month, day, minutes / 60, minutes % 60);
        // Only the date, without the time, is turned back into parts; if the month or day that
        // comes back differs from the one given, the date is refused.
        int cy, cm, cd, ch, cmi;
        ScheduleTime::fromParts(year, month, day).toParts(cy, cm, cd, ch, cmi);
        if (cm != month || cd != day)
            fail("the date \"" + text.substr(0, 40) + "\" is not valid");
        return result;
    }

    // Dispatches on the trimmed record number in field 0; unknown record types are ignored.
    // field() returns empty text past the end, so a short record leaves the settings it lacks
    // unchanged.
    void record(const std::vector<std::string>& f) {
        const std::string type = trim(f[0]);
        auto field = [&](std::size_t i) -> std::string { return i < f.size() ? f[i] : ""; };
        if (type == "10") {
            const std::string separator = field(5);
            if (separator.size() == 1)
                m_decimalSeparator = separator[0];
        } else if (type == "11") {
            // Read with the decimal separator set so far, then stored in whole minutes, e.g. 7.5
            // hours a day gives 450.
            if (!trim(field(4)).empty()) {
                const double hours = decimal(field(4));
                if (hours <= 0 || hours > 24)
                    fail("the hours per day are not valid");
                m_schedule.minutesPerDay = static_cast<int>(std::lround(hours * 60));
            }
            if (!trim(field(5)).empty()) {
                const double hours = decimal(field(5));
                if (hours <= 0 || hours > 168)
                    fail("the hours per week are not valid");
                m_schedule.minutesPerWeek = static_cast<int>(std::lround(hours * 60));
            }
        } else if (type == "12") {
            if (!trim(field(1)).empty())
                m_dateOrder = integer(field(1), "date order", 0, 2);
            if (!trim(field(3)).empty())
                m_defaultStartTime = integer(field(3), "default start time", 0, 24 * 60 - 1);
            // Recomputed on every 12 record from the current start time and working day, plus an
            // hour, capped at 23:59; e.g. start 480 with 480 minutes a day gives 480 + 480 + 60 =
            // 1020, 17:00.
            m_defaultFinishTime =
                std::min(24 * 60 - 1, m_defaultStartTime + m_schedule.minutesPerDay + 60);
            if (field(4).size() == 1)
                m_dateSeparator = field(4)[0];
            if (field(5).size() == 1)
                m_timeSeparator = field(5)[0];
            // Stored lower case because date() compares them with lowered text.
            if (!field(6).empty())
                m_am = lower(field(6));
            if (!field(7).empty())
                m_pm = lower(field(7));
        } else if (type == "30") {
            m_schedule.title = field(1);
            ReadLimits::capText(m_schedule.title);
            // Read with whatever date settings records 12 have set before this record.
            m_schedule.projectStart = date(field(5), false);
        } else if (type == "60") {
            // A 60 record applies only while no layout exists, so an earlier 60 or 61 wins, while
            // a 61 always replaces the layout. Each column after the type gets a code, -1 when
            // unknown, so positions stay aligned with task fields.
            if (m_codes.empty()) {
                for (std::size_t i = 1; i < f.size(); ++i) {
                    const auto found = fieldNames().find(lower(trim(f[i])));
                    m_codes.push_back(found == fieldNames().end() ? -1 : found->second);
                }
            }
        } else if (type == "61") {
            m_codes.clear();
            for (std::size_t i = 1; i < f.size(); ++i)
                m_codes.push_back(trim(f[i]).empty() ? -1
                                                     : integer(f[i], "field number", 0, 10000));
        } else if (type == "70") {
            task(f);
        }
    }

    // Field i takes the meaning of layout code i-1; fields past the layout are ignored, and fields
    // a task lacks keep the ScheduleTask defaults.
    void task(const std::vector<std::string>& f) {
        if (m_codes.empty())
            fail("a task comes before the task field definition");
        if (m_schedule.tasks.size() >= ReadLimits::tasks)
            throw Malformed{"it holds more tasks than can be printed"};
        ScheduleTask t;
        bool haveUniqueId = false;
        std::string predecessors;
        std::string uniquePredecessors;
        for (std::size_t i = 1; i < f.size() && i - 1 < m_codes.size(); ++i) {
            const std::string& v = f[i];
            switch (m_codes[i - 1]) {
            case Name:
                t.name = v;
                ReadLimits::capText(t.name);
                break;
            case OutlineLevel:
                if (!trim(v).empty())
                    t.outlineLevel = integer(v, "outline level", 0, 1000);
                break;
            case Duration:
                if (!trim(v).empty()) {
                    const auto d = DurationText::parseMpx(trim(v), m_decimalSeparator, m_schedule);
                    if (!d)
                        fail("the duration \"" + v.substr(0, 40) + "\" is not valid");
                    t.duration = *d;
                }
                break;
            // A trailing '%' is dropped and the value, 0 to 100, is rounded half away from zero,
            // e.g. "37.5%" gives 38.
            case PercentComplete: {
                std::string p = trim(v);
                if (!p.empty() && p.back() == '%')
                    p.pop_back();
                if (!p.empty()) {
                    const double value = decimal(p);
                    if (value < 0 || value > 100)
                        fail("the percent complete \"" + v.substr(0, 40) + "\" is not valid");
                    t.percentComplete = static_cast<int>(std::lround(value));
                }
                break;
            }
            case Start:
                t.start = date(v, false);
                break;
            case Finish:
                t.finish = date(v, true);
                break;
            case Predecessors:
                predecessors = v;
                break;
            case UniqueIdPredecessors:
                uniquePredecessors = v;
                break;
            case Milestone:
                t.milestone = yesNo(v, "milestone");
                break;
            case Id:
                // Unlike the unique ID, an ID field that is empty fails, since integer() refuses
                // empty text.
                t.id = integer(v, "ID", 0, std::numeric_limits<int>::max());
                break;
            case UniqueId:
                if (!trim(v).empty()) {
                    t.uniqueId = integer(v, "unique ID", 0, std::numeric_limits<int>::max());
                    haveUniqueId = true;
                }
                break;
            case Summary:
                t.summary = yesNo(v, "summary");
                break;
            default:
                break;
            }
        }
        // Without a unique ID the ID stands in, so resolveLinks can map either kind of reference.
        if (!haveUniqueId)
            t.uniqueId = t.id;
        t.blank = t.name.empty() && !t.start && !t.finish;
        // Taken before push_back, so it is the index the task gets below.
        const std::size_t index = m_schedule.tasks.size();
        // Unique-ID predecessors win; the ID list is read only when the unique-ID list is empty.
        if (!uniquePredecessors.empty())
            links(index, uniquePredecessors, true);
        else if (!predecessors.empty())
            links(index, predecessors, false);
        m_schedule.tasks.push_back(std::move(t));
    }

    // Items are separated by the delimiter or ';'. Each is a number, an optional upper-case type
    // pair and an optional signed lag: "12SS+2d" gives reference 12, StartToStart and the lag
    // DurationText reads from "2d". Without a pair the link keeps ScheduleLink's default type; a
    // lag ending in '%' is accepted but leaves the lag at its default.
    void links(std::size_t task, const std::string& text, bool byUniqueId) {
        std::size_t pos = 0;
        // Looping while pos equals the size visits a trailing empty item, which is skipped; the
        // step past the last delimiter ends the loop.
        while (pos <= text.size()) {
            std::size_t end = text.find_first_of(std::string(1, m_delimiter) + ";", pos);
            if (end == std::string::npos)
                end = text.size();
            const std::string item = trim(text.substr(pos, end - pos));
            pos = end + 1;
            if (item.empty())
                continue;
            // Bounds links to ten per allowed task, checked before each new link is stored.
            if (m_links.size() >= 10 * ReadLimits::tasks)
                throw Malformed{"it holds more task links than can be printed"};
            std::size_t i = 0;
            while (i < item.size() && std::isdigit(static_cast<unsigned char>(item[i])))
                ++i;
            // More than ten digits is refused before integer() range-checks the number against
            // int.
            if (i == 0 || i > 10)
                fail("the predecessor \"" + item.substr(0, 40) + "\" is not valid");
            PendingLink link{task, 0, byUniqueId, {}};
            link.reference =
                integer(item.substr(0, i), "predecessor", 0, std::numeric_limits<int>::max());
            // Only an exact pair counts; anything else after the number is taken as a lag and must
            // begin with '+' or '-'.
            const std::string type = item.substr(i, 2);
            if (type == "FS" || type == "SS" || type == "FF" || type == "SF") {
                link.link.type = type == "FS"   ? LinkType::FinishToStart
                                 : type == "SS" ? LinkType::StartToStart
                                 : type == "FF" ? LinkType::FinishToFinish
                                                : LinkType::StartToFinish;
                i += 2;
            }
            const std::string lag = item.substr(i);
            if (!lag.empty()) {
                if (lag[0] != '+' && lag[0] != '-')
                    fail("the predecessor \"" + item.substr(0, 40) + "\" is not valid");
                if (lag.back() != '%') {
                    const auto d =
                        DurationText::parseMpx(lag.substr(1), m_decimalSeparator, m_schedule);
                    if (!d)
                        fail("the lag of \"" + item.substr(0, 40) + "\" is not valid");
                    link.link.lagTenthsOfMinute =
                        lag[0] == '-' ? -d->tenthsOfMinute : d->tenthsOfMinute;
                    link.link.lagUnit = d->unit;
                }
            }
            m_links.push_back(link);
        }
    }

    // An ID reference is mapped to the unique ID of the task with that ID; with duplicate IDs,
    // emplace keeps the first task's. Unique-ID references are stored as given.
    void resolveLinks() {
        std::unordered_map<int, int> uniqueIdOfId;
        for (const auto& t : m_schedule.tasks)
            uniqueIdOfId.emplace(t.id, t.uniqueId);
        for (auto& pending : m_links) {
            ScheduleLink link = pending.link;
            if (pending.byUniqueId) {
                link.predecessorUniqueId = pending.reference;
            } else {
                const auto found = uniqueIdOfId.find(pending.reference);
                if (found == uniqueIdOfId.end())
                    continue; // a link to a task that is not in the file draws nothing
                link.predecessorUniqueId = found->second;
            }
            m_schedule.tasks[pending.task].predecessors.push_back(link);
        }
    }

    Schedule m_schedule;
    std::vector<int> m_codes;
    std::vector<PendingLink> m_links;
    std::size_t m_lineNumber = 0;
    // These settings start at these values and change only as records 10 and 12 are read.
    char m_delimiter = ',';
    char m_decimalSeparator = '.';
    char m_dateSeparator = '/';
    char m_timeSeparator = ':';
    int m_dateOrder = 0;
    int m_defaultStartTime = 8 * 60;
    int m_defaultFinishTime = 17 * 60;
    std::string m_am = "am";
    std::string m_pm = "pm";
};

} // namespace

// The path also serves as the file name for the default title and for error messages.
Schedule MpxReader::Read(const std::string& path) {
    return Parse(ProjectFileBytes::read(path), path);
}

Schedule MpxReader::Parse(std::string_view data, const std::string& fileName) {
    try {
        return Parser().parse(data, fileName);
    } catch (const Malformed& malformed) {
        throw ScheduleReadError(fileName, malformed.reason);
    }
}

// Checks only the MPX prefix, not the delimiter, so Parse can still refuse data accepted here.
bool MpxReader::Recognises(std::string_view data) {
    return data.size() >= 4 && data.substr(0, 3) == "MPX";
}
