/*
 * Builds dictionary files and puts them in place of the old ones. The free functions write one
 * file front to back: zeroed lead area and header, packed blocks, key table, and last the
 * descriptor and key record in the space left at the front. CVELT_VocFile drives them from an
 * index of changed words: AttachComponents has to supply the manager before Open can work, and
 * Save packs the index into a temporary file beside the dictionary, lets go of the old vocabulary
 * and renames the new file over it. The fields modified, packed, workingName and writePosition
 * record how far a save has come, so that a failed one can be repeated.
 */
#include "store/vocfile.h"

#include <cstring>
#include <new>
#include <vector>

#include "base/codepages.h"
#include "base/langid.h"
#include "base/platform.h"
#include "base/strings.h"
#include "store/charclass/charclass.h"
#include "base/componentids.h"
#include "morph/morftables.h"
#include "store/container/bytes.h"
#include "store/container/exstorage.h"
#include "store/container/file.h"
#include "store/packing.h"
#include "store/container/section.h"
#include "store/container/storage.h"
#include "store/vocmanager.h"

namespace {

// The only kind of specification that Open accepts.
inline constexpr int32_t kUserDictionaryKind = 8;
inline constexpr uint32_t kDictionaryWriteMode = 0x8001;
// Serves both as the prefix of temporary file names and as the name reported while no temporary
// file exists. DropWorkingFile compares with it so that a file that merely has this name is not
// deleted.
inline constexpr const char* kDefaultWorkingName = "voc";

// A short write counts as a failure, just like an error answer. The count goes through int32_t, so
// it must not exceed that type's maximum.
bool WriteAll(CVELT_IFile* file, const void* bytes, uint32_t count) {
    return file->Write(bytes, static_cast<int32_t>(count)) == static_cast<int32_t>(count);
}

} // namespace

// ---- the writers -------------------------------------------------------------------------------

tagVELTErrorCode WriteFileHeader(const SWordIndexNode* root, CVELT_IFile* file, bool valueAreas) {
    // Fills the whole area before the first block with zeros and then writes the header over its
    // start. The descriptor and the key record lie in this area too and stay zero until
    // WriteVocFileDescriptor fills them in at the end. The file is left positioned behind the
    // header, not at the first block.
    if (!file || !root) return VELT_E_BAD_ARGUMENT;
    uint8_t zeros[VELT_VOC_DATA_START] = {};
    if (file->Seek(0, 0) != 0 || !WriteAll(file, zeros, sizeof zeros)) return VELT_E_READ_WRITE;
    uint8_t header[VELT_VOC_HEADER_SIZE] = {};
    header[VELT_VOC_PACKING_MODE_AT] = root->packingMode;
    // Without the flag a reader takes blocks with value areas for plain ones.
    if (valueAreas) header[VELT_VOC_VALUES_AT] = 1;
    if (file->Seek(0, 0) != 0 || !WriteAll(file, header, sizeof header)) return VELT_E_READ_WRITE;
    return VELT_OK;
}

