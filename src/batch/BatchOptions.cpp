/*
 * Turns the command line into BatchOptions and produces the help text. parse walks the arguments
 * once, filling fields option by option and sending everything else to paths. A value comes either
 * from "--name=value" or from the next argument, and page setup values are read through
 * PrintPageSetup, whose refusals become UsageError. After the walk, parse checks the combinations
 * no single option can check: date order, scale against fit-to-pages, options that need
 * --wait-for-printer or --watch, and whether there is anything to do. usage lays out one table,
 * optionHelp, from which both the synopsis column width and the indentation are taken.
 */
#include "batch/BatchOptions.h"

#include <algorithm>

namespace {

// A page setup value read from an option, its refusal a usage error naming the option.
template <typename Read, typename... Arguments>
auto setupValue(Read read, const Arguments&... arguments) {
    // Only the page setup's own refusal is translated; any other exception passes through
    // unchanged.
    try {
        return read(arguments...);
    } catch (const PrintPageSetup::Invalid& invalid) {
        throw BatchOptions::UsageError(invalid.what());
    }
}

} // namespace

// A function-local static, built on the first call and returned by reference afterwards; usage
// reads it twice.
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
        {"--paper NAME", "print on this paper: A3, A4, A5, Letter, Legal or Tabloid"},
        {"--portrait", "print across the paper's short side (default: landscape)"},
        {"--scale PERCENT", "print at this size, 1 to 500 percent of the chart's own"},
        {"--pages-wide N", "fit the chart, text included, to N pages across (1 to 100), never\n"
                           "below a legible size"},
        {"--pages-tall N", "fit the chart to N pages down (1 to 100), never below a legible\n"
                           "size"},
        {"--from DATE", "print the timescale from this date (YYYY-MM-DD)"},
        {"--to DATE", "print the timescale up to the end of this date (YYYY-MM-DD)"},
        {"--view NAME", "apply this view before printing each file (default: the view the\n"
                        "file was saved in); the project server draws \"Gantt Chart\",\n"
                        "\"Tracking Gantt\" and \"Detail Gantt\"; Microsoft Project knows\n"
                        "more, and a name it does not know fails the file"},
        {"--dry-run", "print the list of files, one a line, and nothing else"},
        {"--verbose", "show every failed step as a line (the step, its reason), and\n"
                      "each file printed"},
        {"--list-printers", "print the printers that can be used, one a line"},
        {"--files-from FILE", "print the paths listed in FILE too, one a line, after\n"
                              "those given (\"-\": standard input); blank lines and\n"
                              "lines that start with # are skipped; a relative path\n"
                              "is taken from FILE's folder; may be repeated"},
        {"--report FILE", "write a line for each file as the run goes: input,\n"
                          "status (printed, failed, skipped, interrupted), PDF,\n"
                          "pages, seconds, reason; CSV with a header, JSON lines\n"
                          "when FILE ends in .json; an existing FILE is replaced"},
        {"--report-append", "add to an existing --report FILE, not replacing it"},
        {"-q, --quiet", "print nothing when every file went through; else only\n"
                        "the failures and the summary"},
        {"--watch FOLDER", "keep running: print every file (by --ext) that comes\n"
                           "into the folder tree or is written there, once it is\n"
                           "complete, and again when it changes; SIGTERM or\n"
                           "Ctrl+C ends the watch after the current file"},
        {"--settle SECONDS", "with --watch: a file is complete once its size and\n"
                             "time have stayed the same that long (0 to 3600; default: 2)"},
        {"--watch-new-only", "with --watch: leave out the files there at the start"},
        {"--done DIR", "with --watch: move each printed input into DIR, never\n"
                       "replacing a file there (\"plan (2).mpp\")"},
        {"--failed DIR", "with --watch: move each input that failed into DIR"},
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
    // The first pass finds the widest synopsis, so every description starts in the same column.
    std::size_t width = 0;
    for (const OptionLine& line : optionHelp())
        width = std::max(width, std::string(line.synopsis).size());
    // Two spaces of margin, the synopsis column, then two spaces of gap, so continuation lines
    // start right under the first line of their description.
    const std::string indent(2 + width + 2, ' ');
    for (const OptionLine& line : optionHelp()) {
        std::string synopsis = line.synopsis;
        // Pads each synopsis to width plus two: with a widest synopsis of 25 characters, "--force"
        // (7) gets 20 spaces.
        usage += "  " + synopsis + std::string(width + 2 - synopsis.size(), ' ');
        // Copied character by character so that an indent can follow every embedded newline; the
        // last line of a description ends with the plain newline added below.
        for (const char* c = line.text; *c; ++c) {
            usage += *c;
            if (*c == '\n')
                usage += indent;
        }
        usage += '\n';
    }
    usage += "\n"
             "Progress, errors and a closing summary go to standard error (with --quiet\n"
             "only the failures and the summary, when anything failed); standard output\n"
             "carries only the list of --dry-run, the printers of --list-printers, this\n"
             "help and the version.\n"
             "Exit status:\n"
             "  0    every file was printed; with --watch, the watch ended on SIGTERM or\n"
             "       Ctrl+C after its current file\n"
             "  1    a file or path failed, or the printer stalled; with --watch, the\n"
             "       folder went away\n"
             "  2    bad usage, found before the first file: a bad option, an unknown\n"
             "       printer, no printer at all, a PDF folder that cannot be made or\n"
             "       written, a list or report that cannot be read or written, a printer\n"
             "       that rejects jobs, or with --wait-for-printer one that is stopped\n"
             "  130  stopped by Ctrl+C (without --watch): at once, after a line saying\n"
             "       which files were done\n";
    return usage;
}

