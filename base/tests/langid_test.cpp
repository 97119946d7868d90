/*
 * Checks the mapping from Windows language identifiers to code pages, character sets, button
 * captions and language names, and the locale data behind them. Expected texts are kept in UTF-16
 * and 8-bit results are converted back through their code page before they are compared. The text
 * functions share one delivery convention, tested for each family: a filled buffer returns the
 * units written with the terminator, a null buffer of size 0 returns the bare length, and a short
 * buffer gets a cut, terminated text. Where answers depend on the machine's locale, the tests
 * compare two calls with each other or run on one platform only.
 */
#include "base/langid.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/codepages.h"
#include "base/nls_tables.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// An 8-bit result read back as UTF-16 in its code page.
std::u16string Wide(const char* text, uint32_t codePage) {
    char16_t wide[256] = {};
    // EXPECT, not ASSERT, because a fatal assertion returns without a value and cannot stand in a
    // function that returns one. The buffer is zeroed first, so it is terminated even if nothing
    // is written.
    EXPECT_GE(AnsiToUnicode(wide, text, 256, codePage), 0);
    return wide;
}

// ---- LANGID predicates and code pages ----

TEST(LangId, Predicates) {
    // A LANGID holds the primary language in its low 10 bits and the sublanguage in the 6 above.
    // 0x0400 and 0x0800 have primary language 0 and so name no language, while 0x0019 has primary
    // 25 and does. 0xFFFF has all bits set and must still count as no language.
    struct Case {
        uint16_t langId;
        bool specific;
        uint16_t toZero;
        uint16_t toAny;
    };
    const Case cases[] = {
        {0x0409, true, 0x0409, 0x0409}, {0x0419, true, 0x0419, 0x0419},
        {0x0019, true, 0x0019, 0x0019}, // a neutral sublanguage is still a language
        {0x0400, false, 0, 0xFFFF},     {0x0000, false, 0, 0xFFFF},
        {0xFFFF, false, 0, 0xFFFF},     {0x0800, false, 0, 0xFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.langId);
        EXPECT_EQ(IsSpecificLangId(c.langId), c.specific);
        EXPECT_EQ(IsNeutralLangId(c.langId), !c.specific);
        EXPECT_EQ(NeutralLangIdToZero(c.langId), c.toZero);
        EXPECT_EQ(NeutralLangIdToAny(c.langId), c.toAny);
        // The default replaces just the identifiers that name no language: 0x0019 stays, 0x0800
        // becomes 1049.
        EXPECT_EQ(LangIdOrDefault(c.langId, 1049), c.specific ? c.langId : 1049);
    }
    // 1033 is 0x0409 and 2057 is 0x0809, so both have primary language 9. 1049 and 1058 have 25
    // and 34.
    EXPECT_TRUE(IsSameLanguage(1033, 2057));
    EXPECT_TRUE(IsSameLanguage(0x0419, 0x0819));
    EXPECT_FALSE(IsSameLanguage(1049, 1058));
}

TEST(LangId, CodePageOfEveryPrimaryLanguage) {
    // Entry 0 belongs to primary language 1, hence the index primary - 1 below. The 0 at language
    // 26 is a placeholder which the loop skips.
    const uint32_t expected[40] = {
        1256, 1251, 1252, 950,  1250, 1252, 1252, 1253, 1252, 1252, 1252, 1252, 1255, 1250,
        1252, 1252, 932,  949,  1252, 1252, 1250, 1252, 1252, 1250, 1251, 0,    1250, 1250,
        1252, 874,  1254, 1254, 1252, 1251, 1251, 1250, 1257, 1257, 1257, 1257,
    };
    for (uint16_t primary = 1; primary <= 40; ++primary) {
        if (primary == 26) continue; // decided by the whole LANGID
        SCOPED_TRACE(primary);
        // Two sublanguages are tried for each primary language to show that the sublanguage does
        // not change the code page in this range.
        EXPECT_EQ(GetAnsiCodePageOfLangId(static_cast<uint16_t>(0x0400 | primary)),
                  expected[primary - 1]);
        EXPECT_EQ(GetAnsiCodePageOfLangId(static_cast<uint16_t>(0x0800 | primary)),
                  expected[primary - 1]);
    }
    EXPECT_EQ(GetAnsiCodePageOfLangId(1049), 1251u);
    EXPECT_EQ(GetAnsiCodePageOfLangId(1058), 1251u);
    EXPECT_EQ(GetAnsiCodePageOfLangId(1031), 1252u);
}

