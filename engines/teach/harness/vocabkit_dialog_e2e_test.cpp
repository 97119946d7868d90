// The teach dialogs of vocabkit.dll over the real engine, ru.lex and a fresh morphological user
// dictionary, as a host runs them: a timer plays the user on the dialog that shows (the
// thread's visible, enabled dialog), and the dictionary's words are checked afterwards.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engines/teach/api/teachapi.h"
#include "store/charclass/charclass.h"
#include "morph/langobject.h"
#include "store/vocabulary.h"
#include "store/vocmanager.h"
#include "testsupport/cp1251text.h"
#include "store/writers/scratch.h"
#include "testsupport/winepath.h"

namespace {

using velt::test::Cp1251;
using CreateInstanceFn = tagVELTErrorCode (*)(CVELT_IUnknown*, uint64_t, void**, uint16_t, uint16_t,
                                              uint32_t);

constexpr int kHypotheses = 1500;
constexpr int kExpert = 1037;
// Its WM_COMMAND carries the index of the form in the high word, where a button would put its
// notification code.
constexpr int kForms = 1047;
constexpr int kAddMore = 1048;
constexpr int kDelete = 1046;
constexpr int kDictionaries = 1027;

// ---- the user ----

// Each step acts on the dialog showing at its turn; a dialog left open when the steps are done
// is closed, so that a fault shows as a failed expectation, not a hang.
struct User {
    // Played in order, one per timer tick, and only on ticks that find a dialog.
    std::vector<std::function<void(HWND)>> steps;
    size_t next = 0;
    // Ticks on which a dialog was still open after the last step; it is not reset between dialogs.
    int idle = 0;
    // Set while a step runs. If the step's messages start a nested message loop, the timer can
    // fire inside it, and the next step must not begin then.
    bool busy = false;
    std::vector<std::wstring> captions; // of every dialog a step acted on
};
// A timer callback has no parameter for the caller's data, so the current user is passed through
// this global; it is set only while WithUser runs its call.
User* g_user = nullptr;

HWND g_found = nullptr;
// #32770 is the window class of Windows dialogs. A modal dialog disables its owner, so of two
// nested dialogs only the inner one passes the enabled test.
BOOL CALLBACK FindActiveDialog(HWND window, LPARAM) {
    char name[16] = {};
    GetClassNameA(window, name, sizeof name);
    if (std::strcmp(name, "#32770") == 0 && IsWindowVisible(window) && IsWindowEnabled(window))
        g_found = window;
    // The enumeration runs to its end, so the last match stays in g_found.
    return TRUE;
}

// Called from the message loop of the open dialog, on the thread that is blocked in the engine's
// dialog call. A tick that finds no dialog uses up no step.
void CALLBACK PlayUser(HWND, UINT, UINT_PTR, DWORD) {
    if (!g_user || g_user->busy) return;
    g_found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), &FindActiveDialog, 0);
    if (!g_found) return;
    if (g_user->next >= g_user->steps.size()) {
        // With ticks 60 ms apart, the close is posted from the eleventh idle tick on, after
        // roughly 0.7 seconds, which leaves a dialog time to close by itself after the last step.
        if (++g_user->idle > 10) PostMessageW(g_found, WM_CLOSE, 0, 0);
        return;
    }
    g_user->busy = true;
    wchar_t caption[128] = {};
    GetWindowTextW(g_found, caption, 128);
    g_user->captions.push_back(caption);
    g_user->steps[g_user->next++](g_found);
    g_user->busy = false;
}

// Runs the call while the user plays the steps.
template <typename Call> auto WithUser(User& user, Call call) {
    g_user = &user;
    // The timer has no window, so its ticks arrive through the thread's message loop, which here
    // is the one the modal dialog runs. A call that shows no dialog therefore plays no steps.
    const UINT_PTR timer = SetTimer(nullptr, 0, 60, &PlayUser);
    auto answer = call();
    KillTimer(nullptr, timer);
    // A tick that was already queued when the timer was killed finds no user and returns at once.
    g_user = nullptr;
    return answer;
}

