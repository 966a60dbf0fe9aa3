/*
 * Serves an automation object that takes the FileOpen, ViewApply, FilePrintSetup,
 * FilePageSetupPage, FilePageSetupView, FilePrint and Quit methods by name and answers a few
 * read-only properties. Each method binds its positional and named arguments through
 * ArgumentBinding against a full parameter list, reads the ones it uses and stores state on the
 * object: the open schedule and its path, the current view, the chosen printer and the page setup.
 * FilePrint gathers that state into PrintSettings and hands it to GanttPrinter, so a project must
 * be opened before ViewApply or FilePrint succeed, and setup calls made before printing shape the
 * output. Errors from reading or printing reach the caller as AutomationError.
 */
#include "projectserver/ProjectApplication.h"

#include "gantt/GanttPrinter.h"
#include "gantt/GanttViewName.h"
#include "platform/AutomationServer.h"
#include "platform/PdfPrinter.h"
#include "projectserver/ArgumentBinding.h"
#include "readers/ScheduleReader.h"

#include <QPrinterInfo>

#include <algorithm>
#include <iostream>

namespace {

// Member names compare by the same rule ArgumentBinding uses for argument names.
bool is(const std::string& a, const char* b) {
    return ArgumentBinding::sameName(a, b);
}

// Every error this object raises is of kind Other, carrying only a message.
AutomationError failure(const std::string& text) {
    return AutomationError(AutomationError::Kind::Other, text);
}

AutomationError memberNotFound(const std::string& name) {
    return failure("Member not found: " + name);
}

} // namespace

ProjectApplication::ProjectApplication(KeyValueStore& pdfPrinterStore) : m_store(pdfPrinterStore) {}

Variant ProjectApplication::defaultValue() {
    return std::string(applicationName);
}

// Application and Parent return this object itself through shared_from_this, so it must be owned
// by a shared_ptr. ActivePrinter is empty until FilePrintSetup succeeds.
Variant ProjectApplication::getProperty(const std::string& name) {
    if (is(name, "Application") || is(name, "Parent"))
        return std::shared_ptr<AutomationObject>(shared_from_this());
    if (is(name, "Name"))
        return std::string(applicationName);
    if (is(name, "Visible"))
        return false;
    if (is(name, "ActivePrinter"))
        return m_printer;
    throw memberNotFound(name);
}

// The quit check comes first, so after Quit even property reads through this method fail. A name
// that is no method is read as a property only when no arguments are given.
Variant ProjectApplication::call(const std::string& member, const std::vector<Variant>& positional,
                                 const std::vector<NamedArgument>& named) {
    if (m_quit)
        throw failure("The application has quit.");
    if (is(member, "FileOpen"))
        return fileOpen(positional, named);
    if (is(member, "FilePrintSetup"))
        return filePrintSetup(positional, named);
    if (is(member, "FilePageSetupPage"))
        return filePageSetupPage(positional, named);
    if (is(member, "FilePageSetupView"))
        return filePageSetupView(positional, named);
    if (is(member, "FilePrint"))
        return filePrint(positional, named);
    if (is(member, "ViewApply"))
        return viewApply(positional, named);
    if (is(member, "Quit"))
        return quit(positional, named);
    if (positional.empty() && named.empty())
        return getProperty(member);
    throw memberNotFound(member);
}

Variant ProjectApplication::fileOpen(const std::vector<Variant>& positional,
                                     const std::vector<NamedArgument>& named) {
    // The whole parameter list is bound so callers may pass any parameter by name or position;
    // only the first three are read.
    const ArgumentBinding args("FileOpen",
                               {"Name", "ReadOnly", "Merge", "TaskInformation", "Table", "Sheet",
                                "NoAuto", "UserID", "DatabasePassWord", "FormatID", "Map",
                                "openPool", "Password", "WriteResPassword",
                                "IgnoreReadOnlyRecommended", "XMLName", "DoNotLoadFromEnterprise"},
                               positional, named);
    const std::string path = args.requiredText(0);
    args.boolean(1); // read-only or not, the server never writes a project file
    if (args.given(2) && args.boolean(2).value_or(false))
        throw failure("FileOpen cannot merge projects in this server.");
    // m_schedule is assigned only when the read returns, so a failed open keeps the previous
    // project, path and view; the reader's Failure becomes an AutomationError with the same text.
    try {
        m_schedule = ScheduleReader::read(path);
    } catch (const Failure& readFailure) {
        throw failure(readFailure.what());
    }
    m_documentPath = path;
    // A project opens in its own window, in the default view.
    m_view = GanttView::GanttChart;
    return true;
}

