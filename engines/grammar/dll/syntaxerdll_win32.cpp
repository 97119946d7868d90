// The library's entry point and what the engine needs of Windows: the module's own path (the
// options file lies beside it), its string table in code page 1251, and the product registry's
// list of user dictionaries as the engine's source of them.
#include <windows.h>

#include <cstring>

#include "engines/grammar/dll/gram_explwnd_win32.h"
#include "engines/grammar/dll/gram_optdlg_win32.h"
#include "engines/grammar/dll/gram_statsdlg_win32.h"
#include "engines/grammar/gram_checker.h"
#include "engines/grammar/gram_exports.h"
#include "engines/grammar/gram_seams.h"
#include "engines/grammar/gram_sentence.h"
#include "engines/grammar/gram_stats.h"
#include "engines/grammar/gram_wordaccess.h"

namespace {

HMODULE g_module = nullptr;

// The string of the library's own table, converted from UTF-16 to code page 1251.
int ResourceString(uint32_t id, char* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    buffer[0] = '\0';
    const wchar_t* text = nullptr;
    const int length = LoadStringW(g_module, id, reinterpret_cast<wchar_t*>(&text), 0);
    if (length <= 0 || !text) return 0;
    const int written =
        WideCharToMultiByte(1251, 0, text, length, buffer, size - 1, nullptr, nullptr);
    const int end = written > 0 ? written : 0;
    buffer[end] = '\0';
    return end;
}

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        g_module = instance;
        char path[MAX_PATH] = {};
        const DWORD length = GetModuleFileNameA(instance, path, MAX_PATH);
        // A path that was cut would name another file: then the options have no file.
        velt::gram::SetGramModulePath(length > 0 && length < MAX_PATH ? path : "");
        velt::gram::SetGramStringLoader(ResourceString);
        velt::gram::SetGramLanguageStringLoader(velt::gram::ModuleLanguageStringLoader());
        velt::gram::SetGramUserDictionaryFactory(velt::gram::RegistryUserDictionaryFactory());
        velt::gram::GramProcessAttach();
        velt::gram::RegisterGrammarChecker();
        velt::gram::SetGramExplanationFactory(velt::gram::MakeExplanationWindow);
        velt::gram::SetGramStatsDialog(velt::gram::RunStatsDialog);
        velt::gram::GramSlots().optionsDialog = velt::gram::RunOptionsDialog;
    } else if (reason == DLL_PROCESS_DETACH) {
        velt::gram::UnregisterExplanationClass(instance);
    }
    return TRUE;
}
