/*
 * Builds the text right of each listed row's bar and its width in the label font; the resource
 * texts are gathered once for the whole schedule.
 */
#include "gantt/GanttBarLabels.h"

#include "gantt/GanttFonts.h"
#include "gantt/GanttPainter.h"

#include <QFontMetricsF>

#include <cmath>

namespace {

std::string unitsText(double units) {
    // Whole percents, as Project shows them.
    return std::to_string(std::llround((units >= 0 && units <= 1e7 ? units : 0) * 100)) + '%';
}

} // namespace

std::unordered_map<int, std::string> GanttBarLabels::resourceTexts(const Schedule& schedule) {
    std::unordered_map<int, std::string> texts;
    std::unordered_map<int, const std::string*> names;
    for (const auto& resource : schedule.resources)
        names.emplace(resource.uniqueId, &resource.name);
    for (const auto& assignment : schedule.assignments) {
        const auto name = names.find(assignment.resourceUniqueId);
        // Assignments to unknown or unnamed resources add nothing.
        if (name == names.end() || name->second->empty())
            continue;
        std::string& text = texts[assignment.taskUniqueId];
        if (!text.empty())
            text += ", ";
        text += *name->second;
        // Full units, within 0.0005, show the name alone: Mason at 1.0 and Joiner at 0.5 give
        // "Mason, Joiner[50%]".
        if (std::abs(assignment.units - 1.0) > 0.0005)
            text += "[" + unitsText(assignment.units) + "]";
    }
    return texts;
}

std::vector<GanttBarLabels::Label> GanttBarLabels::compute(const Schedule& schedule,
                                                           const std::vector<std::size_t>& rows) {
    const auto resources = resourceTexts(schedule);
    const QFontMetricsF metrics = GanttFonts::metrics(fontPoints);
    // Labels line up with rows by index.
    std::vector<Label> labels(rows.size());
    std::unordered_map<std::string, double> widths;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const auto& task = schedule.tasks[rows[r]];
        // These rows keep an empty label of width 0, as do tasks with no resources.
        if (task.blank || !task.start || task.summary)
            continue;
        if (task.milestone) {
            // The painter's date text without its first four characters.
            labels[r].text = GanttPainter::dateText(*task.start).substr(4);
        } else {
            const auto text = resources.find(task.uniqueId);
            if (text == resources.end())
                continue;
            labels[r].text = text->second;
        }
        // Many bars carry the same text (one crew on many tasks): each text is measured once.
        const auto known = widths.find(labels[r].text);
        if (known != widths.end()) {
            labels[r].width = known->second;
        } else {
            labels[r].width = metrics.horizontalAdvance(QString::fromStdString(labels[r].text));
            widths.emplace(labels[r].text, labels[r].width);
        }
    }
    return labels;
}
