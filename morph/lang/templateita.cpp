#include "morph/lang/templateita.h"

#include "morph/lang/morfcyr.h" // the part-of-speech codes
#include "morph/lang/morfita.h"

const char* const kItaTemplateLabels[(VELT_ITA_TEMPLATE_ROWS + 1) * 3] = {
    // 0: Singular | Singolare | Ед. число
    "Singular",
    "Singolare",
    "\xC5\xE4. \xF7\xE8\xF1\xEB\xEE",
    // 1: Plural | Plurale | Мн. число
    "Plural",
    "Plurale",
    "\xCC\xED. \xF7\xE8\xF1\xEB\xEE",
    // 2: Masculine | Maschile | Муж. род
    "Masculine",
    "Maschile",
    "\xCC\xF3\xE6. \xF0\xEE\xE4",
    // 3: Feminine | Femminile | Жен. род
    "Feminine",
    "Femminile",
    "\xC6\xE5\xED. \xF0\xEE\xE4",
    // 4: Positive degree | Grado positivo | Положит. степень
    "Positive degree",
    "Grado positivo",
    "\xCF\xEE\xEB\xEE\xE6\xE8\xF2. \xF1\xF2\xE5\xEF\xE5\xED\xFC",
    // 5: Comparative degree | Grado comparativo | Сравн. степень
    "Comparative degree",
    "Grado comparativo",
    "\xD1\xF0\xE0\xE2\xED. \xF1\xF2\xE5\xEF\xE5\xED\xFC",
    // 6: Superlative degree | Grado superlativo | Превосх. степень
    "Superlative degree",
    "Grado superlativo",
    "\xCF\xF0\xE5\xE2\xEE\xF1\xF5. \xF1\xF2\xE5\xEF\xE5\xED\xFC",
    // 7: Sing., masc. | Sing., masc. | Ед. ч., муж. род
    "Sing., masc.",
    "Sing., masc.",
    "\xC5\xE4. \xF7., \xEC\xF3\xE6. \xF0\xEE\xE4",
    // 8: Sing., fem. | Sing., fem. | Ед. ч., жен. род
    "Sing., fem.",
    "Sing., fem.",
    "\xC5\xE4. \xF7., \xE6\xE5\xED. \xF0\xEE\xE4",
    // 9: Plur., masc. | Plur., masc. | Мн. ч., муж. род
    "Plur., masc.",
    "Plur., masc.",
    "\xCC\xED. \xF7., \xEC\xF3\xE6. \xF0\xEE\xE4",
    // 10: Plur., fem. | Plur., fem. | Мн. ч., жен. род
    "Plur., fem.",
    "Plur., fem.",
    "\xCC\xED. \xF7., \xE6\xE5\xED. \xF0\xEE\xE4",
    // 11: Infinitive | Infinitivo | Инфинитив
    "Infinitive",
    "Infinitivo",
    "\xC8\xED\xF4\xE8\xED\xE8\xF2\xE8\xE2",
    // 12: Present ind. | Presente ind. | Наст. вр. изъяв.
    "Present ind.",
    "Presente ind.",
    "\xCD\xE0\xF1\xF2. \xE2\xF0. \xE8\xE7\xFA\xFF\xE2.",
    // 13: Imperfect | Imperfetto ind. | Имперфект изъяв.
    "Imperfect",
    "Imperfetto ind.",
    "\xC8\xEC\xEF\xE5\xF0\xF4\xE5\xEA\xF2 \xE8\xE7\xFA\xFF\xE2.",
    // 14: Preterite | Passato rem. | Прош. закончен.
    "Preterite",
    "Passato rem.",
    "\xCF\xF0\xEE\xF8. \xE7\xE0\xEA\xEE\xED\xF7\xE5\xED.",
    // 15: Future | Futuro sempl. | Будущее время
    "Future",
    "Futuro sempl.",
    "\xC1\xF3\xE4\xF3\xF9\xE5\xE5 \xE2\xF0\xE5\xEC\xFF",
    // 16: Present subj. | Presente cong. | Наст. вр. сослаг.
    "Present subj.",
    "Presente cong.",
    "\xCD\xE0\xF1\xF2. \xE2\xF0. \xF1\xEE\xF1\xEB\xE0\xE3.",
    // 17: Imperf. subj. | Imperf. cong. | Имперфект сослаг.
    "Imperf. subj.",
    "Imperf. cong.",
    "\xC8\xEC\xEF\xE5\xF0\xF4\xE5\xEA\xF2 \xF1\xEE\xF1\xEB\xE0\xE3.",
    // 18: Conditional | Condizionale | Условное накл.
    "Conditional",
    "Condizionale",
    "\xD3\xF1\xEB\xEE\xE2\xED\xEE\xE5 \xED\xE0\xEA\xEB.",
    // 19: Imperative | Imperativo | Повелит. накл.
    "Imperative",
    "Imperativo",
    "\xCF\xEE\xE2\xE5\xEB\xE8\xF2. \xED\xE0\xEA\xEB.",
    // 20: Participle pres. | Participio pres. | Прич. наст. вр.
    "Participle pres.",
    "Participio pres.",
    "\xCF\xF0\xE8\xF7. \xED\xE0\xF1\xF2. \xE2\xF0.",
    // 21: Participle pass. | Participio pass. | Прич. прош. вр.
    "Participle pass.",
    "Participio pass.",
    "\xCF\xF0\xE8\xF7. \xEF\xF0\xEE\xF8. \xE2\xF0.",
    // 22: Gerund | Gerundio | Герундий
    "Gerund",
    "Gerundio",
    "\xC3\xE5\xF0\xF3\xED\xE4\xE8\xE9",
    // 23: Variants of forms | Varianti di forme | Варианты форм
    "Variants of forms",
    "Varianti di forme",
    "\xC2\xE0\xF0\xE8\xE0\xED\xF2\xFB \xF4\xEE\xF0\xEC",
    // 24: io | io | io
    "io",
    "io",
    "io",
    // 25: tu | tu | tu
    "tu",
    "tu",
    "tu",
    // 26: egli | egli | egli
    "egli",
    "egli",
    "egli",
    // 27: noi | noi | noi
    "noi",
    "noi",
    "noi",
    // 28: voi | voi | voi
    "voi",
    "voi",
    "voi",
    // 29: essi | essi | essi
    "essi",
    "essi",
    "essi",
    // 30: Nominative case | Caso nominativo | Именительный пад.
    "Nominative case",
    "Caso nominativo",
    "\xC8\xEC\xE5\xED\xE8\xF2\xE5\xEB\xFC\xED\xFB\xE9 \xEF\xE0\xE4.",
    // 31: Stressed form | Forma tonica | Ударная форма
    "Stressed form",
    "Forma tonica",
    "\xD3\xE4\xE0\xF0\xED\xE0\xFF \xF4\xEE\xF0\xEC\xE0",
    // 32: Atonic form, acc. | Forma atona, acc. | Вин. пад. безуд. ф.
    "Atonic form, acc.",
    "Forma atona, acc.",
    "\xC2\xE8\xED. \xEF\xE0\xE4. \xE1\xE5\xE7\xF3\xE4. \xF4.",
    // 33: Atonic form, dat. | Forma atona, dat. | Дат. пад. безуд. ф.
    "Atonic form, dat.",
    "Forma atona, dat.",
    "\xC4\xE0\xF2. \xEF\xE0\xE4. \xE1\xE5\xE7\xF3\xE4. \xF4.",
    // 34: mi  | mi  | mi
    "mi ",
    "mi ",
    "mi ",
    // 35: ti  | ti  | ti
    "ti ",
    "ti ",
    "ti ",
    // 36: ci  | ci  | ci
    "ci ",
    "ci ",
    "ci ",
    // 37: vi  | vi  | vi
    "vi ",
    "vi ",
    "vi ",
    // 38: si  | si  | si
    "si ",
    "si ",
    "si ",
    // 39: Copy | Copia | Копировать
    "Copy",
    "Copia",
    "\xCA\xEE\xEF\xE8\xF0\xEE\xE2\xE0\xF2\xFC",
    nullptr,
    nullptr,
    nullptr,
};

