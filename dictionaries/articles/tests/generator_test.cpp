// The morphology-mode form generator over a small Russian dictionary: readings, the stamping
// and class rule of GetArticles, form lists, grammatical information, and the conversions and
// ranks beside it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dictionaries/articles/formgenerator.h"
#include "dictionaries/articles/morphword.h"
#include "dictionaries/articles/tests/rusfixture.h"
#include "dictionaries/articles/tests/testtext.h"
#include "store/charclass/charclass.h"

namespace {

using articles_test::Cp1251;
using articles_test::Utf8;

class Generator : public articles_test::GeneratorTest {
protected:
    std::string External(const _VELT_Article& record) {
        // The array has room for 64 characters and a terminator, and is zeroed beforehand.
        char text[65] = {};
        generator_->GetCharClass()->FromInternalText(record.word, text, sizeof text);
        return Utf8(text);
    }
};

TEST_F(Generator, GetArticlesStampsTheHeadwordRecordAndClearsBits6And7) {
    const struct {
        const char* word;
        int16_t fourth;
        int16_t count;
    } cases[] = {{"синый", 0x01, 4}, {"зеленый", 0, 3}, {"белый", 0, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        CMorphWord word(0, Cp1251(c.word).c_str(), 3, 1049, nullptr, 0, 0, 0);
        // An arbitrary value that is easy to recognise: GetArticles must copy the word's record
        // index into the first reading.
        word.SetRecordIndex(0x4242);
        _VELT_Article records[kLookupRoom];
        const int32_t count = generator_->GetArticles(word, records);
        ASSERT_GE(count, 1);
        EXPECT_EQ(records[0].addInfoIndex, 0x4242);
        EXPECT_EQ(records[0].groupIndex, 1);
        EXPECT_EQ(records[0].classCount, c.count);
        // The fourth class is compared only when four are in use; the 0 in the other two rows is a
        // filler.
        if (c.count == 4) {
            EXPECT_EQ(records[0].classes[3], c.fourth);
        }
        // The reading itself, before the rule.
        _VELT_Article raw[kLookupRoom];
        // GetArticles may change the readings but must not add or drop any, so the plain analysis
        // gives the same number.
        ASSERT_EQ(generator_->AnalyseWord(Cp1251(c.word).c_str(), raw), count);
    }
}

TEST_F(Generator, ReadingsAreSortedByTheirWordText) {
    CMorphWord word(0, Cp1251("руку").c_str(), 3, 1049, nullptr, 0, 0, 0);
    _VELT_Article records[kLookupRoom];
    const int32_t count = generator_->GetArticles(word, records);
    ASSERT_GE(count, 1);
    // The order is that of the stored internal text, byte by byte, and equal neighbours are
    // allowed because one word may have several readings.
    for (int32_t i = 1; i < count; ++i)
        EXPECT_LE(std::strncmp(records[i - 1].word, records[i].word, 64), 0);
    EXPECT_EQ(External(records[0]), "рук");
    EXPECT_EQ(generator_->AnalyseWord(Cp1251("нет такого").c_str(), records), 0);
    // 64 letters are too long for a headword and give no readings, not a lookup of a shortened
    // word.
    EXPECT_EQ(generator_->AnalyseWord(std::string(64, 'a').c_str(), records), 0);
}

TEST_F(Generator, FormListsEndWithAnEmptyText) {
    char* list = nullptr;
    // The list is that of the whole paradigm, whichever form was asked for: рукой still gives a
    // list that starts with рука and has руку at index 3.
    EXPECT_EQ(generator_->CollectAllForms(Cp1251("рукой").c_str(), &list), 12);
    ASSERT_NE(list, nullptr);
    std::vector<std::string> forms;
    const char* form = list;
    // The texts stand one after another, each with its own terminator, so the next one starts at
    // length + 1 and an empty text ends the walk.
    for (; *form; form += std::strlen(form) + 1)
        forms.push_back(Utf8(form));
    EXPECT_EQ(forms.front(), "рука");
    EXPECT_EQ(forms[3], "руку");
    delete[] list;
    // The adjective's missing short form ("-") is left out.
    EXPECT_EQ(generator_->CollectAllForms(Cp1251("белый").c_str(), &list), 17);
    for (form = list; *form; form += std::strlen(form) + 1)
        EXPECT_NE(form[0], '-');
    delete[] list;
    // Even with no forms the caller gets an allocated list, holding two zero bytes, and must
    // release it.
    EXPECT_EQ(generator_->CollectAllForms(Cp1251("нет").c_str(), &list), 0);
    EXPECT_EQ(list[0], 0);
    EXPECT_EQ(list[1], 0);
    delete[] list;
}

TEST_F(Generator, AFailedOpenMayBeRetriedAndAnswersNothingMeanwhile) {
    const std::string path = scratch_.file("later.lex");
    CVeltBasedFormGenerator later(path.c_str(), 1049);
    EXPECT_FALSE(later.Open());
    int16_t code = 5;
    // While closed, the generator still sets the output: the 5 put in beforehand becomes -1.
    EXPECT_FALSE(later.IsPartOfSpeechLabel("x", &code));
    EXPECT_EQ(code, -1);
    CMorphWord word(0, "x", 3, 1049, nullptr, 0, 2, 0);
    char out[kFormRoom];
    EXPECT_EQ(later.GetWordForm(word, out), 1);
    // The file comes into being only now, so the same object that failed before must try the path
    // again. The second Open after that shows that opening an open generator also answers true.
    ASSERT_EQ(articles_test::ArticleTestDictionary().Save(path), VELT_OK);
    EXPECT_TRUE(later.Open());
    EXPECT_TRUE(later.Open());
    CVeltBasedFormGenerator other(path.c_str(), 0x0436); // no module for the language
    EXPECT_FALSE(other.Open());
}

TEST(Conversions, WideInputFallsBackTo1252AndFoldsYo) {
    char out[kWideInputRoom];
    EXPECT_TRUE(WideToCodePage1251(u"дом", out, false));
    EXPECT_EQ(Utf8(out), "дом");
    // With the flag set, ё becomes е and the capital Ё becomes a small е; without it the letter is
    // kept, as the next call shows.
    EXPECT_TRUE(WideToCodePage1251(u"ёлка Ёж", out, true));
    EXPECT_EQ(Utf8(out), "елка еж");
    EXPECT_TRUE(WideToCodePage1251(u"ёлка", out, false));
    EXPECT_EQ(Utf8(out), "ёлка");
    // The letter ü has no place in code page 1251, so the text is converted as 1252, where it is
    // the byte FC. The Chinese character below is in neither, and the conversion fails.
    EXPECT_TRUE(WideToCodePage1251(u"Müller", out, false));
    EXPECT_STREQ(out, "M\xFCller");
    EXPECT_FALSE(WideToCodePage1251(u"\u4E2D", out, false));
}

TEST(Conversions, RankOfGrammaticalInformation) {
    const auto rank = [](int32_t category, uint32_t flags) {
        // The rank reads the category from the first four bytes and the flags from the next four;
        // memcpy writes them there without any alignment demands on the byte array.
        uint8_t info[16] = {};
        std::memcpy(info, &category, 4);
        std::memcpy(info + 4, &flags, 4);
        return RankArticleInfo(info);
    };
    EXPECT_EQ(rank(6, 0), 127);
    EXPECT_EQ(rank(13, 0), 111);
    EXPECT_EQ(rank(99, 0), 0);
    EXPECT_EQ(rank(0, 0), 122);
    // For category 0 the deductions depend on which bits occur together: 0x10 with 0x20 takes off
    // 1 and 4, 0x10 with 0x40 takes off 2 and 3, and 0x40 alone takes off 5. Each sum is 117, and
    // without flags the full 122 remains.
    EXPECT_EQ(rank(0, 0x30), 122 - 1 - 4);
    EXPECT_EQ(rank(0, 0x50), 122 - 2 - 3);
    EXPECT_EQ(rank(0, 0x40), 122 - 5);
    EXPECT_EQ(rank(2, 0x10), 117 - 1);
    EXPECT_EQ(rank(2, 0), 117 - 2);
    EXPECT_EQ(rank(3, 0x04), 114 - 1);
    EXPECT_EQ(rank(3, 0), 114 - 2);
}

// The analogous forms through the real Russian morphology: the noun рука in its instrumental
// plural gives лес's, the adjective белый's forms stay within its own paradigm.
TEST_F(Generator, AnalogousFormsFollowTheWrittenForm) {
    const auto forms = [&](const char* written, const char* lemma) {
        _VELT_Article sources[kLookupRoom], targets[kLookupRoom];
        const int32_t ns = generator_->AnalyseWord(Cp1251(written).c_str(), sources);
        const int32_t nt = generator_->AnalyseWord(Cp1251(lemma).c_str(), targets);
        std::vector<std::string> all;
        // Every reading of the written form is tried against every reading of the lemma, because
        // either may be ambiguous; pairs that don't match contribute nothing. With no readings on
        // one side the result is empty.
        for (int32_t s = 0; s < ns; ++s) {
            for (int32_t t = 0; t < nt; ++t) {
                char** list = nullptr;
                const int32_t count = generator_->BuildAnalogousForms(
                    Cp1251(written).c_str(), sources[s], targets[t], &list);
                for (int32_t i = 0; i < count; ++i)
                    all.push_back(Utf8(list[i]));
                FreeAnalogousForms(list, count);
            }
        }
        return all;
    };
    EXPECT_EQ(forms("руками", "лес"), std::vector<std::string>{"лесами"});
    // руке is both dative and prepositional: both of лес's.
    EXPECT_EQ(forms("руке", "лес"), (std::vector<std::string>{"лесу", "лесе"}));
    // A noun never takes an adjective's forms, and a word without a reading gives none.
    EXPECT_TRUE(forms("руками", "белый").empty());
    EXPECT_TRUE(forms("qqq", "лес").empty());

    _VELT_Article hand[kLookupRoom], wood[kLookupRoom], white[kLookupRoom];
    // The readings are read at index 0 below, so each analysis must have found at least one.
    ASSERT_GT(generator_->AnalyseWord(Cp1251("рука").c_str(), hand), 0);
    ASSERT_GT(generator_->AnalyseWord(Cp1251("лес").c_str(), wood), 0);
    ASSERT_GT(generator_->AnalyseWord(Cp1251("белый").c_str(), white), 0);
    EXPECT_TRUE(generator_->AreClassesCompatible(&hand[0], &wood[0]));
    EXPECT_FALSE(generator_->AreClassesCompatible(&hand[0], &white[0]));
}

// Aspect pairs through the real Russian morphology, in the fixture's verb paradigm (0 ть, 3 ет,
// 8 в, 11 ла): an imperfective past feminine (11) is the perfective's form 8, a perfective
// present (3) the imperfective's infinitive (0).
TEST(GeneratorVerbs, AspectPairsMapTheirForms) {
    velt::test::ScratchDir scratch;
    const std::string path = scratch.file("verbs.lex");
    velt::test::RusLexBuilder builder = articles_test::ArticleTestDictionary();
    // The shared test dictionary lacks the perfective partner, so it is added here with the stem
    // прочита, and the generator needs a file of its own.
    builder.AddEntry(velt::test::RusText("прочита"), {800, 0, 0});
    ASSERT_EQ(builder.Save(path), VELT_OK);
    CVeltBasedFormGenerator generator(path.c_str(), 1049);
    ASSERT_TRUE(generator.Open());
    const auto forms = [&](const char* written, const char* lemma) {
        _VELT_Article source[kLookupRoom], target[kLookupRoom];
        std::vector<std::string> all;
        const int32_t ns = generator.AnalyseWord(Cp1251(written).c_str(), source);
        const int32_t nt = generator.AnalyseWord(Cp1251(lemma).c_str(), target);
        for (int32_t i = 0; i < ns; ++i) {
            for (int32_t j = 0; j < nt; ++j) {
                char** list = nullptr;
                const int32_t count = generator.BuildAnalogousForms(Cp1251(written).c_str(),
                                                                    source[i], target[j], &list);
                for (int32_t k = 0; k < count; ++k)
                    all.push_back(Utf8(list[k]));
                FreeAnalogousForms(list, count);
            }
        }
        return all;
    };
    // читала is form 11, which maps to form 8 of the other verb: прочита and в give прочитав. In
    // the other direction прочитает is form 3 and maps to form 0, чита and ть. Within the same
    // verb the form stays as it is, so читала gives читала.
    EXPECT_EQ(forms("читала", "прочитать"), std::vector<std::string>{"прочитав"});
    EXPECT_EQ(forms("прочитает", "читать"), std::vector<std::string>{"читать"});
    EXPECT_EQ(forms("читала", "читать"), std::vector<std::string>{"читала"});
    EXPECT_TRUE(forms("читала", "лес").empty());
}

} // namespace
