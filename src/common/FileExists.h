#pragma once

#include <string>

// True when the file's last-modified date and time can be read; false on any failure.
bool FileExists(const std::string& path);
