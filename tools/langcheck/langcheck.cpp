/*
 * Compares a spelling checker and a hyphenator with an outside reference, called the anchor here.
 * Text, after its roff markup is removed if it has any, is cut into words of one alphabet, and the
 * reports of both checkers are read into the same Answers shape so that they can be compared word
 * by word. For suggestions, typos are seeded from accepted words and scored by line number, so
 * they must be given to a checker one per line in their order. Hyphenated texts become maps from
 * word to break positions, which are compared for the words both sides have. Letters are handled
 * as code points and turned back to UTF-8 for storage.
 */
#include "tools/langcheck/langcheck.h"

#include <algorithm>
#include <iterator>
#include <random>

namespace velt::langcheck {
namespace {

// The lead byte alone decides the width, and the following bytes give six bits each: D0 B4 becomes
// 0x10 << 6 | 0x34, or U+0434.
std::u32string Decode(std::string_view text) {
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        // A character cut off by the end of the text ends the decoding, and what came before it is
        // kept.
        if (i + n > text.size()) break;
        char32_t cp = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
        for (size_t k = 1; k < n; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out += cp;
        i += n;
    }
    return out;
}

// Picks the shortest form for each code point, so U+0491 is written as D2 91.
std::string Encode(std::u32string_view text) {
    std::string out;
    for (const char32_t cp : text) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

// Deliberately wider than any one alphabet. A word with a foreign letter is then cut out whole and
// rejected by the caller, where a narrower test would leave its pieces looking like words. The two
// codes left out of the Latin range are the multiplication and division signs.
bool IsLetter(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') ||
           (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || (c >= 0x400 && c <= 0x4FF);
}

// Beside the hyphen these are three forms of the apostrophe. A joiner counts as part of a word
// only where the callers find letters around it.
bool IsJoiner(char32_t c) {
    return c == U'-' || c == U'\'' || c == 0x2019 || c == 0x02BC;
}

// Basic Cyrillic capitals lie 0x20 below their small letters and the row at 0x400 lies 0x50 below,
// so U+0404 gives U+0454. The letter U+0490 is outside both ranges and needs its own line.
// Accented Latin capitals come back unchanged.
char32_t Lower(char32_t c) {
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;
    if (c == 0x490) return 0x491;
    if (c >= U'A' && c <= U'Z') return c + 0x20;
    return c;
}

// Empty pieces are dropped, so "a, , b" split at ", " gives two items. The separator must not be
// empty, or the position would never advance.
std::vector<std::string> SplitList(std::string_view text, std::string_view separator) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at <= text.size()) {
        size_t end = text.find(separator, at);
        if (end == std::string_view::npos) end = text.size();
        if (end > at) out.emplace_back(text.substr(at, end - at));
        at = end + separator.size();
    }
    return out;
}

// Returns views into the caller's text, which must outlive them. Empty lines are kept because the
// pipe reader counts by them, but a final newline adds no extra line.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> out;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        out.push_back(line);
        at = end + 1;
    }
    return out;
}

// The character a named roff glyph stands for; a blank for one no word holds.
std::string Glyph(std::string_view name) {
    static const std::pair<const char*, const char*> kGlyphs[] = {
        {"aq", "'"},      {"cq", "\u2019"}, {"oq", "\u2018"}, {"hy", "-"},      {"em", "\u2014"},
        {"en", "\u2013"}, {"lq", "\u201C"}, {"rq", "\u201D"}, {"Fo", "\u00AB"}, {"Fc", "\u00BB"},
        {"dq", "\""},     {"mi", "-"},      {"bu", "\u2022"}, {"co", "\u00A9"}};
    for (const auto& [glyph, text] : kGlyphs)
        if (name == glyph) return text;
    return " ";
}

// The name after an escape letter: (xx, [name], or one character; the index past it.
std::string_view EscapeName(std::string_view line, size_t* i) {
    // Nothing is left after the escape letter, so the name is empty and the index stays put.
    if (*i >= line.size()) return {};
    if (line[*i] == '(') {
        const std::string_view name = line.substr(*i + 1, 2);
        *i = std::min(line.size(), *i + 3);
        return name;
    }
    if (line[*i] == '[') {
        // A bracket that is never closed takes the rest of the line as its name.
        const size_t close = line.find(']', *i);
        const size_t end = close == std::string_view::npos ? line.size() : close;
        const std::string_view name = line.substr(*i + 1, end - *i - 1);
        *i = std::min(line.size(), end + 1);
        return name;
    }
    // One character, of however many bytes.
    size_t end = *i + 1;
    // Continuation bytes have the form 10xxxxxx. Taking them along keeps a Cyrillic letter from
    // being split in the middle.
    while (end < line.size() && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80)
        ++end;
    const std::string_view name = line.substr(*i, end - *i);
    *i = end;
    return name;
}

