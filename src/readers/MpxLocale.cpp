/*
 * Recognises the words of MPX files in several languages. Each static lookup folds the word (case,
 * soft hyphens, blanks) and searches a fixed table, while the note methods turn on evidence flags
 * that only unit() consults. The flags only ever go from false to true, so the reading of "t" and
 * "m" depends on everything noted before the call. A caller that notes every word first and
 * resolves units afterwards gets the answer for the whole file.
 */
#include "readers/MpxLocale.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// Lower case for ASCII, Latin-1 letters and Cyrillic, as UTF-8; soft hyphens dropped and the
// ends trimmed.
std::string fold(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // next is 0 past the end, which matches no branch, so a lone lead byte at the end is
        // copied as it is.
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        if (c == 0xC2 && next == 0xAD) {
            ++i; // soft hyphen
        } else if (c == 0xC3 && next >= 0x80 && next <= 0x9E && next != 0x97) {
            // Upper-case Latin-1 letters C3 80 to C3 9E become lower case by adding 0x20 to the
            // second byte: C3 89 becomes C3 A9. The second byte 0x97 is left as it is.
            out += static_cast<char>(c);
            out += static_cast<char>(next + 0x20);
            ++i;
        } else if (c == 0xD0 && next >= 0x90 && next <= 0x9F) {
            // D0 90 to D0 9F stay under lead byte D0 with 0x20 added: D0 94 becomes D0 B4.
            out += static_cast<char>(0xD0);
            out += static_cast<char>(next + 0x20);
            ++i;
        } else if (c == 0xD0 && next >= 0xA0 && next <= 0xAF) {
            // D0 A0 to D0 AF move to lead byte D1 with 0x20 taken off: D0 A0 becomes D1 80.
            out += static_cast<char>(0xD1);
            out += static_cast<char>(next - 0x20);
            ++i;
        } else if (c == 0xD0 && next >= 0x80 && next <= 0x8F) {
            // D0 80 to D0 8F move to lead byte D1 with 0x10 added: D0 81 becomes D1 91.
            out += static_cast<char>(0xD1);
            out += static_cast<char>(next + 0x10);
            ++i;
        } else {
            // ASCII goes through tolower. Any other byte is copied unchanged, such as a part of a
            // Chinese character or an already lower-case letter.
            out += static_cast<char>(c < 0x80 ? std::tolower(c) : c);
        }
    }
    // Only spaces and tabs are trimmed, after folding. Text made of nothing else folds to the
    // empty string.
    const auto begin = out.find_first_not_of(" \t");
    if (begin == std::string::npos)
        return {};
    return out.substr(begin, out.find_last_not_of(" \t") - begin + 1);
}

// Only the word is folded, so table entries must already be written in folded form, or they can
// never match. The first matching entry is returned.
template <typename Table> auto find(const Table& table, const std::string& word) {
    const std::string folded = fold(word);
    return std::find_if(std::begin(table), std::end(table),
                        [&](const auto& entry) { return folded == entry.first; });
}

// multiplier scales the written number: 12 for years, which are kept as months.
struct UnitWord {
    std::string_view word;
    DurationUnit unit;
    int multiplier;
};

