// The speller object: one per classic handle (or wrapped by one session object). It binds the
// morphology core for one language, keeps up to ten main dictionaries, ten user dictionaries,
// one exclusion dictionary and the three built-in lists (ignore always, change always, change
// once), and answers the speller operations in classic statuses.
//
// What must stay true:
// - A user dictionary's changes are never dropped: CloseUdr and Terminate save every changed
//   word list first, and a failed save keeps the slot (with its changes) open for a retry.
// - Nothing is written past a caller's string or ratings buffer, nor through a null one.
// - Paths that do not fit 260 bytes are refused (53), never cut: a cut path names another file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engines/speller/api/spellrecords.h"
#include "engines/speller/verdictmemo.h"
#include "engines/speller/wordscanner.h"
#include "engines/teach/api/iteach.h"
#include "engines/speller/api/vocdescriptor.h"
#include "store/charclass/charclass.h"
#include "morph/check.h"
#include "base/component.h"
#include "morph/langtable.h"

class CVELT_IVoc;
class CVELT_IVocManager;

// Interface ids of the speller.
inline constexpr VELT_IID VELT_IID_SPELLER = 200;
inline constexpr VELT_IID VELT_IID_SPELLER_EX = 202;

// Speller codes beyond the suite's.
inline constexpr tagVELTErrorCode VELT_E_UNKNOWN_UDR = static_cast<tagVELTErrorCode>(8);
inline constexpr tagVELTErrorCode VELT_E_NO_MAIN_SLOT = static_cast<tagVELTErrorCode>(12);
inline constexpr tagVELTErrorCode VELT_E_NO_UDR_SLOT = static_cast<tagVELTErrorCode>(73);

// Slot flags of tagDicSlot.
namespace slotflag {
inline constexpr uint32_t ReadOnly = 0x1;
inline constexpr uint32_t WordList = 0x2;
inline constexpr uint32_t BuiltIn = 0x4;
inline constexpr uint32_t Morphological = 0x8;
inline constexpr uint32_t Main = 0x19;
inline constexpr uint32_t User = 0x20;
inline constexpr uint32_t TeachEnabled = 0x40;
inline constexpr uint32_t TeachDisabled = 0x80;
inline constexpr uint32_t Exclusion = 0x100;
} // namespace slotflag

// Information flags of a dictionary (from its tagVocStatInfo, as the speller reads them).
namespace infoflag {
inline constexpr uint32_t Morphological = 0x1;
inline constexpr uint32_t ChangeAlways = 0x10;
inline constexpr uint32_t ChangeOnce = 0x20;
inline constexpr uint32_t Exclusion = 0x40;
} // namespace infoflag

struct tagDicSlot {
    uint64_t handle;
    uint16_t kind;
    uint32_t flags;
    CVELT_IVoc* first;                 // a main dictionary's "VOCW", else the dictionary
    CVELT_IVoc* second;                // a main dictionary's "COMM", else none
    velt::tagVocDescriptor descriptor; // owned texts; in use while it holds a path
    uint32_t wordCount;
};
static_assert(sizeof(void*) != 8 || sizeof(tagDicSlot) == 88);
static_assert(offsetof(tagDicSlot, kind) == 8);
static_assert(offsetof(tagDicSlot, flags) == 12);
static_assert(sizeof(void*) != 8 || offsetof(tagDicSlot, first) == 16);
static_assert(sizeof(void*) != 8 || offsetof(tagDicSlot, descriptor) == 32);
static_assert(sizeof(void*) != 8 || offsetof(tagDicSlot, wordCount) == 80);

inline constexpr uint64_t kRegularSlots = 10;
inline constexpr uint64_t kBuiltInSlots = 3;

struct tagDicTable {
    uint64_t regular;
    uint64_t extra;
    uint64_t capacity; // regular + extra + 3
    tagDicSlot* slots;
};

// One row of the language table.
struct SpellLanguageRow {
    uint32_t langId; // 0 ends the table
    VELT_ObjectCreator creator;
    uint32_t flags;
};
static_assert(sizeof(void*) != 8 || sizeof(SpellLanguageRow) == 24);
inline constexpr uint32_t kCyrillicRowFlags = 0xC0000;

// The table in its order, ended by a zero row.
const SpellLanguageRow* SpellLanguageTable();

// Modes of the dictionary enumeration.
inline constexpr int kEnumVerify = 2;
inline constexpr int kEnumSuggest = 3;
inline constexpr int kEnumTeach = 4;

