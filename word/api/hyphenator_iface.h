// The two hyphenator interfaces and the records of both exported hyphenator function sets.
//
// CVELT_IHyphenator (id 300) is the classic set as an object: 16-bit results, ANSI words.
// CVELT_IHyphenator3 (id 301) is the session set of API version 3: 32-bit results, UTF-16 words.
// Both cross library boundaries: their slot order (after Destroy, AddRef, Release,
// QueryInterface) and every record layout below are fixed; the records are pinned at natural
// x64 alignment.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/component.h"

inline constexpr VELT_IID VELT_IID_HYPHENATOR = 300;
inline constexpr VELT_IID VELT_IID_HYPHENATOR3 = 301;

// The word limit both sets share: a tagHyphResult holds 64 flags, and the session records 64
// characters.
inline constexpr int kHyphWordCapacity = 64;

// Flags of tagHyphInitInfo.
inline constexpr uint32_t kHyphFlagSecondEngine = 2;
inline constexpr uint32_t kHyphFlagNoSecondEngine = 4;
inline constexpr uint32_t kHyphFlagFromRegistry = 8;

struct tagHyphInitInfo {
    uint32_t size; // 12; 0 means that no record was given
    uint32_t flags;
    uint32_t breakMode; // 1 to 4; 0 keeps the default
};
static_assert(sizeof(tagHyphInitInfo) == 12);
static_assert(offsetof(tagHyphInitInfo, flags) == 4);
static_assert(offsetof(tagHyphInitInfo, breakMode) == 8);

// Offset  Width  Field
//      0  u16    case class: 0 lower, 1 capital initial, 2 all capitals, 3 mixed
//      2  u8[64] break flags: flag i set = a break may follow letter i
//     66  u8[64] text (ANSI, NUL-terminated; the rule hyphenators leave it zero)
struct tagHyphResult {
    uint16_t caseClass;
    uint8_t breaks[kHyphWordCapacity];
    char text[kHyphWordCapacity];
};
static_assert(sizeof(tagHyphResult) == 130);
static_assert(offsetof(tagHyphResult, breaks) == 2);
static_assert(offsetof(tagHyphResult, text) == 66);

// Version record of the session set (32 bytes).
struct HyphenatorInfo {
    char16_t* text;         // 0: vendor text buffer, may be none
    uint32_t apiVersion;    // 8: 0x03000000 is version 3
    uint32_t engineVersion; // 12: major number in the high 16 bits
    uint32_t engineNumber;  // 16: second engine number
    uint32_t textCapacity;  // 20: characters; 0 when no text is wanted
    uint32_t capabilities;  // 24: 0
};
static_assert(sizeof(HyphenatorInfo) == 32);
static_assert(offsetof(HyphenatorInfo, apiVersion) == 8);
static_assert(offsetof(HyphenatorInfo, engineVersion) == 12);
static_assert(offsetof(HyphenatorInfo, engineNumber) == 16);
static_assert(offsetof(HyphenatorInfo, textCapacity) == 20);
static_assert(offsetof(HyphenatorInfo, capabilities) == 24);

inline constexpr uint32_t kHyphApiVersion3 = 0x03000000;

// Init record of the session set: only the API version is read (its high byte must be 3).
struct HyphenatorParams {
    uint32_t apiVersion;
    uint32_t reserved;
};
static_assert(sizeof(HyphenatorParams) == 8);

inline constexpr uint32_t kHyphLexiconHyphenation = 4;

// Lexicon description (24 bytes).
struct HyphenatorLexIn {
    const char16_t* path; // 0: none or empty asks for the default dictionary
    uint32_t create;      // 8: 0
    uint32_t type;        // 12: 4, a hyphenation dictionary
    uint16_t langId;      // 16
};
static_assert(sizeof(HyphenatorLexIn) == 24);
static_assert(offsetof(HyphenatorLexIn, create) == 8);
static_assert(offsetof(HyphenatorLexIn, type) == 12);
static_assert(offsetof(HyphenatorLexIn, langId) == 16);

// Lexicon record (32 bytes).
struct HyphenatorLexOut {
    char16_t* text;        // 0: notice text buffer, may be none
    uint64_t lexicon;      // 8
    uint32_t textCapacity; // 16
    uint32_t version;      // 20
    uint32_t readOnly;     // 24
    uint16_t langId;       // 28: 0xFFFF when unknown
};
static_assert(sizeof(HyphenatorLexOut) == 32);
static_assert(offsetof(HyphenatorLexOut, lexicon) == 8);
static_assert(offsetof(HyphenatorLexOut, textCapacity) == 16);
static_assert(offsetof(HyphenatorLexOut, version) == 20);
static_assert(offsetof(HyphenatorLexOut, readOnly) == 24);
static_assert(offsetof(HyphenatorLexOut, langId) == 28);

struct HyphenatorCheckIn {
    const char16_t* word;     // 0: NUL-terminated
    const uint64_t* lexicons; // 8
    uint32_t lexiconCount;    // 16
};
static_assert(sizeof(HyphenatorCheckIn) == 24);
static_assert(offsetof(HyphenatorCheckIn, lexicons) == 8);
static_assert(offsetof(HyphenatorCheckIn, lexiconCount) == 16);

