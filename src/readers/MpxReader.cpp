/*
 * Reads an MPX schedule file into a Schedule; MpxReader::parse runs a new Parser and turns its
 * Malformed failures into a ScheduleReadError naming the file. Parser::parse finds the code page
 * in the header, decodes each line, splits it by the header's delimiter and hands each record to a
 * handler chosen by its record number. Settings records (10, 11, 12) and field definition records
 * (40/41, 60/61) change how every later record is read, so their order in the file matters.
 * Durations, lags, links and assignments are only collected while lines are read, because their
 * units depend on language evidence MpxLocale gathers from the whole file, and they may name tasks
 * and resources further on. The resolve steps turn them into schedule data after the last line.
 */
#include "readers/MpxReader.h"

#include "readers/MpxLocale.h"
#include "schedule/DurationText.h"
#include "schedule/ReadLimits.h"
#include "schedule/ScheduleReadError.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <unordered_map>

#include <QByteArray>
#include <QStringDecoder>

namespace {

// Caps on what one file may hold. Exceeding any of them but maximumExceptions fails the whole
// file; calendar exceptions past their cap are dropped instead.
constexpr std::size_t maximumFields = 4096;
constexpr std::size_t maximumResources = 1'000'000;
constexpr std::size_t maximumAssignments = 4'000'000;
constexpr std::size_t maximumCalendars = 10'000;
constexpr std::size_t maximumExceptions = 10'000;

// The parser's only failure type. It carries the reason alone, and MpxReader::parse adds the file
// name when it turns it into a ScheduleReadError.
struct Malformed {
    std::string reason;
};

// Windows-1252, the "ANSI" of the files Project wrote, as UTF-8. The five unused codes become
// U+FFFD.
std::string ansiToUtf8(std::string_view data) {
    // Holds the code points for bytes 0x80 to 0x9F, indexed by the byte minus 0x80; every other
    // byte is already its own code point.
    static const char16_t high[32] = {
        0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
    std::string out;
    out.reserve(data.size());
    for (const unsigned char c : data) {
        char32_t u = c;
        if (c >= 0x80 && c < 0xA0)
            u = high[c - 0x80];
        // Every value here is below 0x10000, so one to three UTF-8 bytes cover it. 0xE9 falls in
        // the two-byte range, giving 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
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

// The header's code page field: "ANSI" is the writing machine's Windows code page, which
// Western Project writes as 1252; Russian and Chinese files name their own. The name of the
// decoder for it, or none for Windows-1252.
const char* codePageOf(std::string_view data) {
    // min turns a missing line break (npos) into the end of the data, so a one-line file still
    // yields its header.
    const std::size_t lineEnd = std::min(data.find('\n'), data.size());
    std::string_view header = data.substr(0, lineEnd);
    if (!header.empty() && header.back() == '\r')
        header.remove_suffix(1);
    std::string codePage;
    if (header.size() > 3) {
        // header[3] is the field delimiter, and the code page is whatever follows its last
        // occurrence: in "MPX,Writer,4.0,ANSI" that is "ANSI", which matches no name below and so
        // means Windows-1252. rfind finds at least position 3 itself, so last + 1 stays within the
        // header.
        const std::size_t last = header.rfind(header[3]);
        codePage = std::string(header.substr(last + 1));
        // Upper-cased so "ru" or "Zh" match as well.
        for (char& c : codePage)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    const char* name = codePage == "RU"    ? "windows-1251"
                       : codePage == "ZH"  ? "GBK"
                       : codePage == "850" ? "IBM850"
                       : codePage == "437" ? "IBM437"
                       : codePage == "MAC" ? "macintosh"
                                           : nullptr;
    // A code page Qt has no decoder for fails once here, rather than every line being decoded
    // wrongly. An empty code page field, or a header of three bytes or fewer, gives no name and so
    // Windows-1252.
    if (name && !QStringDecoder(name).isValid())
        throw Malformed{"its code page " + codePage + " cannot be read here"};
    return name;
}

// One line in the file's code page as UTF-8 (a line break is never part of a character in any
// of them, so lines decode on their own).
std::string decodeLine(std::string_view line, const char* codePage) {
    if (!codePage)
        return ansiToUtf8(line);
    // A new decoder for each line, so no partial state from one line can carry into the next.
    QStringDecoder decoder(codePage);
    // fromRawData wraps the bytes without copying them; line stays alive until the decoder has run
    // within this statement.
    const QString text =
        decoder(QByteArray::fromRawData(line.data(), static_cast<qsizetype>(line.size())));
    return text.toStdString();
}

// Splits one record at the delimiter, honouring quotes. A quote opens a quoted part only at the
// very start of a field; a doubled quote inside one is a literal quote, and the delimiter inside
// one is text. a,"b,""c""",d gives a | b,"c" | d, while a, "b" keeps the quotes in its second
// field because it began with a space. There is at least one field, empty for an empty line.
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
            // Checked after the push, so the record fails on the field beyond maximumFields.
            if (fields.size() > maximumFields)
                throw Malformed{"a record has more fields than any MPX file"};
        } else {
            field += c;
        }
    }
    fields.push_back(std::move(field));
    return fields;
}

// Byte by byte through std::tolower; used for AM/PM words and times.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Only spaces and tabs count as blanks; an all-blank string gives an empty one.
std::string trim(const std::string& s) {
    const auto begin = s.find_first_not_of(" \t");
    if (begin == std::string::npos)
        return {};
    return s.substr(begin, s.find_last_not_of(" \t") - begin + 1);
}

// The record types the reader reads, by their MPX numbers (a record's first field); it passes
// over the others.
enum class RecordType {
    CurrencySettings = 10,
    DefaultSettings = 11,
    DateTimeSettings = 12,
    BaseCalendar = 20,
    BaseCalendarException = 26,
    ProjectHeader = 30,
    ResourceFieldNames = 40,
    ResourceFieldNumbers = 41,
    Resource = 50,
    TaskFieldNames = 60,
    TaskFieldNumbers = 61,
    Task = 70,
    ResourceAssignment = 75,
};

// The number a record's first field holds, written as Project writes it (digits with no leading
// zero, blanks around them); none for anything else.
std::optional<int> recordNumber(const std::string& field) {
    // Leading zeros are refused, so "070" and "0" are no record number and their line is passed
    // over; " 70 " gives 70.
    const std::string number = trim(field);
    int value = 0;
    const char* const end = number.data() + number.size();
    const auto parsed = std::from_chars(number.data(), end, value);
    if (number.empty() || number[0] == '0' || parsed.ec != std::errc() || parsed.ptr != end)
        return std::nullopt;
    return value;
}

// A record's field i, empty past its end.
std::string fieldAt(const std::vector<std::string>& f, std::size_t i) {
    // Returns a copy, so optional trailing fields that a writer leaves out read as empty and need
    // no size checks.
    return i < f.size() ? f[i] : "";
}

// Task fields by their MPX numbers, and the names record 60 gives them.
enum TaskField {
    Name = 1,
    OutlineLevel = 3,
    Duration = 40,
    BaselineDuration = 41,
    PercentComplete = 44,
    Start = 50,
    Finish = 51,
    BaselineStart = 56,
    BaselineFinish = 57,
    ActualStart = 58,
    ActualFinish = 59,
    Predecessors = 70,
    ResourceNames = 72,
    UniqueIdPredecessors = 74,
    Milestone = 81,
    Critical = 82,
    Id = 90,
    TotalSlack = 94,
    UniqueId = 98,
    Summary = 120,
};

// Resource fields by their MPX numbers.
enum ResourceField { ResourceName = 1, ResourceId = 40, ResourceUniqueId = 49 };

struct PendingLink {
    std::size_t task;
    int reference; // an ID or a unique ID, as the field said
    // Chooses how resolveLinks reads reference: a unique ID is taken as given, and an ID is looked
    // up through the tasks' ID to unique ID map.
    bool byUniqueId;
    ScheduleLink link;
    // The lag as written ("+1d"); read once the file's language is known.
    std::string lag;
    // The task record's line, put back into m_lineNumber so that a lag failing at the end names
    // it.
    std::size_t line;
};

// A duration read once the whole file has shown its language, and the task field it goes to.
struct PendingDuration {
    enum class Field { Duration, BaselineDuration, TotalSlack };
    std::size_t task;
    std::string text;
    std::size_t line;
    Field field = Field::Duration;
};

// An assignment record (75) of a task: the resource by unique ID, else by ID.
struct PendingAssignment {
    std::size_t task;
    // resolveAssignments prefers resourceUniqueId and looks resourceId up only when no unique ID
    // was given.
    std::optional<int> resourceId;
    std::optional<int> resourceUniqueId;
    // 1.0 when the record leaves the units blank.
    double units = 1.0;
};

// A base calendar (records 20 and 26).
struct MpxCalendar {
    std::string name;
    // Sunday first, as record 20 lists days; a day the record leaves blank or marks 2 keeps this
    // Monday-to-Friday week.
    std::array<bool, 7> workingDays{false, true, true, true, true, true, false};
    std::vector<CalendarException> exceptions;
};

// Reads one file. parse moves its Schedule out at the end, so each Parser serves a single call,
// and the settings below keep MPX defaults until records 10, 11 and 12 change them.
class Parser {
public:
    Schedule parse(std::string_view data, const std::string& fileName) {
        // Read from the raw bytes before any line is decoded, since the decoding of every line
        // depends on it.
        const char* const codePage = codePageOf(data);
        std::size_t lineStart = 0;
        while (lineStart < data.size()) {
            std::size_t lineEnd = data.find('\n', lineStart);
            if (lineEnd == std::string::npos)
                lineEnd = data.size();
            // Counted first, so every failure on this line, the length check included, names it.
            ++m_lineNumber;
            // A record's fields are short; one line longer than any value may be is refused
            // before it is copied.
            if (lineEnd - lineStart > ReadLimits::fieldLength)
                throw Malformed{"line " + std::to_string(m_lineNumber) + " is longer than " +
                                std::to_string(ReadLimits::fieldLength) +
                                " characters, more than any MPX record"};
            std::string line = decodeLine(data.substr(lineStart, lineEnd - lineStart), codePage);
            // Past the line break; for a last line without one, lineEnd is data.size() and the
            // loop ends.
            lineStart = lineEnd + 1;
            // CR LF line ends lose the CR here, before the header's delimiter or any field is
            // read.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            // The first line is always the header, even a blank one, which then fails as having no
            // MPX header.
            if (m_lineNumber == 1) {
                header(line);
                continue;
            }
            // Lines of nothing but spaces, tabs and 0x1A characters carry no record and are
            // skipped.
            if (line.empty() || line.find_first_not_of(" \t\x1a") == std::string::npos)
                continue;
            record(splitRecord(line, m_delimiter));
        }
        // Only empty data leaves the count at zero; a file that starts with a blank line already
        // fails in header.
        if (m_lineNumber == 0)
            throw Malformed{"the file is empty"};
        // The resolve steps wait for the last line: units need the whole file's language evidence,
        // and links and assignments may name tasks and resources that come later.
        // finishZeroLengthTasksAtTheirStart reads the durations resolveDurations sets, so it must
        // follow it.
        resolveDurations();
        finishZeroLengthTasksAtTheirStart();
        resolveLinks();
        resolveAssignments();
        resolveCalendar();
        // With no title from record 30, the file name's stem is used: "plans/Bridge.mpx" gives
        // "Bridge".
        if (m_schedule.title.empty())
            m_schedule.title = std::filesystem::path(fileName).stem().string();
        return std::move(m_schedule);
    }

private:
    // [[noreturn]] lets callers such as yesNo end without a return after it. The line named is the
    // one current at the call, which the resolve steps set back first.
    [[noreturn]] void fail(const std::string& what) {
        throw Malformed{what + " on line " + std::to_string(m_lineNumber)};
    }

    // The delimiter is the fourth character: "MPX,..." gives a comma and "MPX;..." a semicolon.
    // Letters, digits and the quote are refused, since splitRecord would then cut names, numbers
    // or quoted fields apart.
    void header(const std::string& line) {
        if (line.size() < 4 || line.compare(0, 3, "MPX") != 0)
            throw Malformed{"it is not an MPX file (no MPX header)"};
        m_delimiter = line[3];
        if (std::isalnum(static_cast<unsigned char>(m_delimiter)) || m_delimiter == '"' ||
            m_delimiter == '\r')
            throw Malformed{"the MPX header names no field delimiter"};
    }

    // The file's decimal separator becomes a point before strtod: with a comma separator, "1,5"
    // reads 1.5, and "1.5" still does. Trailing text, an empty field, infinity and NaN all fail.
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

    // std::stoll throws on no digits or on overflow; used = 0 then makes the check below fail just
    // as trailing text does. Every caller passes bounds within int, so the cast keeps the value.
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

    bool yesNo(const std::string& text, const char* field) {
        // Noted before the lookup, so "nein" or "nej" counts as language evidence even though it
        // then reads as No.
        m_locale.noteFlagWord(text);
        if (const auto value = MpxLocale::flag(text))
            return *value;
        fail(std::string("the ") + field + " flag \"" + text.substr(0, 40) + "\" is not valid");
    }

    // "08:00", "8:00 PM" with the file's separator and AM/PM words: minutes after midnight.
    int timeOfDay(const std::string& text, const std::string& whole) {
        const std::string rest = lower(trim(text));
        int hour = 0, minute = 0;
        char separator = 0;
        int used = 0;
        // "%2d%c%2d%n" reads up to two hour digits, the separator and up to two minute digits, and
        // %n counts the characters used: "8:00 pm" gives 8, ':', 0 and 4, leaving " pm".
        if (std::sscanf(rest.c_str(), "%2d%c%2d%n", &hour, &separator, &minute, &used) != 3 ||
            separator != m_timeSeparator)
            fail("the time in \"" + whole.substr(0, 40) + "\" is not valid");
        const std::string suffix = trim(rest.substr(static_cast<std::size_t>(used)));
        if (!suffix.empty()) {
            // 12-hour words: "8:00 pm" becomes 20:00, and "12:30 am" becomes 00:30 because hour %
            // 12 turns 12 into 0 first. The file's own AM/PM words (already lower case) and the
            // English ones are all accepted.
            if (suffix == m_pm || suffix == "pm" || suffix == "p")
                hour = hour % 12 + 12;
            else if (suffix == m_am || suffix == "am" || suffix == "a")
                hour = hour % 12;
            else
                fail("the time in \"" + whole.substr(0, 40) + "\" is not valid");
        }
        if (hour < 0 || hour > 24 || minute < 0 || minute > 59)
            fail("the time in \"" + whole.substr(0, 40) + "\" is not valid");
        // Minutes after midnight: 20:00 gives 1200.
        return hour * ScheduleTime::MinutesPerHour + minute;
    }

    ScheduleTime dateOf(const std::string& text, int year, int month, int day, int minutes) {
        if (year < 100)
            year += year < 84 ? 2000 : 1900; // two digits: Project's dates begin in 1984
        // Checked after the century is added, so two-digit years pass; a day of 31 passes here for
        // every month and is caught below.
        if (month < 1 || month > 12 || day < 1 || day > 31 || year < 1 || year > 9999)
            fail("the date \"" + text.substr(0, 40) + "\" is not valid");
        int cy, cm, cd, ch, cmi;
        // Building the date and reading its parts back catches days the month lacks: a date whose
        // month or day comes back different fails.
        ScheduleTime::fromParts(year, month, day).toParts(cy, cm, cd, ch, cmi);
        if (cm != month || cd != day)
            fail("the date \"" + text.substr(0, 40) + "\" is not valid");
        return ScheduleTime::fromParts(year, month, day, minutes / ScheduleTime::MinutesPerHour,
                                       minutes % ScheduleTime::MinutesPerHour);
    }

    // Record 12's date formats that write the month as a word, in the writer's language.
    bool monthNames() const {
        // Record 12's field 8 values whose formats write the month in words; every other format is
        // read as digits.
        return (m_dateFormat >= 2 && m_dateFormat <= 7) || m_dateFormat == 10 || m_dateFormat == 15;
    }

    // "14 November 2005 08:00", "Mon 14 Nov '05": day, month word and year in any order the
    // writer's settings give, weekday names skipped.
    std::optional<ScheduleTime> dateWithMonthName(const std::string& text, bool finish,
                                                  bool* timeGiven) {
        // year starts at -1 because 0 is a value a year token may hold, and day 0 means no day
        // read yet. The time defaults to record 12's start or finish time.
        int day = 0, month = 0, year = -1;
        int minutes = finish ? m_defaultFinishTime : m_defaultStartTime;
        std::size_t pos = 0;
        while (pos < text.size()) {
            // Tokens are split at single spaces; repeated spaces give empty tokens, which are
            // skipped.
            const std::size_t end = std::min(text.find(' ', pos), text.size());
            std::string token = text.substr(pos, end - pos);
            pos = end + 1;
            if (token.empty())
                continue;
            if (std::isdigit(static_cast<unsigned char>(token[0])) &&
                token.find(m_timeSeparator) != std::string::npos) {
                std::string time = token;
                // An AM/PM word is joined to the time only when it is the whole rest of the text,
                // as in a final "08:00 PM".
                if (pos < text.size()) {
                    const std::string next = lower(trim(text.substr(pos)));
                    if (next == m_am || next == m_pm || next == "am" || next == "pm") {
                        time += " " + next;
                        pos = text.size();
                    }
                }
                minutes = timeOfDay(time, text);
                if (timeGiven)
                    *timeGiven = true;
            } else if (token[0] == '\'' || std::isdigit(static_cast<unsigned char>(token[0]))) {
                // A leading apostrophe marks a two-digit year ("'05"), which is never taken as the
                // day.
                const bool shortYear = token[0] == '\'';
                if (shortYear)
                    token.erase(0, 1);
                while (!token.empty() && !std::isdigit(static_cast<unsigned char>(token.back())))
                    token.pop_back(); // "14." in some languages
                const int value = integer(token, "date", 0, 9999);
                // The first plain number is the day and the next the year; a third number fails.
                // Worked case "Mon 14 Nov '05 08:00": Mon matches no month and is skipped, 14 is
                // the day, Nov gives 11, '05 gives year 5, which dateOf makes 2005, and 08:00
                // gives 480 minutes.
                if (day == 0 && !shortYear)
                    day = value;
                else if (year < 0)
                    year = value;
                else
                    fail("the date \"" + text.substr(0, 40) + "\" is not valid");
            } else if (const auto found = MpxLocale::month(token)) {
                // A word MpxLocale::month cannot place, because it is unknown or ambiguous, falls
                // to the weekday branch and is ignored.
                month = *found;
            } // else a weekday name
        }
        if (year < 0)
            fail("the date \"" + text.substr(0, 40) +
                 "\" has no year (the file's date format leaves it out; save it with one that "
                 "shows the year)");
        if (month == 0)
            fail("the month of the date \"" + text.substr(0, 40) + "\" is not known");
        return dateOf(text, year, month, day, minutes);
    }

    // A date-time field as record 12 says; numeric: the short date calendar exceptions use
    // whatever the format. timeGiven: set when the text holds a time of day, not the default.
    std::optional<ScheduleTime> date(const std::string& text, bool finish, bool numeric = false,
                                     bool* timeGiven = nullptr) {
        std::string s = trim(text);
        if (s.empty())
            return std::nullopt;
        // The no-date words give no date; "nv" also counts as German evidence.
        if (MpxLocale::isNoDate(s)) {
            m_locale.noteDateWord(s);
            return std::nullopt;
        }
        // Month-name formats take their own path; numeric callers skip both it and the no-year
        // check below.
        if (!numeric && monthNames())
            return dateWithMonthName(s, finish, timeGiven);
        // These numeric formats leave the year out, and such dates are refused rather than
        // guessed.
        if (!numeric && (m_dateFormat == 4 || m_dateFormat == 6 || m_dateFormat == 7 ||
                         (m_dateFormat >= 11 && m_dateFormat <= 19)))
            fail("the date \"" + text.substr(0, 40) +
                 "\" has no year (the file's date format leaves it out; save it with one that "
                 "shows the year)");
        // A leading weekday name ("Fri 17/10/14") says nothing the numbers don't.
        std::size_t i = 0;
        while (i < s.size() && !std::isdigit(static_cast<unsigned char>(s[i])))
            ++i;
        s = s.substr(i);
        int numbers[3] = {0, 0, 0};
        std::size_t pos = 0;
        // Three numbers of one to four digits each, joined by the file's date separator; a fifth
        // digit in a row is then no separator and fails.
        for (int part = 0; part < 3; ++part) {
            if (part > 0) {
                if (pos >= s.size() || s[pos] != m_dateSeparator)
                    fail("the date \"" + text.substr(0, 40) + "\" is not valid");
                ++pos;
            }
            const std::size_t begin = pos;
            while (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos])) &&
                   pos - begin < 4)
                ++pos;
            if (pos == begin)
                fail("the date \"" + text.substr(0, 40) + "\" is not valid");
            numbers[part] = std::stoi(s.substr(begin, pos - begin));
        }
        int day = numbers[0], month = numbers[1], year = numbers[2];
        // m_dateOrder 0 reads month, day, year; 1 reads day, month, year; 2 reads year, month,
        // day. With '/' and order 1, "17/10/14 08:00" gives day 17, month 10, year 14 (2014 after
        // dateOf) and 480 minutes; with order 0 the same day is written "10/17/14".
        if (m_dateOrder == 0) {
            month = numbers[0];
            day = numbers[1];
        } else if (m_dateOrder == 2) {
            year = numbers[0];
            month = numbers[1];
            day = numbers[2];
        }
        // Without a time the default applies: 08:00 for starts and 17:00 for finishes, unless
        // record 12 changed them.
        int minutes = finish ? m_defaultFinishTime : m_defaultStartTime;
        if (!trim(s.substr(pos)).empty()) {
            minutes = timeOfDay(s.substr(pos), text);
            if (timeGiven)
                *timeGiven = true;
        }
        return dateOf(text, year, month, day, minutes);
    }

    void record(const std::vector<std::string>& f) {
        // f[0] exists, as splitRecord yields at least one field; a first field that is no record
        // number makes the line pass over.
        const auto number = recordNumber(f[0]);
        if (!number)
            return;
        switch (static_cast<RecordType>(*number)) {
        case RecordType::CurrencySettings:
            currencySettings(f);
            break;
        case RecordType::DefaultSettings:
            defaultSettings(f);
            break;
        case RecordType::DateTimeSettings:
            dateTimeSettings(f);
            break;
        case RecordType::BaseCalendar:
            calendar(f);
            break;
        case RecordType::BaseCalendarException:
            calendarException(f);
            break;
        case RecordType::ProjectHeader:
            projectHeader(f);
            break;
        case RecordType::ResourceFieldNames:
            resourceFieldNames(f);
            break;
        case RecordType::ResourceFieldNumbers:
            resourceFieldNumbers(f);
            break;
        case RecordType::Resource:
            resource(f);
            break;
        case RecordType::TaskFieldNames:
            taskFieldNames(f);
            break;
        case RecordType::TaskFieldNumbers:
            taskFieldNumbers(f);
            break;
        case RecordType::Task:
            task(f);
            break;
        case RecordType::ResourceAssignment:
            assignment(f);
            break;
        default:
            break; // nothing the printed chart shows
        }
    }

    // Record 10: the currency and number settings; the decimal separator is what counts here.
    void currencySettings(const std::vector<std::string>& f) {
        // Field 5. Only a single character is taken, and it affects only numbers read after this
        // record.
        const std::string separator = fieldAt(f, 5);
        if (separator.size() == 1)
            m_decimalSeparator = separator[0];
    }

    // Record 11: the default settings; the working hours of a day and a week.
    void defaultSettings(const std::vector<std::string>& f) {
        // Field 4 holds the hours per day and field 5 the hours per week, stored as whole minutes:
        // 7.5 becomes 450 and 37.5 becomes 2250. Blank fields keep the Schedule's values.
        // duration() converts through DurationText::minutesPerUnit with this Schedule.
        if (!trim(fieldAt(f, 4)).empty()) {
            const double hours = decimal(fieldAt(f, 4));
            if (hours <= 0 || hours > 24)
                fail("the hours per day are not valid");
            m_schedule.minutesPerDay =
                static_cast<int>(std::lround(hours * ScheduleTime::MinutesPerHour));
        }
        if (!trim(fieldAt(f, 5)).empty()) {
            const double hours = decimal(fieldAt(f, 5));
            if (hours <= 0 || hours > 168)
                fail("the hours per week are not valid");
            m_schedule.minutesPerWeek =
                static_cast<int>(std::lround(hours * ScheduleTime::MinutesPerHour));
        }
    }

    // Record 12: how dates and times are written.
    void dateTimeSettings(const std::vector<std::string>& f) {
        // Field 1 is the date order (0 to 2), and field 3 the default start time in minutes after
        // midnight.
        if (!trim(fieldAt(f, 1)).empty())
            m_dateOrder = integer(fieldAt(f, 1), "date order", 0, 2);
        if (!trim(fieldAt(f, 3)).empty())
            m_defaultStartTime =
                integer(fieldAt(f, 3), "default start time", 0, ScheduleTime::MinutesPerDay - 1);
        // The default finish is the start plus a working day plus an hour, capped at 23:59: 480 +
        // 480 + 60 = 1020, which is 17:00. It uses minutesPerDay as it stands now, so record 11
        // counts here only if it came first. It is recomputed even when field 3 is blank.
        m_defaultFinishTime =
            std::min(ScheduleTime::MinutesPerDay - 1,
                     m_defaultStartTime + m_schedule.minutesPerDay + ScheduleTime::MinutesPerHour);
        // Separators count only as single characters; anything longer keeps the current one.
        if (fieldAt(f, 4).size() == 1)
            m_dateSeparator = fieldAt(f, 4)[0];
        if (fieldAt(f, 5).size() == 1)
            m_timeSeparator = fieldAt(f, 5)[0];
        // Lower-cased so that timeOfDay's comparison with the lower-cased suffix ignores case.
        if (!fieldAt(f, 6).empty())
            m_am = lower(fieldAt(f, 6));
        if (!fieldAt(f, 7).empty())
            m_pm = lower(fieldAt(f, 7));
        // Field 8 picks the format that date() and monthNames() tell apart.
        if (!trim(fieldAt(f, 8)).empty())
            m_dateFormat = integer(fieldAt(f, 8), "date format", 0, 20);
    }

    // Record 30: the project's title, calendar and start.
    void projectHeader(const std::vector<std::string>& f) {
        // Field 1 is the title, capped by ReadLimits::capText; field 4 names the calendar and
        // field 5 gives the start.
        m_schedule.title = fieldAt(f, 1);
        ReadLimits::capText(m_schedule.title);
        if (!trim(fieldAt(f, 4)).empty())
            m_projectCalendar = trim(fieldAt(f, 4));
        // A project start that does not read fails the file, unlike the current date below.
        m_schedule.projectStart = date(fieldAt(f, 5), false);
        // MPX keeps no status date. The current date is shown nowhere a file needs it: one that
        // does not read is left out rather than failing the file.
        try {
            m_schedule.currentDate = date(fieldAt(f, 8), false);
        } catch (const Malformed&) {
            m_schedule.currentDate.reset();
        }
    }

    // Record 40: the resource fields by name, in the writer's language; record 41 wins.
    void resourceFieldNames(const std::vector<std::string>& f) {
        // Every column name is language evidence, even when record 41 already gave the numbers.
        for (std::size_t i = 1; i < f.size(); ++i)
            m_locale.noteFieldName(f[i]);
        // Names map to field numbers only when no record 41 came first. Unknown names give -1, and
        // resource() passes such columns over.
        if (m_resourceCodes.empty())
            for (std::size_t i = 1; i < f.size(); ++i)
                m_resourceCodes.push_back(MpxLocale::resourceField(f[i]));
    }

    // Record 41: the resource fields by number.
    void resourceFieldNumbers(const std::vector<std::string>& f) {
        // Replaces whatever record 40 set; a blank column becomes -1.
        m_resourceCodes.clear();
        for (std::size_t i = 1; i < f.size(); ++i)
            m_resourceCodes.push_back(trim(f[i]).empty() ? -1
                                                         : integer(f[i], "field number", 0, 10000));
    }

    // Record 60: the task fields by name, in the writer's language; record 61 wins.
    void taskFieldNames(const std::vector<std::string>& f) {
        for (std::size_t i = 1; i < f.size(); ++i)
            m_locale.noteFieldName(f[i]);
        // Same rule as for resources: names count only without an earlier record 61, and unknown
        // names give -1.
        if (m_codes.empty())
            for (std::size_t i = 1; i < f.size(); ++i)
                m_codes.push_back(MpxLocale::taskField(f[i]));
    }

    // Record 61: the task fields by number.
    void taskFieldNumbers(const std::vector<std::string>& f) {
        // Clears any mapping from record 60, so the numbers alone decide.
        m_codes.clear();
        for (std::size_t i = 1; i < f.size(); ++i)
            m_codes.push_back(trim(f[i]).empty() ? -1 : integer(f[i], "field number", 0, 10000));
    }

    // Record 20: a base calendar's name and its week, Sunday first (0 non-working, 1 working,
    // 2 as the default week).
    void calendar(const std::vector<std::string>& f) {
        if (m_calendars.size() >= maximumCalendars)
            throw Malformed{"it holds more calendars than can be read"};
        MpxCalendar calendar;
        // A record without a name field gives an empty name, which resolveCalendar can only pick
        // as the first calendar.
        calendar.name = f.size() > 1 ? trim(f[1]) : "";
        // Fields 2 to 8 are Sunday to Saturday: "1" means working, "0" not, and "2" or blank keep
        // the default. "20,Standard,0,1,1,1,1,1,0" gives Monday to Friday.
        for (std::size_t d = 0; d < 7 && d + 2 < f.size(); ++d) {
            const std::string value = trim(f[d + 2]);
            if (value == "0" || value == "1")
                calendar.workingDays[d] = value == "1";
            else if (!value.empty() && value != "2")
                fail("the day type \"" + value.substr(0, 40) + "\" is not valid");
        }
        m_calendars.push_back(std::move(calendar));
    }

    // Record 26: an exception of the base calendar before it.
    void calendarException(const std::vector<std::string>& f) {
        if (m_calendars.empty())
            fail("a calendar exception comes before any calendar");
        // An exception belongs to the most recent record 20.
        auto& exceptions = m_calendars.back().exceptions;
        // Digits are required whatever record 12 says, so neither the month-name path nor the
        // no-year check applies.
        const auto from = date(f.size() > 1 ? f[1] : "", false, true);
        if (!from)
            fail("a calendar exception has no date");
        auto to = date(f.size() > 2 ? f[2] : "", false, true);
        // No end date makes a one-day exception.
        if (!to)
            to = from;
        if (*to < *from)
            fail("a calendar exception ends before it starts");
        if (exceptions.size() >= maximumExceptions)
            return; // more than any calendar has: the rest are left out
        // Kept as whole days; the flag is true only when field 3 is exactly "1".
        exceptions.push_back(
            {from->startOfDay(), to->startOfDay(), f.size() > 3 && trim(f[3]) == "1"});
    }

    void resource(const std::vector<std::string>& f) {
        // Needs record 40 or 41 first, since columns mean nothing without it.
        if (m_resourceCodes.empty())
            fail("a resource comes before the resource field definition");
        if (m_schedule.resources.size() >= maximumResources)
            throw Malformed{"it holds more resources than can be printed"};
        ScheduleResource resource;
        std::optional<int> id;
        std::optional<int> uniqueId;
        // Columns beyond the field definition are ignored, as are columns whose code is none of
        // the three read here.
        for (std::size_t i = 1; i < f.size() && i - 1 < m_resourceCodes.size(); ++i) {
            const std::string& v = f[i];
            switch (m_resourceCodes[i - 1]) {
            case ResourceName:
                resource.name = v;
                break;
            case ResourceId:
                if (!trim(v).empty())
                    id = integer(v, "resource ID", 0, std::numeric_limits<int>::max());
                break;
            case ResourceUniqueId:
                if (!trim(v).empty())
                    uniqueId = integer(v, "resource unique ID", 0, std::numeric_limits<int>::max());
                break;
            default:
                break;
            }
        }
        // The unique ID falls back to the ID. With neither given, it falls back to the resource's
        // position counting from 1, so the third such resource gets 3.
        resource.uniqueId = uniqueId.value_or(id.value_or(0));
        if (resource.uniqueId == 0 && !id)
            resource.uniqueId = static_cast<int>(m_schedule.resources.size()) + 1;
        // Assignment records may name resources by ID; if IDs repeat, the first resource keeps the
        // mapping.
        if (id)
            m_resourceById.emplace(*id, resource.uniqueId);
        m_schedule.resources.push_back(std::move(resource));
    }

    // Record 75: the preceding task's assignment of a resource.
    void assignment(const std::vector<std::string>& f) {
        // Assignments attach to the task read last, so a record 75 before any record 70 fails.
        if (m_schedule.tasks.empty())
            fail("an assignment comes before any task");
        if (m_assignments.size() >= maximumAssignments)
            throw Malformed{"it holds more assignments than can be printed"};
        auto field = [&](std::size_t i) -> std::string { return i < f.size() ? trim(f[i]) : ""; };
        PendingAssignment a;
        a.task = m_schedule.tasks.size() - 1;
        // Field 1 is the resource ID, field 13 its unique ID and field 2 the units.
        if (!field(1).empty())
            a.resourceId = integer(field(1), "resource ID", 0, std::numeric_limits<int>::max());
        if (!field(13).empty())
            a.resourceUniqueId =
                integer(field(13), "resource unique ID", 0, std::numeric_limits<int>::max());
        if (!field(2).empty())
            a.units = units(field(2));
        m_assignments.push_back(a);
    }

    // Units: "0,5" or "50%".
    double units(std::string text) {
        // "50%" and, with a comma separator, "0,5" both give 0.5, and "1" gives 1. The range check
        // runs on the scaled value, so "150%" passes as 1.5.
        double scale = 1;
        if (!text.empty() && text.back() == '%') {
            text.pop_back();
            scale = 100;
        }
        const double value = decimal(text) / scale;
        if (value < 0 || value > 1e6)
            fail("the units \"" + text.substr(0, 40) + "\" are not valid");
        return value;
    }

    // The unit suffix of a duration as written, for telling the language.
    static std::string unitSuffix(const std::string& text) {
        // Skips the number, its signs, either separator and spaces, then drops a trailing "?":
        // "1,5 t?" gives "t".
        std::size_t i = 0;
        while (i < text.size() &&
               (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.' ||
                text[i] == ',' || text[i] == '-' || text[i] == '+' || text[i] == ' '))
            ++i;
        std::string suffix = text.substr(i);
        if (!suffix.empty() && suffix.back() == '?')
            suffix.pop_back();
        return trim(suffix);
    }

    // A duration in the file's words, once the language is known: a number with the file's
    // decimal separator, the unit and an optional "?" for estimated.
    std::optional<ScheduleDuration> duration(const std::string& text) const {
        std::string s = trim(text);
        ScheduleDuration result;
        // A trailing "?" marks the duration estimated and is taken off before the number is read.
        if (!s.empty() && s.back() == '?') {
            result.estimated = true;
            s.pop_back();
        }
        std::size_t i = 0;
        std::string number;
        // A leading minus is accepted, so negative values such as slack read.
        if (i < s.size() && s[i] == '-')
            number += s[i++];
        // Both the file's separator and a point are read as the decimal point.
        while (i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) ||
                                s[i] == m_decimalSeparator || s[i] == '.')) {
            number += s[i] == m_decimalSeparator ? '.' : s[i];
            ++i;
        }
        // A number text longer than 20 characters gives none.
        if (number.empty() || number == "-" || number.size() > 20)
            return std::nullopt;
        char* end = nullptr;
        const double value = std::strtod(number.c_str(), &end);
        if (end != number.c_str() + number.size() || !std::isfinite(value))
            return std::nullopt;
        int multiplier = 1;
        // The unit comes from MpxLocale with the whole file's evidence; years come back as months
        // with multiplier 12.
        const auto unit = m_locale.unit(trim(s.substr(i)), multiplier);
        if (!unit)
            return std::nullopt;
        result.unit = *unit;
        // Tenths of a minute: if minutesPerUnit gives 480 for days, "2d" becomes 2 × 1 × 10 × 480
        // = 9600, and "1y" becomes 1 × 12 × 10 × the minutes of a month.
        const double tenths = value * multiplier * 10 *
                              static_cast<double>(DurationText::minutesPerUnit(*unit, m_schedule));
        // Keeps the value well within long long before llround.
        if (std::fabs(tenths) > 1e13)
            return std::nullopt;
        result.tenthsOfMinute = std::llround(tenths);
        return result;
    }

    void task(const std::vector<std::string>& f) {
        // Needs record 60 or 61 first.
        if (m_codes.empty())
            fail("a task comes before the task field definition");
        if (m_schedule.tasks.size() >= ReadLimits::tasks)
            throw Malformed{"it holds more tasks than can be printed"};
        ScheduleTask t;
        bool haveUniqueId = false;
        std::string predecessors;
        std::string uniquePredecessors;
        // The task's position once pushed at the end; pending durations, links, finishes and
        // resource names refer to it by this index.
        const std::size_t index = m_schedule.tasks.size();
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
            case BaselineDuration:
            case TotalSlack:
                if (!trim(v).empty()) {
                    using Target = PendingDuration::Field;
                    // Only the suffix is noted now; the text waits in m_durations until the whole
                    // file has shown its language.
                    m_locale.noteUnit(unitSuffix(trim(v)));
                    const int code = m_codes[i - 1];
                    m_durations.push_back({index, trim(v), m_lineNumber,
                                           code == Duration           ? Target::Duration
                                           : code == BaselineDuration ? Target::BaselineDuration
                                                                      : Target::TotalSlack});
                }
                break;
            case BaselineStart:
                t.baselineStart = date(v, false);
                break;
            case BaselineFinish:
                t.baselineFinish = date(v, true);
                break;
            case ActualStart:
                t.actualStart = date(v, false);
                break;
            case ActualFinish:
                t.actualFinish = date(v, true);
                break;
            case Critical:
                if (!trim(v).empty())
                    t.critical = yesNo(v, "critical");
                break;
            case PercentComplete: {
                std::string p = trim(v);
                if (!p.empty() && p.back() == '%')
                    p.pop_back();
                if (!p.empty()) {
                    const double value = decimal(p);
                    if (value < 0 || value > 100)
                        fail("the percent complete \"" + v.substr(0, 40) + "\" is not valid");
                    // "33.4%" gives 33; values outside 0 to 100 fail.
                    t.percentComplete = static_cast<int>(std::lround(value));
                }
                break;
            }
            case Start:
                t.start = date(v, false);
                break;
            case Finish: {
                bool timeGiven = false;
                t.finish = date(v, true, false, &timeGiven);
                // Remembered so that finishZeroLengthTasksAtTheirStart may pull the finish back to
                // the start.
                if (t.finish && !timeGiven)
                    m_finishesWithoutTime.push_back(index);
                break;
            }
            case Predecessors:
                predecessors = v;
                break;
            case UniqueIdPredecessors:
                uniquePredecessors = v;
                break;
            case ResourceNames:
                if (!trim(v).empty())
                    m_resourceNames.emplace_back(index, v);
                break;
            case Milestone:
                // A blank milestone or summary reads as No, through the empty entry in MpxLocale's
                // flag table.
                t.milestone = yesNo(v, "milestone");
                break;
            case Id:
                // Unlike the unique ID, a blank ID fails the file.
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
        // Without a unique ID column or value, the ID serves as the unique ID.
        if (!haveUniqueId)
            t.uniqueId = t.id;
        // A row with no name, start or finish is marked blank.
        t.blank = t.name.empty() && !t.start && !t.finish;
        // The unique-ID predecessor list wins when both are given.
        if (!uniquePredecessors.empty())
            links(index, uniquePredecessors, true);
        else if (!predecessors.empty())
            links(index, predecessors, false);
        m_schedule.tasks.push_back(std::move(t));
    }

    // Items are split at the delimiter or ";". Each item is a task number of up to 10 digits, then
    // an optional link code in the file's language, then an optional lag with its sign: "12FS+2d"
    // gives 12, FinishToStart and "+2d". "5" alone keeps ScheduleLink's default type.
    void links(std::size_t task, const std::string& text, bool byUniqueId) {
        std::size_t pos = 0;
        // <= makes the text after the last separator count too; an empty last item is skipped.
        while (pos <= text.size()) {
            std::size_t end = text.find_first_of(std::string(1, m_delimiter) + ";", pos);
            if (end == std::string::npos)
                end = text.size();
            const std::string item = trim(text.substr(pos, end - pos));
            pos = end + 1;
            if (item.empty())
                continue;
            if (m_links.size() >= 10 * ReadLimits::tasks)
                throw Malformed{"it holds more task links than can be printed"};
            std::size_t i = 0;
            while (i < item.size() && std::isdigit(static_cast<unsigned char>(item[i])))
                ++i;
            if (i == 0 || i > 10)
                fail("the predecessor \"" + item.substr(0, 40) + "\" is not valid");
            PendingLink link{task, 0, byUniqueId, {}, {}, m_lineNumber};
            link.reference =
                integer(item.substr(0, i), "predecessor", 0, std::numeric_limits<int>::max());
            // The link code in the file's language: letters up to the lag's sign.
            const std::size_t codeEnd = std::min(item.find_first_of("+-", i), item.size());
            const std::string code = trim(item.substr(i, codeEnd - i));
            // A code no language knows fails the item. "12FS2d" fails too, since a lag must begin
            // with + or -.
            if (!code.empty()) {
                const auto type = MpxLocale::linkType(code);
                if (!type)
                    fail("the predecessor \"" + item.substr(0, 40) + "\" is not valid");
                m_locale.noteLinkCode(code);
                link.link.type = *type;
            }
            const std::string lag = item.substr(codeEnd);
            // A lag ending in % is not kept. Any other lag has its unit noted, and its text is
            // kept, sign included, for resolveLinks.
            if (!lag.empty() && lag.back() != '%') {
                m_locale.noteUnit(unitSuffix(lag.substr(1)));
                link.lag = lag;
            }
            m_links.push_back(link);
        }
    }

    // Runs after every line, so MpxLocale::unit sees the whole file's evidence.
    void resolveDurations() {
        for (const auto& pending : m_durations) {
            const auto d = duration(pending.text);
            if (!d) {
                // Puts back the task's line, so the failure names it rather than the file's last
                // line.
                m_lineNumber = pending.line;
                fail("the duration \"" + pending.text.substr(0, 40) + "\" is not valid");
            }
            ScheduleTask& task = m_schedule.tasks[pending.task];
            switch (pending.field) {
            case PendingDuration::Field::Duration:
                task.duration = *d;
                break;
            case PendingDuration::Field::BaselineDuration:
                // "0d": the task has no baseline.
                if (d->tenthsOfMinute != 0)
                    task.baselineDuration = d->tenthsOfMinute;
                break;
            case PendingDuration::Field::TotalSlack:
                task.totalSlack = d->tenthsOfMinute;
                break;
            }
        }
    }

    // A task of no duration ends where it starts; a finish written without a time would
    // otherwise take the end of the working day.
    void finishZeroLengthTasksAtTheirStart() {
        // Worked case: a start of 08:00, a finish written as the same date alone (17:00 by
        // default) and a duration of 0 give a finish of 08:00. Tasks finishing on a later day keep
        // their finish.
        for (const std::size_t index : m_finishesWithoutTime) {
            ScheduleTask& t = m_schedule.tasks[index];
            if (t.duration.tenthsOfMinute == 0 && t.start && t.finish && *t.start < *t.finish &&
                t.start->dayNumber() == t.finish->dayNumber())
                t.finish = t.start;
        }
    }

    void resolveLinks() {
        // Maps each ID to its unique ID over all tasks; with repeated IDs, the first task keeps
        // the mapping.
        std::unordered_map<int, int> uniqueIdOfId;
        for (const auto& t : m_schedule.tasks)
            uniqueIdOfId.emplace(t.id, t.uniqueId);
        for (auto& pending : m_links) {
            ScheduleLink link = pending.link;
            if (!pending.lag.empty()) {
                const auto d = duration(pending.lag.substr(1));
                if (!d) {
                    m_lineNumber = pending.line;
                    fail("the lag \"" + pending.lag.substr(0, 40) + "\" is not valid");
                }
                // The sign taken off before duration() is applied here, and the lag keeps its
                // unit.
                link.lagTenthsOfMinute =
                    pending.lag[0] == '-' ? -d->tenthsOfMinute : d->tenthsOfMinute;
                link.lagUnit = d->unit;
            }
            if (pending.byUniqueId) {
                // Unique IDs are taken as given, unlike IDs, which must match a task in the file.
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

    // Assignment records name the resource by unique ID or ID; a task without them may still
    // list its resources by name ("Mason[50%],Carpenter").
    void resolveAssignments() {
        // Marks tasks with at least one resolved assignment record; only the others fall back to
        // the names in their resource names field.
        std::vector<bool> assigned(m_schedule.tasks.size(), false);
        for (const auto& pending : m_assignments) {
            // The unique ID wins; an ID is looked up only when there is none.
            std::optional<int> resource = pending.resourceUniqueId;
            if (!resource && pending.resourceId) {
                const auto found = m_resourceById.find(*pending.resourceId);
                if (found != m_resourceById.end())
                    resource = found->second;
            }
            if (!resource)
                continue; // a resource the file does not hold is shown nowhere
            assigned[pending.task] = true;
            m_schedule.assignments.push_back(
                {m_schedule.tasks[pending.task].uniqueId, *resource, pending.units});
        }
        if (m_resourceNames.empty())
            return;
        std::unordered_map<std::string, int> byName;
        // Resources created from names get unique IDs above every existing one: with 1 and 7
        // taken, the next is 8.
        int nextUniqueId = 1;
        for (const auto& r : m_schedule.resources) {
            byName.emplace(r.name, r.uniqueId);
            nextUniqueId = std::max(nextUniqueId, r.uniqueId + 1);
        }
        for (const auto& [task, names] : m_resourceNames) {
            if (assigned[task])
                continue;
            std::size_t pos = 0;
            while (pos <= names.size()) {
                // Names are split at the file's delimiter.
                const std::size_t end = std::min(names.find(m_delimiter, pos), names.size());
                std::string item = trim(names.substr(pos, end - pos));
                pos = end + 1;
                if (item.empty())
                    continue;
                double units = 1.0;
                // "Mason[50%]" gives "Mason" with 0.5. this->units is needed because the local
                // units hides the member function.
                if (const auto open = item.rfind('[');
                    open != std::string::npos && item.back() == ']') {
                    units = this->units(item.substr(open + 1, item.size() - open - 2));
                    item = trim(item.substr(0, open));
                }
                auto found = byName.find(item);
                // A name that no resource has becomes a new resource, which later tasks find again
                // through byName.
                if (found == byName.end()) {
                    if (m_schedule.resources.size() >= maximumResources)
                        throw Malformed{"it holds more resources than can be printed"};
                    m_schedule.resources.push_back({nextUniqueId, item});
                    found = byName.emplace(item, nextUniqueId++).first;
                }
                if (m_schedule.assignments.size() >= maximumAssignments)
                    throw Malformed{"it holds more assignments than can be printed"};
                m_schedule.assignments.push_back(
                    {m_schedule.tasks[task].uniqueId, found->second, units});
            }
        }
    }

    // The calendar record 30 names (else "Standard", else the first); Monday to Friday when the
    // file has none.
    void resolveCalendar() {
        // Matches the name from record 30, else "Standard"; failing that, the first calendar;
        // without any calendar, the schedule keeps its own.
        const MpxCalendar* chosen = nullptr;
        for (const auto& calendar : m_calendars)
            if (calendar.name == m_projectCalendar) {
                chosen = &calendar;
                break;
            }
        if (!chosen && !m_calendars.empty())
            chosen = &m_calendars.front();
        if (!chosen)
            return;
        m_schedule.calendar.workingDays = chosen->workingDays;
        m_schedule.calendar.exceptions = chosen->exceptions;
    }

    Schedule m_schedule;
    MpxLocale m_locale;
    // m_codes[i] is the field number of column i + 1 of a task record, or -1 for a column that is
    // not read.
    std::vector<int> m_codes;
    std::vector<int> m_resourceCodes;
    std::vector<PendingLink> m_links;
    std::vector<PendingDuration> m_durations;
    // Tasks whose finish the file gives as a date alone.
    std::vector<std::size_t> m_finishesWithoutTime;
    std::vector<PendingAssignment> m_assignments;
    // A task index and its raw resource names text.
    std::vector<std::pair<std::size_t, std::string>> m_resourceNames;
    // Resource ID to unique ID, for assignment records that give only the ID.
    std::unordered_map<int, int> m_resourceById;
    std::vector<MpxCalendar> m_calendars;
    std::string m_projectCalendar = "Standard";
    std::size_t m_lineNumber = 0;
    char m_delimiter = ',';
    char m_decimalSeparator = '.';
    char m_dateSeparator = '/';
    char m_timeSeparator = ':';
    // 0 reads numeric dates month first until record 12 says otherwise.
    int m_dateOrder = 0;
    // Format 1 is read as digits with a year until record 12 says otherwise.
    int m_dateFormat = 1;
    // Minutes after midnight: 480 is 08:00, and 1020 is 17:00.
    int m_defaultStartTime = 8 * ScheduleTime::MinutesPerHour;
    int m_defaultFinishTime = 17 * ScheduleTime::MinutesPerHour;
    std::string m_am = "am";
    std::string m_pm = "pm";
};

} // namespace

// Only Malformed is turned into a ScheduleReadError, which gains the file name here.
Schedule MpxReader::parse(std::string_view data, const std::string& fileName) {
    try {
        return Parser().parse(data, fileName);
    } catch (const Malformed& malformed) {
        throw ScheduleReadError(fileName, malformed.reason);
    }
}

// The same first test header() makes, without looking at the delimiter: any data of four bytes or
// more that starts with "MPX" is claimed.
bool MpxReader::recognises(std::string_view data) {
    return data.size() >= 4 && data.substr(0, 3) == "MPX";
}
