// The German prefix packing: the marker of a stored word and the article's prefix fields, the
// limits of the word and prefix, the factory's kinds, a seeded round trip of whole blocks against
// the marker convention written out here, and a seeded run over damaged blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/componentids.h"
#include "store/packprefix.h"
#include "store/writers/random.h"

namespace {

using Bytes = std::vector<uint8_t>;

_VELT_Article Article(const std::string& word, const std::string& prefix = "", int16_t kept = 0) {
    _VELT_Article a = {};
    std::memcpy(a.word, word.data(), word.size());
    a.wordLength = static_cast<uint8_t>(word.size());
    std::memcpy(a.prefix, prefix.data(), prefix.size());
    a.prefixLength = static_cast<uint8_t>(prefix.size());
    a.prefixKept = kept;
    a.classCount = 1;
    a.classes[0] = 160;
    a.addInfoIndex = -1;
    return a;
}

// The prefix packer and unpacker over the West European pair, made by the prefix factory.
class PackPrefixTest : public ::testing::Test {
protected:
    void SetUp() override {
        live_ = VeltLiveReferences();
        CVELT_IFactory* euro = nullptr;
        ASSERT_EQ(CreateFactoryPackEuro(nullptr, &euro, nullptr), VELT_OK);
        ASSERT_EQ(CreateFactoryPackPrefix(nullptr, &factory_, euro), VELT_OK);
        ReleaseAndClear(&euro); // the prefix factory keeps its own
        CVELT_IUnknown* made = nullptr;
        ASSERT_EQ(factory_->CreateInstance(nullptr, VELT_CID_PACKER, &made, nullptr), VELT_OK);
        pack_ = static_cast<CVELT_PackPrefix*>(static_cast<CVELT_IPack*>(made));
        ASSERT_EQ(factory_->CreateInstance(nullptr, VELT_CID_UNPACKER, &made, nullptr), VELT_OK);
        unpack_ = static_cast<CVELT_UnPackPrefix*>(static_cast<CVELT_IUnPack*>(made));
    }
    void TearDown() override {
        ReleaseAndClear(&pack_);
        ReleaseAndClear(&unpack_);
        ReleaseAndClear(&factory_);
        EXPECT_EQ(VeltLiveReferences(), live_);
    }
    // One block of the articles through a packer; the Put answers in `results`.
    static Bytes PackAll(CVELT_IPack* pack, std::vector<_VELT_Article> articles,
                         std::vector<tagVELTErrorCode>* results = nullptr) {
        Bytes block(1024, 0);
        tagPackCursor cursor;
        EXPECT_EQ(pack->Begin(&cursor, block.data(), static_cast<uint16_t>(block.size())), VELT_OK);
        for (_VELT_Article& a : articles) {
            const tagVELTErrorCode result = pack->Put(&cursor, &a);
            if (results) results->push_back(result);
        }
        block.resize(static_cast<size_t>(cursor.position - cursor.blockStart));
        return block;
    }
    std::vector<_VELT_Article> UnpackAll(const Bytes& block) {
        std::vector<_VELT_Article> out;
        tagPackCursor cursor;
        EXPECT_EQ(unpack_->Begin(&cursor, block.data(), static_cast<uint16_t>(block.size())),
                  VELT_OK);
        for (int guard = 0; guard < 100; ++guard) {
            _VELT_Article a = {};
            if (unpack_->Next(&cursor, &a) != VELT_OK) break;
            out.push_back(a);
        }
        return out;
    }
    // The stored text of a packed article: the inner unpacker reads the marker as letters.
    std::string Stored(const Bytes& block) {
        tagPackCursor cursor;
        EXPECT_EQ(
            unpack_->Inner()->Begin(&cursor, block.data(), static_cast<uint16_t>(block.size())),
            VELT_OK);
        _VELT_Article a = {};
        EXPECT_EQ(unpack_->Inner()->Next(&cursor, &a), VELT_OK);
        return a.word;
    }

