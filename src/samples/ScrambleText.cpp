/*
 * ScrambleText and UnscrambleText share one keyed walk over the bytes and differ only in how each
 * byte code is combined with the key code.
 */
#include "samples/ScrambleText.h"

#include "platform/Failure.h"

namespace {

template <typename Combine>
std::string walk(const std::string& text, const std::string& key,
                 const std::function<void()>& yield, Combine combine) {
    if (!text.empty() && key.empty())
        throw Failure("The key word is empty");
    std::string result;
    result.reserve(text.size());
    std::size_t keyPosition = 0;
    for (const char character : text) {
        if (yield)
            yield();
        const int c = static_cast<unsigned char>(character);
        const int k = static_cast<unsigned char>(key[keyPosition]);
        // The key position wraps by modulo, so a key of 3 characters is used at positions 0, 1, 2,
        // 0, 1 and so on.
        keyPosition = (keyPosition + 1) % key.size();
        result.push_back(static_cast<char>(static_cast<unsigned char>(combine(c, k))));
    }
    return result;
}

} // namespace

std::string ScrambleText(const std::string& text, const std::string& key,
                         const std::function<void()>& yield) {
    return walk(text, key, yield, [](int c, int k) {
        const int v = c + k;
        // Example: code 200 with key code 100 gives 300, which is stored as 45; UnscrambleText
        // turns 45 - 100 = -55 back into 200.
        return v > 255 ? v - 255 : v;
    });
}

std::string UnscrambleText(const std::string& text, const std::string& key,
                           const std::function<void()>& yield) {
    return walk(text, key, yield, [](int c, int k) {
        const int v = c - k;
        return v < 1 ? v + 255 : v;
    });
}