TEST(LangId, ExactLangIdTableAndSystemFallback) {
    // 1050, 2074 and 3098 are 0x041A, 0x081A and 0x0C1A: the same primary language 26 with
    // different scripts, so only the whole identifier can tell 1250 from 1251.
    EXPECT_EQ(GetAnsiCodePageOfLangId(1050), 1250u); // Croatian
    EXPECT_EQ(GetAnsiCodePageOfLangId(2074), 1250u); // Serbian (Latin)
    EXPECT_EQ(GetAnsiCodePageOfLangId(3098), 1251u); // Serbian (Cyrillic)
    // Beyond both tables the system's locale data decides.
    EXPECT_EQ(GetAnsiCodePageOfLangId(0x0429), 1256u); // Persian, primary language 41
    char text[8] = {};
    // The default locale differs between machines, so the expected value is asked from the locale
    // data as decimal text instead of being written down. The assertion is fatal because the text
    // is useless if the call failed.
    ASSERT_GT(GetLocaleString(0, localeinfo::IDefaultAnsiCodePage, text, sizeof(text)), 0);
    EXPECT_EQ(GetAnsiCodePageOfLangId(0), static_cast<uint32_t>(std::atoi(text)));
#ifndef _WIN32
    // These fixed answers hold for the project's own locale data; on Windows the first depends on
    // how the machine is set up.
    EXPECT_EQ(GetAnsiCodePageOfLangId(0), 1252u);      // the native default locale is en-US
    EXPECT_EQ(GetAnsiCodePageOfLangId(0x001A), 1250u); // neutral Croatian/Serbian: Croatian
    EXPECT_EQ(GetAnsiCodePageOfLangId(0x0BFF), 0u);    // unknown to the system
#endif
}

TEST(LangId, CharacterSets) {
    struct Case {
        uint32_t codePage;
        uint32_t charset;
    };
    // Code pages without a character set of their own in the mapping, among them 0 and 65001, get
    // 1. This differs from 0, which is the real answer for 1252.
    const Case cases[] = {
        {874, 222}, {932, 128},  {949, 129},  {950, 136},  {1250, 238}, {1251, 204},
        {1252, 0},  {1253, 161}, {1254, 162}, {1255, 177}, {1256, 178}, {1257, 186},
        {65001, 1}, {866, 1},    {0, 1},      {1258, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePage);
        EXPECT_EQ(GetCharsetOfCodePage(c.codePage), c.charset);
    }
    // The character set follows from the language's code page: 1049 gives 1251 and then 204, 1041
    // gives 932 and then 128.
    EXPECT_EQ(GetCharsetOfLangId(1049), 204u);
    EXPECT_EQ(GetCharsetOfLangId(1033), 0u);
    EXPECT_EQ(GetCharsetOfLangId(1041), 128u);
    EXPECT_EQ(GetCharsetOfLangId(1050), 238u);
}

// ---- Button captions ----

struct CaptionRowCase {
    // One row of expected captions. The position in the array is the caption index passed to the
    // functions, so the order must not change; codePage is the one in which the 8-bit caption
    // comes back.
    uint16_t langId;
    uint32_t codePage;
    const char16_t* captions[9];
};

