// The word token: the analyser's states and their error texts, the limits (a token that passes
// one raises and is never cut), Parse's consumed length and text rules, ResolveContext, labels,
// priority, the article record and the comparisons.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dictionaries/articles/headwordrecord.h"
#include "dictionaries/articles/morphword.h"
#include "dictionaries/articles/tests/testtext.h"
#include "morph/article.h"

namespace {

using articles_test::Cp1251;
using namespace articles;

// The description a parse raised, or "" when it did not raise.
std::string ParseError(const std::string& text, CMorphWord* word = nullptr) {
    // Stands in when the caller wants just the outcome. It starts with no text, no classes and
    // kNoForm, so a parse has no earlier state to lean on.
    CMorphWord local(0, nullptr, 3, 1049, nullptr, 0, kNoForm, 0);
    CMorphWord* target = word ? word : &local;
    try {
        target->Parse(text.c_str(), static_cast<int32_t>(text.size()));
    } catch (const CArticleException& error) {
        // A build with kArticlesSynonymer set reports a raise as the bare word "raised", because
        // its texts are not compared. Expected makes the same substitution, and "" keeps meaning
        // "did not raise" in both builds.
        return kArticlesSynonymer ? "raised" : error.GetDescription();
    }
    return "";
}

// Counterpart of ParseError: it turns a wanted text into what ParseError returns in the current
// build, so one table of cases serves both variants. Compare a ParseError result against this, not
// against the raw text.
std::string Expected(const char* description) {
    return kArticlesSynonymer ? "raised" : description;
}

// One input with the whole state a single Parse must leave behind. Both strings are UTF-8 in the
// source and are converted before use.
struct TokenCase {
    const char* utf8;
    const char* text;
    std::vector<int32_t> classes;
    // -1 is expected wherever the token has no & part.
    int32_t form;
    int32_t capitalisation;
    std::vector<std::string> labels;
    // Counted in code page bytes, one per letter, so "дом, сад" gives 3: the comma that ended the
    // token is left for the next read.
    int32_t consumed;
    // True for "$12" and "&", where the token opens with a mark character. The mark is then kept
    // as text, and "$12" yields no class 12.
    bool marked;
};

TEST(WordToken, TokensReadAsTheStateTableGives) {
    // The first row counts as 3 for the word, 6 for "$1 2 3", 2 for "&5", 2 for "+1", 6 for
    // "|разг." and 7 for "|устар.", 26 together. Blanks depend on what follows: "дом +2" takes the
    // blank and the sign, while "дом &сад" stops at 3. In "т.е." the inner dot is consumed but
    // dropped from the text, and the last dot is not consumed. A label may hold a blank, and "*"
    // ends it.
    const TokenCase cases[] = {
        {"дом$1 2 3&5+1|разг.|устар.", "дом", {1, 2, 3}, 5, 1, {"разг.", "устар."}, 26, false},
        {"дом, сад", "дом", {}, -1, 0, {}, 3, false},
        {"дом &сад", "дом", {}, -1, 0, {}, 3, false},
        {"т.е.", "те", {}, -1, 0, {}, 3, false},
        {"дом +2", "дом", {}, -1, 2, {}, 6, false},
        {"дом$1 |разг.", "дом", {1}, -1, 0, {"разг."}, 12, false},
        {"слово|помета*другое", "слово", {}, -1, 0, {"помета"}, 12, false},
        {"слово|с пробелом", "слово", {}, -1, 0, {"с пробелом"}, 16, false},
        {"слово|", "слово", {}, -1, 0, {""}, 6, false},
        {"$12", "$12", {}, -1, 0, {}, 3, true},
        {"&", "&", {}, -1, 0, {}, 1, true},
        {"дом$1 2&3 4", "дом", {1, 2}, 3, 0, {}, 9, false},
        {"дом$1 2 сад", "дом", {1, 2}, -1, 0, {}, 7, false},
        {"дом$12-сад", "дом", {12}, -1, 0, {}, 6, false},
        {"дом&3-сад", "дом", {}, 3, 0, {}, 5, false},
        {"дом&3+2 сад", "дом", {}, 3, 2, {}, 7, false},
        {"дом$4&255", "дом", {4}, 255, 0, {}, 9, false},
        {"ёлка Ёж", "елка", {}, -1, 0, {}, 4, false},
        {"  дом", "дом", {}, -1, 0, {}, 5, false},
        {"дом\x05\x05\x05", "дом", {}, -1, 0, {}, 3, false},
    };
    for (const TokenCase& c : cases) {
        const std::string text = Cp1251(c.utf8);
        SCOPED_TRACE(c.utf8);
        // A new word for each row, so classes, labels or a form left by the row before cannot
        // satisfy the next one.
        CMorphWord word(0, nullptr, 3, 1049, nullptr, 0, kNoForm, 0);
        const int32_t consumed = word.Parse(text.c_str(), static_cast<int32_t>(text.size()));
        EXPECT_STREQ(word.GetText(), Cp1251(c.text).c_str());
        // The classes come as a pointer and a count; copying them into a vector compares length
        // and values in one step.
        EXPECT_EQ(std::vector<int32_t>(word.GetClasses(), word.GetClasses() + word.GetClassCount()),
                  c.classes);
        EXPECT_EQ(word.GetForm(), c.form);
        EXPECT_EQ(word.GetCapitalisation(), c.capitalisation);
        std::vector<std::string> labels;
        for (int32_t i = 0; i < word.GetLabelCount(); ++i)
            labels.push_back(word.GetLabel(i));
        std::vector<std::string> expected;
        for (const std::string& label : c.labels)
            expected.push_back(Cp1251(label));
        EXPECT_EQ(labels, expected);
        EXPECT_EQ(consumed, c.consumed);
        EXPECT_EQ(word.IsMarked(), c.marked);
    }
}

TEST(WordToken, ANulInsideAWordEndsNothing) {
    // The octal escape ends before x, which is no octal digit, so the bytes are d, o, m, NUL, x.
    const char text[] = "dom\0x";
    CMorphWord word(0, nullptr, 3, 1049, nullptr, 0, kNoForm, 0);
    // The length has to be given as 5, since strlen would stop at 3. All five bytes are consumed,
    // and the NUL is left out of the text.
    EXPECT_EQ(word.Parse(text, 5), 5);
    EXPECT_STREQ(word.GetText(), "domx");
}

// The rows go by the state in which the bad character arrives. The blank matters after classes:
// "dom$1+1" raises where "dom$1 +1" is accepted, yet after a form "dom&1|a" needs none. After a
// bare word it is the reverse for labels, as "dom |a" raises.
TEST(WordToken, EachStateRaisesItsOwnErrorText) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"+", "OnEntered - incorrect character"},
        {"|a", "OnEntered - incorrect character"},
        {"dom |a", "OnWordFinished - unexpected character"},
        {"dom $1", "OnWordFinished - unexpected character"},
        {"dom$", "OnMorphStarted - unexpected character"},
        {"dom$x", "OnMorphStarted - unexpected character"},
        {"dom$1x", "OnMorphRetrive - unexpected character"},
        {"dom$1,", "OnMorphRetrive - unexpected character"},
        {"dom$1+1", "OnMorphRetrive - unexpected character"},
        {"dom&", "OnContextExpecting - unexpected character"},
        {"dom&x", "OnContextExpecting - unexpected character"},
        {"dom&1x", "Context form error"},
        {"dom&1$", "Context form error"},
        {"dom+3", "Wrong capitalisation value"},
        {"dom+9", "Wrong capitalisation value"},
        {"dom+", "OnCapitalisationExpecting - non digit"},
        {"dom+x", "OnCapitalisationExpecting - non digit"},
        {"dom+1x", "OnCapitalisationRetrived - error"},
        {"dom+1$", "OnCapitalisationRetrived - error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseError(c.text), Expected(c.error));
    }
    // Valid neighbours of those: the error is the character, not the state.
    for (const char* valid : {"dom$1 |a", "dom +2", "dom$1 +1", "dom&1 +0", "dom+1 |a", "dom&1|a"})
        EXPECT_EQ(ParseError(valid), "") << valid;
}

