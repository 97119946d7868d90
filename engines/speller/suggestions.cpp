// Suggestions (commands Suggest and SuggestMore) and the automatic replacement of
// VerifyReplace. Candidates come lazily from the core's suggestion enumerator; a call takes only
// what fits the caller's buffer, and nothing is written past it or through a null one.
#include <cstring>

#include "base/codepages.h"
#include "base/trace.h"
#include "engines/speller/speller.h"
#include "morph/check.h"
#include "morph/suggest.h"

namespace {

// Counts the closing NUL, so a word may have at most kWordRoom - 1 bytes.
constexpr size_t kWordRoom = VELT_WORD_ROOM;
constexpr uint32_t kSuggestSentenceStart = VELT_SUGGEST_CAPITALISE;
constexpr uint32_t kSuggestAutomatic = VELT_SUGGEST_SHORT_EDITS;
// The limit when no ratings are asked for: the largest count a 16-bit field can hold.
constexpr uint16_t kMaxStrings = 65535;
// Candidate kinds and flags as the automatic replacement reads them.
constexpr uint32_t kKindWhole = 1;
constexpr uint32_t kFlagCasePenalty = VELT_EDIT_CASE_PENALTY;
constexpr uint32_t kFlagSafe = VELT_EDIT_DOUBLING;
// One more than an 8-bit rating can reach; from this threshold on AutoReplace returns at once.
constexpr uint32_t kThresholdOff = 256;
// The dictionary stage of a verify (its flags as there).
constexpr uint32_t kQueryNoFullStop = 0x10;
constexpr uint32_t kCheckBaseFlags = 0x100000;
// AcceptsSuggestion clears these three bits together for a punctuated word. None of them is in
// kCheckBaseFlags, so it is the bits from rowFlags_ that this removes.
constexpr uint32_t kCheckPunctuatedOff = 0x200000 | 0x80000 | 0x40000;
constexpr uint32_t kWordPunctuated = 0x20;

// The empty list: status, counts and position 0; two NULs where they fit.
void ResetResult(SpellEngineResult* result) {
    result->errorPosition = result->errorLength = result->status = result->count = 0;
    result->used = 0;
    // Without a buffer used stays 0, which differs from the 1 of an empty list that was written.
    if (!result->strings || result->size == 0) return;
    const bool wide = result->kind == kResultWide;
    // The size counts characters of the result's kind, not bytes. A buffer of one character gets a
    // single NUL.
    const uint16_t n = result->size < 2 ? result->size : 2;
    for (uint16_t i = 0; i < n; ++i) {
        if (wide)
            static_cast<char16_t*>(result->strings)[i] = 0;
        else
            static_cast<char*>(result->strings)[i] = 0;
    }
    // An empty list counts as one character used, even where two NULs were written.
    result->used = 1;
}

// The length is tested first, so an empty text is never read at index -1.
bool EndsWithFullStop(const char* text) {
    const size_t n = std::strlen(text);
    return n && text[n - 1] == '.';
}

} // namespace

