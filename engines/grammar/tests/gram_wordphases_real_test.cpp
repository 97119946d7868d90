// Phases 4 to 7 and the inner phrases over the real grammar dictionary: real sentences with
// the findings the host would get, and the inner phrases of real words.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engines/grammar/gram_errors.h"
#include "engines/grammar/gram_checker.h"
#include "engines/grammar/gram_exports.h"
#include "engines/grammar/gram_grammar.h"
#include "engines/grammar/gram_inner.h"
#include "engines/grammar/gram_rules.h"
#include "engines/grammar/gram_sentence.h"
#include "engines/grammar/tests/gram_sentence_fixture.h"
#include "testsupport/gram_wordphases_table.h"
#include "testsupport/gramlines.h"

namespace velt::gram {
namespace {

// The whole check on what real prose shows: correct sentences that must stay clean, errors that
// must be found with the variant they need, texts that must not stop the check.
// A sentence, then its findings indented by two ("none" for none).
constexpr char kProseSentences[] =
    R"table(# A word of Latin and Cyrillic letters is reported once, with the letters to change.
Это мaшина.
  Латиница и кириллица: 2 Латинская буква в русском слове: замените ее русской: "a" -> "а"
# Where the standard language takes either form of a preposition, the short one written stays;
# where it takes the long one only, the short one is still reported.
Расчёсывая волосы в направлении от лба к затылку, мужчина глупеет.
  none
Он остался в мнении, что прав.
  none
Трудно оставаться на плаву, купаясь в славе.
  none
Функция работает с временем и датой.
  none
Корову надвое разрубили: зад доили, а перед во щах варили.
  none
Я видел это в сне.
  Форма предлога: 2 Перед этим словом пишется предлог {во}: "в" -> "во"
# Two adjectives change places only where the second is a quality one and the first is not a
# superlative: a relative second word is left where it stands.
Их храм - прусский генеральный штаб.
  none
Существуют экономические сексуальные стимулы.
  none
Самые раскаленные места в аду предназначены для тех, кто во времена великих моральных испытаний хранил нейтралитет.
  none
Репозиторий не обновлён, и будут использованы предыдущие индексные файлы.
  none
Если ядро считает файл с установленным эффективным файловым мандатным битом не отзывчивым к мандатам, то выполняются проверки, описанные далее.
  none
Заметим, что ограничивающий набор скрывает файловые разрешительные мандаты, но не наследуемые мандаты.
  none
Мы купили деревянный красивый дом.
  Порядок прилагательных: 2 Поменяйте прилагательные местами: "деревянный красивый" -> "красивый деревянный"
# A preposition that is also a letter's name (к, с) or a gerund (благодаря) is the preposition
# before a word in a case it governs: the pronoun after it is checked.
Я подошёл к ему.
  Местоимение после предлога: 2 Пишите {нему} вместо {ему}: "ему" -> "нему"
Я говорил с ей.
  Местоимение после предлога: 2 Пишите {ней} вместо {ей}: "ей" -> "ней"
Благодаря нему мы успели.
  Местоимение после предлога: 2 Пишите {ему} вместо {нему}: "нему" -> "ему"
Благодаря ему мы успели.
  none
Я подошёл к нему.
  none
Я говорил с ним.
  none
# A word the dictionary does not know is reported, and its sentence's phrases are not: the words
# that depend on it have nothing to agree with.
Булево значение, показывающее, отсоединён ли дочерний виджет.
  Классы слов: 1 Проверьте написание слова: "виджет"
# A relative word that does not agree with the noun before the clause is still found.
Брак - это книга, первые страницы который написаны стихами, а остальные прозой.
  Несогласованные слова: 0 Проверьте согласование слов в предложении
  Запятая перед который: 2 После слова {страницы} нужна запятая: "" -> ","
# Надо, ПО and В are read as what they are.
Надо помнить: пароль никому не сообщают.
  none
Репутацию надо время от времени подмачивать.
  none
Это ПО работает на сервере.
  none
Во первых, это неправда.
  none
Он пришёл для играть.
  Предлог перед глаголом: 0 После предлога стоит глагол: "для играть"
Мы смотрели над играть.
  Предлог перед глаголом: 0 После предлога стоит глагол: "над играть"
# «тот» and «весь» before the clause they stand for.
Польза - лишь часть того, что имеет значение.
  none
Поистине многие люди читают только для того, чтобы иметь право не думать.
  none
Никто не хранит тайны лучше того, кто ее не знает.
  none
Я люблю тех, кто любит меня.
  none
Кто сгорел, того не подожжёшь.
  none
Кто кричит, того плохо слышно.
  none
# Pronominal adjectives standing for a noun.
Не завидуй другим.
  none
Одно дело говорить, другое дело делать.
  none
Всем нравится весна.
  none
# «который» right after its noun and the comma is the noun of its clause.
Я люблю женщин, которые любят меня.
  none
Единственным человеком, который просил её выйти замуж, была её мать.
  none
# A pattern's noun slot takes a noun, with no mark before it; an introductory comma is not
# asked after the conjunction «однако» opening a sentence.
Вы должны знать правила.
  none
Доступ разрешён с любого узла.
  none
Однако при случайных сбоях данные теряются.
  none
# The introductory words opening a sentence take a comma, and none where one stands.
Конечно, он прав.
  none
Кстати он прав.
  Вводные слова: 2 После слова {Кстати} нужна запятая: "" -> ","
Например он прав.
  Вводные слова: 2 После слова {Например} нужна запятая: "" -> ","
Во-первых это неправда.
  Вводные слова: 2 После слова {Во-первых} нужна запятая: "" -> ","
Во-вторых это неправда.
  Вводные слова: 2 После слова {Во-вторых} нужна запятая: "" -> ","
Впрочем он прав.
  Вводные слова: 2 После слова {Впрочем} нужна запятая: "" -> ","
Итак мы пришли.
  Вводные слова: 2 После слова {Итак} нужна запятая: "" -> ","
Разумеется он прав.
  Вводные слова: 2 После слова {Разумеется} нужна запятая: "" -> ","
По-моему он прав.
  Вводные слова: 2 После слова {По-моему} нужна запятая: "" -> ","
По-видимому он прав.
  Вводные слова: 2 После слова {По-видимому} нужна запятая: "" -> ","
# An adjective in the instrumental after a link verb is its predicate.
Её тело лежало невостребованным много дней.
  none
Если принарядить, даже бревно станет красивым.
  none
Сборка может быть неполной.
  none
Он притворяется одураченным.
  none
# Determiner-like adjectives lead a phrase in any order.
Данная справочная страница не полна.
  none
Лучшая семейная дипломатия - это дипломатия полного взаимного доверия.
  none
Эти нити работают с общей глобальной памятью.
  none
Неверное максимальное количество операций на инструкцию.
  none
# The token classes' messages say what the class is.
Он пришёл во-время.
  Классы слов: 1 Слово пишется слитно: "во-время"
  Форма слова: 1 Сомнительное сложное слово: "во-время"
Считали сегодня1 дни.
  Классы слов: 1 В слове цифра стоит рядом с буквами: "сегодня1"
  Цифра вместо знака: 2 Цифра {1} вместо знака {!}: набрано без клавиши Shift: "1" -> "!"
)table";

class RealWordPhases : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(RugramPath()))
            GTEST_SKIP() << RugramPath() << " is not built (./build.sh dict)";
        RegisterGrammarChecker();
        ASSERT_NO_FATAL_FAILURE(OpenRealGrammar(names_, &handle_));
        object_ = LookUpHandle(handle_);
    }
    void TearDown() override {
        if (object_) {
            EXPECT_EQ(GramCloseMdt(handle_), 0);
            EXPECT_EQ(GramTerminate(handle_, nullptr), 0);
        }
    }
    // The findings of phases 4 to 7 for the first sentence of the text (code page 1251).
    std::vector<std::string> Findings(const std::string& text) {
        text_ = text;
        return RealFindings(handle_, *object_, text_, 4, 7);
    }
    // The findings of every phase.
    std::vector<std::string> AllFindings(const std::string& text) {
        text_ = text;
        return RealFindings(handle_, *object_, text_, 0, 8);
    }

    uint16_t handle_ = 0;
    CVELT_Grammar* object_ = nullptr;
    char names_[6 * 40] = {};
    std::string text_;
};

