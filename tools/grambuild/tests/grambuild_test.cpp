// The grammar dictionary builder: its sources, and rugram.lex as ./build.sh dict makes it
// (VELT_RUGRAM_LEX names another), opened as the grammar checker opens it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>

#include "engines/grammar/gram_addinfo.h"
#include "engines/grammar/gram_exports.h"
#include "engines/grammar/gram_grammar.h"
#include "morph/analysis.h"
#include "morph/lang/addinfo.h"
#include "morph/langobject.h"
#include "store/vocabulary.h"
#include "store/writers/ruslex.h"
#include "tools/grambuild/grambuild.h"

namespace velt::grambuild {
namespace {

TEST(GramSources, OurTextsParse) {
    GramSources sources;
    std::string error;
    ASSERT_TRUE(ReadSources(VELT_GRAMBUILD_SOURCES, &sources, &error)) << error;
    // The exact count goes with the fixed indexes used below; a rule added to or taken from the
    // texts has to be reflected in both.
    EXPECT_EQ(sources.messages.size(), 66u);
    EXPECT_EQ(sources.messages[0].messages.size(), 3u); // rule 0 by sub-kind
    // The rules of phase 3 start at entry 12, so rule 3.r is entry 12 + r. Rule 3.5, for example,
    // is entry 17 and must have 13 messages.
    EXPECT_EQ(sources.messages[12].head.substr(0, 5), "3.0. ");
    // Phase 3's describer numbers its messages by rule: rule 2 by group, rule 5 by the particle's
    // neighbour, rule 10 by bracket and direction.
    const size_t phase3[17] = {1, 1, 9, 1, 2, 13, 1, 2, 3, 4, 6, 1, 2, 1, 1, 1, 2};
    for (int r = 0; r < 17; ++r)
        EXPECT_EQ(sources.messages[12 + r].messages.size(), phase3[r]) << "rule 3." << r;
    // The compound parts are held in code page 866, so each part is converted before it is looked
    // up.
    const std::set<std::string> parts(sources.compoundParts.begin(), sources.compoundParts.end());
    for (const char* part : {"двух", "трех", "северо", "юго", "радио", "авиа"})
        EXPECT_TRUE(parts.count(test::RusText(part))) << part;
}

TEST(GramSources, ARuleOutOfPlaceOrAMissingMessageIsRefused) {
    std::vector<test::GramMessageEntry> out;
    std::string error;
    // Rules must come in sequence from 0.0, and the error names the head that was expected, not
    // the one found.
    EXPECT_FALSE(ParseMessages("1.0. Name\nExplanation\n- message\n", &out, &error));
    EXPECT_NE(error.find("0.0. "), std::string::npos);
    // A head with its explanation but without a single "- " line is refused as well.
    EXPECT_FALSE(ParseMessages("0.0. Name\nExplanation\n", &out, &error));
    std::vector<Abbreviation> abbreviations;
    // "км" has no full stop, unlike the two abbreviations accepted below.
    EXPECT_FALSE(ParseAbbreviations("км 0\n", &abbreviations, &error));
    ASSERT_TRUE(ParseAbbreviations("# comment\nт. 0\nСПб. 1\n", &abbreviations, &error));
    // The vector was also passed to the refused call, so the size 2 shows that neither the refused
    // line nor the comment left an entry.
    EXPECT_EQ(abbreviations.size(), 2u);
    EXPECT_EQ(abbreviations[1].capitals, 1);
}

TEST(GramSources, TagsParseAndTagEveryArticleOfTheLemmaInItsGroup) {
    std::vector<DictionaryTag> tags;
    std::string error;
    // This line lacks the group and the reason. A tag line has four fields: tag, lemma, group,
    // reason.
    EXPECT_FALSE(ParseTags("PROF врач\n", &tags, &error));
    EXPECT_NE(error.find("line 1"), std::string::npos);
    ASSERT_TRUE(ParseTags("# c\nPROF врач 0 reason\nPRE_VERB вслед 2 r\nPREPN вслед 2 r\n"
                          "PROF нет 0 r\n",
                          &tags, &error))
        << error;
    ASSERT_EQ(tags.size(), 4u);
    EXPECT_EQ(tags[0].lemma, test::RusText("врач"));
    // Index -1 means that an article has no record. It must be set by hand, since 0 is a possible
    // record offset.
    std::vector<_VELT_Article> articles(4);
    for (_VELT_Article& a : articles)
        a.addInfoIndex = -1;
    // The lemmas run parallel to the articles: entry i gives the lemma and group of articles[i].
    // "PROF врач 0" therefore tags articles 0 and 3 but not 1, whose group is 1.
    const std::vector<ArticleLemma> lemmas = {{test::RusText("врач"), 0},
                                              {test::RusText("врач"), 1},
                                              {test::RusText("вслед"), 2},
                                              {test::RusText("врач"), 0}};
    test::CompWriter records;
    std::vector<std::string> missing;
    TagArticles(tags, lemmas, &articles, &records, &missing);
    EXPECT_GE(articles[0].addInfoIndex, 0);
    EXPECT_EQ(articles[3].addInfoIndex, articles[0].addInfoIndex); // one record per lemma
    EXPECT_EQ(articles[1].addInfoIndex, -1);                       // another group
    ASSERT_GE(articles[2].addInfoIndex, 0);
    // An article's index is a byte offset into the built records, so the records are built after
    // tagging and read at that offset.
    const test::Bytes bytes = records.Build();
    const size_t at = static_cast<size_t>(articles[2].addInfoIndex);
    // A record starts with one length byte, followed by that many bytes of content.
    const std::string both(reinterpret_cast<const char*>(bytes.data()) + at + 1, bytes[at]);
    // Both tags of вслед share one record, in the order of the tag lines. Each is "QF ", the tag
    // and a NUL: 3 + 8 + 1 = 12 bytes and 3 + 5 + 1 = 9, together 21. The length is passed because
    // a string made from the literal alone would end at the first NUL.
    EXPECT_EQ(both, std::string("QF PRE_VERB\0QF PREPN\0", 21));
    // A tag whose lemma and group match no article is not dropped silently: it is reported as
    // lemma, space, group.
    EXPECT_EQ(missing, std::vector<std::string>{test::RusText("нет") + " 0"});
}

// @lemma/POS resolves to the lemma's base variant in the named group, with all its numbers: the
// vocabulary's order puts the variant красен before красн, and a reading of any form of красный
// turns into the base article only.
TEST(GramSources, AnArticleResolvesToTheBaseVariantOfTheLemmaInItsGroup) {
    // The article starts zeroed, so the word is followed by NULs and the classes beyond classCount
    // are 0. classCount is what tells {303, 13, 0} from {66, 0, 0, 1}.
    const auto article = [](const char* word, std::vector<int16_t> classes) {
        _VELT_Article a = {};
        const std::string text = test::RusText(word);
        std::memcpy(a.word, text.data(), text.size());
        a.wordLength = static_cast<uint8_t>(text.size());
        std::copy(classes.begin(), classes.end(), a.classes);
        a.classCount = static_cast<int16_t>(classes.size());
        return a;
    };
    const std::vector<_VELT_Article> articles = {
        article("красен", {303, 13, 13}), article("красн", {66, 0, 0, 1}),
        article("красн", {303, 13, 0}), article("оплат", {975, 4, 0}),
        article("оплач", {975, 4, 7})};
    const std::string red = test::RusText("красный"), pay = test::RusText("оплатить");
    // Again parallel to the articles. A third value of false marks a variant that is not the base
    // one: красен and оплач, which the resolver must pass over even where they come first or share
    // the group.
    const std::vector<ArticleLemma> lemmas = {
        {red, 1, false}, {red, 0}, {red, 1}, {pay, 17}, {pay, 17, false}};
    const VocabularyResolver resolver(articles, lemmas);
    const struct {
        const std::string& lemma;
        const char* pos;
        // The resolved text is the stem, "$" and as many numbers as classCount says: three for
        // красн$303 13 0, four for красн$66 0 0 1.
        const char* article; // nullptr: refused
        // A refusal can still report a group: "глаг" names group 16, where оплатить has no
        // article, while "глаг-несов" yields no group and gives -1. A group may also be given as a
        // number, as "17" is.
        int group;
    } cases[] = {
        {red, "прил", "красн$303 13 0", 1}, {red, "сущ", "красн$66 0 0 1", 0},
        {red, "1", "красн$303 13 0", 1},    {pay, "глаг-сов", "оплат$975 4 0", 17},
        {pay, "17", "оплат$975 4 0", 17},   {pay, "глаг", nullptr, 16},
        {pay, "глаг-несов", nullptr, -1},
    };
    for (const auto& c : cases) {
        std::string got, why;
        // No case expects -2, so a resolver that leaves the group unwritten is noticed.
        int group = -2;
        const bool resolved = resolver.Resolve(c.lemma, c.pos, &got, &group, &why);
        EXPECT_EQ(resolved, c.article != nullptr) << c.pos << ": " << why;
        EXPECT_EQ(group, c.group) << c.pos;
        if (c.article) {
            EXPECT_EQ(got, test::RusText(c.article)) << c.pos;
        }
    }
}

TEST(GramSources, OurTagsNameTheirLemmas) {
    GramSources sources;
    std::string error;
    ASSERT_TRUE(ReadSources(VELT_GRAMBUILD_SOURCES, &sources, &error)) << error;
    std::set<std::string> kinds;
    for (const DictionaryTag& t : sources.tags)
        kinds.insert(t.tag);
    // Comparing whole sets fails on a tag kind that has vanished from the sources as well as on a
    // new or misspelt one. A new kind has to be entered here.
    EXPECT_EQ(kinds, (std::set<std::string>{"ADJ5", "ADJKACH", "ADJNE", "NEIZM-", "POPRIHOD",
                                            "PREPN", "PRE_VERB", "PROF", "STOP"}));
}

std::string RugramPath() {
    const char* given = std::getenv("VELT_RUGRAM_LEX");
    // An empty variable is treated like a missing one.
    return given && given[0] ? given : VELT_RUGRAM_LEX_DEFAULT;
}

// Each test gets its own handle with the dictionary open. object_ doubles as the mark that SetUp
// ran to its end, which TearDown needs to know.
class Rugram : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping here leaves object_ null. GoogleTest still calls TearDown after a skip in
        // SetUp.
        if (!std::filesystem::exists(RugramPath()))
            GTEST_SKIP() << RugramPath() << " is not built (./build.sh dict)";
        // The order is fixed: attach, then GramInit for the handle, then GramOpenMdt on that
        // handle, and only then the object behind it.
        gram::GramProcessAttach();
        const gram::GramHostChars host = {183, 15, 172, 45, 151, 150, 133, 0, 13, 13};
        ASSERT_EQ(GramInit(&handle_, &host, nullptr, nullptr), 0);
        uint16_t language = 1049;
        ASSERT_EQ(GramOpenMdt(handle_, RugramPath().c_str(), &language, 0, nullptr), 0);
        object_ = gram::LookUpHandle(handle_);
    }
    void TearDown() override {
        if (object_) {
            // The object is ended through its handle and is not deleted here; after this call
            // object_ must not be used.
            EXPECT_EQ(GramTerminate(handle_, nullptr), 0);
        }
    }
    // The readings of a word (UTF-8) in the parts of the mask.
    std::vector<tagAnalysisItem> LookUp(const std::string& word, uint32_t mask) {
        std::vector<tagAnalysisItem> items(64);
        // The request holds a plain pointer into this string, so the string must outlive the call.
        const std::string text = test::RusText(word);
        tagWordRequest request{VELT_REQUEST_WORD, 1, 0, text.c_str()};
        tagWordResult result{};
        result.slots = items.size();
        result.buffer = items.data();
        EXPECT_EQ(object_->LookUpWord(&request, &result, 0, mask), 0);
        // The vector begins with 64 slots and is cut to the number of readings found. The result
        // starts zeroed, so a lookup that writes nothing gives an empty list.
        items.resize(result.count);
        return items;
    }

