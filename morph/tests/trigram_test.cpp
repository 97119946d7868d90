#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "store/charclass/charclass.h"
#include "morph/langobject.h"
#include "morph/trigram.h"
#include "store/container/section.h"
#include "store/container/storage.h"
#include "store/writers/langfixture.h"
#include "store/writers/lexwriter.h"
#include "store/writers/memfile.h"
#include "store/writers/scratch.h"
#include "store/writers/trigramwriter.h"

using namespace velt::test;

namespace {

struct WordCase {
    const char* word;
    tagVELTErrorCode expected;
};

struct PositionCase {
    const char* word;
    uint16_t position;
    tagVELTErrorCode expected;
};

class TrigramTest : public ::testing::Test {
protected:
    void SetUp() override { start_ = VeltLiveReferences(); }
    void TearDown() override {
        for (CVELT_3Gram*& model : models_)
            ReleaseAndClear(&model);
        for (auto& [langId, object] : objects_) {
            // Never opened or already closed: either answer will do.
            (void)object->Close();
            ReleaseAndClear(&object);
        }
        EXPECT_EQ(VeltLiveReferences(), start_);
    }

    // One language object per LANGID, with the real trigram factory in its slot.
    TestLanguageObject* Lang(uint16_t langId) {
        TestLanguageObject*& object = objects_[langId];
        if (!object) {
            EXPECT_EQ(CreateTestObject(&object, langId), VELT_OK);
            object->trigram = CreateFactory3Gram;
        }
        return object;
    }

    // The character class's alphabet, which a model built from nothing takes.
    std::string ClassLetters(uint16_t langId) {
        void* found = nullptr;
        EXPECT_EQ(Lang(langId)->QueryInterface(VELT_CID_CHAR, &found), VELT_OK);
        auto* chars = static_cast<CVELT_IChar*>(found);
        char letters[64] = {};
        uint32_t size = sizeof letters;
        EXPECT_EQ(chars->GetAlphabet(letters, &size, 1), VELT_OK);
        chars->Release();
        return letters;
    }

    CVELT_Factory3Gram* Factory(uint16_t langId) {
        CVELT_IFactory* factory = nullptr;
        EXPECT_EQ(CreateFactory3Gram(nullptr, &factory, Lang(langId)), VELT_OK);
        return static_cast<CVELT_Factory3Gram*>(factory);
    }

    // Loads a model from section bytes handed to the factory as its private file. The model
    // is released at the end of the test.
    tagVELTErrorCode Load(const Bytes& section, CVELT_3Gram** out, uint16_t langId = 1033) {
        *out = nullptr;
        MemoryFile* file = MemoryFile::Make(section);
        CVELT_Factory3Gram* factory = Factory(langId);
        OpenDescriptor descriptor{VELT_REQ_TRIGRAM, VELT_STORAGE_PRIVATE,
                                  reinterpret_cast<const char*>(file), 0};
        CVELT_IUnknown* made = nullptr;
        const tagVELTErrorCode result =
            factory->CreateInstance(nullptr, VELT_CID_TRIGRAM, &made, &descriptor);
        ReleaseAndClear(&factory);
        ReleaseAndClear(&file);
        if (made) {
            *out = static_cast<CVELT_3Gram*>(made);
            models_.push_back(*out);
        }
        return result;
    }

    CVELT_3Gram* Loaded(const Bytes& section, uint16_t langId = 1033) {
        CVELT_3Gram* model = nullptr;
        EXPECT_EQ(Load(section, &model, langId), VELT_OK);
        return model;
    }

    // A model built from nothing over the language's alphabet, with both tables allocated.
    CVELT_3Gram* Empty(uint16_t langId = 1033) {
        CVELT_Factory3Gram* factory = Factory(langId);
        CVELT_IUnknown* made = nullptr;
        EXPECT_EQ(factory->CreateInstance(nullptr, VELT_CID_TRIGRAM, &made, nullptr), VELT_OK);
        ReleaseAndClear(&factory);
        auto* model = static_cast<CVELT_3Gram*>(made);
        if (!model) return nullptr;
        models_.push_back(model);
        EXPECT_EQ(model->ResetWordTable(0), VELT_OK);
        EXPECT_EQ(model->ResetPositionTable(0), VELT_OK);
        return model;
    }

    static Bytes Written(CVELT_3Gram* model, const char* extra = nullptr) {
        MemoryFile* file = MemoryFile::Make();
        EXPECT_EQ(model->WriteSection(file, extra), VELT_OK);
        Bytes bytes = file->bytes;
        ReleaseAndClear(&file);
        return bytes;
    }

    static Bytes WordTable(const CVELT_3Gram* model) {
        if (!model->WordTable()) return {};
        return Bytes(model->WordTable(), model->WordTable() + model->TableSize());
    }
    static Bytes PositionTable(const CVELT_3Gram* model) {
        if (!model->PositionTable()) return {};
        return Bytes(model->PositionTable(), model->PositionTable() + model->TableSize());
    }

    static void ExpectWords(CVELT_3Gram* model, const std::vector<WordCase>& cases) {
        for (const WordCase& c : cases)
            EXPECT_EQ(model->CheckWord(c.word), c.expected) << '"' << c.word << '"';
    }

