// The whole-file jobs of the user-dictionary manager over the real Russian dictionary
// (VELT_RU_LEX, or build/data/ru.lex): ConvertVoc of a user dictionary of 10,000 articles and
// MergeVocs of two such; and the leak-tracking heap against the C heap for the allocation
// pattern of a word check (small blocks, freed soon, a few live at once).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engines/teach/manager/memtracker.h"
#include "engines/teach/manager/uservocman.h"
#include "morph/langobject.h"
#include "store/vocabulary.h"
#include "store/vocfactory.h"
#include "store/vocmanager.h"
#include "store/writers/ruslex.h"
#include "store/writers/scratch.h"

namespace {

std::string LexPath() {
    if (const char* path = std::getenv("VELT_RU_LEX")) return path;
    return VELT_RU_LEX_DEFAULT;
}

// The Russian language, its manager, and user dictionaries of 10,000 articles in a scratch folder.
struct Russian {
    Russian() {
        if (velt::test::OpenRusLex(LexPath(), &language) != VELT_OK) return;
        if (CreateCommonManager(nullptr, &manager, language) != VELT_OK) return;
        if (CreateUserVocMan(language, &vocMan, manager) != VELT_OK) return;
        const tagVocSpec main{VELT_VOC_KIND_MAIN, VELT_CID_DICTIONARY_STORAGE, "VOCW", nullptr};
        CVELT_IEnumVoc* all = nullptr;
        if (manager->EnumerateVoc(&main, &all, VELT_ENUM_BASE_VARIANTS, 1) != VELT_OK) return;
        std::vector<_VELT_Article> articles;
        _VELT_Article article = {};
        for (size_t i = 0; articles.size() < 20000; ++i) {
            tagWordResult item = {};
            item.slots = 1;
            item.buffer = &article;
            uint64_t size = VELT_ENUM_ITEM_SIZE;
            if (all->Next(&item, &size) != VELT_OK) break;
            if (i % 11 == 0) articles.push_back(article);
        }
        all->Release();
        Write(Path("a.voc"), articles, 0);
        Write(Path("b.voc"), articles, 1);
    }
    void Write(const std::string& path, const std::vector<_VELT_Article>& articles, size_t from) {
        const tagVocSpec vocFile{VELT_VOC_KIND_USER, VELT_CID_WORKING_STORAGE, path.c_str(),
                                 nullptr};
        CVELT_IVoc* voc = nullptr;
        if (manager->CreateVocFile(&vocFile, &voc) != VELT_OK) return;
        for (size_t i = from; i < articles.size(); i += 2) {
            const tagWordRequest request{VELT_REQUEST_ARTICLE, 0, 1, &articles[i]};
            (void)voc->AddWords(&request, 1); // a refused article only makes the file smaller
        }
        ready = voc->Save(nullptr) == VELT_OK;
        voc->Release();
    }
    std::string Path(const char* name) const { return dir.file(name); }

    velt::test::ScratchDir dir;
    CVELT_Object* language = nullptr;
    CVELT_IVocManager* manager = nullptr;
    CVELT_IUserVocMan* vocMan = nullptr;
    bool ready = false;
};

Russian& TheRussian() {
    static Russian* russian = new Russian(); // lives to the end of the process
    return *russian;
}

void BM_ConvertVoc10000(benchmark::State& state) {
    Russian& r = TheRussian();
    if (!r.ready) {
        state.SkipWithError("ru.lex is not built");
        return;
    }
    const std::string dictionary = r.Path("a.voc"), list = r.Path("a.txt");
    for (auto _ : state) {
        if (r.vocMan->ConvertVoc(dictionary.c_str(), list.c_str()) != VELT_OK)
            state.SkipWithError("ConvertVoc failed");
    }
}
BENCHMARK(BM_ConvertVoc10000)->Unit(benchmark::kMillisecond);

void BM_MergeTwo10000(benchmark::State& state) {
    Russian& r = TheRussian();
    if (!r.ready) {
        state.SkipWithError("ru.lex is not built");
        return;
    }
    const std::string target = r.Path("t.voc"), a = r.Path("a.voc"), b = r.Path("b.voc");
    const char* sources[] = {a.c_str(), b.c_str(), nullptr};
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(target);
        state.ResumeTiming();
        if (r.vocMan->MergeVocs(target.c_str(), sources, 0) != VELT_OK)
            state.SkipWithError("MergeVocs failed");
    }
}
BENCHMARK(BM_MergeTwo10000)->Unit(benchmark::kMillisecond);

void* CAllocate(size_t size) {
    return std::malloc(size);
}
void CRelease(void* memory) {
    std::free(memory);
}

// Blocks of 16 to 200 bytes, 32 live at a time, as a check's temporaries come and go.
template <bool kTracked> void BM_CheckLikeAllocations(benchmark::State& state) {
    static velt::teach::CMemoryTracker tracker(nullptr, {&CAllocate, &CRelease});
    void* live[32] = {};
    size_t i = 0;
    for (auto _ : state) {
        const size_t slot = i % 32;
        const size_t size = 16 + (i * 37) % 185;
        if (kTracked) {
            tracker.Release(live[slot]);
            live[slot] = tracker.Allocate(size);
        } else {
            std::free(live[slot]);
            live[slot] = std::malloc(size);
        }
        benchmark::DoNotOptimize(live[slot]);
        ++i;
    }
    for (void*& p : live) {
        if (kTracked)
            tracker.Release(p);
        else
            std::free(p);
        p = nullptr;
    }
}
BENCHMARK(BM_CheckLikeAllocations<false>)->Name("BM_CheckLikeAllocations/plain");
BENCHMARK(BM_CheckLikeAllocations<true>)->Name("BM_CheckLikeAllocations/tracked");

} // namespace

BENCHMARK_MAIN();
