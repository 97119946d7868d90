// ru.lex's "CLSALT" records through the core's (tools/lexcore/clsalt.h), always with one for the
// default class of new words (502).
#pragma once

#include <cstdint>
#include <vector>

#include "tools/lexbuild/lexout.h"
#include "tools/lexcore/clsalt.h"

namespace velt::lexbuild {

using lexcore::ClsAltClasses;
using lexcore::kClsAltRareBelow;

inline constexpr int16_t kDefaultNewWordClass = 502;

std::vector<test::ClsAltClassDesc> ClsAltClasses(int group, size_t classCount,
                                                 const GroupTables* tables,
                                                 const std::vector<_VELT_Article>& articles);

} // namespace velt::lexbuild
