// Seeded mutation test of the entry notation: random and mutated texts through ParseArticle and
// FormatArticle, and random records through FormatArticle. The run is deterministic; the native
// build's sanitizers report any access outside the records.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "morph/article.h"

namespace {

const char* const kSeeds[] = {
    "abc",
    "abc$12 7  3&2",
    "po~beg$4",
    "po+beg$4&1",
    "a+b+c",
    "abc$12,7",
    "abc&255",
    "w$1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18&3",
    "x$\t1\r\n2\x1A",
    "~",
    "+",
    "$",
    "&",
    "a~b+c$65535 40000",
    "p\xE9re$3",
};

const char kAlphabet[] = "$&+~ \t\r\n\0320123456789abcz-,\x80\xFF";

std::string Mutate(std::string s, std::mt19937& rng) {
    std::uniform_int_distribution<int> op(0, 5);
    std::uniform_int_distribution<int> pick(0, sizeof kAlphabet - 2);
    const int rounds = 1 + static_cast<int>(rng() % 4);
    for (int r = 0; r < rounds; ++r) {
        const size_t pos = s.empty() ? 0 : rng() % (s.size() + 1);
        switch (op(rng)) {
        case 0:
            s.insert(pos, 1, kAlphabet[pick(rng)]);
            break;
        case 1:
            if (!s.empty()) s.erase(pos % s.size(), 1);
            break;
        case 2:
            if (!s.empty()) s[pos % s.size()] = kAlphabet[pick(rng)];
            break;
        case 3:
            s.insert(pos, std::string(rng() % 40, static_cast<char>('a' + rng() % 3)));
            break;
        case 4:
            s.insert(pos, std::to_string(rng() % 100000));
            break;
        default:
            s += s.substr(0, rng() % (s.size() + 1));
            break;
        }
        // Texts never hold a zero byte inside.
        for (char& c : s)
            if (c == 0) c = 'q';
    }
    return s;
}

std::string RandomText(std::mt19937& rng) {
    std::string s(rng() % 120, ' ');
    for (char& c : s) {
        c = (rng() % 3 == 0) ? kAlphabet[rng() % (sizeof kAlphabet - 1)]
                             : static_cast<char>(1 + rng() % 255);
    }
    return s;
}

// The record sits between guard bytes that nothing may change.
struct Guarded {
    uint8_t before[32];
    _VELT_Article article;
    uint8_t after[32];
};

void CheckParsed(const std::string& text) {
    Guarded g;
    std::memset(&g, 0xA5, sizeof g);
    const tagVELTErrorCode rc = ParseArticle(&g.article, text.c_str());
    for (uint8_t b : g.before)
        ASSERT_EQ(b, 0xA5);
    for (uint8_t b : g.after)
        ASSERT_EQ(b, 0xA5);
    ASSERT_TRUE(rc == VELT_OK || rc == VELT_E_BAD_ARGUMENT || rc == VELT_E_TOO_LONG) << rc;
    const _VELT_Article& a = g.article;
    ASSERT_GE(a.classCount, 0);
    ASSERT_LE(a.classCount, 16);
    ASSERT_EQ(a.alignment, 0);
    ASSERT_EQ(a.addInfoIndex, 0);
    ASSERT_EQ(a.groupIndex, 0);
    if (rc != VELT_OK) return;

    ASSERT_EQ(a.wordLength, strnlen(a.word, sizeof a.word));
    ASSERT_LT(a.wordLength, 64);
    ASSERT_EQ(a.prefixLength, strnlen(a.prefix, sizeof a.prefix));
    ASSERT_LT(a.prefixLength, 32);
    ASSERT_NE(a.formNumber, 255);

    // Formatting fits the size it reports and never writes past it.
    uint64_t size = 0;
    ASSERT_EQ(FormatArticle(&a, nullptr, &size), VELT_E_BUFFER_TOO_SMALL);
    ASSERT_GE(size, 2u);
    ASSERT_LE(size, 127u);
    std::string out(size + 8, '#');
    uint64_t room = size;
    ASSERT_EQ(FormatArticle(&a, out.data(), &room), VELT_OK);
    ASSERT_EQ(room, size);
    ASSERT_EQ(std::strlen(out.c_str()) + 1, size);
    for (size_t i = size; i < out.size(); ++i)
        ASSERT_EQ(out[i], '#');
    room = size - 1;
    ASSERT_EQ(FormatArticle(&a, out.data(), &room), VELT_E_BUFFER_TOO_SMALL);
    ASSERT_EQ(out[0], 0);
    room = size;
    ASSERT_EQ(FormatArticle(&a, out.data(), &room), VELT_OK);

    // The text reads back to the same article whenever nothing had to be cut or dropped.
    // Without a prefix the word is written alone: a kept mark or a mark left in the word would
    // split it anew.
    bool exact = a.formNumber == 0;
    if (a.prefixLength == 0 && (a.prefixKept || std::strpbrk(a.word, "+~"))) exact = false;
    const size_t textLen = a.prefixLength == 0 ? a.wordLength
                           : a.prefixKept      ? a.wordLength + 1u
                                               : a.prefixLength + 1u + a.wordLength;
    exact = exact && textLen <= 63;
    size_t classLen = a.classCount ? 1 : 0;
    for (int i = 0; i < a.classCount; ++i) {
        if (a.classes[i] < 0) exact = false;
        classLen += std::to_string(a.classes[i]).size() + (i ? 1 : 0);
    }
    exact = exact && classLen <= 63;
    // Without class numbers an "&" in the text would end the word part.
    if (a.classCount == 0 && (std::strchr(a.word, '&') || std::strchr(a.prefix, '&')))
        exact = false;
    if (!exact) return;
    _VELT_Article b;
    ASSERT_EQ(ParseArticle(&b, out.c_str()), VELT_OK) << out;
    ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << text << " -> " << out;
}

TEST(NotationFuzz, MutatedAndRandomTexts) {
    std::mt19937 rng(20240611);
    for (const char* seed : kSeeds)
        CheckParsed(seed);
    for (int i = 0; i < 40000; ++i) {
        const std::string text =
            (i % 4 == 3) ? RandomText(rng) : Mutate(kSeeds[rng() % std::size(kSeeds)], rng);
        SCOPED_TRACE(i);
        CheckParsed(text);
        if (HasFatalFailure()) return;
    }
}

TEST(NotationFuzz, DamagedRecordsFormatInsideTheirBuffer) {
    std::mt19937 rng(7);
    for (int i = 0; i < 20000; ++i) {
        _VELT_Article a;
        auto* raw = reinterpret_cast<uint8_t*>(&a);
        for (size_t k = 0; k < sizeof a; ++k)
            raw[k] = static_cast<uint8_t>(rng());
        if (i % 2) a.classCount = static_cast<int16_t>(rng() % 20);
        uint64_t size = rng() % 140;
        std::string out(size + 8, '#');
        const uint64_t room = size;
        const tagVELTErrorCode rc = FormatArticle(&a, out.data(), &size);
        ASSERT_TRUE(rc == VELT_OK || rc == VELT_E_BUFFER_TOO_SMALL);
        ASSERT_LE(size, 128u);
        for (size_t k = room; k < out.size(); ++k)
            ASSERT_EQ(out[k], '#') << i;
        if (rc == VELT_OK) {
            ASSERT_EQ(std::strlen(out.c_str()) + 1, size);
        }
    }
}

} // namespace
