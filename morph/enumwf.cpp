/*
 * Cuts a word into parts at listed separators, takes listed openers and closers off those parts,
 * and returns the possible ways one at a time as a small tree of items. Init searches the word
 * once and fills three lists of found pieces, whose selections form an odometer moved by Next,
 * Skip and Reset. For each setting SeekCandidate jumps over choices whose pieces clash,
 * PlaceChoice marks the chosen pieces on a fresh copy of the word, and BuildItems turns the marks
 * into items. Before Init the selections are zero, which reads as the end.
 */
#include "morph/enumwf.h"

#include <cstring>

#include "morph/morf.h"

namespace {

// Indexed by list number: 0 separators, 1 openers, 2 closers. Pieces are also placed in this
// order, because openers and closers are accepted only next to a separator mark or the word's
// edge.
constexpr uint8_t kPositionKinds[3] = {VELT_PART_SEPARATOR, VELT_PART_OPENER, VELT_PART_CLOSER};

size_t TextLength(const char* text) {
    // A text that does not end within the first 64 bytes gives 64, which Init refuses and which
    // can never fit into a word in FindPieces.
    return strnlen(text, VELT_ENUMWF_WORD_SIZE);
}

// A text of at most 63 characters assembled piece by piece; anything longer only marks it.
struct BoundedText {
    char text[VELT_ENUMWF_WORD_SIZE] = {};
    size_t length = 0;
    bool tooLong = false;

    void Add(const char* source, size_t n) {
        // One byte is kept for the terminator. A piece that does not fit is left out whole while a
        // later, shorter one may still go in, so the text means nothing once tooLong is set and
        // callers must test that first.
        if (length + n >= VELT_ENUMWF_WORD_SIZE) {
            tooLong = true;
            return;
        }
        std::memcpy(text + length, source, n);
        length += n;
        text[length] = 0;
    }
    void Add(const char* source) { Add(source, std::strlen(source)); }
    bool EndsWith(char ch) const { return length > 0 && text[length - 1] == ch; }
};

void StartItem(tagAnalysisItem* item, int16_t group, int number) {
    std::memset(item, 0, sizeof *item);
    item->article.groupIndex = group;
    item->article.formNumber = -1;
    item->article.addInfoIndex = -1;
    item->number = static_cast<uint8_t>(number);
}

void SetItemWord(tagAnalysisItem* item, const BoundedText& word) {
    std::memcpy(item->article.word, word.text, word.length + 1);
    item->article.wordLength = static_cast<uint8_t>(word.length);
}

void SetItemText(tagAnalysisItem* item, const char* text, size_t length) {
    std::memcpy(item->text, text, length);
    item->text[length] = 0;
}

} // namespace

CVELT_EnumWF::CVELT_EnumWF(CVELT_IUnknown* outer) : CVELT_IEnum(outer) {
    std::memset(word_, 0, sizeof word_);
    std::memset(lowerWord_, 0, sizeof lowerWord_);
    std::memset(filters_, 0, sizeof filters_);
    std::memset(&wordPattern_, 0, sizeof wordPattern_);
    std::memset(tables_, 0, sizeof tables_);
}

CVELT_EnumWF::~CVELT_EnumWF() {
    ReleaseAndClear(&charClass_);
}

