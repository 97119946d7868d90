// Merging and converting user dictionaries over the test support's manager language: real
// vocabulary files in a scratch folder (full paths through a storage without root), the real
// vocabulary manager, and a morphology whose class 2 words have a second form with "s".
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engines/teach/manager/uservocman.h"
#include "store/container/exstorage.h"
#include "store/vocfactory.h"
#include "store/vocabulary.h"
#include "store/vocmanager.h"
#include "testsupport/faultseam.h"
#include "store/writers/scratch.h"
#include "testsupport/userdict.h"
#include "store/writers/vocwriter.h"

using namespace velt::test;
namespace fs = std::filesystem;

namespace {

using Texts = std::vector<std::string>;

// The bytes carry no terminating zero, so they compare directly with a file's whole contents.
Bytes AsBytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// Each test works in its own scratch folder with a fresh language, vocabulary manager and user
// dictionary manager. SetUp notes the count of live references before creating any of them, and
// TearDown compares it after releasing them, so a reference leaked by a merge or conversion, even
// one that failed, fails the test.
class UserVocManTest : public ::testing::Test {
protected:
    void SetUp() override {
        live_ = VeltLiveReferences();
        ASSERT_EQ(CreateFolderStorage(nullptr, &files_, 0x8002), VELT_OK);
        language_ = ManagerLanguage::Make(1033, files_, files_);
        ASSERT_NE(language_, nullptr);
        ASSERT_EQ(CreateVocManager(nullptr, &manager_, language_), VELT_OK);
        ASSERT_EQ(CreateUserVocMan(language_, &vocMan_, manager_), VELT_OK);
    }
    void TearDown() override {
        ReleaseAndClear(&vocMan_);
        ReleaseAndClear(&manager_);
        ReleaseAndClear(&language_);
        ReleaseAndClear(&files_);
        // This has to follow the four releases, since the fixture's own objects count as live
        // until then.
        EXPECT_EQ(VeltLiveReferences(), live_);
    }

    std::string Path(const std::string& name) const { return (dir_.path() / name).string(); }

    // A user dictionary of the words ("word" class 1, "word:2" class 2).
    void Write(const std::string& name, Texts words) {
        // Sorting the raw specs gives word order too, because ':' is below the lower-case letters:
        // "alfa:2" still precedes "alfas". The list is a copy, so the caller's order stays.
        std::sort(words.begin(), words.end()); // a new dictionary takes its words in order
        const std::string path = Path(name);
        const tagVocSpec vocFile{VELT_VOC_KIND_USER, 4, path.c_str(), nullptr};
        CVELT_IVoc* voc = nullptr;
        ASSERT_EQ(manager_->CreateVocFile(&vocFile, &voc), VELT_OK);
        for (const std::string& word : words) {
            // "bravo:2" splits at the colon into the word "bravo" and the class pair {2, 0}, which
            // Articles shows as "bravo/2.0". Without a colon MakeArticle's default applies, shown
            // as "alfa/1".
            const size_t colon = word.find(':');
            const _VELT_Article article =
                colon == std::string::npos
                    ? MakeArticle(word)
                    : MakeArticle(word.substr(0, colon),
                                  {static_cast<int16_t>(std::stoi(word.substr(colon + 1))), 0});
            const tagWordRequest request{VELT_REQUEST_ARTICLE, 0, 1, &article};
            ASSERT_EQ(voc->AddWords(&request, 1), VELT_OK) << word;
        }
        ASSERT_EQ(voc->Save(nullptr), VELT_OK);
        voc->Release();
    }
    // The file is read through the inner language and the storage, without manager_, so the check
    // looks at what was written to the file.
    Texts Articles(const std::string& name) {
        return ArticlesOfFile(language_->Inner(), files_, Path(name).c_str());
    }
    Bytes Read(const std::string& name) const { return ReadFileBytes(Path(name)); }
    // Returns every name in the folder, so comparing it with an exact set also catches leftover
    // temporary files.
    std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_.path()))
            names.insert(entry.path().filename().string());
        return names;
    }
    tagVELTErrorCode Merge(const std::string& target, const Texts& sources, uint32_t flags) {
        // All paths are stored before any c_str() is taken, because a growing vector moves its
        // strings and would leave earlier pointers dangling.
        std::vector<std::string> paths;
        for (const std::string& s : sources)
            paths.push_back(Path(s));
        std::vector<const char*> list;
        for (const std::string& p : paths)
            list.push_back(p.c_str());
        // The null pointer ends the list. With no sources it is the only entry.
        list.push_back(nullptr);
        return vocMan_->MergeVocs(Path(target).c_str(), list.data(), flags);
    }

    ScratchDir dir_;
    int32_t live_ = 0;
    CVELT_IStorage* files_ = nullptr;
    ManagerLanguage* language_ = nullptr;
    CVELT_IVocManager* manager_ = nullptr;
    CVELT_IUserVocMan* vocMan_ = nullptr;
};

