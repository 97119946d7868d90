#include "morph/lang/templateesp.h"

#include "morph/lang/morfcyr.h" // the part-of-speech codes
#include "morph/lang/morfesp.h"

const char* const kEspTemplateLabels[(VELT_ESP_TEMPLATE_ROWS + 1) * 3] = {
    // 0: Singular | Singular | Ед. число
    "Singular",
    "Singular",
    "\xC5\xE4. \xF7\xE8\xF1\xEB\xEE",
    // 1: Plural | Plural | Мн. число
    "Plural",
    "Plural",
    "\xCC\xED. \xF7\xE8\xF1\xEB\xEE",
    // 2: Masculine | Masculino | Муж. род
    "Masculine",
    "Masculino",
    "\xCC\xF3\xE6. \xF0\xEE\xE4",
    // 3: Feminine | Femenino | Жен. род
    "Feminine",
    "Femenino",
    "\xC6\xE5\xED. \xF0\xEE\xE4",
    // 4: Positive degree | Grado positivo | Положит. степень
    "Positive degree",
    "Grado positivo",
    "\xCF\xEE\xEB\xEE\xE6\xE8\xF2. \xF1\xF2\xE5\xEF\xE5\xED\xFC",
    // 5: Superlative degree | Grado superlativo | Превосх. степень
    "Superlative degree",
    "Grado superlativo",
    "\xCF\xF0\xE5\xE2\xEE\xF1\xF5. \xF1\xF2\xE5\xEF\xE5\xED\xFC",
    // 6: Sg., masculine | Sg., masculino | Ед. ч., муж. род
    "Sg., masculine",
    "Sg., masculino",
    "\xC5\xE4. \xF7., \xEC\xF3\xE6. \xF0\xEE\xE4",
    // 7: Sg., feminine | Sg., femenino | Ед. ч., жен. род
    "Sg., feminine",
    "Sg., femenino",
    "\xC5\xE4. \xF7., \xE6\xE5\xED. \xF0\xEE\xE4",
    // 8: Pl., masculine | Pl., masculino | Мн. ч., муж. род
    "Pl., masculine",
    "Pl., masculino",
    "\xCC\xED. \xF7., \xEC\xF3\xE6. \xF0\xEE\xE4",
    // 9: Pl., feminine | Pl., femenino | Мн. ч., жен. род
    "Pl., feminine",
    "Pl., femenino",
    "\xCC\xED. \xF7., \xE6\xE5\xED. \xF0\xEE\xE4",
    // 10: Apocopated | Forma apocopada | Усеченная форма
    "Apocopated",
    "Forma apocopada",
    "\xD3\xF1\xE5\xF7\xE5\xED\xED\xE0\xFF \xF4\xEE\xF0\xEC\xE0",
    // 11: Infinitive | Infinitivo | Инфинитив
    "Infinitive",
    "Infinitivo",
    "\xC8\xED\xF4\xE8\xED\xE8\xF2\xE8\xE2",
    // 12: Indicative | Indicativo | Изъявит. накл.
    "Indicative",
    "Indicativo",
    "\xC8\xE7\xFA\xFF\xE2\xE8\xF2. \xED\xE0\xEA\xEB.",
    // 13: Subjunctive | Subjuntivo | Сослагат. накл.
    "Subjunctive",
    "Subjuntivo",
    "\xD1\xEE\xF1\xEB\xE0\xE3\xE0\xF2. \xED\xE0\xEA\xEB.",
    // 14: Conditional | Condicional | Условное накл.
    "Conditional",
    "Condicional",
    "\xD3\xF1\xEB\xEE\xE2\xED\xEE\xE5 \xED\xE0\xEA\xEB.",
    // 15: Imperative | Imperativo | Повелит. накл.
    "Imperative",
    "Imperativo",
    "\xCF\xEE\xE2\xE5\xEB\xE8\xF2. \xED\xE0\xEA\xEB.",
    // 16: Gerund | Gerundio | Герундий
    "Gerund",
    "Gerundio",
    "\xC3\xE5\xF0\xF3\xED\xE4\xE8\xE9",
    // 17: Participle | Participio | Причастие
    "Participle",
    "Participio",
    "\xCF\xF0\xE8\xF7\xE0\xF1\xF2\xE8\xE5",
    // 18: Present | Presente | Настоящее вр.
    "Present",
    "Presente",
    "\xCD\xE0\xF1\xF2\xEE\xFF\xF9\xE5\xE5 \xE2\xF0.",
    // 19: Imperfect past | Imperfecto | Прош. незаконч.
    "Imperfect past",
    "Imperfecto",
    "\xCF\xF0\xEE\xF8. \xED\xE5\xE7\xE0\xEA\xEE\xED\xF7.",
    // 20: Absolute past | Pretérito abs. | Прош. закончен.
    "Absolute past",
    "Pret\xE9rito abs.",
    "\xCF\xF0\xEE\xF8. \xE7\xE0\xEA\xEE\xED\xF7\xE5\xED.",
    // 21: Future | Futuro | Будущее время
    "Future",
    "Futuro",
    "\xC1\xF3\xE4\xF3\xF9\xE5\xE5 \xE2\xF0\xE5\xEC\xFF",
    // 22: yo | yo | 1 л., ед. ч.
    "yo",
    "yo",
    "1 \xEB., \xE5\xE4. \xF7.",
    // 23: tú | tú | 2 л., ед. ч.
    "t\xFA",
    "t\xFA",
    "2 \xEB., \xE5\xE4. \xF7.",
    // 24: él | él | 3 л., ед. ч.
    "\xE9l",
    "\xE9l",
    "3 \xEB., \xE5\xE4. \xF7.",
    // 25: nosotros | nosotros | 1 л., мн. ч.
    "nosotros",
    "nosotros",
    "1 \xEB., \xEC\xED. \xF7.",
    // 26: vosotros | vosotros | 2 л., мн. ч.
    "vosotros",
    "vosotros",
    "2 \xEB., \xEC\xED. \xF7.",
    // 27: ellos | ellos | 3 л., мн. ч.
    "ellos",
    "ellos",
    "3 \xEB., \xEC\xED. \xF7.",
    // 28: Nominative | Nominativo | Именительный
    "Nominative",
    "Nominativo",
    "\xC8\xEC\xE5\xED\xE8\xF2\xE5\xEB\xFC\xED\xFB\xE9",
    // 29: Dative I | Dativo I | Дательный I
    "Dative I",
    "Dativo I",
    "\xC4\xE0\xF2\xE5\xEB\xFC\xED\xFB\xE9 I",
    // 30: Dative II | Dativo II | Дательный II
    "Dative II",
    "Dativo II",
    "\xC4\xE0\xF2\xE5\xEB\xFC\xED\xFB\xE9 II",
    // 31: Acusative I | Accusativo I | Винительный I
    "Acusative I",
    "Accusativo I",
    "\xC2\xE8\xED\xE8\xF2\xE5\xEB\xFC\xED\xFB\xE9 I",
    // 32: Acusative II | Accusativo II | Винительный II
    "Acusative II",
    "Accusativo II",
    "\xC2\xE8\xED\xE8\xF2\xE5\xEB\xFC\xED\xFB\xE9 II",
    // 33: Ablative | Ablativo | Предложный падеж
    "Ablative",
    "Ablativo",
    "\xCF\xF0\xE5\xE4\xEB\xEE\xE6\xED\xFB\xE9 \xEF\xE0\xE4\xE5\xE6",
    // 34: Reflexive form | Forma reflexiva | Возвратная форма
    "Reflexive form",
    "Forma reflexiva",
    "\xC2\xEE\xE7\xE2\xF0\xE0\xF2\xED\xE0\xFF \xF4\xEE\xF0\xEC\xE0",
    nullptr,
    nullptr,
    nullptr,
};

