/*
 * Keeps an editable word list in memory, answers searches and enumerations on it, and writes it
 * back to its text file. Entries with an 8-bit line live in one sorted array, those with UTF-16
 * text alone in another. AddWords and RemoveWords mark on the entries what the file does not know
 * yet; Save writes the whole list or replays the marked changes onto a fresh reading of the file,
 * and then Commit clears the marks. Init comes first, and Query needs a character class. An
 * enumerator works on entries gathered when it is made.
 */
#include "store/dmdic.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "base/faultseam.h"
#include "base/codepages.h"
#include "base/files.h"
#include "base/langid.h"
#include "base/strings.h"
#include "morph/analysis.h"
#include "store/container/exstorage.h"
#include "store/container/storage.h"

namespace {

constexpr uint32_t kCreateMode = 0x38002; // read-write, binary, not shared
constexpr uint32_t kOpenMode = 0x28000;   // read, binary, others may read
// Bit of the mask from MatchCase and CompareWords that the case filters, the 0x8000 search and
// RemoveWords test before they accept an entry.
constexpr uint32_t kCaseFits = 0x10000000;
// Serves in two places: as a search flag it lets the entries' values into the pairs, and the
// enumerator sets it in the first number of the pair for the marked entry.
constexpr int32_t kMarkFlag = 0x20000000;
// An added entry that took the place of one the file holds: removing it must reach the file.
constexpr int32_t kEntryReplacedSaved = 0x10;

// The first entry equal to the key, or the insertion place, in the array's current order.
int32_t FirstEqual(const CDicArray* array, const SWordEntry* key) {
    // Callers must still compare the entry at the returned index: for a word not held it is only
    // the insertion place, where another word may stand, or the array's count.
    int32_t found = 0;
    return array->Search(key, &found, 0x10);
}

// The case and abbreviation filters that both searches apply to an entry of the word's run.
bool PassesCaseFilters(const SWordEntry& query, const SWordEntry& entry, uint32_t match,
                       int32_t flags) {
    // Flag 0x20 asks for a fitting case. 0x40000000 asks for more: fitting case, match bit 0x20
    // and equal text, all three. Flag 0x10 leaves abbreviations out. With none of these flags
    // every entry passes.
    if ((flags & 0x20) && !(match & kCaseFits)) return false;
    if ((flags & 0x40000000) &&
        (!(match & kCaseFits) || !(match & 0x20) || query.CompareText(entry) != 0))
        return false;
    return !((flags & 0x10) && entry.abbreviation);
}

// Collects a search's lines and (match, value) pairs into the caller's buffers. When a buffer
// runs out the answer becomes VELT_E_BUFFER_TOO_SMALL, but counting goes on so the caller learns
// the room needed.
template <class Char> struct SearchHits {
    Char* buffer;
    uint64_t size;
    int32_t* pairs;
    // Counts pairs, not numbers: the array behind it holds twice as many int32_t.
    uint64_t pairCount;
    // Both counters belong to the caller and are only added to here, so they must be 0 before the
    // first Add.
    uint64_t* needed;
    uint64_t* found;
    int32_t flags;
    // Units written so far; it falls behind *needed once a line did not fit.
    uint64_t used = 0;
    bool small = false;

    // A line that does not fit is skipped, but a shorter one after it can still be copied. With
    // room for 10 units and lines of 7, 5 and 3 (zeros included), the first and third fill the
    // buffer while *needed reaches 15. After a too small answer the buffer is therefore not simply
    // the first hits in order.
    void Add(const Char* line, uint64_t length, uint32_t match, int32_t value) {
        *needed += length;
        if (buffer && used + length <= size) {
            std::memcpy(buffer + used, line, length * sizeof(Char));
            used += length;
        } else {
            small = true;
        }
        // Pairs are optional: without them nothing is recorded and no error arises, but an array
        // with too few places makes the answer too small. The second number is 0 unless the search
        // carries kMarkFlag.
        if (*found < pairCount && pairs) {
            pairs[*found * 2] = static_cast<int32_t>(match);
            pairs[*found * 2 + 1] = (flags & kMarkFlag) ? value : 0;
        } else if (pairs) {
            small = true;
        }
        ++*found;
    }

    // Terminates the list of lines.
    tagVELTErrorCode Finish() {
        *needed += 1;
        // The closing empty line takes one unit more, so even a search without hits wants a buffer
        // of one unit. A call with no buffer ends as too small, with the size to allocate in
        // *needed.
        if (buffer && !small && used < size)
            buffer[used] = 0;
        else
            small = true;
        return small ? VELT_E_BUFFER_TOO_SMALL : VELT_OK;
    }
};

} // namespace

// ---- CDM_Dic -----------------------------------------------------------------------------------

CDM_Dic::CDM_Dic(CVELT_IUnknown* outer) : CVELT_IVoc(outer) {}

CDM_Dic::~CDM_Dic() {
    SetWordArray(0, nullptr);
    SetWordArray(1, nullptr);
    delete verbatim;
    verbatim = nullptr;
    ReleaseAndClear(&charClass);
    ReleaseAndClear(&manager_);
}

// Takes ownership of the array; 0 picks the 8-bit slot, any other number the UTF-16 one. The old
// array is deleted before the new one is stored, so the one already held must not be passed in.
void CDM_Dic::SetWordArray(int32_t which, CDicArray* array) {
    CDicArray*& slot = which == 0 ? first : second;
    delete slot;
    slot = array;
}

