// velt_langcheck: the comparison of velthost with an anchor speller over real text.
//   velt_langcheck text < ROFF > TEXT
//       the plain text of man pages' roff sources (read one after the other)
//   velt_langcheck compare --text TEXT --ours REPORT --anchor LIST [--sample N]
//       the distinct words velthost's report and hunspell -l's list flag: ours only, the
//       anchor's only, both, with a sample of each
//   velt_langcheck typos --text TEXT --ours REPORT --anchor LIST [--count N] [--seed S]
//       one-edit typos of words both accept, "TYPO<TAB>INTENDED" a line
//   velt_langcheck score --typos TYPOS --ours REPORT --anchor PIPE
//       each speller's share of the typos flagged and with the intended word first and among
//       the first five suggestions (velthost's report and hunspell -a's answers over the typos,
//       one a line)
//   velt_langcheck hyphens --ours HYPHENATED --patterns DIC [--mark M] [--sample N]
//       the break points of velthost --hyphenate's text (after the report and its empty line)
//       beside those libhyphen gives with a language's patterns (hyphen-* packages), word by
//       word: built only where libhyphen-dev was found
// The language is Ukrainian for now (its alphabet decides which words are the text's).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include "tools/langcheck/langcheck.h"

#if VELT_LANGCHECK_LIBHYPHEN
#include <hyphen.h>
#endif

namespace {

using namespace velt::langcheck;

int Usage() {
    std::fprintf(stderr, "usage: velt_langcheck text < ROFF > TEXT\n"
                         "       velt_langcheck compare --text TEXT --ours REPORT --anchor LIST "
                         "[--sample N]\n"
                         "       velt_langcheck typos --text TEXT --ours REPORT --anchor LIST "
                         "[--count N] [--seed S]\n"
                         "       velt_langcheck score --typos TYPOS --ours REPORT --anchor PIPE\n"
                         "       velt_langcheck hyphens --ours HYPHENATED --patterns DIC "
                         "[--mark M] [--sample N]\n");
    return 2;
}

bool ReadFile(const std::string& path, std::string* out) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "velt_langcheck: cannot read %s\n", path.c_str());
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    *out = text.str();
    return true;
}

// "--name value" pairs; false for an unknown name, a missing value or a missing required one.
bool Options(int argc, char** argv, const std::map<std::string, bool>& known,
             std::map<std::string, std::string>* values) {
    for (int i = 2; i < argc; i += 2) {
        if (!known.count(argv[i]) || i + 1 >= argc) return false;
        (*values)[argv[i]] = argv[i + 1];
    }
    for (const auto& [name, required] : known)
        if (required && !values->count(name)) return false;
    return true;
}

bool Number(const std::string& text, unsigned long* out) {
    char* end = nullptr;
    *out = std::strtoul(text.c_str(), &end, 10);
    return !text.empty() && end && *end == 0;
}

double Percent(size_t part, size_t whole) {
    return whole ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 0.0;
}

void PrintGroup(const char* name, const std::vector<std::string>& words, size_t sample) {
    std::printf("%s: %zu\n", name, words.size());
    for (const std::string& word : Sample(words, sample))
        std::printf("  %s\n", word.c_str());
}

struct Inputs {
    std::set<std::string> words;
    Answers ours, anchor;
};

bool ReadInputs(const std::map<std::string, std::string>& values, Inputs* in) {
    std::string text, report, list;
    if (!ReadFile(values.at("--text"), &text) || !ReadFile(values.at("--ours"), &report) ||
        !ReadFile(values.at("--anchor"), &list))
        return false;
    in->words = WordsOf(text, UkrainianAlphabet());
    in->ours = ReadHostReport(report);
    in->anchor = ReadAnchorList(list);
    return true;
}

#if VELT_LANGCHECK_LIBHYPHEN
// The patterns' breaks of each word: no part shorter than two letters, as a typesetter keeps
// them (the same least parts as our hyphenator).
bool PatternBreaks(const std::string& path, const std::map<std::string, Breaks>& words,
                   std::map<std::string, Breaks>* out) {
    HyphenDict* dict = hnj_hyphen_load(path.c_str());
    if (!dict) {
        std::fprintf(stderr, "velt_langcheck: cannot load the patterns %s\n", path.c_str());
        return false;
    }
    std::vector<char> hyphens;
    for (const auto& entry : words) {
        const std::string& word = entry.first;
        hyphens.assign(word.size() + 5, 0);
        char** rep = nullptr;
        int* pos = nullptr;
        int* cut = nullptr;
        if (hnj_hyphen_hyphenate3(dict, word.c_str(), static_cast<int>(word.size()), hyphens.data(),
                                  nullptr, &rep, &pos, &cut, 2, 2, 2, 2) != 0)
            continue;
        if (rep) { // these patterns have no replacements: such a word is not compared
            for (size_t i = 0; i < word.size(); ++i)
                std::free(rep[i]);
            std::free(rep);
            std::free(pos);
            std::free(cut);
            continue;
        }
        // With UTF-8 patterns the answer is by letter: an odd value is a break after it.
        size_t letters = 0;
        for (const char c : word)
            letters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        Breaks breaks;
        for (size_t i = 0; i + 1 < letters; ++i)
            if (hyphens[i] & 1) breaks.push_back(i + 1);
        (*out)[word] = std::move(breaks);
    }
    hnj_hyphen_free(dict);
    return true;
}
#endif

