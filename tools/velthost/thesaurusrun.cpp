// The host's thesaurus lookup; see thesaurusrun.h.
#include "tools/velthost/thesaurusrun.h"

#include "tools/velthost/textdecode.h"

namespace velthost {
namespace {

// An item as the thesaurus dialog shows it: its text, then its caption in parentheses unless it
// is a plain synonym or has none.
std::string Shown(ThesaurusPort& port, const ThesaurusItem& item, bool found) {
    std::u16string line = item.text;
    if (found && item.code != thes::kSynonym) {
        const std::u16string caption = port.Caption(item.code);
        if (!caption.empty()) line += (line.empty() ? u"(" : u" (") + caption + u")";
    }
    return ToUtf8(line);
}

std::string Joined(ThesaurusPort& port, const std::vector<ThesaurusItem>& items, bool found) {
    std::string out;
    for (const ThesaurusItem& item : items)
        out += (out.empty() ? "" : ", ") + Shown(port, item, found);
    return out;
}

} // namespace

bool LookUpWord(ThesaurusPort& port, const std::u16string& word, std::vector<std::string>* lines,
                std::string* error) {
    lines->push_back(ToUtf8(word));
    std::vector<ThesaurusItem> meanings;
    const uint32_t code = port.Check(word, 0, 0, &meanings);
    if (code == thes::kNotFound) {
        std::string nearby;
        for (const ThesaurusItem& item : meanings)
            nearby += (nearby.empty() ? "" : ", ") + ToUtf8(item.text);
        lines->push_back("not found; nearby: " + nearby);
        return true;
    }
    if (code != thes::kOk) {
        *error = "ThesaurusCheck of the meanings failed with code " + std::to_string(code);
        return false;
    }
    std::vector<std::string> tail;
    int meaning = 0;
    for (size_t i = 0; i < meanings.size(); ++i) {
        std::vector<ThesaurusItem> list;
        const uint32_t listed = port.Check(word, 1, static_cast<int32_t>(i), &list);
        if (listed != thes::kOk) {
            *error = "ThesaurusCheck of item " + std::to_string(i) + " failed with code " +
                     std::to_string(listed);
            return false;
        }
        const ThesaurusItem& item = meanings[i];
        if (item.code == thes::kAntonymsItem || item.code == thes::kRelatedItem) {
            tail.push_back(ToUtf8(port.Caption(item.code)) + ": " + Joined(port, list, true));
        } else {
            lines->push_back(std::to_string(++meaning) + ". " + Shown(port, item, true) + ": " +
                             Joined(port, list, true));
        }
    }
    lines->insert(lines->end(), tail.begin(), tail.end());
    return true;
}

std::string DescribeThesaurusOpenCode(uint32_t code) {
    switch (code) {
    case thes::kCannotOpen:
        return "cannot be opened (3)";
    case thes::kNotThesaurus:
        return "not a thesaurus of this suite (131)";
    default:
        return "refused with code " + std::to_string(code);
    }
}

} // namespace velthost
