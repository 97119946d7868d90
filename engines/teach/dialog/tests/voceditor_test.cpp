// The morphological dictionary editor as the manager runs it, over user dictionaries of ru.lex
// articles (skipped when ru.lex is not built): a timer plays the user on the shown dialog, a
// stand-in host teach object answers Add and Edit, and the dictionary file is checked after the
// dialog. Also the context help of both editors in the three kinds of interface language.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>
#include <prsht.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "base/ui/controls.h"
#include "testsupport/screenshot.h"
#include "engines/teach/api/iteach.h"
#include "engines/teach/dialog/teachids.h"
#include "testsupport/editorplayer.h"
#include "engines/teach/dialog/voceditor.h"
#include "engines/teach/dialog/vocproperties.h"
#include "engines/teach/dialog/wordlisteditor.h"
#include "testsupport/rulexpath.h"
#include "store/charclass/charclass.h"
#include "morph/langobject.h"
#include "morph/morftables.h"
#include "store/vocabulary.h"
#include "store/vocfactory.h"
#include "store/vocmanager.h"
#include "store/writers/ruslex.h"
#include "store/writers/scratch.h"
#include "testsupport/winepath.h"

namespace {

using editorplayer::Press;

// The host teach object's dialog as a script: the answer, the articles it gives, what it was
// asked.
class FakeTeach : public CSYS_ITeach {
public:
    FakeTeach() : CSYS_ITeach(nullptr) {}
    tagVELTErrorCode Init() override { return VELT_OK; }
    tagVELTErrorCode Term() override { return VELT_OK; }
    tagVELTErrorCode Open(const char*) override { return VELT_OK; }
    tagVELTErrorCode Close() override { return VELT_OK; }
    // Shows no dialog: it records the word, the flags and the dictionary path it was given, then
    // returns the answer the test has set. A null word is kept as an empty string, because
    // std::string cannot be built from null.
    tagVELTErrorCode AddDlg(tagTeachDicList* list, const char* word, void*,
                            uint32_t flags) override {
        ++calls;
        askedWord = word ? word : "";
        askedFlags = flags;
        // The path is taken just from a list of exactly one dictionary. A null, empty or longer
        // list leaves it empty, so the later comparison with the real path fails.
        askedPath = list && list->count == 1 ? list->dictionaries[0]->path : "";
        return answer;
    }
    tagVELTErrorCode DelDlg(tagTeachDicList*, const char*, void*, uint32_t) override {
        return VELT_E_NOT_SUPPORTED;
    }
    // Follows a two-call protocol. Without a buffer it reports how many articles there are and
    // returns VELT_E_BUFFER_TOO_SMALL, or VELT_OK when there are none; with a buffer it copies
    // them. For one article the first call gives count 1, and the second needs room for one.
    tagVELTErrorCode GetAddResult(_VELT_Article* articles, uint64_t* count) override {
        if (!articles) {
            *count = result.size();
            return result.empty() ? VELT_OK : VELT_E_BUFFER_TOO_SMALL;
        }
        *count = std::min<uint64_t>(*count, result.size());
        // The count has just been cut to the smaller of the caller's room and the articles held,
        // so the copy stays inside both.
        std::copy(result.begin(), result.begin() + static_cast<long>(*count), articles);
        return VELT_OK;
    }
    tagVELTErrorCode GetDelResult(_VELT_Article*, uint64_t* count) override {
        *count = 0;
        return VELT_OK;
    }

