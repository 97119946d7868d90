// A small invented explanatory dictionary in the article notation, written for Velt's tests (no
// real dictionary's text): 30 articles with Russian definitions («T»), examples («$»), stress
// labels («A…», one with «ё»), priorities («P…»), plain and part-of-speech labels, a line with a
// variant word («/»), a headword with three senses, two-word headwords, the rich-text codes \b,
// \i and \u1105', and a text holding «<» and «&». Its words follow the invented paradigms of the
// morphology tests (лес, рука, стол, белый, зеленый, читать); the others are written as the
// one-form invariable class 504. Built over the thesaurus fixture morphology (or ru.lex) by the
// dictionary builder, plain or packed.
#pragma once

#include <fstream>
#include <string>

#include "testsupport/cp1251text.h"

namespace velt::test {

inline const char* InventedExplanatorySourceUtf8() {
    return "Velt invented explanatory dictionary\n"
           "R 1 лес$1 0 0&0|A2|P1|сущ.\n"
           "T Большое пространство, заросшее деревьями.\n"
           "$ Густой лес.\n"
           "#\n"
           "R 1 лес$1 0 0&0|A2|P2\n"
           "T Множество чего-либо торчащего вверх: \\bлес\\b0 рук.\n"
           "#\n"
           "R 1 лес$1 0 0&0|A2|P3|разг.\n"
           "T \\iСтроительный\\i0 материал, брёвна и доски.\n"
           "#\n"
           "R 1 рук$0 0 0&0|A2|сущ.\n"
           "T Верхняя конечность человека от плеча до кончиков пальцев.\n"
           "$ Поднять руку.\n"
           "#\n"
           "R 1 стол$4 0 0&0|A3\n"
           "T Предмет мебели: доска на ножках.\n"
           "$ Сесть за стол.\n"
           "#\n"
           "R 1 бел$300 0 0&0|A2|прил.\n"
           "T Цвета снега или мела.\n"
           "#\n"
           "R 1 зелен$300 0 0&0|A4\n"
           "T Цвета травы, листвы.\n"
           "#\n"
           "R 1 чита$605 0 0&0|A3|гл.\n"
           "T Воспринимать написанное, произнося или про себя.\n"
           "$ Читать книгу.\n"
           "#\n"
           "R 1 бел$300 0 0&0 стол$4 0 0&0\n"
           "T Стол, покрытый белой скатертью (\\uпример\\u0 двусловного заголовка).\n"
           "#\n"
           "R 1 зелен$300 0 0&0 лес$1 0 0&0|P5\n"
           "T Лиственный лес летом.\n"
           "#\n"
           "R 1 елка$504&0|A1ё\n"
           "T Хвойное дерево; в записи \\u1105'лка.\n"
           "#\n"
           "R 1 изба$504&0|A3|уст.\n"
           "T Деревянный крестьянский дом.\n"
           "#\n"
           "R 1 хата$504&0|A2|обл.\n"
           "T Жилой дом на юге.\n"
           "#\n"
           "R 1 терем$504&0|A2|устар.\n"
           "T Высокий жилой дом с башенками.\n"
           "#\n"
           "R 1 знак$504&0\n"
           "T Символ; например, a < b & c.\n"
           "#\n"
           "R 1 идти$504&0/ходить$504&0|гл.\n"
           "T Двигаться, переступая ногами.\n"
           "#\n"
           "R 1 бор$504&0|A2\n"
           "T Хвойный лес.\n"
           "#\n"
           "R 1 роща$504&0|A2\n"
           "T Небольшой лиственный лес.\n"
           "#\n"
           "R 1 чаща$504&0|A2\n"
           "T Густой лес.\n"
           "#\n"
           "R 1 поляна$504&0|A3\n"
           "T Открытое место в лесу.\n"
           "#\n"
           "R 1 опушка$504&0|A3\n"
           "T Край леса.\n"
           "#\n"
           "R 1 ладонь$504&0|A2\n"
           "T Внутренняя сторона кисти руки.\n"
           "#\n"
           "R 1 палец$504&0|A2\n"
           "T Подвижная часть кисти.\n"
           "#\n"
           "R 1 стул$504&0|A3\n"
           "T Сиденье со спинкой для одного.\n"
           "#\n"
           "R 1 кресло$504&0|A3\n"
           "T Мягкий стул с подлокотниками.\n"
           "#\n"
           "R 1 книга$504&0|A2\n"
           "T Сброшюрованные листы с текстом.\n"
           "#\n"
           "R 1 снег$504&0|A3\n"
           "T Атмосферные осадки в виде белых хлопьев.\n"
           "#\n"
           "R 1 трава$504&0|A5\n"
           "T Травянистые растения.\n"
           "#\n"
           "R 1 белый$504&0 свет$504&0|разг.\n"
           "T Весь мир.\n"
           "#\n"
           "R 1 дом$504&0|A2|P1\n"
           "T Жилое здание.\n"
           "$ Новый дом.\n"
           "#\n";
}

// The source in code page 1251 into the file; false when it cannot be written.
inline bool SaveInventedExplanatorySource(const std::string& path) {
    std::ofstream file(path, std::ios::binary);
    file << Cp1251(InventedExplanatorySourceUtf8());
    return file.good();
}

} // namespace velt::test
