// Fuzz target of the pattern rules' phase and describer over sections they cannot trust. The
// grammar dictionary is the test lexicon whose word "лес" carries the index lines of a compiled
// 'i' entry, with an 'a' entry beside it. The first byte picks the subject: damages (offset,
// value pairs) done to the compiled PATTERN and FUNCTOR sections, or both sections taken whole
// from the input (a split point, then the bytes) behind a directory that names them. Every
// sentence check ends with a known answer, and every phase-8 hit is described with its span and
// edits inside the sentence and its message ended inside the buffer.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engines/grammar/gram_checker.h"
#include "engines/grammar/gram_exports.h"
#include "engines/grammar/gram_grammar.h"
#include "engines/grammar/gram_patternrules.h"
#include "fuzz/fuzz_check.h"
#include "testsupport/rus_fixture.h"
#include "testsupport/cp1251text.h"
#include "store/writers/gramdictwriter.h"
#include "store/writers/ruslex.h"
#include "store/writers/scratch.h"
#include "store/writers/trigramwriter.h"
#include "tools/grambuild/patterns.h"

namespace {

using namespace velt::gram;
using velt::test::Bytes;
using velt::test::RusText;

class FixedResolver : public velt::grambuild::ArticleResolver {
public:
    bool Resolve(const std::string& lemma, const std::string& pos, std::string* article, int* group,
                 std::string* why) const override {
        if (lemma == RusText("лес") && pos == "сущ") {
            *article = RusText("лес") + "$1";
            *group = 0;
            return true;
        }
        *why = "not in the fixture";
        return false;
    }
    bool IsPinnedClass(int) const override { return true; }
};

// Every kind of block head, functors calling functors, groups, options, alternatives, span marks,
// punctuation tests, the single-word report and templates with their placeholders.
const char kSource[] = R"(functor noun: #0
functor word_noun: _ &noun
rule 22
entry 96i "Собирательное"
record
  trigger лес/сущ
  trigger лес/сущ !лес ^AC
  pattern anchor 1 min 2: _ @лес/сущ [ p"," ] ( &noun | "и" !| $ )
  message "Слово *1! перед %2+GEN и *3"
end
record
  trigger лес/сущ
  condition 1 min 1: bound
  pattern anchor 0: bound report","
end
record
  trigger лес/сущ
  pattern anchor 0: bound gap{ + } << _ >> mark span p{ p"," / p? }
end
entry 97a "Сплошной поиск"
record
  guard: _
  pattern min 2: { "зелен" ~ "лес" / "рук" } gap{ _ } &word_noun [ part2 ] $
  message "Текст *1 и %2!"
end
record
  condition 2: ^
  pattern alternate: ^ _ report"-"
end
)";

const char kSentence[] = "зелен лес, и рук в лес лес. лес рук и зелен.";

struct Fixture {
    velt::test::ScratchDir scratch;
    std::string path;
    Bytes pattern, functor;
    Bytes base;
    uint16_t handle = 0;
    bool ready = false;

    Fixture() {
        path = scratch.file("rugram.lex");
        velt::grambuild::CompiledPatterns compiled;
        std::string error;
        velt::grambuild::PatternCompileOptions options;
        if (!velt::grambuild::CompilePatterns({{"fuzz.pat", kSource}}, FixedResolver(), options,
                                              &compiled, &error)) {
            std::fprintf(stderr, "pattern_bytes_fuzz: %s\n", error.c_str());
            return;
        }
        pattern = compiled.pattern;
        functor = compiled.functor;
        std::vector<std::string> lines;
        for (const auto& line : compiled.indexLines)
            lines.push_back(line.line);
        velt::test::RusLexBuilder builder;
        builder.SetGroups(velt::test::RusTestGroups());
        builder.AddEntry(RusText("рук"), {0, 0, 0});
        builder.AddEntry(RusText("лес"), {1, 0, 0}, lines);
        builder.AddEntry(RusText("зелен"), {300, 0, 0});
        builder.common = {velt::test::MakeArticle(RusText("и"), {480}),
                          velt::test::MakeArticle(RusText("в"), {480})};
        if (builder.Build(&base) != VELT_OK) return;
        GramProcessAttach();
        RegisterGrammarChecker();
        const GramHostChars host = {183, 15, 172, 45, 151, 150, 133, 0, 13, 13};
        ready = GramInit(&handle, &host, nullptr, nullptr) == 0;
    }

    bool Open(const Bytes& patternBytes, const Bytes& functorBytes) {
        velt::test::GramDictWriter writer(base);
        velt::test::TrigSection trig;
        trig.AddWord(RusText("лес"));
        writer.Set("TRIG", trig.Build());
        writer.Set("MESS_R", velt::test::EncodeMessageSection(velt::test::PlaceholderMessages()));
        writer.Set("ABBR", velt::test::EncodeAbbrLines({RusText("двух")}));
        writer.Set("PATTERN", patternBytes);
        writer.Set("FUNCTOR", functorBytes);
        if (!velt::test::SaveBytes(path, writer.Build())) return false;
        uint16_t language = 1049;
        const uint16_t code = GramOpenMdt(handle, path.c_str(), &language, 0, nullptr);
        if (std::getenv("PATTERN_FUZZ_VERBOSE")) std::fprintf(stderr, "open: %u\n", code);
        return code == 0;
    }
};

