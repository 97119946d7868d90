// Every fault point of every writer, enumerated: each save scenario runs with the Nth file step
// (or the Nth allocation) failing, once or from then on, for N = 1, 2, 3, ... until a run hits no
// fault. After a failed run the dictionary file is byte-identical to before, the object still
// answers the words it held, and a Save without faults writes exactly the reference set.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "store/charclass/charclass.h"
#include "base/componentids.h"
#include "store/dmdic.h"
#include "store/vocabulary.h"
#include "store/voccache.h"
#include "store/vocmanager.h"
#include "store/vocmodify.h"
#include "testsupport/faultseam.h"
#include "store/writers/memfile.h"
#include "store/writers/scratch.h"
#include "testsupport/userdict.h"
#include "store/writers/vocwriter.h"

using namespace velt::test;

namespace {

using Texts = std::vector<std::string>;

// Two-letter tails after a five-byte prefix: "alpha" + "aa", "ab", ... in ascending order.
std::string Tail(const std::string& prefix, int i) {
    return prefix + static_cast<char>('a' + i / 26 % 26) + static_cast<char>('a' + i % 26);
}

// One change of a scenario.
struct Change {
    bool add;
    _VELT_Article article;
};

// Words of the fixture dictionary: three groups of 150 words, one of 70 and one of 20, which a
// new dictionary packs into a block of 450 words in 29 segments of 16 and one of 90.
std::vector<_VELT_Article> BaseWords() {
    std::vector<_VELT_Article> words;
    const std::pair<const char*, int> groups[] = {
        {"alpha", 150}, {"bravo", 150}, {"charl", 150}, {"delta", 70}, {"echoo", 20}};
    for (const auto& [prefix, count] : groups)
        for (int i = 0; i < count; ++i)
            words.push_back(MakeArticle(Tail(prefix, i)));
    return words;
}

// Adds into several segments of both blocks (two segments of the first grow past 16 words and
// are cut, so that block holds 33 segments and is cut too), a new last word, and removes in
// both blocks.
std::vector<Change> Changes() {
    std::vector<Change> changes;
    for (int i : {3, 40})
        changes.push_back({true, MakeArticle(Tail("alpha", i) + "x")});
    changes.push_back({true, MakeArticle(Tail("bravo", 5) + "x")});
    changes.push_back({true, MakeArticle(Tail("echoo", 7) + "x")});
    changes.push_back({true, MakeArticle("zulu")});
    changes.push_back({false, MakeArticle(Tail("alpha", 10))});
    changes.push_back({false, MakeArticle(Tail("delta", 0))});
    changes.push_back({false, MakeArticle(Tail("echoo", 19))});
    return changes;
}

// A small dictionary of ten blocks for the cache, whose every change packs blocks again: ten
// groups of six words, two segments of three a block.
Bytes CacheDictionary(CVELT_IPack* packer, std::set<std::string>* words) {
    VocWriter writer(packer, "VOCW", 1033);
    writer.wordsPerSegment = 3;
    writer.segmentsPerBlock = 2;
    for (const char* prefix :
         {"alpha", "bravo", "charl", "delta", "echoo", "foxtr", "golfo", "hotel", "india", "julie"})
        for (int i = 0; i < 6; ++i) {
            writer.AddWord(Tail(prefix, i));
            words->insert(ArticleText(MakeArticle(Tail(prefix, i))));
        }
    return writer.BuildFile();
}

std::vector<Change> CacheChanges() {
    return {{true, MakeArticle(Tail("alpha", 3) + "x")},
            {true, MakeArticle(Tail("echoo", 2) + "x")},
            {false, MakeArticle(Tail("delta", 0))},
            {true, MakeArticle("zulu")},
            {false, MakeArticle(Tail("julie", 5))}};
}

Texts TextsOf(const std::set<std::string>& set) {
    return Texts(set.begin(), set.end());
}

// What a list lacks and has beyond the reference, for a short message.
std::string Difference(const Texts& got, const std::set<std::string>& want) {
    std::string text;
    for (const std::string& w : want)
        if (std::find(got.begin(), got.end(), w) == got.end()) text += " -" + w;
    for (const std::string& g : got)
        if (!want.count(g)) text += " +" + g;
    return text;
}

// The enumeration runs natively, under the sanitizers; under Wine every file step of the
// thousands of runs costs a system call through the emulator, and the native runs cover the
// same code.
#ifdef _WIN32
#define SKIP_UNDER_WINE() GTEST_SKIP() << "enumerated faults run natively"
#else
#define SKIP_UNDER_WINE() (void)0
#endif

class FaultInjectionTest : public UserDictTest {
protected:
    void SetUp() override {
        UserDictTest::SetUp();
        SKIP_UNDER_WINE();
        // The fixture dictionary, written once by the new-dictionary writer.
        CVELT_IVoc* created = nullptr;
        ASSERT_EQ(manager_->CreateVocFile(&DictionarySpec(), &created), VELT_OK);
        for (const _VELT_Article& a : BaseWords()) {
            const tagWordRequest request{VELT_REQUEST_ARTICLE, 0, 1, &a};
            ASSERT_EQ(created->AddWords(&request, 1), VELT_OK);
            base_.insert(ArticleText(a));
        }
        ASSERT_EQ(created->Save(nullptr), VELT_OK);
        ReleaseAndClear(&created);
        original_ = ReadFileBytes(Path());
        ASSERT_EQ(FileArticles(), TextsOf(base_));
    }

