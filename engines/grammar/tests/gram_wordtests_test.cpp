// The shared word tests over words laid out by the test (and, where a dictionary answers,
// through a grammar object over the small test dictionary): categories, article
// specifications, text and case tests, tags, the abbreviation list, the analytic-form search and
// the conditions on a word of the sentence.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engines/grammar/gram_wordtests.h"
#include "testsupport/gram_fixture.h"

namespace velt::gram {
namespace {

// Tests the word functions on hand-made words, so that each reading, form bit and class number is
// known exactly. A test describes words as WordSpec and ReadingSpec values; LaidOut turns them
// into a working text, word entries and one shared reading array, and points the workspace and
// sentence context at them. LaidOut owns that storage, so it has to live as long as the workspace
// is read, and a new Lay replaces the earlier words. GramWordTests works on a bare workspace,
// while GramWordTestsOverGrammar fills the one inside an opened grammar object, for the functions
// that take the object.
struct ReadingSpec {
    int16_t category;
    std::vector<uint8_t> forms;
    std::vector<int16_t> classes = {};
    uint16_t flags = 0;
};

// A non-empty `second` makes a two-part word: those are the readings of the part after the hyphen.
// `gapAfter` is the text up to the next word, which is how a test puts a comma between two words.
struct WordSpec {
    std::string text; // code page 866, as the working text holds it
    std::vector<ReadingSpec> readings;
    std::vector<ReadingSpec> second = {};
    std::string gapAfter = " ";
};

SentenceReading MakeReading(const ReadingSpec& r, uint8_t textLength) {
    SentenceReading out = {};
    out.flags = r.flags;
    out.form.group = r.category;
    out.form.formLength = textLength;
    out.form.classCount = static_cast<uint8_t>(r.classes.size());
    for (size_t i = 0; i < r.classes.size(); ++i)
        out.form.classes[i] = r.classes[i];
    // Copied only after the classes are filled in, so both forms of the reading carry the same
    // group, length and class numbers.
    out.second = out.form;
    // Form numbers count from the highest bit of each byte. Form 13 goes to byte 1 (13 / 8) as
    // 0x80 >> 5 = 0x04, and form 0 is 0x80 of byte 0.
    for (uint8_t f : r.forms)
        out.formSet[f / 8] |= static_cast<uint8_t>(0x80 >> (f % 8));
    return out;
}

// A workspace and sentence context holding the words one after another.
class LaidOut {
public:
    void Lay(GramWorkspace* w, GramSentenceContext* c, const std::vector<WordSpec>& words) {
        text_.clear();
        // Blanks the whole array, so nothing of an earlier layout stays behind. The readings of
        // all the words together must fit in kSentenceReadingLimit, as `at` is not checked against
        // it.
        readings_.assign(kSentenceReadingLimit, SentenceReading{});
        size_t at = 0;
        w->wordCount = static_cast<uint16_t>(words.size());
        for (size_t i = 0; i < words.size(); ++i) {
            SentenceWord& s = w->words[i];
            s = SentenceWord{};
            // The word's text is appended at the end of the loop body, so the size at this point
            // is the word's own offset.
            s.workingPosition = static_cast<uint16_t>(text_.size());
            s.workingLength = static_cast<uint8_t>(words[i].text.size());
            // The word entry gets a lower-case copy of at most 30 bytes, while the working text
            // keeps the letters as given.
            for (size_t k = 0; k < words[i].text.size() && k < 30; ++k)
                s.text[k] =
                    static_cast<char>(ToLowerCyrillic(static_cast<uint8_t>(words[i].text[k])));
            s.kind = 1;
            s.unitClass = 1;
            // A word's own readings come first and those of its second part follow directly. In
            // the category test word 0 has 2 + 1 readings, so word 1 starts at index 3 and, having
            // three, puts word 2 at 6.
            s.firstReading = static_cast<int16_t>(at);
            s.readingCount = static_cast<uint8_t>(words[i].readings.size());
            s.secondReadingCount = static_cast<uint8_t>(words[i].second.size());
            for (const ReadingSpec& r : words[i].readings)
                readings_[at++] = MakeReading(r, s.workingLength);
            for (const ReadingSpec& r : words[i].second)
                readings_[at++] = MakeReading(r, s.workingLength);
            text_ += words[i].text + words[i].gapAfter;
        }
        // Pointers are taken only now, because text_ may move in memory while it grows in the
        // loop.
        w->text = text_.c_str();
        w->readings = readings_.data();
        c->text = text_.data();
        c->textLength = static_cast<uint16_t>(text_.size());
        c->sentenceEnd = static_cast<uint16_t>(text_.size());
    }

private:
    std::string text_;
    std::vector<SentenceReading> readings_;
};

// "и", "в" and so on in code page 866.
const std::string kWord = "\xE1\xAB\xAE\xA2"; // слов

TEST(GramArticleSpecs, ParsingAndMatching) {
    ArticleSpec aux;
    ASSERT_EQ(ParseArticleSpec(kAuxiliarySpec, &aux), 0);
    // The part before "$" is the stem and the numbers after it are kept in their order, here four
    // of them from 941 to 3.
    EXPECT_EQ(std::string(aux.stem, aux.stemLength), "\xA1\xE3\xA4");
    ASSERT_EQ(aux.count, 4);
    EXPECT_EQ(aux.numbers[0], 941);
    EXPECT_EQ(aux.numbers[3], 3);
    ArticleSpec relative;
    ASSERT_EQ(ParseArticleSpec(kRelativeSpec, &relative), 0);
    // Builds a dictionary record by hand. The stem and the numbers must fit the record's fixed
    // arrays, as neither copy checks a bound.
    const auto record = [](int16_t group, const std::string& stem, std::vector<int16_t> classes) {
        PackedFormRecord r = {};
        r.group = group;
        r.textLength = static_cast<uint8_t>(stem.size());
        std::memcpy(r.text, stem.data(), stem.size());
        r.classCount = static_cast<uint8_t>(classes.size());
        for (size_t i = 0; i < classes.size(); ++i)
            r.classes[i] = classes[i];
        return r;
    };
    const std::string bud = "\xA1\xE3\xA4";
    const std::string kotor = "\xAA\xAE\xE2\xAE\xE0";
    // `wanted` is a reference, so aux and relative have to be parsed before the table is used. The
    // first rows vary one thing at a time from a match; the row with a fifth number shows that
    // extra numbers in the record break it.
    const struct {
        const char* name;
        PackedFormRecord record;
        const ArticleSpec& wanted;
        bool matches;
    } cases[] = {
        {"auxiliary", record(17, bud, {941, 59, 1, 3}), aux, true},
        {"a fifth number", record(17, bud, {941, 59, 1, 3, 7}), aux, false},
        {"another stem", record(17, "\xA1\xEB", {941, 59, 1, 3}), aux, false},
        {"another first number", record(17, bud, {940, 59, 1, 3}), aux, false},
        // Group 1: a fourth number with its low four bits clear counts as none, on either side.
        {"16 against 3", record(1, kotor, {526, 0, 0, 16}), relative, false},
        {"3 against 3", record(1, kotor, {526, 0, 0, 3}), relative, true},
        {"16 against 3 outside group 1", record(17, kotor, {526, 0, 0, 16}), relative, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ArticleSpecMatches(c.record, c.wanted), c.matches) << c.name;
    // The same rule seen from the specification's side: 32 has its low four bits clear, so in
    // group 1 the four numbers 526 0 0 32 match a record that holds only 526 0 0.
    ArticleSpec group1;
    ASSERT_EQ(ParseArticleSpec("\xAA$526 0 0 32", &group1), 0);
    EXPECT_TRUE(ArticleSpecMatches(record(1, "\xAA", {526, 0, 0}), group1));
    ArticleSpec bad;
    EXPECT_EQ(ParseArticleSpec("\xA1$94100", &bad), 2);   // a number of five characters
    EXPECT_EQ(ParseArticleSpec("\xA1\xE3\xA4", &bad), 2); // no "$"
    // A stem of 31 characters is refused with the same answer, 2, as a malformed number or a
    // missing "$".
    EXPECT_EQ(ParseArticleSpec((std::string(31, 'a') + "$1").c_str(), &bad), 2);
}

class GramWordTests : public ::testing::Test {
protected:
    void Lay(const std::vector<WordSpec>& words) { layout_.Lay(&w_, &c_, words); }
    uint8_t Category(uint16_t index, int selector, int test, int32_t expectCode = 0) {
        // Preset to 7, which is no valid answer. The refused calls expect 0 here, so they also
        // check that the result is cleared on an error.
        uint8_t out = 7;
        EXPECT_EQ(WordHasCategory(&w_, index, selector, test, &out), expectCode) << test;
        return out;
    }

    GramWorkspace w_;
    GramSentenceContext c_;
    LaidOut layout_;
};

TEST_F(GramWordTests, CategoriesOfTheSelectedReadings) {
    // Word 0 has two parts, and the selector picks between them: test 5 holds for selector 0 but
    // not for selector 2, and test 4 for selector 2 but not for selector 1. Words 0 and 2 both
    // have a reading of category 1, yet test 1 holds only for word 0; the two readings differ in
    // the fourth class number (8 and 4) and in the flags.
    Lay({{kWord, {{1, {0}, {1, 0, 0, 8}}, {0, {1}}}, {{17, {13}}}},
         {kWord, {{16, {16}}, {14, {0}}, {2, {0}}}},
         {kWord, {{5, {0}, {503}}, {1, {0}, {1, 0, 0, 4}, 0x04}}}});
    const struct {
        uint16_t word;
        int selector;
        int test;
        uint8_t out;
    } cases[] = {
        {0, 0, 1, 1},   {0, 0, 5, 1},   {0, 2, 5, 0},  {0, 2, 4, 1},  {0, 1, 4, 0},
        {0, 0, 520, 0}, {1, 0, 4, 1},   {1, 0, 7, 1},  {1, 0, 8, 1},  {1, 0, 9, 0},
        {1, 0, 14, 1},  {1, 0, 520, 0}, {2, 0, 2, 1},  {2, 0, 11, 1}, {2, 0, 12, 1},
        {2, 0, 13, 0},  {2, 0, 1, 0},   {0, 0, 19, 0}, {1, 0, 19, 0}, {2, 0, 19, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Category(c.word, c.selector, c.test), c.out)
            << "word " << c.word << " selector " << c.selector << " test " << c.test;
    // Tests 3 and 18 are refused with 4, and a selector of 3 with 2.
    EXPECT_EQ(Category(0, 0, 3, 4), 0);
    EXPECT_EQ(Category(0, 0, 18, 4), 0);
    EXPECT_EQ(Category(0, 3, 1, 2), 0);
    uint16_t parts = 0;
    EXPECT_EQ(GetWordPartCount(&w_, 0, &parts), 0);
    EXPECT_EQ(parts, 2);
    EXPECT_EQ(GetWordPartCount(&w_, 1, &parts), 0);
    EXPECT_EQ(parts, 1);
}

TEST_F(GramWordTests, TextOfAHyphenatedWordsParts) {
    // северо-восток, a two-part word; лес, a one-part word.
    const std::string north = "\xE1\xA5\xA2\xA5\xE0\xAE";
    const std::string east = "\xA2\xAE\xE1\xE2\xAE\xAA";
    Lay({{north + "-" + east, {{0, {0}}}, {{0, {0}}}}, {"\xAB\xA5\xE1", {{0, {0}}}}});
    // Selector 0 compares the whole text, 1 the part before the hyphen and 2 the part after it.
    // Asking a one-part word for its second part answers 0 and is no error, and a mere beginning
    // of the word does not count as equal.
    const struct {
        uint16_t word;
        int selector;
        std::string text;
        uint8_t out;
    } cases[] = {
        {0, 2, east, 1},       {0, 1, north, 1},          {0, 0, north + "-" + east, 1},
        {0, 2, north, 0},      {1, 2, "\xAB\xA5\xE1", 0}, {1, 0, "\xAB\xA5\xE1", 1},
        {1, 0, "\xAB\xA5", 0},
    };
    for (const auto& c : cases) {
        uint8_t out = 7;
        EXPECT_EQ(WordTextEquals(&w_, &c_, c.text.c_str(), c.word, c.selector, &out), 0);
        EXPECT_EQ(out, c.out) << "word " << c.word << " selector " << c.selector;
    }
    uint8_t out = 0;
    // Without a sentence context the call is refused with 6.
    EXPECT_EQ(WordTextEquals(&w_, nullptr, "x", 0, 0, &out), 6);
}

TEST_F(GramWordTests, TagsInTheAdditionalInformation) {
    Lay({{kWord, {{0, {0}}, {0, {0}}}}});
    // Reading 0: "XX 1" and "QF PRE_VERB"; reading 1: "QF PRE_VERBS".
    const std::string pool = std::string("XX 1\0QF PRE_VERB\0QF PRE_VERBS\0", 30);
    // The workspace only borrows the pool. The size is carried separately because the texts are
    // divided by zero bytes.
    w_.addInfoText = pool.data();
    w_.addInfoSize = pool.size();
    SentenceReading* r = const_cast<SentenceReading*>(w_.readings);
    // addInfoKey is an offset into the pool and addInfoPlace a length in bytes. Reading 0 takes 5
    // + 12 = 17 bytes from offset 0, its two texts with their zero bytes; reading 1 takes the 13
    // bytes from offset 17.
    r[0].addInfoKey = 0;
    r[0].addInfoPlace = 17;
    r[1].addInfoKey = 17;
    r[1].addInfoPlace = 13;
    const auto has = [&](int selector, const char* tag) {
        uint8_t out = 7;
        EXPECT_EQ(WordHasLemma(&w_, 0, selector, tag, &out), 0);
        return out;
    };
    EXPECT_EQ(has(0, "PRE_VERB"), 1);
    EXPECT_EQ(has(0, "PRE_VERBS"), 1);
    // "XX 1" lies within reading 0's bytes, but XX is not the tag after a QF, so it is not found.
    EXPECT_EQ(has(0, "XX"), 0);
    r[0].addInfoPlace = 0; // reading 0 without information: only PRE_VERBS is left
    // PRE_VERB is only the beginning of the PRE_VERBS that is left: tags are compared whole.
    EXPECT_EQ(has(0, "PRE_VERB"), 0);
    uint8_t out = 0;
    // An empty tag and a selector out of range are both refused with 2.
    EXPECT_EQ(WordHasLemma(&w_, 0, 0, "", &out), 2);
    EXPECT_EQ(WordHasLemma(&w_, 0, 5, "PRE_VERB", &out), 2);
}

TEST_F(GramWordTests, TheAbbreviationListAndANextTextItBegins) {
    const auto block = [&](const std::string& lines) {
        // The list ends with two '\r' bytes, and abbreviationSize counts them along with the
        // lines.
        w_.abbreviations.reset(new char[lines.size() + 2]);
        std::memcpy(w_.abbreviations.get(), lines.data(), lines.size());
        w_.abbreviations[lines.size()] = '\r';
        w_.abbreviations[lines.size() + 1] = '\r';
        w_.abbreviationSize = lines.size() + 2;
    };
    // The explicit 11 is needed for the zero bytes inside: 4 letters, 2 zeros, 4 letters, 1 zero.
    // The doubled zero checks that an empty line does not hide the entry after it.
    block(std::string("\xA4\xA2\xE3\xE5\0\0\xE2\xE0\xA5\xE5\0", 11)); // двух, трех
    const std::string two = "\xA4\xA2\xE3\xE5";
    const std::string threeFloors = "\xE2\xE0\xA5\xE5\xED\xE2\xA0\xA6";
    const struct {
        std::string word;
        std::string next;
        uint8_t out;
    } cases[] = {
        {two, threeFloors, 2},
        {two, "\xED\xE2\xA0\xA6", 1},
        {two, "\xE2\xE0", 1},             // the next text shorter than the line
        {"\xA4\xA2\xE3", threeFloors, 0}, // a prefix of a line is no line
    };
    for (const auto& c : cases) {
        uint8_t out = 7;
        EXPECT_EQ(FindInAbbreviationList(&w_, c.word.data(), c.word.size(), c.next.data(),
                                         c.next.size(), &out),
                  0);
        EXPECT_EQ(out, c.out);
    }
    // A list with nothing but its end mark is searched and answers 0, whereas having no list at
    // all, below, is refused with 6.
    block("");
    uint8_t out = 7;
    EXPECT_EQ(FindInAbbreviationList(&w_, two.data(), two.size(), nullptr, 0, &out), 0);
    EXPECT_EQ(out, 0);
    w_.abbreviations.reset();
    EXPECT_EQ(FindInAbbreviationList(&w_, two.data(), two.size(), nullptr, 0, &out), 6);
}

// Over a grammar object: its workspace is laid out by the test.
class GramWordTestsOverGrammar : public GramDictionaryTest {
protected:
    void SetUp() override {
        GramDictionaryTest::SetUp();
        handle_ = Init();
        ASSERT_EQ(Open(handle_, path_), 0);
        object_ = LookUpHandle(handle_);
    }
    void Lay(const std::vector<WordSpec>& words) {
        // Writes over the workspace and sentence context of the opened object, so functions that
        // get only the object see the words laid out here.
        layout_.Lay(&object_->Workspace(), &object_->Sentence(), words);
        // An auxiliary is known by its own text and class numbers.
    }

    uint16_t handle_ = 0;
    CVELT_Grammar* object_ = nullptr;
    LaidOut layout_;
};

const std::string kAuxiliary = "\xA1\xE3\xA4\xA5\xE2"; // будет
// Category 17 with the class numbers 941 59 1 3. The tests lay it with the first three letters of
// kAuxiliary, which gives the stem and numbers that match kAuxiliarySpec in the article test.
const ReadingSpec kAuxiliaryReading = {17, {3}, {941, 59, 1, 3}};
const ReadingSpec kInfinitive = {16, {0}, {700}};
const ReadingSpec kPassable = {5, {0}, {480}};

TEST_F(GramWordTestsOverGrammar, TheVerbOfAnAnalyticForm) {
    // будет, two passable words, an infinitive: distance 3; a comma after the first passable
    // word ends the search.
    Lay({{kAuxiliary.substr(0, 3), {kAuxiliaryReading}},
         {kWord, {kPassable}},
         {kWord, {kPassable}},
         {kWord, {kInfinitive}}});
    // The search starts at word 0 and passes words 1 and 2 to reach the infinitive at word 3, so
    // the distance is 3 - 0 = 3.
    int16_t distance = -1;
    uint8_t found = 7;
    EXPECT_EQ(FindNextHeadWord(object_, 0, 0, &distance, 4, &found, 1), 0);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(distance, 3);
    // The end index is exclusive: with 3 the infinitive at word 3 is not looked at.
    EXPECT_EQ(FindNextHeadWord(object_, 0, 0, &distance, 3, &found, 1), 0);
    EXPECT_EQ(found, 0); // the search end comes first
    Lay({{kAuxiliary.substr(0, 3), {kAuxiliaryReading}},
         {kWord, {kPassable}, {}, ", "},
         {kWord, {kPassable}},
         {kWord, {kInfinitive}}});
    EXPECT_EQ(FindNextHeadWord(object_, 0, 0, &distance, 4, &found, 1), 0);
    EXPECT_EQ(found, 0);
    // The distance left by the earlier successful search is put back to 0 when nothing is found.
    EXPECT_EQ(distance, 0);
    // A word that is not passable ends it too.
    Lay({{kAuxiliary.substr(0, 3), {kAuxiliaryReading}},
         {kWord, {{0, {0}}}},
         {kWord, {kInfinitive}}});
    EXPECT_EQ(FindNextHeadWord(object_, 0, 0, &distance, 3, &found, 1), 0);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(FindNextHeadWord(nullptr, 0, 0, &distance, 3, &found, 1), 2);
}

TEST_F(GramWordTestsOverGrammar, ConditionsOnAWordOfTheSentence) {
    // Word 2 is for the scan over readings: form 4 is in both its first reading (category 2) and
    // its third (category 0), so the filter decides which of them can satisfy a condition.
    Lay({{kAuxiliary.substr(0, 3), {kAuxiliaryReading}},
         {kWord, {kInfinitive}},
         {kWord, {{2, {4}}, {0, {1, 7}}, {0, {4}}}}});
    // 557 on the auxiliary before an infinitive: side 1, distance 1, the filter gets 16.
    int16_t distance = -1;
    uint16_t filter = 0;
    uint8_t out = 7;
    ASSERT_EQ(RunGrammarModelCheck(object_, 0, 0, &distance, 3, 557, &filter, 0, &out), 0);
    EXPECT_EQ(out, 1);
    EXPECT_EQ(distance, 1);
    // 16 is the category of the infinitive that was found. The filter is written even though its
    // use as a condition is switched off by the 0 after it.
    EXPECT_EQ(filter, 16);
    // 571 (a finite form without a construction) no longer holds for it.
    ASSERT_EQ(RunGrammarModelCheck(object_, 0, 0, &distance, 3, 571, &filter, 0, &out), 0);
    EXPECT_EQ(out, 0);
    // The scan goes past readings that fail: 564 holds in the first reading of category 2, 558
    // in the second; with the filter on category 0 only the noun readings take part.
    filter = 0;
    ASSERT_EQ(RunGrammarModelCheck(object_, 2, 0, &distance, 3, 558, &filter, 0, &out), 0);
    EXPECT_EQ(out, 1);
    EXPECT_EQ(filter, 0);
    // With the filter on category 2 only the first reading takes part, so 558, which held in the
    // second one just before, now fails.
    filter = 2;
    ASSERT_EQ(RunGrammarModelCheck(object_, 2, 0, &distance, 3, 558, &filter, 1, &out), 0);
    EXPECT_EQ(out, 0);
    filter = 0;
    ASSERT_EQ(RunGrammarModelCheck(object_, 2, 0, &distance, 3, 564, &filter, 1, &out), 0);
    EXPECT_EQ(out, 1); // the third reading
    // A part selector of 3 is refused with 2. `out` still held 1 from the call before, so the 0
    // expected next shows that the refusal clears it.
    EXPECT_EQ(RunGrammarModelCheck(object_, 2, 3, &distance, 3, 564, &filter, 0, &out), 2);
    EXPECT_EQ(out, 0);
}

} // namespace
} // namespace velt::gram