const CaptionRowCase kCaptionRows[] = {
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

TEST(ButtonCaption, EveryCaptionOfEveryRow) {
    for (const CaptionRowCase& row : kCaptionRows) {
        for (int32_t index = 0; index < 9; ++index) {
            SCOPED_TRACE(testing::Message() << row.langId << " index " << index);
            const std::u16string expected = row.captions[index];
            char bytes[64];
            // The 8-bit count equals the number of UTF-16 units because 1251 and 1252 use one byte
            // per character. "OK" returns 3 when written and 2 when only the size is asked; a row
            // in a double-byte code page would break this.
            EXPECT_EQ(GetButtonCaption(index, bytes, sizeof(bytes), row.langId),
                      static_cast<int64_t>(expected.size() + 1));
            EXPECT_EQ(Wide(bytes, row.codePage), expected);
            EXPECT_EQ(GetButtonCaption(index, nullptr, 0, row.langId),
                      static_cast<int64_t>(expected.size()));
            char16_t wide[64];
            EXPECT_EQ(GetButtonCaptionW(index, wide, 64, row.langId),
                      static_cast<int64_t>(expected.size() + 1));
            EXPECT_EQ(std::u16string(wide), expected);
        }
    }
}

TEST(ButtonCaption, BytesInTheRowsCodePage) {
    char bytes[32];
    // Compares raw bytes, which the round trip through Wide cannot pin down by itself. Seven
    // letters and the terminator give 8.
    EXPECT_EQ(GetButtonCaption(caption::Help, bytes, sizeof(bytes), 1058), 8);
    EXPECT_STREQ(bytes, "\xC4\xEE\xE2\xB3\xE4\xEA\xE0"); // "Довідка" in 1251
    EXPECT_EQ(GetButtonCaption(caption::Close, bytes, sizeof(bytes), 1031), 10);
    // The literal is split because a hex escape takes as many hex digits as follow, and the "e"
    // after \xDF would become part of it.
    EXPECT_STREQ(bytes, "Schlie\xDF"
                        "en"); // in 1252
    EXPECT_EQ(GetButtonCaption(caption::Yes, bytes, sizeof(bytes), 1034), 3);
    EXPECT_STREQ(bytes, "S\xED");
}

TEST(ButtonCaption, RowByPrimaryLanguageElseEnglish) {
    struct Case {
        uint16_t uiLangId;
        const char* yes;
    };
    // 3084 is 0x0C0C and shares primary language 12 with 1036; 2073 is 0x0819 and shares 25 with
    // 1049. An identifier whose primary language has no row gets the English caption, not an
    // error.
    const Case cases[] = {
        {2057, "&Yes"},                                       // same primary language as English
        {1045, "&Yes"},                                       // no Polish row
        {0, "&Yes"},         {0xFFFF, "&Yes"}, {3084, "Oui"}, // French (Canada)
        {2073, "&\xC4\xE0"},                                  // Russian (Moldova)
        {3082, "S\xED"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uiLangId);
        char bytes[32];
        EXPECT_GT(GetButtonCaption(caption::Yes, bytes, sizeof(bytes), c.uiLangId), 0);
        EXPECT_STREQ(bytes, c.yes);
    }
}

TEST(ButtonCaption, SizesAndIndexes) {
    char bytes[8];
    // The filler shows where writing stopped: with size 3 the fourth byte must still be '#'.
    std::memset(bytes, '#', sizeof(bytes));
    EXPECT_EQ(GetButtonCaption(caption::Cancel, bytes, 3, 1033), 3); // cut: "Ca" and terminator
    // The explicit lengths keep the embedded terminator and the byte after it in the comparison;
    // without them both strings would end at "Ca".
    EXPECT_EQ(std::string(bytes, 4), std::string("Ca\0#", 4));
    // Room for one byte holds the terminator alone, and the result counts it.
    EXPECT_EQ(GetButtonCaption(caption::Cancel, bytes, 1, 1033), 1);
    EXPECT_EQ(bytes[0], '\0');
    std::memset(bytes, '#', sizeof(bytes));
    // The valid indexes are 0 to 8, so 9 and -1 are the nearest wrong ones. They return 0 and
    // empty the buffer, so a caller that ignores the result does not show old text.
    for (int32_t index : {9, -1, 100}) {
        SCOPED_TRACE(index);
        bytes[0] = '#';
        EXPECT_EQ(GetButtonCaption(index, bytes, sizeof(bytes), 1033), 0);
        EXPECT_EQ(bytes[0], '\0');
        char16_t wide[4] = {u'#'};
        EXPECT_EQ(GetButtonCaptionW(index, wide, 4, 1033), 0);
        EXPECT_EQ(wide[0], u'\0');
    }
    // A null buffer asks for the size only together with size 0; with any other size, as here, the
    // call returns 0.
    EXPECT_EQ(GetButtonCaption(caption::Ok, nullptr, 5, 1033), 0); // no destination

    char16_t wide[8];
    std::fill(std::begin(wide), std::end(wide), u'#');
    // The size counts UTF-16 units, not bytes: 4 units hold three letters and the terminator.
    EXPECT_EQ(GetButtonCaptionW(caption::Ignore, wide, 4, 1049), 4);
    EXPECT_EQ(std::u16string(wide, 5), std::u16string(u"Игн\0#", 5));
    EXPECT_EQ(GetButtonCaptionW(caption::Ignore, nullptr, 0, 1049), 12);
    // The 8-bit caption passes through at most 32 bytes.
    char16_t roomy[64];
    // Twelve letters and the terminator come to 13 bytes in 1251, so this caption passes through
    // uncut.
    EXPECT_EQ(GetButtonCaptionW(caption::Ignore, roomy, 64, 1049), 13);
    EXPECT_EQ(std::u16string(roomy), u"Игнорировать");
}

// ---- Language names ----

struct NameCase {
    // One expected name: langId is the language to be named, uiLangId the language it is named in.
    // In the built-in tables kind 0 gives the name and kind 6 adds the country where the table has
    // one.
    uint16_t langId;
    int32_t kind;
    uint16_t uiLangId;
    const char16_t* text;
};

TEST(LanguageDisplayName, BuiltInTables) {
    // Lookup depends on the kind. 2058 has no entry of its own, so kind 0 takes the first entry
    // with primary language 10, the one for 1034. Kind 6 does not borrow an entry in this way; the
    // fallback test below covers 2058 with that kind.
    const NameCase cases[] = {
        // Russian user interface: every entry's name, and the names with countries.
        {1033, 0, 1049, u"английский"},
        {2057, 0, 1049, u"английский"},
        {3081, 0, 1049, u"английский"},
        {1036, 0, 1049, u"французский"},
        {1031, 0, 1049, u"немецкий"},
        {1040, 0, 1049, u"итальянский"},
        {1034, 0, 1049, u"испанский"},
        {1046, 0, 1049, u"португальский(Бразилия)"},
        {2070, 0, 1049, u"португальский(Португалия)"},
        {1049, 0, 1049, u"русский"},
        {1058, 0, 1049, u"украинский"},
        {1050, 0, 1049, u"хорватский"},
        {3098, 0, 1049, u"сербский (кириллица)"},
        {1033, 6, 1049, u"английский (США)"},
        {2057, 6, 1049, u"английский (Великобритания)"},
        {3081, 6, 1049, u"английский (Австралия)"},
        {1049, 6, 1049, u"русский (Россия)"},
        {3098, 6, 1049, u"сербский (кириллица)"},    // the country holds "(": the country alone
        {1046, 6, 1049, u"португальский(Бразилия)"}, // no country: the name
        {2058, 0, 1049, u"испанский"},               // first entry of the primary language
        {0x0409, 0, 2073, u"английский"},            // a Russian interface of another country
        // Ukrainian user interface.
        {1033, 0, 1058, u"Англійська"},
        {2057, 6, 1058, u"Англійська (Великобританія)"},
        {3081, 6, 1058, u"Англійська (Австралія)"},
        {1033, 6, 1058, u"Англійська (США)"},
        {1049, 0, 1058, u"Російська"},
        {1058, 6, 1058, u"Українська"},
        // German user interface, no countries.
        {1033, 0, 1031, u"Englisch"},
        {2057, 6, 1031, u"Englisch"},
        {3081, 0, 1031, u"Englisch"},
        {1036, 0, 1031, u"Französisch"},
        {1031, 6, 1031, u"Deutsch"},
        {1040, 0, 1031, u"Italienisch"},
        {1034, 0, 1031, u"Spanisch"},
        {2070, 0, 1031, u"Portugiesisch"},
        {1046, 0, 1031, u"Portugiesisch"},
        {1049, 0, 1031, u"Russisch"},
        {1050, 0, 1031, u"Chorvatisch"},
        {3098, 0, 1031, u"Serbisch"},
        {1029, 0, 1031, u"Tschechisch"},
        {1078, 0, 1031, u"Afrikaans"},
        {1038, 0, 1031, u"Ungarisch"},
        {1055, 6, 1031, u"Türkisch"},
        {1045, 0, 1031, u"Polnisch"},
        {1068, 0, 1031, u"Lateinisch"},
        {1057, 0, 1031, u"Tagalog"},
        {1086, 0, 1031, u"Malaiisch"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.langId << " kind " << c.kind << " ui " << c.uiLangId);
        char bytes[128];
        const std::u16string expected = c.text;
        EXPECT_EQ(GetLanguageDisplayName(c.langId, c.kind, bytes, sizeof(bytes), c.uiLangId),
                  static_cast<int64_t>(expected.size() + 1));
        // The bytes are in the code page of the interface language, not of the language named:
        // "английский" for 1033 comes back in 1251 because the interface is 1049.
        EXPECT_EQ(Wide(bytes, GetAnsiCodePageOfLangId(c.uiLangId)), expected);
        EXPECT_EQ(GetLanguageDisplayName(c.langId, c.kind, nullptr, 0, c.uiLangId),
                  static_cast<int64_t>(expected.size()));
    }
}

TEST(LanguageDisplayName, DeliveredAsCaptions) {
    char bytes[8];
    std::memset(bytes, '#', sizeof(bytes));
    // "Deutsch" needs 8 bytes. With 5 it is cut to four letters and the terminator, and the sixth
    // byte stays untouched.
    EXPECT_EQ(GetLanguageDisplayName(1031, 0, bytes, 5, 1031), 5);
    EXPECT_EQ(std::string(bytes, 6), std::string("Deut\0#", 6));
    char full[32];
    EXPECT_EQ(GetLanguageDisplayName(1055, 0, full, sizeof(full), 1031), 9);
    EXPECT_STREQ(full, "T\xFCrkisch");
}

TEST(LanguageDisplayName, FallsBackToTheSystem) {
    struct Case {
        uint16_t langId;
        int32_t kind;
        uint16_t uiLangId;
        // The kind with which GetLocaleLanguageName must give the same answer. It differs from
        // kind where the tables have no entry: 6 becomes 7 and 0 becomes 1. Kinds 1, 2 and 3 are
        // passed on unchanged.
        int32_t localeKind;
    };
    const Case cases[] = {
        {2058, 6, 1049, 7},                     // no exact entry: the localized name
        {1036, 6, 1058, 7},                     // not in the Ukrainian table
        {1036, 0, 1058, 1},                     // ... nor its name: the English name
        {1034, 0, 1033, 1},                     // no table for an English interface
        {1049, 6, 1033, 7}, {1049, 3, 1049, 3}, // other kinds go straight to the system
        {1049, 1, 1049, 1}, {1049, 2, 1049, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.langId << " kind " << c.kind << " ui " << c.uiLangId);
        char name[128];
        char locale[128];
        const int64_t result =
            GetLanguageDisplayName(c.langId, c.kind, name, sizeof(name), c.uiLangId);
        // The system's texts vary with platform and interface language, so the two calls are
        // compared with each other instead of with fixed names.
        EXPECT_EQ(result, GetLocaleLanguageName(c.langId, c.localeKind, locale, sizeof(locale)));
        EXPECT_STREQ(name, locale);
        // Without this, two failed calls returning 0, or two empty names returning 1, would count
        // as agreement.
        EXPECT_GT(result, 1);
    }
    char name[16] = "#";
    // Kind 9 is unknown to the system lookup as well, so the call returns 0 and leaves an empty
    // string.
    EXPECT_EQ(GetLanguageDisplayName(1049, 9, name, sizeof(name), 1049), 0);
    EXPECT_EQ(name[0], '\0');
    char english[16];
    GetLanguageDisplayName(1034, 0, english, sizeof(english), 1033);
    EXPECT_STREQ(english, "Spanish");
}

// ---- Locale names ----

TEST(LocaleString, DeliveryConventions) {
    char text[16];
    // "Russian" has 7 letters: 8 with the terminator when written, 7 when only the size is asked,
    // and 4 when the buffer cuts it to "Rus".
    EXPECT_EQ(GetLocaleString(1049, localeinfo::SEngLanguage, text, sizeof(text)), 8);
    EXPECT_STREQ(text, "Russian");
    EXPECT_EQ(GetLocaleString(1049, localeinfo::SEngLanguage, nullptr, 0), 7);
    std::memset(text, '#', sizeof(text));
    EXPECT_EQ(GetLocaleString(1049, localeinfo::SEngLanguage, text, 4), 4);
    EXPECT_EQ(std::string(text, 5), std::string("Rus\0#", 5));
    EXPECT_EQ(GetLocaleString(1049, localeinfo::SNativeLangName, text, sizeof(text)), 8);
    EXPECT_STREQ(text, "\xF0\xF3\xF1\xF1\xEA\xE8\xE9"); // "русский" in the locale's 1251
    EXPECT_EQ(GetLocaleString(1031, localeinfo::SNativeCtryName, text, sizeof(text)), 12);
    EXPECT_STREQ(text, "Deutschland");

    text[0] = '#';
    EXPECT_EQ(GetLocaleString(1049, 0, text, sizeof(text)), 0); // type 0
    EXPECT_EQ(text[0], '\0');
    text[0] = '#';
    // An unknown locale behaves like an unknown type: result 0 and an emptied buffer. The '#' is
    // put back before each call so that the clearing is seen.
    EXPECT_EQ(GetLocaleString(0x0BFF, localeinfo::SEngLanguage, text, sizeof(text)), 0);
    EXPECT_EQ(text[0], '\0');
    // As with captions, null with a size other than 0 is refused and is no size query.
    EXPECT_EQ(GetLocaleString(1049, localeinfo::SEngLanguage, nullptr, 5), 0);
}

TEST(LocaleLanguageName, KindsAskTheirTypes) {
    struct Case {
        int32_t kind;
        uint32_t type;
    };
    // Kind 2 is left out because it shortens the text and has its own test. Kinds 6, 7 and 8 all
    // ask for the same type.
    const Case cases[] = {
        {0, localeinfo::SNativeLangName}, {1, localeinfo::SEngLanguage},
        {3, localeinfo::SNativeCtryName}, {4, localeinfo::SEngCountry},
        {5, localeinfo::SCountry},        {6, localeinfo::SLanguage},
        {7, localeinfo::SLanguage},       {8, localeinfo::SLanguage},
    };
    for (uint16_t langId : {1049, 1036, 1058}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << langId << " kind " << c.kind);
            char byKind[128];
            char byType[128];
            const int64_t result = GetLocaleLanguageName(langId, c.kind, byKind, sizeof(byKind));
            EXPECT_EQ(result, GetLocaleString(langId, c.type, byType, sizeof(byType)));
            EXPECT_STREQ(byKind, byType);
            // Rules out that both calls agree by failing or by giving an empty name.
            EXPECT_GT(result, 1);
        }
    }
    // 9 and -1 lie just outside the kinds 0 to 8.
    for (int32_t kind : {9, -1}) {
        char text[8] = "#";
        EXPECT_EQ(GetLocaleLanguageName(1049, kind, text, sizeof(text)), 0);
        EXPECT_EQ(text[0], '\0');
    }
}

