// The grammar engine binding of the dialog: the engine library loaded from its full path at run
// time, its 26 Gram functions as a table of pointers bound by name, and the walk over one
// paragraph text sentence by sentence and error by error. The walk calls only the table, so that
// it runs natively over a table of fakes; loading and the font are the platform's.
//
// The engine is a library the registry names: its answers are outside data. A sentence copy
// never reaches past the paragraph text, a next position of 0 still moves on, and a paragraph
// longer than the engine's 16-bit positions is checked piece by piece (PieceStart).
#pragma once

#include <cstddef>
#include <cstdint>

#include "engines/grammar/api/gram_records.h"

class CSYS_ILibrary;
class CSYS_IFont;
struct GramHostCallbacks;

using velt::gram::GramCheckOptions;
using velt::gram::GramCheckResult;
using velt::gram::GramHostChars;
using velt::gram::GramSetsInfo;
using velt::gram::GramTextBlock;
using velt::gram::GramVersionInfo;

// A place for the engine's windows: the owner's rectangle from the middle on.
struct GramRect {
    int32_t left, top, right, bottom;
};

// The engine's functions in binding order (the first 23 required).
struct GramFunctions {
    uint16_t (*GramVersion)(GramVersionInfo* info);
    uint16_t (*GramInit)(uint16_t* handle, const GramHostChars* host, GramSetsInfo* sets,
                         void* extra);
    uint16_t (*GramTerminate)(uint16_t handle, void* reserved);
    uint16_t (*GramCheck)(uint16_t handle, uint16_t mode, const GramCheckOptions* options,
                          const GramTextBlock* block, GramCheckResult* result);
    uint16_t (*GramFreeGrb)(uint16_t handle, void* result);
    uint16_t (*GramGetError)(uint16_t handle, const GramTextBlock* block,
                             const GramCheckResult* result, uint16_t index, uint8_t* info);
    uint16_t (*GramIgnoreRule)(uint16_t handle, const GramCheckResult* result, uint16_t index,
                               uint8_t* rule);
    uint16_t (*GramResetRule)(uint16_t handle, uint8_t rule);
    uint16_t (*GramIsRuleIgnored)(uint16_t handle, const GramCheckResult* result, uint16_t index);
    uint16_t (*GramSaveRule)(uint16_t handle, const GramCheckResult* result, uint16_t index);
    uint16_t (*GramExplainDlg)(uint16_t handle, const GramTextBlock* block,
                               const GramCheckResult* result, uint16_t index, void* owner,
                               const GramRect* rect, void* font, void* boldFont, int32_t create);
    uint16_t (*GramUseOptions)(uint16_t handle, uint16_t ruleSet, void* reserved);
    uint16_t (*GramOptionsDlg)(uint16_t handle, uint16_t* ruleSet, const GramCheckResult* result,
                               uint16_t firstShown, void* owner, const GramRect* rect, void* font,
                               void* boldFont);
    uint16_t (*GramWriteOptions)(uint16_t handle, void* reserved);
    void (*GramResetOptions)();
    void (*GramInitStats)();
    void (*GramAddStats)();
    void (*GramStatsDlg)();
    void (*GramStats)();
    uint16_t (*GramOpenMdt)(uint16_t handle, const char* path, uint16_t* language, uint16_t ruleSet,
                            void* reserved);
    uint16_t (*GramCloseMdt)(uint16_t handle);
    uint16_t (*GramOpenUdr)(uint16_t handle, void* dictionaries);
    uint16_t (*GramCloseUdr)(uint16_t handle);
    uint16_t (*GramInitWB)(uint16_t* handle, intptr_t value, const GramHostChars* host,
                           GramVersionInfo* version, GramSetsInfo* sets, void* extra);
    uint16_t (*GramGetSentence)();
    uint16_t (*GramGetWord)(uint16_t handle, const GramTextBlock* block,
                            const GramCheckResult* result, uint16_t index, uint8_t* info);
};

inline constexpr size_t kGramFunctionCount = 26;
inline constexpr size_t kGramRequiredCount = 23;
static_assert(sizeof(GramFunctions) == kGramFunctionCount * sizeof(void (*)()));
// The export names, in the table's order.
extern const char* const kGramFunctionNames[kGramFunctionCount];

inline constexpr uint16_t kGramCurrentError = 0xFFFF;
inline constexpr uint16_t kGramNoCaret = 0xFFFF;
inline constexpr uint16_t kGramRussian = 1049;
// The longest text one check may see: its positions are 16-bit.
inline constexpr size_t kGramPieceLimit = 65535;

// The fourth record GramInit gets.
struct GramInitExtra {
    uint8_t flag;
    void* pointer;
};

// The user dictionary record GramOpenUdr gets.
struct GramUserDictionaries {
    uint16_t count;
    const char* path;
};

// Where the next piece of a paragraph ends, counted from its start: the whole rest when it fits
// the engine's positions, else after the last sentence end (".", "!", "?" or the ellipsis before
// a blank) within the limit, else after the last blank there, else at the limit.
size_t GramPieceLength(const char* text, size_t length);

class CGramMan {
public:
    CGramMan();
    virtual ~CGramMan();
    CGramMan(const CGramMan&) = delete;
    CGramMan& operator=(const CGramMan&) = delete;

