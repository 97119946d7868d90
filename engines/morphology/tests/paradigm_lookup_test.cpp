// The paradigm dialog's portable half: the word at the caller's selection, the word-list item
// text, the entry notation, the reading keys and orders, and one lookup over the invented
// English-row dictionary.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engines/morphology/paradigmlookup.h"
#include "morph/article.h"
#include "store/charclass/charclass.h"
#include "morph/morftables.h"
#include "store/writers/clsaltwriter.h"
#include "testsupport/dictfixture.h"
#include "store/writers/random.h"
#include "store/writers/scratch.h"
#include "testsupport/spelldict.h"

namespace {

using namespace velt::test;

// The buffer is filled with '#' first, so text after the word shows up in the comparison if the
// terminator is missing. The notation flag goes in as the caller's wish and comes back as the
// outcome.
std::u16string Extract(const std::u16string& text, uint64_t start, uint64_t length, bool* notation,
                       size_t capacity = 64) {
    const tagMorphInput input = {text.c_str(), text.size(), start, length, nullptr, 0};
    std::vector<char16_t> out(capacity, u'#');
    ExtractWordAtSelection(&input, 1049, out.data(), capacity, notation);
    return std::u16string(out.data());
}

// Each row is one call of Extract with a fresh flag. A length of 0 means a caret, which may look
// to either side for a word; a longer selection is searched only inside itself.
TEST(ParadigmWord, TheWordAtTheSelection) {
    struct Case {
        std::u16string text;
        uint64_t start, length;
        // This flag permits entry notation. With it set, "$" and the numbers after it can join the
        // word; without it, the word ends before the "$".
        bool notationIn;
        std::u16string word;
        // The flag stays set only when numbers follow the "$". With "$x" it is cleared, though the
        // "$" itself is still part of the returned word.
        bool notationOut;
    };
    // Positions count from 0: in "the cat sat" position 5 is the "a" of "cat". In "ab cd ef" start
    // 2 and length 4 cover " cd ", which gives "cd". In "ab cd" start 4 and length 9 would end at
    // 13, past the 5 units, so only the caret at 4 counts.
    const Case cases[] = {
        {u"the cat sat", 5, 0, true, u"cat", false},
        {u"  , word", 0, 0, true, u"word", false},  // nothing before: the first after
        {u"one two", 7, 0, false, u"two", false},   // the end: the word before
        {u"one two", 3, 0, false, u"one", false},   // a blank: the word before
        {u"etc. and", 1, 0, false, u"etc.", false}, // the period after the word stays
        {u"word-", 2, 0, false, u"word", false},
        {u"-'word'-", 3, 0, false, u"word", false},
        {u"x \u0441\u0442\u043e\u043b$1 2", 4, 0, true, u"\u0441\u0442\u043e\u043b$1 2", true},
        {u"\u0441\u0442\u043e\u043b$x", 2, 0, true, u"\u0441\u0442\u043e\u043b$", false},
        {u"\u0441\u0442\u043e\u043b$x", 2, 0, false, u"\u0441\u0442\u043e\u043b", false},
        {u"a , , b", 1, 4, true, u"", false},     // a selection of blanks and commas
        {u"ab cd ef", 2, 4, false, u"cd", false}, // the first word in the selection
        {u"ab cd", 9, 0, false, u"ab", false},    // a start past the end: the caret at 0
        {u"ab cd", 4, 9, false, u"cd", false},    // a selection past the end: the caret
        {u"", 0, 0, true, u"", false},
    };
    for (const Case& c : cases) {
        bool notation = c.notationIn;
        EXPECT_EQ(Extract(c.text, c.start, c.length, &notation), c.word)
            << std::string(c.text.begin(), c.text.end()) << " at " << c.start;
        EXPECT_EQ(notation, c.notationOut) << std::string(c.text.begin(), c.text.end());
    }
}

// The capacity includes the terminator: 5 units hold "walk" and a zero, and 1 unit holds just the
// zero.
TEST(ParadigmWord, TheCopyIsCutToTheCapacity) {
    bool notation = false;
    EXPECT_EQ(Extract(u"walking", 0, 0, &notation, 5), u"walk");
    EXPECT_EQ(Extract(u"walking", 0, 0, &notation, 1), u"");
}

TEST(ParadigmWordList, TheItemTextIsTheWordAndItsDescriptionCutTo100Bytes) {
    char item[kWordListItemSize];
    FormatWordListItem("cat", "noun", item);
    EXPECT_STREQ(item, "cat\t  (noun)");
    FormatWordListItem("cat", "", item);
    EXPECT_STREQ(item, "cat");
    // The word takes 3 bytes and the tab, two blanks and parenthesis take 4, which leaves 93 of
    // the 100 for the description. The closing parenthesis is cut off with the rest.
    const std::string longDescription(120, 'd');
    FormatWordListItem("cat", longDescription.c_str(), item);
    EXPECT_EQ(std::string(item), "cat\t  (" + std::string(93, 'd'));
    // A word longer than the limit uses up all 100 bytes, so neither the separator nor the
    // description appears.
    const std::string longWord(150, 'w');
    FormatWordListItem(longWord.c_str(), "noun", item);
    EXPECT_EQ(std::string(item), std::string(100, 'w'));
}

// Outside text (the registry's "Font", the caller's text and selection) in seeded mutations: the
// outputs stay inside their sizes and terminated, and the word is a piece of the text.
TEST(ParadigmMutations, DescriptionsAndSelectionsStayInsideTheirOutputs) {
    // Both halves of a round draw from the same seeded sequence, so changing the number of draws
    // in one changes the input of the other.
    Random random(0x5EED2026);
    const char pieces[] = "ab:;,. 09\\/fonFON\t";
    const char16_t units[] = u"ab -'.$09 ,\u0441\u0442\t";
    for (int round = 0; round < 3000; ++round) {
        std::string description;
        for (size_t n = random.Below(320); n > 0; --n)
            description += pieces[random.Below(sizeof pieces - 1)];
        // The 8 spare bytes behind each buffer are filled with 'Z'. A write just past the stated
        // size changes the first of them, which is checked after the call.
        char file[kFontFileSize + 8];
        char face[kFontFaceSize + 8];
        std::memset(file, 'Z', sizeof file);
        std::memset(face, 'Z', sizeof face);
        int32_t points = 0;
        uint8_t charset = 0;
        // The parser must report 1 for whatever text it gets, including an empty description.
        ASSERT_EQ(ParseFontDescription(description.c_str(), file, face, &points, &charset), 1);
        // strnlen stops at the buffer size, so a missing terminator fails the assertion instead of
        // sending the test past the buffer.
        ASSERT_LT(strnlen(file, kFontFileSize), kFontFileSize) << description;
        ASSERT_LT(strnlen(face, kFontFaceSize), kFontFaceSize) << description;
        ASSERT_EQ(file[kFontFileSize], 'Z');
        ASSERT_EQ(face[kFontFaceSize], 'Z');
        ASSERT_EQ(PickDialogFontIn("/nowhere/", file, face, 204), VELT_OK);
        // The file name is measured again because PickDialogFontIn was handed the same buffer.
        ASSERT_LT(std::strlen(file), kFontFileSize);

        std::u16string text;
        for (size_t n = random.Below(90); n > 0; --n)
            text += units[random.Below(std::size(units) - 1)];
        // The start can lie up to 3 units past the end of the text, and the length can reach far
        // beyond it, so out-of-range selections occur regularly.
        const uint64_t start = random.Below(text.size() + 4);
        const uint64_t length = random.OneIn(3) ? random.Below(200) : random.Below(4);
        // The capacity runs from 1 to 70; there must be room for the terminator.
        const size_t capacity = 1 + random.Below(70);
        bool notation = random.OneIn(2);
        const std::u16string word = Extract(text, start, length, &notation, capacity);
        ASSERT_LT(word.size(), capacity);
        // An empty word is found in any text, so this check says something only when a word came
        // back.
        ASSERT_NE(text.find(word), std::u16string::npos);
    }
}

// ---------------------------------------------------------------------------------------------
// Keys and orders over a morphology that answers what the test chose.

struct FakeReading {
    // What the fake answers for one article: the part of speech, the forms in order and the
    // description.
    int32_t partOfSpeech;
    std::vector<std::string> forms;
    std::string description;
};

// Replaces the three calls from which reading keys and ranks take their data. The lookup goes by
// the article's word field, which the tests fill with a label such as "n1", so several readings
// can share one normal form and still get different answers.
class FakeMorf : public CVELT_Morf {
public:
    using CVELT_Morf::CVELT_Morf;
    std::map<std::string, FakeReading> readings;

