#pragma once

#include "gantt/GanttView.h"
#include "gantt/PageSetup.h"
#include "platform/AutomationObject.h"
#include "schedule/Schedule.h"

#include <memory>
#include <optional>
#include <string>

class KeyValueStore;

// The application object of the project server, what "MSProject.Application" gives: it opens one
// project file read-only, selects a printer, applies a view (the Gantt Chart, the Tracking Gantt
// or the Detail Gantt), sets up the pages and prints the view. Failures are AutomationErrors with
// a description the print run can show.
class ProjectApplication : public AutomationObject,
                           public std::enable_shared_from_this<ProjectApplication> {
public:
    static constexpr const char* applicationName = "Microsoft Project";
    // What Project answers ViewApply with a name it has no view of.
    static constexpr const char* unknownView = "The argument value is not valid.";

    // The store is the PDF printer's, read when a job goes to that printer.
    explicit ProjectApplication(KeyValueStore& pdfPrinterStore);

    Variant getProperty(const std::string& name) override;
    Variant call(const std::string& member, const std::vector<Variant>& positional,
                 const std::vector<NamedArgument>& named = {}) override;
    Variant defaultValue() override;

    bool quitRequested() const { return m_quit; }
    const std::optional<Schedule>& activeProject() const { return m_schedule; }
    const std::string& printer() const { return m_printer; }
    // How the Gantt chart goes onto the paper, as FilePageSetupPage and FilePageSetupView left it.
    const PageSetup& pageSetup() const { return m_pageSetup; }

private:
    Variant fileOpen(const std::vector<Variant>& positional,
                     const std::vector<NamedArgument>& named);
    Variant filePrintSetup(const std::vector<Variant>& positional,
                           const std::vector<NamedArgument>& named);
    Variant filePageSetupPage(const std::vector<Variant>& positional,
                              const std::vector<NamedArgument>& named);
    Variant filePageSetupView(const std::vector<Variant>& positional,
                              const std::vector<NamedArgument>& named);
    Variant filePrint(const std::vector<Variant>& positional,
                      const std::vector<NamedArgument>& named);
    Variant quit(const std::vector<Variant>& positional, const std::vector<NamedArgument>& named);
    Variant viewApply(const std::vector<Variant>& positional,
                      const std::vector<NamedArgument>& named);

    KeyValueStore& m_store;
    std::optional<Schedule> m_schedule;
    std::string m_documentPath;
    std::string m_printer;
    PageSetup m_pageSetup;
    bool m_quit = false;
    GanttView m_view = GanttView::GanttChart;
};
