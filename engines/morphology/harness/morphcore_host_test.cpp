// morphcore.dll as its host sees it: loaded by full path, the factory found by name and by
// ordinal, the engine driven through its slots only. Nothing of the engine is linked: the
// slots and records are declared here, as the host declares them.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "testsupport/lexwriter.h"
#include "testsupport/scratch.h"
#include "testsupport/spelldict.h"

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

    std::vector<std::u16string> Strings() const {
        std::vector<std::u16string> out;
        std::u16string current;
        for (uint64_t i = 0; i + 1 < stringLength; ++i) {
            if (strings[i] == 0) {
                out.push_back(current);
                current.clear();
            } else {
                current += strings[i];
            }
        }
        return out;
    }
    bool IsEmpty() const {
        return resultCount == 0 && stringLength == 1 && strings[0] == 0 && pairCount == 1 &&
               pairs[0] == 0 && pairs[1] == 0;
    }
};
static_assert(sizeof(HostReturnBuf) == 64);

// The fifteen slots in their order. Outside the unnamed namespace: a class there that nothing in
// this file derives from would let the compiler take every call for a pure virtual one.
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

namespace {

using CreateInstanceFn = int32_t (*)(void* outer, uint64_t iid, HostMorphLib** out,
                                     uint16_t langId, uint16_t uiLangId);

std::wstring LibraryPath() {
    std::string path = VELT_MORPHCORE_PATH;
    if (!path.empty() && path[0] == '/') path = "Z:" + path;
    std::wstring wide(path.begin(), path.end());
    for (wchar_t& c : wide)
        if (c == L'/') c = L'\\';
    return wide;
}

std::u16string WindowsPath(const std::string& path) {
    std::string out = (!path.empty() && path[0] == '/') ? "Z:" + path : path;
    for (char& c : out)
        if (c == '/') c = '\\';
    return std::u16string(out.begin(), out.end());
}

class Morphcore : public ::testing::Test {
protected:
    void SetUp() override {
        module = LoadLibraryW(LibraryPath().c_str());
        ASSERT_NE(module, nullptr) << "error " << GetLastError();
        create = reinterpret_cast<CreateInstanceFn>(
            reinterpret_cast<void*>(GetProcAddress(module, "DLL_CreateInstance")));
        ASSERT_NE(create, nullptr);
        ASSERT_TRUE(velt::test::WriteSpellerDictionary(scratch.file("main.lex")));
        mainPath = WindowsPath(scratch.file("main.lex"));
    }
    void TearDown() override {
        if (module) FreeLibrary(module);
    }
    HostMorphLib* Make(uint16_t langId) {
        HostMorphLib* engine = nullptr;
        EXPECT_EQ(create(nullptr, 603, &engine, langId, 1049), 0);
        return engine;
    }
    static int32_t Open(HostMorphLib* engine, const std::u16string& path, uint32_t kind,
                        HostLexResult* result, uint32_t type = 0, bool createFile = false) {
        const HostLexDesc desc = {path.c_str(), static_cast<uint8_t>(createFile), kind, type, 0};
        *result = {};
        return engine->OpenDictionary(&desc, result);
    }
    static int32_t Ask(HostMorphLib* engine, uint32_t kind, const std::u16string& word,
                       HostReturnBuf* out, std::vector<void*> handles,
                       std::vector<HostRequestItem> items = {}, void* context = nullptr) {
        const HostRequest request = {kind, items.data(), items.size()};
        const HostInput input = {word.c_str(), word.size(), 0, 0, handles.data(), handles.size()};
        return engine->Query(context, &request, &input, out);
    }

    velt::test::ScratchDir scratch;
    HMODULE module = nullptr;
    CreateInstanceFn create = nullptr;
    std::u16string mainPath;
};

TEST_F(Morphcore, ExportsOnlyTheFactoryByNameAndOrdinal) {
    FARPROC byName = GetProcAddress(module, "DLL_CreateInstance");
    FARPROC byOrdinal = GetProcAddress(module, MAKEINTRESOURCEA(1));
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName, byOrdinal);
    EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCEA(2)), nullptr);
    auto* base = reinterpret_cast<const uint8_t*>(module);
    auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + dir.VirtualAddress);
    ASSERT_EQ(exports->NumberOfNames, 1u);
    auto* nameRvas = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
    EXPECT_STREQ(reinterpret_cast<const char*>(base + nameRvas[0]), "DLL_CreateInstance");
    EXPECT_EQ(exports->NumberOfFunctions, 1u);
    EXPECT_EQ(exports->Base, 1u);
}

TEST_F(Morphcore, TheVersionResourceNamesTheMaker) {
    HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(16));
    ASSERT_NE(resource, nullptr);
    HGLOBAL loaded = LoadResource(module, resource);
    ASSERT_NE(loaded, nullptr);
    const DWORD size = SizeofResource(module, resource);
    const auto* bytes = static_cast<const char16_t*>(LockResource(loaded));
    const std::u16string block(bytes, size / sizeof(char16_t));
    const size_t company = block.find(u"CompanyName");
    ASSERT_NE(company, std::u16string::npos);
    EXPECT_NE(block.find(u"Tervalonic", company), std::u16string::npos);
}

TEST_F(Morphcore, FactoryCases) {
    HostMorphLib* engine = reinterpret_cast<HostMorphLib*>(0x10);
    EXPECT_EQ(create(nullptr, 604, &engine, 1049, 1049), 74);
    EXPECT_EQ(engine, nullptr);
    EXPECT_EQ(create(nullptr, 603, &engine, 1045, 1049), 52);
    EXPECT_EQ(engine, nullptr);

    engine = Make(1049);
    ASSERT_NE(engine, nullptr);
    int32_t value = 0;
    EXPECT_EQ(engine->GetOption(2, &value), 0);
    EXPECT_EQ(value, 1049);
    EXPECT_EQ(engine->SetOption(2, 1058), 0);
    EXPECT_EQ(engine->GetOption(2, &value), 0);
    EXPECT_EQ(value, 1033);
    EXPECT_EQ(engine->Reserved(nullptr), 51);
    HostLexResult result;
    EXPECT_EQ(Open(engine, mainPath, 1, &result), 2); // an English file in a Russian engine
    EXPECT_EQ(engine->Release(), 0u);
}

