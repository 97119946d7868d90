// The German compound analysis over a large invented dictionary: 50,000 preloaded nouns with
// "CO" link digits and "RR" records (one in twenty with a linking spelling "SP"), analysed on
// two- and three-part compounds of them and on non-words of 8 to 20 letters. Each kind is timed
// three ways: the analysis alone (one analyser attached for each word and detached after its
// one Analyse call, as the vocabulary uses it), the same lookups the analysis makes replayed on
// the vocabulary without it, and the vocabulary's own path for a word it lacks (plain lookup,
// then the analysis). The analysis reports its lookups and heap allocations per word, the
// vocabulary's path its allocations; the analysis alone over its lookups' time is the
// analysis's own cost.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "morph/bench/count_allocations.h"
#include "morph/bench/invented_bench.h"
#include "base/component.h"
#include "morph/lang/addinfo.h"
#include "morph/lang/compdeu.h"
#include "morph/lang/morfdeu.h"
#include "morph/lang/vocdeu.h"
#include "morph/langobject.h"
#include "store/vocabulary.h"
#include "testsupport/deulex.h"
#include "store/writers/scratch.h"

namespace {

constexpr int kArticles = 50000;
constexpr size_t kWordsPerKind = 2000;
constexpr int kRoom = 8;

using inventedbench::Lcg;

template <class T> T* Component(CVELT_IUnknown* object, VELT_IID id) {
    void* out = nullptr;
    if (object->QueryInterface(id, &out) != VELT_OK || !out) return nullptr;
    return static_cast<T*>(static_cast<CVELT_IUnknown*>(out));
}

// A vocabulary that hands every call to another and counts the queries; with a log it also
// keeps each query's word, flags and room (for the replay).
class CountingVoc : public CVELT_IVoc {
public:
    struct Lookup {
        std::string word;
        int32_t flags;
        uint64_t slots;
    };
    CountingVoc(CVELT_IUnknown* outer, CVELT_IVoc* inner) : CVELT_IVoc(outer), inner_(inner) {
        inner_->AddRef();
    }

    uint64_t queries = 0;
    std::vector<Lookup>* log = nullptr;

    tagVELTErrorCode GetInfo(tagVocStatInfo* info) override { return inner_->GetInfo(info); }
    tagVELTErrorCode Query(const tagWordRequest* request, int32_t flags,
                           tagWordResult* result) override {
        ++queries;
        if (log) log->push_back({static_cast<const char*>(request->text), flags, result->slots});
        return inner_->Query(request, flags, result);
    }
    tagVELTErrorCode ListNeighbours(const tagWordRequest* request, tagWordResult* result,
                                    int16_t* where, uint64_t size) override {
        return inner_->ListNeighbours(request, result, where, size);
    }
    tagVELTErrorCode EnumerateFrom(const tagWordRequest* request, int32_t flags,
                                   CVELT_IEnumVoc** out, int32_t kind, int16_t from) override {
        return inner_->EnumerateFrom(request, flags, out, kind, from);
    }
    tagVELTErrorCode Enumerate(int32_t flags, CVELT_IEnumVoc** out, int32_t kind) override {
        return inner_->Enumerate(flags, out, kind);
    }
    tagVELTErrorCode AddWords(const tagWordRequest* request, int32_t duplicates) override {
        return inner_->AddWords(request, duplicates);
    }
    tagVELTErrorCode RemoveWords(const tagWordRequest* request) override {
        return inner_->RemoveWords(request);
    }
    tagVELTErrorCode RemoveAll() override { return inner_->RemoveAll(); }
    tagVELTErrorCode CheckLanguage(CVELT_IChar* chars, int32_t set) override {
        return inner_->CheckLanguage(chars, set);
    }
    int32_t IsModified() override { return inner_->IsModified(); }
    tagVELTErrorCode Save(CVELT_IFile* target) override { return inner_->Save(target); }
    tagVELTErrorCode Reserved() override { return inner_->Reserved(); }

protected:
    ~CountingVoc() { inner_->Release(); }

private:
    CVELT_IVoc* inner_;
};

struct Kind {
    const char* name;
    std::vector<std::string> words;
    std::vector<CountingVoc::Lookup> lookups; // what the analysis asks, in order, once per word
    double lookupsPerWord = 0, allocationsPerWord = 0, foundShare = 0;
    double vocabularyAllocationsPerWord = 0;
};

struct Setup {
    velt::test::ScratchDir scratch;
    CVELT_Object* language = nullptr;
    CVELT_VocDeu* voc = nullptr; // preloaded
    CVELT_IMorf* morf = nullptr;
    CVELT_IChar* chars = nullptr;
    CVELT_IAddInfo* addInfo = nullptr;
    CountingVoc* counting = nullptr;
    CVELT_CompDeu* comp = nullptr; // detached between analyses
    std::vector<Kind> kinds;
    bool ok = false;
    const char* failure = "the dictionary was not built";

