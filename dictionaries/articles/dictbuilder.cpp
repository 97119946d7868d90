/*
 * Turns a text dictionary source into the binary files of a dictionary: the articles, the headword
 * records, a word index for each language and the list of titles. ProcessArticle reads one article
 * at a time into three shared lists, where words name records, and records name articles and other
 * records, by list index. The write steps then swap these indexes for file positions, so their
 * order matters: MergeDuplicateWords, WriteDocs, ResolveArticleReferences, WriteRefs twice,
 * ResolveWordRecords, and WriteVoc for each side. CVOCWriter serves WriteVoc: it sorts the words
 * of one language into an index file and then fills in that file's header.
 */
#ifndef VELT_ARTICLES_SYNONYMER

#include "dictionaries/articles/dictbuilder.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "dictionaries/articles/articleparser.h"
#include "dictionaries/articles/documentarticle.h"
#include "dictionaries/articles/formgenerator.h"
#include "dictionaries/articles/headwordrecord.h"
#include "dictionaries/articles/lineparser.h"
#include "dictionaries/articles/morphword.h"
#include "dictionaries/articles/synonym.h"
#include "dictionaries/format/thesfile.h"
#include "store/charclass/charclass.h"
#include "base/component.h"
#include "morph/langobject.h"
#include "morph/morftables.h"
#include "store/container/exstorage.h"
#include "store/packing.h"
#include "store/container/section.h"
#include "store/container/storage.h"
#include "store/vocabulary.h"
#include "store/vocmanager.h"
#include "store/vocmodify.h"

namespace {

constexpr int32_t kFirstLineRoom = 1024;
constexpr int32_t kStemVariantRoom = 64; // more than any paradigm's stems

// The target must have 260 bytes: up to 259 are copied and the last is set to zero, so a longer
// path is cut. A null path leaves the earlier text in place.
void CopyPath(char* out, const char* path) {
    if (path) std::strncpy(out, path, 259);
    out[259] = '\0';
}

// A new file for writing bytes (an existing one is emptied).
tagVELTErrorCode CreateByteFile(const char* path, CVELT_IFile** out) {
    // The storage is needed only to open the file and is released at once; the caller owns the
    // file and must release it.
    CVELT_IStorage* storage = nullptr;
    tagVELTErrorCode result = CreateExStorage(nullptr, &storage, nullptr, 0);
    if (result == VELT_OK) result = storage->CreateFile(path, out, filemode::OpenWrite, nullptr);
    ReleaseAndClear(&storage);
    // Success without a file counts as a failure, so callers need to test only the result.
    if (result == VELT_OK && !*out) result = VELT_E_NOT_AVAILABLE;
    return result;
}

// A short write is a failure too, not only an error answer.
bool WriteAll(CVELT_IFile* file, const void* bytes, int32_t count) {
    return file->Write(bytes, count) == count;
}

// Fetches an interface of the object unless an earlier step has already failed. A row of calls can
// therefore share one result: the first error stays in it, and the later calls answer null without
// asking. The caller owns the interface it gets.
template <class T> T* Component(CVELT_IUnknown* object, VELT_IID id, tagVELTErrorCode* result) {
    void* out = nullptr;
    if (*result != VELT_OK) return nullptr;
    *result = object->QueryInterface(id, &out);
    if (*result == VELT_OK && !out) *result = VELT_E_NOT_AVAILABLE;
    return static_cast<T*>(static_cast<CVELT_IUnknown*>(out));
}

bool IsIndexedLine(int32_t type) {
    return type == articles::kLineLanguage1 || type == articles::kLineLanguage2;
}

} // namespace

// ---- CVOCWriter ----------------------------------------------------------------------------

CVOCWriter::CVOCWriter(CObjectCollection<CMorphWord>* words, const char* indexPath,
                       const char* dictionaryPath, uint16_t language,
                       CVeltBasedFormGenerator* generator)
    : words_(words), generator_(generator), language_(language) {
    CopyPath(indexPath_, indexPath);
    CopyPath(dictionaryPath_, dictionaryPath);
}

// Repeating Close after an explicit call does no harm, since it clears each pointer it releases.
CVOCWriter::~CVOCWriter() {
    (void)Close(); // answers 0
}