Variant ProjectApplication::viewApply(const std::vector<Variant>& positional,
                                      const std::vector<NamedArgument>& named) {
    const ArgumentBinding args("ViewApply", {"Name", "SinglePane", "Toggle"}, positional, named);
    // Arguments are read before the open-project check, so a bad argument is reported even when no
    // project is open.
    const std::string name = args.requiredText(0);
    args.boolean(1); // the server's window has a single pane whatever is asked
    args.boolean(2);
    if (!m_schedule)
        throw failure("There is no open project to apply a view to.");
    const auto view = GanttViewName::find(name);
    if (!view)
        throw failure(unknownView);
    m_view = *view;
    return true;
}

Variant ProjectApplication::filePrintSetup(const std::vector<Variant>& positional,
                                           const std::vector<NamedArgument>& named) {
    const ArgumentBinding args("FilePrintSetup", {"Printer"}, positional, named);
    const std::string name = args.requiredText(0);
    // The PDF printer's name is accepted without being installed; any other name must be in Qt's
    // list of available printers, and m_printer stays as it was on failure.
    if (name != PdfPrinterName &&
        !QPrinterInfo::availablePrinterNames().contains(QString::fromStdString(name)))
        throw failure("The printer \"" + name + "\" is not available.");
    m_printer = name;
    return true;
}

Variant ProjectApplication::filePageSetupPage(const std::vector<Variant>& positional,
                                              const std::vector<NamedArgument>& named) {
    const ArgumentBinding args("FilePageSetupPage",
                               {"Name", "Portrait", "PercentScale", "PagesTall", "PagesWide",
                                "PaperSize", "FirstPageNumber"},
                               positional, named);
    if (positional.empty() && named.empty())
        throw failure("FilePageSetupPage cannot show the Page Setup dialog: this server has no "
                      "window.");
    args.text(0); // the one view this server prints, whatever its name
    PageSetup setup = m_pageSetup;
    if (const auto portrait = args.boolean(1))
        setup.portrait = *portrait;
    const auto scale = args.integer(2, 1, 500);
    const auto tall = args.integer(3, 1, 100);
    const auto wide = args.integer(4, 1, 100);
    // Giving only PagesWide 2 sets pagesWide to 2, clears pagesTall and the scale; giving none of
    // the three leaves the fit settings unchanged.
    if (scale) {
        // A scale given wins over the pages to fit.
        setup.percentScale = scale;
        setup.pagesTall.reset();
        setup.pagesWide.reset();
    } else if (tall || wide) {
        setup.percentScale.reset();
        setup.pagesTall = tall;
        setup.pagesWide = wide;
    }
    // Any other number fails, naming the sizes accepted.
    if (const auto paper = args.integer(5, 0, 1000)) {
        static const int known[] = {PageSetup::Letter, PageSetup::Tabloid, PageSetup::Legal,
                                    PageSetup::A3,     PageSetup::A4,      PageSetup::A5};
        if (*paper == 0) // pjPaperDefault
            setup.paperSize = PageSetup::A4;
        else if (std::find(std::begin(known), std::end(known), *paper) != std::end(known))
            setup.paperSize = *paper;
        else
            throw failure("FilePageSetupPage's PaperSize " + std::to_string(*paper) +
                          " is not a paper size this server prints on (Letter 1, Tabloid 3, "
                          "Legal 5, A3 8, A4 9, A5 11).");
    }
    // The value may be the text "Auto" or a number; if reading it as text throws, it is read as an
    // integer in -32768 to 32767 instead.
    if (args.given(6)) {
        bool automatic = false; // "Auto": the pages count from 1
        try {
            automatic = is(args.text(6).value_or(""), "Auto");
        } catch (const AutomationError&) {
            // a number, read below
        }
        if (automatic)
            setup.firstPageNumber.reset();
        else
            setup.firstPageNumber = args.integer(6, -32768, 32767);
    }
    // Changes are made on a copy and stored only here, so an argument that fails leaves the page
    // setup untouched; the same holds in FilePageSetupView.
    m_pageSetup = setup;
    return true;
}