    tagVELTErrorCode GetArticleInfo(_VELT_Article* article, tagArticleInfo* info) override {
        *info = {};
        auto found = readings.find(article->word);
        if (found == readings.end()) return VELT_E_NOT_FOUND;
        info->category = found->second.partOfSpeech;
        return VELT_OK;
    }
    // The list is sized before any form is set, and the forms keep their order, since that order
    // becomes part of the reading key.
    tagVELTErrorCode GetCasedForms(_VELT_Article* article, tagVELT_Forms* forms) override {
        auto found = readings.find(article->word);
        if (found == readings.end()) return VELT_E_NOT_FOUND;
        if (!forms->Allocate(static_cast<int16_t>(found->second.forms.size())))
            return VELT_E_OUT_OF_MEMORY;
        for (size_t i = 0; i < found->second.forms.size(); ++i)
            (void)forms->SetForm(static_cast<int16_t>(i), found->second.forms[i].c_str());
        return VELT_OK;
    }
    // Text and label receive the same description, each cut to its own size. An unknown article
    // yields an empty description and still succeeds, unlike the two calls above.
    tagVELTErrorCode DescribeArticle(_VELT_Article* article, const tagArticleInfo*, uint16_t,
                                     char* text, char* label, int32_t textSize,
                                     int32_t labelSize) override {
        auto found = readings.find(article->word);
        const std::string description = found == readings.end() ? "" : found->second.description;
        if (text && textSize > 0) std::snprintf(text, textSize, "%s", description.c_str());
        if (label && labelSize > 0) std::snprintf(label, labelSize, "%s", description.c_str());
        return VELT_OK;
    }

protected:
    // The protected destructor keeps tests from deleting the fake or putting it on the stack; it
    // ends through Release.
    ~FakeMorf() = default;
};

// Holds a list of hand-made readings and the two objects that sorting needs. Tests fill the list
// with Add, sort it, and read the labels back with Order.
class ParadigmOrder : public ::testing::Test {
protected:
    void SetUp() override {
        morf_ = new VeltObject<FakeMorf>(nullptr);
        chars_ = new VeltObject<CVELT_Char>(nullptr, 1033);
    }
    // Both objects are reference counted, so they are released and not deleted.
    void TearDown() override {
        morf_->Release();
        chars_->Release();
    }
    // A reading whose article word (the fake's key) is `key`, with the normal form `normal`.
    void Add(const std::string& key, const std::string& normal, FakeReading reading,
             int16_t classes = 1) {
        morf_->readings[key] = std::move(reading);
        SArtInfo record;
        // The zeroed record matters beyond tidiness: the loop that copies the normal form into
        // normalW writes no terminator and relies on the zeros already there.
        std::memset(&record, 0, sizeof record);
        std::snprintf(record.item.article.word, sizeof record.item.article.word, "%s", key.c_str());
        record.item.article.wordLength = static_cast<uint8_t>(key.size());
        record.item.article.classCount = classes;
        // Class numbers follow the order of adding, 1 for the first reading, 2 for the second, so
        // that no two added readings share one.
        record.item.article.classes[0] = static_cast<int16_t>(list_.GetCount() + 1);
        std::snprintf(record.normal, sizeof record.normal, "%s", normal.c_str());
        for (size_t i = 0; i < normal.size(); ++i)
            record.normalW[i] = normal[i];
        ASSERT_NE(list_.AddTail(&record), nullptr);
    }
    // GetNext returns the current element and moves the position on, so the loop ends when the
    // position becomes null. The result holds the labels given to Add, not the normal forms.
    std::vector<std::string> Order() const {
        std::vector<std::string> keys;
        for (VELT_POSITION at = list_.GetHeadPosition(); at;)
            keys.push_back(static_cast<const SArtInfo*>(list_.GetNext(at))->item.article.word);
        return keys;
    }
    // Finds the reading by its label and builds its key with English terms. An unknown label gives
    // an empty string, which matches none of the expected keys.
    std::string Key(const std::string& key) {
        for (VELT_POSITION at = list_.GetHeadPosition(); at;) {
            const SArtInfo* reading = static_cast<const SArtInfo*>(list_.GetNext(at));
            if (key != reading->item.article.word) continue;
            std::string made;
            EXPECT_EQ(MakeReadingKey(*reading, morf_, chars_, 1033, &made), VELT_OK);
            return made;
        }
        return "";
    }

