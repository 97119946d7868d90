/*
 * Splits a German word into known parts by trying cut positions and asking the vocabulary for each
 * piece. Analyse drives a state machine: NextCandidate and Advance choose the piece, PartText cuts
 * it out, the query fills found_, and CheckCandidate takes or refuses each reading. Accepted cuts
 * stay in splits_, so that Backtrack can return to an earlier part and look for a middle one.
 * Before a reading is handed out, BuildAlternatives makes spellings with other linking elements;
 * if the vocabulary knows one, the search ends without a result. All this state lives in members,
 * so an object follows one word at a time.
 */
#include "morph/lang/compdeu.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "morph/article.h"
#include "morph/lang/addinfo.h"
#include "morph/lang/addinfodeu.h"
#include "morph/lang/morfcyr.h" // the part-of-speech codes
#include "morph/morftables.h"
#include "store/vocabulary.h"

// Endings that admit a noun as a first part without a look at its link digits. CheckCandidate
// wants more than three letters before the ending, so "logie" needs a text of at least nine
// letters.
const char* const CompoundNounSuffixes[4] = {"logie", "ismus", "unterrichts", "zierungs"};

namespace {

// Buffers hold 63 letters and a NUL. Length, Append and Copy cut at 63, so joined parts that grow
// too long are shortened instead of running past the end.
constexpr int32_t kText = 64;
constexpr int32_t kMaxText = kText - 1;
// A word containing one of these is never read as a compound.
const char* const kCompoundExclusions[] = {"-"};
// The room of the "SP" and "SM" values, and of the link digits (four and a NUL).
constexpr uint64_t kAffixRoom = 512;
constexpr uint64_t kDigitRoom = 5;

using Text = std::array<char, kText>;

size_t Length(const char* text) {
    return strnlen(text, kMaxText);
}

// Appends within 63 letters.
void Append(char* text, const char* piece) {
    const size_t at = Length(text);
    const size_t n = std::min(Length(piece), static_cast<size_t>(kMaxText) - at);
    std::memcpy(text + at, piece, n);
    text[at + n] = '\0';
}

// Writes the letters and a NUL and leaves the rest of the buffer as it was; from must have n
// readable bytes.
void Copy(char* text, const char* from, size_t n) {
    n = std::min(n, static_cast<size_t>(kMaxText));
    std::memcpy(text, from, n);
    text[n] = '\0';
}

bool EndsWith(const char* text, const char* tail) {
    const size_t n = Length(text), t = Length(tail);
    return t <= n && std::memcmp(text + n - t, tail, t) == 0;
}

// The comma-separated items of an "SP" or "SM" value, each once, into list (emptied first).
void SplitAffixList(const char* text, std::vector<Text>* list) {
    list->clear();
    const char* p = text;
    // Each round takes one item: blanks before it are skipped, and whatever follows a blank behind
    // it is passed over up to the comma. "s, es,s" gives "s" and "es"; "er x,en" gives "er" and
    // "en".
    while (*p) {
        while (*p == ' ')
            ++p;
        const char* start = p;
        while (*p && *p != ' ' && *p != ',')
            ++p;
        const size_t n = static_cast<size_t>(p - start);
        if (n > 0 && n <= static_cast<size_t>(kMaxText)) {
            // std::find compares all 64 bytes of the arrays, so the bytes behind the NUL must be
            // zero for equal items to match.
            Text item{};
            Copy(item.data(), start, n);
            if (std::find(list->begin(), list->end(), item) == list->end()) list->push_back(item);
        }
        if (*p == ' ')
            while (*p && *p != ',')
                ++p;
        if (*p == ',') ++p;
    }
}

// The base with each affix added or dropped, into out (emptied first).
void ApplyAffixList(const char* base, const std::vector<Text>& affixes, int32_t kind,
                    std::vector<Text>* out) {
    out->clear();
    for (const Text& a : affixes) {
        Text variant{};
        if (kind == VELT_AIK_DEU_LINKING) {
            // A result of 64 letters or more is left out, since Append would cut it to a different
            // spelling.
            if (Length(base) + Length(a.data()) >= static_cast<size_t>(kText)) continue;
            Copy(variant.data(), base, Length(base));
            Append(variant.data(), a.data());
        } else {
            // A base without the ending yields no variant: "Schule" with "e" dropped gives
            // "Schul", with "n" nothing.
            if (!EndsWith(base, a.data())) continue;
            Copy(variant.data(), base, Length(base) - Length(a.data()));
        }
        out->push_back(variant);
    }
}

} // namespace

