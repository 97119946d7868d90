// Callback access: the search, the hit, the document's ends and the replacement go to the host
// through its two callbacks; every other operation changes nothing and answers 0. The two search
// positions are the host's: the manager only hands their addresses to every find callback.
#pragma once

#include <string>

#include "word/formsearch/wapimngr.h"

// Keeps what a host-driven search needs between calls: the pattern, the flags, the last hit with
// its found flag, and the two callbacks. BeginSearch fills the pattern and flags, each run of the
// find callback renews the hit and the found flag, and the getters only read them. The inline
// operations answer 0 without touching their out arguments, so a caller must give its variables a
// value before the call and cannot take 0 as proof that something was done.
class CVELT_WApiMngrCOM : public CVELT_IWApiMngr {
public:
    using CVELT_IWApiMngr::CVELT_IWApiMngr;

    tagVELTErrorCode QueryInterface(VELT_IID id, void** out) override;
    // The code page is not kept, and the page arguments of the search, hit and replacement calls
    // are ignored too: text passes between engine and host as unchanged bytes.
    uint32_t SetCodePage(uint32_t) override { return 0; }
    int16_t WordCmd32866(const char*) override { return 0; }
    // The buffer is left as it was, without even a terminator, so it must not be read as a string
    // unless the caller has prepared it.
    int16_t GetAppInfo(char*, uint16_t, int16_t) override { return 0; }
    int16_t GetWordLanguage(uint16_t*) override { return 0; }
    int16_t GetWordVersion(uint16_t*) override { return 0; }
    int16_t IsAtDocumentEnd(int32_t* flag) override;
    int16_t IsAtDocumentStart(int32_t* flag) override;
    int16_t WordCmd49193(int16_t) override { return 0; }
    int16_t WordCmd32839(int16_t) override { return 0; }
    int16_t CollapseToStart() override { return 0; }
    int16_t CollapseToEnd() override { return 0; }
    int16_t WordCmd32791(int32_t*, const char*, const char*) override { return 0; }
    int16_t DocCommandSequence() override { return 0; }
    int16_t WordCmd168(const char*) override { return 0; }
    int16_t WordCmd32897(int16_t) override { return 0; }
    int16_t WordCmd109() override { return 0; }
    int16_t BeginSearch(const char* pattern, uint16_t flags, uint16_t mask,
                        uint32_t codePage) override;
    int16_t WordCmd116() override { return 0; }
    int16_t GetFound(int32_t* flag) override;
    int16_t WordCmd122(const char*) override { return 0; }
    int16_t WordCmd122Field(const char*) override { return 0; }
    int16_t WordCmd110() override { return 0; }
    int16_t ReplaceHit(const char* text, const char* replacement, uint16_t flags, uint16_t mask,
                       uint32_t codePage) override;
    int16_t WordCmd237() override { return 0; }
    int16_t GoToDocumentEnd(int16_t value) override;
    int16_t WordCmd32795(int32_t*, const char*) override { return 0; }
    int16_t WordCmd32805(char*, uint16_t, int16_t) override { return 0; }
    int16_t WordCmd32928(int16_t) override { return 0; }
    int16_t WordCmd79(const char*) override { return 0; }
    int16_t WordCmd86(const char*, const char*) override { return 0; }
    int16_t FindHeading(int16_t, int32_t, int32_t*) override { return 0; }
    int16_t FindText(const char*, int16_t, int16_t, uint32_t) override { return 0; }
    int16_t WordCmd33249(intptr_t*) override { return 0; }
    int16_t WordCmd33041Flag(int32_t*) override { return 0; }
    int16_t GetSelectionEnd(int32_t*) override { return 0; }
    // Does not hand out start_, although the find callback may have set it; the caller's variable
    // keeps its old value, as in GetSelectionEnd.
    int16_t GetSelectionStart(int32_t*) override { return 0; }
    int16_t GetText(char*, int32_t, int32_t, uint16_t, uint32_t) override { return 0; }
    int16_t QueryTableCommands(int32_t*) override { return 0; }
    int16_t WordCmd32845(int16_t) override { return 0; }
    int16_t WordCmd742() override { return 0; }
    int16_t WordCmd32787() override { return 0; }
    int16_t InsertSpaces(int32_t) override { return 0; }
    int16_t CheckPosition(int32_t*, int32_t, int32_t) override { return 0; }
    int16_t WordCmd33106(int32_t*) override { return 0; }
    int16_t WordCmd49159(int16_t, int16_t) override { return 0; }
    int16_t WordCmd49158(int16_t, int16_t) override { return 0; }
    int16_t WordCmd33194(const char*) override { return 0; }
    int16_t SearchNext() override;
    int16_t Spare1(intptr_t) override { return 0; }
    int16_t Spare2(intptr_t) override { return 0; }
    int16_t WordCmd33041(int16_t) override { return 0; }
    int16_t WordCmd33047() override { return 0; }
    // Nothing needs preparing here: the find callback has already written the hit into hit_, where
    // GetHitText reads it.
    int16_t PrepareHit() override { return 0; }
    int16_t GetHitText(char* buffer, uint16_t size, uint32_t codePage) override;
    int16_t WordCmd32804(int16_t) override { return 0; }
    // The host's selection does not move, although the answer is 0.
    int16_t SetSelRange(int32_t, int32_t) override { return 0; }
    int16_t WordCmd32793(const char*, const char*) override { return 0; }
    int16_t GoToDocumentStart(int16_t value) override;
    int16_t RunTableCommand(int32_t) override { return 0; }
    int16_t WordCmd139() override { return 0; }
    int16_t WordCmd503(const char*, int16_t) override { return 0; }
    int16_t WordCmd521(const char*) override { return 0; }
    int16_t WordCmd33007(int16_t) override { return 0; }
    int16_t WordCmd32827(char*, uint16_t) override { return 0; }
    int16_t IsSelectionNonEmpty(int32_t* flag, int16_t forward) override;
    int16_t SetFindCallback(HostFindCallback callback) override;
    int16_t SetOperationCallback(HostOperationCallback callback) override;
    // No command, menu, toolbar or button is registered, and none of the tables is read, so null
    // tables do no harm here.
    int16_t RegisterCommands(int16_t, uint16_t, const int32_t*, int32_t, const WllCommandRecord*,
                             int32_t, const WllCommandCodeRecord*, int32_t, const WllMenuRecord*,
                             int32_t, const WllToolbarRecord*, int32_t, const WllButtonRecord*,
                             int32_t, void*) override {
        return 0;
    }

protected:
    // Protected, so code outside the class can neither delete a manager directly nor make one as a
    // local variable.
    ~CVELT_WApiMngrCOM() = default;

private:
    // Clears the hit buffer, calls the find callback with the pattern and the stored flags'
    // direction, ends the buffer within itself and keeps whether it found.
    void CallFind(const char* pattern);
    // The operation callback's answer, 0 without one.
    int32_t Operation(int32_t code, int16_t flag, const char* text);
    // Gives the find callback its direction argument: flags 0x0001 give 0, flags 0x0006 give 1.
    // Before the first BeginSearch the flags are 0, which means forward.
    int16_t Forward() const { return (flags_ & searchflag::Backward) ? 0 : 1; }

    // 1 after a find callback that answered 0, otherwise 0. A BeginSearch with a null pattern also
    // sets it to 0.
    int32_t found_ = 0;
    // A copy, so SearchNext can repeat the search after the caller's string is gone. A null
    // pattern leaves the earlier one in place.
    std::string pattern_;
    // Ends in a zero byte after each find, so at most kHostHitBufferSize - 1 bytes of a hit are
    // kept. GetHitText reads it without looking at found_.
    char hit_[kHostHitBufferSize] = {};
    uint16_t flags_ = 0;
    // Not cleared between searches: each find callback receives the addresses with whatever the
    // one before left there.
    int32_t start_ = 0;
    int32_t end_ = 0;
    // Null until SetFindCallback; passing null there takes the callback off again, and searches
    // then find nothing.
    HostFindCallback find_ = nullptr;
    HostOperationCallback operation_ = nullptr;
};