    uint16_t handle_ = 0;
    gram::CVELT_Grammar* object_ = nullptr;
};

TEST_F(Rugram, OpensWithEveryRuleHeadInItsPhase) {
    const gram::GramRuleTable& table = gram::SharedRuleTable();
    ASSERT_TRUE(table.messageText);
    for (int phase = 0; phase < gram::kGramPhaseCount; ++phase) {
        // The rules of a phase are the half-open range from phaseStart[phase] to phaseStart[phase
        // + 1], so the table holds one start more than there are phases.
        for (int i = table.phaseStart[phase]; i < table.phaseStart[phase + 1]; ++i) {
            const uint32_t name = table.rules[i].info.nameOffset;
            ASSERT_GT(name, 0u);
            // The head in front of the name begins with the phase.
            const char* head = table.messageText.get();
            size_t start = name;
            // The offset points at the name inside a string such as "3.0. Name". Walking back to
            // the preceding NUL, or to the start of the text, finds the "3" that opens the head.
            while (start > 0 && head[start - 1] != '\0')
                --start;
            // Subtracting '0' reads one digit only, which suffices while phases are numbered below
            // 10.
            EXPECT_EQ(head[start] - '0', phase) << i;
            // Name, explanation and message lie in this order in the shared text.
            EXPECT_LT(table.rules[i].info.nameOffset, table.rules[i].info.explanationOffset);
            EXPECT_LT(table.rules[i].info.explanationOffset, table.rules[i].info.messageOffset);
        }
    }
}

