/*
 * Reads the PFX and SFX rules of an affix file into a table of flags and applies single rules to
 * words. AffixTable::Read goes through the text line by line: a header opens a flag, the rules
 * after it are parsed into strip, add, condition and readings, and the flag is closed, with its
 * rule count checked, at the next header or the end of the text. A caller then gets a flag from
 * Find and hands it with one of its rules to ApplyRule. Conditions are matched letter by letter on
 * decoded UTF-32, while strip and add work on the UTF-8 bytes.
 */
#include "tools/uklexbuild/affixes.h"

#include <cstdlib>
#include <utility>

namespace velt::uklexbuild {
namespace {

// The result is a view into the caller's text, as are those of Split and SplitFields, so that text
// must outlive it. '\r' is dropped at the end only, which is what lines ending in CRLF need.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// Empty pieces are kept, and there is always at least one piece, even for empty text.
// ExpandReadings relies on this when it takes alternatives[0] and parts.back() without a check.
std::vector<std::string_view> Split(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> out;
    size_t at = 0;
    for (;;) {
        const size_t next = text.find(separator, at);
        out.push_back(text.substr(at, next == std::string_view::npos ? text.npos : next - at));
        if (next == std::string_view::npos) return out;
        at = next + separator.size();
    }
}

// Six digits at most, so the value stays within 999999 and cannot overflow an int. *count is
// written only on success.
bool ParseCount(std::string_view text, int* count) {
    if (text.empty() || text.size() > 6) return false;
    int value = 0;
    for (const char ch : text) {
        if (ch < '0' || ch > '9') return false;
        value = value * 10 + (ch - '0');
    }
    *count = value;
    return true;
}

// One ASCII letter or digit. A Cyrillic letter takes two bytes in UTF-8 and so fails the size
// test.
bool ValidFlag(std::string_view text) {
    if (text.size() != 1) return false;
    const char ch = text[0];
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
}

} // namespace

// Unlike Split, a run of spaces and tabs is one separator and no field is ever empty, so columns
// may be aligned freely.
std::vector<std::string_view> SplitFields(std::string_view line) {
    std::vector<std::string_view> out;
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
            ++at;
        size_t end = at;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t')
            ++end;
        // After trailing blanks both positions stand at the end of the line, and nothing is added.
        if (end > at) out.push_back(line.substr(at, end - at));
        at = end;
    }
    return out;
}

// Never fails: each byte that does not start a complete sequence becomes one U+FFFD, so damaged
// text still gives letters to match against.
std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // The high bits of the first byte give the length; 0 marks a byte that cannot start a
        // sequence. For the bytes D0 BB, 0xD0 >> 5 is 6, so the length is 2 and the value starts
        // as 0x10; the second byte makes it 0x10 << 6 | 0x3B = 0x43B, the letter л.
        size_t length = byte < 0x80         ? 1
                        : (byte >> 5) == 6  ? 2
                        : (byte >> 4) == 14 ? 3
                        : (byte >> 3) == 30 ? 4
                                            : 0;
        char32_t value = length == 1   ? byte
                         : length == 2 ? byte & 0x1F
                         : length == 3 ? byte & 0x0F
                                       : byte & 0x07;
        // The length is checked against the end of the text before any following byte is read.
        bool valid = length != 0 && i + length <= text.size();
        for (size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next >> 6) == 2;
            value = value << 6 | (next & 0x3F);
        }
        out.push_back(valid ? value : U'\uFFFD');
        // After a bad sequence only one byte is skipped, so a valid letter right behind it is
        // still decoded.
        i += valid ? length : 1;
    }
    return out;
}

std::string EncodeUtf8(const std::u32string& text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (const char32_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            // The shift binds tighter than the |, so this is 0xC0 | (c >> 6). For л, 0x43B, it
            // gives D0, and the next line gives BB.
            out.push_back(static_cast<char>(0xC0 | c >> 6));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | c >> 12));
            out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | c >> 18));
            out.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

bool Condition::Position::Matches(char32_t letter) const {
    if (any) return true;
    // The != works as an exclusive or: a letter in the set matches a plain position, and a letter
    // outside it matches a negated one.
    return (letters.find(letter) != std::u32string::npos) != negated;
}