TEST(LocaleLanguageName, KindTwoKeepsTheNameBeforeTheParenthesis) {
    for (uint16_t langId : {1049, 1033, 1036, 1058}) {
        SCOPED_TRACE(langId);
        char full[128];
        // The full name depends on the interface language on Windows, so the expected text is cut
        // from it here instead of being fixed.
        ASSERT_GT(GetLocaleString(langId, localeinfo::SLanguage, full, sizeof(full)), 0);
        std::string expected = full;
        const size_t paren = expected.find(" (");
        // Fatal, because resizing to npos would throw if the name held no parenthesis.
        ASSERT_NE(paren, std::string::npos);
        expected.resize(paren);
        char name[128];
        // Kind 2 counts differently from the other kinds after a cut: "Russian" gives 7, not 8. A
        // size query still returns the length of the uncut name, so a buffer sized from it is
        // larger than the result needs.
        EXPECT_EQ(GetLocaleLanguageName(langId, 2, name, sizeof(name)),
                  static_cast<int64_t>(expected.size())); // the length, without terminator
        EXPECT_EQ(std::string(name), expected);
        // Asked for the size only, nothing is cut.
        EXPECT_EQ(GetLocaleLanguageName(langId, 2, nullptr, 0),
                  static_cast<int64_t>(std::strlen(full)));
    }
#ifndef _WIN32
    char name[32];
    EXPECT_EQ(GetLocaleLanguageName(1049, 2, name, sizeof(name)), 7);
    EXPECT_STREQ(name, "Russian"); // natively the user interface is English
#endif
    char cut[4];
    // The text is first shortened to the buffer and then searched for the parenthesis. As none is
    // found, the usual count with the terminator stays: three letters make 4.
    EXPECT_EQ(GetLocaleLanguageName(1033, 2, cut, sizeof(cut)), 4); // "Eng": no parenthesis left
    EXPECT_STREQ(cut, "Eng");
}