CVELT_CompDeu::CVELT_CompDeu(CVELT_IUnknown* outer) : CVELT_IUnknown(outer) {
    std::memset(found_, 0, sizeof found_);
}

CVELT_CompDeu::~CVELT_CompDeu() {
    ReleaseAndClear(&vocabulary_);
    ReleaseAndClear(&morphology_);
    ReleaseAndClear(&chars_);
    ReleaseAndClear(&addInfo_);
}

// Takes the references that Detach or the destructor gives back. The old pointers are overwritten
// without a release, so an object that is already attached needs Detach first.
void CVELT_CompDeu::Attach(CVELT_IVoc* vocabulary, CVELT_IMorf* morphology, CVELT_IChar* chars,
                           CVELT_IAddInfo* addInfo) {
    vocabulary_ = AddRefed(vocabulary);
    morphology_ = AddRefed(morphology);
    chars_ = AddRefed(chars);
    addInfo_ = AddRefed(addInfo);
}

void CVELT_CompDeu::Detach() {
    ReleaseAndClear(&vocabulary_);
    ReleaseAndClear(&morphology_);
    ReleaseAndClear(&chars_);
    ReleaseAndClear(&addInfo_);
    Reset();
    // With the kept continue flag gone, the next Analyse starts on its own word instead of
    // resuming this one.
    flags_ = 0;
    partPattern_ = {};
    splits_.clear();
    current_ = -1;
    affixes_.clear();
    firsts_.clear();
    outOfMemory_ = false;
}

void CVELT_CompDeu::Start(const char* word) {
    const size_t n = strnlen(word, kText);
    if (n >= static_cast<size_t>(kText)) return;
    for (const char* excluded : kCompoundExclusions)
        if (std::strstr(word, excluded)) return;
    Copy(word_, word, n);
    active_ = 1;
    state_ = VELT_COMP_WHOLE;
    // The first NextCandidate moves on at once: the whole word is never looked up.
    accepted_ = 1;
    length_ = static_cast<int16_t>(n);
    partStart_ = 0;
    alternatives_.clear();
    current_ = -1;
    // A first part has at least two letters and leaves at least three. For ten letters position_
    // starts at 8 and is lowered before use, so the ends tried are 7 down to 2 as long as no part
    // is accepted; a word of four letters gets no candidate.
    low_ = 2;
    high_ = position_ = static_cast<int16_t>(length_ - 2);
}

// Moves to the next piece to look up; false means that nothing is left to try from this state and
// Backtrack has to choose. After an accepted piece the state moves on first, so the search
// continues behind that piece instead of shortening it.
bool CVELT_CompDeu::NextCandidate() {
    if (accepted_) {
        Advance();
        accepted_ = 0;
    }
    switch (state_) {
    case VELT_COMP_WHOLE:
        accepted_ = 1;
        return true;
    case VELT_COMP_FIRST:
    case VELT_COMP_MIDDLE:
        if (position_ <= low_) return false;
        --position_;
        return true;
    case VELT_COMP_LAST:
        // Advance put position_ one behind the word, so the first call lowers it to the word's end
        // and the whole remainder is tried as the last part.
        if (position_ > high_) {
            --position_;
            return true;
        }
        // The remainder has been tried, so the part before it is taken up again, one letter
        // shorter. After a cut at 6 in a first part, Advance restores start 0 and position_ 6, and
        // the next end is 5.
        Advance();
        --position_;
        return position_ >= low_;
    case VELT_COMP_ALTERNATIVES:
        // When the other spellings are used up and none was known, the last part is asked for once
        // more in the confirmed state, where its reading counts as finished.
        if (alternatives_.empty()) Advance();
        return true;
    default:
        return false;
    }
}