// The layouts column by column, each column from top to bottom: E an empty cell, L a caption
// row, F a form (F(form, prefix) with the caption shown before it).
namespace {

using velt::layout::E;
using velt::layout::F;
using velt::layout::L;

constexpr velt::layout::Layout kItaLayouts[] = {
    // layout 0: 2 columns by 2 rows
    {0,
     {
         {L(0), F(0)},
         {L(1), F(1)},
     }},
    // layout 1: 4 columns by 28 rows
    {1,
     {
         {E,     E,     E, L(24), L(25), L(26), L(27), L(28), L(29), E, L(24), L(25), L(26), L(27),
          L(28), L(29), E, L(24), L(25), L(26), L(27), L(28), L(29), E, E,     L(24), L(26), L(29)},
         {L(11), E,     L(12), F(2),  F(3),  F(4),  F(5),  F(6),  F(7),  L(16),
          F(29), F(29), F(30), F(31), F(32), F(33), L(18), F(39), F(40), F(41),
          F(42), F(43), F(44), L(23), L(14), F(15), F(18), F(22)},
         {F(0),  E,     L(13), F(8),  F(9),  F(10), F(11), F(12), F(13), L(17),
          F(34), F(34), F(35), F(36), F(37), F(38), L(19), E,     F(45), F(46),
          F(47), F(48), F(49), E,     E,     E,     E,     E},
         {E,     E,     L(14), F(14), F(16), F(17), F(19), F(20), F(21), L(15),
          F(23), F(24), F(25), F(26), F(27), F(28), L(20), F(50), L(21), F(52),
          E,     L(22), F(56), E,     E,     E,     E,     E},
     }},
    // layout 2: 4 columns by 28 rows
    {2,
     {
         {E,     E,     E, L(24), L(25), L(26), L(27), L(28), L(29), E, L(24), L(25), L(26), L(27),
          L(28), L(29), E, L(24), L(25), L(26), L(27), L(28), L(29), E, E,     L(24), L(26), L(29)},
         {L(11),     E,         L(12), F(2, 34),  F(3, 35),  F(4, 38),  F(5, 36),
          F(6, 37),  F(7, 38),  L(16), F(29, 34), F(29, 35), F(30, 38), F(31, 36),
          F(32, 37), F(33, 38), L(18), F(39, 34), F(40, 35), F(41, 38), F(42, 36),
          F(43, 37), F(44, 38), L(23), L(14),     F(15, 34), F(18, 38), F(22, 38)},
         {F(0),      E,         L(13), F(8, 34),  F(9, 35),  F(10, 38), F(11, 36),
          F(12, 37), F(13, 38), L(17), F(34, 34), F(34, 35), F(35, 38), F(36, 36),
          F(37, 37), F(38, 38), L(19), E,         F(45),     F(46, 38), F(47),
          F(48),     F(49, 38), E,     E,         E,         E,         E},
         {E,         E,         L(14), F(14, 34), F(16, 35), F(17, 38), F(19, 36),
          F(20, 37), F(21, 38), L(15), F(23, 34), F(24, 35), F(25, 38), F(26, 36),
          F(27, 37), F(28, 38), L(20), F(50),     L(21),     F(52),     E,
          L(22),     F(56),     E,     E,         E,         E,         E},
     }},
    // layout 3: 4 columns by 43 rows
    {3,
     {
         {E,     E,     E,     L(24), L(25), L(26), L(27), L(28), L(29), E,     L(24),
          L(25), L(26), L(27), L(28), L(29), E,     L(24), L(25), L(26), L(27), L(28),
          L(29), E,     E,     E,     L(24), L(25), L(26), L(29), E,     L(24), L(25),
          L(26), L(27), L(28), L(29), E,     L(24), L(26), L(29), E,     E},
         {L(11), E,     L(12), F(2),  F(4),  F(6),  F(8),  F(9),  F(10), L(16), F(39),
          F(39), F(41), F(43), F(44), F(45), L(18), F(52), F(54), F(56), F(58), F(60),
          F(62), E,     L(23), L(12), F(3),  F(5),  F(7),  F(11), L(15), F(28), F(30),
          F(32), F(34), F(36), F(38), L(14), F(19), F(22), F(26), L(21), F(77)},
         {F(0),  E,     L(13), F(12), F(13), F(14), F(15), F(16), F(17), L(17), F(47),
          F(47), F(48), F(49), F(50), F(51), L(19), E,     F(64), F(67), F(69), F(71),
          F(72), E,     E,     E,     L(24), L(25), L(26), L(29), E,     L(24), L(25),
          L(26), L(27), L(28), L(29), E,     L(25), L(25), L(26), L(27), L(29)},
         {E,     E,     L(14), F(18), F(20), F(21), F(23), F(24), F(25), L(15), F(27),
          F(29), F(31), F(33), F(35), F(37), L(20), F(74), L(21), F(76), E,     L(22),
          F(84), E,     E,     L(16), F(40), F(40), F(42), F(46), L(18), F(53), F(55),
          F(57), F(59), F(61), F(63), L(19), F(65), F(66), F(68), F(70), F(73)},
     }},
    // layout 4: 3 columns by 5 rows
    {4,
     {
         {E, L(7), L(8), L(9), L(10)},
         {L(4), F(0), F(1), F(2), F(3)},
         {L(6), F(4), F(5), F(6), F(7)},
     }},
    // layout 5: 4 columns by 5 rows
    {5,
     {
         {E, L(7), L(8), L(9), L(10)},
         {L(4), F(0), F(1), F(2), F(3)},
         {L(5), F(4), F(5), F(4), F(5)},
         {L(6), F(6), F(7), F(8), F(9)},
     }},
    // layout 6: 3 columns by 4 rows
    {6,
     {
         {L(7), L(8), L(9), L(10)},
         {F(0), F(4), F(1), F(5)},
         {F(2), E, F(3), E},
     }},
    // layout 7: 2 columns by 4 rows
    {7,
     {
         {L(30), L(31), L(32), L(33)},
         {F(0), F(1), F(2), F(3)},
     }},
    // layout 8: 3 columns by 3 rows
    {8,
     {
         {E, L(2), L(3)},
         {L(0), F(0), F(2)},
         {L(1), F(1), F(3)},
     }},
    // layout 9: 3 columns by 2 rows
    {9,
     {
         {L(2), L(3)},
         {F(0), F(2)},
         {F(1), E},
     }},
    // layout 10: 2 columns by 2 rows
    {10,
     {
         {L(4), L(6)},
         {F(0), F(1)},
     }},
    // layout 11: 2 columns by 3 rows
    {11,
     {
         {L(4), L(5), L(6)},
         {F(0), F(1), F(2)},
     }},
    // layout 12: 2 columns by 1 rows
    {12,
     {
         {F(0)},
         {E},
     }},
};

constexpr auto kItaLayoutRecords =
    velt::layout::BuildLayoutTable<velt::layout::LayoutTableSize(kItaLayouts)>(kItaLayouts);

} // namespace

