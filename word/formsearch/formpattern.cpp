// The forms of the search word and the wildcard pattern the document's own find runs.
#include <cstring>
#include <new>

#include "store/charclass/charclass.h"
#include "morph/morftables.h"
#include "word/formsearch/findreplace.h"
#include "word/formsearch/formmatch.h"

int32_t CVELT_FindReplace::BuildSearchFormArray(const tagWordSpan* readings, tagListBuffer* list) {
    if (!readings || !list || !readings->data || readings->length == 0 || !morf_ || !chars_)
        return frcode::BadArgument;
    formArray_.RemoveAll();
    const tagAnalysisItem* items = readings->Items();
    const uint16_t n = readings->length < kFindReadingRoom ? readings->length : kFindReadingRoom;
    for (uint16_t i = 0; i < n; ++i) {
        // A word list's entry has no paradigm to inflect (the morphology would invent forms from
        // bare endings): its own form is the one to find.
        const bool paradigm = items[i].article.groupIndex != VELT_GROUP_NO_PARADIGM;
        if ((paradigm ? AddArticleForms(items[i].article, true) : AddForm(items[i].text)) != 0)
            return VELT_E_OUT_OF_MEMORY;
    }
    uint32_t bytes = 0;
    for (int32_t i = 0; i < formArray_.GetCount(); ++i)
        bytes += static_cast<uint32_t>(std::strlen(FormArrayAt(i)) + 1);
    list->count = static_cast<uint16_t>(formArray_.GetCount());
    list->used = static_cast<uint16_t>(bytes > 0xFFFF ? 0xFFFF : bytes);
    return 0;
}

int32_t CVELT_FindReplace::CopyFormList(const tagWordSpan* word, tagListBuffer* list) {
    if (!word || !list || !list->buffer || !chars_) return frcode::BadArgument;
    tagCasePattern pattern = {};
    const bool matchCase = (word->flags & kSpanMatchCase) != 0;
    if (matchCase) {
        char text[kFindWordSize] = {};
        if (!word->data || word->wordLength == 0 || word->wordLength >= kFindWordSize)
            return frcode::BadArgument;
        std::memcpy(text, word->Text() + word->offset, word->wordLength);
        chars_->ToInternalText(text, text);
        (void)chars_->GetCasePattern(text, &pattern); // a text is given
    }
    char* out = static_cast<char*>(list->buffer);
    uint32_t used = 0;
    uint16_t count = 0;
    for (int32_t i = 0; i < formArray_.GetCount(); ++i) {
        const char* form = FormArrayAt(i);
        const size_t length = strnlen(form, kFindWordSize - 1);
        if (used + length + 1 > list->capacity) break;
        std::memcpy(out + used, form, length);
        out[used + length] = 0;
        if (matchCase) (void)chars_->ApplyCasePattern(out + used, &pattern);
        used += static_cast<uint32_t>(length + 1);
        ++count;
    }
    list->count = count;
    list->used = static_cast<uint16_t>(used);
    return 0;
}

int32_t CVELT_FindReplace::SetSearchForms(const char* forms, uint16_t bytes, const char* pattern,
                                          uint16_t count) {
    char* formsCopy = nullptr;
    char* patternCopy = nullptr;
    if (forms && bytes) {
        formsCopy = new (std::nothrow) char[bytes + 1u];
        if (!formsCopy) return frcode::NotAvailable;
        std::memcpy(formsCopy, forms, bytes);
        formsCopy[bytes] = 0;
    }
    if (pattern) {
        const size_t length = strnlen(pattern, kFindPatternSize - 1);
        patternCopy = new (std::nothrow) char[length + 1];
        if (!patternCopy) {
            delete[] formsCopy;
            return frcode::NotAvailable;
        }
        std::memcpy(patternCopy, pattern, length);
        patternCopy[length] = 0;
    }
    ClearSearchForms();
    forms_ = formsCopy;
    formsBytes_ = formsCopy ? bytes : 0;
    formsCount_ = formsCopy ? count : 0;
    pattern_ = patternCopy;
    return 0;
}

int32_t CVELT_FindReplace::BuildSearchPattern(const tagWordSpan* forms, tagListBuffer* out) {
    if (!forms || !out || !out->buffer || out->capacity == 0 || !chars_) return VELT_E_BAD_ARGUMENT;
    char pattern[kFindPatternSize];
    const int32_t result =
        BuildFormPattern(chars_, forms->Text(), forms->length, (forms->flags & kSpanMatchCase) != 0,
                         pattern, sizeof pattern);
    if (result != 0) return result;
    chars_->FromInternalText(pattern, static_cast<char*>(out->buffer), out->capacity);
    static_cast<char*>(out->buffer)[out->capacity - 1] = 0;
    out->used = static_cast<uint16_t>(std::strlen(static_cast<char*>(out->buffer)) + 1);
    out->count = 1;
    return 0;
}

