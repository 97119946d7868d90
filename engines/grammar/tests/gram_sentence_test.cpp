// The sentence analysis over invented texts: character classes, the unit shapes, tokens, the
// punctuation-run scanner and the sentence bounds (a stand-alone dictionary layer, no words).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engines/grammar/gram_sentence.h"
#include "engines/grammar/gram_units.h"
#include "engines/grammar/tests/gram_sentence_fixture.h"
#include "morph/analysis.h"
#include "store/writers/ruslex.h"

namespace velt::gram {
namespace {

using test::RusText;

// Feeds short texts, mostly in code page 866, to the layers of the sentence analysis one at a
// time: character classes, normalising, the unit reader, the punctuation-run scanner, the locating
// and splitting of sentences, and the tables that judge a reading's capitals and classes.
// ScannerBench supplies the context, work buffer and dictionary layer that these share. Splitting
// needs the bounds and the work buffer of a located sentence, so it comes second. Sentence bounds
// count source bytes, dropped soft hyphens included.
TEST(GramCharClassTable, EveryByteHasItsClass) {
    // Written from the rows of the table, independent of the array's layout.
    const auto expected = [](int b) -> int {
        if (b == 4 || b == 5 || b == '-') return 12;
        if (b == 6 || b == '`') return 21;
        if (b == '\n') return 5;
        if (b == ' ') return 4;
        if (b >= '0' && b <= '9') return 2;
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')) return 1;
        // Code page 866 keeps its Cyrillic letters in two blocks. The bytes between and above them
        // fall to class 3, among them 0xF0 and 0xF1 (Ё and ё), so normalising has to replace those
        // two before units are read.
        if ((b >= 0x80 && b <= 0xAF) || (b >= 0xE0 && b <= 0xEF)) return 0;
        switch (b) {
        case '!':
            return 15;
        case '"':
            return 13;
        case '\'':
            return 20;
        case '(':
            return 8;
        case ')':
            return 9;
        case ',':
            return 7;
        case '.':
            return 6;
        case ':':
            return 10;
        case ';':
            return 11;
        case '?':
            return 14;
        case '[':
            return 16;
        case ']':
            return 17;
        case '{':
            return 18;
        case '}':
            return 19;
        case '~':
            return 22;
        default:
            return 3;
        }
    };
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(GramCharClass[b], expected(b)) << "byte " << b;
}

// The lower-case letters lie in two blocks with different distances to their capitals: 0xA0
// becomes 0x80, but 0xE0 becomes 0x90. Lowering is checked by the round trip through
// ToUpperCyrillic, which covers both distances. Latin letters and all other bytes must come back
// unchanged.
TEST(GramCharClassTable, CaseConversionTouchesOnlyCyrillicLetters) {
    for (int b = 0; b < 256; ++b) {
        const auto c = static_cast<uint8_t>(b);
        if (b >= 0xA0 && b <= 0xAF)
            EXPECT_EQ(ToUpperCyrillic(c), b - 0x20);
        else if (b >= 0xE0 && b <= 0xEF)
            EXPECT_EQ(ToUpperCyrillic(c), b - 0x50);
        else
            EXPECT_EQ(ToUpperCyrillic(c), b) << b;
        if (b >= 0x80 && b <= 0x9F)
            EXPECT_EQ(ToUpperCyrillic(ToLowerCyrillic(c)), b);
        else
            EXPECT_EQ(ToLowerCyrillic(c), b) << b;
    }
}

TEST(GramWorkingText, NormalizeDropsSoftHyphensAndMapsPositions) {
    // The literal is split because a hex escape takes every hex digit that follows: "\x1Fb" would
    // be read as one escape and the letter b would be lost.
    const std::string chunk = std::string("a\x1F") + "b\x05\xF0\xF1";
    char out[16] = {};
    uint16_t map[16] = {};
    ASSERT_EQ(NormalizeChunk(chunk.data(), chunk.size(), out, map), 5);
    EXPECT_EQ(std::string(out, 5), "ab-\x85\xA5");
    // Five characters need six entries: the last one maps the end of the working text to the end
    // of the source, 6. The jump from 0 to 2 is the dropped byte 0x1F at position 1.
    const uint16_t offsets[] = {0, 2, 3, 4, 5, 6};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(map[i], offsets[i]) << i;
    // A chunk longer than the map gives no working text.
    std::string longChunk(kGramPositionMapSize + 1, 'a');
    std::string room(longChunk.size(), 0);
    // This map has room for the whole chunk, so the 0 comes from the size limit and not from a
    // buffer too small for the call.
    std::vector<uint16_t> bigMap(longChunk.size() + 1);
    EXPECT_EQ(NormalizeChunk(longChunk.data(), longChunk.size(), room.data(), bigMap.data()), 0);
}

// The shape of the unit at the start of text, and its length.
std::pair<int16_t, uint16_t> Shape(const std::string& text) {
    ScannerBench bench;
    // The previous unit ends at 0, so reading starts with the first character of the text.
    bench.SetText(text, 0, 0);
    const int16_t shape = ReadWordUnit(bench.context_);
    return {shape, bench.context_->unitEnd};
}

// The shape is a running state that each character may change, so the order of the characters
// matters. In "д1a " the letter gives 1, the digit turns that into -9 and the Latin letter into
// -1. The blank that closes most rows ends the unit and is not part of its length.
TEST(GramWordUnit, ShapeTableRowByRow) {
    struct Case {
        const char* utf8;
        int16_t shape;
        uint16_t length;
    };
    const Case cases[] = {
        {"дом ", 1, 3},   // Cyrillic after 0
        {"abcд ", -7, 4}, // Cyrillic after -5
        {"12д ", -9, 3},  // Cyrillic after -4
        {"д12 ", -1, 3},  // digit after 1 gives -9, a second digit -1
        {"abc ", -5, 3},  // Latin after 0
        {"a-bc ", -5, 4}, // Latin after -3
        {"дa ", -7, 2},   // Latin after 1
        {"1a ", -1, 2},   // Latin after -4
        {"д1a ", -1, 3},  // Latin after -9
        {"12 ", -4, 2},   // digits
        {"a-б ", -3, 3},  // hyphen after -5; Cyrillic leaves -3 unchanged
        {"до-ма ", 1, 5}, // a hyphen between letters is taken
        {"дом- ", 1, 3},  // a hyphen before a blank is not
        {"3.14 ", -4, 4}, // decimal number
        {"10.05.2010 ", -4, 10}, {"3,5 ", -4, 3}, {"А. ", -2, 2}, // an initial takes its stop
        {"а) ", -8, 1},                                           // a list marker
        {"а. ", 1, 1}, // a lower-case letter does not take the stop
    };
    for (const Case& c : cases) {
        const auto [shape, length] = Shape(RusText(c.utf8));
        EXPECT_EQ(shape, c.shape) << c.utf8;
        EXPECT_EQ(length, c.length) << c.utf8;
    }
    // 32 letters: -6; 31 stay a word.
    EXPECT_EQ(Shape(std::string(32, '\xA0') + " ").first, -6);
    EXPECT_EQ(Shape(std::string(31, '\xA0') + " ").first, 1);
}

// Kind 0 has no capital, 1 only the first letter, 2 all letters, and 3 any other mixture. A single
// capital such as "Я" fits both 1 and 2 and must count as 1.
TEST(GramWordUnit, CapitalisationOfTheWordText) {
    struct Case {
        const char* utf8;
        uint8_t kind;
    };
    const Case cases[] = {{"стол", 0}, {"Стол", 1}, {"СТОЛ", 2},
                          {"сТол", 3}, {"Я", 1},    {"СтОЛ", 3}};
    for (const Case& c : cases) {
        ScannerBench bench;
        bench.SetText(RusText(c.utf8) + " ", 0, 0);
        ASSERT_EQ(ReadWordUnit(bench.context_), 1) << c.utf8;
        EXPECT_EQ(bench.context_->capitalKind, c.kind) << c.utf8;
    }
    ScannerBench bench;
    bench.SetText(RusText("СтОл-Ка "), 0, 0);
    ASSERT_EQ(ReadWordUnit(bench.context_), 1);
    // The word text is lowered and holds its hyphen as the byte 0x97, so a search for '-' in it
    // finds nothing; the position is kept in hyphenPosition instead.
    EXPECT_EQ(std::string(bench.context_->wordText), RusText("стол") + "\x97" + RusText("ка"));
    EXPECT_EQ(bench.context_->upperMask[0], 0x15); // letters 0, 2 and 4 (hyphen not counted)
    EXPECT_EQ(bench.context_->hyphenPosition, 4);
}

TEST(GramTokens, ShapesAndLatinWordsWithCaseEndings) {
    const auto token = [](const std::string& text) {
        return ClassifyTokenShape(reinterpret_cast<const uint8_t*>(text.data()), 0, text.size());
    };
    EXPECT_EQ(token(RusText("Стол ")).shape, TokenShape::kPlain);
    EXPECT_EQ(token(RusText("СССР ")).shape, TokenShape::kOther);
    EXPECT_EQ(token(RusText("iPhone'ом ")).shape, TokenShape::kMixedLatinCyrillic);
    EXPECT_TRUE(token(RusText("iPhone'ом ")).innerPunctuation);
    // Six Latin letters, the apostrophe and two Cyrillic letters: inner punctuation counts in the
    // length, the closing blank does not.
    EXPECT_EQ(token(RusText("iPhone'ом ")).length, 9);
    EXPECT_EQ(token(RusText("т.е. ")).length, 3); // a stop before a blank ends the token
    EXPECT_EQ(token(RusText("3.14 ")).length, 4);

    struct Case {
        const char* utf8;
        bool latin;
    };
    // Any of ', ` and ~ may join the ending, but one of them must be there. Which ending fits
    // depends on the Latin word too: "ем" is taken after "Excel" and refused after "Word". Two
    // Latin letters are too few, as "Wo'ом" shows.
    const Case cases[] = {
        {"Windows'ом", true},   {"Excel'ем", true},  {"Excel'ом", true},      {"Word'ом", true},
        {"Word'ем", false},     {"Wo'ом", false},    {"Google'овский", true}, {"Google'ы", true},
        {"Google'ых", false},   {"Google`ом", true}, {"Google~ом", true},     {"Googleом", false},
        {"Google'омом", false},
    };
    for (const Case& c : cases) {
        const std::string text = RusText(c.utf8);
        EXPECT_EQ(
            IsLatinWordWithCaseEnding(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
            c.latin)
            << c.utf8;
    }
}

// ---------------------------------------------------------------------------------------------
// The scanner: the word before the run is "слово" at 0..5 unless the case says otherwise.

struct ScanCase {
    const char* utf8;
    // Where the word before the run ends and the scan begins: 5 after "слово", 2 after an initial
    // that has taken its stop.
    uint16_t unitEnd;
    uint8_t wordKind;
    bool ends;
    // Bits that must be set in the result. Others may be set as well, and 0 asks for none.
    uint16_t mustHave;
};

TEST(GramScanner, DecidesWhereTheSentenceEnds) {
    const ScanCase cases[] = {
        {"слово. Слово", 5, 2, true, 0x0100},
        {"слово. слово", 5, 2, false, 0x8080}, // a stop before a lower-case word is its own
        {"слово, Слово", 5, 2, false, 0x2000}, // a comma is no terminal code
        {"слово слово", 5, 2, false, 0},
        {"слово\nслово", 5, 2, true, 0x0400}, // a line end ends the sentence
        {"слово.", 5, 2, true, 0},            // so does the text end
        {"слово", 5, 2, false, 0},
        {"слово (...) слово", 5, 2, false, 0}, // vanishes by reduction, brackets and all
        {"слово (?) Слово", 5, 2, false, 0},
        {"слово (Слово", 5, 2, false, 0x4000},
        {"слово... Слово", 5, 2, true, 0},
        {"слово; слово", 5, 2, true, 0x0200}, // the general test ends it at a semicolon
        {"слово! Слово", 5, 2, true, 0},
        {"слово? Слово", 5, 2, true, 0},
        {"слово.слово", 5, 2, false, 0x0011}, // glued punctuation: evidence at the edge
        {"слово: Слово", 5, 2, true, 0},
        {"А. С. Пушкин", 2, 0, false, 0}, // after an initial a blank holds no terminal
    };
    for (const ScanCase& c : cases) {
        ScannerBench bench;
        bench.SetText(RusText(c.utf8), 0, c.unitEnd, c.wordKind);
        const int32_t flags = bench.Scan();
        // This has to come before the bit tests: -1 has every bit set and would pass each check
        // for a flag that must be there.
        ASSERT_GE(flags, 0) << c.utf8;
        EXPECT_EQ((flags & kRunSentenceEnd) != 0, c.ends) << c.utf8 << " " << std::hex << flags;
        EXPECT_EQ(flags & c.mustHave, c.mustHave) << c.utf8 << " " << std::hex << flags;
    }
}

// One scan yields three positions. In "слово. (Слово" the stop is at 5, the blank at 6 and the
// bracket at 7: the sentence ends at 6, the next one starts at 7 with its bracket, and the run
// itself ends at 8, where the letters begin.
TEST(GramScanner, SentenceEndAndNextStart) {
    struct Case {
        const char* utf8;
        uint16_t sentenceEnd;
        uint16_t next;
        uint16_t runEnd;
    };
    const Case cases[] = {
        {"слово. Слово", 6, 7, 7},
        {"слово!» Слово", 7, 8, 8}, // the quote belongs to the sentence
        {"слово. (Слово", 6, 7, 8}, // the bracket opens the next one
        {"слово.\n\nСлово", 6, 8, 8},
        {"слово?", 6, 6, 6},
    };
    for (const Case& c : cases) {
        ScannerBench bench;
        std::string text = RusText(c.utf8);
        // The closing quote has no byte in code page 866 and arrives here as '?'. It is turned
        // into a plain quote, except at the very end of the text, where '?' is the real question
        // mark of the last case.
        for (char& ch : text)
            if (ch == '?' && &ch != &text.back()) ch = '"'; // the » of the case
        bench.SetText(text, 0, 5, 2);
        const int32_t flags = bench.Scan();
        ASSERT_TRUE(flags & kRunSentenceEnd) << c.utf8;
        EXPECT_EQ(bench.context_->sentenceEnd, c.sentenceEnd) << c.utf8;
        EXPECT_EQ(bench.context_->nextSentenceStart, c.next) << c.utf8;
        EXPECT_EQ(bench.context_->unitStart, c.runEnd) << c.utf8;
    }
}

TEST(GramScanner, RunOf197CodesIsTooLongAndDoesNotEnd) {
    for (size_t run : {196u, 197u, 300u}) {
        ScannerBench bench;
        // The stop and the blank belong to the run as well, so 196 hyphens make a run of 198
        // codes.
        const std::string text = RusText("слово") + std::string(run, '-') + RusText(". Слово");
        bench.SetText(text, 0, 5, 2);
        const int32_t flags = bench.Scan();
        if (run + 2 > 196) {
            EXPECT_EQ(flags, kRunTooLong) << run;
            // Even a run that is too long is passed over completely: unitStart stands on the first
            // of the five letters of the last word, so reading can go on from there.
            EXPECT_EQ(bench.context_->unitStart, text.size() - 5) << run;
        }
    }
    ScannerBench bench;
    // 194 hyphens and one blank are 195 codes, which still fit.
    bench.SetText(RusText("слово") + std::string(194, '-') + RusText(" Слово"), 0, 5, 2);
    EXPECT_NE(bench.Scan(), kRunTooLong);
}

TEST(GramScanner, NoContextGivesMinusOne) {
    EXPECT_EQ(ScanSentenceCharacters(nullptr), -1);
    ScannerBench bench; // a context without a working text
    bench.context_->text = nullptr;
    EXPECT_EQ(bench.Scan(), -1);
}

// ---------------------------------------------------------------------------------------------
// Locating sentences over a stand-alone dictionary layer (no dictionary words).

struct Located {
    int32_t code;
    GramSentenceBounds bounds;
    GramHit hit;
};

// Locates one sentence from start on, with the work buffer of the bench, which a later split
// reads. With ruleOn at -1 the rule count stays 0, so no length rule applies; 0 or 1 passes one
// rule with its switch off or on and the given limit. A lastBlock of 0 says that more text may
// follow.
Located Locate(ScannerBench& bench, const std::string& text, uint16_t start = 0,
               int32_t lastBlock = 1, int ruleOn = -1, uint8_t limit = 0) {
    GramPhaseRules rules = {};
    if (ruleOn >= 0) {
        rules.count = 1;
        rules.ruleFlags[0] = static_cast<uint8_t>(ruleOn);
        rules.ruleFlags[1] = limit;
    }
    // The descriptor only points into the caller's text and holds its size in 16 bits, so the text
    // must outlive the call and stay below 65536 bytes.
    const GramSentenceDescriptor block{text.c_str(), start, static_cast<uint16_t>(text.size()),
                                       lastBlock};
    Located out{};
    out.code = LocateSentence(bench.dic_, &out.hit, &block, &out.bounds, &bench.work_, &rules);
    return out;
}

// Each word brings its own blank, so count words of the default text take 6 * count bytes; the
// length checks build on that.
std::string Words(int count, const char* utf8 = "слово") {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += RusText(utf8) + " ";
    return out;
}

TEST(GramLocate, OnlyBlanksAndPunctuationGiveFive) {
    ScannerBench bench;
    const std::string text = "abc.  ,;  -- ... ";
    const Located got = Locate(bench, text, 4);
    EXPECT_EQ(got.code, kGramCodeNothing);
    EXPECT_EQ(got.bounds.wordCount, 0);
    EXPECT_EQ(got.bounds.length, 0);
    EXPECT_EQ(got.bounds.chunkStart, 4);
    // The next position counts from start and not from the beginning of the text: of 17 bytes, 4
    // lie before start, which leaves 13 to skip.
    EXPECT_EQ(got.bounds.next, text.size() - 4);
}

TEST(GramLocate, SentencesOfAParagraph) {
    ScannerBench bench;
    // Code page 866 as the driver hands it on.
    const std::string text =
        RusText("А. С. Пушкин пришёл. Потом, в 10.05.2010, цена 3.14 выросла! Конец");
    const Located first = Locate(bench, text);
    ASSERT_EQ(first.code, 0);
    EXPECT_EQ(first.bounds.wordCount, 4); // two initials do not end it
    // Two initials of 2 bytes, "Пушкин" with 6, "пришёл." with 7 and three blanks make 20; next
    // adds the blank after the stop.
    EXPECT_EQ(first.bounds.length, 20);
    EXPECT_EQ(first.bounds.next, 21);
    EXPECT_EQ(first.hit.hitClass, 0);
    const Located second = Locate(bench, text, 21);
    ASSERT_EQ(second.code, 0);
    EXPECT_EQ(second.bounds.wordCount, 6); // the date and the number are one unit each
    EXPECT_EQ(text.substr(21, second.bounds.length),
              RusText("Потом, в 10.05.2010, цена 3.14 выросла!"));
    // The last words run into the end of a text that may go on.
    const Located third = Locate(bench, text, static_cast<uint16_t>(21 + second.bounds.next), 0);
    EXPECT_EQ(third.code, kGramCodeMoreText);
    EXPECT_EQ(third.bounds.wordCount, 1);
    EXPECT_EQ(third.bounds.next, 5);
    // The same words are a finished sentence once the block is the last one, or once a line end
    // follows them, even if more text may come.
    EXPECT_EQ(Locate(bench, text, static_cast<uint16_t>(21 + second.bounds.next), 1).code, 0);
    EXPECT_EQ(Locate(bench, text + "\n", static_cast<uint16_t>(21 + second.bounds.next), 0).code,
              0);
}

TEST(GramLocate, SoftHyphenCountsInTheSourceAndYoIsReadAsYe) {
    ScannerBench bench;
    const std::string text = RusText("При") + "\x1F" + RusText("шёл. Он");
    const Located got = Locate(bench, text);
    ASSERT_EQ(got.code, 0);
    EXPECT_EQ(got.bounds.wordCount, 1);
    // Three letters, the dropped soft hyphen and "шёл." are 8 source bytes, although the working
    // text holds only 7 characters for them.
    EXPECT_EQ(got.bounds.length, 8);
    EXPECT_EQ(got.bounds.next, 9);
}

TEST(GramLocate, TooLongSentencesStopAtTheSixtiethUnitOrTheLastSemicolon) {
    ScannerBench bench;
    Located got = Locate(bench, Words(61) + RusText("конец."));
    ASSERT_EQ(got.code, 0);
    EXPECT_EQ(got.bounds.wordCount, 60);
    EXPECT_EQ(got.hit.hitClass, 2);
    EXPECT_EQ(got.hit.subKind, 1);
    // Sixty words of five letters and the 59 blanks between them make 359; the blank after the
    // sixtieth word stays outside the sentence.
    EXPECT_EQ(got.bounds.length, 60 * 6 - 1);
    // A semicolon remembered before the sixtieth word ends it there.
    got = Locate(bench, Words(30) + "; " + Words(40) + RusText("конец."));
    ASSERT_EQ(got.code, 0);
    EXPECT_EQ(got.bounds.wordCount, 30);
    EXPECT_EQ(got.hit.hitClass, 0);
}

TEST(GramLocate, SemicolonAndTheSentenceLengthRule) {
    // The semicolon follows word 25, and the whole text has 35 words.
    const std::string text = Words(24) + RusText("слово; ") + Words(9) + RusText("слово.");
    struct Case {
        int on;
        uint8_t limit;
        uint16_t words;
        uint16_t subKind; // 0 no hit
    };
    // The limit is compared at the semicolon and again at the end. With 20, the 25 words already
    // exceed it and the sentence stops there. With 30 the semicolon is passed, because 25 is
    // within the limit, and the 35 words at the end are flagged. With 40 neither count is too
    // high.
    const Case cases[] = {
        {1, 20, 25, 3}, // the rule ends the sentence at its semicolon and flags its length
        {0, 20, 35, 0}, // rule off: the semicolon is only remembered
        {1, 0, 35, 0},  // a limit of 0 does not check
        {1, 40, 35, 0}, {1, 30, 35, 3},
    };
    for (const Case& c : cases) {
        ScannerBench bench;
        const Located got = Locate(bench, text, 0, 1, c.on, c.limit);
        ASSERT_EQ(got.code, 0);
        EXPECT_EQ(got.bounds.wordCount, c.words) << c.on << " " << int(c.limit);
        EXPECT_EQ(got.hit.hitClass, c.subKind ? 2 : 0) << c.on << " " << int(c.limit);
        if (c.subKind) {
            EXPECT_EQ(got.hit.subKind, c.subKind);
        }
    }
}

TEST(GramLocate, ASentenceLongerThanAChunkIsCutWithSubKindTwo) {
    ScannerBench bench;
    std::string text;
    // Words of 30 letters stay below the 32 at which the unit reader gives up on a word. The loop
    // stops after 65 of them, at 65 * 31 = 2015 bytes.
    while (text.size() < 2000)
        text += std::string(30, '\xA0') + " ";
    const Located got = Locate(bench, text, 0, 0);
    ASSERT_EQ(got.code, 0);
    // Fewer than 60 units means that the size of the chunk ended the sentence and not the unit
    // limit, hence sub-kind 2 instead of 1. The length still covers the whole text.
    EXPECT_LT(got.bounds.wordCount, 60);
    EXPECT_EQ(got.hit.hitClass, 2);
    EXPECT_EQ(got.hit.subKind, 2);
    EXPECT_EQ(got.bounds.length, text.size());
}

TEST(GramLocate, MissingContextOrBufferIsSix) {
    ScannerBench bench;
    const std::string text = "abc";
    const GramSentenceDescriptor block{text.c_str(), 0, 3, 1};
    GramSentenceBounds bounds{};
    GramHit hit{};
    EXPECT_EQ(LocateSentence(nullptr, &hit, &block, &bounds, &bench.work_, nullptr), 6);
    // A work buffer that was never set up is refused with the same code as a missing dictionary
    // layer.
    GramWorkBuffer empty;
    EXPECT_EQ(LocateSentence(bench.dic_, &hit, &block, &bounds, &empty, nullptr), 6);
    EXPECT_EQ(SplitSentenceIntoWords(nullptr, &block, &bounds, &bench.work_), 6);
    EXPECT_EQ(LookUpSentenceWords(nullptr, 1, &bench.work_, 0), 6);
}

TEST(GramSplit, WordRecordsHoldPositionsLengthsAndRunFlags) {
    ScannerBench bench;
    const std::string text = RusText("  Шёл, при") + "\x1F" + RusText("шёл; А. Windows'ом.");
    Located got = Locate(bench, text);
    ASSERT_EQ(got.code, 0);
    // The semicolon does not cut the sentence here: Locate passes no length rule, and four words
    // are far from the sixty that would make it fall back to a remembered semicolon.
    ASSERT_EQ(got.bounds.wordCount, 4);
    const GramSentenceDescriptor block{text.c_str(), 0, static_cast<uint16_t>(text.size()), 1};
    // The split works on what Locate has left behind, the bounds and the work buffer, so both
    // calls must use the same text and the same bench.
    ASSERT_EQ(SplitSentenceIntoWords(bench.dic_, &block, &got.bounds, &bench.work_), 0);
    ASSERT_EQ(bench.workspace_->wordCount, 4);
    const SentenceWord* w = bench.workspace_->words;
    EXPECT_EQ(w[0].sourcePosition, 2);
    EXPECT_EQ(w[0].sourceLength, 3);
    EXPECT_TRUE(w[0].runFlags & kRunComma);
    EXPECT_EQ(w[1].sourcePosition, 7);
    EXPECT_EQ(w[1].sourceLength, 7); // the dropped soft hyphen counts
    EXPECT_EQ(w[1].workingLength, 6);
    EXPECT_TRUE(w[1].runFlags & kRunSemicolon);
    EXPECT_EQ(w[2].workingLength, 2); // the initial with its stop
    EXPECT_EQ(w[3].unitClass, kUnitLatinCaseEnding);
    EXPECT_EQ(w[3].kind, 0);
    // Seven Latin letters, the apostrophe and the ending of two letters; the final stop belongs to
    // the run after the word.
    EXPECT_EQ(w[3].sourceLength, 10);
}

// ---------------------------------------------------------------------------------------------
// The unit reader's tables.

TEST(GramUnits, CapitalisationTableAllSixteenCells) {
    using T = CapitalTest;
    // Rows are the capital kind of the written word, columns the requirement of the reading. A
    // word all in capitals (row 2) meets every requirement, and one in lower case (row 0) only
    // requirement 0. For mixed capitals (row 3) the table alone cannot decide requirements 2 and 3
    // and names a further test.
    const T expected[4][4] = {{T::kAccept, T::kReject, T::kReject, T::kReject},
                              {T::kAccept, T::kAccept, T::kReject, T::kReject},
                              {T::kAccept, T::kAccept, T::kAccept, T::kAccept},
                              {T::kReject, T::kReject, T::kLetterTest, T::kMaskTest}};
    for (uint8_t kind = 0; kind < 4; ++kind)
        for (uint8_t requirement = 0; requirement < 4; ++requirement)
            EXPECT_EQ(CapitalisationCell(kind, requirement), expected[kind][requirement])
                << int(kind) << " " << int(requirement);
}

TEST(GramUnits, LetterAndMaskTests) {
    ScannerBench bench;
    tagAnalysisItem item{};
    // An abbreviation written in upper case over its own text ("ВУЗ" of group 18, form "вуз.").
    item.article.groupIndex = kAbbreviationGroup;
    item.article.classCount = 2;
    item.article.classes[0] = 2000;
    item.article.classes[1] = 2;
    // CopyWordLowered sets the capital kind and the upper-case mask in the context, which the
    // check then reads, so it has to run again before each new spelling is judged.
    CopyWordLowered(bench.context_, nullptr, RusText("ВУЗ").c_str(), 3);
    EXPECT_EQ(CheckReadingCapitalisation(*bench.context_, item, 3, 4), 128);
    CopyWordLowered(bench.context_, nullptr, RusText("вуз").c_str(), 3);
    EXPECT_EQ(CheckReadingCapitalisation(*bench.context_, item, 3, 4), 4); // requirement 2 rejected
    // Mixed: "ВУз" fails the letter test, "МИД" style passes; requirement 3 compares the mask.
    CopyWordLowered(bench.context_, nullptr, RusText("ВУз").c_str(), 3);
    EXPECT_EQ(bench.context_->capitalKind, 3);
    EXPECT_EQ(CheckReadingCapitalisation(*bench.context_, item, 3, 4), 4);
    // With a length of 2 only "ВУ" is tested and both letters are capitals, which gives 128,
    // accepted; with 3 the small "з" makes it fail.
    EXPECT_EQ(CheckReadingCapitalisation(*bench.context_, item, 2, 4), 128);
    item.article.classes[1] = 3;
    item.article.groupIndex = 0;
    item.article.classCount = 7;
    item.article.classes[4] = 3 << 3;
    item.article.classes[5] = 0x3; // first and second letters upper
    CopyWordLowered(bench.context_, nullptr, RusText("ВУз").c_str(), 3);
    EXPECT_EQ(CheckReadingCapitalisation(*bench.context_, item, 3, 3), 128);
    CopyWordLowered(bench.context_, nullptr, RusText("вУз").c_str(), 3);
    // Only the second letter is a capital, so the mask is 2 where 3 is wanted. A failed mask gives
    // 8, which keeps it apart from the 4 of the refusals above.
    EXPECT_EQ(CheckReadingCapitalisation(*bench.context_, item, 3, 3), 8);
}

// Both bytes with the high bit set give class 1. The bytes 0 to 7 give themselves plus 2, so 3
// becomes 5; 15 shares the 9 of byte 7, and 16 and 17 jump to 13 and 14.
TEST(GramUnits, LookUpByteToUnitClass) {
    const std::pair<uint8_t, int16_t> cases[] = {
        {0x80, 1}, {0x81, 1}, {0, 2}, {1, 3},  {2, 4},   {3, 5},   {4, 6},
        {5, 7},    {6, 8},    {7, 9}, {15, 9}, {16, 13}, {17, 14},
    };
    for (const auto& [byte, unitClass] : cases)
        EXPECT_EQ(UnitClassOfLookUp(byte), unitClass) << int(byte);
    // The second argument turns class 1 into 9. The third turns class 2 into 15 but leaves class 1
    // as it is.
    EXPECT_EQ(CombineUnitClass(1, true, false), 9);
    EXPECT_EQ(CombineUnitClass(2, false, true), 15);
    EXPECT_EQ(CombineUnitClass(1, false, true), 1);
    EXPECT_EQ(CombineUnitClass(4, false, false), 4);
}

TEST(GramUnits, ClassFiltersOfEachLookUpMode) {
    // ru.lex's layout: group 0 up to 299, group 1 300-479, groups 2-15 from 480, 16 and 17
    // from 600 to 996, group 18 (the abbreviations) from 2000.
    const auto groupOf = [](int c) -> int16_t {
        if (c < 300) return 0;
        if (c < 480) return 1;
        if (c < 600) return 9;
        if (c < 800) return 16;
        if (c < 997) return 17;
        return 18;
    };
    struct Case {
        uint8_t mode;
        // Narrows what mode 0 lets through: class 480 is refused with it, while 100 and 700 still
        // pass.
        bool afterLatin;
        int16_t first;
        int16_t second;
        // Decides only together with the class: in mode 7 class 350 needs it, but class 100 is
        // refused even with it.
        bool form17;
        bool pass;
    };
    // Many rows stand on both sides of a limit: mode 2 takes 600 and 996 but not 599, and 0x40
    // takes 199 but not 200. In mode 1 the second class number counts as well: 521 passes with 0
    // and not with 1, 525 with 2 and not with 0, and 540 with 15 or 16 but not with 14.
    const Case cases[] = {
        {0, false, 100, 0, false, true},     {0, false, 518, 0, false, false},
        {1, false, 521, 0, false, true},     {1, false, 522, 0, false, true},
        {1, false, 521, 1, false, false},    {1, false, 525, 2, false, true},
        {1, false, 525, 0, false, false},    {1, false, 540, 15, false, true},
        {1, false, 540, 16, false, true},    {1, false, 540, 14, false, false},
        {1, false, 100, 0, false, false},    {2, false, 600, 0, false, true},
        {2, false, 996, 0, false, true},     {2, false, 599, 0, false, false},
        {3, false, 479, 0, false, true},     {3, false, 490, 0, false, false},
        {3, false, 505, 0, false, true},     {3, false, 515, 0, false, false},
        {3, false, 519, 0, false, true},     {3, false, 2000, 0, false, false},
        {4, false, 505, 0, false, true},     {4, false, 512, 0, false, false},
        {4, false, 700, 0, false, true},     {5, false, 100, 0, false, true},
        {5, false, 470, 0, false, true},     {5, false, 500, 0, false, true},
        {5, false, 501, 0, false, false},    {5, false, 548, 0, false, false},
        {5, false, 560, 0, false, true},     {5, false, 575, 0, false, false},
        {5, false, 996, 0, false, true},     {5, false, 2000, 0, false, false},
        {6, false, 518, 0, false, true},     {7, false, 350, 0, true, true},
        {7, false, 350, 0, false, false},    {7, false, 100, 0, true, false},
        {0, true, 100, 0, false, true},      {0, true, 480, 0, false, false},
        {0, true, 700, 0, false, true},      {0x40, false, 199, 0, false, true},
        {0x40, false, 200, 0, false, false}, {0x80, false, 350, 0, true, true},
        {0x80, false, 350, 0, false, false},
    };
    for (const Case& c : cases) {
        // The fourth number stays 0, which keeps these rows clear of the exception for marked
        // classes that is tested after the loop.
        const int16_t classes[4] = {c.first, c.second, 0, 0};
        EXPECT_EQ(PassesClassFilter(c.mode, c.afterLatin, classes, 4, groupOf(c.first), c.form17),
                  c.pass)
            << int(c.mode) << " " << c.afterLatin << " " << c.first << " " << c.second;
    }
    // After "пол" an adjective-group class passes with bit 0 of its fourth class number.
    const int16_t marked[4] = {350, 0, 0, 1};
    EXPECT_TRUE(PassesClassFilter(0x40, false, marked, 4, 1, false));
    // With a count of 3 the fourth number lies outside the list and must not be considered, so the
    // same array is refused.
    EXPECT_FALSE(PassesClassFilter(0x40, false, marked, 3, 1, false));
    // Decision: an adjective of class 490 in group 1 of another layout passes "below 480".
    const int16_t adjective[1] = {490};
    EXPECT_TRUE(PassesClassFilter(5, false, adjective, 1, 1, false));
    EXPECT_FALSE(PassesClassFilter(5, false, adjective, 1, 2, false));
}

TEST(GramUnits, ModelCodesMarkedFrom590To800) {
    const int marked[] = {600, 603, 606, 609, 610, 619, 625, 626, 627, 628, 629, 630, 658, 659, 660,
                          661, 662, 663, 664, 665, 666, 667, 668, 669, 675, 704, 708, 709, 710, 711,
                          712, 713, 714, 715, 716, 717, 727, 728, 738, 760, 761, 762, 763, 765, 766,
                          769, 770, 771, 777, 779, 780, 785, 786, 787, 793, 794, 796};
    // Each code of the range is checked, not only the listed ones, so a code marked by mistake,
    // such as 601 between 600 and 603, fails too.
    for (int c = 590; c <= 800; ++c) {
        const bool want = std::find(std::begin(marked), std::end(marked), c) != std::end(marked);
        EXPECT_EQ(IsModelCodeMarked(c), want) << c;
    }
}

// The result is the place in the list, so 0 is a find and callers must compare with -1. The whole
// particle has to match: "нибуд", one letter short, is not found.
TEST(GramUnits, ParticlesOfTheList) {
    EXPECT_EQ(FindParticle(RusText("нибудь").c_str(), 6), 0);
    EXPECT_EQ(FindParticle(RusText("таки").c_str(), 4), 8);
    EXPECT_EQ(FindParticle(RusText("с").c_str(), 1), 7);
    EXPECT_EQ(FindParticle(RusText("нибуд").c_str(), 5), -1);
}

} // namespace
} // namespace velt::gram
