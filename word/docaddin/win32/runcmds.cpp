/*
 * Starts other programs and opens help for the add-in's commands. The creators at the end find a
 * path, build the command object and hand it over only when that worked; Execute does the work
 * later, from the copies its constructor took. CVerdalis::Execute is itself a caller of
 * CreateRunCmd: it reads text at the selection, builds a line from it and runs that through a
 * short-lived CRunCmd, which also reports a failed start. The setup command is such a CRunCmd too,
 * while the tutorial is a CHelpCmd.
 */
#include "word/docaddin/win32/runcmds.h"

#include <cstring>
#include <string>
#include <vector>

#include "base/files.h"
#include "base/langid.h"
#include "base/strings.h"
#include "base/sysutil.h"
#include "base/ui/messagedialog.h"
#include "base/ui/module.h"
#include "base/ui/resources.h"
#include "word/layer/wordbasic.h"

namespace {

constexpr int kHtmlHelpOrdinal = 14;
constexpr UINT kHtmlHelpDisplayTopic = 0;
constexpr size_t kRunMessageRoom = 516;

using HtmlHelpProc = HWND(WINAPI*)(HWND, LPCSTR, UINT, DWORD_PTR);

// The result is built in a string of its own before it is copied, so path and folder may be the
// same buffer, as in CHelpCmd::Execute. False leaves path untouched.
bool AppendName(char* path, size_t size, const char* folder, const char* name) {
    std::string full = folder;
    if (!full.empty() && full.back() != '\\') full += '\\';
    full += name;
    // The terminator needs a place too: 259 characters fit a buffer of 260, 260 do not.
    if (full.size() >= size) return false;
    std::memcpy(path, full.c_str(), full.size() + 1);
    return true;
}

// Null when there is no Word object or it cannot tell its window; the message or help window then
// has no owner.
HWND WordWindow(CVELT_IWordBasic* word) {
    intptr_t window = 0;
    if (!word || word->GetWordWindow(&window) != 0) return nullptr;
    return reinterpret_cast<HWND>(window);
}

// The program of a command line: the quoted path, or the whole line when it holds no quote.
std::string ProgramOf(const char* line) {
    // Without a leading quote the line counts as one file name, blanks and all, so a line with
    // arguments has to quote its program.
    if (line[0] != '"') return line;
    const char* close = std::strchr(line + 1, '"');
    return close ? std::string(line + 1, close) : std::string(line + 1);
}

} // namespace

int32_t GetInstallFolder(char* folder, size_t size) {
    if (!folder || size == 0) return 2;
    folder[0] = 0;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kUninstallVeltKey, 0, KEY_QUERY_VALUE, &key) !=
        ERROR_SUCCESS) {
        return 1;
    }
    char text[MAX_PATH] = {};
    // One byte is held back for the terminator, since a registry string may be stored without one.
    // A value that does not fit makes the query fail, which ends in 2.
    DWORD got = sizeof text - 1;
    DWORD type = REG_NONE;
    const LONG read = RegQueryValueExA(key, "UninstallString", nullptr, &type,
                                       reinterpret_cast<BYTE*>(text), &got);
    (void)RegCloseKey(key); // opened for reading only
    if (read != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return 2;
    text[got < sizeof text ? got : sizeof text - 1] = 0;
    // A quoted program is read up to its closing quote, so that its arguments never count.
    std::string command = ProgramOf(text);
    const size_t slash = command.find_last_of('\\');
    if (slash == std::string::npos || slash + 1 >= size) return 2;
    std::memcpy(folder, command.c_str(), slash + 1);
    folder[slash + 1] = 0;
    return 0;
}

