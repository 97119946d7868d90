// Vocabularies over the layouts the test writer produces: opening (one section, two sections,
// user files, empty vocabularies, the open flags), the reader's refusals, key and segment search,
// letter-position maps, block reading, the segment iterator, HasWord in the vocabulary's own
// mode, Query's dispatch, and a seeded mutation run over damaged vocabularies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "base/componentids.h"
#include "morph/analysis.h"
#include "morph/article_compare.h"
#include "store/charclass/charclass.h"
#include "store/container/exstorage.h"
#include "store/container/storage.h"
#include "store/vocabulary.h"
#include "store/writers/lexwriter.h"
#include "store/writers/random.h"
#include "store/writers/scratch.h"
#include "store/writers/trigramwriter.h"
#include "store/writers/vocwriter.h"

namespace {

using namespace velt::test;

using velt::test::Random;

// Invented words of 1 to 12 letters, mostly pronounceable, some with a hyphen or apostrophe.
std::string InventWord(Random& random) {
    // The terminating zero counts in sizeof, hence the "- 1" at each draw: without it a word could
    // get a zero byte in its middle.
    static const char kConsonants[] = "bcdfghklmnprstvz";
    static const char kVowels[] = "aeiouy";
    std::string word;
    // Four syllables of at most three letters make 12 letters. A hyphen and an apostrophe can
    // bring that to 14, which is why the result is cut to 12 at the end; the cut may take the
    // apostrophe off again.
    const size_t syllables = 1 + random.Below(4);
    for (size_t s = 0; s < syllables; ++s) {
        if (random.Below(4)) word += kConsonants[random.Below(sizeof kConsonants - 1)];
        word += kVowels[random.Below(sizeof kVowels - 1)];
        if (random.Below(3) == 0) word += kConsonants[random.Below(sizeof kConsonants - 1)];
    }
    // The length test keeps the hyphen inside the word: a four-letter "bake" becomes "ba-ke".
    if (word.size() > 3 && random.Below(40) == 0) word.insert(word.size() / 2, 1, '-');
    if (word.size() > 3 && random.Below(60) == 0) word += '\'';
    return word.substr(0, 12);
}

std::string WordOf(const _VELT_Article& article) {
    // The length is bounded by the field's size, so a word that fills the field without a closing
    // zero is still read within it.
    return std::string(article.word, strnlen(article.word, sizeof article.word));
}

// Stored articles (sorted by the class, some words with two entries) and words not stored.
struct Corpus {
    std::vector<_VELT_Article> articles;
    std::vector<std::string> absent;
};

// The same seed gives the same corpus, so a failure can be repeated. The set drops repeated words,
// and the loop runs until the wanted number of different words is there.
Corpus MakeCorpus(CVELT_IChar* chars, size_t count, uint64_t seed) {
    Random random(seed);
    std::set<std::string> words;
    while (words.size() < count)
        words.insert(InventWord(random));
    std::vector<std::string> sorted(words.begin(), words.end());
    // The set holds the words in byte order, which need not be the order of the character class.
    // The lookups compare with the class, so the articles have to be in its order.
    std::sort(sorted.begin(), sorted.end(), [chars](const std::string& a, const std::string& b) {
        return chars->CompareText(a.c_str(), b.c_str()) < 0;
    });
    Corpus corpus;
    for (size_t i = 0; i < sorted.size(); ++i) {
        // First class numbers run from 1 to 2000, and those of the second entries from 2 to 1901.
        // That leaves 2047 free for a lookup that must miss.
        const int16_t first = static_cast<int16_t>(1 + i % 2000);
        const int32_t value = (i % 3 == 0) ? static_cast<int32_t>(i * 7) : -1;
        if (i % 4 == 0)
            corpus.articles.push_back(MakeArticle(sorted[i], {first}, value));
        else
            corpus.articles.push_back(MakeArticle(
                sorted[i], {first, static_cast<int16_t>(i % 200), static_cast<int16_t>(i % 7)},
                value));
        // The second entry directly follows the first, so the order by word holds. For i = 20 the
        // word gets {21} with value -1 and then {22} with value 0.
        if (i % 5 == 0)
            corpus.articles.push_back(
                MakeArticle(sorted[i], {static_cast<int16_t>(2 + i % 1900)}, value + 1));
    }
    // Absent words come from the same generator, so they resemble the stored ones and often land
    // inside a block instead of outside the whole range. The same absent word may be drawn twice,
    // which does no harm.
    while (corpus.absent.size() < count / 3) {
        const std::string word = InventWord(random);
        if (!words.count(word)) corpus.absent.push_back(word);
    }
    // An invented word keeps the vowel of its first syllable, so none of these three can be among
    // the stored words. They add the empty word, a word late in the order and a lone apostrophe to
    // the lookups.
    corpus.absent.push_back("");
    corpus.absent.push_back("zzzzzzzzz");
    corpus.absent.push_back("'");
    return corpus;
}

// What the lookups should answer, worked out from the writer's plan.
class Expectation {
public:
    // Takes its own copy of the plan and the articles, so the writer's limits, maps and value
    // settings must be final before this is built. Changes to the writer afterwards do not reach
    // it.
    Expectation(const VocWriter& writer, CVELT_IChar* chars, bool maps)
        : plan_(writer.Plan()), articles_(writer.Articles()), chars_(chars), maps_(maps),
          alphabet_(writer.alphabet) {}

    const VocPlan& Plan() const { return plan_; }

    // A plain scan that keeps the last key not greater than the word, comparing five bytes. With
    // the keys "bake" and "dusk", "cider" gives 0 and "apple", which sorts before both, gives -1.
    int Index(const std::string& word) const {
        char key[8] = {};
        chars_->CopyTextN(word.c_str(), key, 5);
        int found = -1;
        for (size_t i = 0; i < plan_.keys.size(); ++i) {
            // A stored key is five bytes with no closing zero of its own, so it is copied into a
            // zeroed buffer before it is compared as text.
            char stored[8] = {};
            std::memcpy(stored, plan_.keys[i].data(), 5);
            if (chars_->CompareTextN(stored, key, 5) <= 0) found = static_cast<int>(i);
        }
        return found;
    }

    // The letter-position test, from the block's words themselves.
    bool MayContain(const std::string& word, int block) const {
        if (!maps_) return true;
        std::vector<std::string> words;
        size_t longest = 0;
        for (size_t a = 0; a < articles_.size(); ++a)
            if (plan_.placement[a].block == block) {
                words.push_back(WordOf(articles_[a]));
                longest = std::max(longest, words.back().size());
            }
        // No word of the block has a letter at the last position of a longer word, so that word is
        // ruled out before single letters are compared.
        if (word.size() > longest) return false;
        // Positions are counted from the start first, then from the end. Each letter may be
        // supplied by a different word, so true means only "perhaps": over "bat" and "cod", the
        // word "cat" passes in both directions although it is not there.
        for (int direction = 0; direction < 2; ++direction) {
            for (size_t p = 0; p < word.size(); ++p) {
                const char letter = direction == 0 ? word[p] : word[word.size() - 1 - p];
                // A letter outside the alphabet ends this direction only. For "b7d" the start is
                // judged by "b" alone, and the run from the end still tests "d".
                if (alphabet_.find(letter) == std::string::npos) break;
                const bool seen = std::any_of(words.begin(), words.end(), [&](const auto& w) {
                    return p < w.size() && (direction == 0 ? w[p] : w[w.size() - 1 - p]) == letter;
                });
                if (!seen) return false;
            }
        }
        return true;
    }

    // The segment FindKey names, and whether the word is its first.
    std::pair<int, bool> Segment(const std::string& word) const {
        const int index = Index(word);
        // Without a block, or when the letters rule the word out, no segment is expected, even if
        // the word would sort into one.
        if (index < 0 || !MayContain(word, index)) return {-1, false};
        int found = -1;
        bool exact = false;
        const auto& starts = plan_.segmentStarts[index];
        for (size_t s = 0; s < starts.size(); ++s) {
            const std::string first = WordOf(articles_[starts[s]]);
            const int order = chars_->CompareTextN(word.c_str(), first.c_str(), 64);
            // Segment starts ascend, so the last one not greater than the word wins, and exact is
            // set anew with it. With segments starting at "bake" and "cider", "cider" gives {1,
            // true} and "dune" gives {1, false}.
            if (order >= 0) {
                found = static_cast<int>(s);
                exact = order == 0;
            }
        }
        return {found, exact};
    }

private:
    VocPlan plan_;
    std::vector<_VELT_Article> articles_;
    CVELT_IChar* chars_;
    bool maps_;
    std::string alphabet_;
};

// Owns the languages, the storage and the vocabularies opened through OpenNamed. A test that calls
// CreateVoc itself must release the result or add it to vocs_, or the reference count at the end
// will not match.
class VocabularyTest : public ::testing::Test {
protected:
    // Vocabularies go before the languages and the storage they were opened with. The live count
    // is compared last, when the fixture's own references are gone.
    void TearDown() override {
        for (CVELT_Voc*& voc : vocs_)
            ReleaseAndClear(&voc);
        for (VocTestLanguage*& language : languages_)
            ReleaseAndClear(&language);
        ReleaseAndClear(&storage_);
        EXPECT_EQ(VeltLiveReferences(), live_);
    }

    // One language object is kept per LANGID, so vocabularies opened with the same id share its
    // components, among them the unpacker whose mode some tests watch. The match is exact: 2057
    // and 1033 get separate objects.
    VocTestLanguage* Lang(uint16_t langId) {
        for (VocTestLanguage* language : languages_)
            if (language->chars->GetLangId() == langId) return language;
        languages_.push_back(VocTestLanguage::Make(langId));
        return languages_.back();
    }

