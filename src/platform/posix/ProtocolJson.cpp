/*
 * Counts bracket nesting in one scan that skips string contents, so over-deep text is refused
 * before any JSON value is built.
 */
#include "platform/posix/ProtocolJson.h"

int ProtocolJson::depth(std::string_view text, int limit) {
    int deepest = 0;
    int current = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        // E.g. [{"a":"]"}] gives 2: the ] inside the string is skipped by the escape-aware string
        // state. A stray closing bracket never takes the count below zero.
        switch (c) {
        case '"':
            inString = true;
            break;
        case '[':
        case '{':
            if (++current > deepest) {
                deepest = current;
                // Returning as soon as the limit is passed caps the result at limit + 1.
                if (deepest > limit)
                    return deepest;
            }
            break;
        case ']':
        case '}':
            if (current > 0)
                --current;
            break;
        default:
            break;
        }
    }
    return deepest;
}

nlohmann::json ProtocolJson::parse(std::string_view text) {
    if (depth(text) > MaxDepth)
        return nlohmann::json(nlohmann::json::value_t::discarded);
    // Without exceptions, invalid text also yields a discarded value, the same result as over-deep
    // text.
    return nlohmann::json::parse(text, nullptr, false);
}
