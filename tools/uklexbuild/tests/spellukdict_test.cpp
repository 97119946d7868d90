// The uk.lex ./build.sh dict writes (skipped without it), through the Ukrainian language object
// as the speller reads it: words as written are accepted, names only in their case, the short
// reflexive spelling through its -ся form, the erroneous forms and typos refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tools/lexcore/selfcheck.h"
#include "tools/uklexbuild/language.h"

namespace velt::uklexbuild {
namespace {

std::string UkLexPath() {
    const char* given = std::getenv("VELT_UK_LEX");
    return given && given[0] ? given : VELT_UK_LEX_DEFAULT;
}

TEST(SpellUkDictionary, TheSpellerAcceptsWordsAsWrittenAndRefusesErrors) {
    if (!std::filesystem::exists(UkLexPath()))
        GTEST_SKIP() << UkLexPath() << " is not built (./build.sh dict)";
    lexcore::OpenedLex opened;
    std::string error;
    ASSERT_TRUE(opened.Open(UkrainianLanguage(), UkLexPath(), &error)) << error;
    lexcore::WordChecker checker(opened);
    ASSERT_TRUE(checker.Ready());
    struct Case {
        const char* word;
        bool accepted;
    } const cases[] = {
        {"стіл", true},
        {"столу", true},
        {"столом", true},
        {"хатою", true},
        {"читатиму", true},
        {"читаючи", true},
        {"прочитав", true},
        {"сміюся", true},
        {"сміюсь", true}, // through its -ся form
        {"сміявсь", true},
        {"бігатимете", true}, // the -тиму future made from the infinitive
        {"він", true},
        {"нього", true},
        {"двома", true},
        {"Київ", true},
        {"Києва", true},
        {"КИЄВА", true}, // a name in capitals
        {"Шевченком", true},
        {"Одесою", true},
        {"одесою", false}, // a name in lower case
        {"шевченком", false},
        {"Івано-Франківськ", true}, // mixed case
        {"івано-франківськ", false},
        {"ЮНІСЕФ", true},
        {"моїми", true}, // pronoun adjectives
        {"котрихсь", true},
        {"будь-чиєю", true},
        {"когось", true}, // pronouns declined by case
        {"нічим", true},
        {"Абрамовичам", true}, // a patronymic's plural
        {"Кеннеді", true},     // an indeclinable name
        {"кеннеді", false},
        {"цур", true}, // an interjection
        {"моїмм", false},
        {"авіапаливо", false}, // spell-uk's :bad (twisters.lst)
        {"абсорбуючий", false},
        {"стілл", false}, // typos
        {"читатимму", false},
        {"хатаю", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        std::string internal;
        ASSERT_TRUE(ToInternal(c.word, &internal));
        EXPECT_EQ(checker.Accepts(internal), c.accepted);
    }
}

} // namespace
} // namespace velt::uklexbuild
