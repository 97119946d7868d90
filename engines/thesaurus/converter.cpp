/*
 * Turns the synonym collection of one looked-up word into a flat list of items for the host. The
 * constructor keeps the inputs and Convert drives the rest: BuildMeanings fixes the caption of
 * each meaning and the positions of the antonyms and related items, and BuildSelected relies on
 * both to pick one list. Each list goes through the same steps, StartList, Append per word, then
 * WriteResult, and they share one buffer, so starting a list discards the previous one. While a
 * list is built its text is code page 1251 with "," or "!" after each item; Convert swaps those
 * marks for zeros only in the host's UTF-16 copy.
 */
#include "engines/thesaurus/converter.h"

#include <cstring>

#include "base/codepages.h"
#include "dictionaries/articles/formgenerator.h"

namespace {

// The abbreviation is matched as a substring, so a longer label that contains it counts as well.
struct StyleLabel {
    const char* abbreviation;
    uint32_t code;
};

// Searched in this order within each kept label (code page 1251).
constexpr StyleLabel kStyleLabels[] = {
    {"\xE1\xF0\xE0\xED", thescode::Coarse},             // бран
    {"\xE3\xF0\xF3\xE1", thescode::Coarse},             // груб
    {"\xED\xE5\xEE\xE4", thescode::Coarse},             // неод
    {"\xEF\xF0\xE5\xE7", thescode::Coarse},             // през
    {"\xEF\xF0\xE5\xED", thescode::Coarse},             // прен
    {"\xEF\xF0\xEE\xF1\xF2", thescode::Slang},          // прост
    {"\xE6\xE0\xF0\xE3", thescode::Slang},              // жарг
    {"\xF0\xE0\xE7\xE3", thescode::Colloquial},         // разг
    {"\xE4\xE8\xE0\xEB", thescode::Colloquial},         // диал
    {"\xED\xE5\xF4\xEE\xF0\xEC", thescode::Colloquial}, // неформ
    {"\xE8\xF0\xEE\xED", thescode::Colloquial},         // ирон
    {"\xF4\xEE\xEB", thescode::Colloquial},             // фол
    {"\xF8\xF3\xF2\xEB", thescode::Colloquial},         // шутл
    {"\xF3\xF1\xF2", thescode::Obsolete},               // уст
};

// Part-of-speech numbers 0 to 9 as codes.
constexpr uint32_t kPartOfSpeechCodes[] = {
    thescode::Noun, thescode::Adjective,  thescode::Verb,       thescode::Adverb, thescode::Pronoun,
    thescode::Noun, thescode::NoCaption7, thescode::NoCaption6, thescode::Other,  thescode::Other};

// Append ends items with these same two marks, so a word has to be split at them before it enters
// the list.
bool IsSeparatorMark(char c) {
    return c == ',' || c == '!';
}

} // namespace

CSynonymsConverter::CSynonymsConverter(CObjectCollection<CSynonym>* collection,
                                       int32_t meaningCount, const char* word,
                                       const CVeltBasedFormGenerator* generator)
    : collection_(collection), meaningCount_(meaningCount), generator_(generator) {
    // word_ starts zero-filled and its last byte is not written, so a longer word is cut to 255
    // characters and stays terminated. A null word leaves word_ empty.
    if (word) std::strncpy(word_, word, kWordRoom - 1);
}

// Only the array of head indexes is freed here; the collection and the generator are left alone.
CSynonymsConverter::~CSynonymsConverter() {
    delete[] heads_;
}

// The antonym flag outranks the labels. After it the order of the labels decides, not that of the
// table: labels разг then груб give Colloquial, because the first label is tried against the whole
// table before the second is looked at.
uint32_t CSynonymsConverter::RelationCode(const CSynonym& synonym) {
    if (synonym.antonym) return thescode::Antonym;
    for (int32_t i = 0; i < synonym.GetLabelCount(); ++i) {
        const char* label = synonym.GetLabel(i);
        for (const StyleLabel& style : kStyleLabels)
            if (std::strstr(label, style.abbreviation)) return style.code;
    }
    return thescode::Synonym;
}

// Reads two 32-bit numbers from the first 8 bytes of info, copied out so that info needs no
// alignment. The second number matters only when the first is 0: 0 with 0 gives Other, while 0
// with 3 gives Noun. A first number of 10 or -1 also gives Other, which keeps the table index
// within 0 to 9.
uint32_t CSynonymsConverter::PartOfSpeechCode(const uint8_t* info) {
    int32_t a = 0, b = 0;
    std::memcpy(&a, info, sizeof a);
    std::memcpy(&b, info + 4, sizeof b);
    if ((a == 0 && b == 0) || a > 9 || a < 0) return thescode::Other;
    return kPartOfSpeechCodes[a];
}

