// Words the library once broke where a line may not be broken, with the breaks of break mode 1
// each must have and must not have. The hyphenator object's tests and the host harness (both
// libraries, both function sets) run the same table. Self-contained, as hyph_cp1251.h.
//
// Notation: the word with '|' after every letter that must break (`must`), or must not
// (`mustNot`); either may name no break at all.
#pragma once

#include <ostream>
#include <string>

#include "testsupport/hyph_cp1251.h"

namespace hyphhost {

struct BreakCase {
    const char* word;
    const char* must;
    const char* mustNot;
};

inline void PrintTo(const BreakCase& c, std::ostream* os) {
    *os << c.word;
}

// Words of both builds: a hyphen's break needs two letters on both sides of it, so graphic
// abbreviations and one-letter parts stay whole; the others keep it.
inline constexpr BreakCase kHyphenBreakCases[] = {
    {"Г-жа", "", "Г-|жа"},
    {"г-на", "", "г-|на"},
    {"Д-р", "", "Д-|р"},
    {"д-р", "", "д-|р"},
    {"в-третьих", "в-треть|их", "в-|третьих"},
    {"я-то", "", "я-|то"},
    {"к-ть", "", "к-|ть"},
    {"Н-го", "", "Н-|го"},
    {"кто-нибудь", "кто-|ни|будь", ""},
    {"из-за", "из-|за", ""},
    {"пол-литра", "пол-|лит|ра", ""},
};

inline constexpr BreakCase kUkrainianBreakCases[] = {
    {"І-вузлів", "І-вуз|лів", "І-|вузлів"},
    {"будь-який", "будь-|який", ""},
    // A root that begins like a prefix before a vowel.
    {"виразами", "ви|ра|за|ми", "вираз|ами"},
    {"виразам", "ви|ра|зам", "вираз|ам"},
    {"виразах", "ви|ра|зах", "вираз|ах"},
    {"підвиразам", "під|ви|ра|зам", "підвираз|ам"},
    {"образах", "обра|зах", "образ|ах"},
    {"суперечливий", "су|пе|реч|ли|вий", "супер|ечливий"},
    {"суперечить", "су|пе|ре|чить", "супер|ечить"},
    {"суперечність", "су|пе|реч|ність", "супер|ечність"},
    {"задійте", "за|дій|те", "заді|йте"},
    // обійти splits as обійде, обійшла and its other forms do.
    {"обійти", "обі|йти", "обій|ти"},
    // The prefix forms stay.
    {"приймач", "при|ймач", ""},
    {"перейменувати", "пе|ре|йме|ну|ва|ти", ""},
    {"дійти", "ді|йти", ""},
    {"підручник", "під|руч|ник", ""},
    // Never a break beside the apostrophe.
    {"об'єкт", "", "об|'|єкт"},
    {"пам'ять", "па|м'ять", "пам|'|ять"},
    {"зв'язку", "зв'яз|ку", "зв|'|язку"},
    {"м'ясо", "м'я|со", "м|'|ясо"},
};

inline constexpr BreakCase kRussianBreakCases[] = {
    {"по-русски", "по-|рус|ски", ""},
    // A root that begins like a prefix before a vowel.
    {"образах", "обра|зах", "образ|ах"},
    {"образам", "обра|зам", "образ|ам"},
    {"образами", "обра|за|ми", "образ|ами"},
    {"разами", "ра|за|ми", "раз|ами"},
    {"безант", "бе|зант", "без|ант"},
    // The prefix before a vowel where it is one.
    {"разахаться", "раз|ахать|ся", ""},
    {"безантенный", "без|ан|тен|ный", ""},
    {"безопасность", "безо|пас|ность", ""},
};

// Ukrainian words with the apostrophe as current typesetting writes it, U+02BC, or the
// typographic U+2019, beside the same word with the apostrophe of code page 1251: the session
// set breaks the first exactly as the classic set breaks the second.
struct ApostropheCase {
    const char* session;
    const char* classic;
};

inline constexpr ApostropheCase kApostropheCases[] = {
    {"обʼєкти", "об'єкти"},         {"звʼязку", "зв'язку"},
    {"зʼявився", "з'явився"},       {"необовʼязковий", "необов'язковий"},
    {"Обʼєктивний", "Об'єктивний"}, {"обʼєктом", "об'єктом"},
    {"об’єкти", "об'єкти"},         {"пам’ятати", "пам'ятати"},
};

// Empty when the flags (one per letter of the word) hold the case, else what is wrong.
template <class Flag> std::string BreakCaseFault(const BreakCase& c, const Flag* flags) {
    const std::string word = c.word;
    std::string fault;
    auto check = [&](const std::string& notation, bool wanted) {
        size_t letter = 0;
        for (size_t i = 0; i < notation.size();) {
            if (notation[i] == '|') {
                if ((flags[letter - 1] != 0) != wanted)
                    fault += std::string(wanted ? " missing" : " unwanted") +
                             " break after letter " + std::to_string(letter - 1);
                ++i;
                continue;
            }
            i += Utf8Width(notation[i]);
            ++letter;
        }
    };
    for (const char* notation : {c.must, c.mustNot}) {
        std::string letters = notation;
        std::erase(letters, '|');
        if (!letters.empty() && letters != word) return std::string("bad notation ") + notation;
    }
    check(c.must, true);
    check(c.mustNot, false);
    return fault.empty() ? fault : ShowBreaks(word, flags) + ":" + fault;
}

} // namespace hyphhost
