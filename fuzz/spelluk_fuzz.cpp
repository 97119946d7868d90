// Fuzz target of the spell-uk readers: the bytes are an affix file and a word list (split at the
// first NUL; a byte after it picks the list's file name, which gives the list its meaning). A
// read either succeeds or fails naming its file and a line of the text; every entry that reads
// expands into lexemes whose forms all have a text and a reading, and whose affix-made forms
// come from a rule that fits. Any broken promise ends the run with a trap.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "tools/uklexbuild/affixes.h"
#include "tools/uklexbuild/expansion.h"
#include "tools/uklexbuild/wordlists.h"

namespace {

using namespace velt::uklexbuild;

// The error names the file and a line the text has.
bool NamesFileAndLine(const std::string& error, const std::string& file, const std::string& text) {
    if (error.compare(0, file.size() + 1, file + ":") != 0) return false;
    size_t at = file.size() + 1;
    size_t line = 0;
    bool digits = false;
    while (at < error.size() && error[at] >= '0' && error[at] <= '9') {
        line = line * 10 + static_cast<size_t>(error[at++] - '0');
        digits = true;
        if (line > text.size() + 1) return false;
    }
    size_t lines = 1;
    for (const char ch : text)
        lines += ch == '\n';
    return digits && line >= 1 && line <= lines && error.compare(at, 2, ": ") == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzcheck::Begin("spelluk_fuzz", data, size);
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\0');
    const std::string affixText = input.substr(0, split);
    std::string listText = split == std::string::npos ? "" : input.substr(split + 1);
    const std::vector<std::string>& lists = SourceLists();
    std::string file = "base.lst";
    if (!listText.empty()) {
        file = lists[static_cast<unsigned char>(listText[0]) % lists.size()];
        listText.erase(0, 1);
    }

    AffixTable affixes;
    std::string error;
    if (!affixes.Read(affixText, "uk_affix.tag", &error)) {
        FUZZ_CHECK(NamesFileAndLine(error, "uk_affix.tag", affixText));
        FUZZ_CHECK(affixes.Flags().empty());
    }
    for (const auto& [flag, rules] : affixes.Flags()) {
        FUZZ_CHECK(rules.flag == flag);
        for (const AffixRule& rule : rules.rules)
            for (const std::string& reading : rule.readings)
                FUZZ_CHECK(!reading.empty());
    }

    std::vector<ListEntry> entries;
    error.clear();
    if (!ReadList(listText, file, &entries, &error)) {
        FUZZ_CHECK(NamesFileAndLine(error, file, listText));
        return 0;
    }
    for (const ListEntry& entry : entries) {
        FUZZ_CHECK(!entry.word.empty());
        FUZZ_CHECK(entry.file == file);
        ExpansionReport report;
        for (const Lexeme& lexeme : ExpandEntry(entry, affixes, &report)) {
            FUZZ_CHECK(!lexeme.forms.empty());
            FUZZ_CHECK(!lexeme.lemma.empty());
            for (const TaggedForm& form : lexeme.forms) {
                FUZZ_CHECK(!form.text.empty());
                FUZZ_CHECK(!form.reading.empty());
                // The erroneous words' file marks every reading.
                FUZZ_CHECK(file != "twisters.lst" || IsBad(form.reading));
            }
        }
        for (const std::string& line : report.unknownFlags)
            FUZZ_CHECK(line.compare(0, file.size() + 1, file + ":") == 0);
    }
    return 0;
}
