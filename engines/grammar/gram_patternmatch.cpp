/*
 * Matches a pattern record against the words of a sentence by walking its nodes like a small
 * program. MatchPatternBlock chooses the start words and MatchPatternNode sets up a fresh Run for
 * each; Go moves from node to node, Element carries out one, and the tests put their questions to
 * the input's services. A run follows the main line to the block end, then works off the
 * alternatives it deferred, and hits when none is left. A functor node starts a nested run. A
 * nonzero status is an error and aborts; a mismatch is status 0 with hit false.
 */
#include "engines/grammar/gram_patternmatch.h"

#include <cstring>

namespace velt::gram {
namespace {

constexpr size_t kNone = static_cast<size_t>(-1);
constexpr int kMaxFrames = 7; // frame 0 the base, then six nested groups
// Counted per gap group, since opening a group sets retries_ back to 0; the restarts below are
// counted over the whole run.
constexpr int kMaxRetries = 100;
constexpr int kMaxRestarts = 5;
constexpr int kDeferredCapacity = 60;

bool IsWordTest(uint8_t kind) {
    // Relies on the order of the enum: functor to compound are the kinds 0 to 8.
    return kind <= kPnCompound;
}
bool IsPunctuationTest(uint8_t kind) {
    return kind >= kPnPunctText && kind <= kPnPunctGroup;
}
bool IsAlternativeMarker(uint8_t kind) {
    return kind == kPnAlternative || kind == kPnNegatedAlternative;
}

// State of one gap group: the node where its body is retried, the next word to retry it at, and
// how many deferred entries and brackets were added under it, so that a retry can take them back.
struct Frame {
    size_t resumeNode = kNone;
    uint16_t nextStart = 0;
    int deferredCount = 0;
    int bracketCount = 0;
};

// Alternatives put off until the main line has matched. The word, depth and frame are kept so that
// a failure among them can go back into the gap group they came from.
struct Deferred {
    size_t node;
    uint16_t word;
    int depth;
    Frame frame;
};

struct Position {
    uint16_t word;
    uint8_t part;
};

class Run {
public:
    Run(const PatternMatchInput& input, const PatternNodes& nodes, int functorDepth)
        : in_(input), nodes_(nodes), functorDepth_(functorDepth) {}

    int32_t Go(size_t startNode, uint16_t startWord, uint8_t part, PatternMatchResult* out);

private:
    uint8_t Kind(size_t node) const { return node == kNone ? 0xFF : nodes_.Kind(node); }
    uint16_t Operand(size_t node) const {
        uint8_t kind = 0;
        uint16_t operand = 0;
        return nodes_.Node(node, &kind, &operand) ? operand : 0;
    }
    size_t SkipConditions(size_t node) const {
        while (Kind(node) == kPnCondition)
            ++node;
        return node;
    }
    Frame& Current() { return frames_[depth_]; }

    // Goes to part 2 of the same word when the word has more than one part, otherwise to part 1 of
    // the next word.
    int32_t NextWordPart(Position* at) {
        uint16_t parts = 1;
        if (const int32_t code = in_.services->PartCount(at->word, &parts)) return code;
        if (parts > 1 && at->part == 1) {
            at->part = 2;
        } else {
            ++at->word;
            at->part = 1;
        }
        return 0;
    }

    int32_t ConditionChain(Position at, size_t node, bool phraseCodes, const uint8_t codes[9],
                           bool* result, size_t* stop);
    int32_t WordTest(Position at, size_t node, bool* result, uint16_t* n, size_t* last);
    int32_t SimpleTest(Position at, size_t node, bool* result, uint16_t* n, size_t* last);
    int32_t PunctuationTest(uint16_t word, size_t node, bool* result, size_t* last);
    int32_t Functor(uint16_t functor, bool* result, uint16_t* n);
    int32_t Element(bool* stop);
    int32_t RecordWordTest(uint8_t kind, uint16_t n);
    void Push(size_t node) {
        if (deferredCount_ >= kDeferredCapacity) return; // dropped (457), the run goes on
        deferred_[deferredCount_++] = {node, w_, depth_, Current()};
    }
    void RemoveDeferred(int n) { deferredCount_ = n > deferredCount_ ? 0 : deferredCount_ - n; }
    void RemoveFrameEntries() {
        RemoveDeferred(Current().deferredCount);
        Current().deferredCount = 0;
        if (recording_ && in_.brackets) in_.brackets->Remove(Current().bracketCount);
        Current().bracketCount = 0;
    }

    const PatternMatchInput& in_;
    const PatternNodes& nodes_;
    const int functorDepth_;

