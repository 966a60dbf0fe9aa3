/*
 * Maps each view to its display name through one table, used to find a view by name in any letter
 * case, to name a view, and to list every name in table order.
 */
#include "gantt/GanttViewName.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<GanttView, const char*>, 3> Names = {{
    {GanttView::GanttChart, "Gantt Chart"},
    {GanttView::TrackingGantt, "Tracking Gantt"},
    {GanttView::DetailGantt, "Detail Gantt"},
}};

bool sameName(std::string_view a, std::string_view b) {
    // Lengths must match before characters are compared after tolower, so "gantt chart" matches
    // "Gantt Chart" but "Gantt Chart " does not.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

std::optional<GanttView> GanttViewName::find(const std::string& name) {
    for (const auto& [view, text] : Names)
        if (sameName(name, text))
            return view;
    return std::nullopt;
}

std::string GanttViewName::of(GanttView view) {
    for (const auto& [known, text] : Names)
        if (known == view)
            return text;
    // A view value outside the table gets the first entry's name.
    return Names[0].second;
}

std::vector<std::string> GanttViewName::all() {
    std::vector<std::string> names;
    names.reserve(Names.size());
    for (const auto& entry : Names)
        names.emplace_back(entry.second);
    return names;
}
