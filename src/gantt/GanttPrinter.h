#pragma once

#include "gantt/PrintSettings.h"
#include "schedule/Schedule.h"

#include <string>

class KeyValueStore;

// Prints a schedule's Gantt chart: to a CUPS queue through QPrinter, or, for the built-in PDF
// printer, to a PDF file written whole under a temporary name and then renamed into place.
// Fails with Failure describing what went wrong; no partial PDF is left behind.
class GanttPrinter {
public:
    // Returns the number of pages printed (one copy). The notice, when given, receives what the
    // print could not do as asked (a fit to pages below a legible size), or nothing.
    static int print(const Schedule& schedule, const std::string& documentPath,
                     const std::string& printerName, const PrintSettings& settings,
                     KeyValueStore& pdfPrinterStore, std::string* notice = nullptr);
    // The PDF printer's part alone, to a known file.
    static int printPdf(const Schedule& schedule, const std::string& documentPath,
                        const std::string& outputPath, const PrintSettings& settings,
                        std::string* notice = nullptr);
};