// A text line with its escapes resolved.
std::string Unescape(std::string_view line) {
    std::string out;
    for (size_t i = 0; i < line.size();) {
        const char c = line[i++];
        // A backslash that ends the line has nothing to escape and is kept as a character.
        if (c != '\\' || i >= line.size()) {
            out += c;
            continue;
        }
        const char e = line[i++];
        switch (e) {
        case '"': // a comment to the end of the line
            return out;
        // Fonts, strings, registers and the like: the name is read just to step over it, so
        // \fBword\fR leaves "word".
        case 'f':
        case '*':
        case 'n':
        case 'F':
        case 'm':
        case 'g':
        case 'V':
        case 'Y':
            (void)EscapeName(line, &i);
            break;
        case '(':
        case '[':
            // Steps back so that EscapeName sees the bracket again and can tell the two-character
            // form from the long one.
            --i;
            out += Glyph(EscapeName(line, &i));
            break;
        case 's':
            // A size change may carry a sign, then either a parenthesis with two digits or a plain
            // run of digits, so \s+2big leaves "big".
            if (i < line.size() && (line[i] == '+' || line[i] == '-')) ++i;
            if (i < line.size() && line[i] == '(') {
                i = std::min(line.size(), i + 3);
            } else {
                while (i < line.size() && line[i] >= '0' && line[i] <= '9')
                    ++i;
            }
            break;
        case 'k':
        case 'h':
        case 'v':
        case 'w':
        case 'o':
        case 'X':
        case 'Z':
        case 'D':
        case 'l':
        case 'L':
        case 'N':
        case 'x':
        case 'b':
        case 'A':
        case 'B':
        case 'R':
            // An argument between quotes (or one character) that is no text.
            if (i < line.size() && line[i] == '\'') {
                // No blank replaces the argument, so text on either side of \h'2n' runs together.
                // Without a closing quote the rest of the line is dropped.
                const size_t close = line.find('\'', i + 1);
                i = close == std::string_view::npos ? line.size() : close + 1;
            } else if (i < line.size()) {
                ++i;
            }
            break;
        case '-':
            // Kept as a plain hyphen, which WordsOf can accept as a joiner inside a word.
            out += '-';
            break;
        case 'e':
        case '\\':
            out += '\\';
            break;
        case '0':
        case '~':
        case ' ':
            out += ' ';
            break;
        default: // \& \| \^ \% \c \: and the like stand for nothing
            break;
        }
    }
    return out;
}

// A request's arguments as words (quotes dropped).
std::string Arguments(std::string_view rest) {
    while (!rest.empty() && (rest[0] == ' ' || rest[0] == '\t'))
        rest.remove_prefix(1);
    std::string out;
    for (const char c : rest)
        if (c != '"') out += c;
    return out;
}

} // namespace

std::string PlainTextOfRoff(std::string_view roff) {
    // Control lines with other names are dropped along with their arguments, so ".SH NAME" yields
    // NAME while ".PP" yields nothing. Line numbers in the result therefore do not match those of
    // the source.
    static const std::set<std::string> kTextMacros = {"B",  "I",  "BR", "RB", "IR", "RI", "BI",
                                                      "IB", "SH", "SS", "SM", "SB", "IP", "TP"};
    std::string out;
    for (const std::string_view line : Lines(roff)) {
        if (line.rfind("\\\"", 0) == 0) continue;
        if (!line.empty() && (line[0] == '.' || line[0] == '\'')) {
            size_t at = 1;
            while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
                ++at;
            size_t end = at;
            while (end < line.size() && line[end] != ' ' && line[end] != '\t')
                ++end;
            const std::string name(line.substr(at, end - at));
            if (!kTextMacros.count(name)) continue;
            const std::string text = Unescape(Arguments(line.substr(end)));
            if (text.find_first_not_of(" \t") != std::string::npos) out += text + "\n";
            continue;
        }
        out += Unescape(line);
        out += '\n';
    }
    return out;
}

