/*
 * Lays out .lex images byte by byte, little-endian, and reads or damages them afterwards. Section
 * writers turn their contents into bytes, LexWriter collects those under names, and its Build
 * places the directory before appending the sections in order. Because a LexWriter is itself a
 * section writer, containers nest through the same path. LexDirectory works on the finished image
 * and derives its positions from the stored count, so a changed count byte moves the offset and
 * check positions it reports.
 */
#include "store/writers/lexwriter.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace velt::test {

uint8_t ByteSum(const uint8_t* bytes, size_t count) {
    uint32_t sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum += bytes[i];
    return static_cast<uint8_t>(sum);
}

// Grows the image when the field reaches past its end, so writing at bytes.size() appends;
// AppendU16 in the MORF writer relies on this.
void PutU16(Bytes& bytes, size_t at, uint16_t value) {
    if (bytes.size() < at + 2) bytes.resize(at + 2);
    bytes[at] = static_cast<uint8_t>(value);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

void PutU32(Bytes& bytes, size_t at, uint32_t value) {
    if (bytes.size() < at + 4) bytes.resize(at + 4);
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

uint16_t GetU16(const Bytes& bytes, size_t at) {
    return static_cast<uint16_t>(bytes.at(at) | (bytes.at(at + 1) << 8));
}

uint32_t GetU32(const Bytes& bytes, size_t at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | bytes.at(at + i);
    return value;
}

void PutText(Bytes& bytes, size_t at, size_t width, const std::string& text) {
    if (bytes.size() < at + width) bytes.resize(at + width);
    // Text that fills the width gets no terminator, so a nine-letter section name uses its whole
    // field; Find bounds its scan with strnlen for that reason.
    for (size_t i = 0; i < width; ++i)
        bytes[at + i] = i < text.size() ? static_cast<uint8_t>(text[i]) : 0;
}

void LexSectionHeader::WriteTo(Bytes& bytes, size_t at) const {
    if (bytes.size() < at + kSectionHeaderSize) bytes.resize(at + kSectionHeaderSize);
    PutText(bytes, at + 0, 8, tag);
    PutText(bytes, at + 8, 8, kind);
    PutText(bytes, at + 16, 12, date);
    PutU16(bytes, at + 32, version);
    PutU16(bytes, at + 34, langId);
    // An unset size leaves bytes 36 to 39 as they were, which lets LexHeadedSection::Build put the
    // real length there beforehand.
    if (sizeGiven) PutU32(bytes, at + 36, size);
    // Applied last, so an extra byte can override any field above; offsets from 64 up are ignored.
    for (const auto& [offset, value] : extra)
        if (offset < kSectionHeaderSize) bytes[at + offset] = value;
}

LexHeadedSection::LexHeadedSection(std::string kind, uint16_t version, uint16_t langId, Bytes body)
    : body_(std::move(body)) {
    header_.kind = std::move(kind);
    header_.version = version;
    header_.langId = langId;
}

LexHeadedSection& LexHeadedSection::SetBody(Bytes body) {
    body_ = std::move(body);
    return *this;
}

LexHeadedSection& LexHeadedSection::SetCheckByte(bool withCheckByte) {
    checkByte_ = withCheckByte;
    return *this;
}

Bytes LexHeadedSection::Build() const {
    Bytes out(kSectionHeaderSize, 0);
    const size_t total = kSectionHeaderSize + body_.size() + (checkByte_ ? 1 : 0);
    PutU32(out, 36, static_cast<uint32_t>(total));
    header_.WriteTo(out, 0);
    out.insert(out.end(), body_.begin(), body_.end());
    if (checkByte_) out.push_back(ByteSum(out));
    return out;
}

LexWriter& LexWriter::SetLangId(uint16_t langId) {
    langId_ = langId;
    return *this;
}

LexWriter& LexWriter::SetZeroHeader(bool zero) {
    zeroHeader_ = zero;
    return *this;
}

LexWriter& LexWriter::SetHeaderFields(const LexSectionHeader& fields) {
    headerFields_ = fields;
    headerFieldsGiven_ = true;
    return *this;
}

LexWriter& LexWriter::Add(const std::string& name, Bytes data) {
    names_.push_back(name);
    sections_.push_back(std::move(data));
    return *this;
}

LexWriter& LexWriter::Add(const std::string& name, const LexSectionWriter& section) {
    // The section is built here, so later changes to the writer do not reach the container.
    return Add(name, section.Build());
}

LexWriter& LexWriter::AddContainer(const std::string& name, const LexWriter& nested) {
    return Add(name, nested.Build());
}

Bytes LexWriter::Build() const {
    const size_t count = names_.size();
    // Count byte, nine name bytes and four offset bytes per section, the end offset and the check
    // byte: two sections give 400 + 1 + 26 + 4 + 1 = 432, which is also the first section's
    // offset.
    const size_t directoryEnd = kLexDirectoryAt + 1 + 13 * count + 4 + 1;
    Bytes out(directoryEnd, 0);
    if (!zeroHeader_) {
        if (headerFieldsGiven_) headerFields_.WriteTo(out, 0);
        // Written after the given fields, so their kind and LANGID are replaced.
        PutText(out, 8, 8, "STORAGE");
        PutU16(out, 34, langId_);
    }
    out[kLexDirectoryAt] = static_cast<uint8_t>(count);
    for (size_t i = 0; i < count; ++i)
        PutText(out, kLexDirectoryAt + 1 + kLexNameSize * i, kLexNameSize, names_[i]);
    const size_t offsetsAt = kLexDirectoryAt + 1 + kLexNameSize * count;
    uint32_t position = static_cast<uint32_t>(directoryEnd);
    for (size_t i = 0; i < count; ++i) {
        PutU32(out, offsetsAt + 4 * i, position);
        position += static_cast<uint32_t>(sections_[i].size());
    }
    // The end offset lets SectionSize subtract neighbours for the last section too.
    PutU32(out, offsetsAt + 4 * count, position);
    out[directoryEnd - 1] =
        ByteSum(out.data() + kLexDirectoryAt, directoryEnd - 1 - kLexDirectoryAt);
    for (const Bytes& section : sections_)
        out.insert(out.end(), section.begin(), section.end());
    return out;
}

bool LexWriter::Save(const std::string& path) const {
    return SaveBytes(path, Build());
}

unsigned LexDirectory::Count() const {
    return (*image_).at(CountPos());
}

int LexDirectory::Find(const std::string& name) const {
    for (unsigned i = 0; i < Count(); ++i) {
        const char* field = reinterpret_cast<const char*>(image_->data() + NamePos(i));
        if (std::string(field, strnlen(field, kLexNameSize)) == name) return static_cast<int>(i);
    }
    return -1;
}

void LexDirectory::SetOffset(unsigned i, uint32_t value, bool resum) {
    PutU32(*image_, OffsetPos(i), value);
    // Skipping this leaves the old check byte, so the sum can be wrong as well as the offset.
    if (resum) Resum();
}

void LexDirectory::Resum() {
    (*image_)[CheckPos()] = ByteSum(image_->data() + CountPos(), CheckPos() - CountPos());
}

void FlipByte(Bytes& image, size_t pos, uint8_t mask) {
    image.at(pos) ^= mask;
}

bool SaveBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

Bytes LoadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector, the same as an empty file.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace velt::test
