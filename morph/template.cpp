/*
 * Lays out article paradigms for display: a template asks its morphology for an article's
 * information and turns that into a layout number, while a multilingual text supplies the labels.
 * Attach or AttachWithText must run first, since both the morphology and the text start out null
 * and the getters then answer -1, null or 0. The Portuguese part keeps its labels as UTF-16,
 * converts them once into ANSI code pages, and hands the pointer table through CreateTemplatePrt
 * and Attach to CreateText. The layout rule also reads the label language currently selected, so
 * text and layout number are linked.
 */
#include "morph/template.h"

#include "base/codepages.h"
#include "morph/article.h"
#include "morph/langobject.h"

// ---- base ----

CVELT_Template::~CVELT_Template() {
    // The template holds one reference to each object, so both are given back here; either may be
    // null if nothing was attached.
    ReleaseAndClear(&morf_);
    ReleaseAndClear(&text_);
}

const int32_t* CVELT_Template::GetLabelTable() {
    return labelTable_;
}

// The rule itself is the virtual BuildLabel, so each language changes the numbering without
// touching this path from article to information to number.
int32_t CVELT_Template::GetArticleLabel(_VELT_Article* article) {
    if (!morf_) return -1;
    tagArticleInfo info;
    // An article it cannot read leaves the empty information, which gives no label.
    (void)morf_->GetArticleInfo(article, &info);
    return BuildLabel(&info);
}

CVELT_IText* CVELT_Template::GetLabelText() {
    return AddRefed(text_);
}

uint16_t CVELT_Template::GetLabelLanguage() {
    return text_ ? text_->GetLangId() : 0;
}

uint16_t CVELT_Template::SelectLabelLanguage(uint16_t langId) {
    return text_ ? text_->SelectLangId(langId) : 0;
}

// Can be called again: the old references are dropped before new ones are stored. The morphology
// is stored before the text is made, so a failing CreateText leaves the template with a morphology
// but no usable labels; CreateTemplatePrt releases the whole object in that case.
tagVELTErrorCode CVELT_Template::Attach(CVELT_IUnknown* language, const uint16_t* langIds,
                                        uint16_t langId, const char* const* labels, int32_t rows) {
    ReleaseAndClear(&morf_);
    ReleaseAndClear(&text_);
    // The result is stored without AddRefed, so the reference it carries belongs to the template
    // and is released with it.
    morf_ = MorphologyOf(language);
    return CreateTemplateText(nullptr, &text_, langIds, langId, labels, rows);
}

void CVELT_Template::AttachWithText(CVELT_IUnknown* language, CVELT_IText* text) {
    ReleaseAndClear(&morf_);
    ReleaseAndClear(&text_);
    morf_ = MorphologyOf(language);
    text_ = AddRefed(text);
}

tagVELTErrorCode CreateTemplateText(CVELT_IUnknown* outer, CVELT_IText** out,
                                    const uint16_t* langIds, uint16_t langId,
                                    const char* const* table, int32_t rowCount) {
    return CreateText(outer, out, langIds, langId, table, rowCount);
}

// ---- Portuguese ----

namespace {

// Parts of speech and flags of the Portuguese article information.
constexpr int32_t kNoun = 0, kAdjective = 1, kVerb = 2, kPronoun = 4, kNumeral = 5, kArticle = 8;
// These bits are tested in the information's flags word, while the irregular bit below belongs to
// the separate extra word.
constexpr uint32_t kPersonal = 0x4000, kCardinal = 0x10000, kOrdinal = 0x20000;
constexpr uint32_t kIrregular = 0x10; // extra flags

// The column order is shared by the label rows, the code page list and the LANGID list in
// CreateTemplatePrt; changing one means changing all three.
constexpr int kColumns = 3;

// English, Portuguese, Russian. The two pronoun rows at the end are the same text in every
// column, so they are kept in the Portuguese code page in the Russian column too.
const char16_t* const kPortugueseLabels[VELT_PRT_LABEL_ROWS][kColumns] = {
    {u"Singular", u"Singular", u"ед. ч."},
    {u"Plural", u"Plural", u"мн. ч."},
    {u"Masculine", u"Masculino", u"м. р."},
    {u"Feminine", u"Feminino", u"ж. р."},
    {u"Nominative", u"Nominativo", u"им. п."},
    {u"Accusative", u"Acusativo", u"вин. п."},
    {u"Dative", u"Dativo", u"дат. п."},
    {u"Ablative", u"Ablativo", u"абл."},
    {u"Ablative", u"Ablativo", u"абл."},
    {u"With com", u"Com com", u"с предл. com"},
    {u"Reflexive form", u"Forma reflexiva", u"возвр. ф."},
    {u"Positive degree", u"Grau normal", u"полож. ст."},
    {u"Synt. Superl. degree", u"Superl. sintético", u"синт. превосх. ст."},
    {u"S., masculine", u"S., masculino", u"ед. ч., м. р."},
    {u"S., feminine", u"S., feminino", u"ед. ч., ж. р."},
    {u"Pl., masculine", u"Pl., masculino", u"мн. ч., м. р."},
    {u"Pl., feminine", u"Pl., feminino", u"мн. ч., ж. р."},
    {u"Contraction", u"Contração", u"слитн. ф."},
    {u"Infinitive", u"Infinitivo", u"инф."},
    {u"Indicative", u"Indicativo", u"изъяв. накл."},
    {u"Subjunctive", u"Conjuntivo", u"сосл. накл."},
    {u"Conditional", u"Condicional", u"усл. накл."},
    {u"Imperative", u"Imperativo", u"повел. накл."},
    {u"Gerund", u"Gerúndio", u"деепр."},
    {u"Participle", u"Particípio", u"прич."},
    {u"Present", u"Presente", u"наст. вр."},
    {u"Imperfect", u"Pretérito imperfeito", u"имперф."},
    {u"Past Preter.", u"Pretérito perfeito", u"прош. вр."},
    {u"Pret. Fut. or", u"Futuro do pretérito", u"буд. в прош."},
    {u"Pret. Imperf.", u"Pret. mais-que-perf. comp.", u"прош. несов."},
    {u"Past Perfect", u"Pret. mais-que-perfeito", u"плюсквамперф."},
    {u"Future", u"Futuro", u"буд. вр."},
    {u"Inflect. Infinit.", u"Infinitivo pessoal", u"личн. инф."},
    {u"eu", u"eu", u"1 л. ед. ч."},
    {u"tu", u"tu", u"2 л. ед. ч."},
    {u"ele", u"ele", u"3 л. ед. ч."},
    {u"nós", u"nós", u"1 л. мн. ч."},
    {u"vós", u"vós", u"2 л. мн. ч."},
    {u"eles", u"eles", u"3 л. мн. ч."},
    {u" você", u" você", u" você"},
    {u" vocês", u" vocês", u" vocês"},
};

constexpr uint32_t kColumnCodePages[kColumns] = {1252, 1252, 1251};
// Bytes per label with its terminator. Both code pages use one byte per character, so the 26
// characters of "Pret. mais-que-perf. comp." take 27 bytes.
constexpr int kLabelSize = 48;

// Holds the converted bytes and the pointers to them in one object. The pointers lead into the
// object's own text array, so a copy would still point at the original.
struct PortugueseTexts {
    char text[VELT_PRT_LABEL_ROWS][kColumns][kLabelSize];
    const char* table[(VELT_PRT_LABEL_ROWS + 1) * kColumns];