    const tagVocSpec& DictionarySpec() {
        spec_ = tagVocSpec{VELT_VOC_KIND_USER, VELT_CID_DICTIONARY_STORAGE, "user.voc", nullptr};
        return spec_;
    }
    Texts FileArticles() { return ArticlesOfFile(Lang(), folder_, "user.voc"); }

    // The folder as a run left it: the dictionary, perhaps its backup, no temporary file.
    void ExpectNoTemporaryFile() {
        for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == "user.voc" || name == "user.bak") << name;
        }
    }
    // After a failed save the file is as it was and a save without faults succeeds; either way
    // the file then holds exactly the reference, and no temporary file is left.
    void FinishRun(CVELT_IVoc** voc, tagVELTErrorCode saved, const std::set<std::string>& reference,
                   int64_t fault) {
        if (saved != VELT_OK) {
            EXPECT_EQ(ReadFileBytes(Path()), original_) << "fault " << fault;
            // The backup is made only once the new file is in place.
            EXPECT_FALSE(std::filesystem::exists(Path("user.bak"))) << "fault " << fault;
            EXPECT_EQ((*voc)->Save(nullptr), VELT_OK) << "fault " << fault;
        }
        EXPECT_EQ(FileArticles(), TextsOf(reference)) << "fault " << fault;
        ReleaseAndClear(voc);
        ExpectNoTemporaryFile();
        ExpectQuestionLogsKeptRoom(fault);
    }
    void StartRun() {
        WriteFileBytes(Path(), original_);
        std::filesystem::remove(Path("user.bak"));
        EmptyQuestionLogs();
    }

    // The test languages log every question the store asks them. A log that grows inside the
    // armed steps is an allocation of the test's own, counted and failed like the store's: when
    // a run's fault met that growth, std::bad_alloc came out of the fixture through the store
    // (CreateModifier asks the language for its class), and which run met it depended on how
    // many questions every earlier run had asked. So each run starts with empty logs with room
    // for all its questions, and a run that outgrew the room says so.
    void EmptyQuestionLogs() {
        for (std::vector<VELT_IID>* log : QuestionLogs()) {
            log->clear();
            log->reserve(kQuestionRoom);
        }
    }
    void ExpectQuestionLogsKeptRoom(int64_t fault) {
        for (const std::vector<VELT_IID>* log : QuestionLogs())
            EXPECT_LE(log->size(), kQuestionRoom) << "fault " << fault;
    }
    std::vector<std::vector<VELT_IID>*> QuestionLogs() {
        return {&language_->asked, &Lang()->asked};
    }
    static constexpr size_t kQuestionRoom = 4096;

    std::set<std::string> base_;
    Bytes original_;
    tagVocSpec spec_{};
};

tagVELTErrorCode Apply(CVELT_IVoc* voc, const Change& change) {
    const tagWordRequest request{VELT_REQUEST_ARTICLE, 0, 1, &change.article};
    return change.add ? voc->AddWords(&request, 0) : voc->RemoveWords(&request);
}