// Opens the dictionary and collects the interfaces that Write needs. After a failure the members
// set so far stay held until Close, which the destructor also calls.
tagVELTErrorCode CVOCWriter::Init() {
    tagVELTErrorCode result = CreateLanguageObject(nullptr, &object_, language_);
    if (result != VELT_OK) return result;
    const ComponentRequest requests[] = {
        {VELT_REQ_PACK, VELT_STORAGE_DICTIONARY, nullptr},
        {VELT_REQ_MORF, VELT_STORAGE_DICTIONARY, nullptr},
        {VELT_REQ_FLEX, VELT_STORAGE_DICTIONARY, nullptr},
        {VELT_REQ_CLSALT, VELT_STORAGE_DICTIONARY, nullptr},
        {VELT_REQ_END, 0, nullptr},
    };
    result = object_->OpenFile(dictionaryPath_, requests);
    if (result != VELT_OK) return result;
    // The result is not tested here: the Component calls below pass over their work when it holds
    // an error, and the first failure is what Init returns.
    result = CreateVocManager(nullptr, &manager_, object_);
    storage_ = Component<CVELT_IStorage>(object_, VELT_CID_WORKING_STORAGE, &result);
    chars_ = Component<CVELT_IChar>(object_, VELT_CID_CHAR, &result);
    morf_ = Component<CVELT_IMorf>(object_, VELT_CID_MORF, &result);
    clsalt_ = Component<CVELT_IUnknown>(object_, VELT_CID_CLSALT, &result);
    packer_ = Component<CVELT_IPack>(object_, VELT_CID_PACKER, &result);
    if (result == VELT_OK) result = packer_->SetMode(VELT_PACK_MODE_VALUES);
    unpacker_ = Component<CVELT_IUnknown>(object_, VELT_CID_UNPACKER, &result);
    return result;
}

// Builds the index in three stages: it picks and converts the words, adds them in sorted order,
// then saves the file and completes its header. It needs a successful Init. A failure in one stage
// skips the later ones, but the index and the file are released in every case.
tagVELTErrorCode CVOCWriter::Write() {
    if (!manager_ || !chars_) return VELT_E_NOT_AVAILABLE;
    const tagVocSpec target{VELT_VOC_KIND_USER, VELT_CID_WORKING_STORAGE, indexPath_, nullptr};
    tagVELTErrorCode result = manager_->CreateVocFile(&target, &voc_);
    if (result != VELT_OK) return result;
    // The words of this language and of "E" or "R" lines, in the character class's order.
    const int32_t count = words_->GetCount();
    // The records are packed without gaps, so record k need not come from word k; order[k] keeps
    // the index in words_ for the error message. At least one element is allocated even for an
    // empty list.
    std::unique_ptr<_VELT_Article[]> records(
        ARTICLE_NEW_ARRAY(_VELT_Article, count > 0 ? count : 1));
    std::unique_ptr<int32_t[]> order(ARTICLE_NEW_ARRAY(int32_t, count > 0 ? count : 1));
    int32_t taken = 0;
    for (int32_t i = 0; i < count; ++i) {
        const CMorphWord* word = words_->GetAt(i);
        if (word->GetLanguage() != language_ || !IsIndexedLine(word->GetLineType())) continue;
        if (!word->ToArticleRecord(&records[taken], chars_)) {
            std::printf("Error adding word %d %s %d\n", i, word->GetText(), word->GetClassCount());
            // The sort below still runs over the records taken so far, but the adding loop sees
            // the error and adds none of them.
            result = VELT_E_TOO_LONG;
            break;
        }
        order[taken] = i;
        ++taken;
    }
    // Only the indexes are sorted, which spares moving whole records.
    std::unique_ptr<int32_t[]> sorted(ARTICLE_NEW_ARRAY(int32_t, taken > 0 ? taken : 1));
    for (int32_t i = 0; i < taken; ++i)
        sorted[i] = i;
    // Orders by the bytes of the internal text, then by the class lists: for one text, classes 1 2
    // come before 1 2 5, and these before 1 3. Records equal in both keep their order from the
    // word list.
    std::stable_sort(sorted.get(), sorted.get() + taken, [&](int32_t a, int32_t b) {
        const int c = std::strcmp(records[a].word, records[b].word);
        if (c != 0) return c < 0;
        return std::lexicographical_compare(
            records[a].classes, records[a].classes + records[a].classCount, records[b].classes,
            records[b].classes + records[b].classCount);
    });
    for (int32_t k = 0; k < taken && result == VELT_OK; ++k) {
        const int32_t i = sorted[k];
        // The request type promises sorted input, so words must be added in the order made above.
        const tagWordRequest request{VELT_WORDS_ARTICLES_SORTED, 0, 1, &records[i]};
        const tagVELTErrorCode added = voc_->AddWords(&request, 1);
        if (added == VELT_OK || added == VELT_E_ENTRY_REFUSED) continue; // 64: already there
        const CMorphWord* word = words_->GetAt(order[i]);
        std::printf("Error adding word %d %s %d\n", order[i], word->GetText(),
                    word->GetClassCount());
        result = added;
    }
    if (result == VELT_OK) std::printf("All words were put to VOC normally\n");
    // A word index that lacks a word would lose its headwords: a refused word fails it.
    const tagVELTErrorCode saved = result == VELT_OK ? voc_->Save(nullptr) : result;
    // Released before WriteHeader opens the same path again.
    ReleaseAndClear(&voc_);
    result = saved;
    if (result == VELT_OK) result = WriteHeader();
    ReleaseAndClear(&file_);
    return result;
}