TEST_F(Rugram, AbbreviationsCarryTheirStopAndUnitsComeFromTheVocabulary) {
    for (const char* form : {"г.", "т."}) {
        const std::vector<tagAnalysisItem> found = LookUp(form, 0x201);
        ASSERT_FALSE(found.empty()) << form;
        EXPECT_EQ(found[0].article.classes[1], 0) << form; // an ordinary word
        // The dictionary form ends in the stop: the abbreviation stop of the sentence analysis.
        const std::string text = found[0].text;
        // This must stop the test, since back() on an empty string is undefined.
        ASSERT_FALSE(text.empty()) << form;
        EXPECT_EQ(text.back(), '.') << form;
    }
    // This mask lacks the bit 0x200 that the abbreviation lookups above set, so the unit must be
    // found without it.
    EXPECT_FALSE(LookUp("км", 0x101).empty());
}

TEST_F(Rugram, VocabularyReportsValueAreasAndHoldsTheArticlesOfRuLex) {
    const gram::GrammarPart& vocw = object_->Parts().Part(1);
    // The name is checked first, so that the part asked for its vocabulary is certain to be the
    // intended one.
    ASSERT_STREQ(vocw.name, "VOCW");
    tagVocStatInfo info = {};
    ASSERT_EQ(vocw.voc->GetInfo(&info), VELT_OK);
    EXPECT_TRUE(info.formatFlags & 0x1000);
    const char* given = std::getenv("VELT_RU_LEX");
    const std::string ruLex = given && given[0] ? given : VELT_RU_LEX_DEFAULT;
    // The skip comes after the checks of the header, so those run even without this second
    // dictionary.
    if (!std::filesystem::exists(ruLex)) GTEST_SKIP() << ruLex << " is not built";
    std::vector<_VELT_Article> source, rewritten;
    int16_t abbreviation = 0;
    std::string error;
    ASSERT_TRUE(ReadVocabulary(ruLex, &source, &abbreviation, &error)) << error;
    ASSERT_TRUE(ReadVocabulary(RugramPath(), &rewritten, &abbreviation, &error)) << error;
    // Equal sizes are required before the loop indexes both lists with the same i.
    ASSERT_EQ(source.size(), rewritten.size());
    for (size_t i = 0; i < source.size(); ++i) {
        ASSERT_STREQ(source[i].word, rewritten[i].word) << i;
        ASSERT_EQ(source[i].classCount, rewritten[i].classCount) << i;
        // The whole array is compared, including the places beyond classCount. addInfoIndex is
        // left out, because tagging gives articles records of their own.
        ASSERT_EQ(0, std::memcmp(source[i].classes, rewritten[i].classes, sizeof source[i].classes))
            << i;
    }
}

