// What an Office host declares of a speller library: the records of both sets as the host lays
// them out and the entry types, so that the harness links nothing of the bridge.
#pragma once

#include <windows.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace host {

#pragma pack(push, 1)
// Mirrors the binary interface of a speller DLL and reaches its exports at run time instead of
// through an import library. The records must match the library's 64-bit layout byte for byte, so
// each one except this plain byte array is followed by a size check. A caller loads the DLL,
// stores its handle in Entries, and gets typed function pointers that take these records. The
// Spell set passes narrow strings and the Speller set wide ones, which is why the helpers at the
// end convert paths and text between UTF-8, code pages and UTF-16.
struct Chars {
    uint8_t bytes[11];
};
#pragma pack(pop)

struct CheckInput {
    uint16_t length, mains, users, state;
    const char* text;
    const uint64_t* mainList;
    const uint64_t* userList;
};
// Four 16-bit fields fill the first 8 bytes and three pointers the other 24, so the check holds
// only in a 64-bit build.
static_assert(sizeof(CheckInput) == 32);

struct CheckResult {
    uint16_t position, length, status, count, used, size;
    char* strings;
    uint8_t* ratings;
    uint16_t ratingsSize;
};
// The six 16-bit fields end at byte 12, and 4 bytes of padding put strings at 16 and ratings at
// 24. ratingsSize sits at 32, and the tail is padded to 40.
static_assert(sizeof(CheckResult) == 40);

// Relies on default packing, restored by the pop above: 6 bytes of padding after language put
// exclusion at offset 16. Packed to single bytes, the record would shrink to 18.
struct Mdr {
    uint64_t handle;
    uint16_t language;
    uint64_t exclusion;
};
static_assert(sizeof(Mdr) == 24);

struct VersionInfo {
    wchar_t* copyright;
    uint32_t interfaceVersion, engineVersion, engineId, copyrightLength, capabilities;
};
// The pointer and five 32-bit fields take 28 bytes; 4 bytes of tail padding make 32.
static_assert(sizeof(VersionInfo) == 32);

struct LexInfo {
    const wchar_t* path;
    uint32_t create, type;
    uint16_t language;
};
static_assert(sizeof(LexInfo) == 24);

struct LexRecord {
    wchar_t* copyright;
    uint64_t handle;
    uint32_t copyrightLength, version, readOnly, language;
};
static_assert(sizeof(LexRecord) == 32);

struct SpellerInput {
    const wchar_t* text;
    const uint64_t* lexicons;
    uint64_t length, lexiconCount;
    uint32_t state, start;
    uint64_t count;
};
// There is no padding here: the two 32-bit fields share one 8-byte slot, so count falls at offset
// 40.
static_assert(sizeof(SpellerInput) == 48);

struct Suggestion {
    const wchar_t* text;
    uint32_t position, length, rating;
};
// The fields take 20 bytes, but the stride in an array is 24 because the pointer needs 8-byte
// alignment. SpellerResult::list depends on that stride.
static_assert(sizeof(Suggestion) == 24);

struct SpellerResult {
    wchar_t* strings;
    Suggestion* list;
    uint32_t position, length, checkedStart, checkedEnd, status, count, listSize, used, size;
};
// Two pointers and nine 32-bit fields make 52 bytes, padded to 56.
static_assert(sizeof(SpellerResult) == 56);

using SpellVer = uint16_t (*)(uint16_t*, uint16_t*, uint16_t*);
using SpellInit = uint16_t (*)(uint64_t*, const Chars*);
using SpellOptions = uint16_t (*)(uint64_t, uint32_t);
using SpellCheck = uint16_t (*)(uint64_t, uint16_t, const CheckInput*, CheckResult*);
using SpellTerminate = uint16_t (*)(uint64_t, int32_t);
using SpellVerifyMdr = uint16_t (*)(const char*, uint16_t, uint16_t*);
using SpellOpenMdr = uint16_t (*)(uint64_t, const char*, const char*, int32_t, int32_t, uint16_t,
                                  Mdr*);
