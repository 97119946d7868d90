// Paradigm templates: how the forms of an article are laid out for display, with grammatical
// labels in the interface language. The base holds the language's morphology, a multilingual
// label text and the language's layout table; each language supplies its layout rule
// (BuildLabel), its layout table and its label texts.
#pragma once

#include <cstdint>

#include "base/component.h"
#include "morph/morftables.h"
#include "store/texttable.h"

struct _VELT_Article;

class CVELT_ITemplate : public CVELT_IUnknown {
public:
    using CVELT_IUnknown::CVELT_IUnknown;

    // The language's layout table (items of six 32-bit words, ended by an item of kind -1).
    virtual const int32_t* GetLabelTable() = 0;
    // The layout number of an article; -1 without a morphology.
    virtual int32_t GetArticleLabel(_VELT_Article* article) = 0;
    // The language's layout rule over the morphology's article information.
    virtual int32_t BuildLabel(const tagArticleInfo* info) = 0;
    // The label text with a reference for the caller; none without one.
    virtual CVELT_IText* GetLabelText() = 0;
    // The label text's current LANGID; 0 without a label text.
    virtual uint16_t GetLabelLanguage() = 0;
    // Selects the label column for a LANGID and answers the one selected before; 0 without a
    // label text.
    virtual uint16_t SelectLabelLanguage(uint16_t langId) = 0;

protected:
    ~CVELT_ITemplate() = default;
};

class CVELT_Template : public CVELT_ITemplate {
public:
    CVELT_Template(CVELT_IUnknown* outer, const int32_t* labelTable)
        : CVELT_ITemplate(outer), labelTable_(labelTable) {}

    const int32_t* GetLabelTable() override;
    int32_t GetArticleLabel(_VELT_Article* article) override;
    CVELT_IText* GetLabelText() override;
    uint16_t GetLabelLanguage() override;
    uint16_t SelectLabelLanguage(uint16_t langId) override;

    // The common part of every language's creator: keeps the language object's morphology
    // (component 27; a language without one leaves the template without it, and every article
    // label is then -1) and makes the label text with CreateText over the language's columns
    // and string table. The answer of CreateText.
    tagVELTErrorCode Attach(CVELT_IUnknown* language, const uint16_t* langIds, uint16_t langId,
                            const char* const* labels, int32_t rows);
    // As Attach, with a label text the language made itself (a reference is taken): for texts
    // that own the strings they hand out.
    void AttachWithText(CVELT_IUnknown* language, CVELT_IText* text);

    CVELT_IMorf* Morf() const { return morf_; }

protected:
    // Releases the morphology and the label text.
    ~CVELT_Template();

private:
    CVELT_IMorf* morf_ = nullptr;
    CVELT_IText* text_ = nullptr;
    const int32_t* labelTable_;
};

// The Portuguese template: layouts by part of speech, labels in English, Portuguese (European
// or Brazilian) and Russian.
// No Portuguese layout table is given, so GetLabelTable answers none.
class CVELT_TemplatePrt : public CVELT_Template {
public:
    explicit CVELT_TemplatePrt(CVELT_IUnknown* outer = nullptr);

    // 0 nouns and articles, 1 adjectives, 2 verbs (3 irregular), 5 or 6 personal pronouns (5
    // with Brazilian labels), 7 other pronouns and ordinals, 8 cardinals, -1 other numerals,
    // 9 everything else.
    int32_t BuildLabel(const tagArticleInfo* info) override;

protected:
    ~CVELT_TemplatePrt() = default;
};

// Rows of the Portuguese label texts (the null row follows them).
inline constexpr int32_t VELT_PRT_LABEL_ROWS = 41;
// The Portuguese label texts, row by row in the columns English, Portuguese, Russian, each in
// its column's ANSI code page (1252, 1252, 1251); built once, alive until the process ends.
const char* const* PortugueseLabelTexts();

// Forwards to CreateText.
tagVELTErrorCode CreateTemplateText(CVELT_IUnknown* outer, CVELT_IText** out,
                                    const uint16_t* langIds, uint16_t langId,
                                    const char* const* table, int32_t rowCount);

// (outer, out template, LANGID of the labels, language object): the label columns are 1033,
// 2070 (1046 when the LANGID is 1046) and 1049. 0; 6 out of memory; 50 without an out pointer
// or the failure of the label text (the template is then released and the out pointer none).
tagVELTErrorCode CreateTemplatePrt(CVELT_IUnknown* outer, CVELT_ITemplate** out, uint16_t langId,
                                   CVELT_IUnknown* language);