    int32_t start_ = 0;
    std::map<uint16_t, TestLanguageObject*> objects_;
    std::vector<CVELT_3Gram*> models_;
};

// ---- words ----

TEST_F(TrigramTest, AModelBuiltFromNothingLearnsWordsWithTheirClosingBoundaries) {
    CVELT_Factory3Gram* factory = Factory(1033);
    CVELT_IUnknown* made = nullptr;
    ASSERT_EQ(factory->CreateInstance(nullptr, VELT_CID_TRIGRAM, &made, nullptr), VELT_OK);
    ReleaseAndClear(&factory);
    auto* model = static_cast<CVELT_3Gram*>(made);
    models_.push_back(model);

    // The character class's alphabet with the boundary code 0 in front of its letters.
    const std::string letters = ClassLetters(1033);
    const uint32_t n = static_cast<uint32_t>(letters.size() + 1);
    EXPECT_EQ(model->Alphabet(), letters);
    EXPECT_EQ(model->CodeCount(), n);
    EXPECT_EQ(model->BitCount(), n * n * n);
    EXPECT_EQ(model->TableSize(), (n * n * n + 7) / 8);
    EXPECT_EQ(model->Version(), 0);
    EXPECT_EQ(model->LangId(), 1033);
    EXPECT_EQ(model->LetterCode(0), 0);
    for (size_t i = 0; i < letters.size(); ++i)
        EXPECT_EQ(model->LetterCode(static_cast<uint8_t>(letters[i])), i + 1) << i;
    ASSERT_NE(letters.find('-'), std::string::npos); // a letter of this alphabet
    EXPECT_EQ(model->LetterCode('4'), VELT_3GRAM_NOT_LETTER);

    // No tables yet.
    EXPECT_EQ(model->CheckWord("cat"), VELT_E_NOT_SUPPORTED);
    EXPECT_EQ(model->LearnWord("cat"), VELT_E_NOT_SUPPORTED);
    EXPECT_EQ(model->CheckPosition("cat", 1), VELT_E_NOT_SUPPORTED);
    EXPECT_EQ(model->LearnPosition("cat", 1), VELT_E_NOT_SUPPORTED);

    ASSERT_EQ(model->ResetWordTable(0), VELT_OK);
    EXPECT_EQ(WordTable(model), Bytes(model->TableSize(), 0));
    EXPECT_EQ(model->LearnWord("cat"), VELT_OK);
    EXPECT_EQ(model->LearnWord("cart"), VELT_OK);
    ExpectWords(model, {
                           {"cat", VELT_OK},
                           {"cart", VELT_OK},
                           {"", VELT_OK},
                           // "r" was never followed by the end of a word.
                           {"car", VELT_E_TRIGRAM},
                           {"ca", VELT_E_TRIGRAM},
                           {"cot", VELT_E_TRIGRAM},
                           {"tac", VELT_E_TRIGRAM},
                           // A letter outside the model.
                           {"c4t", VELT_E_TRIGRAM},
                           {"cat4", VELT_E_TRIGRAM},
                       });
    EXPECT_EQ(model->CheckWord(nullptr), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(model->LearnWord(nullptr), VELT_E_BAD_ARGUMENT);

    // Learning a word with a foreign letter keeps the trigrams it can.
    EXPECT_EQ(model->LearnWord("do4g"), VELT_OK);
    EXPECT_EQ(model->CheckWord("do4g"), VELT_E_TRIGRAM);

    // Three bits per learned word of three letters: the tables hold exactly the trigrams.
    ASSERT_EQ(model->ResetWordTable(0), VELT_OK);
    EXPECT_EQ(model->CheckWord("cat"), VELT_E_TRIGRAM);
    EXPECT_EQ(model->LearnWord("cat"), VELT_OK);
    int bits = 0;
    for (uint8_t b : WordTable(model))
        bits += __builtin_popcount(b);
    EXPECT_EQ(bits, 3);
    // The index of "c", "a", "t" in the table.
    const uint32_t c = model->LetterCode('c'), a = model->LetterCode('a'),
                   t = model->LetterCode('t');
    const uint32_t index = (c * n + a) * n + t;
    EXPECT_TRUE(model->WordTable()[index / 8] & (1u << (index % 8)));

    EXPECT_EQ(model->ResetWordTable(1), VELT_OK);
    EXPECT_EQ(model->WordTable(), nullptr);
    EXPECT_EQ(model->CheckWord("cat"), VELT_E_NOT_SUPPORTED);
}

TEST_F(TrigramTest, OnlyTheFirst63LettersOfAWordCount) {
    CVELT_3Gram* model = Empty();
    ASSERT_NE(model, nullptr);
    std::string word;
    for (int i = 0; i < 63; ++i)
        word.push_back(static_cast<char>('a' + (i * 7) % 26));
    ASSERT_EQ(model->LearnWord(word.c_str()), VELT_OK);
    EXPECT_EQ(model->CheckWord(word.c_str()), VELT_OK);
    // What follows the 63rd letter is not seen, not even letters outside the model...
    EXPECT_EQ(model->CheckWord((word + "4444").c_str()), VELT_OK);
    EXPECT_EQ(model->CheckWord((word + word).c_str()), VELT_OK);
    // ...and a longer word learns only its first 63 letters with the boundaries after them.
    std::string other = word;
    other[62] = other[62] == 'q' ? 'r' : 'q';
    EXPECT_EQ(model->CheckWord(other.c_str()), VELT_E_TRIGRAM);
    EXPECT_EQ(model->LearnWord((other + "zzzz").c_str()), VELT_OK);
    EXPECT_EQ(model->CheckWord(other.c_str()), VELT_OK);
    EXPECT_EQ(model->CheckWord((other + "zzzz").c_str()), VELT_OK);
    EXPECT_EQ(model->CheckWord(other.substr(0, 62).c_str()), VELT_E_TRIGRAM);
}

TEST_F(TrigramTest, AHyphenLeavesTheThreeTrigramsThatContainItUnchecked) {
    GramSection section; // a-z without the hyphen
    section.tableB = section.EmptyTable();
    section.tableA = section.EmptyTable();
    CVELT_3Gram* model = Loaded(section.Build());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->LetterCode('-'), VELT_3GRAM_NOT_CHECKED);

    EXPECT_EQ(model->LearnWord("cd"), VELT_OK);
    ExpectWords(model, {
                           // (a b -), (b - c), (- c d) are not checked; (c d .), (d . .) are.
                           {"ab-cd", VELT_OK},
                           {"zz-cd", VELT_OK},
                           {"-cd", VELT_OK},
                           {"ab-ce", VELT_E_TRIGRAM},
                           {"abcd", VELT_E_TRIGRAM},
                           // The trigram before the three is checked again.
                           {"xab-cd", VELT_E_TRIGRAM},
                       });
    EXPECT_EQ(model->LearnWord("xab"), VELT_OK);
    EXPECT_EQ(model->CheckWord("xab-cd"), VELT_OK);
    // A letter outside the model next to the hyphen still makes the word invalid.
    EXPECT_EQ(model->CheckWord("a4-cd"), VELT_E_TRIGRAM);

    // Where the alphabet has its own hyphen, it is a letter like the others.
    CVELT_3Gram* english = Empty();
    EXPECT_EQ(english->LearnWord("cd"), VELT_OK);
    EXPECT_EQ(english->LearnWord("xab"), VELT_OK);
    EXPECT_EQ(english->CheckWord("xab-cd"), VELT_E_TRIGRAM);
    EXPECT_EQ(english->LearnWord("xab-cd"), VELT_OK);
    EXPECT_EQ(english->CheckWord("xab-cd"), VELT_OK);
}

TEST_F(TrigramTest, TrigramsSetByAnIndependentWriterAreFound) {
    GramSection section;
    section.alphabet = "abcdefgh";
    ASSERT_TRUE(section.AddWord("bead"));
    ASSERT_TRUE(section.AddWord("face"));
    CVELT_3Gram* model = Loaded(section.Build());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->CodeCount(), 9);
    EXPECT_EQ(model->PositionTable(), nullptr);
    ExpectWords(model, {{"bead", VELT_OK},
                        {"face", VELT_OK},
                        {"fead", VELT_E_TRIGRAM},
                        {"bea", VELT_E_TRIGRAM},
                        {"bean", VELT_E_TRIGRAM}});
    EXPECT_EQ(model->CheckPosition("bead", 1), VELT_E_NOT_SUPPORTED);
}

