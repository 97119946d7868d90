// The summary section: its reading and checks, the cue-word look-up, the pattern match and the
// cue scan of a sentence. See summarysection.h for the layout and what must stay true.
#include "word/summary/summarysection.h"

#include <cstring>
#include <new>

#include "engines/grammar/gram_dic.h"
#include "store/container/file.h"

namespace {

// Loads a binary dictionary of cue words and patterns, then scans sentences against it. Both
// loaders check the header, copy the body into one block and let SetTables point six tables into
// it; a failure empties the tables again. A scan first turns the sentence into tokens, then gives
// each word entry its cue-word id, then tries the patterns of those ids on the neighbouring
// tokens, and last writes out the words that no pattern excluded. The passes share one token
// array, and each depends on what the one before it stored there.
enum Table { kFilter = 0, kFlagRanges, kLists, kPatterns, kIndex, kNodes };

uint16_t Load16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
uint32_t Load32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

uint32_t Entries16(const SummaryTables& t, Table table) {
    return t.tableSize[table] / 2;
}
uint16_t Entry16(const SummaryTables& t, Table table, uint32_t index) {
    return Load16(t.table[table] + 2 * index);
}
uint32_t PatternTokens(const SummaryTables& t) {
    return t.tableSize[kPatterns] / 4;
}
int32_t PatternToken(const SummaryTables& t, uint32_t index) {
    return static_cast<int32_t>(Load32(t.table[kPatterns] + 4 * index));
}

// The checks of the decision on section bounds: every table-4 offset inside table 5, every
// table-2 pattern number inside table 3, a closing pair in table 1.
bool TablesHold(const SummaryTables& t) {
    if (t.tableSize[kFlagRanges] % 4 || t.tableSize[kLists] % 2 || t.tableSize[kPatterns] % 4 ||
        t.tableSize[kIndex] % 2) {
        return false;
    }
    bool closed = false;
    for (uint32_t i = 0; i + 4 <= t.tableSize[kFlagRanges] && !closed; i += 4) {
        closed = Load16(t.table[kFlagRanges] + i + 2) == 0;
    }
    if (!closed) return false;
    for (uint32_t i = 0; i < Entries16(t, kIndex); ++i) {
        const uint16_t offset = Entry16(t, kIndex, i);
        if (offset != kGistsNoWord && offset >= t.tableSize[kNodes]) return false;
    }
    for (uint32_t i = 0; i < Entries16(t, kLists); ++i) {
        const uint16_t pattern = Entry16(t, kLists, i);
        if (pattern != kGistsListMark && pattern >= PatternTokens(t)) return false;
    }
    // Hash shifts beyond 16 bits would leave the filter's 16-bit value.
    return t.hashWidth >= 1 && t.hashWidth <= 16 && t.hashStep <= t.hashWidth;
}

// Needs body and bodySize set first, since the table pointers point into that block. Table 5 has
// no length of its own and takes what the first five leave.
tagVELTErrorCode SetTables(const uint8_t header[kGistsHeaderSize], SummaryTables* t) {
    uint32_t at = 0;
    for (int i = 0; i < 5; ++i) {
        const uint32_t length = Load16(header + 4 + 2 * i);
        if (length > t->bodySize - at) return VELT_E_NOT_AVAILABLE;
        t->table[i] = t->body.get() + at;
        t->tableSize[i] = length;
        at += length;
    }
    t->table[kNodes] = t->body.get() + at;
    t->tableSize[kNodes] = t->bodySize - at;
    t->hashMask = Load16(header + 16);
    t->hashWidth = header[18];
    t->charMask = header[19];
    t->hashStep = header[20];
    t->idLimit = Load16(header + 22);
    return TablesHold(*t) ? VELT_OK : VELT_E_NOT_AVAILABLE;
}

// The header's own checks against the section's size: 0 with the body's size, or 2.
tagVELTErrorCode CheckHeader(const uint8_t header[kGistsHeaderSize], uint32_t sectionSize,
                             uint32_t* bodySize) {
    const uint32_t total = Load32(header);
    if (total != sectionSize || total < kGistsHeaderSize) return VELT_E_NOT_AVAILABLE;
    // A body of at most 65534 bytes keeps each table-5 offset within 16 bits and below 0xFFFF, the
    // mark for no word.
    if (total - kGistsHeaderSize >= kGistsBodyLimit) return VELT_E_NOT_AVAILABLE;
    if (header[21] != kGistsFormat) return VELT_E_NOT_AVAILABLE;
    *bodySize = total - kGistsHeaderSize;
    return VELT_OK;
}

tagVELTErrorCode Finish(tagVELTErrorCode result, SummaryTables* tables) {
    // A failed load leaves empty tables, so Loaded() is false and LookUpCueWord answers 0.
    if (result != VELT_OK) FreeSummaryTables(tables);
    return result;
}

// The flags of pattern p from table 1.
uint16_t PatternFlags(const SummaryTables& t, uint32_t p) {
    for (uint32_t i = 0; i + 4 <= t.tableSize[kFlagRanges]; i += 4) {
        const uint16_t bound = Load16(t.table[kFlagRanges] + i);
        const uint16_t flags = Load16(t.table[kFlagRanges] + i + 2);
        // The bounds are exclusive. With pairs {10, A}, {25, B}, {0, 0}, pattern 9 gets A, pattern
        // 10 gets B and pattern 25 gets 0.
        if (flags == 0 || bound > p) return flags;
    }
    return 0;
}

bool IsWordEntry(int32_t token) {
    // The tokens -1 to -9 have low halves 0xFFFF down to 0xFFF7, above the limit 0xFFF6, so they
    // fail here. A word without an id is 0 and passes.
    return (static_cast<uint32_t>(token) & 0xFFFF) <= kCueWordIdMax;
}

bool TokenMatches(int32_t pattern, int32_t entry) {
    return pattern == kTokenAnyWord ? IsWordEntry(entry) : pattern == entry;
}

// The node walk of the look-up from a table-5 offset with the word's rest: the id, or 0.
uint16_t WalkNodes(const SummaryTables& t, uint16_t offset, const uint8_t* rest) {
    const uint8_t* nodes = t.table[kNodes];
    const uint8_t* end = nodes + t.tableSize[kNodes];
    // A node takes four bytes at least: a walk of sound nodes visits none twice.
    for (uint32_t steps = t.tableSize[kNodes] / 4 + 1; steps > 0; --steps) {
        if (offset >= t.tableSize[kNodes]) return 0;
        const uint8_t* node = nodes + offset;
        uint32_t k = 0;
        while (node + k < end && node[k] != 0 && rest[k] != 0 && node[k] == rest[k])
            ++k;
        if (node + k >= end) return 0;
        const uint8_t w = rest[k];
        // A smaller letter, or a word that ends inside the node's string, ends the look-up;
        // branches are searched for a larger letter.
        if (w < node[k]) return 0;
        const uint8_t* p = static_cast<const uint8_t*>(std::memchr(node + k, 0, end - (node + k)));
        if (p == nullptr || end - p < 3) return 0;
        const uint16_t id = Load16(p + 1);
        if (w == 0 && node[k] == 0) return id;
        bool found = false;
        for (p += 3; p < end && *p != kGistsBranchEnd; p += 3) {
            if (end - p < 3) return 0;
            // The entry whose count equals the letters matched leads on. Node "ab" with rest "abc"
            // matches 2 letters, so the entry {2, offset} is followed and the next node is
            // compared with "c". The new offset is checked at the top of the loop.
            if (p[0] == k) {
                offset = Load16(p + 1);
                found = true;
                break;
            }
        }
        if (!found) return 0;
        // A branch at 0 matched letters consumes nothing, so offsets that form a ring would keep
        // the walk going; the step count ends it.
        rest += k;
    }
    return 0;
}

// One side of a pattern: tokens from `from` in steps of `step` against the sentence entries from
// `entry` in the same direction; the entries matched, or -1 when it fails.
int64_t MatchSide(const SummaryTables& t, int64_t from, int step, const SentenceToken* tokens,
                  uint32_t count, int64_t entry) {
    int64_t matched = 0;
    for (int64_t i = from;; i += step, entry += step, ++matched) {
        // Reading backwards from pattern 0 starts at index -1 and fails here, so pattern 0 matches
        // nothing.
        if (i < 0 || i >= int64_t{PatternTokens(t)}) return -1; // a side without its end
        const int32_t token = PatternToken(t, uint32_t(i));
        // Tested before the entry's bounds, so a side may end exactly at the edge of the sentence.
        if (token == kTokenEnd) return matched;
        if (entry < 0 || entry >= int64_t{count}) return -1;
        if (!TokenMatches(token, tokens[entry].token)) return -1;
    }
}

bool IsGapBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The working text's dash: the internal code the host's dashes become, and '-'.
constexpr char kInternalDash = 4;
bool IsDash(char c) {
    return c == '-' || c == kInternalDash;
}

// The pattern numbers of a cue word's id: a list (odd id) or one pattern (even id). False for a
// damaged list.
bool PatternsOf(const SummaryTables& t, uint16_t id, std::vector<uint32_t>* patterns) {
    patterns->clear();
    if (id % 2 == 0) {
        // Id 6 is pattern 3. The number is not held against table 3 here; MatchCuePattern returns
        // 0 for one beyond it.
        patterns->push_back(id / 2u);
        return true;
    }
    const uint32_t start = id / 2u;
    // Id 7 gives start 3: entry 2 must hold the mark, and the patterns run from entry 3 up to the
    // next mark. Id 1 gives start 0, which has no entry before it and is refused.
    if (start == 0 || start > Entries16(t, kLists) ||
        Entry16(t, kLists, start - 1) != kGistsListMark) {
        return false;
    }
    for (uint32_t i = start; i < Entries16(t, kLists); ++i) {
        const uint16_t pattern = Entry16(t, kLists, i);
        if (pattern == kGistsListMark) return true;
        patterns->push_back(pattern);
    }
    return false; // the list runs off the table
}

// The second pass over the entries that got an id: flags OR-ed, spans excluded. 0 or 2.
tagVELTErrorCode MatchSentencePatterns(const SummaryTables& t, std::vector<SentenceToken>* tokens,
                                       uint32_t count, uint32_t first, uint32_t last,
                                       uint16_t* flags) {
    std::vector<uint32_t> patterns;
    for (uint32_t e = first; e <= last && e < count; ++e) {
        const int32_t id = (*tokens)[e].token;
        // Punctuation is negative and a word without an id is 0. An id at or above the limit is
        // passed over without an error.
        if (id <= 0 || id >= t.idLimit) continue;
        if (!PatternsOf(t, static_cast<uint16_t>(id), &patterns)) return VELT_E_NOT_AVAILABLE;
        for (uint32_t p : patterns) {
            uint32_t left = 0, right = 0;
            const uint16_t found = MatchCuePattern(tokens->data(), count, e, p, t, &left, &right);
            // The bit 0x4000 asks for exclusion here but means Selected in a sentence record, so
            // it is masked out before the flags are merged.
            if (found & kCueExcludeWords) {
                if (left > e || e + right >= count) return VELT_E_NOT_AVAILABLE;
                for (uint32_t x = e - left; x <= e + right; ++x)
                    (*tokens)[x].excluded = 1;
            }
            *flags |= found & ~kCueExcludeWords;
        }
    }
    return VELT_OK;
}

// The third pass: the words whose entries stay, in order. 0 or 2.
tagVELTErrorCode WriteWordList(const CueSentence& sentence,
                               const std::vector<SentenceToken>& tokens, uint32_t count,
                               CueWordList* list) {
    uint32_t used = 0;
    uint16_t word = 0;
    for (uint32_t e = 0; e < count; ++e) {
        if (!IsWordEntry(tokens[e].token) || tokens[e].token < 0) continue;
        // The number advances for excluded words too, because it has to follow the sentence's own
        // numbering in Word().
        const uint16_t index = word++;
        if (tokens[e].excluded) continue;
        const char* text = nullptr;
        uint16_t length = 0;
        if (!sentence.Word(index, &text, &length)) return VELT_E_NOT_AVAILABLE;
        // The word, its zero and the list's final zero must all fit. With size 8, a five-letter
        // word uses 6 bytes; a one-letter word after it would need 6 + 1 + 1 = 8 and leave no room
        // for the final zero, so it is refused.
        if (uint64_t{used} + length + 1 >= list->size) return VELT_E_NOT_AVAILABLE;
        std::memcpy(list->buffer + used, text, length);
        list->buffer[used + length] = '\0';
        used += length + 1u;
        if (index == 0) list->firstWord = true;
    }
    list->buffer[used] = '\0';
    return VELT_OK;
}

} // namespace

