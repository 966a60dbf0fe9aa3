#pragma once

#include <string>

// The path without its last "." and what follows it, when that "." stands at the second character
// or later; otherwise the path unchanged. The whole path is searched, not only the file name.
std::string StripExtension(const std::string& path);

// The text after the last separator; the whole path when it holds none.
std::string GetFileName(const std::string& path, char separator);
std::string GetFileName(const std::string& path);
