// Seeded fuzzing of the paradigm, case and analysis operations over arbitrary article texts and
// arbitrary article records on the invented section: every answer is one the operation may give,
// every form fits its 63 characters, and nothing is read or written outside the records (the
// native build runs this under the address and undefined-behaviour sanitizers).
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>
#include <string>

#include "morph/tests/morf_fixture.h"

namespace {

class MorfFuzz : public velt::test::MorfFixture {
protected:
    std::mt19937 random_{20240611u};

    int32_t Pick(int32_t n) { return static_cast<int32_t>(random_() % static_cast<uint32_t>(n)); }

    // Words from letters that mean something to the tables ("*", "-", ".", "'"), with optional
    // prefix marks, class numbers of the groups' ranges and beyond, and a form number.
    std::string ArticleText() {
        static const char kLetters[] = "abcdefgilnoprsuvwxyz*-.'+~ABC";
        static const int kNumbers[] = {0,  1,  2,  3,  4,  5,   7,   9,    10,    11,   12,
                                       13, 16, 17, 19, 20, 21,  30,  31,   32,    33,   40,
                                       41, 48, 51, 63, 99, 255, 256, 5000, 32767, 65535};
        std::string text;
        const int32_t length = Pick(70);
        for (int32_t i = 0; i < length; ++i)
            text += kLetters[Pick(sizeof kLetters - 1)];
        if (Pick(4)) {
            text += '$';
            const int32_t count = Pick(19);
            for (int32_t i = 0; i < count; ++i) {
                text +=
                    std::to_string(Pick(3) ? kNumbers[Pick(std::size(kNumbers))] : Pick(100000));
                text += " \t\r\n\x1A"[Pick(5)];
            }
        }
        if (!Pick(5)) text += "&" + std::to_string(Pick(300));
        return text;
    }

    // A record with nothing checked: lengths that disagree with the texts, unterminated texts,
    // any counts and class numbers.
    _VELT_Article RandomRecord() {
        _VELT_Article article;
        auto* bytes = reinterpret_cast<uint8_t*>(&article);
        for (size_t i = 0; i < sizeof article; ++i)
            bytes[i] = static_cast<uint8_t>(random_());
        if (Pick(2)) {
            // Mostly sensible class numbers, so that the tables are reached.
            article.classCount = static_cast<int16_t>(Pick(20) - 2);
            for (int16_t& c : article.classes)
                c = static_cast<int16_t>(Pick(3) ? Pick(45) - 2 : static_cast<int16_t>(random_()));
        }
        return article;
    }

    void CheckForms(const tagVELT_Forms& forms, tagVELTErrorCode result, int16_t group) {
        if (result != VELT_OK) {
            EXPECT_EQ(forms.count, 0);
            EXPECT_EQ(forms.forms, nullptr);
            return;
        }
        ASSERT_GE(group, 0);
        EXPECT_EQ(forms.count, morf_->GetFormCount(group));
        for (int16_t f = 0; f < forms.count; ++f) {
            ASSERT_NE(forms.forms[f], nullptr);
            EXPECT_LE(std::strlen(forms.forms[f]), 63u);
        }
    }

