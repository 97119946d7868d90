// The article line parser: line types and headers with their errors, comments and "...",
// words, variants and joined words, pair lines, and the display text built through a form
// generator over a small Russian dictionary.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dictionaries/articles/formgenerator.h"
#include "dictionaries/articles/headwordrecord.h"
#include "dictionaries/articles/lineparser.h"
#include "dictionaries/articles/morphword.h"
#include "dictionaries/articles/tests/rusfixture.h"
#include "dictionaries/articles/tests/testtext.h"

namespace {

using articles_test::Cp1251;
using articles_test::Utf8;
using namespace articles;

// The first language, by default English (1033), is that of E lines, and the second, by default
// Russian (1049), that of R lines. The parser works on code page 1251, so the UTF-8 literals are
// converted first. Notation errors leave this helper as exceptions from the constructor.
std::unique_ptr<CArticleLineParser> Parse(const std::string& utf8, uint16_t l1 = 1033,
                                          uint16_t l2 = 1049) {
    return std::make_unique<CArticleLineParser>(Cp1251(utf8).c_str(), l1, l2);
}

// Lists every word the parser stored, so the members of a variant or joined group each appear on
// their own.
std::vector<std::string> Words(const CArticleLineParser& line) {
    std::vector<std::string> words;
    for (int32_t i = 0; i < line.GetWordCount(); ++i)
        words.push_back(Utf8(line.GetWord(i)->GetText()));
    return words;
}

TEST(LineParser, LineHeadersGiveTypeGroupAndArticleNumber) {
    auto line = Parse(" R 1 белый дом");
    EXPECT_EQ(line->GetLineType(), kLineLanguage2);
    EXPECT_EQ(line->GetGroupNumber(), 1);
    EXPECT_EQ(Words(*line), (std::vector<std::string>{"белый", "дом"}));
    EXPECT_EQ(line->GetWord(1)->GetLanguage(), 1049);
    EXPECT_EQ(line->GetLanguage(), 1049);

    line = Parse("E 12 house");
    EXPECT_EQ(line->GetLineType(), kLineLanguage1);
    EXPECT_EQ(line->GetGroupNumber(), 12);
    EXPECT_EQ(line->GetWord(0)->GetLanguage(), 1033);

    line = Parse("#17");
    EXPECT_EQ(line->GetLineType(), kLineArticleNumber);
    EXPECT_EQ(line->GetArticleNumber(), 17);
    EXPECT_EQ(line->GetWordCount(), 0);

    // The at sign may stand once before the line letter. It is kept as a flag and is not part of
    // the words; a second one is an error, as the next test shows.
    line = Parse("@R 1 дом");
    EXPECT_TRUE(line->HasAtSign());
    EXPECT_EQ(Words(*line), (std::vector<std::string>{"дом"}));

    line = Parse("T Толкование слова.");
    EXPECT_EQ(line->GetLineType(), kLineText);
    EXPECT_EQ(Utf8(line->GetFreeText()), "Толкование слова.");
    EXPECT_EQ(line->GetWordCount(), 0);

    // This line type keeps its text as written, comma included, and is also split into words.
    line = Parse("^ слово, другое");
    EXPECT_EQ(line->GetLineType(), kLineWordText);
    EXPECT_EQ(Utf8(line->GetWordText()), "слово, другое");
    EXPECT_EQ(Words(*line), (std::vector<std::string>{"слово", "другое"}));
    EXPECT_EQ(line->GetWord(0)->GetLanguage(), 1049);
}

TEST(LineParser, NotationErrorsRaiseWithTheLineAsDescription) {
    const std::string maxNumber = "2147483647", overNumber = "2147483648";
    const struct {
        const char* line;
        const char* description; // none: the line itself
    } cases[] = {
        {"R дом", nullptr},
        {"R 0 дом", nullptr},
        {"Rдом", nullptr},
        {"Xдом", nullptr},
        {"#0", nullptr},
        {"@@R 1 дом", nullptr},
        {"R @1 дом", nullptr},
        {"R 1 дом /* без конца", nullptr},
        {"R 1 дом */ и /* сад", nullptr},
        {"R 1 дом &сад", nullptr},
        {"R 1 дом &", nullptr},
        {"", nullptr},
        {"   ", nullptr},
        {"R 1 $x", nullptr},
        {"R 1 дом$1", "дом"},
        {"R 1 дом$1 сад", "дом"},
        {"R 1 дом+5", "Wrong capitalisation value"},
    };
    // A null description means that the exception carries the whole line. Where a text is given,
    // it is the word at fault or a fixed message.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        try {
            Parse(c.line);
            ADD_FAILURE() << "no error";
        } catch (const CArticleException& error) {
            if (!kArticlesSynonymer) {
                EXPECT_EQ(Utf8(error.GetDescription()), c.description ? c.description : c.line);
            }
        }
    }
    // The largest 32-bit value is accepted and one more is refused, so a number never wraps into a
    // negative group.
    EXPECT_EQ(Parse("R " + maxNumber + " дом")->GetGroupNumber(), INT32_MAX);
    EXPECT_THROW(Parse("R " + overNumber + " дом"), CArticleException);
    EXPECT_EQ(Parse("#" + maxNumber)->GetArticleNumber(), INT32_MAX);
    EXPECT_THROW(Parse("#" + overNumber), CArticleException);
    EXPECT_THROW(Parse("#" + std::string(32, '1')), CArticleException);
    // A line longer than its room is refused, not cut.
    std::string many = "R 1";
    // Each step adds three characters, and the loop stops with between kLineTextMax - 3 and
    // kLineTextMax - 1 of them. That line still fits; three more bring it to kLineTextMax or
    // above, which is refused.
    while (many.size() < static_cast<size_t>(kLineTextMax) - 3)
        many += " ab";
    EXPECT_NO_THROW(Parse(many));
    EXPECT_THROW(Parse(many + " ab"), CArticleException);
    EXPECT_THROW(Parse("T " + std::string(kLineTextMax, 'a')), CArticleException);
}

