/*
 * Disables the windows behind a modal dialog and records each one in a list, which links the two
 * calls: the second consumes what the first returned. Windows that were already disabled are left
 * out, so the later pass does not enable them.
 */
#include "engines/teach/win32/ownerwindows.h"

#include <cstring>
#include <new>

namespace {

constexpr char kWordWindowClass[] = "OpusApp";

bool Disable(CIList* list, HWND window) {
    // Recorded before it is disabled: if the list cannot grow, the window stays enabled, since
    // nothing would enable it again.
    if (!list->AddTail(window)) return false;
    EnableWindow(window, FALSE);
    return true;
}

} // namespace

CIList* DisableOwnerWindows(HWND owner) {
    CIList* list = new (std::nothrow) CIList();
    if (!list) return nullptr;
    if (!owner) owner = GetActiveWindow();
    const HWND parent = owner ? GetParent(owner) : nullptr;
    if (!parent || !IsWindowEnabled(parent)) return list;
    if (IsWindowVisible(parent)) {
        Disable(list, parent);
        return list;
    }
    char name[256] = {};
    if (GetClassNameA(parent, name, sizeof name) == 0 || std::strcmp(name, kWordWindowClass) != 0)
        return list;
    const HWND above = GetParent(parent);
    const LONG_PTR module = GetWindowLongPtrA(parent, GWLP_HINSTANCE);
    for (HWND window = FindWindowExA(above, parent, kWordWindowClass, nullptr); window;
         window = FindWindowExA(above, window, kWordWindowClass, nullptr)) {
        // Skipping still advances, because the search resumes from the window just examined.
        if (GetWindowLongPtrA(window, GWLP_HINSTANCE) != module) continue;
        if (!IsWindowVisible(window) || !IsWindowEnabled(window)) continue;
        if (!Disable(list, window)) break;
    }
    return list;
}

int EnableOwnerWindows(CIList* list) {
    if (!list) return 0;
    for (VELT_POSITION at = list->GetHeadPosition(); at;)
        EnableWindow(static_cast<HWND>(list->GetNext(at)), TRUE);
    delete list;
    return 1;
}
