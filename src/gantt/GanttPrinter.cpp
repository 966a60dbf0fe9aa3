/*
 * Turns a schedule's Gantt chart into printed pages, either on a system print queue through
 * QPrinter or into a PDF file through QPdfWriter. Both paths follow the same order: fit the chart
 * to the page setup (fitted), pick and check the page range (pageRange), build a GanttPainter,
 * begin a QPainter scaled from points to device units, then paint each page of each painted copy
 * (paint). print routes by printer name: the PDF printer's name goes to printPdf with an output
 * path chosen from the store and the desktop folder, and any other name goes to printToQueue.
 * Every failure is thrown as a Failure whose message names the printer or the file.
 */
#include "gantt/GanttPrinter.h"

#include "gantt/GanttLayout.h"
#include "gantt/GanttPageFit.h"
#include "gantt/GanttPainter.h"
#include "gantt/SubmittedJobCheck.h"
#include "pdfoutput/PdfOutputFile.h"
#include "pdfoutput/PdfPrinterOutput.h"
#include "platform/Failure.h"
#include "platform/PdfPrinter.h"
#include "platform/PlatformServices.h"
#include "platform/PrintQueue.h"
#include "schedule/ReadLimits.h"

#include <QDate>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>

#include <filesystem>

namespace {

// Only the last path component is kept, both as the job's document name and as the name the
// painter prints.
std::string fileNameOf(const std::string& documentPath) {
    return std::filesystem::path(documentPath).filename().string();
}

// The local calendar date, given to the painter as the print date shown in the legend.
ScheduleTime today() {
    const QDate date = QDate::currentDate();
    return ScheduleTime::fromParts(date.year(), date.month(), date.day());
}

// The pages the settings ask for; fails on a range that holds none, and on more pages than one
// print may have, counting the copies that are painted here.
std::pair<int, int> pageRange(const GanttLayout& layout, const PrintSettings& settings,
                              int paintedCopies) {
    const int count = static_cast<int>(layout.pages.size());
    const int from = settings.fromPage;
    // An absent toPage means the last page, and a toPage past the end is clamped, so 5 to 99 on a
    // 12-page chart gives 5 to 12.
    const int to = std::min(settings.toPage.value_or(count), count);
    if (from < 1 || (settings.toPage && *settings.toPage < from))
        throw Failure("The page range " + std::to_string(from) + " to " +
                      std::to_string(settings.toPage.value_or(count)) + " is not valid.");
    // A chart with no pages always fails here, since from is at least 1 by now.
    if (from > count)
        throw Failure("The page range starts at page " + std::to_string(from) +
                      " but the chart has only " + std::to_string(count) + " pages.");
    // The product is taken in long long so a large copy count cannot overflow int; pages 3 to 7
    // painted 4 times counts 20 pages against the limit.
    const long long pages = static_cast<long long>(to - from + 1) * paintedCopies;
    if (pages > ReadLimits::pages)
        throw Failure("The Gantt chart would print " + std::to_string(pages) +
                      " pages, more than the " + std::to_string(ReadLimits::pages) +
                      " one print may have; print a page range.");
    return {from, to};
}

// Paints the chosen pages, `copies` times when the device does not make copies itself.
void paint(QPainter& painter, QPagedPaintDevice& device, const GanttPainter& gantt,
           const GanttLayout& layout, std::pair<int, int> range, int copies) {
    // newPage is asked for before every page except the very first, because the device starts with
    // a page open; each copy repeats the whole range, giving collated sets.
    bool first = true;
    for (int copy = 0; copy < copies; ++copy)
        for (int number = range.first; number <= range.second; ++number) {
            if (!first && !device.newPage())
                throw Failure("The printer refused a new page.");
            first = false;
            // Page numbers are 1-based, and pageRange has already kept them within the layout's
            // pages.
            gantt.paintPage(painter, layout.pages[static_cast<std::size_t>(number - 1)]);
        }
}

// Builds the layout options from the settings and lets GanttPageFit choose the layout and the
// scale for the paper; the fit's notice is handed out only when the caller asked for it.
GanttPageFit fitted(const Schedule& schedule, const PrintSettings& settings, std::string* notice) {
    GanttLayout::Options options;
    options.onePageWide = settings.onePageWide;
    options.fromDate = settings.fromDate;
    options.toDate = settings.toDate;
    options.view = settings.view;
    GanttPageFit fit = GanttPageFit::compute(schedule, options, settings.page);
    if (notice)
        *notice = fit.notice;
    return fit;
}

QPageLayout pageLayoutOf(const PageSetup& setup) {
    // A paper size without a case below falls back to A4.
    QPageSize::PageSizeId id = QPageSize::A4;
    switch (setup.paperSize) {
    case PageSetup::Letter:
        id = QPageSize::Letter;
        break;
    case PageSetup::Tabloid:
        id = QPageSize::Tabloid;
        break;
    case PageSetup::Legal:
        id = QPageSize::Legal;
        break;
    case PageSetup::A3:
        id = QPageSize::A3;
        break;
    case PageSetup::A5:
        id = QPageSize::A5;
        break;
    default:
        break;
    }
    // Zero margins, together with full-page mode on the queue, put the painter's origin at the
    // paper's corner, as GanttPainter expects.
    return QPageLayout(QPageSize(id),
                       setup.portrait ? QPageLayout::Portrait : QPageLayout::Landscape,
                       QMarginsF(0, 0, 0, 0));
}

int printToQueue(const Schedule& schedule, const std::string& documentPath,
                 const std::string& printerName, const PrintSettings& settings,
                 std::string* notice) {
    const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(printerName));
    if (info.isNull())
        throw Failure("The printer \"" + printerName + "\" is not available.");
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setPageLayout(pageLayoutOf(settings.page));
    printer.setDocName(QString::fromStdString(fileNameOf(documentPath)));
    printer.setCopyCount(settings.copies);
    printer.setCollateCopies(true);
    printer.setColorMode(settings.color ? QPrinter::Color : QPrinter::GrayScale);
    // Draft mode lowers the resolution to 150 dpi; the painter's scale below follows whatever
    // resolution the printer then reports.
    if (settings.draft)
        printer.setResolution(150);
    const GanttPageFit fit = fitted(schedule, settings, notice);
    const GanttLayout& layout = fit.layout;
    // The queue makes the copies when it supports them; otherwise we paint them.
    const int copies = printer.copyCount() == settings.copies ? 1 : settings.copies;
    const auto range = pageRange(layout, settings, copies);
    const GanttPainter gantt(schedule, layout, fileNameOf(documentPath),
                             {settings.draft, settings.color, today()});
    const std::unique_ptr<PrintQueue> queue = platform::createPrintQueue();
    // The check is created before the job starts and confirmed only after painter.end succeeds; a
    // Failure thrown in between leaves it unconfirmed.
    SubmittedJobCheck submitted(*queue, printerName);
    QPainter painter;
    if (!painter.begin(&printer))
        throw Failure("The printer \"" + printerName + "\" cannot start a job.");
    // The layout is in points (1/72 inch), so device units per point are resolution/72 times the
    // fit's scale; at 1200 dpi and a fit of 0.8 that is 1200/72*0.8 ≈ 13.33.
    const double scale = printer.resolution() / 72.0 * fit.scale;
    painter.scale(scale, scale);
    paint(painter, printer, gantt, layout, range, copies);
    if (!painter.end())
        throw Failure("The job to the printer \"" + printerName + "\" failed.");
    submitted.confirm();
    // The count covers one copy: pages 3 to 7 give 5, however many copies are made.
    return range.second - range.first + 1;
}

} // namespace