    // Made on first use, and made anew after a test has released and cleared storage_. That is how
    // a test gets a storage whose records of opens and copies start empty.
    MemoryStorage* Storage() {
        if (!storage_) storage_ = MemoryStorage::Make();
        return storage_;
    }

    // The packer and the alphabet come from the language of langId, so the image should be opened
    // with that same id unless a test wants a mismatch.
    VocWriter Writer(uint16_t langId = 1033, const std::string& kind = "VOCW") {
        VocWriter writer(Lang(langId)->packer, kind, langId);
        writer.alphabet = Lang(langId)->Alphabet();
        return writer;
    }

    // Opens a vocabulary over files already in the memory storage.
    tagVELTErrorCode OpenNamed(const char* name, CVELT_Voc** out, uint16_t langId = 1033,
                               int32_t flags = 0) {
        *out = nullptr;
        const tagVELTErrorCode result =
            CreateVoc(nullptr, out, Lang(langId), Storage(), name, flags, 0);
        // Kept whatever the result says, so a pointer handed out together with an error would
        // still be released in TearDown.
        if (*out) vocs_.push_back(*out);
        return result;
    }

    tagVELTErrorCode Open(const Bytes& image, CVELT_Voc** out, uint16_t langId = 1033,
                          int32_t flags = 0, const char* name = "VOCW") {
        Storage()->Put(name, image);
        return OpenNamed(name, out, langId, flags);
    }

    // A failed open is reported here without ending the test, and null is returned, so callers
    // check the pointer before using it.
    CVELT_Voc* Opened(const Bytes& image, uint16_t langId = 1033, int32_t flags = 0) {
        CVELT_Voc* voc = nullptr;
        EXPECT_EQ(Open(image, &voc, langId, flags), VELT_OK);
        return voc;
    }

    CVELT_Voc* OpenedPair(const VocWriter& writer, uint16_t langId = 1033) {
        Storage()->Put("EVOC", writer.BuildDataSection());
        Storage()->Put("EKEY", writer.BuildKeySection());
        CVELT_Voc* voc = nullptr;
        // The part before the bar names the data section, the part after it the key section.
        EXPECT_EQ(OpenNamed("EVOC|EKEY", &voc, langId), VELT_OK);
        return voc;
    }

    // Every article of the block through the segment iterator.
    static std::vector<_VELT_Article> ReadBlock(CVELT_Voc* voc, int16_t index, int32_t segment,
                                                int32_t ownCount, tagVELTErrorCode* end) {
        std::vector<_VELT_Article> read;
        const uint8_t* block = nullptr;
        uint16_t length = 0;
        *end = voc->GetKeyData(index, &block, &length);
        if (*end != VELT_OK) return read;
        // The unpacker is shared with other vocabularies, so the block is read under this
        // vocabulary's own value mode. The scope is declared before the iterator and therefore
        // outlives it.
        UnpackerModeScope mode(voc->Unpacker(), voc->ValueMode());
        CSegIter iterator(voc->Unpacker());
        iterator.SetMode(voc->ValueMode());
        // A block that cannot be walked is reported as not available, which callers can tell from
        // the end-of-data code that closes a normal walk.
        if (!iterator.Begin(block, segment, ownCount, length)) {
            *end = VELT_E_NOT_AVAILABLE;
            return read;
        }
        // The code that stops the loop stays in *end, so a caller can tell a finished block from a
        // broken one even when some articles were read.
        for (;;) {
            _VELT_Article article = {};
            *end = iterator.Next(&article);
            if (*end != VELT_OK) break;
            read.push_back(article);
        }
        return read;
    }