    int32_t live_ = 0;
    CVELT_IFactory* factory_ = nullptr;
    CVELT_PackPrefix* pack_ = nullptr;
    CVELT_UnPackPrefix* unpack_ = nullptr;
};

TEST_F(PackPrefixTest, MarkersRoundTripThroughTheArticlesPrefixFields) {
    const struct {
        const char* stored;
        const char* word;
        const char* prefix;
        int16_t kept;
    } kCases[] = {
        {"ver>mach", "vermach", "ver", 1}, {"geh<aus", "geh", "aus", 0},
        {"ab>c<d", "abc<d", "ab", 1},                                // split at the ">" only
        {"mach", "mach", "", 0},           {">mach", "mach", "", 1}, // an empty kept prefix
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.stored);
        // Stored through the inner packer as letters, read through the prefix unpacker.
        const Bytes block = PackAll(pack_->Inner(), {Article(c.stored)});
        const std::vector<_VELT_Article> read = UnpackAll(block);
        ASSERT_EQ(read.size(), 1u);
        EXPECT_STREQ(read[0].word, c.word);
        EXPECT_EQ(read[0].wordLength, std::strlen(c.word));
        EXPECT_STREQ(read[0].prefix, c.prefix);
        EXPECT_EQ(read[0].prefixLength, std::strlen(c.prefix));
        EXPECT_EQ(read[0].prefixKept, c.kept);
        // Packing what was read stores the same text again (an empty prefix has no marker).
        if (c.prefix[0]) {
            _VELT_Article again = read[0];
            const _VELT_Article before = again;
            EXPECT_EQ(Stored(PackAll(pack_, {again})), c.stored);
            EXPECT_EQ(std::memcmp(&again, &before, sizeof again), 0); // the caller's is unchanged
        }
    }
}

TEST_F(PackPrefixTest, APrefixFieldHoldsAtMostThirtyOneLetters) {
    const std::string stored = std::string(40, 'p') + ">" + "mach";
    const std::vector<_VELT_Article> read = UnpackAll(PackAll(pack_->Inner(), {Article(stored)}));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].prefixLength, 31);
    EXPECT_EQ(std::string(read[0].prefix), std::string(31, 'p'));
    EXPECT_EQ(read[0].wordLength, 44);
    const std::string apart = "mach<" + std::string(40, 'q');
    const std::vector<_VELT_Article> readApart =
        UnpackAll(PackAll(pack_->Inner(), {Article(apart)}));
    ASSERT_EQ(readApart.size(), 1u);
    EXPECT_EQ(readApart[0].prefixLength, 31);
    EXPECT_EQ(readApart[0].wordLength, 4);
}

TEST_F(PackPrefixTest, WordsAndMarkersOfMoreThanSixtyThreeLettersAreRefused) {
    const struct {
        const char* name;
        _VELT_Article article;
        tagVELTErrorCode result;
    } kCases[] = {
        {"kept, 62 letters", Article(std::string(62, 'a'), "ab", 1), VELT_OK},
        {"kept, 63 letters", Article(std::string(63, 'a'), "ab", 1), VELT_E_TOO_LONG},
        {"apart, 62 with the marker", Article(std::string(59, 'a'), "ab", 0), VELT_OK},
        {"apart, 63 with the prefix", Article(std::string(61, 'a'), "ab", 0), VELT_E_TOO_LONG},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<tagVELTErrorCode> results;
        const Bytes block = PackAll(pack_, {c.article}, &results);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0], c.result);
        if (c.result != VELT_OK) {
            EXPECT_TRUE(block.empty());
        }
    }
}

TEST_F(PackPrefixTest, WithoutPrefixThePackingIsTheWestEuropeanOne) {
    const std::vector<_VELT_Article> articles = {Article("haus"), Article("hausen"),
                                                 Article("tuer")};
    EXPECT_EQ(PackAll(pack_, articles), PackAll(pack_->Inner(), articles));
}