// Every suffix but "t" and "m", which the language decides.
constexpr UnitWord Units[] = {
    {"mins", DurationUnit::Minutes, 1},
    {"r", DurationUnit::Minutes, 1},
    {"минута", DurationUnit::Minutes, 1},
    {"h", DurationUnit::Hours, 1},
    {"hr", DurationUnit::Hours, 1},
    {"hrs", DurationUnit::Hours, 1},
    {"hours", DurationUnit::Hours, 1},
    {"o", DurationUnit::Hours, 1},
    {"час", DurationUnit::Hours, 1},
    {"d", DurationUnit::Days, 1},
    {"days", DurationUnit::Days, 1},
    {"j", DurationUnit::Days, 1},
    {"g", DurationUnit::Days, 1},
    {"день", DurationUnit::Days, 1},
    {"w", DurationUnit::Weeks, 1},
    {"wk", DurationUnit::Weeks, 1},
    {"wks", DurationUnit::Weeks, 1},
    {"weeks", DurationUnit::Weeks, 1},
    {"s", DurationUnit::Weeks, 1},
    {"неделя", DurationUnit::Weeks, 1},
    {"mo", DurationUnit::Months, 1},
    {"mon", DurationUnit::Months, 1},
    {"months", DurationUnit::Months, 1},
    {"ms", DurationUnit::Months, 1},
    {"mes", DurationUnit::Months, 1},
    {"месяц", DurationUnit::Months, 1},
    {"y", DurationUnit::Months, 12},
    {"years", DurationUnit::Months, 12},
    {"a", DurationUnit::Months, 12},
    {"год", DurationUnit::Months, 12},
    {"em", DurationUnit::ElapsedMinutes, 1},
    {"fm", DurationUnit::ElapsedMinutes, 1},
    {"me", DurationUnit::ElapsedMinutes, 1},
    {"tr", DurationUnit::ElapsedMinutes, 1},
    {"каждую минуту", DurationUnit::ElapsedMinutes, 1},
    {"eh", DurationUnit::ElapsedHours, 1},
    {"fh", DurationUnit::ElapsedHours, 1},
    {"he", DurationUnit::ElapsedHours, 1},
    {"to", DurationUnit::ElapsedHours, 1},
    {"каждый час", DurationUnit::ElapsedHours, 1},
    {"ed", DurationUnit::ElapsedDays, 1},
    {"ft", DurationUnit::ElapsedDays, 1},
    {"je", DurationUnit::ElapsedDays, 1},
    {"tg", DurationUnit::ElapsedDays, 1},
    {"каждый день", DurationUnit::ElapsedDays, 1},
    {"ew", DurationUnit::ElapsedWeeks, 1},
    {"fw", DurationUnit::ElapsedWeeks, 1},
    {"se", DurationUnit::ElapsedWeeks, 1},
    {"es", DurationUnit::ElapsedWeeks, 1},
    {"ts", DurationUnit::ElapsedWeeks, 1},
    {"каждую неделю", DurationUnit::ElapsedWeeks, 1},
    {"emo", DurationUnit::ElapsedMonths, 1},
    {"emon", DurationUnit::ElapsedMonths, 1},
    {"fmon", DurationUnit::ElapsedMonths, 1},
    {"mse", DurationUnit::ElapsedMonths, 1},
    {"ems", DurationUnit::ElapsedMonths, 1},
    {"tm", DurationUnit::ElapsedMonths, 1},
    {"emes", DurationUnit::ElapsedMonths, 1},
    {"каждый месяц", DurationUnit::ElapsedMonths, 1},
    {"ey", DurationUnit::ElapsedMonths, 12},
    {"fy", DurationUnit::ElapsedMonths, 12},
    {"ea", DurationUnit::ElapsedMonths, 12},
    {"ta", DurationUnit::ElapsedMonths, 12},
    {"каждый год", DurationUnit::ElapsedMonths, 12},
};

// Exact match on text the caller has already folded; the first entry wins.
const UnitWord* findUnit(const std::string& folded) {
    for (const auto& entry : Units)
        if (entry.word == folded)
            return &entry;
    return nullptr;
}

// Looked up through find, so "JA", "Ja" and " yes " all match. The empty entry makes a blank flag
// read as No.
constexpr std::pair<std::string_view, bool> Flags[] = {
    {"yes", true},  {"ja", true},    {"oui", true},  {"sí", true},     {"si", true},
    {"sim", true},  {"да", true},    {"是", true},   {"1", true},      {"true", true},
    {"no", false},  {"nein", false}, {"non", false}, {"não", false},   {"nej", false},
    {"нет", false}, {"否", false},   {"0", false},   {"false", false}, {"", false},
};

// Compared after folding, so "NA" and " nv " match; only "nv" counts as German evidence, in
// noteDateWord.
constexpr std::string_view NoDate[] = {"na", "nv", "nc", "недоступно"};