    FakeMorf* morf_ = nullptr;
    CVELT_IChar* chars_ = nullptr;
    SArtInfoList list_;
};

// The parts are compared from left to right, so the class letter outweighs the spelling, and the
// forms and description only separate readings that agree so far. Each form is followed by a "+".
TEST_F(ParadigmOrder, TheKeyIsClassLetterSortKeyFormsAndDescription) {
    Add("n", "cat", {0, {"cat", "cats"}, "noun"});
    Add("v", "run", {2, {"run"}, "verb"});
    Add("x", "of", {6, {"of"}, "prep"});
    Add("s", "walk", {0, {}, ""}, 0); // a suggestion: no class numbers
    // The literal is split because a hexadecimal escape takes in every hex digit that follows:
    // unsplit, the "ca" of "cat" would become part of the escape.
    EXPECT_EQ(Key("n"), std::string("Acat\x01"
                                    "catcat+cats+noun"));
    EXPECT_EQ(Key("v"), std::string("Crun\x01"
                                    "runrun+verb"));
    EXPECT_EQ(Key("x"), std::string("Dof\x01"
                                    "ofof+prep"));
    // Without class numbers the letter is E, although the fake's part of speech 0 gave A above.
    // With no forms listed, the normal form stands in as the one form.
    EXPECT_EQ(Key("s"), std::string("Ewalk\x01"
                                    "walkwalk+"));
    EXPECT_LT(CompareReadingKeys("A\xE0", "A\xE1"), 0);
    // As signed bytes 0xE0 would be -32 and sort before 0x10, which is 16, so accented letters
    // would land ahead of plain ones.
    EXPECT_GT(CompareReadingKeys("A\xE0", "A\x10"), 0); // bytes compare unsigned
}

// Four readings go in and three remain, since sorting also removes repeated keys. The nouns stay
// apart because their descriptions differ, and "noun" sorts before "noun, plural" as the shorter
// of two equal beginnings. The verb follows because its letter C comes after A.
TEST_F(ParadigmOrder, EqualKeysKeepTheFirstInKeyOrder) {
    Add("v1", "walk", {2, {"walk", "walks"}, "verb"});
    Add("n1", "walk", {0, {"walk", "walks"}, "noun"});
    Add("v2", "walk", {2, {"walk", "walks"}, "verb"}); // the same as v1 in every key part
    Add("n2", "walk", {0, {"walk", "walks"}, "noun, plural"});
    ASSERT_EQ(SortReadings(&list_, morf_, chars_, 1033, u"walk"), VELT_OK);
    EXPECT_EQ(Order(), (std::vector<std::string>{"n1", "n2", "v1"}));
}

TEST_F(ParadigmOrder, EnglishArticleWordsComeFirstOnlyWithEnglishTerms) {
    Add("n", "a", {0, {"a", "as"}, "letter"});
    Add("p", "a", {6, {"a"}, "prep"});
    Add("t", "a", {11, {"a"}, "article"});
    // With English terms the article mark decides first and lifts "t" to the top, although its
    // rank of 6 is the worst here. The other two follow by rank, 0 before 3.
    ASSERT_EQ(SortReadings(&list_, morf_, chars_, 1033, u"A"), VELT_OK);
    EXPECT_EQ(Order(), (std::vector<std::string>{"t", "p", "n"}));
    // The same list is sorted again with only the terms' language changed. Now the ranks alone
    // decide: 0, 3, 6.
    ASSERT_EQ(SortReadings(&list_, morf_, chars_, 1049, u"A"), VELT_OK);
    EXPECT_EQ(Order(), (std::vector<std::string>{"p", "n", "t"}));
}

// Three rules apply in turn: readings that match the typed capitals come before those that do not,
// then the lower rank wins, then the closer match. Each sort starts from the order the previous
// one left, so the result must not depend on the order of input.
TEST_F(ParadigmOrder, ACapitalisedWordPutsItsMatchesFirstThenRankThenMatchClass) {
    Add("D", "Polish", {0, {"Polish"}, "noun"});   // rank 3
    Add("A", "polish", {0, {"polish"}, "noun"});   // rank 3
    Add("B", "Polish", {2, {"Polish"}, "verb"});   // rank 4
    Add("C", "POLISH", {3, {"POLISH"}, "adverb"}); // rank 6
    Add("P", "polis", {6, {"polis"}, "prep"});     // rank 0, never a match
    using Keys = std::vector<std::string>;
    // D exact, A with its first letter capitalised, B exact: the rank before the match class.
    ASSERT_EQ(SortReadings(&list_, morf_, chars_, 1033, u"Polish"), VELT_OK);
    // D and A share rank 3, so the exact spelling puts D ahead. B is exact too but has rank 4. P
    // and C do not match and follow by rank, which is why P with rank 0 is not first.
    EXPECT_EQ(Order(), (Keys{"D", "A", "B", "P", "C"}));
    // In capitals: C exact, every other "polish" in capitals; D and A tie up to the key order.
    ASSERT_EQ(SortReadings(&list_, morf_, chars_, 1033, u"POLISH"), VELT_OK);
    // C is the exact match, yet its rank of 6 keeps it behind the other three. P stays last
    // because it is a different word.
    EXPECT_EQ(Order(), (Keys{"D", "A", "B", "C", "P"}));
    // A typed word in lower case: only the exact form matches.
    ASSERT_EQ(SortReadings(&list_, morf_, chars_, 1033, u"polish"), VELT_OK);
    // With A taken out as the one match, the rest are ordered by rank alone: 0, 3, 4, 6.
    EXPECT_EQ(Order(), (Keys{"A", "P", "D", "B", "C"}));
}

// Sorting needs a comparison that never puts two entries each before the other, nor one before
// itself. The test checks the rank table first and then this property for entries with the article
// mark.
TEST(ParadigmRanks, RanksAreAStrictWeakOrder) {
    // The two arrays are read in pairs: code 6 has rank 0, code 2 has rank 4. Codes 3, 11 and 12
    // share rank 6, and the last five, -1 among them, get 9.
    const int32_t codes[] = {6, 8, 4, 5, 0, 2, 1, 3, 11, 12, 7, 9, 10, 13, -1};
    const int32_t ranks[] = {0, 0, 1, 2, 3, 4, 5, 6, 6, 6, 9, 9, 9, 9, 9};
    for (size_t i = 0; i < std::size(codes); ++i)
        EXPECT_EQ(PartOfSpeechRank(codes[i]), ranks[i]) << codes[i];

    SReadingRank first, second;
    first.articleMark = second.articleMark = 1;
    first.passIndex = 0;
    second.passIndex = 1;
    first.partOfSpeech = 0;
    // Code 6 has rank 0 and code 0 has rank 3, so the second entry wins on rank although its pass
    // index is higher.
    second.partOfSpeech = 6;
    // Two marked entries: the next rules decide, whichever comes first.
    EXPECT_TRUE(CompareReadingRanks(second, first));
    EXPECT_FALSE(CompareReadingRanks(first, second));
    EXPECT_FALSE(CompareReadingRanks(first, first));
    // With the mark left on the first entry alone, the mark outweighs the better rank and the
    // result turns round.
    second.articleMark = 0;
    EXPECT_TRUE(CompareReadingRanks(first, second));
    EXPECT_FALSE(CompareReadingRanks(second, first));
}

// ---------------------------------------------------------------------------------------------
// Lookups over the invented English-row dictionary.

class ParadigmLookup : public ::testing::Test {
protected:
    // Writes a fresh dictionary for each test and opens it in an engine created for no particular
    // language. The CLSALT section has to be built and added to the options before the file is
    // written.
    void SetUp() override {
        SpellerDictOptions options;
        ClsAltWriter clsAlt;
        clsAlt.SetLangId(1033);
        ClsAltRecordDesc record;
        clsAlt.AddGroup(kDictNoun,
                        {ClsAltClassDesc{true, {record}}, ClsAltClassDesc{true, {record}}});
        clsAlt.AddGroup(kDictVerb,
                        {ClsAltClassDesc{true, {record}}, ClsAltClassDesc{true, {record}}});
        options.sections.push_back({"CLSALT", clsAlt.Build()});
        ASSERT_TRUE(WriteSpellerDictionary(scratch_.file("en.lex"), options));
        CVELT_IMorphLib* made = nullptr;
        ASSERT_EQ(CreateMorphInstance(nullptr, VELT_IID_MORPHLIB, &made, 0, 1033), VELT_OK);
        engine_ = static_cast<CVELT_MorphLib*>(made);
        const std::string path = scratch_.file("en.lex");
        const std::u16string wide(path.begin(), path.end());
        const tagMorphLexDesc desc = {wide.c_str(), 0, 1, 0, 0};
        tagMorphLexResult result = {};
        ASSERT_EQ(engine_->OpenDictionary(&desc, &result), VELT_OK);
        handle_ = result.handle;
    }
    void TearDown() override {
        // TearDown runs even when an assertion in SetUp failed, and then the engine may not exist
        // yet.
        if (engine_) engine_->Release();
    }
    // The word is passed on its own and the caller's text stays empty; the caller input serves to
    // name the dictionary. The return value tells whether the queries ran, while found tells
    // whether the word itself was recognised.
    bool Lookup(const std::u16string& word, bool* found) {
        const tagMorphInput caller = {u"", 0, 0, 0, &handle_, 1};
        return RunLookupQueries(engine_, &list_, word.c_str(), &caller, 1033, found);
    }
    std::vector<std::u16string> Normals() const {
        std::vector<std::u16string> out;
        for (VELT_POSITION at = list_.GetHeadPosition(); at;)
            out.push_back(static_cast<const SArtInfo*>(list_.GetNext(at))->normalW);
        return out;
    }

