// The phrase machinery over invented entries: the odometer, workspaces of short phrases, the
// link search and the sentence and span analyses with their answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engines/grammar/gram_links.h"
#include "engines/grammar/gram_phrase.h"
#include "engines/grammar/gram_phrase_analysis.h"
#include "testsupport/gramphrase.h"

namespace velt::gram {
namespace {

using test::Combos;
using test::Join;
using test::PhraseEntrySpec;
using test::PhraseWordSpec;

constexpr int kNom = 0, kGen = 1, kDat = 2, kAcc = 3, kIns = 4, kPrep = 5;

// A preposition's entry: every number, gender and animacy of its cases.
PhraseEntrySpec Preposition(std::initializer_list<int> cases) {
    PhraseEntrySpec e{2, {}};
    for (int c : cases) {
        const auto all = Combos(c);
        e.combinations.insert(e.combinations.end(), all.begin(), all.end());
    }
    return e;
}
PhraseEntrySpec Noun(std::vector<int> combinations) {
    return {0, std::move(combinations)};
}
PhraseEntrySpec Adjective(std::vector<int> combinations, uint8_t flags = 0) {
    return {1, std::move(combinations), flags};
}
PhraseEntrySpec Verb() {
    return {16, {}};
}

class PhraseTest : public testing::Test {
protected:
    int Analyse() {
        const uint8_t* entries[kPhraseWordLimit];
        f_.FirstEntries(entries);
        return AnalyseSentencePhrases(f_.context_, entries);
    }
    std::string Dump() const { return test::DumpPhraseWorkspace(f_.context_->phrase.workspace); }
    std::string BuildAndDump() {
        const uint8_t* entries[kPhraseWordLimit];
        f_.FirstEntries(entries);
        PhrasePrepositionList prepositions = {};
        PartitiveRecord partitive = {};
        PhraseWorkspace* w = &f_.context_->phrase.workspace;
        ResetPhraseWorkspace(w);
        const PhraseSpanRecord span{1, 0, static_cast<int16_t>(f_.context_->wordCount - 1)};
        size_ = MeasurePhraseWorkspace(f_.context_, entries, &prepositions, &partitive, span);
        if (LayOutPhraseWorkspace(w, f_.context_->phrase.area, size_) != 0) ResetPhraseWorkspace(w);
        BuildPhraseLinks(f_.context_, entries, &partitive, prepositions, PhraseSkipRecord{});
        partitive_ = partitive;
        prepositions_ = prepositions;
        return Dump();
    }