void Record(std::set<std::string>* reference, const Change& change) {
    if (change.add)
        reference->insert(ArticleText(change.article));
    else
        reference->erase(ArticleText(change.article));
}

TEST_F(FaultInjectionTest, ModifierLosesNoWordAtAnyFaultPoint) {
    const std::vector<Change> changes = Changes();
    for (const FaultRun& mode : kFaultModes) {
        SCOPED_TRACE(FaultModeName(mode));
        const int64_t points =
            ForEachFaultPoint(mode.seam, mode.persistent, [&](const FaultRun& run) {
                StartRun();
                CVELT_IVoc* voc = nullptr;
                ASSERT_EQ(manager_->CreateModifier(&DictionarySpec(), &voc), VELT_OK);
                std::set<std::string> reference = base_;
                // The test's own allocations stay outside the armed steps.
                std::vector<tagVELTErrorCode> answers(changes.size(), VELT_OK);
                tagVELTErrorCode saved = VELT_OK;
                {
                    ArmedFaults armed(run.seam, run.failAt, run.persistent);
                    for (size_t i = 0; i < changes.size(); ++i)
                        answers[i] = Apply(voc, changes[i]);
                    saved = voc->Save(nullptr);
                }
                // A change that fails changes nothing.
                for (size_t i = 0; i < changes.size(); ++i)
                    if (answers[i] == VELT_OK) Record(&reference, changes[i]);
                FinishRun(&voc, saved, reference, run.failAt);
            });
        EXPECT_GT(points, 10);
    }
    // The last run, without a fault, cut the crowded block.
    CVELT_Voc* saved = nullptr;
    ASSERT_EQ(CreateVoc(nullptr, &saved, Lang(), folder_, "user.voc", 0, 0), VELT_OK);
    EXPECT_GT(saved->GetKeyCount(), 3);
    saved->Release();
}

TEST_F(FaultInjectionTest, NewDictionaryLosesNoWordAtAnyFaultPoint) {
    std::vector<_VELT_Article> words = BaseWords();
    for (const Change& change : Changes())
        if (change.add) words.push_back(change.article);
    std::sort(words.begin(), words.end(), [](const _VELT_Article& a, const _VELT_Article& b) {
        return std::string(a.word) < std::string(b.word);
    });
    std::set<std::string> reference;
    for (const _VELT_Article& a : words)
        reference.insert(ArticleText(a));
    for (const FaultRun& mode : kFaultModes) {
        SCOPED_TRACE(FaultModeName(mode));
        const int64_t points =
            ForEachFaultPoint(mode.seam, mode.persistent, [&](const FaultRun& run) {
                StartRun();
                CVELT_IVoc* voc = nullptr;
                ASSERT_EQ(manager_->CreateVocFile(&DictionarySpec(), &voc), VELT_OK);
                size_t next = 0;
                tagVELTErrorCode saved = VELT_E_NOT_AVAILABLE;
                {
                    ArmedFaults armed(run.seam, run.failAt, run.persistent);
                    for (; next < words.size(); ++next) {
                        const tagWordRequest request{VELT_REQUEST_ARTICLE, 0, 1, &words[next]};
                        if (voc->AddWords(&request, 1) != VELT_OK) break;
                    }
                    if (next == words.size()) saved = voc->Save(nullptr);
                }
                // A word refused by a fault is handed over again, and the rest after it.
                for (; next < words.size(); ++next) {
                    const tagWordRequest request{VELT_REQUEST_ARTICLE, 0, 1, &words[next]};
                    ASSERT_EQ(voc->AddWords(&request, 1), VELT_OK) << "fault " << run.failAt;
                }
                FinishRun(&voc, saved, reference, run.failAt);
            });
        EXPECT_GT(points, 10);
    }
}

// Every article the enumerator gives, "!" for one it could not read.
Texts Enumerated(CVELT_IVoc* voc) {
    Texts texts;
    CVELT_IEnumVoc* enumerator = nullptr;
    EXPECT_EQ(voc->Enumerate(0, &enumerator, VELT_ENUM_REQUEST_ARTICLES), VELT_OK);
    if (!enumerator) return texts;
    for (;;) {
        _VELT_Article article = {};
        const tagVELTErrorCode next = NextArticle(enumerator, &article);
        if (next == VELT_E_END_OF_DATA) break;
        texts.push_back(next == VELT_OK ? ArticleText(article) : "!");
        if (next != VELT_OK) break;
    }
    enumerator->Release();
    return texts;
}

