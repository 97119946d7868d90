// Fuzz target of phases 1 and 2 over the real grammar dictionary: random sentences of Russian
// words, digits and marks checked in mode 1, sentence after sentence, and every error described.
// Every answer is one of the check's codes, the check moves on, and every variant's edits lie
// inside the text. Without rugram.lex (./build.sh dict) the target has nothing to check.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engines/grammar/gram_addinfo.h"
#include "engines/grammar/gram_exports.h"
#include "engines/grammar/gram_sentence.h"
#include "engines/grammar/gram_style.h"
#include "fuzz/fuzz_check.h"
#include "testsupport/cp1251text.h"

namespace {

using namespace velt::gram;

// Turns each input byte into one of these pieces, joins them into a text and walks it with
// GramCheck, asking GramGetError about each error counted. One static Checker serves all inputs;
// when it is not ready, every input returns at once without a failure. The start of each check
// comes from the step the previous result gave.
const char* const kPieces[] = {
    "дом",      "доме",    "в",        "на",         "к",       "ему",
    "нему",     "по",      "дамски",   "который",    "которая", "чей",
    "большой",  "большом", "книг",     "пять",       "из",      "студентов",
    "один",     "для",     "играть",   "после",      "вопреки", "интернета-магазине",
    "пол-часа", "москва",  "доМ",      "сегодня1",   "и",       "очень",
    "красивый", "вопроса", "качества", "подготовки", "через",   "лес",
    "до",       "моста",   "12",       "3,5",        ",",       ".",
    "!",        "?",       "-",        "«",          "»",       "(",
    ")",        "...",     ":",        ";"};

struct Checker {
    uint16_t handle = 0;
    bool ready = false;
    Checker() {
        const char* given = std::getenv("VELT_RUGRAM_LEX");
        // An unset or empty environment variable falls back to the path set at build time.
        const std::string lex = given && given[0] ? given : VELT_RUGRAM_LEX_DEFAULT;
        if (!std::filesystem::exists(lex)) return;
        GramProcessAttach();
        RegisterSentenceAnalysis();
        RegisterAddInfoStep();
        RegisterStyleRules();
        const GramHostChars host = {183, 15, 173, 45, 151, 150, 133, 0, 13, 13};
        if (GramInit(&handle, &host, nullptr, nullptr) != 0) return;
        uint16_t language = 1049;
        ready = GramOpenMdt(handle, lex.c_str(), &language, 0, nullptr) == 0;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzcheck::Begin("style_fuzz", data, size);
    static Checker checker;
    if (!checker.ready) return 0;
    std::string utf8;
    for (size_t i = 0; i < size && i < 200; ++i) {
        const uint8_t b = data[i];
        // One byte picks both the piece and the blank before it, so a mark can stand apart or
        // touch the word: 41 and 145 both pick the full stop, but only 145 divides by 5 and joins
        // it on.
        if (!utf8.empty() && b % 5 != 0) utf8 += ' ';
        utf8 += kPieces[b % (sizeof kPieces / sizeof kPieces[0])];
    }
    const std::string text = velt::test::Cp1251(utf8.c_str());
    const uint16_t length = static_cast<uint16_t>(std::min<size_t>(text.size(), 4000));
    for (uint16_t start = 0, sentences = 0; start < length && sentences < 100; ++sentences) {
        const GramTextBlock block{length, start, 1, text.c_str()};
        const GramCheckOptions options{{0, 0, 1, 1}};
        GramCheckResult result{};
        const uint16_t answer = GramCheck(checker.handle, 1, &options, &block, &result);
        FUZZ_CHECK(answer <= 6);
        // Answers 0 and 1 both go on to the errors and the next sentence; 2 to 6 end the walk.
        if (answer > 1) break;
        // Errors are numbered in one sequence across the three classes: counts 2, 0 and 1 give
        // indices 0, 1 and 2.
        const int count = result.classCounts[0] + result.classCounts[1] + result.classCounts[2];
        for (int i = 0; i < count; ++i) {
            // A fresh heap buffer of just the agreed size for each error lets a sanitizer see a
            // write past it.
            std::vector<uint8_t> info(kGramErrorInfoSize);
            const uint16_t got = GramGetError(checker.handle, &block, &result,
                                              static_cast<uint16_t>(i), info.data());
            FUZZ_CHECK(got == 0 || got == 2);
            if (got != 0) continue;
            // The count is two bytes, low byte first: 3 and 0 mean 3 variants. Its limit is
            // checked before it bounds the loop over the variants.
            const int variants = info[0] | info[1] << 8;
            FUZZ_CHECK(variants >= 0 && variants <= 4);
            const auto* v =
                reinterpret_cast<const GramErrorVariant*>(info.data() + kGramErrorVariantsAt);
            for (int k = 0; k < variants; ++k)
                for (int e = 0; e < v[k].editCount; ++e)
                    FUZZ_CHECK(v[k].edits[e].position + v[k].edits[e].length <= length);
        }
        // A zero step would repeat this sentence until the count of 100 ran out.
        if (result.next == 0) break;
        start = static_cast<uint16_t>(start + result.next);
    }
    return 0;
}