// Writes one buffer at *position: the keys, then the block offsets, then the records' maps back to
// back. With key length 4 and two blocks of 100 and 60 bytes whose maps take 8 and 0 bytes, the
// keys take 3 * 4 = 12 bytes, the offsets 12 more, and the maps start at 24, for 32 bytes in all.
// The offsets are then the data start, that plus 100 and that plus 160. On failure neither *record
// nor *position has been changed.
tagVELTErrorCode WriteKeyTable(const std::vector<tagBlockRecord>& records, CVELT_IFile* file,
                               CVELT_IChar* chars, uint8_t keyLength, tagVocKeyRecord* record,
                               uint32_t* position) {
    // The limit is tested with one key more than there are blocks, because the closing key is
    // stored and counted as well.
    if (!file || !chars || !record || !position || keyLength == 0 ||
        keyLength > VELT_VOC_MAX_KEY_LENGTH || records.size() + 1 > VELT_VOC_MAX_STORED_KEYS) {
        return VELT_E_BAD_ARGUMENT;
    }
    const size_t n = records.size();
    const size_t keysSize = (n + 1) * keyLength;
    const size_t tableSize = keysSize + (n + 1) * 4;
    size_t size = tableSize;
    // The maps are added on top of tableSize, which keeps its value because the checksum further
    // down covers the keys and offsets only.
    for (const tagBlockRecord& r : records)
        size += r.mapLength;
    std::vector<uint8_t> buffer;
    try {
        buffer.assign(size, 0);
    } catch (const std::bad_alloc&) {
        return VELT_E_OUT_OF_MEMORY;
    }
    uint8_t* keys = buffer.data();
    uint8_t* offsets = keys + keysSize;
    uint8_t* maps = keys + tableSize;
    // Offsets are not taken from the records but summed up from the block lengths. This holds only
    // if the blocks lie without gaps from the data start on, in the order of the records.
    uint32_t running = VELT_VOC_DATA_START;
    // The longest block starts from a minimum, so a file with small blocks or none still records
    // at least that size.
    uint32_t longest = VELT_VOC_MIN_LONGEST;
    char key[VELT_VOC_MAX_KEY_LENGTH + 1];
    char previous[VELT_VOC_MAX_KEY_LENGTH + 1];
    for (size_t i = 0; i < n; ++i) {
        const tagBlockRecord& r = records[i];
        // The key is cleared first so that a word shorter than the key length leaves zeros behind
        // it and no bytes of the key before.
        memset(key, 0, sizeof key);
        chars->CopyTextN(r.word, key, keyLength);
        key[keyLength] = 0;
        // Keys must rise strictly within the key length. With length 3, blocks starting at "table"
        // and "tablet" would both have the key "tab", and the comparison refuses the second one.
        if (i > 0 && chars->CompareTextN(previous, key, keyLength) >= 0)
            return VELT_E_NOT_AVAILABLE;
        memcpy(keys + i * keyLength, key, keyLength);
        memcpy(previous, key, sizeof key);
        StoreU32(offsets + i * 4, running);
        if (r.mapLength) {
            memcpy(maps, r.map, r.mapLength);
            maps += r.mapLength;
        }
        running += r.blockLength;
        if (r.blockLength > longest) longest = r.blockLength;
    }
    // The closing entry has a key made up of the end byte, and its offset is the end of the last
    // block. Thus the length of block i is offset i + 1 minus offset i for the last block too.
    // Without records the table is just this entry.
    memset(keys + n * keyLength, VELT_VOC_END_KEY_BYTE, keyLength);
    StoreU32(offsets + n * 4, running);
    if (file->Seek(static_cast<int32_t>(*position), 0) != *position ||
        !WriteAll(file, buffer.data(), static_cast<uint32_t>(size))) {
        return VELT_E_READ_WRITE;
    }
    const uint8_t check = SumBytes(buffer.data(), static_cast<uint32_t>(tableSize));
    *record = tagVocKeyRecord{};
    record->keyTableAt = *position;
    // Counts the closing key: two blocks give 3.
    record->keyCount = static_cast<uint16_t>(n + 1);
    record->tableCheck = check;
    record->keyLength = keyLength;
    record->longestBlock = static_cast<uint16_t>(longest);
    // Has to come after the other fields are set, since it is computed from the record.
    record->recordCheck = VocKeyRecordCheck(record);
    *position += static_cast<uint32_t>(size);
    return VELT_OK;
}

