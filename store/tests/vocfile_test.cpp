// The user-dictionary file: a save writes a file the vocabulary reader opens with every word, keeps
// a backup, and never loses the dictionary or the changes when packing, the backup or the
// replace fails.
#include "store/vocfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "store/charclass/charclass.h"
#include "base/componentids.h"
#include "store/container/exstorage.h"
#include "store/vocmanager.h"
#include "store/writers/scratch.h"
#include "testsupport/userdict.h"
#include "store/writers/vocwriter.h"

using namespace velt::test;

namespace {

// The length is bounded by the array, so a word that fills it without a zero byte is not read past
// its end.
std::string WordOf(const _VELT_Article& a) {
    return std::string(a.word, strnlen(a.word, sizeof a.word));
}

// Hands out a folder storage for ids 3 and 4 and the test language's components, and opens user
// dictionaries of that folder as plain vocabularies.
class FolderManager : public CVELT_IVocManager {
public:
    // Takes a reference of its own to both objects, which the destructor gives back. The fixture
    // can therefore release its pointers in any order.
    FolderManager(VocTestLanguage* language, CVELT_IStorage* folder)
        : language_(AddRefed(language)), folder_(AddRefed(folder)) {}

    tagVELTErrorCode QueryInterface(VELT_IID id, void** out) override {
        if (!out) return VELT_E_NO_OUTPUT;
        *out = nullptr;
        // Both storages are the same folder. This is what makes the temporary file of a save
        // appear beside the dictionary, which the first save test checks.
        if (id == VELT_CID_DICTIONARY_STORAGE || id == VELT_CID_WORKING_STORAGE) {
            *out = AddRefed(folder_);
            return VELT_OK;
        }
        // Other ids are passed on to the language object, so the dictionary finds its components
        // there.
        return language_->QueryInterface(id, out);
    }
    tagVELTErrorCode CreateVocCache(const tagVocSpec*, CVELT_IFactory**, CVELT_IUnknown*) override {
        return VELT_E_NOT_SUPPORTED;
    }
    tagVELTErrorCode CreateVocFile(const tagVocSpec*, CVELT_IVoc**) override {
        return VELT_E_NOT_SUPPORTED;
    }
    tagVELTErrorCode RemoveVoc(const tagVocSpec*) override { return VELT_E_NOT_SUPPORTED; }
    tagVELTErrorCode OpenVoc(const tagVocSpec* vocSpec, CVELT_IVoc** out, int32_t) override {
        *out = nullptr;
        // A missing file has its own answer and leaves the output null. The dictionary object then
        // opens as an empty one, as the test of the smallest file needs.
        if (folder_->GetFileInfo(vocSpec->name, nullptr, nullptr) != VELT_OK)
            return VELT_E_NOTHING_TO_DO;
        CVELT_Voc* voc = nullptr;
        const tagVELTErrorCode r =
            CreateVoc(nullptr, &voc, language_, folder_, vocSpec->name, 0, 0);
        *out = voc;
        return r;
    }
    tagVELTErrorCode CreateModifier(const tagVocSpec*, CVELT_IVoc**) override {
        return VELT_E_NOT_SUPPORTED;
    }
    tagVELTErrorCode Reserved(const tagVocSpec*) override { return VELT_E_NOT_SUPPORTED; }
    tagVELTErrorCode EnumerateVoc(const tagVocSpec*, CVELT_IEnumVoc**, int32_t, int32_t) override {
        return VELT_E_NOT_SUPPORTED;
    }
    tagVELTErrorCode GetVocCount(const tagVocSpec*, int32_t*, uint16_t*) override {
        return VELT_E_NOT_SUPPORTED;
    }
    tagVELTErrorCode GetVocInfo(const tagVocSpec*, tagVocStatInfo*) override {
        return VELT_E_NOT_SUPPORTED;
    }

protected:
    ~FolderManager() {
        ReleaseAndClear(&language_);
        ReleaseAndClear(&folder_);
    }

private:
    VocTestLanguage* language_;
    CVELT_IStorage* folder_;
};

// The dictionary object with the word operations a modifier has, and faults on the file steps.
class TestVocFile : public FaultyVocFile<CVELT_VocFile> {
public:
    using FaultyVocFile::FaultyVocFile;