tagVELTErrorCode CVELT_EnumWF::Init(CVELT_IChar* charClass, const char* word, uint32_t flags,
                                    const char* const* separators, const char* const* openers,
                                    const char* const* closers) {
    if (!charClass || !word) return VELT_E_BAD_ARGUMENT;
    const size_t length = TextLength(word);
    if (length >= VELT_ENUMWF_WORD_SIZE) return VELT_E_BAD_ARGUMENT;

    if (charClass != charClass_) {
        // The new reference is taken before the old one is released; the same object passed again
        // keeps the reference already held.
        charClass->AddRef();
        ReleaseAndClear(&charClass_);
        charClass_ = charClass;
    }
    std::memset(word_, 0, sizeof word_);
    std::memcpy(word_, word, length);
    std::memcpy(lowerWord_, word_, sizeof word_);
    charClass_->ToLower(lowerWord_);
    wordLength_ = length;
    flags_ = flags;
    // The word's case matters only for a piece found in it (CheckPiece).
    wordPatternKnown_ = false;
    // One bit for each byte value in the lower-cased word, so that FindPieces can drop a list text
    // by its first byte. Byte 97, for example, sets bit 1 of letters_[12].
    std::memset(letters_, 0, sizeof letters_);
    for (size_t i = 0; i < length; ++i) {
        const auto letter = static_cast<uint8_t>(lowerWord_[i]);
        letters_[letter / 8] = static_cast<uint8_t>(letters_[letter / 8] | 1u << (letter % 8));
    }

    std::memset(filters_, 0, sizeof filters_);
    // Tables made for an earlier word could have matching keys, so they must be invalidated before
    // SeekCandidate runs again.
    std::memset(tables_, 0, sizeof tables_);
    if (!(flags & VELT_ENUMWF_WHOLE_WORD) && length > 0) {
        // Bit 2: a part may begin here; bit 4: a part may end here. Separators add both.
        uint8_t boundaries[VELT_ENUMWF_WORD_SIZE] = {};
        boundaries[0] |= 2;
        boundaries[length - 1] |= 4;
        // Separators must come first: an accepted one opens new places for openers and closers. In
        // "abcde" the separator "c" sets bit 2 at index 3 and bit 4 at index 1.
        FindPieces(separators, 0, boundaries);
        FindPieces(openers, 1, boundaries);
        FindPieces(closers, 2, boundaries);
    }
    RewindFilters();
    return VELT_OK;
}

void CVELT_EnumWF::FindPieces(const char* const* list, int index, uint8_t* boundaries) {
    if (!list) return;
    const int L = static_cast<int>(wordLength_);
    auto classOf = [this](int pos) {
        return charClass_->GetCharClass(static_cast<uint8_t>(word_[pos]));
    };
    // Entry numbers are bytes; a longer list is searched as far as they reach.
    for (int entry = 0; list[entry] && entry < 255; ++entry) {
        const char* text = list[entry];
        // Most texts cannot stand anywhere: their first letter is not in the word (or they are
        // empty).
        const auto first = static_cast<uint8_t>(text[0]);
        if (!first || !(letters_[first / 8] & (1u << (first % 8)))) continue;
        const uint8_t number = static_cast<uint8_t>(entry + 1);
        const int len = static_cast<int>(TextLength(text));
        if (len == 0) continue;
        const bool dotted =
            index == 2 && !(flags_ & VELT_ENUMWF_NO_FINAL_PERIOD) && text[len - 1] == '.';
        const uint32_t pieceFlags = dotted ? VELT_PIECE_FINAL_PERIOD : 0;

        // Only an opener may stand at the word's first byte; the others start at 1, which also
        // keeps the reads of word_[w - 1] inside the word.
        for (int w = index == 1 ? 0 : 1; w + len <= L; ++w) {
            // Most places differ at the first letter: on to the next that has it.
            if (lowerWord_[w] != text[0]) {
                const void* hit =
                    std::memchr(lowerWord_ + w, text[0], static_cast<size_t>(L - len + 1 - w));
                if (!hit) break;
                w = static_cast<int>(static_cast<const char*>(hit) - lowerWord_);
            }
            const int end = w + len - 1;
            if (index == 0) {
                // Strictly inside the word, not beside a hyphen.
                if (end > L - 2) break;
                if (word_[w - 1] == '-' || word_[end + 1] == '-') continue;
                if (std::memcmp(lowerWord_ + w, text, len) != 0) continue;
                if (len == 1 && text[0] == '-' && classOf(w - 1) == VELT_CC_NOT_WORD &&
                    classOf(w + 1) == VELT_CC_NOT_WORD)
                    continue;
                if (len == 1 && text[0] == '.' && classOf(w - 1) == VELT_CC_NOT_WORD) continue;
            } else if (index == 1) {
                // An opener must begin the word or follow an accepted separator, and must leave at
                // least one byte of the word after it.
                if (!(boundaries[w] & 2) || end >= L - 1) continue;
                if (word_[end + 1] == '-') continue;
                if (std::memcmp(lowerWord_ + w, text, len) != 0) continue;
            } else {
                if (!(boundaries[end] & 4)) continue;
                if (word_[w - 1] == '-') continue;
                if (end + 1 < L && word_[end + 1] == '.') continue;
                if (std::memcmp(lowerWord_ + w, text, len) != 0) continue;
            }
            const int added = AddPiece(index, text, number, w, len, pieceFlags);
            // A negative result means that the list is full: the pieces found so far stay and the
            // search of this list stops. Zero means a piece refused for its case, which must not
            // open any boundary.
            if (added < 0) return;
            if (added > 0 && index == 0) {
                boundaries[end + 1] |= 2;
                boundaries[w - 1] |= 4;
            }
        }
        // A closer ending with "." also stands at the word's end without it.
        if (dotted && len >= 2) {
            // For the closer "ab." and the word "xxab", len is 3 and w is 4 - 2 = 2, so the piece
            // covers "ab" with length 2. PlacePart sees that length 2 is less than the text's 3
            // and puts the period back.
            const int w = L - (len - 1);
            if (w >= 1 && word_[w - 1] != '-' && std::memcmp(lowerWord_ + w, text, len - 1) == 0)
                if (AddPiece(index, text, number, w, len - 1, pieceFlags) < 0) return;
        }
    }
}

