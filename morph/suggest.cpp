/*
 * Produces spelling suggestions for one typed word by editing it in numbered passes and asking the
 * dictionary checker about each result. CSuggestionPasses makes the edited texts and hands them to
 * a sink; CEnumSuggestions queries, describes, recases and scores them, then keeps them in a
 * sorted list that Next and Skip empty from the head. Init must succeed before the first Next, and
 * passes run only when that list is empty. The current pass number and edit position are shared
 * state: the enumerator reads them back while a candidate is being tried. KeepTypedLetters stands
 * apart and works on a finished suggestion.
 */
#include "morph/suggest.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "morph/article_compare.h"
#include "morph/lang/addinfo.h"

namespace {

// The row index is the pass number, while the first field is the edit kind reported to the caller,
// so several passes can share a kind: 2, 5 and 9 all report kind 2. The score list is searched
// from the front, so narrower masks must come before the closing mask 0, which matches any flags.
constexpr tagSuggestPass kPasses[VELT_SUGGEST_PASS_COUNT] = {
    {0xFFFFFFFFu, 0, 1, {{0, 255}}},
    {1, 0, 1, {{0, 245}}},
    {2, VELT_EDIT_DOUBLING, 3, {{1, 242}, {2, 240}, {0, 238}}},
    {3, VELT_EDIT_DOUBLING, 3, {{1, 242}, {2, 240}, {0, 238}}},
    {5, 0, 3, {{1, 238}, {2, 241}, {0, 237}}},
    {2, 0, 2, {{0x40, 245}, {0, 225}}},
    {4, 0, 4, {{1, 215}, {2, 235}, {0x40, 245}, {0, 213}}},
    {3, 0, 1, {{0, 221}}},
    {6, 0, 1, {{0, 200}}},
    {2, VELT_EDIT_SPLIT, 1, {{0, 225}}},
};

// Rows are the class of the typed word, columns that of the candidate; class 4 is kind 3 with a
// capital first letter. A typed class 3 against a candidate class 2 costs 20, so a score of 245
// becomes 225. In row 0, columns 2 to 4 are reached only in pass 1, because ScoreCandidate turns
// such candidates down in other passes.
constexpr int8_t kCasePenalty[5][5] = {
    {0, -10, -20, -20, -128},  {0, 0, -10, -128, -10}, {0, 0, 0, 0, 0},
    {-20, -128, -20, 0, -128}, {-128, -20, -20, 0, 0},
};

constexpr char kMarks[] = "!?.,;:";

bool IsMark(char c) {
    // strchr also finds the terminator of kMarks, so without the test for 0 the end of a word
    // would count as a mark.
    return c != 0 && std::strchr(kMarks, c) != nullptr;
}

// Appends at most up to 63 bytes in all; false when the text had to be cut.
bool AppendText(char* dest, const char* text) {
    // dest must be a terminated buffer of at least 64 bytes holding at most 63 characters; with
    // more, 63 - n would wrap. With 60 characters present and 5 to add, 3 are copied and the
    // result is false.
    size_t n = std::strlen(dest);
    const size_t add = std::strlen(text);
    if (n + add > 63) {
        std::memcpy(dest + n, text, 63 - n);
        dest[63] = 0;
        return false;
    }
    std::memcpy(dest + n, text, add + 1);
    return true;
}

int32_t CompareBytes(void*, const void* key, const void* item) {
    return std::strcmp(static_cast<const char*>(key), static_cast<const char*>(item));
}

// Only tells same from different: 0 or 1 gives no order, which is why the list using it is set up
// as unsorted and searched with Find.
int32_t CompareArticleItems(void*, const void* key, const void* item) {
    return IsSameArticle(static_cast<const _VELT_Article*>(key),
                         static_cast<const _VELT_Article*>(item))
               ? 0
               : 1;
}

} // namespace

const tagSuggestPass* SuggestPassRow(uint32_t pass) {
    return pass < VELT_SUGGEST_PASS_COUNT ? &kPasses[pass] : nullptr;
}

// The first entry whose mask bits are all set wins. In pass 2, flags with both bit 1 and bit 2
// give 242, bit 2 alone gives 240 and neither gives 238. An unknown pass scores 0.
uint8_t SuggestPassScore(uint32_t pass, uint32_t editFlags) {
    const tagSuggestPass* row = SuggestPassRow(pass);
    if (!row) return 0;
    for (int32_t i = 0; i < row->scoreCount; ++i) {
        if ((row->scores[i].mask & editFlags) == row->scores[i].mask) return row->scores[i].score;
    }
    return 0;
}

int32_t SuggestCasePenalty(int32_t typedClass, int32_t candidateClass) {
    if (typedClass < 0 || typedClass > 4 || candidateClass < 0 || candidateClass > 4) return 0;
    return kCasePenalty[typedClass][candidateClass];
}

// Equal texts compare as equal whatever their scores. Otherwise the higher score gives a negative
// result (245 against 225 gives -20), and the character class orders texts with the same score.
int32_t CompareSuggestions(void* charClass, const void* a, const void* b) {
    const auto* x = static_cast<const CEnumSuggestions::SWordArt*>(a);
    const auto* y = static_cast<const CEnumSuggestions::SWordArt*>(b);
    if (std::strcmp(x->text, y->text) == 0) return 0;
    if (x->score != y->score) return static_cast<int32_t>(y->score) - x->score;
    return static_cast<CVELT_IChar*>(charClass)->CompareText(x->text, y->text);
}

int32_t CompareSuggestionTexts(void* charClass, const void* a, const void* b) {
    const auto* x = static_cast<const CEnumSuggestions::SWordArt*>(a);
    const auto* y = static_cast<const CEnumSuggestions::SWordArt*>(b);
    return static_cast<CVELT_IChar*>(charClass)->CompareText(x->text, y->text);
}

// -------------------------------------------------------------------------------------------------
// The passes

