/*
 * Picks a reader for a project file and returns its schedule. The bytes are read once, and each
 * format in the table is asked in turn whether the content is its own; the first that says yes
 * parses it. Only when no content test matches is the lower-cased extension compared with the
 * table, so a file with the wrong extension is still read by its content.
 */
#include "readers/ScheduleReader.h"

#include "readers/MpxReader.h"
#include "readers/MspdiReader.h"
#include "readers/ProjectFileBytes.h"
#include "readers/mpp/MppReader.h"
#include "schedule/ScheduleReadError.h"

#include <algorithm>
#include <filesystem>
#include <string_view>

namespace {

// Pairs a reader's content test with its parser; the table's order decides which reader wins when
// several recognise the same data.
struct Format {
    const char* extension; // lower case, with the dot
    bool (*recognises)(std::string_view data);
    Schedule (*parse)(std::string_view data, const std::string& fileName);
};

// One line per format the server reads.
constexpr Format formats[] = {
    {".xml", &MspdiReader::recognises, &MspdiReader::parse},
    {".mpx", &MpxReader::recognises, &MpxReader::parse},
    {".mpp", &MppReader::recognises, &MppReader::parse},
};

} // namespace

Schedule ScheduleReader::read(const std::string& path) {
    const std::string data = ProjectFileBytes::read(path);
    for (const Format& format : formats)
        if (format.recognises(data))
            return format.parse(data, path);

    // Matching ignores case: "Plan.MPP" yields ".mpp".
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const Format& format : formats)
        if (extension == format.extension)
            return format.parse(data, path);

    // An empty file reaches this point only when its extension matches none in the table, and it
    // gets its own message.
    if (data.empty())
        throw ScheduleReadError(path, "the file is empty");
    throw ScheduleReadError(path, "it is not a project file this server can read (Microsoft "
                                  "Project .mpp, XML or MPX)");
}
