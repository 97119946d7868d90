// CDictionaryTable: the state and the work of the dictionary server object, without COM: the
// table of opened dictionaries (256 slots, used from 0 upward without gaps), the top index, the
// last search and the server lock, with the nine operations of the server's interface. lexhost's
// COM object checks nothing itself and hands each call here, turning the texts into BSTRs; the
// tests drive the same code natively.
//
// What must stay true:
//  - Arguments are checked before any conversion: a missing text is an argument error, never
//    converted.
//  - Every operation holds the lock as a whole (the picture and the description check their
//    arguments first) and releases it on every return.
//  - An engine failure never leaves an operation: an exhausted heap answers kOutOfMemory, an
//    article error kFail; the table, the top index and the last search stay, and a failed search
//    finds nothing.
//  - A path answers its old index. A slot whose open failed is opened anew and answers whether
//    it opens now; a slot that opened is never reopened.
#pragma once

#include <cstdint>
#include <memory>

#include "base/lock.h"
#include "dictionaries/articles/articlexml.h"
#include "dictionaries/server/dictprocessor.h"

// Results, with the HRESULT values the server's interface answers.
namespace dictresult {
inline constexpr int32_t kOk = 0;
inline constexpr int32_t kPointer = static_cast<int32_t>(0x80004003u);     // E_POINTER
inline constexpr int32_t kInvalidArg = static_cast<int32_t>(0x80070057u);  // E_INVALIDARG
inline constexpr int32_t kFail = static_cast<int32_t>(0x80004005u);        // E_FAIL
inline constexpr int32_t kOutOfMemory = static_cast<int32_t>(0x8007000Eu); // E_OUTOFMEMORY
inline constexpr int32_t kTooManyOpenFiles =
    static_cast<int32_t>(0x80030004u); // STG_E_TOOMANYOPENFILES
} // namespace dictresult

// The document a search result is written into: its "articles" element and its own
// serialisation (MSXML's in lexhost).
class IResultDocument : public IArticleXmlDocument {
public:
    // The "articles" element the articles are appended to; none when the document lacks it.
    virtual CArticleXmlNode* GetArticlesElement() = 0;
    // The whole document as text; false when it cannot be given.
    virtual bool GetXml(DictionaryText* out) = 0;
};

class CDictionaryTable {
public:
    static constexpr int32_t kSlots = 256;
    static constexpr int32_t kPathMax = 260;
    static constexpr int32_t kSearchTextRoom = 260;

    CDictionaryTable();
    ~CDictionaryTable();
    CDictionaryTable(const CDictionaryTable&) = delete;
    CDictionaryTable& operator=(const CDictionaryTable&) = delete;

    // The path's index in *index (-1 on a failure before a slot was taken).
    int32_t OpenDictionary(const char16_t* path, int32_t* index);
    int32_t SearchPhrase(int32_t dictionary, const char16_t* text, int32_t cursor, int32_t* found);
    // The last search's articles, ranked, written into the document: *present tells whether
    // out holds the document's text (none before a search, after one that found nothing, or
    // without a document).
    int32_t GetXMLSearchResult(IResultDocument* document, DictionaryText* out, bool* present);
    int32_t GetSurrounding(int32_t dictionary, const char16_t* text, int32_t* count, int32_t* match,
                           DictionaryList* list);
    int32_t GetFastTyping(int32_t dictionary, const char16_t* input, DictionaryList* list,
                          int32_t* count);
    int32_t SuggestPhrase(int32_t dictionary, const char16_t* phrase, DictionaryList* list,
                          int32_t* found);
    // The picture (size + 1 bytes) when *size was at least its size; *size becomes its size.
    int32_t GetDictionaryImage(int32_t dictionary, std::unique_ptr<uint8_t[]>* image,
                               int32_t* size);
    // *present tells whether the dictionary has a description.
    int32_t GetDictionaryDescription(int32_t dictionary, DictionaryText* out, bool* present);
    int32_t CloseAllDictionaries();

    int32_t GetTopIndex() const { return top_; }

private:
    struct Slot {
        char16_t path[kPathMax + 1] = {};
        std::unique_ptr<CDictionaryProcessor> processor;
    };
    bool IsValid(int32_t dictionary) const { return dictionary >= 0 && dictionary <= top_; }
    int32_t OpenSlot(const char16_t* path, int32_t* index);
    int32_t Search(int32_t dictionary, const char16_t* text, int32_t cursor, int32_t* found);
    int32_t WriteSearchResult(IResultDocument* document, DictionaryText* out, bool* present);
    // A headword list: the checks (`outsGiven`: every out pointer is there), the lock, the text
    // folded, then the request.
    template <class Ask>
    int32_t ListHeadwords(int32_t dictionary, const char16_t* text, bool outsGiven, Ask&& ask);

    VeltLock lock_;
    std::unique_ptr<Slot[]> slots_;
    int32_t top_ = -1;
    CDictionaryProcessor* lastProcessor_ = nullptr;
    char lastText_[kSearchTextRoom] = {};
    int32_t lastCursor_ = 0;
    int32_t lastFound_ = 0;
};