// Checks the names, gets the storage, opens the file, copies the descriptor and reads the text, in
// that order. An error can leave the object half filled; what it holds by then is released with
// it, as CreateDmDic does.
tagVELTErrorCode CDM_Dic::Init(CVELT_IVocManager* manager, const tagVocSpec* vocSpec, int32_t mode,
                               int32_t create) {
    manager_ = AddRefed(manager);
    mode_ = mode;
    created = create;
    const int32_t kind = vocSpec->kind;
    // A cut name would make Save write another file.
    if (vocSpec->name && std::strlen(vocSpec->name) >= VELT_PATH_SIZE) return VELT_E_TOO_LONG;
    if (StringLengthW(vocSpec->nameW) >= static_cast<size_t>(VELT_PATH_SIZE))
        return VELT_E_TOO_LONG;

    CVELT_IStorage* storage = nullptr;
    CVELT_IFile* file = nullptr;
    tagVELTErrorCode result = VELT_OK;
    if (vocSpec->storage != 0) {
        if (!manager_) return VELT_E_BAD_ARGUMENT;
        void* given = nullptr;
        result = manager_->QueryInterface(vocSpec->storage, &given);
        storage = static_cast<CVELT_IStorage*>(given);
        if (result != VELT_OK) {
            ReleaseAndClear(&storage);
            return result;
        }
    }
    // A list with no name may do without a storage: nothing is opened and ImportText gets no file.
    const bool named = vocSpec->name && vocSpec->name[0];
    if (named && !storage) return VELT_E_BAD_ARGUMENT;
    // A new list starts empty and leaves the file on disk alone until it is saved.
    if (named && !create) {
        result = storage->OpenFile(vocSpec->name, &file, kOpenMode, vocSpec->nameW);
        if (result != VELT_OK) {
            ReleaseAndClear(&file);
            ReleaseAndClear(&storage);
            return result;
        }
    }
    info_ = {};
    if (vocSpec->name) std::strcpy(path_, vocSpec->name);
    if (vocSpec->nameW && vocSpec->nameW[0])
        std::memcpy(pathW_, vocSpec->nameW, (StringLengthW(vocSpec->nameW) + 1) * sizeof(char16_t));
    info_.infoClass = VELT_INFO_WORD_LIST;
    formatFlags = 0x800;
    // Separator 0 means that lines are not split. The format bits add up by kind: a tab list ends
    // with 0x820, a space list with 0x810 and a UTF-16 list with 0x804.
    separator = kind == VELT_VOC_KIND_LIST_SPACE ? ' ' : kind == VELT_VOC_KIND_LIST_TAB ? '\t' : 0;
    if (kind == VELT_VOC_KIND_LIST_SPACE) formatFlags |= 0x10;
    if (kind == VELT_VOC_KIND_LIST_TAB) formatFlags |= 0x20;
    utf16 = kind == VELT_VOC_KIND_LIST_WIDE;
    if (utf16) formatFlags |= 4;
    // A file that cannot tell its times leaves them empty; nothing depends on them.
    if (file) (void)file->GetFileInfo(&info_.fileInfo);
    // The descriptor outlives this call, because MergeSave hands it to the manager to open the
    // same list again. Its two names therefore have to point to the object's own copies and not to
    // the caller's strings.
    descriptor_ = *vocSpec;
    descriptor_.name = path_;
    descriptor_.nameW = pathW_[0] ? pathW_ : nullptr;
    first = new (std::nothrow) CDicArray();
    second = new (std::nothrow) CDicArray();
    verbatim = new (std::nothrow) CDicArray();
    // An array that was allocated already belongs to the object, so when another one is missing
    // the destructor still frees it.
    if (!first || !second || !verbatim) result = VELT_E_OUT_OF_MEMORY;
    if (result == VELT_OK) result = ImportText(file);
    ReleaseAndClear(&file);
    ReleaseAndClear(&storage);
    return result;
}

tagVELTErrorCode CDM_Dic::GetInfo(tagVocStatInfo* info) {
    if (!info) return VELT_OK;
    info_.formatFlags = formatFlags;
    CopyVocInfo(&info_, info);
    info->langId = langId;
    // Entries marked as removed stay in the arrays until a save, so the arrays' own counts would
    // be too high. With 10 entries read, 2 of them removed and 3 new ones added, the answer is 11.
    int32_t count = 0;
    for (CDicArray* array : {first, second})
        for (int32_t i = 0; array && i < array->GetCount(); ++i)
            if (!(array->Entry(i)->flags & kEntryRemoved)) ++count;
    info->wordCount = count;
    return VELT_OK;
}

// Takes the given class, or else makes one for the list's language, or else asks its own object
// for interface 5. In each case candidate holds one reference, which is either kept in charClass
// or released.
tagVELTErrorCode CDM_Dic::SetCharClass(CVELT_IChar* chars) {
    CVELT_IChar* candidate = nullptr;
    if (chars) {
        candidate = AddRefed(chars);
    } else {
        if (langId != 0 && CreateChar(nullptr, &candidate, langId) != VELT_OK) candidate = nullptr;
        if (!candidate) {
            void* given = nullptr;
            if (QueryInterface(5, &given) == VELT_OK) candidate = static_cast<CVELT_IChar*>(given);
        }
    }
    if (!candidate) return VELT_E_NO_INTERFACE;
    SetEntryOrder(first, 0);
    SetEntryOrder(second, 0);
    // Keys made by a class of the same language stay valid, so the new object is dropped and
    // nothing is parsed again.
    if (charClass && charClass->GetLangId() == candidate->GetLangId()) {
        ReleaseAndClear(&candidate);
        return VELT_OK;
    }
    ReleaseAndClear(&charClass);
    charClass = candidate;
    codePage = GetAnsiCodePageOfLangId(charClass->GetLangId());
    // Keys depend on the class, so after a change of language the old ones no longer agree with
    // the keys of new queries.
    return RebuildKeys();
}

tagVELTErrorCode CDM_Dic::RebuildKeys() {
    tagVELTErrorCode result = VELT_OK;
    for (CDicArray* array : {first, second}) {
        if (!array) continue;
        for (int32_t i = 0; i < array->GetCount(); ++i) {
            SWordEntry* entry = array->Entry(i);
            // Entries without an 8-bit line, and those flagged kEntryWide, keep the keys they have
            // but are sorted with the rest.
            if (!entry->line || (entry->flags & kEntryWide)) continue;
            // A line the class cannot read keeps its old key and is written back as it is; only
            // a want of memory is an error, and the arrays are sorted all the same.
            const tagVELTErrorCode parsed = entry->Parse(charClass, nullptr, separator);
            if (parsed == VELT_E_OUT_OF_MEMORY) result = parsed;
        }
        // Searches jump to the first equal entry and stop at the first different one, so entries
        // with equal keys must lie side by side again.
        array->Sort();
    }
    return result;
}

