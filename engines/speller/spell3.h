// The session speller: one CVELT_Speller behind the session function set. UTF-16 text in and
// out, lexicon handles instead of dictionary handles, session status codes.
//
// What must stay true:
// - Check never reads past the host's text, never writes past its buffers or list, and
//   answers positions that index the host's text.
// - A word the code page cannot hold is never turned into another word by best fit: it goes to
//   the speller in its UTF-16 form, after the 8-bit text before it has been verified.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/codepages.h"
#include "engines/speller/speller.h"
#include "engines/speller/api/spellrecords.h"
#include "engines/speller/workbuffer.h"
#include "base/component.h"

struct tagLexEntry {
    uint64_t lexicon; // the host's handle; entries compare on its low 32 bits
    uint64_t main;
    uint64_t user;
    uint64_t exclusion;
};
static_assert(sizeof(tagLexEntry) == 32);

// Lexicon entries in ascending handle order. Insert gives the first handle from the requested
// one upwards that no entry holds.
class CLexMap {
public:
    CLexMap() = default;
    ~CLexMap();
    CLexMap(const CLexMap&) = delete;
    CLexMap& operator=(const CLexMap&) = delete;

    // False without memory; entry->lexicon becomes the handle given.
    bool Insert(tagLexEntry* entry);
    bool Find(uint64_t lexicon, tagLexEntry* out) const;
    bool Remove(uint64_t lexicon);
    uint64_t Count() const { return count_; }

private:
    int64_t IndexOf(uint64_t lexicon) const;

    tagLexEntry* entries_ = nullptr;
    uint64_t count_ = 0;
    uint64_t capacity_ = 0;
};

// First handles of each lexicon kind.
inline constexpr uint64_t kLexFirstMain = 0x0F00;
inline constexpr uint64_t kLexFirstExclusion = 0xF003;
inline constexpr uint64_t kLexFirstUser = 0xF004;

// The speller's lists per check: ten main handles, and the fourteen user-table handles.
inline constexpr size_t kCheckMainRoom = 10;
inline constexpr size_t kCheckUserRoom = 14;
// Characters a check may cover: the engine's text length is 16-bit.
inline constexpr uint64_t kCheckMaxCharacters = 0xFFFF;
// Characters converted and verified at a time (about: a chunk ends only between words). A
// call's first chunk is shorter: a host calls again from each reported word, and in real text
// the next one is mostly a few words on, so a longer first chunk converts mostly for nothing.
inline constexpr uint64_t kCheckFirstChunk = 64;
inline constexpr uint64_t kCheckChunk = 256;
// The collected suggestions and the engine buffer they are read through.
inline constexpr size_t kStoredSuggestionRoom = 128;
inline constexpr size_t kCollectBufferRoom = 512;
inline constexpr size_t kCollectRatingRoom = 20;
// The most suggestions one call hands out (the engine's counts are 16-bit).
inline constexpr uint32_t kMaxListSize = 0xFFFF;

class CVELT_ISpeller3 : public CVELT_IUnknown {
public:
    using CVELT_IUnknown::CVELT_IUnknown;

    virtual uint32_t Version(SpellerVersionInfo* info) = 0;
    virtual uint32_t Init(const SpellerInitParams* params) = 0;
    virtual uint32_t Terminate(int32_t force) = 0;
    virtual uint32_t SetOptions(uint32_t id, uint32_t value) = 0;
    virtual uint32_t GetOptions(uint32_t id, uint32_t* value) = 0;
    virtual uint32_t OpenLex(const SpellerLexInfo* info, SpellerLexRecord* record) = 0;
    virtual uint32_t CloseLex(uint64_t lexicon, int32_t force) = 0;
    virtual uint32_t Check(uint32_t command, const SpellerCheckInput* input,
                           SpellerCheckResult* result) = 0;
    virtual uint32_t AddUdr(uint64_t lexicon, const char16_t* word) = 0;
    virtual uint32_t AddChangeUdr(uint32_t listKind, const char16_t* word,
                                  const char16_t* replacement) = 0;
    virtual uint32_t DelUdr(uint64_t lexicon, const char16_t* word) = 0;
    virtual uint32_t ClearUdr(uint64_t lexicon) = 0;
    virtual uint32_t GetSizeUdr(uint64_t lexicon, uint32_t* count) = 0;
    virtual uint32_t GetListUdr(uint64_t lexicon, uint32_t first, SpellerCheckResult* result) = 0;
    virtual uint64_t BuiltinUdr(uint32_t listKind) = 0;

protected:
    ~CVELT_ISpeller3() = default;
};

