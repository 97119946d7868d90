// The host's thesaurus lookup of one word or phrase, written against a small port so that the
// order of calls and the lines printed are the same for the Win64 program (a port over
// synonymer.dll's function set) and the native tests (a fake): the meanings in mode 0, then the
// list of each item in mode 1, the antonyms and related items too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/velthost/hostrun.h"

namespace velthost {

namespace thes {
inline constexpr uint32_t kOk = 0;
inline constexpr uint32_t kNotFound = 7;
inline constexpr uint32_t kAntonymsItem = 0x40;
inline constexpr uint32_t kRelatedItem = 0x41;
inline constexpr uint32_t kSynonym = 0x80;
inline constexpr uint32_t kCannotOpen = 3;
inline constexpr uint32_t kNotThesaurus = 131;
} // namespace thes

struct ThesaurusItem {
    std::u16string text;
    uint32_t code = 0;
};

class ThesaurusPort {
public:
    virtual ~ThesaurusPort() = default;
    // ThesaurusCheck of the word in the mode (with the selector in mode 1): its code, and the
    // items of the result.
    virtual uint32_t Check(const std::u16string& word, int32_t mode, int32_t selector,
                           std::vector<ThesaurusItem>* items) = 0;
    // ThesaurusGetString of the code.
    virtual std::u16string Caption(uint32_t code) = 0;
};

// At most this many headwords are shown around a word the thesaurus lacks.
inline constexpr size_t kNearbyHeadwords = 10;

// The lines of the lookup, UTF-8: the word; one line per meaning "N. CAPTION (PART OF SPEECH):
// synonym, synonym (LABEL), ..."; then "антонимы: ..." and "связанные слова: ..."; or, for a word
// not found, "not found", with "did you mean: ..." (the first suggestions) when the speller
// (when given) flags the word, and "nearby: ..." with the headwords around it (NearbyHeadwords,
// at most kNearbyHeadwords). false with a message when a check failed otherwise.
bool LookUpWord(ThesaurusPort& port, const std::u16string& word, std::vector<std::string>* lines,
                std::string* error, SpellerPort* speller = nullptr);

// The headwords of a not-found answer (in the thesaurus's order) around the word: of those that
// begin with its first letter, at most `most` around the place the word would take among them;
// none when no headword begins so.
std::vector<std::u16string> NearbyHeadwords(const std::vector<ThesaurusItem>& headwords,
                                            const std::u16string& word, size_t most);

// The reason a dictionary was refused, for OpenLex's code.
std::string DescribeThesaurusOpenCode(uint32_t code);

} // namespace velthost
