// Ukrainian as a host checks it, over the real uk.lex (skipped without it): spellcore.dll loaded
// by its full path, then spellbridge.dll with spellcore registered as the "Normal" engine for
// 1058; each library's entries bound by ordinal (and checked against their names). Both sets:
// the classic SpellCheck over code page 1251 and the session's SpellerCheck over UTF-16, the
// apostrophe in each of its spellings. The text: articles 3 and 51 of the Constitution of
// Ukraine, with typos put in.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "store/writers/scratch.h"
#include "testsupport/hostdecl.h"
#include "testsupport/suiteregistration.h"

namespace {

using namespace host;

constexpr uint16_t kUkrainian = 0x0422;

std::string UkLex() {
    return std::filesystem::exists(VELT_UK_LEX) ? WindowsPath(VELT_UK_LEX) : std::string();
}

const std::wstring kCorrect = L"Людина, її життя і здоров'я, честь і гідність, недоторканність і "
                              L"безпека визнаються в Україні найвищою соціальною цінністю. Сім'я, "
                              L"дитинство, материнство і батьківство охороняються державою.";

// The text with every plain apostrophe written as mark.
std::wstring Marked(std::wstring text, wchar_t mark) {
    std::replace(text.begin(), text.end(), L'\'', mark);
    return text;
}

// The classic set over one main dictionary: SpellOpenMdr names the language.
void ChecksTheClassicSet(const Entries& api, const std::string& lex) {
    uint64_t speller = 0;
    ASSERT_EQ(api.init()(&speller, &kChars), 0);
    Mdr mdr{};
    ASSERT_EQ(api.openMdr()(speller, lex.c_str(), nullptr, 0, 0, kUkrainian, &mdr), 0);
    EXPECT_EQ(mdr.language, kUkrainian);
    char strings[512] = {};
    CheckResult result{};
    const auto run = [&](uint16_t command, const std::wstring& text) {
        const std::string narrow = ToCodePage(text);
        CheckInput input = {
            static_cast<uint16_t>(narrow.size()), 1, 0, 0, narrow.c_str(), &mdr.handle, nullptr};
        result = {};
        result.strings = strings;
        result.size = sizeof strings;
        return api.check()(speller, command, &input, &result);
    };
    // The plain apostrophe and the typographic one of code page 1251 (0x92).
    for (wchar_t mark : {L'\'', L'\u2019'}) {
        ASSERT_EQ(run(2, Marked(kCorrect, mark)), 0);
        EXPECT_EQ(result.status, 0) << "at " << result.position;
    }
    ASSERT_EQ(run(2, L"Людина, її життя і здоровя, честь"), 0);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.position, 19);
    EXPECT_EQ(result.length, 7);
    ASSERT_EQ(run(3, L"здоровя"), 0);
    std::vector<std::wstring> offered;
    for (size_t at = 0, i = 0; i < result.count; ++i, at += std::strlen(strings + at) + 1)
        offered.push_back(FromCodePage(strings + at));
    EXPECT_NE(std::find(offered.begin(), offered.end(), L"здоров'я"), offered.end());
    EXPECT_EQ(api.terminate()(speller, 0), 0);
}

// The session set: the main lexicon opened by path (spellcore) or by the registration (an empty
// path, the bridge).
void ChecksTheSessionSet(const Entries& api, const std::wstring& lexPath) {
    uint64_t session = 0;
    const uint32_t v3 = 0x03000000;
    ASSERT_EQ(api.speInit()(&session, &v3), 0u);
    const LexInfo info = {lexPath.c_str(), 0, 4, kUkrainian};
    LexRecord record{};
    ASSERT_EQ(api.speOpenLex()(session, &info, &record), 0u);
    EXPECT_EQ(record.language, kUkrainian);
    wchar_t strings[512] = {};
    Suggestion list[16] = {};
    SpellerResult result{};
    const auto run = [&](uint32_t command, const std::wstring& text) {
        SpellerInput input = {text.c_str(), &record.handle, text.size(), 1, 1, 0, text.size()};
        result = {};
        result.strings = strings;
        result.list = list;
        result.listSize = 16;
        result.size = 512;
        return api.speCheck()(session, command, &input, &result);
    };
    for (wchar_t mark : {L'\'', L'\u02BC', L'\u2019'}) {
        SCOPED_TRACE(static_cast<int>(mark));
        ASSERT_EQ(run(2, Marked(kCorrect, mark)), 0u);
        EXPECT_EQ(result.status, 0u) << "at " << result.position;
        ASSERT_EQ(run(2, Marked(L"Людина, її життя і здоров'я, чесьть", mark)), 0u);
        EXPECT_EQ(result.status, 1u);
        EXPECT_EQ(result.position, 29u);
        EXPECT_EQ(result.length, 6u);
        ASSERT_EQ(run(2, Marked(L"Сімм'я, дитинство", mark)), 0u);
        EXPECT_EQ(result.status, 1u);
        EXPECT_EQ(result.position, 0u);
        EXPECT_EQ(result.length, 6u);
        // The suggestions keep the writer's apostrophe.
        ASSERT_EQ(run(3, Marked(L"сімм'я", mark)), 0u);
        std::vector<std::wstring> offered;
        for (uint32_t i = 0; i < result.count; ++i)
            offered.emplace_back(list[i].text);
        EXPECT_NE(std::find(offered.begin(), offered.end(), Marked(L"сім'я", mark)), offered.end());
    }
    EXPECT_EQ(api.speTerminate()(session, 0), 0u);
}

TEST(UkrainianHost, SpellcoreByItsFullPathChecksBothSets) {
    const std::string lex = UkLex();
    if (lex.empty()) GTEST_SKIP() << VELT_UK_LEX << " is not built (./build.sh dict)";
    Entries api;
    api.module = LoadLibraryA(WindowsPath(VELT_SPELLCORE_PATH).c_str());
    ASSERT_NE(api.module, nullptr) << GetLastError();
    ChecksTheClassicSet(api, lex);
    ChecksTheSessionSet(api, std::wstring(lex.begin(), lex.end()));
    FreeLibrary(api.module);
}

TEST(UkrainianHost, SpellbridgeRegisteredFor1058ChecksBothSets) {
    const std::string lex = UkLex();
    if (lex.empty()) GTEST_SKIP() << VELT_UK_LEX << " is not built (./build.sh dict)";
    // As ./build.sh run --language uk registers it.
    auto registration = std::make_unique<velt::test::SuiteRegistration>();
    registration->Uninstall("C:\\Velt\\uninstall.exe");
    registration->ProofingTool("Spelling", kUkrainian, "Normal", WindowsPath(VELT_SPELLCORE_PATH),
                               lex);
    Entries api;
    api.module = LoadLibraryA(WindowsPath(VELT_SPELLBRIDGE_PATH).c_str());
    ASSERT_NE(api.module, nullptr) << GetLastError();
    ChecksTheClassicSet(api, "any.lex");
    ChecksTheSessionSet(api, L"");
    FreeLibrary(api.module);
}

} // namespace
