#pragma once

#include <algorithm>
#include <cstddef>
#include <map>
#include <optional>
#include <vector>

// The walk from a calendar up through the base calendars it inherits from, which every reader
// follows to fill in what a calendar leaves to its base.
class BaseCalendarWalk {
public:
    // Project nests base calendars a level or two deep; a longer chain is taken no further.
    static constexpr std::size_t MaximumDepth = 16;

    // The calendar of unique ID `start` and its base calendars, the calendar itself first.
    // `baseOf(calendar)` gives the unique ID of a calendar's base, or nothing when it has none.
    // The walk stops at a base the map does not hold, at a calendar already on it (a cycle) and
    // after MaximumDepth calendars; it is empty when the map does not hold `start`.
    template <typename Calendar, typename BaseOf>
    static std::vector<const Calendar*> walk(const std::map<int, Calendar>& calendars, int start,
                                             BaseOf baseOf) {
        std::vector<const Calendar*> chain;
        auto found = calendars.find(start);
        while (found != calendars.end() && chain.size() < MaximumDepth) {
            const Calendar* calendar = &found->second;
            if (std::find(chain.begin(), chain.end(), calendar) != chain.end())
                break;
            chain.push_back(calendar);
            const std::optional<int> base = baseOf(*calendar);
            if (!base)
                break;
            found = calendars.find(*base);
        }
        return chain;
    }
};