// Feed answers false while the token may still go on and true once it is over. After "dom" the
// blank still gives false, because a "+2" could follow; the x settles it.
TEST(WordToken, ACharacterAfterTheEndIsAnUndefinedState) {
    CWordCharAnalyser analyser;
    for (char c : std::string("dom "))
        EXPECT_FALSE(analyser.Feed(c));
    EXPECT_TRUE(analyser.Feed('x'));
    EXPECT_EQ(analyser.Feed('\x05'), true); // ignored even there
    if (kArticlesSynonymer) {
        EXPECT_TRUE(analyser.Feed('y')); // synonymer's variant ignores it
    } else {
        // Written out instead of EXPECT_THROW because the description is checked too. FAIL covers
        // the path where Feed returns normally.
        try {
            analyser.Feed('y');
            FAIL();
        } catch (const CArticleException& error) {
            EXPECT_STREQ(error.GetDescription(), "Oh! Undefined state!!!");
        }
    }
}

TEST(WordToken, ATokenPastALimitRaisesAndIsNeverCut) {
    // The longest word that passes; one more letter must raise instead of being dropped.
    const std::string longest(kTokenTextMax, 'a');
    EXPECT_EQ(ParseError(longest), "");
    EXPECT_EQ(ParseError(longest + "a"), Expected("Token too long"));
    // A separator inside the word is dropped, not counted.
    EXPECT_EQ(ParseError(longest + "."), "");

    std::string classes = "w$";
    // The first number has no blank before it, so the loop writes exactly kWordClassMax classes.
    for (int i = 0; i < kWordClassMax; ++i)
        classes += i ? " 1" : "1";
    EXPECT_EQ(ParseError(classes), "");
    EXPECT_EQ(ParseError(classes + " 1"), Expected("Too many morph digits"));
    std::string analyserMax = "w$";
    // One number more than kAnalyserClassMax must raise with the same text as passing
    // kWordClassMax.
    for (int i = 0; i < kAnalyserClassMax + 1; ++i)
        analyserMax += i ? " 1" : "1";
    EXPECT_EQ(ParseError(analyserMax), Expected("Too many morph digits"));

    EXPECT_EQ(ParseError("w$" + std::string(31, '1')), Expected("Token too long")); // > 2^31 - 1
    // The value here is 0, so a check of the number's size alone would accept it; the count of
    // digits has a limit of its own.
    EXPECT_EQ(ParseError("w$" + std::string(32, '0')), Expected("Token too long")); // 32 digits
    // The largest 32-bit signed value is accepted both as a class and as a form, and the next
    // value up raises for either.
    EXPECT_EQ(ParseError("w$2147483647&2147483647"), "");
    EXPECT_EQ(ParseError("w$2147483648"), Expected("Token too long"));
    EXPECT_EQ(ParseError("w&2147483648"), Expected("Token too long"));

    std::string labels = "w|" + std::string(kLabelBufferMax, 'x');
    EXPECT_EQ(ParseError(labels), "");
    EXPECT_EQ(ParseError(labels + "x"), Expected("Token too long"));
    // Separating bars count as the NULs they become.
    EXPECT_EQ(ParseError("w|" + std::string(kLabelBufferMax - 1, 'x') + "|"), "");
    // The x run takes kLabelBufferMax - 1 places and the bar the last one, so the final x is the
    // first character with no room.
    EXPECT_EQ(ParseError("w|" + std::string(kLabelBufferMax - 1, 'x') + "|x"),
              Expected("Token too long"));
}

