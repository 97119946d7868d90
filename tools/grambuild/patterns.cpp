/*
 * Compiles textual pattern sources into binary pattern and functor sections plus index lines, and
 * turns those sections back into source text. The compiler splits files into statements, numbers
 * the functors by name, then compiles entries, records and functor bodies; a body's tokens become
 * nodes whose jumps are filled in once their targets exist. The literals of one record or functor
 * share a data area that nodes address by 16-bit offset. Functor numbers must be complete before a
 * body is compiled, and the sections are laid out after the cycle check. The dump walks the same
 * layout backwards and fails on structure it cannot write as source.
 */
#include "tools/grambuild/patterns.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "engines/grammar/gram_pattern_format.h"
#include "engines/grammar/gram_rules.h"
#include "store/writers/ruslex.h"

namespace velt::grambuild {
namespace {

using gram::GramRuleCatalog;

// The phase whose rule count limits the number in a "rule N" statement.
constexpr int kPatternPhase = 8;

// One instruction, stored as three bytes: the kind, then the operand with its low byte first. The
// kind decides what the operand is: a data offset for literals, a node index for groups and links,
// or a plain number for categories and conditions.
struct Node {
    uint8_t kind;
    uint16_t operand;
};

// The nodes and the data area of one record or functor.
struct NodeList {
    std::vector<Node> nodes;
    // Literal texts in order of first use, each ended by NUL. A record puts its message area
    // behind them once its blocks are compiled.
    std::string data;
    // From a text to its offset in data, so a text that several nodes use is stored once.
    std::map<std::string, uint16_t> literals;

    // Returns the index of the new node and not a reference, because growing the vector may move
    // the nodes. Callers keep the index to fill in the operand later.
    size_t Add(uint8_t kind, uint16_t operand = 0) {
        nodes.push_back({kind, operand});
        return nodes.size() - 1;
    }
    // Finds or stores a text. With an empty area "ab" goes to offset 0 and takes 3 bytes, the next
    // new text goes to 3, and a second "ab" gets 0 again.
    bool Literal(const std::string& text, uint16_t* offset) {
        const auto found = literals.find(text);
        if (found != literals.end()) {
            *offset = found->second;
            return true;
        }
        // The area with its NULs stays within 65535 bytes, so each offset fits an operand, and so
        // does the end of the literals, which a record's last node carries as the start of its
        // message.
        if (data.size() + text.size() + 1 > 0xFFFF) return false;
        *offset = static_cast<uint16_t>(data.size());
        data += text;
        data += '\0';
        literals.emplace(text, *offset);
        return true;
    }
};

// A source position that turns a message into "file:line: what", the form in which statement
// errors are reported.
struct Where {
    std::string file;
    int line = 0;
    std::string operator()(const std::string& what) const {
        return file + ":" + std::to_string(line) + ": " + what;
    }
};

// Tokens separated by blanks; a double quote runs to the next one inside the token.
std::vector<std::string> Tokenize(const std::string& text, bool* closed) {
    std::vector<std::string> tokens;
    std::string token;
    *closed = true;
    for (size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '"') {
            // The quoted part is copied whole with its quotes, so blanks in it do not split:
            // @"stem$1 2" is one token. Without a closing quote, the tokens finished so far are
            // returned and closed is false.
            const size_t end = text.find('"', i + 1);
            if (end == std::string::npos) {
                *closed = false;
                return tokens;
            }
            token += text.substr(i, end - i + 1);
            i = end;
        } else if (ch == ' ' || ch == '\t') {
            if (!token.empty()) tokens.push_back(token);
            token.clear();
        } else {
            token += ch;
        }
    }
    // The last token has no blank behind it to end it.
    if (!token.empty()) tokens.push_back(token);
    return tokens;
}

// Takes plain digits without a sign. At most six digits are read, so strtol cannot overflow even a
// 32-bit long. The value is written to out before the range test, so out counts only when the
// result is true.
bool ParseNumber(const std::string& text, long low, long high, long* out) {
    if (text.empty() || text.size() > 6) return false;
    for (const char ch : text)
        if (ch < '0' || ch > '9') return false;
    *out = std::strtol(text.c_str(), nullptr, 10);
    return *out >= low && *out <= high;
}

// The text between the quotes of `token` behind `prefix`: false when it is not so written.
bool Quoted(const std::string& token, const std::string& prefix, std::string* text) {
    // Two quotes are the least that can follow the prefix: p"" gives an empty text, while p" is
    // too short. Without this test the length in the substr below would wrap below zero.
    if (token.size() < prefix.size() + 2 || token.compare(0, prefix.size(), prefix) != 0 ||
        token[prefix.size()] != '"' || token.back() != '"')
        return false;
    *text = token.substr(prefix.size() + 1, token.size() - prefix.size() - 2);
    return true;
}

// UTF-8 source text in code page 866; false when a character has no place there.
// Literals, titles and messages are stored ended by NUL, so a control character has no place
// in them (a NUL would cut the stored text short of what the source says).
bool Encode(const std::string& utf8, std::string* out) {
    for (const char c : utf8)
        if (static_cast<unsigned char>(c) < 0x20) return false;
    *out = test::RusText(utf8);
    // A character without a place shows up as a "?" that the source did not have. Question marks
    // of the source itself count on both sides, so "why?" passes.
    return std::count(utf8.begin(), utf8.end(), '?') == std::count(out->begin(), out->end(), '?');
}

// Two separate ranges. The callers' number parsing admits 0 to 520 as a whole, so this test is
// what turns away 19 to 514.
bool ValidCategory(long code) {
    return (code >= 0 && code <= 18) || (code >= 515 && code <= 520);
}
// Both ends belong to the range. The letter-case condition is written as a word and does not come
// through here.
bool ValidCondition(long code) {
    return code >= 550 && code <= 599;
}

// Functor names both ways. A functor's number is its position in names and is what a call node
// stores, so index and names must grow together.
struct FunctorTable {
    std::map<std::string, int> index;
    std::vector<std::string> names;
};

// Turns the tokens of one body into nodes appended to a list that may already hold a block head.
// It keeps references to its arguments, so they must outlive it, and its open groups and counter
// serve a single body, so each body gets a new object.
class BodyCompiler {
public:
    BodyCompiler(NodeList* list, const Where& where, const FunctorTable& functors,
                 const ArticleResolver& resolver, const PatternCompileOptions& options,
                 std::set<int>* calls)
        : list_(*list), where_(where), functors_(functors), resolver_(resolver), options_(options),
          calls_(calls) {}

    // Compiles the tokens from index `from` on. Errors that need the whole body, such as an
    // unclosed group, are found after the last token; on false the list may hold part of the body.
    bool Compile(const std::vector<std::string>& tokens, size_t from, std::string* error) {
        size_t before = list_.nodes.size();
        for (size_t i = from; i < tokens.size(); ++i)
            if (!Element(tokens[i], error)) return false;
        if (!open_.empty())
            return Fail(std::string("\"") + open_.back().what + "\" is not closed", error);
        // Tokens alone do not make a body: "( )" passes element by element but leaves no node, and
        // is caught here.
        if (list_.nodes.size() == before) return Fail("a block without elements", error);
        if (groups_ > gram::kPatternGroupDepth)
            return Fail("groups nested deeper than " + std::to_string(gram::kPatternGroupDepth),
                        error);
        return true;
    }

private:
    // An opening element that waits for its closing one. The innermost stands last in open_, and
    // its node receives the jump target when the group closes.
    struct Open {
        char what;   // '{' compound, 'g' gap, 'p' punctuation group, '(' alternatives, '['
        size_t node; // its opening node (none for '(')
        std::vector<size_t> pending; // ~ links or | markers to point behind
    };

    // Returns false so that callers can report and leave in one statement.
    bool Fail(const std::string& what, std::string* error) const {
        *error = where_(what);
        return false;
    }

    // Narrows a node index to an operand. 65534 is the highest index accepted, so 0xFFFF does not
    // occur as a jump target set through here.
    bool Index(size_t value, uint16_t* out, std::string* error) const {
        if (value > 0xFFFE) return Fail("a record of more nodes than an index can name", error);
        *out = static_cast<uint16_t>(value);
        return true;
    }

    // Shared path of the elements that carry text: convert to code page 866, store or find the
    // text, then add a node of the given kind that points to it.
    bool Literal(const std::string& utf8, uint8_t kind, std::string* error) {
        std::string text;
        if (!Encode(utf8, &text))
            return Fail("a control character or one that code page 866 lacks", error);
        uint16_t offset = 0;
        if (!list_.Literal(text, &offset)) return Fail("a data area over 65535 bytes", error);
        list_.Add(kind, offset);
        return true;
    }

    bool InPunctuationGroup() const { return !open_.empty() && open_.back().what == 'p'; }