// Finds the run of entries whose key equals the word's, filters it by case and writes out the
// whole lines. Both counters start at 0 and are filled even when the buffers are too small.
// charClass must be set, which Query checks beforehand.
tagVELTErrorCode CDM_Dic::SearchNarrow(const char* word, int32_t flags, char* buffer, uint64_t size,
                                       int32_t* pairs, uint64_t pairCount, uint64_t* needed,
                                       uint64_t* found) {
    *needed = 0;
    *found = 0;
    SearchHits<char> hits{buffer, size, pairs, pairCount, needed, found, flags};
    if (first->GetCount() == 0) {
        // Nothing to find: answered without the query's copies (a verify asks the built-in
        // lists, mostly empty, for every word), with the errors the parse below would give.
        size_t length = std::strlen(word);
        // The final dot does not count towards the length: a word of kMaxEntryWord letters plus a
        // dot passes, while a lone dot leaves nothing and is answered as bad characters.
        if (length != 0 && word[length - 1] == '.') --length;
        if (length > kMaxEntryWord) return VELT_E_TOO_LONG;
        if (length == 0) return VELT_E_BAD_CHARACTERS;
        return hits.Finish();
    }
    SWordEntry query = {};
    tagVELTErrorCode result = query.Parse(charClass, word, 0);
    if (result != VELT_OK) {
        query.Release();
        return result;
    }
    // The flags can change what counts as equal, so the order has to be set before FirstEqual,
    // which searches in the order the array has at that moment.
    SetEntryOrder(first, flags);
    // Room for kMaxEntryWord letters, the final dot that the length limit leaves out, and the
    // closing zero.
    char internalWord[kMaxEntryWord + 2] = {};
    if (flags & 0x8000) charClass->ToInternalText(word, internalWord);
    for (int32_t i = FirstEqual(first, &query); i < first->GetCount(); ++i) {
        SWordEntry* entry = first->Entry(i);
        // Equal entries form one unbroken run, so the first different one ends the search. Removed
        // entries inside the run are stepped over.
        if (first->Compare(&query, entry) != 0) break;
        if (entry->flags & kEntryRemoved) continue;
        const uint32_t m = query.MatchCase(charClass, *entry);
        if (!PassesCaseFilters(query, *entry, m, flags)) continue;
        // With 0x8000 an equal key is not enough: the entry's line, turned into internal text,
        // must also fit the query's internal text by CompareWords under the same flags.
        if (flags & 0x8000) {
            char* converted = static_cast<char*>(faultseam::Malloc(std::strlen(entry->line) + 1));
            if (!converted) {
                query.Release();
                return VELT_E_OUT_OF_MEMORY;
            }
            charClass->ToInternalText(entry->line, converted);
            const uint32_t same =
                charClass->CompareWords(internalWord, converted, static_cast<uint32_t>(flags));
            std::free(converted);
            if (!(same & kCaseFits)) continue;
        }
        hits.Add(entry->line, std::strlen(entry->line) + 1, m, entry->value);
        // Flag 1 asks for the first hit only.
        if (flags & 1) break;
    }
    // Enumerate walks the array as it stands and sets no order itself, so the plain order is put
    // back after the walk.
    SetEntryOrder(first, 0);
    query.Release();
    return hits.Finish();
}

// The counterpart of SearchNarrow for entries held as UTF-16 alone. It runs over the second array,
// parses the query without the character class and has no internal text comparison, so flag 0x8000
// adds no test of its own here.
tagVELTErrorCode CDM_Dic::SearchWide(const char16_t* word, int32_t flags, char16_t* buffer,
                                     uint64_t size, int32_t* pairs, uint64_t pairCount,
                                     uint64_t* needed, uint64_t* found) {
    *needed = 0;
    *found = 0;
    SWordEntry query = {};
    tagVELTErrorCode result = query.ParseW(word, 0);
    if (result != VELT_OK) {
        query.Release();
        return result;
    }
    SetEntryOrder(second, flags);
    SearchHits<char16_t> hits{buffer, size, pairs, pairCount, needed, found, flags};
    for (int32_t i = FirstEqual(second, &query); i < second->GetCount(); ++i) {
        SWordEntry* entry = second->Entry(i);
        if (second->Compare(&query, entry) != 0) break;
        if (entry->flags & kEntryRemoved) continue;
        const uint32_t m = query.MatchCase(charClass, *entry);
        if (!PassesCaseFilters(query, *entry, m, flags)) continue;
        hits.Add(entry->wideLine, StringLengthW(entry->wideLine) + 1, m, entry->value);
        if (flags & 1) break;
    }
    SetEntryOrder(second, 0);
    query.Release();
    return hits.Finish();
}

// The request's kind decides how the word is read, the result's kind which search runs. An 8-bit
// word can ask for lines or readings, a UTF-16 one for UTF-16 lines only; other pairings are bad
// arguments.
tagVELTErrorCode CDM_Dic::Query(const tagWordRequest* request, int32_t flags,
                                tagWordResult* result) {
    if (!request || !request->text || !result || !charClass) return VELT_E_BAD_ARGUMENT;
    char narrow[kMaxEntryWord + 1] = {};
    const char* word = nullptr;
    switch (request->kind) {
    case VELT_REQUEST_WORD: {
        const char* internal = static_cast<const char*>(request->text);
        // The buffer holds kMaxEntryWord characters beside its zero; a longer word is refused
        // rather than cut, since a cut word could match another entry.
        if (std::strlen(internal) >= kMaxEntryWord + 1) return VELT_E_TOO_LONG;
        charClass->FromInternalText(internal, narrow, sizeof narrow);
        word = narrow;
        break;
    }
    case VELT_REQUEST_LINE:
        word = static_cast<const char*>(request->text);
        break;
    // Leaves word as none, which is how the two 8-bit result kinds below recognise a UTF-16
    // request and refuse it.
    case VELT_REQUEST_LINE_WIDE:
        break;
    default:
        return VELT_E_BAD_ARGUMENT;
    }
    if (result->kind == VELT_RESULT_LINES) {
        if (!word) return VELT_E_BAD_ARGUMENT;
        return SearchNarrow(word, flags, static_cast<char*>(result->buffer), result->bufferSize,
                            result->pairs, result->slots, &result->size, &result->count);
    }
    if (result->kind == VELT_RESULT_READINGS) {
        // No slots and no buffer is allowed: such a call only learns the count.
        if (!word || (result->slots && !result->buffer)) return VELT_E_BAD_ARGUMENT;
        return QueryReadings(word, flags, result);
    }
    if (result->kind == VELT_RESULT_LINES_WIDE) {
        if (request->kind != VELT_REQUEST_LINE_WIDE) return VELT_E_BAD_ARGUMENT;
        const auto* text = static_cast<const char16_t*>(request->text);
        tagVELTErrorCode r =
            SearchWide(text, flags, static_cast<char16_t*>(result->buffer), result->bufferSize,
                       result->pairs, result->slots, &result->size, &result->count);
        // The 8-bit array is tried only when the UTF-16 one was searched without error and gave
        // nothing, so hits of the two are never mixed in one answer.
        if (r != VELT_OK || result->count != 0) return r;
        // A UTF-16 file's lines that the code page holds were read as 8-bit entries: a UTF-16
        // query finds them too, handed out as UTF-16.
        const size_t units = StringLengthW(text);
        if (units > kMaxEntryWord) return r;
        char narrowWord[kMaxEntryWord + 1] = {};
        // The conversion must give exactly one byte for each unit. With any other count the word
        // cannot be looked up this way, and the empty answer of the UTF-16 search stands.
        if (UnicodeToAnsi(narrowWord, text, sizeof narrowWord, codePage) !=
            static_cast<int64_t>(units))
            return r;
        // The 8-bit lines get as many bytes as the caller has UTF-16 units, so a size reported as
        // needed holds for the caller's own buffer too.
        const uint64_t room = result->bufferSize;
        char* lines = static_cast<char*>(faultseam::Malloc(room ? room : 1));
        if (!lines) return VELT_E_OUT_OF_MEMORY;
        r = SearchNarrow(narrowWord, flags, lines, room, result->pairs, result->slots,
                         &result->size, &result->count);
        if (r == VELT_OK) {
            auto* out = static_cast<char16_t*>(result->buffer);
            uint64_t at = 0;
            // Each line is widened at the same offset it has in the 8-bit list. For the lines "ab"
            // and "cde", at runs 0, 3, 7; the empty line at 7 closes the UTF-16 list as well and
            // ends the loop.
            for (;;) {
                const size_t length = std::strlen(lines + at);
                if (AnsiToUnicode(out + at, lines + at, length + 1, codePage) < 0) {
                    r = VELT_E_BAD_CHARACTERS;
                    break;
                }
                out[at + length] = 0;
                at += length + 1;
                if (length == 0) break;
            }
        }
        std::free(lines);
        return r;
    }
    return VELT_E_BAD_ARGUMENT;
}

