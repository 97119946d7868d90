// CVELT_Hyphenator: a word of the module's language through the character object and the rule
// engine; the language table and the result codes of the classic set.
//
// A hyphenated compound is hyphenated part by part: each run of letters between hyphens goes
// through the rule engine as a word of its own, so that its edge rules and prefix search see the
// hyphen as a word edge, and the hyphen itself is a break point between two letters. Words
// without a hyphen are one part, as before.
#include "engines/hyphenator/hyph_objects.h"

#include <cstring>

#include "base/langid.h"
#include "engines/hyphenator/hyph_engine.h"
#include "morph/lang/charrus.h"

const HyphLanguageEntry kHyphLanguageTable[kHyphLanguageEntries] = {
#if VELT_HYPH_UKRAINIAN
    {34, CreateCharUkr},
    {0, nullptr},
    {1058, CreateCharUkr},
#else
    {25, CreateCharRus},
    {0, nullptr},
    {1049, CreateCharRus},
#endif
};

uint16_t HyphModuleLanguage() {
    return kHyphLanguageTable[kHyphDefaultEntry].langId;
}

HyphLock& HyphEngineLock() {
    static HyphLock lock;
    return lock;
}

uint16_t MapHyphError(tagVELTErrorCode code, HyphOperation operation) {
    if (code == VELT_OK) return hyphcode16::Ok;
    switch (operation) {
    case kHyphOpInit: return 1;
    case kHyphOpHyphenate:
        if (code == VELT_E_BAD_ARGUMENT || code == VELT_E_LANGUAGE || code == VELT_E_TOO_LONG ||
            code == VELT_E_BAD_CHARACTERS)
            return hyphcode16::NotHyphenated;
        return hyphcode16::Failed;
    default: return hyphcode16::Failed;
    }
}

bool HasNoCyrillicLetter(const char* word) {
    static constexpr uint8_t kOutsideBlock[] = {0xB2, 0xB3, 0xA5, 0xB4, 0xA8,
                                                0xB8, 0xAA, 0xBA, 0xAF, 0xBF};
    for (const uint8_t* p = reinterpret_cast<const uint8_t*>(word); *p; ++p) {
        if (*p >= 0xC0) return false;
        for (uint8_t b : kOutsideBlock)
            if (*p == b) return false;
    }
    return true;
}

void GetHyphVersion(uint16_t* major, uint16_t* minor, uint16_t* build) {
    if (major) *major = 286;
    if (minor) *minor = 2;
    if (build) *build = 0;
}

namespace {

constexpr int kWordLimit = kHyphMaxLetters + 1; // a word of 40 bytes or more is refused
constexpr uint32_t kNormalizeBaseLetters = 0x1000;

// The marks a break mode counts: the last mode-many of full stop, apostrophe, 0xFA, '-'.
bool IsCountedMark(uint8_t mark, uint32_t mode) {
    static constexpr uint8_t kMarks[] = {hyphmark::Fourth, hyphmark::Third, hyphmark::Second,
                                         hyphmark::First};
    for (uint32_t i = 4 - mode; i < 4; ++i)
        if (mark == kMarks[i]) return true;
    return false;
}

// One part (no hyphen inside) through the rule engine. The marks are read from the engine's
// layout, not its text, because a mark may be the same byte as a letter (the apostrophe).
void HyphenatePart(const char* part, int length, uint32_t mode, uint8_t* breaks) {
    if (length < 1 || length > kHyphMaxLetters) return;
    char text[2 * kWordLimit];
    HyphLockHold hold(HyphEngineLock());
    ApplyHyphenationRules(length, part, text);
    const uint8_t* whole = HyphSharedWorkArea().whole;
    for (int i = 0; i + 1 < length; ++i)
        if (IsCountedMark(whole[2 * (i + 1)], mode)) breaks[i] = 1;
}

} // namespace

CVELT_Hyphenator::CVELT_Hyphenator(CVELT_IUnknown* outer, uint16_t langId)
    : CVELT_IHyphenator(outer), langId_(langId) {}

CVELT_Hyphenator::~CVELT_Hyphenator() {
    ReleaseLanguage();
}

void CVELT_Hyphenator::SetBreakMode(uint32_t mode) {
    breakMode_ = mode >= 1 && mode <= 4 ? mode : 1;
}