// Overwrites the start of the saved index file in place. It has to run after Save because the
// header records the size of the whole file. The buffer starts as zeros, so bytes not set here are
// written as zero.
tagVELTErrorCode CVOCWriter::WriteHeader() {
    tagVELTErrorCode result =
        storage_->OpenFile(indexPath_, &file_, filemode::OpenReadWrite, nullptr);
    if (result == VELT_OK && !file_) result = VELT_E_NOT_AVAILABLE;
    if (result != VELT_OK) return result;
    uint8_t header[kWordIndexHeaderSize] = {};
    std::memcpy(header, "TVLNC", 5);
    std::memcpy(header + 8, "VOC", 3);
    FormatCurrentDate(header);
    header[28] = 1; // the store's value-area flag
    const uint32_t size = file_->GetSize();
    const uint32_t headerSize = kWordIndexHeaderSize;
    // The numbers are copied byte for byte, so they stand in the file in the machine's own byte
    // order.
    std::memcpy(header + 32, &kWordIndexVersion, 2);
    std::memcpy(header + 34, &language_, 2);
    std::memcpy(header + 36, &size, 4);
    std::memcpy(header + 40, &headerSize, 4);
    // The size is copied into the header before this test, but nothing is written when GetSize has
    // failed.
    if (size == kFileFailure || file_->Seek(0, 0) != 0 ||
        !WriteAll(file_, header, kWordIndexHeaderSize))
        return VELT_E_READ_WRITE;
    return VELT_OK;
}

// Releases what was taken from the language object before closing the object itself. It may be
// called more than once and after a partial Init.
tagVELTErrorCode CVOCWriter::Close() {
    ReleaseAndClear(&file_);
    ReleaseAndClear(&voc_);
    ReleaseAndClear(&unpacker_);
    ReleaseAndClear(&packer_);
    ReleaseAndClear(&clsalt_);
    ReleaseAndClear(&morf_);
    ReleaseAndClear(&chars_);
    ReleaseAndClear(&storage_);
    ReleaseAndClear(&manager_);
    if (object_) {
        (void)object_->Close(); // the object goes either way
        object_->Release();
        object_ = nullptr;
    }
    return VELT_OK;
}

// ---- CDictionaryParser ---------------------------------------------------------------------

CDictionaryParser::CDictionaryParser(const char* sourcePath) {
    CopyPath(sourcePath_, sourcePath);
}

// The parser, the source file and both generators are owned here; the destructor body frees them
// before the lists, which are members, go.
CDictionaryParser::~CDictionaryParser() {
    delete parser_;
    if (source_) std::fclose(source_);
    delete generator1_;
    delete generator2_;
}