namespace {

using velt::layout::E;
using velt::layout::F;
using velt::layout::L;

constexpr velt::layout::Layout kEspLayouts[] = {
    // layout 0: 2 columns by 2 rows
    {0,
     {
         {L(0), F(0)},
         {L(1), F(1)},
     }},
    // layout 1: 3 columns by 5 rows
    {1,
     {
         {E, L(6), L(7), L(8), L(9)},
         {L(4), F(0), F(1), F(2), F(3)},
         {L(5), F(4), F(5), F(6), F(7)},
     }},
    // layout 2: 3 columns by 6 rows
    {2,
     {
         {E, L(6), L(7), L(8), L(9), L(10)},
         {L(4), F(0), F(1), F(2), F(3), F(8)},
         {L(5), F(4), F(5), F(6), F(7), E},
     }},
    // layout 3: 3 columns by 46 rows
    {3,
     {
         {E,     E,     E,     E,     L(22), L(23), L(24), L(25), L(26), L(27), E,     E,
          L(22), L(23), L(24), L(25), L(26), L(27), E,     E,     L(22), L(23), L(24), L(25),
          L(26), L(27), E,     E,     L(22), L(23), L(24), L(25), L(26), L(27), E,     L(22),
          L(23), L(24), L(25), L(26), L(27), E,     L(0),  E,     L(1),  E},
         {L(11), E,     L(12), L(18), F(1),  F(2),  F(3),  F(4),  F(5),  F(6),  L(12), L(20),
          F(13), F(14), F(15), F(16), F(17), F(18), L(13), L(18), F(31), F(32), F(33), F(34),
          F(35), F(36), L(13), L(20), F(37), F(38), F(39), F(40), F(41), F(42), L(14), F(25),
          F(26), F(27), F(28), F(29), F(30), L(17), F(58), F(59), F(60), F(61)},
         {F(0),  E,     L(12), L(19), F(7),  F(8),  F(9),  F(10), F(11), F(12), L(12), L(21),
          F(19), F(20), F(21), F(22), F(23), F(24), L(13), L(19), F(43), F(44), F(45), F(46),
          F(47), F(48), L(13), L(21), F(49), F(50), F(51), F(52), F(53), F(54), L(15), E,
          F(55), E,     E,     F(56), E,     E,     L(16), F(57), E,     E},
     }},
    // layout 4: 2 columns by 7 rows
    {4,
     {
         {L(28), L(29), L(30), L(31), L(32), L(33), L(34)},
         {F(0), F(1), F(2), F(3), F(4), F(5), F(6)},
     }},
    // layout 5: 3 columns by 3 rows
    {5,
     {
         {E, L(2), L(3)},
         {L(0), F(0), F(1)},
         {L(1), F(2), F(3)},
     }},
    // layout 6: 2 columns by 2 rows
    {6,
     {
         {L(2), F(0)},
         {L(3), F(1)},
     }},
    // layout 7: 2 columns by 1 rows
    {7,
     {
         {F(0)},
         {E},
     }},
};

constexpr auto kEspLayoutRecords =
    velt::layout::BuildLayoutTable<velt::layout::LayoutTableSize(kEspLayouts)>(kEspLayouts);

} // namespace

