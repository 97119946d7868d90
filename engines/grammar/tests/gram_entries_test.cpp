// The feature-entry decisions of the style rules over small invented sentences: the "один из"
// and "так" phrases, the reordering of a word's entries and the entry tests the pronoun rule reads.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engines/grammar/gram_entries.h"
#include "engines/grammar/gram_features.h"
#include "engines/grammar/gram_style.h"

namespace velt::gram {
namespace {

// Words with at most one reading each (group, first class number), and their entries.
class EntrySentence {
public:
    struct Word {
        const char* text; // UTF-8
        int group;        // -1 none
        int16_t classNumber;
        std::vector<int> kinds; // the word's entries in order
    };
    explicit EntrySentence(const std::vector<Word>& words)
        : ws_(std::make_unique<GramWorkspace>()),
          context_(std::make_unique<GramSentenceContext>()) {
        ws_->readings = readings_;
        ws_->wordCount = static_cast<uint16_t>(words.size());
        context_->wordCount = static_cast<int16_t>(words.size());
        context_->entrySwapLock = 1;
        int reading = 0;
        for (size_t j = 0; j < words.size(); ++j) {
            SentenceWord& w = ws_->words[j];
            const std::string text = Cp866(words[j].text);
            std::memcpy(w.text, text.c_str(), text.size() + 1);
            w.workingLength = static_cast<uint8_t>(text.size());
            w.kind = 1;
            w.unitClass = 1;
            w.firstReading = static_cast<int16_t>(reading);
            if (words[j].group >= 0) {
                SentenceReading& r = readings_[reading++];
                r.form.group = static_cast<int16_t>(words[j].group);
                r.form.classCount = 1;
                r.form.classes[0] = words[j].classNumber;
                w.readingCount = 1;
            }
            context_->firstEntry = context_->entryCount;
            context_->wordEntries[j].firstEntry = context_->entryCount;
            for (int kind : words[j].kinds) {
                const int e = AddFeatureEntry(context_.get(), static_cast<uint8_t>(kind),
                                              kEntryLong, nullptr);
                EXPECT_GE(e, 0);
            }
        }
    }
    GramWorkspace& ws() { return *ws_; }
    GramSentenceContext* context() { return context_.get(); }
    uint8_t* Entry(int e) { return FeatureEntry(context_.get(), e); }
    // The kinds of word j's entries.
    std::string Kinds(int j) {
        const int first = context_->wordEntries[j].firstEntry;
        const int end =
            j + 1 < ws_->wordCount ? context_->wordEntries[j + 1].firstEntry : context_->entryCount;
        std::string out;
        for (int e = first; e < end; ++e)
            out += (out.empty() ? "" : " ") + std::to_string(EntryKind(Entry(e)[0]));
        return out;
    }

private:
    SentenceReading readings_[kSentenceReadingLimit] = {};
    std::unique_ptr<GramWorkspace> ws_;
    std::unique_ptr<GramSentenceContext> context_;
};

TEST(StyleEntries, OneOfPhrase) {
    struct Case {
        const char* one;
        int group;
        int16_t classNumber;
        const char* of;
        int result;
    } cases[] = {
        {"один", 14, 550, "из", 3},    {"одна", 14, 553, "из", 3},
        {"одна", 14, 553, "среди", 0}, {"первый", 13, 545, "среди", 3},
        {"первый", 13, 545, "из", 3},  {"один", 14, 554, "из", 0},
        {"один", 11, 532, "из", 0},    {"дом", 0, 10, "из", 0},
        {"один", 14, 550, "для", 0},
    };
    for (const Case& c : cases) {
        EntrySentence s(
            {{c.one, c.group, c.classNumber, {}}, {c.of, 2, 499, {}}, {"студентов", 0, 10, {}}});
        EXPECT_EQ(IsOneOfPhrase(s.ws(), 1), c.result) << c.one << " " << c.of;
    }
    EntrySentence first({{"из", 2, 499, {}}, {"дома", 0, 10, {}}});
    EXPECT_EQ(IsOneOfPhrase(first.ws(), 0), 0); // no word before it
}

TEST(StyleEntries, TakPhrase) {
    // After a word read as a noun only "раз" lets "так" stand; before a noun "так" does not stand
    // for one, unless that noun is "раз".
    struct Case {
        std::vector<EntrySentence::Word> words;
        int j, result;
    } cases[] = {
        {{{"так", 11, 522, {11}}, {"быстро", 4, 502, {4}}}, 0, 1},
        {{{"дом", 0, 10, {0}}, {"так", 11, 522, {11}}}, 1, 0},
        {{{"раз", 0, 10, {0}}, {"так", 11, 522, {11}}}, 1, 1},
        {{{"так", 11, 522, {11}}, {"дом", 0, 10, {0}}}, 0, 0},
        {{{"так", 11, 522, {11}}, {"раз", 0, 10, {0}}}, 0, 1},
        {{{"так", 11, 522, {11}}}, 0, 1},
    };
    for (const Case& c : cases) {
        EntrySentence s(c.words);
        s.context()->firstEntry = s.context()->wordEntries[c.j].firstEntry;
        EXPECT_EQ(IsTakPhrase(*s.context(), s.ws(), c.j), c.result)
            << c.words[0].text << " " << c.j;
    }
}

TEST(StyleEntries, ReorderingAWordsEntries) {
    // A preposition before a later entry of kinds 3-10 or 23 changes places with it; a pronoun
    // after a pronoun-like modifier, without a noun reading, comes first.
    EntrySentence s({{"до", 2, 499, {2, 5}},
                     {"него", 12, 520, {11, 12}},
                     {"дом", 0, 10, {0, 11, 12}},
                     {"это", -1, 0, {12, 11}}});
    ReorderWordEntries(s.context(), s.ws());
    EXPECT_EQ(s.Kinds(0), "5 2");
    EXPECT_EQ(s.Kinds(1), "12 11");
    EXPECT_EQ(s.Kinds(2), "0 11 12"); // a noun reading keeps the order
    EXPECT_EQ(s.Kinds(3), "12 11");   // the pronoun is first already
    // After a preposition with the н-form mark the pronoun marked 0x01 stays where it is.
    EntrySentence n({{"к", 2, 499, {2}}, {"ему", 12, 520, {11, 12}}, {"пришёл", 16, 600, {16}}});
    n.Entry(0)[1 + kFeatureBitmapBytes] |= 0x01;
    n.Entry(2)[1 + kFeatureBitmapBytes] |= 0x01;
    ReorderWordEntries(n.context(), n.ws());
    EXPECT_EQ(n.Kinds(1), "11 12");
}

TEST(StyleEntries, EntryTests) {
    EntrySentence s({{"к", 2, 499, {2}}, {"ему", 12, 520, {12}}});
    EXPECT_FALSE(HasNPrepositionBefore(s.context(), 0));
    s.Entry(0)[1 + kFeatureBitmapBytes] |= 0x01;
    EXPECT_TRUE(HasNPrepositionBefore(s.context(), 0));
    EXPECT_FALSE(HasNPrepositionBefore(s.context(), 1));
    // Agreement needs a shared bit of the maps and the earlier word.
    SetMaskBit(s.Entry(0) + 1, kFeatureBitmapBytes, 2, 0);
    SetMaskBit(s.Entry(1) + 1, kFeatureBitmapBytes, 3, 0);
    EXPECT_FALSE(EntryAgreesWithKind(s.context(), 1, 1, 0, 2));
    SetMaskBit(s.Entry(1) + 1, kFeatureBitmapBytes, 2, 0);
    EXPECT_TRUE(EntryAgreesWithKind(s.context(), 1, 1, 0, 2));
    EXPECT_FALSE(EntryAgreesWithKind(s.context(), 1, 1, 0, 12));
    EXPECT_FALSE(EntryAgreesWithKind(s.context(), 0, 0, 1, 12)); // the word after
    ASSERT_TRUE(MarkQuotedWordEntry(s.context(), 1));
    ASSERT_TRUE(MarkNounLikeEntry(s.context(), 0));
    for (int n = 0; n < 72; ++n) {
        EXPECT_EQ(TestMaskBit(s.Entry(1) + 1, kFeatureBitmapBytes, n, 0),
                  (n >= 24 && n <= 35) || n == 2 || n == 3)
            << n;
        EXPECT_EQ(TestMaskBit(s.Entry(0) + 1, kFeatureBitmapBytes, n, 0),
                  n == 1 || n == 2 || n == 25 || n == 37 || n == 39 || n == 61 || n == 63)
            << n;
    }
    EXPECT_FALSE(MarkQuotedWordEntry(s.context(), 5));
    EXPECT_FALSE(MarkNounLikeEntry(nullptr, 0));
}

// Every word below the word count is asked: a preposition (first reading of group 2) followed
// by a single blank is plain, one followed by punctuation or several blanks is not.
TEST(StyleKeyWord, APlainPrepositionAnywhereInTheSentence) {
    EntrySentence s({{"он", 12, 520, {}},
                     {"живет", 16, 600, {}},
                     {"в", 2, 499, {}},
                     {"доме", 0, 10, {}},
                     {"у", 2, 499, {}}});
    EXPECT_FALSE(KeyWordIsPlainClass2(&s.ws(), 0));
    EXPECT_FALSE(KeyWordIsPlainClass2(&s.ws(), 1));
    EXPECT_TRUE(KeyWordIsPlainClass2(&s.ws(), 2));
    EXPECT_TRUE(KeyWordIsPlainClass2(&s.ws(), 4));
    s.ws().words[2].runFlags = kRunNotSingleBlank;
    EXPECT_FALSE(KeyWordIsPlainClass2(&s.ws(), 2));
    s.ws().words[4].readingCount = 0;
    EXPECT_FALSE(KeyWordIsPlainClass2(&s.ws(), 4));
    EXPECT_FALSE(KeyWordIsPlainClass2(&s.ws(), 5));
    EXPECT_FALSE(KeyWordIsPlainClass2(&s.ws(), -1));
    EXPECT_FALSE(KeyWordIsPlainClass2(nullptr, 2));
}

} // namespace
} // namespace velt::gram
