// Fills the slots of the rule phases 4 to 7 (punctuation, preposition forms, euphony, mixed
// tokens) and of the inner phrases in GramSlots().
#pragma once

namespace velt::gram {

void RegisterWordPhases();

} // namespace velt::gram
