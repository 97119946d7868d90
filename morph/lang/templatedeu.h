// The German paradigm template: how the forms of a German article are laid out with captions
// (in English, German or Russian), and which of the 14 layouts an article takes from its
// grammatical information. The layout table has the format of morph/templatelayout.h.
#pragma once

#include <cstdint>

#include "morph/template.h"
#include "morph/templatelayout.h"

// Layouts: 0 nouns, 1 strong verbs, 2 weak verbs, 3 modal verbs, 4 verbs of group 4,
// 5 qualitative adjectives, 6 relative adjectives, 7 personal pronouns, 8 pronominal
// substantives, 9 pronominal adjectives, 10 articles, 11 ordinal numerals, 12 adverbs, 13 a
// single form.
inline constexpr int32_t VELT_DEU_LAYOUTS = 14;
// Rows of the German caption table, and the table itself: row by row in the columns 1033,
// 1031 (code page 1252) and 1049 (code page 1251), then a null row.
inline constexpr int32_t VELT_DEU_TEMPLATE_ROWS = 29;
extern const char* const kDeuTemplateLabels[(VELT_DEU_TEMPLATE_ROWS + 1) * 3];
extern const int32_t* const kDeuLayoutTable;

class CVELT_TemplateDeu : public CVELT_Template {
public:
    explicit CVELT_TemplateDeu(CVELT_IUnknown* outer = nullptr);

    // The layout of an article's information (-1 for an adjective, verb or pronoun of no kind).
    int32_t BuildLabel(const tagArticleInfo* info) override;

protected:
    ~CVELT_TemplateDeu() = default;
};

// (outer, out template, caption LANGID, language object): the caption columns 1033, 1031, 1049.
// 0; 6 out of memory; 50 without an out pointer or the failure of the caption table (the
// template released, out none).
tagVELTErrorCode CreateTemplateDeuObject(CVELT_IUnknown* outer, CVELT_ITemplate** out,
                                         uint16_t langId, CVELT_IUnknown* language);
tagVELTErrorCode CreateTemplateDeu(CVELT_IUnknown* outer, CVELT_ITemplate** out, uint16_t langId,
                                   CVELT_IUnknown* language);