// Posted, not sent, so that the step returns and busy is cleared before the dialog handles the
// click. A sent click that opens a nested dialog would keep the step running, and PlayUser would
// ignore every tick meant for the nested dialog.
void Click(HWND dialog, int id) {
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

int ListCount(HWND dialog) {
    return static_cast<int>(SendMessageW(GetDlgItem(dialog, kHypotheses), LB_GETCOUNT, 0, 0));
}

bool IsExpert(HWND dialog) {
    return SendMessageW(GetDlgItem(dialog, kExpert), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

std::string ComboSelection(HWND dialog, int id) {
    HWND box = GetDlgItem(dialog, id);
    const LRESULT selected = SendMessageW(box, CB_GETCURSEL, 0, 0);
    // CB_ERR is negative: a box without a selection gives an empty string.
    if (selected < 0) return {};
    wchar_t wide[300] = {};
    // CB_GETLBTEXT is told no buffer size, so an entry must stay below 300 characters.
    SendMessageW(box, CB_GETLBTEXT, selected, reinterpret_cast<LPARAM>(wide));
    char text[300] = {};
    WideCharToMultiByte(1251, 0, wide, -1, text, sizeof text, nullptr, nullptr);
    return text;
}

// ---- the engine's hypotheses, as the list shows them ----

// The hypothesis list is owner-drawn without texts: its items are the hypotheses that pass the
// dialog's query, in the engine's order. The tests ask the engine the same query.

std::string Info(CVELT_ITeach* engine, uint32_t code, uint16_t item, bool* ok) {
    // The query names no word: the item is an index into the hypotheses of the word the engine
    // analysed last, so this is asked while the dialog is open.
    tagTeachWordQuery query = {};
    query.itemIndex = item;
    query.caseMode = 3;
    char buffer[4096] = {};
    tagTeachWordInfo info = {};
    info.buffer = buffer;
    info.capacity = sizeof buffer;
    *ok = engine->GetWordInfo(code, &query, &info) == 0 && info.status == 0;
    // The given length is preferred because a list of forms holds zero bytes, at the first of
    // which strlen would stop.
    return std::string(buffer, info.length ? info.length : std::strlen(buffer));
}

// Code 1025 gives the forms one after another, each ended by a zero byte; a form's place in the
// result is the index used to mark it. A refused query gives no forms.
std::vector<std::string> Forms(CVELT_ITeach* engine, uint16_t item) {
    bool ok = false;
    const std::string list = Info(engine, 1025, item, &ok);
    std::vector<std::string> forms;
    // For "ab", 0, "cd", 0 the offset goes 0, 3, 6 and the loop ends at the size; an empty string
    // ends it earlier.
    for (size_t at = 0; ok && at < list.size() && list[at];) {
        forms.push_back(list.c_str() + at);
        at += forms.back().size() + 1;
    }
    return forms;
}

// The hypotheses passing the query of the normal state (levels from 3) or of expert mode, with
// one form of the focused hypothesis marked when `marked` is set.
std::vector<uint16_t> Passing(CVELT_ITeach* engine, bool expert, uint16_t focus = 0xFFFF,
                              int marked = -1) {
    // Shared by all calls, so each call clears what it relies on. Only items is read back; the
    // other result masks are there for the engine to write to.
    static uint8_t items[4096], positions[4096], nodes[4096], mask[4096];
    tagTeachWordQuery query = {};
    // The default focus, 0xFFFF, lies outside the 1024 hypotheses read below.
    query.itemIndex = focus;
    query.subclass = 0xFFFE;
    query.caseMode = 3;
    query.minimumLevel = expert ? 0 : 3;
    // Removes the mark of an earlier call; two marks would narrow the list further than the dialog
    // does.
    std::memset(mask, 0, sizeof mask);
    if (marked >= 0) {
        mask[marked] = 1;
        query.positionMask = mask;
    }
    std::memset(items, 0, sizeof items);
    tagTeachFilterResult result = {};
    result.itemMask = items;
    result.positionMask = positions;
    result.nodeMask = nodes;
    std::vector<uint16_t> out;
    // A refused query looks like an empty list, which the callers notice when they compare it with
    // the list box.
    if (engine->Filtrate(&query, &result, 0) != 0) return out;
    // Ascending order matters: entry n of the result is row n of the list box, and the steps use
    // one to index the other.
    for (uint16_t i = 0; i < 1024; ++i)
        if (items[i]) out.push_back(i);
    return out;
}

// Order and additional forms do not matter, and a repeated form needs to be present only once. An
// empty wish list is met by every hypothesis.
bool HasForms(const std::vector<std::string>& have, const std::vector<std::string>& forms) {
    for (const std::string& form : forms) {
        bool found = false;
        for (const std::string& f : have)
            found = found || f == form;
        if (!found) return false;
    }
    return true;
}

// ---- the fixture ----

class RealTeachDialogs : public ::testing::TestWithParam<uint16_t> {
protected:
    void SetUp() override {
        // The path set at build time, unless the environment names another data folder.
        lex_ = VELT_RU_LEX;
        if (const char* folder = std::getenv("VELT_DICT_DATA"))
            lex_ = std::string(folder) + "/ru.lex";
        // A skip leaves SetUp here with no library and no engine; TearDown still runs, which is
        // why it tests both pointers.
        if (!std::filesystem::exists(lex_)) GTEST_SKIP() << "ru.lex is not built (./build.sh dict)";
        module_ = LoadLibraryA(Windows(VELT_VOCABKIT_PATH).c_str());
        ASSERT_NE(module_, nullptr);
        // The step through void* avoids the compiler's warning about casting between different
        // function types.
        create_ = reinterpret_cast<CreateInstanceFn>(
            reinterpret_cast<void*>(GetProcAddress(module_, "DLL_CreateInstance")));
        ASSERT_NE(create_, nullptr);
        void* out = nullptr;
        // Kind 104 is the teach engine. Its language stays Russian; the test parameter changes
        // only the interface language.
        ASSERT_EQ(create_(nullptr, 104, &out, 0x0419, GetParam(), 0), VELT_OK);
        engine_ = static_cast<CVELT_ITeach*>(out);
        const uint8_t special[10] = {0, '-', 0x1F, 0x1E, 0x97, 0x96, 0x85, 0x0B, 0, 0};
        ASSERT_EQ(engine_->Init(0, special), 0);
        uint16_t langId = 0x0419;
        ASSERT_EQ(engine_->OpenMdr(Windows(lex_).c_str(), &langId, &mainId_), 0);
        userPath_ = scratch_.file("user.voc");
        // An ASSERT inside a helper returns only from the helper, so the wrapper is needed to stop
        // SetUp as well.
        ASSERT_NO_FATAL_FAILURE(MakeUserDictionary(userPath_));
        ASSERT_EQ(engine_->OpenUdr(Windows(userPath_).c_str(), &userId_, 0), 0);
    }
    void TearDown() override {
        // Undone in reverse order of SetUp. The engine's code lives in the library, so the engine
        // has to go before FreeLibrary.
        if (engine_) {
            EXPECT_EQ(engine_->CloseUdr(userId_), 0);
            EXPECT_EQ(engine_->CloseMdr(mainId_), 0);
            EXPECT_EQ(engine_->Terminate(0), 0);
            // Zero shows that no dialog kept a reference to the engine.
            EXPECT_EQ(engine_->Release(), 0u);
        }
        if (module_) {
            EXPECT_TRUE(FreeLibrary(module_));
        }
    }

    // An empty morphological user dictionary in the language's letters.
    void MakeUserDictionary(const std::string& path) {
        void* out = nullptr;
        // Kind 2 is a language object, made by the same library; the interface language has no
        // part in it and is 0.
        ASSERT_EQ(create_(nullptr, 2, &out, 0x0419, 0, 0), VELT_OK);
        auto* language = static_cast<CVELT_IUnknown*>(out);
        void* chars = nullptr;
        ASSERT_EQ(language->QueryInterface(VELT_CID_CHAR, &chars), VELT_OK);
        CVELT_IVocManager* manager = nullptr;
        ASSERT_EQ(CreateCommonManager(nullptr, &manager, language), VELT_OK);
        const std::string windowsPath = Windows(path);
        const tagVocSpec vocFile = {VELT_VOC_KIND_USER, 4, windowsPath.c_str(), nullptr};
        CVELT_IVoc* voc = nullptr;
        ASSERT_EQ(manager->CreateVocFile(&vocFile, &voc), VELT_OK);
        (void)voc->CheckLanguage(static_cast<CVELT_IChar*>(static_cast<CVELT_IUnknown*>(chars)), 1);
        EXPECT_EQ(voc->Save(nullptr), VELT_OK);
        // All objects used for the writing are given back here, before SetUp has the engine open
        // the same file.
        voc->Release();
        manager->Release();
        static_cast<CVELT_IUnknown*>(chars)->Release();
        language->Release();
    }

    // The text owns the bytes that the record points into, so the two have to live equally long.
    struct Request {
        std::string text;
        tagTeachWordRequest record;
    };
    // The record's text pointer is left null and set by the caller once the Request is in its
    // final place: a short string keeps its bytes inside the object, so a pointer taken here could
    // dangle after a move.
    Request MakeRequest(const char* utf8, bool withUser = true) {
        Request r;
        r.text = Cp1251(utf8);
        // The word is the whole text: in code page 1251, with one byte per letter, "стол" starts
        // at 0 and is 4 bytes long. The ids are given as addresses of the fixture's members, so a
        // request made after ReopenUser sees the new id.
        r.record = {nullptr,  static_cast<uint16_t>(r.text.size()),
                    0,        static_cast<uint16_t>(r.text.size()),
                    1,        static_cast<uint16_t>(withUser ? 1 : 0),
                    &mainId_, withUser ? &userId_ : nullptr};
        return r;
    }
    // Check mode 0: 0 known, 1 unknown.
    uint32_t Status(const char* utf8) {
        Request r = MakeRequest(utf8);
        r.record.text = r.text.c_str();
        tagTeachWordInfo info = {};
        // Neither known nor unknown, so an answer that leaves the status unwritten fails either
        // expectation.
        info.status = 99;
        EXPECT_EQ(engine_->Check(0, &r.record, &info), 0);
        return info.status;
    }
    uint16_t AddDlg(const char* utf8, uint32_t flags, User& user) {
        Request r = MakeRequest(utf8);
        r.record.text = r.text.c_str();
        char buffer[512] = {};
        uint32_t ids[4] = {};
        tagTeachWordInfo result = {};
        result.buffer = buffer;
        result.capacity = sizeof buffer;
        result.ids = ids;
        result.idCapacity = 4;
        uint64_t owner[6] = {};
        // Returns only when the dialog has closed; the steps run inside this call, and the buffers
        // above stay alive throughout.
        return WithUser(user, [&] { return engine_->AddDlg(&r.record, &result, 0, owner, flags); });
    }
    uint16_t DelDlg(const char* utf8, uint32_t flags, User& user) {
        Request r = MakeRequest(utf8);
        r.record.text = r.text.c_str();
        char buffer[512] = {};
        tagTeachWordInfo result = {};
        result.buffer = buffer;
        result.capacity = sizeof buffer;
        uint64_t owner[6] = {};
        return WithUser(user, [&] { return engine_->DelDlg(&r.record, &result, 0, owner, flags); });
    }
    uint16_t HomonimDlg(const char* utf8, User& user) {
        Request r = MakeRequest(utf8);
        r.record.text = r.text.c_str();
        uint64_t owner[6] = {};
        return WithUser(user, [&] { return engine_->HomonimDlg(&r.record, owner, 0); });
    }
    // Makes later checks depend on what reached the file, not on what the open dictionary held in
    // memory. The id is taken anew, since the old one ended with the close.
    void ReopenUser() {
        ASSERT_EQ(engine_->CloseUdr(userId_), 0);
        ASSERT_EQ(engine_->OpenUdr(Windows(userPath_).c_str(), &userId_, 0), 0);
    }

    // A step that selects a hypothesis with the forms (in expert mode when the normal state
    // lists none) and adds it.
    std::function<void(HWND)> AddReadingWith(std::vector<std::string> forms) {
        // The forms are captured by value because the step runs long after this function has
        // returned.
        return [this, forms](HWND dialog) {
            int chosen = -1;
            // The first round looks at the list as the dialog opened, the second at the one expert
            // mode gives.
            for (int round = 0; round < 2 && chosen < 0; ++round) {
                const std::vector<uint16_t> listed = Passing(engine_, IsExpert(dialog));
                // Confirms that Passing and the dialog agree; otherwise the index found below
                // would select a different row.
                EXPECT_EQ(static_cast<int>(listed.size()), ListCount(dialog));
                for (size_t i = 0; i < listed.size() && chosen < 0; ++i)
                    if (HasForms(Forms(engine_, listed[i]), forms)) chosen = static_cast<int>(i);
                if (chosen < 0 && !IsExpert(dialog))
                    SendMessageW(GetDlgItem(dialog, kExpert), BM_CLICK, 0, 0);
            }
            // The dialog is cancelled so that the engine's call can return; the failure is already
            // recorded.
            if (chosen < 0) {
                ADD_FAILURE() << "no listed hypothesis has the forms";
                Click(dialog, IDCANCEL);
                return;
            }
            HWND list = GetDlgItem(dialog, kHypotheses);
            SendMessageW(list, LB_SETCURSEL, chosen, 0);
            // LB_SETCURSEL does not notify the parent, so the notice a mouse click would cause is
            // sent by hand; without it the dialog would not learn of the new selection.
            SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(kHypotheses, LBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(list));
            // Checked separately, because the WM_COMMAND that Click posts would reach the dialog
            // even with the button disabled.
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
            // Add from outside the word box (Enter there analyses the word again).
            SetFocus(list);
            Click(dialog, IDOK);
        };
    }

    std::string lex_;
    HMODULE module_ = nullptr;
    CreateInstanceFn create_ = nullptr;
    CVELT_ITeach* engine_ = nullptr;
    uint32_t mainId_ = 0;
    uint32_t userId_ = 0;
    std::string userPath_;
    // Destroyed after TearDown, so the user dictionary's folder outlasts the engine that has it
    // open.
    velt::test::ScratchDir scratch_;
};

const wchar_t* AddCaption(uint16_t language) {
    return language == 0x0419 ? L"Добавление слова" : L"Add Word";
}

// Teaches a word through the dialog by choosing the hypothesis that has four given case forms,
// then asks the engine about forms that were never typed in.
TEST_P(RealTeachDialogs, InventedNounTaughtThroughTheAddDialogStaysKnownAfterReopening) {
    // The word must be unknown at the start, or the later checks would pass without the dialog
    // having done anything.
    ASSERT_EQ(Status("куздра"), 1u);
    ASSERT_EQ(Status("куздрой"), 1u);
    User user;
    user.steps = {
        AddReadingWith({Cp1251("куздры"), Cp1251("куздре"), Cp1251("куздру"), Cp1251("куздрой")})};
    EXPECT_EQ(AddDlg("куздра", 0, user), 0);
    ASSERT_EQ(user.captions.size(), 1u);
    EXPECT_EQ(user.captions[0], AddCaption(GetParam()));
    // These forms being known shows that the chosen inflection was stored, not just the word as
    // typed.
    for (const char* form : {"куздры", "куздрой"}) {
        SCOPED_TRACE(form);
        EXPECT_EQ(Status(form), 0u);
    }
    ASSERT_NO_FATAL_FAILURE(ReopenUser());
    for (const char* form : {"куздра", "куздры", "куздрой"}) {
        SCOPED_TRACE(form);
        EXPECT_EQ(Status(form), 0u) << "after the user dictionary was opened again";
    }
}

TEST_P(RealTeachDialogs, MarkingAFormInExpertModeKeepsOnlyHypothesesWithItsText) {
    // Compared at the end to show that a cancelled dialog leaves the file unchanged.
    const std::string before = FileBytes(userPath_);
    User user;
    size_t shownBefore = 0, shownAfter = 0;
    user.steps = {[&](HWND dialog) {
        SendMessageW(GetDlgItem(dialog, kExpert), BM_CLICK, 0, 0);
        // An ASSERT in a step leaves only the step. The dialog then stays open until the idle
        // ticks close it, and the test goes on to its final checks.
        ASSERT_TRUE(IsExpert(dialog));
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, 1040))) << "the parts-of-speech tree";
        const std::vector<uint16_t> listed = Passing(engine_, true);
        shownBefore = ListCount(dialog);
        // Equal sizes are needed before a list box row may be used as an index into listed.
        ASSERT_EQ(listed.size(), shownBefore);
        ASSERT_GE(shownBefore, 2u);
        const int selected =
            static_cast<int>(SendMessageW(GetDlgItem(dialog, kHypotheses), LB_GETCURSEL, 0, 0));
        ASSERT_GE(selected, 0);
        const uint16_t focus = listed[selected];
        const std::vector<std::string> focusForms = Forms(engine_, focus);
        // The first form whose text the listed hypotheses do not all share.
        size_t form = 0;
        // Starts at form 0 and moves on while every hypothesis has the same text there; a
        // hypothesis with too few forms counts as differing. Marking a form they all share would
        // filter nothing out.
        for (bool differs = false; !differs && form < focusForms.size() && form < 255;) {
            for (uint16_t h : listed) {
                const std::vector<std::string> forms = Forms(engine_, h);
                if (form >= forms.size() || forms[form] != focusForms[form]) differs = true;
            }
            if (!differs) ++form;
        }
        ASSERT_LT(form, focusForms.size()) << "the hypotheses differ in some form";
        // Sent, not posted, so the list is already filtered when its rows are counted next.
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(kForms, form),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, kForms)));
        shownAfter = ListCount(dialog);
        // The list is what passes with the form marked, and each gives it the focus's text.
        const std::vector<uint16_t> kept = Passing(engine_, true, focus, static_cast<int>(form));
        EXPECT_EQ(kept.size(), shownAfter);
        for (uint16_t h : kept) {
            const std::vector<std::string> forms = Forms(engine_, h);
            EXPECT_TRUE(form < forms.size() && forms[form] == focusForms[form]) << h;
        }
        Click(dialog, IDCANCEL);
    }};
    EXPECT_EQ(AddDlg("курдячить", 0, user), kTeachCancelled);
    EXPECT_GE(shownAfter, 1u);
    // Strictly fewer, because the marked form was picked so that at least one listed hypothesis
    // differs in it; the focused one itself has to remain, hence at least one above.
    EXPECT_LT(shownAfter, shownBefore);
    EXPECT_EQ(FileBytes(userPath_), before);
}

