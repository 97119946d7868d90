// The text object of the speller bridges: cuts a text into words in the ANSI code page of its
// language and, for UTF-16 input, keeps the wide form in step (one byte per UTF-16 unit, so a
// word's start and length are the same in both forms). Word characters follow the language's
// character types, a few fixed punctuation bytes and the caller's special characters.
//
// Words have any length: the engines get the whole word, and its start and length are exact.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engines/speller/api/spellrecords.h"

// The ANSI code page of the language from the locale data; 0 when there is none.
uint32_t CodePageOfLanguage(uint16_t language);

// The walk's word room: a word shorter than this stays in the text object's own buffers (a walk
// copies one per word); a longer one is taken into a string of its own.
inline constexpr size_t kWalkWordRoom = 64;
// The bridge's word room: a word of at most this many units is copied on the stack (with its
// terminators beside it) on its way to the engines; a longer one goes to the heap.
inline constexpr size_t kBridgeWordRoom = 128;

// One whole word of a text object's walk, as the walk left it: length units and a terminator
// after them, cut in the walk's language and special characters, so that an engine binding of
// that language sends it as it is instead of walking it again.
template <class Char> struct WalkedWord {
    const Char* text;
    size_t length;
};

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
    // The same for a text known to hold no terminator within its length (not looked for),
    // read where it is: it stays there while its words are walked.
    int LoadAnsiWhole(const char* text, size_t length);
    int LoadWideWhole(const char16_t* text, size_t length);

    // The next word, terminated; the empty text when the text is used up.
    const char* NextWord() {
        Walk();
        return wordText_;
    }
    // The same in both forms, answering the wide one (the ANSI one is CurrentWord).
    const char16_t* NextWordW() {
        Walk();
        return wordTextW_;
    }

    size_t WordStart() const { return wordStart_; }
    size_t WordLength() const { return wordLength_; }
    const char* CurrentWord() const { return wordText_; }
    const char16_t* CurrentWordW() const { return wordTextW_; }
    size_t Length() const { return length_; }
    // True when the wide text held characters the code page cannot show.
    bool UsedDefaultChar() const;

    // Whether the byte (with the wide character at the same index, or the byte itself for ANSI
    // text) belongs to a word, special characters included.
    bool IsWordChar(unsigned char byte, char16_t wide) const;
    // Whether the loaded text's character at the index (below Length) belongs to a word.
    bool IsWordAt(size_t index) const;

private:
    bool IsSpecialChar(unsigned char byte) const;
    // The character types' answer for a byte, or for a character the code page could not show
    // standing as that byte (the default character).
    bool IsTypedWordChar(unsigned char byte, bool shownAsDefault) const;
    // Fills wordByte_, defaultWord_ and wordUnitByte_ from the byte types and the specials.
    void MakeWordBytes();
    // No text: the loads start from here.
    void Clear();
    // The ANSI form of a wide text of that many units, which is read where it is.
    int TakeWide(const char16_t* text, size_t end);
    void Walk();
    // The walk's one loop over any form of the text: byteOf(i) is character i's ANSI byte, -1
    // for a character the code page cannot show; Wide: the text has its wide form too.
    template <bool Wide, class ByteOf> void WalkBy(ByteOf byteOf);
    // The word at [start, end) the walk's next: true for a common one, whose forms the caller
    // puts in the buffers here; a longer one is taken whole.
    bool PlaceWord(size_t start, size_t end);
    // Ends a word of that length whose forms are in the buffers here.
    void EndShortWord(size_t length);
    // The same for a word too long for the buffers here, from either form of the text.
    void TakeLongWord();
    // No current word: both forms empty.
    void ClearWord();

    uint16_t language_ = 1049;
    const TextByteTypes* types_ = nullptr; // the language's byte types, shared by the process
    char defaultChars_[2] = {'?', 0};
    SpellSpecialChars special_{};
    bool specialSet_ = false;
    // Whether each byte is a word character before the default-character rule: a walk asks
    // for every character, and the answer changes only with the language or the specials.
    bool wordByte_[256] = {};
    // Whether a character the code page cannot show (standing as the default character) is one.
    bool defaultWord_ = false;
    // The two in one table, at a unit's byte in unitBytes_ plus one (no byte, -1, at 0): a
    // walk's one lookup a unit.
    bool wordUnitByte_[257] = {};
    size_t wordStart_ = 0;
    size_t length_ = 0;
    size_t position_ = 0;
    std::string text_; // a copy of the ANSI text or the wide text's ANSI form
    // The ANSI form: text_'s, or the caller's text read where it is; unused for a wide text
    // read through unitBytes_.
    const char* bytes_ = nullptr;
    std::u16string textW_;               // a copy of the wide text, when it was copied
    const char16_t* wideText_ = nullptr; // the wide text: textW_'s or the caller's
    // The code page's byte of every UTF-16 unit (-1 for none): where it is the whole rule, a
    // wide text's ANSI form is looked up as far as the walk reads instead of made whole at its
    // load (a host's walk mostly stops a few dozen words in).
    const int16_t* unitBytes_ = nullptr;
    bool wide_ = false;
    bool usedDefault_ = false; // known at the load, except through unitBytes_
    // The current word, terminated: a common word in the buffers here (a walk copies one per
    // word), a longer one in the strings. The wide form is empty for ANSI text.
    char shortWord_[kWalkWordRoom] = {};
    char16_t shortWordW_[kWalkWordRoom] = {};
    std::string word_;
    std::u16string wordW_;
    const char* wordText_ = shortWord_;
    const char16_t* wordTextW_ = shortWordW_;
    size_t wordLength_ = 0;
};

