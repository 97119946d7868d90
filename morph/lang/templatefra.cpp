#include "morph/lang/templatefra.h"

#include <cstring>

#include "morph/article.h"
#include "morph/lang/addinfofra.h"
#include "morph/lang/morfcyr.h" // the part-of-speech codes
#include "morph/lang/morffra.h"
#include "morph/morfinternal.h"
#include "store/texttable.h"

const char* const kFraTemplateLabels[VELT_FRA_IMPERATIVE_ROW * VELT_FRA_TEMPLATE_COLUMNS] = {
    // 0: Singular | Singulier | Ед. число | Singular
    "Singular",
    "Singulier",
    "\xC5\xE4. \xF7\xE8\xF1\xEB\xEE",
    "Singular",
    // 1: Plural | Pluriel | Мн. число | Plural
    "Plural",
    "Pluriel",
    "\xCC\xED. \xF7\xE8\xF1\xEB\xEE",
    "Plural",
    // 2: Masculine | Masculin | Муж. род | Maskulinum
    "Masculine",
    "Masculin",
    "\xCC\xF3\xE6. \xF0\xEE\xE4",
    "Maskulinum",
    // 3: Feminine | Féminin | Жен. род | Femininum
    "Feminine",
    "F\xE9minin",
    "\xC6\xE5\xED. \xF0\xEE\xE4",
    "Femininum",
    // 4: Sg., masculine | Sg., masculin | Ед. ч., муж. р. | Sg., Maskulinum
    "Sg., masculine",
    "Sg., masculin",
    "\xC5\xE4. \xF7., \xEC\xF3\xE6. \xF0.",
    "Sg., Maskulinum",
    // 5: Sg., feminine | Sg., féminin | Ед. ч., жен. р. | Sg., Femininum
    "Sg., feminine",
    "Sg., f\xE9minin",
    "\xC5\xE4. \xF7., \xE6\xE5\xED. \xF0.",
    "Sg., Femininum",
    // 6: Pl., masculine | Pl., masculin | Мн. ч., муж. р. | Pl., Maskulinum
    "Pl., masculine",
    "Pl., masculin",
    "\xCC\xED. \xF7., \xEC\xF3\xE6. \xF0.",
    "Pl., Maskulinum",
    // 7: Pl., feminine | Pl., féminin | Мн. ч., жен. р. | Pl., Femininum
    "Pl., feminine",
    "Pl., f\xE9minin",
    "\xCC\xED. \xF7., \xE6\xE5\xED. \xF0.",
    "Pl., Femininum",
    // 8: Infinitive | Infinitif | Инфинитив | Infinitiv
    "Infinitive",
    "Infinitif",
    "\xC8\xED\xF4\xE8\xED\xE8\xF2\xE8\xE2",
    "Infinitiv",
    // 9: Indicative | Indicatif | Изъявит. накл. | Indikativ
    "Indicative",
    "Indicatif",
    "\xC8\xE7\xFA\xFF\xE2\xE8\xF2. \xED\xE0\xEA\xEB.",
    "Indikativ",
    // 10: Subjunctive | Subjonctif | Сослагат. накл. | Konjunktiv
    "Subjunctive",
    "Subjonctif",
    "\xD1\xEE\xF1\xEB\xE0\xE3\xE0\xF2. \xED\xE0\xEA\xEB.",
    "Konjunktiv",
    // 11: Conditional | Conditionnel | Условное накл. | Konditional
    "Conditional",
    "Conditionnel",
    "\xD3\xF1\xEB\xEE\xE2\xED\xEE\xE5 \xED\xE0\xEA\xEB.",
    "Konditional",
    // 12: Imperative | Impératif | Повелит. накл. | Imperativisch
    "Imperative",
    "Imp\xE9ratif",
    "\xCF\xEE\xE2\xE5\xEB\xE8\xF2. \xED\xE0\xEA\xEB.",
    "Imperativisch",
    // 13: Participle | Participe | Причастие | Partizip
    "Participle",
    "Participe",
    "\xCF\xF0\xE8\xF7\xE0\xF1\xF2\xE8\xE5",
    "Partizip",
    // 14: Present | Présent | Настоящее вр. | Präsens
    "Present",
    "Pr\xE9sent",
    "\xCD\xE0\xF1\xF2\xEE\xFF\xF9\xE5\xE5 \xE2\xF0.",
    "Pr\xE4sens",
    // 15: Past | Passé | Прошедшее вр. | Präteritum
    "Past",
    "Pass\xE9",
    "\xCF\xF0\xEE\xF8\xE5\xE4\xF8\xE5\xE5 \xE2\xF0.",
    "Pr\xE4teritum",
    // 16: Preterit | Passé simple | Прош. простое | einfache Präteritum
    "Preterit",
    "Pass\xE9 simple",
    "\xCF\xF0\xEE\xF8. \xEF\xF0\xEE\xF1\xF2\xEE\xE5",
    "einfache Pr\xE4teritum",
    // 17: Imperfect | Imparfait | Прош. незаверш. | Imperfekt
    "Imperfect",
    "Imparfait",
    "\xCF\xF0\xEE\xF8. \xED\xE5\xE7\xE0\xE2\xE5\xF0\xF8.",
    "Imperfekt",
    // 18: Future | Futur simple | Будущее простое | einfache Zukunftsform
    "Future",
    "Futur simple",
    "\xC1\xF3\xE4\xF3\xF9\xE5\xE5 \xEF\xF0\xEE\xF1\xF2\xEE\xE5",
    "einfache Zukunftsform",
    // 19: je | je | je | je
    "je",
    "je",
    "je",
    "je",
    // 20: tu | tu | tu | tu
    "tu",
    "tu",
    "tu",
    "tu",
    // 21: il | il | il | il
    "il",
    "il",
    "il",
    "il",
    // 22: nous | nous | nous | nous
    "nous",
    "nous",
    "nous",
    "nous",
    // 23: vous | vous | vous | vous
    "vous",
    "vous",
    "vous",
    "vous",
    // 24: ils | ils | ils | ils
    "ils",
    "ils",
    "ils",
    "ils",
    // 25: que je | que je | que je | que je
    "que je",
    "que je",
    "que je",
    "que je",
    // 26: que tu | que tu | que tu | que tu
    "que tu",
    "que tu",
    "que tu",
    "que tu",
    // 27: qu'il | qu'il | qu'il | qu'il
    "qu'il",
    "qu'il",
    "qu'il",
    "qu'il",
    // 28: que nous | que nous | que nous | que nous
    "que nous",
    "que nous",
    "que nous",
    "que nous",
    // 29: que vous | que vous | que vous | que vous
    "que vous",
    "que vous",
    "que vous",
    "que vous",
    // 30: qu'ils | qu'ils | qu'ils | qu'ils
    "qu'ils",
    "qu'ils",
    "qu'ils",
    "qu'ils",
    // 31: je  | je  | je  | je
    "je ",
    "je ",
    "je ",
    "je ",
    // 32: tu  | tu  | tu  | tu
    "tu ",
    "tu ",
    "tu ",
    "tu ",
    // 33: il  | il  | il  | il
    "il ",
    "il ",
    "il ",
    "il ",
    // 34: nous  | nous  | nous  | nous
    "nous ",
    "nous ",
    "nous ",
    "nous ",
    // 35: vous  | vous  | vous  | vous
    "vous ",
    "vous ",
    "vous ",
    "vous ",
    // 36: ils  | ils  | ils  | ils
    "ils ",
    "ils ",
    "ils ",
    "ils ",
    // 37: me  | me  | me  | me
    "me ",
    "me ",
    "me ",
    "me ",
    // 38: te  | te  | te  | te
    "te ",
    "te ",
    "te ",
    "te ",
    // 39: se  | se  | se  | se
    "se ",
    "se ",
    "se ",
    "se ",
};