    PortugueseTexts() {
        for (int row = 0; row < VELT_PRT_LABEL_ROWS; ++row) {
            // The shared pronoun rows stay in the Portuguese code page in every column.
            const bool shared = row >= VELT_PRT_LABEL_ROWS - 2;
            for (int column = 0; column < kColumns; ++column) {
                char* target = text[row][column];
                // Windows-1251 has no ê, so the last two rows could not keep their letters under
                // the Russian column's own page.
                const uint32_t codePage = shared ? 1252 : kColumnCodePages[column];
                // Every character is in its code page; the text stays terminated either way.
                UnicodeToAnsi(target, kPortugueseLabels[row][column], kLabelSize, codePage);
                target[kLabelSize - 1] = 0;
                // The table is flat, row after row: row 2, column 1 ("Masculino") lands at index 2
                // * 3 + 1 = 7.
                table[row * kColumns + column] = target;
            }
        }
        for (int column = 0; column < kColumns; ++column)
            table[VELT_PRT_LABEL_ROWS * kColumns + column] = nullptr;
    }
};

} // namespace

const char* const* PortugueseLabelTexts() {
    // A function-local static is built on the first call, and the language makes that safe across
    // threads. The returned pointers stay valid after the function ends.
    static const PortugueseTexts texts;
    return texts.table;
}

// No Portuguese layout table is given: GetLabelTable answers none.
CVELT_TemplatePrt::CVELT_TemplatePrt(CVELT_IUnknown* outer) : CVELT_Template(outer, nullptr) {}

// Decides by part of speech first and looks at the flag words just for verbs, pronouns and
// numerals.
int32_t CVELT_TemplatePrt::BuildLabel(const tagArticleInfo* info) {
    if (!info) return -1;
    switch (info->category) {
    case kNoun:
    case kArticle:
        return 0;
    case kAdjective:
        return 1;
    case kVerb:
        return (info->extra & kIrregular) ? 3 : 2;
    case kPronoun:
        if (!(info->flags & kPersonal)) return 7;
        // The answer follows the currently selected label column: the same pronoun gives 5 under
        // 1046 and 6 after SelectLabelLanguage moves to another one. Without a label text the
        // language is 0, which also gives 6.
        return GetLabelLanguage() == 1046 ? 5 : 6;
    case kNumeral:
        // Cardinal is tested first, so a numeral carrying both bits gets 8.
        if (info->flags & kCardinal) return 8;
        if (info->flags & kOrdinal) return 7;
        return -1;
    default:
        return 9;
    }
}

tagVELTErrorCode CreateTemplatePrt(CVELT_IUnknown* outer, CVELT_ITemplate** out, uint16_t langId,
                                   CVELT_IUnknown* language) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    CVELT_TemplatePrt* made = nullptr;
    if (NewComponent(&made, outer) != VELT_OK) return VELT_E_OUT_OF_MEMORY;
    // The zero ends the list. The middle column is announced as 1046 or 2070 but carries the same
    // Portuguese strings either way; a langId of 1033, for example, gives 1033, 2070, 1049.
    const uint16_t columns[] = {1033, static_cast<uint16_t>(langId == 1046 ? 1046 : 2070), 1049, 0};
    const tagVELTErrorCode result =
        made->Attach(language, columns, langId, PortugueseLabelTexts(), VELT_PRT_LABEL_ROWS);
    if (result != VELT_OK) {
        // The caller has not received the object yet, so its reference must be dropped here or the
        // template would leak.
        made->Release();
        return result;
    }
    *out = made;
    // The creation reference passes to the caller, who must release it.
    return VELT_OK;
}
