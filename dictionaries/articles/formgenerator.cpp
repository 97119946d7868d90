/*
 * Finds the readings, inflected forms and grammatical information of words by asking the store's
 * vocabulary and morphology components. Open and OpenThesaurus are two ways to obtain the same set
 * of components; either sets ready_, without which the lookups return nothing and GetWordForm
 * gives the word as written. Text in code page 1251 is converted to the internal code before a
 * lookup, and forms are converted back before they leave. AnalyseWord and QueryInternal are the
 * common lookup beneath GetArticles, GetStemVariants, CollectAllForms and ShareAnalysis. The
 * conversion from wide text and the ranking at the end need no open generator.
 */
#include "dictionaries/articles/formgenerator.h"

#include <cstdio>
#include <cstring>

#include "base/codepages.h"
#include "base/langid.h"
#include "dictionaries/articles/analog.h"
#include "dictionaries/articles/morphword.h"
#include "store/charclass/charclass.h"
#include "morph/langobject.h"
#include "morph/langtable.h"
#include "morph/morf.h"
#include "morph/morftables.h"
#include "store/vocabulary.h"
#include "store/vocmanager.h"

namespace {

// The void pointer is first taken back as CVELT_IUnknown and only then cast down to T. Success
// with a null pointer counts as failure. The caller releases the result, as ReleaseComponents
// does.
template <class T> T* Component(CVELT_IUnknown* object, VELT_IID id) {
    void* out = nullptr;
    if (object->QueryInterface(id, &out) != VELT_OK || !out) return nullptr;
    return static_cast<T*>(static_cast<CVELT_IUnknown*>(out));
}

// A 1251 text in the internal code; false when it does not fit a word of an article.
bool ToInternal(CVELT_IChar* chars, const char* text, char* out /* 64 */) {
    const size_t length = std::strlen(text);
    // One byte of the field is kept for the terminator, so a word that exactly fills it is
    // refused.
    if (length >= sizeof(_VELT_Article::word)) return false;
    std::memcpy(out, text, length + 1);
    chars->ToInternalText(text, out);
    out[sizeof(_VELT_Article::word) - 1] = 0;
    return true;
}

// An internal text (terminated within `room`) into 1251.
int32_t FromInternal(CVELT_IChar* chars, const char* text, char* out, int32_t room) {
    chars->FromInternalText(text, out, room);
    // Forced, so that strlen below stays inside `out` even when the conversion fills the room.
    out[room - 1] = 0;
    return static_cast<int32_t>(std::strlen(out));
}

// The length is measured in `out` because snprintf returns the untruncated length, which would be
// too large for a text cut to kFormRoom - 1.
int32_t CopyAsWritten(const CMorphWord& word, char* out) {
    std::snprintf(out, kFormRoom, "%s", word.GetText());
    return static_cast<int32_t>(std::strlen(out));
}

constexpr int16_t kParadigmGroupAdjectives = 1;
constexpr int16_t kClassBitsCleared = 0xC0;

// A paradigm group 1 reading with 4 class numbers is stored without bits 6 and 7 of the fourth,
// and without the fourth when it becomes 0.
void TrimStoredClasses(_VELT_Article* record) {
    if (record->groupIndex == kParadigmGroupAdjectives && record->classCount == 4) {
        // A fourth number of 0xC5 becomes 0x05 and stays; 0x40 becomes 0 and the count drops to 3.
        record->classes[3] = static_cast<int16_t>(record->classes[3] & ~kClassBitsCleared);
        if (record->classes[3] == 0) record->classCount = 3;
    }
}

} // namespace

// The choice rests on the primary language alone, so 0x0409 and 0x0809 both reach the case 0x09,
// while the full id is still passed on. For any other language `out` is left null.
tagVELTErrorCode CreateLanguageObject(CVELT_IUnknown* outer, CVELT_Object** out, uint16_t langId) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    switch (PrimaryLangId(langId)) {
    case 0x07:
        return CreateObjectDeu(outer, out, langId);
    case 0x09:
        return CreateObjectEng(outer, out, langId);
    case 0x0A:
        return CreateObjectEsp(outer, out, langId);
    case 0x0C:
        return CreateObjectFra(outer, out, langId);
    case 0x10:
        return CreateObjectIta(outer, out, langId);
    case 0x16:
        return CreateObjectPrt(outer, out, langId);
    case 0x19:
        return CreateObjectRus(outer, out, langId);
    case 0x22:
        return CreateObjectUkr(outer, out, langId);
    default:
        return VELT_E_NO_INTERFACE;
    }
}

