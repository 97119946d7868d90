// The dialog loader; see dlgloader.h.
#include "word/layer/dlgloader.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "base/ui/drawing.h"
#include "word/layer/dlgtemplate.h"

namespace dlgloader {
namespace {

// Creates modal and modeless dialogs from a patched copy of their resource: the 3D look, typeface
// and control numbers go into the copy, and the dialog manager then builds the window from it. For
// a font, or on the 95/98 family, DialogTemplateSubclassProc stands in as the dialog procedure up
// to WM_INITDIALOG, applies the fixups that need live windows and hands the window to the caller's
// procedure. g_context brings it the data, since the one creation parameter belongs to the caller.
// A template that cannot be copied or parsed runs from the resource.
const DialogTemplateContext* g_context = nullptr;
OsVersionSource g_versionSource = nullptr;

// Asks the source anew on each call, so a changed source counts from the next dialog on.
int32_t PlatformKind() {
    return dlgtemplate::GetWindowsPlatformKind(g_versionSource ? g_versionSource
                                                               : VeltGetOsVersion);
}

// Answers 0 to everything: the dialog manager's default while the fixups run.
INT_PTR CALLBACK NothingProc(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}

// A modal run gives the dialog's result, a modeless one its window handle carried as INT_PTR,
// which the CreateDialog functions cast back.
INT_PTR RunFromResource(HINSTANCE module, const char* name, HWND owner, DLGPROC procedure,
                        LPARAM parameter, bool modal) {
    if (modal) return DialogBoxParamA(module, name, owner, procedure, parameter);
    return reinterpret_cast<INT_PTR>(CreateDialogParamA(module, name, owner, procedure, parameter));
}

// The length of -1 converts up to and including the terminator. A text that needs more than 513
// bytes with it makes the call answer 0 and comes back empty, not cut.
std::string Narrow(const std::u16string& text, UINT codePage) {
    char buffer[513] = {};
    const int n = WideCharToMultiByte(codePage, 0, reinterpret_cast<const wchar_t*>(text.c_str()),
                                      -1, buffer, sizeof buffer, nullptr, nullptr);
    if (n <= 0) return {};
    buffer[sizeof buffer - 1] = '\0';
    return buffer;
}

} // namespace

// Windows gives the code page as decimal text: language 1049 yields "1251" and so 1251. On failure
// the answer is 0, which WideCharToMultiByte takes as the system's ANSI code page.
UINT GetLocaleAnsiCodePage(uint16_t language) {
    char digits[5] = {};
    if (GetLocaleInfoA(MAKELCID(language, SORT_DEFAULT), LOCALE_IDEFAULTANSICODEPAGE, digits,
                       sizeof digits) == 0) {
        return 0;
    }
    return static_cast<UINT>(std::strtoul(digits, nullptr, 10));
}

// The caller owns the returned block, which comes back unlocked, and frees it with GlobalFree. The
// size reported is the resource's own length without the spare bytes; it stays 0 on every failure.
HGLOBAL LoadTemplateCopy(HINSTANCE module, const char* name, const char* type, size_t* size,
                         size_t spare) {
    *size = 0;
    HRSRC found = FindResourceA(module, name, type);
    if (found == nullptr) return nullptr;
    const DWORD length = SizeofResource(module, found);
    HGLOBAL loaded = LoadResource(module, found);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (bytes == nullptr || length == 0) return nullptr;
    // A resource's memory is not for writing, so the patches need a block of their own. Zero
    // filling gives the spare bytes behind the template a defined content.
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, length + spare);
    void* target = copy ? GlobalLock(copy) : nullptr;
    if (target == nullptr) {
        if (copy != nullptr) GlobalFree(copy);
        return nullptr;
    }
    std::memcpy(target, bytes, length);
    GlobalUnlock(copy);
    *size = length;
    return copy;
}

void ConvertTemplateTexts(HWND window, const uint8_t* dialogTemplate, size_t size, UINT codePage) {
    const dlgtemplate::TemplateTexts texts = dlgtemplate::ReadTemplateTexts(dialogTemplate, size);
    if (!texts.parsed) return;
    SetWindowTextA(window, Narrow(texts.title, codePage).c_str());
    // Each text goes to the control found by its identifier, so controls that share one would all
    // write to the same window.
    for (const dlgtemplate::ItemText& item : texts.items)
        SetDlgItemTextA(window, static_cast<int>(item.id), Narrow(item.text, codePage).c_str());
}

void ApplyTemplateFixups(HWND window, const DialogTemplateContext& context) {
    if (context.dialogTemplate != nullptr && context.platformKind == dlgtemplate::kPlatformWin9x) {
        ConvertTemplateTexts(window, context.dialogTemplate, context.templateSize,
                             context.codePage);
    }
    if (context.font != nullptr) (void)SetFontOnChildren(window, context.font); // best effort
}

