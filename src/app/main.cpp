/*
 * Starts the window program: --help and --version are answered, and other arguments rejected,
 * before any Qt object exists. After that it builds the system services, hands them to the main
 * form and runs the event loop while the form is shown.
 */
#include "app/Form1.h"
#include "app/SystemServices.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* Usage =
    "usage: tandorel [--help | --version]\n"
    "Opens the print list window: gather project files into an ordered list and print them\n"
    "all unattended, each through a new Microsoft Project instance, to a printer or to PDF.\n"
    "The window needs a display; tandorel-batch does the same without one.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "  -v, --version  show the version and exit\n";

// The arguments are read before Qt sees them, so that --help and --version answer without a
// display. Returns the exit status, or -1 to open the window.
int answerArguments(int argc, char* argv[]) {
    // No arguments opens the window.
    if (argc < 2)
        return -1;
    const char* argument = argv[1];
    // Help and version count only as the sole argument, so "--help x" falls through to the error
    // below.
    if (argc == 2 && (!std::strcmp(argument, "--help") || !std::strcmp(argument, "-h"))) {
        std::fputs(Usage, stdout);
        return 0;
    }
    if (argc == 2 && (!std::strcmp(argument, "--version") || !std::strcmp(argument, "-v"))) {
        std::printf("tandorel %s\n", TANDOREL_VERSION);
        return 0;
    }
    // An argument starting with '-' is an unknown option; anything else, such as a file path, is
    // refused as an argument, with exit status 2.
    std::fprintf(stderr, "tandorel: %s %s; try 'tandorel --help'\n",
                 argument[0] == '-' ? "unknown option" : "takes no file or argument:", argument);
    return 2;
}

} // namespace

int main(int argc, char* argv[]) {
    if (const int status = answerArguments(argc, argv); status >= 0)
        return status;
    QApplication application(argc, argv);
    SystemServices system;
    Form1 form(system.services());
    // When Form_Load answers false, the program ends with status 0 without showing the window.
    if (!form.Form_Load())
        return 0;
    form.show();
    return application.exec();
}
