// The analysis (kinds 2 and 100) and suggestion (kind 3) queries.
#include <cstring>

#include "base/codepages.h"
#include "engines/morphology/morphlib.h"
#include "morph/article.h"
#include "store/charclass/charclass.h"
#include "morph/check.h"
#include "morph/morftables.h"
#include "morph/suggest.h"

namespace {

// Item slots offered to the enumerator for one article, the header included.
constexpr uint64_t kItemRoom = 5;
constexpr size_t kWordRoom = VELT_WORD_ROOM;
constexpr uint32_t kNoFinalPeriod = 0x10;
constexpr uint32_t kSuggestFlags = 0x100;
constexpr uint32_t kSkipMarkFeature = 0x4000;
constexpr uint16_t kGroupCompoundFlag = 0x2;

// The first 63 characters of the input in the code page, terminated.
void InputWord(const tagMorphInput* input, uint32_t codePage, char* word) {
    // Filling with zeros first keeps the word terminated, and empty when there is no text.
    std::memset(word, 0, kWordRoom);
    uint64_t n = input->length < kWordRoom - 1 ? input->length : kWordRoom - 1;
    if (!input->text) n = 0;
    // A character without an equivalent becomes the default character; the word stays.
    (void)UnicodeToAnsiN(word, input->text, kWordRoom, n, codePage);
    word[kWordRoom - 1] = 0;
}

// Dictionary letter code to UTF-16 through the code page, at most `room` units with the
// terminator.
void ToWide(CVELT_IChar* chars, const char* internal, uint32_t codePage, char16_t* out,
            size_t room) {
    char external[kWordRoom] = {};
    chars->FromInternalText(internal, external, sizeof external);
    external[sizeof external - 1] = 0;
    // Cleared before the conversion, so whatever it writes is followed by a terminator.
    std::memset(out, 0, room * sizeof(char16_t));
    (void)AnsiToUnicode(out, external, room, codePage); // the converted text stays either way
    out[room - 1] = 0;
}

// The item at a 1-based position, none outside the buffer.
tagAnalysisItem* ItemAt(tagAnalysisItem* items, uint64_t n, int position) {
    // With three items, positions 1 to 3 are good; 0 and 4 give null. The positions come from
    // dictionary data, so each one passes through here before it is used.
    if (position < 1 || static_cast<uint64_t>(position) > n) return nullptr;
    return &items[position - 1];
}

} // namespace

// Each mask bit buys one piece of work: 0x2 the normal form, 0x4 the article code, 0x8 the word
// class. What was not requested keeps the record's initial value.
tagVELTErrorCode CVELT_MorphLib::AddReading(SContext* context, const SParsedRequest& request,
                                            const tagAnalysisItem* item) {
    SArtInfo record;
    MakeReadingRecord(&record, item);
    if (request.mask & 0x2) {
        const tagVELTErrorCode filled =
            FillNormalForm(&record, Morphology(), CharClass(), CodePage());
        // A form the morphology cannot build leaves the reading without text, not the query.
        (void)filled;
    }
    if (request.mask & 0x4) record.articleCode = Morphology()->GetArticleCode(&record.item.article);
    if (request.mask & 0x8) {
        tagArticleInfo info = {};
        if (Morphology()->GetArticleInfo(&record.item.article, &info) == VELT_OK)
            record.wordClass = MapWordClass(info.category);
    }
    // Whether the reading was new is not passed on: one already in the list is no error.
    bool added = false;
    return AddUnique(&context->readings, record, &added);
}