// ---- positions ----

TEST_F(TrigramTest, CheckPositionLooksAtTheTrigramsEndingAndCentredOnTheLetter) {
    CVELT_3Gram* model = Empty();
    ASSERT_NE(model, nullptr);
    // (. c a) and (c a t).
    ASSERT_EQ(model->LearnPosition("cat", 1), VELT_OK);
    const std::vector<PositionCase> cases = {
        {"cat", 1, VELT_OK},
        {"bat", 1, VELT_E_TRIGRAM},  // (. b a) unknown
        {"cab", 1, VELT_E_TRIGRAM},  // (c a b) unknown
        {"scat", 2, VELT_E_TRIGRAM}, // (s c a) unknown, (c a t) known
        // Before "." the word ends: (. c a) and (c a .), which was not learned.
        {"ca.t", 1, VELT_E_TRIGRAM},
        {"cat", 0, VELT_E_TRIGRAM}, // (. . c), (. c a)
        // At the end of the word and at "." nothing is checked.
        {"cat", 3, VELT_OK},
        {"ca.t", 2, VELT_OK},
        {"c4", 2, VELT_OK},
        // A letter outside the model around the position, or a position past the end.
        {"c4t", 1, VELT_E_BAD_ARGUMENT},
        {"4cat", 2, VELT_E_BAD_ARGUMENT},
        {"ca4", 1, VELT_E_BAD_ARGUMENT},
        {"cat", 4, VELT_E_BAD_ARGUMENT},
        {"cat", 60000, VELT_E_BAD_ARGUMENT},
    };
    for (const PositionCase& c : cases)
        EXPECT_EQ(model->CheckPosition(c.word, c.position), c.expected)
            << '"' << c.word << "\" at " << c.position;
    EXPECT_EQ(model->CheckPosition(nullptr, 0), VELT_E_BAD_ARGUMENT);

    // The letter before "." is checked with the boundary after it; what follows is not read.
    ASSERT_EQ(model->LearnPosition("ca", 1), VELT_OK);
    EXPECT_EQ(model->CheckPosition("ca.t", 1), VELT_OK);
    EXPECT_EQ(model->CheckPosition("ca.44", 1), VELT_OK);
    EXPECT_EQ(model->LearnPosition("cat", 0), VELT_OK);
    EXPECT_EQ(model->CheckPosition("cat", 0), VELT_OK);
    // The word table is a table of its own.
    EXPECT_EQ(model->CheckWord("cat"), VELT_E_TRIGRAM);

    EXPECT_EQ(model->LearnPosition("c4t", 1), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(model->LearnPosition("cat", 5), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(model->LearnPosition(nullptr, 0), VELT_E_BAD_ARGUMENT);

    EXPECT_EQ(model->ResetPositionTable(0), VELT_OK);
    EXPECT_EQ(model->CheckPosition("cat", 1), VELT_E_TRIGRAM);
    EXPECT_EQ(model->ResetPositionTable(1), VELT_OK);
    EXPECT_EQ(model->CheckPosition("cat", 1), VELT_E_NOT_SUPPORTED);
}

TEST_F(TrigramTest, APositionNextToAHyphenNeverPasses) {
    GramSection section; // no hyphen in the alphabet
    section.tableA = section.EmptyTable();
    CVELT_3Gram* model = Loaded(section.Build());
    ASSERT_NE(model, nullptr);
    // (. a -) is left out: learning sets only (. . a); checking counts it as unknown.
    EXPECT_EQ(model->LearnPosition("a-b", 0), VELT_OK);
    EXPECT_EQ(model->CheckPosition("a-b", 0), VELT_E_TRIGRAM);
    EXPECT_EQ(model->LearnPosition("ab", 0), VELT_OK);
    EXPECT_EQ(model->CheckPosition("ab", 0), VELT_OK);
}

// ---- writing ----

TEST_F(TrigramTest, AModelBuiltFromNothingIsWrittenWithVersion256AndReadsBackTheSameBits) {
    CVELT_3Gram* model = Empty();
    ASSERT_NE(model, nullptr);
    const char* words[] = {"cat", "cart", "dog's", "well-known", "zyzzyva"};
    for (const char* w : words) {
        EXPECT_EQ(model->LearnWord(w), VELT_OK);
        for (uint16_t p = 0; p < std::strlen(w); ++p)
            EXPECT_EQ(model->LearnPosition(w, p), VELT_OK);
    }
    const Bytes bytes = Written(model);
    const uint32_t tableSize = static_cast<uint32_t>(model->TableSize());
    const std::string letters = ClassLetters(1033);
    const uint32_t n = static_cast<uint32_t>(letters.size() + 1);
    const size_t alphabetSize = letters.size() + 1;

    // Header, alphabet, table A, table B, check byte.
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), std::string("TVLNC\0", 6));
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 14), std::string("3GRAM\0", 6));
    EXPECT_EQ(GetU16(bytes, kGramVersionAt), 256);
    EXPECT_EQ(GetU16(bytes, 34), 1033);
    ASSERT_EQ(bytes.size(), 96 + alphabetSize + 2 * tableSize + 1);
    EXPECT_EQ(GetU32(bytes, kGramSizeAt), bytes.size());
    EXPECT_EQ(GetU32(bytes, kGramExtraAt), 0u);
    EXPECT_EQ(GetU32(bytes, kGramExtraLengthAt), 0u);
    EXPECT_EQ(GetU16(bytes, kGramCodeCountAt), n);
    EXPECT_EQ(GetU32(bytes, kGramBitCountAt), n * n * n);
    EXPECT_EQ(GetU32(bytes, kGramAlphabetAt), 96u);
    EXPECT_EQ(reinterpret_cast<const char*>(bytes.data() + 96), letters);
    const uint32_t a = GetU32(bytes, kGramTableAAt);
    const uint32_t b = GetU32(bytes, kGramTableBAt);
    EXPECT_EQ(a, 96 + alphabetSize);
    EXPECT_EQ(b, a + tableSize);
    // Plain tables, as they are.
    EXPECT_EQ(Bytes(bytes.begin() + a, bytes.begin() + a + tableSize), PositionTable(model));
    EXPECT_EQ(Bytes(bytes.begin() + b, bytes.begin() + b + tableSize), WordTable(model));
    EXPECT_EQ(bytes.back(), ByteSum(bytes.data(), bytes.size() - 1));

    CVELT_3Gram* back = Loaded(bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Version(), 256);
    EXPECT_EQ(back->LangId(), 1033);
    EXPECT_EQ(back->CodeCount(), n);
    EXPECT_EQ(back->Alphabet(), letters);
    EXPECT_EQ(WordTable(back), WordTable(model));
    EXPECT_EQ(PositionTable(back), PositionTable(model));
    for (const char* w : words) {
        EXPECT_EQ(back->CheckWord(w), VELT_OK) << w;
        for (uint16_t p = 0; p < std::strlen(w); ++p)
            EXPECT_EQ(back->CheckPosition(w, p), VELT_OK) << w << " at " << p;
    }
    EXPECT_EQ(back->CheckWord("cats"), VELT_E_TRIGRAM);

    // Written again, the version stays and the tables stay plain.
    const Bytes again = Written(back);
    EXPECT_EQ(again.size(), bytes.size());
    EXPECT_EQ(Bytes(again.begin() + 32, again.end() - 1),
              Bytes(bytes.begin() + 32, bytes.end() - 1));
}

