/*
 * Keeps a table of opened dictionaries and runs searches, headword lists, image and description
 * requests on them. OpenDictionary gives out the index that later calls name. SearchPhrase stores
 * its processor, text, cursor and hit count, and GetXMLSearchResult builds the article document
 * from these, so it answers for the latest search in the table. One lock covers the slots and that
 * stored search, and Guarded turns engine exceptions into result codes. CloseAllDictionaries drops
 * both together, so indexes from before it must not be used afterwards.
 */
#include "dictionaries/server/dictionarytable.h"

#include <cstring>
#include <new>

#include "dictionaries/articles/documentarticle.h"
#include "dictionaries/articles/formgenerator.h"
#include "dictionaries/articles/objectcollection.h"

namespace {

using namespace dictresult;

// Runs the work, turning what the engine raises into the operation's result.
template <class Work> int32_t Guarded(Work&& work) {
    // The work's own result passes through unchanged, and an exception that none of these handlers
    // matches goes on to the caller.
    try {
        return work();
    } catch (const CContext_OutOfMemoryException&) {
        return kOutOfMemory;
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    } catch (const CArticleException&) {
        return kFail;
    }
}

// The text in code page 1251 (1252 when 1251 lacks a character), at most 259 bytes.
void Convert(const char16_t* text, char* out, bool fold) {
    // A character neither code page holds becomes the default character and is searched so,
    // as any other unknown text: it finds nothing.
    (void)WideToCodePage1251(text, out, fold);
}

// Compares unit by unit, so two spellings of one file, such as another letter case, count as
// different paths. Paths that agree in their first max units count as the same, since a slot
// stores no more than that.
bool SamePath(const char16_t* a, const char16_t* b, int32_t max) {
    for (int32_t i = 0; i < max; ++i) {
        if (a[i] != b[i]) return false;
        if (a[i] == 0) return true;
    }
    return true;
}

} // namespace

// The slots are allocated at once and reused; top_ is the index of the last one in use, -1 when
// none is.
CDictionaryTable::CDictionaryTable() : slots_(new Slot[kSlots]) {}

CDictionaryTable::~CDictionaryTable() = default;

int32_t CDictionaryTable::OpenDictionary(const char16_t* path, int32_t* index) {
    if (!path || !index) return kPointer;
    VeltLockHold hold(lock_);
    *index = -1;
    return Guarded([&] { return OpenSlot(path, index); });
}

// Looks through the used slots first, so opening a path again gives the same index instead of a
// second processor. The caller must hold lock_.
int32_t CDictionaryTable::OpenSlot(const char16_t* path, int32_t* index) {
    for (int32_t i = 0; i <= top_; ++i) {
        Slot& slot = slots_[i];
        if (!SamePath(slot.path, path, kPathMax)) continue;
        *index = i;
        if (slot.processor->IsOpened()) return kOk;
        // A dictionary that did not open answers whether it opens now, never a success it
        // does not have.
        return slot.processor->Open() ? kOk : kFail;
    }
    // With 4 slots, for example, top_ is 3 when all are used, and 3 + 1 >= 4 refuses the next
    // path.
    if (top_ + 1 >= kSlots) return kTooManyOpenFiles;
    Slot& slot = slots_[top_ + 1];
    // Made before top_ is raised: if this throws, the slot still counts as unused and the next
    // open takes it again.
    slot.processor = std::make_unique<CDictionaryProcessor>(path);
    int32_t length = 0;
    for (; length < kPathMax && path[length]; ++length)
        slot.path[length] = path[length];
    // The copy can stop at kPathMax, so the path array needs room for kPathMax + 1 units.
    slot.path[length] = 0;
    *index = ++top_;
    // A failed open still keeps its slot and index, so a retry with the same path finds this slot
    // above and tries again.
    return slot.processor->Open() ? kOk : kFail;
}

int32_t CDictionaryTable::SearchPhrase(int32_t dictionary, const char16_t* text, int32_t cursor,
                                       int32_t* found) {
    VeltLockHold hold(lock_);
    // Checked under the lock, since another thread may open or close dictionaries until it is
    // held.
    if (!IsValid(dictionary) || !text || !found) return kInvalidArg;
    return Guarded([&] { return Search(dictionary, text, cursor, found); });
}

int32_t CDictionaryTable::Search(int32_t dictionary, const char16_t* text, int32_t cursor,
                                 int32_t* found) {
    // Borrowed from the slot, which owns it; CloseAllDictionaries clears this pointer before it
    // destroys the processors.
    lastProcessor_ = slots_[dictionary].processor.get();
    // Reset before the steps that may throw, so that GetXMLSearchResult cannot pair the new
    // processor with the hit count of an earlier search.
    lastFound_ = 0; // a search that fails finds nothing
    *found = 0;
    // Not folded, unlike the text of the headword lists. The converted text is kept because
    // WriteSearchResult hands it to the articles.
    Convert(text, lastText_, false);
    lastCursor_ = cursor;
    lastFound_ = lastProcessor_->Search(lastText_, cursor);
    *found = lastFound_;
    return kOk;
}

int32_t CDictionaryTable::GetXMLSearchResult(IResultDocument* document, DictionaryText* out,
                                             bool* present) {
    if (!out || !present) return kInvalidArg;
    VeltLockHold hold(lock_);
    *out = DictionaryText();
    *present = false;
    const int32_t result = Guarded([&] { return WriteSearchResult(document, out, present); });
    // The work may have failed after it began to fill the outputs, so they are emptied again.
    if (result != kOk) {
        *out = DictionaryText();
        *present = false;
    }
    return result;
}

