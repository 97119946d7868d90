/*
 * Decides whether a word is correct, or collects its readings, by asking the vocabularies of a
 * caller's list one after another. QueryVoc fills one shared buffer that the next query
 * overwrites, so requests on one checker must not overlap. CheckWord folds the flags found there
 * into a verdict through IsReadingUsable and MergeCheckResult, while AnalyseWord passes the
 * readings to CollectReadings, which joins duplicates across vocabularies. CheckByArticles uses
 * the same two verdict helpers on analyses drawn from an article enumerator. Attach has to succeed
 * before a request, as it supplies morphology, character class and buffer; CreateCheck sees to
 * that.
 */
#include "morph/check.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "base/trace.h"
#include "morph/enumarts.h"
#include "morph/langobject.h"
#include "morph/suggest.h"

namespace {

constexpr int kMaxWord = static_cast<int>(VELT_WORD_ROOM) - 1;

// The word properties of the request's bits 16 to 23 that the word has, in those bits.
uint32_t AcceptedProperties(CVELT_IChar* chars, const char* word, uint32_t flags) {
    if (!chars || (flags & VELT_CHECK_CHAR_PROPS) == 0) return 0;
    // Numbers and signs are no words (78), but their properties are reported all the same.
    uint32_t props = 0;
    (void)chars->CheckWordChars(word, &props);
    // Property bits 0 to 7 move up to bits 16 to 23 and are then cut to the requested ones: props
    // 0x05 with request bits 0x00030000 gives 0x00010000.
    return (props << 16) & VELT_CHECK_CHAR_PROPS & flags;
}

} // namespace

// With both request flags set no entry passes, because a selected one fails the second test and an
// unselected one the first.
bool IsVocEntrySelected(const tagVocListEntry& entry, uint32_t flags) {
    if (!entry.voc) return false;
    const bool selected = (entry.flags & VELT_VOCLIST_SELECT) != 0;
    if ((flags & VELT_CHECK_ONLY_SELECTED) && !selected) return false;
    if ((flags & VELT_CHECK_ONLY_UNSELECTED) && selected) return false;
    return true;
}

bool MergeCheckResult(uint32_t flags, uint32_t readingFlags, uint32_t* result) {
    // A correct reading in the exact case replaces the verdict and ends the check, even without
    // VELT_CHECK_STOP_FIRST.
    if ((readingFlags & VELT_CHECK_CORRECT) && (readingFlags & VELT_CHECK_EXACT_CASE)) {
        *result = readingFlags;
        return true;
    }
    // The first correct reading throws away the flags gathered from incorrect ones, later correct
    // ones add theirs: 0x4000 followed by 0x10000000 leaves 0x10000000.
    if (readingFlags & VELT_CHECK_CORRECT) {
        *result = (*result & VELT_CHECK_CORRECT) ? (*result | readingFlags) : readingFlags;
        return (flags & VELT_CHECK_STOP_FIRST) != 0;
    }
    if (!(*result & VELT_CHECK_CORRECT)) *result |= readingFlags;
    return false;
}

// Depends on the verdict so far, so the order of readings counts: the same correct reading with
// category bit 0 passes before 0x4000 enters the verdict and is dropped after it.
bool IsReadingUsable(const tagAnalysisItem* reading, uint32_t result) {
    if (!reading) return false;
    if ((reading->flags & VELT_CHECK_CORRECT) && (result & VELT_CHECK_RESTRICTED) &&
        (reading->categories & 1))
        return false;
    return true;
}

// Works in place on direct links: for old 3 and new 1, a reading numbered 3 becomes 1 and one with
// parent 3 gets parent 1. With new 0 that child also loses its number, which makes CollectReadings
// pass over it.
uint64_t RenumberAnalysisLinks(tagAnalysisItem* readings, uint64_t count, uint8_t oldNumber,
                               uint8_t newNumber) {
    for (uint64_t i = 0; i < count; ++i) {
        tagAnalysisItem& r = readings[i];
        if (r.number == oldNumber) r.number = newNumber;
        if (r.parent == oldNumber) {
            r.parent = newNumber;
            if (newNumber == 0) r.number = 0;
        }
    }
    return count;
}

