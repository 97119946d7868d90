// Builds vocabularies for tests in the vocabulary file layout, independent of the suite's own
// dictionary writer: articles (given in order) packed by a real packer into segments and
// blocks, the key table and optional letter-position maps, as a container section ("VOCW",
// "COMM", "INVE"), a user-dictionary file, or the two sections of the "EVOC|EKEY" form.
//
// Also here: a storage of named files in memory, and a language object that hands out a real
// character class and unpacker with stand-in morphology, inflection and trigram components.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "morph/article.h"
#include "store/packing.h"
#include "store/container/storage.h"
#include "store/writers/lexwriter.h"
#include "store/writers/memfile.h"

class CVELT_IChar;

namespace velt::test {

// An article with the word (internal code), the class numbers and an additional-information
// value (-1 none).
_VELT_Article MakeArticle(const std::string& word, std::initializer_list<int16_t> classes = {1},
                          int32_t value = -1);

// Where the writer put an article.
struct VocPlacement {
    int block = -1;
    int segment = -1;
    bool firstOfSegment = false; // the segment's first word
};

// The blocks and key table a writer produces, before they are laid out in a file.
struct VocPlan {
    std::vector<Bytes> blocks;
    std::vector<Bytes> keys; // K bytes each, one per block (the end key not included)
    std::vector<Bytes> maps; // one per block when maps are written, else none
    // Per block, per segment: the index of its first article.
    std::vector<std::vector<size_t>> segmentStarts;
    std::vector<VocPlacement> placement; // per article
};

class VocWriter : public LexHeadedSection {
public:
    // The packer is not held; it must outlive the writer's Build calls. Its mode is set to 1 for
    // value areas while a build runs and put back afterwards.
    explicit VocWriter(CVELT_IPack* packer, std::string kind = "VOCW", uint16_t langId = 1033);

    VocWriter& Add(const _VELT_Article& article);
    VocWriter& AddWord(const std::string& word, std::initializer_list<int16_t> classes = {1},
                       int32_t value = -1);
    size_t Count() const { return articles_.size(); }
    const std::vector<_VELT_Article>& Articles() const { return articles_; }

    // Cutting: a segment takes up to this many distinct words (entries of one word stay
    // together); a block up to this many segments, and is cut only where the key changes.
    int wordsPerSegment = 6;
    int segmentsPerBlock = 6;
    uint8_t keyLength = 5;
    // Segments carry value areas (packer mode 1, paired segment tables, header byte 28).
    bool valueAreas = false;
    // Letter-position maps over this alphabet (the character class's own letters).
    bool maps = false;
    std::string alphabet;
    // Header byte 33.
    uint8_t packingMode = 2;
    // Keys as the vocabulary makes a looked-up word's key: through this class's CopyTextN (the
    // West European classes fold accents); none: the word's bytes. Not held.
    CVELT_IChar* keyClass = nullptr;
    // Descriptor: the tag and LANGID field; by default "V4" with 0 for 1049, else "V5" with
    // the LANGID. wordCount -1: the number of articles.
    uint16_t langId;
    std::string tag;
    int32_t descriptorLangId = -1;
    int64_t wordCount = -1;

    VocPlan Plan() const;
    // A word's key (keyClass above).
    Bytes KeyOfWord(const _VELT_Article& article) const;
    // The one-section form with the common section header (kind, version = packing mode << 8,
    // LANGID, size; byte 28 for value areas) and no check byte.
    Bytes Build() const override;
    // The user-dictionary file: zero header except byte 33 (and byte 28 for value areas).
    Bytes BuildFile() const;
    // The two-section form: the blocks after a 64-byte header, and the keys with their offsets
    // from the key section's first byte. The reader takes the key count from the key section's
    // length, so this form carries no maps.
    Bytes BuildDataSection() const;
    Bytes BuildKeySection() const;

private:
    Bytes Layout(bool fileHeader) const;

    CVELT_IPack* packer_;
    std::vector<_VELT_Article> articles_;
};

// The inverse vocabulary ("INVE") of a dictionary's articles: every word reversed in the
// internal code, its class numbers kept (no value), sorted by word, repeated articles once.
VocWriter InverseVocabulary(CVELT_IPack* packer, const std::vector<_VELT_Article>& articles,
                            uint16_t langId);

// Positions in a one-section image.
inline constexpr size_t kVocDescriptorAt = 484;
inline constexpr size_t kVocTagAt = 488;
inline constexpr size_t kVocLangIdAt = 498;
inline constexpr size_t kVocRecordAt = 500;
inline constexpr size_t kVocTableCheckAt = 506;
inline constexpr size_t kVocRecordCheckAt = 510;
uint32_t VocKeyTableAt(const Bytes& image);
uint16_t VocStoredKeys(const Bytes& image);
uint8_t VocKeyLength(const Bytes& image);
// Position of block offset i of a one-section image.
size_t VocOffsetAt(const Bytes& image, size_t i);
// Recomputes the table check and the record check after a test changed keys or offsets.
void ResumVocKeyTable(Bytes& image);

// Named files in memory. OpenFile hands out the stored file itself (one MemoryFile, shared
// position); CreateFile without a name makes a new temporary file.
class MemoryStorage : public CVELT_IStorage {
public:
    static MemoryStorage* Make();

    // Stores (or replaces) a file; the storage keeps the reference.
    MemoryFile* Put(const std::string& name, Bytes bytes);
    MemoryFile* File(const std::string& name) const;

    tagVELTErrorCode CreateFile(const char* name, CVELT_IFile** out, uint32_t mode,
                                const char16_t* nameW) override;
    // 55 for a name it does not hold.
    tagVELTErrorCode OpenFile(const char* name, CVELT_IFile** out, uint32_t mode,
                              const char16_t* nameW) override;
    // Name and size.
    tagVELTErrorCode GetFileInfo(const char* name, FileInfoRecord* record,
                                 const char16_t* nameW) override;

    // (name, mode) of every OpenFile and CreateFile, in order; "" for no name.
    std::vector<std::pair<std::string, uint32_t>> opened;
    std::vector<std::pair<std::string, uint32_t>> created;
    std::vector<MemoryFile*> temporaries;
    tagVELTErrorCode createResult = VELT_OK;

    MemoryStorage() = default;

protected:
    ~MemoryStorage();

private:
    std::map<std::string, MemoryFile*> files_;
};

// A language object for vocabularies: the character class of the LANGID, the packer and
// unpacker of its language (Russian, Ukrainian, West European, or the plain ones for LANGID 0)
// and stand-in components for the morphology (27), inflection (8) and trigram model (6).
class VocTestLanguage : public CVELT_IUnknown {
public:
    static VocTestLanguage* Make(uint16_t langId);

    // 5, 6, 8, 9, 10, 27 as above (74 for a refused id), 1 itself, others 74. Every question is
    // logged.
    tagVELTErrorCode QueryInterface(VELT_IID id, void** out) override;

    CVELT_IChar* chars = nullptr;
    CVELT_IUnPack* unpacker = nullptr;
    CVELT_IPack* packer = nullptr;
    CVELT_IUnknown* morf = nullptr;
    CVELT_IUnknown* flex = nullptr;
    CVELT_IUnknown* trigram = nullptr;
    std::vector<VELT_IID> asked;
    std::set<VELT_IID> refused;

    // The class's own alphabet, as the letter-position maps are built over it.
    std::string Alphabet() const;

    VocTestLanguage() = default;

protected:
    ~VocTestLanguage();
};

} // namespace velt::test