constinit const int32_t* const kItaLayoutTable = kItaLayoutRecords.data();

CVELT_TemplateIta::CVELT_TemplateIta(CVELT_IUnknown* outer)
    : CVELT_Template(outer, kItaLayoutTable) {}

int32_t CVELT_TemplateIta::BuildLabel(const tagArticleInfo* info) {
    if (!info) return -1;
    const uint32_t flags = info->flags;
    switch (info->category) {
    case VELT_POS_NOUN:
        return 0;
    case VELT_POS_ADJECTIVE:
        return flags & VELT_ITA_SECOND_GROUP ? 5 : 4;
    case VELT_POS_VERB:
        if (info->extra & VELT_ITA_SECOND_VERB_GROUP) return 3;
        return flags & VELT_ITA_REFLEXIVE ? 2 : 1;
    case VELT_POS_ADVERB:
        return flags & VELT_ITA_SECOND_GROUP ? 11 : 10;
    case VELT_POS_PRONOUN:
        if (flags & VELT_ITA_PERSONAL) return 7;
        return flags & VELT_ITA_PRONOUN_GROUP5 ? 0 : 8;
    case VELT_POS_NUMERAL:
        if (flags & VELT_ITA_ORDINAL) return 8;
        return info->extra & VELT_ITA_NUMERAL_GROUP11 ? 9 : 12;
    case VELT_POS_PREPOSITION:
        return info->further == VELT_ITA_ARTICULATED ? 6 : 12;
    case VELT_POS_ARTICLE:
        return 6;
    default:
        return 12;
    }
}

tagVELTErrorCode CreateTemplateItaObject(CVELT_IUnknown* outer, CVELT_ITemplate** out,
                                         uint16_t langId, CVELT_IUnknown* language) {
    static const uint16_t kColumns[] = {1033, 1040, 1049, 0};
    return velt::layout::CreateTemplate<CVELT_TemplateIta>(
        outer, out, langId, language, kColumns, kItaTemplateLabels, VELT_ITA_TEMPLATE_ROWS);
}

tagVELTErrorCode CreateTemplateIta(CVELT_IUnknown* outer, CVELT_ITemplate** out, uint16_t langId,
                                   CVELT_IUnknown* language) {
    return CreateTemplateItaObject(outer, out, langId, language);
}
