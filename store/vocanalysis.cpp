// The word analysis of a vocabulary: endings, key and segment search, paradigm matching.

#include "store/vocanalysis.h"

#include <cstring>

#include "base/strings.h"
#include "base/trace.h"
#include "store/charclass/charclass.h"
#include "morph/flex.h"
#include "morph/morf.h"
#include "morph/morftables.h"
#include "morph/trigram.h"
#include "store/vocabulary.h"

namespace {

constexpr size_t kWordRoom = VELT_WORD_ROOM;

void DropFinalDot(char* text) {
    const size_t length = std::strlen(text);
    if (length > 0 && text[length - 1] == '.') text[length - 1] = '\0';
}

// The paradigm group of an item's article, looked up (and kept) when the article has none yet.
int16_t GroupOf(CVELT_IMorf* morf, _VELT_Article* article) {
    if (article->groupIndex < 0 && article->classCount > 0)
        article->groupIndex = morf->FindGroup(article->classes[0]);
    return article->groupIndex;
}

// One item of AddReading: true when it was counted.
bool TakeReading(tagLookupContext* context, tagAnalysisItem* item, uint8_t parent) {
    const uint32_t flags = static_cast<uint32_t>(context->flags);
    if ((flags & VELT_LOOKUP_NO_BASE) && (item->flags & VELT_READING_BASE)) return false;
    if ((flags & VELT_LOOKUP_NO_SPECIAL_FORM) && (item->flags & VELT_READING_SPECIAL)) return false;
    const int16_t group = GroupOf(context->morf, &item->article);
    if (group >= 0 && (context->morf->GetGroupFlags(group) & VELT_GF_FINAL_DOT)) {
        item->flags |= VELT_READING_DOTTED;
        if (flags & VELT_LOOKUP_NO_DOTTED) return false;
    }
    tagCasePattern articlePattern = {};
    (void)context->morf->GetArticleCasePattern(&item->article, &articlePattern); // both are here
    item->flags |= context->chars->MatchCasePattern(context->lower, item->article.wordLength,
                                                    &context->pattern, &articlePattern);
    if ((flags & VELT_LOOKUP_CASE_FITS) && !(item->flags & VELT_CASE_ACCEPTABLE)) return false;
    if (*context->count < context->capacity) {
        ++context->readings;
        item->number = context->readings;
        item->parent = parent;
        // A form the morphology cannot spell leaves the reading's text empty, as before.
        if (item->text[0] == '\0')
            (void)context->morf->GetFormText(&item->article, item->article.formNumber, item->text,
                                             static_cast<int32_t>(sizeof item->text));
        context->items[*context->count] = *item;
    }
    ++*context->count;
    return true;
}

} // namespace

int32_t InitLookupContext(tagLookupContext* context, CVELT_IMorf* morf, CVELT_IChar* chars,
                          CVELT_I3Gram* trigram, const char* word, uint32_t flags,
                          tagAnalysisItem* items, uint64_t* count) {
    if (!context || !count) return 0;
    context->morf = morf;
    context->chars = chars;
    context->trigram = trigram;
    context->items = items;
    context->capacity = *count;
    context->count = count;
    *count = 0;
    context->readings = 0;
    context->flags = static_cast<int32_t>(flags);
    context->pattern = {};
    context->lower[0] = '\0';
    if (!word || word[0] == '\0' || !chars) return 0;
    const size_t length = strnlen(word, kWordRoom);
    if (length >= kWordRoom) return 0;
    (void)chars->GetCasePattern(word, &context->pattern); // fails only without text or pattern
    std::memcpy(context->lower, word, length + 1);
    chars->ToLower(context->lower);
    return 1;
}

int32_t TrigramAllows(const tagLookupContext* context, const char* word) {
    if (!context || !context->trigram ||
        !(static_cast<uint32_t>(context->flags) & VELT_LOOKUP_TRIGRAM))
        return 1;
    return context->trigram->CheckWord(word) == VELT_E_TRIGRAM ? 0 : 1;
}

