// Fuzz target of the hyphenate command's word routine: any text bytes with any mark and mark
// length, in buffers up to 256 bytes, over a hyphenator answering any break points and case, and
// any code text through the code field's reading and the remembered marks. Nothing is read or
// written past the buffer or 255 bytes, the text stays terminated, the user's own characters all
// survive (the text without marks is the same before and after), and a second run changes nothing.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/fuzz_check.h"
#include "word/api/hyphenator_iface.h"
#include "word/docaddin/rehyphenate.h"
#include "testsupport/answeringhyphenator.h"

namespace {

// The text with every mark taken out as the routine takes them.
std::string Strip(std::string text, const HyphOptions& options) {
    const size_t n = static_cast<size_t>(options.markLength);
    for (size_t at = 0; at < text.size();) {
        if (n > 0 && text.compare(at, n, options.mark, n) == 0)
            text.erase(at, n);
        else if (text[at] == 31)
            text.erase(at, 1);
        else {
            ++at;
            continue;
        }
        at = at >= n - 1 ? at - (n - 1) : 0;
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzcheck::Begin("rehyphenate_fuzz", data, size);
    fuzzcheck::Reader in{data, size};
    const size_t bufferSize = 1 + in.Byte(); // 1 to 256
    HyphOptions options;
    std::memset(options.mark, 0, sizeof options.mark);
    for (int i = 0; i < 3; ++i)
        options.mark[i] = static_cast<char>(in.Byte());
    options.markLength = in.Byte() % 6; // past the mark's room too
    options.options = in.Byte() & 3;
    uint8_t breaks[kHyphWordCapacity] = {};
    const uint16_t caseClass = in.Byte() % 4;
    const uint16_t answer = in.Byte() % 8 == 0 ? hyphcode16::Failed : hyphcode16::Ok;
    for (int i = 0; i < kHyphWordCapacity; i += 8) {
        const uint8_t bits = in.Byte();
        for (int b = 0; b < 8; ++b)
            breaks[i + b] = (bits >> b) & 1 ? (b == 7 ? 2 : 1) : 0;
    }
    VeltObject<AnsweringHyphenator> hyphenator;
    hyphenator.answer = [&](const char* word, tagHyphResult* result) {
        FUZZ_CHECK(std::strlen(word) < kHyphWordCapacity);
        result->caseClass = caseClass;
        std::memcpy(result->breaks, breaks, sizeof breaks);
        return answer;
    };
    const size_t textLength = std::min(size - in.at, size_t{300});
    static const char kNothing[1] = {};
    const char* text = textLength > 0 ? reinterpret_cast<const char*>(data + in.at) : kNothing;

    // The text of the code field and the stored marks are the same bytes.
    const std::string code(text, textLength);
    char mark[4];
    ReadCodeText(code.c_str(), "31", mark);
    FUZZ_CHECK(mark[3] == 0 && std::strlen(mark) <= 3);
    HyphOptions loaded;
    LoadSymbols(code.c_str(), &loaded);
    FUZZ_CHECK(loaded.symbols[kSymbolsSize - 1] == 0 && IsUsableMark(loaded.mark));
    FUZZ_CHECK(loaded.markLength == std::strlen(loaded.mark));
    char stored[32];
    std::memset(stored, 0x7f, sizeof stored);
    FormatSymbols(mark, loaded, stored, 1 + textLength % 24);
    FUZZ_CHECK(std::strlen(stored) < 1 + textLength % 24);

    // The buffer, with guard bytes behind it.
    constexpr size_t kGuard = 16;
    uint8_t area[256 + kGuard];
    std::memset(area, 0x7e, sizeof area);
    const size_t copied = std::min(textLength, bufferSize);
    std::memcpy(area, text, copied);
    char* buffer = reinterpret_cast<char*>(area);
    const bool terminated =
        strnlen(buffer, std::min(bufferSize, kWordTextSize)) < std::min(bufferSize, kWordTextSize);
    const std::string before(buffer, terminated ? std::strlen(buffer) : 0);

    const int changed = RehyphenateWord(&hyphenator, options, buffer, bufferSize);
    FUZZ_CHECK(changed == 0 || changed == 1);
    const size_t limit = std::min(bufferSize, kWordTextSize);
    for (size_t i = limit; i < sizeof area; ++i)
        if (i >= copied) FUZZ_CHECK(area[i] == 0x7e); // nothing written past the buffer or 255
    if (!terminated) {
        FUZZ_CHECK(changed == 0 && std::memcmp(area, text, copied) == 0);
        return 0;
    }
    FUZZ_CHECK(strnlen(buffer, limit) < limit);
    const std::string after(buffer);
    if (IsUsableMark(options.mark) && options.markLength > 0 &&
        options.markLength <= std::strlen(options.mark)) {
        FUZZ_CHECK(Strip(after, options) == Strip(before, options));
        const int again = RehyphenateWord(&hyphenator, options, buffer, bufferSize);
        FUZZ_CHECK(after == buffer && (again == 1 || after == Strip(before, options)));
    } else {
        FUZZ_CHECK(changed == 0 && after == before);
    }
    return 0;
}
