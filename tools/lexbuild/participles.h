// The participle endings of the inflection tables: for each participle of the verb groups
// (imperfective 7, 8, 14, 15; perfective 11, 12) an auxiliary table of FLEX holds the letters a
// participle adds to the verb's stem before its adjective ending (чита + нн + ый), and the
// adjective endings of the participle's class send the word to that table. The vocabulary then
// hands the verb the participle code, and the morphology reads the participle through its verb
// (the derived reading the "-пере" joint asks for: читанный-перечитанный).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "morph/article.h"
#include "store/writers/flexwriter.h"
#include "tools/lexbuild/allocator.h"

namespace velt::lexbuild {

// One auxiliary table's letters (as they stand in the word) and the adjective endings that
// lead to it.
struct ParticipleTable {
    std::vector<std::string> letters;
    std::vector<std::string> endings;
    size_t dropped = 0; // verb classes whose participle letters did not fit the table
};

// An auxiliary table holds at most 63 entries (its child numbers have 6 bits).
inline constexpr size_t kMaxAuxEntries = 63;

// The six tables from the verb groups' ending rows (tables: one per group, null without
// endings) and the adjective rows of the participle classes; articles weigh each class row by
// its vocabulary articles, and where a table's letters need more than 63 entries the letters
// of the fewest articles are left out (their participles stay only in the participle articles).
std::vector<ParticipleTable> ParticipleTables(const std::vector<const GroupTables*>& tables,
                                              const std::vector<_VELT_Article>& articles);

// Writes the tables into the inflection's auxiliary tables 0-5.
void AddParticipleEndings(const std::vector<ParticipleTable>& participles, test::FlexWriter* flex);

} // namespace velt::lexbuild