    Setup() {
        std::vector<std::string> firsts, middles, lasts;
        if (!Build(&firsts, &middles, &lasts)) return;
        failure = "the German dictionary did not open";
        if (!Open()) return;
        failure = "an analysis failed";
        Lcg next(4711);
        const auto pick = [&](const std::vector<std::string>& from) {
            return from[next(static_cast<uint32_t>(from.size()))];
        };
        const auto capital = [](std::string word) {
            word[0] = static_cast<char>(word[0] - 'a' + 'A');
            return word;
        };
        kinds = {{"two_parts", {}, {}}, {"three_parts", {}, {}}, {"non_words", {}, {}}};
        while (kinds[0].words.size() < kWordsPerKind)
            kinds[0].words.push_back(capital(pick(firsts) + pick(lasts)));
        while (kinds[1].words.size() < kWordsPerKind) {
            const std::string word = pick(firsts) + pick(middles) + pick(lasts);
            if (word.size() <= 40) kinds[1].words.push_back(capital(word));
        }
        static const char kLetters[] = "abdefgiklmnoprstuvz";
        while (kinds[2].words.size() < kWordsPerKind) {
            std::string word;
            for (uint32_t n = 8 + next(13); n > 0; --n)
                word += kLetters[next(sizeof kLetters - 1)];
            kinds[2].words.push_back(capital(word));
        }
        for (Kind& kind : kinds)
            if (!Measure(&kind)) return;
        ok = true;
    }

    // Nouns from syllables, each with a record: link digits 7 (anywhere), 5 (first or last),
    // 1 (first) or 4 (last), "RR", and for one in twenty the linking spelling "s".
    bool Build(std::vector<std::string>* firsts, std::vector<std::string>* middles,
               std::vector<std::string>* lasts) {
        static const char* const kSyllables[] = {"ba",  "ker", "hau", "sen", "tor",  "lin",
                                                 "gar", "ten", "mo",  "ri",  "stra", "fel",
                                                 "dun", "ko",  "pe",  "wal", "zi",   "nu"};
        velt::test::DeuLexBuilder builder;
        std::vector<velt::test::LexGroup> groups = velt::test::DeuGroupRanges();
        for (velt::test::LexGroup& group : groups)
            group.flags = VELT_GF_NO_ENDINGS;
        velt::test::LexGroup& nouns = groups[VELT_DEU_NOUN];
        nouns.flags = VELT_GF_CASE_RULE | VELT_GF_CAPITAL_DEFAULT;
        nouns.entry = velt::test::MorfEntryDesc();
        nouns.entry.endings = {{"", "es", "e", "", "", "", "e", "e", "en", "e"}};
        nouns.entry.alternations = {""};
        nouns.entry.alternationRows = {std::vector<uint8_t>(10, 0)};
        builder.SetGroups(groups);
        builder.wordsPerSegment = 16;
        builder.segmentsPerBlock = 12;
        builder.keyLength = 12; // syllable words share their first letters widely
        std::set<std::string> seen;
        Lcg next(1234);
        static const char* const kDigits[] = {"CO7", "CO7", "CO5", "CO1", "CO4"};
        while (static_cast<int>(seen.size()) < kArticles) {
            std::string word;
            for (uint32_t n = 2 + next(3); n > 0; --n)
                word += kSyllables[next(std::size(kSyllables))];
            if (!seen.insert(word).second) continue;
            const char* digits = kDigits[next(std::size(kDigits))];
            std::vector<std::string> record = {digits, "RR"};
            if (next(20) == 0) record.push_back("SP s");
            builder.AddEntry(word, {0, 0, 0, 1}, record);
            const int value = digits[2] - '0';
            if (value & 1) firsts->push_back(word);
            if (value & 2) middles->push_back(word);
            if (value & 4) lasts->push_back(word);
        }
        const tagVELTErrorCode saved = builder.Save(scratch.file("de.lex"));
        if (saved != VELT_OK) std::fprintf(stderr, "the dictionary: error %d\n", saved);
        return saved == VELT_OK;
    }