TEST(LineParser, CommentsGoAndEllipsesBecomeBytes5) {
    auto line = Parse("R 1 дом /* пояснение */ сад");
    EXPECT_EQ(Words(*line), (std::vector<std::string>{"дом", "сад"}));
    // Each comment ends at its own closing mark. Cutting from the first opening mark to the last
    // closing one would lose the word и.
    line = Parse("R 1 дом /* a */ и /* b */ сад");
    EXPECT_EQ(Words(*line), (std::vector<std::string>{"дом", "и", "сад"}));
    line = Parse("R 1 дом...");
    EXPECT_EQ(Words(*line), (std::vector<std::string>{"дом"}));
    // The three dots stay in the line text as three bytes of value 5, so they can be shown later
    // without becoming part of a word.
    EXPECT_NE(std::strstr(line->GetLineText(), "\x05\x05\x05"), nullptr);
    line = Parse("R 1 дом ... сад");
    EXPECT_EQ(Words(*line), (std::vector<std::string>{"дом", "сад"}));
}

TEST(LineParser, VariantsJoinedWordsAndTheLoneAmpersand) {
    auto line = Parse("R 1 ходить$600 0 0/идти$601 0 0&4");
    ASSERT_EQ(line->GetWordCount(), 2);
    // The slash lists alternatives. The last one counts as the main word and the ones before it
    // are variants, so two stored words make one main word.
    EXPECT_TRUE(line->GetWord(0)->IsVariant());
    EXPECT_FALSE(line->GetWord(1)->IsVariant());
    EXPECT_EQ(line->CountMainWords(), 1);
    // The form number is written once, at the end of the group, and is handed back to the words
    // before it. The hyphenated pair below does the same with its 3.
    EXPECT_EQ(line->GetWord(0)->GetForm(), 4); // from идти
    EXPECT_EQ(Words(*Parse("R 1 ходить/идти")), (std::vector<std::string>{"ходить", "идти"}));

    line = Parse("R 1 северо$1-запад$2&3");
    ASSERT_EQ(line->GetWordCount(), 2);
    EXPECT_TRUE(line->GetWord(0)->IsJoined());
    EXPECT_EQ(line->GetWord(0)->GetForm(), 3);

    // An ampersand with blanks around it is dropped, while one that touches a word must be
    // followed by a form number. The ё of чёрный is stored as е.
    EXPECT_EQ(Words(*Parse("R 1 чёрный & белый")), (std::vector<std::string>{"черный", "белый"}));
    line = Parse("R 1 слово$4&255");
    // With form 255 on the word, the written class 4 is stored as 154, and the classes that were
    // not written are 0.
    EXPECT_EQ(
        std::vector<int32_t>(line->GetWord(0)->GetClasses(), line->GetWord(0)->GetClasses() + 4),
        (std::vector<int32_t>{154, 0, 0, 0}));
    // A dollar number that stands alone is taken as a word of its own; only one attached to a word
    // gives its class.
    EXPECT_EQ(Words(*Parse("R 1 $12 дом")), (std::vector<std::string>{"$12", "дом"}));
}