TEST_F(Morphcore, DrivesTheEngineThroughItsSlots) {
    HostMorphLib* engine = Make(0);
    ASSERT_NE(engine, nullptr);
    HostReturnBuf out;
    EXPECT_EQ(Ask(engine, 2, u"walk", &out, {}), 2); // no main dictionary
    EXPECT_TRUE(out.IsEmpty());
    EXPECT_EQ(Ask(engine, 1, u"walk", &out, {}), 51);
    const HostDialogRequest dialog = {1, nullptr, {0, 0}, {nullptr, nullptr, nullptr}};
    const HostInput input = {u"walk", 4, 0, 0, nullptr, 0};
    EXPECT_EQ(engine->ShowParadigm(nullptr, &dialog, &input, &out), 2);

    HostLexResult result;
    ASSERT_EQ(Open(engine, mainPath, 1, &result), 0);
    EXPECT_EQ(result.langId, 1033);
    void* main = result.handle;
    ASSERT_EQ(Ask(engine, 2, u"walk", &out, {main}, {{1, 1, 0}, {1, 3, 0}}), 0);
    EXPECT_EQ(out.resultCount, 2u);
    EXPECT_EQ(out.Strings(), (std::vector<std::u16string>{u"walk", u"walk"}));
    ASSERT_EQ(Ask(engine, 3, u"wlak", &out, {main}), 0);
    const std::vector<std::u16string> suggestions = out.Strings();
    EXPECT_NE(std::find(suggestions.begin(), suggestions.end(), u"walk"), suggestions.end());

    void* context = nullptr;
    ASSERT_EQ(engine->CreateContext(&context), 0);
    ASSERT_EQ(Ask(engine, 100, u"walk", &out, {main}, {}, context), 0);
    EXPECT_EQ(out.resultCount, 8u);
    EXPECT_EQ(engine->ReleaseContext(context), 0);
    EXPECT_EQ(engine->ReleaseContext(context), 50);
    EXPECT_EQ(Ask(engine, 2, u"walk", &out, {main}, {}, context), 50);
    EXPECT_EQ(engine->ShowParadigm(context, &dialog, &input, &out), 50);

    // Paths the ANSI code page cannot hold exactly, or that pass 259 bytes.
    const std::u16string alpha = WindowsPath(scratch.file("user")) + u"\u03B1.dic";
    EXPECT_EQ(Open(engine, alpha, 2, &result, 2, true), 50);
    const std::u16string longPath = WindowsPath(scratch.file(std::string(300, 'a')));
    EXPECT_EQ(Open(engine, longPath, 2, &result, 2, true), 53);
    for (const auto& entry : std::filesystem::directory_iterator(scratch.path()))
        EXPECT_EQ(entry.path().filename().string(), "main.lex");

    EXPECT_EQ(engine->CloseDictionary(main, 0), 0);
    EXPECT_EQ(engine->CloseDictionary(main, 0), 83);
    ASSERT_EQ(Open(engine, mainPath, 1, &result), 0);
    // The last Release closes the dictionary that is still open.
    EXPECT_EQ(engine->Release(), 0u);
}

TEST_F(Morphcore, UserDictionariesAreCreatedOnlyWhenAsked) {
    HostMorphLib* engine = Make(1033);
    ASSERT_NE(engine, nullptr);
    HostLexResult result;
    const std::u16string list = WindowsPath(scratch.file("words.txt"));
    const std::u16string user = WindowsPath(scratch.file("user.dic"));
    EXPECT_EQ(Open(engine, list, 2, &result, 3, true), 2); // no manager yet
    ASSERT_EQ(engine->Initialize(), 0);
    EXPECT_EQ(Open(engine, list, 2, &result, 3, false), 55);
    ASSERT_EQ(Open(engine, list, 2, &result, 3, true), 0);
    EXPECT_EQ(result.type, 3u);
    ASSERT_EQ(Open(engine, mainPath, 1, &result), 0);
    ASSERT_EQ(Open(engine, user, 2, &result, 2, true), 0);
    EXPECT_EQ(result.type, 2u);
    EXPECT_EQ(result.langId, 1033);
    EXPECT_EQ(engine->CloseDictionary(result.handle, 0), 0);
    // Opened again from the files, their types read from them.
    ASSERT_EQ(Open(engine, user, 2, &result, 0, false), 0);
    EXPECT_EQ(result.type, 2u);
    ASSERT_EQ(Open(engine, list, 2, &result, 0, false), 0);
    EXPECT_EQ(result.type, 3u);
    EXPECT_EQ(engine->Release(), 0u);
}

TEST_F(Morphcore, FurtherMainFilesOfAnotherLanguageAreRefused) {
    velt::test::LexWriter german;
    german.SetLangId(1031).Add("VOCW", velt::test::Bytes(16, 0));
    ASSERT_TRUE(german.Save(scratch.file("german.lex")));
    HostMorphLib* engine = Make(0);
    ASSERT_NE(engine, nullptr);
    HostLexResult result;
    ASSERT_EQ(Open(engine, mainPath, 1, &result), 0);
    EXPECT_EQ(Open(engine, WindowsPath(scratch.file("german.lex")), 1, &result), 52);
    EXPECT_EQ(engine->Release(), 0u);
}

} // namespace