// Every line found becomes an analysis item of a word not from a paradigm.
tagVELTErrorCode CDM_Dic::QueryReadings(const char* word, int32_t flags, tagWordResult* result) {
    // Room for whole lines: lists split at a separator hold more than the word.
    const uint64_t room = result->slots * kEntryLineUnits + 1;
    // With no slots the room is a single unit: a search without hits succeeds, and one with hits
    // answers too small but still reports their count.
    char* lines = static_cast<char*>(faultseam::Malloc(room));
    int32_t* pairs = result->pairs;
    int32_t* ownPairs = nullptr;
    // The items need the match bits and values even when the caller did not ask for pairs, so a
    // private array takes their place.
    if (!pairs && result->slots) {
        ownPairs = static_cast<int32_t*>(faultseam::Calloc(result->slots * 2, sizeof(int32_t)));
        pairs = ownPairs;
    }
    char* internal = static_cast<char*>(faultseam::Malloc(kEntryLineUnits * 2));
    if (!lines || (result->slots && !pairs) || !internal) {
        std::free(lines);
        std::free(ownPairs);
        std::free(internal);
        return VELT_E_OUT_OF_MEMORY;
    }
    uint64_t needed = 0;
    uint64_t found = 0;
    tagVELTErrorCode r =
        SearchNarrow(word, flags, lines, room, pairs, result->slots, &needed, &found);
    // Filled in on failure too, so that a caller with too few slots learns how many to provide.
    result->size = needed;
    result->count = found;
    auto* items = static_cast<tagAnalysisItem*>(result->buffer);
    const char* line = lines;
    for (uint64_t i = 0; r == VELT_OK && i < found && i < result->slots; ++i) {
        tagAnalysisItem& item = items[i];
        item = {};
        const size_t length = std::strlen(line);
        // A line of kEntryLineUnits or more is not converted, and its item keeps the empty text
        // from the clearing above. The copy stops one short of the field, so the last byte stays
        // zero.
        if (length < kEntryLineUnits) {
            charClass->ToInternalText(line, internal);
            std::strncpy(item.text, internal, sizeof item.text - 1);
        }
        std::memcpy(item.article.word, item.text, sizeof item.text);
        // The article word is the lower-case form of the line's text, cut at kMaxEntryWord
        // characters; the zero has to be there before ToLower and strlen read it.
        item.article.word[kMaxEntryWord] = 0;
        charClass->ToLower(item.article.word);
        item.article.wordLength = static_cast<uint8_t>(std::strlen(item.article.word));
        item.article.groupIndex = -2;
        item.article.addInfoIndex = -1;
        // The item's flags are the search's match mask. Categories carry the entry's value only
        // when the caller's flags include kMarkFlag, otherwise 0.
        item.flags = static_cast<uint32_t>(pairs[i * 2]);
        item.categories = static_cast<uint32_t>(pairs[i * 2 + 1]);
        item.number = static_cast<uint8_t>(i + 1);
        line += length + 1;
    }
    std::free(lines);
    std::free(ownPairs);
    std::free(internal);
    return r;
}

tagVELTErrorCode CDM_Dic::ListNeighbours(const tagWordRequest*, tagWordResult*, int16_t*,
                                         uint64_t) {
    return VELT_E_NOT_SUPPORTED;
}

