/*
 * Turns tool kinds, languages and dictionary types into the fixed names used in registry keys and
 * file names. Most functions are plain lookups that return string literals, so callers never free
 * the results and may keep them. GetToolFileName combines the tool and language codes with a type
 * code, or picks a module name, and writes into the caller's buffer. No state is kept, so calls
 * may come in any order.
 */
#include "hosts/hostlink/names.h"

#include <cctype>
#include <cstring>

#include "hosts/hostlink/textfit.h"

namespace hostlink {

namespace {

struct LanguageCode {
    int language;
    const char* code;
};

// Several languages may share a code, as 1033, 2057 and 3081 share EN, so a code cannot be mapped
// back to one language.
constexpr LanguageCode kLanguageCodes[] = {
    {1031, "DE"}, {1033, "EN"}, {2057, "EN"}, {3081, "EN"}, {1034, "SP"}, {1036, "FR"},
    {1040, "IT"}, {1046, "BR"}, {1049, "RU"}, {1058, "UR"}, {2070, "PT"},
};

// The position is the dictionary type, and the code table below must keep the same order: type 2
// is "Business" here and "BUS" there.
constexpr const char* kDictionaryTypeNames[kDictionaryTypeCount] = {
    "Normal",  "Biological", "Business", "Chemistry", "Computers", "Humanitarian", "Legal",
    "Medical", "Religion",   "Science",  "Technical", "Concise",   "Complete",
};

constexpr const char* kDictionaryTypeCodes[kDictionaryTypeCount] = {
    "NORM", "BIOL", "BUS",  "CHEM", "COMP", "HUM",  "LEGL",
    "MED",  "RELG", "SCNC", "TECH", "CONC", "COML",
};

// The cast matters for bytes above 0x7F: a negative char passed to tolower is undefined behaviour.
int Lower(char c) {
    return std::tolower(static_cast<unsigned char>(c));
}

} // namespace

const char* GetToolCode(int kind) {
    switch (kind) {
    case toolkind::kSpelling:
        return "SP";
    case toolkind::kGrammar:
        return "GR";
    case toolkind::kThesaurus:
        return "TH";
    case toolkind::kHyphenation:
    case toolkind::kHyphenationAlt:
        return "HY";
    default:
        return nullptr;
    }
}

const char* GetToolKeyName(int kind, int nameVariant) {
    switch (kind) {
    case toolkind::kSpelling:
        return "Spelling";
    case toolkind::kGrammar:
        return "Grammar";
    case toolkind::kThesaurus:
        return "Thesaurus";
    case toolkind::kHyphenation:
        return nameVariant == kHyphenationNameVariant ? "Hyphenation" : "Hyphenate";
    default:
        return nullptr;
    }
}

const char* GetLanguageCode(int language) {
    for (const LanguageCode& entry : kLanguageCodes) {
        if (entry.language == language) return entry.code;
    }
    // Empty rather than null because the result goes straight into a %s; an unlisted language then
    // gives a name such as SPNORM.LEX.
    return "";
}

const char* GetDictionaryTypeName(int type) {
    return type >= 0 && type < kDictionaryTypeCount ? kDictionaryTypeNames[type] : nullptr;
}

const char* GetDictionaryTypeCode(int type) {
    return type >= 0 && type < kDictionaryTypeCount ? kDictionaryTypeCodes[type] : nullptr;
}

const char* GetEntryValueName(int which) {
    if (which == kEngineValue) return "Engine";
    if (which == kDictionaryValue) return "Dictionary";
    return nullptr;
}

int GetToolFileName(int kind, int language, char* out, uint32_t size, const char* typeCode) {
    if (!out || size == 0) return 0;
    // Emptied before the kind is checked, so a refused kind still leaves a terminated string.
    out[0] = 0;
    const char* toolCode = GetToolCode(kind);
    if (!toolCode) return 0;
    if (typeCode) {
        return FormatFitting(out, size, "%s%s%s.LEX", toolCode, GetLanguageCode(language),
                             typeCode);
    }
    switch (kind) {
    case toolkind::kSpelling:
        return FormatFitting(out, size, "%s", "spellbridge.dll");
    case toolkind::kGrammar:
        return FormatFitting(out, size, "%s", "SYNTAXER.DLL");
    case toolkind::kThesaurus:
        return FormatFitting(out, size, "%s", "synonymer.dll");
    default:
        break;
    }
    // Only the two hyphenation kinds get this far, since other kinds have returned above. Language
    // 1033, for example, gives syllab1033.dll.
    if (language == 1049) return FormatFitting(out, size, "%s", "syllabru.dll");
    if (language == 1058) return FormatFitting(out, size, "%s", "syllabua.dll");
    // The language number keeps the name apart from every hyphenator the suite ships.
    return FormatFitting(out, size, "syllab%d.dll", language);
}

const char* FindTextNoCase(const char* text, const char* pattern) {
    if (!text || !pattern) return nullptr;
    const size_t patternLength = std::strlen(pattern);
    // Tries every start in turn: "aab" in "AAAB" fails at offset 0 on the third letter and matches
    // at offset 1. The result points into the text itself.
    for (const char* start = text;; ++start) {
        size_t matched = 0;
        while (matched < patternLength && start[matched] &&
               Lower(start[matched]) == Lower(pattern[matched])) {
            ++matched;
        }
        // Tested before the end of the text, so an empty pattern is found even in an empty text.
        if (matched == patternLength) return start;
        if (!*start) return nullptr;
    }
}

} // namespace hostlink
