// The Spanish paradigm template: how the forms of a Spanish article are laid out as a table with
// grammatical captions (in English, Spanish or Russian), and which of the 8 layouts an article
// takes from its grammatical information. The layout table has the format of
// morph/templatelayout.h.
#pragma once

#include <cstdint>

#include "morph/template.h"
#include "morph/templatelayout.h"

// Layouts: 0 nouns and articles, 1 adjectives, 2 adjectives of group 3 (with the apocopated
// form), 3 verbs, 4 personal pronouns, 5 other pronouns and ordinals, 6 cardinals, 7 a single
// form.
inline constexpr int32_t VELT_ESP_LAYOUTS = 8;
// Rows of the Spanish caption table, and the table itself: row by row in the columns 1033, 1034
// (code page 1252) and 1049 (code page 1251), then a null row.
inline constexpr int32_t VELT_ESP_TEMPLATE_ROWS = 35;
extern const char* const kEspTemplateLabels[(VELT_ESP_TEMPLATE_ROWS + 1) * 3];
// The layout table.
extern const int32_t* const kEspLayoutTable;

class CVELT_TemplateEsp : public CVELT_Template {
public:
    explicit CVELT_TemplateEsp(CVELT_IUnknown* outer = nullptr);

    // The layout of an article's information (-1 without one, and for a numeral neither
    // cardinal nor ordinal).
    int32_t BuildLabel(const tagArticleInfo* info) override;

protected:
    ~CVELT_TemplateEsp() = default;
};

// (outer, out template, caption LANGID, language object): the caption columns 1033, 1034, 1049.
// 0; 6 out of memory; 50 without an out pointer or the failure of the caption table (the
// template released, out none).
tagVELTErrorCode CreateTemplateEsp(CVELT_IUnknown* outer, CVELT_ITemplate** out, uint16_t langId,
                                   CVELT_IUnknown* language);
