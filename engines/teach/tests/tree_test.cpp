// The parts-of-speech trees read back through the rules' objects against the tables as the
// product documents them, and the node test on items.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/codepages.h"
#include "base/langid.h"
#include "engines/teach/teachrecords.h"
#include "engines/teach/teachrules.h"
#include "engines/teach/teachtree.h"

namespace {

// Checks the parts-of-speech tree that the rules object of each of eight languages hands out.
// Expected rows stand in node index order, and small helpers pick a creator, own the rules with
// their tree, fetch a label as UTF-16 and build word items. The first test walks the rows twice,
// for labels after selecting a column and then for the node test, one bit at a time. The later
// tests pin down column selection, buffer sizes, bad indices and the part that flags and case
// kinds play in admission. The selected column is state held by the tree, so SelectLanguage has to
// run before labels are read.
struct ExpectedNode {
    // 0 for the root. The parent of a row is the nearest earlier row one level up: in the Russian
    // table the rows at depth 3 after "masculine" belong to it, until "feminine" returns to depth
    // 2.
    int depth;
    // Bit n admits word class n, so 0x4 admits class 2 alone and 0x3 admits classes 0 and 1. All
    // ones puts no condition on the class.
    uint32_t classMask;
    // Read like the class mask but against the subclass number: 0x800 admits subclass 11. Class
    // and subclass must both pass.
    uint32_t subclassMask;
    // All of these bits must be set in the item's flagsA; 0x11 needs both 0x1 and 0x10. On
    // admission they are also part of the flags handed back.
    uint32_t required;
    // A single one of these bits in the item's flagsB is enough to refuse it. The same bit in
    // flagsA does not refuse, as the first row of IsNodeApplicableCases shows with 0x4 under a
    // node that forbids 0x26.
    uint32_t forbidden;
    std::vector<std::u16string> labels; // one per column
};

// A row's position in nodes is the index passed to GetNode and IsNodeApplicable, so rows can't be
// reordered or left out without shifting the ones after them. Children directly follow their
// parent, each branch being finished before the next begins.
struct ExpectedTree {
    // Selects the creator through CreatorOf, so the spelling must match one of the names tested
    // there.
    const char* name;
    // Language ids in the order of the labels in each row: labels[k] is the text expected after
    // selecting columns[k]. Every row therefore needs as many labels as there are columns here.
    // The first entry is also the one selected when nothing else matches.
    std::vector<uint16_t> columns;
    std::vector<ExpectedNode> nodes;
};

// Transcribed from the documented tables, one row per node with its labels in every column.
const ExpectedTree kTrees[] = {
    {"Russian",
     {1033, 1049, 1058, 1031},
     {
         {0, 0xFFFFFFFF, 0xFFFFFFFF, 0, 0, {u"All", u"Все", u"Усі", u"Alles"}},
         {1, 0x1, 0xFFFFFFFF, 0, 0, {u"Noun", u"Существительное", u"Іменник", u"Substantiv"}},
         {2,
          0x1,
          0x1,
          0x1,
          0x6,
          {u"masculine", u"мужского рода", u"чоловічого роду", u"Maskulinum"}},
         {3,
          0x1,
          0x1,
          0x11,
          0x26,
          {u"animate", u"одушевленное", u"істота", u"Belebte Substantive"}},
         {3,
          0x1,
          0x1,
          0x21,
          0x16,
          {u"inanimate", u"неодушевленное", u"неістота", u"Unbelebte Substantive"}},
         {2, 0x1, 0x1, 0x2, 0x5, {u"feminine", u"женского рода", u"жіночого роду", u"Femininum"}},
         {3,
          0x1,
          0x1,
          0x12,
          0x25,
          {u"animate", u"одушевленное", u"істота", u"Belebte Substantive"}},
         {3,
          0x1,
          0x1,
          0x22,
          0x15,
          {u"inanimate", u"неодушевленное", u"неістота", u"Unbelebte Substantive"}},
         {2, 0x1, 0x1, 0x4, 0x3, {u"neuter", u"среднего рода", u"середнього роду", u"Neutrum"}},
         {3,
          0x1,
          0x1,
          0x14,
          0x23,
          {u"animate", u"одушевленное", u"істота", u"Belebte Substantive"}},
         {3,
          0x1,
          0x1,
          0x24,
          0x13,
          {u"inanimate", u"неодушевленное", u"неістота", u"Unbelebte Substantive"}},
         {2,
          0x1,
          0x1,
          0x3,
          0x4,
          {u"masculine and feminine", u"мужского и женского рода", u"чоловічого і жіночого роду",
           u"Maskulinum und Femininum"}},
         {3,
          0x1,
          0x1,
          0x13,
          0x24,
          {u"animate", u"одушевленное", u"істота", u"Belebte Substantive"}},
         {3,
          0x1,
          0x1,
          0x23,
          0x14,
          {u"inanimate", u"неодушевленное", u"неістота", u"Unbelebte Substantive"}},
         {2,
          0x1,
          0x1,
          0x5,
          0x2,
          {u"masculine and neuter", u"мужского и среднего рода", u"чоловічого і середнього роду",
           u"Maskulinum und Neutrum"}},
         {3,
          0x1,
          0x1,
          0x15,
          0x22,
          {u"animate", u"одушевленное", u"істота", u"Belebte Substantive"}},
         {3,
          0x1,
          0x1,
          0x25,
          0x12,
          {u"inanimate", u"неодушевленное", u"неістота", u"Unbelebte Substantive"}},
         {2,
          0x1,
          0x2,
          0,
          0,
          {u"derived from adjective", u"образованное от прилагательного",
           u"утворений від прикметника", u"vom Adjektiv abgeleitetes"}},
         {3,
          0x1,
          0x2,
          0x1,
          0x6,
          {u"masculine", u"мужского рода", u"чоловічого роду", u"Maskulinum"}},
         {4,
          0x1,
          0x2,
          0x11,
          0x26,
          {u"animate", u"одушевленное", u"істота", u"Belebte Substantive"}},
         {4,
          0x1,
          0x2,
          0x21,
          0x16,
          {u"inanimate", u"неодушевленное", u"неістота", u"Unbelebte Substantive"}},
         {3, 0x1, 0x2, 0x2, 0x5, {u"feminine", u"женского рода", u"жіночого роду", u"Femininum"}},
         {4,
          0x1,
          0x2,
          0x12,
          0x25,
          {u"animate", u"одушевленное", u"істота", u"Belebte Substantive"}},
         {4,
          0x1,
          0x2,
          0x22,
          0x15,
          {u"inanimate", u"неодушевленное", u"неістота", u"Unbelebte Substantive"}},
         {3, 0x1, 0x2, 0x4, 0x3, {u"neuter", u"среднего рода", u"середнього роду", u"Neutrum"}},
         {4,
          0x1,
          0x2,
          0x14,
          0x23,
          {u"animate", u"одушевленное", u"істота", u"Belebte Substantive"}},
         {4,
          0x1,
          0x2,
          0x24,
          0x13,
          {u"inanimate", u"неодушевленное", u"неістота", u"Unbelebte Substantive"}},
         {3,
          0x1,
          0x2,
          0x13,
          0x24,
          {u"masculine and feminine", u"мужского и женского рода", u"чоловічого і жіночого роду",
           u"Maskulinum und Femininum"}},
         {1, 0x4, 0xFFFFFFFF, 0, 0, {u"Adjective", u"Прилагательное", u"Прикметник", u"Adjektiv"}},
         {1, 0x8, 0xFFFFFFFF, 0, 0, {u"Verb", u"Глагол", u"Дієслово", u"Verb"}},
         {2,
          0x8,
          0x20,
          0,
          0,
          {u"perfective", u"совершенного вида", u"доконаного виду", u"vollendeter Aspekt"}},
         {2,
          0x8,
          0x40,
          0,
          0,
          {u"imperfective", u"несовершенного вида", u"недоконаного виду", u"unvollendeter Aspekt"}},
         {1,
          0x20,
          0xFFFFFFFF,
          0,
          0,
          {u"Invariable", u"Неизменяемое", u"Незмінюване", u"Beugungslos"}},
         {1,
          0x40,
          0xFFFFFFFF,
          0,
          0,
          {u"Abbreviation", u"Сокращение с точкой", u"Скорочення з крапкою", u"Abkürzung"}},
     }},
    {"Ukrainian",
     {1033, 1049, 1058, 1031},
     {
         {0, 0xFFFFFFFF, 0xFFFFFFFF, 0, 0, {u"All", u"Все", u"Усі", u"Alles"}},
         {1, 0x3, 0xFFFFFFFF, 0, 0, {u"Noun", u"Существительное", u"Іменник", u"Substantiv"}},
         {2, 0x1, 0x1, 0, 0, {u"ordinary", u"обычное", u"звичайний", u"Normal"}},
         {3,
          0x1,
          0x1,
          0x1,
          0x6,
          {u"masculine", u"мужского рода", u"чоловічого роду", u"Maskulinum"}},
         {4,
          0x1,
          0x1,
          0x11,
          0x26,
          {u"animate", u"одушевленное", u"істота", u"Belebte Substantive"}},
         {4,
          0x1,
          0x1,
          0x21,
          0x16,
          {u"inanimate", u"неодушевленное", u"неістота", u"Unbelebte Substantive"}},
         {3, 0x1, 0x1, 0x2, 0x5, {u"feminine", u"женского рода", u"жіночого роду", u"Femininum"}},
         {4,
          0x1,
          0x1,
          0x12,
          0x25,
          {u"animate", u"одушевленное", u"істота", u"Belebte Substantive"}},
         {4,
          0x1,
          0x1,
          0x22,
          0x15,
          {u"inanimate", u"неодушевленное", u"неістота", u"Unbelebte Substantive"}},
         {3, 0x1, 0x1, 0x4, 0x3, {u"neuter", u"среднего рода", u"середнього роду", u"Neutrum"}},
         {4,
          0x1,
          0x1,
          0x14,
          0x23,
          {u"animate", u"одушевленное", u"істота", u"Belebte Substantive"}},
         {4,
          0x1,
          0x1,
          0x24,
          0x13,
          {u"inanimate", u"неодушевленное", u"неістота", u"Unbelebte Substantive"}},
         {3,
          0x1,
          0x1,
          0x3,
          0x4,
          {u"masculine and feminine", u"мужского и женского рода", u"чоловічого і жіночого роду",
           u"Maskulinum und Femininum"}},
         {4,
          0x1,
          0x1,
          0x13,
          0x24,
          {u"animate", u"одушевленное", u"істота", u"Belebte Substantive"}},
         {4,
          0x1,
          0x1,
          0x23,
          0x14,
          {u"inanimate", u"неодушевленное", u"неістота", u"Unbelebte Substantive"}},
         {3,
          0x1,
          0x1,
          0x5,
          0x2,
          {u"masculine and neuter", u"мужского и среднего рода", u"чоловічого і середнього роду",
           u"Maskulinum und Neutrum"}},
         {4,
          0x1,
          0x1,
          0x15,
          0x22,
          {u"animate", u"одушевленное", u"істота", u"Belebte Substantive"}},
         {4,
          0x1,
          0x1,
          0x25,
          0x12,
          {u"inanimate", u"неодушевленное", u"неістота", u"Unbelebte Substantive"}},
         {2, 0x2, 0x4, 0, 0, {u"surname", u"фамилия", u"прізвище", u"Nachname"}},
         {2,
          0x1,
          0x2,
          0,
          0,
          {u"derived from adjective", u"образованное от прилагательного",
           u"утворений від прикметника", u"vom Adjektiv abgeleitetes"}},
         {3,
          0x1,
          0x2,
          0x1,
          0x6,
          {u"masculine", u"мужского рода", u"чоловічого роду", u"Maskulinum"}},
         {4,
          0x1,
          0x2,
          0x11,
          0x26,
          {u"animate", u"одушевленное", u"істота", u"Belebte Substantive"}},
         {4,
          0x1,
          0x2,
          0x21,
          0x16,
          {u"inanimate", u"неодушевленное", u"неістота", u"Unbelebte Substantive"}},
         {3, 0x1, 0x2, 0x2, 0x5, {u"feminine", u"женского рода", u"жіночого роду", u"Femininum"}},
         {4,
          0x1,
          0x2,
          0x12,
          0x25,
          {u"animate", u"одушевленное", u"істота", u"Belebte Substantive"}},
         {4,
          0x1,
          0x2,
          0x22,
          0x15,
          {u"inanimate", u"неодушевленное", u"неістота", u"Unbelebte Substantive"}},
         {3, 0x1, 0x2, 0x4, 0x3, {u"neuter", u"среднего рода", u"середнього роду", u"Neutrum"}},
         {4,
          0x1,
          0x2,
          0x14,
          0x23,
          {u"animate", u"одушевленное", u"істота", u"Belebte Substantive"}},
         {4,
          0x1,
          0x2,
          0x24,
          0x13,
          {u"inanimate", u"неодушевленное", u"неістота", u"Unbelebte Substantive"}},
         {3,
          0x1,
          0x2,
          0x13,
          0x24,
          {u"masculine and feminine", u"мужского и женского рода", u"чоловічого і жіночого роду",
           u"Maskulinum und Femininum"}},
         {1, 0x4, 0xFFFFFFFF, 0, 0, {u"Adjective", u"Прилагательное", u"Прикметник", u"Adjektiv"}},
         {1, 0x8, 0xFFFFFFFF, 0, 0, {u"Verb", u"Глагол", u"Дієслово", u"Verb"}},
         {2,
          0x8,
          0x20,
          0,
          0,
          {u"perfective", u"совершенного вида", u"доконаного виду", u"vollendeter Aspekt"}},
         {2,
          0x8,
          0x40,
          0,
          0,
          {u"imperfective", u"несовершенного вида", u"недоконаного виду", u"unvollendeter Aspekt"}},
         {1,
          0xFFFFFFFF,
          0x800,
          0,
          0,
          {u"Invariable", u"Неизменяемое", u"Незмінюване", u"Beugungslos"}},
     }},
    {"English",
     {1033, 1049, 1031},
     {
         {0, 0xFFFFFFFF, 0xFFFFFFFF, 0, 0, {u"All", u"Все", u"Alles"}},
         {1, 0x1, 0x1, 0, 0, {u"Noun", u"Существительное", u"Substantiv"}},
         {2,
          0x1,
          0x1,
          0,
          0x40,
          {u"native patterns", u"английские типы склонения", u"englische Deklination"}},
         {2,
          0x1,
          0x1,
          0x40,
          0,
          {u"foreign patterns", u"заимствованные типы склонения", u"Lehndeklination"}},
         {1, 0x4, 0x8, 0, 0, {u"Adjective", u"Прилагательное", u"Adjektiv"}},
         {1, 0x8, 0x10, 0, 0, {u"Verb", u"Глагол", u"Verb"}},
         {1, 0x20, 0xFFFFFFFF, 0, 0, {u"Invariable", u"Неизменяемое", u"Beugungslos"}},
         {1, 0x40, 0xFFFFFFFF, 0, 0, {u"Abbreviation", u"Сокращение с точкой", u"Abkürzung"}},
     }},
    {"French",
     {1033, 1036, 1049, 1031},
     {
         {0, 0xFFFFFFFF, 0xFFFFFFFF, 0, 0, {u"All", u"Tous", u"Все", u"Alles"}},
         {1, 0x1, 0x1, 0, 0, {u"Noun", u"Nom", u"Существительное", u"Substantiv"}},
         {2, 0x1, 0x1, 0x1, 0x2, {u"masculine", u"masculin", u"мужского рода", u"Maskulinum"}},
         {2, 0x1, 0x1, 0x2, 0x1, {u"feminine", u"féminin", u"женского рода", u"Femininum"}},
         {2,
          0x1,
          0x1,
          0x3,
          0,
          {u"masculine and feminine", u"masculin et féminin", u"мужского и женского рода",
           u"Maskulinum und Femininum"}},
         {1, 0x4, 0x8, 0, 0, {u"Adjective", u"Adjectif", u"Прилагательное", u"Adjektiv"}},
         {1, 0x8, 0xFFFFFFFF, 0, 0, {u"Verb", u"Verbe", u"Глагол", u"Verb"}},
         {2, 0x8, 0x200, 0, 0x200, {u"reflexive", u"réfléchi", u"возвратный", u"Verb"}},
         {1,
          0x20,
          0xFFFFFFFF,
          0,
          0,
          {u"Invariable", u"Invariable", u"Неизменяемое", u"Beugungslos"}},
         {1,
          0x40,
          0xFFFFFFFF,
          0,
          0,
          {u"Abbreviation", u"Abréviation", u"Сокращение с точкой", u"Abkürzung"}},
     }},
    {"German",
     {1033, 1031, 1049},
     {
         {0, 0xFFFFFFFF, 0xFFFFFFFF, 0, 0, {u"All", u"Alles", u"Все"}},
         {1, 0x1, 0x1, 0, 0, {u"Noun", u"Substantiv", u"Существительное"}},
         {2, 0x1, 0x1, 0x1, 0x6, {u"masculine", u"Maskulinum", u"мужского рода"}},
         {2, 0x1, 0x1, 0x2, 0x5, {u"feminine", u"Femininum", u"женского рода"}},
         {2, 0x1, 0x1, 0x4, 0x3, {u"neuter", u"Neutrum", u"среднего рода"}},
         {1, 0x4, 0x8, 0, 0, {u"Adjective", u"Adjektiv", u"Прилагательное"}},
         {2, 0x4, 0x8, 0x400, 0, {u"relative", u"relativ", u"относительное"}},
         {2, 0x4, 0x8, 0x800, 0, {u"qualitative", u"qualitativ", u"качественное"}},
         {1, 0x8, 0xFFFFFFFF, 0, 0, {u"Verb", u"Verb", u"Глагол"}},
         {2, 0x8, 0x80, 0, 0, {u"strong", u"starke", u"сильного спряжения"}},
         {2, 0x8, 0x100, 0, 0, {u"weak", u"schwache", u"слабого спряжения"}},
         {1, 0x10, 0xFFFFFFFF, 0, 0, {u"Adverb", u"Adverb", u"Наречие"}},
         {1, 0x20, 0xFFFFFFFF, 0, 0, {u"Invariable", u"Beugungslos", u"Неизменяемое"}},
         {1, 0x40, 0xFFFFFFFF, 0, 0, {u"Abbreviation", u"Abkürzung", u"Сокращение с точкой"}},
     }},
    {"Italian",
     {1033, 1040, 1049},
     {
         {0, 0xFFFFFFFF, 0xFFFFFFFF, 0, 0, {u"All", u"Tutti", u"Все"}},
         {1, 0x1, 0x1, 0, 0, {u"Noun", u"Sostantivo", u"Существительное"}},
         {2, 0x1, 0x1, 0x1, 0x2, {u"masculine", u"maschile", u"мужского рода"}},
         {2, 0x1, 0x1, 0x2, 0x1, {u"feminine", u"femminile", u"женского рода"}},
         {2,
          0x1,
          0x1,
          0x3,
          0,
          {u"masculine and feminine", u"masc. e fem.", u"мужского и женского рода"}},
         {1, 0x4, 0x8, 0, 0, {u"Adjective", u"Aggettivo", u"Прилагательное"}},
         {1, 0x8, 0xFFFFFFFF, 0, 0, {u"Verb", u"Verbo", u"Глагол"}},
         {2, 0x8, 0x200, 0, 0x200, {u"reflexive", u"riflessivo", u"возвратный"}},
         {1, 0x10, 0x400, 0, 0, {u"Adverb", u"Avverbio", u"Наречие"}},
         {1, 0x20, 0xFFFFFFFF, 0, 0, {u"Invariable", u"Indeclinabile", u"Неизменяемое"}},
         {1, 0x40, 0xFFFFFFFF, 0, 0, {u"Abbreviation", u"Abbreviazione", u"Сокращение с точкой"}},
     }},
    {"Portuguese",
     {1033, 2070, 1046, 1049},
     {
         {0, 0xFFFFFFFF, 0xFFFFFFFF, 0, 0, {u"All", u"Todos", u"Todos", u"Все"}},
         {1, 0x1, 0x1, 0, 0, {u"Noun", u"Substantivo", u"Substantivo", u"Существительное"}},
         {2, 0x1, 0x1, 0x1, 0x2, {u"masculine", u"masculino", u"masculino", u"мужского рода"}},
         {2, 0x1, 0x1, 0x2, 0x1, {u"feminine", u"feminino", u"feminino", u"женского рода"}},
         {2,
          0x1,
          0x1,
          0x3,
          0,
          {u"masculine and feminine", u"masc. e fem.", u"masc. e fem.",
           u"мужского и женского рода"}},
         {1, 0x4, 0x8, 0, 0, {u"Adjective", u"Adjectivo", u"Adjetivo", u"Прилагательное"}},
         {1, 0x8, 0x10, 0, 0, {u"Verb", u"Verbo", u"Verbo", u"Глагол"}},
         {1,
          0x20,
          0xFFFFFFFF,
          0,
          0,
          {u"Invariable", u"Invariável", u"Invariável", u"Неизменяемое"}},
         {1, 0x10, 0xFFFFFFFF, 0, 0, {u"Adverb", u"Advérbio", u"Advérbio", u"Наречие"}},
         {1,
          0x40,
          0xFFFFFFFF,
          0,
          0,
          {u"Abbreviation", u"Abreviatura", u"Abreviatura", u"Сокращение с точкой"}},
     }},
    {"Spanish",
     {1033, 1034, 1049},
     {
         {0, 0xFFFFFFFF, 0xFFFFFFFF, 0, 0, {u"All", u"Todas", u"Все"}},
         {1, 0x1, 0x1, 0, 0, {u"Noun", u"Substantivo", u"Существительное"}},
         {2, 0x1, 0x1, 0x1, 0x2, {u"masculine", u"masculino", u"мужского рода"}},
         {2, 0x1, 0x1, 0x2, 0x1, {u"feminine", u"femenino", u"женского рода"}},
         {2,
          0x1,
          0x1,
          0x3,
          0,
          {u"masculine & feminine", u"masculino y femenino", u"мужского и женского рода"}},
         {1, 0x4, 0x8, 0, 0, {u"Adjective", u"Adjetivo", u"Прилагательное"}},
         {1, 0x8, 0x10, 0, 0, {u"Verb", u"Verbo", u"Глагол"}},
         {2, 0x8, 0x10, 0, 0x200, {u"reflexive", u"reflexivo", u"возвратный"}},
         {1, 0x20, 0xFFFFFFFF, 0, 0, {u"Invariable", u"Invariable", u"Неизменяемое"}},
         {1, 0x10, 0xFFFFFFFF, 0, 0, {u"Adverb", u"Adverbio", u"Наречие"}},
         {1, 0x40, 0xFFFFFFFF, 0, 0, {u"Abbreviation", u"Abreviatura", u"Сокращение с точкой"}},
     }},
};

// Maps a table's name to the function that creates its rules. The last return has no test of its
// own, so "Spanish" and any unlisted name both end there; a ninth table needs its own line here,
// or it would be compared with the Spanish tree.
TeachCustomCreator CreatorOf(const std::string& name) {
    if (name == "Russian") return CreateTeachCustomRus;
    if (name == "Ukrainian") return CreateTeachCustomUkr;
    if (name == "English") return CreateTeachCustomEng;
    if (name == "French") return CreateTeachCustomFra;
    if (name == "German") return CreateTeachCustomDeu;
    if (name == "Italian") return CreateTeachCustomIta;
    if (name == "Portuguese") return CreateTeachCustomPrt;
    return CreateTeachCustomEsp;
}

// The rules of a language and their tree, released in reverse order.
class RulesTree {
public:
    // Uses EXPECT because the fatal ASSERT macros can't be used in a constructor. A failure is
    // recorded but the object still exists with null pointers, so each test has to ASSERT that
    // tree is not null before using it. langId names the language of the rules and termLangId the
    // language in which the labels start out.
    RulesTree(TeachCustomCreator create, uint16_t langId, uint16_t termLangId) {
        EXPECT_EQ(create(nullptr, &rules, langId, termLangId), VELT_OK);
        // Without rules there is nothing to ask for a tree, and tree keeps its null initial value,
        // which the tests then catch.
        if (rules) {
            EXPECT_EQ(rules->GetTree(&tree), VELT_OK);
        }
    }
    // The tree was obtained from the rules and is let go first. Running this in a destructor also
    // covers the early return of a failed ASSERT in a test.
    ~RulesTree() {
        ReleaseAndClear(&tree);
        ReleaseAndClear(&rules);
    }
    // Both pointers start as null so that the checks in the constructor and in the tests can tell
    // a failed creation from a successful one.
    CTeach_ICustom* rules = nullptr;
    CTeach_ITree* tree = nullptr;
};

// Reads one label in the column that is currently selected and returns it as UTF-16. The column
// argument does not select anything: it only decides which ANSI code page the bytes are decoded
// with. The caller must already have selected the same column, or Cyrillic bytes, for example,
// would be decoded with a Western code page and the comparison would fail.
std::u16string Label(CTeach_ITree* tree, uint16_t index, uint16_t column) {
    char label[128];
    // In and out parameter: the capacity goes in, and GetNode puts the needed size here when the
    // buffer is too small.
    uint64_t size = sizeof label;
    uint16_t depth = 0;
    EXPECT_EQ(tree->GetNode(index, &depth, label, &size), VELT_OK);
    // Zeroed beforehand, so that a conversion that writes nothing yields an empty string, which
    // matches no label in the tables.
    char16_t wide[128] = {};
    (void)AnsiToUnicode(wide, label, 128, GetAnsiCodePageOfLangId(column));
    // Builds the string up to the first zero, so the unused rest of the array doesn't take part in
    // comparisons.
    return wide;
}

// Builds an item for the node test. wordClass and subclass are bit numbers, not masks: class 2 is
// what a class mask of 0x4 admits. a carries the flags compared with a node's required bits
// together with the case kind bits, b those compared with its forbidden bits. Everything else,
// caseKinds included, stays zero.
tagTeachWordItem Item(uint32_t wordClass, uint16_t subclass, uint32_t a, uint32_t b = 0) {
    tagTeachWordItem item = {};
    item.wordClass = wordClass;
    item.subclass = subclass;
    item.flagsA = a;
    item.flagsB = b;
    return item;
}

// Turns a mask into the smallest number it admits, giving the tests a class or subclass known to
// pass: 0x800 gives 11, 0x3 gives 0, and all ones gives 0. An empty mask also gives 0, which would
// not be an admitted number, but no row in the tables has an empty class or subclass mask.
uint32_t LowestBit(uint32_t mask) {
    for (uint32_t bit = 0; bit < 32; ++bit) {
        if (mask & (1u << bit)) return bit;
    }
    return 0;
}

// The case kind bit that goes with case kind 0. Kind 1 goes with the next bit up, 0x2000000. An
// item asked about with kind 0 must carry this bit in flagsA, so the probes below add it to the
// required flags; without it they would be refused whatever the masks say.
constexpr uint32_t kLower = 0x1000000;

// Runs each table in two passes over one tree: labels column by column, then depth and node test
// row by row. The second pass doesn't depend on which column was selected last. ASSERT leaves the
// whole test, so a missing tree or a wrong node count also keeps the languages after it from being
// checked.
TEST(TeachTree, EveryNodeOfTheEightTablesReadsBackWithItsDepthLabelsAndMasks) {
    for (const ExpectedTree& expected : kTrees) {
        SCOPED_TRACE(expected.name);
        // Russian is passed as the rules' language for all eight creators; the starting column
        // hardly matters here, as each column is selected explicitly before its labels are read.
        RulesTree made(CreatorOf(expected.name), 1049, 1033);
        ASSERT_NE(made.tree, nullptr);
        CTeach_ITree* tree = made.tree;
        // Must hold before the loops, which take their range from the expected rows. It also
        // catches extra nodes at the end of the tree, which those loops would never visit.
        ASSERT_EQ(tree->GetNodeCount(), expected.nodes.size());
        for (size_t column = 0; column < expected.columns.size(); ++column) {
            (void)tree->SelectLanguage(expected.columns[column]); // answers the column before
            for (uint16_t i = 0; i < expected.nodes.size(); ++i) {
                // The comparison below is a plain true or false and prints no text on a mismatch,
                // so this trace is what identifies the node and column at fault.
                SCOPED_TRACE(testing::Message()
                             << "node " << i << " column " << expected.columns[column]);
                // Code units are compared exactly, so case, spaces and accents count.
                EXPECT_TRUE(Label(tree, i, expected.columns[column]) ==
                            expected.nodes[i].labels[column]);
            }
        }
        for (uint16_t i = 0; i < expected.nodes.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "node " << i);
            const ExpectedNode& node = expected.nodes[i];
            // A value no row uses, so a GetNode that left the depth untouched would fail the
            // comparison below.
            uint16_t depth = 99;
            uint64_t size = 0;
            // With a null label and a size of 0 the call succeeds and still reports the depth.
            // That differs from a real buffer that is too short, which gives
            // VELT_E_BUFFER_TOO_SMALL.
            EXPECT_EQ(tree->GetNode(i, &depth, nullptr, &size), VELT_OK);
            EXPECT_EQ(depth, node.depth);
            // Holds the subclass at a value the node admits while the class is varied, and the
            // class likewise while the subclass is varied. Each probe then has just one reason to
            // be refused. For the Ukrainian "Invariable" row these are subclass 11 and class 0.
            const uint16_t subclass = static_cast<uint16_t>(LowestBit(node.subclassMask));
            const uint32_t wordClass = LowestBit(node.classMask);
            uint32_t flags = 0;
            // The masks, one bit at a time, with exactly the required flags.
            for (uint32_t bit = 0; bit < 32; ++bit) {
                // Only the class varies here. A class mask of 0x1 must admit class 0 and refuse 1
                // to 31, the Ukrainian noun's 0x3 must admit 0 and 1, and the root must admit all
                // 32.
                tagTeachWordItem byClass = Item(bit, subclass, node.required | kLower);
                EXPECT_EQ(tree->IsNodeApplicable(i, 0, &byClass, &flags),
                          (node.classMask >> bit) & 1)
                    << "class " << bit;
                // The same sweep over the subclass. The Russian "derived from adjective" row has
                // 0x2, so subclass 1 passes and the other 31 are refused; the noun above it has
                // all ones and takes them all.
                tagTeachWordItem bySubclass =
                    Item(wordClass, static_cast<uint16_t>(bit), node.required | kLower);
                EXPECT_EQ(tree->IsNodeApplicable(i, 0, &bySubclass, &flags),
                          (node.subclassMask >> bit) & 1)
                    << "subclass " << bit;
            }
            // Now class and subclass both fit and only the flags decide. Rows with no required and
            // no forbidden bits get no probe from this loop.
            for (uint32_t bit = 0; bit < 32; ++bit) {
                const uint32_t flag = 1u << bit;
                if (node.required & flag) {
                    // Takes away one required bit and keeps the rest. For 0x11 this makes two
                    // items, one with 0x10 and one with 0x1, and both must be refused: having some
                    // of the required bits is not enough.
                    tagTeachWordItem lacking =
                        Item(wordClass, subclass, (node.required & ~flag) | kLower);
                    EXPECT_EQ(tree->IsNodeApplicable(i, 0, &lacking, &flags), 0u)
                        << "required " << flag;
                }
                if (node.forbidden & flag) {
                    // Meets every required bit in flagsA and sets a single forbidden one in
                    // flagsB. For 0x26 this gives three items, with 0x2, 0x4 and 0x20, so each bit
                    // has to refuse by itself.
                    tagTeachWordItem holding =
                        Item(wordClass, subclass, node.required | kLower, flag);
                    EXPECT_EQ(tree->IsNodeApplicable(i, 0, &holding, &flags), 0u)
                        << "forbidden " << flag;
                }
            }
        }
    }
}