// Opens the source, passes over its first line and makes a form generator for each language. It
// answers false when the source is missing or empty, or when either dictionary does not open; in
// the last case the source and both generators remain in place.
bool CDictionaryParser::Open(uint16_t language1, uint16_t language2, uint16_t third,
                             const char* dictionaryPath1, const char* dictionaryPath2) {
    language1_ = language1;
    language2_ = language2;
    third_ = third;
    CopyPath(dictionaryPath1_, dictionaryPath1);
    CopyPath(dictionaryPath2_, dictionaryPath2);
    if (source_) std::fclose(source_);
    source_ = std::fopen(sourcePath_, "rb");
    if (!source_) return false;
    char line[kFirstLineRoom];
    if (!std::fgets(line, sizeof line, source_)) return false;
    delete generator1_;
    delete generator2_;
    // Cleared before the allocations, so that if one throws, the destructor does not delete the
    // old generators a second time.
    generator1_ = generator2_ = nullptr;
    generator1_ = ARTICLE_NEW(CVeltBasedFormGenerator, dictionaryPath1_, language1_);
    generator2_ = ARTICLE_NEW(CVeltBasedFormGenerator, dictionaryPath2_, language2_);
    // Both are opened before the answers are combined, so a failure of the first does not leave
    // the second unopened.
    const bool first = generator1_->Open();
    const bool second = generator2_->Open();
    return first && second;
}

// Reads the next article into a new parser. False has two meanings, told apart by corrupted_:
// false at a clean end of the source, true when the article could not be read. The parser lives
// only until the next call, so what is built from it must not keep a pointer to it.
bool CDictionaryParser::ReadArticle() {
    delete parser_;
    parser_ = nullptr;
    parser_ = ARTICLE_NEW(CArticleParser, language1_, language2_, third_);
    if (parser_->ReadArticle(source_)) return true;
    if (parser_->IsSourceEnd() && parser_->GetErrorText()[0] == '\0') {
        corrupted_ = false;
        return false;
    }
    std::printf("%s", parser_->GetErrorText());
    std::printf("Article corrupted\n");
    corrupted_ = true;
    return false;
}

// Handles one article and answers whether the caller should go on: true after an article was
// taken, was empty or was corrupted and skipped, false at the end of the source or when none is
// open.
bool CDictionaryParser::ProcessArticle() {
    if (!source_) return false;
    if (!ReadArticle()) return corrupted_;
    // An article of no lines (only "#" and empty lines) makes nothing.
    if (parser_->GetLineCount() == 0) return true;
    // Declared outside the try so that the handler can free whatever was collected before an
    // exception.
    CMorphWord** words = nullptr;
    CAdditionalInformation** records = nullptr;
    int32_t wordCount = 0, recordCount = 0;
    try {
        wordCount = parser_->CollectWords(&words);
        recordCount = parser_->BuildAdditionalInformation(&records, generator1_, generator2_);
        CDocumentArticle* article =
            ARTICLE_NEW(CDocumentArticle, parser_, generator1_, generator2_);
        int32_t index = -1;
        try {
            // The index in the article list becomes a reference in each record of this article;
            // ResolveArticleReferences later turns it into an offset.
            index = articles_.Add(article, false);
        } catch (...) {
            delete article;
            throw;
        }
        for (int32_t r = 0; r < recordCount; ++r)
            records[r]->AddReference(index);
        AddWords(words, wordCount, records, recordCount);
    } catch (...) {
        // AddWords clears the entries it has taken, so only words still owned here are deleted;
        // deleting a null entry does nothing.
        for (int32_t i = 0; i < wordCount; ++i)
            if (words) delete words[i];
        for (int32_t i = 0; i < recordCount; ++i)
            if (records) delete records[i];
        delete[] words;
        delete[] records;
        throw;
    }
    // Every entry is null by now, so only the array is freed. The records are deleted with theirs
    // because the list holds clones.
    delete[] words;
    for (int32_t i = 0; i < recordCount; ++i)
        delete records[i];
    delete[] records;
    // Counts the words found in the source, not the readings and stem variants added for them.
    wordTotal_ += wordCount;
    return true;
}

