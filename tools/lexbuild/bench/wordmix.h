// The words the speed and answer checks of ru.lex go through: 50 common words and every 250th
// form of the OpenCorpora lexicon ru.lex was converted from, as a text writes them (names with
// a capital), a third of them misspelt by one edit that makes no other word; shuffled with a
// fixed seed. Or the Cyrillic words of a UTF-8 file, in its own order.
#pragma once

#include <string>
#include <vector>

#include "tools/lexbuild/selfcheck.h"

namespace velt::lexbuild {

// *mix gets the words (internal code) and *wrong the rejected ones of 4 to 14 letters (at most
// 2,000 from a file), which the suggestion timings use. wordFile null or empty: the built-in
// mix over the lexicon at azDicts. False when no word came.
bool BuildWordMix(WordChecker& checker, const std::string& azDicts, const char* wordFile,
                  std::vector<std::string>* mix, std::vector<std::string>* wrong);

} // namespace velt::lexbuild
