// The hyphenate command's Word road after its dialog, in-process over the Word stand-in with real
// Russian text and syllabru.dll from the module list: every word holds character 31 exactly at
// syllabru's break points, the user's selection and Word's optional-hyphen display come back,
// and a second run changes nothing.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "testsupport/cp1251text.h"
#include "word/api/hyphenator_iface.h"
#include "word/docaddin/hyphdocument.h"
#include "word/docaddin/tests/host/docaddinhost.h"
#include "word/docaddin/win32/hyphall.h"
#include "word/layer/wbasica.h"

namespace {

using docaddintest::DocaddinHost;

// The text with 31 after each letter that syllabru's HyphCheck lets a break follow.
std::u16string Oracle(const std::u16string& text) {
    HMODULE engine = LoadLibraryW(wordstand::WordHost::WindowsPath(VELT_SYLLABRU_PATH).c_str());
    auto bind = [&](const char* name) {
        return reinterpret_cast<void (*)()>(GetProcAddress(engine, name));
    };
    auto init = reinterpret_cast<HyphInitProc>(bind("HyphInit"));
    auto open = reinterpret_cast<HyphOpenLangProc>(bind("HyphOpenLang"));
    auto check = reinterpret_cast<HyphCheckProc>(bind("HyphCheck"));
    uint32_t handle = 0;
    EXPECT_TRUE(init && open && check && init(&handle) == 0 && open(handle, 1049, 0, "") == 0);
    std::u16string out;
    std::u16string word;
    auto flush = [&] {
        if (word.empty()) return;
        tagHyphResult result{};
        const std::string bytes = wordstand::ToBytes(word, 1251);
        const bool broken = check(handle, bytes.c_str(), &result) == 0 && result.caseClass != 2;
        for (size_t i = 0; i < word.size(); ++i) {
            out += word[i];
            if (broken && i < 64 && result.breaks[i] == 1) out += u'\x1F';
        }
        word.clear();
    };
    for (char16_t ch : text) {
        const bool letter = (ch >= 0x410 && ch <= 0x44F) || ch == 0x401 || ch == 0x451 ||
                            (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') || ch == u'-';
        if (letter) {
            word += ch;
            continue;
        }
        flush();
        out += ch;
    }
    flush();
    FreeLibrary(engine);
    return out;
}

class WordRoad : public DocaddinHost {};

TEST_F(WordRoad, EveryWordGetsSyllabrusBreaksAndTheUserGetsTheDocumentBack) {
    std::ifstream in(VELT_RU_CORRECT, std::ios::binary);
    std::stringstream file;
    file << in.rdbuf();
    std::u16string text = wordstand::FromBytes(velt::test::Cp1251(file.str()), 1251);
    for (char16_t& ch : text)
        if (ch == u'\n') ch = u'\r';
    stand.SetText(text + u"\r");
    stand.versionText = u"9.0";
    stand.selectionLanguage = u"Русский";
    stand.Doc().selection = {0, 0};
    registration.ProofingTool("Hyphenate", 1049, "Normal",
                              docaddintest::WindowsPath(VELT_SYLLABRU_PATH),
                              folder.Path() + "docaddin.wll");

    CVELT_IWordBasic* word = nullptr;
    ASSERT_EQ(CreateWBasicA(nullptr, &word), VELT_OK);
    CommandContext context;
    context.word = word;
    context.wordMajorVersion = 9;
    context.interfaceLanguage = 1033;
    CHyphAll* command = nullptr;
    ASSERT_EQ(NewComponent(&command, nullptr, context), VELT_OK);
    command->BuildModuleList();
    ASSERT_EQ(command->LoadHyphenator(1049), 1);

    // In this program the sink finds none of docaddin.wll's strings (the VELT_ShowDialog tests
    // show them), so it shows no status text and no message and asks nothing: the walk from the
    // caret ends at the document's end.
    EXPECT_EQ(command->HyphenateDocument(1049), 1);
    EXPECT_EQ(stand.Doc().text, Oracle(text + u"\r"));
    EXPECT_EQ(stand.Doc().selection.start, 0);
    EXPECT_EQ(stand.Doc().selection.end, 0);
    EXPECT_TRUE(stand.Doc().bookmarks.empty());
    EXPECT_EQ((stand.dialogFields[{kHyphViewDialog, kHyphViewField}]), 0);
    EXPECT_EQ(stand.Calls(33194), 1); // the status bar cleared at the end, nothing shown before

    // A second run leaves the document as it is.
    const std::u16string once = stand.Doc().text;
    EXPECT_EQ(command->HyphenateDocument(1049), 1);
    EXPECT_EQ(stand.Doc().text, once);
    EXPECT_EQ(command->Finalize(), VELT_OK);
    command->Release();
    word->Release();
}

} // namespace
