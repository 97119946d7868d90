// The French paradigm template: how the forms of a French article are laid out as a table with
// grammatical captions (English, French, Russian or German), which of the 8 layouts an article
// takes, and the second imperative form (va, vas) of the verbs whose additional information
// carries the mark "WF_IMP_VA_VAS".
//
// Each template owns what it changes per article: its copy of the layout table and the four
// texts of caption row 40 (", " and the second imperative form), so that two templates never
// see each other's verb. The caption text, which may outlive the template, owns its strings.
#pragma once

#include <array>
#include <cstdint>

#include "morph/template.h"
#include "morph/templatelayout.h"

// Layouts: 0 nouns, 1 adjectives and pronominal adjectives, 2 verbs, 3 and 4 reflexive verbs
// (4 with a reflexive pronoun before every person form), 5 four forms in a row, 6 a single form,
// 7 articles; stored in the order 0 to 4, 7, 5, 6.
inline constexpr int32_t VELT_FRA_LAYOUTS = 8;
inline constexpr int32_t VELT_FRA_VERB_LAYOUT = 2;
// The cell of layout 2 after which the second imperative form is shown (form 51, the 72nd
// cell), and the caption row that holds it.
inline constexpr int32_t VELT_FRA_IMPERATIVE_CELL = 72;
inline constexpr int32_t VELT_FRA_IMPERATIVE_ROW = 40;
inline constexpr int32_t VELT_FRA_IMPERATIVE_TEXT = 64; // bytes of each row-40 text
// Caption rows: 0-39 fixed, in the columns 1033, 1036 (code page 1252), 1049 (1251) and 1031
// (1252); row 40 is each template's own.
inline constexpr int32_t VELT_FRA_TEMPLATE_ROWS = 41;
inline constexpr int32_t VELT_FRA_TEMPLATE_COLUMNS = 4;
extern const char* const kFraTemplateLabels[VELT_FRA_IMPERATIVE_ROW * VELT_FRA_TEMPLATE_COLUMNS];
// The constant layout table every template copies.
inline constexpr size_t VELT_FRA_LAYOUT_VALUES = 481 * VELT_LAYOUT_RECORD;
extern const int32_t* const kFraLayoutTable;

class CVELT_CaptionsFra;

class CVELT_TemplateFra : public CVELT_Template {
public:
    explicit CVELT_TemplateFra(CVELT_IUnknown* outer = nullptr);

    // This template's own layout table.
    const int32_t* GetLabelTable() override;
    // The layout of an article: as BuildLabel, except that a reflexive verb takes 3 (4 when its
    // fourth class number is 0) and a verb takes 2, its imperative cell showing caption row 40
    // (", " and form 52) when its additional information has the mark, nothing otherwise. -1
    // without a morphology.
    int32_t GetArticleLabel(_VELT_Article* article) override;
    // The layout of an article's information (-1 without one, and for a numeral neither
    // ordinal nor cardinal).
    int32_t BuildLabel(const tagArticleInfo* info) override;

    // Makes the caption text (its own string table and row-40 texts) and keeps the language's
    // morphology. 0; 6 out of memory; the caption table's failure.
    tagVELTErrorCode AttachCaptions(CVELT_IUnknown* language, uint16_t langId);
    // The row-40 text of a caption column (0 to 3); none before AttachCaptions.
    const char* ImperativeText(int32_t column) const;

protected:
    // Releases the caption text (which lives on while others hold it).
    ~CVELT_TemplateFra();

private:
    // Row 40 in every column: ", " and the form, cut to its 64 bytes.
    void SetImperativeText(const char* form);

    std::array<int32_t, VELT_FRA_LAYOUT_VALUES> layout_;
    CVELT_CaptionsFra* captions_ = nullptr;
};

// (outer, out template, caption LANGID, language object): the caption columns 1033, 1036, 1049,
// 1031. 0; 6 out of memory; 50 without an out pointer (out none on failure, the template
// released).
tagVELTErrorCode CreateTemplateFraObject(CVELT_IUnknown* outer, CVELT_ITemplate** out,
                                         uint16_t langId, CVELT_IUnknown* language);
tagVELTErrorCode CreateTemplateFra(CVELT_IUnknown* outer, CVELT_ITemplate** out, uint16_t langId,
                                   CVELT_IUnknown* language);
