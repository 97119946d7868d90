/*
 * Appends length-prefixed records to one growing byte buffer and hands back the offset at which
 * each record starts. Texts are first joined into a body of NUL-ended strings and then take the
 * same path as a body given as bytes.
 */
#include "store/writers/compwriter.h"

#include <stdexcept>

namespace velt::test {

int32_t CompWriter::Add(const std::vector<std::string>& texts) {
    Bytes body;
    for (const std::string& text : texts) {
        body.insert(body.end(), text.begin(), text.end());
        body.push_back(0);
    }
    return AddBody(body);
}

int32_t CompWriter::AddBody(const Bytes& body) {
    if (body.size() > 0xFFFF) throw std::length_error("COMP record above 65535 bytes");
    const int32_t reference = static_cast<int32_t>(bytes_.size());
    // The value 255 in the first byte announces the 16-bit length, so 254 is the longest short
    // form; a 255-byte body starts FF FF 00.
    if (body.size() < 255) {
        bytes_.push_back(static_cast<uint8_t>(body.size()));
    } else {
        bytes_.push_back(255);
        bytes_.push_back(static_cast<uint8_t>(body.size() & 0xFF));
        bytes_.push_back(static_cast<uint8_t>(body.size() >> 8));
    }
    bytes_.insert(bytes_.end(), body.begin(), body.end());
    return reference;
}

int32_t CompWriter::AddRaw(const Bytes& bytes) {
    const int32_t reference = static_cast<int32_t>(bytes_.size());
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return reference;
}

LexWriter AddInfoContainer(const CompWriter& records) {
    LexWriter nested;
    nested.Add("COMP", records);
    return nested;
}

} // namespace velt::test
