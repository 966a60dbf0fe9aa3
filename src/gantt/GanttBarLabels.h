#pragma once

#include "schedule/Schedule.h"

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

// What is written right of each bar, as Project does by default: a task's resources
// ("Mason, Joiner[50%]"), a milestone's date; a summary has none. The text starts a gap right of
// the bar's right end, clear of where a link leaving the bar turns, and is as wide as the
// painter's font makes it.
class GanttBarLabels {
public:
    struct Label {
        std::string text;
        double width = 0; // in points
    };

    static constexpr double fontPoints = 6.5;
    // From the bar's right end (a milestone's right tip) to the text.
    static constexpr double gap = 7;
    // Half the height of the box the text is kept clear in, about the row's middle.
    static constexpr double halfHeight = 4;

    // The resources of every task that has any, by task unique ID.
    static std::unordered_map<int, std::string> resourceTexts(const Schedule& schedule);
    // The label of each of the rows (indexes into the schedule's tasks), in their order.
    static std::vector<Label> compute(const Schedule& schedule,
                                      const std::vector<std::size_t>& rows);
};