// Messages that arrive before WM_INITDIALOG, such as WM_SETFONT, are passed on too. After the
// handover the dialog manager calls the caller's procedure directly and no longer comes through
// here.
INT_PTR CALLBACK DialogTemplateSubclassProc(HWND window, UINT message, WPARAM first,
                                            LPARAM second) {
    const DialogTemplateContext* context = g_context;
    if (context == nullptr || context->procedure == nullptr) return 0;
    const DLGPROC procedure = context->procedure;
    if (message == WM_INITDIALOG) {
        // The fixups send messages to the dialog itself, for example WM_SETTEXT for its title.
        // Without this swap the caller's procedure would get them before its WM_INITDIALOG.
        SetWindowLongPtrA(window, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(NothingProc));
        ApplyTemplateFixups(window, *context);
        SetWindowLongPtrA(window, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(procedure));
    }
    // WM_INITDIALOG is forwarded after the fixups, so the caller's procedure finds texts and font
    // in place, and its answer about the focus goes back to the dialog manager.
    return CallWindowProcA(reinterpret_cast<WNDPROC>(reinterpret_cast<void*>(procedure)), window,
                           message, first, second);
}

INT_PTR RunDialogTemplate(HINSTANCE module, const char* name, HWND owner, DLGPROC procedure,
                          LPARAM parameter, HFONT font, const char* typeface, uint16_t pointSize,
                          bool modal, UINT codePage) {
    size_t size = 0;
    HGLOBAL copy = LoadTemplateCopy(module, name, reinterpret_cast<const char*>(RT_DIALOG), &size,
                                    kTemplateSpareBytes);
    auto* bytes = copy ? static_cast<uint8_t*>(GlobalLock(copy)) : nullptr;
    dlgtemplate::Layout layout;
    if (bytes == nullptr || !dlgtemplate::ReadLayout(bytes, size, &layout)) {
        if (bytes != nullptr) GlobalUnlock(copy);
        if (copy != nullptr) GlobalFree(copy);
        return RunFromResource(module, name, owner, procedure, parameter, modal);
    }
    const int32_t kind = PlatformKind();
    // The layout describes the template before its typeface changes. This use has to come first,
    // because a new name can move the items and make firstItem outdated.
    dlgtemplate::SetThreeDimensionalLook(bytes, layout, kind);
    // Either value can be given alone; a null or empty name together with point size 0 leaves the
    // template's font as it is.
    if ((typeface != nullptr && typeface[0] != '\0') || pointSize != 0) {
        (void)dlgtemplate::ReplaceTemplateFont(bytes, size, typeface, pointSize,
                                               GlobalSize(copy) - size); // a refusal keeps it
    }
    // The subclass procedure only for a dialog with a procedure of its own.
    const bool subclass = procedure != nullptr && (kind == dlgtemplate::kPlatformWin9x || font);
    // The size includes the spare bytes because a longer typeface name pushes the items into them;
    // the walk still ends at the template's item count.
    DialogTemplateContext context{procedure, font, bytes, size + kTemplateSpareBytes,
                                  codePage,  kind};
    if (subclass && kind == dlgtemplate::kPlatformWin9x) {
        (void)dlgtemplate::RenumberUnnamedControls(bytes, size); // a template that parsed
    }
    const DLGPROC run = subclass ? DialogTemplateSubclassProc : procedure;
    // Must be set before creation, since WM_INITDIALOG arrives inside the creating call.
    if (subclass) g_context = &context;
    const auto* dialog = reinterpret_cast<LPCDLGTEMPLATEA>(bytes);
    const INT_PTR result = modal ? DialogBoxIndirectParamA(module, dialog, owner, run, parameter)
                                 : reinterpret_cast<INT_PTR>(CreateDialogIndirectParamA(
                                       module, dialog, owner, run, parameter));
    // The context is a local, so the pointer must not outlive this call. A modeless dialog has had
    // its WM_INITDIALOG by now, and the dialog manager needs the template no longer.
    g_context = nullptr;
    GlobalUnlock(copy);
    GlobalFree(copy);
    return result;
}

INT_PTR DialogBoxWithFont(HINSTANCE module, const char* name, HWND owner, DLGPROC procedure,
                          LPARAM parameter, HFONT font, const char* typeface, uint16_t pointSize) {
    // The code page matters only on the 95/98 family, where the texts are set again through it.
    return RunDialogTemplate(module, name, owner, procedure, parameter, font, typeface, pointSize,
                             true, 1251);
}

INT_PTR DialogBoxWithFontForLang(HINSTANCE module, const char* name, HWND owner, DLGPROC procedure,
                                 LPARAM parameter, HFONT font, const char* typeface,
                                 uint16_t pointSize, uint16_t language) {
    return RunDialogTemplate(module, name, owner, procedure, parameter, font, typeface, pointSize,
                             true, GetLocaleAnsiCodePage(language));
}

HWND CreateDialogWithFont(HINSTANCE module, const char* name, HWND owner, DLGPROC procedure,
                          LPARAM parameter, HFONT font, const char* typeface, uint16_t pointSize) {
    return reinterpret_cast<HWND>(RunDialogTemplate(module, name, owner, procedure, parameter, font,
                                                    typeface, pointSize, false, 1251));
}

HWND CreateDialogWithFontForLang(HINSTANCE module, const char* name, HWND owner, DLGPROC procedure,
                                 LPARAM parameter, HFONT font, const char* typeface,
                                 uint16_t pointSize, uint16_t language) {
    return reinterpret_cast<HWND>(RunDialogTemplate(module, name, owner, procedure, parameter, font,
                                                    typeface, pointSize, false,
                                                    GetLocaleAnsiCodePage(language)));
}

void SetDialogLoaderVersionSource(OsVersionSource source) {
    g_versionSource = source;
}

} // namespace dlgloader
