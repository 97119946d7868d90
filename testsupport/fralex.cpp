/*
 * Turns a list of French words and class numbers into the bytes of a complete dictionary, and
 * opens such a dictionary from disk. AddEntry only collects; Build works on sorted copies, so it
 * can run again after more words are added. The sort comes first because record references are
 * handed out in word order, and the sections are then written under one character class and one
 * packer.
 */
#include "testsupport/fralex.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "store/charclass/chareuro.h"
#include "morph/langtable.h"
#include "store/packing.h"
#include "store/writers/compwriter.h"
#include "store/writers/flexwriter.h"
#include "store/writers/vocwriter.h"

namespace velt::test {

std::vector<LexGroup> FraGroupRanges() {
    // Each pair is a first class and a count, so {250, 50} covers classes 250 to 299 and class 264
    // is row 14 of its group.
    static const int16_t kRanges[][2] = {
        {0, 100},  {100, 100}, {200, 50}, {250, 50}, {300, 50},
        {350, 50}, {400, 20},  {420, 30}, {450, 10}, {460, 20},
    };
    return GroupsOfRanges(kRanges, std::size(kRanges));
}

FraLexBuilder& FraLexBuilder::AddEntry(const std::string& word, std::vector<int16_t> classes,
                                       std::vector<std::string> comp) {
    entries_.push_back({LexArticle(word, classes), std::move(comp)});
    return *this;
}

tagVELTErrorCode FraLexBuilder::Build(Bytes* out) const {
    if (!out) return VELT_E_BAD_ARGUMENT;
    // Cleared up front and assigned only by the last step, so a failed build leaves the output
    // empty.
    out->clear();
    // In the order the vocabulary searches in: the French class's, whose keys fold the accents.
    CVELT_IChar* chars = nullptr;
    if (CreateCharFra(nullptr, &chars, kFraLangId) != VELT_OK) return VELT_E_OUT_OF_MEMORY;
    std::vector<Entry> sorted = entries_;
    // Stable, so words whose folded keys compare equal keep the order in which they were added.
    std::stable_sort(sorted.begin(), sorted.end(), [chars](const Entry& a, const Entry& b) {
        return chars->CompareText(a.article.word, b.article.word) < 0;
    });
    std::vector<_VELT_Article> common = this->common;
    std::stable_sort(common.begin(), common.end(),
                     [chars](const _VELT_Article& a, const _VELT_Article& b) {
                         return chars->CompareText(a.word, b.word) < 0;
                     });
    CompWriter records;
    std::vector<_VELT_Article> articles;
    for (Entry& entry : sorted) {
        // Records are added in sorted order, whatever the order of the AddEntry calls: in the
        // French test dictionary aim gets 0, chant 6 and v 21. A word without texts adds no
        // record.
        if (!entry.comp.empty()) entry.article.addInfoIndex = records.Add(entry.comp);
        articles.push_back(entry.article);
    }
    const FlexWriter flex = Flex(0);

    CVELT_PackEuro* packer = nullptr;
    if (NewComponent(&packer, nullptr) != VELT_OK) {
        chars->Release();
        return VELT_E_OUT_OF_MEMORY;
    }
    // The writers hold the raw packer and character class until lex.Build has run, so both are
    // released only after this call, on success and failure alike.
    const tagVELTErrorCode result = CatchWriterFailure([&] {
        VocWriter voc = MainVocabulary(packer, articles);
        voc.valueAreas = true;
        voc.keyClass = chars;
        VocWriter comm(packer, "COMM", kFraLangId);
        for (const _VELT_Article& article : common)
            comm.Add(article);
        comm.keyClass = chars;
        LexWriter lex;
        lex.SetLangId(kFraLangId);
        lex.Add("MORF", Paradigms()).Add("FLEX", flex).Add("VOCW", voc).Add("COMM", comm);
        lex.AddContainer("ADDINFO", AddInfoContainer(records));
        *out = lex.Build();
    });
    packer->Release();
    chars->Release();
    return result;
}

tagVELTErrorCode OpenFraLex(const std::string& path, CVELT_Object** out) {
    return OpenLex(CreateObjectFra, kFraLangId, true, path, out);
}

} // namespace velt::test
