// The Russian paradigm template: how the forms of a Russian article are laid out as a table with
// grammatical labels (in English, Russian or German), and which of the ten layouts an article
// takes from its grammatical information. The layout table has the format of
// morph/templatelayout.h.
#pragma once

#include <cstdint>

#include "morph/templatelayout.h"
#include "morph/template.h"

// Layouts: 0 nouns (singular and plural by case), 1 one number by case, 2-4 adjective-type
// nouns by gender, 5 adjectives, 6 adjectives without short forms, 7 perfective verbs, 8
// imperfective verbs, 9 a single form.
inline constexpr int32_t VELT_RUS_LAYOUTS = 10;
// Rows of the Russian label table, and the table itself: row by row in the columns 1033, 1049
// (code page 1251) and 1031 (code page 1252), then a null row.
inline constexpr int32_t VELT_RUS_TEMPLATE_ROWS = 29;
extern const char* const kRusTemplateLabels[(VELT_RUS_TEMPLATE_ROWS + 1) * 3];
// The layout table.
extern const int32_t* const kRusLayoutTable;

class CVELT_TemplateRus : public CVELT_Template {
public:
    explicit CVELT_TemplateRus(CVELT_IUnknown* outer = nullptr);

    // The layout of an article's information (the layout number, -1 for no table): nouns 0, or
    // used from an adjective 2 (masculine and neuter, or neither), 3 (masculine), 4 (neuter);
    // adjectives 5; verbs 8 imperfective, 7 perfective; adverbs 9; pronominal adjectives and
    // ordinals 6; personal pronouns, collective and quantitative numerals and prepositions 1;
    // every other part of speech 9.
    int32_t BuildLabel(const tagArticleInfo* info) override;

protected:
    ~CVELT_TemplateRus() = default;
};

// (outer, out template, label LANGID, language object): the label columns 1033, 1049, 1031 (the
// LANGID's own, else one of its primary language, else English). 0; 6 out of memory; 50 without
// an out pointer or the failure of the label table (the template released, out none).
tagVELTErrorCode CreateTemplateRusObject(CVELT_IUnknown* outer, CVELT_ITemplate** out,
                                         uint16_t langId, CVELT_IUnknown* language);
tagVELTErrorCode CreateTemplateRus(CVELT_IUnknown* outer, CVELT_ITemplate** out, uint16_t langId,
                                   CVELT_IUnknown* language);
