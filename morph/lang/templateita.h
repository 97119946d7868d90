// The Italian paradigm template: how the forms of an Italian article are laid out as a table
// with grammatical captions (in English, Italian or Russian), and which of the 13 layouts an
// article takes from its grammatical information. The layout table has the format of
// morph/templatelayout.h; the reflexive verbs' layout shows the reflexive pronouns before the
// person forms.
#pragma once

#include <cstdint>

#include "morph/template.h"
#include "morph/templatelayout.h"

// Layouts: 0 nouns and the pronouns of group 5, 1 verbs, 2 reflexive verbs, 3 verbs of the
// second group, 4 adjectives, 5 adjectives of the second group, 6 articles and articulated
// prepositions, 7 personal pronouns, 8 other pronouns and ordinals, 9 numerals of group 11,
// 10 adverbs, 11 adverbs of the second group, 12 a single form.
inline constexpr int32_t VELT_ITA_LAYOUTS = 13;
// Rows of the Italian caption table, and the table itself: row by row in the columns 1033,
// 1040 (code page 1252) and 1049 (code page 1251), then a null row.
inline constexpr int32_t VELT_ITA_TEMPLATE_ROWS = 40;
extern const char* const kItaTemplateLabels[(VELT_ITA_TEMPLATE_ROWS + 1) * 3];
// The layout table.
extern const int32_t* const kItaLayoutTable;

class CVELT_TemplateIta : public CVELT_Template {
public:
    explicit CVELT_TemplateIta(CVELT_IUnknown* outer = nullptr);

    // The layout of an article's information (-1 without one).
    int32_t BuildLabel(const tagArticleInfo* info) override;

protected:
    ~CVELT_TemplateIta() = default;
};

// (outer, out template, caption LANGID, language object): the caption columns 1033, 1040, 1049.
// 0; 6 out of memory; 50 without an out pointer or the failure of the caption table (the
// template released, out none).
tagVELTErrorCode CreateTemplateItaObject(CVELT_IUnknown* outer, CVELT_ITemplate** out,
                                         uint16_t langId, CVELT_IUnknown* language);
tagVELTErrorCode CreateTemplateIta(CVELT_IUnknown* outer, CVELT_ITemplate** out, uint16_t langId,
                                   CVELT_IUnknown* language);
