/*
 * Converts Russian text between UTF-8 and the one-byte letter code, and turns collected articles
 * into a dictionary container. Build sorts a copy of the entries, gives those with texts their
 * record reference, makes the packer, and then writes the sections with it. Packer and container
 * must agree on the packing, so the same table bytes feed the special packer and the "PACK"
 * section, and every vocabulary gets the same mode.
 */
#include "store/writers/ruslex.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <set>

#include "base/cyrillic.h"
#include "morph/langobject.h"
#include "morph/langtable.h"
#include "store/packing.h"
#include "store/writers/flexwriter.h"
#include "store/writers/vocwriter.h"

namespace velt::test {
namespace {

namespace u16 = velt::cyr::utf16;

// The internal code of a Cyrillic letter (U+0400 block), 0 for one it has not.
uint8_t InternalOf(uint32_t c) {
    // The 32 capitals fill 0x80-0x9F in one run, but the small letters are split after п: п is
    // 0xAF and р is 0xE0. No letter maps to 0, which leaves 0 free as the answer for none.
    if (c >= u16::kCapitalA && c <= u16::kCapitalYa)
        return static_cast<uint8_t>(0x80 + (c - u16::kCapitalA));
    if (c >= u16::kSmallA && c <= u16::kSmallPe)
        return static_cast<uint8_t>(0xA0 + (c - u16::kSmallA));
    if (c >= u16::kSmallEr && c <= u16::kSmallYa)
        return static_cast<uint8_t>(0xE0 + (c - u16::kSmallEr));
    if (c == u16::kCapitalYo) return 0x85; // Ё as Е
    if (c == u16::kSmallYo) return 0xA5;   // ё as е
    return 0;
}

} // namespace

std::string RusText(const std::string& utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        const uint8_t b = static_cast<uint8_t>(utf8[i]);
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        // The length test keeps a lead byte at the very end from reading past the string; it falls
        // through to the '?' below.
        if ((b & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
            const uint32_t c = (b & 0x1Fu) << 6 | (static_cast<uint8_t>(utf8[i + 1]) & 0x3Fu);
            const uint8_t internal = InternalOf(c);
            out += internal ? static_cast<char>(internal) : '?';
            i += 2;
            continue;
        }
        // One '?' stands for the whole character: the three bytes E2 82 AC give a single '?',
        // since the continuation bytes are skipped with it.
        out += '?';
        ++i;
        while (i < utf8.size() && (static_cast<uint8_t>(utf8[i]) & 0xC0) == 0x80)
            ++i;
    }
    return out;
}

std::string RusUtf8(const std::string& internal) {
    std::string out;
    for (const char ch : internal) {
        const uint8_t b = static_cast<uint8_t>(ch);
        // Codes in no letter run, 0xB0-0xDF and 0xF0-0xFF, come out as '?'. Ё does not come back,
        // as RusText stored it as Е.
        uint32_t c = b;
        if (b >= 0x80 && b <= 0x9F)
            c = u16::kCapitalA + (b - 0x80);
        else if (b >= 0xA0 && b <= 0xAF)
            c = u16::kSmallA + (b - 0xA0);
        else if (b >= 0xE0 && b <= 0xEF)
            c = u16::kSmallEr + (b - 0xE0);
        else if (b >= 0x80)
            c = '?';
        AppendUtf8(&out, c);
    }
    return out;
}

std::vector<RusLexGroup> RusGroupRanges() {
    // Pairs of first class and count. Each range starts where the one before ends (480 + 20 =
    // 500), so the table covers 0-999 without gaps, and a row's position is its group number.
    static const int16_t kRanges[][2] = {
        {0, 300},  {300, 180}, {480, 20},  {500, 2},   {502, 2},  {504, 2}, {506, 4},
        {510, 2},  {512, 2},   {514, 2},   {516, 4},   {520, 20}, {540, 5}, {545, 5},
        {550, 30}, {580, 20},  {600, 200}, {800, 197}, {997, 3},
    };
    return GroupsOfRanges(kRanges, std::size(kRanges));
}

RusLexBuilder& RusLexBuilder::AddEntry(const std::string& word, std::vector<int16_t> classes,
                                       std::vector<std::string> comp) {
    return AddArticle(LexArticle(word, classes), std::move(comp));
}

RusLexBuilder& RusLexBuilder::AddArticle(const _VELT_Article& article,
                                         std::vector<std::string> comp) {
    entries_.push_back({article, std::move(comp)});
    return *this;
}

tagVELTErrorCode RusLexBuilder::Build(Bytes* out) const {
    if (!out) return VELT_E_BAD_ARGUMENT;
    out->clear();
    std::vector<Entry> sorted = entries_;
    // Equal words stay in the order they were added. strcmp compares bytes as unsigned, so ASCII
    // comes before the Cyrillic codes.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) {
        return std::strcmp(a.article.word, b.article.word) < 0;
    });
    CompWriter records;
    written_.clear();
    for (Entry& entry : sorted) {
        // The reference must be in the article before the copy into written_, as the vocabularies
        // are made from written_, not from the entries.
        if (!entry.comp.empty()) entry.article.addInfoIndex = records.Add(entry.comp);
        written_.push_back(entry.article);
    }

    const FlexWriter flex = Flex(kRusFlexAuxTables);

    CVELT_IPack* packer = nullptr;
    Bytes packSection;
    if (specialPacking) {
        packSection = pack.Build();
        const tagVELTErrorCode made = MakeRusSpecPacking(packSection, &packer, nullptr);
        if (made != VELT_OK) return made;
    } else {
        CVELT_PackRus* plain = nullptr;
        if (NewComponent(&plain, nullptr) != VELT_OK) return VELT_E_OUT_OF_MEMORY;
        packer = plain;
    }
    // Header byte 33: below 2 is the special packing.
    const uint8_t packingMode = specialPacking ? 0 : 2;
    // The answer is held until the packer is released. *out is assigned at the very end of the
    // lambda, so a failure before that leaves it empty.
    const tagVELTErrorCode result = CatchWriterFailure([&] {
        VocWriter voc = MainVocabulary(packer, written_);
        voc.valueAreas = true;
        voc.packingMode = packingMode;
        LexWriter lex;
        lex.SetLangId(kRusLangId);
        lex.Add("MORF", Paradigms()).Add("FLEX", flex);
        if (specialPacking) lex.Add("PACK", packSection);
        lex.Add("VOCW", voc);
        VocWriter comm = CommonVocabulary(packer);
        comm.packingMode = packingMode;
        if (comm.Count() > 0) lex.Add("COMM", comm);
        if (inverse) {
            VocWriter inve = InverseVocabulary(packer, written_, kRusLangId);
            inve.packingMode = packingMode;
            lex.Add("INVE", inve);
        }
        if (clsAlt) lex.Add("CLSALT", *clsAlt);
        if (trigrams) lex.Add("3GRAM", *trigrams);
        lex.AddContainer("ADDINFO", AddInfoContainer(records));
        *out = lex.Build();
    });
    packer->Release();
    return result;
}

tagVELTErrorCode OpenRusLex(const std::string& path, CVELT_Object** out) {
    return OpenLex(CreateObjectRus, kRusLangId, true, path, out);
}

} // namespace velt::test
