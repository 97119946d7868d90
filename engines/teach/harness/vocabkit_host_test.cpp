// vocabkit.dll as a host uses it: loaded by its full path, its factory bound by name and by
// ordinal, the language objects of kind 2 and the teach engine of kind 104 driven in a host's
// order over the real Russian dictionary, and the host teach object of kind 103 reached through
// the component locator as spellcore reaches it.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>
#include <prsht.h>

#include <algorithm>
#include <vector>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>

#include "engines/speller/teach/systeach.h"
#include "engines/speller/teach/tests/fakes/api/fake_teach_setup.h"
#include "testsupport/editorplayer.h"
#include "engines/teach/api/teachapi.h"
#include "morph/article_compare.h"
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

using CreateInstanceFn = tagVELTErrorCode (*)(CVELT_IUnknown*, uint64_t, void**, uint16_t, uint16_t,
                                              uint32_t);

// Converts to code page 1251, where a Cyrillic letter is one byte, so стол becomes four bytes. The
// buffer limits the result to 256 bytes; for a longer text the conversion answers 0 and the caller
// gets an empty string, as it does for empty input.
std::string Ansi(const std::wstring& wide) {
    char text[256] = {};
    const int n = WideCharToMultiByte(1251, 0, wide.c_str(), static_cast<int>(wide.size()), text,
                                      sizeof text, nullptr, nullptr);
    // The source length was passed without its terminator, so no zero byte is written or counted
    // and n is the exact length of the text.
    return std::string(text, static_cast<size_t>(n));
}

// Plays the user who closes the thread's open dialogs (the teach dialogs run modally on it).
int g_dialogsClosed = 0;
// An enumeration callback that asks a visible dialog to close; "#32770" is the window class
// Windows gives its dialogs. The counter counts requests, not dialogs: one still visible at the
// next timer tick is counted again, which is why the cases expect at least 1 and not exactly 1.
BOOL CALLBACK CloseIfDialog(HWND window, LPARAM) {
    char name[16] = {};
    GetClassNameA(window, name, sizeof name);
    if (std::strcmp(name, "#32770") == 0 && IsWindowVisible(window)) {
        // Posted, not sent: the dialog handles the close later in its own message loop, after the
        // enumeration and the timer procedure have returned.
        PostMessageW(window, WM_CLOSE, 0, 0);
        ++g_dialogsClosed;
    }
    // TRUE keeps the enumeration going, so nested dialogs of the thread are asked to close in the
    // same tick.
    return TRUE;
}
// A timer procedure without a window. It runs when a message loop on this thread dispatches
// WM_TIMER, which is what a modal dialog does while the test is blocked inside the library's call;
// when no dialog shows, nothing dispatches it and it stays idle.
void CALLBACK CloseThreadDialogs(HWND, UINT, UINT_PTR, DWORD) {
    EnumThreadWindows(GetCurrentThreadId(), &CloseIfDialog, 0);
}

class Vocabkit : public ::testing::Test {
protected:
    // A fatal failure here skips the test body but not TearDown, so TearDown has to cope with a
    // module that was not loaded.
    void SetUp() override {
        module = LoadLibraryA(Windows(VELT_VOCABKIT_PATH).c_str());
        ASSERT_NE(module, nullptr);
        // The step through void* avoids the warning some compilers give for a direct cast between
        // unrelated function pointer types.
        create = reinterpret_cast<CreateInstanceFn>(
            reinterpret_cast<void*>(GetProcAddress(module, "DLL_CreateInstance")));
        ASSERT_NE(create, nullptr);
    }
    // Unloads the library after the test body, so a case has to release its objects before it
    // returns: their code goes away with the module. The scratch directory is a member and is
    // destroyed later, when the library no longer holds files in it.
    void TearDown() override {
        if (module) {
            EXPECT_TRUE(FreeLibrary(module));
        }
    }

    HMODULE module = nullptr;
    CreateInstanceFn create = nullptr;
    velt::test::ScratchDir scratch;
};

TEST_F(Vocabkit, FactoryByNameAndOrdinal) {
    // MAKEINTRESOURCEA puts the ordinal where a name pointer is expected; GetProcAddress takes a
    // value that fits in the low word as an ordinal.
    const auto byOrdinal = reinterpret_cast<CreateInstanceFn>(
        reinterpret_cast<void*>(GetProcAddress(module, MAKEINTRESOURCEA(1))));
    EXPECT_EQ(byOrdinal, create);
    struct Case {
        uint64_t kind;
        uint16_t langId;
        tagVELTErrorCode result;
    };
    // The language ids are the Windows ones: 0x0419 Russian, 0x0422 Ukrainian, 0x0409 English,
    // 0x0413 Dutch. Dutch is refused for the three kinds that accept Russian, and kind 7 is
    // refused even for Russian, so both the kind and the language decide the answer.
    const Case cases[] = {
        {2, 0x0419, VELT_OK},
        {2, 0x0422, VELT_OK},
        {2, 0x0409, VELT_OK},
        {2, 0x0413, VELT_E_NO_INTERFACE},
        {7, 0x0419, VELT_E_NO_INTERFACE},
        {104, 0x0419, VELT_OK},
        {104, 0x0413, VELT_E_NO_INTERFACE},
        {103, 0x0419, VELT_OK},
        {103, 0x0422, VELT_OK},
        {103, 0x0413, VELT_E_NO_INTERFACE},
    };
    for (const Case& c : cases) {
        // Starts as a non-null junk value, so the null check after a refusal proves that the
        // factory cleared the pointer and did not just leave it alone.
        void* out = reinterpret_cast<void*>(1);
        // The sixth argument is not read: any value does.
        EXPECT_EQ(create(nullptr, c.kind, &out, c.langId, 0, 0xDEADBEEF), c.result)
            << c.kind << " " << c.langId;
        if (c.result != VELT_OK) {
            EXPECT_EQ(out, nullptr);
            continue;
        }
        ASSERT_NE(out, nullptr);
        CVELT_IUnknown* object = static_cast<CVELT_IUnknown*>(out);
        // Asking for interface 1 gives back the same pointer with one more reference. That one is
        // released first, so the 0 from the last Release shows that the factory handed out exactly
        // one reference.
        void* self = nullptr;
        EXPECT_EQ(object->QueryInterface(1, &self), VELT_OK);
        EXPECT_EQ(self, out);
        static_cast<CVELT_IUnknown*>(self)->Release();
        EXPECT_EQ(object->Release(), 0u);
    }
    // With no place to store the object, the factory answers a bad argument even for a kind and
    // language it supports.
    EXPECT_EQ(create(nullptr, 2, nullptr, 0x0419, 0, 0), VELT_E_BAD_ARGUMENT);
}

