// The word the word-forms command takes from Word's text (8-bit, in the code page of the text's
// language): the edges of Word's word unit widened over word characters, a selection's word, the
// length limit and the apostrophes. The language's own character classes come in through a seam,
// so that the rules run natively over a table of the test's own.
#pragma once

#include <cstdint>

#include "word/docaddin/viewerline.h"

// Whether a byte is a letter, digit or hexadecimal digit of the language.
using LanguageClassFn = bool (*)(unsigned char ch, const void* context);

struct LanguageClasses {
    LanguageClassFn isAlphanumeric = nullptr;
    const void* context = nullptr;
};

inline constexpr int32_t kWordFormsMaxWord = 62;

// A word character: the language's letters and digits and "'", "-", ".", 145, 146 and the grave
// accent, which join the parts of compounds, abbreviations and elided forms.
bool IsWordCharacter(unsigned char ch, const LanguageClasses& classes);

// The word at the caret inside its sentence. Word's word unit ends behind its trailing blanks, so
// its end first goes back over them; then both edges widen while the character just outside is a
// word character, never beyond the sentence. `sentence` holds the sentence's text, whose first
// character is at position `sentenceSpan.start`.
TextSpan WidenWord(const char* sentence, TextSpan sentenceSpan, TextSpan word,
                   const LanguageClasses& classes);

// The length of the word a selection begins with: up to its first character that is not a word
// character.
int32_t SelectionWordLength(const char* text, int32_t length, const LanguageClasses& classes);

// The length a word is cut to: while it is longer than 62, it ends before its last hyphen; without
// one, it is cut to 62.
int32_t LimitWordLength(const char* text, int32_t length);

// 145, 146 and the grave accent become "'", the apostrophe the dictionaries spell.
void NormaliseApostrophes(char* text);