// Takes the words (the array's entries become null as each is kept or deleted); the records
// stay the caller's, their clones go into the list.
void CDictionaryParser::AddWords(CMorphWord** words, int32_t wordCount,
                                 CAdditionalInformation** records, int32_t recordCount) {
    for (int32_t i = 0; i < wordCount; ++i) {
        CMorphWord* word = words[i];
        words[i] = nullptr;
        // A variant does not advance the counter, so it shares the number of the next main word:
        // variant, main, main get 0, 0, 1. The number is used as an index into records_, so the
        // main words and the records must stay in step.
        word->SetRecordIndex(recordCounter_);
        const bool main = !word->IsVariant();
        // A word that already has classes goes into the list itself; one without is looked up in
        // the dictionary, and only the words made from it are kept.
        if (word->GetClassCount() > 0) {
            try {
                (void)words_.Add(word, false); // -1 only for a unique add
            } catch (...) {
                delete word;
                throw;
            }
            AddStemVariants(*word);
        } else {
            std::unique_ptr<CMorphWord> owned(word);
            ExpandWord(word);
        }
        if (main) ++recordCounter_;
    }
    for (int32_t r = 0; r < recordCount; ++r) {
        CAdditionalInformation* copy = records[r]->Clone();
        try {
            (void)records_.Add(copy, false); // -1 only for a unique add
        } catch (...) {
            delete copy;
            throw;
        }
    }
}

// Looks up a word that came without classes and adds one word for each reading found, each with
// its stem variants. The word passed in stays the caller's.
void CDictionaryParser::ExpandWord(CMorphWord* word) {
    CVeltBasedFormGenerator* generator =
        word->GetLanguage() == generator1_->GetLanguage() ? generator1_ : generator2_;
    _VELT_Article found[kLookupRoom];
    const int32_t count = generator->GetArticles(*word, found);
    // With no reading, a copy without classes is added, so the word is not lost from the list.
    if (count <= 0) {
        CMorphWord* copy = word->Clone();
        try {
            (void)words_.Add(copy, false); // -1 only for a unique add
        } catch (...) {
            delete copy;
            throw;
        }
        return;
    }
    for (int32_t k = 0; k < count; ++k) {
        CMorphWord* made =
            CMorphWord::FromArticleRecord(found[k], generator->GetCharClass(), word->GetLineType());
        // The made word comes from a dictionary record, so the link to the headword record and the
        // language are carried over from the source word.
        made->SetRecordIndex(word->GetRecordIndex());
        made->SetLanguage(word->GetLanguage());
        try {
            (void)words_.Add(made, false); // -1 only for a unique add
        } catch (...) {
            delete made;
            throw;
        }
        AddStemVariants(*made);
    }
}

// Adds the other stems of the word's paradigm as words of their own with the same record index, so
// that each of them leads to the same headword record. A word that does not fit an article record,
// or whose generator is not ready, gets no variants.
void CDictionaryParser::AddStemVariants(const CMorphWord& word) {
    CVeltBasedFormGenerator* generator =
        word.GetLanguage() == generator1_->GetLanguage() ? generator1_ : generator2_;
    _VELT_Article article;
    if (!generator->IsReady() || !word.ToArticleRecord(&article, generator->GetCharClass())) return;
    _VELT_Article variants[kStemVariantRoom];
    const int32_t count = generator->GetStemVariants(article, variants, kStemVariantRoom);
    for (int32_t k = 0; k < count; ++k) {
        CMorphWord* made = CMorphWord::FromArticleRecord(variants[k], generator->GetCharClass(),
                                                         word.GetLineType());
        made->SetRecordIndex(word.GetRecordIndex());
        made->SetLanguage(word.GetLanguage());
        try {
            (void)words_.Add(made, false); // -1 only for a unique add
        } catch (...) {
            delete made;
            throw;
        }
    }
}

// Adds a reference from one headword record to another, marked with kReferenceLink.
// ResolveArticleReferences knows links by their being negative, so the flag has to be the sign
// bit: a link to record 5 is then 0x80000005.
void CDictionaryParser::AddLink(uint32_t recordIndex, uint32_t linkedIndex) {
    // A record never links to itself: the walk would only find its own articles again.
    if (recordIndex == linkedIndex) return;
    CAdditionalInformation* record = records_.GetAt(static_cast<int32_t>(recordIndex));
    if (record) record->AddReference(static_cast<int32_t>(linkedIndex | kReferenceLink));
}

