// CAdditionalInformation: a headword record of the REFS section, which leads from a word found
// in the word index to the articles it occurs in.
//
// REFS headword record (little-endian; R = 38 + n + 4·C):
//   0      2   record length R, these 2 bytes included
//   2      2   form number of the headword in its line
//   4      1   name length n
//   5      n   name (no terminator)
//   5+n    2   words in phrase (main words of the line)
//   7+n    2   position in phrase (0-based among the main words)
//   9+n    1   capitalisation
//   10+n   16  grammatical information of the headword (tagArticleInfo)
//   26+n   4   priority (32-bit float)
//   30+n   2   language (LANGID)
//   32+n   1   first letter (first character of the line's first word)
//   33+n   4   reference count C (signed)
//   37+n   4·C references: a DOCS offset, or with bit 31 set the REFS offset of a linked record
//   37+n+4C 1  line index of the headword's line in its article
// A reader takes the end of its buffer: a field that would pass it, a negative count or one of
// 1,000,000 or more, and a length that does not match the content reject the record. R is 16
// bits, so a writer refuses a record longer than 65535 bytes rather than wrap it.
#pragma once

#include <cstdint>

#include "dictionaries/articles/articlebase.h"

class CVELT_IFile;

inline constexpr int32_t kHeadwordFixedSize = 38;
inline constexpr int32_t kHeadwordRecordMax = 65535;
inline constexpr int32_t kReferenceCountLimit = 1000000;
inline constexpr int32_t kArticleInfoSize = 16;
inline constexpr int32_t kHeadwordNameMax = 255;
// A reference with this bit links to another headword record.
inline constexpr uint32_t kReferenceLink = 0x80000000u;

class CAdditionalInformation : public ICompareable<CAdditionalInformation>,
                               public IClonable<CAdditionalInformation> {
public:
    CAdditionalInformation();
    ~CAdditionalInformation() override;
    CAdditionalInformation(const CAdditionalInformation&) = delete;
    CAdditionalInformation& operator=(const CAdditionalInformation&) = delete;

    // Parses one record of bytes[0, size); false when it is rejected (the record then holds
    // what it held before).
    bool ReadRecord(const uint8_t* bytes, int64_t size);
    // The 2-byte length, then the rest; false at the end of the file, for a length 0 or one
    // shorter than a record, and for a rejected record.
    bool ReadRecordFromFile(CVELT_IFile* file);
    // Writes at the file's position, which it remembers; false when the record passes 65535
    // bytes or the file takes fewer bytes than the record has.
    bool WriteRecord(CVELT_IFile* file);
    // The record's bytes into out[0, room): its length, or -1 when it does not fit or passes
    // 65535 bytes.
    int32_t Encode(uint8_t* out, int64_t room) const;
    int64_t GetRecordSize() const;

    bool MergeReferences(const CAdditionalInformation& other);
    void CopyFrom(const CAdditionalInformation& other);
    // Appends the value unless the list holds it already.
    void AddReference(int32_t value);
    void SetName(const char* name);
    CAdditionalInformation* Clone() const override;

    bool IsGreater(const CAdditionalInformation&) const override { return true; }
    bool IsLess(const CAdditionalInformation&) const override { return true; }
    bool IsGreaterOrEqual(const CAdditionalInformation&) const override { return true; }
    bool IsLessOrEqual(const CAdditionalInformation&) const override { return true; }
    // Every field but the references and the file position.
    bool IsEqual(const CAdditionalInformation& other) const override;
    // Every field but the line index and the file position, references included.
    bool IsIdentical(const CAdditionalInformation& other) const override;

    const int32_t* GetReferences() const { return references_; }
    // Replaces one reference (the builder turns article indices and record links into offsets).
    void SetReferenceAt(int32_t index, int32_t value) {
        if (index >= 0 && index < referenceCount_) references_[index] = value;
    }
    int32_t GetReferenceCount() const { return referenceCount_; }
    int64_t GetFilePosition() const { return filePosition_; }

    int32_t form = -1;
    char name[kHeadwordNameMax + 1] = {};
    int32_t wordsInPhrase = 0;
    int32_t positionInPhrase = -1;
    uint8_t capitalisation = 0;
    uint8_t info[kArticleInfoSize] = {};
    float priority = 256.0f;
    uint16_t language = 0;
    uint8_t firstLetter = 0;
    uint8_t lineIndex = 255;

private:
    bool SameFields(const CAdditionalInformation& other) const;
    void SetReferences(const int32_t* values, int32_t count);

    int32_t* references_ = nullptr;
    int32_t referenceCount_ = 0;
    int64_t filePosition_ = -1;
    mutable int64_t recordSize_ = -1;
};