int CVELT_EnumWF::AddPiece(int index, const char* text, uint8_t number, int first, int length,
                           uint32_t flags) {
    tagAffixMatch piece;
    piece.text = text;
    piece.number = number;
    piece.first = static_cast<uint8_t>(first);
    piece.last = static_cast<uint8_t>(first + length - 1);
    piece.length = static_cast<uint8_t>(length);
    if (!wordPatternKnown_) {
        // GetCasePattern fails only without text or pattern.
        (void)charClass_->GetCasePattern(word_, &wordPattern_);
        wordPatternKnown_ = true;
    }
    piece.flags = flags | CheckPiece(piece);
    // A refused piece takes none of the list's limited room, so the test stands before the count
    // is checked.
    if ((flags_ & VELT_ENUMWF_CASE_ONLY) && !(piece.flags & VELT_ITEM_FLAG_FIT)) return 0;
    tagAffixFilter& filter = filters_[index];
    if (filter.count >= VELT_ENUMWF_MAX_PIECES) return -1;
    filter.matches[filter.count++] = piece;
    return 1;
}

uint32_t CVELT_EnumWF::CheckPiece(const tagAffixMatch& piece) const {
    char written[VELT_ENUMWF_WORD_SIZE] = {};
    char listed[VELT_ENUMWF_WORD_SIZE] = {};
    std::memcpy(written, word_ + piece.first, piece.length);
    std::memcpy(listed, piece.text, piece.length);
    tagCasePattern writtenCase, listedCase;
    // GetCasePattern fails only without text or pattern.
    (void)charClass_->GetCasePattern(written, &writtenCase);
    (void)charClass_->GetCasePattern(listed, &listedCase);
    uint32_t result =
        charClass_->MatchCasePattern(written, piece.length, &writtenCase, &listedCase);
    if (result & VELT_ITEM_FLAG_FIT) {
        // Capitals throughout a piece are the word's own only when the whole word has them.
        int capitals = 0;
        for (int i = 0; i < piece.length; ++i)
            if (writtenCase.classes[i] & VELT_CC_UPPER) ++capitals;
        // A single capital is exempt: the piece "A" in "Abc" keeps its result, while "AB" in "ABc"
        // loses it.
        if (writtenCase.kind == 2 && capitals > 1 && wordPattern_.kind != 2) result = 0;
    }
    return result;
}

