// Tests of the converted ru.lex (build/data/ru.lex, made by ./build.sh dict; VELT_RU_LEX names
// another file). They are skipped when the dictionary has not been built.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "morph/langobject.h"
#include "morph/morftables.h"
#include "store/vocabulary.h"
#include "store/vocfactory.h"
#include "store/vocmanager.h"
#include "store/writers/trigramwriter.h"
#include "tools/lexbuild/selfcheck.h"

namespace velt::lexbuild {
namespace {

using test::RusInternal;

std::string RuLexPath() {
    const char* given = std::getenv("VELT_RU_LEX");
    return given && given[0] ? given : VELT_RU_LEX_DEFAULT;
}

class RuLexTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!std::filesystem::exists(RuLexPath())) return;
        lex_ = new OpenedLex;
        std::string error;
        opened_ = lex_->Open(RuLexPath(), &error);
        error_ = error;
        if (opened_) checker_ = new WordChecker(*lex_);
    }
    static void TearDownTestSuite() {
        delete checker_;
        delete lex_;
        checker_ = nullptr;
        lex_ = nullptr;
    }
    void SetUp() override {
        if (!lex_) GTEST_SKIP() << RuLexPath() << " is not built (./build.sh dict)";
        ASSERT_TRUE(opened_) << error_;
        ASSERT_TRUE(checker_->Ready());
    }

    // Every form number's texts over all articles of the word's readings in the group.
    static std::map<int, std::set<std::string>> FormsOf(const std::u16string& word, int group) {
        std::map<int, std::set<std::string>> out;
        for (_VELT_Article article : checker_->Articles(RusInternal(word))) {
            tagVELT_Forms forms;
            if (article.groupIndex != group) continue;
            if (lex_->Morf()->GetForms(&article, &forms) != VELT_OK) continue;
            for (int f = 0; f < forms.count; ++f)
                if (forms.forms[f] && forms.forms[f][0] != '-') out[f].insert(forms.forms[f]);
        }
        return out;
    }

    static inline OpenedLex* lex_ = nullptr;
    static inline WordChecker* checker_ = nullptr;
    static inline bool opened_ = false;
    static inline std::string error_;
};

