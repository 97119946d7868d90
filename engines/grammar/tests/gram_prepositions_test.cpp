// Phase 5 over sentences laid out by the test: the letter classes, the compiled-in table of
// preposition forms and word lists, the case class of the next word, and each pair's choice
// between its short and long form with the describer's proposal.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engines/grammar/gram_grammar.h"
#include "engines/grammar/gram_prepositions.h"
#include "testsupport/gramsentence.h"
#include "store/writers/ruslex.h"

namespace velt::gram {
namespace {

using test::GramReadingSpec;
using test::GramWordSpec;
using test::RusText;

// Checks all 256 byte values in each mode against an expectation built from the letter lists. A
// capital must get the class of its small letter, and a byte that is no Russian letter must get 0.
TEST(GramPrepositions, LetterClassesOfEveryByteInTheThreeModes) {
    const std::string lower = RusText("абвгдежзийклмнопрстуфхцчшщъыьэюя");
    const std::string upper = RusText("АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ");
    // The letters of each class as the modes list them; ё is 0xF1 and Ё 0xF0 in code page 866.
    const struct {
        int mode;
        std::string two, one; // every other letter is class 4 (mode 2: class 1)
        int rest;
        // The letter ё needs its own column because it is missing from both alphabet strings
        // below. It goes with the class 2 letters in modes 1 and 2 but falls to 4 in mode 3.
        int yo;
    } modes[] = {
        {1, RusText("аеиоуыэюя"), RusText("йъь"), 4, 2},
        {2, RusText("еиьюя"), "", 1, 2},
        {3, RusText("аиоуыэ"), RusText("ъь"), 4, 4},
    };
    for (const auto& m : modes) {
        for (int b = 0; b < 256; ++b) {
            const auto c = static_cast<uint8_t>(b);
            int expected = 0;
            // Both alphabets list the letters in the same order, so a position found in either one
            // indexes the small letter in lower. If the two strings got out of step, capitals
            // would be checked against the wrong letter.
            const size_t atLower = lower.find(static_cast<char>(c));
            const size_t atUpper = upper.find(static_cast<char>(c));
            const size_t at = atLower != std::string::npos ? atLower : atUpper;
            if (at != std::string::npos) {
                const char letter = lower[at];
                // For example, й is in the class 1 list of mode 1 and gives 1. In mode 2 it is in
                // neither list and gives that mode's rest, also 1, and in mode 3 it gives the
                // rest, 4.
                expected = m.two.find(letter) != std::string::npos   ? 2
                           : m.one.find(letter) != std::string::npos ? 1
                                                                     : m.rest;
            } else if (c == 0xF0 || c == 0xF1) {
                expected = m.yo;
            }
            EXPECT_EQ(ClassifyLetter(c, m.mode), expected) << "mode " << m.mode << " byte " << b;
        }
    }
    // 0xA0 is the letter а in code page 866, which mode 1 puts in class 2. The 0 expected here
    // therefore comes from the mode being outside 1 to 3, not from the byte.
    EXPECT_EQ(ClassifyLetter(0xA0, 0), 0);
    EXPECT_EQ(ClassifyLetter(0xA0, 4), 0);
}

// Pins the layout of the table by index: the preposition forms come first, then the word lists
// back to back. Inserting or removing a word shifts the start of each list behind it, so the
// ranges have to move with the table.
TEST(GramPrepositions, TheTableHoldsTheFormsAndTheListsAsStored) {
    EXPECT_NE(PrepositionTableEntry(kPrepositionTableSize - 1), nullptr);
    EXPECT_EQ(PrepositionTableEntry(kPrepositionTableSize), nullptr);
    const char* forms[] = {"в",      "во",      "над", "надо", "перед", "передо", "под", "подо",
                           "из-под", "из-подо", "из",  "изо",  "без",   "безо",   "к",   "ко",
                           "с",      "со",      "от",  "ото",  "о",     "об",     "обо"};
    // Short and long forms alternate, so a short form at an even index has its long form right
    // behind it, up to от at 18 and ото at 19. The last group has three members: о at 20, об at 21
    // and обо at 22.
    for (int i = 0; i < kPrepositionForms; ++i)
        EXPECT_EQ(PrepositionTableEntry(i), RusText(forms[i])) << i;
    // Each list starts where the one before it ends: 23 + 78 = 101, 101 + 22 = 123, and so on up
    // to 255 + 64 = 319. The first word is compared as well, so a range with the right numbers
    // over shifted content still fails.
    const struct {
        PrepositionList list;
        int first, count;
        const char* firstWord;
    } lists[] = {
        {kL23, 23, 78, "благо"},   {kL101, 101, 22, "сколько"},    {kL123, 123, 2, "мной"},
        {kL125, 125, 3, "всем"},   {kL128, 128, 2, "мной"},        {kL130, 130, 2, "мной"},
        {kL132, 132, 7, "все"},    {kL139, 139, 3, "всего"},       {kL142, 142, 4, "всего"},
        {kL146, 146, 6, "всего"},  {kL152, 152, 21, "мне"},        {kL173, 173, 8, "вчерашнему"},
        {kL181, 181, 46, "двора"}, {kL227, 227, 13, "вчерашнего"}, {kL240, 240, 5, "всего"},
        {kL245, 245, 7, "что"},    {kL252, 252, 3, "него"},        {kL255, 255, 64, "лба"},
    };
    int total = kPrepositionForms;
    for (const auto& l : lists) {
        const PrepositionListRange range = PrepositionListOf(l.list);
        EXPECT_EQ(range.first, l.first) << l.firstWord;
        EXPECT_EQ(range.count, l.count) << l.firstWord;
        EXPECT_EQ(PrepositionTableEntry(range.first), RusText(l.firstWord)) << l.first;
        total += range.count;
    }
    // The 23 forms and the 18 lists add up to 319 entries. Together with the starts checked above,
    // this shows that the lists cover the rest of the table without a gap or an overlap.
    EXPECT_EQ(total, kPrepositionTableSize);
    // Stored as they are: the misspelt form and the repeated words.
    const std::string typo = RusText("мнениия");
    EXPECT_TRUE(InPrepositionList(kL23, typo.data(), typo.size()));
    // The last entry, index 318, is also the last word of the list that starts at 255, since 255 +
    // 64 - 1 = 318.
    EXPECT_EQ(PrepositionTableEntry(kPrepositionTableSize - 1), RusText("ртам"));
    const std::string cut = RusText("мнени");
    EXPECT_FALSE(InPrepositionList(kL23, cut.data(), cut.size())); // compared whole
}

// Runs the phase on a real grammar object without parsing any text. Lay writes the words and
// readings straight into the object's own workspace and context, Run searches them for a hit, and
// Describe turns that hit into a proposal. Lay has to come before Run, and Describe has to follow
// while the same sentence is still laid out.
class GramPrepositionPhase : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(CreateGrammarObject(1049, &grammar_), VELT_OK);
        void* out = nullptr;
        // The index selects the structure: 0 is the sentence context and 1 the workspace. Both
        // come back as untyped pointers, so each cast must match its index; the compiler cannot
        // catch a swap.
        grammar_->GetContext(0, &out);
        context_ = static_cast<GramSentenceContext*>(out);
        grammar_->GetContext(1, &out);
        workspace_ = static_cast<GramWorkspace*>(out);
    }
    void TearDown() override { grammar_->Release(); }