// Room of the dictionary list of one request.
inline constexpr size_t kDicListRoom = 31;
static_assert(CVerdictMemo::kListRoom >= kDicListRoom);

// The word of one round of verification.
struct SpellWordRecord {
    uint32_t wide;
    char word[64]; // internal code
    char16_t wordW[64];
    tagCasePattern pattern;
    uint64_t tokenStart;
    uint64_t tokenLength;
    uint32_t tokenFlags;
    uint32_t queryFlags;
    uint32_t wordFlags;
};

class CVELT_ISpeller : public CVELT_IUnknown {
public:
    using CVELT_IUnknown::CVELT_IUnknown;

    virtual uint16_t Version(uint16_t* version, uint16_t* engineId, uint16_t* type) = 0;
    virtual uint16_t Init(const SpellSpecialChars* chars) = 0;
    virtual uint16_t Options(uint32_t bits) = 0;
    virtual uint16_t Check(uint32_t command, SpellEngineInput* input,
                           SpellEngineResult* result) = 0;
    virtual uint16_t Terminate(int32_t force) = 0;
    virtual uint16_t VerifyMdr(const char* path, uint16_t expected, uint16_t* language) = 0;
    virtual uint16_t OpenMdr(const char* path, const char* exclusionPath, int32_t createExclusion,
                             int32_t cache, uint16_t language, SpellMdrRecord* record) = 0;
    // The path is a path; ":" names a file like any other.
    virtual uint16_t OpenUdr(const char* path, int32_t create, uint16_t kind, uint64_t* handle,
                             uint32_t* readOnly, const char16_t* pathW) = 0;
    virtual uint16_t AddUdrW(uint64_t udr, const char16_t* word) = 0;
    virtual uint16_t AddUdr(uint64_t udr, const char* word) = 0;
    virtual uint16_t AddChangeUdrW(uint64_t udr, const char16_t* word,
                                   const char16_t* replacement) = 0;
    virtual uint16_t AddChangeUdr(uint64_t udr, const char* word, const char* replacement) = 0;
    virtual uint16_t DelUdrW(uint64_t udr, const char16_t* word) = 0;
    virtual uint16_t DelUdr(uint64_t udr, const char* word) = 0;
    virtual uint16_t ClearUdr(uint64_t udr) = 0;
    virtual uint16_t GetSizeUdr(uint64_t udr, uint16_t* count) = 0;
    virtual uint16_t GetListUdr(uint64_t udr, uint16_t first, SpellEngineResult* result) = 0;
    virtual uint16_t CloseMdr(const SpellMdrRecord* record) = 0;
    virtual uint16_t CloseUdr(uint64_t udr, int32_t force) = 0;

protected:
    ~CVELT_ISpeller() = default;
};

class CVELT_ISpellerEx : public CVELT_ISpeller {
public:
    using CVELT_ISpeller::CVELT_ISpeller;

    virtual uint16_t SetOption(uint32_t id, uint32_t value) = 0;
    virtual uint16_t GetOption(uint32_t id, uint32_t* value) = 0;

protected:
    ~CVELT_ISpellerEx() = default;
};

class CVELT_Speller : public CVELT_ISpellerEx {
public:
    explicit CVELT_Speller(CVELT_IUnknown* outer = nullptr);

    // Ids 1, 200 and 202 the object; others 74 (an aggregated speller asks its outer object).
    tagVELTErrorCode QueryInterface(VELT_IID id, void** out) override;

    uint16_t Version(uint16_t* version, uint16_t* engineId, uint16_t* type) override;
    uint16_t Init(const SpellSpecialChars* chars) override;
    uint16_t Options(uint32_t bits) override;
    uint16_t Check(uint32_t command, SpellEngineInput* input, SpellEngineResult* result) override;
    uint16_t Terminate(int32_t force) override;
    uint16_t VerifyMdr(const char* path, uint16_t expected, uint16_t* language) override;
    uint16_t OpenMdr(const char* path, const char* exclusionPath, int32_t createExclusion,
                     int32_t cache, uint16_t language, SpellMdrRecord* record) override;
    uint16_t OpenUdr(const char* path, int32_t create, uint16_t kind, uint64_t* handle,
                     uint32_t* readOnly, const char16_t* pathW) override;
    // The user-dictionary word operations (wordops.cpp). A morphological dictionary takes and
    // gives up words only through the teach object's dialogs.
    uint16_t AddUdrW(uint64_t udr, const char16_t* word) override;
    uint16_t AddUdr(uint64_t udr, const char* word) override;
    uint16_t AddChangeUdrW(uint64_t udr, const char16_t* word,
                           const char16_t* replacement) override;
    uint16_t AddChangeUdr(uint64_t udr, const char* word, const char* replacement) override;
    uint16_t DelUdrW(uint64_t udr, const char16_t* word) override;
    uint16_t DelUdr(uint64_t udr, const char* word) override;
    uint16_t ClearUdr(uint64_t udr) override;
    uint16_t GetSizeUdr(uint64_t udr, uint16_t* count) override;
    uint16_t GetListUdr(uint64_t udr, uint16_t first, SpellEngineResult* result) override;
    uint16_t CloseMdr(const SpellMdrRecord* record) override;
    uint16_t CloseUdr(uint64_t udr, int32_t force) override;
    uint16_t SetOption(uint32_t id, uint32_t value) override;
    uint16_t GetOption(uint32_t id, uint32_t* value) override;

