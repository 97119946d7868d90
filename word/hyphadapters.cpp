// The hyphenator adapters CHyph3 and CHyph.
#include "word/hyphadapters.h"

#include <cstring>

#include "base/codepages.h"
#include "base/langid.h"
#include "word/hyphtext.h"

namespace {

// Translates calls, strings and results between the classic and the session hyphenator interfaces,
// so that a caller of one can use an engine that has only the other. Classic strings are char and
// session strings char16_t: words are converted with the code page of the language, paths with
// codepage::Ansi. A language given at construction fixes the word code page; otherwise it follows
// each successful open that names a language. Both adapters reuse member buffers for the word in
// progress, so one object handles one word at a time. In CHyph a lexicon must be open before a
// word is accepted.
constexpr size_t kPathBytes = 260;
// Stands for "no language named" in an open; such an open leaves the word code page as it was.
constexpr uint16_t kNoLanguage = 0xFFFF;

} // namespace

// ---- CHyph3 ----

CHyph3::CHyph3(CVELT_IUnknown* outer, CVELT_IHyphenator* inner, uint16_t langId)
    : CVELT_IHyphenator3(outer), inner_(AddRefed(inner)) {
    // Language 0 means none was given: fixedLangId_ stays 0, and that is what lets OpenLex choose
    // the code page later.
    if (langId != 0) {
        fixedLangId_ = langId;
        codePage_ = GetAnsiCodePageOfLangId(langId);
    }
    // The encoder holds its own setting, so whoever changes codePage_ must pass the change on, as
    // OpenLex does too.
    encoder_.SetCodePage(codePage_);
}

CHyph3::~CHyph3() {
    (void)ReleaseAndClear(&inner_); // the count left is the inner object's business
}

uint32_t CHyph3::Version(HyphenatorInfo* info) {
    if (!info) return hyphcode32::Failed;
    uint16_t numbers[3] = {};
    // The numbers stay 0 when the inner object cannot tell them; Version answers 0 regardless.
    (void)inner_->GetVersion(&numbers[0], &numbers[1], &numbers[2]);
    if (info->textCapacity != 0 && info->text) info->text[0] = 0;
    info->apiVersion = kHyphApiVersion3;
    // The major number goes into the high 16 bits and the minor into engineNumber: 3 and 5 give
    // 0x00030000 and 5. CHyph::GetVersion unpacks the same layout. The third number has no place
    // here and is dropped.
    info->engineVersion = static_cast<uint32_t>(numbers[0]) << 16;
    info->engineNumber = numbers[1];
    info->capabilities = 0;
    return hyphcode32::Ok;
}

uint32_t CHyph3::Init(const HyphenatorParams* params) {
    if (!params) return hyphcode32::Failed;
    // Only the top byte counts, so 0x03000000 and 0x03010000 both pass while 0x02000000 is
    // refused.
    if ((params->apiVersion >> 24) != 3) return hyphcode32::WrongApiVersion;
    return MapClassicToSessionCode(inner_->Init());
}

uint32_t CHyph3::Terminate(uint32_t) {
    return MapClassicToSessionCode(inner_->Terminate());
}

// An id without a slot, such as 1, gives null. SetOptions then drops the value and GetOptions
// reports 0, and both still answer Ok.
uint32_t* CHyph3::OptionSlot(uint32_t id) {
    switch (id) {
    case 0:
        return &options_[0];
    case 2:
        return &options_[1];
    case 3:
        return &options_[2];
    case 4:
        return &options_[3];
    default:
        return nullptr;
    }
}

uint32_t CHyph3::SetOptions(uint32_t id, uint32_t value) {
    if (uint32_t* slot = OptionSlot(id)) *slot = value;
    return hyphcode32::Ok;
}

uint32_t CHyph3::GetOptions(uint32_t id, uint32_t* value) {
    if (!value) return hyphcode32::Failed;
    *value = 0;
    if (uint32_t* slot = OptionSlot(id)) *value = *slot;
    return hyphcode32::Ok;
}

