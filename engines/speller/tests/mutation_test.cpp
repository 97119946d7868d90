// Seeded mutation tests: random texts, positions, counts, buffer sizes and lexicon lists through
// SpellCheck and SpellerCheck. Every answer keeps within the host's text and buffers; the
// sanitizers of the native build catch any read or write beyond them.
#include "engines/speller/tests/spellfixture.h"

#include <memory>

#include "store/writers/random.h"

namespace velt::test {
namespace {

// Pieces are joined with or without spaces, so correct words, misspelt ones, abbreviations, digits
// and punctuation also meet in forms no list names. In "\xE9t\xE9" the letter t ends the first hex
// escape, as it is not a hex digit.
const char* const kPieces[] = {
    "walk", "green", "grean", "the",  "bakd",      "A.B.", "1999", "xiv",  "-",  ",", ".",   " ",
    "  ",   "\x85",  "\x97",  "\x1F", "\xE9t\xE9", "'",    ")",    "WALK", "of", "b", "etc."};
const char16_t* const kWidePieces[] = {u"walk", u"z\u0105b", u"\u2603",    u"grean",
                                       u" ",    u".",        u"caf\u00e9", u"\u0416\u0416",
                                       u"the",  u"\x0000",   u"bakd"};

// Builds 0 to 11 pieces, so an empty text is among the inputs. The result may hold null bytes, so
// its length must come from size(), not from a terminator.
std::string RandomText(Random& random) {
    std::string text;
    const size_t pieces = random.Below(12);
    for (size_t i = 0; i < pieces; ++i) {
        // One piece in eight is a raw byte of any value, 0 included; appending it as a char keeps
        // a null that appending a C string would drop.
        if (random.OneIn(8))
            text += static_cast<char>(random.Below(256));
        else
            text += kPieces[random.Below(std::size(kPieces))];
        // Without the space two pieces run together, as "walk" and "green" become "walkgreen".
        if (random.OneIn(2)) text += ' ';
    }
    // Now and then the text ends in a run of 70 to 79 letters, far longer than a listed piece.
    if (random.OneIn(20)) text += std::string(70 + random.Below(10), 'b');
    return text;
}

std::u16string RandomWideText(Random& random) {
    std::u16string text;
    const size_t pieces = random.Below(12);
    for (size_t i = 0; i < pieces; ++i) {
        // A random unit may be half of a surrogate pair with no partner. The null has its own
        // branch because appending a piece through its pointer stops at the first null.
        if (random.OneIn(8))
            text += static_cast<char16_t>(random.Below(0x10000));
        else if (random.OneIn(11))
            text += u'\0';
        else
            text += kWidePieces[random.Below(std::size(kWidePieces))];
        if (random.OneIn(2)) text += u' ';
    }
    return text;
}

// A buffer with guard bytes on both sides; Intact tells whether they survived.
template <class T> struct Guarded {
    // Eight guard elements stand on each side: for n = 3 the guards are 0 to 7 and 11 to 18, and
    // the buffer is 8 to 10. The fill also covers the buffer, so it starts with known contents.
    explicit Guarded(size_t n) : size(n), data(new T[n + 16]) {
        std::fill(data.get(), data.get() + n + 16, static_cast<T>(0x5A));
    }
    // A size of zero hands out a null pointer, so the call meets a missing buffer and not just an
    // empty one.
    T* Inner() { return size ? data.get() + 8 : nullptr; }
    bool Intact() const {
        // With size 0 the two guards lie side by side and all 16 elements are still compared.
        for (size_t i = 0; i < 8; ++i)
            if (data[i] != static_cast<T>(0x5A) || data[size + 8 + i] != static_cast<T>(0x5A))
                return false;
        return true;
    }
    size_t size;
    std::unique_ptr<T[]> data;
};

// Each round draws text, buffers, lists, options and command afresh against one speller, so state
// left by earlier rounds is part of the test.
TEST_F(ClassicSpeller, SurvivesRandomTextsCommandsAndBuffers) {
    ASSERT_EQ(OpenMain(), 0);
    uint64_t udr = 0;
    uint32_t readOnly = 0;
    ASSERT_EQ(SpellOpenUdr(speller, scratch.file("u.dic").c_str(), 1, 0xFFFE, &udr, &readOnly), 0);
    AddLine(0xFFFC, "grean\tgreen");
    // The fixed seed repeats the same rounds on each run, so the round number in a failure's trace
    // leads back to its input. Adding or moving a draw changes all later rounds.
    Random random(20261217);
    const uint16_t commands[] = {1, 2, 3, 4, 10, 0, 5};
    for (int round = 0; round < 3000; ++round) {
        const std::string text = RandomText(random);
        // At least four draws in five give a buffer of 0 to 3 characters, where a result hardly
        // fits.
        const size_t sizes[] = {0, 1, 2, 3, random.Below(300)};
        Guarded<char> strings(sizes[random.Below(5)]);
        Guarded<uint8_t> ratings(random.Below(4));
        std::vector<uint64_t> mains(random.Below(12), 1);
        std::vector<uint64_t> users;
        // About a third of the handles are the open user dictionary; the others are random
        // numbers, and duplicates can occur.
        for (size_t i = random.Below(20); i > 0; --i)
            users.push_back(random.OneIn(3) ? udr : random.Below(0x10000));
        // The text gets a heap block of exactly its length plus a zeroed terminator, so a
        // sanitizer sees a read just past it, which spare capacity in the string could hide.
        auto copy = std::make_unique<char[]>(text.size() + 1);
        std::memcpy(copy.get(), text.data(), text.size());
        // The narrowing casts lose nothing: the longest text is 11 five-letter pieces with spaces
        // and a run of 79, 66 + 79 = 145.
        SpellCheckInput input = {static_cast<uint16_t>(text.size()),
                                 static_cast<uint16_t>(mains.size()),
                                 static_cast<uint16_t>(users.size()),
                                 static_cast<uint16_t>(random.Below(8)),
                                 copy.get(),
                                 mains.data(),
                                 users.data()};
        SpellCheckResult result = {};
        result.strings = strings.Inner();
        result.size = static_cast<uint16_t>(strings.size);
        result.ratings = ratings.Inner();
        result.ratingsSize = static_cast<uint16_t>(ratings.size);
        ASSERT_EQ(SpellOptions(speller, random.OneIn(2) ? 0 : static_cast<uint32_t>(random.Next())),
                  0);
        const uint16_t command = commands[random.Below(std::size(commands))];
        const uint16_t status = SpellCheck(speller, command, &input, &result);
        SCOPED_TRACE(testing::Message() << "round " << round << " command " << command);
        // The guards are checked before the status, because a call that fails must not write
        // outside the buffers either.
        ASSERT_TRUE(strings.Intact());
        ASSERT_TRUE(ratings.Intact());
        if (status != 0) continue;
        EXPECT_LE(result.used, strings.size);
        EXPECT_LE(static_cast<size_t>(result.errorPosition) + result.errorLength, text.size());
    }
}

// The session is opened beside the fixture's own speller and has its own lexicons, so it must be
// ended here.
TEST_F(ClassicSpeller, SessionSurvivesRandomTextsRangesAndLexicons) {
    uint64_t session = 0;
    const SpellerInitParams params = {0x03000000};
    ASSERT_EQ(SpellerInit(&session, &params), 0u);
    // Copying char by char into UTF-16 is right only while the path is ASCII.
    const std::u16string mainW(path.begin(), path.end());
    SpellerLexInfo info = {mainW.c_str(), 0, 4, 0};
    SpellerLexRecord record = {};
    ASSERT_EQ(SpellerOpenLex(session, &info, &record), 0u);
    const std::string user = scratch.file("u.dic");
    const std::u16string userW(user.begin(), user.end());
    info = {userW.c_str(), 1, 2, 0};
    SpellerLexRecord userRecord = {};
    ASSERT_EQ(SpellerOpenLex(session, &info, &userRecord), 0u);
    Random random(5);
    const uint32_t commands[] = {2, 3, 4, 10, 1};
    for (int round = 0; round < 3000; ++round) {
        const std::u16string text = RandomWideText(random);
        auto copy = std::make_unique<char16_t[]>(text.size() + 1);
        std::memcpy(copy.get(), text.data(), text.size() * sizeof(char16_t));
        const size_t sizes[] = {0, 1, 2, 3, random.Below(300)};
        Guarded<char16_t> strings(sizes[random.Below(5)]);
        const size_t listSize = random.Below(5);
        // The list is guarded as bytes, so its size is in bytes while listSize counts entries. The
        // eight guard bytes in front keep the entries on an eight-byte boundary.
        Guarded<char> listBytes((listSize ? listSize : 0) * sizeof(SpellerSuggestion));
        std::vector<uint64_t> lexicons;
        for (size_t i = random.Below(24); i > 0; --i) {
            const uint64_t choices[] = {record.handle, userRecord.handle, 0xF000, 0xF002,
                                        random.Next()};
            lexicons.push_back(choices[random.Below(5)]);
        }
        // The last two values are drawn apart and may pass the text's end: a text of 3 gives 0 to
        // 5, and the last is at times any number. Braces evaluate in order, which keeps the draws
        // repeatable.
        SpellerCheckInput input = {copy.get(),
                                   lexicons.data(),
                                   text.size(),
                                   lexicons.size(),
                                   static_cast<uint32_t>(random.Below(8)),
                                   static_cast<uint32_t>(random.Below(text.size() + 3)),
                                   random.OneIn(4) ? random.Next() : random.Below(text.size() + 3)};
        SpellerCheckResult result = {};
        result.strings = strings.Inner();
        result.size = static_cast<uint32_t>(strings.size);
        result.list = reinterpret_cast<SpellerSuggestion*>(listBytes.Inner());
        result.listSize = static_cast<uint32_t>(listSize);
        ASSERT_EQ(SpellerSetOptions(session, 0,
                                    random.OneIn(2) ? 0 : static_cast<uint32_t>(random.Next())),
                  0u);
        const uint32_t command = commands[random.Below(std::size(commands))];
        const uint32_t status = SpellerCheck(session, command, &input, &result);
        SCOPED_TRACE(testing::Message() << "round " << round << " command " << command);
        ASSERT_TRUE(strings.Intact());
        ASSERT_TRUE(listBytes.Intact());
        if (status != 0) continue;
        EXPECT_LE(result.used, strings.size);
        // The count is bounded by a multiple of the list size, not the size itself: 4 entries
        // allow 256, and a list of 0 still allows 64.
        EXPECT_LE(result.count, std::max<uint32_t>(result.listSize, 1) * 64);
        // Only these two statuses have their error range checked. The sum is widened first so that
        // a large position cannot wrap round and pass.
        if (result.status == 1 || result.status == 5) {
            EXPECT_LE(static_cast<uint64_t>(result.errorPosition) + result.errorLength,
                      text.size());
            EXPECT_GE(result.errorPosition, input.start);
        }
    }
    EXPECT_EQ(SpellerTerminate(session, 1), 0u);
}

} // namespace
} // namespace velt::test
