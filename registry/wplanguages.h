// WordPerfect's language codes: the two letters its hyphenator file names carry, by language
// identifier. A table ends at a row whose identifier is 0xFFFF or whose code is none.
#pragma once

#include <cstdint>

struct WordPerfectLanguage {
    uint16_t language;
    const char* code;
    const char* displayName;
    int flag; // 1 for each language, 0 for the first row
};

const WordPerfectLanguage* GetWordPerfectLanguageTable();
const WordPerfectLanguage* FindLanguageEntry(const WordPerfectLanguage* table, uint16_t language);
const char* LookupLanguageCode(const WordPerfectLanguage* table, uint16_t language);
const char* GetWordPerfectLanguageCode(uint16_t language);
// Case matters: the codes are WordPerfect's own.
const WordPerfectLanguage* FindLanguageEntryByCode(const WordPerfectLanguage* table,
                                                   const char* code);