// Fills in the front area that WriteFileHeader left zero. It needs the record made by
// WriteKeyTable, because the place of the key table is known only once all blocks are written.
// Both parts go to fixed positions, so the file position afterwards is not the end of the file.
tagVELTErrorCode WriteVocFileDescriptor(CVELT_IFile* file, const tagVocKeyRecord* record,
                                        uint32_t wordCount, uint16_t langId) {
    if (!file || !record) return VELT_E_BAD_ARGUMENT;
    tagVocDescriptor descriptor{};
    descriptor.wordCount = wordCount;
    descriptor.dataStart = VELT_VOC_DATA_START;
    descriptor.keyTableAt = record->keyTableAt;
    MakeVocTag(langId, &descriptor);
    if (file->Seek(VELT_VOC_DESCRIPTOR_AT, 0) != VELT_VOC_DESCRIPTOR_AT ||
        !tagKeyData::WriteDescriptorFields(file, &descriptor)) {
        return VELT_E_READ_WRITE;
    }
    uint8_t bytes[VELT_VOC_KEY_RECORD_SIZE];
    EncodeVocKeyRecord(record, bytes);
    if (file->Seek(VELT_VOC_KEY_RECORD_AT, 0) != VELT_VOC_KEY_RECORD_AT ||
        !WriteAll(file, bytes, sizeof bytes)) {
        return VELT_E_READ_WRITE;
    }
    return VELT_OK;
}

tagVELTErrorCode StartVocFile(const SWordIndexNode* root, CVELT_IPack* packer, CVELT_IFile* file,
                              uint32_t* position) {
    if (!position) return VELT_E_BAD_ARGUMENT;
    // A position other than 0 means that the header is already written and that blocks go on from
    // there, so nothing is done.
    if (*position != 0) return VELT_OK;
    int32_t mode = 0;
    if (packer) (void)packer->GetMode(&mode); // fails only without an out pointer
    // The header's value-area flag follows the packer's present mode, so the caller has to set
    // that mode before this call and keep it while the blocks are written.
    const tagVELTErrorCode r = WriteFileHeader(root, file, mode == VELT_PACK_MODE_VALUES);
    if (r == VELT_OK) *position = VELT_VOC_DATA_START;
    return r;
}

// On success *position has moved past the key table and its maps, which makes it the expected size
// of the whole file. If the descriptor fails after the table was written, *position has moved all
// the same.
tagVELTErrorCode FinishVocFile(const std::vector<tagBlockRecord>& records, CVELT_IFile* file,
                               CVELT_IChar* chars, uint8_t keyLength, uint32_t wordCount,
                               uint16_t langId, uint32_t* position) {
    tagVocKeyRecord record{};
    tagVELTErrorCode r = WriteKeyTable(records, file, chars, keyLength, &record, position);
    if (r == VELT_OK) r = WriteVocFileDescriptor(file, &record, wordCount, langId);
    return r;
}

tagVELTErrorCode WriteVocFile(SWordIndexNode* root, CVELT_IPack* packer, CVELT_IUnPack* unpacker,
                              CVELT_Voc* voc, CVELT_IFile* file, CVELT_IChar* chars,
                              uint8_t keyLength, uint32_t wordCount, uint16_t langId,
                              uint32_t* position) {
    if (!root || !file || !chars || !position) return VELT_E_BAD_ARGUMENT;
    // A new file with neither words nor a language is refused; an empty dictionary can be written
    // as long as its language is known.
    if (*position == 0 && wordCount == 0 && langId == 0) return VELT_E_LANGUAGE;
    tagVELTErrorCode r = StartVocFile(root, packer, file, position);
    if (r != VELT_OK) return r;
    // Records of an earlier attempt would otherwise appear in the key table beside the new ones,
    // and their lengths would shift the offsets.
    root->ClearBlockRecords();
    r = root->Prepare(chars, unpacker, voc, keyLength);
    if (r == VELT_OK) r = root->WriteBlocks(packer, unpacker, voc, file, position);
    if (r == VELT_OK)
        r = FinishVocFile(root->records, file, chars, keyLength, wordCount, langId, position);
    // The loaded nodes stay: until the new file is in place they are the only copy of the
    // changes, and a failed save must be able to write them again.
    root->ClearBlockRecords();
    return r;
}

