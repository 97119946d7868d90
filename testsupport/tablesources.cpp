/*
 * Makes small morphology, ending and class-alternation sections in memory through the store
 * writers, so table tests need no dictionary file. A companion walk reads a loaded morphology
 * object through its accessors, stepping past both ends of each index range, and folds what it
 * reads into one number.
 */
#include "testsupport/tablesources.h"

#include <cstring>
#include <string>

#include "store/writers/clsaltwriter.h"
#include "store/writers/flexwriter.h"
#include "store/writers/morfwriter.h"

namespace velt::test {

Bytes MorfTablesSource(bool header) {
    MorfEntryDesc first;
    first.endings = {{"a", "u", "-", "e"}, {"a", "y", "om", "e"}, {"i", "i", "ami", "ax"}};
    first.attributes = {1, 2, 3};
    first.alternations = {"", "e*", "k", "*"};
    // Each number is an index into the alternations above: the second row starts with 3, which
    // picks "*", and ends with 0, the empty text.
    first.alternationRows = {{0, 1, 2, 3}, {3, 2, 1, 0}};
    MorfEntryDesc none;
    none.tables = false;
    MorfEntryDesc prefixes;
    prefixes.endings = {{"", "", "", ""}};
    prefixes.alternations = {"*", "ge", "-"};
    prefixes.alternationRows = {{0, 1, 2, 1}};
    MorfWriter writer;
    writer.SetHeader(header)
        .SetLangId(1049)
        .AddGroup(1, 3, VELT_GF_PREFIX_TABLE, first)
        .AddGroup(4, 2, VELT_GF_NO_ENDINGS, none);
    // Without a header the section gets neither the prefix table nor the letter set; the two
    // groups stay the same.
    if (header) writer.AddPrefixTable(0, 1, 0, prefixes).SetLetterSet("bcd");
    return writer.Build();
}

Bytes FlexTablesSource(unsigned auxCount) {
    FlexWriter writer(auxCount);
    writer.AddEnding("").AddEnding("a").AddEnding("ya").AddEnding("ami").AddEnding("om");
    // Even tables are selected by "om", odd ones by "a". Table 0 gets "n" and "vshb", table 1 "o"
    // and "vshc"; the single letters run out at 'z' with table 12.
    for (unsigned l = 0; l < auxCount; ++l) {
        writer.SelectAux(l % 2 ? "a" : "om", l);
        writer.AddAuxEnding(l, std::string(1, static_cast<char>('n' + l)));
        writer.AddAuxEnding(l, "vsh" + std::string(1, static_cast<char>('b' + l)));
    }
    return writer.Build();
}

Bytes ClsAltTablesSource() {
    ClsAltWriter writer;
    writer
        .AddGroup(1, {ClsAltClassDesc{true,
                                      {ClsAltRecordDesc{0, true, 5, 100, Bytes{'A', 0}},
                                       ClsAltRecordDesc{3, false, 9, 200, Bytes{'B', 0}}}},
                      ClsAltClassDesc{false, {ClsAltRecordDesc{1, true, 1, 300, {}}}}})
        .AddGroup(10, {ClsAltClassDesc{true, {ClsAltRecordDesc{2, true, 0, 400, {}}}}}, false)
        .AddGroup(20, {ClsAltClassDesc{true, {}}, ClsAltClassDesc{true, {ClsAltRecordDesc{}}}});
    return writer.Build();
}

uint32_t ReadMorfTables(const CVELT_Morf* morf) {
    const tagMorfData& tables = morf->Tables();
    uint32_t sink = 0;
    // Starts one before the first entry and ends one past the last, so the accessors must cope
    // with indexes out of range.
    for (int32_t e = -1; e <= tables.EntryCount(); ++e) {
        sink += static_cast<uint32_t>(tables.TableId(e) + tables.FormCount(e) +
                                      tables.ClassCount(e) + tables.AlternationCount(e));
        const int32_t rows = tables.ClassCount(e) + 1;
        const int32_t forms = tables.FormCount(e) + 1;
        // The limit of 64 keeps the walk short when a table reports a huge count.
        for (int32_t r = -1; r <= rows && r < 64; ++r) {
            sink += tables.ClassAttribute(e, r);
            for (int32_t f = -1; f <= forms && f < 64; ++f) {
                const char* text = nullptr;
                const int32_t length = tables.Ending(e, r, f, &text);
                for (int32_t i = 0; i < length; ++i)
                    sink += static_cast<uint8_t>(text[i]);
                const int32_t index = tables.AlternationIndex(e, r, f);
                // A negative index is read as alternation 0, so the text accessor is called for
                // every cell.
                const int32_t alt = tables.AlternationText(e, index < 0 ? 0 : index, &text);
                for (int32_t i = 0; i < alt; ++i)
                    sink += static_cast<uint8_t>(text[i]);
            }
        }
    }
    for (int32_t g = -1; g <= morf->GroupCount() + morf->PrefixTableCount(); ++g)
        if (const tagMorfGroup* group = morf->Group(g)) sink += group->flags;
    return sink;
}

} // namespace velt::test
