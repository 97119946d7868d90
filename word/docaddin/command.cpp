/*
 * Makes a plain command sink: CreateCmdSink clears the caller's pointer, builds the object through
 * NewComponent and hands it out as its interface. The class adds only the QueryInterface answer to
 * the inherited ones.
 */
#include "word/docaddin/command.h"

namespace {

class CPlainCmdSink : public CVELT_ICmdSink {
public:
    using CVELT_ICmdSink::CVELT_ICmdSink;
    tagVELTErrorCode QueryInterface(VELT_IID id, void** out) override {
        return AnswerOwnQuery(static_cast<CVELT_ICmdSink*>(this), id, out);
    }
};

} // namespace

tagVELTErrorCode CreateCmdSink(CVELT_IUnknown* outer, CVELT_ICmdSink** out) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    CPlainCmdSink* sink = nullptr;
    const tagVELTErrorCode code = NewComponent(&sink, outer);
    if (code != VELT_OK) return code;
    *out = sink;
    return VELT_OK;
}
