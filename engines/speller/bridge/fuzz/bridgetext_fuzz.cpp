// The bridge's readers of outside text: the first byte picks the reader, the rest is the input.
// 0: a setup32.inf file for the INI reader (entry and section keys, buffer sizes from the
// input); 1: a registry list for the token list; 2 and 3: the text object over ANSI and UTF-16
// text. Words must stay inside the text and cover it in order.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engines/speller/bridge/inireader.h"
#include "engines/speller/bridge/textwords.h"
#include "engines/speller/bridge/tokenlist.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

const std::string& ScratchFile() {
    static const std::string path = [] {
        char name[64];
        std::snprintf(name, sizeof name, "bridgetext_fuzz_%ld.inf", static_cast<long>(std::rand()));
        return std::string(name);
    }();
    return path;
}

void FuzzIni(const uint8_t* data, size_t size) {
    if (size < 1) return;
    const uint32_t room = data[0] % 40;
    const std::string path = ScratchFile();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return;
    std::fwrite(data + 1, 1, size - 1, file);
    std::fclose(file);
    std::vector<char> out(room + 16, '#');
    for (const char* key : {"NAME", static_cast<const char*>(nullptr)}) {
        std::fill(out.begin(), out.end(), '#');
        const uint32_t length =
            ReadIniValue("APP_NAME", key, "VELT X.X", out.data(), room, path.c_str());
        Check(room == 0 ? length == 0 : length < room);
        for (size_t i = room; i < out.size(); ++i)
            Check(out[i] == '#');
    }
    std::remove(path.c_str());
}

void FuzzTokens(const uint8_t* data, size_t size) {
    CTokenList list;
    if (!list.Split(',', reinterpret_cast<const char*>(data), size)) return;
    size_t total = 0;
    while (const char* piece = list.Next()) {
        const size_t length = std::strlen(piece);
        Check(length > 0 && std::memchr(piece, ',', length) == nullptr);
        total += length + 1;
        Check(total <= size + 1);
    }
}

void CheckWords(CTextWords& words, bool wide) {
    size_t end = 0;
    for (;;) {
        const bool empty = wide ? *words.NextWordW() == 0 : *words.NextWord() == 0;
        if (empty) break;
        Check(words.WordStart() >= end);
        end = words.WordStart() + words.WordLength();
        Check(end <= words.Length());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t kind = data[0] % 4;
    ++data;
    --size;
    if (kind == 0) {
        FuzzIni(data, size);
    } else if (kind == 1) {
        FuzzTokens(data, size);
    } else if (kind == 2) {
        CTextWords words;
        words.SetLanguage(size ? (data[0] & 1 ? 1033 : 1049) : 1049);
        if (words.LoadAnsi(reinterpret_cast<const char*>(data), size)) CheckWords(words, false);
    } else {
        std::u16string text;
        for (size_t i = 0; i + 1 < size; i += 2) {
            text.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
        }
        CTextWords words;
        words.SetLanguage(1049);
        if (words.LoadWide(text.data(), text.size())) CheckWords(words, true);
    }
    return 0;
}
