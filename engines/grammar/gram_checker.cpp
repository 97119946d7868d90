/*
 * Installs the checker by calling the registration function of each part in turn, from sentence
 * analysis to pattern rules; it checks no text itself.
 */
#include "engines/grammar/gram_checker.h"

#include "engines/grammar/gram_addinfo.h"
#include "engines/grammar/gram_context.h"
#include "engines/grammar/gram_patternrules.h"
#include "engines/grammar/gram_sentence.h"
#include "engines/grammar/gram_style.h"
#include "engines/grammar/gram_wordphases.h"

namespace velt::gram {

void RegisterGrammarChecker() {
    RegisterSentenceAnalysis();
    RegisterAddInfoStep();
    RegisterStyleRules();
    RegisterContextSpellingPhase();
    RegisterWordPhases();
    RegisterPatternRules();
}

} // namespace velt::gram
