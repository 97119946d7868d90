// Fuzz target of the JSON reader: any bytes either read or fail naming a line and column the text
// has, leaving no value behind; what reads, written out again, reads as the same tree. Any broken
// promise ends the run with a trap.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/fuzz_check.h"
#include "tools/lexcore/json/json.h"

namespace {

using velt::lexcore::json::Value;

// Only quotes, backslashes and bytes below 0x20 are escaped; the rest, UTF-8 bytes included, pass
// unchanged. Without the unsigned cast, a platform with signed char would take bytes from 0x80 up
// for control characters.
void WriteString(const std::string& text, std::string* out) {
    *out += '"';
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            *out += '\\';
            *out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned char>(c));
            *out += escape;
        } else {
            *out += c;
        }
    }
    *out += '"';
}

void Write(const Value& v, std::string* out) {
    switch (v.kind) {
    case Value::Kind::kNull:
        *out += "null";
        break;
    case Value::Kind::kBool:
        *out += v.boolean ? "true" : "false";
        break;
    // The number goes out as its stored text, so -2.5e3 is not rounded or reformatted and can be
    // compared as a string.
    case Value::Kind::kNumber:
        *out += v.text;
        break;
    case Value::Kind::kString:
        WriteString(v.text, out);
        break;
    case Value::Kind::kArray:
        *out += '[';
        for (size_t i = 0; i < v.items.size(); ++i) {
            if (i) *out += ',';
            Write(v.items[i], out);
        }
        *out += ']';
        break;
    case Value::Kind::kObject:
        *out += '{';
        for (size_t i = 0; i < v.members.size(); ++i) {
            if (i) *out += ',';
            WriteString(v.members[i].name, out);
            *out += ':';
            Write(v.members[i], out);
        }
        *out += '}';
        break;
    }
}

// Members are compared by position, so the same names in another order count as different; Write
// keeps the order. The size comparison comes first because the loops index both trees by the first
// one's counts.
bool Same(const Value& a, const Value& b) {
    if (a.kind != b.kind || a.boolean != b.boolean || a.text != b.text || a.name != b.name ||
        a.items.size() != b.items.size() || a.members.size() != b.members.size())
        return false;
    for (size_t i = 0; i < a.items.size(); ++i)
        if (!Same(a.items[i], b.items[i])) return false;
    for (size_t i = 0; i < a.members.size(); ++i)
        if (!Same(a.members[i], b.members[i])) return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velt::lexcore::json;
    fuzzcheck::Begin("json_fuzz", data, size);
    const std::string input(reinterpret_cast<const char*>(data), size);
    Value value;
    std::string error;
    if (!Parse(input, &value, &error)) {
        FUZZ_CHECK(error.compare(0, 5, "line ") == 0);
        // A text without a newline has one line, and a final newline opens another, empty one that
        // an error may name.
        size_t lines = 1;
        for (const char c : input)
            lines += c == '\n';
        const size_t line = std::stoul(error.substr(5));
        FUZZ_CHECK(line >= 1 && line <= lines);
        FUZZ_CHECK(error.find(", column ") != std::string::npos);
        FUZZ_CHECK(value.kind == Value::Kind::kNull && value.members.empty());
        return 0;
    }
    std::string written;
    Write(value, &written);
    Value again;
    // Text written from a tree that was read must always parse, so a refusal here is a failure,
    // unlike one of the raw input.
    FUZZ_CHECK(Parse(written, &again, &error));
    FUZZ_CHECK(Same(value, again));
    return 0;
}
