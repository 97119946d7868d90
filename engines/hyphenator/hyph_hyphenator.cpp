// CVELT_Hyphenator: a word of the module's language through the character object and the rule
// engine; the language table and the result codes of the classic set.
//
// A hyphenated compound is hyphenated part by part: each run of letters between hyphens goes
// through the rule engine as a word of its own, so that its edge rules and prefix search see the
// hyphen as a word edge, and the hyphen itself is a break point when the parts on both sides of
// it have two letters or more: a line never begins or ends with one letter of a part, and an
// abbreviation written with a hyphen (г-жа, д-р, к-ть) stays whole. Words without a hyphen are
// one part. No break is ever placed next to an apostrophe.
#include "engines/hyphenator/hyph_objects.h"

#include <array>
#include <cstring>

#include "base/langid.h"
#include "engines/hyphenator/hyph_engine.h"
#include "store/charclass/charrus.h"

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
    case kHyphOpInit:
        return 1;
    case kHyphOpHyphenate:
        if (code == VELT_E_BAD_ARGUMENT || code == VELT_E_LANGUAGE || code == VELT_E_TOO_LONG ||
            code == VELT_E_BAD_CHARACTERS)
            return hyphcode16::NotHyphenated;
        return hyphcode16::Failed;
    default:
        return hyphcode16::Failed;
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
constexpr uint8_t kHyphen = '-';
constexpr uint8_t kApostrophe = '\'';

// What a byte contributes to the checks of a word (CheckWordChars and GetCasePattern of the
// character object, over the internal code).
enum HyphByteFlags : uint8_t {
    kNotWordByte = 1,      // no character of the language's words
    kMayBeginWord = 2,     // a letter, of the language or a foreign one
    kVisibleNonJoiner = 4, // visible ASCII or a foreign letter, not a hyphen or an apostrophe
    kOtherNonJoiner = 8,   // any other byte that is not a hyphen or an apostrophe
    kCapitalByte = 16,     // an upper-case letter: the word needs its case pattern
    kApostropheByte = 32,  // the apostrophe: no break beside it
    kHyphenByte = 64,      // the hyphen: the word is a compound
};

// The marks each break mode counts: the last mode-many of full stop, apostrophe, 0xFA, '-'.
using CountedMarks = std::array<uint8_t, 256>;
constexpr std::array<CountedMarks, 5> MakeCountedMarks() {
    constexpr uint8_t kMarks[] = {hyphmark::Fourth, hyphmark::Third, hyphmark::Second,
                                  hyphmark::First};
    std::array<CountedMarks, 5> table{};
    for (int mode = 1; mode <= 4; ++mode)
        for (int i = 4 - mode; i < 4; ++i)
            table[mode][kMarks[i]] = 1;
    return table;
}
constexpr std::array<CountedMarks, 5> kCountedMarks = MakeCountedMarks();

// One part (no hyphen inside) through the rule engine. The marks are read from the engine's
// layout, not its text, because a mark may be the same byte as a letter (the apostrophe).
void HyphenatePart(const char* part, int length, const CountedMarks& counted, bool apostrophes,
                   uint8_t* breaks) {
    if (length < 2) return; // a part of one letter has no gap
    HyphLockHold hold(HyphEngineLock());
    const uint8_t* whole = MarkHyphenationGaps(length, part);
    for (int i = 0; i + 1 < length; ++i)
        breaks[i] = counted[whole[2 * (i + 1)]];
    if (apostrophes)
        for (int i = 0; i + 1 < length; ++i)
            if (part[i] == kApostrophe || part[i + 1] == kApostrophe) breaks[i] = 0;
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
        ReadByteInfo();
        return VELT_OK;
    }
    return VELT_E_LANGUAGE;
}

void CVELT_Hyphenator::ReadByteInfo() {
    bytes_[0] = ByteInfo{};
    for (int b = 1; b < 256; ++b) {
        const char one[2] = {static_cast<char>(b), 0};
        char internal[2] = {};
        char_->ToInternalText(one, internal);
        char_->Normalize(internal, internal, 2, kNormalizeBaseLetters);
        const uint8_t c = static_cast<uint8_t>(internal[0]);
        const uint8_t cls = char_->GetCharClass(c);
        uint8_t flags = 0;
        // A byte the conversion drops or turns into a terminator cannot be part of a word.
        if ((cls & VELT_CC_NOT_WORD) || c == 0) flags |= kNotWordByte;
        if (cls & (VELT_CC_LETTER | VELT_CC_FOREIGN)) flags |= kMayBeginWord;
        if (c != kHyphen && c != kApostrophe)
            flags |= (c >= '!' && c <= '~') || (cls & VELT_CC_FOREIGN) ? kVisibleNonJoiner
                                                                       : kOtherNonJoiner;
        if (cls & VELT_CC_UPPER) flags |= kCapitalByte;
        if (c == kApostrophe) flags |= kApostropheByte;
        if (c == kHyphen) flags |= kHyphenByte;
        bytes_[b] = ByteInfo{c, flags};
    }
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
    // The conversion to the internal code and the checks of the character object, in one pass.
    const uint8_t* in = reinterpret_cast<const uint8_t*>(word);
    char work[kWordLimit];
    uint8_t seen = 0;
    int n = 0;
    for (; n < kWordLimit && in[n]; ++n) {
        const ByteInfo& b = bytes_[in[n]];
        work[n] = static_cast<char>(b.internal);
        seen |= b.flags;
    }
    if (n >= kWordLimit) return VELT_E_TOO_LONG; // the result record is not touched
    work[n] = 0;
    *result = tagHyphResult{};
    const bool badFirst = n > 0 && !(bytes_[in[0]].flags & kMayBeginWord);
    // Wholly visible ASCII (or foreign letters) is no word of the language either.
    const bool allVisible = (seen & (kVisibleNonJoiner | kOtherNonJoiner)) == kVisibleNonJoiner;
    if (badFirst || (seen & kNotWordByte) || allVisible) return VELT_E_BAD_CHARACTERS;
    tagCasePattern pattern{}; // no capital: kind 0
    if (seen & kCapitalByte) {
        tagVELTErrorCode code = char_->GetCasePattern(work, &pattern);
        if (code != VELT_OK) return code;
    }

    const CountedMarks& counted = kCountedMarks[breakMode_];
    int previous = 0; // the letters of the part before the hyphen at start - 1
    for (int start = 0;;) {
        int end = seen & kHyphenByte ? start : n; // without a hyphen the word is one part
        while (end < n && work[end] != kHyphen)
            ++end;
        HyphenatePart(work + start, end - start, counted, seen & kApostropheByte,
                      result->breaks + start);
        // The hyphen's own break, after it, in every mode.
        if (start > 0 && previous >= 2 && end - start >= 2 && work[start] != kApostrophe)
            result->breaks[start - 1] = 1;
        if (end >= n) break;
        previous = end - start;
        start = end + 1;
    }
    result->caseClass =
        pattern.kind >= 0 && pattern.kind <= 3 ? static_cast<uint16_t>(pattern.kind) : 0;
    return VELT_OK;
}

tagVELTErrorCode CreateHyphenator(CVELT_IUnknown* outer, CVELT_IHyphenator** out, uint16_t langId,
                                  const tagHyphInitInfo* info) {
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
