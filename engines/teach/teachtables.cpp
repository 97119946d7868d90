/*
 * Holds the compiled-in node and label tables of the teach languages and hands them out as one
 * TeachTables per language. A node's label number is a row of its language's label array, so the
 * row order of labels and the numbers in the nodes must change together. The labels are kept as
 * UTF-16 and converted to code-page text on the first call of GetTeachTables; the node and LANGID
 * arrays are passed on as they are. What callers get points into static storage, so it stays valid
 * and must not be freed.
 */
#include "engines/teach/teachtables.h"

#include <cstring>

#include "base/codepages.h"
#include "base/langid.h"

namespace {

// Sets all 32 bits, so the class or subclass test passes whatever number the item carries.
// Elsewhere bit n of a mask admits number n: class mask 0x8 admits class 3, subclass mask 0x20
// admits subclass 5.
constexpr uint32_t kAll = 0xFFFFFFFFu;

// ---- node tables: depth, label, class mask, subclass mask, required, forbidden ----

const tagTeachTreeNode kRussianNodes[] = {
    {0, 0, kAll, kAll, 0x0, 0x0},  {1, 1, 0x1, kAll, 0x0, 0x0},   {2, 3, 0x1, 0x1, 0x1, 0x6},
    {3, 10, 0x1, 0x1, 0x11, 0x26}, {3, 11, 0x1, 0x1, 0x21, 0x16}, {2, 4, 0x1, 0x1, 0x2, 0x5},
    {3, 10, 0x1, 0x1, 0x12, 0x25}, {3, 11, 0x1, 0x1, 0x22, 0x15}, {2, 5, 0x1, 0x1, 0x4, 0x3},
    {3, 10, 0x1, 0x1, 0x14, 0x23}, {3, 11, 0x1, 0x1, 0x24, 0x13}, {2, 8, 0x1, 0x1, 0x3, 0x4},
    {3, 10, 0x1, 0x1, 0x13, 0x24}, {3, 11, 0x1, 0x1, 0x23, 0x14}, {2, 9, 0x1, 0x1, 0x5, 0x2},
    {3, 10, 0x1, 0x1, 0x15, 0x22}, {3, 11, 0x1, 0x1, 0x25, 0x12}, {2, 7, 0x1, 0x2, 0x0, 0x0},
    {3, 3, 0x1, 0x2, 0x1, 0x6},    {4, 10, 0x1, 0x2, 0x11, 0x26}, {4, 11, 0x1, 0x2, 0x21, 0x16},
    {3, 4, 0x1, 0x2, 0x2, 0x5},    {4, 10, 0x1, 0x2, 0x12, 0x25}, {4, 11, 0x1, 0x2, 0x22, 0x15},
    {3, 5, 0x1, 0x2, 0x4, 0x3},    {4, 10, 0x1, 0x2, 0x14, 0x23}, {4, 11, 0x1, 0x2, 0x24, 0x13},
    {3, 8, 0x1, 0x2, 0x13, 0x24},  {1, 12, 0x4, kAll, 0x0, 0x0},  {1, 13, 0x8, kAll, 0x0, 0x0},
    {2, 14, 0x8, 0x20, 0x0, 0x0},  {2, 15, 0x8, 0x40, 0x0, 0x0},  {1, 16, 0x20, kAll, 0x0, 0x0},
    {1, 17, 0x40, kAll, 0x0, 0x0}, {-1, 0, 0, 0, 0, 0},
};

// The applicability test looks at one node and never at its parents, so a child repeats the
// conditions of the rows above it. The depth 4 row {4, 10, 0x1, 0x2, 0x11, 0x26} admits class 0,
// subclass 1, with 0x1 (from its parent) and 0x10 both in flags A and none of 0x2, 0x4 and 0x20 in
// flags B. Unlike the Russian table, the noun row takes classes 0 and 1, and label 16 is chosen by
// subclass 11 in any class instead of by class 5. Labels 2 and 6 are used here but not by the
// Russian nodes, and label 17 only by the Russian ones.
const tagTeachTreeNode kUkrainianNodes[] = {
    {0, 0, kAll, kAll, 0x0, 0x0},  {1, 1, 0x3, kAll, 0x0, 0x0},    {2, 2, 0x1, 0x1, 0x0, 0x0},
    {3, 3, 0x1, 0x1, 0x1, 0x6},    {4, 10, 0x1, 0x1, 0x11, 0x26},  {4, 11, 0x1, 0x1, 0x21, 0x16},
    {3, 4, 0x1, 0x1, 0x2, 0x5},    {4, 10, 0x1, 0x1, 0x12, 0x25},  {4, 11, 0x1, 0x1, 0x22, 0x15},
    {3, 5, 0x1, 0x1, 0x4, 0x3},    {4, 10, 0x1, 0x1, 0x14, 0x23},  {4, 11, 0x1, 0x1, 0x24, 0x13},
    {3, 8, 0x1, 0x1, 0x3, 0x4},    {4, 10, 0x1, 0x1, 0x13, 0x24},  {4, 11, 0x1, 0x1, 0x23, 0x14},
    {3, 9, 0x1, 0x1, 0x5, 0x2},    {4, 10, 0x1, 0x1, 0x15, 0x22},  {4, 11, 0x1, 0x1, 0x25, 0x12},
    {2, 6, 0x2, 0x4, 0x0, 0x0},    {2, 7, 0x1, 0x2, 0x0, 0x0},     {3, 3, 0x1, 0x2, 0x1, 0x6},
    {4, 10, 0x1, 0x2, 0x11, 0x26}, {4, 11, 0x1, 0x2, 0x21, 0x16},  {3, 4, 0x1, 0x2, 0x2, 0x5},
    {4, 10, 0x1, 0x2, 0x12, 0x25}, {4, 11, 0x1, 0x2, 0x22, 0x15},  {3, 5, 0x1, 0x2, 0x4, 0x3},
    {4, 10, 0x1, 0x2, 0x14, 0x23}, {4, 11, 0x1, 0x2, 0x24, 0x13},  {3, 8, 0x1, 0x2, 0x13, 0x24},
    {1, 12, 0x4, kAll, 0x0, 0x0},  {1, 13, 0x8, kAll, 0x0, 0x0},   {2, 14, 0x8, 0x20, 0x0, 0x0},
    {2, 15, 0x8, 0x40, 0x0, 0x0},  {1, 16, kAll, 0x800, 0x0, 0x0}, {-1, 0, 0, 0, 0, 0},
};

// Labels 2 and 3 divide the noun row by flag 0x40: the first refuses an item that has it in flags
// B, the second demands it in flags A. The two tests read different fields, so an item with the
// bit in A but not in B is admitted by both.
const tagTeachTreeNode kEnglishNodes[] = {
    {0, 0, kAll, kAll, 0x0, 0x0}, {1, 1, 0x1, 0x1, 0x0, 0x0},   {2, 2, 0x1, 0x1, 0x0, 0x40},
    {2, 3, 0x1, 0x1, 0x40, 0x0},  {1, 4, 0x4, 0x8, 0x0, 0x0},   {1, 5, 0x8, 0x10, 0x0, 0x0},
    {1, 6, 0x20, kAll, 0x0, 0x0}, {1, 7, 0x40, kAll, 0x0, 0x0}, {-1, 0, 0, 0, 0, 0},
};

// The three gender rows can overlap. An item with 0x3 in flags A and nothing in flags B passes
// labels 2, 3 and 4; with 0x3 in flags B as well it passes label 4 only, because labels 2 and 3
// each forbid the other's bit. In the label 7 row 0x200 occurs twice with different meanings: as a
// subclass mask it admits subclass 9, as a forbidden flag it is tested against flags B and taken
// out of the resulting flags.
const tagTeachTreeNode kFrenchNodes[] = {
    {0, 0, kAll, kAll, 0x0, 0x0}, {1, 1, 0x1, 0x1, 0x0, 0x0},
    {2, 2, 0x1, 0x1, 0x1, 0x2},   {2, 3, 0x1, 0x1, 0x2, 0x1},
    {2, 4, 0x1, 0x1, 0x3, 0x0},   {1, 5, 0x4, 0x8, 0x0, 0x0},
    {1, 6, 0x8, kAll, 0x0, 0x0},  {2, 7, 0x8, 0x200, 0x0, 0x200},
    {1, 8, 0x20, kAll, 0x0, 0x0}, {1, 9, 0x40, kAll, 0x0, 0x0},
    {-1, 0, 0, 0, 0, 0},
};

// The adjective children require 0x400 or 0x800 in flags A and forbid nothing, so an item with
// both bits passes both, and one with neither passes only the parent. The verb children go by
// subclass instead, 7 and 8; a class 3 item of another subclass is admitted by the verb row alone.
const tagTeachTreeNode kGermanNodes[] = {
    {0, 0, kAll, kAll, 0x0, 0x0},  {1, 1, 0x1, 0x1, 0x0, 0x0},    {2, 2, 0x1, 0x1, 0x1, 0x6},
    {2, 3, 0x1, 0x1, 0x2, 0x5},    {2, 4, 0x1, 0x1, 0x4, 0x3},    {1, 5, 0x4, 0x8, 0x0, 0x0},
    {2, 6, 0x4, 0x8, 0x400, 0x0},  {2, 7, 0x4, 0x8, 0x800, 0x0},  {1, 8, 0x8, kAll, 0x0, 0x0},
    {2, 9, 0x8, 0x80, 0x0, 0x0},   {2, 10, 0x8, 0x100, 0x0, 0x0}, {1, 11, 0x10, kAll, 0x0, 0x0},
    {1, 12, 0x20, kAll, 0x0, 0x0}, {1, 13, 0x40, kAll, 0x0, 0x0}, {-1, 0, 0, 0, 0, 0},
};

// The adverb row is narrower than the German one: class 4 counts only with subclass 10 (mask
// 0x400), where the German row takes every subclass of class 4.
const tagTeachTreeNode kItalianNodes[] = {
    {0, 0, kAll, kAll, 0x0, 0x0}, {1, 1, 0x1, 0x1, 0x0, 0x0},     {2, 2, 0x1, 0x1, 0x1, 0x2},
    {2, 3, 0x1, 0x1, 0x2, 0x1},   {2, 4, 0x1, 0x1, 0x3, 0x0},     {1, 5, 0x4, 0x8, 0x0, 0x0},
    {1, 6, 0x8, kAll, 0x0, 0x0},  {2, 7, 0x8, 0x200, 0x0, 0x200}, {1, 8, 0x10, 0x400, 0x0, 0x0},
    {1, 9, 0x20, kAll, 0x0, 0x0}, {1, 10, 0x40, kAll, 0x0, 0x0},  {-1, 0, 0, 0, 0, 0},
};

// Label 9 stands before label 8, so the order of the nodes is not the order of the label rows; a
// node must be looked up by its position, not by its label number. No node uses label 7, but its
// row has to stay, as removing it would shift labels 8 to 10.
const tagTeachTreeNode kPortugueseNodes[] = {
    {0, 0, kAll, kAll, 0x0, 0x0},  {1, 1, 0x1, 0x1, 0x0, 0x0},   {2, 2, 0x1, 0x1, 0x1, 0x2},
    {2, 3, 0x1, 0x1, 0x2, 0x1},    {2, 4, 0x1, 0x1, 0x3, 0x0},   {1, 5, 0x4, 0x8, 0x0, 0x0},
    {1, 6, 0x8, 0x10, 0x0, 0x0},   {1, 9, 0x20, kAll, 0x0, 0x0}, {1, 8, 0x10, kAll, 0x0, 0x0},
    {1, 10, 0x40, kAll, 0x0, 0x0}, {-1, 0, 0, 0, 0, 0},
};

// The verb row and its child both ask for class 3, subclass 4. The child differs only by
// forbidding 0x200, so an item with that bit in flags B passes the parent and fails the child,
// while any other item that passes the parent passes both.
const tagTeachTreeNode kSpanishNodes[] = {
    {0, 0, kAll, kAll, 0x0, 0x0}, {1, 1, 0x1, 0x1, 0x0, 0x0},    {2, 2, 0x1, 0x1, 0x1, 0x2},
    {2, 3, 0x1, 0x1, 0x2, 0x1},   {2, 4, 0x1, 0x1, 0x3, 0x0},    {1, 5, 0x4, 0x8, 0x0, 0x0},
    {1, 6, 0x8, 0x10, 0x0, 0x0},  {2, 7, 0x8, 0x10, 0x0, 0x200}, {1, 9, 0x20, kAll, 0x0, 0x0},
    {1, 8, 0x10, kAll, 0x0, 0x0}, {1, 10, 0x40, kAll, 0x0, 0x0}, {-1, 0, 0, 0, 0, 0},
};

// ---- label tables (Russian and Ukrainian share one) ----

const uint16_t kCyrillicColumns[] = {1033, 1049, 1058, 1031, 0};
// Column i is in the language of entry i of the LANGID list before it, here English, Russian,
// Ukrainian, German. Reordering one without the other would convert texts with the wrong code
// page. With 18 rows this is the largest table and fills kMaxRows exactly.
const char16_t* const kCyrillicLabels[][4] = {
    {u"All", u"Все", u"Усі", u"Alles"},
    {u"Noun", u"Существительное", u"Іменник", u"Substantiv"},
    {u"ordinary", u"обычное", u"звичайний", u"Normal"},
    {u"masculine", u"мужского рода", u"чоловічого роду", u"Maskulinum"},
    {u"feminine", u"женского рода", u"жіночого роду", u"Femininum"},
    {u"neuter", u"среднего рода", u"середнього роду", u"Neutrum"},
    {u"surname", u"фамилия", u"прізвище", u"Nachname"},
    {u"derived from adjective", u"образованное от прилагательного", u"утворений від прикметника",
     u"vom Adjektiv abgeleitetes"},
    {u"masculine and feminine", u"мужского и женского рода", u"чоловічого і жіночого роду",
     u"Maskulinum und Femininum"},
    {u"masculine and neuter", u"мужского и среднего рода", u"чоловічого і середнього роду",
     u"Maskulinum und Neutrum"},
    {u"animate", u"одушевленное", u"істота", u"Belebte Substantive"},
    {u"inanimate", u"неодушевленное", u"неістота", u"Unbelebte Substantive"},
    {u"Adjective", u"Прилагательное", u"Прикметник", u"Adjektiv"},
    {u"Verb", u"Глагол", u"Дієслово", u"Verb"},
    {u"perfective", u"совершенного вида", u"доконаного виду", u"vollendeter Aspekt"},
    {u"imperfective", u"несовершенного вида", u"недоконаного виду", u"unvollendeter Aspekt"},
    {u"Invariable", u"Неизменяемое", u"Незмінюване", u"Beugungslos"},
    {u"Abbreviation", u"Сокращение с точкой", u"Скорочення з крапкою", u"Abkürzung"},
};

// The closing 0 is the end marker for readers of the list and has no label column: three LANGIDs
// go with three texts per row.
const uint16_t kEnglishColumns[] = {1033, 1049, 1031, 0};
const char16_t* const kEnglishLabels[][3] = {
    {u"All", u"Все", u"Alles"},
    {u"Noun", u"Существительное", u"Substantiv"},
    {u"native patterns", u"английские типы склонения", u"englische Deklination"},
    {u"foreign patterns", u"заимствованные типы склонения", u"Lehndeklination"},
    {u"Adjective", u"Прилагательное", u"Adjektiv"},
    {u"Verb", u"Глагол", u"Verb"},
    {u"Invariable", u"Неизменяемое", u"Beugungslos"},
    {u"Abbreviation", u"Сокращение с точкой", u"Abkürzung"},
};

// The French table's German "reflexive" is "Verb" as the product ships it.
const uint16_t kFrenchColumns[] = {1033, 1036, 1049, 1031, 0};
// Label 8 of the nodes, for example, is the ninth row here, since rows count from 0.
const char16_t* const kFrenchLabels[][4] = {
    {u"All", u"Tous", u"Все", u"Alles"},
    {u"Noun", u"Nom", u"Существительное", u"Substantiv"},
    {u"masculine", u"masculin", u"мужского рода", u"Maskulinum"},
    {u"feminine", u"féminin", u"женского рода", u"Femininum"},
    {u"masculine and feminine", u"masculin et féminin", u"мужского и женского рода",
     u"Maskulinum und Femininum"},
    {u"Adjective", u"Adjectif", u"Прилагательное", u"Adjektiv"},
    {u"Verb", u"Verbe", u"Глагол", u"Verb"},
    {u"reflexive", u"réfléchi", u"возвратный", u"Verb"},
    {u"Invariable", u"Invariable", u"Неизменяемое", u"Beugungslos"},
    {u"Abbreviation", u"Abréviation", u"Сокращение с точкой", u"Abkürzung"},
};

// The first entry is also the column taken when neither the exact LANGID nor its primary language
// is in the list, so English stays in front.
const uint16_t kGermanColumns[] = {1033, 1031, 1049, 0};
const char16_t* const kGermanLabels[][3] = {
    {u"All", u"Alles", u"Все"},
    {u"Noun", u"Substantiv", u"Существительное"},
    {u"masculine", u"Maskulinum", u"мужского рода"},
    {u"feminine", u"Femininum", u"женского рода"},
    {u"neuter", u"Neutrum", u"среднего рода"},
    {u"Adjective", u"Adjektiv", u"Прилагательное"},
    {u"relative", u"relativ", u"относительное"},
    {u"qualitative", u"qualitativ", u"качественное"},
    {u"Verb", u"Verb", u"Глагол"},
    {u"strong", u"starke", u"сильного спряжения"},
    {u"weak", u"schwache", u"слабого спряжения"},
    {u"Adverb", u"Adverb", u"Наречие"},
    {u"Invariable", u"Beugungslos", u"Неизменяемое"},
    {u"Abbreviation", u"Abkürzung", u"Сокращение с точкой"},
};

const uint16_t kItalianColumns[] = {1033, 1040, 1049, 0};
const char16_t* const kItalianLabels[][3] = {
    {u"All", u"Tutti", u"Все"},
    {u"Noun", u"Sostantivo", u"Существительное"},
    {u"masculine", u"maschile", u"мужского рода"},
    {u"feminine", u"femminile", u"женского рода"},
    {u"masculine and feminine", u"masc. e fem.", u"мужского и женского рода"},
    {u"Adjective", u"Aggettivo", u"Прилагательное"},
    {u"Verb", u"Verbo", u"Глагол"},
    {u"reflexive", u"riflessivo", u"возвратный"},
    {u"Adverb", u"Avverbio", u"Наречие"},
    {u"Invariable", u"Indeclinabile", u"Неизменяемое"},
    {u"Abbreviation", u"Abbreviazione", u"Сокращение с точкой"},
};

// 2070 and 1046 share one primary language, Portuguese, and have separate columns because the
// spelling differs, as in the adjective row. A third Portuguese LANGID would get the first of the
// two, 2070.
const uint16_t kPortugueseColumns[] = {1033, 2070, 1046, 1049, 0};
const char16_t* const kPortugueseLabels[][4] = {
    {u"All", u"Todos", u"Todos", u"Все"},
    {u"Noun", u"Substantivo", u"Substantivo", u"Существительное"},
    {u"masculine", u"masculino", u"masculino", u"мужского рода"},
    {u"feminine", u"feminino", u"feminino", u"женского рода"},
    {u"masculine and feminine", u"masc. e fem.", u"masc. e fem.", u"мужского и женского рода"},
    {u"Adjective", u"Adjectivo", u"Adjetivo", u"Прилагательное"},
    {u"Verb", u"Verbo", u"Verbo", u"Глагол"},
    {u"reflexive", u"reflexivo", u"reflexivo", u"возвратный"},
    {u"Adverb", u"Advérbio", u"Advérbio", u"Наречие"},
    {u"Invariable", u"Invariável", u"Invariável", u"Неизменяемое"},
    {u"Abbreviation", u"Abreviatura", u"Abreviatura", u"Сокращение с точкой"},
};

// The Spanish "Noun" is "Substantivo" as the product ships it.
const uint16_t kSpanishColumns[] = {1033, 1034, 1049, 0};
const char16_t* const kSpanishLabels[][3] = {
    {u"All", u"Todas", u"Все"},
    {u"Noun", u"Substantivo", u"Существительное"},
    {u"masculine", u"masculino", u"мужского рода"},
    {u"feminine", u"femenino", u"женского рода"},
    {u"masculine & feminine", u"masculino y femenino", u"мужского и женского рода"},
    {u"Adjective", u"Adjetivo", u"Прилагательное"},
    {u"Verb", u"Verbo", u"Глагол"},
    {u"reflexive", u"reflexivo", u"возвратный"},
    {u"Adverb", u"Adverbio", u"Наречие"},
    {u"Invariable", u"Invariable", u"Неизменяемое"},
    {u"Abbreviation", u"Abreviatura", u"Сокращение с точкой"},
};

constexpr int kMaxColumns = 4;
// The longest table may have this many rows; the closing row of null pointers is not counted and
// gets its own room in the pointer array.
constexpr int kMaxRows = 18;
// Bytes per converted label, terminator included, so a text may take at most 63 bytes in its code
// page.
constexpr int kLabelSize = 64;

// A label table converted once into the code pages of its columns.
struct ConvertedLabels {
    char text[kMaxRows][kMaxColumns][kLabelSize] = {};
    // Points into this object's own text array. A copied object would still point into the
    // source's buffers, so instances must stay where they were built.
    const char* table[(kMaxRows + 1) * kMaxColumns] = {};

