#pragma once

#include "platform/AutomationObject.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The arguments of one call matched to a member's parameters, as an automation server matches
// them: positional ones in order, named ones by name (letter case aside); omitted ones count as
// not given. Every failure is an AutomationError naming the member and the parameter.
class ArgumentBinding {
public:
    ArgumentBinding(std::string member, std::vector<std::string> parameters,
                    const std::vector<Variant>& positional,
                    const std::vector<NamedArgument>& named);

    bool given(std::size_t index) const;
    // Each fails with "Type mismatch" for a value that does not convert.
    std::optional<bool> boolean(std::size_t index) const;
    std::optional<int> integer(std::size_t index, int minimum, int maximum) const;
    std::optional<std::string> text(std::size_t index) const;
    // A date as text ("2014-10-17", "10/17/2014", with an optional time) or as an OLE date.
    std::optional<struct ScheduleTime> date(std::size_t index) const;
    std::string requiredText(std::size_t index) const;

    // Whether two member or parameter names are the same, letter case aside (ASCII).
    static bool sameName(std::string_view a, std::string_view b);

private:
    [[noreturn]] void mismatch(std::size_t index) const;

    std::string m_member;
    std::vector<std::string> m_parameters;
    std::vector<std::optional<Variant>> m_values;
};
