/*
 * Brings the add-in up in Word or in another host and takes it down again. Both ways in choose a
 * language, let LoadSettings override it from the registry, fill one CommandContext and make
 * commands from it through the creator table. OnAutoOpen also honours the "Attached" switches and
 * registers what was made with Word; InitWithoutWord does neither. The commands borrow the font
 * and help file name held here, so the application object has to keep both while commands exist.
 */
#include "word/docaddin/win32/veltwlib.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/files.h"
#include "base/langid.h"
#include "base/suitekey.h"
#include "base/sysutil.h"
#include "base/systraits.h"
#include "base/ui/dialogfont.h"
#include "base/ui/module.h"
#include "base/ui/resources.h"
#include "word/addin/registercommands.h"
#include "word/docaddin/win32/paradigmcmd.h"
#include "word/docaddin/win32/runcmds.h"

namespace {

struct CommandRow {
    const char* key; // the command's registry key
    CommandCreator create;
};

// Indexed by the veltcmd constants, so the rows must stay in their order. The keys are names in
// the registry: changing one cuts the command off from its stored switches.
constexpr CommandRow kCommandRows[veltcmd::Count] = {
    {"HyphAll", CreateHyphAllCmd},   {"Verdalis", CreateVerdalisCmd},
    {"Tutorial", CreateTutorialCmd}, {"Paradigm", CreateParadigmCmd},
    {"Setup", CreateSetupCmd},
};

constexpr WllCommandRecord kCommands[] = {
    {veltcmd::HyphAll, "VELT_HyphAll", 130},   {veltcmd::Verdalis, "VELT_Verdalis", 162},
    {veltcmd::Tutorial, "VELT_Tutorial", 194}, {veltcmd::Paradigm, "VELT_WordForms", 209},
    {veltcmd::Setup, "VELT_Setup", 225},
};
// The lengths of this table and the two below are written as plain numbers in the
// RegisterWordCommands call, so a new row needs a new number there.
constexpr WllMenuRecord kMenus[] = {
    {veltcmd::HyphAll, 6, 5, 0, 129},
    {veltcmd::Verdalis, 6, 6, 0, 161},
};
constexpr WllToolbarRecord kToolbars[] = {{0, "VELT"}};
constexpr WllButtonRecord kButtons[] = {
    {veltcmd::Verdalis, 0, 1, 0, 2030, 0},
    {veltcmd::Tutorial, 0, 2, 0, 109, 0},
    {veltcmd::Paradigm, 0, 3, 0, 111, 0},
    {veltcmd::Setup, 0, 4, 0, 110, 0},
};

constexpr uint16_t kEnglish = 9;
constexpr uint16_t kGerman = 7;
constexpr uint16_t kRussian = 25;
constexpr uint16_t kUkrainian = 34;

// Compares primary languages, so regional variants count too: 3079, Austrian German, has the
// primary language 7.
bool HasStringTables(uint16_t langId) {
    const uint16_t primary = PrimaryLangId(langId);
    return primary == kGerman || primary == kEnglish || primary == kRussian ||
           primary == kUkrainian;
}

// A REG_SZ value of the settings key, terminated; false when missing or of another type.
bool ReadSettingText(const char* name, char* text, DWORD room) {
    // One byte stays free for the terminator, which a stored string may lack.
    DWORD size = room - 1;
    DWORD type = REG_NONE;
    if (ReadRegistryValue(HKEY_LOCAL_MACHINE, SuiteKey({kVeltWllName}).c_str(), name, text, &size,
                          &type) != ERROR_SUCCESS ||
        type != REG_SZ) {
        // Left empty on failure, as LoadSettings goes on to use the text as a font name.
        text[0] = 0;
        return false;
    }
    text[size < room ? size : room - 1] = 0;
    return true;
}

CVeltWLib g_app;

} // namespace

CVeltWLib& VeltWLib() {
    return g_app;
}

AP_Wll* GetAddInApp() {
    return &g_app;
}

CVELT_ICmd* CVeltWLib::Command(int index) const {
    return index >= 0 && index < veltcmd::Count ? commands_[index] : nullptr;
}

uint16_t CVeltWLib::TableLanguage() const {
    return language_ == 0 ? kFallbackLangId : language_;
}

// Looks at three keys, each below the one before; for Word 11.0 and Verdalis they end in
// \Verdalis, \Verdalis\Word and \Verdalis\Word\11.0. A missing value is passed over, a 0 at any
// level settles it as off, and at least one nonzero value is needed for on.
int32_t CVeltWLib::IsCommandAttached(const char* commandKey) {
    char key[MAX_PATH];
    const int length =
        std::snprintf(key, sizeof key, "%s\\%s", SuiteKey({kVeltWllName}).c_str(), commandKey);
    if (length < 0 || static_cast<size_t>(length) >= sizeof key) return 0;
    int32_t attached = 0;
    for (int level = 0; level < 3; ++level) {
        // The same buffer grows from level to level, so the version is added behind \Word even
        // when that key has no value.
        size_t used = std::strlen(key);
        if (level == 1) std::snprintf(key + used, sizeof key - used, "\\Word");
        if (level == 2)
            std::snprintf(key + used, sizeof key - used, "\\%d.%d", GetWordMajorVersion(),
                          GetWordMinorVersion());
        DWORD value = 0;
        DWORD size = sizeof value;
        DWORD type = REG_NONE;
        if (ReadRegistryValue(HKEY_LOCAL_MACHINE, key, "Attached", &value, &size, &type) !=
                ERROR_SUCCESS ||
            type != REG_DWORD) {
            continue; // no switch at this level
        }
        if (value == 0) return 0; // switched off here: more specific levels cannot turn it on
        attached = 1;
    }
    return attached;
}

