// The host's text walk: buffers that never cut a word, the words it counts and hyphenates, and
// the places of findings.
#include "tools/velthost/textscan.h"

#include <gtest/gtest.h>

#include "store/writers/random.h"

namespace velthost {
namespace {

// Every cut of the pieces lies next to white space, the pieces cover the text in order, and only
// an overlong piece (one run without white space) exceeds the limit.
void ExpectSoundPieces(std::u16string_view text, const std::vector<TextPiece>& pieces,
                       size_t limit) {
    size_t pos = 0;
    for (const auto& piece : pieces) {
        ASSERT_EQ(piece.start, pos);
        ASSERT_GT(piece.length, 0u);
        const std::u16string_view body = text.substr(piece.start, piece.length);
        if (piece.overlong) {
            EXPECT_GT(piece.length, limit);
            for (char16_t ch : body) {
                EXPECT_FALSE(IsWhiteSpace(ch));
            }
        } else {
            EXPECT_LE(piece.length, limit);
        }
        pos += piece.length;
        if (pos < text.size()) {
            EXPECT_TRUE(IsWhiteSpace(text[pos - 1]) || IsWhiteSpace(text[pos]))
                << "a word cut at " << pos;
        }
    }
    EXPECT_EQ(pos, text.size());
}

TEST(CutIntoBuffers, NeverCutsAWordOverRandomTexts) {
    const char16_t alphabet[] = {u'а', u'б', u'в', u'-', u' ', u'\n', u'\xA0', u'ё', u'z'};
    velt::test::Random random(20261217);
    for (int round = 0; round < 300; ++round) {
        std::u16string text;
        const size_t length = random.Below(200);
        for (size_t i = 0; i < length; ++i) {
            if (random.OneIn(15)) {
                text += u"\U0001F600"; // a pair is never split either: it is no white space
            } else {
                text.push_back(alphabet[random.Below(std::size(alphabet))]);
            }
        }
        const size_t limit = 1 + random.Below(20);
        SCOPED_TRACE(round);
        ExpectSoundPieces(text, CutIntoBuffers(text, limit), limit);
    }
}

TEST(CutIntoBuffers, ARunLongerThanABufferGoesWholeAndMarked) {
    const std::u16string text = u"мир " + std::u16string(30, u'ж') + u" да";
    const auto pieces = CutIntoBuffers(text, 10);
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_FALSE(pieces[0].overlong);
    EXPECT_EQ(text.substr(pieces[0].start, pieces[0].length), u"мир ");
    EXPECT_TRUE(pieces[1].overlong);
    EXPECT_EQ(pieces[1].length, 30u);
    EXPECT_EQ(text.substr(pieces[2].start, pieces[2].length), u" да");
    EXPECT_TRUE(CutIntoBuffers(u"", 10).empty());
}

TEST(ForEachWord, KeepsHyphenatedAndApostrophedWordsWhole) {
    std::vector<std::u16string> words;
    const std::u16string text = u"По-русски, д'Артаньян — 1999 -не ёж- ударе\u0301ние "
                                u"м\u02BCясо сім\u2019я \u2018п\u2019ять\u2019";
    ForEachWord(text, [&](WordSpan w) { words.emplace_back(text.substr(w.start, w.length)); });
    const std::vector<std::u16string> expected = {u"По-русски",  u"д'Артаньян", u"1999",
                                                  u"не",         u"ёж",         u"ударе\u0301ние",
                                                  u"м\u02BCясо", u"сім\u2019я", u"п\u2019ять"};
    EXPECT_EQ(words, expected);
    EXPECT_EQ(CountWords(text), expected.size());
}

TEST(PositionTracker, CountsLinesAndCharactersAsAPersonDoes) {
    const std::u16string text = u"ab\r\nc\rd\n\U0001F600x";
    PositionTracker places(text);
    struct Place {
        size_t index;
        uint64_t line, column;
    };
    // Indices in increasing order, as findings come.
    const Place places_[] = {{0, 1, 1}, {1, 1, 2}, {4, 2, 1}, {6, 3, 1}, {8, 4, 1}, {10, 4, 2}};
    for (const auto& p : places_) {
        SCOPED_TRACE(p.index);
        places.MoveTo(p.index);
        EXPECT_EQ(places.line(), p.line);
        EXPECT_EQ(places.column(), p.column);
    }
}

TEST(FitsCodePage1251, RefusesWhatWouldNeedABestFit) {
    EXPECT_TRUE(FitsCodePage1251(u"ёлка"));
    EXPECT_TRUE(FitsCodePage1251(u"моло\u0301ко")); // a stress mark is read without
    EXPECT_FALSE(FitsCodePage1251(u"\u0301"));
    EXPECT_TRUE(FitsCodePage1251(u"€ №"));
    EXPECT_FALSE(FitsCodePage1251(u"café")); // é would become e
    EXPECT_FALSE(FitsCodePage1251(u"ząb"));
    EXPECT_TRUE(FitsCodePage1251(u"ґанок")); // the Ukrainian letters are there
    EXPECT_FALSE(FitsCodePage1251(u"λόγος"));
    // A NUL does not end the test.
    EXPECT_FALSE(FitsCodePage1251(std::u16string(u"ok\0caf\u00e9", 7)));
    EXPECT_TRUE(FitsCodePage1251(std::u16string(u"\0\u0451\0", 3)));
}

} // namespace
} // namespace velthost
