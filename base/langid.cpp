/*
 * Answers questions about a Windows language identifier, mostly from built-in tables and otherwise
 * from the system: its ANSI code page and character set, button captions and language names. The
 * character set is derived from the code page, so the two cannot disagree. Built-in texts are kept
 * as UTF-16, converted to the code page stored with their table and then delivered by the same
 * routine as the system's texts, where a size of 0 asks for the length. When a request fails, a
 * destination with room is left holding an empty string.
 */
#include "base/langid.h"

#include <cstring>
#include <iterator>

#include "base/codepages.h"
#include "base/platform.h"
#include "base/platform_nls.h"

namespace {

// ANSI code page by primary language 1 to 40; 0 where the LANGID decides (Serbian/Croatian).
constexpr uint16_t kCodePageOfPrimary[40] = {
    1256, 1251, 1252, 950,  1250, 1252, 1252, 1253, 1252, 1252, // Arabic .. Spanish
    1252, 1252, 1255, 1250, 1252, 1252, 932,  949,  1252, 1252, // Finnish .. Norwegian
    1250, 1252, 1252, 1250, 1251, 0,    1250, 1250, 1252, 874,  // Polish .. Thai
    1254, 1254, 1252, 1251, 1251, 1250, 1257, 1257, 1257, 1257, // Turkish .. 40
};

struct LangIdCodePage {
    uint16_t langId;
    uint16_t codePage;
};

// These three share primary language 26, whose slot in the table above is 0, so the whole LANGID
// has to be compared: 1050, 2074 and 3098 are 26 plus 1024, 2048 and 3072.
constexpr LangIdCodePage kCodePageOfLangId[] = {
    {1050, 1250}, // Croatian
    {2074, 1250}, // Serbian (Latin)
    {3098, 1251}, // Serbian (Cyrillic)
};

struct CodePageCharset {
    uint16_t codePage;
    uint8_t charset;
};

constexpr CodePageCharset kCharsets[] = {
    {874, 222}, {932, 128},  {949, 129},  {950, 136},  {1250, 238}, {1251, 204},
    {1252, 0},  {1253, 161}, {1254, 162}, {1255, 177}, {1256, 178}, {1257, 186},
};
constexpr uint32_t kDefaultCharset = 1;

struct CaptionRow {
    uint16_t langId;
    uint16_t codePage;
    // Indexed directly by the caption number, with caption::Help as the upper bound, so a new
    // caption has to be added to every row.
    const char16_t* captions[9]; // OK, Cancel, Abort, Retry, Ignore, Yes, No, Close, Help
};

// The English row is the first and the default.
constexpr CaptionRow kCaptionRows[] = {
    {1033,
     1252,
     {u"OK", u"Cancel", u"&Abort", u"&Retry", u"&Ignore", u"&Yes", u"&No", u"Close", u"Help"}},
    {1036,
     1252,
     {u"OK", u"Annuler", u"Abandonner", u"Recommencer", u"Ignorer", u"Oui", u"Non", u"Fermer",
      u"Aide"}},
    {1031,
     1252,
     {u"OK", u"Abbrechen", u"Unterbrechen", u"Wiederholen", u"Ignorieren", u"Ja", u"Nein",
      u"Schließen", u"Hilfe"}},
    {1049,
     1251,
     {u"OK", u"Отменить", u"Прервать", u"Повторить", u"Игнорировать", u"&Да", u"&Нет", u"Закрыть",
      u"Справка"}},
    {1034,
     1252,
     {u"OK", u"Cancelar", u"Anular", u"Reintentar", u"Omitir", u"Sí", u"No", u"Cerrar", u"Ayuda"}},
    {1058,
     1251,
     {u"OK", u"Відмінити", u"Перервати", u"Повторити", u"Ігнорувати", u"Так", u"Ні", u"Закрити",
      u"Довідка"}},
};

struct LanguageName {
    uint16_t langId;
    const char16_t* name;
    const char16_t* country; // none when the entry has no country
};

constexpr LanguageName kNamesRussian[] = {
    {1033, u"английский", u"США"},
    {2057, u"английский", u"Великобритания"},
    {3081, u"английский", u"Австралия"},
    {1036, u"французский", nullptr},
    {1031, u"немецкий", nullptr},
    {1040, u"итальянский", nullptr},
    {1034, u"испанский", nullptr},
    {1046, u"португальский(Бразилия)", nullptr},
    {2070, u"португальский(Португалия)", nullptr},
    {1049, u"русский", u"Россия"},
    {1058, u"украинский", nullptr},
    {1050, u"хорватский", nullptr},
    {3098, u"сербский (кириллица)", u"сербский (кириллица)"},
};

constexpr LanguageName kNamesUkrainian[] = {
    {1033, u"Англійська", u"США"},       {2057, u"Англійська", u"Великобританія"},
    {3081, u"Англійська", u"Австралія"}, {1049, u"Російська", nullptr},
    {1058, u"Українська", nullptr},
};

constexpr LanguageName kNamesGerman[] = {
    {1033, u"Englisch", nullptr},   {2057, u"Englisch", nullptr},
    {3081, u"Englisch", nullptr},   {1036, u"Französisch", nullptr},
    {1031, u"Deutsch", nullptr},    {1040, u"Italienisch", nullptr},
    {1034, u"Spanisch", nullptr},   {2070, u"Portugiesisch", nullptr},
    {1049, u"Russisch", nullptr},   {1050, u"Chorvatisch", nullptr},
    {3098, u"Serbisch", nullptr},   {1029, u"Tschechisch", nullptr},
    {1078, u"Afrikaans", nullptr},  {1038, u"Ungarisch", nullptr},
    {1055, u"Türkisch", nullptr},   {1045, u"Polnisch", nullptr},
    {1068, u"Lateinisch", nullptr}, {1057, u"Tagalog", nullptr},
    {1086, u"Malaiisch", nullptr},
};

struct LanguageNameTable {
    uint16_t uiLangId;
    uint16_t codePage;
    const LanguageName* entries;
    size_t count;
};

// An interface language without a row here gets its language names from the system.
constexpr LanguageNameTable kNameTables[] = {
    {1049, 1251, kNamesRussian, std::size(kNamesRussian)},
    {1058, 1251, kNamesUkrainian, std::size(kNamesUkrainian)},
    {1031, 1252, kNamesGerman, std::size(kNamesGerman)},
};

// What each locale name kind asks the system for.
constexpr uint32_t kLocaleTypeOfKind[9] = {
    localeinfo::SNativeLangName, localeinfo::SEngLanguage, localeinfo::SLanguage,
    localeinfo::SNativeCtryName, localeinfo::SEngCountry,  localeinfo::SCountry,
    localeinfo::SLanguage,       localeinfo::SLanguage,    localeinfo::SLanguage,
};

// Room for any built-in text in its 8-bit form; the longest is 79 characters.
constexpr size_t kTextRoom = 96;

const CaptionRow& FindCaptionRow(uint16_t uiLangId) {
    for (const CaptionRow& row : kCaptionRows) {
        if (IsSameLanguage(row.langId, uiLangId)) return row;
    }
    return kCaptionRows[0];
}

// n = 0: the length; else the text cut to n - 1 bytes and terminated, and the bytes written with
// the terminator.
int64_t Deliver(const char* text, size_t length, char* dst, size_t n) {
    // For "Cancel", n = 0 answers 6, n = 10 writes and answers 7, and n = 4 writes "Can" with its
    // terminator and answers 4. An empty text written to a buffer answers 1, which keeps it apart
    // from the 0 of a failure.
    if (n == 0) return static_cast<int64_t>(length);
    const size_t copied = length < n - 1 ? length : n - 1;
    std::memcpy(dst, text, copied);
    dst[copied] = 0;
    return static_cast<int64_t>(copied + 1);
}

// A built-in UTF-16 text delivered in its 8-bit code page.
int64_t DeliverBuiltIn(const char16_t* text, uint32_t codePage, char* dst, size_t n) {
    char encoded[kTextRoom];
    int64_t length = UnicodeToAnsi(encoded, text, sizeof(encoded), codePage);
    if (length < 0 || static_cast<size_t>(length) >= sizeof(encoded)) return 0;
    return Deliver(encoded, static_cast<size_t>(length), dst, n);
}

// The name with its country, as a language list shows it; at most 79 characters.
void ComposeNameWithCountry(const LanguageName& entry, char16_t* out, size_t room) {
    size_t length = 0;
    auto append = [&](const char16_t* part) {
        for (; *part != 0 && length + 1 < room; ++part)
            out[length++] = *part;
    };
    if (entry.country == nullptr) {
        append(entry.name);
    } else {
        // A country text with a parenthesis is already a complete label: 3098 in the Russian table
        // shows "сербский (кириллица)" alone, while 1033 is put together as "английский (США)".
        bool parenthesized = false;
        for (const char16_t* p = entry.country; *p != 0; ++p)
            parenthesized = parenthesized || *p == u'(';
        if (parenthesized) {
            append(entry.country);
        } else {
            append(entry.name);
            append(u" (");
            append(entry.country);
            append(u")");
        }
    }
    out[length] = 0;
}

bool BadDestination(const void* dst, size_t n) {
    // No destination is fine with n = 0, which is the length query; only a size without a buffer
    // is refused.
    if (n != 0 && dst == nullptr) {
        VeltSetLastError(winerr::InvalidParameter);
        return true;
    }
    return false;
}

} // namespace

