// A small JSON reader for the converters' sources (the morph-it packages' word files): the whole
// text into a tree of values, objects keeping their members in order. Strings are UTF-8 with
// their escapes resolved (\uXXXX and surrogate pairs included); numbers keep the text written.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velt::lexcore::json {

struct Value {
    enum class Kind { kNull, kBool, kNumber, kString, kArray, kObject };
    Kind kind = Kind::kNull;
    bool boolean = false;
    std::string text;           // a string, or a number as written
    std::string name;           // an object member's
    std::vector<Value> items;   // an array's
    std::vector<Value> members; // an object's, in order, each with its name

    // The first member of that name, or null (also for a value that is no object); a linear
    // search, for the few named slots of an entry (a big object is read by going through it).
    const Value* Find(std::string_view name) const;
    // A member's string, or null when it is missing or no string.
    const std::string* FindString(std::string_view name) const;
};

// Nesting deeper than this is refused (the sources nest a few levels).
constexpr size_t kMaxDepth = 64;

// The text as one value (white space around it); false with "line L, column C: what" for text
// that is no JSON, a string with a raw control character or a lone surrogate, or nesting too deep.
bool Parse(std::string_view text, Value* out, std::string* error);

} // namespace velt::lexcore::json
