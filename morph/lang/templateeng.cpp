#include "morph/lang/templateeng.h"

#include "morph/lang/morfcyr.h" // the part-of-speech codes
#include "morph/lang/morfeng.h"

const char* const kEngTemplateLabels[(VELT_ENG_TEMPLATE_ROWS + 1) * 3] = {
    // 0 Singular: | Единств. число: | Singular:
    "Singular:",
    "\xC5\xE4\xE8\xED\xF1\xF2\xE2. \xF7\xE8\xF1\xEB\xEE:",
    "Singular:",
    // 1 Plural: | Множеств. число: | Plural:
    "Plural:",
    "\xCC\xED\xEE\xE6\xE5\xF1\xF2\xE2. \xF7\xE8\xF1\xEB\xEE:",
    "Plural:",
    // 2 Positive Degree: | Положит. степень: | Positiv:
    "Positive Degree:",
    "\xCF\xEE\xEB\xEE\xE6\xE8\xF2. \xF1\xF2\xE5\xEF\xE5\xED\xFC:",
    "Positiv:",
    // 3 Comparative Degree: | Сравнительная степень: | Komparativ:
    "Comparative Degree:",
    "\xD1\xF0\xE0\xE2\xED\xE8\xF2\xE5\xEB\xFC\xED\xE0\xFF \xF1\xF2\xE5\xEF\xE5\xED\xFC:",
    "Komparativ:",
    // 4 Superlative Degree: | Превосходная степень: | Superlativ:
    "Superlative Degree:",
    "\xCF\xF0\xE5\xE2\xEE\xF1\xF5\xEE\xE4\xED\xE0\xFF \xF1\xF2\xE5\xEF\xE5\xED\xFC:",
    "Superlativ:",
    // 5 Infinitive: | Инфинитив: | Infinitiv:
    "Infinitive:",
    "\xC8\xED\xF4\xE8\xED\xE8\xF2\xE8\xE2:",
    "Infinitiv:",
    // 6 3rd Singular: | 3-е л. ед. ч.: | 3-en  Singular:
    "3rd Singular:",
    "3-\xE5 \xEB. \xE5\xE4. \xF7.:",
    "3-en  Singular:",
    // 7 Present | Настоящее | Präsens:
    "Present",
    "\xCD\xE0\xF1\xF2\xEE\xFF\xF9\xE5\xE5",
    "Pr\xE4sens:",
    // 8 Past | Прошедшее | Präteritum:
    "Past",
    "\xCF\xF0\xEE\xF8\xE5\xE4\xF8\xE5\xE5",
    "Pr\xE4teritum:",
    // 9 Indefinite: | время: |
    "Indefinite:",
    "\xE2\xF0\xE5\xEC\xFF:",
    " ",
    // 10 Past Indefinite: | Прошедшее время: | Präteritum:
    "Past Indefinite:",
    "\xCF\xF0\xEE\xF8\xE5\xE4\xF8\xE5\xE5 \xE2\xF0\xE5\xEC\xFF:",
    "Pr\xE4teritum:",
    // 11 Participle I: | Причастие I: | Partizip I:
    "Participle I:",
    "\xCF\xF0\xE8\xF7\xE0\xF1\xF2\xE8\xE5 I:",
    "Partizip I:",
    // 12 Participle II: | Причастие II: | Partizip II:
    "Participle II:",
    "\xCF\xF0\xE8\xF7\xE0\xF1\xF2\xE8\xE5 II:",
    "Partizip II:",
    // 13 Nomin. Case: | Именительный падеж: | Nominativ:
    "Nomin. Case:",
    "\xC8\xEC\xE5\xED\xE8\xF2\xE5\xEB\xFC\xED\xFB\xE9 \xEF\xE0\xE4\xE5\xE6:",
    "Nominativ:",
    // 14 Common Case: | Общий падеж: | Common Fall
    "Common Case:",
    "\xCE\xE1\xF9\xE8\xE9 \xEF\xE0\xE4\xE5\xE6:",
    "Common Fall",
    // 15 Attributive Function: | Атрибутивная форма: | Possessivpron.:
    "Attributive Function:",
    "\xC0\xF2\xF0\xE8\xE1\xF3\xF2\xE8\xE2\xED\xE0\xFF \xF4\xEE\xF0\xEC\xE0:",
    "Possessivpron.:",
    // 16 Nominal Function: | Абсолютная форма: | Absol. poss. Form:
    "Nominal Function:",
    "\xC0\xE1\xF1\xEE\xEB\xFE\xF2\xED\xE0\xFF \xF4\xEE\xF0\xEC\xE0:",
    "Absol. poss. Form:",
    // 17 I | I | I
    "I",
    "I",
    "I",
    // 18 you | you | you
    "you",
    "you",
    "you",
    // 19 he | he | he
    "he",
    "he",
    "he",
    // 20 we | we | we
    "we",
    "we",
    "we",
    // 21 they | they | they
    "they",
    "they",
    "they",
    // 22 more  | more  | more
    "more ",
    "more ",
    "more ",
    // 23 most  | most  | most
    "most ",
    "most ",
    "most ",
    nullptr,
    nullptr,
    nullptr,
};

