/*
 * Matches one automation call's arguments to a member's parameters and converts each bound value
 * on request. The constructor fills one optional slot per parameter, positional arguments first
 * and then named ones, and throws for a binding that cannot be made. The getters then read a slot
 * by parameter index, return nothing when it was not given, and throw an AutomationError naming
 * member and parameter when the value does not convert or lies out of range.
 */
#include "projectserver/ArgumentBinding.h"

#include "platform/AutomationServer.h"
#include "schedule/Schedule.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Compares after lowering ASCII letters, so "START" matches "start"; names of different length
// never match.
bool sameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

AutomationError error(const std::string& text) {
    return AutomationError(AutomationError::Kind::Other, text);
}

} // namespace

ArgumentBinding::ArgumentBinding(std::string member, std::vector<std::string> parameters,
                                 const std::vector<Variant>& positional,
                                 const std::vector<NamedArgument>& named)
    : m_member(std::move(member)), m_parameters(std::move(parameters)),
      m_values(m_parameters.size()) {
    // Each slot starts unset; more positional arguments than parameters fails, fewer leaves the
    // rest to named arguments.
    if (positional.size() > m_parameters.size())
        throw error("Invalid number of parameters: " + m_member + " takes at most " +
                    std::to_string(m_parameters.size()) + ", " + std::to_string(positional.size()) +
                    " given.");
    // An omitted positional argument leaves its slot unset, so it reads as not given.
    for (std::size_t i = 0; i < positional.size(); ++i)
        if (!positional[i].isOmitted())
            m_values[i] = positional[i];
    for (const auto& argument : named) {
        const auto found =
            std::find_if(m_parameters.begin(), m_parameters.end(),
                         [&](const std::string& p) { return sameName(p, argument.name); });
        if (found == m_parameters.end())
            throw error("Unknown name: " + m_member + " has no parameter \"" + argument.name +
                        "\".");
        const auto index = static_cast<std::size_t>(found - m_parameters.begin());
        // A named argument may only fill a slot past the positional ones; naming a parameter the
        // call already reached by position fails, even when that positional value was omitted. The
        // same name given twice by name is not refused: the later value that is not omitted wins.
        if (index < positional.size())
            throw error("Duplicate argument: " + m_member + "'s parameter " + *found +
                        " is given twice.");
        if (!argument.value.isOmitted())
            m_values[index] = argument.value;
    }
}

void ArgumentBinding::mismatch(std::size_t index) const {
    throw error("Type mismatch: " + m_member + "'s parameter " + m_parameters[index] +
                " does not take " + m_values[index]->describe() + ".");
}

bool ArgumentBinding::given(std::size_t index) const {
    // An Empty variant counts as not given, just like an unset slot.
    return m_values[index].has_value() && !m_values[index]->isEmpty();
}

std::optional<bool> ArgumentBinding::boolean(std::size_t index) const {
    if (!given(index))
        return std::nullopt;
    const Variant& v = *m_values[index];
    // Numbers are true when non-zero; text must be "True" or "False" in any letter case; anything
    // else falls through to the mismatch.
    switch (v.type()) {
    case Variant::Type::Boolean:
        return v.toBool();
    case Variant::Type::Int16:
        return v.toInt16() != 0;
    case Variant::Type::Int32:
        return v.toInt32() != 0;
    case Variant::Type::Double:
        return v.toDouble() != 0;
    case Variant::Type::Text:
        if (sameName(v.toText(), "True"))
            return true;
        if (sameName(v.toText(), "False"))
            return false;
        break;
    default:
        break;
    }
    mismatch(index);
}