// The layouts column by column, each column from top to bottom: E an empty cell, L a caption
// row, F a form (F(form, prefix) with the caption shown before it).
namespace {

using velt::layout::E;
using velt::layout::F;
using velt::layout::L;

constexpr velt::layout::Layout kFraLayouts[] = {
    // layout 0: 2 columns by 2 rows
    {0,
     {
         {L(0), F(0)},
         {L(1), F(1)},
     }},
    // layout 1: 2 columns by 4 rows
    {1,
     {
         {L(4), L(5), L(6), L(7)},
         {F(0), F(1), F(2), F(3)},
     }},
    // layout 2: 4 columns by 37 rows
    {2,
     {
         {E,     E,     E,     E,     L(19), L(20), L(21), L(22), L(23), L(24), E,     E,     L(19),
          L(20), L(21), L(22), L(23), L(24), E,     E,     L(25), L(26), L(27), L(28), L(29), L(30),
          E,     E,     L(4),  L(5),  L(6),  L(7),  E,     E,     L(20), L(22), L(23)},
         {L(8),  E,     L(9),  L(14), F(1),  F(2),  F(3),  F(4),  F(5),  F(6),  L(9),  L(16), F(19),
          F(20), F(21), F(22), F(23), F(24), L(10), L(14), F(31), F(32), F(33), F(34), F(35), F(36),
          L(13), L(14), F(43), F(44), F(45), F(46), E,     L(12), F(51), F(53), F(54)},
         {F(0),  E,     L(9),  L(18), F(7),  F(8),  F(9),  F(10), F(11), F(12), L(11), L(14), F(25),
          F(26), F(27), F(28), F(29), F(30), L(10), L(17), F(37), F(38), F(39), F(40), F(41), F(42),
          L(13), L(15), F(47), F(48), F(49), F(50), E,     E,     E,     E,     E},
         {E, E, L(9), L(17), F(13), F(14), F(15), F(16), F(17), F(18), E, E, E, E, E, E, E, E, E,
          E, E, E,    E,     E,     E,     E,     E,     E,     E,     E, E, E, E, E, E, E, E},
     }},
    // layout 3: 4 columns by 37 rows
    {3,
     {
         {E,     E,     E,     E,     L(19), L(20), L(21), L(22), L(23), L(24), E,     E,     L(19),
          L(20), L(21), L(22), L(23), L(24), E,     E,     L(25), L(26), L(27), L(28), L(29), L(30),
          E,     E,     L(4),  L(5),  L(6),  L(7),  E,     E,     L(20), L(22), L(23)},
         {L(8),      E,     L(9),  L(14), F(1),  F(2),  F(3),  F(4, 34),
          F(5, 35),  F(6),  L(9),  L(16), F(19), F(20), F(21), F(22, 34),
          F(23, 35), F(24), L(10), L(14), F(31), F(32), F(33), F(34, 34),
          F(35, 35), F(36), L(13), L(14), F(43), E,     E,     E,
          E,         L(12), F(51), F(53), F(54)},
         {F(0),      E,     L(9),  L(18), F(7),  F(8),  F(9),  F(10, 34),
          F(11, 35), F(12), L(11), L(14), F(25), F(26), F(27), F(28, 34),
          F(29, 35), F(30), L(10), L(17), F(37), F(38), F(39), F(40, 34),
          F(41, 35), F(42), L(13), L(15), F(47), F(48), F(49), F(50),
          E,         E,     E,     E,     E},
         {E, E, L(9), L(17), F(13), F(14), F(15), F(16, 34), F(17, 35), F(18), E, E, E,
          E, E, E,    E,     E,     E,     E,     E,         E,         E,     E, E, E,
          E, E, E,    E,     E,     E,     E,     E,         E,         E,     E},
     }},
    // layout 4: 4 columns by 37 rows
    {4,
     {
         {E,     E,     E,     E,     L(19), L(20), L(21), L(22), L(23), L(24), E,     E,     L(19),
          L(20), L(21), L(22), L(23), L(24), E,     E,     L(25), L(26), L(27), L(28), L(29), L(30),
          E,     E,     L(4),  L(5),  L(6),  L(7),  E,     E,     L(20), L(22), L(23)},
         {L(8),      E,         L(9),  L(14), F(1, 37),  F(2, 38),  F(3, 39),  F(4, 34),
          F(5, 35),  F(6, 39),  L(9),  L(16), F(19, 37), F(20, 38), F(21, 39), F(22, 34),
          F(23, 35), F(24, 39), L(10), L(14), F(31, 37), F(32, 38), F(33, 39), F(34, 34),
          F(35, 35), F(36, 39), L(13), L(14), F(43),     E,         E,         E,
          E,         L(12),     F(51), F(53), F(54)},
         {F(0, 39),  E,         L(9),  L(18), F(7, 37),  F(8, 38),  F(9, 39),  F(10, 34),
          F(11, 35), F(12, 39), L(11), L(14), F(25, 37), F(26, 38), F(27, 39), F(28, 34),
          F(29, 35), F(30, 39), L(10), L(17), F(37, 37), F(38, 38), F(39, 39), F(40, 34),
          F(41, 35), F(42, 39), L(13), L(15), F(47),     F(48),     F(49),     F(50),
          E,         E,         E,     E,     E},
         {E, E, L(9), L(17), F(13, 37), F(14, 38), F(15, 39), F(16, 34), F(17, 35), F(18, 39),
          E, E, E,    E,     E,         E,         E,         E,         E,         E,
          E, E, E,    E,     E,         E,         E,         E,         E,         E,
          E, E, E,    E,     E,         E,         E},
     }},
    // layout 7: 2 columns by 3 rows
    {7,
     {
         {L(4), L(5), L(1)},
         {F(0), F(1), F(2)},
     }},
    // layout 5: 2 columns by 4 rows
    {5,
     {
         {F(0), F(1), F(2), F(3)},
         {E, E, E, E},
     }},
    // layout 6: 2 columns by 1 rows
    {6,
     {
         {F(0)},
         {E},
     }},
};

constexpr size_t kLayoutValues = velt::layout::LayoutTableSize(kFraLayouts);
static_assert(kLayoutValues == VELT_FRA_LAYOUT_VALUES);
constexpr auto kFraLayoutRecords = velt::layout::BuildLayoutTable<kLayoutValues>(kFraLayouts);

constexpr uint16_t kColumns[VELT_FRA_TEMPLATE_COLUMNS + 1] = {1033, 1036, 1049, 1031, 0};

} // namespace

