// docaddin's command interface, the sink through which a long-running command reports its begin
// and end and asks the user whether to go on, and the context the application object fills and
// hands to each command's creator (which copies what it needs and keeps no pointer to it).
//
// The slot order crosses library boundaries (the hyphenate command's host exports): never reorder.
#pragma once

#include <cstdint>

#include "base/component.h"

class CVELT_IWordBasic;
class CVeltWLib;

class CVELT_ICmd : public CVELT_IUnknown {
public:
    using CVELT_IUnknown::CVELT_IUnknown;
    // Runs the command; each command reports its own failures to the user.
    virtual tagVELTErrorCode Execute() = 0;

protected:
    ~CVELT_ICmd() = default;
};

// The base answers are those of a plain sink: go on (0) where nothing is asked, stop where a
// question would need a user.
class CVELT_ICmdSink : public CVELT_IUnknown {
public:
    using CVELT_IUnknown::CVELT_IUnknown;
    virtual tagVELTErrorCode OnBegin() { return VELT_OK; }
    virtual tagVELTErrorCode OnEnd(tagVELTErrorCode result, int32_t /*showMessage*/) {
        return result;
    }
    virtual tagVELTErrorCode Notify(int32_t /*argument*/) { return VELT_OK; }
    virtual tagVELTErrorCode AskContinueAfterSelection() { return VELT_E_END_OF_DATA; }
    virtual tagVELTErrorCode AskContinueFromStart() { return VELT_E_END_OF_DATA; }
    virtual tagVELTErrorCode AskContinueAfterStop() { return VELT_E_STOPPED; }

protected:
    ~CVELT_ICmdSink() = default;
};

// A plain sink with the base answers. *out none unless 0; 6 when out of memory.
[[nodiscard]] tagVELTErrorCode CreateCmdSink(CVELT_IUnknown* outer, CVELT_ICmdSink** out);

struct CommandContext {
    CVeltWLib* application = nullptr; // not used by the creators
    CVELT_IWordBasic* word = nullptr; // not owned; none outside Word
    uint16_t wordMajorVersion = 0;    // 0 outside Word
    uint16_t wordMinorVersion = 0;
    uint16_t wordLanguage = 0;
    uint16_t addInId = 0;
    uint16_t interfaceLanguage = 0;
    void* dialogFont = nullptr; // an HFONT of the application's dialog font; none without one
    const char* helpFile = nullptr;
};

// The command creators' shape.
using CommandCreator = tagVELTErrorCode (*)(CVELT_IUnknown* outer, CVELT_ICmd** out,
                                            const CommandContext* context);