    // Tries the forms from the specific to the general: quoted texts first, then elements known by
    // a prefix, then the fixed words, and at last the brackets and separators, which need the
    // stack of open groups. An unknown token ends up as an error in Structure.
    bool Element(const std::string& token, std::string* error) {
        std::string text;
        long number = 0;
        // Inside p{ } the set of elements is closed, so this test comes before the general forms.
        // It also keeps other groups from opening there, which means "}" can find the p{ itself on
        // top of the stack.
        if (InPunctuationGroup() && token != "/" && token != "}" && token != "p?" &&
            !Quoted(token, "p", &text))
            return Fail("only p\"text\", p? and / inside p{ }", error);
        if (Quoted(token, "", &text)) return Literal(text, gram::kPnWordText, error);
        if (Quoted(token, "report", &text)) {
            // Measured after conversion, where a Cyrillic letter is one byte: ten such letters
            // take 20 bytes in UTF-8 but count as 10 here.
            if (test::RusText(text).size() > 10)
                return Fail("a report's replacement over 10 characters", error);
            return Literal(text, gram::kPnReport, error);
        }
        if (Quoted(token, "p", &text)) return Literal(text, gram::kPnPunctText, error);
        if (Quoted(token, "@", &text)) return WrittenArticle(text, error);
        // The length test asks for a character between the brackets. "<<" ends in "<" and so goes
        // on to the table below.
        if (token.size() > 2 && token.front() == '<' && token.back() == '>')
            return Literal(token.substr(1, token.size() - 2), gram::kPnLemma, error);
        if (token.size() > 1 && token[0] == '@') return NamedArticle(token.substr(1), error);
        // A category such as #12. SplitStatements leaves a "#" followed by a digit in the line for
        // this element's sake.
        if (token.size() > 1 && token[0] == '#') {
            if (!ParseNumber(token.substr(1), 0, 520, &number) || !ValidCategory(number))
                return Fail("category \"" + token + "\": 0 to 18 or 515 to 520", error);
            list_.Add(gram::kPnCategory, static_cast<uint16_t>(number));
            return true;
        }
        if (token.compare(0, 7, "phrase:") == 0) {
            if (!ParseNumber(token.substr(7), 0, 520, &number))
                return Fail("phrase kind \"" + token + "\"", error);
            list_.Add(gram::kPnInnerPhrase, static_cast<uint16_t>(number));
            return true;
        }
        // A lone "?" or "&" is too short for these two forms and is reported as unknown further
        // down.
        if (token.size() > 1 && token[0] == '?') return Condition(token, error);
        if (token.size() > 1 && token[0] == '&') return FunctorCall(token.substr(1), error);
        // Words that become one node with operand 0. The dump holds the same pairs in its switch,
        // so a new word has to be added in both places.
        static const std::map<std::string, uint8_t> kSimple = {
            {"bound", gram::kPnBoundWord},  {"_", gram::kPnAnyWord},
            {"^", gram::kPnSentenceStart},  {"$", gram::kPnSentenceEnd},
            {"gap", gram::kPnGapBodyFirst}, {"<<", gram::kPnSpanFirst},
            {">>", gram::kPnSpanLast},      {"mark", gram::kPnSpanMark},
            {"span", gram::kPnSpanTest},    {"+", gram::kPnAdvance},
            {"part2", gram::kPnSecondPart}, {"p?", gram::kPnPunctPresent}};
        if (const auto simple = kSimple.find(token); simple != kSimple.end()) {
            // A plain gap counts towards the group limit just as gap{ does.
            if (simple->second == gram::kPnGapBodyFirst) ++groups_;
            list_.Add(simple->second);
            return true;
        }
        return Structure(token, error);
    }

    // Handles elements that open, divide or close a group. In { "a" ~ "b" / "c" ~ "d" }, counted
    // from the brace as node 0, the links are nodes 2 and 6, "/" is 4 and the end node is 8. The
    // first link gets 5, the start of the next alternative, the second gets 9, just behind the
    // group, and the brace gets 8.
    bool Structure(const std::string& token, std::string* error) {
        const size_t here = list_.nodes.size();
        if (token == "{") {
            open_.push_back({'{', list_.Add(gram::kPnCompound), {}});
        } else if (token == "p{") {
            open_.push_back({'p', list_.Add(gram::kPnPunctGroup), {}});
        } else if (token == "gap{") {
            ++groups_;
            open_.push_back({'g', list_.Add(gram::kPnGapContinuationFirst), {}});
        } else if (token == "[") {
            open_.push_back({'[', list_.Add(gram::kPnOptionOpen), {}});
        } else if (token == "(") {
            // Parentheses have no node of their own. The "|" markers inside carry the place where
            // the alternatives end, so "( x )" without a marker leaves the same nodes as "x".
            open_.push_back({'(', here, {}});
        } else if (token == "/") {
            if (open_.empty() || (open_.back().what != '{' && open_.back().what != 'p'))
                return Fail("\"/\" outside { } and p{ }", error);
            // The node goes in before the links are set, so that the list size then names the
            // first node of the next alternative.
            list_.Add(gram::kPnOr);
            // A failed link goes on with the next alternative.
            for (const size_t link : open_.back().pending)
                if (!Index(list_.nodes.size(), &list_.nodes[link].operand, error)) return false;
            // These links have their target now. Left in the list, they would be set again at the
            // next "/" or at the closing brace.
            open_.back().pending.clear();
        } else if (token == "~") {
            // The link's target is not known yet, so its node waits in the group's pending list
            // until a "/" or the closing brace.
            if (open_.empty() || open_.back().what != '{') return Fail("\"~\" outside { }", error);
            open_.back().pending.push_back(list_.Add(gram::kPnNextWord));
        } else if (token == "|" || token == "!|") {
            const uint8_t kind = token == "|" ? gram::kPnAlternative : gram::kPnNegatedAlternative;
            const size_t marker = list_.Add(kind);
            // Outside parentheses the marker keeps operand 0, and the dump reads that as
            // alternatives written without parentheses.
            if (!open_.empty() && open_.back().what == '(') open_.back().pending.push_back(marker);
        } else if (token == "}" || token == ")" || token == "]") {
            return Close(token[0], error);
        } else {
            return Fail("unknown element \"" + token + "\"", error);
        }
        return true;
    }

    // Closes the innermost group and fills in the operands that waited for its end. "}" serves for
    // {, p{ and gap{ alike, which is why the test compares only the ( and [ cases.
    bool Close(char closing, std::string* error) {
        const char wanted = closing == ')' ? '(' : closing == ']' ? '[' : '{';
        if (open_.empty() || (open_.back().what == '(') != (wanted == '(') ||
            (open_.back().what == '[') != (wanted == '['))
            return Fail(std::string("\"") + closing + "\" without its opening", error);
        // Taken off the stack before the switch, while its pending list is still needed for the
        // targets.
        Open open = std::move(open_.back());
        open_.pop_back();
        switch (open.what) {
        case '{':
        case 'p': {
            if (list_.nodes.size() == open.node + 1) return Fail("an empty group", error);
            const size_t end = list_.Add(gram::kPnGroupEnd);
            // Links of the last alternative have no next one to go to, so they point to the node
            // behind the group's end node.
            for (const size_t link : open.pending)
                if (!Index(end + 1, &list_.nodes[link].operand, error)) return false;
            return Index(end, &list_.nodes[open.node].operand, error);
        }
        case 'g':
            // A gap group gets no end node; its operand names its last inner node. With gap{ at
            // node 4 and two elements at 5 and 6 the operand is 6, and the dump writes the brace
            // before node 7.
            if (list_.nodes.size() == open.node + 1) return Fail("an empty group", error);
            return Index(list_.nodes.size() - 1, &list_.nodes[open.node].operand, error);
        case '[': {
            const size_t close = list_.Add(gram::kPnOptionClose);
            return Index(close, &list_.nodes[open.node].operand, error);
        }
        default:
            // All markers of one pair of parentheses share one target, the node behind the last
            // alternative. In ( "a" | "b" | "c" ) starting at node 0, the markers 1 and 3 both get
            // 5.
            for (const size_t marker : open.pending)
                if (!Index(list_.nodes.size(), &list_.nodes[marker].operand, error)) return false;
            return true;
        }
    }

    // Reads ?N, ?!N, ?case and ?!case. Negation is added to the code as an offset, so one operand
    // holds both, and the dump takes the offset off again when the operand lies above it.
    bool Condition(const std::string& token, std::string* error) {
        const bool negated = token.compare(0, 2, "?!") == 0;
        const std::string what = token.substr(negated ? 2 : 1);
        long code = 0;
        if (what == "case")
            code = gram::kConditionLetterCase;
        else if (!ParseNumber(what, 550, 599, &code) || !ValidCondition(code))
            return Fail("condition \"" + token + "\": 550 to 599 or case", error);
        list_.Add(gram::kPnCondition,
                  static_cast<uint16_t>(code + (negated ? gram::kConditionNegated : 0)));
        return true;
    }

