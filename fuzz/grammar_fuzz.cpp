// Fuzz target of the grammar dictionary's readers: the message section, the pattern directory
// and the options record. The first byte picks the reader and whether the rest replaces a valid
// input or damages it (pairs of a position and a byte); every reader must stay inside its
// bytes and answer one of its codes.
#include <cstdint>
#include <cstring>
#include <vector>

#include "engines/grammar/gram_dic.h"
#include "engines/grammar/gram_rules.h"
#include "fuzz/fuzz_check.h"
#include "store/writers/gramdictwriter.h"

namespace {

using velt::test::Bytes;

// Each pair of input bytes makes one change to a copy of the valid bytes, so the caller's original
// stays whole. With 100 bytes, the pair 35, 5 gives 35 * 37 % 108 = 107, past the end, and the odd
// 5 halves the copy to 50 bytes; the pair 35, 4 would append four bytes of value 35 instead.
Bytes Shaped(const Bytes& valid, const uint8_t* data, size_t size, bool raw) {
    if (raw) return Bytes(data, data + size);
    Bytes bytes = valid;
    // A last byte without a partner is ignored, and the loop stops once halving has left nothing.
    for (size_t i = 0; i + 1 < size && !bytes.empty(); i += 2) {
        // A position byte pair past the end grows or cuts the input instead.
        const size_t at = data[i] * 37u % (bytes.size() + 8);
        if (at < bytes.size())
            bytes[at] = data[i + 1];
        else if (data[i + 1] & 1)
            bytes.resize(bytes.size() / 2);
        else
            bytes.insert(bytes.end(), data[i + 1], data[i]);
    }
    return bytes;
}

void MessageSection(const Bytes& input) {
    velt::gram::GramRuleTable table{};
    velt::gram::BuildPhaseStartTable(table);
    std::vector<char> text(input.begin(), input.end());
    // The terminator lies just outside the length passed on, so the last check below shows whether
    // the parser wrote over it.
    text.push_back('\0');
    velt::gram::GramRuleTexts texts[velt::gram::kGramRuleSlots] = {};
    const int32_t result =
        velt::gram::ParseMessageSection(text.data(), input.size(), table, texts, nullptr, nullptr);
    FUZZ_CHECK(result == 0 || result == 7);
    for (int i = 0; i < table.ruleCount; ++i) {
        // An offset may equal the input's size, where it points at the added terminator and reads
        // as an empty text.
        FUZZ_CHECK(texts[i].nameOffset <= input.size());
        FUZZ_CHECK(texts[i].explanationOffset <= input.size());
        FUZZ_CHECK(texts[i].messageOffset <= input.size());
    }
    FUZZ_CHECK(text.back() == '\0');
}

void PatternDirectory(const Bytes& input) {
    const std::string key = velt::test::PatternKey("10i");
    // Starting at -1 makes the last check prove that a failed search itself sets both results to
    // 0.
    int32_t first = -1, second = -1;
    const int32_t result = velt::gram::FindPatternDirectoryEntryIn(input.data(), input.size(),
                                                                   key.c_str(), &first, &second);
    FUZZ_CHECK(result == 0 || result == 7 || result == 10);
    if (result != 0) FUZZ_CHECK(first == 0 && second == 0);
}

void OptionsRecord(const Bytes& input) {
    // The table outlives the run, so both set-up calls are repeated before each record is applied.
    static velt::gram::GramRuleTable table{};
    velt::gram::BuildPhaseStartTable(table);
    velt::gram::InitRuleTable(table);
    const bool applied = velt::gram::ApplyOptionsRecord(table, input.data(), input.size());
    FUZZ_CHECK(!applied || input.size() == velt::gram::kGramOptionsFileSize);
    FUZZ_CHECK(table.ruleCount == velt::gram::kGramRuleCount);
    if (applied) FUZZ_CHECK(std::memcmp(table.rules[0].info.options, input.data() + 4, 12) == 0);
    uint8_t record[velt::gram::kGramOptionsFileSize];
    velt::gram::BuildOptionsRecord(table, record);
    // The record must come back byte for byte only if bytes 2 and 3 are 66 and 0. Testing
    // `applied` first also keeps `input` from being read at a wrong size.
    FUZZ_CHECK(!applied || std::memcmp(record, input.data(), sizeof record) == 0 || input[3] != 0 ||
               input[2] != 66);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzcheck::Begin("grammar_fuzz", data, size);
    // The three valid inputs are built once and shared by all runs, which works because Shaped
    // changes only its own copy.
    static const Bytes messages =
        velt::test::EncodeMessageSection(velt::test::PlaceholderMessages());
    static const Bytes directory = velt::test::EncodePatternDirectory(
        {{velt::test::PatternKey("10i"), 1025, 40}, {velt::test::PatternKey("97a"), 7, 8}});
    static const Bytes options = [] {
        Bytes record(velt::gram::kGramOptionsFileSize, 1);
        record[0] = 0;
        record[1] = 2;
        record[2] = 66;
        record[3] = 0;
        return record;
    }();
    const uint8_t pick = size ? data[0] : 0;
    const uint8_t* rest = size ? data + 1 : data;
    const size_t restSize = size ? size - 1 : 0;
    const bool raw = (pick & 4) != 0;
    // The remainder by 3 picks the reader and bit 2 picks raw bytes: 1 damages the directory, 4
    // replaces it. An empty input checks the undamaged message section.
    switch (pick % 3) {
    case 0:
        MessageSection(Shaped(messages, rest, restSize, raw));
        break;
    case 1:
        PatternDirectory(Shaped(directory, rest, restSize, raw));
        break;
    default:
        OptionsRecord(Shaped(options, rest, restSize, raw));
        break;
    }
    return 0;
}
