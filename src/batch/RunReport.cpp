/*
 * Writes one line per input file to a run report, as CSV or as JSON lines. The format comes from
 * the path: a name ending in ".json" gives JSON lines, any other CSV. A CSV report gets its header
 * line only when the file was empty, so appending runs share one header. Text fields are quoted
 * for CSV or escaped for JSON, missing numbers are left empty or written as null, and `writeRaw`
 * sends text straight to the file, for rows and for InterruptNotice's handler alike.
 */
#include "batch/RunReport.h"

#include "platform/AppendFile.h"
#include "platform/Failure.h"
#include "platform/PlatformServices.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

// Quoted only when the text holds a comma, quote, CR or LF, or starts or ends with a space; quotes
// inside are doubled, so a"b becomes "a""b".
std::string csvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos &&
        (text.empty() || (text.front() != ' ' && text.back() != ' ')))
        return text;
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::string jsonString(const std::string& text) {
    std::string json = "\"";
    for (std::size_t i = 0; i < text.size();) {
        // One UTF-8 character is decoded at `i`; a byte that does not start a valid one is written
        // as U+FFFD.
        const utf8::Character character = utf8::decodeAt(text, i);
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (!character.valid) {
            json += "\\ufffd"; // JSON holds only UTF-8 text
        } else if (c == '"' || c == '\\') {
            json += '\\';
            json += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            json += escaped;
        } else {
            json.append(text, i, character.length);
        }
        i += character.length;
    }
    return json + "\"";
}

std::string secondsText(double seconds) {
    char text[32];
    // Always two decimals: 1.5 is written as "1.50".
    std::snprintf(text, sizeof text, "%.2f", seconds);
    return text;
}

} // namespace

RunReport::RunReport(const std::string& path, bool append)
    : m_file(platform::openAppendFile(path, append)), m_format(formatOf(path)) {
    // The header is written only into an empty file, and a failure to write it makes this
    // constructor throw.
    if (m_format == Format::Csv && m_file->wasEmpty() && !writeRaw(csvHeader()))
        throw Failure(path + ": the report's first line cannot be written");
}

RunReport::RunReport(std::unique_ptr<AppendFile> file, Format format)
    : m_file(std::move(file)), m_format(format) {
    if (m_format == Format::Csv && m_file->wasEmpty())
        writeRaw(csvHeader());
}

RunReport::~RunReport() = default;

RunReport::Format RunReport::formatOf(const std::string& path) {
    // The last five characters in any case decide: "run.JSON" gives JSON lines; a path shorter
    // than five gives CSV.
    std::string end = path.size() >= 5 ? path.substr(path.size() - 5) : std::string();
    std::transform(end.begin(), end.end(), end.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return end == ".json" ? Format::JsonLines : Format::Csv;
}

std::string RunReport::csvHeader() {
    return "input,status,pdf,pages,seconds,reason\n";
}

std::string RunReport::csvLine(const Row& row) {
    // The status is written without quoting; a missing page count or time leaves its field empty.
    return csvField(row.input) + "," + row.status + "," + csvField(row.pdf) + "," +
           (row.pages ? std::to_string(*row.pages) : "") + "," +
           (row.seconds ? secondsText(*row.seconds) : "") + "," + csvField(row.reason) + "\n";
}

std::string RunReport::jsonLine(const Row& row) {
    return "{\"input\":" + jsonString(row.input) + ",\"status\":" + jsonString(row.status) +
           ",\"pdf\":" + (row.pdf.empty() ? "null" : jsonString(row.pdf)) +
           ",\"pages\":" + (row.pages ? std::to_string(*row.pages) : "null") +
           ",\"seconds\":" + (row.seconds ? secondsText(*row.seconds) : "null") +
           ",\"reason\":" + (row.reason.empty() ? "null" : jsonString(row.reason)) + "}\n";
}

std::string RunReport::line(const Row& row) const {
    return m_format == Format::Csv ? csvLine(row) : jsonLine(row);
}

bool RunReport::write(const Row& row) {
    return writeRaw(line(row));
}

// noexcept because InterruptNotice's signal handler calls it.
bool RunReport::writeRaw(const std::string& text) noexcept {
    return m_file->writeRaw(text.data(), text.size());
}