    // Puts an article into the loaded word tree in three steps: locate its place, load the nodes
    // on the path, then search and insert. Nothing is written to disk before Save.
    tagVELTErrorCode Add(const _VELT_Article& a) {
        tagWordPath path;
        int32_t exact = 0;
        tagVELTErrorCode r = root->Locate(OpenedVoc(), &a, &path, &exact);
        // The search and the insertion work on nodes in memory, so the path has to be loaded
        // first.
        if (r == VELT_OK) r = root->LoadPath(unpacker, &path, OpenedVoc());
        if (r != VELT_OK) return r;
        r = root->FindArticle(&a, chars, &path);
        // Only the answer that the word is not there leads on to the insertion. A word already
        // present, or an error, is handed back with the counters unchanged.
        if (r != VELT_E_NO_INFORMATION) return r;
        r = root->InsertArticle(&a, &path);
        if (r == VELT_OK) {
            // Count and flag change only after a successful insertion. Without the flag, Save
            // would take the dictionary as unchanged and write nothing.
            ++wordCount;
            modified = 1;
        }
        return r;
    }
};

class VocFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        live_ = VeltLiveReferences();
        lang_ = VocTestLanguage::Make(1033);
        ASSERT_NE(lang_, nullptr);
        ASSERT_EQ(CreateFolderStorage(dir_.path().string().c_str(), &folder_, 0), VELT_OK);
        ASSERT_EQ(NewComponent(&manager_, lang_, folder_), VELT_OK);
        VocWriter writer(lang_->packer, "VOCW", 1033);
        writer.alphabet = lang_->Alphabet();
        for (const char* w : {"apple", "banana", "cherry", "damson", "elder"}) {
            writer.AddWord(w);
            original_.insert(w);
        }
        // The dictionary is written without the object under test, so a fault in its saving cannot
        // spoil the starting point.
        WriteFileBytes(Path(), writer.BuildFile());
        // The bytes on disk serve as the reference for "file unchanged" and for the content of the
        // backup.
        image_ = ReadFileBytes(Path());
    }
    void TearDown() override {
        ReleaseAndClear(&file_);
        ReleaseAndClear(&manager_);
        ReleaseAndClear(&folder_);
        ReleaseAndClear(&lang_);
        EXPECT_EQ(VeltLiveReferences(), live_);
    }

    std::filesystem::path Path(const char* name = "user.voc") const { return dir_.path() / name; }

    // Gives up the dictionary still open, if there is one, and opens user.voc with a new object.
    // The components must be attached before Open, which needs the manager to reach the folder. An
    // ASSERT in here leaves only this helper, not the calling test.
    void OpenDictionary() {
        ReleaseAndClear(&file_);
        ASSERT_EQ(NewComponent(&file_), VELT_OK);
        ASSERT_EQ(file_->AttachComponents(manager_, VELT_CID_DICTIONARY_STORAGE), VELT_OK);
        const tagVocSpec vocSpec{8, VELT_CID_DICTIONARY_STORAGE, "user.voc", nullptr};
        ASSERT_EQ(file_->Open(&vocSpec, 2), VELT_OK);
    }

    // Adds words "waa", "wab", ... to the open dictionary and to the expected set.
    void AddWords(int count, std::set<std::string>* expected) {
        for (int i = 0; i < count; ++i) {
            // Counts through the last two letters: 0 gives "waa", 25 "waz", 26 "wba" and 39 "wbn".
            // Each call begins again at "waa", so a second call on the same dictionary would meet
            // its own words.
            const char word[] = {'w', static_cast<char>('a' + i / 26),
                                 static_cast<char>('a' + i % 26), 0};
            ASSERT_EQ(file_->Add(MakeArticle(word)), VELT_OK) << word;
            expected->insert(word);
        }
    }

    // Every word of the file as the vocabulary reader gives it; fails the test when it does not
    // open.
    std::set<std::string> WordsOf(const char* name = "user.voc") {
        // Reads the file back through the plain reader and the word tree, independently of the
        // dictionary object that saved it.
        std::set<std::string> words;
        CVELT_Voc* voc = nullptr;
        EXPECT_EQ(CreateVoc(nullptr, &voc, lang_, folder_, name, 0, 0), VELT_OK);
        if (!voc) return words;
        SWordIndexNode* root = SWordIndexNode::MakeRoot();
        EXPECT_EQ(root->Build(lang_->unpacker, voc), VELT_OK);
        for (size_t b = 0; b < root->nodes.size(); ++b) {
            tagWordPath path;
            // Index 1 selects the block and index 2 the segment within it. The first load is there
            // to learn how many segments the block has, before the inner loop asks for them.
            path.index[1] = static_cast<int16_t>(b);
            path.index[2] = 0;
            EXPECT_EQ(root->LoadPath(lang_->unpacker, &path, voc), VELT_OK);
            for (size_t q = 0; q < root->nodes[b]->nodes.size(); ++q) {
                path.index[2] = static_cast<int16_t>(q);
                // The articles of a segment are available only after its own path has been loaded.
                EXPECT_EQ(root->LoadPath(lang_->unpacker, &path, voc), VELT_OK);
                for (const _VELT_Article& a : root->nodes[b]->nodes[q]->articles)
                    words.insert(WordOf(a));
            }
        }
        tagVocStatInfo info{};
        EXPECT_EQ(voc->GetInfo(&info), VELT_OK);
        // Compares the stored count with the distinct words found. A word written twice would
        // appear once in the set and so be noticed here.
        EXPECT_EQ(info.wordCount, static_cast<int32_t>(words.size()));
        // The tree is not reference counted and is freed by hand, while the vocabulary it was read
        // from is still open.
        SWordIndexNode::Free(root);
        voc->Release();
        return words;
    }

    // Only the dictionary (and its backup) are left in the folder: no temporary file stays.
    void ExpectNoTemporaryFiles() {
        for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
            const std::string n = entry.path().filename().string();
            EXPECT_TRUE(n == "user.voc" || n == "user.bak") << n;
        }
    }

    ScratchDir dir_;
    int32_t live_ = 0;
    VocTestLanguage* lang_ = nullptr;
    CVELT_IStorage* folder_ = nullptr;
    FolderManager* manager_ = nullptr;
    TestVocFile* file_ = nullptr;
    std::set<std::string> original_;
    Bytes image_;
};

