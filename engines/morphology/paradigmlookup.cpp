/*
 * Turns a place in a text into a sorted list of dictionary readings. ExtractWordAtSelection finds
 * the word, and RunLookupQueries then tries up to three sources in turn: entry notation when the
 * word holds a '$', the engine's analysis, and its suggestions when the analysis finds nothing.
 * Analysed readings go through SortReadings, which first orders them by a byte key to drop
 * duplicates and then ranks them by article word, match with the typed word and part of speech.
 * Text crosses between UTF-16 and the dictionary's letter code by way of the ANSI code page of the
 * character class's language.
 */
#include "engines/morphology/paradigmlookup.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "base/codepages.h"
#include "base/files.h"
#include "base/langid.h"
#include "morph/article.h"
#include "store/charclass/charclass.h"
#include "morph/clsalt.h"
#include "morph/langobject.h"
#include "morph/morftables.h"
#include "morph/validate.h"

namespace {

constexpr size_t kWordRoom = VELT_WORD_ROOM;
// Conversion buffers are twice this size: 127 units at up to two bytes each, plus a zero, still
// fit in 256 bytes.
constexpr size_t kNotationLimit = 128;
constexpr uint16_t kGroupNoEndings = VELT_GF_NO_ENDINGS;
constexpr int32_t kPartOfSpeechInvariable = 11;
// Stands for the part of speech of a reading whose article has no classes, for which no article
// info is requested. In MakeReadingKey it leads to the letter 'E'.
constexpr int32_t kNoClassesPartOfSpeech = 12;
constexpr size_t kDescriptionRoom = 256;

// ---------------------------------------------------------------------------------------------
// Word extraction

bool IsWordChar(char16_t ch, uint16_t langId) {
    return ch == u'-' || ch == u'\'' || ch == u'.' || IsAlphaNumericChar(ch, langId) != 0;
}

// These marks count as word characters inside a word, as in "e.g" or "well-known", but are
// stripped from its ends.
bool IsEdgeMark(char16_t ch) {
    return ch == u'-' || ch == u'\'' || ch == u'.';
}

bool IsDigit(char16_t ch) {
    return ch >= u'0' && ch <= u'9';
}

// ---------------------------------------------------------------------------------------------
// Readings

// UTF-16 text to the dictionary letter code through the character class's code page.
void ToLetterCode(CVELT_IChar* chars, const char16_t* text, char* out) {
    char external[kWordRoom] = {};
    size_t n = 0;
    while (n < kWordRoom - 1 && text[n])
        ++n;
    (void)UnicodeToAnsiN(external, text, kWordRoom, n, GetAnsiCodePageOfLangId(chars->GetLangId()));
    external[kWordRoom - 1] = 0;
    std::memset(out, 0, kWordRoom);
    chars->ToInternalText(external, out);
    out[kWordRoom - 1] = 0;
}

// The way back from ToLetterCode. The output must hold kWordRoom UTF-16 units, and the last is
// forced to zero so that the text ends whatever the conversion wrote.
void FromLetterCode(CVELT_IChar* chars, const char* internal, char16_t* out) {
    char external[kWordRoom] = {};
    chars->FromInternalText(internal, external, sizeof external);
    external[kWordRoom - 1] = 0;
    std::memset(out, 0, kWordRoom * sizeof(char16_t));
    (void)AnsiToUnicode(out, external, kWordRoom, GetAnsiCodePageOfLangId(chars->GetLangId()));
    out[kWordRoom - 1] = 0;
}

bool SameText(const char16_t* a, const char16_t* b) {
    size_t i = 0;
    for (; a[i] && b[i]; ++i)
        if (a[i] != b[i]) return false;
    // One text has ended here, so the units are equal only if both have: for "do" and "dog" this
    // compares 0 with 'g'.
    return a[i] == b[i];
}

// The normal form with its first letter, or all of it, in capitals, through the character
// class of the dictionary: the letters it can hold are those its words are made of.
void Capitalise(CVELT_IChar* chars, const char16_t* text, bool whole, char16_t* out) {
    char internal[kWordRoom];
    // The text goes to letter code and back even when no letter changes, so a character the code
    // page lacks may come out different from the input.
    ToLetterCode(chars, text, internal);
    if (whole)
        chars->ToUpper(internal);
    else if (internal[0])
        internal[0] = static_cast<char>(chars->ToUpperChar(static_cast<uint8_t>(internal[0])));
    FromLetterCode(chars, internal, out);
}

// The comparison is exact, so "The" is not matched. SortReadings passes the reading's normal form,
// not the word as typed.
bool IsArticleWord(const char16_t* text) {
    return SameText(text, u"a") || SameText(text, u"an") || SameText(text, u"the");
}

bool IsEnglishTerms(uint16_t langId) {
    // The language ids of US, UK and Australian English. Other English variants give false.
    return langId == 1033 || langId == 2057 || langId == 3081;
}

ParadigmDialogRunner g_dialogRunner = nullptr;

} // namespace