namespace VeltApp {

// Copies both the line and the record, so the caller's may be locals, as in CVerdalis::Execute. A
// null line leaves the zeroed buffer, and one that does not fit is cut at the end.
CRunCmd::CRunCmd(CVELT_IUnknown* outer, const char* commandLine, const RunFailureRecord* failure)
    : CVELT_ICmd(outer) {
    if (commandLine) {
        std::strncpy(commandLine_, commandLine, sizeof commandLine_ - 1);
        commandLine_[sizeof commandLine_ - 1] = 0;
    }
    // Without a record both message ids stay 0, and a failing Execute shows nothing.
    if (failure) failure_ = *failure;
}

tagVELTErrorCode CRunCmd::QueryInterface(VELT_IID id, void** out) {
    return AnswerOwnQuery(static_cast<CVELT_ICmd*>(this), id, out);
}

tagVELTErrorCode CRunCmd::Execute() {
    const std::string program = ProgramOf(commandLine_);
    char line[kCommandLineRoom];
    std::memcpy(line, commandLine_, sizeof line); // CreateProcessA may write into its line
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // With the program given as an argument of its own, the system does not split the line at
    // blanks to find it; the line only becomes the command line the new process sees.
    if (CreateProcessA(program.c_str(), line, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                       &startup, &process)) {
        // Closing the handles does not end the program; kept open, they would pile up with each
        // start.
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        return VELT_OK;
    }
    if (failure_.messageId && failure_.captionId) {
        char pattern[kRunMessageRoom];
        char caption[256];
        LoadStringForLanguage(failure_.messageId, pattern, sizeof pattern, failure_.language,
                              failure_.module);
        LoadStringForLanguage(failure_.captionId, caption, sizeof caption, failure_.language,
                              failure_.module);
        char text[kRunMessageRoom];
        FormatPositional(text, sizeof text, pattern, commandLine_);
        (void)ShowMessageDialog(failure_.owner, text, caption, failure_.flags, failure_.language,
                                failure_.font, nullptr); // the button does not matter
    }
    return VELT_E_NOT_AVAILABLE;
}

CHelpCmd::CHelpCmd(CVELT_IUnknown* outer, const char* helpFile, HWND owner, int32_t winHelp)
    : CVELT_ICmd(outer), owner_(owner), winHelp_(winHelp) {
    if (helpFile) {
        std::strncpy(helpFile_, helpFile, sizeof helpFile_ - 1);
        helpFile_[sizeof helpFile_ - 1] = 0;
    }
}

// HELP_QUIT is sent only when WinHelp was used and its last call succeeded. winHelp_ has to be
// tested as well, because result_ may hold an HTML Help window instead.
CHelpCmd::~CHelpCmd() {
    if (winHelp_ && result_) (void)WinHelpA(owner_, helpFile_, HELP_QUIT, 0); // closing only
    ReleaseAndClear(&htmlHelp_);
}

tagVELTErrorCode CHelpCmd::QueryInterface(VELT_IID id, void** out) {
    return AnswerOwnQuery(static_cast<CVELT_ICmd*>(this), id, out);
}

// Either road leaves its outcome in result_. The HTML Help library is loaded at the first call
// that needs it and kept in htmlHelp_ for later calls, until the destructor releases it.
tagVELTErrorCode CHelpCmd::Execute() {
    if (winHelp_) {
        result_ = WinHelpA(owner_, helpFile_, HELP_FINDER, 0);
        return result_ ? VELT_OK : VELT_E_NOT_FOUND;
    }
    if (!htmlHelp_) {
        // From the system folder only: a library of that name anywhere else is not ours to run.
        char path[MAX_PATH];
        const UINT length = GetSystemDirectoryA(path, MAX_PATH);
        // GetSystemDirectoryA answers 0 on failure and the room it needs when the buffer is too
        // small, so path holds a folder only for a length in between.
        if (length == 0 || length >= MAX_PATH ||
            !AppendName(path, sizeof path, path, "hhctrl.ocx") ||
            CreateLibrary(nullptr, &htmlHelp_, path) != VELT_OK) {
            // Null again, so that the next Execute tries the load anew.
            htmlHelp_ = nullptr;
            return VELT_E_NOT_FOUND;
        }
    }
    // GetProcAddress takes an ordinal in place of a name when it is wrapped by MAKEINTRESOURCEA.
    auto htmlHelp = reinterpret_cast<HtmlHelpProc>(reinterpret_cast<void*>(GetProcAddress(
        static_cast<HMODULE>(htmlHelp_->GetHandle()), MAKEINTRESOURCEA(kHtmlHelpOrdinal))));
    if (!htmlHelp) return VELT_E_NOT_FOUND;
    result_ = reinterpret_cast<intptr_t>(htmlHelp(owner_, helpFile_, kHtmlHelpDisplayTopic, 0));
    return result_ ? VELT_OK : VELT_E_NOT_FOUND;
}

} // namespace VeltApp

