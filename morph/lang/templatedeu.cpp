#include "morph/lang/templatedeu.h"

#include "morph/lang/morfcyr.h" // the part-of-speech codes
#include "morph/lang/morfdeu.h"

const char* const kDeuTemplateLabels[(VELT_DEU_TEMPLATE_ROWS + 1) * 3] = {
    // 0 Masculine | Maskulinum | Муж. род
    "Masculine",
    "Maskulinum",
    "\xCC\xF3\xE6. \xF0\xEE\xE4",
    // 1 Feminine | Femininum | Жен. род
    "Feminine",
    "Femininum",
    "\xC6\xE5\xED. \xF0\xEE\xE4",
    // 2 Neuter | Neutrum | Средн. род
    "Neuter",
    "Neutrum",
    "\xD1\xF0\xE5\xE4\xED. \xF0\xEE\xE4",
    // 3 Singular | Singular | Ед. число
    "Singular",
    "Singular",
    "\xC5\xE4. \xF7\xE8\xF1\xEB\xEE",
    // 4 Plural | Plural | Мн. число
    "Plural",
    "Plural",
    "\xCC\xED. \xF7\xE8\xF1\xEB\xEE",
    // 5    Nominative |    Nominativ |    Именительный
    "   Nominative",
    "   Nominativ",
    "   \xC8\xEC\xE5\xED\xE8\xF2\xE5\xEB\xFC\xED\xFB\xE9",
    // 6    Genitive |    Genitiv |    Родительный
    "   Genitive",
    "   Genitiv",
    "   \xD0\xEE\xE4\xE8\xF2\xE5\xEB\xFC\xED\xFB\xE9",
    // 7    Dative |    Dativ |    Дательный
    "   Dative",
    "   Dativ",
    "   \xC4\xE0\xF2\xE5\xEB\xFC\xED\xFB\xE9",
    // 8    Accusative |    Akkusativ |    Винительный
    "   Accusative",
    "   Akkusativ",
    "   \xC2\xE8\xED\xE8\xF2\xE5\xEB\xFC\xED\xFB\xE9",
    // 9 Infinitive | Infinitiv | Инфинитив
    "Infinitive",
    "Infinitiv",
    "\xC8\xED\xF4\xE8\xED\xE8\xF2\xE8\xE2",
    // 10 Indicative | Indikativ | Изъявит. накл.
    "Indicative",
    "Indikativ",
    "\xC8\xE7\xFA\xFF\xE2\xE8\xF2. \xED\xE0\xEA\xEB.",
    // 11 Subjunctive | Konjunktiv | Сослагат. накл.
    "Subjunctive",
    "Konjunktiv",
    "\xD1\xEE\xF1\xEB\xE0\xE3\xE0\xF2. \xED\xE0\xEA\xEB.",
    // 12 Imperative | Imperativ | Повелит. накл.
    "Imperative",
    "Imperativ",
    "\xCF\xEE\xE2\xE5\xEB\xE8\xF2. \xED\xE0\xEA\xEB.",
    // 13 Participles | Partizipien | Причастия
    "Participles",
    "Partizipien",
    "\xCF\xF0\xE8\xF7\xE0\xF1\xF2\xE8\xFF",
    // 14 Present | Präsens | Настоящее время
    "Present",
    "Pr\xE4sens",
    "\xCD\xE0\xF1\xF2\xEE\xFF\xF9\xE5\xE5 \xE2\xF0\xE5\xEC\xFF",
    // 15 Past | Präteritum | Прошедшее время
    "Past",
    "Pr\xE4teritum",
    "\xCF\xF0\xEE\xF8\xE5\xE4\xF8\xE5\xE5 \xE2\xF0\xE5\xEC\xFF",
    // 16 Strong decl. | starke Dekl. | Сильное скл.
    "Strong decl.",
    "starke Dekl.",
    "\xD1\xE8\xEB\xFC\xED\xEE\xE5 \xF1\xEA\xEB.",
    // 17 Weak decl. | schwache Dekl. | Слабое скл.
    "Weak decl.",
    "schwache Dekl.",
    "\xD1\xEB\xE0\xE1\xEE\xE5 \xF1\xEA\xEB.",
    // 18 Mixed decl. | vermischte Dekl. | Смешанное скл.
    "Mixed decl.",
    "vermischte Dekl.",
    "\xD1\xEC\xE5\xF8\xE0\xED\xED\xEE\xE5 \xF1\xEA\xEB.",
    // 19 Positive | Positiv | Положит. степ.
    "Positive",
    "Positiv",
    "\xCF\xEE\xEB\xEE\xE6\xE8\xF2. \xF1\xF2\xE5\xEF.",
    // 20 Comparative | Komparativ | Сравнит. степ.
    "Comparative",
    "Komparativ",
    "\xD1\xF0\xE0\xE2\xED\xE8\xF2. \xF1\xF2\xE5\xEF.",
    // 21 Superlative | Superlativ | Превосх. степ.
    "Superlative",
    "Superlativ",
    "\xCF\xF0\xE5\xE2\xEE\xF1\xF5. \xF1\xF2\xE5\xEF.",
    // 22 Short form | Kurzform | Краткая форма
    "Short form",
    "Kurzform",
    "\xCA\xF0\xE0\xF2\xEA\xE0\xFF \xF4\xEE\xF0\xEC\xE0",
    // 23 ich | ich | ich
    "ich",
    "ich",
    "ich",
    // 24 du | du | du
    "du",
    "du",
    "du",
    // 25 er | er | er
    "er",
    "er",
    "er",
    // 26 wir | wir | wir
    "wir",
    "wir",
    "wir",
    // 27 ihr | ihr | ihr
    "ihr",
    "ihr",
    "ihr",
    // 28 sie | sie | sie
    "sie",
    "sie",
    "sie",
    nullptr,
    nullptr,
    nullptr,
};

