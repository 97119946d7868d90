// Phases 1 and 2 over the real grammar dictionary: the rule, sub-case and words of each
// sentence's hits, and the correct sentence beside it giving none.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engines/grammar/gram_addinfo.h"
#include "engines/grammar/gram_compound.h"
#include "engines/grammar/gram_entries.h"
#include "engines/grammar/gram_exports.h"
#include "engines/grammar/gram_features.h"
#include "engines/grammar/gram_fixed.h"
#include "engines/grammar/gram_sentence.h"
#include "engines/grammar/gram_style.h"
#include "engines/grammar/tests/gram_sentence_fixture.h"

namespace velt::gram {
namespace {

class RealStyle : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(RugramPath()))
            GTEST_SKIP() << RugramPath() << " is not built (./build.sh dict)";
        RegisterSentenceAnalysis();
        RegisterAddInfoStep();
        RegisterStyleRules();
        GramProcessAttach();
        const GramHostChars host = {183, 15, 173, 45, 151, 150, 133, 0, 13, 13};
        GramSetsInfo sets = {3, 3, names_};
        ASSERT_EQ(GramInit(&handle_, &host, &sets, nullptr), 0);
        uint16_t language = 1049;
        ASSERT_EQ(GramOpenMdt(handle_, RugramPath().c_str(), &language, 0, nullptr), 0);
        object_ = LookUpHandle(handle_);
    }
    void TearDown() override {
        if (object_) {
            EXPECT_EQ(GramCloseMdt(handle_), 0);
            EXPECT_EQ(GramTerminate(handle_, nullptr), 0);
        }
    }
    // "phase.rule:value1@first-last" of every hit of phases 1 and 2.
    std::string Hits(const std::string& utf8) {
        text_ = Cp1251(utf8.c_str());
        block_ = {static_cast<uint16_t>(text_.size()), 0, 1, text_.c_str()};
        const GramCheckOptions options = {{0, 0, 1, 1}};
        GramCheckResult result = {};
        EXPECT_LE(GramCheck(handle_, 1, &options, &block_, &result), 1);
        std::string out;
        const GramErrorStore& store = object_->Store();
        for (int i = 0; i < store.count; ++i) {
            const int phase = store.phases[i];
            if (phase != 1 && phase != 2) continue;
            const GramHit& h = store.hits[i];
            if (!out.empty()) out += ' ';
            out += std::to_string(phase) + "." + std::to_string(h.rule) + ":" +
                   std::to_string(h.value1) + "@" + std::to_string(h.firstWord);
            if (phase == 2 && h.hitClass == 3) out += "-" + std::to_string(h.lastWord);
        }
        return out;
    }

    char names_[6 * 41] = {};
    uint16_t handle_ = 0;
    CVELT_Grammar* object_ = nullptr;
    std::string text_;
    GramTextBlock block_ = {};
};

