// The whole checker's rule code in the slots of GramSlots(): the sentence analysis, the
// additional information and every rule phase that is built. The library shell calls it when it
// loads; tests and benchmarks of the whole checker do the same.
#pragma once

namespace velt::gram {

void RegisterGrammarChecker();

} // namespace velt::gram
