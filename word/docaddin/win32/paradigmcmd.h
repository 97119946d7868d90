// The word-forms command: the paradigm of a word in the morphology engine's word-forms dialog,
// from Word (`CParadigmCmd`, the word selected or at the caret) and from other hosts
// (`Simple_WFORM`). Both end in `ShowWordForms`, which opens the engine for the language through
// the morphology library proxy with the language's main, supplement and user dictionaries.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "word/docaddin/command.h"

class CVELT_IWordBasic;

class CParadigmCmd : public CVELT_ICmd {
public:
    CParadigmCmd(CVELT_IUnknown* outer, const CommandContext& context);
    tagVELTErrorCode QueryInterface(VELT_IID id, void** out) override;
    // 0 when Word cannot tell the selection (nothing shown), 52 for text of no language (no
    // message), else ShowWordForms' answer, a failure shown as a message.
    tagVELTErrorCode Execute() override;

protected:
    ~CParadigmCmd();

private:
    CVELT_IWordBasic* word_;
    uint16_t language_;
    HFONT font_;
};

// Multi-strings of full paths (each ended, an empty one at the end) of the language's switched-on
// user dictionaries, and of its supplement dictionaries ("Normal" and "Original" left out).
std::u16string UserDictionaryList(uint16_t langId);
std::u16string SupplementDictionaryList(uint16_t langId);

// Opens the engine (retrying a sublanguage with its primary language's first one when the engine
// is not installed), the dictionaries, and shows the dialog. 0 or the first failure.
[[nodiscard]] tagVELTErrorCode ShowWordForms(HWND owner, const char16_t* word, uint16_t langId,
                                             uint16_t uiLangId, const char16_t* userDictionaries,
                                             const char16_t* enginePath,
                                             const char16_t* supplementDictionaries);
// The message of a failure, in the interface language with the language's name.
void ShowWordFormsError(HWND owner, tagVELTErrorCode code, uint16_t langId, uint16_t uiLangId,
                        HFONT font);

[[nodiscard]] tagVELTErrorCode CreateParadigmCmd(CVELT_IUnknown* outer, CVELT_ICmd** out,
                                                 const CommandContext* context);

extern "C" {
// Word forms for hosts without Word: no message is shown; the answer is ShowWordForms'.
tagVELTErrorCode Simple_WFORM(HWND owner, const wchar_t* word, uint16_t langId, uint16_t uiLangId);
}
