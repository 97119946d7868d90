/*
 * Bits are set in plain tables first, and Build then joins the parts, noting in the header the
 * offset at which each one lands. GramSection's tables are public, so a caller can fill them
 * through Set and AddWord or swap them before Build; TrigSection keeps one private bit array of
 * fixed size and has no header. Both finish with ResumSection, since the check byte sums
 * everything before it and any later change makes it stale.
 */
#include "store/writers/trigramwriter.h"

#include <utility>

namespace velt::test {

void ResumSection(Bytes& section) {
    if (section.empty()) return;
    section.back() = ByteSum(section.data(), section.size() - 1);
}

// 255 is the escape byte. A count of 0 after it can only mean a literal 255, because a coded run
// has at least 3 zeros. The bytes 0 0 0 0 7 255 become 255 4 7 255 0.
Bytes EncodeGramRuns(const Bytes& table) {
    Bytes out;
    for (size_t i = 0; i < table.size();) {
        if (table[i] == 255) {
            out.push_back(255);
            out.push_back(0);
            ++i;
            continue;
        }
        if (table[i] != 0) {
            out.push_back(table[i++]);
            continue;
        }
        size_t run = 0;
        // A longer run is split by the outer loop: 200 zeros give 255 127 255 73.
        while (i + run < table.size() && table[i + run] == 0 && run < 127)
            ++run;
        // One or two zeros stay as they are, since the two-byte pair would save nothing; 128 zeros
        // give 255 127 0.
        if (run < 3) {
            out.insert(out.end(), run, 0);
        } else {
            out.push_back(255);
            out.push_back(static_cast<uint8_t>(run));
        }
        i += run;
    }
    return out;
}

uint32_t GramSection::CodeCount() const {
    return codeCount >= 0 ? static_cast<uint32_t>(codeCount)
                          : static_cast<uint32_t>(alphabet.size() + 1);
}

uint32_t GramSection::TableSize() const {
    const uint32_t n = CodeCount();
    // Rounded up to whole bytes: 26 letters give n = 27, 19683 bits and 2461 bytes.
    return (n * n * n + 7) / 8;
}

bool GramSection::Set(Bytes& table, char a, char b, char c) const {
    uint32_t codes[3];
    const char letters[3] = {a, b, c};
    for (int k = 0; k < 3; ++k) {
        // Letters are numbered from 1, which keeps code 0 free for the boundary.
        if (letters[k] == 0) {
            codes[k] = 0;
            continue;
        }
        const size_t at = alphabet.find(letters[k]);
        if (at == std::string::npos) return false;
        codes[k] = static_cast<uint32_t>(at + 1);
    }
    const uint32_t n = CodeCount();
    // The three codes are digits in base n. With the default alphabet "abc" is 1 * 729 + 2 * 27 +
    // 3 = 786, so bit 2 of byte 98.
    const uint32_t index = codes[0] * n * n + codes[1] * n + codes[2];
    // Also stops an empty or shortened table from being written past its end.
    if (index / 8 >= table.size()) return false;
    table[index / 8] = static_cast<uint8_t>(table[index / 8] | (1u << (index % 8)));
    return true;
}

GramSection GramSection::Empty(uint16_t langId, std::string alphabet) {
    GramSection section;
    section.langId = langId;
    section.alphabet = std::move(alphabet);
    // The alphabet must be set by now, because the table size follows from its length.
    section.tableA = section.EmptyTable();
    section.tableB = section.EmptyTable();
    return section;
}

bool GramSection::AddWord(const std::string& word) {
    if (tableB.empty()) tableB = EmptyTable();
    // Both boundaries stand at the end, so a word gives as many trigrams as it has letters: "cat"
    // sets c-a-t, a-t-boundary and t-boundary-boundary. Trigrams set before an unknown letter is
    // met stay set.
    const std::string coded = word + std::string(2, '\0');
    for (size_t i = 0; i < word.size(); ++i)
        if (!Set(tableB, coded[i], coded[i + 1], coded[i + 2])) return false;
    return true;
}

Bytes GramSection::Build() const {
    // The offset fields of parts that are left out stay zero from here.
    Bytes out(kGramHeaderSize, 0);
    PutText(out, 0, 8, "TVLNC");
    PutText(out, 8, 8, "3GRAM");
    PutText(out, 16, 12, "5-Jan-2009");
    PutU16(out, kGramVersionAt, version);
    PutU16(out, 34, langId);
    const uint32_t n = CodeCount();
    PutU16(out, kGramCodeCountAt, static_cast<uint16_t>(n));
    PutU32(out, kGramBitCountAt,
           bitCount >= 0 ? static_cast<uint32_t>(bitCount) : static_cast<uint32_t>(n * n * n));
    if (!extra.empty()) {
        PutU32(out, kGramExtraAt, static_cast<uint32_t>(out.size()));
        PutU32(out, kGramExtraLengthAt, static_cast<uint32_t>(extra.size()));
        out.insert(out.end(), extra.begin(), extra.end());
    }
    if (withAlphabet) {
        PutU32(out, kGramAlphabetAt, static_cast<uint32_t>(out.size()));
        out.insert(out.end(), alphabet.begin(), alphabet.end());
        out.push_back(0);
    }
    const bool coded = version >= 512;
    const Bytes* tables[2] = {&tableA, &tableB};
    const size_t offsets[2] = {kGramTableAAt, kGramTableBAt};
    for (int t = 0; t < 2; ++t) {
        if (tables[t]->empty()) continue;
        PutU32(out, offsets[t], static_cast<uint32_t>(out.size()));
        const Bytes stored = coded ? EncodeGramRuns(*tables[t]) : *tables[t];
        out.insert(out.end(), stored.begin(), stored.end());
    }
    // The size counts the check byte, and must be in place before the sum is taken because the
    // header is summed too. The zero pushed next is the byte that ResumSection overwrites.
    PutU32(out, kGramSizeAt, static_cast<uint32_t>(out.size() + 1));
    out.push_back(0);
    ResumSection(out);
    return out;
}

int TrigSection::Code(uint8_t letter) {
    if (letter >= 0xA0 && letter <= 0xAF) return letter - 0xA0;
    if (letter >= 0xE0 && letter <= 0xEF) return letter - 0xE0 + 16;
    return -1;
}

bool TrigSection::Set(uint8_t a, uint8_t b, uint8_t c) {
    const int ca = Code(a);
    const int cb = Code(b);
    const int cc = Code(c);
    if (ca < 0 || cb < 0 || cc < 0) return false;
    // Codes 0, 1, 2 give index 34: word 1, mask 0x20000000, which Build stores as 0x20 in byte 7.
    const uint32_t index = static_cast<uint32_t>((ca * 32 + cb) * 32 + cc);
    words_[index / 32] |= 0x80000000u >> (index % 32);
    return true;
}

bool TrigSection::AddWord(const std::string& word) {
    // A word of fewer than three letters sets nothing and still succeeds.
    for (size_t i = 0; i + 2 < word.size(); ++i)
        if (!Set(static_cast<uint8_t>(word[i]), static_cast<uint8_t>(word[i + 1]),
                 static_cast<uint8_t>(word[i + 2])))
            return false;
    return true;
}

TrigSection& TrigSection::SetLength(size_t length) {
    length_ = length;
    return *this;
}

Bytes TrigSection::Build() const {
    Bytes out(length_, 0);
    // The 4096 limit keeps the read inside the 1024 words; a longer section is filled up with
    // zeros.
    for (size_t i = 0; i < length_ && i < 4096; ++i)
        out[i] = static_cast<uint8_t>(words_[i / 4] >> (8 * (i % 4)));
    out.push_back(0);
    ResumSection(out);
    return out;
}

std::string RusInternal(const std::u16string& text) {
    std::string out;
    for (const char16_t ch : text) {
        // The alphabet is one run in Unicode but two in the internal code, hence the split after
        // п. Other characters keep only their low byte, which leaves ASCII unchanged.
        if (ch >= u'а' && ch <= u'п')
            out.push_back(static_cast<char>(0xA0 + (ch - u'а')));
        else if (ch >= u'р' && ch <= u'я')
            out.push_back(static_cast<char>(0xE0 + (ch - u'р')));
        else
            out.push_back(static_cast<char>(ch));
    }
    return out;
}

} // namespace velt::test
