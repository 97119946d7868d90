/*
 * Checks the gaps between the words of a sentence for punctuation faults and describes each one as
 * a message with an edit. Four rules run in order, and the first hit ends the call; the GramHit
 * then serves as the cursor, so the caller must hand it back unchanged to get the next one. On
 * such a call the scan resumes with the same rule after the hit's last word, and the later rules
 * start from that word too. The hit keeps the run flags in value1, not the place in the gap, so
 * the describer fetches the gap again and repeats the search to find what to replace.
 */
#include "engines/grammar/gram_punctuation.h"

#include <cstring>

#include "engines/grammar/gram_phasekit.h"
#include "engines/grammar/api/gram_records.h"
#include "engines/grammar/gram_wordtests.h"

namespace velt::gram {
namespace {

// The run flags of the gap after a word that this phase reads (set by the sentence analysis).
constexpr uint16_t kContinues = 0x0001;
constexpr uint16_t kAbbreviationMark = 0x0004;
// Outranks the other flags: it is tested first and gives sub-kind 2 whatever else is set.
constexpr uint16_t kStopSkipped = 0x0008;
// The three bits are compared as one value when a fault is classed. The line value 0x30 is the
// edge and space bits together, which is why the describer, testing bits singly, sees edge and
// space there.
constexpr uint16_t kEvidence = 0x0070;
constexpr uint16_t kEvidenceEdge = 0x0010;
constexpr uint16_t kEvidenceSpace = 0x0020;
constexpr uint16_t kEvidenceLine = 0x0030;
constexpr uint16_t kEvidenceQuote = 0x0040;
// This phase adds these two itself: rule 2 sets one in the copy of the flags it stores, to tell
// the describer which search to repeat.
constexpr uint16_t kBlankAtMark = 0x0800;
constexpr uint16_t kBlankAtBracket = 0x1000;

// Bounds the replacement text where a whole word is copied into it.
constexpr size_t kTextLimit = 200;

bool IsBlank(uint8_t c) {
    return c == ' ' || c == '\t' || c == 0xFA;
}
bool IsOneOf(uint8_t c, const char* set) {
    // strchr also finds the terminating NUL of the set, so without the first test the 0 that
    // Gap::at returns outside the gap would belong to every set.
    return c != 0 && std::strchr(set, static_cast<char>(c)) != nullptr;
}
bool IsQuotation(uint8_t c) {
    return IsOneOf(c, "\"'`~");
}
// The full stop and the comma are absent, so rule 2 does not report a blank before them; rule 0's
// describer looks for that case.
constexpr char kClosingMarks[] = ";:?!)]}";
constexpr char kOpeningBrackets[] = "([{";

// The gap after a word, as GetTextAfterWord gives it.
struct Gap {
    // Points into text owned elsewhere, which runs on past length: the byte at text[length] is the
    // first letter of the next word, and two places below read it.
    const uint8_t* text = nullptr;
    uint16_t length = 0;
    int32_t Fetch(CVELT_Grammar* grammar, uint16_t index) {
        const char* out = nullptr;
        // Cleared first so that a reused Gap does not keep the previous word's length when the
        // fetch fails.
        length = 0;
        const int32_t code =
            GetTextAfterWord(static_cast<CVELT_GrammarDic*>(grammar), index, &out, &length);
        text = reinterpret_cast<const uint8_t*>(out);
        return code;
    }
    // Positions outside the gap, negative ones included, give 0, so callers may look one or two
    // characters ahead.
    uint8_t at(int p) const { return text && p >= 0 && p < length ? text[p] : 0; }
    bool Is(const char* s) const {
        return length == std::strlen(s) && std::memcmp(text, s, length) == 0;
    }
};

bool On(const uint8_t* flags, uint16_t count, int rule) {
    // Each rule has two bytes and the first switches it on: rule 3 reads byte 6. The count is of
    // rules, not bytes.
    return flags && rule < count && flags[2 * rule] != 0;
}

void StoreHit(GramHit* hit, uint16_t cls, uint16_t rule, uint16_t subKind, int value1,
              uint16_t first, uint16_t last) {
    // Leaves value2 alone, because rule 0 may have set it before the hit is stored; the other
    // rules set it themselves where it matters.
    hit->hitClass = cls;
    hit->rule = rule;
    hit->subKind = subKind;
    hit->value1 = static_cast<int16_t>(value1);
    hit->firstWord = first;
    hit->lastWord = last;
}

// "и" and "или" in code page 866.
bool IsConjunction(const FetchedWord& w) {
    return (w.d.length == 1 && w.Lower(0) == 0xA8) ||
           (w.d.length == 3 && w.Lower(0) == 0xA8 && w.Lower(1) == 0xAB && w.Lower(2) == 0xA8);
}

// Rule 0's sub-kind for word i, 0 when the word is passed over; -1 with *code on an error.
int FaultyGapKind(CVELT_Grammar* grammar, const GramWorkspace* workspace, uint16_t i, uint16_t n,
                  const FetchedWord& word, const Gap& gap, GramHit* hit, int32_t* code) {
    const uint16_t flags = static_cast<uint16_t>(word.d.runFlags);
    if (flags & kStopSkipped) return 2;
    const uint16_t evidence = flags & kEvidence;
    // Without edge evidence the gap text plays no part except for an abbreviation; the flags alone
    // give sub-kinds 4 to 7 or none.
    if (evidence != kEvidenceEdge) {
        if (!(flags & kAbbreviationMark)) {
            if (evidence == kEvidenceSpace) return 4;
            if (evidence == kEvidenceLine) return 5;
            if (evidence == kEvidenceQuote) return 6;
            return (flags & kContinues) ? 7 : 0;
        }
        // A word enclosed in double quotes, with one ending the gap before it and one opening the
        // gap after it, is not asked for an abbreviation point.
        if (gap.at(0) == '"' && i > 0) {
            Gap before;
            *code = before.Fetch(grammar, static_cast<uint16_t>(i - 1));
            if (*code != 0) return -1;
            if (before.length > 0 && before.at(before.length - 1) == '"') return 0;
        }
        return 1;
    }
    if (gap.Is("'")) return 0;
    // Fetched only when there is a next word; the tests that use it repeat the bound for that
    // reason.
    FetchedWord next;
    if (i + 1 < n) {
        *code = next.Fetch(workspace, static_cast<uint16_t>(i + 1));
        if (*code != 0) return -1;
    }
    if (gap.at(0) == '-' && i + 1 < n) {
        // Two words joined by the hyphen into a known word.
        char joined[2 * 61 + 2] = {};
        // The words go in as written, not in lower case. The zero-filled buffer supplies the NUL
        // after the second part.
        std::memcpy(joined, word.d.source, word.d.length);
        joined[word.d.length] = '-';
        std::memcpy(joined + word.d.length + 1, next.d.source, next.d.length);
        int16_t unitClass = 0;
        *code = AnalyseTextAsUnit(static_cast<CVELT_GrammarDic*>(grammar), joined, &unitClass);
        if (*code != 0) return -1;
        if (unitClass == 1) return 0;
    }
    if (gap.length > 1 && gap.at(0) == '.' && gap.at(1) == '-' && i + 1 < n &&
        next.ReadingCount() > 0 && next.readings[0].category == 18)
        return 0;
    // The two shapes of a shared second part: "двух- и трёхместный" needs two more words, "двух-,
    // трёхместный" one.
    const bool hyphenBlank = gap.Is("- ") && i + 2 < n;
    const bool hyphenComma = gap.Is("-, ") && i + 1 < n;
    if (hyphenBlank || hyphenComma) {
        const FetchedWord* taken = &next;
        FetchedWord third;
        // After a comma the next word is itself the second part. After a blank the look-up is made
        // only if a conjunction follows, and then the word after the conjunction is taken.
        bool look = gap.at(1) == ',';
        if (!look && IsConjunction(next)) {
            look = true;
            if (hyphenBlank) {
                *code = third.Fetch(workspace, static_cast<uint16_t>(i + 2));
                if (*code != 0) return -1;
                taken = &third;
            }
        }
        if (look && taken->HasReadings()) {
            // A first part the abbreviation list knows before a second part it begins.
            char first[61] = {};
            std::memcpy(first, word.d.source, word.d.length);
            // Only the first letter is lowered, so that a capital at the start of a sentence does
            // not hide the entry; the second part is lowered throughout.
            first[0] = static_cast<char>(ToLowerCyrillic(static_cast<uint8_t>(first[0])));
            char after[61] = {};
            for (int k = 0; k < taken->d.length; ++k)
                after[k] = static_cast<char>(taken->Lower(k));
            uint8_t out = 0;
            *code = FindInAbbreviationList(workspace, first, word.d.length, after, taken->d.length,
                                           &out);
            if (*code != 0) return -1;
            // 2 clears the gap. 1 still reports it as sub-kind 3 but leaves a mark in value2 that
            // goes out with the hit; 0 reports it unmarked.
            if (out == 2) return 0;
            if (out == 1) hit->value2 = 1;
        }
    }
    // Edge evidence after the last word is no fault, as nothing follows it to be separated from.
    if (i + 1 >= n) return 0;
    return 3;
}

} // namespace

int32_t CheckPunctuationRules(void* subject, GramHit* hit, uint16_t wordCount, uint16_t ruleCount,
                              const uint8_t* ruleFlags) {
    auto* grammar = static_cast<CVELT_Grammar*>(subject);
    const GramWorkspace* workspace = PhaseWorkspace(grammar);
    if (!workspace || !hit) return kGramInvalid;
    uint16_t start = 0;
    uint16_t resume = 0;
    // A set hitClass means the caller wants the next hit. Rules below the resumed one are skipped,
    // and clearing the class makes a plain return 0 mean "no more".
    if (hit->hitClass != 0) {
        start = static_cast<uint16_t>(hit->lastWord + 1);
        resume = hit->rule;
        hit->hitClass = 0;
    }
    hit->value2 = 0;
    const uint16_t n = wordCount;
    FetchedWord word;
    Gap gap;
    int32_t code = 0;

    if (On(ruleFlags, ruleCount, 0) && resume == 0) {
        for (uint16_t i = start; i < n; ++i) {
            if ((code = word.Fetch(workspace, i)) != 0) return code;
            if ((code = gap.Fetch(grammar, i)) != 0) return code;
            // An overlong gap ends the whole call, not just this rule, so the rules after it do
            // not run either.
            if (gap.length > kLongestPunctuationGap) return 0;
            // Reset for each word, since FaultyGapKind may set it to 1.
            hit->value2 = 0;
            const int f = FaultyGapKind(grammar, workspace, i, n, word, gap, hit, &code);
            if (f < 0) return code;
            if (f == 0) continue;
            // text[1] lies just past the one-character gap. Sub-kind 3 is given only when a next
            // word exists, so this is that word's first letter. The hit then gets class 2 instead
            // of 3.
            const bool capitalAfterStop =
                f == 3 && gap.length == 1 && gap.at(0) == '.' && IsUpperCyrillic(gap.text[1]);
            StoreHit(hit, capitalAfterStop ? 2 : 3, 0, static_cast<uint16_t>(f),
                     static_cast<uint16_t>(word.d.runFlags), i, i);
            return 0;
        }
        hit->value2 = 0;
    }

    if (On(ruleFlags, ruleCount, 1) && resume <= 1) {
        // The tail carries a flag over from the sentence before. It counts only at the start of a
        // sentence and is cleared on either branch, so one tail cannot be reported twice.
        if (start == 0 && (grammar->PreviousTail() & kRunLowerAfterStop) && n > 0) {
            const uint32_t tail = grammar->PreviousTail();
            grammar->ClearPreviousTail();
            if ((code = word.Fetch(workspace, 0)) != 0) return code;
            // Source and lower case agree, so the word does not begin with a capital.
            if (word.d.length > 0 && word.Source(0) == word.Lower(0)) {
                StoreHit(hit, 3, 1, 0, static_cast<uint16_t>(tail), 0, 0);
                // value2 tells the describer which letter to raise: 0 the first letter of the hit
                // word itself, 1 that of the word after it.
                hit->value2 = 0;
                return 0;
            }
        } else if (start == 0) {
            grammar->ClearPreviousTail();
        }
        // The last word is left out: the letter to raise would belong to a following word, which
        // it lacks.
        for (uint16_t i = start; i + 1 < n; ++i) {
            if ((code = word.Fetch(workspace, i)) != 0) return code;
            if (static_cast<uint16_t>(word.d.runFlags) & kRunLowerAfterStop) {
                StoreHit(hit, 3, 1, 0, static_cast<uint16_t>(word.d.runFlags), i, i);
                hit->value2 = 1;
                return 0;
            }
        }
    }

    if (On(ruleFlags, ruleCount, 2) && resume <= 2) {
        for (uint16_t i = start; i < n; ++i) {
            if ((code = word.Fetch(workspace, i)) != 0) return code;
            if ((code = gap.Fetch(grammar, i)) != 0) return code;
            if (gap.length > kLongestPunctuationGap) return 0;
            // Stands in for the character before gap position 0, so that position can be tested
            // like the others.
            const uint8_t last = word.d.length > 0 ? word.Source(word.d.length - 1) : 0;
            const uint16_t flags = static_cast<uint16_t>(word.d.runFlags);
            int subKind = 0;
            // In the gap " ?" the mark at 1 has a blank before it, which gives sub-kind 1.
            // Brackets are searched only if this finds nothing: in " ( " the bracket at 1 with the
            // blank at 2 gives sub-kind 2.
            for (int p = 0; p < gap.length && !subKind; ++p) {
                const uint8_t before = p == 0 ? last : gap.at(p - 1);
                if (IsBlank(before) && IsOneOf(gap.at(p), kClosingMarks)) subKind = 1;
            }
            for (int p = gap.length - 1; p >= 1 && !subKind; --p)
                if (IsOneOf(gap.at(p - 1), kOpeningBrackets) && IsBlank(gap.at(p))) subKind = 2;
            if (!subKind) continue;
            StoreHit(hit, 3, 2, static_cast<uint16_t>(subKind),
                     flags | (subKind == 1 ? kBlankAtMark : kBlankAtBracket), i, i);
            return 0;
        }
    }

    if (On(ruleFlags, ruleCount, 3) && resume <= 3) {
        FetchedWord before;
        // The rule compares a word with the one before it, so it cannot start at word 0.
        const uint16_t from = start < 1 ? 1 : start;
        if (from < n && (code = before.Fetch(workspace, static_cast<uint16_t>(from - 1))) != 0)
            return code;
        for (uint16_t i = from; i < n; ++i) {
            // A word that itself ends in a full stop ends the check here, and no later word is
            // tried.
            if (before.d.length > 0 && before.Source(before.d.length - 1) == '.') return 0;
            if ((code = word.Fetch(workspace, i)) != 0) return code;
            const uint8_t first = word.Source(0);
            const uint8_t last = before.d.length > 0 ? before.Source(before.d.length - 1) : 0;
            // Looks for a capitalised word after a single blank, where a full stop may be missing.
            // Small Cyrillic letters start at 0xA0 in code page 866, so first < 0xA0 keeps them
            // out. A capital second letter, or a lone capital after a word ending in a capital,
            // rules the word out.
            bool candidate = !(before.d.runFlags & (kRunNotSingleBlank | kRunLineEnd)) &&
                             word.d.readingCount > 0 && word.d.secondReadingCount == 0 &&
                             word.d.length > 0 && first < 0xA0 &&
                             (word.d.length == 1 || !IsUpperCyrillic(word.Source(1))) &&
                             !(word.d.length == 1 && IsUpperCyrillic(last));
            if (candidate) {
                // Names, and the pronouns that open a clause with a capital by habit.
                for (int r = 0; r < word.ReadingCount() && candidate; ++r) {
                    // A single reading of these categories is enough to drop the word, even when
                    // others would allow it.
                    const int16_t category = word.readings[r].category;
                    if (category == 0 || category == 1 || category == 12 || category == 13)
                        candidate = false;
                    if (category == 11 && word.d.length > 1 && first == 0x82 &&
                        word.Source(1) == 0xA0) // Ва
                        candidate = false;
                }
                static const uint8_t kOpenings[][2] = {
                    {0x85, 0xA3}, {0x85, 0xA5}, {0x8C, 0xAE}, {0x88, 0xE5}}; // Ег Ее Мо Их
                for (const auto& o : kOpenings)
                    if (word.d.length >= 2 && first == o[0] && word.Source(1) == o[1])
                        candidate = false;
            }
            if (candidate) {
                // The hit spans both words, so the next call starts after the capitalised one and
                // fetches that one again as its predecessor.
                StoreHit(hit, 2, 3, 0, 0, static_cast<uint16_t>(i - 1), i);
                hit->value2 = 0;
                return 0;
            }
            // Keeps the fetched word as the next pass's predecessor, so each word is fetched once.
            before = word;
        }
    }
    return 0;
}

int32_t DescribePunctuationError(CVELT_Grammar* grammar, uint8_t* more, uint8_t variant,
                                 const GramHit* hit, uint16_t wordCount, GramErrorDescription* d) {
    const GramWorkspace* workspace = PhaseWorkspace(grammar);
    if (!workspace || !more || !hit || !d || !d->edits[0].text) return kGramInvalid;
    *more = 0;
    const uint16_t at = hit->firstWord;
    Gap gap;
    int32_t code = gap.Fetch(grammar, at);
    if (code != 0) return code;
    const int L = gap.length;
    FetchedWord word;
    if ((code = word.Fetch(workspace, at)) != 0) return code;
    const uint8_t wordLast = word.d.length > 0 ? word.Source(word.d.length - 1) : 0;
    // The character after the gap: the next word's first letter (the text goes on there).
    const uint8_t afterGap = at + 1 < wordCount && gap.text ? gap.text[L] : 0;
    char* text = d->edits[0].text;
    text[0] = '\0';
    // The defaults mark the gap without a correction: kind stays 1 unless a branch below finds a
    // replacement and sets 2.
    d->kind = 1;
    d->messageNumber = 0;
    if (d->text) d->text[0] = '\0';
    d->argCount = 0;
    d->editCount = 1;
    GramEditSpec& e = d->edits[0];
    e.mode = 1;
    e.firstWord = at;
    e.wordCount = 2;
    e.startOffset = 0;
    e.endOffset = 0;
    // An edit over gap positions p1 .. p2.
    const auto cover = [&](int p1, int p2) {
        // The start counts from the end of the first word, the end from the start of the second.
        // With L = 3, positions 0 to 1 give 0 and -1; p2 = L gives 1 and takes in the next word's
        // first letter, and p1 = -1 takes in the first word's last.
        e.startOffset = static_cast<int16_t>(p1);
        e.endOffset = static_cast<int16_t>(p2 - L + 1);
    };
    // Has no bound of its own; the calls below pass at most three characters.
    const auto put = [&](std::initializer_list<uint8_t> chars) {
        size_t k = 0;
        for (uint8_t c : chars)
            text[k++] = static_cast<char>(c);
        text[k] = '\0';
    };
    const uint16_t flags = static_cast<uint16_t>(hit->value1);

    switch (hit->rule) {
    case 0: {
        const bool edge = flags & 0x10, space = flags & 0x20, quote = flags & 0x40;
        if (edge && !space && !quote) {
            d->messageNumber = 1;
            // One step past the gap, so the border between its last character and the next word is
            // tried too.
            int limit = L + 1;
            if (L > 0 && gap.at(L - 1) == '"' && at + 1 < wordCount) {
                Gap next;
                if ((code = next.Fetch(grammar, static_cast<uint16_t>(at + 1))) != 0) return code;
                // The next word stands in quotes, so the search must not part the opening quote
                // from it. The stop test then takes that quote as the place for the blank.
                if (next.at(0) == '"') limit = L;
            }
            for (int p = 0; p < limit; ++p) {
                const uint8_t b = p == 0 ? wordLast : gap.at(p - 1);
                const uint8_t c = p < L ? gap.at(p) : afterGap;
                // A blank or line end already stands before this position, so no blank is missing
                // here.
                if (IsBlank(b) || b == 0x0A) continue;
                const bool stop = GramCharClass[c] < kCharOther || IsOneOf(c, kOpeningBrackets) ||
                                  c == '-' || (p == L - 1 && limit == L) ||
                                  (IsOneOf(b, "-,;:'.\"") && (c == '"' || c == '\''));
                if (!stop) continue;
                d->kind = 2;
                // Replaces the two neighbours by themselves with a blank between: in ',"' with p =
                // 1 positions 0 and 1 become ', "'.
                cover(p - 1, p);
                put({b, ' ', c});
                break;
            }
        } else if (flags & kAbbreviationMark) {
            d->messageNumber = 2;
            d->kind = 2;
            // Replaces the word as a whole, with its point added, instead of editing the gap.
            e.mode = 0;
            e.wordCount = 1;
            if (static_cast<size_t>(word.d.length) + 2 > kTextLimit) return kGramInvalid;
            std::memcpy(text, word.d.source, word.d.length);
            text[word.d.length] = '.';
            text[word.d.length + 1] = '\0';
        } else if (flags & kStopSkipped) {
            // 9 remains when no full stop stands directly before another mark; otherwise the first
            // such pair chooses the message. The gap is marked, not rewritten.
            d->messageNumber = 9;
            for (int p = 0; p + 1 < L; ++p) {
                if (gap.at(p) != '.' || !IsOneOf(gap.at(p + 1), "!?:;,\"'`~")) continue;
                const uint8_t c = gap.at(p + 1);
                d->messageNumber = c == ':'   ? 3
                                   : c == ';' ? 4
                                   : c == ',' ? 5
                                   : c == '?' ? 6
                                   : c == '!' ? 7
                                              : 8;
                break;
            }
        } else if (space && !edge && !quote) {
            d->messageNumber = 19;
            for (int p = 0; p + 1 < L; ++p) {
                if (!IsBlank(gap.at(p)) || (gap.at(p + 1) != ',' && gap.at(p + 1) != '.')) continue;
                const uint8_t mark = gap.at(p + 1);
                d->messageNumber = mark == '.' ? 10 : 11;
                d->kind = 2;
                // Takes in the whole run of blanks. In "  ," the test holds at p = 1, from goes
                // back to 0, and positions 0 to 2 are replaced.
                int from = p;
                while (from > 0 && IsBlank(gap.at(from - 1)))
                    --from;
                cover(from, p + 1);
                // A blank is added after the mark when the gap ends there or a bracket or hyphen
                // follows. Otherwise the mark goes in alone, so that a blank already behind it is
                // not doubled.
                const bool last = p + 2 >= L;
                if (last || IsOneOf(gap.at(p + 2), "([{-"))
                    put({mark, ' '});
                else
                    put({mark});
                break;
            }
        } else if (edge && space && !quote) {
            d->messageNumber = 12;
        } else if (!quote || edge || space) {
            d->messageNumber = (flags & kContinues) ? 19 : 0;
        } else {
            // Mark to mark among ". , - : ;", blanks skipped, up to a quotation character.
            uint8_t lastMark = 0;
            int markAt = -1, quoteAt = -1;
            for (int p = 0; p < L; ++p) {
                const uint8_t c = gap.at(p);
                if (!IsOneOf(c, ".,-:;")) continue;
                lastMark = c;
                markAt = p;
                int q = p + 1;
                while (q < L && IsBlank(gap.at(q)))
                    ++q;
                if (q < L && IsQuotation(gap.at(q))) {
                    quoteAt = q;
                    break;
                }
                // With the loop's increment the scan goes on at q, the first character after the
                // blanks, which may be the next mark.
                p = q - 1;
            }
            d->messageNumber = lastMark == '.'   ? 13
                               : lastMark == ':' ? 14
                               : lastMark == '-' ? 15
                               : lastMark == ';' ? 16
                               : lastMark == ',' ? 17
                                                 : 18;
            // Without both ends the edit keeps zero offsets; the message still names the last mark
            // seen.
            if (markAt >= 0 && quoteAt >= 0) cover(markAt, quoteAt);
        }
        return 0;
    }
    case 1: {
        d->kind = 2;
        if (variant == 0) {
            d->messageNumber = 1;
            if (hit->value2 == 1) {
                // Covers just the first letter of the next word. Raising *more offers variant 1,
                // the comma in place of the full stop.
                e.startOffset = static_cast<int16_t>(L);
                e.endOffset = 1;
                put({ToUpperCyrillic(afterGap)});
                *more = 1;
            } else {
                // The letter is in the hit word itself, so the start counts back over the word's
                // length. No second variant is offered, as the stop belongs to the sentence
                // before.
                e.wordCount = 1;
                e.startOffset = static_cast<int16_t>(-word.d.length);
                e.endOffset = 1;
                put({ToUpperCyrillic(word.Lower(0))});
            }
        } else {
            d->messageNumber = 2;
            int stop = -1;
            // No break: the last full stop of the gap is the one replaced.
            for (int p = 0; p < L; ++p)
                if (gap.at(p) == '.') stop = p;
            if (stop < 0) {
                d->kind = 1;
                return 0;
            }
            cover(stop, stop);
            put({','});
        }
        return 0;
    }
    case 2: {
        d->kind = 2;
        if (flags & kBlankAtMark) {
            for (int p = 0; p + 1 < L; ++p) {
                if (!IsBlank(gap.at(p)) || !IsOneOf(gap.at(p + 1), kClosingMarks)) continue;
                const uint8_t mark = gap.at(p + 1);
                // In "  ?" the test holds at p = 1 and the run goes back to 0, so the offsets are
                // 0 and 0 and the whole gap becomes "?".
                int from = p;
                while (from > 0 && IsBlank(gap.at(from - 1)))
                    --from;
                d->messageNumber = IsOneOf(mark, ")]}") ? 1
                                   : mark == ':'        ? 2
                                   : mark == ';'        ? 3
                                   : mark == '?'        ? 4
                                                        : 5;
                cover(from, p + 1);
                put({mark});
                return 0;
            }
        } else if (flags & kBlankAtBracket) {
            // Runs backwards like the check, so both settle on the last bracket with a blank after
            // it. In " (  " that is position 1; to reaches 3, and the bracket replaces positions 1
            // to 3.
            for (int p = L - 2; p >= 0; --p) {
                if (!IsOneOf(gap.at(p), kOpeningBrackets) || !IsBlank(gap.at(p + 1))) continue;
                int to = p + 1;
                while (to + 1 < L && IsBlank(gap.at(to + 1)))
                    ++to;
                d->messageNumber = 6;
                cover(p, to);
                put({gap.at(p)});
                return 0;
            }
        }
        d->kind = 1; // the gap no longer shows the fault: marked only
        return 0;
    }
    case 3: {
        d->messageNumber = 1;
        // A gap beyond the limit is not copied into the text buffer; the description goes out with
        // kind 0 and no edit.
        if (L > kLongestPunctuationGap) {
            d->kind = 0;
            d->editCount = 0;
            return 0;
        }
        d->kind = 2;
        // Covers the gap and the next word's first letter, and puts both back behind a full stop:
        // for «дом Он» the blank and О become a full stop, the blank and О. The text takes L + 3
        // bytes with its NUL.
        e.startOffset = 0;
        e.endOffset = 1;
        text[0] = '.';
        std::memcpy(text + 1, gap.text, L);
        text[L + 1] = static_cast<char>(afterGap);
        text[L + 2] = '\0';
        return 0;
    }
    default:
        d->editCount = 0;
        return 0;
    }
}

} // namespace velt::gram
