// The host's lookup with the process-wide synonym cache: a repeated lookup of the word found last
// converts again without searching; a word not found gives its neighbouring headwords.
#include <cstring>

#include "engines/thesaurus/converter.h"
#include "engines/thesaurus/thesaurus.h"

namespace {

constexpr int32_t kCachedWordRoom = 1024;

// Both belong to the function set's lock, as the engine does.
struct SynonymCache {
    CObjectCollection<CSynonym>* collection = nullptr;
    char word[kCachedWordRoom] = {};
};

SynonymCache& Cache() {
    static SynonymCache cache;
    return cache;
}

// Empties the collection and forgets its word: a collection emptied for another word holds
// none of the cached word's synonyms.
void EmptyCache(SynonymCache& cache) {
    cache.word[0] = '\0';
    if (!cache.collection) return;
    while (cache.collection->GetCount() > 0)
        (void)cache.collection->RemoveAt(cache.collection->GetCount() - 1, false); // in range
}

// Keeps the first `items` terminated entries of the text and clears the rest; answers `items`.
int32_t KeepItems(char16_t* text, int32_t chars, int32_t items) {
    if (items < 0) items = 0;
    int32_t at = 0;
    for (int32_t kept = 0; kept < items && at < chars; ++kept) {
        while (at < chars && text[at])
            ++at;
        ++at;
    }
    for (int32_t i = at; i < chars; ++i)
        text[i] = 0;
    return items;
}

} // namespace

void ClearSynonymCache() {
    SynonymCache& cache = Cache();
    delete cache.collection;
    cache.collection = nullptr;
    cache.word[0] = '\0';
}

int32_t CThesaurus::LookUp(char* word, int32_t mode, ThesaurusResult* result, int32_t selector) {
    SynonymCache& cache = Cache();
    if (!cache.collection) cache.collection = ARTICLE_NEW(CObjectCollection<CSynonym>);
    int32_t code = kThesaurusFound;
    // The cache keeps the word as the host wrote it: the search lowers it and reads ё as е in
    // place, and a key of the searched text would never match the next ask of a word with ё.
    char asked[kCachedWordRoom] = {};
    if (word) std::strncpy(asked, word, kCachedWordRoom - 1);
    if (word && *word && std::strcmp(asked, cache.word) == 0) {
        // The converter gets the text a search would have left.
        NormaliseWord(word);
        code = kThesaurusNoArticle;
    } else {
        EmptyCache(cache);
        if (!word || Search(word) == 0) {
            if (result) {
                const int32_t chars = result->textSize / 2;
                int32_t count = ListNeighbours(word, result->text, chars);
                // The host reads one code per item: no more items than its code array holds.
                if (count > result->codeCapacity)
                    count = KeepItems(result->text, chars, result->codeCapacity);
                result->itemCount = count;
                if (result->codes)
                    for (int32_t i = 0; i < result->codeCapacity; ++i)
                        result->codes[i] = thescode::Variant;
            }
            return kThesaurusNotFound;
        }
        if (!CollectSynonyms(cache.collection)) return kThesaurusNoArticle;
        std::memcpy(cache.word, asked, kCachedWordRoom);
    }
    CSynonymsConverter converter(cache.collection, meaningCount_, word, generator_.get());
    if (converter.Convert(mode, result, selector)) code = kThesaurusFound;
    if (result && result->text && result->textSize >= 2 && result->text[0] != 0 &&
        result->itemCount != 0) {
        const int32_t chars = result->textSize / 2;
        int32_t last = 0;
        for (int32_t i = 0; i < chars; ++i)
            if (result->text[i] != 0) last = i;
        result->usedLength = last + 1;
    }
    return code;
}
