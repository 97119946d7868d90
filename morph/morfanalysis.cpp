// Analysis: which forms of an article's paradigm a written word is, the base completion of an
// analysis of a word read in parts, and the walks over match records.
#include <cstring>

#include "store/charclass/charclass.h"
#include "morph/enumwf.h"
#include "morph/morf.h"
#include "morph/morfinternal.h"

using velt::morf::ClassCountOf;
using velt::morf::CopyCut;
using velt::morf::IsMissing;
using velt::morf::kMaxWord;
using velt::morf::WordLength;

namespace {

// Ends each key list, so 254 is the highest form number a list can name.
constexpr uint8_t kEndOfKeys = 255;
// GetPrefixAlternation's text for a form without an alternation.
constexpr char kMissingPrefix[] = "-";

} // namespace

// A non-empty normalised text marks the query as prepared, so repeated matching does the work
// once. To reuse a query for another word or other normalising flags, the caller must empty that
// text first.
void PrepareQueryText(tagMatchQuery* query, CVELT_IChar* charClass, uint32_t flags) {
    if (!query || !charClass || query->normalized[0]) return;
    if (flags & VELT_MF_NORMALIZE) {
        // Normalize is given a copy cut to the buffer, which has an end even if the query's word
        // has none.
        char word[64];
        CopyCut(word, sizeof word, query->word);
        charClass->Normalize(word, query->normalized, sizeof query->normalized,
                             flags & VELT_MF_NORMALIZE);
    } else {
        // Without its flags Normalize would only copy (charclass.h).
        CopyCut(query->normalized, sizeof query->normalized, query->word);
    }
    query->normalized[sizeof query->normalized - 1] = '\0';
    // Only the normalised text is lowered. The word stays as written, because AcceptMatch needs
    // its capitals for the case check.
    charClass->ToLower(query->normalized);
}

// If only one side fails to fit, its flags alone are the result and those of the fitting side are
// dropped. If both fit or both fail, the flags are joined: two readings that do not fit, with 4
// and 8, give 12.
uint32_t CombineFlags(uint32_t target, uint32_t source) {
    const bool targetFits = (target & VELT_ITEM_FLAG_FIT) != 0;
    const bool sourceFits = (source & VELT_ITEM_FLAG_FIT) != 0;
    if (targetFits) return sourceFits ? target | source : source;
    return sourceFits ? target : target | source;
}

// Writes the full form into the item, gives it the article's case and, with VELT_MF_CHECK_CASE,
// compares it with the word as written. VELT_E_NO_INFORMATION means only that the written word
// differs; other codes are real failures. The item's text may be changed even when the match is
// refused.
tagVELTErrorCode CVELT_Morf::AcceptMatch(tagAnalysisItem* item, int32_t form, const char* ending,
                                         const tagMatchQuery* query, uint32_t flags,
                                         uint32_t* matchFlags) {
    if (matchFlags) *matchFlags = 0;
    if (!item || !ending) return VELT_E_BAD_ARGUMENT;
    _VELT_Article& article = item->article;
    const int32_t wordLength = WordLength(article);
    const int32_t endingLength = static_cast<int32_t>(strnlen(ending, 64));
    // The text has to stay within 63 characters and its zero. An ending without an end counts 64
    // and is refused here as well.
    if (wordLength + endingLength > kMaxWord) return VELT_E_TOO_LONG;
    std::memcpy(item->text, article.word, static_cast<size_t>(wordLength));
    std::memcpy(item->text + wordLength, ending, static_cast<size_t>(endingLength));
    item->text[wordLength + endingLength] = '\0';
    tagCasePattern pattern;
    (void)GetArticleCasePattern(&article, &pattern); // fails only without article or pattern
    const tagVELTErrorCode cased = ApplyArticleCase(&article, item->text, form, &pattern);
    if (cased != VELT_OK) return cased;
    if (!(flags & VELT_MF_CHECK_CASE)) return VELT_OK;
    if (!query || !charClass_) return VELT_E_BAD_ARGUMENT;

    char written[64];
    CopyCut(written, sizeof written, query->word);
    size_t n = std::strlen(written);
    // An ending that starts with a dot also accepts a word written without one: "usw" gets its dot
    // here and is then compared as "usw.".
    if (ending[0] == '.' && (n == 0 || written[n - 1] != '.') && n < sizeof written - 1) {
        written[n++] = '.';
        written[n] = '\0';
    }
    const uint32_t compared = charClass_->CompareWords(written, item->text, flags);
    if (!(compared & VELT_CW_EQUAL)) return VELT_E_NO_INFORMATION;
    // The equality bit is taken out; what remains tells the caller how the two spellings differ.
    if (matchFlags) *matchFlags = compared & ~VELT_CW_EQUAL;
    return VELT_OK;
}

