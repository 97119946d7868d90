// The "CLSALT" records of a dictionary: one per class and stem alternation row in use, and always
// one for the language's class of new words, which the teach engine's last-resort analog takes.
// A record's value is the class's weight as a model for new words (the number of lemmas of that
// class and row, 0 below three, so that rare classes serve only as analogs of dictionary
// words), its 7-bit value the genders of the class's nouns (bit 0 masculine, 1 feminine,
// 2 neuter), and its data the letters seen just before the stem alternation in the class's
// words ("!" when the alternation starts the word), NUL-terminated.
#pragma once

#include <cstdint>
#include <vector>

#include "morph/article.h"
#include "store/writers/clsaltwriter.h"
#include "tools/lexcore/allocator.h"

namespace velt::lexcore {

struct LanguageSpec;

// Classes with fewer lemmas get the weight 0.
inline constexpr uint32_t kClsAltRareBelow = 3;

// The class descriptions of group `group` (`classCount` rows; tables none for a one-form group)
// over the vocabulary's articles.
std::vector<test::ClsAltClassDesc> ClsAltClasses(const LanguageSpec& language, int group,
                                                 size_t classCount, const GroupTables* tables,
                                                 const std::vector<_VELT_Article>& articles);

} // namespace velt::lexcore
