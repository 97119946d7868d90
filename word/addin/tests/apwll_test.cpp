// The application object through the library's entries over the stand-in: which events reach it,
// the Word automation object an open makes for each Word version, the language, a second open, a
// remove without an open, and a library without an application object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/wordstand/wordstand.h"
#include "word/addin/apwll.h"
#include "word/addin/entry/wllentry.h"
#include "word/layer/wdispatch.h"

namespace {

// The add-in of this test program: it records its events and leaves the work to the framework.
class ProbeApp : public AP_Wll {
public:
    std::vector<std::string> events;
    int32_t OnProcessAttach() override {
        events.push_back("attach");
        return AP_Wll::OnProcessAttach();
    }
    int32_t OnProcessDetach() override {
        events.push_back("detach");
        return AP_Wll::OnProcessDetach();
    }
    int32_t OnAutoOpen(uint16_t addInId) override {
        events.push_back("open");
        return AP_Wll::OnAutoOpen(addInId);
    }
    int32_t OnAutoRemove() override {
        events.push_back("remove");
        return AP_Wll::OnAutoRemove();
    }
};

ProbeApp g_app;
AP_Wll* g_current = &g_app;

} // namespace

AP_Wll* GetAddInApp() {
    return g_current;
}

namespace {

class AddInAppTest : public ::testing::Test {
protected:
    wordstand::WordStand stand;
    wordstand::WordStand::Scope scope{stand};
    int instanceToken = 0;

    void SetUp() override {
        g_current = &g_app;
        g_app.events.clear();
    }
    void TearDown() override {
        (void)g_app.OnAutoRemove(); // leaves no object to the next test
        g_current = &g_app;
    }
};

TEST_F(AddInAppTest, ThreadEventsCallNothingAndProcessEventsReachTheObject) {
    EXPECT_EQ(WllEntryPoint(&instanceToken, wllreason::ThreadAttach), 1);
    EXPECT_EQ(WllEntryPoint(&instanceToken, wllreason::ThreadDetach), 1);
    EXPECT_TRUE(g_app.events.empty());
    EXPECT_EQ(WllEntryPoint(&instanceToken, wllreason::ProcessAttach), 1);
    EXPECT_EQ(g_app.GetInstance(), &instanceToken);
    EXPECT_EQ(WllEntryPoint(&instanceToken, wllreason::ProcessDetach), 1);
    EXPECT_EQ(g_app.events, (std::vector<std::string>{"attach", "detach"}));
    EXPECT_TRUE(stand.log.empty()); // no Word command under the loader lock
}

TEST_F(AddInAppTest, ARemoveBeforeAnyOpenAnswers1) {
    const int32_t live = VeltLiveReferences();
    EXPECT_EQ(wdAutoRemove(), 1);
    EXPECT_EQ(g_app.GetWordBasic(), nullptr);
    EXPECT_EQ(VeltLiveReferences(), live);
}

TEST_F(AddInAppTest, AnOpenMakesTheObjectOfWordsVersion) {
    struct Case {
        std::u16string version;
        uint16_t word;
        uint8_t major, minor;
        bool wide; // the UTF-16 object
    };
    for (const Case& c : {Case{u"9.0", 0x0900, 9, 0, true}, Case{u"8.0", 2048, 8, 0, true},
                          Case{u"7.0", 0x0700, 7, 0, false}, Case{u"6.0", 1536, 6, 0, false}}) {
        SCOPED_TRACE(wordstand::ToBytes(c.version, 1252));
        stand.versionText = c.version;
        ASSERT_EQ(wdAutoOpen(33), 1);
        EXPECT_EQ(g_app.GetAutoOpenArg(), 33);
        EXPECT_EQ(g_app.GetWordVersion(), c.word);
        EXPECT_EQ(g_app.GetWordMajorVersion(), c.major);
        EXPECT_EQ(g_app.GetWordMinorVersion(), c.minor);
        ASSERT_NE(g_app.GetWordBasic(), nullptr);
        CVELT_IDispatch* helper = g_app.GetWordBasic()->GetCommandDispatch();
        EXPECT_EQ(helper != nullptr, c.wide);
        ReleaseAndClear(&helper);
        ASSERT_EQ(wdAutoRemove(), 1);
        EXPECT_EQ(g_app.GetAutoOpenArg(), 0);
        EXPECT_EQ(g_app.GetWordBasic(), nullptr);
    }
}

TEST_F(AddInAppTest, TheLanguageIsWordsOrZeroWhenItsQueryFails) {
    stand.languageName = u"Русский";
    ASSERT_EQ(wdAutoOpen(1), 1);
    EXPECT_EQ(g_app.GetWordLanguage(), 1049);
    stand = wordstand::WordStand{};
    stand.languageName = u"Русский";
    // The language name is asked first, by the plain object and again by the UTF-16 one.
    stand.FailCall(32949, 1, 4321);
    stand.FailCall(32949, 3, 4321);
    ASSERT_EQ(wdAutoOpen(1), 1);
    EXPECT_EQ(g_app.GetWordLanguage(), 0);
    EXPECT_EQ(g_app.GetWordVersion(), 2048);
}

TEST_F(AddInAppTest, ASecondOpenWithoutARemoveGivesUpTheFirstObject) {
    const int32_t live = VeltLiveReferences();
    ASSERT_EQ(wdAutoOpen(1), 1);
    const int32_t afterOne = VeltLiveReferences();
    ASSERT_EQ(wdAutoOpen(2), 1);
    EXPECT_EQ(VeltLiveReferences(), afterOne);
    EXPECT_EQ(g_app.GetAutoOpenArg(), 2);
    ASSERT_EQ(wdAutoRemove(), 1);
    EXPECT_EQ(VeltLiveReferences(), live);
}

TEST_F(AddInAppTest, WithoutAnApplicationObjectTheLoadAndWordsEntriesFail) {
    g_current = nullptr;
    EXPECT_EQ(WllEntryPoint(&instanceToken, wllreason::ProcessAttach), 0);
    EXPECT_EQ(WllEntryPoint(&instanceToken, wllreason::ThreadAttach), 1);
    EXPECT_EQ(wdAutoOpen(1), 0);
    EXPECT_EQ(wdAutoRemove(), 0);
    EXPECT_TRUE(g_app.events.empty());
    EXPECT_TRUE(stand.log.empty());
}

} // namespace