// Each language's two letters for the four link types. Several codes mean the same type, and
// noteLinkCode takes "ee", "ea", "ae" and "aa" as German.
constexpr std::pair<std::string_view, LinkType> Links[] = {
    {"ff", LinkType::FinishToFinish}, {"fs", LinkType::FinishToStart},
    {"sf", LinkType::StartToFinish},  {"ss", LinkType::StartToStart},
    {"ee", LinkType::FinishToFinish}, {"ea", LinkType::FinishToStart},
    {"ae", LinkType::StartToFinish},  {"aa", LinkType::StartToStart},
    {"fd", LinkType::FinishToStart},  {"df", LinkType::StartToFinish},
    {"dd", LinkType::StartToStart},   {"fc", LinkType::FinishToStart},
    {"cf", LinkType::StartToFinish},  {"cc", LinkType::StartToStart},
    {"tt", LinkType::FinishToFinish}, {"ti", LinkType::FinishToStart},
    {"it", LinkType::StartToFinish},  {"ii", LinkType::StartToStart},
    {"кк", LinkType::FinishToFinish}, {"кн", LinkType::FinishToStart},
    {"нк", LinkType::StartToFinish},  {"нн", LinkType::StartToStart},
};

// English, German, French, Spanish, Italian, Portuguese and Swedish month names.
constexpr std::array<std::array<std::string_view, 7>, 12> Months = {{
    {"january", "januar", "janvier", "enero", "gennaio", "janeiro", "januari"},
    {"february", "februar", "février", "febrero", "febbraio", "fevereiro", "februari"},
    {"march", "märz", "mars", "marzo", "marzo", "março", "mars"},
    {"april", "april", "avril", "abril", "aprile", "abril", "april"},
    {"may", "mai", "mai", "mayo", "maggio", "maio", "maj"},
    {"june", "juni", "juin", "junio", "giugno", "junho", "juni"},
    {"july", "juli", "juillet", "julio", "luglio", "julho", "juli"},
    {"august", "august", "août", "agosto", "agosto", "agosto", "augusti"},
    {"september", "september", "septembre", "septiembre", "settembre", "setembro", "september"},
    {"october", "oktober", "octobre", "octubre", "ottobre", "outubro", "oktober"},
    {"november", "november", "novembre", "noviembre", "novembre", "novembro", "november"},
    {"december", "dezember", "décembre", "diciembre", "dicembre", "dezembro", "december"},
}};

// field is the MPX field number that record 61 or 41 would give for a column of that name.
struct FieldName {
    std::string_view name;
    int field;
};

// Record 60 names of the fields the reader uses, in every language.
constexpr FieldName TaskFields[] = {
    {"id", 90},
    {"nr.", 90},
    {"标识号", 90},
    {"unique id", 98},
    {"einmalige nr.", 98},
    {"id unique", 98},
    {"id único", 98},
    {"id unico", 98},
    {"eget id", 98},
    {"уникальный id", 98},
    {"唯一标识号", 98},
    {"name", 1},
    {"nom", 1},
    {"nombre", 1},
    {"nome", 1},
    {"namn", 1},
    {"название", 1},
    {"名称", 1},
    {"outline level", 3},
    {"gliederungsebene", 3},
    {"niveau hiérarchique", 3},
    {"nivel de esquema", 3},
    {"livello esterno", 3},
    {"nível externo", 3},
    {"dispositionsnivå", 3},
    {"внешний уровень", 3},
    {"大纲级别", 3},
    {"duration", 40},
    {"dauer", 40},
    {"durée", 40},
    {"duración", 40},
    {"durata", 40},
    {"duração", 40},
    {"varaktighet", 40},
    {"длительность", 40},
    {"工期", 40},
    {"start", 50},
    {"anfang", 50},
    {"début", 50},
    {"comienzo", 50},
    {"inizio", 50},
    {"inicio", 50},
    {"начало", 50},
    {"开始时间", 50},
    {"finish", 51},
    {"ende", 51},
    {"fin", 51},
    {"fine", 51},
    {"fim", 51},
    {"slut", 51},
    {"окончание", 51},
    {"完成时间", 51},
    {"% complete", 44},
    {"% abgeschlossen", 44},
    {"% achevé", 44},
    {"% completado", 44},
    {"% completa", 44},
    {"% completo", 44},
    {"% färdigt", 44},
    {"% завершено", 44},
    {"完成百分比", 44},
    {"predecessors", 70},
    {"vorgänger", 70},
    {"prédécesseurs", 70},
    {"predecesoras", 70},
    {"predecessori", 70},
    {"predecessores", 70},
    {"föregående aktiviteter", 70},
    {"предшественники", 70},
    {"前置任务", 70},
    {"unique id predecessors", 74},
    {"einmalige nr. für vorgänger", 74},
    {"id unique des prédécesseurs", 74},
    {"predecesoras de id único", 74},
    {"id unico dei predecessori", 74},
    {"id unico dos predecessores", 74},
    {"уникальный id предшественника", 74},
    {"唯一标识号前置任务", 74},
    {"resource names", 72},
    {"ressourcenamen", 72},
    {"noms ressources", 72},
    {"nombres de recursos", 72},
    {"nomi risorse", 72},
    {"nome dos recursos", 72},
    {"имя ресурса", 72},
    {"资源名称", 72},
    {"milestone", 81},
    {"meilenstein", 81},
    {"jalon", 81},
    {"hito", 81},
    {"milstolpe", 81},
    {"веха", 81},
    {"里程碑", 81},
    {"summary", 120},
    {"sammelvorgang", 120},
    {"sommaire", 120},
    {"indice", 120},
    {"sumário", 120},
    {"sammanfattning", 120},
    {"всего", 120},
    {"摘要", 120},
};

