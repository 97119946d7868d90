// uk.lex's letter code and group table, and the core's allocator over Ukrainian groups.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "store/charclass/charrus.h"
#include "tools/uklexbuild/language.h"
#include "tools/uklexbuild/mapping.h"

namespace velt::uklexbuild {
namespace {

TEST(SpellUkLetterCode, UkrainianLettersApostrophesAndMarksConvertOthersAreRefused) {
    struct Case {
        const char* utf8;
        const char* internal; // nullptr: refused
    } const cases[] = {
        {"м'ята", "\xAC'\xEF\xE2\xA0"},
        {"м\u02BCята", "\xAC'\xEF\xE2\xA0"}, // the modifier letter apostrophe
        {"м\u2019ята", "\xAC'\xEF\xE2\xA0"}, // the right single quotation mark
        {"т.", "\xE2."},
        {"ы", nullptr}, // Russian letters Ukrainian does not write
        {"ё", nullptr},
        {"a", nullptr}, // Latin
        {"2", nullptr},
        {"їжак є", nullptr}, // a space is no letter
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        std::string out;
        EXPECT_EQ(ToInternal(c.utf8, &out), c.internal != nullptr);
        if (c.internal) {
            EXPECT_EQ(out, c.internal);
        }
    }
    // The letters the Russian code lacks at the places the Ukrainian one gives them.
    std::string out;
    ASSERT_TRUE(ToInternal("Івано-Франківськ", &out));
    EXPECT_EQ(static_cast<uint8_t>(out[0]), VELT_UKR_CAPITAL_I);
    EXPECT_EQ(out[5], '-');
    ASSERT_TRUE(ToInternal("їєґҐ", &out));
    EXPECT_EQ(static_cast<uint8_t>(out[0]), VELT_UKR_SMALL_YI);
    EXPECT_EQ(static_cast<uint8_t>(out[1]), VELT_UKR_SMALL_YE);
    EXPECT_EQ(static_cast<uint8_t>(out[2]), VELT_UKR_SMALL_GHE);
    EXPECT_EQ(static_cast<uint8_t>(out[3]), VELT_UKR_CAPITAL_GHE);
}

TEST(SpellUkLetterCode, CaseKindsAndTheCapitalBitmap) {
    struct Case {
        const char* written;
        int kind;
        std::vector<int16_t> bitmap;
        const char* lower;
    } const cases[] = {
        {"хата", 0, {}, "хата"},
        {"Київ", 1, {}, "київ"},
        {"Ґалаґан", 1, {}, "ґалаґан"},
        {"ЮНІСЕФ", 2, {}, "юнісеф"},
        {"Івано-Франківськ", 3, {1 | 1 << 5}, "івано-франківськ"},
        {"Д'Артаньян", 3, {1 | 1 << 1}, "д'артаньян"}, // the apostrophe is no letter
        {"ЄвроБанк", 3, {1 | 1 << 4}, "євробанк"},
        {"прем'єр-міністрЇ", 3, {0, 1 << 5}, "прем'єр-міністрї"}, // the second byte
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        std::string internal, lower, expected;
        ASSERT_TRUE(ToInternal(c.written, &internal));
        ASSERT_TRUE(ToInternal(c.lower, &expected));
        std::vector<int16_t> bitmap;
        EXPECT_EQ(CaseKindOf(internal, &lower, &bitmap), c.kind);
        EXPECT_EQ(bitmap, c.bitmap);
        EXPECT_EQ(lower, expected);
        EXPECT_EQ(FromInternal(internal), c.written);
    }
}

TEST(SpellUkGroups, TheClassRangesAscendWithoutGapsAndHoldTheirLimits) {
    int next = 0;
    for (int g = 0; g < kGroupCount; ++g) {
        SCOPED_TRACE(g);
        const lexcore::GroupLayout& layout = UkrLayoutOf(g);
        EXPECT_EQ(layout.firstClass, next);
        EXPECT_LE(layout.classLimit, std::min<int>(layout.classCount, 255));
        EXPECT_EQ(layout.forms, FormCount(g));
        next = layout.firstClass + layout.classCount;
    }
    EXPECT_EQ(next, 1400);
    // The adverb flags read the class numbers up to 507 and 508-509 (the predicatives).
    EXPECT_EQ(UkrLayoutOf(kPredicative).firstClass, 508);
    EXPECT_EQ(UkrLayoutOf(kAdverb).firstClass + UkrLayoutOf(kAdverb).classCount, 504);
    // Class 303, the participles' own, lies in the adjectives.
    EXPECT_LT(UkrLayoutOf(kAdjective).firstClass, 303);
    EXPECT_EQ(UkrainianLanguage().groups.size(), static_cast<size_t>(kGroupCount));
    EXPECT_EQ(UkrainianLanguage().langId, 1058);
}

// Nouns of one declension share a class; a stem alternation (кінь, коня) takes "*" rows.
TEST(SpellUkGroups, TheCoreAllocatorTakesUkrainianNouns) {
    lexcore::Allocator allocator(UkrainianGroupRules(kNoun));
    allocator.candidateThreshold = 2;
    const auto add = [&](std::vector<const char*> forms) {
        MappedArticle article;
        article.group = kNoun;
        article.forms.resize(22);
        for (size_t f = 0; f < forms.size(); ++f) {
            if (forms[f][0]) {
                ASSERT_TRUE(ToInternal(forms[f], &article.forms[f]));
            }
        }
        allocator.Add(article);
    };
    add({"хата", "хати", "", "хаті"});
    add({"мапа", "мапи", "", "мапі"});
    add({"липа", "липи", "", "липі"});
    std::string error;
    ASSERT_TRUE(allocator.Run(&error)) << error;
    const auto& placements = allocator.Placements();
    ASSERT_EQ(placements.size(), 3u);
    EXPECT_EQ(placements[0].classNumber, placements[1].classNumber);
    EXPECT_EQ(placements[1].classNumber, placements[2].classNumber);
    EXPECT_GE(placements[0].classNumber, 0);
    EXPECT_LT(placements[0].classNumber, 300);
}

// Quantitative numerals decline each their own way: with room for fewer classes than they have
// rows, they go whole into the alternations of a class of empty endings and rebuild as written.
TEST(SpellUkGroups, IrregularNumeralsFitTheirFewClasses) {
    const std::vector<std::vector<const char*>> numerals = {
        {"два", "двох", "двом", "два", "двома", "двох"},
        {"три", "трьох", "трьом", "три", "трьома", "трьох"},
        {"сім", "семи", "семи", "сім", "сьома", "семи"},
        {"сорок", "сорока", "сорока", "сорок", "сорока", "сорока"},
    };
    for (const bool empty : {false, true}) {
        SCOPED_TRACE(empty);
        lexcore::Allocator allocator(UkrainianGroupRules(kQuantitative));
        ConfigureAllocator(kQuantitative, &allocator);
        allocator.emptyEndingClasses = empty;
        allocator.classLimit = 2;
        for (const auto& forms : numerals) {
            MappedArticle article;
            article.group = kQuantitative;
            article.forms.resize(static_cast<size_t>(FormCount(kQuantitative)));
            for (size_t f = 0; f < forms.size(); ++f)
                ASSERT_TRUE(ToInternal(forms[f], &article.forms[f]));
            allocator.Add(article);
        }
        std::string error;
        if (!empty) {
            EXPECT_FALSE(allocator.Run(&error));
            EXPECT_EQ(error, "group 13: needs 4 classes, the limit is 2");
            continue;
        }
        ASSERT_TRUE(allocator.Run(&error)) << error;
        std::set<int> classes;
        const lexcore::GroupTables& tables = allocator.Tables();
        for (size_t a = 0; a < allocator.Count(); ++a) {
            const lexcore::Placement& placement = allocator.Placements()[a];
            classes.insert(placement.classNumber);
            const auto& endings = tables.endings[static_cast<size_t>(placement.classNumber - 580)];
            const auto& row = tables.alternationRows[static_cast<size_t>(placement.row)];
            // Every form is the stored word's stem (the word less its base alternation), the
            // form's alternation with its "*" from the word, and its ending.
            const std::string& word = placement.words.front().second;
            const std::string& base =
                tables.alternations[row[static_cast<size_t>(placement.baseForm)]];
            const size_t stem = word.size() - base.size();
            for (size_t f = 0; f < 6; ++f) {
                std::string alternation = tables.alternations[row[f]];
                for (size_t k = 0, star = 0; k < base.size(); ++k)
                    if (base[k] == '*') {
                        star = alternation.find('*', star);
                        if (star != std::string::npos) alternation[star] = word[stem + k];
                    }
                EXPECT_EQ(word.substr(0, stem) + alternation + endings[f],
                          allocator.Articles()[a].forms[f])
                    << a << " form " << f;
            }
        }
        EXPECT_LE(classes.size(), 2u);
    }
}

} // namespace
} // namespace velt::uklexbuild