// Runs the engine through its whole life: Init, the main dictionary, the user dictionary, the
// queries and dialogs, then the closes in reverse, Terminate and Release. The ids from the two
// opens are what the later requests and closes name.
TEST_F(Vocabkit, TeachEngineInAHostsOrder) {
    const std::string lex = VELT_RU_LEX;
    if (!std::filesystem::exists(lex)) GTEST_SKIP() << "ru.lex is not built (./build.sh dict)";
    void* out = nullptr;
    ASSERT_EQ(create(nullptr, 104, &out, 0x0419, 0x0409, 0), VELT_OK);
    CVELT_ITeach* engine = static_cast<CVELT_ITeach*>(out);
    const uint8_t special[10] = {0, '-', 0x1F, 0x1E, 0x97, 0x96, 0x85, 0x0B, 0, 0};
    ASSERT_EQ(engine->Init(0, special), 0);
    uint16_t langId = 0x0419;
    uint32_t mainId = 0;
    ASSERT_EQ(engine->OpenMdr(Windows(lex).c_str(), &langId, &mainId), 0);
    EXPECT_EQ(mainId, 1u);
    EXPECT_EQ(langId, 0x0419);

    const std::string userPath = scratch.file("user.txt");
    // The temporary stream creates an empty file and closes it at the end of the statement, before
    // the engine opens the same path.
    std::ofstream(Windows(userPath), std::ios::binary) << "";
    uint32_t userId = 0;
    ASSERT_EQ(engine->OpenUdr(Windows(userPath).c_str(), &userId, 0), 0);
    // Main and user dictionaries are numbered apart: the first user dictionary is 1 although the
    // main one already has id 1.
    EXPECT_EQ(userId, 1u);

    // Checks a word against both dictionaries. The request holds bare pointers to the local text
    // and to the captured ids, so it is built anew for each call and must not outlive it.
    auto status = [&](const std::wstring& word) {
        const std::string text = Ansi(word);
        tagTeachWordRequest request = {text.c_str(),
                                       static_cast<uint16_t>(text.size()),
                                       0,
                                       static_cast<uint16_t>(text.size()),
                                       1,
                                       1,
                                       &mainId,
                                       &userId};
        tagTeachWordInfo info = {};
        // 99 is neither of the two answers expected below, so an info record that Check did not
        // fill in would be noticed.
        info.status = 99;
        EXPECT_EQ(engine->Check(0, &request, &info), 0);
        return info.status;
    };
    // A word missing from the dictionaries is not an error: Check itself answers 0 in both cases,
    // and the status tells 0 for found from 1 for unknown. The inflected читали is found as well
    // as the base form стол.
    EXPECT_EQ(status(L"\x0441\x0442\x043E\x043B"), 0u);             // стол
    EXPECT_EQ(status(L"\x0447\x0438\x0442\x0430\x043B\x0438"), 0u); // читали
    EXPECT_EQ(status(L"\x0445\x0435\x0439\x0442\x0435\x0440"), 1u); // хейтер

    // The reading of блогер into the user dictionary and out again.
    const std::wstring blogger = L"\x0431\x043B\x043E\x0433\x0435\x0440";
    // Kept in a variable of its own because the request below stores a pointer into it that
    // ExplainWord reads.
    const std::string bloggerText = Ansi(blogger);
    tagTeachWordRequest explained = {bloggerText.c_str(),
                                     static_cast<uint16_t>(bloggerText.size()),
                                     0,
                                     static_cast<uint16_t>(bloggerText.size()),
                                     1,
                                     0,
                                     &mainId,
                                     nullptr};
    // ExplainWord leaves its reading in the engine. The query passed to AddUdr and DelUdr below is
    // all zeros and carries no text, so the word they act on is the one explained here, and the
    // Check calls in between must not disturb it.
    uint16_t readings = 0;
    ASSERT_EQ(engine->ExplainWord(0, &explained, &readings, 0), 0);
    EXPECT_EQ(readings, 1);
    tagTeachWordQuery query = {};
    // Names no main dictionary, with a count of 0 and a null id pointer, so a status of 0 from
    // this lambda can come only from the user dictionary.
    auto onlyUser = [&](const std::wstring& word) {
        const std::string text = Ansi(word);
        tagTeachWordRequest request = {text.c_str(),
                                       static_cast<uint16_t>(text.size()),
                                       0,
                                       static_cast<uint16_t>(text.size()),
                                       0,
                                       1,
                                       nullptr,
                                       &userId};
        tagTeachWordInfo info = {};
        EXPECT_EQ(engine->Check(0, &request, &info), 0);
        return info.status;
    };
    // The form asked for is not the one explained: блогер was explained, блогерами is looked up.
    // Finding it after the add shows that the inflected forms went in with the word.
    EXPECT_EQ(onlyUser(blogger + L"\x0430\x043C\x0438"), 1u); // блогерами
    ASSERT_EQ(engine->AddUdr(userId, &query), 0);
    EXPECT_EQ(onlyUser(blogger + L"\x0430\x043C\x0438"), 0u);
    // The file is read while the dictionary is still open, so the add must have been written out
    // at once, as plain text in code page 1251.
    EXPECT_NE(FileBytes(userPath).find(Ansi(blogger + L"\x0430\x043C\x0438")), std::string::npos);
    // The same query takes the word out again, and the form looked up goes back from status 0 to
    // 1.
    ASSERT_EQ(engine->DelUdr(userId, &query), 0);
    EXPECT_EQ(onlyUser(blogger + L"\x0430\x043C\x0438"), 1u);

    // The library runs its dialogs: the delete dialog in automatic mode finds nothing to delete
    // for a word of the main dictionary only and ends at once; the add dialog for an unknown
    // word shows until the user closes it (a timer plays the user), and the user dictionary
    // stays as it was.
    const std::string before = FileBytes(userPath);
    char buffer[256] = {};
    uint32_t resultIds[4] = {};
    tagTeachWordInfo result = {};
    // The caller owns the text buffer and the id array and states their capacities; both have to
    // stay alive until the dialog calls that receive this record have returned.
    result.buffer = buffer;
    result.capacity = sizeof buffer;
    result.ids = resultIds;
    result.idCapacity = 4;
    uint64_t owner[6] = {};
    const std::string table = Ansi(L"\x0441\x0442\x043E\x043B"); // стол
    tagTeachWordRequest known = {table.c_str(),
                                 static_cast<uint16_t>(table.size()),
                                 0,
                                 static_cast<uint16_t>(table.size()),
                                 1,
                                 1,
                                 &mainId,
                                 &userId};
    // One timer serves both dialog calls. Without it a dialog that showed would block the test for
    // good; the 1.5 second period lets a dialog appear before it is asked to close.
    const UINT_PTR closer = SetTimer(nullptr, 0, 1500, &CloseThreadDialogs);
    g_dialogsClosed = 0;
    EXPECT_EQ(engine->DelDlg(&known, &result, 0, owner, 0x20000), 0);
    EXPECT_EQ(g_dialogsClosed, 0) << "the delete dialog never showed";
    const std::string text = Ansi(L"\x0445\x0435\x0439\x0442\x0435\x0440");
    tagTeachWordRequest request = {text.c_str(),
                                   static_cast<uint16_t>(text.size()),
                                   0,
                                   static_cast<uint16_t>(text.size()),
                                   1,
                                   1,
                                   &mainId,
                                   &userId};
    // The same word was reported unknown above, and the flags are 0, so the engine has to ask the
    // user; closing the dialog gives the answer 15 and must not count as consent to add.
    EXPECT_EQ(engine->AddDlg(&request, &result, 0, owner, 0), 15) << "closed by the user";
    EXPECT_GE(g_dialogsClosed, 1);
    KillTimer(nullptr, closer);
    EXPECT_EQ(FileBytes(userPath), before);

    // Closes in the reverse order of opening. Release answering 0 then shows that neither the
    // dictionaries nor the dialogs kept a reference to the engine.
    EXPECT_EQ(engine->CloseUdr(userId), 0);
    EXPECT_EQ(engine->CloseMdr(mainId), 0);
    EXPECT_EQ(engine->Terminate(0), 0);
    EXPECT_EQ(engine->Release(), 0u);
}

// Leaves out CloseMdr and Terminate on purpose: the last Release alone has to close what is still
// open, for a host that drops the engine without the orderly sequence.
TEST_F(Vocabkit, LastReleaseOfAnOpenEngineClosesItsDictionaries) {
    if (!std::filesystem::exists(VELT_RU_LEX))
        GTEST_SKIP() << "ru.lex is not built (./build.sh dict)";
    // A copy of its own: other test programs keep the shared ru.lex open meanwhile.
    const std::string lex = scratch.file("ru.lex");
    std::filesystem::copy_file(VELT_RU_LEX, lex);
    void* out = nullptr;
    ASSERT_EQ(create(nullptr, 104, &out, 0x0419, 0, 0), VELT_OK);
    CVELT_ITeach* engine = static_cast<CVELT_ITeach*>(out);
    const uint8_t special[10] = {};
    ASSERT_EQ(engine->Init(0, special), 0);
    uint16_t langId = 0;
    uint32_t mainId = 0;
    ASSERT_EQ(engine->OpenMdr(Windows(lex).c_str(), &langId, &mainId), 0);
    EXPECT_EQ(engine->Release(), 0u);
    // The file is closed with the engine: it can be opened for writing again.
    HANDLE file = CreateFileA(Windows(lex).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    // The open asks for write access with share mode 0, which Windows refuses while another handle
    // to the file exists. Success therefore proves that the engine's handle is gone, and the
    // private copy keeps other programs out of the result.
    EXPECT_NE(file, INVALID_HANDLE_VALUE);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
}

// ---- the flat sets, bound by name and by ordinal ----

// The names of the export directory of a loaded module, and its number of functions.
std::vector<std::string> ExportNames(HMODULE module, DWORD* functions) {
    // A module handle is the address at which the image is mapped, and the offsets in its headers
    // are relative to that address; this is why base is added at each step below.
    const auto* base = reinterpret_cast<const uint8_t*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    // The old DOS header comes first and tells where the real headers begin. From there the data
    // directory leads to the export directory of the loaded image, with no need to read the file.
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& entry =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    const auto* exports =
        reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + entry.VirtualAddress);
    *functions = exports->NumberOfFunctions;
    // An array of offsets, not of pointers: each entry needs the base added to become a name. The
    // names come in the sorted order the loader searches, not in ordinal order.
    const auto* names = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
    std::vector<std::string> out;
    for (DWORD i = 0; i < exports->NumberOfNames; ++i)
        out.emplace_back(reinterpret_cast<const char*>(base + names[i]));
    return out;
}

// The position in this table is the contract: entry i must have ordinal i + 1. DLL_CreateInstance
// is 1, TeachVersion 2, VocMaster_Init 23 and VocMaster_VocProperty 32. A name inserted in the
// middle would shift the ordinals after it and break hosts that bind by number, so a new one
// belongs at the end.
const char* const kExports[] = {
    "DLL_CreateInstance",
    "TeachVersion",
    "TeachInit",
    "TeachTerminate",
    "TeachOpenMdr",
    "TeachCloseMdr",
    "TeachOpenUdr",
    "TeachCloseUdr",
    "TeachSetOptions",
    "TeachGetOptions",
    "TeachOptionsDlg",
    "TeachCheck",
    "TeachHomonimDlg",
    "TeachAddDlg",
    "TeachDelDlg",
    "TeachAddUdr",
    "TeachDelUdr",
    "TeachExplainWord",
    "TeachFiltrate",
    "TeachGetWordInfo",
    "TeachGetParadigmStruct",
    "TeachGetPartsOfSpeechStruct",
    "VocMaster_Init",
    "VocMaster_Term",
    "VocMaster_CreateVoc",
    "VocMaster_DeleteVoc",
    "VocMaster_EditVoc",
    "VocMaster_ViewVoc",
    "VocMaster_ConvertVoc",
    "VocMaster_MergeVocs",
    "VocMaster_GetVocStatInfo",
    "VocMaster_VocProperty",
};

