#pragma once

#include <string>
#include <vector>

class AutomationServer;

// The two things outside the program that start-up checks for: the PDF printer, and Microsoft
// Project's automation server.
class StartupChecks {
public:
    static constexpr const char* ProjectMissingMessage =
        "Microsoft Project is not installed on this computer. You need to have it installed to "
        "use this software without error.";

    // True when one of the names equals the PDF printer's name exactly.
    static bool isPdfPrinterInstalled(const std::vector<std::string>& printerNames);
    // How to install the PDF printer: a heading, an empty line, four numbered steps.
    static std::string pdfPrinterMissingMessage();
    // True when a new instance of Project can be created; it is released at once, untouched.
    // Every failure, and a missing server, count as "not installed".
    static bool isProjectInstalled(AutomationServer* server);
};
