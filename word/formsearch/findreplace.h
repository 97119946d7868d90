// The find/replace engine: the dictionaries the user registered, the morphology built over the
// first main dictionary, the document access manager and the find dialog, and the search state
// the dialog and the search keep in it (the readings of the search and replacement words, every
// form of the search word, the wildcard pattern and the last hit).
//
// Words handed in are ANSI in the dictionary language's code page; readings, the form array and
// the forms list are in the character class's internal code.
//
// The slot order of `CVELT_IFindReplace` crosses library boundaries: never reorder.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/component.h"
#include "base/containers.h"
#include "engines/speller/api/vocdescriptor.h"
#include "engines/teach/api/iteach.h"
#include "engines/teach/teachengine.h"
#include "morph/analysis.h"
#include "word/formsearch/wapimngr.h"

class CVELT_Object;
class CVELT_IChar;
class CVELT_ICheck;
class CVELT_IMorf;
class CVELT_IVoc;
class CVELT_IVocManager;
class CVELT_Analog;
class CVELT_FindReplace;

// The engine's own answers besides the core's codes.
namespace frcode {
inline constexpr int32_t Ok = 0;
inline constexpr int32_t NotAvailable = 2;          // registry, dialog, access or manager missing
inline constexpr int32_t NoSearchReadings = 7;      // the search word has no reading
inline constexpr int32_t NoReplacementReadings = 8; // nor the replacement word
inline constexpr int32_t NoAgreement = 11;          // no replacement reading agrees with the search
inline constexpr int32_t NoMainSlot = 12;           // every main-dictionary slot in use
inline constexpr int32_t BadArgument = 24;          // a form operation's argument missing or bad
inline constexpr int32_t CaseDiffers = 25;          // match case: a reading is written otherwise
inline constexpr int32_t NoUserSlot = 73;           // every user-dictionary slot in use
inline constexpr int32_t Accepted = 9995;           // a hit was accepted
inline constexpr int32_t Unchanged = 9996;          // nothing changed or nothing to do
inline constexpr int32_t NoTranslation = 9997;      // an error code the context has no row for
inline constexpr int32_t SearchEnded = 9998;        // the search ended
inline constexpr int32_t AccessFailed = 9999;       // the document access failed
} // namespace frcode

// Word span flag: compare with the word's capitalisation.
inline constexpr uint32_t kSpanMatchCase = 0x20;
// Feature bit of a reading collected for one of a verb's special forms.
inline constexpr uint32_t kSpecialFormReading = 0x100;

inline constexpr int32_t kFindWordSize = 64;     // 63 bytes and the terminator
inline constexpr int32_t kFindReadingRoom = 20;  // readings of one word
inline constexpr int32_t kFindMatchRoom = 100;   // matches and form-number pairs
inline constexpr int32_t kFindVariantRoom = 20;  // article variants
inline constexpr int32_t kFindPatternSize = 500; // pattern, 499 characters and the terminator
inline constexpr int32_t kFindSlotCount = 10;
inline constexpr int32_t kFindMainDialog = 102; // the find dialog's resource
// The reserved number OpenUserDictionary takes.
inline constexpr int16_t kUserReservedNumber = -2;

// A word inside a text, or (with `data` pointing at tagAnalysisItem records) a reading list whose
// count stands in `length`.
struct tagWordSpan {
    const void* data;
    uint16_t length; // text length, or the number of readings
    uint16_t offset; // of the word in the text
    uint16_t wordLength;
    uint32_t flags;

    const char* Text() const { return static_cast<const char*>(data); }
    const tagAnalysisItem* Items() const { return static_cast<const tagAnalysisItem*>(data); }
};

// A caller-owned output buffer: bytes for a text list of NUL-terminated entries, records for a
// reading list.
struct tagListBuffer {
    uint16_t count;
    uint16_t capacity;
    uint16_t used;
    void* buffer;
};

// Names a `tagVocDescriptor` where a path is expected: ":" then the pointer.
struct tagVocReference {
    char marker[4]; // ":"
    const velt::tagVocDescriptor* descriptor;
};

// What OpenDictionary hands back.
struct tagDictionaryRef {
    uint16_t number;
    uint16_t langId;
    uint16_t zero;
};

// Where Open finds the registered dictionaries: list kind 1 the spelling tool's dictionaries, 0
// the user dictionaries. The continue flag 0 loads the list anew; 0 and the next entry (its path
// and name in buffers the source keeps until the next call), 2 when none is left.
class CFindDictionarySource {
public:
    virtual ~CFindDictionarySource() = default;
    virtual int32_t NextDictionaryEntry(int32_t continueWalk, velt::tagVocDescriptor* entry,
                                        int32_t listKind) = 0;
};
using FindSourceMaker = CFindDictionarySource* (*)(uint16_t langId);

