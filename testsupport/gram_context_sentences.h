// Real sentences for phase 3, checked through the exports as a host calls them: each rule with
// an error (the rule's name, the formatted message, the variant's kind, the text it edits and
// the new text) and a correct sentence that gives no phase-3 finding. The natively built
// exports and syntaxer.dll under Wine run the same table over rugram.lex with ru.lex's readings.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "testsupport/cp1251text.h"

namespace velt::test {

inline std::string Utf8FromUtf16(const char16_t* text) {
    std::string out;
    for (; text && *text; ++text)
        AppendUtf8(*text, &out);
    return out;
}

// The rule names of phase 3 in rugram.lex, by rule.
inline const char* const kContextRuleNames[17] = {
    "Повтор слова",
    "Перегруженное предложение",
    "Однородные слова",
    "Избыток местоимений",
    "Сокращение без числа",
    "Частица \"бы\"",
    "Два существительных подряд",
    "Два глагола подряд",
    "Производный предлог",
    "Частица \"же\"",
    "Скобки",
    "Оба и обе",
    "Разговорная форма",
    "Порядок прилагательных",
    "Деепричастный оборот",
    "Предлог в отрицательном местоимении",
    "Н и нн",
};

// One finding of phase 3 as the host sees it (texts in UTF-8).
struct ContextFinding {
    int rule = -1;
    std::string message;
    uint16_t kind = 0;
    std::string span;        // the text the first edit covers
    std::string replacement; // its new text
    uint16_t editCount = 0;
};

// The exports a host calls, over the 24-byte check result and the error-information buffer.
struct GrammarPort {
    std::function<uint16_t(const std::string& text, uint16_t start, uint8_t* result)> check;
    std::function<uint16_t(const std::string& text, uint16_t start, const uint8_t* result,
                           uint16_t index, uint8_t* info)>
        getError;
    std::function<uint16_t(const uint8_t* result, uint16_t index, char16_t* name)> ruleName;
    size_t infoSize = 3077;
};

// Checks every sentence of a UTF-8 text in mode 1: the phase-3 findings (other phases' findings
// are left out); the first failing call's code in *failure.
inline std::vector<ContextFinding> ContextFindings(const GrammarPort& port, const std::string& utf8,
                                                   std::string* failure) {
    std::vector<ContextFinding> out;
    const std::string text = Cp1251(utf8);
    for (uint16_t start = 0; start < text.size();) {
        uint8_t result[24] = {};
        const uint16_t answer = port.check(text, start, result);
        if (answer > 1) {
            *failure = "GramCheck " + std::to_string(answer);
            return out;
        }
        uint16_t counts[3], next = 0;
        std::memcpy(&next, result + 4, 2);
        std::memcpy(counts, result + 8, 6);
        for (uint16_t i = 0; i < counts[0] + counts[1] + counts[2]; ++i) {
            char16_t name[64] = {};
            if (port.ruleName(result, i, name) != 0) {
                *failure = "GramGetErrorInformation";
                return out;
            }
            const std::string rule = Utf8FromUtf16(name);
            ContextFinding f;
            for (int r = 0; r < 17; ++r)
                if (rule.find(kContextRuleNames[r]) != std::string::npos) f.rule = r;
            if (f.rule < 0) continue;
            std::vector<uint8_t> info(port.infoSize, 0);
            if (port.getError(text, start, result, i, info.data()) != 0) {
                *failure = "GramGetError";
                return out;
            }
            uint16_t variants = 0;
            std::memcpy(&variants, info.data(), 2);
            if (variants == 0) {
                *failure = "no variant";
                return out;
            }
            const uint8_t* v = info.data() + 8;
            const char* message = nullptr;
            const uint8_t* edits = nullptr;
            std::memcpy(&f.kind, v, 2);
            std::memcpy(&message, v + 8, sizeof message);
            std::memcpy(&f.editCount, v + 16, 2);
            std::memcpy(&edits, v + 24, sizeof edits);
            f.message = message ? Utf8FromCp1251(message) : "";
            if (f.editCount > 0 && edits) {
                uint16_t position = 0, length = 0;
                const char* newText = nullptr;
                std::memcpy(&position, edits, 2);
                std::memcpy(&length, edits + 2, 2);
                std::memcpy(&newText, edits + 8, sizeof newText);
                if (position + length <= text.size())
                    f.span = Utf8FromCp1251(text.substr(position, length));
                f.replacement = newText ? Utf8FromCp1251(newText) : "";
            }
            out.push_back(f);
        }
        if (next == 0) break;
        start = static_cast<uint16_t>(start + next);
    }
    return out;
}

// A row: a sentence and the one finding of its rule, or a correct sentence (clean) that gives
// none of that rule. A known gap (the reason why the checker misses it today) is expected to
// give none: when it is found, the row is to be made an ordinary one.
struct ContextSentence {
    const char* sentence;
    int rule;
    const char* message = "";
    uint16_t kind = 0;
    const char* span = "";
    const char* replacement = "";
    bool clean = false;
    const char* knownGap = nullptr;
};
inline ContextSentence Clean(const char* sentence, int rule) {
    ContextSentence row{sentence, rule};
    row.clean = true;
    return row;
}
inline ContextSentence Known(ContextSentence row, const char* reason) {
    row.knownGap = reason;
    return row;
}

inline const std::vector<ContextSentence>& ContextSentences() {
    static const std::vector<ContextSentence> rows = {
        {"Я положил книгу на на стол.", 0, "Слово написано дважды: удалите повтор", 5, "на"},
        Clean("На на стол.", 0),
        Clean("Я положил книгу на/на стол.", 0),
        {"Мы, конечно, пришли, увидели, ушли, но, однако, вернулись домой сегодня утром.", 1,
         "Слишком много знаков препинания: разбейте предложение на части", 1},
        Clean("Мы конечно пришли увидели ушли но однако вернулись домой сегодня утром.", 1),
        {"Мама папа брат сестра дед бабушка дядя тётя внук внучка кот пёс конь пришли.", 2,
         "Слишком много {существительных} в одном предложении", 1},
        Clean("Мама и папа пришли домой.", 2),
        // Counted by its first reading, every «и», «в» and «с» was a letter's name (a noun),
        // «для» and «при» verbs and every gerund a verb: the conjunction «и» and the gerunds
        // were never found, and long correct sentences were.
        {"И мама, и папа, и брат, и сестра, и дед, и бабушка, и дядя пришли.", 2,
         "Слишком много союзов {и} в одном предложении", 1},
        {"Читая книги, слушая музыку, гуляя по саду, мечтая о море и смеясь над собой, он жил.", 2,
         "Слишком много {причастий и деепричастий} в одном предложении", 1},
        Clean("Хорошая семья та, в которой муж и жена днем забывают о том, что они любовники, а "
              "ночью о том, что они супруги.",
              2),
        Clean("Кто не может сосредоточиться в себе или увлекается чем-нибудь, тот видя не "
              "увидит, слыша не услышит, вкушая не различит вкуса.",
              2),
        Clean("Следует любить друга, помня при этом, что он может стать врагом, и ненавидеть "
              "врага, помня, что он может стать другом.",
              2),
        {"Он сказал ей, что она его любит, а они их ждут, но оно им не нужно.", 3,
         "В предложении {7} местоимений: замените некоторые из них", 1},
        Clean("Он сказал ей, что она его любит.", 3),
        {"Он пробежал км за пять минут.", 4,
         "Сокращение единицы измерения без числа: напишите слово полностью", 1, "км"},
        {"Я вернусь ч другом.", 4, "Возможно, имелся в виду предлог {с}", 2, "ч", "с"},
        {"Я вернусь м другом.", 4, "Возможно, имелся в виду предлог {с}", 2, "м", "с"},
        Clean("Он пробежал 5 км.", 4),
        {"Бы я знал!", 5, "Частица {бы} не может начинать предложение", 1, "Бы"},
        {"Я купил хлеб б.", 5, "Частица {б} после согласной: напишите {бы}", 1, "хлеб б"},
        {"Он сказал, бы пришёл.", 5, "Частица {бы} после запятой: проверьте предложение", 1, "бы"},
        Clean("Я бы пошёл.", 5),
        {"Же ты знаешь.", 9, "Частица {же} не может начинать предложение", 1, "Же"},
        Clean("Ты же знаешь.", 9),
        {"Он хочет учится.", 7, "Возможно, ошибка в окончании глагола", 2, "учится", "учиться"},
        {"Она вошла улыбалась.", 7, "Возможно, ошибка в окончании глагола", 2, "улыбалась",
         "улыбаясь"},
        // The working text holds "е" for "ё", and the new text is built from it.
        {"Он пришёл увидел.", 7, "Два глагола подряд: возможно, пропущена запятая", 2, "пришёл",
         "пришел,"},
        Clean("Он хочет учиться.", 7),
        {"Мы отдыхали в течении 5 дней.", 8, "Правильно: {\"в течение\"}, с буквой \"е\" на конце",
         2, "и", "е"},
        {"Мы ждали в продолжении часа.", 8,
         "Правильно: {\"в продолжение\"}, с буквой \"е\" на конце", 2, "и", "е"},
        {"Мы остались дома в следствие дождя.", 8,
         "Предлог {вследствие} пишется слитно и с {е} на конце", 2, "в следствие", "вследствие"},
        {"Он уехал по окончание школы.", 8,
         "Правильно: {\"по окончании\"}, с буквой \"и\" на конце", 2, "е", "и"},
        {"Мы работали на протяжение года.", 8,
         "Правильно: {\"на протяжении\"}, с буквой \"и\" на конце", 2, "е", "и"},
        {"Он стоял на против дома.", 8, "Предлог {напротив} пишется слитно", 2, "на против",
         "напротив"},
        Clean("Мы плыли в течении реки.", 8),
        Clean("Мы отдыхали в течение дня.", 8),
        {"Он ушёл (домой.", 10, "Не закрыта круглая скобка {(}", 1},
        {"Он ушёл домой).", 10, "Закрывающая круглая скобка {)} без открывающей", 1},
        Clean("а) первое; б) второе.", 10),
        Clean("Он ушёл (домой).", 10),
        {"Пришли оба девочки.", 11, "Форма {оба} не согласуется с существительным {девочки}", 2,
         "оба", "обе"},
        {"Я видел обеих мальчиков.", 11,
         "Форма {обеих} не согласуется с существительным {мальчиков}", 2, "обеих", "обоих"},
        Clean("Пришли обе девочки.", 11),
        {"Дай мне побольше.", 12, "Разговорная форма {побольше}: в письменной речи лучше избегать",
         1, "побольше"},
        {"Он говорил некою особой речью.", 12, "Устаревшая или разговорная форма {некою}", 1,
         "некою"},
        Clean("Он говорил особой речью.", 12),
        {"Мы купили деревянный красивый дом.", 13, "Поменяйте прилагательные местами", 2,
         "деревянный красивый", "красивый деревянный"},
        Clean("Мы купили красивый деревянный дом.", 13),
        // The rule reports a relative adjective (no comparative) before one with a comparative;
        // each tag's clean row (ADJNE, ADJKACH, ADJ5) is reported without the tag, as the
        // untagged pair beside it is.
        Clean("Был первый тёплый день.", 13),
        Clean("Был последний тёплый день.", 13),
        {"Был осенний холодный день.", 13, "Поменяйте прилагательные местами", 2,
         "осенний холодный", "холодный осенний"},
        Clean("Во дворе стоял садовый каменный стол.", 13),
        {"Во дворе стоял садовый большой стол.", 13, "Поменяйте прилагательные местами", 2,
         "садовый большой", "большой садовый"},
        Clean("Там жил арктический белый медведь.", 13),
        {"Там жил арктический бурый медведь.", 13, "Поменяйте прилагательные местами", 2,
         "арктический бурый", "бурый арктический"},
        Known({"Подъезжая к станции, у меня слетела шляпа.", 14,
               "Деепричастный оборот не относится к подлежащему: перестройте предложение", 1},
              "«к» has a category-4 reading and «у» one of category 3 beside the preposition"),
        {"Закончив работу, брата отпустили домой.", 14,
         "Деепричастный оборот не относится к подлежащему: перестройте предложение", 1},
        Clean("Подъезжая к станции, я увидел поезд.", 14),
        {"Я не говорил с никем.", 15,
         "Местоимение {никем} с предлогом {с}: предлог ставится после {ни} или {не}", 2, "с никем",
         "ни с кем"},
        {"С никем не говори.", 15,
         "Местоимение {никем} с предлогом {С}: предлог ставится после {ни} или {не}", 2, "С никем",
         "Ни с кем"},
        {"Я не брал у никого.", 15,
         "Местоимение {никого} с предлогом {у}: предлог ставится после {ни} или {не}", 2,
         "у никого", "ни у кого"},
        Clean("Я не говорил ни с кем.", 15),
        {"Мы ели жаренная картошка.", 16,
         "Прилагательное без зависимых слов пишется с одним {н}: {жареная}", 2, "жаренная",
         "жареная"},
        {"Картошка, жареная на масле, остыла.", 16,
         "Причастие с зависимыми словами пишется с {нн}: {жаренная}", 2, "жареная", "жаренная"},
        Clean("Картошка, жаренная на масле, остыла.", 16),
        Clean("Мы ели жареная картошка.", 16),
    };
    return rows;
}

} // namespace velt::test