class CSpell3 : public CVELT_ISpeller3 {
public:
    CSpell3(CVELT_IUnknown* outer, CVELT_ISpeller* speller, uint16_t language);

    uint32_t Version(SpellerVersionInfo* info) override;
    uint32_t Init(const SpellerInitParams* params) override;
    uint32_t Terminate(int32_t force) override;
    uint32_t SetOptions(uint32_t id, uint32_t value) override;
    uint32_t GetOptions(uint32_t id, uint32_t* value) override;
    uint32_t OpenLex(const SpellerLexInfo* info, SpellerLexRecord* record) override;
    uint32_t CloseLex(uint64_t lexicon, int32_t force) override;
    uint32_t Check(uint32_t command, const SpellerCheckInput* input,
                   SpellerCheckResult* result) override;
    uint32_t AddUdr(uint64_t lexicon, const char16_t* word) override;
    uint32_t AddChangeUdr(uint32_t listKind, const char16_t* word,
                          const char16_t* replacement) override;
    uint32_t DelUdr(uint64_t lexicon, const char16_t* word) override;
    uint32_t ClearUdr(uint64_t lexicon) override;
    uint32_t GetSizeUdr(uint64_t lexicon, uint32_t* count) override;
    uint32_t GetListUdr(uint64_t lexicon, uint32_t first, SpellerCheckResult* result) override;
    uint64_t BuiltinUdr(uint32_t listKind) override;

    uint32_t CodePage() const { return codePage_; }
    CVELT_ISpeller* Speller() const { return speller_; }
    const CLexMap& Lexicons() const { return lexicons_; }
    uint64_t RatingRoom() const { return ratings_.GetCapacity(); }

protected:
    ~CSpell3();

private:
    struct Stored {
        char text[kStoredSuggestionRoom];
        uint8_t rating;
    };
    // The collected suggestions not yet handed out, in order: [storeFirst_, storeCount_) of a
    // block that grows by realloc (memory running out is an answer, never an exception).
    bool StoreAdd(const Stored& stored);
    void StoreClear();
    bool StoreEmpty() const { return storeFirst_ == storeCount_; }