int32_t AddReading(tagLookupContext* context, tagAnalysisItem* first, tagAnalysisItem* second) {
    if (!context || !context->morf || !context->chars || !context->count) return 0;
    bool taken = false;
    uint8_t firstNumber = 0;
    if (first && TakeReading(context, first, 0)) {
        taken = true;
        // The second item belongs to the first only when the first was written.
        if (*context->count <= context->capacity) firstNumber = first->number;
    }
    if (second && TakeReading(context, second, firstNumber)) taken = true;
    return (taken && (static_cast<uint32_t>(context->flags) & VELT_LOOKUP_FIRST)) ? 0 : 1;
}

namespace {

// One FindWordForms call, in the order it searches: the query, each ending's stem and the
// segment it is stored in, each article of that segment.
class FormSearch {
public:
    FormSearch(CVELT_Voc& voc, CVELT_IMorf* morf, uint32_t flags)
        : voc_(voc), chars_(voc.CharClass()), morf_(morf), flags_(flags),
          matchFlags_(flags | VELT_MF_NEW_ENDINGS | VELT_MF_FIRST_ONLY),
          searchFlags_(flags & VELT_MF_NORMALIZE) {}

    tagLookupContext& Context() { return context_; }
    uint32_t Flags() const { return flags_; }
    const char* Query() const { return query_.normalized; }

    // The query, without a final "."; a word the normalisation changes is looked up as written.
    // (Without normalisation flags Normalize only copies: nothing to ask.)
    void PrepareQuery(const char* word) {
        if (flags_ & VELT_NORM_ALL) {
            char normalised[kWordRoom];
            chars_->Normalize(word, normalised, static_cast<int32_t>(sizeof normalised), flags_);
            if (std::strcmp(normalised, word) != 0) {
                flags_ &= ~VELT_LOOKUP_ALL_FORMS;
                matchFlags_ &= ~VELT_LOOKUP_ALL_FORMS;
                searchFlags_ &= ~VELT_LOOKUP_ALL_FORMS;
                context_.flags = static_cast<int32_t>(flags_);
            }
        }
        allForms_ = (flags_ & VELT_LOOKUP_ALL_FORMS) != 0;
        // The context took the word: it is shorter than the query's room.
        std::memcpy(query_.word, word, strnlen(word, kWordRoom) + 1);
        PrepareQueryText(&query_, chars_, flags_);
        const size_t written = std::strlen(query_.word);
        dot_ = written > 0 && query_.word[written - 1] == '.';
        if (dot_) {
            DropFinalDot(query_.word);
            DropFinalDot(query_.normalized);
        }
        queryLength_ = strnlen(query_.normalized, kWordRoom - 1);
    }