void CVELT_EnumWF::RewindFilters() {
    // Bits 0 to count - 1 choose pieces, and 1 << count stands for choosing none. Selections count
    // down: with two pieces the order is 4 (none), 3 (both), 2, 1, and 0 means used up.
    for (tagAffixFilter& filter : filters_)
        filter.selection = 1u << filter.count;
}

void CVELT_EnumWF::ResetWork(tagEnumWFWork* work) const {
    std::memset(work, 0, sizeof *work);
    std::memcpy(work->copy, word_, sizeof work->copy);
    work->length = static_cast<uint8_t>(wordLength_);
    // Marks are shifted by one: byte p of the word has its mark at kinds[p + 1]. The two outer
    // marks are separators, so the word's edges act as part borders and the neighbour tests in
    // PlacePart need no special case.
    work->kinds[0] = VELT_PART_SEPARATOR;
    work->kinds[work->length + 1] = VELT_PART_SEPARATOR;
    work->parts = 1;
    // Whatever maxParts_ holds, the limit ends up between 1 and VELT_ENUMWF_MAX_PARTS, the size of
    // the part array in BuildItems.
    int64_t limit = maxParts_;
    if (limit < 1) limit = 1;
    if (limit > VELT_ENUMWF_MAX_PARTS) limit = VELT_ENUMWF_MAX_PARTS;
    work->partLimit = static_cast<uint8_t>(limit);
    work->flags = VELT_ITEM_FLAG_FIT;
}

bool CVELT_EnumWF::PlacePart(tagEnumWFWork* work, uint8_t kind, const tagAffixMatch& piece) const {
    int first = piece.first;
    int last = piece.last;
    if (last < first || last >= work->length) return false;
    for (int p = first; p <= last; ++p)
        if (work->kinds[p + 1] != VELT_PART_FREE) return false;
    // Because of the shift by one, these are the marks of the bytes just before and just after the
    // piece. For a piece on bytes 2 to 3 they are kinds[2] and kinds[5], the marks of bytes 1 and
    // 4.
    const uint8_t left = work->kinds[first];
    const uint8_t right = work->kinds[last + 2];
    switch (kind) {
    case VELT_PART_SEPARATOR:
        // A free byte on both sides keeps separators from touching each other or the word's edge.
        // Together with the opener and closer tests below, this leaves each part of a non-empty
        // word at least one free byte for its stem.
        if (left != VELT_PART_FREE || right != VELT_PART_FREE) return false;
        if (work->parts >= work->partLimit) return false;
        ++work->parts;
        break;
    case VELT_PART_OPENER:
        if (left != VELT_PART_SEPARATOR || right != VELT_PART_FREE) return false;
        break;
    case VELT_PART_CLOSER:
        if (left != VELT_PART_FREE || right != VELT_PART_SEPARATOR) return false;
        break;
    default:
        return false;
    }
    if (kind == VELT_PART_CLOSER && piece.length < TextLength(piece.text) &&
        last + 1 == work->length && work->length < VELT_ENUMWF_WORD_SIZE - 1) {
        // Found without its final ".": the period joins the word and the piece.
        work->copy[work->length] = '.';
        ++work->length;
        work->copy[work->length] = 0;
        // The old edge mark is about to be covered by the piece, so a new edge is set behind the
        // period. last grows as well, so that the loop below marks and copies the period too.
        work->kinds[work->length + 1] = VELT_PART_SEPARATOR;
        ++last;
    }
    for (int p = first; p <= last; ++p) {
        work->kinds[p + 1] = kind;
        work->numbers[p + 1] = piece.number;
        // The list's spelling replaces the word's, so copy holds affixes as listed while the free
        // bytes keep the case in which they were written.
        work->copy[p] = piece.text[p - first];
    }
    work->flags = CombineFlags(work->flags, piece.flags);
    return true;
}

