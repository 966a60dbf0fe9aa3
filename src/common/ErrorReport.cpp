/*
 * Builds a report's location and text, and runs guarded steps, turning any exception from a step
 * into one report through the sink.
 */
#include "common/ErrorReport.h"

#include <exception>

ErrorReport::ErrorReport(ErrorReportSink& sink, std::string location)
    : m_sink(sink), m_location(std::move(location)) {}

std::string ErrorReport::location(const std::string& module, const std::string& procedure) {
    // Module Form1 and procedure Form_Load give a location ending in ".Form1.Form_Load".
    return std::string(LocationPrefix) + "." + module + "." + procedure;
}

std::string ErrorReport::text(const std::string& description, const std::string& location,
                              int line) {
    return description + "\r\nin " + location + " at line " + std::to_string(line) +
           "\r\rPlease email screenshot of this message to " + SupportAddress;
}

bool ErrorReport::step(int line, const std::function<void()>& body) {
    std::string description;
    try {
        body();
        return true;
    } catch (const std::exception& e) {
        description = e.what();
    } catch (...) {
        // Exceptions not derived from std::exception still get a report, with a fixed description.
        description = "Unknown failure";
    }
    m_sink.showErrorReport(text(description, m_location, line));
    return false;
}
