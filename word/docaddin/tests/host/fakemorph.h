// The fake morphology engines as a test reaches them: the library by its full path (the same
// module the proxy loads), its log and its script.
#pragma once

#include <windows.h>

#include <string>

#include "word/docaddin/tests/host/docaddinhost.h"

namespace docaddintest {

class FakeMorph {
public:
    explicit FakeMorph(const char* name = "fake_morphlib.dll")
        : path_(WindowsPath(VELT_FAKE_MORPHLIB_DIR) + "\\" + name),
          module_(LoadLibraryA(path_.c_str())) {
        Reset();
    }
    ~FakeMorph() {
        if (module_) FreeLibrary(module_);
    }
    FakeMorph(const FakeMorph&) = delete;
    FakeMorph& operator=(const FakeMorph&) = delete;

    const std::string& Path() const { return path_; }
    std::string Log() const {
        using Fn = const char* (*)();
        return reinterpret_cast<Fn>(Proc("FakeMorphLog"))();
    }
    void Reset() const {
        using Fn = void (*)();
        if (module_) reinterpret_cast<Fn>(Proc("FakeMorphReset"))();
    }
    void Script(const char* op, int nth, int code) const {
        using Fn = void (*)(const char*, int32_t, int32_t);
        reinterpret_cast<Fn>(Proc("FakeMorphScript"))(op, nth, code);
    }
    // Registers the fake as the language's engine with a main dictionary.
    void RegisterFor(velt::test::SuiteRegistration& registration, uint16_t language,
                     const std::string& dictionary = "C:\\dict\\main.lex") const {
        const std::string key = "SOFTWARE\\Tervalonic\\Morph\\" + std::to_string(language);
        registration.String(HKEY_LOCAL_MACHINE, key, "Engine", path_);
        registration.String(HKEY_LOCAL_MACHINE, key, "Dictionary", dictionary);
    }

private:
    void* Proc(const char* name) const {
        return reinterpret_cast<void*>(GetProcAddress(module_, name));
    }
    std::string path_;
    HMODULE module_;
};

} // namespace docaddintest