// ---- the object --------------------------------------------------------------------------------

CVELT_VocFile::CVELT_VocFile(CVELT_IUnknown* outer)
    : CVELT_IVoc(outer), root(SWordIndexNode::MakeRoot()) {}

// Whatever was not saved is lost here: DropWorkingFile closes and deletes a temporary file that
// never replaced the dictionary, even one already packed.
CVELT_VocFile::~CVELT_VocFile() {
    ReleaseAndClear(&chars);
    ReleaseAndClear(&morf);
    ReleaseAndClear(&morphology);
    ReleaseAndClear(&packer);
    ReleaseAndClear(&unpacker);
    DropWorkingFile();
    ReleaseAndClear(&workingStorage);
    ReleaseAndClear(&dictionaryStorage);
    ReleaseAndClear(&manager);
    if (root) root->Reset();
    Close();
    SWordIndexNode::Free(root);
}

// Null without a vocabulary and also when the one held is not a CVELT_Voc. PackWorkingFile then
// uses mode 0 and packs without an old vocabulary.
CVELT_Voc* CVELT_VocFile::OpenedVoc() const {
    return dynamic_cast<CVELT_Voc*>(vocabulary);
}

// May be called again: components already held are skipped, also under a different manager, and
// only the gaps are filled. The manager stays held even if a component is missing.
tagVELTErrorCode CVELT_VocFile::AttachComponents(CVELT_IVocManager* vocManager,
                                                 uint64_t storageId) {
    if (!vocManager) return VELT_E_NOT_AVAILABLE;
    if (manager != vocManager) {
        ReleaseAndClear(&manager);
        manager = vocManager;
        manager->AddRef();
    }
    struct Wanted {
        VELT_IID id;
        void** into;
    };
    // The order matters, because the loop stops at the first failure and leaves everything after
    // it unset. The dictionary's storage comes first.
    const Wanted wanted[] = {
        {static_cast<VELT_IID>(storageId), reinterpret_cast<void**>(&dictionaryStorage)},
        {VELT_CID_WORKING_STORAGE, reinterpret_cast<void**>(&workingStorage)},
        {VELT_CID_CHAR, reinterpret_cast<void**>(&chars)},
        {VELT_CID_MORF, reinterpret_cast<void**>(&morf)},
        {VELT_CID_PACKER, reinterpret_cast<void**>(&packer)},
        {VELT_CID_UNPACKER, reinterpret_cast<void**>(&unpacker)},
    };
    tagVELTErrorCode r = VELT_OK;
    for (const Wanted& w : wanted) {
        if (*w.into) continue;
        r = manager->QueryInterface(w.id, w.into);
        // An OK answer without an object counts as a missing interface, so that VELT_OK means that
        // all six pointers are set.
        if (r == VELT_OK && !*w.into) r = VELT_E_NO_INTERFACE;
        if (r != VELT_OK) break;
    }
    // Also when a later component is missing: a new dictionary goes on without it.
    if (!morphology) morphology = MorphologyOf(morf);
    return r;
}

// The old names are freed before the new ones are copied, so the specification must not point to
// this object's own strings. An empty wide name counts as none. Both fields are valid or null on
// every return, so Close can free them after a failure.
tagVELTErrorCode CVELT_VocFile::KeepName(const tagVocSpec* vocSpec) {
    delete[] name;
    delete[] nameW;
    name = DuplicateStringA(vocSpec->name);
    nameW = nullptr;
    if (vocSpec->name && !name) return VELT_E_OUT_OF_MEMORY;
    if (vocSpec->nameW && vocSpec->nameW[0]) {
        // The longest wide name taken has kMaxPath - 1 characters, which leaves room for the
        // closing zero.
        if (StringLengthW(vocSpec->nameW) >= kMaxPath) return VELT_E_TOO_LONG;
        nameW = DuplicateStringW(vocSpec->nameW);
        if (!nameW) return VELT_E_OUT_OF_MEMORY;
    }
    return VELT_OK;
}