// Adds one line, or replaces the entry that has the same text. A non-zero duplicates refuses a
// line the list already shows. The file is not touched; the entry is only marked as added for the
// next save.
tagVELTErrorCode CDM_Dic::AddWords(const tagWordRequest* request, int32_t duplicates) {
    if (!request || !request->text) return VELT_E_BAD_ARGUMENT;
    if (request->count != 1) return VELT_E_BAD_ARGUMENT;
    SWordEntry entry = {};
    CDicArray* target = nullptr;
    tagVELTErrorCode result = VELT_OK;
    if (request->kind == VELT_REQUEST_LINE) {
        result = entry.Parse(charClass, static_cast<const char*>(request->text), separator);
        // A UTF-16 list writes the line as UTF-16: one its code page cannot convert is refused
        // now rather than failing every later save.
        if (result == VELT_OK && utf16) {
            result = entry.MakeWideLine(codePage);
            if (result == VELT_E_NOT_AVAILABLE) result = VELT_E_BAD_CHARACTERS;
        }
        target = first;
    } else if (request->kind == VELT_REQUEST_LINE_WIDE) {
        // Where the reader would put the same line, so that a word read from the file and the
        // same word added meet in one array. An 8-bit list keeps the word in its code page; one
        // it cannot hold is refused rather than lost when the list is written.
        result = entry.ParseWide(charClass, static_cast<const char16_t*>(request->text), separator,
                                 codePage);
        if (result == VELT_OK && !utf16 && !entry.line) result = VELT_E_BAD_CHARACTERS;
        target = entry.line ? first : second;
    } else {
        return VELT_E_BAD_ARGUMENT;
    }
    if (result != VELT_OK) {
        entry.Release();
        return result;
    }
    // InsertAt uses the index found here, so the search has to run in the plain order in which the
    // array is kept.
    SetEntryOrder(target, 0);
    // Walks the run of equal keys for an entry with the same text. Without one, i ends just behind
    // the run, where an insertion keeps the array sorted.
    int32_t i = FirstEqual(target, &entry);
    int32_t same = -1;
    for (; i < target->GetCount(); ++i) {
        SWordEntry* other = target->Entry(i);
        if (target->Compare(&entry, other) != 0) break;
        if (entry.CompareText(*other) == 0) {
            same = i;
            break;
        }
    }
    // A removed entry with the same text does not count as a duplicate: adding the word again
    // brings it back.
    if (same >= 0 && duplicates && !(target->Entry(same)->flags & kEntryRemoved)) {
        entry.Release();
        return VELT_E_ENTRY_REFUSED;
    }
    entry.flags = (entry.flags & ~(kEntryAdded | kEntryRemoved)) | kEntryAdded;
    if (same >= 0) {
        const int32_t old = target->Entry(same)->flags;
        // The file knows the old entry if it was not marked as added, or if it had itself replaced
        // a saved one. Adding over a saved entry gives added plus 0x10, and adding again keeps
        // 0x10. A word that was only ever added in memory never gets it.
        if (!(old & kEntryAdded) || (old & kEntryReplacedSaved)) entry.flags |= kEntryReplacedSaved;
    }
    entry.value = request->value;
    const int32_t stored = same >= 0 ? target->SetAt(same, &entry) : target->InsertAt(i, &entry);
    entry.Release();
    if (stored < 0) {
        // A failed SetAt leaves the slot empty: drop it so no walk meets a hole.
        if (same >= 0 && !target->GetAt(same)) target->RemoveAt(same);
        return VELT_E_NOT_AVAILABLE;
    }
    modified_ = 1;
    return VELT_OK;
}

// Takes out every entry that fits the request, from both arrays. Finding none is answered with
// VELT_E_NO_INFORMATION, which MergeSave treats as a change already made.
tagVELTErrorCode CDM_Dic::RemoveWords(const tagWordRequest* request) {
    if (!request || !request->text || request->count != 1) return VELT_E_BAD_ARGUMENT;
    if (request->kind != VELT_REQUEST_LINE && request->kind != VELT_REQUEST_LINE_WIDE)
        return VELT_E_BAD_ARGUMENT;
    // With a separator, a text that carries it names one whole line; a bare word every line of
    // that word.
    bool wholeLine = false;
    SWordEntry query = {};
    tagVELTErrorCode result;
    if (request->kind == VELT_REQUEST_LINE) {
        const char* text = static_cast<const char*>(request->text);
        wholeLine = separator && std::strchr(text, separator);
        result = query.Parse(charClass, text, wholeLine ? separator : 0);
    } else {
        const auto* text = static_cast<const char16_t*>(request->text);
        for (const char16_t* c = text; separator && *c; ++c)
            if (*c == static_cast<char16_t>(separator)) wholeLine = true;
        // In a UTF-16 list the query stays UTF-16. An 8-bit list turns it into its code page
        // first, as AddWords does, so that the two meet on the same kind of entry.
        result = utf16 ? query.ParseW(text, wholeLine ? separator : 0)
                       : query.ParseWide(charClass, text, wholeLine ? separator : 0, codePage);
    }
    if (result != VELT_OK) {
        query.Release();
        return result;
    }
    // A query without an 8-bit line is matched by key and abbreviation mark, without the case
    // test. An 8-bit one must also fit the entry's case: equal keys alone would take out words
    // that differ in capitals.
    const bool wideQuery = query.line == nullptr;
    bool any = false;
    for (CDicArray* array : {first, second}) {
        SetEntryOrder(array, 0);
        // The index advances only past entries that stay, because RemoveAt moves the next entry
        // into place i.
        for (int32_t i = FirstEqual(array, &query); i < array->GetCount();) {
            SWordEntry* entry = array->Entry(i);
            if (array->Compare(&query, entry) != 0) break;
            const bool match = !(entry->flags & kEntryRemoved) &&
                               entry->abbreviation == query.abbreviation &&
                               (wideQuery || (query.MatchCase(charClass, *entry) & kCaseFits)) &&
                               (!wholeLine || query.CompareText(*entry) == 0);
            if (!match) {
                ++i;
                continue;
            }
            any = true;
            modified_ = 1;
            // An entry that exists only in memory can simply go. One the file holds must stay,
            // marked as removed, or MergeSave would have nothing to tell it to delete the line
            // from the file. An entry with added plus 0x10 thus loses added and becomes removed.
            if ((entry->flags & kEntryAdded) && !(entry->flags & kEntryReplacedSaved)) {
                array->RemoveAt(i);
            } else {
                entry->flags = (entry->flags & ~kEntryAdded) | kEntryRemoved;
                ++i;
            }
        }
    }
    query.Release();
    return any ? VELT_OK : VELT_E_NO_INFORMATION;
}

tagVELTErrorCode CDM_Dic::RemoveAll() {
    const bool held = first->GetCount() > 0 || second->GetCount() > 0 || verbatim->GetCount() > 0;
    first->RemoveAll();
    second->RemoveAll();
    verbatim->RemoveAll();
    if (held) {
        modified_ = 1;
        // The dropped entries leave no removal marks behind for a merge to replay, so the next
        // save has to write the whole file. An already empty list stays unmodified.
        rewrite_ = 1;
    }
    return VELT_OK;
}

