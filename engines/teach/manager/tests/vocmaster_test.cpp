// The user-dictionary manager over an invented language and fake platform: the languages and
// fonts it settles on, its refusals before any file is touched, and its slots over real files.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <list>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engines/teach/manager/vocmaster.h"
#include "store/container/exstorage.h"
#include "store/vocabulary.h"
#include "store/writers/scratch.h"
#include "testsupport/userdict.h"

using namespace velt::test;
namespace fs = std::filesystem;

namespace {

// One key's text values ("Term LID"); the system's answers for missing values and short room.
class TermRegistry : public CSYS_IRegistry {
public:
    // The registry keeps its own map, so later changes to the platform's values do not reach a
    // registry already made.
    explicit TermRegistry(std::map<std::string, std::string> values) : values_(std::move(values)) {}
    uint32_t QueryValue(const char* name, void* data, uint32_t* size, uint32_t* type) override {
        const auto found = values_.find(name);
        // A missing name leaves data, size and type untouched.
        if (found == values_.end()) return 2;
        if (type) *type = kTeachRegSz;
        // The terminating zero counts: "1049" needs 5 bytes.
        const uint32_t needed = static_cast<uint32_t>(found->second.size() + 1);
        // With too little room nothing is copied. The needed size is handed back, so the caller
        // can ask again with a larger buffer.
        if (needed > *size) {
            *size = needed;
            return 234;
        }
        std::memcpy(data, found->second.c_str(), needed);
        *size = needed;
        return 0;
    }
    // From here on the answers are fixed and nothing is stored. Only QueryValue serves the test's
    // values.
    uint32_t SetValue(const char*, uint32_t, const void*, uint32_t) override { return 5; }
    int32_t GetStartupDir(char*) override { return 2; }
    int32_t GetDictionary(char*) override { return 2; }
    uint32_t GetUnsupported(uint8_t*) override { return 0xFFFFFFFFu; }
    uint32_t SetNumLex(uint32_t) override { return 5; }
    uint32_t GetNumLex(uint32_t count) override { return count; }
    uint32_t SetUserLex(uint32_t, const char*) override { return 5; }
    uint32_t GetUserLex(uint32_t, char*, uint32_t*) override { return 2; }

protected:
    // Protected, so a TermRegistry cannot be created alone or deleted through this type. It has to
    // be made as the base of another class, as MakeRegistry does with VeltObject.
    ~TermRegistry() = default;

private:
    std::map<std::string, std::string> values_;
};

// Supplies a registry, a library path and a language abbreviation without asking the real system,
// and refuses fonts and 3D. A test sets values before it creates the manager, because each
// registry is filled when it is made.
class TermPlatform : public TeachSettingsPlatform {
public:
    tagVELTErrorCode MakeRegistry(const char* keyPath, CSYS_IRegistry** out) override {
        keys.push_back(keyPath);
        *out = new VeltObject<TermRegistry>(values);
        return VELT_OK;
    }
    // The output is set to null before the refusal, so the caller never holds an undefined
    // pointer.
    tagVELTErrorCode MakeFont(uint16_t, const char*, CVELT_IUnknown** out) override {
        *out = nullptr;
        return VELT_E_NOT_SUPPORTED;
    }
    tagVELTErrorCode Make3D(CVELT_IUnknown** out) override {
        *out = nullptr;
        return VELT_E_NOT_SUPPORTED;
    }
    void Register3D(CVELT_IUnknown*) override {}
    void Unregister3D(CVELT_IUnknown*) override {}
    bool GetLibraryPath(char* path, size_t size) override {
        std::snprintf(path, size, "C:\\Velt\\vocabkit.dll");
        return true;
    }
    bool GetLanguageAbbreviation(uint16_t, char abbreviation[4]) override {
        // Four bytes include the terminating zero and fill the array exactly. The answer is the
        // same for every language.
        std::memcpy(abbreviation, "RUS", 4);
        return true;
    }
    bool IsUnicodePlatform() override { return true; }