    bool Open() {
        if (velt::test::OpenDeuLex(scratch.file("de.lex"), &language, true) != VELT_OK)
            return false;
        CVELT_IStorage* storage = Component<CVELT_IStorage>(language, VELT_CID_DICTIONARY_STORAGE);
        if (!storage) return false;
        const tagVELTErrorCode made =
            CreateVocDeu(nullptr, &voc, language, storage, "VOCW", VELT_VOC_OPEN_PRELOAD, 0);
        storage->Release();
        if (made != VELT_OK || !voc->Preloaded()) return false;
        morf = MorphologyOf(language);
        chars = Component<CVELT_IChar>(language, VELT_CID_CHAR);
        addInfo = AddInfoOf(morf);
        if (!morf || !chars || !addInfo) return false;
        if (NewComponent(&counting, nullptr, static_cast<CVELT_IVoc*>(voc)) != VELT_OK)
            return false;
        return CreateCompDeu(nullptr, &comp, nullptr, nullptr, nullptr, nullptr) == VELT_OK;
    }

    // One analysis as the vocabulary makes it: the kept analyser attached to `vocabulary`, one
    // Analyse call, detached; the readings' count, or -1 when it failed.
    int32_t Analyse(CVELT_IVoc* vocabulary, const std::string& word, tagAnalysisItem* out) const {
        comp->Attach(vocabulary, morf, chars, addInfo);
        int32_t count = kRoom;
        const tagVELTErrorCode result = comp->Analyse(word.c_str(), 0, out, &count);
        comp->Detach();
        return result == VELT_OK ? count : -1;
    }