// The order is an exact match, then a column with the same primary language (the low ten bits of
// the id), then the first column. 2058 shares its primary language, 10, with 1034, so Spanish
// answers 1034; the Russian table has no such column and falls back to 1033. 1041 has no relative
// in either table.
TEST(TeachTree, SelectLanguageFallsBackToThePrimaryLanguageThenTheFirstColumn) {
    struct Case {
        const char* language;
        uint16_t asked;
        uint16_t selected; // the column the next selection answers as the one before
    } const cases[] = {
        {"Russian", 1049, 1049}, {"Russian", 1058, 1058}, {"Russian", 2058, 1033},
        {"Russian", 1041, 1033}, {"Spanish", 1049, 1049}, {"Spanish", 1058, 1033},
        {"Spanish", 2058, 1034}, {"Spanish", 1041, 1033},
    };
    // A new tree for each case, so that every one starts from the same column and no case sees the
    // selection made by the one before.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.language << " " << c.asked);
        RulesTree made(CreatorOf(c.language), 1049, 1033);
        ASSERT_NE(made.tree, nullptr);
        EXPECT_EQ(made.tree->SelectLanguage(c.asked), 1033); // created with the English terms
        // SelectLanguage returns the column it replaces, not the one it chose. A second call is
        // therefore needed to see where the first one ended up; its own argument plays no part in
        // the answer checked here.
        EXPECT_EQ(made.tree->SelectLanguage(1033), c.selected);
    }
}

