// End to end over the viewer's real dictionaries (build/data/synon.lex and anton.lex, or
// VELT_DICT_DATA's), which ./build.sh dict converts from mythes-ru: searches and lists as the
// server makes them, and an outside anchor: for headwords of the MyThes text, every synonym
// (antonym) that libmythes lists stands as a line of an article the processor finds.
// Skipped when the files are missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <cstdio> // mythes.hxx uses FILE without it
#include <mythes.hxx>

#include "base/codepages.h"
#include "dictionaries/articles/documentarticle.h"
#include "dictionaries/articles/formgenerator.h"
#include "dictionaries/server/dictprocessor.h"
#include "dictionaries/server/testfixture/dictfixture.h"
#include "testsupport/cp1251text.h"
#include "testsupport/sectionfixture.h"
#include "tools/thesbuild/converter.h"
#include "tools/thesbuild/mythes.h"

namespace {

using velt::test::Cp1251;

const char kMyThesIndex[] = "/usr/share/mythes/th_ru_RU_v2.idx";
const char kMyThesText[] = "/usr/share/mythes/th_ru_RU_v2.dat";

std::string DataPath(const char* name) {
    const char* data = std::getenv("VELT_DICT_DATA");
    return std::string(data ? data : VELT_DICT_DATA_DEFAULT) + "/" + name;
}

// Lower case of code page 1251 with ё as е, as the converter writes the words.
std::string Folded(const std::string& cp1251) {
    std::string out = cp1251;
    for (char& c : out) {
        uint8_t b = static_cast<uint8_t>(c);
        if (b >= 0xC0 && b < 0xE0) b += 0x20;
        if (b == 0xA8 || b == 0xB8) b = 0xE5;
        c = static_cast<char>(b);
    }
    return out;
}

std::string Utf8Of(const std::string& cp1251) {
    std::u16string wide(cp1251.size() + 1, u'\0');
    const int64_t n = AnsiToUnicode(wide.data(), cp1251.c_str(), wide.size(), 1251);
    wide.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return velt::test::Utf8(wide);
}

class ViewerDictionaries : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        for (int i = 0; i < 2; ++i) {
            const std::string path = DataPath(i == 0 ? "synon.lex" : "anton.lex");
            if (!std::ifstream(path).good()) continue;
            const std::u16string wide(path.begin(), path.end());
            processors_[i] = new CDictionaryProcessor(wide.c_str());
            if (!processors_[i]->Open()) {
                delete processors_[i];
                processors_[i] = nullptr;
            }
        }
    }
    static void TearDownTestSuite() {
        for (CDictionaryProcessor*& p : processors_) {
            delete p;
            p = nullptr;
        }
    }
    void SetUp() override {
        for (const char* name : {"synon.lex", "anton.lex"})
            if (!std::ifstream(DataPath(name)).good())
                GTEST_SKIP() << DataPath(name) << " is missing (./build.sh dict)";
        ASSERT_NE(processors_[0], nullptr) << "synon.lex does not open";
        ASSERT_NE(processors_[1], nullptr) << "anton.lex does not open";
    }

    // The folded texts of every line of the articles a search finds.
    static std::set<std::string> Lines(CDictionaryProcessor& processor, const std::string& cp1251,
                                       int32_t cursor) {
        std::set<std::string> lines;
        if (processor.Search(cp1251.c_str(), cursor) <= 0) return lines;
        CObjectCollection<CDocumentArticle> articles;
        std::unique_ptr<CVeltBasedFormGenerator> generator;
        EXPECT_TRUE(processor.GetArticles(&articles, &generator));
        for (int32_t i = 0; i < articles.GetCount(); ++i)
            for (int32_t k = 0; k < articles.GetAt(i)->GetLineCount(); ++k)
                lines.insert(Folded(articles.GetAt(i)->GetLine(k)->text));
        return lines;
    }

    static CDictionaryProcessor* processors_[2];
};

CDictionaryProcessor* ViewerDictionaries::processors_[2] = {};

using dictserver_test::Entries;