int32_t CDictionaryTable::WriteSearchResult(IResultDocument* document, DictionaryText* out,
                                            bool* present) {
    // No search yet, or one without hits, is a success with present left false.
    if (!lastProcessor_ || lastFound_ == 0) return kOk;
    // The articles share this generator: declared first, it outlives them.
    std::unique_ptr<CVeltBasedFormGenerator> generator;
    CObjectCollection<CDocumentArticle> articles;
    (void)lastProcessor_->GetArticles(&articles, &generator); // none read: an empty document
    for (int32_t i = 0; i < articles.GetCount(); ++i) {
        CDocumentArticle* article = articles.GetAt(i);
        // Text and cursor both come from the stored search, so relevance is judged against what
        // SearchPhrase was given.
        article->searchText = lastText_;
        article->ComputeRelevance(lastCursor_);
    }
    // Without a document, or one that cannot take the articles, the answer is a null string.
    CArticleXmlNode* root = document ? document->GetArticlesElement() : nullptr;
    if (!root) return kOk;
    // Sorted before writing, because the elements are appended in collection order and that fixes
    // their order in the document.
    articles.Sort(true);
    for (int32_t i = 0; i < articles.GetCount(); ++i) {
        CArticleXmlNode* element = articles.GetAt(i)->WriteXml(document);
        if (!element) continue; // an article the document cannot make is left out
        const bool appended = document->AppendChild(root, element);
        // Gives up this method's hold whether or not the append worked, so it has to come before
        // the return below.
        document->Release(element);
        // A refused append ends the work with present still false: the caller gets no text rather
        // than a part of the articles.
        if (!appended) return kOk;
    }
    *present = document->GetXml(out);
    return kOk;
}

// The common frame of the three list calls: it takes the lock, checks the arguments, folds the
// text and runs ask on the chosen processor. Each caller passes the test of its own output
// pointers as outsGiven, so ask can write through them without checking. When the arguments are
// refused, ask does not run and the outputs keep their old values.
template <class Ask>
int32_t CDictionaryTable::ListHeadwords(int32_t dictionary, const char16_t* text, bool outsGiven,
                                        Ask&& ask) {
    VeltLockHold hold(lock_);
    if (!IsValid(dictionary) || !text || !outsGiven) return kInvalidArg;
    return Guarded([&] {
        // Lives on the stack, so ask may use the text only while it runs.
        char converted[kSearchTextRoom];
        Convert(text, converted, true);
        ask(*slots_[dictionary].processor, converted);
        return kOk;
    });
}

// The count can exceed the width asked for: the data test asks the processor for 100 and gets 101
// entries, with the match at 50.
int32_t CDictionaryTable::GetSurrounding(int32_t dictionary, const char16_t* text, int32_t* count,
                                         int32_t* match, DictionaryList* list) {
    return ListHeadwords(dictionary, text, count && match && list,
                         [&](CDictionaryProcessor& processor, const char* converted) {
                             *count = processor.GetSurrounding(
                                 converted, list, CDictionaryProcessor::kSurroundingWidth, match);
                         });
}

int32_t CDictionaryTable::GetFastTyping(int32_t dictionary, const char16_t* input,
                                        DictionaryList* list, int32_t* count) {
    return ListHeadwords(dictionary, input, list && count,
                         [&](CDictionaryProcessor& processor, const char* converted) {
                             *count = processor.GetFastTyping(converted, list);
                         });
}

int32_t CDictionaryTable::SuggestPhrase(int32_t dictionary, const char16_t* phrase,
                                        DictionaryList* list, int32_t* found) {
    return ListHeadwords(dictionary, phrase, list && found,
                         [&](CDictionaryProcessor& processor, const char* converted) {
                             *found = processor.SuggestPhrase(converted, list);
                         });
}

int32_t CDictionaryTable::GetDictionaryImage(int32_t dictionary, std::unique_ptr<uint8_t[]>* image,
                                             int32_t* size) {
    // Checked before the lock: the top index only grows while dictionaries stay open.
    if (!image || !size || dictionary < 0) return kInvalidArg;
    VeltLockHold hold(lock_);
    // The test above rules out only negative indexes; the upper end depends on the table and needs
    // the lock.
    if (!IsValid(dictionary)) return kInvalidArg;
    // The caller becomes the owner of the image. The result is kOk whatever GetImage returned, so
    // the caller has to look at the image itself.
    return Guarded([&] {
        *image = slots_[dictionary].processor->GetImage(size);
        return kOk;
    });
}

int32_t CDictionaryTable::GetDictionaryDescription(int32_t dictionary, DictionaryText* out,
                                                   bool* present) {
    if (!out || !present || dictionary < 0) return kInvalidArg;
    VeltLockHold hold(lock_);
    if (!IsValid(dictionary)) return kInvalidArg;
    *present = false;
    // Present was set to false just before, so it stays false if GetDescription throws.
    return Guarded([&] {
        *present = slots_[dictionary].processor->GetDescription(out);
        return kOk;
    });
}

int32_t CDictionaryTable::CloseAllDictionaries() {
    VeltLockHold hold(lock_);
    // The stored search goes first, as its processor is one of those destroyed below.
    lastProcessor_ = nullptr;
    lastFound_ = 0;
    lastText_[0] = 0;
    for (int32_t i = 0; i <= top_; ++i) {
        slots_[i].processor.reset();
        slots_[i].path[0] = 0;
    }
    // Lowered only after the loop, which still needs the old value; the next open starts again at
    // slot 0.
    top_ = -1;
    return kOk;
}
