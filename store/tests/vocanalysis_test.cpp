/*
 * Looks words up in vocabularies built from an invented dictionary and checks which readings come
 * back, in what order, with which flags and counts, and what is answered on short room, bad
 * arguments or a damaged block. The fixture opens the dictionary on request, and its Find helper
 * turns the raw items into comparable values while keeping the items themselves for closer checks.
 * Open has to run before a test uses the dictionary. Vocabularies, storages and packers that a
 * test obtains itself have to be released by it, because the fixture compares the number of live
 * references before and after. The last test drives the lookup steps directly on a context instead
 * of going through a vocabulary.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "morph/analysis.h"
#include "store/charclass/charclass.h"
#include "morph/langobject.h"
#include "morph/morftables.h"
#include "store/packing.h"
#include "store/vocabulary.h"
#include "store/vocanalysis.h"
#include "testsupport/dictfixture.h"

namespace velt::test {
namespace {

// A reading as the tests compare them: article word, first class number, form, text, marks
// (0x10, 0x100, 0x200) and parent number.
struct Reading {
    std::string word;
    int16_t classNumber;
    int16_t form;
    std::string text;
    uint32_t marks;
    // Counted from 1 like the item numbers, with 0 for no parent: in "greenish" the special
    // reading is number 2 and has parent 1, the base reading "green".
    int parent;

    // The two ties list the same six fields in the same order. A field added to the struct but not
    // to both ties would be ignored by every expectation.
    bool operator==(const Reading& other) const {
        return std::tie(word, classNumber, form, text, marks, parent) ==
               std::tie(other.word, other.classNumber, other.form, other.text, other.marks,
                        other.parent);
    }
};

// gtest finds this operator through the argument's namespace and prints readings with it when a
// comparison fails. std::dec undoes std::hex, which would otherwise stick to the stream and print
// the parent in hexadecimal too.
std::ostream& operator<<(std::ostream& out, const Reading& r) {
    return out << "{" << r.word << " " << r.classNumber << " &" << r.form << " \"" << r.text
               << "\" 0x" << std::hex << r.marks << std::dec << " ^" << r.parent << "}";
}

// The bits that Find leaves in Reading::marks. The case bits are masked out so that the expected
// tables need not spell them out; tests that care about case read them from last_.
constexpr uint32_t kMarks = VELT_READING_DOTTED | VELT_READING_SPECIAL | VELT_READING_BASE;

// Used for words around the length limit: InitLookupContext refuses 64 characters.
std::string Long(size_t n) {
    return std::string(n, 'a');
}

class VocAnalysisTest : public ::testing::Test {
protected:
    // Taken before a test opens anything, so it is the level the count has to fall back to.
    void SetUp() override { live_ = VeltLiveReferences(); }
    // The dictionary is closed before counting, so that what it holds itself is not taken for a
    // leak. A Release forgotten in a test shows up here as a difference.
    void TearDown() override {
        dict_.Close();
        EXPECT_EQ(VeltLiveReferences(), live_);
    }

    // The options are a copy, so the articles added here do not pile up in the caller's layout.
    // "formula" gives "formulas" a second way to split, beside "formul", and "xylyx" is kept out
    // of the trigram model's teaching so that the model has a word to refuse. A failed ASSERT
    // leaves only this function, not the test that called it.
    void Open(DictOptions options = {}) {
        options.extra.push_back(MakeArticle("formula", {kDictNoun}));
        options.extra.push_back(MakeArticle("xylyx", {kDictPlain}));
        options.untaught.push_back("xylyx");
        ASSERT_EQ(dict_.Open(options), VELT_OK);
    }

    // The readings written, in order; the answer and the count go to the optional outputs.
    std::vector<Reading> Find(CVELT_Voc* voc, const std::string& word, uint32_t flags = 0,
                              tagVELTErrorCode* answer = nullptr, uint64_t* total = nullptr) {
        tagAnalysisItem items[16] = {};
        // Goes in as the room of the array and comes back as the number of readings found.
        uint64_t count = 16;
        const tagVELTErrorCode result = voc->FindWordForms(word.c_str(), flags, items, &count);
        if (answer) *answer = result;
        if (total) *total = count;
        std::vector<Reading> readings;
        // When the room is too small, the returned count is larger than the array, so the loop and
        // the copy into last_ are both capped at 16.
        for (uint64_t i = 0; i < count && i < 16; ++i) {
            // Item numbers run from 1 without gaps; parent numbers refer to them.
            EXPECT_EQ(items[i].number, i + 1) << word;
            readings.push_back({items[i].article.word, items[i].article.classes[0],
                                items[i].article.formNumber, items[i].text, items[i].flags & kMarks,
                                items[i].parent});
        }
        // Replaced by each call, so a test has to look at last_ before its next Find.
        last_.assign(items, items + (count < 16 ? count : 16));
        return readings;
    }
    // Asks the dictionary's own vocabulary, so Open must have succeeded.
    std::vector<Reading> Find(const std::string& word, uint32_t flags = 0,
                              tagVELTErrorCode* answer = nullptr) {
        return Find(dict_.Vocabulary(), word, flags, answer);
    }

    InventedDictionary dict_;
    std::vector<tagAnalysisItem> last_;
    int64_t live_ = 0;
};

TEST_F(VocAnalysisTest, ReadingsOfWrittenWords) {
    Open();
    using R = Reading;
    struct Case {
        std::string word;
        uint32_t flags;
        std::vector<Reading> readings;
    };
    // The lists are compared element by element, so the order of the readings is part of each
    // expectation. For "greenish" without flags the base reading "green" comes first as number 1
    // and the special one second with parent 1. With the base left out, the special reading stands
    // alone and its parent falls back to 0.
    const std::vector<Case> cases = {
        {"walk", 0, {R{"walk", 1, 0, "walk", 0, 0}, R{"walk", 10, 0, "walk", 0, 0}}},
        {"walks", 0, {R{"walk", 1, 1, "walks", 0, 0}, R{"walk", 10, 1, "walks", 0, 0}}},
        {"walk's", 0, {R{"walk", 1, 2, "walk's", 0, 0}}},
        // The first matching form only; asking for every form does not repeat an ending that an
        // earlier form had (forms 2 and 4 are both "ed").
        {"walked", 0, {R{"walk", 10, 2, "walked", 0, 0}}},
        {"walked", VELT_NORM_BASE_LETTERS, {R{"walk", 10, 2, "walked", 0, 0}}},
        {"baking", 0, {R{"bak", 11, 3, "baking", 0, 0}}},
        // With the normalisation flags every form whose ending folds onto the written one.
        {"cafe", 0, {R{"caf", 50, 1, "cafe", 0, 0}}},
        {"cafe",
         VELT_NORM_BASE_LETTERS,
         {R{"caf", 50, 1, "cafe", 0, 0}, R{"caf", 50, 2, std::string("caf") + kDictEAcute, 0, 0}}},
        // A word the normalisation changes is matched as written.
        {std::string("caf") + kDictEAcute,
         VELT_NORM_BASE_LETTERS,
         {R{"caf", 50, 2, std::string("caf") + kDictEAcute, 0, 0}}},
        // The longest ending first: "as" of formul, then "s" of formula.
        {"formulas",
         0,
         {R{"formul", 2, 2, "formulas", 0, 0}, R{"formula", 1, 1, "formulas", 0, 0}}},
        {"formula", 0, {R{"formul", 2, 0, "formula", 0, 0}, R{"formula", 1, 0, "formula", 0, 0}}},
        // Flag 1: the first accepted reading only.
        {"walk", VELT_LOOKUP_FIRST, {R{"walk", 1, 0, "walk", 0, 0}}},
        {"formulas", VELT_LOOKUP_FIRST, {R{"formul", 2, 2, "formulas", 0, 0}}},
        // The special form with its base reading; flags 2, 4 and 8.
        {"greenish",
         0,
         {R{"green", 1, 0, "green", VELT_READING_BASE, 0},
          R{"green", 1, 0, "greenish", VELT_READING_SPECIAL, 1}}},
        {"greenish", VELT_LOOKUP_NO_SPECIAL, {}},
        {"greenish", VELT_LOOKUP_NO_BASE, {R{"green", 1, 0, "greenish", VELT_READING_SPECIAL, 0}}},
        {"greenish",
         VELT_LOOKUP_NO_SPECIAL_FORM,
         {R{"green", 1, 0, "green", VELT_READING_BASE, 0}}},
        // A form that is not the special form's base form goes alone before the pair.
        {"greens", 0, {R{"green", 1, 1, "greens", 0, 0}}},
        // The final ".".
        {"etc.", 0, {R{"etc", 30, 0, "etc.", VELT_READING_DOTTED, 0}}},
        {"etc", 0, {R{"etc", 30, 0, "etc.", VELT_READING_DOTTED, 0}}},
        {"etc", VELT_LOOKUP_NO_DOTTED, {}},
        {"walk.", 0, {}},
        {"ohm.", 0, {}},
        // Case: flag 0x20 keeps the readings whose case the class accepts.
        {"WALK",
         VELT_LOOKUP_CASE_FITS,
         {R{"walk", 1, 0, "walk", 0, 0}, R{"walk", 10, 0, "walk", 0, 0}}},
        {"wAlk", 0, {R{"walk", 1, 0, "walk", 0, 0}, R{"walk", 10, 0, "walk", 0, 0}}},
        {"wAlk", VELT_LOOKUP_CASE_FITS, {}},
        {"Chen", VELT_LOOKUP_CASE_FITS, {R{"chen", 40, 0, "Chen", 0, 0}}},
        {"chen", VELT_LOOKUP_CASE_FITS, {}},
        // Nothing.
        {"qqq", 0, {}},
        {"walkz", 0, {}},
        {"", 0, {}},
        {"s", 0, {}},
        {Long(64), 0, {}},
        {Long(63), 0, {}},
    };
    for (const Case& c : cases) {
        tagVELTErrorCode answer = VELT_E_NOT_SUPPORTED;
        EXPECT_EQ(Find(c.word, c.flags, &answer), c.readings)
            << c.word << " 0x" << std::hex << c.flags;
        // Finding nothing is not an error: unknown, empty and overlong words answer VELT_OK with
        // no readings.
        EXPECT_EQ(answer, VELT_OK) << c.word;
    }
}

TEST_F(VocAnalysisTest, CaseFlagsOfReadings) {
    Open();
    Find("walk");
    ASSERT_EQ(last_.size(), 2u);
    EXPECT_EQ(last_[0].flags & VELT_CASE_EXACT, VELT_CASE_EXACT);
    Find("Walk");
    ASSERT_EQ(last_.size(), 2u);
    // Masking with the exact bits leaves just the acceptable ones, so "acceptable" is a part of
    // the "exact" mask. That is why the check for an exact case has to compare with the whole mask
    // instead of testing for non-zero.
    EXPECT_EQ(last_[0].flags & VELT_CASE_EXACT, VELT_CASE_ACCEPTABLE);
    Find("wAlk");
    ASSERT_EQ(last_.size(), 2u);
    EXPECT_EQ(last_[0].flags & VELT_CASE_ACCEPTABLE, 0u);
    // Without the flag that demands a fitting case the word is still found; only the missing bits
    // tell that the class wants "Chen".
    Find("chen");
    ASSERT_EQ(last_.size(), 1u);
    EXPECT_EQ(last_[0].flags & VELT_CASE_ACCEPTABLE, 0u);
    Find("Chen");
    ASSERT_EQ(last_.size(), 1u);
    EXPECT_NE(last_[0].flags & VELT_CASE_ACCEPTABLE, 0u);
}

TEST_F(VocAnalysisTest, TooLittleRoomAnswers54WithTheCount) {
    Open();
    CVELT_Voc* voc = dict_.Vocabulary();
    uint64_t count = 0;
    // Room 0 with no array is a valid way to ask for the number of readings first.
    EXPECT_EQ(voc->FindWordForms("greenish", 0, nullptr, &count), VELT_E_BUFFER_TOO_SMALL);
    EXPECT_EQ(count, 2u);

    tagAnalysisItem items[2] = {};
    // A marker in the second item: with a room of 1 it has to survive the call.
    items[1].article.classCount = 77;
    count = 1;
    EXPECT_EQ(voc->FindWordForms("greenish", 0, items, &count), VELT_E_BUFFER_TOO_SMALL);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(items[0].number, 1);
    EXPECT_STREQ(items[0].text, "green");
    EXPECT_EQ(items[1].article.classCount, 77); // nothing past the room

    // Leaving a reading out does not count it.
    count = 1;
    EXPECT_EQ(voc->FindWordForms("greenish", VELT_LOOKUP_NO_BASE, items, &count), VELT_OK);
    EXPECT_EQ(count, 1u);
    count = 0;
    // The two readings of "wAlk" are dropped for their case before they are counted, so nothing
    // needs room and even room 0 is enough.
    EXPECT_EQ(voc->FindWordForms("wAlk", VELT_LOOKUP_CASE_FITS, nullptr, &count), VELT_OK);
    EXPECT_EQ(count, 0u);

    // Room without an array, and no count.
    count = 3;
    // A missing array is accepted only together with room 0; a room of 3 promises memory that is
    // not there.
    EXPECT_EQ(voc->FindWordForms("walk", 0, nullptr, &count), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(voc->FindWordForms("walk", 0, items, nullptr), VELT_E_BAD_ARGUMENT);
    // No word is an empty one.
    count = 2;
    EXPECT_EQ(voc->FindWordForms(nullptr, 0, items, &count), VELT_OK);
    EXPECT_EQ(count, 0u);
}

TEST_F(VocAnalysisTest, TheTrigramModelRefusesUnknownLetterSequences) {
    Open();
    // The control: without the flag the word is found, so the empty answer below is the model's
    // doing.
    EXPECT_EQ(Find("xylyx").size(), 1u);
    tagVELTErrorCode answer = VELT_E_NOT_SUPPORTED;
    uint64_t count = 99;
    EXPECT_TRUE(Find(dict_.Vocabulary(), "xylyx", VELT_LOOKUP_TRIGRAM, &answer, &count).empty());
    EXPECT_EQ(answer, VELT_OK);
    // Find passes in a room of 16, so the 0 shows that a refused word also resets the count.
    EXPECT_EQ(count, 0u);
    // Taught words pass, also with the final "." and in capitals.
    EXPECT_EQ(Find("walks", VELT_LOOKUP_TRIGRAM).size(), 2u);
    EXPECT_EQ(Find("etc.", VELT_LOOKUP_TRIGRAM).size(), 1u);
    EXPECT_EQ(Find("WALKS", VELT_LOOKUP_TRIGRAM).size(), 2u);

    // A vocabulary without the model does not ask.
    CVELT_Voc* plain = nullptr;
    ASSERT_EQ(dict_.OpenVocabulary(0, &plain, 0), VELT_OK);
    // Same word and same flag as in the refusal above; the vocabulary opened without the model is
    // the only difference.
    EXPECT_EQ(Find(plain, "xylyx", VELT_LOOKUP_TRIGRAM).size(), 1u);
    plain->Release();
}

// Every article is found through its base form, however the vocabulary is cut and laid out:
// words first in their segment and block, value areas, without maps, preloaded.
TEST_F(VocAnalysisTest, EveryArticleIsFoundInEveryLayout) {
    struct Layout {
        const char* name;
        DictOptions options;
        // -1 uses the dictionary's own vocabulary; a value from 0 up opens another one with these
        // flags, which the loop then has to release.
        int32_t openFlags;
    };
    std::vector<Layout> layouts(5);
    layouts[0] = {"default", {}, -1};
    layouts[1] = {"one word per segment", {}, -1};
    layouts[1].options.wordsPerSegment = 1;
    // With one word to a segment and two segments to a block, a block holds at most two words, so
    // each word begins a segment and about every other one begins a block.
    layouts[1].options.segmentsPerBlock = 2;
    layouts[2] = {"value areas", {}, -1};
    layouts[2].options.valueAreas = true;
    layouts[3] = {"no maps", {}, -1};
    layouts[3].options.maps = false;
    layouts[4] = {"preloaded", {}, VELT_VOC_OPEN_PRELOAD};
    for (Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        Open(layout.options);
        CVELT_Voc* voc = dict_.Vocabulary();
        if (layout.openFlags >= 0) {
            ASSERT_EQ(dict_.OpenVocabulary(layout.openFlags, &voc), VELT_OK);
            EXPECT_TRUE(voc->Preloaded());
        }
        int missing = 0;
        for (const _VELT_Article& stored : dict_.Articles()) {
            // A working copy, because the article goes to GetFormText through a non-const pointer
            // and the stored one is const.
            _VELT_Article article = stored;
            char form[64] = {};
            ASSERT_EQ(dict_.Morf()->GetFormText(&article, 0, form, sizeof form), VELT_OK);
            tagVELTErrorCode answer = VELT_E_NOT_SUPPORTED;
            bool found = false;
            // Other readings of the same spelling are allowed: looking for the noun "walk" also
            // brings the verb. It is enough that one reading has this article's word and first
            // class.
            for (const Reading& r : Find(voc, form, 0, &answer))
                found = found || (r.word == stored.word && r.classNumber == stored.classes[0]);
            EXPECT_EQ(answer, VELT_OK) << form;
            // The increment sits behind the && and runs only for an article that was not found.
            // The first four are named and the rest only counted, which keeps the output short
            // when a whole layout fails.
            if (!found && ++missing < 5) ADD_FAILURE() << "not found: " << form;
            EXPECT_EQ(voc->HasWord(&stored), VELT_OK) << stored.word;
        }
        EXPECT_EQ(missing, 0);
        // Only a vocabulary opened by this loop is released here, and before the dictionary it
        // came from is closed; the other one belongs to the dictionary.
        if (voc != dict_.Vocabulary()) voc->Release();
        // The next round opens the same fixture member with another layout, so it has to be closed
        // here and not just in TearDown.
        dict_.Close();
    }
}

TEST_F(VocAnalysisTest, HasWordComparesClassNumbers) {
    Open();
    CVELT_Voc* voc = dict_.Vocabulary();
    // The cast to a const reference makes it legal to take the address of the temporary article.
    // The temporary lives until the end of the full expression, which is long enough for the call
    // but not for keeping the pointer.
    EXPECT_EQ(voc->HasWord(&static_cast<const _VELT_Article&>(MakeArticle("walk", {kDictNoun}))),
              VELT_OK);
    const _VELT_Article verb = MakeArticle("walk", {kDictVerb});
    const _VELT_Article other = MakeArticle("walk", {kDictPlain});
    const _VELT_Article absent = MakeArticle("walkz", {kDictNoun});
    EXPECT_EQ(voc->HasWord(&verb), VELT_OK);
    // The word is there as noun and as verb, but a matching spelling does not suffice: the class
    // has to match as well.
    EXPECT_EQ(voc->HasWord(&other), VELT_E_NO_INFORMATION);
    EXPECT_EQ(voc->HasWord(&absent), VELT_E_NO_INFORMATION);
}

TEST_F(VocAnalysisTest, QueryAnalysesWords) {
    Open();
    CVELT_Voc* voc = dict_.Vocabulary();
    tagAnalysisItem items[4] = {};
    // The second value is the room of the array going in; the number of readings is read from
    // count afterwards.
    tagWordResult result = {VELT_RESULT_READINGS, 4, 0, 0, 0, items, nullptr};
    tagWordRequest request = {VELT_REQUEST_WORD, 0, 1, "Walks"};
    EXPECT_EQ(voc->Query(&request, 0, &result), VELT_OK);
    ASSERT_EQ(result.count, 2u);
    EXPECT_STREQ(items[0].text, "walks");
    EXPECT_EQ(items[1].article.classes[0], kDictVerb);
    EXPECT_EQ(voc->Query(&request, VELT_LOOKUP_FIRST, &result), VELT_OK);
    EXPECT_EQ(result.count, 1u);

    // The readings' articles; twice, through the vocabulary's own array.
    _VELT_Article articles[2] = {};
    request.text = "greenish";
    for (int round = 0; round < 2; ++round) {
        // Filled anew each round, so that both queries start from the same room and neither sees
        // what the other left.
        result = {VELT_RESULT_ARTICLES, 2, 0, 0, 0, articles, nullptr};
        EXPECT_EQ(voc->Query(&request, 0, &result), VELT_OK);
        ASSERT_EQ(result.count, 2u);
        // Articles are listed once per reading, without merging: the base and the special reading
        // of "greenish" both belong to "green", so it appears twice.
        EXPECT_STREQ(articles[1].word, "green");
    }
    result = {VELT_RESULT_ARTICLES, 1, 0, 0, 0, articles, nullptr};
    EXPECT_EQ(voc->Query(&request, 0, &result), VELT_E_BUFFER_TOO_SMALL);
    EXPECT_EQ(result.count, 2u);
    result = {VELT_RESULT_READINGS, 0, 0, 0, 0, nullptr, nullptr};
    EXPECT_EQ(voc->Query(&request, 0, &result), VELT_E_BUFFER_TOO_SMALL);
    EXPECT_EQ(result.count, 2u);

    // Kind 1: the article itself.
    const _VELT_Article stored = MakeArticle("bak", {kDictVerbE});
    const _VELT_Article absent = MakeArticle("bak", {kDictVerb});
    // For this kind the text field points to an article instead of a string. The answer code says
    // everything, so no result is passed.
    request = {VELT_REQUEST_ARTICLE, 0, 1, &stored};
    EXPECT_EQ(voc->Query(&request, 0, nullptr), VELT_OK);
    // "bak" is stored with the class kDictVerbE, so the same word with kDictVerb is not found.
    request.text = &absent;
    EXPECT_EQ(voc->Query(&request, 0, nullptr), VELT_E_NO_INFORMATION);
}

// A vocabulary with every block in memory keeps recent lookups: asked again, it answers as a
// vocabulary that reads its blocks afresh, byte for byte, for every word and flag set, also when
// the room no longer holds what was kept or the word is too long to keep.
TEST_F(VocAnalysisTest, KeptLookupsAnswerAsFreshOnes) {
    Open();
    CVELT_Voc* fresh = dict_.Vocabulary();
    CVELT_Voc* kept = nullptr;
    ASSERT_EQ(dict_.OpenVocabulary(VELT_VOC_OPEN_PRELOAD, &kept), VELT_OK);
    ASSERT_TRUE(kept->Preloaded());
    std::vector<std::string> words = {
        "walk",  "Walks",   "WALKS",    "walk's", "greenish",  "etc.",   "etc",    "xylyx",
        "walkz", "formula", "formulae", "",       "walk-walk", Long(63), Long(64), Long(80)};
    for (const _VELT_Article& stored : dict_.Articles())
        words.push_back(stored.word);
    const uint32_t flagSets[] = {0,
                                 VELT_LOOKUP_FIRST,
                                 VELT_LOOKUP_NO_BASE,
                                 VELT_LOOKUP_CASE_FITS,
                                 VELT_LOOKUP_TRIGRAM,
                                 VELT_LOOKUP_NO_SPECIAL | VELT_LOOKUP_NO_DOTTED};
    const auto query = [](CVELT_Voc* voc, const std::string& word, uint32_t flags, uint64_t room,
                          tagAnalysisItem* items, uint64_t* count) {
        // The readings are compared below with memcmp, which also sees padding and the bytes
        // behind the end of a text. Both arrays start from zeros so that leftovers on the stack
        // cannot make equal readings differ. The size is fixed at four items, so callers must pass
        // arrays of four, whatever the room.
        std::memset(items, 0, 4 * sizeof(tagAnalysisItem));
        tagWordResult result = {VELT_RESULT_READINGS, room, 0, 0, 0, items, nullptr};
        tagWordRequest request = {VELT_REQUEST_WORD, 0, 1, word.c_str()};
        const tagVELTErrorCode answer = voc->Query(&request, static_cast<int32_t>(flags), &result);
        *count = result.count;
        return answer;
    };
    // Round 0 fills the memo, the later rounds are served from it; the room of 1 meets kept
    // lookups of two readings.
    for (int round = 0; round < 3; ++round)
        for (const uint64_t room : {uint64_t{4}, uint64_t{1}, uint64_t{0}})
            for (const std::string& word : words)
                for (const uint32_t flags : flagSets) {
                    SCOPED_TRACE(::testing::Message() << round << " room " << room << " \"" << word
                                                      << "\" 0x" << std::hex << flags);
                    tagAnalysisItem expected[4];
                    tagAnalysisItem got[4];
                    uint64_t expectedCount = 0;
                    uint64_t gotCount = 0;
                    // The fresh vocabulary sets the expectation, the error code included: a room
                    // that is too small must be reported alike by both.
                    const tagVELTErrorCode answer =
                        query(fresh, word, flags, room, expected, &expectedCount);
                    ASSERT_EQ(query(kept, word, flags, room, got, &gotCount), answer);
                    ASSERT_EQ(gotCount, expectedCount);
                    // The count may exceed the room. For "greenish" without flags it is 2 each
                    // time, so room 4 compares two items, room 1 compares one and room 0 none.
                    const uint64_t written = expectedCount < room ? expectedCount : room;
                    for (uint64_t i = 0; i < written; ++i)
                        EXPECT_EQ(std::memcmp(&got[i], &expected[i], sizeof got[i]), 0)
                            << "reading " << i << " " << got[i].text;
                }
    kept->Release();
}

// A block whose segment table leaves it: 2, the readings found before it kept.
TEST_F(VocAnalysisTest, DamagedBlockAnswers2) {
    Open();
    void* out = nullptr;
    ASSERT_EQ(dict_.Language()->QueryInterface(VELT_CID_PACKER, &out), VELT_OK);
    // A void pointer may only be cast back to the type it was made from, here the base interface;
    // the step down to the packer interface comes after that.
    auto* packer = static_cast<CVELT_IPack*>(static_cast<CVELT_IUnknown*>(out));
    VocWriter writer(packer, "VOCW", kDictLangId);
    // "walk" is added second, so it is Articles()[1] in the HasWord check below.
    writer.AddWord("green", {kDictNoun}).AddWord("walk", {kDictNoun});
    Bytes image = writer.Build();
    packer->Release();
    MemoryStorage* storage = MemoryStorage::Make();
    // Stored before the bytes are changed. It serves as the control: the same words and the same
    // query succeed on the intact image, so the failure below comes from the two bytes.
    storage->Put("GOOD", image);
    // The start of the first block, read from the image's offset table, so that the two bytes
    // overwritten next lie inside that block.
    const size_t block = GetU32(image, VocOffsetAt(image, 0));
    image[block + 1] = 0xFF;
    image[block + 2] = 0x7F;
    storage->Put("VOCW", image);

    CVELT_Voc* good = nullptr;
    ASSERT_EQ(CreateVoc(nullptr, &good, dict_.Language(), storage, "GOOD", 0, 1), VELT_OK);
    EXPECT_EQ(Find(good, "walks").size(), 1u);
    good->Release();
    CVELT_Voc* damaged = nullptr;
    ASSERT_EQ(CreateVoc(nullptr, &damaged, dict_.Language(), storage, "VOCW", 0, 1), VELT_OK);
    // Set to VELT_OK beforehand, so the error has to come from the lookup.
    tagVELTErrorCode answer = VELT_OK;
    EXPECT_TRUE(Find(damaged, "walks", 0, &answer).empty());
    EXPECT_EQ(answer, VELT_E_NOT_AVAILABLE);
    // HasWord does not pass the damage on: a word in the unreadable block is answered like one
    // that is absent, where FindWordForms reports the block.
    EXPECT_EQ(damaged->HasWord(&writer.Articles()[1]), VELT_E_NO_INFORMATION);
    damaged->Release();
    storage->Release();
}

TEST_F(VocAnalysisTest, ContextAndReadingSteps) {
    Open();
    tagLookupContext context;
    uint64_t count = 5;
    tagAnalysisItem items[1] = {};
    // Returns 1 when the word can be looked up and 0 when it is empty or too long. The room moves
    // from count to capacity and count restarts at 0. The context goes on using the caller's count
    // and array, so both have to outlive it.
    EXPECT_EQ(InitLookupContext(&context, dict_.Morf(), dict_.Chars(), dict_.Trigram(), "Walk", 0,
                                items, &count),
              1);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(context.capacity, 5u);
    EXPECT_STREQ(context.lower, "walk");
    EXPECT_EQ(context.pattern.kind, 1);
    EXPECT_EQ(TrigramAllows(&context, "xylyx"), 1); // without flag 0x40
    count = 1;
    EXPECT_EQ(InitLookupContext(&context, dict_.Morf(), dict_.Chars(), nullptr, Long(64).c_str(), 0,
                                items, &count),
              0);
    EXPECT_EQ(
        InitLookupContext(&context, dict_.Morf(), dict_.Chars(), nullptr, "", 0, items, &count), 0);

    // AddReading: the form's text is filled; with flag 1 it asks to stop once one was taken.
    count = 1;
    ASSERT_EQ(InitLookupContext(&context, dict_.Morf(), dict_.Chars(), dict_.Trigram(), "walked",
                                VELT_LOOKUP_FIRST | VELT_LOOKUP_TRIGRAM, items, &count),
              1);
    // Now the flag is set and a model is given, so the untaught word is refused while the taught
    // "walked" passes.
    EXPECT_EQ(TrigramAllows(&context, "xylyx"), 0);
    EXPECT_EQ(TrigramAllows(&context, "walked"), 1);
    // Only the article and the form number are set; the text has to come from form 2 of the verb.
    tagAnalysisItem item = {};
    item.article = MakeArticle("walk", {kDictVerb});
    item.article.formNumber = 2;
    EXPECT_EQ(AddReading(&context, &item, nullptr), 0);
    EXPECT_STREQ(items[0].text, "walked");
    EXPECT_EQ(items[0].number, 1);
    EXPECT_EQ(count, 1u);
    // Past the room it is counted, not written.
    item.text[0] = '\0';
    item.article.formNumber = 4;
    // The 0 only asks the caller to stop. A further call still counts its reading, so the count
    // goes to 2 with a room of 1, and that is how a caller learns how much room was needed.
    EXPECT_EQ(AddReading(&context, &item, nullptr), 0);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(items[0].number, 1);
}

} // namespace
} // namespace velt::test
