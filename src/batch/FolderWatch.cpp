/*
 * Watches a folder tree for project files and prints each one once it has settled. `scan` walks
 * the tree recursively, passing over hidden, linked and excluded folders, and maps every wanted
 * file to its size and time. `start` makes the first scan, has every folder seen watched for
 * notices and hands the files to the tracker; with newOnly all of them are marked done at once.
 * `look` scans again, reports files the tracker says were lost, then for each due file checks its
 * signature once more before printing. `m_rootThere` is set by every scan and decides whether
 * `start` and `look` go on.
 */
#include "batch/FolderWatch.h"

#include "platform/FolderNotices.h"
#include "platform/Platform.h"
#include "platform/Wildcard.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

std::string utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

} // namespace

FolderWatch::FolderWatch(Parts parts)
    : m_parts(std::move(parts)), m_tracker(m_parts.settleSeconds) {}

// The pattern handed to matchesWildcard is "*.<extension>", so "mpp" becomes "*.mpp"; "*" stays
// "*".
bool FolderWatch::wanted(const std::string& name) const {
    // Names starting with "." are the hidden files of copying tools and editors, written under
    // another name and renamed when complete.
    if (name.empty() || name[0] == '.')
        return false;
    for (const std::string& extension : m_parts.extensions)
        if (matchesWildcard(name, extension == "*" ? "*" : "*." + extension))
            return true;
    return false;
}

// Any failing step (missing file, not a plain file, size or time unreadable) gives none; the time
// is the file clock's raw tick count.
std::optional<SettleTracker::Signature> FolderWatch::signatureOf(const std::string& path) {
    std::error_code error;
    const fs::path file = platform::toPath(path);
    const fs::file_status status = fs::status(file, error);
    if (error || !fs::is_regular_file(status))
        return std::nullopt;
    const std::uintmax_t size = fs::file_size(file, error);
    if (error)
        return std::nullopt;
    const fs::file_time_type modified = fs::last_write_time(file, error);
    if (error)
        return std::nullopt;
    return SettleTracker::Signature{size, modified.time_since_epoch().count()};
}

std::map<std::string, SettleTracker::Signature>
FolderWatch::scan(std::vector<std::string>* folders) {
    std::map<std::string, SettleTracker::Signature> files;
    std::error_code error;
    const fs::path root = platform::toPath(m_parts.root);
    // Set by every scan, so a root removed after `start` makes the next `look` return none.
    m_rootThere = fs::is_directory(root, error);
    if (!m_rootThere)
        return files;
    if (folders)
        folders->push_back(m_parts.root);
    std::vector<fs::path> excluded;
    // Canonicalised so that they compare equal to the canonical entry paths below however they
    // were spelt.
    for (const std::string& folder : m_parts.excluded)
        excluded.push_back(fs::weakly_canonical(platform::toPath(folder), error));
    // skip_permission_denied passes over a folder that may not be opened instead of setting
    // `error`, which would end the walk.
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        const fs::directory_entry& entry = *it;
        const std::string name = utf8(entry.path().filename());
        // A separate error code, so a failure on one entry does not end the loop that tests
        // `error`.
        std::error_code typeError;
        if (entry.is_directory(typeError)) {
            const bool skipped =
                name.empty() || name[0] == '.' || entry.is_symlink(typeError) ||
                std::find(excluded.begin(), excluded.end(),
                          fs::weakly_canonical(entry.path(), typeError)) != excluded.end();
            // disable_recursion_pending stops the walk from entering this folder only; it is also
            // left out of `folders`.
            if (skipped)
                it.disable_recursion_pending();
            else if (folders)
                folders->push_back(utf8(entry.path()));
            continue;
        }
        if (!wanted(name))
            continue;
        // A file gone between the listing and this check is simply left out of the map.
        if (const auto signature = signatureOf(utf8(entry.path())))
            files.emplace(utf8(entry.path()), *signature);
    }
    return files;
}

bool FolderWatch::start(double now) {
    std::vector<std::string> folders;
    const auto files = scan(&folders);
    if (!m_rootThere)
        return false;
    if (m_parts.notices)
        for (const std::string& folder : folders)
            m_parts.notices->watch(folder);
    m_tracker.observe(files, now);
    // Files there at the start are marked handled, so only files that appear or change later are
    // printed.
    if (m_parts.newOnly)
        m_tracker.handleAll();
    return true;
}

std::optional<double> FolderWatch::look(const std::function<double()>& now) {
    std::vector<std::string> folders;
    const auto files = scan(&folders);
    if (!m_rootThere)
        return std::nullopt;
    // A folder made since the last look is watched from now on (watching one again is free).
    if (m_parts.notices)
        for (const std::string& folder : folders)
            m_parts.notices->watch(folder);
    // Paths the tracker drops while they were still waiting are reported through `lost`.
    for (const std::string& path : m_tracker.observe(files, now()))
        if (m_parts.lost)
            m_parts.lost(path, "removed before it was complete");
    // A stop ends the loop; the files not reached stay due for the next look.
    for (const std::string& path : m_tracker.due(now())) {
        if (m_parts.stopRequested && m_parts.stopRequested())
            break;
        // Once more just before: a file written since the look waits again, a file removed
        // since is told.
        const auto signature = signatureOf(path);
        // A true result is reported as lost, meaning the file was gone at the recheck.
        if (m_tracker.observeOne(path, signature, now())) {
            if (m_parts.lost)
                m_parts.lost(path, "removed before it was printed");
            continue;
        }
        // After the recheck a file that changed is no longer due; it is skipped and waits to
        // settle again.
        const auto stillDue = m_tracker.due(now());
        if (std::find(stillDue.begin(), stillDue.end(), path) == stillDue.end())
            continue;
        m_tracker.handled(path);
        m_parts.print(path);
        // A file moved away by the print (--done, --failed) is no longer the watch's.
        if (!signatureOf(path))
            m_tracker.forget(path);
    }
    // Seconds until the next waiting file may settle, or none when nothing waits.
    return m_tracker.nextDue(now());
}
