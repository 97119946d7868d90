// The Spanish module: article information, class labels and descriptions; the template's
// layouts and captions; the enumerator's rewritten stems; the accent rules and their helpers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "morph/lang/enumwfesp.h"
#include "morph/lang/morfcyr.h"
#include "testsupport/esp_fixture.h"
#include "morph/lang/templateesp.h"
#include "morph/tests/raw_items.h"

namespace velt::test {
namespace {

// Passes the address of its own by-value copy, so the caller's article can't change. The check is
// an EXPECT because the fatal ASSERT macros need a function returning void; after a failure the
// caller still gets a record.
tagArticleInfo InfoOf(CVELT_MorfEsp* morf, _VELT_Article article) {
    tagArticleInfo info = {};
    EXPECT_EQ(morf->GetArticleInfo(&article, &info), VELT_OK);
    return info;
}

TEST_F(EspMorfTest, ArticleInfoPerGroup) {
    // The fourth class number is read differently by each group: 1 gives the noun VELT_AI_FLAG_LOW
    // but makes the verb reflexive. The third and fourth verb rows differ only in class 100
    // against 101, and that alone decides whether VELT_ESP_SE_ONLY is added.
    const struct {
        std::initializer_list<int16_t> classes;
        int32_t category;
        uint32_t flags, extra;
    } kCases[] = {
        {{0, 0, 0, 1}, VELT_POS_NOUN, VELT_AI_FLAG_LOW, 0},
        {{100}, VELT_POS_VERB, 0, 0},
        // Reflexive: without forms 7 and 8 only "se"; row 1 has them.
        {{100, 0, 0, 1}, VELT_POS_VERB, VELT_ESP_REFLEXIVE, VELT_ESP_SE_ONLY},
        {{101, 0, 0, 1}, VELT_POS_VERB, VELT_ESP_REFLEXIVE, 0},
        {{200}, VELT_POS_ADJECTIVE, 0, 0},
        {{280}, VELT_POS_ADJECTIVE, 0, VELT_ESP_SECOND_ADJECTIVE},
        {{300}, VELT_POS_ARTICLE, 0, 0},
        {{310}, VELT_POS_PRONOUN, VELT_ESP_PERSONAL, 0},
        {{330}, VELT_POS_PRONOUN, 0, 0},
        {{350}, VELT_POS_NUMERAL, VELT_ESP_CARDINAL, 0},
        {{380}, VELT_POS_NUMERAL, VELT_ESP_ORDINAL, 0},
        {{400}, VELT_POS_ADVERB, 0, 0},
        {{420}, VELT_POS_INVARIABLE, 0, 0},
        {{421}, VELT_POS_INVARIABLE, 0, 0},
        {{422}, VELT_POS_PREPOSITION, 0, 0},
        {{423}, VELT_POS_CONJUNCTION, 0, 0},
        {{424}, VELT_POS_INTERJECTION, 0, 0},
        {{425}, VELT_POS_INVARIABLE, 0, 0},
        {{430}, VELT_POS_ABBREVIATION, 0, 0},
        {{500}, VELT_POS_NONE, 0, 0},
    };
    // The word is "d" in all rows, so only the class numbers can cause the different results. A
    // failure prints the first class number, which two of the verb rows share.
    for (const auto& c : kCases) {
        const tagArticleInfo info = InfoOf(morf_, MakeArticle("d", c.classes));
        EXPECT_EQ(info.category, c.category) << *c.classes.begin();
        EXPECT_EQ(info.flags, c.flags) << *c.classes.begin();
        EXPECT_EQ(info.extra, c.extra) << *c.classes.begin();
    }
}

// Writes the reflexive bit into a verb and reads it back through GetArticleInfo, in both
// directions, then shows that the same bit in a noun's flags is dropped.
TEST_F(EspMorfTest, ReflexiveFlagRoundTrip) {
    _VELT_Article verb = MakeArticle("d", {100});
    tagArticleInfo info = {VELT_POS_VERB, VELT_ESP_REFLEXIVE, 0, 0};
    ASSERT_EQ(morf_->SetArticleInfo(&verb, &info), VELT_OK);
    EXPECT_TRUE(InfoOf(morf_, verb).flags & VELT_ESP_REFLEXIVE);
    // Clearing must work as well as setting: a SetArticleInfo that only added bits would pass the
    // first half and fail here.
    info.flags = 0;
    ASSERT_EQ(morf_->SetArticleInfo(&verb, &info), VELT_OK);
    EXPECT_FALSE(InfoOf(morf_, verb).flags & VELT_ESP_REFLEXIVE);
    // A noun keeps the base's genders, not the verb bit.
    _VELT_Article noun = MakeArticle("cas", {0});
    // Both a gender and the verb bit are asked for. Comparing the whole flags word afterwards,
    // rather than testing one bit, proves that nothing but the gender survived.
    info = {VELT_POS_NOUN, VELT_AI_FLAG_HIGH | VELT_ESP_REFLEXIVE, 0, 0};
    ASSERT_EQ(morf_->SetArticleInfo(&noun, &info), VELT_OK);
    EXPECT_EQ(InfoOf(morf_, noun).flags, VELT_AI_FLAG_HIGH);
    EXPECT_EQ(morf_->SetArticleInfo(nullptr, &info), VELT_E_BAD_ARGUMENT);
}

TEST_F(EspMorfTest, ParsesClassLabels) {
    // The code packs two things: the low byte is the group, the upper bits are either a class
    // offset or, for nouns, the genders. "prep" is 10 | 2 << 8, that is group 10 and its third
    // class; "m, f" is group 0 with 0x1000 and 0x2000 both set. A label must match in full: "s"
    // fails although "subst" is known.
    const struct {
        const char* label;
        tagVELTErrorCode result;
        int16_t code;
    } kCases[] = {
        {"subst", VELT_OK, 0},
        {"n", VELT_OK, 0},
        {"abr", VELT_OK, 11},
        {"abbr", VELT_OK, 11},
        {"m, f", VELT_OK, 0x3000},
        {"m", VELT_OK, 0x1000},
        {"adj", VELT_OK, 2},
        {"v", VELT_OK, 1},
        {"invar", VELT_OK, 10 | 1 << 8},
        {"adv", VELT_OK, 10},
        {"prep", VELT_OK, 10 | 2 << 8},
        {"int", VELT_OK, 10 | 4 << 8},
        {"\xE3\xEB", VELT_E_NO_INFORMATION, -1},
        {"s", VELT_E_NO_INFORMATION, -1},
    };
    for (const auto& c : kCases) {
        // 77 is no expected code, so the failing rows prove that the call itself stores -1 instead
        // of leaving the variable alone.
        int16_t code = 77;
        EXPECT_EQ(
            morf_->ParseClassLabel(c.label, static_cast<int16_t>(std::strlen(c.label)), &code),
            c.result)
            << c.label;
        EXPECT_EQ(code, c.code) << c.label;
    }
    // "adv" names class 420, which reads back as invariable.
    int16_t code = 0;
    ASSERT_EQ(morf_->ParseClassLabel("adv", 3, &code), VELT_OK);
    // Undoes the packing: the low byte 10 gives the first class of the group, and the upper byte,
    // 0 for "adv", is added to it, which makes 420. For "prep" the same sum would be 420 + 2 =
    // 422.
    const int16_t cls = static_cast<int16_t>(morf_->GetGroupFirstClass(code & 0xFF) + (code >> 8));
    EXPECT_EQ(cls, 420);
    // The class that reads as an adverb in ArticleInfoPerGroup is 400, so going from label to
    // class to category doesn't return to the adverb.
    EXPECT_EQ(InfoOf(morf_, MakeArticle("bien", {cls})).category, VELT_POS_INVARIABLE);
}

TEST_F(EspMorfTest, DescribesInThreeColumns) {
    const std::string quote = "\"";
    // The language picks the column: 1033 English, 1034 Spanish, 1049 Russian. A noun with a
    // gender gets the gender as its short label, so 0x20 gives "f" and not "n". A numeral marked
    // both cardinal and ordinal is described as cardinal. A category without a text, here the
    // particle, still returns VELT_OK with two empty strings.
    const struct {
        tagArticleInfo info;
        uint16_t langId;
        std::string text, label;
    } kCases[] = {
        {{VELT_POS_NOUN, 0, 0, 0}, 1033, "noun", "n"},
        {{VELT_POS_NOUN, 0x30, 0, 0}, 1034, "substantivo masculino y femenino", "m, f"},
        {{VELT_POS_NOUN, 0x20, 0, 0}, 1033, "noun, feminine", "f"},
        {{VELT_POS_VERB, VELT_ESP_REFLEXIVE, 0, VELT_ESP_SE_ONLY},
         1049,
         "\xE2\xEE\xE7\xE2\xF0\xE0\xF2\xED\xFB\xE9 \xE3\xEB\xE0\xE3\xEE\xEB, "
         "\xF3\xEF\xEE\xF2\xF0\xE5\xE1\xEB\xFF\xE5\xF2\xF1\xFF \xF1 "
         "\xF7\xE0\xF1\xF2\xE8\xF6\xE5\xE9 "
         "\"se\"",
         "\xE3\xEB"},
        {{VELT_POS_VERB, VELT_ESP_REFLEXIVE, 0, 0},
         1049,
         "\xE2\xEE\xE7\xE2\xF0\xE0\xF2\xED\xFB\xE9 \xE3\xEB\xE0\xE3\xEE\xEB, "
         "\xF3\xEF\xEE\xF2\xF0\xE5\xE1\xEB\xFF\xE5\xF2\xF1\xFF \xF1 "
         "\xF7\xE0\xF1\xF2\xE8\xF6\xE0\xEC\xE8 "
         "\"se, me, te, nos, os\"",
         "\xE3\xEB"},
        {{VELT_POS_VERB, VELT_ESP_REFLEXIVE, 0, 0},
         1033,
         "reflexive verb, used with \"se, me, te, nos, os\"",
         "v"},
        {{VELT_POS_VERB, 0, 0, 0}, 1034, "verbo", "v"},
        {{VELT_POS_PRONOUN, VELT_ESP_PERSONAL, 0, 0}, 1033, "personal pronoun", "pron"},
        {{VELT_POS_PRONOUN, VELT_ESP_PERSONAL, 0, 0}, 1034, "pronombre personal", "pron"},
        {{VELT_POS_NUMERAL, VELT_ESP_CARDINAL | VELT_ESP_ORDINAL, 0, 0},
         1033,
         "cardinal numeral",
         "num"},
        {{VELT_POS_NUMERAL, VELT_ESP_ORDINAL, 0, 0}, 1034, "numeral ordinal", "num"},
        {{VELT_POS_ADVERB, 0, 0, 0}, 1033, "adverb", "adv"},
        {{VELT_POS_INVARIABLE, 0, 0, 0}, 1034, "invariable", "invar"},
        {{VELT_POS_ABBREVIATION, 0, 0, 0}, 1034, "abreviatura", "abr"},
        {{VELT_POS_PARTICLE, 0, 0, 0}, 1033, "", ""},
    };
    for (const auto& c : kCases) {
        // Both buffers start as "x", so the particle row passes only if the call really writes an
        // empty string.
        char text[128] = "x", label[16] = "x";
        EXPECT_EQ(morf_->DescribeArticle(nullptr, &c.info, c.langId, text, label, sizeof text,
                                         sizeof label),
                  VELT_OK);
        EXPECT_EQ(std::string(text), c.text) << c.info.category << " " << c.langId;
        EXPECT_EQ(std::string(label), c.label) << c.info.category << " " << c.langId;
    }
    // Cut to small buffers, always terminated.
    const tagArticleInfo reflexive = {VELT_POS_VERB, VELT_ESP_REFLEXIVE, 0, 0};
    // Seven letters and the terminator fill the eight bytes, so "reflexive verb..." ends at
    // "reflexi". The label buffer of two holds "v" and its terminator exactly.
    char text[8], label[2];
    ASSERT_EQ(
        morf_->DescribeArticle(nullptr, &reflexive, 1033, text, label, sizeof text, sizeof label),
        VELT_OK);
    EXPECT_STREQ(text, "reflexi");
    EXPECT_STREQ(label, "v");
    // Here the info is null and the record has to come from the article. Class 100 with a fourth
    // number of 1 is the case that takes only "se", so the long list of pronouns must not appear.
    // A null label with size 0 is accepted.
    _VELT_Article se = MakeArticle("d", {100, 0, 0, 1});
    char full[128];
    ASSERT_EQ(morf_->DescribeArticle(&se, nullptr, 1033, full, nullptr, sizeof full, 0), VELT_OK);
    EXPECT_STREQ(full, "reflexive verb, used with \"se\"");
}

TEST(EspTemplate, LayoutsCaptionsAndIndexes) {
    // The layouts: 8 opened in order, 213 records with the end record, layout 3 of 46 rows.
    const int32_t* t = kEspLayoutTable;
    // The count leaves the end record out, hence the + 1 below. The sum can be checked from the
    // layouts: each has one opening record and columns times rows cells, so 5 + 16 + 19 + 139 + 15
    // + 10 + 5 + 3 = 212, and the end record makes 213.
    int32_t records = 0, layouts = 0;
    std::vector<std::vector<int32_t>> layout3;
    for (; t[0] != VELT_LAYOUT_END; t += VELT_LAYOUT_RECORD, ++records) {
        if (t[0] == VELT_LAYOUT_OPEN) {
            // The third number of an opening record is the layout's own number. It must equal the
            // running count, so the layouts are numbered from 0 without gaps or repeats.
            EXPECT_EQ(t[2], layouts) << records;
            ++layouts;
        }
    }
    EXPECT_EQ(records + 1, 213);
    EXPECT_EQ(layouts, VELT_ESP_LAYOUTS);
    // Find layout 3 and read its cells (kind and number or label) column by column.
    const int32_t* r = kEspLayoutTable;
    // The search tests only for layout 3 and not for the end record, so it depends on that layout
    // being in the table.
    while (!(r[0] == VELT_LAYOUT_OPEN && r[2] == 3))
        r += VELT_LAYOUT_RECORD;
    EXPECT_EQ(r[4], 3);  // columns
    EXPECT_EQ(r[5], 46); // rows
    // Cells are stored column after column behind the opening record, hence the 1 + column * 46 +
    // row. Cell (1, 4) is 1 + 46 + 4 = 51 records on. A form keeps its number in the third field,
    // a caption in the fifth; other kinds print as ".".
    const auto cell = [&](int column, int row) {
        const int32_t* c = r + VELT_LAYOUT_RECORD * (1 + column * 46 + row);
        return c[0] == VELT_LAYOUT_FORM    ? "F" + std::to_string(c[2])
               : c[0] == VELT_LAYOUT_LABEL ? "L" + std::to_string(c[4])
                                           : std::string(".");
    };
    EXPECT_EQ(cell(0, 4), "L22");
    EXPECT_EQ(cell(0, 42), "L0");
    EXPECT_EQ(cell(1, 0), "L11");
    EXPECT_EQ(cell(1, 4), "F1");
    EXPECT_EQ(cell(1, 45), "F61");
    EXPECT_EQ(cell(2, 0), "F0");
    EXPECT_EQ(cell(2, 36), "F55");
    EXPECT_EQ(cell(2, 39), "F56");
    EXPECT_EQ(cell(2, 43), "F57");
    EXPECT_EQ(cell(2, 45), ".");

    // Captions: 35 rows in three columns, then the null row.
    EXPECT_STREQ(kEspTemplateLabels[20 * 3 + 1], "Pret\xE9rito abs.");
    // The caption table is flat, three columns to a row, so an entry is found at row * 3 + column.
    // Code that walks it can stop at the null in row 35.
    EXPECT_STREQ(kEspTemplateLabels[23 * 3 + 0], "t\xFA");
    EXPECT_STREQ(
        kEspTemplateLabels[33 * 3 + 2],
        "\xCF\xF0\xE5\xE4\xEB\xEE\xE6\xED\xFB\xE9 \xEF\xE0\xE4\xE5\xE6"); // Предложный падеж
    EXPECT_STREQ(kEspTemplateLabels[34 * 3 + 1], "Forma reflexiva");
    EXPECT_EQ(kEspTemplateLabels[35 * 3], nullptr);

    // The result is used right after the call, so creation is checked with ASSERT. The template is
    // held by a plain pointer and must be given back with Release at the end of the test.
    CVELT_ITemplate* made = nullptr;
    ASSERT_EQ(CreateTemplateEsp(nullptr, &made, 1034, nullptr), VELT_OK);
    EXPECT_EQ(made->GetLabelLanguage(), 1034);
    // Compares addresses, not contents: the template hands out the shared table itself.
    EXPECT_EQ(made->GetLabelTable(), kEspLayoutTable);
    // The category alone doesn't settle the layout. An adjective with 4 in its last field moves
    // from 1 to 2, and a personal pronoun takes 4 where others take 5. An ordinal numeral shares 5
    // with the plain pronouns, while a numeral with no kind has no layout and gives -1, the same
    // answer as a null record.
    const struct {
        tagArticleInfo info;
        int32_t index;
    } kIndexes[] = {
        {{VELT_POS_NOUN, 0, 0, 0}, 0},
        {{VELT_POS_ARTICLE, 0, 0, 0}, 0},
        {{VELT_POS_ADJECTIVE, 0, 0, 0}, 1},
        {{VELT_POS_ADJECTIVE, 0, 0, 4}, 2},
        {{VELT_POS_VERB, 0, 0, 0}, 3},
        {{VELT_POS_PRONOUN, VELT_ESP_PERSONAL, 0, 0}, 4},
        {{VELT_POS_PRONOUN, 0, 0, 0}, 5},
        {{VELT_POS_NUMERAL, 0x30000, 0, 0}, 6},
        {{VELT_POS_NUMERAL, VELT_ESP_ORDINAL, 0, 0}, 5},
        {{VELT_POS_NUMERAL, 0, 0, 0}, -1},
        {{VELT_POS_ADVERB, 0, 0, 0}, 7},
        {{VELT_POS_NONE, 0, 0, 0}, 7},
    };
    for (const auto& c : kIndexes)
        EXPECT_EQ(made->BuildLabel(&c.info), c.index) << c.info.category << " " << c.info.flags;
    EXPECT_EQ(made->BuildLabel(nullptr), -1);
    made->Release();
}

TEST(EspTemplate, EveryLayoutCellAsWritten) {
    // Each layout: its number, then its columns from top to bottom, "." an empty cell.
    const char* const kLayouts[] = {
        "0|L0 F0|L1 F1",
        "1|. L6 L7 L8 L9|L4 F0 F1 F2 F3|L5 F4 F5 F6 F7",
        "2|. L6 L7 L8 L9 L10|L4 F0 F1 F2 F3 F8|L5 F4 F5 F6 F7 .",
        "3"
        "|. . . . L22 L23 L24 L25 L26 L27 . . L22 L23 L24 L25 L26 L27 . . L22 L23 L24 L25 L26"
        " L27 . . L22 L23 L24 L25 L26 L27 . L22 L23 L24 L25 L26 L27 . L0 . L1 ."
        "|L11 . L12 L18 F1 F2 F3 F4 F5 F6 L12 L20 F13 F14 F15 F16 F17 F18 L13 L18 F31 F32 F33"
        " F34 F35 F36 L13 L20 F37 F38 F39 F40 F41 F42 L14 F25 F26 F27 F28 F29 F30 L17 F58 F59"
        " F60 F61"
        "|F0 . L12 L19 F7 F8 F9 F10 F11 F12 L12 L21 F19 F20 F21 F22 F23 F24 L13 L19 F43 F44 "
        "F45 F46 F47 F48 L13 L21 F49 F50 F51 F52 F53 F54 L15 . F55 . . F56 . . L16 F57 . .",
        "4|L28 L29 L30 L31 L32 L33 L34|F0 F1 F2 F3 F4 F5 F6",
        "5|. L2 L3|L0 F0 F1|L1 F2 F3",
        "6|L2 F0|L3 F1",
        "7|F0|.",
    };
    const int32_t* r = kEspLayoutTable;
    for (const char* expected : kLayouts) {
        // Fatal on purpose: if the walk is out of step, the column and row counts read next would
        // be ordinary cell data.
        ASSERT_EQ(r[0], VELT_LAYOUT_OPEN);
        const int32_t columns = r[4], rows = r[5];
        std::string text = std::to_string(r[2]);
        r += VELT_LAYOUT_RECORD;
        for (int32_t c = 0; c < columns; ++c) {
            text += "|";
            // The record pointer moves on with each cell and isn't reset, so after columns times
            // rows cells it stands on the next opening record. Layout 1 takes 3 * 5 = 15 cells.
            for (int32_t row = 0; row < rows; ++row, r += VELT_LAYOUT_RECORD) {
                if (row) text += " ";
                text += r[0] == VELT_LAYOUT_FORM    ? "F" + std::to_string(r[2])
                        : r[0] == VELT_LAYOUT_LABEL ? "L" + std::to_string(r[4])
                                                    : std::string(".");
            }
        }
        EXPECT_EQ(text, expected);
    }
    // Reaching the end record right after the eighth layout shows that no further layout or stray
    // cell follows the listed ones.
    EXPECT_EQ(r[0], VELT_LAYOUT_END);
}

// Adds to the Spanish fixture a way to see the enumerator's work as plain strings. Splits turns
// each result into text, and Has looks for one of them, so a test can name the splits it needs and
// ignore the rest.
class EspEnumTest : public EspMorfTest {
protected:
    // The stems and segment patterns of every split of the word, as "stem[pattern]*" (the star
    // for a rewritten stem).
    std::vector<std::string> Splits(const std::string& word) {
        std::vector<std::string> splits;
        CVELT_IEnum* e = nullptr;
        EXPECT_EQ(morf_->EnumForms(word.c_str(), 0, &e), VELT_OK);
        if (!e) return splits;
        // The limit of 500 keeps the test from hanging if Next never reports an end.
        for (int guard = 0; guard < 500; ++guard) {
            tagAnalysisItem items[VELT_ENUMWF_MAX_ITEMS] = {};
            // Set anew for each call because Next receives its address and may change it.
            uint64_t count = VELT_ENUMWF_MAX_ITEMS;
            if (e->Next(items, &count) != VELT_OK) break;
            std::string text;
            for (int k = 0; k < items[0].article.classCount; ++k) {
                // Item 0 lists its segments, and each segment names its text item, both through
                // the low byte of a class number. These numbers start at 1, hence the - 1; a
                // number of 0 would point before the array.
                const tagAnalysisItem& S = items[(items[0].article.classes[k] & 0xFF) - 1];
                const tagAnalysisItem& T = items[(S.article.classes[0] & 0xFF) - 1];
                text += (k ? " " : "") + std::string(T.text) + "[" + S.article.word + "]" +
                        (T.readingBits & VELT_ESP_STEM_REWRITTEN ? "*" : "");
            }
            splits.push_back(text);
        }
        e->Release();
        return splits;
    }
    static bool Has(const std::vector<std::string>& all, const std::string& one) {
        for (const std::string& s : all)
            if (s == one) return true;
        return false;
    }
};

TEST_F(EspEnumTest, RestoresLettersAndTakesAccentsOff) {
    // "sentaos" is "senta" + "os", and the "d" that the ending had dropped is put back, giving
    // "sentad". Such stems carry the plain pattern "%s", whereas "da[%smelo]" spells the pronouns
    // out. For "dámelo" both possible cuts must be offered, after "da" and after "dame", each with
    // the written accent removed.
    const std::vector<std::string> os = Splits("sentaos");
    EXPECT_TRUE(Has(os, "sentad[%s]*"));
    EXPECT_TRUE(Has(os, "sentaos[%s]")); // the unsplit word as written
    EXPECT_TRUE(Has(Splits(EuroText("sentémonos")), "sentemos[%s]*"));
    EXPECT_TRUE(Has(Splits(EuroText("levantámonos")), "levantamos[%s]*"));
    EXPECT_TRUE(Has(Splits(EuroText("dámelo")), "da[%smelo]*"));
    EXPECT_TRUE(Has(Splits(EuroText("dámelo")), "dame[%slo]*"));
}

TEST_F(EspEnumTest, RestoredStemThatWouldReach64LettersDropsTheSplit) {
    CVELT_IEnum* made = nullptr;
    ASSERT_EQ(
        CreateEnumWFEsp(nullptr, &made, chars_, "x", 0, kEspInnerList, nullptr, kEspTrailingList),
        VELT_OK);
    // The cast is needed because RewriteStems is called directly here, on items built by hand, and
    // not by way of Next. The object is still released through the original pointer.
    auto* e = static_cast<CVELT_EnumWFEsp*>(made);
    // Builds the smallest chain that can be rewritten: item 0 points to item 2, the segment, which
    // points to item 3, the text, counting from 1. The trailing number goes into the segment's
    // second piece number.
    const auto items = [](const std::string& stem, uint8_t trailing) {
        std::vector<RawSegment> segments(1);
        segments[0].written = stem + "x";
        segments[0].trailing = trailing;
        segments[0].text = stem;
        segments[0].outside = true;
        std::vector<tagAnalysisItem> raw(3);
        // Built without a morphology: the group is the enumerator's -2 anyway.
        raw[0].article.classCount = 1;
        raw[0].article.classes[0] = 2;
        raw[1].article.classes[0] = 3;
        raw[1].categories = VELT_PART_CLOSER;
        raw[1].pieceNumbers[1] = trailing;
        std::strncpy(raw[2].text, stem.c_str(), 63);
        return raw;
    };
    // The limit counted out: 59 letters and "amos" make 63, which with the terminator fill 64
    // bytes. One letter more makes 64 and leaves no room for the terminator, so RewriteStems
    // answers false instead of cutting the stem.
    std::vector<tagAnalysisItem> fits = items(std::string(59, 'a'), 11);
    EXPECT_TRUE(e->RewriteStems(fits.data(), fits.size()));
    EXPECT_EQ(std::string(fits[2].text), std::string(59, 'a') + "amos");
    std::vector<tagAnalysisItem> over = items(std::string(60, 'a'), 11);
    EXPECT_FALSE(e->RewriteStems(over.data(), over.size()));
    made->Release();
}

TEST(EspAccentHelpers, SyllablesAccentsAndEndings) {
    // The accent is a position counted from 0, with -1 for none: "sentémonos" gives 4.
    // Neighbouring vowels may share a syllable, as in "ciudad" with 2, but a written accent on the
    // weak one parts them: "iamos" has 2 and "íamos" 3. Strong vowels stay apart, so "aeo" has 3.
    // Without a vowel the count is 0.
    const struct {
        const char* word;
        int32_t syllables, accent;
    } kCases[] = {
        {"da", 1, -1},    {"dame", 2, -1},    {"dámelo", 3, 1}, {"íamos", 3, 0},
        {"iamos", 2, -1}, {"cuidado", 3, -1}, {"leer", 2, -1},  {"sentémonos", 4, 4},
        {"país", 2, 2},   {"ley", 1, -1},     {"", 0, -1},      {"prst", 0, -1},
        {"aeo", 3, -1},   {"ciudad", 2, -1},  {"ú", 1, 0},
    };
    CVELT_IChar* chars = nullptr;
    ASSERT_EQ(CreateCharEsp(nullptr, &chars, 1034), VELT_OK);
    for (const auto& c : kCases) {
        const std::string w = EuroText(c.word);
        // The count must be the same with the character table and without it, so callers may pass
        // null for the table.
        EXPECT_EQ(CountSyllables(w.c_str(), chars), c.syllables) << c.word;
        EXPECT_EQ(CountSyllables(w.c_str(), nullptr), c.syllables) << c.word;
        EXPECT_EQ(AccentPosition(w.c_str()), c.accent) << c.word;
    }
    chars->Release();
    EXPECT_EQ(CountSyllables(nullptr, nullptr), 0);
    EXPECT_EQ(AccentPosition(nullptr), -1);
    // An ending may be the whole text, and a text shorter than the ending gives 0.
    EXPECT_EQ(TextEndsWith("capaz", "az"), 1);
    EXPECT_EQ(TextEndsWith("az", "az"), 1);
    EXPECT_EQ(TextEndsWith("z", "az"), 0);
    EXPECT_EQ(TextEndsWith("capa", "az"), 0);
    EXPECT_EQ(TextEndsWith(nullptr, "az"), 0);
}

// Runs FinishAnalysis on a single hand-made segment and reduces the outcome to a number: 1 when a
// reading is kept, 0 when all are refused. A failed call gives the negated error code, which keeps
// an error apart from a plain refusal.
class FinishEspTest : public EspMorfTest {
protected:
    // One segment: the word as written with its trailing pronoun, the verb reading.
    int Finish(const std::string& written, uint8_t trailing, _VELT_Article article,
               const std::string& text, int16_t form, bool outside = false) {
        RawSegment s;
        s.written = EuroText(written);
        s.trailing = trailing;
        s.article = article;
        s.text = EuroText(text);
        s.form = form;
        // This mark outweighs the article: "xlo" passes with the noun "casa" when it is set, while
        // "casalo" with the same noun and no mark is refused.
        s.outside = outside;
        std::vector<tagAnalysisItem> items = RawItems(morf_, {s}, {}, {"-", "."});
        std::vector<tagAnalysisItem> out(8);
        // Goes in as the room in the output, 8 items, and comes back as the number written, so 0
        // after a successful call means that nothing was accepted.
        int32_t capacity = static_cast<int32_t>(out.size());
        const tagVELTErrorCode rc = morf_->FinishAnalysis(items.data(), 3, out.data(), &capacity);
        if (rc != VELT_OK) return -rc;
        return capacity > 0 ? 1 : 0;
    }
};

TEST_F(FinishEspTest, AccentRules) {
    const _VELT_Article dar = MakeArticle("d", {100}), sentar = MakeArticle("sent", {100}),
                        capaz = MakeArticle("capaz", {100}), casa = MakeArticle("cas", {0});
    // Each row gives the written word, the number of its pronoun ending (7 for "lo", 15 for
    // "selo", 24 for "melo"), the verb form left without it and that form's number. Rows are best
    // read in pairs: "dámelo" passes and "damelo" fails by the accent alone; "sentalo" passes as
    // form 0 where "sentaslo", form 2, fails; "capazlo" is also form 2 but is let through by its
    // "az".
    const struct {
        const char* written;
        uint8_t trailing;
        _VELT_Article article;
        const char* text;
        int16_t form;
        int accepted;
    } kCases[] = {
        {"casalo", 7, casa, "casa", 0, 0},              // not a verb
        {"dámelo", 24, dar, "da", 3, 1},                // two pronouns, accent on the third nucleus
        {"damelo", 24, dar, "da", 3, 0},                // rule 5: no accent
        {"sentandóselo", 15, sentar, "sentando", 1, 0}, // rule 6: three nuclei, no bare form
        {"daseló", 15, dar, "da", 3, 0},                // rule 5: the accent on the last nucleus
        {"séntaselo", 15, sentar, "senta", 3, 1},       // four nuclei, strict
        {"séntarselo", 15, sentar, "sentar", 0, 0},     // rule 7: four nuclei, only form 0
        {"sentásselo", 15, sentar, "sentas", 2, 0},     // rule 6: three nuclei, no bare form
        {"dáme", 2, dar, "da", 3, 0},                   // rule 4: one syllable is not strict
        {"sentalo", 7, sentar, "sentar", 0, 1},         // rule 3: form 0
        {"sentadlo", 7, sentar, "sentad", 56, 1},       // form 56
        {"sentaslo", 7, sentar, "sentas", 2, 0},        // rule 3: another form, no accent
        {"dalo", 7, dar, "da", 3, 1},                   // one syllable
        {"capazlo", 7, capaz, "capaz", 2, 1},           // "az"
        {"séntemonos", 4, sentar, "sentemos", 40, 0},   // rule 4: l is 4
        {"sentémonos", 12, sentar, "sentemos", 40, 1},  // rule 4: three nuclei, strict
        {"séntémonos", 12, sentar, "sentemos", 40, 0},  // two written accents
        {"séntalo", 7, MakeArticle("sént", {100}), "s\xC3nta", 3, 0}, // accents differ
    };
    for (const auto& c : kCases)
        EXPECT_EQ(Finish(c.written, c.trailing, c.article, c.text, c.form), c.accepted)
            << c.written;
    // A stem without paradigm reading passes.
    EXPECT_EQ(Finish("xlo", 7, casa, "x", 0, true), 1);
}

} // namespace
} // namespace velt::test
