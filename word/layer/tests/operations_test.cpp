// One row per operation of both objects: the command, its options, each record as Word receives
// it, and the out values after success and after a failure. The UTF-16 object sends the strings
// of its 19 own operations as UTF-16 under 0x8002 and leaves every other operation as it is.
#include <cstring>

#include "word/layer/tests/wordtest.h"

namespace {

using namespace wordtest;

// The out variables an operation writes, preset so that an untouched one shows.
struct Outs {
    // Preset to -7, a number no row expects here, so that neither an answer (5 or 1) nor a zeroed
    // out value can pass for a variable left alone.
    int32_t value = -7;
    // Unsigned, so the preset is 7 instead of -7. The GetSelectionLanguage rows expect 0, which
    // can only come from the operation writing it.
    uint16_t word = 7;
    intptr_t window = -7;
    // As large as the largest size a row passes, 128; the GetMenuName rows pass 64.
    char text[128];
    // The fill leaves no zero byte in the buffer, so a text ends only where the operation itself
    // ended it.
    Outs() { std::memset(text, 0x7F, sizeof text); }
};

// The same number as the presets of value and window. Text also returns it for a buffer that holds
// neither the answer nor an empty text, which is what the rows compare it with.
inline constexpr int64_t kUntouched = -7;
// The code the failing pass scripts. It must come back from the operation unchanged, so it has to
// differ from 0.
inline constexpr int16_t kFailure = 4321;
// Neither 0 nor 1, so that a row can tell a number passed on as it is (5) from a yes/no answer
// reduced to 1.
inline constexpr int32_t kAnswer = 5;

// Rows are filled by position, so the order of the members is the column order of the tables and a
// new member belongs at the end. A row that needs an out value but no sequence writes {} to hold
// the sequence's place, as in "R16, {}, Value, 1, 0".
struct Row {
    const char* name;
    // Takes the object by reference, so that one row can drive the plain and the UTF-16 object
    // alike. Returns the operation's own code, which Check compares with 0 and then with kFailure.
    std::function<int16_t(CVELT_IWordBasic&, Outs&)> run;
    uint16_t command;
    // Compared exactly: 2 in most plain rows, 0 for a few such as AddToolbar, and
    // wordoptions::Wide in the UTF-16 table.
    uint16_t options;
    // Listed in sending order, which counts. S, L and T are positional short, long and text; FS,
    // FT and FO name a field first, so FS(2, 65) is the value 65 in field 2.
    std::vector<Rec> records;
    // The result record the call must ask for; kNone when the operation wants none back, RS(128)
    // when it offers room for a text of 128.
    Result result;
    // The commands sent, in order, when not only the row's own.
    std::vector<uint16_t> sequence = {};
    // The out value after success (Word answering 5, or the text "answer") and after a failure
    // whose result record holds 5; none for an operation without one.
    std::function<int64_t(const Outs&)> out = nullptr;
    // Read only when out is set, so the defaults of 0 mean nothing in a row without one.
    int64_t afterSuccess = 0;
    int64_t afterFailure = 0;
};

// These readers widen each variable to int64_t, so that one signature and one pair of expected
// numbers serve them all.
int64_t Value(const Outs& o) {
    return o.value;
}
// An untouched variable reads as 7 here, not as kUntouched.
int64_t Word(const Outs& o) {
    return o.word;
}
// Window handles are pointer-sized, hence a variable of their own instead of value.
int64_t Window(const Outs& o) {
    return o.window;
}
// 1 when the buffer holds the answer's text, 0 when it holds an empty text.
int64_t Text(const Outs& o) {
    // On an untouched buffer the comparison ends at the first byte, 0x7F against 'a', so the
    // missing terminator does no harm.
    if (std::strcmp(o.text, "answer") == 0) return 1;
    // A wrong text such as "answers" also ends up as kUntouched, so it fails a row that expects 1
    // or 0.
    return o.text[0] == 0 ? 0 : kUntouched;
}

// Check uses a stand of its own for each pass; the fixture's stand serves only the test that
// expects no call at all.
class OperationsTest : public WordTest {
protected:
    // Runs a row once with Word succeeding and, if it has an out value, once with Word failing. A
    // failed ASSERT in here leaves only this function, so the loops in the tests go on to the next
    // row.
    void Check(const Row& row, bool wide) {
        SCOPED_TRACE(row.name);
        {
            // The braces end this stand and its scope before the failing pass sets up another, so
            // neither log nor scripted answers carry over.
            wordstand::WordStand fresh;
            // Declared after the stand it refers to, so it is destroyed first. It has to be in
            // place before Make and run, whose calls must land in this stand's log.
            wordstand::WordStand::Scope current(fresh);
            CVELT_IWordBasic* word = Make(wide);
            // Emptied after Make, so that the single call or the sequence expected below is the
            // operation's alone.
            fresh.log.clear();
            // One reply fits every kind of row: code 0, the number 5 for integer results, "answer"
            // for text results, and 5 in field 9 for GetDialogFieldValue, which reads its value
            // from an out argument and not from a result record.
            fresh.Script(row.command, {0, kAnswer, std::u16string(u"answer"), {{9, kAnswer}}});
            // Commands sent on the way to the row's own get a default reply. The row's own command
            // is skipped to keep the answer scripted above: with {116, 112} only 116 is scripted
            // here, with {32894, 32894} nothing is.
            for (uint16_t other : row.sequence)
                if (other != row.command) fresh.Script(other, {});
            Outs outs;
            EXPECT_EQ(row.run(*word, outs), 0);
            // Has to be an ASSERT: back() on an empty log would be undefined.
            ASSERT_FALSE(fresh.log.empty());
            if (!row.sequence.empty()) {
                // Compares number and order together, so an extra, missing or swapped command
                // fails the row.
                EXPECT_EQ(Commands(fresh), row.sequence);
            } else {
                // Without a sequence the operation may send one command and no more.
                EXPECT_EQ(fresh.log.size(), 1u);
            }
            // Looks at the last call, so a sequence has to end with the row's own command, as
            // 33241, 33141 does. Of the earlier commands only the numbers are checked.
            ExpectCall(fresh.log.back(), row.command, row.options, row.records, row.result);
            if (row.out) {
                EXPECT_EQ(row.out(outs), row.afterSuccess) << "after success";
            }
        }
        // Rows without an out value stop here, so that their operation passes a failure on is not
        // covered by this table.
        if (!row.out) return;
        wordstand::WordStand fresh;
        wordstand::WordStand::Scope current(fresh);
        CVELT_IWordBasic* word = Make(wide);
        // Only the code differs from the first pass; number, text and field are still filled in.
        // The expected value therefore shows what an operation does with a result that arrives
        // with an error: GetSelectionStart still hands over 5, QueryCommand33244 gives 0.
        fresh.Script(row.command, {kFailure, kAnswer, std::u16string(u"answer"), {{9, kAnswer}}});
        for (uint16_t other : row.sequence)
            if (other != row.command) fresh.Script(other, {});
        // New presets, so that a value the operation leaves alone shows as untouched in this pass
        // too.
        Outs outs;
        // The exact code is expected, not merely a nonzero one.
        EXPECT_EQ(row.run(*word, outs), kFailure);
        EXPECT_EQ(row.out(outs), row.afterFailure) << "after a failure";
    }
};

using W = CVELT_IWordBasic;

// One row per line reads as the table it is.
// clang-format off

// The operations both objects send alike: 8-bit records, options as the row says.
std::vector<Row> CommonRows() {
    // The last two numbers carry the differences worth keeping. Scripted with 5, WasFound gives 1
    // in both passes, QueryCommand33244 gives 1 and then 0, and GetSelectionEnd gives 5 in both.
    // Parameter order is not record order: AddToolbar(3, "Bar", 9) sends "Bar", 9, 3. SetSelRange
    // needs longs because 70000 does not fit a short. SetViewByIndex picks a command instead of
    // sending an argument: 0 sends 32885 and 1 sends 32883. AddToolbarButtonWithImage first sends
    // 33241, then 33141.
    return {
        {"QueryCommand33244", [](W& w, Outs& o) { return w.QueryCommand33244(&o.value); }, 33244, 2, {}, R16, {}, Value, 1, 0},
        {"QueryCommand33245", [](W& w, Outs& o) { return w.QueryCommand33245(&o.value); }, 33245, 2, {}, R16, {}, Value, 1, 0},
        {"SetHighlightColour", [](W& w, Outs&) { return w.SetHighlightColour(7); }, 49193, 2, {S(7)}, kNone},
        {"RunCommand72", [](W& w, Outs&) { return w.RunCommand72(); }, 72, 2, {}, kNone},
        {"SetTextColour", [](W& w, Outs&) { return w.SetTextColour(6); }, 32839, 2, {S(6)}, kNone},
        {"RunCommand49152", [](W& w, Outs&) { return w.RunCommand49152(); }, 49152, 2, {}, kNone},
        {"RunCommand49153", [](W& w, Outs&) { return w.RunCommand49153(); }, 49153, 2, {}, kNone},
        {"QueryCommand32791", [](W& w, Outs& o) { return w.QueryCommand32791(&o.value, "a", "b"); }, 32791, 2, {T("a"), T("b")}, R16, {}, Value, kAnswer, kAnswer},
        {"CountToolbarButtons", [](W& w, Outs& o) { return w.CountToolbarButtons(3, "Bar", &o.value); }, 33241, 2, {T("Bar"), S(3)}, R16, {}, Value, kAnswer, kAnswer},
        {"AddToolbar", [](W& w, Outs&) { return w.AddToolbar(3, "Bar", 9); }, 33140, 0, {T("Bar"), S(9), S(3)}, kNone},
        {"DeleteToolbar", [](W& w, Outs&) { return w.DeleteToolbar(3, "Bar"); }, 323, 2, {FS(3, 3), FT(479, "Bar"), FS(11, 1)}, kNone},
        {"DeleteSelection", [](W& w, Outs&) { return w.DeleteSelection(1); }, 32897, 2, {S(1)}, kNone},
        {"Copy", [](W& w, Outs&) { return w.Copy(); }, 109, 2, {}, kNone},
        {"ClearFindFormatting", [](W& w, Outs&) { return w.ClearFindFormatting(); }, 116, 2, {}, kNone},
        {"WasFound", [](W& w, Outs& o) { return w.WasFound(&o.value); }, 32983, 2, {}, R16, {}, Value, 1, 1},
        {"GoToBookmark", [](W& w, Outs&) { return w.GoToBookmark("VELTSumStart"); }, 122, 2, {T("VELTSumStart")}, kNone},
        {"GoToDestination", [](W& w, Outs&) { return w.GoToDestination("p3"); }, 122, 2, {FT(134, "p3")}, kNone},
        {"Paste", [](W& w, Outs&) { return w.Paste(); }, 110, 2, {}, kNone},
        {"RunCommand237", [](W& w, Outs&) { return w.RunCommand237(); }, 237, 2, {}, kNone},
        {"RunCommand49169", [](W& w, Outs&) { return w.RunCommand49169(-1); }, 49169, 2, {S(-1)}, kNone},
        {"BookmarkExists", [](W& w, Outs& o) { return w.BookmarkExists(&o.value, "B"); }, 32795, 2, {T("B")}, R16, {}, Value, 1, 1},
        {"RunCommand32920", [](W& w, Outs&) { return w.RunCommand32920(); }, 32920, 2, {}, kNone},
        {"RunCommand32928", [](W& w, Outs&) { return w.RunCommand32928(2); }, 32928, 2, {S(2)}, kNone},
        {"GetWordWindow", [](W& w, Outs& o) { return w.GetWordWindow(&o.window); }, 33249, 2, {}, R32, {}, Window, kAnswer, kAnswer},
        {"GetDialogFieldValue", [](W& w, Outs& o) { return w.GetDialogFieldValue(500, 9, &o.value); }, 500, 2, {FO(9)}, kNone, {}, Value, kAnswer, 0},
        {"GetScreenUpdating", [](W& w, Outs& o) { return w.GetScreenUpdating(&o.value); }, 33041, 2, {}, R16, {}, Value, 1, 1},
        {"GetSelectionEnd", [](W& w, Outs& o) { return w.GetSelectionEnd(&o.value); }, 33136, 2, {}, R32, {}, Value, kAnswer, kAnswer},
        {"GetSelectionStart", [](W& w, Outs& o) { return w.GetSelectionStart(&o.value); }, 33135, 2, {}, R32, {}, Value, kAnswer, kAnswer},
        {"RunCommand32845", [](W& w, Outs&) { return w.RunCommand32845(1); }, 32845, 2, {S(1)}, kNone},
        {"RunCommand742", [](W& w, Outs&) { return w.RunCommand742(); }, 742, 2, {}, kNone},
        {"RunCommand32787", [](W& w, Outs&) { return w.RunCommand32787(); }, 32787, 2, {}, kNone},
        {"RunCommand49161", [](W& w, Outs&) { return w.RunCommand49161(); }, 49161, 2, {}, kNone},
        {"RunCommand49160", [](W& w, Outs&) { return w.RunCommand49160(); }, 49160, 2, {}, kNone},
        {"QueryCommand33106", [](W& w, Outs& o) { return w.QueryCommand33106(&o.value); }, 33106, 2, {}, R16, {}, Value, 1, 1},
        {"RunNamedCommand586", [](W& w, Outs&) { return w.RunNamedCommand586(3, "M"); }, 586, 2, {FT(1, "M"), FS(3, 3)}, kNone},
        {"MoveParagraphDown", [](W& w, Outs&) { return w.MoveParagraphDown(1, 0); }, 49159, 2, {S(1), S(0)}, kNone},
        {"MoveParagraphUp", [](W& w, Outs&) { return w.MoveParagraphUp(1, 0); }, 49158, 2, {S(1), S(0)}, kNone},
        {"RunCommand24", [](W& w, Outs&) { return w.RunCommand24(); }, 24, 2, {}, kNone},
        {"SetScreenUpdating", [](W& w, Outs&) { return w.SetScreenUpdating(0); }, 33041, 2, {S(0)}, kNone},
        {"RunCommand33047", [](W& w, Outs&) { return w.RunCommand33047(); }, 33047, 2, {}, kNone},
        {"RunCommand33046", [](W& w, Outs&) { return w.RunCommand33046(); }, 33046, 2, {}, kNone},
        {"RunCommand32804", [](W& w, Outs&) { return w.RunCommand32804(0); }, 32804, 2, {S(0)}, kNone},
        {"RunCommandWithField", [](W& w, Outs&) { return w.RunCommandWithField(700, 12, 4); }, 700, 2, {FS(12, 4)}, kNone},
        {"SetSelRange", [](W& w, Outs&) { return w.SetSelRange(3, 70000); }, 33137, 2, {L(3), L(70000)}, kNone},
        {"CopyBookmark", [](W& w, Outs&) { return w.CopyBookmark("\\Sel", "X"); }, 32793, 2, {T("\\Sel"), T("X")}, kNone},
        {"SetViewByIndex 0", [](W& w, Outs&) { return w.SetViewByIndex(0); }, 32885, 2, {}, kNone},
        {"SetViewByIndex 1", [](W& w, Outs&) { return w.SetViewByIndex(1); }, 32883, 2, {}, kNone},
        {"RunCommand49168", [](W& w, Outs&) { return w.RunCommand49168(0); }, 49168, 2, {S(0)}, kNone},
        {"RunCommand139", [](W& w, Outs&) { return w.RunCommand139(); }, 139, 2, {}, kNone},
        {"GetToolbarButtonCommand", [](W& w, Outs& o) { return w.GetToolbarButtonCommand(3, "Bar", 2, o.text, 128); }, 33242, 2, {T("Bar"), S(2), S(3)}, RS(128), {}, Text, 1, 0},
        {"RunNamedCommand503", [](W& w, Outs&) { return w.RunNamedCommand503("VELT_AS", 1); }, 503, 2, {FT(714, "VELT_AS"), FS(135, 1)}, kNone},
        {"RunNamedCommand521", [](W& w, Outs&) { return w.RunNamedCommand521("VELT_AS"); }, 521, 2, {FT(714, "VELT_AS")}, kNone},
        {"RunCommand33007", [](W& w, Outs&) { return w.RunCommand33007(1); }, 33007, 2, {S(1)}, kNone},
        {"RunCommand49154", [](W& w, Outs&) { return w.RunCommand49154(1, 2); }, 49154, 2, {S(1), S(2)}, kNone},
        {"RunCommand49155", [](W& w, Outs&) { return w.RunCommand49155(1, 2); }, 49155, 2, {S(1), S(2)}, kNone},
        {"AddKeyAssignment", [](W& w, Outs&) { return w.AddKeyAssignment(3, 65, "M"); }, 432, 2, {FS(2, 65), FS(328, 1), FT(1, "M"), FS(152, 1), FS(3, 3)}, kNone},
        {"AddMenu", [](W& w, Outs&) { return w.AddMenu(3, "Menu", 4, 1); }, 615, 2, {FT(8, "Menu"), FS(43, 4), FS(152, 1), FS(684, 1), FS(3, 3)}, kNone},
        {"AddToolbarImageButton", [](W& w, Outs&) { return w.AddToolbarImageButton(3, "Bar", 2, 77, 9, nullptr); }, 627, 2, {FS(923, 9), FS(436, 2), FS(3, 3), FT(479, "Bar")}, kNone},
        {"AddToolbarButtonWithImage", [](W& w, Outs&) { return w.AddToolbarButtonWithImage(3, "Bar", 1, "M", 9, nullptr); }, 33141, 0, {T("Bar"), S(1), S(1), T("M"), S(9), S(3)}, kNone, {33241, 33141}},
    };
}

// The operations the UTF-16 object sends its own way; the plain object's form of each.
std::vector<Row> PlainTextRows() {
    // GetMenuName splits its code by hundreds: 1205 becomes 12 and 5, and -1205 becomes -12 and
    // -5, since C++ division rounds toward zero. In FindWithOptions, 0x87 has four bits set and
    // four option records go out; 0x05 has two of those bits, and two records hold 1. In
    // ReplaceWithOptions, 0x601 has three, all of them set in 0x701, so three records hold 1, and
    // bit 0x100, set in 0x701 alone, sends nothing. A leading '<' in FindText swaps field 207 for
    // 755. After a failure most texts stay untouched, but GetText's is emptied.
    return {
        {"AddMacroCommand", [](W& w, Outs&) { return w.AddMacroCommand(3, "M", "D"); }, 33142, 0, {S(3), T("M"), T("D")}, kNone},
        {"AddMacroCommand without a description", [](W& w, Outs&) { return w.AddMacroCommand(3, "M", nullptr); }, 33142, 0, {S(3), T("M")}, kNone},
        {"ActivateWindow", [](W& w, Outs&) { return w.ActivateWindow("Doc1"); }, 32866, 2, {T("Doc1")}, kNone},
        {"AddToolbarButton", [](W& w, Outs&) { return w.AddToolbarButton(3, "Bar", 1, "M", "Txt"); }, 33141, 0, {T("Bar"), S(1), S(1), T("M"), T("Txt"), S(3)}, kNone, {33241, 33141}},
        {"GetAppInfo", [](W& w, Outs& o) { return w.GetAppInfo(o.text, 128, 2); }, 32949, 2, {S(2)}, RS(128), {}, Text, 1, kUntouched},
        {"AddMenuItem", [](W& w, Outs&) { return w.AddMenuItem(3, "Tools", "M", "Item", 2, 0); }, 433, 2, {FS(3, 3), FT(7, "Tools"), FT(1, "M"), FT(8, "Item"), FS(43, 2), FS(684, 0), FS(328, 1), FS(152, 1)}, kNone},
        {"AddToolbarCommand", [](W& w, Outs&) { return w.AddToolbarCommand(3, "Bar", 2, 77, "Cmd"); }, 627, 2, {FS(436, 2), FS(3, 3), FT(479, "Bar"), FT(305, "Cmd")}, kNone},
        {"FindWithOptions", [](W& w, Outs&) { return w.FindWithOptions("x", 0x05, 0x87, 1251); }, 112, 2, {FT(404, "x"), FT(205, ""), FS(217, 1), FS(206, 0), FS(207, 1), FS(381, 0)}, kNone, {116, 112}},
        {"ReplaceWithOptions", [](W& w, Outs&) { return w.ReplaceWithOptions("x", "y", 0x701, 0x601, 1251); }, 117, 2, {FT(404, "x"), FT(205, "y"), FS(217, 1), FS(483, 1), FS(480, 1)}, kNone, {116, 117}},
        {"GetPathInfo", [](W& w, Outs& o) { return w.GetPathInfo(o.text, 128, 0); }, 32805, 2, {S(0)}, RS(128), {}, Text, 1, kUntouched},
        {"NewDocument", [](W& w, Outs&) { return w.NewDocument("C:\\t.dot"); }, 79, 2, {FT(82, "C:\\t.dot")}, kNone},
        {"NewDocument without a template", [](W& w, Outs&) { return w.NewDocument(""); }, 79, 2, {}, kNone},
        {"SetDocumentProperties", [](W& w, Outs&) { return w.SetDocumentProperties("A", "B", 1251); }, 86, 2, {FT(98, "A"), FT(101, "B"), FS(302, 0)}, kNone},
        {"SetDocumentProperties without texts", [](W& w, Outs&) { return w.SetDocumentProperties(nullptr, "", 1251); }, 86, 2, {FS(302, 0)}, kNone},
        {"FindText", [](W& w, Outs&) { return w.FindText("word", 1, 0, 1251); }, 112, 2, {FT(404, "word"), FS(207, 1), FS(217, 0), FS(381, 1)}, kNone, {116, 112}},
        {"FindText with '<'", [](W& w, Outs&) { return w.FindText("<wor", 1, 1, 1251); }, 112, 2, {FT(404, "<wor"), FS(755, 1), FS(217, 1), FS(381, 1)}, kNone, {116, 112}},
        {"GetSelectionLanguage", [](W& w, Outs& o) { return w.GetSelectionLanguage(&o.word); }, 32894, 2, {}, RS(128), {}, Word, 0, 0},
        {"GetMenuName", [](W& w, Outs& o) { return w.GetMenuName(1205, o.text, 64); }, 33088, 2, {S(12), S(5)}, RS(64), {}, Text, 1, kUntouched},
        {"GetMenuName of a negative code", [](W& w, Outs& o) { return w.GetMenuName(-1205, o.text, 64); }, 33088, 2, {S(-12), S(-5)}, RS(64)},
        {"GetText", [](W& w, Outs& o) { return w.GetText(o.text, 10, 70000, 128, 1251); }, 33138, 2, {L(10), L(70000)}, RS(128), {}, Text, 1, 0},
        {"InsertText", [](W& w, Outs&) { return w.InsertText("abc", 1251); }, 32786, 2, {T("abc")}, kNone},
        {"SetStatusText", [](W& w, Outs&) { return w.SetStatusText("s"); }, 33194, 2, {T("s")}, kNone},
        {"GetCommandString32789", [](W& w, Outs& o) { return w.GetCommandString32789(o.text, 128, 1251); }, 32789, 2, {}, RS(128), {}, Text, 1, kUntouched},
        {"GetWindowName", [](W& w, Outs& o) { return w.GetWindowName(o.text, 128); }, 32827, 2, {}, RS(128), {}, Text, 1, kUntouched},
    };
}

// The 19 operations of the UTF-16 object: the same records, strings as UTF-16, options 0x8002.
std::vector<Row> WideTextRows() {
    // Replaces the plain options whatever they were: AddMacroCommand goes from 0 to this value,
    // ActivateWindow from 2.
    constexpr uint16_t X = wordoptions::Wide;
    // Twenty rows for the 19 operations, as AddMacroCommand has two. Some differ from the plain
    // table in more than options: AddToolbarButton sends position 99 as given, without 33241
    // before it; AddMenuItem puts its three texts ahead of field 3; GetSelectionLanguage sends
    // 32894 twice, even when the first call succeeds. After a failure each text buffer here ends
    // up empty, where most plain rows leave it untouched.
    return {
        {"AddMacroCommand", [](W& w, Outs&) { return w.AddMacroCommand(3, "M", "D"); }, 33142, X, {S(3), T("M"), T("D")}, kNone},
        {"AddMacroCommand with an empty description", [](W& w, Outs&) { return w.AddMacroCommand(3, "M", ""); }, 33142, X, {S(3), T("M")}, kNone},
        {"ActivateWindow", [](W& w, Outs&) { return w.ActivateWindow("Doc1"); }, 32866, X, {T("Doc1")}, kNone},
        {"AddToolbarButton keeps the position", [](W& w, Outs&) { return w.AddToolbarButton(3, "Bar", 99, "M", "Txt"); }, 33141, X, {T("Bar"), S(99), S(1), T("M"), T("Txt"), S(3)}, kNone},
        {"GetAppInfo", [](W& w, Outs& o) { return w.GetAppInfo(o.text, 128, 2); }, 32949, X, {S(2)}, RS(128), {}, Text, 1, 0},
        {"AddMenuItem", [](W& w, Outs&) { return w.AddMenuItem(3, "Tools", "M", "Item", 2, 0); }, 433, X, {FT(7, "Tools"), FT(1, "M"), FT(8, "Item"), FS(3, 3), FS(43, 2), FS(684, 0), FS(328, 1), FS(152, 1)}, kNone},
        {"AddToolbarCommand", [](W& w, Outs&) { return w.AddToolbarCommand(3, "Bar", 2, 77, "Cmd"); }, 627, X, {FS(436, 2), FS(3, 3), FT(479, "Bar"), FT(305, "Cmd")}, kNone},
        {"FindWithOptions", [](W& w, Outs&) { return w.FindWithOptions("x", 0x05, 0x87, 1251); }, 112, X, {FT(404, "x"), FT(205, ""), FS(217, 1), FS(206, 0), FS(207, 1), FS(381, 0)}, kNone, {116, 112}},
        {"ReplaceWithOptions", [](W& w, Outs&) { return w.ReplaceWithOptions("x", "y", 0x701, 0x601, 1251); }, 117, X, {FT(404, "x"), FT(205, "y"), FS(217, 1), FS(483, 1), FS(480, 1)}, kNone, {116, 117}},
        {"GetPathInfo", [](W& w, Outs& o) { return w.GetPathInfo(o.text, 128, 0); }, 32805, X, {S(0)}, RS(128), {}, Text, 1, 0},
        {"NewDocument", [](W& w, Outs&) { return w.NewDocument("C:\\t.dot"); }, 79, X, {FT(82, "C:\\t.dot")}, kNone},
        {"SetDocumentProperties", [](W& w, Outs&) { return w.SetDocumentProperties("A", "B", 1251); }, 86, X, {FT(98, "A"), FT(101, "B"), FS(302, 0)}, kNone},
        {"FindText", [](W& w, Outs&) { return w.FindText("word", 1, 0, 1251); }, 112, X, {FT(404, "word"), FS(207, 1), FS(217, 0), FS(381, 1)}, kNone, {116, 112}},
        {"GetSelectionLanguage", [](W& w, Outs& o) { return w.GetSelectionLanguage(&o.word); }, 32894, X, {}, RS(128), {32894, 32894}, Word, 0, 0},
        {"GetMenuName", [](W& w, Outs& o) { return w.GetMenuName(1205, o.text, 64); }, 33088, X, {S(12), S(5)}, RS(64), {}, Text, 1, 0},
        {"GetText", [](W& w, Outs& o) { return w.GetText(o.text, 10, 70000, 128, 1251); }, 33138, X, {L(10), L(70000)}, RS(128), {}, Text, 1, 0},
        {"InsertText", [](W& w, Outs&) { return w.InsertText("abc", 1251); }, 32786, X, {T("abc")}, kNone},
        {"SetStatusText", [](W& w, Outs&) { return w.SetStatusText("s"); }, 33194, X, {T("s")}, kNone},
        {"GetCommandString32789", [](W& w, Outs& o) { return w.GetCommandString32789(o.text, 128, 1251); }, 32789, X, {}, RS(128), {}, Text, 1, 0},
        {"GetWindowName", [](W& w, Outs& o) { return w.GetWindowName(o.text, 128); }, 32827, X, {}, RS(128), {}, Text, 1, 0},
    };
}

// clang-format on

TEST_F(OperationsTest, ThePlainObjectSendsEachOperationAsTabled) {
    // The two tables together cover the plain object; an operation that both objects send alike
    // belongs in CommonRows, so that both tests run it.
    for (const Row& row : CommonRows())
        Check(row, false);
    for (const Row& row : PlainTextRows())
        Check(row, false);
}

// Runs CommonRows unchanged on the UTF-16 object, so an operation that starts sending Wide options
// without moving to the other table fails here.
TEST_F(OperationsTest, TheUtf16ObjectSendsItsOwnOperationsAsUtf16AndTheRestAsBefore) {
    for (const Row& row : CommonRows())
        Check(row, true);
    // Takes the place of PlainTextRows, whose options do not hold for this object.
    for (const Row& row : WideTextRows())
        Check(row, true);
}

// Uses the fixture's own stand, whose log must still be empty after the calls.
TEST_F(OperationsTest, OperationsWithoutAWordCallAnswerAtOnce) {
    for (bool wide : {false, true}) {
        CVELT_IWordBasic* word = Make(wide);
        EXPECT_EQ(word->GetAutomationObject(), nullptr);
        // Answers the previous code page, and a new object starts at 0: setting 1251 returns 0,
        // then setting 866 returns 1251. Hence a new object for each pass.
        EXPECT_EQ(word->SetCodePage(1251), 0u);
        EXPECT_EQ(word->SetCodePage(866), 1251u);
        // Only 0 and 1 have a command; index 2 answers 0 and sends nothing.
        EXPECT_EQ(word->SetViewByIndex(2), 0);
        // Preset to -1 so that the 0 expected below must have been written by the call.
        int32_t escape = -1;
        EXPECT_EQ(word->IsEscapePressed(&escape), 0);
        EXPECT_EQ(escape, 0);
        EXPECT_TRUE(stand.log.empty());
    }
}

} // namespace
