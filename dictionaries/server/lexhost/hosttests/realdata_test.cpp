// End to end through the local server over the viewer's real dictionaries (build/data's
// synon.lex and anton.lex from mythes-ru, or VELT_DICT_DATA's): searches, lists, the
// description and the picture as the viewer receives them. Skipped when the files are missing.
#include <windows.h>

#include <oleauto.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "testsupport/lexhostprocess.h"
#include "lexhost_h.h"
#include "testsupport/winepath.h"

namespace {

// The directory comes from the environment when the variable is set, else from the compiled-in
// default: with D:/dict, synon.lex becomes D:/dict/synon.lex.
std::string DataFile(const char* name) {
    const char* data = std::getenv("VELT_DICT_DATA");
    return std::string(data ? data : VELT_DICT_DATA_DEFAULT) + "/" + name;
}

// Widens char by char, so it is right for ASCII only; the caller frees the result.
BSTR Make(const std::string& ascii) {
    return SysAllocString(std::wstring(ascii.begin(), ascii.end()).c_str());
}

size_t Zeros(BSTR list) {
    size_t zeros = 0;
    // SysStringLen counts the characters past an embedded zero, where wcslen would stop at the
    // first: "a\0b\0" has length 4 and gives 2. A null list gives 0.
    for (UINT i = 0; list && i < SysStringLen(list); ++i)
        zeros += list[i] == 0;
    return zeros;
}

class RealDictionaries : public ::testing::Test {
protected:
    // Runs once, ahead of the tests: CoCreateInstance can start the program only after its class
    // is in the registry. The switch's HRESULT comes back as the exit code.
    static void SetUpTestSuite() { ASSERT_EQ(lexhost_test::RunSwitch(L"/RegServer"), S_OK); }
    void SetUp() override {
        // The skip leaves SetUp before COM is initialised. TearDown still runs then, which is why
        // it tests server_ and initialised_.
        for (const char* name : {"synon.lex", "anton.lex"})
            if (FileBytes(DataFile(name)).empty()) GTEST_SKIP() << DataFile(name) << " is missing";
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        initialised_ = true;
        ASSERT_EQ(CoCreateInstance(CLSID_DictionariesServer, nullptr, CLSCTX_LOCAL_SERVER,
                                   IID_IDictionariesServer, reinterpret_cast<void**>(&server_)),
                  S_OK);
        for (int i = 0; i < 2; ++i) {
            BSTR path = Make(Windows(DataFile(i == 0 ? "synon.lex" : "anton.lex")));
            ASSERT_EQ(server_->OpenDictionary(path, &index_[i]), S_OK);
            SysFreeString(path);
        }
    }
    void TearDown() override {
        // The proxy has to go while COM is still up on this thread, so Release precedes
        // CoUninitialize.
        if (server_) server_->Release();
        if (initialised_) CoUninitialize();
    }
    // Takes a position in index_ (0 synonyms, 1 antonyms), not the number the server gave at
    // opening. The checks are EXPECTs because a fatal assertion cannot return from a function with
    // a result; a failed search ends as an empty string.
    std::wstring Search(LONG dictionary, const wchar_t* text, LONG cursor) {
        BSTR bstr = SysAllocString(text);
        LONG found = 0;
        EXPECT_EQ(server_->SearchPhrase(index_[dictionary], bstr, cursor, &found), S_OK);
        SysFreeString(bstr);
        EXPECT_GT(found, 0) << dictionary;
        BSTR xml = nullptr;
        EXPECT_EQ(server_->GetXMLSearchResult(0, &xml), S_OK);
        std::wstring out = xml ? std::wstring(xml, SysStringLen(xml)) : L"";
        SysFreeString(xml);
        return out;
    }
    bool initialised_ = false;
    IDictionariesServer* server_ = nullptr;
    LONG index_[2] = {-1, -1};
};

TEST_F(RealDictionaries, SearchesGiveTheirSynonymsAndAntonyms) {
    const std::wstring house = Search(0, L"\x0434\x043E\x043C", 1); // дом
    // The pattern stops after match="1", so further attributes may follow in the element.
    EXPECT_NE(house.find(L"<synonym text=\"\x0434\x043E\x043C\" match=\"1\""), std::wstring::npos);
    EXPECT_NE(house.find(L"text=\"\x0437\x0434\x0430\x043D\x0438\x0435\""), std::wstring::npos)
        << "здание";
    const std::wstring big = Search(1, L"\x0431\x043E\x043B\x044C\x0448\x043E\x0439", 2); // большой
    EXPECT_NE(big.find(L"\x043C\x0430\x043B\x044B\x0439"), std::wstring::npos) << "малый";
}

TEST_F(RealDictionaries, ListsDescriptionAndPictureArriveWhole) {
    BSTR text = SysAllocString(L"\x0434\x043E\x043C"), list = nullptr;
    LONG count = 0, match = -1;
    ASSERT_EQ(server_->GetSurrounding(index_[0], text, &count, &match, &list), S_OK);
    // Each entry ends with a zero, so a list of 101 entries must hold 101 zeros; a string cut at
    // its first zero on the way would hold none.
    EXPECT_EQ(count, 101);
    EXPECT_EQ(Zeros(list), 101u);
    SysFreeString(list);
    // Cleared so that a call that writes nothing cannot leave a freed pointer to be freed again.
    list = nullptr;
    ASSERT_EQ(server_->GetFastTyping(index_[0], text, &list, &count), S_OK);
    EXPECT_GT(count, 0);
    EXPECT_EQ(Zeros(list), static_cast<size_t>(count));
    SysFreeString(list);
    list = nullptr;
    SysFreeString(text);
    // A misspelling, one letter short of the word for "building", gives the suggestion search
    // something to correct.
    text = SysAllocString(L"\x0437\x0434\x0430\x043D\x0435"); // здане
    ASSERT_EQ(server_->SuggestPhrase(index_[0], text, &list, &count), S_OK);
    EXPECT_GT(count, 0);
    EXPECT_EQ(Zeros(list), static_cast<size_t>(count));
    SysFreeString(list);
    SysFreeString(text);

    BSTR description = nullptr;
    ASSERT_EQ(server_->GetDictionaryDescription(index_[0], &description), S_OK);
    ASSERT_NE(description, nullptr);
    EXPECT_NE(std::wstring(description).find(L"\x0421\x0438\x043D\x043E\x043D\x0438\x043C\x044B"),
              std::wstring::npos)
        << "Синонимы";
    SysFreeString(description);

    const std::string expected = FileBytes(VELT_DICT_DESCRIPTIONS "/synon.bmp");
    ASSERT_FALSE(expected.empty());
    // Goes in as 1048576 and must come back as the picture's own size in bytes.
    LONG size = 1 << 20;
    BSTR picture = nullptr;
    ASSERT_EQ(server_->GetDictionaryImage(index_[0], &picture, &size), S_OK);
    ASSERT_EQ(size, static_cast<LONG>(expected.size()));
    ASSERT_NE(picture, nullptr);
    // The BSTR carries raw bytes, so its byte length counts. It may be longer than the picture,
    // and only the picture's bytes are compared.
    ASSERT_GE(SysStringByteLen(picture), expected.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(picture), expected.size()), expected);
    SysFreeString(picture);
}

} // namespace