uint8_t ToLower866(uint8_t c) {
    if (c >= 'A' && c <= 'Z') return static_cast<uint8_t>(c + 32);
    if (c >= 0x80 && c <= 0x8F) return static_cast<uint8_t>(c + 0x20);
    // The lower-case letters from "р" on start at 0xE0, apart from "а" to "п" at 0xA0, hence the
    // larger step: 0x90 becomes 0xE0.
    if (c >= 0x90 && c <= 0x9F) return static_cast<uint8_t>(c + 0x50);
    return c;
}

// Expects the result of ToLower866. Capitals, Latin letters, digits and "ё" give 0, and one such
// character makes LookUpCueWord turn the whole word down.
uint8_t CueLetterCode(uint8_t c) {
    if (c == '-') return 1;
    if (c >= 0xA0 && c <= 0xAF) return static_cast<uint8_t>(c - 0xA0 + 2);
    if (c >= 0xE0 && c <= 0xEF) return static_cast<uint8_t>(c - 0xE0 + 18);
    return 0;
}

// XORs each code in at a moving bit offset; bits that pass the width come back in at the low end.
// Codes {2, 3} with width 8, step 5 and a character mask of 31 start at offset 2: 2 << 2 = 8. Then
// at offset 7, 3 << 7 makes 392, and 3 >> (8 - 7) = 1 makes 393. A mask of 0xFF leaves 137.
uint16_t GistsHash(uint8_t* codes, size_t count, uint16_t mask, uint8_t width, uint8_t charMask,
                   uint8_t step) {
    if (count == 0) return 0;
    uint32_t h = 0;
    // Read before the character mask is applied, and from 0 to 7 whatever the width. It can exceed
    // a narrow width; masking the shift counts with 31 keeps them defined then.
    uint32_t s = codes[0] & 7u;
    for (size_t i = 0; i < count; ++i) {
        codes[i] = static_cast<uint8_t>(codes[i] & charMask);
        const uint32_t c = codes[i];
        h = (h ^ (c << (s & 31))) & 0xFFFF;
        const uint32_t before = s;
        s += step;
        if (s >= width) {
            s -= width;
            h = (h ^ (c >> ((width - before) & 31))) & 0xFFFF;
        }
    }
    return static_cast<uint16_t>(h & mask);
}

