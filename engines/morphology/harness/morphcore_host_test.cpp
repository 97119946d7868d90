// morphcore.dll as its host sees it: loaded by full path, the factory found by name and by
// ordinal, the engine driven through its slots only. Nothing of the engine is linked: the
// slots and records are declared in morphcore_host.h, as the host declares them.
#include "engines/morphology/harness/morphcore_host.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "store/writers/lexwriter.h"
#include "store/writers/scratch.h"
#include "testsupport/spelldict.h"

namespace {

// Runs the library against a small English dictionary written afresh for each test. SetUp loads
// the library and writes the file; a test then makes an engine, opens files through Open and
// passes the handles it got to Ask. Status 0 means success, and the other numbers are the exact
// refusals a host can meet. A test that makes an engine ends by expecting its Release to return 0,
// which shows that no reference is left before the fixture unloads the library.
class Morphcore : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so the tests may use the module
        // and factory without checking them again.
        ASSERT_TRUE(library.Load());
        module = library.Module();
        create = library.Factory();
        ASSERT_TRUE(velt::test::WriteSpellerDictionary(scratch.file("main.lex")));
        mainPath = HostWidePath(scratch.file("main.lex"));
    }
    HostMorphLib* Make(uint16_t langId) {
        HostMorphLib* engine = nullptr;
        // The interface language is fixed at 1049, which is what FactoryCases reads back as option
        // 2. A fatal assertion can't be used in a function that returns a value, so callers test
        // the pointer themselves.
        EXPECT_EQ(library.Make(langId, 1049, &engine), 0);
        return engine;
    }
    static int32_t Open(HostMorphLib* engine, const std::u16string& path, uint32_t kind,
                        HostLexResult* result, uint32_t type = 0, bool createFile = false) {
        // The descriptor only borrows the path's characters, so the string has to live until
        // OpenDictionary returns. The language is left 0; the one found comes back in the result.
        const HostLexDesc desc = {path.c_str(), static_cast<uint8_t>(createFile), kind, type, 0};
        *result = {};
        return engine->OpenDictionary(&desc, result);
    }
    static int32_t Ask(HostMorphLib* engine, uint32_t kind, const std::u16string& word,
                       HostReturnBuf* out, std::vector<void*> handles,
                       std::vector<HostRequestItem> items = {}, void* context = nullptr) {
        const HostRequest request = {kind, items.data(), items.size()};
        // Both records point into the by-value vectors and the word, which live until Query
        // returns. No selection is given: start and length are 0.
        const HostInput input = {word.c_str(), word.size(), 0, 0, handles.data(), handles.size()};
        return engine->Query(context, &request, &input, out);
    }

    // Members are destroyed in reverse order, so the library is unloaded before the scratch
    // directory object goes.
    velt::test::ScratchDir scratch;
    MorphcoreLibrary library;
    HMODULE module = nullptr;
    HostCreateInstanceFn create = nullptr;
    std::u16string mainPath;
};

TEST_F(Morphcore, ExportsOnlyTheFactoryByNameAndOrdinal) {
    FARPROC byName = GetProcAddress(module, "DLL_CreateInstance");
    // An ordinal travels in the low word of the name pointer. Asking for 2 as well shows that
    // nothing follows the first export.
    FARPROC byOrdinal = GetProcAddress(module, MAKEINTRESOURCEA(1));
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName, byOrdinal);
    EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCEA(2)), nullptr);
    auto* base = reinterpret_cast<const uint8_t*>(module);
    auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    // A module handle is the address of the mapped image, so the offsets in its headers are added
    // to it directly.
    auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + dir.VirtualAddress);
    ASSERT_EQ(exports->NumberOfNames, 1u);
    auto* nameRvas = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
    EXPECT_STREQ(reinterpret_cast<const char*>(base + nameRvas[0]), "DLL_CreateInstance");
    EXPECT_EQ(exports->NumberOfFunctions, 1u);
    // Ordinals count from Base: with Base 1 and one function, index 0 of the table is ordinal 1.
    EXPECT_EQ(exports->Base, 1u);
}

TEST_F(Morphcore, TheVersionResourceNamesTheMaker) {
    HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(16));
    ASSERT_NE(resource, nullptr);
    HGLOBAL loaded = LoadResource(module, resource);
    ASSERT_NE(loaded, nullptr);
    const DWORD size = SizeofResource(module, resource);
    const auto* bytes = static_cast<const char16_t*>(LockResource(loaded));
    // The block mixes binary fields and zero-terminated strings, so it is copied by its length,
    // not up to the first zero. SizeofResource counts bytes, hence the division.
    const std::u16string block(bytes, size / sizeof(char16_t));
    const size_t company = block.find(u"CompanyName");
    ASSERT_NE(company, std::u16string::npos);
    // The search starts at the key, so the same text standing earlier in the block wouldn't
    // satisfy it.
    EXPECT_NE(block.find(u"Tervalonic", company), std::u16string::npos);
}

TEST_F(Morphcore, FactoryCases) {
    // A non-null start value proves that the factory itself clears the pointer when it refuses.
    // The raw factory is called because library.Make would clear it beforehand.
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
    // An interface language can be accepted and still not kept: 1058 is set with status 0, but
    // 1033 is read back.
    EXPECT_EQ(engine->SetOption(2, 1058), 0);
    EXPECT_EQ(engine->GetOption(2, &value), 0);
    EXPECT_EQ(value, 1033);
    EXPECT_EQ(engine->Reserved(nullptr), 51);
    HostLexResult result;
    EXPECT_EQ(Open(engine, mainPath, 1, &result), 2); // an English file in a Russian engine
    EXPECT_EQ(engine->Release(), 0u);
}