int Hyphens(const std::map<std::string, std::string>& values, size_t sample) {
#if VELT_LANGCHECK_LIBHYPHEN
    std::string hyphenated;
    if (!ReadFile(values.at("--ours"), &hyphenated)) return 1;
    // The hyphenated text follows the report's lines after an empty line.
    const size_t blank = hyphenated.rfind('\n', 0) == 0 ? 0 : hyphenated.find("\n\n");
    if (blank == std::string::npos) {
        std::fprintf(stderr, "velt_langcheck: %s has no hyphenated text\n",
                     values.at("--ours").c_str());
        return 1;
    }
    const std::string mark = values.count("--mark") ? values.at("--mark") : "\xC2\xB7";
    const std::map<std::string, Breaks> ours =
        ReadHyphenated(std::string_view(hyphenated).substr(blank), mark, UkrainianAlphabet());
    std::map<std::string, Breaks> anchor;
    if (!PatternBreaks(values.at("--patterns"), ours, &anchor)) return 1;
    const BreakComparison c = CompareBreaks(ours, anchor);
    std::printf("distinct words: %zu, the same breaks: %zu (%.1f%%)\n", c.words, c.same,
                Percent(c.same, c.words));
    std::printf("break points: ours %zu, the patterns' %zu, both %zu (%.1f%% of ours, %.1f%% of "
                "the patterns')\n",
                c.ours, c.anchor, c.common, Percent(c.common, c.ours), Percent(c.common, c.anchor));
    const auto print = [&](const char* name, const std::vector<std::string>& words) {
        std::printf("%s: %zu\n", name, words.size());
        for (const std::string& word : Sample(words, sample))
            std::printf("  ours %s, the patterns %s\n", Marked(word, ours.at(word), "-").c_str(),
                        Marked(word, anchor.at(word), "-").c_str());
    };
    print("words with a break only ours gives", c.oursExtra);
    print("words with a break only the patterns give", c.anchorExtra);
    return 0;
#else
    (void)values;
    (void)sample;
    std::fprintf(stderr, "velt_langcheck: built without libhyphen (libhyphen-dev)\n");
    return 2;
#endif
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string command = argv[1];
    std::map<std::string, std::string> values;
    if (command == "text") {
        if (argc != 2) return Usage();
        std::ostringstream roff;
        roff << std::cin.rdbuf();
        std::fputs(PlainTextOfRoff(roff.str()).c_str(), stdout);
        return 0;
    }
    if (command == "compare") {
        if (!Options(argc, argv,
                     {{"--text", true}, {"--ours", true}, {"--anchor", true}, {"--sample", false}},
                     &values))
            return Usage();
        unsigned long sample = 20;
        if (values.count("--sample") && !Number(values["--sample"], &sample)) return Usage();
        Inputs in;
        if (!ReadInputs(values, &in)) return 1;
        const Comparison c = Compare(in.words, in.ours, in.anchor);
        std::printf("distinct words: %zu\nflagged by ours: %zu, by the anchor: %zu\n", c.words,
                    c.oursOnly.size() + c.both.size(), c.anchorOnly.size() + c.both.size());
        PrintGroup("ours only", c.oursOnly, sample);
        PrintGroup("the anchor's only", c.anchorOnly, sample);
        PrintGroup("both", c.both, sample);
        return 0;
    }
    if (command == "typos") {
        if (!Options(argc, argv,
                     {{"--text", true},
                      {"--ours", true},
                      {"--anchor", true},
                      {"--count", false},
                      {"--seed", false}},
                     &values))
            return Usage();
        unsigned long count = 1000, seed = 1;
        if ((values.count("--count") && !Number(values["--count"], &count)) ||
            (values.count("--seed") && !Number(values["--seed"], &seed)))
            return Usage();
        Inputs in;
        if (!ReadInputs(values, &in)) return 1;
        std::set<std::string> accepted;
        for (const std::string& word : in.words)
            if (!in.ours.flagged.count(word) && !in.anchor.flagged.count(word))
                accepted.insert(word);
        for (const Typo& typo :
             SeedTypos(accepted, UkrainianAlphabet(), count, static_cast<uint32_t>(seed)))
            std::printf("%s\t%s\n", typo.typo.c_str(), typo.intended.c_str());
        return 0;
    }
    if (command == "score") {
        if (!Options(argc, argv, {{"--typos", true}, {"--ours", true}, {"--anchor", true}},
                     &values))
            return Usage();
        std::string list, report, pipe;
        if (!ReadFile(values["--typos"], &list) || !ReadFile(values["--ours"], &report) ||
            !ReadFile(values["--anchor"], &pipe))
            return 1;
        std::vector<Typo> typos;
        std::istringstream lines(list);
        for (std::string line; std::getline(lines, line);) {
            const size_t tab = line.find('\t');
            if (tab == std::string::npos) continue;
            typos.push_back({line.substr(0, tab), line.substr(tab + 1)});
        }
        const std::pair<const char*, Score> scores[] = {
            {"ours", ScoreTypos(typos, ReadHostReport(report))},
            {"the anchor", ScoreTypos(typos, ReadAnchorPipe(pipe))}};
        for (const auto& [name, s] : scores)
            std::printf("%s: %zu typos, flagged %zu (%.1f%%), intended first %zu (%.1f%%), "
                        "among the first five %zu (%.1f%%)\n",
                        name, s.typos, s.flagged, Percent(s.flagged, s.typos), s.first,
                        Percent(s.first, s.typos), s.firstFive, Percent(s.firstFive, s.typos));
        return 0;
    }
    if (command == "hyphens") {
        if (!Options(
                argc, argv,
                {{"--ours", true}, {"--patterns", true}, {"--mark", false}, {"--sample", false}},
                &values))
            return Usage();
        unsigned long sample = 20;
        if (values.count("--sample") && !Number(values["--sample"], &sample)) return Usage();
        return Hyphens(values, sample);
    }
    return Usage();
}
