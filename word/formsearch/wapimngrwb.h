// Word access: each operation runs one Word command, or a short fixed sequence, through the
// manager's own Word automation object, and answers that operation's status. The search state
// lives in Word (its selection and the settings of its last find); the manager keeps only the last
// pattern, flags and mask and the hit text its search read.
#pragma once

#include <string>

#include "word/formsearch/wapimngr.h"
#include "word/layer/wordbasic.h"

// Declares the Word manager as an implementation of CVELT_IWApiMngr, so that code driving Word can
// work through the interface alone. The int16_t return carries the status, and an operation with
// something to report writes it through a pointer argument. Text travels as char strings;
// BeginSearch, FindText, ReplaceHit, GetText and GetHitText also take a code page with the call.
// Since the current hit is Word's selection, a call that moves the selection between two search
// steps can change what the next step works on. The inline accessors read the copies kept in the
// object and do not ask Word.
class CVELT_WApiMngrWB : public CVELT_IWApiMngr {
public:
    // Takes over the reference to `word`.
    CVELT_WApiMngrWB(CVELT_IUnknown* outer, CVELT_IWordBasic* word);

    tagVELTErrorCode QueryInterface(VELT_IID id, void** out) override;
    uint32_t SetCodePage(uint32_t codePage) override;
    int16_t WordCmd32866(const char* text) override;
    int16_t GetAppInfo(char* buffer, uint16_t size, int16_t item) override;
    int16_t GetWordLanguage(uint16_t* out) override;
    int16_t GetWordVersion(uint16_t* out) override;
    int16_t IsAtDocumentEnd(int32_t* flag) override;
    int16_t IsAtDocumentStart(int32_t* flag) override;
    int16_t WordCmd49193(int16_t value) override;
    int16_t WordCmd32839(int16_t value) override;
    int16_t CollapseToStart() override;
    int16_t CollapseToEnd() override;
    int16_t WordCmd32791(int32_t* out, const char* first, const char* second) override;
    int16_t DocCommandSequence() override;
    int16_t WordCmd168(const char* text) override;
    int16_t WordCmd32897(int16_t value) override;
    int16_t WordCmd109() override;
    int16_t BeginSearch(const char* pattern, uint16_t flags, uint16_t mask,
                        uint32_t codePage) override;
    int16_t WordCmd116() override;
    int16_t GetFound(int32_t* flag) override;
    int16_t WordCmd122(const char* text) override;
    int16_t WordCmd122Field(const char* text) override;
    int16_t WordCmd110() override;
    int16_t ReplaceHit(const char* text, const char* replacement, uint16_t flags, uint16_t mask,
                       uint32_t codePage) override;
    int16_t WordCmd237() override;
    int16_t GoToDocumentEnd(int16_t value) override;
    int16_t WordCmd32795(int32_t* flag, const char* text) override;
    int16_t WordCmd32805(char* buffer, uint16_t size, int16_t value) override;
    int16_t WordCmd32928(int16_t value) override;
    int16_t WordCmd79(const char* text) override;
    int16_t WordCmd86(const char* first, const char* second) override;
    int16_t FindHeading(int16_t level, int32_t position, int32_t* flag) override;
    // Direction and case matching are separate arguments here, whereas BeginSearch takes its
    // choices as flags with a mask.
    int16_t FindText(const char* pattern, int16_t backward, int16_t matchCase,
                     uint32_t codePage) override;
    int16_t WordCmd33249(intptr_t* out) override;
    int16_t WordCmd33041Flag(int32_t* flag) override;
    int16_t GetSelectionEnd(int32_t* out) override;
    int16_t GetSelectionStart(int32_t* out) override;
    // Positions are 32 bits wide but the buffer size only 16, so one call can describe at most
    // 65,535 bytes of buffer; a longer range has to be read in pieces.
    int16_t GetText(char* buffer, int32_t start, int32_t end, uint16_t size,
                    uint32_t codePage) override;
    int16_t QueryTableCommands(int32_t* index) override;
    int16_t WordCmd32845(int16_t value) override;
    int16_t WordCmd742() override;
    int16_t WordCmd32787() override;
    int16_t InsertSpaces(int32_t count) override;
    int16_t CheckPosition(int32_t* flag, int32_t position, int32_t limit) override;
    int16_t WordCmd33106(int32_t* flag) override;
    int16_t WordCmd49159(int16_t first, int16_t second) override;
    int16_t WordCmd49158(int16_t first, int16_t second) override;
    int16_t WordCmd33194(const char* text) override;
    int16_t SearchNext() override;
    // The interface declares this slot, so the override has to keep exactly this signature even
    // though the argument is named as unused.
    int16_t Spare1(intptr_t unused) override;
    int16_t Spare2(intptr_t unused) override;
    int16_t WordCmd33041(int16_t value) override;
    int16_t WordCmd33047() override;
    int16_t PrepareHit() override;
    int16_t GetHitText(char* buffer, uint16_t size, uint32_t codePage) override;
    int16_t WordCmd32804(int16_t value) override;
    int16_t SetSelRange(int32_t start, int32_t end) override;
    int16_t WordCmd32793(const char* first, const char* second) override;
    int16_t GoToDocumentStart(int16_t value) override;
    int16_t RunTableCommand(int32_t index) override;
    int16_t WordCmd139() override;
    int16_t WordCmd503(const char* text, int16_t value) override;
    int16_t WordCmd521(const char* text) override;
    int16_t WordCmd33007(int16_t value) override;
    int16_t WordCmd32827(char* buffer, uint16_t size) override;
    int16_t IsSelectionNonEmpty(int32_t* flag, int16_t forward) override;
    int16_t SetFindCallback(HostFindCallback callback) override;
    int16_t SetOperationCallback(HostOperationCallback callback) override;
    // Each table is a plain pointer that carries no length, so its count follows it. The counts
    // share one type: two of them swapped would still compile, so keep every pair together when
    // changing the list.
    int16_t RegisterCommands(int16_t addInId, uint16_t language, const int32_t* commandIds,
                             int32_t commandIdCount, const WllCommandRecord* commands,
                             int32_t commandCount, const WllCommandCodeRecord* codes,
                             int32_t codeCount, const WllMenuRecord* menus, int32_t menuCount,
                             const WllToolbarRecord* toolbars, int32_t toolbarCount,
                             const WllButtonRecord* buttons, int32_t buttonCount,
                             void* resourceModule) override;

    // What the last search kept: the hit text Word's selection held, the flags as sent to Word
    // and the mask.
    const char* HitText() const { return hit_; }
    uint16_t SentFlags() const { return flags_; }
    uint16_t Mask() const { return mask_; }
    // Returns a reference to the member, not a copy: it lives no longer than the manager, and its
    // text changes when the member does.
    const std::string& Pattern() const { return pattern_; }

protected:
    // Being protected, it keeps outside code from deleting the manager or placing it on the stack;
    // the object's life is ended through its reference count.
    ~CVELT_WApiMngrWB();

private:
    // The reference handed to the constructor. It has no default value, unlike the plain fields
    // below, so a constructor must set it.
    CVELT_IWordBasic* word_;
    uint32_t codePage_ = 0;
    int32_t found_ = 0;
    std::string pattern_;
    // Starts zero-filled, so HitText gives an empty string before any search. HitText points
    // straight into this array: copy the text if it must outlast the manager or a later search.
    char hit_[kHostHitBufferSize] = {};
    uint16_t mask_ = 0;
    uint16_t flags_ = 0;
};