// Only remembers the path and language; nothing is opened until Open or OpenThesaurus. A path
// longer than path_ is cut.
CVeltBasedFormGenerator::CVeltBasedFormGenerator(const char* path, uint16_t language)
    : language_(language) {
    std::snprintf(path_, sizeof path_, "%s", path ? path : "");
}

CVeltBasedFormGenerator::~CVeltBasedFormGenerator() {
    ReleaseComponents();
}

// The analog component is detached and released first, and the language object is closed only
// after the components have been let go. Whatever is still null is skipped for the object and the
// analog, so this also cleans up after an open that stopped halfway.
void CVeltBasedFormGenerator::ReleaseComponents() {
    if (analog_) {
        (void)analog_->Detach(); // always 0
        ReleaseAndClear(&analog_);
    }
    ReleaseAndClear(&chars_);
    ReleaseAndClear(&morf_);
    ReleaseAndClear(&manager_);
    ReleaseAndClear(&voc_);
    if (object_) {
        (void)object_->Close(); // the object goes either way
        ReleaseAndClear(&object_);
    }
    thesaurus_.Release();
    ready_ = false;
}

// Takes the components from a thesaurus instead of building a language object, so object_ and
// manager_ stay null on this route.
bool CVeltBasedFormGenerator::OpenThesaurus() {
    if (ready_) return true;
    ReleaseComponents();
    if (!thesaurus_.Open(path_, language_) || !thesaurus_.morf) return false;
    // Each pointer gets a reference of its own, because ReleaseComponents releases these members
    // separately from thesaurus_.
    chars_ = AddRefed(thesaurus_.chars);
    voc_ = AddRefed(thesaurus_.voc);
    morf_ = AddRefed(thesaurus_.morf);
    // A failure here leaves the references held and ready_ false; the next open or the destructor
    // releases them.
    if (CreateAnalog(thesaurus_.object, &analog_) != VELT_OK) return false;
    ready_ = true;
    return true;
}

// The steps depend on each other: the manager is made for the language object, the file is opened
// through that object, and the components are then asked from it. An early return leaves what was
// taken for ReleaseComponents to clear.
bool CVeltBasedFormGenerator::Open() {
    if (ready_) return true;
    ReleaseComponents(); // what an earlier failed open took
    if (CreateLanguageObject(nullptr, &object_, language_) != VELT_OK) return false;
    if (CreateCommonManager(nullptr, &manager_, object_) != VELT_OK) return false;
    // The word forms need the paradigms, the ending tree, the packing and the word index; the
    // trigram model and the class alternatives serve only suggestions, which are never asked.
    const ComponentRequest requests[] = {
        {VELT_REQ_MORF, VELT_STORAGE_DICTIONARY, nullptr},
        {VELT_REQ_FLEX, VELT_STORAGE_DICTIONARY, nullptr},
        {VELT_REQ_PACK, VELT_STORAGE_WORKING, ""},
        {VELT_REQ_MAIN_VOC, VELT_STORAGE_DICTIONARY, nullptr},
        {VELT_REQ_END, 0, nullptr},
    };
    if (object_->OpenFile(path_, requests) != VELT_OK) return false;
    chars_ = Component<CVELT_IChar>(object_, VELT_CID_CHAR);
    voc_ = Component<CVELT_IVoc>(object_, VELT_CID_MAIN_VOC);
    morf_ = Component<CVELT_IMorf>(object_, VELT_CID_MORF);
    if (!chars_ || !voc_ || !morf_) return false;
    if (CreateAnalog(object_, &analog_) != VELT_OK) return false;
    ready_ = true;
    return true;
}

