// Replace All «дом» → «здание» on Word's road, end to end under Wine: formsearch.wll loaded by its
// full path, the stand-in's document holding the Russian fortunes of the Debian package
// fortunes-ru, the dialog driven by window messages (where a hit offers several forms the first
// is taken). Prints the replacements and words per second of each run; a later run goes on with
// the same search (its field begins with the last hit), so its count adds up. Run by hand from the
// win64 build tree with the suite's Wine prefix:
//   wine formsearch_wll_bench.exe [runs]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "testsupport/cp1251text.h"
#include "testsupport/dialogscript.h"
#include "testsupport/winepath.h"
#include "testsupport/wordstand/wordcall.h"
#include "testsupport/wordstand/wordhost.h"
#include "testsupport/wordstand/wordstand.h"

namespace {

constexpr const char* kNormalKey =
    "Software\\Tervalonic\\Velt\\10.0\\Proofing Tools\\Spelling\\1049\\Normal";

std::string FortunesText() {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry :
         std::filesystem::directory_iterator(Windows("/usr/share/games/fortunes/ru"), error)) {
        const std::string name = entry.path().filename().string();
        const auto ends = [&](const char* tail) {
            const std::string t = tail;
            return name.size() >= t.size() &&
                   name.compare(name.size() - t.size(), t.size(), t) == 0;
        };
        if (entry.is_regular_file() && !ends(".u8") && !ends(".dat")) files.push_back(entry);
    }
    std::sort(files.begin(), files.end());
    std::string text;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        text.append(std::istreambuf_iterator<char>(in), {});
    }
    return text;
}

void Pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

HWND FindDialog() {
    HWND found = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM data) -> BOOL {
            if (GetDlgItem(window, 999) && GetDlgItem(window, 997)) {
                *reinterpret_cast<HWND*>(data) = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// Presses the button; true when a message box came (the run's end), which is answered No or OK.
bool Click(HWND dialog, int id) {
    bool boxed = false;
    velt::test::DialogScript script;
    script.steps.push_back([&](HWND box) {
        if (GetDlgItem(box, 999)) return false;
        boxed = true;
        PostMessageW(box, WM_COMMAND, GetDlgItem(box, IDNO) ? IDNO : IDOK, 0);
        return false;
    });
    velt::test::RunDialogScript(&script, 600000, 20, [&] {
        SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
        return 0;
    });
    Pump();
    return boxed;
}

void SetField(HWND dialog, int id, const std::u16string& text) {
    HWND field = GetDlgItem(dialog, id);
    if (id == 997) field = FindWindowExW(field, nullptr, L"Edit", nullptr);
    SetWindowTextW(field, reinterpret_cast<const wchar_t*>(text.c_str()));
    if (id == 997)
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(997, CBN_EDITCHANGE),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, 997)));
    Pump();
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const std::string utf8 = FortunesText();
    const std::string lex = Windows(VELT_RU_LEX);
    if (utf8.empty() || GetFileAttributesA(lex.c_str()) == INVALID_FILE_ATTRIBUTES) {
        std::printf("ru.lex or the fortunes-ru text is missing\n");
        return 2;
    }
    std::u16string text = wordstand::FromBytes(velt::test::Cp1251(utf8), 1251);
    std::replace(text.begin(), text.end(), u'\n', u'\r');
    text += u'\r';
    int64_t words = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if (wordstand::IsWordChar(text[i]) && (i == 0 || !wordstand::IsWordChar(text[i - 1])))
            ++words;
    if (RegSetKeyValueA(HKEY_LOCAL_MACHINE, kNormalKey, "Dictionary", REG_SZ, lex.c_str(),
                        static_cast<DWORD>(lex.size() + 1)) != ERROR_SUCCESS)
        return 2;
    const std::u16string search = wordstand::FromBytes(velt::test::Cp1251("дом"), 1251);
    const std::u16string replacement = wordstand::FromBytes(velt::test::Cp1251("здание"), 1251);
    int rc = 0;
    {
        wordstand::WordStand stand;
        wordstand::WordStand::Scope scope(stand);
        stand.versionText = u"9.0";
        wordstand::WordHost host(VELT_FORMSEARCH_WLL);
        if (!host.Loaded() || host.AutoOpen(21) != 1 || host.RunMacro("VeltReplace") != 0) {
            std::printf("formsearch.wll did not open\n");
            rc = 1;
        }
        Pump();
        HWND dialog = FindDialog();
        for (int run = 0; rc == 0 && run < runs; ++run) {
            stand.SetText(text);
            stand.Doc().selection = {0, 0};
            SetField(dialog, 999, search);
            SetField(dialog, 997, replacement);
            LARGE_INTEGER start, end, frequency;
            QueryPerformanceFrequency(&frequency);
            QueryPerformanceCounter(&start);
            int stops = 0;
            while (!Click(dialog, 995)) {
                // A hit with several forms: the first, as the user picks one.
                HWND box = GetDlgItem(dialog, 997);
                SendMessageW(box, CB_SETCURSEL, 0, 0);
                SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(997, CBN_SELCHANGE),
                             reinterpret_cast<LPARAM>(box));
                SendMessageW(box, CB_SHOWDROPDOWN, FALSE, 0);
                ++stops;
            }
            QueryPerformanceCounter(&end);
            const double seconds =
                static_cast<double>(end.QuadPart - start.QuadPart) / frequency.QuadPart;
            wchar_t status[64] = {};
            GetDlgItemTextW(dialog, 986, status, 64);
            const std::u16string shown(status, status + wcslen(status));
            const std::string label = wordstand::ToBytes(shown, 1251);
            const int replaced = std::atoi(label.c_str() + label.find_last_of(' ') + 1);
            std::printf("run %d: %.1f ms, %d replacements (%d stops), %lld words; %.0f "
                        "replacements/s, %.0f words/s\n",
                        run + 1, seconds * 1000, replaced, stops, static_cast<long long>(words),
                        replaced / seconds, words / seconds);
        }
        if (host.Loaded()) (void)host.AutoRemove(); // the window goes before the library
    }
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, kNormalKey);
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, kNormalKey);
    return rc;
}