TEST_F(TrigramTest, TheExtraTextIsWrittenAndCarriedOverFromTheLoadedSection) {
    CVELT_3Gram* model = Empty();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->ResetPositionTable(1), VELT_OK); // a model with the word table only
    EXPECT_EQ(model->LearnWord("cat"), VELT_OK);
    const std::string note = "made from a word list";
    const Bytes bytes = Written(model, note.c_str());
    EXPECT_EQ(GetU32(bytes, kGramExtraAt), 96u);
    EXPECT_EQ(GetU32(bytes, kGramExtraLengthAt), note.size());
    EXPECT_EQ(std::string(bytes.begin() + 96, bytes.begin() + 96 + note.size()), note);
    EXPECT_EQ(GetU32(bytes, kGramAlphabetAt), 96 + note.size());
    EXPECT_EQ(GetU32(bytes, kGramTableAAt), 0u);
    EXPECT_EQ(GetU32(bytes, kGramTableBAt), 96 + note.size() + ClassLetters(1033).size() + 1);

    // Without an argument the loaded section's text goes along; an argument replaces it.
    CVELT_3Gram* back = Loaded(bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->PositionTable(), nullptr);
    const Bytes carried = Written(back);
    EXPECT_EQ(GetU32(carried, kGramExtraLengthAt), note.size());
    EXPECT_EQ(std::string(carried.begin() + 96, carried.begin() + 96 + note.size()), note);
    const Bytes replaced = Written(back, "other");
    EXPECT_EQ(GetU32(replaced, kGramExtraLengthAt), 5u);
    EXPECT_EQ(std::string(replaced.begin() + 96, replaced.begin() + 101), "other");
    EXPECT_EQ(WordTable(Loaded(replaced)), WordTable(model));
}

TEST_F(TrigramTest, ASectionOfVersion512HasItsTablesCodedBothWays) {
    GramSection section;
    section.version = 512;
    section.alphabet = "abcdefghijklmnop"; // N 17, 615 bytes per table
    section.extra = "coded";
    ASSERT_TRUE(section.AddWord("banana"));
    ASSERT_TRUE(section.AddWord("hop"));
    section.tableA = section.EmptyTable();
    // Bytes of 255, long and short zero runs.
    for (size_t i = 0; i < section.tableA.size(); i += 41)
        section.tableA[i] = 255;
    section.tableA[300] = 7;
    section.tableA[302] = 9;
    const Bytes original = section.Build();
    ASSERT_LT(original.size(), 96 + 2 * section.TableSize()); // really coded

    CVELT_3Gram* model = Loaded(original);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->Version(), 512);
    EXPECT_EQ(PositionTable(model), section.tableA);
    EXPECT_EQ(WordTable(model), section.tableB);
    EXPECT_EQ(model->CheckWord("banana"), VELT_OK);
    EXPECT_EQ(model->CheckWord("bananas"), VELT_E_TRIGRAM);

    // Written with the same coding as the independent writer's, and read back the same.
    const Bytes written = Written(model);
    EXPECT_EQ(GetU16(written, kGramVersionAt), 512);
    const uint32_t a = GetU32(written, kGramTableAAt);
    const uint32_t b = GetU32(written, kGramTableBAt);
    EXPECT_EQ(Bytes(written.begin() + a, written.begin() + b), EncodeGramRuns(section.tableA));
    EXPECT_EQ(Bytes(written.begin() + b, written.end() - 1), EncodeGramRuns(section.tableB));
    EXPECT_EQ(written.size(), original.size());
    // Everything after the date is the same (the check byte sums the date too).
    EXPECT_EQ(Bytes(written.begin() + 32, written.end() - 1),
              Bytes(original.begin() + 32, original.end() - 1));
    CVELT_3Gram* back = Loaded(written);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(PositionTable(back), section.tableA);
    EXPECT_EQ(WordTable(back), section.tableB);
}