    // Calls work by number. Functors from all files are declared before the first body is
    // compiled, so the name may be defined further down or in another file.
    bool FunctorCall(const std::string& name, std::string* error) {
        const auto found = functors_.index.find(name);
        if (found == functors_.index.end()) return Fail("unknown functor \"" + name + "\"", error);
        // Noted for the check for functors that call each other in a circle.
        calls_->insert(found->second);
        list_.Add(gram::kPnFunctor, static_cast<uint16_t>(found->second));
        return true;
    }

    bool NamedArticle(const std::string& name, std::string* error) {
        // The last slash divides, so the lemma may hold slashes itself. Both sides must be
        // non-empty.
        const size_t slash = name.rfind('/');
        if (slash == std::string::npos || slash == 0 || slash + 1 == name.size())
            return Fail("an article is written @lemma/part-of-speech", error);
        std::string lemma, article, why;
        int group = 0;
        if (!Encode(name.substr(0, slash), &lemma))
            return Fail("a character that code page 866 lacks", error);
        // The resolver gets the lemma in code page 866 and the part of speech as written. The
        // article it returns goes into the data area without another conversion; the group is of
        // no use here.
        if (!resolver_.Resolve(lemma, name.substr(slash + 1), &article, &group, &why))
            return Fail("unknown lemma \"" + name + "\": " + why, error);
        uint16_t offset = 0;
        if (!list_.Literal(article, &offset)) return Fail("a data area over 65535 bytes", error);
        list_.Add(gram::kPnArticle, offset);
        return true;
    }

    // Takes an article spelled out, such as "stem$12 40": a non-empty stem, then at least one
    // class number from 0 to 32767, with blanks between the numbers.
    bool WrittenArticle(const std::string& utf8, std::string* error) {
        const size_t dollar = utf8.find('$');
        if (dollar == std::string::npos || dollar == 0)
            return Fail("a written article is \"stem$classes\"", error);
        std::istringstream classes(utf8.substr(dollar + 1));
        std::string item;
        int count = 0;
        while (classes >> item) {
            long number = 0;
            if (!ParseNumber(item, 0, 32767, &number))
                return Fail("class \"" + item + "\" is not a number", error);
            // A class number in the source is accepted if the resolver lists it as pinned, or if
            // the caller's options lift that demand.
            if (!options_.anyWrittenArticle && !resolver_.IsPinnedClass(static_cast<int>(number)))
                return Fail("class " + item + " is not pinned: write the article as @lemma/POS",
                            error);
            ++count;
        }
        if (count == 0) return Fail("a written article without classes", error);
        // The whole text is stored, stem and "$" included; the parsed numbers serve for the
        // checks.
        return Literal(utf8, gram::kPnArticle, error);
    }

    NodeList& list_;
    const Where& where_;
    const FunctorTable& functors_;
    const ArticleResolver& resolver_;
    const PatternCompileOptions& options_;
    std::set<int>* calls_;
    std::vector<Open> open_;
    int groups_ = 0;
};

// Overwrites two bytes that already exist, low byte first. Used where a length or an offset is
// known after its place was laid out.
void PutU16(test::Bytes* out, size_t at, uint16_t value) {
    (*out)[at] = static_cast<uint8_t>(value);
    (*out)[at + 1] = static_cast<uint8_t>(value >> 8);
}

// Low byte first, as node operands and record lengths are read back.
void AppendU16(test::Bytes* out, uint16_t value) {
    out->push_back(static_cast<uint8_t>(value));
    out->push_back(static_cast<uint8_t>(value >> 8));
}

// High byte first. The offsets and sizes in the pattern directory use this order, unlike the
// 16-bit values.
void AppendBE32(test::Bytes* out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out->push_back(static_cast<uint8_t>(value >> shift));
}

// The stored form of a list: all nodes at three bytes each, then the data area at once. The reader
// finds the start of the data by looking for the list-end node, so that node must be the last.
void AppendNodes(const NodeList& list, test::Bytes* out) {
    for (const Node& node : list.nodes) {
        out->push_back(node.kind);
        AppendU16(out, node.operand);
    }
    out->insert(out->end(), list.data.begin(), list.data.end());
}

// A statement: its tokens and the line it starts on.
struct Statement {
    // Holds at least one token, since blank lines make no statement. Callers read tokens[0]
    // without asking.
    std::vector<std::string> tokens;
    int line;
};

// Cuts a file into statements: take the line break remains and comments off, join continued lines,
// then split into tokens. It stops at the first error.
bool SplitStatements(const PatternSourceFile& file, std::vector<Statement>* out,
                     std::string* error) {
    std::istringstream in(file.text);
    std::string line, pending;
    int number = 0, start = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A comment runs from a "#" outside quotes that begins a token.
        bool quoted = false;
        // A "#" with a digit behind it is a category and stays. Comments go before the look for a
        // continuation, so a backslash inside a comment does not continue the line.
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '"')
                quoted = !quoted;
            else if (!quoted && line[i] == '#' &&
                     (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t') &&
                     (i + 1 >= line.size() || line[i + 1] < '0' || line[i + 1] > '9')) {
                line.resize(i);
                break;
            }
        }
        // A continued line leaves at least a blank in pending, so this holds the first line of a
        // statement, and errors point there.
        if (pending.empty()) start = number;
        const bool goesOn = line.size() >= 2 && line.compare(line.size() - 2, 2, " \\") == 0;
        // Drops the backslash but keeps the blank before it, so the last token of this line and
        // the first of the next do not run together.
        pending += goesOn ? line.substr(0, line.size() - 1) : line;
        if (goesOn) continue;
        bool closed = true;
        std::vector<std::string> tokens = Tokenize(pending, &closed);
        pending.clear();
        if (!closed) {
            *error = Where{file.name, start}("a double quote is not closed");
            return false;
        }
        if (!tokens.empty()) out->push_back({std::move(tokens), start});
    }
    // Text still waits when the file ends, because its last line asked for a continuation.
    if (!pending.empty()) {
        *error = Where{file.name, start}("the last line goes on with no line after it");
        return false;
    }
    return true;
}

// The tokens before ":" and the index of the first token behind it.
bool SplitHead(const Statement& s, std::vector<std::string>* head, size_t* body) {
    // The head ends at the first token without a quote that ends in a colon. "pattern min 2: _"
    // gives the head "pattern", "min", "2" and body 3. The body index may equal the number of
    // tokens, which the body compiler reports as a block without elements.
    for (size_t i = 0; i < s.tokens.size(); ++i) {
        std::string token = s.tokens[i];
        if (!token.empty() && token.back() == ':' && token.find('"') == std::string::npos) {
            token.pop_back();
            // With a blank before it the colon is a token of its own and adds nothing to the head.
            if (!token.empty()) head->push_back(token);
            *body = i + 1;
            return true;
        }
        head->push_back(token);
    }
    return false;
}

// One entry while it grows. The letter is the last character of the id and decides what its
// records may hold: triggers for 'i', a guard for 'a'.
struct EntryOut {
    std::string id; // "96i"
    char letter;
    std::string number; // "96"
    // Positions in here are the record offsets that the index lines carry, so nothing may be put
    // in front of a record once it is added.
    test::Bytes bytes;  // head, records, the end mark
};

// Holds the state of one compilation over all files: the functor tables, the finished entries and
// the index lines. Run is called once, since it adds to this state and does not reset it.
class Compiler {
public:
    Compiler(const ArticleResolver& resolver, const PatternCompileOptions& options)
        : resolver_(resolver), options_(options) {}

    // Splits all files, declares the functors, compiles, checks the calls, then writes. Functor
    // numbers and the order of entries follow the order of the files and of the statements in
    // them.
    bool Run(const std::vector<PatternSourceFile>& files, CompiledPatterns* out,
             std::string* error) {
        std::vector<std::pair<const PatternSourceFile*, std::vector<Statement>>> parsed;
        for (const PatternSourceFile& file : files) {
            parsed.push_back({&file, {}});
            if (!SplitStatements(file, &parsed.back().second, error)) return false;
        }
        // Functor names first, so that calls may come before a functor's definition.
        for (const auto& [file, statements] : parsed)
            for (const Statement& s : statements)
                if (s.tokens[0] == "functor" && !DeclareFunctor(*file, s, error)) return false;
        // Sized in one go before a body is compiled, because a body compiler holds a reference
        // into functorLists_ while it works.
        functorLists_.resize(functors_.names.size());
        functorCalls_.resize(functors_.names.size());
        for (const auto& [file, statements] : parsed)
            if (!CompileFile(*file, statements, error)) return false;
        // Comes after all bodies, as the calls are gathered while they compile.
        if (!CheckFunctorCycles(error)) return false;
        return Write(out, error);
    }

private:
    // Gives a functor its number, the count of those declared before it, and leaves its body for
    // the second pass. CompileFunctor relies on the shape checked here.
    bool DeclareFunctor(const PatternSourceFile& file, const Statement& s, std::string* error) {
        const Where where{file.name, s.line};
        std::vector<std::string> head;
        size_t body = 0;
        if (!SplitHead(s, &head, &body) || head.size() != 2) {
            *error = where("a functor is written \"functor NAME: elements\"");
            return false;
        }
        if (functors_.index.count(head[1])) {
            *error = where("functor \"" + head[1] + "\" is defined twice");
            return false;
        }
        if (static_cast<int>(functors_.names.size()) >= gram::kFunctorCount) {
            *error = where("more than " + std::to_string(gram::kFunctorCount) + " functors");
            return false;
        }
        // The position, the name and the number are added together, so functorWhere_ and names
        // share one numbering.
        functorWhere_.push_back(where);
        functors_.index[head[1]] = static_cast<int>(functors_.names.size());
        functors_.names.push_back(head[1]);
        return true;
    }

