/*
 * Builds the run's list of files to print from command paths. A plain file is added as given, and
 * a folder is scanned with its subfolders for the wanted extensions, each match kept as its shown
 * name plus an absolute path. Add drives the scan through AddFolder with three hooks: a report
 * sink that counts and prints failures, a callback that tells names skipped as invalid UTF-8, and
 * a tally of other extensions so that a folder with no match can say what it does hold. escaped
 * and noMatchText build the one-line texts written to the error stream.
 */
#include "batch/BatchList.h"

#include "batch/BatchHost.h"
#include "common/CallbackReportSink.h"
#include "common/ErrorReport.h"
#include "platform/FileSystem.h"
#include "platform/Platform.h"
#include "platform/Utf8.h"
#include "platform/Wildcard.h"
#include "printing/FileNameRoutines.h"
#include "printlist/AddFolder.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>

namespace {

// The extension of a file name in lower case, without "."; empty when it has none.
std::string extensionOf(const std::string& name) {
    // rfind takes the last dot, so "plan.v2.MPP" gives "mpp"; a dot at the start (".hidden") or at
    // the end ("plan.") gives no extension.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == name.size())
        return {};
    std::string extension = name.substr(dot + 1);
    // Each byte goes through unsigned char because tolower on a negative char, such as a UTF-8
    // byte, is undefined.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

// True when the name fits "*.ext" for any listed extension, or any name at all for "*"; an empty
// list matches nothing.
bool matchesAny(const std::string& name, const std::vector<std::string>& extensions) {
    for (const std::string& extension : extensions)
        if (matchesWildcard(name, extension == "*" ? "*" : "*." + extension))
            return true;
    return false;
}

} // namespace

std::string BatchList::escaped(const std::string& path) {
    std::string text;
    // Walks the string by decoded characters, so a valid multi-byte character is copied whole
    // while an invalid byte is escaped on its own.
    for (std::size_t i = 0; i < path.size();) {
        const utf8::Character c = utf8::decodeAt(path, i);
        // Code points below 32 and 127 are the ASCII control characters, so tab, newline and DEL
        // fall to the hex branch even though they decode validly.
        if (c.valid && c.code >= 32 && c.code != 127 && c.code != U'\\') {
            text += path.substr(i, c.length);
        } else if (c.valid && c.code == U'\\') {
            text += "\\\\";
        } else {
            // Five bytes hold "\xHH" and the terminating zero. Only the first byte at i is shown,
            // and the walk steps one byte so the next byte is tried as a fresh start; byte 0xFF
            // gives "\xFF".
            char byte[5];
            std::snprintf(byte, sizeof byte, "\\x%02X", static_cast<unsigned char>(path[i]));
            text += byte;
            i += 1;
            continue;
        }
        i += c.length;
    }
    return text;
}

BatchList::BatchList(FileSystem& files, std::function<void()> yield, std::ostream& err,
                     bool verbose)
    : m_files(files), m_yield(std::move(yield)), m_err(err), m_verbose(verbose) {}

void BatchList::addEntry(const std::string& shown) {
    std::error_code error;
    // The error_code overload throws nothing; when resolution fails, the entry keeps the shown
    // text as its path.
    const std::filesystem::path absolute =
        std::filesystem::absolute(platform::toPath(shown), error);
    // u8string yields char8_t, which does not convert to std::string directly, so it is copied
    // byte by byte.
    const std::u8string text = absolute.u8string();
    m_entries.push_back({shown, error ? shown : std::string(text.begin(), text.end())});
}

bool BatchList::Add(const std::string& path, const std::vector<std::string>& extensions) {
    // Checked before any file-system call, so an unprintable name is told escaped and never
    // reaches the scan.
    if (!utf8::isValid(path)) {
        m_err << "tandorel-batch: the name is not valid UTF-8, so it can't be printed: "
              << escaped(path) << "\n";
        return false;
    }
    // No attributes means the path could not be found. A path that is not a folder is taken as one
    // file, whatever its extension.
    const auto attributes = m_files.Attributes(path);
    if (!attributes) {
        m_err << "tandorel-batch: no such file or folder: " << path << "\n";
        return false;
    }
    if (!(*attributes & FileSystem::Directory)) {
        addEntry(path);
        return true;
    }

    // Every failure the scan passes to the sink is counted; any one makes Add return false, even
    // when files were found.
    int reports = 0;
    CallbackReportSink scanErrors([&](const std::string& text) {
        ++reports;
        if (m_verbose)
            m_err << BatchHost::reportLines(text);
        else
            m_err << "tandorel-batch: while looking through " << path << ": "
                  << BatchHost::description(text) << "\n";
    });
    // One reading of the tree for every extension; with one extension the listing leaves out
    // the other files, and only a tree without a match is read again for what it holds instead.
    const std::string pattern =
        extensions.size() == 1 && extensions[0] != "*" ? "*." + extensions[0] : "*";
    // matching keeps files in the order the scan found them; others tallies the extensions of
    // files that did not match, ordered by extension name.
    std::vector<std::string> matching;
    std::map<std::string, int> others;
    AddFolder scan(m_files, scanErrors, m_yield);
    // The window passes over such names silently; here each one is told, and fails the run.
    int passedOver = 0;
    // Called for each name the scan skips as invalid UTF-8. A file that would not have matched
    // anyway is ignored, while a folder is always told because its contents are unknown.
    scan.setPassedOver([&](const std::string& found, bool folder) {
        if (!folder && !matchesAny(GetFileName(found), extensions))
            return;
        ++passedOver;
        m_err << "tandorel-batch: passed over " << (folder ? "a folder" : "a file")
              << " whose name is not valid UTF-8: " << escaped(found) << "\n";
    });
    ErrorReport report(scanErrors, ErrorReport::location("Form1", "PushButton4_Click"));
    // Names without an extension are not tallied, so they never appear in the no-match text.
    const auto count = [&](const std::string& found) {
        if (const std::string extension = extensionOf(GetFileName(found)); !extension.empty())
            ++others[extension];
    };
    scan.addFilesOfTree(
        path, pattern,
        [&](const std::string& found) {
            if (matchesAny(GetFileName(found), extensions))
                matching.push_back(found);
            else
                count(found);
        },
        report, 7);
    for (const std::string& found : matching)
        addEntry(found);
    // Runs only when nothing matched under a narrowed pattern, so that others gets filled. Its
    // sink discards everything, so failures already told by the first scan are not told twice and
    // do not add to reports.
    if (matching.empty() && pattern != "*") {
        CallbackReportSink quiet([](const std::string&) {});
        ErrorReport again(quiet, report.location());
        AddFolder(m_files, quiet, m_yield).addFilesOfTree(path, "*", count, again, 7);
    }
    if (matching.empty()) {
        // Sorted by count, largest first. stable_sort keeps the map's alphabetical order among
        // equal counts: {mpx:1, txt:1, xml:3} gives xml, mpx, txt.
        std::vector<std::pair<std::string, int>> found(others.begin(), others.end());
        std::stable_sort(found.begin(), found.end(),
                         [](const auto& a, const auto& b) { return a.second > b.second; });
        m_err << "tandorel-batch: " << noMatchText(path, extensions, found) << "\n";
    }
    // The folder succeeds only with at least one file and a clean scan; the files found are added
    // even when it fails.
    return !matching.empty() && reports == 0 && passedOver == 0;
}

std::string BatchList::noMatchText(const std::string& folder,
                                   const std::vector<std::string>& extensions,
                                   const std::vector<std::pair<std::string, int>>& found) {
    // With "*" among the extensions, no names are listed and the text reads "no files under ...".
    const bool everyFile = std::find(extensions.begin(), extensions.end(), "*") != extensions.end();
    std::string text = "no ";
    for (std::size_t i = 0; i < extensions.size() && !everyFile; ++i)
        text += (i == 0 ? "" : i + 1 == extensions.size() ? " or " : ", ") + ("." + extensions[i]);
    // The space goes only after a listed extension, since "no " already ends in one.
    text += everyFile ? "files" : " files";
    text += " under " + folder;
    if (found.empty())
        return text;
    text += " (found ";
    std::string projectFiles;
    // At most five kinds are listed and one ", ..." stands for the rest, while the suggestion
    // still looks at every kind.
    constexpr std::size_t shownAtMost = 5;
    for (std::size_t i = 0; i < found.size(); ++i) {
        const auto& [extension, count] = found[i];
        if (i < shownAtMost)
            text += (i > 0 ? ", " : "") + std::to_string(count) + " ." + extension;
        else if (i == shownAtMost)
            text += ", ...";
        // Only the kinds of file Project opens are worth suggesting.
        if (extension == "mpp" || extension == "xml" || extension == "mpx")
            projectFiles += (projectFiles.empty() ? "" : ",") + extension;
    }
    // Found {txt:2} alone gives "(found 2 .txt)" with no suggestion.
    if (!projectFiles.empty())
        text += ": try --ext " + projectFiles;
    return text + ")";
}
