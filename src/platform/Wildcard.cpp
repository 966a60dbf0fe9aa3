#include "platform/Wildcard.h"

#include "platform/Utf8.h"

#include <vector>

char32_t windowsUpperCase(char32_t c) {
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') ? c - 0x20 : c;
    // Latin-1: à to þ except ÷; ÿ becomes Ÿ.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return c - 0x20;
    if (c == 0xFF)
        return 0x178;
    // Latin Extended-A: pairs of capital (even) and small (odd), shifted by one in the middle
    // block; ı (dotless i) and ſ (long s) are not changed, as Windows leaves them.
    if (c >= 0x100 && c <= 0x137 && c != 0x131)
        return (c & 1) ? c - 1 : c;
    if (c >= 0x139 && c <= 0x148)
        return (c & 1) ? c : c - 1;
    if (c >= 0x14A && c <= 0x177)
        return (c & 1) ? c - 1 : c;
    if (c >= 0x179 && c <= 0x17E)
        return (c & 1) ? c : c - 1;
    // Greek.
    if (c >= 0x3B1 && c <= 0x3CB && c != 0x3C2)
        return c - 0x20;
    if (c == 0x3C2)
        return 0x3A3;
    if (c == 0x3AC)
        return 0x386;
    if (c >= 0x3AD && c <= 0x3AF)
        return c - 0x25;
    if (c == 0x3CC)
        return 0x38C;
    if (c == 0x3CD || c == 0x3CE)
        return c - 0x3F;
    // Cyrillic.
    if (c >= 0x430 && c <= 0x44F)
        return c - 0x20;
    if (c >= 0x450 && c <= 0x45F)
        return c - 0x50;
    if (c >= 0x460 && c <= 0x481)
        return (c & 1) ? c - 1 : c;
    if (c >= 0x48A && c <= 0x4BF)
        return (c & 1) ? c - 1 : c;
    if (c >= 0x4D0 && c <= 0x52F)
        return (c & 1) ? c - 1 : c;
    // Armenian.
    if (c >= 0x561 && c <= 0x586)
        return c - 0x30;
    // Latin Extended Additional (Vietnamese and others): pairs.
    if (c >= 0x1E00 && c <= 0x1E95)
        return (c & 1) ? c - 1 : c;
    if (c >= 0x1EA0 && c <= 0x1EFF)
        return (c & 1) ? c - 1 : c;
    // Full-width Latin letters.
    if (c >= 0xFF41 && c <= 0xFF5A)
        return c - 0x20;
    return c;
}

namespace {

// A byte that is not valid UTF-8 gets a value no code point has, so that it equals only itself.
constexpr char32_t InvalidByteBase = 0x110000;

std::vector<char32_t> foldedCharacters(std::string_view text) {
    std::vector<char32_t> result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            result.push_back(windowsUpperCase(byte));
            ++i;
            continue;
        }
        const utf8::Character c = utf8::decodeAt(text, i);
        result.push_back(c.valid ? windowsUpperCase(c.code) : InvalidByteBase + c.code);
        i += c.length;
    }
    return result;
}

} // namespace

bool matchesWildcard(std::string_view name, std::string_view pattern) {
    if (pattern == "*.*" || pattern == "*")
        return true;
    const std::vector<char32_t> n = foldedCharacters(name);
    const std::vector<char32_t> p = foldedCharacters(pattern);
    // The classic linear matcher: on a mismatch go back to just after the last "*" and let it
    // take one more character.
    std::size_t ni = 0, pi = 0;
    std::size_t starP = p.size(), starN = 0;
    while (ni < n.size()) {
        if (pi < p.size() && p[pi] == U'*') {
            starP = pi++;
            starN = ni;
        } else if (pi < p.size() && (p[pi] == U'?' || p[pi] == n[ni])) {
            ++pi, ++ni;
        } else if (starP != p.size()) {
            pi = starP + 1;
            ni = ++starN;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == U'*')
        ++pi;
    return pi == p.size();
}
