#include "batch/BatchOptions.h"

#include <string>

BatchOptions BatchOptions::Parse(const std::vector<std::string>& arguments) {
    BatchOptions options;
    bool onlyPaths = false;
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
        const auto noValue = [&] {
            if (value)
                throw UsageError(name + " takes no value");
        };
        if (name == "--printer") {
            options.printer = takeValue();
        } else if (name == "--pause") {
            const std::string pause = takeValue();
            if (pause.size() != 1 || pause[0] < '0' || pause[0] > '9')
                throw UsageError("--pause must be a whole number from 0 to 9, not \"" + pause +
                                 "\"");
            options.pause = pause[0] - '0';
        } else if (name == "--pdf-folder") {
            options.pdfFolder = takeValue();
        } else if (name == "--ext") {
            options.extension = takeValue();
            if (options.extension.empty())
                throw UsageError("--ext needs an extension");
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
        } else if (name == "--dry-run") {
            noValue();
            options.dryRun = true;
        } else if (name == "--force") {
            noValue();
            options.force = true;
        } else if (name == "--help" || name == "-h") {
            noValue();
            options.help = true;
        } else {
            throw UsageError("unknown option " + name);
        }
    }
    if (options.paths.empty() && !options.help)
        throw UsageError("no file or folder to print");
    return options;
}