void CVELT_CompDeu::Advance() {
    switch (state_) {
    case VELT_COMP_WHOLE:
        state_ = VELT_COMP_FIRST;
        break;
    case VELT_COMP_FIRST:
    case VELT_COMP_MIDDLE: {
        // The bounds are saved before they are overwritten, because the search for the last part
        // reuses partStart_ and position_.
        tagCompoundSplit split = {};
        split.start = partStart_;
        split.end = position_;
        split.addInfoIndex = -1;
        // A later first part overwrites first_, so the article and its record index are kept with
        // the split for RestoreFirstPart. The split of a middle part keeps just its bounds.
        if (state_ == VELT_COMP_FIRST) {
            uint64_t size = sizeof split.article;
            if (FormatArticle(&first_.article, split.article, &size) != VELT_OK)
                split.article[0] = '\0'; // restored as it is kept in the first part
            split.addInfoIndex = first_.article.addInfoIndex;
        }
        PushSplit(split);
        partStart_ = position_;
        position_ = static_cast<int16_t>(length_ + 1);
        low_ = static_cast<int16_t>(partStart_ + 3);
        high_ = length_;
        state_ = VELT_COMP_LAST;
        break;
    }
    case VELT_COMP_LAST:
        if (alternatives_.empty()) {
            if (current_ >= 0 && current_ < static_cast<int32_t>(splits_.size())) {
                const tagCompoundSplit& back = splits_[static_cast<size_t>(current_)];
                position_ = back.end;
                partStart_ = back.start;
            }
            low_ = static_cast<int16_t>(partStart_ + 3);
            high_ = position_;
            state_ = partStart_ == 0 ? VELT_COMP_FIRST : VELT_COMP_MIDDLE;
        } else {
            state_ = VELT_COMP_ALTERNATIVES;
        }
        break;
    case VELT_COMP_ALTERNATIVES:
        state_ = VELT_COMP_LAST_CONFIRMED;
        break;
    case VELT_COMP_LAST_CONFIRMED:
        state_ = VELT_COMP_WHOLE;
        break;
    default:
        state_ = VELT_COMP_IDLE;
        break;
    }
    accepted_ = 0;
}

// First parts go to the front; as their ends shrink during the search, the longest stays at the
// back, where Backtrack takes it first. A middle part goes before the others with the same start.
// current_ names the new split, which Advance needs to return to it.
void CVELT_CompDeu::PushSplit(const tagCompoundSplit& split) {
    try {
        if (splits_.empty()) {
            splits_.push_back(split);
            current_ = 0;
        } else if (split.start == 0) {
            splits_.insert(splits_.begin(), split);
            current_ = 0;
        } else {
            size_t at = splits_.size();
            while (at > 1 && splits_[at - 1].start == split.start)
                --at;
            splits_.insert(splits_.begin() + static_cast<std::ptrdiff_t>(at), split);
            current_ = static_cast<int32_t>(at);
        }
    } catch (const std::bad_alloc&) {
        // The flag carries the failure out to Analyse, since neither this method nor Advance
        // returns a code.
        outOfMemory_ = true;
        Idle();
    }
}

void CVELT_CompDeu::Idle() {
    active_ = accepted_ = 0;
    std::memset(word_, 0, sizeof word_);
    low_ = high_ = position_ = partStart_ = length_ = 0;
    first_ = middle_ = last_ = tagAnalysisItem{};
}

void CVELT_CompDeu::Reset() {
    Idle();
    state_ = VELT_COMP_IDLE;
    alternatives_.clear();
}

// Called when a state has no candidate left. It takes the split at the back and looks for a middle
// part behind it, of at least three letters and with at least three left over: behind a cut at 4
// in a word of 12 the ends are 9, 8 and 7. Without a split it goes idle, which ends the loop in
// Analyse.
void CVELT_CompDeu::Backtrack() {
    if (!splits_.empty()) {
        if (state_ == VELT_COMP_MIDDLE) {
            // The middle parts found behind the finished first part are dropped together with it,
            // so that the next first part takes its turn.
            while (!splits_.empty() && splits_.back().start != 0)
                splits_.pop_back();
            if (!splits_.empty()) splits_.pop_back();
        } else if (state_ == VELT_COMP_ALTERNATIVES) {
            splits_.pop_back();
        }
        if (!splits_.empty()) {
            current_ = static_cast<int32_t>(splits_.size()) - 1;
            partStart_ = splits_.back().end;
            low_ = static_cast<int16_t>(partStart_ + 3);
            high_ = position_ = static_cast<int16_t>(length_ - 2);
            state_ = VELT_COMP_MIDDLE;
            return;
        }
    }
    Idle();
}