    // Creation steps of CreateSpeller.
    tagVELTErrorCode Setup(uint16_t language, uint16_t uiLanguage, const SpellStartRecord* start);

    // The internal open from a descriptor (the speller's own reopens). Handle in/out.
    tagVELTErrorCode OpenUdrFrom(const velt::tagVocDescriptor* descriptor, int32_t create,
                                 uint16_t kind, uint64_t* handle, uint32_t* readOnly);
    // VerifyMdr without an object (the export needs no handle).
    static tagVELTErrorCode VerifyMdrInner(const char* path, uint16_t expected, uint16_t* language);
    // The slot of a user-dictionary handle, none when it names no slot in use.
    tagDicSlot* UserSlot(uint64_t handle);
    tagDicSlot* MainSlot(uint64_t handle);

    // Where the teach object comes from (spellcore: CreateSysTeach); none: no teach path.
    void SetTeachCreator(SysTeachCreator creator) { teachCreator_ = creator; }

    uint16_t Language() const { return language_; }
    uint32_t CodePage() const { return codePage_; }
    uint32_t OptionBits() const { return options_; }
    uint32_t StartFlags() const { return start_.flags; }
    bool HasChecker() const { return check_ != nullptr; }
    // The manager its dictionaries are opened through (a test writes a dictionary with it).
    CVELT_IVocManager* Manager() const { return manager_; }
    const SpellSpecialChars& SpecialChars() const { return special_; }

protected:
    ~CVELT_Speller();

private:
    friend class CEnumDic;

    // One verify call's word and stages (verify.cpp).
    struct VerifyPass;
    // What every verify reads of the special characters and the code page: made when they
    // change (Init, SelectLanguage), not at each call, since a host may verify a word a call.
    struct VerifyChars {
        uint8_t hyphens[4] = {}; // soft, '-', non-breaking, en dash
        uint8_t hardHyphen = 0;
        char16_t hyphensW[4] = {}; // the hyphens in UTF-16 (0: the code page has none)
    };
    void MakeVerifyChars();

