// The document access manager: every query of the search position, every search, every read of a
// hit and every replacement of formsearch goes through one. `CVELT_WApiMngrWB` runs Word commands
// through a Word automation object of its own; `CVELT_WApiMngrCOM` calls back into a host through
// the two callbacks of api/hostcallbacks.h and does nothing for the rest.
//
// The slot order is the interface's and crosses library boundaries: never reorder.
#pragma once

#include <cstdint>

#include "base/component.h"
#include "word/formsearch/api/hostcallbacks.h"

struct WllCommandRecord;
struct WllCommandCodeRecord;
struct WllMenuRecord;
struct WllToolbarRecord;
struct WllButtonRecord;

// The manager's own answers besides Word's errors.
namespace wapierror {
inline constexpr int16_t Ok = 0;
inline constexpr int16_t MissingArgument = 5017; // a text, buffer or out argument that is none
} // namespace wapierror

// Bits of the search flags and mask; bit n of the mask says that Word's find field of bit n is
// sent, bit n of the flags gives its value.
namespace searchflag {
inline constexpr uint16_t Backward = 0x0001;    // 217
inline constexpr uint16_t WholeWords = 0x0002;  // 206
inline constexpr uint16_t MatchCase = 0x0004;   // 207
inline constexpr uint16_t Wildcards = 0x0008;   // 755
inline constexpr uint16_t Format = 0x0040;      // 203; without it 116 runs first
inline constexpr uint16_t ReplaceOnce = 0x0200; // 483, replacement only
} // namespace searchflag

class CVELT_IWApiMngr : public CVELT_IUnknown {
public:
    using CVELT_IUnknown::CVELT_IUnknown;

