#pragma once

#include <string_view>

// File-name wildcards matched as the Windows file system matches them when it lists a folder:
// no regard to letter case, "*" any run of characters (also none), "?" exactly one character,
// and "*.*" every name, also one without a dot. Names and patterns are UTF-8; a byte that is
// not valid UTF-8 is one character that only itself, "?" or "*" matches.
bool matchesWildcard(std::string_view name, std::string_view pattern);

// The upper-case form Windows compares names in (its simple one-to-one case mapping), for the
// scripts a file name commonly uses: Latin, Greek, Cyrillic, Armenian and the full-width forms.
char32_t windowsUpperCase(char32_t code);