tagVELTErrorCode CDM_Dic::CheckLanguage(CVELT_IChar* chars, int32_t set) {
    if (!chars) return VELT_E_BAD_ARGUMENT;
    // Only primary languages are compared, so a list marked 0x0409 accepts a class for 0x0809:
    // both are English. A list with language 0 accepts any class.
    if (langId != 0 && PrimaryLangId(langId) != chars->GetPrimaryLanguage()) return VELT_E_LANGUAGE;
    // Adopting the language replaces the whole langId, region included, and comes before the class
    // is set; it stays in place even if SetCharClass then fails.
    if (set) {
        langId = chars->GetLangId();
        codePage = GetAnsiCodePageOfLangId(langId);
    }
    return SetCharClass(chars) == VELT_OK ? VELT_OK : VELT_E_NOT_AVAILABLE;
}

int32_t CDM_Dic::IsModified() {
    return modified_;
}

tagVELTErrorCode CDM_Dic::Reserved() {
    return VELT_E_NOT_SUPPORTED;
}

tagVELTErrorCode CDM_Dic::Storage(CVELT_IStorage** out) {
    *out = nullptr;
    // A list made without a storage or a manager has nowhere to be saved. The storage is asked for
    // anew on each call, and the caller releases it.
    if (!manager_ || descriptor_.storage == 0) return VELT_E_BAD_ARGUMENT;
    void* given = nullptr;
    const tagVELTErrorCode result = manager_->QueryInterface(descriptor_.storage, &given);
    *out = static_cast<CVELT_IStorage*>(given);
    if (result != VELT_OK) ReleaseAndClear(out);
    return result;
}

tagVELTErrorCode CDM_Dic::OpenWorkingFile(const char* path, CVELT_IFile** out) {
    CVELT_IStorage* plain = nullptr;
    tagVELTErrorCode result = CreateFolderStorage(nullptr, &plain, 0);
    if (result == VELT_OK) result = plain->CreateFile(path, out, kCreateMode, nullptr);
    // The caller goes on using the file after the folder storage that made it is released.
    ReleaseAndClear(&plain);
    return result;
}

tagVELTErrorCode CDM_Dic::ReplaceListFile(const char* source, const char* target) {
    return ReplaceFilePath(source, target) == 0 ? VELT_OK : VELT_E_READ_WRITE;
}

// The content into a temporary file beside the list, which then takes the list's place in one
// step: the old file stays intact until the new one is complete, and a failed save leaves no
// temporary file behind.
tagVELTErrorCode CDM_Dic::WriteFile(CVELT_IStorage* storage, CWordListText& content) {
    // The target is always this list's own path_ in the given storage, even when content is the
    // merged copy from MergeSave; content decides only what is written.
    auto* folder = dynamic_cast<CVELT_ExStorage*>(storage);
    if (!folder) {
        // A storage that is no folder cannot rename: the list is written to a temporary file
        // first and copied over the list's file only when complete.
        CVELT_IStorage* plain = nullptr;
        CVELT_IFile* temp = nullptr;
        CVELT_IFile* file = nullptr;
        tagVELTErrorCode result = CreateFolderStorage(nullptr, &plain, 0);
        if (result == VELT_OK) result = plain->CreateFile(nullptr, &temp, kCreateMode, nullptr);
        if (result == VELT_OK) result = content.ExportText(temp);
        // The export has moved the file position, so the copy must begin from the start again. A
        // Seek that does not land on 0 is a read-write error, caught before the list's own file is
        // created.
        if (result == VELT_OK && temp->Seek(0, 0) != 0) result = VELT_E_READ_WRITE;
        if (result == VELT_OK)
            result = storage->CreateFile(path_, &file, kCreateMode, descriptor_.nameW);
        if (result == VELT_OK) result = temp->CopyTo(file);
        ReleaseAndClear(&file);
        ReleaseAndClear(&temp);
        ReleaseAndClear(&plain);
        return result;
    }
    char full[VELT_PATH_SIZE];
    char temp[VELT_PATH_SIZE + 8];
    const size_t rootLength = std::strlen(folder->Root());
    // Root and name together may take at most VELT_PATH_SIZE - 6 characters. The 5 added here
    // stands for ".tmp" and the closing zero, and the test runs before any of the unchecked string
    // copies below.
    if (rootLength + std::strlen(path_) + 5 > VELT_PATH_SIZE - 1) return VELT_E_TOO_LONG;
    std::strcpy(full, folder->Root());
    std::strcat(full, path_);
    std::strcpy(temp, full);
    std::strcat(temp, ".tmp");
    CVELT_IFile* file = nullptr;
    tagVELTErrorCode result = OpenWorkingFile(temp, &file);
    if (result == VELT_OK && !file) result = VELT_E_NOT_AVAILABLE;
    if (result == VELT_OK) result = content.ExportText(file);
    // Closed before the replace: the system renames only a file nobody holds open.
    ReleaseAndClear(&file);
    if (result == VELT_OK) result = ReplaceListFile(temp, full);
    // The answer that counts is the save's; a temporary file left behind is overwritten next time.
    if (result != VELT_OK) (void)folder->DeleteFile(temp);
    return result;
}

// Used when others may have written the file since it was read. The manager opens a second list
// from the same descriptor, this list's marked changes are replayed on it, and the result is
// written in place of the file.
tagVELTErrorCode CDM_Dic::MergeSave(CVELT_IStorage* storage) {
    CVELT_IVoc* other = nullptr;
    tagVELTErrorCode result = manager_->CreateModifier(&descriptor_, &other);
    if (result == VELT_E_NOT_FOUND) {
        // The file has gone (deleted, or moved away by a failed save): no other writer's words
        // are left to keep, and this list holds everything it knew.
        ReleaseAndClear(&other);
        return WriteFile(storage, *this);
    }
    if (result != VELT_OK) {
        ReleaseAndClear(&other);
        return result;
    }
    // A copy that cannot take this list's language (or our changes below) is not written: the
    // changes stay pending and a retry merges them all again.
    if (langId != 0 && charClass) result = other->CheckLanguage(charClass, 1);
    // Only marked entries are sent. Say the file held a and b, this list removed a and added c,
    // and another writer added d: the fresh copy has a, b, d and ends as b, d, c. An unmarked word
    // that another writer deleted stays deleted.
    for (CDicArray* array : {first, second}) {
        for (int32_t i = 0; result == VELT_OK && i < array->GetCount(); ++i) {
            SWordEntry* entry = array->Entry(i);
            if (!(entry->flags & (kEntryAdded | kEntryRemoved))) continue;
            tagWordRequest request = {};
            request.count = 1;
            request.value = entry->value;
            // An entry with an 8-bit line is sent in that form even if it also has a UTF-16 one,
            // so that the copy files it in the matching array.
            if (entry->line) {
                request.kind = VELT_REQUEST_LINE;
                request.text = entry->line;
            } else {
                request.kind = VELT_REQUEST_LINE_WIDE;
                request.text = entry->wideLine;
            }
            // Duplicates are allowed here, so if the other writer added the same line, this list's
            // value replaces theirs.
            result = (entry->flags & kEntryRemoved) ? other->RemoveWords(&request)
                                                    : other->AddWords(&request, 0);
            // VELT_E_NO_INFORMATION and VELT_E_ENTRY_REFUSED: the other writer made the same change
            // already.
            if (result == VELT_E_NO_INFORMATION || result == VELT_E_ENTRY_REFUSED) result = VELT_OK;
        }
    }
    if (result != VELT_OK) {
        ReleaseAndClear(&other);
        return result;
    }
    // The merged list goes through this list's own save steps, so the file is replaced by the
    // same rule whichever list wrote it.
    auto* merged = dynamic_cast<CDM_Dic*>(other);
    // The copy can be unmodified when all changes were removals the other writer had made too; the
    // file is then left as it is.
    if (merged)
        result = merged->IsModified() ? WriteFile(storage, *merged) : VELT_OK;
    else
        result = other->Save(nullptr);
    ReleaseAndClear(&other);
    return result;
}