// Writes the piece the state points at and stores its case pattern in partPattern_, which
// CheckCandidate reads. In the alternatives state it takes the front entry off the list, so it
// must run once per candidate. Where no piece applies text stays as it was, which is why the
// caller hands in a zeroed buffer.
void CVELT_CompDeu::PartText(char* text) {
    switch (state_) {
    case VELT_COMP_WHOLE:
        Copy(text, word_, static_cast<size_t>(length_));
        break;
    case VELT_COMP_FIRST:
    case VELT_COMP_MIDDLE:
    case VELT_COMP_LAST:
    case VELT_COMP_LAST_CONFIRMED:
        if (position_ > partStart_ && position_ <= length_)
            Copy(text, word_ + partStart_, static_cast<size_t>(position_ - partStart_));
        break;
    case VELT_COMP_ALTERNATIVES:
        if (!alternatives_.empty()) {
            Copy(text, alternatives_.front().data(), Length(alternatives_.front().data()));
            alternatives_.erase(alternatives_.begin());
        }
        break;
    default:
        break;
    }
    (void)chars_->GetCasePattern(text, &partPattern_); // a text of the word: always 0
}

// -1 on failure equals no kind, so tests for kind 1 simply fail; CheckJointCase tests for it
// outright.
int32_t CVELT_CompDeu::CaseKind(tagAnalysisItem* item) {
    tagCasePattern pattern = {};
    if (morphology_->GetArticleCasePattern(&item->article, &pattern) != VELT_OK) return -1;
    return pattern.kind;
}

void CVELT_CompDeu::LowerFirst(char* text) {
    // The cast keeps letters above 127 from being passed on as negative numbers.
    if (text[0]) text[0] = static_cast<char>(chars_->ToLowerChar(static_cast<uint8_t>(text[0])));
}

// One digit whose bit fits the state is enough: '5' (4 + 1) serves a first or a last part, '2' a
// middle one and, with the relaxed flag, a last one. Characters outside '0' to '7' are passed
// over, and an empty text fails.
bool CVELT_CompDeu::TestLinkDigits(const char* digits) const {
    for (const char* d = digits; *d; ++d) {
        const int32_t value = *d - '0';
        if (value < 0 || value > 7) continue;
        switch (state_) {
        case VELT_COMP_FIRST:
            if (value & 1) return true;
            break;
        case VELT_COMP_MIDDLE:
            if (value & 2) return true;
            break;
        case VELT_COMP_LAST:
        case VELT_COMP_LAST_CONFIRMED:
            if ((value & 4) || ((flags_ & VELT_COMP_RELAXED) && (value & 2))) return true;
            break;
        case VELT_COMP_ALTERNATIVES:
            return true;
        default:
            return false;
        }
    }
    return false;
}

