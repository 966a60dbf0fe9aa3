#include "batch/BatchOptions.h"

#include <algorithm>

const std::vector<BatchOptions::OptionLine>& BatchOptions::optionHelp() {
    static const std::vector<OptionLine> lines = {
        {"--printer NAME", "print on this printer (default: the system's default printer);\n"
                           "\"Veskari PDF Writer\" makes one PDF file of every project file"},
        {"--pdf-folder DIR", "folder for the PDF files, made when missing; \"~\" is the home\n"
                             "folder (default: the folder the window program last chose,\n"
                             "else the desktop)"},
        {"--ext EXT[,EXT...]", "extensions looked for in folders (default: mpp); may be repeated;\n"
                               "\"*.xml\" and \".xml\" mean xml; \"*\" takes every file"},
        {"--pause 0-9", "pause after each file: that many seconds and one more (default: 5)"},
        {"--no-wait", "leave out every fixed wait: the pause after each file and the\n"
                      "waits after preparing each PDF (for printers that need no time to\n"
                      "settle, such as the built-in PDF printer); the wait for the PDF\n"
                      "printer while another run uses it stays"},
        {"--wait-for-printer", "after each file, wait until the print system has finished its\n"
                               "print, then go on at once (--pause is ignored); stop before\n"
                               "the next file when the printer stalls: stopped, paused,\n"
                               "offline, out of paper, jammed, rejecting jobs, or the print\n"
                               "not finished within --printer-timeout"},
        {"--printer-timeout SECONDS", "with --wait-for-printer: how long one file's print may\n"
                                      "take (1 to 86400; default: 600)"},
        {"--on-stall stop|continue", "with --wait-for-printer: what a stalled printer does to\n"
                                     "the run: stop it (default) or go on with the next file;\n"
                                     "the stalled job stays queued either way"},
        {"--force", "print even when Microsoft Project is already running"},
        {"--call-timeout SECONDS", "end a Project instance that does not answer a call within\n"
                                   "that many seconds and count its file as failed\n"
                                   "(1 to 86400; default: 600)"},
        {"--lock-timeout SECONDS", "how long a file waits for the PDF printer while another\n"
                                   "run uses it (default: until it is free); a file that\n"
                                   "waited that long fails"},
        {"--view NAME", "apply this view before printing each file (default: the view the\n"
                        "file was saved in); the project server draws \"Gantt Chart\",\n"
                        "\"Tracking Gantt\" and \"Detail Gantt\"; Microsoft Project knows\n"
                        "more, and a name it does not know fails the file"},
        {"--dry-run", "print the list of files, one a line, and nothing else"},
        {"--verbose", "show every failed step's full report"},
        {"--list-printers", "print the printers that can be used, one a line"},
        {"--help", "show this help"},
        {"--version", "show the version"},
    };
    return lines;
}

std::string BatchOptions::usage() {
    std::string usage =
        "usage: tandorel-batch [OPTION]... PATH...\n"
        "Prints every project file given, and every file with the extension in the folders\n"
        "given and all their subfolders, in that order, each through a new Microsoft Project\n"
        "instance. A PATH may be relative; PDF files are named after the project files.\n"
        "\n"
        "Options:\n";
    std::size_t width = 0;
    for (const OptionLine& line : optionHelp())
        width = std::max(width, std::string(line.synopsis).size());
    const std::string indent(2 + width + 2, ' ');
    for (const OptionLine& line : optionHelp()) {
        std::string synopsis = line.synopsis;
        usage += "  " + synopsis + std::string(width + 2 - synopsis.size(), ' ');
        for (const char* c = line.text; *c; ++c) {
            usage += *c;
            if (*c == '\n')
                usage += indent;
        }
        usage += '\n';
    }
    usage += "\n"
             "Progress, errors and a closing summary go to standard error; standard output\n"
             "carries only the list of --dry-run, the printers of --list-printers, this help\n"
             "and the version.\n"
             "Exit status: 0 when every file was printed, 1 when any file or path failed,\n"
             "2 for bad usage (a bad option, an unknown printer, no printer at all, a PDF\n"
             "folder that cannot be made or written, a printer that rejects jobs, or with\n"
             "--wait-for-printer one that is stopped), found before the first file.\n";
    return usage;
}

std::vector<std::string> BatchOptions::wantedExtensions() const {
    return extensions.empty() ? std::vector<std::string>{"mpp"} : extensions;
}

void BatchOptions::addExtensions(const std::string& value, std::vector<std::string>& list) {
    std::size_t begin = 0;
    for (;;) {
        const std::size_t comma = value.find(',', begin);
        std::string extension = value.substr(begin, comma - begin);
        if (extension.rfind("*.", 0) == 0)
            extension.erase(0, 2);
        else if (extension.rfind('.', 0) == 0)
            extension.erase(0, 1);
        if (extension.empty())
            throw UsageError("--ext needs an extension, as in --ext mpp or --ext xml,mpx, not \"" +
                             value + "\"");
        if (std::find(list.begin(), list.end(), extension) == list.end())
            list.push_back(extension);
        if (comma == std::string::npos)
            return;
        begin = comma + 1;
    }
}

