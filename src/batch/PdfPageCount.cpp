/*
 * Finds a PDF's page count by scanning the raw bytes, not by parsing objects. Each "/Type"
 * followed by the name "/Pages" marks a page tree node; its dictionary is taken as the text from
 * the nearest "<<" before it to the next ">>" after it, and a "/Count" number inside counts as a
 * candidate. The largest candidate is returned, or none when no node has one. `ofFile` reads the
 * whole file into memory first.
 */
#include "batch/PdfPageCount.h"

#include "platform/Platform.h"

#include <cctype>
#include <fstream>
#include <sstream>

std::optional<int> PdfPageCount::ofText(const std::string& pdf) {
    std::optional<int> pages;
    const std::string pagesType = "/Pages";
    for (std::size_t at = pdf.find("/Type"); at != std::string::npos;
         at = pdf.find("/Type", at + 1)) {
        std::size_t name = at + 5;
        while (name < pdf.size() && std::isspace(static_cast<unsigned char>(pdf[name])))
            ++name;
        // The name must be "/Pages" and not followed by a letter or digit, so a longer name
        // starting with "/Pages" is not taken.
        if (pdf.compare(name, pagesType.size(), pagesType) != 0 ||
            (name + pagesType.size() < pdf.size() &&
             std::isalnum(static_cast<unsigned char>(pdf[name + pagesType.size()]))))
            continue;
        // The node's dictionary ends at its ">>"; its /Count may stand before or after /Type.
        const std::size_t open = pdf.rfind("<<", at);
        const std::size_t close = pdf.find(">>", at);
        if (open == std::string::npos || close == std::string::npos)
            continue;
        const std::size_t count = pdf.find("/Count", open);
        if (count == std::string::npos || count > close)
            continue;
        std::size_t digit = count + 6;
        while (digit < close && std::isspace(static_cast<unsigned char>(pdf[digit])))
            ++digit;
        long value = 0;
        bool any = false;
        while (digit < close && std::isdigit(static_cast<unsigned char>(pdf[digit])) &&
               value < 10000000) {
            value = value * 10 + (pdf[digit++] - '0');
            any = true;
        }
        // The largest count wins, since the root node counts every page and child nodes count only
        // theirs.
        if (any && (!pages || value > *pages))
            pages = static_cast<int>(value);
    }
    return pages;
}

std::optional<int> PdfPageCount::ofFile(const std::string& path) {
    std::ifstream in(platform::toPath(path), std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return ofText(text.str());
}