constinit const int32_t* const kEspLayoutTable = kEspLayoutRecords.data();

CVELT_TemplateEsp::CVELT_TemplateEsp(CVELT_IUnknown* outer)
    : CVELT_Template(outer, kEspLayoutTable) {}

int32_t CVELT_TemplateEsp::BuildLabel(const tagArticleInfo* info) {
    if (!info) return -1;
    switch (info->category) {
    case VELT_POS_NOUN:
    case VELT_POS_ARTICLE:
        return 0;
    case VELT_POS_ADJECTIVE:
        return info->extra & VELT_ESP_SECOND_ADJECTIVE ? 2 : 1;
    case VELT_POS_VERB:
        return 3;
    case VELT_POS_PRONOUN:
        return info->flags & VELT_ESP_PERSONAL ? 4 : 5;
    case VELT_POS_NUMERAL:
        if (info->flags & VELT_ESP_CARDINAL) return 6;
        return info->flags & VELT_ESP_ORDINAL ? 5 : -1;
    default:
        return 7;
    }
}

tagVELTErrorCode CreateTemplateEsp(CVELT_IUnknown* outer, CVELT_ITemplate** out, uint16_t langId,
                                   CVELT_IUnknown* language) {
    static const uint16_t kColumns[] = {1033, 1034, 1049, 0};
    return velt::layout::CreateTemplate<CVELT_TemplateEsp>(
        outer, out, langId, language, kColumns, kEspTemplateLabels, VELT_ESP_TEMPLATE_ROWS);
}