TEST_F(RealWordPhases, RealSentencesAndTheirFindings) {
    for (const test::GrammarCase& c : test::ReadGrammarTable(kWordPhaseSentences)) {
        const std::vector<std::string> got = Findings(Cp1251(c.sentence));
        EXPECT_EQ(got, c.findings) << "table line " << c.line << ": " << c.sentence;
    }
}

// The inner phrases of real words, read back as the pattern rules read them.
TEST_F(RealWordPhases, InnerPhrasesOfRealWords) {
    struct Expected {
        uint16_t word, kind;
        uint8_t found;
        uint16_t end;
    };
    const struct {
        const char* sentence;
        std::vector<Expected> entries;
    } cases[] = {
        {"Над большим красивым домом.",
         {{0, kInnerPrepositional, 1, 3},
          {1, kInnerNounPhrase, 1, 3},
          {1, kInnerModifiers, 1, 2},
          {3, kInnerNounPhrase, 1, 3},
          {3, kInnerPrepositional, 0, 3}}},
        // ru.lex's буду and который are not at the class numbers of the auxiliary and the
        // relative pronoun (941 59 1 3, 526 0 0 3): the analytic form and the pronoun's rule
        // are shown over laid-out words; here a finite verb.
        {"Я читаю книгу.",
         {{1, kInnerVerb, 1, 1}, {2, kInnerVerb, 0, 2}, {2, kInnerNounPhrase, 1, 2}}},
    };
    for (const auto& c : cases) {
        (void)Findings(Cp1251(c.sentence));
        for (const Expected& e : c.entries) {
            uint16_t end = 99;
            uint8_t found = 9;
            uint8_t bitmap[9] = {};
            ASSERT_EQ(GetInnerPhrase(object_, object_->WordCount(), e.word, &end, e.kind, &found,
                                     bitmap, 9),
                      0);
            EXPECT_EQ(found, e.found) << c.sentence << " word " << e.word << " kind " << e.kind;
            EXPECT_EQ(end, e.end) << c.sentence << " word " << e.word << " kind " << e.kind;
        }
        // Kind 516 is none of the four: nothing is written.
        uint16_t end = 77;
        uint8_t found = 7;
        uint8_t bitmap[9] = {5, 5, 5, 5, 5, 5, 5, 5, 5};
        EXPECT_EQ(GetInnerPhrase(object_, object_->WordCount(), 0, &end, 516, &found, bitmap, 9),
                  0);
        EXPECT_EQ(end, 77);
        EXPECT_EQ(found, 7);
        EXPECT_EQ(bitmap[0], 5);
    }
}

