// The DOCS article reader and the REFS headword reader over any bytes, each with the end of
// its buffer: a record may be rejected, never read past its end. What they accept writes back
// to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "dictionaries/articles/documentarticle.h"
#include "dictionaries/articles/headwordrecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copy of exactly the input, so that a read past its end is caught by the sanitizer.
    std::vector<uint8_t> bytes(data, data + size);
    const uint8_t* begin = bytes.empty() ? nullptr : bytes.data();
    CAdditionalInformation record;
    if (record.ReadRecord(begin, static_cast<int64_t>(size))) {
        std::vector<uint8_t> written(static_cast<size_t>(record.GetRecordSize()));
        const int32_t length = record.Encode(written.data(), static_cast<int64_t>(written.size()));
        if (length < 0 || static_cast<size_t>(length) > size ||
            std::memcmp(written.data(), begin, static_cast<size_t>(length)) != 0)
            std::abort();
    }
    CDocumentArticle article(nullptr, nullptr);
    (void)article.ReadFromDocs(begin, static_cast<int64_t>(size)); // rejected or read
    CDocumentLine line(0);
    (void)line.ReadRecord(begin, static_cast<int64_t>(size));
    return 0;
}
