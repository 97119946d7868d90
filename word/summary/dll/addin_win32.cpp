// wdAutoOpen and wdAutoRemove, and the routing of the Word operations (addin.h). The first open
// registers the control classes and loads the nine bitmaps; a first open that fails gives all of
// it back, so that Word's next try can register them again.
#include "word/summary/dll/addin.h"

#include <cstdlib>
#include <cstring>

#include "base/component.h"
#include "base/suitekey.h"
#include "base/platform/registry_win32.h"
#include "base/ui/module.h"
#include "word/layer/addincaller.h"
#include "word/layer/api/wordcommand.h"
#include "word/layer/dlgtemplate.h"
#include "word/layer/wordbasicobject.h"
#include "word/summary/controls/controls.h"

namespace summaryaddin {

namespace {

AddInState g_state;

// The macro's description and the menu item, in code page 1251 (the code page set at the open):
// "Создает аннотацию активного документа", "ВЕЛТ А&ннотация...".
constexpr char kMacroDescription[] =
    "\xD1\xEE\xE7\xE4\xE0\xE5\xF2 \xE0\xED\xED\xEE\xF2\xE0\xF6\xE8\xFE "
    "\xE0\xEA\xF2\xE8\xE2\xED\xEE\xE3\xEE \xE4\xEE\xEA\xF3\xEC\xE5\xED\xF2\xE0";
constexpr char kMenuItemText[] = "\xC2\xC5\xCB\xD2 \xC0&\xED\xED\xEE\xF2\xE0\xF6\xE8\xFF...";
constexpr uint16_t kMenuNameSize = 128;

constexpr const char* kOptionBitmapNames[kOptionBitmaps] = {"SUM_HIGHLIGHT", "SUM_HIDDEN",
                                                            "SUM_TOP", "SUM_NEW"};
constexpr const char* kBarBitmapNames[kBarBitmaps] = {"HIGHLIGHT_BMP", "HIDDEN_BMP", "KEY_BMP",
                                                      "PREVIOUS_BMP", "NEXT_BMP"};

bool LoadBitmaps(HINSTANCE instance, const char* const* names, HBITMAP* out, int count) {
    bool all = true;
    for (int i = 0; i < count; ++i) {
        out[i] = LoadBitmapA(instance, names[i]);
        all = all && out[i] != nullptr;
    }
    return all;
}

void DeleteBitmaps(HBITMAP* bitmaps, int count) {
    for (int i = 0; i < count; ++i) {
        if (bitmaps[i]) DeleteObject(bitmaps[i]);
        bitmaps[i] = nullptr;
    }
}

// What the first open makes and the last remove gives back; unregistering a class that was never
// registered changes nothing.
void ReleaseResources() {
    HINSTANCE instance = GetAddInInstance();
    RemoveAddInDialogFont();
    UnregisterIconButtonClass(instance);
    UnregisterPercentControlClass(instance);
    DeleteBitmaps(g_state.barBitmaps, kBarBitmaps);
    UnregisterBmpRadioButtonClass(instance);
    SetOptionsDialogBitmaps(nullptr);
    DeleteBitmaps(g_state.optionBitmaps, kOptionBitmaps);
}

bool MakeResources() {
    HINSTANCE instance = GetAddInInstance();
    (void)RegisterAddInDialogFont(); // without it the dialogs keep their templates' font
    if (!RegisterBmpRadioButtonClass(instance)) return false;
    if (!LoadBitmaps(instance, kOptionBitmapNames, g_state.optionBitmaps, kOptionBitmaps))
        return false;
    SetOptionsDialogBitmaps(g_state.optionBitmaps);
    if (!RegisterIconButtonClass(instance) || !RegisterPercentControlClass(instance)) return false;
    return LoadBitmaps(instance, kBarBitmapNames, g_state.barBitmaps, kBarBitmaps);
}

// A new object for this open; the earlier one goes only once the new one exists.
bool TakeWordObject() {
    CVELT_IWordBasic* word = nullptr;
    if (CreateWordBasicForVersion(nullptr, &word) != VELT_OK || !word) {
        ReleaseAndClear(&word);
        return false;
    }
    ReleaseAndClear(&g_state.word);
    g_state.word = word;
    return true;
}

// Routes an operation: the host's, else the Word object's, else 5003.
template <class Host, class Word> int16_t Route(Host host, Word word) {
    if (g_state.host) return host(*g_state.host);
    if (g_state.word) return word(*g_state.word);
    return worderror::NoDispatcher;
}

// An operation the host has no entry for: with a host nothing is done and the answer is 0.
template <class Word> int16_t RouteWordOnly(Word word) {
    if (g_state.host) return worderror::Ok;
    if (g_state.word) return word(*g_state.word);
    return worderror::NoDispatcher;
}

int32_t OpenFailed() {
    // Nothing of a failed first open stays: not the classes, not the object.
    if (g_state.openCount == 0) {
        ReleaseResources();
        ReleaseAndClear(&g_state.word);
    }
    return 0;
}

constexpr char kDialogFace[] = "Velt SSerif Cyr";
constexpr int32_t kDialogPoints = 8;

void BroadcastFontChange() {
    SendMessageTimeoutA(HWND_BROADCAST, WM_FONTCHANGE, 0, 0, SMTO_ABORTIFHUNG, 1000, nullptr);
}

// The font file's path from the summary key, or false.
bool DialogFontPath(char (&path)[MAX_PATH]) {
    DWORD size = static_cast<DWORD>(sizeof(path) - sizeof(kDialogFontFile) - 1);
    DWORD type = 0;
    if (ReadRegistryValue(HKEY_LOCAL_MACHINE, SuiteKey({"Summary"}).c_str(), kFontFolderValue, path,
                          &size, &type) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return false;
    path[size < sizeof(path) ? size : sizeof(path) - 1] = '\0';
    size_t length = std::strlen(path);
    if (length == 0) return false;
    if (path[length - 1] != '\\') path[length++] = '\\';
    std::memcpy(path + length, kDialogFontFile, sizeof(kDialogFontFile));
    return true;
}

} // namespace

int32_t RegisterAddInDialogFont() {
    AddInDialogFont& record = g_state.dialogFont;
    record = AddInDialogFont{kDialogPoints, nullptr, kDialogFace, nullptr};
    char path[MAX_PATH] = {};
    if (!DialogFontPath(path) || AddFontResourceA(path) == 0) return 0;
    record.path = _strdup(path);
    if (!record.path) {
        RemoveFontResourceA(path); // nothing would remove it later
        return 0;
    }
    HDC screen = GetDC(nullptr);
    const int perInch = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen) ReleaseDC(nullptr, screen);
    record.font = CreateFontA(-MulDiv(kDialogPoints, perInch, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0,
                              RUSSIAN_CHARSET, 0, 0, 0, 0, kDialogFace);
    if (!record.font) return 0;
    BroadcastFontChange();
    return 1;
}

void RemoveAddInDialogFont() {
    AddInDialogFont& record = g_state.dialogFont;
    bool removed = false;
    if (record.font) removed = DeleteObject(record.font) != FALSE;
    if (record.path) {
        removed = RemoveFontResourceA(record.path) != FALSE;
        std::free(record.path);
    }
    if (removed) BroadcastFontChange();
    record = AddInDialogFont{};
}

void ReportSummaryError(int32_t addInError, int16_t wordError) {
    // The box's answer is OK, the only button.
    (void)ShowSummaryError(GetActiveWindow(), addInError, wordError, g_state.dialogFont.font);
}

AddInState& State() {
    return g_state;
}

HINSTANCE GetAddInInstance() {
    return GetModuleInstance();
}

int32_t IsWordRussian() {
    uint16_t language = 0;
    return GetLanguage(&language) == worderror::Ok && language == kRussian ? 1 : 0;
}

int16_t SetCodePage(uint32_t codePage) {
    return Route([&](CAddInBasicCaller& h) { return h.SetCodePage(codePage); },
                 [&](CVELT_IWordBasic& w) {
                     (void)w.SetCodePage(codePage); // answers the code page it replaced
                     return worderror::Ok;
                 });
}

int16_t GetLanguage(uint16_t* out) {
    return Route([&](CAddInBasicCaller& h) { return h.GetLanguage(out); },
                 [&](CVELT_IWordBasic& w) { return w.GetLanguage(out); });
}

int16_t GetVersion(uint16_t* out) {
    return Route([&](CAddInBasicCaller& h) { return h.GetVersion(out); },
                 [&](CVELT_IWordBasic& w) { return w.GetVersion(out); });
}

int16_t GetMenuName(int16_t menuCode, char* buffer, uint16_t size) {
    return RouteWordOnly(
        [&](CVELT_IWordBasic& w) { return w.GetMenuName(menuCode, buffer, size); });
}

int16_t AddMacroCommand(int16_t context, const char* name, const char* description) {
    return RouteWordOnly(
        [&](CVELT_IWordBasic& w) { return w.AddMacroCommand(context, name, description); });
}

int16_t AddMenuItem(int16_t context, const char* menu, const char* macro, const char* item,
                    int16_t position, int16_t menuType) {
    return RouteWordOnly([&](CVELT_IWordBasic& w) {
        return w.AddMenuItem(context, menu, macro, item, position, menuType);
    });
}

int16_t GetWordWindow(intptr_t* out) {
    if (!g_state.host && !g_state.word) {
        *out = reinterpret_cast<intptr_t>(GetFocus());
        return worderror::Ok;
    }
    return Route([&](CAddInBasicCaller& h) { return h.GetWordWindow(out); },
                 [&](CVELT_IWordBasic& w) { return w.GetWordWindow(out); });
}

} // namespace summaryaddin

using namespace summaryaddin;

extern "C" int32_t wdAutoOpen(int16_t context) {
    AddInState& state = State();
    state.platformKind = dlgtemplate::GetWindowsPlatformKind();
    state.context = context;
    if (!state.host && !TakeWordObject()) return OpenFailed();
    state.russianWord = IsWordRussian();
    (void)SetCodePage(1251); // the object's answer is no error; a host's has no effect to lose
    if (GetVersion(&state.wordVersion) != worderror::Ok) state.wordVersion = 0;
    char menu[kMenuNameSize] = {};
    // An unread name leaves the menu empty, and Word then refuses the item below.
    (void)GetMenuName(kToolsMenu, menu, kMenuNameSize);
    (void)AddMacroCommand(context, kMacroName, kMacroDescription); // Word keeps an earlier one
    if (AddMenuItem(context, menu, kMacroName, kMenuItemText, kMenuItemPosition, 0) !=
        worderror::Ok)
        return OpenFailed();
    if (state.openCount == 0 && !MakeResources()) return OpenFailed();
    ++state.openCount;
    return 1;
}

extern "C" int32_t wdAutoRemove() {
    AddInState& state = State();
    if (state.openCount > 0) --state.openCount;
    if (state.openCount == 0) {
        ReleaseResources();
        // The object serves every open still counted; the last remove lets it go.
        if (!state.host) ReleaseAndClear(&state.word);
    }
    return 0;
}