void CSuggestionPasses::Setup(const char* word, const char* alphabet, uint32_t passMask,
                              uint32_t callerFlags) {
    std::memset(word_, 0, sizeof(word_));
    std::memset(alphabet_, 0, sizeof(alphabet_));
    // Cut to 63 bytes; the zeroed arrays keep the terminator.
    if (word) std::memcpy(word_, word, std::min<size_t>(std::strlen(word), sizeof(word_) - 1));
    if (alphabet)
        std::memcpy(alphabet_, alphabet,
                    std::min<size_t>(std::strlen(alphabet), sizeof(alphabet_) - 1));
    // Measured on the stored copy, so it agrees with word_ even when the input was cut or null.
    length_ = std::strlen(word_);
    passMask_ = passMask;
    callerFlags_ = callerFlags;
    pass_ = 0;
    position_ = 0;
}

// Passes 5 and 6 try nearly the whole alphabet at each position: 32 letters with 28 alphabet
// characters come to about 900 queries. That is why they have limits by length. Step checks Done()
// first, so the shift uses a valid pass number.
bool CSuggestionPasses::PassSkipped(bool handedOut) const {
    if (!(passMask_ & (1u << pass_))) return true;
    if (pass_ == 5 || pass_ == 6) {
        if (length_ >= 32 && handedOut) return true;
        if ((callerFlags_ & VELT_SUGGEST_SHORT_EDITS) && length_ >= 10) return true;
    }
    // Splitting the word is a last resort, used only while the caller has received no suggestion.
    if (pass_ == 9 && handedOut) return true;
    return false;
}

// Passes 5 and 6 spend one step on each position, from 0 to length_ inclusive, because an
// insertion may also follow the last letter: a 5-letter word takes 6 steps. The replace pass finds
// nothing to do at that last position. Other passes end after a single step.
void CSuggestionPasses::EndStep() {
    if (pass_ == 5 || pass_ == 6) {
        ++position_;
        if (position_ <= length_) return;
    }
    position_ = 0;
    ++pass_;
}

tagVELTErrorCode CSuggestionPasses::Step(CSuggestionSink* sink, bool handedOut) {
    if (Done() || !sink) return VELT_OK;
    // A skipped pass ends at once: a step that cannot make a candidate is no step.
    if (PassSkipped(handedOut)) {
        position_ = 0;
        ++pass_;
        return VELT_OK;
    }
    const uint64_t L = length_;
    tagVELTErrorCode result = VELT_OK;
    // Only passes 0 and 1, which send the word unedited, report a sink error to the caller.
    // EndStep still runs after it, so a later call goes on with the next step instead of repeating
    // the failed one.
    switch (pass_) {
    case 0:
        if (L) result = sink->TryCandidate(word_, VELT_CANDIDATE_ANALYSE);
        break;
    case 1:
        if (L) result = sink->TryCandidate(word_, VELT_CANDIDATE_ARTICLES);
        break;
    case 5:
    case 6:
        EditAt(sink, position_);
        break;
    case 9:
        // Without the blank-everywhere flag, a blank is tried only after a single punctuation mark
        // inside the word. With the flag, control falls through to the general loop, which tries
        // one before each letter but the first.
        if (L + 1 < 64 && !(callerFlags_ & VELT_SUGGEST_BLANK_EVERYWHERE)) {
            uint64_t marks = 0, at = 0;
            for (uint64_t i = 0; i < L; ++i) {
                if (IsMark(word_[i])) {
                    ++marks;
                    at = i;
                }
            }
            // The mark must have text on both sides. For "end.Start", at is 3 and L is 9: four
            // bytes are copied, the blank goes to index 4, and L - at = 6 bytes bring "Start" with
            // its terminator.
            if (marks == 1 && at > 0 && at + 1 < L) {
                char text[64];
                std::memcpy(text, word_, at + 1);
                text[at + 1] = ' ';
                std::memcpy(text + at + 2, word_ + at + 1, L - at); // with the terminator
                // The sink reads the position back during the call; RecaseCandidate takes it as
                // the place where the word was split.
                position_ = at + 1;
                // A split the dictionary cannot answer is not offered.
                (void)sink->TryCandidate(text, VELT_CANDIDATE_ARTICLES);
            }
            break;
        }
        [[fallthrough]];
    default:
        // Written as pos + 1 <= L so that an empty word gives no round; L - 1 would wrap.
        for (uint64_t pos = position_; pos + 1 <= L; ++pos) {
            // Must be stored before EditAt, because DescribeCandidate looks up the edited letters
            // through Position() while the candidate is being tried.
            position_ = pos;
            EditAt(sink, pos);
        }
        break;
    }
    EndStep();
    return result;
}

