#include "printing/PDFprint.h"

#include "common/ErrorReport.h"
#include "common/Waiter.h"
#include "platform/Failure.h"
#include "platform/FileSystem.h"
#include "platform/KeyValueStore.h"
#include "platform/ShellNotice.h"
#include "platform/Utf8.h"
#include "printlist/PathRoutines.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

// The first `limit` characters of a UTF-8 text; a character is never split.
std::string firstCharacters(const std::string& text, std::size_t limit) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) != 0x80) {
            if (count == limit)
                return text.substr(0, i);
            ++count;
        }
    }
    return text;
}

// The longest start of a UTF-8 text that keeps to `limit` bytes; a character is never split.
std::string firstBytes(const std::string& text, std::size_t limit) {
    if (text.size() <= limit)
        return text;
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

std::string foldCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

PDFprint::PDFprint(Parts parts) : m_parts(std::move(parts)) {}

std::string PDFprint::compared(const std::string& path) const {
    return m_parts.system == platform::System::Windows ? foldCase(path) : path;
}

void PDFprint::beginRun(const std::vector<std::string>& inputs) {
    m_produced.clear();
    m_aside.reset();
    m_waiting.clear();
    m_inputIdentities.clear();
    m_inputPaths.clear();
    for (const std::string& input : inputs) {
        m_inputPaths.insert(foldCase(NormalizePath(input, m_parts.separator)));
        if (const auto identity = m_parts.files.fileIdentity(input))
            m_inputIdentities.insert(*identity);
    }
}

bool PDFprint::isInput(const std::string& path) {
    // Letter case counts where names ignore it (Windows); the identity finds the rest.
    if (m_parts.system == platform::System::Windows && m_inputPaths.count(foldCase(path)))
        return true;
    if (m_inputIdentities.empty())
        return false;
    const auto identity = m_parts.files.fileIdentity(path);
    return identity && m_inputIdentities.count(*identity);
}

std::string PDFprint::cleanBaseName(const std::string& baseName) {
    std::string cleaned;
    cleaned.reserve(baseName.size());
    for (const char c : baseName) {
        switch (c) {
        case '<':
        case '>':
        case '/':
        case '\\':
        case '*':
        case ':':
        case '?':
        case '|':
            cleaned += ' ';
            break;
        case '\'':
        case '"':
        case '#':
        case '\r':
        case '\n':
            break;
        default:
            cleaned += c;
        }
    }
    const std::size_t first = cleaned.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return cleaned.substr(first, cleaned.find_last_not_of(' ') - first + 1);
}

std::string PDFprint::fallbackBaseName(const LocalTime& now, int index) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d%02d%02d%02d", now.year, now.month, now.day,
                  now.hour, now.minute, now.second);
    return "PrintOut" + std::string(stamp) + std::to_string(index);
}

std::string PDFprint::outputPath(const std::string& folder, const std::string& name, char separator,
                                 int copy, platform::System system) {
    const std::string mark = copy > 1 ? " (" + std::to_string(copy) + ")" : std::string();
    if (system == platform::System::Windows)
        return NormalizePath(firstCharacters(folder + separator + name, PathLimit) + mark + ".pdf",
                             separator);
    const std::string end = mark + ".pdf";
    return NormalizePath(folder + separator + firstBytes(name, NameLimit - end.size()) + end,
                         separator);
}

std::string PDFprint::writableName(
    const std::string& name,
    const std::function<std::optional<platform::AnsiText>(const std::string&)>& codePage) {
    if (!codePage || !codePage(std::string()))
        return name;
    std::string writable;
    for (std::size_t i = 0; i < name.size();) {
        const utf8::Character c = utf8::decodeAt(name, i);
        const std::string character = name.substr(i, c.length);
        const auto ansi = c.valid ? codePage(character) : std::nullopt;
        writable += ansi && !ansi->lossy ? character : std::string(1, Unwritable);
        i += c.length;
    }
    return writable;
}