TEST(LineParser, PairLinesReadBothSidesInTheirLanguages) {
    auto line = Parse("$E a dog == собака");
    EXPECT_EQ(line->GetLineType(), kLinePair);
    EXPECT_EQ(Words(*line), (std::vector<std::string>{"a", "dog", "собака"}));
    EXPECT_EQ(line->GetWord(0)->GetLanguage(), 1033);
    EXPECT_EQ(line->GetWord(2)->GetLanguage(), 1049);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(line->GetWord(i)->GetLineType(), kLinePair);
    // The side runs right up to the two equal signs, so the blank before them stays in its text.
    EXPECT_STREQ(line->GetSideText(1), "a dog ");
    // With the same language on both sides the pair line yields no words, though it raises no
    // error.
    EXPECT_EQ(Parse("$E a dog == собака", 1049, 1049)->GetWordCount(), 0);
    // Without "==" the whole line is the marked side.
    line = Parse("$R собака лает");
    EXPECT_EQ(line->GetPairSide(), 2);
    EXPECT_EQ(Utf8(line->GetSideText(2)), "собака лает");
    EXPECT_EQ(line->GetLanguage(), 1049);
    // A side longer than its room raises.
    std::string words;
    // The loop stops at least 6 characters below kSideTextMax, so the first line fits. The ten
    // letters and a blank added below take the side past its room.
    while (words.size() < static_cast<size_t>(kSideTextMax) - 8)
        words += "ab ";
    EXPECT_NO_THROW(Parse("$E " + words + "== b"));
    EXPECT_THROW(Parse("$E " + words + "abcdefghij == b"), CArticleException);
}

TEST(LineParser, CloneWordsAndEquality) {
    auto line = Parse("R 1 дом|разг.* сад");
    CMorphWord** words = nullptr;
    // The copies belong to the caller, who deletes each word and then the array.
    ASSERT_EQ(line->CloneWords(&words), 2);
    EXPECT_TRUE(words[0]->IsEqual(*line->GetWord(0)));
    EXPECT_EQ(words[0]->GetLabelCount(), 1);
    delete words[0];
    delete words[1];
    delete[] words;
    // The group number and the label take no part in the comparison. The line type does, and for #
    // and T lines so does the number or the text.
    EXPECT_TRUE(line->IsEqual(*Parse("R 2 дом сад")));
    EXPECT_FALSE(line->IsEqual(*Parse("E 1 дом сад")));
    EXPECT_TRUE(Parse("#3")->IsEqual(*Parse("#3")));
    EXPECT_FALSE(Parse("#3")->IsEqual(*Parse("#4")));
    EXPECT_FALSE(Parse("T a")->IsEqual(*Parse("T b")));
}

class DisplayText : public articles_test::GeneratorTest {
protected:
    // The display text and the answer.
    std::pair<int32_t, std::string> Build(const std::string& utf8, int32_t size = 8192,
                                          char* letter = nullptr) {
        CArticleLineParser line(Cp1251(utf8).c_str(), 1049, 1049);
        // The buffer is filled with # so that it holds no terminator by chance. The text is only
        // read when the answer says that it was written.
        std::vector<char> out(static_cast<size_t>(size) + 1, '#');
        const int32_t result = line.BuildText(generator_.get(), out.data(), size, letter);
        return {result, result == kTextWritten ? Utf8(out.data()) : std::string()};
    }
};

TEST_F(DisplayText, WordsStandInTheFormsTheirNotationNames) {
    const struct {
        const char* line;
        const char* text;
    } cases[] = {
        {"R 1 рук$0 0 0&3, лес$1 0 0&1.", "руку, леса."},
        {"R 1 дом (сад)", "дом( сад)"},
        {"R 1 (дом) сад", "(дом) сад"},
        {"R 1 дом...", "дом..."},
        {"R 1 дом ... сад", "дом... сад"},
        {"R 1 рука/рук$0 0 0&4 лес", "рукой лес"},
        {"R 1 стол$4 0 0&255", "стол"},
        {"R 1 т.е.", "те."},
        {"R 1 дом|разг. *сад", "дом сад"},
        {"R 1 дом|разг. и сад", "дом"},
    };
    // The class and form behind a word select what is shown: рук with class 0 and form 3 becomes
    // руку. Of the alternatives рука/рук only one is shown. A label ends at the asterisk; without
    // one it takes the rest of the line, so и сад disappears.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto [result, text] = Build(c.line);
        EXPECT_EQ(result, kTextWritten);
        EXPECT_EQ(text, c.text);
    }
    char letter = 0;
    EXPECT_EQ(Build("T Толкование.", 8192, &letter).second, "Толкование.");
    EXPECT_EQ(letter, 'T');
    Build("R 1 дом", 8192, &letter);
    EXPECT_EQ(letter, 'R');
    EXPECT_EQ(Build("^ просто текст", 8192, &letter).second, "просто текст");
    EXPECT_EQ(letter, '^');
    EXPECT_EQ(Build("#5").first, kNoText);
    // дом needs three characters and a terminator, so a size of 3 is one too small.
    EXPECT_EQ(Build("R 1 дом", 3).first, kOutputTooSmall);
}