// ---- The project's locale records ----

TEST(LocaleRecords, Lookup) {
    // A neutral identifier finds a record through its primary language: 0x0004 gives 2052, which
    // is 0x0804. A full identifier without a record, such as 3098, gives null, so callers have to
    // check before they read from the result.
    ASSERT_NE(FindLocaleRecord(1049), nullptr);
    EXPECT_EQ(FindLocaleRecord(0)->langId, 1033); // the native default
    EXPECT_EQ(FindLocaleRecord(0x0400)->langId, 1033);
    EXPECT_EQ(FindLocaleRecord(0x0019)->langId, 1049); // neutral sublanguage
    EXPECT_EQ(FindLocaleRecord(0x000C)->langId, 1036);
    EXPECT_EQ(FindLocaleRecord(0x0004)->langId, 2052);
    EXPECT_EQ(FindLocaleRecord(3098), nullptr);
    EXPECT_EQ(FindLocaleRecord(0xFFFF), nullptr);
    size_t count = 0;
    const LocaleRecord* records = LocaleRecords(&count);
    for (size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(records[i].langId);
        // The built-in table gives every Chinese 950, the system gives Simplified Chinese 936.
        if (records[i].langId != 2052) {
            // The code page is held both in the LANGID tables and in the records; this loop keeps
            // the two in step when a record is added.
            EXPECT_EQ(GetAnsiCodePageOfLangId(records[i].langId), records[i].ansiCodePage);
        }
    }
    // Pins the exception skipped above: 2052 has primary language 4, for which the table gives
    // 950.
    EXPECT_EQ(GetAnsiCodePageOfLangId(2052), 950u);
}