// A lone P or A is refused but passes with a digit after it, and brackets must be both opened and
// closed. A bar is refused because Parse uses it to separate labels. The empty label is valid,
// which agrees with "слово|" giving one empty label.
TEST(WordToken, LabelsAreChecked) {
    const struct {
        const char* label;
        bool valid;
    } cases[] = {
        {"P", false},     {"A", false},     {"P5", true},  {"A1", true},
        {"[book]", true}, {"[book", false}, {"(a)", true}, {"(a", false},
        {"a)", false},    {"a|b", false},   {"", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Recording the raise in a flag lets valid and invalid labels share one loop.
        bool raised = false;
        try {
            CheckLabel(c.label);
        } catch (const CArticleException& error) {
            raised = true;
            if (!kArticlesSynonymer) {
                // The description is the offending label itself, not a fixed message.
                EXPECT_STREQ(error.GetDescription(), c.label);
            }
        }
        EXPECT_EQ(raised, !c.valid);
    }
    // Parse applies the same check to labels inside a token, and the text names just the label,
    // "P", not the whole token.
    EXPECT_EQ(ParseError("dom|P"), Expected("P"));
    EXPECT_EQ(ParseError("dom|P5|A2"), "");
    CMorphWord word(0, "w", 3, 1049, nullptr, 0, 0, 0);
    // A refused label must leave the word as it was, hence the count of 0 afterwards.
    EXPECT_THROW(word.AddLabel("(x", 0), CArticleException);
    EXPECT_EQ(word.GetLabelCount(), 0);
    // The second argument is a length: 5 keeps "P12.5" and drops "xyz". With 0 the whole string is
    // taken.
    word.AddLabel("P12.5xyz", 5);
    word.AddLabel("P3", 0);
    EXPECT_STREQ(word.GetLabel(0), "P12.5");
    // P12.5 was added before P3, and it is the one that gives the priority. A word without a P
    // label answers 255.
    EXPECT_DOUBLE_EQ(word.GetPriority(), 12.5);
    CMorphWord plain(0, "w", 3, 1049, nullptr, 0, 0, 0);
    EXPECT_DOUBLE_EQ(plain.GetPriority(), 255.0);
}

TEST(WordToken, ResolveContextTakesTheNextFormOnlyForJoinedAndVariantWords) {
    const int32_t classes[] = {1, 0, 0};
    CMorphWord next(0, "b", 3, 1049, classes, 3, 7, 0);
    // The form starts as kNoForm, so the 7 read afterwards can have come from nowhere but the next
    // word.
    CMorphWord joined(0, "a", 3, 1049, classes, 3, kNoForm, 0);
    joined.SetJoined(true);
    joined.ResolveContext(&next);
    EXPECT_EQ(joined.GetForm(), 7);
    CMorphWord variant(0, "a", 3, 1049, classes, 3, kNoForm, 0);
    variant.SetVariant(true);
    variant.ResolveContext(&next);
    EXPECT_EQ(variant.GetForm(), 7);
    CMorphWord lonely(0, "alone", 3, 1049, classes, 3, kNoForm, 0);
    // Having a next word is not enough: with classes, no form, and neither flag set, resolving
    // raises.
    EXPECT_THROW(lonely.ResolveContext(&next), CArticleException);
    lonely.SetJoined(true);
    try {
        // The flag alone is not enough either. With no next word to take a form from, it raises,
        // and the description is the word's text.
        lonely.ResolveContext(nullptr);
        FAIL();
    } catch (const CArticleException& error) {
        if (!kArticlesSynonymer) {
            EXPECT_STREQ(error.GetDescription(), "alone");
        }
    }
    // Without classes there is nothing to resolve, so a missing next word is no error and the form
    // stays kNoForm.
    CMorphWord plain(0, "p", 3, 1049, nullptr, 0, kNoForm, 0);
    EXPECT_NO_THROW(plain.ResolveContext(nullptr));
    EXPECT_EQ(plain.GetForm(), kNoForm);
}

TEST(WordToken, ArticleRecordsCarryTheHeadwordRecordAtByte140) {
    // 0x1FFFF does not fit the record's 16-bit class. Its low half, 0xFFFF, reads as -1 when
    // signed.
    const int32_t classes[] = {605, 0, 0x1FFFF};
    CMorphWord word(3, "chita", 3, 1049, classes, 3, 2, 1);
    word.SetRecordIndex(0x1234);
    _VELT_Article record;
    ASSERT_TRUE(word.ToArticleRecord(&record, nullptr));
    EXPECT_STREQ(record.word, "chita");
    EXPECT_EQ(record.wordLength, 5);
    EXPECT_EQ(record.classCount, 3);
    EXPECT_EQ(record.classes[2], -1); // the low 16 bits
    EXPECT_EQ(record.addInfoIndex, 0x1234);
    CMorphWord bare(0, "x", 3, 1049, nullptr, 0, 0, 0);
    ASSERT_TRUE(bare.ToArticleRecord(&record, nullptr));
    // A word without classes is written with a count of 4, not 0. The record is reused and held 3
    // from the first call, so the second call must have set this.
    EXPECT_EQ(record.classCount, 4);
    // The constructor raises past kTokenTextMax, so with a smaller limit the 64-letter word could
    // not even be built. Those letters need 65 bytes with the ending NUL.
    if (kTokenTextMax >= 64) {
        // A word the record's 64 bytes cannot hold is not written cut.
        CMorphWord longWord(0, std::string(64, 'a').c_str(), 3, 1049, nullptr, 0, 0, 0);
        EXPECT_FALSE(longWord.ToArticleRecord(&record, nullptr));
    }

    _VELT_Article source = {};
    // Six bytes, so the NUL after the five letters is copied as well.
    std::memcpy(source.word, "slovo", 6);
    source.classCount = 2;
    source.classes[0] = 12;
    source.classes[1] = 3;
    source.addInfoIndex = 77;
    // The last argument becomes the line type. The result is a new object that the caller deletes.
    CMorphWord* read = CMorphWord::FromArticleRecord(source, nullptr, 2);
    EXPECT_STREQ(read->GetText(), "slovo");
    EXPECT_EQ(read->GetClassCount(), 2);
    EXPECT_EQ(read->GetClasses()[0], 12);
    EXPECT_EQ(read->GetRecordIndex(), 77u);
    EXPECT_EQ(read->GetLineType(), 2);
    EXPECT_EQ(read->GetForm(), 0);
    delete read;
}

TEST(WordToken, CloneComparisonsAndTheHeadwordRecordFill) {
    const int32_t classes[] = {4, 0, 0};
    CMorphWord word(2, "dom", 3, 1049, classes, 3, 5, 2);
    word.AddLabel("P7", 0);
    word.SetRecordIndex(9);
    word.SetVariant(true);
    // Joined and the line index are set here to show that Clone leaves them behind: the copy has
    // false and 0, yet still counts as equal. The variant flag, label and record index are carried
    // over.
    word.SetJoined(true);
    word.SetLineIndex(4);
    CMorphWord* copy = word.Clone();
    EXPECT_TRUE(copy->IsEqual(word));
    EXPECT_STREQ(copy->GetLabel(0), "P7");
    EXPECT_EQ(copy->GetRecordIndex(), 9u);
    EXPECT_TRUE(copy->IsVariant());
    EXPECT_FALSE(copy->IsJoined());
    EXPECT_EQ(copy->GetLineIndex(), 0);
    // Equal texts order by the record index.
    copy->SetRecordIndex(10);
    EXPECT_TRUE(word.IsLess(*copy));
    EXPECT_TRUE(copy->IsGreater(word));
    EXPECT_FALSE(word.IsGreater(*copy));
    CMorphWord other(0, "dom", 2, 1049, classes, 3, 5, 2);
    EXPECT_FALSE(other.IsEqual(word)); // another line type
    CMorphWord later(0, "\xE4om", 3, 1049, classes, 3, 5, 2);
    // 0xE4 is 228 unsigned, after 'd' at 100. As a signed char it would be -28 and the order would
    // flip.
    EXPECT_TRUE(word.IsLess(later)); // bytes compare unsigned
    delete copy;

    CAdditionalInformation record;
    // The priority field is taken from the P7 label, the other fields from the word itself.
    word.FillAdditionalInformation(&record);
    EXPECT_EQ(record.form, 5);
    EXPECT_EQ(record.capitalisation, 2);
    EXPECT_EQ(record.language, 1049);
    EXPECT_FLOAT_EQ(record.priority, 7.0f);
    char* debug = word.DebugText();
    // Every stored class is printed, trailing zeros included. The text is a new array, to be
    // released with delete[].
    EXPECT_STREQ(debug, "dom$4 0 0&5 ref:9");
    delete[] debug;
    // The constructor keeps the same length limit as Parse, and likewise raises instead of
    // cutting.
    EXPECT_THROW(CMorphWord(0, std::string(kTokenTextMax + 1, 'a').c_str(), 3, 0, nullptr, 0, 0, 0),
                 CArticleException);
}

} // namespace
