#pragma once

#include <optional>
#include <string>

// Facts about the operating system the program was built for, as plain values, so that logic
// written on top of them can be tested for every platform on any machine.
namespace platform {

// The separator between folder and file names: '\\' on Windows, '/' elsewhere.
char pathSeparator();

// A text as the system's single-byte (ANSI) code page writes it.
struct AnsiText {
    std::string bytes;
    // Some character had no form in the code page and became its default character.
    bool lossy = false;
};

// The text in the ANSI code page, where the system has one that a peer reads (Windows); none
// elsewhere, where text stays UTF-8.
std::optional<AnsiText> toAnsiCodePage(const std::string& utf8);

} // namespace platform

#include <filesystem>

namespace platform {

// A UTF-8 path as the file system's own path type.
inline std::filesystem::path toPath(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

} // namespace platform

namespace platform {

enum class System { Windows, Posix };

// The operating system the program was built for.
System buildSystem();

// True where the program brings its own PDF printer ("Veskari PDF Writer", printed by our
// substitute for Microsoft Project) and lists it after the system's printers; on Windows the PDF
// printer is installed in the system and listed with the others.
constexpr bool hasBuiltInPdfPrinter(System system) {
    return system != System::Windows;
}

} // namespace platform
