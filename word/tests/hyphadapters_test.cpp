// The adapters over fake inner objects: the code maps, the adapters' own codes, the option
// window of CHyph3::Check, and what each passes to its inner object.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "word/hyphadapters.h"

namespace {

// A classic hyphenator whose answers the test sets; marks every letter.
class FakeClassic : public CVELT_IHyphenator {
public:
    using CVELT_IHyphenator::CVELT_IHyphenator;
    // Answers versionCode and not code, so a test can make the version query fail on its own. The
    // numbers are written even then.
    uint16_t GetVersion(uint16_t* a, uint16_t* b, uint16_t* c) override {
        *a = 5, *b = 6, *c = 7;
        return versionCode;
    }
    uint16_t Init() override { return code; }
    uint16_t Terminate() override { return code; }
    uint16_t OpenLang(uint16_t langId, const char* path) override {
        lastLang = langId;
        lastPath = path ? path : "(none)";
        return code;
    }
    // The comma stores the language first and then answers code; the session fake below uses the
    // same form.
    uint16_t CloseLang(uint16_t langId) override { return lastLang = langId, code; }
    uint16_t Hyphenate(const char* word, tagHyphResult* result) override {
        lastWord = word;
        std::memset(result->breaks, 0xFF, std::strlen(word)); // signed -1 widens to 0xFFFFFFFF
        result->caseClass = 2;
        return code;
    }
    // code is the answer of every method but GetVersion; a test sets it to see how the adapter
    // translates it.
    uint16_t code = 0, versionCode = 0;
    uint16_t lastLang = 0;
    std::string lastPath, lastWord;

protected:
    // Protected, so a test cannot delete the fake directly; it goes away through its references.
    ~FakeClassic() = default;
};

class FakeSession : public CVELT_IHyphenator3 {
public:
    using CVELT_IHyphenator3::CVELT_IHyphenator3;
    uint32_t Version(HyphenatorInfo* info) override {
        // Both numbers check the narrowing to 16 bits: 0x00090000 must give the classic caller 9
        // from its upper half, and 0x10004 must give 4 from its lower half.
        info->engineVersion = 0x00090000, info->engineNumber = 0x10004;
        return code;
    }
    uint32_t Init(const HyphenatorParams* p) override { return lastApi = p->apiVersion, code; }
    uint32_t Terminate(uint32_t force) override { return lastForce = force, code; }
    uint32_t SetOptions(uint32_t, uint32_t) override { return code; }
    uint32_t GetOptions(uint32_t, uint32_t*) override { return code; }
    uint32_t OpenLex(const HyphenatorLexIn* in, HyphenatorLexOut* out) override {
        lastType = in->type, lastLang = in->langId;
        out->lexicon = 0x77, out->langId = in->langId;
        return code;
    }
    uint32_t CloseLex(uint64_t lexicon, uint32_t force) override {
        return lastLexicon = lexicon, lastForce = force, code;
    }
    uint32_t Check(const HyphenatorCheckIn* in, HyphenatorCheckOut* out) override {
        // Reads the first lexicon without looking at the count, so the adapter must pass at least
        // one.
        lastLexicon = in->lexicons[0];
        // Marks the whole capacity, far beyond the word, so the test sees whether the adapter
        // stops at the word's length.
        for (uint32_t i = 0; i < out->capacity; ++i)
            out->marks[i] = 0x101; // only the low byte crosses
        out->caseClass = 1;
        return code;
    }
    // lastForce starts at 9, so a 1 seen by a test can only come from a call.
    uint32_t code = 0, lastApi = 0, lastForce = 9, lastType = 0;
    uint16_t lastLang = 0;
    uint64_t lastLexicon = 0;

protected:
    ~FakeSession() = default;
};

TEST(HyphCodeMaps, TranslateBetweenTheSets) {
    // 0 to 3 are the same in both sets and 142 is the classic 4. The other codes here become 2, so
    // the way back loses them: 143 gives 2, and 2 stays 2.
    const struct {
        uint32_t session;
        uint16_t classic;
    } toClassic[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {142, 4}, {143, 2}, {4, 2}, {129, 2}};
    for (const auto& c : toClassic)
        EXPECT_EQ(MapSessionToClassicCode(c.session), c.classic) << c.session;
    // 142 has a meaning only as a session code. Coming from the classic side it is as unknown as
    // 5, and both give 2.
    const struct {
        uint16_t classic;
        uint32_t session;
    } toSession[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 142}, {5, 2}, {142, 2}};
    for (const auto& c : toSession)
        EXPECT_EQ(MapClassicToSessionCode(c.classic), c.session) << c.classic;
}

