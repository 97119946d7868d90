/*
 * Computes 32-bit codes from a group number and one or two texts. The packer turns them into 5-bit
 * symbols, with an escape for 8-bit values, writes these as a bit stream behind an alphabet flag
 * and drops trailing zero bytes; the hash then combines products of the stream's 16-bit words.
 * Symbol values, widths and order all feed the hash, so a change to one of them can alter the
 * resulting codes. A failed packing comes out as code 0.
 */
#include "morph/articlecode.h"

#include <cstring>

namespace {

// Letters take the 5-bit values 0 to 25 and 29 to 31, which leaves 26 to 28 for these three.
// kCapital lies outside the five bits and is stripped before writing: 'A' is 65, stored as shift
// 27 and then 1, the symbol of 'a'.
constexpr uint8_t kHyphen = 26;
constexpr uint8_t kShift = 27;
constexpr uint8_t kEscape = 28;
constexpr uint8_t kNoSymbol = 255;
constexpr uint8_t kCapital = 0x40;

// Group, two lengths per text and up to two symbols per character.
constexpr int32_t kMaxSymbols = 2 + 2 * (2 + 2 + 2 * VELT_CODE_MAX_TEXT);

struct SymbolString {
    uint8_t symbols[kMaxSymbols];
    int32_t count = 0;

    // Checks no bounds: kMaxSymbols suffices because PackArticleCodeBytes limits both texts to
    // VELT_CODE_MAX_TEXT before filling the string.
    void Put(uint8_t symbol) { symbols[count++] = symbol; }

    // Numbers of 32 or more do not fit a symbol and go behind the escape.
    void PutNumber(int32_t value) {
        if (value >= 32) Put(kEscape);
        Put(static_cast<uint8_t>(value));
    }

    void PutCharacter(uint8_t character, int latin) {
        const uint8_t symbol = ArticleCodeLetterSymbol(character, latin);
        // Must be tested before the capital bit, because kNoSymbol (255) has that bit set as well.
        if (symbol == kNoSymbol) {
            Put(kEscape);
            Put(character);
        } else if (symbol & kCapital) {
            Put(kShift);
            Put(static_cast<uint8_t>(symbol & ~kCapital));
        } else {
            Put(symbol);
        }
    }

    void PutText(const char* text, int32_t length, int latin) {
        PutNumber(length);
        for (int32_t i = 0; i < length; ++i)
            PutCharacter(static_cast<uint8_t>(text[i]), latin);
    }
};

// Lengths up to VELT_CODE_MAX_TEXT; -1 beyond, without reading past that.
int32_t BoundedLength(const char* text) {
    const void* end = std::memchr(text, 0, VELT_CODE_MAX_TEXT + 1);
    return end ? static_cast<int32_t>(static_cast<const char*>(end) - text) : -1;
}

// Sum of products over every pair of big-endian 16-bit words i <= j, XOR-combined; the bytes
// are read from the given start, wrapping round (start 1 is the string rotated left by one),
// and a missing last byte counts as 0.
uint32_t PairProducts(const uint8_t* bytes, int32_t length, int32_t start, uint32_t maskLeft,
                      uint32_t maskRight, uint32_t maskResult, uint32_t h) {
    const int32_t words = (length + 1) / 2;
    // For the bytes 11 22 33 (hex), start 0 gives the words 1122 and 3300, start 1 gives 2233 and
    // 1100. The padding zero follows the rotated string, not the original last byte.
    auto byteAt = [&](int32_t i) -> uint32_t {
        return i < length ? bytes[(start + i) % length] : 0;
    };
    auto word = [&](int32_t i) -> uint32_t { return byteAt(2 * i) << 8 | byteAt(2 * i + 1); };
    for (int32_t i = 0; i < words; ++i)
        for (int32_t j = i; j < words; ++j)
            h ^= ((word(i) ^ maskLeft) * (word(j) ^ maskRight)) ^ maskResult;
    return h;
}

} // namespace

uint8_t ArticleCodeLetterSymbol(uint8_t letter, int latin) {
    if (letter == '-') return kHyphen;
    if (latin) {
        if (letter == '\'') return 0;
        if (letter >= 'a' && letter <= 'y') return static_cast<uint8_t>(letter - 'a' + 1);
        // Continues at 29 because 26 to 28 are taken; the Cyrillic branch jumps the same way after
        // 25.
        if (letter == 'z') return 29;
        if (letter >= 'A' && letter <= 'Y') return static_cast<uint8_t>(letter - 'A' + 65);
        if (letter == 'Z') return 93;
        return kNoSymbol;
    }
    // Code page 866: а-п 0xA0-0xAF, р-я 0xE0-0xEF, А-Я 0x80-0x9F; ъ ы ь and ё have no symbol.
    if (letter >= 0xA0 && letter <= 0xAF) return static_cast<uint8_t>(letter - 0xA0);
    if (letter >= 0xE0 && letter <= 0xE9) return static_cast<uint8_t>(letter - 0xE0 + 16);
    if (letter >= 0xED && letter <= 0xEF) return static_cast<uint8_t>(letter - 0xED + 29);
    if (letter >= 0x80 && letter <= 0x99) return static_cast<uint8_t>(letter - 0x80 + 64);
    if (letter >= 0x9D && letter <= 0x9F) return static_cast<uint8_t>(letter - 0x9D + 93);
    return kNoSymbol;
}