BatchOptions BatchOptions::parse(const std::vector<std::string>& arguments) {
    BatchOptions options;
    bool onlyPaths = false;
    std::vector<std::string> printerWaitChoices; // options that only --wait-for-printer uses
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (onlyPaths || argument.empty() || argument[0] != '-' || argument == "-") {
            options.paths.push_back(argument);
            continue;
        }
        if (argument == "--") {
            onlyPaths = true;
            continue;
        }
        // "--name value" or "--name=value".
        std::string name = argument;
        std::optional<std::string> value;
        if (const std::size_t equals = argument.find('='); equals != std::string::npos) {
            name = argument.substr(0, equals);
            value = argument.substr(equals + 1);
        }
        const auto takeValue = [&]() -> std::string {
            if (value)
                return *value;
            if (i + 1 >= arguments.size())
                throw UsageError(name + " needs a value");
            return arguments[++i];
        };
        const auto flag = [&](bool& which) {
            if (value)
                throw UsageError(name + " takes no value");
            which = true;
        };
        if (name == "--printer") {
            options.printer = takeValue();
            if (options.printer->empty())
                throw UsageError("--printer needs a printer name (--list-printers)");
        } else if (name == "--pause") {
            const std::string pause = takeValue();
            if (pause.size() != 1 || pause[0] < '0' || pause[0] > '9')
                throw UsageError("--pause must be a whole number from 0 to 9, not \"" + pause +
                                 "\"");
            options.pause = pause[0] - '0';
        } else if (name == "--pdf-folder") {
            options.pdfFolder = takeValue();
            if (options.pdfFolder->empty())
                throw UsageError("--pdf-folder needs a folder");
        } else if (name == "--ext") {
            addExtensions(takeValue(), options.extensions);
        } else if (name == "--dry-run") {
            flag(options.dryRun);
        } else if (name == "--force") {
            flag(options.force);
        } else if (name == "--call-timeout") {
            const std::string seconds = takeValue();
            const bool digits = !seconds.empty() && seconds.size() <= 6 &&
                                seconds.find_first_not_of("0123456789") == std::string::npos;
            const long n = digits ? std::stol(seconds) : 0;
            if (n < 1 || n > MaxCallTimeoutSeconds)
                throw UsageError("--call-timeout must be a whole number of seconds from 1 to " +
                                 std::to_string(MaxCallTimeoutSeconds) + ", not \"" + seconds +
                                 "\"");
            options.callTimeout = std::chrono::seconds(n);
        } else if (name == "--lock-timeout") {
            const std::string seconds = takeValue();
            std::size_t used = 0;
            double limit = -1;
            try {
                limit = std::stod(seconds, &used);
            } catch (const std::exception&) {
            }
            if (used != seconds.size() || !(limit >= 0) || limit > 86400 * 365)
                throw UsageError("--lock-timeout must be a number of seconds, not \"" + seconds +
                                 "\"");
            options.lockTimeout = limit;
        } else if (name == "--wait-for-printer") {
            flag(options.waitForPrinter);
        } else if (name == "--printer-timeout") {
            const std::string seconds = takeValue();
            const bool digits = !seconds.empty() && seconds.size() <= 6 &&
                                seconds.find_first_not_of("0123456789") == std::string::npos;
            const long n = digits ? std::stol(seconds) : 0;
            if (n < 1 || n > MaxCallTimeoutSeconds)
                throw UsageError("--printer-timeout must be a whole number of seconds from 1 to " +
                                 std::to_string(MaxCallTimeoutSeconds) + ", not \"" + seconds +
                                 "\"");
            options.printerTimeout = n;
            printerWaitChoices.push_back(name);
        } else if (name == "--on-stall") {
            const std::string choice = takeValue();
            if (choice != "stop" && choice != "continue")
                throw UsageError("--on-stall must be stop or continue, not \"" + choice + "\"");
            options.continueOnStall = choice == "continue";
            printerWaitChoices.push_back(name);
        } else if (name == "--view") {
            options.view = takeValue();
            if (options.view->empty())
                throw UsageError("--view needs a view name, such as \"Tracking Gantt\"");
        } else if (name == "--no-wait") {
            flag(options.noWait);
        } else if (name == "--verbose") {
            flag(options.verbose);
        } else if (name == "--list-printers") {
            flag(options.listPrinters);
        } else if (name == "--version") {
            flag(options.version);
        } else if (name == "--help" || name == "-h") {
            flag(options.help);
        } else {
            throw UsageError("unknown option " + name);
        }
    }
    if (!printerWaitChoices.empty() && !options.waitForPrinter)
        throw UsageError(printerWaitChoices.front() + " needs --wait-for-printer");
    if (options.paths.empty() && !options.help && !options.version && !options.listPrinters)
        throw UsageError("no file or folder to print");
    return options;
}
