// The converter's reading side over the real spell-uk 1.8.0 source that ./build.sh dict unpacks
// (skipped without it): every line reads, every flag a list names has its rules, the source's
// counts of rules and erroneous words hold, and its lexemes take their form numbers.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tools/uklexbuild/expansion.h"
#include "tools/uklexbuild/mapping.h"
#include "tools/uklexbuild/source.h"

namespace velt::uklexbuild {
namespace {

std::string SpellUkPath() {
    const char* given = std::getenv("VELT_SPELL_UK");
    return given && given[0] ? given : VELT_SPELL_UK_DEFAULT;
}

class SpellUkSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(SpellUkPath() + "/src/Affix/uk_affix.tag"))
            GTEST_SKIP() << SpellUkPath() << " is not unpacked (./build.sh dict)";
        std::string error;
        ASSERT_TRUE(ReadSpellUk(SpellUkPath(), &source, &error)) << error;
    }
    SpellUkSource source;
};

TEST_F(SpellUkSourceTest, TheWholeSourceReadsAndEveryFlagHasItsRules) {
    size_t suffixRules = 0, prefixRules = 0;
    for (const auto& [flag, rules] : source.affixes.Flags())
        (rules.prefix ? prefixRules : suffixRules) += rules.rules.size();
    // The file's 4,799 SFX and 7 PFX lines, less one header line a flag.
    EXPECT_EQ(suffixRules + prefixRules + source.affixes.Flags().size(), 4806u);
    EXPECT_EQ(prefixRules + 3, 7u);
    // Some 135,000 lemmas and tagged lines; every flag they name has rules.
    EXPECT_GT(source.entries.size(), 120000u);
    size_t bad = 0;
    for (const ListEntry& entry : source.entries) {
        for (const char flag : entry.flags)
            ASSERT_NE(source.affixes.Find(flag), nullptr)
                << entry.file << ":" << entry.line << ": flag " << flag;
        bad += entry.file == "twisters.lst";
    }
    EXPECT_GT(bad, 1000u);
}

// Every twentieth entry and every tagged line (the sanitizers make the whole source slow; the
// converter's run reports it whole): the forms all find their place, the rules, the erroneous
// set or the short list of what the mapping does not place.
TEST_F(SpellUkSourceTest, ASampleOfTheSourceExpandsAndMaps) {
    ExpansionReport report;
    std::vector<Lexeme> sample;
    size_t forms = 0, bad = 0;
    for (size_t i = 0; i < source.entries.size(); ++i) {
        const ListEntry& entry = source.entries[i];
        if (i % 20 != 0 && !entry.tagged) continue;
        for (Lexeme& lexeme : ExpandEntry(entry, source.affixes, &report)) {
            for (const TaggedForm& form : lexeme.forms) {
                ++forms;
                bad += IsBad(form.reading);
            }
            sample.push_back(std::move(lexeme));
        }
    }
    EXPECT_TRUE(report.unknownFlags.empty());
    EXPECT_TRUE(report.inapplicable.empty()) << report.inapplicable.front();
    MappingCounts counts;
    std::vector<std::string> lost;
    std::map<int, size_t> perGroup;
    for (const Lexeme& lexeme : JoinTagged(std::move(sample)))
        for (const MappedArticle& article : MapLexeme(lexeme, &counts, &lost))
            ++perGroup[article.group];
    std::printf("sample: %zu forms (%zu erroneous); %llu placed, %llu left to the rules, %llu "
                "unplaced; %llu articles\n",
                forms, bad, static_cast<unsigned long long>(counts.placed),
                static_cast<unsigned long long>(counts.rules),
                static_cast<unsigned long long>(counts.unplaced),
                static_cast<unsigned long long>(counts.articles));
    EXPECT_EQ(counts.forms, forms);
    EXPECT_EQ(counts.excluded, bad);
    EXPECT_EQ(counts.placed + counts.rules + counts.excluded + counts.unplaced, counts.forms);
    EXPECT_EQ(lost.size(), counts.unplaced);
    // What is not placed is the pronoun adjectives and the untagged forms of exceptions.lst,
    // all of them in the sample, which holds every tagged line: 2,581 of its 114,858 forms
    // (3,449 of the whole source's 2,185,799).
    EXPECT_LT(counts.unplaced * 20, counts.forms);
    EXPECT_GT(perGroup[kNoun], 1000u);
    EXPECT_GT(perGroup[kImperfective], 100u);
    EXPECT_EQ(perGroup.count(kSurname), 0u); // names.lst does not tell surnames from names
}

