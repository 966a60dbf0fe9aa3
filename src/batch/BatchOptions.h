#pragma once

#include "platform/AutomationServer.h"
#include "printing/PrintPageSetup.h"

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// The arguments of tandorel-batch: options (each "--name value" or "--name=value"), then the
// files and folders to print. "--" ends the options.
class BatchOptions {
public:
    // Bad usage: an unknown option, a value missing or out of range, no path.
    class UsageError : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // One option as --help shows it. A new option is one more row of optionHelp.
    struct OptionLine {
        const char* synopsis;
        const char* text; // lines after the first are indented under it
    };
    static const std::vector<OptionLine>& optionHelp();

    // The whole usage: synopsis, what the command does, every option, the exit status.
    static std::string usage();

    std::optional<std::string> printer; // none: the system's default printer
    int pause = 5;
    std::optional<std::string> pdfFolder; // none: the window's last choice, else the desktop
    // The extensions looked for in folders, without "." ("*" takes every file).
    std::vector<std::string> extensions;
    bool dryRun = false;
    bool force = false;
    bool noWait = false;
    bool verbose = false;
    bool help = false;
    bool version = false;
    bool listPrinters = false;
    // How long a call to Project may take before its instance is ended.
    std::chrono::seconds callTimeout = AutomationServer::DefaultCallTimeout;
    // How long a file waits for the PDF printer while another run uses it; none: until it is free.
    std::optional<double> lockTimeout;
    // After each file, wait until the printer has finished its print instead of the pause; give
    // up on a printer that stalls or takes longer than printerTimeout, and then stop the run
    // unless continueOnStall.
    bool waitForPrinter = false;
    long printerTimeout = DefaultPrinterTimeoutSeconds;
    bool continueOnStall = false;
    static constexpr long DefaultPrinterTimeoutSeconds = 600;
    // The view applied before each file is printed; none: the file's own.
    std::optional<std::string> view;
    static constexpr long MaxCallTimeoutSeconds = 86400;
    // The page setup asked of Project before each print; nothing unless one of its options is
    // given.
    PrintPageSetup pageSetup;
    std::vector<std::string> paths;

    // Unattended runs: job lists, run reports, quiet runs, a watched folder.
    std::vector<std::string> filesFrom; // lists of paths, one a line; "-": standard input
    std::optional<std::string> report;  // CSV, or JSON lines when it ends in ".json"
    bool reportAppend = false;
    bool quiet = false;
    std::optional<std::string> watch; // the folder watched
    double settleSeconds = 2;         // unchanged that long: the file is complete
    bool watchNewOnly = false;
    std::optional<std::string> doneFolder;   // where --watch moves a printed input
    std::optional<std::string> failedFolder; // ... and one that failed

    // "mpp" when --ext was not given.
    std::vector<std::string> wantedExtensions() const;

    // Fails with UsageError.
    static BatchOptions parse(const std::vector<std::string>& arguments);

    // A number of seconds from `least` to `most`. Fails with UsageError naming the option.
    static double seconds(const std::string& option, const std::string& text, double least,
                          double most);

    // One --ext value added to the list: commas separate extensions, a leading "*." or "."
    // is dropped. Fails with UsageError on an empty extension.
    static void addExtensions(const std::string& value, std::vector<std::string>& extensions);
};
