// docaddin's application object: the one static `CVeltWLib` of the library, which owns the five
// command objects and the interface resources (interface language, dialog font, help file),
// decides which commands are switched on and registers them with Word; and, for hosts without
// Word, makes the hyphenate, word-forms and setup commands.
//
// What must stay true: the dialog font is made once and kept until wdAutoRemove, so no command
// ever holds a deleted font handle; a second initialisation keeps the commands it finds.
#pragma once

#include <cstdint>

#include "base/ui/sysfont.h"
#include "word/addin/apwll.h"
#include "word/docaddin/command.h"

// The command indices, in the order of the registration tables.
namespace veltcmd {
inline constexpr int HyphAll = 0;
inline constexpr int Verdalis = 1;
inline constexpr int Tutorial = 2;
inline constexpr int Paradigm = 3;
inline constexpr int Setup = 4;
inline constexpr int Count = 5;
} // namespace veltcmd

// The add-in's own key below the suite's: SuiteKey({kVeltWllName, ...}).
inline constexpr const char* kVeltWllName = "Velt WLL";
inline constexpr size_t kHelpFileRoom = 260;

class CVeltWLib : public AP_Wll {
public:
    // 1 when Word registration succeeded, else 0 (the commands made stay usable).
    int32_t OnAutoOpen(uint16_t addInId) override;
    // Releases the commands and the font; 1 when the framework's remove succeeded.
    int32_t OnAutoRemove() override;
    // The host road: interface language 1033 (or "UI LID"), settings, and the hyphenate,
    // word-forms and setup commands when missing. 1, or 0 when the settings cannot be read.
    int32_t InitWithoutWord();
    // Reads "UI LID", makes the dialog font (only when none is held) and forms the help file. 1.
    int32_t LoadSettings();
    // 1 when the command's "Attached" switches turn it on for this Word.
    int32_t IsCommandAttached(const char* commandKey);

    // The command of an index, none when it is not made. Still owned by the object.
    CVELT_ICmd* Command(int index) const;
    uint16_t InterfaceLanguage() const { return language_; }
    // The language the string tables are read in: language 0 (a "UI LID" that is no number) reads
    // the English ones, as the system's own lookup for 0 would take the user's language.
    uint16_t TableLanguage() const;
    CSYS_IFont* DialogFont() const { return font_; }
    const char* HelpFile() const { return helpFile_; }

    // The library's one static object; never destroyed through a base.
    ~CVeltWLib() = default;

private:
    void FillContext(CommandContext* context);
    void MakeCommand(int index, const CommandContext& context);

    CVELT_ICmd* commands_[veltcmd::Count] = {};
    CSYS_IFont* font_ = nullptr;
    uint16_t language_ = 0;
    char helpFile_[kHelpFileRoom] = {};
};

// The library's application object (the same as GetAddInApp answers).
CVeltWLib& VeltWLib();

// The command creators. The hyphenate command's is made by the hyphenation side of the library.
[[nodiscard]] tagVELTErrorCode CreateHyphAllCmd(CVELT_IUnknown* outer, CVELT_ICmd** out,
                                                const CommandContext* context);