    // Read when the fixture is constructed, before a language, storage or vocabulary exists.
    int32_t live_ = VeltLiveReferences();
    std::vector<VocTestLanguage*> languages_;
    std::vector<CVELT_Voc*> vocs_;
    MemoryStorage* storage_ = nullptr;
};

// ---- opening -----------------------------------------------------------------------------------

TEST_F(VocabularyTest, WrittenVocabulariesOpenInEveryForm) {
    VocWriter writer = Writer();
    for (const char* word : {"able", "acorn", "bake", "baker", "cider", "dune", "dusk", "echo"})
        writer.AddWord(word, {5, 1});
    // These small limits spread eight words over several blocks, so that the block comparison
    // below covers more than one block per form.
    writer.wordsPerSegment = 2;
    writer.segmentsPerBlock = 1;
    const VocPlan plan = writer.Plan();
    ASSERT_GE(plan.blocks.size(), 3u);

    ScratchDir dir;
    LexWriter container;
    container.SetLangId(1033).Add("VOCW", writer);
    const std::string lexPath = dir.file("dict.lex");
    ASSERT_TRUE(container.Save(lexPath));
    const std::string vocPath = dir.file("user.voc");
    ASSERT_TRUE(SaveBytes(vocPath, writer.BuildFile()));

    // Opening is put off until the loop runs a form. The vocabularies therefore enter vocs_ in the
    // order of this list, and the name checks after the loop rely on that.
    struct Form {
        const char* what;
        std::function<CVELT_Voc*()> open;
        int32_t wordCount;
        uint32_t fileSize;
    };
    CVELT_IStorage* lex = nullptr;
    ASSERT_EQ(OpenFileStorage(lexPath.c_str(), &lex, 0x28000), VELT_OK);
    // This size is also expected of the user file, although that file holds the bytes of
    // BuildFile: the reported size is that of the section image.
    const uint32_t sectionSize = static_cast<uint32_t>(writer.Build().size());
    const std::vector<Form> forms = {
        {"container section",
         [&] {
             CVELT_Voc* voc = nullptr;
             EXPECT_EQ(CreateVoc(nullptr, &voc, Lang(1033), lex, "VOCW", 0, 0), VELT_OK);
             if (voc) vocs_.push_back(voc);
             return voc;
         },
         8, sectionSize},
        {"user file by full path, no storage",
         [&] {
             CVELT_Voc* voc = nullptr;
             EXPECT_EQ(CreateVoc(nullptr, &voc, Lang(1033), nullptr, vocPath.c_str(), 0, 0),
                       VELT_OK);
             if (voc) vocs_.push_back(voc);
             return voc;
         },
         8, sectionSize},
        {"two sections", [&] { return OpenedPair(writer); }, -1,
         static_cast<uint32_t>(writer.BuildDataSection().size())},
    };
    for (const Form& form : forms) {
        CVELT_Voc* voc = form.open();
        ASSERT_NE(voc, nullptr) << form.what;
        EXPECT_EQ(voc->GetKeyCount(), static_cast<int16_t>(plan.blocks.size())) << form.what;
        tagVocStatInfo info;
        // Filled with a pattern first, so a field that GetInfo leaves unwritten cannot pass by
        // being zero by chance.
        std::memset(&info, 0xCC, sizeof info);
        ASSERT_EQ(voc->GetInfo(&info), VELT_OK);
        EXPECT_EQ(info.infoClass, 1) << form.what;
        EXPECT_EQ(info.formatFlags, 3) << form.what;
        EXPECT_EQ(info.reserved, 0u) << form.what;
        // The two-section form is expected to answer -1 here, where the other two forms report the
        // eight words.
        EXPECT_EQ(info.wordCount, form.wordCount) << form.what;
        EXPECT_EQ(info.langId, 1033u) << form.what;
        EXPECT_EQ(info.fileInfo.size, form.fileSize) << form.what;
        EXPECT_EQ(voc->FormatVersion(), 0x200) << form.what;
        for (size_t b = 0; b < plan.blocks.size(); ++b) {
            const uint8_t* block = nullptr;
            uint16_t length = 0;
            ASSERT_EQ(voc->GetKeyData(static_cast<int16_t>(b), &block, &length), VELT_OK);
            ASSERT_EQ(length, plan.blocks[b].size()) << form.what;
            EXPECT_EQ(Bytes(block, block + length), plan.blocks[b]) << form.what << " " << b;
            // One byte past the block's length must be readable and hold this closing value, in
            // addition to the bytes compared above.
            EXPECT_EQ(block[length], 0xFF);
        }
        _VELT_Article article = MakeArticle("cider", {5, 1});
        EXPECT_EQ(voc->HasWord(&article), VELT_OK) << form.what;
    }
    // Entries 0, 1 and 2 are the container section, the user file and the pair. The user file goes
    // by its full path, the pair by both section names.
    EXPECT_EQ(std::string(vocs_[0]->Info().fileInfo.name), "VOCW");
    EXPECT_EQ(std::string(vocs_[1]->Info().fileInfo.name), vocPath);
    EXPECT_STREQ(vocs_[2]->SectionName(), "EVOC|EKEY");
    // The container was opened by the test, so its reference is given back here; TearDown knows
    // nothing of it.
    ReleaseAndClear(&lex);
}

TEST_F(VocabularyTest, EmptyVocabulariesOpen) {
    struct Case {
        const char* what;
        Bytes image;
        int32_t wordCount;
    };
    const std::vector<Case> cases = {
        {"empty section", {}, 0},
        {"file without articles", Writer().BuildFile(), 0},
        {"section without articles", Writer().Build(), 0},
    };
    for (const Case& c : cases) {
        CVELT_Voc* voc = nullptr;
        ASSERT_EQ(Open(c.image, &voc), VELT_OK) << c.what;
        EXPECT_EQ(voc->GetKeyCount(), 0) << c.what;
        EXPECT_EQ(voc->Info().wordCount, c.wordCount) << c.what;
        // The odd start values show that the calls write their outputs even when there is nothing
        // to find.
        int16_t index = 7;
        EXPECT_EQ(voc->PackKey("word", &index), VELT_OK);
        EXPECT_EQ(index, -1) << c.what;
        int16_t segment = 7;
        int32_t exact = 7;
        // -1 asks FindKey to look up the block itself. With no keys it finds none, and the call
        // still succeeds.
        index = -1;
        EXPECT_EQ(voc->FindKey("word", &index, &segment, &exact), VELT_OK);
        EXPECT_EQ(segment, -1) << c.what;
        EXPECT_EQ(exact, 0) << c.what;
        const uint8_t* block = nullptr;
        // With a key count of 0, even block 0 is out of range.
        EXPECT_EQ(voc->GetKeyData(0, &block, nullptr), VELT_E_BAD_ARGUMENT) << c.what;
        _VELT_Article article = MakeArticle("word");
        EXPECT_EQ(voc->HasWord(&article), VELT_E_NO_INFORMATION) << c.what;
    }
    // An empty two-section vocabulary has no key section bytes.
    Storage()->Put("EVOC", Bytes{});
    Storage()->Put("EKEY", Bytes{});
    CVELT_Voc* voc = nullptr;
    ASSERT_EQ(OpenNamed("EVOC|EKEY", &voc), VELT_OK);
    EXPECT_EQ(voc->GetKeyCount(), 0);
    EXPECT_EQ(voc->Info().wordCount, 0);
}

// Any "V" tag with LANGID 0 is Russian; a tag that is no "V" tag is not looked at.
TEST_F(VocabularyTest, DescriptorLanguage) {
    struct Case {
        const char* tag;
        int32_t stored;
        uint16_t classLangId;
        tagVELTErrorCode expected;
        uint32_t langId;
        int32_t wordCount;
    };
    // A stored 0 counts as 1049, so it opens with 1049 and is refused with 1033. 2057 opens with
    // 1033 because both have primary language 9, and the stored id is the one reported. For "AB"
    // the stored 1049 is ignored: the class's 1033 is reported and the word count is -1.
    const Case cases[] = {
        {"V4", 0, 1049, VELT_OK, 1049, 1},         {"V5", 0, 1049, VELT_OK, 1049, 1},
        {"V3", 0, 1049, VELT_OK, 1049, 1},         {"V5", 0, 1033, VELT_E_LANGUAGE, 0, 0},
        {"V5", 1049, 1033, VELT_E_LANGUAGE, 0, 0}, {"V5", 1058, 1058, VELT_OK, 1058, 1},
        {"V5", 2057, 1033, VELT_OK, 2057, 1}, // the same primary language
        {"AB", 1049, 1033, VELT_OK, 1033, -1},
    };
    for (const Case& c : cases) {
        VocWriter writer = Writer(c.classLangId);
        // A word of the class's own letters.
        writer.AddWord(c.classLangId == 1033 ? "word" : RusInternal(u"слово"));
        // Both fields must be set before BuildFile puts them into the image.
        writer.tag = c.tag;
        writer.descriptorLangId = c.stored;
        CVELT_Voc* voc = nullptr;
        EXPECT_EQ(Open(writer.BuildFile(), &voc, c.classLangId), c.expected)
            << c.tag << " " << c.stored;
        // A refused open must leave no vocabulary, so there is no information to compare.
        if (c.expected != VELT_OK) {
            EXPECT_EQ(voc, nullptr);
            continue;
        }
        ASSERT_NE(voc, nullptr);
        EXPECT_EQ(voc->Info().langId, c.langId) << c.tag << " " << c.stored;
        EXPECT_EQ(voc->Info().wordCount, c.wordCount) << c.tag << " " << c.stored;
    }
}

// What the open refuses, each on an otherwise sound vocabulary.
TEST_F(VocabularyTest, OpenRefusesDamagedKeyTables) {
    VocWriter writer = Writer();
    const Corpus corpus = MakeCorpus(Lang(1033)->chars, 300, 11);
    for (const _VELT_Article& a : corpus.articles)
        writer.Add(a);
    writer.maps = true;
    const Bytes sound = writer.Build();
    // One more key is stored than there are blocks. The extra entry's offset marks where the last
    // block ends, so index "blocks" in the cases below is that closing entry.
    const size_t blocks = VocStoredKeys(sound) - 1u;
    ASSERT_GT(blocks, 4u);
    const uint32_t table = VocKeyTableAt(sound);

    // Recomputes the table check after the change. Without that, the open would stop at the check
    // and the rule about offsets would not be reached.
    auto setOffset = [](Bytes& image, size_t i, uint32_t value) {
        PutU32(image, VocOffsetAt(image, i), value);
        ResumVocKeyTable(image);
    };
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
        tagVELTErrorCode expected;
    };
    // Two codes are told apart: a section that ends before its table has been read gives a read
    // error, while a table that is there but breaks a rule gives the wrong kind. The cases that
    // recompute the check aim at the rule behind it.
    const std::vector<Case> cases = {
        {"sound", [](Bytes&) {}, VELT_OK},
        {"table check", [](Bytes& b) { b[kVocTableCheckAt] ^= 1; }, VELT_E_WRONG_KIND},
        {"a key byte", [table](Bytes& b) { b[table + 2] ^= 0x20; }, VELT_E_WRONG_KIND},
        {"record check (not looked at)", [](Bytes& b) { b[kVocRecordCheckAt] ^= 1; }, VELT_OK},
        {"longest block (not looked at)", [](Bytes& b) { PutU16(b, 508, 5); }, VELT_OK},
        {"descriptor cut", [](Bytes& b) { b.resize(490); }, VELT_E_WRONG_KIND},
        {"shorter than the descriptor", [](Bytes& b) { b.resize(100); }, VELT_E_WRONG_KIND},
        {"key-table record cut", [](Bytes& b) { b.resize(505); }, VELT_E_READ_WRITE},
        {"keys cut", [table](Bytes& b) { b.resize(table + 7); }, VELT_E_READ_WRITE},
        {"offsets cut", [](Bytes& b) { b.resize(VocOffsetAt(b, VocStoredKeys(b) - 1u) + 2); },
         VELT_E_READ_WRITE},
        {"table beyond the end",
         [](Bytes& b) {
             // Ten bytes past the end can still be sought, so the failure comes from the read that
             // follows.
             PutU32(b, kVocRecordAt, static_cast<uint32_t>(b.size() + 10));
             ResumVocKeyTable(b);
         },
         VELT_E_READ_WRITE},
        {"table out of a seek's reach",
         [](Bytes& b) {
             // 0x80000000 is 2147483648, one more than a signed 32-bit position can hold, so this
             // is refused as a wrong table and not as a failed read.
             PutU32(b, kVocRecordAt, 0x80000000u);
             ResumVocKeyTable(b);
         },
         VELT_E_WRONG_KIND},
        {"no keys",
         [](Bytes& b) {
             PutU16(b, 504, 0);
             ResumVocKeyTable(b);
         },
         VELT_E_WRONG_KIND},
        {"key length 0",
         [](Bytes& b) {
             b[507] = 0;
             ResumVocKeyTable(b);
         },
         VELT_E_WRONG_KIND},
        {"offsets decrease", [&](Bytes& b) { setOffset(b, 2, GetU32(b, VocOffsetAt(b, 1)) - 1); },
         VELT_E_WRONG_KIND},
        {"last offset past the section",
         [&](Bytes& b) { setOffset(b, blocks, static_cast<uint32_t>(b.size() + 1)); },
         VELT_E_WRONG_KIND},
        {"last offset at the section's end",
         [&](Bytes& b) { setOffset(b, blocks, static_cast<uint32_t>(b.size())); }, VELT_OK},
        {"a block longer than 32767",
         [&](Bytes& b) {
             // Room for it inside the section, as zero maps after the real ones.
             b.resize(b.size() + 40000, 0);
             // The block becomes 32768 bytes long, one over the limit. The 40000 added bytes keep
             // its end inside the section, so only the length rule can refuse it.
             setOffset(b, blocks, GetU32(b, VocOffsetAt(b, blocks - 1)) + 32768);
         },
         VELT_E_WRONG_KIND},
    };
    for (const Case& c : cases) {
        // Damage is done to a fresh copy, so a case does not inherit the change of the one before.
        Bytes image = sound;
        c.damage(image);
        CVELT_Voc* voc = nullptr;
        EXPECT_EQ(Open(image, &voc), c.expected) << c.what;
        // The output is null exactly when the open was refused.
        EXPECT_EQ(voc == nullptr, c.expected != VELT_OK) << c.what;
    }

    CVELT_Voc* voc = nullptr;
    EXPECT_EQ(OpenNamed("ABSENT", &voc), VELT_E_NOT_FOUND);
    EXPECT_EQ(voc, nullptr);
}

