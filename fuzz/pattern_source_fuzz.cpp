// Fuzz target of the pattern source compiler: any text as a source file. The compiler either
// refuses it with a message that begins with the file and line, or writes sections that the
// dump prints back as a source which compiles again to the same bytes (the dump holds no
// triggers: each 'i' record gets one back) and dumps to the same text.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_check.h"
#include "store/writers/ruslex.h"
#include "tools/grambuild/patterns.h"

namespace {

using namespace velt::grambuild;

// Any lemma of at most 24 letters is an article of the part of speech's group; 526 and 941
// pinned, as the real dictionary pins them.
class FixedResolver : public ArticleResolver {
public:
    bool Resolve(const std::string& lemma, const std::string& pos, std::string* article, int* group,
                 std::string* why) const override {
        static const char* const kParts[] = {"сущ",   "прил", "предл", "мест", "числ",
                                             "собир", "глаг", "15",    "16"};
        static const int kGroups[] = {0, 1, 2, 11, 13, 15, 16, 15, 16};
        if (lemma.empty() || lemma.size() > 24) {
            *why = "not in the dictionary";
            return false;
        }
        for (size_t i = 0; i < sizeof kGroups / sizeof kGroups[0]; ++i) {
            if (pos != kParts[i]) continue;
            *group = kGroups[i];
            *article = lemma + "$" + std::to_string(kGroups[i] * 10 + 1) + " 526";
            return true;
        }
        *why = "no part of speech \"" + pos + "\"";
        return false;
    }
    bool IsPinnedClass(int number) const override { return number == 526 || number == 941; }
};

// "name:LINE:" with a line number of at least 1.
bool NamesItsPlace(const std::string& error) {
    const std::string head = "fuzz.pat:";
    if (error.compare(0, head.size(), head) != 0) return false;
    size_t at = head.size();
    long line = 0;
    while (at < error.size() && std::isdigit(static_cast<unsigned char>(error[at])))
        line = line * 10 + (error[at++] - '0');
    return at > head.size() && line >= 1 && at < error.size() && error[at] == ':';
}

// The dump with a trigger in every record of an 'i' entry.
std::string WithTriggers(const std::string& dump) {
    std::string out;
    bool indexed = false;
    for (size_t at = 0; at < dump.size();) {
        size_t end = dump.find('\n', at);
        if (end == std::string::npos) end = dump.size() - 1;
        const std::string line = dump.substr(at, end - at + 1);
        out += line;
        if (line.compare(0, 6, "entry ") == 0) {
            const size_t blank = line.find(' ', 6);
            indexed = blank != std::string::npos && line[blank - 1] == 'i';
        }
        if (indexed && line == "record\n") out += "  trigger вопрос/сущ\n";
        at = end + 1;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzcheck::Begin("pattern_source_fuzz", data, size);
    if (size > 20000) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const FixedResolver resolver;
    for (const bool scramble : {true, false}) {
        PatternCompileOptions options;
        options.scramble = scramble;
        CompiledPatterns first;
        std::string error;
        if (!CompilePatterns({{"fuzz.pat", text}}, resolver, options, &first, &error)) {
            if (std::getenv("PATTERN_FUZZ_VERBOSE"))
                std::fprintf(stderr, "refused: %s\n", error.c_str());
            FUZZ_CHECK(NamesItsPlace(error));
            return 0;
        }
        if (std::getenv("PATTERN_FUZZ_VERBOSE")) std::fprintf(stderr, "compiled\n");
        std::string dump;
        FUZZ_CHECK(DumpPatterns(first.pattern, first.functor, &dump, &error));
        options.anyWrittenArticle = true;
        CompiledPatterns second;
        const std::string source = WithTriggers(dump);
        if (!CompilePatterns({{"fuzz.pat", source}}, resolver, options, &second, &error)) {
            std::fprintf(stderr, "%s\n--- dump:\n%s\n", error.c_str(), source.c_str());
            FUZZ_CHECK(!"the dump compiles");
        }
        FUZZ_CHECK(second.pattern == first.pattern);
        FUZZ_CHECK(second.functor == first.functor);
        std::string again;
        FUZZ_CHECK(DumpPatterns(second.pattern, second.functor, &again, &error));
        FUZZ_CHECK(again == dump);
    }
    return 0;
}
