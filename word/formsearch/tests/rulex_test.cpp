// Find and replace by word forms over the real Russian dictionary and a real text: the sample
// text of the host stand-in and a paragraph of our own.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>

#include "testsupport/rulexpath.h"
#include "store/charclass/charclass.h"
#include "testsupport/winepath.h"
#include "word/formsearch/tests/support/formtest.h"

namespace {

using formtest::Cp;
using formtest::ScriptedFace;
using formtest::TextHost;
using formtest::Utf8;

// Bytes come back unconverted, line ends included. On the stream branch a file that cannot be
// opened reads as an empty string, so it shows up only in the comparisons that follow.
std::string ReadFile(const std::string& path) {
#ifdef _WIN32
    return FileBytes(path);
#else
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
#endif
}

// Each test opens the real dictionary once and may start several runs on that engine. Over
// replaces the text, the face and the run but leaves the engine as it is, so a mode set by
// ReplaceAll stays on for the next run.
class RuLexSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = DictionaryPath();
        // The skip leaves SetUp before live_ is taken, and TearDown still runs; that is why
        // TearDown looks at path_ before it compares the reference counts.
        if (path_.empty()) GTEST_SKIP() << "ru.lex is not built (./build.sh dict)";
        live_ = VeltLiveReferences();
        opened_ = std::make_unique<formtest::OpenedEngine>();
#ifdef _WIN32
        ASSERT_TRUE(opened_->Open(Windows(path_), true));
#else
        ASSERT_TRUE(opened_->Open(path_, true));
#endif
        // Borrowed: opened_ closes and releases the engine, so this pointer must not be released
        // here.
        engine_ = opened_->engine;
    }
    void TearDown() override {
        // The run goes first because it was made over the engine and the face; the count is
        // compared only once the engine is gone too.
        run_.reset();
        host_.reset();
        opened_.reset();
        EXPECT_TRUE(path_.empty() || VeltLiveReferences() == live_);
    }
    // A run over the text (code page 1251) from its start.
    void Over(const std::string& cp1251, const std::string& word,
              const std::string& replacement = {}) {
        // The old run holds the address of face_, which is overwritten in place below, so it has
        // to go before the face and the host change. The text arrives already in code page 1251,
        // the two words in UTF-8.
        run_.reset();
        host_ = std::make_unique<TextHost>(cp1251);
        face_ = ScriptedFace();
        face_.search = Cp(word);
        face_.replacement = Cp(replacement);
        run_ = std::make_unique<CFind_Search>(engine_, &face_);
    }
    // Replace All from the start of the text; where a hit offers several forms the user picks
    // the one its context wants (choices: hit, form) and goes on. The text afterwards.
    std::string ReplaceAll(const std::string& utf8, const std::string& word,
                           const std::string& replacement,
                           const std::vector<std::pair<std::string, std::string>>& choices = {}) {
        Over(Cp(utf8), word, replacement);
        EXPECT_EQ(engine_->SetMode(1), 0);
        size_t chosen = 0;
        // Accepted means that the run waits at a hit with several forms. The stop must be the next
        // one in choices; selecting an item puts it in the replacement field, and the next
        // OnReplace call writes it and goes on. Any other result or an unlisted stop breaks out,
        // so a run that never ends cannot hang the test.
        for (int32_t result = run_->OnReplace(true); result != frcode::SearchEnded;
             result = run_->OnReplace(true)) {
            std::string offered;
            for (const std::string& item : face_.items)
                offered += Utf8(item) + " ";
            if (result != frcode::Accepted || chosen >= choices.size() ||
                Utf8(face_.search) != choices[chosen].first) {
                ADD_FAILURE() << word << ": stopped with " << result << " at " << Utf8(face_.search)
                              << " offering " << offered;
                break;
            }
            EXPECT_TRUE(face_.droppedDown);
            const auto at =
                std::find(face_.items.begin(), face_.items.end(), Cp(choices[chosen].second));
            if (at == face_.items.end()) {
                ADD_FAILURE() << choices[chosen].second << " is not among " << offered;
                break;
            }
            face_.SelectReplacement(static_cast<int32_t>(at - face_.items.begin()));
            ++chosen;
        }
        // Also catches a choice whose stop never came, when the run ended by itself.
        EXPECT_EQ(chosen, choices.size()) << word;
        return Utf8(host_->Text());
    }
    std::string SampleText() const {
        return Cp(ReadFile(VELT_SAMPLE_TEXT)) + Cp(formtest::kDomParagraph);
    }

    std::string path_;
    std::unique_ptr<formtest::OpenedEngine> opened_;
    CVELT_FindReplace* engine_ = nullptr;
    ScriptedFace face_;
    std::unique_ptr<TextHost> host_;
    std::unique_ptr<CFind_Search> run_;
    int32_t live_ = 0;
};