uint32_t GetAnsiCodePageOfLangId(uint16_t langId) {
    // The primary language decides first: 1049 has primary 25, and slot 24 holds 1251. A 0 slot or
    // a primary outside 1 to 40 goes on to the exact LANGID and then to the system.
    const uint16_t primary = PrimaryLangId(langId);
    if (primary >= 1 && primary <= std::size(kCodePageOfPrimary) &&
        kCodePageOfPrimary[primary - 1] != 0)
        return kCodePageOfPrimary[primary - 1];
    for (const LangIdCodePage& entry : kCodePageOfLangId) {
        if (entry.langId == langId) return entry.codePage;
    }
    char text[5] = {};
    if (VeltNlsGetLocaleInfoA(langId, localeinfo::IDefaultAnsiCodePage, text, sizeof(text)) <= 0)
        return 0;
    uint32_t codePage = 0;
    // The size bound ends the reading even without a terminator. Text that does not start with a
    // digit gives 0, the same answer as a failed query.
    for (size_t i = 0; i < sizeof(text) && text[i] >= '0' && text[i] <= '9'; ++i)
        codePage = codePage * 10 + static_cast<uint32_t>(text[i] - '0');
    return codePage;
}

uint32_t GetCharsetOfCodePage(uint32_t codePage) {
    for (const CodePageCharset& entry : kCharsets) {
        if (entry.codePage == codePage) return entry.charset;
    }
    return kDefaultCharset;
}

