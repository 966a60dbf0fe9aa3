#pragma once

#include "schedule/Schedule.h"

#include <optional>
#include <string>

// The words of MPX files saved by Project in English, German, French, Spanish, Italian,
// Portuguese, Swedish, Russian or Chinese. The file never says its language, so every word is
// read in all of them at once: only the duration units "t" (German days, Swedish hours) and "m"
// (Italian months, minutes elsewhere) need to know it, and the reader tells them from what else
// it saw in the file (field names, Yes/No words, link codes, other units).
class MpxLocale {
public:
    // What a word or field name says about the language, fed in while the file is read.
    void noteFieldName(const std::string& name);
    void noteFlagWord(const std::string& word);
    void noteDateWord(const std::string& word);
    void noteLinkCode(const std::string& code);
    void noteUnit(const std::string& unit);

    // A duration unit suffix as written ("d", "t", "ed", "Tage" is not one); years become months.
    // None when no language writes it. multiplier: 12 for years, else 1.
    std::optional<DurationUnit> unit(const std::string& suffix, int& multiplier) const;
    // Whether the suffix names a duration unit in some language (for noting before resolving).
    static bool isUnit(const std::string& suffix);
    // Yes and No in every language (and 1/0); none for anything else.
    static std::optional<bool> flag(const std::string& word);
    // The words for "no date".
    static bool isNoDate(const std::string& word);
    // Two-letter predecessor link codes of every language.
    static std::optional<LinkType> linkType(const std::string& code);
    // A month name or its abbreviation (1 to 12) in the Western languages; none when unknown
    // or ambiguous.
    static std::optional<int> month(const std::string& word);
    // Task (record 60) and resource (record 40) field names in every language, as the numbers
    // of records 61 and 41; -1 when unknown.
    static int taskField(const std::string& name);
    static int resourceField(const std::string& name);

    // The language evidence so far.
    bool german() const { return m_german; }
    bool swedish() const { return m_swedish; }
    bool italian() const { return m_italian; }

private:
    bool m_german = false;
    bool m_swedish = false;
    bool m_italian = false;
    // Any "h" unit: the Swedish table writes hours as "t", so "t" is then days.
    bool m_hours = false;
};