// The cache's lookups and enumeration agree with the reference.
void ExpectCacheHolds(CVELT_VocCache* cache, const std::set<std::string>& reference,
                      int64_t fault) {
    EXPECT_EQ(Enumerated(cache), TextsOf(reference)) << "fault " << fault;
    for (const std::string& text : reference) {
        const _VELT_Article article = MakeArticle(text.substr(0, text.find('/')));
        EXPECT_EQ(cache->HasWord(&article), VELT_OK) << text << ", fault " << fault;
    }
}

TEST_F(FaultInjectionTest, CacheLosesNoWordAtAnyFaultPoint) {
    const std::vector<Change> changes = CacheChanges();
    std::set<std::string> words;
    const Bytes original = CacheDictionary(Lang()->packer, &words);
    for (const bool intoTarget : {false, true}) {
        for (const FaultRun& mode : kFaultModes) {
            SCOPED_TRACE(std::string(FaultModeName(mode)) + (intoTarget ? ", target" : ", replay"));
            const int64_t points =
                ForEachFaultPoint(mode.seam, mode.persistent, [&](const FaultRun& run) {
                    WriteFileBytes(Path(), original);
                    std::filesystem::remove(Path("user.bak"));
                    EmptyQuestionLogs();
                    const tagVocSpec vocSpec{VELT_VOC_KIND_USER, VELT_CID_DICTIONARY_STORAGE,
                                             "user.voc", nullptr};
                    CVELT_IVoc* opened = nullptr;
                    ASSERT_EQ(manager_->OpenVoc(&vocSpec, &opened, VELT_OPEN_CACHED), VELT_OK);
                    auto* cache = dynamic_cast<CVELT_VocCache*>(opened);
                    ASSERT_NE(cache, nullptr);
                    // What a failed change may leave is either state, as long as every lookup
                    // and the saved file agree on it.
                    std::set<std::string> sure = words;
                    std::vector<Change> failed;
                    MemoryFile* target = MemoryFile::Make();
                    target->bytes.reserve(64 * 1024);
                    std::vector<tagVELTErrorCode> answers(changes.size(), VELT_OK);
                    tagVELTErrorCode saved = VELT_OK;
                    {
                        ArmedFaults armed(run.seam, run.failAt, run.persistent);
                        for (size_t i = 0; i < changes.size(); ++i)
                            answers[i] = Apply(cache, changes[i]);
                        saved = cache->Save(intoTarget ? target : nullptr);
                    }
                    for (size_t i = 0; i < changes.size(); ++i) {
                        if (answers[i] == VELT_OK)
                            Record(&sure, changes[i]);
                        else
                            failed.push_back(changes[i]);
                    }
                    std::set<std::string> shown;
                    for (const std::string& text : Enumerated(cache))
                        shown.insert(text);
                    for (const Change& change : failed) {
                        const std::string text = ArticleText(change.article);
                        if (shown.count(text))
                            sure.insert(text);
                        else
                            sure.erase(text);
                    }
                    ExpectCacheHolds(cache, sure, run.failAt);
                    if (saved != VELT_OK) {
                        EXPECT_EQ(ReadFileBytes(Path()), original) << "fault " << run.failAt;
                        target->bytes.clear();
                        target->position = 0;
                        EXPECT_EQ(cache->Save(intoTarget ? target : nullptr), VELT_OK)
                            << "fault " << run.failAt;
                    }
                    if (intoTarget) {
                        EXPECT_EQ(ReadFileBytes(Path()), original);
                        WriteFileBytes(Path(), target->bytes);
                    }
                    const Texts stored = FileArticles();
                    EXPECT_EQ(stored, TextsOf(sure))
                        << "fault " << run.failAt << ":" << Difference(stored, sure);
                    target->Release();
                    ReleaseAndClear(&cache);
                    ExpectNoTemporaryFile();
                    ExpectQuestionLogsKeptRoom(run.failAt);
                });
            EXPECT_GT(points, 10);
        }
    }
}