// Opens once: with a vocabulary still held the answer is VELT_E_NOT_AVAILABLE. The names are
// stored before the manager is asked and stay when it fails.
tagVELTErrorCode CVELT_VocFile::Open(const tagVocSpec* vocSpec, int32_t mode) {
    if (!vocSpec || vocSpec->kind != kUserDictionaryKind) return VELT_E_BAD_ARGUMENT;
    if (vocabulary) return VELT_E_NOT_AVAILABLE;
    const tagVELTErrorCode kept = KeepName(vocSpec);
    if (kept != VELT_OK) return kept;
    if (!manager) return VELT_E_NOT_AVAILABLE;
    tagVELTErrorCode r = manager->OpenVoc(vocSpec, &vocabulary, mode);
    // Having nothing to open is a success here. The vocabulary pointer then decides: without one
    // this is a new dictionary with no words and the language of the character component, or 0
    // without that component.
    if (r == VELT_E_NOTHING_TO_DO) r = VELT_OK;
    if (r != VELT_OK) return r;
    if (vocabulary) {
        tagVocStatInfo info{};
        r = vocabulary->GetInfo(&info);
        if (r != VELT_OK) return r;
        wordCount = info.wordCount < 0 ? 0 : static_cast<uint32_t>(info.wordCount);
        langId = static_cast<uint16_t>(info.langId);
    } else {
        langId = chars ? chars->GetLangId() : 0;
        wordCount = 0;
    }
    return VELT_OK;
}

void CVELT_VocFile::Close() {
    ReleaseAndClear(&vocabulary);
    delete[] name;
    name = nullptr;
    delete[] nameW;
    nameW = nullptr;
}

// Always gives back the buffer, empty for an unknown kind. For a dictionary "user.dic" the backup
// name is "user.bak". Asking for the working name also stores the default in workingName if that
// was empty.
char* CVELT_VocFile::MakeFileName(char* buffer, uint32_t size, int32_t kind) {
    if (!buffer || size == 0) return buffer;
    buffer[0] = 0;
    switch (kind) {
    case VELT_VOCFILE_NAME:
        CopyStringTruncated(buffer, name, size);
        break;
    case VELT_VOCFILE_BACKUP_NAME:
        CopyStringTruncated(buffer, name, size);
        // A name whose backup name does not fit is given as none rather than cut.
        if (name && (strlen(name) >= size || !ReplaceFileExtension(buffer, size, "bak")))
            buffer[0] = 0;
        break;
    case VELT_VOCFILE_WORKING_NAME:
        if (!workingName[0])
            CopyStringTruncated(workingName, kDefaultWorkingName, sizeof workingName);
        CopyStringTruncated(buffer, workingName, size);
        break;
    default:
        break;
    }
    return buffer;
}

// Word count and language come from this object's fields and override what the vocabulary reports,
// since changes not yet saved are known only here. They are filled in even when the answer is an
// error.
tagVELTErrorCode CVELT_VocFile::GetInfo(tagVocStatInfo* info) {
    if (!info) return VELT_E_BAD_ARGUMENT;
    *info = tagVocStatInfo{};
    tagVELTErrorCode r = VELT_OK;
    if (vocabulary) {
        r = vocabulary->GetInfo(info);
    } else {
        info->infoClass = 1;
        info->formatFlags = 1;
        r = dictionaryStorage ? dictionaryStorage->GetFileInfo(name, &info->fileInfo, nullptr)
                              : VELT_E_NOT_AVAILABLE;
    }
    // Clears bit 2 alone: flags of 3 become 1.
    info->formatFlags &= ~2;
    info->wordCount = static_cast<int32_t>(wordCount);
    info->langId = langId;
    return r;
}

