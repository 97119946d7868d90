// The morphology engine's interface as its callers in other modules see it: the records that
// cross it (dictionary description and result, query request and input, dialog request, the
// caller's result buffer) and `CVELT_IMorphLib` itself, made by an engine library's
// DLL_CreateInstance under `VELT_IID_MORPHLIB`. A caller includes this header alone, never the
// engine's own.
//
// What must stay true: the layouts and the slot order are pinned, as other modules build and
// read them; never reorder.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/component.h"
#include "base/errors.h"

inline constexpr VELT_IID VELT_IID_MORPHLIB = 603;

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

class CVELT_IMorphLib : public CVELT_IUnknown {
public:
    using CVELT_IUnknown::CVELT_IUnknown;

    virtual tagVELTErrorCode Reserved(void* argument) = 0;
    virtual tagVELTErrorCode Initialize() = 0;
    virtual tagVELTErrorCode Terminate(uint8_t unused) = 0;
    virtual tagVELTErrorCode SetOption(int32_t type, int32_t value) = 0;
    virtual tagVELTErrorCode GetOption(int32_t type, int32_t* out) = 0;
    virtual tagVELTErrorCode OpenDictionary(const tagMorphLexDesc* desc,
                                            tagMorphLexResult* result) = 0;
    virtual tagVELTErrorCode CloseDictionary(void* handle, uint8_t unused) = 0;
    virtual tagVELTErrorCode CreateContext(void** out) = 0;
    virtual tagVELTErrorCode ReleaseContext(void* context) = 0;
    virtual tagVELTErrorCode Query(void* context, const tagMorphRequest* request,
                                   const tagMorphInput* input, _MorphReturnBuf* out) = 0;
    virtual tagVELTErrorCode ShowParadigm(void* context, const tagMorphDialogRequest* request,
                                          const tagMorphInput* input, _MorphReturnBuf* out) = 0;

protected:
    ~CVELT_IMorphLib() = default;
};
