/*
 * Start-up checks for the PDF printer and the automation server, and the text shown when the PDF
 * printer is missing. Each check is a static function that keeps no state between calls.
 */
#include "printing/StartupChecks.h"

#include "common/PrinterSource.h"
#include "platform/AutomationServer.h"
#include "printing/MSProject1.h"

#include <algorithm>

bool StartupChecks::isPdfPrinterInstalled(const std::vector<std::string>& printerNames) {
    // A case-sensitive comparison of the whole name against PdfPrinterName.
    return std::find(printerNames.begin(), printerNames.end(), std::string(PdfPrinterName)) !=
           printerNames.end();
}

std::string StartupChecks::pdfPrinterMissingMessage() {
    const std::string name = PdfPrinterName;
    // Carriage return plus line feed, so each numbered step sits on its own line.
    const std::string lineBreak = "\r\n";
    return name + " is not installed. Please follow these instructions:" + lineBreak + lineBreak +
           "1) Go to Control Panel -> Printers and Faxes to add a local printer." + lineBreak +
           "2) Choose ''CPW2: (" + name + ")'' on Select a Printer Port dialog box, click Next." +
           lineBreak + "3) Choose a Postscript printer (e.g. HP Color LaserJet PS), click Next." +
           lineBreak + "4) Enter " + name + " as Printer name, click Next -> Finish.";
}

bool StartupChecks::isProjectInstalled(AutomationServer* server) {
    if (!server)
        return false;
    // Any exception, from creating the object or from releasing the spare, counts as not
    // installed.
    try {
        const bool created = server->createObject(MSProject1::ProgId) != nullptr;
        // Only a look: no spare instance stays running for a print run that may never come.
        server->releaseSpare();
        return created;
    } catch (...) {
        return false;
    }
}