    void Lay(const std::vector<GramWordSpec>& words) { layout_.Lay(workspace_, context_, words); }
    // The hit goes in by value and comes back changed. An empty one starts at the beginning of the
    // sentence, and an earlier one continues behind it. The check's return value is 0 with or
    // without a finding, so callers must look at hitClass.
    GramHit Run(GramHit hit = {}, uint8_t on = 1) {
        const uint8_t flags[2] = {on, 0};
        EXPECT_EQ(CheckPrepositionFormRules(grammar_, &hit, workspace_->wordCount, 1, flags), 0);
        return hit;
    }
    // The describer's variant: its message, arguments and edit texts.
    struct Proposal {
        uint16_t message = 0;
        std::vector<std::string> args, texts;
    };
    // Call this only with a hit that Run has reported for the sentence now laid out. Only the
    // first edit is given a text buffer here; the text of a second edit is read through the
    // pointer the describer leaves in that edit.
    Proposal Describe(const GramHit& hit) {
        char text[kGramDescriptionText] = {};
        char args[kGramArgumentBytes + 8] = {};
        char first[kGramArgumentBytes + 8] = {};
        GramErrorDescription d = {};
        d.text = text;
        d.args = args;
        d.edits[0].text = first;
        // Starts at a value other than 0, so the check below proves that the describer wrote it.
        uint8_t more = 7;
        EXPECT_EQ(DescribePrepositionFormError(grammar_, &more, 0, &hit, workspace_->wordCount, &d),
                  0);
        EXPECT_EQ(more, 0);
        EXPECT_EQ(d.kind, 2);
        Proposal p;
        p.message = d.messageNumber;
        // The arguments lie one after another, each closed by a zero byte, so the next one starts
        // at strlen + 1. For "о" and "об" in the one-byte code page, the second begins at offset
        // 2.
        const char* a = args;
        for (int i = 0; i < d.argCount; ++i, a += std::strlen(a) + 1)
            p.args.emplace_back(a);
        // Each edit is an alternative for the same single word, the preposition itself; the word
        // after it is not touched.
        for (int j = 0; j < d.editCount; ++j) {
            EXPECT_EQ(d.edits[j].mode, 0);
            EXPECT_EQ(d.edits[j].firstWord, hit.firstWord);
            EXPECT_EQ(d.edits[j].wordCount, 1);
            p.texts.emplace_back(d.edits[j].text);
        }
        return p;
    }