TEST_F(VocFileTest, SaveReplacesTheFileWithEveryWordAndKeepsABackup) {
    OpenDictionary();
    std::set<std::string> expected = original_;
    AddWords(40, &expected);
    // A null target means saving in place: the dictionary file itself is replaced and a backup is
    // made.
    ASSERT_EQ(file_->Save(nullptr), VELT_OK);
    EXPECT_EQ(file_->saved, 1);
    // The reader of the old file has been let go, so the object no longer holds on to content that
    // was replaced.
    EXPECT_EQ(file_->vocabulary, nullptr);
    EXPECT_EQ(WordsOf(), expected);
    EXPECT_EQ(ReadFileBytes(Path("user.bak")), image_);
    EXPECT_FALSE(std::filesystem::exists(file_->lastWorkingPath));
    // The temporary file was made beside the dictionary, not in some other folder.
    std::string working = file_->lastWorkingPath;
    // Separators are made uniform first, as the storage may build the path with backslashes while
    // the comparison uses the generic form.
    std::replace(working.begin(), working.end(), '\\', '/');
    EXPECT_EQ(std::filesystem::path(working).parent_path().generic_string(),
              dir_.path().generic_string());
    ExpectNoTemporaryFiles();
    // Nothing is left to write: a second save changes neither the file nor its backup.
    const Bytes saved = ReadFileBytes(Path());
    EXPECT_EQ(file_->IsModified(), 0);
    ASSERT_EQ(file_->Save(nullptr), VELT_OK);
    EXPECT_EQ(ReadFileBytes(Path()), saved);
    EXPECT_EQ(ReadFileBytes(Path("user.bak")), image_);
}

TEST_F(VocFileTest, SaveWithoutChangesWritesNothing) {
    OpenDictionary();
    ASSERT_EQ(file_->Save(nullptr), VELT_OK);
    // A save with nothing to write still counts as done, although no file and no backup is made.
    EXPECT_EQ(file_->saved, 1);
    EXPECT_EQ(ReadFileBytes(Path()), image_);
    EXPECT_FALSE(std::filesystem::exists(Path("user.bak")));
    ExpectNoTemporaryFiles();
}

