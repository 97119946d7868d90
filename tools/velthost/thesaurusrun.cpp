// The host's thesaurus lookup; see thesaurusrun.h.
#include "tools/velthost/thesaurusrun.h"

#include <algorithm>

#include "tools/velthost/textdecode.h"

namespace velthost {
namespace {

// An item as the thesaurus dialog shows it: its text, then its caption in parentheses unless it
// is a plain synonym or has none.
std::string Shown(ThesaurusPort& port, const ThesaurusItem& item, bool found) {
    std::u16string line = item.text;
    if (found && item.code != thes::kSynonym) {
        const std::u16string caption = port.Caption(item.code);
        // An item with empty text shows as the bare caption, so no space is put before the
        // parenthesis.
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

// Picks at most `most` headwords around the spot where the word would stand, taken only from those
// that share its first letter after folding. They come back in their own spelling and order; an
// empty word shares a letter with none, so the result is then empty.
std::vector<std::u16string> NearbyHeadwords(const std::vector<ThesaurusItem>& headwords,
                                            const std::u16string& word, size_t most) {
    // Lower case, ё as е, as the thesaurus orders its headwords.
    const auto folded = [](const std::u16string& text) {
        std::u16string out = text;
        for (char16_t& ch : out) {
            if (ch >= u'\u0410' && ch <= u'\u042F') ch = static_cast<char16_t>(ch + 0x20);
            // Ё and ё lie outside the А to я block, so the shift above misses them; left alone, ё
            // (U+0451) would compare as greater than я (U+044F).
            if (ch == u'\u0401' || ch == u'\u0451') ch = u'\u0435';
            if (ch >= u'A' && ch <= u'Z') ch = static_cast<char16_t>(ch + 0x20);
        }
        return out;
    };
    const std::u16string key = folded(word);
    const auto common = [&](const std::u16string& text) {
        size_t n = 0;
        while (n < text.size() && n < key.size() && text[n] == key[n])
            ++n;
        return n;
    };
    std::vector<std::u16string> texts;
    // The indexes serve both texts and headwords, which run in parallel: comparison uses the
    // folded form, output the original one.
    std::vector<size_t> sharing; // indexes of the headwords with the word's first letter
    for (const ThesaurusItem& item : headwords) {
        texts.push_back(folded(item.text));
        if (common(texts.back()) != 0) sharing.push_back(texts.size() - 1);
    }
    // Around the place the word would take among them.
    size_t place = 0;
    // Stops at the first folded headword not less than the key, so the place is right only if the
    // headwords arrive in that order.
    while (place < sharing.size() && texts[sharing[place]] < key)
        ++place;
    // With most 5 and ten sharing headwords, place 4 gives from 2 and picks 2 to 6.
    size_t from = place > most / 2 ? place - most / 2 : 0;
    // Near the end the window slides back to stay full: place 9 of ten gives from 7, and 7 + 5
    // passes 10, so from becomes 5. The size test keeps the unsigned subtraction from wrapping
    // when there are fewer than `most`.
    if (from + most > sharing.size()) from = sharing.size() > most ? sharing.size() - most : 0;
    std::vector<std::u16string> out;
    for (size_t i = from; i < sharing.size() && out.size() < most; ++i)
        out.push_back(headwords[sharing[i]].text);
    return out;
}

// Appends to lines and returns true even for a word not found; false means a failed check, with
// error set and the lines added so far left in place. A null speller only drops the suggestions.
bool LookUpWord(ThesaurusPort& port, const std::u16string& word, std::vector<std::string>* lines,
                std::string* error, SpellerPort* speller) {
    lines->push_back(ToUtf8(word));
    std::vector<ThesaurusItem> meanings;
    const uint32_t code = port.Check(word, 0, 0, &meanings);
    if (code == thes::kNotFound) {
        lines->push_back("not found");
        if (speller) {
            VerifyAnswer answer;
            std::vector<std::u16string> suggestions;
            // Suggestions are asked for only when the verification call itself succeeded and its
            // answer faults the word.
            if (speller->Verify(word, 0, session::kStateStartsSentence, &answer) == session::kOk &&
                answer.status != session::kOk &&
                speller->Suggest(word, 5, &suggestions) == session::kOk && !suggestions.empty()) {
                std::string line = "did you mean: ";
                for (size_t i = 0; i < suggestions.size(); ++i)
                    line += (i ? ", " : "") + ToUtf8(suggestions[i]);
                lines->push_back(line);
            }
        }
        // After a not-found answer, meanings holds headwords to choose from, not meanings.
        const std::vector<std::u16string> nearby =
            NearbyHeadwords(meanings, word, kNearbyHeadwords);
        if (!nearby.empty()) {
            std::string line = "nearby: ";
            for (size_t i = 0; i < nearby.size(); ++i)
                line += (i ? ", " : "") + ToUtf8(nearby[i]);
            lines->push_back(line);
        }
        return true;
    }
    if (code != thes::kOk) {
        *error = "ThesaurusCheck of the meanings failed with code " + std::to_string(code);
        return false;
    }
    // Antonym and related lines wait here so that they follow the numbered meanings wherever they
    // stood in the answer.
    std::vector<std::string> tail;
    int meaning = 0;
    for (size_t i = 0; i < meanings.size(); ++i) {
        std::vector<ThesaurusItem> list;
        // The index is the item's position in the first answer, not its printed number: with
        // antonyms at position 1, the item at position 2 is printed as "2."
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

// The numbers in the messages are written out by hand, so they must be kept in step with the
// constants.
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