// The last runner set replaces the one before, and null takes it away. Until the first call the
// getter returns null, so its result needs a test before use.
void SetParadigmDialogRunner(ParadigmDialogRunner runner) {
    g_dialogRunner = runner;
}

ParadigmDialogRunner GetParadigmDialogRunner() {
    return g_dialogRunner;
}

// ---------------------------------------------------------------------------------------------

void ExtractWordAtSelection(const tagMorphInput* input, uint16_t langId, char16_t* out,
                            size_t capacity, bool* notation) {
    // From here on the output is a terminated string, empty unless a word is found.
    if (!out || capacity == 0) return;
    out[0] = 0;
    if (!input || !input->text) {
        if (notation) *notation = false;
        return;
    }
    const char16_t* text = input->text;
    const uint64_t n = input->length;
    const uint64_t s = input->selectionStart;
    const uint64_t l = input->selectionLength;
    bool selection = false;
    uint64_t caret = 0;
    // Written as a subtraction because s + l could wrap around. A selection that runs past the end
    // of the text is treated as a caret at its start, and a start beyond the end as a caret at 0.
    if (s <= n && l <= n - s) {
        selection = l > 0;
        caret = s;
    } else if (s > n) {
        caret = 0;
    } else {
        caret = s;
    }
    // An anchor equal to n means that no word character has been found.
    uint64_t anchor = n;
    if (selection) {
        // The selection only picks the anchor, its first word character; the word then extends
        // beyond the selection on both sides. A selection with no word character gives an empty
        // result, without looking around it.
        for (uint64_t i = s; i < s + l; ++i)
            if (IsWordChar(text[i], langId)) {
                anchor = i;
                break;
            }
    } else if (caret < n && IsWordChar(text[caret], langId)) {
        anchor = caret;
    } else {
        // The caret is not on a word character, so the nearest one before it wins, and text after
        // it is tried only if there is none. In "the dog, ran" a caret at 7, on the comma, anchors
        // on the 'g' at 6 and yields "dog".
        for (uint64_t i = caret; i > 0; --i)
            if (IsWordChar(text[i - 1], langId)) {
                anchor = i - 1;
                break;
            }
        if (anchor == n)
            for (uint64_t i = caret; i < n; ++i)
                if (IsWordChar(text[i], langId)) {
                    anchor = i;
                    break;
                }
    }
    if (anchor >= n) {
        if (notation) *notation = false;
        return;
    }
    uint64_t begin = anchor;
    while (begin > 0 && IsWordChar(text[begin - 1], langId))
        --begin;
    uint64_t end = anchor;
    while (end < n && IsWordChar(text[end], langId))
        ++end;

    // The flag works both ways: the caller sets it to ask for notation, and it stays true only if
    // a '$' with a digit right after it follows the word.
    bool keep = notation && *notation;
    if (keep) {
        if (end < n && text[end] == u'$' && end + 1 < n && IsDigit(text[end + 1])) {
            // Takes the '$' and its first digit, then all digits and spaces after them: from
            // "dog$12 3 x" the result is "dog$12 3 ", with the trailing space.
            end += 2;
            while (end < n && (IsDigit(text[end]) || text[end] == u' '))
                ++end;
        } else {
            // A '$' without a digit is still kept in the word, which makes RunLookupQueries try
            // the notation path, but the caller is told that this is no full notation.
            if (end < n && text[end] == u'$') ++end;
            keep = false;
        }
        *notation = keep;
    }
    while (begin < end && IsEdgeMark(text[begin]))
        ++begin;
    if (!keep)
        while (end > begin && IsEdgeMark(text[end - 1]))
            --end;
    // Gives back one full stop that the trimming took, so that abbreviations keep theirs: "'e.g.'"
    // is trimmed to "e.g" and then becomes "e.g.".
    if (end > begin && end < n && text[end] == u'.') ++end;
    uint64_t count = end - begin;
    // A word too long for the output is cut, leaving one unit for the terminator.
    if (count > capacity - 1) count = capacity - 1;
    std::memcpy(out, text + begin, count * sizeof(char16_t));
    out[count] = 0;
}