    size_t node_ = 0;
    uint16_t w_ = 0;
    uint8_t p_ = 1;
    // main_ holds until the block end is reached; after that the run only checks deferred
    // alternatives.
    bool result_ = true, main_ = true;
    // An advance is noted here and applied by Go before the next node, because that node may be a
    // block end or an advance node, which treat it differently.
    bool pendingAdvance_ = false;
    uint16_t advanceCount_ = 0, lastAdvance_ = 0;
    bool negate_ = false, negateNext_ = false;
    bool alternative_ = false;
    size_t alternativeEnd_ = kNone;
    bool gap_ = false, retry_ = false;
    int retries_ = 0, restarts_ = 0;
    bool option_ = false, savedRecording_ = false;
    // The position and recording state to return to when an option does not match.
    size_t optionContinuation_ = kNone;
    Position saved_{0, 1};
    bool recording_ = false;
    uint16_t first_ = 0;
    bool firstSet_ = false;
    size_t endMark_ = kNone, reportWord_ = kNone;
    uint16_t spanMark_ = 0;
    bool cacheValid_ = false, cacheHeld_ = false, cacheValue_ = false;
    uint16_t cacheWord_ = 0;
    bool starFlag_ = false, sevenFlag_ = false;
    bool pushed_ = false;
    bool havePopped_ = false;
    Deferred lastPopped_{};
    Position end_{0, 1};
    bool endedOnPart1_ = true, endPending_ = false;
    size_t lastTestNode_ = kNone;
    int depth_ = 0;
    Frame frames_[kMaxFrames];
    Deferred deferred_[kDeferredCapacity];
    int deferredCount_ = 0;
    PatternMatchResult* out_ = nullptr;
};

// Asks a row of condition nodes that must hold together. The result of the test in front comes in
// through result; if it is false, no condition is asked. Without an error, stop ends up at the
// first node behind the row, whether it held or not. A code above 10000 is negated: 10587 holds
// when check 587 does not.
int32_t Run::ConditionChain(Position at, size_t node, bool phraseCodes, const uint8_t codes[9],
                            bool* result, size_t* stop) {
    bool firstCondition = true;
    while (*result && Kind(node) == kPnCondition) {
        uint16_t code = Operand(node);
        const bool negated = code > kConditionNegated;
        if (negated) code = static_cast<uint16_t>(code - kConditionNegated);
        bool holds = false;
        int32_t status = 0;
        if (code == kConditionLetterCase)
            status = in_.services->NotAllLowerCase(at.word, &holds);
        else if (phraseCodes)
            status = in_.services->FeatureCode(code, codes, &holds);
        else
            status = in_.services->ModelCheck(at.word, at.part, code, firstCondition, &holds);
        if (status) return status;
        *result = negated ? !holds : holds;
        firstCondition = false;
        ++node;
    }
    while (Kind(node) == kPnCondition)
        ++node; // the rest of a chain that failed
    *stop = node;
    return 0;
}

// Runs one test with its conditions; last receives the first node behind them. The count n is
// added to and not set, so that a compound can sum it over its members. An inner phrase from word
// 4 to word 6 adds 2, the words past its first.
int32_t Run::SimpleTest(Position at, size_t node, bool* result, uint16_t* n, size_t* last) {
    uint8_t kind = 0;
    uint16_t operand = 0;
    if (!nodes_.Node(node, &kind, &operand)) return kPatternMalformed;
    uint8_t codes[9] = {};
    bool phraseCodes = false;
    int32_t status = 0;
    const auto literal = [&]() { return nodes_.Literal(operand); };
    switch (kind) {
    case kPnWordText:
    case kPnArticle:
    case kPnLemma: {
        const char* text = literal();
        if (!text) return kPatternMalformed;
        status = kind == kPnWordText  ? in_.services->TextEquals(at.word, at.part, text, result)
                 : kind == kPnArticle ? in_.services->MatchArticle(at.word, at.part, text, result)
                                      : in_.services->HasLemma(at.word, at.part, text, result);
        break;
    }
    case kPnInnerPhrase: {
        uint16_t endWord = at.word;
        status = in_.services->InnerPhrase(at.word, operand, result, &endWord, codes);
        if (!status && *result && endWord > at.word)
            *n = static_cast<uint16_t>(*n + endWord - at.word);
        phraseCodes = operand != 520;
        break;
    }
    case kPnCategory:
        status = in_.services->HasCategory(at.word, at.part, operand, result);
        break;
    case kPnBoundWord:
        *result = at.word == in_.bound;
        break;
    case kPnAnyWord:
        *result = true;
        break;
    case kPnPunctPresent: {
        std::string text;
        status = in_.services->CompactTextAfter(at.word, &text);
        *result = !text.empty();
        break;
    }
    case kPnOr:
        *result = true;
        break;
    default:
        return kPatternBadGroup;
    }
    if (status) return status;
    return ConditionChain(at, node + 1, phraseCodes, codes, result, last);
}

// Here last receives the final node used, conditions included, so that the caller's step of one
// lands behind the test. A compound's operand is the index of its group end. Inside, next-word
// nodes chain tests over successive positions, or nodes separate alternatives, and a nested
// compound is handled by recursion.
int32_t Run::WordTest(Position start, size_t node, bool* result, uint16_t* n, size_t* last) {
    *n = 0;
    if (Kind(node) != kPnCompound) {
        size_t stop = node;
        const int32_t status = SimpleTest(start, node, result, n, &stop);
        *last = stop - 1;
        return status;
    }
    const size_t end = Operand(node);
    if (end <= node || Kind(end) != kPnGroupEnd) return kPatternBadGroup;
    Position at = start;
    size_t current = node + 1;
    // The jump target after a failed member comes from the record and could point backwards, so
    // the passes are bounded. Running out of them counts as a failed compound.
    for (int guard = 0; guard < 4096; ++guard) {
        if (current >= end) return kPatternBadGroup;
        size_t behind = current;
        int32_t status = 0;
        if (Kind(current) == kPnCompound) {
            uint16_t inner = 0;
            size_t innerLast = current;
            status = WordTest(at, current, result, &inner, &innerLast);
            *n = static_cast<uint16_t>(*n + inner);
            behind = innerLast + 1;
        } else {
            status = SimpleTest(at, current, result, n, &behind);
        }
        if (status) return status;
        const uint8_t next = Kind(behind);
        if (*result) {
            // An or node or the group end completes an alternative. The conditions behind the
            // compound are asked of the start word, and their answer is final: if they fail, the
            // remaining alternatives are not tried.
            if (next == kPnGroupEnd || next == kPnOr) {
                // The chain behind the compound must hold too.
                size_t chainEnd = end + 1;
                if (Kind(end + 1) == kPnCondition) {
                    uint8_t none[9] = {};
                    if (const int32_t code =
                            ConditionChain(start, end + 1, false, none, result, &chainEnd))
                        return code;
                }
                *last = chainEnd - 1;
                return 0;
            }
            if (next != kPnNextWord) return kPatternBadGroup;
            if (const int32_t code = NextWordPart(&at)) return code;
            ++*n;
            current = behind + 1;
            continue;
        }
        // Words gathered by the failed alternative are given up; the next one begins at the start
        // word again.
        at = start;
        *n = 0;
        if (next == kPnGroupEnd) break;
        if (next == kPnNextWord) {
            const size_t target = Operand(behind);
            if (target == 0 || target > end + 1 || Kind(target - 1) == kPnGroupEnd) break;
            current = target;
            continue;
        }
        if (next == kPnOr) {
            current = behind + 1;
            continue;
        }
        return kPatternBadGroup;
    }
    *result = false;
    *last = SkipConditions(end + 1) - 1;
    return 0;
}

// Tests the compacted text behind the given word. A group alternates tests and separators, hence
// the step of two, and the first test that holds decides it. For a group, last is the group end
// whatever the result, so the walk leaves the group as a whole.
int32_t Run::PunctuationTest(uint16_t word, size_t node, bool* result, size_t* last) {
    std::string text;
    if (const int32_t status = in_.services->CompactTextAfter(word, &text)) return status;
    const auto one = [&](size_t at, bool* value) -> int32_t {
        const uint8_t kind = Kind(at);
        if (kind == kPnPunctPresent) {
            *value = !text.empty();
        } else if (kind == kPnPunctText) {
            const char* literal = nodes_.Literal(Operand(at));
            if (!literal) return kPatternMalformed;
            *value = text == literal;
        } else {
            return kPatternBadPunctuation;
        }
        return 0;
    };
    if (Kind(node) != kPnPunctGroup) {
        *last = node;
        return one(node, result);
    }
    const size_t end = Operand(node);
    if (end <= node || Kind(end) != kPnGroupEnd) return kPatternBadGroup;
    *last = end;
    for (size_t at = node + 1; at < end; at += 2) {
        if (const int32_t status = one(at, result)) return status;
        const uint8_t next = Kind(at + 1);
        if (next != kPnOr && next != kPnGroupEnd) return kPatternBadGroup;
        if (*result) return 0;
        if (next == kPnGroupEnd) return 0;
    }
    *result = false;
    return 0;
}

// A memo byte holds bit 0 for known, bit 1 for a hit and the word count above them: a hit over 3
// words is 1 + 2 + 12 = 15, a miss is 1. The count has six bits and is stored as 63 at most. The
// memo is read before the nesting limit is checked, so a known result is available at any depth.
int32_t Run::Functor(uint16_t functor, bool* result, uint16_t* n) {
    if (!in_.functors || functor >= kFunctorCount) return kPatternMalformed;
    uint8_t* memo = in_.memo && w_ < kPatternMaxWords ? &in_.memo->results[w_][functor] : nullptr;
    if (memo && in_.stats) ++in_.stats->functorCalls;
    if (memo && (*memo & 1)) {
        if (in_.stats) ++in_.stats->memoHits;
        *result = (*memo & 2) != 0;
        *n = static_cast<uint16_t>(*memo >> 2);
        return 0;
    }
    if (functorDepth_ >= kFunctorNesting) return kPatternMalformed;
    PatternNodes body;
    if (!in_.functors->Functor(functor, &body)) return kPatternMalformed;
    // The nested run gets no bracket list, so its tests leave the caller's entries alone, and its
    // bound word is the last word of the sentence. It starts at node 1, behind the functor's head
    // node.
    PatternMatchInput nested = in_;
    nested.bound = in_.wordCount ? static_cast<uint16_t>(in_.wordCount - 1) : 0;
    nested.recording = false;
    nested.brackets = nullptr;
    PatternMatchResult run;
    if (const int32_t status = MatchPatternNode(nested, body, 1, w_, 1, &run, functorDepth_ + 1))
        return status;
    *result = run.hit;
    *n = run.hit ? run.consumed : 0;
    if (memo) *memo = static_cast<uint8_t>(1 | (run.hit ? 2 : 0) | ((*n > 63 ? 63 : *n) << 2));
    return 0;
}

// Adds the spans of a passed test. Functor, category, inner phrase, lemma and any-word tests add
// an entry of type 2, a compound one of type 4, and each test recorded here adds one of type 1. An
// inner phrase at word 5 with n = 2 gives 5 to 7 in both of its entries. The frame's bracketCount
// rises with each entry, so that a retry removes the right number.
int32_t Run::RecordWordTest(uint8_t kind, uint16_t n) {
    BracketList& list = *in_.brackets;
    const uint16_t spanEnd = static_cast<uint16_t>(w_ + n);
    if (kind <= kPnLemma || kind == kPnAnyWord) {
        starFlag_ = true;
        ++Current().bracketCount;
        if (const int32_t status = list.Append(2, w_)) return status;
        if (n > 0 && kind != kPnFunctor) list.SetLast(spanEnd);
    } else if (kind == kPnCompound) {
        ++Current().bracketCount;
        if (const int32_t status = list.Append(4, w_)) return status;
        list.CloseGroup(spanEnd);
    }
    ++Current().bracketCount;
    if (const int32_t status = list.Append(1, w_)) return status;
    // A functor's count is the words it took; a word test's the words past its first.
    if (kind == kPnFunctor && n > 1)
        list.SetLast(static_cast<uint16_t>(w_ + n - 1));
    else if (kind != kPnFunctor && n > 0)
        list.SetLast(spanEnd);
    return 0;
}

// One element at the current node; *stop ends the run (out_->hit says how).
int32_t Run::Element(bool* stop) {
    const uint8_t kind = Kind(node_);
    if (IsWordTest(kind) || IsPunctuationTest(kind)) {
        uint16_t n = 0;
        starFlag_ = false;
        const size_t testNode = node_;
        size_t last = node_;
        if (kind == kPnCompound)
            last = Operand(node_);
        else if (kind == kPnPunctGroup)
            last = Operand(node_);
        // Looks behind the test and its conditions for an alternative or advance node, which
        // decides further down how the word position moves. It is worked out first because
        // WordTest changes node_.
        const size_t behind = SkipConditions(last + 1);
        const bool followedByAlternative =
            IsAlternativeMarker(Kind(behind)) || Kind(behind) == kPnAdvance;
        if (IsWordTest(kind)) {
            cacheValid_ = false;
            if (kind == kPnFunctor) {
                if (const int32_t status = Functor(Operand(node_), &result_, &n)) return status;
            } else {
                Position at{w_, p_};
                if (const int32_t status = WordTest(at, node_, &result_, &n, &node_)) return status;
            }
        } else {
            // The main line has already moved past the word it tested, so the text to check lies
            // behind word w_ - 1. In an alternative of the main line the word has not moved yet,
            // and the text behind w_ is read, as it is at word 0.
            const uint16_t word = (w_ == 0 || (main_ && alternative_ && !retry_))
                                      ? w_
                                      : static_cast<uint16_t>(w_ - 1);
            // The result held for a word is taken over by another main-line test at that word once
            // a word test, gap, option, span test or advance has cleared cacheValid_. Moving the
            // word or meeting an alternative marker drops it altogether.
            const bool useCache = main_ && cacheHeld_ && cacheWord_ == word &&
                                  (!cacheValid_ || (alternative_ && !retry_));
            size_t lastNode = node_;
            if (useCache) {
                result_ = cacheValue_;
                lastNode = kind == kPnPunctGroup ? Operand(node_) : node_;
            } else if (const int32_t status = PunctuationTest(word, node_, &result_, &lastNode)) {
                return status;
            }
            node_ = lastNode;
            cacheHeld_ = true;
            cacheValid_ = true;
            cacheWord_ = word;
            cacheValue_ = result_;
        }
        // Applied after the result was cached, so the cache holds the plain answer without the
        // negation.
        if (negate_) result_ = !result_;
        // Only passed main-line tests outside alternatives and options fix the start of the match
        // and add brackets.
        if (main_ && !alternative_ && !option_ && result_ && kind <= kPnCompound) {
            if (!firstSet_) {
                first_ = w_;
                firstSet_ = true;
            }
            if (recording_ && in_.brackets)
                if (const int32_t status = RecordWordTest(kind, n)) return status;
        }
        lastTestNode_ = node_ + 1;
        // No later start can do better once the last word has been tested, so more tells
        // MatchPatternBlock to stop sliding. The comma expression sets stop and returns status 0:
        // the run ends without an error.
        if (in_.wordCount && w_ == in_.wordCount - 1) {
            out_->more = false;
            if (!result_) return *stop = true, 0;
        }
        if (!result_) {
            alternative_ = false;
            if (retry_) return *stop = true, 0;
            // A deferred alternative failed. The run returns to the main line with the frame saved
            // for that entry, and since result_ is still false, Go's tail retries the gap group
            // or, at depth 0, gives up. The zeroed count keeps that retry from taking further
            // entries off the deferred list.
            if (!main_) {
                if (restarts_ >= kMaxRestarts || !havePopped_) return *stop = true, 0;
                main_ = true;
                lastPopped_.frame.deferredCount = 0;
                ++restarts_;
                node_ = lastPopped_.node;
                depth_ = lastPopped_.depth;
                frames_[depth_] = lastPopped_.frame;
                pushed_ = true;
                return 0;
            }
            if (!gap_) return 0; // the tail retries the group
            if (depth_ == 0) return *stop = true, 0;
            // The first test of a gap's continuation failed, so the body gets its turn on this
            // word. For part 1 t is w_, for part 2 it is w_ + 1. A position before nextStart was
            // already dealt with, and going back to it could loop.
            const int t = w_ - 1 + p_;
            if (t < Current().nextStart) return *stop = true, 0;
            Current().nextStart = static_cast<uint16_t>(t);
            if (retries_ < kMaxRetries) {
                ++retries_;
                gap_ = false;
                node_ = Current().resumeNode;
                pendingAdvance_ = false;
                alternative_ = true;
                retry_ = true;
                if (recording_ && in_.brackets && (starFlag_ || sevenFlag_))
                    in_.brackets->Remove(2);
            } else {
                node_ = Current().resumeNode;
                if (Kind(node_) != kPnAdvance) {
                    Push(node_);
                    node_ = Operand(node_);
                }
            }
            result_ = true;
            advanceCount_ = 1;
            pendingAdvance_ = true;
            pushed_ = true;
            if (Kind(node_) == kPnListEnd) return *stop = true, 0;
            return 0;
        }
        // Turns the count into words to move: a word test covers n + 1, a functor n and
        // punctuation none. A phrase over words 4 to 6 has n = 2 and moves 3; a functor that took
        // 3 words has n = 3 and also moves 3.
        if (main_ && advanceCount_ == 0) {
            advanceCount_ = IsPunctuationTest(kind) ? 0
                            : kind == kPnFunctor    ? n
                                                    : static_cast<uint16_t>(n + 1);
            lastAdvance_ = advanceCount_;
            out_->consumed = static_cast<uint16_t>(out_->consumed + advanceCount_);
        }
        if (!followedByAlternative || option_ || alternative_) {
            pendingAdvance_ = !IsPunctuationTest(kind) && !followedByAlternative;
            // A passed test has settled the gap, so a later failure goes through the tail's
            // backtracking and not through the branch for a failed first test.
            gap_ = false;
        } else if (kind < kPnBoundWord && main_) {
            // The main line jumps to the node the marker names and leaves the alternatives for
            // later. The entry is pushed before the word moves, so they are checked from the
            // tested word.
            Push(testNode);
            ++Current().deferredCount;
            node_ = Operand(behind);
            pushed_ = true;
            pendingAdvance_ = true;
            gap_ = false;
        }
        sevenFlag_ = kind == kPnAnyWord || (sevenFlag_ && alternative_);
        alternative_ = false;
        return 0;
    }
    switch (kind) {
    case kPnSentenceStart:
        result_ = (w_ == 0) != negate_;
        alternative_ = false;
        return 0;
    case kPnSentenceEnd: {
        // The main line stands past its last tested word, while an alternative still stands on it;
        // hence the extra 1.
        const bool atEnd = alternative_ ? w_ + 1 >= in_.wordCount : w_ >= in_.wordCount;
        result_ = atEnd != negate_;
        if (!result_ && !negate_ && !gap_) return *stop = true, 0;
        alternative_ = false;
        return 0;
    }
    // The continuation-first form tries what follows the gap before its body, so the gap may be
    // empty. The body-first form sets retry_, and a failing body then ends the run, so it must
    // match at least once. Beyond six nested groups no new frame is opened and the deepest one is
    // shared, with its old resume node.
    case kPnGapContinuationFirst:
    case kPnGapBodyFirst: {
        retries_ = 0;
        cacheValid_ = false;
        pushed_ = true;
        const size_t behind = node_ + 1;
        lastTestNode_ = behind;
        if (depth_ < kMaxFrames - 1) {
            ++depth_;
            Current() = Frame{};
            Current().resumeNode = behind;
        }
        if (kind == kPnGapBodyFirst) {
            node_ = behind;
            retry_ = true;
        } else {
            node_ = static_cast<size_t>(Operand(node_)) + 1;
            gap_ = true;
            alternative_ = false;
        }
        if (Kind(node_) != kPnListEnd) {
            Current().nextStart =
                kind == kPnGapContinuationFirst ? w_ : static_cast<uint16_t>(w_ + 1);
            Current().deferredCount = 0;
            Current().bracketCount = 0;
        }
        return 0;
    }
    case kPnSpanFirst:
        // Before the first passed test there is nothing to move: that test will set first_ itself.
        if (firstSet_) first_ = w_;
        return 0;
    case kPnSpanLast:
        endMark_ = w_ ? w_ - 1u : 0u;
        return 0;
    case kPnAlternative:
    case kPnNegatedAlternative:
        cacheValid_ = false;
        cacheHeld_ = false;
        alternative_ = true;
        // Operand 0 keeps the end set by an earlier marker.
        if (Operand(node_)) alternativeEnd_ = Operand(node_);
        if (kind == kPnNegatedAlternative) negateNext_ = true;
        return 0;
    case kPnOptionOpen:
        cacheValid_ = false;
        option_ = true;
        optionContinuation_ = Operand(node_);
        savedRecording_ = recording_;
        // The option's whole span is recorded as one entry of type 3, which the closing node
        // completes. Recording is off in between, so the tests inside add no entries of their own.
        if (recording_ && in_.brackets) {
            ++Current().bracketCount;
            if (const int32_t status = in_.brackets->Append(3, w_)) return status;
        }
        saved_ = {w_, p_};
        recording_ = false;
        return 0;
    case kPnOptionClose:
        option_ = false;
        recording_ = savedRecording_;
        if (recording_ && in_.brackets) in_.brackets->CloseGroup(w_);
        return 0;
    case kPnSpanMark:
        spanMark_ = w_;
        return 0;
    case kPnSpanTest: {
        cacheValid_ = false;
        // An empty span fails. With the mark at 3 and w_ at 6, words 3 to 5 are passed on.
        if (w_ == 0 || w_ <= spanMark_) {
            result_ = false;
            return 0;
        }
        return in_.services->SpanAroundInnerPhrase(spanMark_, static_cast<uint16_t>(w_ - 1),
                                                   &result_);
    }
    // Ends a pass through the gap's body: one word is consumed and, with gap_ set, the
    // continuation is tried on the next word. If it fails, the body is tried there in turn.
    case kPnAdvance:
        retry_ = false;
        cacheValid_ = false;
        advanceCount_ = 1;
        pendingAdvance_ = true;
        gap_ = true;
        alternative_ = false;
        return 0;
    case kPnSecondPart:
        if (p_ != 2) return *stop = true, 0;
        return 0;
    case kPnReport:
        reportWord_ = w_ ? w_ - 1u : 0u;
        return 0;
    default:
        return kPatternBadElement;
    }
}

int32_t Run::Go(size_t startNode, uint16_t startWord, uint8_t part, PatternMatchResult* out) {
    out_ = out;
    *out = PatternMatchResult{};
    node_ = startNode;
    w_ = startWord;
    p_ = part == 2 ? 2 : 1;
    first_ = startWord;
    end_ = {w_, p_};
    recording_ = in_.recording && in_.brackets;
    // Every pass either moves a node forward, pops a deferred entry (at most 60 a push) or
    // restarts (at most 5); the bound only keeps a malformed record from spinning.
    for (long steps = 0; Kind(node_) != kPnListEnd; ++steps) {
        if (steps > 200000) return kPatternMalformed;
        // Checked before the pending advance is applied, so end_ may still stand on the last
        // tested word; endPending_ remembers which case it was. This also lets a match end on the
        // last word without running into the check for words past the end.
        if (result_ && main_ && Kind(node_) == kPnBlockEnd) {
            main_ = false;
            endedOnPart1_ = p_ == 1;
            endPending_ = pendingAdvance_;
            end_ = {w_, p_};
            depth_ = 0;
            alternativeEnd_ = kNone;
            node_ = kNone;
        }
        // When the main line ends, node_ and alternativeEnd_ are both kNone, so control comes here
        // at once. Deferred entries are taken newest first, and an empty list is the hit. A popped
        // entry is moved on to its alternative marker, whose operand tells where its alternatives
        // end.
        if (!main_ && !alternative_ && node_ == alternativeEnd_) {
            if (deferredCount_ == 0) {
                out->hit = true;
                break;
            }
            lastPopped_ = deferred_[--deferredCount_];
            havePopped_ = true;
            w_ = lastPopped_.word;
            p_ = 1;
            node_ = lastPopped_.node;
            if (Kind(node_) == kPnListEnd) return 0;
            if (!IsAlternativeMarker(Kind(node_))) ++node_;
            if (Kind(node_) == kPnListEnd) return 0;
            node_ = SkipConditions(node_);
            alternativeEnd_ = Operand(node_);
        } else if (main_ && pendingAdvance_) {
            alternativeEnd_ = kNone;
            // An advance node sets its own count of one, so the pending move is left to it;
            // applying both would skip a word.
            if (Kind(node_) != kPnAdvance) {
                w_ = static_cast<uint16_t>(w_ + advanceCount_);
                p_ = 1;
                advanceCount_ = 0;
                pendingAdvance_ = false;
                cacheHeld_ = false;
                cacheValid_ = false;
            }
        }
        if (node_ == kNone) return kPatternBadElement;
        const uint8_t kind = Kind(node_);
        if (kind == 0xFF) return kPatternMalformed;
        // Past the last word only nodes that can still be decided there go on: a sentence end, a
        // gap that may be empty, alternatives and a span test. For the others this start fails,
        // and so would later ones.
        if (w_ >= in_.wordCount && kind != kPnSentenceEnd && kind != kPnGapContinuationFirst &&
            !IsAlternativeMarker(kind) && kind != kPnSpanTest) {
            out->more = false;
            return 0;
        }
        result_ = true;
        bool stop = false;
        if (const int32_t status = Element(&stop)) return status;
        if (stop) return 0;
        // The tail.
        if (alternative_) pendingAdvance_ = false;
        // Carries the negation from its marker to the element that follows, and drops it after
        // that one.
        negate_ = negateNext_;
        negateNext_ = false;
        // A failed option is no mismatch: the run returns to the word where the option opened and
        // goes on behind it.
        if (!result_ && option_ && Kind(node_) != kPnSpanMark) {
            cacheHeld_ = false;
            cacheValid_ = false;
            result_ = true;
            node_ = optionContinuation_ + 1;
            if (Kind(node_) == kPnListEnd) return 0;
            w_ = saved_.word;
            p_ = saved_.part;
            recording_ = savedRecording_;
            option_ = false;
        } else {
            // Backtracking: the gap's body takes one more word and the continuation starts over
            // behind it. Say a gap opened at word 4, and the continuation matched word 4 but
            // failed on word 5: w_ returns to 4, nextStart becomes 5, and the body is tried on
            // word 4. What was deferred and recorded in the failed attempt is removed first.
            // Outside a gap group there is nothing to retry.
            if (!result_ && !retry_) {
                if (depth_ == 0) return 0;
                w_ = Current().nextStart;
                p_ = 1;
                ++Current().nextStart;
                const size_t resume = Current().resumeNode;
                RemoveFrameEntries();
                if (retries_ < kMaxRetries) {
                    ++retries_;
                    retry_ = true;
                    gap_ = true;
                    pendingAdvance_ = false;
                    node_ = resume;
                } else {
                    Push(resume);
                    advanceCount_ = 1;
                    pendingAdvance_ = true;
                    node_ = IsAlternativeMarker(Kind(resume)) ? Operand(Operand(resume)) + 1u
                                                              : lastTestNode_;
                }
                if (Kind(node_) == kPnListEnd) return 0;
                pushed_ = true;
            } else if (!result_ && retry_) {
                return 0;
            }
            // pushed_ means that node_ was already set to the node to run next.
            if (result_ && !pushed_) ++node_;
            if (Kind(node_) == kPnListEnd) return 0;
        }
        pushed_ = false;
    }
    if (!out->hit) return 0;
    // Works back to the last word covered. Take two one-word tests on words 3 and 4. If the block
    // ends right there, end_ is 4 with the advance pending: 4 - 1 + 1 = 4. If a sentence-end node
    // follows, the word has moved to 5 and nothing is pending: 5 - 1 = 4.
    int last = end_.word;
    if (endedOnPart1_) {
        last -= lastAdvance_;
        if (endPending_) ++last;
        if (last < first_) last = first_;
        if (last >= in_.wordCount) --last;
    }
    if (last < 0) last = 0;
    out->first = first_;
    out->last = static_cast<uint16_t>(last);
    // An explicit end mark overrides the computed word. A report node overrides both ends, and
    // kPatternReportLast then stands in place of a word index.
    if (endMark_ != kNone) out->last = static_cast<uint16_t>(endMark_);
    if (reportWord_ != kNone) {
        out->first = static_cast<uint16_t>(reportWord_);
        out->last = kPatternReportLast;
    }
    return 0;
}

} // namespace

bool PatternNodes::OpenRecord(const uint8_t* record, size_t size) {
    *this = PatternNodes{};
    // Five bytes are the least a record can have: the length and one node. The scan looks at the
    // kind byte of each node up to the first list end, and what follows within the usable size is
    // the data area. Without a list end the record is refused and the object stays empty.
    if (!record || size < 5) return false;
    const size_t length = static_cast<size_t>(record[0] | record[1] << 8);
    if (length < 5) return false;
    const size_t usable = length < size ? length : size;
    for (size_t count = 1; 2 + 3 * count <= usable; ++count)
        if (record[2 + 3 * (count - 1)] == kPnListEnd) {
            *this = PatternNodes(record + 2, count, record + 2 + 3 * count, usable - 2 - 3 * count);
            return true;
        }
    return false;
}

bool PatternNodes::Node(size_t index, uint8_t* kind, uint16_t* operand) const {
    if (index >= nodeCount_) return false;
    *kind = nodes_[3 * index];
    *operand = static_cast<uint16_t>(nodes_[3 * index + 1] | nodes_[3 * index + 2] << 8);
    return true;
}

uint8_t PatternNodes::Kind(size_t index) const {
    return index < nodeCount_ ? nodes_[3 * index] : 0xFF;
}

const char* PatternNodes::Literal(uint16_t offset) const {
    if (offset >= dataSize_) return nullptr;
    // The literal must end with a zero byte inside the data area, because callers use it as a C
    // string.
    if (!std::memchr(data_ + offset, 0, dataSize_ - offset)) return nullptr;
    return reinterpret_cast<const char*>(data_ + offset);
}

bool FunctorSection::Functor(uint16_t index, PatternNodes* out) const {
    if (!bytes_ || index >= kFunctorCount || size_ < kFunctorBase) return false;
    // The section begins with two-byte offsets, one per functor. The operand of a functor's first
    // node is the index of its last node: with 4 there are 5 nodes, so the data begins 15 bytes
    // further on. The last node has to be a list end, which stops Go at the end of the body.
    const size_t at =
        kFunctorBase + static_cast<size_t>(bytes_[2 * index] | bytes_[2 * index + 1] << 8);
    if (at + 3 > size_) return false;
    const size_t last = static_cast<size_t>(bytes_[at + 1] | bytes_[at + 2] << 8);
    const size_t data = at + 3 * (last + 1);
    if (last < 2 || data > size_) return false;
    *out = PatternNodes(bytes_ + at, last + 1, bytes_ + data, size_ - data);
    return out->Kind(last) == kPnListEnd;
}

int32_t BracketList::Append(uint32_t type, uint16_t word) {
    if (count >= kCapacity) return kPatternBracketsFull;
    entries[count++] = {type, word, word};
    return 0;
}

void BracketList::SetLast(uint16_t word) {
    if (count > 0) entries[count - 1].last = word;
}

void BracketList::CloseGroup(uint16_t word) {
    // Searches from the end, so the group opened most recently is closed.
    for (int i = count - 1; i >= 0; --i)
        if (entries[i].type == 3 || entries[i].type == 4) {
            entries[i].last = word;
            return;
        }
}

void BracketList::Remove(int n) {
    // Removing more than there is empties the list; a negative n removes nothing.
    count = n >= count ? 0 : count - (n > 0 ? n : 0);
}

int32_t FindBracket(const BracketList& list, int n, uint32_t type, uint16_t* first,
                    uint16_t* last) {
    // Counts from 1: n = 2 finds the second entry of the type. If there is none, first and last
    // stay as they were and the full-list code is returned.
    int seen = 0;
    for (int i = 0; i < list.count && i < BracketList::kCapacity; ++i)
        if (list.entries[i].type == type && ++seen == n) {
            *first = list.entries[i].first;
            *last = list.entries[i].last;
            return 0;
        }
    return kPatternBracketsFull;
}

int32_t MatchPatternNode(const PatternMatchInput& input, const PatternNodes& nodes,
                         size_t startNode, uint16_t startWord, uint8_t part,
                         PatternMatchResult* out, int functorDepth) {
    if (!input.services || !out) return kPatternMalformed;
    Run run(input, nodes, functorDepth);
    return run.Go(startNode, startWord, part, out);
}

int32_t MatchPatternBlock(const PatternMatchInput& input, const PatternNodes& nodes, size_t top,
                          bool anchored, uint8_t part, PatternMatchResult* out) {
    if (!out) return kPatternMalformed;
    *out = PatternMatchResult{};
    uint8_t kind = 0;
    uint16_t lastNode = 0;
    if (!nodes.Node(top, &kind, &lastNode)) return kPatternMalformed;
    if (kind != kPnGuardBlock && kind != kPnConditionBlock && kind != kPnPatternBlock)
        return kPatternBadBlockHead;
    uint8_t endKind = 0, headerKind = 0;
    uint16_t anchor = 0, minimum = 0, header = 0;
    // The block head's operand leads to the block end, whose operand is the anchor. The node
    // behind the head carries the minimum that limits the start words below.
    if (lastNode <= top + 1 || !nodes.Node(lastNode, &endKind, &anchor) || endKind != kPnBlockEnd ||
        !nodes.Node(top + 1, &headerKind, &minimum))
        return kPatternMalformed;
    // One optional header node may stand before the body and is not part of the matching.
    size_t body = top + 2;
    if (nodes.Node(body, &headerKind, &header) &&
        (headerKind == kPnAlternateMessages || headerKind == kPnBlockHeader))
        ++body;
    if (anchored && input.wordCount < input.bound) return kPatternBoundPastWords;
    uint16_t start = 0;
    // The anchor is how far before the bound word the first attempt starts: bound 5 and anchor 2
    // give word 3. The result does not go below word 0.
    if (anchored && anchor != kPatternUnanchored)
        start = anchor < input.bound ? input.bound - anchor : 0;
    for (uint32_t s = start;; ++s) {
        // Entries of a failed start must not mix with those of the next one.
        if (input.recording && input.brackets) input.brackets->count = 0;
        if (const int32_t status =
                MatchPatternNode(input, nodes, body, static_cast<uint16_t>(s), part, out))
            return status;
        if (out->hit || !out->more) return 0;
        // With 10 words and a minimum of 3, word 7 is the last start tried. An anchored block also
        // stops once the start would pass the bound word. The first start is tried in any case, as
        // the check comes after it.
        if (s + 1 + minimum > input.wordCount || (anchored && s + 1 > input.bound)) return 0;
    }
}

} // namespace velt::gram