int CollectReadings(tagAnalysisItem* readings, uint64_t n, tagAnalysisItem* out, uint64_t* count,
                    uint64_t capacity, uint32_t collectorFlags, uint64_t* needed) {
    // Duplicates are looked for among the readings of earlier calls, so two equal readings from
    // one vocabulary both stay.
    const uint64_t before = *count;
    uint8_t counter = 0;
    for (uint64_t i = 0; i < n; ++i) {
        tagAnalysisItem& reading = readings[i];
        if (reading.number == 0) continue;
        uint8_t newNumber = 0;
        tagAnalysisItem* same = nullptr;
        for (uint64_t k = 0; k < before && !same; ++k)
            if (IsSameAnalysisItem(&out[k], &reading) && out[k].categories == reading.categories)
                same = &out[k];
        // The reading already stored takes over the flags and source bits, and newNumber stays 0
        // so that the renumbering below drops the duplicate with its children.
        if (same) {
            same->flags |= reading.flags;
            same->readingBits |= reading.readingBits;
        } else {
            newNumber = ++counter;
        }
        // Starts at the reading itself, which therefore carries its new number when it is copied
        // to the caller.
        RenumberAnalysisLinks(readings + i, n - i, reading.number, newNumber);
        if (newNumber == 0) continue;
        if (needed) ++*needed;
        if (*count < capacity) out[(*count)++] = reading;
        // While the next reading names this one as its parent, stopping would hand out an analysis
        // without its next part.
        const bool complete = i + 1 == n || readings[i + 1].parent != newNumber;
        if (collectorFlags != 0 && complete &&
            ((collectorFlags & VELT_CHECK_STOP_FIRST) ||
             ((collectorFlags & VELT_CHECK_STOP_ACCEPTABLE) &&
              (reading.flags & VELT_CHECK_CORRECT))))
            return 0;
    }
    return 1;
}

CVELT_Check::CVELT_Check(CVELT_IUnknown* outer) : CVELT_ICheck(outer) {}

CVELT_Check::~CVELT_Check() {
    ReleaseAndClear(&morf_);
    ReleaseAndClear(&char_);
    std::free(buffer_);
}

tagVELTErrorCode CVELT_Check::QueryInterface(VELT_IID id, void** out) {
    return AnswerOwnQuery(static_cast<CVELT_ICheck*>(this), id, out);
}

tagVELTErrorCode CVELT_Check::Attach(CVELT_IUnknown* language) {
    if (!language) return VELT_E_BAD_ARGUMENT;
    auto ask = [language](VELT_IID id, void** field) {
        void* found = nullptr;
        const tagVELTErrorCode result = language->QueryInterface(id, &found);
        if (result != VELT_OK) return result;
        if (!found) return VELT_E_NO_INTERFACE;
        *field = found;
        return VELT_OK;
    };
    ReleaseAndClear(&morf_);
    ReleaseAndClear(&char_);
    void* morf = nullptr;
    tagVELTErrorCode result = ask(VELT_CID_MORF, &morf);
    if (result != VELT_OK) return result;
    // The untyped pointer is read back as CVELT_IUnknown before the cast down, so that a
    // base-class offset is applied correctly.
    morf_ = static_cast<CVELT_IMorf*>(static_cast<CVELT_IUnknown*>(morf));
    void* chars = nullptr;
    result = ask(VELT_CID_CHAR, &chars);
    if (result != VELT_OK) return result;
    char_ = static_cast<CVELT_IChar*>(static_cast<CVELT_IUnknown*>(chars));
    return EnsureCapacity(VELT_CHECK_INITIAL_ROOM);
}

