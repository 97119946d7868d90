/*
 * Checks, through Google Test, an enumerator that offers the ways of cutting a word into parts
 * with lists of separators, openers and closers. Most tests create an enumerator through the
 * fixture, drain it with Next, and turn each group of items into a short string that can be
 * compared with an expected one. Next takes the room in items and gives back the count, so the
 * count has to be set again before a call that should have full room. Expected numbers come from
 * subset counting, from a separate formula, or from a subclass that walks the choices one by one.
 * Reference counts are compared before and after several tests to show that nothing stays held.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "store/charclass/charclass.h"
#include "morph/enumwf.h"

namespace {

using List = std::vector<const char*>; // without the closing none; empty = no list

// Keeps the texts of a list alive with their null-terminated pointer array.
struct OwnedList {
    std::vector<std::string> texts;
    // Points into texts, so it is valid as long as texts is unchanged; Get fills it anew.
    std::vector<const char*> pointers;
    // Tells a missing list (null pointer) from a list that is present but has no entries, which is
    // an array holding just the closing null.
    bool given = false;

    // Rebuilds the pointer array from texts on each call. With texts unchanged, a second call
    // writes the same pointers into the same storage, because clear keeps the capacity; an array
    // handed out earlier therefore still reads the same.
    const char* const* Get() {
        if (!given) return nullptr;
        pointers.clear();
        // The reference matters: c_str of a copy would dangle as soon as the loop step ends.
        for (const std::string& t : texts)
            pointers.push_back(t.c_str());
        pointers.push_back(nullptr);
        return pointers.data();
    }
};

// Owns one reference to a character class for its own lifetime. Tests that read RefCount count
// from this one reference.
struct CharClass {
    CharClass() { EXPECT_EQ(CreateCharNeutral(nullptr, &p, 0), VELT_OK); }
    ~CharClass() { ReleaseAndClear(&p); }
    CVELT_IChar* p = nullptr;
};

// One choice in short: item 1's template, then each part's template with its stem.
std::string Describe(const tagAnalysisItem* items, uint64_t count) {
    // Items come as one word template followed by pairs of part template and stem, so the loop
    // steps by two and needs both halves of a pair. Five items "%s-%s", "%s", "ab", "%s", "cd"
    // give "%s-%s = %s(ab) %s(cd)". At least one item is required, since the first is read without
    // looking at count.
    std::string s = items[0].article.word;
    s += " =";
    for (uint64_t i = 1; i + 1 < count; i += 2) {
        s += " ";
        s += items[i].article.word;
        s += "(";
        s += items[i + 1].text;
        s += ")";
    }
    return s;
}

// Puts the parts in place of the "%s" marks from left to right and copies everything else, a lone
// '%' included. "ex%s" with {"ab"} gives "exab".
std::string Fill(const std::string& pattern, const std::vector<std::string>& parts) {
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's') {
            // A mark with no part left for it disappears from the result instead of reading past
            // the vector.
            if (next < parts.size()) out += parts[next];
            ++next;
            // Steps over the 's', so that it isn't copied as ordinary text.
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

// Counts "%s" marks that don't overlap by continuing two characters after each hit. The text must
// not be null.
size_t CountPlaceholders(const char* text) {
    size_t n = 0;
    for (const char* p = std::strstr(text, "%s"); p; p = std::strstr(p + 2, "%s"))
        ++n;
    return n;
}

// Google Test builds a new fixture for each test, so every test starts with its own character
// class and its own list storage.
class EnumWFTest : public ::testing::Test {
protected:
    // Creates an enumerator and hands its reference to the caller, who has to release it. An empty
    // list is passed as a null pointer. The pointer arrays stay in lists_ until the next call
    // overwrites them. A failed creation is reported but doesn't stop the test, which is why
    // callers check the result for null.
    CVELT_IEnum* Make(const char* word, uint32_t flags, const List& separators = {},
                      const List& openers = {}, const List& closers = {}) {
        lists_[0] = separators;
        lists_[1] = openers;
        lists_[2] = closers;
        // Starts out as three nulls, so a list skipped in the loop reaches the enumerator as
        // missing.
        const char* const* given[3] = {};
        for (int i = 0; i < 3; ++i) {
            if (lists_[i].empty()) continue;
            // The closing null goes in before data() is taken, because push_back may move the
            // array.
            lists_[i].push_back(nullptr);
            given[i] = lists_[i].data();
        }
        CVELT_IEnum* e = nullptr;
        // EXPECT is used here since the ASSERT macros return without a value and can't stand in a
        // function that returns one.
        EXPECT_EQ(CreateEnumWF(nullptr, &e, cls_.p, word, flags, given[0], given[1], given[2]),
                  VELT_OK);
        return e;
    }

    // Creates an enumerator, drains it and releases it, giving each choice in its short form and
    // in the order offered. A failed creation gives an empty result.
    std::vector<std::string> All(const char* word, uint32_t flags, const List& separators = {},
                                 const List& openers = {}, const List& closers = {}) {
        CVELT_IEnum* e = Make(word, flags, separators, openers, closers);
        std::vector<std::string> out;
        if (!e) return out;
        tagAnalysisItem items[VELT_ENUMWF_MAX_ITEMS];
        for (;;) {
            // Set again in each round: Next has replaced it with the item count of the last
            // choice, which would be too little room for a longer one.
            uint64_t n = VELT_ENUMWF_MAX_ITEMS;
            const tagVELTErrorCode rc = e->Next(items, &n);
            if (rc != VELT_OK) {
                // The loop may stop for no other reason than the end of the data, and the end must
                // report zero items.
                EXPECT_EQ(rc, VELT_E_END_OF_DATA);
                EXPECT_EQ(n, 0u);
                break;
            }
            out.push_back(Describe(items, n));
        }
        e->Release();
        return out;
    }

    // All choices as raw items.
    std::vector<std::vector<tagAnalysisItem>> Items(CVELT_IEnum* e) {
        // Copies the items of each choice out of the shared buffer before the next call overwrites
        // it. The enumerator still belongs to the caller. Any code other than VELT_OK ends the
        // loop, so tests check the number of choices afterwards.
        std::vector<std::vector<tagAnalysisItem>> out;
        tagAnalysisItem items[VELT_ENUMWF_MAX_ITEMS];
        uint64_t n = VELT_ENUMWF_MAX_ITEMS;
        while (e->Next(items, &n) == VELT_OK) {
            out.emplace_back(items, items + n);
            n = VELT_ENUMWF_MAX_ITEMS;
        }
        return out;
    }

    CharClass cls_;
    // Index 0 holds the separators, 1 the openers and 2 the closers, the order in which
    // CreateEnumWF takes them.
    List lists_[3];
};

// One row of the table: the input for an enumerator and the exact choices expected, order
// included.
struct SplitCase {
    const char* name;
    const char* word;
    uint32_t flags;
    List separators, openers, closers;
    std::vector<std::string> choices;
};

TEST_F(EnumWFTest, SplitsWordsIntoPartsInOdometerOrder) {
    // The order reads like a counter over the kept pieces. Within one list it starts with no
    // piece, then has them all, then counts down. In the row with three separators, let the first
    // hyphen be bit 0, the second hyphen bit 1 and the period bit 2: the eight rows are then 0, 7,
    // 6, 5, 4, 3, 2, 1. Row 3 is 6, period and second hyphen, giving "ab-cd." "ef" "gh".
    // Combinations that can't be placed are missing from the expected rows.
    const SplitCase cases[] = {
        {"no lists", "abc", 0, {}, {}, {}, {"%s = %s(abc)"}},
        {"whole word flag", "ab-cd", 0x100, {"-"}, {"ab"}, {"cd"}, {"%s = %s(ab-cd)"}},
        {"one separator", "ab-cd", 0, {"-"}, {}, {}, {"%s = %s(ab-cd)", "%s-%s = %s(ab) %s(cd)"}},
        {"separator at the edges", "-ab-", 0, {"-"}, {}, {}, {"%s = %s(-ab-)"}},
        {"hyphen between non-letters", "1-2", 0, {"-"}, {}, {}, {"%s = %s(1-2)"}},
        {"hyphen beside one letter",
         "a-2",
         0,
         {"-"},
         {},
         {},
         {"%s = %s(a-2)", "%s-%s = %s(a) %s(2)"}},
        {"separator beside a hyphen", "a--b", 0, {"-"}, {}, {}, {"%s = %s(a--b)"}},
        {"period separator", "a.b", 0, {"."}, {}, {}, {"%s = %s(a.b)", "%s%s = %s(a.) %s(b)"}},
        {"period after a non-letter", "1.b", 0, {"."}, {}, {}, {"%s = %s(1.b)"}},
        {"closer or separator, not both",
         "ama-lo",
         0,
         {"-"},
         {},
         {"-lo"},
         {"%s = %s(ama-lo)", "%s = %s-lo(ama)", "%s-%s = %s(ama) %s(lo)"}},
        {"opener only after a chosen separator",
         "ab-exab",
         0,
         {"-"},
         {"zz", "ex"},
         {},
         {"%s = %s(ab-exab)", "%s-%s = %s(ab) %s(exab)", "%s-%s = %s(ab) ex%s(ab)"}},
        {"opener before a hyphen", "ex-ab", 0, {}, {"ex"}, {}, {"%s = %s(ex-ab)"}},
        {"opener reaching the last letter",
         "exa",
         0,
         {},
         {"exa", "ex"},
         {},
         {"%s = %s(exa)", "%s = ex%s(a)"}},
        {"closer after a hyphen", "ab-lo", 0, {}, {}, {"lo"}, {"%s = %s(ab-lo)"}},
        {"closer without its period",
         "xyetc",
         0,
         {},
         {},
         {"etc."},
         {"%s = %s(xyetc)", "%s = %setc.(xy)"}},
        {"closer with its period",
         "xyetc.",
         0,
         {},
         {},
         {"etc."},
         {"%s = %s(xyetc.)", "%s = %setc.(xy)"}},
        {"period required by flag 0x10", "xyetc", 0x10, {}, {}, {"etc."}, {"%s = %s(xyetc)"}},
        {"closer followed by a period",
         "xyetc.ab",
         0,
         {"."},
         {},
         {"etc"},
         {"%s = %s(xyetc.ab)", "%s%s = %s(xyetc.) %s(ab)"}},
        {"case ignored in matching", "ABCD", 0, {}, {}, {"cd"}, {"%s = %s(ABCD)", "%s = %scd(AB)"}},
        {"three separators of two kinds",
         "ab-cd.ef-gh",
         0,
         {"-", "."},
         {},
         {},
         {"%s = %s(ab-cd.ef-gh)", "%s-%s%s-%s = %s(ab) %s(cd.) %s(ef) %s(gh)",
          "%s%s-%s = %s(ab-cd.) %s(ef) %s(gh)", "%s-%s%s = %s(ab) %s(cd.) %s(ef-gh)",
          "%s%s = %s(ab-cd.) %s(ef-gh)", "%s-%s-%s = %s(ab) %s(cd.ef) %s(gh)",
          "%s-%s = %s(ab-cd.ef) %s(gh)", "%s-%s = %s(ab) %s(cd.ef-gh)"}},
    };
    for (const SplitCase& c : cases) {
        // Names the table row in a failure message, as all rows share one comparison.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(All(c.word, c.flags, c.separators, c.openers, c.closers), c.choices);
    }
}

TEST_F(EnumWFTest, ItemsOfAChoiceCarryNumbersPiecesAndFlags) {
    // One separator, one opener and one closer match, each either taken or not, so there are 2 * 2
    // * 2 = 8 choices and the last one takes all three. "zz" matches nothing; it is there to show
    // that a piece number is the entry's place in its list, counted from one, and not the number
    // of the match.
    CVELT_IEnum* e = Make("exab-cdlo", 0x10, {"-"}, {"zz", "ex"}, {"lo"});
    ASSERT_NE(e, nullptr);
    const auto all = Items(e);
    e->Release();
    ASSERT_EQ(all.size(), 8u);
    const std::vector<tagAnalysisItem>& it = all.back(); // separator, opener and closer
    ASSERT_EQ(it.size(), 5u);

    EXPECT_EQ(it[0].article.groupIndex, VELT_GROUP_TEMPLATE_WORD);
    EXPECT_STREQ(it[0].article.word, "%s-%s");
    EXPECT_EQ(it[0].article.wordLength, 5);
    EXPECT_STREQ(it[0].text, "exab-cdlo");
    // Classes link the items by their number, which is the array index plus one. The word template
    // points to items 2 and 4, the part templates; these point to 3 and 5, their stems.
    EXPECT_EQ(it[0].article.classCount, 2);
    EXPECT_EQ(it[0].article.classes[0], 2);
    EXPECT_EQ(it[0].article.classes[1], 4);
    EXPECT_EQ(it[0].pieceNumbers[0], 1);
    EXPECT_EQ(it[0].pieceNumbers[1], 0);
    EXPECT_EQ(it[0].categories, VELT_PART_SEPARATOR);
    EXPECT_EQ(it[0].flags, VELT_CASE_EXACT);

    EXPECT_EQ(it[1].article.groupIndex, VELT_GROUP_TEMPLATE_PART);
    EXPECT_STREQ(it[1].article.word, "ex%s");
    EXPECT_STREQ(it[1].text, "exab");
    EXPECT_EQ(it[1].article.classCount, 1);
    EXPECT_EQ(it[1].article.classes[0], 3);
    // In a part item the first byte is for the opener and the second for the closer, with 0 for
    // none. In the word item the same two bytes name separators.
    EXPECT_EQ(it[1].pieceNumbers[0], 2);
    EXPECT_EQ(it[1].pieceNumbers[1], 0);
    EXPECT_EQ(it[1].categories, VELT_PART_OPENER);
    EXPECT_EQ(it[1].flags, VELT_CASE_EXACT);

    EXPECT_EQ(it[2].article.groupIndex, VELT_GROUP_NO_PARADIGM);
    EXPECT_STREQ(it[2].text, "ab");
    EXPECT_EQ(it[2].flags, 0x10u); // not the last part, no period after it

    EXPECT_STREQ(it[3].article.word, "%slo");
    EXPECT_STREQ(it[3].text, "cdlo");
    EXPECT_EQ(it[3].article.classes[0], 5);
    EXPECT_EQ(it[3].pieceNumbers[0], 0);
    EXPECT_EQ(it[3].pieceNumbers[1], 1);
    EXPECT_EQ(it[3].categories, VELT_PART_CLOSER);

    EXPECT_STREQ(it[4].text, "cd");
    EXPECT_EQ(it[4].flags, 0x10u); // the last part of a word without a final period

    for (size_t i = 0; i < it.size(); ++i) {
        EXPECT_EQ(it[i].number, i + 1);
        EXPECT_EQ(it[i].article.formNumber, -1);
    }

    // Filling the part templates with the stems and the word's template with the parts gives
    // the word back.
    const std::string first = Fill(it[1].article.word, {it[2].text});
    const std::string second = Fill(it[3].article.word, {it[4].text});
    EXPECT_EQ(Fill(it[0].article.word, {first, second}), "exab-cdlo");
}

TEST_F(EnumWFTest, ItemOneNamesTheSeparatorsAtTheFirstTwoBoundaries) {
    // The choices come in the order of the three-separator row in the table above, so all[1] has
    // every separator, all[2] lacks the first hyphen and all[7] has the first hyphen alone. In
    // all[1] the stems sit at the even indexes 2, 4, 6 and 8: "ab", "cd.", "ef" and "gh".
    CVELT_IEnum* e = Make("ab-cd.ef-gh", 0, {"-", "."});
    ASSERT_NE(e, nullptr);
    const auto all = Items(e);
    e->Release();
    ASSERT_EQ(all.size(), 8u);
    // All three separators: "-" (1), "." (2), "-" has no byte of its own.
    EXPECT_EQ(all[1][0].pieceNumbers[0], 1);
    EXPECT_EQ(all[1][0].pieceNumbers[1], 2);
    EXPECT_EQ(all[1][0].article.classCount, 4);
    // "." then "-".
    EXPECT_EQ(all[2][0].pieceNumbers[0], 2);
    EXPECT_EQ(all[2][0].pieceNumbers[1], 1);
    // One separator: the second byte stays 0; none: both stay 0.
    EXPECT_EQ(all[7][0].pieceNumbers[0], 1);
    EXPECT_EQ(all[7][0].pieceNumbers[1], 0);
    EXPECT_EQ(all[0][0].pieceNumbers[0], 0);
    EXPECT_EQ(all[0][0].categories, 0u);
    // The period went to the stem before it, which therefore carries no 0x10.
    EXPECT_STREQ(all[1][4].text, "cd.");
    EXPECT_EQ(all[1][4].flags, 0u);
    EXPECT_EQ(all[1][2].flags, 0x10u);
    EXPECT_EQ(all[1][8].flags, 0u); // last part, flag 0x10 not given
}

// Matching ignores case, so without flag 0x20 each of these words still gives two choices and the
// case shows just in the item flags. With 0x20 a piece whose case doesn't fit is dropped, and the
// unsplit word is the one choice left.
TEST_F(EnumWFTest, PieceCaseDecidesTheFlagsAndFlag0x20DropsPieces) {
    struct Case {
        const char* word;
        uint32_t pieceFlags; // 0xFFFFFFFF: the piece is not kept with flag 0x20
    } cases[] = {
        {"abc-lo", VELT_CASE_EXACT}, {"abc-Lo", 0x10000001}, {"ABC-LO", 0x10000001},
        {"abc-LO", 0xFFFFFFFF}, // capitals inside a word not in capitals
        {"abc-lO", 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        CVELT_IEnum* e = Make(c.word, 0, {}, {}, {"-lo"});
        ASSERT_NE(e, nullptr);
        const auto all = Items(e);
        e->Release();
        ASSERT_EQ(all.size(), 2u);
        EXPECT_EQ(all[0][0].flags, VELT_ITEM_FLAG_FIT);
        const uint32_t flags = all[1][0].flags;
        // The closer is the one piece in this choice, so the word item and the part item must
        // agree on the flags.
        EXPECT_EQ(all[1][1].flags, flags);
        // 0xFFFFFFFF is a marker of this table and no flag value to compare with; for such a row
        // it is enough that the fit bit is missing.
        if (c.pieceFlags == 0xFFFFFFFF)
            EXPECT_EQ(flags & VELT_ITEM_FLAG_FIT, 0u);
        else
            EXPECT_EQ(flags, c.pieceFlags);

        const auto kept = All(c.word, 0x20, {}, {}, {"-lo"});
        EXPECT_EQ(kept.size(), c.pieceFlags == 0xFFFFFFFF ? 1u : 2u);
    }
}

TEST_F(EnumWFTest, ClosersEndingWithAPeriodCarryFlag0x10) {
    for (const char* word : {"xyetc", "xyetc."}) {
        SCOPED_TRACE(word);
        CVELT_IEnum* e = Make(word, 0, {}, {}, {"etc."});
        ASSERT_NE(e, nullptr);
        const auto all = Items(e);
        e->Release();
        ASSERT_EQ(all.size(), 2u);
        // Both spellings must give the same flags: the mark for the final period comes from the
        // list entry "etc.", whether or not the word itself has the period.
        EXPECT_EQ(all[1][0].flags, VELT_CASE_EXACT | VELT_PIECE_FINAL_PERIOD);
        EXPECT_STREQ(all[1][1].text, "xyetc."); // the period is part of the word now
        // The word item keeps the text exactly as it was passed in, even where the part item has
        // gained a period.
        EXPECT_STREQ(all[1][0].text, word);
    }
    // With flag 0x10 the text must stand in full and gives no 0x10.
    CVELT_IEnum* e = Make("xyetc.", 0x10, {}, {}, {"etc."});
    ASSERT_NE(e, nullptr);
    const auto all = Items(e);
    e->Release();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1][0].flags, VELT_CASE_EXACT);
}

TEST_F(EnumWFTest, RoomTooSmallGives54AndTheSameChoiceAgain) {
    CVELT_IEnum* e = Make("ab-cd", 0, {"-"});
    ASSERT_NE(e, nullptr);
    tagAnalysisItem items[VELT_ENUMWF_MAX_ITEMS];
    // The first choice needs three items: word template, part template and stem. A refusal reports
    // that number and doesn't use the choice up, so the same choice comes back on the next call
    // with enough room.
    uint64_t n = 2;
    EXPECT_EQ(e->Next(items, &n), VELT_E_BUFFER_TOO_SMALL);
    EXPECT_EQ(n, 3u);
    // A null buffer is accepted together with a room of zero, which makes it a way to ask for the
    // size.
    n = 0;
    EXPECT_EQ(e->Next(nullptr, &n), VELT_E_BUFFER_TOO_SMALL);
    EXPECT_EQ(n, 3u);
    // n still holds the 3 written by the refusal, which is exactly the room needed.
    EXPECT_EQ(e->Next(items, &n), VELT_OK);
    EXPECT_EQ(n, 3u);
    EXPECT_EQ(Describe(items, n), "%s = %s(ab-cd)");

    // The second choice has two parts and needs 1 + 2 * 2 = 5 items, so a room that was enough a
    // moment ago is now refused.
    n = 3;
    EXPECT_EQ(e->Next(items, &n), VELT_E_BUFFER_TOO_SMALL);
    EXPECT_EQ(n, 5u);
    n = 5;
    EXPECT_EQ(e->Next(items, &n), VELT_OK);
    EXPECT_EQ(Describe(items, n), "%s-%s = %s(ab) %s(cd)");
    n = 5;
    EXPECT_EQ(e->Next(items, &n), VELT_E_END_OF_DATA);
    EXPECT_EQ(n, 0u);

    // Reset works after the end has been reached and starts again with the unsplit word.
    EXPECT_EQ(e->Reset(), VELT_OK);
    n = 3;
    EXPECT_EQ(e->Next(items, &n), VELT_OK);
    EXPECT_EQ(Describe(items, n), "%s = %s(ab-cd)");

    // Null items are an error as soon as the room isn't zero, unlike the size query above.
    n = 3;
    EXPECT_EQ(e->Next(nullptr, &n), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(e->Next(items, nullptr), VELT_E_BAD_ARGUMENT);
    // Starts out non-null so that the check below can tell that Clone cleared it. It is just a
    // second variable; e keeps its pointer and is released as usual.
    CVELT_IEnum* clone = e;
    EXPECT_EQ(e->Clone(&clone), VELT_E_NOT_SUPPORTED);
    EXPECT_EQ(clone, nullptr);
    e->Release();
}

TEST_F(EnumWFTest, WordLengthAndArguments) {
    // Taken after the fixture has made its class, so that reference is part of the baseline.
    const int32_t live = VeltLiveReferences();
    // 63 letters is the longest word accepted; one more is refused at creation.
    const std::string word63(63, 'a');
    const std::string word64(64, 'a');
    EXPECT_EQ(All(word63.c_str(), 0), std::vector<std::string>{"%s = %s(" + word63 + ")"});

    // A pointer that is neither null nor usable, to show that a failed creation writes null to its
    // output. It must not be dereferenced or released.
    CVELT_IEnum* e = reinterpret_cast<CVELT_IEnum*>(1);
    EXPECT_EQ(CreateEnumWF(nullptr, &e, cls_.p, word64.c_str(), 0, nullptr, nullptr, nullptr),
              VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(e, nullptr);
    EXPECT_EQ(CreateEnumWF(nullptr, &e, nullptr, "ab", 0, nullptr, nullptr, nullptr),
              VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(CreateEnumWF(nullptr, &e, cls_.p, nullptr, 0, nullptr, nullptr, nullptr),
              VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(CreateEnumWF(nullptr, nullptr, cls_.p, "ab", 0, nullptr, nullptr, nullptr),
              VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(VeltLiveReferences(), live); // nothing left behind, the class not held

    // The enumerator holds the class while it lives.
    e = Make("ab", 0);
    ASSERT_NE(e, nullptr);
    // One reference belongs to the fixture and one to the enumerator; the count drops back to 1 on
    // release.
    EXPECT_EQ(cls_.p->RefCount(), 2);
    e->Release();
    EXPECT_EQ(cls_.p->RefCount(), 1);
    EXPECT_EQ(VeltLiveReferences(), live);

    // The empty word is one empty stem.
    EXPECT_EQ(All("", 0, {"-"}, {"a"}, {"b"}), std::vector<std::string>{"%s = %s()"});
}

TEST_F(EnumWFTest, AtMostFourPartsAndFifteenPiecesPerList) {
    // Four separators: every subset but the one of all four.
    const auto four = All("a-b-c-d-e", 0, {"-"});
    // Four hyphens have 2^4 = 16 subsets. Taking all four would make five parts, one more than
    // allowed, which leaves 15.
    EXPECT_EQ(four.size(), 15u);
    // The text before the first space is the word template alone. Counting in the whole string
    // would also pick up the "%s" of each part template.
    for (const std::string& c : four)
        EXPECT_LE(CountPlaceholders(c.substr(0, c.find(' ')).c_str()), 4u) << c;

    // Sixteen hyphens: the first fifteen are kept, so the last part always keeps "a-a".
    std::string word = "a";
    for (int i = 0; i < 16; ++i)
        word += "-a";
    CVELT_IEnum* e = Make(word.c_str(), 0, {"-"});
    ASSERT_NE(e, nullptr);
    const auto all = Items(e);
    e->Release();
    // Four parts allow at most three separators, so the sum is the ways to take 0, 1, 2 or 3 of
    // fifteen, 576 in total.
    EXPECT_EQ(all.size(), 1u + 15u + 105u + 455u); // subsets of at most three of fifteen
    for (const auto& items : all)
        EXPECT_GE(std::strlen(items[items.size() - 1].text), 3u);
}

TEST_F(EnumWFTest, EveryPlaceableChoiceOfFullListsIsOffered) {
    // "ab-" 20 times and "ab": twenty separators of which fifteen are kept, sixteen part
    // starts for "a" of which fifteen are kept, sixteen part ends for "b" of which fifteen are
    // kept. The choices far outnumber what could be tried one by one (2^45 subsets).
    std::string word;
    for (int i = 0; i < 20; ++i)
        word += "ab-";
    word += "ab";
    // The word has 20 * 3 + 2 = 62 letters, so this is 61, the index of the final "b".
    const int last = static_cast<int>(word.size()) - 1;

    // Expected: for every set of at most three kept separators, each part may take its opener
    // and its closer when they were kept, but not both in a part of two letters.
    uint64_t expected = 0;
    const int kept = 15;
    std::vector<int> chosen;
    // Number of ways to dress one part, with start and end both inclusive. Opener and closer each
    // double the count when available. In a two-letter part such as "ab" taking both would leave
    // no stem, so the 4 ways become 3: plain, opener or closer.
    auto partFactor = [&](int start, int end, bool opener, bool closer) -> uint64_t {
        uint64_t f = (opener ? 2 : 1) * (closer ? 2 : 1);
        if (opener && closer && end - start + 1 == 2) --f;
        return f;
    };
    // Multiplies the ways of the parts for one set of separators, which must be in ascending
    // order. For {0} the first part "ab" has 3 ways and the rest, with an opener but no closer,
    // has 2, which makes 6.
    auto count = [&](const std::vector<int>& seps) {
        uint64_t product = 1;
        int start = 0;
        bool opener = true; // at the word's start
        for (int k : seps) {
            // Hyphen k stands at index 3k + 2, so the part before it ends at 3k + 1 and the next
            // begins at 3k + 3.
            const int end = 3 * k + 1;
            product *= partFactor(start, end, opener, true);
            start = 3 * k + 3;
            // The fifteen kept openers are the one at the word's start and those after hyphens 0
            // to 13. The one after hyphen 14, the last kept separator, is the sixteenth and is
            // lost.
            opener = k <= 13;
        }
        // No closer for the last part: the fifteen kept ones belong to the parts ending before
        // hyphens 0 to 14, so the one at the word's end is lost.
        product *= partFactor(start, last, opener, false);
        return product;
    };
    // The unsplit word counts as a choice too. The nested loops then visit each set of one, two or
    // three separators once, because every inner index starts above the outer one.
    expected += count({});
    for (int a = 0; a < kept; ++a) {
        expected += count({a});
        for (int b = a + 1; b < kept; ++b) {
            expected += count({a, b});
            for (int c = b + 1; c < kept; ++c)
                expected += count({a, b, c});
        }
    }

    CVELT_IEnum* e = Make(word.c_str(), 0, {"-"}, {"a"}, {"b"});
    ASSERT_NE(e, nullptr);
    uint64_t offered = 0;
    tagAnalysisItem items[VELT_ENUMWF_MAX_ITEMS];
    uint64_t n = VELT_ENUMWF_MAX_ITEMS;
    while (e->Next(items, &n) == VELT_OK) {
        ++offered;
        n = VELT_ENUMWF_MAX_ITEMS;
    }
    e->Release();
    EXPECT_EQ(offered, expected);
}

TEST_F(EnumWFTest, SkipCountsChoicesWhetherPlaceableOrNot) {
    // Choices of "a-b-c-d-e": none, all four (not placeable), then the three-piece subsets.
    auto nextAfter = [&](uint64_t skipped, tagVELTErrorCode* skipResult) {
        // A new enumerator for each call, so the number skipped is counted from the first choice.
        CVELT_IEnum* e = Make("a-b-c-d-e", 0, {"-"});
        *skipResult = e->Skip(skipped);
        tagAnalysisItem items[VELT_ENUMWF_MAX_ITEMS];
        uint64_t n = VELT_ENUMWF_MAX_ITEMS;
        std::string out = e->Next(items, &n) == VELT_OK ? Describe(items, n) : "end";
        e->Release();
        return out;
    };
    tagVELTErrorCode rc;
    const std::string threePieces = "%s-%s-%s-%s = %s(a-b) %s(c) %s(d) %s(e)";
    EXPECT_EQ(nextAfter(0, &rc), "%s = %s(a-b-c-d-e)");
    EXPECT_EQ(rc, VELT_OK);
    // Skipping one leaves the enumerator on the choice of all four hyphens, which would need five
    // parts. Next passes over it, so skipping one and skipping two lead to the same result.
    EXPECT_EQ(nextAfter(1, &rc), threePieces);
    EXPECT_EQ(nextAfter(2, &rc), threePieces);
    EXPECT_EQ(nextAfter(15, &rc), "%s-%s = %s(a) %s(b-c-d-e)"); // the first piece alone
    EXPECT_EQ(rc, VELT_OK);
    // There are 16 choices in this word, so skipping all of them already reports the end; skipping
    // 15 still leaves the last.
    EXPECT_EQ(nextAfter(16, &rc), "end");
    EXPECT_EQ(rc, VELT_E_END_OF_DATA);
    // The largest 64-bit count must end the enumeration as well and must not wrap around to an
    // earlier choice.
    EXPECT_EQ(nextAfter(~uint64_t{0}, &rc), "end");
    EXPECT_EQ(rc, VELT_E_END_OF_DATA);

    // Skip runs over all three lists, list 3 the fastest: "ab-cd" with separator "-" and
    // closer "d" has the choices (none, none), (none, d), (-, none), (-, d).
    CVELT_IEnum* e = Make("ab-cd", 0, {"-"}, {}, {"d"});
    EXPECT_EQ(e->Skip(2), VELT_OK);
    tagAnalysisItem items[VELT_ENUMWF_MAX_ITEMS];
    uint64_t n = VELT_ENUMWF_MAX_ITEMS;
    ASSERT_EQ(e->Next(items, &n), VELT_OK);
    EXPECT_EQ(Describe(items, n), "%s-%s = %s(ab) %s(cd)");
    // Next has delivered the third of the four choices. Skipping one uses up the fourth, so there
    // is nothing left and the end is reported.
    EXPECT_EQ(e->Skip(1), VELT_E_END_OF_DATA);
    n = VELT_ENUMWF_MAX_ITEMS;
    EXPECT_EQ(e->Next(items, &n), VELT_E_END_OF_DATA);
    // Skipping nothing succeeds even when the enumerator stands at the end.
    EXPECT_EQ(e->Skip(0), VELT_OK);
    e->Release();
}

TEST_F(EnumWFTest, OverlongTemplatesPassTheChoiceOver) {
    // Three separators of 19 letters: the template of four parts would take 65 characters.
    const std::string sep(19, 'x');
    // 1 + 19 + 1 + 19 + 1 + 19 + 3 = 63 letters, the longest word allowed, so that the template's
    // length and not the word's is what rules a choice out.
    const std::string word = "a" + sep + "a" + sep + "a" + sep + "aaa";
    ASSERT_EQ(word.size(), 63u);
    const auto choices = All(word.c_str(), 0, {sep.c_str()});
    // Of the 8 subsets just the one with all three separators fails: 4 * 2 + 3 * 19 = 65
    // characters. Two separators need 3 * 2 + 2 * 19 = 44 and fit.
    EXPECT_EQ(choices.size(), 7u);
    for (const std::string& c : choices)
        EXPECT_LT(CountPlaceholders(c.substr(0, c.find(' ')).c_str()), 4u) << c;

    // An opener and a closer of 31 letters around one letter: the part template would take 64.
    const std::string opener(31, 'o'), closer(31, 'c');
    const std::string framed = opener + "a" + closer;
    // 31 + 2 + 31 = 64 characters is one too many, so taking both pieces is not offered. Each
    // piece alone stays, the closer first, because the closer list runs fastest.
    EXPECT_EQ(All(framed.c_str(), 0, {}, {opener.c_str()}, {closer.c_str()}),
              (std::vector<std::string>{"%s = %s(" + framed + ")",
                                        "%s = %s" + closer + "(" + opener + "a)",
                                        "%s = " + opener + "%s(a" + closer + ")"}));

    // A closer found without its period at the end of a 63-letter word keeps the word's
    // length: the period no longer fits.
    const std::string longWord = std::string(60, 'a') + "etc";
    const auto dotted = All(longWord.c_str(), 0, {}, {}, {"etc."});
    ASSERT_EQ(dotted.size(), 2u);
    EXPECT_EQ(dotted[1], "%s = %setc(" + std::string(60, 'a') + ")");
}

// ---- seeded fuzz-style run ----

// Exposes the literal steps: reset, place the chosen pieces, build, advance by one.
class LiteralEnum : public CVELT_EnumWF {
public:
    using CVELT_EnumWF::CVELT_EnumWF;

    // Every choice in order with its index; those that can be built.
    std::vector<std::pair<uint64_t, std::string>> Walk() {
        std::vector<std::pair<uint64_t, std::string>> out;
        // Makes the walk independent of where the enumerator stood before, so that index 0 is the
        // choice without pieces.
        RewindFilters();
        uint64_t index = 0;
        // The test comes at the end because the starting position is itself a choice.
        do {
            tagEnumWFWork work;
            // Two filters in a row: the chosen pieces must fit together in the word, and the items
            // must then be buildable. A choice failing either is left out of the result but still
            // counted in index, so that index means the same as the count given to Skip.
            if (PlaceChoice(&work)) {
                tagAnalysisItem items[VELT_ENUMWF_MAX_ITEMS];
                uint64_t n = VELT_ENUMWF_MAX_ITEMS;
                if (BuildItems(work, items, &n) == VELT_OK)
                    out.emplace_back(index, Describe(items, n));
            }
            ++index;
        } while (AdvanceFilters());
        // Leaves the enumerator at its first choice again.
        RewindFilters();
        return out;
    }

    // Each kept piece is taken or not, so the number of choices is 2 to the power of the pieces in
    // the three lists, unplaceable ones included. "ab-cd" with separator "-" and closer "d" has 1
    // + 0 + 1 pieces and so 4 choices.
    uint64_t Total() const {
        return uint64_t{1} << (filters_[0].count + filters_[1].count + filters_[2].count);
    }
};

// The length runs from 0 to maxLength inclusive, so empty texts occur. The alphabet must have at
// least one letter, as its length is used as a divisor.
std::string RandomText(std::mt19937& rng, const char* alphabet, size_t maxLength) {
    const size_t letters = std::strlen(alphabet);
    std::string s(rng() % (maxLength + 1), ' ');
    for (char& ch : s)
        ch = alphabet[rng() % letters];
    return s;
}

void CheckChoice(const tagAnalysisItem* items, uint64_t n, const std::string& word,
                 CVELT_IChar* cls) {
    // Holds for any choice: one word item plus a pair per part makes the count odd. A failed
    // ASSERT leaves just this function, and the caller goes on with its run.
    ASSERT_EQ(n % 2, 1u);
    const uint64_t parts = (n - 1) / 2;
    ASSERT_GE(parts, 1u);
    ASSERT_LE(parts, 4u);
    const tagAnalysisItem& whole = items[0];
    EXPECT_EQ(whole.article.groupIndex, VELT_GROUP_TEMPLATE_WORD);
    EXPECT_EQ(whole.article.classCount, static_cast<int16_t>(parts));
    EXPECT_EQ(word, whole.text);
    ASSERT_LT(std::strlen(whole.article.word), 64u);
    EXPECT_EQ(whole.article.wordLength, std::strlen(whole.article.word));
    EXPECT_EQ(CountPlaceholders(whole.article.word), parts);
    std::vector<std::string> filled;
    for (uint64_t i = 0; i < parts; ++i) {
        const tagAnalysisItem& part = items[1 + 2 * i];
        const tagAnalysisItem& stem = items[2 + 2 * i];
        // Item numbers count from one: part i has its template at number 2 + 2i and its stem at 3
        // + 2i.
        EXPECT_EQ(whole.article.classes[i], static_cast<int16_t>(2 + 2 * i));
        EXPECT_EQ(part.article.groupIndex, VELT_GROUP_TEMPLATE_PART);
        EXPECT_EQ(part.article.classCount, 1);
        EXPECT_EQ(part.article.classes[0], static_cast<int16_t>(3 + 2 * i));
        EXPECT_EQ(stem.article.groupIndex, VELT_GROUP_NO_PARADIGM);
        ASSERT_LT(std::strlen(part.article.word), 64u);
        ASSERT_LT(std::strlen(part.text), 64u);
        ASSERT_LT(std::strlen(stem.text), 64u);
        EXPECT_EQ(CountPlaceholders(part.article.word), 1u);
        // A piece number and its category bit must come together: a number without the bit, or a
        // bit without the number, is an error.
        EXPECT_EQ((part.pieceNumbers[0] != 0), (part.categories & VELT_PART_OPENER) != 0);
        EXPECT_EQ((part.pieceNumbers[1] != 0), (part.categories & VELT_PART_CLOSER) != 0);
        filled.push_back(Fill(part.article.word, {stem.text}));
    }
    // The word comes back (in lower case, where pieces were written in), at most with the
    // period of a closer.
    char lower[64] = {};
    // The buffer is zeroed and the word has at most 63 letters, so the text stays terminated after
    // the copy.
    std::memcpy(lower, word.c_str(), word.size());
    cls->ToLower(lower);
    char back[256] = {};
    const std::string rebuilt = Fill(whole.article.word, filled);
    // Guards the copy into the fixed buffer and leaves room for its final zero.
    ASSERT_LT(rebuilt.size(), sizeof back);
    std::memcpy(back, rebuilt.c_str(), rebuilt.size());
    // Both sides are lowered because a template holds the piece as the list spells it: "ABCD" with
    // closer "cd" comes back as "ABcd".
    cls->ToLower(back);
    const std::string expected = lower;
    // The extra period appears when a closer such as "etc." matched a word without one: "xyetc"
    // comes back as "xyetc.".
    EXPECT_TRUE(back == expected || back == expected + ".") << back << " from " << word;
}

TEST_F(EnumWFTest, SeededRunsOverArbitraryWordsAndLists) {
    // A fixed seed gives the same rounds on every run. All random choices draw from this one
    // generator, so adding or removing a draw changes every round after it.
    std::mt19937 rng(20240517);
    const char wordAlphabet[] = "abAB-.'1\xE9";
    const char listAlphabet[] = "ab-.";
    const uint32_t flagChoices[] = {0, 0x10, 0x20, 0x100, 0x30};
    const int32_t live = VeltLiveReferences();
    for (int round = 0; round < 2500; ++round) {
        SCOPED_TRACE(round);
        // Every tenth round may reach 70 letters, so that words over the limit of 63 turn up too;
        // the others stay short and have few choices.
        const size_t maxWord = round % 10 == 0 ? 70 : 12;
        const std::string word = RandomText(rng, wordAlphabet, maxWord);
        OwnedList lists[3];
        for (OwnedList& list : lists) {
            // About one list in four is passed as null. A given list may still have no entries,
            // and an entry may be an empty text.
            list.given = rng() % 4 != 0;
            const size_t entries = rng() % 5;
            for (size_t i = 0; i < entries; ++i)
                list.texts.push_back(RandomText(rng, listAlphabet, 3));
        }
        const uint32_t flags = flagChoices[rng() % 5];

        CVELT_IEnum* e = nullptr;
        const tagVELTErrorCode rc = CreateEnumWF(nullptr, &e, cls_.p, word.c_str(), flags,
                                                 lists[0].Get(), lists[1].Get(), lists[2].Get());
        if (word.size() > 63) {
            EXPECT_EQ(rc, VELT_E_BAD_ARGUMENT);
            EXPECT_EQ(e, nullptr);
            // Nothing to release here, as the refused creation left e null.
            continue;
        }
        ASSERT_EQ(rc, VELT_OK);

        // The same word once more, walked literally.
        LiteralEnum* literal = new VeltObject<LiteralEnum>();
        ASSERT_EQ(literal->Init(cls_.p, word.c_str(), flags, lists[0].Get(), lists[1].Get(),
                                lists[2].Get()),
                  VELT_OK);
        std::vector<std::pair<uint64_t, std::string>> reference;
        // 4096 is 2^12, so the literal walk runs when the three lists keep at most twelve pieces
        // together. Beyond that it would take too long, and the round checks the form of the
        // choices alone.
        const bool small = literal->Total() <= 4096;
        if (small) reference = literal->Walk();

        // Next with rooms at random; a refused room is answered with the needed one.
        std::vector<std::string> offered;
        tagAnalysisItem items[VELT_ENUMWF_MAX_ITEMS];
        // The limit keeps rounds with very many choices short.
        for (int call = 0; call < 300; ++call) {
            // The room may be anything from 0 to the maximum. Zero goes with a null buffer, the
            // one case in which null is accepted.
            uint64_t n = rng() % (VELT_ENUMWF_MAX_ITEMS + 1);
            const uint64_t room = n;
            tagVELTErrorCode next = e->Next(n ? items : nullptr, &n);
            if (next == VELT_E_BUFFER_TOO_SMALL) {
                ASSERT_GT(n, room);
                ASSERT_LE(n, static_cast<uint64_t>(VELT_ENUMWF_MAX_ITEMS));
                const uint64_t needed = n;
                // n now holds the needed number, so this second call must succeed with exactly
                // that count and deliver the choice just refused.
                next = e->Next(items, &n);
                ASSERT_EQ(next, VELT_OK);
                ASSERT_EQ(n, needed);
            }
            if (next == VELT_E_END_OF_DATA) break;
            ASSERT_EQ(next, VELT_OK);
            CheckChoice(items, n, word, cls_.p);
            offered.push_back(Describe(items, n));
        }
        // Fewer than 300 choices means that the loop ran to the end of the data, so the two lists
        // can be compared in full. At 300 the enumeration may have been cut short.
        if (small && offered.size() < 300) {
            ASSERT_EQ(offered.size(), reference.size());
            for (size_t i = 0; i < offered.size(); ++i)
                EXPECT_EQ(offered[i], reference[i].second);
        }

        // Skip to a random place: the next choice is the first buildable one from there on.
        if (small) {
            // The upper bound is inclusive, so skipping exactly all choices is tried as well and
            // must report the end.
            const uint64_t skip = rng() % (literal->Total() + 1);
            ASSERT_EQ(literal->Reset(), VELT_OK);
            const tagVELTErrorCode skipped = literal->Skip(skip);
            EXPECT_EQ(skipped, skip >= literal->Total() ? VELT_E_END_OF_DATA : VELT_OK);
            uint64_t n = VELT_ENUMWF_MAX_ITEMS;
            const tagVELTErrorCode next = literal->Next(items, &n);
            std::string expected = "end";
            // The reference is in ascending order of index and lacks the choices that can't be
            // built. The first entry at or after the skipped number is therefore what Next has to
            // find; with none left, "end" is expected.
            for (const auto& [index, text] : reference)
                if (index >= skip) {
                    expected = text;
                    break;
                }
            EXPECT_EQ(next == VELT_OK ? Describe(items, n) : "end", expected);
        }
        literal->Release();
        e->Release();
    }
    // Checked after all rounds, the refused words included: any reference kept along the way would
    // show here.
    EXPECT_EQ(VeltLiveReferences(), live);
}

// Enumerators share one spare block per class: those alive together, and those made and given
// back on several threads at once, each keep their own state.
TEST_F(EnumWFTest, EnumeratorsAliveTogetherKeepTheirOwnChoices) {
    const int32_t live = VeltLiveReferences();
    // Static storage lets both the helper and the thread function use the array without capturing
    // it.
    static const char* const separators[] = {"-", nullptr};
    const auto make = [this](const char* word) {
        CVELT_IEnum* e = nullptr;
        EXPECT_EQ(CreateEnumWF(nullptr, &e, cls_.p, word, 0, separators, nullptr, nullptr),
                  VELT_OK);
        return e;
    };
    const auto next = [](CVELT_IEnum* e) -> std::string {
        tagAnalysisItem items[VELT_ENUMWF_MAX_ITEMS];
        uint64_t n = VELT_ENUMWF_MAX_ITEMS;
        return e->Next(items, &n) == VELT_OK ? Describe(items, n) : "end";
    };
    CVELT_IEnum* first = make("ab-cd");
    CVELT_IEnum* second = make("ef");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(next(first), "%s = %s(ab-cd)");
    EXPECT_EQ(next(second), "%s = %s(ef)");
    ReleaseAndClear(&second); // its block becomes the spare
    CVELT_IEnum* third = make("gh-ij");
    CVELT_IEnum* fourth = make("kl"); // no spare left: a block of its own
    ASSERT_TRUE(third && fourth);
    // The first enumerator goes on with its own second choice although others were made, released
    // and advanced in between.
    EXPECT_EQ(next(first), "%s-%s = %s(ab) %s(cd)");
    EXPECT_EQ(next(third), "%s = %s(gh-ij)");
    EXPECT_EQ(next(fourth), "%s = %s(kl)");
    EXPECT_EQ(next(fourth), "end");
    EXPECT_EQ(next(third), "%s-%s = %s(gh) %s(ij)");
    EXPECT_EQ(next(first), "end");
    ReleaseAndClear(&first);
    ReleaseAndClear(&fourth); // a spare is kept already: this block is freed
    ReleaseAndClear(&third);

    std::vector<std::thread> threads;
    // One counter per thread, so no two threads write to the same element. They are read after the
    // threads have been joined.
    std::vector<int> wrong(4, 0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            // t is captured by value because the loop variable changes while the threads run. Each
            // thread has its own word, "ax-y", "bx-y" and so on, so state leaking from another
            // enumerator would show up as a wrong text.
            const std::string word = std::string(1, static_cast<char>('a' + t)) + "x-y";
            const std::string split = "%s-%s = %s(" + word.substr(0, 2) + ") %s(y)";
            for (int i = 0; i < 500; ++i) {
                CVELT_IEnum* e = nullptr;
                // The order of the conditions matters: a failed creation or a null pointer stops
                // the evaluation before e is used. The three calls then expect the unsplit word,
                // the split one and the end, in that order.
                if (CreateEnumWF(nullptr, &e, cls_.p, word.c_str(), 0, separators, nullptr,
                                 nullptr) != VELT_OK ||
                    !e || next(e) != "%s = %s(" + word + ")" || next(e) != split ||
                    next(e) != "end")
                    ++wrong[t];
                ReleaseAndClear(&e);
            }
        });
    // Joined before wrong is read and before the objects that the threads refer to go out of
    // scope.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
    // The count must be back at its starting value even though a block may still be kept as the
    // spare.
    EXPECT_EQ(VeltLiveReferences(), live);
}

} // namespace