TEST_F(Morphcore, DrivesTheEngineThroughItsSlots) {
    // With language 0 the engine isn't tied to one beforehand, so the English file opens here,
    // though the engine made for 1049 refuses it.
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
    // Equal strings aren't merged; both results carry their own "walk".
    EXPECT_EQ(out.Strings(), (std::vector<std::u16string>{u"walk", u"walk"}));
    ASSERT_EQ(Ask(engine, 3, u"wlak", &out, {main}), 0);
    // Copied out before the buffer is used for the next query. The suggestion may stand at any
    // position.
    const std::vector<std::u16string> suggestions = out.Strings();
    EXPECT_NE(std::find(suggestions.begin(), suggestions.end(), u"walk"), suggestions.end());

    void* context = nullptr;
    ASSERT_EQ(engine->CreateContext(&context), 0);
    ASSERT_EQ(Ask(engine, 100, u"walk", &out, {main}, {}, context), 0);
    EXPECT_EQ(out.resultCount, 8u);
    EXPECT_EQ(engine->ReleaseContext(context), 0);
    // A released context is spent: a second release, a query and the dialog call all answer 50.
    EXPECT_EQ(engine->ReleaseContext(context), 50);
    EXPECT_EQ(Ask(engine, 2, u"walk", &out, {main}, {}, context), 50);
    EXPECT_EQ(engine->ShowParadigm(context, &dialog, &input, &out), 50);

    // Paths the ANSI code page cannot hold exactly, or that pass 259 bytes.
    const std::u16string alpha = HostWidePath(scratch.file("user")) + u"\u03B1.dic";
    EXPECT_EQ(Open(engine, alpha, 2, &result, 2, true), 50);
    const std::u16string longPath = HostWidePath(scratch.file(std::string(300, 'a')));
    EXPECT_EQ(Open(engine, longPath, 2, &result, 2, true), 53);
    // Neither refused open may leave a file behind, although both asked for creation.
    for (const auto& entry : std::filesystem::directory_iterator(scratch.path()))
        EXPECT_EQ(entry.path().filename().string(), "main.lex");

    EXPECT_EQ(engine->CloseDictionary(main, 0), 0);
    // A closed handle is refused with 83, so a host must drop it after the first close.
    EXPECT_EQ(engine->CloseDictionary(main, 0), 83);
    ASSERT_EQ(Open(engine, mainPath, 1, &result), 0);
    // The last Release closes the dictionary that is still open.
    EXPECT_EQ(engine->Release(), 0u);
}

TEST_F(Morphcore, UserDictionariesAreCreatedOnlyWhenAsked) {
    HostMorphLib* engine = Make(1033);
    ASSERT_NE(engine, nullptr);
    HostLexResult result;
    const std::u16string list = HostWidePath(scratch.file("words.txt"));
    const std::u16string user = HostWidePath(scratch.file("user.dic"));
    // The same call fails with 2 before Initialize and succeeds after it. Without the create flag
    // the missing file gives 55.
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
    // The first handle of this list was never closed, so this also covers opening a file that is
    // already open.
    ASSERT_EQ(Open(engine, list, 2, &result, 0, false), 0);
    EXPECT_EQ(result.type, 3u);
    EXPECT_EQ(engine->Release(), 0u);
}

// A host that initialises once its main dictionary is open, and again later: user dictionaries
// are still made in the main dictionary's language and stay part of the queries.
TEST_F(Morphcore, InitializeAfterTheMainDictionaryKeepsUserDictionariesWorking) {
    HostMorphLib* engine = Make(0);
    ASSERT_NE(engine, nullptr);
    HostLexResult result;
    ASSERT_EQ(Open(engine, mainPath, 1, &result), 0);
    // Kept apart because the next Open overwrites result.
    void* main = result.handle;
    ASSERT_EQ(engine->Initialize(), 0);
    const std::u16string user = HostWidePath(scratch.file("user.dic"));
    ASSERT_EQ(Open(engine, user, 2, &result, 2, true), 0);
    EXPECT_EQ(result.type, 2u);
    EXPECT_EQ(result.langId, 1033);
    void* userHandle = result.handle;
    HostReturnBuf out;
    EXPECT_EQ(Ask(engine, 2, u"walk", &out, {main, userHandle}, {{1, 1, 0}}), 0);
    EXPECT_EQ(out.resultCount, 2u);

    // A new manager, then a new main dictionary: the user dictionary is read again each time.
    ASSERT_EQ(engine->Initialize(), 0);
    // The user dictionary's handle stays valid across Initialize and is passed on unchanged.
    EXPECT_EQ(Ask(engine, 2, u"walk", &out, {main, userHandle}, {{1, 1, 0}}), 0);
    EXPECT_EQ(engine->CloseDictionary(main, 0), 0);
    ASSERT_EQ(Open(engine, mainPath, 1, &result), 0);
    // The old main handle ended with its close, so it must be replaced, while userHandle still
    // serves.
    main = result.handle;
    EXPECT_EQ(Ask(engine, 2, u"walk", &out, {main, userHandle}, {{1, 1, 0}}), 0);
    EXPECT_EQ(out.resultCount, 2u);
    EXPECT_EQ(engine->CloseDictionary(userHandle, 0), 0);
    // Opening without the create flag works only because the file is on disk by now.
    ASSERT_EQ(Open(engine, user, 2, &result, 0, false), 0);
    EXPECT_EQ(result.type, 2u);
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
    // A second main file of another language gives 52, the code the factory uses for a language it
    // refuses. In FactoryCases, a first file that doesn't match the engine's own language gives 2
    // instead.
    EXPECT_EQ(Open(engine, HostWidePath(scratch.file("german.lex")), 1, &result), 52);
    EXPECT_EQ(engine->Release(), 0u);
}

} // namespace
