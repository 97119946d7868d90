// French additional information: texts of the "COMP" records (morph/lang/addinfo.h) that the
// paradigm tables cannot hold, such as the mark "WF_IMP_VA_VAS" of a verb whose imperative has
// a second form (va, vas).
#pragma once

#include <cstdint>

#include "morph/lang/addinfo.h"

// Lookup modes of the French component.
inline constexpr int32_t VELT_AIF_RECORD = 1;     // the record's bytes
inline constexpr int32_t VELT_AIF_IMPERATIVE = 2; // a text that begins with the mark
inline constexpr char VELT_FRA_IMPERATIVE_MARK[] = "WF_IMP_VA_VAS";

class CVELT_AddInfoFra : public CVELT_CachingAddInfo {
public:
    using CVELT_CachingAddInfo::CVELT_CachingAddInfo;

    // 63 without a record file, for a negative reference (-1 also sets the size to 0), a record
    // that cannot be read, an unknown mode or nothing found. Mode 1: an empty record 63; no size
    // pointer 54; with a buffer of the record's length or more 0 and the copy, else 54; the size
    // becomes the record length. Mode 2: 0 and size 0 when a text, upper-cased in place, begins
    // with the mark. A missing size pointer is never written.
    tagVELTErrorCode Lookup(int32_t reference, int32_t kind, void* buffer, uint64_t* size) override;
    // French words have no marks of these kinds: 0, the flag and entry left as they were.
    tagVELTErrorCode IsWordAllowed(const _VELT_Article* article, int32_t* allowed) override;
    tagVELTErrorCode GetSuggestion(const _VELT_Article* article, _VELT_Article* out) override;

protected:
    ~CVELT_AddInfoFra() = default;
};

// The French factory: kind 800 makes a CVELT_AddInfoFra, bound with its record file.
class CVELT_FactoryAddInfFra : public CVELT_FactoryAddInf {
public:
    using CVELT_FactoryAddInf::CVELT_FactoryAddInf;

    CVELT_IUnknown* CreateObject(CVELT_IUnknown* outer, uint64_t kind) override;
    tagVELTErrorCode Bind(uint64_t kind, CVELT_IUnknown* object) override;

protected:
    ~CVELT_FactoryAddInfFra() = default;
};

// (outer, out factory, source kept with a reference): 6 out of memory, 50 without an out
// pointer.
tagVELTErrorCode CreateFactoryAddInfFra(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                        CVELT_IUnknown* source);