void CSuggestionPasses::EditAt(CSuggestionSink* sink, uint64_t pos) {
    // A candidate the dictionary cannot answer is not offered; the other edits still are.
    const uint64_t L = length_;
    // Has room for a 63-byte word, one added character and the terminator, which takes 65 bytes. A
    // text of 64 characters is then turned down by TryCandidate for its length.
    char text[66];
    std::memcpy(text, word_, L + 1);
    const char letter = word_[pos];
    // True on a later letter of a run of equal ones. Doubling either l of "hello" gives the same
    // "helllo", so only the first of the run is edited.
    const bool sameAsBefore = pos > 0 && pos < L && letter == word_[pos - 1];
    switch (pass_) {
    case 2: // double
        if (L + 1 >= 64 || sameAsBefore || pos >= L) return;
        // Moves the tail with its terminator one place right and leaves text[pos] as it was, which
        // doubles the letter: "cat" at 1 becomes "caat".
        std::memmove(text + pos + 1, text + pos, L - pos + 1);
        (void)sink->TryCandidate(text, VELT_CANDIDATE_ANALYSE);
        return;
    case 3: // undouble
    case 7: // delete a letter that is not doubled
        if (sameAsBefore || pos >= L) return;
        // Shares the deletions between two passes: pass 3 takes a letter followed by its twin
        // ("hello" to "helo"), pass 7 the others. At the last letter the comparison meets the
        // terminator, so that letter belongs to pass 7.
        if ((pass_ == 3) != (letter == word_[pos + 1])) return;
        std::memmove(text + pos, text + pos + 1, L - pos);
        // Deleting from a one-letter word leaves nothing to look up. When a hyphen was removed,
        // the mode asks for single articles, so the joined text is not accepted as a compound of
        // several parts.
        if (text[0])
            (void)sink->TryCandidate(text, letter == '-' ? VELT_CANDIDATE_ONE_ARTICLE
                                                         : VELT_CANDIDATE_ANALYSE);
        return;
    case 4: // swap adjacent
        if (pos + 1 >= L || word_[pos] == word_[pos + 1]) return;
        text[pos] = word_[pos + 1];
        text[pos + 1] = word_[pos];
        (void)sink->TryCandidate(text, VELT_CANDIDATE_ANALYSE);
        return;
    case 5: // insert
        if (L + 1 >= 64 || pos > L) return;
        std::memmove(text + pos + 1, text + pos, L - pos + 1);
        for (const char* a = alphabet_; *a; ++a) {
            // Inserting a copy of either neighbour is a doubling, which pass 2 has already covered
            // with a higher score.
            if (pos > 0 && *a == word_[pos - 1]) continue;
            if (pos < L && *a == word_[pos]) continue;
            text[pos] = *a;
            (void)sink->TryCandidate(text, *a == '-' ? VELT_CANDIDATE_ONE_ARTICLE
                                                     : VELT_CANDIDATE_ANALYSE);
        }
        return;
    case 6: // replace
        if (pos >= L) return;
        for (const char* a = alphabet_; *a; ++a) {
            if (*a == letter) continue;
            text[pos] = *a;
            (void)sink->TryCandidate(text, VELT_CANDIDATE_ANALYSE);
        }
        return;
    case 8: // swap around a position
        // Exchanges the letters on both sides of pos and leaves the middle one alone: "abc" at 1
        // becomes "cba". Equal outer letters would give the word back unchanged.
        if (pos < 1 || pos + 2 > L || word_[pos - 1] == word_[pos + 1]) return;
        text[pos - 1] = word_[pos + 1];
        text[pos + 1] = word_[pos - 1];
        (void)sink->TryCandidate(text, VELT_CANDIDATE_ANALYSE);
        return;
    case 9: // split
        // Starting at 1, with pos below L, keeps the blank from being first or last: "alot" at 1
        // becomes "a lot".
        if (pos < 1 || L + 1 > 64) return;
        std::memmove(text + pos + 1, text + pos, L - pos + 1);
        text[pos] = ' ';
        (void)sink->TryCandidate(text, VELT_CANDIDATE_ANALYSE);
        return;
    default:
        return;
    }
}

// -------------------------------------------------------------------------------------------------
// The enumerator

CEnumSuggestions::CEnumSuggestions(CVELT_IUnknown* outer) : CVELT_IEnum(outer) {
    sink_.owner = this;
    articles_.SetCompare(nullptr, CompareArticleItems, containerflag::Unsorted);
    handedOut_.SetCompare(nullptr, CompareBytes, 0);
}

CEnumSuggestions::~CEnumSuggestions() {
    Clear();
}

// Gives back what Init took, and copes with an Init that stopped halfway: listCount_ is set only
// once the list entries hold their references.
void CEnumSuggestions::Clear() {
    if (list_) {
        for (uint64_t i = 0; i < listCount_; ++i)
            ReleaseAndClear(&list_[i].voc);
        delete[] list_;
        list_ = nullptr;
    }
    listCount_ = 0;
    delete[] buffer_;
    buffer_ = nullptr;
    capacity_ = 0;
    // The list was given char_ as the context for its comparisons, so it is emptied before that
    // reference is released.
    candidates_.RemoveAll();
    ReleaseAndClear(&checker_);
    ReleaseAndClear(&char_);
    ReleaseAndClear(&morf_);
    ReleaseAndClear(&addInfo_);
}

// Folds character by character so that one input character yields at most one output character.
// One that folds to nothing is dropped, so the result can be shorter than the text. out and
// expanding each need 64 bytes.
void CEnumSuggestions::SimplifyWord(const char* text, char* out, char* expanding) const {
    size_t n = 0, e = 0;
    if (expanding) expanding[0] = 0;
    for (const char* p = text; *p && n < 63; ++p) {
        const char one[2] = {*p, 0};
        char norm[3] = {};
        char_->Normalize(one, norm, 3, VELT_NORM_FOLD);
        const size_t len = std::strlen(norm);
        if (len == 0) continue;
        if (len == 1) {
            out[n++] = norm[0];
            continue;
        }
        // A letter that folds to two would shift the positions of those after it, so it stays as
        // typed and is noted in expanding. TryCandidate folds it later, when the edit is already
        // made.
        out[n++] = *p;
        if (expanding && e < 63) {
            expanding[e++] = *p;
            expanding[e] = 0;
        }
    }
    out[n] = 0;
}

