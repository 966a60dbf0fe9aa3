#pragma once

#include <string>

// Path routines shared by everything that fills the print list, the print run and the PDF
// output. Paths are UTF-8; the separator is the platform's unless one is given.

// Collapses doubled separators in one left-to-right pass ("\\\\" -> "\\", three -> two), and
// makes a path that begins with any number of separators begin with exactly two (a network path)
// where the separator is "\\"; where it is "/" (which knows no network paths, and where every
// absolute path begins with a separator) with exactly one.
std::string NormalizePath(const std::string& path, char separator);
std::string NormalizePath(const std::string& path);

// True when the path names an existing folder; false when it does not or can't be read.
bool IsFolder(const std::string& path);
