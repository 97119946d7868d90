#include "morph/lang/templateukr.h"

#include "morph/lang/morfcyr.h"

const char* const kUkrTemplateLabels[(VELT_UKR_TEMPLATE_ROWS + 1) * 3] = {
    // 0: Singular: | Единств. число: | Однина:
    "Singular:",
    "\xC5\xE4\xE8\xED\xF1\xF2\xE2. \xF7\xE8\xF1\xEB\xEE:",
    "\xCE\xE4\xED\xE8\xED\xE0:",
    // 1: Plural: | Множеств. число: | Множина:
    "Plural:",
    "\xCC\xED\xEE\xE6\xE5\xF1\xF2\xE2. \xF7\xE8\xF1\xEB\xEE:",
    "\xCC\xED\xEE\xE6\xE8\xED\xE0:",
    // 2: Masculine and Neuter: | Мужск. и средн. род: | Чолов. і серед. рід:
    "Masculine and Neuter:",
    "\xCC\xF3\xE6\xF1\xEA. \xE8 \xF1\xF0\xE5\xE4\xED. \xF0\xEE\xE4:",
    "\xD7\xEE\xEB\xEE\xE2. \xB3 \xF1\xE5\xF0\xE5\xE4. \xF0\xB3\xE4:",
    // 3: Masculine: | Мужской род: | Чоловічий рід:
    "Masculine:",
    "\xCC\xF3\xE6\xF1\xEA\xEE\xE9 \xF0\xEE\xE4:",
    "\xD7\xEE\xEB\xEE\xE2\xB3\xF7\xE8\xE9 \xF0\xB3\xE4:",
    // 4: Neuter: | Средний род: | Середній рід:
    "Neuter:",
    "\xD1\xF0\xE5\xE4\xED\xE8\xE9 \xF0\xEE\xE4:",
    "\xD1\xE5\xF0\xE5\xE4\xED\xB3\xE9 \xF0\xB3\xE4:",
    // 5: Feminine: | Женский род: | Жіночий рід:
    "Feminine:",
    "\xC6\xE5\xED\xF1\xEA\xE8\xE9 \xF0\xEE\xE4:",
    "\xC6\xB3\xED\xEE\xF7\xE8\xE9 \xF0\xB3\xE4:",
    // 6: Short Form: | Краткая форма: | Коротка форма:
    "Short Form:",
    "\xCA\xF0\xE0\xF2\xEA\xE0\xFF \xF4\xEE\xF0\xEC\xE0:",
    "\xCA\xEE\xF0\xEE\xF2\xEA\xE0 \xF4\xEE\xF0\xEC\xE0:",
    // 7: Comparative Degree: | Сравнит. степень: | Вищий ступінь:
    "Comparative Degree:",
    "\xD1\xF0\xE0\xE2\xED\xE8\xF2. \xF1\xF2\xE5\xEF\xE5\xED\xFC:",
    "\xC2\xE8\xF9\xE8\xE9 \xF1\xF2\xF3\xEF\xB3\xED\xFC:",
    // 8: Infinitive: | Инфинитив: | Інфінітив:
    "Infinitive:",
    "\xC8\xED\xF4\xE8\xED\xE8\xF2\xE8\xE2:",
    "\xB2\xED\xF4\xB3\xED\xB3\xF2\xE8\xE2:",
    // 9: Present: | Настоящее время: | Теперішній час:
    "Present:",
    "\xCD\xE0\xF1\xF2\xEE\xFF\xF9\xE5\xE5 \xE2\xF0\xE5\xEC\xFF:",
    "\xD2\xE5\xEF\xE5\xF0\xB3\xF8\xED\xB3\xE9 \xF7\xE0\xF1:",
    // 10: Past: | Прошедшее время: | Минулий час:
    "Past:",
    "\xCF\xF0\xEE\xF8\xE5\xE4\xF8\xE5\xE5 \xE2\xF0\xE5\xEC\xFF:",
    "\xCC\xE8\xED\xF3\xEB\xE8\xE9 \xF7\xE0\xF1:",
    // 11: Future simple: | Будущее простое время: | Майбутній простий час:
    "Future simple:",
    "\xC1\xF3\xE4\xF3\xF9\xE5\xE5 \xEF\xF0\xEE\xF1\xF2\xEE\xE5 \xE2\xF0\xE5\xEC\xFF:",
    "\xCC\xE0\xE9\xE1\xF3\xF2\xED\xB3\xE9 \xEF\xF0\xEE\xF1\xF2\xE8\xE9 \xF7\xE0\xF1:",
    // 12: Future complex: | Будущее сложное время: | Майбутній складний час:
    "Future complex:",
    "\xC1\xF3\xE4\xF3\xF9\xE5\xE5 \xF1\xEB\xEE\xE6\xED\xEE\xE5 \xE2\xF0\xE5\xEC\xFF:",
    "\xCC\xE0\xE9\xE1\xF3\xF2\xED\xB3\xE9 \xF1\xEA\xEB\xE0\xE4\xED\xE8\xE9 \xF7\xE0\xF1:",
    // 13: Participle: | Причастие: | Дієприкметник:
    "Participle:",
    "\xCF\xF0\xE8\xF7\xE0\xF1\xF2\xE8\xE5:",
    "\xC4\xB3\xBA\xEF\xF0\xE8\xEA\xEC\xE5\xF2\xED\xE8\xEA:",
    // 14: Participles: | Причастия: | Дієприкметники:
    "Participles:",
    "\xCF\xF0\xE8\xF7\xE0\xF1\xF2\xE8\xFF:",
    "\xC4\xB3\xBA\xEF\xF0\xE8\xEA\xEC\xE5\xF2\xED\xE8\xEA\xE8:",
    // 15: Adverbial Part.: | Деепричастие: | Дієприслівник:
    "Adverbial Part.:",
    "\xC4\xE5\xE5\xEF\xF0\xE8\xF7\xE0\xF1\xF2\xE8\xE5:",
    "\xC4\xB3\xBA\xEF\xF0\xE8\xF1\xEB\xB3\xE2\xED\xE8\xEA:",
    // 16: Adverbial Part.: | Деепричастия: | Дієприслівники:
    "Adverbial Part.:",
    "\xC4\xE5\xE5\xEF\xF0\xE8\xF7\xE0\xF1\xF2\xE8\xFF:",
    "\xC4\xB3\xBA\xEF\xF0\xE8\xF1\xEB\xB3\xE2\xED\xE8\xEA\xE8:",
    // 17: Imperative: | Повелит. наклонение: | Наказовий спосіб:
    "Imperative:",
    "\xCF\xEE\xE2\xE5\xEB\xE8\xF2. \xED\xE0\xEA\xEB\xEE\xED\xE5\xED\xE8\xE5:",
    "\xCD\xE0\xEA\xE0\xE7\xEE\xE2\xE8\xE9 \xF1\xEF\xEE\xF1\xB3\xE1:",
    // 18: Impersonal form: | Безличная форма: | Безособова форма:
    "Impersonal form:",
    "\xC1\xE5\xE7\xEB\xE8\xF7\xED\xE0\xFF \xF4\xEE\xF0\xEC\xE0:",
    "\xC1\xE5\xE7\xEE\xF1\xEE\xE1\xEE\xE2\xE0 \xF4\xEE\xF0\xEC\xE0:",
    // 19: Nominative | Именительный | Називний
    "Nominative",
    "\xC8\xEC\xE5\xED\xE8\xF2\xE5\xEB\xFC\xED\xFB\xE9",
    "\xCD\xE0\xE7\xE8\xE2\xED\xE8\xE9",
    // 20: Genitive | Родительный | Родовий
    "Genitive",
    "\xD0\xEE\xE4\xE8\xF2\xE5\xEB\xFC\xED\xFB\xE9",
    "\xD0\xEE\xE4\xEE\xE2\xE8\xE9",
    // 21: Dative | Дательный | Давальний
    "Dative",
    "\xC4\xE0\xF2\xE5\xEB\xFC\xED\xFB\xE9",
    "\xC4\xE0\xE2\xE0\xEB\xFC\xED\xE8\xE9",
    // 22: Accusative | Винительный | Знахiдний
    "Accusative",
    "\xC2\xE8\xED\xE8\xF2\xE5\xEB\xFC\xED\xFB\xE9",
    "\xC7\xED\xE0\xF5i\xE4\xED\xE8\xE9",
    // 23: Instrumental | Творительный | Орудний
    "Instrumental",
    "\xD2\xE2\xEE\xF0\xE8\xF2\xE5\xEB\xFC\xED\xFB\xE9",
    "\xCE\xF0\xF3\xE4\xED\xE8\xE9",
    // 24: Locative | Предложный | Мiсцевий
    "Locative",
    "\xCF\xF0\xE5\xE4\xEB\xEE\xE6\xED\xFB\xE9",
    "\xCCi\xF1\xF6\xE5\xE2\xE8\xE9",
    // 25: Vocative | Звательный | Кличний
    "Vocative",
    "\xC7\xE2\xE0\xF2\xE5\xEB\xFC\xED\xFB\xE9",
    "\xCA\xEB\xE8\xF7\xED\xE8\xE9",
    // 26: Pres.: | Наст. вр.: | Теп. час:
    "Pres.:",
    "\xCD\xE0\xF1\xF2. \xE2\xF0.:",
    "\xD2\xE5\xEF. \xF7\xE0\xF1:",
    // 27: Past: | Прош. вр.: | Мин. час:
    "Past:",
    "\xCF\xF0\xEE\xF8. \xE2\xF0.:",
    "\xCC\xE8\xED. \xF7\xE0\xF1:",
    // 28: 1 p. sg. | я | я
    "1 p. sg.",
    "\xFF",
    "\xFF",
    // 29: 2 p. sg. | ти | ти
    "2 p. sg.",
    "\xF2\xE8",
    "\xF2\xE8",
    // 30: 3 p. sg. | він | він
    "3 p. sg.",
    "\xE2\xB3\xED",
    "\xE2\xB3\xED",
    // 31: 1 p. pl. | ми | ми
    "1 p. pl.",
    "\xEC\xE8",
    "\xEC\xE8",
    // 32: 2 p. pl. | ви | ви
    "2 p. pl.",
    "\xE2\xE8",
    "\xE2\xE8",
    // 33: 3 p. pl. | вони | вони
    "3 p. pl.",
    "\xE2\xEE\xED\xE8",
    "\xE2\xEE\xED\xE8",
    // The label table ends with a null row.
    nullptr,
    nullptr,
    nullptr,
};

