/*
 * Tests ScrambleText and UnscrambleText, which combine each character code with the key's codes
 * and reverse that, and the SampleFiles conversion that carries scrambled bytes through the
 * settings store. The cases cover exact values, empty text, every nonzero code, long texts with a
 * per-character callback, and an empty key, which must throw Failure.
 */
#include "samples/ScrambleText.h"
#include "platform/Failure.h"
#include "qtservices/SettingsStore.h"
#include "samples/SampleFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Builds codes 1 through 255 in order. Code 0 is left out, and the tests check that scrambling
// never produces it.
std::string everyCodeFrom1To255() {
    std::string text;
    for (int code = 1; code <= 255; ++code)
        text.push_back(static_cast<char>(code));
    return text;
}

TEST(ScrambleTextTest, AddsTheKeyCodesWrappingPast255) {
    // a+t = 97+116, b+r = 98+114, c+e = 99+101; y+l = 121+108 = 229; 255+v = 255+118-255.
    EXPECT_EQ(ScrambleText("abc", SampleKey), "\xd5\xd4\xc8");
    EXPECT_EQ(ScrambleText(std::string("abcy\xff"), SampleKey), "\xd5\xd4\xc8\xe5\x76");
    EXPECT_EQ(UnscrambleText("\xd5\xd4\xc8", SampleKey), "abc");
}

TEST(ScrambleTextTest, EmptyTextStaysEmptyBothWays) {
    EXPECT_EQ(ScrambleText("", SampleKey), "");
    EXPECT_EQ(UnscrambleText("", SampleKey), "");
    EXPECT_EQ(ScrambleText("", ""), "");
}

TEST(ScrambleTextTest, EveryCodeFrom1To255ComesBackAndNoneBecomesZero) {
    // Uses the full run of codes followed by a second run starting at code 4, so every nonzero
    // code is checked to come back and never to scramble to a zero byte.
    const std::string plain = everyCodeFrom1To255() + everyCodeFrom1To255().substr(3);
    const std::string scrambled = ScrambleText(plain, SampleKey);
    ASSERT_EQ(scrambled.size(), plain.size());
    EXPECT_EQ(scrambled.find('\0'), std::string::npos);
    EXPECT_EQ(UnscrambleText(scrambled, SampleKey), plain);
}

TEST(ScrambleTextTest, TextsOf32767CharactersAndMoreWork) {
    std::string plain;
    while (plain.size() < 100'000)
        plain += "/opt/tandorel/Samples/Office Move \xc3\xa9.xml|";
    int yields = 0;
    // The callback runs once for each character, which is more than 100,000 times here.
    const std::string scrambled = ScrambleText(plain, SampleKey, [&] { ++yields; });
    EXPECT_EQ(yields, static_cast<int>(plain.size()));
    EXPECT_EQ(UnscrambleText(scrambled, SampleKey), plain);
}

TEST(ScrambleTextTest, AnEmptyKeyIsAFailure) {
    EXPECT_THROW(ScrambleText("abc", ""), Failure);
    EXPECT_THROW(UnscrambleText("abc", ""), Failure);
}

// The scrambled text has codes above 127; the settings store must give back the same codes.
TEST(ScrambleTextTest, EveryCodeReadsBackExactlyFromTheSettingsStore) {
    QTemporaryDir dir;
    const QString file = dir.filePath("settings.ini");
    const std::string codes = everyCodeFrom1To255();
    std::string longOne;
    // Builds more than 40,000 characters of scrambled text from whole scrambled runs, all with
    // codes above 127.
    while (longOne.size() < 40'000)
        longOne += ScrambleText(everyCodeFrom1To255(), SampleKey);
    {
        // This store ends with its block before a second store opens the same file, so the values
        // are read back through the file.
        SettingsStore store(file);
        store.write("Snapshot", SampleFiles::storedText(codes));
        store.write("Long", SampleFiles::storedText(longOne));
    }
    SettingsStore again(file);
    // storedText and scrambledBytes must undo each other exactly for every code, at both lengths.
    EXPECT_EQ(SampleFiles::scrambledBytes(again.read("Snapshot", "")), codes);
    EXPECT_EQ(SampleFiles::scrambledBytes(again.read("Long", "")), longOne);
}

} // namespace