// Compares the export directory with the table in two ways: the names as sets, then each name with
// its ordinal.
TEST_F(Vocabkit, EachExportHasItsOrdinalAndThereIsNoOther) {
    DWORD functions = 0;
    std::vector<std::string> names = ExportNames(module, &functions);
    std::vector<std::string> expected(std::begin(kExports), std::end(kExports));
    // Both sides are sorted because the table is in ordinal order and the directory in name order;
    // the comparison then catches a missing name as well as an extra one.
    std::sort(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    // The function count includes exports that have no name, which the comparison of names cannot
    // see.
    EXPECT_EQ(functions, std::size(kExports));
    for (size_t i = 0; i < std::size(kExports); ++i) {
        SCOPED_TRACE(kExports[i]);
        FARPROC byName = GetProcAddress(module, kExports[i]);
        EXPECT_NE(byName, nullptr);
        EXPECT_EQ(byName, GetProcAddress(module, MAKEINTRESOURCEA(i + 1)));
    }
}

// Looks an export up by name and gives it the signature the caller states. Nothing checks that
// signature, so Fn must match the export exactly, and a name that is not exported gives a null
// pointer.
template <class Fn> Fn Bind(HMODULE module, const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

using TeachVersionFn = uint16_t (*)(uint16_t*);
using TeachInitFn = uint16_t (*)(uint32_t*, uint64_t, const uint8_t*);
using TeachTerminateFn = uint16_t (*)(uint32_t, uint64_t);
using TeachOpenMdrFn = uint16_t (*)(uint32_t, const char*, uint16_t*, uint32_t*);
using TeachCloseFn = uint16_t (*)(uint32_t, uint32_t);
using TeachOpenUdrFn = uint16_t (*)(uint32_t, const void*, uint32_t*, uint32_t);
using TeachCheckFn = uint16_t (*)(uint32_t, uint32_t, const tagTeachWordRequest*,
                                  tagTeachWordInfo*);
using TeachDlgFn = uint16_t (*)(uint32_t, const tagTeachWordRequest*, tagTeachWordInfo*, uint64_t,
                                void*, uint32_t);
using TeachNoArgFn = uint16_t (*)(uint32_t);

// TeachAddDlg for the word over one main and one user dictionary, with a timer that closes a
// dialog that shows: the answer, and in `shown` the dialogs closed.
uint16_t CallAddDialog(TeachDlgFn addDlg, uint32_t handle, const std::string& word,
                       uint32_t* mainId, uint32_t* userId, uint32_t flags, int* shown) {
    // The memory the result record points to lives in this frame, which is enough because the
    // dialog is modal and the export returns only when it is over.
    char buffer[256] = {};
    uint32_t resultIds[4] = {};
    tagTeachWordInfo result = {};
    result.buffer = buffer;
    result.capacity = sizeof buffer;
    result.ids = resultIds;
    result.idCapacity = 4;
    uint64_t owner[6] = {};
    tagTeachWordRequest request = {word.c_str(),
                                   static_cast<uint16_t>(word.size()),
                                   0,
                                   static_cast<uint16_t>(word.size()),
                                   1,
                                   1,
                                   mainId,
                                   userId};
    const UINT_PTR closer = SetTimer(nullptr, 0, 1500, &CloseThreadDialogs);
    // The counter is global and may hold closes from an earlier call, so it is cleared just before
    // the dialog can show.
    g_dialogsClosed = 0;
    const uint16_t answer = addDlg(handle, &request, &result, 0, owner, flags);
    // The timer belongs to the thread, not to this call; left running it would close dialogs that
    // a later step wants to keep open.
    KillTimer(nullptr, closer);
    *shown = g_dialogsClosed;
    return answer;
}

TEST_F(Vocabkit, TheTeachSetAsAHostUsesIt) {
    uint16_t version[5] = {};
    // The version is asked for before TeachInit and without a handle, and before the skip below,
    // so this part runs even where the dictionary was not built.
    ASSERT_EQ(Bind<TeachVersionFn>(module, "TeachVersion")(version), 0);
    EXPECT_EQ(std::vector<uint16_t>(version, version + 5),
              (std::vector<uint16_t>{256, 17, 1024, 256, 128}));
    const std::string lex = VELT_RU_LEX;
    if (!std::filesystem::exists(lex)) GTEST_SKIP() << "ru.lex is not built (./build.sh dict)";
    auto init = Bind<TeachInitFn>(module, "TeachInit");
    auto terminate = Bind<TeachTerminateFn>(module, "TeachTerminate");
    auto openMdr = Bind<TeachOpenMdrFn>(module, "TeachOpenMdr");
    auto closeMdr = Bind<TeachCloseFn>(module, "TeachCloseMdr");
    auto openUdr = Bind<TeachOpenUdrFn>(module, "TeachOpenUdr");
    auto closeUdr = Bind<TeachCloseFn>(module, "TeachCloseUdr");
    auto check = Bind<TeachCheckFn>(module, "TeachCheck");
    auto addDlg = Bind<TeachDlgFn>(module, "TeachAddDlg");
    auto paradigms = Bind<TeachNoArgFn>(module, "TeachGetParadigmStruct");

    const uint8_t special[10] = {0, '-', 0x1F, 0x1E, 0x97, 0x96, 0x85, 0x0B, 0, 0};
    uint32_t handle = 77;
    ASSERT_EQ(init(&handle, 0, special), 0);
    ASSERT_NE(handle, 0u);
    uint16_t langId = 0x0419;
    uint32_t mainId = 0;
    ASSERT_EQ(openMdr(handle, Windows(lex).c_str(), &langId, &mainId), 0);
    const std::string userPath = scratch.file("user.txt");
    std::ofstream(Windows(userPath), std::ios::binary) << "";
    uint32_t userId = 0;
    ASSERT_EQ(openUdr(handle, Windows(userPath).c_str(), &userId, 0), 0);

    const std::string word = Ansi(L"\x0445\x0435\x0439\x0442\x0435\x0440"); // хейтер
    // Takes the handle as a parameter so that the same request can be repeated later with a stale
    // one. It reports two things: the export's answer through the pointer, and the status of the
    // word as its result.
    auto status = [&](uint32_t h, uint16_t* answer) {
        tagTeachWordRequest request = {word.c_str(),
                                       static_cast<uint16_t>(word.size()),
                                       0,
                                       static_cast<uint16_t>(word.size()),
                                       1,
                                       1,
                                       &mainId,
                                       &userId};
        tagTeachWordInfo info = {};
        info.status = 99;
        *answer = check(h, 0, &request, &info);
        return info.status;
    };
    uint16_t answer = 0;
    // Unknown before the add and known after it: the same Check goes from status 1 to 0, which
    // shows that the automatic add really taught the word.
    EXPECT_EQ(status(handle, &answer), 1u);
    EXPECT_EQ(answer, 0);

    // Automatic add: the engine learns 0x10000, the dialog takes at most two hypotheses
    // without showing.
    int shown = 0;
    EXPECT_EQ(CallAddDialog(addDlg, handle, word, &mainId, &userId, 0x10002, &shown), 0);
    EXPECT_EQ(shown, 0) << "the add dialog showed";
    EXPECT_EQ(status(handle, &answer), 0u) << "taught";

    // Handles 0, never issued and (below) stale reach nothing.
    const uint32_t stale = handle;
    for (const uint32_t bad : {0u, handle + 1000}) {
        SCOPED_TRACE(bad);
        // The set answers this code for a handle it does not know. TeachGetParadigmStruct takes
        // nothing but the handle, so the code can only be about the handle.
        EXPECT_EQ(paradigms(bad), VELT_E_OUT_OF_MEMORY);
        EXPECT_EQ(terminate(bad, 0), VELT_E_OUT_OF_MEMORY);
    }
    // The dictionaries are closed while the handle still names a live engine; after TeachTerminate
    // the ids mean nothing.
    EXPECT_EQ(closeUdr(handle, userId), 0);
    EXPECT_EQ(closeMdr(handle, mainId), 0);
    EXPECT_EQ(terminate(handle, 0), 0);
    // The 99 put in before the call is still there, so the export turned the stale handle away
    // before it wrote to the info record.
    EXPECT_EQ(status(stale, &answer), 99u);
    EXPECT_EQ(answer, VELT_E_OUT_OF_MEMORY);
    // Terminating twice is answered like an unknown handle and does not reach the engine that is
    // already gone.
    EXPECT_EQ(terminate(stale, 0), VELT_E_OUT_OF_MEMORY);
    // A new engine never gets the stale handle.
    uint32_t next = 0;
    // If a handle were handed out again, a host that kept the old one would silently drive someone
    // else's engine.
    ASSERT_EQ(init(&next, 0, special), 0);
    EXPECT_NE(next, stale);
    EXPECT_EQ(terminate(next, 0), 0);
}

using VocInitFn = uint32_t (*)(void**, uint16_t, uint16_t);
using VocTermFn = uint32_t (*)(void*);
using VocOneFn = uint32_t (*)(void*, const velt::tagVocDescriptor*);
using VocStatFn = uint32_t (*)(void*, const velt::tagVocDescriptor*, tagVocStatInfo*);
using VocConvertFn = uint32_t (*)(void*, const velt::tagVocDescriptor*,
                                  const velt::tagVocDescriptor*);
using VocMergeFn = uint32_t (*)(void*, const velt::tagVocDescriptor*,
                                const velt::tagVocDescriptor* const*, uint64_t, uint32_t);

// The descriptor borrows the path: it stores the pointer from c_str(), so the string has to
// outlive the descriptor and must not be a temporary. In these cases type 1 goes with
// morphological dictionaries, 2 with word lists, and 0 leaves the library to tell from the file.
velt::tagVocDescriptor Voc(const std::string& path, uint32_t type) {
    velt::tagVocDescriptor d = {};
    d.size = sizeof d;
    d.path = path.c_str();
    d.type = type;
    return d;
}

// Goes through the life of a manager handle: made by VocMaster_Init, used by the other exports,
// ended by VocMaster_Term, then tried again when it is stale.
TEST_F(Vocabkit, TheManagerSetAsSpellbridgeBindsIt) {
    auto init = Bind<VocInitFn>(module, "VocMaster_Init");
    auto term = Bind<VocTermFn>(module, "VocMaster_Term");
    auto createVoc = Bind<VocOneFn>(module, "VocMaster_CreateVoc");
    auto stat = Bind<VocStatFn>(module, "VocMaster_GetVocStatInfo");
    void* master = reinterpret_cast<void*>(1);
    ASSERT_EQ(init(&master, 0, 0), 0u);
    ASSERT_NE(master, nullptr);
    const std::string list = Windows(scratch.file("user.txt"));
    const velt::tagVocDescriptor listVoc = Voc(list, 2);
    ASSERT_EQ(createVoc(master, &listVoc), 0u);
    tagVocStatInfo info = {};
    // Copies the descriptor, path pointer included, and clears only the type, so the word list
    // class reported below was worked out from the file that VocMaster_CreateVoc has just made.
    velt::tagVocDescriptor probe = listVoc;
    probe.type = 0;
    ASSERT_EQ(stat(master, &probe, &info), 0u);
    EXPECT_EQ(info.infoClass, VELT_INFO_WORD_LIST);
    const velt::tagVocDescriptor bad = Voc(list, 3);
    // The exports answer a plain 32-bit number while the codes are an enumeration; the cast brings
    // both sides of the comparison to the same type.
    EXPECT_EQ(createVoc(master, &bad), static_cast<uint32_t>(VELT_E_BAD_ARGUMENT));
    // Handles the library did not give out reach nothing.
    int other = 0;
    EXPECT_EQ(createVoc(nullptr, &listVoc), static_cast<uint32_t>(VELT_E_OUT_OF_MEMORY));
    // The address of a local integer stands for a foreign handle. It must be refused by comparing
    // it with the handles given out, since there is no manager to read behind it.
    EXPECT_EQ(createVoc(&other, &listVoc), static_cast<uint32_t>(VELT_E_OUT_OF_MEMORY));
    // VocMaster_Term differs from the other exports here: it answers 0 for a foreign handle, for
    // null and, below, for a manager already ended, so a host may call it twice.
    EXPECT_EQ(term(&other), 0u);
    EXPECT_EQ(term(nullptr), 0u);
    EXPECT_EQ(term(master), 0u);
    EXPECT_EQ(stat(master, &probe, &info), static_cast<uint32_t>(VELT_E_OUT_OF_MEMORY));
    EXPECT_EQ(term(master), 0u);
    // A language without a registered dictionary: its teach object cannot open, and the
    // failure is the answer.
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tervalonic\\Teach\\1049");
    // The junk value again: after a failed VocMaster_Init the pointer must be null and not
    // whatever the host had in it.
    master = reinterpret_cast<void*>(1);
    EXPECT_NE(init(&master, 0x0419, 0), 0u);
    EXPECT_EQ(master, nullptr);
    // Kind 26 of the factory: a manager without a parameter record.
    void* out = nullptr;
    ASSERT_EQ(create(nullptr, 26, &out, 0, 0, 0), VELT_OK);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(static_cast<CVELT_IUnknown*>(out)->Release(), 0u);
}

// The editors through the exports, driven by timers: a word list opens in the library's editor,
// whose Cancel answers 0 and leaves the list alone; the view mode is read-only.
using VocEditFn = uint32_t (*)(void*, const velt::tagVocDescriptor*, void*);
// A timer procedure gets no pointer to the caller's data, so the window found and the style read
// from it pass through these two globals to the test on the same thread.
HWND g_editor = nullptr;
LONG g_editStyle = 0;
// Runs every 50 ms until the editor is on screen, then notes the style of its text field and
// presses Cancel once. Ticks that come too early find no dialog and change nothing but g_editor.
void CALLBACK CancelEditor(HWND, UINT, UINT_PTR timer, DWORD) {
    g_editor = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM) -> BOOL {
            char name[16] = {};
            GetClassNameA(window, name, sizeof name);
            if (std::strcmp(name, "#32770") != 0 || !IsWindowVisible(window)) return TRUE;
            g_editor = window;
            // FALSE ends the enumeration at the first visible dialog, which is the one to act on.
            return FALSE;
        },
        0);
    if (!g_editor) return;
    // The timer stops itself before Cancel is posted, so a later tick cannot press it a second
    // time while the dialog is closing.
    KillTimer(nullptr, timer);
    // The style has to be read now: by the time the export returns to the test, the dialog and its
    // controls are gone.
    g_editStyle = GetWindowLongW(GetDlgItem(g_editor, 1046), GWL_STYLE);
    // The message a real click on Cancel sends, posted so that the editor handles it from its own
    // loop.
    PostMessageW(g_editor, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

TEST_F(Vocabkit, TheEditorsRunThroughTheManagerSet) {
    void* master = nullptr;
    ASSERT_EQ(Bind<VocInitFn>(module, "VocMaster_Init")(&master, 0, 0), 0u);
    const std::string list = Windows(scratch.file("user.txt"));
    // Binary mode keeps the line ends exactly as written, which the byte for byte comparison below
    // depends on.
    std::ofstream(list, std::ios::binary) << "alpha\r\nbeta\r\n";
    const velt::tagVocDescriptor listVoc = Voc(list, 0); // the type is found from the file
    for (const char* name : {"VocMaster_EditVoc", "VocMaster_ViewVoc"}) {
        SCOPED_TRACE(name);
        // Cleared for each round, or the style read in the first round would hide an editor that
        // did not show in the second.
        g_editStyle = 0;
        const UINT_PTR timer = SetTimer(nullptr, 0, 50, &CancelEditor);
        EXPECT_EQ(Bind<VocEditFn>(module, name)(master, &listVoc, nullptr), 0u);
        // Matters when the export returned without showing an editor: the procedure then has not
        // stopped its timer.
        KillTimer(nullptr, timer);
        // The style of a control in a dialog has at least the child bit set, so 0 means that no
        // style was read.
        EXPECT_NE(g_editStyle, 0) << "the editor never showed";
        // Both sides are truth values: the field must be read-only for VocMaster_ViewVoc and
        // writable for VocMaster_EditVoc.
        EXPECT_EQ((g_editStyle & ES_READONLY) != 0, std::strcmp(name, "VocMaster_ViewVoc") == 0);
        EXPECT_EQ(FileBytes(scratch.file("user.txt")), "alpha\r\nbeta\r\n");
    }
    EXPECT_EQ(Bind<VocTermFn>(module, "VocMaster_Term")(master), 0u);
}

// The harness's own copy of the core over ru.lex: the Russian language and its dictionary
// manager, given back at the end of the case.
struct RussianCore {
    // Both references belong to this object. They start null so that the destructor can tell a
    // language that was never opened.
    CVELT_Object* language = nullptr;
    CVELT_IVocManager* manager = nullptr;
    // The manager is made over the language, so it is tried only when the language opened. If the
    // second step fails, the language stays set and the destructor still closes it.
    bool Open() {
        return velt::test::OpenRusLex(Windows(VELT_RU_LEX), &language) == VELT_OK &&
               CreateCommonManager(nullptr, &manager, language) == VELT_OK;
    }
    // Gives back in the reverse order of Open: the manager works over the language and has to go
    // first, and the language is closed before its last reference is dropped.
    ~RussianCore() {
        ReleaseAndClear(&manager);
        if (language) (void)language->Close(); // released next in any case
        ReleaseAndClear(&language);
    }
};

// Every step-th base article of the main dictionary, count at most.
std::vector<_VELT_Article> MainArticles(CVELT_IVocManager* manager, size_t count, int step) {
    const tagVocSpec main{VELT_VOC_KIND_MAIN, VELT_CID_DICTIONARY_STORAGE, "VOCW", nullptr};
    CVELT_IEnumVoc* all = nullptr;
    std::vector<_VELT_Article> articles;
    // The checks here do not stop the function, because a fatal assertion needs a function without
    // a result. A failed enumeration gives an empty list instead, and a caller that needs an exact
    // number checks the size.
    EXPECT_EQ(manager->EnumerateVoc(&main, &all, VELT_ENUM_BASE_VARIANTS, 1), VELT_OK);
    if (!all) return articles;
    _VELT_Article article = {};
    // i counts the items read and the size counts those kept. With count 3 and step 997 the items
    // 0, 997 and 1994 are taken, and reading stops as soon as the third is in.
    for (int i = 0; articles.size() < count; ++i) {
        tagWordResult item = {};
        item.slots = 1;
        item.buffer = &article;
        // Passed by address, so it is set again for each item and does not rely on what the last
        // call left in it.
        uint64_t size = VELT_ENUM_ITEM_SIZE;
        // The end of the dictionary and a failure both end the loop here; either way the
        // enumerator is released below and the list may be shorter than asked for.
        if (all->Next(&item, &size) != VELT_OK) break;
        // Stores a copy: the item buffer is the one article above, which the next call overwrites.
        if (i % step == 0) articles.push_back(article);
    }
    all->Release();
    return articles;
}

// A saved user dictionary of the articles, written with the harness's own copy of the core.
void WriteUserDictionary(CVELT_IVocManager* manager, const std::string& path,
                         const std::vector<_VELT_Article>& articles) {
    const tagVocSpec vocFile{VELT_VOC_KIND_USER, VELT_CID_WORKING_STORAGE, path.c_str(), nullptr};
    CVELT_IVoc* voc = nullptr;
    // A fatal assertion leaves only this helper, not the test that called it; the caller goes on
    // and fails at its next check of the file.
    ASSERT_EQ(manager->CreateVocFile(&vocFile, &voc), VELT_OK);
    // An empty list skips the request but still saves, which is how the cases get a valid user
    // dictionary with no articles.
    if (!articles.empty()) {
        // One request covers the whole list: it gives the number of articles and the address of
        // the first, so they must lie next to each other in memory, as a vector keeps them.
        const tagWordRequest request{VELT_REQUEST_ARTICLE, 0, articles.size(), articles.data()};
        EXPECT_EQ(voc->AddWords(&request, 1), VELT_OK);
    }
    EXPECT_EQ(voc->Save(nullptr), VELT_OK);
    voc->Release();
}

// One add dialog through the flat set over ru.lex and the user dictionary at `path`, as a host
// drives it: a fresh engine, the main and the user dictionary opened, `beforeAdd` run, the add
// with the flags (a timer closes a dialog that shows), the user dictionary closed, the engine
// terminated.
struct FlatAdd {
    // 99 marks an answer that was not received, so the answer and the close cannot pass for
    // success by default.
    uint16_t answer = 99;
    int shown = 0;
    uint16_t closed = 99;
};
FlatAdd AddThroughTheFlatSet(HMODULE module, const std::string& path, const std::string& word,
                             uint32_t flags, const std::function<void()>& beforeAdd = {}) {
    auto init = Bind<TeachInitFn>(module, "TeachInit");
    auto terminate = Bind<TeachTerminateFn>(module, "TeachTerminate");
    auto openMdr = Bind<TeachOpenMdrFn>(module, "TeachOpenMdr");
    auto openUdr = Bind<TeachOpenUdrFn>(module, "TeachOpenUdr");
    auto closeUdr = Bind<TeachCloseFn>(module, "TeachCloseUdr");
    auto addDlg = Bind<TeachDlgFn>(module, "TeachAddDlg");
    FlatAdd outcome;
    const uint8_t special[10] = {0, '-', 0x1F, 0x1E, 0x97, 0x96, 0x85, 0x0B, 0, 0};
    uint32_t handle = 0;
    // These checks do not stop the function, since it returns a value; after a failed step the
    // rest still runs and the outcome shows what came of it.
    EXPECT_EQ(init(&handle, 0, special), 0);
    uint16_t langId = 0x0419;
    uint32_t mainId = 0, userId = 0;
    EXPECT_EQ(openMdr(handle, Windows(VELT_RU_LEX).c_str(), &langId, &mainId), 0);
    EXPECT_EQ(openUdr(handle, path.c_str(), &userId, 0), 0);
    // Runs between the open of the user dictionary and the add, so a caller can put a fault in the
    // way of the save without disturbing the open. The default is an empty function, which tests
    // as false and is skipped.
    if (beforeAdd) beforeAdd();
    outcome.answer = CallAddDialog(addDlg, handle, word, &mainId, &userId, flags, &outcome.shown);
    // Kept for the caller and not checked here, because after a failed save the close is expected
    // to fail too.
    outcome.closed = closeUdr(handle, userId);
    // The main dictionary is not closed by its own call here; the terminate has to answer 0 with
    // it still open.
    EXPECT_EQ(terminate(handle, 0), 0);
    return outcome;
}

// Reads the file through the harness's own manager, not through the library under test, so the
// count is an independent witness. If the call fails, -1 stays and matches no expected number.
int32_t ArticleCount(CVELT_IVocManager* manager, const std::string& path) {
    const tagVocSpec user{VELT_VOC_KIND_USER, VELT_CID_WORKING_STORAGE, path.c_str(), nullptr};
    int32_t articles = -1;
    uint16_t language = 0;
    EXPECT_EQ(manager->GetVocCount(&user, &articles, &language), VELT_OK);
    return articles;
}

// The text is made once and lives as long as the program, so requests may keep pointers into it
// without regard to scope.
const std::string& InventedVerb() {
    static const std::string word =
        Ansi(L"\x043A\x0443\x0440\x0434\x044F\x0447\x0438\x0442\x044C"); // курдячить
    return word;
}

// The automatic add through the flat set: the engine learns only bit 0x10000 (batch mode) and
// the dialog the whole flags, whose low 16 bits limit the batch. Batch mode with no limit adds
// every hypothesis of an invented verb (more than two), a limit of two adds two, one adds one, and
// without bit 0x10000 the engine's flag word stays 0, so the dialog shows (a limit the engine
// had been given as its flag word would have added unseen).
TEST_F(Vocabkit, TheAutomaticAddTakesAtMostTheFlagsCountOfHypotheses) {
    if (!std::filesystem::exists(VELT_RU_LEX)) GTEST_SKIP() << "ru.lex is not built";
    RussianCore core;
    ASSERT_TRUE(core.Open());
    // Over a fresh morphological user dictionary: the add's answer, whether it showed, and the
    // articles the dictionary holds after.
    struct Outcome {
        uint16_t answer;
        int shown;
        int32_t articles;
    };
    // The flags go into the file name in decimal, so 0x10002 works on user65538.voc and 0x00002 on
    // user2.voc. Each run starts from its own empty dictionary, and the count at the end is
    // exactly what that run added.
    auto run = [&](uint32_t flags) {
        const std::string path = Windows(scratch.file("user" + std::to_string(flags) + ".voc"));
        WriteUserDictionary(core.manager, path, {});
        const FlatAdd add = AddThroughTheFlatSet(module, path, InventedVerb(), flags);
        EXPECT_EQ(add.closed, 0);
        return Outcome{add.answer, add.shown, ArticleCount(core.manager, path)};
    };
    // The run without a limit comes first because the others need it: if the word had only two
    // hypotheses, a limit of two would look the same as no limit.
    const Outcome all = run(0x10000);
    EXPECT_EQ(all.answer, 0);
    EXPECT_EQ(all.shown, 0) << "the add dialog showed";
    ASSERT_GT(all.articles, 2) << "the word needs more than two hypotheses for the limit to show";
    const struct {
        uint32_t flags;
        uint16_t answer;
        bool shown;
        int32_t articles;
    } cases[] = {
        {0x10002, 0, false, 2},
        {0x10001, 0, false, 1},
        {0x00002, kTeachCancelled, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        // For example, 0x10002 has the batch bit and a limit of 2, so two articles are added
        // unseen; 0x00002 has the same limit without the bit, so the dialog shows, the timer
        // closes it and the dictionary stays empty.
        const Outcome got = run(c.flags);
        EXPECT_EQ(got.answer, c.answer);
        EXPECT_EQ(got.shown > 0, c.shown);
        EXPECT_EQ(got.articles, c.articles);
    }
}

// Odd arguments through the flat teach set on an open engine: null records and paths, zero
// lengths and a length past the text. Each answers the set's failure (2; an empty path names no
// file, 18), never a crash, and a good call after them still works.
TEST_F(Vocabkit, NullRecordsAndOddLengthsAnswerTheFailure) {
    if (!std::filesystem::exists(VELT_RU_LEX)) GTEST_SKIP() << "ru.lex is not built";
    auto init = Bind<TeachInitFn>(module, "TeachInit");
    auto terminate = Bind<TeachTerminateFn>(module, "TeachTerminate");
    auto openMdr = Bind<TeachOpenMdrFn>(module, "TeachOpenMdr");
    auto openUdr = Bind<TeachOpenUdrFn>(module, "TeachOpenUdr");
    auto check = Bind<TeachCheckFn>(module, "TeachCheck");
    auto addDlg = Bind<TeachDlgFn>(module, "TeachAddDlg");
    using ExplainFn =
        uint16_t (*)(uint32_t, uint32_t, const tagTeachWordRequest*, uint16_t*, uint32_t);
    using QueryFn = uint16_t (*)(uint32_t, uint32_t, const tagTeachWordQuery*);
    auto explain = Bind<ExplainFn>(module, "TeachExplainWord");
    auto addUdr = Bind<QueryFn>(module, "TeachAddUdr");
    const uint8_t special[10] = {0, '-', 0x1F, 0x1E, 0x97, 0x96, 0x85, 0x0B, 0, 0};
    uint32_t handle = 0;
    ASSERT_EQ(init(&handle, 0, special), 0);
    uint16_t langId = 0x0419;
    uint32_t mainId = 0, userId = 0;
    // A failed open must leave the engine usable: the next line opens the real dictionary on the
    // same handle.
    EXPECT_EQ(openMdr(handle, nullptr, &langId, &mainId), kTeachFailed);
    ASSERT_EQ(openMdr(handle, Windows(VELT_RU_LEX).c_str(), &langId, &mainId), 0);
    // A null path and an empty one are told apart: null is a bad call, while an empty string is a
    // path that leads to no file.
    EXPECT_EQ(openUdr(handle, nullptr, &userId, 0), kTeachFailed);
    EXPECT_EQ(openUdr(handle, "", &userId, 0), kTeachUserNotFound); // no such file
    const std::string word = InventedVerb();
    char buffer[64] = {};
    tagTeachWordInfo info = {};
    info.buffer = buffer;
    info.capacity = sizeof buffer;
    // The three ways a request can disagree with its text: a length of 9 with no text behind it, a
    // word of no length, and a word that starts at 4 and runs for 60000 in a text of nine bytes.
    // The sum, 60004, still fits in 16 bits, so a range check cannot be missed through
    // wrap-around.
    const struct {
        const char* name;
        const char* text;
        uint16_t textLength, wordStart, wordLength;
    } requests[] = {
        {"no text", nullptr, 9, 0, 9},
        {"zero lengths", word.c_str(), 0, 0, 0},
        {"a word past the text", word.c_str(), static_cast<uint16_t>(word.size()), 4, 60000},
    };
    uint16_t count = 0;
    for (const auto& r : requests) {
        SCOPED_TRACE(r.name);
        const tagTeachWordRequest request = {r.text, r.textLength, r.wordStart, r.wordLength, 1,
                                             0,      &mainId,      &userId};
        EXPECT_EQ(check(handle, 1, &request, &info), kTeachFailed);
        EXPECT_EQ(explain(handle, 1, &request, &count, 0), kTeachFailed);
        // Called directly, with no timer to close a dialog; the batch bit keeps a wrongly accepted
        // request from stopping the test behind a window.
        EXPECT_EQ(addDlg(handle, &request, &info, 0, nullptr, 0x10000), kTeachFailed);
    }
    EXPECT_EQ(check(handle, 1, nullptr, &info), kTeachFailed);
    EXPECT_EQ(explain(handle, 1, nullptr, &count, 0), kTeachFailed);
    EXPECT_EQ(addDlg(handle, nullptr, &info, 0, nullptr, 0x10000), kTeachFailed);
    EXPECT_EQ(addUdr(handle, 1, nullptr), kTeachFailed);
    // The engine still answers a good request.
    const tagTeachWordRequest good = {word.c_str(),
                                      static_cast<uint16_t>(word.size()),
                                      0,
                                      static_cast<uint16_t>(word.size()),
                                      1,
                                      0,
                                      &mainId,
                                      &userId};
    // The record went through all the failing calls above, so the status is set again before the
    // good one.
    info.status = 99;
    EXPECT_EQ(check(handle, 0, &good, &info), 0);
    EXPECT_EQ(info.status, 1u) << "an unknown word";
    EXPECT_EQ(terminate(handle, 0), 0);
}

// A word the automatic add could not save is the export's failure, never a success: over a
// user dictionary of words already taught, made read-only, or held open by another program
// that shares no deletion (so the save cannot replace it), TeachAddDlg answers the failure
// without showing, the file stays byte for byte as it was, and TeachCloseUdr answers the
// failure too. Once the fault is gone the same add saves the word beside the old ones.
TEST_F(Vocabkit, AnAutomaticAddThatCouldNotSaveAnswersTheFailure) {
    if (!std::filesystem::exists(VELT_RU_LEX)) GTEST_SKIP() << "ru.lex is not built";
    RussianCore core;
    ASSERT_TRUE(core.Open());
    // Takes items 0, 997 and 1994 of the main dictionary, so the user dictionary holds three
    // articles before the add.
    const std::vector<_VELT_Article> taught = MainArticles(core.manager, 3, 997);
    ASSERT_EQ(taught.size(), 3u);
    for (const bool readOnly : {true, false}) {
        // The two faults use separate files, user-ro.voc and user-held.voc, so what one round
        // leaves behind cannot affect the other.
        SCOPED_TRACE(readOnly ? "read-only" : "held open without deletion");
        const std::string path =
            Windows(scratch.file(std::string("user-") + (readOnly ? "ro" : "held") + ".voc"));
        WriteUserDictionary(core.manager, path, taught);
        const std::string before = FileBytes(path);
        if (readOnly) {
            // Set before the engine opens the file: the open must still succeed, and only the save
            // runs into the attribute.
            ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
        }
        HANDLE held = INVALID_HANDLE_VALUE;
        // The callback sets held by reference. In the read-only round it returns at once and held
        // stays invalid, so there is no handle to close below.
        const FlatAdd failed = AddThroughTheFlatSet(module, path, InventedVerb(), 0x10001, [&] {
            if (readOnly) return;
            // Sharing for reading only lets others read the file but not write, delete or replace
            // it. The handle is taken after the engine has opened the dictionary, so the save is
            // what fails.
            held = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               0, nullptr);
            EXPECT_NE(held, INVALID_HANDLE_VALUE);
        });
        // The fault is removed before the expectations, so that a failed one cannot leave the file
        // held, and the retry finds it free.
        if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
        if (readOnly) {
            ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL));
        }
        EXPECT_EQ(failed.answer, kTeachFailed);
        EXPECT_EQ(failed.shown, 0) << "the add dialog showed";
        EXPECT_EQ(failed.closed, kTeachFailed) << "the close after the failed save";
        EXPECT_EQ(FileBytes(path), before);
        // A fresh engine with the same word and flags: the only difference from the failed run is
        // that the file can now be replaced.
        const FlatAdd retry = AddThroughTheFlatSet(module, path, InventedVerb(), 0x10001);
        EXPECT_EQ(retry.answer, 0);
        EXPECT_EQ(retry.closed, 0);
        // The three articles from before plus one, since the flags limit the batch to one
        // hypothesis.
        EXPECT_EQ(ArticleCount(core.manager, path), 4) << "the three taught before and the new one";
    }
}