using SpellOpenUdr = uint16_t (*)(uint64_t, const char*, int32_t, uint16_t, uint64_t*, uint32_t*);
using SpellAddUdr = uint16_t (*)(uint64_t, uint64_t, const char*);
using SpellAddChangeUdr = uint16_t (*)(uint64_t, uint64_t, const char*, const char*);
using SpellGetSizeUdr = uint16_t (*)(uint64_t, uint64_t, uint32_t*);
using SpellCloseMdr = uint16_t (*)(uint64_t, const Mdr*);
using SpellCloseUdr = uint16_t (*)(uint64_t, uint64_t, int32_t);
using SpellerVersion = uint32_t (*)(VersionInfo*);
using SpellerInit = uint32_t (*)(uint64_t*, const uint32_t*);
using SpellerTerminate = uint32_t (*)(uint64_t, int32_t);
using SpellerOpenLex = uint32_t (*)(uint64_t, const LexInfo*, LexRecord*);
using SpellerCloseLex = uint32_t (*)(uint64_t, uint64_t, int32_t);
using SpellerSetOptions = uint32_t (*)(uint64_t, uint32_t, uint32_t);
using SpellerGetOptions = uint32_t (*)(uint64_t, uint32_t, uint32_t*);
using SpellerAddChangeUdr = uint32_t (*)(uint64_t, uint32_t, const wchar_t*, const wchar_t*);
using SpellerAddUdr = uint32_t (*)(uint64_t, uint64_t, const wchar_t*);
using SpellerBuiltinUdr = uint64_t (*)(uint64_t, uint32_t);
using SpellerCheck = uint32_t (*)(uint64_t, uint32_t, const SpellerInput*, SpellerResult*);
using SpellerGetSession = uint32_t (*)(uint16_t, uint64_t*);

// Ordinal to export name, used by Entries::Get for its cross-check. Ordinals 17 to 19 have no
// entry, and some names listed here, such as 11 and 12, have no accessor in Entries.
inline const std::map<int, const char*> kExports = {
    {1, "SpellVer"},           {2, "SpellInit"},          {3, "SpellOptions"},
    {4, "SpellCheck"},         {5, "SpellTerminate"},     {6, "SpellVerifyMdr"},
    {7, "SpellOpenMdr"},       {8, "SpellOpenUdr"},       {9, "SpellAddUdr"},
    {10, "SpellAddChangeUdr"}, {11, "SpellDelUdr"},       {12, "SpellClearUdr"},
    {13, "SpellGetSizeUdr"},   {14, "SpellGetListUdr"},   {15, "SpellCloseMdr"},
    {16, "SpellCloseUdr"},     {20, "SpellerVersion"},    {21, "SpellerInit"},
    {22, "SpellerTerminate"},  {23, "SpellerOpenLex"},    {24, "SpellerCloseLex"},
    {25, "SpellerSetOptions"}, {26, "SpellerGetOptions"}, {27, "SpellerAddChangeUdr"},
    {28, "SpellerAddUdr"},     {29, "SpellerBuiltinUdr"}, {30, "SpellerCheck"},
    {31, "SpellerClearUdr"},   {32, "SpellerDelUdr"},     {33, "SpellerGetListUdr"},
    {34, "SpellerGetSizeUdr"}, {35, "SpellerGetSession"},
};