bool CSynonymsConverter::Convert(int32_t mode, ThesaurusResult* result, int32_t selector) {
    // The result is left untouched here, so the caller must not read it after false.
    if (meaningCount_ == 0 || !collection_) return false;
    if (mode == 0) {
        BuildMeanings(result);
    } else {
        // The selection needs heads_ with the final captions and the positions of the antonyms and
        // related items, so the meanings are built first without being written out.
        BuildMeanings(nullptr);
        BuildSelected(result, selector);
    }
    if (result && result->text && result->textSize >= 2) {
        // Every separator of the host's text becomes the items' terminator.
        const int32_t chars = result->textSize / 2;
        // The end is found before any mark is replaced, since the new zeros would stop the scan
        // early. "a,b!" becomes a, zero, b, zero, and the text's own terminator follows as a
        // second zero.
        int32_t end = 0;
        while (end < chars && result->text[end])
            ++end;
        for (int32_t i = 0; i < end; ++i)
            if (result->text[i] == u',' || result->text[i] == u'!') result->text[i] = 0;
    }
    return true;
}

// Looks at the current heads_, so after ReplaceCaption it is true for the word now used as caption
// and false for the head it displaced.
bool CSynonymsConverter::IsHead(int32_t index) const {
    for (int32_t i = 0; i < headCount_; ++i)
        if (heads_[i] == index) return true;
    return false;
}

void CSynonymsConverter::BuildMeanings(ThesaurusResult* result) {
    // The indexes are collected once per object. At least one element is allocated, and headCount_
    // serves as the fill position, ending equal to count.
    if (!heads_) {
        int32_t count = 0;
        for (int32_t i = 0; i < collection_->GetCount(); ++i)
            if (collection_->GetAt(i)->head) ++count;
        heads_ = ARTICLE_NEW_ARRAY(int32_t, count > 0 ? count : 1);
        for (int32_t i = 0; i < collection_->GetCount(); ++i)
            if (collection_->GetAt(i)->head) heads_[headCount_++] = i;
    }
    ReplaceCaptions();
    // Mode 1 builds the meanings for the host of its own call: the same limits, the same items.
    StartList(result);
    const CSynonym* antonymHead = nullptr;
    for (int32_t k = 0; k < headCount_; ++k) {
        const CSynonym* head = collection_->GetAt(heads_[k]);
        // Antonym and related heads get no item as meanings; they are represented by the single
        // items added below. With several antonym heads the last one supplies the caption.
        if (head->antonym) {
            antonymHead = head;
            continue;
        }
        if (head->related) continue;
        (void)Append(head->GetWord(), '!', PartOfSpeechCode(head->info)); // cut: the rest goes too
    }
    // Both are set only when their item was really added, so -1 means it is not in the list.
    antonymsItem_ = relatedItem_ = -1;
    if (antonymHead) {
        // Taken before Append, because a caption with separators fills several items and the first
        // one is remembered: with 3 items present, "x,y" takes 3 and 4, and 3 is stored.
        const int32_t index = itemCount_;
        if (Append(antonymHead->GetWord(), '!', thescode::AntonymsItem)) antonymsItem_ = index;
    }
    for (int32_t i = 0; i < collection_->GetCount(); ++i) {
        const CSynonym* synonym = collection_->GetAt(i);
        if (!synonym->related) continue;
        const int32_t index = itemCount_;
        if (Append(synonym->GetWord(), '!', thescode::RelatedItem)) relatedItem_ = index;
        break;
    }
    if (result) WriteResult(result);
}

// Runs in two passes. The first replaces captions that merely repeat the looked-up word, the
// second separates meanings that share a caption.
void CSynonymsConverter::ReplaceCaptions() {
    for (int32_t k = 0; k < headCount_; ++k)
        if (std::strcmp(collection_->GetAt(heads_[k])->GetWord(), word_) == 0)
            ReplaceCaption(k, nullptr, true);
    // Both orders of a pair are visited. If heads 0 and 1 share a caption, head 1 is changed
    // first; should its group offer no substitute, the later turn with i = 1 and j = 0 tries head
    // 0.
    for (int32_t i = 0; i < headCount_; ++i) {
        for (int32_t j = 0; j < headCount_; ++j) {
            if (i == j) continue;
            const char* caption = collection_->GetAt(heads_[i])->GetWord();
            if (std::strcmp(collection_->GetAt(heads_[j])->GetWord(), caption) == 0)
                ReplaceCaption(j, caption, false);
        }
    }
}

