// The library's entry point and what the engine needs of Windows: the module's own path (the
// options file lies beside it), its string table in code page 1251, and the product registry's
// list of user dictionaries as the engine's source of them.
#include <windows.h>

#include <cstring>

#include "engines/grammar/dll/gram_explwnd_win32.h"
#include "engines/grammar/dll/gram_optdlg_win32.h"
#include "engines/grammar/dll/gram_statsdlg_win32.h"
#include "engines/grammar/gram_addinfo.h"
#include "engines/grammar/gram_context.h"
#include "engines/grammar/gram_exports.h"
#include "engines/grammar/gram_seams.h"
#include "engines/grammar/gram_sentence.h"
#include "engines/grammar/gram_stats.h"
#include "engines/grammar/gram_style.h"

namespace {

HMODULE g_module = nullptr;

// The string of the library's own table, converted from UTF-16 to code page 1251.
int ResourceString(uint32_t id, char* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    buffer[0] = '\0';
    const wchar_t* text = nullptr;
    const int length = LoadStringW(g_module, id, reinterpret_cast<wchar_t*>(&text), 0);
    if (length <= 0 || !text) return 0;
    const int written = WideCharToMultiByte(1251, 0, text, length, buffer, size - 1, nullptr,
                                            nullptr);
    const int end = written > 0 ? written : 0;
    buffer[end] = '\0';
    return end;
}

// The string of a language's table: its block of sixteen strings found for that language, the
// module's default table when the language has none.
int LanguageResourceString(const void* module, uint16_t language, uint32_t id, char* buffer,
                           int size) {
    if (!buffer || size <= 0) return 0;
    buffer[0] = '\0';
    HMODULE source = module ? static_cast<HMODULE>(const_cast<void*>(module)) : g_module;
    HRSRC block = FindResourceExW(source, reinterpret_cast<LPCWSTR>(RT_STRING),
                                  MAKEINTRESOURCEW((id >> 4) + 1), language);
    HGLOBAL loaded = block ? LoadResource(source, block) : nullptr;
    const auto* entry = loaded ? static_cast<const WCHAR*>(LockResource(loaded)) : nullptr;
    const DWORD bytes = block ? SizeofResource(source, block) : 0;
    if (!entry) {
        if (source != g_module) return 0;
        return ResourceString(id, buffer, size);
    }
    const WCHAR* end = entry + bytes / sizeof(WCHAR);
    for (uint32_t k = 0; k < (id & 15) && entry < end; ++k)
        entry += 1 + *entry; // each string: its length, then its characters
    if (entry >= end || *entry == 0 || entry + 1 + *entry > end) return 0;
    const int written = WideCharToMultiByte(1251, 0, entry + 1, *entry, buffer, size - 1,
                                            nullptr, nullptr);
    const int length = written > 0 ? written : 0;
    buffer[length] = '\0';
    return length;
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
        velt::gram::SetGramLanguageStringLoader(LanguageResourceString);
        velt::gram::SetGramUserDictionaryFactory(velt::gram::RegistryUserDictionaryFactory());
        velt::gram::GramProcessAttach();
        velt::gram::RegisterSentenceAnalysis();
        velt::gram::RegisterAddInfoStep();
        velt::gram::RegisterStyleRules();
        velt::gram::RegisterContextSpellingPhase();
        velt::gram::SetGramExplanationFactory(velt::gram::MakeExplanationWindow);
        velt::gram::SetGramStatsDialog(velt::gram::RunStatsDialog);
        velt::gram::GramSlots().optionsDialog = velt::gram::RunOptionsDialog;
    } else if (reason == DLL_PROCESS_DETACH) {
        velt::gram::UnregisterExplanationClass(instance);
    }
    return TRUE;
}
