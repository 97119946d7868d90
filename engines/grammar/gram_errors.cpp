/*
 * Turns a stored grammar error into what the host shows and keeps the user's choices about rules.
 * Each error is looked up by its index through the store's order table, which leads to a hit and
 * to that hit's row in the shared rule table. GetError asks the phase's describer for up to four
 * variants and packs messages, edits and replacement texts into one caller buffer. Positions come
 * from the current workspace and sentence, so these must still hold the sentence the errors belong
 * to. Ignoring, saving and resetting rules change the shared table, so the effect is not limited
 * to one grammar object.
 */
#include "engines/grammar/gram_errors.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/codepages.h"
#include "engines/grammar/gram_tables.h"

namespace velt::gram {
namespace {

// Longest message in bytes without its terminator, so a buffer filled up to this limit needs 260
// bytes.
constexpr size_t kMessageMax = 259;
// Space laid out per edit in the info block. It must equal sizeof(GramErrorEdit), because the
// edits are then written by indexing an array of that type.
constexpr size_t kEditBytes = 16;
// A describer's replacement buffer: 200 bytes of text and room around them.
constexpr size_t kReplacementMax = kGramArgumentBytes + 7;
constexpr size_t kRuleNameBytes = 100;
// 49 characters and the terminator make 50 char16_t units, exactly the 100 bytes cleared before a
// name is written.
constexpr size_t kRuleNameChars = 49;
constexpr size_t kFixedTextChars = 65;
constexpr uint16_t kCodePage = 1251;
// The byte a host writes for a character its code page lacks.
constexpr char kGramUnknownChar = 0x1A;
// The sentence locator's sub-kind of a sentence longer than the user's limit.
constexpr uint16_t kSentenceOverLimit = 3;
// "Беглая гласная" in code page 1251.
constexpr char kFixedText[] = "\xC1\xE5\xE3\xEB\xE0\xFF \xE3\xEB\xE0\xF1\xED\xE0\xFF";

// Copies bytes instead of storing through a uint16_t pointer, so the target needs no alignment.
void Put16(uint8_t* at, uint16_t value) {
    std::memcpy(at, &value, sizeof value);
}

// Message k (from 1) of a rule's list, or an empty text when the list is shorter.
const char* RuleMessage(const GramRuleTable& table, int rule, uint16_t k) {
    static const char kEmpty[] = "";
    const uint32_t at = table.rules[rule].info.messageOffset;
    if (at >= table.messageSize) return kEmpty;
    const char* end = table.messageText.get() + table.messageSize;
    const char* p = table.messageText.get() + at;
    // The texts lie one after another, each with its own terminator: for k = 3 the loop steps over
    // two of them. The check against end stops a list that runs to the end of the table without an
    // empty string.
    for (uint16_t i = 1; i < k; ++i) {
        if (*p == '\0') return kEmpty; // the empty string ends the list
        p += strnlen(p, static_cast<size_t>(end - p)) + 1;
        if (p >= end) return kEmpty;
    }
    return p;
}

// Copies at most max bytes of a text held inside size bytes, terminated.
size_t CopyCut(char* out, const char* text, size_t size, size_t max) {
    // The output needs max + 1 bytes, since the terminator is written after the cut. A null text
    // gives an empty string.
    const size_t n = text ? strnlen(text, std::min(size, max)) : 0;
    if (n) std::memcpy(out, text, n);
    out[n] = '\0';
    return n;
}

// The cap keeps word indexes below kSentenceWordLimit even when the stored count is larger.
int WordCountOf(const GramWorkspace& w) {
    return std::min<int>(w.wordCount, kSentenceWordLimit);
}

// Offsets added by edits can push a position outside the text, so it is brought back into range
// before it is used as an index into the position map.
int ClampWorking(const GramSentenceContext& context, int32_t position) {
    const int limit = std::min<int>(context.textLength, static_cast<int>(kGramPositionMapSize));
    return std::clamp<int32_t>(position, 0, limit);
}

} // namespace

// Fills each "%s" with the next of count arguments, stored in args as consecutive terminated
// strings. Returns 0 on success, 1 when places and arguments do not match in number, 2 for bad
// input or lack of room, 3 for an argument that is too long. Only "%s" is recognised; any other
// percent sign is copied as it stands.
int32_t FormatRuleMessage(char* out, size_t budget, const char* format, const char* args,
                          size_t argsSize, uint16_t count) {
    if (!out || !format || !args || budget == 0) return 2;
    const size_t firstLength = strnlen(args, argsSize);
    // An early refusal that leaves out untouched. It measures the first argument only; the loop
    // checks the room for the others as it reaches them.
    if (budget < firstLength + count) return 2;
    size_t written = 0;
    size_t argAt = 0;
    uint16_t used = 0;
    const char* f = format;
    // One round more than there are arguments, because the last round copies the tail. With "a %s
    // b" and one argument, round 0 writes "a " and the argument, and round 1 writes " b" and
    // returns 0.
    for (int round = 0; round <= count; ++round) {
        const char* place = std::strstr(f, "%s");
        const size_t piece = place ? static_cast<size_t>(place - f) : std::strlen(f);
        // Using >= keeps a byte for the terminator: a budget of 10 holds at most 9 characters.
        if (written + piece >= budget) {
            out[written] = '\0';
            return 2;
        }
        std::memcpy(out + written, f, piece);
        written += piece;
        out[written] = '\0';
        if (!place) return used == count ? 0 : 1;
        if (used == count) return 1; // a place without an argument
        if (argAt >= argsSize) return 1;
        const char* arg = args + argAt;
        const size_t length = strnlen(arg, argsSize - argAt);
        if (length > kGramArgumentBytes) return 3;
        if (written + length >= budget) return 2;
        std::memcpy(out + written, arg, length);
        written += length;
        out[written] = '\0';
        // Steps over the argument and its terminator: after "ab" at offset 0 the next argument
        // starts at 3.
        argAt += length + 1;
        ++used;
        f = place + 2;
    }
    return 1;
}

// An index outside the words, negative ones included, gives the end of the sentence. A word's
// sourcePosition is used as it is, while a value from the position map needs chunkStart added.
int32_t WordSourceStart(const GramWorkspace& w, const GramSentenceContext& context, int index) {
    const int count = WordCountOf(w);
    if (index >= 0 && index < count) return w.words[index].sourcePosition;
    if (count == 0)
        return context.chunkStart + w.positionMap[ClampWorking(context, context.sentenceEnd)];
    const SentenceWord& last = w.words[count - 1];
    // Carries what follows the last word over to the source. With that word at working position 20
    // and length 5, and the sentence ending at 27, the gap is 2 and is added to the word's source
    // end.
    const int32_t gap = std::max<int32_t>(0, static_cast<int32_t>(context.sentenceEnd) -
                                                 last.workingPosition - last.workingLength);
    return last.sourcePosition + last.sourceLength + gap;
}

// Index -1 gives the start of the first word, so an edit of no words at the sentence start gets an
// empty range. An index past the words falls back to the sentence end.
int32_t WordSourceEnd(const GramWorkspace& w, const GramSentenceContext& context, int index) {
    const int count = WordCountOf(w);
    if (index < 0) return WordSourceStart(w, context, 0);
    if (index >= count) return WordSourceStart(w, context, count);
    return w.words[index].sourcePosition + w.words[index].sourceLength;
}

// Working positions count from the start of the chunk's text, so they must go through the position
// map before they reach the host.
int32_t WordWorkStart(const GramWorkspace& w, const GramSentenceContext& context, int index) {
    if (index >= 0 && index < WordCountOf(w)) return w.words[index].workingPosition;
    return index < 0 ? 0 : context.sentenceEnd;
}

int32_t WordWorkEnd(const GramWorkspace& w, const GramSentenceContext& context, int index) {
    if (index >= 0 && index < WordCountOf(w))
        return w.words[index].workingPosition + w.words[index].workingLength;
    return index < 0 ? 0 : context.sentenceEnd;
}

// The output needs room for max + 1 units. A conversion that reports nothing written leaves an
// empty string.
void ToWideRuleName(const char* name, char16_t* out, size_t max) {
    // Quoted stretches are code page 1251 and so is the rest for the Russian object: one table.
    if (!out) return;
    out[0] = 0;
    if (!name || max == 0) return;
    const size_t n = strnlen(name, max);
    const int64_t written = AnsiToUnicodeN(out, name, max + 1, n, kCodePage);
    out[written > 0 ? std::min<size_t>(static_cast<size_t>(written), max) : 0] = 0;
}

// Returns the rule's row in the shared table, or -1 when the index, phase or row is out of range.
// A hit's rule number counts within its phase: with the phase starting at row 10, rule 2 is row
// 12. *hit is set only on success and points into the store, so it must not be used after the
// store changes.
int RuleOfError(const CVELT_Grammar& grammar, uint16_t index, const GramHit** hit) {
    const GramErrorStore& store = grammar.Store();
    if (index >= store.count) return -1;
    const uint8_t at = store.order[index];
    const int phase = store.phases[at];
    const GramRuleTable& table = SharedRuleTable();
    if (phase < 0 || phase >= kGramPhaseCount) return -1;
    const int rule = table.phaseStart[phase] + store.hits[at].rule;
    if (rule < 0 || rule >= table.ruleCount) return -1;
    if (hit) *hit = &store.hits[at];
    return rule;
}

// Gives a single variant with no edits, whose message number is the hit's sub-kind.
int32_t DescribeSentenceScanError(CVELT_Grammar* grammar, uint8_t* more, uint8_t,
                                  const GramHit* hit, uint16_t, GramErrorDescription* d) {
    if (!grammar || !more || !hit || !d) return kGramInvalid;
    *more = 0;
    d->kind = 0;
    d->messageNumber = hit->subKind;
    if (d->text) d->text[0] = '\0';
    d->argCount = 0;
    d->editCount = 0;
    // The message of the user's limit shows the limit in its place.
    if (hit->subKind == kSentenceOverLimit && d->args) {
        const GramRuleTable& table = SharedRuleTable();
        // The limit is read from the option column in use now, not from the hit, so the message
        // shows the current setting.
        const int column = std::min<int>(table.currentSet, kGramColumns - 1);
        std::snprintf(d->args, kGramArgumentBytes, "%u",
                      static_cast<unsigned>(table.rules[0].info.options[column][1]));
        d->argCount = 1;
    }
    return 0;
}

// The info block must have kGramErrorInfoSize bytes. The variants written into it hold pointers to
// edits and texts inside the same block, so a byte copy of it elsewhere would still point into the
// original.
int32_t CVELT_Grammar::GetError(const GramTextBlock* block, const GramCheckResult*, uint16_t index,
                                uint8_t* info) {
    GramRuleTable& table = SharedRuleTable();
    if (!info || !block || !WorkBuffer().memory || !table.messageText) return kGramInvalid;
    // Cleared before the lookup, so a bad index leaves a block with no variants.
    Put16(info + kGramErrorCountAt, 0);
    const GramHit* hit = nullptr;
    const int rule = RuleOfError(*this, index, &hit);
    if (rule < 0) return kGramBadIndex;
    const int phase = Store().phases[Store().order[index]];
    GramHostChars host;
    CopyHostChars(reinterpret_cast<uint8_t*>(&host));
    GramWorkspace& w = Workspace();
    const GramSentenceContext& context = Sentence();
    const int words = WordCountOf(w);
    // Set only while the describers run and reset after the loop. Failures inside the loop
    // therefore break instead of returning.
    w.messageText = table.messageText.get();

    size_t cursor = kGramErrorStringsAt;
    int32_t code = 0;
    int32_t formatCode = 0;
    uint8_t more = 1;
    for (uint8_t v = 0; v < 4 && more; ++v) {
        char text[kGramDescriptionText] = {};
        char args[kGramArgumentBytes + 8] = {};
        char first[kGramArgumentBytes + 8] = {};
        GramErrorDescription d = {};
        d.text = text;
        d.args = args;
        // Only the first edit is given a buffer here; the others start with a null text.
        d.edits[0].text = first;
        more = 0;
        // A failure on any variant discards those already written by setting the count back to
        // zero. A variant dropped further down for another reason leaves the earlier ones in
        // place.
        if (DescribeError(phase, &more, v, hit, &d) != 0) {
            Put16(info + kGramErrorCountAt, 0);
            code = kGramBadIndex;
            break;
        }
        char message[kGramDescriptionText];
        // Number 0 means the describer wrote the message itself into text; other numbers pick from
        // the rule's list, counted from 1.
        if (d.messageNumber == 0) {
            CopyCut(message, text, sizeof text, kMessageMax);
        } else {
            const char* m = RuleMessage(table, rule, d.messageNumber);
            const char* end = table.messageText.get() + table.messageSize;
            CopyCut(message, m, static_cast<size_t>(end - m), kMessageMax);
        }
        int32_t formatted = 0;
        if (d.argCount != 0) {
            char out[kGramDescriptionText] = {};
            // A failed formatting does not drop the variant: it keeps whatever text was formed,
            // possibly none.
            formatted = FormatRuleMessage(out, sizeof out, message, args, sizeof args, d.argCount);
            CopyCut(message, out, sizeof out, kMessageMax);
        }
        const size_t messageLength = std::strlen(message);
        const uint16_t editCount = std::min<uint16_t>(d.editCount, kGramMaxEdits);
        // Edits of these four kinds only mark a range, and their text pointer stays null.
        bool carriesText = !(d.kind == 0 || d.kind == 1 || d.kind == 4 || d.kind == 5);
        // 0x1A stands for a character the host's code page lacks: a replacement copying it would
        // write that mark into the text in place of the character. The error keeps its mark; a
        // later variant is not given.
        bool foreign = false;
        for (uint16_t j = 0; carriesText && j < editCount; ++j)
            if (d.edits[j].text && std::memchr(d.edits[j].text, kGramUnknownChar,
                                               strnlen(d.edits[j].text, kReplacementMax)))
                foreign = true;
        if (foreign && v > 0) break;
        if (foreign) {
            carriesText = false;
            d.kind = 1;
        }

        // Lay the variant out first: a variant that does not fit the buffer is not given.
        size_t editsAt = cursor;
        // Aligns the real address, not the offset, because info is a plain byte pointer. With an
        // alignment of 8, an address ending in 5 moves up by 3.
        while ((reinterpret_cast<uintptr_t>(info) + editsAt) % alignof(GramErrorEdit) != 0)
            ++editsAt;
        // Each variant is laid out as edits, message, then replacement texts. Two edits at offset
        // 200 put the message at 232, and a message of 10 characters puts the first replacement at
        // 243.
        const size_t messageAt = editsAt + kEditBytes * editCount;
        size_t end = messageAt + messageLength + 1;
        size_t textLengths[kGramMaxEdits] = {};
        for (uint16_t j = 0; j < editCount; ++j) {
            if (!carriesText || !d.edits[j].text) continue;
            textLengths[j] = strnlen(d.edits[j].text, kReplacementMax);
            end += textLengths[j] + 1;
        }
        if (end > kGramErrorInfoSize) break;

        auto* edits = reinterpret_cast<GramErrorEdit*>(info + editsAt);
        char* messageOut = reinterpret_cast<char*>(info + messageAt);
        (void)ConvertCp866ToCp1251(message, messageOut, static_cast<int16_t>(messageLength + 1));
        size_t textAt = messageAt + messageLength + 1;
        for (uint16_t j = 0; j < editCount; ++j) {
            GramEditSpec asked = d.edits[j];
            // A firstWord equal to the word count is kept, as it means the place after the last
            // word.
            if (asked.firstWord > words) asked.firstWord = 0;
            if (asked.wordCount > words + 1) asked.wordCount = static_cast<uint16_t>(words + 1);
            // Becomes firstWord - 1 when wordCount is 0, which the position helpers accept.
            const int last = asked.firstWord + asked.wordCount - 1;
            int32_t position = 0;
            int32_t finish = 0;
            // Mode 0 covers the words themselves, from the start of the first to the end of the
            // last, and ignores endOffset.
            if (asked.mode == 0) {
                position = WordSourceStart(w, context, asked.firstWord) + asked.startOffset;
                finish = WordSourceEnd(w, context, last);
            } else {
                // Other modes cover what lies between the words, from the end of firstWord to the
                // start of last. With word 2 ending at 14 and word 3 starting at 16, firstWord 2
                // and wordCount 2 select the two characters between them.
                const int from = ClampWorking(context, WordWorkEnd(w, context, asked.firstWord) +
                                                           asked.startOffset);
                const int to =
                    ClampWorking(context, WordWorkStart(w, context, last) + asked.endOffset);
                position = w.positionMap[from] + context.chunkStart;
                finish = w.positionMap[to] + context.chunkStart;
            }
            GramErrorEdit edit = {};
            edit.position = static_cast<uint16_t>(std::max<int32_t>(position, 0));
            // A negative span becomes an insertion. For firstWord 3 and wordCount 0 the range
            // would run from the start of word 3 back to the end of word 2, so the length is set
            // to 0 at word 3.
            edit.length = static_cast<uint16_t>(std::max<int32_t>(finish - position, 0));
            edit.text = nullptr;
            if (carriesText && d.edits[j].text) {
                char* out = reinterpret_cast<char*>(info + textAt);
                char source[kReplacementMax + 1];
                CopyCut(source, d.edits[j].text, kReplacementMax, kReplacementMax);
                (void)ConvertCp866ToCp1251(source, out, static_cast<int16_t>(textLengths[j] + 1));
                // Bytes 4, 5 and 6 stand for the host's own dash, en dash and ellipsis. They are
                // replaced after the conversion so that the host's bytes are not converted too,
                // and one for one, so the length holds.
                for (size_t k = 0; k < textLengths[j]; ++k) {
                    const uint8_t c = static_cast<uint8_t>(out[k]);
                    if (c == 4)
                        out[k] = static_cast<char>(host.dash);
                    else if (c == 5)
                        out[k] = static_cast<char>(host.enDash);
                    else if (c == 6)
                        out[k] = static_cast<char>(host.ellipsis);
                }
                edit.text = out;
                textAt += textLengths[j] + 1;
            }
            std::memcpy(&edits[j], &edit, sizeof edit);
        }
        GramErrorVariant variant = {};
        variant.kind = d.kind;
        variant.message = messageOut;
        variant.editCount = editCount;
        variant.edits = edits;
        // The step of 32 bytes must match sizeof(GramErrorVariant) and the space reserved before
        // kGramErrorStringsAt for four variants.
        std::memcpy(info + kGramErrorVariantsAt + 32 * v, &variant, sizeof variant);
        // Raised only once the variant is complete, so the count never covers a half-written one.
        Put16(info + kGramErrorCountAt, static_cast<uint16_t>(v + 1));
        if (d.argCount != 0) formatCode = formatted;
        cursor = textAt;
    }
    w.messageText = nullptr;
    if (code != 0) return MapToApiResult(code, kKeyErrorVariants);
    return MapToApiResult(formatCode, kKeyErrorVariants);
}

// The non-null pointers choose the request: ruleName alone, fixedText alone, length alone for the
// size needed, or length with text for the explanation. Any other combination writes nothing and
// still returns 0.
int32_t CVELT_Grammar::GetErrorInformation(const GramCheckResult*, uint16_t index,
                                           char16_t* ruleName, char16_t* fixedText, int* length,
                                           int zero, char16_t* text) {
    const GramRuleTable& table = SharedRuleTable();
    if (!table.messageText) return kGramInvalid;
    const int rule = RuleOfError(*this, index);
    if (rule < 0) return kGramBadIndex;
    if (zero != 0) return 0;
    const char* base = table.messageText.get();
    const size_t size = table.messageSize;
    const GramRuleInfo& info = table.rules[rule].info;
    // An offset outside the table gives its end, where firstPart measures zero characters.
    const auto at = [&](uint32_t offset) { return offset < size ? base + offset : base + size; };
    // The explanation's first paragraph: up to its first byte 2.
    const auto firstPart = [&]() {
        const char* e = at(info.explanationOffset);
        const size_t n = strnlen(e, size - static_cast<size_t>(e - base));
        const void* stop = std::memchr(e, 2, n);
        return std::pair<const char*, size_t>(
            e, stop ? static_cast<size_t>(static_cast<const char*>(stop) - e) : n);
    };
    if (ruleName && !fixedText && !length && !text) {
        std::memset(ruleName, 0, kRuleNameBytes);
        ToWideRuleName(at(info.nameOffset), ruleName, kRuleNameChars);
    } else if (fixedText && !ruleName && !length && !text) {
        ToWideRuleName(kFixedText, fixedText, kFixedTextChars - 1);
    } else if (length && !ruleName && !fixedText && !text) {
        *length = static_cast<int>(firstPart().second + 1);
    } else if (length && text && !ruleName && !fixedText) {
        // *length is the size of text in characters with the terminator, and is not updated. A
        // first paragraph of 40 characters needs 41; with 11 the caller gets the first 10.
        if (*length > 0) {
            const auto [e, n] = firstPart();
            const size_t room = static_cast<size_t>(*length) - 1;
            const size_t cut = std::min(n, room);
            const int64_t written = AnsiToUnicodeN(text, e, cut + 1, cut, kCodePage);
            text[written > 0 ? std::min<size_t>(static_cast<size_t>(written), cut) : 0] = 0;
        }
    }
    return 0;
}

// Switches off the whole rule behind this error, not just its sub-kind. The number returned
// through rule is the one ResetRule takes.
int32_t CVELT_Grammar::IgnoreRule(const GramCheckResult*, uint16_t index, uint8_t* rule) {
    const int r = RuleOfError(*this, index);
    if (r < 0) return kGramBadIndex;
    SharedRuleTable().rules[r].ignored = 1;
    if (rule) *rule = static_cast<uint8_t>(r);
    return 0;
}

// Undoes both IgnoreRule and SaveRule for the rule.
int32_t CVELT_Grammar::ResetRule(uint8_t rule) {
    GramRuleTable& table = SharedRuleTable();
    if (rule >= table.ruleCount) return kGramBadIndex;
    table.rules[rule].ignored = 0;
    table.rules[rule].subKindMask = 0;
    return 0;
}

// The result reads opposite to the name: kGramRuleActive when the rule is switched on in the
// current set and not ignored, 0 otherwise. Sub-kinds recorded by SaveRule play no part here.
int32_t CVELT_Grammar::IsRuleIgnored(const GramCheckResult*, uint16_t index) {
    const GramHit* hit = nullptr;
    const int r = RuleOfError(*this, index, &hit);
    if (r < 0) return kGramBadIndex;
    // The sentence rule's 60-word limit is always reported.
    if (r == 0 && hit->subKind == 1) return kGramRuleActive;
    const GramRuleTable& table = SharedRuleTable();
    const int column = std::min<int>(table.currentSet, kGramColumns - 1);
    const GramRuleRecord& record = table.rules[r];
    return record.info.options[column][0] != 0 && !record.ignored ? kGramRuleActive : 0;
}

// Records only this error's sub-kind, and leaves the ignored flag alone.
int32_t CVELT_Grammar::SaveRule(const GramCheckResult*, uint16_t index) {
    const GramHit* hit = nullptr;
    const int r = RuleOfError(*this, index, &hit);
    if (r < 0) return kGramBadIndex;
    const uint16_t s = hit->subKind;
    uint32_t& mask = SharedRuleTable().rules[r].subKindMask;
    // Sub-kind 3 sets bit 3, value 8. Sub-kind 0 and those above 31 have no bit of their own, so
    // they set the full mask.
    if (s >= 1 && s <= 31)
        mask |= 1u << s;
    else
        mask = 0xFFFFFFFFu; // the whole rule
    return 0;
}

} // namespace velt::gram
