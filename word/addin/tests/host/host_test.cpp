// wll_probe.wll loaded by its full path as Word loads an add-in, this program playing Word: the
// exports by name and by ordinal, the entry point's events, the Word automation object of each
// Word version, the probe's own strings and bitmap on a button, the user's clipboard kept, and a
// library without an application object that does not load.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "testsupport/wordstand/wordhost.h"
#include "testsupport/wordstand/wordstand.h"
#include "word/addin/registercommands.h"

namespace {

using wordstand::WordHost;

using EventsFn = void (*)(char*, int32_t);
using StateFn = void (*)(uint16_t*, uint16_t*, int32_t*, int32_t*, void**);
using SetTablesFn = void (*)(const WllTables*);

// The probe sets `wide` to 0 or 1 and answers -1 in `registered` when no registration ran, so -1
// and -2 here mark a record that has not been filled in.
struct ProbeState {
    uint16_t version = 0;
    uint16_t language = 0;
    int32_t wide = -1;
    int32_t registered = -2;
    void* instance = nullptr;
};

// Members are built in the order written and destroyed in reverse, so the stand and its scope
// exist before `host` is constructed and outlast it.
class HostTest : public ::testing::Test {
protected:
    wordstand::WordStand stand;
    wordstand::WordStand::Scope scope{stand};
    WordHost host{VELT_PROBE};

