/*
 * Holds a word in a fixed buffer beside an owned array of label copies, and supplies the
 * comparisons for sorting and de-duplicating. SetLabels turns two special labels into flags and
 * copies the rest; SortKey ranks by those flags and the group, and IsLess and IsGreater break
 * ties. Clone goes through the same setters, so each copy owns its labels.
 */
#include "dictionaries/articles/synonym.h"

#include <cstring>

namespace {

constexpr char kAntonymLabel[] = "\xEF\xF0\xEE\xF2\xE8\xE2\xEE\xEF."; // противоп.
constexpr char kRelatedLabel[] = "related";

} // namespace

// Stops at the first difference or at the end of a, so a prefix sorts first: "ab" against "abc"
// gives 0 - 99 = -99. The unsigned casts keep bytes from 0x80 up above ASCII where char is signed.
int32_t CompareCp1251(const char* a, const char* b) {
    const auto* x = reinterpret_cast<const unsigned char*>(a);
    const auto* y = reinterpret_cast<const unsigned char*>(b);
    while (*x && *x == *y) {
        ++x;
        ++y;
    }
    return static_cast<int32_t>(*x) - static_cast<int32_t>(*y);
}

CSynonym::CSynonym(const char* text) {
    if (!text) return;
    while (*text == ' ' || *text == '\t')
        ++text;
    const size_t length = std::strlen(text);
    const size_t kept = length > static_cast<size_t>(kTextMax) ? kTextMax : length;
    std::memcpy(word_, text, kept);
    word_[kept] = '\0';
}

CSynonym::~CSynonym() {
    ClearLabels();
}

void CSynonym::ClearLabels() {
    for (int32_t i = 0; i < labelCount_; ++i)
        delete[] labels_[i];
    delete[] labels_;
    labels_ = nullptr;
    labelCount_ = 0;
}

// Unlike the constructor, this keeps leading blanks; null or empty text leaves an empty word.
void CSynonym::SetWord(const char* text) {
    const size_t length = text ? std::strlen(text) : 0;
    const size_t kept = length > static_cast<size_t>(kWordMax) ? kWordMax : length;
    if (kept) std::memcpy(word_, text, kept);
    word_[kept] = '\0';
}

void CSynonym::SetLabels(const char* const* labels, int32_t count) {
    ClearLabels();
    if (!labels || count <= 0) return;
    // The array first, so that a failure leaves no label half-kept.
    char** kept = ARTICLE_NEW_ARRAY(char*, count);
    int32_t keptCount = 0;
    try {
        for (int32_t i = 0; i < count; ++i) {
            const char* label = labels[i];
            if (!label) continue;
            if (std::strstr(label, kAntonymLabel)) {
                antonym = true;
            } else if (std::strstr(label, kRelatedLabel)) {
                related = true;
            } else {
                kept[keptCount] = CopyArticleText(label, static_cast<int32_t>(std::strlen(label)));
                // Counted only after the copy succeeds, so the handler frees just the finished
                // copies.
                ++keptCount;
            }
        }
    } catch (...) {
        for (int32_t i = 0; i < keptCount; ++i)
            delete[] kept[i];
        delete[] kept;
        throw;
    }
    // When every label was null or became a flag, labels_ stays null.
    if (keptCount == 0) {
        delete[] kept;
        return;
    }
    labels_ = kept;
    labelCount_ = keptCount;
}

CSynonym* CSynonym::Clone() const {
    CSynonym* copy = ARTICLE_NEW(CSynonym, "");
    try {
        // SetWord fills the word because the constructor would strip leading blanks and stop at
        // 254 characters.
        copy->SetWord(word_);
        copy->SetLabels(labels_, labelCount_);
    } catch (...) {
        delete copy;
        throw;
    }
    std::memcpy(copy->info, info, sizeof info);
    copy->head = head;
    copy->group = group;
    copy->readingIndex = readingIndex;
    // Copied directly, since the labels that set these flags were not kept.
    copy->antonym = antonym;
    copy->related = related;
    copy->sortByWord = sortByWord;
    copy->order = order;
    return copy;
}

// Group 7 gives 7 for a plain synonym, 10007 for an antonym and 1000007 for a related word; the
// bands stay apart while groups lie between 0 and 9999.
int32_t CSynonym::SortKey() const {
    return ((related ? 100 : 0) + (antonym ? 1 : 0)) * 10000 + group;
}

bool CSynonym::IsLess(const CSynonym& other) const {
    const int32_t a = SortKey(), b = other.SortKey();
    if (a != b) return a < b;
    if (sortByWord) return CompareCp1251(word_, other.word_) < 0;
    return order < other.order;
}

bool CSynonym::IsGreater(const CSynonym& other) const {
    const int32_t a = SortKey(), b = other.SortKey();
    if (a != b) return a > b;
    if (sortByWord) return CompareCp1251(word_, other.word_) > 0;
    return order > other.order;
}

bool CSynonym::IsEqual(const CSynonym& other) const {
    if (CompareCp1251(word_, other.word_) != 0) return false;
    if (generatedForm || other.generatedForm) return group == other.group;
    return true;
}

int32_t CSynonym::InfoValue(int32_t index) const {
    int32_t value = 0;
    // Index 2 reads bytes 8 to 11; an index outside 0 to 3 leaves 0.
    if (index >= 0 && index < 4) std::memcpy(&value, info + 4 * index, sizeof value);
    return value;
}