    void Exercise(_VELT_Article article) {
        static const std::set<int32_t> kFormAnswers = {0, 2, 50};
        tagVELT_Forms forms;
        _VELT_Article work = article;
        tagVELTErrorCode result = morf_->GetForms(&work, &forms);
        EXPECT_TRUE(kFormAnswers.count(result)) << result;
        CheckForms(forms, result, work.groupIndex);
        const int32_t formCount = forms.count;

        work = article;
        result = morf_->GetCasedForms(&work, &forms);
        EXPECT_TRUE(kFormAnswers.count(result)) << result;
        CheckForms(forms, result, work.groupIndex);

        work = article;
        int32_t alternates = 0;
        result = morf_->GetAlternateForms(&work, &forms, &alternates);
        EXPECT_TRUE(kFormAnswers.count(result)) << result;
        CheckForms(forms, result, work.groupIndex);

        _VELT_Article variants[4];
        int32_t count = 1 + Pick(4);
        work = article;
        result = morf_->ExpandVariants(&work, variants, &count);
        EXPECT_TRUE((std::set<int32_t>{0, 2, 50, 53, 54}.count(result))) << result;
        if (result == VELT_OK) {
            for (int32_t v = 0; v < count; ++v) {
                EXPECT_EQ(std::strlen(variants[v].word), variants[v].wordLength);
                EXPECT_LE(variants[v].wordLength, 63);
            }
        }
        work = article;
        _VELT_Article base;
        result = morf_->ToBaseArticle(&work, &base);
        EXPECT_TRUE((std::set<int32_t>{0, 2, 50, 53}.count(result))) << result;

        char text[64];
        const int32_t size = 1 + Pick(64);
        work = article;
        result = morf_->GetFormText(&work, Pick(6) - 1, text, size);
        EXPECT_TRUE(kFormAnswers.count(result)) << result;
        EXPECT_LT(std::strlen(text), static_cast<size_t>(size));
        work = article;
        result = morf_->GetNormalForm(&work, text, size);
        EXPECT_TRUE(kFormAnswers.count(result)) << result;
        EXPECT_LT(std::strlen(text), static_cast<size_t>(size));

        // A single form's text is composed on its own; it must be the cased list's form.
        for (const bool alternate : {false, true}) {
            work = article;
            int32_t n = 0;
            const tagVELTErrorCode listed = alternate
                                                ? morf_->GetCasedAlternateForms(&work, &forms, &n)
                                                : morf_->GetCasedForms(&work, &forms);
            for (int16_t f = 0; listed == VELT_OK && f < forms.count; ++f) {
                char one[64];
                work = article;
                const tagVELTErrorCode answer =
                    alternate ? morf_->GetAlternateFormText(&work, f, one, sizeof one)
                              : morf_->GetFormText(&work, f, one, sizeof one);
                ASSERT_EQ(answer, VELT_OK);
                EXPECT_STREQ(one, alternate && forms.forms[f][0] == '-' ? "" : forms.forms[f]);
            }
        }

        uint8_t lengths[4];
        work = article;
        result = morf_->GetFormPartLengths(&work, Pick(6) - 1, lengths);
        EXPECT_TRUE(kFormAnswers.count(result)) << result;
        work = article;
        morf_->IsBaseVariant(&work);
        work = article;
        morf_->GetArticleCode(&work);

        // Case: store a pattern taken from a random casing of the word, read it back.
        work = article;
        char cased[64];
        const size_t wordLength = strnlen(work.word, 63);
        std::memcpy(cased, work.word, wordLength);
        cased[wordLength] = '\0';
        for (size_t i = 0; i < wordLength; ++i)
            if (Pick(3) == 0) cased[i] = static_cast<char>(charClass_->ToUpperChar(cased[i]));
        tagCasePattern pattern;
        // A damaged input may be refused: the test is that nothing breaks.
        (void)charClass_->GetCasePattern(cased, &pattern);
        if (!Pick(4)) pattern.length = static_cast<int16_t>(random_());
        const bool sane = work.classCount >= 0 && work.classCount <= 16;
        EXPECT_EQ(morf_->SetArticleCasePattern(&work, &pattern), VELT_OK);
        // A group that keeps a case rewrites the count; others leave the record as it was.
        const bool keepsCase =
            work.groupIndex >= 0 &&
            (morf_->GetGroupFlags(work.groupIndex) & (VELT_GF_CASE_RULE | VELT_GF_CAPITAL_DEFAULT));
        if (sane || keepsCase) {
            EXPECT_GE(work.classCount, 0);
            EXPECT_LE(work.classCount, 16);
        }
        EXPECT_EQ(morf_->GetArticleCasePattern(&work, &pattern), VELT_OK);
        if (morf_->SetClassNumber(&work, Pick(18) - 1, static_cast<int16_t>(random_()),
                                  static_cast<int16_t>(random_()))) {
            EXPECT_GE(work.classCount, 1);
            EXPECT_LE(work.classCount, 16);
        }

        // Analysis: a form of the article as the written word, or noise.
        tagAnalysisItem item = {};
        item.article = article;
        tagMatchQuery query = {};
        if (formCount > 0 && Pick(2)) {
            work = article;
            // A damaged input may be refused: the test is that nothing breaks.
            (void)morf_->GetFormText(&work, Pick(formCount), query.word, sizeof query.word);
        } else {
            const int32_t n = Pick(64);
            for (int32_t i = 0; i < n; ++i)
                query.word[i] = "abcdeilnosvx.-'*"[Pick(16)];
        }
        tagMatchRecord records[8];
        int32_t room = Pick(9);
        static const uint32_t kFlags[] = {0,      1,      0x1000, 0x4000, 0x8000,
                                          0x8020, 0x5001, 0xB000, 0xC020};
        const uint32_t flags = kFlags[Pick(std::size(kFlags))];
        result = morf_->MatchForm(&item, &query, Pick(6) - 1, flags, records, &room);
        EXPECT_TRUE((std::set<int32_t>{0, 2, 50, 53, 54}.count(result))) << result;
        EXPECT_LE(std::strlen(item.text), 63u);
        if (result == VELT_OK) {
            EXPECT_LE(room, 8);
        }
        item.article = article;
        tagMatchRecord many[VELT_MATCH_ITEM_ROOM];
        EXPECT_LE(morf_->MatchItemText(&item, many, flags), 4);
    }
};

TEST_F(MorfFuzz, ArticleTextsThroughFormsCaseAndMatching) {
    for (int round = 0; round < 4000; ++round) {
        _VELT_Article article;
        if (ParseArticle(&article, ArticleText().c_str()) == VELT_OK) Exercise(article);
        Exercise(RandomRecord());
    }
}

} // namespace
