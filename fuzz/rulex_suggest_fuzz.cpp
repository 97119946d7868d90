// Fuzz target of the speller's suggestions over the real Russian dictionary (build/data/ru.lex,
// or VELT_DICT_DATA's; without it every input passes): every suggestion handed out is a text the
// same speller accepts in the same options and state. The input picks the option set, a word of
// a small list of real words (hyphenated ones among them), its case kind (as written, first
// capital, all capitals), then edits it: pairs of a position and a unit from a table of letters
// of both cases, ё, a hyphen and an apostrophe, each replacing, inserting or removing.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engines/speller/api/exports.h"
#include "fuzz/fuzz_check.h"
#include "testsupport/cp1251text.h"

namespace {

const SpellSpecialChars kHost = {0, '-', 0x1F, 0x1E, 0x97, 0x96, 0x85, {0x0B, 0}, {0x0D, 0}};

// Code page 1251.
const char* const kWords[] = {
    "\xe0-\xe0",                             // а-а
    "\xee\xe3\xee-\xe3\xee",                 // ого-го
    "\xed\xf3-\xea\xe0",                     // ну-ка
    "\xef\xee-\xf0\xf3\xf1\xf1\xea\xe8",     // по-русски
    "\xea\xf2\xee-\xed\xe8\xe1\xf3\xe4\xfc", // кто-нибудь
    "\xe8\xe7-\xe7\xe0",                     // из-за
    "\xe2\xee-\xef\xe5\xf0\xe2\xfb\xf5",     // во-первых
    "\xec\xe0\xec\xe0",                      // мама
    "\xe3\xee\xf0\xee\xe4",                  // город
    "\xf7\xe5\xeb\xee\xe2\xe5\xea",          // человек
    "\xe7\xe5\xeb\xb8\xed\xe0\xff",          // зелёная
    "\xcc\xee\xf1\xea\xe2\xe0",              // Москва
    "\xcf\xf3\xf8\xea\xe8\xed",              // Пушкин
    "\xce\xce\xcd",                          // ООН
    "\xe0",                                  // а
    "\xed\xe5",                              // не
};
const char kUnits[] = "\xe0\xe1\xe2\xe3\xe4\xe5\xe6\xe7\xe8\xe9\xea\xeb\xec\xed\xee\xef"
                      "\xf0\xf1\xf2\xf3\xf4\xf5\xf6\xf7\xf8\xf9\xfa\xfb\xfc\xfd\xfe\xff"
                      "\xc0\xc1\xc5\xc8\xca\xcc\xcd\xce\xd0\xd1\xd2\xdf\xb8\xa8-'";

// Plain; a sentence's first word capitalised; repeated words and the user's lists; capitals
// and digits skipped, in mid-text (as the speller tests' sets).
struct OptionSet {
    uint32_t options;
    uint16_t state;
};
const OptionSet kSets[] = {{0, 0}, {0x10, 0x2}, {0x41, 0x1}, {0x6, 0x1}};

struct Speller {
    uint64_t handle = 0;
    uint64_t main = 0;
    bool ready = false;
    Speller() {
        std::string path = VELT_RU_LEX_DEFAULT;
        if (const char* data = std::getenv("VELT_DICT_DATA"); data && data[0])
            path = std::string(data) + "/ru.lex";
        if (!std::filesystem::exists(path) || SpellInit(&handle, &kHost) != 0) return;
        SpellMdrRecord mdr = {};
        ready = SpellOpenMdr(handle, path.c_str(), nullptr, 0, 0, 0, &mdr) == 0;
        main = mdr.handle;
    }
    ~Speller() {
        if (handle) (void)SpellTerminate(handle, 1); // the process ends: nothing to keep
    }
    // Command 2 or 3 on the text: the status, and the strings of a suggestion call.
    uint16_t Run(uint16_t command, const std::string& text, uint16_t state,
                 std::vector<std::string>* strings) {
        char buffer[512] = {};
        SpellCheckInput input = {};
        input.textLength = static_cast<uint16_t>(text.size());
        input.mainCount = 1;
        input.state = state;
        input.text = text.data();
        input.mainList = &main;
        SpellCheckResult result = {};
        result.strings = buffer;
        result.size = sizeof buffer;
        const uint16_t code = SpellCheck(handle, command, &input, &result);
        FUZZ_CHECK(code == 0);
        for (size_t at = 0, i = 0; strings && i < result.count && at < result.used; ++i) {
            strings->emplace_back(buffer + at);
            at += strings->back().size() + 1;
        }
        return result.status;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzcheck::Begin("rulex_suggest_fuzz", data, size);
    static Speller speller;
    if (!speller.ready) return 0;
    fuzzcheck::Reader in{data, size};
    const OptionSet& set = kSets[in.Byte() % 4];
    std::string word = kWords[in.Byte() % (sizeof kWords / sizeof kWords[0])];
    word = velt::test::InCp1251CaseKind(word, in.Byte() % 3);
    for (int edits = 0; edits < 3 && in.at + 1 < in.size; ++edits) {
        const uint8_t where = in.Byte(), what = in.Byte();
        const size_t at = where % (word.size() + 1);
        const char unit = kUnits[what % (sizeof kUnits - 1)];
        switch (where >> 6) {
        case 0:
            if (at < word.size()) word[at] = unit;
            break;
        case 1:
            word.insert(at, 1, unit);
            break;
        case 2:
            if (at < word.size() && word.size() > 1) word.erase(at, 1);
            break;
        default:
            break; // the word as it stands
        }
    }
    FUZZ_CHECK(SpellOptions(speller.handle, set.options) == 0);
    std::vector<std::string> suggestions;
    (void)speller.Run(3, word, set.state, &suggestions); // any status: the strings are checked
    for (const std::string& suggestion : suggestions) {
        // No word of an earlier check may count as the one before.
        (void)speller.Run(2, " ", 0, nullptr);
        FUZZ_CHECK(speller.Run(2, suggestion, set.state, nullptr) == 0);
    }
    return 0;
}