    // Check's body, one with it: a host may call once a word.
    [[gnu::always_inline]] inline uint32_t
    CheckInner(uint32_t command, const SpellerCheckInput* input, SpellerCheckResult* result);
    // Whether the text and string buffers hold a verify of count characters and a string
    // buffer of size, as they mostly do already; ReserveCheckBuffers grows them (false out of
    // memory).
    bool CheckBuffersHold(uint64_t count, uint32_t size) const {
        const uint64_t strings = size ? size : 1;
        return (count ? count : 1) <= text_.GetCapacity() && strings <= strings_.GetCapacity() &&
               strings * sizeof(char16_t) <= wideStrings_.GetCapacity();
    }
    [[gnu::noinline]] bool ReserveCheckBuffers(uint64_t count, uint32_t size);
    // The call over the range as the engine reads it: without its stress marks (U+0301, U+0300
    // after a letter), which no 8-bit code page holds and which would cut the word in two, and
    // with a Ukrainian word's apostrophe written as U+02BC or U+2019 made the plain one; the
    // result's places are the host's again afterwards.
    [[gnu::noinline]] uint32_t CheckRewritten(uint32_t command, const SpellerCheckInput* input,
                                              SpellerCheckResult* result, uint64_t start,
                                              uint64_t count);
    // Whether unit i of [start, end) is an apostrophe the language writes as U+02BC or U+2019
    // inside a word (a letter on each side); never for a language without them.
    bool IsWordApostrophe(const char16_t* text, uint64_t i, uint64_t start, uint64_t end) const;
    // [from, from + length) of the host's text into the text buffer; false when a unit has no
    // 8-bit form (the buffer then holds no usable text).
    bool ConvertChunk(const char16_t* text, uint64_t from, uint64_t length);
    // VerifyPiece over the text buffer's 8-bit [from, to), a reported word's place in result.
    uint32_t VerifyNarrow(uint32_t command, const SpellerCheckInput* input, uint64_t from,
                          uint64_t to, SpellerCheckResult* result, bool* reported);
    // The verify of [start, end) chunk by chunk, with the foreign words; stops at a report.
    [[gnu::noinline]] uint32_t CheckChunks(uint32_t command, const SpellerCheckInput* input,
                                           uint64_t start, uint64_t end,
                                           SpellerCheckResult* result);
    // The 8-bit form of a word (under 128 characters, a word apostrophe as the plain one);
    // false when a character has none.
    bool Narrow(const char16_t* word, char* out, size_t room) const;
    // One verify of the engine over [from, to) of the host's text: UTF-16, or the 8-bit text
    // that the text buffer holds.
    uint16_t VerifyPiece(uint32_t command, const SpellerCheckInput* input, uint64_t from,
                         uint64_t to, bool wide, bool* reported);
    // [from, from + length) of the host's text into the text buffer unit by unit, a unit the
    // code page lacks as a blank (a run that is no word separates words).
    void NarrowUnits(const char16_t* text, uint64_t from, uint64_t length);
    // Where a chunk from `from` that would end at `limit` ends: between two words as the word
    // scanner finds them, at or before limit when it can, else after the word that crosses it.
    uint64_t ChunkEnd(const char16_t* text, uint64_t from, uint64_t limit, uint64_t end) const;
    uint32_t Collect(const SpellerCheckInput* input, uint64_t start, uint64_t count);
    // The main and user lists of the input's lexicons, each dictionary once.
    void ResolveLexicons(const SpellerCheckInput* input);
    void HandOut(SpellerCheckResult* result);
    // The engine's strings into the host's buffer (never past its size).
    void CopyStrings(SpellerCheckResult* result);
    void FillList(SpellerCheckResult* result, uint64_t start, uint64_t count);

    CVELT_ISpeller* speller_ = nullptr;
    CVELT_ISpellerEx* ex_ = nullptr;
    CLexMap lexicons_;
    char pendingExclusion_[260] = {};
    uint16_t language_ = 0;
    uint32_t codePage_ = 0;
    // codePage_'s table for the verify's conversion (none: UnicodeToAnsiN converts), set with it.
    const int16_t* narrowTable_ = nullptr;
    void UseCodePage(uint32_t codePage) {
        codePage_ = codePage;
        narrowTable_ = NarrowTable(codePage);
    }
    // The code page of a language, and whether its words write the apostrophe as U+02BC or
    // U+2019 too (Ukrainian, as its typesetting and keyboards do).
    void UseLanguage(uint16_t language);
    bool wordApostrophes_ = false;
    // The apostrophe of the word a suggestion call was given, which its suggestions keep.
    char16_t suggestionApostrophe_ = u'\'';
    uint32_t options_ = 0;
    uint32_t option2_ = 256;
    SpellSpecialChars special_ = {};
    uint64_t mainList_[kCheckMainRoom] = {};
    uint64_t userList_[kCheckUserRoom] = {};
    // The lexicons the lists were made from, while no lexicon has opened or closed since.
    static constexpr size_t kResolvedRoom = 32;
    uint64_t resolvedFor_[kResolvedRoom] = {};
    uint64_t resolvedCount_ = 0;
    bool resolved_ = false;
    CWorkBuffer text_;
    CWorkBuffer strings_;
    CWorkBuffer wideStrings_;
    CWorkBuffer ratings_;
    // CheckRewritten's text and, for each of its units and its end, the host's place.
    CWorkBuffer rewritten_;
    CWorkBuffer rewrittenAt_;
    Stored* store_ = nullptr;
    size_t storeFirst_ = 0, storeCount_ = 0, storeRoom_ = 0;
    SpellEngineInput input_ = {};
    SpellEngineResult result_ = {};
};

// 50 without a speller; 6 out of memory.
tagVELTErrorCode CreateSpell3(CVELT_IUnknown* outer, CSpell3** out, CVELT_ISpeller* speller,
                              uint16_t language, uint16_t uiLanguage);