    // Set by a test before the dialog runs. VELT_OK goes with the articles in result;
    // VELT_E_STOPPED plays a teach dialog that was cancelled.
    tagVELTErrorCode answer = VELT_OK;
    std::vector<_VELT_Article> result;
    int calls = 0;
    std::string askedWord;
    std::string askedPath;
    uint32_t askedFlags = 0;
};

// Reads the rows in display order, straight from the list box. LB_GETTEXT takes no buffer size, so
// a row must fit in 80 characters with its terminator. If the count fails it is negative, and the
// result is empty.
std::vector<std::wstring> ListWords(HWND dialog) {
    HWND list = GetDlgItem(dialog, IDC_VOC_WORDS);
    std::vector<std::wstring> words;
    const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        wchar_t text[80] = {};
        SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        words.push_back(text);
    }
    return words;
}
// Gives an empty string when no row is selected, so a caller can compare the result without asking
// for the selection first.
std::wstring SelectedWord(HWND dialog) {
    HWND list = GetDlgItem(dialog, IDC_VOC_WORDS);
    const LRESULT selected = SendMessageW(list, LB_GETCURSEL, 0, 0);
    if (selected == LB_ERR) return L"";
    wchar_t text[80] = {};
    SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(text));
    return text;
}
// LB_SETCURSEL does not notify the parent as a user's click does. The LBN_SELCHANGE is therefore
// sent by hand, or the dialog would not learn of the new selection.
void SelectIndex(HWND dialog, int index) {
    HWND list = GetDlgItem(dialog, IDC_VOC_WORDS);
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_VOC_WORDS, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list));
}
// Sets the text and then sends the notification that typing would cause. The order matters: the
// dialog must find the new text in the box when it handles the change.
void TypeFind(HWND dialog, const std::wstring& text) {
    HWND box = GetDlgItem(dialog, IDC_VOC_FIND);
    SetWindowTextW(box, text.c_str());
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_VOC_FIND, CBN_EDITCHANGE),
                 reinterpret_cast<LPARAM>(box));
}
// Enter in the find box.
void FindNow(HWND dialog) {
    // The command sent next is IDOK, the same one the OK button stands for. The focus goes to the
    // find box first, so that the dialog can take the command as Enter in that box.
    SetFocus(GetDlgItem(dialog, IDC_VOC_FIND));
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

// Works on its own copy and passes the length, so the case is changed in place without relying on
// a terminator.
std::wstring Lower(std::wstring text) {
    CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

// A global, because the beep hook is a plain function pointer and has no place for a fixture.
// SetUp clears it before each test.
int g_beeps = 0;
void CountBeep(UINT) {
    ++g_beeps;
}

// What one help request asked for. The strings are copied, since the pointers in the request need
// not outlive the call.
struct HelpCall {
    HWND owner;
    std::string file;
    UINT command;
    UINT topic;
    std::string font;
};
std::vector<HelpCall> g_help;
// Stands in for the HTML Help call and opens nothing; null is returned as the help window. For
// command 14 the data is a pointer to a popup record, so the topic is read out of it. For other
// commands the data is itself the topic number.
HWND RecordHtmlHelp(HWND owner, const char* file, UINT command, DWORD_PTR data) {
    HelpCall call = {owner, file ? file : "", command, static_cast<UINT>(data), ""};
    if (command == 14) {
        // The popup record: size, instance, text id ... font last.
        const auto* bytes = reinterpret_cast<const uint8_t*>(data);
        // The offsets are those of a 64-bit layout: a 4-byte size padded to 8, then an 8-byte
        // instance handle, which puts the text id at 16. A build with 4-byte pointers would need
        // other offsets.
        call.topic = *reinterpret_cast<const UINT*>(bytes + 16);
        call.font = *reinterpret_cast<const char* const*>(bytes + 64);
    }
    g_help.push_back(call);
    return nullptr;
}

class VocEditorTest : public ::testing::Test {
protected:
    // Builds from the bottom up: the language first, then the manager over it and the two
    // interfaces queried from it. A failure or a skip leaves SetUp early, and TearDown still runs,
    // so the members start as null.
    void SetUp() override {
        lex_ = DictionaryPath();
        if (lex_.empty()) GTEST_SKIP() << "ru.lex is not built (./build.sh dict)";
        ASSERT_EQ(velt::test::OpenRusLex(Windows(lex_), &language_), VELT_OK);
        ASSERT_EQ(CreateCommonManager(nullptr, &manager_, language_), VELT_OK);
        void* given = nullptr;
        ASSERT_EQ(language_->QueryInterface(5, &given), VELT_OK);
        chars_ = static_cast<CVELT_IChar*>(given);
        ASSERT_EQ(language_->QueryInterface(27, &given), VELT_OK);
        // The void pointer is turned back into CVELT_IUnknown before the downcast to CVELT_IMorf,
        // which lets the compiler adjust the address between the two types. A direct cast from
        // void would make no such adjustment.
        morf_ = static_cast<CVELT_IMorf*>(static_cast<CVELT_IUnknown*>(given));
        ASSERT_EQ(NewComponent(&teach_), VELT_OK);
        path_ = Windows(dir_.file("user.voc"));
        previousBeep_ = SetWarningBeep(&CountBeep);
        g_beeps = 0;
    }
    // Releases the users before what they use: the master was given the language and the teach
    // object, and the manager and both interfaces came with the language, which goes last. The
    // beep hook is put back just when SetUp got as far as replacing it.
    void TearDown() override {
        if (previousBeep_) SetWarningBeep(previousBeep_);
        ReleaseAndClear(&master_);
        ReleaseAndClear(&teach_);
        ReleaseAndClear(&morf_);
        ReleaseAndClear(&chars_);
        ReleaseAndClear(&manager_);
        if (language_) (void)language_->Close(); // released next in any case
        ReleaseAndClear(&language_);
    }

    // The first base articles of the main dictionary, every step-th.
    std::vector<_VELT_Article> MainArticles(size_t count, size_t step = 1) {
        // Walks the base variants and takes the articles at positions 0, step, 2*step and so on.
        // With step 97 these are 0, 97, 194. It returns fewer than count when the enumeration ends
        // first, so a test that indexes the result needs a large enough dictionary.
        const tagVocSpec main{VELT_VOC_KIND_MAIN, VELT_CID_DICTIONARY_STORAGE, "VOCW", nullptr};
        CVELT_IEnumVoc* all = nullptr;
        EXPECT_EQ(manager_->EnumerateVoc(&main, &all, VELT_ENUM_BASE_VARIANTS, 1), VELT_OK);
        std::vector<_VELT_Article> articles;
        if (!all) return articles;
        _VELT_Article article = {};
        std::set<std::string> words;
        for (size_t i = 0; articles.size() < count; ++i) {
            // The item and the size are set up anew in each round, because both are handed to Next
            // by address and may come back changed.
            tagWordResult item = {};
            item.slots = 1;
            item.buffer = &article;
            uint64_t size = VELT_ENUM_ITEM_SIZE;
            if (all->Next(&item, &size) != VELT_OK) break;
            // One article a normal form: the list then names each entry once.
            if (i % step == 0 && words.insert(Normal(article)).second) articles.push_back(article);
        }
        all->Release();
        return articles;
    }
    // Takes the article by value because GetNormalForm wants a pointer it may write through. The
    // result is in the internal text encoding, the one the sets in these tests are compared in.
    std::string Normal(_VELT_Article article) {
        char normal[64] = {};
        EXPECT_EQ(morf_->GetNormalForm(&article, normal, sizeof normal), VELT_OK);
        return normal;
    }
    // Gives the word as the list box shows it: normal form in internal text, then code page 1251,
    // then UTF-16. The edit test goes the opposite way to get from a row back to internal text.
    std::wstring Shown(const _VELT_Article& article) {
        char external[64] = {};
        chars_->FromInternalText(Normal(article).c_str(), external, sizeof external);
        wchar_t wide[64] = {};
        MultiByteToWideChar(1251, 0, external, -1, wide, 64);
        return wide;
    }
    // Puts all the articles into one request and saves. The dictionary is released before
    // returning, so it is not held open here while the editor works on the same path.
    void Write(const std::vector<_VELT_Article>& articles) {
        const tagVocSpec vocFile{VELT_VOC_KIND_USER, VELT_CID_WORKING_STORAGE, path_.c_str(),
                                 nullptr};
        CVELT_IVoc* voc = nullptr;
        ASSERT_EQ(manager_->CreateVocFile(&vocFile, &voc), VELT_OK);
        const tagWordRequest request{VELT_REQUEST_ARTICLE, 0, articles.size(), articles.data()};
        ASSERT_EQ(voc->AddWords(&request, 1), VELT_OK);
        ASSERT_EQ(voc->Save(nullptr), VELT_OK);
        voc->Release();
    }
    // Enumerates the dictionary again from its path, so it shows what was saved and not what an
    // editor holds in memory. Being a set it ignores order, and its size equals the number of
    // entries as long as their normal forms differ.
    std::set<std::string> Stored() {
        const tagVocSpec vocFile{VELT_VOC_KIND_USER, VELT_CID_WORKING_STORAGE, path_.c_str(),
                                 nullptr};
        CVELT_IEnumVoc* all = nullptr;
        std::set<std::string> words;
        EXPECT_EQ(manager_->EnumerateVoc(&vocFile, &all, VELT_ENUM_BASE_VARIANTS, 1), VELT_OK);
        if (!all) return words;
        _VELT_Article article = {};
        for (;;) {
            tagWordResult item = {};
            item.slots = 1;
            item.buffer = &article;
            uint64_t size = VELT_ENUM_ITEM_SIZE;
            if (all->Next(&item, &size) != VELT_OK) break;
            words.insert(Normal(article));
        }
        all->Release();
        return words;
    }
    // The interface language, the teach object and the help path are given at creation, so a test
    // that varies one of them makes a new master for each case. The old one is released first.
    void MakeMaster(uint16_t ui, bool withTeach, const char* help = nullptr) {
        ReleaseAndClear(&master_);
        VocMasterParams params = {};
        params.language = language_;
        params.teach = withTeach ? teach_ : nullptr;
        params.helpPath = help;
        ASSERT_EQ(CreateVocMaster(nullptr, &master_, 0x0419, ui, &params), VELT_OK);
    }
    // Blocks until the dialog ends, while the step plays the user on it. The descriptor and the
    // call live in this frame, which is enough because the dialog is modal. Without a master from
    // the test, an English one with the teach object is made.
    tagVELTErrorCode Run(uint32_t mode, std::function<void(HWND)> step,
                         const char* name = nullptr) {
        if (!master_) MakeMaster(0x0409, true);
        velt::tagVocDescriptor voc = {};
        voc.size = sizeof voc;
        voc.path = path_.c_str();
        voc.name = name;
        voc.type = velt::kVocTypeMorphological;
        const VocMasterDialogCall call = {static_cast<CSYS_VocMaster*>(master_), &voc, nullptr,
                                          nullptr, mode};
        return editorplayer::Run(std::move(step), [&] { return RunVocEditor(call); });
    }

    std::string lex_;
    CVELT_Object* language_ = nullptr;
    CVELT_IVocManager* manager_ = nullptr;
    CVELT_IChar* chars_ = nullptr;
    CVELT_IMorf* morf_ = nullptr;
    FakeTeach* teach_ = nullptr;
    CSYS_IVocMaster* master_ = nullptr;
    velt::test::ScratchDir dir_;
    std::string path_;
    WarningBeepFunc previousBeep_ = nullptr;
};

// Tries both sides of the limit. With 15999 entries the list must hold all of them before and
// after the search; with 16000 it may hold at most kVocEditorWindow rows, and the search has to
// bring in a window with the wanted word.
TEST_F(VocEditorTest,
       BelowSixteenThousandEntriesTheWholeDictionaryIsShownElseWindowsFromTheFindText) {
    const std::vector<_VELT_Article> articles = MainArticles(kVocEditorWholeLimit);
    ASSERT_EQ(articles.size(), static_cast<size_t>(kVocEditorWholeLimit));
    for (const size_t count : {size_t{15999}, size_t{16000}}) {
        SCOPED_TRACE(count);
        Write(std::vector<_VELT_Article>(articles.begin(), articles.begin() + count));
        // Entry 12000 exists in both dictionaries, so the same search is valid in each round.
        const std::wstring wanted = Shown(articles[12000]);
        size_t opened = 0, found = 0;
        bool first = false, selected = false, sorted = false;
        ASSERT_EQ(Run(kVocEditAll,
                      [&](HWND d) {
                          opened = ListWords(d).size();
                          TypeFind(d, wanted);
                          FindNow(d);
                          const std::vector<std::wstring> words = ListWords(d);
                          found = words.size();
                          // The window must not begin after the wanted word. Both sides are
                          // lowered, so that capitals do not decide the comparison.
                          first = !words.empty() && Lower(words.front()) <= Lower(wanted);
                          selected = SelectedWord(d) == wanted;
                          // True when the wanted word is one of the rows; the order of the rows is
                          // not looked at here.
                          sorted = std::find(words.begin(), words.end(), wanted) != words.end();
                          Press(d, IDCANCEL);
                      }),
                  VELT_OK);
        if (count < static_cast<size_t>(kVocEditorWholeLimit)) {
            EXPECT_EQ(opened, count);
            EXPECT_EQ(found, count) << "a whole dictionary is not read again";
        } else {
            EXPECT_GT(opened, 0u);
            EXPECT_LE(opened, static_cast<size_t>(kVocEditorWindow));
            EXPECT_GT(found, 0u);
            EXPECT_LE(found, static_cast<size_t>(kVocEditorWindow));
        }
        EXPECT_TRUE(first);
        EXPECT_TRUE(sorted) << "the searched word is in the window";
        EXPECT_TRUE(selected);
    }
}

// Compares the state of the three buttons for each mode, with and without a teach object. Without
// one, Add and Edit have to be disabled even in kVocEditAll, while Delete stays enabled.
TEST_F(VocEditorTest, TheModeAndTheTeachObjectDecideTheButtons) {
    Write(MainArticles(20, 97));
    struct Case {
        uint32_t mode;
        bool teach;
        bool add, edit, remove;
    } const cases[] = {
        {kVocEditAll, true, true, true, true},
        {kVocEditView, true, false, false, false},
        {kVocEditDelete, true, false, false, true},
        {kVocEditAll, false, false, false, true}, // no teach object: nothing to teach with
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.teach);
        MakeMaster(0x0409, c.teach);
        bool add = false, edit = false, remove = false;
        ASSERT_EQ(Run(c.mode,
                      [&](HWND d) {
                          // Text in the find box and a selected row give each button something to
                          // work on. A disabled button is then due to the mode or the teach object
                          // and not to missing input.
                          TypeFind(d, L"\x0430");
                          SelectIndex(d, 1);
                          add = IsWindowEnabled(GetDlgItem(d, IDC_VOC_ADD));
                          edit = IsWindowEnabled(GetDlgItem(d, IDC_VOC_EDIT));
                          remove = IsWindowEnabled(GetDlgItem(d, IDC_VOC_DELETE));
                          Press(d, IDCANCEL);
                      }),
                  VELT_OK);
        EXPECT_EQ(add, c.add);
        EXPECT_EQ(edit, c.edit);
        EXPECT_EQ(remove, c.remove);
    }
}

// Deletes two words and leaves by Cancel, then does the same and leaves by OK. After Cancel the
// file must match byte for byte; after OK 28 of the 30 entries remain.
TEST_F(VocEditorTest, DeletionsReachTheFileOnlyThroughOk) {
    const std::vector<_VELT_Article> articles = MainArticles(30, 53);
    for (const int button : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(button);
        Write(articles);
        const std::string before = FileBytes(dir_.file("user.voc"));
        std::wstring first, second;
        ASSERT_EQ(Run(kVocEditAll,
                      [&](HWND d) {
                          SelectIndex(d, 0);
                          first = SelectedWord(d);
                          Press(d, IDC_VOC_DELETE);
                          // Nothing is selected by hand between the two deletions: the second one
                          // acts on the row the editor itself has moved to.
                          second = SelectedWord(d);
                          Press(d, IDC_VOC_DELETE);
                          Press(d, button);
                      }),
                  VELT_OK);
        EXPECT_NE(first, second) << "the next word is selected after a deletion";
        EXPECT_EQ(g_beeps, 0);
        if (button == IDCANCEL) {
            EXPECT_EQ(FileBytes(dir_.file("user.voc")), before);
        } else {
            EXPECT_EQ(Stored().size(), articles.size() - 2);
        }
    }
}

TEST_F(VocEditorTest, AddAndEditGoThroughTheTeachObjectAndAFailedAddKeepsTheWord) {
    const std::vector<_VELT_Article> articles = MainArticles(40, 61);
    // The first 20 articles form the dictionary and number 30 stays outside. MainArticles gives no
    // normal form twice, so the fresh word is sure to be a new one.
    const std::vector<_VELT_Article> inDictionary(articles.begin(), articles.begin() + 20);
    const _VELT_Article fresh = articles[30];
    struct Case {
        const char* what;
        int button;
        bool duplicate; // the teach object gives a word the dictionary already has
        tagVELTErrorCode answer;
    } const cases[] = {
        {"add", IDC_VOC_ADD, false, VELT_OK},
        {"edit", IDC_VOC_EDIT, false, VELT_OK},
        {"edit into a word already there", IDC_VOC_EDIT, true, VELT_OK},
        {"edit cancelled", IDC_VOC_EDIT, false, VELT_E_STOPPED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write(inDictionary);
        const std::set<std::string> before = Stored();
        teach_->answer = c.answer;
        teach_->calls = 0;
        teach_->result = {c.duplicate ? inDictionary[5] : fresh};
        std::vector<std::wstring> listBefore, listAfter;
        std::wstring edited;
        ASSERT_EQ(Run(kVocEditAll,
                      [&](HWND d) {
                          listBefore = ListWords(d);
                          SelectIndex(d, 2);
                          edited = SelectedWord(d);
                          // Add asks about the text in the find box and Edit about the selected
                          // row, as the checks of askedWord below show.
                          if (c.button == IDC_VOC_ADD) TypeFind(d, L"\x0431\x043E\x043A\x0440");
                          Press(d, c.button);
                          listAfter = ListWords(d);
                          // OK is pressed in the unchanged cases too. A deletion left pending by a
                          // failed edit would thus reach the file and be seen there.
                          Press(d, IDOK);
                      }),
                  VELT_OK);
        ASSERT_EQ(teach_->calls, 1);
        EXPECT_EQ(teach_->askedFlags, 3u);
        EXPECT_EQ(teach_->askedPath, path_);
        std::set<std::string> expected = before;
        // A cancelled edit and an edit into a word already present both count as no change, so the
        // old word has to survive them in the list and in the file.
        const bool changes = c.answer == VELT_OK && !c.duplicate;
        if (c.button == IDC_VOC_EDIT) {
            // The word and its class numbers: word$1 2 ...
            EXPECT_NE(teach_->askedWord.find('$'), std::string::npos) << teach_->askedWord;
            // The replaced word is known just as a row of the list, in UTF-16. It is taken back
            // through 1251 to internal text, because the expected set holds internal normal forms.
            if (changes) {
                char external[64] = {};
                WideCharToMultiByte(1251, 0, edited.c_str(), -1, external, 64, nullptr, nullptr);
                char internal[64] = {};
                chars_->ToInternalText(external, internal);
                expected.erase(internal);
            }
        } else {
            EXPECT_EQ(teach_->askedWord, "\xE1\xEE\xEA\xF0"); // бокр in 1251
        }
        if (changes) expected.insert(Normal(fresh));
        EXPECT_EQ(Stored(), expected);
        // The list was read before OK was pressed, so the new word must appear at once and not
        // just after saving.
        if (changes) {
            EXPECT_NE(std::find(listAfter.begin(), listAfter.end(), Shown(fresh)), listAfter.end());
        } else {
            EXPECT_EQ(listAfter, listBefore) << "the list is as before";
        }
        EXPECT_EQ(g_beeps, 0);
        g_beeps = 0;
    }
}

TEST_F(VocEditorTest, PropertiesShowTheOpenedDictionary) {
    VocMasterEnvironment environment = {};
    environment.properties = &ShowVocProperties;
    // The environment is global and must be set before the dialog opens, as it supplies the
    // function that shows the sheet. It is reset after the run so that later tests do not inherit
    // it.
    SetVocMasterEnvironment(&environment);
    const std::vector<_VELT_Article> articles = MainArticles(12, 97);
    Write(articles);
    std::wstring count, type;
    ASSERT_EQ(Run(kVocEditAll,
                  [&](HWND d) {
                      // The sheet runs modally over the editor: a second step plays it.
                      editorplayer::Step() = [&](HWND sheet) {
                          HWND page = reinterpret_cast<HWND>(
                              SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
                          wchar_t text[64] = {};
                          GetDlgItemTextW(page, IDC_VOC_COUNT, text, 64);
                          count = text;
                          GetDlgItemTextW(page, IDC_VOC_TYPE_TEXT, text, 64);
                          type = text;
                          // Posted and not sent, so this step can return before the sheet handles
                          // the button and closes.
                          PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
                      };
                      // Pressing the button enters the sheet's own message loop, and the outer
                      // step cannot go on until that ends. The timer is started beforehand so that
                      // the loop can dispatch it and play the second step.
                      const UINT_PTR player = SetTimer(nullptr, 0, 50, &editorplayer::Play);
                      Press(d, IDC_VOC_PROPERTIES);
                      KillTimer(nullptr, player);
                      Press(d, IDCANCEL);
                  }),
              VELT_OK);
    SetVocMasterEnvironment(nullptr);
    EXPECT_EQ(count, std::to_wstring(articles.size()));
    EXPECT_EQ(type, L"Morphological Dictionary");
    EXPECT_EQ(g_beeps, 0);
}

// English and Russian interfaces must ask for a popup from their own hints file, each with its own
// font; 0x0407 must ask for topic 1006 of the help file itself. The dictionary editor names the
// control as the popup's owner, the word-list editor names the dialog.
TEST_F(VocEditorTest, ContextHelpOfBothEditorsInEachKindOfInterface) {
    HelpCallTable calls = {};
    calls.htmlHelp = &RecordHtmlHelp;
    const HelpCallTable previous = SetHelpCalls(calls);
    Write(MainArticles(10, 97));
    const std::string list = Windows(dir_.file("user.txt"));
    // The stream is a temporary, so the file is written and closed by the end of this statement,
    // before the editor opens it.
    std::ofstream(list, std::ios::binary) << "alpha\r\n";
    const char* help = "C:\\help\\teach_RU.chm";
    struct Case {
        uint16_t ui;
        bool dictionaryEditor;
        int control;
        UINT command;
        UINT topic;
        const char* file;
        const char* font;
        bool ownerIsControl;
    } const cases[] = {
        {0x0409, true, IDC_VOC_FIND, 14, 1031, "::/HintsEn.txt", "MS Sans Serif, 10, 0", true},
        {0x0409, true, IDC_VOC_ADD, 14, 1071, "::/HintsEn.txt", "MS Sans Serif, 10, 0", true},
        {0x0409, true, IDC_VOC_WORDS, 14, 1072, "::/HintsEn.txt", "MS Sans Serif, 10, 0", true},
        {0x0419, true, IDC_VOC_DELETE, 14, 1038, "::/HintsRu.txt", "MS Sans Serif, 10, 204", true},
        {0x0419, true, IDC_VOC_NAME, 14, 1046, "::/HintsRu.txt", "MS Sans Serif, 10, 204", true},
        {0x0407, true, IDC_VOC_EDIT, 15, 1006, "", "", false},
        {0x0409, false, IDC_VOC_LIST, 14, 1072, "::/HintsEn.txt", "MS Sans Serif, 10, 0", false},
        {0x0419, false, IDC_VOC_PROPERTIES, 14, 1074, "::/HintsRu.txt", "MS Sans Serif, 10, 204",
         false},
        {0x0407, false, IDOK, 15, 1006, "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ui << " " << c.dictionaryEditor << " " << c.control);
        MakeMaster(c.ui, true, help);
        // Emptied for each case, so that the count of one below proves that this request, and no
        // earlier one, was recorded.
        g_help.clear();
        HWND asked = nullptr, dialog = nullptr;
        auto step = [&](HWND d) {
            dialog = d;
            asked = GetDlgItem(d, c.control);
            editorplayer::AskHelp(d, c.control);
            Press(d, IDCANCEL);
        };
        if (c.dictionaryEditor) {
            ASSERT_EQ(Run(kVocEditAll, step), VELT_OK);
        } else {
            velt::tagVocDescriptor voc = {};
            voc.size = sizeof voc;
            voc.path = list.c_str();
            voc.type = velt::kVocTypeWordList;
            const VocMasterDialogCall call = {static_cast<CSYS_VocMaster*>(master_), &voc, nullptr,
                                              nullptr, kVocEditAll};
            ASSERT_EQ(editorplayer::Run(step, [&] { return RunWordListEditor(call); }), VELT_OK);
        }
        ASSERT_EQ(g_help.size(), 1u);
        EXPECT_EQ(g_help[0].command, c.command);
        EXPECT_EQ(g_help[0].topic, c.topic);
        // For a popup the hints file is appended to the help path, giving
        // C:\help\teach_RU.chm::/HintsEn.txt; for command 15 the suffix is empty and the bare path
        // is expected.
        EXPECT_EQ(g_help[0].file, std::string(help) + c.file);
        EXPECT_EQ(g_help[0].font, c.font);
        // The owner is compared for popups alone; for command 15 the ownerIsControl column is not
        // used.
        if (c.command == 14) {
            EXPECT_EQ(g_help[0].owner, c.ownerIsControl ? asked : dialog);
        }
    }
    SetHelpCalls(previous);
}

// Saves one picture for each interface language, with a row selected and a dictionary name given.
// The name is passed as 1251 bytes in both.
TEST_F(VocEditorTest, VocEditorScreenshots) {
    Write(MainArticles(60, 89));
    for (const uint16_t ui : {uint16_t{0x0409}, uint16_t{0x0419}}) {
        MakeMaster(ui, true);
        bool saved = false;
        ASSERT_EQ(Run(
                      kVocEditAll,
                      [&](HWND d) {
                          SelectIndex(d, 3);
                          editorplayer::Settle(400);
                          saved = SaveWindowImage(d, ScreenshotPath(ui == 0x0419
                                                                        ? "VocEditor_Russian"
                                                                        : "VocEditor_English"));
                          Press(d, IDCANCEL);
                      },
                      "\xCC\xEE\xE9 \xF1\xEB\xEE\xE2\xE0\xF0\xFC"), // Мой словарь in 1251
                  VELT_OK);
        EXPECT_TRUE(saved);
    }
}

} // namespace