// The two failures leave different traces. A short buffer still gives the depth, the size to
// allocate and an emptied label, so the caller can retry; a bad index clears depth and size. Index
// 33 is the last of the 34 Russian rows, so the pair also checks both sides of the limit.
TEST(TeachTree, GetNodeReportsTheNeededSizeAndRefusesIndicesBeyondTheTable) {
    RulesTree made(CreateTeachCustomRus, 1049, 1033);
    ASSERT_NE(made.tree, nullptr);
    // Filled with non-zero bytes so that the check on label[0] proves the call cleared it.
    char label[5] = {'x', 'x', 'x', 'x', 'x'};
    uint64_t size = sizeof label;
    uint16_t depth = 0;
    EXPECT_EQ(made.tree->GetNode(33, &depth, label, &size), VELT_E_BUFFER_TOO_SMALL);
    EXPECT_EQ(size, 13u); // "Abbreviation" and its terminator
    EXPECT_EQ(depth, 1);
    EXPECT_EQ(label[0], 0);

    // The failed call replaced size with 13, so the true capacity has to be restored before the
    // buffer is offered again.
    size = sizeof label;
    // Set to something other than 0, so the zero expected below must have been written by the
    // call.
    depth = 7;
    EXPECT_EQ(made.tree->GetNode(34, &depth, label, &size), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(depth, 0);
    EXPECT_EQ(size, 0u);
}

// Picks out single conditions of the node test with hand-made items. On admission the flags are
// the node's required bits plus the bit of the case kind asked about: node 3 asked with kind 1
// gives 0x11 and 0x2000000, while the item's 0x4 and lower-case bit are dropped. On refusal they
// are 0. Class and subclass "none" pass at the root, where both masks are all ones, but not under
// the noun, whose class mask is 0x1.
TEST(TeachTree, IsNodeApplicableCases) {
    // The bit for case kind 1. The row with kind 2 is refused because its item carries only the
    // bit for kind 0.
    constexpr uint32_t kCapital = 0x2000000;
    struct Case {
        const char* what;
        bool ukrainian;
        // Index into the table of the language chosen by the flag above. 34 means "Invariable" in
        // the Ukrainian table of 35 rows, but lies just past the end of the Russian one, where the
        // answer is a refusal.
        uint16_t node;
        // The kind by number, 0 or 1 for the two bits named in this test, and not the bit itself.
        uint32_t caseKind;
        tagTeachWordItem item;
        uint32_t admitted;
        uint32_t flags;
    } const cases[] = {
        {"animate masculine noun, capital initial", false, 3, 1,
         Item(0, 0, 0x11 | 0x4 | kLower | kCapital, 0x40), 1, 0x11 | kCapital},
        {"the same item under inanimate", false, 4, 1, Item(0, 0, 0x11 | kCapital, 0), 0, 0},
        {"forbidden flag in B", false, 3, 0, Item(0, 0, 0x11 | kLower, 0x20), 0, 0},
        {"kind bit missing from A", false, 3, 2, Item(0, 0, 0x11 | kLower, 0), 0, 0},
        {"case kind 7", false, 0, 7, Item(0, 0, 0x11 | 0xF000000, 0), 0, 0},
        {"Ukrainian invariable, any class", true, 34, 0, Item(9, 11, kLower), 1, kLower},
        {"Ukrainian invariable, subclass 10", true, 34, 0, Item(5, 10, kLower), 0, 0},
        {"undescribed item at the root", false, 0, 0,
         Item(kTeachClassNone, kTeachSubclassNone, kLower), 1, kLower},
        {"undescribed item under a noun", false, 1, 0,
         Item(kTeachClassNone, kTeachSubclassNone, kLower), 0, 0},
        {"index at the count", false, 34, 0, Item(0, 0, kLower), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RulesTree made(c.ukrainian ? CreateTeachCustomUkr : CreateTeachCustomRus, 1049, 1049);
        ASSERT_NE(made.tree, nullptr);
        // Neither a result nor zero, which shows that the flags are written on refusal too.
        // Callers can rely on that instead of clearing them first.
        uint32_t flags = 0xDEADBEEF;
        EXPECT_EQ(made.tree->IsNodeApplicable(c.node, c.caseKind, &c.item, &flags), c.admitted);
        EXPECT_EQ(flags, c.flags);
    }
}

// With kTeachOwnCaseKinds the kind bits come from the item's caseKinds field and not from flagsA.
// The item has both the lower and the capital bit in flagsA but only the capital one in caseKinds,
// and only the capital one comes back.
TEST(TeachTree, OwnCaseKindsComeFromTheItemsKindsAndWithoutOneAdmitNothing) {
    RulesTree made(CreateTeachCustomRus, 1049, 1049);
    ASSERT_NE(made.tree, nullptr);
    constexpr uint32_t kCapital = 0x2000000;
    tagTeachWordItem item = Item(0, 0, 0x11 | kLower | kCapital);
    item.caseKinds = kCapital | 0x5; // the other bits are not kinds
    uint32_t flags = 0;
    EXPECT_EQ(made.tree->IsNodeApplicable(3, kTeachOwnCaseKinds, &item, &flags), 1u);
    EXPECT_EQ(flags, 0x11 | kCapital);
    // Leaves only bits that are not kinds. flagsA still carries two kind bits and still meets node
    // 3's required flags, so a refusal can only come from caseKinds.
    item.caseKinds = 0x5;
    // Goes over every node, the root included: it has no conditions on class or flags, and even
    // there an item without a kind of its own is refused.
    for (uint16_t node = 0; node < made.tree->GetNodeCount(); ++node) {
        EXPECT_EQ(made.tree->IsNodeApplicable(node, kTeachOwnCaseKinds, &item, &flags), 0u) << node;
        EXPECT_EQ(flags, 0u);
    }
}

} // namespace
