// The host harness's view of a hyphenator library: loaded by its full path, every function
// taken by ordinal as an Office host does. Links nothing of the hyphenator.
#pragma once

#include <windows.h>

#include <string>

#include "testsupport/hyph_cp1251.h"
#include "word/api/hyphenator_iface.h"

namespace hyphhost {

// A build path (a Unix path under Wine's Z: drive, or already a Windows one) as Windows sees it.
inline std::wstring WindowsPath(const std::string& path) {
    std::wstring out;
    if (!path.empty() && path[0] == '/') out = L"Z:";
    for (char c : path)
        out += c == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(c));
    return out;
}

inline std::string AnsiPath(const std::string& path) {
    std::string out;
    if (!path.empty() && path[0] == '/') out = "Z:";
    for (char c : path)
        out += c == '/' ? '\\' : c;
    return out;
}

using CreateInstanceProc = tagVELTErrorCode (*)(CVELT_IUnknown* outer, VELT_IID id, void** out,
                                                uint16_t langId, uint16_t uiLangId, uint32_t flags);

struct SyllabLibrary {
    explicit SyllabLibrary(const std::string& path) {
        module = LoadLibraryExW(WindowsPath(path).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        if (!module) return;
        Bind(ver, 200);
        Bind(init, 201);
        Bind(terminate, 202);
        Bind(openLang, 203);
        Bind(closeLang, 204);
        Bind(check, 205);
        Bind(veltInit, 29);
        Bind(version, 20);
        Bind(sessionInit, 21);
        Bind(sessionTerminate, 22);
        Bind(openLex, 23);
        Bind(closeLex, 24);
        Bind(setOptions, 25);
        Bind(getOptions, 26);
        Bind(sessionCheck, 27);
        Bind(createInstance, 28);
    }
    ~SyllabLibrary() {
        if (module) FreeLibrary(module);
    }
    template <class Proc> void Bind(Proc& slot, int ordinal) {
        // Through void (*)(), the type that converts to any function pointer without a warning.
        slot = reinterpret_cast<Proc>(reinterpret_cast<void (*)()>(
            GetProcAddress(module, reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(ordinal)))));
    }

    HMODULE module = nullptr;
    HyphVerProc ver = nullptr;
    HyphInitProc init = nullptr;
    HyphTerminateProc terminate = nullptr;
    HyphOpenLangProc openLang = nullptr;
    HyphCloseLangProc closeLang = nullptr;
    HyphCheckProc check = nullptr;
    HyphVeltInitProc veltInit = nullptr;
    HyphenatorVersionProc version = nullptr;
    HyphenatorInitProc sessionInit = nullptr;
    HyphenatorTerminateProc sessionTerminate = nullptr;
    HyphenatorOpenLexProc openLex = nullptr;
    HyphenatorCloseLexProc closeLex = nullptr;
    HyphenatorSetOptionsProc setOptions = nullptr;
    HyphenatorGetOptionsProc getOptions = nullptr;
    HyphenatorCheckProc sessionCheck = nullptr;
    CreateInstanceProc createInstance = nullptr;
};

// A word through each set: its breaks shown with '|', or the code when it is not 0.
inline std::string ClassicBreaks(SyllabLibrary& lib, uint32_t handle, const std::string& word) {
    tagHyphResult result{};
    uint16_t code = lib.check(handle, Cp1251(word).c_str(), &result);
    return code ? "code " + std::to_string(code) : ShowBreaks(word, result.breaks);
}

inline std::string SessionBreaks(SyllabLibrary& lib, uint64_t instance, const std::string& word) {
    std::u16string text = Utf16(word);
    uint32_t marks[64];
    const HyphenatorCheckIn in{text.c_str(), nullptr, 0};
    HyphenatorCheckOut out{marks, nullptr, 64, 0};
    uint32_t code = lib.sessionCheck(instance, &in, &out);
    return code ? "code " + std::to_string(code) : ShowBreaks(word, marks);
}

} // namespace hyphhost
