// Throughput of the spelling main road over a large invented dictionary: CheckWord on a mix of
// correct and misspelt words over a preloaded vocabulary, the allocations it makes per word, and
// the time to the first suggestion of a misspelt word by its length. The dictionary, the mix and
// the misspellings: morph/bench/invented_bench.h (the speller's benchmark times the same words).
// Then the speller's check over an invented Russian dictionary, by kind of word.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "morph/bench/count_allocations.h"
#include "morph/bench/invented_bench.h"
#include "morph/check.h"
#include "base/component.h"
#include "morph/langobject.h"
#include "morph/suggest.h"
#include "store/vocabulary.h"
#include "testsupport/dictfixture.h"
#include "store/writers/ruslex.h"
#include "store/writers/scratch.h"

namespace {

using velt::test::InventedDictionary;

struct Setup {
    InventedDictionary dict;
    CVELT_Voc* voc = nullptr; // preloaded
    CVELT_ICheck* check = nullptr;
    std::vector<std::string> mix; // correct and misspelt, shuffled
    size_t correctInMix = 0;
    // Misspelt words by length (4, 7, 10, 14); found% tells how many get a suggestion.
    std::vector<std::pair<int, std::vector<std::string>>> misspelt;
    bool ok = false;

    uint32_t Check(const std::string& word) const {
        const tagVocListEntry list[] = {{voc, 0, 1}};
        uint32_t verdict = 0;
        return check->CheckWord(list, 1, word.c_str(), 0, &verdict) == VELT_OK ? verdict : 0;
    }
    bool Correct(const std::string& word) const { return (Check(word) & VELT_CHECK_CORRECT) != 0; }