// The bridge's entries, each bound by ordinal after checking the name gives the same address.
struct Entries {
    // Must hold the loaded library before an accessor is called, and the library must stay loaded
    // while the returned pointers are in use.
    HMODULE module = nullptr;
    // The compiler can't check that F fits the ordinal; that pairing rests on the accessors below.
    // Nothing is cached, so each call repeats both look-ups.
    template <class F> F Get(int ordinal) const {
        FARPROC byOrdinal = GetProcAddress(module, MAKEINTRESOURCEA(ordinal));
        // at() throws std::out_of_range for an ordinal missing from kExports, so a new accessor
        // needs its name in the table first.
        FARPROC byName = GetProcAddress(module, kExports.at(ordinal));
        // A name bound to another address, or only one look-up succeeding, gives null. If both
        // fail, the two nulls compare equal and the cast below still returns null, so callers have
        // one failure value to test.
        if (byOrdinal != byName) return nullptr;
        // The step through void* avoids the warning some compilers give for a direct cast between
        // unlike function pointer types.
        return reinterpret_cast<F>(reinterpret_cast<void*>(byOrdinal));
    }
    SpellVer ver() const { return Get<SpellVer>(1); }
    SpellInit init() const { return Get<SpellInit>(2); }
    SpellOptions options() const { return Get<SpellOptions>(3); }
    SpellCheck check() const { return Get<SpellCheck>(4); }
    SpellTerminate terminate() const { return Get<SpellTerminate>(5); }
    SpellVerifyMdr verifyMdr() const { return Get<SpellVerifyMdr>(6); }
    SpellOpenMdr openMdr() const { return Get<SpellOpenMdr>(7); }
    SpellOpenUdr openUdr() const { return Get<SpellOpenUdr>(8); }
    SpellAddUdr addUdr() const { return Get<SpellAddUdr>(9); }
    SpellAddChangeUdr addChangeUdr() const { return Get<SpellAddChangeUdr>(10); }
    // The numbers jump from 10 to 13 here, so an accessor's ordinal can't be worked out from its
    // position in the list.
    SpellGetSizeUdr getSizeUdr() const { return Get<SpellGetSizeUdr>(13); }
    SpellCloseMdr closeMdr() const { return Get<SpellCloseMdr>(15); }
    SpellCloseUdr closeUdr() const { return Get<SpellCloseUdr>(16); }
    SpellerVersion speVersion() const { return Get<SpellerVersion>(20); }
    SpellerInit speInit() const { return Get<SpellerInit>(21); }
    SpellerTerminate speTerminate() const { return Get<SpellerTerminate>(22); }
    SpellerOpenLex speOpenLex() const { return Get<SpellerOpenLex>(23); }
    SpellerCloseLex speCloseLex() const { return Get<SpellerCloseLex>(24); }
    SpellerSetOptions speSetOptions() const { return Get<SpellerSetOptions>(25); }
    SpellerGetOptions speGetOptions() const { return Get<SpellerGetOptions>(26); }
    SpellerAddChangeUdr speAddChangeUdr() const { return Get<SpellerAddChangeUdr>(27); }
    SpellerAddUdr speAddUdr() const { return Get<SpellerAddUdr>(28); }
    // Unlike the other entries, this one returns a 64-bit value rather than a 16- or 32-bit one.
    SpellerBuiltinUdr speBuiltinUdr() const { return Get<SpellerBuiltinUdr>(29); }
    SpellerCheck speCheck() const { return Get<SpellerCheck>(30); }
    SpellerGetSession speGetSession() const { return Get<SpellerGetSession>(35); }
};

// An absolute Unix path gets drive Z:, which Wine maps to the root by default: "/tmp/a.dic"
// becomes "Z:\tmp\a.dic". A relative path only has its slashes turned, and an empty one stays
// empty.
inline std::string WindowsPath(const std::string& path) {
    std::string out = (!path.empty() && path[0] == '/') ? "Z:" + path : path;
    for (char& c : out) {
        if (c == '/') c = '\\';
    }
    return out;
}

inline std::string ReadFile(const std::string& path) {
    // Binary mode keeps CR LF pairs and byte counts as they are on disk. A file that can't be
    // opened yields an empty string, the same as an empty file.
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

inline std::string ToCodePage(const std::wstring& text, UINT codePage = 1251) {
    // The API treats a zero length as an error, so empty text is answered before the call.
    if (text.empty()) return {};
    // The first call only measures. Because the length is passed explicitly, the count includes no
    // terminator and embedded zeros are converted like other characters.
    const int need = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(need), '\0');
    WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), out.data(), need,
                        nullptr, nullptr);
    return out;
}

inline std::wstring FromUtf8(const std::string& text) {
    if (text.empty()) return {};
    // The count is in UTF-16 units, not bytes: two Cyrillic letters are 4 bytes of UTF-8 and give
    // 2. With flags 0, malformed input doesn't make the call fail.
    const int need =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(need), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), need);
    return out;
}

// The inverse of ToCodePage for characters the code page contains; both default to 1251, so pass
// the same page in both directions.
inline std::wstring FromCodePage(const std::string& text, UINT codePage = 1251) {
    if (text.empty()) return {};
    const int need =
        MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(need), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), out.data(), need);
    return out;
}

// Fills all eleven bytes of Chars in order, in the form SpellInit takes by pointer. The zeros hold
// positions, so dropping one would shift the bytes after it.
inline const Chars kChars = {{0, '-', 0x1F, 0x1E, 0x97, 0x96, 0x85, 0x0B, 0, 0x0D, 0}};

} // namespace host