Variant ProjectApplication::filePageSetupView(const std::vector<Variant>& positional,
                                              const std::vector<NamedArgument>& named) {
    const ArgumentBinding args("FilePageSetupView",
                               {"Name", "AllSheetColumns", "RepeatColumns", "PrintNotes",
                                "PrintBlankPages", "BestPageFitTimescale", "PrintColumnTotals",
                                "PrintRowTotals"},
                               positional, named);
    if (positional.empty() && named.empty())
        throw failure("FilePageSetupView cannot show the Page Setup dialog: this server has no "
                      "window.");
    args.text(0);
    args.boolean(1); // the table's columns are all shown
    PageSetup setup = m_pageSetup;
    if (const auto columns = args.integer(2, 0, 255))
        setup.repeatColumns = *columns;
    args.boolean(3); // the project has no notes to print here
    if (const auto blank = args.boolean(4))
        setup.printBlankPages = *blank;
    if (const auto fit = args.boolean(5))
        setup.bestPageFitTimescale = *fit;
    m_pageSetup = setup;
    return true;
}

Variant ProjectApplication::filePrint(const std::vector<Variant>& positional,
                                      const std::vector<NamedArgument>& named) {
    const ArgumentBinding args("FilePrint",
                               {"FromPage", "ToPage", "PageBreaks", "Draft", "Copies", "FromDate",
                                "ToDate", "OnePageWide", "Preview", "Color", "ShowIEPrintDialog"},
                               positional, named);
    // Starts from the page setup and view current at this call, with defaults of page 1 onward,
    // one copy, colour and no draft.
    PrintSettings settings;
    settings.page = m_pageSetup;
    settings.fromPage = args.integer(0, 1, 32767).value_or(1);
    settings.toPage = args.integer(1, 1, 32767);
    args.boolean(2); // there are no manual page breaks to keep or drop
    settings.draft = args.boolean(3).value_or(false);
    settings.copies = args.integer(4, 1, 999).value_or(1);
    settings.fromDate = args.date(5);
    settings.toDate = args.date(6);
    settings.onePageWide = args.boolean(7).value_or(false);
    const bool preview = args.boolean(8).value_or(false);
    settings.color = args.boolean(9).value_or(true);
    settings.view = m_view;
    args.boolean(10); // there is no browser print dialog to show

    if (!m_schedule)
        throw failure("There is no open project to print.");
    if (preview)
        throw failure("FilePrint cannot show a print preview: this server has no window.");
    // The printer chosen by FilePrintSetup is used, otherwise the system default; with neither,
    // printing fails.
    std::string printer = m_printer;
    if (printer.empty()) {
        printer = QPrinterInfo::defaultPrinterName().toStdString();
        if (printer.empty())
            throw failure("No printer is selected and there is no default printer.");
    }
    try {
        std::string notice;
        GanttPrinter::print(*m_schedule, m_documentPath, printer, settings, m_store, &notice);
        if (!notice.empty())
            std::cerr << notice << '\n';
    } catch (const AutomationError&) {
        throw;
    } catch (const Failure& printFailure) {
        throw failure(printFailure.what());
    }
    return true;
}

Variant ProjectApplication::quit(const std::vector<Variant>& positional,
                                 const std::vector<NamedArgument>& named) {
    const ArgumentBinding args("Quit", {"SaveChanges"}, positional, named);
    // The value is range-checked, then ignored.
    args.integer(0, 0, 2); // 0 do not save, 1 save, 2 ask: nothing is ever changed to save
    // From here call() refuses every member, and the schedule is released.
    m_quit = true;
    m_schedule.reset();
    return {};
}