// Merge and conversion through the exports over user dictionaries of ru.lex articles, which
// the harness writes with its own copy of the core.
TEST_F(Vocabkit, TheManagerMergesAndConvertsRussianDictionaries) {
    if (!std::filesystem::exists(VELT_RU_LEX)) GTEST_SKIP() << "ru.lex is not built";
    RussianCore core;
    ASSERT_TRUE(core.Open());
    CVELT_Object* language = core.language;
    CVELT_IVocManager* manager = core.manager;
    // The last of the 400 articles is item 399 times 211, or 84189, so they are spread over a
    // large part of the dictionary and not taken from its beginning alone.
    const std::vector<_VELT_Article> articles = MainArticles(manager, 400, 211);
    ASSERT_EQ(articles.size(), 400u);
    // Writes every step-th article beginning at from, with one request for each, so the dictionary
    // grows by single adds before the one save.
    auto write = [&](const std::string& path, size_t from, size_t step) {
        const tagVocSpec vocFile{VELT_VOC_KIND_USER, VELT_CID_WORKING_STORAGE, path.c_str(),
                                 nullptr};
        CVELT_IVoc* voc = nullptr;
        ASSERT_EQ(manager->CreateVocFile(&vocFile, &voc), VELT_OK);
        for (size_t i = from; i < articles.size(); i += step) {
            const tagWordRequest request{VELT_REQUEST_ARTICLE, 0, 1, &articles[i]};
            ASSERT_EQ(voc->AddWords(&request, 1), VELT_OK);
        }
        ASSERT_EQ(voc->Save(nullptr), VELT_OK);
        voc->Release();
    };
    const std::string target = Windows(scratch.file("user.voc"));
    const std::string a = Windows(scratch.file("a.voc"));
    const std::string list = Windows(scratch.file("user.txt"));
    // Articles 0, 2, 4 and on go to the target and 1, 3, 5 and on to the other file: two halves of
    // 200 with no index in common. After the merge the target must hold all 400.
    write(target, 0, 2);
    write(a, 1, 2);

    // The manager's own teach object opens the registered dictionary.
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tervalonic\\Teach\\1049");
    SetTeachValue("SOFTWARE\\Tervalonic\\Teach\\1049", "Dictionary", Windows(VELT_RU_LEX));
    void* master = nullptr;
    const uint32_t made = Bind<VocInitFn>(module, "VocMaster_Init")(&master, 0x0419, 0x0419);
    // The registration is needed only while the manager is being made. It is removed before the
    // result is checked, so a failed assertion cannot leave it in the registry for other cases.
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tervalonic\\Teach\\1049");
    ASSERT_EQ(made, 0u);
    const velt::tagVocDescriptor targetVoc = Voc(target, 1), aVoc = Voc(a, 1);
    const velt::tagVocDescriptor listVoc = Voc(list, 2);
    const velt::tagVocDescriptor* sources[] = {&aVoc};
    ASSERT_EQ(Bind<VocMergeFn>(module, "VocMaster_MergeVocs")(master, &targetVoc, sources, 1, 1),
              0u);
    // A merge uses up its source: the merged file is gone afterwards, and a user.bak stands beside
    // the target.
    EXPECT_FALSE(std::filesystem::exists(scratch.file("a.voc")));
    EXPECT_TRUE(std::filesystem::exists(scratch.file("user.bak")));
    tagVocStatInfo info = {};
    ASSERT_EQ(Bind<VocStatFn>(module, "VocMaster_GetVocStatInfo")(master, &targetVoc, &info), 0u);
    EXPECT_EQ(info.infoClass, VELT_INFO_MORPHOLOGICAL);
    // The target comes first and the source second, the same order as in the merge; a swap would
    // take the list for the source.
    ASSERT_EQ(Bind<VocConvertFn>(module, "VocMaster_ConvertVoc")(master, &listVoc, &targetVoc), 0u);
    // Every form of every article is in the list (in the host's code page), one per line.
    const std::string text = "\n" + FileBytes(scratch.file("user.txt"));
    void* given = nullptr;
    ASSERT_EQ(language->QueryInterface(5, &given), VELT_OK);
    auto* chars = static_cast<CVELT_IChar*>(given);
    ASSERT_EQ(language->QueryInterface(27, &given), VELT_OK);
    // The untyped pointer is first taken as the base interface and then cast down, so that the
    // compiler can apply the right offset for the derived interface.
    auto* morf = static_cast<CVELT_IMorf*>(static_cast<CVELT_IUnknown*>(given));
    // Copies the article, because GetCasedForms takes a pointer it could write through and the
    // list is constant.
    for (_VELT_Article each : articles) {
        tagVELT_Forms forms;
        ASSERT_EQ(morf->GetCasedForms(&each, &forms), VELT_OK);
        for (int16_t k = 0; k < forms.count; ++k) {
            // A null form or one that starts with a hyphen marks a gap in the paradigm, for which
            // no line is expected in the list.
            if (!forms.forms[k] || forms.forms[k][0] == '-') continue;
            char external[64] = {};
            // The dictionary keeps its text in an internal encoding, so a form is converted before
            // it is looked for in the exported file.
            chars->FromInternalText(forms.forms[k], external, sizeof external);
            // The line ends on both sides make this a match of whole lines: стол inside столом
            // does not count. The line end put before the file's text lets the first line match as
            // well.
            EXPECT_NE(text.find("\n" + std::string(external) + "\r\n"), std::string::npos);
        }
    }
    // Both interfaces came from the language, so they are released before the core's destructor
    // closes it.
    morf->Release();
    chars->Release();
    ASSERT_EQ(Bind<VocOneFn>(module, "VocMaster_DeleteVoc")(master, &listVoc), 0u);
    EXPECT_FALSE(std::filesystem::exists(scratch.file("user.txt")));
    EXPECT_EQ(Bind<VocTermFn>(module, "VocMaster_Term")(master), 0u);
}

