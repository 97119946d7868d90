// The host's drive of a speller and a hyphenator over a whole text, written against two small
// ports so that the order of calls, the buffer walk and the findings are the same for the Win64
// program (ports over the exported function sets) and for the native tests (fakes).
//
// Spelling: the text is cut into host-sized buffers (never inside a word); each buffer is
// verified from its start, and after each finding again from the end of the flagged word, until
// the speller reports nothing more; each misspelt word gets its first suggestions. A flagged word
// that code page 1251 cannot hold is reported as such, never as misspelt: the speller cannot
// have looked it up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/velthost/textscan.h"

namespace velthost {

// Session call results (0, or an error) and the statuses a verify or suggestion call leaves in
// its result record.
namespace session {
inline constexpr uint32_t kOk = 0;
inline constexpr uint32_t kStatusUnknownWord = 1;
inline constexpr uint32_t kStatusChangeAlways = 2;
inline constexpr uint32_t kStatusChangeOnce = 3;
inline constexpr uint32_t kStatusCapitalisation = 5;
inline constexpr uint32_t kStatusNoMoreSuggestions = 8;
inline constexpr uint32_t kStatusMoreSuggestions = 9;
inline constexpr uint32_t kStatusRepeatedWord = 11;
// Spell states of a buffer.
inline constexpr uint32_t kStateContinues = 0x1;
inline constexpr uint32_t kStateStartsSentence = 0x2;
// Hyphenator session codes.
inline constexpr uint32_t kHyphNotAWord = 142;
inline constexpr uint32_t kHyphWordTooLong = 143;
} // namespace session

// A name for a session result code, for messages.
std::string DescribeSessionCode(uint32_t code);

struct VerifyAnswer {
    uint32_t status = 0;   // of the result record
    size_t errorStart = 0; // index into the buffer
    size_t errorLength = 0;
};

class SpellerPort {
public:
    virtual ~SpellerPort() = default;
    // Verifies buffer from start on; answers the call's result code.
    virtual uint32_t Verify(std::u16string_view buffer, size_t start, uint32_t spellState,
                            VerifyAnswer* answer) = 0;
    // At most max suggestions for one word, best first; answers the call's result code.
    virtual uint32_t Suggest(std::u16string_view word, size_t max,
                             std::vector<std::u16string>* suggestions) = 0;
};

class HyphenatorPort {
public:
    virtual ~HyphenatorPort() = default;
    // breaks[i] != 0: the word may be broken after its character i. Answers the call's result.
    virtual uint32_t Hyphenate(std::u16string_view word, std::vector<uint8_t>* breaks) = 0;
};

struct Finding {
    enum class Kind { Misspelt, Capitalisation, Repeated, OutsideCodePage, TooLong };
    Kind kind = Kind::Misspelt;
    size_t start = 0; // index into the whole text
    size_t length = 0;
    uint64_t line = 0;
    uint64_t column = 0;
    std::vector<std::u16string> suggestions;
};

// A call that failed: reported, and the rest of its buffer is left unchecked.
struct EngineFailure {
    std::string what; // "verify", "suggestions"
    uint32_t code = 0;
    uint64_t line = 0;
    uint64_t column = 0;
};

struct CheckTotals {
    uint64_t wordsChecked = 0; // words of the buffers handed to the speller
    uint64_t flagged = 0;      // misspelt, capitalisation, repeated
    uint64_t outsideCodePage = 0;
    uint64_t tooLong = 0;
    uint64_t failures = 0;
};

struct CheckOptions {
    size_t bufferUnits = kHostBufferUnits;
    size_t suggestions = 5; // per misspelt word; 0 asks for none
    bool askSuggestions = true;
    // The language writes its apostrophe as U+02BC too (Ukrainian), which the speller reads as
    // the plain one: a word with it is no word outside the code page.
    bool modifierApostrophe = false;
};

struct CheckSinks {
    std::function<void(const Finding&)> finding;
    std::function<void(const EngineFailure&)> failure;
    // Words handed over so far, after each buffer.
    std::function<void(uint64_t wordsDone)> progress;
};

CheckTotals CheckText(std::u16string_view text, SpellerPort* speller, const CheckOptions& options,
                      const CheckSinks& sinks);

// The text with mark inserted at every break the hyphenator gives (never after a hyphen, which is
// a break of its own). Words of 64 characters or more are left as they are. Failing calls other
// than "not a word of the language" are counted in failures.
std::u16string HyphenateText(std::u16string_view text, HyphenatorPort* hyphenator,
                             std::u16string_view mark, uint64_t* failures);

} // namespace velthost