// The sentences of the text; the count of phase-8 hits.
int CheckText(Fixture& fixture) {
    const std::string text = velt::test::Cp1251(kSentence);
    CVELT_Grammar* object = LookUpHandle(fixture.handle);
    FUZZ_CHECK(object != nullptr);
    int found = 0;
    uint16_t start = 0;
    for (int sentence = 0; sentence < 8 && start < text.size(); ++sentence) {
        const GramTextBlock block{static_cast<uint16_t>(text.size()), start, 1, text.c_str()};
        GramCheckOptions options{{0, 0, 1, 1}};
        GramCheckResult result{};
        const uint16_t answer = GramCheck(fixture.handle, 1, &options, &block, &result);
        FUZZ_CHECK(answer == 0 || answer == 1 || answer == 4 || answer == 5);
        if (answer != 0 && answer != 1) break;
        const size_t begin = result.start, end = static_cast<size_t>(result.start) + result.length;
        FUZZ_CHECK(end <= text.size());
        const GramErrorStore& store = object->Store();
        const uint16_t words = object->Workspace().wordCount;
        const int errors = result.classCounts[0] + result.classCounts[1] + result.classCounts[2];
        for (int i = 0; i < errors && i < store.count; ++i) {
            const uint8_t at = store.order[i];
            if (store.phases[at] != 8) continue;
            ++found;
            const GramHit& hit = store.hits[at];
            if (std::getenv("PATTERN_FUZZ_VERBOSE"))
                std::fprintf(stderr, "hit: rule %u sub %u words %u..%u span %04x\n", hit.rule,
                             hit.subKind, hit.firstWord, hit.lastWord, hit.firstWord2);
            // The describer directly: the span inside the words, the text ended in its buffer.
            char texts[kGramDescriptionText + 16],
                args[kGramArgumentBytes + 8] = {}, first[kGramArgumentBytes + 8] = {};
            std::memset(texts, 'x', sizeof texts);
            GramErrorDescription d = {};
            d.text = texts;
            d.args = args;
            d.edits[0].text = first;
            uint8_t more = 0;
            const int32_t code = DescribePatternError(object, &more, 0, &hit, words, &d);
            FUZZ_CHECK(code == 0 || code == 4);
            if (code == 0) {
                FUZZ_CHECK(std::memchr(texts, 0, kGramDescriptionText) != nullptr);
                FUZZ_CHECK(d.editCount <= 2);
                FUZZ_CHECK(d.edits[0].mode == 1 ||
                           d.edits[0].firstWord + d.edits[0].wordCount <= words);
                FUZZ_CHECK(std::memchr(first, 0, kGramArgumentBytes) != nullptr);
            }
            // And as the host asks for it.
            std::vector<uint8_t> info(kGramErrorInfoSize, 0);
            if (GramGetError(fixture.handle, &block, &result, static_cast<uint16_t>(i),
                             info.data()) != 0)
                continue;
            uint16_t count;
            std::memcpy(&count, info.data(), 2);
            FUZZ_CHECK(count <= 4);
            for (uint16_t v = 0; v < count; ++v) {
                GramErrorVariant variant;
                std::memcpy(&variant, info.data() + kGramErrorVariantsAt + 32 * v, sizeof variant);
                for (uint16_t j = 0; j < variant.editCount; ++j) {
                    FUZZ_CHECK(variant.edits[j].position >= begin);
                    FUZZ_CHECK(variant.edits[j].position + variant.edits[j].length <= end);
                }
            }
        }
        if (result.next == 0) break;
        start = static_cast<uint16_t>(start + result.next);
    }
    return found;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzcheck::Begin("pattern_bytes_fuzz", data, size);
    static Fixture fixture;
    FUZZ_CHECK(fixture.ready);
    fuzzcheck::Reader in{data, size};
    Bytes pattern = fixture.pattern, functor = fixture.functor;
    if (size == 0) {
        // The sections as compiled: the fixture's patterns find their errors.
        FUZZ_CHECK(fixture.Open(pattern, functor));
        FUZZ_CHECK(CheckText(fixture) > 0);
        (void)GramCloseMdt(fixture.handle);
        return 0;
    }
    if (in.Byte() & 1) {
        // Both sections from the input, behind a directory naming the entries' two ids.
        const size_t wanted = in.Word();
        const size_t split = std::min<size_t>(wanted, size - in.at);
        const Bytes records(data + in.at, data + in.at + split);
        functor.assign(data + in.at + split, data + size);
        const auto n = static_cast<uint32_t>(records.size());
        pattern = velt::test::EncodePatternDirectory(
            {{velt::test::PatternKey("96i"), 1024, n}, {velt::test::PatternKey("97a"), 1024, n}},
            -1, 0);
        pattern.resize(1024, 0);
        pattern.insert(pattern.end(), records.begin(), records.end());
    } else {
        // Damages: a section, an offset in it, a value (mostly small numbers and end marks).
        while (in.at + 3 < size) {
            Bytes& target = in.Byte() & 1 ? functor : pattern;
            if (target.empty()) continue;
            const size_t offset = in.Word() % target.size();
            const uint8_t value = in.Byte();
            target[offset] = value & 0x80 ? static_cast<uint8_t>(value & 0x0F) : value;
        }
    }
    if (fixture.Open(pattern, functor)) (void)CheckText(fixture);
    (void)GramCloseMdt(fixture.handle);
    return 0;
}
