#include "morph/lang/templaterus.h"

#include "morph/lang/morfcyr.h"

const char* const kRusTemplateLabels[(VELT_RUS_TEMPLATE_ROWS + 1) * 3] = {
    // 0: Singular | Единств. число | Singular
    "Singular",
    "\xC5\xE4\xE8\xED\xF1\xF2\xE2. \xF7\xE8\xF1\xEB\xEE",
    "Singular",
    // 1: Plural | Множеств. число | Plural
    "Plural",
    "\xCC\xED\xEE\xE6\xE5\xF1\xF2\xE2. \xF7\xE8\xF1\xEB\xEE",
    "Plural",
    // 2: Masc. and Neut. Sing. | Муж. и ср. р. ед. ч. | Mask. und Neut. Sing.
    "Masc. and Neut. Sing.",
    "\xCC\xF3\xE6. \xE8 \xF1\xF0. \xF0. \xE5\xE4. \xF7.",
    "Mask. und Neut. Sing.",
    // 3: Masc. Sing. | Муж. род ед. ч. | Mask. Sing.
    "Masc. Sing.",
    "\xCC\xF3\xE6. \xF0\xEE\xE4 \xE5\xE4. \xF7.",
    "Mask. Sing.",
    // 4: Neut. Sing. | Сред. род ед. ч. | Neutr. Sing.
    "Neut. Sing.",
    "\xD1\xF0\xE5\xE4. \xF0\xEE\xE4 \xE5\xE4. \xF7.",
    "Neutr. Sing.",
    // 5: Femin. Sing. | Жен. род ед. ч. | Femin. Sing.
    "Femin. Sing.",
    "\xC6\xE5\xED. \xF0\xEE\xE4 \xE5\xE4. \xF7.",
    "Femin. Sing.",
    // 6: Short Forms | Краткие формы | Kurzform
    "Short Forms",
    "\xCA\xF0\xE0\xF2\xEA\xE8\xE5 \xF4\xEE\xF0\xEC\xFB",
    "Kurzform",
    // 7: Comparative Degree | Сравнит. степень | Komparativ
    "Comparative Degree",
    "\xD1\xF0\xE0\xE2\xED\xE8\xF2. \xF1\xF2\xE5\xEF\xE5\xED\xFC",
    "Komparativ",
    // 8: Infinitive: | Инфинитив: | Infinitiv:
    "Infinitive:",
    "\xC8\xED\xF4\xE8\xED\xE8\xF2\xE8\xE2:",
    "Infinitiv:",
    // 9: Present | Настоящее вр. | Präsens
    "Present",
    "\xCD\xE0\xF1\xF2\xEE\xFF\xF9\xE5\xE5 \xE2\xF0.",
    "Pr\xE4sens",
    // 10: Past | Прошедшее вр. | Präteritum
    "Past",
    "\xCF\xF0\xEE\xF8\xE5\xE4\xF8\xE5\xE5 \xE2\xF0.",
    "Pr\xE4teritum",
    // 11: Future | Будущее время | Futur
    "Future",
    "\xC1\xF3\xE4\xF3\xF9\xE5\xE5 \xE2\xF0\xE5\xEC\xFF",
    "Futur",
    // 12: Participles | Причастия | Partizipien
    "Participles",
    "\xCF\xF0\xE8\xF7\xE0\xF1\xF2\xE8\xFF",
    "Partizipien",
    // 13: Adverbial Part. | Деепричастия | Adverbialpartizip
    "Adverbial Part.",
    "\xC4\xE5\xE5\xEF\xF0\xE8\xF7\xE0\xF1\xF2\xE8\xFF",
    "Adverbialpartizip",
    // 14: Imperative | Повелит. накл. | Imperativ
    "Imperative",
    "\xCF\xEE\xE2\xE5\xEB\xE8\xF2. \xED\xE0\xEA\xEB.",
    "Imperativ",
    // 15: Nominative | Именительный | Nominativ
    "Nominative",
    "\xC8\xEC\xE5\xED\xE8\xF2\xE5\xEB\xFC\xED\xFB\xE9",
    "Nominativ",
    // 16: Genitive | Родительный | Genitiv
    "Genitive",
    "\xD0\xEE\xE4\xE8\xF2\xE5\xEB\xFC\xED\xFB\xE9",
    "Genitiv",
    // 17: Dative | Дательный | Dativ
    "Dative",
    "\xC4\xE0\xF2\xE5\xEB\xFC\xED\xFB\xE9",
    "Dativ",
    // 18: Accusative | Винительный | Akkusativ
    "Accusative",
    "\xC2\xE8\xED\xE8\xF2\xE5\xEB\xFC\xED\xFB\xE9",
    "Akkusativ",
    // 19: Instrumental | Творительный | Instrumental
    "Instrumental",
    "\xD2\xE2\xEE\xF0\xE8\xF2\xE5\xEB\xFC\xED\xFB\xE9",
    "Instrumental",
    // 20: Prepositional | Предложный | Präpositiv
    "Prepositional",
    "\xCF\xF0\xE5\xE4\xEB\xEE\xE6\xED\xFB\xE9",
    "Pr\xE4positiv",
    // 21: Pres. | Наст. вр. | Präs.
    "Pres.",
    "\xCD\xE0\xF1\xF2. \xE2\xF0.",
    "Pr\xE4s.",
    // 22: Past. | Прош. вр. | Prät.
    "Past.",
    "\xCF\xF0\xEE\xF8. \xE2\xF0.",
    "Pr\xE4t.",
    // 23: 1 p. sg. | я | 1 P. sg.
    "1 p. sg.",
    "\xFF",
    "1 P. sg.",
    // 24: 2 p. sg. | ты | 2 P. sg.
    "2 p. sg.",
    "\xF2\xFB",
    "2 P. sg.",
    // 25: 3 p. sg. | он | 3 P. sg.
    "3 p. sg.",
    "\xEE\xED",
    "3 P. sg.",
    // 26: 1 p. pl. | мы | 1 P. pl.
    "1 p. pl.",
    "\xEC\xFB",
    "1 P. pl.",
    // 27: 2 p. pl. | вы | 2 P. pl.
    "2 p. pl.",
    "\xE2\xFB",
    "2 P. pl.",
    // 28: 3 p. pl. | они | 3 P. pl.
    "3 p. pl.",
    "\xEE\xED\xE8",
    "3 P. pl.",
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

constexpr velt::layout::Layout kRusLayouts[] = {
    // layout 0: 3 columns by 7 rows
    {0,
     {
         {E, L(15), L(16), L(17), L(18), L(19), L(20)},
         {L(0), F(0), F(1), F(2), F(3), F(4), F(5)},
         {L(1), F(6), F(7), F(8), F(9), F(10), F(11)},
     }},
    // layout 1: 2 columns by 6 rows
    {1,
     {
         {L(15), L(16), L(17), L(18), L(19), L(20)},
         {F(0), F(1), F(2), F(3), F(4), F(5)},
     }},
    // layout 2: 2 columns by 11 rows
    {2,
     {
         {L(3), F(0), F(2), F(3), F(4), F(5), L(5), F(6), F(7), F(8), E},
         {L(4), F(1), F(2), F(3), F(4), F(5), L(1), F(9), F(10), F(11), F(12)},
     }},
    // layout 3: 2 columns by 11 rows
    {3,
     {
         {L(3), F(0), F(2), F(3), F(4), F(5), L(5), F(6), F(7), F(8), E},
         {L(4), F(1), E, E, E, E, L(1), F(9), F(10), F(11), F(12)},
     }},
    // layout 4: 2 columns by 11 rows
    {4,
     {
         {L(3), F(0), E, E, E, E, L(5), F(6), F(7), F(8), E},
         {L(4), F(1), F(2), F(3), F(4), F(5), L(1), F(9), F(10), F(11), F(12)},
     }},
    // layout 5: 2 columns by 12 rows
    {5,
     {
         {L(2), F(0), F(1), F(2), F(3), F(4), F(5), L(5), F(6), F(7), F(8), E},
         {L(1), F(9), F(10), F(11), F(12), L(6), F(13), F(14), F(15), F(16), L(7), F(17)},
     }},
    // layout 6: 2 columns by 9 rows
    {6,
     {
         {L(2), F(0), F(1), F(2), F(3), F(4), F(5), E, E},
         {L(5), F(6), F(7), F(8), L(1), F(9), F(10), F(11), F(12)},
     }},
    // layout 8: 4 columns by 15 rows
    {8,
     {
         {E, E, E, L(23), L(24), L(25), L(26), L(27), L(28), E, E, L(21), E, L(22), E},
         {L(8), E, L(9), F(1), F(2), F(3), F(4), F(5), F(6), E, L(12), F(7), F(8), F(14), F(15)},
         {F(0), E, E, L(3), L(5), L(4), L(1), E, L(24), L(27), E, L(21), E, L(22), E},
         {E, E, L(10), F(10), F(11), F(12), F(13), L(14), F(18), F(19), L(13), F(9), E, F(16),
          F(17)},
     }},
    // layout 7: 4 columns by 13 rows
    {7,
     {
         {E, E, E, L(23), L(24), L(25), L(26), L(27), L(28), E, E, L(22), E},
         {L(8), E, L(11), F(1), F(2), F(3), F(4), F(5), F(6), E, L(12), F(11), F(12)},
         {F(0), E, E, L(3), L(5), L(4), L(1), E, L(24), L(27), E, L(22), E},
         {E, E, L(10), F(7), F(8), F(9), F(10), L(14), F(15), F(16), L(13), F(13), F(14)},
     }},
    // layout 9: 2 columns by 1 row
    {9,
     {
         {F(0)},
         {E},
     }},
};

constexpr auto kRusLayoutRecords =
    velt::layout::BuildLayoutTable<velt::layout::LayoutTableSize(kRusLayouts)>(kRusLayouts);

} // namespace