    // Each ending the word may have, the longest first: the stem's segment, then its articles.
    tagVELTErrorCode SearchEndings(const tagEndingResult& endings) {
        CSegIter iterator(voc_.Unpacker());
        iterator.SetMode(voc_.ValueMode());
        // The stems are all prefixes of the query, so the letter-position maps read each leading
        // letter of the query once per block, and each segment's first word is compared with
        // the query once.
        CVELT_Voc::tagPrefixLookup prefix(query_.normalized);
        tagVELTErrorCode answer = VELT_OK;
        const int32_t longest = endings.longest <= VELT_FLEX_MAX_LENGTH ? endings.longest : 0;
        for (int32_t l = longest; l >= 0 && !stop_ && answer == VELT_OK; --l) {
            const uint16_t code = endings.perLength[l];
            const bool plain = (code & VELT_FLEX_MAIN_ENDING) != 0;
            const uint32_t specialCode =
                (flags_ & VELT_LOOKUP_NO_SPECIAL) ? 0u : (code & ~uint32_t{VELT_FLEX_MAIN_ENDING});
            if (!plain && specialCode == 0) continue;
            if (static_cast<size_t>(l) > queryLength_) continue;

            char stem[kWordRoom];
            const size_t stemLength = queryLength_ - static_cast<size_t>(l);
            std::memcpy(stem, query_.normalized, stemLength);
            stem[stemLength] = '\0';
            bool stored = false;
            answer = OpenStem(stem, stemLength, static_cast<int>(l), &prefix, &iterator, &stored);
            if (answer == VELT_OK && stored)
                answer = ReadArticles(&iterator, stem, plain, specialCode);
        }
        return answer;
    }

private:
    // Puts the iterator on the stem's segment and the unpacker on the stem: stored false when
    // the vocabulary has no such stem.
    tagVELTErrorCode OpenStem(const char* stem, size_t stemLength, int ending,
                              CVELT_Voc::tagPrefixLookup* prefix, CSegIter* iterator,
                              bool* stored) {
        // The stems of at least a key's length share their key and so their block: PackKey's
        // binary search is made once for all of them.
        const bool longStem = stemLength >= static_cast<size_t>(voc_.keyLength);
        int16_t index = longStem && longStemBlockKnown_ ? longStemBlock_ : -1;
        int16_t segment = -1;
        int32_t exact = 0;
        // A segment found comes with the block it was found in.
        const uint8_t* block = nullptr;
        uint16_t length = 0;
        const tagVELTErrorCode keyed =
            voc_.FindKeyOf(stem, stemLength, &index, &segment, &exact, prefix, &block, &length);
        if (keyed != VELT_OK) return keyed;
        if (longStem && !longStemBlockKnown_) {
            longStemBlock_ = index;
            longStemBlockKnown_ = true;
        }
        if (index < 0 || segment < 0) {
            if (velt::trace::On()) [[unlikely]]
                velt::trace::Line("vocanalysis.cpp:CVELT_Voc::FindKeyOf", stem, "stem",
                                  "no-segment ending-length=%d", ending);
            return VELT_OK;
        }
        // A segment without its block ends the search as it is.
        if (!block) {
            stop_ = true;
            return VELT_OK;
        }
        if (!iterator->Begin(block, segment, 0, length) || iterator->Damaged() ||
            iterator->CurrentSegment() != segment)
            return VELT_E_NOT_AVAILABLE;
        const tagVELTErrorCode found =
            voc_.Unpacker()->Find(iterator->Cursor(), stem, chars_, searchFlags_);
        if (velt::trace::On()) [[unlikely]]
            velt::trace::Line("packing.cpp:CVELT_UnPack::Find", stem, "stem", "%s ending-length=%d",
                              found == VELT_OK ? "found" : "absent", ending);
        if (found == VELT_E_NO_INFORMATION) return VELT_OK;
        if (found != VELT_OK) return found;
        *stored = true;
        return VELT_OK;
    }

    // The readings of the stem's articles: the plain forms the morphology matches and the
    // special forms it analyses, each form of an article in turn when all forms are asked for.
    tagVELTErrorCode ReadArticles(CSegIter* iterator, const char* stem, bool plain,
                                  uint32_t specialCode) {
        tagAnalysisItem work; // cleared for each article before use
        tagAnalysisItem special;
        int32_t pending = 0;
        for (int32_t entry = 0; !stop_;) {
            if (pending == 0) {
                work = {};
                const tagVELTErrorCode next = iterator->Next(&work.article);
                if (next == VELT_E_END_OF_DATA) break;
                if (next != VELT_OK) return next;
                if (entry > 0 && !SameStem(work.article.word, stem)) break;
                ++entry;
            }
            work.article.formNumber = static_cast<int16_t>(pending);
            work.flags = 0;
            work.text[0] = '\0';
            const int32_t start = pending;
            pending = 0;
            tagAnalysisItem* firstCandidate = nullptr;
            tagAnalysisItem* secondCandidate = nullptr;

            if (plain) {
                tagMatchRecord record = {};
                int32_t room = 1;
                const tagVELTErrorCode matched =
                    morf_->MatchForm(&work, &query_, start, matchFlags_, &record, &room);
                if (matched != VELT_OK) return matched;
                if (room > 0) {
                    if (!dot_ || (work.flags & VELT_READING_DOTTED)) firstCandidate = &work;
                    if (allForms_) pending = work.article.formNumber + 1;
                }
            }
            if (specialCode != 0) {
                char text[kWordRoom];
                CopyStringTruncated(text, query_.normalized, sizeof text);
                if (allForms_) {
                    const size_t wordLength = strnlen(work.article.word, kWordRoom - 1);
                    const size_t replaced =
                        work.article.wordLength < wordLength ? work.article.wordLength : wordLength;
                    if (replaced <= queryLength_) std::memcpy(text, work.article.word, replaced);
                }
                special = {};
                int32_t room = 1;
                const tagVELTErrorCode analysed =
                    morf_->AnalyseSpecialForm(text, specialCode, &work, &special, &room, flags_);
                if (analysed != VELT_OK) return analysed;
                if (room > 0) {
                    if (firstCandidate && firstCandidate->article.formNumber != special.parent) {
                        if (!AddReading(&context_, firstCandidate, nullptr)) {
                            stop_ = true;
                            break;
                        }
                        // The working item now stands for the base form, whose text is its own.
                        work.text[0] = '\0';
                    }
                    work.article.formNumber = special.parent;
                    work.flags |= VELT_READING_BASE;
                    firstCandidate = &work;
                    special.flags |= VELT_READING_SPECIAL;
                    secondCandidate = &special;
                }
            }
            if (firstCandidate && !AddReading(&context_, firstCandidate, secondCandidate))
                stop_ = true;
        }
        return VELT_OK;
    }

