#pragma once

#include <cstddef>
#include <string>

// What the readers and the printer take from one project file, whatever the file says. Files
// that Project writes stay far below each of these; a hostile or broken one meets them and fails
// with a clear reason (or, for text, is shortened) instead of costing unbounded time or memory.
class ReadLimits {
public:
    // Bytes (UTF-8) kept of a text value such as a task name or a title; a printed cell shows
    // far fewer, so the rest is cut when the value is decoded and again before layout.
    static constexpr std::size_t textLength = 4096;
    // The longest single value (an XML element's text or markup, an MPX line) a reader accepts.
    static constexpr std::size_t fieldLength = std::size_t{1} << 20;
    // How deep XML elements nest; Project's own files go six or seven levels down.
    static constexpr std::size_t elementNesting = 64;
    // How deep the storages of a compound file nest; an .mpp file uses two.
    static constexpr std::size_t storageNesting = 32;
    // Tasks of one schedule.
    static constexpr std::size_t tasks = 1'000'000;
    // Pages of one print (one copy).
    static constexpr int pages = 2000;

    // Cuts text to textLength bytes, at the start of a UTF-8 character.
    static void capText(std::string& text) {
        if (text.size() <= textLength)
            return;
        std::size_t end = textLength;
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            --end;
        text.resize(end);
    }
};