// Each position stands for exactly one letter of the word: "[^аб]в" gives two, any letter but а or
// б and then в. Even "." needs a letter to be there, while an empty text gives no positions and
// matches every word. After a false return the positions read so far remain, so the condition must
// not be used.
bool Condition::Parse(std::string_view text) {
    positions_.clear();
    const std::u32string letters = DecodeUtf8(text);
    for (size_t i = 0; i < letters.size(); ++i) {
        Position position;
        if (letters[i] == U'.') {
            position.any = true;
        } else if (letters[i] == U'[') {
            const size_t close = letters.find(U']', i + 1);
            // A bracket that is never closed damages the whole condition, as does a lone "]"
            // further down.
            if (close == std::u32string::npos) return false;
            size_t first = i + 1;
            if (first < close && letters[first] == U'^') {
                position.negated = true;
                ++first;
            }
            // "[]" and "[^]" name no letters and are refused.
            if (first == close) return false;
            position.letters = letters.substr(first, close - first);
            // Moves to the closing bracket; the loop's own step then goes past it.
            i = close;
        } else if (letters[i] == U']') {
            return false;
        } else {
            position.letters = letters.substr(i, 1);
        }
        positions_.push_back(std::move(position));
    }
    return true;
}

bool Condition::MatchesEnd(const std::u32string& word) const {
    // This comes first because the subtraction below is unsigned and would wrap for a word shorter
    // than the condition.
    if (positions_.size() > word.size()) return false;
    // The positions are laid over the last letters: two positions on a word of five letters start
    // at index 3.
    const size_t start = word.size() - positions_.size();
    for (size_t i = 0; i < positions_.size(); ++i)
        if (!positions_[i].Matches(word[start + i])) return false;
    return true;
}

bool Condition::MatchesStart(const std::u32string& word) const {
    if (positions_.size() > word.size()) return false;
    for (size_t i = 0; i < positions_.size(); ++i)
        if (!positions_[i].Matches(word[i])) return false;
    return true;
}

// Alternatives are parted by "//", parts by ":" and the choices within the last part by "/". So
// "noun:m:v_rod/v_zna//p:v_naz" gives noun:m:v_rod, noun:m:v_zna and noun:p:v_naz: the second
// alternative has two parts, which replace the last two of the first one's three and keep "noun".
std::vector<std::string> ExpandReadings(std::string_view tags) {
    std::vector<std::string> out;
    const std::vector<std::string_view> alternatives = Split(Trim(tags), "//");
    const std::vector<std::string_view> base = Split(alternatives[0], ":");
    for (size_t a = 0; a < alternatives.size(); ++a) {
        // A later alternative names the trailing parts of the first one it replaces.
        std::vector<std::string_view> parts = base;
        if (a > 0) {
            const std::vector<std::string_view> own = Split(alternatives[a], ":");
            // An alternative with as many parts as the first or more replaces all of it; the test
            // keeps the unsigned subtraction from wrapping.
            const size_t kept = own.size() < parts.size() ? parts.size() - own.size() : 0;
            parts.resize(kept);
            parts.insert(parts.end(), own.begin(), own.end());
        }
        std::string head;
        for (size_t p = 0; p + 1 < parts.size(); ++p) {
            head.append(parts[p]);
            head.push_back(':');
        }
        // Only the last part is split at "/"; a slash in an earlier part stays in the reading as
        // it is.
        for (const std::string_view last : Split(parts.back(), "/")) {
            // Empty choices are dropped, so empty tags give no readings at all.
            if (last.empty()) continue;
            std::string reading = head + std::string(last);
            if (!reading.empty()) out.push_back(std::move(reading));
        }
    }
    return out;
}

