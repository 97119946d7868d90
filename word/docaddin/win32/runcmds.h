// The commands that hand work to other programs: `VeltApp::CRunCmd` starts a program (the setup
// program, or the dictionary viewer for `CVerdalis`), `VeltApp::CHelpCmd` opens a help file, and
// `CVerdalis` starts the viewer with the selected word. Their creators, and the installation
// folder they find the programs in.
//
// What must stay true: a program is started by its own path, never by a search from the first
// blank of an unquoted line; the viewer's line never exceeds its field.
#pragma once

#include <windows.h>

#include <cstdint>

#include "engines/locator/api/syslibrary.h"
#include "word/docaddin/command.h"
#include "word/docaddin/viewerline.h"

inline constexpr const char* kUninstallVeltKey =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Velt";

// String ids of the run commands.
namespace runstring {
inline constexpr UINT ViewerCaption = 160;
inline constexpr UINT SetupCaption = 224;
inline constexpr UINT CannotExecute = 226;
} // namespace runstring

// How a start that fails is reported; all zero: not at all.
struct RunFailureRecord {
    HINSTANCE module = nullptr;
    HWND owner = nullptr;
    HFONT font = nullptr;
    uint32_t messageId = 0;
    uint32_t captionId = 0;
    uint32_t flags = 0;
    uint16_t language = 0;
};

namespace VeltApp {

class CRunCmd : public CVELT_ICmd {
public:
    CRunCmd(CVELT_IUnknown* outer, const char* commandLine, const RunFailureRecord* failure);
    tagVELTErrorCode QueryInterface(VELT_IID id, void** out) override;
    // Starts the program without waiting: 0, or 2 after reporting the failure.
    tagVELTErrorCode Execute() override;
    const char* CommandLine() const { return commandLine_; }

protected:
    ~CRunCmd() = default;

private:
    char commandLine_[kCommandLineRoom] = {};
    RunFailureRecord failure_;
};

class CHelpCmd : public CVELT_ICmd {
public:
    CHelpCmd(CVELT_IUnknown* outer, const char* helpFile, HWND owner, int32_t winHelp);
    tagVELTErrorCode QueryInterface(VELT_IID id, void** out) override;
    // 0 when a help window opened, else 55.
    tagVELTErrorCode Execute() override;
    const char* HelpFile() const { return helpFile_; }

protected:
    ~CHelpCmd();

private:
    HWND owner_;
    char helpFile_[MAX_PATH] = {};
    intptr_t result_ = 0; // WinHelp's answer, or the HTML Help window
    int32_t winHelp_;
    CSYS_ILibrary* htmlHelp_ = nullptr;
};

} // namespace VeltApp

class CVerdalis : public CVELT_ICmd {
public:
    CVerdalis(CVELT_IUnknown* outer, const CommandContext& context);
    tagVELTErrorCode QueryInterface(VELT_IID id, void** out) override;
    // The viewer path in the installation folder; 71 without one.
    [[nodiscard]] tagVELTErrorCode Init();
    // 55 when the viewer is missing; else 0, a failing start having shown its message.
    tagVELTErrorCode Execute() override;
    const char* ViewerPath() const { return viewerPath_; }

protected:
    ~CVerdalis();

private:
    // The text the viewer gets: the selection's, or the word's around the caret; false when Word
    // cannot tell the selection.
    bool ReadViewerText(char* text, size_t room);

    CVELT_IWordBasic* word_;
    char viewerPath_[MAX_PATH] = {};
    uint16_t language_;
    HFONT font_;
};

// The folder of "UninstallString" up to and including its last "\" (a quoted value read up to its
// closing quote first): 0, 1 when the key cannot be opened, 2 when the value cannot be read.
int32_t GetInstallFolder(char* folder, size_t size);

[[nodiscard]] tagVELTErrorCode CreateRunCmd(CVELT_IUnknown* outer, CVELT_ICmd** out,
                                            const char* commandLine,
                                            const RunFailureRecord* failure);
[[nodiscard]] tagVELTErrorCode CreateHelpCmd(CVELT_IUnknown* outer, CVELT_ICmd** out,
                                             const char* helpFile, HWND owner, int32_t winHelp);
[[nodiscard]] tagVELTErrorCode CreateTutorialCmd(CVELT_IUnknown* outer, CVELT_ICmd** out,
                                                 const CommandContext* context);
[[nodiscard]] tagVELTErrorCode CreateSetupCmd(CVELT_IUnknown* outer, CVELT_ICmd** out,
                                              const CommandContext* context);
[[nodiscard]] tagVELTErrorCode CreateVerdalisCmd(CVELT_IUnknown* outer, CVELT_ICmd** out,
                                                 const CommandContext* context);
