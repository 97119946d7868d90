// The speller's test dictionary: the invented English-row language of dictfixture (its
// paradigms, endings, trigram model and vocabulary) written as a main dictionary with a
// common-words section "COMM" beside "VOCW", as the spelling engine opens one.
//
// Besides the invented vocabulary the file holds the common words of SpellerCommonWords() in
// "COMM", so a test can tell the two sections apart.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "morph/article.h"
#include "store/writers/lexwriter.h"

namespace velt::test {

struct SpellerDictOptions {
    // Generated stems of the invented vocabulary besides the hand-picked ones.
    int generated = 300;
    // Further articles of "VOCW" (merged in order).
    std::vector<_VELT_Article> extra;
    // The articles of "COMM"; empty: SpellerCommonWords().
    std::vector<_VELT_Article> common;
    bool trigram = true;
    // "COMM" as an empty section, as the lexicon converter writes it.
    bool emptyCommon = false;
    // Vocabulary cutting of "VOCW" (VocWriter's fields).
    int wordsPerSegment = 6;
    int segmentsPerBlock = 6;
    uint8_t keyLength = 3;
    // Further sections of the container after "COMM" (for instance "CLSALT"), in order.
    std::vector<std::pair<std::string, Bytes>> sections;
};

// "and", "of", "the", "to", "was": words without endings (class kDictPlain).
std::vector<_VELT_Article> SpellerCommonWords();

// Writes the container; false when it cannot be written.
bool WriteSpellerDictionary(const std::string& path, const SpellerDictOptions& options = {});

} // namespace velt::test
