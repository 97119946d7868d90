/*
 * Turns a headword record between its in-memory fields and its little-endian bytes, and edits the
 * heap list of references that each object owns. Reading pulls fields into locals through a
 * bounds-checked cursor, checks them as a whole and then commits them to the object; writing sizes
 * the record, encodes it into a buffer and hands that to the file. The encoded size is cached in
 * recordSize_, where -1 means unknown, so a change to the name or the number of references has to
 * reset it before the next size request.
 */
#include "dictionaries/articles/headwordrecord.h"

#include <cstring>

#include "store/container/file.h"

namespace {

// Reads little-endian fields and fails once a field would pass the end.
class ByteReader {
public:
    ByteReader(const uint8_t* bytes, int64_t size) : bytes_(bytes), size_(size) {}
    // The count is compared with the bytes left, not added to the position, so a large count
    // cannot overflow the sum. A refused request leaves the position where it was.
    bool Take(int64_t count, const uint8_t** out) {
        if (count < 0 || count > size_ - position_) return false;
        *out = bytes_ + position_;
        position_ += count;
        return true;
    }
    bool U8(uint8_t* out) {
        const uint8_t* p;
        if (!Take(1, &p)) return false;
        *out = p[0];
        return true;
    }
    bool U16(uint16_t* out) {
        const uint8_t* p;
        if (!Take(2, &p)) return false;
        *out = static_cast<uint16_t>(p[0] | p[1] << 8);
        return true;
    }
    // The bytes are widened to unsigned before shifting, because a top byte of 128 or more shifted
    // by 24 would not fit a signed int.
    bool U32(uint32_t* out) {
        const uint8_t* p;
        if (!Take(4, &p)) return false;
        *out = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
               static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
        return true;
    }
    int64_t Position() const { return position_; }

private:
    const uint8_t* bytes_;
    int64_t size_;
    int64_t position_ = 0;
};

// Returns the position after the field, so calls chain. Higher bits are dropped: a form of -1 goes
// out as FF FF, and ReadRecord gets -1 back through its int16_t cast.
uint8_t* PutU16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    return p + 2;
}
uint8_t* PutU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
    return p + 4;
}

} // namespace

CAdditionalInformation::CAdditionalInformation() = default;

CAdditionalInformation::~CAdditionalInformation() {
    delete[] references_;
}

// The limit of 255 lets the length fit its one-byte field and leaves room for the NUL in the
// 256-byte array.
void CAdditionalInformation::SetName(const char* text) {
    const size_t length = std::strlen(text);
    ARTICLE_ERROR_IF(length > static_cast<size_t>(kHeadwordNameMax), "Token too long");
    std::memcpy(name, text, length + 1);
    recordSize_ = -1;
}

void CAdditionalInformation::SetReferences(const int32_t* values, int32_t count) {
    // The copy is made before the old list is freed, so a throwing allocation leaves the object
    // unchanged. An empty list is held as null.
    int32_t* copy = count > 0 ? ARTICLE_NEW_ARRAY(int32_t, count) : nullptr;
    if (count > 0) std::memcpy(copy, values, sizeof(int32_t) * static_cast<size_t>(count));
    delete[] references_;
    references_ = copy;
    referenceCount_ = count;
    recordSize_ = -1;
}

// Computed on the first call after a change: a 3-letter name with 2 references gives 38 + 3 + 8 =
// 49.
int64_t CAdditionalInformation::GetRecordSize() const {
    if (recordSize_ < 0)
        recordSize_ = kHeadwordFixedSize + static_cast<int64_t>(std::strlen(name)) +
                      4 * static_cast<int64_t>(referenceCount_);
    return recordSize_;
}