// This and the following requests up to Reserved are refused without looking at their arguments,
// so out pointers and result records keep what the caller had in them.
tagVELTErrorCode CVELT_VocFile::Query(const tagWordRequest*, int32_t, tagWordResult*) {
    return VELT_E_NOT_SUPPORTED;
}
tagVELTErrorCode CVELT_VocFile::ListNeighbours(const tagWordRequest*, tagWordResult*, int16_t*,
                                               uint64_t) {
    return VELT_E_NOT_SUPPORTED;
}
tagVELTErrorCode CVELT_VocFile::EnumerateFrom(const tagWordRequest*, int32_t, CVELT_IEnumVoc**,
                                              int32_t, int16_t) {
    return VELT_E_NOT_SUPPORTED;
}
tagVELTErrorCode CVELT_VocFile::Enumerate(int32_t, CVELT_IEnumVoc**, int32_t) {
    return VELT_E_NOT_SUPPORTED;
}
tagVELTErrorCode CVELT_VocFile::AddWords(const tagWordRequest*, int32_t) {
    return VELT_E_NOT_SUPPORTED;
}
tagVELTErrorCode CVELT_VocFile::RemoveWords(const tagWordRequest*) {
    return VELT_E_NOT_SUPPORTED;
}
tagVELTErrorCode CVELT_VocFile::RemoveAll() {
    return VELT_E_NOT_SUPPORTED;
}
tagVELTErrorCode CVELT_VocFile::Reserved() {
    return VELT_E_NOT_SUPPORTED;
}

// Another variant of the same language passes. With set, its identifier replaces the dictionary's,
// and because the identifier is stored in the file, this alone makes the dictionary modified.
tagVELTErrorCode CVELT_VocFile::CheckLanguage(CVELT_IChar* other, int32_t set) {
    if (!other) return VELT_E_BAD_ARGUMENT;
    const uint16_t theirs = other->GetLangId();
    if (!IsSameLanguage(theirs, langId)) return VELT_E_LANGUAGE;
    if (set && theirs != langId) {
        langId = theirs;
        modified = 1;
    }
    return VELT_OK;
}

int32_t CVELT_VocFile::IsModified() {
    return modified;
}

tagVELTErrorCode CVELT_VocFile::OpenWorkingFile(const char* path, CVELT_IFile** out) {
    return OpenPlainFile(path, out, filemode::OpenReadWrite);
}

// With a wide target name that one is used and the narrow target is ignored; the source is
// converted so that both sides are wide.
tagVELTErrorCode CVELT_VocFile::ReplaceDictionaryFile(const char* source, const char* target,
                                                      const char16_t* targetW) {
    int32_t replaced = -1;
    if (targetW) {
        char16_t sourceW[kMaxPath];
        const int64_t length = AnsiToUnicode(sourceW, source, kMaxPath, codepage::Ansi);
        if (length < 0 || length >= static_cast<int64_t>(kMaxPath)) return VELT_E_TOO_LONG;
        replaced = ReplaceFilePathW(sourceW, targetW);
    } else {
        replaced = ReplaceFilePath(source, target);
    }
    // The platform's last error is read here, so no other call may come between the failed replace
    // and this line.
    if (replaced != 0) return MapLastErrorToCode(VELT_E_READ_WRITE);
    return VELT_OK;
}

tagVELTErrorCode CVELT_VocFile::DictionaryPath(char* path, uint32_t size) {
    // Only a storage that is a CVELT_ExStorage can give the path of a file. With any other storage
    // there is no place for a working file, and Save of a changed dictionary fails.
    auto* folder = dynamic_cast<CVELT_ExStorage*>(dictionaryStorage);
    if (!folder || !name || !name[0]) return VELT_E_NOT_AVAILABLE;
    return folder->PathOf(name, path, size) ? VELT_OK : VELT_E_TOO_LONG;
}

