#pragma once

#include <memory>
#include <optional>
#include <string>

class AppendFile;

// The record of a run (--report): a line for each file, written when the file is done, so that a
// run that is killed keeps what it did. CSV with a header line, or JSON lines when the file's
// name ends in ".json"; the fields are the same.
class RunReport {
public:
    struct Row {
        std::string input;  // the path as the run shows it
        std::string status; // Printed, Failed, Skipped or Interrupted
        std::string pdf;    // the PDF made, when there is one
        std::optional<int> pages;
        std::optional<double> seconds;
        std::string reason; // why it failed or was skipped
    };
    static constexpr const char* Printed = "printed";
    static constexpr const char* Failed = "failed";
    static constexpr const char* Skipped = "skipped";
    static constexpr const char* Interrupted = "interrupted";

    enum class Format { Csv, JsonLines };

    // Opens the report: an existing file is added to with `append`, else replaced. A CSV that
    // starts empty gets its header. Fails with Failure.
    RunReport(const std::string& path, bool append);
    // On a file already open (for tests).
    RunReport(std::unique_ptr<AppendFile> file, Format format);
    ~RunReport();
    RunReport(const RunReport&) = delete;
    RunReport& operator=(const RunReport&) = delete;

    // Writes one line. False when it could not be written (a full disk, say).
    bool write(const Row& row);
    // The line as written, with its line end.
    std::string line(const Row& row) const;

    // Safe inside a signal handler: writes a line made earlier.
    bool writeRaw(const std::string& line) noexcept;

    static Format formatOf(const std::string& path);
    static std::string csvHeader();
    static std::string csvLine(const Row& row);
    static std::string jsonLine(const Row& row);

private:
    std::unique_ptr<AppendFile> m_file;
    Format m_format;
};
