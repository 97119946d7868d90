/*
 * Runs the pattern rules of one grammar phase over the sentence and turns a hit into a message and
 * proposed edits. For each enabled rule it reads pattern records from the PATTERN section, first
 * those named by index lines in the words' additional information, then those stored one after
 * another in an entry, and hands their blocks to the matcher. A call stops at its first hit, and
 * the hit record itself is the resume point: the next call decodes it and goes on behind the
 * record that matched. The describing function unpacks the same fields, reads the record again and
 * repeats the match with bracket recording to fill the message. Both sides therefore depend on one
 * packing of the hit fields, and the sentence must be the same for the scan, its resumption and
 * the description.
 */
#include "engines/grammar/gram_patternrules.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "engines/grammar/gram_conditions.h"
#include "engines/grammar/gram_inner.h"
#include "engines/grammar/gram_patterns.h"
#include "engines/grammar/gram_rules.h"
#include "engines/grammar/gram_wordaccess.h"
#include "engines/grammar/gram_wordtests.h"
#include "store/container/file.h"

namespace velt::gram {
namespace {

constexpr int kPatternPhase = 8;
constexpr int kJoinRule = 10;
constexpr int kAgreementRule = 25; // a relative word's antecedent inside its own clause
// A long entry is read in windows of at most 65000 bytes. The window is moved once the position is
// past 61000, so a record starting in a full window still has at least 4000 bytes in front of it.
// A record that does not fit in what is left of its window ends the entry with code 4.
constexpr size_t kEntryWindow = 65000;
constexpr size_t kWindowRefill = 61000;
constexpr int kMaxIdsPerKind = 100;
constexpr int kWordReadings = 2 * kWordLookUpReadings;

// The downcast is unchecked: the grammar object must really be a CVELT_GrammarDic, or using the
// result is undefined.
CVELT_GrammarDic* Dic(CVELT_Grammar* grammar) {
    return static_cast<CVELT_GrammarDic*>(grammar);
}

bool SentenceWordAt(const GramWorkspace& ws, uint16_t index, const SentenceWord** out) {
    // Both limits count: wordCount says how many words the sentence has, kSentenceWordLimit how
    // far an index may go into the array. On false, *out is left unset.
    if (index >= ws.wordCount || index >= kSentenceWordLimit) return false;
    *out = &ws.words[index];
    return true;
}

// The PATTERN section open for reading, and reads at offsets clipped at its end.
class PatternSection {
public:
    ~PatternSection() { ReleaseAndClear(&file_); }
    int32_t Open(CVELT_Grammar* grammar) {
        const int32_t code = grammar->OpenSection("PATTERN", &file_);
        if (code == 0) size_ = file_->GetSize();
        return code;
    }
    // Up to n bytes at offset into buffer; 4 on a short read (the bytes read are kept).
    int32_t Read(uint32_t offset, size_t n, std::vector<uint8_t>* buffer) {
        // Cleared first, so that a failing call cannot leave the bytes of the record read before
        // it, which the caller would take for the new one.
        buffer->clear();
        if (offset >= size_) return 4;
        // Clipping at the section end is not an error. With a size of 1000, offset 900 and n 4000,
        // 100 bytes are read and 0 is returned, so callers must go by buffer->size() and not by n.
        const size_t want = std::min<size_t>(n, size_ - offset);
        buffer->resize(want);
        if (file_->Seek(static_cast<int32_t>(offset), 0) != offset) {
            buffer->clear();
            return 4;
        }
        const int32_t got = file_->Read(buffer->data(), static_cast<int32_t>(want));
        // A negative count from the file becomes an empty buffer. A partial read keeps its bytes
        // and returns 4, and the callers still try to open a record from them.
        buffer->resize(got > 0 ? static_cast<size_t>(got) : 0);
        return buffer->size() == want ? 0 : 4;
    }

private:
    CVELT_IFile* file_ = nullptr;
    uint32_t size_ = 0;
};

// Loads the whole FUNCTOR section into memory. FunctorSection only points into this vector, so the
// vector must outlive the view and must not be resized while the view is in use.
int32_t ReadFunctors(CVELT_Grammar* grammar, std::vector<uint8_t>* out) {
    CVELT_IFile* file = nullptr;
    if (const int32_t code = grammar->OpenSection("FUNCTOR", &file)) return code;
    const uint32_t size = file->GetSize();
    int32_t code = 0;
    try {
        // The size comes from the file, so an allocation that fails is turned into a return code
        // here instead of leaving the function as an exception with the file still open.
        out->resize(size);
    } catch (const std::bad_alloc&) {
        code = kGramInvalid;
    }
    // An empty section counts as success and leaves the vector empty; otherwise the whole section
    // must arrive in one read.
    if (!code && size &&
        (file->Seek(0, 0) != 0 ||
         file->Read(out->data(), static_cast<int32_t>(size)) != static_cast<int32_t>(size)))
        code = kGramInvalid;
    ReleaseAndClear(&file);
    return code;
}

// Every internal code of the matcher is 4 to the driver.
int32_t External(int32_t code) {
    // The matcher's own codes, such as 432 or 455, become 4, while 0 and the service codes up to
    // 19 pass unchanged.
    return code > 19 ? 4 : code;
}

// The rule's ids of one kind with an entry, in table order.
int CollectPatternEntries(const GramWorkspace& ws, int rule, char letter, int* out) {
    // The results are indexes into ws.patternIds, not rule numbers. out must have room for
    // kMaxIdsPerKind entries, and an entry with groupSize 0 is passed over because it has no
    // records to read.
    int count = 0;
    for (int i = 0; i < ws.patternIdCount && i < 41; ++i) {
        const GramPatternRuleId& id = ws.patternIds[i];
        if (id.ruleNumber == rule && id.letter == letter && id.groupSize != 0 &&
            count < kMaxIdsPerKind)
            out[count++] = i;
    }
    return count;
}

// The blocks of a record: the first top node and the last kind-14 one.
struct RecordBlocks {
    size_t first = 0;
    uint8_t firstKind = 0;
    size_t behindFirst = 0; // the block behind the first one
    size_t lastPattern = static_cast<size_t>(-1);
};

// Follows the chain of top-level blocks: the operand of a block's head node is the index of its
// end node, and the next block starts right behind that. If node 0 has operand 5, node 5 must be a
// block end and the next head is node 6. The result is true only when the chain reaches the list
// end and held at least one pattern block.
bool WalkBlocks(const PatternNodes& nodes, RecordBlocks* out) {
    *out = RecordBlocks{};
    size_t top = 0;
    // With the list end itself taking one round, a record may hold at most 63 blocks; a longer
    // chain is treated as malformed.
    for (int guard = 0; guard < 64; ++guard) {
        uint8_t kind = 0;
        uint16_t last = 0;
        if (!nodes.Node(top, &kind, &last)) return false;
        if (kind == kPnListEnd) return out->lastPattern != static_cast<size_t>(-1);
        if (kind != kPnGuardBlock && kind != kPnConditionBlock && kind != kPnPatternBlock)
            return false;
        // The end must lie behind the head, so the walk always moves forward and a damaged operand
        // cannot send it back into a block already seen.
        if (last <= top || nodes.Kind(last) != kPnBlockEnd) return false;
        if (top == 0) {
            out->firstKind = kind;
            out->behindFirst = static_cast<size_t>(last) + 1;
        }
        if (kind == kPnPatternBlock) out->lastPattern = top;
        top = static_cast<size_t>(last) + 1;
    }
    return false;
}

// Packs a hit so that Run can resume from it and DescribePatternError can find the record again.
// Changing the layout here means changing both of those decoders as well.
void Report(GramHit* hit, uint16_t rule, uint16_t subKind, uint32_t offset, int16_t value3,
            uint16_t firstWord, uint16_t lastWord, const PatternMatchResult& span,
            uint16_t lastWord2) {
    hit->hitClass = 3;
    hit->rule = rule;
    hit->subKind = subKind;
    // The 32-bit record offset is split over two signed 16-bit fields: 0x00012345 gives value1 = 1
    // and value2 = 0x2345. Readers must go through uint16_t before joining the halves, or a low
    // half of 0x8000 and above would be sign-extended.
    hit->value1 = static_cast<int16_t>(offset >> 16);
    hit->value2 = static_cast<int16_t>(offset & 0xFFFF);
    hit->value3 = value3;
    hit->firstWord = firstWord;
    hit->lastWord = lastWord;
    // The last matched word goes into the high byte and the first into the low byte: words 3 to 5
    // give 0x0503. Last is capped at 255, so that it cannot spill out of its byte.
    hit->firstWord2 =
        static_cast<uint16_t>(std::min<int>(span.last, 255) << 8 | (span.first & 0xFF));
    hit->lastWord2 = lastWord2;
}

// The lines of a reading's additional information, as the additional-information step left it.
template <class F>
void ForEachAddInfoLine(const GramWorkspace& ws, const SentenceReading& reading, F&& f) {
    if (!ws.addInfoText || reading.addInfoPlace <= 0) return;
    const size_t offset = reading.addInfoKey & 0xFFFF;
    const size_t length = static_cast<size_t>(reading.addInfoPlace);
    // The length is compared with the space left after the offset, not offset + length with the
    // size, so the check cannot overflow. A range that does not fit whole is ignored.
    if (offset >= ws.addInfoSize || length > ws.addInfoSize - offset) return;
    const char* text = ws.addInfoText + offset;
    for (size_t at = 0; at < length;) {
        const void* nul = std::memchr(text + at, 0, length - at);
        // The last line may lack its NUL; it then runs to the end of the range. Empty lines are
        // not passed on, and the callback ends the walk by returning false.
        const size_t end = nul ? static_cast<size_t>(static_cast<const char*>(nul) - text) : length;
        if (end > at && !f(std::string(text + at, end - at))) return;
        at = end + 1;
    }
}

// State of one phase call: the opened sections, the functor memo and the resume point decoded from
// the hit. The memo is keyed by word and functor only, so it is valid for a single sentence and
// must not outlive the call.
class PatternPhase {
public:
    PatternPhase(CVELT_Grammar* grammar, GramHit* hit, uint16_t wordCount)
        : grammar_(grammar), ws_(grammar->Workspace()), hit_(hit), wordCount_(wordCount),
          services_(grammar) {}