int GanttPrinter::printPdf(const Schedule& schedule, const std::string& documentPath,
                           const std::string& outputPath, const PrintSettings& settings,
                           std::string* notice) {
    // commit runs only after the inner scope closes, so an exception thrown anywhere before it
    // skips the commit.
    PdfOutputFile file(outputPath);
    int pages = 0;
    {
        QPdfWriter writer(&file.device());
        // At 72 dpi one device unit is one point, so the painter needs only the fit's scale.
        writer.setResolution(72);
        writer.setCreator(QStringLiteral("Tandorel project server"));
        writer.setTitle(QString::fromStdString(schedule.title));
        writer.setPageLayout(pageLayoutOf(settings.page));
        const GanttPageFit fit = fitted(schedule, settings, notice);
        const GanttLayout& layout = fit.layout;
        // Every copy is painted into the file, so all of them count against the page limit.
        const auto range = pageRange(layout, settings, settings.copies);
        const GanttPainter gantt(schedule, layout, fileNameOf(documentPath),
                                 {settings.draft, settings.color, today()});
        QPainter painter;
        if (!painter.begin(&writer))
            throw Failure("The PDF file \"" + outputPath + "\" cannot be written.");
        painter.scale(fit.scale, fit.scale);
        // On a failing page the painter is ended before rethrowing, so it is not left active on a
        // writer that is about to be destroyed.
        try {
            paint(painter, writer, gantt, layout, range, settings.copies);
        } catch (...) {
            painter.end();
            throw;
        }
        painter.end();
        pages = range.second - range.first + 1;
    }
    file.commit();
    return pages;
}

int GanttPrinter::print(const Schedule& schedule, const std::string& documentPath,
                        const std::string& printerName, const PrintSettings& settings,
                        KeyValueStore& pdfPrinterStore, std::string* notice) {
    if (printerName == PdfPrinterName) {
        // The desktop folder is one input PdfPrinterOutput uses to choose the output path.
        const std::string desktop =
            QStandardPaths::writableLocation(QStandardPaths::DesktopLocation).toStdString();
        return printPdf(schedule, documentPath,
                        PdfPrinterOutput::outputPath(pdfPrinterStore, documentPath, desktop),
                        settings, notice);
    }
    return printToQueue(schedule, documentPath, printerName, settings, notice);
}
