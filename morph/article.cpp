/*
 * Parses dictionary entry notation into a fixed-layout article record, writes such a record back
 * as text, and keeps the form texts of a paradigm. ParseArticle cuts its input at the marks into
 * word, class numbers and form number, then splits a prefix off the stored word; FormatArticle
 * rebuilds word, prefix mark and class numbers but writes no form number. In the form list,
 * Allocate must come before the setters, which store private copies and then recompute the first
 * existing form. A separate bounded copy reports when it had to cut its text.
 */
#include "morph/article.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

constexpr size_t kMaxForm = VELT_WORD_ROOM - 1;

inline bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

inline bool IsSeparator(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\x1A';
}

// Reads decimal digits at *p; the value wraps to 16 bits as the record stores it.
int16_t ReadNumber(const char*& p) {
    uint32_t value = 0;
    // Reducing after each digit keeps the value from overflowing and gives the same result as one
    // reduction at the end: "70000" becomes 4464, and "65535" comes out as -1.
    for (; IsDigit(*p); ++p)
        value = (value * 10 + static_cast<uint32_t>(*p - '0')) & 0xFFFFu;
    return static_cast<int16_t>(static_cast<uint16_t>(value));
}

void SkipSeparators(const char*& p) {
    while (IsSeparator(*p))
        ++p;
}

char* CopyForm(const char* text) {
    const size_t len = strnlen(text, kMaxForm + 1);
    if (len > kMaxForm) return nullptr;
    char* copy = new (std::nothrow) char[len + 1];
    if (copy) std::memcpy(copy, text, len + 1);
    return copy;
}

} // namespace

// ---- tagVELT_Forms ----

int tagVELT_Forms::Allocate(int16_t newCount) {
    // Clearing first keeps a second Allocate from losing the texts of the first.
    Clear();
    if (newCount < 0) return 0;
    // The trailing parentheses null the array. Clear deletes the slots below count and
    // UpdateFirstForm stops at a null, so both depend on unset slots being null.
    char** array = new (std::nothrow) char*[static_cast<size_t>(newCount) + 1]();
    if (!array) return 0;
    forms = array;
    count = newCount;
    firstForm = 0;
    return 1;
}

int tagVELT_Forms::Clear() {
    if (forms) {
        // Every slot, not only those before the first unset one: slots may be set in any order.
        for (int i = 0; i < count; ++i)
            delete[] forms[i];
        delete[] forms;
    }
    forms = nullptr;
    count = 0;
    firstForm = 0;
    return 1;
}

int tagVELT_Forms::SetForm(int16_t index, const char* text) {
    return ReplaceForm(index, text);
}

int tagVELT_Forms::ReplaceForm(int16_t index, const char* text) {
    if (!text || !forms || index < 0 || index >= count) return 0;
    // Copying before freeing leaves the old form in place when the copy fails, and lets text point
    // into the very form being replaced.
    char* copy = CopyForm(text);
    if (!copy) return 0;
    delete[] forms[index];
    forms[index] = copy;
    UpdateFirstForm();
    return 1;
}

void tagVELT_Forms::UpdateFirstForm() {
    firstForm = 0;
    if (!forms) return;
    // An unset slot ends the search even if later slots are filled: "-", "-", "go" gives 2, but
    // "-", null, "go" gives 0.
    for (int i = 0; i < count && forms[i]; ++i) {
        if (forms[i][0] != '-') {
            firstForm = static_cast<uint16_t>(i);
            return;
        }
    }
}

// ---- entry notation ----

tagVELTErrorCode ParseArticle(_VELT_Article* article, const char* text) {
    if (!article) return VELT_E_BAD_ARGUMENT;
    std::memset(article, 0, sizeof *article);
    if (!text) return VELT_E_BAD_ARGUMENT;

    // Class numbers come before the form number, so '$' is looked for first: "beg$1 2&3" ends its
    // word at '$' and reaches '&' after the numbers. Without '$', the word ends at '&' or at the
    // end of the text.
    const char* end = std::strchr(text, '$');
    const bool hasClasses = end != nullptr;
    if (!end) end = std::strchr(text, '&');
    if (!end) end = text + std::strlen(text);

    const size_t wordLen = static_cast<size_t>(end - text);
    if (wordLen == 0) return VELT_E_BAD_ARGUMENT;
    if (wordLen >= sizeof article->word) return VELT_E_TOO_LONG;
    std::memcpy(article->word, text, wordLen);
    article->word[wordLen] = 0;
    article->wordLength = static_cast<uint8_t>(wordLen);

    const char* p = end;
    if (hasClasses) {
        ++p;
        while (IsDigit(*p)) {
            const int16_t number = ReadNumber(p);
            // The record holds sixteen; later numbers are read past and dropped.
            if (article->classCount < VELT_ARTICLE_MAX_CLASSES)
                article->classes[article->classCount++] = number;
            SkipSeparators(p);
        }
        // Lets an empty class list with blanks reach its form number, as in "beg$ &3", where the
        // loop above does not run.
        SkipSeparators(p);
    }
    if (*p == '&') {
        ++p;
        while (IsDigit(*p)) {
            article->formNumber = ReadNumber(p);
            SkipSeparators(p);
        }
        if (article->formNumber == 255) article->formNumber = 0;
    }

    // A '+' takes precedence over '~', even over one standing earlier. Word, classes and form
    // number are stored by now, so an error from here on leaves a partly filled record.
    char* mark = std::strchr(article->word, '+');
    if (!mark) mark = std::strchr(article->word, '~');
    if (!mark) return VELT_OK;

    const size_t prefixLen = static_cast<size_t>(mark - article->word);
    if (prefixLen >= sizeof article->prefix) return VELT_E_TOO_LONG;
    std::memcpy(article->prefix, article->word, prefixLen);
    article->prefix[prefixLen] = 0;
    article->prefixLength = static_cast<uint8_t>(prefixLen);

    const size_t restLen = wordLen - prefixLen - 1;
    // "po~" names a prefix without a word, "+" not even a prefix: nothing a dictionary could
    // store.
    if ((*mark == '~' && restLen == 0) || wordLen == 1) return VELT_E_BAD_ARGUMENT;
    // The moved ranges can overlap, hence memmove, and the extra byte carries the terminator.
    // "po~beg" leaves "beg" with length 3; "po+beg" closes up to "pobeg" with length 5. Both have
    // prefix "po".
    if (*mark == '~') {
        std::memmove(article->word, mark + 1, restLen + 1);
        article->wordLength = static_cast<uint8_t>(restLen);
    } else {
        std::memmove(mark, mark + 1, restLen + 1);
        article->wordLength = static_cast<uint8_t>(wordLen - 1);
        article->prefixKept = 1;
    }
    return VELT_OK;
}