    Setup() {
        velt::test::DictOptions options;
        inventedbench::SetDictionary(&options);
        if (dict.Open(options) != VELT_OK) return;
        if (dict.OpenVocabulary(VELT_VOC_OPEN_PRELOAD, &voc) != VELT_OK || !voc->Preloaded())
            return;
        if (CreateCheck(nullptr, &check, dict.Language()) != VELT_OK) return;
        const auto isWord = [this](const std::string& word) { return Correct(word); };
        for (const inventedbench::MixWord& word :
             inventedbench::MakeMix(dict.Forms(), 40000, 1, isWord)) {
            mix.push_back(word.text);
            correctInMix += word.misspelt ? 0 : 1;
        }
        inventedbench::Lcg next(99);
        for (size_t i = mix.size(); i > 1; --i)
            std::swap(mix[i - 1], mix[next(static_cast<uint32_t>(i))]);
        misspelt = inventedbench::MisspeltByLength(dict.Forms(), isWord);
        ok = !mix.empty();
    }
    ~Setup() {
        ReleaseAndClear(&check);
        ReleaseAndClear(&voc);
    }
};

Setup& Shared() {
    static Setup setup;
    return setup;
}

void BM_CheckWord(benchmark::State& state) {
    Setup& s = Shared();
    if (!s.ok) {
        state.SkipWithError("the dictionary did not open");
        return;
    }
    const tagVocListEntry list[] = {{s.voc, 0, 1}};
    size_t i = 0;
    uint64_t correct = 0;
    for (auto _ : state) {
        uint32_t verdict = 0;
        (void)s.check->CheckWord(list, 1, s.mix[i].c_str(), 0, &verdict); // the verdict tells
        correct += (verdict & VELT_CHECK_CORRECT) != 0;
        benchmark::DoNotOptimize(verdict);
        if (++i == s.mix.size()) i = 0;
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    state.counters["words/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["correct%"] = 100.0 * static_cast<double>(correct) /
                                 static_cast<double>(std::max<uint64_t>(1, state.iterations()));
}
BENCHMARK(BM_CheckWord);

// The median of single CheckWord calls over the whole mix, and the allocations per word.
void BM_CheckWordMedianAndAllocations(benchmark::State& state) {
    Setup& s = Shared();
    if (!s.ok) {
        state.SkipWithError("the dictionary did not open");
        return;
    }
    const tagVocListEntry list[] = {{s.voc, 0, 1}};
    std::vector<double> times(s.mix.size());
    double median = 0;
    uint64_t allocations = 0;
    uint64_t words = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < s.mix.size(); ++i) {
            uint32_t verdict = 0;
            const auto t0 = std::chrono::steady_clock::now();
            (void)s.check->CheckWord(list, 1, s.mix[i].c_str(), 0, &verdict); // the verdict tells
            const auto t1 = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(verdict);
            times[i] = std::chrono::duration<double, std::nano>(t1 - t0).count();
        }
        std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
        median = times[times.size() / 2];
        // A second pass, counted: the first may still grow buffers that are kept.
        benchalloc::AllocationCount counting;
        for (const std::string& word : s.mix) {
            uint32_t verdict = 0;
            (void)s.check->CheckWord(list, 1, word.c_str(), 0, &verdict); // the verdict tells
            benchmark::DoNotOptimize(verdict);
        }
        allocations += counting.Made();
        words += s.mix.size();
    }
    state.counters["median_ns"] = median;
    state.counters["allocs/word"] =
        static_cast<double>(allocations) / static_cast<double>(std::max<uint64_t>(1, words));
    state.counters["mix_words"] = static_cast<double>(s.mix.size());
    state.counters["mix_correct"] = static_cast<double>(s.correctInMix);
}
BENCHMARK(BM_CheckWordMedianAndAllocations)->Unit(benchmark::kMillisecond)->Iterations(3);

// From EnumSuggestions to the first suggestion handed out, per misspelt word of a length.
void BM_FirstSuggestion(benchmark::State& state) {
    Setup& s = Shared();
    if (!s.ok) {
        state.SkipWithError("the dictionary did not open");
        return;
    }
    const int length = static_cast<int>(state.range(0));
    const uint32_t flags = static_cast<uint32_t>(state.range(1));
    const std::vector<std::string>* words = nullptr;
    for (const auto& group : s.misspelt)
        if (group.first == length) words = &group.second;
    if (!words || words->empty()) {
        state.SkipWithError("no misspelt words of that length");
        return;
    }
    const tagVocListEntry list[] = {{s.voc, 0, 1}};
    size_t i = 0;
    uint64_t found = 0;
    for (auto _ : state) {
        CVELT_IEnum* e = nullptr;
        if (s.check->EnumSuggestions(list, 1, (*words)[i].c_str(), flags, &e) == VELT_OK && e) {
            char text[64];
            tagSuggestionItem item = {sizeof(text), 0, text, 0, 0, 0, 0};
            uint64_t size = VELT_SUGGESTION_ITEM_SIZE;
            found += e->Next(&item, &size) == VELT_OK;
            benchmark::DoNotOptimize(text);
        }
        ReleaseAndClear(&e);
        if (++i == words->size()) i = 0;
    }
    state.counters["found%"] = 100.0 * static_cast<double>(found) /
                               static_cast<double>(std::max<uint64_t>(1, state.iterations()));
    state.counters["words"] = static_cast<double>(words->size());
}
BENCHMARK(BM_FirstSuggestion)
    ->ArgNames({"letters", "flags"})
    ->ArgsProduct({{4, 7, 10, 14}, {0, VELT_SUGGEST_BY_STEP}})
    ->Unit(benchmark::kMillisecond);

// ---- Russian ----------------------------------------------------------------------------------

using velt::test::RusText;

constexpr int kRusNouns = 45000;
constexpr int kRusAdjectives = 20000;
constexpr int kRusVerbs = 10000; // of each aspect
constexpr int kRusInvariablePerGroup = 1000;

// A Russian row from UTF-8 endings.
std::vector<std::string> RusRow(std::initializer_list<const char*> utf8) {
    std::vector<std::string> row;
    for (const char* text : utf8)
        row.push_back(RusText(text));
    return row;
}

// The 19 groups: nouns (feminine, masculine, neuter rows), adjectives (the participle numbers
// 300-340 taken by copies of the one adjective row, which the words use as 341), the verbs of
// both aspects as the converted dictionary numbers their forms, and the other groups without
// endings (18 with its final ".").
std::vector<velt::test::RusLexGroup> RusBenchGroups() {
    std::vector<velt::test::RusLexGroup> groups = velt::test::RusGroupRanges();
    for (auto& group : groups)
        group.flags = VELT_GF_NO_ENDINGS;
    const auto tables = [&](size_t g, std::vector<std::vector<std::string>> rows) {
        groups[g].flags = 1; // case rules
        groups[g].entry = velt::test::MorfEntryDesc();
        groups[g].entry.alternations = {""};
        groups[g].entry.alternationRows = {std::vector<uint8_t>(rows[0].size(), 0)};
        groups[g].entry.endings = std::move(rows);
    };
    tables(0, {RusRow({"а", "ы", "е", "у", "ой", "е", "ы", "", "ам", "ы", "ами", "ах"}),
               RusRow({"", "а", "у", "", "ом", "е", "ы", "ов", "ам", "ы", "ами", "ах"}),
               RusRow({"о", "а", "у", "о", "ом", "е", "а", "", "ам", "а", "ами", "ах"})});
    tables(1, std::vector<std::vector<std::string>>(
                  42, RusRow({"ый", "ое", "ого", "ому", "ым", "ом", "ая", "ой", "ую", "ые", "ых",
                              "ым", "ыми", "", "а", "о", "ы", "ее", "ою"})));
    // Imperfective: infinitive, six persons, participles (7, 8, 14, 15) none, present gerund,
    // past, past gerunds, imperatives.
    tables(16, std::vector<std::vector<std::string>>(
                   2, RusRow({"ть", "ю",  "ешь", "ет", "ем", "ете", "ют", "-",   "-", "я",
                              "л",  "ла", "ло",  "ли", "-",  "-",   "в",  "вши", "й", "йте"})));
    // Perfective: infinitive, six future persons, past, participles none, gerunds, imperatives.
    tables(17, {RusRow({"ть", "ю", "ешь", "ет", "ем", "ете", "ют", "л", "ла", "ло", "ли", "-", "-",
                        "в", "вши", "й", "йте"})});
    groups[16].flags = groups[17].flags = 0; // verbs have no case rules
    groups[18].flags = VELT_GF_NO_ENDINGS | VELT_GF_FINAL_DOT;
    return groups;
}

struct RusSetup {
    velt::test::ScratchDir scratch;
    CVELT_Object* language = nullptr;
    CVELT_Voc* voc = nullptr; // preloaded
    CVELT_ICheck* check = nullptr;
    size_t articles = 0;
    // The words of each kind (internal code), all correct.
    std::vector<std::string> plain, prefixed, particle, compound;
    bool ok = false;

