// The English paradigm template: how the forms of an English article are laid out with captions
// (in English, Russian or German), and which of the 9 layouts an article takes. The layout
// table has the format of morph/templatelayout.h and ends in a record of six -1.
#pragma once

#include <cstdint>

#include "morph/template.h"
#include "morph/templatelayout.h"

// Layouts: 0 nouns, 1 adjectives, 2 invariable adjectives compared with "more " and "most ",
// 3 verbs, 4 verbs of group 14 (by person), 5 modal verbs, 6 personal pronouns, 7 possessive
// pronouns, 8 a single form.
inline constexpr int32_t VELT_ENG_LAYOUTS = 9;
// Rows of the English caption table, and the table itself: row by row in the columns 1033,
// 1049 (code page 1251) and 1031 (code page 1252), then a null row.
inline constexpr int32_t VELT_ENG_TEMPLATE_ROWS = 24;
extern const char* const kEngTemplateLabels[(VELT_ENG_TEMPLATE_ROWS + 1) * 3];
extern const int32_t* const kEngLayoutTable;

class CVELT_TemplateEng : public CVELT_Template {
public:
    explicit CVELT_TemplateEng(CVELT_IUnknown* outer = nullptr);

    // The layout of an article's information (-1 for a pronoun of no kind).
    int32_t BuildLabel(const tagArticleInfo* info) override;

protected:
    ~CVELT_TemplateEng() = default;
};

// (outer, out template, caption LANGID, language object): the caption columns 1033, 1049, 1031.
// 0; 6 out of memory; 50 without an out pointer or the failure of the caption table (the
// template released, out none).
tagVELTErrorCode CreateTemplateEngObject(CVELT_IUnknown* outer, CVELT_ITemplate** out,
                                         uint16_t langId, CVELT_IUnknown* language);
tagVELTErrorCode CreateTemplateEng(CVELT_IUnknown* outer, CVELT_ITemplate** out, uint16_t langId,
                                   CVELT_IUnknown* language);