bool CVELT_EnumWF::PlaceList(tagEnumWFWork* work, int list, uint32_t selection) const {
    const tagAffixFilter& filter = filters_[list];
    if (selection >= (1u << filter.count)) return true; // no piece chosen
    for (uint64_t j = 0; j < filter.count; ++j)
        if ((selection >> j) & 1)
            if (!PlacePart(work, kPositionKinds[list], filter.matches[j])) return false;
    return true;
}

bool CVELT_EnumWF::PlaceChoice(tagEnumWFWork* work) const {
    // Each attempt starts from a fresh copy, since a refused choice leaves its first pieces marked
    // in work.
    ResetWork(work);
    for (int list = 0; list < 3; ++list)
        if (!PlaceList(work, list, filters_[list].selection)) return false;
    return true;
}

// Works out which pieces of one list can follow the current choice of the earlier lists. usable
// has a bit for each piece that can be placed alone, and excludes[j] the usable pieces that cannot
// stand together with piece j. Only single pieces and pairs are tried, so separators that agree
// pairwise may still exceed the part limit together; PlaceChoice finds that out in Next.
void CVELT_EnumWF::MakeTable(LevelTable* table, int list) {
    std::memset(table, 0, sizeof *table);
    tagEnumWFWork base;
    ResetWork(&base);
    for (int earlier = 0; earlier < list; ++earlier)
        if (!PlaceList(&base, earlier, filters_[earlier].selection)) {
            table->baseFails = true;
            return;
        }
    const tagAffixFilter& filter = filters_[list];
    const uint8_t kind = kPositionKinds[list];
    for (uint64_t j = 0; j < filter.count; ++j) {
        tagEnumWFWork alone = base;
        if (PlacePart(&alone, kind, filter.matches[j])) table->usable |= 1u << j;
    }
    for (uint64_t j = 0; j < filter.count; ++j) {
        if (!((table->usable >> j) & 1)) continue;
        for (uint64_t k = j + 1; k < filter.count; ++k) {
            if (!((table->usable >> k) & 1)) continue;
            tagEnumWFWork pair = base;
            if (PlacePart(&pair, kind, filter.matches[j]) &&
                PlacePart(&pair, kind, filter.matches[k]))
                continue;
            table->excludes[j] |= 1u << k;
            table->excludes[k] |= 1u << j;
        }
    }
}

// The largest selection not above x that the table does not rule out; 1 << count (no piece)
// is never ruled out, 0 means none is left.
uint32_t CVELT_EnumWF::Candidate(const LevelTable& table, int list, uint32_t x) const {
    const int count = static_cast<int>(filters_[list].count);
    const uint32_t none = 1u << count;
    if (x >= none) return none;
    auto fits = [&table](uint32_t chosen, int j) {
        return ((table.usable >> j) & 1) && !(table.excludes[j] & chosen);
    };
    // Follow x from its highest bit while it stays possible; at each of its set bits the best
    // selection below x clears that bit and takes every further piece that still fits (a higher
    // bit outweighs all lower ones together). The lowest such bit gives the largest one.
    uint32_t chosen = 0;
    // Say pieces 0, 1 and 2 are usable and 0 and 1 exclude each other. For x = 7, bit 2 makes best
    // 2, bit 1 makes it 5 and bit 0 makes it 6; piece 0 does not fit beside piece 1, so 6 is
    // returned. For x = 3 the result is 2, so 7 and 3 are passed over.
    uint32_t best = 0;
    for (int j = count - 1; j >= 0; --j) {
        if (!((x >> j) & 1)) continue;
        uint32_t below = chosen;
        for (int i = j - 1; i >= 0; --i)
            if (fits(below, i)) below |= 1u << i;
        if (below != 0) best = below;
        if (!fits(chosen, j)) return best;
        chosen |= 1u << j;
    }
    return chosen;
}