// Small letters only: WordsOf and ReadHyphenated lower a character before looking it up, while
// SeedTypos does not. The string is built on first use and the reference stays valid while the
// program runs.
const std::u32string& UkrainianAlphabet() {
    static const std::u32string letters = Decode("абвгґдеєжзиіїйклмнопрстуфхцчшщьюя");
    return letters;
}

// Finds the longest runs of letters and inner joiners, then keeps those written wholly in the
// alphabet. Case is folded for the test but not in the result, so Київ and київ are two entries.
std::set<std::string> WordsOf(std::string_view text, const std::u32string& alphabet) {
    const std::u32string letters = Decode(text);
    std::set<std::string> out;
    const size_t n = letters.size();
    for (size_t i = 0; i < n;) {
        if (!IsLetter(letters[i])) {
            ++i;
            continue;
        }
        const size_t start = i;
        // A joiner needs a letter right after it and a word already begun, so a leading or
        // trailing hyphen stays out and a double one splits the word.
        while (i < n && (IsLetter(letters[i]) || (IsJoiner(letters[i]) && i + 1 < n &&
                                                  IsLetter(letters[i + 1]) && i > start)))
            ++i;
        const std::u32string word = letters.substr(start, i - start);
        bool ours = true;
        for (const char32_t c : word)
            ours = ours && (IsJoiner(c) || alphabet.find(Lower(c)) != std::u32string::npos);
        if (ours) out.insert(Encode(word));
    }
    return out;
}

// Reads lines such as "12:5: слвоо: misspelt; suggestions: слово, слава". The first colon ends the
// line number, the next colon with a blank ends the position, and the word stands between that and
// ": misspelt". Lines of another shape are skipped.
Answers ReadHostReport(std::string_view report) {
    Answers answers;
    for (const std::string_view line : Lines(report)) {
        const size_t colon = line.find(':');
        const size_t second = colon == std::string_view::npos ? colon : line.find(": ", colon + 1);
        const size_t kind = line.find(": misspelt");
        if (second == std::string_view::npos || kind == std::string_view::npos || kind < second)
            continue;
        uint64_t number = 0;
        bool digits = colon > 0;
        // The sum is computed even over characters that are not digits, but it is thrown away
        // below unless the whole prefix was numeric. An empty prefix is refused by the starting
        // value of digits.
        for (size_t k = 0; k < colon; ++k) {
            digits = digits && line[k] >= '0' && line[k] <= '9';
            number = number * 10 + static_cast<uint64_t>(line[k] - '0');
        }
        if (!digits) continue;
        const std::string word(line.substr(second + 2, kind - second - 2));
        // The flagged set takes in the later findings of a line too, while both maps hold just its
        // first one.
        answers.flagged.insert(word);
        if (answers.flaggedAt.count(number)) continue; // the line's first finding
        answers.flaggedAt[number] = word;
        const std::string_view marker = "; suggestions: ";
        const size_t at = line.find(marker, kind);
        answers.suggestions[number] = at == std::string_view::npos
                                          ? std::vector<std::string>{}
                                          : SplitList(line.substr(at + marker.size()), ", ");
    }
    return answers;
}

// A bare list has neither line numbers nor suggestions, so its answers suit Compare but would
// score nothing in ScoreTypos.
Answers ReadAnchorList(std::string_view list) {
    Answers answers;
    for (const std::string_view line : Lines(list))
        if (!line.empty()) answers.flagged.insert(std::string(line));
    return answers;
}

// Reads the ispell pipe format, where a blank line closes the answers for one input line. Counting
// blank lines thus recovers the input line number, starting from 1 after an optional "@(#)"
// banner.
Answers ReadAnchorPipe(std::string_view pipe) {
    Answers answers;
    const std::vector<std::string_view> lines = Lines(pipe);
    uint64_t number = 1;
    for (size_t i = lines.empty() || lines[0].rfind("@(#)", 0) != 0 ? 0 : 1; i < lines.size();
         ++i) {
        const std::string_view line = lines[i];
        if (line.empty()) {
            ++number;
            continue;
        }
        if (line[0] != '&' && line[0] != '#') continue;
        // In "& слвоо 2 0: слово, слава" the part before the colon splits into four fields and the
        // word is the second. A "#" line has no colon, and then the whole line is split.
        const std::vector<std::string> fields = SplitList(line.substr(0, line.find(':')), " ");
        if (fields.size() < 2) continue;
        answers.flagged.insert(fields[1]);
        if (answers.flaggedAt.count(number)) continue;
        answers.flaggedAt[number] = fields[1];
        const size_t colon = line.find(": ");
        // A "#" line reports a word without suggestions, so it gets an empty list and still counts
        // as flagged.
        answers.suggestions[number] = line[0] == '&' && colon != std::string_view::npos
                                          ? SplitList(line.substr(colon + 2), ", ")
                                          : std::vector<std::string>{};
    }
    return answers;
}