TEST_F(TrigramTest, RunLengthCoding) {
    const auto zeros = [](size_t n) { return Bytes(n, 0); };
    const auto join = [](std::initializer_list<Bytes> parts) {
        Bytes out;
        for (const Bytes& p : parts)
            out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    struct Case {
        Bytes table;
        Bytes coded;
    };
    const Case cases[] = {
        {{1, 2, 3}, {1, 2, 3}},
        {{0}, {0}},
        {{0, 0}, {0, 0}},
        {{0, 0, 0}, {255, 3}},
        {{255}, {255, 0}},
        {{254, 255, 255}, {254, 255, 0, 255, 0}},
        {zeros(127), {255, 127}},
        {zeros(128), {255, 127, 0}},
        {zeros(129), {255, 127, 0, 0}},
        {zeros(130), {255, 127, 255, 3}},
        {zeros(254), {255, 127, 255, 127}},
        {join({{7}, zeros(4), {255, 0, 0, 9}}), {7, 255, 4, 255, 0, 0, 0, 9}},
    };
    for (const Case& c : cases) {
        Bytes coded(2 * c.table.size());
        const uint32_t length =
            Encode3GramTable(c.table.data(), static_cast<uint32_t>(c.table.size()), coded.data());
        coded.resize(length);
        EXPECT_EQ(coded, c.coded) << "table of " << c.table.size();
        EXPECT_EQ(EncodeGramRuns(c.table), c.coded);
        Bytes decoded(c.table.size(), 0xEE);
        EXPECT_EQ(Decode3GramTable(coded.data(), length, decoded.data(),
                                   static_cast<uint32_t>(decoded.size())),
                  VELT_OK);
        EXPECT_EQ(decoded, c.table);
    }
    // The worst case doubles the table.
    const Bytes full(300, 255);
    Bytes coded(600);
    EXPECT_EQ(Encode3GramTable(full.data(), 300, coded.data()), 600u);

    struct Bad {
        Bytes coded;
        uint32_t size;
    };
    const Bad bad[] = {
        {{255}, 1},        // a pair cut off
        {{1, 255}, 2},     // the same after a byte
        {{255, 128}, 128}, // no run that long
        {{255, 5}, 4},     // more zeros than room
        {{1, 2}, 3},       // the table not filled
        {{1, 2, 3, 4}, 3}, // more bytes than the table
        {{255, 0, 255, 0}, 1},
        {{}, 1},
    };
    for (const Bad& c : bad) {
        Bytes table(c.size ? c.size : 1);
        EXPECT_EQ(Decode3GramTable(c.coded.data(), static_cast<uint32_t>(c.coded.size()),
                                   table.data(), c.size),
                  VELT_E_DAMAGED_SECTION);
    }
}

TEST_F(TrigramTest, WriteSectionFailures) {
    CVELT_3Gram* model = Empty();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->WriteSection(nullptr, nullptr), VELT_E_BAD_ARGUMENT);

    // A write that comes up short.
    MemoryFile* shortFile = MemoryFile::Make();
    shortFile->writeLimit = 50;
    EXPECT_EQ(model->WriteSection(shortFile, nullptr), VELT_E_READ_WRITE);
    ReleaseAndClear(&shortFile);

    // A file that already held more: its end is not where the section ends.
    MemoryFile* longer = MemoryFile::Make(Bytes(100000, 1));
    EXPECT_EQ(model->WriteSection(longer, nullptr), VELT_E_READ_WRITE);
    ReleaseAndClear(&longer);
}

// ---- the older Russian table ----

TEST_F(TrigramTest, TrigBitsComeFrom32BitWordsMostSignificantFirst) {
    // Trigram (а б в) has index 0 * 1024 + 1 * 32 + 2 = 34: bit 29 of the second 32-bit word,
    // which is stored least significant byte first, so byte 7, bit 5. Trigram (а б я) is index
    // 63: the lowest bit of that word, byte 4 bit 0.
    Bytes raw(4096, 0);
    raw[7] = 0x20;
    raw[4] = 0x01;
    raw.push_back(0);
    ResumSection(raw);
    CVELT_3Gram* model = Loaded(raw, 1049);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->BoundaryCode(), VELT_3GRAM_NOT_CHECKED);
    EXPECT_EQ(model->CodeCount(), 32);
    EXPECT_EQ(model->BitCount(), 32768u);
    EXPECT_EQ(model->TableSize(), 4096u);
    EXPECT_EQ(model->Version(), 0);
    EXPECT_EQ(model->LangId(), 1049);
    EXPECT_STREQ(model->Alphabet(), kVeltTrigLetters);
    EXPECT_EQ(model->LetterCode(0xA0), 0);
    EXPECT_EQ(model->LetterCode(0xEF), 31);
    EXPECT_EQ(model->LetterCode(0), VELT_3GRAM_NOT_CHECKED);
    EXPECT_EQ(model->LetterCode('-'), VELT_3GRAM_NOT_CHECKED);
    EXPECT_EQ(model->LetterCode(0xF1), VELT_3GRAM_NOT_LETTER); // ё is not among the letters
    EXPECT_EQ(model->PositionTable(), nullptr);

    // Exactly bits 34 and 63 of the model: byte 4 bit 2, byte 7 bit 7.
    Bytes expected(4096, 0);
    expected[4] = 0x04;
    expected[7] = 0x80;
    EXPECT_EQ(WordTable(model), expected);

    // Trigrams that touch the end of a word are not checked in this table.
    ExpectWords(model, {
                           {RusInternal(u"абв").c_str(), VELT_OK},
                           {RusInternal(u"абя").c_str(), VELT_OK},
                           {RusInternal(u"аб").c_str(), VELT_OK},
                           {RusInternal(u"абг").c_str(), VELT_E_TRIGRAM},
                           {RusInternal(u"вба").c_str(), VELT_E_TRIGRAM},
                           {RusInternal(u"абвя").c_str(), VELT_E_TRIGRAM},
                           {"\xA0\xA1\xF1", VELT_E_TRIGRAM},
                       });
    EXPECT_EQ(model->CheckPosition(RusInternal(u"абв").c_str(), 1), VELT_E_NOT_SUPPORTED);
    // Its letter codes have no boundary code for a "3GRAM" section.
    MemoryFile* file = MemoryFile::Make();
    EXPECT_EQ(model->WriteSection(file, nullptr), VELT_E_NOT_SUPPORTED);
    ReleaseAndClear(&file);

    // The test writer lays its bits out the same way.
    TrigSection writer;
    ASSERT_TRUE(writer.Set(0xA0, 0xA1, 0xA2));
    ASSERT_TRUE(writer.Set(0xA0, 0xA1, 0xEF));
    EXPECT_EQ(writer.Build(), raw);
}