    CVELT_Grammar* grammar_ = nullptr;
    GramSentenceContext* context_ = nullptr;
    GramWorkspace* workspace_ = nullptr;
    test::GramSentenceLayout layout_;
};

TEST_F(GramPrepositionPhase, TheFormClassOfTheNextWordByCategory) {
    // Each reading is a category followed by its form numbers. In category 0, forms 3 and 9 share
    // class 0, and 5 and 11 share class 1. With the forms 0, 5 and 3 together, 3 prevails although
    // it stands last. The same number can mean something else in another category: 5 gives class 1
    // in categories 0, 11 and 12, but 2 in category 19.
    const struct {
        std::vector<GramReadingSpec> readings;
        int16_t q;
        int16_t verdict;
    } cases[] = {
        {{{0, {3}}}, 0, 1},
        {{{0, {5}}}, 1, 1},
        {{{0, {9}}}, 0, 1},
        {{{0, {11}}}, 1, 1},
        {{{0, {0}}}, 2, 1},
        {{{0, {0, 5, 3}}}, 0, 1},
        {{{1, {2}}}, 0, 1},
        {{{1, {7}}}, 1, 1},
        {{{1, {10}}}, 3, 1},
        {{{11, {8}}}, 0, 1},
        {{{11, {5}}}, 1, 1},
        {{{12, {3}}}, 0, 1},
        {{{12, {5}}}, 1, 1},
        {{{12, {9}}}, 2, 1},
        {{{13, {13}}}, 0, 1},
        {{{13, {12}}}, 1, 1},
        {{{13, {14}}}, 3, 1},
        {{{14, {0}}}, 0, 1},
        {{{15, {3}}}, 3, 1},
        {{{15, {2}}}, 2, 1},
        {{{19, {5}}}, 2, 1},
        {{{16, {5}}}, 2, 0},
        {{{0, {5}}, {13, {0}}}, 0, 1}, // the last reading decides
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        Lay({{RusText("слово"), cases[i].readings}});
        // The starting values differ from every expected result, so an output the call leaves
        // alone shows up as a failure.
        int16_t verdict = 3, category = -1, q = -1;
        char written[60], lowered[60];
        ASSERT_EQ(GetWordFormInfo(workspace_, 0, written, lowered, &verdict, &category, &q), 0);
        EXPECT_EQ(q, cases[i].q) << i;
        EXPECT_EQ(verdict, cases[i].verdict) << i;
    }
    // Written in capitals: not examined; a preposition before punctuation as particle: not one.
    Lay({{RusText("СЛОВО"), {{0, {5}}}}});
    // The same reading written in small letters gives verdict 1 in the table above, so the
    // capitals alone make the difference. Outputs that are not wanted are passed as null.
    int16_t verdict = 3, q = 0;
    ASSERT_EQ(GetWordFormInfo(workspace_, 0, nullptr, nullptr, &verdict, nullptr, &q), 0);
    EXPECT_EQ(verdict, 0);
    Lay({{RusText("в"), {{2, {0}}, {23, {0}}}, ", "}});
    int16_t category = 0;
    // Reset because the call before left 0 here, which would satisfy the next check even if
    // nothing were written.
    verdict = 2;
    ASSERT_EQ(GetWordFormInfo(workspace_, 0, nullptr, nullptr, &verdict, &category, nullptr), 0);
    EXPECT_EQ(verdict, 0);
    EXPECT_EQ(category, 23);
}