// items[0] is the header, whose classes are 1-based positions of entries, and each entry's first
// class is the position of a part. For example, class 2 picks items[1]; if its class is 4,
// items[3] is the part, and a parent of 3 there moves on to items[2]. Each part becomes a reading,
// and a compound may add one for the whole word.
tagVELTErrorCode CVELT_MorphLib::ProcessArticle(SContext* context, const SParsedRequest& request,
                                                tagAnalysisItem* items, uint64_t n,
                                                bool* skipMark) {
    if (n == 0) return VELT_OK;
    const tagAnalysisItem& header = items[0];
    const int parts = header.article.classCount;
    if (parts <= 0 || parts > VELT_ARTICLE_MAX_CLASSES) return VELT_OK;
    bool compound = parts >= 2;
    // A flagged article of one part gives no reading itself. It sets skipMark, which drops the
    // compounds that come after it in the same query, so the enumeration order matters.
    if (parts == 1 && (header.flags & kSkipMarkFeature)) {
        *skipMark = true;
        return VELT_OK;
    }
    if (compound && *skipMark) return VELT_OK;
    tagAnalysisItem merged = {};
    for (int k = 1; k <= parts; ++k) {
        // The mask reads the class as 0 to 255 whatever the signedness of its type.
        const tagAnalysisItem* entry = ItemAt(items, n, header.article.classes[k - 1] & 0xFF);
        if (!entry) return VELT_OK; // a malformed article yields nothing
        tagAnalysisItem* part = ItemAt(items, n, entry->article.classes[0] & 0xFF);
        if (!part) return VELT_OK;
        if (part->parent != 0) {
            part = ItemAt(items, n, part->parent);
            if (!part) return VELT_OK;
        }
        // merged still holds the previous part here, so this asks for the compound flag on every
        // part but the last. Losing it cancels the merged word, not the readings of the parts.
        if (compound && k >= 2 &&
            !(Morphology()->GetGroupFlags(merged.article.groupIndex) & kGroupCompoundFlag))
            compound = false;
        merged = *part;
        const tagVELTErrorCode added = AddReading(context, request, part);
        if (added != VELT_OK) return added;
    }
    if (!compound) return VELT_OK;

    // The merged word: the header's normal form with the last part's dictionary word in place of
    // the last part's normal form. Made only when it fits; the text is never cut.
    char text[kWordRoom] = {};
    std::memcpy(text, header.text, kWordRoom - 1);
    // The offset where the last part begins in the header's text. With a header of 10 bytes and a
    // last part of 4, p is 6, and a dictionary word of 5 bytes gives 11 in all.
    const int64_t p = static_cast<int64_t>(std::strlen(text)) -
                      static_cast<int64_t>(strnlen(merged.text, sizeof merged.text));
    const size_t wordLength = strnlen(merged.article.word, sizeof merged.article.word);
    // p is negative when the last part is longer than the whole word; such an article keeps just
    // its parts.
    if (p < 0 || static_cast<uint64_t>(p) + wordLength > kWordRoom - 1) return VELT_OK;
    std::memcpy(text + p, merged.article.word, wordLength);
    text[p + wordLength] = 0;
    // Lowered after joining, because the front comes from the header's text with its case. The
    // case is then given back as a pattern taken from that same text.
    CharClass()->ToLower(text);
    std::memset(merged.article.word, 0, sizeof merged.article.word);
    std::memcpy(merged.article.word, text, std::strlen(text));
    merged.article.wordLength = static_cast<uint8_t>(std::strlen(text));
    std::memcpy(merged.text, header.text, sizeof merged.text);
    merged.text[sizeof merged.text - 1] = 0;
    tagCasePattern pattern = {};
    if (CharClass()->GetCasePattern(merged.text, &pattern) == VELT_OK && pattern.kind != 0) {
        // Without its case the merged word still reads; the pattern is a refinement.
        (void)Morphology()->SetArticleCasePattern(&merged.article, &pattern);
    }
    return AddReading(context, request, &merged);
}

// Collects the readings in the context and then writes them out. They stay there afterwards, where
// ListReadingForms finds them.
tagVELTErrorCode CVELT_MorphLib::AnalyseWord(SContext* context, const tagMorphRequest* request,
                                             const tagMorphInput* input, _MorphReturnBuf* out) {
    CVocList vocabularies;
    context->readings.RemoveAll();
    bool skipMark = false;
    uint32_t flags = 0;
    char word[kWordRoom];
    InputWord(input, CodePage(), word);
    const size_t length = std::strlen(word);
    // A final period is cut off and shown by the missing flag: "etc." is looked up as "etc" with
    // flags 0, and "cat" as it stands with 0x10.
    if (length > 0 && word[length - 1] == '.')
        word[length - 1] = 0;
    else
        flags |= kNoFinalPeriod;
    char internal[kWordRoom] = {};
    CharClass()->ToInternalText(word, internal);
    internal[kWordRoom - 1] = 0;
    SParsedRequest parsed;
    (void)ParseRequestItems(&parsed, request); // always true
    // An unknown handle leaves its dictionary out; the query runs over the others.
    (void)SelectVocabularies(&vocabularies, input->handles, input->handleCount);

    CVELT_IEnum* articles = nullptr;
    tagVELTErrorCode result = WordChecker()->EnumArticles(
        vocabularies.Entries(), vocabularies.Count(), internal, flags, &articles);
    if (result == VELT_OK && !articles) result = VELT_E_NOT_AVAILABLE;
    while (result == VELT_OK) {
        tagAnalysisItem items[kItemRoom];
        // Goes in as the number of free slots and comes back as the number of items, so it is set
        // anew for each article.
        uint64_t count = kItemRoom;
        const tagVELTErrorCode next = articles->Next(items, &count);
        if (next == VELT_E_END_OF_DATA) break;
        if (next == VELT_E_BUFFER_TOO_SMALL) {
            (void)articles->Skip(1); // an article of more than five items is dropped
            continue;
        }
        if (next != VELT_OK) {
            result = next;
            break;
        }
        // The count is held to the buffer size, since ItemAt trusts it as its upper bound.
        result = ProcessArticle(context, parsed, items, count < kItemRoom ? count : kItemRoom,
                                &skipMark);
    }
    ReleaseAndClear(&articles);
    if (result != VELT_OK) return result;

    ClearCounts(out);
    for (VELT_POSITION at = context->readings.GetHeadPosition(); at;) {
        const SArtInfo* record = static_cast<const SArtInfo*>(context->readings.GetNext(at));
        if (!record) continue;
        static const char16_t kEmpty[1] = {0};
        // An empty string is written when no normal form was requested, so the strings and the
        // pair runs still go one to one.
        result = AppendString(out, (parsed.mask & 0x2) ? record->normalW : kEmpty);
        if (result != VELT_OK) break;
        tagMorphPair run[kMaxAttributeItems + 1];
        MakePairRun(parsed, *record, run);
        result = AppendPairs(out, run);
        if (result != VELT_OK) break;
        // Counted after both its string and its pairs are in, so the count never includes half a
        // reading.
        CountResult(out);
    }
    if (result == VELT_OK) result = AppendStringTerminator(out);
    if (result == VELT_OK) result = AppendPairTerminator(out);
    if (result != VELT_OK) {
        // Out of memory part way: the caller gets the empty result, not half of one.
        const tagVELTErrorCode reset = ResetResult(out);
        (void)reset; // the first failure is what the caller learns
    }
    return result;
}

