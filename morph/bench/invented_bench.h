// What the benchmarks over the invented test dictionary share (morph/bench/check_bench.cpp and
// engines/speller/bench/spell_bench.cpp), so that both time the same words:
//
// - the dictionary: the test fixture's eight paradigms with 100,000 generated stems and 1,000
//   longer ones (500 of 10 letters, 500 of 14), so that misspellings of 10 and 14 letters exist,
//   cut into blocks of about 200 words;
// - the mix: every 7th form as typed and misspellings of the forms after them (one letter
//   replaced by a letter the generated stems never use, or two letters swapped), seeded;
// - the misspellings by length for the suggestion timings: the middle vowel of forms of 4, 7, 10
//   and 14 letters replaced by a consonant (the dictionary is dense: another vowel mostly makes
//   another word).
//
// The generated stems fill most of their letter patterns, so nearly every edit of a stem is
// another word: a hard case for the suggestion passes.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "testsupport/dictfixture.h"

namespace inventedbench {

inline constexpr int kGenerated = 100000;
inline constexpr int kLongPerLength = 500;
inline constexpr int kSuggestionLengths[] = {4, 7, 10, 14};
inline constexpr size_t kMisspeltPerLength = 40;

// The benchmarks' seeded generator: the same words on every run.
class Lcg {
public:
    explicit Lcg(uint32_t seed) : state_(seed) {}
    uint32_t operator()(uint32_t n) {
        state_ = state_ * 1103515245u + 12345u;
        return (state_ >> 16) % n;
    }

private:
    uint32_t state_;
};

// Stems of exactly 10 and 14 letters from the generated stems' alphabet, as nouns.
inline std::vector<_VELT_Article> LongStems() {
    static const char kConsonants[] = "bdfgklmnprtvz";
    static const char kVowels[] = "aiou";
    std::vector<_VELT_Article> out;
    std::set<std::string> seen;
    Lcg next(777);
    for (int length : {10, 14}) {
        for (int made = 0; made < kLongPerLength;) {
            std::string word;
            for (int i = 0; i < length; ++i)
                word += i % 2 ? kVowels[next(4)] : kConsonants[next(13)];
            if (!seen.insert(word).second) continue;
            out.push_back(velt::test::MakeArticle(word, {velt::test::kDictNoun}));
            ++made;
        }
    }
    return out;
}

// The dictionary's size and cutting, for the fixture's options of either writer.
template <typename Options> void SetDictionary(Options* options) {
    options->generated = kGenerated;
    options->extra = LongStems();
    // Blocks of about 200 words: a 3-letter key would put thousands of words in one block.
    options->wordsPerSegment = 16;
    options->segmentsPerBlock = 12;
    options->keyLength = 5;
}

// Every form of the benchmark dictionary, in vocabulary order.
inline std::vector<std::string> DictionaryForms() {
    return velt::test::DictForms(velt::test::DictArticles(kGenerated, LongStems()));
}

struct MixWord {
    std::string text;
    bool misspelt;
};

// The mix, in the forms' order: every 7th form as typed, and after every `misspellEvery`th of
// them a misspelling of the form that follows it (kept only when `isWord` refuses it, since an
// edit may make another word); at most `limit` words.
inline std::vector<MixWord> MakeMix(const std::vector<std::string>& forms, size_t limit,
                                    size_t misspellEvery,
                                    const std::function<bool(const std::string&)>& isWord) {
    std::vector<MixWord> mix;
    Lcg next(99);
    for (size_t i = 0, n = 0; i + 1 < forms.size() && mix.size() < limit; i += 7, ++n) {
        mix.push_back({forms[i], false});
        if (n % misspellEvery != 0) continue;
        std::string wrong = forms[i + 1];
        if (wrong.size() < 3) continue;
        const size_t at = 1 + next(static_cast<uint32_t>(wrong.size() - 2));
        if (next(2))
            wrong[at] = "chw"[next(3)];
        else
            std::swap(wrong[at], wrong[at - 1]);
        if (!isWord(wrong)) mix.push_back({wrong, true});
    }
    return mix;
}

// Misspelt words by length (kSuggestionLengths), each refused by `isWord`.
inline std::vector<std::pair<int, std::vector<std::string>>>
MisspeltByLength(const std::vector<std::string>& forms,
                 const std::function<bool(const std::string&)>& isWord) {
    std::vector<std::pair<int, std::vector<std::string>>> out;
    for (int length : kSuggestionLengths) {
        std::vector<std::string> words;
        for (const std::string& form : forms) {
            if (static_cast<int>(form.size()) != length || words.size() >= kMisspeltPerLength)
                continue;
            std::string wrong = form;
            size_t at = static_cast<size_t>(length / 2);
            if (!std::strchr("aiou", wrong[at])) --at;
            if (!std::strchr("aiou", wrong[at])) continue;
            wrong[at] = "rtk"[words.size() % 3];
            if (!isWord(wrong)) words.push_back(wrong);
        }
        out.push_back({length, words});
    }
    return out;
}

} // namespace inventedbench