    // Verification (commands 1, 2, 10) and suggestions (3, 4) and the automatic replacement.
    tagVELTErrorCode Verify(uint32_t command, SpellEngineInput* input, SpellEngineResult* result);
    tagVELTErrorCode Suggest(uint32_t command, SpellEngineInput* input, SpellEngineResult* result);
    tagVELTErrorCode AutoReplace(const tagVocListEntry* list, uint64_t count, const char* word,
                                 const tagCasePattern* pattern, SpellEngineResult* result);
    // The list of one request in *list: the kept verify list in place when it serves, else the
    // list made into room (room for kDicListRoom entries).
    // *mainOnly (when asked): every dictionary of the list is a main dictionary. A verify's list
    // is kept and served again while its request and the speller's slots stay the same.
    // *stamp (when asked): the kept list's own number when the list is the kept one (a new number
    // each time it is made again), else 0.
    // Inline: a verify mostly gets the kept list, and its call folds to that one look.
    tagVELTErrorCode DicList(const SpellEngineInput* input, int mode, uint32_t command,
                             tagVocListEntry* room, const tagVocListEntry** list, uint64_t* count,
                             bool* mainOnly = nullptr, uint64_t* stamp = nullptr) {
        *list = room;
        *count = 0;
        if (mainOnly) *mainOnly = true;
        if (stamp) *stamp = 0;
        const bool suggesting = command == spellcmd::Suggest || command == spellcmd::SuggestMore ||
                                command == spellcmd::VerifyReplace;
        // Only a verify's list is kept: a suggestion's also depends on the options.
        const uint64_t userCount = input->userList ? input->userCount : 0;
        const bool keep =
            mode == kEnumVerify && !suggesting && userCount <= VerifyListMemo::kUserRoom;
        if (keep && ServeKeptVerifyList(input, userCount, list, count, mainOnly, stamp))
            return VELT_OK;
        return MakeDicList(input, mode, suggesting, keep, room, count, mainOnly, stamp);
    }
    // DicList with the list copied into list.
    tagVELTErrorCode BuildDicList(const SpellEngineInput* input, int mode, uint32_t command,
                                  tagVocListEntry* list, uint64_t* count, bool* mainOnly = nullptr,
                                  uint64_t* stamp = nullptr) {
        const tagVocListEntry* used = nullptr;
        const tagVELTErrorCode built =
            DicList(input, mode, command, list, &used, count, mainOnly, stamp);
        if (used != list) std::memcpy(list, used, *count * sizeof(tagVocListEntry));
        return built;
    }
    // Whether the kept verify list was made for this request and no slot changed since.
    bool KeptVerifyListServes(const SpellEngineInput* input, uint64_t userCount) const {
        const VerifyListMemo& kept = verifyList_;
        return kept.madeAt == slotsChanged_ && kept.mainCount == input->mainCount &&
               kept.userCount == userCount &&
               (!userCount ||
                !std::memcmp(kept.users, input->userList, userCount * sizeof(uint64_t)));
    }
    // The kept verify list as *list when it serves the request.
    bool ServeKeptVerifyList(const SpellEngineInput* input, uint64_t userCount,
                             const tagVocListEntry** list, uint64_t* count, bool* mainOnly,
                             uint64_t* stamp) const {
        if (!KeptVerifyListServes(input, userCount)) return false;
        const VerifyListMemo& kept = verifyList_;
        *list = kept.list;
        *count = kept.count;
        if (mainOnly) *mainOnly = kept.mainOnly;
        if (stamp) *stamp = kept.stamp;
        return true;
    }
    // BuildDicList's enumeration when the kept list does not serve (keep: kept afterwards).
    tagVELTErrorCode MakeDicList(const SpellEngineInput* input, int mode, bool suggesting,
                                 bool keep, tagVocListEntry* list, uint64_t* count, bool* mainOnly,
                                 uint64_t* stamp);
    // Whether the dictionary stage of a verify in the current options accepts a suggestion (in
    // the internal code; each word of a suggestion with blanks on its own).
    tagVELTErrorCode AcceptsSuggestion(const tagVocListEntry* list, uint64_t count,
                                       const char* candidate, bool* accepted);

    tagVELTErrorCode SelectLanguage(uint16_t langId);
    tagVELTErrorCode OpenLanguage(const char* path, uint16_t langId);
    tagVELTErrorCode BindLanguage(const char* path);
    tagVELTErrorCode UseManagerWithoutLanguage();
    tagVELTErrorCode OpenMdrInner(const char* path, const char* exclusionPath,
                                  int32_t createExclusion, uint16_t language,
                                  SpellMdrRecord* record);
    tagVELTErrorCode CloseUdrInner(uint64_t udr, bool save);
    void ReleaseLanguage();
    void DetachUserVocabularies();
    void ReattachUserVocabularies();
    tagVELTErrorCode Register(tagDicTable* table, uint64_t handle, bool extra, uint32_t infoFlags,
                              CVELT_IVoc* first, CVELT_IVoc* second,
                              const velt::tagVocDescriptor* descriptor, uint32_t wordCount,
                              uint32_t slotFlags, uint64_t* given);
    void FreeSlot(tagDicSlot* slot);
    static tagDicSlot* SlotOf(tagDicTable* table, uint64_t handle);
    // What a dictionary answers, or which dictionaries a request reaches, may have changed: the
    // kept verdicts and the kept verify list go.
    void DictionariesChanged() {
        verdicts_.Forget();
        ++slotsChanged_;
    }

    // Word operations (wordops.cpp).
    struct TaughtWord;
    tagVELTErrorCode AddUdrInner(uint64_t udr, const char* word, const char16_t* wordW);
    tagVELTErrorCode AddChangeInner(uint64_t udr, const void* word, const void* replacement,
                                    bool wide);
    tagVELTErrorCode DelUdrInner(uint64_t udr, const char* word);
    tagVELTErrorCode DelUdrWInner(uint64_t udr, const char16_t* word);
    tagVELTErrorCode ClearUdrInner(uint64_t udr);
    tagVELTErrorCode GetListInner(uint64_t udr, uint16_t first, SpellEngineResult* result);
    tagVELTErrorCode Reopen(uint64_t udr);
    tagVELTErrorCode TeachAdd(uint64_t* udr, const char* word);
    void NormalizeWord(const char* word, char* out) const;
    CSYS_ITeach* TeachObject();
    void ReleaseTeach();
    void ForgetTaughtWord(const char* word);
    void ForgetTaughtHandle(uint64_t udr);