tagVELTErrorCode CVELT_Morf::MatchForm(tagAnalysisItem* item, tagMatchQuery* query, int32_t start,
                                       uint32_t flags, tagMatchRecord* records, int32_t* count) {
    // The item is tested here because its class number is read before MatchFormInGroup can check
    // anything.
    if (!item) return VELT_E_BAD_ARGUMENT;
    return MatchFormInGroup(FindGroup(velt::morf::ClassNumber(item->article, 1)), item, query,
                            start, flags, records, count);
}

// Checks that the query begins with the stored word and then looks for forms whose ending is what
// remains. A word that does not match is no error: the result is VELT_OK with a count of 0.
tagVELTErrorCode CVELT_Morf::MatchFormInGroup(int16_t group, tagAnalysisItem* item,
                                              tagMatchQuery* query, int32_t start, uint32_t flags,
                                              tagMatchRecord* records, int32_t* count) {
    if (!item || !query || !count) return VELT_E_BAD_ARGUMENT;
    // On entry count is the room in records. It is set to 0 at once, so each early return reports
    // no matches.
    const int32_t room = *count;
    *count = 0;
    if (room < 0 || (room > 0 && !records)) return VELT_E_BAD_ARGUMENT;
    _VELT_Article& article = item->article;
    article.groupIndex = group;
    // Stays -1 unless a match is found and all matches fit into records.
    article.formNumber = -1;
    item->text[0] = '\0';
    item->flags = 0;
    if (group < 0) return VELT_E_NOT_AVAILABLE;
    if (!charClass_) return VELT_E_NOT_AVAILABLE;
    const uint16_t groupFlags = groups_[group].flags;
    PrepareQueryText(query, charClass_, flags);

    // From a later form on, a word without endings has nothing more to give, nor has the search
    // for new endings when they are compared as written.
    if (start >= 1 && ((groupFlags & VELT_GF_NO_ENDINGS) ||
                       ((flags & VELT_MF_NEW_ENDINGS) && !(flags & VELT_MF_NORMALIZE))))
        return VELT_OK;
    const char* queried = query->normalized;
    const int32_t queryLength = static_cast<int32_t>(strnlen(queried, 64));
    // A length of 64 means a text without an end, and the code below uses strlen on the remainder.
    if (queryLength >= 64) return VELT_E_BAD_ARGUMENT;

    // The stored word normalised as the query was; compared as written, Normalize would only
    // copy it (charclass.h), so it is compared in place.
    const bool asWritten = (flags & VELT_MF_NORMALIZE) == 0;
    const char* word = article.word;
    int32_t stem = WordLength(article);
    char normalizedWord[64];
    if (!asWritten) {
        char stored[64];
        // Normalising works on a tidied copy, so the article in the item keeps its stored
        // spelling.
        const _VELT_Article tidy = velt::morf::TidyCopy(article);
        std::memcpy(stored, tidy.word, sizeof stored);
        charClass_->Normalize(stored, normalizedWord, sizeof normalizedWord,
                              flags & VELT_MF_NORMALIZE);
        normalizedWord[sizeof normalizedWord - 1] = '\0';
        word = normalizedWord;
        stem = static_cast<int32_t>(std::strlen(normalizedWord));
    }
    // The length is tested first, so the comparison never reads past the query. What follows the
    // stem in the query is all that an ending has to explain.
    if (stem > queryLength || std::memcmp(queried, word, static_cast<size_t>(stem)) != 0)
        return VELT_OK;
    const char* rest = queried + stem;

    int32_t matches = 0;
    // Counts beyond the room without storing, so that a caller with too little room learns how
    // much is needed.
    const auto record = [&](int32_t form, uint32_t matchFlags) {
        if (matches < room) records[matches] = {static_cast<int16_t>(form), 0, matchFlags};
        ++matches;
    };

    if (groupFlags & VELT_GF_NO_ENDINGS) {
        int32_t n = queryLength;
        // The dot is optional in the query: for a stored "usw" both "usw" and "usw." leave n = 3,
        // the length of the stem.
        if ((groupFlags & VELT_GF_FINAL_DOT) && n > 0 && queried[n - 1] == '.') --n;
        if (n == stem) {
            const bool dot = (groupFlags & VELT_GF_FINAL_DOT) != 0;
            if (dot) item->flags |= VELT_MATCH_FINAL_DOT;
            uint32_t matchFlags = 0;
            const tagVELTErrorCode accepted =
                AcceptMatch(item, 0, dot ? "." : "", query, flags, &matchFlags);
            // A difference in case means no match, so the call succeeds with a count of 0 while
            // other codes are passed on.
            if (accepted == VELT_E_NO_INFORMATION) return VELT_OK;
            if (accepted != VELT_OK) return accepted;
            record(0, matchFlags);
        }
    } else {
        tagMorfParadigm p;
        const tagVELTErrorCode looked = LookUpParadigmInGroup(group, &article, &p);
        if (looked != VELT_OK) return looked;

        // The rows are read once, so that each form costs a few loads. They give what
        // GetStemAlternation, GetPrefixAlternation and GetEnding give (the second endings through
        // the language's own hooks); no variant replaces those slots.
        tagMorfEndingRow endings;
        tagMorfAlternationRow stems;
        ParadigmRows(p.group, p.row, p.stemRow, &endings, &stems);
        const uint64_t secondForms = endings.noTables ? 0 : SecondEndingForms(p.group);
        // The walks below read forms from the base form to p.forms - 1, which LookUpParadigm
        // checked against the entry's form count: a row the tables have needs no range check.
        const bool rowThere = !endings.noTables && endings.row;
        // Gives what GetEnding gives for form f, but from the row read once. The second spelling
        // is asked for only where the mask has the form's bit, and f < 64 keeps the shift defined.
        const auto endingOf = [&](int32_t f, const char** text, const char** second) {
            const int32_t length =
                rowThere ? endings.EndingOfRow(f, text) : endings.Ending(f, text);
            *second = nullptr;
            if (length >= 0 && f < 64 && ((secondForms >> f) & 1))
                *second = SecondEnding(p.group, p.row, f, *text, length);
            return length;
        };

        // Only forms built on the stored word's own stem and prefix alternations can be it.
        const bool stemReference = p.stemRow != 0;
        const char* stemEntry = nullptr;
        int32_t stemEntryLength = 0;
        // Stem row 0 is taken as having no alternations to compare, so only other rows set a
        // reference entry.
        if (stemReference) stemEntryLength = stems.Alternation(p.baseForm, &stemEntry);
        // LookUpParadigm has checked the prefix row against the group's prefix table.
        const bool prefixReference = (p.flags & VELT_GF_PREFIX_TABLE) != 0;
        const tagMorfAlternationRow prefixes =
            prefixReference ? AlternationRow(p.prefixEntry, p.prefixRow) : tagMorfAlternationRow{};
        // Missing prefixes all yield the same constant, which lets sameEntries compare them by
        // address like the table texts.
        const auto prefixOf = [&](int32_t f) {
            const char* text = nullptr;
            return prefixes.Alternation(f, &text) < 0 ? kMissingPrefix : text;
        };
        const char* prefixEntry = prefixReference ? prefixOf(p.baseForm) : nullptr;
        // Entries are compared by address and not by letters: a form is accepted only when it
        // refers to the same place in the tables as the base form.
        const auto sameEntries = [&](int32_t f) {
            const char* text = nullptr;
            if (stemReference &&
                (stems.Alternation(f, &text) != stemEntryLength || text != stemEntry))
                return false;
            return !prefixReference || prefixOf(f) == prefixEntry;
        };
        // A missing form is never the written word, whatever follows the stem.
        const size_t restLength = std::strlen(rest);
        const auto endingIs = [&](const char* ending, int32_t length) {
            // The upper limit also protects the 64-byte buffers that the ending is copied to, here
            // and after a match.
            if (length < 0 || length > kMaxWord || IsMissing(ending, length)) return false;
            if (asWritten) {
                // Normalize would only copy (charclass.h): the ending as far as its first zero
                // must be the rest. The rest has no zero in it, so an ending of its length needs
                // no search for one, and a longer one must end at the rest's length.
                // The rest is a few letters: a loop costs less than a call of memcmp.
                const size_t n = static_cast<size_t>(length);
                // For the rest "en" the ending "e" is too short and fails here; "ens" passes the
                // loop but fails below, as its third byte is not a zero.
                if (n < restLength) return false;
                for (size_t k = 0; k < restLength; ++k)
                    if (ending[k] != rest[k]) return false;
                return n == restLength || ending[restLength] == '\0';
            }
            // Normalize reads to a zero, and an ending of known length need not have one behind
            // it, so it is given a copy that does.
            char raw[64];
            std::memcpy(raw, ending, static_cast<size_t>(length));
            raw[length] = '\0';
            char normalized[64];
            charClass_->Normalize(raw, normalized, sizeof normalized, flags & VELT_MF_NORMALIZE);
            normalized[sizeof normalized - 1] = '\0';
            return std::strcmp(normalized, rest) == 0;
        };

        int32_t from = start;
        // The walk begins at the base form, the form whose alternation the stored word ends with.
        // ExpandVariants gives each variant the first form with its alternation, so earlier forms
        // belong to other variants.
        for (int32_t i = p.baseForm > from ? p.baseForm : from; i < p.forms; ++i) {
            const char* ending = nullptr;
            const char* second = nullptr;
            const int32_t length = endingOf(i, &ending, &second);
            const char* matched = nullptr;
            bool throughSecond = false;
            if (endingIs(ending, length)) {
                matched = ending;
            } else if (second && endingIs(second, length)) {
                matched = second;
                throughSecond = true;
            }
            // Few endings are the rest: the alternations are compared for those only.
            if (!matched || !sameEntries(i)) continue;

            // When only new endings are wanted, a match is dropped if a form from the base form to
            // from - 1 has the same ending, in either spelling, and is built on the same entries.
            if (from >= 1 && (flags & VELT_MF_NEW_ENDINGS)) {
                bool earlier = false;
                for (int32_t j = p.baseForm; j < from && !earlier; ++j) {
                    const char* other = nullptr;
                    const char* otherSecond = nullptr;
                    const int32_t otherLength = endingOf(j, &other, &otherSecond);
                    // Different lengths cannot be the same ending, and skipping them keeps both
                    // comparisons within the texts.
                    if (otherLength != length) continue;
                    const bool same =
                        std::memcmp(other, matched, static_cast<size_t>(length)) == 0 ||
                        (otherSecond &&
                         std::memcmp(otherSecond, matched, static_cast<size_t>(length)) == 0);
                    earlier = same && sameEntries(j);
                }
                if (earlier) continue;
            }

            char text[64];
            std::memcpy(text, matched, static_cast<size_t>(length));
            // AcceptMatch takes a text with an end, which the table's ending need not have.
            text[length] = '\0';
            uint32_t matchFlags = 0;
            // The first accepted form works on the item itself, so the item ends up with the text
            // of that form.
            if (matches == 0) {
                const tagVELTErrorCode accepted =
                    AcceptMatch(item, i, text, query, flags, &matchFlags);
                if (accepted == VELT_E_NO_INFORMATION) continue;
                if (accepted != VELT_OK) return accepted;
            } else if (flags & VELT_MF_CHECK_CASE) {
                // Later forms are tried on a copy, so the item keeps the first match's text. A
                // failure here only drops the form, while one at the first match ends the search.
                tagAnalysisItem copy = *item;
                if (AcceptMatch(&copy, i, text, query, flags, &matchFlags) != VELT_OK) continue;
            }
            record(i, matchFlags | (throughSecond ? VELT_MATCH_SECOND_ENDING : 0));
            if (flags & VELT_MF_FIRST_ONLY) break;
            // Moves the limit for the search of earlier endings up to the form just recorded.
            from = i;
        }
    }

    *count = matches;
    if (matches > 0) {
        // Returns before the item gets a form number, with count holding the room needed. This
        // also covers a room of 0, so records[0] below is always filled.
        if (matches > room) return VELT_E_BUFFER_TOO_SMALL;
        article.formNumber = records[0].form;
        item->flags |= records[0].flags;
    }
    return VELT_OK;
}

