#pragma once

#include <string>

namespace platform {

enum class MoveResult { Moved, TargetExists, Failed };

// Moves a file to `to`, which must not exist: an existing file there is never replaced, even one
// that appears while the move is under way. Across file systems the file is copied and the
// original removed once the copy is whole. On failure `error` says why.
MoveResult moveWithoutReplacing(const std::string& from, const std::string& to, std::string& error);

} // namespace platform