    CVELT_Object* object_ = nullptr;
    CVELT_IVocManager* manager_ = nullptr;
    CVELT_ICheck* check_ = nullptr;
    CVELT_IEnum* suggestions_ = nullptr;
    CVELT_IChar* char_ = nullptr;
    tagDicTable user_ = {};
    tagDicTable main_ = {};
    char mainPath_[260] = {};
    uint16_t language_ = 0xFFFF;
    uint16_t uiLanguage_ = 0xFFFF;
    uint32_t codePage_ = 0;
    uint8_t scanChars_[12] = {};
    uint32_t rowFlags_ = 0;
    char previous_[64] = {};
    char suggestedFor_[64] = {}; // the word the open suggestions are for, as the host gave it
    SpellSpecialChars special_ = {};
    uint32_t options_ = 0;
    uint32_t option2_ = 240;
    uint16_t state_ = 0;
    VELT_ObjectCreator creator_ = nullptr;
    char firstPath_[260] = {};
    char secondPath_[260] = {};
    SpellStartRecord start_ = {};
    SysTeachCreator teachCreator_ = nullptr;
    CSYS_ITeach* teach_ = nullptr;
    bool teachFailed_ = false;
    uint64_t lastTeach_ = 0;
    // Every call that may change what a dictionary answers (an open, a close, a word added or
    // removed, new settings) forgets the kept verdicts.
    CVerdictMemo verdicts_;
    // The verify list of the last request, for the next one with the same main count and user
    // handles: a host checking word by word asks for the same list each time. Valid while
    // slotsChanged_ (counted up by every change of a slot, and with every forgetting of the
    // verdicts) is what it was when the list was made.
    struct VerifyListMemo {
        static constexpr size_t kUserRoom = 16;
        uint64_t madeAt = 0; // a slotsChanged_ value; 0: none kept
        uint64_t mainCount = 0;
        uint64_t userCount = 0;
        uint64_t users[kUserRoom] = {};
        tagVocListEntry list[kDicListRoom] = {};
        uint64_t count = 0;
        bool mainOnly = false;
        uint64_t stamp = 0; // the number of this list, new each time it is made
    };
    VerifyListMemo verifyList_;
    VerifyChars verifyChars_;
    // The verify's scanner, its special characters those of scanChars_: each verify only
    // hands it the call's text.
    CWordScanner verifyScanner_{nullptr, 1};
    uint64_t verifyListsMade_ = 0;
    uint64_t slotsChanged_ = 1;
    TaughtWord* taught_ = nullptr; // ascending byte order of the word
    size_t taughtCount_ = 0;
};

// The teach creator every speller made from now on gets (spellcore.dll: CreateSysTeach).
void SetDefaultTeachCreator(SysTeachCreator creator);

// The word scanner's 12-byte character set made from the host's special characters.
void MakeScanCharSet(const SpellSpecialChars& chars, uint8_t* set /* 12 bytes */);

// The speller factory: *out none unless 0. 52 for a language without a row; 6 out of memory.
tagVELTErrorCode CreateSpeller(CVELT_IUnknown* outer, CVELT_Speller** out, uint16_t language,
                               uint16_t uiLanguage, const SpellStartRecord* start);

// The dictionaries one request uses, in order: the exclusion dictionary (modes 2 and 3), the
// main slots 1 .. main count (modes 2 and 3), the request's user handles (all modes; read-only
// ones left out in mode 4). Slots without vocabulary are passed over.
class CEnumDic : public CVELT_IEnum {
public:
    CEnumDic(CVELT_Speller* speller, uint64_t mainCount, uint64_t userCount,
             const uint64_t* userList, int mode);

    // A copy of the next slot; size 88. 60 (size 0) after the last.
    tagVELTErrorCode Next(void* item, uint64_t* size) override;
    tagVELTErrorCode Skip(uint64_t count) override;
    tagVELTErrorCode Reset() override;
    tagVELTErrorCode Clone(CVELT_IEnum** out) override;

protected:
    ~CEnumDic();

private:
    CVELT_Speller* speller_;
    uint64_t mainCount_;
    uint64_t userCount_;
    const uint64_t* userList_;
    int mode_;
    int stage_ = 0;
    uint64_t index_ = 0;
};
