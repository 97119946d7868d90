#include "engines/speller/bridge/textwords.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "base/codepages.h"
#include "base/platform_nls.h"

// The character types of every byte of a language's code page, asked of the platform once per
// process: a walk asks for one per character, and the platform's answer never changes.
struct TextByteTypes {
    uint16_t language = 0;
    uint32_t codePage = 0;
    const int16_t* narrow = nullptr; // the code page's table, when it is one the project holds
    // Whether only the default character itself has its byte in the table: a unit read as the
    // default character then always stands for one the code page cannot show, so the table
    // alone tells a wide text's word characters, without the text's whole ANSI form.
    bool unitsByTable = false;
    bool known[256] = {};
    uint16_t type[256] = {};
};

namespace {

constexpr uint32_t kLocaleDefaultAnsiCodePage = 0x1004; // LOCALE_IDEFAULTANSICODEPAGE
// Every single-byte code page the suite converts stands in "?" for what it cannot show.
constexpr unsigned char kDefaultChar = '?';

// Bytes that join words whatever the language: apostrophe, hyphen, period, the typographic
// single quotes and the backquote.
bool IsJoiningByte(unsigned char byte) {
    return byte == 0x27 || byte == 0x2D || byte == 0x2E || byte == 0x92 || byte == 0x91 ||
           byte == 0x60;
}

constexpr size_t kCachedLanguages = 16;

const TextByteTypes* TypesOfLanguage(uint16_t language) {
    static std::mutex lock;
    static TextByteTypes cache[kCachedLanguages];
    static size_t used = 0;
    std::lock_guard<std::mutex> hold(lock);
    for (size_t i = 0; i < used; ++i) {
        if (cache[i].language == language) return &cache[i];
    }
    if (used == kCachedLanguages) return nullptr; // asked each time, as before
    TextByteTypes& types = cache[used];
    types.codePage = CodePageOfLanguage(language);
    types.narrow = types.codePage ? NarrowTable(types.codePage) : nullptr;
    if (types.narrow && types.narrow[kDefaultChar] == kDefaultChar) {
        types.unitsByTable = true;
        for (uint32_t unit = 0; unit <= 0xFFFF; ++unit) {
            if (unit != kDefaultChar && types.narrow[unit] == kDefaultChar) {
                types.unitsByTable = false;
                break;
            }
        }
    }
    for (unsigned byte = 0; byte < 256; ++byte) {
        types.known[byte] = VeltNlsCharTypeA(language, static_cast<char>(byte), &types.type[byte]);
    }
    types.language = language;
    ++used;
    return &types;
}

} // namespace

uint32_t CodePageOfLanguage(uint16_t language) {
    char text[6] = {};
    if (VeltNlsGetLocaleInfoA(language, kLocaleDefaultAnsiCodePage, text, sizeof text) <= 0) {
        return 0;
    }
    text[sizeof text - 1] = 0;
    return static_cast<uint32_t>(std::strtoul(text, nullptr, 10));
}

CTextWords::CTextWords() {
    types_ = TypesOfLanguage(language_);
    MakeWordBytes();
}

void CTextWords::SetLanguage(uint16_t language) {
    const uint16_t before = language_;
    language_ = language == 0 ? 1049 : language;
    bool remake = language_ != before;
    if (!types_ || types_->language != language_) {
        types_ = TypesOfLanguage(language_);
        remake = true;
    }
    defaultChars_[0] = kDefaultChar;
    defaultChars_[1] = 0;
    if (remake) MakeWordBytes();
}

bool CTextWords::SetSpecialChars(const SpellSpecialChars* chars) {
    if (chars ? specialSet_ && std::memcmp(&special_, chars, sizeof special_) == 0 : !specialSet_) {
        return specialSet_; // as they were: the word bytes stand
    }
    if (chars) {
        special_ = *chars;
        specialSet_ = true;
    } else {
        special_ = SpellSpecialChars{};
        specialSet_ = false;
    }
    MakeWordBytes();
    return specialSet_;
}

void CTextWords::Clear() {
    text_.clear();
    textW_.clear();
    bytes_ = text_.c_str();
    wideText_ = nullptr;
    unitBytes_ = nullptr;
    wide_ = false;
    usedDefault_ = false;
    length_ = position_ = wordStart_ = 0;
    ClearWord();
}

int CTextWords::LoadAnsi(const char* text) {
    return text ? LoadAnsi(text, std::strlen(text)) : 0;
}