// Finds which forms the item's own text can be, working on a copy so that the item stays
// unchanged. Failures and a text without matches both give 0. The records must have room for
// VELT_MATCH_ITEM_ROOM entries, since no count is passed in.
int32_t CVELT_Morf::MatchItemText(const tagAnalysisItem* item, tagMatchRecord* records,
                                  uint32_t flags) {
    if (!item || !records || !charClass_) return 0;
    tagAnalysisItem copy = *item;
    tagMatchQuery query = {};
    CopyCut(query.word, sizeof query.word, item->text);
    // Filled in advance, so that PrepareQueryText finds the query ready and leaves it alone.
    std::memcpy(query.normalized, query.word, sizeof query.normalized);
    charClass_->ToLower(query.normalized);
    int32_t count = VELT_MATCH_ITEM_ROOM;
    // The item's text is compared in lower case and as it stands, so the flags for checking case
    // and for normalising are taken out.
    const uint32_t plain = flags & ~(VELT_MF_CHECK_CASE | VELT_MF_NORMALIZE);
    if (MatchForm(&copy, &query, 0, plain, records, &count) != VELT_OK) return 0;
    return count;
}

tagVELTErrorCode CVELT_Morf::MatchItemForm(tagAnalysisItem* item, tagMatchQuery* query,
                                           int32_t start, uint32_t flags, tagMatchRecord* records,
                                           int32_t* count) {
    if (!item || !query || !records || !count) return VELT_E_OUT_OF_MEMORY;
    // The match runs on a copy: of its results only the form number goes back to the item, and
    // text and flags stay as they were.
    tagAnalysisItem copy = *item;
    // The room is the smaller of the caller's count and VELT_MATCH_ITEM_ROOM, and a negative count
    // becomes 0, which MatchForm accepts.
    int32_t room = *count < VELT_MATCH_ITEM_ROOM ? *count : VELT_MATCH_ITEM_ROOM;
    if (room < 0) room = 0;
    const tagVELTErrorCode result = MatchForm(&copy, query, start, flags, records, &room);
    if (result == VELT_OK) item->article.formNumber = copy.article.formNumber;
    // Too little room also updates the count, as it then holds the number needed. After other
    // failures the caller's value stays.
    if (result == VELT_OK || result == VELT_E_BUFFER_TOO_SMALL) *count = room;
    return result;
}

