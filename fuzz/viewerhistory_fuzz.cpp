// Any bytes as "history.xml": the values stay in range, entries stay within a line, and what
// was read, written again, reads back the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "dictionaries/viewer/viewerhistory.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace viewerhistory;
    fuzzcheck::Begin("viewerhistory_fuzz", data, size);
    ViewerHistoryState read;
    // The string is built with an explicit length, so zero bytes in the input reach the parser
    // instead of ending the text early.
    ParseHistory(std::string(reinterpret_cast<const char*>(data), size), read);
    FUZZ_CHECK(read.dictionary >= 0 && read.dictionary < kDictionaryCount);
    // Strictly less, so the word and its terminating zero fit a buffer of kWordBufferSize.
    FUZZ_CHECK(read.word.size() < kWordBufferSize);
    for (const std::string& entry : read.entries) {
        FUZZ_CHECK(entry.size() + 17 <= kMaxLineText);
        FUZZ_CHECK(entry.find('\n') == std::string::npos);
        FUZZ_CHECK(entry.find("</string>") == std::string::npos);
    }

    ViewerHistoryState again;
    ParseHistory(FormatHistory(read), again);
    // The buttons and size have no range check above; they only have to survive the round trip
    // unchanged.
    FUZZ_CHECK(again.buttons == read.buttons);
    FUZZ_CHECK(again.size == read.size);
    FUZZ_CHECK(again.dictionary == read.dictionary);
    FUZZ_CHECK(again.word == read.word);
    // The first read may hold more than kMaxEntries entries; the second must then hold exactly the
    // first kMaxEntries, in the same order.
    const size_t kept = read.entries.size() < kMaxEntries ? read.entries.size() : kMaxEntries;
    FUZZ_CHECK(again.entries.size() == kept);
    for (size_t i = 0; i < kept; ++i)
        FUZZ_CHECK(again.entries[i] == read.entries[i]);
    return 0;
}
