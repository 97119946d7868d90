// The pattern matcher: one block of a pattern record (or a functor body) interpreted over the
// words of the sentence. The words are reached through PatternWordServices, so the matcher runs
// over the checker's sentence and over a scripted one alike. Every node index and literal offset
// is read through a bounds-checked view: a malformed record ends its run with 4.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engines/grammar/gram_pattern_format.h"

namespace velt::gram {

// Internal codes of the matcher; the phase returns every one of them as 4.
inline constexpr int32_t kPatternBoundPastWords = 432;
inline constexpr int32_t kPatternBadElement = 434;
inline constexpr int32_t kPatternBadPunctuation = 441;
inline constexpr int32_t kPatternBadGroup = 450;
inline constexpr int32_t kPatternBadBlockHead = 451;
inline constexpr int32_t kPatternBracketsFull = 455;
inline constexpr int32_t kPatternDeferredFull = 457;
inline constexpr int32_t kPatternMalformed = 4;     // an index or offset outside its record
inline constexpr uint16_t kPatternReportLast = 199; // the last word of a single-word report
inline constexpr int kPatternMaxWords = 60;
inline constexpr int kFunctorNesting = 8;

// What the tests of a pattern ask of the sentence. part is 1 or 2 (the parts of a hyphenated
// word). A nonzero answer is a service error and ends the run with that code.
class PatternWordServices {
public:
    virtual ~PatternWordServices() = default;
    virtual int32_t HasCategory(uint16_t word, int part, uint16_t code, bool* out) = 0;
    virtual int32_t TextEquals(uint16_t word, int part, const char* text, bool* out) = 0;
    virtual int32_t HasLemma(uint16_t word, int part, const char* name, bool* out) = 0;
    virtual int32_t MatchArticle(uint16_t word, int part, const char* wanted, bool* out) = 0;
    virtual int32_t PartCount(uint16_t word, uint16_t* out) = 0;
    // A grammatical-model condition on the word; first: the chain's first condition.
    virtual int32_t ModelCheck(uint16_t word, int part, uint16_t code, bool first, bool* out) = 0;
    // A condition code on the 9 code bytes of an inner phrase.
    virtual int32_t FeatureCode(uint16_t code, const uint8_t codes[9], bool* out) = 0;
    // Condition 587: a dictionary word whose letters are not all lower case.
    virtual int32_t NotAllLowerCase(uint16_t word, bool* out) = 0;
    virtual int32_t InnerPhrase(uint16_t word, uint16_t kind, bool* found, uint16_t* endWord,
                                uint8_t codes[9]) = 0;
    virtual int32_t SpanAroundInnerPhrase(uint16_t first, uint16_t last, bool* out) = 0;
    // The compacted text between the word and the next (at most 19 characters).
    virtual int32_t CompactTextAfter(uint16_t word, std::string* out) = 0;
};

// A node array and its data area, read through bounds checks.
class PatternNodes {
public:
    PatternNodes() = default;
    PatternNodes(const uint8_t* nodes, size_t nodeCount, const uint8_t* data, size_t dataSize)
        : nodes_(nodes), nodeCount_(nodeCount), data_(data), dataSize_(dataSize) {}
    // A record: its bytes from the length field, as far as they were read. False when the
    // record has no kind-16 node inside them or is shorter than 5 bytes.
    bool OpenRecord(const uint8_t* record, size_t size);

    size_t Count() const { return nodeCount_; }
    bool Node(size_t index, uint8_t* kind, uint16_t* operand) const;
    uint8_t Kind(size_t index) const; // 0xFF outside the array
    // The NUL-terminated literal at the offset, or null when it does not end inside the area.
    const char* Literal(uint16_t offset) const;
    const uint8_t* Data() const { return data_; }
    size_t DataSize() const { return dataSize_; }

private:
    const uint8_t* nodes_ = nullptr;
    size_t nodeCount_ = 0;
    const uint8_t* data_ = nullptr;
    size_t dataSize_ = 0;
};

// The FUNCTOR section as read: functor i's body behind its offset.
class FunctorSection {
public:
    FunctorSection() = default;
    FunctorSection(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {}
    // False when the functor does not lie whole inside the section.
    bool Functor(uint16_t index, PatternNodes* out) const;

private:
    const uint8_t* bytes_ = nullptr;
    size_t size_ = 0;
};

// Functor results per word and functor for one phase call: 1 + 2 result + 4 words consumed.
struct FunctorMemo {
    uint8_t results[kPatternMaxWords][kFunctorCount] = {};
};

struct BracketEntry {
    uint32_t type; // 1 plain, 2 starred, 3 optional, 4 compound
    uint16_t first;
    uint16_t last;
};

struct BracketList {
    static constexpr int kCapacity = 50;
    int count = 0;
    BracketEntry entries[kCapacity] = {};

    int32_t Append(uint32_t type, uint16_t word);
    void SetLast(uint16_t word);    // the newest entry
    void CloseGroup(uint16_t word); // the newest entry of type 3 or 4
    void Remove(int n);             // the n newest
};

// The first and last word of the n-th (from 1) recorded entry of the type; 455 when none.
int32_t FindBracket(const BracketList& list, int n, uint32_t type, uint16_t* first, uint16_t* last);

// Counts of the phase's work, for the benchmark: the records of each kind of entry tried and
// the functor calls the memo answered. The phase only adds to them.
struct PatternStats {
    uint64_t indexedRecords = 0; // records of 'i' entries matched
    uint64_t allRecords = 0;     // records of 'a' entries matched
    uint64_t functorCalls = 0;   // functor calls at a word the memo covers
    uint64_t memoHits = 0;       // of them, answered by the memo
};

struct PatternMatchInput {
    PatternWordServices* services = nullptr;
    const FunctorSection* functors = nullptr;
    FunctorMemo* memo = nullptr;
    PatternStats* stats = nullptr; // none: nothing counted
    uint16_t wordCount = 0;
    uint16_t bound = 0; // the word test kind 4 compares with
    bool recording = false;
    BracketList* brackets = nullptr; // with recording
};

struct PatternMatchResult {
    bool hit = false;
    uint16_t first = 0;
    uint16_t last = 0;
    bool more = true;
    uint16_t consumed = 0;
};

// One block, its top node at `top`: tried from successive start words. anchored: the bound is
// the trigger word, and a block with an anchor offset h starts at bound - h.
int32_t MatchPatternBlock(const PatternMatchInput& input, const PatternNodes& nodes, size_t top,
                          bool anchored, uint8_t part, PatternMatchResult* out);

// One run of a body from one start word.
int32_t MatchPatternNode(const PatternMatchInput& input, const PatternNodes& nodes,
                         size_t startNode, uint16_t startWord, uint8_t part,
                         PatternMatchResult* out, int functorDepth = 0);

} // namespace velt::gram