// Meant for one call on a new object, since nothing held earlier is freed. After a failure the
// object is only fit to be released; the destructor gives back whatever was taken up to then.
tagVELTErrorCode CEnumSuggestions::Init(CVELT_ICheck* checker, CVELT_IChar* charClass,
                                        CVELT_IMorf* morf, const tagVocListEntry* list,
                                        uint64_t count, const char* word, uint32_t callerFlags) {
    if (!checker || !charClass || !word) return VELT_E_BAD_ARGUMENT;
    if (count && !list) return VELT_E_BAD_ARGUMENT;
    checker_ = AddRefed(checker);
    char_ = AddRefed(charClass);
    morf_ = AddRefed(morf);
    addInfo_ = AddInfoOf(morf);
    if (count) {
        list_ = new (std::nothrow) tagVocListEntry[count];
        if (!list_) return VELT_E_OUT_OF_MEMORY;
        for (uint64_t i = 0; i < count; ++i) {
            // The assignment copies the bare voc pointer, so the reference on the next line is
            // needed to match the release in Clear.
            list_[i] = list[i];
            AddRefed(list_[i].voc);
        }
        listCount_ = count;
    }
    buffer_ = new (std::nothrow) tagAnalysisItem[VELT_CHECK_INITIAL_ROOM];
    if (!buffer_) return VELT_E_OUT_OF_MEMORY;
    capacity_ = VELT_CHECK_INITIAL_ROOM;

    queryFlags_ = VELT_SUGGEST_QUERY_FLAGS;
    callerFlags_ = callerFlags;
    candidates_.SetCompare(char_,
                           (callerFlags & VELT_SUGGEST_ORDER_MASK) == VELT_SUGGEST_ORDER_BY_TEXT
                               ? CompareSuggestionTexts
                               : CompareSuggestions,
                           0);

    const size_t length = std::strlen(word);
    // typed_, lowered_ and the simplified copy each hold 63 bytes and a terminator.
    if (length >= 64) return VELT_E_TOO_LONG;
    std::memcpy(typed_, word, length + 1);
    typedLength_ = length;
    std::memcpy(lowered_, word, length + 1);
    char_->ToLower(lowered_);
    (void)char_->GetCasePattern(typed_, &pattern_); // fails only without text or pattern
    char simplified[64];
    SimplifyWord(lowered_, simplified, nullptr);

    // Picks how RecaseCandidate treats results: 2 raises the whole text, 1 only the first letter,
    // 0 leaves the dictionary's case. A kind 2 pattern shorter than the typed word is not enough
    // for mode 2 and gets mode 1.
    const bool upperFirst = (pattern_.classes[0] & 3) == VELT_CC_UPPER;
    if (pattern_.kind == 2 && static_cast<uint64_t>(pattern_.length) >= typedLength_)
        caseMode_ = 2;
    else if (pattern_.kind == 1 || pattern_.kind == 2 || (pattern_.kind == 3 && upperFirst))
        caseMode_ = 1;
    else if (callerFlags & VELT_SUGGEST_CAPITALISE)
        caseMode_ = 1;
    else
        caseMode_ = 0;

    // For a single letter, bits 1 and 2 leave only the lookup by articles and the doubling;
    // deleting or replacing it would keep nothing of what was typed.
    uint32_t passMask = typedLength_ == 1 ? 0x6u : VELT_SUGGEST_ALL_PASSES;
    uint32_t letters = 0, foreign = 0, hyphens = 0;
    for (const char* p = typed_; *p; ++p) {
        const uint8_t cls = char_->GetCharClass(static_cast<uint8_t>(*p));
        if (cls & VELT_CC_LETTER) ++letters;
        if (cls & VELT_CC_NOT_WORD) ++foreign;
        if (*p == '-') ++hyphens;
    }
    if (letters == 0 || foreign > 1) queryFlags_ |= VELT_SUGGEST_QUERY_NO_LETTERS;
    // Comes after the one-letter choice and replaces it: only pass 1, the unedited word by
    // articles, remains.
    if (hyphens > 5) passMask = 0x2;

    char alphabet[64] = {};
    uint32_t size = sizeof(alphabet);
    const tagVELTErrorCode got = char_->GetAlphabet(alphabet, &size, 1);
    if (got != VELT_OK) return got;
    alphabet[63] = 0;
    if ((queryFlags_ & VELT_SUGGEST_QUERY_NO_LETTERS) && !std::strchr(alphabet, 'a'))
        std::strcpy(alphabet, "abcdefghijklmnopqrstuvwxyz-'");
    char simple[64];
    SimplifyWord(alphabet, simple, expanding_);
    char distinct[64] = {};
    size_t n = 0;
    // Several letters may fold to the same one. Each is kept once, or passes 5 and 6 would query
    // the same text repeatedly. With n at 0, memchr searches nothing and the first letter goes in.
    for (const char* p = simple; *p; ++p) {
        if (!std::memchr(distinct, *p, n)) distinct[n++] = *p;
    }
    distinct[n] = 0;
    // The passes work on the lowered and folded word, so their positions and length can differ
    // from those of typed_.
    passes_.Setup(simplified, distinct, passMask, callerFlags);
    return VELT_OK;
}

// Refills the list only when it is empty, so waiting candidates are handed out first. Without the
// by-step flag the passes run to the end in one call. With it, the loop stops at the first step
// that leaves a candidate, or after each step when markers are wanted.
tagVELTErrorCode CEnumSuggestions::Generate() {
    if (candidates_.GetCount() != 0 || passes_.Done()) return VELT_OK;
    while (!passes_.Done()) {
        const tagVELTErrorCode result = passes_.Step(&sink_, nothingHandedOut_ == 0);
        if (result != VELT_OK) return result;
        if (callerFlags_ & VELT_SUGGEST_BY_STEP) {
            if (callerFlags_ & VELT_SUGGEST_STEP_MARKERS) break;
            if (candidates_.GetCount() != 0) break;
        }
    }
    if (callerFlags_ & VELT_SUGGEST_STEP_MARKERS) {
        SWordArt marker = {};
        // An empty record that tells the caller a step has ended. It is added at the tail, not
        // sorted in, so it follows the candidates of that step.
        candidates_.AddTail(&marker);
    }
    return VELT_OK;
}

bool CEnumSuggestions::WasHandedOut(const char* text) const {
    int32_t found = 0;
    handedOut_.Search(text, &found, 0);
    return found != 0;
}

void CEnumSuggestions::HandOut(const SWordArt* record) {
    // Step markers have no text and do not count as suggestions, so they neither switch off later
    // passes nor enter the handed-out list.
    if (record->text[0]) {
        nothingHandedOut_ = 0;
        handedOut_.AddSorted(record->text, 0);
    }
}

