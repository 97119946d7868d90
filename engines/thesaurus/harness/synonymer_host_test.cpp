// synonymer.dll through its nine exports as a host calls them: the export table, the records'
// checks and codes, the users and the open flag, and lookups over the real Russian thesaurus.
#include <algorithm>
#include <fstream>
#include <set>
#include <thread>

#include "engines/thesaurus/harness/synonymer_host.h"
#include "store/writers/scratch.h"

namespace {

using namespace thesset;

SynonymerLibrary& Library() {
    static SynonymerLibrary library;
    static const bool loaded = [] {
        const ::testing::AssertionResult result = library.Load();
        EXPECT_TRUE(result);
        return static_cast<bool>(result);
    }();
    (void)loaded;
    return library;
}

bool Holds(const std::vector<std::string>& items, const std::string& item) {
    return std::find(items.begin(), items.end(), item) != items.end();
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary);
    file << bytes;
}

void* Init() {
    void* id = nullptr;
    const uint32_t version = kInterfaceVersion;
    EXPECT_EQ(Library().init(&id, &version), kOk);
    return id;
}

TEST(SynonymerExports, TheTableHoldsExactlyTheNineNamesAtTwentyToTwentyEight) {
    ASSERT_NE(Library().Module(), nullptr);
    auto* base = reinterpret_cast<const uint8_t*>(Library().Module());
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    const auto* exports =
        reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + directory.VirtualAddress);
    EXPECT_EQ(exports->Base, 20u);
    EXPECT_EQ(exports->NumberOfFunctions, 9u);
    ASSERT_EQ(exports->NumberOfNames, 9u);
    const auto* names = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
    const auto* ordinals = reinterpret_cast<const WORD*>(base + exports->AddressOfNameOrdinals);
    std::vector<std::pair<DWORD, std::string>> table;
    for (DWORD i = 0; i < exports->NumberOfNames; ++i)
        table.emplace_back(exports->Base + ordinals[i],
                           reinterpret_cast<const char*>(base + names[i]));
    std::sort(table.begin(), table.end());
    const std::vector<std::pair<DWORD, std::string>> expected = {
        {20, "ThesaurusVersion"},    {21, "ThesaurusInit"},     {22, "ThesaurusTerminate"},
        {23, "ThesaurusOpenLex"},    {24, "ThesaurusCloseLex"}, {25, "ThesaurusSetOptions"},
        {26, "ThesaurusGetOptions"}, {27, "ThesaurusCheck"},    {28, "ThesaurusGetString"}};
    EXPECT_EQ(table, expected);
    // One function answers both options entries, whatever they are given.
    EXPECT_EQ(reinterpret_cast<void*>(Library().setOptions),
              reinterpret_cast<void*>(Library().getOptions));
    EXPECT_EQ(Library().setOptions(nullptr, nullptr), kNotSupported);
    int options = 3;
    EXPECT_EQ(Library().getOptions(reinterpret_cast<void*>(1), &options), kNotSupported);
}

TEST(SynonymerExports, VersionChecksTheVendorBufferAndCutsTheName) {
    ThesaurusVersionData data{};
    EXPECT_EQ(Library().version(nullptr), kBadRecord);
    data.vendorLength = 3;
    EXPECT_EQ(Library().version(&data), kBadRecord);
    char16_t vendor[16];
    std::fill(std::begin(vendor), std::end(vendor), u'#');
    data.vendor = vendor;
    data.vendorLength = -1;
    EXPECT_EQ(Library().version(&data), kBadRecord);
    data.vendorLength = 4;
    data.capabilities = 0xFFFFFFFF;
    data.reserved = 0x5A5A5A5A;
    ASSERT_EQ(Library().version(&data), kOk);
    EXPECT_EQ(std::u16string(vendor), u"Ter");
    EXPECT_EQ(vendor[4], u'#');
    EXPECT_EQ(data.interfaceVersion, 0x03000000u);
    EXPECT_EQ(data.engineVersion, 0x01000000u);
    EXPECT_EQ(data.vendorNumber, 17u);
    EXPECT_EQ(data.capabilities, ~0x149u);
    EXPECT_EQ(data.reserved, 0x5A5A5A5Au);
    data.vendorLength = 16;
    ASSERT_EQ(Library().version(&data), kOk);
    EXPECT_EQ(std::u16string(vendor), u"Tervalonic");
}

