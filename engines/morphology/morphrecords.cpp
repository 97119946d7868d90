/*
 * Builds the results and reading records that morphology queries work with. A result buffer holds
 * two areas, one of UTF-16 strings and one of code/value pairs, and both grow through the buffer's
 * own allocator in Grow, so each append first secures room and only then writes and advances its
 * count. ResetResult brings a buffer to a valid empty result before anything is appended. Requests
 * are split by item category into a fixed-size parsed form, from which MakePairRun later picks the
 * pairs for a reading.
 */
#include "engines/morphology/morphrecords.h"

#include <cstdlib>
#include <cstring>

#include "base/codepages.h"
#include "store/charclass/charclass.h"
#include "morph/morftables.h"

mrb_t::~mrb_t() {
    Free(strings);
    Free(pairs);
}

// malloc may answer a zero size with null, which Grow would take for lack of memory, so at least
// one byte is requested.
void* mrb_t::Allocate(uint64_t size) {
    return std::malloc(size ? size : 1);
}

void mrb_t::Free(void* block) {
    std::free(block);
}

namespace {

// Makes room for n more units: the new capacity is length + n, doubled when asked. The old area
// is kept on failure.
template <class T>
tagVELTErrorCode Grow(_MorphReturnBuf* out, T** area, uint64_t* capacity, uint64_t length,
                      uint64_t n, bool doubling) {
    // With length 6, capacity 8 and n 3, nine units are needed: the new capacity is 18 when
    // doubling and 9 otherwise.
    if (length + n <= *capacity) return VELT_OK;
    uint64_t wanted = length + n;
    if (doubling) wanted *= 2;
    void* block = out->Allocate(wanted * sizeof(T));
    if (!block) return VELT_E_OUT_OF_MEMORY;
    // Only the first length units survive a move. ResetResult passes 0 and so gives up the old
    // contents.
    if (length && *area) std::memcpy(block, *area, length * sizeof(T));
    out->Free(*area);
    *area = static_cast<T*>(block);
    *capacity = wanted;
    return VELT_OK;
}

size_t WideLength(const char16_t* text) {
    size_t n = 0;
    while (text[n])
        ++n;
    return n;
}

} // namespace

tagVELTErrorCode ResetResult(_MorphReturnBuf* out) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    // Room for both terminators first, so a failure leaves the counts as they were.
    tagVELTErrorCode result = Grow(out, &out->strings, &out->stringCapacity, 0, 1, false);
    if (result != VELT_OK) return result;
    result = Grow(out, &out->pairs, &out->pairCapacity, 0, 1, false);
    if (result != VELT_OK) return result;
    // Both areas now hold at least one unit, so the two terminators below fit without growing. The
    // empty result has a string length of 1, a pair count of 1 and a result count of 0.
    ClearCounts(out);
    result = AppendStringTerminator(out);
    if (result != VELT_OK) return result;
    return AppendPairTerminator(out);
}

void ClearCounts(_MorphReturnBuf* out) {
    out->resultCount = 0;
    out->stringLength = 0;
    out->pairCount = 0;
}

// Rewinds the string area only: its memory stays for reuse, and pairs and the result count are
// untouched.
void ClearStrings(_MorphReturnBuf* out) {
    out->stringLength = 0;
}

tagVELTErrorCode AppendString(_MorphReturnBuf* out, const char16_t* text) {
    static const char16_t kEmpty[1] = {0};
    if (!text) text = kEmpty;
    // The closing zero is counted and copied, so "dog" adds 4 units and a null text adds 1.
    const uint64_t n = WideLength(text) + 1;
    const tagVELTErrorCode result =
        Grow(out, &out->strings, &out->stringCapacity, out->stringLength, n, true);
    if (result != VELT_OK) return result;
    std::memcpy(out->strings + out->stringLength, text, n * sizeof(char16_t));
    out->stringLength += n;
    return VELT_OK;
}

// Adds one zero after the strings, which reads as an empty string ending the list: "ab" followed
// by this gives a, b, 0, 0.
tagVELTErrorCode AppendStringTerminator(_MorphReturnBuf* out) {
    const tagVELTErrorCode result =
        Grow(out, &out->strings, &out->stringCapacity, out->stringLength, 1, false);
    if (result != VELT_OK) return result;
    out->strings[out->stringLength++] = 0;
    return VELT_OK;
}

