/*
 * Serves a verb mark and the raw bytes of a cached record, and answers the word and suggestion
 * questions with 0 without touching their outputs. Lookup settles a missing file and the reference
 * -1 first, loads the record, and then either copies it or walks its NUL-ended texts up to the
 * first that begins with the mark. The walk changes the cached bytes, which later lookups of that
 * record share.
 */
#include "morph/lang/addinfofra.h"

#include <cstring>

#include "base/strings.h"
#include "morph/langobject.h"

tagVELTErrorCode CVELT_AddInfoFra::Lookup(int32_t reference, int32_t kind, void* buffer,
                                          uint64_t* size) {
    if (!Records()) return VELT_E_NO_INFORMATION;
    if (reference == -1) {
        if (size) *size = 0;
        return VELT_E_NO_INFORMATION;
    }
    if (!LoadRecord(reference)) return VELT_E_NO_INFORMATION;
    const uint16_t length = CachedLength();
    if (kind == VELT_AIF_RECORD) {
        if (length == 0) return VELT_E_NO_INFORMATION;
        if (!size) return VELT_E_BUFFER_TOO_SMALL;
        const bool room = buffer && *size >= length;
        *size = length;
        if (!room) return VELT_E_BUFFER_TOO_SMALL;
        std::memcpy(buffer, Record(), length);
        return VELT_OK;
    }
    if (kind != VELT_AIF_IMPERATIVE) return VELT_E_NO_INFORMATION;
    const size_t mark = sizeof VELT_FRA_IMPERATIVE_MARK - 1;
    for (uint32_t at = 0; at < length;) {
        char* text = Record() + at;
        const size_t textLength = std::strlen(text);
        // This works on the cache itself, so a kind-1 lookup served from the same cached record
        // afterwards copies the upper-cased text.
        UpperCaseAscii(text);
        if (textLength >= mark && std::memcmp(text, VELT_FRA_IMPERATIVE_MARK, mark) == 0) {
            if (size) *size = 0;
            return VELT_OK;
        }
        // Steps over the NUL: a text of 13 letters at 0 puts the next at 14. A last text without
        // its own NUL ends at the one kept behind the record, which takes at past length and ends
        // the loop.
        at += static_cast<uint32_t>(textLength) + 1;
    }
    return VELT_E_NO_INFORMATION;
}

// The caller must set the flag beforehand, because 0 comes back with it unwritten.
tagVELTErrorCode CVELT_AddInfoFra::IsWordAllowed(const _VELT_Article*, int32_t*) {
    return VELT_OK;
}

tagVELTErrorCode CVELT_AddInfoFra::GetSuggestion(const _VELT_Article*, _VELT_Article*) {
    return VELT_OK;
}

CVELT_IUnknown* CVELT_FactoryAddInfFra::CreateObject(CVELT_IUnknown* outer, uint64_t kind) {
    return NewObjectOfKind<CVELT_AddInfoFra, CVELT_IAddInfo>(outer, kind, VELT_CID_ADDINFO);
}

tagVELTErrorCode CVELT_FactoryAddInfFra::Bind(uint64_t kind, CVELT_IUnknown* object) {
    return BindWithRecords(kind, object);
}

tagVELTErrorCode CreateFactoryAddInfFra(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                        CVELT_IUnknown* source) {
    return NewFactory<CVELT_FactoryAddInfFra>(outer, out, source);
}