// The find dialog as the engine drives it: made by Open, shown by ShowDialog, switched by
// SetMode, destroyed by Close.
class CFind_Window {
public:
    virtual ~CFind_Window() = default;
    // 1 when the modeless window was made.
    virtual int32_t Create() = 0;
    // Shows the window with the keyboard focus in the search field.
    virtual void ShowAndFocus() = 0;
    // 0 the find layout, 1 find and replace.
    virtual void SetLayout(int32_t mode) = 0;
    virtual void DestroyWindow() = 0;
};
using FindDialogMaker = CFind_Window* (*)(CVELT_FindReplace* engine, uint16_t resource,
                                          intptr_t owner);

// Error translation per context: 1 and 2 general, 3 GetDictionaryLanguage, 4 OpenDictionary, 5
// OpenUserDictionary, 6 adding a word.
int32_t TranslateEngineError(int32_t code, int32_t context);

class CVELT_IFindReplace : public CVELT_IUnknown {
public:
    using CVELT_IUnknown::CVELT_IUnknown;

    virtual int32_t Open() = 0;
    virtual int32_t Close() = 0;
    virtual int32_t OpenDictionary(const char* path, uint16_t langId, tagDictionaryRef* out) = 0;
    virtual int32_t OpenUserDictionary(const char* path, int16_t reserved, int16_t* slot,
                                       uint32_t* flags, const char16_t* pathW) = 0;
    virtual int32_t GetDictionaryLanguage(const char* path, uint16_t langId, uint16_t* out) = 0;
    virtual int32_t ListWordForms(tagWordSpan* span, tagListBuffer* list) = 0;
    virtual int32_t AnalyseWord(tagWordSpan* span, tagListBuffer* list) = 0;
    virtual int32_t SetHostCallback(int32_t kind, void* callback) = 0;
    virtual int32_t SetMode(int32_t mode) = 0;
    virtual int32_t ShowDialog() = 0;

protected:
    ~CVELT_IFindReplace() = default;
};

class CVELT_FindReplace : public CVELT_IFindReplace {
public:
    CVELT_FindReplace(CVELT_IUnknown* outer, FindSourceMaker sources, FindDialogMaker dialogs);

    tagVELTErrorCode QueryInterface(VELT_IID id, void** out) override;
    int32_t Open() override;
    int32_t Close() override;
    int32_t OpenDictionary(const char* path, uint16_t langId, tagDictionaryRef* out) override;
    int32_t OpenUserDictionary(const char* path, int16_t reserved, int16_t* slot, uint32_t* flags,
                               const char16_t* pathW) override;
    int32_t GetDictionaryLanguage(const char* path, uint16_t langId, uint16_t* out) override;
    int32_t ListWordForms(tagWordSpan* span, tagListBuffer* list) override;
    int32_t AnalyseWord(tagWordSpan* span, tagListBuffer* list) override;
    int32_t SetHostCallback(int32_t kind, void* callback) override;
    int32_t SetMode(int32_t mode) override;
    int32_t ShowDialog() override;
    virtual int32_t BuildFormList(const tagWordSpan* span, tagAnalysisItem* out, uint16_t* count);
    virtual int32_t BuildReplacementForms(const tagWordSpan* search, const tagWordSpan* replacement,
                                          tagListBuffer* out);

    // Document access: a callback or a Word access manager in place of the current one; 2 when
    // none could be made.
    int32_t UseCallbackAccess();
    int32_t UseWordBasicAccess();

    // The forms and the pattern of the search word.
    int32_t BuildSearchFormArray(const tagWordSpan* readings, tagListBuffer* list);
    int32_t CopyFormList(const tagWordSpan* word, tagListBuffer* list);
    int32_t SetSearchForms(const char* forms, uint16_t bytes, const char* pattern, uint16_t count);
    int32_t BuildSearchPattern(const tagWordSpan* forms, tagListBuffer* out);

    int32_t CheckPartsOfSpeech(const tagAnalysisItem* search, int32_t searchCount,
                               const tagAnalysisItem* replacement, int32_t replacementCount);
    int32_t BuildFormText(const tagAnalysisItem* reading, const tagMatchRecord& pair, char* out,
                          int32_t size);
    int32_t MatchHitCase(const char* hit, const tagAnalysisItem* reading, const char* form,
                         tagCasePattern* out);
    int32_t IsOnlySpecialFormMatch(const tagArticleInfo& info, const tagMatchRecord* matches,
                                   int32_t count) const;
    // Teaches the word into one of the user dictionaries in use through the teach dialog of the
    // creator's object, owned by the window given, then opens the user dictionaries again so that
    // the search finds it. Every failure translates to 9997 (context 6); the user's cancel is 0.
    int32_t AddWordToUserDictionary(const char* word, void* owner, SysTeachCreator creator);
    // At most 63 bytes and the terminator.
    void SetLastHit(const char* text);