uint32_t GetCharsetOfLangId(uint16_t langId) {
    // An unknown language passes 0 on, which no row lists, and so ends as character set 1; 1049
    // goes through 1251 to 204.
    return GetCharsetOfCodePage(GetAnsiCodePageOfLangId(langId));
}

int64_t GetButtonCaption(int32_t index, char* dst, size_t n, uint16_t uiLangId) {
    if (BadDestination(dst, n)) return 0;
    // Emptied before the index is checked, so a refused index leaves an empty string and not the
    // old contents.
    if (n != 0) dst[0] = 0;
    if (index < 0 || index > caption::Help) return 0;
    const CaptionRow& row = FindCaptionRow(uiLangId);
    return DeliverBuiltIn(row.captions[index], row.codePage, dst, n);
}

int64_t GetButtonCaptionW(int32_t index, char16_t* dst, size_t n, uint16_t uiLangId) {
    if (BadDestination(dst, n)) return 0;
    // The length in bytes is also the length in UTF-16 units, because the caption rows use the
    // single-byte pages 1251 and 1252.
    if (n == 0) return GetButtonCaption(index, nullptr, 0, uiLangId);
    dst[0] = 0;
    char text[32];
    // The text is terminated even for a bad index: n is at least 1 here, and GetButtonCaption
    // empties its buffer before it refuses. The strlen below relies on this.
    const int64_t result =
        GetButtonCaption(index, text, n < sizeof(text) ? n : sizeof(text), uiLangId);
    // The caption is in its row's code page; converted with it, one character per byte, it fits
    // the destination as the 8-bit caption fitted the smaller buffer.
    AnsiToUnicode(dst, text, std::strlen(text) + 1, FindCaptionRow(uiLangId).codePage);
    return result;
}