TEST(SynonymerExports, CaptionsFollowTheTableAndOtherCodesAreEmpty) {
    const std::pair<uint32_t, const char*> cases[] = {
        {0, "сущ."},     {2, "глаг."},       {4, "наречие"},
        {5, "мест."},    {0x40, "антонимы"}, {0x41, "связанные слова"},
        {0x80, "син."},  {0x82, "ант."},     {0x84, "жарг."},
        {0x85, "разг."}, {0x88, "вариант"},  {0x89, "также"},
        {6, ""},         {0x42, ""},         {0xFFFFFFFF, ""}};
    for (const auto& [code, caption] : cases)
        EXPECT_EQ(Utf8(Library().getString(nullptr, code)), caption) << code;
}

TEST(SynonymerSession, InitChecksItsRecordAndCountsUsers) {
    void* id = nullptr;
    const uint32_t old = 0x02000000;
    EXPECT_EQ(Library().init(&id, &old), kNotSupported);
    EXPECT_EQ(Library().init(&id, nullptr), kBadRecord);
    EXPECT_EQ(Library().init(nullptr, &kInterfaceVersion), kBadRecord);
    EXPECT_EQ(id, nullptr);
    void* first = Init();
    void* second = Init();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(Library().terminate(reinterpret_cast<void*>(0x1234)), kForeignId);
    EXPECT_EQ(Library().terminate(first), kOk);
    // One user is left: the engine is still this id.
    EXPECT_EQ(CheckWord(Library(), first, u"дом", 0).code, kNotFound);
    EXPECT_EQ(Library().terminate(first), kOk);
    EXPECT_EQ(Library().terminate(first), kForeignId);
    EXPECT_EQ(CheckWord(Library(), first, u"дом", 0).code, kForeignId);
}

TEST(SynonymerSession, OpenLexRefusesBadRecordsAndFilesWithTheirCodes) {
    velt::test::ScratchDir scratch;
    const std::string other = scratch.file("other.lex"), fake = scratch.file("fake.lex");
    WriteFile(other, "NOTATHESAURUS");
    WriteFile(fake, "TVLNC and nothing of a thesaurus");
    WriteFile(scratch.file("short.lex"), "TVL");
    void* id = Init();
    const struct {
        const char* what;
        std::u16string path;
        uint16_t language;
        uint32_t type;
        uint32_t code;
    } cases[] = {
        {"empty path", u"", kRussian, 4, kBadRecord},
        {"type 5", Utf16(other), kRussian, 5, kNotSupported},
        {"Ukrainian", Utf16(other), 1058, 4, kBadLanguage},
        {"missing file", Utf16(scratch.file("missing.lex")), kRussian, 4, kCannotOpen},
        {"300 characters", u"C:\\" + std::u16string(297, u'a'), kRussian, 4, kCannotOpen},
        {"not in the code page", Utf16(scratch.file("\xE4\xB8\xAD.lex")), kRussian, 4, kCannotOpen},
        {"no TVLNC", Utf16(other), kRussian, 4, kNotThesaurus},
        {"short file", Utf16(scratch.file("short.lex")), kAnyLanguage, 4, kNotThesaurus},
        {"TVLNC but no thesaurus", Utf16(fake), kRussian, 4, kNotThesaurus},
    };
    for (const auto& c : cases) {
        ThesaurusLexOut out;
        EXPECT_EQ(OpenLex(Library(), id, c.path, &out, c.language, c.type), c.code) << c.what;
    }
    ThesaurusLexOut out{};
    ThesaurusLexIn in{};
    EXPECT_EQ(Library().openLex(id, nullptr, &out), kBadRecord);
    in.path = u"C:\\x.lex";
    in.type = 4;
    in.language = kRussian;
    EXPECT_EQ(Library().openLex(id, &in, nullptr), kBadRecord);
    out.vendorLength = 5;
    EXPECT_EQ(Library().openLex(id, &in, &out), kBadRecord); // a length without a buffer
    EXPECT_EQ(Library().openLex(reinterpret_cast<void*>(8), &in, &out), kForeignId);
    // Nothing was opened: there is no dictionary to close.
    EXPECT_EQ(Library().closeLex(id, kLexHandle), kNoDictionary);
    EXPECT_EQ(Library().terminate(id), kOk);
}