tagVELTErrorCode LoadSummarySection(const uint8_t* section, size_t size, SummaryTables* tables) {
    FreeSummaryTables(tables);
    if (size < kGistsHeaderSize || size > UINT32_MAX) return VELT_E_NOT_AVAILABLE;
    uint32_t bodySize = 0;
    const tagVELTErrorCode header = CheckHeader(section, uint32_t(size), &bodySize);
    if (header != VELT_OK) return header;
    tables->body.reset(new (std::nothrow) uint8_t[bodySize + 1]);
    if (!tables->body) return VELT_E_OUT_OF_MEMORY;
    std::memcpy(tables->body.get(), section + kGistsHeaderSize, bodySize);
    tables->bodySize = bodySize;
    return Finish(SetTables(section, tables), tables);
}

tagVELTErrorCode ReadSummarySection(velt::gram::CVELT_GrammarDic* dictionary,
                                    SummaryTables* tables) {
    FreeSummaryTables(tables);
    if (dictionary == nullptr) return VELT_E_OUT_OF_MEMORY;
    CVELT_IFile* section = nullptr;
    const int32_t opened = dictionary->OpenSection(kGistsSectionName, &section);
    if (opened != 0 || section == nullptr) {
        // A section that does not exist keeps its own code; other failures to open are reported as
        // out of memory.
        return opened == VELT_E_NOT_FOUND ? VELT_E_NOT_FOUND : VELT_E_OUT_OF_MEMORY;
    }
    uint8_t header[kGistsHeaderSize];
    uint32_t bodySize = 0;
    const uint32_t size = section->GetSize();
    tagVELTErrorCode result = VELT_OK;
    // A section's window starts wherever its container file stands.
    if (size == kFileFailure || section->Seek(0, 0) != 0 ||
        section->Read(header, kGistsHeaderSize) != int32_t{kGistsHeaderSize}) {
        result = VELT_E_NOT_AVAILABLE;
    } else {
        result = CheckHeader(header, size, &bodySize);
    }
    if (result == VELT_OK) {
        tables->body.reset(new (std::nothrow) uint8_t[bodySize + 1]);
        if (!tables->body) {
            result = VELT_E_OUT_OF_MEMORY;
        } else if (bodySize > 0 &&
                   section->Read(tables->body.get(), int32_t(bodySize)) != int32_t(bodySize)) {
            result = VELT_E_OUT_OF_MEMORY;
        } else {
            tables->bodySize = bodySize;
            result = SetTables(header, tables);
        }
    }
    section->Release();
    return Finish(result, tables);
}