    // Runs the statements of one file in order. The current rule and entry are local, so each file
    // has to state its own before its records.
    bool CompileFile(const PatternSourceFile& file, const std::vector<Statement>& statements,
                     std::string* error) {
        int rule = -1;
        // Points into entries_. Adding an entry may move the vector, but that happens in
        // OpenEntry, whose result replaces this pointer at once.
        EntryOut* entry = nullptr;
        for (size_t i = 0; i < statements.size(); ++i) {
            const Statement& s = statements[i];
            const Where where{file.name, s.line};
            const std::string& word = s.tokens[0];
            long number = 0;
            if (word == "functor") {
                if (!CompileFunctor(where, s, error)) return false;
            } else if (word == "rule") {
                if (s.tokens.size() != 2 ||
                    !ParseNumber(s.tokens[1], 0,
                                 GramRuleCatalog::GetPhaseRuleCount(kPatternPhase) - 1, &number)) {
                    *error = where("\"rule N\" with a rule of the pattern phase");
                    return false;
                }
                rule = static_cast<int>(number);
                // A new rule ends the current entry, so a record that follows directly is an error
                // and does not land in the entry of the rule before.
                entry = nullptr;
            } else if (word == "entry") {
                if (!(entry = OpenEntry(where, s, rule, error))) return false;
            } else if (word == "record") {
                if (!entry) {
                    *error = where("a record outside an entry");
                    return false;
                }
                size_t end = i + 1;
                // Looks ahead for the closing statement, so that CompileRecord gets the record as
                // a range between two known positions.
                while (end < statements.size() && statements[end].tokens[0] != "end")
                    ++end;
                if (end == statements.size()) {
                    *error = where("a record without its \"end\"");
                    return false;
                }
                if (!CompileRecord(file, statements, i, end, entry, error)) return false;
                // Continues behind the "end"; the statements between were handled by
                // CompileRecord.
                i = end;
            } else {
                *error = where("unknown statement \"" + word + "\"");
                return false;
            }
        }
        return true;
    }

    // Checks the id against the rule catalog and starts the entry's bytes with key, title and line
    // end. Returns null after an error, otherwise a pointer that is good until the next entry is
    // added.
    EntryOut* OpenEntry(const Where& where, const Statement& s, int rule, std::string* error) {
        std::string title;
        if (s.tokens.size() != 3 || !Quoted(s.tokens[2], "", &title)) {
            *error = where("an entry is written entry ID \"title\"");
            return nullptr;
        }
        int table = -1;
        // The catalog's list of ids ends at the first null.
        for (int i = 0; GramRuleCatalog::GetPatternRuleId(i); ++i)
            if (s.tokens[1] == GramRuleCatalog::GetPatternRuleId(i)) table = i;
        if (table < 0) {
            *error = where("\"" + s.tokens[1] + "\" is no pattern-rule id");
            return nullptr;
        }
        // The id alone fixes the rule. The "rule" line has to agree with it, and before the first
        // one in a file the rule is -1.
        if (GramRuleCatalog::GetPatternRuleNumber(table) != rule) {
            *error = where("id " + s.tokens[1] + " belongs to rule " +
                           std::to_string(GramRuleCatalog::GetPatternRuleNumber(table)));
            return nullptr;
        }
        for (const EntryOut& e : entries_)
            if (e.id == s.tokens[1]) {
                *error = where("entry " + s.tokens[1] + " is written twice");
                return nullptr;
            }
        if (static_cast<int>(entries_.size()) >= gram::kPatternDirectoryMax) {
            *error = where("more than " + std::to_string(gram::kPatternDirectoryMax) + " entries");
            return nullptr;
        }
        std::string encoded;
        // The title ends at CR LF, where the dump stops reading it, so a CR inside would be
        // mistaken for its end.
        if (!Encode(title, &encoded) || encoded.find('\r') != std::string::npos) {
            *error = where("a title with a character that code page 866 lacks");
            return nullptr;
        }
        EntryOut entry;
        entry.id = s.tokens[1];
        entry.letter = entry.id.back();
        entry.number = entry.id.substr(0, entry.id.size() - 1);
        // The key stands both here and in the directory. The dump skips eight bytes for it before
        // it reads the title.
        const std::string key = test::PatternKey(entry.id);
        entry.bytes.assign(key.begin(), key.end());
        entry.bytes.insert(entry.bytes.end(), encoded.begin(), encoded.end());
        entry.bytes.push_back('\r');
        entry.bytes.push_back('\n');
        entries_.push_back(std::move(entry));
        return &entries_.back();
    }

    // Compiles one body into the list of its number. The result of SplitHead needs no test, since
    // DeclareFunctor has accepted the same statement.
    bool CompileFunctor(const Where& where, const Statement& s, std::string* error) {
        std::vector<std::string> head;
        size_t body = 0;
        SplitHead(s, &head, &body);
        const int index = functors_.index.at(head[1]);
        NodeList& list = functorLists_[index];
        list.Add(gram::kPnPatternBlock);
        BodyCompiler compiler(&list, where, functors_, resolver_, options_, &functorCalls_[index]);
        if (!compiler.Compile(s.tokens, body, error)) return false;
        list.Add(gram::kPnBlockEnd, gram::kPatternUnanchored);
        const size_t last = list.Add(gram::kPnListEnd);
        // A functor's head points to the list-end node, while a record's block head points to its
        // block end. With a single one-node element the nodes are head 0, element 1, block end 2
        // and list end 3, so the operand is 3.
        list.nodes[0].operand = static_cast<uint16_t>(last);
        return true;
    }

    // Settings of one block, preset to what holds when the head does not name them: no anchor, at
    // least 1, and -1 for no group.
    struct BlockHead {
        uint8_t top = 0;
        long anchor = gram::kPatternUnanchored;
        long min = 1;
        long group = -1;
        bool alternate = false;
    };

    // Reads the kind of block and then its settings in any order. "condition" needs its group
    // number first, "alternate" is for pattern blocks, "anchor" for pattern and condition blocks,
    // and "min" for all three.
    bool ParseBlockHead(const Where& where, const std::vector<std::string>& head, BlockHead* out,
                        std::string* error) {
        const std::string& what = head[0];
        size_t i = 1;
        if (what == "guard") {
            out->top = gram::kPnGuardBlock;
        } else if (what == "condition") {
            out->top = gram::kPnConditionBlock;
            if (head.size() < 2 || !ParseNumber(head[1], 0, 0xFFFE, &out->group)) {
                *error = where("\"condition G\" with its group number");
                return false;
            }
            i = 2;
        } else {
            out->top = gram::kPnPatternBlock;
        }
        for (; i < head.size(); ++i) {
            const std::string& word = head[i];
            if (word == "alternate" && out->top == gram::kPnPatternBlock) {
                out->alternate = true;
            } else if ((word == "anchor" || word == "min") && i + 1 < head.size()) {
                long* value = word == "anchor" ? &out->anchor : &out->min;
                // Moves on to the number while testing it, so the loop's own step then reaches the
                // next setting. An anchor goes up to 59, a minimum up to 60.
                if (!ParseNumber(head[++i], 0, word == "anchor" ? 59 : 60, value) ||
                    (word == "anchor" && out->top != gram::kPnPatternBlock &&
                     out->top != gram::kPnConditionBlock)) {
                    *error = where("\"" + word + " " + head[i] + "\"");
                    return false;
                }
            } else {
                *error = where("unknown block setting \"" + word + "\"");
                return false;
            }
        }
        return true;
    }