// Makes the memory agree with a finished save: removed entries go, and the rest count as held by
// the file, so removing one later leaves a mark again. Words that other writers put into the file
// are not brought into this list by a merge.
void CDM_Dic::Commit() {
    created = 0;
    modified_ = 0;
    rewrite_ = 0;
    for (CDicArray* array : {first, second}) {
        for (int32_t i = 0; i < array->GetCount();) {
            SWordEntry* entry = array->Entry(i);
            if (entry->flags & kEntryRemoved) {
                array->RemoveAt(i);
                continue;
            }
            entry->flags &= ~(kEntryAdded | kEntryReplacedSaved);
            ++i;
        }
    }
}

tagVELTErrorCode CDM_Dic::Save(CVELT_IFile* target) {
    CVELT_IStorage* storage = nullptr;
    tagVELTErrorCode result = Storage(&storage);
    if (result != VELT_OK) return result;
    // Writing into a given file is an export only: Commit is not called, and the changes stay
    // pending for the list's own file.
    if (target) {
        ReleaseAndClear(&storage);
        return ExportText(target);
    }
    // A newly created list is written even without changes, so that its file comes into being.
    if (!created && !modified_) {
        ReleaseAndClear(&storage);
        return VELT_OK;
    }
    // The whole list is written when it was opened for change, when RemoveAll dropped entries
    // without marks, or when it is new and was never read from a file. In the remaining case
    // others' changes are kept by merging.
    if (mode_ == VELT_OPEN_CHANGE || rewrite_ || created)
        result = WriteFile(storage, *this);
    else
        result = MergeSave(storage);
    ReleaseAndClear(&storage);
    // After a failure the marks must stay, since a retry needs them to know what to write.
    if (result == VELT_OK) Commit();
    return result;
}

tagVELTErrorCode CDM_Dic::Enumerate(int32_t flags, CVELT_IEnumVoc** out, int32_t kind) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    if (kind != VELT_REQUEST_LINE) return VELT_E_NOT_SUPPORTED;
    CDM_EnumDic* enumerator = nullptr;
    tagVELTErrorCode result = NewComponent(&enumerator);
    if (result != VELT_OK) return result;
    // Start 0, mark -1 and window -1: from the first entry, none marked, no limit.
    result = enumerator->Init(this, first, second, flags, kind, 0, -1, -1);
    if (result != VELT_OK) {
        ReleaseAndClear(&enumerator);
        return result;
    }
    *out = enumerator;
    return VELT_OK;
}

// Places the enumerator around a word: the entry at or after it is marked, and the window begins
// about half its size earlier. If no usable word comes out of the request, nothing is marked and
// the window starts at the first entry.
tagVELTErrorCode CDM_Dic::EnumerateFrom(const tagWordRequest* request, int32_t flags,
                                        CVELT_IEnumVoc** out, int32_t kind, int16_t window) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    if (!request) return VELT_E_BAD_ARGUMENT;
    if (kind != VELT_REQUEST_LINE) return VELT_E_NOT_SUPPORTED;
    char word[kMaxEntryWord + 1] = {};
    if (request->text) {
        if (request->kind == VELT_REQUEST_WORD && charClass) {
            charClass->FromInternalText(static_cast<const char*>(request->text), word, sizeof word);
        } else if (request->kind == VELT_REQUEST_LINE) {
            // The buffer is cleared and one longer than the copy, so a word that is cut still ends
            // in a zero.
            std::strncpy(word, static_cast<const char*>(request->text), kMaxEntryWord);
        } else if (request->kind == VELT_REQUEST_LINE_WIDE) {
            const auto* text = static_cast<const char16_t*>(request->text);
            size_t n = StringLengthW(text);
            if (n > kMaxEntryWord) n = kMaxEntryWord;
            if (UnicodeToAnsiN(word, text, n, sizeof word, codePage) < 0) word[0] = 0;
            word[kMaxEntryWord] = 0;
        }
    }
    // The start and the mark count over the entries the enumerator delivers (the removed ones
    // left out), so that they agree with Next whatever was removed.
    int32_t mark = -1;
    SWordEntry query = {};
    if (word[0] && query.Parse(charClass, word, 0) == VELT_OK) {
        SetEntryOrder(first, 0);
        // The enumerator puts the first array's entries ahead of the second's, so a count of
        // visible entries in this array is also a position in its sequence.
        const int32_t place = FirstEqual(first, &query);
        int32_t visibleBefore = 0;
        for (int32_t i = 0; i < place; ++i)
            if (!(first->Entry(i)->flags & kEntryRemoved)) ++visibleBefore;
        int32_t visibleTotal = visibleBefore;
        for (int32_t i = place; i < first->GetCount(); ++i)
            if (!(first->Entry(i)->flags & kEntryRemoved)) ++visibleTotal;
        // The mark goes to the first visible entry at or behind the place. If only removed ones
        // are left there, the last visible one before it is taken, and with no visible entry the
        // mark stays -1.
        if (visibleTotal > visibleBefore)
            mark = visibleBefore;
        else if (visibleBefore > 0)
            mark = visibleBefore - 1;
    }
    query.Release();
    int32_t start = 0;
    if (mark >= 0) {
        // With mark 6 and window 5 the start is 6 - 2 = 4, and entries 4 to 8 are delivered. Near
        // the beginning the window is moved, not shortened: mark 1 would give -1, becomes 0, and 0
        // to 4 follow.
        start = mark - window / 2;
        if (start < 0) start = 0;
    }
    CDM_EnumDic* enumerator = nullptr;
    tagVELTErrorCode result = NewComponent(&enumerator);
    if (result != VELT_OK) return result;
    result = enumerator->Init(this, first, second, flags, kind, start, mark, window);
    if (result != VELT_OK) {
        ReleaseAndClear(&enumerator);
        return result;
    }
    *out = enumerator;
    return VELT_OK;
}