TEST_F(ViewerDictionaries, SearchesFindTheirMeanings) {
    const struct {
        int dictionary;
        const char* text;
        int32_t cursor;
        const char* held;
    } cases[] = {
        {0, "дом", 1, "здание"},    {0, "домами", 0, "здание"},
        {0, "Дом", 3, "здание"},    {0, "большой дом", 9, "здание"}, // the cursor's word alone
        {1, "большой", 2, "малый"}, {1, "годным", 0, "плохой"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::set<std::string> lines =
            Lines(*processors_[c.dictionary], Cp1251(c.text), c.cursor);
        EXPECT_TRUE(lines.count(Cp1251(c.held))) << lines.size() << " lines";
    }
    EXPECT_TRUE(Lines(*processors_[0], "abc 123", 0).empty());
}

TEST_F(ViewerDictionaries, ListsAroundAndFromAText) {
    CDictionaryProcessor& synonyms = *processors_[0];
    DictionaryList list;
    int32_t match = -1;
    ASSERT_EQ(synonyms.GetSurrounding(Cp1251("дом").c_str(), &list, 100, &match), 101);
    std::vector<std::string> entries = Entries(list);
    ASSERT_EQ(entries.size(), 101u);
    EXPECT_EQ(match, 50);
    EXPECT_EQ(entries[static_cast<size_t>(match)], "дом");

    ASSERT_GT(synonyms.GetFastTyping(Cp1251("доми").c_str(), &list), 0);
    for (const std::string& entry : Entries(list))
        EXPECT_EQ(entry.rfind("доми", 0), 0u) << entry;

    ASSERT_GT(synonyms.SuggestPhrase(Cp1251("здане").c_str(), &list), 0);
    entries = Entries(list);
    EXPECT_NE(std::find(entries.begin(), entries.end(), "здание"), entries.end());
}

// The one-word headwords of the MyThes index (UTF-8), in index order.
std::vector<std::string> OneWordHeadwords() {
    std::ifstream index(kMyThesIndex);
    std::vector<std::string> words;
    std::string line;
    std::getline(index, line); // encoding
    std::getline(index, line); // count
    while (std::getline(index, line)) {
        const std::string word = line.substr(0, line.find('|'));
        if (word.empty() || word.find_first_of(" ()-.,") != std::string::npos) continue;
        words.push_back(word);
    }
    return words;
}

// The items libmythes lists for the headword under the relation, folded; items with other
// characters than Cyrillic letters, '-' and blanks are left out, a trailing note dropped.
// With `mends`, an item the converter takes for a damage of the source is expected as the
// converter mends it, or not at all when it leaves it out (counted in `dropped`).
std::vector<std::string> Listed(MyThes& thesaurus, const std::string& utf8, const char* relation,
                                velt::thesbuild::NotationWriter* mends = nullptr,
                                int64_t* dropped = nullptr) {
    std::vector<std::string> items;
    mentry* meanings = nullptr;
    const int count = thesaurus.Lookup(utf8.c_str(), static_cast<int>(utf8.size()), &meanings);
    const std::string head = Folded(Cp1251(utf8));
    for (int m = 0; m < count; ++m) {
        if (std::strncmp(meanings[m].defn, relation, std::strlen(relation)) != 0) continue;
        std::vector<std::string> line; // as the converter reads it
        for (int k = 0; k < meanings[m].count; ++k)
            line.push_back(velt::thesbuild::NormaliseCp1251(Cp1251(meanings[m].psyns[k])));
        for (int k = 0; k < meanings[m].count; ++k) {
            std::string item = Folded(Cp1251(meanings[m].psyns[k]));
            if (mends) {
                std::string mended = line[static_cast<size_t>(k)];
                if (!mends->MendFragment(&mended, velt::thesbuild::NormaliseCp1251(Cp1251(utf8)),
                                         line)) {
                    ++*dropped;
                    continue;
                }
                if (mended != line[static_cast<size_t>(k)]) item = Folded(mended);
            }
            const size_t note = item.find(" (");
            if (note != std::string::npos && item.back() == ')') item.resize(note);
            while (!item.empty() && item.back() == ' ')
                item.pop_back();
            bool plain = !item.empty() && item != head;
            for (const char c : item)
                plain = plain && (static_cast<uint8_t>(c) >= 0xE0 || c == '-' || c == ' ');
            if (plain) items.push_back(item);
        }
    }
    thesaurus.CleanUpAfterLookup(&meanings, count);
    return items;
}

TEST_F(ViewerDictionaries, EveryItemLibMyThesListsIsALineOfAFoundArticle) {
    MyThes thesaurus(kMyThesIndex, kMyThesText);
    CVeltBasedFormGenerator morphology(DataPath("ru.lex").c_str(), 1049);
    ASSERT_TRUE(morphology.Open()) << DataPath("ru.lex");
    velt::thesbuild::NotationWriter mends(&morphology);
    const std::vector<std::string> words = OneWordHeadwords();
    ASSERT_GT(words.size(), 5000u);
    const struct {
        int dictionary;
        const char* relation;
    } kinds[] = {{0, "(синоним)"}, {1, "(антоним)"}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.relation);
        // 300 of the headwords with such items, spread evenly over the index.
        std::vector<std::string> with;
        for (const std::string& word : words)
            if (!Listed(thesaurus, word, kind.relation).empty()) with.push_back(word);
        ASSERT_GE(with.size(), 300u);
        std::vector<std::string> chosen;
        for (size_t i = 0; i < 300; ++i)
            chosen.push_back(with[i * with.size() / 300]);
        int64_t items = 0, missing = 0, dropped = 0;
        for (const std::string& word : chosen) {
            const std::set<std::string> lines =
                Lines(*processors_[kind.dictionary], Cp1251(word), 0);
            for (const std::string& item :
                 Listed(thesaurus, word, kind.relation, &mends, &dropped)) {
                ++items;
                if (lines.count(item)) continue;
                if (++missing <= 10)
                    ADD_FAILURE() << word << ": «" << Utf8Of(item) << "» is in no article found";
            }
        }
        EXPECT_EQ(missing, 0) << "of " << items << " items (" << dropped << " left out)";
        EXPECT_GE(items, 300);
    }
}

} // namespace
