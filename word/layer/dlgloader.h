// The dialog loader (Win32): dialogs made from a patched copy of their DIALOG resource with the
// 8-bit dialog functions. The copy's style gets DS_3DLOOK on the 95/98 family only, its typeface
// and point size when asked; on the 95/98 family its unnamed controls are numbered and, once the
// dialog exists, its title, buttons and statics get their texts through the chosen code page
// (the 8-bit dialog manager shows the template's UTF-16 wrong); a font handle goes to every
// control. The template walk is dlgtemplate.h.
//
// What must stay true:
// - A template that cannot be copied or does not parse is run from the resource unchanged.
// - The published context lives for the creation call only: cleared when it returns, so that
//   nothing reads a freed template later. A dialog without a procedure of its own is made
//   without the subclass procedure.
// - Dialogs are made on the calling UI thread, one at a time (the context is process-wide).
#pragma once

#include <windows.h>

#include <cstdint>

#include "base/systraits.h"

namespace dlgloader {

// What RunDialogTemplate publishes for DialogTemplateSubclassProc during the creation call.
struct DialogTemplateContext {
    DLGPROC procedure = nullptr;
    HFONT font = nullptr;
    const uint8_t* dialogTemplate = nullptr;
    size_t templateSize = 0;
    UINT codePage = 1251;
    int32_t platformKind = 0;
};

inline constexpr size_t kTemplateSpareBytes = 96;

// What DialogBoxIndirectParamA answers (modal), or the window CreateDialogIndirectParamA makes
// (modeless); for a resource that cannot be copied or read, what DialogBoxParamA or
// CreateDialogParamA answers for the resource itself.
INT_PTR RunDialogTemplate(HINSTANCE module, const char* name, HWND owner, DLGPROC procedure,
                          LPARAM parameter, HFONT font, const char* typeface, uint16_t pointSize,
                          bool modal, UINT codePage);
INT_PTR DialogBoxWithFont(HINSTANCE module, const char* name, HWND owner, DLGPROC procedure,
                          LPARAM parameter, HFONT font, const char* typeface, uint16_t pointSize);
INT_PTR DialogBoxWithFontForLang(HINSTANCE module, const char* name, HWND owner, DLGPROC procedure,
                                 LPARAM parameter, HFONT font, const char* typeface,
                                 uint16_t pointSize, uint16_t language);
HWND CreateDialogWithFont(HINSTANCE module, const char* name, HWND owner, DLGPROC procedure,
                          LPARAM parameter, HFONT font, const char* typeface, uint16_t pointSize);
HWND CreateDialogWithFontForLang(HINSTANCE module, const char* name, HWND owner, DLGPROC procedure,
                                 LPARAM parameter, HFONT font, const char* typeface,
                                 uint16_t pointSize, uint16_t language);

// The locale's ANSI code page, 0 when the query fails (0 then stands for the system's).
UINT GetLocaleAnsiCodePage(uint16_t language);
// The resource copied into movable zero-filled memory with spare bytes behind it; its size in
// *size. None on any failure.
HGLOBAL LoadTemplateCopy(HINSTANCE module, const char* name, const char* type, size_t* size,
                         size_t spare);
INT_PTR CALLBACK DialogTemplateSubclassProc(HWND window, UINT message, WPARAM first, LPARAM second);
void ApplyTemplateFixups(HWND window, const DialogTemplateContext& context);
void ConvertTemplateTexts(HWND window, const uint8_t* dialogTemplate, size_t size, UINT codePage);

// Where the platform kind's version record comes from (the tests give the 95/98 family and NT 3);
// none restores the system's.
void SetDialogLoaderVersionSource(OsVersionSource source);

} // namespace dlgloader