// Produces the word, a tab, two spaces and the description in brackets, or the word alone when the
// description is null or empty. The output must hold kWordListItemSize bytes. Text that does not
// fit is cut, the closing bracket included, and the last byte remains zero.
void FormatWordListItem(const char* word, const char* description, char* out) {
    std::memset(out, 0, kWordListItemSize);
    const size_t room = kWordListItemSize - 1;
    size_t at = 0;
    auto append = [&](const char* text) {
        for (; *text && at < room; ++text)
            out[at++] = *text;
    };
    append(word ? word : "");
    if (description && description[0]) {
        append("\t  (");
        append(description);
        append(")");
    }
}

// Reads text such as a word followed by '$' and class numbers as a dictionary article and adds it
// to the list. Input that is not notation returns VELT_OK with the list unchanged, so success
// alone does not mean a reading was added; RunLookupQueries checks the list's count instead.
tagVELTErrorCode LookupEntryNotation(const tagMorphInput* input, SArtInfoList* list,
                                     CVELT_IMorf* morf, CVELT_IChar* chars, CVELT_IClsAlt* clsAlt) {
    if (!input || !input->text || !list || !morf || !chars) return VELT_OK;
    if (input->selectionStart != 0 && input->length != input->selectionLength) return VELT_OK;
    if (input->selectionStart > input->length) return VELT_OK;
    const uint64_t length = input->length - input->selectionStart;
    // A longer text is not notation: no article word comes near it.
    if (length >= kNotationLimit) return VELT_OK;
    char text[2 * kNotationLimit] = {};
    const uint32_t codePage = GetAnsiCodePageOfLangId(chars->GetLangId());
    const int64_t written =
        UnicodeToAnsiN(text, input->text + input->selectionStart, sizeof text, length, codePage);
    if (written < 0) return VELT_OK;
    text[static_cast<size_t>(written) < sizeof text ? written : sizeof text - 1] = 0;
    if (!std::strchr(text, '$')) return VELT_OK;

    char internal[2 * kNotationLimit] = {};
    chars->ToInternalText(text, internal);
    internal[sizeof internal - 1] = 0;
    tagAnalysisItem item = {};
    if (ParseArticle(&item.article, internal) != VELT_OK) return VELT_OK;
    if (item.article.classCount <= 0) return VELT_OK;
    if (chars->CheckWordChars(item.article.word, nullptr) != VELT_OK) return VELT_OK;
    // From here the text did parse as an article, so a failed validation is reported as an error
    // and not passed over like the earlier tests.
    if (ValidateArticle(&item.article, chars, morf, clsAlt, VELT_VA_SKIP_CASE) != VELT_VA_OK)
        return VELT_E_BAD_ARGUMENT;
    tagCasePattern pattern = {};
    // The capitals must be read before the word is lowered, since lowering destroys them; the
    // article keeps them as a case pattern.
    if (chars->GetCasePattern(item.article.word, &pattern) == VELT_OK && pattern.kind != 0) {
        // The case is a refinement of the reading: without it the article still stands.
        (void)morf->SetArticleCasePattern(&item.article, &pattern);
        chars->ToLower(item.article.word);
    }
    // The group is found from the first class and must be set before its flags are read below.
    item.article.groupIndex = morf->FindGroup(item.article.classes[0]);
    SArtInfo record;
    MakeReadingRecord(&record, &item);
    char form[kWordRoom] = {};
    // In a group without endings the normal form is requested; otherwise the text is that of the
    // form named by the article's third class.
    const tagVELTErrorCode made =
        (morf->GetGroupFlags(item.article.groupIndex) & kGroupNoEndings)
            ? morf->GetNormalForm(&record.item.article, form, sizeof form)
            : morf->GetFormText(&record.item.article, record.item.article.classes[2], form,
                                sizeof form);
    if (made != VELT_OK) return made;
    form[kWordRoom - 1] = 0;
    std::memcpy(record.normal, form, sizeof record.normal);
    FromLetterCode(chars, form, record.normalW);
    bool added = false;
    return AddUnique(list, record, &added);
}