// Works in two steps: the first switch gets the link digits from the record or from a rule, the
// second stores the reading once they fit the state. 0 means that the candidate was taken; found
// becomes true just for a finished compound. Analyse calls this for each reading of a piece, so a
// later accepted first or middle part replaces an earlier one.
tagVELTErrorCode CVELT_CompDeu::CheckCandidate(tagAnalysisItem* item, bool* found) {
    *found = false;
    if (!morphology_ || !item || !addInfo_) return VELT_E_BAD_ARGUMENT;
    // A part found only as a capitalised noun stands written small inside the word.
    if (!(item->flags & VELT_CASE_ACCEPTABLE)) {
        if (partPattern_.kind != 0 || CaseKind(item) != 1) return VELT_E_NO_INFORMATION;
        item->flags |= VELT_CASE_EXACT;
    }
    const auto categoryOf = [this](tagAnalysisItem* i, int32_t* category) {
        tagArticleInfo info = {VELT_POS_NONE, 0, 0, 0};
        const tagVELTErrorCode result = morphology_->GetArticleInfo(&i->article, &info);
        *category = info.category;
        return result;
    };
    const int32_t record = item->article.addInfoIndex;
    char digits[kDigitRoom + 1] = {};
    uint64_t size = kDigitRoom;
    switch (state_) {
    case VELT_COMP_FIRST:
    case VELT_COMP_MIDDLE: {
        int32_t category = VELT_POS_NONE;
        const tagVELTErrorCode known = categoryOf(item, &category);
        bool longSuffix = false;
        if (known == VELT_OK && category == VELT_POS_NOUN) {
            const size_t n = Length(item->text);
            for (const char* suffix : CompoundNounSuffixes)
                longSuffix = longSuffix || (Length(suffix) + 3 < n && EndsWith(item->text, suffix));
        }
        if (longSuffix) {
            // '1' sets bit 0 alone, which is enough for a first part; in the middle state the same
            // digit fails the test for bit 1.
            digits[0] = '1';
            break;
        }
        if (record == -1) return known != VELT_OK ? known : VELT_E_NO_INFORMATION;
        const tagVELTErrorCode links = addInfo_->Lookup(record, VELT_AIK_DEU_LINKS, digits, &size);
        // Other failures go on with digits still empty, such as 54 when more than four distinct
        // digits do not fit, and the test behind the switch then refuses the part.
        if (links == VELT_E_NO_INFORMATION) return links;
        break;
    }
    case VELT_COMP_LAST:
    case VELT_COMP_LAST_CONFIRMED: {
        // The answer only decides through the digits it wrote.
        (void)addInfo_->Lookup(record, VELT_AIK_DEU_LINKS, digits, &size);
        if (TestLinkDigits(digits)) break;
        // A noun or adjective of five letters or more that stands alone may end a compound.
        int32_t category = VELT_POS_NONE;
        if (categoryOf(item, &category) != VELT_OK ||
            (category != VELT_POS_NOUN && category != VELT_POS_ADJECTIVE))
            return VELT_E_NO_INFORMATION;
        if (Length(item->text) < 5) return VELT_E_NO_INFORMATION;
        if (record != -1) {
            uint64_t none = 0;
            // Asked without a buffer, the mark is answered with 54, so 63 is the code that says it
            // is missing. An article without a record skips this question and passes.
            if (addInfo_->Lookup(record, VELT_AIK_DEU_STANDS_ALONE, nullptr, &none) ==
                VELT_E_NO_INFORMATION)
                return VELT_E_NO_INFORMATION;
        }
        std::strcpy(digits, "4");
        break;
    }
    case VELT_COMP_ALTERNATIVES:
        std::strcpy(digits, "0");
        break;
    default:
        return VELT_E_NO_INFORMATION;
    }
    if (!TestLinkDigits(digits)) return VELT_E_NO_INFORMATION;

    switch (state_) {
    case VELT_COMP_FIRST:
        first_ = *item;
        accepted_ = 1;
        break;
    case VELT_COMP_MIDDLE:
        middle_ = *item;
        accepted_ = 1;
        break;
    case VELT_COMP_LAST:
    case VELT_COMP_LAST_CONFIRMED: {
        last_ = *item;
        tagAnalysisItem scratch;
        // This also brings first_ and middle_ in line with the current split, so it must run
        // before CheckCompoundCase and BuildAlternatives, which read them.
        BuildResult(&scratch);
        if (!CheckCompoundCase(&scratch)) {
            last_ = tagAnalysisItem{};
            return VELT_E_NO_INFORMATION;
        }
        if (state_ == VELT_COMP_LAST_CONFIRMED)
            *found = true;
        else if (BuildAlternatives())
            accepted_ = 1; // the other spellings are looked up first
        else
            *found = true;
        break;
    }
    case VELT_COMP_ALTERNATIVES:
        // The dictionary knows the compound with another linking element.
        Reset();
        break;
    default:
        return VELT_E_NOT_AVAILABLE;
    }
    return VELT_OK;
}

// The search may have left another first part in first_ than the one this reading needs. The text
// is cut from the word again and the article parsed from the split. Clearing middle_ marks a
// two-part reading: the other methods test its classCount for 0.
void CVELT_CompDeu::RestoreFirstPart() {
    if (current_ < 0 || current_ >= static_cast<int32_t>(splits_.size())) return;
    // A two-part reading follows the record at hand; a three-part one the first part that ends
    // where its middle part starts.
    const tagCompoundSplit& at = splits_[static_cast<size_t>(current_)];
    const tagCompoundSplit* first = nullptr;
    if (at.start == 0) {
        first = &at;
        middle_ = tagAnalysisItem{};
    } else {
        for (const tagCompoundSplit& split : splits_)
            if (split.start == 0 && split.end == at.start) first = &split;
    }
    if (!first) return;
    _VELT_Article article = {};
    if (first->article[0] && ParseArticle(&article, first->article) == VELT_OK)
        first_.article = article;
    Copy(first_.text, word_, static_cast<size_t>(first->end));
    // Set after the parsed article is copied in, which would otherwise replace the index.
    first_.article.addInfoIndex = first->addInfoIndex;
}