// Turns the odometer by one at this list and sets the later lists back to no piece, so that they
// run through afresh. A list that reaches 0 also returns to no piece and carries into the list
// before it. Only list 0 may stay at 0, which marks the end of the enumeration.
void CVELT_EnumWF::StepLevel(int list) {
    for (int lower = list + 1; lower < 3; ++lower)
        filters_[lower].selection = 1u << filters_[lower].count;
    tagAffixFilter& filter = filters_[list];
    if (filter.selection > 0) --filter.selection;
    if (filter.selection == 0 && list > 0) {
        filter.selection = 1u << filter.count;
        StepLevel(list - 1);
    }
}

bool CVELT_EnumWF::AdvanceFilters() {
    if (filters_[0].selection == 0) return false;
    StepLevel(2);
    return filters_[0].selection != 0;
}

// Moves the selections to the first setting, at or after the current one, that the tables allow;
// an allowed setting stays as it is. What fits in a later list depends on the earlier ones, so
// after a carry the check begins again at list 0.
bool CVELT_EnumWF::SeekCandidate() {
restart:
    if (filters_[0].selection == 0) return false;
    for (int list = 0; list < 3; ++list) {
        LevelTable& table = tables_[list];
        // A table depends only on the selections before its own list: none for list 0, one for
        // list 1, two for list 2. While these keys hold it is reused, so stepping through closers
        // alone rebuilds nothing.
        const uint32_t key0 = list >= 1 ? filters_[0].selection : 0;
        const uint32_t key1 = list >= 2 ? filters_[1].selection : 0;
        if (!table.valid || table.keys[0] != key0 || table.keys[1] != key1) {
            MakeTable(&table, list);
            table.keys[0] = key0;
            table.keys[1] = key1;
            table.valid = true;
        }
        if (table.baseFails) {
            // The earlier choice itself cannot be placed, so no selection of this list can help.
            // List 0 has nothing before it and never gets baseFails, so list - 1 is a valid index.
            StepLevel(list - 1);
            goto restart;
        }
        tagAffixFilter& filter = filters_[list];
        const uint32_t candidate = Candidate(table, list, filter.selection);
        if (candidate == filter.selection) continue;
        for (int lower = list + 1; lower < 3; ++lower)
            filters_[lower].selection = 1u << filters_[lower].count;
        filter.selection = candidate;
        if (candidate == 0) {
            if (list == 0) return false;
            filter.selection = 1u << filter.count;
            StepLevel(list - 1);
            goto restart;
        }
    }
    return true;
}

tagVELTErrorCode CVELT_EnumWF::Next(void* items, uint64_t* count) {
    if (!count) return VELT_E_BAD_ARGUMENT;
    if (!items && *count) return VELT_E_BAD_ARGUMENT;
    for (;;) {
        if (!SeekCandidate()) {
            *count = 0;
            return VELT_E_END_OF_DATA;
        }
        tagEnumWFWork work;
        // The pair tables let a choice through that has too many parts; it is dropped here and the
        // odometer moves on.
        if (!PlaceChoice(&work)) {
            AdvanceFilters();
            continue;
        }
        uint64_t produced = *count;
        const tagVELTErrorCode rc =
            BuildItems(work, static_cast<tagAnalysisItem*>(items), &produced);
        // The selections stay where they are, so a retry with enough room gets the same choice.
        // Null items with a *count of 0 lead here as well and serve to ask for the size.
        if (rc == VELT_E_BUFFER_TOO_SMALL) {
            *count = produced;
            return rc;
        }
        // Any other result uses the choice up. One that BuildItems finds too long is passed over,
        // and the loop tries the next.
        AdvanceFilters();
        if (rc == VELT_OK) {
            *count = produced;
            return VELT_OK;
        }
    }
}

