/*
 * Converts UTF-8 to the internal letter code and writes West European dictionaries from collected
 * articles. Conversion is a separate step, made by the caller before words are added. Build sorts
 * a copy of the articles and packs it with a packer that lives only for that call, so the builder
 * itself stays unchanged.
 */
#include "testsupport/eurolex.h"

#include "store/charclass/chareuro.h"
#include "store/packing.h"
#include "store/writers/flexwriter.h"
#include "store/writers/vocwriter.h"

namespace velt::test {

std::string EuroText(const std::string& utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        const uint8_t b = static_cast<uint8_t>(utf8[i]);
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        // Lies outside the range accepted below, so a sequence that is not decoded ends as '?'.
        uint32_t c = 0xFFFD;
        size_t n = 1;
        if ((b & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
            // For é the bytes C3 A9 give 3 << 6 | 0x29 = 0xE9.
            c = (b & 0x1Fu) << 6 | (static_cast<uint8_t>(utf8[i + 1]) & 0x3Fu);
            n = 2;
        } else {
            // Skips the continuation bytes of a longer sequence, so one character yields one '?'
            // rather than several.
            while (i + n < utf8.size() && (static_cast<uint8_t>(utf8[i + n]) & 0xC0) == 0x80)
                ++n;
        }
        i += n;
        out += c >= 0xA0 && c < 0x100 ? static_cast<char>(EuroToInternal(static_cast<uint8_t>(c)))
                                      : '?';
    }
    return out;
}

EuroLexBuilder& EuroLexBuilder::AddEntry(const std::string& word, std::vector<int16_t> classes) {
    return AddArticle(LexArticle(word, classes));
}

EuroLexBuilder& EuroLexBuilder::AddArticle(const _VELT_Article& article) {
    entries_.push_back(article);
    return *this;
}

tagVELTErrorCode EuroLexBuilder::Build(Bytes* out) const {
    if (!out) return VELT_E_BAD_ARGUMENT;
    out->clear();
    std::vector<_VELT_Article> sorted = entries_;
    SortByWord(&sorted);
    const FlexWriter flex = Flex(0);

    CVELT_PackEuro* packer = nullptr;
    if (NewComponent(&packer, nullptr) != VELT_OK) return VELT_E_OUT_OF_MEMORY;
    // Writer failures become a code here, so control still reaches the Release below.
    const tagVELTErrorCode result = CatchWriterFailure([&] {
        LexWriter lex;
        lex.SetLangId(langId_);
        lex.Add("MORF", Paradigms())
            .Add("FLEX", flex)
            .Add("VOCW", MainVocabulary(packer, sorted))
            .Add("COMM", CommonVocabulary(packer));
        *out = lex.Build();
    });
    packer->Release();
    return result;
}

} // namespace velt::test