// The compound takes its grammar from the last part: the reading starts as a copy of last_, then
// its word and text are replaced by the joined ones. As a side effect first_ is refreshed and
// middle_ may be cleared.
void CVELT_CompDeu::BuildResult(tagAnalysisItem* reading) {
    RestoreFirstPart();
    const bool three = middle_.article.classCount != 0;
    *reading = last_;
    _VELT_Article& article = reading->article;
    char word[kText] = {};
    Append(word, first_.article.word);
    if (three) Append(word, middle_.article.word);
    Append(word, last_.article.word);
    std::memset(article.word, 0, sizeof article.word);
    std::memcpy(article.word, word, Length(word));
    article.wordLength = static_cast<uint8_t>(Length(word));

    char text[kText] = {};
    Copy(text, first_.text, Length(first_.text));
    tagCasePattern firstPattern = {};
    (void)morphology_->GetArticleCasePattern(&first_.article, &firstPattern); // empty on failure
    if (flags_ & VELT_COMP_KEEP_CASE) (void)chars_->ApplyCasePattern(text, &firstPattern);
    for (tagAnalysisItem* part : {three ? &middle_ : nullptr, &last_}) {
        if (!part) continue;
        char piece[kText] = {};
        Copy(piece, part->text, Length(part->text));
        // A capitalised noun is written small inside the compound: "Haus" and "Boot" join to
        // "Hausboot".
        if (CaseKind(part) == 1) LowerFirst(piece);
        Append(text, piece);
    }
    if (flags_ & VELT_COMP_KEEP_CASE) {
        tagArticleInfo info = {VELT_POS_NONE, 0, 0, 0};
        // An adjective compound loses the capital of its leading noun: "Haus" and "hoch" give
        // "haushoch".
        if (morphology_->GetArticleInfo(&article, &info) == VELT_OK &&
            info.category == VELT_POS_ADJECTIVE && firstPattern.kind == 1)
            LowerFirst(text);
    }
    std::memcpy(reading->text, text, sizeof reading->text);
    tagCasePattern written = {};
    if (chars_->GetCasePattern(word_, &written) == VELT_OK)
        (void)morphology_->SetArticleCasePattern(&article, &written); // always 0 for an article
    // The copy of last_ brought the last part's record index along, and that record does not
    // describe the compound.
    article.addInfoIndex = -1;
}

bool CVELT_CompDeu::CheckJointCase(tagAnalysisItem* left, tagAnalysisItem* right, int32_t offset) {
    const int32_t leftKind = CaseKind(left);
    const int32_t rightKind = CaseKind(right);
    if (leftKind < 0 || rightKind < 0) return false;
    // The index in the word of the right part's first letter; offset is the length of what stands
    // before the left part. For "HausBoot" j is 4, the letter there is upper-case and the left
    // noun has kind 1, so the joint is refused.
    const int32_t j = offset + static_cast<int32_t>(Length(left->text));
    if (j <= 0 || j >= length_) return true;
    const auto upper = [this](char c) {
        return (chars_->GetCharClass(static_cast<uint8_t>(c)) & VELT_CC_UPPER) != 0;
    };
    if (upper(word_[j]) && (rightKind == 0 || rightKind == 1)) {
        // An upper-case letter at a joint only after a part written in capitals.
        if (leftKind == 1) return false;
        return upper(word_[j - 1]);
    }
    return true;
}

bool CVELT_CompDeu::CheckCompoundCase(tagAnalysisItem* reading) {
    if (flags_ & VELT_COMP_KEEP_CASE) return true;
    tagCasePattern pattern = {};
    if (morphology_->GetArticleCasePattern(&reading->article, &pattern) != VELT_OK) return false;
    if (pattern.kind == 1 &&
        !(chars_->GetCharClass(static_cast<uint8_t>(reading->text[0])) & VELT_CC_UPPER))
        return false;
    // Two parts have one joint. With a middle part both joints must hold, the second one shifted
    // by the length of the first part.
    if (middle_.article.classCount == 0) return CheckJointCase(&first_, &last_, 0);
    return CheckJointCase(&first_, &middle_, 0) &&
           CheckJointCase(&middle_, &last_, static_cast<int32_t>(Length(first_.text)));
}