    bool Correct(const std::string& word) const {
        const tagVocListEntry list[] = {{voc, VELT_VOCLIST_MAY_STOP | VELT_VOCLIST_SELECT, 1}};
        uint32_t verdict = 0;
        return check->CheckByArticles(list, 1, word.c_str(), VELT_CHECK_STOP_FIRST, &verdict) ==
                   VELT_OK &&
               (verdict & VELT_CHECK_CORRECT);
    }

    RusSetup() {
        uint32_t state = 4242;
        auto next = [&state](uint32_t n) {
            state = state * 1103515245u + 12345u;
            return (state >> 16) % n;
        };
        // Stems of consonant-vowel syllables ending in a consonant, none beginning with л, so
        // that пол takes them without a hyphen.
        const std::vector<std::string> consonants =
            RusRow({"б", "в", "г", "д", "з", "к", "м", "н", "п", "р", "с", "т", "ф", "х"});
        const std::vector<std::string> vowels = RusRow({"а", "о", "у", "и"});
        std::set<std::string> seen;
        // At least `syllables`, one more after every few stems already taken.
        const auto stem = [&](int syllables) {
            for (int tries = 0;; ++tries) {
                std::string made;
                for (int i = 0; i < syllables + tries / 4; ++i)
                    made += consonants[next(14)] + vowels[next(4)];
                made += consonants[next(14)];
                if (seen.insert(made).second) return made;
            }
        };
        velt::test::RusLexBuilder builder;
        builder.SetGroups(RusBenchGroups());
        builder.wordsPerSegment = 16;
        builder.segmentsPerBlock = 12;
        // The texts the rules make beyond the tables' endings (-ою, -ей, the joint imperative,
        // the reflexive forms), which the vocabulary's ending search must know.
        for (const char* ending :
             {"ою", "ей", "емте", "ться", "ется", "ются", "лся", "лась", "лось", "лись"})
            builder.AddEnding(RusText(ending));
        const std::vector<velt::test::RusLexGroup> groups = RusBenchGroups();
        const auto endingOf = [&groups](size_t group, size_t row,
                                        size_t form) -> const std::string& {
            return groups[group].entry.endings[row][form];
        };
        std::vector<std::string> nouns, adjectives, imperfectives, perfectives;
        for (int i = 0; i < kRusNouns; ++i) {
            nouns.push_back(stem(1 + static_cast<int>(next(2))));
            // Feminine, masculine, neuter: the fourth class number tells the gender.
            const int16_t gender = static_cast<int16_t>(i % 3 == 0 ? 2 : i % 3 == 1 ? 1 : 4);
            builder.AddEntry(nouns.back(), {static_cast<int16_t>(i % 3), 0, 0, gender});
        }
        for (int i = 0; i < kRusAdjectives; ++i) {
            adjectives.push_back(stem(1 + static_cast<int>(next(2))));
            builder.AddEntry(adjectives.back(), {341, 0, 0});
        }
        for (int i = 0; i < kRusVerbs; ++i) {
            imperfectives.push_back(stem(1) + vowels[next(4)]);
            builder.AddEntry(imperfectives.back(), {601, 0, 0, 1}); // reflexive allowed
            perfectives.push_back(stem(1) + vowels[next(4)]);
            builder.AddEntry(perfectives.back(), {800, 0, 0});
        }
        articles = nouns.size() + adjectives.size() + imperfectives.size() + perfectives.size();
        std::vector<std::string> invariables;
        for (size_t g = 2; g < groups.size(); ++g) {
            if (g == 16 || g == 17) continue;
            for (int i = 0; i < kRusInvariablePerGroup; ++i) {
                invariables.push_back(stem(2));
                builder.AddEntry(invariables.back(), {groups[g].firstClass});
                ++articles;
            }
        }
        const std::string path = scratch.file("ru-bench.lex");
        if (builder.Save(path) != VELT_OK) return;
        if (velt::test::OpenRusLex(path, &language) != VELT_OK) return;
        void* out = nullptr;
        if (language->QueryInterface(VELT_CID_DICTIONARY_STORAGE, &out) != VELT_OK || !out) return;
        auto* storage = static_cast<CVELT_IStorage*>(static_cast<CVELT_IUnknown*>(out));
        const tagVELTErrorCode made =
            CreateVoc(nullptr, &voc, language, storage, "VOCW", VELT_VOC_OPEN_PRELOAD, 1);
        storage->Release();
        if (made != VELT_OK || !voc->Preloaded()) return;
        if (CreateCheck(nullptr, &check, language) != VELT_OK) return;

        // Plain: forms of every kind of article, and the reflexive and joint-imperative forms
        // the rules make.
        const std::string kSya = RusText("ся"), kTe = RusText("те"), kTo = RusText("-то"),
                          kKa = RusText("-ка"), kPo = RusText("по"), kPol = RusText("пол");
        for (int i = 0; i < 20000; ++i) {
            const uint32_t kind = next(10);
            const size_t k = next(100000);
            if (kind < 4) {
                const size_t n = k % nouns.size();
                plain.push_back(nouns[n] + endingOf(0, n % 3, next(12)));
            } else if (kind < 6) {
                plain.push_back(adjectives[k % adjectives.size()] + endingOf(1, 41, next(19)));
            } else if (kind == 6) {
                plain.push_back(imperfectives[k % imperfectives.size()] + endingOf(16, 1, next(7)));
            } else if (kind == 7) {
                plain.push_back(imperfectives[k % imperfectives.size()] + endingOf(16, 1, 0) +
                                kSya);
            } else if (kind == 8) {
                plain.push_back(perfectives[k % perfectives.size()] +
                                (next(2) ? endingOf(17, 0, next(7)) : endingOf(17, 0, 4) + kTe));
            } else {
                plain.push_back(invariables[k % invariables.size()]);
            }
        }
        // Prefixed: по before a comparative, пол before a noun's genitive singular.
        for (int i = 0; i < 20000; ++i) {
            const size_t k = next(100000);
            if (i % 2)
                prefixed.push_back(kPo + adjectives[k % adjectives.size()] + endingOf(1, 41, 17));
            else
                prefixed.push_back(kPol + nouns[k % nouns.size()] +
                                   endingOf(0, (k % nouns.size()) % 3, 1));
        }
        // Particles: -то after a noun form, -ка after an imperative.
        for (int i = 0; i < 20000; ++i) {
            const size_t k = next(100000);
            if (i % 2) {
                const size_t n = k % nouns.size();
                particle.push_back(nouns[n] + endingOf(0, n % 3, next(6)) + kTo);
            } else {
                particle.push_back(imperfectives[k % imperfectives.size()] +
                                   endingOf(16, 1, 18 + next(2)) + kKa);
            }
        }
        // Compounds: two nouns in the same case and number, and an adjective's short neuter
        // before another adjective (бело-зеленый), joined by a hyphen.
        for (int i = 0; i < 20000; ++i) {
            const size_t a = next(100000), b = next(100000);
            const size_t form = next(i % 2 ? 12 : 13);
            if (i % 2) {
                const size_t na = a % nouns.size(), nb = b % nouns.size();
                compound.push_back(nouns[na] + endingOf(0, na % 3, form) + "-" + nouns[nb] +
                                   endingOf(0, nb % 3, form));
            } else {
                compound.push_back(adjectives[a % adjectives.size()] + endingOf(1, 41, 15) + "-" +
                                   adjectives[b % adjectives.size()] + endingOf(1, 41, form));
            }
        }
        ok = true;
    }
    ~RusSetup() {
        ReleaseAndClear(&check);
        ReleaseAndClear(&voc);
        if (language) {
            (void)language->Close(); // the benchmark's end: nothing to do with its answer
            ReleaseAndClear(&language);
        }
    }
    const std::vector<std::string>& Kind(int64_t kind) const {
        return kind == 0 ? plain : kind == 1 ? prefixed : kind == 2 ? particle : compound;
    }
};

RusSetup& RusShared() {
    static RusSetup setup;
    return setup;
}

const char* const kRusKinds[] = {"plain", "prefixed", "particle", "compound"};

// The speller's check of one kind of word: words per second, the share accepted (the words are
// all correct: a share below 100 is a rule the dictionary does not reach), then in one pass of
// single timed calls the median, and in a second pass the allocations per word.
void BM_RusCheck(benchmark::State& state) {
    RusSetup& s = RusShared();
    if (!s.ok) {
        state.SkipWithError("the Russian dictionary did not open");
        return;
    }
    const std::vector<std::string>& words = s.Kind(state.range(0));
    state.SetLabel(kRusKinds[state.range(0)]);
    const tagVocListEntry list[] = {{s.voc, VELT_VOCLIST_MAY_STOP | VELT_VOCLIST_SELECT, 1}};
    size_t i = 0;
    uint64_t correct = 0;
    for (auto _ : state) {
        uint32_t verdict = 0;
        (void)s.check->CheckByArticles(list, 1, words[i].c_str(), VELT_CHECK_STOP_FIRST,
                                       &verdict); // the verdict tells
        correct += (verdict & VELT_CHECK_CORRECT) != 0;
        benchmark::DoNotOptimize(verdict);
        if (++i == words.size()) i = 0;
    }
    std::vector<double> times(words.size());
    for (size_t w = 0; w < words.size(); ++w) {
        uint32_t verdict = 0;
        const auto t0 = std::chrono::steady_clock::now();
        (void)s.check->CheckByArticles(list, 1, words[w].c_str(), VELT_CHECK_STOP_FIRST, &verdict);
        const auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(verdict);
        times[w] = std::chrono::duration<double, std::nano>(t1 - t0).count();
    }
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    uint64_t allocations = 0;
    {
        benchalloc::AllocationCount counting;
        for (const std::string& word : words) {
            uint32_t verdict = 0;
            (void)s.check->CheckByArticles(list, 1, word.c_str(), VELT_CHECK_STOP_FIRST, &verdict);
            benchmark::DoNotOptimize(verdict);
        }
        allocations = counting.Made();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    state.counters["words/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["correct%"] = 100.0 * static_cast<double>(correct) /
                                 static_cast<double>(std::max<uint64_t>(1, state.iterations()));
    state.counters["median_ns"] = times[times.size() / 2];
    state.counters["allocs/word"] =
        static_cast<double>(allocations) / static_cast<double>(words.size());
    state.counters["articles"] = static_cast<double>(s.articles);
}
BENCHMARK(BM_RusCheck)->ArgName("kind")->DenseRange(0, 3);

} // namespace

BENCHMARK_MAIN();
