// What docaddin's Word host tests share: an installation folder of their own (with a blank in its
// name) holding a copy of docaddin.wll beside the viewer and configurator recorders, its
// "UninstallString" registered, and the library loaded from there by its full path, as Word
// loads it, with every export taken by name.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "testsupport/dialogscript.h"
#include "testsupport/suiteregistration.h"
#include "testsupport/wordstand/wordhost.h"
#include "testsupport/wordstand/wordstand.h"

namespace docaddintest {

inline std::string WindowsPath(const char* buildPath) {
    const std::wstring wide = wordstand::WordHost::WindowsPath(buildPath);
    return std::string(wide.begin(), wide.end());
}

class InstallFolder {
public:
    InstallFolder() {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        path_ = std::string(temp) + "Velt Test " + std::to_string(GetCurrentProcessId()) + "\\";
        CreateDirectoryA(path_.c_str(), nullptr);
        Copy(VELT_DOCADDIN, "docaddin.wll");
        Copy(VELT_LEXVIEWER, "lexviewer.exe");
        Copy(VELT_CONFIGURATOR, "configurator.exe");
        Copy(VELT_SYLLABRU_PATH, "syllabru.dll"); // the hyphenator the host road loads
    }
    ~InstallFolder() {
        for (const char* name :
             {"docaddin.wll", "syllabru.dll", "lexviewer.exe", "configurator.exe",
              "lexviewer.exe.cmdline", "configurator.exe.cmdline", "Tutorial.chm"})
            DeleteFileA((path_ + name).c_str());
        RemoveDirectoryA(path_.c_str());
    }
    InstallFolder(const InstallFolder&) = delete;
    InstallFolder& operator=(const InstallFolder&) = delete;

    const std::string& Path() const { return path_; } // ends with "\"
    void Remove(const char* name) { DeleteFileA((path_ + name).c_str()); }
    void Touch(const char* name) { std::ofstream(path_ + name) << "x"; }
    // The command line a recorder wrote, waiting for it a while; "" when none came.
    std::string Recorded(const char* program, DWORD waitMs = 10000) const {
        const std::string file = path_ + program + ".cmdline";
        for (DWORD waited = 0;; waited += 50) {
            std::ifstream in(file, std::ios::binary);
            std::stringstream text;
            if (in) text << in.rdbuf();
            if (!text.str().empty() || waited >= waitMs) return text.str();
            Sleep(50);
        }
    }

private:
    void Copy(const char* from, const char* name) {
        ASSERT_TRUE(CopyFileA(WindowsPath(from).c_str(), (path_ + name).c_str(), FALSE)) << name;
    }
    std::string path_;
};

// A call that shows one message box, answered with `button`: the box's caption, the text of its
// control `textId`, and whether the box showed.
struct ShownBox {
    std::wstring caption;
    std::wstring text;
    bool shown = false;
};
template <class Call> ShownBox AnswerBox(int button, int textId, Call call) {
    ShownBox box;
    velt::test::DialogScript script;
    script.steps = {[&](HWND dialog) {
        wchar_t buffer[1024] = {};
        GetWindowTextW(dialog, buffer, 1024);
        box.caption = buffer;
        GetDlgItemTextW(dialog, textId, buffer, 1024);
        box.text = buffer;
        PostMessageW(dialog, WM_COMMAND, button, 0);
        return true;
    }};
    velt::test::RunDialogScript(&script, 20000, 50, [&] {
        call();
        return 0;
    });
    box.shown = script.sawDialog;
    return box;
}

using MacroFn = void (*)();
using InitFn = int32_t (*)();
using WordFormsFn = int32_t (*)(HWND, const wchar_t*, uint16_t, uint16_t);

inline constexpr const char* kMacroNames[] = {"VELT_HyphAll", "VELT_Verdalis", "VELT_Tutorial",
                                              "VELT_WordForms", "VELT_Setup"};

// The library in the folder, Word played by the stand.
class DocaddinHost : public ::testing::Test {
protected:
    velt::test::SuiteRegistration registration;
    InstallFolder folder;
    wordstand::WordStand stand;
    wordstand::WordStand::Scope scope{stand};
    std::unique_ptr<wordstand::WordHost> host;

    void SetUp() override {
        stand.menuNames[{0, 6}] = u"Tools";
        Load();
    }
    void Load() {
        host.reset();
        host = std::make_unique<wordstand::WordHost>(folder.Path() + "docaddin.wll");
        ASSERT_TRUE(host->Loaded()) << host->LoadError();
    }
    void Register() { registration.Uninstall("\"" + folder.Path() + "uninstall.exe\" /x"); }
    void Attach(const char* command, DWORD value = 1, const std::string& level = "") {
        registration.Dword(HKEY_LOCAL_MACHINE,
                           std::string("SOFTWARE\\Tervalonic\\Velt WLL\\") + command + level,
                           "Attached", value);
    }
    void AttachAll() {
        for (const char* key : {"HyphAll", "Verdalis", "Tutorial", "Paradigm", "Setup"})
            Attach(key);
    }
    void Setting(const char* name, const std::string& text) {
        registration.String(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tervalonic\\Velt WLL", name, text);
    }
    template <class Fn> Fn Bind(const char* name) {
        return reinterpret_cast<Fn>(reinterpret_cast<void*>(host->Export(name)));
    }
    void Run(const char* macro) {
        MacroFn fn = Bind<MacroFn>(macro);
        ASSERT_NE(fn, nullptr) << macro;
        fn();
    }
    int32_t AddInInit() { return Bind<InitFn>("VELT_AddInInit")(); }
    const wordstand::Toolbar* Toolbar(const std::u16string& name) const {
        for (const auto& toolbar : stand.toolbars)
            if (toolbar.name == name) return &toolbar;
        return nullptr;
    }
};

} // namespace docaddintest
