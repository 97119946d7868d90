// morphcore.dll as its hosts declare it: the records and the fifteen engine slots written out
// here, nothing of the engine linked, and the library loaded by its full path with its factory
// found by name. Every harness test program of the engine shares these declarations, so one
// layout is checked against the library everywhere.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

struct HostLexDesc {
    const char16_t* path;
    uint8_t create;
    uint32_t kind;
    uint32_t type;
    uint16_t langId;
};
static_assert(sizeof(HostLexDesc) == 24);

struct HostLexResult {
    char16_t* name;
    uint64_t nameSize;
    void* handle;
    uint32_t type;
    uint16_t langId;
};
static_assert(sizeof(HostLexResult) == 32);

struct HostRequestItem {
    uint32_t category, code, parameter;
};
struct HostRequest {
    uint32_t kind;
    const HostRequestItem* items;
    uint64_t count;
};
static_assert(sizeof(HostRequest) == 24);

struct HostInput {
    const char16_t* text;
    uint64_t length, selectionStart, selectionLength;
    void* const* handles;
    uint64_t handleCount;
};
static_assert(sizeof(HostInput) == 48);

struct HostDialogRequest {
    uint32_t kind;
    void* parent;
    uint64_t reserved[2];
    void* fonts[3];
};
static_assert(sizeof(HostDialogRequest) == 56);

// The result buffer a host hands to a query: the engine grows its areas through the two slots.
class HostReturnBuf {
public:
    virtual void* Allocate(uint64_t size) { return std::malloc(size); }
    virtual void Free(void* block) { std::free(block); }
    ~HostReturnBuf() {
        std::free(strings);
        std::free(pairs);
    }
    uint64_t resultCount = 0;
    char16_t* strings = nullptr;
    uint64_t stringCapacity = 0, stringLength = 0;
    int32_t* pairs = nullptr;
    uint64_t pairCapacity = 0, pairCount = 0;

    std::vector<std::u16string> Strings() const;
    bool IsEmpty() const;
};
static_assert(sizeof(HostReturnBuf) == 64);

// The fifteen slots in their order. Outside any unnamed namespace: a class there that nothing in
// a file derives from would let the compiler take every call for a pure virtual one.
class HostMorphLib {
public:
    virtual void Destroy(int flags) = 0;
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;
    virtual int32_t QueryInterface(uint64_t id, void** out) = 0;
    virtual int32_t Reserved(void* argument) = 0;
    virtual int32_t Initialize() = 0;
    virtual int32_t Terminate(uint8_t unused) = 0;
    virtual int32_t SetOption(int32_t type, int32_t value) = 0;
    virtual int32_t GetOption(int32_t type, int32_t* out) = 0;
    virtual int32_t OpenDictionary(const HostLexDesc* desc, HostLexResult* result) = 0;
    virtual int32_t CloseDictionary(void* handle, uint8_t unused) = 0;
    virtual int32_t CreateContext(void** out) = 0;
    virtual int32_t ReleaseContext(void* context) = 0;
    virtual int32_t Query(void* context, const HostRequest* request, const HostInput* input,
                          HostReturnBuf* out) = 0;
    virtual int32_t ShowParadigm(void* context, const HostDialogRequest* request,
                                 const HostInput* input, HostReturnBuf* out) = 0;

protected:
    ~HostMorphLib() = default;
};

using HostCreateInstanceFn = int32_t (*)(void* outer, uint64_t iid, HostMorphLib** out,
                                         uint16_t langId, uint16_t uiLangId);

// The interface id of the engine object that the factory makes.
constexpr uint64_t kHostMorphLibId = 603;

// A path of the build tree as a Windows program names it (Z: is the root under Wine).
std::string HostWindowsPath(const std::string& path);
std::u16string HostWidePath(const std::string& path);

// morphcore.dll loaded by its full path (VELT_MORPHCORE_PATH) and its factory found by name; the
// library is freed with the object.
class MorphcoreLibrary {
public:
    MorphcoreLibrary() = default;
    MorphcoreLibrary(const MorphcoreLibrary&) = delete;
    MorphcoreLibrary& operator=(const MorphcoreLibrary&) = delete;
    ~MorphcoreLibrary();

    // Success when the library and its factory were found; otherwise what was missing.
    ::testing::AssertionResult Load();
    HMODULE Module() const { return module_; }
    HostCreateInstanceFn Factory() const { return create_; }
    // An engine of the dictionary and interface languages; none when the factory refused.
    int32_t Make(uint16_t langId, uint16_t uiLangId, HostMorphLib** out) const;

private:
    HMODULE module_ = nullptr;
    HostCreateInstanceFn create_ = nullptr;
};