    test::GramPhraseFixture f_;
    size_t size_ = 0;
    PartitiveRecord partitive_ = {};
    PhrasePrepositionList prepositions_ = {};
};

TEST_F(PhraseTest, OdometerWalksEveryCombinationFirstWordFastest) {
    struct Case {
        std::vector<int> entryCounts;
        int first, last;
        std::vector<std::string> expected; // choices of the span's words
    } cases[] = {
        {{3}, 0, 0, {"0", "1", "2"}},
        {{2, 3}, 0, 1, {"00", "10", "01", "11", "02", "12"}},
        // A word without entries keeps -1 and is passed over.
        {{2, 0, 2}, 0, 2, {"0-0", "1-0", "0-1", "1-1"}},
        // Only the span moves; the words outside keep their first entry.
        {{2, 2, 2}, 1, 1, {"000", "010"}},
    };
    for (const Case& c : cases) {
        std::vector<PhraseWordSpec> words;
        for (int n : c.entryCounts) {
            PhraseWordSpec w{"дом", {}};
            for (int k = 0; k < n; ++k)
                w.entries.push_back(Noun({k}));
            words.push_back(w);
        }
        f_.Sentence(words);
        const uint8_t* entries[kPhraseWordLimit];
        ReadingOdometer o = {};
        ASSERT_TRUE(BeginReadingCombinations(f_.context_, entries, 60, c.first, c.last, &o));
        std::vector<std::string> seen;
        while (!o.done && seen.size() < 20) {
            std::string s;
            for (size_t j = 0; j < c.entryCounts.size(); ++j) {
                const int choice = static_cast<int>(j) >= c.first && static_cast<int>(j) <= c.last
                                       ? o.choice[j]
                                       : (o.choice[j] >= 0 ? 0 : -1);
                s += choice < 0 ? "-" : std::to_string(choice);
                // The entry pointed at is the choice's.
                if (choice >= 0) {
                    EXPECT_EQ(
                        entries[j],
                        FeatureEntry(f_.context_, f_.context_->wordEntries[j].firstEntry + choice));
                }
            }
            seen.push_back(s);
            NextReadingCombination(&o);
            PointAtChoices(f_.context_, o, entries);
        }
        EXPECT_EQ(seen, c.expected);
    }
}

TEST_F(PhraseTest, OdometerRefusesBadSpans) {
    f_.Sentence({{"и", {}}, {"дом", {Noun({0})}}});
    const uint8_t* entries[kPhraseWordLimit];
    ReadingOdometer o = {};
    EXPECT_FALSE(BeginReadingCombinations(f_.context_, entries, 60, 0, 0, &o)); // no entries
    EXPECT_FALSE(BeginReadingCombinations(f_.context_, entries, 61, 0, 1, &o)); // limit
    EXPECT_FALSE(BeginReadingCombinations(f_.context_, entries, 60, 1, 0, &o)); // reversed
    EXPECT_FALSE(BeginReadingCombinations(f_.context_, entries, 60, 0, 2, &o)); // past the words
    EXPECT_TRUE(BeginReadingCombinations(f_.context_, entries, 60, 0, 1, &o));
    EXPECT_EQ(o.start, 1);
}

TEST_F(PhraseTest, WorkspacesOfShortPhrases) {
    struct Case {
        const char* name;
        std::vector<PhraseWordSpec> words;
        std::string dump;
        int listed = 0; // prepositions that govern no group
    } cases[] = {
        {"в большом доме",
         {{"в", {Preposition({kAcc, kPrep})}},
          {"большом", {Adjective(Join({Combos(kPrep, 0, 0), Combos(kPrep, 0, 2)}))}},
          {"доме", {Noun(Combos(kPrep, 0, 0, 0))}}},
         "groups 2@w2; members 0@w0; links 1@w1; heads w0>0 w1>0"},
        // The plural of a preposition's case: it governs every number.
        {"в домах",
         {{"в", {Preposition({kAcc, kPrep})}}, {"домах", {Noun(Combos(kPrep, 1, 0, 0))}}},
         "groups 1@w1; members 0@w0; links; heads w0>0"},
        // A numeral and its genitive plural noun are two groups.
        {"пять книг",
         {{"пять", {{14, Join({Combos(kNom), Combos(kAcc)})}}},
          {"книг", {Noun(Combos(kGen, 1, 1, 0))}}},
         "groups 0@w0 1@w1; members; links; heads"},
        // A preposition before a word of kind 20 governs no group of its own.
        {"с 5",
         {{"с", {Preposition({kIns})}}, {"5", {{20, {}}}}},
         "groups; members; links; heads",
         1},
        // Two groups before and after an adjective: the nearest following one first.
        {"дом новый дом",
         {{"дом", {Noun(Combos(kNom, 0, 0, 0))}},
          {"новый", {Adjective(Combos(kNom, 0, 0))}},
          {"дом", {Noun(Combos(kNom, 0, 0, 0))}}},
         "groups 0@w0 2@w2; members; links 1@w1; heads w1>1,0"},
    };
    for (const Case& c : cases) {
        f_.Sentence(c.words);
        EXPECT_EQ(BuildAndDump(), c.dump) << c.name;
        EXPECT_LE(size_, kPhraseAreaSize) << c.name;
        EXPECT_EQ(prepositions_.count, c.listed) << c.name;
    }
}

TEST_F(PhraseTest, PartitivePhraseGetsAWidenedGenitivePluralGroup) {
    // один из студентов: a link with flags 0x04, "из", a noun with a genitive-plural reading.
    f_.Sentence({{"один", {Adjective(Combos(kNom, 0, 0), 0x04)}},
                 {"из", {Preposition({kGen})}},
                 {"студентов", {Noun(Join({Combos(kGen, 1, 0, 1), Combos(kAcc, 1, 0, 1)}))}}});
    const std::string dump = BuildAndDump();
    EXPECT_EQ(partitive_.flag, 1) << dump;
    EXPECT_EQ(dump, "groups 2@w2 3@w2; members 1@w1; links 0@w0; heads w1>0 w0>1");
    const PhraseWorkspace& w = f_.context_->phrase.workspace;
    ASSERT_EQ(w.partitiveCount, 1);
    EXPECT_EQ(w.partitiveList[0], 1);
    // The partitive node: genitive plural of the noun, widened over number and case.
    const uint8_t* bits = w.nodeBitmap[3];
    EXPECT_TRUE(TestMaskBit(bits, 9, ((1 * 3 + 0) * 2 + 0) * 6 + kNom, 0));  // "один" agrees
    EXPECT_FALSE(TestMaskBit(bits, 9, ((1 * 3 + 1) * 2 + 0) * 6 + kNom, 0)); // not feminine
    // "один из студентов" finds its link: the sentence analysis has no finding.
    EXPECT_EQ(Analyse(), kSentenceNothing);
}

TEST_F(PhraseTest, SentenceTypes) {
    struct Case {
        const char* name;
        std::vector<PhraseWordSpec> words;
        int type;
        int keyWord; // -1 none
    } cases[] = {
        {"verbs only", {{"идёт", {Verb()}}, {"шёл", {Verb()}}}, kSentenceNothing, -1},
        {"a preposition only",
         {{"в", {Preposition({kPrep})}}, {"идёт", {Verb()}}},
         kSentenceNoGroup,
         -1},
        {"в доме",
         {{"в", {Preposition({kPrep})}}, {"доме", {Noun(Combos(kPrep, 0, 0, 0))}}},
         kSentenceNothing,
         -1},
        {"a preposition with no agreeing group",
         {{"стол", {Noun(Combos(kNom, 0, 0, 0))}},
          {"в", {Preposition({kPrep})}},
          {"дом", {Noun(Combos(kNom, 0, 0, 0))}}},
         kSentenceLoosePreposition,
         1},
        {"an adjective agreeing with nothing",
         {{"новая", {Adjective(Combos(kNom, 0, 1))}}, {"дом", {Noun(Combos(kNom, 0, 0, 0))}}},
         kSentenceLooseAdjective,
         0},
        // A marked word with an empty bitmap is a cluster of its own, never explained.
        {"an adjective with an empty bitmap",
         {{"дом", {Noun(Combos(kNom, 0, 0, 0))}}, {"такой", {Adjective({})}}},
         kSentenceLooseAdjective,
         1},
        {"a noun only prepositional, without preposition",
         {{"доме", {Noun(Combos(kPrep, 0, 0, 0))}}, {"стоит", {Verb()}}},
         10,
         0},
        // The adjective after "в" agrees with it but belongs to another group.
        {"в новому дому книгу",
         {{"в", {Preposition({kAcc})}},
          {"новому", {Adjective(Join({Combos(kAcc, 0, 1), Combos(kDat, 0, 0)}))}},
          {"дому", {Noun(Combos(kDat, 0, 0, 0))}},
          {"книгу", {Noun(Combos(kAcc, 0, 1, 0))}}},
         7,
         0},
    };
    for (const Case& c : cases) {
        f_.Sentence(c.words);
        ResetPhraseResults(f_.context_);
        EXPECT_EQ(Analyse(), c.type) << c.name;
        if (c.keyWord >= 0) {
            EXPECT_EQ(f_.context_->phrase.keyWord, c.keyWord) << c.name;
        }
    }
    // Type 7 names the word after the preposition too.
    EXPECT_EQ(f_.context_->phrase.secondKeyWord, 1);
    EXPECT_EQ(AnalyseSentencePhrases(nullptr, nullptr), kSentenceNoContext);
}

TEST_F(PhraseTest, GroupsNestAtMostThreeDeep) {
    // a b c C B A: each adjective agrees only with its own noun.
    const auto nested = [](int depth) {
        std::vector<PhraseWordSpec> words;
        for (int i = 0; i < depth; ++i)
            words.push_back({"нов", {Adjective({i * 6})}});
        for (int i = depth - 1; i >= 0; --i)
            words.push_back({"дом", {Noun({i * 6})}});
        return words;
    };
    f_.Sentence(nested(3));
    ResetPhraseResults(f_.context_);
    EXPECT_EQ(Analyse(), kSentenceNothing); // accepted
    f_.Sentence(nested(4));
    ResetPhraseResults(f_.context_);
    EXPECT_EQ(Analyse(), kSentenceNothingFound); // no assignment passes the nesting test
}

TEST_F(PhraseTest, WorkspaceAbove2880BytesGives11) {
    std::vector<PhraseWordSpec> words;
    for (int i = 0; i < 30; ++i) {
        words.push_back({"пять", {{78, Combos(kNom)}}});
        words.push_back({"новых", {Adjective(Combos(kGen, 1))}});
    }
    f_.Sentence(words);
    ResetPhraseResults(f_.context_);
    EXPECT_EQ(Analyse(), kSentenceTooLarge);
}

TEST_F(PhraseTest, StepBudgetIsSharedAcrossTheSentence) {
    f_.Sentence({{"в", {Preposition({kPrep})}}, {"доме", {Noun(Combos(kPrep, 0, 0, 0))}}});
    ResetPhraseResults(f_.context_);
    EXPECT_EQ(Analyse(), kSentenceNothing);
    EXPECT_GE(f_.context_->phrase.stepsUsed, 2);
    // The budget nearly spent: the link search's step passes it.
    f_.context_->phrase.stepsUsed = kPhraseStepBudget - 1;
    EXPECT_EQ(Analyse(), kSentenceOutOfSteps);
    // Spent: the analysis answers at once.
    EXPECT_EQ(Analyse(), kSentenceOutOfSteps);
    ResetPhraseResults(f_.context_);
    EXPECT_EQ(Analyse(), kSentenceNothing);
    // The search over the combinations then leaves the sentence not analysed (no rule reports on
    // it), though the combinations before had a type.
    f_.Sentence({{"в", {Preposition({kPrep})}}, {"дом", {Noun(Combos(kNom, 0, 0, 0))}}});
    ResetPhraseResults(f_.context_);
    f_.context_->phrase.stepsUsed = kPhraseStepBudget;
    EXPECT_EQ(SearchReadingCombinations(f_.context_), 0);
    EXPECT_EQ(f_.context_->phrase.analysisResult, 0);
}

TEST_F(PhraseTest, SearchOverCombinationsEndsAtAFineReading) {
    // "доме" read first as a nominative (no link for "в"), then as the prepositional.
    f_.Sentence({{"в", {Preposition({kPrep})}},
                 {"доме", {Noun(Combos(kNom, 0, 0, 0)), Noun(Combos(kPrep, 0, 0, 0))}}});
    ResetPhraseResults(f_.context_);
    EXPECT_EQ(SearchReadingCombinations(f_.context_), 0);
    EXPECT_EQ(f_.context_->phrase.combinations, 2);
    // Only the nominative: the first combination's finding stays.
    f_.Sentence({{"в", {Preposition({kPrep})}}, {"дом", {Noun(Combos(kNom, 0, 0, 0))}}});
    ResetPhraseResults(f_.context_);
    EXPECT_EQ(SearchReadingCombinations(f_.context_), 1);
    EXPECT_EQ(f_.context_->phrase.sentenceType, kSentenceLoosePreposition);
    EXPECT_EQ(f_.context_->phrase.keyWord, 0);
}

class SpanTest : public PhraseTest {
protected:
    int32_t Span(int first, int last, uint8_t* flag, uint8_t* bitmap) {
        return AnalysePhraseReadings(f_.dic_, static_cast<uint16_t>(first),
                                     static_cast<uint16_t>(last), f_.context_->wordCount, flag,
                                     bitmap, 9);
    }
};

TEST_F(SpanTest, AnswersWhetherTheEndsAgree) {
    f_.Sentence({{"большом", {Adjective({0}), Adjective(Combos(kPrep, 0, 0))}},
                 {"доме", {Noun(Combos(kPrep, 0, 0, 0))}},
                 {"большой", {Adjective(Combos(kNom, 0, 1))}},
                 {"и", {}}});
    uint8_t flag = 9, bitmap[9];
    // The second entry of the first word agrees.
    EXPECT_EQ(Span(0, 1, &flag, bitmap), 0);
    EXPECT_EQ(flag, 1);
    EXPECT_TRUE(TestMaskBit(bitmap, 9, kPrep, 0));
    EXPECT_FALSE(TestMaskBit(bitmap, 9, 36 + kPrep + 12, 0));
    // No reading makes them agree: flag 0.
    EXPECT_EQ(Span(1, 2, &flag, bitmap), 0);
    EXPECT_EQ(flag, 0);
    // One word: the bitmap of its first node.
    EXPECT_EQ(Span(2, 2, &flag, bitmap), 0);
    EXPECT_EQ(flag, 1);
    EXPECT_TRUE(TestMaskBit(bitmap, 9, Combos(kNom, 0, 1)[0], 0));
    // No readings at all: flag 1 and every bit.
    EXPECT_EQ(Span(3, 3, &flag, bitmap), 0);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(bitmap[0], 0xFF);
    EXPECT_EQ(bitmap[8], 0xFF);
    // Bad spans.
    for (auto [first, last] : {std::pair{2, 1}, std::pair{0, 4}, std::pair{4, 4}}) {
        flag = 9;
        bitmap[0] = 1;
        EXPECT_EQ(Span(first, last, &flag, bitmap), 4);
        EXPECT_EQ(flag, 0);
        EXPECT_EQ(bitmap[0], 0);
    }
    EXPECT_EQ(AnalysePhraseReadings(nullptr, 0, 1, 2, &flag, bitmap, 9), 2);
}

TEST_F(SpanTest, StopsAfter3000Combinations) {
    // Ends that agree only on their third entries, six words of three entries between: the
    // agreeing combination comes after 3000 when the last word must change.
    const auto build = [this](int agreeingLast) {
        std::vector<PhraseWordSpec> words;
        words.push_back({"нов", {Adjective({1}), Adjective({2}), Adjective({10})}});
        for (int i = 0; i < 6; ++i)
            words.push_back({"шёл", {Verb(), Verb(), Verb()}});
        PhraseWordSpec last{"дом", {Noun({3}), Noun({4}), Noun({5})}};
        last.entries[agreeingLast] = Noun({10});
        words.push_back(last);
        f_.Sentence(words);
    };
    uint8_t flag = 9, bitmap[9];
    build(0);
    EXPECT_EQ(Span(0, 7, &flag, bitmap), 0);
    EXPECT_EQ(flag, 1);
    build(2);
    EXPECT_EQ(Span(0, 7, &flag, bitmap), 0);
    EXPECT_EQ(flag, 0);
}

TEST(PredicatePattern, ValuesOfTheFirstSetBit) {
    uint8_t entry[11] = {81};
    uint8_t out[9];
    // Kind 81, bit 4 set: value 2, every 12th bit from 10.
    SetMaskBit(entry + 1, 9, 4, 0);
    BuildPredicatePattern(entry, out);
    for (int bit = 0; bit < 72; ++bit)
        EXPECT_EQ(TestMaskBit(out, 9, bit, 0), bit >= 10 && (bit - 10) % 12 == 0) << bit;
    // Nothing set: value 0 (every 6th bit from 4).
    uint8_t none[11] = {80};
    BuildPredicatePattern(none, out);
    EXPECT_TRUE(TestMaskBit(out, 9, 4, 0) && TestMaskBit(out, 9, 10, 0));
    EXPECT_FALSE(TestMaskBit(out, 9, 0, 0) || TestMaskBit(out, 9, 12, 0));
}

} // namespace
} // namespace velt::gram