int CTextWords::LoadAnsi(const char* text, size_t length) {
    Clear();
    if (!text) return 0;
    length = strnlen(text, length);
    if (length == 0) return 0;
    try {
        text_.assign(text, length);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    bytes_ = text_.data();
    length_ = length;
    return 1;
}

int CTextWords::LoadAnsiWhole(const char* text, size_t length) {
    Clear();
    if (!text || length == 0) return 0;
    bytes_ = text;
    length_ = length;
    return 1;
}

int CTextWords::LoadWide(const char16_t* text) {
    if (!text) return LoadAnsi(nullptr, 0);
    size_t length = 0;
    while (text[length])
        ++length;
    return LoadWide(text, length);
}

int CTextWords::LoadWide(const char16_t* text, size_t length) {
    Clear();
    if (!text) return 0;
    size_t end = 0;
    while (end < length && text[end])
        ++end;
    if (end == 0) return 0;
    try {
        textW_.assign(text, end);
    } catch (const std::bad_alloc&) {
        textW_.clear();
        return 0;
    }
    return TakeWide(textW_.data(), end);
}

int CTextWords::LoadWideWhole(const char16_t* text, size_t length) {
    Clear();
    if (!text || length == 0) return 0;
    return TakeWide(text, length);
}

int CTextWords::TakeWide(const char16_t* text, size_t end) {
    if (types_ && types_->unitsByTable) {
        // The ANSI form is looked up as the walk reads: what a unit by unit conversion would
        // give, a unit without a byte standing as the default character.
        unitBytes_ = types_->narrow;
        wideText_ = text;
        wide_ = true;
        length_ = end;
        return 1;
    }
    const uint32_t codePage = types_ ? types_->codePage : CodePageOfLanguage(language_);
    try {
        text_.assign(end, defaultChars_[0]);
    } catch (const std::bad_alloc&) {
        textW_.clear();
        text_.clear();
        return 0;
    }
    bytes_ = text_.data();
    wideText_ = text;
    wide_ = true;
    length_ = end;
    // A single-byte code page that holds the whole text converts it in one call, unit for byte,
    // as the loop below would; any unit it cannot hold sends the text through the loop.
    const bool singleByte = codePage >= 1250 && codePage <= 1258;
    const int16_t* table = types_ ? types_->narrow : nullptr; // codePage's
    const bool whole = singleByte && (table ? NarrowWhole(&text_[0], text, end, table)
                                            : UnicodeToAnsiN(&text_[0], text, end, end, codePage) ==
                                                  static_cast<int64_t>(end));
    if (whole) return 1;
    std::fill(text_.begin(), text_.end(), defaultChars_[0]);
    for (size_t i = 0; i < end; ++i) {
        // One unit at a time keeps the two forms index for index even where the code page
        // would need two bytes or none.
        char bytes[4] = {};
        const int64_t n =
            codePage ? UnicodeToAnsiN(bytes, &text[i], sizeof bytes, 1, codePage) : -1;
        if (n == 1) {
            text_[i] = bytes[0];
        } else {
            usedDefault_ = true;
        }
    }
    return 1;
}

bool CTextWords::UsedDefaultChar() const {
    if (!unitBytes_) return usedDefault_;
    for (size_t i = 0; i < length_; ++i)
        if (unitBytes_[wideText_[i]] < 0) return true;
    return false;
}

bool CTextWords::IsSpecialChar(unsigned char byte) const {
    if (!specialSet_) return false;
    const uint8_t first[7] = {
        special_.ignore, special_.hardHyphen, special_.softHyphen, special_.nonBreakingHyphen,
        special_.emDash, special_.enDash,     special_.ellipsis};
    for (uint8_t special : first) {
        if (byte == special) return true;
    }
    return false;
}

bool CTextWords::IsTypedWordChar(unsigned char byte, bool shownAsDefault) const {
    uint16_t type = 0;
    if (types_ && types_->language == language_) {
        if (!types_->known[byte]) return false;
        type = types_->type[byte];
    } else if (!VeltNlsCharTypeA(language_, static_cast<char>(byte), &type)) {
        return false;
    }
    if (shownAsDefault) return true; // a character the code page could not show
    if (type & (ctype1::Alpha | ctype1::Digit | ctype1::XDigit)) return true;
    return IsJoiningByte(byte);
}

bool CTextWords::IsWordChar(unsigned char byte, char16_t wide) const {
    const bool shownAsDefault =
        byte == static_cast<unsigned char>(defaultChars_[0]) && wide != byte && UsedDefaultChar();
    return IsTypedWordChar(byte, shownAsDefault);
}

void CTextWords::MakeWordBytes() {
    for (unsigned byte = 0; byte < 256; ++byte) {
        const auto b = static_cast<unsigned char>(byte);
        // The wide character the byte itself: the default-character rule is defaultWord_'s.
        wordByte_[byte] = IsTypedWordChar(b, false) || IsSpecialChar(b);
    }
    const auto fallback = static_cast<unsigned char>(defaultChars_[0]);
    defaultWord_ = wordByte_[fallback] || IsTypedWordChar(fallback, true);
    wordUnitByte_[0] = defaultWord_;
    std::memcpy(wordUnitByte_ + 1, wordByte_, sizeof wordByte_);
}

bool CTextWords::IsWordAt(size_t index) const {
    if (unitBytes_) {
        return wordUnitByte_[unitBytes_[wideText_[index]] + 1];
    }
    const auto byte = static_cast<unsigned char>(bytes_[index]);
    if (wordByte_[byte]) return true;
    // A character the code page could not show stands as the default character.
    return usedDefault_ && byte == static_cast<unsigned char>(defaultChars_[0]) &&
           wideText_[index] != byte && defaultWord_;
}

void CTextWords::ClearWord() {
    shortWord_[0] = 0;
    shortWordW_[0] = 0;
    wordText_ = shortWord_;
    wordTextW_ = shortWordW_;
    wordLength_ = 0;
}

void CTextWords::Walk() {
    if (unitBytes_) {
        const char16_t* units = wideText_;
        const int16_t* table = unitBytes_;
        WalkBy<true>([units, table](size_t i) { return table[units[i]]; });
        return;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(bytes_);
    if (usedDefault_) {
        // A default character may stand for a character the code page could not show: such a
        // one reads as having no byte, as through unitBytes_.
        const char16_t* units = wideText_;
        const auto fallback = static_cast<unsigned char>(defaultChars_[0]);
        WalkBy<true>([bytes, units, fallback](size_t i) -> int16_t {
            return bytes[i] == fallback && units[i] != fallback ? -1 : bytes[i];
        });
        return;
    }
    const auto byteOf = [bytes](size_t i) -> int16_t { return bytes[i]; };
    if (wide_) {
        WalkBy<true>(byteOf);
    } else {
        WalkBy<false>(byteOf);
    }
}

template <bool Wide, class ByteOf> void CTextWords::WalkBy(ByteOf byteOf) {
    // Locals, as the word's copy may alias any member.
    const bool* wordUnit = wordUnitByte_;
    const char fallback = defaultChars_[0];
    const size_t end = length_;
    const char16_t* units = wideText_;
    char* word = shortWord_;
    char16_t* wordW = shortWordW_;
    size_t i = position_;
    while (i < end && !wordUnit[byteOf(i) + 1])
        ++i;
    const size_t start = i;
    // Both forms of a common word go to the buffers here as they are read: a word is a few
    // units, and a copy of its own afterwards costs more than the stores.
    const size_t limit = std::min(end, start + kWalkWordRoom);
    for (; i < limit; ++i) {
        const int16_t byte = byteOf(i);
        if (!wordUnit[byte + 1]) break;
        word[i - start] = byte < 0 ? fallback : static_cast<char>(byte);
        if constexpr (Wide) wordW[i - start] = units[i];
    }
    if (i == start + kWalkWordRoom) {
        while (i < end && wordUnit[byteOf(i) + 1])
            ++i;
    }
    if (!PlaceWord(start, i)) return;
    EndShortWord(i - start);
}

bool CTextWords::PlaceWord(size_t start, size_t end) {
    wordStart_ = start;
    position_ = end;
    if (end - start < kWalkWordRoom) return true;
    TakeLongWord();
    return false;
}

void CTextWords::EndShortWord(size_t length) {
    shortWord_[length] = 0;
    if (wide_) shortWordW_[length] = 0; // else empty since the load
    wordText_ = shortWord_;
    wordTextW_ = shortWordW_;
    wordLength_ = length;
}

void CTextWords::TakeLongWord() {
    const size_t length = position_ - wordStart_;
    try {
        if (unitBytes_) {
            word_.resize(length);
            for (size_t k = 0; k < length; ++k) {
                const int16_t byte = unitBytes_[wideText_[wordStart_ + k]];
                word_[k] = byte < 0 ? defaultChars_[0] : static_cast<char>(byte);
            }
        } else {
            word_.assign(bytes_ + wordStart_, length);
        }
        if (wide_) wordW_.assign(wideText_ + wordStart_, length);
    } catch (const std::bad_alloc&) {
        // No room for the word: the text ends here rather than a word being cut.
        ClearWord();
        position_ = wordStart_ = length_;
        return;
    }
    wordText_ = word_.c_str();
    wordTextW_ = wide_ ? wordW_.c_str() : shortWordW_;
    wordLength_ = length;
}
