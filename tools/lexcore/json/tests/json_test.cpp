// The JSON reader over small texts in the shapes of the morph-it word files.
#include <gtest/gtest.h>

#include <string>

#include "tools/lexcore/json/json.h"

namespace velt::lexcore::json {
namespace {

using Kind = Value::Kind;

TEST(Json, ReadsNestedSlotsInOrderAndFindsThem) {
    // The line breaks inside the raw string belong to the input, so white space running over lines
    // between members is read here too.
    const char* text = R"({"parlare": {"ind": {"pres": {"S1": "parlo", "P3": "parlano"}},
                         "ger": "parlando", "part": {"past": {"MS": "parlato"}}},
                         "n": [1, -2.5e3, 0, true, false, null, []], "vuoto": {}})";
    Value root;
    std::string error;
    ASSERT_TRUE(Parse(text, &root, &error)) << error;
    ASSERT_EQ(root.kind, Kind::kObject);
    ASSERT_EQ(root.members.size(), 3u);
    EXPECT_EQ(root.members[0].name, "parlare");
    EXPECT_EQ(root.members[2].name, "vuoto");
    const Value* verb = root.Find("parlare");
    ASSERT_NE(verb, nullptr);
    // The check keeps a missing "ind" from being followed through a null pointer; pres is then
    // null and the assertion below reports it.
    const Value* pres = verb->Find("ind") ? verb->Find("ind")->Find("pres") : nullptr;
    ASSERT_NE(pres, nullptr);
    ASSERT_NE(pres->FindString("P3"), nullptr);
    EXPECT_EQ(*pres->FindString("P3"), "parlano");
    EXPECT_EQ(pres->members[0].name, "S1");
    EXPECT_EQ(*verb->FindString("ger"), "parlando");
    // A missing slot, a slot that is no string, a look-up in what is no object.
    EXPECT_EQ(pres->Find("P1"), nullptr);
    // "part" is present but holds an object, so FindString gives null where Find would not.
    EXPECT_EQ(verb->FindString("part"), nullptr);
    EXPECT_EQ(verb->Find("ger")->Find("x"), nullptr);
    const Value* n = root.Find("n");
    ASSERT_EQ(n->items.size(), 7u);
    EXPECT_EQ(n->items[1].kind, Kind::kNumber);
    // The number's text is compared, exponent and sign included; a reader that turned it into
    // -2500 would fail here.
    EXPECT_EQ(n->items[1].text, "-2.5e3");
    EXPECT_TRUE(n->items[3].boolean);
    EXPECT_EQ(n->items[4].kind, Kind::kBool);
    EXPECT_FALSE(n->items[4].boolean);
    EXPECT_EQ(n->items[5].kind, Kind::kNull);
    EXPECT_EQ(n->items[6].kind, Kind::kArray);
    EXPECT_TRUE(root.Find("vuoto")->members.empty());
}

TEST(Json, ResolvesStringEscapes) {
    const struct {
        const char* json;
        const char* text;
    } cases[] = {
        {R"("città")", "città"}, // raw UTF-8 passes as it is
        {R"("citt\u00e0")", "citt\xC3\xA0"},
        {R"("\"a\" \\ \/ \b\f\n\r\t")", "\"a\" \\ / \b\f\n\r\t"},
        {R"("\u20AC \ud83d\ude00")", "\xE2\x82\xAC \xF0\x9F\x98\x80"},
        {R"("")", ""},
    };
    for (const auto& c : cases) {
        // The trace puts the input into a failure's message. ASSERT_TRUE below ends the whole
        // test, so the cases after a refused one are not run.
        SCOPED_TRACE(c.json);
        Value value;
        std::string error;
        ASSERT_TRUE(Parse(c.json, &value, &error)) << error;
        EXPECT_EQ(value.kind, Kind::kString);
        EXPECT_EQ(value.text, c.text);
    }
}

TEST(Json, RefusesWhatIsNoJsonNamingWhere) {
    // 65 opening brackets, one more than kMaxDepth; the closing ones balance them, so depth is the
    // only reason to refuse the text.
    const std::string deep = std::string(kMaxDepth + 1, '[') + std::string(kMaxDepth + 1, ']');
    // Columns start at 1 and count characters, not bytes: in the unclosed "città the quote and
    // five letters fill columns 1 to 6, so the end is column 7 although à takes two bytes. A wrong
    // hex digit is named at its own place, a lone surrogate just after its escape, at column 8.
    const struct {
        std::string json;
        const char* error;
    } cases[] = {
        {"{\"a\": 1,}", "line 1, column 9: no member name"},
        {"[1 2]", "line 1, column 4: no ',' or ']' after an item"},
        {"{\"a\"\n 1}", "line 2, column 2: no ':' after a member name"},
        {"\"città", "line 1, column 7: a string without its closing quote"},
        {"\"a\tb\"", "line 1, column 3: a control character in a string"},
        {"\"\\x\"", "line 1, column 3: an unknown escape"},
        {"\"\\u12g4\"", "line 1, column 6: a \\u escape without four hex digits"},
        {"\"\\udc00\"", "line 1, column 8: a lone low surrogate"},
        {"\"\\ud83d x\"", "line 1, column 8: a high surrogate without its pair"},
        {"01", "line 1, column 2: text after the value"},
        {"1.", "line 1, column 3: a number without digits after its point"},
        {"tru", "line 1, column 1: no value"},
        {"", "line 1, column 1: no value"},
        {deep, "line 1, column 65: nesting too deep"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        Value value;
        std::string error;
        EXPECT_FALSE(Parse(c.json, &value, &error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(value.kind, Kind::kNull); // nothing half read is left
    }
    // The other side of the limit: exactly 64 nested arrays must still be read.
    Value value;
    std::string error;
    EXPECT_TRUE(Parse(std::string(kMaxDepth, '[') + std::string(kMaxDepth, ']'), &value, &error))
        << error;
}

} // namespace
} // namespace velt::lexcore::json