// Lower ranks come first: a reading with code 6 or 8 precedes one with code 4. Codes not listed
// rank 9, after all others.
int32_t PartOfSpeechRank(int32_t partOfSpeech) {
    switch (partOfSpeech) {
    case 6:
    case 8:
        return 0;
    case 4:
        return 1;
    case 5:
        return 2;
    case 0:
        return 3;
    case 2:
        return 4;
    case 1:
        return 5;
    case 3:
    case 11:
    case 12:
        return 6;
    default:
        return 9;
    }
}

// Criteria apply in turn, each only when the ones before tie: article word, any match with the
// typed word, part of speech, kind of match, earlier position. An exact match (0) with code 0
// therefore comes after a capitalised match (1) with code 4, because both match and part of speech
// decides first.
bool CompareReadingRanks(const SReadingRank& a, const SReadingRank& b) {
    if (a.articleMark != b.articleMark) return a.articleMark > b.articleMark;
    const bool aMatches = a.matchClass < 3;
    const bool bMatches = b.matchClass < 3;
    if (aMatches != bMatches) return aMatches;
    const int32_t aRank = PartOfSpeechRank(a.partOfSpeech);
    const int32_t bRank = PartOfSpeechRank(b.partOfSpeech);
    if (aRank != bRank) return aRank < bRank;
    if (a.matchClass != b.matchClass) return a.matchClass < b.matchClass;
    return a.passIndex < b.passIndex;
}

int CompareReadingKeys(const std::string& a, const std::string& b) {
    return a.compare(b); // char_traits<char> compares as unsigned bytes
}

// Builds a byte string that both orders readings and tells duplicates apart. It joins a letter for
// the part of speech, the sort key of the normal form, the article's forms and its description, so
// two readings are merged only if all of these agree.
tagVELTErrorCode MakeReadingKey(const SArtInfo& reading, CVELT_IMorf* morf, CVELT_IChar* chars,
                                uint16_t langId, std::string* key) {
    key->clear();
    // Works on a copy because the reading is const while the morphology calls take a pointer to a
    // modifiable article.
    SArtInfo copy = reading;
    _VELT_Article* article = &copy.item.article;
    const bool hasClasses = article->classCount > 0;
    tagArticleInfo info = {};
    tagVELT_Forms forms;
    int32_t partOfSpeech = kNoClassesPartOfSpeech;
    if (hasClasses) {
        if (morf->GetArticleInfo(article, &info) == VELT_OK)
            partOfSpeech = info.category;
        else
            partOfSpeech = -1;
        if (morf->GetCasedForms(article, &forms) != VELT_OK) forms.Clear();
    }
    char normal[kWordRoom] = {};
    std::memcpy(normal, copy.normal, sizeof normal);
    normal[kWordRoom - 1] = 0;

    // The letter leads the key, so it groups readings before the text counts: codes 0, 1 and 2
    // give A, B and C, other readings with classes D, and those without classes E.
    char letter = hasClasses ? 'D' : 'E';
    if (partOfSpeech == 0)
        letter = 'A';
    else if (partOfSpeech == 1)
        letter = 'B';
    else if (partOfSpeech == 2)
        letter = 'C';
    key->push_back(letter);

    // The first call passes no buffer and only learns the size, so a "buffer too small" answer is
    // as good as success. If no sort key can be made, the key goes on without it.
    uint32_t size = 0;
    tagVELTErrorCode sized = chars->MakeSortKey(normal, nullptr, nullptr, &size);
    if ((sized == VELT_OK || sized == VELT_E_BUFFER_TOO_SMALL) && size > 0) {
        std::vector<char> sortKey(size, 0);
        if (chars->MakeSortKey(normal, nullptr, sortKey.data(), &size) == VELT_OK) {
            const size_t n = strnlen(sortKey.data(), sortKey.size());
            key->append(sortKey.data(), n);
        }
    }
    if (hasClasses) {
        for (int16_t i = 0; i < forms.count; ++i)
            if (forms.forms && forms.forms[i]) {
                key->append(forms.forms[i]);
                // The '+' after each form keeps the boundaries visible: "ab", "c" gives "ab+c+",
                // while "a", "bc" gives "a+bc+".
                key->push_back('+');
            }
        char description[kDescriptionRoom] = {};
        if (morf->DescribeArticle(article, &info, langId, description, nullptr, sizeof description,
                                  0) == VELT_OK) {
            description[sizeof description - 1] = 0;
            key->append(description);
        }
    } else {
        key->append(normal);
        key->push_back('+');
    }
    return VELT_OK;
}

