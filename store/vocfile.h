// The user-dictionary file: the object that collects changes to a user dictionary in its word
// index and writes them out, and the writers of the file's fixed parts.
//
// A save never overwrites the dictionary in place: the new file is packed into a temporary file
// beside the dictionary, a backup copy ("bak") is made, and the temporary file is put in place
// with one atomic replace. Until the replace has succeeded the word index and the temporary file
// are kept, so a failed save loses nothing and a later Save tries again.
#pragma once

#include <cstdint>

#include "base/files.h"
#include "base/errors.h"
#include "store/vocabulary.h"
#include "store/vocindex.h"
#include "store/voclayout.h"

class CVELT_IChar;
class CVELT_IFile;
class CVELT_IMorf;
class CVELT_IPack;
class CVELT_IStorage;
class CVELT_IUnPack;
class CVELT_IVocManager;
struct tagVocSpec;

// Kinds of MakeFileName.
inline constexpr int32_t VELT_VOCFILE_NAME = 0;
inline constexpr int32_t VELT_VOCFILE_BACKUP_NAME = 1;
inline constexpr int32_t VELT_VOCFILE_WORKING_NAME = 2;

class CVELT_VocFile : public CVELT_IVoc {
public:
    explicit CVELT_VocFile(CVELT_IUnknown* outer = nullptr);

    // Takes a reference to the manager and asks it for the storage id, 4, 5, 27, 10 and 9 in
    // that order; the first error is returned (74 when a component is not offered).
    tagVELTErrorCode AttachComponents(CVELT_IVocManager* manager, uint64_t storageId);
    // 50 for a kind other than 8; 2 while a vocabulary is open or without a manager. The
    // manager's 65 (empty or missing file) counts as success.
    tagVELTErrorCode Open(const tagVocSpec* vocSpec, int32_t mode);
    void Close();
    // Bounded copy of the name of the kind into buffer.
    char* MakeFileName(char* buffer, uint32_t size, int32_t kind);

    tagVELTErrorCode GetInfo(tagVocStatInfo* info) override;
    tagVELTErrorCode Query(const tagWordRequest* request, int32_t flags,
                           tagWordResult* result) override;
    tagVELTErrorCode ListNeighbours(const tagWordRequest* request, tagWordResult* result,
                                    int16_t* position, uint64_t window) override;
    tagVELTErrorCode EnumerateFrom(const tagWordRequest* request, int32_t flags,
                                   CVELT_IEnumVoc** out, int32_t kind, int16_t window) override;
    tagVELTErrorCode Enumerate(int32_t flags, CVELT_IEnumVoc** out, int32_t kind) override;
    tagVELTErrorCode AddWords(const tagWordRequest* request, int32_t duplicates) override;
    tagVELTErrorCode RemoveWords(const tagWordRequest* request) override;
    tagVELTErrorCode RemoveAll() override;
    tagVELTErrorCode CheckLanguage(CVELT_IChar* chars, int32_t set) override;
    int32_t IsModified() override;
    // Without a target: packs the changes into the temporary file, makes the backup and puts
    // the temporary file in place of the dictionary file. With a target: copies the new content
    // (or the unchanged dictionary file) into it; the dictionary file stays as it is.
    tagVELTErrorCode Save(CVELT_IFile* target) override;
    tagVELTErrorCode Reserved() override;

protected:
    ~CVELT_VocFile();

    // The steps a save takes on the file system; a test puts its faults here.
    virtual tagVELTErrorCode OpenWorkingFile(const char* path, CVELT_IFile** out);
    // The UTF-16 target, when given, names the same file as the ANSI one and is used instead.
    virtual tagVELTErrorCode ReplaceDictionaryFile(const char* source, const char* target,
                                                   const char16_t* targetW);

    // Keeps copies of the descriptor's names (the UTF-16 one is a full path, as storages take it).
    tagVELTErrorCode KeepName(const tagVocSpec* vocSpec);

    // The dictionary file's full path in the dictionary storage; 53 when it does not fit, 2
    // when the storage is not one of ordinary files.
    tagVELTErrorCode DictionaryPath(char* path, uint32_t size);
    // Makes and opens the temporary file beside the dictionary file, unless it is open.
    tagVELTErrorCode CreateWorkingFile();
    // Packs the whole file into the temporary file from a clean start.
    tagVELTErrorCode PackWorkingFile();
    void DropWorkingFile();
    // Opens the temporary file again by its name when a failed step left it closed.
    tagVELTErrorCode ReopenWorkingFile();

public:
    char* name = nullptr;
    char16_t* nameW = nullptr;
    CVELT_IVoc* vocabulary = nullptr;
    char workingName[kMaxPath] = {};
    CVELT_IVocManager* manager = nullptr;
    CVELT_IChar* chars = nullptr;
    CVELT_IUnknown* morf = nullptr;
    // Its morphology interface, when it offers one.
    CVELT_IMorf* morphology = nullptr;
    CVELT_IPack* packer = nullptr;
    CVELT_IUnPack* unpacker = nullptr;
    CVELT_IStorage* workingStorage = nullptr;
    CVELT_IStorage* dictionaryStorage = nullptr;
    CVELT_IFile* workingFile = nullptr;
    uint8_t keyLength = VELT_VOC_KEY_LENGTH;
    uint32_t wordCount = 0;
    uint16_t langId = 0;
    uint32_t writePosition = 0;
    SWordIndexNode* root = nullptr;
    int32_t modified = 0;
    int32_t saved = 0;
    int32_t noBackup = 0;
    // The temporary file holds the complete new dictionary; only the replace is still due.
    int32_t packed = 0;

    // The opened vocabulary as the index reads it, or none.
    CVELT_Voc* OpenedVoc() const;
};

// The three writers of the fixed parts. 50 without a file; 59 for a seek that does not land or
// a short write.
// The header says whether the blocks carry value areas.
tagVELTErrorCode WriteFileHeader(const SWordIndexNode* root, CVELT_IFile* file,
                                 bool valueAreas = false);
// 6 out of memory, 2 for keys that are not strictly ascending, 59 for a failed write.
tagVELTErrorCode WriteKeyTable(const std::vector<tagBlockRecord>& records, CVELT_IFile* file,
                               CVELT_IChar* chars, uint8_t keyLength, tagVocKeyRecord* record,
                               uint32_t* position);
tagVELTErrorCode WriteVocFileDescriptor(CVELT_IFile* file, const tagVocKeyRecord* record,
                                        uint32_t wordCount, uint16_t langId);
// The header when the position is 0 (with the value-area flag when the packer writes value
// areas); the position then stands after it.
tagVELTErrorCode StartVocFile(const SWordIndexNode* root, CVELT_IPack* packer, CVELT_IFile* file,
                              uint32_t* position);
// The key table of the written blocks at the position (which advances past it) and the
// descriptor.
tagVELTErrorCode FinishVocFile(const std::vector<tagBlockRecord>& records, CVELT_IFile* file,
                               CVELT_IChar* chars, uint8_t keyLength, uint32_t wordCount,
                               uint16_t langId, uint32_t* position);
// A complete file: header when the position is 0, blocks, key table, descriptor. 52 when
// position, word count and LANGID are all 0. The index keeps its nodes and the block records
// are emptied whatever the outcome, so the same index can be written again.
tagVELTErrorCode WriteVocFile(SWordIndexNode* root, CVELT_IPack* packer, CVELT_IUnPack* unpacker,
                              CVELT_Voc* voc, CVELT_IFile* file, CVELT_IChar* chars,
                              uint8_t keyLength, uint32_t wordCount, uint16_t langId,
                              uint32_t* position);
