// The error buffer as the dialog reads it and the texts it shows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dialogs/grammar/gramerror.h"
#include "engines/grammar/api/gram_records.h"

namespace {

// Cuts out the pieces the spans mark, so tests compare bold words instead of offsets. The offsets
// count bytes of the text after the brackets are gone, and each span must carry that whole text's
// length.
std::vector<std::string> SpanTexts(const StrippedVariant& shown) {
    std::vector<std::string> texts;
    for (const VariantSpan& span : shown.spans) {
        EXPECT_LE(span.end, shown.text.size());
        EXPECT_EQ(span.textLength, shown.text.size());
        texts.push_back(shown.text.substr(span.start, span.end - span.start));
    }
    return texts;
}

// The result ends in a newline even for an empty message. Variant 0 gets nothing in front, while 1
// and 2 both get one newline, which the spans must count: in "{a} then {open" with variant 2 the
// bold "a" starts at 1.
TEST(StripVariantBrackets, TakesBracesFirstThenSquareBracketsInWhatFollows) {
    struct Case {
        const char* message;
        uint16_t variant;
        const char* text;
        std::vector<std::string> bold;
    } cases[] = {
        {"Не {во}, а [в] стол", 0, "Не во, а в стол\n", {"во", "в"}},
        // Square brackets before a brace are passed over once braces are taken.
        {"[a] {b} c", 0, "[a] b c\n", {"b"}},
        {"{a} x {b} [c]", 0, "a x b c\n", {"a", "b", "c"}},
        {"plain text", 0, "plain text\n", {}},
        {"plain text", 1, "\nplain text\n", {}},
        // No closing brace: the rest stands as it is, the brace included.
        {"ok {open", 0, "ok {open\n", {}},
        {"{a} then {open", 2, "\na then {open\n", {"a"}},
        {"", 0, "\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const StrippedVariant shown = StripVariantBrackets(c.message, c.variant);
        EXPECT_EQ(shown.text, c.text);
        EXPECT_EQ(SpanTexts(shown), c.bold);
    }
}

// A buffer as an engine fills it: count, the filled byte, the variant records, the texts.
class ErrorBuffer {
public:
    // Byte 2 is the mark the reader reports as filled. The count and the unused variant records
    // start as zeros, so their pointers read as null.
    ErrorBuffer() : bytes_(velt::gram::kGramErrorInfoSize, 0) { bytes_[2] = 1; }
    // Returns the copy's address inside the buffer. bytes_ keeps its size after construction, so
    // the address stays good while the object lives; the caller keeps the texts within the buffer,
    // as the room is not checked.
    char* Text(const char* text) {
        char* at = reinterpret_cast<char*>(&bytes_[strings_]);
        std::memcpy(at, text, std::strlen(text) + 1);
        strings_ += std::strlen(text) + 1;
        return at;
    }
    velt::gram::GramErrorEdit* Edit(uint16_t position, uint16_t length, const char* text) {
        // The record holds a pointer, so its offset is rounded up to a multiple of 8, for example
        // 13 to 16. strings_ moves past the record before Text runs, or the text would be copied
        // over it.
        strings_ = (strings_ + 7) & ~size_t{7};
        auto* edit = reinterpret_cast<velt::gram::GramErrorEdit*>(&bytes_[strings_]);
        strings_ += sizeof *edit;
        edit->position = position;
        edit->length = length;
        edit->text = text ? Text(text) : nullptr;
        return edit;
    }
    // Stores the pointers as given, without copying what they point to, so a test can pass one
    // that leaves the buffer.
    void Variant(const char* message, velt::gram::GramErrorEdit* edit, uint16_t kind = 0) {
        velt::gram::GramErrorVariant record{};
        record.kind = kind;
        record.message = message;
        record.editCount = edit ? 1 : 0;
        record.edits = edit;
        std::memcpy(&bytes_[velt::gram::kGramErrorVariantsAt + count_ * 32], &record, 32);
        ++count_;
        std::memcpy(&bytes_[0], &count_, 2);
    }
    // count_ keeps its own value and a later Variant would write that back, so this call comes
    // last.
    void SetCount(uint16_t count) { std::memcpy(&bytes_[0], &count, 2); }
    const uint8_t* data() const { return bytes_.data(); }
    size_t size() const { return bytes_.size(); }
    uint8_t* raw() { return bytes_.data(); }

private:
    std::vector<uint8_t> bytes_;
    size_t strings_ = velt::gram::kGramErrorStringsAt;
    uint16_t count_ = 0;
};

// The position must be at least 10 and position plus length at most 40, so an empty edit at 40
// still passes. The sum needs more than 16 bits: 65535 + 2 would wrap to 1 and pass the upper
// limit.
TEST(ReadGramError, AnEditIsUsableOnlyInsideTheTextFromTheSentenceOn) {
    // The sentence begins at 10 of a 40-character text.
    struct Case {
        uint16_t position, length;
        bool usable;
    } cases[] = {
        {12, 3, true},  {10, 30, true},    {39, 1, true},
        {40, 0, true},  {9, 2, false}, // before the sentence
        {38, 3, false},                // past the text
        {40, 1, false}, {65535, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.position) + "+" + std::to_string(c.length));
        ErrorBuffer buffer;
        buffer.Variant(buffer.Text("m"), buffer.Edit(c.position, c.length, "r"));
        const GramErrorView view = ReadGramError(buffer.data(), buffer.size(), 10, 40);
        ASSERT_EQ(view.count, 1u);
        EXPECT_TRUE(view.variants[0].hasEdit);
        EXPECT_EQ(view.variants[0].editUsable, c.usable);
    }
}

TEST(ReadGramError, PointersThatLeaveTheBufferAreReadAsNone) {
    ErrorBuffer buffer;
    static const char outside[] = "outside";
    // Edit would copy its text into the buffer, so the record is made without one and then pointed
    // outside by hand.
    velt::gram::GramErrorEdit* edit = buffer.Edit(1, 1, nullptr);
    edit->text = outside;
    buffer.Variant(outside, nullptr);
    buffer.Variant(buffer.Text("kept"), edit);
    // An unterminated text at the buffer's end.
    std::memset(buffer.raw() + buffer.size() - 4, 'z', 4);
    buffer.Variant(reinterpret_cast<const char*>(buffer.data() + buffer.size() - 4), nullptr);
    buffer.SetCount(9); // at most four
    // Three records were written, so the fourth one read is all zeros and its null message comes
    // out as an empty string.
    const GramErrorView view = ReadGramError(buffer.data(), buffer.size(), 0, 10);
    EXPECT_TRUE(view.filled);
    ASSERT_EQ(view.count, 4u);
    EXPECT_STREQ(view.variants[0].message, "");
    EXPECT_STREQ(view.variants[1].message, "kept");
    EXPECT_FALSE(view.variants[1].hasEdit);
    EXPECT_STREQ(view.variants[2].message, "");
    EXPECT_STREQ(view.variants[3].message, "");
    EXPECT_FALSE(ReadGramError(buffer.data(), 100, 0, 10).filled); // too small for the records
}

TEST(LayOutVariants, PutsEachMessageOnItsLinesWithTheSeparatorBetween) {
    ErrorBuffer buffer;
    buffer.Variant(buffer.Text("one {a}"), nullptr);
    buffer.Variant(buffer.Text("two"), nullptr);
    buffer.Variant(buffer.Text("[b] three"), nullptr);
    const GramErrorView view = ReadGramError(buffer.data(), buffer.size(), 0, 0);
    const VariantLayout layout = LayOutVariants(view, "--OR--");
    EXPECT_EQ(layout.text, "one a\n--OR--\ntwo\n--OR--\nb three\n");
    ASSERT_EQ(layout.ranges.size(), 3u);
    const char* messages[] = {"one a", "two", "b three"};
    for (size_t i = 0; i < 3; ++i) {
        // Ranges index the joined text and leave the newline out: "one a" is 0 to 5, the separator
        // line fills 6 to 12, and "two" is 13 to 16, the end being exclusive.
        const VariantRange& range = layout.ranges[i];
        EXPECT_EQ(range.variant, i);
        EXPECT_EQ(layout.text.substr(range.start, range.end - range.start), messages[i]);
    }
    // Spans are moved to the joined text as well: "b" is first in its own message but stands at 24
    // here.
    ASSERT_EQ(layout.spans.size(), 2u);
    EXPECT_EQ(layout.text.substr(layout.spans[0].start, 1), "a");
    EXPECT_EQ(layout.text.substr(layout.spans[1].start, 1), "b");
}

TEST(BuildSeparatorText, FitsTheControlForAnyDashWidth) {
    struct Case {
        int dash, width;
    } cases[] = {{4, 200}, {1, 200}, {0, 200}, {4, 10}, {6, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dash) + " " + std::to_string(c.width));
        // Every character but the dash is 5 wide, so " OR " takes 20. Of 200 less the margin of 2,
        // 178 remain, room for 44 dashes of width 4. A dash of width 0 must not lead to a division
        // by zero or an endless line.
        const auto measure = [&](const std::string& text) {
            int width = 0;
            for (char ch : text)
                width += ch == '-' ? c.dash : 5;
            return width;
        };
        const std::string line = BuildSeparatorText(c.width, 2, measure);
        EXPECT_NE(line.find(" OR "), std::string::npos);
        // With a width of 10 even " OR " does not fit; the bare word is then accepted and the
        // limit is not applied.
        if (line.size() > 4) {
            EXPECT_LE(measure(line), c.width - 2);
        }
    }
}

} // namespace