    // Both dimensions are deduced from the label array. The LANGID list arrives as a plain
    // pointer, so it must hold at least Columns entries before its end marker.
    template <int Columns, int Rows>
    ConvertedLabels(const char16_t* const (&rows)[Rows][Columns], const uint16_t* columns) {
        // Stops the build when a table outgrows the fixed buffers, which would otherwise be
        // overrun; raise the limits along with the table.
        static_assert(Columns <= kMaxColumns && Rows <= kMaxRows);
        for (int row = 0; row < Rows; ++row) {
            for (int column = 0; column < Columns; ++column) {
                char* target = text[row][column];
                // Every label is in its column's code page; the text stays terminated anyway.
                (void)UnicodeToAnsi(target, rows[row][column], kLabelSize,
                                    GetAnsiCodePageOfLangId(columns[column]));
                target[kLabelSize - 1] = 0;
                // The pointers are packed by the table's own column count, not by kMaxColumns,
                // while the text buffers keep the fixed layout. With three columns, row 2, column
                // 1 lands at index 7. Readers of the table must step by the same column count.
                table[row * Columns + column] = target;
            }
        }
        // The row after the last: none in every column.
        for (int column = 0; column < Columns; ++column)
            table[Rows * Columns + column] = nullptr;
    }
};

// The label array is passed only so that its row count can be deduced, which keeps labelRows in
// step with the source. The converted labels must come from that same array; the compiler cannot
// check this.
template <int Columns, int Rows>
TeachTables MakeTables(const tagTeachTreeNode* nodes, const uint16_t* columns,
                       const char16_t* const (&)[Rows][Columns], const ConvertedLabels& labels) {
    return {nodes, columns, labels.table, Rows};
}

} // namespace