// Each pair's tests with a next word each: the hit's value and the form proposed.
TEST_F(GramPrepositionPhase, EachPairChoosesItsFormByTheNextWord) {
    // Rows that share a word show what decides. With стену in form 3 both о and об stand, while
    // стене in form 5 turns об into о. With сто both в and во stand. Some long forms are accepted
    // without the short one being reported: перед мглой and передо льдом both pass.
    const struct {
        const char* preposition;
        const char* next;
        std::vector<int> forms; // of the next word's noun reading
        const char* due;        // none: no hit
    } cases[] = {
        {"в", "вторник", {3}, "во"},
        {"во", "дворе", {5}, nullptr},
        {"во", "стол", {3}, "в"},
        {"в", "льду", {5}, "во"},
        {"в", "что", {3}, "во"},
        {"в", "мне", {5}, "во"},
        {"в", "сто", {3}, nullptr},
        {"во", "сто", {3}, nullptr},
        {"над", "льдом", {4}, "надо"},
        {"над", "льдинами", {4}, nullptr},
        {"над", "мной", {4}, "надо"},
        {"надо", "всем", {4}, nullptr},
        {"перед", "мглой", {4}, nullptr},
        {"передо", "льдом", {4}, nullptr},
        {"перед", "мной", {4}, "передо"},
        {"под", "что", {3}, "подо"},
        {"подо", "всем", {4}, nullptr},
        {"под", "столом", {4}, nullptr},
        {"из-под", "льда", {1}, "из-подо"},
        {"из-подо", "всех", {1}, nullptr},
        {"из", "льгот", {1}, nullptr},
        {"изо", "дня", {1}, nullptr},
        {"изо", "рта", {1}, nullptr},
        {"из", "рта", {1}, "изо"},
        {"без", "льда", {1}, "безо"},
        {"безо", "всякой", {1}, nullptr},
        {"к", "мне", {2}, "ко"},
        {"ко", "дну", {2}, nullptr},
        {"ко", "стене", {2}, "к"},
        {"к", "стене", {2}, nullptr},
        {"с", "щукой", {4}, "со"},
        {"с", "стеной", {4}, "со"},
        {"со", "всеми", {4}, nullptr},
        {"с", "всхлипом", {4}, nullptr},
        {"со", "вчерашним", {4}, nullptr},
        {"со", "домом", {4}, "с"},
        {"от", "льда", {1}, nullptr}, // «от льда» and «ото льда» are both standard
        {"в", "мнении", {5}, nullptr}, // «в мнении» beside the bookish «во мнении»
        {"с", "временем", {4}, nullptr}, // «с временем» beside the set «со временем»
        {"в", "сне", {5}, "во"},
        {"ото", "всех", {1}, nullptr},
        {"о", "этом", {5}, "об"},
        {"об", "стене", {5}, "о"},
        {"о", "стену", {3}, nullptr},
        {"об", "стену", {3}, nullptr},
        {"обо", "мне", {5}, nullptr},
        {"обо", "стене", {5}, "о"},
        {"о", "мне", {5}, "обо"},
        {"об", "что-то", {3}, "обо"},
        {"о", "него", {3}, "об"},
        {"о", "стол", {0}, nullptr},
    };
    for (const auto& c : cases) {
        // The next word gets a category 0 reading in every row, even where it is a pronoun such as
        // мне, so the rows differ only in spelling and form number. The third word keeps the pair
        // away from the end of the sentence.
        Lay({{RusText(c.preposition), {{2, {0}}}},
             {RusText(c.next), {{0, c.forms}}},
             {RusText("тут"), {{14, {0}}}, "."}});
        const GramHit hit = Run();
        const std::string name = std::string(c.preposition) + " " + c.next;
        EXPECT_EQ(hit.hitClass, c.due ? 3 : 0) << name;
        // Also skips a row whose expected hit is missing: the failure is already recorded, and an
        // empty hit must not reach the describer.
        if (!c.due || hit.hitClass == 0) continue;
        EXPECT_EQ(hit.firstWord, 0) << name;
        const Proposal p = Describe(hit);
        EXPECT_EQ(p.message, 1) << name;
        EXPECT_EQ(p.args, std::vector<std::string>{RusText(c.due)}) << name;
        EXPECT_EQ(p.texts, std::vector<std::string>{RusText(c.due)}) << name;
    }
}