#ifdef _WIN32
// Compares the project's records with what Windows itself reports, so the data used on other
// platforms stays equal to the system's.
TEST(LocaleRecordsOnWindows, AsTheSystemAnswers) {
    // The strings that do not depend on the user interface's language.
    struct Field {
        LCTYPE type;
        // A pointer to member lets one loop read any of the four strings from a record.
        const char16_t* LocaleRecord::*text;
    };
    const Field fields[] = {
        {LOCALE_SNATIVELANGNAME, &LocaleRecord::nativeLanguage},
        {LOCALE_SENGLANGUAGE, &LocaleRecord::englishLanguage},
        {LOCALE_SNATIVECTRYNAME, &LocaleRecord::nativeCountry},
        {LOCALE_SENGCOUNTRY, &LocaleRecord::englishCountry},
    };
    size_t count = 0;
    const LocaleRecord* records = LocaleRecords(&count);
    for (size_t i = 0; i < count; ++i) {
        const LocaleRecord& record = records[i];
        SCOPED_TRACE(record.langId);
        wchar_t text[128];
        for (const Field& field : fields) {
            ASSERT_GT(GetLocaleInfoW(record.langId, field.type, text, 128), 0);
            // wchar_t has 16 bits on Windows, so the buffer can be read as char16_t without
            // conversion.
            EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(text)),
                      std::u16string(record.*field.text));
        }
        // The system returns the code page as decimal text, such as "1251", which has to be turned
        // into a number before comparing.
        ASSERT_GT(GetLocaleInfoW(record.langId, LOCALE_IDEFAULTANSICODEPAGE, text, 128), 0);
        EXPECT_EQ(static_cast<uint32_t>(_wtoi(text)), record.ansiCodePage);
    }
}
#endif

} // namespace