TEST_F(VocabularyTest, OpenRefusesDamagedTwoSectionTables) {
    VocWriter writer = Writer(1033, "EVOC");
    for (const char* word : {"able", "bake", "cider", "dune", "echo", "fable"})
        writer.AddWord(word);
    writer.wordsPerSegment = 1;
    writer.segmentsPerBlock = 1;
    const Bytes data = writer.BuildDataSection();
    const Bytes keys = writer.BuildKeySection();
    // An entry takes 5 bytes of key and 4 of offset, 9 in all. Six one-word blocks and the closing
    // entry make 7 entries, or 63 bytes.
    const size_t stored = keys.size() / 9;
    ASSERT_EQ(stored, 7u);
    // The keys come first as one run and the offsets follow: 7 * 5 = 35, so offset i is at 35 + 4
    // * i.
    const size_t offsetsAt = stored * 5;

    struct Case {
        const char* what;
        Bytes keys;
        tagVELTErrorCode expected;
    };
    Bytes decreasing = keys;
    // Offset 2 is set one below offset 1, the smallest change that breaks the ascending order.
    PutU32(decreasing, offsetsAt + 8, GetU32(keys, offsetsAt + 4) - 1);
    Bytes outside = keys;
    // The last offset, at byte 59, is moved one byte past the end of the data section.
    PutU32(outside, offsetsAt + 4 * (stored - 1), static_cast<uint32_t>(data.size() + 1));
    const std::vector<Case> cases = {
        {"sound", keys, VELT_OK},
        {"fewer than 9 bytes", Bytes(keys.begin(), keys.begin() + 8), VELT_E_WRONG_KIND},
        {"offsets decrease", decreasing, VELT_E_WRONG_KIND},
        {"offset past the data section", outside, VELT_E_WRONG_KIND},
    };
    for (const Case& c : cases) {
        Storage()->Put("EVOC", data);
        Storage()->Put("EKEY", c.keys);
        CVELT_Voc* voc = nullptr;
        EXPECT_EQ(OpenNamed("EVOC|EKEY", &voc), c.expected) << c.what;
    }
    Storage()->Put("EKEY", keys);
    CVELT_Voc* voc = nullptr;
    // Both halves are needed: a missing key section and a missing data section give the same
    // answer.
    EXPECT_EQ(OpenNamed("EVOC|ABSENT", &voc), VELT_E_NOT_FOUND);
    EXPECT_EQ(OpenNamed("ABSENT|EKEY", &voc), VELT_E_NOT_FOUND);
}

// The keys of the two-section form start at the key section's first byte: the header that
// announces value areas is the data section's.
TEST_F(VocabularyTest, TwoSectionFormTakesTheDataSectionsHeader) {
    VocWriter writer = Writer(1033, "EVOC");
    // Enough keys for the key section's byte 28 to be a letter.
    for (const char* word : {"able", "bake", "cider", "dune", "echo", "fable", "gale", "hive"})
        writer.AddWord(word, {4}, 90);
    writer.wordsPerSegment = 1;
    writer.segmentsPerBlock = 1;
    for (bool values : {false, true}) {
        writer.valueAreas = values;
        // Byte 28 falls in the sixth key, "fable", on its "l". A reader that took this section's
        // start for the header would find a nonzero byte there even when no value areas were
        // written.
        ASSERT_NE(writer.BuildKeySection().at(28), 0);
        CVELT_Voc* voc = OpenedPair(writer);
        ASSERT_NE(voc, nullptr);
        EXPECT_EQ(voc->ValueMode(), values ? 1 : 0);
        EXPECT_EQ(voc->mapSize, 0);
        for (const _VELT_Article& article : writer.Articles())
            EXPECT_EQ(voc->HasWord(&article), VELT_OK) << WordOf(article);
        tagVELTErrorCode end = VELT_OK;
        // With one word to a block, block 2 holds "cider" alone.
        const auto read = ReadBlock(voc, 2, 0, 1, &end);
        ASSERT_EQ(read.size(), 1u);
        // The writer was given the value 90 both times. Without value areas it is not kept, and
        // the article reads back with -1.
        EXPECT_EQ(read[0].addInfoIndex, values ? 90 : -1);
    }
}

