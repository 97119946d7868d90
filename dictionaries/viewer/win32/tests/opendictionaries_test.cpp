// The viewer's application object over a real lexhost, in process: the dictionaries it opens
// and the indexes the server answers when another client opened its own files first.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "testsupport/lexhostprocess.h"
#include "dictionaries/viewer/win32/verdalisapp_win32.h"
#include "dictionaries/viewer/win32/verdalisdlg_win32.h"
#include "lexhost_h.h"
#include "testsupport/viewerstage.h"

namespace {

class ViewerServer : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(lexhost_test::RunSwitch(L"/RegServer"), S_OK); }
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        ResetViewerDictionaryIndexes();
        for (const wchar_t* name : kViewerDictionaryFiles)
            Save(std::filesystem::path(name).string());
        folder_ = lexhost_test::Wide(scratch_.path().string()) + L"\\";
    }
    void TearDown() override { CoUninitialize(); }

    std::string Save(const std::string& name) {
        return viewer_test::SaveViewerDictionary(scratch_, name);
    }

    velt::test::ScratchDir scratch_;
    std::wstring folder_;
};

TEST_F(ViewerServer, TheViewerKeepsTheIndexesTheServerAnswered) {
    // Another client of the same server opens a file of its own first.
    IDictionariesServer* other = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_DictionariesServer, nullptr, CLSCTX_LOCAL_SERVER,
                               IID_IDictionariesServer, reinterpret_cast<void**>(&other)),
              S_OK);
    BSTR path = SysAllocString(lexhost_test::Wide(Save("other.lex")).c_str());
    LONG otherIndex = -1;
    ASSERT_EQ(other->OpenDictionary(path, &otherIndex), S_OK);
    SysFreeString(path);

    CVerdalisApp app;
    ASSERT_EQ(app.OpenDictionaries(folder_.c_str()), S_OK);
    std::set<long> indexes = {otherIndex};
    for (int position = 0; position < kViewerDictionaryCount; ++position) {
        SCOPED_TRACE(position);
        const long index = ViewerDictionaryIndex(position);
        EXPECT_GE(index, 0);
        EXPECT_TRUE(indexes.insert(index).second) << "index " << index << " given twice";
    }
    EXPECT_NE(ViewerDictionaryIndex(0), 0); // not the position: the other client has 0

    // The main dialog addresses the server with the answered index of its dictionary 0.
    CVerdalisDlg dialog(101, nullptr, true, "", "");
    app.GetServer()->AddRef();
    ASSERT_EQ(dialog.AttachServer(app.GetServer()), S_OK);
    EXPECT_EQ(dialog.GetCurrentDictionary(), 0);
    EXPECT_EQ(dialog.ServerDictionaryIndex(), ViewerDictionaryIndex(0));
    other->Release();
}

TEST_F(ViewerServer, AMissingFileOrAPathPastMaxPathFailsTheWholeSet) {
    std::filesystem::remove(scratch_.path() / "tolk.lex");
    CVerdalisApp app;
    EXPECT_TRUE(FAILED(app.OpenDictionaries(folder_.c_str())));

    // A folder that leaves no room for the file names is not opened, never cut.
    const std::wstring deep = folder_ + std::wstring(MAX_PATH - folder_.size() - 8, L'd') + L"\\";
    ResetViewerDictionaryIndexes();
    EXPECT_EQ(app.OpenDictionaries(deep.c_str()), E_FAIL);
    EXPECT_EQ(ViewerDictionaryIndex(0), -1);
}

TEST_F(ViewerServer, AttachingNoServerFails) {
    CVerdalisDlg dialog(101, nullptr, true, "", "");
    EXPECT_EQ(dialog.AttachServer(nullptr), E_POINTER);
}

} // namespace