// The dictionary editor and the properties sheet through the exports, over a user dictionary
// of ru.lex articles and the manager's own teach object: Delete then Cancel leaves the file as
// it was, the view mode disables the teaching buttons, and the sheet shows the file's count.
using VocPropertyFn = uint32_t (*)(void*, const velt::tagVocDescriptor*, const tagVocStatInfo*,
                                   void*, uint32_t, uint64_t);
TEST_F(Vocabkit, TheManagerEditsAndShowsAMorphologicalDictionary) {
    if (!std::filesystem::exists(VELT_RU_LEX)) GTEST_SKIP() << "ru.lex is not built";
    RussianCore core;
    ASSERT_TRUE(core.Open());
    CVELT_IVocManager* manager = core.manager;
    const std::vector<_VELT_Article> articles = MainArticles(manager, 25, 307);
    const std::string target = Windows(scratch.file("user.voc"));
    WriteUserDictionary(manager, target, articles);
    // Taken before the editor opens, as the measure for the claim that Delete followed by Cancel
    // changes nothing on disk.
    const std::string before = FileBytes(scratch.file("user.voc"));

    RegDeleteKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tervalonic\\Teach\\1049");
    SetTeachValue("SOFTWARE\\Tervalonic\\Teach\\1049", "Dictionary", Windows(VELT_RU_LEX));
    void* master = nullptr;
    const uint32_t made = Bind<VocInitFn>(module, "VocMaster_Init")(&master, 0x0419, 0x0419);
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tervalonic\\Teach\\1049");
    ASSERT_EQ(made, 0u);
    const velt::tagVocDescriptor found = Voc(target, 0); // the type is found from the file
    LRESULT shown = 0, left = 0;
    // The first callback acts on the open dialog and the second makes the export call that shows
    // it. The call blocks until the dialog ends, so the first has to run inside it and must finish
    // by pressing a button.
    ASSERT_EQ(
        editorplayer::Run(
            [&](HWND d) {
                shown = SendDlgItemMessageW(d, 1500, LB_GETCOUNT, 0, 0);
                editorplayer::Press(d, 1046); // Delete
                // Counted while the editor is still open: the list has already lost an entry,
                // though the file has not.
                left = SendDlgItemMessageW(d, 1500, LB_GETCOUNT, 0, 0);
                editorplayer::Press(d, IDCANCEL);
            },
            [&] { return Bind<VocEditFn>(module, "VocMaster_EditVoc")(master, &found, nullptr); }),
        0u);
    // With 25 articles in the file the list must show 25, and 24 after one Delete.
    EXPECT_EQ(shown, static_cast<LRESULT>(articles.size()));
    EXPECT_EQ(left, shown - 1);
    EXPECT_EQ(FileBytes(scratch.file("user.voc")), before);
    // Starts as true, so if the callback did not run the expectation below would fail and not pass
    // by accident.
    bool teaching = true;
    ASSERT_EQ(
        editorplayer::Run(
            [&](HWND d) {
                teaching = IsWindowEnabled(GetDlgItem(d, 1048)) ||
                           IsWindowEnabled(GetDlgItem(d, 1049)) ||
                           IsWindowEnabled(GetDlgItem(d, 1046));
                editorplayer::Press(d, IDCANCEL);
            },
            [&] { return Bind<VocEditFn>(module, "VocMaster_ViewVoc")(master, &found, nullptr); }),
        0u);
    EXPECT_FALSE(teaching);
    wchar_t count[32] = {};
    ASSERT_EQ(editorplayer::Run(
                  [&](HWND sheet) {
                      // The count is on a page, which is a dialog of its own inside the sheet, so
                      // the sheet is first asked for the window of its current page.
                      HWND page =
                          reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
                      GetDlgItemTextW(page, 1026, count, 32);
                      // Posted, so the callback returns before the sheet starts to close.
                      PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
                  },
                  [&] {
                      // No statistics record is passed in, so the number shown must come from the
                      // library's own reading of the file.
                      return Bind<VocPropertyFn>(module, "VocMaster_VocProperty")(
                          master, &found, nullptr, nullptr, 0, 0);
                  }),
              0u);
    EXPECT_EQ(std::wstring(count), std::to_wstring(articles.size()));
    EXPECT_EQ(Bind<VocTermFn>(module, "VocMaster_Term")(master), 0u);
}