// The layouts column by column, each column from top to bottom: E an empty cell, L a caption
// row, F a form (F(form, caption) with the caption shown before it).
namespace {

using velt::layout::E;
using velt::layout::F;
using velt::layout::L;

constexpr velt::layout::Layout kEngLayouts[] = {
    // layout 0: 2 columns by 4 rows
    {0,
     {
         {L(0), E, L(1), E},
         {F(0), F(2), F(1), F(3)},
     }},
    // layout 1: 2 columns by 3 rows
    {1,
     {
         {L(2), L(3), L(4)},
         {F(0), F(1), F(2)},
     }},
    // layout 2: 2 columns by 3 rows
    {2,
     {
         {L(2), L(3), L(4)},
         {F(0), F(1, 22), F(2, 23)},
     }},
    // layout 3: 2 columns by 5 rows
    {3,
     {
         {L(5), L(6), L(10), L(11), L(12)},
         {F(0), F(1), F(3), F(2), F(4)},
     }},
    // layout 4: 3 columns by 13 rows
    {4,
     {
         {L(5), E, E, E, L(17), L(18), L(19), L(20), L(18), L(21), E, L(11), L(12)},
         {F(0), E, L(7), L(9), F(1), F(2), F(3), F(2), F(2), F(2), E, F(4), F(7)},
         {E, E, L(8), L(9), F(5), F(6), F(5), F(6), F(6), F(6), E, E, E},
     }},
    // layout 5: 2 columns by 2 rows
    {5,
     {
         {L(7), L(8)},
         {F(0), F(3)},
     }},
    // layout 6: 2 columns by 2 rows
    {6,
     {
         {L(13), L(14)},
         {F(0), F(1)},
     }},
    // layout 7: 2 columns by 2 rows
    {7,
     {
         {L(15), L(16)},
         {F(0), F(1)},
     }},
    // layout 8: 2 columns by 1 rows
    {8,
     {
         {F(0)},
         {E},
     }},
};

constexpr auto kEngLayoutRecords =
    velt::layout::BuildLayoutTable<velt::layout::LayoutTableSize(kEngLayouts)>(kEngLayouts, -1);

} // namespace

constinit const int32_t* const kEngLayoutTable = kEngLayoutRecords.data();

CVELT_TemplateEng::CVELT_TemplateEng(CVELT_IUnknown* outer)
    : CVELT_Template(outer, kEngLayoutTable) {}

int32_t CVELT_TemplateEng::BuildLabel(const tagArticleInfo* info) {
    if (!info) return -1;
    const uint32_t f = info->flags;
    switch (info->category) {
    case VELT_POS_NOUN:
        return 0;
    case VELT_POS_ADJECTIVE:
        return f & VELT_ENG_INVARIABLE ? 2 : 1;
    case VELT_POS_VERB:
        return f & VELT_ENG_MODAL ? 5 : info->extra & VELT_ENG_VERB_MARK ? 4 : 3;
    case VELT_POS_PRONOUN:
        return f & VELT_ENG_INVARIABLE   ? 8
               : f & VELT_ENG_POSSESSIVE ? 7
               : f & VELT_ENG_PERSONAL   ? 6
                                         : -1;
    default:
        return 8;
    }
}

tagVELTErrorCode CreateTemplateEngObject(CVELT_IUnknown* outer, CVELT_ITemplate** out,
                                         uint16_t langId, CVELT_IUnknown* language) {
    static const uint16_t kColumns[] = {1033, 1049, 1031, 0};
    return velt::layout::CreateTemplate<CVELT_TemplateEng>(
        outer, out, langId, language, kColumns, kEngTemplateLabels, VELT_ENG_TEMPLATE_ROWS);
}

tagVELTErrorCode CreateTemplateEng(CVELT_IUnknown* outer, CVELT_ITemplate** out, uint16_t langId,
                                   CVELT_IUnknown* language) {
    return CreateTemplateEngObject(outer, out, langId, language);
}
