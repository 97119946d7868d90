// Word access over the stand-in: the flags that reach Word's find fields, the hit read and widened
// to its word, the selection query, the document sequence, headings, positions, and one row per
// operation that names the command it runs and its arguments.
#include <cstring>
#include <functional>

#include "word/formsearch/tests/mngrtest.h"
#include "word/addin/wllrecords.h"
#include "word/formsearch/wapimngrwb.h"

namespace {

using namespace mngrtest;
using wordstand::FromBytes;
using wordstand::ToBytes;

class WordAccessTest : public ManagerTest {
protected:
    void SetUp() override { manager = MakeWB(); }
    std::string Cp(const std::u16string& text) { return ToBytes(text, 1251); }
    CVELT_IWApiMngr* manager = nullptr;
};

TEST_F(WordAccessTest, TheEnginesSearchFlagsReachWordsFindFields) {
    struct Case {
        const char* name;
        const char* pattern;
        // The cases show two bits at work: 15 differs from 10 by 1 and 4, and turns on backward
        // and match case. Wildcards do not follow a flag: with the same flags 10, "<cat" sends 1
        // and "cat" sends 0, so the pattern itself decides.
        uint16_t flags;
        uint16_t mask;
        int64_t wholeWords, wildcards, backward, matchCase;
        bool clearsFormat;
    };
    const Case cases[] = {
        {"word start pattern", "<cat", 10, 255, 0, 1, 0, 0, true},
        {"word start, backward, match case", "<cat", 15, 255, 0, 1, 1, 1, true},
        {"plain pattern", "cat", 10, 255, 0, 0, 0, 0, true},
        {"format bit in flags and mask", "cat", 10 | 64, 255, 0, 0, 0, 0, false},
    };
    stand.SetText(u"A cat.\r");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Last and Calls below look at the whole log, so it is emptied for each case; otherwise
        // the count of 116 would add up over the cases.
        stand.log.clear();
        // A search that hits moves the selection, so each case starts again from the beginning of
        // the text.
        ASSERT_EQ(manager->SetSelRange(0, 0), 0);
        ASSERT_EQ(manager->BeginSearch(c.pattern, c.flags, c.mask, 1251), 0);
        const wordstand::LoggedCall* find = stand.Last(112);
        ASSERT_NE(find, nullptr);
        EXPECT_EQ(Field(find, 206), c.wholeWords);
        EXPECT_EQ(Field(find, 755), c.wildcards);
        EXPECT_EQ(Field(find, 217), c.backward);
        EXPECT_EQ(Field(find, 207), c.matchCase);
        EXPECT_EQ(Field(find, 753), 0);
        EXPECT_EQ(Field(find, 381), 0);
        // Command 116 clears the find format. It runs once for flags 10, but not for 74 (10 | 64)
        // under mask 255, where bit 64 is set in both.
        EXPECT_EQ(stand.Calls(116), c.clearsFormat ? 1 : 0);
    }
    // A mask without a bit leaves its field out.
    ASSERT_EQ(manager->BeginSearch("cat", 10, 0x01, 1251), 0);
    // Field yields nullopt for a field that was not sent, which is different from one sent as 0.
    // Mask 1 covers the backward bit, which is clear in 10, so 217 goes out as 0; 206 is not
    // covered and stays out of the call.
    EXPECT_EQ(Field(stand.Last(112), 217), 0);
    EXPECT_EQ(Field(stand.Last(112), 206), std::nullopt);
}

TEST_F(WordAccessTest, ReplaceHitSendsWholeWordsWildcardsAndReplaceOnce) {
    stand.SetText(u"A cat sat.\r");
    ASSERT_EQ(manager->SetSelRange(0, 0), 0);
    ASSERT_EQ(manager->ReplaceHit("cat", "dog", 10, 2047, 1251), 0);
    const wordstand::LoggedCall* replace = stand.Last(117);
    ASSERT_NE(replace, nullptr);
    // Unlike BeginSearch with the same plain pattern and flags 10, ReplaceHit sends both whole
    // words and wildcards as 1.
    EXPECT_EQ(Field(replace, 206), 1);
    EXPECT_EQ(Field(replace, 755), 1);
    EXPECT_EQ(Field(replace, 483), 1);
    // These two fields must be absent altogether; a value of 0 would fail here too.
    EXPECT_EQ(Field(replace, 594), std::nullopt);
    EXPECT_EQ(Field(replace, 480), std::nullopt);
    EXPECT_EQ(stand.Doc().text, u"A dog sat.\r");
    // The backward bit passes as it is.
    ASSERT_EQ(manager->ReplaceHit("sat", "ran", 11, 2047, 1251), 0);
    // 11 is 10 plus the backward bit 1, so field 217 changes to 1.
    EXPECT_EQ(Field(stand.Last(117), 217), 1);
}