// Always yields a text: when the form needs no morphology, or the morphology cannot supply it, the
// word is copied as written. Returns the length; `out` must hold kFormRoom bytes.
int32_t CVeltBasedFormGenerator::GetWordForm(const CMorphWord& word, char* out) const {
    const int32_t form = word.GetForm();
    if (form == articles::kFormAsWritten || form == articles::kNoForm || !ready_)
        return CopyAsWritten(word, out);
    _VELT_Article record;
    if (!word.ToArticleRecord(&record, chars_)) return CopyAsWritten(word, out);
    const int32_t length = GetArticleForm(record, form, out);
    return length < 0 ? CopyAsWritten(word, out) : length;
}

int32_t CVeltBasedFormGenerator::GetArticleForm(const _VELT_Article& record, int32_t form,
                                                char* out) const {
    if (!ready_) return -1;
    // GetFormText takes a non-const pointer, so it works on a copy and the caller's record stays
    // untouched.
    _VELT_Article article = record;
    char internal[kFormRoom] = {};
    if (morf_->GetFormText(&article, form, internal, kFormRoom) != VELT_OK) return -1;
    internal[kFormRoom - 1] = 0;
    return FromInternal(chars_, internal, out, kFormRoom);
}

bool CVeltBasedFormGenerator::GetArticleInfo(const CMorphWord& word, uint8_t* out) const {
    // Cleared first, so every false return leaves zeros in `out`.
    std::memset(out, 0, sizeof(tagArticleInfo));
    _VELT_Article record;
    if (!ready_ || !word.ToArticleRecord(&record, chars_)) return false;
    tagArticleInfo info = {};
    if (morf_->GetArticleInfo(&record, &info) != VELT_OK) return false;
    std::memcpy(out, &info, sizeof info);
    return true;
}

// `out` must have room for kLookupRoom records. The result 0 covers a closed generator, a null or
// overlong text and a word not found.
int32_t CVeltBasedFormGenerator::AnalyseWord(const char* text, _VELT_Article* out) const {
    char internal[sizeof(_VELT_Article::word)];
    if (!ready_ || !text || !ToInternal(chars_, text, internal)) return 0;
    return QueryInternal(internal, out);
}

// Expects text already in the internal code, which lets GetStemVariants look up generated forms
// without converting them.
int32_t CVeltBasedFormGenerator::QueryInternal(const char* internal, _VELT_Article* out) const {
    const tagWordRequest request = {VELT_REQUEST_WORD, 0, 1, internal};
    tagWordResult result = {};
    result.kind = VELT_RESULT_ARTICLES;
    result.slots = kLookupRoom;
    result.bufferSize = kLookupRoom;
    result.buffer = out;
    if (voc_->Query(&request, 0, &result) != VELT_OK) return 0;
    // The reported count may exceed the slots offered, so it is capped to what `out` can hold.
    return static_cast<int32_t>(result.count < kLookupRoom ? result.count : kLookupRoom);
}

// Gives the readings of a word as the index stores them: sorted by text, trimmed, and tied to the
// word's record.
int32_t CVeltBasedFormGenerator::GetArticles(const CMorphWord& word, _VELT_Article* out) const {
    _VELT_Article records[kLookupRoom];
    const int32_t count = AnalyseWord(word.GetText(), records);
    // Neighbours exchanged until a pass exchanges nothing: equal texts keep their order.
    for (bool exchanged = true; exchanged;) {
        exchanged = false;
        for (int32_t i = 0; i + 1 < count; ++i) {
            // The comparison is bounded by the field size, and only a strictly greater text is
            // exchanged. For b, a1, a2, where the last two have equal texts, one pass gives a1,
            // a2, b.
            if (std::strncmp(records[i].word, records[i + 1].word, sizeof records[i].word) > 0) {
                const _VELT_Article kept = records[i];
                records[i] = records[i + 1];
                records[i + 1] = kept;
                exchanged = true;
            }
        }
    }
    for (int32_t i = count - 1; i >= 0; --i) {
        // Every reading carries the index of the word's record, so whichever reading is found
        // leads to the same headword.
        records[i].addInfoIndex = static_cast<int32_t>(word.GetRecordIndex());
        TrimStoredClasses(&records[i]);
    }
    if (count > 0) std::memcpy(out, records, sizeof(_VELT_Article) * static_cast<size_t>(count));
    return count;
}

