#include "printing/PDFprint.h"

#include "common/ErrorReport.h"
#include "common/Waiter.h"
#include "platform/FileSystem.h"
#include "platform/KeyValueStore.h"
#include "platform/ShellNotice.h"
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

std::string foldCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

PDFprint::PDFprint(Parts parts) : m_parts(std::move(parts)) {}

void PDFprint::BeginRun() {
    m_produced.clear();
}

std::string PDFprint::CleanBaseName(const std::string& baseName) {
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

std::string PDFprint::FallbackBaseName(const LocalTime& now, int index) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d%02d%02d%02d", now.year, now.month, now.day,
                  now.hour, now.minute, now.second);
    return "PrintOut" + std::string(stamp) + std::to_string(index);
}

std::string PDFprint::OutputPath(const std::string& folder, const std::string& name, char separator,
                                 int copy) {
    std::string path = firstCharacters(folder + separator + name, PathLimit);
    if (copy > 1)
        path += " (" + std::to_string(copy) + ")";
    return NormalizePath(path + ".pdf", separator);
}

std::string PDFprint::uniqueOutputPath(const std::string& name) {
    // An empty folder would make "\name.pdf", a network path: the desktop is meant.
    const std::string folder = m_outputFolder.empty() ? m_parts.desktopFolder() : m_outputFolder;
    for (int copy = 1;; ++copy) {
        std::string path = OutputPath(folder, name, m_parts.separator, copy);
        if (m_produced.insert(foldCase(path)).second)
            return path;
    }
}

void PDFprint::CreatePDF_File(const std::string& baseName, int index) {
    ErrorReport report(m_parts.reports, ErrorReport::location("PDFprint", "CreatePDF_File"));
    std::string name;
    std::string path;
    report.step(1, [&] { name = CleanBaseName(baseName); });
    report.step(2, [&] {
        if (name.empty())
            name = FallbackBaseName(m_parts.clock.Now(), index);
    });
    report.step(3, [&] { path = uniqueOutputPath(name); });
    report.step(4, [&] {
        m_parts.store.WriteStrings(KeyPath, {{"OutputFile", path}, {"BypassSaveAs", "1"}});
    });
    report.step(5, [&] { DeleteFileIfPresent(path); });
    report.step(6, [&] { m_parts.shell.AssociationsChanged(); });
    report.step(7, [&] { m_parts.waiter.WaitSeconds(0.5); });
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