std::vector<std::string> BatchOptions::wantedExtensions() const {
    // An empty list stands for the default, so any --ext replaces "mpp" rather than adding to it.
    return extensions.empty() ? std::vector<std::string>{"mpp"} : extensions;
}

void BatchOptions::addExtensions(const std::string& value, std::vector<std::string>& list) {
    // Splits on commas. When no comma is left, find gives npos, and substr takes the rest of the
    // string because npos minus begin still reaches past the end.
    std::size_t begin = 0;
    for (;;) {
        const std::size_t comma = value.find(',', begin);
        std::string extension = value.substr(begin, comma - begin);
        // rfind at position 0 tests only for a prefix. "*.xml" and ".xml" both give "xml"; "*"
        // alone stays "*" and takes every file.
        if (extension.rfind("*.", 0) == 0)
            extension.erase(0, 2);
        else if (extension.rfind('.', 0) == 0)
            extension.erase(0, 1);
        // An empty piece, as in "mpp,", ",xml" or "." alone, fails the whole value rather than
        // being skipped.
        if (extension.empty())
            throw UsageError("--ext needs an extension, as in --ext mpp or --ext xml,mpx, not \"" +
                             value + "\"");
        // Duplicates are dropped and first order is kept, across repeated --ext too: "--ext
        // xml,mpp --ext xml" gives xml, mpp.
        if (std::find(list.begin(), list.end(), extension) == list.end())
            list.push_back(extension);
        if (comma == std::string::npos)
            return;
        begin = comma + 1;
    }
}

double BatchOptions::seconds(const std::string& option, const std::string& text, double least,
                             double most) {
    // A failed stod is caught and leaves value -1, so the one check below refuses it with the
    // option's message. The check also refuses trailing text ("2s" stops with used at 1), and NaN
    // fails "value >= least" because every comparison with NaN is false.
    std::size_t used = 0;
    double value = -1;
    try {
        value = std::stod(text, &used);
    } catch (const std::exception&) {
    }
    if (text.empty() || used != text.size() || !(value >= least) || value > most)
        throw UsageError(option + " must be a number of seconds, not \"" + text + "\"");
    return value;
}

