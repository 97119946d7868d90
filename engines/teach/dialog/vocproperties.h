// The properties sheet of a user dictionary: one page "General" (template 106) with the type
// icon, the display name (the file name without one), the path, the type, the language, the
// number of entries and the date of the last change, all in the interface language.
#pragma once

#include <windows.h>

#include <cstdint>

#include "base/ui/propsheet.h"
#include "engines/speller/api/vocdescriptor.h"
#include "engines/teach/manager/vocmaster.h"
#include "store/voclayout.h"

// Runs the sheet for the call's descriptor and statistics, owned by the call's window; the
// sheet's outcome is not an error: 0, or 50 for a call without a descriptor or statistics.
tagVELTErrorCode ShowVocProperties(const VocMasterDialogCall& call);

class CVocPropertyPage : public DL_PropertyPage {
public:
    CVocPropertyPage(const VocMasterDialogCall& call, HFONT sheetFont);
    ~CVocPropertyPage() override;

    INT_PTR OnInitDialog(WPARAM wParam, LPARAM lParam) override;

    // The date as the interface language writes it long; empty when it cannot be written.
    static void FormatDate(int32_t year, int32_t month, int32_t day, uint16_t uiLangId,
                           wchar_t* text, int size);

private:
    void SetText(int control, const wchar_t* text);

    uint32_t type_;
    char path_[MAX_PATH] = {};
    char name_[MAX_PATH] = {};
    tagVocStatInfo info_;
    uint16_t uiLangId_;
    HFONT dialogFont_;
    HFONT sheetFont_;
    HICON icon_ = nullptr;
};