TEST_F(TrigramTest, ARussianContainerWithoutA3GramSectionLoadsItsTrig) {
    TrigSection trig;
    for (const char16_t* w : {u"молоко", u"корова", u"зайка"})
        ASSERT_TRUE(trig.AddWord(RusInternal(w)));
    ScratchDir dir;
    const std::string path = dir.file("rus.lex");
    ASSERT_TRUE(LexWriter().SetLangId(1049).Add("TRIG", trig).Save(path));

    TestLanguageObject* object = Lang(1049);
    const ComponentRequest list[] = {{VELT_REQ_TRIGRAM, VELT_STORAGE_DICTIONARY, nullptr},
                                     {VELT_REQ_END, 0, nullptr}};
    ASSERT_EQ(object->OpenFile(path.c_str(), list), VELT_OK);
    void* found = nullptr;
    ASSERT_EQ(object->QueryInterface(VELT_CID_TRIGRAM, &found), VELT_OK);
    auto* model = static_cast<CVELT_I3Gram*>(found);
    ExpectWords(static_cast<CVELT_3Gram*>(model),
                {
                    {RusInternal(u"молоко").c_str(), VELT_OK},
                    {RusInternal(u"корова").c_str(), VELT_OK},
                    {RusInternal(u"коро").c_str(), VELT_OK},
                    {RusInternal(u"колокол").c_str(), VELT_E_TRIGRAM},
                    {RusInternal(u"зай-ка").c_str(), VELT_OK},
                    {RusInternal(u"зайко").c_str(), VELT_E_TRIGRAM},
                });
    // The model is aggregated into the language object and finds it as its outer object.
    void* again = nullptr;
    ASSERT_EQ(model->QueryInterface(VELT_CID_TRIGRAM, &again), VELT_OK);
    EXPECT_EQ(again, found);
    model->Release();
    model->Release();
    EXPECT_EQ(object->Close(), VELT_OK);

    // Read as Ukrainian the container has no trigram section.
    TestLanguageObject* ukrainian = Lang(1058);
    EXPECT_EQ(ukrainian->OpenFile(path.c_str(), list), VELT_E_NOT_FOUND);
}

// ---- refusals at load ----

struct LoadCase {
    const char* name;
    Bytes section;
    uint16_t langId;
    tagVELTErrorCode expected;
};

// A small valid section: alphabet "abc", N 4, 8 bytes per table.
GramSection Small(uint16_t version = 256) {
    GramSection section;
    section.version = version;
    section.alphabet = "abc";
    section.AddWord("cab");
    section.tableA = section.EmptyTable();
    section.tableA[3] = 0x11;
    section.extra = "note";
    return section;
}

Bytes Patched32(Bytes bytes, size_t at, uint32_t value) {
    PutU32(bytes, at, value);
    ResumSection(bytes);
    return bytes;
}

Bytes Patched16(Bytes bytes, size_t at, uint16_t value) {
    PutU16(bytes, at, value);
    ResumSection(bytes);
    return bytes;
}