TEST(SynonymerSession, CheckRefusesBadQueriesWithTheirCodes) {
    void* id = Init();
    const uint64_t handle = kLexHandle;
    const std::u16string word = u"дом";
    const struct {
        const char* what;
        int32_t mode, length, handles, selector, capacity, textSize;
        uint32_t code;
        bool noWord = false;
    } cases[] = {
        {"mode 2", 2, 3, 1, 0, 16, 64, kNotSupported},
        {"two lex handles", 0, 3, 2, 0, 16, 64, kBadRecord},
        {"256 characters", 0, 256, 1, 0, 16, 64, kBadRecord},
        {"negative length", 0, -1, 1, 0, 16, 64, kBadRecord},
        {"negative selector", 1, 3, 1, -1, 16, 64, kBadRecord},
        {"no code room", 0, 3, 1, 0, 0, 64, kBadRecord},
        {"no text room", 0, 3, 1, 0, 16, 0, kBadRecord},
        {"no lex handle", 0, 3, 0, 0, 16, 64, kBadRecord},
        {"negative lex handles", 0, 3, -1, 0, 16, 64, kBadRecord},
        {"negative code room", 0, 3, 1, 0, -16, 64, kBadRecord},
        {"negative text room", 1, 3, 1, 0, 16, -64, kBadRecord},
        {"no word with a length", 0, 3, 1, 0, 16, 64, kBadRecord, true},
        {"the smallest negative length", 0, INT32_MIN, 1, 0, 16, 64, kBadRecord},
    };
    std::u16string longWord(256, u'д');
    for (const auto& c : cases) {
        HostBuffers buffers;
        buffers.record.codeCapacity = c.capacity;
        buffers.record.textSize = c.textSize;
        ThesaurusQuery query{c.noWord          ? nullptr
                             : c.length == 256 ? longWord.c_str()
                                               : word.c_str(),
                             &handle,
                             c.length,
                             c.handles,
                             c.selector,
                             0};
        EXPECT_EQ(Library().check(id, c.mode, &query, &buffers.record), c.code) << c.what;
    }
    HostBuffers buffers;
    ThesaurusQuery query{word.c_str(), nullptr, 3, 1, 0, 0};
    EXPECT_EQ(Library().check(id, 0, &query, &buffers.record), kBadRecord); // no handle array
    query.handles = &handle;
    EXPECT_EQ(Library().check(id, 0, nullptr, &buffers.record), kBadRecord);
    EXPECT_EQ(Library().check(id, 0, &query, nullptr), kBadRecord);
    buffers.record.codes = nullptr;
    EXPECT_EQ(Library().check(id, 0, &query, &buffers.record), kBadRecord);
    EXPECT_EQ(Library().terminate(id), kOk);
}

// One suite over the real thesaurus, opened once in the host's order.
class Thrunorm : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!std::ifstream(ThrunormPath()).good()) return;
        ThesaurusVersionData version{};
        ASSERT_EQ(Library().version(&version), kOk);
        id_ = Init();
        ThesaurusLexOut out;
        opened_ = OpenLex(Library(), id_, HostWidePath(ThrunormPath()), &out);
    }
    static void TearDownTestSuite() {
        if (!id_) return;
        if (opened_ == kOk) {
            EXPECT_EQ(Library().closeLex(id_, kLexHandle), kOk);
        }
        EXPECT_EQ(Library().terminate(id_), kOk);
        id_ = nullptr;
    }
    void SetUp() override {
        if (!std::ifstream(ThrunormPath()).good())
            GTEST_SKIP() << ThrunormPath() << " is missing (./build.sh dict)";
        ASSERT_EQ(opened_, kOk);
    }
    static HostAnswer Ask(const std::string& word, int32_t mode, int32_t selector = 0) {
        return CheckWord(Library(), id_, Utf16(word), mode, selector);
    }
    struct Meaning {
        uint32_t code;
        std::string caption;
        HostAnswer list;
    };
    // Each item of mode 0 with its mode-1 list.
    static std::vector<Meaning> Meanings(const std::string& word) {
        const HostAnswer meanings = Ask(word, 0);
        std::vector<Meaning> out;
        for (size_t m = 0; m < meanings.items.size(); ++m)
            out.push_back(
                {meanings.codes[m], meanings.items[m], Ask(word, 1, static_cast<int32_t>(m))});
        return out;
    }
    static void* id_;
    static uint32_t opened_;
};
void* Thrunorm::id_ = nullptr;
uint32_t Thrunorm::opened_ = 0xFFFFFFFF;