void FreeSummaryTables(SummaryTables* tables) {
    *tables = SummaryTables{};
}

uint16_t LookUpCueWord(const char* word, size_t length, const SummaryTables& t) {
    if (!t.Loaded() || length == 0 || length > kCueWordMax) return 0;
    uint8_t lowered[kCueWordMax + 1];
    uint8_t codes[kCueWordMax];
    for (size_t i = 0; i < length; ++i) {
        lowered[i] = ToLower866(static_cast<uint8_t>(word[i]));
        codes[i] = CueLetterCode(lowered[i]);
        if (codes[i] == 0) return 0;
    }
    lowered[length] = 0;
    const uint16_t h = GistsHash(codes, length, t.hashMask, t.hashWidth, t.charMask, t.hashStep);
    // A clear bit settles that the word is absent. A set bit can be shared by several words, so
    // the node walk still decides.
    if (h / 8u >= t.tableSize[kFilter] || !(t.table[kFilter][h / 8u] >> (h % 8u) & 1)) return 0;
    // GistsHash has replaced the codes by their masked values, and the index is built from those.
    // With codes 6 and 2 it is 6 * 34 + 2 = 206, which is entry 138 after the base of 68. A word
    // that starts with '-' stays below the base and is refused.
    const uint32_t index = codes[0] * kCueLetterCodes + (length > 1 ? codes[1] : 0);
    if (index < kGistsIndexBase || index - kGistsIndexBase >= Entries16(t, kIndex)) return 0;
    const uint16_t offset = Entry16(t, kIndex, index - kGistsIndexBase);
    if (offset == kGistsNoWord) return 0;
    return WalkNodes(t, offset, lowered + (length > 1 ? 2 : 1));
}

