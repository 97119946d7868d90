/*
 * Opens a thesaurus file through a chain of component objects and queries its word index for the
 * articles of a word. Open must succeed before Lookup finds anything; Lookup converts the word to
 * the internal letter code and keeps the hits in the searcher, and GetResults copies them out
 * until the next Lookup replaces them. The component references are held together in one struct,
 * so a partly failed open and the destructor share the same cleanup.
 */
#include "dictionaries/articles/lexsearcher.h"

#include <cstdio>
#include <cstring>

#include "dictionaries/articles/thesdic.h"
#include "store/charclass/charclass.h"
#include "morph/langobject.h"
#include "morph/morftables.h"
#include "store/vocabulary.h"
#include "store/vocmanager.h"

namespace {

// A success code with a null pointer counts as a failure too. The reference obtained belongs to
// the caller, who gives it back in Release.
template <class T> T* Component(CVELT_IUnknown* object, VELT_IID id) {
    void* out = nullptr;
    if (object->QueryInterface(id, &out) != VELT_OK || !out) return nullptr;
    return static_cast<T*>(static_cast<CVELT_IUnknown*>(out));
}

} // namespace

bool ThesaurusComponents::Open(const char* path, uint16_t language) {
    Release(); // what an earlier failed open took
    CVELT_ObjectThes* thesaurus = nullptr;
    if (CreateObjectThes(nullptr, &thesaurus, language) != VELT_OK) return false;
    object = thesaurus;
    if (CreateCommonManager(nullptr, &manager, object) != VELT_OK) return false;
    // The request list has no count; the end entry closes it.
    const ComponentRequest requests[] = {
        {VELT_REQ_SYNONYMS, VELT_STORAGE_DICTIONARY, nullptr},
        {VELT_REQ_END, 0, nullptr},
    };
    if (object->OpenFile(path, requests) != VELT_OK) return false;
    synonyms = Component<CVELT_IThesDic>(object, VELT_CID_SYNONYMS);
    if (!synonyms) return false;
    chars = Component<CVELT_IChar>(object, VELT_CID_CHAR);
    if (!chars) return false;
    // The sub-dictionary drops its word index on every Release: this reference is our own.
    voc = Component<CVELT_IVoc>(synonyms, VELT_CID_MAIN_VOC);
    if (!voc) return false;
    morf = Component<CVELT_IMorf>(object, VELT_CID_MORF); // may be missing
    return true;
}

// The components go before the object they were obtained from, and the object is closed before its
// last reference is dropped. Cleared pointers make a repeated call harmless.
void ThesaurusComponents::Release() {
    ReleaseAndClear(&chars);
    ReleaseAndClear(&morf);
    ReleaseAndClear(&manager);
    ReleaseAndClear(&voc);
    ReleaseAndClear(&synonyms);
    if (object) {
        (void)object->Close(); // the object goes either way
        ReleaseAndClear(&object);
    }
}

CLexSearcher::CLexSearcher(const char* path, uint16_t language) : language_(language) {
    std::snprintf(path_, sizeof path_, "%s", path ? path : "");
}

CLexSearcher::~CLexSearcher() {
    parts_.Release();
}

// Repeated calls after a success do nothing; after a failure the next call tries again from the
// start.
bool CLexSearcher::Open() {
    if (ready_) return true;
    ready_ = parts_.Open(path_, language_);
    return ready_;
}

void CLexSearcher::GetSectionInfo(FileInfoRecord* out) const {
    // The slot is the distance from the first id, so the ids must stay consecutive and the caller
    // must provide a record for each. Without an open dictionary the records are all zero.
    for (VELT_IID id = VELT_CID_REFS; id <= VELT_CID_XMLDESCR; ++id) {
        FileInfoRecord& record = out[id - VELT_CID_REFS];
        std::memset(&record, 0, sizeof record);
        if (parts_.synonyms) (void)parts_.synonyms->GetSectionInfo(id, &record); // 0 with a record
    }
}

int32_t CLexSearcher::Lookup(const char* word) {
    count_ = 0;
    if (!ready_ || !word) return 0;
    const size_t length = std::strlen(word);
    char internal[sizeof(_VELT_Article::word)];
    // The word and its terminator must fit the article's word field; a longer word counts as not
    // found instead of being cut.
    if (length >= sizeof internal) return 0;
    std::memcpy(internal, word, length + 1);
    parts_.chars->ToInternalText(word, internal);
    internal[sizeof internal - 1] = 0;
    const tagWordRequest request = {VELT_REQUEST_WORD, 0, 1, internal};
    tagWordResult result = {};
    result.kind = VELT_RESULT_ARTICLES;
    result.slots = result.bufferSize = kFoundRoom;
    result.buffer = found_;
    if (parts_.voc->Query(&request, 0, &result) != VELT_OK) return 0;
    // The index may report more hits than the buffer holds: 27 hits are stored as 20.
    count_ = static_cast<int32_t>(result.count < kFoundRoom ? result.count : kFoundRoom);
    return count_;
}

int32_t CLexSearcher::GetResults(_VELT_Article* out, int32_t max, bool convert) const {
    // With 5 stored records a max of 3 gives 3, and a negative max gives 0.
    const int32_t n = count_ < max ? count_ : (max > 0 ? max : 0);
    for (int32_t i = 0; i < n; ++i) {
        out[i] = found_[i];
        if (convert && parts_.chars) {
            char external[sizeof(_VELT_Article::word) + 1] = {};
            parts_.chars->FromInternalText(found_[i].word, external, sizeof external);
            // The field is cleared and its last byte left out of the copy, so the word stays
            // terminated.
            std::memset(out[i].word, 0, sizeof out[i].word);
            std::memcpy(out[i].word, external, sizeof out[i].word - 1);
        }
    }
    return n;
}

void LowerCaseThroughClass(CVELT_IChar* chars, char* text) {
    if (!chars || !text) return;
    const size_t length = std::strlen(text);
    // The conversion buffers have this fixed size, terminator included, so a longer text is left
    // alone.
    if (length >= static_cast<size_t>(kLowerCaseRoom)) return;
    char internal[kLowerCaseRoom] = {};
    char external[kLowerCaseRoom] = {};
    chars->ToInternalText(text, internal);
    chars->ToLower(internal);
    chars->FromInternalText(internal, external, kLowerCaseRoom);
    // The normalised text never runs past the text's own length.
    const size_t normalised = std::strlen(external);
    const size_t kept = normalised < length ? normalised : length;
    std::memcpy(text, external, kept);
    text[kept] = '\0';
}