uint32_t CHyph3::OpenLex(const HyphenatorLexIn* lexicon, HyphenatorLexOut* out) {
    if (!lexicon || !out) return hyphcode32::Failed;
    char path[kPathBytes];
    if (!HyphWideToAnsi(path, sizeof path, lexicon->path, codepage::Ansi))
        return hyphcode32::Failed;
    if (lexicon->type != kHyphLexiconHyphenation) return hyphcode32::Failed;
    // An empty path is passed as null, which CHyphenator::OpenLang takes as a request for its own
    // dictionary path.
    uint16_t code = inner_->OpenLang(lexicon->langId, path[0] ? path : nullptr);
    if (code == hyphcode16::Ok) {
        if (fixedLangId_ == 0 && lexicon->langId != kNoLanguage) {
            codePage_ = GetAnsiCodePageOfLangId(lexicon->langId);
            encoder_.SetCodePage(codePage_);
        }
        if (out->textCapacity != 0 && out->text) out->text[0] = 0;
        // The classic interface has no lexicon handles, so a constant stands in. It must not be 0,
        // which CHyph reads as no open lexicon.
        out->lexicon = 1;
        out->version = 0;
        out->readOnly = 1;
        out->langId = lexicon->langId;
        // CloseLex receives a handle, but the classic CloseLang wants a language, so the last one
        // opened is remembered here.
        currentLangId_ = lexicon->langId;
    }
    return MapClassicToSessionCode(code);
}

uint32_t CHyph3::CloseLex(uint64_t, uint32_t) {
    return MapClassicToSessionCode(inner_->CloseLang(currentLangId_));
}

uint32_t CHyph3::Check(const HyphenatorCheckIn* in, HyphenatorCheckOut* out) {
    if (!in || !in->word || !out) return hyphcode32::Failed;
    // Clearing comes before the length checks, so a refused word leaves no old marks behind. The
    // capacity counts elements, not bytes.
    if (out->marks) std::memset(out->marks, 0, sizeof(uint32_t) * out->capacity);
    if (out->text) out->text[0] = 0;
    out->caseClass = 0;

    size_t length = HyphWideLength(in->word, kHyphWordCapacity);
    // A length equal to the capacity is already too long: with a capacity of 10, the longest word
    // accepted has 9 characters.
    if (length >= static_cast<size_t>(kHyphWordCapacity) || length >= out->capacity || !out->marks)
        return hyphcode32::WordTooLong;

    char word[kHyphWordCapacity];
    // A word the code page cannot hold is no word of the language.
    if (!encoder_.Encode(word, sizeof word, in->word)) return hyphcode32::NotHyphenated;
    // The result is reused between words; without this reset, breaks the engine does not write
    // would carry over from the previous word.
    work_ = tagHyphResult{};
    uint16_t code = inner_->Hyphenate(word, &work_);
    if (code == hyphcode16::Ok) {
        if (out->text) {
            work_.text[kHyphWordCapacity - 1] = 0;
            // The text only echoes the engine's; one it cannot convert is left empty.
            (void)HyphAnsiToWide(out->text, kHyphWordCapacity, work_.text, codePage_);
        }
        // Options 3 and 4 are counts from the ends; counts beyond the word mark nothing.
        const int64_t n = static_cast<int64_t>(length);
        // With 11 letters and options 2, 3 and 4 set to 5, 2 and 3, 5 < 11 holds and marks 2 to 8
        // are copied. With option 4 at 0, last would be 11 and is cut to 10. Signed 64-bit values
        // let last go negative when option 4 exceeds the length, so the loop does not run.
        if (options_[1] < length) {
            int64_t first = options_[2];
            int64_t last = n - static_cast<int64_t>(options_[3]);
            if (last > n - 1) last = n - 1;
            // Each break byte is sign-extended, so 0xFF becomes 0xFFFFFFFF; CHyph::Hyphenate keeps
            // the low byte and gets 0xFF back.
            for (int64_t i = first; i <= last; ++i)
                out->marks[i] = static_cast<uint32_t>(
                    static_cast<int32_t>(static_cast<int8_t>(work_.breaks[i])));
        }
        out->caseClass = work_.caseClass;
    }
    return MapClassicToSessionCode(code);
}

// ---- CHyph ----

CHyph::CHyph(CVELT_IUnknown* outer, CVELT_IHyphenator3* inner, uint16_t langId)
    : CVELT_IHyphenator(outer), inner_(AddRefed(inner)) {
    if (langId != 0) {
        fixedLangId_ = langId;
        codePage_ = GetAnsiCodePageOfLangId(langId);
    }
    // Both structures point at this object's own members. lexicon_ is passed by address, so a
    // handle stored later by OpenLang reaches Check without rebuilding them.
    checkIn_ = HyphenatorCheckIn{word_, &lexicon_, 1};
    checkOut_ = HyphenatorCheckOut{marks_, text_, kBufferLength, 0};
}

CHyph::~CHyph() {
    (void)ReleaseAndClear(&inner_); // the count left is the inner object's business
}