// Points heads_[k] at the first suitable word of the same group, in collection order. When none
// qualifies the old caption stays. Only the index changes, not the synonym's own head flag, which
// BuildSelected counts by.
void CSynonymsConverter::ReplaceCaption(int32_t k, const char* avoided, bool excludeHeads) {
    const int32_t at = heads_[k];
    const int32_t group = collection_->GetAt(at)->group;
    // A group's synonyms stand together (the collection renumbers them so): its bounds are
    // found from the head outwards, not by a walk over every other meaning.
    int32_t low = at, high = at;
    while (low > 0 && collection_->GetAt(low - 1)->group == group)
        --low;
    while (high + 1 < collection_->GetCount() && collection_->GetAt(high + 1)->group == group)
        ++high;
    // The avoided caption is copied: heads_[k] may be the head that holds it.
    char avoid[CSynonym::kWordMax + 1] = {};
    // The buffer has one zeroed byte beyond kWordMax, so a caption of full length is still
    // terminated.
    if (avoided) std::memcpy(avoid, avoided, strnlen(avoided, CSynonym::kWordMax));
    for (int32_t i = low; i <= high; ++i) {
        const CSynonym* candidate = collection_->GetAt(i);
        if (std::strcmp(candidate->GetWord(), word_) == 0) continue;
        if (avoided && std::strcmp(candidate->GetWord(), avoid) == 0) continue;
        if (!candidate->firstForm) continue;
        if (excludeHeads && IsHead(i)) continue;
        heads_[k] = i;
        return;
    }
}

void CSynonymsConverter::BuildSelected(ThesaurusResult* result, int32_t selector) {
    bool antonyms = false, related = false;
    for (int32_t i = 0; i < collection_->GetCount(); ++i) {
        antonyms = antonyms || collection_->GetAt(i)->antonym;
        related = related || collection_->GetAt(i)->related;
    }
    if (selector == antonymsItem_ && antonyms) {
        ListAntonyms(result);
        return;
    }
    if (selector == relatedItem_ && related) {
        ListRelated(result);
        return;
    }
    // The selector counts from 0 and counted from 1, so selector 2 takes the third head. A
    // selector beyond the end settles for head number meaningCount_. The group carries over even
    // where the caption was replaced, since the substitute comes from the same group.
    int32_t group = -1, counted = 0;
    for (int32_t i = 0; i < collection_->GetCount(); ++i) {
        const CSynonym* synonym = collection_->GetAt(i);
        if (!synonym->head) continue;
        ++counted;
        if (counted == selector + 1 || counted == meaningCount_) {
            group = synonym->group;
            break;
        }
    }
    ListGroup(result, group);
}

// The caption is skipped because the host already has it as the meaning. A head that lost its
// place as caption is listed like other synonyms, unless it is the looked-up word itself.
void CSynonymsConverter::ListGroup(ThesaurusResult* result, int32_t group) {
    StartList(result);
    for (int32_t i = 0; i < collection_->GetCount(); ++i) {
        const CSynonym* synonym = collection_->GetAt(i);
        if (synonym->group != group || IsHead(i) || synonym->antonym || synonym->related ||
            std::strcmp(synonym->GetWord(), word_) == 0)
            continue;
        (void)Append(synonym->GetWord(), ',', RelationCode(*synonym)); // cut: the rest goes too
    }
    FinishSynonymList();
    if (result) WriteResult(result);
}

// Collects over the whole collection regardless of group, so the same word can turn up more than
// once and IsListed filters the repeats. The generator is optional; without it only the exact
// looked-up word is excluded.
void CSynonymsConverter::ListAntonyms(ThesaurusResult* result) {
    StartList(result);
    for (int32_t i = 0; i < collection_->GetCount(); ++i) {
        const CSynonym* synonym = collection_->GetAt(i);
        if (!synonym->antonym || std::strcmp(synonym->GetWord(), word_) == 0) continue;
        if (IsListed(synonym->GetWord())) continue;
        if (generator_ && generator_->ShareAnalysis(synonym->GetWord(), word_)) continue;
        (void)Append(synonym->GetWord(), ',', thescode::Antonym); // cut: the rest goes too
    }
    FinishSynonymList();
    if (result) WriteResult(result);
}

void CSynonymsConverter::ListRelated(ThesaurusResult* result) {
    StartList(result);
    for (int32_t i = 0; i < collection_->GetCount(); ++i) {
        const CSynonym* synonym = collection_->GetAt(i);
        if (!synonym->related || std::strcmp(synonym->GetWord(), word_) == 0) continue;
        if (IsListed(synonym->GetWord())) continue;
        (void)Append(synonym->GetWord(), ',', thescode::Synonym); // cut: the rest goes too
    }
    FinishSynonymList();
    if (result) WriteResult(result);
}