TEST_F(WordAccessTest, ASearchThatFindsNothingOrFailsAnswers0WithoutAHit) {
    stand.SetText(u"Собака лает.\r");
    auto* wb = static_cast<CVELT_WApiMngrWB*>(manager);
    struct Case {
        const char* name;
        uint16_t failing; // 0: none
    };
    for (const Case& c :
         {Case{"nothing found", 0}, Case{"find fails", 112}, Case{"clearing the format fails", 116},
          Case{"found query fails", 32983}}) {
        SCOPED_TRACE(c.name);
        // The scripted status 4321 must not come back from BeginSearch: it answers 0 in all four
        // cases, and a caller learns of the miss only through GetFound and the empty hit text.
        if (c.failing) stand.FailCall(c.failing, 0, 4321);
        // Only the first case looks for a word the text lacks. The others look for one that is
        // there, so the scripted failure is the only reason for the miss.
        const std::string pattern = Cp(c.failing == 0 ? u"кот" : u"Собака");
        EXPECT_EQ(manager->BeginSearch(pattern.c_str(), 10, 255, 1251), 0);
        // Starting from -1 shows that GetFound really writes 0, also when its own query is the one
        // that fails.
        int32_t found = -1;
        (void)manager->GetFound(&found); // the found query may be the failing one
        EXPECT_EQ(found, 0);
        EXPECT_STREQ(wb->HitText(), "");
        // 32789 is the command that reads the hit text; without a confirmed hit it must not run,
        // or the selected text could pass for a hit.
        EXPECT_EQ(stand.Calls(32789), 0);
        stand = wordstand::WordStand{};
        stand.SetText(u"Собака лает.\r");
    }
    EXPECT_EQ(manager->BeginSearch(nullptr, 10, 255, 1251), wapierror::MissingArgument);
}

TEST_F(WordAccessTest, AHitInsideAWordIsWidenedToTheWholeWord) {
    struct Case {
        std::u16string text;
        std::u16string word;
    };
    // The word is followed by a space, by a full stop and by two spaces before the paragraph mark.
    // None of these may end up in the widened hit.
    for (const Case& c : {Case{u"Дети играли с котами во дворе.\r", u"котами"},
                          Case{u"Дети играли с котами.\r", u"котами"},
                          Case{u"Дети играли с котами  \r", u"котами"}}) {
        SCOPED_TRACE(Cp(c.text));
        stand.SetText(c.text);
        ASSERT_EQ(manager->SetSelRange(0, 0), 0);
        ASSERT_EQ(manager->BeginSearch(Cp(u"кот").c_str(), 10, 255, 1251), 0);
        int32_t found = 0;
        ASSERT_EQ(manager->GetFound(&found), 0);
        ASSERT_EQ(found, 1);
        // At this stage the hit is only the matched part, three letters of a six-letter word;
        // PrepareHit does the widening.
        EXPECT_EQ(static_cast<CVELT_WApiMngrWB*>(manager)->HitText(), Cp(u"кот"));
        stand.log.clear();
        ASSERT_EQ(manager->PrepareHit(), 0);
        // The order matters: the selection start is read (33135) before the collapses to the end
        // (49153) and the start (49152) move the selection, the end is read (33136) after them,
        // and 33137 then selects the range. The list is the same for all three texts.
        EXPECT_EQ(Commands(stand), (std::vector<uint16_t>{32920, 32920, 72, 33135, 49153, 49152,
                                                          33046, 33136, 33137}));
        char hit[64] = {};
        ASSERT_EQ(manager->GetHitText(hit, sizeof hit, 1251), 0);
        EXPECT_EQ(hit, Cp(c.word));
        // Extend mode left on would make later cursor moves stretch the selection, so it has to be
        // off when PrepareHit returns.
        EXPECT_FALSE(stand.extendMode);
    }
    // A failing step ends it with its status.
    stand.FailCall(49153, 0, 4321);
    // The log was last cleared just before the third pass's PrepareHit, which ended with one
    // 33137. The failing run stops at 49153 and adds none, so the count stays 1.
    EXPECT_EQ(manager->PrepareHit(), 4321);
    EXPECT_EQ(stand.Calls(33137), 1); // the one of the search set-up above only
}