    // Compiles the statements between "record" and "end" into one node list, adds the message area
    // and the length, and appends the result to the entry. The index lines come last, since they
    // need the record's final place; nothing is added to the entry if an earlier check fails.
    bool CompileRecord(const PatternSourceFile& file, const std::vector<Statement>& statements,
                       size_t begin, size_t end, EntryOut* entry, std::string* error) {
        const Where recordWhere{file.name, statements[begin].line};
        if (statements[begin].tokens.size() != 1 || statements[end].tokens.size() != 1) {
            *error = recordWhere("\"record\" and \"end\" stand alone on their lines");
            return false;
        }
        NodeList list;
        std::set<int> calls;
        std::vector<std::vector<std::string>> triggers;
        std::string message;
        bool haveMessage = false, havePattern = false, haveHead = false;
        for (size_t i = begin + 1; i < end; ++i) {
            const Statement& s = statements[i];
            const Where where{file.name, s.line};
            std::string word = s.tokens[0];
            // "pattern:" with the colon attached is the same statement as "pattern min 2:", so the
            // colon goes before the word is compared.
            if (word.size() > 1 && word.back() == ':') word.pop_back();
            // Triggers, a guard or a condition have to come before the pattern; a message may
            // stand on either side of it.
            if (havePattern && word != "message") {
                *error = where("the pattern block is the record's last block");
                return false;
            }
            if (word == "trigger") {
                if (entry->letter != 'i') {
                    *error = where("a trigger in an 'a' entry (those are tried on every sentence)");
                    return false;
                }
                triggers.push_back(s.tokens);
                // Grows in step with the record's triggers, so their positions are the last ones
                // in triggerWhere_ when the record is done.
                triggerWhere_.push_back(where);
            } else if (word == "message") {
                if (s.tokens.size() != 2 || !Quoted(s.tokens[1], "", &message) || haveMessage) {
                    *error = where("one message \"template\" a record");
                    return false;
                }
                haveMessage = true;
            } else if (word == "guard" || word == "condition" || word == "pattern") {
                std::vector<std::string> head;
                size_t body = 0;
                BlockHead block;
                if (!SplitHead(s, &head, &body)) {
                    *error = where("a block is written \"" + word + " ...: elements\"");
                    return false;
                }
                if (!ParseBlockHead(where, head, &block, error)) return false;
                if (block.top != gram::kPnPatternBlock) {
                    if (haveHead) {
                        *error = where("one guard or condition block before the pattern");
                        return false;
                    }
                    if (block.top == gram::kPnGuardBlock && entry->letter != 'a') {
                        *error = where("a guard belongs to an 'a' entry");
                        return false;
                    }
                    haveHead = true;
                } else {
                    havePattern = true;
                }
                const size_t top = list.Add(block.top);
                // The second node of a block holds its minimum in the operand. The dump reads it
                // at this fixed place, directly behind the head.
                list.Add(gram::kPnAnyWord, static_cast<uint16_t>(block.min));
                if (block.alternate) list.Add(gram::kPnAlternateMessages);
                // A group belongs to condition blocks and "alternate" to pattern blocks, so at
                // most one of these two nodes follows the minimum.
                if (block.group >= 0)
                    list.Add(gram::kPnBlockHeader, static_cast<uint16_t>(block.group));
                BodyCompiler compiler(&list, where, functors_, resolver_, options_, &calls);
                if (!compiler.Compile(s.tokens, body, error)) return false;
                const size_t last =
                    list.Add(gram::kPnBlockEnd, static_cast<uint16_t>(block.anchor));
                // The end is known now, so the head gets its index; the dump steps from one block
                // to the next with it.
                list.nodes[top].operand = static_cast<uint16_t>(last);
            } else {
                *error = where("unknown record statement \"" + word + "\"");
                return false;
            }
        }
        if (!havePattern) {
            *error = recordWhere("a record without its pattern block");
            return false;
        }
        // Triggers are what make the index lines, and for an 'i' entry those are the way from a
        // word to the record.
        if (entry->letter == 'i' && triggers.empty()) {
            *error = recordWhere("an 'i' record needs a trigger, or no word leads to it");
            return false;
        }
        // The message area, behind the literals.
        const size_t messageAt = list.data.size();
        std::string area = {static_cast<char>(gram::kPatternSectionMark), 'N', ' '};
        if (haveMessage) {
            std::string encoded;
            if (!Encode(message, &encoded)) {
                *error = recordWhere("a message with a character that code page 866 lacks");
                return false;
            }
            area += encoded;
        }
        // Two marks end the area. With the message "abc" it has 8 bytes: mark, "N", blank, three
        // letters and two marks. Without a message, just the two marks stay.
        area += static_cast<char>(gram::kPatternSectionMark);
        area += static_cast<char>(gram::kPatternSectionMark);
        if (!haveMessage) area.erase(0, 3); // the title stands in
        if (messageAt > 0xFFFF) {
            *error = recordWhere("a data area over 65535 bytes");
            return false;
        }
        // The list-end node tells the reader where the message starts, so it has to be added after
        // the last literal.
        list.Add(gram::kPnListEnd, static_cast<uint16_t>(messageAt));
        // The mask covers the message area with its marks, not the literals. The dump tells the
        // two forms apart by the first byte.
        for (char& ch : area)
            if (options_.scramble) ch = static_cast<char>(ch ^ gram::kPatternMessageMask);
        list.data += area;
        // Two bytes are kept free for the length, which counts itself and is filled in when the
        // size is known.
        test::Bytes record(2, 0);
        AppendNodes(list, &record);
        if (record.size() > gram::kPatternRecordRead) {
            *error = recordWhere("a record of " + std::to_string(record.size()) +
                                 " bytes (at most " + std::to_string(gram::kPatternRecordRead) +
                                 ", the size one read takes)");
            return false;
        }
        PutU16(&record, 0, static_cast<uint16_t>(record.size()));
        // Taken before the record is appended, and counted from the start of the entry. With the
        // eight-byte key and a title of 5 bytes the first record is at 8 + 5 + 2 = 15.
        const size_t offset = entry->bytes.size();
        entry->bytes.insert(entry->bytes.end(), record.begin(), record.end());
        // This record's positions are the last ones in triggerWhere_: with 5 positions and 2
        // triggers, they are 3 and 4.
        for (size_t t = 0; t < triggers.size(); ++t)
            if (!IndexLine(triggerWhere_[triggerWhere_.size() - triggers.size() + t], triggers[t],
                           *entry, offset, error))
                return false;
        return true;
    }

    // Builds the index line of one trigger, for example "VI 96 15" for number 96 and a record at
    // 15, with its conditions behind. The line is kept with the lemma and the group that the
    // resolver gave, not with the article.
    bool IndexLine(const Where& where, const std::vector<std::string>& tokens,
                   const EntryOut& entry, size_t offset, std::string* error) {
        if (tokens.size() < 2) {
            *error = where("\"trigger lemma/POS\"");
            return false;
        }
        const size_t slash = tokens[1].rfind('/');
        std::string lemma, article, why;
        int group = 0;
        if (slash == std::string::npos || slash == 0 ||
            !Encode(tokens[1].substr(0, slash), &lemma)) {
            *error = where("a trigger is written lemma/part-of-speech");
            return false;
        }
        if (!resolver_.Resolve(lemma, tokens[1].substr(slash + 1), &article, &group, &why)) {
            *error = where("unknown lemma \"" + tokens[1] + "\": " + why);
            return false;
        }
        std::string line = "VI " + entry.number + " " + std::to_string(offset);
        for (size_t i = 2; i < tokens.size(); ++i) {
            const std::string& c = tokens[i];
            std::string word;
            long code = 0;
            // A word that cannot be converted fails this test, matches none of the other forms
            // either, and is reported as an unknown condition.
            if (c.size() > 1 && c[0] == '!' && Encode(c.substr(1), &word)) {
                line += " !" + word;
            } else if (c.size() > 1 && c[0] == '?') {
                const bool negated = c.compare(0, 2, "?!") == 0;
                if (!ParseNumber(c.substr(negated ? 2 : 1), 550, 599, &code)) {
                    *error = where("condition \"" + c + "\": 550 to 599");
                    return false;
                }
                // Here the condition code is decimal text behind a marker byte. Negation is the
                // same added offset as in a condition node.
                line += " \xFB" + std::to_string(code + (negated ? gram::kConditionNegated : 0));
            } else if (c.size() >= 2 && c.size() <= 3 && c[0] == '^' &&
                       std::all_of(c.begin() + 1, c.end(),
                                   [](char l) { return l >= 'A' && l <= 'D'; })) {
                line += " " + c;
            } else {
                *error = where("unknown trigger condition \"" + c + "\"");
                return false;
            }
        }
        indexLines_.push_back({lemma, group, line});
        return true;
    }

    // Searches the calls depth first. Reaching a functor that is still on the current path means a
    // circle: with f0 calling f1 and f1 calling f0, the second visit of f0 finds state 1.
    bool CheckFunctorCycles(std::string* error) {
        std::vector<int> state(functors_.names.size(), 0); // 0 new, 1 on the path, 2 done
        std::function<bool(int)> visit = [&](int f) {
            if (state[f] == 1) return false;
            // Already searched without finding a circle, so a functor with many callers is walked
            // once.
            if (state[f] == 2) return true;
            state[f] = 1;
            for (const int callee : functorCalls_[f])
                if (!visit(callee)) return false;
            state[f] = 2;
            return true;
        };
        for (size_t f = 0; f < functors_.names.size(); ++f)
            if (!visit(static_cast<int>(f))) {
                *error = functorWhere_[f]("functor \"" + functors_.names[f] +
                                          "\" calls itself through its callees");
                return false;
            }
        return true;
    }