// Compares item by item rather than searching for a substring, so дом is not taken as listed
// because домик is. Lengths are compared first, which also keeps memcmp inside the item.
bool CSynonymsConverter::IsListed(const char* word) const {
    const size_t length = std::strlen(word);
    for (int32_t at = 0; at < textLength_;) {
        int32_t end = at;
        while (end < textLength_ && !IsSeparatorMark(text_[end]))
            ++end;
        if (static_cast<size_t>(end - at) == length && std::memcmp(text_ + at, word, length) == 0)
            return true;
        at = end + 1;
    }
    return false;
}

// Must run before the first Append of a list. textSize is in bytes, two per character, so 200
// bytes leave room for 100 characters including the terminator. Negative sizes count as 0, and
// then nothing fits. Without a result only the object's own limits apply.
void CSynonymsConverter::StartList(const ThesaurusResult* result) {
    text_[0] = '\0';
    textLength_ = 0;
    itemCount_ = 0;
    full_ = false;
    codeLimit_ = kItemRoom;
    hostChars_ = kTextLimit;
    if (result) {
        if (result->codeCapacity < codeLimit_) codeLimit_ = result->codeCapacity;
        if (result->textSize / 2 < hostChars_) hostChars_ = result->textSize / 2;
        if (codeLimit_ < 0) codeLimit_ = 0;
        if (hostChars_ < 0) hostChars_ = 0;
    }
}

// Works in two passes, measuring first and copying second, so a word goes in with all its pieces
// or not at all. "a,,b" with mark "!" counts 2 pieces and length 4, one mark per piece included,
// and is stored as "a!b!".
bool CSynonymsConverter::Append(const char* word, char mark, uint32_t code) {
    if (full_) return false;
    // The pieces between "," and "!", each an item; empty pieces are none.
    int32_t pieces = 0, length = 0;
    for (const char* p = word; *p;) {
        const char* end = p;
        while (*end && !IsSeparatorMark(*end))
            ++end;
        if (end > p) {
            ++pieces;
            length += static_cast<int32_t>(end - p) + 1;
        }
        p = *end ? end + 1 : end;
    }
    // An empty word, or one made only of separators, is refused without closing the list, so the
    // words after it can still be added.
    if (pieces == 0) return false;
    // The text keeps its terminator within both the list's and the host's room.
    if (itemCount_ + pieces > codeLimit_ || textLength_ + length + 1 > kTextLimit ||
        textLength_ + length + 1 > hostChars_) {
        // With 1000 characters in the list, a length of 23 just fits the limit of 1024 and 24 does
        // not. Once set, the flag also turns away shorter words that would still fit.
        full_ = true;
        return false;
    }
    // Must split exactly as the measuring loop does, because the room was checked with its counts.
    for (const char* p = word; *p;) {
        const char* end = p;
        while (*end && !IsSeparatorMark(*end))
            ++end;
        if (end > p) {
            std::memcpy(text_ + textLength_, p, static_cast<size_t>(end - p));
            textLength_ += static_cast<int32_t>(end - p);
            text_[textLength_++] = mark;
            codes_[itemCount_++] = code;
        }
        p = *end ? end + 1 : end;
    }
    text_[textLength_] = '\0';
    return true;
}

// Turns "a,b," into "a,b!". The list of meanings does not need this, as its items already end with
// "!".
void CSynonymsConverter::FinishSynonymList() {
    if (textLength_ > 0 && text_[textLength_ - 1] == ',') text_[textLength_ - 1] = '!';
}

// Expects the result that StartList was given, since the limits were taken from it. Text and codes
// are each optional, while the item count is written in any case.
void CSynonymsConverter::WriteResult(ThesaurusResult* result) {
    if (result->text && result->textSize >= 2) {
        // An odd last byte is dropped: 201 bytes hold 100 characters. The room is cleared first,
        // so what lies beyond the new text is zero.
        const int32_t chars = result->textSize / 2;
        std::memset(result->text, 0, sizeof(char16_t) * static_cast<size_t>(chars));
        (void)AnsiToUnicode(result->text, text_, static_cast<size_t>(chars),
                            1251); // fits: cut above
    }
    if (result->codes)
        for (int32_t i = 0; i < itemCount_ && i < result->codeCapacity; ++i)
            result->codes[i] = codes_[i];
    result->itemCount = itemCount_;
}