void CVELT_VocFile::DropWorkingFile() {
    // The file is closed before it is deleted by name. The reset of packed below makes the next
    // Save of a modified dictionary pack from the index again.
    ReleaseAndClear(&workingFile);
    // The temporary file never carries the delete-on-close bit (it would block the replace), so
    // it is removed here; after a replace it no longer exists under this name.
    if (workingName[0] && strcmp(workingName, kDefaultWorkingName) != 0)
        DeleteFilePath(workingName);
    workingName[0] = 0;
    writePosition = 0;
    packed = 0;
}

tagVELTErrorCode CVELT_VocFile::CreateWorkingFile() {
    if (workingFile) return VELT_OK;
    // The temporary file lies beside the dictionary so that the replace is a rename within one
    // folder, never a copy across volumes.
    char path[kMaxPath];
    tagVELTErrorCode r = DictionaryPath(path, sizeof path);
    if (r != VELT_OK) return r;
    char folder[kMaxPath];
    CopyStringTruncated(folder, path, sizeof folder);
    char* cut = folder;
    // Finds the place behind the last separator: "dict/user.dic" is cut to "dict/", while
    // "user.dic" has no separator and is cut to an empty string.
    for (char* c = folder; *c; ++c)
        if (*c == '\\' || *c == '/') cut = c + 1;
    *cut = 0;
    // A name without a folder lies in the current one, never the system's temporary one.
    if (!folder[0]) CopyStringTruncated(folder, ".", sizeof folder);
    if (!MakeTempFileName(workingName, folder, kDefaultWorkingName)) {
        workingName[0] = 0;
        return MapLastErrorToCode(VELT_E_READ_WRITE);
    }
    r = OpenWorkingFile(workingName, &workingFile);
    if (r != VELT_OK) DropWorkingFile();
    return r;
}

tagVELTErrorCode CVELT_VocFile::PackWorkingFile() {
    const tagVELTErrorCode made = CreateWorkingFile();
    if (made != VELT_OK) return made;
    // Changed blocks are packed in the form of the file's own blocks, which are copied as they are.
    const int32_t mode = OpenedVoc() ? OpenedVoc()->ValueMode() : 0;
    PackerModeScope packing(packer, mode);
    UnpackerModeScope unpacking(unpacker, mode);
    // Always from a clean file: a failed attempt may have left any part of it written.
    writePosition = 0;
    if (workingFile->Seek(0, 0) != 0) return VELT_E_READ_WRITE;
    tagVELTErrorCode r = WriteVocFile(root, packer, unpacker, OpenedVoc(), workingFile, chars,
                                      keyLength, wordCount, langId, &writePosition);
    // The file must end exactly where writing stopped. If 5000 bytes were written and the file has
    // 5200, the rest comes from something else, and the file is not used.
    if (r == VELT_OK && workingFile->GetSize() != writePosition) r = VELT_E_READ_WRITE;
    return r;
}

tagVELTErrorCode CVELT_VocFile::ReopenWorkingFile() {
    if (workingFile) return VELT_OK;
    if (!workingName[0]) return VELT_E_NOT_AVAILABLE;
    CVELT_IFile* reopened = nullptr;
    // Opened through a local pointer, so workingFile stays null when this fails.
    const tagVELTErrorCode r = OpenWorkingFile(workingName, &reopened);
    if (r == VELT_OK) workingFile = reopened;
    return r;
}