// A session-style adapter over the classic fake. The fixture keeps its own reference to the fake,
// so tests can set its answers and read what reached it; the adapter is released first.
class Hyph3 : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(NewComponent(&inner, nullptr), VELT_OK);
        ASSERT_EQ(CreateHyph3Adapter(nullptr, &adapter, inner, 1049), VELT_OK);
    }
    void TearDown() override {
        (void)ReleaseAndClear(&adapter);
        (void)ReleaseAndClear(&inner);
    }
    // Marks of a Check on an n-letter word, as 0 and 1.
    std::string Marks(int n, uint32_t* code = nullptr) {
        // The letter is one UTF-16 unit and one byte, 0xE0, in code page 1251, so marks and
        // letters count alike on both sides of the adapter.
        std::u16string word(static_cast<size_t>(n), u'\x0430');
        uint32_t marks[64];
        const HyphenatorCheckIn in{word.c_str(), nullptr, 0};
        HyphenatorCheckOut out{marks, nullptr, 64, 0};
        uint32_t c = adapter->Check(&in, &out);
        if (code) *code = c;
        std::string s;
        // A mark must be the fake's signed byte widened to the full 0xFFFFFFFF. Any other value
        // shows as a question mark, so a byte widened to 255 fails the compare.
        for (int i = 0; i < n; ++i)
            s += marks[i] == 0xFFFFFFFFu ? '1' : marks[i] == 0 ? '0' : '?';
        return s;
    }
    FakeClassic* inner = nullptr;
    CHyph3* adapter = nullptr;
};

TEST_F(Hyph3, CopiesOnlyTheMarksInsideTheOptionWindow) {
    EXPECT_EQ(Marks(10), "1111111111");
    EXPECT_EQ(inner->lastWord, std::string(10, '\xE0')) << "converted to code page 1251";
    // The three options work together: with 3, 2 and 2 a word of ten letters loses two marks in
    // front and one behind.
    EXPECT_EQ(adapter->SetOptions(2, 3), 0u);
    EXPECT_EQ(adapter->SetOptions(3, 2), 0u);
    EXPECT_EQ(adapter->SetOptions(4, 2), 0u);
    EXPECT_EQ(adapter->SetOptions(1, 99), 0u) << "ignored";
    EXPECT_EQ(Marks(10), "0011111110") << "positions 2 to 8";
    // With option 2 at 10, the word's own length, no mark is left.
    EXPECT_EQ(adapter->SetOptions(2, 10), 0u);
    EXPECT_EQ(Marks(10), "0000000000");
    // Counts beyond the word mark nothing (and never index outside it).
    EXPECT_EQ(adapter->SetOptions(2, 0), 0u);
    EXPECT_EQ(adapter->SetOptions(3, 50), 0u);
    EXPECT_EQ(Marks(10), "0000000000");
    // Back to 0, so that option 4 alone has to empty the marks in the next check, as option 3 did
    // in the last one.
    EXPECT_EQ(adapter->SetOptions(3, 0), 0u);
    EXPECT_EQ(adapter->SetOptions(4, 50), 0u);
    EXPECT_EQ(Marks(10), "0000000000");
    uint32_t value = 0;
    // The count is kept as it was given, though it is larger than the word.
    EXPECT_EQ(adapter->GetOptions(4, &value), 0u);
    EXPECT_EQ(value, 50u);
    // The 99 set above was dropped: option 1 reads as 0, and both calls still answer 0.
    EXPECT_EQ(adapter->GetOptions(1, &value), 0u);
    EXPECT_EQ(value, 0u);
}