    ScratchDir scratch_;
    CVELT_MorphLib* engine_ = nullptr;
    void* handle_ = nullptr;
    SArtInfoList list_;
};

// One list serves all three lookups, so each must drop the results of the one before. Since found
// is false both for suggestions and for nothing at all, a caller has to look at the list to tell
// these apart.
TEST_F(ParadigmLookup, AnalysisThenSuggestionsThenNothing) {
    bool found = false;
    ASSERT_TRUE(Lookup(u"walks", &found));
    EXPECT_TRUE(found);
    // The noun and the verb both lead back to "walk", so the same normal form appears twice; the
    // readings differ in class and are both kept.
    EXPECT_EQ(Normals(), (std::vector<std::u16string>{u"walk", u"walk"}));
    // The noun's class letter sorts before the verb's.
    const SArtInfo* first = static_cast<const SArtInfo*>(list_.GetHead());
    EXPECT_EQ(first->item.article.classes[0], kDictNoun);

    ASSERT_TRUE(Lookup(u"wlak", &found));
    EXPECT_FALSE(found);
    const std::vector<std::u16string> suggestions = Normals();
    ASSERT_FALSE(suggestions.empty());
    // Only the presence of "walk" is checked, not its place among the suggestions.
    EXPECT_NE(std::find(suggestions.begin(), suggestions.end(), u"walk"), suggestions.end());
    const SArtInfo* suggestion = static_cast<const SArtInfo*>(list_.GetHead());
    // A suggestion is marked by group index -2 and no classes. It has no article behind it, so its
    // word and normal form are the same text.
    EXPECT_EQ(suggestion->item.article.groupIndex, -2);
    EXPECT_EQ(suggestion->item.article.classCount, 0);
    EXPECT_STREQ(suggestion->item.article.word, suggestion->normal);

    ASSERT_TRUE(Lookup(u"qqqqqqqqqq", &found));
    EXPECT_FALSE(found);
    EXPECT_EQ(list_.GetCount(), 0);
}

// The word before the "$" and the numbers after it name one article directly, so a single reading
// results, where analysing "walks" gives two. The last number picks the form: 3 gives "walking"
// and not "walk".
TEST_F(ParadigmLookup, ATypedEntryNotationGivesItsArticle) {
    bool found = false;
    ASSERT_TRUE(Lookup(u"walk$10 0 3", &found));
    EXPECT_TRUE(found);
    ASSERT_EQ(list_.GetCount(), 1);
    const SArtInfo* reading = static_cast<const SArtInfo*>(list_.GetHead());
    EXPECT_EQ(reading->item.article.classes[0], kDictVerb);
    EXPECT_EQ(reading->item.article.groupIndex, kDictVerbGroup);
    EXPECT_EQ(std::u16string(reading->normalW), u"walking"); // form 3 of the verb

    // An article the tables refuse adds nothing: the analysis reads the whole text.
    ASSERT_TRUE(Lookup(u"walk$99 0 0", &found));
    EXPECT_FALSE(found);
}

// Calls the notation step directly, without the analysis that would otherwise follow. Each call
// returns VELT_OK whether or not it adds a reading, so the list count is what shows the limit.
TEST_F(ParadigmLookup, NotationOf128CharactersIsNotNotation) {
    std::u16string text(120, u'w');
    // The tail adds 7 characters to the 120, which makes 127, the longest text still read as
    // notation.
    text += u"$1 0 0 ";
    ASSERT_EQ(text.size(), 127u);
    const tagMorphInput shorter = {text.c_str(), text.size(), 0, 0, nullptr, 0};
    // 127 characters: read as notation (the word is too long for an article: nothing added).
    EXPECT_EQ(
        LookupEntryNotation(&shorter, &list_, engine_->Morphology(), engine_->CharClass(), nullptr),
        VELT_OK);
    // The notation itself takes 10 characters and is valid; 118 blanks bring it to 128, so length
    // is the only ground for passing it over.
    text = u"walk$1 0 0" + std::u16string(118, u' ');
    ASSERT_EQ(text.size(), 128u);
    const tagMorphInput longer = {text.c_str(), text.size(), 0, 0, nullptr, 0};
    EXPECT_EQ(
        LookupEntryNotation(&longer, &list_, engine_->Morphology(), engine_->CharClass(), nullptr),
        VELT_OK);
    EXPECT_EQ(list_.GetCount(), 0);
    // Dropping one trailing blank brings the same text down to 127, and now its article is added.
    // The count of 1 also confirms that the two earlier calls added nothing.
    text.resize(127);
    const tagMorphInput fits = {text.c_str(), text.size(), 0, 0, nullptr, 0};
    EXPECT_EQ(
        LookupEntryNotation(&fits, &list_, engine_->Morphology(), engine_->CharClass(), nullptr),
        VELT_OK);
    EXPECT_EQ(list_.GetCount(), 1);
}

} // namespace