int32_t BuildFormPattern(CVELT_IChar* chars, const char* list, uint32_t bytes, bool matchCase,
                         char* out, uint32_t size) {
    if (!chars || !list || !out || size < 8) return VELT_E_BAD_ARGUMENT;
    out[0] = 0;
    // The forms: count and the shortest, empty entries passed over.
    const char* starts[kFindPatternSize];
    uint32_t k = 0, m = kFindWordSize;
    for (uint32_t at = 0; at < bytes;) {
        const uint32_t length = static_cast<uint32_t>(strnlen(list + at, bytes - at));
        if (length > 0 && k < static_cast<uint32_t>(kFindPatternSize)) {
            starts[k++] = list + at;
            if (length < m) m = length;
        }
        at += length + 1;
    }
    if (k == 0 || m == 0) return VELT_E_BAD_ARGUMENT;
    // One group per position of the shortest form: its distinct characters in list order.
    struct Group {
        char chars[kFindPatternSize];
        uint32_t count;
    };
    static thread_local Group groups[kFindWordSize];
    for (uint32_t p = 0; p < m; ++p) {
        Group& g = groups[p];
        g.count = 0;
        for (uint32_t f = 0; f < k; ++f) {
            uint8_t c = static_cast<uint8_t>(starts[f][p]);
            if (!matchCase) c = chars->ToLowerChar(c);
            if (!std::memchr(g.chars, static_cast<char>(c), g.count))
                g.chars[g.count++] = static_cast<char>(c);
        }
    }
    uint32_t plain = 0;
    while (plain < m && groups[plain].count == 1)
        ++plain;
    uint32_t n = 0;
    // Three plain characters or more: the find runs on them alone and the forms list does the
    // rest, also without match case.
    if (plain >= 3) {
        for (uint32_t p = 0; p < plain && n + 1 < size; ++p)
            out[n++] = groups[p].chars[0];
        out[n] = 0;
        return 0;
    }
    const auto letter = [&](char c) {
        return (chars->GetCharClass(static_cast<uint8_t>(c)) & VELT_CC_LETTER) != 0;
    };
    const auto upper = [&](char c) {
        const char u = static_cast<char>(chars->ToUpperChar(static_cast<uint8_t>(c)));
        return u != c && letter(c) ? u : 0;
    };
    const auto groupSize = [&](const Group& g) {
        if (matchCase) return g.count == 1 ? 1u : g.count + 2;
        uint32_t s = 2;
        for (uint32_t i = 0; i < g.count; ++i)
            s += upper(g.chars[i]) ? 2 : 1;
        return s;
    };
    // A group is written while it, the tail "*>" and the terminator still fit; the first one
    // that would not ends the pattern. Dropping groups only widens what the find returns, and
    // every candidate is still compared with the forms.
    out[n++] = '<';
    for (uint32_t p = 0; p < m; ++p) {
        const Group& g = groups[p];
        if (n + groupSize(g) + 3 > size) break;
        if (matchCase && g.count == 1) {
            out[n++] = g.chars[0];
            continue;
        }
        out[n++] = '[';
        for (uint32_t i = 0; i < g.count; ++i) {
            out[n++] = g.chars[i];
            if (!matchCase)
                if (const char u = upper(g.chars[i])) out[n++] = u;
        }
        out[n++] = ']';
    }
    out[n++] = '*';
    out[n++] = '>';
    out[n] = 0;
    return 0;
}

int32_t FindFormOfHit(CVELT_IChar* chars, char* hit, uint32_t hitSize, const char* list,
                      uint32_t bytes, bool matchCase, tagCasePattern* pattern) {
    if (!chars || !hit || hitSize == 0 || !list) return -1;
    hit[hitSize - 1] = 0;
    const size_t length = strnlen(hit, hitSize - 1);
    // Only a hit that fits a word can equal a form; a longer one was cut by the buffer.
    if (length == 0 || length >= static_cast<size_t>(kFindWordSize)) return -1;
    chars->ToInternalText(hit, hit);
    tagCasePattern own = {};
    (void)chars->GetCasePattern(hit, pattern ? pattern : &own); // a hit is given
    if (!matchCase) chars->ToLower(hit);
    int32_t index = 0;
    for (uint32_t at = 0; at < bytes; ++index) {
        const size_t formLength = strnlen(list + at, bytes - at);
        if (formLength == length && at + formLength < bytes) {
            const uint32_t answer = chars->CompareWords(hit, list + at, matchCase ? 0x20 : 0);
            if (answer & VELT_CW_EQUAL) return index;
        }
        at += static_cast<uint32_t>(formLength) + 1;
    }
    return -1;
}