TEST_F(TrigramTest, LoadRefusals) {
    const Bytes good = Small().Build();
    const Bytes coded = Small(512).Build();
    std::vector<LoadCase> cases;
    const auto add = [&](const char* name, Bytes section, tagVELTErrorCode expected,
                         uint16_t langId = 1033) {
        cases.push_back({name, std::move(section), langId, expected});
    };
    add("good", good, VELT_OK);
    add("good coded", coded, VELT_OK);
    add("version 600", Small(600).Build(), VELT_E_VERSION_TOO_NEW);
    add("version 513", Patched16(good, kGramVersionAt, 513), VELT_E_VERSION_TOO_NEW);
    add("version 255", Patched16(good, kGramVersionAt, 255), VELT_E_VERSION_TOO_OLD);
    add("version 0", Patched16(good, kGramVersionAt, 0), VELT_E_VERSION_TOO_OLD);
    add("size field off by one", Patched32(good, kGramSizeAt, uint32_t(good.size() + 1)),
        VELT_E_DAMAGED_SECTION);
    {
        Bytes wrongSum = good;
        wrongSum.back() ^= 1;
        add("check byte", wrongSum, VELT_E_SECTION_CHECK);
    }
    {
        // Named "3GRAM" with a matching size but shorter than the header.
        Bytes stub(good.begin(), good.begin() + 80);
        PutU32(stub, kGramSizeAt, 80);
        ResumSection(stub);
        add("shorter than the header", stub, VELT_E_DAMAGED_SECTION);
    }
    add("bit count not N cubed", Patched32(good, kGramBitCountAt, 63), VELT_E_DAMAGED_SECTION);
    {
        GramSection wide;
        wide.alphabet = "abc";
        wide.codeCount = 65; // no tables to mismatch
        add("N of 65", wide.Build(), VELT_E_DAMAGED_SECTION);
        wide.codeCount = 64;
        add("N of 64", wide.Build(), VELT_OK);
    }
    add("table B past the block", Patched32(good, kGramTableBAt, uint32_t(good.size())),
        VELT_E_DAMAGED_SECTION);
    add("table A in the header", Patched32(good, kGramTableAAt, 50), VELT_E_DAMAGED_SECTION);
    add("alphabet past the block", Patched32(good, kGramAlphabetAt, 100000),
        VELT_E_DAMAGED_SECTION);
    add("extra text past the block", Patched32(good, kGramExtraLengthAt, uint32_t(good.size())),
        VELT_E_DAMAGED_SECTION);
    add("extra text far past the block", Patched32(good, kGramExtraLengthAt, 0xFFFFFFF0u),
        VELT_E_DAMAGED_SECTION);
    add("extra text in the header", Patched32(good, kGramExtraAt, 10), VELT_E_DAMAGED_SECTION);
    {
        // Nothing but the alphabet, and its terminator overwritten.
        GramSection bare;
        bare.alphabet = "abc";
        bare.codeCount = 10; // room for more letters than there are
        Bytes unterminated = bare.Build();
        ASSERT_EQ(unterminated.size(), 96u + 4 + 1);
        unterminated[99] = 'd';
        ResumSection(unterminated);
        add("alphabet without its end", unterminated, VELT_E_DAMAGED_SECTION);
    }
    {
        GramSection wide;
        wide.alphabet.clear();
        for (int i = 0; i < 64; ++i)
            wide.alphabet.push_back(static_cast<char>(0x40 + i));
        wide.codeCount = 64;
        add("alphabet of 64 letters", wide.Build(), VELT_E_BAD_ARGUMENT);
        wide.alphabet.pop_back();
        add("alphabet of 63 letters", wide.Build(), VELT_OK);
    }
    {
        GramSection crowded = Small();
        crowded.codeCount = 3; // the boundary and "abc" need four codes
        crowded.tableA = crowded.EmptyTable();
        crowded.tableB = crowded.EmptyTable();
        add("alphabet with more codes than N", crowded.Build(), VELT_E_DAMAGED_SECTION);
        GramSection roomy = Small();
        roomy.codeCount = 6;
        roomy.tableA = roomy.EmptyTable();
        roomy.tableB = roomy.EmptyTable();
        add("codes to spare", roomy.Build(), VELT_OK);
    }
    {
        GramSection cut = Small();
        cut.tableB.pop_back();
        add("plain table one byte short", cut.Build(), VELT_E_DAMAGED_SECTION);
        cut.tableB.push_back(0);
        cut.tableB.push_back(0);
        add("plain table one byte long", cut.Build(), VELT_E_DAMAGED_SECTION);
    }
    {
        // Table B of 8 zero bytes is coded as 255 8 just before the check byte.
        GramSection zero;
        zero.version = 512;
        zero.alphabet = "abc";
        zero.tableB = zero.EmptyTable();
        const Bytes built = zero.Build();
        ASSERT_EQ(built[built.size() - 3], 255);
        ASSERT_EQ(built[built.size() - 2], 8);
        for (uint8_t run : {7, 9, 200}) {
            Bytes bad = built;
            bad[bad.size() - 2] = run;
            ResumSection(bad);
            add("coded run that does not fit", bad, VELT_E_DAMAGED_SECTION);
        }
        Bytes dangling = built;
        dangling.erase(dangling.end() - 2);
        add("coded table cut after 255",
            Patched32(dangling, kGramSizeAt, uint32_t(dangling.size())), VELT_E_DAMAGED_SECTION);
    }
    {
        // No alphabet text: the class's alphabet must fit the tables.
        GramSection foreign;
        foreign.withAlphabet = false;
        foreign.codeCount = 4;
        foreign.tableB = foreign.EmptyTable();
        add("tables for another alphabet", foreign.Build(), VELT_E_DAMAGED_SECTION);
        foreign.codeCount = static_cast<int>(ClassLetters(1033).size() + 1);
        foreign.tableB = foreign.EmptyTable();
        add("tables for the class's alphabet", foreign.Build(), VELT_OK);
    }
    {
        TrigSection trig;
        add("TRIG of 4096 bytes", trig.SetLength(4095).Build(), VELT_OK, 1049);
        add("TRIG shorter than 4096 bytes", trig.SetLength(4094).Build(), VELT_E_DAMAGED_SECTION,
            1049);
        add("TRIG of a few bytes", trig.SetLength(10).Build(), VELT_E_DAMAGED_SECTION, 1049);
        add("TRIG read as Ukrainian", TrigSection().Build(), VELT_E_LANGUAGE, 1058);
        add("TRIG read as English", TrigSection().Build(), VELT_E_LANGUAGE, 1033);
        // A section of another kind is taken as an older table too.
        add("other kind", LexHeadedSection("MORF", 256, 1033, Bytes(200, 1)).Build(),
            VELT_E_LANGUAGE);
    }
    for (const LoadCase& c : cases) {
        CVELT_3Gram* model = nullptr;
        EXPECT_EQ(Load(c.section, &model, c.langId), c.expected) << c.name;
        EXPECT_EQ(model != nullptr, c.expected == VELT_OK) << c.name;
    }
}

TEST_F(TrigramTest, AMissingSectionAnswers55) {
    ScratchDir dir;
    const std::string path = dir.file("none.lex");
    ASSERT_TRUE(LexWriter().SetLangId(1033).Add("MORF", Bytes(10, 0)).Save(path));
    const ComponentRequest list[] = {{VELT_REQ_TRIGRAM, VELT_STORAGE_DICTIONARY, nullptr},
                                     {VELT_REQ_END, 0, nullptr}};
    EXPECT_EQ(Lang(1033)->OpenFile(path.c_str(), list), VELT_E_NOT_FOUND);
}

// ---- the factory ----