// The base splits with no piece lists; the enumerator belongs to the caller alone.
tagVELTErrorCode CVELT_Morf::EnumForms(const char* word, uint32_t flags, CVELT_IEnum** out) {
    return CreateEnumWF(nullptr, out, charClass_, word, flags, nullptr, nullptr, nullptr);
}

// ---- completing an analysis ----

tagVELTErrorCode FillTemplate(tagAnalysisItem* items, int32_t count, tagAnalysisItem* item) {
    if (!item) return VELT_E_BAD_ARGUMENT;
    const int16_t kind = item->article.groupIndex;
    if (kind != VELT_GROUP_TEMPLATE_PART && kind != VELT_GROUP_TEMPLATE_WORD) return VELT_OK;
    const char* pattern = item->article.word;
    const size_t patternLength = strnlen(pattern, sizeof item->article.word);
    const int32_t named = ClassCountOf(item->article);

    // Longer than a word may be, and put stops at 127 characters, so a result that is too long is
    // still seen as such below without leaving the buffer.
    char filled[128];
    size_t n = 0;
    const auto put = [&](char c) {
        if (n < sizeof filled - 1) filled[n++] = c;
    };
    int32_t next = 0;
    for (size_t i = 0; i < patternLength; ++i) {
        if (pattern[i] == '%' && i + 1 < patternLength && pattern[i + 1] == 's') {
            if (next >= named) return VELT_E_BAD_ARGUMENT;
            // The item number is in the low byte of the class number. A template "%s-%s" with
            // class numbers 2 and 3 joins the texts of items 2 and 3 with a hyphen.
            const int32_t number = item->article.classes[next++] & 0xFF;
            if (!items || number < 1 || number > count) return VELT_E_BAD_ARGUMENT;
            const char* text = items[number - 1].text;
            const size_t textLength = strnlen(text, sizeof items[number - 1].text);
            for (size_t k = 0; k < textLength; ++k)
                put(text[k]);
            // Steps over the "s"; the loop itself steps over the "%".
            ++i;
            continue;
        }
        put(pattern[i]);
    }
    // The item's text is written only after this test, so each failure leaves it as it was.
    if (n > static_cast<size_t>(kMaxWord)) return VELT_E_TOO_LONG;
    std::memcpy(item->text, filled, n);
    item->text[n] = '\0';
    return VELT_OK;
}