tagVELTErrorCode CVELT_Check::EnsureCapacity(uint64_t n) {
    if (n == 0) {
        std::free(buffer_);
        buffer_ = nullptr;
        capacity_ = 0;
        return VELT_OK;
    }
    if (n <= capacity_) return VELT_E_OUT_OF_MEMORY;
    if (n > SIZE_MAX / sizeof(tagAnalysisItem)) return VELT_E_OUT_OF_MEMORY;
    auto* grown = static_cast<tagAnalysisItem*>(std::malloc(n * sizeof(tagAnalysisItem)));
    if (!grown) return VELT_E_OUT_OF_MEMORY;
    // Readings are not carried over: QueryVoc grows the buffer to ask the whole question again.
    std::free(buffer_);
    buffer_ = grown;
    capacity_ = n;
    return VELT_OK;
}

tagVELTErrorCode CVELT_Check::QueryVoc(CVELT_IVoc* voc, const char* word, uint32_t flags,
                                       uint64_t* found) {
    *found = 0;
    tagWordRequest request = {};
    request.kind = VELT_REQUEST_WORD;
    request.text = word;
    for (;;) {
        tagWordResult answer = {};
        answer.kind = VELT_RESULT_READINGS;
        answer.slots = capacity_;
        answer.bufferSize = capacity_;
        answer.buffer = buffer_;
        const tagVELTErrorCode result = voc->Query(&request, static_cast<int32_t>(flags), &answer);
        if (result == VELT_E_BUFFER_TOO_SMALL) {
            // A vocabulary that asks for no more than it had would make this loop forever.
            if (answer.count <= capacity_) return VELT_E_BUFFER_TOO_SMALL;
            // With room for 20 and an answer of 35, the buffer grows to 35 and the same question
            // is put again.
            const tagVELTErrorCode grown = EnsureCapacity(answer.count);
            if (grown != VELT_OK) return grown;
            continue;
        }
        if (result != VELT_OK) return result;
        *found = answer.count < capacity_ ? answer.count : capacity_;
        return VELT_OK;
    }
}

tagVELTErrorCode CVELT_Check::CheckWord(const tagVocListEntry* list, uint64_t count,
                                        const char* word, uint32_t flags, uint32_t* result) {
    if (!result) return VELT_E_BAD_ARGUMENT;
    *result = 0;
    if (!word || (count > 0 && !list)) return VELT_E_BAD_ARGUMENT;
    for (uint64_t e = 0; e < count; ++e) {
        const tagVocListEntry& entry = list[e];
        if (!IsVocEntrySelected(entry, flags)) continue;
        uint64_t found = 0;
        // The vocabulary is asked without the stop flag, since its first reading need not be a
        // correct one. MergeCheckResult still sees the flag and decides when to stop.
        const tagVELTErrorCode asked =
            QueryVoc(entry.voc, word, flags & ~VELT_CHECK_STOP_FIRST, &found);
        if (asked != VELT_OK) return asked;
        if (found == 0) continue;
        // One correct reading here wipes the verdict gathered so far and ends the check,
        // properties included. A vocabulary ahead of it may already have returned through
        // MergeCheckResult, which is why refusal lists belong in front.
        if (entry.flags & VELT_VOCLIST_REFUSAL) {
            for (uint64_t i = 0; i < found; ++i)
                if (buffer_[i].flags & VELT_CHECK_CORRECT) {
                    *result = 0;
                    return VELT_OK;
                }
            continue;
        }
        for (uint64_t i = 0; i < found; ++i)
            if (IsReadingUsable(&buffer_[i], *result) &&
                MergeCheckResult(flags, buffer_[i].flags, result))
                return VELT_OK;
    }
    // Reached when no reading ended the check. For an unknown word with the accepted property
    // 0x00020000 the verdict becomes 0x10020000; an already correct verdict just gains the bit.
    const uint32_t props = AcceptedProperties(char_, word, flags);
    if (props) MergeCheckResult(flags, props | VELT_CHECK_CORRECT, result);
    return VELT_OK;
}

