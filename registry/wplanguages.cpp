/*
 * Finds WordPerfect languages by identifier or by code, walking a table from the top to its end
 * row. The lookups that take a table work on any table of that shape and answer null for a null
 * table or an unknown language. What they return points into the table, so it is not to be freed
 * and lives as long as the table does.
 */
#include "registry/wplanguages.h"

#include <cstring>

namespace {

// 0 cannot mark the end because the first row uses it.
constexpr uint16_t kEndLanguage = 0xFFFF;

// Galician carries 1033 like US English, so a lookup by identifier always finds "US" first.
constexpr WordPerfectLanguage kLanguages[] = {
    {0, "XX", "- Other - (]", 0},
    {1078, "AF", "Afrikaans (AF)", 1},
    {1027, "CA", "Catalan (CA)", 1},
    {1050, "HR", "Croatian (HR)", 1},
    {1029, "CZ", "Czech (CZ)", 1},
    {1030, "DK", "Danish (DK)", 1},
    {1043, "NL", "Dutch (NL)", 1},
    {3081, "OZ", "English-Australian (OZ)", 1},
    {4105, "CE", "English-Canadian (CE)", 1},
    {2057, "UK", "English-U.K. (UK)", 1},
    {1033, "US", "English-U.S. (US)", 1},
    {1035, "SU", "Finnish (SU)", 1},
    {3084, "CF", "French-Canadian (CF)", 1},
    {1036, "FR", "French-National (FR)", 1},
    {1033, "GA", "Galician (GA)", 1},
    {1031, "DE", "German-National (DE)", 1},
    {2055, "SD", "German-Swiss (SD)", 1},
    {1032, "GR", "Greek (GR)", 1},
    {1038, "MA", "Hungarian (MA)", 1},
    {1039, "IS", "Icelandic (IS)", 1},
    {1040, "IT", "Italian (IT)", 1},
    {1044, "NO", "Norwegian (NO)", 1},
    {1046, "BR", "Portuguese-Brazilian (BR)", 1},
    {2070, "PO", "Portuguese-National (PO)", 1},
    {1049, "RU", "Russian (RU)", 1},
    {1051, "SL", "Slovak (SL)", 1},
    {1034, "ES", "Spanish-National (ES)", 1},
    {1053, "SV", "Swedish (SV)", 1},
    {1058, "YK", "Ukrainian (YK)", 1},
    {1041, "JP", "Japanese (JP)", 1},
    {1045, "PL", "Polish (PL)", 1},
    {1060, "SO", "Slovenian (SO)", 1},
    {3082, "EA", "Spanish-American (EA)", 1},
    {kEndLanguage, nullptr, nullptr, 0},
};

// Testing the code as well keeps a null from reaching strcmp in the search by code.
bool IsEnd(const WordPerfectLanguage& row) {
    return row.language == kEndLanguage || !row.code;
}

} // namespace

const WordPerfectLanguage* GetWordPerfectLanguageTable() {
    return kLanguages;
}

const WordPerfectLanguage* FindLanguageEntry(const WordPerfectLanguage* table, uint16_t language) {
    // The end row is tested before the comparison, so asking for 0xFFFF gives null and not that
    // row.
    for (const WordPerfectLanguage* row = table; row && !IsEnd(*row); ++row) {
        if (row->language == language) return row;
    }
    return nullptr;
}

const char* LookupLanguageCode(const WordPerfectLanguage* table, uint16_t language) {
    const WordPerfectLanguage* row = FindLanguageEntry(table, language);
    return row ? row->code : nullptr;
}

// 1031 gives "DE", and 0 gives "XX" from the first row instead of null.
const char* GetWordPerfectLanguageCode(uint16_t language) {
    return LookupLanguageCode(kLanguages, language);
}

const WordPerfectLanguage* FindLanguageEntryByCode(const WordPerfectLanguage* table,
                                                   const char* code) {
    if (!code) return nullptr;
    for (const WordPerfectLanguage* row = table; row && !IsEnd(*row); ++row) {
        // "GA" finds Galician, which no search by identifier reaches; "ga" finds nothing.
        if (std::strcmp(row->code, code) == 0) return row;
    }
    return nullptr;
}