    // Lays out both sections. The pattern section has a count byte, 16 bytes for each entry (key,
    // offset, size) and zeros up to a fixed size, then the entries one after another. The functor
    // section has a table of offsets, then the lists.
    bool Write(CompiledPatterns* out, std::string* error) {
        out->pattern.assign(gram::kPatternDirectoryRead, 0);
        out->pattern[0] = static_cast<uint8_t>(entries_.size());
        test::Bytes directory;
        for (const EntryOut& entry : entries_) {
            const std::string key = test::PatternKey(entry.id);
            directory.insert(directory.end(), key.begin(), key.end());
            // The section's size before the entry is appended is the entry's offset, counted from
            // the start of the section.
            AppendBE32(&directory, static_cast<uint32_t>(out->pattern.size()));
            test::Bytes bytes = entry.bytes;
            // The end mark stands where the next record's length would be. It is added before the
            // size is taken, so the size includes it.
            AppendU16(&bytes, gram::kPatternListEnd);
            AppendBE32(&directory, static_cast<uint32_t>(bytes.size()));
            out->pattern.insert(out->pattern.end(), bytes.begin(), bytes.end());
        }
        // Goes over the zeros behind the count byte. The section already has its directory bytes,
        // so the entry offsets do not shift.
        std::copy(directory.begin(), directory.end(), out->pattern.begin() + 1);

        out->functor.assign(gram::kFunctorBase, 0);
        for (size_t f = 0; f < functorLists_.size(); ++f) {
            // Counted from the end of the table, so the first functor has offset 0. Slots without
            // a functor keep 0 as well.
            const size_t offset = out->functor.size() - gram::kFunctorBase;
            if (offset > 0xFFFF) {
                *error = functorWhere_[f]("the functors take more than 65535 bytes");
                return false;
            }
            PutU16(&out->functor, 2 * f, static_cast<uint16_t>(offset));
            AppendNodes(functorLists_[f], &out->functor);
        }
        out->indexLines = indexLines_;
        return true;
    }

    const ArticleResolver& resolver_;
    const PatternCompileOptions& options_;
    FunctorTable functors_;
    // This and the next two share the functor number as their index: where it is defined, its
    // nodes, and the numbers it calls.
    std::vector<Where> functorWhere_;
    std::vector<NodeList> functorLists_;
    std::vector<std::set<int>> functorCalls_;
    std::vector<EntryOut> entries_;
    // Positions of the triggers of all records so far, in source order.
    std::vector<Where> triggerWhere_;
    std::vector<PatternIndexLine> indexLines_;
};

// --- The dump ---------------------------------------------------------------------------