// Goes through the given words alone, so a flagged word outside that set is ignored, and one that
// neither side flagged shows up only in the total.
Comparison Compare(const std::set<std::string>& words, const Answers& ours, const Answers& anchor) {
    Comparison c;
    c.words = words.size();
    for (const std::string& word : words) {
        const bool o = ours.flagged.count(word) != 0, a = anchor.flagged.count(word) != 0;
        if (o && a)
            c.both.push_back(word);
        else if (o)
            c.oursOnly.push_back(word);
        else if (a)
            c.anchorOnly.push_back(word);
    }
    return c;
}

// Picks at even steps instead of taking the head of the list: 4 out of 10 words gives indexes 0,
// 2, 5 and 7. A list no longer than count comes back whole.
std::vector<std::string> Sample(const std::vector<std::string>& words, size_t count) {
    if (words.size() <= count) return words;
    std::vector<std::string> out;
    for (size_t i = 0; i < count; ++i)
        out.push_back(words[i * words.size() / count]);
    return out;
}

// The result depends on nothing but the arguments, because the set is walked in sorted order and
// the generator starts from the seed. Reordering the draws below would change the typos that a
// seed yields.
std::vector<Typo> SeedTypos(const std::set<std::string>& accepted, const std::u32string& alphabet,
                            size_t count, uint32_t seed) {
    std::vector<std::u32string> pool;
    for (const std::string& word : accepted) {
        const std::u32string letters = Decode(word);
        // Keeps words of four letters or more that lie wholly in the alphabet. With no case
        // folding, capitalised words fail here, and so do words with a joiner.
        bool plain = letters.size() >= 4;
        for (const char32_t c : letters)
            plain = plain && alphabet.find(c) != std::u32string::npos;
        if (plain) pool.push_back(letters);
    }
    std::vector<Typo> out;
    if (pool.empty() || alphabet.empty()) return out;
    // mt19937's outputs are fixed by the standard; the distributions are not, so the draws are
    // taken modulo by hand.
    std::mt19937 random(seed);
    std::set<std::string> used;
    // Candidates may be rejected, so the attempts stop at 20 per wanted typo, and a small pool can
    // return fewer than count.
    for (size_t attempt = 0; out.size() < count && attempt < count * 20; ++attempt) {
        const std::u32string& word = pool[random() % pool.size()];
        std::u32string typo = word;
        const size_t at = random() % word.size();
        // Drawn even when the edit turns out to be a deletion or a swap, so each attempt uses the
        // same four draws.
        const char32_t letter = alphabet[random() % alphabet.size()];
        switch (random() % 4) {
        case 0:
            typo.erase(at, 1);
            break;
        case 1:
            typo.insert(at, 1, letter);
            break;
        case 2:
            typo[at] = letter;
            break;
        default:
            // At the last letter there is no neighbour to swap with; the word stays unchanged and
            // is rejected below.
            if (at + 1 < typo.size()) std::swap(typo[at], typo[at + 1]);
            break;
        }
        const std::string text = Encode(typo);
        // Rejects an edit that changed nothing, one that produced another accepted word, and a
        // repeat. Without the second test a checker would lose points for passing a correct word.
        if (typo == word || accepted.count(text) || !used.insert(text).second) continue;
        out.push_back({text, Encode(word)});
    }
    return out;
}

// Typo i is expected on input line i + 1. It counts as flagged only if that line's first finding
// is the entire typo, so a report on a part of it earns nothing.
Score ScoreTypos(const std::vector<Typo>& typos, const Answers& answers) {
    Score score;
    score.typos = typos.size();
    for (size_t i = 0; i < typos.size(); ++i) {
        const auto at = answers.flaggedAt.find(i + 1);
        if (at == answers.flaggedAt.end() || at->second != typos[i].typo) continue;
        ++score.flagged;
        const auto list = answers.suggestions.find(i + 1);
        if (list == answers.suggestions.end()) continue;
        const auto found = std::find(list->second.begin(), list->second.end(), typos[i].intended);
        const size_t place = static_cast<size_t>(found - list->second.begin());
        if (found == list->second.end()) continue;
        // A first place also counts among the first five, while an intended word at index 3 adds
        // to firstFive alone.
        if (place == 0) ++score.first;
        if (place < 5) ++score.firstFive;
    }
    return score;
}