// The run must end in a pair with code 0, since nothing else stops the scan. That pair is copied
// and counted too: (1, 5), (2, 7), (0, 0) adds 3.
tagVELTErrorCode AppendPairs(_MorphReturnBuf* out, const tagMorphPair* pairs) {
    uint64_t n = 0;
    while (pairs[n].code != 0)
        ++n;
    ++n;
    const tagVELTErrorCode result =
        Grow(out, &out->pairs, &out->pairCapacity, out->pairCount, n, true);
    if (result != VELT_OK) return result;
    std::memcpy(out->pairs + out->pairCount, pairs, n * sizeof(tagMorphPair));
    out->pairCount += n;
    return VELT_OK;
}

tagVELTErrorCode AppendPairTerminator(_MorphReturnBuf* out) {
    const tagVELTErrorCode result =
        Grow(out, &out->pairs, &out->pairCapacity, out->pairCount, 1, false);
    if (result != VELT_OK) return result;
    out->pairs[out->pairCount++] = {0, 0};
    return VELT_OK;
}

void CountResult(_MorphReturnBuf* out) {
    ++out->resultCount;
}

bool ParseRequestItems(SParsedRequest* parsed, const tagMorphRequest* request) {
    *parsed = SParsedRequest{};
    parsed->kind = request->kind;
    if (!request->items) return true;
    for (uint64_t i = 0; i < request->count; ++i) {
        const tagMorphRequestItem& item = request->items[i];
        switch (item.category) {
        case 1:
            // The mask records codes modulo 32, so 35 sets bit 3 just as 3 does. It is set even
            // when the attribute array is full and the item itself is dropped.
            parsed->mask |= 1u << (item.code % 32);
            if (parsed->attributeCount < kMaxAttributeItems)
                parsed->attributes[parsed->attributeCount++] = item;
            break;
        case 2:
            if (parsed->secondCount < kMaxOtherItems) parsed->second[parsed->secondCount++] = item;
            break;
        case 3:
            if (parsed->thirdCount < kMaxOtherItems) parsed->third[parsed->thirdCount++] = item;
            break;
        default:
            break;
        }
    }
    return true;
}

// The code is an index into the table: 3 gives class 7, and 11 and 12 share class 8.
uint32_t MapWordClass(int32_t partOfSpeech) {
    static const uint8_t kClasses[18] = {1,  2,  3, 7, 6, 4, 9,  12, 16,
                                         10, 13, 8, 8, 5, 3, 15, 14, 17};
    if (partOfSpeech < 0 || partOfSpeech >= 18) return 0;
    return kClasses[partOfSpeech];
}

void MakeReadingRecord(SArtInfo* record, const tagAnalysisItem* item) {
    std::memset(record, 0, sizeof *record);
    record->item = *item;
}

// The record's item must be filled first, as the form is derived from its article. On failure
// normalW is left empty.
tagVELTErrorCode FillNormalForm(SArtInfo* record, CVELT_IMorf* morf, CVELT_IChar* chars,
                                uint32_t codePage) {
    std::memset(record->normal, 0, sizeof record->normal);
    std::memset(record->normalW, 0, sizeof record->normalW);
    const tagVELTErrorCode result =
        morf->GetNormalForm(&record->item.article, record->normal, sizeof record->normal);
    if (result != VELT_OK) return result;
    record->normal[sizeof record->normal - 1] = 0;
    char external[64] = {};
    chars->FromInternalText(record->normal, external, sizeof external);
    external[sizeof external - 1] = 0;
    // A character the code page cannot show still leaves its converted text; the form is kept.
    (void)AnsiToUnicode(record->normalW, external, 64, codePage);
    record->normalW[63] = 0;
    return VELT_OK;
}

tagVELTErrorCode AddUnique(SArtInfoList* list, const SArtInfo& record, bool* added) {
    *added = false;
    // Only the analysis items are compared, so a record that differs just in its texts or codes
    // counts as listed and the earlier one stays.
    for (VELT_POSITION at = list->GetHeadPosition(); at;) {
        const SArtInfo* listed = static_cast<const SArtInfo*>(list->GetNext(at));
        if (listed && IsSameAnalysisItem(&listed->item, &record.item)) return VELT_OK;
    }
    if (!list->AddTail(&record)) return VELT_E_OUT_OF_MEMORY;
    *added = true;
    return VELT_OK;
}

// Other attribute codes are skipped, and one requested twice yields two pairs. The closing zero
// pair makes the run fit for AppendPairs.
void MakePairRun(const SParsedRequest& request, const SArtInfo& record, tagMorphPair* run) {
    int n = 0;
    for (int i = 0; i < request.attributeCount; ++i) {
        const uint32_t code = request.attributes[i].code;
        if (code == kMorphAttrArticleCode)
            run[n++] = {1, static_cast<int32_t>(record.articleCode)};
        else if (code == kMorphAttrWordClass)
            run[n++] = {2, static_cast<int32_t>(record.wordClass)};
    }
    run[n] = {0, 0};
}