// On entry *size must be the exact item size, and the item must carry its text buffer and
// capacity. On failure *size is 0. If the text does not fit, needed tells the room including the
// terminator, and the candidate stays at the head so that the call can be repeated.
tagVELTErrorCode CEnumSuggestions::Next(void* item, uint64_t* size) {
    if (!size) return VELT_E_BAD_ARGUMENT;
    if (*size != VELT_SUGGESTION_ITEM_SIZE || !item) {
        *size = 0;
        return VELT_E_BAD_ARGUMENT;
    }
    *size = 0;
    auto* out = static_cast<tagSuggestionItem*>(item);
    out->score = 0;
    out->needed = 0;
    if (out->capacity && !out->text) return VELT_E_BAD_ARGUMENT;
    if (out->capacity) out->text[0] = 0;

    const tagVELTErrorCode generated = Generate();
    if (generated != VELT_OK) return generated;
    const auto* first = static_cast<const SWordArt*>(candidates_.GetHead());
    if (!first) return VELT_E_END_OF_DATA;
    if (first->text[0]) nothingHandedOut_ = 0;
    const size_t length = std::strlen(first->text);
    out->needed = length + 1;
    if (out->needed > out->capacity) return VELT_E_BUFFER_TOO_SMALL;

    *size = VELT_SUGGESTION_ITEM_SIZE;
    out->score = first->score;
    out->editKind = first->editKind;
    out->editFlags = first->editFlags;
    out->caseKind = first->caseKind;
    std::memcpy(out->text, first->text, length + 1);
    // first points into the list, so its text must be copied and recorded before the head is
    // removed.
    HandOut(first);
    candidates_.RemoveHead();
    return VELT_OK;
}

// Step markers count as items here. Skipped texts are recorded as handed out and will not return.
// If the suggestions run out early, those already passed stay skipped.
tagVELTErrorCode CEnumSuggestions::Skip(uint64_t count) {
    for (uint64_t i = 0; i < count; ++i) {
        const tagVELTErrorCode generated = Generate();
        if (generated != VELT_OK) return generated;
        const auto* first = static_cast<const SWordArt*>(candidates_.GetHead());
        if (!first) return VELT_E_NOT_AVAILABLE;
        HandOut(first);
        candidates_.RemoveHead();
    }
    return VELT_OK;
}

// keep is the number of leading items to carry over and must not exceed the old capacity. On
// failure the old buffer and capacity stay valid; on success earlier pointers into buffer_ are
// dead.
bool CEnumSuggestions::GrowBuffer(uint64_t n, uint64_t keep) {
    if (n <= capacity_) return true;
    auto* grown = new (std::nothrow) tagAnalysisItem[n];
    if (!grown) return false;
    if (keep) std::memcpy(grown, buffer_, keep * sizeof(tagAnalysisItem));
    delete[] buffer_;
    buffer_ = grown;
    capacity_ = n;
    return true;
}

tagVELTErrorCode CEnumSuggestions::TryCandidate(const char* text, int32_t mode) {
    const size_t length = text ? std::strlen(text) : 0;
    if (length < 1 || length > 63) return VELT_E_TOO_LONG;
    char copy[64];
    std::memcpy(copy, text, length + 1);
    if (expanding_[0] && std::strpbrk(copy, expanding_)) {
        char normalized[64];
        char_->Normalize(copy, normalized, 64, VELT_NORM_FOLD);
        std::memcpy(copy, normalized, sizeof(copy));
    }

    char* second = nullptr;
    char mark = 0;
    // Cuts a split candidate into two queries and sets its mark aside: "end. Start" becomes "end",
    // the mark '.' and "Start". The test against copy guards a blank in first place.
    if (char* blank = std::strchr(copy, ' ')) {
        *blank = 0;
        second = blank + 1;
        if (blank > copy && IsMark(blank[-1])) {
            mark = blank[-1];
            blank[-1] = 0;
        }
    }

    uint32_t flags = queryFlags_;
    // The typed word itself goes by articles, with the flags of an unedited word.
    if (passes_.Pass() == 1)
        flags = ((flags | VELT_SUGGEST_QUERY_BY_ARTICLES) & ~VELT_SUGGEST_QUERY_EDITED) & ~0xC0u;

    uint64_t firstCount = capacity_;
    tagVELTErrorCode result = QueryCandidate(copy, mode, flags, buffer_, &firstCount);
    if (result == VELT_E_BUFFER_TOO_SMALL) {
        // The failed query left the room it needs in firstCount. If memory is short, or the second
        // try is still too small, only this candidate is lost and the passes go on.
        if (!GrowBuffer(firstCount, 0)) return VELT_OK;
        firstCount = capacity_;
        result = QueryCandidate(copy, mode, flags, buffer_, &firstCount);
    }
    if (result != VELT_OK) return result == VELT_E_BUFFER_TOO_SMALL ? VELT_OK : result;
    if (firstCount == 0) return VELT_OK;

    uint64_t secondCount = 0;
    if (second) {
        if (!second[0]) return VELT_OK;
        // The article walk cannot ask for more room, so the second part gets a fresh 20 at least.
        if (capacity_ - firstCount < VELT_CHECK_INITIAL_ROOM &&
            !GrowBuffer(firstCount + VELT_CHECK_INITIAL_ROOM, firstCount))
            return VELT_OK;
        // Readings of the second part lie directly behind those of the first, so one buffer serves
        // both.
        secondCount = capacity_ - firstCount;
        result = QueryCandidate(second, mode, flags, buffer_ + firstCount, &secondCount);
        if (result == VELT_E_BUFFER_TOO_SMALL) {
            // The first part's readings must survive the move, hence firstCount as the number to
            // keep.
            if (!GrowBuffer(firstCount + secondCount, firstCount)) return VELT_OK;
            secondCount = capacity_ - firstCount;
            result = QueryCandidate(second, mode, flags, buffer_ + firstCount, &secondCount);
        }
        if (result != VELT_OK) return result == VELT_E_BUFFER_TOO_SMALL ? VELT_OK : result;
        if (secondCount == 0) return VELT_OK;
    }

    for (uint64_t i = 0; i < firstCount; ++i) {
        SWordArt record;
        // Gets the text as it came from the pass, not the folded copy, because the edit position
        // refers to that text.
        if (!DescribeCandidate(&record, text)) return VELT_OK;
        AppendText(record.text, buffer_[i].text);
        if (!second) {
            AddCandidate(&record);
            continue;
        }
        const size_t firstLength = std::strlen(record.text);
        // A reading that brings its own dot is accepted only where a dot was typed, and the dot is
        // not added twice: "etc." is joined with " ", whereas "end" with the mark '.' is joined
        // with ". ".
        const bool endsWithDot = firstLength > 0 && record.text[firstLength - 1] == '.';
        if (endsWithDot && mark != '.') continue;
        char joint[3] = {};
        if (mark && !endsWithDot) joint[0] = mark;
        std::strcat(joint, " ");
        if (!AppendText(record.text, joint)) continue;
        for (uint64_t j = 0; j < secondCount; ++j) {
            const tagAnalysisItem& reading = buffer_[firstCount + j];
            if (reading.flags & VELT_MATCH_FINAL_DOT) continue;
            // A fresh copy for each second reading, since appending changes the text.
            SWordArt whole = record;
            if (!AppendText(whole.text, reading.text)) continue;
            AddCandidate(&whole);
        }
    }
    return VELT_OK;
}