// Where the first terminator lies among the count units, count when none does.
inline size_t FindTerminator(const char* text, size_t count) {
    const void* at = std::memchr(text, 0, count);
    return at ? static_cast<size_t>(static_cast<const char*>(at) - text) : count;
}
inline size_t FindTerminator(const char16_t* text, size_t count) {
    size_t i = 0;
#if defined(__SSE2__)
    // Eight units at a time: the walk looks over a window of a few words for each.
    const __m128i zero = _mm_setzero_si128();
    for (; i + 8 <= count; i += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        const int zeros = _mm_movemask_epi8(_mm_cmpeq_epi16(units, zero));
        if (zeros) return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(zeros)) / 2);
    }
#endif
    // Four units at a time: a 16-bit lane of 0 sets its top bit in the test.
    for (; i + 4 <= count; i += 4) {
        uint64_t units = 0;
        std::memcpy(&units, text + i, sizeof units);
        if ((units - 0x0001000100010001u) & ~units & 0x8000800080008000u) break;
    }
    for (; i < count; ++i)
        if (!text[i]) return i;
    return count;
}

// The words of a text for a walk that mostly stops early (at the first word an engine reports):
// the text goes to the text object in windows that end just after a blank, so the walk looks for
// the terminator (and converts, where the code page needs the whole ANSI form) about as far as
// it gets, not over the host's whole buffer. A word is a run of word characters, so a window
// whose last character is none leaves every word whole; where it is one (a blank the special
// characters make a word character) the rest of the text is one window.
// `visit(words, base)` sees each word in turn, base being its window's start in the text, and
// answers true to end the walk. The text ends at length or at its first terminator. Answers
// false when a window could not be loaded (no memory), after the words of the windows before.
template <class Char, class Visit>
bool WalkTextWindows(CTextWords& words, const Char* text, size_t length, Visit visit) {
    // A host calls again from each reported word, mostly a few dozen words on: the windows
    // grow from a small first one, so a call converts little past where it stops.
    constexpr size_t kFirstWindow = 64;
    constexpr size_t kWindow = 512;
    size_t size = kFirstWindow;
    // The terminator is looked for only as far as the walk gets: a host's buffer is long, and
    // a call that stops at its first reported word reads no further than its window.
    size_t scanned = 0;  // text[0, scanned) holds no terminator
    size_t end = length; // the text's end: its length, or its first terminator once met
    const auto endWithin = [&](size_t upto) { // the text's end when before upto, else upto
        upto = std::min(upto, end);
        if (scanned < upto) {
            scanned += FindTerminator(text + scanned, upto - scanned);
            if (scanned < upto) return end = scanned;
        }
        return upto;
    };
    const auto blank = [&](size_t i) {
        return text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r');
    };
    // Just after the last blank before the limit, else after the next one, else the text's end.
    const auto windowEnd = [&](size_t base) {
        const size_t limit = base + size;
        if (endWithin(limit + 1) <= limit) return end;
        for (size_t i = limit; i > base; --i)
            if (blank(i - 1)) return i;
        for (size_t i = limit; i < endWithin(i + 1); ++i)
            if (blank(i)) return i + 1;
        return end;
    };
    const auto load = [&](size_t base, size_t count) {
        // No terminator within, as scanned.
        if constexpr (sizeof(Char) == 1) {
            return words.LoadAnsiWhole(text + base, count);
        } else {
            return words.LoadWideWhole(text + base, count);
        }
    };
    for (size_t base = 0; base < endWithin(base + 1);) {
        size_t window = windowEnd(base) - base;
        if (!load(base, window)) return false;
        if (base + window < endWithin(base + window + 1) && words.IsWordAt(window - 1)) {
            window = endWithin(length) - base;
            if (!load(base, window)) return false;
        }
        for (;;) {
            const bool more = sizeof(Char) == 1 ? *words.NextWord() != 0 : *words.NextWordW() != 0;
            if (!more) break;
            if (visit(words, base)) return true;
        }
        base += window;
        size = std::min(size * 2, kWindow);
    }
    return true;
}
