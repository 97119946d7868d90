// Builds the additional information of a dictionary: the record file "COMP" (one record per
// word that has one: a length byte, or 255 and a 16-bit length, then NUL-ended texts) and the
// nested container "ADDINFO" that holds it. A record's reference is its byte offset, which the
// word's vocabulary entry carries as its value.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/writers/lexwriter.h"

namespace velt::test {

class CompWriter : public LexSectionWriter {
public:
    // Appends a record of the texts (each written with its NUL); the record's reference.
    // Records of 255 bytes or more take the 16-bit length. Throws std::length_error for a
    // record above 65535 bytes.
    int32_t Add(const std::vector<std::string>& texts);
    // Appends a record whose body is exactly these bytes (no NULs added).
    int32_t AddBody(const Bytes& body);
    // Bytes as they stand (for damaged records); the reference of the first.
    int32_t AddRaw(const Bytes& bytes);

    size_t Size() const { return bytes_.size(); }
    Bytes Build() const override { return bytes_; }

private:
    Bytes bytes_;
};

// The nested container "ADDINFO" with the record file as its section "COMP".
LexWriter AddInfoContainer(const CompWriter& records);

} // namespace velt::test