bool CAdditionalInformation::ReadRecord(const uint8_t* bytes, int64_t size) {
    recordSize_ = -1;
    if (!bytes) return false;
    ByteReader in(bytes, size);
    uint16_t length, formNumber, words, position, languageId;
    uint8_t nameLength, cap, letter, line;
    uint32_t priorityBits, count;
    const uint8_t *nameBytes, *infoBytes, *referenceBytes;
    if (!in.U16(&length) || !in.U16(&formNumber) || !in.U8(&nameLength) ||
        !in.Take(nameLength, &nameBytes) || !in.U16(&words) || !in.U16(&position) || !in.U8(&cap) ||
        !in.Take(kArticleInfoSize, &infoBytes) || !in.U32(&priorityBits) || !in.U16(&languageId) ||
        !in.U8(&letter) || !in.U32(&count))
        return false;
    const int32_t references = static_cast<int32_t>(count);
    // A stored count with its top bit set turns negative in the cast and is refused here, before
    // it is used to size anything.
    if (references < 0 || references >= kReferenceCountLimit) return false;
    if (!in.Take(4 * static_cast<int64_t>(references), &referenceBytes) || !in.U8(&line))
        return false;
    // The stored length must equal the bytes consumed, but the buffer may be longer than the
    // record. As the length has 16 bits, this also caps the references at 16374, for an empty
    // name.
    if (in.Position() != length) return false;
    // The headword is text: a NUL inside it would be cut when the record is written back, so
    // the record read and the record written would differ.
    if (std::memchr(nameBytes, 0, nameLength)) return false;

    // The allocation comes after the last check and before the first change to the object, so
    // neither a rejected record nor a throw here disturbs the old contents.
    int32_t* values = references > 0 ? ARTICLE_NEW_ARRAY(int32_t, references) : nullptr;
    for (int32_t i = 0; i < references; ++i) {
        const uint8_t* p = referenceBytes + 4 * i;
        values[i] = static_cast<int32_t>(
            static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
            static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
    }
    delete[] references_;
    references_ = values;
    referenceCount_ = references;
    form = static_cast<int16_t>(formNumber);
    std::memcpy(name, nameBytes, nameLength);
    // nameLength comes from one byte, so the terminator lands at index 255 at the latest.
    name[nameLength] = 0;
    wordsInPhrase = words;
    positionInPhrase = static_cast<int16_t>(position);
    capitalisation = cap;
    std::memcpy(info, infoBytes, kArticleInfoSize);
    // Copies the bit pattern, not the numeric value, so the float survives a round trip exactly.
    std::memcpy(&priority, &priorityBits, sizeof priority);
    language = languageId;
    firstLetter = letter;
    lineIndex = line;
    return true;
}

bool CAdditionalInformation::ReadRecordFromFile(CVELT_IFile* file) {
    if (!file) return false;
    uint8_t head[2];
    if (file->Read(head, 2) != 2) return false;
    const int32_t length = head[0] | head[1] << 8;
    // Also keeps length - 2 positive for the second read. The file is not moved back after a
    // failure.
    if (length < kHeadwordFixedSize) return false;
    uint8_t* bytes = ARTICLE_NEW_ARRAY(uint8_t, length);
    // ReadRecord expects the length field at the front of its buffer, so the two bytes already
    // read are put back.
    bytes[0] = head[0];
    bytes[1] = head[1];
    const bool read = file->Read(bytes + 2, length - 2) == length - 2;
    bool valid = false;
    try {
        valid = read && ReadRecord(bytes, length);
    } catch (...) {
        delete[] bytes;
        throw;
    }
    delete[] bytes;
    return valid;
}

int32_t CAdditionalInformation::Encode(uint8_t* out, int64_t room) const {
    const int64_t size = GetRecordSize();
    // Checked before the first byte is written, so on -1 the output buffer is untouched.
    if (size > kHeadwordRecordMax || size > room) return -1;
    const size_t nameLength = std::strlen(name);
    uint8_t* p = PutU16(out, static_cast<uint32_t>(size));
    p = PutU16(p, static_cast<uint32_t>(form));
    *p++ = static_cast<uint8_t>(nameLength);
    std::memcpy(p, name, nameLength);
    p += nameLength;
    p = PutU16(p, static_cast<uint32_t>(wordsInPhrase));
    p = PutU16(p, static_cast<uint32_t>(positionInPhrase));
    *p++ = capitalisation;
    std::memcpy(p, info, kArticleInfoSize);
    p += kArticleInfoSize;
    uint32_t bits;
    std::memcpy(&bits, &priority, sizeof bits);
    p = PutU32(p, bits);
    p = PutU16(p, language);
    *p++ = firstLetter;
    p = PutU32(p, static_cast<uint32_t>(referenceCount_));
    for (int32_t i = 0; i < referenceCount_; ++i)
        p = PutU32(p, static_cast<uint32_t>(references_[i]));
    *p++ = lineIndex;
    return static_cast<int32_t>(p - out);
}

bool CAdditionalInformation::WriteRecord(CVELT_IFile* file) {
    if (!file) return false;
    const int64_t size = GetRecordSize();
    if (size > kHeadwordRecordMax) return false;
    uint8_t* bytes = ARTICLE_NEW_ARRAY(uint8_t, size);
    const int32_t length = Encode(bytes, size);
    // Moves by 0 from the current position, just to learn where the record will start; without
    // that answer nothing is written.
    const uint32_t position = file->Seek(0, 1);
    const bool written =
        position != 0xFFFFFFFFu && length == size && file->Write(bytes, length) == length;
    delete[] bytes;
    if (position != 0xFFFFFFFFu) filePosition_ = position;
    return written;
}

// Appends the other list after this one and keeps duplicates, unlike AddReference: 3 and 2
// references always give 5. Both lists are copied before the old one is freed, so merging a record
// with itself works too.
bool CAdditionalInformation::MergeReferences(const CAdditionalInformation& other) {
    if (other.referenceCount_ == 0) return true;
    const int64_t total = static_cast<int64_t>(referenceCount_) + other.referenceCount_;
    int32_t* merged = ARTICLE_NEW_ARRAY(int32_t, total);
    if (referenceCount_ > 0)
        std::memcpy(merged, references_, sizeof(int32_t) * static_cast<size_t>(referenceCount_));
    std::memcpy(merged + referenceCount_, other.references_,
                sizeof(int32_t) * static_cast<size_t>(other.referenceCount_));
    delete[] references_;
    references_ = merged;
    referenceCount_ = static_cast<int32_t>(total);
    recordSize_ = -1;
    return true;
}

void CAdditionalInformation::CopyFrom(const CAdditionalInformation& other) {
    if (this == &other) return;
    // Goes first because it is the only step that allocates: if it throws, the target is still
    // whole. It also resets the cached size, which covers the name copied below.
    SetReferences(other.references_, other.referenceCount_);
    form = other.form;
    std::memcpy(name, other.name, sizeof name);
    wordsInPhrase = other.wordsInPhrase;
    positionInPhrase = other.positionInPhrase;
    capitalisation = other.capitalisation;
    std::memcpy(info, other.info, sizeof info);
    priority = other.priority;
    language = other.language;
    firstLetter = other.firstLetter;
    lineIndex = other.lineIndex;
    filePosition_ = other.filePosition_;
}

// Each new value reallocates the list at one element more, after a linear search for a duplicate;
// order of insertion is kept.
void CAdditionalInformation::AddReference(int32_t value) {
    for (int32_t i = 0; i < referenceCount_; ++i)
        if (references_[i] == value) return;
    int32_t* grown = ARTICLE_NEW_ARRAY(int32_t, static_cast<int64_t>(referenceCount_) + 1);
    if (referenceCount_ > 0)
        std::memcpy(grown, references_, sizeof(int32_t) * static_cast<size_t>(referenceCount_));
    grown[referenceCount_] = value;
    delete[] references_;
    references_ = grown;
    ++referenceCount_;
    recordSize_ = -1;
}

// The caller owns the result. The file position is cleared because the copy itself has not been
// written anywhere.
CAdditionalInformation* CAdditionalInformation::Clone() const {
    CAdditionalInformation* copy = ARTICLE_NEW(CAdditionalInformation);
    try {
        copy->CopyFrom(*this);
    } catch (...) {
        delete copy;
        throw;
    }
    copy->filePosition_ = -1;
    return copy;
}

// Names are compared up to their NUL, so leftover bytes behind it do not count. Priority is
// compared as a float without tolerance.
bool CAdditionalInformation::SameFields(const CAdditionalInformation& other) const {
    return form == other.form && std::strcmp(name, other.name) == 0 &&
           wordsInPhrase == other.wordsInPhrase && positionInPhrase == other.positionInPhrase &&
           capitalisation == other.capitalisation &&
           std::memcmp(info, other.info, sizeof info) == 0 && priority == other.priority &&
           language == other.language && firstLetter == other.firstLetter;
}

bool CAdditionalInformation::IsEqual(const CAdditionalInformation& other) const {
    return SameFields(other) && lineIndex == other.lineIndex;
}

bool CAdditionalInformation::IsIdentical(const CAdditionalInformation& other) const {
    if (!SameFields(other) || referenceCount_ != other.referenceCount_) return false;
    // Order matters: the lists 1, 2 and 2, 1 are not identical.
    for (int32_t i = 0; i < referenceCount_; ++i)
        if (references_[i] != other.references_[i]) return false;
    return true;
}