int64_t GetLanguageDisplayName(uint16_t langId, int32_t kind, char* dst, size_t n,
                               uint16_t uiLangId) {
    if (BadDestination(dst, n)) return 0;
    if (n != 0) dst[0] = 0;
    if (kind == namekind::NativeLanguage || kind == namekind::LocalizedLanguage) {
        for (const LanguageNameTable& table : kNameTables) {
            if (!IsSameLanguage(table.uiLangId, uiLangId)) continue;
            const LanguageName* entry = nullptr;
            // The exact LANGID is sought through the whole table first, so 2057 finds its own
            // entry although 1033 stands before it. Only then does the second loop accept the
            // first entry of the same language.
            for (size_t i = 0; i < table.count && entry == nullptr; ++i) {
                if (table.entries[i].langId == langId) entry = &table.entries[i];
            }
            for (size_t i = 0; i < table.count && entry == nullptr; ++i) {
                if (IsSameLanguage(table.entries[i].langId, langId)) entry = &table.entries[i];
            }
            if (entry != nullptr && kind == namekind::NativeLanguage)
                return DeliverBuiltIn(entry->name, table.codePage, dst, n);
            // A bare name may come from a related entry, but the form with a country needs the
            // exact LANGID; otherwise an unlisted variant of English would be labelled with the
            // country of 1033.
            if (entry != nullptr && entry->langId == langId) {
                char16_t text[80];
                ComposeNameWithCountry(*entry, text, std::size(text));
                return DeliverBuiltIn(text, table.codePage, dst, n);
            }
            break; // only the first table of the interface's language is asked
        }
        kind = kind == namekind::NativeLanguage ? namekind::EnglishLanguage
                                                : namekind::LocalizedLanguage7;
    }
    return GetLocaleLanguageName(langId, kind, dst, n);
}

int64_t GetLocaleLanguageName(uint16_t langId, int32_t kind, char* dst, size_t n) {
    if (BadDestination(dst, n)) return 0;
    // The kind indexes the type table, so it is checked before use. This path returns before
    // GetLocaleString could empty the destination, hence the clearing here.
    if (kind < 0 || kind >= static_cast<int32_t>(std::size(kLocaleTypeOfKind))) {
        if (n != 0) dst[0] = 0;
        return 0;
    }
    const int64_t result = GetLocaleString(langId, kLocaleTypeOfKind[kind], dst, n);
    if (kind == namekind::LocalizedLanguageShort && n != 0 && dst[0] != 0) {
        // "Russian (Russia)" keeps "Russian": the text ends before the parenthesis and the
        // blanks in front of it.
        const char* paren = std::strchr(dst + 1, '(');
        if (paren != nullptr) {
            // In "Russian (Russia)" the parenthesis is at 8 and the blank at 7, so the text ends
            // at 7. The search started at the second character, so a parenthesis at the very start
            // does not count.
            size_t end = static_cast<size_t>(paren - dst);
            while (end > 0 && dst[end - 1] == ' ')
                --end;
            dst[end] = 0;
            return static_cast<int64_t>(end);
        }
    }
    return result;
}

int64_t GetLocaleString(uint16_t langId, uint32_t type, char* dst, size_t n) {
    if (BadDestination(dst, n)) return 0;
    if (n != 0) dst[0] = 0;
    if (type == 0) return 0;
    // The system writes into a local buffer, so a short destination receives a cut text from
    // Deliver and its size plays no part in the query.
    char text[128] = {};
    if (VeltNlsGetLocaleInfoA(langId, type, text, sizeof(text)) <= 0) return 0;
    // Gives strlen an end within the buffer whatever the query wrote there.
    text[sizeof(text) - 1] = 0;
    return Deliver(text, std::strlen(text), dst, n);
}