// Copies the raw items, fills the templates of the parts and then of the whole word, and joins the
// flags upwards from stem to part to whole. After a failure in the later steps out may hold partly
// completed items.
tagVELTErrorCode CVELT_Morf::FinishAnalysis(const tagAnalysisItem* raw, int32_t count,
                                            tagAnalysisItem* out, int32_t* capacity) {
    if (!capacity || count < 0 || (count > 0 && !raw)) return VELT_E_BAD_ARGUMENT;
    if (count > 0 && raw[0].article.classCount < 0) return VELT_E_BAD_ARGUMENT;
    // Tells the room needed before out is looked at, so a call with capacity 0 and no output array
    // can ask for the size.
    if (*capacity < count) {
        *capacity = count;
        return VELT_E_BUFFER_TOO_SMALL;
    }
    *capacity = count;
    if (count == 0) return VELT_OK;
    if (!out) return VELT_E_BAD_ARGUMENT;
    // memmove allows raw and out to be the same array or to overlap.
    std::memmove(out, raw, sizeof *out * static_cast<size_t>(count));

    // Item 1 is the whole word; its class numbers name the part items.
    tagAnalysisItem& whole = out[0];
    const int32_t parts = ClassCountOf(whole.article);
    const auto partNumber = [&](int32_t k) { return whole.article.classes[k] & 0xFF; };
    // The parts are filled before the whole word, because its template takes in their finished
    // texts. The range check here also covers the indexing in the second loop.
    for (int32_t k = 0; k < parts; ++k) {
        const int32_t number = partNumber(k);
        if (number < 1 || number > count) return VELT_E_BAD_ARGUMENT;
        const tagVELTErrorCode result = FillTemplate(out, count, &out[number - 1]);
        if (result != VELT_OK) return result;
    }
    const tagVELTErrorCode result = FillTemplate(out, count, &whole);
    if (result != VELT_OK) return result;
    for (int32_t k = 0; k < parts; ++k) {
        tagAnalysisItem& part = out[partNumber(k) - 1];
        // The first class number of a part names its stem item. A part without class numbers gets
        // 0 and is refused by the next test.
        const int32_t stem = ClassCountOf(part.article) >= 1 ? part.article.classes[0] & 0xFF : 0;
        if (stem < 1 || stem > count) return VELT_E_BAD_ARGUMENT;
        // The part takes in its stem's flags before the whole takes in the part's, so a stem that
        // does not fit makes the whole word not fit either.
        part.flags = CombineFlags(part.flags, out[stem - 1].flags);
        whole.flags = CombineFlags(whole.flags, part.flags);
    }
    return VELT_OK;
}