TEST_F(Thrunorm, MeaningsOfAPluralNounAreInItsForm) {
    const HostAnswer meanings = Ask("домами", 0);
    ASSERT_EQ(meanings.code, kOk);
    EXPECT_TRUE(Holds(meanings.items, "зданиями")) << ::testing::PrintToString(meanings.items);
    EXPECT_EQ(meanings.word, "домами");
    EXPECT_GT(meanings.usedLength, 0);
    bool palaces = false;
    int32_t nouns = 0, plural = 0;
    for (size_t m = 0; m < meanings.items.size(); ++m) {
        if (meanings.codes[m] >= 0x40) continue;
        EXPECT_EQ(meanings.codes[m], 0u) << meanings.items[m];
        ++nouns;
        const std::string& caption = meanings.items[m];
        if (caption.size() > 4 && caption.compare(caption.size() - 4, 4, "ми") == 0) ++plural;
        const HostAnswer list = Ask("домами", 1, static_cast<int32_t>(m));
        EXPECT_EQ(list.code, kOk);
        palaces = palaces || (Holds(list.items, "дворцами") && Holds(list.items, "избами"));
    }
    EXPECT_GE(plural * 10, nouns * 8) << ::testing::PrintToString(meanings.items);
    EXPECT_TRUE(palaces);
}

TEST_F(Thrunorm, SynonymsComeInTheAskedFormUnderTheirPartOfSpeech) {
    const struct {
        const char* asked;
        const char* synonym;
        uint32_t partOfSpeech;
    } cases[] = {{"красивую", "прекрасную", 1},
                 {"бежал", "мчался", 2},
                 {"думали", "полагали", 2},
                 {"быстрого", "скорого", 1}};
    for (const auto& c : cases) {
        bool found = false;
        for (const Meaning& m : Meanings(c.asked))
            found = found || (m.code == c.partOfSpeech &&
                              (m.caption == c.synonym || Holds(m.list.items, c.synonym)));
        EXPECT_TRUE(found) << c.asked << ": " << c.synonym;
    }
}

TEST_F(Thrunorm, AntonymsRelatedWordsAndStyleLabelsHaveTheirCodes) {
    bool antonym = false, related = false, slang = false;
    for (const Meaning& m : Meanings("большой"))
        if (m.code == 0x40)
            for (size_t i = 0; i < m.list.items.size(); ++i)
                antonym = antonym || (m.list.items[i] == "малый" && m.list.codes[i] == 0x82);
    for (const Meaning& m : Meanings("дом"))
        related = related || m.code == 0x41;
    // The source's "(прост.)" line of бежать: удирать heads it, its fellows keep the label.
    for (const Meaning& m : Meanings("бежать"))
        if (m.code == 2 && m.caption == "удирать")
            for (size_t i = 0; i < m.list.items.size(); ++i)
                slang = slang || (m.list.items[i] == "утекать" && m.list.codes[i] == 0x84);
    EXPECT_TRUE(antonym);
    EXPECT_TRUE(related);
    EXPECT_TRUE(slang);
}

TEST_F(Thrunorm, AWordNotFoundGivesItsNeighboursAndAnEmptyWordNothing) {
    const HostAnswer unknown = Ask("домбыр", 0);
    EXPECT_EQ(unknown.code, kNotFound);
    ASSERT_FALSE(unknown.items.empty());
    for (const uint32_t code : unknown.codes)
        EXPECT_EQ(code, 0x88u);
    EXPECT_TRUE(std::any_of(unknown.items.begin(), unknown.items.end(),
                            [](const std::string& item) { return item.rfind("дом", 0) == 0; }))
        << ::testing::PrintToString(unknown.items);
    const std::u16string cases[] = {u"   ", u" \x1F \x1F", u"", u"дом\u4E2D"};
    for (const std::u16string& word : cases) {
        const HostAnswer answer = CheckWord(Library(), id_, word, 0);
        EXPECT_EQ(answer.code, kNotFound) << Utf8(word);
        EXPECT_TRUE(answer.items.empty()) << Utf8(word);
    }
    // Optional hyphens and blanks around a word go before the lookup.
    EXPECT_EQ(CheckWord(Library(), id_, u" до\x1Fмами ", 0).code, kOk);
}

TEST_F(Thrunorm, TheWordBufferGetsAtMostSixtyThreeCharacters) {
    const std::u16string word(70, u'ж');
    const HostAnswer answer = CheckWord(Library(), id_, word, 0);
    EXPECT_EQ(answer.code, kNotFound);
    EXPECT_EQ(Utf16(answer.word), std::u16string(63, u'ж'));
}