// The same name may map to another number here: "id" is 40 for a resource but 90 for a task, so
// the caller must pick the table by record.
constexpr FieldName ResourceFields[] = {
    {"id", 40},
    {"nr.", 40},
    {"标识号", 40},
    {"unique id", 49},
    {"einmalige nr.", 49},
    {"id unique", 49},
    {"id único", 49},
    {"id unico", 49},
    {"eget id", 49},
    {"唯一标识号", 49},
    {"name", 1},
    {"nom", 1},
    {"nombre", 1},
    {"nome", 1},
    {"namn", 1},
    {"имя", 1},
    {"名称", 1},
    {"max units", 41},
    {"max. einheiten", 41},
    {"unités maximales", 41},
    {"unita' massime", 41},
    {"máximo de unidades", 41},
    {"max enheter", 41},
    {"最大单位", 41},
};

// Words only one language writes.
constexpr std::string_view GermanNames[] = {
    "nr.",       "dauer",       "anfang",        "ende",           "einmalige nr.",
    "vorgänger", "meilenstein", "sammelvorgang", "ressourcenamen", "gliederungsebene",
    "kürzel"};
// Some of these words, such as "kürzel" and "initialer", are in no field table and serve only as
// language evidence.
constexpr std::string_view SwedishNames[] = {"eget id",
                                             "varaktighet",
                                             "slut",
                                             "namn",
                                             "milstolpe",
                                             "sammanfattning",
                                             "dispositionsnivå",
                                             "föregående aktiviteter",
                                             "initialer"};
// Italian evidence matters only for "m", which it turns from minutes into months.
constexpr std::string_view ItalianNames[] = {"durata",       "inizio",          "fine",
                                             "predecessori", "livello esterno", "nomi risorse"};

// Expects text already folded; string_view entries compare with a std::string by content.
template <typename List> bool listed(const List& list, const std::string& folded) {
    return std::find(std::begin(list), std::end(list), folded) != std::end(list);
}

} // namespace

// Each list is checked on its own, and a flag once set stays set, so a later name can only add
// evidence, never take it away.
void MpxLocale::noteFieldName(const std::string& name) {
    const std::string folded = fold(name);
    m_german = m_german || listed(GermanNames, folded);
    m_swedish = m_swedish || listed(SwedishNames, folded);
    m_italian = m_italian || listed(ItalianNames, folded);
}

// Only "nein" and "nej" count as evidence; every other flag word leaves the flags as they are.
void MpxLocale::noteFlagWord(const std::string& word) {
    const std::string folded = fold(word);
    m_german = m_german || folded == "nein";
    m_swedish = m_swedish || folded == "nej";
}

// Of the no-date words, only "nv" marks a file as German.
void MpxLocale::noteDateWord(const std::string& word) {
    m_german = m_german || fold(word) == "nv";
}

// These four codes mark German; every other code leaves the flags alone.
void MpxLocale::noteLinkCode(const std::string& code) {
    const std::string folded = fold(code);
    m_german = m_german || folded == "ea" || folded == "ae" || folded == "aa" || folded == "ee";
}