void CVELT_CompDeu::AddAlternative(const char* text) {
    Text item{};
    Copy(item.data(), text, Length(text));
    // Inserting at the lower bound keeps the list sorted and lets an equal spelling be found by
    // one comparison.
    const auto at = std::lower_bound(
        alternatives_.begin(), alternatives_.end(), item,
        [](const Text& a, const Text& b) { return std::strcmp(a.data(), b.data()) < 0; });
    if (at != alternatives_.end() && std::strcmp(at->data(), item.data()) == 0) return;
    alternatives_.insert(at, item);
}

// Makes the spellings that the records of the first and middle parts give, then adds the last part
// to each. For "Arbeit" and "zimmer" with the linking value "s", the list gets "Arbeits", which
// ends as "Arbeitszimmer". False means there is nothing to look up, and CheckCandidate then
// reports the reading at once.
bool CVELT_CompDeu::BuildAlternatives() {
    alternatives_.clear();
    try {
        const auto combine = [this](const std::vector<Text>& list, const char* p,
                                    const std::vector<Text>& affixes, int32_t kind) {
            for (const Text& q : list) {
                char joined[kText] = {};
                Copy(joined, q.data(), Length(q.data()));
                Append(joined, p);
                // No affix for the middle part: the joined text goes in unchanged. The two-part
                // case uses this path with an empty p.
                if (affixes.empty()) {
                    AddAlternative(joined);
                    continue;
                }
                for (const Text& a : affixes) {
                    char variant[kText] = {};
                    Copy(variant, joined, Length(joined));
                    if (kind == VELT_AIK_DEU_LINKING) {
                        if (Length(p) + Length(a.data()) >= static_cast<size_t>(kText)) continue;
                        Append(variant, a.data());
                    } else {
                        if (!EndsWith(joined, a.data())) continue;
                        variant[Length(joined) - Length(a.data())] = '\0';
                    }
                    AddAlternative(variant);
                }
            }
        };
        const bool three = middle_.article.classCount != 0;
        for (const int32_t kind : {VELT_AIK_DEU_LINKING, VELT_AIK_DEU_DROPPED}) {
            char value[kAffixRoom + 1] = {};
            uint64_t size = kAffixRoom;
            // Emptied for each kind, so that variants of the linking kind do not mix with those of
            // the dropped kind.
            firsts_.clear();
            if (addInfo_->Lookup(first_.article.addInfoIndex, kind, value, &size) == VELT_OK) {
                SplitAffixList(value, &affixes_);
                ApplyAffixList(first_.text, affixes_, kind, &firsts_);
            }
            if (three) {
                char p[kText] = {};
                Copy(p, middle_.text, Length(middle_.text));
                if (CaseKind(&middle_) == 1) LowerFirst(p);
                for (const int32_t kind2 : {VELT_AIK_DEU_LINKING, VELT_AIK_DEU_DROPPED}) {
                    char second[kAffixRoom + 1] = {};
                    uint64_t room = kAffixRoom;
                    const tagVELTErrorCode found =
                        addInfo_->Lookup(middle_.article.addInfoIndex, kind2, second, &room);
                    // 63 goes on as well: the variants of the first part are then joined to the
                    // unchanged middle part.
                    if (found != VELT_OK && found != VELT_E_NO_INFORMATION) continue;
                    affixes_.clear();
                    if (found == VELT_OK) {
                        Text own{};
                        Copy(own.data(), first_.text, Length(first_.text));
                        // The unchanged first part joins the list so that variants of the middle
                        // part alone are tried too; AddAlternative removes doubles.
                        firsts_.push_back(own);
                        SplitAffixList(second, &affixes_);
                    }
                    combine(firsts_, p, affixes_, kind2);
                }
            } else {
                affixes_.clear();
                combine(firsts_, "", affixes_, kind);
            }
        }
    } catch (const std::bad_alloc&) {
        outOfMemory_ = true;
        alternatives_.clear();
        return false;
    }
    char p[kText] = {};
    Copy(p, last_.text, Length(last_.text));
    if (CaseKind(&last_) == 1) LowerFirst(p);
    // The last part takes no affixes, so it is added once, after the variants of both kinds are
    // complete.
    for (Text& alternative : alternatives_)
        Append(alternative.data(), p);
    // Appending may have made two alike or changed their order.
    std::sort(alternatives_.begin(), alternatives_.end(),
              [](const Text& a, const Text& b) { return std::strcmp(a.data(), b.data()) < 0; });
    alternatives_.erase(std::unique(alternatives_.begin(), alternatives_.end(),
                                    [](const Text& a, const Text& b) {
                                        return std::strcmp(a.data(), b.data()) == 0;
                                    }),
                        alternatives_.end());
    return !alternatives_.empty();
}