    std::map<std::string, std::string> values;
    std::vector<std::string> keys;
};

// The dialogs as a recorder: which ran, in what mode, over which type.
struct DialogLog {
    std::vector<std::string> calls;
};
// Global because the recorders are plain functions with no fixture to write to. SetUp clears it,
// or calls from an earlier test would remain.
DialogLog g_log;
tagVELTErrorCode RecordEditor(const VocMasterDialogCall& call) {
    g_log.calls.push_back("voc:" + std::to_string(call.mode));
    return VELT_OK;
}
tagVELTErrorCode RecordListEditor(const VocMasterDialogCall& call) {
    // The type is logged as the dialog receives it, which shows whether a descriptor of type 0 was
    // resolved before the call.
    g_log.calls.push_back("list:" + std::to_string(call.mode) + ":" +
                          std::to_string(call.descriptor->type));
    return VELT_OK;
}
tagVELTErrorCode RecordSheet(const VocMasterDialogCall& call) {
    g_log.calls.push_back("sheet:" + std::to_string(call.info->infoClass));
    return VELT_E_STOPPED; // not passed on
}

// Installs the fake platform and the recorders for the whole process, then removes them in
// TearDown. The removal matters because the environment holds the address of platform_, which dies
// with the fixture.
class VocMasterTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_log.calls.clear();
        const VocMasterEnvironment environment = {
            &platform_, nullptr, nullptr, nullptr, &RecordEditor, &RecordListEditor, &RecordSheet};
        SetVocMasterEnvironment(&environment);
    }
    void TearDown() override { SetVocMasterEnvironment(nullptr); }

    velt::tagVocDescriptor Descriptor(const std::string& path, uint32_t type) {
        // A list never moves its elements, so path pointers handed out earlier stay valid as more
        // are added. A descriptor must not outlive the fixture that owns the strings.
        paths_.push_back(path);
        velt::tagVocDescriptor d = {};
        d.size = sizeof d;
        d.path = paths_.back().c_str();
        d.type = type;
        return d;
    }

    TermPlatform platform_;
    ScratchDir dir_;
    std::list<std::string> paths_; // the descriptors point into it
};

TEST_F(VocMasterTest, LanguagesAndFontsItSettlesOn) {
    // These integers only lend their addresses as distinct font handles, so the test can tell
    // which one was chosen.
    int wordFont = 0, uiFont = 0;
    struct Case {
        const char* name;
        uint16_t langId, uiLangId;
        bool record;
        uint16_t recordTerm;
        const char* termLid; // none: absent
        uint16_t ui, term;
        void* termFont;
    };
    // In the rows with a record, the word font goes with a term language equal to the
    // dictionary's, 1031, and the interface font with any other. A term language in the record
    // beats the registry: 1049 stays although "Term LID" says 1033. The registry value "0" is not
    // taken as a language, and the row ends at 1049. The record's 1040 matches neither 1031 nor
    // 1036 and gives way to 1031.
    const Case cases[] = {
        {"no interface language is English", 1049, 0, false, 0, nullptr, 1033, 1033, nullptr},
        {"a French interface shows terms in the dictionary's language", 1031, 1036, true, 0,
         nullptr, 1036, 1031, &wordFont},
        {"the registry's term language", 1031, 1036, true, 0, "1049", 1036, 1049, &uiFont},
        {"a Russian interface shows Russian terms", 1031, 1049, true, 0, "0", 1049, 1049, &uiFont},
        {"the record's term language of the interface stays", 1031, 1049, true, 1049, "1033", 1049,
         1049, &uiFont},
        {"a term language of neither is replaced", 1031, 1036, true, 1040, nullptr, 1036, 1031,
         &wordFont},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The values of the row before are removed first, so a row without termLid really sees
        // none.
        platform_.values.clear();
        if (c.termLid) platform_.values["Term LID"] = c.termLid;
        VocMasterParams params = {};
        params.wordFont = &wordFont;
        params.uiFont = &uiFont;
        params.termLangId = c.recordTerm;
        CSYS_IVocMaster* master = nullptr;
        ASSERT_EQ(
            CreateVocMaster(nullptr, &master, c.langId, c.uiLangId, c.record ? &params : nullptr),
            VELT_OK);
        auto* object = static_cast<CSYS_VocMaster*>(master);
        EXPECT_EQ(object->UiLangId(), c.ui);
        EXPECT_EQ(object->TermLangId(), c.term);
        // Without a record no fonts were passed in, so that row's font is not compared.
        if (c.record) {
            EXPECT_EQ(object->TermFont(), c.termFont);
        }
        EXPECT_EQ(master->GetVersion(), VELT_E_NOT_SUPPORTED);
        // Zero shows that the manager holds no extra reference to itself after setting up.
        EXPECT_EQ(master->Release(), 0u);
    }
}