// The cue word itself is not compared, just its neighbours. If table 3 holds -1, -8, -4, -1 at
// indexes 4 to 7, pattern 6 reads back over -8 and forward over -4: the word must stand first in
// the sentence with a comma after it, and left and right are both 1. The two counts stay 0 unless
// both sides match.
uint16_t MatchCuePattern(const SentenceToken* tokens, uint32_t count, uint32_t position,
                         uint32_t pattern, const SummaryTables& t, uint32_t* left,
                         uint32_t* right) {
    *left = *right = 0;
    if (pattern >= PatternTokens(t) || position >= count) return 0;
    // The 1ll makes the subtraction signed and 64 bits wide, so position 0 gives -1 and not a huge
    // entry number.
    const int64_t before = MatchSide(t, int64_t{pattern} - 1, -1, tokens, count, position - 1ll);
    if (before < 0) return 0;
    const int64_t after = MatchSide(t, pattern, 1, tokens, count, position + 1ll);
    if (after < 0) return 0;
    *left = uint32_t(before);
    *right = uint32_t(after);
    return PatternFlags(t, pattern);
}

int32_t NextPunctuationToken(const char** text, uint32_t* remaining) {
    const char* p = *text;
    uint32_t n = *remaining;
    while (n > 0 && IsGapBlank(*p)) {
        ++p;
        --n;
    }
    int32_t token = kTokenEnd;
    if (n > 0) {
        const char c = *p;
        // A dot or dash has its own token when no equal character follows: "..." becomes one
        // kTokenOther, while ",," gives two commas.
        const bool single = n == 1 || p[1] != c;
        if (c == ',') token = kTokenComma;
        if (c == ':') token = kTokenColon;
        if (c == ';') token = kTokenSemicolon;
        if (IsDash(c) && single) token = kTokenDash;
        if (c == '.' && single) token = kTokenStop;
        if (token != kTokenEnd) {
            ++p;
            --n;
        } else {
            token = kTokenOther;
            ++p;
            --n;
            // Repeats of the first character are swallowed even when they are dots; otherwise the
            // run stops at a blank or at , ; : or a dot. So "...," gives kTokenOther and
            // kTokenComma, and ")." gives kTokenOther and kTokenStop.
            while (n > 0 && (*p == c || !(IsGapBlank(*p) || *p == ',' || *p == ';' || *p == ':' ||
                                          *p == '.'))) {
                ++p;
                --n;
            }
        }
    }
    *text = p;
    *remaining = n;
    return token;
}