    // 1 when the engine is bound, initialised and its dictionaries open; 0 with all stopped.
    int Start(const char* enginePath, const char* dictionaryPath, uint16_t ruleSet,
              const char* userDictionaryPath, const uint8_t* hostChars);
    uint16_t Stop();
    // 1 when the library loaded (a full path only) and all 23 required names were found.
    int BindEngine(const char* path);
    // The same over a library already loaded (it is taken over, also on failure).
    int BindLibrary(CSYS_ILibrary* library);

    // 1 with a nonzero status when a sentence with errors was found; 0 with status 0 at the end.
    int CheckNextSentence(const char* text, const GramHostCallbacks* host);
    // 0 with the sentence copy (the caller's) and the buffer (ours, until the next call); 6 out
    // of memory; else the engine's last answer.
    uint16_t GetNextError(char** sentence, const uint8_t** buffer);
    uint16_t ShowOptions(void* owner, uint8_t* confirmed);
    uint16_t ShowExplanation(void* owner);
    uint16_t IgnoreRule(uint16_t index, uint8_t* rule);
    uint16_t SaveRule(uint16_t index);
    uint16_t ResetRule(uint8_t rule);
    void ResetParagraph();

    // The sentence-engine set (the dialog does not use it).
    int BindSentenceEngine(const char* path);
    int StartSentenceEngine(const char* enginePath, intptr_t value, uint16_t ruleSet,
                            const uint8_t* hostChars);
    uint16_t GetNextUnit(char** text, const uint8_t** buffer);

    // Test seam: a table of functions over an engine handle, as if Start had bound and opened it.
    void UseFunctions(const GramFunctions& functions, uint16_t handle);

    uint16_t Position() const { return position_; }
    void SetPosition(uint16_t position) { position_ = position; }
    uint16_t Caret() const { return caret_; }
    void SetCaret(uint16_t caret) { caret_ = caret; }
    uint16_t ErrorIndex() const { return errorIndex_; }
    void SetErrorIndex(uint16_t index) { errorIndex_ = index; }
    uint16_t CheckMode() const { return checkMode_; }
    void SetCheckMode(uint16_t mode) { checkMode_ = mode; }
    uint16_t RuleSet() const { return ruleSet_; }
    void SetRuleSet(uint16_t ruleSet) { ruleSet_ = ruleSet; }
    CSYS_IFont* DialogFont() const { return font_; }
    uint32_t ErrorTotal() const;
    uint16_t SentenceEnd() const { return checkResult_.length; }
    uint16_t NextPosition() const { return checkResult_.next; }
    uint16_t Status() const { return checkResult_.status; }
    // Where, in the paragraph text, the piece the positions count from begins (0 but for a
    // paragraph too long for one check).
    size_t PieceStart() const { return pieceStart_; }
    void SetPieceStart(size_t start) { pieceStart_ = start; }
    // The characters of the paragraph text from the piece start that the engine saw last.
    uint16_t PieceLength() const { return textBlock_.length; }
    // The paragraph copy moved or changed (a replacement): the walk's text block follows it.
    void TextMoved(const char* text);
    const GramFunctions& Functions() const { return functions_; }
    uint16_t EngineHandle() const { return handle_; }
    bool HasLibrary() const { return library_ != nullptr; }
    // The size of the error buffer handed out.
    size_t ErrorBufferSize() const;

private:
    uint16_t Init(const uint8_t* hostChars, bool sentenceEngine, intptr_t value);
    uint16_t OpenDictionaries(const char* dictionaryPath, const char* userDictionaryPath);
    void FillTextBlock(const char* text, size_t length);
    // The sentence copy and the buffer for one error (GetNextError and GetNextUnit).
    uint16_t FetchErrors(char** sentence, const uint8_t** buffer, bool askIgnored);
    void UnloadLibrary();

    CSYS_ILibrary* library_ = nullptr;
    CSYS_IFont* font_ = nullptr;
    GramFunctions functions_{};
    uint16_t handle_ = 0;
    GramVersionInfo version_{};
    uint8_t hostChars_[10] = {183, 15, 172, 45, 151, 150, 133, 0, 13, 13};
    GramSetsInfo sets_{};
    GramInitExtra extra_{};
    GramCheckOptions options_{};
    GramTextBlock textBlock_{};
    GramCheckResult checkResult_{};
    uint8_t* errorBuffer_ = nullptr;
    uint16_t position_ = 0;
    uint16_t caret_ = kGramNoCaret;
    uint16_t errorIndex_ = 0;
    uint16_t checkMode_ = 1;
    uint16_t ruleSet_ = 0;
    // The paragraph text the walk saw last, for the sentence copy.
    const char* text_ = nullptr;
    size_t pieceStart_ = 0;
};

// The platform's side: the library loader (a full path only), the module's dialog font and the
// owner's rectangle. Natively nothing loads and there is no font.
CSYS_ILibrary* LoadGramLibrary(const char* path);
CSYS_IFont* LoadGramDialogFont();
void UnloadGramDialogFont(CSYS_IFont* font);
void* GramFontHandle(CSYS_IFont* font);
GramRect GramOwnerPlace(void* owner);
// Whether a file exists (an empty path does not).
bool GramFileExists(const char* path);
// Test seam: the loader BindEngine uses (none: the platform's).
using GramLibraryLoader = CSYS_ILibrary* (*)(const char* path);
void SetGramLibraryLoader(GramLibraryLoader loader);
