// Fuzz target of the rule phases 4 to 8 and the inner phrases. The first byte picks the subject:
// a sentence the input composes from Russian words, Latin letters, digits, brackets, quotes and
// runs of blanks and marks, checked in mode 1 (every edit inside the sentence, every gap edit of
// phase 4 inside its gap and the letters beside it); or a sentence of invented readings of any
// category and class numbers whose inner phrases are computed (every end inside the sentence).
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engines/grammar/gram_checker.h"
#include "engines/grammar/gram_exports.h"
#include "engines/grammar/gram_inner.h"
#include "engines/grammar/gram_sentence.h"
#include "testsupport/gram_fixture.h"
#include "fuzz/fuzz_check.h"
#include "testsupport/cp1251text.h"
#include "testsupport/gramsentence.h"
#include "store/writers/ruslex.h"
#include "store/writers/scratch.h"

namespace {

using namespace velt::gram;

// The real grammar dictionary when it is built, else the test dictionary.
struct Checker {
    velt::test::ScratchDir scratch;
    uint16_t handle = 0;
    bool ready = false;
    Checker() {
        std::string path = VELT_RUGRAM_LEX_DEFAULT;
        if (const char* data = std::getenv("VELT_DICT_DATA"); data && data[0])
            path = std::string(data) + "/rugram.lex";
        // A path from the environment is tested like the built-in one, so a missing file in either
        // place falls back to the test dictionary written into the scratch folder.
        if (!std::filesystem::exists(path)) {
            path = scratch.file("test.lex");
            if (!velt::test::SaveBytes(path, GrammarDictionary().Build())) return;
        }
        // The order matters: GramInit fills the handle that GramOpenMdt then takes. A return
        // before the last step leaves ready false, and Sentences stops on that at its first check.
        GramProcessAttach();
        RegisterGrammarChecker();
        const GramHostChars host = {183, 15, 172, 45, 151, 150, 133, 0, 13, 13};
        if (GramInit(&handle, &host, nullptr, nullptr) != 0) return;
        uint16_t language = 1049;
        ready = GramOpenMdt(handle, path.c_str(), &language, 0, nullptr) == 0;
    }
};

const char* const kWords[] = {
    "в",        "во",     "с",       "со",    "обо",     "над",      "мои",    "аисты",
    "радио",    "и",      "аудио",   "текст", "встречи", "Затем",    "Москве", "северо",
    "восток",   "дела",   "мне",     "льдом", "т",       "е",        "дом",    "большом",
    "буду",     "читать", "который", "двое",  "девушек", "спросить", "вопрос", "очень",
    "огромный", "никто",  "иной",    "не",    "кто",     "как",      "отец"};

// Each piece spends one byte on its kind and more on its content. Three of the eight kinds are
// words, and nothing is put between pieces, so two words in a row run together unless a blank,
// mark or other piece falls between them.
std::string Compose(fuzzcheck::Reader& in) {
    std::string text;
    const int pieces = 1 + in.Byte() % 24;
    for (int i = 0; i < pieces; ++i) {
        const uint8_t kind = in.Byte();
        switch (kind % 8) {
        case 0:
        case 1:
        case 2:
            // The modulus is the table's own length, so a word can be added without a change here,
            // but saved inputs may then pick other words.
            text += velt::test::Cp1251(kWords[in.Byte() % (sizeof kWords / sizeof kWords[0])]);
            break;
        case 3:
            text += std::string(1 + in.Byte() % 3, static_cast<char>('a' + in.Byte() % 26));
            break;
        case 4:
            text += static_cast<char>('0' + in.Byte() % 10);
            break;
        case 5:
            // The modulus equals the count of characters in the literal; a larger one would reach
            // its ending zero and put a zero byte into the text.
            text += "()[]{}\"'`~"[in.Byte() % 10];
            break;
        case 6:
            // A short run has 1 to 3 blanks, a long one 1 to 220. With 24 pieces, long runs alone
            // can reach 5280 bytes, which is why Sentences has to limit the size.
            text += std::string(1 + in.Byte() % (in.Byte() & 1 ? 3 : 220), ' ');
            break;
        default:
            text += ".,;:!?-"[in.Byte() % 7];
            break;
        }
    }
    return text;
}

// Composes one text and checks it sentence by sentence. The checker is built once per process and
// its handle serves every later input.
void Sentences(const uint8_t* data, size_t size) {
    static Checker checker;
    FUZZ_CHECK(checker.ready);
    fuzzcheck::Reader in{data, size};
    const std::string text = Compose(in);
    // The limit also keeps the casts of sizes and positions to uint16_t below from losing bits.
    if (text.empty() || text.size() > 4000) return;
    CVELT_Grammar* object = LookUpHandle(checker.handle);
    FUZZ_CHECK(object != nullptr);
    uint16_t start = 0;
    for (int sentence = 0; sentence < 40 && start < text.size(); ++sentence) {
        // The block spans the whole text and only its start moves, so result.start and the edit
        // positions are compared with offsets in the whole text, not in the sentence.
        const GramTextBlock block{static_cast<uint16_t>(text.size()), start, 1, text.c_str()};
        GramCheckOptions options{{0, 0, 1, 1}};
        GramCheckResult result{};
        const uint16_t answer = GramCheck(checker.handle, 1, &options, &block, &result);
        FUZZ_CHECK(answer == 0 || answer == 1 || answer == 5);
        // Answer 5 ends the walk before any field of the result is read.
        if (answer == 5) break;
        const size_t begin = result.start, end = static_cast<size_t>(result.start) + result.length;
        FUZZ_CHECK(end <= text.size());
        const int errors = result.classCounts[0] + result.classCounts[1] + result.classCounts[2];
        for (int i = 0; i < errors; ++i) {
            std::vector<uint8_t> info(kGramErrorInfoSize, 0);
            const uint16_t got = GramGetError(checker.handle, &block, &result,
                                              static_cast<uint16_t>(i), info.data());
            // order turns the report's index into a slot of the store, and phases and hits are
            // both read by slot. If order[0] is 3, the first error is described by phases[3] and
            // hits[3].
            const int phase = object->Store().phases[object->Store().order[i]];
            // The other phases' variants are their own targets' business: no crash is asked.
            if (phase >= 4 && phase <= 8) FUZZ_CHECK(got == 0);
            if (got != 0) continue;
            uint16_t count;
            std::memcpy(&count, info.data(), 2);
            // This must hold before the loop, because count decides how far into info the variants
            // are read.
            FUZZ_CHECK(count <= 4);
            for (uint16_t v = 0; v < count; ++v) {
                GramErrorVariant variant;
                // Variants lie 32 bytes apart, so variant 2 is read 64 bytes after the first.
                // Copying avoids reading a structure in place from a byte buffer.
                std::memcpy(&variant, info.data() + kGramErrorVariantsAt + 32 * v, sizeof variant);
                for (uint16_t j = 0; j < variant.editCount; ++j) {
                    const GramErrorEdit& edit = variant.edits[j];
                    FUZZ_CHECK(edit.position >= begin);
                    FUZZ_CHECK(edit.position + edit.length <= end);
                }
            }
            // Phase 4's gap edits: from the word's last letter to the next word's first.
            const GramErrorStore& store = object->Store();
            const uint8_t at = store.order[i];
            if (store.phases[at] != 4) continue;
            const GramHit& hit = store.hits[at];
            const GramWorkspace& w = object->Workspace();
            FUZZ_CHECK(hit.firstWord < w.wordCount);
            const SentenceWord& word = w.words[hit.firstWord];
            // The gap is counted from the end of the word to the next word, or to the sentence's
            // end after the last word. A word at 10 of length 4 with the next at 17 gives 17 - 14
            // = 3.
            const int gap =
                hit.firstWord + 1 < w.wordCount
                    ? w.words[hit.firstWord + 1].workingPosition -
                          (word.workingPosition + word.workingLength)
                    : object->Sentence().sentenceEnd - (word.workingPosition + word.workingLength);
            // more is cleared before each call, so a further variant is asked for only when
            // DescribeError sets it again, and never beyond four.
            for (uint8_t v = 0, more = 1; v < 4 && more; ++v) {
                char texts[kGramDescriptionText] = {}, args[kGramArgumentBytes + 8] = {},
                     first[kGramArgumentBytes + 8] = {};
                GramErrorDescription d = {};
                d.text = texts;
                d.args = args;
                d.edits[0].text = first;
                more = 0;
                if (object->DescribeError(4, &more, v, &hit, &d) != 0) break;
                for (int j = 0; j < d.editCount; ++j) {
                    const GramEditSpec& e = d.edits[j];
                    if (e.mode != 1 || e.wordCount != 2) continue;
                    // Offset -1 takes in the word's last letter, and an end offset of 1 the next
                    // word's first.
                    FUZZ_CHECK(e.startOffset >= -1 && e.startOffset <= gap);
                    // The end offset counts from the end of the gap, so the start may not pass it:
                    // with a gap of 3 and an end offset of -1, the start can be at most 2.
                    FUZZ_CHECK(e.endOffset <= 1 && e.startOffset <= gap + e.endOffset);
                }
            }
        }
        // Zero would leave start where it is and check the same sentence again.
        if (result.next == 0) break;
        // next is a distance from the current start: 25 and then 10 lead to offsets 25 and 35.
        start = static_cast<uint16_t>(start + result.next);
    }
}

void InnerPhrases(const uint8_t* data, size_t size) {
    static CVELT_Grammar* grammar = [] {
        CVELT_Grammar* made = nullptr;
        (void)CreateGrammarObject(1049, &made);
        return made;
    }();
    FUZZ_CHECK(grammar != nullptr);
    fuzzcheck::Reader in{data, size};
    std::vector<velt::test::GramWordSpec> words;
    const int count = 1 + in.Byte() % 12;
    for (int i = 0; i < count; ++i) {
        velt::test::GramWordSpec word;
        word.text = velt::test::RusText(kWords[in.Byte() % (sizeof kWords / sizeof kWords[0])]);
        word.gapAfter = in.Byte() % 5 == 0 ? ", " : " ";
        // A word may get no readings at all, so the phrase code also meets words without any.
        const int readings = in.Byte() % 4;
        for (int r = 0; r < readings; ++r) {
            velt::test::GramReadingSpec reading{static_cast<int16_t>(in.Byte() % 24)};
            reading.forms = {in.Byte() % 20, in.Byte() % 20};
            reading.stemLength = static_cast<uint8_t>(in.Byte() % 8);
            const int classes = in.Byte() % 6;
            for (int k = 0; k < classes; ++k)
                reading.classes.push_back(static_cast<int16_t>(in.Word() % 1000));
            word.readings.push_back(reading);
        }
        words.push_back(word);
    }
    void* out = nullptr;
    grammar->GetContext(0, &out);
    // The same out variable receives both pointers, so this one must be taken before the second
    // call.
    auto* context = static_cast<GramSentenceContext*>(out);
    grammar->GetContext(1, &out);
    auto* workspace = static_cast<GramWorkspace*>(out);
    velt::test::GramSentenceLayout layout;
    layout.Lay(workspace, context, words);
    const uint16_t n = workspace->wordCount;
    for (uint16_t w = 0; w < n; ++w) {
        for (uint16_t kind : {kInnerPrepositional, kInnerModifiers, kInnerNounPhrase, kInnerVerb}) {
            // The starting values would fail the checks below, so a call that returns 0 without
            // setting end or found is caught.
            uint16_t end = 0xFFFF;
            uint8_t found = 9;
            uint8_t bitmap[9];
            const int32_t code = ComputeInnerPhrase(grammar, n, w, &end, kind, &found, bitmap, 9);
            FUZZ_CHECK(code == 0 || code == 2 || code == 4);
            if (code != 0) continue;
            FUZZ_CHECK(found <= 1);
            // The end is the index of a word, and a phrase of one word ends at w itself.
            FUZZ_CHECK(end >= w && end < n);
        }
    }
    // The grammar object is static while the layout and words are gone on return, so the sentence
    // is taken out of it before the next input.
    workspace->wordCount = 0;
    workspace->text = nullptr;
    workspace->readings = nullptr;
    context->text = nullptr;
}

} // namespace

// The size is tested before the first byte is read. Only that byte's lowest bit counts: 3 runs
// InnerPhrases, 2 runs Sentences, and both get the bytes after it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzcheck::Begin("wordphases_fuzz", data, size);
    if (size < 1) return 0;
    if (data[0] & 1)
        InnerPhrases(data + 1, size - 1);
    else
        Sentences(data + 1, size - 1);
    return 0;
}
