/*
 * Builds English test dictionaries in memory and opens finished ones from disk. The constructor
 * fixes the paradigm groups, articles gather in the order given, and Build sorts a copy of them
 * before writing the four sections, so a builder can be extended and built again. One flag, set at
 * construction, governs both the extra group and the MORF header.
 */
#include "testsupport/englex.h"

#include "morph/lang/morfeng.h"
#include "morph/langtable.h"
#include "store/packing.h"
#include "store/writers/flexwriter.h"
#include "store/writers/vocwriter.h"

namespace velt::test {

std::vector<LexGroup> EngTestGroups(bool named) {
    std::vector<LexGroup> groups;
    for (const tagMorfGroup& preset : kEngPresetGroups) {
        LexGroup group;
        group.firstClass = preset.firstClass;
        group.classCount = preset.classCount;
        group.flags = preset.flags;
        groups.push_back(group);
    }
    // The presets fill indexes 0 to 16, so this group lands at 17, the index the last tables call
    // uses.
    if (named) groups.push_back({600, 100, VELT_GF_CASE_RULE, {}});
    const auto tables = [&](size_t g, std::vector<std::string> row) {
        LexGroup& group = groups[g];
        group.entry = MorfEntryDesc();
        group.entry.alternations = {""};
        // One zero per form, pointing at the single empty alternation; four endings give a row of
        // four zeros.
        group.entry.alternationRows.assign(1, std::vector<uint8_t>(row.size(), 0));
        group.entry.endings.assign(static_cast<size_t>(group.classCount), row);
    };
    tables(0, {"", "'s", "s", "s'"});
    tables(1, {"", "s", "ed", "ing", "ed"});
    tables(2, {"", "er", "est"});
    for (size_t g = 3; g < groups.size(); ++g)
        if (!(groups[g].flags & VELT_GF_NO_ENDINGS)) tables(g, {""});
    // Must follow the loop: tables starts from a fresh entry, so these endings replace whatever
    // the loop gave group 17.
    if (named) tables(17, {"", "'s", "s", "s'"});
    return groups;
}

EngLexBuilder::EngLexBuilder(bool header) : LexBuilder(kEngLangId), header_(header) {
    SetGroups(EngTestGroups(header));
}

EngLexBuilder& EngLexBuilder::AddEntry(const std::string& word, std::vector<int16_t> classes) {
    return AddArticle(LexArticle(word, classes));
}

EngLexBuilder& EngLexBuilder::AddArticle(const _VELT_Article& article) {
    entries_.push_back(article);
    return *this;
}

Bytes EngLexBuilder::Morf() const {
    MorfWriter morf = Paradigms();
    morf.SetHeader(header_);
    return morf.Build();
}

tagVELTErrorCode EngLexBuilder::Build(Bytes* out) const {
    if (!out) return VELT_E_BAD_ARGUMENT;
    out->clear();
    std::vector<_VELT_Article> sorted = entries_;
    SortByWord(&sorted);
    const FlexWriter flex = Flex(0);
    MorfWriter morf = Paradigms();
    morf.SetHeader(header_);

    CVELT_PackEuro* packer = nullptr;
    if (NewComponent(&packer, nullptr) != VELT_OK) return VELT_E_OUT_OF_MEMORY;
    // A writer failure comes back as a code, so the packer is still released below; out is
    // assigned last and stays empty on failure.
    const tagVELTErrorCode result = CatchWriterFailure([&] {
        LexWriter lex;
        lex.SetLangId(kEngLangId);
        lex.Add("MORF", morf)
            .Add("FLEX", flex)
            .Add("VOCW", MainVocabulary(packer, sorted))
            .Add("COMM", CommonVocabulary(packer));
        *out = lex.Build();
    });
    packer->Release();
    return result;
}

tagVELTErrorCode OpenEngLex(const std::string& path, CVELT_Object** out) {
    return OpenLex(CreateObjectEng, kEngLangId, false, path, out);
}

} // namespace velt::test