int32_t PackArticleCodeBytes(int32_t groupIndex, const char* first, const char* second,
                             int writeSecond, uint8_t* out, int32_t room) {
    if (!first || !out || room < 0 || groupIndex < 0 || groupIndex > 255) return -1;
    const int32_t firstLength = BoundedLength(first);
    if (firstLength < 0) return -1;
    int32_t secondLength = 0;
    if (writeSecond) {
        if (!second) return -1;
        secondLength = BoundedLength(second);
        if (secondLength < 0) return -1;
    }

    // The alphabet follows the first text and serves both.
    int32_t low = 0;
    // Latin needs a strict majority of bytes below 0x80, hyphens and digits included. A tie or an
    // empty text selects the Cyrillic table.
    for (int32_t i = 0; i < firstLength; ++i)
        if (static_cast<uint8_t>(first[i]) < 0x80) ++low;
    const int latin = low > firstLength - low ? 1 : 0;

    SymbolString string;
    string.PutNumber(groupIndex);
    string.PutText(first, firstLength, latin);
    if (writeSecond) {
        // The second text is stored as the length it shares with the first plus the rest: "walk"
        // and "walked" give 4, then length 2 and the symbols 5 and 4 for "ed".
        int32_t shared = 0;
        while (shared < firstLength && shared < secondLength && first[shared] == second[shared])
            ++shared;
        string.PutNumber(shared);
        string.PutText(second + shared, secondLength - shared, latin);
    }

    // Little-endian bit stream: each symbol's lowest bit first.
    std::memset(out, 0, static_cast<size_t>(room));
    // putBits only sets bits, so it relies on the buffer having been zeroed.
    int32_t position = 0;
    auto putBits = [&](uint32_t value, int width) -> bool {
        if (position + width > room * 8) return false;
        for (int b = 0; b < width; ++b, ++position)
            if (value >> b & 1) out[position >> 3] |= static_cast<uint8_t>(1u << (position & 7));
        return true;
    };
    // Group 5 with the single text "a" gives flag 1 and the symbols 5, 1, 1, which makes 1 + 10 +
    // 64 + 2048 = 0x084B, stored as the bytes 4B 08.
    if (!putBits(static_cast<uint32_t>(latin), 1)) return -1;
    for (int32_t i = 0; i < string.count; ++i) {
        const bool wide = i > 0 && string.symbols[i - 1] == kEscape;
        if (!putBits(string.symbols[i], wide ? 8 : 5)) return -1;
    }
    int32_t length = (position + 7) / 8;
    // Trimming can leave nothing: group 0 with an empty first text and no second packs to length
    // 0, which HashArticleCodeBytes answers with 0.
    while (length > 0 && out[length - 1] == 0)
        --length;
    return length;
}

uint32_t HashArticleCodeBytes(const uint8_t* bytes, int32_t length, int mode) {
    if (!bytes || length <= 0) return 0;
    if (mode != VELT_CODE_MODE_DEFAULT && mode != VELT_CODE_MODE_ALTERNATE) return 0;
    const uint32_t m1 = 0xFFFFFFFFu;
    const uint32_t rest = mode == VELT_CODE_MODE_DEFAULT ? 0xFFFFFFFFu : 0u;
    // Products wrap modulo 2^32. In the default mode the single byte 1 forms the word 256; its
    // complement squared wraps to 257 * 257 = 66049, and the result mask inverts that to
    // 4294901246. One word ends here; longer input gets a second pass from byte 1 that continues
    // from h.
    uint32_t h = PairProducts(bytes, length, 0, m1, rest, rest, 0);
    if ((length + 1) / 2 == 1) return h;
    return PairProducts(bytes, length, 1, rest, rest, 0, h);
}

uint32_t ComputeArticleCodeFromForms(int32_t groupIndex, const char* first, const char* second,
                                     int mode) {
    if (mode != VELT_CODE_MODE_DEFAULT && mode != VELT_CODE_MODE_ALTERNATE) return 0;
    // An empty second text, or one equal to the first, is left out, so such calls give the same
    // code as a call with no second text.
    const bool writeSecond =
        second && second[0] && (!first || std::strncmp(first, second, VELT_CODE_MAX_TEXT + 1) != 0);
    uint8_t bytes[VELT_CODE_MAX_BYTES];
    const int32_t length =
        PackArticleCodeBytes(groupIndex, first, second, writeSecond ? 1 : 0, bytes, sizeof bytes);
    if (length < 0) return 0;
    return HashArticleCodeBytes(bytes, length, mode);
}

uint32_t ComputeTextCode(const char* text, uint32_t* code, uint32_t* second) {
    if (code) *code = 0;
    if (second) *second = 0;
    if (!text) return 0;
    uint8_t bytes[VELT_CODE_MAX_BYTES];
    // Unlike ComputeArticleCodeFromForms, this writes the second text even though it equals the
    // first: "walk" ends with the shared length 4 and a rest of length 0.
    const int32_t length = PackArticleCodeBytes(0, text, text, 1, bytes, sizeof bytes);
    if (length < 0) return 0;
    const uint32_t result = HashArticleCodeBytes(bytes, length, VELT_CODE_MODE_DEFAULT);
    if (code) *code = result;
    return result;
}