uint16_t U16(const test::Bytes& b, size_t at) {
    // Low byte first; both bytes must exist, which the callers check beforehand.
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

uint32_t BE32(const test::Bytes& b, size_t at) {
    // Widened before the shift, because a byte of 0x80 or more shifted by 24 as an int would run
    // into the sign bit.
    return static_cast<uint32_t>(b[at]) << 24 | static_cast<uint32_t>(b[at + 1]) << 16 |
           static_cast<uint32_t>(b[at + 2]) << 8 | b[at + 3];
}

// One node list read back: the nodes and the data area.
struct ReadList {
    std::vector<Node> nodes;
    // Points into the section being read and is not a copy, so the section must outlive the list.
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
};

// The kinds whose operand is an offset into the data area. A new kind with text has to be added
// here, or the check of the data area takes its bytes for strays.
bool IsLiteralKind(uint8_t kind) {
    return kind == gram::kPnWordText || kind == gram::kPnLemma || kind == gram::kPnArticle ||
           kind == gram::kPnReport || kind == gram::kPnPunctText;
}

// The compiler's data area holds each literal once, one after another from its first byte:
// bytes that no literal node covers, or a literal that starts inside another, are not its.
bool DataAreaIsItsLiterals(const ReadList& list) {
    // A set puts the offsets in order and drops repeats, so the walk below meets each literal
    // once.
    std::set<size_t> starts;
    for (const Node& node : list.nodes)
        if (IsLiteralKind(node.kind)) starts.insert(node.operand);
    size_t at = 0;
    for (const size_t start : starts) {
        // Each literal must start exactly where the one before ended. For "ab" and "c" the starts
        // are 0 and 3, the walk goes 0, 3, 5, and 5 must be the size of the area.
        if (start != at || start >= list.dataSize) return false;
        const void* end = std::memchr(list.data + start, 0, list.dataSize - start);
        if (!end) return false;
        at = static_cast<size_t>(static_cast<const uint8_t*>(end) - list.data) + 1;
    }
    return at == list.dataSize;
}

// Writes a stored text as a quoted source token behind its prefix, turned back into UTF-8.
std::string Q(const std::string& prefix, const std::string& text866) {
    return prefix + "\"" + test::RusUtf8(text866) + "\"";
}

// Rebuilds the source tokens of one block from its nodes. Brackets without a node of their own,
// such as parentheses and the end of gap{, come from the operands; one object serves for one
// block.
class BodyDumper {
public:
    BodyDumper(const ReadList& list, std::string* error) : list_(list), error_(error) {}

    // The elements of nodes [from, to) as source tokens.
    bool Dump(size_t from, size_t to, std::vector<std::string>* tokens) {
        std::vector<size_t> elementStarts; // token positions where an element began
        std::multiset<size_t> parens;      // ')' due before these nodes
        for (size_t n = from; n < to; ++n) {
            // Several closings may be due at one node. They are written before the node's own
            // token.
            while (parens.count(n)) {
                tokens->push_back(")");
                parens.erase(parens.find(n));
            }
            for (auto it = closes_.begin(); it != closes_.end();) {
                if (it->first == n) {
                    tokens->push_back("}");
                    it = closes_.erase(it);
                } else {
                    ++it;
                }
            }
            const Node node = list_.nodes[n];
            std::string literal;
            // Tried for every node, since the operand's meaning is not known yet; the result
            // counts just for the kinds that hold text.
            const bool hasLiteral = Literal(node.operand, &literal);
            // The compiler writes no control character into a literal: the dump would not
            // compile back.
            if (hasLiteral && IsLiteralKind(node.kind) &&
                std::any_of(literal.begin(), literal.end(),
                            [](char c) { return static_cast<uint8_t>(c) < 0x20; }))
                return Fail(n, "a literal with a control character");
            const size_t tokenAt = tokens->size();
            switch (node.kind) {
            case gram::kPnWordText:
            case gram::kPnLemma:
            case gram::kPnArticle:
            case gram::kPnReport:
            case gram::kPnPunctText:
                if (!hasLiteral) return Fail(n, "a literal outside the data area");
                // An article comes back spelled out as @"...", not as @lemma/part-of-speech,
                // because the nodes hold no lemma.
                tokens->push_back(node.kind == gram::kPnWordText ? Q("", literal)
                                  : node.kind == gram::kPnLemma ? "<" + test::RusUtf8(literal) + ">"
                                  : node.kind == gram::kPnArticle ? Q("@", literal)
                                  : node.kind == gram::kPnReport  ? Q("report", literal)
                                                                  : Q("p", literal));
                break;
            case gram::kPnCategory:
                tokens->push_back("#" + std::to_string(node.operand));
                break;
            case gram::kPnInnerPhrase:
                tokens->push_back("phrase:" + std::to_string(node.operand));
                break;
            case gram::kPnCondition: {
                const bool negated = node.operand > gram::kConditionNegated;
                const int code = node.operand - (negated ? gram::kConditionNegated : 0);
                tokens->push_back(
                    std::string(negated ? "?!" : "?") +
                    (code == gram::kConditionLetterCase ? "case" : std::to_string(code)));
                break;
            }
            case gram::kPnFunctor:
                // Calls use the name that DumpPatterns gives to the functor of that number. It
                // writes them in number order, so compiling the dump gives the same numbers again.
                tokens->push_back("&f" + std::to_string(node.operand));
                break;
            case gram::kPnBoundWord:
                tokens->push_back("bound");
                break;
            case gram::kPnAnyWord:
                tokens->push_back("_");
                break;
            case gram::kPnSentenceStart:
                tokens->push_back("^");
                break;
            case gram::kPnSentenceEnd:
                tokens->push_back("$");
                break;
            case gram::kPnGapBodyFirst:
                tokens->push_back("gap");
                break;
            case gram::kPnSpanFirst:
                tokens->push_back("<<");
                break;
            case gram::kPnSpanLast:
                tokens->push_back(">>");
                break;
            case gram::kPnSpanMark:
                tokens->push_back("mark");
                break;
            case gram::kPnSpanTest:
                tokens->push_back("span");
                break;
            case gram::kPnAdvance:
                tokens->push_back("+");
                break;
            case gram::kPnSecondPart:
                tokens->push_back("part2");
                break;
            case gram::kPnPunctPresent:
                tokens->push_back("p?");
                break;
            case gram::kPnOr:
                tokens->push_back("/");
                break;
            case gram::kPnNextWord:
                tokens->push_back("~");
                break;
            case gram::kPnGroupEnd:
                break; // written as "}" through closes_
            case gram::kPnCompound:
            case gram::kPnPunctGroup:
                // The end must lie inside this block and be an end node, so a damaged operand is
                // reported and not followed.
                if (node.operand <= n || node.operand >= to ||
                    list_.nodes[node.operand].kind != gram::kPnGroupEnd)
                    return Fail(n, "a group without its end node");
                tokens->push_back(node.kind == gram::kPnCompound ? "{" : "p{");
                break;
            case gram::kPnGapContinuationFirst:
                if (node.operand <= n || node.operand >= to)
                    return Fail(n, "a group past its block");
                tokens->push_back("gap{");
                // The operand names the last inner node, so the brace is due one node later.
                closes_.push_back({node.operand + 1, 0});
                break;
            case gram::kPnOptionOpen:
                if (node.operand <= n || node.operand >= to ||
                    list_.nodes[node.operand].kind != gram::kPnOptionClose)
                    return Fail(n, "an optional part without its end");
                tokens->push_back("[");
                break;
            case gram::kPnOptionClose:
                tokens->push_back("]");
                break;
            case gram::kPnAlternative:
            case gram::kPnNegatedAlternative:
                // Operand 0 means the marker stood outside parentheses and needs no brackets.
                if (node.operand != 0) {
                    if (node.operand <= n || node.operand > to)
                        return Fail(n, "alternatives that end outside their block");
                    // Markers with the same end belong to the same parentheses, so the first one
                    // met writes the "(" and the others do not.
                    if (!openParens_.count(node.operand)) {
                        if (elementStarts.empty()) return Fail(n, "alternatives without a first");
                        // The "(" is not in the nodes, so its place is found backwards: before the
                        // last element that started. In "a" ?551 | "b" that is "a", because a
                        // condition does not count as a start.
                        const size_t at = elementStarts.back();
                        tokens->insert(tokens->begin() + static_cast<long>(at), "(");
                        // The inserted token moves all later ones up by one, so recorded starts
                        // behind it move too.
                        for (size_t& start : elementStarts)
                            if (start > at) ++start;
                        openParens_.insert(node.operand);
                        parens.insert(node.operand);
                    }
                }
                tokens->push_back(node.kind == gram::kPnAlternative ? "|" : "!|");
                break;
            default:
                return Fail(n, "node kind " + std::to_string(node.kind) + " inside a block");
            }
            // Conditions, ends and separators belong to the element before them.
            if (node.kind != gram::kPnCondition && node.kind != gram::kPnGroupEnd &&
                node.kind != gram::kPnOr && node.kind != gram::kPnNextWord &&
                node.kind != gram::kPnOptionClose && depth_ == 0)
                elementStarts.push_back(tokenAt);
            // Counts { and p{ groups. Elements inside them are not recorded as starts, so a "("
            // goes before the group as a whole.
            if (node.kind == gram::kPnCompound || node.kind == gram::kPnPunctGroup) ++depth_;
            if (node.kind == gram::kPnGroupEnd) {
                // Each end node needs an open group; without this test the counter would go below
                // zero.
                if (depth_ == 0) return Fail(n, "a group end without its group");
                --depth_;
                tokens->push_back("}");
            }
        }
        // Groups may reach to the block's last node, so closings that fall on the end index are
        // written after the loop.
        for (const auto& close : closes_)
            if (close.first == to) tokens->push_back("}");
        closes_.erase(std::remove_if(closes_.begin(), closes_.end(),
                                     [&](const auto& c) { return c.first == to; }),
                      closes_.end());
        while (parens.count(to)) {
            tokens->push_back(")");
            parens.erase(parens.find(to));
        }
        if (!closes_.empty() || !parens.empty() || depth_ != 0) return Fail(to, "groups left open");
        return true;
    }

private:
    bool Literal(uint16_t offset, std::string* out) const {
        if (offset >= list_.dataSize) return false;
        // The NUL must be found inside the area before the text is copied, since the copy runs on
        // until it meets one.
        const void* end = std::memchr(list_.data + offset, 0, list_.dataSize - offset);
        if (!end) return false;
        out->assign(reinterpret_cast<const char*>(list_.data + offset));
        return true;
    }
    bool Fail(size_t node, const std::string& what) {
        *error_ = "node " + std::to_string(node) + ": " + what;
        return false;
    }

    const ReadList& list_;
    std::string* error_;
    std::vector<std::pair<size_t, int>> closes_; // gap groups: "}" due before these nodes
    // End nodes of the parentheses that already have their "(".
    std::set<size_t> openParens_;
    int depth_ = 0;
};

// One blank between tokens is enough, since blanks inside quotes belong to the token when it is
// read again.
std::string Join(const std::vector<std::string>& tokens) {
    std::string out;
    for (const std::string& token : tokens) {
        if (!out.empty()) out += ' ';
        out += token;
    }
    return out;
}

// Reads count nodes of three bytes and takes what is left as the data area. False when the bytes
// are too few.
bool ReadNodes(const uint8_t* bytes, size_t size, size_t count, ReadList* out) {
    if (count * 3 > size) return false;
    for (size_t i = 0; i < count; ++i)
        out->nodes.push_back(
            {bytes[3 * i], static_cast<uint16_t>(bytes[3 * i + 1] | bytes[3 * i + 2] << 8)});
    out->data = bytes + 3 * count;
    out->dataSize = size - 3 * count;
    return true;
}

// The nodes of a list up to its kind-16 node.
bool ReadUntilListEnd(const uint8_t* bytes, size_t size, ReadList* out) {
    // Looks at the kind byte of every third position. The first list-end node found is included in
    // the count, so it is the last node of the list read.
    for (size_t count = 1; count * 3 <= size; ++count)
        if (bytes[3 * (count - 1)] == gram::kPnListEnd) return ReadNodes(bytes, size, count, out);
    return false;
}

// Writes the lines of one record: its blocks in order, then the message if there is one. The first
// two bytes are the length and are skipped. Triggers are kept in the index lines and not in the
// record, so none appear here.
bool DumpRecord(const uint8_t* bytes, size_t size, std::string* out, std::string* error) {
    ReadList list;
    if (!ReadUntilListEnd(bytes + 2, size - 2, &list)) {
        *error = "a record without its end node";
        return false;
    }
    size_t n = 0;
    const size_t end = list.nodes.size() - 1;
    while (n < end) {
        const Node top = list.nodes[n];
        // A block has at least its head and the minimum before its end, hence n + 1. The end must
        // also come before the list-end node.
        if (top.operand <= n + 1 || top.operand >= end ||
            list.nodes[top.operand].kind != gram::kPnBlockEnd) {
            *error = "block at node " + std::to_string(n) + " without its end node";
            return false;
        }
        std::string head = top.kind == gram::kPnGuardBlock       ? "guard"
                           : top.kind == gram::kPnConditionBlock ? "condition"
                           : top.kind == gram::kPnPatternBlock   ? "pattern"
                                                                 : "";
        if (head.empty()) {
            *error = "block head of kind " + std::to_string(top.kind);
            return false;
        }
        size_t body = n + 2;
        if (top.kind == gram::kPnConditionBlock) {
            if (list.nodes[body].kind != gram::kPnBlockHeader) {
                *error = "a condition block without its group";
                return false;
            }
            // Written first, as ParseBlockHead wants the group directly behind "condition".
            head += " " + std::to_string(list.nodes[body++].operand);
        }
        const uint16_t anchor = list.nodes[top.operand].operand;
        // The anchor is in the block's end node and the minimum in its second node. The minimum is
        // written even when it is the preset 1, which reads back the same.
        if (anchor != gram::kPatternUnanchored) head += " anchor " + std::to_string(anchor);
        head += " min " + std::to_string(list.nodes[n + 1].operand);
        if (body < top.operand && list.nodes[body].kind == gram::kPnAlternateMessages) {
            head += " alternate";
            ++body;
        }
        std::vector<std::string> tokens;
        BodyDumper dumper(list, error);
        if (!dumper.Dump(body, top.operand, &tokens)) return false;
        *out += "  " + head + ": " + Join(tokens) + "\n";
        n = top.operand + 1;
    }
    // The message area: descrambled unless its first byte shows it was written plainly.
    const size_t messageAt = list.nodes[end].operand;
    // An offset equal to the size is allowed and gives an empty area without a message.
    if (messageAt > list.dataSize) {
        *error = "a message area outside the record";
        return false;
    }
    std::string area(reinterpret_cast<const char*>(list.data + messageAt),
                     list.dataSize - messageAt);
    if (!area.empty() && static_cast<uint8_t>(area[0]) != gram::kPatternSectionMark)
        for (char& ch : area)
            ch = static_cast<char>(ch ^ gram::kPatternMessageMask);
    const std::string mark(1, static_cast<char>(gram::kPatternSectionMark));
    // The text starts behind the mark, the "N" and the blank, and runs to the next mark. An area
    // of two bare marks is too short for this and writes no message line.
    if (area.size() >= 3 && area.compare(0, 2, mark + "N") == 0) {
        const size_t stop = area.find(mark, 3);
        if (stop == std::string::npos) {
            *error = "a message template without its end byte";
            return false;
        }
        *out += "  message " + Q("", area.substr(3, stop - 3)) + "\n";
    }
    return true;
}

} // namespace

