// The text object of the speller bridges: cuts a text into words in the ANSI code page of its
// language and, for UTF-16 input, keeps the wide form in step (one byte per UTF-16 unit, so a
// word's start and length are the same in both forms). Word characters follow the language's
// character types, a few fixed punctuation bytes and the caller's special characters.
//
// Words have any length: the engines get the whole word, and its start and length are exact.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engines/speller/spellrecords.h"

// The ANSI code page of the language from the locale data; 0 when there is none.
uint32_t CodePageOfLanguage(uint16_t language);

struct TextByteTypes; // a language's byte types, made once per process

class CTextWords {
public:
    CTextWords();
    ~CTextWords() = default;
    CTextWords(const CTextWords&) = delete;
    CTextWords& operator=(const CTextWords&) = delete;

    // 0 means 1049. Set it before LoadWide.
    void SetLanguage(uint16_t language);
    uint16_t Language() const { return language_; }
    // Copies the record (none clears it); answers whether special characters are set.
    bool SetSpecialChars(const SpellSpecialChars* chars);

    // 0 for a missing or empty text or no memory. The counted forms read exactly length units
    // (a terminator inside ends the text there).
    int LoadAnsi(const char* text);
    int LoadAnsi(const char* text, size_t length);
    // Each unit is converted alone, without best fit: one the code page cannot hold becomes its
    // default character in the ANSI form and still counts as a word character.
    int LoadWide(const char16_t* text);
    int LoadWide(const char16_t* text, size_t length);

    // The next word, terminated; the empty text when the text is used up.
    const char* NextWord();
    // The same in both forms, answering the wide one (the ANSI one is CurrentWord).
    const char16_t* NextWordW();

    size_t WordStart() const { return wordStart_; }
    size_t WordLength() const { return word_.size(); }
    const char* CurrentWord() const { return word_.c_str(); }
    const char16_t* CurrentWordW() const { return wordW_.c_str(); }
    size_t Length() const { return length_; }
    // True when the wide text held characters the code page cannot show.
    bool UsedDefaultChar() const { return usedDefault_; }

    // Whether the byte (with the wide character at the same index, or the byte itself for ANSI
    // text) belongs to a word, special characters included.
    bool IsWordChar(unsigned char byte, char16_t wide) const;

private:
    bool IsSpecialChar(unsigned char byte) const;
    bool IsWordAt(size_t index) const;
    void Walk();

    uint16_t language_ = 1049;
    const TextByteTypes* types_ = nullptr; // the language's byte types, shared by the process
    char defaultChars_[2] = {'?', 0};
    SpellSpecialChars special_{};
    bool specialSet_ = false;
    size_t wordStart_ = 0;
    size_t length_ = 0;
    size_t position_ = 0;
    std::string text_;
    std::u16string textW_;
    bool wide_ = false;
    bool usedDefault_ = false;
    std::string word_;
    std::u16string wordW_;
};