constinit const int32_t* const kRusLayoutTable = kRusLayoutRecords.data();

CVELT_TemplateRus::CVELT_TemplateRus(CVELT_IUnknown* outer)
    : CVELT_Template(outer, kRusLayoutTable) {}

int32_t CVELT_TemplateRus::BuildLabel(const tagArticleInfo* info) {
    if (!info) return -1;
    const uint32_t flags = info->flags;
    switch (info->category) {
    case VELT_POS_NOUN:
        if (!(flags & VELT_AI_SUBSTANTIVIZED)) return 0;
        if ((flags & VELT_AI_MASCULINE) && (flags & VELT_AI_NEUTER)) return 2;
        if (flags & VELT_AI_MASCULINE) return 3;
        if (flags & VELT_AI_NEUTER) return 4;
        return 2;
    case VELT_POS_ADJECTIVE:
        return 5;
    case VELT_POS_VERB:
        if (flags & VELT_AI_IMPERFECTIVE) return 8;
        if (flags & VELT_AI_PERFECTIVE) return 7;
        return -1;
    case VELT_POS_ADVERB:
        return 9;
    case VELT_POS_PRONOUN:
        if (flags & VELT_AI_PRONOMINAL) return 6;
        if (flags & VELT_AI_PERSONAL) return 1;
        return -1;
    case VELT_POS_NUMERAL:
        if (flags & VELT_AI_ORDINAL) return 6;
        if (flags & (VELT_AI_COLLECTIVE | VELT_AI_QUANTITATIVE)) return 1;
        return -1;
    case VELT_POS_PREPOSITION:
        return 1;
    default:
        return 9;
    }
}

tagVELTErrorCode CreateTemplateRusObject(CVELT_IUnknown* outer, CVELT_ITemplate** out,
                                         uint16_t langId, CVELT_IUnknown* language) {
    static const uint16_t kColumns[] = {1033, 1049, 1031, 0};
    return velt::layout::CreateTemplate<CVELT_TemplateRus>(
        outer, out, langId, language, kColumns, kRusTemplateLabels, VELT_RUS_TEMPLATE_ROWS);
}

tagVELTErrorCode CreateTemplateRus(CVELT_IUnknown* outer, CVELT_ITemplate** out, uint16_t langId,
                                   CVELT_IUnknown* language) {
    return CreateTemplateRusObject(outer, out, langId, language);
}