TEST_F(WordAccessTest, TheSelectionIsNonEmptyOnlyWhenBothEndsAreKnownAndDiffer) {
    struct Case {
        const char* name;
        int32_t start, end;
        uint16_t failing; // a query that fails
        // -1 stands for an unknown position. With the start at -1 and the end at 7 the two differ,
        // yet the flag is 0, so the manager has to test for -1 as well as compare. In the last
        // case the failing end query carries 9, which differs from 3 and gives 1.
        int32_t answer;   // the value its failing answer carries
        int32_t flag;
    };
    const Case cases[] = {
        {"empty", 3, 3, 0, 0, 0},
        {"a selection", 3, 7, 0, 0, 1},
        {"start left unknown", 3, 7, 33135, -1, 0},
        {"end left unknown", 3, 7, 33136, -1, 0},
        // The statuses are not examined: a failing query's value counts as it came.
        {"a failing query with a value", 3, 7, 33136, 9, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stand = wordstand::WordStand{};
        stand.SetText(u"Some text here.\r");
        // The range is selected before the failure is scripted, so the set-up itself runs normally
        // and only the query is affected.
        ASSERT_EQ(manager->SetSelRange(c.start, c.end), 0);
        if (c.failing) stand.Script(c.failing, {4321, c.answer, std::nullopt, {}});
        // -5 is neither answer, so a flag left unwritten would be noticed.
        int32_t flag = -5;
        EXPECT_EQ(manager->IsSelectionNonEmpty(&flag, 1), 0);
        EXPECT_EQ(flag, c.flag);
    }
}

TEST_F(WordAccessTest, TheDocumentSequenceOpensASavedDocumentOrCopiesAnUnsavedOne) {
    stand.SetText(u"Body text.\r");
    // The path is what separates the two branches: 32805 is asked first in both, and a document
    // with a path then needs only 79, while one without also goes through copy and paste.
    stand.Doc().path = u"C:\\docs\\a.doc";
    ASSERT_EQ(manager->DocCommandSequence(), 0);
    EXPECT_EQ(Commands(stand), (std::vector<uint16_t>{32805, 79}));
    ASSERT_EQ(stand.documents.size(), 2u);

    stand = wordstand::WordStand{};
    stand.SetText(u"Body text.\r");
    ASSERT_EQ(manager->DocCommandSequence(), 0);
    // 109 copies and 110 pastes, with the new document (79) made between them, so the paste lands
    // in the new one. 49168 then goes back to the start of the document.
    EXPECT_EQ(Commands(stand), (std::vector<uint16_t>{32805, 122, 109, 79, 110, 49168}));
    ASSERT_EQ(stand.documents.size(), 2u);
    EXPECT_EQ(stand.Doc().text, u"Body text.\r");

    // A failing copy skips the paste; a failing new document stops the sequence.
    stand.FailCall(109, 0, 4321);
    ASSERT_EQ(manager->DocCommandSequence(), 0);
    // The log still holds the successful run above, which pasted once. The run with the failing
    // copy adds no paste, so the total stays 1, although the sequence still answers 0.
    EXPECT_EQ(stand.Calls(110), 1);
    stand.FailCall(79, 0, 4322);
    EXPECT_EQ(manager->DocCommandSequence(), 4322);
    // One move to the start from the successful run and one from the run with the failing copy.
    // The third run ends at 79 with its status 4322 and never gets that far.
    EXPECT_EQ(stand.Calls(49168), 2);
}

TEST_F(WordAccessTest, HeadingsAreFoundByTheStyleNameOfWordsLanguage) {
    struct Case {
        const char* name;
        std::u16string language;
        int32_t found;    // "Heading 1" or "Заголовок 1" found
        int32_t selected; // where the selection starts afterwards
    };
    const Case cases[] = {
        {"English Word finds the English style", u"English (US)", 1, 9},
        {"Russian Word finds the Russian style", u"Русский", 1, 17},
        {"another Word looks for no style", u"Deutsch", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stand = wordstand::WordStand{};
        stand.languageName = c.language;
        CVELT_IWApiMngr* m = MakeWB();
        stand.SetText(u"Preface.\rChapter\rГлава\rBody text.\r");
        // Styles are keyed by the character where their paragraph starts: "Preface." and its mark
        // take 9 characters, so the second paragraph begins at 9, and "Chapter" with its mark
        // takes 8 more, so the third begins at 17.
        stand.Doc().styles[9] = u"Heading 1";
        stand.Doc().styles[17] = u"Заголовок 1";
        int32_t flag = -1;
        ASSERT_EQ(m->FindHeading(1, 0, &flag), 0);
        EXPECT_EQ(flag, c.found);
        // A search runs only when a style name is known for the language. For German none runs,
        // the selection stays at 0 and the call still answers 0, so the flag alone tells the
        // caller.
        EXPECT_EQ(stand.Calls(112), c.found);
        EXPECT_EQ(stand.Doc().selection.start, c.selected);
    }
}

TEST_F(WordAccessTest, APositionIsCheckedAgainstItsParagraphAndTheLimit) {
    // The paragraphs start at 0, 5 and 14, and the text is 21 characters long. Position 7 lies
    // inside the second: with limit 100 the next start, 14, is within it and the flag is 0; with
    // limit 10 it is beyond and the flag is 1.
    stand.SetText(u"One.\rTwo two.\rThree.\r");
    struct Case {
        const char* name;
        int32_t position, limit;
        int32_t flag;
    };
    const Case cases[] = {
        {"a paragraph's start", 5, 100, 1},
        {"inside a paragraph", 7, 100, 0},
        {"inside, next paragraph beyond the limit", 7, 10, 1},
        {"the document's start", 0, 100, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t flag = -1;
        ASSERT_EQ(manager->CheckPosition(&flag, c.position, c.limit), 0);
        EXPECT_EQ(flag, c.flag);
    }
    stand.FailCall(49159, 0, 4321);
    int32_t flag = -1;
    EXPECT_EQ(manager->CheckPosition(&flag, 7, 100), 4321);
    // On failure the flag is written as 0, not left at -1, so a caller that ignores the status
    // sees a refused position.
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(manager->CheckPosition(&flag, 500, 1000), wordstand::kBeyondEnd);
}

// One row per operation: the commands it runs and a value its last command must carry.
struct Row {
    const char* name;
    std::function<int16_t(CVELT_IWApiMngr&)> run;
    std::vector<uint16_t> commands;
    // A value of 0 asks only that the field was sent; its value is then not compared.
    std::vector<std::pair<uint16_t, int64_t>> fields = {}; // named fields of the last command
    // Left empty, this and the texts are not checked at all, so an empty list does not claim that
    // the command has no such arguments.
    std::vector<int64_t> positional = {};                  // its integer arguments, in order
    std::vector<std::u16string> texts = {};                // its texts, in order
};

// The lambdas capture nothing and are run after Rows() has returned, so their out arguments need
// storage that lives on. The rows share it, and no test reads what is written there.
int32_t g_out = 0;
intptr_t g_window = 0;
char g_buffer[260];

// Both table tests use these rows. The first compares the whole command list and the arguments of
// its last entry; the second makes the first entry fail. A new row therefore needs at least one
// command, and the failure of its first one must be the operation's answer, as for FindText when
// 116 fails, where BeginSearch would answer 0.
std::vector<Row> Rows() {
    using M = CVELT_IWApiMngr;
    return {
        {"WordCmd32866",
         [](M& m) { return m.WordCmd32866("Document1"); },
         {32866},
         {},
         {},
         {u"Document1"}},
        {"GetAppInfo", [](M& m) { return m.GetAppInfo(g_buffer, 64, 2); }, {32949}, {}, {2}},
        {"IsAtDocumentEnd", [](M& m) { return m.IsAtDocumentEnd(&g_out); }, {33244}},
        {"IsAtDocumentStart", [](M& m) { return m.IsAtDocumentStart(&g_out); }, {33245}},
        {"WordCmd49193", [](M& m) { return m.WordCmd49193(7); }, {49193}, {}, {7}},
        {"WordCmd32839", [](M& m) { return m.WordCmd32839(7); }, {32839}, {}, {7}},
        {"CollapseToStart", [](M& m) { return m.CollapseToStart(); }, {49152}},
        {"CollapseToEnd", [](M& m) { return m.CollapseToEnd(); }, {49153}},
        {"WordCmd32791",
         [](M& m) { return m.WordCmd32791(&g_out, "a", "b"); },
         {32791},
         {},
         {},
         {u"a", u"b"}},
        {"WordCmd168",
         [](M& m) { return m.WordCmd168("mark"); },
         {32795, 168},
         {{1, 0}, {11, 1}},
         {},
         {u"mark"}},
        {"WordCmd32897", [](M& m) { return m.WordCmd32897(7); }, {32897}, {}, {7}},
        {"WordCmd109", [](M& m) { return m.WordCmd109(); }, {109}},
        {"WordCmd116", [](M& m) { return m.WordCmd116(); }, {116}},
        {"GetFound", [](M& m) { return m.GetFound(&g_out); }, {32983}},
        {"WordCmd122", [](M& m) { return m.WordCmd122("mark"); }, {122}, {}, {}, {u"mark"}},
        {"WordCmd122Field",
         [](M& m) { return m.WordCmd122Field("mark"); },
         {122},
         {{134, 0}},
         {},
         {u"mark"}},
        {"WordCmd110", [](M& m) { return m.WordCmd110(); }, {110}},
        {"WordCmd237", [](M& m) { return m.WordCmd237(); }, {237}},
        {"GoToDocumentEnd", [](M& m) { return m.GoToDocumentEnd(0); }, {49169}, {}, {0}},
        {"WordCmd32795",
         [](M& m) { return m.WordCmd32795(&g_out, "mark"); },
         {32795},
         {},
         {},
         {u"mark"}},
        {"WordCmd32805", [](M& m) { return m.WordCmd32805(g_buffer, 64, 7); }, {32805}, {}, {7}},
        {"WordCmd32928", [](M& m) { return m.WordCmd32928(7); }, {32928}, {}, {7}},
        {"WordCmd79",
         [](M& m) { return m.WordCmd79("normal.dot"); },
         {79},
         {{82, 0}},
         {},
         {u"normal.dot"}},
        {"WordCmd86",
         [](M& m) { return m.WordCmd86("title", ""); },
         {86},
         {{98, 0}, {302, 0}},
         {},
         {u"title"}},
        {"FindText as pattern, backward, match case",
         [](M& m) { return m.FindText("cat", 1, 0, 1251); },
         {116, 112},
         {{207, 0}, {217, 1}, {381, 1}}},
        {"FindText with match case",
         [](M& m) { return m.FindText("cat", 0, 1, 1251); },
         {116, 112},
         {{207, 1}, {217, 0}, {381, 1}}},
        {"WordCmd33249", [](M& m) { return m.WordCmd33249(&g_window); }, {33249}},
        {"WordCmd33041Flag", [](M& m) { return m.WordCmd33041Flag(&g_out); }, {33041}},
        {"GetSelectionEnd", [](M& m) { return m.GetSelectionEnd(&g_out); }, {33136}},
        {"GetSelectionStart", [](M& m) { return m.GetSelectionStart(&g_out); }, {33135}},
        {"GetText", [](M& m) { return m.GetText(g_buffer, 1, 3, 64, 1251); }, {33138}, {}, {1, 3}},
        {"QueryTableCommands", [](M& m) { return m.QueryTableCommands(&g_out); }, {32885}},
        {"WordCmd32845", [](M& m) { return m.WordCmd32845(7); }, {32845}, {}, {7}},
        {"WordCmd742", [](M& m) { return m.WordCmd742(); }, {742}},
        {"WordCmd32787", [](M& m) { return m.WordCmd32787(); }, {32787}},
        {"InsertSpaces", [](M& m) { return m.InsertSpaces(3); }, {32786}, {}, {}, {u"   "}},
        {"WordCmd33106", [](M& m) { return m.WordCmd33106(&g_out); }, {33106}},
        {"WordCmd49159", [](M& m) { return m.WordCmd49159(7, 1); }, {49159}, {}, {7, 1}},
        {"WordCmd49158", [](M& m) { return m.WordCmd49158(7, 1); }, {49158}, {}, {7, 1}},
        {"WordCmd33194",
         [](M& m) { return m.WordCmd33194("status"); },
         {33194},
         {},
         {},
         {u"status"}},
        {"SearchNext", [](M& m) { return m.SearchNext(); }, {24}},
        {"WordCmd33041", [](M& m) { return m.WordCmd33041(7); }, {33041}, {}, {7}},
        {"WordCmd33047", [](M& m) { return m.WordCmd33047(); }, {33047}},
        {"GetHitText", [](M& m) { return m.GetHitText(g_buffer, 64, 1251); }, {32789}},
        {"WordCmd32804", [](M& m) { return m.WordCmd32804(7); }, {32804}, {}, {7}},
        {"SetSelRange", [](M& m) { return m.SetSelRange(1, 3); }, {33137}, {}, {1, 3}},
        {"WordCmd32793",
         [](M& m) { return m.WordCmd32793("a", "b"); },
         {32793},
         {},
         {},
         {u"a", u"b"}},
        {"GoToDocumentStart", [](M& m) { return m.GoToDocumentStart(0); }, {49168}, {}, {0}},
        {"RunTableCommand 0", [](M& m) { return m.RunTableCommand(0); }, {32885}},
        {"RunTableCommand 1", [](M& m) { return m.RunTableCommand(1); }, {32883}},
        {"WordCmd139", [](M& m) { return m.WordCmd139(); }, {139}},
        {"WordCmd503",
         [](M& m) { return m.WordCmd503("marker", 7); },
         {503},
         {{714, 0}, {135, 7}},
         {},
         {u"marker"}},
        {"WordCmd521",
         [](M& m) { return m.WordCmd521("marker"); },
         {521},
         {{714, 0}},
         {},
         {u"marker"}},
        {"WordCmd33007", [](M& m) { return m.WordCmd33007(7); }, {33007}, {}, {7}},
        {"WordCmd32827", [](M& m) { return m.WordCmd32827(g_buffer, 64); }, {32827}},
    };
}

// An argument without a field number that carries no text counts as positional; numbered fields
// are left to Field.
std::vector<int64_t> PositionalInts(const wordstand::LoggedCall& call) {
    std::vector<int64_t> values;
    for (const auto& arg : call.args)
        if (arg.field == 0 && !arg.hasText) values.push_back(arg.value);
    return values;
}

// Empty texts are skipped, so the row that passes "title" and "" expects just "title". The wide
// form wins when there is one; otherwise the bytes are converted from 1251, so rows can state one
// form for both kinds.
std::vector<std::u16string> Texts(const wordstand::LoggedCall& call) {
    std::vector<std::u16string> texts;
    for (const auto& arg : call.args)
        if (arg.hasText && !(arg.wide.empty() && arg.text.empty()))
            texts.push_back(arg.wide.empty() ? FromBytes(arg.text, 1251) : arg.wide);
    return texts;
}

TEST_F(WordAccessTest, EachOperationRunsItsCommandWithItsArguments) {
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.name);
        stand = wordstand::WordStand{};
        stand.SetText(u"Some text.\r");
        // A bookmark and a table over the first four characters give the rows that name "mark" or
        // work on tables something to act on.
        stand.Doc().bookmarks[u"mark"] = {0, 4};
        stand.Doc().tables.push_back({0, 4});
        (void)row.run(*manager); // the stand may refuse a command; the records are what counts
        // This has to stop the test on a mismatch: the next line takes the last log entry, which
        // an empty log does not have.
        ASSERT_EQ(Commands(stand), row.commands);
        const wordstand::LoggedCall& last = stand.log.back();
        for (const auto& [field, value] : row.fields) {
            SCOPED_TRACE(field);
            ASSERT_TRUE(Field(&last, field).has_value());
            // A zero expectation ends here, with presence already checked above; {82, 0} for
            // command 79 is such a case.
            if (value) {
                EXPECT_EQ(Field(&last, field), value);
            }
        }
        if (!row.positional.empty()) {
            EXPECT_EQ(PositionalInts(last), row.positional);
        }
        if (!row.texts.empty()) {
            EXPECT_EQ(Texts(last), row.texts);
        }
    }
}

TEST_F(WordAccessTest, AFailingCommandsStatusIsTheOperationsAnswer) {
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.name);
        stand = wordstand::WordStand{};
        stand.SetText(u"Some text.\r");
        // The first command is the one made to fail, so rows with two commands, such as {32795,
        // 168}, show that the status of the earlier step is passed on too.
        stand.FailCall(row.commands.front(), 0, 4321);
        EXPECT_EQ(row.run(*manager), 4321);
    }
}