tagVELTErrorCode BuildSentenceTokens(const CueSentence& sentence,
                                     std::vector<SentenceToken>* tokens, uint32_t* count) {
    *count = 0;
    try {
        tokens->clear();
        tokens->reserve(100);
        tokens->push_back({kTokenStart, 0});
        for (uint16_t w = 0; w < sentence.WordCount(); ++w) {
            tokens->push_back({0, 0});
            const char* gap = nullptr;
            uint16_t length = 0;
            if (!sentence.TextAfter(w, &gap, &length)) {
                tokens->clear();
                return VELT_E_NOT_AVAILABLE;
            }
            uint32_t remaining = length;
            // Each call that does not return kTokenEnd consumes at least one character, so this
            // loop ends with the gap.
            for (int32_t token; (token = NextPunctuationToken(&gap, &remaining)) != kTokenEnd;) {
                tokens->push_back({token, 0});
            }
        }
        *count = static_cast<uint32_t>(tokens->size());
        tokens->push_back({kTokenEnd, 0});
    } catch (const std::bad_alloc&) {
        tokens->clear();
        *count = 0;
        return VELT_E_OUT_OF_MEMORY;
    }
    return VELT_OK;
}

tagVELTErrorCode ScanSentenceCues(const CueSentence& sentence, const SummaryTables& t,
                                  uint16_t heading, CueWordList* list, uint16_t* flags) {
    *flags = 0;
    list->firstWord = false;
    if (list->buffer == nullptr || list->size == 0) return VELT_E_NOT_AVAILABLE;
    list->buffer[0] = '\0';
    std::vector<SentenceToken> tokens;
    uint32_t count = 0;
    tagVELTErrorCode result = BuildSentenceTokens(sentence, &tokens, &count);
    if (result != VELT_OK) return result;
    // First pass: each word entry takes its cue-word id.
    uint32_t first = count, last = 0;
    uint16_t word = 0;
    for (uint32_t e = 0; e < count; ++e) {
        // An entry of 0 is a word still without an id. This pass must finish before the patterns
        // are tried, since a pattern can name the id of a later word.
        if (tokens[e].token != 0) continue;
        const char* text = nullptr;
        uint16_t length = 0;
        if (!sentence.Word(word++, &text, &length)) return VELT_E_NOT_AVAILABLE;
        const uint16_t id = length <= kCueWordMax ? LookUpCueWord(text, length, t) : 0;
        tokens[e].token = id;
        if (id != 0) {
            if (first == count) first = e;
            last = e;
        }
    }
    uint16_t found = 0;
    // Without any id, first stays at count and the pattern pass is skipped; the words are still
    // written below.
    if (first < count) result = MatchSentencePatterns(t, &tokens, count, first, last, &found);
    // The start token makes count at least 1. A closing quote after a comma makes the last token
    // kTokenOther, and OpenEnd is not set.
    const int32_t final = tokens[count - 1].token;
    if (final == kTokenColon || final == kTokenSemicolon || final == kTokenComma) {
        found |= OpenEnd;
    }
    // The mask 0xF7F0 clears 0x0800 and the low four bits, so flags of 0x0801 become 0x8000.
    if (heading != 0) found = static_cast<uint16_t>((found & kHeadingKeeps) | Heading);
    if (result == VELT_OK) result = WriteWordList(sentence, tokens, count, list);
    if (result != VELT_OK) {
        // WriteWordList may have stored some words before it failed.
        list->buffer[0] = '\0';
        list->firstWord = false;
        return result;
    }
    *flags = found;
    return VELT_OK;
}