TEST_F(TrigramTest, TheFactoryMakesOnlyKind6) {
    EXPECT_EQ(CreateFactory3Gram(nullptr, nullptr, nullptr), VELT_E_BAD_ARGUMENT);
    CVELT_Factory3Gram* factory = Factory(1033);
    CVELT_IUnknown* made = reinterpret_cast<CVELT_IUnknown*>(this);
    EXPECT_EQ(factory->CreateInstance(nullptr, VELT_CID_CLSALT, &made, nullptr),
              VELT_E_NOT_AVAILABLE);
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(factory->CreateObject(nullptr, 7), nullptr);

    CVELT_IUnknown* object = factory->CreateObject(nullptr, VELT_CID_TRIGRAM);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(factory->Bind(VELT_CID_CLSALT, object), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(factory->Bind(VELT_CID_TRIGRAM, nullptr), VELT_E_BAD_ARGUMENT);
    void* self = nullptr;
    ASSERT_EQ(object->QueryInterface(VELT_CID_TRIGRAM, &self), VELT_OK);
    EXPECT_EQ(self, object);
    object->Release();
    EXPECT_EQ(object->QueryInterface(VELT_CID_CHAR, &self), VELT_E_NO_INTERFACE);
    ReleaseAndClear(&object);

    // A factory that loaded a section and is let go before binding frees it.
    MemoryFile* file = MemoryFile::Make(Small().Build());
    OpenDescriptor descriptor{VELT_REQ_TRIGRAM, VELT_STORAGE_PRIVATE,
                              reinterpret_cast<const char*>(file), 0};
    ASSERT_EQ(factory->Open(&descriptor), VELT_OK);
    ASSERT_EQ(factory->Load(), VELT_OK);
    ReleaseAndClear(&factory);
    ReleaseAndClear(&file);

    // Without a source there is no character class for a model built from nothing.
    CVELT_IFactory* alone = nullptr;
    ASSERT_EQ(CreateFactory3Gram(nullptr, &alone, nullptr), VELT_OK);
    EXPECT_EQ(alone->CreateInstance(nullptr, VELT_CID_TRIGRAM, &made, nullptr),
              VELT_E_NO_INTERFACE);
    EXPECT_EQ(made, nullptr);
    ReleaseAndClear(&alone);
}

TEST_F(TrigramTest, TheLanguageObjectHandsOutANewTrigramFactoryUnderId18) {
    TestLanguageObject* object = Lang(1049);
    void* first = nullptr;
    void* second = nullptr;
    ASSERT_EQ(object->QueryInterface(VELT_CID_NEW_TRIGRAM_FACTORY, &first), VELT_OK);
    ASSERT_EQ(object->QueryInterface(VELT_CID_NEW_TRIGRAM_FACTORY, &second), VELT_OK);
    EXPECT_NE(first, second);
    auto* factory = static_cast<CVELT_IFactory*>(first);
    CVELT_IUnknown* made = nullptr;
    ASSERT_EQ(factory->CreateInstance(nullptr, VELT_CID_TRIGRAM, &made, nullptr), VELT_OK);
    auto* model = static_cast<CVELT_3Gram*>(made);
    // The Russian class's letters, hyphen and apostrophe among them, after the boundary.
    EXPECT_EQ(model->LangId(), 1049);
    EXPECT_EQ(std::strlen(model->Alphabet()), 34u);
    EXPECT_EQ(model->CodeCount(), 35);
    EXPECT_EQ(model->LetterCode(0xA0), 1);
    ASSERT_EQ(model->ResetWordTable(0), VELT_OK);
    const std::string word = RusInternal(u"пол-литра");
    EXPECT_EQ(model->LearnWord(word.c_str()), VELT_OK);
    EXPECT_EQ(model->CheckWord(word.c_str()), VELT_OK);
    EXPECT_EQ(model->CheckWord(RusInternal(u"пол-литр").c_str()), VELT_E_TRIGRAM);
    ReleaseAndClear(&made);
    static_cast<CVELT_IFactory*>(first)->Release();
    static_cast<CVELT_IFactory*>(second)->Release();
}

// ---- seeded mutations of the loader ----

TEST_F(TrigramTest, MutatedSectionsNeverBreakTheLoader) {
    GramSection plain = Small();
    plain.alphabet = "abcdefg-";
    plain.tableA = plain.EmptyTable();
    plain.tableB = plain.EmptyTable();
    plain.AddWord("bad-cafe");
    for (size_t i = 0; i < plain.tableA.size(); i += 3)
        plain.tableA[i] = static_cast<uint8_t>(i * 37);
    GramSection coded = plain;
    coded.version = 512;
    TrigSection trig;
    trig.AddWord(RusInternal(u"молоко"));
    struct Seed {
        Bytes bytes;
        uint16_t langId;
    };
    const Seed seeds[] = {{plain.Build(), 1033}, {coded.Build(), 1033}, {trig.Build(), 1049}};
    // Header fields a mutation aims at more often than chance would.
    const size_t fields[] = {8, 32, 33, 36, 40, 44, 64, 68, 72, 76, 80};

    std::mt19937 random(20240611);
    // One draw per call, so the sequence does not hang on the order of evaluation.
    const auto pick = [&random](size_t n) { return static_cast<size_t>(random() % n); };
    int loaded = 0;
    for (int round = 0; round < 6000; ++round) {
        const Seed& seed = seeds[pick(3)];
        Bytes bytes = seed.bytes;
        const size_t changes = 1 + pick(4);
        for (size_t k = 0; k < changes; ++k) {
            switch (pick(5)) {
            case 0: {
                const size_t at = pick(bytes.size());
                bytes[at] ^= static_cast<uint8_t>(1u << pick(8));
                break;
            }
            case 1: {
                const size_t at = pick(bytes.size());
                bytes[at] = static_cast<uint8_t>(pick(256));
                break;
            }
            case 2: {
                const size_t at = fields[pick(sizeof fields / sizeof fields[0])];
                const bool small = pick(2) == 0;
                const auto value = static_cast<uint32_t>(small ? pick(300) : random());
                if (at + 4 <= bytes.size()) PutU32(bytes, at, value);
                break;
            }
            case 3:
                if (bytes.size() > 2) bytes.resize(pick(bytes.size()) + 1);
                break;
            default: {
                const size_t at = pick(bytes.size());
                const size_t count = pick(40);
                const auto fill = static_cast<uint8_t>(pick(256));
                bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), count, fill);
                break;
            }
            }
        }
        if (pick(8)) ResumSection(bytes);
        CVELT_3Gram* model = nullptr;
        if (Load(bytes, &model, seed.langId) != VELT_OK) {
            ASSERT_EQ(model, nullptr);
            continue;
        }
        ++loaded;
        for (const char* w : {"bad-cafe", "", "gg", "\xEE\xAE\xAB", "a.b", "zzzzzzzz"}) {
            // A damaged input may be refused: the test is that nothing breaks.
            (void)model->CheckWord(w);
            (void)model->LearnWord(w);
            for (uint16_t p = 0; p <= std::strlen(w); ++p) {
                (void)model->CheckPosition(w, p);
                (void)model->LearnPosition(w, p);
            }
        }
        // Whatever was accepted is written and read back with the same bits.
        if (model->BoundaryCode() != 0) continue;
        CVELT_3Gram* back = nullptr;
        ASSERT_EQ(Load(Written(model), &back, seed.langId), VELT_OK) << "round " << round;
        EXPECT_EQ(WordTable(back), WordTable(model)) << "round " << round;
        EXPECT_EQ(PositionTable(back), PositionTable(model)) << "round " << round;
        EXPECT_STREQ(back->Alphabet(), model->Alphabet());
        // Keep the test's list of models short.
        for (CVELT_3Gram*& m : models_)
            ReleaseAndClear(&m);
        models_.clear();
    }
    // The seeds survive often enough for the checks above to have run.
    EXPECT_GT(loaded, 500);
}

} // namespace