// Reorders the list in place by moving nodes to the tail. All keys are built before the first
// move, so a failing key returns with the list as it was.
tagVELTErrorCode SortReadings(SArtInfoList* list, CVELT_IMorf* morf, CVELT_IChar* chars,
                              uint16_t langId, const char16_t* word) {
    struct SKeyed {
        std::string key;
        VELT_POSITION node;
    };
    std::vector<SKeyed> keyed;
    keyed.reserve(static_cast<size_t>(list->GetCount()));
    for (VELT_POSITION at = list->GetHeadPosition(); at;) {
        const VELT_POSITION here = at;
        const SArtInfo* reading = static_cast<const SArtInfo*>(list->GetNext(at));
        SKeyed entry{std::string(), here};
        if (reading) {
            const tagVELTErrorCode made = MakeReadingKey(*reading, morf, chars, langId, &entry.key);
            if (made != VELT_OK) return made;
        }
        keyed.push_back(std::move(entry));
    }
    // The sort is stable, so among readings with equal keys the one listed first stays first and
    // is the one kept below.
    std::stable_sort(keyed.begin(), keyed.end(), [](const SKeyed& a, const SKeyed& b) {
        return CompareReadingKeys(a.key, b.key) < 0;
    });
    // Moving each kept node to the tail in key order leaves the whole list in that order. For
    // readings P, Q, R with keys 3, 1, 3, Q and P are moved and R is removed, giving Q, P.
    // Comparing with the previous key also works when that node was itself removed, as the keys
    // live in the vector.
    for (size_t i = 0; i < keyed.size(); ++i) {
        if (i > 0 && CompareReadingKeys(keyed[i].key, keyed[i - 1].key) == 0)
            list->RemoveAt(keyed[i].node);
        else
            (void)list->MoveToTail(keyed[i].node);
    }

    // Capitalised variants are tried only if the typed word starts with a capital.
    const bool capital = word && word[0] && TestCharType(word[0], ctype1::Upper, langId) != 0;
    std::vector<SReadingRank> ranks;
    std::vector<VELT_POSITION> nodes;
    int32_t index = 0;
    for (VELT_POSITION at = list->GetHeadPosition(); at; ++index) {
        nodes.push_back(at);
        SArtInfo* reading = static_cast<SArtInfo*>(list->GetNext(at));
        SReadingRank rank;
        rank.position = index;
        rank.passIndex = index;
        if (reading) {
            tagArticleInfo info = {};
            if (morf->GetArticleInfo(&reading->item.article, &info) == VELT_OK)
                rank.partOfSpeech = info.category;
            rank.articleMark = rank.partOfSpeech == kPartOfSpeechInvariable &&
                               IsEnglishTerms(langId) && IsArticleWord(reading->normalW);
            if (word && SameText(reading->normalW, word)) {
                rank.matchClass = 0;
            } else if (word && capital) {
                // For the normal form "dog", typed "dog" gives class 0, "Dog" class 1 and "DOG"
                // class 2. "DOg" matches none of them, and the class keeps its initial value.
                char16_t upper[kWordRoom];
                Capitalise(chars, reading->normalW, false, upper);
                if (SameText(upper, word)) {
                    rank.matchClass = 1;
                } else {
                    Capitalise(chars, reading->normalW, true, upper);
                    if (SameText(upper, word)) rank.matchClass = 2;
                }
            }
        }
        ranks.push_back(rank);
    }
    // std::sort is not stable, but passIndex differs for each entry and settles every tie, so the
    // order is fully determined.
    std::sort(ranks.begin(), ranks.end(), CompareReadingRanks);
    for (const SReadingRank& rank : ranks)
        (void)list->MoveToTail(nodes[rank.position]);
    return VELT_OK;
}