// Callers set language_ first; it is replaced only when "UI LID" holds some text.
int32_t CVeltWLib::LoadSettings() {
    char text[260];
    if (ReadSettingText("UI LID", text, sizeof text) && text[0]) {
        // Not a number gives 0, whose string loads fall back to the English tables.
        language_ = static_cast<uint16_t>(std::strtoul(text, nullptr, 10));
    }
    // A missing font name becomes Tahoma on a Unicode system and stays empty elsewhere.
    if (!ReadSettingText("UI Font", text, sizeof text) && IsUnicodeSystem())
        std::strcpy(text, "Tahoma");
    // Made once: a font replaced here would leave earlier commands a deleted handle.
    if (!font_) {
        const uint16_t fontLanguage = PrimaryLangId(language_) == kEnglish ? 0 : language_;
        if (CreateDialogFont(nullptr, &font_, fontLanguage, 0, text) != VELT_OK)
            font_ = nullptr; // dialogs then use their built-in font
    }
    // The help file is named after this module's own path; an empty name means that it could not
    // be formed.
    if (!GetModuleFileNameAnsi(GetModuleInstance(), helpFile_, sizeof helpFile_) ||
        !ReplaceFileName(helpFile_, sizeof helpFile_, "VWLib.hlp")) {
        helpFile_[0] = 0;
    }
    return 1;
}

// The pointers stay owned by others: helpFile points into this object and dialogFont belongs to
// font_, null when no font could be made.
void CVeltWLib::FillContext(CommandContext* context) {
    context->application = this;
    context->word = GetWordBasic();
    context->wordMajorVersion = GetWordMajorVersion();
    context->wordMinorVersion = GetWordMinorVersion();
    context->wordLanguage = GetWordLanguage();
    context->addInId = GetAutoOpenArg();
    context->interfaceLanguage = TableLanguage();
    context->dialogFont = font_ ? font_->GetFont(0) : nullptr;
    context->helpFile = helpFile_;
}

// Overwrites the slot without releasing it, so it must be empty: OnAutoOpen clears it first,
// InitWithoutWord tests it.
void CVeltWLib::MakeCommand(int index, const CommandContext& context) {
    CVELT_ICmd* command = nullptr;
    if (kCommandRows[index].create(nullptr, &command, &context) != VELT_OK) command = nullptr;
    commands_[index] = command; // a creator's failure only leaves the command out
}

int32_t CVeltWLib::OnAutoOpen(uint16_t addInId) {
    if (!AP_Wll::OnAutoOpen(addInId)) return 0;
    // Word's language is only the starting value; LoadSettings may replace it, so the code page
    // and the context are set after that call.
    language_ = HasStringTables(GetWordLanguage()) ? GetWordLanguage() : kFallbackLangId;
    if (!LoadSettings()) return 0;
    CVELT_IWordBasic* word = GetWordBasic();
    (void)word->SetCodePage(GetAnsiCodePageOfLangId(language_)); // answers the previous one
    CommandContext context;
    FillContext(&context);
    int32_t active[veltcmd::Count];
    int32_t activeCount = 0;
    for (int i = 0; i < veltcmd::Count; ++i) {
        ReleaseAndClear(&commands_[i]); // a second open makes them anew for this Word
        if (IsCommandAttached(kCommandRows[i].key)) MakeCommand(i, context);
        // Collects the indices of the commands that exist, without gaps: with only Verdalis and
        // Setup made, active starts with 1, 4 and activeCount is 2.
        if (commands_[i]) active[activeCount++] = i;
    }
    const int16_t registered = RegisterWordCommands(
        word, addInId, TableLanguage(), active, activeCount, kCommands, veltcmd::Count, nullptr, 0,
        kMenus, 2, kToolbars, 1, kButtons, 4, nullptr);
    return registered == 0 ? 1 : 0;
}

// Makes its three commands whatever their "Attached" switches say.
int32_t CVeltWLib::InitWithoutWord() {
    language_ = kFallbackLangId;
    if (!LoadSettings()) return 0;
    CommandContext context;
    FillContext(&context);
    for (int index : {veltcmd::HyphAll, veltcmd::Paradigm, veltcmd::Setup})
        if (!commands_[index]) MakeCommand(index, context);
    return 1;
}

// The commands go before the font, because they may still hold its handle.
int32_t CVeltWLib::OnAutoRemove() {
    for (CVELT_ICmd*& command : commands_)
        ReleaseAndClear(&command);
    ReleaseAndClear(&font_);
    return AP_Wll::OnAutoRemove() ? 1 : 0;
}