std::string PDFprint::uniqueOutputPath(const std::string& name) {
    // An empty folder would make "\name.pdf", a network path: the desktop is meant.
    const std::string folder = m_outputFolder.empty() ? m_parts.desktopFolder() : m_outputFolder;
    if (folder.empty())
        throw Failure("The folder for the PDF files is not known");
    // The printer reads the path in its code page: a name is made writable, a folder can't be.
    if (m_parts.codePage) {
        const auto ansi = m_parts.codePage(folder);
        if (ansi && ansi->lossy)
            throw Failure("The PDF folder \"" + folder +
                          "\" has characters that the system's code page lacks, so the PDF "
                          "printer can't be told to save there");
    }
    const std::string writable = writableName(name, m_parts.codePage);
    for (int copy = 1;; ++copy) {
        std::string path = outputPath(folder, writable, m_parts.separator, copy, m_parts.system);
        if (m_produced.count(compared(path)) || isInput(path))
            continue;
        m_produced.insert(compared(path));
        return path;
    }
}

bool PDFprint::CreatePDF_File(const std::string& baseName, int index) {
    ErrorReport report(m_parts.reports, ErrorReport::location("PDFprint", "CreatePDF_File"));
    std::string name;
    std::string path;
    // A failure before the store holds this file's path leaves the previous file's there: the
    // preparation stops, deleting nothing.
    if (!report.step(1, [&] { name = cleanBaseName(baseName); }) ||
        !report.step(2,
                     [&] {
                         if (name.empty())
                             name = fallbackBaseName(m_parts.clock.now(), index);
                     }) ||
        !report.step(3, [&] { path = uniqueOutputPath(name); }) || !report.step(4, [&] {
            m_parts.store.writeStrings(KeyPath, {{"OutputFile", path}, {"BypassSaveAs", "1"}});
        }))
        return false;
    // A name that the new PDF may not take fails the file before anything there is touched.
    if (!report.step(5, [&] { keepOlderPdf(path); }))
        return false;
    report.step(6, [&] { m_parts.shell.associationsChanged(); });
    report.step(7, [&] { m_parts.waiter.WaitSeconds(0.5); });
    return true;
}

void PDFprint::keepOlderPdf(const std::string& path) {
    if (m_parts.yield)
        m_parts.yield();
    if (const std::string why = m_parts.files.replaceRefusal(path); !why.empty())
        throw Failure("The PDF can't be saved: the PDF file \"" + path + "\" " + why +
                      "; it is left as it is");
    // The built-in printer writes the new PDF under a name of its own and renames it over the
    // older one only when it is complete, so a failed print leaves the older one in place.
    if (platform::hasBuiltInPdfPrinter(m_parts.system) || !m_parts.files.Attributes(path))
        return;
    const std::string aside = asideName(path);
    // Where it can't be moved (in use), the printer meets it when it saves, as before.
    if (m_parts.files.moveFile(path, aside))
        m_aside = Aside{path, aside};
}

std::string PDFprint::asideName(const std::string& path) {
    for (int n = 1;; ++n) {
        std::string aside = path + (n == 1 ? ".old" : ".old" + std::to_string(n));
        if (!m_parts.files.Attributes(aside))
            return aside;
    }
}

void PDFprint::finishFile(bool printed) {
    if (!m_aside)
        return;
    const Aside aside = *m_aside;
    m_aside.reset();
    // A printer of its own may save a moment after the print call returns.
    if (printed && !m_parts.files.Attributes(aside.path))
        m_waiting.push_back(aside);
    else
        settle(aside);
}

void PDFprint::endRun() {
    for (const Aside& aside : m_waiting)
        settle(aside);
    m_waiting.clear();
}

void PDFprint::settle(const Aside& aside) {
    if (m_parts.files.Attributes(aside.path))
        DeleteFileIfPresent(aside.aside);
    else
        m_parts.files.moveFile(aside.aside, aside.path);
}

void PDFprint::DeleteFileIfPresent(const std::string& path) {
    if (m_parts.yield)
        m_parts.yield();
    try {
        if (m_parts.files.DeleteFile(path))
            return;
        ForceDeleteFile(path);
    } catch (...) {
        // Whatever kept the file, the printer meets it when it saves; nothing to tell.
    }
}

void PDFprint::ForceDeleteFile(const std::string& path) {
    m_parts.files.ForceDeleteFile(path);
}