// ---- the tracked heap's report, read as a debugger reads it ----

// The child host: the Teach and VocMaster sets in a host's order over ru.lex, then FreeLibrary,
// then its own marker line. It runs only as the child of the debugger case below, which names
// it with --gtest_also_run_disabled_tests; VELT_CHILD_HOST_LEAK makes it keep one manager.
constexpr char kChildMarker[] = "vocabkit child host: unloaded\n";

// A plain test without the fixture, because it has to unload the library itself and then still
// speak to the debugger. A fatal failure leaves before the marker is sent, which the parent
// notices as a missing marker.
TEST(ChildHost, DISABLED_WholeSequenceThenUnload) {
    if (!std::filesystem::exists(VELT_RU_LEX)) GTEST_SKIP() << "ru.lex is not built";
    velt::test::ScratchDir scratch;
    HMODULE module = LoadLibraryA(Windows(VELT_VOCABKIT_PATH).c_str());
    ASSERT_NE(module, nullptr);
    {
        // The inner block ends the life of the harness's core and of the requests before the
        // unload, so what the library reports at that point is its own.
        const std::string lex = Windows(VELT_RU_LEX);
        const uint8_t special[10] = {0, '-', 0x1F, 0x1E, 0x97, 0x96, 0x85, 0x0B, 0, 0};
        uint32_t handle = 0;
        ASSERT_EQ(Bind<TeachInitFn>(module, "TeachInit")(&handle, 0, special), 0);
        uint16_t langId = 0x0419;
        uint32_t mainId = 0, userId = 0;
        ASSERT_EQ(
            Bind<TeachOpenMdrFn>(module, "TeachOpenMdr")(handle, lex.c_str(), &langId, &mainId), 0);
        const std::string userPath = Windows(scratch.file("user.txt"));
        std::ofstream(userPath, std::ios::binary) << "";
        ASSERT_EQ(
            Bind<TeachOpenUdrFn>(module, "TeachOpenUdr")(handle, userPath.c_str(), &userId, 0), 0);
        const std::string word = Ansi(L"\x0445\x0435\x0439\x0442\x0435\x0440"); // хейтер
        tagTeachWordRequest request = {word.c_str(),
                                       static_cast<uint16_t>(word.size()),
                                       0,
                                       static_cast<uint16_t>(word.size()),
                                       1,
                                       1,
                                       &mainId,
                                       &userId};
        tagTeachWordInfo info = {};
        EXPECT_EQ(Bind<TeachCheckFn>(module, "TeachCheck")(handle, 0, &request, &info), 0);
        char buffer[256] = {};
        uint32_t resultIds[4] = {};
        tagTeachWordInfo result = {};
        result.buffer = buffer;
        result.capacity = sizeof buffer;
        result.ids = resultIds;
        result.idCapacity = 4;
        uint64_t owner[6] = {};
        // Needs no timer: the batch bit is set, so the word is added without a window. The delete
        // below then finds a word that the user dictionary really holds.
        EXPECT_EQ(
            Bind<TeachDlgFn>(module, "TeachAddDlg")(handle, &request, &result, 0, owner, 0x10002),
            0);
        const UINT_PTR closer = SetTimer(nullptr, 0, 500, &CloseThreadDialogs);
        EXPECT_EQ(
            Bind<TeachDlgFn>(module, "TeachDelDlg")(handle, &request, &result, 0, owner, 0x20000),
            0);
        KillTimer(nullptr, closer);
        EXPECT_EQ(Bind<TeachCloseFn>(module, "TeachCloseUdr")(handle, userId), 0);
        EXPECT_EQ(Bind<TeachCloseFn>(module, "TeachCloseMdr")(handle, mainId), 0);
        EXPECT_EQ(Bind<TeachTerminateFn>(module, "TeachTerminate")(handle, 0), 0);

        // The manager over two user dictionaries of ru.lex articles: merge, convert, the
        // statistics, the editor (cancelled) and the list's removal.
        RussianCore core;
        ASSERT_TRUE(core.Open());
        const std::vector<_VELT_Article> articles = MainArticles(core.manager, 20, 401);
        const std::string target = Windows(scratch.file("user.voc"));
        const std::string source = Windows(scratch.file("a.voc"));
        const std::string list = Windows(scratch.file("forms.txt"));
        // The first ten articles go to the target and the other ten to the source, so the merge
        // has something new to bring in.
        WriteUserDictionary(core.manager, target, {articles.begin(), articles.begin() + 10});
        WriteUserDictionary(core.manager, source, {articles.begin() + 10, articles.end()});
        SetTeachValue("SOFTWARE\\Tervalonic\\Teach\\1049", "Dictionary", lex);
        void* master = nullptr;
        const uint32_t made = Bind<VocInitFn>(module, "VocMaster_Init")(&master, 0x0419, 0x0419);
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tervalonic\\Teach\\1049");
        ASSERT_EQ(made, 0u);
        const velt::tagVocDescriptor targetVoc = Voc(target, 1), sourceVoc = Voc(source, 1);
        const velt::tagVocDescriptor listVoc = Voc(list, 2);
        const velt::tagVocDescriptor* sources[] = {&sourceVoc};
        EXPECT_EQ(
            Bind<VocMergeFn>(module, "VocMaster_MergeVocs")(master, &targetVoc, sources, 1, 1), 0u);
        tagVocStatInfo stat = {};
        EXPECT_EQ(Bind<VocStatFn>(module, "VocMaster_GetVocStatInfo")(master, &targetVoc, &stat),
                  0u);
        EXPECT_EQ(Bind<VocConvertFn>(module, "VocMaster_ConvertVoc")(master, &listVoc, &targetVoc),
                  0u);
        EXPECT_EQ(editorplayer::Run([](HWND d) { editorplayer::Press(d, IDCANCEL); },
                                    [&] {
                                        return Bind<VocEditFn>(module, "VocMaster_EditVoc")(
                                            master, &targetVoc, nullptr);
                                    }),
                  0u);
        EXPECT_EQ(Bind<VocOneFn>(module, "VocMaster_DeleteVoc")(master, &listVoc), 0u);
        EXPECT_EQ(Bind<VocTermFn>(module, "VocMaster_Term")(master), 0u);
        // The manager is made last and its only pointer is dropped without a release, so the run
        // with the leak differs from the other in this one object alone.
        if (std::getenv("VELT_CHILD_HOST_LEAK")) {
            void* kept = nullptr;
            EXPECT_EQ(
                Bind<CreateInstanceFn>(module, "DLL_CreateInstance")(nullptr, 26, &kept, 0, 0, 0),
                VELT_OK);
        }
    }
    ASSERT_TRUE(FreeLibrary(module));
    // Proves that the library is really out of the process and not just one reference lighter. Its
    // unload code has run by now, so a report from it would come before the marker.
    EXPECT_EQ(GetModuleHandleA("vocabkit.dll"), nullptr);
    OutputDebugStringA(kChildMarker);
}