// Works on the readings left in the context by an earlier analysis and looks nothing up itself.
// With none there, the result is a count of 0 and the terminator.
tagVELTErrorCode CVELT_MorphLib::ListReadingForms(SContext* context, _MorphReturnBuf* out) {
    out->resultCount = 0;
    out->stringLength = 0;
    tagVELTErrorCode result = VELT_OK;
    for (VELT_POSITION at = context->readings.GetHeadPosition(); at && result == VELT_OK;) {
        SArtInfo* record = static_cast<SArtInfo*>(context->readings.GetNext(at));
        if (!record) continue;
        tagVELT_Forms forms;
        // A reading whose forms cannot be built is passed over, and the others are still listed.
        if (Morphology()->GetCasedForms(&record->item.article, &forms) != VELT_OK) continue;
        for (int16_t i = 0; i < forms.count && result == VELT_OK; ++i) {
            const char* form = forms.forms ? forms.forms[i] : nullptr;
            // A missing form gets a placeholder and is not left out, so the forms after it keep
            // their place in the paradigm.
            if (!form || form[0] == '-') form = VELT_MISSING_FORM;
            char16_t wide[kWordRoom];
            ToWide(CharClass(), form, CodePage(), wide, kWordRoom);
            result = AppendString(out, wide);
            if (result == VELT_OK) CountResult(out);
        }
    }
    if (result == VELT_OK) result = AppendStringTerminator(out);
    return result;
}

// Unlike AnalyseWord, this leaves a final period in the word and does not touch the context's
// readings.
tagVELTErrorCode CVELT_MorphLib::Suggest(const tagMorphInput* input, _MorphReturnBuf* out) {
    CVocList vocabularies;
    char word[kWordRoom];
    InputWord(input, CodePage(), word);
    char internal[kWordRoom] = {};
    CharClass()->ToInternalText(word, internal);
    internal[kWordRoom - 1] = 0;
    // An unknown handle leaves its dictionary out; the query runs over the others.
    (void)SelectVocabularies(&vocabularies, input->handles, input->handleCount);
    CVELT_IEnum* suggestions = nullptr;
    tagVELTErrorCode result = WordChecker()->EnumSuggestions(
        vocabularies.Entries(), vocabularies.Count(), internal, kSuggestFlags, &suggestions);
    if (result == VELT_OK && !suggestions) result = VELT_E_NOT_AVAILABLE;
    if (result != VELT_OK) {
        ReleaseAndClear(&suggestions);
        return result;
    }
    ClearStrings(out);
    for (;;) {
        char text[kWordRoom] = {};
        tagSuggestionItem item = {};
        item.capacity = kWordRoom;
        item.text = text;
        // Here the size is that of one item in bytes, where the article enumerator is given a
        // number of items.
        uint64_t size = sizeof item;
        const tagVELTErrorCode next = suggestions->Next(&item, &size);
        if (next == VELT_E_END_OF_DATA) {
            // The closing terminator is written once, when the enumerator has run out; with no
            // suggestions it is all that is written.
            result = AppendStringTerminator(out);
            break;
        }
        if (next == VELT_E_BUFFER_TOO_SMALL) {
            (void)suggestions->Skip(1); // a suggestion that does not fit is dropped
            continue;
        }
        if (next != VELT_OK) {
            result = next;
            break;
        }
        text[kWordRoom - 1] = 0;
        char16_t wide[kWordRoom];
        ToWide(CharClass(), text, CodePage(), wide, kWordRoom);
        result = AppendString(out, wide);
        if (result != VELT_OK) break;
        CountResult(out);
    }
    ReleaseAndClear(&suggestions);
    return result;
}