    int32_t Run(uint16_t ruleCount, const uint8_t* ruleFlags);

private:
    int32_t ScanIndexed(int rule, const int* ids, int idCount, bool* found);
    int32_t ScanAll(int rule, const int* ids, int idCount, bool* found);
    int32_t BuildIndexList(uint16_t w, int part, const int* ids, int idCount,
                           PatternIndexList* list);
    int32_t Joined(uint16_t w, int* kind);
    // Runs one block with the phase's shared inputs. Recording stays off, since the scan needs
    // only the hit and its span; the brackets are collected later, when the hit is described.
    int32_t Match(const PatternNodes& nodes, size_t top, bool anchored, uint16_t bound,
                  uint8_t part, PatternMatchResult* out) {
        PatternMatchInput input;
        input.services = &services_;
        input.functors = &functors_;
        input.memo = memo_.get();
        input.stats = &ws_.patternStats;
        input.wordCount = wordCount_;
        input.bound = bound;
        return External(MatchPatternBlock(input, nodes, top, anchored, part, out));
    }

    CVELT_Grammar* grammar_;
    GramWorkspace& ws_;
    GramHit* hit_;
    uint16_t wordCount_;
    GrammarPatternServices services_;
    PatternSection section_;
    std::vector<uint8_t> functorBytes_;
    FunctorSection functors_;
    std::unique_ptr<FunctorMemo> memo_;
    // The resume point.
    int resumeRule_ = 0;
    uint16_t resumeWord_ = 0;
    int resumePart_ = 1;
    // A byte offset into the index list of the resume word, pointing behind the line that gave the
    // last hit.
    size_t resumeList_ = 0;
    bool listResumed_ = false;
    int resumeA_ = 0;
    bool haveResumeOffset_ = false;
    uint32_t resumeOffset_ = 0;
    int16_t resumeValue3_ = 0;
    // The latest read or format error. It does not stop the scan: records that can still be read
    // are tried, and Run returns this code only when no hit was found.
    int32_t readCode_ = 0;
};

// Asks whether word w and the next one should be written together, and how; kind stays 0 when they
// should not. Words that cannot be fetched also give 0 with success, so the scan simply goes on.
int32_t PatternPhase::Joined(uint16_t w, int* kind) {
    *kind = 0;
    WordDescription first{}, second{};
    WordReading readings[kWordReadings] = {};
    if (GetSentenceWord(&ws_, w, &first, readings) != 0 ||
        GetSentenceWord(&ws_, static_cast<uint16_t>(w + 1), &second, readings) != 0)
        return 0;
    const DictionaryWordTest isWord = [&](const std::string& text, bool* out) -> int32_t {
        int16_t unitClass = 0;
        *out = false;
        const int32_t code = AnalyseTextAsUnit(Dic(grammar_), text.c_str(), &unitClass);
        if (code == 0) *out = unitClass == 1;
        // Code 4 from the analysis counts as "not a word" and lets the check continue; other
        // nonzero codes are real errors and are handed up.
        return code == 0 || code == 4 ? 0 : code;
    };
    return CheckJoinedWords(first.source, second.source, isWord, kind);
}

// Collects the index lines that apply to this word and part. It goes through the additional
// information of the word's readings, keeps the "VI " lines whose number belongs to one of the
// rule's entries, tests their conditions and inserts those that hold. A resumed call rebuilds the
// list and jumps to a stored byte offset, so the same word must yield the same lines in the same
// order.
int32_t PatternPhase::BuildIndexList(uint16_t w, int part, const int* ids, int idCount,
                                     PatternIndexList* list) {
    list->Clear();
    const SentenceWord* word = nullptr;
    if (!SentenceWordAt(ws_, w, &word) || !ws_.readings || word->firstReading < 0) return 0;
    // The readings of both parts are walked whatever part is asked for; the part reaches the
    // line's conditions through the trigger.
    const int readings = word->readingCount + word->secondReadingCount;
    IndexLineTrigger trigger;
    trigger.word = w;
    trigger.part = part;
    const auto first = static_cast<uint8_t>(word->text[0]);
    trigger.firstLetter = first >= 160 && first <= 239 ? first : 0;
    int32_t status = 0;
    for (int r = 0; r < readings && !status; ++r) {
        const int index = word->firstReading + r;
        if (index >= kSentenceReadingLimit) break;
        ForEachAddInfoLine(ws_, ws_.readings[index], [&](const std::string& line) {
            if (line.compare(0, 3, "VI ") != 0) return true;
            const size_t blank = line.find(' ', 3);
            // The number runs from behind "VI " to the next blank: in "VI 123 x" the blank is at 6
            // and the number is "123". Without a blank at most five characters are taken, and a
            // number longer than five is skipped, as digits is compared over five characters only.
            const std::string number = line.substr(3, blank == std::string::npos ? 5 : blank - 3);
            if (number.size() > 5) return true;
            bool ours = false;
            for (int i = 0; i < idCount && !ours; ++i)
                ours = std::strncmp(ws_.patternIds[ids[i]].digits, number.c_str(), 5) == 0;
            if (!ours) return true;
            bool holds = false;
            // The lambda can only say whether to go on, so an error leaves it through status,
            // which also ends the loop over the readings.
            status = IndexLineConditionsHold(line.c_str(), trigger, &services_, &holds);
            if (status) return false;
            return !holds || list->Insert(line.c_str()); // a full list ends this reading
        });
    }
    return status;
}

// Tries the records that the words themselves point to, word by word and part by part, with the
// word as anchor. For the join rule it first runs the built-in test for words written apart, which
// needs no record.
int32_t PatternPhase::ScanIndexed(int rule, const int* ids, int idCount, bool* found) {
    std::vector<uint8_t> record;
    const bool resumed = rule == resumeRule_;
    // Only the rule that gave the last hit starts at the resume word; later rules start at word 0.
    // The counter is 32 bits wide, so it cannot wrap before reaching a 16-bit word count.
    for (uint32_t w = resumed ? resumeWord_ : 0; w < wordCount_; ++w) {
        const SentenceWord* word = nullptr;
        if (!SentenceWordAt(ws_, static_cast<uint16_t>(w), &word)) break;
        const int mode = word->lookUpFlags & 0x0F;
        if (mode >= 1 && mode <= 4) continue;
        // The built-in join of words written apart.
        if (rule == kJoinRule && !listResumed_ && w + 1 < wordCount_ &&
            (word->runFlags & (0x200 | 0x2000 | 0x4000)) == 0) {
            const SentenceWord* next = nullptr;
            const char* after = nullptr;
            uint16_t afterLength = 0;
            const bool apostrophe = GetTextAfterWord(Dic(grammar_), static_cast<uint16_t>(w),
                                                     &after, &afterLength) == 0 &&
                                    afterLength == 1 && after[0] == '\'';
            // The join test is costly, as it analyses texts as units, so it runs only when one of
            // the two words has unitClass 2 or the text between them is exactly one apostrophe.
            if (SentenceWordAt(ws_, static_cast<uint16_t>(w + 1), &next) &&
                (word->unitClass == 2 || next->unitClass == 2 || apostrophe)) {
                int kind = 0;
                if (const int32_t code = Joined(static_cast<uint16_t>(w), &kind)) return code;
                if (kind) {
                    PatternMatchResult span;
                    span.first = span.last = static_cast<uint16_t>(w);
                    Report(hit_, static_cast<uint16_t>(rule), 1, 0, 1, static_cast<uint16_t>(w), 0,
                           span, 2);
                    // Report has filled value1 and value2 from an offset of 0. A built-in join has
                    // no record, so value1 carries the kind of join instead, and subKind 1 tells
                    // the describer to read it that way.
                    hit_->value1 = static_cast<int16_t>(kind);
                    hit_->value2 = 0;
                    *found = true;
                    return 0;
                }
            }
        }
        const int parts = word->secondReadingCount ? 2 : 1;
        const bool firstWord = resumed && w == resumeWord_;
        // The stored part applies to the resume word alone; on the words behind it both parts are
        // tried again from 1.
        for (int part = firstWord ? resumePart_ : 1; part <= parts; ++part) {
            PatternIndexList list;
            if (const int32_t code =
                    BuildIndexList(static_cast<uint16_t>(w), part, ids, idCount, &list))
                return External(code);
            const std::string& lines = list.Bytes();
            size_t at = 0;
            // The stored offset is used for one list only, then the flag is dropped so that the
            // next part or word starts at its first line. The clamp covers a list that turns out
            // shorter than the offset.
            if (listResumed_) {
                at = std::min(resumeList_, lines.size());
                listResumed_ = false;
            }
            // Remembers the last condition block that was evaluated for this word and part. With
            // lines of groups 7, 7 and 9, the second skips its condition if the first one held,
            // and the third is evaluated anew. A failed condition is evaluated again, and -1 can
            // equal no 16-bit group number.
            int lastGroup = -1;
            bool lastGroupTrue = false;
            while (at < lines.size()) {
                const char* line = lines.c_str() + at;
                // The offset of the following line. It is stored with a hit as value3, so the next
                // call continues with the line after this one and does not report the same match
                // twice.
                const size_t behind = at + std::strlen(line) + 1;
                uint32_t offset = 0;
                int table = -1;
                if (ParseIndexLine(line, ws_.patternIds, ws_.patternIdCount, &offset, &table) != 0)
                    return 4;
                if (const int32_t code = section_.Read(offset, kPatternRecordRead, &record))
                    readCode_ = code;
                PatternNodes nodes;
                RecordBlocks blocks;
                // Must be set before the checks below, whose continue would otherwise come back to
                // the same line forever.
                at = behind;
                if (!nodes.OpenRecord(record.data(), record.size()) ||
                    !WalkBlocks(nodes, &blocks)) {
                    // For an empty buffer the read has already set its own code; only bytes that
                    // do not form a record are marked as malformed here.
                    if (!record.empty()) readCode_ = 4;
                    continue;
                }
                ++ws_.patternStats.indexedRecords;
                size_t patternTop = 0;
                if (blocks.firstKind == kPnConditionBlock) {
                    uint8_t kind = 0;
                    uint16_t group = 0;
                    // The operand of node 2 identifies the condition's group; lines of equal group
                    // share one evaluation through lastGroup.
                    nodes.Node(2, &kind, &group);
                    bool holds = false;
                    if (lastGroup == group && lastGroupTrue) {
                        holds = true;
                    } else {
                        PatternMatchResult result;
                        if (const int32_t code = Match(nodes, 0, true, static_cast<uint16_t>(w),
                                                       static_cast<uint8_t>(part), &result))
                            return code;
                        holds = result.hit;
                        lastGroup = group;
                        lastGroupTrue = holds;
                    }
                    if (!holds) continue;
                    patternTop = blocks.behindFirst;
                }
                PatternMatchResult result;
                if (const int32_t code = Match(nodes, patternTop, true, static_cast<uint16_t>(w),
                                               static_cast<uint8_t>(part), &result))
                    return code;
                if (result.hit) {
                    // The word index, which is below wordCount_, marks this as an indexed hit. The
                    // last field holds table and part: table 12 and part 2 give 12 * 256 + 2 =
                    // 3074. The line offset is capped at 0x7FFF to fit the signed field.
                    Report(hit_, static_cast<uint16_t>(rule), 0, offset,
                           static_cast<int16_t>(std::min<size_t>(behind, 0x7FFF)),
                           static_cast<uint16_t>(w), 0, result,
                           static_cast<uint16_t>(table << 8 | part));
                    *found = true;
                    return 0;
                }
            }
        }
    }
    return 0;
}

// Walks the entries whose records are tried on every sentence. The records lie back to back behind
// a text head, each starting with its own 16-bit length, and they are matched without an anchor
// word.
int32_t PatternPhase::ScanAll(int rule, const int* ids, int idCount, bool* found) {
    std::vector<uint8_t> window;
    const bool resumed = rule == resumeRule_;
    for (int a = resumed ? resumeA_ : 0; a < idCount; ++a) {
        const GramPatternRuleId& id = ws_.patternIds[ids[a]];
        const bool resumeHere = resumed && a == resumeA_ && haveResumeOffset_;
        const uint32_t entryEnd = id.groupOffset + id.groupSize;
        uint32_t position =
            resumeHere ? resumeOffset_ + static_cast<uint16_t>(resumeValue3_) : id.groupOffset;
        uint32_t windowStart = position;
        if (const int32_t code = section_.Read(
                windowStart, std::min<size_t>(entryEnd - windowStart, kEntryWindow), &window))
            readCode_ = code;
        size_t at = 0;
        // A resume position already lies behind the head, so only a fresh entry has to skip it.
        if (!resumeHere) {
            // The text head: one line, or two when the entry begins with "`".
            const int lines = !window.empty() && window[0] == '`' ? 2 : 1;
            for (int l = 0; l < lines; ++l) {
                // If no line end is found, at stops on the last byte and the step of 2 takes it
                // past the window, so the record loop below ends at once.
                while (at + 1 < window.size() && !(window[at] == '\r' && window[at + 1] == '\n'))
                    ++at;
                at += 2;
            }
        }
        for (int guard = 0; guard < 100000; ++guard) {
            // Moves the window to the current record while the entry still has bytes. This is done
            // between records only, because nodes points into the window buffer and a refill
            // replaces its contents.
            if (at > kWindowRefill && windowStart + at < entryEnd) {
                windowStart += static_cast<uint32_t>(at);
                at = 0;
                if (const int32_t code = section_.Read(
                        windowStart, std::min<size_t>(entryEnd - windowStart, kEntryWindow),
                        &window))
                    readCode_ = code;
            }
            if (at + 2 > window.size()) break;
            const size_t length = static_cast<size_t>(window[at] | window[at + 1] << 8);
            if (length == kPatternListEnd) break;
            // The length counts the whole record including its own two bytes, since at is advanced
            // by exactly this number. Below 5 there is no valid record, and after a bad length the
            // start of the next one is unknown, so the entry is given up.
            if (length < 5 || at + length > window.size()) {
                readCode_ = 4;
                break;
            }
            PatternNodes nodes;
            RecordBlocks blocks;
            // Taken before at moves on, and relative to the section rather than the window,
            // because a later call will read the record with a window of its own.
            const uint32_t recordOffset = windowStart + static_cast<uint32_t>(at);
            if (!nodes.OpenRecord(window.data() + at, length) || !WalkBlocks(nodes, &blocks)) {
                readCode_ = 4;
                break;
            }
            // Advanced before matching, so a record whose condition fails can be left with a plain
            // continue.
            at += length;
            ++ws_.patternStats.allRecords;
            const uint16_t last = wordCount_ ? static_cast<uint16_t>(wordCount_ - 1) : 0;
            if (blocks.firstKind == kPnGuardBlock || blocks.firstKind == kPnConditionBlock) {
                PatternMatchResult head;
                if (const int32_t code = Match(nodes, 0, false, last, 1, &head)) return code;
                if (!head.hit) {
                    // A failed guard block rules out the rest of the entry, while a failed
                    // condition block rules out only its own record.
                    if (blocks.firstKind == kPnGuardBlock) break; // leave the entry
                    continue;
                }
            }
            PatternMatchResult result;
            if (const int32_t code = Match(nodes, blocks.lastPattern, false, last, 1, &result))
                return code;
            if (result.hit) {
                // Passing wordCount_ as the first word marks a hit without an anchor; a real word
                // index is always smaller. The last word field carries the position in the id
                // list, from which a resumed call takes up the entry again.
                Report(hit_, static_cast<uint16_t>(rule), 0, recordOffset,
                       static_cast<int16_t>(length), wordCount_, static_cast<uint16_t>(a), result,
                       static_cast<uint16_t>(ids[a] << 8 | 1));
                *found = true;
                return 0;
            }
        }
    }
    return 0;
}

// Prepares the sections, decodes the incoming hit as a resume point and then goes through the
// enabled rules in order. Within a rule the order is fixed: built-in agreement report, indexed
// records, then the entries tried on every sentence. The resume logic relies on that order.
int32_t PatternPhase::Run(uint16_t ruleCount, const uint8_t* ruleFlags) {
    try {
        // Allocated on the heap because it holds a byte for each pair of word and functor. It
        // starts zeroed, which means nothing is answered yet.
        memo_ = std::make_unique<FunctorMemo>();
    } catch (const std::bad_alloc&) {
        return kGramInvalid;
    }
    if (const int32_t code = ReadFunctors(grammar_, &functorBytes_)) return code;
    functors_ = FunctorSection(functorBytes_.data(), functorBytes_.size());
    if (const int32_t code = section_.Open(grammar_)) return code;
    // A nonzero class is the hit of the previous call; with zero the scan starts at rule 0 and
    // word 0.
    if (hit_->hitClass != 0) {
        resumeRule_ = hit_->rule;
        resumeWord_ = hit_->firstWord;
        resumePart_ = (hit_->lastWord2 & 0xFF) == 2 ? 2 : 1;
        resumeList_ = static_cast<uint16_t>(hit_->value3);
        listResumed_ = resumeList_ != 0;
        resumeA_ = hit_->lastWord;
        resumeValue3_ = hit_->value3;
        // The mark of a hit from ScanAll. Since resumeWord_ is then not below wordCount_,
        // ScanIndexed finds no word left for this rule, and the scan goes straight on behind the
        // stored record.
        if (hit_->firstWord >= wordCount_) {
            haveResumeOffset_ = true;
            resumeOffset_ = static_cast<uint32_t>(static_cast<uint16_t>(hit_->value1)) << 16 |
                            static_cast<uint16_t>(hit_->value2);
        }
        // After the built-in join at a word without a second part, the next word comes next.
        if (hit_->subKind == 1 && resumePart_ == 2) {
            const SentenceWord* word = nullptr;
            if (SentenceWordAt(ws_, resumeWord_, &word) && !word->secondReadingCount) {
                ++resumeWord_;
                resumePart_ = 1;
            }
        }
    }
    // After the built-in agreement report the next rule comes: rule 25's own patterns would
    // report the same missing comma a second time.
    const bool agreementReported =
        hit_->hitClass != 0 && hit_->subKind == 1 && hit_->rule == kAgreementRule;
    if (agreementReported) {
        resumeRule_ = kAgreementRule + 1;
        listResumed_ = false;
        resumeWord_ = 0;
        resumePart_ = 1;
        resumeA_ = 0;
        haveResumeOffset_ = false;
    }
    // Cleared only after all resume fields have been read. If nothing more is found it stays 0,
    // which tells the caller that there is no further hit.
    hit_->hitClass = 0;
    const GramSentenceContext& sentence = grammar_->Sentence();
    for (int rule = resumeRule_; rule < ruleCount; ++rule) {
        // The flags are laid out in pairs and only the first of each pair is read here: rule 10
        // looks at byte 20.
        if (!ruleFlags[2 * rule]) continue;
        if (rule == kAgreementRule && !listResumed_ && !agreementReported &&
            sentence.agreementFlag && sentence.agreeingWord >= 0 &&
            sentence.agreementLaterWord > sentence.agreeingWord &&
            sentence.agreementLaterWord < wordCount_) {
            PatternMatchResult span;
            span.first = static_cast<uint16_t>(sentence.agreeingWord);
            span.last = static_cast<uint16_t>(sentence.agreementLaterWord);
            Report(hit_, kAgreementRule, 1, 0, 1, span.first, 0, span, 1);
            return 0;
        }
        int iIds[kMaxIdsPerKind], aIds[kMaxIdsPerKind];
        const int iCount = CollectPatternEntries(ws_, rule, 'i', iIds);
        const int aCount = CollectPatternEntries(ws_, rule, 'a', aIds);
        bool found = false;
        // The join rule goes in even without indexed entries, because its built-in test sits
        // inside ScanIndexed.
        if (iCount > 0 || rule == kJoinRule)
            if (const int32_t code = ScanIndexed(rule, iIds, iCount, &found)) return code;
        if (found) return 0;
        if (const int32_t code = ScanAll(rule, aIds, aCount, &found)) return code;
        if (found) return 0;
        // The stored list offset belongs to the resumed rule; kept any longer, it would make the
        // next rule skip the head of its first list.
        listResumed_ = false;
    }
    return readCode_;
}

// A description's arguments, NUL-separated, as far as the buffer holds them.
void SetArguments(GramErrorDescription* d, const std::vector<std::string>& args) {
    d->argCount = 0;
    if (!d->args) return;
    size_t used = 0;
    for (const std::string& arg : args) {
        // Stops at the first argument that does not fit with its NUL, so argCount covers whole
        // arguments only. "ab" and "c" take five bytes and give a count of 2.
        if (used + arg.size() + 1 > kGramArgumentBytes) return;
        std::copy(arg.begin(), arg.end(), d->args + used);
        d->args[used + arg.size()] = '\0';
        used += arg.size() + 1;
        ++d->argCount;
    }
}

void SetEditText(GramEditSpec* edit, const std::string& text) {
    if (!edit->text) return;
    // Longer text is cut so that the closing NUL still fits in the kGramArgumentBytes of the
    // buffer.
    const size_t n = std::min(text.size(), kGramArgumentBytes - 1);
    std::memcpy(edit->text, text.data(), n);
    edit->text[n] = '\0';
}

std::string SourceText(const GramWorkspace& ws, uint16_t index) {
    WordDescription word{};
    WordReading readings[kWordReadings] = {};
    if (GetSentenceWord(&ws, index, &word, readings) != 0) return "";
    return word.source;
}

// Code page 866: а..п 160..175 and р..я 224..239 raised.
void RaiseFirstLetter(std::string* text) {
    if (text->empty()) return;
    const auto c = static_cast<uint8_t>((*text)[0]);
    // The small letters lie in two runs but the capitals in one, hence two distances: 160 becomes
    // 128 and 224 becomes 144. Bytes outside the two runs stay as they are.
    if (c >= 160 && c <= 175)
        (*text)[0] = static_cast<char>(c - 32);
    else if (c >= 224 && c <= 239)
        (*text)[0] = static_cast<char>(c - 80);
}

} // namespace

// Adapts the checker's byte-valued test to the bool the matcher expects. The status is passed on
// unchanged, and a nonzero one ends the matcher's run whatever *out holds.
int32_t GrammarPatternServices::HasCategory(uint16_t word, int part, uint16_t code, bool* out) {
    uint8_t value = 0;
    const int32_t status = WordHasCategory(&grammar_->Workspace(), word, part, code, &value);
    *out = value != 0;
    return status;
}

int32_t GrammarPatternServices::TextEquals(uint16_t word, int part, const char* text, bool* out) {
    uint8_t value = 0;
    const int32_t status =
        WordTextEquals(&grammar_->Workspace(), &grammar_->Sentence(), text, word, part, &value);
    *out = value != 0;
    return status;
}

int32_t GrammarPatternServices::HasLemma(uint16_t word, int part, const char* name, bool* out) {
    uint8_t value = 0;
    const int32_t status = WordHasLemma(&grammar_->Workspace(), word, part, name, &value);
    *out = value != 0;
    return status;
}

int32_t GrammarPatternServices::MatchArticle(uint16_t word, int part, const char* wanted,
                                             bool* out) {
    uint8_t value = 0;
    const int32_t status = MatchWordArticle(grammar_, wanted, word, part, &value);
    *out = value != 0;
    return status;
}

int32_t GrammarPatternServices::PartCount(uint16_t word, uint16_t* out) {
    return GetWordPartCount(&grammar_->Workspace(), word, out);
}

int32_t GrammarPatternServices::ModelCheck(uint16_t word, int part, uint16_t code, bool first,
                                           bool* out) {
    // No category filter: the condition reads every reading of the word's part.
    (void)first;
    uint8_t value = 0;
    int16_t distance = 0;
    uint16_t filter = 0;
    const int32_t status = RunGrammarModelCheck(
        grammar_, word, part, &distance, grammar_->Workspace().wordCount, code, &filter, 0, &value);
    *out = value != 0;
    return status;
}

int32_t GrammarPatternServices::FeatureCode(uint16_t code, const uint8_t codes[9], bool* out) {
    uint8_t value = 0;
    const int32_t status = MatchFeatureCode(code, codes, &value);
    *out = value != 0;
    return status;
}

int32_t GrammarPatternServices::NotAllLowerCase(uint16_t word, bool* out) {
    *out = false;
    const SentenceWord* sentenceWord = nullptr;
    // An index outside the sentence or a unit of another class is a plain "no", not an error, so a
    // pattern may ask this of any unit.
    if (!SentenceWordAt(grammar_->Workspace(), word, &sentenceWord) || sentenceWord->unitClass != 1)
        return 0;
    uint8_t kind = 0, ok = 0;
    const int32_t status = GetWordCaseKind(&grammar_->Workspace(), word, &kind, &ok);
    *out = ok && kind != 0;
    return status;
}

int32_t GrammarPatternServices::InnerPhrase(uint16_t word, uint16_t kind, bool* found,
                                            uint16_t* endWord, uint8_t codes[9]) {
    uint8_t value = 0;
    const int32_t status = GetInnerPhrase(grammar_, grammar_->Workspace().wordCount, word, endWord,
                                          kind, &value, codes, 9);
    *found = value != 0;
    return status;
}

int32_t GrammarPatternServices::SpanAroundInnerPhrase(uint16_t first, uint16_t last, bool* out) {
    uint8_t value = 0;
    uint8_t bitmap[9] = {};
    const int32_t status = AnalyseSpanAroundInnerPhrase(
        grammar_, first, last, grammar_->Workspace().wordCount, &value, bitmap, 9);
    *out = value != 0;
    // Code 4 is taken as an answer rather than an error; returned as it is, it would end the whole
    // match. The bitmap is needed for the call only and is dropped.
    return status == 4 ? 0 : status;
}

int32_t GrammarPatternServices::CompactTextAfter(uint16_t word, std::string* out) {
    out->clear();
    const char* text = nullptr;
    uint16_t length = 0;
    const int32_t status = GetTextAfterWord(Dic(grammar_), word, &text, &length);
    if (status == 4) return 0; // past the words: an empty gap
    if (status) return status;
    const uint8_t* classes = grammar_->Sentence().charClass;
    size_t i = 0;
    // Leading characters of classes 3, 4 and 5 are skipped as a run; further on only blanks are
    // left out. Without a class table nothing is skipped at the front. The limit of 19 counts the
    // characters kept, not those read.
    while (i < length && classes &&
           (classes[static_cast<uint8_t>(text[i])] == 3 ||
            classes[static_cast<uint8_t>(text[i])] == 4 ||
            classes[static_cast<uint8_t>(text[i])] == 5))
        ++i;
    for (; i < length && out->size() < 19; ++i)
        if (text[i] != ' ') *out += text[i];
    return 0;
}

// Each call builds a new phase object, so nothing but the hit carries over from one call to the
// next. To continue, the caller passes back the hit it received; to start afresh, one with
// hitClass 0.
int32_t CheckPatternRules(void* subject, GramHit* hit, uint16_t wordCount, uint16_t ruleCount,
                          const uint8_t* ruleFlags) {
    auto* grammar = static_cast<CVELT_Grammar*>(subject);
    if (!grammar || !hit || !ruleFlags) return kGramInvalid;
    PatternPhase phase(grammar, hit, wordCount);
    return phase.Run(ruleCount, ruleFlags);
}

// Turns a hit into message, arguments and edits. The built-in join and agreement reports are
// answered from the hit and the sentence alone. Other hits have their record read again: a
// single-word report takes its replacement from a node, and the rest get a message from the
// record's template or, failing that, from the entry's title.
int32_t DescribePatternError(CVELT_Grammar* grammar, uint8_t* more, uint8_t, const GramHit* hit,
                             uint16_t wordCount, GramErrorDescription* d) {
    if (!grammar || !more || !hit || !d) return kGramInvalid;
    const GramWorkspace& ws = grammar->Workspace();
    *more = 0;
    d->kind = 1;
    d->messageNumber = 0;
    d->argCount = 0;
    d->editCount = 1;
    // Undoes the packing of Report: 0x0503 gives first word 3 and last word 5.
    const uint16_t spanFirst = hit->firstWord2 & 0xFF, spanLast = hit->firstWord2 >> 8;
    // Kept aside because assigning a whole GramEditSpec also overwrites its text pointer; each
    // later assignment has to put the caller's buffer back.
    char* editText = d->edits[0].text;
    d->edits[0] = GramEditSpec{
        0, spanFirst, static_cast<uint16_t>(spanLast >= spanFirst ? spanLast - spanFirst + 1 : 0),
        0, 0,         editText};
    SetEditText(&d->edits[0], "");
    d->edits[1] = GramEditSpec{0, 0, wordCount, 0, 0, nullptr};
    if (d->text) d->text[0] = '\0';
    if (hit->subKind == 1 && hit->rule == kJoinRule) {
        static const char* const kBetween[] = {"", "", "-", "\xEA"};
        // The kind indexes kBetween: 1 joins directly, 2 with a hyphen and 3 with the byte 0xEA,
        // the hard sign in code page 866. A value outside 1 to 3 falls back to 1, which keeps the
        // index inside the table.
        const int kind = hit->value1 >= 1 && hit->value1 <= 3 ? hit->value1 : 1;
        const std::string joined = SourceText(ws, hit->firstWord) + kBetween[kind] +
                                   SourceText(ws, static_cast<uint16_t>(hit->firstWord + 1));
        d->kind = 2;
        d->messageNumber = static_cast<uint16_t>(kind);
        SetArguments(d, {joined});
        d->edits[0] = GramEditSpec{0, hit->firstWord, 2, 0, 0, editText};
        SetEditText(&d->edits[0], joined);
        return 0;
    }
    const GramSentenceContext& sentence = grammar->Sentence();
    if (hit->subKind == 1 && hit->rule == kAgreementRule && sentence.agreementFlag &&
        hit->value3 == 1) {
        const int w1 = sentence.agreeingWord, w2 = sentence.agreementLaterWord;
        if (w1 < 0 || w2 <= w1 || w2 >= wordCount) return 4;
        uint8_t numeral = 0;
        // With exactly one word in between, such as words 3 and 5, word 4 is tested for category
        // 14. A failing test counts as "no" and leads to the message with both words.
        if (w2 - w1 == 2 &&
            WordHasCategory(&ws, static_cast<uint16_t>(w1 + 1), 0, 14, &numeral) != 0)
            numeral = 0;
        const std::string first = SourceText(ws, static_cast<uint16_t>(w1));
        if (w2 - w1 == 1 || (w2 - w1 == 2 && numeral)) {
            // A comma is missing after the antecedent.
            d->kind = 2;
            d->messageNumber = 7;
            SetArguments(d, {first});
            d->edits[0] = GramEditSpec{0, static_cast<uint16_t>(w1), 1, 0, 0, editText};
            SetEditText(&d->edits[0], first + ",");
            return 0;
        }
        // The two words are further apart, so no replacement is offered: both are named in the
        // message and each gets its own edit over one word.
        d->kind = 1;
        d->messageNumber = 13;
        SetArguments(d, {first, SourceText(ws, static_cast<uint16_t>(w2))});
        d->editCount = 2;
        d->edits[0] = GramEditSpec{0, static_cast<uint16_t>(w1), 1, 0, 0, editText};
        d->edits[1] = GramEditSpec{0, static_cast<uint16_t>(w2), 1, 0, 0, d->edits[1].text};
        return 0;
    }
    std::vector<uint8_t> functorBytes;
    if (const int32_t code = ReadFunctors(grammar, &functorBytes)) return code;
    PatternSection section;
    if (const int32_t code = section.Open(grammar)) return code;
    const uint32_t offset = static_cast<uint32_t>(static_cast<uint16_t>(hit->value1)) << 16 |
                            static_cast<uint16_t>(hit->value2);
    std::vector<uint8_t> record;
    // A partly read record is still accepted, because OpenRecord and WalkBlocks check that what
    // arrived is complete enough.
    if (section.Read(offset, kPatternRecordRead, &record) != 0 && record.empty()) return 4;
    PatternNodes nodes;
    RecordBlocks blocks;
    if (!nodes.OpenRecord(record.data(), record.size()) || !WalkBlocks(nodes, &blocks)) return 4;
    // The message area, descrambled unless it was written plainly.
    uint8_t endKind = 0;
    uint16_t messageAt = 0;
    // The operand of the last node is the offset of the message area in the data area. An offset
    // equal to the data size is allowed and gives an empty area.
    nodes.Node(nodes.Count() - 1, &endKind, &messageAt);
    if (messageAt > nodes.DataSize()) return 4;
    std::string area(reinterpret_cast<const char*>(nodes.Data()) + messageAt,
                     nodes.DataSize() - messageAt);
    // An area starting with the section mark is already plain. Otherwise every byte is XORed with
    // the mask, which has to happen before the search for marks below.
    const bool unpacked = !area.empty() && static_cast<uint8_t>(area[0]) == kPatternSectionMark;
    if (!unpacked)
        for (char& ch : area)
            ch = static_cast<char>(ch ^ kPatternMessageMask);
    const std::string mark(1, static_cast<char>(kPatternSectionMark));
    size_t templateAt = std::string::npos;
    for (size_t at = area.find(mark); at != std::string::npos && at + 1 < area.size();
         at = area.find(mark, at + 1)) {
        if (area[at + 1] == 'N') {
            // Skips the mark, the 'N' and one more byte: a mark at 10 puts the template at 13. Two
            // marks in a row end the search. A position past the end of the area is harmless,
            // since the find further down then returns npos.
            templateAt = at + 3;
            break;
        }
        if (area[at + 1] == static_cast<char>(kPatternSectionMark)) break;
    }
    // The single-word report: its replacement is the kind-35 node's literal.
    if (spanLast == kPatternReportLast || (hit->firstWord2 >> 8) == (kPatternReportLast & 0xFF)) {
        const size_t top = blocks.lastPattern;
        uint8_t topKind = 0;
        uint16_t blockEnd = 0;
        nodes.Node(top, &topKind, &blockEnd);
        // The node two behind the block head selects the message pair: 10 and 8 when it is
        // kPnAlternateMessages, otherwise 9 and 7.
        bool alternate = nodes.Kind(top + 2) == kPnAlternateMessages;
        for (size_t n = top + 3; n < blockEnd; ++n) {
            uint8_t kind = 0;
            uint16_t operand = 0;
            nodes.Node(n, &kind, &operand);
            if (kind != kPnReport) continue;
            const char* replacement = nodes.Literal(operand);
            if (!replacement) return 4;
            const std::string text = replacement;
            if (text.size() > 10) return 4;
            const std::string wordText = SourceText(ws, spanFirst);
            d->edits[0].firstWord = spanFirst;
            d->edits[0].wordCount = 1;
            // An empty literal asks for the comma behind the word to be removed. The edit spans
            // two words and its offsets narrow it to the gap between them, the end offset counting
            // back from the gap's end. For the gap ", " of length 2 they are 0 and -1, which
            // covers just the comma.
            if (text.empty()) {
                d->kind = 5;
                d->edits[0].mode = 1;
                d->edits[0].wordCount = 2;
                const char* after = nullptr;
                uint16_t length = 0;
                if (GetTextAfterWord(Dic(grammar), spanFirst, &after, &length) != 0) length = 0;
                const char* comma =
                    after ? static_cast<const char*>(std::memchr(after, ',', length)) : nullptr;
                const int16_t start = static_cast<int16_t>(comma ? comma - after : length);
                d->edits[0].startOffset = start;
                d->edits[0].endOffset = static_cast<int16_t>(start - length + 1);
                d->messageNumber = alternate ? 10 : 9;
            } else {
                // Inserted right behind the word, which stays as the writer typed it: the
                // working text has folded its ё into е.
                d->kind = 2;
                SetArguments(d, {wordText});
                const char* after = nullptr;
                uint16_t length = 0;
                if (GetTextAfterWord(Dic(grammar), spanFirst, &after, &length) != 0) length = 0;
                d->edits[0].mode = 1;
                d->edits[0].wordCount = 2;
                d->edits[0].startOffset = 0;
                // The end offset takes back the full length of the gap, so the edit covers an
                // empty range right behind the word and the text is inserted without replacing
                // anything.
                d->edits[0].endOffset = static_cast<int16_t>(-static_cast<int>(length));
                SetEditText(&d->edits[0], text);
                d->messageNumber = alternate ? 8 : 7;
            }
            return 0;
        }
        return 4;
    }
    std::string message;
    // The template is used only when it has a closing mark and at least six bytes. With the
    // template at 13, a closing mark at 19 gives 19 - 12 = 7 and passes, while one at 18 gives 6
    // and falls back to the title.
    if (templateAt == std::string::npos || area.find(mark, templateAt) == std::string::npos ||
        area.find(mark, templateAt) - (templateAt - 1) < 7) {
        // The entry's title: read the head of the entry that holds the record.
        for (int i = 0; i < ws.patternIdCount; ++i) {
            const GramPatternRuleId& id = ws.patternIds[i];
            if (offset < id.groupOffset || offset >= id.groupOffset + id.groupSize) continue;
            std::vector<uint8_t> head;
            section.Read(id.groupOffset, 8 + kPatternMessageBytes + 2, &head);
            // The title starts 8 bytes into the entry and ends at the line end or at
            // kPatternMessageBytes. A short read only shortens it, as the loop goes by the bytes
            // that arrived.
            for (size_t at = 8; at + 1 < head.size() && message.size() < kPatternMessageBytes;
                 ++at) {
                if (head[at] == '\r' && head[at + 1] == '\n') break;
                message += static_cast<char>(head[at]);
            }
            break;
        }
    } else {
        PatternMatchInput input;
        GrammarPatternServices services(grammar);
        FunctorSection functors(functorBytes.data(), functorBytes.size());
        auto memo = std::make_unique<FunctorMemo>();
        BracketList brackets;
        input.services = &services;
        input.functors = &functors;
        input.memo = memo.get();
        input.wordCount = wordCount;
        // The match is repeated with recording on, because the template refers to bracketed word
        // groups and the scan kept none. Anchoring, bound and part must be the ones used by the
        // scan, or the brackets could belong to another match.
        input.recording = true;
        input.brackets = &brackets;
        const bool anchored = hit->firstWord < wordCount;
        input.bound =
            anchored ? hit->firstWord : static_cast<uint16_t>(wordCount ? wordCount - 1 : 0);
        PatternMatchResult result;
        if (const int32_t code = MatchPatternBlock(
                input, nodes, blocks.lastPattern, anchored,
                static_cast<uint8_t>(hit->lastWord2 & 0xFF ? hit->lastWord2 & 0xFF : 1), &result))
            return External(code);
        // The edit takes the words of the repeated match, which are not limited to one byte each
        // as the packed span is.
        d->edits[0].firstWord = result.first;
        d->edits[0].wordCount =
            static_cast<uint16_t>(result.last >= result.first ? result.last - result.first + 1 : 1);
        const std::string words = area.substr(templateAt);
        message = ExpandPatternMessage(
            words.data(), words.data() + words.size(), brackets,
            [&](uint16_t w) { return SourceText(ws, w); }, unpacked);
        RaiseFirstLetter(&message);
        // Text from the first '^' on is cut off and does not reach the user.
        const size_t caret = message.find('^');
        if (caret != std::string::npos) message.resize(caret);
    }
    if (d->text) {
        const size_t n = std::min(message.size(), kGramDescriptionText - 1);
        std::memcpy(d->text, message.data(), n);
        d->text[n] = '\0';
    }
    return 0;
}

// Puts the scan and its describer under the same phase number, so a hit of this phase is decoded
// by the function that knows its packing.
void RegisterPatternRules() {
    GramSlots().phases[kPatternPhase] = CheckPatternRules;
    GramSlots().describers[kPatternPhase] = DescribePatternError;
}

} // namespace velt::gram