struct HyphenatorCheckOut {
    uint32_t* marks;    // 0: one per character; non-zero = a break may follow it
    char16_t* text;     // 8: the word's text, may be none
    uint32_t capacity;  // 16: marks the caller provides
    uint32_t caseClass; // 20: out
};
static_assert(sizeof(HyphenatorCheckOut) == 24);
static_assert(offsetof(HyphenatorCheckOut, text) == 8);
static_assert(offsetof(HyphenatorCheckOut, capacity) == 16);
static_assert(offsetof(HyphenatorCheckOut, caseClass) == 20);

// Result codes that cross the two sets, and the adapters' own.
namespace hyphcode16 {
inline constexpr uint16_t Ok = 0;
inline constexpr uint16_t Failed = 2;
inline constexpr uint16_t NotHyphenated = 4; // too long, not a word of the language
} // namespace hyphcode16
namespace hyphcode32 {
inline constexpr uint32_t Ok = 0;
inline constexpr uint32_t Failed = 2;
inline constexpr uint32_t WrongApiVersion = 5;
inline constexpr uint32_t NoLexicon = 8;
inline constexpr uint32_t NoInstance = 129;
inline constexpr uint32_t LexiconType = 132;
inline constexpr uint32_t NotHyphenated = 142;
inline constexpr uint32_t WordTooLong = 143;
} // namespace hyphcode32

// 0 to 3 stay, 142 becomes 4, anything else 2.
uint16_t MapSessionToClassicCode(uint32_t code);
// 0 to 3 stay, 4 becomes 142, anything else 2.
uint32_t MapClassicToSessionCode(uint16_t code);

class CVELT_IHyphenator : public CVELT_IUnknown {
public:
    using CVELT_IUnknown::CVELT_IUnknown;

    virtual uint16_t GetVersion(uint16_t* major, uint16_t* minor, uint16_t* build) = 0;
    virtual uint16_t Init() = 0;
    virtual uint16_t Terminate() = 0;
    virtual uint16_t OpenLang(uint16_t langId, const char* dictionaryPath) = 0;
    virtual uint16_t CloseLang(uint16_t langId) = 0;
    virtual uint16_t Hyphenate(const char* word, tagHyphResult* result) = 0;

protected:
    ~CVELT_IHyphenator() = default;
};

class CVELT_IHyphenator3 : public CVELT_IUnknown {
public:
    using CVELT_IUnknown::CVELT_IUnknown;

    virtual uint32_t Version(HyphenatorInfo* info) = 0;
    virtual uint32_t Init(const HyphenatorParams* params) = 0;
    virtual uint32_t Terminate(uint32_t force) = 0;
    virtual uint32_t SetOptions(uint32_t id, uint32_t value) = 0;
    virtual uint32_t GetOptions(uint32_t id, uint32_t* value) = 0;
    virtual uint32_t OpenLex(const HyphenatorLexIn* lexicon, HyphenatorLexOut* out) = 0;
    virtual uint32_t CloseLex(uint64_t lexicon, uint32_t force) = 0;
    virtual uint32_t Check(const HyphenatorCheckIn* in, HyphenatorCheckOut* out) = 0;

protected:
    ~CVELT_IHyphenator3() = default;
};

// The session proxy's interface: one operation more, passed to an engine that offers it.
class CVELT_IHyphenator3Glue : public CVELT_IHyphenator3 {
public:
    using CVELT_IHyphenator3::CVELT_IHyphenator3;

    virtual uint32_t SetDllName(const void* name, uint32_t value) = 0;

protected:
    ~CVELT_IHyphenator3Glue() = default;
};

// The exports of the two function sets, as a library binds them by name.
using HyphVerProc = uint16_t (*)(uint16_t* major, uint16_t* minor, uint16_t* build);
using HyphInitProc = uint16_t (*)(uint32_t* handle);
using HyphVeltInitProc = uint16_t (*)(uint32_t* handle, uint16_t langId, uint16_t uiLangId,
                                      const tagHyphInitInfo* info);
using HyphTerminateProc = uint16_t (*)(uint32_t handle);
using HyphOpenLangProc = uint16_t (*)(uint32_t handle, uint16_t langId, uint32_t unused,
                                      const char* dictionaryPath);
using HyphCloseLangProc = uint16_t (*)(uint32_t handle, uint16_t langId);
using HyphCheckProc = uint16_t (*)(uint32_t handle, const char* word, tagHyphResult* result);

using HyphenatorVersionProc = uint32_t (*)(HyphenatorInfo* info);
using HyphenatorInitProc = uint32_t (*)(uint64_t* instance, const HyphenatorParams* params);
using HyphenatorTerminateProc = uint32_t (*)(uint64_t instance, uint32_t force);
using HyphenatorSetOptionsProc = uint32_t (*)(uint64_t instance, uint32_t id, uint32_t value);
using HyphenatorGetOptionsProc = uint32_t (*)(uint64_t instance, uint32_t id, uint32_t* value);
using HyphenatorOpenLexProc = uint32_t (*)(uint64_t instance, const HyphenatorLexIn* lexicon,
                                           HyphenatorLexOut* out);
using HyphenatorCloseLexProc = uint32_t (*)(uint64_t instance, uint64_t lexicon, uint32_t force);
using HyphenatorCheckProc = uint32_t (*)(uint64_t instance, const HyphenatorCheckIn* in,
                                         HyphenatorCheckOut* out);
using HyphenatorSetDllNameProc = uint32_t (*)(const void* name, uint32_t value);