// Reduces a reading to its base article so that different forms of one word compare as the same.
// Without a paradigm, without morf_ or when the conversion fails, the reading's own article is
// used.
void CEnumSuggestions::BaseArticle(const tagAnalysisItem* reading, _VELT_Article* out) {
    *out = reading->article;
    if (reading->article.groupIndex != VELT_GROUP_NO_PARADIGM && morf_) {
        _VELT_Article source = reading->article;
        _VELT_Article base = {};
        if (morf_->ToBaseArticle(&source, &base) == VELT_OK) *out = base;
    }
}

// False means the reading must be dropped: the word is not allowed and either has no replacement
// or the replacement's text cannot be built. Other failures of the additional information leave
// the reading as it is.
bool CEnumSuggestions::ApplyAddInfo(tagAnalysisItem* reading) {
    if (!addInfo_ || reading->article.addInfoIndex == -1) return true;
    int32_t allowed = 1;
    if (addInfo_->IsWordAllowed(&reading->article, &allowed) != VELT_OK || allowed) return true;
    const tagVELTErrorCode replaced = addInfo_->GetSuggestion(&reading->article, &reading->article);
    if (replaced == VELT_E_NO_INFORMATION) return false;
    if (replaced != VELT_OK) return true;
    char text[sizeof reading->text];
    if (!morf_ || morf_->GetFormText(&reading->article, reading->article.formNumber, text,
                                     sizeof text) != VELT_OK)
        return false;
    std::memcpy(reading->text, text, sizeof text);
    return true;
}

// Pass 1 collects the articles of the typed word here; later passes use IsKnownArticle to drop
// readings that lead back to them. Pass 1 must therefore run before the edits.
void CEnumSuggestions::RememberArticle(const tagAnalysisItem* reading) {
    _VELT_Article article;
    BaseArticle(reading, &article);
    if (!articles_.Find(&article)) articles_.AddTail(&article);
}

bool CEnumSuggestions::IsKnownArticle(const tagAnalysisItem* reading) {
    _VELT_Article article;
    BaseArticle(reading, &article);
    return articles_.Find(&article) != nullptr;
}

tagVELTErrorCode CEnumSuggestions::QueryCandidate(const char* text, int32_t mode, uint32_t flags,
                                                  tagAnalysisItem* out, uint64_t* count) {
    if (mode != VELT_CANDIDATE_ANALYSE) return QueryArticles(text, mode, flags, out, count);
    const tagVELTErrorCode result = checker_->AnalyseWord(
        list_, listCount_, text, flags | VELT_SUGGEST_QUERY_ANALYSE, out, count);
    if (result != VELT_OK) return result;
    // Closes the gaps in place: kept never passes i, so no reading is overwritten before it has
    // been looked at. On return *count is the number left, not the room.
    uint64_t kept = 0;
    for (uint64_t i = 0; i < *count; ++i) {
        if (!ApplyAddInfo(&out[i])) continue;
        if (passes_.Pass() == 1)
            RememberArticle(&out[i]);
        else if (IsKnownArticle(&out[i]))
            continue;
        if (kept != i) out[kept] = out[i];
        ++kept;
    }
    *count = kept;
    return VELT_OK;
}

// Each Next call writes a group of items: the whole word first, then the parts and readings it
// refers to. Only the whole is kept, and the next group overwrites the rest. On entry *count is
// the room, on return the number of wholes kept.
tagVELTErrorCode CEnumSuggestions::QueryArticles(const char* text, int32_t mode, uint32_t flags,
                                                 tagAnalysisItem* out, uint64_t* count) {
    const uint64_t room = *count;
    *count = 0;
    CVELT_IEnum* arts = nullptr;
    tagVELTErrorCode result = checker_->EnumArticles(list_, listCount_, text, flags, &arts);
    if (result != VELT_OK) return result;
    if (!arts) return VELT_E_NOT_AVAILABLE;
    uint64_t place = 0;
    result = VELT_OK;
    for (;;) {
        uint64_t n = room - place;
        const tagVELTErrorCode next = arts->Next(out + place, &n);
        if (next == VELT_E_END_OF_DATA) break;
        // The group does not fit in what is left of the buffer, so it is passed over and the walk
        // goes on with the next one.
        if (next == VELT_E_BUFFER_TOO_SMALL) {
            if (arts->Skip(1) != VELT_OK) break;
            continue;
        }
        if (next != VELT_OK) {
            result = next;
            break;
        }
        if (n == 0) continue;
        const tagAnalysisItem& whole = out[place];
        const int16_t parts = whole.article.classCount;
        if (mode == VELT_CANDIDATE_ONE_ARTICLE && parts > 1) continue;
        bool keep = true;
        for (int16_t k = 0; k < parts && k < VELT_ARTICLE_MAX_CLASSES && keep; ++k) {
            // Numbers inside a group count from 1. If classes[0] of the whole is 2, the part is
            // out[place + 1]; if that part's classes[0] is 4, its reading is out[place + 3].
            // Numbers outside 1 to n are ignored, and the cast keeps values above 127 positive.
            const uint64_t partNumber = static_cast<uint8_t>(whole.article.classes[k]);
            if (partNumber < 1 || partNumber > n) continue;
            const tagAnalysisItem& part = out[place + partNumber - 1];
            if (part.article.classCount < 1) continue;
            const uint64_t readingNumber = static_cast<uint8_t>(part.article.classes[0]);
            if (readingNumber < 1 || readingNumber > n) continue;
            const tagAnalysisItem* reading = &out[place + readingNumber - 1];
            if (passes_.Pass() == 1)
                RememberArticle(reading);
            else if (IsKnownArticle(reading))
                keep = false;
        }
        if (keep) ++place;
    }
    ReleaseAndClear(&arts);
    *count = place;
    return result;
}

