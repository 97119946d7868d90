// The Ukrainian paradigm template: how the forms of a Ukrainian article are laid out as a table
// with grammatical labels (in English, Russian or Ukrainian), and which of the eleven layouts an
// article takes from its grammatical information. The layout table has the format of
// morph/templatelayout.h.
#pragma once

#include <cstdint>

#include "morph/templatelayout.h"
#include "morph/template.h"

// Layouts: 0 nouns (singular and plural by case), 1 one number by case, 2-4 adjectives and
// adjective-type words, 5 surnames, 6 perfective and 7 imperfective verbs, 8 a single form, 9
// collective and 10 gendered quantitative numerals.
inline constexpr int32_t VELT_UKR_LAYOUTS = 11;

// Rows of the Ukrainian label table, and the table itself: row by row in the columns 1033, 1049
// and 1058 (the Cyrillic ones in code page 1251), then a null row.
inline constexpr int32_t VELT_UKR_TEMPLATE_ROWS = 34;
extern const char* const kUkrTemplateLabels[(VELT_UKR_TEMPLATE_ROWS + 1) * 3];
// The layout table.
extern const int32_t* const kUkrLayoutTable;

class CVELT_TemplateUkr : public CVELT_Template {
public:
    explicit CVELT_TemplateUkr(CVELT_IUnknown* outer = nullptr);

    // The layout of an article's information (-1 for no table): nouns 0, surnames 5, nouns used
    // from an adjective 3; adjectives 2; verbs 6 perfective, 7 imperfective (the latter when
    // both); numerals 9 collective, 1 quantitative (10 with a gender), 3 ordinal, each later one
    // winning; pronouns 1 personal, 4 pronominal (the latter when both); every other part of
    // speech 8.
    int32_t BuildLabel(const tagArticleInfo* info) override;

protected:
    ~CVELT_TemplateUkr() = default;
};

// (outer, out template, label LANGID, language object): the label columns 1033, 1049, 1058. 0;
// 6 out of memory; 50 without an out pointer or the failure of the label table (the template is
// then released and the out pointer none).
tagVELTErrorCode CreateTemplateUkrObject(CVELT_IUnknown* outer, CVELT_ITemplate** out,
                                         uint16_t langId, CVELT_IUnknown* language);
tagVELTErrorCode CreateTemplateUkr(CVELT_IUnknown* outer, CVELT_ITemplate** out, uint16_t langId,
                                   CVELT_IUnknown* language);