namespace {

// The readings an untagged suffix rule's comment names in the grammars' abbreviations, after
// the flag's part of speech: "(Р.З.ч.м.)" is the genitive and the accusative (capitals), of the
// masculine (ч, ж, с) plural (о singular, м plural). spell-uk leaves only its patronymics'
// plural forms so. None when the comment names no case and number.
std::vector<std::string> CommentReadings(std::string_view comment, const std::string& pos) {
    // The last opening bracket is taken, so earlier brackets in the comment do no harm. With no
    // "(" the search for ")" starts at 0 only to have a valid position, and the test below returns
    // nothing anyway.
    const size_t open = comment.rfind('(');
    const size_t close = comment.find(')', open == std::string_view::npos ? 0 : open);
    if (pos.empty() || open == std::string_view::npos || close == std::string_view::npos) return {};
    static const std::pair<const char*, const char*> kCases[] = {
        {"Н", "v_naz"}, {"Р", "v_rod"}, {"Д", "v_dav"}, {"З", "v_zna"},
        {"О", "v_oru"}, {"М", "v_mis"}, {"К", "v_kly"}};
    static const std::pair<const char*, const char*> kGenders[] = {
        {"ч", "m"}, {"ж", "f"}, {"с", "n"}};
    std::vector<std::string> cases;
    std::string gender, number;
    // For "(Р.З.ч.м.)" and the part of speech "noun" the pieces are Р, З, ч, м and an empty one
    // that matches nothing, which gives noun:p:v_rod and noun:p:v_zna. Case matters: М is a
    // grammatical case, м the plural.
    for (const std::string_view part : Split(comment.substr(open + 1, close - open - 1), ".")) {
        for (const auto& [letter, name] : kCases)
            if (part == letter) cases.push_back(name);
        for (const auto& [letter, name] : kGenders)
            if (part == letter) gender = name;
        if (part == "о") number = "s";
        if (part == "м") number = "p";
    }
    // A singular needs a gender to form its reading. A plural does not, as "p" takes the gender's
    // place.
    if (cases.empty() || number.empty() || (number == "s" && gender.empty())) return {};
    std::vector<std::string> out;
    for (const std::string& c : cases)
        out.push_back(pos + ":" + (number == "p" ? "p" : gender) + ":" + c);
    return out;
}

} // namespace

// Returns true only with at least one flag read and every flag holding as many rules as its header
// declares.
bool AffixTable::Read(std::string_view text, const std::string& file, std::string* error) {
    flags_.clear();
    // The flag whose rules follow, with the count its header declares.
    AffixFlag* open = nullptr;
    int declared = 0, headerLine = 0;
    // Empties the table as well, so a failed read never leaves part of a file behind, and returns
    // false so that callers can return its result directly.
    const auto fail = [&](int line, const std::string& why) {
        *error = file + ":" + std::to_string(line) + ": " + why;
        flags_.clear();
        return false;
    };
    // The comments of the open flag's untagged suffix rules, read once the flag's part of
    // speech is known.
    std::vector<std::pair<size_t, std::string>> untagged;
    // Run when a flag's rules are complete. A wrong count is reported at the header's line, not at
    // the line that revealed it.
    const auto closeOpen = [&]() {
        if (open && static_cast<int>(open->rules.size()) != declared)
            return fail(headerLine, "flag " + std::string(1, open->flag) + " declares " +
                                        std::to_string(declared) + " rules, " +
                                        std::to_string(open->rules.size()) + " follow");
        if (open && !untagged.empty()) {
            // The part of speech is whatever stands before the first ":" in the first tagged rule,
            // "noun" for "noun:m:v_rod". The untagged rules wait until now because that tagged
            // rule may come after them. If the flag has none, pos stays empty and their readings
            // do too.
            std::string pos;
            for (const AffixRule& rule : open->rules)
                if (!rule.readings.empty() && pos.empty())
                    pos = rule.readings.front().substr(0, rule.readings.front().find(':'));
            for (const auto& [index, comment] : untagged)
                open->rules[index].readings = CommentReadings(comment, pos);
        }
        untagged.clear();
        return true;
    };
    int number = 0;
    for (const std::string_view raw : Split(text, "\n")) {
        ++number;
        const std::string_view line = Trim(raw);
        // Lines of other kinds are skipped without an error, but they still count towards the line
        // numbers in messages.
        const bool prefix = line.substr(0, 4) == "PFX " || line.substr(0, 4) == "PFX\t";
        if (!prefix && line.substr(0, 4) != "SFX " && line.substr(0, 4) != "SFX\t") continue;
        const size_t at = line.find('@');
        const size_t hash = line.find('#');
        // The fields end at the tag or the comment, whichever comes first. A mark that is absent
        // is npos, the largest value, so std::min needs no special case, and with neither the
        // whole line is taken.
        const std::string_view head = line.substr(0, std::min(at, hash));
        const std::vector<std::string_view> fields = SplitFields(head);
        if (fields.size() < 2 || !ValidFlag(fields[1]))
            return fail(number, "no affix flag (one letter or digit)");
        const char flag = fields[1][0];
        int count = 0;
        // A header has four fields and a rule five. A four-field line that is no valid header
        // falls through to the checks below, where the field count refuses it at the latest.
        const bool header = fields.size() == 4 && (fields[2] == "Y" || fields[2] == "N") &&
                            ParseCount(fields[3], &count);
        if (header) {
            // The previous flag is closed before declared and headerLine are overwritten, as its
            // check still needs both.
            if (!closeOpen()) return false;
            if (flags_.count(flag))
                return fail(number, "flag " + std::string(1, flag) + " has a second header");
            open = &flags_[flag];
            open->flag = flag;
            open->prefix = prefix;
            open->crossProduct = fields[2] == "Y";
            declared = count;
            headerLine = number;
            continue;
        }
        // Rules must follow their own flag's header; rules of two flags cannot be mixed.
        if (!open || open->flag != flag)
            return fail(number, "a rule of flag " + std::string(1, flag) + " outside its header");
        if (open->prefix != prefix)
            return fail(number, "a rule of flag " + std::string(1, flag) + " of the other kind");
        if (fields.size() != 5) return fail(number, "a rule needs strip, add and condition");
        AffixRule rule;
        rule.line = number;
        // A single "0" in the strip or add column stands for nothing to remove or add.
        rule.strip = fields[2] == "0" ? "" : std::string(fields[2]);
        rule.add = fields[3] == "0" ? "" : std::string(fields[3]);
        if (!rule.condition.Parse(fields[4]))
            return fail(number, "a damaged condition \"" + std::string(fields[4]) + "\"");
        // A tag wins over a comment. For an untagged suffix rule the index is noted before the
        // push below, so it is the place that rule is about to take; an index also stays right
        // while the rules grow.
        if (at != std::string_view::npos)
            rule.readings = ExpandReadings(line.substr(at + 1));
        else if (!prefix && hash != std::string_view::npos)
            untagged.emplace_back(open->rules.size(), std::string(line.substr(hash + 1)));
        open->rules.push_back(std::move(rule));
    }
    // The last flag has no header after it to close it, so its count and comments are dealt with
    // here.
    if (!closeOpen()) return false;
    if (flags_.empty()) return fail(number, "no affix rules");
    return true;
}