// The debug strings of a child run of this program under this one as its debugger, and its exit
// code (-1 when it did not end in time).
struct DebuggedRun {
    std::vector<std::string> lines;
    DWORD exitCode = static_cast<DWORD>(-1);
};
// Starts this same program with only the child case selected, then serves its debug events until
// it exits. A process sends its debug strings to its debugger, so lines arrive in the order the
// child wrote them.
DebuggedRun RunChildUnderDebugger(bool leak) {
    DebuggedRun run;
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(self) +
                           L"\" --gtest_filter=ChildHost.DISABLED_WholeSequenceThenUnload"
                           L" --gtest_also_run_disabled_tests";
    // The child inherits this process's environment. It tests whether the variable exists, not its
    // value, so the run without a leak must remove it and not set it to 0.
    SetEnvironmentVariableA("VELT_CHILD_HOST_LEAK", leak ? "1" : nullptr);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child = {};
    // The command line is passed from a modifiable string, because CreateProcessW may write into
    // that buffer.
    const BOOL started =
        CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, DEBUG_ONLY_THIS_PROCESS,
                       nullptr, nullptr, &startup, &child);
    // Removed as soon as the child has its copy, also when the start failed, so that the next run
    // begins without it.
    SetEnvironmentVariableA("VELT_CHILD_HOST_LEAK", nullptr);
    EXPECT_TRUE(started) << GetLastError();
    if (!started) return run;
    const DWORD deadline = GetTickCount() + 120000;
    bool ended = false;
    // Ends only at the exit event. Even a child that was killed has to be followed to that event,
    // as it stays a debugged process until then.
    for (bool running = true; running;) {
        DEBUG_EVENT event = {};
        // The wait gives up after a second without an event, which is when the deadline of 120
        // seconds is looked at.
        if (!WaitForDebugEvent(&event, 1000)) {
            if (!ended && GetTickCount() > deadline) {
                ADD_FAILURE() << "the child did not end";
                TerminateProcess(child.hProcess, 1);
                // Keeps the failure and the kill from being repeated in the rounds that wait for
                // the exit event.
                ended = true;
            }
            continue;
        }
        DWORD status = DBG_CONTINUE;
        switch (event.dwDebugEventCode) {
        case OUTPUT_DEBUG_STRING_EVENT: {
            const OUTPUT_DEBUG_STRING_INFO& text = event.u.DebugString;
            // The event gives an address in the child's memory, so the text has to be copied over
            // from there. The buffer has the length the event states, and the line is then cut at
            // its first zero byte.
            std::string line(text.nDebugStringLength, '\0');
            SIZE_T read = 0;
            if (!text.fUnicode && ReadProcessMemory(child.hProcess, text.lpDebugStringData,
                                                    line.data(), line.size(), &read)) {
                line.resize(std::strlen(line.c_str()));
                run.lines.push_back(line);
            }
            break;
        }
        // Passing an exception back as not handled lets the child's own handlers see it, or lets
        // it end the child as it would without a debugger. Continuing over it would hide a crash.
        case EXCEPTION_DEBUG_EVENT:
            // The loader's breakpoint is the debugger's; every other exception is the child's.
            if (event.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT)
                status = DBG_EXCEPTION_NOT_HANDLED;
            break;
        case CREATE_PROCESS_DEBUG_EVENT:
            // The debugger receives an open file handle with this event and with each loaded
            // library and has to close it itself.
            if (event.u.CreateProcessInfo.hFile) CloseHandle(event.u.CreateProcessInfo.hFile);
            break;
        case LOAD_DLL_DEBUG_EVENT:
            if (event.u.LoadDll.hFile) CloseHandle(event.u.LoadDll.hFile);
            break;
        case EXIT_PROCESS_DEBUG_EVENT:
            run.exitCode = event.u.ExitProcess.dwExitCode;
            running = false;
            break;
        }
        // The child stands still from the moment an event is reported until this call, so each
        // event must be answered, the ignored ones too.
        ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
    }
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    return run;
}

// The child's marker arrives after the unload, so its earlier lines are all there is: after the
// whole sequence no "[Teach]" line (a leak or a damaged block) came; a manager kept alive shows
// that such a line would have come through the same channel.
TEST_F(Vocabkit, UnderADebuggerTheUnloadedLibraryReportsNothing) {
    if (!std::filesystem::exists(VELT_RU_LEX)) GTEST_SKIP() << "ru.lex is not built";
    // The quiet run is only worth something together with the other: silence could also mean that
    // the reports do not reach the debugger.
    for (const bool leak : {false, true}) {
        SCOPED_TRACE(leak ? "a manager kept" : "everything given back");
        const DebuggedRun run = RunChildUnderDebugger(leak);
        EXPECT_EQ(run.exitCode, 0u) << "the child's own expectations";
        // The number of lines stands for a marker not found, since it is no valid index; the
        // assertion after the loop tests for just that.
        size_t marker = run.lines.size(), teach = 0;
        std::string first;
        for (size_t i = 0; i < run.lines.size(); ++i) {
            if (run.lines[i] == kChildMarker) marker = i;
            // The counter goes up only for lines that carry the tag, and only the first of them is
            // kept, because the headline is expected before the blocks.
            if (run.lines[i].find("[Teach]") != std::string::npos && teach++ == 0)
                first = run.lines[i];
        }
        ASSERT_LT(marker, run.lines.size()) << "no marker line among " << run.lines.size();
        EXPECT_EQ(marker + 1, run.lines.size()) << "the marker is the last line";
        if (leak) {
            EXPECT_EQ(first, "[Teach] Memory leak detected...\n");
            EXPECT_GE(teach, 2u) << "the leak line and a block";
        } else {
            std::string all;
            for (const std::string& line : run.lines)
                all += line;
            // Prints the whole output on failure, since the lines around a report tell which block
            // it was.
            EXPECT_EQ(teach, 0u) << all;
        }
    }
}