TEST_F(WordAccessTest, RegisteringCommandsRunsTheRegistrationOnTheManagersObject) {
    const int32_t on[] = {0, 1};
    const WllCommandRecord commands[] = {{0, "VeltFind", 0}, {1, "VeltReplace", 0}};
    const WllMenuRecord menus[] = {{0, 5, 1, 0, 0}, {1, 5, 2, 0, 0}};
    // Each array is passed with its count, and a null array goes with count 0. The 7 given here
    // comes back as the number stored with each macro below.
    ASSERT_EQ(manager->RegisterCommands(7, 1049, on, 2, commands, 2, nullptr, 0, menus, 2, nullptr,
                                        0, nullptr, 0, nullptr),
              0);
    ASSERT_EQ(stand.macros.size(), 2u);
    EXPECT_EQ(stand.macros[1], (std::pair<int16_t, std::u16string>{7, u"VeltReplace"}));
    ASSERT_EQ(stand.menus[u"Tools"].size(), 2u);
    EXPECT_EQ(stand.menus[u"Tools"][0].macro, u"VeltFind");
    // A failing toolbar query is its answer.
    const WllToolbarRecord toolbars[] = {{0, "VELT"}};
    // The toolbar records are what bring in the query 33173; the first registration passed none.
    stand.FailCall(33173, 0, 4321);
    EXPECT_EQ(manager->RegisterCommands(7, 1049, on, 2, commands, 2, nullptr, 0, nullptr, 0,
                                        toolbars, 1, nullptr, 0, nullptr),
              4321);
}