// Runs the search until a candidate gives a reading or nothing is left to try. count holds the
// room in out on entry and the number of readings written on return.
tagVELTErrorCode CVELT_CompDeu::Analyse(const char* word, uint32_t flags, tagAnalysisItem* out,
                                        int32_t* count) {
    if (!word || !count) return VELT_E_BAD_ARGUMENT;
    const int32_t room = out ? *count : 0;
    *count = 0;
    if (!vocabulary_ || !morphology_ || !chars_) return VELT_OK;
    // flags_ still holds the flags of an earlier call here: with the continue flag among them the
    // search resumes where it stopped, and the text of word is not used.
    if (!(flags_ & VELT_COMP_CONTINUE)) Start(word);
    if (!active_) return VELT_OK;
    flags_ = flags;
    int32_t written = 0;
    tagVELTErrorCode failure = VELT_OK;
    while (written == 0) {
        if (!NextCandidate()) {
            Backtrack();
            if (!active_) break;
            continue;
        }
        char text[kText] = {};
        PartText(text);
        uint32_t lookup = flags | VELT_COMP_OWN_LOOKUP;
        if (state_ != VELT_COMP_FIRST) lookup &= ~VELT_COMP_FIRST_PART_CASE;
        tagWordRequest request = {};
        request.kind = VELT_REQUEST_WORD;
        request.text = text;
        tagWordResult result = {};
        result.kind = VELT_RESULT_READINGS;
        result.slots = VELT_COMP_LOOKUP_ROOM;
        result.bufferSize = VELT_COMP_LOOKUP_ROOM;
        result.buffer = found_;
        const tagVELTErrorCode asked =
            vocabulary_->Query(&request, static_cast<int32_t>(lookup), &result);
        if (asked != VELT_OK && asked != VELT_E_BUFFER_TOO_SMALL) {
            failure = asked;
            break;
        }
        // A full buffer is no failure: the readings that fit are examined and the rest are left
        // out.
        const uint64_t items = asked == VELT_E_BUFFER_TOO_SMALL
                                   ? VELT_COMP_LOOKUP_ROOM
                                   : std::min<uint64_t>(result.count, VELT_COMP_LOOKUP_ROOM);
        for (uint64_t i = 0; i < items; ++i) {
            bool complete = false;
            if (CheckCandidate(&found_[i], &complete) != VELT_OK) continue;
            // Readings beyond the caller's room are dropped. Without out the room is 0, so written
            // stays 0 and finished readings do not stop the loop.
            if (complete && written < room) BuildResult(&out[written++]);
        }
        if (outOfMemory_) {
            failure = VELT_E_OUT_OF_MEMORY;
            break;
        }
        // CheckCandidate went idle because the vocabulary knows another spelling of the compound;
        // the word then gets no reading here.
        if (!active_) break;
    }
    *count = written;
    return failure;
}

tagVELTErrorCode CreateCompDeu(CVELT_IUnknown* outer, CVELT_CompDeu** out, CVELT_IVoc* vocabulary,
                               CVELT_IMorf* morphology, CVELT_IChar* chars,
                               CVELT_IAddInfo* addInfo) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    CVELT_CompDeu* made = nullptr;
    // out is already null at this point, so a failed creation leaves no stale pointer with the
    // caller.
    if (NewComponent(&made, outer) != VELT_OK) return VELT_E_OUT_OF_MEMORY;
    made->Attach(vocabulary, morphology, chars, addInfo);
    *out = made;
    return VELT_OK;
}