BatchOptions BatchOptions::parse(const std::vector<std::string>& arguments) {
    BatchOptions options;
    // Once "--" is seen, every later argument is a path, even one starting with a dash.
    bool onlyPaths = false;
    std::vector<std::string> printerWaitChoices; // options that only --wait-for-printer uses
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // An empty argument, one not starting with '-', and "-" alone all go to paths as given.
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
        // Splits at the first '=', so "--view=A=B" gives the value "A=B". "--printer=" yields an
        // empty value, which the option then refuses as missing.
        if (const std::size_t equals = argument.find('='); equals != std::string::npos) {
            name = argument.substr(0, equals);
            value = argument.substr(equals + 1);
        }
        // A value after '=' comes first; otherwise the next argument is consumed whatever it looks
        // like, so "--printer --force" takes "--force" as the printer's name.
        const auto takeValue = [&]() -> std::string {
            if (value)
                return *value;
            if (i + 1 >= arguments.size())
                throw UsageError(name + " needs a value");
            return arguments[++i];
        };
        // A flag refuses any '=', even one with nothing after it, because the value is then an
        // empty string rather than none.
        const auto flag = [&](bool& which) {
            if (value)
                throw UsageError(name + " takes no value");
            which = true;
        };
        // Names are compared in turn. A repeated option overwrites the earlier value, except --ext
        // and --files-from, which collect all of theirs.
        if (name == "--printer") {
            options.printer = takeValue();
            if (options.printer->empty())
                throw UsageError("--printer needs a printer name (--list-printers)");
        } else if (name == "--pause") {
            const std::string pause = takeValue();
            // Exactly one digit is accepted, so "10" and "05" are refused; "7" gives a pause of 7.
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
            // At most six digits keeps stol well within long, so it cannot throw. "+5", "-5" and
            // "1000000" all come out as 0 or above the maximum and fail the range check.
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
                // An empty value is refused too: stod throws, used stays 0 and so equals the empty
                // size, but limit stays -1 and fails the non-negative check. The upper bound is a
                // year of seconds.
                limit = std::stod(seconds, &used);
            } catch (const std::exception&) {
            }
            if (used != seconds.size() || !(limit >= 0) || limit > 86400 * 365)
                throw UsageError("--lock-timeout must be a number of seconds, not \"" + seconds +
                                 "\"");
            options.lockTimeout = limit;
        } else if (name == "--paper") {
            // The value and the option's name go to the reader; its refusal comes back as a usage
            // error through setupValue.
            options.pageSetup.paperSize =
                setupValue(&PrintPageSetup::paperSizeOf, takeValue(), name);
        } else if (name == "--portrait") {
            flag(options.pageSetup.portrait);
        } else if (name == "--scale") {
            // Scale takes 1 to 500 percent; pages wide and tall below take 1 to 100.
            options.pageSetup.percentScale =
                setupValue(&PrintPageSetup::numberOf, takeValue(), 1, 500, name);
        } else if (name == "--pages-wide") {
            options.pageSetup.pagesWide =
                setupValue(&PrintPageSetup::numberOf, takeValue(), 1, 100, name);
        } else if (name == "--pages-tall") {
            options.pageSetup.pagesTall =
                setupValue(&PrintPageSetup::numberOf, takeValue(), 1, 100, name);
        } else if (name == "--from") {
            options.pageSetup.fromDate = setupValue(&PrintPageSetup::dateOf, takeValue(), name);
        } else if (name == "--to") {
            options.pageSetup.toDate = setupValue(&PrintPageSetup::dateOf, takeValue(), name);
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
            // Bounded like --call-timeout, but kept as a plain count of seconds.
            options.printerTimeout = n;
            // Recorded here rather than checked, because --wait-for-printer may come later on the
            // line; the check runs after the walk.
            printerWaitChoices.push_back(name);
        } else if (name == "--on-stall") {
            const std::string choice = takeValue();
            if (choice != "stop" && choice != "continue")
                throw UsageError("--on-stall must be stop or continue, not \"" + choice + "\"");
            // A repeated --on-stall keeps its last choice.
            options.continueOnStall = choice == "continue";
            printerWaitChoices.push_back(name);
        } else if (name == "--files-from") {
            // Every --files-from is kept, in order, and "-" is a valid entry.
            options.filesFrom.push_back(takeValue());
            if (options.filesFrom.back().empty())
                throw UsageError("--files-from needs a file (\"-\": standard input)");
        } else if (name == "--report") {
            options.report = takeValue();
            if (options.report->empty())
                throw UsageError("--report needs a file");
        } else if (name == "--report-append") {
            flag(options.reportAppend);
        } else if (name == "--quiet" || name == "-q") {
            flag(options.quiet);
        } else if (name == "--watch") {
            options.watch = takeValue();
            if (options.watch->empty())
                throw UsageError("--watch needs a folder");
        } else if (name == "--settle") {
            // Unlike --lock-timeout, this range is checked by seconds(), which refuses an empty
            // value outright.
            options.settleSeconds = seconds(name, takeValue(), 0, 3600);
        } else if (name == "--watch-new-only") {
            flag(options.watchNewOnly);
        } else if (name == "--done") {
            options.doneFolder = takeValue();
            if (options.doneFolder->empty())
                throw UsageError("--done needs a folder");
        } else if (name == "--failed") {
            options.failedFolder = takeValue();
            if (options.failedFolder->empty())
                throw UsageError("--failed needs a folder");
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
            // Any other dash argument fails here, including single-dash forms other than -q and
            // -h, and names with '=' such as "--bogus=1".
            throw UsageError("unknown option " + name);
        }
    }
    // The combination checks run only after every argument is read, so the order of options on the
    // line does not matter.
    const auto& setup = options.pageSetup;
    // Equal dates pass, so one day can be printed.
    if (setup.fromDate && setup.toDate && *setup.toDate < *setup.fromDate)
        throw UsageError("--to must not be before --from");
    // Scale is refused together with either fit-to-pages option, while pages wide and pages tall
    // may be given together.
    if (setup.percentScale && (setup.pagesWide || setup.pagesTall))
        throw UsageError("--scale cannot go with --pages-wide or --pages-tall");
    // Only the first option that needs --wait-for-printer is named in the message.
    if (!printerWaitChoices.empty() && !options.waitForPrinter)
        throw UsageError(printerWaitChoices.front() + " needs --wait-for-printer");
    const bool watching = options.watch.has_value();
    if (!watching && (options.watchNewOnly || options.doneFolder || options.failedFolder))
        throw UsageError("--watch-new-only, --done and --failed go with --watch FOLDER");
    // A watched folder is the only input of its run: paths, lists and a dry run are refused with
    // it.
    if (watching && (!options.paths.empty() || !options.filesFrom.empty() || options.dryRun))
        throw UsageError("--watch FOLDER takes no other path, --files-from or --dry-run");
    // An append flag without a report file would have nothing to append to, so it is refused.
    if (options.reportAppend && !options.report)
        throw UsageError("--report-append goes with --report FILE");
    // Both flags set how much goes to standard error, so only one may be given.
    if (options.quiet && options.verbose)
        throw UsageError("--quiet and --verbose exclude each other");
    // Help, version and a printer listing need no path; any other run needs a path, a list or a
    // watched folder, so "--quiet" alone fails here.
    if (options.paths.empty() && options.filesFrom.empty() && !watching && !options.help &&
        !options.version && !options.listPrinters)
        throw UsageError("no file or folder to print");
    return options;
}
