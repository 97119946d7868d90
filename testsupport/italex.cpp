#include "testsupport/italex.h"

#include <iterator>

#include "morph/chareuro.h"
#include "morph/langtable.h"
#include "store/packing.h"
#include "testsupport/flexwriter.h"
#include "testsupport/vocwriter.h"

namespace velt::test {

std::string ItaText(const std::string& utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        const uint8_t b = static_cast<uint8_t>(utf8[i]);
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        uint32_t c = 0xFFFD;
        size_t n = 1;
        if ((b & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
            c = (b & 0x1Fu) << 6 | (static_cast<uint8_t>(utf8[i + 1]) & 0x3Fu);
            n = 2;
        } else {
            while (i + n < utf8.size() && (static_cast<uint8_t>(utf8[i + n]) & 0xC0) == 0x80)
                ++n;
        }
        i += n;
        out += c >= 0xA0 && c < 0x100 ? static_cast<char>(EuroToInternal(static_cast<uint8_t>(c)))
                                      : '?';
    }
    return out;
}

std::vector<LexGroup> ItaGroupRanges() {
    static const int16_t kRanges[][2] = {
        {0, 100},  {100, 100}, {200, 80}, {280, 20}, {300, 10}, {310, 10}, {320, 20}, {340, 30},
        {370, 30}, {400, 20},  {420, 10}, {430, 10}, {440, 20}, {460, 20}, {480, 20},
    };
    return GroupsOfRanges(kRanges, std::size(kRanges));
}

ItaLexBuilder& ItaLexBuilder::AddEntry(const std::string& word, std::vector<int16_t> classes) {
    return AddArticle(LexArticle(word, classes));
}

ItaLexBuilder& ItaLexBuilder::AddArticle(const _VELT_Article& article) {
    entries_.push_back(article);
    return *this;
}

tagVELTErrorCode ItaLexBuilder::Build(Bytes* out) const {
    if (!out) return VELT_E_BAD_ARGUMENT;
    out->clear();
    std::vector<_VELT_Article> sorted = entries_;
    SortByWord(&sorted);
    const FlexWriter flex = Flex(0);

    CVELT_PackEuro* packer = nullptr;
    if (NewComponent(&packer, nullptr) != VELT_OK) return VELT_E_OUT_OF_MEMORY;
    const tagVELTErrorCode result = CatchWriterFailure([&] {
        LexWriter lex;
        lex.SetLangId(kItaLangId);
        lex.Add("MORF", Paradigms())
            .Add("FLEX", flex)
            .Add("VOCW", MainVocabulary(packer, sorted))
            .Add("COMM", CommonVocabulary(packer));
        *out = lex.Build();
    });
    packer->Release();
    return result;
}

tagVELTErrorCode OpenItaLex(const std::string& path, CVELT_Object** out) {
    return OpenLex(CreateObjectIta, kItaLangId, false, path, out);
}

} // namespace velt::test
