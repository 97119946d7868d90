/*
 * Turns German words, class numbers and information entries into the bytes of a .lex file and
 * opens such a file. The Add calls only collect data in the builder; sorting, packing and writing
 * wait until Build. Build works on a copy of the entries, numbers their information records, packs
 * the words and joins the sections into one container, so the same builder can be built again. The
 * bytes reach OpenDeuLex through a file, which has to be saved in between.
 */
#include "testsupport/deulex.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "morph/langtable.h"
#include "store/packing.h"
#include "store/packprefix.h"
#include "store/writers/compwriter.h"
#include "testsupport/italex.h"

namespace velt::test {

namespace {
// The German inflection reads four auxiliary tables (the participle endings).
constexpr unsigned kDeuFlexAuxTables = 4;
} // namespace

std::string DeuText(const std::string& utf8) {
    // The West European languages share their internal letter code.
    return ItaText(utf8);
}

std::vector<LexGroup> DeuGroupRanges() {
    // Each pair is a first class number and a count, so {210, 20} covers 210 to 229; the position
    // in the list is the group number.
    static const int16_t kRanges[][2] = {
        {0, 100},  {100, 50}, {150, 50}, {200, 10}, {210, 20}, {300, 100}, {400, 10}, {410, 10},
        {420, 20}, {440, 10}, {450, 20}, {470, 10}, {480, 20}, {950, 10},  {960, 10},
    };
    return GroupsOfRanges(kRanges, std::size(kRanges));
}

DeuLexBuilder& DeuLexBuilder::AddEntry(const std::string& word, std::vector<int16_t> classes,
                                       std::vector<std::string> record) {
    entries_.push_back({LexArticle(word, classes), std::move(record)});
    return *this;
}

DeuLexBuilder& DeuLexBuilder::AddPrefixTable(int16_t rows, MorfEntryDesc entry) {
    prefixTables_.emplace_back(rows, std::move(entry));
    return *this;
}

MorfWriter DeuLexBuilder::Morf() const {
    MorfWriter morf = Paradigms();
    for (const auto& [rows, entry] : prefixTables_)
        morf.AddPrefixTable(0, rows, 0, entry);
    return morf;
}

tagVELTErrorCode DeuLexBuilder::Build(Bytes* out) const {
    if (!out) return VELT_E_BAD_ARGUMENT;
    out->clear();
    std::vector<Entry> sorted = entries_;
    // The sort is stable, so words with equal spelling keep the order in which they were added.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) {
        return std::strcmp(a.article.word, b.article.word) < 0;
    });
    CompWriter records;
    std::vector<_VELT_Article> articles;
    for (Entry& entry : sorted) {
        // The index is set in the sorted copy only, and the records are numbered in sorted order,
        // not in the order of the AddEntry calls.
        if (withAddInfo && !entry.record.empty())
            entry.article.addInfoIndex = records.Add(entry.record);
        articles.push_back(entry.article);
    }
    const FlexWriter flex = Flex(kDeuFlexAuxTables);

    CVELT_PackEuro* inner = nullptr;
    if (NewComponent(&inner, nullptr) != VELT_OK) return VELT_E_OUT_OF_MEMORY;
    CVELT_IPack* packer = nullptr;
    tagVELTErrorCode result = CreatePackPrefix(nullptr, &packer, inner);
    inner->Release();
    if (result != VELT_OK) return result;
    // A writer's failure comes back as a code here, so packer is still released below; out is
    // assigned last and then stays empty.
    result = CatchWriterFailure([&] {
        VocWriter voc = MainVocabulary(packer, articles);
        voc.valueAreas = withAddInfo;
        LexWriter lex;
        lex.SetLangId(kDeuLangId);
        lex.Add("MORF", Morf()).Add("FLEX", flex).Add("VOCW", voc);
        lex.Add("COMM", CommonVocabulary(packer));
        if (withAddInfo) lex.AddContainer("ADDINFO", AddInfoContainer(records));
        *out = lex.Build();
    });
    packer->Release();
    return result;
}

tagVELTErrorCode OpenDeuLex(const std::string& path, CVELT_Object** out, bool addInfo) {
    return OpenLex(CreateObjectDeu, kDeuLangId, addInfo, path, out);
}

} // namespace velt::test
