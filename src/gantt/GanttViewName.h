#pragma once

#include "gantt/GanttView.h"

#include <optional>
#include <string>
#include <vector>

// The names of the views as Project spells them; a name is found whatever its letter case, as
// Project finds it.
class GanttViewName {
public:
    static std::optional<GanttView> find(const std::string& name);
    static std::string of(GanttView view);
    // Every view the server draws, the default first.
    static std::vector<std::string> all();
};