TEST_F(Hyph3, AnswersItsOwnCodes) {
    uint32_t code = 0;
    Marks(64, &code);
    EXPECT_EQ(code, 143u);
    std::u16string word = u"\x0430\x0431";
    uint32_t marks[2];
    const HyphenatorCheckIn in{word.c_str(), nullptr, 0};
    // Two letters and room for two marks: the capacity has to be larger than the word, so this is
    // refused like 64 letters with room for 64.
    HyphenatorCheckOut small{marks, nullptr, 2, 0};
    EXPECT_EQ(adapter->Check(&in, &small), 143u) << "no room for more marks than letters";
    const HyphenatorCheckIn none{nullptr, nullptr, 0};
    EXPECT_EQ(adapter->Check(&none, &small), 2u);
    inner->code = 4;
    Marks(3, &code);
    EXPECT_EQ(code, 142u);
    inner->code = 7;
    Marks(3, &code);
    EXPECT_EQ(code, 2u);
    // The top byte asks for version 2. The inner object still answers 7, which would come out as
    // 2, so the 5 is the adapter's own refusal.
    const HyphenatorParams v2{0x02000000, 0};
    EXPECT_EQ(adapter->Init(&v2), 5u);
}

TEST_F(Hyph3, VersionAlwaysAnswersZero) {
    // The inner query reports a failure, yet the adapter answers 0 and still uses the numbers it
    // was given.
    inner->versionCode = 2;
    char16_t text[4] = {u'x', u'x', u'x', u'x'};
    HyphenatorInfo info{text, 0, 0, 0, 4, 9};
    EXPECT_EQ(adapter->Version(&info), 0u);
    EXPECT_EQ(text[0], 0);
    EXPECT_EQ(info.apiVersion, kHyphApiVersion3);
    // The inner 5, 6, 7 becomes 0x50000 and 6; the third number appears in neither field.
    EXPECT_EQ(info.engineVersion, 5u << 16);
    EXPECT_EQ(info.engineNumber, 6u);
    EXPECT_EQ(info.capabilities, 0u);
}

TEST_F(Hyph3, OpensOnlyHyphenationLexicons) {
    const HyphenatorLexIn other{u"C:\\x.lex", 0, 2, 1049};
    HyphenatorLexOut out{nullptr, 0, 0, 9, 9, 0};
    EXPECT_EQ(adapter->OpenLex(&other, &out), 2u);
    const HyphenatorLexIn lexicon{u"C:\\x.lex", 0, 4, 1049};
    EXPECT_EQ(adapter->OpenLex(&lexicon, &out), 0u);
    EXPECT_EQ(inner->lastPath, "C:\\x.lex");
    // The classic fake hands out no lexicon number, so this 1 is the adapter's own.
    EXPECT_EQ(out.lexicon, 1u);
    EXPECT_EQ(out.readOnly, 1u);
    EXPECT_EQ(out.version, 0u);
    EXPECT_EQ(out.langId, 1049);
    // Cleared so that the 1049 below must come from CloseLex. That call names no language, so the
    // adapter has to remember the one it opened. It is given 0 and not the 1 from OpenLex, and
    // still closes.
    inner->lastLang = 0;
    EXPECT_EQ(adapter->CloseLex(0, 0), 0u);
    EXPECT_EQ(inner->lastLang, 1049) << "the remembered language";
}

// The other direction: a classic-style adapter over the session fake. It has to hold the lexicon
// that OpenLang opened, because classic calls do not carry one.
class Hyph : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(NewComponent(&inner, nullptr), VELT_OK);
        ASSERT_EQ(CreateHyphAdapter(nullptr, &adapter, inner, 1049), VELT_OK);
    }
    void TearDown() override {
        (void)ReleaseAndClear(&adapter);
        (void)ReleaseAndClear(&inner);
    }
    FakeSession* inner = nullptr;
    CHyph* adapter = nullptr;
};