// False means that a query failed. True with *found set means real readings; true with *found
// false means that the list holds suggestions only, or nothing.
bool RunLookupQueries(CVELT_MorphLib* engine, SArtInfoList* list, const char16_t* word,
                      const tagMorphInput* caller, uint16_t termLangId, bool* found) {
    *found = false;
    mrb_t buffer;
    size_t length = 0;
    while (word && word[length])
        ++length;
    // The input below points into this copy and into the handle vector, so both must outlive the
    // queries.
    std::u16string copy(word ? word : u"", length);
    tagMorphInput input = {copy.c_str(), length, 0, 0, nullptr, 0};
    std::vector<void*> handles;
    if (caller && caller->handles && caller->handleCount) {
        handles.assign(caller->handles, caller->handles + caller->handleCount);
        input.handles = handles.data();
        input.handleCount = handles.size();
    }
    list->RemoveAll();
    CVELT_IMorf* morf = engine->Morphology();
    CVELT_IChar* chars = engine->CharClass();
    if (!morf || !chars) return false;

    if (copy.find(u'$') != std::u16string::npos && engine->LanguageObject()) {
        void* component = nullptr;
        SetQueryMarker(&component);
        if (engine->LanguageObject()->QueryInterface(VELT_CID_CLSALT, &component) == VELT_OK &&
            component) {
            auto* clsAlt = static_cast<CVELT_IClsAlt*>(static_cast<CVELT_IUnknown*>(component));
            // A notation that does not validate adds nothing: the analysis reads the text.
            (void)LookupEntryNotation(&input, list, morf, chars, clsAlt);
            // The component obtained from QueryInterface is released on success and failure of the
            // notation alike.
            clsAlt->Release();
        }
        // A reading from notation ends the lookup here, without analysis or sorting.
        if (list->GetCount() > 0) {
            *found = true;
            return true;
        }
    }

    CVELT_MorphLib::SContext context;
    const tagMorphRequestItem normalForms = {1, kMorphAttrNormalForm, 0};
    const tagMorphRequest analysis = {2, &normalForms, 1};
    if (engine->AnalyseWord(&context, &analysis, &input, &buffer) != VELT_OK) {
        list->RemoveAll();
        return false;
    }
    // The analysis leaves its readings in the context, which ends with this function, so they are
    // moved to the caller's list.
    if (context.readings.MoveAllTo(*list) < 0) return false;
    if (list->GetCount() == 0) {
        if (engine->Suggest(&input, &buffer) != VELT_OK) return false;
        const char16_t* at = buffer.strings;
        const char16_t* end = buffer.strings + buffer.stringLength;
        // Suggestions lie one after another, each closed by a zero. Both the buffer's length and
        // the result count limit the walk, so the extra zero at the end of the area is not taken
        // for a word.
        for (uint64_t i = 0; at && at < end && i < buffer.resultCount; ++i) {
            size_t n = 0;
            while (at + n < end && at[n])
                ++n;
            SArtInfo record;
            std::memset(&record, 0, sizeof record);
            // Marks the record as a suggestion with no article behind it; the other article fields
            // stay zero except for the word and its length.
            record.item.article.groupIndex = -2;
            // A longer suggestion is cut, and the zeroed record supplies the terminator.
            const size_t kept = n < kWordRoom - 1 ? n : kWordRoom - 1;
            std::memcpy(record.normalW, at, kept * sizeof(char16_t));
            char external[kWordRoom] = {};
            (void)UnicodeToAnsiN(external, record.normalW, kWordRoom, kept, engine->CodePage());
            external[kWordRoom - 1] = 0;
            chars->ToInternalText(external, record.normal);
            record.normal[kWordRoom - 1] = 0;
            std::memcpy(record.item.article.word, record.normal, sizeof record.item.article.word);
            record.item.article.wordLength =
                static_cast<uint8_t>(strnlen(record.normal, sizeof record.normal));
            bool added = false;
            if (AddUnique(list, record, &added) != VELT_OK) return false;
            // Steps by the full length, not the cut one, plus the zero, so that the next
            // suggestion starts at its first letter.
            at += n + 1;
        }
        return true;
    }
    // Only analysed readings are sorted; suggestions keep the order in which the engine gave them.
    if (SortReadings(list, morf, chars, termLangId, copy.c_str()) != VELT_OK) return false;
    *found = true;
    return true;
}