    // Nothing checks `Fn` against the export, so the aliases above must change together with the
    // signatures in probe.cpp.
    template <class Fn> Fn Bind(const char* name) {
        return reinterpret_cast<Fn>(reinterpret_cast<void*>(host.Export(name)));
    }
    // ProbeEvents cuts the history to 255 characters here, so exact comparisons need a log no
    // longer than that.
    std::string Events() {
        char text[256] = {};
        Bind<EventsFn>("ProbeEvents")(text, sizeof text);
        return text;
    }
    ProbeState State() {
        ProbeState s;
        Bind<StateFn>("ProbeState")(&s.version, &s.language, &s.wide, &s.registered, &s.instance);
        return s;
    }
    void SetUp() override { ASSERT_TRUE(host.Loaded()) << host.LoadError(); }
    // The probe keeps a bare pointer to the tables, which are locals of the test body, so it is
    // reset before another open could read them.
    void TearDown() override { Bind<SetTablesFn>("ProbeSetTables")(nullptr); }
};

TEST_F(HostTest, TheProbeLoadsByItsFullPathWithOneAddressPerExport) {
    EXPECT_EQ(host.Export("wdAutoOpen"), host.ExportByOrdinal(1));
    EXPECT_EQ(host.Export("wdAutoRemove"), host.ExportByOrdinal(2));
    EXPECT_NE(host.Export("wdAutoOpen"), nullptr);
    EXPECT_EQ(State().instance, static_cast<void*>(host.Module()));
    // The bare file name is refused even while the same library is loaded by its full path.
    WordHost relative("wll_probe.wll");
    EXPECT_FALSE(relative.Loaded());
}

TEST_F(HostTest, ThreadEventsCallNothingAndARemoveBeforeAnOpenAnswers1) {
    const std::string before = Events();
    // Windows notifies loaded libraries when a thread starts and ends; `join` puts both behind us
    // before the log is compared.
    std::thread([] {}).join();
    EXPECT_EQ(Events(), before);
    EXPECT_EQ(before.rfind("attach", 0), 0u);
    EXPECT_EQ(host.AutoRemove(), 1);
    EXPECT_EQ(Events(), before + ",remove");
    EXPECT_EQ(host.RunMacro("ProbeMacro"), 7);
}

TEST_F(HostTest, EachWordVersionGetsItsObject) {
    struct Case {
        std::u16string version;
        uint16_t word;
        int32_t wide;
    };
    // The major number sits in the high byte: "9.0" gives 0x0900, and 2048 is 0x0800. The object
    // for 7.0 has no command dispatch, so the probe reports `wide` as 0.
    for (const Case& c :
         {Case{u"9.0", 0x0900, 1}, Case{u"8.0", 2048, 1}, Case{u"7.0", 0x0700, 0}}) {
        SCOPED_TRACE(wordstand::ToBytes(c.version, 1252));
        stand = wordstand::WordStand{};
        stand.versionText = c.version;
        ASSERT_EQ(host.AutoOpen(12), 1);
        const ProbeState s = State();
        EXPECT_EQ(s.version, c.word);
        EXPECT_EQ(s.version >> 8, c.word >> 8);
        EXPECT_EQ(s.wide, c.wide);
        EXPECT_EQ(s.language, 1033);
        ASSERT_EQ(host.AutoRemove(), 1);
    }
    // The UTF-16 object's records are UTF-16 ones.
    stand = wordstand::WordStand{};
    stand.versionText = u"9.0";
    ASSERT_EQ(host.AutoOpen(12), 1);
    ASSERT_NE(stand.Last(32949), nullptr);
    EXPECT_NE(stand.Last(32949)->options & wordoptions::WideStrings, 0);
    ASSERT_EQ(host.AutoRemove(), 1);
    // A failing language query leaves the language 0 and the open successful.
    stand = wordstand::WordStand{};
    stand.FailCall(32949, 1, 4321);
    stand.FailCall(32949, 3, 4321);
    ASSERT_EQ(host.AutoOpen(12), 1);
    EXPECT_EQ(State().language, 0);
    // With `versionText` left alone the stand reports 2048, the same as "8.0" above, so the
    // version is learnt although the language is not.
    EXPECT_EQ(State().version, 2048);
    ASSERT_EQ(host.AutoRemove(), 1);
}

TEST_F(HostTest, ButtonsShowTheProbesOwnStringAndBitmapAndTheClipboardIsKept) {
    const int32_t on[] = {0, 1};
    const WllCommandRecord commands[] = {{0, "ProbeMacro", 300}, {1, "ProbeOther", 0}};
    const WllToolbarRecord toolbars[] = {{0, "Probe"}};
    // The first button has neither face nor bitmap and shows string 300, which is also the first
    // macro's description; the second names face 5 and bitmap 400.
    const WllButtonRecord buttons[] = {{0, 0, 1, 0, 0, 300}, {1, 0, 2, 5, 400, 0}};
    const WllTables tables{.commandIds = on,
                           .commandIdCount = 2,
                           .commands = commands,
                           .commandCount = 2,
                           .toolbars = toolbars,
                           .toolbarCount = 1,
                           .buttons = buttons,
                           .buttonCount = 2};
    // This must precede the open: the probe registers inside OnAutoOpen, and this call also
    // creates the resources that the registration reads.
    Bind<SetTablesFn>("ProbeSetTables")(&tables);
    ASSERT_TRUE(wordstand::PutClipboardText(u"the user's text"));
    LONG pictureWidth = 0;
    // The picture is on the clipboard only for a while, so it is measured during command 33169
    // itself. The clipboard is opened for that command alone, which keeps CloseClipboard paired;
    // the bitmap handle stays the clipboard's and is not deleted.
    stand.onCommand = [&](uint16_t command) {
        if (command != 33169 || !OpenClipboard(nullptr)) return;
        if (HANDLE bitmap = GetClipboardData(CF_BITMAP)) {
            BITMAP info{};
            if (GetObjectW(bitmap, sizeof info, &info)) pictureWidth = info.bmWidth;
        }
        CloseClipboard();
    };
    ASSERT_EQ(host.AutoOpen(12), 1);
    EXPECT_EQ(State().registered, 0);
    ASSERT_EQ(stand.macroDescriptions.size(), 2u);
    EXPECT_EQ(stand.macroDescriptions[0], u"Probe button");
    std::u16string text;
    for (const auto& call : stand.log)
        if (call.command == 33141 && text.empty()) text = call.args[4].wide;
    EXPECT_EQ(text, u"Probe button");
    EXPECT_EQ(stand.pastedImages, (std::vector<uint16_t>{2}));
    EXPECT_EQ(pictureWidth, 16); // the probe's 16-pixel bitmap, not the host's 8-pixel one
    EXPECT_EQ(wordstand::ClipboardText(), u"the user's text");
    ASSERT_EQ(host.AutoRemove(), 1);
}

// A plain TEST, because the fixture's SetUp demands a probe that loads. In this build GetAddInApp
// returns null.
TEST(NullProbeTest, ALibraryWithoutAnApplicationObjectDoesNotLoad) {
    WordHost host(VELT_PROBE_NULL);
    EXPECT_FALSE(host.Loaded());
}

} // namespace
