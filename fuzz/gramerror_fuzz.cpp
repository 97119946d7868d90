// Fuzz target of the grammar dialog's reading of engine answers: any message bytes through
// StripVariantBrackets, any error buffer (its size, its counts, pointers inside it, past it or
// nowhere, edits of any position and length) through ReadGramError, the variants' layout, and
// the change of a paragraph of any length by the selected variant's edit. Nothing is read or
// written past a text or the buffer, every span lies in its display text, and an edit is used
// only inside the paragraph from the sentence on.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dialogs/grammar/grammarstate.h"
#include "engines/grammar/api/gram_records.h"
#include "fuzz/fuzz_check.h"

namespace {

std::string g_host; // the host's text
size_t g_replacements = 0;

int GetParagraph(char**, int, int) {
    return 0;
}
int ReplaceRange(const char* text, int start, int end) {
    FUZZ_CHECK(start >= 0 && start <= end && static_cast<size_t>(end) <= g_host.size());
    g_host.replace(start, end - start, text ? text : "");
    ++g_replacements;
    return 0;
}
int SelectRange(int, int) {
    return 0;
}

void CheckStripped(const StrippedVariant& shown, uint16_t variant) {
    for (const VariantSpan& span : shown.spans) {
        FUZZ_CHECK(span.start <= span.end && span.end <= shown.text.size());
        FUZZ_CHECK(span.textLength == shown.text.size());
        FUZZ_CHECK(span.variant == variant);
    }
}

// A pointer for a record field: inside the buffer at an offset, just past it, or none.
const void* Pointer(fuzzcheck::Reader& in, const uint8_t* buffer, size_t size) {
    switch (in.Byte() % 4) {
    case 0:
        return nullptr;
    case 1:
        return buffer + size; // one past the end
    default:
        return size ? buffer + in.Word() % size : nullptr;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzcheck::Begin("gramerror_fuzz", data, size);
    fuzzcheck::Reader in{data, size};

    // A message of any bytes, terminated.
    const size_t messageLength = in.Byte() * 2u;
    std::string message;
    for (size_t i = 0; i < messageLength; ++i)
        message.push_back(static_cast<char>(in.Byte()));
    const uint16_t variant = in.Byte() % 5;
    const StrippedVariant shown = StripVariantBrackets(message.c_str(), variant);
    CheckStripped(shown, variant);
    FUZZ_CHECK(shown.text.size() <= std::strlen(message.c_str()) + 2);

    // An error buffer of exactly its size, of the input's bytes, its records' pointers patched.
    const size_t bufferSize = in.Word() % (velt::gram::kGramErrorInfoSize + 1);
    std::vector<uint8_t> bytes(bufferSize ? bufferSize : 1);
    for (size_t i = 0; i < bufferSize; ++i)
        bytes[i] = in.Byte();
    uint8_t* buffer = bytes.data();
    if (bufferSize >= velt::gram::kGramErrorStringsAt) {
        for (size_t i = 0; i < kGramMaxVariants; ++i) {
            uint8_t* record = buffer + velt::gram::kGramErrorVariantsAt + i * 32;
            const void* messageAt = Pointer(in, buffer, bufferSize);
            const void* editsAt = Pointer(in, buffer, bufferSize);
            std::memcpy(record + 8, &messageAt, sizeof messageAt);
            std::memcpy(record + 24, &editsAt, sizeof editsAt);
        }
    }
    const size_t paragraphLength = in.Word() % 400;
    const size_t sentence = paragraphLength ? in.Word() % (paragraphLength + 2) : 0;
    const GramErrorView view = ReadGramError(buffer, bufferSize, sentence, paragraphLength);
    FUZZ_CHECK(view.count <= kGramMaxVariants);
    for (size_t i = 0; i < view.count; ++i) {
        const GramVariantView& each = view.variants[i];
        FUZZ_CHECK(each.message != nullptr);
        CheckStripped(StripVariantBrackets(each.message, static_cast<uint16_t>(i)),
                      static_cast<uint16_t>(i));
        if (each.editUsable)
            FUZZ_CHECK(each.editPosition >= sentence &&
                       size_t{each.editPosition} + each.editLength <= paragraphLength);
    }
    const VariantLayout layout = LayOutVariants(view, "---- OR ----");
    for (const VariantSpan& span : layout.spans)
        FUZZ_CHECK(span.start <= span.end && span.end <= layout.text.size());
    for (const VariantRange& range : layout.ranges)
        FUZZ_CHECK(range.start <= range.end && range.end <= layout.text.size());

    // The change by the selected variant over a paragraph of that length.
    GramHostCallbacks host{};
    host.GetParagraph = &GetParagraph;
    host.ReplaceRange = &ReplaceRange;
    host.SelectRange = &SelectRange;
    g_host.assign(paragraphLength, 'a');
    g_replacements = 0;
    host.RangeEnd = static_cast<int32_t>(paragraphLength);
    GrammarDlgState state;
    state.host = &host;
    state.paragraphText = g_host;
    state.haveParagraph = true;
    state.error = view;
    state.selectedVariant = view.count ? in.Byte() % view.count : -1;
    state.gram.SetPosition(static_cast<uint16_t>(sentence));
    const bool changed = ApplyChangeText(&state, nullptr);
    FUZZ_CHECK(g_replacements == (changed ? 1u : 0u));
    FUZZ_CHECK(state.paragraphText == g_host);
    FUZZ_CHECK(host.RangeEnd == static_cast<int32_t>(g_host.size()));
    // And any splice the dialog might be asked for.
    const size_t a = in.Word() % 500, b = in.Word() % 500;
    const size_t before = state.paragraphText.size();
    const bool spliced = ReplaceInParagraph(&state, "xyz", a, b);
    FUZZ_CHECK(spliced == (a <= before && b <= before - a));
    FUZZ_CHECK(state.paragraphText == g_host);
    return 0;
}