TEST_F(UserVocManTest, MergeCases) {
    struct Case {
        const char* name;
        std::map<std::string, Texts> files; // written before the merge
        Texts sources;
        uint32_t flags;
        tagVELTErrorCode result;
        Texts merged;                // the target's articles afterwards
        std::set<std::string> after; // the folder's files afterwards
    };
    // A t.bak is expected only where a target existed and at least one source was named, even a
    // missing one. With no source the target is not rewritten, although flag 1 is set. In the
    // duplicate case "kilo" stands in all three files and comes out once, beside "alfa". Flag 0
    // leaves the sources in place, while flag 1 turns a.voc into a.bak.
    const Case cases[] = {
        {"no source leaves the target alone",
         {{"t.voc", {"kilo"}}},
         {},
         1,
         VELT_OK,
         {"kilo/1"},
         {"t.voc"}},
        {"sources and target in article order, the old target kept as bak",
         {{"t.voc", {"kilo", "mike"}}, {"a.voc", {"alfa", "lima"}}, {"b.voc", {"bravo:2"}}},
         {"a.voc", "b.voc"},
         0,
         VELT_OK,
         {"alfa/1", "bravo/2.0", "kilo/1", "lima/1", "mike/1"},
         {"t.voc", "t.bak", "a.voc", "b.voc"}},
        {"an article in every input is merged once",
         {{"t.voc", {"kilo"}}, {"a.voc", {"kilo", "alfa"}}, {"b.voc", {"kilo"}}},
         {"a.voc", "b.voc"},
         0,
         VELT_OK,
         {"alfa/1", "kilo/1"},
         {"t.voc", "t.bak", "a.voc", "b.voc"}},
        {"a missing source merges as empty",
         {{"t.voc", {"kilo"}}},
         {"none.voc"},
         0,
         VELT_OK,
         {"kilo/1"},
         {"t.voc", "t.bak"}},
        {"a missing target is made",
         {{"a.voc", {"alfa"}}},
         {"a.voc"},
         0,
         VELT_OK,
         {"alfa/1"},
         {"t.voc", "a.voc"}},
        {"flag 1 retires the sources through the core",
         {{"t.voc", {"kilo"}}, {"a.voc", {"alfa"}}},
         {"a.voc"},
         1,
         VELT_OK,
         {"alfa/1", "kilo/1"},
         {"t.voc", "t.bak", "a.bak"}},
        {"a source naming the target is not removed",
         {{"t.voc", {"kilo"}}, {"a.voc", {"alfa"}}},
         {"t.voc", "a.voc"},
         1,
         VELT_OK,
         {"alfa/1", "kilo/1"},
         {"t.voc", "t.bak", "a.bak"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one folder, so the files of the case before must go or they would show
        // up in Names.
        for (const auto& entry : fs::directory_iterator(dir_.path()))
            fs::remove(entry.path());
        for (const auto& [name, words] : c.files)
            Write(name, words);
        // The old bytes are taken before the merge to compare with t.bak. When the target is
        // missing they are empty and no bak is expected, so they go unused.
        const Bytes target = fs::exists(Path("t.voc")) ? Read("t.voc") : Bytes{};
        EXPECT_EQ(Merge("t.voc", c.sources, c.flags), c.result);
        EXPECT_EQ(Articles("t.voc"), c.merged);
        EXPECT_EQ(Names(), c.after);
        if (c.after.count("t.bak")) {
            EXPECT_EQ(Read("t.bak"), target);
        }
    }
}

// The merge must refuse before it retires anything: flag 1 is set, yet list.txt keeps its name and
// no t.bak appears. Only failure is required, not a particular code.
TEST_F(UserVocManTest, AWordListAmongTheSourcesMergesNothing) {
    Write("t.voc", {"kilo"});
    std::ofstream(Path("list.txt"), std::ios::binary) << "alfa\r\nbravo\r\n";
    const Bytes target = Read("t.voc");
    EXPECT_NE(Merge("t.voc", {"list.txt"}, 1), VELT_OK);
    EXPECT_EQ(Read("t.voc"), target);
    EXPECT_EQ(Names(), (std::set<std::string>{"t.voc", "list.txt"}));
}

TEST_F(UserVocManTest, ConvertWritesEveryFormOnceInByteOrder) {
    Write("d.voc", {"lima:2", "alfa", "kilo:2", "alfas"});
    std::ofstream(Path("list.txt"), std::ios::binary) << "old\r\n";
    ASSERT_EQ(vocMan_->ConvertVoc(Path("d.voc").c_str(), Path("list.txt").c_str()), VELT_OK);
    // The class 2 words give two lines each, "kilo" and "kilos", "lima" and "limas". "alfa" is
    // class 1 and gives one, so "alfas" comes from its own article.
    EXPECT_EQ(Read("list.txt"), AsBytes("alfa\r\nalfas\r\nkilo\r\nkilos\r\nlima\r\nlimas\r\n"));
    // Unlike a merge, a conversion replaces the old list without keeping a bak.
    EXPECT_EQ(Names(), (std::set<std::string>{"d.voc", "list.txt"}));
}

TEST_F(UserVocManTest, ConvertCases) {
    struct Case {
        const char* name;
        bool writeDictionary;
        std::string list; // after
        tagVELTErrorCode result;
    };
    // An empty dictionary is valid input and empties the list. A missing one is an error and must
    // not cost the user the old list.
    const Case cases[] = {
        {"a dictionary without articles puts an empty list in place", true, "", VELT_OK},
        {"a missing dictionary leaves the list as it was", false, "old\r\n", VELT_E_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& entry : fs::directory_iterator(dir_.path()))
            fs::remove(entry.path());
        if (c.writeDictionary) Write("d.voc", {});
        // The old content is written in both cases, so an empty file afterwards proves
        // replacement.
        std::ofstream(Path("list.txt"), std::ios::binary) << "old\r\n";
        EXPECT_EQ(vocMan_->ConvertVoc(Path("d.voc").c_str(), Path("list.txt").c_str()), c.result);
        EXPECT_EQ(Read("list.txt"), Bytes(c.list.begin(), c.list.end()));
        std::set<std::string> expected = {"list.txt"};
        if (c.writeDictionary) expected.insert("d.voc");
        EXPECT_EQ(Names(), expected);
    }
}

TEST_F(UserVocManTest, CreateUserVocManNeedsAManager) {
    // The pointer starts as a non-null dummy, so finding null afterwards proves that the failing
    // call cleared it.
    CVELT_IUserVocMan* other = reinterpret_cast<CVELT_IUserVocMan*>(1);
    EXPECT_EQ(CreateUserVocMan(language_, &other, nullptr), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(other, nullptr);
    // The components are the language object's.
    void* chars = nullptr;
    ASSERT_EQ(vocMan_->QueryInterface(5, &chars), VELT_OK);
    EXPECT_TRUE(language_->Asked(5));
    // The query handed out a reference. Without this release the live count in TearDown would not
    // match.
    static_cast<CVELT_IUnknown*>(chars)->Release();
}

// Every fault point of a merge and of a conversion, file and allocation, once and from then on:
// each answers a code or succeeds; after a failure target, sources and list are byte for byte as
// before (the bak at most a copy of the unchanged target) and no temporary file is left.
TEST_F(UserVocManTest, FaultsLoseNothing) {
    Texts many;
    // Gives 60 distinct words in ascending order, from "waa:2" for i = 0 through "wba" for i = 26
    // to "wch" for i = 59. Every third word, 20 in all, is class 2 and so has a second form.
    for (int i = 0; i < 60; ++i)
        many.push_back(std::string("w") + static_cast<char>('a' + i / 26) +
                       static_cast<char>('a' + i % 26) + (i % 3 ? "" : ":2"));
    for (const FaultRun& mode : kFaultModes) {
        SCOPED_TRACE(FaultModeName(mode));
        const int64_t mergePoints =
            ForEachFaultPoint(mode.seam, mode.persistent, [&](const FaultRun& run) {
                // Each run starts from an empty folder, because the run before may have succeeded
                // and renamed its files or left a bak.
                for (const auto& entry : fs::directory_iterator(dir_.path()))
                    fs::remove(entry.path());
                Write("t.voc", {"kilo", "mike"});
                Write("a.voc", many);
                const Bytes target = Read("t.voc");
                const Bytes source = Read("a.voc");
                // The path strings are built before the faults are armed, so the test's own
                // allocations are not the ones that fail.
                const std::string targetPath = Path("t.voc"), sourcePath = Path("a.voc");
                const char* sources[] = {sourcePath.c_str(), nullptr};
                tagVELTErrorCode result;
                {
                    // The faults stay armed only for this block. The checks below read files and
                    // allocate memory, so they must run after it closes.
                    ArmedFaults armed(run.seam, run.failAt, run.persistent);
                    result = vocMan_->MergeVocs(targetPath.c_str(), sources, 1);
                }
                // A run may succeed despite its fault. The target must then hold all 60 + 2
                // articles.
                if (result == VELT_OK) {
                    EXPECT_EQ(Articles("t.voc").size(), 62u);
                    return;
                }
                EXPECT_EQ(Read("t.voc"), target) << run.failAt;
                EXPECT_EQ(Read("a.voc"), source) << run.failAt;
                std::set<std::string> names = Names();
                if (names.count("t.bak")) {
                    EXPECT_EQ(Read("t.bak"), target) << run.failAt;
                }
                // The bak may or may not exist after a failure, so it is taken out before the
                // exact comparison.
                names.erase("t.bak");
                EXPECT_EQ(names, (std::set<std::string>{"t.voc", "a.voc"})) << run.failAt;
            });
        // Guards against an empty pass: if the seam were never reached, the checks inside the
        // callback would prove little.
        EXPECT_GT(mergePoints, 5);
        const int64_t convertPoints =
            ForEachFaultPoint(mode.seam, mode.persistent, [&](const FaultRun& run) {
                for (const auto& entry : fs::directory_iterator(dir_.path()))
                    fs::remove(entry.path());
                Write("d.voc", many);
                std::ofstream(Path("list.txt"), std::ios::binary) << "old\r\n";
                const std::string dictionary = Path("d.voc"), list = Path("list.txt");
                tagVELTErrorCode result;
                {
                    ArmedFaults armed(run.seam, run.failAt, run.persistent);
                    result = vocMan_->ConvertVoc(dictionary.c_str(), list.c_str());
                }
                // Checked before the result is looked at, so a successful conversion must not
                // leave a temporary file either.
                EXPECT_EQ(Names(), (std::set<std::string>{"d.voc", "list.txt"})) << run.failAt;
                if (result == VELT_OK) {
                    // Each of the 60 words takes 3 letters plus CR LF, 5 bytes. The 20 second
                    // forms have an extra "s", 6 bytes. Together that is 300 + 120 = 420 bytes.
                    EXPECT_EQ(Read("list.txt").size(), 60u * 5 + 20u * 6) << run.failAt;
                    return;
                }
                EXPECT_EQ(Read("list.txt"), AsBytes("old\r\n")) << run.failAt;
            });
        EXPECT_GT(convertPoints, 5);
    }
}

} // namespace
