// The article notation over any bytes: the input, cut at its first NUL, is parsed as a line
// and fed to the token analyser a token at a time, and every parsed line builds its headword
// records. A notation error raises CArticleException, never anything worse.
#include <cstddef>
#include <cstdint>
#include <string>

#include "dictionaries/articles/headwordrecord.h"
#include "dictionaries/articles/lineparser.h"
#include "dictionaries/articles/morphword.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string line = text.substr(0, text.find('\0'));
    try {
        CArticleLineParser parser(line.c_str(), 1033, 1049);
        CMorphWord** words = nullptr;
        const int32_t count = parser.CloneWords(&words);
        for (int32_t i = 0; i < count; ++i)
            delete words[i];
        delete[] words;
        CAdditionalInformation** records = nullptr;
        const int32_t made = parser.MakeAdditionalInformation(nullptr, &records);
        for (int32_t i = 0; i < made; ++i)
            delete records[i];
        delete[] records;
    } catch (const CArticleException&) {
    }
    // The token parser over the whole input, NULs included, as the line parser steps it.
    int32_t at = 0;
    const int32_t length = static_cast<int32_t>(size);
    while (at < length) {
        CMorphWord word(at, nullptr, 3, 1049, nullptr, 0, -1, 0);
        int32_t consumed = 0;
        try {
            consumed = word.Parse(text.data() + at, length - at);
        } catch (const CArticleException&) {
        }
        at += consumed > 0 ? consumed : 1;
    }
    return 0;
}
