#pragma once

#include <nlohmann/json.hpp>

#include <string_view>

// Reads one line of the project server's wire protocol as JSON, for both ends. The protocol's
// messages nest a few levels at most (a request, its named arguments, a value); a text nested
// deeper than MaxDepth is refused before it is parsed, so that neither end builds, copies or
// destroys a value deep enough to exhaust its stack.
class ProtocolJson {
public:
    static constexpr int MaxDepth = 32;

    // The value; a discarded value (is_discarded()) for text that is not JSON or nests too deep.
    static nlohmann::json parse(std::string_view text);
    // How deeply arrays and objects nest in the text, counted up to limit + 1 (strings are
    // skipped; the text need not be valid JSON).
    static int depth(std::string_view text, int limit = MaxDepth);
};