// The inner phrases are there for the pattern rules whichever phases are on.
TEST_F(RealWordPhases, InnerPhrasesWithPhasesFourToSevenOff) {
    GramRuleTable& table = SharedRuleTable();
    const int column = table.currentSet;
    std::vector<uint8_t> saved;
    for (int r = table.phaseStart[4]; r < table.phaseStart[8]; ++r) {
        saved.push_back(table.rules[r].info.options[column][0]);
        table.rules[r].info.options[column][0] = 0;
    }
    const std::vector<std::string> findings = Findings(Cp1251("Над большим красивым домом."));
    int at = 0;
    for (int r = table.phaseStart[4]; r < table.phaseStart[8]; ++r)
        table.rules[r].info.options[column][0] = saved[at++];
    EXPECT_TRUE(findings.empty());
    uint16_t end = 0;
    uint8_t found = 0;
    ASSERT_EQ(GetInnerPhrase(object_, object_->WordCount(), 0, &end, kInnerPrepositional, &found,
                             nullptr, 0),
              0);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(end, 3);
    // A span that is one phrase as it is; one word alone; a span the wrong way round.
    uint8_t bitmap[9] = {};
    found = 0;
    EXPECT_EQ(AnalyseSpanAroundInnerPhrase(object_, 1, 3, object_->WordCount(), &found, bitmap, 9),
              0);
    EXPECT_EQ(found, 1);
    found = 0;
    EXPECT_EQ(AnalyseSpanAroundInnerPhrase(object_, 3, 3, object_->WordCount(), &found, bitmap, 9),
              0);
    EXPECT_EQ(found, 1);
    std::memset(bitmap, 0xAA, sizeof bitmap);
    found = 1;
    EXPECT_EQ(AnalyseSpanAroundInnerPhrase(object_, 3, 1, object_->WordCount(), &found, bitmap, 9),
              4);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(bitmap[0], 0);
    EXPECT_EQ(bitmap[8], 0);
}

TEST_F(RealWordPhases, TheWholeCheckOnRealProse) {
    for (const test::GrammarCase& c : test::ReadGrammarTable(kProseSentences)) {
        const std::vector<std::string> got = AllFindings(Cp1251(c.sentence));
        EXPECT_EQ(got, c.findings) << "table line " << c.line << ": " << c.sentence;
    }
}

// A character code page 1251 lacks comes to the engine as 0x1A: a replacement copying it would
// write that byte into the text, so the error keeps its mark without one.
TEST_F(RealWordPhases, NoReplacementCarriesACharacterTheHostCouldNotGive) {
    const std::string text = Cp1251("Откройте меню Поиск \x1A Найти.");
    EXPECT_EQ(AllFindings(text),
              (std::vector<std::string>{"Прописная буква: 1 Прописная буква внутри предложения: "
                                        "возможно, пропущена точка: \" \x1A Н\""}));
}

// A token of 256 characters and more (a path, a key, a run of letters) is one unit of the
// too-long class; the check reads past it to the rest of the sentence and paragraph.
TEST_F(RealWordPhases, ATokenOfAnyLengthIsOneUnitAndTheCheckGoesOn) {
    for (const size_t length : {255u, 256u, 300u, 511u, 600u}) {
        SCOPED_TRACE(length);
        const std::string token(length, '\xE0'); // "а" of code page 1251
        const std::string text = Cp1251("Мы видели ") + token + Cp1251(" и москва большая.");
        EXPECT_EQ(AllFindings(text),
                  (std::vector<std::string>{
                      "Классы слов: 1 Слово длиннее 31 знака: оно не проверено: \"" +
                          test::Utf8FromCp1251(token) + "\"",
                      "Классы слов: 1 Имя собственное пишется с заглавной буквы: \"москва\""}));
        GramTextBlock block{static_cast<uint16_t>(text.size()), 0, 1, text.c_str()};
        const GramCheckOptions options{{0, 0, 1, 1}};
        GramCheckResult result{};
        EXPECT_EQ(GramCheck(handle_, 1, &options, &block, &result), 1);
        EXPECT_EQ(result.length, text.size());
    }
}

} // namespace
} // namespace velt::gram
