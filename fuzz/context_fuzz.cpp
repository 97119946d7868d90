// Fuzz target of the grammar checker's phase 3: sentences made of Russian words, one-letter
// particles, brackets, quotes and punctuation, picked by the input bytes, checked in mode 1 over
// rugram.lex (the test dictionary when it is not built) with phase 3 on. Every answer is one of
// the check's codes; a sentence has at most 60 findings of phase 3 and none twice; every edit
// lies inside its sentence.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engines/grammar/gram_addinfo.h"
#include "engines/grammar/gram_context.h"
#include "engines/grammar/gram_exports.h"
#include "engines/grammar/gram_sentence.h"
#include "testsupport/gram_context_sentences.h"
#include "testsupport/gram_fixture.h"
#include "fuzz/fuzz_check.h"
#include "testsupport/cp1251text.h"
#include "store/writers/scratch.h"

namespace {

using namespace velt::gram;

// Picked by an input byte modulo the count of words. The 93 entries stay below 256, so every word
// can be reached; the entries of a table longer than 256 would never be picked past that point.
const char* const kWords[] = {
    "я",          "он",        "она",
    "мы",         "ты",        "бы",
    "б",          "же",        "ж",
    "ли",         "ль",        "на",
    "в",          "с",         "у",
    "по",         "к",         "и",
    "но",         "или",       "да",
    "не",         "ни",        "оба",
    "обе",        "обеих",     "обоих",
    "девочки",    "мальчиков", "хочет",
    "учится",     "учиться",   "пришёл",
    "увидел",     "вошла",     "улыбалась",
    "течении",    "течение",   "продолжении",
    "окончание",  "следствие", "против",
    "протяжение", "отличии",   "от",
    "дней",       "часа",      "школы",
    "дождя",      "реки",      "дома",
    "км",         "кг",        "ч",
    "м",          "5",         "1837",
    "побольше",   "некою",     "деревянный",
    "красивый",   "первый",    "золотой",
    "белый",      "медведь",   "дом",
    "никем",      "никого",    "никаком",
    "кем",        "жаренная",  "жареная",
    "картошка",   "подъезжая", "закончив",
    "станции",    "меня",      "брата",
    "шляпа",      "стол",      "книгу",
    "были",       "будет",     "что",
    "их",         "его",       "Бы",
    "Же",         "С",         "В",
    "На",         "ОБА",       "перевыстраиваниепереустраивающетсятся",
};
// The plain space stands three times to make ordinary word breaks likelier than any other gap.
// Gaps without a space, such as the apostrophe or the slash, join two words directly.
const char* const kGaps[] = {" ",  " ",  " ",   ", ",  "; ",  " (", ") ", " [", "] ",
                             " {", "} ", " \"", "\" ", " «",  "» ", "'",  "`",  "~",
                             "/",  ". ", "! ",  "? ",  " - ", ": ", "  ", ")",  "("};

// Holds the one opened checker that all inputs share. The constructor returns early when a step
// fails, which leaves ready false for the target to detect; ready becomes true only when the
// dictionary opens with answer 0.
struct Checker {
    velt::test::ScratchDir scratch;
    uint16_t handle = 0;
    bool ready = false;
    Checker() {
        std::string path = VELT_RUGRAM_LEX_DEFAULT;
        // A non-empty VELT_DICT_DATA replaces the built-in path, and the test for an existing file
        // then applies to the replaced path.
        if (const char* data = std::getenv("VELT_DICT_DATA"); data && data[0])
            path = std::string(data) + "/rugram.lex";
        if (!std::filesystem::exists(path)) {
            path = scratch.file("test.lex");
            if (!velt::test::SaveBytes(path, GrammarDictionary().Build())) return;
        }
        GramProcessAttach();
        RegisterSentenceAnalysis();
        RegisterAddInfoStep();
        RegisterContextSpellingPhase();
        const GramHostChars host = {183, 15, 172, 45, 151, 150, 133, 0, 13, 13};
        char names[6 * 40] = {};
        GramSetsInfo sets = {3, 3, names};
        if (GramInit(&handle, &host, &sets, nullptr) != 0) return;
        uint16_t language = 1049;
        ready = GramOpenMdt(handle, path.c_str(), &language, 0, nullptr) == 0;
    }
};

// Tells findings of the context phase from the others by looking for a known rule name anywhere
// inside the reported name, so extra text around the rule name does not matter.
bool IsContextRule(const char16_t* name) {
    const std::string rule = velt::test::Utf8FromUtf16(name);
    for (const char* known : velt::test::kContextRuleNames)
        if (rule.find(known) != std::string::npos) return true;
    return false;
}

// Checks the text sentence by sentence, each call starting where the previous result says the next
// sentence begins. At most 40 sentences are tried, which bounds the work on one input.
void CheckText(const Checker& checker, const std::string& text) {
    for (uint16_t start = 0, sentences = 0; start < text.size() && sentences < 40; ++sentences) {
        GramTextBlock block{static_cast<uint16_t>(text.size()), start, 1, text.c_str()};
        const GramCheckOptions options{{0, 0, 1, 1}};
        GramCheckResult result{};
        const uint16_t answer = GramCheck(checker.handle, 1, &options, &block, &result);
        FUZZ_CHECK(answer <= 6);
        // Answers 2 to 6 are permitted but end the walk, and the result is not examined for them.
        if (answer > 1) break;
        FUZZ_CHECK(result.start == start);
        FUZZ_CHECK(start + result.length <= text.size());
        const int count = result.classCounts[0] + result.classCounts[1] + result.classCounts[2];
        int phase3 = 0;
        // Made anew for each sentence, so the same finding may come up again in a later one.
        std::set<std::tuple<std::string, uint16_t, uint16_t, std::string>> seen;
        for (int i = 0; i < count; ++i) {
            char16_t name[64] = {};
            FUZZ_CHECK(GramGetErrorInformation(checker.handle, &result, static_cast<uint16_t>(i),
                                               name, nullptr, nullptr, 0, nullptr) == 0);
            // Findings of other rules count towards the index i but are held to none of the checks
            // below.
            if (!IsContextRule(name)) continue;
            ++phase3;
            std::vector<uint8_t> info(kGramErrorInfoSize, 0);
            FUZZ_CHECK(GramGetError(checker.handle, &block, &result, static_cast<uint16_t>(i),
                                    info.data()) == 0);
            uint16_t variants = 0;
            // The record is a plain byte buffer, so its fields are copied out rather than read
            // through a cast pointer, which could be misaligned.
            std::memcpy(&variants, info.data(), 2);
            FUZZ_CHECK(variants == 1);
            GramErrorVariant v;
            std::memcpy(&v, info.data() + kGramErrorVariantsAt, sizeof v);
            uint16_t position = 0, length = 0;
            for (uint16_t e = 0; e < v.editCount; ++e) {
                GramErrorEdit edit;
                std::memcpy(&edit, v.edits + e, sizeof edit);
                FUZZ_CHECK(edit.position >= result.start);
                // The sums are computed as int and cannot wrap at 65536. An edit may end exactly
                // at the sentence end: with start 10 and length 20, position 28 with length 2
                // passes and length 3 fails.
                FUZZ_CHECK(edit.position + edit.length <= result.start + result.length);
                if (e == 0) {
                    position = edit.position;
                    length = edit.length;
                }
            }
            // A finding is identified by its rule name, the place of its first edit and its
            // message. Without edits the place stays 0, 0, and a null message counts as empty
            // text. The emplace reports false for a repeat, which fails the check.
            FUZZ_CHECK(seen.emplace(velt::test::Utf8FromUtf16(name), position, length,
                                    v.message ? v.message : "")
                           .second);
        }
        FUZZ_CHECK(phase3 <= 60);
        // A zero step would check the same sentence again, so it ends the walk. Otherwise next is
        // relative to start: start 30 with next 25 goes on at 55.
        if (result.next == 0) break;
        start = static_cast<uint16_t>(start + result.next);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzcheck::Begin("context_fuzz", data, size);
    // Built on the first input and kept for the whole process, so the dictionary is opened once.
    static Checker checker;
    FUZZ_CHECK(checker.ready);
    std::string utf8;
    // Each pair of bytes gives a word and the gap after it: 4, 3 makes "ты, ", and so does 97, 3,
    // since 97 modulo 93 is 4. An odd last byte is ignored. The limit is tested before a pair is
    // added, so the text can pass 1500 bytes by one word and gap, still far below what the 16-bit
    // sizes and offsets hold.
    for (size_t i = 0; i + 1 < size && utf8.size() < 1500; i += 2) {
        utf8 += kWords[data[i] % (sizeof kWords / sizeof kWords[0])];
        utf8 += kGaps[data[i + 1] % (sizeof kGaps / sizeof kGaps[0])];
    }
    CheckText(checker, velt::test::Cp1251(utf8));
    return 0;
}
