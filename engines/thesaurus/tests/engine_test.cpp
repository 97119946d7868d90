// The thesaurus engine over small sealed files: the integrity check, the sections plain and
// packed and their limits, the headword list, the search with its links and the hit filter, the
// neighbours of an unknown word, and the lookup's cache.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "dictionaries/format/thesfile.h"
#include "testsupport/thesfixture.h"

namespace {

using namespace thesaurus_test;

// лес, стол and рука in one synset; an antonym pair of лес; the phrase «белый стол».
ThesFixture Forest() {
    ThesFixture f;
    const int32_t synset = f.AddArticle({Line("лес"), Line("стол"), Line("рука")});
    const int32_t pair = f.AddArticle({Line("лес"), Line("стол", {"противоп."}, 6)});
    ThesDocsLine phrase = Line("белый стол");
    phrase.mainWords = 2;
    const int32_t twoWords = f.AddArticle({phrase});
    const int32_t forest = f.AddHeadword("лес", {1, 0, 0}, "лес", {synset}, 0);
    const int32_t forestPair = f.AddHeadword("лес", {1, 0, 0}, "лес", {pair}, 0);
    f.headwords[forestPair].indexed = false;
    f.headwords[forest].links = {forestPair};
    const int32_t table = f.AddHeadword("стол", {4, 0, 0}, "стол", {synset}, 1);
    const int32_t tableInPhrase = f.AddHeadword("стол", {4, 0, 0}, "стол", {twoWords}, 0, 2, 1);
    f.headwords[tableInPhrase].indexed = false;
    f.headwords[table].links = {tableInPhrase};
    f.AddHeadword("бел", {300, 0, 0}, "белый", {twoWords}, 0, 2, 0);
    f.AddHeadword("рук", {0, 0, 0}, "рука", {synset}, 2);
    f.titles = {"лес", "рука", "стол", "белый стол"};
    return f;
}

std::string Search(CThesaurus& engine, const std::string& utf8) {
    std::string word = Cp1251(utf8);
    const int32_t found = engine.Search(word.data());
    return std::to_string(found) + ":" + std::to_string(engine.GetWordCount());
}

class Engine : public ::testing::TestWithParam<bool> {};

TEST_P(Engine, LoadsPlainOrPackedSectionsAndFindsEveryArticleOfAHeadwordThroughItsLinks) {
    velt::test::ScratchDir scratch;
    ThesFixture f = Forest();
    f.packed = GetParam();
    auto engine = OpenEngine(f.Save(scratch));
    ASSERT_TRUE(engine->IsLoaded());
    EXPECT_EQ(engine->GetHeadwordCount(), 4);
    EXPECT_EQ(engine->GetRefsSize(),
              static_cast<uint32_t>(f.Builder().dictionaries[0].refs->size()));
    EXPECT_EQ(engine->GetDocsSize(),
              static_cast<uint32_t>(f.Builder().dictionaries[0].docs->size()));
    const std::vector<uint32_t> docs = f.DocsOffsets();
    // A form with capitals is normalised in place.
    std::string word = Cp1251("ЛЕСА");
    ASSERT_EQ(engine->Search(word.data()), 2);
    EXPECT_EQ(word, Cp1251("леса"));
    EXPECT_STREQ(engine->GetCurrentWord(), Cp1251("леса").c_str());
    EXPECT_EQ(engine->GetHitArticle(0), static_cast<int32_t>(docs[0]));
    EXPECT_EQ(engine->GetHitArticle(1), static_cast<int32_t>(docs[1]));
}
INSTANTIATE_TEST_SUITE_P(Forms, Engine, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Packed" : "Plain"; });

TEST(EngineSearch, APhraseKeepsOnlyArticlesWhoseHeadwordPhraseHoldsEveryWord) {
    velt::test::ScratchDir scratch;
    auto engine = OpenEngine(Forest().Save(scratch));
    const std::vector<uint32_t> docs = Forest().DocsOffsets();
    const struct {
        const char* query;
        const char* answer; // hits kept : words of the query
        int32_t article;
    } cases[] = {
        {"белый стол", "1:2", 2}, // both positions of the two-word phrase lead to it
        {"стол", "1:1", 0},       // the phrase's hit is dropped for a one-word query
        {"белый", "0:1", -1},     // only a two-word phrase holds it
        {"стол белый", "1:2", 2}, // positions, not order, are what must all be marked
        {"белый лес", "0:2", -1}, // лес is in no two-word phrase
        {"", "0:0", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(Search(*engine, c.query), c.answer);
        if (c.article >= 0) {
            int32_t kept = -1;
            for (int32_t i = 0; i < engine->GetHitCount(); ++i)
                if (engine->GetHitArticle(i) != CThesaurus::kRemovedHit)
                    kept = engine->GetHitArticle(i);
            EXPECT_EQ(kept, static_cast<int32_t>(docs[c.article]));
        }
    }
}

TEST(EngineSearch, LinkCyclesEndAndTheListsStopAtTheirRoom) {
    velt::test::ScratchDir scratch;
    ThesFixture f;
    const int32_t a = f.AddArticle({Line("лес"), Line("рука")});
    const int32_t b = f.AddArticle({Line("рука"), Line("лес")});
    // лес -> рука -> лес: a cycle of two records.
    const int32_t forest = f.AddHeadword("лес", {1, 0, 0}, "лес", {a}, 0);
    const int32_t hand = f.AddHeadword("рук", {0, 0, 0}, "рука", {b}, 0);
    f.headwords[forest].links = {hand};
    f.headwords[hand].links = {forest, hand};
    // стол links 5,000 records, each naming another (raw) article: more hits and links than
    // the lists hold.
    const int32_t table = f.AddHeadword("стол", {4, 0, 0}, "стол", {}, 0);
    for (int32_t i = 0; i < 5000; ++i) {
        const int32_t h = f.AddHeadword("стол", {4, 0, 0}, "стол", {}, 0);
        f.headwords[h].indexed = false;
        f.headwords[h].rawDocsOffset = 100000 + i;
        f.headwords[table].links.push_back(h);
    }
    // бел: a two-word phrase hit at position 40 marks nothing.
    const int32_t white = f.AddHeadword("бел", {300, 0, 0}, "белый", {a}, 0, 2, 40);
    (void)white;
    f.titles = {"лес"};
    auto engine = OpenEngine(f.Save(scratch));
    EXPECT_EQ(Search(*engine, "лес"), "2:1");
    EXPECT_EQ(Search(*engine, "рука"), "2:1");
    EXPECT_EQ(Search(*engine, "стол"), "4096:1");
    EXPECT_EQ(engine->GetHitCount(), CThesaurus::kListRoom);
    EXPECT_EQ(Search(*engine, "белый лес"), "0:2");
}

// The sealed image of the forest, changed by `change`, saved and opened.
bool OpensAfter(const std::function<void(velt::test::ThesLexBuilder&)>& change, bool reseal,
                const std::function<void(Bytes&)>& damage = nullptr) {
    velt::test::ScratchDir scratch;
    velt::test::ThesLexBuilder builder = Forest().Builder();
    if (change) change(builder);
    Bytes image;
    EXPECT_EQ(builder.Build(&image), VELT_OK);
    if (damage) damage(image);
    if (reseal) {
        EXPECT_TRUE(velt::test::SealThesaurusChecksum(&image));
    }
    const std::string path = scratch.file("damaged.lex");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()),
               static_cast<std::streamsize>(image.size()));
    CThesaurus engine;
    return engine.Open(path.c_str());
}

TEST(EngineOpen, TheByteSumMustMatchTheChecksum) {
    EXPECT_TRUE(OpensAfter(nullptr, false));
    // One changed byte of the word index's neighbourhood (the REFS header) fails the check.
    auto flip = [](Bytes& image) {
        const std::string header = "Tervalonic";
        auto at = std::search(image.begin(), image.end(), header.begin(), header.end());
        ASSERT_NE(at, image.end());
        *(at + 12) ^= 0x40;
    };
    EXPECT_FALSE(OpensAfter(nullptr, false, flip));
    // The inverted relation: C replaced by NOT C with the spare bytes made up again.
    auto invert = [](Bytes& image) {
        velt::test::LexDirectory directory(image);
        uint8_t* section =
            image.data() + directory.SectionPos(static_cast<unsigned>(directory.Find("ELLIPSIS")));
        uint32_t value = 0;
        std::memcpy(&value, section + kThesaurusChecksumOffset, 4);
        uint32_t sum = 0;
        for (const uint8_t byte : image)
            sum += byte;
        // Keep the byte sum: the new value's bytes minus the old come out of the spare bytes.
        const uint32_t inverted = ~(sum - kThesaurusChecksumAddend);
        int32_t delta = 0;
        for (int shift = 0; shift < 32; shift += 8)
            delta += static_cast<int32_t>((inverted >> shift) & 0xFF) -
                     static_cast<int32_t>((value >> shift) & 0xFF);
        std::memcpy(section + kThesaurusChecksumOffset, &inverted, 4);
        for (int32_t i = 0; i < kThesaurusChecksumOffset && delta != 0; ++i) {
            const int32_t now = section[i];
            const int32_t next = std::clamp(now - delta, 0, 255);
            delta -= now - next;
            section[i] = static_cast<uint8_t>(next);
        }
        ASSERT_EQ(delta, 0);
    };
    EXPECT_TRUE(OpensAfter(nullptr, false, invert));
    // No ELLIPSIS, or a short one.
    EXPECT_FALSE(OpensAfter([](auto& b) { b.sealed = false; }, false));
}

TEST(EngineOpen, SectionSizesAndHeadwordListsOutsideTheirLimitsFailTheLoad) {
    auto titles = [](std::vector<std::string> list) {
        return [list](velt::test::ThesLexBuilder& b) {
            b.dictionaries[0].titles = velt::test::EncodeTitles(list);
        };
    };
    const struct {
        const char* what;
        std::function<void(velt::test::ThesLexBuilder&)> change;
        bool opens;
    } cases[] = {
        {"an empty TITLES", [](auto& b) { b.dictionaries[0].titles = Bytes{}; }, false},
        {"a DOCS of 0xC00000 bytes",
         [](auto& b) { b.dictionaries[0].docs->resize(CThesaurus::kSectionLimit, 0); }, false},
        {"a DOCS that puts TITLES's offset past the limit",
         [](auto& b) { b.dictionaries[0].docs->resize(CThesaurus::kSectionLimit - 1, 0); }, false},
        {"a large DOCS within the limits",
         [](auto& b) { b.dictionaries[0].docs->resize(0xBF0000, 0); }, true},
        {"no headwords", titles({}), true},
        {"a title of 256 bytes", titles({std::string(256, 'a')}), true},
        {"a title of 257 bytes", titles({std::string(257, 'a')}), false},
        {"a title of 0 bytes", titles({"a", ""}), false},
        {"a count past the section", [](auto& b) { (*b.dictionaries[0].titles)[0] = 9; }, false},
        {"a REFS of another start: every section is taken as packed and does not unpack",
         [](auto& b) { b.dictionaries[0].refs = Bytes(64, 0x11); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(OpensAfter(c.change, true), c.opens);
    }
}

TEST(EngineNeighbours, AnUnknownWordListsTheHeadwordsAroundItsPlaceWithinHalfTheRoom) {
    velt::test::ScratchDir scratch;
    ThesFixture f = Forest();
    f.titles.clear();
    for (const char* title : {"альфа", "бета", "вега", "гамма", "дельта", "ель", "жук", "зима",
                              "игра", "кот", "лама", "мама", "нос", "окно", "пол", "рак"})
        f.titles.push_back(title);
    auto engine = OpenEngine(f.Save(scratch));
    const struct {
        const char* word;
        int32_t capacity;
        std::vector<std::string> expected;
    } cases[] = {
        {"ежа", 12, {"дельта", "ель"}}, // the window grew once; жук would reach the capacity
        {"ежа", 30, {"дельта", "ель", "жук"}},
        {"яма", 10, {"пол", "рак"}}, // at the end the window grows one way
        {"а", 8, {"бета"}},          // the halving steps end one above the first entry
        {"кот", 2, {}},              // not even one entry fits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.word) + " " + std::to_string(c.capacity));
        std::u16string out(static_cast<size_t>(c.capacity) + 4, u'#');
        const int32_t count =
            engine->ListNeighbours(Cp1251(c.word).c_str(), out.data(), c.capacity);
        std::vector<std::string> got;
        size_t at = 0;
        for (int32_t i = 0; i < count; ++i) {
            const size_t end = out.find(u'\0', at);
            got.push_back(Utf8(out.substr(at, end - at)));
            at = end + 1;
        }
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(out[static_cast<size_t>(c.capacity)], u'#'); // nothing past the capacity
    }
    // Nothing loaded: nothing written.
    CThesaurus empty;
    char16_t none[4] = {u'#', u'#', u'#', u'#'};
    EXPECT_EQ(empty.ListNeighbours("a", none, 4), 0);
    EXPECT_EQ(std::u16string(none, 4), u"####");
}

TEST(EngineLookUp, TheCacheAnswersTheSameLowerCaseWordWithoutSearching) {
    velt::test::ScratchDir scratch;
    auto engine = OpenEngine(Forest().Save(scratch));
    ClearSynonymCache();
    HostResult first;
    std::string word = Cp1251("лес");
    ASSERT_EQ(engine->LookUp(word.data(), 0, &first.record, 0), kThesaurusFound);
    ASSERT_GE(first.record.itemCount, 1);
    // Another search in between: the cached lookup must not search again.
    std::string other = Cp1251("рука");
    ASSERT_GT(engine->Search(other.data()), 0);
    HostResult again;
    word = Cp1251("лес");
    EXPECT_EQ(engine->LookUp(word.data(), 0, &again.record, 0), kThesaurusFound);
    EXPECT_STREQ(engine->GetCurrentWord(), Cp1251("рука").c_str());
    EXPECT_EQ(again.Items(), first.Items());
    // With capitals it is another word to the cache: it searches.
    word = Cp1251("Лес");
    EXPECT_EQ(engine->LookUp(word.data(), 0, &again.record, 0), kThesaurusFound);
    EXPECT_STREQ(engine->GetCurrentWord(), Cp1251("лес").c_str());
    EXPECT_EQ(again.Items(), first.Items());
    EXPECT_GT(again.record.usedLength, 0);
    // Written with ё, which the search reads as е: asked again, the cache answers.
    word = Cp1251("лёс");
    ASSERT_EQ(engine->LookUp(word.data(), 0, &again.record, 0), kThesaurusFound);
    EXPECT_EQ(again.Items(), first.Items());
    ASSERT_GT(engine->Search(other.data()), 0);
    word = Cp1251("лёс");
    EXPECT_EQ(engine->LookUp(word.data(), 0, &again.record, 0), kThesaurusFound);
    EXPECT_STREQ(engine->GetCurrentWord(), Cp1251("рука").c_str());
    EXPECT_EQ(again.Items(), first.Items());

    // A word not found: its neighbours, every code 0x88, 7; and the cache forgets the last word.
    HostResult missing(40, 16);
    std::string unknown = Cp1251("кот");
    EXPECT_EQ(engine->LookUp(unknown.data(), 0, &missing.record, 0), kThesaurusNotFound);
    EXPECT_GE(missing.record.itemCount, 1);
    for (const uint32_t code : missing.codeArray)
        EXPECT_EQ(code, thescode::Variant);
    // No more neighbours than the host's code array holds.
    HostResult oneCode(40, 1);
    unknown = Cp1251("кот");
    EXPECT_EQ(engine->LookUp(unknown.data(), 0, &oneCode.record, 0), kThesaurusNotFound);
    EXPECT_EQ(oneCode.record.itemCount, 1);
    EXPECT_EQ(oneCode.text.substr(oneCode.text.find(u'\0')).find_first_not_of(u'\0'),
              std::u16string::npos);
    other = Cp1251("рука");
    ASSERT_GT(engine->Search(other.data()), 0);
    word = Cp1251("лес");
    EXPECT_EQ(engine->LookUp(word.data(), 0, &again.record, 0), kThesaurusFound);
    EXPECT_STREQ(engine->GetCurrentWord(), Cp1251("лес").c_str()); // searched again
    ClearSynonymCache();
}

} // namespace
