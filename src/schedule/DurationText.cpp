/*
 * Converts between Project's duration forms and display text. parseIso8601 reads MSPDI duration
 * strings into tenths of a minute, and unitOfCode and unitOfFormat map format codes to units.
 * format divides the stored tenths by minutesPerUnit for the duration's unit and writes the task
 * table's short unit names.
 */
#include "schedule/DurationText.h"

#include <cmath>
#include <cstdio>

namespace {

// The cap on a parsed duration in tenths of a minute; it is checked after each term, so a huge
// value fails before llround.
constexpr double maximumTenths = 1e13;

bool isElapsed(DurationUnit unit) {
    // Relies on every elapsed unit coming after every working unit in DurationUnit.
    return unit >= DurationUnit::ElapsedMinutes;
}

} // namespace

std::optional<std::int64_t> DurationText::parseIso8601(const std::string& text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && text[i] == '-') {
        negative = true;
        ++i;
    }
    if (i >= text.size() || text[i] != 'P')
        return std::nullopt;
    ++i;
    bool inTime = false;
    bool any = false;
    double minutes = 0;
    while (i < text.size()) {
        if (text[i] == 'T') {
            if (inTime)
                return std::nullopt;
            inTime = true;
            ++i;
            continue;
        }
        const std::size_t begin = i;
        while (i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) ||
                                   text[i] == '.' || text[i] == ','))
            ++i;
        // A number must be followed by its unit letter and may be at most 20 characters long.
        if (i == begin || i >= text.size() || i - begin > 20)
            return std::nullopt;
        std::string digits = text.substr(begin, i - begin);
        for (char& c : digits)
            if (c == ',')
                c = '.';
        char* end = nullptr;
        const double value = std::strtod(digits.c_str(), &end);
        // strtod must use every character, so "1.2.3" or a lone "." fails.
        if (end != digits.c_str() + digits.size() || !std::isfinite(value))
            return std::nullopt;
        const char unit = text[i++];
        double factor = 0;
        // Months and years are refused, and M means minutes only after T. Example: "P2DT1H" is 2 ×
        // 1440 + 60 = 2940 minutes, returned as 29400.
        if (!inTime && unit == 'W')
            factor = 7 * 24 * 60;
        else if (!inTime && unit == 'D')
            factor = 24 * 60;
        else if (inTime && unit == 'H')
            factor = 60;
        else if (inTime && unit == 'M')
            factor = 1;
        else if (inTime && unit == 'S')
            factor = 1.0 / 60;
        else
            return std::nullopt;
        minutes += value * factor;
        any = true;
        if (minutes * 10 > maximumTenths)
            return std::nullopt;
    }
    // A bare "P" or "PT" holds no term and fails.
    if (!any)
        return std::nullopt;
    const auto tenths = static_cast<std::int64_t>(std::llround(minutes * 10));
    return negative ? -tenths : tenths;
}

std::optional<DurationUnit> DurationText::unitOfCode(unsigned code) {
    // The low five bits; the estimated forms (35 on) are the same units 32 higher.
    switch (code & 0x1F) {
    case 3:
        return DurationUnit::Minutes;
    case 4:
        return DurationUnit::ElapsedMinutes;
    case 5:
        return DurationUnit::Hours;
    case 6:
        return DurationUnit::ElapsedHours;
    case 7:
        return DurationUnit::Days;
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
        return std::nullopt;
    }
}

DurationUnit DurationText::unitOfFormat(int code) {
    return code < 0 ? DurationUnit::Days
                    : unitOfCode(static_cast<unsigned>(code)).value_or(DurationUnit::Days);
}

std::int64_t DurationText::minutesPerUnit(DurationUnit unit, const Schedule& calendar) {
    switch (unit) {
    case DurationUnit::Minutes:
    case DurationUnit::ElapsedMinutes:
        return 1;
    case DurationUnit::Hours:
    case DurationUnit::ElapsedHours:
        return 60;
    case DurationUnit::Days:
        // The calendar figures are raised to at least 1, so format never divides by zero.
        return std::max(1, calendar.minutesPerDay);
    case DurationUnit::Weeks:
        return std::max(1, calendar.minutesPerWeek);
    case DurationUnit::Months:
        // The product is taken in 64 bits, so a long day times the days per month cannot overflow
        // int.
        return std::int64_t{std::max(1, calendar.minutesPerDay)} *
               std::max(1, calendar.daysPerMonth);
    case DurationUnit::ElapsedDays:
        return 24 * 60;
    case DurationUnit::ElapsedWeeks:
        return 7 * 24 * 60;
    case DurationUnit::ElapsedMonths:
        return 30 * 24 * 60;
    }
    return 1;
}

std::string DurationText::format(const ScheduleDuration& duration, const Schedule& calendar) {
    const double value = static_cast<double>(duration.tenthsOfMinute) / 10.0 /
                         static_cast<double>(minutesPerUnit(duration.unit, calendar));
    char number[64];
    // For a finite value "%.2f" always writes a point, so the trimming below stops at it and never
    // removes an integer's own zeros: "10.00" becomes "10" and "1.50" becomes "1.5".
    std::snprintf(number, sizeof number, "%.2f", value);
    std::string text = number;
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    // A small negative value rounds to "-0.00", which is trimmed to "-0" and shown as "0".
    if (text == "-0")
        text = "0";
    // Only a value that rounds to exactly 1 is singular: 4800 tenths at 480 minutes a day gives "1
    // day", and 7200 gives "1.5 days".
    const bool one = text == "1";
    const char* name = "day";
    switch (duration.unit) {
    case DurationUnit::Minutes:
    case DurationUnit::ElapsedMinutes:
        name = "min";
        break;
    case DurationUnit::Hours:
    case DurationUnit::ElapsedHours:
        name = "hr";
        break;
    case DurationUnit::Days:
    case DurationUnit::ElapsedDays:
        name = "day";
        break;
    case DurationUnit::Weeks:
    case DurationUnit::ElapsedWeeks:
        name = "wk";
        break;
    case DurationUnit::Months:
    case DurationUnit::ElapsedMonths:
        name = "mon";
        break;
    }
    text += std::string(" ") + (isElapsed(duration.unit) ? "e" : "") + name + (one ? "" : "s");
    if (duration.estimated)
        text += "?";
    return text;
}
