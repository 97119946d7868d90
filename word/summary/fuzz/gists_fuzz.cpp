// Fuzz target of the summary section: the input damages a good section (pairs of an offset and
// a byte to put there, and a cut of its end) or, with the first byte odd, is a section of its
// own. The reading accepts it or refuses it with 2; an accepted section answers every look-up
// and scans fixed sentences without leaving its tables (the sanitizers watch), the scan's flags
// never hold Selected, and a scan that fails leaves no flags and an empty list.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "testsupport/gists_fixture.h"
#include "word/summary/summarysection.h"

namespace {

const std::vector<uint8_t>& GoodSection() {
    static const std::vector<uint8_t> bytes = [] {
        std::vector<uint8_t> out;
        std::string error;
        if (!velt::gists::EncodeGists(velt::test::SmallCueSet(), &out, &error)) out.clear();
        return out;
    }();
    return bytes;
}

const char* const kSentences[] = {"В заключение , мы скажем .",
                                  "Заключение было кратким .",
                                  "Итак , всё ясно :",
                                  "Таким образом мы победили .",
                                  "Однако он пришёл , и - как всегда - опоздал ;",
                                  "Мы поняли , итак"};
const char* const kWords[] = {"заключение", "итак", "таким", "образом",  "однако",
                              "в",          "и",    "вы",    "заключени"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzcheck::Begin("gists_fuzz", data, size);
    std::vector<uint8_t> section;
    if (size > 0 && data[0] % 2 == 1) {
        section.assign(data + 1, data + size);
    } else {
        section = GoodSection();
        FUZZ_CHECK(!section.empty());
        if (size > 1) {
            // A cut of the end with the total made to fit, so that the tables' checks see it.
            section.resize(section.size() - data[1] % 32);
            const uint32_t total = uint32_t(section.size());
            for (int i = 0; i < 4; ++i)
                section[i] = uint8_t(total >> (8 * i));
        }
        for (size_t at = 2; at + 2 < size; at += 3) {
            const size_t offset = size_t(data[at] | data[at + 1] << 8) % section.size();
            section[offset] = data[at + 2];
        }
    }
    SummaryTables tables;
    const tagVELTErrorCode result = LoadSummarySection(section.data(), section.size(), &tables);
    FUZZ_CHECK(result == VELT_OK || result == VELT_E_NOT_AVAILABLE);
    FUZZ_CHECK(tables.Loaded() == (result == VELT_OK));
    if (result != VELT_OK) return 0;
    for (const char* word : kWords) {
        const std::string text = velt::test::RusText(word);
        (void)LookUpCueWord(text.c_str(), text.size(), tables); // any id of a damaged section
    }
    char buffer[200];
    for (const char* sentence : kSentences) {
        const velt::test::TextSentence text(sentence);
        CueWordList list{buffer, sizeof buffer, false};
        uint16_t flags = 0xFFFF;
        const tagVELTErrorCode scanned = ScanSentenceCues(text, tables, 0, &list, &flags);
        FUZZ_CHECK(scanned == VELT_OK || scanned == VELT_E_NOT_AVAILABLE);
        FUZZ_CHECK((flags & Selected) == 0);
        if (scanned != VELT_OK) FUZZ_CHECK(flags == 0 && buffer[0] == '\0' && !list.firstWord);
    }
    return 0;
}