// The pointer leads into the table itself, so the next Read, which clears the flags, makes it
// invalid.
const AffixFlag* AffixTable::Find(char flag) const {
    const auto it = flags_.find(flag);
    return it == flags_.end() ? nullptr : &it->second;
}

// Decodes the word on every call. A caller trying many rules on one word can decode once and use
// the overload below.
bool ApplyRule(const AffixFlag& flag, const AffixRule& rule, const std::string& word,
               std::string* out) {
    return ApplyRule(flag, rule, word, DecodeUtf8(word), out);
}

// letters must be the decoded form of word, since the condition is tested on one and the bytes are
// cut from the other. *out is left alone when the rule does not apply. Whether a prefix and a
// suffix may combine is not looked at here; the caller has crossProduct for that.
bool ApplyRule(const AffixFlag& flag, const AffixRule& rule, const std::string& word,
               const std::u32string& letters, std::string* out) {
    if (flag.prefix) {
        if (!rule.condition.MatchesStart(letters)) return false;
        // A word shorter than strip compares unequal, so the substr below never starts past the
        // end.
        if (word.compare(0, rule.strip.size(), rule.strip) != 0) return false;
        *out = rule.add + word.substr(rule.strip.size());
        return true;
    }
    if (!rule.condition.MatchesEnd(letters)) return false;
    // The size test must come before the subtraction. For рука with strip "а" and add "и", the
    // word has 8 bytes and strip 2; the last 2 agree, the first 6 are kept, and the result is
    // руки.
    if (word.size() < rule.strip.size() ||
        word.compare(word.size() - rule.strip.size(), rule.strip.size(), rule.strip) != 0)
        return false;
    *out = word.substr(0, word.size() - rule.strip.size()) + rule.add;
    return true;
}

} // namespace velt::uklexbuild