tagVELTErrorCode FormatArticle(const _VELT_Article* article, char* out, uint64_t* size) {
    // A null out with size 0 works as a sizing query: nothing is copied, and the call ends with
    // VELT_E_BUFFER_TOO_SMALL and the needed bytes in *size.
    if (!article || !size || (!out && *size != 0)) return VELT_E_BAD_ARGUMENT;

    // Text part, cut at 63 bytes.
    char text[64];
    size_t textLen = 0;
    auto append = [&text, &textLen](const char* s, size_t n) {
        if (n > sizeof text - 1 - textLen) n = sizeof text - 1 - textLen;
        std::memcpy(text + textLen, s, n);
        textLen += n;
    };
    const size_t wordLen = strnlen(article->word, sizeof article->word);
    if (article->prefixLength != 0) {
        append(article->prefix, strnlen(article->prefix, sizeof article->prefix));
        if (article->prefixKept) {
            append("+", 1);
            // A damaged prefix length must not reach past the word.
            const size_t skip = article->prefixLength < wordLen ? article->prefixLength : wordLen;
            append(article->word + skip, wordLen - skip);
        } else {
            append("~", 1);
            append(article->word, wordLen);
        }
    } else {
        append(article->word, wordLen);
    }
    text[textLen] = 0;

    // Copied ahead of the class part and emptied below if the whole does not fit. When the whole
    // does fit, this condition held too, so the final copy finds the text in place.
    if (textLen < *size) std::memcpy(out, text, textLen + 1);

    // Class part, cut at 63 bytes; a number that does not fit whole is left off with all after
    // it, so the text never names a number the article does not hold.
    char classes[64];
    size_t classLen = 0;
    const int n = article->classCount < 0                          ? 0
                  : article->classCount > VELT_ARTICLE_MAX_CLASSES ? VELT_ARTICLE_MAX_CLASSES
                                                                   : article->classCount;
    if (n > 0) {
        classes[classLen++] = '$';
        for (int i = 0; i < n; ++i) {
            char number[8];
            const int len =
                std::snprintf(number, sizeof number, i ? " %d" : "%d", article->classes[i]);
            // One byte stays reserved for the terminator. With sixteen three-digit numbers the
            // fifteenth ends at byte 60, and the sixteenth needs 4 bytes where 3 are left, so
            // fifteen are written.
            if (len <= 0 || static_cast<size_t>(len) > sizeof classes - 1 - classLen) break;
            std::memcpy(classes + classLen, number, static_cast<size_t>(len));
            classLen += static_cast<size_t>(len);
        }
    }
    classes[classLen] = 0;

    const uint64_t needed = textLen + classLen + 1;
    const uint64_t room = *size;
    *size = needed;
    if (needed > room) {
        if (out && room > 0) out[0] = 0;
        return VELT_E_BUFFER_TOO_SMALL;
    }
    std::memcpy(out + textLen, classes, classLen + 1);
    return VELT_OK;
}

// ---- bounded copy ----

VELT_HRESULT CopyStringN(char* dest, size_t size, const char* source, size_t count) {
    constexpr size_t kMaxChars = 2147483647;
    if (!dest || size == 0 || size > kMaxChars) return VELT_STRSAFE_E_INVALID_PARAMETER;
    if (!source || count > kMaxChars - 1) {
        dest[0] = 0;
        return VELT_STRSAFE_E_INVALID_PARAMETER;
    }
    size_t room = size;
    char* d = dest;
    while (room && count && *source) {
        *d++ = *source++;
        --room;
        --count;
    }
    // size is at least 1, so room 0 means a byte was written and d[-1] exists. Given a large
    // enough count, size 4 takes "abc" whole, while for "abcd" the terminator replaces the fourth
    // byte and the cut is reported.
    if (room == 0) {
        // Filled up before the source or the count ended: keep the cut text, terminated.
        d[-1] = 0;
        return VELT_STRSAFE_E_INSUFFICIENT_BUFFER;
    }
    *d = 0;
    return VELT_S_OK;
}
