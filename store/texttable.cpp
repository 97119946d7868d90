/*
 * Hands out strings from a caller's row-by-row table through one selected column, which CreateText
 * first sets and checks, SelectLangId moves and GetString reads.
 */
#include "store/texttable.h"

#include "base/langid.h"

uint16_t CVELT_Text::GetLangId() {
    return langIds_[selected_];
}

uint16_t CVELT_Text::SelectLangId(uint16_t langId) {
    const uint16_t before = langIds_[selected_];
    int found = -1;
    for (int c = 0; c < columnCount_ && found < 0; ++c)
        if (langIds_[c] == langId) found = c;
    // Finds a column only when no exact match exists, so with columns 0409 and 0809 a request for
    // 0809 gives column 1, not 0.
    for (int c = 0; c < columnCount_ && found < 0; ++c)
        if (IsSameLanguage(langIds_[c], langId)) found = c;
    selected_ = found < 0 ? default_ : static_cast<uint16_t>(found);
    return before;
}

const char* CVELT_Text::GetString(int32_t index) {
    if (index < 0 || !table_) return nullptr;
    // Row rowCount itself is let through, since CreateText reads that closing row to check the
    // count.
    if (rowCount_ >= 0 && index > rowCount_) return nullptr;
    // With 3 columns, row 2 in column 1 is element 2 * 3 + 1 = 7.
    return table_[static_cast<int64_t>(index) * columnCount_ + selected_];
}

tagVELTErrorCode CreateText(CVELT_IUnknown* outer, CVELT_IText** out, const uint16_t* langIds,
                            uint16_t langId, const char* const* table, int32_t rowCount) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    if (!langIds || !table) return VELT_E_BAD_ARGUMENT;
    int count = 0;
    while (langIds[count] != 0) {
        // Columns beyond the object's room would be lost; refuse the list instead.
        if (count == VELT_TEXT_MAX_COLUMNS) return VELT_E_BAD_ARGUMENT;
        ++count;
    }
    if (count == 0) return VELT_E_BAD_ARGUMENT;

    CVELT_Text* text = nullptr;
    if (NewComponent(&text, outer) != VELT_OK) return VELT_E_OUT_OF_MEMORY;
    int chosen = -1;
    for (int c = 0; c < count; ++c) {
        text->langIds_[c] = langIds[c];
        // An exact match also displaces a same-language column chosen earlier.
        if (langIds[c] == langId) {
            chosen = c;
        } else if (chosen < 0 && IsSameLanguage(langIds[c], langId)) {
            chosen = c;
        }
    }
    text->columnCount_ = static_cast<uint16_t>(count);
    text->default_ = static_cast<uint16_t>(chosen < 0 ? 0 : chosen);
    text->selected_ = text->default_;
    text->table_ = table;
    text->rowCount_ = rowCount;
    // GetString reads the fields set above, so this check must follow them; a negative count skips
    // it.
    if (rowCount >= 0 && text->GetString(rowCount) != nullptr) {
        text->Release();
        return VELT_E_BAD_ARGUMENT;
    }
    *out = text;
    return VELT_OK;
}