TEST_F(DisplayText, PairLinesHaveNoTextExceptInSynonymersVariant) {
    CArticleLineParser line(Cp1251("$E a dog|собака == собака").c_str(), 1033, 1049);
    char out[64] = "untouched";
    // The answer says written even when the buffer was left alone, so a caller must not take it as
    // proof that the buffer holds a text.
    EXPECT_EQ(line.BuildText(generator_.get(), out, sizeof out, nullptr), kTextWritten);
    EXPECT_STREQ(out, kArticlesSynonymer ? "a dog" : "untouched");
}

TEST_F(DisplayText, TheTextEndsAfterTheLastWholeWordThatFits1023Characters) {
    std::string line = "R 1";
    std::string expected;
    for (int i = 0; i < 130; ++i) {
        // Each word is 7 characters, 9 with its comma and blank, so n words take 9n - 1. 113 words
        // give 1016 characters and one more would pass 1023; the 130 words here are enough to
        // reach the limit.
        const std::string word = "слово" + std::string(1, static_cast<char>('a' + i % 26)) + "x";
        line += " " + word + ",";
        if (expected.size() < 2000) expected += (expected.empty() ? "" : " ") + word + ",";
    }
    const auto [result, text] = Build(line);
    ASSERT_EQ(result, kTextWritten);
    // The limit counts code page characters, one byte each; in UTF-8 the Cyrillic letters would
    // count double.
    const std::string shown = Cp1251(text);
    EXPECT_LE(shown.size(), static_cast<size_t>(kDisplayTextMax));
    // Whole words with their comma, nothing cut inside a word.
    EXPECT_EQ(shown.back(), ',');
    // Finding the shown text at position 0 means that it is an unaltered beginning of the full
    // text. The lower bound after it rules out stopping a word too early, since a further word
    // takes 9 characters.
    EXPECT_EQ(Cp1251(expected).rfind(shown, 0), 0u);
    EXPECT_GT(shown.size(), static_cast<size_t>(kDisplayTextMax - 10));
}

TEST_F(DisplayText, AGeneratorThatCannotOpenAnswers3) {
    CVeltBasedFormGenerator missing(scratch_.file("none.lex").c_str(), 1049);
    CArticleLineParser line("R 1 dom", 1049, 1049);
    char out[64];
    EXPECT_EQ(line.BuildText(&missing, out, sizeof out, nullptr), kGeneratorClosed);
    // A null generator gets the same answer as one that can't open its file.
    EXPECT_EQ(line.BuildText(nullptr, out, sizeof out, nullptr), kGeneratorClosed);
}

TEST_F(DisplayText, HeadwordRecordsForTheMainWords) {
    CArticleLineParser line(Cp1251("R 2 ходить/рук$0 0 0&3 лес$1 0 0&1|P4").c_str(), 1049, 1049);
    CAdditionalInformation** records = nullptr;
    // Three words are stored but only two records made, one for each main word, since ходить is a
    // variant of рук.
    ASSERT_EQ(line.MakeAdditionalInformation(generator_.get(), &records), 2);
    EXPECT_EQ(records[0]->form, 3);
    EXPECT_EQ(records[0]->positionInPhrase, 0);
    EXPECT_EQ(records[1]->positionInPhrase, 1);
    EXPECT_EQ(records[1]->wordsInPhrase, 2);
    EXPECT_FLOAT_EQ(records[1]->priority, 4.0f);
    // The first letter comes from the first alternative, ходить, while the form and the
    // grammatical information compared below come from the main word рук.
    EXPECT_EQ(records[0]->firstLetter, static_cast<uint8_t>(Cp1251("х")[0]));
    uint8_t info[16];
    ASSERT_TRUE(generator_->GetArticleInfo(*line.GetWord(1), info));
    EXPECT_EQ(std::memcmp(records[0]->info, info, 16), 0);
    for (int i = 0; i < 2; ++i)
        delete records[i];
    delete[] records;
    // Below the group number only.
    uint8_t out[16] = {7};
    EXPECT_TRUE(line.GetHeadWordInfo(generator_.get(), 1, out));
    uint8_t untouched[16] = {7};
    // On failure the output is left as it was, so its first byte is still 7.
    EXPECT_FALSE(line.GetHeadWordInfo(generator_.get(), 2, untouched));
    EXPECT_EQ(untouched[0], 7);
    CArticleLineParser none("R 1 ходить/идти", 1049, 1049);
    CAdditionalInformation** one = nullptr;
    // Two alternatives make one main word and so one record, even without any class or form
    // written.
    EXPECT_EQ(none.MakeAdditionalInformation(generator_.get(), &one), 1);
    delete one[0];
    delete[] one;
}

} // namespace
