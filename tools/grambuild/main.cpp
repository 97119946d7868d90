// velt_grambuild --lex build/data/ru.lex --sources tools/grambuild/ru --out build/data/rugram.lex
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "store/writers/lexwriter.h"
#include "tools/grambuild/grambuild.h"

// Reads the options, parses the sources, builds the image in memory and only then touches the
// disk. It returns 2 for missing options, 1 for a failed build or write and 0 on success.
int main(int argc, char** argv) {
    std::string lex, sources, out;
    // Options come in pairs of name and value. An unknown name is passed over together with its
    // value, and a last name without a value is not looked at.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--lex") == 0)
            lex = argv[i + 1];
        else if (std::strcmp(argv[i], "--sources") == 0)
            sources = argv[i + 1];
        else if (std::strcmp(argv[i], "--out") == 0)
            out = argv[i + 1];
    }
    if (lex.empty() || sources.empty() || out.empty()) {
        std::fprintf(stderr, "usage: %s --lex ru.lex --sources FOLDER --out rugram.lex\n", argv[0]);
        return 2;
    }
    const auto started = std::chrono::steady_clock::now();
    velt::grambuild::GramSources texts;
    std::string error;
    velt::test::Bytes image;
    if (!velt::grambuild::ReadSources(sources, &texts, &error) ||
        !velt::grambuild::BuildGrammarDictionary(lex, texts, &image, &error)) {
        std::fprintf(stderr, "grambuild: %s\n", error.c_str());
        return 1;
    }
    // Written beside the target and renamed at the end, so a failed write does not leave a
    // half-written dictionary under the final name; the temporary file is removed on failure.
    const std::string temporary = out + ".new";
    if (!velt::test::SaveBytes(temporary, image) ||
        std::rename(temporary.c_str(), out.c_str()) != 0) {
        std::fprintf(stderr, "grambuild: cannot write %s\n", out.c_str());
        std::remove(temporary.c_str());
        return 1;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("grambuild: %s, %zu bytes, %.2f s\n", out.c_str(), image.size(), seconds);
    return 0;
}
