/*
 * Drives the vocabulary managers through describing, opening, listing, changing and removing
 * vocabularies, and checks result codes together with outputs. One fixture puts a language object
 * over two in-memory stores, sections as storage 3 and files as storage 4, and creates the common
 * manager from it; the other works on real files without a language object. A tagVocSpec names the
 * target, and its kind decides whether the vocabulary or the word-list sub-manager answers. Both
 * fixtures count live references before creating anything and compare after releasing it, so a
 * test must release each pointer it obtains.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "store/charclass/charclass.h"
#include "morph/langtable.h"
#include "morph/morftables.h"
#include "store/container/exstorage.h"
#include "store/vocabulary.h"
#include "store/vocfactory.h"
#include "store/vocmanager.h"
#include "store/vocmodifyrus.h"
#include "store/writers/morfwriter.h"
#include "store/writers/scratch.h"
#include "testsupport/userdict.h"
#include "store/writers/vocwriter.h"

using namespace velt::test;

namespace {

// The name is kept as a pointer, so a string passed in through c_str() must outlive the result.
tagVocSpec VocSpec(int32_t kind, uint64_t storage, const char* name) {
    return tagVocSpec{kind, storage, name, nullptr};
}

// Collects words until the enumerator reports the end of its data. Another code fails the test but
// still returns the words read so far, and the guard ends the loop if the enumerator never does.
std::vector<std::string> Drain(CVELT_IEnumVoc* enumerator) {
    std::vector<std::string> words;
    for (int guard = 0; guard < 10000; ++guard) {
        _VELT_Article article = {};
        const tagVELTErrorCode next = NextArticle(enumerator, &article);
        if (next != VELT_OK) {
            EXPECT_EQ(next, VELT_E_END_OF_DATA);
            break;
        }
        words.push_back(article.word);
    }
    return words;
}

// The members form a chain: inner_ supplies the packer and the morphology, language_ combines it
// with the two stores, and manager_ is built on language_.
class VocManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // This must come first, since each object made below adds references that TearDown expects
        // to be gone again.
        start_ = VeltLiveReferences();
        inner_ = VocTestLanguage::Make(1049);
        ASSERT_NE(inner_, nullptr);
        sections_ = MemoryStorage::Make();
        files_ = MemoryStorage::Make();
        ASSERT_EQ(AttachUserDictMorphology(inner_), VELT_OK);
        // The order of the stores matters: sections_ is what the tests reach as storage 3, and
        // files_ is what they reach as storage 4.
        ASSERT_EQ(NewComponent(&language_, inner_, sections_, files_), VELT_OK);
        ASSERT_EQ(CreateCommonManager(nullptr, &manager_, language_), VELT_OK);
        // The same object seen as its concrete class, to reach the sub-managers. It holds no
        // reference of its own, so it is not released and is not valid once manager_ is.
        common_ = static_cast<CVELT_CommonManager*>(manager_);
    }

    // Goes from the manager back to the objects it was built on, and compares the count only when
    // the fixture's own references are gone.
    void TearDown() override {
        ReleaseAndClear(&manager_);
        ReleaseAndClear(&language_);
        ReleaseAndClear(&files_);
        ReleaseAndClear(&sections_);
        ReleaseAndClear(&inner_);
        EXPECT_EQ(VeltLiveReferences(), start_);
    }

    // Three words; the writer's defaults give "V4" with LANGID 0 for 1049, "V5" otherwise.
    VocWriter Writer(uint16_t langId = 1049) {
        // The packer comes from the Russian test language whatever langId is asked for, so a file
        // for another language differs in its descriptor and not in the class that packs it.
        VocWriter writer(inner_->packer, "VOCW", langId);
        writer.AddWord("alpha").AddWord("beta").AddWord("gamma");
        return writer;
    }

    // Files are built with BuildFile, while the tests put sections in place with Build. Putting a
    // name again replaces the earlier content, which several tests use to change a file between
    // calls.
    void PutFile(const std::string& name, const VocWriter& writer) {
        files_->Put(name, writer.BuildFile());
    }

    int32_t start_ = 0;
    VocTestLanguage* inner_ = nullptr;
    MemoryStorage* sections_ = nullptr;
    MemoryStorage* files_ = nullptr;
    ManagerLanguage* language_ = nullptr;
    CVELT_IVocManager* manager_ = nullptr;
    CVELT_CommonManager* common_ = nullptr;
};

// Covers how the tag and the LANGID decide the result, and which outputs are still filled when the
// result is an error.
TEST_F(VocManagerTest, StateOfUserDictionaryFiles) {
    struct Case {
        const char* what;
        std::string tag;
        int32_t descriptorLangId; // -1 the writer's default
        uint16_t writerLangId;
        tagVELTErrorCode result;
        int32_t count;
        uint16_t langId;
        int32_t flags;
    };
    // The language is compared without its sublanguage: the low ten bits of 0x0819 and of 0x0419
    // are both 0x19, so both are Russian. A "V" tag, even a refused one, keeps the count and sets
    // flags to 1, while "XX" leaves no count (-1), no language and flags 0.
    const Case cases[] = {
        {"V4 with LANGID 0 is Russian", "", -1, 1049, VELT_OK, 3, 1049, 1},
        {"V5 with its LANGID", "", 1049, 1033, VELT_OK, 3, 1049, 1},
        {"another sublanguage of Russian", "V5", 0x0819, 1049, VELT_OK, 3, 0x0819, 1},
        {"V5 with LANGID 0 stays 0", "V5", 0, 1049, VELT_OK, 3, 0, 1},
        {"another language", "", -1, 1033, VELT_E_LANGUAGE, 3, 1033, 1},
        {"old format, outputs filled", "V3", 0x0419, 1049, VELT_E_VERSION_TOO_OLD, 3, 1049, 1},
        {"unknown V tag", "V6", -1, 1049, VELT_E_WRONG_KIND, 3, 0, 1},
        {"no descriptor tag", "XX", -1, 1049, VELT_E_WRONG_KIND, -1, 0, 0},
    };
    for (const Case& c : cases) {
        VocWriter writer = Writer(c.writerLangId);
        writer.tag = c.tag;
        writer.descriptorLangId = c.descriptorLangId;
        PutFile("user.voc", writer);
        const tagVocSpec vocSpec = VocSpec(VELT_VOC_KIND_USER, 4, "user.voc");
        // The value 99 is none of the expected ones, so an output that the call forgets to write
        // shows up in the error rows too.
        int32_t count = 99;
        uint16_t langId = 99;
        int32_t flags = 99;
        EXPECT_EQ(common_->VocManager()->GetVocState(&vocSpec, &count, &langId, &flags), c.result)
            << c.what;
        EXPECT_EQ(count, c.count) << c.what;
        EXPECT_EQ(langId, c.langId) << c.what;
        EXPECT_EQ(flags, c.flags) << c.what;
        // GetVocCount is the state without the flags, through the common manager.
        int32_t counted = 99;
        // The null shows that the LANGID output is optional here.
        EXPECT_EQ(manager_->GetVocCount(&vocSpec, &counted, nullptr), c.result) << c.what;
        EXPECT_EQ(counted, c.count) << c.what;
    }
    // The file was read in the shared read mode.
    ASSERT_FALSE(files_->opened.empty());
    EXPECT_EQ(files_->opened.back().second, 0x28000u);
}

// Separates three cases: an empty file has a count of 0, while a file too short for a descriptor
// and a missing file both give -1, each with its own code. The 300 bytes end before position 484,
// where a file's descriptor starts.
TEST_F(VocManagerTest, StateOfEmptyShortAndMissingFiles) {
    files_->Put("empty.voc", {});
    files_->Put("short.voc", Bytes(300, 'V'));
    struct Case {
        const char* name;
        tagVELTErrorCode result;
        int32_t count;
    };
    for (const Case& c :
         {Case{"empty.voc", VELT_E_NOTHING_TO_DO, 0}, Case{"short.voc", VELT_E_WRONG_KIND, -1},
          Case{"missing.voc", VELT_E_NOT_FOUND, -1}}) {
        const tagVocSpec vocSpec = VocSpec(VELT_VOC_KIND_USER, 4, c.name);
        int32_t count = 99;
        uint16_t langId = 99;
        EXPECT_EQ(manager_->GetVocCount(&vocSpec, &count, &langId), c.result) << c.name;
        EXPECT_EQ(count, c.count) << c.name;
        EXPECT_EQ(langId, 0) << c.name;
    }
    // A name that does not fit 260 bytes is refused before any storage sees it.
    const std::string longName(260, 'a');
    // The name has 260 characters and needs 261 bytes with its terminator, one more than fits.
    const tagVocSpec vocSpec = VocSpec(VELT_VOC_KIND_USER, 4, longName.c_str());
    int32_t count = 0;
    // The number of opens is noted before the call, so an unchanged number proves that the name
    // was refused without trying the storage.
    const size_t opens = files_->opened.size();
    EXPECT_EQ(manager_->GetVocCount(&vocSpec, &count, nullptr), VELT_E_TOO_LONG);
    EXPECT_EQ(files_->opened.size(), opens);
    // The descriptor and the count output are required; only the LANGID output may be null.
    EXPECT_EQ(manager_->GetVocCount(nullptr, &count, nullptr), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(manager_->GetVocCount(&vocSpec, nullptr, nullptr), VELT_E_BAD_ARGUMENT);
}

// The same "XX" tag makes a user file the wrong kind, but a main-dictionary section is accepted
// with it. Its count stays unknown at -1, and 1049 comes from the language object because the
// descriptor gives none.
TEST_F(VocManagerTest, SectionWithoutDescriptorTagTakesTheClassLanguage) {
    VocWriter writer = Writer();
    writer.tag = "XX";
    sections_->Put("VOCW", writer.Build());
    const tagVocSpec vocSpec = VocSpec(VELT_VOC_KIND_MAIN, 3, "VOCW");
    int32_t count = 0;
    uint16_t langId = 0;
    int32_t flags = 99;
    EXPECT_EQ(common_->VocManager()->GetVocState(&vocSpec, &count, &langId, &flags), VELT_OK);
    EXPECT_EQ(count, -1);
    EXPECT_EQ(langId, 1049);
    EXPECT_EQ(flags, 0);
}

TEST_F(VocManagerTest, InfoPerKind) {
    // A user dictionary: class 1, the descriptor's count and LANGID, flags 1, the file's record.
    PutFile("user.voc", Writer());
    tagVocSpec vocSpec = VocSpec(VELT_VOC_KIND_USER, 4, "user.voc");
    tagVocStatInfo info;
    // Filled with a nonzero pattern so that the zero in reserved and the other fields must come
    // from the call.
    std::memset(&info, 0xAB, sizeof info);
    ASSERT_EQ(manager_->GetVocInfo(&vocSpec, &info), VELT_OK);
    EXPECT_EQ(info.infoClass, VELT_INFO_MORPHOLOGICAL);
    EXPECT_EQ(info.formatFlags, 1);
    EXPECT_EQ(info.reserved, 0u);
    EXPECT_EQ(info.wordCount, 3);
    EXPECT_EQ(info.langId, 1049u);
    EXPECT_STREQ(info.fileInfo.name, "user.voc");
    EXPECT_EQ(info.fileInfo.size, files_->File("user.voc")->bytes.size());

    // Another language: success, the descriptor's count is not replaced by a count of words.
    VocWriter other = Writer(1033);
    // All ones reads back as -1, meaning no stored count. GetVocState answers VELT_E_LANGUAGE for
    // such a file, but GetVocInfo succeeds, and since the words are not counted for another
    // language the -1 stays.
    other.wordCount = 0xFFFFFFFFu;
    PutFile("user.voc", other);
    ASSERT_EQ(manager_->GetVocInfo(&vocSpec, &info), VELT_OK);
    EXPECT_EQ(info.infoClass, VELT_INFO_MORPHOLOGICAL);
    EXPECT_EQ(info.wordCount, -1);
    EXPECT_EQ(info.langId, 1033u);

    // The old format is an error and the record stays cleared.
    VocWriter old = Writer();
    old.tag = "V3";
    PutFile("user.voc", old);
    // The record still holds the values of the previous successful call, so the zeros and the
    // empty name below show that it is cleared before the error is returned.
    EXPECT_EQ(manager_->GetVocInfo(&vocSpec, &info), VELT_E_VERSION_TOO_OLD);
    EXPECT_EQ(info.infoClass, 0);
    EXPECT_EQ(info.wordCount, 0);
    EXPECT_STREQ(info.fileInfo.name, "");

    // An empty file is no user dictionary (56), with the record filled but class 0; with no
    // record the answer is the same. A common-words section that is empty is no error.
    files_->Put("user.voc", {});
    // GetVocState calls the same empty file VELT_E_NOTHING_TO_DO. Here the code must be
    // VELT_E_WRONG_KIND, because that is what lets a probe go on to the word-list manager.
    EXPECT_EQ(manager_->GetVocInfo(&vocSpec, &info), VELT_E_WRONG_KIND);
    EXPECT_EQ(info.infoClass, VELT_INFO_OTHER);
    EXPECT_EQ(info.wordCount, 0);
    EXPECT_STREQ(info.fileInfo.name, "user.voc");
    EXPECT_EQ(manager_->GetVocInfo(&vocSpec, nullptr), VELT_E_WRONG_KIND);
    sections_->Put("COMM", {});
    vocSpec = VocSpec(VELT_VOC_KIND_COMMON, 3, "COMM");
    EXPECT_EQ(manager_->GetVocInfo(&vocSpec, &info), VELT_OK);
    EXPECT_EQ(info.infoClass, VELT_INFO_OTHER);
    EXPECT_EQ(info.wordCount, 0);

    // A section with a count in its descriptor: the count as it stands.
    VocWriter counted = Writer();
    // The section holds three words, so 77 in the answer proves that a stored count is passed on
    // and not recounted.
    counted.wordCount = 77;
    sections_->Put("VOCW", counted.Build());
    vocSpec = VocSpec(VELT_VOC_KIND_MAIN, 3, "VOCW");
    ASSERT_EQ(manager_->GetVocInfo(&vocSpec, &info), VELT_OK);
    EXPECT_EQ(info.infoClass, VELT_INFO_MORPHOLOGICAL);
    EXPECT_EQ(info.wordCount, 77);
    EXPECT_EQ(info.langId, 1049u);
    EXPECT_EQ(info.formatFlags, 1);
}

TEST_F(VocManagerTest, InfoCountsTheBaseFormsOfASectionWithoutCount) {
    VocWriter writer(inner_->packer, "VOCW", 1049);
    // The last number in the braces marks a variant that is not the base form when it is 1. Of
    // five articles, the second "beta" and "gamma" drop out, leaving "alpha", the first "beta" and
    // "delta".
    writer.AddWord("alpha").AddWord("beta", {2, 0, 0}).AddWord("beta", {2, 0, 1});
    writer.AddWord("delta").AddWord("gamma", {2, 0, 1});
    // A tag that is no descriptor tag leaves the count unknown, which forces the manager to count
    // the words itself.
    writer.tag = "XX";
    sections_->Put("VOCW", writer.Build());
    const tagVocSpec vocSpec = VocSpec(VELT_VOC_KIND_MAIN, 3, "VOCW");
    tagVocStatInfo info;
    ASSERT_EQ(manager_->GetVocInfo(&vocSpec, &info), VELT_OK);
    EXPECT_EQ(info.wordCount, 3); // the two non-base variants are not counted
    EXPECT_EQ(info.langId, 1049u);
    EXPECT_EQ(info.infoClass, VELT_INFO_MORPHOLOGICAL);
    EXPECT_EQ(info.formatFlags, 0);
    // Counting needs the section opened as a vocabulary, so the main factory must have been asked
    // for.
    EXPECT_TRUE(language_->Asked(VELT_CID_NEW_VOC_FACTORY));
}

// A probe tries the vocabulary manager as a user dictionary first, and only the answer that the
// file is the wrong kind makes it try the word-list manager.
TEST_F(VocManagerTest, KindZeroProbesUserDictionaryThenWordList) {
    PutFile("user.voc", Writer());
    tagVocSpec vocSpec = VocSpec(VELT_VOC_KIND_PROBE, 4, "user.voc");
    tagVocStatInfo info;
    ASSERT_EQ(manager_->GetVocInfo(&vocSpec, &info), VELT_OK);
    EXPECT_EQ(info.infoClass, VELT_INFO_MORPHOLOGICAL);
    EXPECT_EQ(info.wordCount, 3);
    // The kind must still be the probe kind after the call, so a caller can use the same
    // descriptor again for another probe.
    EXPECT_EQ(vocSpec.kind, VELT_VOC_KIND_PROBE);

    // An empty file is 56 for a user dictionary, so the word-list manager answers with an
    // empty word list, and the probe still leaves the descriptor as it was.
    files_->Put("list.txt", {});
    vocSpec = VocSpec(VELT_VOC_KIND_PROBE, 4, "list.txt");
    ASSERT_EQ(manager_->GetVocInfo(&vocSpec, &info), VELT_OK);
    EXPECT_EQ(info.infoClass, VELT_INFO_WORD_LIST);
    EXPECT_EQ(info.wordCount, 0);
    EXPECT_EQ(vocSpec.kind, VELT_VOC_KIND_PROBE);
    // A missing file ends the probe at the vocabulary manager.
    vocSpec = VocSpec(VELT_VOC_KIND_PROBE, 4, "missing.voc");
    // A file that does not exist cannot be a word list either, so the first error is returned as
    // it is.
    EXPECT_EQ(manager_->GetVocInfo(&vocSpec, &info), VELT_E_NOT_FOUND);
    // Kinds other than 0 are not probed.
    files_->Put("empty.voc", {});
    vocSpec = VocSpec(VELT_VOC_KIND_USER, 4, "empty.voc");
    // The content is as empty as in the word-list case above; only the fixed kind keeps the error
    // from turning into an empty word list.
    EXPECT_EQ(manager_->GetVocInfo(&vocSpec, &info), VELT_E_WRONG_KIND);
}

TEST_F(VocManagerTest, OpenModesChooseFactoryAndOpenFlags) {
    // The mode changes the flags for kind 8 alone, and there only for modes 0 to 2; kinds 5 and 6
    // give 0.
    EXPECT_EQ(CVELT_VocManager::OpenFlags(8, 0), 0x40);
    EXPECT_EQ(CVELT_VocManager::OpenFlags(8, 1), 2);
    EXPECT_EQ(CVELT_VocManager::OpenFlags(8, 2), 0x20);
    EXPECT_EQ(CVELT_VocManager::OpenFlags(8, 3), 0);
    EXPECT_EQ(CVELT_VocManager::OpenFlags(5, 0), 0);
    EXPECT_EQ(CVELT_VocManager::OpenFlags(6, 2), 0);

    PutFile("user.voc", Writer());
    const tagVocSpec vocSpec = VocSpec(VELT_VOC_KIND_USER, 4, "user.voc");

    // Mode 0: the user-vocabulary factory, preloaded, aggregated into the vocabulary manager.
    CVELT_IVoc* voc = nullptr;
    ASSERT_EQ(manager_->OpenVoc(&vocSpec, &voc, VELT_OPEN_READ), VELT_OK);
    ASSERT_NE(voc, nullptr);
    // The language object logs the class ids it is asked for, which shows the choice of factory
    // without looking into the factory itself.
    EXPECT_TRUE(language_->Asked(VELT_CID_NEW_USER_VOC_FACTORY));
    EXPECT_FALSE(language_->Asked(VELT_CID_NEW_VOC_FACTORY));
    // An unchecked cast down through the interface the class implements; it is valid only because
    // both factories used here make a CVELT_Voc.
    auto* opened = static_cast<CVELT_Voc*>(static_cast<CVELT_IVocMorf*>(voc));
    EXPECT_TRUE(opened->Preloaded());
    // The outer object is the sub-manager that did the opening, not the common manager the call
    // went through.
    EXPECT_EQ(opened->Outer(), static_cast<CVELT_IUnknown*>(common_->VocManager()));
    _VELT_Article beta = MakeArticle("beta");
    EXPECT_EQ(opened->HasWord(&beta), VELT_OK);
    tagVocStatInfo info;
    ASSERT_EQ(voc->GetInfo(&info), VELT_OK);
    EXPECT_EQ(info.wordCount, 3);
    // The next OpenVoc overwrites this pointer, so the reference has to be given back first.
    ReleaseAndClear(&voc);

    // Mode 2: the data file stays open for reading and writing.
    files_->opened.clear();
    ASSERT_EQ(manager_->OpenVoc(&vocSpec, &voc, VELT_OPEN_CHANGE), VELT_OK);
    opened = static_cast<CVELT_Voc*>(static_cast<CVELT_IVocMorf*>(voc));
    // A vocabulary opened for changes is not loaded into memory up front, unlike in mode 0, and
    // works through its open data file.
    EXPECT_FALSE(opened->Preloaded());
    EXPECT_NE(opened->DataFile(), nullptr);
    bool readWrite = false;
    // The whole log is searched, because the same file may also have been opened in other modes
    // and the position of the wanted entry is of no interest.
    for (const auto& [name, mode] : files_->opened)
        if (name == "user.voc" && mode == (filemode::OpenReadWrite | filemode::ShareReadOnly))
            readWrite = true;
    EXPECT_TRUE(readWrite);
    ReleaseAndClear(&voc);

    // A main-dictionary section: the main factory, flags 0 (read in place).
    sections_->Put("VOCW", Writer().Build());
    // The log still contains the user factory from the opens above, and without clearing it the
    // check that this factory was not asked for would fail.
    language_->asked.clear();
    const tagVocSpec section = VocSpec(VELT_VOC_KIND_MAIN, 3, "VOCW");
    ASSERT_EQ(manager_->OpenVoc(&section, &voc, VELT_OPEN_READ), VELT_OK);
    EXPECT_TRUE(language_->Asked(VELT_CID_NEW_VOC_FACTORY));
    EXPECT_FALSE(language_->Asked(VELT_CID_NEW_USER_VOC_FACTORY));
    opened = static_cast<CVELT_Voc*>(static_cast<CVELT_IVocMorf*>(voc));
    EXPECT_FALSE(opened->Preloaded());
    ReleaseAndClear(&voc);
}

// Each refusal must give its own code and a null pointer, whatever stage of the open notices the
// problem.
TEST_F(VocManagerTest, OpenRefusals) {
    files_->Put("empty.voc", {});
    VocWriter old = Writer();
    old.tag = "V3";
    PutFile("old.voc", old);
    PutFile("english.voc", Writer(1033));
    PutFile("user.voc", Writer());
    // The table below keeps only a pointer to this text, so the string has to live as long as the
    // cases.
    const std::string longName(300, 'b');
    struct Case {
        const char* what;
        tagVocSpec vocSpec;
        int32_t mode;
        tagVELTErrorCode result;
    };
    // An empty file is refused in mode 2 as in mode 0, so a vocabulary cannot be started by
    // opening an empty file for changes. A missing name counts as a file that is not found.
    const Case cases[] = {
        {"kind 7", VocSpec(7, 4, "user.voc"), 0, VELT_E_BAD_ARGUMENT},
        {"empty file, mode 0", VocSpec(8, 4, "empty.voc"), 0, VELT_E_NOTHING_TO_DO},
        {"empty file, mode 2", VocSpec(8, 4, "empty.voc"), 2, VELT_E_NOTHING_TO_DO},
        {"missing file, mode 1", VocSpec(8, 4, "missing.voc"), 1, VELT_E_NOT_FOUND},
        {"old format", VocSpec(8, 4, "old.voc"), 0, VELT_E_VERSION_TOO_OLD},
        {"another language", VocSpec(8, 4, "english.voc"), 0, VELT_E_LANGUAGE},
        {"name too long", VocSpec(8, 4, longName.c_str()), 0, VELT_E_TOO_LONG},
        {"no name", VocSpec(8, 4, nullptr), 0, VELT_E_NOT_FOUND},
    };
    for (const Case& c : cases) {
        // The value 1 is a marker that is never followed; it shows that the output is set to null
        // even when the call is refused at once.
        CVELT_IVoc* voc = reinterpret_cast<CVELT_IVoc*>(1);
        EXPECT_EQ(manager_->OpenVoc(&c.vocSpec, &voc, c.mode), c.result) << c.what;
        EXPECT_EQ(voc, nullptr) << c.what;
    }
    // The vocabulary manager itself refuses word-list kinds; the common manager routes them.
    CVELT_IVoc* voc = nullptr;
    // The file itself is a good user dictionary, so the refusal can come only from the kind.
    const tagVocSpec list = VocSpec(VELT_VOC_KIND_LIST, 4, "user.voc");
    EXPECT_EQ(common_->VocManager()->OpenVoc(&list, &voc, 0), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(manager_->OpenVoc(nullptr, &voc, 0), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(manager_->OpenVoc(&list, nullptr, 0), VELT_E_BAD_ARGUMENT);
}

// OpenVoc refuses an empty file with VELT_E_NOTHING_TO_DO, but enumerating it succeeds and gives
// an enumerator that is already at its end. Only a missing file is an error.
TEST_F(VocManagerTest, EnumerateOpensInModeZero) {
    PutFile("user.voc", Writer());
    files_->Put("empty.voc", {});
    CVELT_IEnumVoc* enumerator = nullptr;
    tagVocSpec vocSpec = VocSpec(VELT_VOC_KIND_USER, 4, "user.voc");
    ASSERT_EQ(manager_->EnumerateVoc(&vocSpec, &enumerator, 0, 1), VELT_OK);
    // The words come back in the order in which they were added to the writer.
    EXPECT_EQ(Drain(enumerator), (std::vector<std::string>{"alpha", "beta", "gamma"}));
    ReleaseAndClear(&enumerator);

    vocSpec = VocSpec(VELT_VOC_KIND_USER, 4, "empty.voc");
    ASSERT_EQ(manager_->EnumerateVoc(&vocSpec, &enumerator, 0, 1), VELT_OK);
    EXPECT_EQ(enumerator->IsAtEnd(), 1);
    EXPECT_TRUE(Drain(enumerator).empty());
    ReleaseAndClear(&enumerator);

    vocSpec = VocSpec(VELT_VOC_KIND_USER, 4, "missing.voc");
    // A marker again: after the failure the output must be null, so that a caller does not release
    // a pointer it was never given.
    enumerator = reinterpret_cast<CVELT_IEnumVoc*>(1);
    EXPECT_EQ(manager_->EnumerateVoc(&vocSpec, &enumerator, 0, 1), VELT_E_NOT_FOUND);
    EXPECT_EQ(enumerator, nullptr);
}

TEST_F(VocManagerTest, LookupsAndTheSlotsWithoutBody) {
    // The sub-managers hold the language object; the common manager holds none and answers
    // 1, 19, 4 and 5 by itself.
    EXPECT_EQ(common_->LanguageObject(), nullptr);
    EXPECT_EQ(common_->VocManager()->LanguageObject(), language_);
    EXPECT_EQ(common_->DicManager()->LanguageObject(), language_);
    // Both ids lead back to the manager itself, and each answer adds a reference, hence the
    // release inside the loop.
    for (VELT_IID id : {VELT_IID_SELF, VELT_CID_VOC_MANAGER}) {
        void* out = nullptr;
        ASSERT_EQ(manager_->QueryInterface(id, &out), VELT_OK);
        EXPECT_EQ(out, static_cast<void*>(manager_));
        manager_->Release();
    }
    void* out = nullptr;
    ASSERT_EQ(manager_->QueryInterface(VELT_CID_CHAR, &out), VELT_OK);
    auto* chars = static_cast<CVELT_IChar*>(out);
    // A LANGID of 0 marks the neutral character class, although the manager was created with a
    // Russian language object.
    EXPECT_EQ(chars->GetLangId(), 0);
    chars->Release();
    ASSERT_EQ(manager_->QueryInterface(VELT_CID_WORKING_STORAGE, &out), VELT_OK);
    // The common manager answers with a folder storage of its own and not with the store the
    // language object was given.
    EXPECT_NE(out, static_cast<void*>(files_));
    static_cast<CVELT_IStorage*>(out)->Release();
    // The common manager has no answer of its own for dictionary storage and no language object to
    // pass the question to, so it must refuse and clear the output.
    EXPECT_EQ(manager_->QueryInterface(VELT_CID_DICTIONARY_STORAGE, &out), VELT_E_NO_INTERFACE);
    EXPECT_EQ(out, nullptr);
    // A sub-manager passes the ids on to its language object.
    ASSERT_EQ(common_->VocManager()->QueryInterface(VELT_CID_WORKING_STORAGE, &out), VELT_OK);
    EXPECT_EQ(out, static_cast<void*>(files_));
    // The answer was files_ itself with one more reference. It is given back through that pointer,
    // and the fixture's own reference remains.
    files_->Release();

    const tagVocSpec vocSpec = VocSpec(VELT_VOC_KIND_USER, 4, "user.voc");
    // The marker shows that even an operation that is not supported clears its output.
    CVELT_IFactory* factory = reinterpret_cast<CVELT_IFactory*>(1);
    EXPECT_EQ(manager_->CreateVocCache(&vocSpec, &factory, nullptr), VELT_E_NOT_SUPPORTED);
    EXPECT_EQ(factory, nullptr);
    EXPECT_EQ(manager_->Reserved(&vocSpec), VELT_E_NOT_SUPPORTED);
    const tagVocSpec list = VocSpec(VELT_VOC_KIND_LIST, 4, "list.txt");
    EXPECT_EQ(manager_->Reserved(&list), VELT_E_NOT_SUPPORTED);
    int32_t count = 0;
    // The count is set to -1, the value for an unknown count, so a caller that ignores the code
    // does not take it for an empty vocabulary. The outputs passed as null are accepted.
    EXPECT_EQ(common_->GetVocState(&vocSpec, &count, nullptr, nullptr), VELT_E_NOT_SUPPORTED);
    EXPECT_EQ(count, -1);
    // The word-list manager refuses kinds that are no word lists.
    CVELT_IVoc* voc = nullptr;
    // The mirror image of the vocabulary manager refusing word-list kinds: each sub-manager takes
    // only its own, and choosing between them is left to the common manager.
    EXPECT_EQ(common_->DicManager()->OpenVoc(&vocSpec, &voc, 0), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(common_->DicManager()->CreateVocFile(&vocSpec, &voc), VELT_E_BAD_ARGUMENT);
}

// The modifier's class follows from the language object's Russian class and not from the caller,
// who receives only the general interface. The checked cast proves which class was made.
TEST_F(VocManagerTest, ARussianClassGetsTheRussianModifier) {
    PutFile("user.voc", Writer());
    const tagVocSpec vocSpec = VocSpec(VELT_VOC_KIND_USER, 4, "user.voc");
    CVELT_IVoc* voc = nullptr;
    ASSERT_EQ(manager_->CreateModifier(&vocSpec, &voc), VELT_OK);
    auto* modifier = dynamic_cast<CVELT_ModifyVocRus*>(voc);
    ASSERT_NE(modifier, nullptr);
    // A file in the language's packing keeps it.
    EXPECT_FALSE(modifier->SpecialPacking());
    const _VELT_Article delta = MakeArticle("delta");
    // The request points to the article and does not contain it, so delta has to live until
    // AddWords has returned.
    const tagWordRequest request{VELT_REQUEST_ARTICLE, 0, 1, &delta};
    EXPECT_EQ(voc->AddWords(&request, 1), VELT_OK);
    // Nothing was written before a save.
    EXPECT_TRUE(files_->created.empty());
    voc->Release();
}

// ---- removal, on real files -------------------------------------------------------------------

class VocManagerFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        start_ = VeltLiveReferences();
        // Without a language object the manager makes its own folder storage (4) over full
        // paths and the neutral character class.
        ASSERT_EQ(CreateCommonManager(nullptr, &manager_, nullptr), VELT_OK);
    }
    void TearDown() override {
        ReleaseAndClear(&manager_);
        EXPECT_EQ(VeltLiveReferences(), start_);
    }

    // Binary mode keeps line ends unchanged, so Read gives back exactly the same text. The stream
    // closes on return, and the content is in the file before the manager looks at it.
    static void Write(const std::string& path, const std::string& text) {
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Uses the library's own check, so that a file counts as existing by the same rule as in the
    // library.
    static bool Exists(const std::string& path) { return IsExistingFile(path.c_str()); }

    // As a member the folder outlives TearDown, so it is still there while the manager is being
    // released.
    ScratchDir dir_;
    int32_t start_ = 0;
    CVELT_IVocManager* manager_ = nullptr;
};

// Removal never deletes the file itself: the extension is replaced, so "user.voc" becomes
// "user.bak", and only an older backup is lost.
TEST_F(VocManagerFileTest, RemoveRenamesToTheBackupName) {
    const std::string voc = dir_.file("user.voc");
    const std::string bak = dir_.file("user.bak");

    // Without a backup: only the rename.
    Write(voc, "first");
    // Holds a pointer into voc, which therefore stays unchanged while the same descriptor is used
    // for all three removals.
    tagVocSpec vocSpec = VocSpec(VELT_VOC_KIND_USER, 4, voc.c_str());
    ASSERT_EQ(manager_->RemoveVoc(&vocSpec), VELT_OK);
    EXPECT_FALSE(Exists(voc));
    EXPECT_EQ(Read(bak), "first");

    // With an old backup: it is deleted, then the file takes its name.
    Write(voc, "second");
    ASSERT_EQ(manager_->RemoveVoc(&vocSpec), VELT_OK);
    EXPECT_FALSE(Exists(voc));
    EXPECT_EQ(Read(bak), "second");

    // Nothing to retire: the old backup stays.
    EXPECT_EQ(manager_->RemoveVoc(&vocSpec), VELT_E_NOT_FOUND);
    // The missing file has to be noticed before the old backup is deleted; otherwise this call
    // would destroy the only copy left.
    EXPECT_EQ(Read(bak), "second");

    // A word list is retired the same way through the word-list manager.
    const std::string list = dir_.file("words.txt");
    Write(list, "word\n");
    vocSpec = VocSpec(VELT_VOC_KIND_LIST, 4, list.c_str());
    ASSERT_EQ(manager_->RemoveVoc(&vocSpec), VELT_OK);
    EXPECT_EQ(Read(dir_.file("words.bak")), "word\n");
}

TEST_F(VocManagerFileTest, RemoveRefusesNamesItCannotHoldWhole) {
    // A 260-character name: its cut form (259 characters) names another file, which must stay.
    std::string name = dir_.file("");
    while (name.size() < 255)
        name += 'd';
    name += ".vo"; // 258 characters, so the cut 260-character name below is exactly this
    ASSERT_EQ(name.size(), 258u);
    // One more letter makes 259 characters, the longest name that fits 260 bytes with its
    // terminator. The long name differs from it only in the last character.
    const std::string cut = name + "c";
    const std::string longName = cut + "x";
    ASSERT_EQ(longName.size(), 260u);
    Write(cut, "other");
    tagVocSpec vocSpec = VocSpec(VELT_VOC_KIND_USER, 4, longName.c_str());
    EXPECT_EQ(manager_->RemoveVoc(&vocSpec), VELT_E_TOO_LONG);
    // Had the name been cut silently, this file would have been renamed to a backup although
    // nobody asked for it.
    EXPECT_EQ(Read(cut), "other");

    // A name that fits but whose backup name would not (no extension to replace).
    std::string bare = dir_.file("");
    while (bare.size() < 257)
        bare += 'e';
    // The name has 257 characters and fits, but adding ".bak" makes 261. The length of the backup
    // name must be checked before anything is renamed.
    Write(bare, "bare");
    vocSpec = VocSpec(VELT_VOC_KIND_USER, 4, bare.c_str());
    EXPECT_EQ(manager_->RemoveVoc(&vocSpec), VELT_E_TOO_LONG);
    EXPECT_EQ(Read(bare), "bare");

    // A file that already has the backup name would be deleted by the backup step.
    const std::string backup = dir_.file("keep.bak");
    Write(backup, "keep");
    vocSpec = VocSpec(VELT_VOC_KIND_USER, 4, backup.c_str());
    // Source and backup are the same name here, so deleting the old backup first would leave
    // nothing to rename.
    EXPECT_EQ(manager_->RemoveVoc(&vocSpec), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(Read(backup), "keep");

    vocSpec = VocSpec(VELT_VOC_KIND_USER, 4, nullptr);
    // Removal treats a missing name as a bad argument, whereas OpenVoc reports it as not found.
    EXPECT_EQ(manager_->RemoveVoc(&vocSpec), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(manager_->RemoveVoc(nullptr), VELT_E_BAD_ARGUMENT);
}

TEST_F(VocManagerFileTest, NeutralClassAcceptsEveryLanguage) {
    // This language object serves only to pack the words. It is released before the manager reads
    // the file, so the manager cannot be relying on it.
    VocTestLanguage* language = VocTestLanguage::Make(1033);
    ASSERT_NE(language, nullptr);
    VocWriter writer(language->packer, "VOCW", 1033);
    writer.AddWord("one").AddWord("two");
    const Bytes bytes = writer.BuildFile();
    language->Release();
    const std::string path = dir_.file("english.voc");
    // Built from a pair of iterators, because the file starts with zero bytes and a string made
    // from a plain pointer would end at the first one.
    Write(path, std::string(bytes.begin(), bytes.end()));

    const tagVocSpec vocSpec = VocSpec(VELT_VOC_KIND_USER, 4, path.c_str());
    tagVocStatInfo info;
    ASSERT_EQ(manager_->GetVocInfo(&vocSpec, &info), VELT_OK);
    EXPECT_EQ(info.infoClass, VELT_INFO_MORPHOLOGICAL);
    EXPECT_EQ(info.wordCount, 2);
    EXPECT_EQ(info.langId, 1033u);
    EXPECT_STREQ(info.fileInfo.name, path.c_str());
    EXPECT_EQ(info.fileInfo.size, bytes.size());
    // The file lies on a real disk, so its record carries a date as well as a size.
    EXPECT_NE(info.fileInfo.year, 0);
}

} // namespace