// The layouts column by column, each column from top to bottom: E an empty cell, L a label row,
// F a form.
namespace {

using velt::layout::E;
using velt::layout::F;
using velt::layout::L;

constexpr velt::layout::Layout kUkrLayouts[] = {
    // layout 0: 3 columns by 15 rows
    {0,
     {
         {E, L(19), L(20), E, L(21), E, L(22), E, L(23), E, L(24), E, E, L(25), E},
         {L(0), F(0), F(1), F(2), F(3), F(4), F(5), E, F(6), F(7), F(8), F(9), F(10), F(11), F(12)},
         {L(1), F(13), F(14), F(15), F(16), E, F(17), F(18), F(19), F(20), F(21), E, E, E, E},
     }},
    // layout 1: 2 columns by 6 rows
    {1,
     {
         {L(19), L(20), L(21), L(22), L(23), L(24)},
         {F(0), F(1), F(2), F(3), F(4), F(5)},
     }},
    // layout 5: 4 columns by 10 rows
    {5,
     {
         {E, L(19), L(20), L(21), E, L(22), L(23), L(24), E, L(25)},
         {L(3), F(0), F(1), F(2), F(3), F(4), F(5), F(6), F(7), F(8)},
         {L(5), F(9), F(10), F(11), E, F(12), F(13), F(11), E, F(14)},
         {L(1), F(15), F(16), F(17), E, F(16), F(18), F(19), E, F(15)},
     }},
    // layout 2: 2 columns by 12 rows
    {2,
     {
         {L(2), F(0), F(1), F(2), F(3), F(4), F(5), L(1), F(11), F(12), F(13), F(14)},
         {L(5), F(6), F(7), F(8), F(9), F(10), E, L(7), F(15), L(6), F(29), E},
     }},
    // layout 3: 2 columns by 12 rows
    {3,
     {
         {L(2), F(0), F(1), F(2), F(3), F(4), F(5), L(1), F(11), F(12), F(13), F(14)},
         {L(5), F(6), F(7), F(8), F(9), F(10), E, E, E, E, E, E},
     }},
    // layout 4: 2 columns by 14 rows
    {4,
     {
         {L(2), F(0), F(1), F(2), F(3), F(4), F(5), F(6), L(1), F(13), F(14), F(15), F(16), F(17)},
         {L(5), F(7), F(8), F(9), F(10), F(11), F(12), E, E, E, E, E, E, E},
     }},
    // layout 7: 3 columns by 21 rows
    {7,
     {
         {E,     E, E,     L(28), L(29), L(30), L(31), L(32), L(33), E,   L(26),
          L(27), E, L(29), L(31), L(32), E,     L(3),  L(5),  L(4),  L(1)},
         {L(8),  E,     L(9),  F(1),  F(2),  F(3),  F(4),  F(5),  F(6),  L(14), F(24),
          F(25), L(17), F(18), F(20), F(19), L(10), F(14), F(15), F(16), F(17)},
         {F(0),  E, L(12), F(7),  F(8), F(9), F(10), F(12), F(13), L(16), F(22),
          F(23), E, L(18), F(26), E,    E,    E,     E,     E,     E},
     }},
    // layout 6: 3 columns by 14 rows
    {6,
     {
         {E, E, E, L(28), L(29), L(30), L(31), L(32), L(33), E, L(3), L(5), L(4), L(1)},
         {L(8), E, L(11), F(1), F(2), F(3), F(4), F(5), F(6), L(10), F(7), F(8), F(9), F(10)},
         {F(0), E, L(17), E, F(11), E, F(13), F(12), L(13), F(16), L(15), F(15), L(18), F(17)},
     }},
    // layout 8: 2 columns by 1 row
    {8,
     {
         {F(0)},
         {E},
     }},
    // layout 9: 2 columns by 7 rows
    {9,
     {
         {L(19), L(20), L(21), L(22), E, L(23), L(24)},
         {F(0), F(1), F(2), F(1), F(0), F(3), F(1)},
     }},
    // layout 10: 5 columns by 9 rows
    {10,
     {
         {E, L(19), L(20), L(21), L(22), E, L(23), L(24), E},
         {L(3), F(0), F(2), F(3), F(2), F(0), F(4), F(3), F(5)},
         {L(4), F(1), F(2), F(3), F(1), E, F(4), F(3), F(5)},
         {L(5), F(6), F(7), F(8), F(9), E, F(10), F(8), E},
         {L(1), F(11), F(12), F(13), F(12), F(11), F(14), F(12), E},
     }},
};

constexpr auto kUkrLayoutRecords =
    velt::layout::BuildLayoutTable<velt::layout::LayoutTableSize(kUkrLayouts)>(kUkrLayouts);

} // namespace