// The layouts column by column, each column from top to bottom: E an empty cell, L a caption
// row, F a form.
namespace {

using velt::layout::E;
using velt::layout::F;
using velt::layout::L;

constexpr velt::layout::Layout kDeuLayouts[] = {
    // layout 0: 3 columns by 7 rows
    {0,
     {
         {E, L(5), L(6), E, L(7), E, L(8)},
         {L(3), F(0), F(1), F(2), F(3), F(4), F(5)},
         {L(4), F(6), F(7), E, F(8), E, F(9)},
     }},
    // layout 1: 3 columns by 22 rows
    {1,
     {
         {L(9), E,     E,     L(23), L(24), E,     L(25), L(26), L(27), L(28), E,
          E,    L(23), L(24), L(25), L(26), L(27), L(28), E,     E,     E,     E},
         {F(0),  L(10), L(14), F(1), F(2), E,     F(3), F(5),  F(4),  F(5),  L(11),
          L(14), F(1),  F(11), F(1), F(5), F(12), F(5), L(12), F(17), F(18), E},
         {F(21), E,     L(15), F(6),  F(7),  F(8),  F(6),  F(9),  F(10), F(9),  E,
          L(15), F(13), F(14), F(13), F(15), F(16), F(15), L(13), F(19), F(20), F(22)},
     }},
    // layout 2: 3 columns by 21 rows
    {2,
     {
         {L(9),  E,     E,     L(23), L(24), L(25), L(26), L(27), L(28), E, E,
          L(23), L(24), L(25), L(26), L(27), L(28), E,     E,     E,     E},
         {F(0), L(10), L(14), F(1),  F(2),  F(3),  F(4),  F(3),  F(4),  L(11), L(14),
          F(1), F(9),  F(1),  F(10), F(11), F(10), L(12), F(12), F(13), E},
         {F(16), E,    L(15), F(5), F(6), F(5), F(7),  F(8),  F(7),  E,    L(15),
          F(5),  F(6), F(5),  F(7), F(8), F(7), L(13), F(14), F(15), F(17)},
     }},
    // layout 3: 3 columns by 20 rows
    {3,
     {
         {L(9), E,     E,     L(23), L(24), L(25), L(26), L(27), L(28), E,
          E,    L(23), L(24), L(25), L(26), L(27), L(28), E,     E,     E},
         {F(0),  L(10), L(14), F(1),  F(2), F(3),  F(4), F(5),  F(4),  L(11),
          L(14), F(10), F(11), F(10), F(4), F(12), F(4), L(12), F(17), E},
         {E,     E,     L(15), F(6),  F(7),  F(6),  F(8),  F(9),  F(8),  E,
          L(15), F(13), F(14), F(13), F(15), F(16), F(15), L(13), F(18), F(24)},
     }},
    // layout 4: 3 columns by 20 rows
    {4,
     {
         {L(9), E,     E,     L(23), L(24), L(25), L(26), L(27), L(28), E,
          E,    L(23), L(24), L(25), L(26), L(27), L(28), E,     E,     E},
         {F(0),  L(10), L(14), F(1),  F(2),  F(3),  F(4),  F(5),  F(4),  L(11),
          L(14), F(10), F(11), F(10), F(13), F(14), F(13), L(12), F(22), E},
         {E,     E,     L(15), F(6),  F(7),  F(6),  F(8),  F(9),  F(8),  E,
          L(15), F(16), F(17), F(16), F(19), F(20), F(19), L(13), F(23), F(29)},
     }},
    // layout 5: 3 columns by 24 rows
    {5,
     {
         {E,    L(22), L(0), L(5), L(6), L(7), L(8), L(2), L(5), L(6), L(7), L(8),
          L(1), L(5),  L(6), L(7), L(8), L(4), L(5), L(6), L(7), L(8), E,    E},
         {L(19), F(0), E,    F(4), F(3), F(2), F(3), E,    F(5), F(3), F(2),  F(5),
          E,     F(1), F(4), F(4), F(1), E,    F(1), F(4), F(3), F(1), L(21), F(12)},
         {L(20), F(6), E,     F(10), F(9), F(8), F(9), E,     F(11), F(9), F(8), F(11),
          E,     F(7), F(10), F(10), F(7), E,    F(7), F(10), F(9),  F(7), E,    E},
     }},
    // layout 6: 3 columns by 12 rows
    {6,
     {
         {L(22), E, E, L(5), L(6), L(7), L(8), E, L(5), L(6), L(7), L(8)},
         {F(0), E, L(0), F(4), F(3), F(2), F(3), L(1), F(1), F(4), F(4), F(1)},
         {E, E, L(2), F(5), F(3), F(2), F(5), L(4), F(1), F(4), F(3), F(1)},
     }},
    // layout 7: 2 columns by 3 rows
    {7,
     {
         {L(5), L(7), L(8)},
         {F(0), F(1), F(2)},
     }},
    // layout 8: 2 columns by 4 rows
    {8,
     {
         {L(5), L(6), L(7), L(8)},
         {F(0), F(1), F(2), F(3)},
     }},
    // layout 9: 3 columns by 10 rows
    {9,
     {
         {E, L(5), L(6), L(7), L(8), E, L(5), L(6), L(7), L(8)},
         {L(0), F(0), F(1), F(2), F(3), L(1), F(8), F(9), F(10), F(11)},
         {L(2), F(4), F(5), F(6), F(7), L(4), F(12), F(13), F(14), F(15)},
     }},
    // layout 10: 3 columns by 10 rows
    {10,
     {
         {E, L(5), L(6), L(7), L(8), E, L(5), L(6), L(7), L(8)},
         {L(0), F(0), F(3), F(6), F(9), L(1), F(1), F(4), F(7), F(10)},
         {L(2), F(2), F(5), F(8), F(11), L(4), F(12), F(13), F(14), F(15)},
     }},
    // layout 11: 3 columns by 10 rows
    {11,
     {
         {E, L(5), L(6), L(7), L(8), E, L(5), L(6), L(7), L(8)},
         {L(0), F(0), F(1), F(1), F(1), L(1), F(0), F(1), F(1), F(0)},
         {L(2), F(0), F(1), F(1), F(0), L(4), F(1), F(1), F(1), F(1)},
     }},
    // layout 12: 2 columns by 4 rows
    {12,
     {
         {L(19), L(20), L(21), E},
         {F(0), F(1), F(2), F(3)},
     }},
    // layout 13: 2 columns by 1 rows
    {13,
     {
         {F(0)},
         {E},
     }},
};

constexpr auto kDeuLayoutRecords =
    velt::layout::BuildLayoutTable<velt::layout::LayoutTableSize(kDeuLayouts)>(kDeuLayouts);

} // namespace