// Keeps the first of several equal words, removes the others and links its record to theirs, so
// one index entry still reaches every record. It must run while words still hold record indexes
// and before WriteRefs resolves the links.
void CDictionaryParser::MergeDuplicateWords() {
    words_.Sort(true);
    for (int32_t i = 0; i < words_.GetCount(); ++i) {
        const CMorphWord* first = words_.GetAt(i);
        if (!first) continue;
        for (int32_t j = i + 1; j < words_.GetCount();) {
            const CMorphWord* other = words_.GetAt(j);
            // Sorting has put equal texts side by side, so the first different text ends the
            // group.
            if (!other || std::strcmp(other->GetText(), first->GetText()) != 0) break;
            if (first->IsEqual(*other)) {
                AddLink(first->GetRecordIndex(), other->GetRecordIndex());
                (void)words_.RemoveAt(j, false); // in range
            } else {
                // The index moves on only past a kept word; after a removal the next word has
                // shifted into place j. A word with the same text that is not equal stays and
                // heads its own comparison later.
                ++j;
            }
        }
    }
}

// Writes the articles in list order and stops at the first one that is invalid or fails; the
// answer is then false for the whole file.
bool CDictionaryParser::WriteDocs(const char* path) {
    CVELT_IFile* file = nullptr;
    if (CreateByteFile(path, &file) != VELT_OK) return false;
    bool written = true;
    for (int32_t i = 0; i < articles_.GetCount() && written; ++i) {
        CDocumentArticle* article = articles_.GetAt(i);
        written = article->IsValid() && article->WriteToDocs(file) >= 0;
    }
    ReleaseAndClear(&file);
    return written;
}

// Replaces article indexes with offsets in the articles file, so it belongs after WriteDocs. It
// must run only once: a second run would take the offsets for indexes.
void CDictionaryParser::ResolveArticleReferences() {
    for (int32_t r = 0; r < records_.GetCount(); ++r) {
        CAdditionalInformation* record = records_.GetAt(r);
        for (int32_t k = 0; k < record->GetReferenceCount(); ++k) {
            const int32_t reference = record->GetReferences()[k];
            // A negative value is a link to another record and is left for WriteRefs.
            if (reference < 0) continue;
            const CDocumentArticle* article = articles_.GetAt(reference);
            if (article) record->SetReferenceAt(k, static_cast<int32_t>(article->GetDocsOffset()));
        }
    }
}

// Has to be called twice. The first call writes the records with links still given as indexes and
// so finds where each record lies; the second replaces the links with those positions and writes
// the file anew. A record must keep its size between the calls, or the positions would no longer
// hold.
bool CDictionaryParser::WriteRefs(const char* path) {
    CVELT_IFile* file = nullptr;
    if (CreateByteFile(path, &file) != VELT_OK) return false;
    bool written = WriteAll(file, kRefsHeader, kRefsHeaderSize);
    if (written && refsPositions_ && !linksResolved_) {
        // Links name records by index until the first write has placed every record.
        for (int32_t r = 0; r < records_.GetCount(); ++r) {
            CAdditionalInformation* record = records_.GetAt(r);
            for (int32_t k = 0; k < record->GetReferenceCount(); ++k) {
                const uint32_t reference = static_cast<uint32_t>(record->GetReferences()[k]);
                if (!(reference & kReferenceLink)) continue;
                const CAdditionalInformation* linked =
                    records_.GetAt(static_cast<int32_t>(reference & ~kReferenceLink));
                if (linked)
                    record->SetReferenceAt(
                        k, static_cast<int32_t>(static_cast<uint32_t>(linked->GetFilePosition()) |
                                                kReferenceLink));
            }
        }
        // From here on the links hold positions; a further call must not read them as indexes
        // again.
        linksResolved_ = true;
    }
    for (int32_t r = 0; r < records_.GetCount() && written; ++r) {
        CAdditionalInformation* record = records_.GetAt(r);
        written = record->WriteRecord(file);
        // Names the headword of a record that is over the limit. The search compares record
        // indexes, so it finds the word only before ResolveWordRecords; otherwise the record's own
        // name is printed.
        if (!written && record->GetRecordSize() > kHeadwordRecordMax) {
            const char* word = record->name;
            for (int32_t i = 0; i < words_.GetCount(); ++i)
                if (words_.GetAt(i)->GetRecordIndex() == static_cast<uint32_t>(r)) {
                    word = words_.GetAt(i)->GetText();
                    break;
                }
            std::printf("The REFS record of \"%s\" is over %d bytes\n", word, kHeadwordRecordMax);
        }
    }
    ReleaseAndClear(&file);
    if (!written) return false;
    // Set only after a complete write, since only then does every record have its position.
    refsPositions_ = true;
    return true;
}