TEST_F(PackPrefixTest, ModesKindsAndTheKeyLetters) {
    EXPECT_EQ(pack_->SetMode(VELT_PACK_MODE_VALUES), VELT_OK);
    int32_t mode = 0;
    EXPECT_EQ(pack_->Inner()->GetMode(&mode), VELT_OK);
    EXPECT_EQ(mode, VELT_PACK_MODE_VALUES);
    EXPECT_EQ(pack_->GetMode(nullptr), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(unpack_->SetMode(VELT_PACK_MODE_VALUES), VELT_OK);
    mode = 0;
    EXPECT_EQ(unpack_->GetMode(&mode), VELT_OK);
    EXPECT_EQ(mode, VELT_PACK_MODE_VALUES);
    EXPECT_EQ(unpack_->GetMode(nullptr), VELT_E_BAD_ARGUMENT);

    CVELT_IUnknown* other = reinterpret_cast<CVELT_IUnknown*>(1);
    EXPECT_EQ(factory_->CreateInstance(nullptr, 11, &other, nullptr), VELT_E_NO_INTERFACE);
    EXPECT_EQ(other, nullptr);

    // The keys the prefix unpacker decodes are not the inner letters.
    void* out = nullptr;
    SetQueryMarker(&out);
    EXPECT_EQ(unpack_->QueryInterface(VELT_IID_KEY_LETTERS, &out), VELT_E_NO_INTERFACE);
    out = nullptr;
    SetQueryMarker(&out);
    EXPECT_EQ(unpack_->Inner()->QueryInterface(VELT_IID_KEY_LETTERS, &out), VELT_OK);
    static_cast<CVELT_IUnknown*>(out)->Release();
    // A key with a marker decodes into the prefix fields.
    const uint8_t key[] = {0xF6, 0xE5, 0xF2, 0xBE, 0xED, 0xE1, 0xE3, 0xE8, 0}; // ver>mach
    _VELT_Article a = {};
    ASSERT_EQ(unpack_->DecodeKey(key, &a), 1);
    EXPECT_STREQ(a.word, "vermach");
    EXPECT_STREQ(a.prefix, "ver");
    EXPECT_EQ(unpack_->DecodeKey(nullptr, &a), 0);
}

TEST(PackPrefixMarker, JoinAndSplitAreInverse) {
    const struct {
        _VELT_Article article;
        const char* stored;
    } kCases[] = {
        {Article("vermach", "ver", 1), "ver>mach"},
        {Article("geh", "aus", 0), "geh<aus"},
    };
    for (const auto& c : kCases) {
        _VELT_Article a = c.article;
        ASSERT_EQ(JoinPrefixMarker(&a), 1);
        EXPECT_STREQ(a.word, c.stored);
        EXPECT_EQ(a.wordLength, std::strlen(c.stored));
        EXPECT_EQ(a.prefixLength, 0);
        EXPECT_EQ(a.prefixKept, 0);
        ASSERT_EQ(SplitPrefixMarker(&a), 1);
        EXPECT_EQ(std::memcmp(&a, &c.article, sizeof a), 0) << c.stored;
    }
}

// Damaged blocks through the prefix unpacker: an answer for each, and words and prefixes that
// stay within their fields and lengths.
TEST_F(PackPrefixTest, SeededMutationsOfBlocksKeepTheFieldsWithinTheirLengths) {
    velt::test::Random random(0x9E1F);
    const char* const words[] = {"ver>mach", "geh<aus", "ab>c<d", "haus", "x>", "<y"};
    for (int run = 0; run < 300; ++run) {
        std::vector<_VELT_Article> articles;
        for (size_t n = 1 + random.Below(5); n > 0; --n) {
            std::string word = words[random.Below(std::size(words))];
            word += std::string(random.Below(50), static_cast<char>('a' + random.Below(26)));
            if (word.size() > 63) word.resize(63);
            articles.push_back(Article(word));
        }
        Bytes block = PackAll(pack_->Inner(), articles);
        for (size_t flips = random.Below(4); flips > 0 && !block.empty(); --flips)
            block[random.Below(block.size())] = static_cast<uint8_t>(random.Next());
        for (const _VELT_Article& a : UnpackAll(block)) {
            ASSERT_LE(a.wordLength, 63);
            ASSERT_EQ(std::strlen(a.word), a.wordLength);
            ASSERT_LE(a.prefixLength, 31);
            ASSERT_EQ(std::strlen(a.prefix), a.prefixLength);
        }
    }
}

// The stored text of an article by the marker convention, written apart from the packer: a kept
// prefix is the word's first letters, followed by ">" and the rest; an apart prefix follows the
// word after "<".
std::string MarkedText(const _VELT_Article& a) {
    const std::string word(a.word, a.wordLength), prefix(a.prefix, a.prefixLength);
    if (prefix.empty()) return word;
    if (a.prefixKept) return prefix + ">" + word.substr(prefix.size());
    return word + "<" + prefix;
}

// Whole blocks of random articles (prefixes kept, apart or none, sharing their first letters so
// the front coding meets the markers) through the prefix pair: the blocks hold the marked texts
// in their order, and every field reads back as it was packed, through Next and DecodeKey.
TEST_F(PackPrefixTest, SeededBlocksStoreTheMarkedTextsAndReadBackEveryField) {
    velt::test::Random random(0x53B);
    const auto letters = [&](size_t n) {
        std::string text;
        for (size_t i = 0; i < n; ++i)
            text += "aberv"[random.Below(5)];
        return text;
    };
    for (int run = 0; run < 400; ++run) {
        std::vector<_VELT_Article> articles;
        for (size_t n = 1 + random.Below(8); n > 0; --n) {
            const std::string prefix =
                random.OneIn(4) ? "" : letters(1 + random.Below(random.OneIn(8) ? 31 : 5));
            const int16_t kept = prefix.empty() ? 0 : static_cast<int16_t>(random.Below(2));
            const std::string rest = letters(1 + random.Below(8));
            _VELT_Article a = Article(kept ? prefix + rest : rest, prefix, kept);
            a.classCount = static_cast<int16_t>(1 + random.Below(4));
            for (int16_t c = 0; c < a.classCount; ++c)
                a.classes[c] = static_cast<int16_t>(random.Below(c == 0 ? 900 : 120));
            articles.push_back(a);
        }
        // A vocabulary's blocks are in the order of their stored texts.
        std::stable_sort(articles.begin(), articles.end(),
                         [](const _VELT_Article& x, const _VELT_Article& y) {
                             return MarkedText(x) < MarkedText(y);
                         });
        std::vector<tagVELTErrorCode> results;
        const std::vector<_VELT_Article> before = articles;
        const Bytes block = PackAll(pack_, articles, &results);
        ASSERT_EQ(results, std::vector<tagVELTErrorCode>(articles.size(), VELT_OK));

        tagPackCursor cursor;
        ASSERT_EQ(
            unpack_->Inner()->Begin(&cursor, block.data(), static_cast<uint16_t>(block.size())),
            VELT_OK);
        const std::vector<_VELT_Article> read = UnpackAll(block);
        ASSERT_EQ(read.size(), before.size());
        for (size_t i = 0; i < before.size(); ++i) {
            const _VELT_Article& want = before[i];
            SCOPED_TRACE(MarkedText(want));
            _VELT_Article stored = {};
            ASSERT_EQ(unpack_->Inner()->Next(&cursor, &stored), VELT_OK);
            EXPECT_EQ(std::string(stored.word), MarkedText(want));
            const _VELT_Article& got = read[i];
            EXPECT_EQ(std::string(got.word, got.wordLength), std::string(want.word));
            EXPECT_EQ(std::strlen(got.word), got.wordLength);
            EXPECT_EQ(std::string(got.prefix), std::string(want.prefix));
            EXPECT_EQ(got.prefixLength, want.prefixLength);
            EXPECT_EQ(got.prefixKept, want.prefixKept);
            EXPECT_EQ(got.classCount, want.classCount);
            EXPECT_EQ(std::memcmp(got.classes, want.classes,
                                  sizeof(int16_t) * static_cast<size_t>(want.classCount)),
                      0);
        }
        // The block's first word is its key.
        _VELT_Article key = {};
        ASSERT_EQ(unpack_->DecodeKey(block.data(), &key), 1);
        EXPECT_STREQ(key.word, before[0].word);
        EXPECT_STREQ(key.prefix, before[0].prefix);
        EXPECT_EQ(key.prefixKept, before[0].prefixKept);
    }
}

} // namespace