constinit const int32_t* const kDeuLayoutTable = kDeuLayoutRecords.data();

CVELT_TemplateDeu::CVELT_TemplateDeu(CVELT_IUnknown* outer)
    : CVELT_Template(outer, kDeuLayoutTable) {}

int32_t CVELT_TemplateDeu::BuildLabel(const tagArticleInfo* info) {
    if (!info) return -1;
    const uint32_t f = info->flags;
    switch (info->category) {
    case VELT_POS_NOUN:
        return 0;
    case VELT_POS_ADJECTIVE:
        return f & VELT_DEU_INVARIABLE    ? 13
               : f & VELT_DEU_QUALITATIVE ? 5
               : f & VELT_DEU_RELATIVE    ? 6
                                          : -1;
    case VELT_POS_VERB:
        return info->extra & VELT_DEU_VERB_MARK ? 4
               : f & VELT_DEU_MODAL             ? 3
               : f & VELT_DEU_WEAK              ? 2
               : f & VELT_DEU_STRONG            ? 1
                                                : -1;
    case VELT_POS_ADVERB:
        return 12;
    case VELT_POS_PRONOUN:
        return f & VELT_DEU_PERSONAL               ? 7
               : f & VELT_DEU_PRONOMINAL_NOUN      ? 8
               : f & VELT_DEU_PRONOMINAL_ADJECTIVE ? 9
                                                   : -1;
    case VELT_POS_NUMERAL:
        return f & VELT_DEU_ORDINAL ? 11 : 13;
    case VELT_POS_ARTICLE:
        return 10;
    default:
        return 13;
    }
}

tagVELTErrorCode CreateTemplateDeuObject(CVELT_IUnknown* outer, CVELT_ITemplate** out,
                                         uint16_t langId, CVELT_IUnknown* language) {
    static const uint16_t kColumns[] = {1033, 1031, 1049, 0};
    return velt::layout::CreateTemplate<CVELT_TemplateDeu>(
        outer, out, langId, language, kColumns, kDeuTemplateLabels, VELT_DEU_TEMPLATE_ROWS);
}

tagVELTErrorCode CreateTemplateDeu(CVELT_IUnknown* outer, CVELT_ITemplate** out, uint16_t langId,
                                   CVELT_IUnknown* language) {
    return CreateTemplateDeuObject(outer, out, langId, language);
}