constinit const int32_t* const kUkrLayoutTable = kUkrLayoutRecords.data();

CVELT_TemplateUkr::CVELT_TemplateUkr(CVELT_IUnknown* outer)
    : CVELT_Template(outer, kUkrLayoutTable) {}

int32_t CVELT_TemplateUkr::BuildLabel(const tagArticleInfo* info) {
    if (!info) return -1;
    const uint32_t flags = info->flags;
    int32_t layout = -1;
    switch (info->category) {
    case VELT_POS_NOUN:
        if (flags & VELT_AI_SURNAME) return 5;
        return (flags & VELT_AI_SUBSTANTIVIZED) ? 3 : 0;
    case VELT_POS_ADJECTIVE:
        return 2;
    case VELT_POS_VERB:
        if (flags & VELT_AI_PERFECTIVE) layout = 6;
        if (flags & VELT_AI_IMPERFECTIVE) layout = 7;
        return layout;
    case VELT_POS_NUMERAL:
        if (flags & VELT_AI_COLLECTIVE) layout = 9;
        if (flags & VELT_AI_QUANTITATIVE)
            layout = (flags & (VELT_AI_MASCULINE | VELT_AI_FEMININE | VELT_AI_NEUTER)) ? 10 : 1;
        if (flags & VELT_AI_ORDINAL) layout = 3;
        return layout;
    case VELT_POS_PRONOUN:
        if (flags & VELT_AI_PERSONAL) layout = 1;
        if (flags & VELT_AI_PRONOMINAL) layout = 4;
        return layout;
    default:
        return 8;
    }
}

tagVELTErrorCode CreateTemplateUkrObject(CVELT_IUnknown* outer, CVELT_ITemplate** out,
                                         uint16_t langId, CVELT_IUnknown* language) {
    static const uint16_t kColumns[] = {1033, 1049, 1058, 0};
    return velt::layout::CreateTemplate<CVELT_TemplateUkr>(
        outer, out, langId, language, kColumns, kUkrTemplateLabels, VELT_UKR_TEMPLATE_ROWS);
}

tagVELTErrorCode CreateTemplateUkr(CVELT_IUnknown* outer, CVELT_ITemplate** out, uint16_t langId,
                                   CVELT_IUnknown* language) {
    return CreateTemplateUkrObject(outer, out, langId, language);
}