TEST_F(WordAccessTest, OperationsWithoutAWordCommandAnswerAtOnce) {
    EXPECT_EQ(manager->SetCodePage(866), 1251u);
    uint16_t word = 0;
    EXPECT_EQ(manager->GetWordVersion(&word), 0);
    EXPECT_EQ(word, 0x0800);
    EXPECT_EQ(manager->GetWordLanguage(&word), 0);
    EXPECT_EQ(word, 1033);
    EXPECT_EQ(manager->Spare1(5), 0);
    EXPECT_EQ(manager->Spare2(5), 0);
    // Only 0 and 1 have a table command, as the rows above show; numbers on either side of them
    // are answered with 0 and run nothing.
    EXPECT_EQ(manager->RunTableCommand(2), 0);
    EXPECT_EQ(manager->RunTableCommand(-1), 0);
    EXPECT_EQ(manager->SetFindCallback(nullptr), 0);
    EXPECT_EQ(manager->SetOperationCallback(nullptr), 0);
    // Checked once at the end, this covers all the calls above: one command sent by any of them
    // would be in the log.
    EXPECT_TRUE(stand.log.empty());
}

TEST_F(WordAccessTest, AMissingOutArgumentOrBufferIsRefusedBeforeWordIsAsked) {
    using M = CVELT_IWApiMngr;
    // Several of these run more than one command when the argument is there, such as FindHeading
    // and IsSelectionNonEmpty. The check has to come before the first of them, or Word's selection
    // could change for a call that is then refused.
    const std::function<int16_t(M&)> calls[] = {
        [](M& m) { return m.GetAppInfo(nullptr, 64, 2); },
        [](M& m) { return m.GetWordLanguage(nullptr); },
        [](M& m) { return m.IsAtDocumentEnd(nullptr); },
        [](M& m) { return m.GetFound(nullptr); },
        [](M& m) { return m.GetText(nullptr, 0, 3, 64, 1251); },
        [](M& m) { return m.GetHitText(nullptr, 64, 1251); },
        [](M& m) { return m.CheckPosition(nullptr, 0, 3); },
        [](M& m) { return m.FindHeading(1, 0, nullptr); },
        [](M& m) { return m.IsSelectionNonEmpty(nullptr, 1); },
        [](M& m) { return m.WordCmd33249(nullptr); },
    };
    for (const auto& call : calls)
        EXPECT_EQ(call(*manager), wapierror::MissingArgument);
    EXPECT_TRUE(stand.log.empty());
}

} // namespace
