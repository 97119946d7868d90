/*
 * Converts text between UTF-8 and the internal Ukrainian letter code, with code page 1251 as the
 * step between, and builds a Ukrainian dictionary container from the articles added to the
 * builder. UkrText and UkrUtf8 walk the same chain in opposite directions. Build sorts a copy of
 * the articles, and one packer object then serves all the vocabularies it writes.
 */
#include "testsupport/ukrlex.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <set>

#include "base/cyrillic.h"
#include "store/charclass/charrus.h"
#include "morph/langobject.h"
#include "morph/langtable.h"
#include "store/packing.h"
#include "store/writers/flexwriter.h"
#include "store/writers/morfwriter.h"
#include "store/writers/vocwriter.h"

namespace velt::test {
namespace {

namespace u16 = velt::cyr::utf16;
namespace cp1251 = velt::cyr::cp1251;

// Code page 1251 of a Unicode character, 0 for one it has not.
uint8_t Cp1251Of(uint32_t c) {
    // The 64 letters from А to я lie in the same order in both codes, so an offset is enough: а is
    // U+0430, 0x20 past А, and 0xC0 + 0x20 gives 0xE0. The Ukrainian letters lie outside this run
    // and need the cases below.
    if (c >= u16::kCapitalA && c <= u16::kSmallYa)
        return static_cast<uint8_t>(cp1251::kCapitalA + (c - u16::kCapitalA));
    switch (c) {
    case u16::kCapitalGhe:
        return cp1251::kCapitalGhe; // Ґ
    case u16::kSmallGhe:
        return cp1251::kSmallGhe; // ґ
    case u16::kCapitalYe:
        return cp1251::kCapitalYe; // Є
    case u16::kSmallYe:
        return cp1251::kSmallYe; // є
    case u16::kCapitalI:
        return cp1251::kCapitalI; // І
    case u16::kSmallI:
        return cp1251::kSmallI; // і
    case u16::kCapitalYi:
        return cp1251::kCapitalYi; // Ї
    case u16::kSmallYi:
        return cp1251::kSmallYi; // ї
    // Both typographic apostrophes become the ASCII one; UnicodeOf has no case that gives either
    // of them back.
    case 0x2BC:
    case 0x2019:
        return '\'';
    default:
        return 0;
    }
}

// The way back from Cp1251Of. The first test needs no upper bound, as the largest byte, 0xFF, is
// я; a byte without a case becomes a question mark.
uint32_t UnicodeOf(uint8_t b) {
    if (b >= cp1251::kCapitalA) return u16::kCapitalA + (b - cp1251::kCapitalA);
    switch (b) {
    case cp1251::kCapitalGhe:
        return u16::kCapitalGhe;
    case cp1251::kSmallGhe:
        return u16::kSmallGhe;
    case cp1251::kCapitalYe:
        return u16::kCapitalYe;
    case cp1251::kSmallYe:
        return u16::kSmallYe;
    case cp1251::kCapitalI:
        return u16::kCapitalI;
    case cp1251::kSmallI:
        return u16::kSmallI;
    case cp1251::kCapitalYi:
        return u16::kCapitalYi;
    case cp1251::kSmallYi:
        return u16::kSmallYi;
    default:
        return '?';
    }
}

} // namespace

std::string UkrText(const std::string& utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        const uint8_t b = static_cast<uint8_t>(utf8[i]);
        uint32_t c = b;
        size_t n = 1;
        // For example і, the bytes D1 96: 0x11 << 6 is 0x440, and with 0x16 that makes U+0456.
        if ((b & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
            c = (b & 0x1Fu) << 6 | (static_cast<uint8_t>(utf8[i + 1]) & 0x3Fu);
            n = 2;
        } else if ((b & 0xF0) == 0xE0 && i + 2 < utf8.size()) {
            // Three-byte characters matter here for the apostrophe U+2019, the bytes E2 80 99; any
            // other ends as a question mark.
            c = (b & 0x0Fu) << 12 | (static_cast<uint8_t>(utf8[i + 1]) & 0x3Fu) << 6 |
                (static_cast<uint8_t>(utf8[i + 2]) & 0x3Fu);
            n = 3;
        } else if (b >= 0x80) {
            // Four-byte characters, stray continuation bytes and sequences cut off by the end of
            // the text land here. The continuation bytes that follow are swallowed too, so F0 9F
            // 98 80 gives one question mark and not four.
            c = 0xFFFD;
            while (i + n < utf8.size() && (static_cast<uint8_t>(utf8[i + n]) & 0xC0) == 0x80)
                ++n;
        }
        i += n;
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        const uint8_t external = Cp1251Of(c);
        // Zero is Cp1251Of's sign for a character the code page lacks.
        out += external ? static_cast<char>(UkrToInternal(external)) : '?';
    }
    return out;
}

std::string UkrUtf8(const std::string& internal) {
    std::string out;
    for (const char ch : internal) {
        const uint8_t b = static_cast<uint8_t>(ch);
        const uint32_t c = b < 0x80 ? b : UnicodeOf(UkrToExternal(b));
        AppendUtf8(&out, c);
    }
    return out;
}

// Each pair is a first class and a count, and each range starts where the one before ends: 300 +
// 180 = 480. The position in the list is the group number, so class 600 opens group 15. A changed
// count therefore means moving every later start.
std::vector<UkrLexGroup> UkrGroupRanges() {
    static const int16_t kRanges[][2] = {
        {0, 300},  {300, 180}, {480, 10},  {490, 10}, {500, 10}, {510, 2},    {512, 2},
        {514, 2},  {516, 4},   {520, 10},  {530, 20}, {550, 10}, {560, 20},   {580, 10},
        {590, 10}, {600, 200}, {800, 180}, {980, 10}, {990, 10}, {1000, 100},
    };
    return GroupsOfRanges(kRanges, std::size(kRanges));
}

UkrLexBuilder& UkrLexBuilder::AddEntry(const std::string& word, std::vector<int16_t> classes) {
    return AddArticle(LexArticle(word, classes));
}

UkrLexBuilder& UkrLexBuilder::AddArticle(const _VELT_Article& article) {
    entries_.push_back(article);
    return *this;
}

// The output is emptied before any work, so a build that fails early does not leave an older image
// behind.
tagVELTErrorCode UkrLexBuilder::Build(Bytes* out) const {
    if (!out) return VELT_E_BAD_ARGUMENT;
    out->clear();
    // The articles stay in the order they were added; the sorted copy feeds both the main and the
    // inverse vocabulary.
    std::vector<_VELT_Article> sorted = entries_;
    SortByWord(&sorted);
    const FlexWriter flex = Flex(kUkrFlexAuxTables);

    CVELT_PackUkr* packer = nullptr;
    if (NewComponent(&packer, nullptr) != VELT_OK) return VELT_E_OUT_OF_MEMORY;
    // The result is held until the packer has been released, since this function owns the
    // reference NewComponent gave it.
    const tagVELTErrorCode result = CatchWriterFailure([&] {
        LexWriter lex;
        lex.SetLangId(kUkrLangId);
        lex.Add("MORF", Paradigms()).Add("FLEX", flex).Add("VOCW", MainVocabulary(packer, sorted));
        const VocWriter comm = CommonVocabulary(packer);
        // Common words are written whenever there are some; the flag asks for the section even
        // when it would be empty.
        if (withCommon || comm.Count() > 0) lex.Add("COMM", comm);
        if (inverse) lex.Add("INVE", InverseVocabulary(packer, sorted, kUkrLangId));
        if (clsAlt) lex.Add("CLSALT", *clsAlt);
        if (trigrams) lex.Add("3GRAM", *trigrams);
        *out = lex.Build();
    });
    packer->Release();
    return result;
}

// Uses the same language id that Build stamps on the container.
tagVELTErrorCode OpenUkrLex(const std::string& path, CVELT_Object** out) {
    return OpenLex(CreateObjectUkr, kUkrLangId, false, path, out);
}

} // namespace velt::test