constinit const int32_t* const kFraLayoutTable = kFraLayoutRecords.data();

// The caption text of one template: the fixed rows and the template's own row 40, in a string
// table that lives as long as the text, since the display keeps pointers to its strings.
class CVELT_CaptionsFra : public CVELT_IText {
public:
    using CVELT_IText::CVELT_IText;

    uint16_t GetLangId() override { return text_ ? text_->GetLangId() : 0; }
    uint16_t SelectLangId(uint16_t langId) override {
        return text_ ? text_->SelectLangId(langId) : 0;
    }
    const char* GetString(int32_t index) override {
        return text_ ? text_->GetString(index) : nullptr;
    }

    // The string table over the fixed rows and the row-40 texts, and the text over it.
    tagVELTErrorCode Make(uint16_t langId) {
        constexpr int32_t kFixed = VELT_FRA_IMPERATIVE_ROW * VELT_FRA_TEMPLATE_COLUMNS;
        for (int32_t i = 0; i < kFixed; ++i)
            table_[i] = kFraTemplateLabels[i];
        for (int32_t column = 0; column < VELT_FRA_TEMPLATE_COLUMNS; ++column) {
            imperative[column][0] = '\0';
            table_[kFixed + column] = imperative[column];
            table_[kFixed + VELT_FRA_TEMPLATE_COLUMNS + column] = nullptr;
        }
        return CreateTemplateText(nullptr, &text_, kColumns, langId, table_,
                                  VELT_FRA_TEMPLATE_ROWS);
    }