    virtual uint32_t SetCodePage(uint32_t codePage) = 0;
    virtual int16_t WordCmd32866(const char* text) = 0;
    virtual int16_t GetAppInfo(char* buffer, uint16_t size, int16_t item) = 0;
    virtual int16_t GetWordLanguage(uint16_t* out) = 0;
    virtual int16_t GetWordVersion(uint16_t* out) = 0;
    virtual int16_t IsAtDocumentEnd(int32_t* flag) = 0;
    virtual int16_t IsAtDocumentStart(int32_t* flag) = 0;
    virtual int16_t WordCmd49193(int16_t value) = 0;
    virtual int16_t WordCmd32839(int16_t value) = 0;
    virtual int16_t CollapseToStart() = 0;
    virtual int16_t CollapseToEnd() = 0;
    virtual int16_t WordCmd32791(int32_t* out, const char* first, const char* second) = 0;
    virtual int16_t DocCommandSequence() = 0;
    virtual int16_t WordCmd168(const char* text) = 0;
    virtual int16_t WordCmd32897(int16_t value) = 0;
    virtual int16_t WordCmd109() = 0;
    virtual int16_t BeginSearch(const char* pattern, uint16_t flags, uint16_t mask,
                                uint32_t codePage) = 0;
    virtual int16_t WordCmd116() = 0;
    virtual int16_t GetFound(int32_t* flag) = 0;
    virtual int16_t WordCmd122(const char* text) = 0;
    virtual int16_t WordCmd122Field(const char* text) = 0;
    virtual int16_t WordCmd110() = 0;
    virtual int16_t ReplaceHit(const char* text, const char* replacement, uint16_t flags,
                               uint16_t mask, uint32_t codePage) = 0;
    virtual int16_t WordCmd237() = 0;
    virtual int16_t GoToDocumentEnd(int16_t value) = 0;
    virtual int16_t WordCmd32795(int32_t* flag, const char* text) = 0;
    virtual int16_t WordCmd32805(char* buffer, uint16_t size, int16_t value) = 0;
    virtual int16_t WordCmd32928(int16_t value) = 0;
    virtual int16_t WordCmd79(const char* text) = 0;
    virtual int16_t WordCmd86(const char* first, const char* second) = 0;
    virtual int16_t FindHeading(int16_t level, int32_t position, int32_t* flag) = 0;
    virtual int16_t FindText(const char* pattern, int16_t backward, int16_t matchCase,
                             uint32_t codePage) = 0;
    virtual int16_t WordCmd33249(intptr_t* out) = 0;
    virtual int16_t WordCmd33041Flag(int32_t* flag) = 0;
    virtual int16_t GetSelectionEnd(int32_t* out) = 0;
    virtual int16_t GetSelectionStart(int32_t* out) = 0;
    virtual int16_t GetText(char* buffer, int32_t start, int32_t end, uint16_t size,
                            uint32_t codePage) = 0;
    virtual int16_t QueryTableCommands(int32_t* index) = 0;
    virtual int16_t WordCmd32845(int16_t value) = 0;
    virtual int16_t WordCmd742() = 0;
    virtual int16_t WordCmd32787() = 0;
    virtual int16_t InsertSpaces(int32_t count) = 0;
    virtual int16_t CheckPosition(int32_t* flag, int32_t position, int32_t limit) = 0;
    virtual int16_t WordCmd33106(int32_t* flag) = 0;
    virtual int16_t WordCmd49159(int16_t first, int16_t second) = 0;
    virtual int16_t WordCmd49158(int16_t first, int16_t second) = 0;
    virtual int16_t WordCmd33194(const char* text) = 0;
    virtual int16_t SearchNext() = 0;
    virtual int16_t Spare1(intptr_t unused) = 0;
    virtual int16_t Spare2(intptr_t unused) = 0;
    virtual int16_t WordCmd33041(int16_t value) = 0;
    virtual int16_t WordCmd33047() = 0;
    virtual int16_t PrepareHit() = 0;
    virtual int16_t GetHitText(char* buffer, uint16_t size, uint32_t codePage) = 0;
    virtual int16_t WordCmd32804(int16_t value) = 0;
    virtual int16_t SetSelRange(int32_t start, int32_t end) = 0;
    virtual int16_t WordCmd32793(const char* first, const char* second) = 0;
    virtual int16_t GoToDocumentStart(int16_t value) = 0;
    virtual int16_t RunTableCommand(int32_t index) = 0;
    virtual int16_t WordCmd139() = 0;
    virtual int16_t WordCmd503(const char* text, int16_t value) = 0;
    virtual int16_t WordCmd521(const char* text) = 0;
    virtual int16_t WordCmd33007(int16_t value) = 0;
    virtual int16_t WordCmd32827(char* buffer, uint16_t size) = 0;
    virtual int16_t IsSelectionNonEmpty(int32_t* flag, int16_t forward) = 0;
    virtual int16_t SetFindCallback(HostFindCallback callback) = 0;
    virtual int16_t SetOperationCallback(HostOperationCallback callback) = 0;
    virtual int16_t RegisterCommands(int16_t addInId, uint16_t language, const int32_t* commandIds,
                                     int32_t commandIdCount, const WllCommandRecord* commands,
                                     int32_t commandCount, const WllCommandCodeRecord* codes,
                                     int32_t codeCount, const WllMenuRecord* menus,
                                     int32_t menuCount, const WllToolbarRecord* toolbars,
                                     int32_t toolbarCount, const WllButtonRecord* buttons,
                                     int32_t buttonCount, void* resourceModule) = 0;

protected:
    ~CVELT_IWApiMngr() = default;
};

// Word access: a manager and its own Word automation object (made for the running Word, with the
// same outer object); 6 when either cannot be made, and then neither remains.
[[nodiscard]] tagVELTErrorCode CreateWApiMngrWB(CVELT_IUnknown* outer, CVELT_IWApiMngr** out);
// Callback access: a manager with no pattern, an empty hit buffer, positions 0 and no callbacks.
[[nodiscard]] tagVELTErrorCode CreateWApiMngrCOM(CVELT_IUnknown* outer, CVELT_IWApiMngr** out);