uint16_t CVELT_Hyphenator::GetVersion(uint16_t* major, uint16_t* minor, uint16_t* build) {
    if (!major || !minor || !build) return hyphcode16::Failed;
    GetHyphVersion(major, minor, build);
    return hyphcode16::Ok;
}

uint16_t CVELT_Hyphenator::Init() {
    return hyphcode16::Ok;
}

uint16_t CVELT_Hyphenator::Terminate() {
    return hyphcode16::Ok;
}

tagVELTErrorCode CVELT_Hyphenator::SelectHyphLanguage(uint16_t langId) {
    for (const HyphLanguageEntry* e = kHyphLanguageTable; e->langId != 0; ++e) {
        if (PrimaryLangId(e->langId) != PrimaryLangId(langId)) continue;
        CVELT_IChar* created = nullptr;
        tagVELTErrorCode code = e->factory(nullptr, &created, langId);
        if (code != VELT_OK) return code;
        ReleaseLanguage();
        char_ = created;
        langId_ = langId;
        return VELT_OK;
    }
    return VELT_E_LANGUAGE;
}

void CVELT_Hyphenator::ReleaseLanguage() {
    (void)ReleaseAndClear(&char_); // the character object is ours alone
    langId_ = -1;
}

uint16_t CVELT_Hyphenator::OpenLang(uint16_t langId, const char*) {
    return MapHyphError(SelectHyphLanguage(langId), kHyphOpOpenLang);
}

uint16_t CVELT_Hyphenator::CloseLang(uint16_t) {
    ReleaseLanguage();
    return hyphcode16::Ok;
}

uint16_t CVELT_Hyphenator::Hyphenate(const char* word, tagHyphResult* result) {
    if (!word || !result) return hyphcode16::Failed;
    return MapHyphError(HyphenateWord(word, result), kHyphOpHyphenate);
}

tagVELTErrorCode CVELT_Hyphenator::HyphenateWord(const char* word, tagHyphResult* result) {
    if (!char_) return VELT_E_NOT_AVAILABLE;
    const size_t length = strnlen(word, kWordLimit);
    if (length >= static_cast<size_t>(kWordLimit)) return VELT_E_TOO_LONG;
    *result = tagHyphResult{};

    char work[kWordLimit];
    char_->ToInternalText(word, work);
    char_->Normalize(work, work, static_cast<int32_t>(length + 1), kNormalizeBaseLetters);
    uint32_t properties = 0;
    if (char_->CheckWordChars(work, &properties) != VELT_OK ||
        (properties & VELT_WP_ALL_VISIBLE))
        return VELT_E_BAD_CHARACTERS;
    tagCasePattern pattern{};
    tagVELTErrorCode code = char_->GetCasePattern(work, &pattern);
    if (code != VELT_OK) return code;

    const int n = static_cast<int>(strnlen(work, kWordLimit));
    for (int start = 0; start <= n;) {
        int end = start;
        while (end < n && work[end] != '-')
            ++end;
        HyphenatePart(work + start, end - start, breakMode_, result->breaks + start);
        // A hyphen between two letters is a break point in every mode: after it.
        if (end < n && end > start && end + 1 < n && work[end + 1] != '-')
            result->breaks[end] = 1;
        start = end + 1;
    }
    result->caseClass =
        pattern.kind >= 0 && pattern.kind <= 3 ? static_cast<uint16_t>(pattern.kind) : 0;
    return VELT_OK;
}

tagVELTErrorCode CreateHyphenator(CVELT_IUnknown* outer, CVELT_IHyphenator** out,
                                  uint16_t langId, const tagHyphInitInfo* info) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    CVELT_Hyphenator* hyphenator = nullptr;
    tagVELTErrorCode code = NewComponent(&hyphenator, outer, langId);
    if (code != VELT_OK) return code;
    if (info) hyphenator->SetBreakMode(info->breakMode);
    *out = hyphenator;
    return VELT_OK;
}

tagVELTErrorCode CreateHyphenatorInstance(CVELT_IUnknown* outer, CVELT_IHyphenator** out,
                                          uint16_t langId, const tagHyphInitInfo* info) {
    return CreateHyphenator(outer, out, langId, info);
}