// ---- CDM_EnumDic -------------------------------------------------------------------------------

CDM_EnumDic::~CDM_EnumDic() {
    ReleaseAndClear(&list_);
}

tagVELTErrorCode CDM_EnumDic::Init(CDM_Dic* list, const CDicArray* first, const CDicArray* second,
                                   int32_t flags, int32_t kind, int32_t start, int32_t mark,
                                   int32_t window) {
    list_ = AddRefed(list);
    flags_ = flags;
    kind_ = kind;
    // Gathers the visible entries at once, the 8-bit ones first, so words added or removed later
    // do not shift the positions.
    for (const CDicArray* array : {first, second}) {
        for (int32_t i = 0; array && i < array->GetCount(); ++i) {
            SWordEntry* entry = array->Entry(i);
            if (entry->flags & kEntryRemoved) continue;
            if (entries_.Add(entry) < 0) return VELT_E_OUT_OF_MEMORY;
        }
    }
    count_ = entries_.GetCount();
    position_ = start < count_ ? start : count_;
    mark_ = mark;
    // A negative window means no limit and is kept as -1, which Next and Skip never count down; 0
    // delivers nothing.
    remaining_ = window >= 0 ? window : -1;
    return VELT_OK;
}

tagVELTErrorCode CDM_EnumDic::Next(void* item, uint64_t* size) {
    // The size is both request and answer: 0 asks for the item size, VELT_ENUM_ITEM_SIZE asks for
    // an item, and anything else is refused.
    if (!size || (*size != VELT_ENUM_ITEM_SIZE && *size != 0)) return VELT_E_BAD_ARGUMENT;
    const bool probe = *size == 0;
    *size = 0;
    auto* result = static_cast<tagWordResult*>(item);
    if (!probe && !result) return VELT_E_BAD_ARGUMENT;
    if (result) {
        if (result->pairs) std::memset(result->pairs, 0, result->slots * 2 * sizeof(int32_t));
        result->count = 0;
        result->size = 0;
    }
    // The list is let go as soon as the end is reached. From then on the missing list_ is itself
    // the end mark, so every later call with valid arguments gives the same answer.
    if (position_ >= count_ || remaining_ == 0) ReleaseAndClear(&list_);
    if (!list_) return VELT_E_END_OF_DATA;
    SWordEntry* entry = entries_.Entry(position_);
    if (!entry || (!entry->line && !entry->wideLine)) return VELT_E_NOT_AVAILABLE;
    *size = VELT_ENUM_ITEM_SIZE;
    // A probe may come without an item, so it has to leave before the item is written. It does not
    // move the position.
    if (probe) return VELT_E_BUFFER_TOO_SMALL;
    result->count = 1;
    // Only 8-bit lines are handed out: an entry with UTF-16 text alone reports the kind
    // VELT_REQUEST_LINE_WIDE and its size.
    if (!entry->line) {
        // The position stays where it is, so calling Next again gives the same answer; Skip(1) is
        // the way past such an entry.
        result->kind = VELT_REQUEST_LINE_WIDE;
        result->size = StringLengthW(entry->wideLine) + 1;
        return VELT_E_BUFFER_TOO_SMALL;
    }
    result->size = std::strlen(entry->line) + 1;
    // The size is already set and the position not yet moved, so the caller can enlarge the buffer
    // and ask again for the same line.
    if (!result->buffer || result->bufferSize < result->size) return VELT_E_BUFFER_TOO_SMALL;
    std::memcpy(result->buffer, entry->line, result->size);
    if (result->pairs && result->slots) {
        // Unlike in a search, the value is handed out without a flag asking for it.
        if (position_ == mark_) result->pairs[0] |= kMarkFlag;
        result->pairs[1] = entry->value;
    }
    ++position_;
    if (remaining_ > 0) --remaining_;
    return VELT_OK;
}

// Skipped entries use up the window as delivered ones do: with a window of 5, Skip(2) leaves three
// for Next. Asking for more than is left moves to the end and answers VELT_E_END_OF_DATA.
tagVELTErrorCode CDM_EnumDic::Skip(uint64_t count) {
    // Over the enumerator's own copy, the sequence Next delivers.
    while (count != 0 && remaining_ != 0 && position_ < count_) {
        ++position_;
        if (remaining_ > 0) --remaining_;
        --count;
    }
    return count ? VELT_E_END_OF_DATA : VELT_OK;
}

tagVELTErrorCode CDM_EnumDic::Reset() {
    return VELT_E_NOT_SUPPORTED;
}

tagVELTErrorCode CDM_EnumDic::Clone(CVELT_IEnum** out) {
    if (out) *out = nullptr;
    return VELT_E_NOT_SUPPORTED;
}

// ---- creation ----------------------------------------------------------------------------------

tagVELTErrorCode CreateDmDic(CVELT_IUnknown* outer, CDM_Dic** out, CVELT_IVocManager* manager,
                             const tagVocSpec* vocSpec, int32_t mode, int32_t create) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    if (!vocSpec || !IsWordListKind(vocSpec->kind)) return VELT_E_BAD_ARGUMENT;
    CDM_Dic* list = nullptr;
    tagVELTErrorCode result = NewComponent(&list, outer);
    if (result != VELT_OK) return result;
    result = list->Init(manager, vocSpec, mode, create);
    // A list whose Init failed is released here and never reaches the caller, so *out stays none
    // on every error.
    if (result != VELT_OK) {
        ReleaseAndClear(&list);
        return result;
    }
    *out = list;
    return VELT_OK;
}
