// velt_dictbuild: an explanatory or thesaurus dictionary (.lex) over ru.lex's morphology, and its
// check through the dictionary server's processor.
//   velt_dictbuild --lex RU.LEX --out FILE (--source NOTATION | --mythes DAT --synonyms|--antonyms)
//                  [--description XML] [--image FILE] [--packed]
//   velt_dictbuild --check FILE
// The file is written beside the target and renamed into place only when every step passed.
#include <cstdio>
#include <string>

#include "tools/dictbuild/dictbuild.h"

using namespace velt::dictbuild;

namespace {

// A command line that cannot be understood exits with 2, while a build or check that ran and
// failed exits with 1 through Fail, so a script can tell them apart.
int Usage() {
    std::fprintf(stderr,
                 "usage: velt_dictbuild --lex RU.LEX --out FILE (--source NOTATION | --mythes DAT "
                 "--synonyms|--antonyms) [--description XML] [--image FILE] [--packed]\n"
                 "       velt_dictbuild --check FILE\n");
    return 2;
}

int Fail(const std::string& why) {
    std::fprintf(stderr, "velt_dictbuild: %s\n", why.c_str());
    return 1;
}

// Cuts after the last separator of either kind, so "a/b\c.lex" gives "c.lex"; a path without one
// is returned whole.
std::string FileName(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

int main(int argc, char** argv) {
    BuildRequest request;
    std::string check;
    // Counts occurrences of --synonyms and --antonyms, not distinct kinds: giving both, or one of
    // them twice, makes 2, which a --mythes build refuses.
    int kinds = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const bool hasValue = i + 1 < argc;
        // The options without a value are matched before the hasValue test, because they may stand
        // last on the line.
        if (option == "--packed") {
            request.packed = true;
        } else if (option == "--synonyms" || option == "--antonyms") {
            request.kind = option == "--synonyms" ? velt::thesbuild::NotationKind::Synonyms
                                                  : velt::thesbuild::NotationKind::Antonyms;
            ++kinds;
        } else if (!hasValue) {
            return Usage();
        } else if (option == "--lex") {
            // Stepping i here consumes the value, so the loop never reads it as an option, even
            // when it begins with "--".
            request.lex = argv[++i];
        } else if (option == "--out") {
            request.out = argv[++i];
        } else if (option == "--source") {
            request.source = argv[++i];
        } else if (option == "--mythes") {
            request.mythes = argv[++i];
        } else if (option == "--description") {
            request.description = argv[++i];
        } else if (option == "--image") {
            request.image = argv[++i];
        } else if (option == "--check") {
            check = argv[++i];
        } else {
            return Usage();
        }
    }
    if (!check.empty()) {
        if (!request.out.empty() || !request.lex.empty()) return Usage();
        CheckResult result;
        std::string error;
        if (!CheckDictionary(check, &result, &error)) return Fail(error);
        std::printf("%s: %lld titles (%lld filtered), every one found; %lld articles, %lld index "
                    "words\n",
                    FileName(check).c_str(), static_cast<long long>(result.titles),
                    static_cast<long long>(result.filtered),
                    static_cast<long long>(result.articles),
                    static_cast<long long>(result.indexWords));
        return 0;
    }
    // Equal flags mean both inputs or neither, and both cases are refused. A MyThes text needs
    // exactly one kind; a notation source takes none, since its relations are already written out.
    const bool fromSource = !request.source.empty(), fromMythes = !request.mythes.empty();
    if (request.lex.empty() || request.out.empty() || fromSource == fromMythes ||
        (fromMythes && kinds != 1) || (fromSource && kinds != 0))
        return Usage();
    std::string report, error;
    const bool built = BuildDictionary(request, &report, &error);
    // The report is printed before the outcome is looked at, so lines gathered by a failed build
    // still reach stdout, with the reason on stderr.
    std::fputs(report.c_str(), stdout);
    return built ? 0 : Fail(error);
}
