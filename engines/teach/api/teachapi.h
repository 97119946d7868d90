// What a host sees of vocabkit's teach engine: the records the engine exchanges with its
// callers, its teach codes and the engine interface (kind 104 of DLL_CreateInstance).
// Header-only, so that the harness and the host programs take the layout without linking the
// engine.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/component.h"

struct tagTeachWordRequest {
    const char* text;
    uint16_t textLength;
    uint16_t wordStart;
    uint16_t wordLength;
    uint16_t mainCount;
    uint16_t userCount;
    const uint32_t* mainIds;
    const uint32_t* userIds;
};
static_assert(sizeof(tagTeachWordRequest) == 40);
static_assert(offsetof(tagTeachWordRequest, mainIds) == 24);

struct tagTeachWordQuery {
    uint16_t itemIndex;
    uint16_t reserved1;
    uint32_t reserved2;
    uint16_t subclass;
    uint16_t node;
    uint8_t caseMode;
    uint8_t minimumLevel;
    uint16_t reserved3;
    uint32_t dictionaryBit;
    uint32_t reserved4;
    const uint8_t* inputMask;
    const uint8_t* positionMask;
    uint64_t reserved5;
};
static_assert(sizeof(tagTeachWordQuery) == 48);
static_assert(offsetof(tagTeachWordQuery, inputMask) == 24);

struct tagTeachFilterResult {
    uint16_t bestIndex;
    uint16_t reserved1;
    uint32_t value;
    uint16_t subclass;
    uint16_t reserved2;
    uint8_t caseMode;
    uint8_t level;
    uint16_t reserved3;
    uint8_t* itemMask;
    uint8_t* positionMask;
    uint8_t* nodeMask;
    uint8_t caseKindMask;
    uint8_t levelMask;
    uint16_t reserved4;
    uint32_t reserved5;
};
static_assert(sizeof(tagTeachFilterResult) == 48);
static_assert(offsetof(tagTeachFilterResult, itemMask) == 16);
static_assert(offsetof(tagTeachFilterResult, caseKindMask) == 40);

struct tagTeachWordInfo {
    uint16_t lemmaStart;
    uint16_t lemmaLength;
    uint32_t status;
    uint16_t count;
    uint16_t length;
    uint16_t capacity;
    uint16_t reserved1;
    char* buffer;
    uint16_t idCapacity;
    uint16_t idCount;
    uint32_t reserved2;
    uint32_t* ids;
    uint64_t result;
    uint16_t subclass;
    uint16_t level;
    uint32_t reserved3;
};
static_assert(sizeof(tagTeachWordInfo) == 56);
static_assert(offsetof(tagTeachWordInfo, buffer) == 16);
static_assert(offsetof(tagTeachWordInfo, ids) == 32);
static_assert(offsetof(tagTeachWordInfo, result) == 40);

// Status of a word check: the word is unknown to the dictionaries asked.
inline constexpr uint32_t kTeachStatusUnknown = 1;
// Status: the output did not fit.
inline constexpr uint32_t kTeachStatusNoRoom = 5;

inline constexpr uint16_t kTeachOk = 0;
inline constexpr uint16_t kTeachFailed = 2;
inline constexpr uint16_t kTeachCancelled = 15;
inline constexpr uint16_t kTeachMainNotFound = 17;
inline constexpr uint16_t kTeachUserNotFound = 18;

class CVELT_ITeach : public CVELT_IUnknown {
public:
    using CVELT_IUnknown::CVELT_IUnknown;

    virtual tagVELTErrorCode GetVersion(uint16_t version[5]) = 0;
    virtual uint16_t Init(uint64_t value, const uint8_t special[10]) = 0;
    virtual uint16_t Terminate(uint64_t value) = 0;
    virtual uint16_t OpenMdr(const char* path, uint16_t* langId, uint32_t* id) = 0;
    virtual uint16_t CloseMdr(uint32_t id) = 0;
    virtual uint16_t OpenUdr(const void* reference, uint32_t* id, uint32_t value) = 0;
    virtual uint16_t CloseUdr(uint32_t id) = 0;
    virtual uint16_t SetOptions(uint64_t value) = 0;
    virtual uint16_t GetOptions(uint64_t value) = 0;
    virtual uint16_t OptionsDlg(uint64_t a, uint64_t b, uint64_t c) = 0;
    virtual uint16_t Check(uint32_t mode, const tagTeachWordRequest* request,
                           tagTeachWordInfo* info) = 0;
    virtual uint16_t HomonimDlg(const tagTeachWordRequest* request, void* owner,
                                uint32_t flags) = 0;
    virtual uint16_t AddDlg(const tagTeachWordRequest* request, tagTeachWordInfo* result,
                            uint64_t callerValue, void* owner, uint32_t flags) = 0;
    virtual uint16_t DelDlg(const tagTeachWordRequest* request, tagTeachWordInfo* result,
                            uint64_t callerValue, void* owner, uint32_t flags) = 0;
    virtual uint16_t AddUdr(uint32_t id, const tagTeachWordQuery* query) = 0;
    virtual uint16_t DelUdr(uint32_t id, const tagTeachWordQuery* query) = 0;
    // Teaches the word without a dialog as the first synthesised candidate of the wanted
    // class, a pair {class, flag mask} (none: any candidate; mask 0xFFFFFFFF: any flags), into
    // the request's first user dictionary.
    virtual uint16_t MatchArticleClass(const tagTeachWordRequest* request,
                                       const uint32_t* wanted) = 0;
    virtual uint16_t ExplainWord(uint32_t mode, const tagTeachWordRequest* request, uint16_t* count,
                                 uint32_t value) = 0;
    virtual uint16_t Filtrate(const tagTeachWordQuery* query, tagTeachFilterResult* result,
                              uint64_t value) = 0;
    virtual uint16_t GetWordInfo(uint32_t code, const tagTeachWordQuery* query,
                                 tagTeachWordInfo* info) = 0;
    virtual uint16_t GetParadigmStruct() = 0;
    virtual uint16_t GetPartsOfSpeechStruct() = 0;
    virtual uint32_t SetDialogFlags(uint32_t flags) = 0;

protected:
    ~CVELT_ITeach() = default;
};
