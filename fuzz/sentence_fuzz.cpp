// Fuzz target of the sentence analysis. The first byte picks the subject: host text blocks
// (length, start, lastBlock and the text bytes) checked in mode 4 over the test lexicon, sentence
// after sentence, or arbitrary code page 866 text read unit by unit with the punctuation runs
// between the units. Every answer must be one of the check's codes, every position inside the
// text, and the reading must advance.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engines/grammar/gram_exports.h"
#include "engines/grammar/gram_sentence.h"
#include "engines/grammar/gram_units.h"
#include "testsupport/gram_fixture.h"
#include "fuzz/fuzz_check.h"
#include "store/writers/scratch.h"

namespace {

using namespace velt::gram;

// Sends what follows the selecting byte down one of two paths: HostBlocks calls GramCheck through
// the handle a Checker holds, and Units calls the two scanning functions directly on a
// dictionary's analysis context. Each path keeps its setup in a function static, made for the
// first input that needs it and reused by later ones. Checker must save its lexicon before opening
// it, and any failing step leaves ready false, which HostBlocks treats as a failure.
struct Checker {
    velt::test::ScratchDir scratch;
    uint16_t handle = 0;
    bool ready = false;
    Checker() {
        const std::string path = scratch.file("test.lex");
        if (!velt::test::SaveBytes(path, GrammarDictionary().Build())) return;
        GramProcessAttach();
        RegisterSentenceAnalysis();
        const GramHostChars host = {183, 15, 172, 45, 151, 150, 133, 0, 13, 13};
        if (GramInit(&handle, &host, nullptr, nullptr) != 0) return;
        uint16_t language = 1049;
        ready = GramOpenMdt(handle, path.c_str(), &language, 0, nullptr) == 0;
    }
};

void HostBlocks(const uint8_t* data, size_t size) {
    static Checker checker;
    FUZZ_CHECK(checker.ready);
    if (size < 5) return;
    const std::string text(reinterpret_cast<const char*>(data + 5), size - 5);
    const uint16_t length = static_cast<uint16_t>(data[0] | data[1] << 8);
    // The modulus lets the start pass the end of the text by one: over 3 bytes it runs from 0 to
    // 4. The claimed length is not reduced at all.
    uint16_t start = static_cast<uint16_t>((data[2] | data[3] << 8) % (text.size() + 2));
    const int16_t lastBlock = data[4] & 1;
    for (int sentence = 0; sentence < 80; ++sentence) {
        GramTextBlock block{length, start, lastBlock, text.c_str()};
        GramCheckOptions options{{0, 0, 0, 1}};
        GramCheckResult result{};
        const uint16_t answer = GramCheck(checker.handle, 4, &options, &block, &result);
        FUZZ_CHECK(answer == 0 || answer == 2 || answer == 3 || answer == 4 || answer == 5 ||
                   answer == 6);
        if (answer != 0) break;
        // The claimed length may exceed the text, so the smaller value is the bound: length 500
        // over 20 bytes gives 20. A start beyond it has to be refused, since an answer of 0 would
        // fail the sums below.
        const size_t end = std::min<size_t>(length, text.size());
        FUZZ_CHECK(result.status == 0);
        FUZZ_CHECK(result.start == start);
        FUZZ_CHECK(start + result.length <= end);
        FUZZ_CHECK(start + result.next <= end);
        // Without a step forward the same sentence would be checked until the count of 80 ran out.
        if (result.next == 0) break;
        start = static_cast<uint16_t>(start + result.next);
    }
}

void Units(const uint8_t* data, size_t size) {
    static CVELT_GrammarDic* dic = [] {
        CVELT_GrammarDic* made = nullptr;
        (void)CreateGrammarDic(nullptr, &made);
        return made;
    }();
    FUZZ_CHECK(dic != nullptr);
    GramSentenceContext* context = nullptr;
    GramWorkspace* workspace = nullptr;
    FUZZ_CHECK(GetAnalysisContexts(dic, &context, &workspace));
    std::string text(reinterpret_cast<const char*>(data), std::min<size_t>(size, kGramChunkSize));
    context->text = text.data();
    context->textLength = static_cast<uint16_t>(text.size());
    context->sentenceStart = 0;
    context->unitStart = context->unitEnd = 0;
    context->wordStart = nullptr;
    context->wordKind = 0;
    context->analysisMode = 10;
    // Takes the run before the first unit; the loop then scans after each unit it reads.
    FUZZ_CHECK(ScanSentenceCharacters(dic) >= 0);
    while (context->unitStart < context->textLength) {
        const uint16_t before = context->unitStart;
        const int16_t unitClass = ReadNextSyntacticUnit(dic);
        FUZZ_CHECK(unitClass >= -9 && unitClass <= 15);
        FUZZ_CHECK(context->unitEnd <= context->textLength);
        // A unit that took nothing gets one byte, so the scan can move on: before 7 and unitEnd 7
        // become unitEnd 8, still within the text because before is below textLength.
        if (context->unitEnd <= before) context->unitEnd = static_cast<uint16_t>(before + 1);
        const int32_t flags = ScanSentenceCharacters(dic);
        FUZZ_CHECK(flags >= 0 && flags <= 0xFFFF);
        FUZZ_CHECK(context->unitStart > before);
        FUZZ_CHECK(context->unitStart <= context->textLength);
        if (flags & kRunSentenceEnd) {
            FUZZ_CHECK(context->sentenceEnd <= context->nextSentenceStart);
            FUZZ_CHECK(context->nextSentenceStart <= context->textLength);
        }
    }
    // The context belongs to the dictionary that outlives this call, while the text is a local
    // string.
    context->text = nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzcheck::Begin("sentence_fuzz", data, size);
    if (size < 1) return 0;
    if (data[0] & 1)
        Units(data + 1, size - 1);
    else
        HostBlocks(data + 1, size - 1);
    return 0;
}