// The lexemes of the source at their numbers, through the reader, the expansion and the mapping.
TEST_F(SpellUkSourceTest, RealLexemesTakeTheirFormNumbers) {
    using Forms = std::map<int, std::string>;
    struct Case {
        const char* lemma;
        int group;
        Forms some; // forms of the lemma's first article
    } const cases[] = {
        {"стіл", kNoun, {{1, "стола"}, {2, "столу"}, {6, "столом"}, {8, "столі"}, {9, "столу"}}},
        {"хата", kNoun, {{0, "хата"}, {5, "хату"}, {6, "хатою"}, {14, "хат"}}},
        {"кінь", kNoun, {{1, "коня"}, {4, "коневі"}, {11, "коне"}, {14, "коней"}, {20, "кіньми"}}},
        {"ім'я", kNoun, {{1, "імені"}, {6, "ім'ям"}, {7, "іменем"}, {13, "імена"}}},
        {"день", kNoun, {{1, "дня"}, {6, "днем"}, {14, "днів"}}},
        {"червоний",
         kAdjective,
         {{1, "червоне"}, {2, "червоного"}, {6, "червона"}, {12, "червоних"}}},
        {"читати",
         kImperfective,
         {{1, "читаю"}, {7, "читатиму"}, {22, "читаючи"}, {23, "читавши"}, {26, "читано"}}},
        // spell-uk lists the participles as adjectives of their own: they stay adjectives.
        {"читаний", kAdjective, {{0, "читаний"}, {2, "читаного"}, {6, "читана"}}},
        {"прочитати", kPerfective, {{1, "прочитаю"}, {7, "прочитав"}, {15, "прочитавши"}}},
        {"сміятися", kImperfective, {{1, "сміюся"}, {14, "сміявся"}, {22, "сміючись"}}},
        {"бути", kImperfective, {{0, "бути"}, {14, "був"}, {18, "будь"}}},
        {"іти", kImperfective, {{1, "іду"}, {14, "ішов"}, {18, "іди"}}},
        {"він", kPersonalPronoun, {{0, "він"}, {1, "його"}, {2, "йому"}}},
        {"один", kGenderNumeral, {{0, "один"}, {2, "одного"}, {5, "однім"}, {6, "одна"}}},
        {"два", kQuantitative, {{0, "два"}, {1, "двох"}, {4, "двома"}}},
        {"убити", kPerfective, {{0, "убити"}, {1, "уб'ю"}, {7, "убив"}}},
        {"Шевченко", kNoun, {{0, "Шевченко"}, {1, "Шевченка"}, {6, "Шевченком"}}},
        {"Київ", kNoun, {{0, "Київ"}, {1, "Києва"}, {9, "Києві"}}},
    };
    std::set<std::string> wanted = {"вбити"};
    for (const Case& c : cases)
        wanted.insert(c.lemma);
    std::vector<Lexeme> lexemes;
    for (const ListEntry& entry : source.entries)
        if (wanted.count(entry.word) || wanted.count(entry.lemma))
            for (Lexeme& lexeme : ExpandEntry(entry, source.affixes, nullptr))
                lexemes.push_back(std::move(lexeme));
    std::map<std::string, std::vector<MappedArticle>> articles;
    MappingCounts counts;
    for (const Lexeme& lexeme : JoinTagged(std::move(lexemes)))
        for (MappedArticle& article : MapLexeme(lexeme, &counts))
            articles[lexeme.lemma].push_back(std::move(article));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lemma);
        ASSERT_FALSE(articles[c.lemma].empty());
        const MappedArticle& article = articles[c.lemma].front();
        EXPECT_EQ(article.group, c.group);
        for (const auto& [form, text] : c.some)
            EXPECT_EQ(article.forms.at(static_cast<size_t>(form)), text) << "form " << form;
    }
    // The н- forms of він make its second article.
    ASSERT_GE(articles["він"].size(), 2u);
    EXPECT_EQ(articles["він"][1].forms[1], "нього");
}

} // namespace
} // namespace velt::uklexbuild