// ---- word lists --------------------------------------------------------------------------------

class WordListFaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        SKIP_UNDER_WINE();
        ASSERT_EQ(CreateDicManager(nullptr, &manager_, nullptr), VELT_OK);
    }
    void TearDown() override { ReleaseAndClear(&manager_); }

    void Write(const std::string& bytes) {
        std::ofstream(dir_.file("w.txt"), std::ios::binary) << bytes;
    }
    std::string Read() {
        std::ifstream in(dir_.file("w.txt"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    CVELT_IVoc* Open(int32_t mode) {
        name_ = dir_.file("w.txt");
        const tagVocSpec vocSpec{9, 4, name_.c_str(), nullptr};
        CVELT_IVoc* list = nullptr;
        EXPECT_EQ(manager_->OpenVoc(&vocSpec, &list, mode), VELT_OK);
        return list;
    }
    static bool Has(CVELT_IVoc* list, const std::string& word) {
        tagWordRequest request{6, 0, 1, word.c_str()};
        char buffer[256] = {};
        tagWordResult result = {8, 8, 0, sizeof buffer, 0, buffer, nullptr};
        return list->Query(&request, 0, &result) == VELT_OK && buffer[0] != 0;
    }

    ScratchDir dir_;
    std::string name_;
    CVELT_IVocManager* manager_ = nullptr;
};

TEST_F(WordListFaultTest, SavesWholeAndMergedLoseNoWordAtAnyFaultPoint) {
    std::string original = "#LID 1033\r\n";
    std::multiset<std::string> old;
    for (int i = 0; i < 40; ++i) {
        old.insert(Tail("word", i));
        original += Tail("word", i) + "\r\n";
    }
    // Another writer's line reaches the file before the save; a merge keeps it.
    const std::string current = original + "theirs\r\n";
    for (const int32_t openMode : {0, VELT_OPEN_CHANGE}) {
        for (const FaultRun& mode : kFaultModes) {
            SCOPED_TRACE(std::string(FaultModeName(mode)) + (openMode ? ", whole" : ", merge"));
            const int64_t points =
                ForEachFaultPoint(mode.seam, mode.persistent, [&](const FaultRun& run) {
                    Write(original);
                    CVELT_IVoc* list = Open(openMode);
                    ASSERT_NE(list, nullptr);
                    std::multiset<std::string> own = old;
                    for (const char* word : {"mine", "zebra", "aardvark"}) {
                        tagWordRequest add{6, 0, 1, word};
                        ASSERT_EQ(list->AddWords(&add, 0), VELT_OK);
                        own.insert(word);
                    }
                    for (const char* word : {"wordab", "wordbn"}) {
                        tagWordRequest gone{6, 0, 1, word};
                        ASSERT_EQ(list->RemoveWords(&gone), VELT_OK);
                        own.erase(word);
                    }
                    Write(current);
                    std::multiset<std::string> expected = own;
                    if (openMode == 0) expected.insert("theirs");
                    tagVELTErrorCode saved = VELT_OK;
                    {
                        ArmedFaults armed(run.seam, run.failAt, run.persistent);
                        saved = list->Save(nullptr);
                    }
                    if (saved != VELT_OK) {
                        EXPECT_EQ(Read(), current) << "fault " << run.failAt;
                        EXPECT_TRUE(list->IsModified()) << "fault " << run.failAt;
                        EXPECT_EQ(WordListLines(list), own) << "fault " << run.failAt;
                        for (const std::string& word : own)
                            EXPECT_TRUE(Has(list, word)) << word << ", fault " << run.failAt;
                        EXPECT_FALSE(Has(list, "wordab")) << "fault " << run.failAt;
                        EXPECT_EQ(list->Save(nullptr), VELT_OK) << "fault " << run.failAt;
                    }
                    CVELT_IVoc* again = Open(0);
                    ASSERT_NE(again, nullptr);
                    EXPECT_EQ(WordListLines(again), expected) << "fault " << run.failAt;
                    ReleaseAndClear(&again);
                    ReleaseAndClear(&list);
                    for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
                        EXPECT_EQ(entry.path().filename().string(), "w.txt");
                });
            EXPECT_GT(points, 0);
        }
    }
}

} // namespace