// The first call converts the labels of every language, whichever one is asked for; later calls
// only index. Initialisation of function statics is thread-safe in C++, so concurrent first calls
// need no lock of their own.
const TeachTables& GetTeachTables(TeachLanguage language) {
    static const ConvertedLabels cyrillic(kCyrillicLabels, kCyrillicColumns);
    static const ConvertedLabels english(kEnglishLabels, kEnglishColumns);
    static const ConvertedLabels french(kFrenchLabels, kFrenchColumns);
    static const ConvertedLabels german(kGermanLabels, kGermanColumns);
    static const ConvertedLabels italian(kItalianLabels, kItalianColumns);
    static const ConvertedLabels portuguese(kPortugueseLabels, kPortugueseColumns);
    static const ConvertedLabels spanish(kSpanishLabels, kSpanishColumns);
    // The entries follow the order of TeachLanguage, which is used directly as the index: Russian
    // is 5, Spanish 6, Ukrainian 7. A new language needs its enumerator and its entry at the same
    // position. Russian and Ukrainian differ in their nodes but share one converted label table.
    static const TeachTables tables[] = {
        MakeTables(kEnglishNodes, kEnglishColumns, kEnglishLabels, english),
        MakeTables(kFrenchNodes, kFrenchColumns, kFrenchLabels, french),
        MakeTables(kGermanNodes, kGermanColumns, kGermanLabels, german),
        MakeTables(kItalianNodes, kItalianColumns, kItalianLabels, italian),
        MakeTables(kPortugueseNodes, kPortugueseColumns, kPortugueseLabels, portuguese),
        MakeTables(kRussianNodes, kCyrillicColumns, kCyrillicLabels, cyrillic),
        MakeTables(kSpanishNodes, kSpanishColumns, kSpanishLabels, spanish),
        MakeTables(kUkrainianNodes, kCyrillicColumns, kCyrillicLabels, cyrillic),
    };
    return tables[static_cast<int>(language)];
}
