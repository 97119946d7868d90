// Builds dictionary containers (.lex) for tests: named sections, nested containers, the directory
// with its check byte, and section headers with their trailing check byte. Damage is applied to
// the finished image through LexDirectory, so a test names exactly the byte it breaks.
//
// Section kinds grow by deriving from LexSectionWriter: a writer produces the bytes after the
// 64-byte header, LexHeadedSection puts the header in front and the check byte behind.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace velt::test {

using Bytes = std::vector<uint8_t>;

// Directory layout of a container, counted from the container's first byte.
inline constexpr size_t kLexHeaderSize = 96;
inline constexpr size_t kLexDirectoryAt = 400;
inline constexpr size_t kLexNameSize = 9;
inline constexpr size_t kSectionHeaderSize = 64;

// The low 8 bits of the sum of the bytes.
uint8_t ByteSum(const uint8_t* bytes, size_t count);
inline uint8_t ByteSum(const Bytes& bytes) {
    return ByteSum(bytes.data(), bytes.size());
}

void PutU16(Bytes& bytes, size_t at, uint16_t value);
void PutU32(Bytes& bytes, size_t at, uint32_t value);
uint16_t GetU16(const Bytes& bytes, size_t at);
uint32_t GetU32(const Bytes& bytes, size_t at);
// Writes text into a field of the given width, NUL-padded; longer text is cut to the width.
void PutText(Bytes& bytes, size_t at, size_t width, const std::string& text);

// Anything that yields the bytes of one section.
class LexSectionWriter {
public:
    virtual ~LexSectionWriter() = default;
    virtual Bytes Build() const = 0;
};

// The common first 64 bytes of a section.
struct LexSectionHeader {
    std::string tag = "TVLNC";
    std::string kind;
    std::string date = "5-Jan-2009";
    uint16_t version = 0;
    uint16_t langId = 0;
    // Size field at byte 36; when unset the finished section's length is written.
    bool sizeGiven = false;
    uint32_t size = 0;
    // Any further header bytes (28..31, 40..63) a section kind gives meaning to: (offset, byte).
    std::vector<std::pair<size_t, uint8_t>> extra;

    void WriteTo(Bytes& bytes, size_t at = 0) const;
};

// A section with the common header, a body of the kind's own, and (by default) a check byte.
class LexHeadedSection : public LexSectionWriter {
public:
    LexHeadedSection() = default;
    LexHeadedSection(std::string kind, uint16_t version, uint16_t langId, Bytes body = {});

    LexSectionHeader& header() { return header_; }
    const LexSectionHeader& header() const { return header_; }
    LexHeadedSection& SetBody(Bytes body);
    LexHeadedSection& SetCheckByte(bool withCheckByte);

    Bytes Build() const override;

private:
    LexSectionHeader header_;
    Bytes body_;
    bool checkByte_ = true;
};

// Arbitrary bytes as they stand.
class LexRawSection : public LexSectionWriter {
public:
    explicit LexRawSection(Bytes bytes) : bytes_(std::move(bytes)) {}
    Bytes Build() const override { return bytes_; }

private:
    Bytes bytes_;
};

// The container: header, directory, sections in the order they were added.
class LexWriter : public LexSectionWriter {
public:
    // "STORAGE" signature and the LANGID at byte 34; SetZeroHeader leaves all 96 bytes zero.
    LexWriter& SetLangId(uint16_t langId);
    LexWriter& SetZeroHeader(bool zero = true);
    // Fills the first 64 header bytes like a section header (kind, date, version).
    LexWriter& SetHeaderFields(const LexSectionHeader& fields);

    LexWriter& Add(const std::string& name, Bytes data);
    LexWriter& Add(const std::string& name, const LexSectionWriter& section);
    // A nested container as one section; its offsets count from the section's first byte.
    LexWriter& AddContainer(const std::string& name, const LexWriter& nested);

    size_t Count() const { return names_.size(); }
    Bytes Build() const override;
    // Writes the image to a file; false on any failure.
    bool Save(const std::string& path) const;

private:
    uint16_t langId_ = 0;
    bool zeroHeader_ = false;
    bool headerFieldsGiven_ = false;
    LexSectionHeader headerFields_;
    std::vector<std::string> names_;
    std::vector<Bytes> sections_;
};

// A view of the directory of a container inside an image (at byte `base` of it), to look up and
// to damage a finished container.
class LexDirectory {
public:
    explicit LexDirectory(Bytes& image, size_t base = 0) : image_(&image), base_(base) {}

    unsigned Count() const;
    size_t CountPos() const { return base_ + kLexDirectoryAt; }
    size_t NamePos(unsigned i) const { return CountPos() + 1 + kLexNameSize * i; }
    size_t OffsetPos(unsigned i) const { return NamePos(Count()) + 4 * i; }
    size_t CheckPos() const { return OffsetPos(Count() + 1); }
    // Offset i as stored (relative to the container), and the absolute image position.
    uint32_t Offset(unsigned i) const { return GetU32(*image_, OffsetPos(i)); }
    size_t SectionPos(unsigned i) const { return base_ + Offset(i); }
    size_t SectionSize(unsigned i) const { return Offset(i + 1) - Offset(i); }
    // Index of the first section of that name, or -1.
    int Find(const std::string& name) const;

    // Rewrites offset i; with resum the check byte is recomputed, so only the offset is wrong.
    void SetOffset(unsigned i, uint32_t value, bool resum = true);
    void Resum();
    void BreakCheckByte() { (*image_)[CheckPos()] ^= 0x01; }
    // Flips the last byte of section i (its check byte for a section written with one).
    void BreakSectionCheckByte(unsigned i) { (*image_)[SectionPos(i) + SectionSize(i) - 1] ^= 1; }

    LexDirectory Nested(unsigned i) const { return LexDirectory(*image_, SectionPos(i)); }

private:
    Bytes* image_;
    size_t base_;
};

// Changes one byte of an image (default: flips its lowest bit).
void FlipByte(Bytes& image, size_t pos, uint8_t mask = 0x01);

bool SaveBytes(const std::string& path, const Bytes& bytes);
Bytes LoadBytes(const std::string& path);

} // namespace velt::test