TEST_F(VocFileTest, FailedSavesLeaveTheDictionaryAndARetryKeepsEveryWord) {
    struct Case {
        const char* what;
        int64_t writable; // bytes the temporary file takes, -1 all
        int replaces;     // replaces that fail
    };
    const Case cases[] = {
        {"header write", 100, 0},
        {"block write", 600, 0},
        {"replace", -1, 1},
        {"replace twice", -1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the same file without a backup. The previous case released its
        // dictionary at its end, so nothing holds the file here.
        WriteFileBytes(Path(), image_);
        std::filesystem::remove(Path("user.bak"));
        OpenDictionary();
        std::set<std::string> expected = original_;
        AddWords(30, &expected);
        file_->writableBytes = c.writable;
        file_->failReplaces = c.replaces;
        // One failing attempt per planned replace fault, so the faults are used up when the final
        // save comes. A write fault stays until writableBytes is reset and needs only one attempt.
        const int attempts = c.replaces > 0 ? c.replaces : 1;
        for (int i = 0; i < attempts; ++i) {
            EXPECT_NE(file_->Save(nullptr), VELT_OK);
            EXPECT_EQ(ReadFileBytes(Path()), image_);
            EXPECT_EQ(WordsOf(), original_);
            // The changes must stay marked after a failure. Otherwise the retry would find nothing
            // to do and report success without writing the added words.
            EXPECT_EQ(file_->IsModified(), 1);
        }
        file_->writableBytes = -1;
        ASSERT_EQ(file_->Save(nullptr), VELT_OK);
        EXPECT_EQ(WordsOf(), expected);
        // The object is released before the folder is searched, so that no file of its own is
        // still open or waiting to be removed.
        ReleaseAndClear(&file_);
        ExpectNoTemporaryFiles();
    }
}

TEST_F(VocFileTest, AFailedBackupDoesNotStopTheSave) {
    // A folder of the backup's name: the copy cannot be made.
    std::filesystem::create_directory(Path("user.bak"));
    OpenDictionary();
    std::set<std::string> expected = original_;
    AddWords(10, &expected);
    ASSERT_EQ(file_->Save(nullptr), VELT_OK);
    EXPECT_EQ(WordsOf(), expected);
    // The folder in the way is neither removed nor replaced. The save goes through without a
    // backup.
    EXPECT_TRUE(std::filesystem::is_directory(Path("user.bak")));
}

TEST_F(VocFileTest, SaveIntoATargetIsACopy) {
    OpenDictionary();
    std::set<std::string> expected = original_;
    AddWords(12, &expected);
    CVELT_IFile* target = nullptr;
    ASSERT_EQ(folder_->CreateFile("copy.voc", &target, 0x8001, nullptr), VELT_OK);
    // With a target given, the words go into that file only. The dictionary on disk stays as it
    // was and no backup is made.
    ASSERT_EQ(file_->Save(target), VELT_OK);
    target->Release();
    EXPECT_EQ(WordsOf("copy.voc"), expected);
    EXPECT_EQ(ReadFileBytes(Path()), image_);
    EXPECT_FALSE(std::filesystem::exists(Path("user.bak")));
    // The changes are still due for the dictionary itself.
    ASSERT_EQ(file_->Save(nullptr), VELT_OK);
    EXPECT_EQ(WordsOf(), expected);
}

TEST_F(VocFileTest, EmptyDictionaryIsTheSmallestFile) {
    std::filesystem::remove(Path());
    OpenDictionary();
    EXPECT_EQ(file_->vocabulary, nullptr);
    // There is no file to read a language from, so the id must come from the attached components.
    EXPECT_EQ(file_->langId, 1033);
    // Set by hand, because no word is added and an unmodified dictionary would not be written at
    // all.
    file_->modified = 1;
    ASSERT_EQ(file_->Save(nullptr), VELT_OK);
    const Bytes bytes = ReadFileBytes(Path());
    ASSERT_EQ(bytes.size(), VELT_VOC_EMPTY_FILE_SIZE);
    EXPECT_EQ(bytes[33], VELT_VOC_PACKING_LANGUAGE);
    // The end of each range is not included: this reads bytes 488 and 489, the next line bytes 512
    // to 516.
    EXPECT_EQ(std::string(bytes.begin() + 488, bytes.begin() + 490), "V5");
    EXPECT_EQ(Bytes(bytes.begin() + 512, bytes.begin() + 517), Bytes(5, 0xF2));
    EXPECT_TRUE(WordsOf().empty());
}

TEST_F(VocFileTest, KeyTableRefusesKeysThatAreNotAscending) {
    std::vector<tagBlockRecord> records(2);
    for (tagBlockRecord& r : records) {
        // Clearing the whole field keeps the words zero-terminated, as the copies below bring no
        // zero byte.
        memset(r.word, 0, sizeof r.word);
        r.blockLength = 10;
        r.map = nullptr;
        r.mapLength = 0;
    }
    // Both words begin with "abcde". With a key length of 5 the two keys are equal, and equal keys
    // are refused just like descending ones.
    memcpy(records[0].word, "abcdefg", 7);
    memcpy(records[1].word, "abcdexy", 7);
    CVELT_IFile* out = nullptr;
    ASSERT_EQ(folder_->CreateFile("keys.bin", &out, 0x8002, nullptr), VELT_OK);
    tagVocKeyRecord record{};
    uint32_t position = 512;
    EXPECT_EQ(WriteKeyTable(records, out, lang_->chars, 5, &record, &position),
              VELT_E_NOT_AVAILABLE);
    // Only the first five bytes are replaced, which is all the key takes: "abcde" now comes before
    // "abcdf".
    memcpy(records[1].word, "abcdf", 5);
    EXPECT_EQ(WriteKeyTable(records, out, lang_->chars, 5, &record, &position), VELT_OK);
    // Two records give three keys of 9 bytes each, so the position moves from 512 to 539. This
    // also shows that the refused call before did not advance it.
    EXPECT_EQ(record.keyCount, 3);
    EXPECT_EQ(position, 512u + 3 * 9);
    out->Release();
}

TEST_F(VocFileTest, CheckLanguage) {
    OpenDictionary();
    VocTestLanguage* german = VocTestLanguage::Make(1031);
    VocTestLanguage* british = VocTestLanguage::Make(2057);
    ASSERT_NE(german, nullptr);
    ASSERT_NE(british, nullptr);
    // The language part of an id is its low ten bits: 1033 and 2057 both give 9, 1031 gives 7. So
    // the second English variant is accepted and German is not.
    EXPECT_EQ(file_->CheckLanguage(german->chars, 1), VELT_E_LANGUAGE);
    // With 0 the call is a mere check and the dictionary stays unmodified. With 1 an accepted
    // language is also taken over, which counts as a change that has to be saved.
    EXPECT_EQ(file_->CheckLanguage(british->chars, 0), VELT_OK);
    EXPECT_EQ(file_->IsModified(), 0);
    EXPECT_EQ(file_->CheckLanguage(british->chars, 1), VELT_OK);
    EXPECT_EQ(file_->langId, 2057);
    EXPECT_EQ(file_->IsModified(), 1);
    EXPECT_EQ(file_->CheckLanguage(nullptr, 1), VELT_E_BAD_ARGUMENT);
    german->Release();
    british->Release();
}

TEST_F(VocFileTest, ReplaceFilePathPutsTheSourceInPlace) {
    const Bytes fresh = {1, 2, 3, 4};
    WriteFileBytes(Path("new.tmp"), fresh);
    const std::string source = Path("new.tmp").string();
    const std::string target = Path().string();
    // A missing source leaves the target as it is.
    EXPECT_EQ(ReplaceFilePath(Path("missing.tmp").string().c_str(), target.c_str()), -1);
    EXPECT_EQ(ReadFileBytes(Path()), image_);
    // A reader that keeps the dictionary open does not block the replace and keeps reading the
    // old content.
    CVELT_IFile* reader = nullptr;
    // Opened before the replace, so that the new content has to be put in place while a handle to
    // the old file is in use.
    ASSERT_EQ(folder_->OpenFile("user.voc", &reader, 0x28000, nullptr), VELT_OK);
    ASSERT_EQ(ReplaceFilePath(source.c_str(), target.c_str()), 0);
    EXPECT_EQ(ReadFileBytes(Path()), fresh);
    uint8_t first[4] = {};
    // The handle still leads to the old file: its first four bytes are those of the image, not the
    // 1, 2, 3, 4 now found under the name.
    EXPECT_EQ(reader->Read(first, 4), 4);
    EXPECT_EQ(Bytes(first, first + 4), Bytes(image_.begin(), image_.begin() + 4));
    reader->Release();
    // The source is moved, not copied, so no temporary file is left after a successful replace.
    EXPECT_FALSE(std::filesystem::exists(Path("new.tmp")));
    EXPECT_EQ(ReplaceFilePath(nullptr, target.c_str()), -1);
}

} // namespace