// Fills in everything but the text. It takes the letters the current edit touched, flags the
// classes both have in common, and lets those flags choose the score. Passes that concern no
// letter pair keep the flags of their row.
bool CEnumSuggestions::DescribeCandidate(SWordArt* record, const char* candidate) {
    std::memset(record, 0, sizeof(*record));
    const uint32_t pass = passes_.Pass();
    const tagSuggestPass* row = SuggestPassRow(pass);
    if (!row) return false;
    record->editKind = row->kind;
    record->editFlags = row->flags;
    const char* W = passes_.Word();
    const uint64_t pos = passes_.Position();
    const uint64_t L = passes_.Length();
    const size_t C = std::strlen(candidate);
    char pair[2] = {};
    bool havePair = true;
    switch (pass) {
    case 2:
    case 3:
    case 7:
        pair[0] = pair[1] = pos < L ? W[pos] : 0;
        break;
    case 4:
        pair[0] = pos < L ? W[pos] : 0;
        pair[1] = pos + 1 < L ? W[pos + 1] : 0;
        break;
    case 5:
        // The inserted letter exists only in the candidate, not in the word. Using it twice makes
        // the common class simply its own.
        pair[0] = pair[1] = pos < C ? candidate[pos] : 0;
        break;
    case 6:
        pair[0] = pos < L ? W[pos] : 0;
        pair[1] = pos < C ? candidate[pos] : 0;
        break;
    case 8:
        pair[0] = pos >= 1 && pos - 1 < L ? W[pos - 1] : 0;
        pair[1] = pos + 1 < L ? W[pos + 1] : 0;
        break;
    default:
        havePair = false;
        break;
    }
    if (havePair) {
        uint8_t props[2] = {};
        if (char_->GetCharClasses(2, pair, 2, props) == VELT_OK) {
            const uint8_t both = props[0] & props[1];
            if (both & 1) record->editFlags |= VELT_EDIT_CONSONANTS;
            if (both & 2) record->editFlags |= VELT_EDIT_VOWELS;
            if (both & 4) record->editFlags |= VELT_EDIT_SIGNS;
        }
    }
    // Must follow the flags above, because they select the entry in the row's score list.
    record->score = SuggestPassScore(pass, record->editFlags);
    return true;
}

// False means the text, once recased, is exactly what was typed, so there is nothing to suggest.
bool CEnumSuggestions::RecaseCandidate(SWordArt* record) {
    tagCasePattern own;
    (void)char_->GetCasePattern(record->text, &own); // fails only without text or pattern
    // Records the case the dictionary gave, before the text is changed below; ScoreCandidate
    // compares that case with the typed one.
    record->caseKind = static_cast<uint32_t>(own.kind);
    if (caseMode_ == 2)
        char_->ToUpper(record->text);
    else if (caseMode_ == 1 && record->text[0])
        record->text[0] =
            static_cast<char>(char_->ToUpperChar(static_cast<uint8_t>(record->text[0])));
    if (std::strcmp(record->text, typed_) == 0) return false;
    char* blank = std::strchr(record->text, ' ');
    if (pattern_.kind == 0 || pattern_.kind == 1 || caseMode_ == 2 || !blank) return true;

    // A split word typed in capitals or mixed case: each part takes the case of the typed
    // letters it covers.
    const uint64_t edit = passes_.Position();
    // The split position counts letters of the folded word, which may have lost some. This finds
    // the shortest typed prefix that folds to at least that many: with nothing dropped i equals
    // edit, and with one earlier character dropped it is one more.
    uint64_t i = edit;
    for (; i <= typedLength_; ++i) {
        char head[64] = {};
        std::memcpy(head, lowered_, i);
        char simple[64];
        SimplifyWord(head, simple, nullptr);
        if (std::strlen(simple) >= edit) break;
    }
    if (i > typedLength_) i = typedLength_;
    const uint64_t letters = static_cast<uint64_t>(pattern_.length > 0 ? pattern_.length : 0);
    if (letters + 1 >= i) {
        bool upper = pattern_.kind == 2;
        // In a mixed pattern the first part is raised only if no class from 0 to i - 2 is lower
        // case; for i = 4 those are classes 0, 1 and 2.
        if (pattern_.kind == 3) {
            upper = true;
            for (uint64_t k = 0; k + 1 < i && k < 64; ++k) {
                if (pattern_.classes[k] & VELT_CC_LOWER) upper = false;
            }
        }
        if (upper) {
            for (char* p = record->text; p < blank; ++p)
                *p = static_cast<char>(char_->ToUpperChar(static_cast<uint8_t>(*p)));
        }
    }
    if (letters >= i + 1 && blank[1]) {
        bool upper = pattern_.kind == 2;
        // The second part takes its capital from the typed letter at the split: for "helloWorld"
        // split at 5, class 5 belongs to the W.
        if (pattern_.kind == 3) upper = i < 64 && (pattern_.classes[i] & 3) == VELT_CC_UPPER;
        if (upper) blank[1] = static_cast<char>(char_->ToUpperChar(static_cast<uint8_t>(blank[1])));
    }
    return true;
}