TEST_P(RealTeachDialogs, HomonymsShowTheTaughtReadingAndDeleteRemovesIt) {
    User teach;
    teach.steps = {AddReadingWith({Cp1251("куздры"), Cp1251("куздрой")})};
    ASSERT_EQ(AddDlg("куздра", 0, teach), 0);
    ASSERT_EQ(Status("куздрой"), 0u);

    // The homonym dialog lists the reading with the user dictionary chosen, so that Delete
    // can take it out; its "Add..." opens the real add dialog, nested.
    User homonyms;
    // Three turns: the homonym dialog, the add dialog it opens, and the homonym dialog again once
    // the nested one is cancelled.
    homonyms.steps = {
        [&](HWND dialog) {
            EXPECT_GE(ListCount(dialog), 1);
            // The dictionary was created as user.voc, so its entry is recognised by that name.
            EXPECT_NE(ComboSelection(dialog, kDictionaries).find("user"), std::string::npos)
                << ComboSelection(dialog, kDictionaries);
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, kDelete)));
            Click(dialog, kAddMore);
        },
        [&](HWND dialog) {
            EXPECT_GE(ListCount(dialog), 1) << "the nested dialog's hypotheses";
            // The homonym dialog is disabled while the nested one is open, which is also how
            // PlayUser tells the two apart.
            EXPECT_FALSE(IsWindowEnabled(GetWindow(dialog, GW_OWNER)));
            Click(dialog, IDCANCEL);
        },
        [&](HWND dialog) { Click(dialog, IDCANCEL); },
    };
    // A homonym dialog closed by the user reports 2 (only the add dialog's close is 15).
    EXPECT_EQ(HomonimDlg("куздра", homonyms), 2);
    ASSERT_EQ(homonyms.captions.size(), 3u);
    EXPECT_EQ(homonyms.captions[1], AddCaption(GetParam()));
    EXPECT_EQ(homonyms.captions[2], homonyms.captions[0]) << "back in the homonym dialog";

    // Delete in automatic mode: no dialog shows, and the word is unknown again.
    User none;
    EXPECT_EQ(DelDlg("куздра", 0x20000, none), 0);
    EXPECT_TRUE(none.captions.empty());
    EXPECT_EQ(Status("куздрой"), 1u);
    EXPECT_EQ(Status("куздра"), 1u);
    // A word of the main dictionary only: nothing to delete, at once.
    EXPECT_EQ(DelDlg("стол", 0x20000, none), 0);
    EXPECT_TRUE(none.captions.empty());
    // The deletion must leave the main dictionary's own word known.
    EXPECT_EQ(Status("стол"), 0u);
}

// Each test runs once with Russian and once with English dialogs, over the same Russian
// dictionaries; the generator replaces the numeric suffix of the test names with the language.
INSTANTIATE_TEST_SUITE_P(Interface, RealTeachDialogs, ::testing::Values(0x0419, 0x0409),
                         [](const ::testing::TestParamInfo<uint16_t>& info) {
                             return info.param == 0x0419 ? std::string("Russian")
                                                         : std::string("English");
                         });

} // namespace