    char imperative[VELT_FRA_TEMPLATE_COLUMNS][VELT_FRA_IMPERATIVE_TEXT];

protected:
    ~CVELT_CaptionsFra() { ReleaseAndClear(&text_); }

private:
    const char* table_[(VELT_FRA_TEMPLATE_ROWS + 1) * VELT_FRA_TEMPLATE_COLUMNS] = {};
    CVELT_IText* text_ = nullptr;
};

CVELT_TemplateFra::CVELT_TemplateFra(CVELT_IUnknown* outer)
    : CVELT_Template(outer, nullptr), layout_(kFraLayoutRecords) {}

CVELT_TemplateFra::~CVELT_TemplateFra() {
    ReleaseAndClear(&captions_);
}

const int32_t* CVELT_TemplateFra::GetLabelTable() {
    return layout_.data();
}

tagVELTErrorCode CVELT_TemplateFra::AttachCaptions(CVELT_IUnknown* language, uint16_t langId) {
    ReleaseAndClear(&captions_);
    CVELT_CaptionsFra* made = nullptr;
    if (NewComponent(&made, nullptr) != VELT_OK) return VELT_E_OUT_OF_MEMORY;
    const tagVELTErrorCode result = made->Make(langId);
    if (result != VELT_OK) {
        made->Release();
        return result;
    }
    captions_ = made;
    AttachWithText(language, made);
    return VELT_OK;
}