TEST_F(RealStyle, SentencesAndTheirCorrectForms) {
    struct Case {
        const char* sentence;
        const char* hits;
    } cases[] = {
        // Phase 1: the unit class, made positive, on the word.
        {"москва большая.", "1.0:4@0"}, // the noun is still read for "большая"
        {"доМ стоит.", "1.0:3@0"},
        {"сегодня1 тепло.", "1.0:9@0"},
        {"пол-часа прошло.", "1.0:13@0"},
        {"поляблока съел.", "1.0:14@0"},
        {"Он пришёл во-время.", "1.0:15@2 2.7:15@2-2"},
        {"Дом большой.", ""},
        // A proper noun read from its lowered text: its capital as written decides, so in the
        // middle of a sentence, in capitals or opening it it is known; lower-case it is not.
        {"Мы были в Москве.", ""},
        {"Я живу в Москве.", ""},
        {"Мы говорили с Петром.", ""},
        {"Он приехал из Киева.", ""},
        {"Это сказал Пушкин.", ""},
        // A capital Ч shares its byte with the working text's hyphen mark.
        {"Чайник закипел.", ""},
        {"Оркестр исполнил симфонию Чайковского.", ""},
        {"Чёрный кофе совсем остыл.", ""},
        {"Мы были в МОСКВЕ.", ""},
        {"Мы были в москве.", "1.0:4@3"},
        {"Мы были в МоскВе.", "1.0:4@3"},
        {"Москва большая.", ""},
        {"Я видел дОм.", "1.0:3@2"},
        // Rule 0 (limit 3) over the genitives after the opening noun.
        {"Рассмотрение вопроса улучшения качества подготовки специалистов завершено.", "2.0:3@1-5"},
        {"Рассмотрение вопроса завершено.", ""},
        // Rule 1 (limit 3): the fourth preposition before its noun.
        {"Мы шли по дороге через лес вдоль реки до моста.", "2.1:3@2-9"},
        {"Мы шли по дороге до моста.", ""},
        {"Очень красивый.", "2.4:4@0"},
        {"Он живёт доме.", "2.5:10@2-2"},
        // "в" and "о" are abbreviations too: their prepositions must still be read.
        {"Он живёт в доме.", ""},
        {"Он думает о доме.", ""},
        // "вопреки" takes the н-less pronoun.
        {"Вопреки нему мы успели.", "2.6:5@0-0"},
        {"Вопреки ему мы успели.", ""},
        // An н-less pronoun after a preposition that wants the н-form; the н-form gives nothing.
        {"Я ушёл от его.", "2.6:5@2-2"},
        {"Я шёл за ей.", "2.6:5@2-2"},
        {"Я ушёл от неё.", ""},
        {"Я шёл за ней.", ""},
        {"Я пришёл за ним.", ""},
        // With a noun or a pronoun of no gender after it: no preposition takes the nominative.
        {"Вопреки нему дети успели.", "2.6:5@0-0"},
        {"Вопреки нему я успел.", "2.6:5@0-0"},
        {"Я был в интернета-магазине.", "1.0:12@3 2.7:12@3-3"},
        // Rule 7: a first part in an oblique case where its normal form belongs, tagged
        // invariable or giving a dictionary word; the first part's case and the compound's
        // numerals.
        {"Я видел сайт интернета-магазина.", "2.7:1@3-3"},
        {"Я видел сайт интернет-магазина.", ""},
        {"Цены интернетов-магазинов растут.", "2.7:1@1-1"},
        {"Нет премьера-министра.", "2.7:1@1-1"},
        {"Нет генерала-майора.", "2.7:1@1-1"},
        {"Нет премьер-министра.", ""},
        {"Осталось два-полтора метра.", "2.7:1@1-1"}, // "полтора" failing its condition
        {"Осталось два-три метра.", ""},
        {"Он пришёл для играть.", "2.8:0@2-3"},
        {"Он пришёл для работы.", ""},
        {"После поговорим.", ""}, // "после" is tagged PRE_VERB
        {"Дом, который построил отец, который жил у моря, который шумит.", "2.9:0@0"},
        // The relative word's antecedent agrees beyond its clause (the antecedent flag): the
        // words between are no sentence that fails to agree.
        {"Это тег в котором есть имя.", ""},
        {"Дом, который построил отец, который жил у моря.", ""},
        // Groups nested in one another, side by side: a chain of genitives between the subject
        // and its predicate closes up as a whole, and a predicate that does not agree is found.
        {"Регистр символов ключевых слов не важен.", ""},
        {"Список типов искомых служб пуст!", ""},
        {"Контроль целостности страниц данных включён.", ""},
        {"Строка ссылается на переменную оболочки с пустым именем.", ""},
        {"Регистр символов слов не важна.", "2.3:8@4-4"},
        // An adjective with no noun or full adjective after it, in a sentence with a verb or a
        // dash, names who or what has the quality; without them, or before a noun, it stays a
        // modifier that agrees with nothing.
        {"Все мы, когда здоровы, легко даем хорошие советы больным.", ""},
        {"Жена - враг хорошего.", ""},
        {"Ничего не делая, люди учатся делать дурное.", ""},
        {"Честный боится преступления, бесчестный - наказания.", ""},
        {"Существует два способа самовосхваления: один - говорить хорошее о себе, второй - "
         "поносить других.",
         ""},
        {"Когда жалуются на жизнь, то это почти всегда показывает, что от нее требовали "
         "невозможного.",
         ""},
        {"У нас красивая дом.", "2.3:8@2-2"},
        // A relative word behind the preposition or noun that governs it stands next to its
        // noun when the noun before the comma agrees with it; one farther off is still found.
        {"Семья - корабль, на котором командует помощник капитана.", ""},
        {"Потрясающая женщина - это женщина, от которой всех трясёт.", ""},
        {"Зеркало - примитивный прибор, с помощью которого женщина опаздывает на свидание.", ""},
        {"Власть - это такой стол, из-за которого никто добровольно не встает.", ""},
        {"Я купил книгу в магазине, на которой лежала пыль.", "2.2:8@6-6"},
        // A predicate after a form of «быть» or a relative word agrees with the subject left
        // out or with the relative word.
        {"Был поставлен на довольствие малым.", ""},
        {"По умолчанию должен быть выключен.", ""},
        {"Делая добро, будь благодарен за это.", ""},
        {"Без Гильотина список гуманистов был бы неполным.", ""},
        {"Семафор размещается в области памяти, которая доступна нескольким нитям.", ""},
        {"Опирающийся на штыки норовит перевернуть Землю.", ""},
        {"Здоровый нищий счастливее больного короля.", ""},
        {"Равным превосходства не прощаются.", ""},
        {"Только обогнавшие время понимают, как его не хватает.", ""},
        // Such a word keeps its case, number and gender for the preposition or the modifier
        // before it.
        {"Легче семь женщин пленить, чем отделаться от одной.", ""},
        {"Только по одному из них выполняются определённые проверки.", ""},
        {"Ум берет один барьер за другим, глупость вообще не знает преград.", ""},
        {"Чуть ли не все самое интересное в жизни совершается ниже пояса.", ""},
        {"Он отделался от другими.", "2.3:8@3-3"},
        // «тот» and «такой» with no noun or full adjective after them stand for one.
        {"Кроме того, есть ночь.", ""},
        {"Развязка зависит от того, во что ты ввязался.", ""},
        {"Для того чтобы скрыться от полиции ей достаточно было снять макияж.", ""},
        {"Надо брать его таким, каков он есть.", ""},
        {"Музыка - есть радость души, которая вычисляет, сама того не сознавая.", ""},
        // A relative word after the noun that opens its clause is that clause's noun too, when
        // its antecedent agrees with it.
        {"Растение, достоинства которого пока еще не открыты.", ""},
        {"Глубокие идеи похожи на те чистые воды, прозрачность которых затемнена их же "
         "глубиной.",
         ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Hits(c.sentence), c.hits) << c.sentence;
}

TEST_F(RealStyle, DescribedVariants) {
    struct Case {
        const char* sentence;
        uint16_t kind;
        const char* message;       // UTF-8
        uint16_t position, length; // of edit 0 in the sentence
        const char* text;          // of edit 0, none for kinds 0 and 1
    } cases[] = {
        {"доМ стоит.", 1, "В слове заглавная буква стоит не на месте", 0, 3, nullptr},
        {"Рассмотрение вопроса улучшения качества подготовки специалистов завершено.", 1,
         "Больше {3} существительных в родительном падеже подряд: перестройте фразу", 13, 50,
         nullptr},
        {"Вопреки нему мы успели.", 2, "Пишите {ему} вместо {нему}", 8, 4, "ему"},
        {"Он пришёл для играть.", 0, "После предлога стоит глагол", 10, 10, nullptr},
        {"Я шёл за ей.", 2, "Пишите {ней} вместо {ей}", 9, 2, "ней"},
        {"Я видел сайт интернета-магазина.", 2,
         "Вместо {интернета-магазина} пишите {интернет-магазина}", 13, 18, "интернет-магазина"},
        {"Нет Интернета-магазина.", 2, "Вместо {Интернета-магазина} пишите {Интернет-магазина}", 4,
         18, "Интернет-магазина"},
        {"Нет ИНТЕРНЕТА-МАГАЗИНА.", 2, "Вместо {ИНТЕРНЕТА-МАГАЗИНА} пишите {ИНТЕРНЕТ-МАГАЗИНА}", 4,
         18, "ИНТЕРНЕТ-МАГАЗИНА"},
        {"Нет премьера-министра.", 2, "Вместо {премьера-министра} пишите {премьер-министра}", 4, 17,
         "премьер-министра"},
        {"Осталось два-полтора метра.", 1, "Проверьте форму сложного слова с \"полтора\"", 9, 11,
         nullptr},
    };
    for (const Case& c : cases) {
        text_ = Cp1251(c.sentence);
        block_ = {static_cast<uint16_t>(text_.size()), 0, 1, text_.c_str()};
        GramCheckResult result = {};
        const GramCheckOptions options = {{0, 0, 1, 1}};
        ASSERT_EQ(GramCheck(handle_, 1, &options, &block_, &result), 1) << c.sentence;
        std::vector<uint8_t> info(kGramErrorInfoSize);
        ASSERT_EQ(GramGetError(handle_, &block_, &result, 0, info.data()), 0) << c.sentence;
        EXPECT_EQ(info[0] | info[1] << 8, 1) << c.sentence;
        const auto* v =
            reinterpret_cast<const GramErrorVariant*>(info.data() + kGramErrorVariantsAt);
        EXPECT_EQ(v->kind, c.kind) << c.sentence;
        EXPECT_STREQ(v->message, Cp1251(c.message).c_str()) << c.sentence;
        ASSERT_GE(v->editCount, 1) << c.sentence;
        EXPECT_EQ(v->edits[0].position, c.position) << c.sentence;
        EXPECT_EQ(v->edits[0].length, c.length) << c.sentence;
        if (c.text) {
            ASSERT_TRUE(v->edits[0].text);
            EXPECT_STREQ(v->edits[0].text, Cp1251(c.text).c_str()) << c.sentence;
        }
    }
}

// The compound checks on a sentence's word, read as an agreeing two-part word.
TEST_F(RealStyle, CompoundChecksOfAWord) {
    struct Case {
        const char* sentence;
        int word;
        int reading, caseKind; // of the first part's check
        int noPlural, poltora;
    } cases[] = {
        {"Нет интернета-магазина.", 1, 1, 0, 0, 0},
        {"Нет Интернета-магазина.", 1, 1, 1, 0, 0},
        {"Нет ИНТЕРНЕТА-МАГАЗИНА.", 1, 1, 2, 0, 0},
        {"Нет интернет-склада.", 1, 0, 0, 0, 0}, // already the normal form
        {"Нет генерала-майора.", 1, 1, 0, 0, 0}, // the rebuilt word is in the dictionary
        {"Осталось два-полтора метра.", 1, 0, 0, 0, 1},
        {"Осталось три-два метра.", 1, 0, 0, 0, 0},
        {"Осталось полтора-два метра.", 1, 0, 0, 0, 0},
        {"Прошло два-три часа.", 1, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Hits(c.sentence);
        WordDescription word{};
        WordReading readings[2 * kWordLookUpReadings] = {};
        ASSERT_EQ(
            GetSentenceWord(&object_->Workspace(), static_cast<uint16_t>(c.word), &word, readings),
            0)
            << c.sentence;
        ASSERT_EQ(word.lookUpFlags & 0x0F, 5) << c.sentence;
        // The unit reader's agreement of the parts decides the class; these checks ask for 1.
        word.unitClass = 1;
        int reading = -1, hyphen = -1, caseKind = -1;
        ASSERT_EQ(CheckCompoundFirstPart(object_, word, static_cast<uint16_t>(c.word), readings,
                                         &reading, &hyphen, &caseKind),
                  0)
            << c.sentence;
        EXPECT_EQ(reading, c.reading) << c.sentence;
        EXPECT_EQ(caseKind, c.caseKind) << c.sentence;
        if (reading > 0) {
            EXPECT_EQ(word.source[hyphen - 1], '-') << c.sentence;
        }
        int noPlural = -1, poltora = -1;
        ASSERT_EQ(CheckNumeralCompound(object_, word, static_cast<uint16_t>(c.word), readings,
                                       &noPlural, &poltora),
                  0)
            << c.sentence;
        EXPECT_EQ(noPlural, c.noPlural) << c.sentence;
        EXPECT_EQ(poltora, c.poltora) << c.sentence;
        // The current word of the sentence context is left as the check found it.
        EXPECT_EQ(object_->Sentence().lookUp, nullptr);
    }
}

// A noun and a numeral joined by a hyphen, read as the unit reader reads them: the parts agree
// (the numeral's forms stand for the plural of the noun's gender), so the word has unit class 1
// and rule 7 examines it.
TEST_F(RealStyle, NumeralCompoundsOfRealTextReachRuleSeven) {
    struct Case {
        const char* sentence; // word 1 is the compound
        int noPlural, poltora;
        const char* hits;
    } cases[] = {
        {"Прошёл день-два.", 0, 0, ""},
        {"Подожди неделю-две.", 0, 0, ""},
        {"Подожди час-другой.", 0, 0, ""},
        {"Прошёл год-полтора.", 0, 1, ""},       // "полтора" meeting its condition
        {"Купи молоко-два.", 1, 0, "2.7:1@1-1"}, // «молоко» has no plural forms
        {"Осталось молоко-полтора.", 1, 1, "2.7:1@1-1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Hits(c.sentence), c.hits) << c.sentence;
        WordDescription word{};
        WordReading readings[2 * kWordLookUpReadings] = {};
        ASSERT_EQ(GetSentenceWord(&object_->Workspace(), 1, &word, readings), 0) << c.sentence;
        EXPECT_EQ(word.unitClass, 1) << c.sentence;
        EXPECT_EQ(word.lookUpFlags & 0x0F, 5) << c.sentence;
        int noPlural = -1, poltora = -1;
        ASSERT_EQ(CheckNumeralCompound(object_, word, 1, readings, &noPlural, &poltora), 0)
            << c.sentence;
        EXPECT_EQ(noPlural, c.noPlural) << c.sentence;
        EXPECT_EQ(poltora, c.poltora) << c.sentence;
    }
}

// A numeral compound over the readings of two neighbouring words joined into one view: the
// readings stand side by side in the sentence's array as a two-part word's do.
TEST_F(RealStyle, NumeralCompoundOfAFirstPartWithoutPlural) {
    struct Case {
        const char* sentence; // words 1 and 2 make the compound
        int noPlural, poltora;
    } cases[] = {
        {"Купи молоко два.", 1, 0}, // «молоко» has no plural forms
        {"Купи дом два.", 0, 0},    // «дом» has
        {"Купи молоко полтора.", 1, 1},
        {"Купи молоко три.", 0, 0}, // «три» is not one of the compound numerals
        {"Купи один два.", 0, 0},   // «один-» never starts one
    };
    for (const Case& c : cases) {
        Hits(c.sentence);
        WordDescription first{}, second{};
        WordReading a[2 * kWordLookUpReadings] = {}, b[2 * kWordLookUpReadings] = {};
        ASSERT_EQ(GetSentenceWord(&object_->Workspace(), 1, &first, a), 0) << c.sentence;
        ASSERT_EQ(GetSentenceWord(&object_->Workspace(), 2, &second, b), 0) << c.sentence;
        ASSERT_EQ(object_->Workspace().words[2].firstReading,
                  object_->Workspace().words[1].firstReading + first.readingCount);
        WordDescription word = first;
        const size_t n = std::strlen(first.lowered), m = std::strlen(second.lowered);
        std::string joined = std::string(first.lowered) + "-" + second.lowered;
        std::memcpy(word.lowered, joined.c_str(), joined.size() + 1);
        std::memcpy(word.source, joined.c_str(), joined.size() + 1);
        word.length = static_cast<uint8_t>(n + 1 + m);
        word.lookUpFlags = 5;
        word.secondReadingCount = second.readingCount;
        WordReading readings[2 * kWordLookUpReadings] = {};
        for (int r = 0; r < first.readingCount; ++r)
            readings[r] = a[r];
        for (int r = 0; r < second.readingCount; ++r) {
            readings[first.readingCount + r] = b[r];
            readings[first.readingCount + r].codes.partOffset = static_cast<uint8_t>(n + 1);
        }
        int noPlural = -1, poltora = -1;
        ASSERT_EQ(CheckNumeralCompound(object_, word, 1, readings, &noPlural, &poltora), 0)
            << c.sentence;
        EXPECT_EQ(noPlural, c.noPlural) << c.sentence;
        EXPECT_EQ(poltora, c.poltora) << c.sentence;
    }
}

TEST_F(RealStyle, CompoundCorrectionCapitalisesByTheCaseKind) {
    Hits("Нет интернета-магазина.");
    WordDescription word{};
    WordReading readings[2 * kWordLookUpReadings] = {};
    ASSERT_EQ(GetSentenceWord(&object_->Workspace(), 1, &word, readings), 0);
    int reading = 0, hyphen = 0, caseKind = 0;
    word.unitClass = 1;
    ASSERT_EQ(CheckCompoundFirstPart(object_, word, 1, readings, &reading, &hyphen, &caseKind), 0);
    ASSERT_GT(reading, 0);
    struct Case {
        int caseKind;
        const char* corrected;
    } cases[] = {
        {0, "интернет-магазина"},
        {1, "Интернет-магазина"},
        {2, "ИНТЕРНЕТ-магазина"},
        {7, "интернет-магазина"}, // outside 0..2: as the normal form stands
    };
    for (const Case& c : cases) {
        char out[200] = "x";
        ASSERT_EQ(BuildCompoundCorrection(object_, word, 1, readings, reading, hyphen, c.caseKind,
                                          out, sizeof out),
                  0);
        EXPECT_EQ(std::string(out), Cp866(c.corrected)) << c.caseKind;
    }
    // The normal form, the rest and 2 more characters must fit: one byte short empties it.
    char exact[19] = "x";
    EXPECT_EQ(BuildCompoundCorrection(object_, word, 1, readings, reading, hyphen, 0, exact,
                                      sizeof exact),
              0);
    char short_[18] = "x";
    EXPECT_EQ(BuildCompoundCorrection(object_, word, 1, readings, reading, hyphen, 0, short_,
                                      sizeof short_),
              6);
    EXPECT_STREQ(short_, "");
    EXPECT_EQ(
        BuildCompoundCorrection(object_, word, 1, readings, 0, hyphen, 0, exact, sizeof exact), 6);
    EXPECT_EQ(CheckCompoundFirstPart(object_, word, 9, readings, &reading, &hyphen, &caseKind), 50);
    EXPECT_EQ(CompareGrammaticalKinds(object_, nullptr, nullptr, &caseKind), 6);
}

// The feature entries the style rules read, over the dictionary's words and tags: for word w the
// kinds of its entries and whether a kind's entry holds a bit of the 72-bit map.
class RealEntries : public RealStyle {
protected:
    // The entries of word w as "kind kind ...".
    std::string Kinds(int w) {
        GramSentenceContext& c = object_->Sentence();
        std::string out;
        for (int e = Begin(w); e < End(w); ++e) {
            const uint8_t* entry = FeatureEntry(&c, e);
            if (entry) out += (out.empty() ? "" : " ") + std::to_string(EntryKind(entry[0]));
        }
        return out;
    }
    // The first entry of word w of this kind, or none.
    const uint8_t* Entry(int w, int kind) {
        GramSentenceContext& c = object_->Sentence();
        for (int e = Begin(w); e < End(w); ++e) {
            const uint8_t* entry = FeatureEntry(&c, e);
            if (entry && EntryKind(entry[0]) == kind) return entry;
        }
        return nullptr;
    }
    bool Bit(const uint8_t* entry, int n) {
        return entry && TestMaskBit(entry + 1, kFeatureBitmapBytes, n, 0);
    }
    int Begin(int w) { return object_->Sentence().wordEntries[w].firstEntry; }
    int End(int w) {
        const GramSentenceContext& c = object_->Sentence();
        return w + 1 < c.wordCount ? c.wordEntries[w + 1].firstEntry : c.entryCount;
    }
};

TEST_F(RealEntries, TaggedWordsShapeTheirEntries) {
    // "по" before a noun tagged POPRIHOD whose only form is the prepositional: the preposition's
    // entry holds that case alone (c + 6k), not the dative «по» also governs.
    Hits("Мы встретимся по прибытии поезда.");
    const uint8_t* po = Entry(2, 2);
    ASSERT_TRUE(po);
    EXPECT_TRUE(Bit(po, 5));
    EXPECT_TRUE(Bit(po, 5 + 6 * 11));
    EXPECT_FALSE(Bit(po, 2));
    EXPECT_FALSE(Bit(po, 3));
    Hits("Мы гуляли по парку.");
    EXPECT_TRUE(Bit(Entry(2, 2), 2));
    // A masculine profession noun tagged PROF is also read as the feminine animate nominative
    // (bit 48), so that «врач пришла» agrees; an untagged one is not.
    Hits("Врач пришла.");
    EXPECT_TRUE(Bit(Entry(0, 0), 48));
    Hits("Повар пришёл.");
    ASSERT_TRUE(Entry(0, 0));
    EXPECT_FALSE(Bit(Entry(0, 0), 48));
    // A preposition tagged PREPN carries flags bit 0x01.
    Hits("Благодаря ему мы успели.");
    ASSERT_TRUE(Entry(0, 2));
    EXPECT_EQ(Entry(0, 2)[1 + kFeatureBitmapBytes] & 0x01, 0x01);
    Hits("Я подошёл к нему.");
    ASSERT_TRUE(Entry(2, 2));
    EXPECT_EQ(Entry(2, 2)[1 + kFeatureBitmapBytes] & 0x01, 0);
}

TEST_F(RealEntries, APrepositionsEntryHoldsTheCasesItGovernsInEveryNumberAndGender) {
    // The dictionary gives a preposition the forms of its cases only: its entry links it with a
    // plural (в домах) as with a singular, and with no case it does not govern (к дома).
    struct Case {
        const char* sentence;
        int word;
        std::vector<int> cases;
    } cases[] = {
        {"Я подошёл к дому.", 2, {2}},         {"Он живёт в домах.", 2, {3, 5}},
        {"Мы говорили о книгах.", 2, {3, 5}},  {"Мы пришли с друзьями.", 2, {1, 3, 4}},
        {"Мы шли по дорогам.", 2, {2, 3, 5}},  {"Благодаря друзьям мы успели.", 0, {2}},
        {"Вопреки запретам он ушёл.", 0, {2}}, {"Он стоял у окна.", 2, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        Hits(c.sentence);
        const uint8_t* preposition = Entry(c.word, 2);
        ASSERT_TRUE(preposition) << Kinds(c.word);
        std::string wrong;
        for (int k = 0; k < 12; ++k)
            for (int gramCase = 0; gramCase < 6; ++gramCase) {
                const bool governed =
                    std::find(c.cases.begin(), c.cases.end(), gramCase) != c.cases.end();
                if (Bit(preposition, gramCase + 6 * k) != governed)
                    wrong += " " + std::to_string(gramCase + 6 * k);
            }
        EXPECT_EQ(wrong, "") << "bits not as governed";
    }
}

TEST_F(RealEntries, SuperlativesAndFormsAfterBoleeCarryTheirMark) {
    struct Case {
        const char* sentence;
        int word;
        bool marked; // flags bit 0x04 on the word's adjective entry
    } cases[] = {
        {"Это самый большой дом.", 1, true}, // word list 5
        {"Это величайший город.", 1, true},  // -айш- before the ending
        {"Это ближайший дом.", 1, true},
        {"Это более красивый дом.", 2, true}, // after "более"
        {"Это красивый дом.", 1, false},
        {"Это дальнейший план.", 1, false}, // word list 12
        // A relative word of list 4 whose antecedent stands before its comma: the noun of its
        // clause, still marked.
        {"Дом, который построил отец.", 1, true},
    };
    for (const Case& c : cases) {
        Hits(c.sentence);
        const uint8_t* adjective = Entry(c.word, 1)    ? Entry(c.word, 1)
                                   : Entry(c.word, 11) ? Entry(c.word, 11)
                                                       : Entry(c.word, 0);
        ASSERT_TRUE(adjective) << c.sentence << ": " << Kinds(c.word);
        EXPECT_EQ((adjective[1 + kFeatureBitmapBytes] & 0x04) != 0, c.marked) << c.sentence;
    }
}

TEST_F(RealEntries, AWordAloneInQuotationMarksMayStandForANoun) {
    Hits("Слово \"красивый\" длинное.");
    const uint8_t* quoted = nullptr;
    for (int e = Begin(1); e < End(1) && !quoted; ++e) {
        const uint8_t* entry = FeatureEntry(&object_->Sentence(), e);
        if (entry && EntryKind(entry[0]) == 0 && Bit(entry, 24) && Bit(entry, 35)) quoted = entry;
    }
    EXPECT_TRUE(quoted) << Kinds(1);
    Hits("Слово красивый длинное.");
    EXPECT_FALSE(Entry(1, 0)) << Kinds(1);
}

TEST_F(RealEntries, SpecialWords) {
    // "должен" before an infinitive is read as a noun-like word (result 3).
    Hits("Он должен прийти.");
    const SentenceWord& word = object_->Workspace().words[1];
    uint8_t result = 9;
    bool any = false;
    for (int r = 0; r < word.readingCount; ++r) {
        ASSERT_EQ(CheckSpecialWord(object_, 1, r, &result), 0);
        any |= result == 3;
    }
    EXPECT_TRUE(any);
    // A form of "другой" (its stem "друг") after a determiner it agrees with stands for a noun:
    // 1 where they agree as inanimate, 2 as animate, 3 as both. The determiner test reads "тот" and
    // "этот" by their noun-like entries (kind 0), which ru.lex's articles never give them (they
    // make modifier entries), so the determiner's entry is taken as a noun's here; the other words'
    // readings and entries are ru.lex's.
    struct Case {
        const char* sentence;
        int word;
        int determiner; // the word whose entries are taken as a noun's, -1 none
        uint8_t result;
    } cases[] = {
        {"Тот другой ушёл.", 1, 0, 1},
        {"Этот другой ушёл.", 1, 0, 1},
        {"Эти и те другие ушли.", 3, 2, 3},
        {"Те другой ушёл.", 1, 0, 0},   // the plural and the singular do not agree
        {"Тот другой ушёл.", 1, -1, 0}, // nothing before it agrees
        {"Мой другой ушёл.", 1, 0, 0},  // not one of the determiners
        {"Другой ушёл.", 0, -1, 0},     // the first word
    };
    for (const Case& c : cases) {
        Hits(c.sentence);
        for (int e = c.determiner >= 0 ? Begin(c.determiner) : 0;
             c.determiner >= 0 && e < End(c.determiner); ++e)
            FeatureEntry(&object_->Sentence(), e)[0] = 0;
        const SentenceWord& other = object_->Workspace().words[c.word];
        uint8_t found = 0;
        for (int r = 0; r < other.readingCount; ++r) {
            ASSERT_EQ(CheckSpecialWord(object_, c.word, r, &result), 0) << c.sentence;
            found = std::max(found, result);
        }
        EXPECT_EQ(found, c.result) << c.sentence << ": " << Kinds(c.word);
    }
    EXPECT_EQ(CheckSpecialWord(object_, 40, 0, &result), 4);
    EXPECT_EQ(CheckSpecialWord(object_, 1, 0, nullptr), 6);
}

// 10.132 over the dictionary's words: the words each sentence's fixed expressions mark, and
// the prepositions standing without a noun of their own ("word=result").
TEST_F(RealStyle, FixedExpressionsAndPrepositionsWithoutANoun) {
    struct Case {
        const char* sentence;
        const char* marked;
        const char* alone;
    } cases[] = {
        {"Скажи, что же это за книга?", "1 2 4", ""},
        {"Он был что ни на есть лучший.", "2 3 4 5", ""},
        {"Они играли на равных.", "2 3", ""},
        {"Всё вернулось на круги своя.", "2 3 4", ""},
        {"Он пел до фига.", "2 3", ""},
        {"Я взял ноту до.", "3", ""},
        {"Они стояли вместо друг друга.", "3", ""},
        {"Они смотрели сквозь друг друга.", "3", ""},
        {"Он подошёл к друг другу.", "", ""},
        {"О боже, как красиво.", "0", ""},
        {"Он бегал как проклятый.", "2 3", ""},
        {"Она работала как проклятая.", "2 3", ""},
        {"Они бегали как миленькие.", "2 3", ""},
        {"Он бегал как проклятая.", "", ""},
        {"До и после обеда мы гуляли.", "", "0=1"},
        {"Помоги мне бога ради.", "", "3=1"},
        {"Он пришёл после обеда.", "", ""},
        // «о.» before a capital is read as the abbreviation of «остров» (a reading of the
        // abbreviations' group), which already keeps it from being taken as the preposition.
        {"Мы отдыхали на о. Кипр.", "", ""},
        {"Мы говорили о Кипре.", "", ""},
    };
    for (const Case& c : cases) {
        Hits(c.sentence);
        const GramWorkspace& ws = object_->Workspace();
        uint8_t mask[8];
        ASSERT_EQ(MarkFixedExpressions(object_, mask, sizeof mask), 0);
        std::string marked;
        std::string alone;
        for (int w = 0; w < ws.wordCount; ++w) {
            if (TestMaskBit(mask, sizeof mask, w, 0))
                marked += (marked.empty() ? "" : " ") + std::to_string(w);
            const int a = CheckPrepositionWithoutNoun(&object_->Sentence(), &ws, w);
            if (a)
                alone += (alone.empty() ? "" : " ") + std::to_string(w) + "=" + std::to_string(a);
        }
        EXPECT_EQ(marked, c.marked) << c.sentence;
        EXPECT_EQ(alone, c.alone) << c.sentence;
    }
    EXPECT_EQ(MarkFixedExpressions(object_, nullptr, 8), 6);
    Hits("Мы отдыхали на о. Кипр.");
    const GramWorkspace& ws = object_->Workspace();
    bool abbreviation = false;
    for (int r = 0; r < ws.words[3].readingCount; ++r)
        abbreviation |= ws.readings[ws.words[3].firstReading + r].form.group == 18;
    EXPECT_TRUE(abbreviation);
}

TEST_F(RealStyle, ALimitOfTenIsWrittenInDecimals) {
    GramHit hit = {};
    hit.hitClass = 3;
    hit.rule = 1;
    hit.value1 = 10;
    char text[kGramDescriptionText] = {}, args[kGramArgumentBytes] = {};
    GramErrorDescription d = {};
    d.text = text;
    d.args = args;
    uint8_t more = 9;
    ASSERT_EQ(DescribeSyntaxStyleError(object_, &more, 0, &hit, 1, &d), 0);
    EXPECT_EQ(d.argCount, 1);
    EXPECT_STREQ(args, "10");
}

} // namespace
} // namespace velt::gram
