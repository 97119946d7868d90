// The records that cross the morphology engine's interface: the dictionary description and
// result, the query request, input and dialog request, and the caller's result buffer with the
// operations that fill it. Callers in other modules build and read these records, so their
// layouts are pinned below. Also the reading record a query context keeps.
//
// What must stay true: nothing is written past an area's capacity, and an allocator that gives
// nothing leaves the area and its counts as they were (6).
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/containers.h"
#include "morph/analysis.h"
#include "base/errors.h"

class CVELT_IChar;
class CVELT_IMorf;

struct tagMorphLexDesc {
    const char16_t* path; // NUL-terminated
    uint8_t create;       // user dictionaries: create a missing file
    uint32_t kind;        // 1 main, 2 user
    uint32_t type;        // user: 0 from the file, 2 user vocabulary file, 3 word list
    uint16_t langId;
};
static_assert(sizeof(void*) != 8 || sizeof(tagMorphLexDesc) == 24);
static_assert(offsetof(tagMorphLexDesc, create) == sizeof(void*));
static_assert(sizeof(void*) != 8 || offsetof(tagMorphLexDesc, kind) == 12);
static_assert(sizeof(void*) != 8 || offsetof(tagMorphLexDesc, langId) == 20);

struct tagMorphLexResult {
    char16_t* name; // only emptied
    uint64_t nameSize;
    void* handle;
    uint32_t type;
    uint16_t langId;
};
static_assert(sizeof(void*) != 8 || sizeof(tagMorphLexResult) == 32);
static_assert(sizeof(void*) != 8 || offsetof(tagMorphLexResult, handle) == 16);
static_assert(sizeof(void*) != 8 || offsetof(tagMorphLexResult, langId) == 28);

struct tagMorphRequestItem {
    uint32_t category;
    uint32_t code;
    uint32_t parameter;
};
static_assert(sizeof(tagMorphRequestItem) == 12);

struct tagMorphRequest {
    uint32_t kind; // 2 analysis, 3 suggestions, 100 analysis with word forms
    const tagMorphRequestItem* items;
    uint64_t count;
};
static_assert(sizeof(void*) != 8 || sizeof(tagMorphRequest) == 24);
static_assert(sizeof(void*) != 8 || offsetof(tagMorphRequest, items) == 8);

struct tagMorphInput {
    const char16_t* text;
    uint64_t length;
    uint64_t selectionStart;
    uint64_t selectionLength;
    void* const* handles;
    uint64_t handleCount;
};
static_assert(sizeof(void*) != 8 || sizeof(tagMorphInput) == 48);
static_assert(sizeof(void*) != 8 || offsetof(tagMorphInput, handles) == 32);

struct tagMorphDialogRequest {
    uint32_t kind; // 1 the paradigm dialog
    void* parent;
    uint64_t reserved[2];
    void* wordFont;
    void* interfaceFont;
    void* termFont;
};
static_assert(sizeof(void*) != 8 || sizeof(tagMorphDialogRequest) == 56);
static_assert(sizeof(void*) != 8 || offsetof(tagMorphDialogRequest, wordFont) == 32);

// Attribute codes of category-1 request items.
inline constexpr uint32_t kMorphAttrNormalForm = 1;
inline constexpr uint32_t kMorphAttrArticleCode = 2;
inline constexpr uint32_t kMorphAttrWordClass = 3;

struct tagMorphPair {
    int32_t code;
    int32_t value;
};
static_assert(sizeof(tagMorphPair) == 8);

// The caller's result buffer: its allocator and seven 64-bit fields.
class _MorphReturnBuf {
public:
    virtual void* Allocate(uint64_t size) = 0;
    virtual void Free(void* block) = 0; // accepts none

    uint64_t resultCount = 0;
    char16_t* strings = nullptr;
    uint64_t stringCapacity = 0;
    uint64_t stringLength = 0;
    tagMorphPair* pairs = nullptr;
    uint64_t pairCapacity = 0;
    uint64_t pairCount = 0;

protected:
    _MorphReturnBuf() = default;
    ~_MorphReturnBuf() = default;
};
static_assert(sizeof(void*) != 8 || sizeof(_MorphReturnBuf) == 64);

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