TEST_F(GramPrepositionPhase, TheProposalTakesTheLetterCaseOfThePreposition) {
    // A single capital letter counts as an initial capital, not as a word in capitals, so В
    // becomes Во and not ВО. In the other direction, ВО and Об shrink to one capital letter.
    const struct {
        const char* preposition;
        const char* next;
        const char* due;
    } cases[] = {{"В", "вторник", "Во"}, {"ВО", "стол", "В"}, {"Об", "стене", "О"}};
    for (const auto& c : cases) {
        Lay({{RusText(c.preposition), {{2, {0}}}}, {RusText(c.next), {{0, {5}}}, "."}});
        const GramHit hit = Run();
        ASSERT_EQ(hit.hitClass, 3) << c.preposition;
        EXPECT_EQ(Describe(hit).texts, std::vector<std::string>{RusText(c.due)}) << c.preposition;
    }
    // The next word in capitals is not examined.
    Lay({{RusText("В"), {{2, {0}}}}, {RusText("ВТОРНИК"), {{0, {3}}}, "."}});
    EXPECT_EQ(Run().hitClass, 0);
}

// обо before an accusative consonant-initial form: о or об, two edits over the word.
TEST_F(GramPrepositionPhase, OboBeforeAFormThatTakesEitherShortForm) {
    Lay({{RusText("обо"), {{2, {0}}}}, {RusText("стену"), {{0, {3}}}, "."}});
    const GramHit hit = Run();
    ASSERT_EQ(hit.hitClass, 3);
    // Counting the groups of forms in table order from 1, о, об and обо are the eleventh, and the
    // pair с and со, which gives 9 in the test below, is the ninth.
    EXPECT_EQ(hit.subKind, 11);
    EXPECT_EQ(hit.value1, 3);
    const Proposal p = Describe(hit);
    // Message 2 carries two arguments, one for each form that would do; a proposal with a single
    // form uses message 1. With стене in form 5 the same обо gets only о.
    EXPECT_EQ(p.message, 2);
    EXPECT_EQ(p.args, (std::vector<std::string>{RusText("о"), RusText("об")}));
    EXPECT_EQ(p.texts, (std::vector<std::string>{RusText("о"), RusText("об")}));
}

TEST_F(GramPrepositionPhase, WhatKeepsAWordFromBeingExamined) {
    // о before punctuation; a word that is no preposition; the phase off; the last word.
    Lay({{RusText("о"), {{2, {0}}}, ", "}, {RusText("этом"), {{11, {5}}}, "."}});
    EXPECT_EQ(Run().hitClass, 0);
    Lay({{RusText("в"), {{0, {0}}}}, {RusText("вторник"), {{0, {3}}}, "."}});
    EXPECT_EQ(Run().hitClass, 0);
    // The same words as the case before, but now with a preposition reading. They would give a
    // hit, so the empty result comes from the switched-off flag alone.
    Lay({{RusText("в"), {{2, {0}}}}, {RusText("вторник"), {{0, {3}}}, "."}});
    EXPECT_EQ(Run({}, 0).hitClass, 0);
    Lay({{RusText("в"), {{2, {0}}}, "."}});
    EXPECT_EQ(Run().hitClass, 0);
    // After a hit the search goes on behind it.
    Lay({{RusText("в"), {{2, {0}}}},
         {RusText("вторник"), {{0, {3}}}},
         {RusText("с"), {{2, {0}}}},
         {RusText("щукой"), {{0, {4}}}, "."}});
    GramHit hit = Run();
    EXPECT_EQ(hit.firstWord, 0);
    hit = Run(hit);
    EXPECT_EQ(hit.hitClass, 3);
    EXPECT_EQ(hit.firstWord, 2);
    EXPECT_EQ(hit.subKind, 9);
    // The hit passed in still has class 3. A search that finds nothing more must set it back to 0,
    // or a caller looping until 0 would never stop.
    EXPECT_EQ(Run(hit).hitClass, 0);
}

// A form of чистый before поле lets both forms stand (the test lexicon's record of the form:
// the stem чист with the class numbers 301, 12, 0).
TEST_F(GramPrepositionPhase, InACleanField) {
    // Both forms must pass before the same two words, so the exception has to silence the rule in
    // both directions.
    for (const char* preposition : {"в", "во"}) {
        Lay({{RusText(preposition), {{2, {0}}}},
             {RusText("чистом"), {{1, {5}, 0, 4, {301, 12, 0}}}},
             {RusText("поле"), {{0, {5}}}, "."}});
        EXPECT_EQ(Run().hitClass, 0) << preposition;
    }
    // Another adjective: в stays, во is reported.
    Lay({{RusText("во"), {{2, {0}}}},
         {RusText("чистом"), {{1, {5}, 0, 4, {300, 12, 0}}}},
         {RusText("поле"), {{0, {5}}}, "."}});
    EXPECT_EQ(Run().hitClass, 3);
}

} // namespace
} // namespace velt::gram