// Generates the forms of the article, looks each one up again, and keeps readings that differ from
// it only in class number 2. With classes 1, 7, 3 a reading 1, 7, 5 is a variant, 1, 7, 3 is the
// same stem, and 1, 8, 5 is another paradigm.
int32_t CVeltBasedFormGenerator::GetStemVariants(const _VELT_Article& article, _VELT_Article* out,
                                                 int32_t room) const {
    constexpr int32_t kStemNumber = 2;
    // Class number 2 is the third one, so a reading with two or fewer has nothing to compare.
    if (!ready_ || article.classCount <= kStemNumber) return 0;
    _VELT_Article own = article;
    tagVELT_Forms forms;
    if (morf_->GetCasedForms(&own, &forms) != VELT_OK) return 0;
    auto sameParadigm = [&](const _VELT_Article& r) {
        if (r.classCount != article.classCount) return false;
        for (int16_t c = 0; c < r.classCount; ++c)
            if (c != kStemNumber && r.classes[c] != article.classes[c]) return false;
        return r.classes[kStemNumber] != article.classes[kStemNumber];
    };
    int32_t count = 0;
    for (int16_t f = 0; f < forms.count && count < room; ++f) {
        const char* form = forms.forms[f];
        // Empty forms and those starting with the missing-form mark stand for gaps in the paradigm
        // and would only cause pointless lookups.
        if (!form || !form[0] || form[0] == VELT_MISSING_FORM[0]) continue;
        _VELT_Article found[kLookupRoom];
        const int32_t readings = QueryInternal(form, found);
        for (int32_t r = 0; r < readings && count < room; ++r) {
            // Must come before the comparison: the article is expected in the trimmed shape
            // GetArticles gives, and an untrimmed count of 4 would never equal its 3.
            TrimStoredClasses(&found[r]);
            if (!sameParadigm(found[r])) continue;
            bool known = false;
            // Several forms usually lead back to the same stem, so a pair of class number and text
            // already in `out` is not added twice.
            for (int32_t k = 0; k < count && !known; ++k)
                known = out[k].classes[kStemNumber] == found[r].classes[kStemNumber] &&
                        std::strncmp(out[k].word, found[r].word, sizeof out[k].word) == 0;
            if (known) continue;
            out[count] = found[r];
            // The variant points to the same record as the article it came from.
            out[count].addInfoIndex = article.addInfoIndex;
            ++count;
        }
    }
    return count;
}

// Puts the forms of every reading one after another in a single array, each with its terminator,
// and returns their number. Equal forms are not merged. The caller frees the array with delete[],
// also when the result is 0, since it is allocated even then.
int32_t CVeltBasedFormGenerator::CollectAllForms(const char* text, char** out) const {
    *out = nullptr;
    _VELT_Article records[kLookupRoom];
    const int32_t count = AnalyseWord(text, records);
    int64_t room = kFormListRoom;
    char* list = ARTICLE_NEW_ARRAY(char, room);
    int64_t used = 0;
    int32_t forms = 0;
    try {
        for (int32_t r = 0; r < count; ++r) {
            tagVELT_Forms found;
            if (morf_->GetCasedForms(&records[r], &found) != VELT_OK) continue;
            for (int16_t f = 0; f < found.count; ++f) {
                const char* form = found.forms[f];
                if (!form || !form[0] || form[0] == VELT_MISSING_FORM[0]) continue;
                char external[kFormRoom];
                const int32_t length = FromInternal(chars_, form, external, kFormRoom);
                // Room for this form, its terminator and the list's closing empty text.
                while (used + length + 2 > room) {
                    // If this throws, `list` still points to the old block, which the handler
                    // below frees.
                    char* grown = ARTICLE_NEW_ARRAY(char, room * 2);
                    std::memcpy(grown, list, static_cast<size_t>(used));
                    delete[] list;
                    list = grown;
                    room *= 2;
                }
                std::memcpy(list + used, external, static_cast<size_t>(length) + 1);
                used += length + 1;
                ++forms;
            }
        }
        // The final array is cut to size: forms of 4 and 5 characters use 5 + 6 = 11 bytes, so 13
        // are allocated.
        char* shrunk = ARTICLE_NEW_ARRAY(char, used + 2);
        std::memcpy(shrunk, list, static_cast<size_t>(used));
        delete[] list;
        list = shrunk;
    } catch (...) {
        delete[] list;
        throw;
    }
    *out = list;
    return forms;
}