// The reference taken on Word is given back in the destructor. The font is only borrowed and has
// to outlive this command.
CVerdalis::CVerdalis(CVELT_IUnknown* outer, const CommandContext& context)
    : CVELT_ICmd(outer), word_(AddRefed(context.word)), language_(context.interfaceLanguage),
      font_(static_cast<HFONT>(context.dialogFont)) {}

CVerdalis::~CVerdalis() {
    ReleaseAndClear(&word_);
}

tagVELTErrorCode CVerdalis::QueryInterface(VELT_IID id, void** out) {
    return AnswerOwnQuery(static_cast<CVELT_ICmd*>(this), id, out);
}

// Has to succeed before the command is handed out, as it forms the path that Execute starts.
tagVELTErrorCode CVerdalis::Init() {
    char folder[MAX_PATH];
    if (GetInstallFolder(folder, sizeof folder) != 0) return VELT_E_NOT_INSTALLED;
    if (!AppendName(viewerPath_, sizeof viewerPath_, folder, "lexviewer.exe"))
        return VELT_E_TOO_LONG;
    return VELT_OK;
}

// Works in two ways: selected text goes through SelectionWindow, while for a bare caret Word is
// made to select the word, whose bounds then go through CaretWindow together with the caret. The
// resulting span is fetched as text.
bool CVerdalis::ReadViewerText(char* text, size_t room) {
    int32_t start = 0;
    int32_t end = 0;
    // An unreadable start counts as 0, but without an end there is no span to work on.
    if (word_->GetSelectionStart(&start) != 0) start = 0;
    if (word_->GetSelectionEnd(&end) != 0) return false;
    (void)word_->RunCommand72(); // leaves extend mode; nothing to undo when it was off
    const int32_t caret = start;
    uint16_t language = 0;
    // Read before the caret case moves the selection. The language decides the code page the text
    // is fetched in; 0 stands in when Word cannot tell it.
    if (word_->GetSelectionLanguage(&language) != 0) language = 0;
    const uint32_t codePage = GetAnsiCodePageOfLangId(language);
    TextSpan span{start, end};
    // Equal ends, such as 12 and 12, mean a caret with nothing selected.
    if (start == end) {
        (void)word_->RunCommand32920(); // extend mode on
        (void)word_->RunCommand32920(); // the word
        // The word's bounds are read back from Word's selection. When either read fails, a
        // half-filled span is replaced by the empty one at the caret.
        if (word_->GetSelectionStart(&span.start) != 0 || word_->GetSelectionEnd(&span.end) != 0)
            span = {caret, caret};
        (void)word_->RunCommand72();
        span = CaretWindow(span, caret);
    } else {
        span = SelectionWindow(span);
    }
    text[0] = 0;
    // A failed read gives an empty text and still true, so Execute goes on to build the viewer's
    // line. The room is passed in 16 bits and must stay below 65536.
    if (word_->GetText(text, span.start, span.end, static_cast<uint16_t>(room), codePage) != 0)
        text[0] = 0;
    return true;
}

tagVELTErrorCode CVerdalis::Execute() {
    // Tested at each run, because the viewer may have gone since Init formed its path.
    if (!IsExistingFile(viewerPath_)) return VELT_E_NOT_FOUND;
    char text[kViewerWindow + 2];
    if (!word_ || !ReadViewerText(text, sizeof text)) return VELT_OK;
    // The values follow the field order of RunFailureRecord: module, owner, font, message,
    // caption, flags, language. Word's window is asked for at each run.
    const RunFailureRecord failure{
        GetModuleInstance(),      WordWindow(word_),  font_,    runstring::CannotExecute,
        runstring::ViewerCaption, MB_ICONINFORMATION, language_};
    char line[kCommandLineRoom];
    if (BuildViewerCommandLine(viewerPath_, text, std::strlen(text), line, sizeof line) != VELT_OK)
        return VELT_OK; // a viewer path with no room for its switch: nothing can be started
    CVELT_ICmd* run = nullptr;
    if (CreateRunCmd(nullptr, &run, line, &failure) != VELT_OK) return VELT_OK;
    (void)run->Execute(); // a failing start has shown its message
    // The started program does not depend on the command object, so this can go at once.
    run->Release();
    return VELT_OK;
}