std::optional<int> ArgumentBinding::integer(std::size_t index, int minimum, int maximum) const {
    if (!given(index))
        return std::nullopt;
    const Variant& v = *m_values[index];
    // Every accepted type becomes a double so one range check serves all; doubles and text are
    // rounded to the nearest whole number, ties to even under the default rounding mode, so 2.5
    // gives 2 and 3.5 gives 4.
    double value = 0;
    switch (v.type()) {
    case Variant::Type::Int16:
        value = v.toInt16();
        break;
    case Variant::Type::Int32:
        value = v.toInt32();
        break;
    case Variant::Type::Double:
        value = std::nearbyint(v.toDouble());
        break;
    case Variant::Type::Text: {
        char* end = nullptr;
        value = std::strtod(v.toText().c_str(), &end);
        // The whole text must be one finite number: "12" passes, "12 pages", "" and "inf" fail.
        if (v.toText().empty() || *end != '\0' || !std::isfinite(value))
            mismatch(index);
        value = std::nearbyint(value);
        break;
    }
    default:
        mismatch(index);
    }
    // Written negated so a NaN double, which fails every comparison, is refused too; the message
    // shows the value as given, not rounded.
    if (!(value >= minimum && value <= maximum))
        throw error("Invalid value: " + m_member + "'s parameter " + m_parameters[index] +
                    " must lie between " + std::to_string(minimum) + " and " +
                    std::to_string(maximum) + ", not " + v.describe() + ".");
    return static_cast<int>(value);
}

std::optional<std::string> ArgumentBinding::text(std::size_t index) const {
    if (!given(index))
        return std::nullopt;
    if (m_values[index]->type() != Variant::Type::Text)
        mismatch(index);
    return m_values[index]->toText();
}

std::string ArgumentBinding::requiredText(std::size_t index) const {
    // Unlike the other getters, an unset or empty slot is an error here rather than an empty
    // result.
    if (!given(index))
        throw error("Argument not optional: " + m_member + " needs " + m_parameters[index] + ".");
    return *text(index);
}

std::optional<ScheduleTime> ArgumentBinding::date(std::size_t index) const {
    if (!given(index))
        return std::nullopt;
    const Variant& v = *m_values[index];
    if (v.type() == Variant::Type::Double) {
        // An OLE date: days since 1899-12-30.
        const double days = v.toDouble();
        // Days outside a fixed open range fail; the rest become minutes from the base, rounded to
        // the nearest minute, so 1.5 gives base plus 2160 minutes.
        if (!(days > -657434 && days < 2958466))
            mismatch(index);
        const std::int64_t base = ScheduleTime::fromParts(1899, 12, 30).minutes;
        return ScheduleTime{base + static_cast<std::int64_t>(std::llround(days * 1440))};
    }
    if (v.type() != Variant::Type::Text)
        mismatch(index);
    const std::string& s = v.toText();
    int a = 0, b = 0, c = 0, h = 0, mi = 0;
    int used = 0;
    int y, m, d;
    if (std::sscanf(s.c_str(), "%4d-%2d-%2d%n", &a, &b, &c, &used) == 3) {
        y = a, m = b, d = c;
    } else if (std::sscanf(s.c_str(), "%2d/%2d/%4d%n", &a, &b, &c, &used) == 3) {
        // A year below 100 is windowed: under 30 goes to the 2000s, else the 1900s, so "10/17/14"
        // is 2014 and "1/2/95" is 1995.
        m = a, d = b, y = c < 100 ? c + (c < 30 ? 2000 : 1900) : c;
    } else {
        mismatch(index);
    }
    const std::string rest = s.substr(static_cast<std::size_t>(used));
    if (!rest.empty()) {
        int more = 0;
        // Any rest must be spaces or a 'T' followed by hh:mm and nothing after, as in
        // "2014-10-17T08:30"; seconds or trailing text fail.
        if (std::sscanf(rest.c_str(), "%*[ T]%2d:%2d%n", &h, &mi, &more) != 2 ||
            static_cast<std::size_t>(more) != rest.size())
            mismatch(index);
    }
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > 31 || h > 23 || mi > 59)
        mismatch(index);
    return ScheduleTime::fromParts(y, m, d, h, mi);
}
