// Every answer ru.lex gives for the benchmark's word mix, as text: the speller's verdict, the
// plain check's flags, the readings, the forms of each reading's article and the first five
// suggestions of a rejected word. A change meant to keep every answer (a faster search, a
// refactoring) leaves the dump byte-identical:
//   rulex_dump > before.txt; (change, rebuild); rulex_dump > after.txt; cmp before.txt after.txt
// Arguments (optional): the dictionary (build/data/ru.lex) and a UTF-8 word file to take
// instead of the built-in mix (as VELT_BENCH_WORDS does for rulex_bench); --preload anywhere
// asks a vocabulary with every block in memory, as the speller's, whose lookups are kept.
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "morph/article.h"
#include "morph/morftables.h"
#include "tools/lexbuild/bench/wordmix.h"

using namespace velt::lexbuild;

namespace {

std::string ArticleText(const _VELT_Article& article) {
    std::string out =
        InternalToUtf8(std::string(article.word, strnlen(article.word, sizeof article.word)));
    if (article.prefixLength) {
        out += article.prefixKept ? " +" : " ~";
        out += InternalToUtf8(
            std::string(article.prefix, strnlen(article.prefix, sizeof article.prefix)));
    }
    out += " $";
    for (int c = 0; c < article.classCount && c < 16; ++c) {
        if (c) out += ',';
        out += std::to_string(article.classes[c]);
    }
    out += " g" + std::to_string(article.groupIndex) + " &" + std::to_string(article.formNumber) +
           " i" + std::to_string(article.addInfoIndex);
    return out;
}

void DumpForms(CVELT_IMorf* morf, const _VELT_Article& reading, FILE* out) {
    _VELT_Article article = reading;
    tagVELT_Forms forms;
    const tagVELTErrorCode result = morf->GetForms(&article, &forms);
    std::fprintf(out, "  forms %d:", static_cast<int>(result));
    if (result == VELT_OK)
        for (int16_t f = 0; f < forms.count; ++f)
            std::fprintf(out, " %s", forms.forms[f] ? InternalToUtf8(forms.forms[f]).c_str() : "?");
    std::fputc('\n', out);
}

} // namespace

int main(int argc, char** argv) {
    bool preload = false;
    std::vector<const char*> given;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--preload") == 0)
            preload = true;
        else
            given.push_back(argv[i]);
    }
    const std::string lexPath = given.size() > 0 ? given[0] : VELT_RU_LEX_DEFAULT;
    const char* wordFile = given.size() > 1 ? given[1] : nullptr;
    OpenedLex lex;
    std::string error;
    if (!lex.Open(lexPath, &error)) {
        std::fprintf(stderr, "rulex_dump: %s: %s\n", lexPath.c_str(), error.c_str());
        return 1;
    }
    WordChecker checker(lex, preload);
    std::vector<std::string> mix, wrong;
    if (!checker.Ready() || !BuildWordMix(checker, VELT_AZ_DICTS_DEFAULT, wordFile, &mix, &wrong)) {
        std::fprintf(stderr, "rulex_dump: no words to check\n");
        return 1;
    }
    FILE* out = stdout;
    std::set<std::string> seen;
    for (const std::string& word : mix) {
        if (!seen.insert(word).second) continue;
        const bool accepted = checker.Accepts(word);
        std::fprintf(out, "%s\t%d\t%08" PRIx32 "\n", InternalToUtf8(word).c_str(), accepted ? 1 : 0,
                     checker.Check(word));
        std::set<std::string> formed;
        for (const tagAnalysisItem& reading : checker.Readings(word)) {
            const std::string article = ArticleText(reading.article);
            std::fprintf(out, "  r%u^%u %s \"%s\" c%" PRIu32 " f%08" PRIx32 " b%08" PRIx32 "\n",
                         reading.number, reading.parent, article.c_str(),
                         InternalToUtf8(
                             std::string(reading.text, strnlen(reading.text, sizeof reading.text)))
                             .c_str(),
                         reading.categories, reading.flags, reading.readingBits);
            if (reading.article.groupIndex >= 0 && formed.insert(article).second)
                DumpForms(lex.Morf(), reading.article, out);
        }
        if (!accepted) {
            std::fputs("  s", out);
            for (const std::string& suggestion : checker.Suggest(word, 5))
                std::fprintf(out, " %s", InternalToUtf8(suggestion).c_str());
            std::fputc('\n', out);
        }
    }
    return std::fflush(out) == 0 ? 0 : 1;
}