tagVELTErrorCode CVELT_EnumWF::Skip(uint64_t n) {
    if (n == 0) return VELT_OK;
    if (filters_[0].selection == 0) return VELT_E_END_OF_DATA;
    // The selections count down from 1 << count, so the choice's index is their distances from
    // there written side by side, list 3 in the lowest bits.
    uint64_t index = 0;
    unsigned bits = 0;
    for (int list = 2; list >= 0; --list) {
        const tagAffixFilter& filter = filters_[list];
        // With 1, 0 and 2 pieces in the lists and selections 2, 1 and 3, the distances are 0, 0
        // and 1, so index is 1 of 8. Skip(4) makes it 5, binary 101: list 2 takes the low bits 01
        // and becomes 3, list 1 stays 1, list 0 becomes 1. The count is of raw choices, including
        // those SeekCandidate would jump over.
        index |= static_cast<uint64_t>((1u << filter.count) - filter.selection) << bits;
        bits += static_cast<unsigned>(filter.count);
    }
    const uint64_t remaining = (uint64_t{1} << bits) - index;
    if (n >= remaining) {
        // Leaves the same state as stepping past the last choice: list 0 at 0, the others at no
        // piece.
        RewindFilters();
        filters_[0].selection = 0;
        return VELT_E_END_OF_DATA;
    }
    index += n;
    for (int list = 2; list >= 0; --list) {
        tagAffixFilter& filter = filters_[list];
        const uint64_t digit = index & ((uint64_t{1} << filter.count) - 1);
        filter.selection = (1u << filter.count) - static_cast<uint32_t>(digit);
        index >>= filter.count;
    }
    return VELT_OK;
}

tagVELTErrorCode CVELT_EnumWF::Reset() {
    // The found pieces stay, so the word is not searched again; the tables stay too, as
    // SeekCandidate compares their keys before using them.
    RewindFilters();
    return VELT_OK;
}

tagVELTErrorCode CVELT_EnumWF::Clone(CVELT_IEnum** out) {
    if (out) *out = nullptr;
    return VELT_E_NOT_SUPPORTED;
}