// Suggest starts a new enumerator in suggestions_, and a later SuggestMore goes on from where it
// stopped. Both commands share the filling loop. The enumerator is kept while candidates may
// remain and released at their end or on an error, so a null suggestions_ means there is nothing
// to continue.
tagVELTErrorCode CVELT_Speller::Suggest(uint32_t command, SpellEngineInput* input,
                                        SpellEngineResult* result) {
    ResetResult(result);
    if (command == spellcmd::Suggest) {
        // The old list goes before any test of the new word, so a refused or failed Suggest cannot
        // leave SuggestMore continuing with the suggestions of an earlier word.
        ReleaseAndClear(&suggestions_);
        if (!check_ || !char_) return VELT_E_NOT_AVAILABLE;
        // A word the code page cannot hold has no 8-bit suggestions.
        if (input->textKind != kTextNarrow) {
            result->status = checkstatus::NoMore;
            return VELT_OK;
        }
        if (input->textLength == 0 || input->textLength >= kWordRoom) return VELT_OK;
        if (!input->text) return VELT_E_BAD_ARGUMENT;
        // The input has a length and no promise of a NUL. The zeroed buffer ends the copy, because
        // the length was found to be below kWordRoom.
        char external[kWordRoom] = {};
        std::memcpy(external, input->text, input->textLength);
        // Kept in the object because later SuggestMore calls also fit their candidates to the
        // letters typed here.
        std::memcpy(suggestedFor_, external, sizeof suggestedFor_);
        char word[kWordRoom * 2] = {};
        char_->ToInternalText(external, word);
        // The option alone is not enough: the session must also stand at the start of a sentence.
        const uint32_t flags =
            ((options_ & spellopt::SentenceStart) && (state_ & kStateSentenceStart))
                ? kSuggestSentenceStart
                : 0;
        tagVocListEntry list[kDicListRoom] = {};
        uint64_t count = 0;
        tagVELTErrorCode code = BuildDicList(input, kEnumSuggest, command, list, &count);
        if (code != VELT_OK) return code;
        code = check_->EnumSuggestions(list, count, word, flags, &suggestions_);
        if (code != VELT_OK) {
            ReleaseAndClear(&suggestions_);
            return code;
        }
    } else if (!suggestions_) {
        result->status = checkstatus::NoMore;
        return VELT_OK;
    }

    // Every suggestion is one the same check accepts: the analysis may offer a form (a
    // capitalised reading, say) that the checker refuses as it stands.
    tagVocListEntry verifyList[kDicListRoom] = {};
    uint64_t verifyCount = 0;
    if (suggestions_) {
        const tagVELTErrorCode listed =
            BuildDicList(input, kEnumVerify, spellcmd::Verify, verifyList, &verifyCount);
        if (listed != VELT_OK) {
            ReleaseAndClear(&suggestions_);
            return listed;
        }
    }

    // Filling: one byte always stays for the closing NUL.
    const bool ratings = (options_ & spellopt::Ratings) && result->ratings && result->ratingsSize;
    // With ratings on, the strings may not outnumber the rating slots, since each string writes
    // the slot of its own index.
    const uint16_t limit = ratings ? result->ratingsSize : kMaxStrings;
    char* out = static_cast<char*>(result->strings);
    uint16_t used = 0;
    uint16_t strings = 0;
    tagVELTErrorCode code = VELT_OK;
    // Runs only for a narrow buffer with room left. A null, empty or wide one takes nothing from
    // the enumerator.
    while (out && result->kind != kResultWide && result->size > used) {
        const uint16_t room = static_cast<uint16_t>(result->size - used);
        char candidate[256] = {};
        tagSuggestionItem item = {};
        item.capacity =
            room - 1 < static_cast<int>(sizeof candidate) ? room - 1u : sizeof candidate;
        item.text = candidate;
        uint64_t size = VELT_SUGGESTION_ITEM_SIZE;
        code = suggestions_->Next(&item, &size);
        if (code != VELT_OK || candidate[0] == 0) break;
        bool accepted = false;
        // A refused candidate uses neither room nor a rating slot, so the strings and ratings stay
        // in step.
        code = AcceptsSuggestion(verifyList, verifyCount, candidate, &accepted);
        if (code != VELT_OK) break;
        if (velt::trace::On()) [[unlikely]]
            velt::trace::Line("suggestions.cpp:CVELT_Speller::Suggest", candidate, "candidate",
                              "%s score=%d", accepted ? "offered" : "refused-by-check",
                              static_cast<int>(item.score));
        if (!accepted) continue;
        char external[256] = {};
        char_->FromInternalText(candidate, external, static_cast<int32_t>(item.capacity));
        KeepTypedLetters(char_, suggestedFor_, external);
        // Measured only now, because the conversion and the fitting to the typed letters come
        // first and it is their outcome that is copied.
        const size_t length = std::strlen(external);
        // Both the string's own NUL and the closing one must fit. With size 20 and used 8 the room
        // is 12: ten letters take 11 bytes, used becomes 19 and the closing NUL goes to index 19.
        // Eleven letters would leave it no place.
        if (length + 1 > room - 1u) {
            code = VELT_E_BUFFER_TOO_SMALL; // the external form came out longer
            break;
        }
        if (ratings) result->ratings[strings] = item.score;
        std::memcpy(out + used, external, length + 1);
        used = static_cast<uint16_t>(used + length + 1);
        ++strings;
        if ((options_ & spellopt::OneAtATime) || strings >= limit) break;
    }
    if (strings) {
        out[used++] = 0;
        result->count = strings;
        result->used = used;
    } else {
        // Must come before the statuses below are set, because it puts the status back to 0.
        ResetResult(result);
    }
    // Strings gathered before the end are still delivered with status 0. NoMore then comes from
    // the next SuggestMore, which finds no enumerator.
    if (code == VELT_E_END_OF_DATA) {
        if (!strings) result->status = checkstatus::NoMore;
        ReleaseAndClear(&suggestions_);
        return VELT_OK;
    }
    // The enumerator stays, so the caller can go on with SuggestMore. MoreStrings is reported only
    // when not even one string fitted.
    if (code == VELT_E_BUFFER_TOO_SMALL) {
        if (!strings) result->status = checkstatus::MoreStrings;
        return VELT_OK;
    }
    // Any other failure withdraws the strings already copied by setting the counts to 0, and ends
    // the list.
    if (code != VELT_OK) {
        result->count = 0;
        result->used = 0;
        ReleaseAndClear(&suggestions_);
        return code;
    }
    // No room at all: the list stays for a command 4 with a buffer.
    if (!strings && (!out || result->size == 0)) result->status = checkstatus::MoreStrings;
    return VELT_OK;
}