TEST_F(RuLexTest, LexemesGiveOpenCorporasFormsAtTheirFormNumbers) {
    struct Case {
        std::u16string word;
        int group;
        std::vector<std::pair<int, std::u16string>> forms;
    };
    const std::vector<Case> cases = {
        {u"стол",
         0,
         {{0, u"стол"}, {1, u"стола"}, {4, u"столом"}, {7, u"столов"}, {10, u"столами"}}},
        {u"сон", 0, {{0, u"сон"}, {1, u"сна"}, {6, u"сны"}, {7, u"снов"}}},
        {u"елка", 0, {{0, u"елка"}, {4, u"елкой"}, {7, u"елок"}}},
        {u"путь", 0, {{0, u"путь"}, {1, u"пути"}, {4, u"путем"}, {7, u"путей"}}},
        {u"время", 0, {{0, u"время"}, {1, u"времени"}, {6, u"времена"}, {7, u"времен"}}},
        {u"человек", 0, {{0, u"человек"}, {1, u"человека"}, {6, u"люди"}, {10, u"людьми"}}},
        {u"красный",
         1,
         {{0, u"красный"},
          {6, u"красная"},
          {13, u"красен"},
          {14, u"красна"},
          {17, u"краснее"},
          {18, u"красною"}}},
        {u"хороший", 1, {{0, u"хороший"}, {13, u"хорош"}, {17, u"лучше"}}},
        {u"читать",
         16,
         {{0, u"читать"},
          {1, u"читаю"},
          {6, u"читают"},
          {9, u"читая"},
          {10, u"читал"},
          {18, u"читай"},
          {19, u"читайте"}}},
        {u"вернуться",
         17,
         {{0, u"вернуться"},
          {1, u"вернусь"},
          {7, u"вернулся"},
          {15, u"вернись"},
          {16, u"вернитесь"}}},
        {u"смеяться",
         16,
         {{0, u"смеяться"}, {1, u"смеюсь"}, {9, u"смеясь"}, {10, u"смеялся"}, {18, u"смейся"}}},
        // Participles at their verb's form numbers.
        {u"идти",
         16,
         {{0, u"идти"}, {1, u"иду"}, {7, u"идущий"}, {10, u"шел"}, {11, u"шла"}, {14, u"шедший"}}},
        {u"читать", 16, {{7, u"читающий"}, {8, u"читаемый"}, {14, u"читавший"}, {15, u"читанный"}}},
        {u"сделать", 17, {{0, u"сделать"}, {11, u"сделавший"}, {12, u"сделанный"}}},
        // A prefix of one letter takes the о its verb inserts as от- and об- do (not сбожгу).
        {u"сжечь", 17, {{0, u"сжечь"}, {1, u"сожгу"}, {6, u"сожгут"}}},
        {u"отжечь", 17, {{1, u"отожгу"}}},
        {u"обжечь", 17, {{1, u"обожгу"}, {7, u"обжег"}}},
        // One быть, its future at forms 1-6.
        {u"быть", 16, {{0, u"быть"}, {1, u"буду"}, {6, u"будут"}, {10, u"был"}, {11, u"была"}}},
        {u"буду", 16, {{0, u"быть"}, {2, u"будешь"}}},
        {u"я", 12, {{0, u"я"}, {1, u"меня"}, {2, u"мне"}}},
        {u"он", 12, {{0, u"он"}, {1, u"его"}, {2, u"ему"}}},
        {u"него", 12, {{1, u"него"}, {2, u"нему"}}},
        {u"кто", 12, {{0, u"кто"}, {1, u"кого"}, {2, u"кому"}, {4, u"кем"}}},
        {u"который", 11, {{0, u"который"}, {6, u"которая"}, {9, u"которые"}}},
        {u"два", 14, {{0, u"два"}, {1, u"двух"}, {4, u"двумя"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(InternalToUtf8(RusInternal(c.word)));
        const auto forms = FormsOf(c.word, c.group);
        ASSERT_FALSE(forms.empty()) << "no article in group " << c.group;
        for (const auto& [f, text] : c.forms) {
            const auto found = forms.find(f);
            EXPECT_TRUE(found != forms.end() && found->second.count(RusInternal(text)))
                << "form " << f << " is not " << InternalToUtf8(RusInternal(text));
        }
    }
}

// A preposition's article has the form of each case it governs (form k for case k), so that
// the grammar links «в» with an accusative or a prepositional only; its normal form is its text.
TEST_F(RuLexTest, PrepositionsHaveTheFormsOfTheCasesTheyGovern) {
    const struct {
        std::u16string word;
        std::set<int> cases;
    } cases[] = {
        {u"в", {3, 5}},     {u"на", {3, 5}}, {u"с", {1, 3, 4}},   {u"к", {2}},
        {u"по", {2, 3, 5}}, {u"о", {3, 5}},  {u"благодаря", {2}}, {u"вопреки", {2}},
        {u"согласно", {2}}, {u"из-за", {1}}, {u"над", {4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(InternalToUtf8(RusInternal(c.word)));
        const std::string word = RusInternal(c.word);
        int found = 0;
        for (_VELT_Article article : checker_->Articles(word)) {
            if (article.groupIndex != 2) continue;
            ++found;
            EXPECT_GE(article.classes[0], 480);
            EXPECT_LT(article.classes[0], 500);
            tagVELT_Forms forms;
            ASSERT_EQ(lex_->Morf()->GetForms(&article, &forms), VELT_OK);
            ASSERT_EQ(forms.count, 6);
            std::set<int> present;
            for (int f = 0; f < forms.count; ++f)
                if (forms.forms[f] && forms.forms[f][0] != '-') {
                    present.insert(f);
                    EXPECT_EQ(forms.forms[f], word);
                }
            EXPECT_EQ(present, c.cases);
            char normal[64];
            ASSERT_EQ(lex_->Morf()->GetNormalForm(&article, normal, sizeof normal), VELT_OK);
            EXPECT_EQ(normal, word);
            // The stored article is its own base variant (the word count counts it).
            EXPECT_EQ(lex_->Morf()->IsBaseVariant(&article), 1);
        }
        EXPECT_EQ(found, 1);
    }
}

// Every preposition of the lexicon is in tools/lexbuild/ru/prepositions.txt: one the table
// misses keeps all six forms (the converter prints its name), and no preposition governs six.
TEST_F(RuLexTest, EveryPrepositionOfTheLexiconHasItsCasesFromTheTable) {
    void* out = nullptr;
    ASSERT_EQ(lex_->Language()->QueryInterface(VELT_CID_MAIN_VOC, &out), VELT_OK);
    CVELT_IVoc* voc = static_cast<CVELT_IVoc*>(static_cast<CVELT_IUnknown*>(out));
    CVELT_IEnumVoc* enumerator = nullptr;
    ASSERT_EQ(voc->Enumerate(0, &enumerator, VELT_ENUM_REQUEST_ARTICLES), VELT_OK);
    size_t prepositions = 0;
    std::string everyCase; // their names
    for (;;) {
        _VELT_Article article = {};
        tagWordResult item = {};
        item.slots = 1;
        item.buffer = &article;
        uint64_t size = VELT_ENUM_ITEM_SIZE;
        if (enumerator->Next(&item, &size) != VELT_OK || item.count == 0) break;
        if (lex_->Morf()->FindGroup(article.classes[0]) != 2) continue;
        ++prepositions;
        tagVELT_Forms forms;
        ASSERT_EQ(lex_->Morf()->GetForms(&article, &forms), VELT_OK);
        int present = 0;
        for (int f = 0; f < forms.count; ++f)
            present += forms.forms[f] && forms.forms[f][0] != '-' ? 1 : 0;
        if (present == 6) everyCase += " " + InternalToUtf8(article.word);
    }
    enumerator->Release();
    voc->Release();
    EXPECT_GT(prepositions, 100u);
    EXPECT_TRUE(everyCase.empty()) << "not in prepositions.txt:" << everyCase;
}

// The personal pronoun's mark (fourth class number bit 32) stands on the forms a preposition
// turns into its н-form, not on the н-forms themselves: the grammar's pronoun rule reads it there.
TEST_F(RuLexTest, ThePronounMarkStandsOnTheFormsWithoutN) {
    const struct {
        std::u16string word;
        bool marked;
    } cases[] = {
        {u"его", true},   {u"ему", true},   {u"им", true},   {u"ей", true},
        {u"ее", true},    {u"их", true},    {u"ими", true},  {u"него", false},
        {u"нему", false}, {u"ним", false},  {u"ней", false}, {u"нее", false},
        {u"них", false},  {u"ними", false}, {u"мне", false}, {u"тебя", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(InternalToUtf8(RusInternal(c.word)));
        bool pronoun = false, marked = false;
        for (const _VELT_Article& article : checker_->Articles(RusInternal(c.word))) {
            if (article.groupIndex != 12) continue;
            pronoun = true;
            marked = marked || (article.classCount > 3 && (article.classes[3] & 32));
        }
        EXPECT_TRUE(pronoun);
        EXPECT_EQ(marked, c.marked);
    }
}

TEST_F(RuLexTest, TheRussianRulesReadRealWords) {
    // A participle reads through its verb too (the inflection's participle code): an
    // adjective reading of читанный whose parent is читать's form 15, which the -пере joint
    // needs.
    const auto readings = [](const std::u16string& word) {
        std::set<std::pair<int, int>> out; // the verb's (group, form) of each derived reading
        const std::vector<tagAnalysisItem> items = checker_->Readings(RusInternal(word));
        for (const tagAnalysisItem& item : items)
            for (const tagAnalysisItem& parent : items)
                if (item.parent != 0 && parent.number == item.parent &&
                    item.article.groupIndex == 1)
                    out.insert({parent.article.groupIndex, parent.article.formNumber});
        return out;
    };
    const struct {
        const char16_t* word;
        int group, form;
    } through[] = {
        {u"читанный", 16, 15},
        {u"читаемого", 16, 8},
        {u"читающая", 16, 7},
        {u"сделанного", 17, 12},
        {u"сделавшим", 17, 11},
        // A reflexive participle keeps its verb's entry 14.
        {u"смеявшийся", 16, 14},
        {u"смеявшегося", 16, 14},
    };
    for (const auto& c : through) {
        SCOPED_TRACE(InternalToUtf8(RusInternal(c.word)));
        const auto found = readings(c.word);
        EXPECT_EQ(found, (std::set<std::pair<int, int>>{{c.group, c.form}}));
    }
    // A participle's ending on no verb's stem is no word.
    EXPECT_FALSE(checker_->Accepts(RusInternal(u"чипанный")));

    // The article information the agreement rules read: мы is a personal pronoun in the
    // plural, я is not; a plural-only noun has every gender bit, so that it agrees by case.
    const auto infoOf = [](const std::u16string& word, int group) {
        tagArticleInfo info = {-1, 0, 0, 0};
        for (_VELT_Article article : checker_->Articles(RusInternal(word)))
            if (article.groupIndex == group) {
                EXPECT_EQ(lex_->Morf()->GetArticleInfo(&article, &info), VELT_OK);
                break;
            }
        return info;
    };
    const tagArticleInfo we = infoOf(u"мы", 12);
    EXPECT_EQ(we.category, 4);
    EXPECT_EQ(we.flags & 0x4808u, 0x4808u);
    EXPECT_EQ(infoOf(u"я", 12).flags & 0x800u, 0u);
    const tagArticleInfo trousers = infoOf(u"брюки", 0);
    EXPECT_EQ(trousers.flags & 0xC00u, 0x800u); // plural only
    EXPECT_EQ(trousers.flags & 0x70u, 0x70u);
}

TEST_F(RuLexTest, PinnedArticlesCarryTheirClassNumbers) {
    // The article of the word in the group (the participle's one, 4th class number 64, when
    // asked), as (class, alternation row, base form).
    const auto numbersOf = [](const std::u16string& word, int group, bool participle = false) {
        for (const _VELT_Article& article : checker_->Articles(RusInternal(word)))
            if (article.groupIndex == group &&
                (!participle || (article.classCount > 3 && article.classes[3] == 64)))
                return std::vector<int16_t>{
                    article.classes[0], article.classCount > 1 ? article.classes[1] : int16_t{0},
                    article.classCount > 2 ? article.classes[2] : int16_t{0}};
        return std::vector<int16_t>{-1, -1, -1};
    };
    const struct {
        std::u16string word;
        int group;
        bool participle;
        std::vector<int16_t> numbers;
    } cases[] = {
        {u"кофе", 0, false, {154, 0, 0}},     {u"читаемый", 1, true, {300, 0, 0}},
        {u"читанный", 1, true, {304, 9, 0}},  {u"взятый", 1, true, {314, 0, 0}},
        {u"читающий", 1, true, {336, 0, 0}},  {u"смеющийся", 1, true, {340, 0, 0}},
        {u"который", 11, false, {526, 0, 0}}, {u"этот", 11, false, {531, 0, 0}},
        {u"тот", 11, false, {534, 0, 0}},     {u"два", 14, false, {554, 0, 0}},
        {u"две", 14, false, {556, 0, 0}},     {u"оба", 15, false, {580, 0, 0}},
        {u"обе", 15, false, {582, 0, 0}},     {u"чистый", 1, false, {301, 12, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(InternalToUtf8(RusInternal(c.word)));
        EXPECT_EQ(numbersOf(c.word, c.group, c.participle), c.numbers);
    }
    // The article test of the preposition rule, "чист$301 12 0", reads the stored word and all
    // three numbers of the reading; so do the articles of a lexeme with stem variants: красная's
    // base article names its base form as its variant красен names its own.
    const auto stored = [](const std::u16string& word, int group) {
        for (const _VELT_Article& article : checker_->Articles(RusInternal(word)))
            if (article.groupIndex == group)
                return std::make_pair(
                    std::string(article.word, article.wordLength),
                    std::vector<int16_t>(article.classes, article.classes + article.classCount));
        return std::make_pair(std::string(), std::vector<int16_t>());
    };
    EXPECT_EQ(stored(u"чистом", 1),
              std::make_pair(RusInternal(u"чист"), std::vector<int16_t>({301, 12, 0})));
    const auto base = stored(u"красная", 1);
    const auto variant = stored(u"красен", 1);
    EXPECT_EQ(base.first, RusInternal(u"красн"));
    EXPECT_EQ(variant.first, RusInternal(u"красен"));
    ASSERT_EQ(base.second.size(), 3u);
    ASSERT_EQ(variant.second.size(), 3u);
    EXPECT_NE(base.second[1], 0);
    EXPECT_EQ(base.second[2], 0);
    EXPECT_EQ(variant.second[2], 13);
    // The auxiliary "буд" 941 59 1 3 the find-and-replace builds itself renders the future of
    // быть, though the vocabulary stores no such article (буду is быть's).
    EXPECT_EQ(numbersOf(u"буду", 17), std::vector<int16_t>({-1, -1, -1}));
    _VELT_Article bud = {};
    std::memcpy(bud.word, RusInternal(u"буд").c_str(), 3);
    bud.wordLength = 3;
    const int16_t numbers[] = {941, 59, 1, 3};
    std::memcpy(bud.classes, numbers, sizeof numbers);
    bud.classCount = 4;
    bud.groupIndex = 17;
    tagVELT_Forms forms;
    ASSERT_EQ(lex_->Morf()->GetForms(&bud, &forms), VELT_OK);
    ASSERT_GE(forms.count, 7);
    EXPECT_STREQ(forms.forms[1], RusInternal(u"буду").c_str());
    EXPECT_STREQ(forms.forms[6], RusInternal(u"будут").c_str());
    EXPECT_EQ(forms.forms[0][0], '-');
}

TEST_F(RuLexTest, TheVocabulariesOpenThroughTheDictionaryManager) {
    CVELT_IVocManager* manager = nullptr;
    ASSERT_EQ(CreateVocManager(nullptr, &manager, lex_->Language()), VELT_OK);
    // The common words are an empty vocabulary with its header (the Russian vocabulary reads
    // the header to choose its packing).
    const struct {
        int32_t kind;
        const char* name;
        tagVELTErrorCode expected;
    } sections[] = {{VELT_VOC_KIND_MAIN, "VOCW", VELT_OK}, {VELT_VOC_KIND_COMMON, "COMM", VELT_OK}};
    for (const auto& section : sections) {
        SCOPED_TRACE(section.name);
        const tagVocSpec vocSpec{section.kind, VELT_CID_DICTIONARY_STORAGE, section.name, nullptr};
        CVELT_IVoc* voc = nullptr;
        EXPECT_EQ(manager->OpenVoc(&vocSpec, &voc, 0), section.expected);
        if (voc) voc->Release();
    }
    // The word count: the base variants of some 290,000 articles.
    const tagVocSpec main{VELT_VOC_KIND_MAIN, VELT_CID_DICTIONARY_STORAGE, "VOCW", nullptr};
    int32_t count = 0;
    uint16_t langId = 0;
    EXPECT_EQ(manager->GetVocCount(&main, &count, &langId), VELT_OK);
    EXPECT_GT(count, 200000);
    EXPECT_EQ(langId, 1049);
    manager->Release();
}

TEST_F(RuLexTest, NonWordsAreRefused) {
    // Typos OpenCorpora marks, and one-edit changes of common words.
    for (const char16_t* word :
         {u"малако", u"сабака", u"превет", u"скозать", u"стлол", u"кароший", u"читатъ", u"ччитать",
          u"домм", u"красныйй", u"человекк", u"времяя", u"быыть",
          // Misspellings the lexicon holds as words, refused on purpose by the converter.
          u"дермантин", u"дермантина", u"конкурентноспособный", u"подчерк", u"подчерком", u"ехай",
          u"ехайте", u"ложат", u"ложит"}) {
        SCOPED_TRACE(InternalToUtf8(RusInternal(word)));
        EXPECT_FALSE(checker_->Accepts(RusInternal(word)));
    }
    // Their correct words stay, and so do the refused texts that are other words' forms.
    for (const char16_t* word : {u"дерматин", u"конкурентоспособный", u"почерк", u"езжай",
                                 u"кладут", u"ехать", u"класть", u"ложу", u"ложи",
                                 // a common adjective the lexicon tags as a place name
                                 u"украинская", u"украинскому"}) {
        SCOPED_TRACE(InternalToUtf8(RusInternal(word)));
        EXPECT_TRUE(checker_->Accepts(RusInternal(word)));
    }
}

TEST_F(RuLexTest, CommonMisspellingsSuggestTheIntendedWordAmongTheFirstFive) {
    // малако -> молоко is two edits, which no suggestion pass of the checker makes: a known gap
    // of the suggestions, not of the dictionary (молоко is in it).
    EXPECT_TRUE(checker_->Accepts(RusInternal(u"молоко")));
    const std::vector<std::pair<std::u16string, std::u16string>> cases = {
        {u"сабака", u"собака"},       {u"превет", u"привет"}, {u"скозать", u"сказать"},
        {u"вмести", u"вместе"},       {u"карова", u"корова"}, {u"извените", u"извините"},
        {u"граматика", u"грамматика"}};
    for (const auto& [wrong, right] : cases) {
        SCOPED_TRACE(InternalToUtf8(RusInternal(wrong)));
        const std::vector<std::string> first = checker_->Suggest(RusInternal(wrong), 5);
        bool found = false;
        std::string seen;
        for (const std::string& s : first) {
            found = found || s == RusInternal(right);
            seen += InternalToUtf8(s) + " ";
        }
        EXPECT_TRUE(found) << "first five: " << seen;
    }
}

TEST_F(RuLexTest, NumeralClassesCarryTheAttributesOfTheirGendersAndPhrases) {
    // Half the attribute picks the plural blocks the numeral's forms stand for (11 masculine
    // and neuter, 12 feminine, 10 every gender); bit 0 marks the classes 554-561, the numerals
    // over a genitive singular, which the grammar flags by their number.
    const struct {
        std::u16string word;
        int group;
        int attribute;
    } cases[] = {
        {u"два", 14, 23},       {u"две", 14, 25},     {u"три", 14, 21},  {u"четыре", 14, 21},
        {u"полтора", 14, 23},   {u"полторы", 14, 25}, {u"пять", 14, 20}, {u"сто", 14, 20},
        {u"несколько", 14, 20}, {u"оба", 15, 22},     {u"обе", 15, 24},  {u"двое", 15, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(InternalToUtf8(RusInternal(c.word)));
        std::set<int> attributes;
        for (const _VELT_Article& article : checker_->Articles(RusInternal(c.word)))
            if (article.groupIndex == c.group)
                attributes.insert(lex_->Morf()->GetClassAttribute(article.classes[0]));
        EXPECT_EQ(attributes, std::set<int>{c.attribute});
    }
    // A collective above 583 is read over a genitive plural (двое суток), оба and обе below it
    // over a genitive singular (оба дня).
    const struct {
        std::u16string word;
        bool above;
    } collectives[] = {{u"двое", true}, {u"трое", true}, {u"оба", false}, {u"обе", false}};
    for (const auto& c : collectives) {
        for (const _VELT_Article& article : checker_->Articles(RusInternal(c.word))) {
            if (article.groupIndex != 15) continue;
            EXPECT_EQ(article.classes[0] > 583, c.above)
                << InternalToUtf8(RusInternal(c.word)) << " " << article.classes[0];
        }
    }
    // Only those numerals stand in 554-561: a genitive plural one there would take bit 0.
    for (const char16_t* word : {u"пять", u"сто", u"сорок", u"несколько", u"сколько", u"двести"}) {
        for (const _VELT_Article& article : checker_->Articles(RusInternal(word))) {
            const bool flagged = article.classes[0] >= 554 && article.classes[0] <= 561;
            EXPECT_FALSE(article.groupIndex == 14 && flagged)
                << InternalToUtf8(RusInternal(word)) << " " << article.classes[0];
        }
    }
}

} // namespace
} // namespace velt::lexbuild