TEST_F(VocabularyTest, CreateVocAttachesComponentsInOrder) {
    VocWriter writer = Writer();
    writer.AddWord("word");
    Storage()->Put("VOCW", writer.Build());
    VocTestLanguage* language = Lang(1033);

    CVELT_Voc* voc = nullptr;
    ASSERT_EQ(CreateVoc(nullptr, &voc, language, Storage(), "VOCW", 0, 0), VELT_OK);
    // The components are asked for in a fixed order. Component 6, the trigram model, joins the
    // list only when the last argument is 1.
    EXPECT_EQ(language->asked, (std::vector<VELT_IID>{5, 9, 27, 8}));
    EXPECT_EQ(voc->TrigramModel(), nullptr);
    EXPECT_EQ(voc->Morphology(), language->morf);
    ReleaseAndClear(&voc);

    language->asked.clear();
    ASSERT_EQ(CreateVoc(nullptr, &voc, language, Storage(), "VOCW", 0, 1), VELT_OK);
    EXPECT_EQ(language->asked, (std::vector<VELT_IID>{5, 9, 27, 8, 6}));
    EXPECT_EQ(voc->TrigramModel(), language->trigram);
    ReleaseAndClear(&voc);

    // Without a trigram model the vocabulary still opens.
    language->refused = {6};
    ASSERT_EQ(CreateVoc(nullptr, &voc, language, Storage(), "VOCW", 0, 1), VELT_OK);
    EXPECT_EQ(voc->TrigramModel(), nullptr);
    ReleaseAndClear(&voc);

    // Unlike component 6, these four are required. The loop also checks that nothing is asked for
    // after the refusal: with 9 refused, the last request is the one for 9.
    for (VELT_IID refused : {5, 9, 27, 8}) {
        language->refused = {refused};
        language->asked.clear();
        // An address that is not null goes in, so the null expected below must have been written
        // by the failed call.
        voc = reinterpret_cast<CVELT_Voc*>(&voc);
        EXPECT_EQ(CreateVoc(nullptr, &voc, language, Storage(), "VOCW", 0, 1), VELT_E_NO_INTERFACE)
            << refused;
        EXPECT_EQ(voc, nullptr);
        EXPECT_EQ(language->asked.back(), refused);
    }
    // Cleared so that the remaining failures can come only from the arguments under test.
    language->refused.clear();
    voc = reinterpret_cast<CVELT_Voc*>(&voc);
    EXPECT_EQ(CreateVoc(nullptr, &voc, nullptr, Storage(), "VOCW", 0, 0), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(voc, nullptr);
    EXPECT_EQ(CreateVoc(nullptr, &voc, language, Storage(), nullptr, 0, 0), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(CreateVoc(nullptr, nullptr, language, Storage(), "VOCW", 0, 0), VELT_E_BAD_ARGUMENT);
}

TEST_F(VocabularyTest, OpenFlags) {
    VocWriter writer = Writer();
    const Corpus corpus = MakeCorpus(Lang(1033)->chars, 200, 5);
    for (const _VELT_Article& a : corpus.articles)
        writer.Add(a);
    const Bytes image = writer.Build();
    const size_t blocks = VocStoredKeys(image) - 1u;

    // Every stored article must be found, including both entries of a word that has two. The first
    // miss ends the check.
    auto everyArticleFound = [&](CVELT_Voc* voc) {
        for (const _VELT_Article& a : corpus.articles)
            if (voc->HasWord(&a) != VELT_OK) return false;
        return true;
    };
    struct Case {
        int32_t flags;
        bool preloaded;
        uint32_t dataMode;
        bool copied;
    };
    // 0x40 and 2 load the data in advance. 0x20 opens the data section with 0x28002 and, in 0x60,
    // keeps 0x40 from preloading. 1 works on a temporary copy, but in 0x41 the preloading wins and
    // no copy is made.
    const Case cases[] = {
        {0, false, 0x28000, false},    {0x40, true, 0x28000, false},  {2, true, 0x28000, false},
        {0x20, false, 0x28002, false}, {0x60, false, 0x28002, false}, {1, false, 0x28000, true},
        {0x41, true, 0x28000, false},
    };
    for (const Case& c : cases) {
        // A new storage for each case, so the counts of opens, copies and temporary files below
        // belong to this case alone.
        ReleaseAndClear(&storage_);
        CVELT_Voc* voc = nullptr;
        ASSERT_EQ(Open(image, &voc, 1033, c.flags), VELT_OK) << c.flags;
        MemoryFile* original = Storage()->File("VOCW");
        EXPECT_EQ(voc->Preloaded(), c.preloaded) << c.flags;
        EXPECT_EQ(voc->DataFile() == nullptr, c.preloaded) << c.flags;
        // Header, key section and data section opens.
        ASSERT_EQ(Storage()->opened.size(), 3u);
        // Entry 2 is the data section, the one open whose mode depends on the flags.
        EXPECT_EQ(Storage()->opened[2].second, c.dataMode) << c.flags;
        EXPECT_EQ(Storage()->created.size(), c.copied ? 1u : 0u) << c.flags;
        if (c.copied) {
            EXPECT_EQ(Storage()->created[0], (std::pair<std::string, uint32_t>{"", 0x4008002}));
            ASSERT_EQ(Storage()->temporaries.size(), 1u);
            EXPECT_EQ(voc->DataFile(), Storage()->temporaries[0]);
            EXPECT_EQ(Storage()->temporaries[0]->bytes, image);
        }
        if (c.preloaded || c.copied) {
            // The original is no longer read.
            const size_t reads = original->reads.size();
            // Zeros over the original would make the lookups fail if it were still the source. The
            // read count, compared afterwards, must not move either.
            std::fill(original->bytes.begin(), original->bytes.end(), 0);
            EXPECT_TRUE(everyArticleFound(voc)) << c.flags;
            EXPECT_EQ(original->reads.size(), reads) << c.flags;
        } else {
            EXPECT_TRUE(everyArticleFound(voc)) << c.flags;
        }
        for (size_t b = 0; b < blocks; ++b) {
            const uint8_t* block = nullptr;
            uint16_t length = 0;
            ASSERT_EQ(voc->GetKeyData(static_cast<int16_t>(b), &block, &length), VELT_OK);
            EXPECT_EQ(block[length], 0xFF);
        }
        for (CVELT_Voc*& v : vocs_)
            ReleaseAndClear(&v);
        // Emptied so that TearDown does not walk over entries that were already released.
        vocs_.clear();
    }

    // A private copy needs a storage that makes temporary files.
    Storage()->createResult = VELT_E_NOT_SUPPORTED;
    CVELT_Voc* voc = nullptr;
    EXPECT_EQ(Open(image, &voc, 1033, 1), VELT_E_NOT_SUPPORTED);
    EXPECT_EQ(voc, nullptr);
}

TEST_F(VocabularyTest, ANameThatDoesNotFitIsRefusedNotCut) {
    VocWriter writer = Writer();
    writer.AddWord("apple");
    const Bytes image = writer.Build();
    // The longest name that fits opens; one byte more would, cut, name that same file.
    const std::string fits(259, 'v');
    CVELT_Voc* voc = nullptr;
    EXPECT_EQ(Open(image, &voc, 1033, 0, fits.c_str()), VELT_OK);
    // Nothing is stored under the longer name, so a search for it would answer "not found". The
    // code expected below shows that the length is judged before the search.
    const std::string longer = fits + "x";
    CVELT_Voc* other = nullptr;
    EXPECT_EQ(OpenNamed(longer.c_str(), &other, 1033), VELT_E_TOO_LONG);
    EXPECT_EQ(other, nullptr);
}

// ---- lookups -----------------------------------------------------------------------------------

// Key search, segment search, the letter-position maps and HasWord over some thousands of
// invented words, in the four combinations of maps and value areas, with the shared unpacker
// left in the other mode than the vocabulary's.
TEST_F(VocabularyTest, KeyAndSegmentSearchOverThousandsOfWords) {
    CVELT_IChar* chars = Lang(1033)->chars;
    const Corpus corpus = MakeCorpus(chars, 3000, 20240601);
    // Bit 0 turns the maps on and bit 1 the value areas: 0 has neither, 1 maps, 2 values, 3 both.
    for (int variant = 0; variant < 4; ++variant) {
        const bool maps = variant & 1;
        const bool values = variant & 2;
        SCOPED_TRACE(std::string(maps ? "maps " : "no maps ") + (values ? "values" : "no values"));
        VocWriter writer = Writer();
        for (const _VELT_Article& a : corpus.articles)
            writer.Add(a);
        writer.wordsPerSegment = 7;
        // Seven words to a segment and nine segments to a block make at most 63 words a block.
        // 3000 words then need at least 48 blocks, well above the 20 asserted.
        writer.segmentsPerBlock = 9;
        writer.maps = maps;
        writer.valueAreas = values;
        const Expectation expect(writer, chars, maps);
        ASSERT_GT(expect.Plan().blocks.size(), 20u);

        CVELT_Voc* voc = nullptr;
        ASSERT_EQ(Open(writer.Build(), &voc), VELT_OK);
        EXPECT_EQ(voc->ValueMode(), values ? 1 : 0);
        EXPECT_EQ(voc->Info().formatFlags, values ? 0x1003 : 3);
        // The opposite of the vocabulary's own mode. A lookup that trusted the mode it found would
        // unpack the blocks wrongly.
        const int32_t foreignMode = values ? 0 : 1;
        EXPECT_EQ(voc->Unpacker()->SetMode(foreignMode), VELT_OK);

        for (size_t a = 0; a < corpus.articles.size(); ++a) {
            const _VELT_Article& article = corpus.articles[a];
            const std::string word = WordOf(article);
            const VocPlacement& at = expect.Plan().placement[a];
            int16_t index = 99;
            ASSERT_EQ(voc->PackKey(word.c_str(), &index), VELT_OK);
            ASSERT_EQ(index, at.block) << word;
            int16_t segment = 99;
            int32_t exact = 99;
            // Reset to -1 so that FindKey has to find the block by itself and hand its number
            // back, instead of using the one PackKey gave.
            index = -1;
            ASSERT_EQ(voc->FindKey(word.c_str(), &index, &segment, &exact), VELT_OK);
            ASSERT_EQ(index, at.block) << word;
            ASSERT_EQ(segment, at.segment) << word;
            ASSERT_EQ(exact, at.firstOfSegment ? 1 : 0) << word;
            // The maps may let an absent word through, but they must not rule out a stored one in
            // either direction.
            EXPECT_EQ(voc->MayContain(word.c_str(), at.block, 0), 1) << word;
            EXPECT_EQ(voc->MayContain(word.c_str(), at.block, 1), 1) << word;
            ASSERT_EQ(voc->HasWord(&article), VELT_OK) << word;
            // The same word with other class numbers is another article.
            _VELT_Article other = article;
            // 2047 is outside the class numbers of the corpus, so the word matches and the article
            // does not. The other branch would keep the number different if 2047 were ever in use.
            other.classes[0] = static_cast<int16_t>(article.classes[0] == 2047 ? 1 : 2047);
            EXPECT_EQ(voc->HasWord(&other), VELT_E_NO_INFORMATION) << word;
        }
        for (const std::string& word : corpus.absent) {
            int16_t index = 99;
            ASSERT_EQ(voc->PackKey(word.c_str(), &index), VELT_OK);
            ASSERT_EQ(index, expect.Index(word)) << word;
            int16_t segment = 99;
            int32_t exact = 99;
            index = -1;
            ASSERT_EQ(voc->FindKey(word.c_str(), &index, &segment, &exact), VELT_OK);
            const auto [expectedSegment, expectedExact] = expect.Segment(word);
            // A word that is not stored can still get a segment, namely the one it would sort
            // into. Only HasWord says whether the article is there.
            ASSERT_EQ(segment, expectedSegment) << word;
            ASSERT_EQ(exact, expectedExact ? 1 : 0) << word;
            _VELT_Article article = MakeArticle(word);
            EXPECT_EQ(voc->HasWord(&article), VELT_E_NO_INFORMATION) << word;
        }
        // After some thousands of lookups the unpacker must still be in the mode the test had set.
        int32_t mode = -1;
        EXPECT_EQ(voc->Unpacker()->GetMode(&mode), VELT_OK);
        EXPECT_EQ(mode, foreignMode);
        // The unpacker belongs to the language, which lives on into the next variant, so its mode
        // is put back here.
        EXPECT_EQ(voc->Unpacker()->SetMode(0), VELT_OK);
    }
}

TEST_F(VocabularyTest, FindKeyWithAGivenIndexAndBelowTheFirstKey) {
    VocWriter writer = Writer();
    for (const char* word : {"bake", "baker", "cider", "dune", "dusk", "echo", "eerie"})
        writer.AddWord(word);
    // Four words fit in a block: block 0 has the segments "bake", "baker" and "cider", "dune";
    // block 1 has "dusk", "echo" and "eerie" alone.
    writer.wordsPerSegment = 2;
    writer.segmentsPerBlock = 2;
    CVELT_Voc* voc = Opened(writer.Build());
    ASSERT_NE(voc, nullptr);
    ASSERT_EQ(voc->GetKeyCount(), 2); // "bake".."dune", "dusk".."eerie"

    int16_t index = 0;
    ASSERT_EQ(voc->PackKey("apple", &index), VELT_OK);
    EXPECT_EQ(index, -1);
    int16_t segment = 5;
    int32_t exact = 5;
    index = -1;
    ASSERT_EQ(voc->FindKey("apple", &index, &segment, &exact), VELT_OK);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(segment, -1);
    // A given index is taken as it is: "apple" sorts before block 0's first word.
    index = 0;
    ASSERT_EQ(voc->FindKey("apple", &index, &segment, &exact), VELT_OK);
    EXPECT_EQ(segment, -1);
    index = 1;
    ASSERT_EQ(voc->FindKey("zebra", &index, &segment, &exact), VELT_OK);
    // "zebra" sorts after "eerie", so the last segment is named, with exact 0 because "eerie" is
    // another word.
    EXPECT_EQ(segment, 1);
    EXPECT_EQ(exact, 0);
    index = 0;
    ASSERT_EQ(voc->FindKey("cider", &index, &segment, &exact), VELT_OK);
    // "cider" opens the second segment of block 0, so the segment is 1 and the match with its
    // first word is exact.
    EXPECT_EQ(segment, 1);
    EXPECT_EQ(exact, 1);
    // The key count is 2, so 2 is the first index that is out of range.
    index = 2;
    EXPECT_EQ(voc->FindKey("cider", &index, &segment, &exact), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(voc->FindKey(nullptr, &index, &segment, &exact), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(voc->PackKey("cider", nullptr), VELT_E_BAD_ARGUMENT);
}

TEST_F(VocabularyTest, MayContainUsesTheBlockMaps) {
    VocWriter writer = Writer();
    for (const char* word : {"bar", "bat", "bath"})
        writer.AddWord(word);
    for (const char* word : {"cod", "code"})
        writer.AddWord(word);
    // Three words to a block put "bar", "bat" and "bath" in block 0 and "cod" and "code" in block
    // 1.
    writer.wordsPerSegment = 3;
    writer.segmentsPerBlock = 1;
    writer.maps = true;
    Bytes image = writer.Build();
    CVELT_Voc* voc = Opened(image);
    ASSERT_NE(voc, nullptr);
    ASSERT_EQ(voc->GetKeyCount(), 2);

    struct Case {
        const char* word;
        int32_t direction;
        int32_t expected;
    };
    // Direction 0 counts from the start and 1 from the end. 2 is neither and rules nothing out, so
    // "rab" passes with it although it fails with 0.
    const Case cases[] = {
        {"bar", 0, 1},   {"bar", 1, 1}, {"bath", 0, 1},
        {"bath", 1, 1},  {"rab", 0, 0}, // no word of the block starts with "r"
        {"bad", 0, 0},                  // nor has "d" third
        {"bad", 1, 0},                  // nor ends in "d"
        {"bah", 0, 0},                  // "h" only fourth
        {"bbat", 1, 1},                 // from the end "t", "a", "b", "b" are all there
        {"bbat", 0, 0},                 // but no word has "b" second
        {"bathe", 0, 0},                // longer than every word of the block
        {"b7d", 0, 1},                  // a letter outside the alphabet ends the test
        {"", 0, 1},      {"rab", 2, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(voc->MayContain(c.word, 0, c.direction), c.expected)
            << c.word << " " << c.direction;
    EXPECT_EQ(voc->MayContain("code", 1, 0), 1);
    EXPECT_EQ(voc->MayContain("bar", 1, 0), 0);
    // When there are maps, a block number outside the range gives 0. Without maps the answer is 1
    // even for block 7, as the end of this test shows.
    EXPECT_EQ(voc->MayContain("bar", 2, 0), 0);
    EXPECT_EQ(voc->MayContain("bar", -1, 0), 0);
    EXPECT_EQ(voc->MayContain(nullptr, 0, 0), 0);

    // A word the map rules out is not looked for in the block.
    MemoryFile* file = Storage()->File("VOCW");
    const size_t reads = file->reads.size();
    int16_t index = -1;
    int16_t segment = 5;
    int32_t exact = 5;
    // "bas" sorts into block 0, but no word there has "s" third. The index is still given, the
    // segment stays -1 and no read of the block takes place.
    ASSERT_EQ(voc->FindKey("bas", &index, &segment, &exact), VELT_OK);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(segment, -1);
    EXPECT_EQ(file->reads.size(), reads);

    // Maps that end before the last block leave it without one: nothing is ruled out there.
    const VocPlan plan = writer.Plan();
    // The maps are the last bytes of the section, so this leaves one byte of block 1's map and all
    // of block 0's.
    image.resize(image.size() - plan.maps[1].size() + 1);
    ResumVocKeyTable(image);
    voc = Opened(image);
    ASSERT_NE(voc, nullptr);
    EXPECT_EQ(voc->MayContain("rab", 0, 0), 0);
    // "x" is not the second letter of "cod" or "code", so a whole map would have ruled this word
    // out; "codexyz" would have been too long.
    EXPECT_EQ(voc->MayContain("cxd", 1, 0), 1);
    EXPECT_EQ(voc->MayContain("codexyz", 1, 0), 1);

    // Without maps every word may be anywhere.
    writer.maps = false;
    voc = Opened(writer.Build());
    ASSERT_NE(voc, nullptr);
    EXPECT_EQ(voc->MayContain("rab", 0, 0), 1);
    EXPECT_EQ(voc->MayContain("rab", 7, 0), 1);
}

TEST_F(VocabularyTest, GetKeyDataReadsOneBlockAtATime) {
    VocWriter writer = Writer();
    for (const char* word : {"bake", "baker", "cider", "dune", "dusk", "echo"})
        writer.AddWord(word);
    // One word to a block gives six blocks, numbered 0 to 5.
    writer.wordsPerSegment = 1;
    writer.segmentsPerBlock = 1;
    const VocPlan plan = writer.Plan();
    CVELT_Voc* voc = Opened(writer.Build());
    ASSERT_NE(voc, nullptr);
    MemoryFile* file = Storage()->File("VOCW");

    const uint8_t* block = nullptr;
    uint16_t length = 0;
    size_t reads = file->reads.size();
    ASSERT_EQ(voc->GetKeyData(1, &block, &length), VELT_OK);
    // One read brings in the whole block, closing byte included.
    EXPECT_EQ(file->reads.size(), reads + 1);
    EXPECT_EQ(Bytes(block, block + length), plan.blocks[1]);
    EXPECT_EQ(voc->CachedKey(), 1);
    // The cached block again: no read.
    reads = file->reads.size();
    const uint8_t* again = nullptr;
    ASSERT_EQ(voc->GetKeyData(1, &again, &length), VELT_OK);
    EXPECT_EQ(again, block);
    EXPECT_EQ(length, plan.blocks[1].size());
    EXPECT_EQ(file->reads.size(), reads);
    // Only the length: nothing is read.
    ASSERT_EQ(voc->GetKeyData(3, nullptr, &length), VELT_OK);
    EXPECT_EQ(length, plan.blocks[3].size());
    EXPECT_EQ(file->reads.size(), reads);
    // Asking for the length of block 3 must not push block 1 out of the cache.
    EXPECT_EQ(voc->CachedKey(), 1);

    for (int16_t bad : {int16_t(-1), voc->GetKeyCount()}) {
        // Filled beforehand, so the null and the 0 expected below must come from the refused call.
        block = reinterpret_cast<const uint8_t*>(&block);
        length = 9;
        EXPECT_EQ(voc->GetKeyData(bad, &block, &length), VELT_E_BAD_ARGUMENT) << bad;
        EXPECT_EQ(block, nullptr);
        EXPECT_EQ(length, 0);
    }

    // A block that cannot be read answers 2 and leaves nothing cached.
    file->failReadFrom = static_cast<int>(file->reads.size());
    EXPECT_EQ(voc->GetKeyData(2, &block, &length), VELT_E_NOT_AVAILABLE);
    EXPECT_EQ(voc->CachedKey(), -1);
    file->failReadFrom = -1;
    // Blocks start at byte 512. This cut leaves block 0 whole and three bytes after it, so block 4
    // can no longer be read while block 0 still can.
    file->bytes.resize(plan.blocks[0].size() + 512 + 3);
    EXPECT_EQ(voc->GetKeyData(4, &block, &length), VELT_E_NOT_AVAILABLE);
    EXPECT_EQ(voc->CachedKey(), -1);
    ASSERT_EQ(voc->GetKeyData(0, &block, &length), VELT_OK);
    EXPECT_EQ(Bytes(block, block + length), plan.blocks[0]);
}

TEST_F(VocabularyTest, SegmentIteratorWalksBlocks) {
    CVELT_IChar* chars = Lang(1033)->chars;
    const Corpus corpus = MakeCorpus(chars, 400, 77);
    for (bool values : {false, true}) {
        SCOPED_TRACE(values ? "values" : "no values");
        VocWriter writer = Writer();
        for (const _VELT_Article& a : corpus.articles)
            writer.Add(a);
        writer.wordsPerSegment = 5;
        writer.valueAreas = values;
        const VocPlan plan = writer.Plan();
        CVELT_Voc* voc = Opened(writer.Build());
        ASSERT_NE(voc, nullptr);

        // Runs on across the blocks. Together they must give back the corpus in order, with no
        // article lost or repeated, and the total is checked after the last block.
        size_t next = 0;
        for (int16_t b = 0; b < voc->GetKeyCount(); ++b) {
            tagVELTErrorCode end = VELT_OK;
            const auto read = ReadBlock(voc, b, 0, 1, &end);
            EXPECT_EQ(end, VELT_E_END_OF_DATA);
            for (const _VELT_Article& article : read) {
                ASSERT_LT(next, corpus.articles.size());
                const _VELT_Article& expected = corpus.articles[next++];
                ASSERT_TRUE(IsSameArticle(&article, &expected)) << WordOf(expected);
                EXPECT_EQ(article.addInfoIndex, values ? expected.addInfoIndex : -1);
            }
            // One segment alone.
            const auto& starts = plan.segmentStarts[b];
            const size_t last = starts.size() - 1;
            const auto one = ReadBlock(voc, b, static_cast<int32_t>(last), 0, &end);
            EXPECT_EQ(end, VELT_E_END_OF_DATA);
            ASSERT_FALSE(one.empty());
            EXPECT_TRUE(IsSameArticle(&one[0], &corpus.articles[starts[last]]));
            // Segment starts are article numbers, so the last segment reaches up to the first
            // article of the next block, or to the end of the corpus. A start at 45 before a block
            // that begins at 50 means five articles.
            EXPECT_EQ(one.size(), (b + 1 < voc->GetKeyCount() ? plan.segmentStarts[b + 1][0]
                                                              : corpus.articles.size()) -
                                      starts[last]);
            // Past the last segment there is nothing.
            EXPECT_TRUE(ReadBlock(voc, b, static_cast<int32_t>(starts.size()), 1, &end).empty());
            // A segment number past the last one is not damage: the walk simply ends at once.
            EXPECT_EQ(end, VELT_E_END_OF_DATA);
        }
        EXPECT_EQ(next, corpus.articles.size());
    }
    // Without an unpacker Begin answers 0, and Next on that iterator reports the end of data.
    CSegIter none(nullptr);
    EXPECT_EQ(none.Begin(reinterpret_cast<const uint8_t*>("\x01"), 0, 1, 1), 0);
    _VELT_Article article;
    EXPECT_EQ(none.Next(&article), VELT_E_END_OF_DATA);
}

// Blocks are not covered by the table check: damage in them shows at lookup as 2.
TEST_F(VocabularyTest, DamagedBlocksAnswerTwoAtLookup) {
    VocWriter writer = Writer();
    for (const char* word : {"bake", "baker", "bakery", "cider", "dune", "dusk"})
        writer.AddWord(word);
    writer.wordsPerSegment = 2;
    const Bytes sound = writer.Build();
    const VocPlan plan = writer.Plan();
    ASSERT_EQ(plan.blocks.size(), 1u);
    // The first byte is one more than the number of segments: six words, two to a segment, give 3
    // segments and a 4 here.
    ASSERT_EQ(plan.blocks[0][0], 4); // three segments
    constexpr size_t kBlock = 512;

    struct Case {
        const char* what;
        size_t at;
        Bytes bytes;
    };
    // The first two cases change the count byte. The others overwrite two-byte table entries, low
    // byte first: FF 7F is 32767, far outside the block, and 02 00 is 2, below the entry before
    // it.
    const Case cases[] = {
        {"no segment count", kBlock, {0}},
        {"more segments than the table holds", kBlock, {200}},
        {"segment past the block", kBlock + 3, {0xFF, 0x7F}},
        {"segments out of order", kBlock + 5, {0x02, 0x00}},
    };
    for (const Case& c : cases) {
        Bytes image = sound;
        std::copy(c.bytes.begin(), c.bytes.end(), image.begin() + c.at);
        CVELT_Voc* voc = Opened(image);
        ASSERT_NE(voc, nullptr) << c.what;
        int16_t index = -1;
        int16_t segment = 9;
        int32_t exact = 9;
        EXPECT_EQ(voc->FindKey("bakery", &index, &segment, &exact), VELT_E_NOT_AVAILABLE) << c.what;
        EXPECT_EQ(segment, -1);
        _VELT_Article article = MakeArticle("bakery");
        // FindKey reports the damage, while HasWord answers as it does for a word that is not
        // stored. A caller who has to tell the two apart needs FindKey.
        EXPECT_EQ(voc->HasWord(&article), VELT_E_NO_INFORMATION) << c.what;
        tagVELTErrorCode end = VELT_OK;
        ReadBlock(voc, 0, 0, 1, &end);
        EXPECT_EQ(end, VELT_E_NOT_AVAILABLE) << c.what;
    }
}

TEST_F(VocabularyTest, HasWordRestoresTheSharedUnpackersMode) {
    VocWriter plainWriter = Writer();
    VocWriter valueWriter = Writer();
    for (VocWriter* w : {&plainWriter, &valueWriter})
        for (const char* word : {"bake", "baker", "cider", "dune"})
            w->AddWord(word, {3}, 40);
    valueWriter.valueAreas = true;
    CVELT_Voc* plain = Opened(plainWriter.Build());
    // Stored under a second name because Opened puts its image under "VOCW", which the plain
    // vocabulary uses.
    Storage()->Put("VALUES", valueWriter.Build());
    CVELT_Voc* values = nullptr;
    ASSERT_EQ(OpenNamed("VALUES", &values), VELT_OK);
    ASSERT_NE(plain, nullptr);
    CVELT_IUnPack* shared = Lang(1033)->unpacker;
    ASSERT_EQ(plain->Unpacker(), shared);
    ASSERT_EQ(values->Unpacker(), shared);

    // Looked up without the value 40 it was written with. Both vocabularies still find it, so the
    // value takes no part in the match.
    const _VELT_Article article = MakeArticle("cider", {3});
    // 7 is the mode of neither vocabulary. It must come back unchanged as well, so the earlier
    // mode has to be remembered and not just switched over.
    for (int32_t mode : {0, 1, 7}) {
        EXPECT_EQ(shared->SetMode(mode), VELT_OK);
        EXPECT_EQ(plain->HasWord(&article), VELT_OK) << mode;
        int32_t after = -1;
        EXPECT_EQ(shared->GetMode(&after), VELT_OK);
        EXPECT_EQ(after, mode);
        EXPECT_EQ(values->HasWord(&article), VELT_OK) << mode;
        EXPECT_EQ(shared->GetMode(&after), VELT_OK);
        EXPECT_EQ(after, mode);
    }
    EXPECT_EQ(shared->SetMode(0), VELT_OK);
    EXPECT_EQ(plain->HasWord(nullptr), VELT_E_NO_INFORMATION);
}

// A vocabulary whose word analysis answers from a script, to watch Query's dispatch.
class ScriptedVoc : public CVELT_Voc {
public:
    using CVELT_Voc::CVELT_Voc;

    // On entry *count is the room in items, on return the number of readings there are. If they do
    // not fit, the first ones are still written and the result says the buffer is too small. The
    // arguments are recorded for the test to compare.
    tagVELTErrorCode FindWordForms(const char* word, uint32_t flags, tagAnalysisItem* items,
                                   uint64_t* count) override {
        asked = word ? word : "";
        askedFlags = flags;
        capacity = *count;
        for (size_t i = 0; i < readings.size() && i < capacity; ++i)
            items[i] = readings[i];
        *count = readings.size();
        return readings.size() > capacity ? VELT_E_BUFFER_TOO_SMALL : VELT_OK;
    }

    std::vector<tagAnalysisItem> readings;
    std::string asked;
    uint32_t askedFlags = 0;
    uint64_t capacity = 0;

protected:
    // Protected, so a test cannot delete the object directly and ends it through Release.
    ~ScriptedVoc() = default;
};

TEST_F(VocabularyTest, QueryDispatch) {
    VocWriter writer = Writer();
    writer.AddWord("bake", {3});
    Storage()->Put("VOCW", writer.Build());
    ScriptedVoc* voc = nullptr;
    // This vocabulary does not enter vocs_, so the test releases it in its last line.
    ASSERT_EQ(CreateVocOf(nullptr, &voc, Lang(1033), Storage(), "VOCW", 0, 0), VELT_OK);
    for (int i = 0; i < 3; ++i) {
        tagAnalysisItem item = {};
        // The script holds "baka", "bakb" and "bakc" with the classes 1, 2 and 3, words the stored
        // vocabulary does not have. Results that match them can only come from the script.
        item.article = MakeArticle("bak" + std::string(1, static_cast<char>('a' + i)),
                                   {static_cast<int16_t>(i + 1)});
        item.number = static_cast<uint8_t>(i + 1);
        voc->readings.push_back(item);
    }

    // Kind 1: the article itself.
    const _VELT_Article stored = MakeArticle("bake", {3});
    // The same word with another class number, which makes it a different article.
    const _VELT_Article absent = MakeArticle("bake", {4});
    tagWordRequest request = {VELT_REQUEST_ARTICLE, 0, 1, &stored};
    EXPECT_EQ(voc->Query(&request, 0, nullptr), VELT_OK);
    request.text = &absent;
    EXPECT_EQ(voc->Query(&request, 0, nullptr), VELT_E_NO_INFORMATION);

    // Kind 5 into readings: the room is the result's slots.
    tagAnalysisItem items[4] = {};
    tagWordResult result = {VELT_RESULT_READINGS, 4, 0, 0, 0, items, nullptr};
    request = {VELT_REQUEST_WORD, 0, 1, "bakes"};
    EXPECT_EQ(voc->Query(&request, 0x21, &result), VELT_OK);
    EXPECT_EQ(voc->asked, "bakes");
    // The flags must reach the word analysis unchanged.
    EXPECT_EQ(voc->askedFlags, 0x21u);
    EXPECT_EQ(voc->capacity, 4u);
    EXPECT_EQ(result.count, 3u);
    EXPECT_EQ(items[2].number, 3);

    // Kind 5 into articles: the readings' articles.
    _VELT_Article articles[3] = {};
    result = {VELT_RESULT_ARTICLES, 3, 0, 0, 0, articles, nullptr};
    EXPECT_EQ(voc->Query(&request, 0, &result), VELT_OK);
    EXPECT_EQ(voc->capacity, 3u);
    EXPECT_EQ(result.count, 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(IsSameArticle(&articles[i], &voc->readings[i].article)) << i;
    // Too little room: the number needed, nothing written.
    _VELT_Article untouched[2] = {};
    // A marker: the script writes as many readings as fit before it reports too little room, and
    // none of them may show up in the caller's articles.
    untouched[0].classCount = 77;
    result = {VELT_RESULT_ARTICLES, 2, 0, 0, 0, untouched, nullptr};
    EXPECT_EQ(voc->Query(&request, 0, &result), VELT_E_BUFFER_TOO_SMALL);
    EXPECT_EQ(result.count, 3u);
    EXPECT_EQ(untouched[0].classCount, 77);
    // No room and no buffer is a valid way to ask for the number needed; the answer is still "too
    // small".
    result = {VELT_RESULT_ARTICLES, 0, 0, 0, 0, nullptr, nullptr};
    EXPECT_EQ(voc->Query(&request, 0, &result), VELT_E_BUFFER_TOO_SMALL);
    EXPECT_EQ(voc->capacity, 0u);
    // With no readings, zero room is enough. The count left over from the earlier call must then
    // be replaced by 0.
    voc->readings.clear();
    EXPECT_EQ(voc->Query(&request, 0, &result), VELT_OK);
    EXPECT_EQ(result.count, 0u);

    // Other kinds.
    result.kind = VELT_RESULT_STRINGS;
    EXPECT_EQ(voc->Query(&request, 0, &result), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(voc->Query(&request, 0, nullptr), VELT_E_BAD_ARGUMENT);
    request.kind = 6;
    // The result kind is made valid again, so the request kind 6 is the one thing wrong here.
    result.kind = VELT_RESULT_ARTICLES;
    EXPECT_EQ(voc->Query(&request, 0, &result), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(voc->Query(nullptr, 0, &result), VELT_E_BAD_ARGUMENT);
    voc->Release();
}

TEST_F(VocabularyTest, ReadOnlyOperationsAndLanguage) {
    VocWriter writer = Writer();
    writer.AddWord("bake");
    CVELT_Voc* voc = Opened(writer.Build());
    ASSERT_NE(voc, nullptr);
    // A well-formed request, so the refusals below cannot be put down to bad arguments.
    tagWordRequest request = {VELT_REQUEST_WORD, 0, 1, "bake"};
    EXPECT_EQ(voc->AddWords(&request, 0), VELT_E_NOT_SUPPORTED);
    EXPECT_EQ(voc->RemoveWords(&request), VELT_E_NOT_SUPPORTED);
    EXPECT_EQ(voc->RemoveAll(), VELT_E_NOT_SUPPORTED);
    EXPECT_EQ(voc->Save(nullptr), VELT_E_NOT_SUPPORTED);
    EXPECT_EQ(voc->Reserved(), VELT_E_NOT_SUPPORTED);
    EXPECT_EQ(voc->IsModified(), 0);
    EXPECT_EQ(voc->GetInfo(nullptr), VELT_OK);

    struct Case {
        uint16_t langId;
        int32_t set;
        tagVELTErrorCode expected;
    };
    // 2057 shares primary language 9 with the vocabulary and passes a check, but setting it is not
    // supported. For 1049 the language error comes first, whether or not it is to be set.
    const Case cases[] = {
        {1033, 0, VELT_OK},         {2057, 0, VELT_OK},         {2057, 1, VELT_E_NOT_SUPPORTED},
        {1049, 0, VELT_E_LANGUAGE}, {1049, 1, VELT_E_LANGUAGE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(voc->CheckLanguage(Lang(c.langId)->chars, c.set), c.expected)
            << c.langId << " " << c.set;
    EXPECT_EQ(voc->CheckLanguage(nullptr, 0), VELT_E_BAD_ARGUMENT);

    void* found = nullptr;
    ASSERT_EQ(voc->QueryInterface(VELT_CID_VOCABULARY, &found), VELT_OK);
    // Compared as the base interface pointer, because a void pointer keeps the bare address and
    // the base may lie at another address than the object's own type.
    EXPECT_EQ(found, static_cast<CVELT_IUnknown*>(voc));
    // Gives back the reference that the successful query added.
    voc->Release();
    EXPECT_EQ(voc->QueryInterface(VELT_CID_UNPACKER, &found), VELT_E_NO_INTERFACE);
    EXPECT_EQ(found, nullptr);
}

// A Russian vocabulary as the suite writes it: "V4" with LANGID 0, the Russian packing.
TEST_F(VocabularyTest, RussianVocabulary) {
    CVELT_IChar* chars = Lang(1049)->chars;
    std::vector<std::string> words;
    for (const char16_t* w : {u"кот", u"кошка", u"лес", u"лесник", u"мир", u"молоко", u"нос"})
        words.push_back(RusInternal(w));
    // The words are in the class's internal bytes, so only its own comparison gives the order the
    // vocabulary is searched in.
    std::sort(words.begin(), words.end(), [chars](const std::string& a, const std::string& b) {
        return chars->CompareText(a.c_str(), b.c_str()) < 0;
    });
    VocWriter writer = Writer(1049);
    for (const std::string& w : words)
        writer.AddWord(w, {12});
    writer.wordsPerSegment = 2;
    writer.segmentsPerBlock = 1;
    writer.maps = true;
    const Bytes file = writer.BuildFile();
    ASSERT_EQ(std::string(reinterpret_cast<const char*>(&file[kVocTagAt]), 2), "V4");
    // The file stores 0, yet the opened vocabulary must report 1049.
    ASSERT_EQ(GetU16(file, kVocLangIdAt), 0);
    CVELT_Voc* voc = Opened(file, 1049);
    ASSERT_NE(voc, nullptr);
    EXPECT_EQ(voc->Info().langId, 1049u);
    for (const std::string& w : words) {
        const _VELT_Article article = MakeArticle(w, {12});
        EXPECT_EQ(voc->HasWord(&article), VELT_OK);
    }
    const _VELT_Article absent = MakeArticle(RusInternal(u"дом"), {12});
    EXPECT_EQ(voc->HasWord(&absent), VELT_E_NO_INFORMATION);
    CVELT_Voc* english = nullptr;
    // The stored 0 is read as 1049, so the class for 1033 does not match and the same bytes are
    // refused.
    EXPECT_EQ(Open(file, &english, 1033), VELT_E_LANGUAGE);
}

// ---- damaged vocabularies ----------------------------------------------------------------------

// Everything a caller can do with an opened vocabulary, whatever its bytes.
void Exercise(CVELT_Voc* voc, const std::vector<std::string>& words, Random& random) {
    for (const std::string& word : words) {
        int16_t index = -1;
        // A damaged input may be refused: the test is that nothing breaks.
        (void)voc->PackKey(word.c_str(), &index);
        int16_t segment = -1;
        int32_t exact = 0;
        // Set back to -1 so that FindKey searches for the block itself. The index it leaves goes
        // to MayContain as it is, so -1 is tried there too.
        index = -1;
        (void)voc->FindKey(word.c_str(), &index, &segment, &exact);
        voc->MayContain(word.c_str(), index, 0);
        voc->MayContain(word.c_str(), index, 1);
        const _VELT_Article article = MakeArticle(word, {static_cast<int16_t>(random.Below(9))});
        (void)voc->HasWord(&article);
    }
    // Damage can make the key count large, so at most 64 blocks are read per vocabulary.
    for (int16_t b = 0; b < voc->GetKeyCount() && b < 64; ++b) {
        const uint8_t* block = nullptr;
        uint16_t length = 0;
        if (voc->GetKeyData(b, &block, &length) != VELT_OK) continue;
        int32_t found = 0;
        // A damaged input may be refused: the test is that nothing breaks.
        (void)voc->FindSegment(words[random.Below(words.size())].c_str(), block, length, &found);
        // Same order as in ReadBlock: the mode scope first, then the iterator, so the mode holds
        // for the whole walk.
        UnpackerModeScope mode(voc->Unpacker(), voc->ValueMode());
        CSegIter iterator(voc->Unpacker());
        iterator.SetMode(voc->ValueMode());
        if (!iterator.Begin(block, 0, 1, length)) continue;
        _VELT_Article article;
        // The limit ends the walk even if damaged bytes go on yielding articles.
        for (int n = 0; n < 4000 && iterator.Next(&article) == VELT_OK; ++n) {
        }
    }
}

TEST_F(VocabularyTest, SeededMutationsOfVocabularies) {
    CVELT_IChar* chars = Lang(1033)->chars;
    const Corpus corpus = MakeCorpus(chars, 250, 99);
    std::vector<std::string> probes;
    // Every ninth stored article and every seventh absent word keep a round short. 250 words give
    // 83 + 3 = 86 absent ones, and the last one taken, at index 84, is "zzzzzzzzz".
    for (size_t i = 0; i < corpus.articles.size(); i += 9)
        probes.push_back(WordOf(corpus.articles[i]));
    for (size_t i = 0; i < corpus.absent.size(); i += 7)
        probes.push_back(corpus.absent[i]);

    struct Base {
        Bytes image; // one section, or the data section of a pair
        Bytes keys;  // the key section of a pair, else empty
    };
    std::vector<Base> bases;
    // Variant 0 has maps, variant 1 value areas, and variant 2 is the two-section form with
    // neither. Its key section is what marks a base as a pair later.
    for (int variant = 0; variant < 3; ++variant) {
        VocWriter writer = Writer();
        for (const _VELT_Article& a : corpus.articles)
            writer.Add(a);
        writer.wordsPerSegment = 4;
        writer.segmentsPerBlock = 5;
        writer.maps = variant == 0;
        writer.valueAreas = variant == 1;
        if (variant == 2)
            bases.push_back({writer.BuildDataSection(), writer.BuildKeySection()});
        else
            bases.push_back({writer.Build(), {}});
    }

    // A fixed seed, so a failing round comes back with the same damage.
    Random random(0x5EED5EEDu);
    int opened = 0;
    int refused = 0;
    for (int round = 0; round < 1500; ++round) {
        const Base& base = bases[round % bases.size()];
        const bool pair = !base.keys.empty();
        Bytes image = base.image;
        Bytes keys = base.keys;
        // A reference, so the change below lands in the copy that is opened. In a pair, either
        // section may be the damaged one.
        Bytes& target = (pair && random.Below(2)) ? keys : image;
        switch (random.Below(4)) {
        case 0: // a few flipped bits anywhere
            for (size_t n = 1 + random.Below(4); n > 0; --n)
                target[random.Below(target.size())] ^= static_cast<uint8_t>(1 << random.Below(8));
            break;
        case 1: { // a random 16-bit value in the blocks or the key table
            // One less than the size, so both bytes of the value fit: the last possible position
            // is the last byte but one.
            const size_t at = random.Below(target.size() - 1);
            PutU16(target, at, static_cast<uint16_t>(random.Next()));
            break;
        }
        case 2: // cut short
            // The new size is below the old one and may be 0.
            target.resize(random.Below(target.size()));
            break;
        default: // random bytes over a stretch
            // Both bounds are needed: the stretch can run into the end of the image. A length of 0
            // leaves the image as it was.
            for (size_t at = random.Below(target.size()), n = random.Below(24);
                 n > 0 && at < target.size(); --n, ++at)
                target[at] = static_cast<uint8_t>(random.Next());
            break;
        }
        // Half the damaged one-section tables get a right check, so the damage reaches further.
        if (!pair && image.size() >= 512 && random.Below(2)) ResumVocKeyTable(image);

        ReleaseAndClear(&storage_);
        CVELT_Voc* voc = nullptr;
        tagVELTErrorCode result;
        if (pair) {
            Storage()->Put("EVOC", image);
            Storage()->Put("EKEY", keys);
            // Every fifth round loads the data in advance. As the three bases take turns, each of
            // them is opened both with and without that flag.
            result = OpenNamed("EVOC|EKEY", &voc, 1033, round % 5 == 0 ? 0x40 : 0);
        } else {
            result = Open(image, &voc, 1033, round % 5 == 0 ? 0x40 : 0);
        }
        if (result != VELT_OK) {
            // A refused image must not leave a vocabulary behind, as there would be nothing here
            // to use or release it.
            ASSERT_EQ(voc, nullptr);
            ++refused;
            continue;
        }
        ++opened;
        Exercise(voc, probes, random);
        // Released in each round, before the storage is replaced, so vocabularies do not pile up
        // over 1500 rounds.
        for (CVELT_Voc*& v : vocs_)
            ReleaseAndClear(&v);
        vocs_.clear();
    }
    // Both outcomes must occur often. If nearly every image were refused, the lookups would go
    // untested, and if nearly every one opened, the checks at opening would.
    EXPECT_GT(opened, 100);
    EXPECT_GT(refused, 100);
}

} // namespace