// Removes the marks and records each as the number of characters before it in the stored word:
// with "-" as the mark, "сло-во" becomes слово with a break at 3. Keys are lowercased and their
// apostrophes unified, so that two sources meet on the same key.
std::map<std::string, Breaks> ReadHyphenated(std::string_view text, std::string_view mark,
                                             const std::u32string& alphabet) {
    const std::u32string letters = Decode(text), sign = Decode(mark);
    std::map<std::string, Breaks> out;
    const size_t n = letters.size();
    // An empty mark would match everywhere, hence the first test. The index must not exceed the
    // text length, or compare throws.
    const auto isMark = [&](size_t i) {
        return !sign.empty() && letters.compare(i, sign.size(), sign) == 0;
    };
    for (size_t i = 0; i < n;) {
        if (!IsLetter(letters[i])) {
            ++i;
            continue;
        }
        std::u32string word;
        Breaks breaks;
        bool ours = true;
        while (i < n) {
            if (IsLetter(letters[i])) {
                const char32_t c = Lower(letters[i++]);
                ours = ours && alphabet.find(c) != std::u32string::npos;
                word += c;
                continue;
            }
            // A mark or a joiner belongs to the word only between two of its letters.
            const size_t width = isMark(i) ? sign.size() : IsJoiner(letters[i]) ? 1 : 0;
            // The letter test below has one exception, an apostrophe directly followed by a mark:
            // "об'-єкт" stays one word, об'єкт, with its break at 3, since the apostrophe counts
            // as a character.
            const size_t next = i + width;
            if (width == 0 || next >= n ||
                !(IsLetter(letters[next]) ||
                  (width == 1 && isMark(next) && next + sign.size() < n &&
                   IsLetter(letters[next + sign.size()]))))
                break;
            // A hyphen gets here only when it is not the mark itself, and it disqualifies the
            // whole compound. Scanning still goes on to the compound's end, so its parts are not
            // taken for words.
            if (width == 1 && IsJoiner(letters[i]) && !isMark(i)) {
                ours = ours && letters[i] != U'-';
                word += U'\'';
            } else {
                breaks.push_back(word.size());
            }
            i += width;
        }
        // The first occurrence wins: emplace leaves an existing entry alone, even if the word is
        // broken differently later on.
        if (ours) out.emplace(Encode(word), std::move(breaks));
    }
    return out;
}

// Puts the marks back, so слово with a break at 3 and "-" gives "сло-во". Breaks must be in rising
// order and below the word's length, because one index moves through them in step with the
// letters.
std::string Marked(std::string_view word, const Breaks& breaks, std::string_view mark) {
    const std::u32string letters = Decode(word);
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < letters.size(); ++i) {
        if (next < breaks.size() && breaks[next] == i) {
            out += mark;
            ++next;
        }
        out += Encode(letters.substr(i, 1));
    }
    return out;
}

// Words missing on either side are skipped and enter no total. The intersection needs both lists
// sorted, which holds for the lists from ReadHyphenated because it appends breaks as the word
// grows.
BreakComparison CompareBreaks(const std::map<std::string, Breaks>& ours,
                              const std::map<std::string, Breaks>& anchor) {
    BreakComparison c;
    for (const auto& [word, mine] : ours) {
        const auto theirs = anchor.find(word);
        if (theirs == anchor.end()) continue;
        ++c.words;
        std::vector<size_t> common;
        std::set_intersection(mine.begin(), mine.end(), theirs->second.begin(),
                              theirs->second.end(), std::back_inserter(common));
        c.ours += mine.size();
        c.anchor += theirs->second.size();
        c.common += common.size();
        c.same += mine == theirs->second;
        // With breaks 2 and 4 against 2 and 5 one is shared, so the word lands in both extra
        // lists: each side has a break that the other lacks.
        if (common.size() < mine.size()) c.oursExtra.push_back(word);
        if (common.size() < theirs->second.size()) c.anchorExtra.push_back(word);
    }
    return c;
}

} // namespace velt::langcheck
