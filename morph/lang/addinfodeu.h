// The German additional information (component 800): per-article records that say how a word
// behaves in compounds and whether it stands as a word of its own. Entries of a record (texts
// of a two-letter tag, optional blanks and a value):
//   "RR"  kind 3: the word stands alone (no value)
//   "CO"  kind 4: a link digit '0'-'7' (bit 0 first part, bit 1 middle part, bit 2 last part)
//   "SP"  kind 5: a linking element the word takes as a compound part (several: commas)
//   "SM"  kind 6: an ending the word drops as a compound part (several: commas)
#pragma once

#include <cstdint>

#include "morph/lang/addinfo.h"

// Entry kinds of the German Lookup.
enum tagAddInfoKindDeu : int32_t {
    VELT_AIK_DEU_RECORD = 1,
    VELT_AIK_DEU_STANDS_ALONE = 3, // "RR"
    VELT_AIK_DEU_LINKS = 4,        // "CO"
    VELT_AIK_DEU_LINKING = 5,      // "SP"
    VELT_AIK_DEU_DROPPED = 6,      // "SM"
};

// The largest record file the German component reads whole: the compound analysis asks the
// record of nearly every candidate part it finds, and a read from the file for each would cost
// it more than its lookups.
inline constexpr uint32_t VELT_ADDINFO_DEU_PRELOAD_LIMIT = 16u << 20;

class CVELT_AddInfoDeu : public CVELT_CachingAddInfo {
public:
    // The compound analysis asks its parts' records again (the linking spellings of the first
    // and middle part after the last part's link digits): the last few records stay cached.
    explicit CVELT_AddInfoDeu(CVELT_IUnknown* outer = nullptr) : CVELT_CachingAddInfo(outer) {
        KeepRecords(4);
        PreloadRecords(VELT_ADDINFO_DEU_PRELOAD_LIMIT);
    }

    // 50 without a size pointer (nothing changes); 63 when there is no record file, the
    // reference is -1 (size 0) or cannot be read, the kind is unknown or the record has no such
    // entry. Found:
    //   kind 1: the record's bytes (size its length);
    //   kind 3: nothing to copy (size 0) - without a buffer 54, which callers take as "found";
    //   kind 4: the distinct digits of the "CO" entries in their order;
    //   kinds 5, 6: the values of the "SP" or "SM" entries joined by commas.
    // Kinds 4-6 end the value with a NUL and need a size above its length; kinds 1 and 3 need
    // their size. Too small a size (or no buffer) gives 54 with the size needed.
    tagVELTErrorCode Lookup(int32_t reference, int32_t kind, void* buffer, uint64_t* size) override;
    // 50 for a missing argument. The flag is 0 only for a record without "RR"; an article
    // without record (-1) stands (flag 1). Another lookup failure is answered with the flag 1.
    tagVELTErrorCode IsWordAllowed(const _VELT_Article* article, int32_t* allowed) override;

protected:
    ~CVELT_AddInfoDeu() = default;
};

// The German factory: kind 800 makes a CVELT_AddInfoDeu, bound with its record file.
class CVELT_FactoryAddInfDeu : public CVELT_FactoryAddInf {
public:
    using CVELT_FactoryAddInf::CVELT_FactoryAddInf;

    CVELT_IUnknown* CreateObject(CVELT_IUnknown* outer, uint64_t kind) override;
    tagVELTErrorCode Bind(uint64_t kind, CVELT_IUnknown* object) override;

protected:
    ~CVELT_FactoryAddInfDeu() = default;
};

// (outer, out factory, source kept with a reference): 6 out of memory, 50 without an out
// pointer.
tagVELTErrorCode CreateFactoryAddInfDeu(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                        CVELT_IUnknown* source);