TEST_F(Hyph, NeedsAnOpenLexiconAndAShortWord) {
    tagHyphResult result{};
    EXPECT_EQ(adapter->Hyphenate("word", &result), 2) << "8 mapped";
    EXPECT_EQ(adapter->OpenLang(1049, nullptr), 0);
    EXPECT_EQ(inner->lastType, 4u);
    EXPECT_EQ(adapter->Hyphenate(std::string(64, 'a').c_str(), &result), 2) << "143 mapped";
    EXPECT_EQ(adapter->Hyphenate(nullptr, &result), 2);
    EXPECT_EQ(adapter->Hyphenate("word", nullptr), 2);
    ASSERT_EQ(adapter->Hyphenate("word", &result), 0);
    EXPECT_EQ(inner->lastLexicon, 0x77u);
    EXPECT_EQ(result.breaks[0], 1) << "the low byte of 0x101";
    // Five marks cross for four letters, at 0 to 4. The fake set all of its capacity, so the zero
    // at 5 shows where the adapter stops.
    EXPECT_EQ(result.breaks[4], 1) << "positions up to the word's length";
    EXPECT_EQ(result.breaks[5], 0);
    EXPECT_EQ(result.caseClass, 1);
    inner->code = 142;
    EXPECT_EQ(adapter->Hyphenate("word", &result), 4);
    // Set back, or CloseLang would answer the mapped error as well.
    inner->code = 0;
    EXPECT_EQ(adapter->CloseLang(1049), 0);
    EXPECT_EQ(inner->lastLexicon, 0x77u);
    EXPECT_EQ(inner->lastForce, 1u);
    // The same call that succeeded above is refused again, because CloseLang makes the adapter
    // forget its lexicon.
    EXPECT_EQ(adapter->Hyphenate("word", &result), 2) << "closed";
}

TEST_F(Hyph, PassesTheSessionVersionAndInit) {
    // Starts as ones, so the third number, for which the session set has no counterpart, must
    // really be written as 0.
    uint16_t v[3] = {1, 1, 1};
    EXPECT_EQ(adapter->GetVersion(&v[0], &v[1], &v[2]), 0);
    EXPECT_EQ(v[0], 9);
    EXPECT_EQ(v[1], 4);
    EXPECT_EQ(v[2], 0);
    EXPECT_EQ(adapter->Init(), 0);
    EXPECT_EQ(inner->lastApi, kHyphApiVersion3);
    EXPECT_EQ(adapter->Terminate(), 0);
    EXPECT_EQ(inner->lastForce, 1u);
}

TEST(HyphAdapters, NeedAnInnerObject) {
    // A pointer that is not null, so the check shows that a refused call clears it. It is never
    // followed.
    CHyph3* a = reinterpret_cast<CHyph3*>(1);
    EXPECT_EQ(CreateHyph3Adapter(nullptr, &a, nullptr, 0), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(a, nullptr);
    CHyph* b = reinterpret_cast<CHyph*>(1);
    EXPECT_EQ(CreateHyphAdapter(nullptr, &b, nullptr, 0), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(b, nullptr);
}

} // namespace

namespace {

// The session words' table conversion gives what the general conversion gives, for every
// character of the single-byte code pages the hyphenators meet.
TEST(HyphAnsiEncoder, AgreesWithTheGeneralConversion) {
    for (uint32_t codePage : {1251u, 1250u, 1252u, 866u}) {
        SCOPED_TRACE(codePage);
        HyphAnsiEncoder encoder;
        encoder.SetCodePage(codePage);
        // Counted and checked once, so a broken table gives one failure and not thousands.
        int differences = 0;
        // Starts at 1 because 0 would end the text. The range includes single surrogates, where
        // both conversions must agree as well.
        for (uint32_t u = 1; u <= 0xFFFF; ++u) {
            // The letter in front puts the tested character second, so a refusal comes after
            // something was already converted.
            const char16_t text[3] = {u'a', static_cast<char16_t>(u), 0};
            char a[8], b[8];
            bool ok = encoder.Encode(a, sizeof a, text);
            bool expected = HyphWideToAnsi(b, sizeof b, text, codePage);
            // The texts are compared only when both conversions succeed; after a refusal it is
            // enough that both refuse.
            if (ok != expected || (ok && std::strcmp(a, b) != 0)) ++differences;
        }
        EXPECT_EQ(differences, 0);
        // Room for two letters and the closing zero: "ab" fits exactly, "abc" is one byte too long
        // and must leave an empty string.
        char small[3];
        EXPECT_FALSE(encoder.Encode(small, sizeof small, u"abc")) << "refused, not cut";
        EXPECT_STREQ(small, "");
        EXPECT_TRUE(encoder.Encode(small, sizeof small, u"ab"));
        EXPECT_STREQ(small, "ab");
    }
}

} // namespace
