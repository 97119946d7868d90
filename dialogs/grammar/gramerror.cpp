/*
 * Turns the raw error record an engine filled into checked views, and the messages in them into
 * the text of the variants control. ReadGramError copies the fields at fixed offsets and lets a
 * pointer through after a bounds test against the buffer. The views point into that buffer, so it
 * has to outlive them. LayOutVariants strips each message with StripVariantBrackets and moves the
 * spans into the joined text; its separator has to be made beforehand, as BuildSeparatorText does.
 * The functions share no state.
 */
#include "dialogs/grammar/gramerror.h"

#include <cstring>

#include "engines/grammar/api/gram_records.h"

namespace {

using velt::gram::kGramErrorAnsweredAt;
using velt::gram::kGramErrorCountAt;
using velt::gram::kGramErrorVariantsAt;

// The record holds 8-byte pointers: the message at 8 to 15 and the edits at 24 to 31, which fills
// the 32 bytes. The engine must lay it out the same way.
constexpr size_t kVariantBytes = 32;
constexpr size_t kKindAt = 0, kMessageAt = 8, kEditCountAt = 16, kEditsAt = 24;
constexpr size_t kEditBytes = 16;
constexpr size_t kEditPositionAt = 0, kEditLengthAt = 2, kEditTextAt = 8;

// Copying the bytes avoids reading through a cast pointer, which would need alignment and a
// matching object type.
template <typename T> T Read(const uint8_t* at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// The offset of a pointer into the buffer with room bytes behind it; false when it leaves it.
bool Inside(const uint8_t* buffer, size_t size, const void* pointer, size_t room, size_t* offset) {
    const auto base = reinterpret_cast<uintptr_t>(buffer);
    const auto at = reinterpret_cast<uintptr_t>(pointer);
    // The order keeps the unsigned subtractions from wrapping: each difference is taken after the
    // test that makes it non-negative. With size 200 and room 16, offset 184 passes and 190 fails.
    if (!pointer || at < base || at - base > size || size - (at - base) < room) return false;
    *offset = at - base;
    return true;
}

// A text inside the buffer that ends there; none otherwise.
const char* TextInside(const uint8_t* buffer, size_t size, const void* pointer) {
    size_t offset = 0;
    if (!Inside(buffer, size, pointer, 1, &offset)) return nullptr;
    // The search is bounded by the buffer's end, so an unterminated text is refused without
    // reading past it.
    if (!std::memchr(buffer + offset, 0, size - offset)) return nullptr;
    return reinterpret_cast<const char*>(buffer + offset);
}

void ReadEdit(const uint8_t* buffer, size_t size, const uint8_t* record, size_t sentencePosition,
              size_t textLength, GramVariantView* variant) {
    if (Read<uint16_t>(record + kEditCountAt) == 0) return;
    size_t offset = 0;
    if (!Inside(buffer, size, Read<const void*>(record + kEditsAt), kEditBytes, &offset)) return;
    const uint8_t* edit = buffer + offset;
    const void* text = Read<const void*>(edit + kEditTextAt);
    const char* inside = TextInside(buffer, size, text);
    if (text && !inside) return; // a replacement we cannot read is no edit
    variant->hasEdit = true;
    variant->editPosition = Read<uint16_t>(edit + kEditPositionAt);
    variant->editLength = Read<uint16_t>(edit + kEditLengthAt);
    variant->editText = inside;
    // The sum is wider than 16 bits: 65000 plus 1000 would wrap to 464 in a uint16_t and pass as
    // inside.
    const size_t end = size_t{variant->editPosition} + variant->editLength;
    variant->editUsable = variant->editPosition >= sentencePosition && end <= textLength;
}

} // namespace

GramErrorView ReadGramError(const uint8_t* buffer, size_t size, size_t sentencePosition,
                            size_t textLength) {
    GramErrorView view;
    // This one test covers the fixed fields of all the records read below; a shorter buffer gives
    // a view with no variants.
    if (!buffer || size < kGramErrorVariantsAt + kGramMaxVariants * kVariantBytes) return view;
    view.filled = buffer[kGramErrorAnsweredAt] != 0;
    size_t count = Read<uint16_t>(buffer + kGramErrorCountAt);
    // The count is the engine's word, so it is cut to the size of the view's array.
    view.count = count < kGramMaxVariants ? count : kGramMaxVariants;
    for (size_t i = 0; i < view.count; ++i) {
        const uint8_t* record = buffer + kGramErrorVariantsAt + i * kVariantBytes;
        GramVariantView& variant = view.variants[i];
        variant.kind = Read<uint16_t>(record + kKindAt);
        const char* message = TextInside(buffer, size, Read<const void*>(record + kMessageAt));
        variant.message = message ? message : "";
        ReadEdit(buffer, size, record, sentencePosition, textLength, &variant);
    }
    return view;
}

// For variant 1, "{abc} def [gh]" becomes a line break, "abc def gh" and a line break, with spans
// 1 to 4 and 9 to 11 and textLength 12.
StrippedVariant StripVariantBrackets(const char* message, uint16_t variant) {
    StrippedVariant out;
    if (!message) message = "";
    const std::string whole(message, strnlen(message, kGramMessageLimit));
    if (variant != 0) out.text += '\n';
    size_t at = 0;
    for (;;) {
        size_t open = whole.find('{', at);
        char close = '}';
        // Square brackets count once no brace is left ahead, so "[a] {b}" shows as "[a] b".
        if (open == std::string::npos) {
            open = whole.find('[', at);
            close = ']';
        }
        if (open == std::string::npos) break;
        const size_t end = whole.find(close, open + 1);
        // An unclosed mark ends the search, and the rest is kept as it stands, mark included.
        if (end == std::string::npos) break;
        out.text.append(whole, at, open - at);
        VariantSpan span{};
        span.start = static_cast<uint16_t>(out.text.size());
        out.text.append(whole, open + 1, end - open - 1);
        span.end = static_cast<uint16_t>(out.text.size());
        span.variant = variant;
        out.spans.push_back(span);
        at = end + 1;
    }
    out.text.append(whole, at, std::string::npos);
    out.text += '\n';
    for (VariantSpan& span : out.spans)
        span.textLength = static_cast<uint16_t>(out.text.size());
    return out;
}

// With "{ab} c", "d" and the separator "--", the first text fills 0 to 5 with range 0 to 4; the
// second starts at 7 and has range 8 to 9.
VariantLayout LayOutVariants(const GramErrorView& error, const std::string& separator) {
    VariantLayout layout;
    for (size_t i = 0; i < error.count; ++i) {
        const auto index = static_cast<uint16_t>(i);
        StrippedVariant shown;
        // An empty message adds no line breaks either, and its range is empty.
        if (error.variants[i].message[0])
            shown = StripVariantBrackets(error.variants[i].message, index);
        if (i > 0) layout.text += separator;
        const size_t start = layout.text.size();
        layout.text += shown.text;
        const size_t end = layout.text.size();
        // The message itself, without the line breaks around it.
        const size_t first = i > 0 && end > start ? start + 1 : start;
        const size_t last = end > first ? end - 1 : first;
        layout.ranges.push_back({static_cast<uint16_t>(first), static_cast<uint16_t>(last), index});
        // Start and end move to the whole text, but textLength stays that of the variant's own
        // text.
        for (VariantSpan span : shown.spans) {
            span.start = static_cast<uint16_t>(start + span.start);
            span.end = static_cast<uint16_t>(start + span.end);
            layout.spans.push_back(span);
        }
    }
    return layout;
}

std::string BuildSeparatorText(int rectangleWidth, int border,
                               const std::function<int(const std::string&)>& width) {
    const std::string middle = " OR ";
    const int dash = width("-");
    const int divisor = dash / 2 > 0 ? dash / 2 : 1; // a one-pixel dash
    // This first guess is too long, and the loop below trims it. For width 140, border 10, " OR "
    // 20 wide and dashes 4 wide, n starts at 50, or 25 dashes a side, and falls to 27, or 13 a
    // side: 124 of the 130 allowed.
    int n = (rectangleWidth - 2 * border - width(middle)) / divisor;
    const auto build = [&](int count) {
        const int half = count > 0 ? count / 2 : 0;
        return std::string(static_cast<size_t>(half), '-') + middle +
               std::string(static_cast<size_t>(half), '-');
    };
    std::string line = build(n);
    while (n > 0 && width(line) > rectangleWidth - border)
        line = build(--n);
    // Trimming works on both sides at once, so room for a single dash may remain; 124 becomes 128
    // in that example.
    if (width(line) + dash <= rectangleWidth - border) line += '-';
    return line;
}