TEST_F(Thrunorm, ASecondOpenWhileOpenLoadsNothingAndClosingTwiceIsRefused) {
    ThesaurusLexOut out;
    // The path is never read: the dictionary is open.
    ASSERT_EQ(OpenLex(Library(), id_, u"C:\\nothing-here.lex", &out, kAnyLanguage), kOk);
    EXPECT_EQ(out.handle, kLexHandle);
    EXPECT_EQ(out.version, 0x0C010101u);
    EXPECT_EQ(out.language, kRussian);
    EXPECT_EQ(out.readOnly, 0u);
    EXPECT_EQ(Library().closeLex(id_, 0xBADBAE), kNoDictionary);
    EXPECT_EQ(Library().closeLex(reinterpret_cast<void*>(16), kLexHandle), kForeignId);
    ASSERT_EQ(Library().closeLex(id_, kLexHandle), kOk);
    EXPECT_EQ(Library().closeLex(id_, kLexHandle), kNoDictionary);
    // The engine keeps what it loaded; with one user OpenLex loads again.
    EXPECT_EQ(Ask("домами", 0).code, kOk);
    char16_t vendor[32] = {};
    out = ThesaurusLexOut{};
    out.vendor = vendor;
    out.vendorLength = 32;
    ThesaurusLexIn in{};
    const std::u16string path = HostWidePath(ThrunormPath());
    in.path = path.c_str();
    in.type = 4;
    in.language = kRussian;
    ASSERT_EQ(Library().openLex(id_, &in, &out), kOk);
    EXPECT_EQ(std::u16string(vendor), u"Tervalonic");
    EXPECT_EQ(out.readOnly, 1u);
}

TEST_F(Thrunorm, ASecondUserNeitherReloadsNorLosesTheDictionary) {
    void* second = Init();
    ASSERT_EQ(second, id_);
    ASSERT_EQ(Library().closeLex(id_, kLexHandle), kOk);
    ThesaurusLexOut out;
    // Two users and a dictionary loaded: the other host's dictionary stays.
    EXPECT_EQ(OpenLex(Library(), id_, u"C:\\nothing-here.lex", &out), kOk);
    EXPECT_EQ(Ask("домами", 0).code, kOk);
    EXPECT_EQ(Library().terminate(second), kOk); // clears the open flag
    EXPECT_EQ(Library().closeLex(id_, kLexHandle), kNoDictionary);
    ASSERT_EQ(OpenLex(Library(), id_, HostWidePath(ThrunormPath()), &out), kOk);
}

TEST(SynonymerSecondUser, OpenLexBeforeAnyLoadLoadsTheDictionary) {
    if (!std::ifstream(ThrunormPath()).good()) GTEST_SKIP() << ThrunormPath() << " is missing";
    void* first = Init();
    void* second = Init();
    ThesaurusLexOut out;
    ASSERT_EQ(OpenLex(Library(), second, HostWidePath(ThrunormPath()), &out), kOk);
    EXPECT_EQ(CheckWord(Library(), first, u"домами", 0).code, kOk);
    EXPECT_EQ(Library().terminate(first), kOk);
    EXPECT_EQ(Library().terminate(second), kOk);
}

TEST_F(Thrunorm, TwoThreadsCheckingAtOnceEachGetTheirOwnAnswer) {
    const auto run = [](const char* word, const char* expected, bool* ok) {
        *ok = true;
        for (int i = 0; i < 40 && *ok; ++i) {
            const HostAnswer answer = Ask(word, 0);
            *ok = answer.code == kOk && Holds(answer.items, expected);
        }
    };
    bool first = false, second = false;
    std::thread a(run, "домами", "зданиями", &first);
    std::thread b(run, "красивую", "прекрасную", &second);
    a.join();
    b.join();
    EXPECT_TRUE(first);
    EXPECT_TRUE(second);
}

// The forms the lists show are made over the lexicon: the MyThes text has none of them.
TEST(MythesSource, TheListedFormsAreNotInTheSourceText) {
    std::ifstream source("Z:\\usr\\share\\mythes\\th_ru_RU_v2.dat", std::ios::binary);
    if (!source.good()) GTEST_SKIP() << "mythes-ru is not installed";
    std::set<std::string> words;
    std::string word;
    for (char c; source.get(c);) {
        if (c == '|' || c == '\n' || c == '\r' || c == '(' || c == ')') {
            words.insert(word);
            word.clear();
        } else {
            word += c;
        }
    }
    for (const char* form : {"зданиями", "дворцами", "прекрасную", "мчался", "полагали", "скорого"})
        EXPECT_EQ(words.count(form), 0u) << form;
}

} // namespace
