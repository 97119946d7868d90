// Fuzz target of the grammar checker's error reporting. The first byte picks the subject: the
// variants GramGetError writes from a describer whose descriptions (kinds, message numbers,
// texts, arguments, edits with their words, offsets and texts, the wish for more) come from the
// input, over words laid out from the input too; the abbreviation list over an arbitrary block;
// or the message formatter over an arbitrary format and arguments. Nothing may be written past
// the host's 3077 bytes or a formatter's budget, every pointer handed back must lie in the
// host's buffer, and every answer must be one of the operation's codes.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engines/grammar/gram_errors.h"
#include "engines/grammar/gram_exports.h"
#include "engines/grammar/gram_wordtests.h"
#include "testsupport/gram_fixture.h"
#include "fuzz/fuzz_check.h"
#include "testsupport/gramscript.h"
#include "store/writers/scratch.h"

namespace {

using namespace velt::gram;

// The input as the describer reads it, byte after byte (zeros once it ends).
struct Reader {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t at = 0;
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    uint16_t Word() { return static_cast<uint16_t>(Byte() | Byte() << 8); }
    // The length byte is reduced modulo max + 1: with max 60, a byte of 130 gives 130 % 61 = 8
    // characters. If the input has already ended the text is empty; if it ends midway, the
    // remaining characters are 1.
    std::string Text(size_t max) {
        const size_t n = Byte() % (max + 1);
        std::string out;
        for (size_t i = 0; i < n; ++i)
            out += static_cast<char>(Byte() | 1); // no NUL inside
        return out;
    }
};
// Variants sets this and reads the words from it, then FuzzDescriber goes on from the same
// position, since its parameters have no place for a reader.
Reader g_reader;
// Owns the texts of the second and later edits, because a description holds bare pointers to them.
// They stay valid after FuzzDescriber returns, until its next successful call replaces them.
std::vector<std::string> g_editTexts;

int32_t FuzzDescriber(CVELT_Grammar*, uint8_t* more, uint8_t, const GramHit*, uint16_t,
                      GramErrorDescription* d) {
    Reader& r = g_reader;
    const uint8_t head = r.Byte();
    // This failure leaves the description and *more untouched. Variants accepts only 0, 2 and 13
    // from GramGetError, so 33 must not come out as its answer.
    if (head == 0xFF) return 33;
    d->kind = head & 7;
    d->messageNumber = r.Byte() % 4;
    const std::string text = r.Text(kGramDescriptionText - 1);
    std::memcpy(d->text, text.c_str(), text.size() + 1);
    // Arguments fill at most the 200 bytes the contract gives them.
    d->argCount = r.Byte() % 4;
    size_t used = 0;
    for (uint16_t i = 0; i < d->argCount; ++i) {
        const std::string arg = r.Text(60);
        // Three arguments at their longest take 3 * 61 = 183 bytes with their terminators, so this
        // limit matters only if the count or the length above is raised.
        if (used + arg.size() + 1 > kGramArgumentBytes) break;
        std::memcpy(d->args + used, arg.c_str(), arg.size() + 1);
        used += arg.size() + 1;
    }
    d->editCount = r.Byte() % (kGramMaxEdits + 1);
    // The pointer the caller put in the first edit is its own text space. It has to be read before
    // the loop, which overwrites that field.
    char* first = d->edits[0].text;
    // All strings are created before any pointer is taken. Growing the vector inside the loop
    // could move them and leave the earlier edits pointing at freed memory.
    g_editTexts.assign(d->editCount, std::string());
    for (uint16_t j = 0; j < d->editCount; ++j) {
        GramEditSpec& e = d->edits[j];
        e.mode = r.Byte() & 1;
        // Word numbers run from 0 to 79 whatever the sentence's word count is, so an edit may name
        // words the sentence does not have.
        e.firstWord = r.Word() % 80;
        e.wordCount = r.Word() % 80;
        // The cast makes half the values negative: 0xFFFF becomes -1.
        e.startOffset = static_cast<int16_t>(r.Word());
        e.endOffset = static_cast<int16_t>(r.Word());
        g_editTexts[j] = r.Text(kGramArgumentBytes - 1);
        if (g_editTexts[j].empty()) {
            e.text = nullptr;
        } else if (j == 0) {
            std::memcpy(first, g_editTexts[0].c_str(), g_editTexts[0].size() + 1);
            e.text = first;
        } else {
            e.text = g_editTexts[j].data();
        }
    }
    *more = r.Byte() & 1;
    return 0;
}

// Built once and kept for all inputs. The constructor returns early when a step fails, which
// leaves object null for Variants to notice. slots is declared after script, so it is destroyed
// first.
struct Grammar {
    velt::test::ScratchDir scratch;
    uint16_t handle = 0;
    CVELT_Grammar* object = nullptr;
    velt::test::GramScript script;
    std::unique_ptr<velt::test::ScopedGramScript> slots;
    Grammar() {
        const std::string path = scratch.file("test.lex");
        if (!velt::test::SaveBytes(path, GrammarDictionary().Build())) return;
        GramProcessAttach();
        const GramHostChars host = {183, 15, 172, 45, 151, 150, 133, 0, 13, 13};
        if (GramInit(&handle, &host, nullptr, nullptr) != 0) return;
        uint16_t language = 1049;
        if (GramOpenMdt(handle, path.c_str(), &language, 0, nullptr) != 0) return;
        object = LookUpHandle(handle);
        GramHit hit = {};
        hit.hitClass = 2;
        script.phases[2].hits = {hit};
        script.phases[2].endless = true;
        slots = std::make_unique<velt::test::ScopedGramScript>(script);
        GramSlots().describers[2] = FuzzDescriber;
    }
};

// GramCheck first runs over a fixed text to obtain one error. Only then are the words and sentence
// fields overwritten from the input, so GramGetError describes that error over a layout the check
// never produced.
void Variants(const uint8_t* data, size_t size) {
    static Grammar grammar;
    FUZZ_CHECK(grammar.object != nullptr);
    static const std::string text(200, 'a');
    GramTextBlock block{static_cast<uint16_t>(text.size()), 0, 1, text.c_str()};
    const GramCheckOptions options{{0, 0, 0, 1}};
    GramCheckResult result{};
    // The fixture outlives the input, so the count is reset to start each run from the same script
    // state.
    grammar.script.phases[2].calls = 0;
    FUZZ_CHECK(GramCheck(grammar.handle, 1, &options, &block, &result) == 1);
    // Words and the sentence's working text from the input's first bytes.
    g_reader = Reader{data, size, 0};
    GramWorkspace& w = grammar.object->Workspace();
    GramSentenceContext& c = grammar.object->Sentence();
    w.wordCount = g_reader.Byte() % (kSentenceWordLimit + 1);
    for (uint16_t i = 0; i < w.wordCount; ++i) {
        SentenceWord& s = w.words[i];
        s.sourcePosition = static_cast<int16_t>(g_reader.Word());
        s.sourceLength = g_reader.Byte();
        s.workingPosition = g_reader.Word();
        s.workingLength = g_reader.Byte();
    }
    for (size_t i = 0; i <= kGramPositionMapSize; ++i)
        w.positionMap[i] = static_cast<uint16_t>(i * 3 % 2000);
    // The three values are read independently and need not agree with each other or with the
    // block's 200 characters.
    c.textLength = g_reader.Word();
    c.sentenceEnd = g_reader.Word();
    c.chunkStart = g_reader.Word();
    // The last 64 bytes are a guard that must keep 0xEE. The part before it is zeroed, so the
    // count read below is 0 if nothing was written.
    std::vector<uint8_t> buffer(kGramErrorInfoSize + 64, 0xEE);
    std::memset(buffer.data(), 0, kGramErrorInfoSize);
    const uint16_t answer = GramGetError(grammar.handle, &block, &result, 0, buffer.data());
    FUZZ_CHECK(answer == 0 || answer == 2 || answer == 13);
    for (size_t i = kGramErrorInfoSize; i < buffer.size(); ++i)
        FUZZ_CHECK(buffer[i] == 0xEE);
    uint16_t count = 0;
    std::memcpy(&count, buffer.data(), 2);
    FUZZ_CHECK(count <= 4);
    // Accepts only ranges within the strings area, so a pointer into the header, the variant
    // records or the guard fails.
    const auto inside = [&](const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        return b >= buffer.data() + kGramErrorStringsAt &&
               b + n <= buffer.data() + kGramErrorInfoSize;
    };
    for (uint16_t v = 0; v < count; ++v) {
        GramErrorVariant variant;
        // Records lie 32 bytes apart in a plain byte buffer, so each is copied into a real variant
        // before its fields are used.
        std::memcpy(&variant, buffer.data() + kGramErrorVariantsAt + 32 * v, sizeof variant);
        FUZZ_CHECK(inside(variant.message, 1));
        FUZZ_CHECK(std::strlen(variant.message) <= 259);
        FUZZ_CHECK(variant.editCount <= kGramMaxEdits);
        if (variant.editCount == 0) continue;
        // Alignment and range are both checked before the loop reads an edit through this pointer.
        FUZZ_CHECK(reinterpret_cast<uintptr_t>(variant.edits) % alignof(GramErrorEdit) == 0);
        FUZZ_CHECK(inside(variant.edits, sizeof(GramErrorEdit) * variant.editCount));
        for (uint16_t j = 0; j < variant.editCount; ++j) {
            const char* t = variant.edits[j].text;
            if (t) FUZZ_CHECK(inside(t, std::strlen(t) + 1));
        }
    }
}

// The third input byte serves twice: it is the first byte of the list, and its low bit decides
// whether the end mark is added.
void Abbreviations(const uint8_t* data, size_t size) {
    static GramWorkspace workspace;
    if (size < 2) return;
    const size_t wordLength = data[0] % 16;
    const size_t nextLength = data[1] % 24;
    const size_t lists = size - 2;
    std::string block(reinterpret_cast<const char*>(data + 2), lists);
    for (char& ch : block)
        if (ch == '\r' || ch == '\n') ch = '\0';
    // A block whose end is lost: the walk must still stop at the buffer's end.
    const bool closed = lists == 0 || (data[2] & 1);
    if (closed) block += "\r\r";
    workspace.abbreviations.reset(new char[block.size() + 1]);
    std::memcpy(workspace.abbreviations.get(), block.data(), block.size());
    workspace.abbreviationSize = block.size();
    // Both words are cut from the block itself, so that matches are likely: in a 20-byte block the
    // word starts at 0 and the next one at 10.
    const std::string word = block.substr(0, std::min(wordLength, block.size()));
    const std::string next = block.substr(block.size() / 2, nextLength);
    // 9 lies outside the permitted 0 to 2, so a call that never sets the result fails the check.
    uint8_t out = 9;
    const int32_t code = FindInAbbreviationList(&workspace, word.data(), word.size(), next.data(),
                                                next.size(), &out);
    FUZZ_CHECK(code == 0 || code == 6);
    FUZZ_CHECK(out <= 2);
    if (code == 0 && word.empty() && out != 0) FUZZ_CHECK(false);
}

void Formatter(const uint8_t* data, size_t size) {
    if (size < 2) return;
    const size_t budget = 1 + data[0] % 120;
    const uint16_t count = data[1] % 5;
    const std::string rest(reinterpret_cast<const char*>(data + 2), size - 2);
    // Text before the first zero is the format, and what follows is the arguments. Without a zero
    // the whole rest is the format and the arguments stay empty strings.
    const size_t split = rest.find('\0');
    const std::string format = rest.substr(0, split);
    std::vector<char> args(kGramArgumentBytes + 8, '\0');
    if (split != std::string::npos) {
        const std::string tail = rest.substr(split + 1);
        // At least the last byte stays zero, so the argument block always ends terminated.
        std::memcpy(args.data(), tail.data(), std::min(tail.size(), args.size() - 1));
    }
    std::vector<char> out(budget + 16, '#');
    const int32_t code =
        FormatRuleMessage(out.data(), budget, format.c_str(), args.data(), args.size(), count);
    FUZZ_CHECK(code >= 0 && code <= 3);
    for (size_t i = budget; i < out.size(); ++i)
        FUZZ_CHECK(out[i] == '#');
    // Code 2 is the only answer that may leave the output without a terminator inside the budget.
    FUZZ_CHECK(std::memchr(out.data(), '\0', budget) != nullptr || code == 2);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Comes before the size test and the choice of subject, so that a failed check prints this
    // input and not the previous one.
    fuzzcheck::Begin("errors_fuzz", data, size);
    if (size < 1) return 0;
    switch (data[0] % 3) {
    case 0:
        Variants(data + 1, size - 1);
        break;
    case 1:
        Abbreviations(data + 1, size - 1);
        break;
    default:
        Formatter(data + 1, size - 1);
        break;
    }
    return 0;
}