// Replaces the record index of each word with the record's file position. It runs once, after
// WriteRefs and before WriteVoc; later steps can no longer use the number as an index.
void CDictionaryParser::ResolveWordRecords() {
    for (int32_t i = 0; i < words_.GetCount(); ++i) {
        CMorphWord* word = words_.GetAt(i);
        const CAdditionalInformation* record =
            records_.GetAt(static_cast<int32_t>(word->GetRecordIndex()));
        if (record) word->SetRecordIndex(static_cast<uint32_t>(record->GetFilePosition()));
    }
}

// Writes the index of one language: side 1 is the first, and any other value means the second. The
// writer itself picks the words of that language from the shared list.
bool CDictionaryParser::WriteVoc(int32_t side, const char* indexPath, const char* dictionaryPath) {
    CVeltBasedFormGenerator* generator = side == 1 ? generator1_ : generator2_;
    const uint16_t language = side == 1 ? language1_ : language2_;
    CVOCWriter writer(&words_, indexPath, dictionaryPath, language, generator);
    const tagVELTErrorCode init = writer.Init();
    const tagVELTErrorCode write = init == VELT_OK ? writer.Write() : init;
    (void)writer.Close(); // answers 0
    return init == VELT_OK && write == VELT_OK;
}

// Collects the display texts of the indexed lines, sorts them, drops repeats and writes them as a
// count followed by the titles. Each title is a two-byte length and its bytes without a
// terminator: "dom" takes five bytes.
bool CDictionaryParser::WriteTitles(const char* path) {
    CObjectCollection<CSynonym> titles;
    longTitles_ = 0;
    for (int32_t a = 0; a < articles_.GetCount(); ++a) {
        const CDocumentArticle* article = articles_.GetAt(a);
        for (int32_t l = 0; l < article->GetLineCount(); ++l) {
            const CDocumentLine* line = article->GetLine(l);
            if (!IsIndexedLine(line->lineType) || line->text[0] == '\0') continue;
            // An overlong title is left out and counted, but does not fail the file.
            if (std::strlen(line->text) > static_cast<size_t>(kBuilderTitleMax)) {
                std::printf("Title left out, over %d bytes: %.40s...\n", kBuilderTitleMax,
                            line->text);
                ++longTitles_;
                continue;
            }
            CSynonym* title = ARTICLE_NEW(CSynonym, line->text);
            try {
                (void)titles.Add(title, false); // -1 only for a unique add
            } catch (...) {
                delete title;
                throw;
            }
        }
    }
    // The removal below compares neighbours only, so the list must be sorted first.
    titles.Sort(true);
    titles.RemoveAdjacentDuplicates(
        [](const CSynonym& a, const CSynonym& b) { return a.IsEqual(b); });
    CVELT_IFile* file = nullptr;
    if (CreateByteFile(path, &file) != VELT_OK) return false;
    // The count stands before the titles, so it is taken in a pass of its own. It must leave out
    // the same empty words as the writing loop, or a reader would expect too many entries.
    int32_t count = 0;
    for (int32_t i = 0; i < titles.GetCount(); ++i)
        if (titles.GetAt(i)->GetWord()[0]) ++count;
    bool written = WriteAll(file, &count, sizeof count);
    for (int32_t i = 0; i < titles.GetCount() && written; ++i) {
        const char* word = titles.GetAt(i)->GetWord();
        const auto length = static_cast<int16_t>(std::strlen(word));
        if (length == 0) continue;
        written = WriteAll(file, &length, sizeof length) && WriteAll(file, word, length);
    }
    ReleaseAndClear(&file);
    return written;
}

#endif