TEST_F(Rugram, TaggedArticlesCarryTheirRecords) {
    void* raw = nullptr;
    ASSERT_EQ(static_cast<gram::CVELT_IGrammar2*>(object_)->QueryInterface(VELT_CID_ADDINFO, &raw),
              VELT_OK);
    // A static_cast from void* adjusts nothing, so the pointer is first taken as CVELT_IUnknown
    // and then cast down to the interface.
    auto* addInfo = static_cast<CVELT_IAddInfo*>(static_cast<CVELT_IUnknown*>(raw));
    struct Case {
        const char* word;
        int16_t group;
        const char* tag;
    } cases[] = {{"врач", 0, "PROF"},   {"благодаря", 2, "PREPN"}, {"после", 2, "PRE_VERB"},
                 {"вслед", 2, "PREPN"}, {"интернет", 0, "NEIZM-"}, {"окончание", 0, "POPRIHOD"}};
    for (const Case& c : cases) {
        // A word can have several readings, and one that carries the tag is enough.
        bool tagged = false;
        for (const tagAnalysisItem& item : LookUp(c.word, 0x101)) {
            // A negative index means a reading without a record.
            if (item.article.addInfoIndex < 0) continue;
            char record[256] = {};
            // The size goes in as the room in the buffer and is then used as the length of the
            // record, so it is set anew for each reading.
            uint64_t size = sizeof record;
            if (addInfo->Lookup(item.article.addInfoIndex, VELT_AIK_RECORD, record, &size) !=
                VELT_OK)
                continue;
            tagged |= gram::AddInfoHasTag(record, size, c.tag);
        }
        EXPECT_TRUE(tagged) << c.word;
    }
    // The reference is given back before TearDown ends the object it came from.
    addInfo->Release();
}

} // namespace
} // namespace velt::grambuild