    CVELT_IWApiMngr* GetAccessManager() const { return access_; }
    uint16_t GetDictionaryLanguage() const { return langId_; }
    uint16_t GetInterfaceLanguage() const { return uiLangId_; }
    void SetLanguages(uint16_t langId, uint16_t uiLangId);
    void SetOwnerWindow(intptr_t owner) { owner_ = owner; }
    int32_t GetMode() const { return mode_; }
    tagAnalysisItem* GetSearchReadings() { return searchReadings_; }
    uint16_t GetSearchReadingCount() const { return searchCount_; }
    void SetSearchReadingCount(uint16_t count);
    tagAnalysisItem* GetReplacementReadings() { return replacementReadings_; }
    uint16_t GetReplacementReadingCount() const { return replacementCount_; }
    void SetReplacementReadingCount(uint16_t count);
    const char* GetLastHit() const { return lastHit_; }
    const char* GetFormsList() const { return forms_; }
    uint16_t GetFormsCount() const { return formsCount_; }
    uint16_t GetFormsBytes() const { return formsBytes_; }
    const char* GetSearchPattern() const { return pattern_; }
    CVELT_IChar* GetChars() const { return chars_; }
    CVELT_IMorf* GetMorf() const { return morf_; }
    int32_t FormArrayCount() const { return formArray_.GetCount(); }
    const char* FormArrayAt(int32_t index) const {
        return static_cast<const char*>(formArray_.GetAt(index));
    }
    const CDicSlotTable& MainSlots() const { return mainSlots_; }
    const CDicSlotTable& UserSlots() const { return userSlots_; }

protected:
    // Runs Close when Open's objects remain; the form array goes with the object.
    ~CVELT_FindReplace();

private:
    int32_t OpenRegisteredDictionaries();
    // The registry's active user dictionaries into free user slots, those open passed over.
    void OpenUserDictionaries();
    int32_t InitMorphology(const char* path, uint16_t langId);
    int32_t AttachUserDictionary(velt::tagVocDescriptor* descriptor, int16_t reserved,
                                 int16_t* slot, uint32_t* flags);
    int32_t OpenDictionaryInner(const char* path, uint16_t langId, tagDictionaryRef* out);
    int32_t AddSpecialFormReadings(CVELT_IVoc* voc, const tagAnalysisItem& reading,
                                   tagAnalysisItem* out, uint16_t* count, uint16_t capacity,
                                   bool* addReading);
    int32_t AnalogousFormNumbers(tagAnalysisItem* source, tagAnalysisItem* target,
                                 const tagMatchRecord* matches, int32_t matchCount,
                                 tagMatchRecord* pairs, int32_t* pairCount);
    // Internal-code word of a span: false when the span is bad.
    bool SpanWord(const tagWordSpan* span, char word[kFindWordSize]) const;
    int32_t AddForm(const char* form);
    // Every form of the article with its case, and with withExtra its further forms.
    int32_t AddArticleForms(const _VELT_Article& article, bool withExtra);
    bool IsPathOpen(const CDicSlotTable& table, const char* path) const;
    bool HasMainDictionary() const { return mainPath_[0] != 0; }
    void ClearSearchForms();
    void ReleaseMorphology();

    CVELT_Object* language_ = nullptr;
    CVELT_IChar* chars_ = nullptr;
    CVELT_ICheck* check_ = nullptr;
    CVELT_IMorf* morf_ = nullptr;
    CVELT_IVocManager* manager_ = nullptr;
    CVELT_IWApiMngr* access_ = nullptr;
    CVELT_Analog* analog_ = nullptr;
    CFind_Window* dialog_ = nullptr;
    CDicSlotTable userSlots_;
    CDicSlotTable mainSlots_;
    CFindDictionarySource* registry_ = nullptr;
    CSzArray formArray_;
    tagAnalysisItem searchReadings_[kFindReadingRoom] = {};
    uint16_t searchCount_ = 0;
    tagAnalysisItem replacementReadings_[kFindReadingRoom] = {};
    uint16_t replacementCount_ = 0;
    char lastHit_[kFindWordSize] = {};
    char* forms_ = nullptr;
    uint16_t formsCount_ = 0;
    uint16_t formsBytes_ = 0;
    char* pattern_ = nullptr;
    char mainPath_[260] = {};
    uint16_t langId_ = 1049;
    uint16_t uiLangId_ = 1033;
    intptr_t owner_ = 0;
    int32_t mode_ = 0;
    FindSourceMaker sources_;
    FindDialogMaker dialogs_;
};

// A new engine with one reference: a non-zero language and interface language replace 1049 and
// 1033; the owner window is the dialog's parent. 6 when memory runs out.
tagVELTErrorCode CreateFindReplace(CVELT_IUnknown* outer, CVELT_FindReplace** out, uint16_t langId,
                                   uint16_t uiLangId, intptr_t owner, FindSourceMaker sources,
                                   FindDialogMaker dialogs);

// Special form numbers of a kind-2 reading: 7, 8, 14, 15, or 11, 12 with information bit 0x100.
int32_t SpecialFormNumbers(uint32_t infoFlags, int16_t out[4]);
