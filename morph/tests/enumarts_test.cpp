/*
 * Checks the enumerator that lists a word's analyses, where an analysis picks one reading for each
 * part of one way to split the word at its hyphens. Most tests fill the fake vocabulary `vocs_[0]`
 * with readings, create an enumerator over it, drain it and compare the analyses as strings, so
 * their order counts as well as their content. The count of lookups the fake vocabulary recorded
 * shows whether part texts are cached. The cache table is also exercised directly, and the last
 * test runs the checker on the invented dictionary. An enumerator moves forward only, so a test
 * that needs a fresh start creates a new one, and whoever creates one releases it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "morph/enumarts.h"
#include "testsupport/check_fixture.h"
#include "testsupport/dictfixture.h"

namespace velt::test {
namespace {

// Marks a reading as acceptable. The tests give a reading 0x4 instead when it should be found but
// not accepted.
constexpr uint32_t kOk = VELT_CHECK_CORRECT;

class EnumArtsTest : public CheckerTest {
protected:
    // Builds a list with `vocs_[0]` as its one entry and creates the enumerator over it. The
    // caller owns the result and must release it.
    CVELT_EnumArts* Make(const char* word, uint32_t flags, uint32_t entryFlags = 1) {
        list_[0] = {vocs_[0], entryFlags, 1};
        CVELT_EnumArts* arts = nullptr;
        EXPECT_EQ(CreateEnumArts(nullptr, &arts, check_, morf_, chars_, list_, 1, word, flags),
                  VELT_OK);
        return arts;
    }

    // Every analysis as "whole text: reading classes of the parts", to the end.
    static std::vector<std::string> All(CVELT_EnumArts* arts) {
        // `n` carries the room in and the item count out, so it is set again on every round. Any
        // result other than VELT_OK ends the loop, and one other than the normal end also fails
        // the test, so an error cannot pass for a short list.
        std::vector<std::string> out;
        for (;;) {
            tagAnalysisItem items[16];
            uint64_t n = 16;
            const tagVELTErrorCode rc = arts->Next(items, &n);
            if (rc != VELT_OK) {
                EXPECT_EQ(rc, VELT_E_END_OF_DATA);
                break;
            }
            out.push_back(Describe(items, n));
        }
        return out;
    }

    // Needs at least one item, because `items[0]` is the whole word; the parts follow from index
    // 1. Template items only announce a part and are left out, so the five items of "blue-green"
    // become "blue-green: blue/1 green/3".
    static std::string Describe(const tagAnalysisItem* items, uint64_t n) {
        std::string text = items[0].text;
        text += ":";
        for (uint64_t i = 1; i < n; ++i)
            if (items[i].article.groupIndex != VELT_GROUP_TEMPLATE_PART)
                text += " " + std::string(items[i].text) + "/" +
                        std::to_string(items[i].article.classes[0]);
        return text;
    }

    tagVocListEntry list_[1] = {};
};

TEST_F(EnumArtsTest, SimpleWordGivesOneAnalysisPerReading) {
    // The second reading carries 0x4 and not `kOk`, yet it is expected too: with flags 0 nothing
    // is filtered.
    vocs_[0]->words["blue"] = {MakeReading("blue", 1, kOk), MakeReading("blue", 2, 0x4, 2)};
    CVELT_EnumArts* arts = Make("blue", 0);
    EXPECT_EQ(All(arts), (std::vector<std::string>{"blue: blue/1", "blue: blue/2"}));
    tagAnalysisItem items[4];
    uint64_t n = 4;
    EXPECT_EQ(arts->Next(items, &n), VELT_E_END_OF_DATA); // stays at the end
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(arts->Reset(), VELT_E_NOT_SUPPORTED);
    // The pointer starts out non-null so that the null check below proves that `Clone` clears its
    // output when it refuses.
    CVELT_IEnum* clone = arts;
    EXPECT_EQ(arts->Clone(&clone), VELT_E_NOT_SUPPORTED);
    EXPECT_EQ(clone, nullptr);
    ReleaseAndClear(&arts);
}

TEST_F(EnumArtsTest, MultiPartWordsCombineTheirParts) {
    vocs_[0]->words["blue"] = {MakeReading("blue", 1, kOk), MakeReading("blue", 2, kOk, 2)};
    vocs_[0]->words["green"] = {MakeReading("green", 3, kOk)};
    vocs_[0]->words["red"] = {MakeReading("red", 4, kOk), MakeReading("red", 5, kOk, 2)};
    // Two readings of "blue", one of "green" and two of "red" give 2 * 1 * 2 = 4 analyses.
    CVELT_EnumArts* arts = Make("blue-green-red", 0);
    // The first part is the fastest digit; "blue-green" as one part is unknown and drops those
    // splits.
    EXPECT_EQ(All(arts), (std::vector<std::string>{
                             "blue-green-red: blue/1 green/3 red/4",
                             "blue-green-red: blue/2 green/3 red/4",
                             "blue-green-red: blue/1 green/3 red/5",
                             "blue-green-red: blue/2 green/3 red/5",
                         }));
    // Each part text was analysed once, whatever the number of splits it is in.
    for (const char* part : {"blue", "green", "red", "blue-green-red", "green-red"})
        EXPECT_LE(vocs_[0]->Asked(part), 1) << part;
    // "red" ends two of the splits, blue|green|red and blue-green|red, so exactly one lookup means
    // its readings are kept and shared between splits.
    EXPECT_EQ(vocs_[0]->Asked("red"), 1);
    ReleaseAndClear(&arts);
}

// Both passed-over readings carry `kOk`, so it is the form number -1 and the 0x200 bit that
// exclude them, not a lack of acceptability. Of three readings only the one of class 3 yields an
// analysis.
TEST_F(EnumArtsTest, ReadingsWithoutFormAndBaseReadingsArePassedOver) {
    tagAnalysisItem noForm = MakeReading("blue", 1, kOk);
    noForm.article.formNumber = -1;
    tagAnalysisItem base = MakeReading("blue", 2, kOk | 0x200, 2);
    vocs_[0]->words["blue"] = {noForm, base, MakeReading("blue", 3, kOk, 3)};
    CVELT_EnumArts* arts = Make("blue", 0);
    EXPECT_EQ(All(arts), (std::vector<std::string>{"blue: blue/3"}));
    ReleaseAndClear(&arts);
}

TEST_F(EnumArtsTest, ParentReadingIsPlacedWithItsPart) {
    // The last argument of the second reading names the reading numbered 1 as its parent. The
    // parent is also a reading in its own right, so it first appears as an analysis of three
    // items: whole word, template and reading.
    vocs_[0]->words["blue"] = {MakeReading("bluish", 1, kOk, 1), MakeReading("blue", 2, kOk, 2, 1)};
    CVELT_EnumArts* arts = Make("blue", 0);
    tagAnalysisItem items[8];
    uint64_t n = 8;
    ASSERT_EQ(arts->Next(items, &n), VELT_OK);
    ASSERT_EQ(n, 3u); // the first reading alone
    // The previous call left 3 in `n`, which would be too little room for the four items that come
    // now.
    n = 8;
    ASSERT_EQ(arts->Next(items, &n), VELT_OK);
    ASSERT_EQ(n, 4u);
    EXPECT_EQ(items[2].article.classes[0], 2);
    // The link is rewritten from the vocabulary's number 1 to a position in the returned array: 4
    // is the one-based place of `items[3]`, where the parent reading was put.
    EXPECT_EQ(items[2].parent, 4);
    EXPECT_EQ(items[3].article.classes[0], 1);
    ReleaseAndClear(&arts);
}

// The unacceptable reading comes first, which tells the flags apart: the first flag ends after one
// analysis, the second filters out class 1 and runs to the end, and the third filters nothing but
// stops once class 2, the first acceptable one, has been returned.
TEST_F(EnumArtsTest, StopFlagsAndAcceptableOnly) {
    vocs_[0]->words["blue"] = {MakeReading("blue", 1, 0x4), MakeReading("blue", 2, kOk, 2),
                               MakeReading("blue", 3, kOk, 3)};
    {
        SCOPED_TRACE("flag 1 ends after the first analysis");
        CVELT_EnumArts* arts = Make("blue", VELT_CHECK_STOP_FIRST);
        EXPECT_EQ(All(arts).size(), 1u);
        ReleaseAndClear(&arts);
    }
    {
        SCOPED_TRACE("0x20 returns acceptable analyses only");
        CVELT_EnumArts* arts = Make("blue", VELT_CHECK_KEEP_STOP);
        EXPECT_EQ(All(arts), (std::vector<std::string>{"blue: blue/2", "blue: blue/3"}));
        ReleaseAndClear(&arts);
    }
    {
        SCOPED_TRACE("0x10000000 ends at the first acceptable analysis");
        CVELT_EnumArts* arts = Make("blue", VELT_CHECK_STOP_ACCEPTABLE);
        EXPECT_EQ(All(arts), (std::vector<std::string>{"blue: blue/1", "blue: blue/2"}));
        ReleaseAndClear(&arts);
    }
}

TEST_F(EnumArtsTest, StopEarlyLookupRestartsInFull) {
    // The stop-early lookup finds only the unacceptable first reading; 0x20 drops it, so the
    // whole analysis runs again with a plain lookup.
    vocs_[0]->words["blue"] = {MakeReading("blue", 1, 0x4), MakeReading("blue", 2, kOk, 2)};
    CVELT_EnumArts* arts = Make("blue", VELT_CHECK_STOP_FIRST | VELT_CHECK_KEEP_STOP);
    EXPECT_EQ(All(arts), (std::vector<std::string>{"blue: blue/2"}));
    // One stop-early lookup and one plain lookup: the restart has to ask the vocabulary again,
    // since the first answer was incomplete.
    EXPECT_EQ(vocs_[0]->Asked("blue"), 2);
    ReleaseAndClear(&arts);
}

// A call that fails for lack of room must not consume the analysis, otherwise the retry would
// return the following one and `seen` would miss entries. Each round therefore fails twice, with
// no room and with one item too few, before it reads.
TEST_F(EnumArtsTest, RoomZeroGives54AndTheSameAnalysisNext) {
    vocs_[0]->words["blue"] = {MakeReading("blue", 1, kOk), MakeReading("blue", 2, kOk, 2)};
    vocs_[0]->words["green"] = {MakeReading("green", 3, kOk)};
    CVELT_EnumArts* arts = Make("blue-green", 0);
    std::vector<std::string> seen;
    for (;;) {
        uint64_t n = 0;
        const tagVELTErrorCode rc = arts->Next(nullptr, &n);
        if (rc == VELT_E_END_OF_DATA) break;
        ASSERT_EQ(rc, VELT_E_BUFFER_TOO_SMALL);
        ASSERT_EQ(n, 5u); // whole word, and a template and a reading per part
        tagAnalysisItem items[5];
        uint64_t small = 4;
        ASSERT_EQ(arts->Next(items, &small), VELT_E_BUFFER_TOO_SMALL);
        ASSERT_EQ(small, 5u);
        // `n` still holds the 5 reported by the first call, which is exactly the room of `items`.
        ASSERT_EQ(arts->Next(items, &n), VELT_OK);
        seen.push_back(Describe(items, n));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"blue-green: blue/1 green/3",
                                              "blue-green: blue/2 green/3"}));
    ReleaseAndClear(&arts);
}

TEST_F(EnumArtsTest, SkipPassesOverAnalyses) {
    vocs_[0]->words["blue"] = {MakeReading("blue", 1, kOk), MakeReading("blue", 2, kOk, 2),
                               MakeReading("blue", 3, kOk, 3)};
    CVELT_EnumArts* arts = Make("blue", 0);
    // Skipping two of three analyses leaves only class 3 for `All`, and after that a skip reports
    // the end just as `Next` does.
    EXPECT_EQ(arts->Skip(2), VELT_OK);
    EXPECT_EQ(All(arts), (std::vector<std::string>{"blue: blue/3"}));
    EXPECT_EQ(arts->Skip(1), VELT_E_END_OF_DATA);
    ReleaseAndClear(&arts);
}

TEST_F(EnumArtsTest, CreationErrors) {
    // A non-null value that is never dereferenced; it lets the check after the first failure prove
    // that the output is set to null.
    CVELT_EnumArts* arts = reinterpret_cast<CVELT_EnumArts*>(this);
    const tagVocListEntry list[] = {{vocs_[0], 1, 1}};
    EXPECT_EQ(CreateEnumArts(nullptr, &arts, check_, nullptr, chars_, list, 1, "blue", 0),
              VELT_E_OUT_OF_MEMORY);
    EXPECT_EQ(arts, nullptr);
    EXPECT_EQ(CreateEnumArts(nullptr, &arts, check_, morf_, nullptr, list, 1, "blue", 0),
              VELT_E_OUT_OF_MEMORY);
    EXPECT_EQ(CreateEnumArts(nullptr, &arts, check_, morf_, chars_, list, 1, nullptr, 0),
              VELT_E_BAD_ARGUMENT);
    // A word of 64 letters is not cut to a shorter one.
    const std::string longWord(64, 'a');
    EXPECT_EQ(CreateEnumArts(nullptr, &arts, check_, morf_, chars_, list, 1, longWord.c_str(), 0),
              VELT_E_TOO_LONG);
    EXPECT_EQ(arts, nullptr);
    CVELT_IEnum* viaChecker = nullptr;
    // The same enumeration reached through the checker, which supplies the language parts itself;
    // the caller has to release this one as well.
    EXPECT_EQ(check_->EnumArticles(list, 1, "blue", 0, &viaChecker), VELT_OK);
    ASSERT_NE(viaChecker, nullptr);
    ReleaseAndClear(&viaChecker);
}

TEST(WordArtCacheTest, KeepsTextsSortedAndGrows) {
    WordArtTable table = {};
    ASSERT_EQ(AllocateWordArtItems(&table, VELT_WORDART_INITIAL_ITEMS), 1);
    std::set<std::string> texts;
    for (int i = 0; i < 300; ++i) {
        WordArtItem item = {};
        // 7919 shares no factor with 1000, so the 300 texts are all different but arrive out of
        // order: w0, w919, w838 and so on. The exact count and the strict ordering checked below
        // depend on there being no duplicates.
        const std::string text = "w" + std::to_string((i * 7919) % 1000);
        std::strcpy(item.text, text.c_str());
        tagAnalysisItem reading = MakeReading(text.c_str(), static_cast<int16_t>(i), kOk);
        // Even rounds store an item with no readings and a count of 0, which the table must
        // accept. Odd rounds point at a local that is gone after the round, so the later look at
        // `readings[0]` relies on the table's own copy.
        item.readings = i % 2 ? &reading : nullptr;
        item.count = i % 2;
        WordArtItem* stored = AddWordArt(&table, &item);
        ASSERT_NE(stored, nullptr) << i;
        EXPECT_NE(stored->readings, &reading); // a copy
        texts.insert(text);
    }
    EXPECT_EQ(table.count, 300u);
    EXPECT_GE(table.capacity, 300u);
    for (uint64_t i = 1; i < table.count; ++i)
        EXPECT_LT(std::strcmp(table.items[i - 1].text, table.items[i].text), 0);
    for (const std::string& text : texts) {
        const WordArtItem* found = FindWordArt(&table, text.c_str());
        ASSERT_NE(found, nullptr) << text;
        EXPECT_STREQ(found->text, text.c_str());
        if (found->count) {
            EXPECT_STREQ(found->readings[0].text, text.c_str());
        }
    }
    // "x" sorts after every stored text, so this search runs off the end of the table.
    EXPECT_EQ(FindWordArt(&table, "x"), nullptr);
    ClearWordArtItems(&table);
    EXPECT_EQ(table.count, 0u);
    // "w0" was stored in the first round, so a miss here shows that clearing really removed the
    // entries. Clearing only empties the table; freeing is what gives up the storage and nulls
    // `items`.
    EXPECT_EQ(FindWordArt(&table, "w0"), nullptr);
    FreeWordArtItems(&table);
    EXPECT_EQ(table.items, nullptr);
}

TEST_F(EnumArtsTest, MoreThan128PartTextsStillGiveEveryAnalysis) {
    // Sixteen letters joined by fifteen hyphens: 136 distinct part texts over 576 splits of at
    // most four parts, every one of them known.
    vocs_[0]->knowsEverything = true;
    std::string word;
    for (char c = 'a'; c <= 'p'; ++c) {
        if (!word.empty()) word += '-';
        word += c;
    }
    CVELT_EnumArts* arts = Make(word.c_str(), 0);
    const std::vector<std::string> all = All(arts);
    EXPECT_EQ(all.size(), 576u);
    EXPECT_EQ(arts->CachedParts(), 136u);
    std::set<std::string> asked(vocs_[0]->asked.begin(), vocs_[0]->asked.end());
    EXPECT_EQ(asked.size(), 136u);
    EXPECT_EQ(vocs_[0]->asked.size(), 136u); // each once
    // The longest first part a split into four parts can have, thirteen letters, and below it the
    // word left whole.
    EXPECT_NE(std::find(all.begin(), all.end(), word + ": a-b-c-d-e-f-g-h-i-j-k-l-m/1 n/1 o/1 p/1"),
              all.end());
    EXPECT_NE(std::find(all.begin(), all.end(), word + ": " + word + "/1"), all.end());
    ReleaseAndClear(&arts);
}

// The enumerator keeps 16 part texts, 24 readings and a list of 4 vocabularies in its own room;
// past that the heap takes over, also in the middle of an enumeration (a part whose readings no
// longer fit after an earlier part's), and the readings already kept stay as they were. The
// checker's own enumeration (CheckByArticles) reaches the same readings.
TEST_F(EnumArtsTest, AnalysesPastTheEnumeratorsOwnRoomAreComplete) {
    struct Part {
        const char* text;
        int readings;
        // With 30 readings and a value of 29 only the last one is acceptable.
        int correctFrom; // readings from this index on are acceptable
    };
    struct Case {
        const char* name;
        const char* word;
        std::vector<Part> parts;
        size_t listLength; // the vocabulary is the list's last entry; the others are empty
    };
    // The cases go past the 24 readings with one part (30), past them with the second part (20 +
    // 10), and past the 4 list entries (6). The second case gives 20 * 10 * 1 = 200 analyses, 20
    // of them acceptable, because only the last reading of "green" is.
    const Case cases[] = {
        {"one part of 30 readings", "blue", {{"blue", 30, 29}}, 1},
        {"the second part no longer fits beside the first",
         "blue-green-red",
         {{"blue", 20, 0}, {"green", 10, 9}, {"red", 1, 0}},
         1},
        {"a list of 6 vocabularies", "blue-green", {{"blue", 2, 0}, {"green", 1, 0}}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one vocabulary, so words of the case before must not remain.
        vocs_[0]->words.clear();
        std::vector<std::vector<std::string>> texts;
        for (const Part& part : c.parts) {
            std::vector<tagAnalysisItem> readings;
            texts.emplace_back();
            for (int i = 0; i < part.readings; ++i) {
                readings.push_back(MakeReading(part.text, static_cast<int16_t>(i + 1),
                                               i >= part.correctFrom ? kOk : 0x4,
                                               static_cast<uint8_t>(i + 1)));
                // The trailing "+" marks an acceptable reading; it is cut off again when the
                // expected line is put together.
                texts.back().push_back(std::string(part.text) + "/" + std::to_string(i + 1) +
                                       (i >= part.correctFrom ? "+" : ""));
            }
            vocs_[0]->words[part.text] = readings;
        }
        // Every combination, the first part the fastest digit.
        std::vector<std::string> expected;
        // One digit per part, counted like an odometer: the first digit that can still advance
        // ends the carry, and those before it return to 0. With 20, 10 and 1 readings, 19,0,0 is
        // followed by 0,1,0. When every digit wraps, `more` stays false and the loop ends.
        std::vector<size_t> at(c.parts.size(), 0);
        for (bool more = true; more;) {
            std::string line = std::string(c.word) + ":";
            bool correct = true;
            for (size_t k = 0; k < c.parts.size(); ++k) {
                const std::string& text = texts[k][at[k]];
                correct = correct && text.back() == '+';
                line += " " + text.substr(0, text.size() - (text.back() == '+' ? 1 : 0));
            }
            expected.push_back(line + (correct ? " ok" : ""));
            more = false;
            for (size_t k = 0; k < at.size() && !more; ++k) {
                more = ++at[k] < texts[k].size();
                if (!more) at[k] = 0;
            }
        }

        std::vector<tagVocListEntry> list(c.listLength, tagVocListEntry{nullptr, 1, 0});
        list.back() = {vocs_[0], 1, 1};
        CVELT_EnumArts* arts = nullptr;
        ASSERT_EQ(CreateEnumArts(nullptr, &arts, check_, morf_, chars_, list.data(), list.size(),
                                 c.word, 0),
                  VELT_OK);
        // The enumerator keeps its own copy of the list.
        std::vector<tagVocListEntry> kept = list;
        // Wiping the caller's list after creation means that any analysis found from here on must
        // come from the enumerator's copy.
        std::fill(list.begin(), list.end(), tagVocListEntry{nullptr, 1, 0});
        std::vector<std::string> got;
        for (;;) {
            tagAnalysisItem items[16];
            uint64_t n = 16;
            if (arts->Next(items, &n) != VELT_OK) break;
            // The flags of the whole-word item are acceptable only if every chosen part is, which
            // is how `expected` computes its "ok".
            got.push_back(Describe(items, n) + ((items[0].flags & kOk) ? " ok" : ""));
        }
        ReleaseAndClear(&arts);
        EXPECT_EQ(got, expected);

        uint32_t verdict = 0;
        EXPECT_EQ(check_->CheckByArticles(kept.data(), kept.size(), c.word, 0, &verdict), VELT_OK);
        EXPECT_EQ(verdict & kOk, kOk);
        verdict = 0;
        // One entry fewer drops the only real vocabulary, leaving the empty entries or, for a list
        // of one, nothing at all. That is still a successful call, with a verdict of 0.
        EXPECT_EQ(check_->CheckByArticles(kept.data(), kept.size() - 1, c.word, 0, &verdict),
                  VELT_OK);
        EXPECT_EQ(verdict, 0u); // without the vocabulary
    }
}

TEST(EnumArtsDictTest, AnalysesOfTheInventedDictionary) {
    // Taken before anything is opened and compared after the inner block, once the dictionary
    // object is destroyed too, so a reference left behind by any step shows up as a difference.
    const int32_t live = VeltLiveReferences();
    {
        InventedDictionary dict;
        ASSERT_EQ(dict.Open(), VELT_OK);
        CVELT_ICheck* check = nullptr;
        ASSERT_EQ(CreateCheck(nullptr, &check, dict.Language()), VELT_OK);
        const tagVocListEntry list[] = {{dict.Vocabulary(), 0, 1}};
        const auto analyses = [&](const char* word, uint32_t flags) {
            CVELT_IEnum* arts = nullptr;
            EXPECT_EQ(check->EnumArticles(list, 1, word, flags, &arts), VELT_OK);
            std::vector<std::string> out;
            for (;;) {
                tagAnalysisItem items[9];
                uint64_t n = 9;
                if (!arts || arts->Next(items, &n) != VELT_OK) break;
                // An undivided word gives the whole word, a template and one reading, so the base
                // word and its class are read from `items[2]`.
                EXPECT_EQ(n, 3u);
                out.push_back(std::string(items[0].text) + " " + items[2].article.word + "/" +
                              std::to_string(items[2].article.classes[0]) +
                              ((items[0].flags & VELT_CHECK_CORRECT) ? " ok" : ""));
            }
            ReleaseAndClear(&arts);
            return out;
        };
        EXPECT_EQ(analyses("walks", 0),
                  (std::vector<std::string>{"walks walk/1 ok", "walks walk/10 ok"}));
        EXPECT_EQ(analyses("walks", VELT_CHECK_STOP_FIRST),
                  (std::vector<std::string>{"walks walk/1 ok"}));
        // A capital inside the word does not prevent the analyses, but they lose "ok", so the
        // filtering flag below leaves none of them.
        EXPECT_EQ(analyses("wAlks", 0),
                  (std::vector<std::string>{"walks walk/1",
                                            "walks walk/10"})); // as the dictionary writes it
        EXPECT_TRUE(analyses("wAlks", VELT_CHECK_KEEP_STOP).empty());
        EXPECT_TRUE(analyses("walkz", 0).empty());
        ReleaseAndClear(&check);
        dict.Close();
    }
    EXPECT_EQ(VeltLiveReferences(), live);
}

} // namespace
} // namespace velt::test