tagVELTErrorCode CVELT_Check::AnalyseWord(const tagVocListEntry* list, uint64_t count,
                                          const char* word, uint32_t flags,
                                          tagAnalysisItem* readings, uint64_t* readingCount) {
    if (!readingCount) return VELT_E_BAD_ARGUMENT;
    const uint64_t capacity = readings ? *readingCount : 0;
    *readingCount = 0;
    // VELT_CHECK_STOP_ACCEPTABLE shares its bit, 0x10000000, with VELT_CHECK_CORRECT. It steers
    // CollectReadings and is taken out before the flags reach a vocabulary.
    const uint32_t collector = flags & (VELT_CHECK_STOP_FIRST | VELT_CHECK_STOP_ACCEPTABLE);
    flags &= ~VELT_CHECK_STOP_ACCEPTABLE;
    if (!word || (count > 0 && !list)) return VELT_E_BAD_ARGUMENT;

    // Every new reading, kept or not, so that the caller learns the room it needs.
    uint64_t needed = 0;
    // When some readings did not fit, the count changes from those stored to those needed. It can
    // be too high: a reading that was not stored cannot be recognised as a duplicate, so another
    // vocabulary's copy counts again.
    auto finish = [&]() {
        if (needed <= *readingCount) return VELT_OK;
        *readingCount = needed;
        return VELT_E_BUFFER_TOO_SMALL;
    };
    for (uint64_t e = 0; e < count; ++e) {
        const tagVocListEntry& entry = list[e];
        if (!IsVocEntrySelected(entry, flags)) continue;
        uint64_t found = 0;
        const tagVELTErrorCode asked = QueryVoc(entry.voc, word, flags, &found);
        if (asked != VELT_OK) return asked;
        if (found == 0) continue;
        if (entry.flags & VELT_VOCLIST_REFUSAL) {
            bool refused = false;
            for (uint64_t i = 0; i < found && !refused; ++i)
                refused = (buffer_[i].flags & VELT_CHECK_CORRECT) != 0;
            if (refused) {
                *readingCount = 0;
                return VELT_OK;
            }
            continue;
        }
        for (uint64_t i = 0; i < found; ++i) {
            // The source replaces the vocabulary's own bits, and CollectReadings joins them for
            // equal readings: one found under sources 1 and 4 ends with 5.
            buffer_[i].flags |= VELT_CHECK_FROM_LIST;
            buffer_[i].readingBits = entry.source;
        }
        if (!CollectReadings(buffer_, found, readings, readingCount, capacity, collector, &needed))
            return finish();
        // Both flags are needed, and a vocabulary without readings for the word does not get this
        // far. The break still leads to the property check.
        if ((flags & VELT_CHECK_STOP_AFTER_MARK) && (entry.flags & VELT_VOCLIST_MAY_STOP)) break;
    }

    const uint32_t props = AcceptedProperties(char_, word, flags);
    if (props) {
        // Built on the stack: the analysis buffer may have been freed (EnsureCapacity(0)).
        tagAnalysisItem synthetic;
        std::memset(&synthetic, 0, sizeof synthetic);
        const size_t length = strnlen(word, kMaxWord);
        std::memcpy(synthetic.article.word, word, length);
        synthetic.article.wordLength = static_cast<uint8_t>(length);
        synthetic.article.groupIndex = VELT_GROUP_NO_PARADIGM;
        std::memcpy(synthetic.text, word, length);
        synthetic.flags = props | VELT_CHECK_CORRECT;
        // Must not be 0, because CollectReadings passes over readings with that number.
        synthetic.number = 1;
        CollectReadings(&synthetic, 1, readings, readingCount, capacity, collector, &needed);
    }
    return finish();
}

tagVELTErrorCode CVELT_Check::Reserved1(void** out) {
    if (out) *out = nullptr;
    return VELT_E_NOT_SUPPORTED;
}

tagVELTErrorCode CVELT_Check::Reserved2(void** out) {
    if (out) *out = nullptr;
    return VELT_E_NOT_SUPPORTED;
}

tagVELTErrorCode CVELT_Check::EnumArticles(const tagVocListEntry* list, uint64_t count,
                                           const char* word, uint32_t flags, CVELT_IEnum** out) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    CVELT_EnumArts* made = nullptr;
    const tagVELTErrorCode result =
        CreateEnumArts(nullptr, &made, this, morf_, char_, list, count, word, flags);
    if (result == VELT_OK) *out = made;
    return result;
}