// A large word list goes to the system folder's notepad through the export: a notepad.exe
// planted in the host's own folder and in its current folder never runs.
std::wstring ImageOfWindow(HWND window) {
    DWORD id = 0;
    GetWindowThreadProcessId(window, &id);
    // Asks for the smallest right that still allows the image path to be read. If the process
    // cannot be opened the result is empty, which equals no path and so fails the comparison.
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
    if (!process) return L"";
    wchar_t image[MAX_PATH] = {};
    DWORD size = MAX_PATH;
    if (!QueryFullProcessImageNameW(process, 0, image, &size)) image[0] = L'\0';
    CloseHandle(process);
    return image;
}
HWND NotepadTitled(const char* part) {
    // Carries the title to look for and the window found through the callback's one data
    // parameter, as a lambda used as a callback cannot capture.
    struct Search {
        const char* part;
        HWND found;
    } search = {part, nullptr};
    // Goes through the top-level windows of the desktop, not of this thread, because Notepad is
    // another process.
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            char title[256] = {}, name[32] = {};
            GetWindowTextA(window, title, sizeof title);
            GetClassNameA(window, name, sizeof name);
            // Both must agree: the title alone could belong to another program that shows the same
            // file name.
            if (std::strstr(title, s->part) && std::strcmp(name, "Notepad") == 0) {
                s->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

TEST_F(Vocabkit, ALargeListOpensInTheSystemNotepadNeverAPlantedOne) {
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    const std::wstring real = std::wstring(system) + L"\\notepad.exe";
    wchar_t own[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, own, MAX_PATH);
    std::wstring hostFolder = own;
    // Cuts the program's path at its last backslash, which leaves the folder without one.
    hostFolder.resize(hostFolder.find_last_of(L'\\'));
    const std::string folder = Windows(scratch.path().string());
    wchar_t previous[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, previous);
    ASSERT_TRUE(SetCurrentDirectoryA(folder.c_str()));
    std::vector<std::wstring> planted;
    for (const std::wstring& where : {hostFolder, std::wstring(folder.begin(), folder.end())}) {
        const std::wstring copy = where + L"\\notepad.exe";
        // The planted files are copies of the real Notepad, so a wrong one would open with the
        // same title and class and only its path would give it away. Only copies that succeeded
        // are noted, and just those are deleted at the end.
        if (CopyFileW(real.c_str(), copy.c_str(), FALSE)) planted.push_back(copy);
    }
    EXPECT_EQ(planted.size(), 2u);
    const std::string list = Windows(scratch.file("biglist.txt"));
    // 40000 bytes make the list too large for the library's own editor, which opened the short
    // list in the earlier case.
    std::ofstream(list, std::ios::binary) << std::string(40000, 'a');
    void* master = nullptr;
    ASSERT_EQ(Bind<VocInitFn>(module, "VocMaster_Init")(&master, 0, 0), 0u);
    const velt::tagVocDescriptor listVoc = Voc(list, 2);
    // The export returns as soon as Notepad is started and does not wait for it to be closed, so
    // its window may not exist yet.
    EXPECT_EQ(Bind<VocEditFn>(module, "VocMaster_EditVoc")(master, &listVoc, nullptr), 0u);
    HWND notepad = nullptr;
    // Looks every 50 ms for up to 300 times, which gives Notepad about 15 seconds to appear.
    for (int i = 0; i < 300 && !notepad; ++i) {
        Sleep(50);
        notepad = NotepadTitled("biglist");
    }
    ASSERT_NE(notepad, nullptr);
    const std::wstring image = ImageOfWindow(notepad);
    // Compares without regard to case, because Windows paths may differ in case and still name the
    // same file.
    EXPECT_EQ(CompareStringOrdinal(image.c_str(), -1, real.c_str(), -1, TRUE), CSTR_EQUAL)
        << "started: " << std::string(image.begin(), image.end());
    DWORD process = 0;
    GetWindowThreadProcessId(notepad, &process);
    // Opened before the close is posted, so that the handle still refers to this process once it
    // has ended and its id is free again.
    HANDLE started = OpenProcess(SYNCHRONIZE, FALSE, process);
    PostMessageW(notepad, WM_CLOSE, 0, 0);
    if (started) {
        // Waits for the process to end, so that it no longer uses the list or its folder when the
        // scratch directory goes.
        WaitForSingleObject(started, 10000);
        CloseHandle(started);
    }
    EXPECT_EQ(Bind<VocTermFn>(module, "VocMaster_Term")(master), 0u);
    // A folder that is some process's current directory cannot be removed, so the test steps out
    // of the scratch folder before the fixture clears it.
    SetCurrentDirectoryW(previous);
    for (const std::wstring& copy : planted)
        DeleteFileW(copy.c_str());
}

// ---- kind 103 through the locator ----

constexpr char kTeachKey[] = "SOFTWARE\\Tervalonic\\Teach\\1049";

void SetText(const char* name, const std::string& text) {
    SetTeachValue(kTeachKey, name, text);
}

// Registers the library and the dictionary for Russian and does not load the library itself: the
// locator has to find and load it from the registered path, and the case can check that its last
// release unloads it.
class HostTeachObject : public ::testing::Test {
protected:
    void SetUp() override {
        lex_ = VELT_RU_LEX;
        if (!std::filesystem::exists(lex_)) GTEST_SKIP() << "ru.lex is not built (./build.sh dict)";
        // Starts from an empty key, so values left by an interrupted run cannot mix with the two
        // set here.
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, kTeachKey);
        SetText("Engine", Windows(VELT_VOCABKIT_PATH));
        SetText("Dictionary", Windows(lex_));
    }
    void TearDown() override { RegDeleteKeyA(HKEY_LOCAL_MACHINE, kTeachKey); }

    std::string lex_;
    velt::test::ScratchDir scratch;
};

TEST_F(HostTeachObject, KindOneHundredThreeInAHostsOrder) {
    CSYS_ITeach* teach = nullptr;
    ASSERT_EQ(CreateSysTeach(nullptr, &teach, 0x0419, 0x0419, 0), VELT_OK);
    ASSERT_NE(teach, nullptr);
    // Making the object is enough to load the library; Init and Open come after.
    EXPECT_NE(GetModuleHandleA("vocabkit.dll"), nullptr);
    ASSERT_EQ(teach->Init(), VELT_OK);
    ASSERT_EQ(teach->Open(nullptr), VELT_OK); // the registration's dictionary

    // Interface 27: the morphology of the dictionary's language, which analyses стол.
    void* out = nullptr;
    ASSERT_EQ(teach->QueryInterface(27, &out), VELT_OK);
    ASSERT_NE(out, nullptr);
    CVELT_IMorf* morf = static_cast<CVELT_IMorf*>(static_cast<CVELT_IUnknown*>(out));
    CVELT_IEnum* forms = nullptr;
    ASSERT_EQ(morf->EnumForms(velt::test::RusText("стол").c_str(), 0, &forms), VELT_OK);
    ASSERT_NE(forms, nullptr);
    // What was taken from the teach object is released before the object is closed.
    forms->Release();
    morf->Release();

    // Starts at 5, so the 0 below must have been written by the call.
    uint64_t count = 5;
    EXPECT_EQ(teach->GetAddResult(nullptr, &count), VELT_OK);
    EXPECT_EQ(count, 0u);

    // A user dictionary in the host's list: the library runs the dialogs in the host's
    // automatic modes. An unknown word either goes in unasked or the add dialog shows until
    // the user closes it (a timer plays the user); the delete dialog then leaves no reading of
    // it in the file, and a word it does not hold gives nothing to delete.
    const std::string user = scratch.file("user.txt");
    // The file starts with a header line that names the language in decimal: 1049 is 0x0419.
    std::ofstream(Windows(user), std::ios::binary) << "#LID 1049\r\n";
    const std::string before = FileBytes(user);
    const std::string userPath = Windows(user);
    // The type stays 0 from the initialisation, so the library has to recognise the word list by
    // itself. The path string is a variable because the descriptor only points to it.
    velt::tagVocDescriptor descriptor = {};
    descriptor.size = sizeof descriptor;
    descriptor.path = userPath.c_str();
    const velt::tagVocDescriptor* listed[] = {&descriptor};
    tagTeachDicList list = {1, 0, listed};
    const std::string word = Ansi(L"\x0445\x0435\x0439\x0442\x0435\x0440"); // хейтер
    const UINT_PTR closer = SetTimer(nullptr, 0, 1500, &CloseThreadDialogs);
    g_dialogsClosed = 0;
    const tagVELTErrorCode added = teach->AddDlg(&list, word.c_str(), nullptr, 0);
    // 72 is the answer after the user closed the dialog. Both outcomes are accepted, and only the
    // second one promises that the file is unchanged.
    EXPECT_TRUE(added == VELT_OK || added == 72) << added;
    if (added == 72) {
        EXPECT_GE(g_dialogsClosed, 1);
        EXPECT_EQ(FileBytes(user), before);
    }
    // Has to answer success in both cases, whether the word went in above or was never there.
    EXPECT_EQ(teach->DelDlg(&list, word.c_str(), nullptr, 0), VELT_OK);
    EXPECT_EQ(FileBytes(user).find(word), std::string::npos);
    KillTimer(nullptr, closer);
    count = 5;
    EXPECT_EQ(teach->GetAddResult(nullptr, &count), VELT_OK);
    EXPECT_EQ(count, 0u);

    // The mirror of the opening: Close undoes Open, Term undoes Init, and Release gives up the
    // object.
    EXPECT_EQ(teach->Close(), VELT_OK);
    EXPECT_EQ(teach->Term(), VELT_OK);
    EXPECT_EQ(teach->Release(), 0u);
    // The last release lets go of the library as well. This holds because the fixture has no
    // module handle of its own to keep it loaded.
    EXPECT_EQ(GetModuleHandleA("vocabkit.dll"), nullptr);
}

} // namespace
