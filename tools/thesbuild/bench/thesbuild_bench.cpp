// The converter's whole run over the real source and ru.lex (build/data, or VELT_DICT_DATA's):
// reading mythes-ru, writing the notation, the builder and the assembly.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "dictionaries/articles/formgenerator.h"
#include "tools/thesbuild/converter.h"
#include "tools/thesbuild/mythes.h"

namespace {

// The environment variable, when set, replaces the built-in folder altogether; there is no falling
// back to the default for a file it lacks.
std::string Data(const char* name) {
    if (const char* data = std::getenv("VELT_DICT_DATA")) return std::string(data) + "/" + name;
    return std::string(VELT_DICT_DATA_DEFAULT) + "/" + name;
}

// The source is read once before the loop, so its disk read is not timed. Clearing the folder,
// parsing and opening ru.lex are inside the loop and are.
void Convert(benchmark::State& state) {
    std::ifstream file("/usr/share/mythes/th_ru_RU_v2.dat", std::ios::binary);
    const std::string utf8((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    const std::string lex = Data("ru.lex");
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "velt_thesbuild_bench";
    for (auto _ : state) {
        // Starts from an empty folder, so that the assembly cannot pick up sections left by an
        // earlier run.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        velt::thesbuild::MyThesText text;
        std::string error;
        CVeltBasedFormGenerator generator(lex.c_str(), 1049);
        if (!velt::thesbuild::ReadMyThes(utf8, &text, &error) || !generator.Open()) {
            state.SkipWithError("the source or ru.lex does not open");
            return;
        }
        // Made anew for each pass: the writer remembers analyses and the synsets already written,
        // and a reused one would skip them as repeats.
        velt::thesbuild::NotationWriter writer(&generator);
        const std::string notation = writer.Write(text);
        const std::string path = (folder / "articles.txt").string();
        // The temporary stream is closed at the end of this statement, so the notation is on disk
        // before the builder opens it.
        std::ofstream(path, std::ios::binary) << notation;
        velt::test::Bytes image;
        if (!velt::thesbuild::BuildSubDictionary(path, lex, folder.string(), &error) ||
            !velt::thesbuild::AssembleThesaurus(lex, folder.string(), &image, &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        benchmark::DoNotOptimize(image.size());
    }
    std::filesystem::remove_all(folder);
}
// One fixed iteration keeps the library from repeating a run long enough to be measured in
// seconds.
BENCHMARK(Convert)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