// Empties the result first, then runs a new compiler. On false the result may be partly filled and
// error holds the first problem found.
bool CompilePatterns(const std::vector<PatternSourceFile>& files, const ArticleResolver& resolver,
                     const PatternCompileOptions& options, CompiledPatterns* out,
                     std::string* error) {
    *out = CompiledPatterns{};
    Compiler compiler(resolver, options);
    return compiler.Run(files, out, error);
}

// Writes the functors first and then the entries with their rules. The layout is checked along the
// way, down to gaps and bytes left over; on false, source may hold the text written so far.
bool DumpPatterns(const test::Bytes& pattern, const test::Bytes& functor, std::string* source,
                  std::string* error) {
    source->clear();
    if (functor.size() < gram::kFunctorBase || pattern.empty()) {
        *error = "a section shorter than its head";
        return false;
    }
    // Functors: as many as have a body (the offsets rise; a zero after the first ends them).
    // Each list fills the bytes up to the next one's offset, or to the end of the section.
    int functors = 0;
    // Offset 0 is normal for the first functor and means an empty slot for later ones. A section
    // that ends with its table fails the size test at once and gives no functors.
    while (functors < gram::kFunctorCount && (functors == 0 || U16(functor, 2 * functors) != 0) &&
           gram::kFunctorBase + U16(functor, 2 * functors) < functor.size())
        ++functors;
    // The count may also have stopped at an offset outside the section, so the slots behind it
    // must all be zero.
    for (int f = functors; f < gram::kFunctorCount; ++f) {
        if (U16(functor, 2 * f) != 0) {
            *error = "a functor offset after the last functor";
            return false;
        }
    }
    for (int f = 0; f < functors; ++f) {
        const size_t at = gram::kFunctorBase + U16(functor, 2 * f);
        const size_t next =
            f + 1 < functors ? gram::kFunctorBase + U16(functor, 2 * (f + 1)) : functor.size();
        // This is the test that the offsets rise; it also keeps the length passed on below from
        // wrapping.
        if (next <= at) {
            *error = "functor " + std::to_string(f) + " does not end before the next";
            return false;
        }
        ReadList list;
        // Three nodes are the least: the head, the block end and the list end.
        if (!ReadUntilListEnd(functor.data() + at, next - at, &list) || list.nodes.size() < 3) {
            *error = "functor " + std::to_string(f) + " without its end node";
            return false;
        }
        if (!DataAreaIsItsLiterals(list)) {
            *error = "functor " + std::to_string(f) + ": bytes that are none of its literals";
            return false;
        }
        std::vector<std::string> tokens;
        BodyDumper dumper(list, error);
        // Leaves out the head in front and the two end nodes behind: with 4 nodes, the range is
        // node 1 alone.
        if (!dumper.Dump(1, list.nodes.size() - 2, &tokens)) {
            *error = "functor " + std::to_string(f) + ": " + *error;
            return false;
        }
        *source += "functor f" + std::to_string(f) + ": " + Join(tokens) + "\n";
    }
    const size_t count = pattern[0];
    // One count byte and 16 bytes an entry, so 3 entries need 49 bytes.
    if (1 + 16 * count > std::min(pattern.size(), gram::kPatternDirectoryRead)) {
        *error = "a directory past its bytes";
        return false;
    }
    // The compiler writes the counted entries, zeros to the end of the directory's bytes, then
    // the entries' data one after another to the end of the section.
    if (pattern.size() < gram::kPatternDirectoryRead ||
        std::any_of(pattern.begin() + static_cast<long>(1 + 16 * count),
                    pattern.begin() + static_cast<long>(gram::kPatternDirectoryRead),
                    [](uint8_t b) { return b != 0; })) {
        *error = "directory bytes past its counted entries";
        return false;
    }
    size_t expected = gram::kPatternDirectoryRead;
    for (size_t e = 0; e < count; ++e) {
        // Each offset must be where the entry before ended. After one of 40 bytes the next is
        // expected 40 bytes further on.
        if (BE32(pattern, 9 + 16 * e) != expected) {
            *error = "entry " + std::to_string(e) + " does not follow the one before";
            return false;
        }
        expected += BE32(pattern, 13 + 16 * e);
    }
    if (expected != pattern.size()) {
        *error = "bytes after the last entry";
        return false;
    }
    int lastRule = -1;
    for (size_t e = 0; e < count; ++e) {
        const std::string key(reinterpret_cast<const char*>(&pattern[1 + 16 * e]), 8);
        const uint32_t offset = BE32(pattern, 9 + 16 * e), size = BE32(pattern, 13 + 16 * e);
        // Comparing the size with what is left behind the offset avoids a sum that could overflow.
        // An entry has at least 12 bytes: eight of key, CR LF and the end mark.
        if (offset > pattern.size() || size > pattern.size() - offset || size < 12) {
            *error = "entry \"" + key + "\" outside the section";
            return false;
        }
        // The number stands in the last four characters with blanks in front, the letter just
        // before it. From "  96" with key[3] as "i" comes "96i".
        std::string id = key.substr(4);
        id.erase(0, id.find_first_not_of(' '));
        id += key[3];
        int table = -1;
        for (int i = 0; GramRuleCatalog::GetPatternRuleId(i); ++i)
            if (id == GramRuleCatalog::GetPatternRuleId(i)) table = i;
        if (table < 0) {
            *error = "entry \"" + key + "\" names no pattern-rule id";
            return false;
        }
        const uint8_t* entry = pattern.data() + offset;
        const uint8_t* crlf = nullptr;
        // Starts behind the eight-byte key and stops at the first CR LF, which ends the title.
        for (size_t i = 8; i + 1 < size && !crlf; ++i)
            if (entry[i] == '\r' && entry[i + 1] == '\n') crlf = entry + i;
        if (!crlf) {
            *error = "entry " + id + " without its title line";
            return false;
        }
        const int rule = GramRuleCatalog::GetPatternRuleNumber(table);
        // A rule line is written when the rule differs from that of the entry before, so
        // neighbouring entries of one rule share it.
        if (rule != lastRule) *source += "rule " + std::to_string(rule) + "\n";
        lastRule = rule;
        *source += "entry " + id + " " +
                   Q("", std::string(reinterpret_cast<const char*>(entry + 8),
                                     static_cast<size_t>(crlf - entry) - 8)) +
                   "\n";
        // Walks the records by their lengths until the end mark. Two bytes must be left each time,
        // for a length or for the mark.
        for (size_t at = static_cast<size_t>(crlf - entry) + 2;;) {
            if (at + 2 > size) {
                *error = "entry " + id + " without its end mark";
                return false;
            }
            const uint16_t length = static_cast<uint16_t>(entry[at] | entry[at + 1] << 8);
            if (length == gram::kPatternListEnd) break;
            // Two length bytes and one node make 5, the least a record can have. The test also
            // makes sure that the walk moves forward.
            if (length < 5 || length > size - at) {
                *error = "entry " + id + ": a record of length " + std::to_string(length);
                return false;
            }
            *source += "record\n";
            if (!DumpRecord(entry + at, length, source, error)) {
                *error = "entry " + id + ", record at " + std::to_string(at) + ": " + *error;
                return false;
            }
            *source += "end\n";
            at += length;
        }
    }
    return true;
}

// Reads the .pat files of one folder, not of its subfolders. Error positions later show the bare
// file name, as the folder is not kept with it.
bool ReadPatternSources(const std::string& folder, std::vector<PatternSourceFile>* out,
                        std::string* error) {
    out->clear();
    DIR* dir = opendir(folder.c_str());
    if (!dir) {
        *error = "cannot read " + folder;
        return false;
    }
    std::vector<std::string> names;
    while (const dirent* item = readdir(dir)) {
        const std::string name = item->d_name;
        // The length test leaves out a file named just ".pat".
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".pat") == 0) names.push_back(name);
    }
    closedir(dir);
    // The system lists a folder in no fixed order, while functor numbers and the order of entries
    // follow the order of files. Sorting makes the result the same on each run.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        // Opened as binary, so the bytes arrive unchanged; SplitStatements takes a CR off the end
        // of each line.
        std::ifstream in(folder + "/" + name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        if (!in && !in.eof()) {
            *error = "cannot read " + folder + "/" + name;
            return false;
        }
        out->push_back({name, text.str()});
    }
    return true;
}

} // namespace velt::grambuild