    // The lookups (recorded once), lookups and allocations per word, and the share of words with
    // a reading.
    bool Measure(Kind* kind) {
        tagAnalysisItem out[kRoom];
        size_t found = 0;
        counting->log = &kind->lookups;
        for (const std::string& word : kind->words) {
            const int32_t count = Analyse(counting, word, out);
            if (count < 0) return false;
            found += count > 0;
        }
        counting->log = nullptr;
        const double words = static_cast<double>(kind->words.size());
        kind->lookupsPerWord = static_cast<double>(kind->lookups.size()) / words;
        kind->foundShare = 100.0 * static_cast<double>(found) / words;
        {
            benchalloc::AllocationCount allocations;
            for (const std::string& word : kind->words)
                (void)Analyse(voc, word, out);
            kind->allocationsPerWord = static_cast<double>(allocations.Made()) / words;
        }
        benchalloc::AllocationCount allocations;
        for (const std::string& word : kind->words) {
            uint64_t count = kRoom;
            (void)voc->FindWordForms(word.c_str(), 0, out, &count);
        }
        kind->vocabularyAllocationsPerWord = static_cast<double>(allocations.Made()) / words;
        return true;
    }
};

Setup& TheSetup() {
    static Setup setup;
    return setup;
}

// The kind of words the benchmark's argument names, labelled; none (the run skipped) when the
// set-up failed.
const Kind* KindOf(benchmark::State& state, const Setup& s) {
    if (!s.ok) {
        state.SkipWithError(s.failure);
        return nullptr;
    }
    const Kind& kind = s.kinds[static_cast<size_t>(state.range(0))];
    state.SetLabel(kind.name);
    return &kind;
}

// Rounds over the items (each once through `step`) while the benchmark runs; the rate of the
// kind's words they stand for.
template <class Items, class Step>
void TimeRounds(benchmark::State& state, const Kind& kind, const Items& items, Step step) {
    size_t words = 0;
    for (auto _ : state) {
        for (const auto& item : items)
            step(item);
        words += kind.words.size();
    }
    state.counters["words/s"] =
        benchmark::Counter(static_cast<double>(words), benchmark::Counter::kIsRate);
}

void BM_CompoundAnalysis(benchmark::State& state) {
    Setup& s = TheSetup();
    const Kind* kind = KindOf(state, s);
    if (!kind) return;
    tagAnalysisItem out[kRoom];
    TimeRounds(state, *kind, kind->words, [&](const std::string& word) {
        benchmark::DoNotOptimize(s.Analyse(s.voc, word, out));
    });
    state.counters["lookups/word"] = kind->lookupsPerWord;
    state.counters["allocs/word"] = kind->allocationsPerWord;
    state.counters["found%"] = kind->foundShare;
}
BENCHMARK(BM_CompoundAnalysis)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// One of the analysis's lookups replayed: the same word, flags and room, straight to the
// vocabulary.
tagVELTErrorCode Replay(const Setup& s, const CountingVoc::Lookup& q, tagAnalysisItem* found) {
    tagWordRequest request = {};
    request.kind = VELT_REQUEST_WORD;
    request.text = q.word.c_str();
    tagWordResult result = {};
    result.kind = VELT_RESULT_READINGS;
    result.slots = result.bufferSize = q.slots;
    result.buffer = found;
    return s.voc->Query(&request, q.flags, &result);
}

// The analysis's lookups alone.
void BM_CompoundLookupsAlone(benchmark::State& state) {
    Setup& s = TheSetup();
    const Kind* kind = KindOf(state, s);
    if (!kind) return;
    tagAnalysisItem found[VELT_COMP_LOOKUP_ROOM];
    TimeRounds(state, *kind, kind->lookups, [&](const CountingVoc::Lookup& q) {
        benchmark::DoNotOptimize(Replay(s, q, found));
    });
    state.counters["lookups/word"] = kind->lookupsPerWord;
}
BENCHMARK(BM_CompoundLookupsAlone)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The analysis over its lookups in one figure: a round of the analysis and a round of its
// lookups replayed alternate, so that a busy machine slows both alike; "analysis/lookups" is
// the ratio of their summed times.
void BM_CompoundAnalysisOverLookups(benchmark::State& state) {
    Setup& s = TheSetup();
    const Kind* kind = KindOf(state, s);
    if (!kind) return;
    using Clock = std::chrono::steady_clock;
    Clock::duration analysis{}, lookups{};
    tagAnalysisItem out[kRoom];
    tagAnalysisItem found[VELT_COMP_LOOKUP_ROOM];
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        for (const std::string& word : kind->words)
            benchmark::DoNotOptimize(s.Analyse(s.voc, word, out));
        const Clock::time_point analysed = Clock::now();
        for (const CountingVoc::Lookup& q : kind->lookups)
            benchmark::DoNotOptimize(Replay(s, q, found));
        lookups += Clock::now() - analysed;
        analysis += analysed - start;
    }
    state.counters["analysis/lookups"] =
        static_cast<double>(analysis.count()) / static_cast<double>(lookups.count());
}
BENCHMARK(BM_CompoundAnalysisOverLookups)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// A host's lookup of a word the dictionary lacks: the plain lookup, then the analysis (its
// analyser made for the word).
void BM_CompoundThroughTheVocabulary(benchmark::State& state) {
    Setup& s = TheSetup();
    const Kind* kind = KindOf(state, s);
    if (!kind) return;
    tagAnalysisItem out[kRoom];
    TimeRounds(state, *kind, kind->words, [&](const std::string& word) {
        uint64_t count = kRoom;
        benchmark::DoNotOptimize(s.voc->FindWordForms(word.c_str(), 0, out, &count));
    });
    state.counters["allocs/word"] = kind->vocabularyAllocationsPerWord;
}
BENCHMARK(BM_CompoundThroughTheVocabulary)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
