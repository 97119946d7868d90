// Analysis: matching written words against the forms of an article's paradigm, the base
// completion of a word read in parts, and the walks over match records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "morph/enumwf.h"
#include "morph/tests/morf_fixture.h"

namespace {

using velt::test::kDotted;
using velt::test::kNouns;
using velt::test::kVerbs;

// Outcome of one MatchForm call. forms and flags run in parallel and hold only the records that
// were written, while count is what the call reported, so count is larger than forms.size() when
// the room was too small.
struct Matched {
    tagVELTErrorCode result;
    int32_t count;
    std::vector<int16_t> forms;
    std::vector<uint32_t> flags;
    tagAnalysisItem item;
};

// Each Match call starts from a zeroed item and query, so two calls share nothing but morf_. A
// test that changes morf_, as the one for second endings does, changes its own later matches.
class MorfMatch : public velt::test::MorfFixture {
protected:
    // query.normalized stays empty here, so MatchForm has to prepare the word itself. start is the
    // first form number looked at, and room may not exceed 8, the size of the record array.
    Matched Match(const char* notation, const char* word, uint32_t flags = 0, int32_t start = 0,
                  int32_t room = 8) {
        Matched out = {};
        out.item = {};
        out.item.article = Article(notation);
        tagMatchQuery query = {};
        std::strcpy(query.word, word);
        tagMatchRecord records[8];
        // The tests expect no form -7, so a record that still holds it afterwards was left alone
        // by MatchForm.
        for (tagMatchRecord& r : records)
            r = {-7, 0, 0xDEAD};
        // count goes in as the number of records that may be written and comes back as the number
        // of matches found.
        out.count = room;
        out.result = morf_->MatchForm(&out.item, &query, start, flags, records, &out.count);
        for (int32_t i = 0; i < 8; ++i) {
            if (records[i].form == -7) continue; // not written
            // The array has 8 places whatever the room, so a write past the room lands in memory
            // the test owns and shows by its index: with room 1, a record at index 1 fails here.
            EXPECT_LT(i, room) << "a record past the room was written";
            out.forms.push_back(records[i].form);
            out.flags.push_back(records[i].flags);
        }
        return out;
    }
};

using FormList = std::vector<int16_t>;

TEST_F(MorfMatch, WrittenWordsBecomeReadingsOfTheirForms) {
    const struct {
        const char* article;
        const char* word;
        uint32_t flags;
        FormList forms;
    } cases[] = {
        {"ox$3 0 1", "oxen", 0, {1, 3}}, // an ending two forms share: both, in order
        {"ox$3 0 1", "oxen", VELT_MF_FIRST_ONLY, {1}},
        {"ox$3 0 1", "oxens", 0, {2}},
        {"ox$3 0 1", "OXEN", 0, {1, 3}}, // the query is lower-cased
        {"ox$3 0 1", "ox", 0, {}},       // form 0 is missing
        {"dog$1 0 0", "dog-", 0, {}},    // a "-" ending is a missing form, not a hyphen
        {"leav$1 1 1", "leaves", 0, {1}},
        {"leav$1 1 1", "leav's", 0, {2}},
        {"leav$1 1 1", "leav", 0, {}}, // form 0 is written with the other stem alternation
        {"leaf$1 1 0", "leaves", 0, {}},
        {"dog$1 0 0", "dog", 0, {0}},
        {"dog$1 0 0", "dogs", 0, {}},
        {"do$1 0 0", "dogs", 0, {}},
        {"play$20 0 0 0", "playing", 0, {2}},
        {"play$20 0 0 0", "play", 0, {0}},
        {"geplay$20 0 1 0", "geplayed", 0, {1}}, // only forms with the stored prefix
        {"geplay$20 0 1 0", "geplaying", 0, {}},
        {"maybe$10", "maybe", 0, {0}},
        {"maybe$10", "maybes", 0, {}},
    };
    for (const auto& c : cases) {
        // The expected form list of a row serves three checks: the records, the count and the form
        // number left in the item.
        const Matched m = Match(c.article, c.word, c.flags);
        EXPECT_EQ(m.result, VELT_OK) << c.article << " " << c.word;
        EXPECT_EQ(m.forms, c.forms) << c.article << " " << c.word;
        EXPECT_EQ(m.count, static_cast<int32_t>(c.forms.size()));
        // The item takes the first match, so "oxen" leaves form 1 although form 3 matches too;
        // without a match it holds -1.
        EXPECT_EQ(m.item.article.formNumber, c.forms.empty() ? -1 : c.forms[0]);
    }
    const Matched m = Match("ox$3 0 1", "OXEN");
    EXPECT_EQ(m.item.article.groupIndex, kNouns);
    EXPECT_STREQ(m.item.text, "oxen"); // the form as the dictionary writes it
    EXPECT_EQ(Match("geplay$20 0 1 0", "geplayed").item.article.groupIndex, kVerbs);
}

TEST_F(MorfMatch, LaterStartsAndEndingsSeenBefore) {
    // "oxen" is form 1 and form 3; a search from form 2 on passes form 1 and gives form 3 alone.
    EXPECT_EQ(Match("ox$3 0 1", "oxen", 0, 2).forms, FormList{3});
    EXPECT_EQ(Match("ox$3 0 1", "oxen", VELT_NORM_BASE_LETTERS, 2).forms, FormList{3});
    // Form 3's ending "en" already belongs to form 1.
    EXPECT_EQ(Match("ox$3 0 1", "oxen", VELT_MF_NEW_ENDINGS | VELT_NORM_BASE_LETTERS, 2).forms,
              FormList{});
    // Only endings of forms before the start count as seen. From form 0 nothing lies before, so
    // form 3 stays in the answer although it repeats the ending of form 1.
    EXPECT_EQ(Match("ox$3 0 1", "oxen", VELT_MF_NEW_ENDINGS | VELT_NORM_BASE_LETTERS, 0).forms,
              (FormList{1, 3}));
    // Without normalisation a search for new endings from a later form has nothing to give.
    const Matched none = Match("ox$3 0 1", "oxens", VELT_MF_NEW_ENDINGS, 1);
    // An empty answer is a success. "oxens" is form 2 and lies after the start, so it is the flag
    // that empties the answer, not the start.
    EXPECT_EQ(none.result, VELT_OK);
    EXPECT_EQ(none.count, 0);
    // Nor has a word without endings from form 1 on.
    EXPECT_EQ(Match("maybe$10", "maybe", 0, 1).count, 0);
}

TEST_F(MorfMatch, FinalDotOfGroupsWithFlag4) {
    for (const char* word : {"etc.", "etc", "ETC."}) {
        // "ETC." passes with the case-check bit as well, here without VELT_CW_AS_GIVEN.
        for (uint32_t flags : {0u, VELT_MF_CHECK_CASE}) {
            const Matched m = Match("etc$12", word, flags);
            EXPECT_EQ(m.forms, FormList{0}) << word << " " << flags;
            // The mask leaves the other bits of the item's flags open.
            EXPECT_EQ(m.item.flags & VELT_MATCH_FINAL_DOT, VELT_MATCH_FINAL_DOT) << word;
            EXPECT_STREQ(m.item.text, "etc.");
            EXPECT_EQ(m.item.article.groupIndex, kDotted);
        }
    }
    // The word may lack the one dot of the stored form or have it, but a second dot is no match.
    EXPECT_EQ(Match("etc$12", "etc..").count, 0);
    EXPECT_EQ(Match("etc$12", "et").count, 0);
}

TEST_F(MorfMatch, CaseCheckComparesTheWrittenWordWithTheCasedForm) {
    const uint32_t asGiven = VELT_MF_CHECK_CASE | VELT_CW_AS_GIVEN;
    // The last class number is 16, which has 1 in bits 4-5: a capital initial. The cased form is
    // therefore "Leaf", and the two spellings below differ from it in case alone.
    Matched m = Match("leaf$1 1 0 16", "Leaf", asGiven);
    EXPECT_EQ(m.forms, FormList{0});
    EXPECT_STREQ(m.item.text, "Leaf");
    EXPECT_EQ(Match("leaf$1 1 0 16", "leaf", asGiven).count, 0);
    EXPECT_EQ(Match("leaf$1 1 0 16", "LEAF", asGiven).count, 0);
    // Without the check the case is not looked at; the text is still the cased form.
    m = Match("leaf$1 1 0 16", "leaf");
    EXPECT_EQ(m.forms, FormList{0});
    EXPECT_STREQ(m.item.text, "Leaf");

    // A rejected first candidate does not stop later forms: "alumny" normalises like "alumni",
    // but only the form written with "y" compares equal to it.
    const uint32_t folding = VELT_MF_CHECK_CASE | VELT_NORM_BASE_LETTERS;
    m = Match("alumn$2 0 0", "alumny", folding);
    EXPECT_EQ(m.forms, FormList{2});
    // The item takes the first accepted match, not the first candidate, so its text comes from
    // form 2.
    EXPECT_STREQ(m.item.text, "alumny");
    // The other way round both compare equal, the second through the folding, which its match
    // flags tell (CompareWords' answer less the fit bit).
    m = Match("alumn$2 0 0", "alumni", folding);
    EXPECT_EQ(m.forms, (FormList{1, 2}));
    EXPECT_EQ(m.flags, (std::vector<uint32_t>{0, VELT_MF_CHECK_CASE | VELT_NORM_BASE_LETTERS}));
    // The item's flags are those of the first match, which is equal without folding.
    EXPECT_EQ(m.item.flags, 0u);
    // Without the check later matches carry no flags.
    m = Match("alumn$2 0 0", "alumni", VELT_NORM_BASE_LETTERS);
    EXPECT_EQ(m.flags, (std::vector<uint32_t>{0, 0}));
}

TEST_F(MorfMatch, SecondEndingsAreMarked) {
    // The last number of the key is the form: form 2 of a noun may now end in "s'" as well as in
    // "'s".
    morf_->secondEndings[{kNouns, 0, 2}] = "s'";
    Matched m = Match("dog$1 0 0", "dogs'");
    // Both endings give the same form number, so only the flag tells a caller which of them was
    // written.
    EXPECT_EQ(m.forms, FormList{2});
    EXPECT_EQ(m.flags, std::vector<uint32_t>{VELT_MATCH_SECOND_ENDING});
    EXPECT_EQ(m.item.flags, VELT_MATCH_SECOND_ENDING);
    EXPECT_STREQ(m.item.text, "dogs'");
    m = Match("dog$1 0 0", "dog's");
    EXPECT_EQ(m.flags, std::vector<uint32_t>{0});
}

TEST_F(MorfMatch, TooLittleRoomCountsAndWritesNoMoreThanTheRoom) {
    // With no room the call still counts both matches, so a caller can ask for the number first
    // and then call again with enough records. The item gets no form number in this case.
    Matched m = Match("ox$3 0 1", "oxen", 0, 0, 0);
    EXPECT_EQ(m.result, VELT_E_BUFFER_TOO_SMALL);
    EXPECT_EQ(m.count, 2);
    EXPECT_TRUE(m.forms.empty());
    EXPECT_EQ(m.item.article.formNumber, -1);
    m = Match("ox$3 0 1", "oxen", 0, 0, 1);
    EXPECT_EQ(m.result, VELT_E_BUFFER_TOO_SMALL);
    EXPECT_EQ(m.count, 2);
    // The first match is written even though the call as a whole reports too little room.
    EXPECT_EQ(m.forms, FormList{1});
    // Words without endings, and below those with a final dot, keep the same rule on room.
    m = Match("maybe$10", "maybe", 0, 0, 0);
    EXPECT_EQ(m.result, VELT_E_BUFFER_TOO_SMALL);
    EXPECT_EQ(m.count, 1);
    EXPECT_TRUE(m.forms.empty());
    m = Match("etc$12", "etc", 0, 0, 0);
    EXPECT_EQ(m.result, VELT_E_BUFFER_TOO_SMALL);
    EXPECT_EQ(m.count, 1);
    // No matches need no room.
    m = Match("ox$3 0 1", "oxes", 0, 0, 0);
    EXPECT_EQ(m.result, VELT_OK);
    EXPECT_EQ(m.count, 0);
}

TEST_F(MorfMatch, RefusedQueriesAndArticles) {
    // An article of a known class with another class number out of range is a bad argument; class
    // 5 itself, which belongs to no paradigm here, is answered with VELT_E_NOT_AVAILABLE instead.
    EXPECT_EQ(Match("leaf$1 5000 0", "leaf").result, VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(Match("leaf$1 1 7", "leaf").result, VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(Match("play$20 0 0 5", "play").result, VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(Match("leaf$5", "leaf").result, VELT_E_NOT_AVAILABLE);

    tagAnalysisItem item = {};
    item.article = Article("ox$3 0 1");
    tagMatchQuery query = {};
    // A non-empty normalized text would be used as it stands, so one without a terminator has to
    // be refused before it is read as a string.
    std::memset(query.normalized, 'o', sizeof query.normalized); // not terminated
    tagMatchRecord records[4];
    int32_t count = 4;
    EXPECT_EQ(morf_->MatchForm(&item, &query, 0, 0, records, &count), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(morf_->MatchForm(nullptr, &query, 0, 0, records, &count), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(morf_->MatchForm(&item, nullptr, 0, 0, records, &count), VELT_E_BAD_ARGUMENT);
    count = 4;
    EXPECT_EQ(morf_->MatchForm(&item, &query, 0, 0, nullptr, &count), VELT_E_BAD_ARGUMENT);
}

TEST_F(MorfMatch, QueryTextIsPreparedOnce) {
    tagMatchQuery query = {};
    std::strcpy(query.word, "ALUMNy");
    PrepareQueryText(&query, charClass_, VELT_NORM_BASE_LETTERS | VELT_MF_CHECK_CASE);
    // The word is lower-cased to "alumny" and then folded to "alumni", the spelling that both
    // forms of the article share.
    EXPECT_STREQ(query.normalized, "alumni");
    std::strcpy(query.word, "dog");
    PrepareQueryText(&query, charClass_, 0);
    // Preparation is skipped once normalized holds text, so a query reused for another word must
    // have normalized emptied first.
    EXPECT_STREQ(query.normalized, "alumni"); // kept
    // A prepared query is used as it stands.
    tagAnalysisItem item = {};
    item.article = Article("ox$3 0 1");
    // "anything" is no form of this article, so the match on form 2 can only come from normalized.
    std::strcpy(query.word, "anything");
    std::strcpy(query.normalized, "oxens");
    tagMatchRecord records[2];
    int32_t count = 2;
    ASSERT_EQ(morf_->MatchForm(&item, &query, 0, 0, records, &count), VELT_OK);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(records[0].form, 2);
}

TEST_F(MorfMatch, MatchItemFormAndMatchItemText) {
    tagAnalysisItem item = {};
    item.article = Article("ox$3 0 1");
    std::strcpy(item.text, "kept");
    tagMatchQuery query = {};
    std::strcpy(query.word, "oxen");
    tagMatchRecord records[VELT_MATCH_ITEM_ROOM];
    // 500 is more than the record array holds; the room handed on to MatchForm is cut to
    // VELT_MATCH_ITEM_ROOM, which lastRoom shows.
    int32_t count = 500;
    ASSERT_EQ(morf_->MatchItemForm(&item, &query, 0, 0, records, &count), VELT_OK);
    EXPECT_EQ(morf_->lastRoom, VELT_MATCH_ITEM_ROOM);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(item.article.formNumber, 1);
    EXPECT_STREQ(item.text, "kept"); // only the form number comes back
    count = 1;
    EXPECT_EQ(morf_->MatchItemForm(&item, &query, 0, 0, records, &count), VELT_E_BUFFER_TOO_SMALL);
    // A room below the limit is handed on unchanged, and count comes back as the number needed.
    EXPECT_EQ(morf_->lastRoom, 1);
    EXPECT_EQ(count, 2);
    // A null pointer gives VELT_E_OUT_OF_MEMORY here, whereas MatchForm answers
    // VELT_E_BAD_ARGUMENT, so callers must not treat the two alike.
    EXPECT_EQ(morf_->MatchItemForm(&item, &query, 0, 0, nullptr, &count), VELT_E_OUT_OF_MEMORY);
    EXPECT_EQ(morf_->MatchItemForm(&item, nullptr, 0, 0, records, &count), VELT_E_OUT_OF_MEMORY);

    // The item's own text, in any case, is the query; the case check is left out.
    std::strcpy(item.text, "OXEN");
    // With the case check left in, "OXEN" would be compared with the form "oxen" as given and be
    // rejected.
    EXPECT_EQ(morf_->MatchItemText(&item, records,
                                   VELT_MF_CHECK_CASE | VELT_CW_AS_GIVEN | VELT_MF_NEW_ENDINGS),
              2);
    EXPECT_EQ(records[1].form, 3);
    std::strcpy(item.text, "oxes");
    // Zero stands for no match and, as below, for a failed match; the return value does not tell
    // them apart.
    EXPECT_EQ(morf_->MatchItemText(&item, records, 0), 0);
    item.article = Article("ox$3 0 9");
    std::strcpy(item.text, "oxen");
    EXPECT_EQ(morf_->MatchItemText(&item, records, 0), 0); // MatchForm failed
}

TEST_F(MorfMatch, AcceptMatchBuildsTheCasedText) {
    tagAnalysisItem item = {};
    // 32 has 2 in bits 4-5: all capitals for the stem, with the ending kept in lower case.
    item.article = Article("leaf$1 1 0 32");
    tagMatchQuery query = {};
    std::strcpy(query.word, "LEAFes");
    // A value other than 0 shows that AcceptMatch writes the flags itself.
    uint32_t flags = 9;
    ASSERT_EQ(morf_->AcceptMatch(&item, 1, "es", &query, 0, &flags), VELT_OK);
    // The ending is joined to the article's word as it stands, without the stem alternation:
    // "leaf" and "es" give "LEAFes", not "LEAVes".
    EXPECT_STREQ(item.text, "LEAFes");
    EXPECT_EQ(flags, 0u);
    ASSERT_EQ(
        morf_->AcceptMatch(&item, 1, "es", &query, VELT_MF_CHECK_CASE | VELT_CW_AS_GIVEN, &flags),
        VELT_OK);
    // Only the case of the ending differs now, and that is enough for the check to reject the
    // match.
    std::strcpy(query.word, "LEAFES");
    EXPECT_EQ(
        morf_->AcceptMatch(&item, 1, "es", &query, VELT_MF_CHECK_CASE | VELT_CW_AS_GIVEN, &flags),
        VELT_E_NO_INFORMATION);
    item.article = Article((std::string(62, 'a') + "$1 0 0").c_str());
    // 62 letters and "s" make 63 characters, the most the text holds beside its terminator; "es"
    // makes 64 and is refused.
    EXPECT_EQ(morf_->AcceptMatch(&item, 0, "s", &query, 0, &flags), VELT_OK);
    EXPECT_EQ(morf_->AcceptMatch(&item, 0, "es", &query, 0, &flags), VELT_E_TOO_LONG);
}

// ---- completing an analysis of a word read in parts ----

tagAnalysisItem Item(int16_t kind, const char* word, std::vector<int16_t> classes, const char* text,
                     uint32_t flags) {
    tagAnalysisItem item = {};
    // The group index carries the kind of reading. In these tests -3 and -4 are templates, with
    // the pattern in article.word and the numbers of the items to insert in classes, while -2 is a
    // stem that brings its own text.
    item.article.groupIndex = kind;
    std::strcpy(item.article.word, word);
    item.article.wordLength = static_cast<uint8_t>(std::strlen(word));
    item.article.classCount = static_cast<int16_t>(classes.size());
    for (size_t i = 0; i < classes.size(); ++i)
        item.article.classes[i] = classes[i];
    std::strcpy(item.text, text);
    item.flags = flags;
    return item;
}

constexpr uint32_t kFit = VELT_ITEM_FLAG_FIT;

TEST(CombineFlags, ACombinationFitsOnlyWhenBothFit) {
    // Flags are united when both sides fit or neither does. When only one side fits, the result is
    // the flags of the other alone: kFit | 1 with 2 gives 2, and bit 1 is lost.
    EXPECT_EQ(CombineFlags(kFit | 1, kFit | 2), kFit | 3);
    EXPECT_EQ(CombineFlags(kFit | 1, 2), 2u);
    EXPECT_EQ(CombineFlags(1, 2), 3u);
    EXPECT_EQ(CombineFlags(1, kFit | 2), 1u);
}

TEST(FillTemplate, EachPlaceTakesTheTextOfTheNextNamedItem) {
    tagAnalysisItem items[3] = {Item(-3, "%s-%s", {2, 3}, "", 0), Item(-2, "", {}, "north", 0),
                                Item(-2, "", {}, "east", 0)};
    // Item numbers count from 1: 2 and 3 name items[1] and items[2].
    ASSERT_EQ(FillTemplate(items, 3, &items[0]), VELT_OK);
    EXPECT_STREQ(items[0].text, "north-east");
    // Only the low byte of a class number names the item.
    items[0] = Item(-4, "[%s|%d%]", {0x302}, "", 0);
    // 0x302 has the low byte 2 and so names "north". Only "%s" is a place to fill; "%d%" passes
    // through as plain text.
    ASSERT_EQ(FillTemplate(items, 3, &items[0]), VELT_OK);
    EXPECT_STREQ(items[0].text, "[north|%d%]");
    // A reading not from a template is left alone.
    ASSERT_EQ(FillTemplate(items, 3, &items[1]), VELT_OK);
    EXPECT_STREQ(items[1].text, "north");

    // More places than class numbers, or a number outside the items, is refused.
    for (const tagAnalysisItem& refused :
         {Item(-3, "%s%s", {2}, "old", 0), Item(-3, "%s", {4}, "old", 0),
          Item(-3, "%s", {0}, "old", 0), Item(-3, "%s", {}, "old", 0)}) {
        items[0] = refused;
        EXPECT_EQ(FillTemplate(items, 3, &items[0]), VELT_E_BAD_ARGUMENT) << refused.article.word;
        // The text is replaced only on success, so a refused template keeps what it had.
        EXPECT_STREQ(items[0].text, "old");
    }

    // 63 characters fit, 64 do not; over-long results are cut while assembled, never written.
    std::strcpy(items[1].text, std::string(30, 'n').c_str());
    std::strcpy(items[2].text, std::string(32, 'e').c_str());
    items[0] = Item(-3, "%s-%s", {2, 3}, "old", 0);
    // 30 letters, a hyphen and 32 letters make 63; the second hyphen in the next template makes
    // 64.
    ASSERT_EQ(FillTemplate(items, 3, &items[0]), VELT_OK);
    EXPECT_EQ(std::strlen(items[0].text), 63u);
    items[0] = Item(-3, "%s--%s", {2, 3}, "old", 0);
    EXPECT_EQ(FillTemplate(items, 3, &items[0]), VELT_E_TOO_LONG);
    EXPECT_STREQ(items[0].text, "old");
    std::strcpy(items[1].text, std::string(63, 'n').c_str());
    // Five times 63 is 315 characters, far more than a text holds, so the length must be watched
    // during assembly and not only at the end.
    items[0] = Item(-3, "%s%s%s%s%s", {2, 2, 2, 2, 2}, "old", 0);
    EXPECT_EQ(FillTemplate(items, 3, &items[0]), VELT_E_TOO_LONG);
}

class MorfFinish : public velt::test::MorfFixture {};

TEST_F(MorfFinish, TemplatesAreFilledAndThePartsFlagsCombined) {
    // The word "foo-barx" read as two parts: part 1 the stem "foo", part 2 the stem "bar" with a
    // closing piece "x".
    const tagAnalysisItem raw[5] = {Item(-4, "%s-%s", {2, 4}, "", kFit),
                                    Item(-3, "%s", {3}, "", kFit),
                                    Item(-2, "", {}, "foo", kFit | 0x20),
                                    Item(-3, "%sx", {5}, "", kFit), Item(-2, "", {}, "bar", 0x4)};
    // Item 1 draws on items 2 and 4, which are templates with no text of their own at first. They
    // have to be filled before it, or "foo-barx" would lack its parts.
    tagAnalysisItem out[6];
    int32_t capacity = 6;
    ASSERT_EQ(morf_->FinishAnalysis(raw, 5, out, &capacity), VELT_OK);
    // capacity goes in as the places in out and comes back as the number of items.
    EXPECT_EQ(capacity, 5);
    EXPECT_STREQ(out[1].text, "foo");
    EXPECT_STREQ(out[3].text, "barx");
    EXPECT_STREQ(out[0].text, "foo-barx");
    EXPECT_STREQ(out[2].text, "foo");
    // The template takes on its stem's flags: kFit with kFit | 0x20 gives kFit | 0x20.
    EXPECT_EQ(out[1].flags, kFit | 0x20);
    // The stem "bar" does not fit, so the kFit of its template is dropped and 0x4 alone remains.
    EXPECT_EQ(out[3].flags, 0x4u);
    EXPECT_EQ(out[0].flags, 0x4u); // a part that does not fit makes the whole not fit
    // The work is done in out; the raw items stay as they were.
    EXPECT_STREQ(raw[0].text, "");

    capacity = 4;
    EXPECT_EQ(morf_->FinishAnalysis(raw, 5, out, &capacity), VELT_E_BUFFER_TOO_SMALL);
    // The number needed comes back here too, so the caller can retry with five places.
    EXPECT_EQ(capacity, 5);
    capacity = 0;
    // With no items there is nothing to write, so a null output and a capacity of 0 are accepted.
    EXPECT_EQ(morf_->FinishAnalysis(raw, 0, nullptr, &capacity), VELT_OK);
    EXPECT_EQ(morf_->FinishAnalysis(raw, -1, out, &capacity), VELT_E_BAD_ARGUMENT);

    tagAnalysisItem broken[5];
    std::memcpy(broken, raw, sizeof raw);
    broken[0].article.classCount = -1;
    capacity = 6;
    EXPECT_EQ(morf_->FinishAnalysis(broken, 5, out, &capacity), VELT_E_BAD_ARGUMENT);
    // Each case starts again from the good items, so that exactly one number is wrong at a time.
    std::memcpy(broken, raw, sizeof raw);
    broken[0].article.classes[1] = 9; // no item 9
    EXPECT_EQ(morf_->FinishAnalysis(broken, 5, out, &capacity), VELT_E_BAD_ARGUMENT);
    std::memcpy(broken, raw, sizeof raw);
    broken[3].article.classes[0] = 6; // its stem is no item
    EXPECT_EQ(morf_->FinishAnalysis(broken, 5, out, &capacity), VELT_E_BAD_ARGUMENT);
}

TEST_F(MorfFinish, TheBaseEnumeratorReadsTheWordWhole) {
    CVELT_IEnum* enumerator = nullptr;
    ASSERT_EQ(morf_->EnumForms("Leaves", 0, &enumerator), VELT_OK);
    ASSERT_NE(enumerator, nullptr);
    tagAnalysisItem items[VELT_ENUMWF_MAX_ITEMS];
    // count goes in as the room in items and comes back as the number of items in the reading.
    uint64_t count = VELT_ENUMWF_MAX_ITEMS;
    ASSERT_EQ(enumerator->Next(items, &count), VELT_OK);
    ASSERT_EQ(count, 3u);
    EXPECT_STREQ(items[2].text, "Leaves");
    // Finished by the base, the whole word reads as its stem.
    tagAnalysisItem out[3];
    int32_t capacity = 3;
    ASSERT_EQ(morf_->FinishAnalysis(items, 3, out, &capacity), VELT_OK);
    EXPECT_STREQ(out[0].text, "Leaves");
    // Next has set count to 3, so the room is given anew. The base has a single reading of a word,
    // and the second call reports the end.
    count = VELT_ENUMWF_MAX_ITEMS;
    EXPECT_EQ(enumerator->Next(items, &count), VELT_E_END_OF_DATA);
    enumerator->Release();
    // A pointer that is not null, and is never followed, shows that a failed EnumForms sets it to
    // null.
    enumerator = reinterpret_cast<CVELT_IEnum*>(1);
    EXPECT_EQ(morf_->EnumForms(std::string(64, 'a').c_str(), 0, &enumerator), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(enumerator, nullptr);
}

// ---- key-list walks ----

TEST(KeyLists, WalksOverSortedRecordsAndKeys) {
    // The walks rely on order: records ascend by form number, keys ascend too, and 255 ends a key
    // list. The first argument is null throughout, so they have to manage without it.
    const tagMatchRecord records[] = {{1, 0, 0}, {4, 0, 0}, {7, 0, 0}};
    const uint8_t keys37[] = {3, 7, 255};
    const uint8_t keys23[] = {2, 3, 255};
    const uint8_t none[] = {255};
    // Key 3 has no record, so the walk goes on to key 7 and finds the third record.
    EXPECT_EQ(FindFirstKeyMatch(nullptr, records, 3, keys37), &records[2]);
    EXPECT_EQ(FindFirstKeyMatch(nullptr, records, 3, keys23), nullptr);
    EXPECT_EQ(FindFirstKeyMatch(nullptr, records, 3, none), nullptr);
    // Only the first two records are in view here, and the one with 7 is not among them.
    EXPECT_EQ(FindFirstKeyMatch(nullptr, records, 2, keys37), nullptr);
    EXPECT_EQ(FindKeyEntry(nullptr, records, 3, 4), &records[1]);
    EXPECT_EQ(FindKeyEntry(nullptr, records, 3, 5), nullptr);
    EXPECT_EQ(FindKeyEntry(nullptr, records, 3, 255), nullptr);

    const uint8_t keys147[] = {1, 4, 7, 255};
    const uint8_t keys17[] = {1, 7, 255};
    const uint8_t keys14[] = {1, 4, 255};
    const uint8_t keys0147[] = {0, 1, 4, 7, 9, 255};
    EXPECT_EQ(HasKeyOutsideList(nullptr, records, 3, keys147), 0);
    // Form 4 lies between the keys 1 and 7 and is in no key list entry, so a record is outside.
    EXPECT_EQ(HasKeyOutsideList(nullptr, records, 3, keys17), 1);
    EXPECT_EQ(HasKeyOutsideList(nullptr, records, 3, keys14), 1); // 7 is left when the keys end
    // Keys without a record, here 0 and 9, do not count; only records without a key do.
    EXPECT_EQ(HasKeyOutsideList(nullptr, records, 3, keys0147), 0);
    EXPECT_EQ(HasKeyOutsideList(nullptr, records, 0, keys17), 0);
    const tagMatchRecord twice[] = {{4, 0, 0}, {4, 0, 0}};
    const tagMatchRecord other[] = {{4, 0, 0}, {5, 0, 0}};
    // Repeated records of the given key are not another key; the 5 in the second list is.
    EXPECT_EQ(HasOtherKey(nullptr, twice, 2, 4), 0);
    EXPECT_EQ(HasOtherKey(nullptr, other, 2, 4), 1);
}

} // namespace
