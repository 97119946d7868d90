// The uk.lex ./build.sh dict writes (skipped without it), through the Ukrainian language object
// as the speller reads it: words as written are accepted, names only in their case, the short
// reflexive spelling through its -ся form, the erroneous forms and typos refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "morph/langobject.h"
#include "morph/morftables.h"
#include "store/vocabulary.h"
#include "store/vocfactory.h"

#include "tools/lexcore/selfcheck.h"
#include "tools/uklexbuild/language.h"
#include "tools/uklexbuild/mapping.h"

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

// The group of an article by its first class number.
int GroupOfClass(int16_t first) {
    for (int g = 0; g < kGroupCount; ++g) {
        const lexcore::GroupLayout& layout = UkrLayoutOf(g);
        if (first >= layout.firstClass && first < layout.firstClass + layout.classCount) return g;
    }
    return -1;
}

// What the morphology tells of an article, given back to it, leaves its class numbers as the
// converter wrote them, in every group.
TEST(SpellUkDictionary, ArticleInfoReadAndSetBackKeepsEveryArticlesClasses) {
    if (!std::filesystem::exists(UkLexPath()))
        GTEST_SKIP() << UkLexPath() << " is not built (./build.sh dict)";
    lexcore::OpenedLex opened;
    std::string error;
    ASSERT_TRUE(opened.Open(UkrainianLanguage(), UkLexPath(), &error)) << error;
    void* out = nullptr;
    ASSERT_EQ(opened.Language()->QueryInterface(VELT_CID_INVERSE_VOC, &out), VELT_OK);
    auto* inverse = static_cast<CVELT_IVoc*>(static_cast<CVELT_IUnknown*>(out));
    CVELT_IEnumVoc* enumerator = nullptr;
    ASSERT_EQ(inverse->Enumerate(0, &enumerator, VELT_ENUM_REQUEST_ARTICLES), VELT_OK);
    std::map<int, uint64_t> seen, changed;
    for (;;) {
        _VELT_Article article = {};
        tagWordResult item = {};
        item.slots = 1;
        item.buffer = &article;
        uint64_t size = VELT_ENUM_ITEM_SIZE;
        if (enumerator->Next(&item, &size) != VELT_OK || item.count == 0) break;
        const int group = article.classCount > 0 ? GroupOfClass(article.classes[0]) : -1;
        ++seen[group];
        tagArticleInfo info = {};
        _VELT_Article copy = article;
        ASSERT_EQ(opened.Morf()->GetArticleInfo(&copy, &info), VELT_OK);
        ASSERT_EQ(opened.Morf()->SetArticleInfo(&copy, &info), VELT_OK);
        // Trailing zeros are no class numbers: the morphology writes the ones it sets.
        const auto numbers = [](const _VELT_Article& a) {
            std::vector<int16_t> out(a.classes, a.classes + a.classCount);
            while (!out.empty() && out.back() == 0)
                out.pop_back();
            return out;
        };
        const bool same = numbers(copy) == numbers(article);
        if (!same) ++changed[group];
    }
    enumerator->Release();
    inverse->Release();
    EXPECT_EQ(seen.count(-1), 0u) << "an article outside every group";
    // Every group the converter fills is there (ordinals and surnames have no articles).
    for (int g = 0; g < kGroupCount; ++g)
        if (g != kOrdinal && g != kSurname) {
            EXPECT_GT(seen[g], 0u) << "group " << g;
        }
    for (const auto& [group, count] : changed)
        ADD_FAILURE() << "group " << group << ": " << count << " of " << seen[group]
                      << " articles changed";
}

} // namespace
} // namespace velt::uklexbuild
