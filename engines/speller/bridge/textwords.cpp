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
    bool known[256] = {};
    uint16_t type[256] = {};
};

namespace {

constexpr uint32_t kLocaleDefaultAnsiCodePage = 0x1004; // LOCALE_IDEFAULTANSICODEPAGE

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

CTextWords::CTextWords() = default;

void CTextWords::SetLanguage(uint16_t language) {
    const uint16_t before = language_;
    language_ = language == 0 ? 1049 : language;
    if (!types_ || types_->language != language_) {
        types_ = TypesOfLanguage(language_);
        wordBytesMade_ = false;
    }
    if (language_ != before) wordBytesMade_ = false;
    // Every single-byte code page the suite converts stands in "?" for what it cannot show.
    defaultChars_[0] = '?';
    defaultChars_[1] = 0;
}

bool CTextWords::SetSpecialChars(const SpellSpecialChars* chars) {
    if (chars ? specialSet_ && std::memcmp(&special_, chars, sizeof special_) == 0 : !specialSet_) {
        return specialSet_; // as they were: the word bytes stand
    }
    wordBytesMade_ = false;
    if (chars) {
        special_ = *chars;
        specialSet_ = true;
    } else {
        special_ = SpellSpecialChars{};
        specialSet_ = false;
    }
    return specialSet_;
}

int CTextWords::LoadAnsi(const char* text) {
    return text ? LoadAnsi(text, std::strlen(text)) : 0;
}

int CTextWords::LoadAnsi(const char* text, size_t length) {
    text_.clear();
    textW_.clear();
    wideText_ = nullptr;
    wide_ = false;
    usedDefault_ = false;
    length_ = position_ = wordStart_ = 0;
    ClearWord();
    if (!text) return 0;
    length = strnlen(text, length);
    if (length == 0) return 0;
    try {
        text_.assign(text, length);
    } catch (const std::bad_alloc&) {
        return 0;
    }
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
    if (!text) return LoadAnsi(nullptr, 0);
    size_t end = 0;
    while (end < length && text[end])
        ++end;
    (void)LoadAnsi(nullptr, 0);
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
    (void)LoadAnsi(nullptr, 0);
    if (!text || length == 0) return 0;
    return TakeWide(text, length);
}

int CTextWords::TakeWide(const char16_t* text, size_t end) {
    const uint32_t codePage = types_ ? types_->codePage : CodePageOfLanguage(language_);
    try {
        text_.assign(end, defaultChars_[0]);
    } catch (const std::bad_alloc&) {
        textW_.clear();
        text_.clear();
        return 0;
    }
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

bool CTextWords::IsWordChar(unsigned char byte, char16_t wide) const {
    uint16_t type = 0;
    if (types_ && types_->language == language_) {
        if (!types_->known[byte]) return false;
        type = types_->type[byte];
    } else if (!VeltNlsCharTypeA(language_, static_cast<char>(byte), &type)) {
        return false;
    }
    if (usedDefault_ && byte == static_cast<unsigned char>(defaultChars_[0]) && wide != byte) {
        return true; // a character the code page could not show
    }
    if (type & (ctype1::Alpha | ctype1::Digit | ctype1::XDigit)) return true;
    return IsJoiningByte(byte);
}

void CTextWords::MakeWordBytes() {
    for (unsigned byte = 0; byte < 256; ++byte) {
        const auto b = static_cast<unsigned char>(byte);
        // The wide character the byte itself: the default-character rule is left to the walk.
        wordByte_[byte] = IsWordChar(b, b) || IsSpecialChar(b);
    }
    wordBytesMade_ = true;
}

bool CTextWords::IsWordAt(size_t index) const {
    const unsigned char byte = static_cast<unsigned char>(text_[index]);
    const char16_t wide = wide_ ? wideText_[index] : byte;
    if (!wordBytesMade_) return IsWordChar(byte, wide) || IsSpecialChar(byte);
    if (wordByte_[byte]) return true;
    // A character the code page could not show stands as the default character.
    return usedDefault_ && byte == static_cast<unsigned char>(defaultChars_[0]) && wide != byte &&
           IsWordChar(byte, wide);
}

void CTextWords::ClearWord() {
    shortWord_[0] = 0;
    shortWordW_[0] = 0;
    wordText_ = shortWord_;
    wordTextW_ = shortWordW_;
    wordLength_ = 0;
}

void CTextWords::Walk() {
    if (!wordBytesMade_) MakeWordBytes();
    ClearWord();
    // The table answers every byte but the default character, which may stand for a character
    // the code page could not show.
    const auto* bytes = reinterpret_cast<const unsigned char*>(text_.data());
    const auto fallback = static_cast<unsigned char>(defaultChars_[0]);
    const auto isWord = [&](size_t i) {
        return wordByte_[bytes[i]] || (bytes[i] == fallback && usedDefault_ && IsWordAt(i));
    };
    while (position_ < length_ && !isWord(position_))
        ++position_;
    wordStart_ = position_;
    while (position_ < length_ && isWord(position_))
        ++position_;
    const size_t length = position_ - wordStart_;
    if (length < kShortWord) {
        std::memcpy(shortWord_, text_.data() + wordStart_, length);
        shortWord_[length] = 0;
        if (wide_) {
            std::memcpy(shortWordW_, wideText_ + wordStart_, length * sizeof(char16_t));
            shortWordW_[length] = 0;
        }
        wordLength_ = length;
        return;
    }
    try {
        word_.assign(text_, wordStart_, length);
        if (wide_) wordW_.assign(wideText_ + wordStart_, length);
    } catch (const std::bad_alloc&) {
        // No room for the word: the text ends here rather than a word being cut.
        position_ = wordStart_ = length_;
        return;
    }
    wordText_ = word_.c_str();
    if (wide_) wordTextW_ = wordW_.c_str();
    wordLength_ = length;
}

const char* CTextWords::NextWord() {
    Walk();
    return wordText_;
}

const char16_t* CTextWords::NextWordW() {
    Walk();
    return wordTextW_;
}