// Clears the caller's pointer before the command is made, so that it stays null on failure.
tagVELTErrorCode CreateRunCmd(CVELT_IUnknown* outer, CVELT_ICmd** out, const char* commandLine,
                              const RunFailureRecord* failure) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    VeltApp::CRunCmd* command = nullptr;
    const tagVELTErrorCode code = NewComponent(&command, outer, commandLine, failure);
    if (code == VELT_OK) *out = command;
    return code;
}

// Does not look at the help file, so a missing one would show only in Execute; CreateTutorialCmd
// therefore tests it beforehand.
tagVELTErrorCode CreateHelpCmd(CVELT_IUnknown* outer, CVELT_ICmd** out, const char* helpFile,
                               HWND owner, int32_t winHelp) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    VeltApp::CHelpCmd* command = nullptr;
    const tagVELTErrorCode code = NewComponent(&command, outer, helpFile, owner, winHelp);
    if (code == VELT_OK) *out = command;
    return code;
}

tagVELTErrorCode CreateTutorialCmd(CVELT_IUnknown* outer, CVELT_ICmd** out,
                                   const CommandContext* context) {
    if (!out || !context) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    char folder[MAX_PATH];
    char helpFile[MAX_PATH] = {};
    // A missing installation is no error here: the command is still made, with an empty file name.
    // Once a folder is known, the help file must exist in it.
    if (GetInstallFolder(folder, sizeof folder) == 0) {
        if (!AppendName(helpFile, sizeof helpFile, folder, "Tutorial.chm")) return VELT_E_TOO_LONG;
        if (!IsExistingFile(helpFile)) return VELT_E_NOT_FOUND;
    }
    // The final 0 chooses HTML Help over WinHelp. The owner is Word's window at the time of
    // creation.
    return CreateHelpCmd(outer, out, helpFile, WordWindow(context->word), 0);
}

// Takes the setup program's path from this module's own, not from the installation folder, so it
// does not depend on the uninstall entry.
tagVELTErrorCode CreateSetupCmd(CVELT_IUnknown* outer, CVELT_ICmd** out,
                                const CommandContext* context) {
    if (!out || !context) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    char path[MAX_PATH];
    if (!GetModuleFileNameAnsi(GetModuleInstance(), path, sizeof path) ||
        !ReplaceFileName(path, sizeof path, "configurator.exe")) {
        return VELT_E_NOT_AVAILABLE;
    }
    // Quoted, so that a blank in the folder never starts another program.
    const std::string line = std::string("\"") + path + "\"";
    // CRunCmd would cut a longer line silently and lose its closing quote, so it is refused here.
    if (line.size() >= kCommandLineRoom) return VELT_E_TOO_LONG;
    const RunFailureRecord failure{GetModuleInstance(),
                                   WordWindow(context->word),
                                   static_cast<HFONT>(context->dialogFont),
                                   runstring::CannotExecute,
                                   runstring::SetupCaption,
                                   MB_ICONINFORMATION,
                                   context->interfaceLanguage};
    return CreateRunCmd(outer, out, line.c_str(), &failure);
}

// Construction and Init are separate steps because only Init can answer an error code; the
// caller's pointer is set after both have succeeded.
tagVELTErrorCode CreateVerdalisCmd(CVELT_IUnknown* outer, CVELT_ICmd** out,
                                   const CommandContext* context) {
    if (!out || !context) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    CVerdalis* command = nullptr;
    tagVELTErrorCode code = NewComponent(&command, outer, *context);
    if (code != VELT_OK) return code;
    code = command->Init();
    if (code != VELT_OK) {
        // Gives up the unfinished command, whose destructor in turn returns the reference on Word.
        command->Release();
        return code;
    }
    *out = command;
    return VELT_OK;
}