// Called with the suffix alone. "h" sets m_hours, which keeps "t" from meaning hours. The German
// elapsed codes and the Italian r, o, g, tr, to and tg mark their languages.
void MpxLocale::noteUnit(const std::string& unit) {
    const std::string folded = fold(unit);
    m_hours = m_hours || folded == "h";
    m_german = m_german || folded == "fm" || folded == "fh" || folded == "ft" || folded == "fw";
    m_italian = m_italian || folded == "r" || folded == "o" || folded == "g" || folded == "tr" ||
                folded == "to" || folded == "tg";
}

// Static, so it answers without evidence: "t" and "m" count as units here whatever the file's
// language.
bool MpxLocale::isUnit(const std::string& suffix) {
    const std::string folded = fold(suffix);
    return folded == "t" || folded == "m" || findUnit(folded) != nullptr;
}

// multiplier is written on every call: 1 unless a table entry says otherwise, and also when the
// result is none.
std::optional<DurationUnit> MpxLocale::unit(const std::string& suffix, int& multiplier) const {
    const std::string folded = fold(suffix);
    multiplier = 1;
    // Worked case: a file whose fields include "varaktighet" reads "3t" as 3 hours; a single "2h",
    // or a German word such as "dauer", turns every "t" into days.
    if (folded == "t") {
        // Hours only where the file reads as Swedish and nothing says German or shows "h".
        return m_swedish && !m_german && !m_hours ? DurationUnit::Hours : DurationUnit::Days;
    }
    // "5m" is 5 months once any Italian evidence was noted, and 5 minutes otherwise.
    if (folded == "m")
        return m_italian ? DurationUnit::Months : DurationUnit::Minutes;
    if (const UnitWord* found = findUnit(folded)) {
        multiplier = found->multiplier;
        return found->unit;
    }
    return std::nullopt;
}

// Folded before lookup, so "Ja", "JA" and "ja " all give true; an unknown word gives none.
std::optional<bool> MpxLocale::flag(const std::string& word) {
    const auto found = find(Flags, word);
    if (found == std::end(Flags))
        return std::nullopt;
    return found->second;
}

bool MpxLocale::isNoDate(const std::string& word) {
    return listed(NoDate, fold(word));
}

// Case is folded, so "FS" and "fs" give the same type; a code no table holds gives none.
std::optional<LinkType> MpxLocale::linkType(const std::string& code) {
    const auto found = find(Links, code);
    if (found == std::end(Links))
        return std::nullopt;
    return found->second;
}

std::optional<int> MpxLocale::month(const std::string& word) {
    std::string folded = fold(word);
    // Trailing dots and commas are dropped, so "Nov." and "nov," read as "nov".
    while (!folded.empty() && (folded.back() == '.' || folded.back() == ','))
        folded.pop_back();
    // Fewer than three bytes is too short to tell months apart ("ju", "ma") and gives none. The
    // length counts bytes, so an accented pair such as "fé" passes.
    if (folded.size() < 3)
        return std::nullopt;
    std::optional<int> result;
    // Every name of every month is tried as a prefix match: "mar" hits march, marzo, mars and
    // março, all month 3, so the answer is 3. "jui" hits juin and juillet, so it gives none. A
    // word that is a prefix of no name also gives none.
    for (std::size_t m = 0; m < Months.size(); ++m)
        for (const auto name : Months[m])
            if (name.starts_with(folded)) {
                if (result && *result != static_cast<int>(m) + 1)
                    return std::nullopt; // "jui": juin or juillet
                result = static_cast<int>(m) + 1;
            }
    return result;
}

// Linear search on the folded name with the first match winning; -1 lets the reader pass the
// column over.
int MpxLocale::taskField(const std::string& name) {
    const std::string folded = fold(name);
    for (const auto& entry : TaskFields)
        if (entry.name == folded)
            return entry.field;
    return -1;
}

// Same search over the resource table, whose numbers differ from the task table's.
int MpxLocale::resourceField(const std::string& name) {
    const std::string folded = fold(name);
    for (const auto& entry : ResourceFields)
        if (entry.name == folded)
            return entry.field;
    return -1;
}