// Splits the candidate at spaces and checks each part as a word of its own. The flag turns true
// only after the last part, so a return of VELT_OK from inside the loop means refused, while a
// failed check comes back as its error code.
tagVELTErrorCode CVELT_Speller::AcceptsSuggestion(const tagVocListEntry* list, uint64_t count,
                                                  const char* candidate, bool* accepted) {
    *accepted = false;
    char previous[kWordRoom * 2] = {};
    for (const char* part = candidate; *part;) {
        size_t length = 0;
        while (part[length] && part[length] != ' ')
            ++length;
        // A space at this place is stepped over one at a time, so leading and doubled spaces make
        // no empty words.
        if (length == 0) {
            ++part;
            continue;
        }
        // The word as the scanner hands it over: a full stop after it is not part of it.
        size_t word = length;
        while (word > 0 && part[word - 1] == '.')
            --word;
        char text[kWordRoom * 2] = {};
        // A part made of full stops alone, or one too long for the buffer, refuses the whole
        // candidate.
        if (word == 0 || word >= sizeof text) return VELT_OK;
        std::memcpy(text, part, word);
        // A word said twice is a repeat with that option on.
        char lower[sizeof text];
        std::memcpy(lower, text, sizeof lower);
        char_->ToLower(lower);
        // Compares lower-case forms without their full stops, and only with the part just before:
        // "The the" is refused, "the cat the" is not. The first part meets an empty previous.
        if ((options_ & spellopt::Repeated) && std::strcmp(lower, previous) == 0) return VELT_OK;
        std::memcpy(previous, lower, sizeof previous);
        // The flag says that no full stop followed. For "etc." length is 4 and word is 3, so it is
        // left out and the dictionaries can take the stop into account.
        uint32_t flags = (word == length ? kQueryNoFullStop : 0) | rowFlags_ | kCheckBaseFlags;
        uint32_t props = 0;
        (void)char_->CheckWordChars(text, &props); // as the verify: the dictionaries still decide
        if (props & kWordPunctuated) {
            if (start_.flags & kStartSkipPunctuated) { // the verify passes over such a word
                part += length;
                continue;
            }
            flags &= ~kCheckPunctuatedOff;
        }
        uint32_t verdict = 0;
        const tagVELTErrorCode code =
            check_->CheckByArticles(list, count, text, flags | VELT_CHECK_STOP_FIRST, &verdict);
        if (code != VELT_OK) return code;
        if (!(verdict & VELT_CHECK_CORRECT)) return VELT_OK;
        part += length;
    }
    *accepted = true;
    return VELT_OK;
}