const char* CVELT_TemplateFra::ImperativeText(int32_t column) const {
    if (!captions_ || column < 0 || column >= VELT_FRA_TEMPLATE_COLUMNS) return nullptr;
    return captions_->imperative[column];
}

void CVELT_TemplateFra::SetImperativeText(const char* form) {
    if (!captions_) return;
    for (char* text : captions_->imperative) {
        velt::morf::CopyCut(text, VELT_FRA_IMPERATIVE_TEXT, ", ");
        const size_t at = std::strlen(text);
        velt::morf::CopyCut(text + at, static_cast<int32_t>(VELT_FRA_IMPERATIVE_TEXT - at), form);
    }
}

int32_t CVELT_TemplateFra::BuildLabel(const tagArticleInfo* info) {
    if (!info) return -1;
    const uint32_t flags = info->flags;
    switch (info->category) {
    case VELT_POS_NOUN:
        return 0;
    case VELT_POS_ADJECTIVE:
        return 1;
    case VELT_POS_VERB:
        return flags & VELT_FRA_REFLEXIVE ? 3 : 2;
    case VELT_POS_PRONOUN:
        if (flags & VELT_FRA_PERSONAL) return 5;
        return flags & VELT_FRA_PRONOMINAL_ADJECTIVE ? 1 : 6;
    case VELT_POS_NUMERAL:
        if (flags & VELT_FRA_ORDINAL) return 1;
        return flags & VELT_FRA_CARDINAL ? 6 : -1;
    case VELT_POS_ARTICLE:
        return 7;
    default:
        return 6;
    }
}

int32_t CVELT_TemplateFra::GetArticleLabel(_VELT_Article* article) {
    CVELT_IMorf* morf = Morf();
    if (!morf || !article) return -1;
    tagArticleInfo info;
    // An article it cannot read leaves the empty information, which gives the single form.
    (void)morf->GetArticleInfo(article, &info);
    if (info.category != VELT_POS_VERB) return BuildLabel(&info);
    if (info.flags & VELT_FRA_REFLEXIVE) return velt::morf::ClassNumber(*article, 4) != 0 ? 3 : 4;

    bool marked = false;
    if (article->addInfoIndex != -1) {
        if (CVELT_IAddInfo* addInfo = AddInfoOf(morf)) {
            uint64_t size = 0;
            if (addInfo->Lookup(article->addInfoIndex, VELT_AIF_IMPERATIVE, nullptr, &size) !=
                VELT_E_NO_INFORMATION) {
                char form[VELT_FRA_IMPERATIVE_TEXT] = {};
                // Without the form there is nothing to show after the first one.
                marked = morf->GetFormText(article, 52, form, sizeof form) == VELT_OK;
                if (marked) SetImperativeText(form);
            }
            addInfo->Release();
        }
    }
    // The imperative cell of layout 2 shows row 40 only for this verb.
    for (int32_t* record = layout_.data(); record[0] != VELT_LAYOUT_END;) {
        if (record[0] == VELT_LAYOUT_OPEN && record[2] == VELT_FRA_VERB_LAYOUT) {
            record[VELT_FRA_IMPERATIVE_CELL * VELT_LAYOUT_RECORD + 3] =
                marked ? VELT_FRA_IMPERATIVE_ROW : -1;
            break;
        }
        record +=
            VELT_LAYOUT_RECORD *
            (record[0] == VELT_LAYOUT_OPEN ? 1 + static_cast<size_t>(record[4] * record[5]) : 1);
    }
    return VELT_FRA_VERB_LAYOUT;
}

tagVELTErrorCode CreateTemplateFraObject(CVELT_IUnknown* outer, CVELT_ITemplate** out,
                                         uint16_t langId, CVELT_IUnknown* language) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    CVELT_TemplateFra* made = nullptr;
    if (NewComponent(&made, outer) != VELT_OK) return VELT_E_OUT_OF_MEMORY;
    const tagVELTErrorCode result = made->AttachCaptions(language, langId);
    if (result != VELT_OK) {
        made->Release();
        return result;
    }
    *out = made;
    return VELT_OK;
}

tagVELTErrorCode CreateTemplateFra(CVELT_IUnknown* outer, CVELT_ITemplate** out, uint16_t langId,
                                   CVELT_IUnknown* language) {
    return CreateTemplateFraObject(outer, out, langId, language);
}