// Writes one placed choice as a tree: item 0 is the whole word, and part i has its own item at 1 +
// 2i and its stem at 2 + 2i. An item's number is its index plus one, and classes hold the numbers
// of the children. Two parts give 5 items: the whole refers to 2 and 4, the parts to 3 and 5.
tagVELTErrorCode CVELT_EnumWF::BuildItems(const tagEnumWFWork& work, tagAnalysisItem* items,
                                          uint64_t* count) const {
    // The parts lie between separators; a separator is a run of separator positions.
    struct Part {
        int begin, end; // [begin, end)
        int sepEnd;     // the separator after the part is [end, sepEnd); empty for the last
    } parts[VELT_ENUMWF_MAX_PARTS];
    int partCount = 0;
    int begin = 0;
    for (int pos = 0; pos < work.length;) {
        if (work.kinds[pos + 1] != VELT_PART_SEPARATOR) {
            ++pos;
            continue;
        }
        int after = pos;
        while (after < work.length && work.kinds[after + 1] == VELT_PART_SEPARATOR)
            ++after;
        // The last slot is kept for the part after the final separator, which is added behind the
        // loop.
        if (partCount >= VELT_ENUMWF_MAX_PARTS - 1) return VELT_E_TOO_LONG;
        // In "abcde" with the separator "c" this stores {0, 2, 3}, and the line behind the loop
        // adds {3, 5, 5}.
        parts[partCount++] = {begin, pos, after};
        begin = after;
        pos = after;
    }
    parts[partCount++] = {begin, work.length, work.length};

    const uint64_t needed = 2 * static_cast<uint64_t>(partCount) + 1;
    if (!items || *count < needed) {
        *count = needed;
        return VELT_E_BUFFER_TOO_SMALL;
    }

    auto isPeriod = [&work](const Part& part) {
        // A separator that is just "." is not written into the whole word's template but ends the
        // stem before it: "a.b" gives the template "%s%s" and the stems "a." and "b".
        return part.sepEnd - part.end == 1 && work.copy[part.end] == '.';
    };

    // Items are built aside and copied at the end, so a choice that proves too long leaves the
    // caller's items untouched. The array starts uncleared; StartItem zeroes each item that is
    // used.
    tagAnalysisItem staged[VELT_ENUMWF_MAX_ITEMS];
    tagAnalysisItem* whole = &staged[0];
    StartItem(whole, VELT_GROUP_TEMPLATE_WORD, 1);
    BoundedText wholeTemplate;
    int boundary = 0;
    for (int i = 0; i < partCount; ++i) {
        const Part& part = parts[i];
        wholeTemplate.Add("%s");
        whole->article.classes[i] = static_cast<int16_t>(2 + 2 * i);
        if (part.sepEnd == part.end) continue;
        // The numbers of the first two separators tell the language rules how the word joins.
        if (boundary < 2) whole->pieceNumbers[boundary] = work.numbers[part.end + 1];
        ++boundary;
        if (isPeriod(part)) continue; // a period goes to the stem before it
        wholeTemplate.Add(work.copy + part.end, static_cast<size_t>(part.sepEnd - part.end));
        whole->categories |= VELT_PART_SEPARATOR;
    }
    if (wholeTemplate.tooLong) return VELT_E_TOO_LONG;
    SetItemWord(whole, wholeTemplate);
    whole->article.classCount = static_cast<int16_t>(partCount);
    // This is the word as the caller wrote it, without the period PlacePart may have added to the
    // copy.
    SetItemText(whole, word_, wordLength_);
    whole->flags = work.flags;

    for (int i = 0; i < partCount; ++i) {
        const Part& part = parts[i];
        tagAnalysisItem* item = &staged[1 + 2 * i];
        tagAnalysisItem* stem = &staged[2 + 2 * i];
        StartItem(item, VELT_GROUP_TEMPLATE_PART, 2 + 2 * i);
        StartItem(stem, VELT_GROUP_NO_PARADIGM, 3 + 2 * i);

        BoundedText partTemplate, stemText;
        bool inRun = false, anyRun = false;
        for (int pos = part.begin; pos < part.end; ++pos) {
            const uint8_t kind = work.kinds[pos + 1];
            if (kind == VELT_PART_FREE) {
                // A run of free bytes becomes one placeholder while affix bytes stay literal: the
                // opener "ab" and the closer "e" in "abcde" give the template "ab%se" and the stem
                // "cd".
                if (!inRun) partTemplate.Add("%s");
                inRun = anyRun = true;
                stemText.Add(work.copy + pos, 1);
                continue;
            }
            inRun = false;
            partTemplate.Add(work.copy + pos, 1);
            item->categories |= kind;
            if (kind == VELT_PART_OPENER) item->pieceNumbers[0] = work.numbers[pos + 1];
            if (kind == VELT_PART_CLOSER) item->pieceNumbers[1] = work.numbers[pos + 1];
        }
        if (!anyRun) partTemplate.Add("%s"); // the empty word: its stem is empty
        if (isPeriod(part)) stemText.Add(".");
        if (partTemplate.tooLong || stemText.tooLong) return VELT_E_TOO_LONG;

        SetItemWord(item, partTemplate);
        SetItemText(item, work.copy + part.begin, static_cast<size_t>(part.end - part.begin));
        item->article.classCount = 1;
        item->article.classes[0] = static_cast<int16_t>(3 + 2 * i);
        item->flags = work.flags;

        SetItemText(stem, stemText.text, stemText.length);
        const bool last = i == partCount - 1;
        // The stem is not followed by a period.
        if (last ? (flags_ & VELT_ENUMWF_NO_FINAL_PERIOD) != 0 : !stemText.EndsWith('.'))
            stem->flags = VELT_ENUMWF_NO_FINAL_PERIOD;
    }

    std::memcpy(items, staged, needed * sizeof(tagAnalysisItem));
    *count = needed;
    return VELT_OK;
}

tagVELTErrorCode CreateEnumWF(CVELT_IUnknown* outer, CVELT_IEnum** out, CVELT_IChar* charClass,
                              const char* word, uint32_t flags, const char* const* separators,
                              const char* const* openers, const char* const* closers) {
    return CreateEnumWFOf<CVELT_EnumWF>(outer, out, charClass, word, flags, separators, openers,
                                        closers);
}