    // Whether a later article of the segment still has the stem (the segment's articles are
    // in order, so the first other word ends them).
    bool SameStem(const char* stored, const char* stem) const {
        char normalised[kWordRoom];
        if (searchFlags_ & VELT_NORM_ALL) {
            chars_->Normalize(stored, normalised, static_cast<int32_t>(sizeof normalised),
                              searchFlags_);
            stored = normalised;
        }
        return std::strcmp(stored, stem) == 0;
    }

    CVELT_Voc& voc_;
    CVELT_IChar* chars_;
    CVELT_IMorf* morf_;
    uint32_t flags_;
    uint32_t matchFlags_;
    uint32_t searchFlags_;
    tagLookupContext context_;
    tagMatchQuery query_ = {};
    size_t queryLength_ = 0;
    bool allForms_ = false;
    bool dot_ = false;
    bool stop_ = false;
    int16_t longStemBlock_ = -1;
    bool longStemBlockKnown_ = false;
};

} // namespace

tagVELTErrorCode CVELT_Voc::FindWordForms(const char* word, uint32_t flags, tagAnalysisItem* items,
                                          uint64_t* count) {
    if (!count) return VELT_E_BAD_ARGUMENT;
    // The language's components as the language object handed them out; the core's interfaces
    // begin their objects.
    auto* morf = static_cast<CVELT_IMorf*>(morf_);
    auto* flex = static_cast<CVELT_IFlex*>(flex_);
    auto* trigram = static_cast<CVELT_I3Gram*>(trigram_);
    if (*count > 0 && !items) {
        *count = 0;
        return VELT_E_BAD_ARGUMENT;
    }

    // The shared unpacker reads this vocabulary's blocks in this vocabulary's mode.
    UnpackerModeScope mode(unpacker_, ValueMode());
    FormSearch search(*this, morf, flags);

    // The lookup context: the word's case pattern and small-letter form (a word too long or
    // empty has no readings).
    tagLookupContext& context = search.Context();
    if (!InitLookupContext(&context, morf, char_, trigram, word, flags, items, count))
        return VELT_OK;
    if (!morf || !flex || !unpacker_) return VELT_E_NOT_AVAILABLE;
    search.PrepareQuery(word);

    // The trigram model may refuse the letters before any search.
    if (!TrigramAllows(&context, search.Query())) {
        if (velt::trace::On()) [[unlikely]]
            velt::trace::Line("vocanalysis.cpp:CVELT_Voc::FindWordForms", search.Query(), "trigram",
                              "refused");
        return VELT_OK;
    }

    // The endings the word may have.
    tagEndingResult endings;
    const tagVELTErrorCode analysed = flex->AnalyseEnding(search.Query(), &endings);
    if (analysed != VELT_OK) return analysed;
    const tagVELTErrorCode answer = search.SearchEndings(endings);

    // The count tells the room a full answer needs.
    if (velt::trace::On()) [[unlikely]]
        velt::trace::Line("vocanalysis.cpp:CVELT_Voc::FindWordForms", word, "forms",
                          "code=%d readings=%llu", static_cast<int>(answer),
                          static_cast<unsigned long long>(*count));
    if (answer == VELT_OK && *count > context.capacity) return VELT_E_BUFFER_TOO_SMALL;
    return answer;
}
