/*
 * Turns the UTF-8 text of a MyThes thesaurus into entries in normalised code page 1251, and
 * converts single strings both ways. ReadMyThes walks the text line by line: an entry line says
 * how many meaning lines follow, each is split at its bars, its label gives the relation, and its
 * items pass through Utf8ToCp1251 and then NormaliseCp1251. That order matters, since the
 * normaliser works on single code page bytes. Faults of layout stop the reading with a line
 * number, while unknown labels and items that cannot be converted are counted and skipped.
 */
#include "tools/thesbuild/mythes.h"

#include <cstdlib>

namespace velt::thesbuild {

namespace {

struct KnownLabel {
    const char* text; // UTF-8, without the parentheses
    Relation relation;
};

// The order of the rows does not matter: with the parentheses added, no label is the beginning of
// another.
constexpr KnownLabel kLabels[] = {
    {"синоним", Relation::Synonym},
    {"антоним", Relation::Antonym},
    {"сходный термин", Relation::Similar},
    {"связанный термин", Relation::Related},
};

// The relation of a label «(синоним)»; a label that continues after its closing parenthesis
// («(синоним)а») is damaged.
bool ReadLabel(const std::string& label, Relation* relation, bool* damaged) {
    for (const KnownLabel& known : kLabels) {
        // The closing parenthesis is part of the comparison, so «(синонимы)» is an unknown label,
        // while «(синоним)а» matches and is marked damaged.
        const std::string whole = std::string("(") + known.text + ")";
        if (label.compare(0, whole.size(), whole) != 0) continue;
        *relation = known.relation;
        *damaged = label.size() != whole.size();
        return true;
    }
    return false;
}

// Empty parts are kept: "a||b" gives "a", "" and "b", and an empty line gives one empty part. The
// result therefore has at least one element, which lets the reader take parts[0] unchecked.
std::vector<std::string> SplitBars(const std::string& line) {
    std::vector<std::string> parts;
    size_t at = 0;
    for (;;) {
        const size_t bar = line.find('|', at);
        parts.push_back(line.substr(at, bar == std::string::npos ? std::string::npos : bar - at));
        if (bar == std::string::npos) break;
        at = bar + 1;
    }
    return parts;
}

} // namespace

// On false, out holds the characters converted before the one that failed, so callers must not use
// it.
bool Utf8ToCp1251(const std::string& utf8, std::string* out) {
    out->clear();
    for (size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        uint32_t cp = 0;
        int n = 0;
        // The lead byte gives the top bits of the character and n, the number of continuation
        // bytes to follow.
        if (b < 0x80) {
            cp = b;
        } else if ((b & 0xE0) == 0xC0) {
            cp = b & 0x1F;
            n = 1;
        } else if ((b & 0xF0) == 0xE0) {
            cp = b & 0x0F;
            n = 2;
        } else if ((b & 0xF8) == 0xF0) {
            cp = b & 0x07;
            n = 3;
        } else {
            return false;
        }
        // i + n is the index of the last continuation byte, so a sequence cut off by the end of
        // the text is refused before it is read.
        if (n > 0 && i + static_cast<size_t>(n) >= utf8.size()) return false;
        for (int k = 1; k <= n; ++k) {
            const auto c = static_cast<unsigned char>(utf8[i + static_cast<size_t>(k)]);
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        i += static_cast<size_t>(n) + 1;
        if (cp < 0x80) {
            out->push_back(static_cast<char>(cp));
        } else if (cp >= 0x410 && cp <= 0x44F) {
            // Both tables hold А to я in the same unbroken order: 0x410 becomes 0xC0 and 0x44F
            // becomes 0xFF. Ё and ё lie outside that run and have their own cases.
            out->push_back(static_cast<char>(0xC0 + (cp - 0x410)));
        } else if (cp == 0x401) {
            out->push_back(static_cast<char>(0xA8));
        } else if (cp == 0x451) {
            out->push_back(static_cast<char>(0xB8));
        } else if (cp == 0x2013) {
            out->push_back(static_cast<char>(0x96));
        } else if (cp == 0x2014) {
            out->push_back(static_cast<char>(0x97));
        } else if (cp == 0xAB) {
            out->push_back(static_cast<char>(0xAB));
        } else if (cp == 0xBB) {
            out->push_back(static_cast<char>(0xBB));
        } else if (cp == 0xA0) {
            // A no-break space becomes a plain one, so that NormaliseCp1251 trims and merges it
            // like other blanks.
            out->push_back(' ');
        } else {
            return false;
        }
    }
    return true;
}

// Not a full inverse of Utf8ToCp1251: the dashes and guillemets come out as "?", which is enough
// for messages but not for data.
std::string Cp1251ToUtf8(const std::string& text) {
    std::string out;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        uint32_t cp = c;
        if (c >= 0xC0)
            cp = 0x410 + (c - 0xC0);
        else if (c == 0xA8)
            cp = 0x401;
        else if (c == 0xB8)
            cp = 0x451;
        else if (c >= 0x80)
            cp = '?';
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else {
            // Two bytes are enough, as the highest character here is 0x451. А, 0x410, gives 0xD0
            // 0x90.
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

std::string NormaliseCp1251(const std::string& text) {
    std::string out;
    bool blank = false;
    for (const char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (c == ' ' || c == '\t' || c == '\r') {
            // A blank is only remembered here and written before the next other character. Leading
            // blanks are forgotten because out is still empty, and trailing ones because nothing
            // follows them.
            blank = !out.empty();
            continue;
        }
        if (c == 0xA8 || c == 0xB8)
            c = 0xE5; // Ё, ё as е
        else if (c >= 0xC0 && c <= 0xDF)
            c = static_cast<unsigned char>(c + 0x20);
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<unsigned char>(c + 0x20);
        if (blank) out.push_back(' ');
        blank = false;
        out.push_back(static_cast<char>(c));
    }
    return out;
}

bool ReadMyThes(const std::string& utf8, MyThesText* out, std::string* error) {
    *out = MyThesText{};
    size_t at = 0;
    // The byte-order mark is optional; left in place, it would make the first line differ from
    // "UTF-8".
    if (utf8.compare(0, 3, "\xEF\xBB\xBF") == 0) at = 3;
    int64_t lineNumber = 0;
    // Accepts a last line without a line break and drops the carriage return of Windows line ends.
    // Every line read is counted, blank ones too, so the number in a message matches an editor's.
    auto nextLine = [&](std::string* line) {
        if (at >= utf8.size()) return false;
        size_t end = utf8.find('\n', at);
        if (end == std::string::npos) end = utf8.size();
        *line = utf8.substr(at, end - at);
        if (!line->empty() && line->back() == '\r') line->pop_back();
        at = end + 1;
        ++lineNumber;
        return true;
    };
    auto fail = [&](const std::string& why) {
        *error = "line " + std::to_string(lineNumber) + ": " + why;
        return false;
    };
    std::string line;
    if (!nextLine(&line) || line != "UTF-8") return fail("the first line is not \"UTF-8\"");
    while (nextLine(&line)) {
        // Blank lines are allowed between entries only; inside an entry one takes the place of a
        // meaning line and is refused for having no relation.
        if (line.empty()) continue;
        // The count follows the last bar, and a bar at position 0 would mean an empty headword.
        const size_t bar = line.rfind('|');
        if (bar == std::string::npos || bar == 0) return fail("an entry line is not «word|count»");
        char* end = nullptr;
        const long count = std::strtol(line.c_str() + bar + 1, &end, 10);
        if (*end != '\0' || count < 0 || count > 10000)
            return fail("a meaning count is not a number");
        MyThesEntry entry;
        std::string headword;
        // A headword that cannot be converted stops the reading, whereas such an item is merely
        // dropped, because without its headword the entry has nothing to hang on.
        if (!Utf8ToCp1251(line.substr(0, bar), &headword))
            return fail("a headword has characters code page 1251 lacks");
        entry.headword = NormaliseCp1251(headword);
        for (long k = 0; k < count; ++k) {
            if (!nextLine(&line)) return fail("the text ends inside an entry");
            // Counted before the label is read, so the total includes the lines left out for an
            // unknown relation.
            ++out->meaningLines;
            const std::vector<std::string> parts = SplitBars(line);
            MyThesMeaning meaning;
            bool damaged = false;
            if (!ReadLabel(parts[0], &meaning.relation, &damaged)) {
                // A line that opens with a parenthesis is still a meaning line and is skipped
                // alone. Any other beginning suggests that the count and the lines no longer
                // agree, for instance that the next entry line was reached, so reading on would
                // misplace everything after it.
                if (parts[0].empty() || parts[0][0] != '(')
                    return fail("a meaning line does not begin with a relation");
                ++out->unknownLabels;
                continue;
            }
            if (damaged) ++out->damagedLabels;
            for (size_t p = 1; p < parts.size(); ++p) {
                std::string item;
                if (!Utf8ToCp1251(parts[p], &item)) {
                    ++out->droppedItems;
                    continue;
                }
                item = NormaliseCp1251(item);
                // Empty items, as from a doubled or final bar, are left out without being counted
                // as dropped.
                if (!item.empty()) meaning.items.push_back(item);
            }
            entry.meanings.push_back(std::move(meaning));
        }
        // An entry is kept even when its count is 0 or all its meaning lines were skipped, so
        // users of the entries must expect an empty meanings list.
        out->entries.push_back(std::move(entry));
    }
    return true;
}

} // namespace velt::thesbuild