// Tries the label as given, then once more without a final dot. `code` may be null; otherwise it
// receives the code found, or -1.
bool CVeltBasedFormGenerator::IsPartOfSpeechLabel(const char* label, int16_t* code) const {
    int16_t found = -1;
    if (ready_ && label) {
        size_t length = 0;
        // The scan stops at 256 bytes, so a longer label is refused without reading further.
        while (length < 256 && label[length])
            ++length;
        if (length < 256) {
            // The morphology compares whole labels, and writes its abbreviations without the
            // final dot the article notation puts after them («сущ.»).
            if (morf_->ParseClassLabel(label, static_cast<int16_t>(length), &found) != VELT_OK)
                found = -1;
            // A label consisting of the dot alone is not retried, as nothing would be left of it.
            if (found == -1 && length > 1 && label[length - 1] == '.' &&
                morf_->ParseClassLabel(label, static_cast<int16_t>(length - 1), &found) != VELT_OK)
                found = -1;
        }
    }
    if (code) *code = found;
    return found != -1;
}

bool CVeltBasedFormGenerator::DescribeArticleInfo(const uint8_t* info, char* out) const {
    out[0] = 0;
    if (!ready_) return false;
    tagArticleInfo record;
    // Copied rather than cast, because the bytes may come from a place not aligned for the
    // structure.
    std::memcpy(&record, info, sizeof record);
    return morf_->DescribeArticle(nullptr, &record, 1049, nullptr, out, 0, kFormRoom) == VELT_OK;
}

// True when some reading of the first text and some reading of the second have the same stored
// word. The whole fixed-size field is compared, not just the part up to the terminator. If either
// text has no reading the answer is false.
bool CVeltBasedFormGenerator::ShareAnalysis(const char* first, const char* second) const {
    if (!ready_ || !first || !second) return false;
    CMorphWord a(0, first, 0, 1049, nullptr, 0, 0, 0);
    CMorphWord b(0, second, 0, 1049, nullptr, 0, 0, 0);
    _VELT_Article ra[kLookupRoom], rb[kLookupRoom];
    const int32_t na = GetArticles(a, ra);
    const int32_t nb = GetArticles(b, rb);
    for (int32_t i = 0; i < na; ++i)
        for (int32_t j = 0; j < nb; ++j)
            if (std::memcmp(ra[i].word, rb[j].word, sizeof ra[i].word) == 0) return true;
    return false;
}

bool CVeltBasedFormGenerator::AreClassesCompatible(const _VELT_Article* a,
                                                   const _VELT_Article* b) const {
    if (!analog_ || !a || !b) return false;
    tagAnalysisItem first = {}, second = {};
    first.article = *a;
    second.article = *b;
    int32_t compatible = 0;
    // The call succeeding is not enough; the flag it fills has to be 1 as well.
    return analog_->AreClassesCompatible(&first, &second, 1, &compatible) == VELT_OK &&
           compatible == 1;
}