// Looks for one clear replacement and fills the result only when it has one. In the other cases,
// such as rival candidates or a buffer too small, it answers VELT_OK and leaves status, count and
// used as the caller set them. The enumerator is local, so a list kept in suggestions_ is not
// disturbed.
tagVELTErrorCode CVELT_Speller::AutoReplace(const tagVocListEntry* list, uint64_t count,
                                            const char* word, const tagCasePattern* pattern,
                                            SpellEngineResult* result) {
    const uint32_t threshold = option2_;
    if (threshold >= kThresholdOff) return VELT_OK;
    CVELT_IEnum* candidates = nullptr;
    tagVELTErrorCode code =
        check_->EnumSuggestions(list, count, word, kSuggestAutomatic, &candidates);
    if (code != VELT_OK) {
        ReleaseAndClear(&candidates);
        return code;
    }
    const bool wordStop = EndsWithFullStop(word);
    char replacement[kWordRoom] = {};
    uint8_t rating = 0;
    // While held is true, replacement and rating belong to the current choice. The other two
    // remember that a whole or a part candidate was met, even if it was then turned down.
    bool held = false, metWhole = false, metPart = false;
    for (;;) {
        char candidate[kWordRoom] = {};
        tagSuggestionItem item = {};
        item.capacity = sizeof candidate;
        item.text = candidate;
        uint64_t size = VELT_SUGGESTION_ITEM_SIZE;
        code = candidates->Next(&item, &size);
        if (code == VELT_E_END_OF_DATA) {
            code = VELT_OK;
            break;
        }
        if (code == VELT_E_BUFFER_TOO_SMALL) {
            // A candidate too long for the buffer is passed over. If that fails the search ends as
            // a success, and a choice already held stands.
            code = candidates->Skip(1);
            if (code != VELT_OK) {
                code = VELT_OK; // nothing after the long one: the search ends here
                break;
            }
            continue;
        }
        if (code != VELT_OK) break;
        if (candidate[0] == 0) continue;
        const bool safePart = item.editKind != kKindWhole && (item.editFlags & kFlagSafe) &&
                              (item.editKind == 2 || item.editKind == 3);
        // Candidates below the threshold or of another kind are ignored entirely, so they do not
        // count as rivals either.
        if (item.score < threshold || !(item.editKind == kKindWhole || safePart)) continue;
        if (item.editKind == kKindWhole) {
            // A second whole candidate makes the choice ambiguous, so the first is dropped and
            // nothing is replaced.
            if (metWhole) {
                held = false;
                break;
            }
            metWhole = true;
            // A whole candidate may not add a full stop the typed word lacks, and a word whose
            // case pattern is not of kind 0 is left alone. Either ends the search empty-handed.
            if ((EndsWithFullStop(candidate) && !wordStop) || pattern->kind != 0) {
                held = false;
                break;
            }
            std::memcpy(replacement, candidate, sizeof replacement);
            rating = item.score;
            held = true;
            continue;
        }
        // A whole candidate outranks parts: those after it are ignored, and one held before it is
        // overwritten. Two parts cancel each other, yet a whole candidate after them can still be
        // chosen.
        if (metWhole) continue;
        held = false;
        if (metPart) continue;
        metPart = true;
        if (EndsWithFullStop(candidate) && !wordStop) break;
        // Too short a part, or one with the case penalty, is not held, but it has set metPart and
        // so bars later parts.
        if (std::strlen(candidate) < 4 || (item.editFlags & kFlagCasePenalty)) continue;
        std::memcpy(replacement, candidate, sizeof replacement);
        rating = item.score;
        held = true;
    }
    ReleaseAndClear(&candidates);
    if (code != VELT_OK) return code;
    if (!held || !result->strings) return VELT_OK;
    char external[kWordRoom * 2] = {};
    char_->FromInternalText(replacement, external, sizeof external);
    const size_t length = std::strlen(external);
    // Two closing NULs are needed, so a replacement of six characters needs a size of 8.
    if (length + 2 > result->size) return VELT_OK;
    if (result->kind == kResultWide) {
        auto* out = static_cast<char16_t*>(result->strings);
        // The conversion must give one unit for each byte. Otherwise the result's status and
        // counts stay untouched and no replacement is reported.
        if (AnsiToUnicodeN(out, external, result->size, length, codePage_) !=
            static_cast<int64_t>(length))
            return VELT_OK;
        out[length] = out[length + 1] = 0;
    } else {
        char* out = static_cast<char*>(result->strings);
        std::memcpy(out, external, length);
        out[length] = out[length + 1] = 0;
    }
    // Both closing NULs are counted, as in a filled suggestion list.
    result->used = static_cast<uint16_t>(length + 2);
    result->count = 1;
    result->status = checkstatus::AutoReplace;
    if ((options_ & spellopt::Ratings) && result->ratings && result->ratingsSize)
        result->ratings[0] = rating;
    return VELT_OK;
}
