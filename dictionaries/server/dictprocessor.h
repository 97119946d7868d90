// CDictionaryProcessor: one opened explanatory or thesaurus dictionary of the dictionary server.
// It searches a phrase at a cursor position through the word index and the REFS headword
// records, reads the articles found from DOCS, and answers the headword lists (surroundings,
// fast typing, suggestions), the picture and the description.
//
// The file: the synonym sub-dictionary "SYNDIC" with VOCW, REFS, DOCS, TITLES and optionally
// IMAGE and XMLDESCR. The first 10 bytes of REFS tell the form: "Tervalonic" means plain (REFS,
// DOCS and TITLES as they are; the file stays open and records are read in place), anything
// else packed (each one LZO1X block, unpacked once at open, at most 32 MiB each; a block that
// does not unpack counts as empty). TITLES: a 32-bit count, then per headword a 16-bit length
// (1 to 256) and the bytes in code page 1251; the list ends at the first bad length and keeps
// what it read.
//
// Texts in are code page 1251; lists out are UTF-16 entries, each ended by a zero, with their
// count. Allocation failures raise CContext_OutOfMemoryException; the call's result table is
// then empty, and everything opened stays usable. No locks: the server serialises the calls.
#pragma once

#include <cstdint>
#include <memory>

#include "base/files.h"
#include "dictionaries/articles/articlebase.h"
#include "dictionaries/articles/objectcollection.h"
#include "morph/article.h"
#include "store/container/file.h"

class CLexSearcher;
class CVeltBasedFormGenerator;
class CDocumentArticle;
class CAdditionalInformation;

// UTF-16 text the processor hands out: `length` characters (the list's zeros included).
struct DictionaryText {
    std::unique_ptr<char16_t[]> text;
    int32_t length = 0;
};

// A list: entries each followed by a zero character, and their number.
struct DictionaryList : DictionaryText {
    int32_t count = 0;
};

class CDictionaryProcessor {
public:
    static constexpr int32_t kResultRoom = 65536;
    static constexpr int32_t kLinkRoom = 65536;
    static constexpr int32_t kQueryWordsMax = 32;
    static constexpr int32_t kSearchTextMax = 250;
    static constexpr int32_t kTextRoom = 260;
    static constexpr int32_t kSurroundingWidth = 100;
    static constexpr int32_t kFastTypingListed = 8;
    static constexpr uint32_t kUnpackLimit = 33554432;
    static constexpr int32_t kPlainArticleRead = 32768;
    static constexpr int32_t kSideSectionLimit = 65536;
    static constexpr int32_t kTitleMax = 256;
    static constexpr uint16_t kEditDistanceFailed = 65535;

    // One found article: a DOCS offset (-1 once removed) and how the word met it.
    struct Result {
        int32_t docsOffset;
        int16_t position;
        int16_t words;
        int32_t lineIndex;
        uint8_t info[16];
        int32_t entryIndex;
        uint8_t underCursor;
    };

    explicit CDictionaryProcessor(const char16_t* path);
    virtual ~CDictionaryProcessor();
    CDictionaryProcessor(const CDictionaryProcessor&) = delete;
    CDictionaryProcessor& operator=(const CDictionaryProcessor&) = delete;

    // The word index, the morphology and the file; true when all three opened. An open again
    // starts afresh.
    bool Open();
    // The articles of the text's words at the cursor (a byte position in the text): their count.
    int32_t Search(const char* text, int32_t cursor);
    // The last search's articles into the collection, read with a new form generator that the
    // articles share (handed to the caller, who keeps it while the articles live). True when one
    // was added; a damaged record ends the walk.
    bool GetArticles(CObjectCollection<CDocumentArticle>* articles,
                     std::unique_ptr<CVeltBasedFormGenerator>* generator);
    // The headwords around the text's place in the list (at most `width` + 1), the index of that
    // place in the list.
    int32_t GetSurrounding(const char* text, DictionaryList* list, int32_t width, int32_t* match);
    // The headwords that begin with the text; more than 8 are grouped by the next letter.
    int32_t GetFastTyping(const char* text, DictionaryList* list);
    // The headwords of the text's first letter within edit distance 2 of the text.
    int32_t SuggestPhrase(const char* text, DictionaryList* list);
    // The picture's bytes (size + 1, the last zero) when *size is at least its size; *size
    // becomes its size either way.
    std::unique_ptr<uint8_t[]> GetImage(int32_t* size) const;
    // The description as UTF-16; false without one.
    bool GetDescription(DictionaryText* out) const;