TEST_F(RuLexSearchTest, FindAcceptsEveryFormOfTheLemmaAndNothingElse) {
    const std::string text = SampleText();
    Over(text, "дом");
    // With no answer queued the face says Yes, which could wrap the search to the start and
    // collect the same hits twice.
    face_.answers = {kAnswerNo};
    std::vector<std::string> hits;
    for (int32_t result = run_->DoFind(true); result == frcode::Accepted;
         result = run_->DoFind(true))
        hits.push_back(Utf8(face_.search));
    // The words of the text that are forms of дом, in text order.
    const std::vector<std::string> expected =
        formtest::FormsOfDomIn(wordstand::FromBytes(text, 1251));
    EXPECT_EQ(hits, expected);
    // The comparison above would also pass if both lists lacked a form, so the forms are named
    // here.
    for (const char* form : {"дом", "дома", "дому", "домом", "доме", "домов", "домам", "домами",
                             "домах", "Дом", "ДОМАМИ"})
        EXPECT_NE(std::find(hits.begin(), hits.end(), form), hits.end()) << form;
    // Each of these contains the letters дом at its start, middle or end, so a plain substring
    // search would stop on them.
    for (const char* other :
         {"домой", "домика", "домашний", "домовой", "Домодедово", "водомер", "мёдом", "рядом"})
        EXPECT_EQ(std::find(hits.begin(), hits.end(), other), hits.end()) << other;
}

TEST_F(RuLexSearchTest, ReplaceAllPutsTheReplacementInEachHitsForm) {
    // The two stops: дому is also the extra genitive and locative (из дому, на дому), and
    // здание has a second paradigm with the locative зданьи.
    const std::string replaced =
        ReplaceAll(Utf8(SampleText()), "дом", "здание", {{"дому", "зданию"}, {"доме", "здании"}});
    const std::string expected = ReadFile(std::string(VELT_FORMSEARCH_DATA) + "/dom-zdanie.txt");
    EXPECT_EQ(replaced, expected);
    // Covers a changed case, a capital and an all-capitals hit (ДОМАМИ gives ЗДАНИЯМИ), and words
    // that must stay as they were.
    for (const char* form : {"между зданиями", "о здании", "много зданий", "Здание культуры",
                             "ЗДАНИЯМИ на", "Возле здания", "мимо домика", "пошли домой"})
        EXPECT_NE(replaced.find(form), std::string::npos) << form;
}

TEST_F(RuLexSearchTest, OtherPairsOfWords) {
    const struct {
        const char* text;
        const char* search;
        const char* replacement;
        const char* expected;
        std::vector<std::pair<std::string, std::string>> choices;
    } rows[] = {
        // бежать is also the perfective "escape", whose бегут is a future.
        {"Он бежал к реке, а они бегут за ним.",
         "бежать",
         "мчаться",
         "Он мчался к реке, а они мчатся за ним.",
         {{"бегут", "мчатся"}}},
        {"Мы видели красивую птицу.", "красивый", "прекрасный", "Мы видели прекрасную птицу.", {}},
        {"Они думали о лете.", "думать", "полагать", "Они полагали о лете.", {}},
        {"Завтра она прочитает письмо.",
         "прочитать",
         "читать",
         "Завтра она будет читать письмо.",
         {}},
    };
    // An empty choices list is a claim too: any stop for a choice fails that row. In the last row
    // one word becomes two, since the future of читать needs будет.
    for (const auto& row : rows)
        EXPECT_EQ(ReplaceAll(row.text, row.search, row.replacement, row.choices), row.expected)
            << row.search;
}

TEST_F(RuLexSearchTest, ASecondFormNumberBuildsTheAnalyticForm) {
    const std::string word = Cp("читать");
    // The span points into word, which has to outlive it; 6 is the length in code page 1251, one
    // byte per letter.
    tagWordSpan span = {word.c_str(), 6, 0, 6, 0};
    tagAnalysisItem items[kFindReadingRoom];
    tagListBuffer list = {0, kFindReadingRoom, 0, items};
    ASSERT_EQ(engine_->AnalyseWord(&span, &list), 0);
    ASSERT_GT(list.count, 0);
    const struct {
        tagMatchRecord pair;
        const char* expected;
    } rows[] = {{{0, 3, 0}, "будет читать"}, {{0, 6, 0}, "будут читать"}, {{0, 0, 0}, "читать"}};
    // The first number stays 0, the infinitive; the second picks the form of the auxiliary, and 0
    // there leaves it out.
    for (const auto& row : rows) {
        char text[kFindWordSize];
        ASSERT_EQ(engine_->BuildFormText(&items[0], row.pair, text, sizeof text), 0);
        char ansi[kFindWordSize];
        engine_->GetChars()->FromInternalText(text, ansi, sizeof ansi);
        EXPECT_EQ(Utf8(ansi), row.expected);
    }
    char small[8];
    // «будет читать» needs 13 characters with its NUL and gets 8. The call still answers 0, so a
    // caller has to look at the text as well as the result.
    ASSERT_EQ(engine_->BuildFormText(&items[0], rows[0].pair, small, sizeof small), 0);
    EXPECT_STREQ(small, ""); // an analytic form that does not fit is none
    EXPECT_EQ(engine_->BuildFormText(nullptr, rows[0].pair, small, sizeof small), 24);
}

TEST_F(RuLexSearchTest, ListWordFormsHoldsTheFormsAndNoGap) {
    int32_t result = -1;
    const std::vector<std::string> listed = formtest::ListedForms(engine_, "дом", &result);
    ASSERT_EQ(result, 0);
    const std::set<std::string> forms(listed.begin(), listed.end());
    for (const char* form :
         {"дом", "дома", "дому", "домом", "доме", "домов", "домам", "домами", "домах"})
        EXPECT_TRUE(forms.count(form)) << form;
    // ListedForms steps over entries by their NULs and keeps empty ones, so a blank entry in the
    // list would be seen here.
    EXPECT_FALSE(forms.count("-"));
    EXPECT_FALSE(forms.count(""));
}

} // namespace