tagVELTErrorCode CVELT_Check::EnumSuggestions(const tagVocListEntry* list, uint64_t count,
                                              const char* word, uint32_t flags, CVELT_IEnum** out) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    return CreateEnumSuggestions(nullptr, out, this, char_, morf_, list, count, word, flags);
}

tagVELTErrorCode CVELT_Check::CheckByArticles(const tagVocListEntry* list, uint64_t count,
                                              const char* word, uint32_t flags, uint32_t* result) {
    if (!result) return VELT_E_BAD_ARGUMENT;
    *result = 0;
    if (!word) return VELT_E_BAD_ARGUMENT;
    uint32_t enumFlags = flags;
    // The enumerator gets the stop-at-acceptable flag in place of stop-first: 0x1 becomes
    // 0x10000000, while 0x21 stays as it is. MergeCheckResult below still works with the caller's
    // flags.
    if (!(flags & VELT_CHECK_KEEP_STOP) && (flags & VELT_CHECK_STOP_FIRST))
        enumFlags = (enumFlags & ~VELT_CHECK_STOP_FIRST) | VELT_CHECK_STOP_ACCEPTABLE;

    // Room for the usual analysis on the stack: a checked word costs no allocation here.
    tagAnalysisItem local[9];
    uint64_t room = sizeof local / sizeof local[0];
    tagAnalysisItem* readings = local;
    // The enumeration ends inside this call, while the caller holds the list and this checker
    // its morphology and class: the enumerator lives on the stack and borrows them all.
    VeltObject<CVELT_EnumArts> arts;
    tagVELTErrorCode answer =
        arts.Init(this, morf_, char_, list, count, word, enumFlags, /*borrowed=*/true);
    while (answer == VELT_OK) {
        uint64_t n = room;
        const tagVELTErrorCode next = arts.Next(readings, &n);
        if (next == VELT_E_END_OF_DATA) break;
        // Asking again makes sense only with more room; otherwise the answer falls to the error
        // branch below instead of looping forever.
        if (next == VELT_E_BUFFER_TOO_SMALL && n > room) {
            // An analysis of many parts: the enumerator keeps it for a larger room.
            auto* grown = static_cast<tagAnalysisItem*>(
                n <= SIZE_MAX / sizeof(tagAnalysisItem) ? std::malloc(n * sizeof(tagAnalysisItem))
                                                        : nullptr);
            if (!grown) {
                answer = VELT_E_OUT_OF_MEMORY;
                break;
            }
            if (readings != local) std::free(readings);
            readings = grown;
            room = n;
            continue;
        }
        if (next != VELT_OK) {
            answer = next;
            break;
        }
        // The flags of the first reading stand for the whole analysis; its further parts are not
        // looked at.
        if (n > 0 && IsReadingUsable(&readings[0], *result) &&
            MergeCheckResult(flags, readings[0].flags, result))
            break;
    }
    if (readings != local) std::free(readings);
    if (velt::trace::On()) [[unlikely]]
        velt::trace::Line("check.cpp:CVELT_Check::CheckByArticles", word, "verdict",
                          "0x%X code=%d lists=%llu", static_cast<unsigned>(*result),
                          static_cast<int>(answer), static_cast<unsigned long long>(count));
    return answer;
}

tagVELTErrorCode CreateCheck(CVELT_IUnknown* outer, CVELT_ICheck** out, CVELT_IUnknown* language) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    CVELT_Check* made = nullptr;
    const tagVELTErrorCode rc = NewComponent(&made, outer);
    if (rc != VELT_OK) return rc;
    // May fail after the morphology was taken; releasing the checker gives that back too, and *out
    // stays null.
    const tagVELTErrorCode attached = made->Attach(language);
    if (attached != VELT_OK) {
        made->Release();
        return attached;
    }
    *out = made;
    return VELT_OK;
}