// Works in stages: pack if needed, release the old vocabulary, then either copy to the target or
// replace the dictionary file. A retry after a failed replace finds packed set and goes straight
// to the later stages. After success no vocabulary is held until Open is called again.
tagVELTErrorCode CVELT_VocFile::Save(CVELT_IFile* target) {
    if (modified && !packed) {
        const tagVELTErrorCode r = PackWorkingFile();
        if (r != VELT_OK) {
            // Nothing is freed and the dictionary file was never touched: a later Save packs
            // again from the same index.
            DropWorkingFile();
            return r;
        }
        packed = 1;
    }
    // The new content no longer needs the old file: the vocabulary lets go of it so that it
    // can be replaced.
    ReleaseAndClear(&vocabulary);
    saved = 1;
    // Saving to a target only copies. The dictionary file stays as it is, and modified, packed and
    // the working file are kept, so a later Save without a target can still replace it.
    if (target) {
        CVELT_IFile* source = nullptr;
        tagVELTErrorCode r = VELT_OK;
        if (modified) {
            r = ReopenWorkingFile();
            source = workingFile;
            // The extra reference lets the release below serve both cases, the shared working file
            // and the file opened just for this copy.
            if (source) source->AddRef();
        } else if (dictionaryStorage) {
            // Without changes the dictionary file itself is what gets copied.
            r = dictionaryStorage->OpenFile(name, &source, filemode::OpenRead, nullptr);
        }
        if (r == VELT_OK) r = source ? source->CopyTo(target) : VELT_E_NOT_AVAILABLE;
        ReleaseAndClear(&source);
        return r;
    }
    if (!modified || !packed) return VELT_OK;

    char path[kMaxPath];
    tagVELTErrorCode r = DictionaryPath(path, sizeof path);
    if (r != VELT_OK) return r;
    // The old content goes to a staged copy first, which takes the backup's place only once the
    // new file has replaced the old: a failed save leaves the backup as it was. The backup is a
    // courtesy; whatever becomes of it, the replace below is atomic.
    char staged[kMaxPath] = "";
    char backupPath[kMaxPath] = "";
    if (!noBackup && dictionaryStorage) {
        char backup[kMaxPath];
        MakeFileName(backup, sizeof backup, VELT_VOCFILE_BACKUP_NAME);
        auto* folder = dynamic_cast<CVELT_ExStorage*>(dictionaryStorage);
        char stagedName[kMaxPath];
        const size_t length = strlen(backup);
        // The 5 counts ".tmp" and its closing zero: "user.bak" with length 8 becomes
        // "user.bak.tmp" and needs 13 bytes. If it does not fit, stagedName stays unset, and the
        // same test below keeps it from being read.
        if (length + 5 <= sizeof stagedName) {
            memcpy(stagedName, backup, length);
            memcpy(stagedName + length, ".tmp", 5);
        }
        if (backup[0] && folder && length + 5 <= sizeof stagedName &&
            folder->PathOf(backup, backupPath, sizeof backupPath) &&
            folder->PathOf(stagedName, staged, sizeof staged)) {
            if (dictionaryStorage->CopyTo(name, dictionaryStorage, stagedName, false) != VELT_OK) {
                (void)DeleteFilePath(staged);
                // An empty staged path means from here on that there is no backup to put in place;
                // the save itself goes on.
                staged[0] = 0;
            }
        } else {
            staged[0] = 0;
        }
    }
    // The file must be closed for the rename; it is opened again if the replace fails.
    ReleaseAndClear(&workingFile);
    r = ReplaceDictionaryFile(workingName, path, nameW);
    if (r != VELT_OK) {
        if (staged[0]) (void)DeleteFilePath(staged);
        // A file that cannot be opened again now keeps its name: it holds the packed words, and
        // a later Save replaces by that name or opens it again.
        (void)ReopenWorkingFile();
        return r;
    }
    // One atomic step: the backup is either the older one or the whole previous file. Only a
    // file is replaced; anything else of the backup's name (a folder) stays.
    if (staged[0] && (IsExistingFile(backupPath) ? ReplaceFilePath(staged, backupPath)
                                                 : MoveFilePath(staged, backupPath)) != 0)
        (void)DeleteFilePath(staged);
    // Cleared before DropWorkingFile, which would otherwise delete by a name that no longer
    // belongs to this object.
    workingName[0] = 0;
    DropWorkingFile();
    // The index is emptied only now, when its changes are in the dictionary file; before this
    // point it is needed to pack again.
    root->Reset();
    modified = 0;
    return VELT_OK;
}