uint16_t CHyph::GetVersion(uint16_t* major, uint16_t* minor, uint16_t* build) {
    if (!major || !minor || !build) return hyphcode16::Failed;
    *major = *minor = *build = 0;
    HyphenatorInfo info{};
    uint32_t code = inner_->Version(&info);
    if (code == hyphcode32::Ok) {
        *major = static_cast<uint16_t>(info.engineVersion >> 16);
        *minor = static_cast<uint16_t>(info.engineNumber & 0xFFFF);
    }
    return MapSessionToClassicCode(code);
}

uint16_t CHyph::Init() {
    const HyphenatorParams params{kHyphApiVersion3, 0};
    return MapSessionToClassicCode(inner_->Init(&params));
}

uint16_t CHyph::Terminate() {
    return MapSessionToClassicCode(inner_->Terminate(1));
}

uint16_t CHyph::OpenLang(uint16_t langId, const char* dictionaryPath) {
    char16_t path[kPathBytes];
    if (!HyphAnsiToWide(path, kPathBytes, dictionaryPath, codepage::Ansi))
        return hyphcode16::Failed;
    const HyphenatorLexIn lexicon{path, 0, kHyphLexiconHyphenation, langId};
    // langId starts as kNoLanguage, so an engine that does not fill it in leaves the code page
    // unchanged.
    HyphenatorLexOut out{nullptr, 0, 0, 0, 0, kNoLanguage};
    uint32_t code = inner_->OpenLex(&lexicon, &out);
    if (code == hyphcode32::Ok) {
        if (fixedLangId_ == 0 && out.langId != kNoLanguage)
            codePage_ = GetAnsiCodePageOfLangId(out.langId);
        lexicon_ = out.lexicon;
    }
    return MapSessionToClassicCode(code);
}

uint16_t CHyph::CloseLang(uint16_t) {
    uint32_t code = inner_->CloseLex(lexicon_, 1);
    // The handle is forgotten only after a successful close, so a failed one can be repeated. From
    // then on Hyphenate answers NoLexicon.
    if (code == hyphcode32::Ok) lexicon_ = 0;
    return MapSessionToClassicCode(code);
}

uint16_t CHyph::Hyphenate(const char* word, tagHyphResult* result) {
    if (!word || !result) return hyphcode16::Failed;
    size_t length = strnlen(word, kHyphWordCapacity);
    if (length >= static_cast<size_t>(kHyphWordCapacity))
        return MapSessionToClassicCode(hyphcode32::WordTooLong);
    if (lexicon_ == 0) return MapSessionToClassicCode(hyphcode32::NoLexicon);
    if (!HyphAnsiToWide(word_, kBufferLength, word, codePage_)) return hyphcode16::NotHyphenated;
    // The inner object may write fewer marks than the previous word had, so the shared buffer is
    // cleared first.
    std::memset(marks_, 0, sizeof marks_);
    text_[0] = 0;
    checkOut_.caseClass = 0;
    uint32_t code = inner_->Check(&checkIn_, &checkOut_);
    // The caller's result is written only on success; after any failure it keeps its former
    // contents.
    if (code == hyphcode32::Ok) {
        *result = tagHyphResult{};
        text_[kBufferLength - 1] = 0;
        // The text only echoes the engine's; one the code page cannot take is left empty.
        (void)HyphWideToAnsi(result->text, sizeof result->text, text_, codePage_);
        // Runs one place past the last letter: a word of 11 letters copies marks 0 to 11, as far
        // as breaks has room.
        for (size_t i = 0; i <= length && i < sizeof result->breaks; ++i)
            result->breaks[i] = static_cast<uint8_t>(marks_[i] & 0xFF);
        result->caseClass = static_cast<uint16_t>(checkOut_.caseClass);
    }
    return MapSessionToClassicCode(code);
}

// ---- creators ----

tagVELTErrorCode CreateHyph3Adapter(CVELT_IUnknown* outer, CHyph3** out, CVELT_IHyphenator* inner,
                                    uint16_t langId) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    if (!inner) return VELT_E_BAD_ARGUMENT;
    // The adapter's constructor takes its own reference to inner, so the caller keeps the one it
    // had and must still release it.
    return NewComponent(out, outer, inner, langId);
}

tagVELTErrorCode CreateHyphAdapter(CVELT_IUnknown* outer, CHyph** out, CVELT_IHyphenator3* inner,
                                   uint16_t langId) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    if (!inner) return VELT_E_BAD_ARGUMENT;
    return NewComponent(out, outer, inner, langId);
}