// False drops the candidate. A word typed with kind 0 gets no all-capital or mixed-case suggestion
// except from pass 1, and in the split pass only suggestions of kind 0.
bool CEnumSuggestions::ScoreCandidate(SWordArt* record) {
    const uint32_t pass = passes_.Pass();
    if (pattern_.kind == 0 && pass != 1 && (record->caseKind == 2 || record->caseKind == 3))
        return false;
    if (pattern_.kind == 0 && pass == 9 && record->caseKind != 0) return false;
    int32_t typedClass = pattern_.kind;
    if (typedClass == 3 && (pattern_.classes[0] & 3) == VELT_CC_UPPER) typedClass = 4;
    int32_t candidateClass = static_cast<int32_t>(record->caseKind);
    // Looks at the first letter after recasing, so a mixed-case candidate whose first letter was
    // just raised counts as class 4. Against a typed class 1 that costs 10, where class 3 would
    // cost 128.
    if (candidateClass == 3 &&
        (char_->GetCharClass(static_cast<uint8_t>(record->text[0])) & VELT_CC_UPPER))
        candidateClass = 4;
    int32_t penalty = SuggestCasePenalty(typedClass, candidateClass);
    // For the word itself a case difference only breaks ties: 245 becomes 244.
    if (pass == 1 && penalty != 0) penalty = -1;
    if (penalty != 0) record->editFlags |= VELT_EDIT_CASE_PENALTY;
    const int32_t score = record->score + penalty;
    // Penalties are never positive, so the sum cannot exceed the 8-bit score it started from; only
    // the lower end needs a limit.
    record->score = score <= 0 ? 0 : static_cast<uint8_t>(score);
    return true;
}

// The order matters: recasing sets caseKind and the final text, scoring needs both, and the
// duplicate checks must see the text as the caller will.
void CEnumSuggestions::AddCandidate(SWordArt* record) {
    if (!RecaseCandidate(record) || !ScoreCandidate(record)) return;
    // The same text is offered once: never again after it was handed out, and while it waits
    // only with its best score.
    if (WasHandedOut(record->text)) return;
    // The list may be sorted by score, so an equal text can stand anywhere and each entry is
    // compared. GetNext moves at forward, hence the saved position for removal. One match is
    // enough, as this method keeps texts unique.
    for (VELT_POSITION at = candidates_.GetHeadPosition(); at;) {
        VELT_POSITION here = at;
        const auto* listed = static_cast<const SWordArt*>(candidates_.GetNext(at));
        if (std::strcmp(listed->text, record->text) != 0) continue;
        if (listed->score >= record->score) return;
        candidates_.RemoveAt(here);
        break;
    }
    candidates_.AddSorted(record, 0);
}

tagVELTErrorCode CreateEnumSuggestions(CVELT_IUnknown* outer, CVELT_IEnum** out,
                                       CVELT_ICheck* checker, CVELT_IChar* charClass,
                                       CVELT_IMorf* morf, const tagVocListEntry* list,
                                       uint64_t count, const char* word, uint32_t callerFlags) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    CEnumSuggestions* made = nullptr;
    const tagVELTErrorCode created = NewComponent(&made, outer);
    if (created != VELT_OK) return created;
    const tagVELTErrorCode result =
        made->Init(checker, charClass, morf, list, count, word, callerFlags);
    if (result != VELT_OK) {
        // Releasing the new object runs its destructor, which returns the references a partial
        // Init took. *out stays null.
        ReleaseAndClear(&made);
        return result;
    }
    *out = made;
    return VELT_OK;
}

// Puts back letters of the typed word that the internal character set cannot hold and that came
// back changed in the suggestion. Whenever the texts cannot be matched byte for byte, the
// suggestion is left untouched.
void KeepTypedLetters(CVELT_IChar* charClass, const char* typed, char* suggestion) {
    constexpr size_t kRoom = VELT_WORD_ROOM;
    if (!charClass || !typed || !suggestion) return;
    const size_t n = strnlen(typed, kRoom);
    const size_t m = strnlen(suggestion, kRoom);
    if (n == 0 || m == 0 || n >= kRoom || m >= kRoom) return;
    // The conversions may add letters (a code page's ligature): twice the room.
    char typedIn[2 * kRoom] = {}, suggestionIn[2 * kRoom] = {}, back[2 * kRoom] = {};
    charClass->ToInternalText(typed, typedIn);
    charClass->ToInternalText(suggestion, suggestionIn);
    // The same index must mean the same letter in the outer and the internal text, so a conversion
    // that changes a length ends the work.
    if (std::strlen(typedIn) != n || std::strlen(suggestionIn) != m) return;
    charClass->FromInternalText(typedIn, back, static_cast<int32_t>(sizeof back));
    if (std::strlen(back) != n) return;
    bool folded = false;
    for (size_t i = 0; i < n && !folded; ++i)
        folded = back[i] != typed[i];
    // Nothing was changed on the way through the internal set, so the costly alignment is not
    // needed.
    if (!folded) return;

    // The edit distance of the internal texts, then the way back through it: a letter kept by
    // the edit is one the two texts share.
    uint8_t cost[kRoom][kRoom];
    for (size_t i = 0; i <= n; ++i)
        for (size_t j = 0; j <= m; ++j) {
            if (i == 0 || j == 0) {
                cost[i][j] = static_cast<uint8_t>(i + j);
                continue;
            }
            const uint8_t same = typedIn[i - 1] == suggestionIn[j - 1] ? 0 : 1;
            cost[i][j] = static_cast<uint8_t>(
                std::min({cost[i - 1][j] + 1, cost[i][j - 1] + 1, cost[i - 1][j - 1] + same}));
        }
    // Walks back from the full texts and stops when either is used up, since no shared letter can
    // follow.
    for (size_t i = n, j = m; i > 0 && j > 0;) {
        if (typedIn[i - 1] == suggestionIn[j - 1] && cost[i][j] == cost[i - 1][j - 1]) {
            // If typed letter A came back as B and the aligned letter of the suggestion is B, it
            // becomes A. Letters that survived the conversion, or that the suggestion replaced,
            // are left alone.
            if (back[i - 1] != typed[i - 1] && suggestion[j - 1] == back[i - 1])
                suggestion[j - 1] = typed[i - 1];
            --i;
            --j;
        } else if (cost[i][j] == cost[i - 1][j - 1] + 1) {
            --i;
            --j;
        } else if (cost[i][j] == cost[i - 1][j] + 1) {
            --i;
        } else {
            // The suggestion has an extra letter here, with no typed counterpart to restore.
            --j;
        }
    }
}