// ---- key-list walks ----

const tagMatchRecord* FindFirstKeyMatch(const CVELT_Morf*, const tagMatchRecord* records, int32_t n,
                                        const uint8_t* keys) {
    // Walks both sorted lists together and advances the side with the smaller number. With forms
    // 2, 5, 9 and keys 3, 5 it passes form 2, then key 3, and returns the record of form 5.
    // Unsorted input would let matches be passed over.
    if (!records || !keys) return nullptr;
    int32_t i = 0;
    int32_t k = 0;
    while (i < n && keys[k] != kEndOfKeys) {
        if (records[i].form == keys[k]) return &records[i];
        if (records[i].form < keys[k])
            ++i;
        else
            ++k;
    }
    return nullptr;
}

const tagMatchRecord* FindKeyEntry(const CVELT_Morf* morf, const tagMatchRecord* records, int32_t n,
                                   int32_t key) {
    // 255 is refused along with numbers outside a byte, because as a key it would read as the end
    // of the list.
    if (key < 0 || key >= kEndOfKeys) return nullptr;
    const uint8_t keys[2] = {static_cast<uint8_t>(key), kEndOfKeys};
    return FindFirstKeyMatch(morf, records, n, keys);
}

int HasKeyOutsideList(const CVELT_Morf*, const tagMatchRecord* records, int32_t n,
                      const uint8_t* keys) {
    if (!records || n <= 0) return 0;
    // Without a list no form can be in it, so the first record already answers the question.
    if (!keys) return 1;
    int32_t i = 0;
    int32_t k = 0;
    while (i < n) {
        // The keys are used up while a record is left, so its form is not in the list.
        if (keys[k] == kEndOfKeys) return 1;
        // The keys only grow from here, so a form below the current key cannot follow later. With
        // forms 2, 4 and keys 2, 5 the walk passes form 2 and key 2 and ends here at 4 < 5.
        if (records[i].form < keys[k]) return 1;
        if (records[i].form == keys[k])
            ++i;
        else
            ++k;
    }
    return 0;
}

int HasOtherKey(const CVELT_Morf* morf, const tagMatchRecord* records, int32_t n, int32_t key) {
    // Such a number cannot stand in a key list, so each record counts as another key and one
    // record is enough for 1.
    if (key < 0 || key >= kEndOfKeys) return records && n > 0 ? 1 : 0;
    const uint8_t keys[2] = {static_cast<uint8_t>(key), kEndOfKeys};
    return HasKeyOutsideList(morf, records, n, keys);
}
