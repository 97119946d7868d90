// The engine's own side of the records that cross its interface (api/morphlibiface.h): the
// operations that fill the caller's result buffer, and the reading record a query context keeps.
//
// What must stay true: nothing is written past an area's capacity, and an allocator that gives
// nothing leaves the area and its counts as they were (6).
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/containers.h"
#include "base/errors.h"
#include "engines/morphology/api/morphlibiface.h"
#include "morph/analysis.h"

class CVELT_IChar;
class CVELT_IMorf;

// The engine's own result buffer over the general heap.
class mrb_t final : public _MorphReturnBuf {
public:
    mrb_t() = default;
    ~mrb_t();
    mrb_t(const mrb_t&) = delete;
    mrb_t& operator=(const mrb_t&) = delete;
    void* Allocate(uint64_t size) override;
    void Free(void* block) override;
};

// Result operations; 6 when the allocator gives nothing (the buffer then stays as it was).
tagVELTErrorCode ResetResult(_MorphReturnBuf* out);
void ClearCounts(_MorphReturnBuf* out);
void ClearStrings(_MorphReturnBuf* out);
tagVELTErrorCode AppendString(_MorphReturnBuf* out, const char16_t* text);
tagVELTErrorCode AppendStringTerminator(_MorphReturnBuf* out);
// The pairs up to and including the first whose code is 0.
tagVELTErrorCode AppendPairs(_MorphReturnBuf* out, const tagMorphPair* pairs);
tagVELTErrorCode AppendPairTerminator(_MorphReturnBuf* out);
void CountResult(_MorphReturnBuf* out);

// A request as the queries read it.
inline constexpr int kMaxAttributeItems = 10;
inline constexpr int kMaxOtherItems = 3;
struct SParsedRequest {
    uint32_t kind = 0;
    uint32_t mask = 0;
    tagMorphRequestItem attributes[kMaxAttributeItems] = {};
    int attributeCount = 0;
    tagMorphRequestItem second[kMaxOtherItems] = {};
    int secondCount = 0;
    tagMorphRequestItem third[kMaxOtherItems] = {};
    int thirdCount = 0;
};
bool ParseRequestItems(SParsedRequest* parsed, const tagMorphRequest* request);

// Part-of-speech code to word-class number; 0 for a code not in the table.
uint32_t MapWordClass(int32_t partOfSpeech);

// A reading kept in a query context.
struct SArtInfo {
    tagAnalysisItem item;
    char normal[64];
    char16_t normalW[64];
    uint32_t articleCode;
    uint32_t wordClass;
    uint32_t reserved;
};

using SArtInfoList = CTList<SArtInfo>;

void MakeReadingRecord(SArtInfo* record, const tagAnalysisItem* item);
// The normal form in the dictionary's letter code, then as UTF-16 through the code page.
tagVELTErrorCode FillNormalForm(SArtInfo* record, CVELT_IMorf* morf, CVELT_IChar* chars,
                                uint32_t codePage);
// Appends a copy unless an equal reading is listed (*added false then); 6 without memory.
tagVELTErrorCode AddUnique(SArtInfoList* list, const SArtInfo& record, bool* added);

// The pair run of a reading: (1, code) for attribute 2, (2, class) for attribute 3, in request
// order, then (0, 0). Room for kMaxAttributeItems + 1 pairs.
void MakePairRun(const SParsedRequest& request, const SArtInfo& record, tagMorphPair* run);
