/*
 * Reads a JSON text into a tree of Value nodes by recursive descent and offers lookup of object
 * members by name. Parse makes a Parser whose methods share one position in the text; each moves
 * it past what it has read, and the first failure writes the message and is passed up as false.
 * Numbers stay as their text, and escapes in strings are resolved to UTF-8.
 */
#include "tools/lexcore/json/json.h"

namespace velt::lexcore::json {
namespace {

// Expects a code point up to 0x10FFFF that is no surrogate, which ParseString ensures before the
// call. U+00F1 takes the second branch: 0xC0 | 3 and 0x80 | 0x31 give C3 B1.
void AppendUtf8(char32_t cp, std::string* out) {
    if (cp < 0x80) {
        *out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        *out += static_cast<char>(0xC0 | (cp >> 6));
        *out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *out += static_cast<char>(0xE0 | (cp >> 12));
        *out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *out += static_cast<char>(0xF0 | (cp >> 18));
        *out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        *out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

class Parser {
public:
    Parser(std::string_view text, std::string* error) : text_(text), error_(error) {}

    bool Document(Value* out) {
        Space();
        if (!ParseValue(out, 0)) return false;
        Space();
        return at_ == text_.size() || Fail("text after the value");
    }

private:
    // Line and column are worked out from the start of the text only when an error occurs, so
    // parsing carries no counters. Continuation bytes are skipped, which makes the column count
    // characters, not bytes. It answers false so that callers can return it directly.
    bool Fail(const char* what) {
        size_t line = 1, column = 1;
        for (size_t i = 0; i < at_ && i < text_.size(); ++i) {
            if (text_[i] == '\n') {
                ++line;
                column = 1;
            } else if ((static_cast<unsigned char>(text_[i]) & 0xC0) != 0x80) {
                ++column;
            }
        }
        *error_ =
            "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what;
        return false;
    }
    bool More() const { return at_ < text_.size(); }
    // The end of the text reads as NUL, which matches no token, so most callers need no bounds
    // test. ParseString asks More itself, to tell the end from a NUL inside the text.
    char Peek() const { return More() ? text_[at_] : '\0'; }
    void Space() {
        while (More() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r'))
            ++at_;
    }
    // Does not look at what follows the word: "truex" is read as true, and the caller then refuses
    // the "x".
    bool Word(std::string_view word) {
        if (text_.substr(at_, word.size()) != word) return Fail("no value");
        at_ += word.size();
        return true;
    }

    // Expects a newly made Value, since null writes nothing and false sets the kind alone.
    bool ParseValue(Value* out, size_t depth) {
        switch (Peek()) {
        case '{':
            return ParseObject(out, depth + 1);
        case '[':
            return ParseArray(out, depth + 1);
        case '"':
            out->kind = Value::Kind::kString;
            return ParseString(&out->text);
        case 't':
            out->kind = Value::Kind::kBool;
            out->boolean = true;
            return Word("true");
        case 'f':
            out->kind = Value::Kind::kBool;
            return Word("false");
        case 'n':
            return Word("null");
        // Anything that starts no other value lands here too, and ParseNumber refuses it with "no
        // value".
        default:
            out->kind = Value::Kind::kNumber;
            return ParseNumber(&out->text);
        }
    }

    bool Digits() {
        const size_t start = at_;
        while (Peek() >= '0' && Peek() <= '9')
            ++at_;
        return at_ > start;
    }
    bool ParseNumber(std::string* out) {
        const size_t start = at_;
        if (Peek() == '-') ++at_;
        // A leading zero stands alone: in "01" the number ends after "0", and the caller refuses
        // the "1".
        if (Peek() == '0') {
            ++at_;
        } else if (!Digits()) {
            return Fail("no value");
        }
        if (Peek() == '.') {
            ++at_;
            if (!Digits()) return Fail("a number without digits after its point");
        }
        if (Peek() == 'e' || Peek() == 'E') {
            ++at_;
            if (Peek() == '+' || Peek() == '-') ++at_;
            if (!Digits()) return Fail("a number without its exponent");
        }
        *out = std::string(text_.substr(start, at_ - start));
        return true;
    }

    // On failure the position stays on the offending character, so the message points at it.
    bool Hex4(char32_t* out) {
        *out = 0;
        for (int i = 0; i < 4; ++i, ++at_) {
            const char c = Peek();
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
            if (digit < 0) return Fail("a \\u escape without four hex digits");
            *out = (*out << 4) | static_cast<char32_t>(digit);
        }
        return true;
    }
    bool ParseString(std::string* out) {
        ++at_; // the opening quote
        out->clear();
        for (;;) {
            if (!More()) return Fail("a string without its closing quote");
            const char c = text_[at_];
            if (c == '"') {
                ++at_;
                return true;
            }
            if (static_cast<unsigned char>(c) < 0x20)
                return Fail("a control character in a string");
            if (c != '\\') {
                *out += c;
                ++at_;
                continue;
            }
            ++at_;
            const char e = Peek();
            // The two strings run in parallel: the character at one index of the first stands for
            // the one at the same index of the second.
            const char* simple = "\"\\/bfnrt";
            const char* resolved = "\"\\/\b\f\n\r\t";
            bool done = false;
            for (int i = 0; simple[i] && !done; ++i)
                if (e == simple[i]) {
                    *out += resolved[i];
                    ++at_;
                    done = true;
                }
            if (done) continue;
            if (e != 'u') return Fail("an unknown escape");
            ++at_;
            char32_t cp = 0;
            if (!Hex4(&cp)) return false;
            if (cp >= 0xDC00 && cp <= 0xDFFF) return Fail("a lone low surrogate");
            if (cp >= 0xD800 && cp <= 0xDBFF) {
                char32_t low = 0;
                if (text_.substr(at_, 2) != "\\u") return Fail("a high surrogate without its pair");
                at_ += 2;
                if (!Hex4(&low)) return false;
                if (low < 0xDC00 || low > 0xDFFF) return Fail("a high surrogate without its pair");
                // Each half carries ten bits. D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 =
                // 0x1F600.
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            }
            AppendUtf8(cp, out);
        }
    }

    bool ParseArray(Value* out, size_t depth) {
        // The outermost container has depth 1. Checking on entry bounds the recursion, whatever
        // the input.
        if (depth > kMaxDepth) return Fail("nesting too deep");
        out->kind = Value::Kind::kArray;
        ++at_;
        Space();
        if (Peek() == ']') {
            ++at_;
            return true;
        }
        for (;;) {
            // The item is built in place. The nested call grows only the item's own vectors, so
            // the pointer to it stays valid.
            out->items.emplace_back();
            if (!ParseValue(&out->items.back(), depth)) return false;
            Space();
            if (Peek() == ']') {
                ++at_;
                return true;
            }
            if (Peek() != ',') return Fail("no ',' or ']' after an item");
            ++at_;
            // After a comma a value must follow: in "[1,]" ParseValue meets the "]" and fails.
            Space();
        }
    }

    bool ParseObject(Value* out, size_t depth) {
        if (depth > kMaxDepth) return Fail("nesting too deep");
        out->kind = Value::Kind::kObject;
        ++at_;
        Space();
        if (Peek() == '}') {
            ++at_;
            return true;
        }
        for (;;) {
            if (Peek() != '"') return Fail("no member name");
            // One Value holds both the member's name and its value, the name being filled first. A
            // repeated name is kept as a further member.
            out->members.emplace_back();
            if (!ParseString(&out->members.back().name)) return false;
            Space();
            if (Peek() != ':') return Fail("no ':' after a member name");
            ++at_;
            Space();
            if (!ParseValue(&out->members.back(), depth)) return false;
            Space();
            if (Peek() == '}') {
                ++at_;
                return true;
            }
            if (Peek() != ',') return Fail("no ',' or '}' after a member");
            ++at_;
            Space();
        }
    }

    std::string_view text_;
    std::string* error_;
    size_t at_ = 0;
};

} // namespace

// Searches in the order of the text, so the first of several equal names wins. The pointer belongs
// to this Value and lasts no longer than its member list stays unchanged.
const Value* Value::Find(std::string_view name) const {
    for (const Value& member : members)
        if (member.name == name) return &member;
    return nullptr;
}

// The kind is tested because numbers keep their digits in text as well: the member 5 gives null
// here, while "5" gives its text.
const std::string* Value::FindString(std::string_view name) const {
    const Value* value = Find(name);
    return value && value->kind == Kind::kString ? &value->text : nullptr;
}

bool Parse(std::string_view text, Value* out, std::string* error) {
    *out = Value();
    Parser parser(text, error);
    // A failed parse leaves a partly built tree, which is replaced by an empty Value so that the
    // caller never sees half a document.
    if (parser.Document(out)) return true;
    *out = Value();
    return false;
}

} // namespace velt::lexcore::json