    bool IsOpened() const { return opened_; }
    bool IsPacked() const { return packed_; }
    int32_t GetHeadwordCount() const { return headwordCount_; }
    const char* GetHeadword(int32_t index) const {
        return index >= 0 && index < headwordCount_ ? headwords_[index] : nullptr;
    }
    // The section records with absolute offsets: REFS, DOCS, TITLES, IMAGE, XMLDESCR.
    const FileInfoRecord& GetSection(int32_t index) const { return sections_[index]; }
    int32_t GetResultCount() const { return resultCount_; }
    const Result& GetResult(int32_t index) const { return results_[index]; }

    // The bytes a search keeps: lower-case Cyrillic from 0xE0, ё, '-' and ' '; others blank.
    static bool IsSearchByte(uint8_t c) { return c >= 0xE0 || c == 0xB8 || c == '-' || c == ' '; }

    // Bytes of edit distance (insertions, deletions, substitutions, each 1); 65535 when its
    // table cannot be made.
    static uint16_t EditDistance(const char* a, const char* b);

private:
    void Close();
    void LoadSections();
    bool ReadAt(uint32_t offset, void* out, int32_t size);
    uint8_t* UnpackSection(const FileInfoRecord& section, uint32_t* length);
    void ParseHeadwords(const uint8_t* bytes, uint32_t size);
    void Normalise(char* text) const;
    // « R 1 » and the normalised text with only the bytes a search keeps, at most 250 of them
    // into line (256 bytes); false when nothing is left to search.
    bool MakeSearchLine(const char* text, char* line) const;
    void LookupWord(const char* word);
    bool CollectReferences(int32_t entryCount);
    bool ReadHeadword(uint32_t offset, CAdditionalInformation* record);
    bool AddReferences(CAdditionalInformation* record);
    void AddResult(int32_t docsOffset, const CAdditionalInformation& record);
    int32_t FilterResults(int32_t words);
    void NewStamp();
    int32_t* OffsetSlot(int32_t key);
    int32_t LowerBound(const char* text) const;
    void ListHeadwords(int32_t from, int32_t to, DictionaryList* list) const;
    int32_t GroupHeadwords(int32_t from, int32_t to, int32_t prefix, DictionaryList* list) const;
    bool Visited(int32_t link) const;

    char16_t path_[kTextRoom] = {};
    char path8_[kTextRoom] = {};
    std::unique_ptr<CLexSearcher> searcher_;
    std::unique_ptr<CVeltBasedFormGenerator> generator_;
    FileInfoRecord sections_[5] = {};
    FileHandle file_ = InvalidFileHandle();
    bool opened_ = false;
    bool packed_ = false;
    uint8_t* refs_ = nullptr;
    uint32_t refsSize_ = 0;
    uint8_t* docs_ = nullptr;
    uint32_t docsSize_ = 0;
    int32_t headwordCount_ = 0;
    char** headwords_ = nullptr;

    bool underCursor_ = false;
    _VELT_Article entries_[20] = {};
    Result* results_ = nullptr;
    int32_t resultCount_ = 0;
    int32_t* visited_ = nullptr;
    int32_t visitedCount_ = 0;
    // The last result of each DOCS offset in this search, stamped by the search it belongs to.
    struct OffsetEntry {
        int32_t offset;
        int32_t index;
        uint32_t stamp;
    };
    OffsetEntry* offsets_ = nullptr;
    uint32_t stamp_ = 0;
    // The link walk's own stack of records.
    CAdditionalInformation** walk_ = nullptr;
    int32_t* walkNext_ = nullptr;

    uint8_t image_[kSideSectionLimit] = {};
    int32_t imageSize_ = 0;
    char description_[kSideSectionLimit] = {};
    int32_t descriptionSize_ = 0;
};
