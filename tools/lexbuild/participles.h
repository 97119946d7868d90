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
#include "tools/lexcore/lexout.h"

namespace velt::lexbuild {

using lexcore::AddParticipleEndings;
using lexcore::kMaxAuxEntries;
using lexcore::ParticipleTable;

// The six tables from the verb groups' ending rows (tables: one per group, null without
// endings) and the adjective rows of the participle classes; articles weigh each class row by
// its vocabulary articles, and where a table's letters need more than 63 entries the letters
// of the fewest articles are left out (their participles stay only in the participle articles).
std::vector<ParticipleTable> ParticipleTables(const std::vector<const GroupTables*>& tables,
                                              const std::vector<_VELT_Article>& articles);

} // namespace velt::lexbuild
