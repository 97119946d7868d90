// Callback access: the host's find and operation callbacks.
#include "word/formsearch/wapimngrcom.h"

#include <algorithm>
#include <cstring>

// Carries the engine's searches and replacements out through two host functions. BeginSearch keeps
// the pattern and flags, CallFind runs the find callback with them, and SearchNext repeats that
// call with the same kept values. GetFound and GetHitText read the kept result without asking the
// host again. Moves, end queries and replacement pass through Operation and need no earlier
// search.
tagVELTErrorCode CVELT_WApiMngrCOM::QueryInterface(VELT_IID id, void** out) {
    return AnswerOwnQuery(this, id, out);
}

void CVELT_WApiMngrCOM::CallFind(const char* pattern) {
    // The old result goes before the host is looked for, so a search without a callback cannot
    // show the previous hit.
    found_ = 0;
    std::memset(hit_, 0, sizeof hit_);
    // No host to ask finds nothing.
    if (!find_) return;
    const int32_t result = find_(pattern, hit_, &start_, &end_, Forward());
    // A host may fill the whole buffer: the last byte stays the terminator, so no read of the
    // hit runs past it.
    hit_[sizeof hit_ - 1] = 0;
    // The host answers 0 for a hit, the reverse of the flag kept here: 0 gives 1, anything else
    // gives 0.
    found_ = result == 0 ? 1 : 0;
}

int32_t CVELT_WApiMngrCOM::Operation(int32_t code, int16_t flag, const char* text) {
    return operation_ ? operation_(code, flag, text) : 0;
}

int16_t CVELT_WApiMngrCOM::BeginSearch(const char* pattern, uint16_t flags, uint16_t mask,
                                       uint32_t) {
    found_ = 0;
    if (!pattern) return wapierror::MissingArgument;
    pattern_ = pattern;
    (void)mask; // only the direction reaches the host
    // Must be stored before CallFind, which takes the direction from it.
    flags_ = flags;
    CallFind(pattern_.c_str());
    return 0;
}

int16_t CVELT_WApiMngrCOM::SearchNext() {
    CallFind(pattern_.c_str());
    return 0;
}

int16_t CVELT_WApiMngrCOM::GetFound(int32_t* flag) {
    if (flag) *flag = found_;
    return 0;
}

int16_t CVELT_WApiMngrCOM::GetHitText(char* buffer, uint16_t size, uint32_t) {
    if (!buffer) return wapierror::MissingArgument;
    if (size == 0) return 0;
    // The size 0 case has to be gone by now, since size - 1u would wrap to a huge length. With
    // size 16 and a 40-byte hit, 15 bytes are copied and the terminator takes the last place.
    const size_t n = strnlen(hit_, std::min<size_t>(size - 1u, sizeof hit_ - 1));
    std::memcpy(buffer, hit_, n);
    buffer[n] = 0;
    return 0;
}

int16_t CVELT_WApiMngrCOM::ReplaceHit(const char*, const char* replacement, uint16_t flags,
                                      uint16_t, uint32_t) {
    // The direction comes from this call's flags, not from those of the last search: 0x0201 gives
    // 0, 0x0200 gives 1.
    const int16_t forward = (flags & searchflag::Backward) ? 0 : 1;
    (void)Operation(hostop::ReplaceCurrentHit, forward, replacement); // its answer means nothing
    return 0;
}

int16_t CVELT_WApiMngrCOM::GoToDocumentStart(int16_t) {
    (void)Operation(hostop::ToDocumentStart, 1, nullptr); // its answer means nothing
    return 0;
}

int16_t CVELT_WApiMngrCOM::GoToDocumentEnd(int16_t) {
    (void)Operation(hostop::ToDocumentEnd, 0, nullptr); // its answer means nothing
    return 0;
}

int16_t CVELT_WApiMngrCOM::IsAtDocumentEnd(int32_t* flag) {
    const int32_t answer = Operation(hostop::AtDocumentEnd, 0, nullptr);
    if (flag) *flag = answer;
    return 0;
}

int16_t CVELT_WApiMngrCOM::IsAtDocumentStart(int32_t* flag) {
    const int32_t answer = Operation(hostop::AtDocumentStart, 1, nullptr);
    if (flag) *flag = answer;
    return 0;
}

int16_t CVELT_WApiMngrCOM::IsSelectionNonEmpty(int32_t* flag, int16_t forward) {
    const int32_t answer = Operation(hostop::HasSelection, forward, nullptr);
    if (flag) *flag = answer;
    return 0;
}

int16_t CVELT_WApiMngrCOM::SetFindCallback(HostFindCallback callback) {
    find_ = callback;
    return 0;
}

int16_t CVELT_WApiMngrCOM::SetOperationCallback(HostOperationCallback callback) {
    operation_ = callback;
    return 0;
}

tagVELTErrorCode CreateWApiMngrCOM(CVELT_IUnknown* outer, CVELT_IWApiMngr** out) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    CVELT_WApiMngrCOM* manager = nullptr;
    const tagVELTErrorCode made = NewComponent(&manager, outer);
    *out = manager;
    return made;
}