// Three kinds of bad descriptor, null, too small a size and no path, go through each slot listed
// in the loop. The final checks prove that every refusal came before a file was made or a dialog
// opened.
TEST_F(VocMasterTest, BadDescriptorsAnswerFiftyAndTouchNothing) {
    CSYS_IVocMaster* master = nullptr;
    ASSERT_EQ(CreateVocMaster(nullptr, &master, 0, 0, nullptr), VELT_OK);
    const std::string path = dir_.file("a.voc");
    velt::tagVocDescriptor good = Descriptor(path, 1);
    // A typed null pointer, so that it can share one initializer list with the addresses of the
    // other two.
    const velt::tagVocDescriptor* none = nullptr;
    velt::tagVocDescriptor small = good;
    small.size = 2;
    velt::tagVocDescriptor noPath = good;
    noPath.path = nullptr;
    velt::tagVocDescriptor other = good;
    other.type = 3;
    tagVocStatInfo info = {};
    for (const velt::tagVocDescriptor* bad :
         {none, static_cast<const velt::tagVocDescriptor*>(&small),
          static_cast<const velt::tagVocDescriptor*>(&noPath)}) {
        EXPECT_EQ(master->CreateVoc(bad), VELT_E_BAD_ARGUMENT);
        EXPECT_EQ(master->DeleteVoc(bad), VELT_E_BAD_ARGUMENT);
        EXPECT_EQ(master->EditVoc(bad, nullptr, 7), VELT_E_BAD_ARGUMENT);
        EXPECT_EQ(master->GetVocStatInfo(bad, &info), VELT_E_BAD_ARGUMENT);
        EXPECT_EQ(master->VocProperty(bad, &info, nullptr), VELT_E_BAD_ARGUMENT);
        // Conversion takes two descriptors, so the bad one is tried in each position beside a good
        // one.
        EXPECT_EQ(master->ConvertVoc(bad, &good), VELT_E_BAD_ARGUMENT);
        EXPECT_EQ(master->ConvertVoc(&good, bad), VELT_E_BAD_ARGUMENT);
        EXPECT_EQ(master->MergeVocs(bad, nullptr, 0, 0), VELT_E_BAD_ARGUMENT);
    }
    // Type 3 has a valid size and path, so only the type itself can cause this refusal.
    EXPECT_EQ(master->CreateVoc(&other), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(master->GetVocStatInfo(&good, nullptr), VELT_E_BAD_ARGUMENT);
    // A null source list is refused as soon as the count is not zero. The largest count must be
    // refused as well, without reading the list; multiplied by the pointer size it would overflow.
    EXPECT_EQ(master->MergeVocs(&good, nullptr, 1, 0), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(master->MergeVocs(&good, nullptr, UINT64_MAX, 0), VELT_E_BAD_ARGUMENT);
    EXPECT_TRUE(fs::is_empty(dir_.path()));
    EXPECT_TRUE(g_log.calls.empty());
    master->Release();
}

// As the spelling bridges use it: no language, a word list created and inspected.
TEST_F(VocMasterTest, WithoutALanguageWordListsStillWork) {
    CSYS_IVocMaster* master = nullptr;
    ASSERT_EQ(CreateVocMaster(nullptr, &master, 0, 0, nullptr), VELT_OK);
    const velt::tagVocDescriptor list = Descriptor(dir_.file("user.txt"), 2);
    ASSERT_EQ(master->CreateVoc(&list), VELT_OK);
    EXPECT_TRUE(fs::exists(list.path));
    tagVocStatInfo info = {};
    // The same path with type 0 leaves it to the manager to find out what kind of file it is.
    velt::tagVocDescriptor probe = list;
    probe.type = 0;
    ASSERT_EQ(master->GetVocStatInfo(&probe, &info), VELT_OK);
    EXPECT_EQ(info.infoClass, VELT_INFO_WORD_LIST);
    // Type 0 finds the word list and opens its editor; the morphological editor needs a language.
    EXPECT_EQ(master->EditVoc(&probe, nullptr, kVocEditAll), VELT_OK);
    EXPECT_EQ(master->EditVoc(&list, nullptr, kVocEditView), VELT_OK);
    const velt::tagVocDescriptor voc = Descriptor(dir_.file("user.voc"), 1);
    // The file was never created, yet the missing language decides the answer, and the editor is
    // not called.
    EXPECT_EQ(master->EditVoc(&voc, nullptr, kVocEditAll), VELT_E_NO_INTERFACE);
    // No info record is passed, but the sheet still gets a filled one, as the logged class 2
    // shows. The recorder's VELT_E_STOPPED does not reach the caller.
    EXPECT_EQ(master->VocProperty(&list, nullptr, nullptr), VELT_OK);
    // "list:7:2" comes from the probe: its type 0 arrived as 2. "list:0:2" is the view call. There
    // is no "voc:" entry, because the morphological editor was refused before its dialog.
    EXPECT_EQ(g_log.calls, (std::vector<std::string>{"list:7:2", "list:0:2", "sheet:2"}));
    // Deleting keeps the file under its backup name.
    EXPECT_EQ(master->DeleteVoc(&list), VELT_OK);
    EXPECT_FALSE(fs::exists(list.path));
    EXPECT_TRUE(fs::exists(dir_.file("user.bak")));
    EXPECT_EQ(master->Release(), 0u);
}

TEST_F(VocMasterTest, MergeTakesOnlyMorphologicalDictionaries) {
    CVELT_IStorage* files = nullptr;
    ASSERT_EQ(CreateFolderStorage(nullptr, &files, 0x8002), VELT_OK);
    ManagerLanguage* language = ManagerLanguage::Make(1033, files, files);
    ASSERT_NE(language, nullptr);
    VocMasterParams params = {};
    params.language = language;
    CSYS_IVocMaster* master = nullptr;
    ASSERT_EQ(CreateVocMaster(nullptr, &master, 1033, 1033, &params), VELT_OK);
    const velt::tagVocDescriptor target = Descriptor(dir_.file("t.voc"), 1);
    const velt::tagVocDescriptor a = Descriptor(dir_.file("a.voc"), 1);
    const velt::tagVocDescriptor list = Descriptor(dir_.file("l.txt"), 2);
    ASSERT_EQ(master->CreateVoc(&target), VELT_OK);
    ASSERT_EQ(master->CreateVoc(&a), VELT_OK);
    ASSERT_EQ(master->CreateVoc(&list), VELT_OK);
    const Bytes before = ReadFileBytes(target.path);
    // One array serves both outcomes: a count of 2 includes the word list, a count of 1 stops at
    // the dictionary.
    const velt::tagVocDescriptor* mixed[] = {&a, &list};
    // The whole list must be checked before merging starts. The valid first source is neither
    // merged nor retired, although flag 1 is set.
    EXPECT_EQ(master->MergeVocs(&target, mixed, 2, 1), VELT_E_BAD_ARGUMENT);
    // Here the source is valid and the target is the word list, so the target's type alone causes
    // the refusal.
    EXPECT_EQ(master->MergeVocs(&list, mixed, 1, 1), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(ReadFileBytes(target.path), before);
    EXPECT_TRUE(fs::exists(a.path));
    // Sources of type 1 merge, and go with flag 1.
    EXPECT_EQ(master->MergeVocs(&target, mixed, 1, 1), VELT_OK);
    EXPECT_FALSE(fs::exists(a.path));
    // Conversion writes the list from the dictionary (empty here: an empty list).
    EXPECT_EQ(master->ConvertVoc(&list, &target), VELT_OK);
    // ConvertVoc takes the list first and the dictionary second here, the reverse of the user
    // dictionary manager's own ConvertVoc.
    EXPECT_EQ(fs::file_size(list.path), 0u);
    // The manager goes before the language and storage it was given, and it must have no other
    // holder left.
    EXPECT_EQ(master->Release(), 0u);
    language->Release();
    files->Release();
}

} // namespace
