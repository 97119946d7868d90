// Fuzz target of the session speller set as a host drives it: a session over the speller's test
// dictionary takes a sequence of calls the input describes (verify, verify with automatic
// replacement, texts that continue the one before, empty texts, suggestions and their pages) with
// texts of words, blanks, no-break spaces, slashes, dashes, punctuation and letters the code page
// cannot hold, any start and count, string buffers and suggestion lists of any size (up to
// 0xFFFFFFFF entries claimed). Every buffer is on the heap and exactly as large as the call is
// told, so the sanitizer sees a unit written or read outside it. Any answer may come; positions
// must lie in the text, counts and lengths within what the call was given, and no component may
// be left behind.
//
// Input: byte 0 the options (bit 0 repeated words, bit 1 ratings, bit 2 one suggestion a call,
// bit 3 ignore capitals); then calls, each a head byte (low three bits the call, the rest its
// spell state and sizes) followed, for calls with a text, by a length byte and that many bytes
// of text, one unit each from a small table.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "engines/speller/api/exports.h"
#include "fuzz/fuzz_check.h"
#include "base/component.h"
#include "store/writers/scratch.h"
#include "testsupport/spelldict.h"

using namespace velt::test;

namespace {

// Units of the texts: letters of the dictionary's words, separators the word scanner knows and
// some it does not, and letters outside code page 1252.
const char16_t kUnits[] = {
    u'w', u'a', u'l',      u'k',      u'g',      u'r', u'e', u'n',      u't',      u'h',      u'o',
    u'f', u'd', u's',      u'b',      u'z',      u' ', u' ', u'\u00A0', u'/',      u'\u2014', u',',
    u'.', u'-', u'\u00AD', u'\u0105', u'\u0173', u'A', u'1', u')',      u'\u2026', u'\r'};
const uint32_t kListSizes[] = {0, 1, 2, 16, 0xFFFF, 0x10000, 0x10001, 0xFFFFFFFF};
const uint32_t kBufferSizes[] = {0, 1, 2, 3, 8, 64, 300, 1000};

struct Dictionary {
    ScratchDir scratch;
    std::u16string path;
    bool ok = false;
    Dictionary() {
        const std::string file = scratch.file("main.lex");
        ok = WriteSpellerDictionary(file);
        path.assign(file.begin(), file.end());
    }
};

// Reads the next byte of the input, 0 past its end.
struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool More() const { return at < size; }
    uint8_t Next() { return at < size ? data[at++] : 0; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzcheck::Begin("session_fuzz", data, size);
    static Dictionary* dictionary = new Dictionary(); // lives to the end
    if (!dictionary->ok) return 0;
    const int32_t live = VeltLiveReferences();
    Reader input{data, size};
    {
        const SpellerInitParams params = {0x03000000};
        uint64_t session = 0;
        FUZZ_CHECK(SpellerInit(&session, &params) == 0 && session != 0);
        SpellerLexInfo info = {dictionary->path.c_str(), 0, 4, 0};
        SpellerLexRecord record = {};
        FUZZ_CHECK(SpellerOpenLex(session, &info, &record) == 0);
        const uint64_t lexicon = record.handle;

        const uint8_t options = input.Next();
        const uint32_t bits = ((options & 1) ? 0x40u : 0u) | ((options & 2) ? 0x400u : 0u) |
                              ((options & 4) ? 0x10000u : 0u) | ((options & 8) ? 0x2u : 0u);
        FUZZ_CHECK(SpellerSetOptions(session, 0, bits) == 0);

        for (int calls = 0; input.More() && calls < 64; ++calls) {
            const uint8_t head = input.Next();
            const unsigned kind = head & 7;
            static const uint32_t kCommands[] = {2, 10, 2, 2, 3, 4, 3, 2};
            const uint32_t command = kCommands[kind];
            const uint32_t state = kind == 2 ? 1 : (head >> 3) & 3;
            // The text: none for an empty verify and for command 4.
            std::u16string text;
            if (kind != 3 && kind != 5) {
                const size_t length = input.Next() * (kind == 7 ? 4u : 1u);
                for (size_t i = 0; i < length && input.More(); ++i)
                    text += kUnits[input.Next() % (sizeof kUnits / sizeof kUnits[0])];
                // A long run of one kind of unit, as hosts hand over.
                if (kind == 7) text.append(300, kUnits[head % (sizeof kUnits / sizeof kUnits[0])]);
            }
            const uint8_t shape = input.Next();
            const uint32_t bufferSize = kBufferSizes[shape & 7];
            const uint32_t listSize = kListSizes[(shape >> 3) & 7];
            const uint64_t start = (shape >> 6) == 3 ? text.size() / 2 : 0;
            const uint64_t count = (shape >> 6) == 2 ? text.size() / 3 : text.size();

            auto owned = std::unique_ptr<char16_t[]>(new char16_t[text.size() ? text.size() : 1]);
            std::memcpy(owned.get(), text.data(), text.size() * sizeof(char16_t));
            auto strings = std::unique_ptr<char16_t[]>(new char16_t[bufferSize ? bufferSize : 1]());
            // Every string takes at least two units, so no more entries can be filled than this;
            // the host may claim a longer list.
            const size_t entries = bufferSize / 2 + 1;
            auto list = std::unique_ptr<SpellerSuggestion[]>(new SpellerSuggestion[entries]());
            SpellerCheckInput check = {text.empty() && (head & 0x40) ? nullptr : owned.get(),
                                       &lexicon,
                                       text.size(),
                                       1,
                                       state,
                                       static_cast<uint32_t>(start),
                                       count};
            SpellerCheckResult result = {};
            result.strings = bufferSize ? strings.get() : nullptr;
            result.size = bufferSize;
            result.list = list.get();
            result.listSize = listSize;
            const uint32_t status = SpellerCheck(session, command, &check, &result);
            if (status != 0) continue;
            FUZZ_CHECK(result.used <= bufferSize);
            FUZZ_CHECK(result.count <= listSize);
            FUZZ_CHECK(result.count <= entries);
            if (command == 2 || command == 10) {
                FUZZ_CHECK(result.checkedEnd <= text.size() || text.empty() ||
                           start >= text.size());
                if (result.status != 0) {
                    FUZZ_CHECK(result.errorPosition >= start);
                    FUZZ_CHECK(result.errorPosition + result.errorLength <= start + count);
                }
            }
        }
        FUZZ_CHECK(SpellerTerminate(session, 1) == 0);
    }
    FUZZ_CHECK(VeltLiveReferences() == live);
    return 0;
}
