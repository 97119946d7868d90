/*
 * Opens and quits the WinHelp file that lies beside the module. Each request goes to g_openings as
 * a callback returning whether WinHelp succeeded, and the path built on opening is used again for
 * closing.
 */
#include "engines/grammar/dll/gram_help_win32.h"

#include <cstring>

#include "base/ui/module.h"
#include "engines/grammar/gram_options_model.h"

namespace velt::gram {
namespace {

char g_helpPath[MAX_PATH] = {};
GramHelpOpenings g_openings;

bool BuildHelpPath() {
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(GetModuleInstance(), path, MAX_PATH);
    // A length of MAX_PATH means the path was cut off.
    if (length == 0 || length >= MAX_PATH) return false;
    char* dot = std::strrchr(path, '.');
    if (!dot) {
        g_helpPath[0] = '\0';
        return true;
    }
    // Leaves room for three letters and the null: an extension may start at offset 256 at most in
    // the 260-byte buffer.
    if (static_cast<size_t>(dot + 1 - path) + 3 >= sizeof g_helpPath) return false;
    std::memcpy(dot + 1, "hlp", 4);
    std::memcpy(g_helpPath, path, std::strlen(path) + 1);
    return true;
}

} // namespace

int OpenHelpTopic(HWND owner, UINT topic) {
    if (!BuildHelpPath()) return 0;
    g_openings.Open([&] { return WinHelpA(owner, g_helpPath, HELP_CONTEXT, topic) != 0; });
    return 1;
}

int CloseHelp(HWND owner) {
    g_openings.Close([&] { return WinHelpA(owner, g_helpPath, HELP_QUIT, 0) != 0; });
    return 1;
}

} // namespace velt::gram
