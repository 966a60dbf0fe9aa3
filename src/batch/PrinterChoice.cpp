/*
 * Settles the printer name of a run. With no name, the system default is used, and its absence or
 * a failure to read it becomes a Failure naming why. A given name is matched against the system's
 * printers ignoring case and returned in the system's spelling. An unknown name becomes a Failure,
 * with the closest listed name by edit distance offered as a suggestion when one is close enough.
 */
#include "batch/PrinterChoice.h"

#include "common/PrinterSource.h"
#include "platform/Failure.h"

#include <algorithm>
#include <cctype>

namespace {

std::string folded(const std::string& text) {
    std::string result = text;
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

// Letters inserted, removed or replaced to turn one text into the other.
std::size_t editDistance(const std::string& a, const std::string& b) {
    // Only one row of the usual table is kept; `diagonal` holds the previous row's value to the
    // left. "kitten" and "sitting" give 3.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] =
                std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0u : 1u)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

} // namespace

std::optional<std::string> PrinterChoice::closestName(const std::string& typed,
                                                      const std::vector<std::string>& names) {
    std::optional<std::string> best;
    // The limit is one more than the accepted distance: a 9-letter name accepts up to 3 edits
    // (max(2, 3) + 1 = 4), a short one up to 2.
    std::size_t bestDistance = std::max<std::size_t>(2, typed.size() / 3) + 1;
    for (const std::string& name : names) {
        const std::size_t distance = editDistance(folded(typed), folded(name));
        // Strictly smaller, so among equally close names the first listed is kept.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = name;
        }
    }
    return best;
}

std::string PrinterChoice::resolve(const std::optional<std::string>& given,
                                   PrinterSource& printers) {
    if (!given) {
        std::string name;
        std::string why = "the system has no default printer";
        try {
            name = printers.defaultPrinterName();
        } catch (const std::exception& e) {
            why = std::string("the default printer could not be read (") + e.what() + ")";
        }
        // An empty name is refused whether it came back empty or was left empty by an exception.
        if (!name.empty())
            return name;
        throw Failure("no printer given and " + why + "; give one with --printer NAME, as in " +
                      "--printer \"" + PdfPrinterName +
                      "\" for PDF files (--list-printers shows them all)");
    }
    const std::vector<std::string> names = printers.printerNames();
    // Printer names are told apart without regard to letter case, as Windows does.
    for (const std::string& name : names)
        if (folded(name) == folded(*given))
            return name;
    std::string text = "unknown printer '" + *given + "'";
    if (const auto closest = closestName(*given, names))
        text += "; did you mean '" + *closest + "'? (--list-printers)";
    else
        text += " (--list-printers shows the printers that can be used)";
    throw Failure(text);
}