// The source and target readings go in as analysis items and the word as a query. The forms come
// back packed in one buffer and are split into separate texts, which the caller frees with
// FreeAnalogousForms and the returned count.
int32_t CVeltBasedFormGenerator::BuildAnalogousForms(const char* word, const _VELT_Article& source,
                                                     const _VELT_Article& target,
                                                     char*** out) const {
    *out = nullptr;
    if (!ready_ || !analog_ || !word) return 0;
    tagAnalysisItem sourceItem = {}, targetItem = {};
    sourceItem.article = source;
    targetItem.article = target;
    tagMatchQuery query = {};
    if (!ToInternal(chars_, word, query.word)) return 0;
    PrepareQueryText(&query, chars_, 0);
    char list[kAnalogousFormsRoom];
    int32_t size = kAnalogousFormsRoom;
    if (analog_->GetAnalogousForms(&sourceItem, &targetItem, &query, kAnalogousFormsWanted, list,
                                   &size) != VELT_OK)
        return 0;
    int32_t count = 0;
    // The list ends at an empty text or at `size`, whichever comes first. For "ab", "cde" and an
    // empty text the positions are 0, 3 and 7, which counts 2.
    for (int32_t at = 0; at < size && list[at];
         at += static_cast<int32_t>(std::strlen(list + at)) + 1)
        ++count;
    // Returning here keeps `out` null, so a result of 0 leaves nothing to free.
    if (count == 0) return 0;
    char** forms = ARTICLE_NEW_ARRAY(char*, count);
    int32_t made = 0;
    try {
        for (int32_t at = 0; made < count; at += static_cast<int32_t>(std::strlen(list + at)) + 1) {
            const size_t length = std::strlen(list + at);
            forms[made] = ARTICLE_NEW_ARRAY(char, length + 1);
            std::memcpy(forms[made], list + at, length + 1);
            // Counted only once its text is in place, so that after a throw the handler frees just
            // the finished entries.
            ++made;
        }
    } catch (...) {
        FreeAnalogousForms(forms, made);
        throw;
    }
    *out = forms;
    return count;
}

// Null is accepted. The count must be the one returned with the array, since every entry below it
// is deleted.
void FreeAnalogousForms(char** forms, int32_t count) {
    if (!forms) return;
    for (int32_t i = 0; i < count; ++i)
        delete[] forms[i];
    delete[] forms;
}

// `out` must hold kWideInputRoom bytes. True means that one of the two code pages took the text,
// without telling which.
bool WideToCodePage1251(const char16_t* text, char* out, bool fold) {
    out[0] = 0;
    if (!text) return false;
    bool exact = UnicodeToAnsi(out, text, kWideInputRoom, 1251) >= 0;
    // The second attempt overwrites what the failed one left in `out`.
    if (!exact) exact = UnicodeToAnsi(out, text, kWideInputRoom, 1252) >= 0;
    out[kWideInputRoom - 1] = 0;
    if (fold) {
        // In code page 1251 this replaces ё and Ё with е, so both spellings give the same bytes;
        // the capital comes out small too.
        for (char* p = out; *p; ++p)
            if (static_cast<unsigned char>(*p) == 0xB8 || static_cast<unsigned char>(*p) == 0xA8)
                *p = static_cast<char>(0xE5);
    }
    return exact;
}

// A higher result ranks first. The base is 127 minus the first position of the value in the table:
// 6 gives 127, 0 gives 122, 3 gives 114, and a value not listed gives 0. Flags then lower it
// within some values.
int32_t RankArticleInfo(const uint8_t* info) {
    int32_t value;
    uint32_t flags;
    std::memcpy(&value, info, sizeof value);
    std::memcpy(&flags, info + 4, sizeof flags);
    static const int32_t kOrder[] = {6, 7, 14, 4, 5, 0, 0, 0, 0, 0, 2, 2, 1, 3, 3, 12, 13};
    int32_t rank = 0;
    for (int32_t i = 0; i < static_cast<int32_t>(sizeof kOrder / sizeof kOrder[0]); ++i) {
        if (kOrder[i] == value) {
            rank = 127 - i;
            break;
        }
    }
    const bool f10 = flags & 0x10, f20 = flags & 0x20, f40 = flags & 0x40;
    // These deductions are not exclusive but add up: 0x10 alone gives 122 - 3 = 119, while 0x10
    // with 0x20 gives 122 - 1 - 4 = 117.
    if (value == 0) {
        if (f10 && f20) rank -= 1;
        if (f10 && f40) rank -= 2;
        if (f10 && !f20) rank -= 3;
        if (f20) rank -= 4;
        if (f40 && !f10) rank -= 5;
    } else if (value == 2) {
        // The base of value 2 is 117, so it ends at 116 with flag 0x10 and at 115 without.
        rank -= f10 ? 1 : 2;
    } else if (value == 3) {
        rank -= (flags & 0x0C) ? 1 : 2;
    }
    return rank;
}
