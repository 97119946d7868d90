/*
 * Checks the label table and the class-number handling that the Cyrillic languages share. The
 * first tests need no fixture: they compare the table with its UTF-8 copy, map language ids to
 * columns and try the bounded formatter. The fixture tests then follow an article both ways, from
 * class numbers to category and flags and back, and do the same for the capitals stored in those
 * numbers. The last group turns labels into codes and flags into readable descriptions, including
 * short buffers and failing allocations. Expected texts are written in UTF-8 and converted, since
 * the library works with 8-bit code pages.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "testsupport/rus_fixture.h"
#include "testsupport/faultseam.h"

namespace velt::test {
namespace {

// The label table as it reads, in UTF-8: English, Russian, Ukrainian, German.
const char* const kLabels[VELT_CYR_LABEL_ROWS][VELT_CYR_LABEL_COLUMNS] = {
    {"noun", "существительное", "іменник", "Substantiv"},
    {"adjective", "прилагательное", "прикметник", "Adjektiv"},
    {"verb", "глагол", "дієслово", "Verb"},
    {"%s verb", "глагол %s вида", "дієслово %s виду", "Verb %s"},
    {"", "(что сделать?)", "(що зробити?)", ""},
    {"", "(что делать?)", "(що робити?)", ""},
    {"perfective", "совершенного", "доконаного", "des vollendeten Aspekt"},
    {"imperfective", "несовершенного", "недоконаного", "des unvollendeten Aspekt"},
    {"invariable", "неизменяемое", "незмінюване", "beugungslos"},
    {"preposition", "предлог", "прийменник", "Präposition"},
    {"pronoun", "местоимение", "займенник", "Pronomen"},
    {"numeral", "числительное", "числівник", "Zahlwort"},
    {"abbreviation", "сокращение с точкой", "скорочення з крапкою", "Abkürzung"},
    {"animate", "одушевленное", "істота,", "Belebt"},
    {"inanimate", "неодушевленное", "неістота,", "Unbelebt"},
    {"substantivized", "субстантивированное", "субстантивоване", "Substantiviertes"},
    {"masculine", "мужского", "чоловічого", "Maskulinum"},
    {"feminine", "женского", "жіночого", "Femininum"},
    {"neuter", "среднего", "середнього", "Neutrum"},
    {", %s", " %s рода", " %s роду", ", %s"},
    {", %s and %s", " %s и %s рода", " %s і %s роду", ", %s Und %s"},
    {"qualitative", "качественное", "якісний", "qualitatives"},
    {"relative", "относительное", "відносний", "Relatives"},
    {"quantitative", "количественное", "кількісний", "Grundzahlwort"},
    {"ordinal", "порядковое", "порядковий", "Ordinalzahlwort"},
    {"collective", "собирательное", "збірний", "Sammelwort"},
    {"personal", "личное", "особовий", "personal"},
    {"pronominal adjective", "местоимение-прилагательное", "займенник-прикметник",
     "Adjectif pronominal"},
    {"noun, surname", "существительное, фамилия", "іменник, прізвище", "Nachname"},
    {"adverb", "наречие", "прислівник", "Adverb"},
    {"conjunction", "союз", "сполучник", "Konjunktion"},
    {"particle", "частица", "частка", "Partikel"},
    {"interjection", "междометие", "вигук", "Interjektion"},
    {"n", "сущ", "ім", "s"},
    {"adj", "прил", "прикм", "adj"},
    {"v", "гл", "д", "v"},
    {"pf", "сов", "док", "voll"},
    {"impf", "несов", "недок", "unvoll"},
    {"invar", "неизм", "незм", "beug"},
    {"adv", "нареч", "присл", "adv"},
    {"conj", "союз", "спол", "konj"},
    {"part", "част", "частка", "part"},
    {"int", "межд", "вигук", "Int"},
    {"prep", "предл", "прийм", "präp"},
    {"pron", "мест", "займ", "pron"},
    {"num", "числ", "числ", "num"},
    {"abbr", "сокр", "скор", "abbr"},
    {"n", "сущ", "ім", "s"},
    {"m", "м", "м", "m"},
    {"f", "ж", "ж", "f"},
    {"neut", "ср", "ср", "neut"},
    {"m,f", "м,ж", "м,ж", "m,f"},
    {"f,m", "ж,м", "ж,м", "m,f"},
    {"m,neut", "м,ср", "м,ср", "m,neut"},
    {"pl", "мн.ч.", "мн.ч.", "pl"},
    {"pf, impf", "сов,несов", "сов,несов", "pf, impf"},
    {"impf, pf", "несов,сов", "несов,сов", "impf, pf"},
    {"pron refl", "мест возвр", "мест возвр", "pron refl"},
    {"pron-adv", "мест нареч", "мест нареч", "pron-adv"},
    {"num card", "числ колич", "числ колич", "num card"},
    {"num ord", "числ порядк", "числ порядк", "num ord"},
    {"num coll", "числ собир", "числ собир", "num coll"},
};

// The expected array takes its size from the table's own constants, so a surplus row or column
// here does not compile.
TEST(CyrLabelTable, EveryCellIsByteExact) {
    for (int row = 0; row < VELT_CYR_LABEL_ROWS; ++row)
        for (int column = 0; column < VELT_CYR_LABEL_COLUMNS; ++column) {
            // The column decides the code page, because the same high byte means different
            // letters: 0xE4 is "ä" in the Latin page but "д" in the Cyrillic one.
            const bool cyrillic = column == VELT_CYR_RUSSIAN || column == VELT_CYR_UKRAINIAN;
            EXPECT_EQ(std::string(CyrLabelTable[row][column]),
                      ToCodePage(kLabels[row][column], cyrillic))
                << "row " << row << " column " << column;
        }
}

// The primary language is the low ten bits of the id: 1049 is 1024 + 25, so 1049 and 25 share a
// column, as do 1031 and 2055, which both leave 7. Ids without a column of their own, such as 1036
// or 0, fall back to English.
TEST(CyrLabelTable, ColumnsByPrimaryLanguage) {
    const struct {
        uint16_t langId;
        int32_t column;
    } cases[] = {{1049, VELT_CYR_RUSSIAN}, {25, VELT_CYR_RUSSIAN},  {1058, VELT_CYR_UKRAINIAN},
                 {1031, VELT_CYR_GERMAN},  {2055, VELT_CYR_GERMAN}, {1033, VELT_CYR_ENGLISH},
                 {1036, VELT_CYR_ENGLISH}, {0, VELT_CYR_ENGLISH}};
    for (const auto& c : cases)
        EXPECT_EQ(CyrLabelColumnOf(c.langId), c.column) << c.langId;
}

TEST(FormatStringBounded, CutsTerminatesAndRefuses) {
    char out[8];
    EXPECT_EQ(FormatStringBounded(out, sizeof out, "%s-%d", "ab", 12), VELT_S_OK);
    EXPECT_STREQ(out, "ab-12");
    // The fill makes writes past the given size visible: with size 5 the call may store four
    // letters and the terminator, so out[5] must still be '#'.
    std::memset(out, '#', sizeof out);
    EXPECT_EQ(FormatStringBounded(out, 5, "%s", "abcdefg"), VELT_STRSAFE_E_INSUFFICIENT_BUFFER);
    EXPECT_STREQ(out, "abcd");
    EXPECT_EQ(out[5], '#');
    // A size of 0 has no room even for the terminator, so it is refused as a bad parameter and not
    // treated as a cut. The size 2147483648 is refused in the same way, being one above the
    // largest signed 32-bit value.
    EXPECT_EQ(FormatStringBounded(out, 0, "%s", "a"), VELT_STRSAFE_E_INVALID_PARAMETER);
    EXPECT_EQ(out[0], 'a');
    EXPECT_EQ(FormatStringBounded(out, 2147483648u, "%s", "a"), VELT_STRSAFE_E_INVALID_PARAMETER);
    // With size 1 just the terminator fits: the result is an empty string and the code for a cut,
    // not for a bad parameter.
    EXPECT_EQ(FormatStringBounded(out, 1, "%s", "a"), VELT_STRSAFE_E_INSUFFICIENT_BUFFER);
    EXPECT_STREQ(out, "");
}

// Gives the tests helpers around the Russian morphology object morf_, which stands in for the
// Cyrillic base class. The article goes into Info by value, so whatever the call stores in it is
// lost to the caller; a test that wants to see such a change has to call the method itself.
class MorfCyrTest : public RusMorfTest {
protected:
    // The Cyrillic base's answer (the Russian morphology refines it).
    tagArticleInfo Info(_VELT_Article article) {
        // The 99s make a field that the call forgets to write show up as a wrong value instead of
        // a lucky zero.
        tagArticleInfo info = {99, 99, 99, 99};
        // The qualified name switches off virtual dispatch; a plain call would run the Russian
        // override and test the refined answer.
        EXPECT_EQ(morf_->CVELT_MorfCyr::GetArticleInfo(&article, &info), VELT_OK);
        return info;
    }
    // Copies just the classCount numbers in use, so a trailing number that was dropped shows as a
    // shorter vector and leftovers behind the count are ignored.
    std::vector<int16_t> Classes(const _VELT_Article& article) {
        return std::vector<int16_t>(article.classes, article.classes + article.classCount);
    }
    // Description and short label in the LANGID's column, as UTF-8.
    std::pair<std::string, std::string> Describe(const tagArticleInfo& info, uint16_t langId) {
        char text[200];
        char label[40];
        // With no zero byte in the buffers beforehand, the strings read below can end just where
        // the call has put a terminator.
        std::memset(text, '#', sizeof text);
        std::memset(label, '#', sizeof label);
        EXPECT_EQ(
            morf_->DescribeArticle(nullptr, &info, langId, text, label, sizeof text, sizeof label),
            VELT_OK);
        // Decoding must follow the column that was really used, so it asks the same function
        // instead of testing the id.
        const bool cyrillic = CyrLabelColumnOf(langId) == VELT_CYR_RUSSIAN ||
                              CyrLabelColumnOf(langId) == VELT_CYR_UKRAINIAN;
        return {FromCodePage(text, cyrillic), FromCodePage(label, cyrillic)};
    }
    // Turns 8-bit text into UTF-8. In the Cyrillic page the bytes from 0xC0 run in step with
    // U+0410 onwards, and the three Ukrainian letters outside that run are mapped one by one. Byte
    // 0xF1 becomes 0x410 + 0x31 = 0x441, "с", written as 0xD1 0x81. In the Latin case the byte
    // value is itself the code point.
    static std::string FromCodePage(const std::string& bytes, bool cyrillic) {
        std::string out;
        for (const char ch : bytes) {
            // Where char is signed, a high byte would widen to a huge number; going through
            // uint8_t keeps it within 0 to 255.
            const uint8_t b = static_cast<uint8_t>(ch);
            uint32_t c = b;
            if (cyrillic && b >= 0xC0) c = 0x410 + (b - 0xC0);
            if (cyrillic && b == 0xB3) c = 0x456;
            if (cyrillic && b == 0xBF) c = 0x457;
            if (cyrillic && b == 0xBA) c = 0x454;
            if (c < 0x80) {
                out += static_cast<char>(c);
            } else {
                // Two bytes are enough, as the largest code point made here is 0x457 and the
                // two-byte form reaches 0x7FF.
                out += static_cast<char>(0xC0 | (c >> 6));
                out += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
        return out;
    }
};

// The first class number selects the group, and for nouns the fourth and fifth carry gender and
// animacy. In {1, 0, 0, 3, 4} the fourth number 3 moves up four bits to 0x30, masculine and
// feminine, and the fifth number 4 leaves animate (0x4) alone. Without a fifth number the animacy
// is open and both bits, 0xC, are set.
TEST_F(MorfCyrTest, ArticleInfoPerGroup) {
    Load(true); // group 5 holds 500-519
    const struct {
        const char* name;
        _VELT_Article article;
        int32_t category;
        uint32_t flags;
        uint32_t further;
    } cases[] = {
        {"noun, masculine", RusArticle("лес", {1, 0, 0, 1}), 0, 0x10 | 0xC, 0},
        {"noun, animate by 5th", RusArticle("кот", {1, 0, 0, 3, 4}), 0, 0x30 | 0x4, 0},
        {"noun, three numbers", RusArticle("рук", {0, 0, 0}), 0, 0xC, 0},
        {"adjective", RusArticle("бел", {300, 0, 0}), 1, 0, 0},
        {"adjective as inanimate noun", RusArticle("бел", {300, 0, 0, 1}), 0, 0x88, 0},
        {"adjective as animate noun", RusArticle("бел", {300, 0, 0, 2}), 0, 0x84, 0},
        {"preposition", RusArticle("в", {480}), 6, 0, 0},
        {"interjection", RusArticle("ах", {500}), 9, 0, 0},
        {"invariable 502", RusArticle("x", {502}), 12, 0, 0},
        {"adverb 503", RusArticle("x", {503}), 3, 0, 0},
        {"adverb 507", RusArticle("x", {507}), 3, 0x10000000, 0},
        {"adverb 508", RusArticle("x", {508}), 3, 0x20000000, 0},
        {"code 15", RusArticle("x", {511}), 15, 0, 0},
        {"conjunction", RusArticle("и", {512}), 7, 0, 0},
        {"particle", RusArticle("же", {515}), 10, 0, 0},
        {"code 16", RusArticle("x", {516}), 16, 0, 0},
        {"code 17", RusArticle("x", {518}), 17, 0, 0},
        {"519 invariable", RusArticle("x", {519}), 12, 0, 0},
        {"pronoun adjective as noun", RusArticle("x", {530, 0, 0, 2}), 4, 0x8000 | 0x84, 0},
        {"personal pronoun", RusArticle("он", {540, 0, 0, 1 | 16 | 32}), 4,
         0x4000 | 0x10 | 0x400 | 0x4, 0x200},
        {"personal pronoun, plural", RusArticle("мы", {540, 0, 0, 8}), 4, 0x4000 | 0x800 | 0x8, 0},
        {"personal pronoun, no marks", RusArticle("я", {541}), 4, 0x4000, 0},
        {"ordinal", RusArticle("x", {545, 0, 0, 1}), 5, 0x20000 | 0x88, 0},
        {"quantitative", RusArticle("x", {550}), 5, 0x10000, 0},
        {"collective", RusArticle("x", {580}), 5, 0x40000, 0},
        {"imperfective verb", RusArticle("мы", {601, 0, 0, 3}), 2, 0x200 | 0x100000, 0x400},
        {"perfective verb", RusArticle("пойд", {800}), 2, 0x100, 0},
        {"abbreviation", RusArticle("т", {997}), 13, 0, 0},
        {"group 6", RusArticle("x", {520}), -1, 0, 0},
        {"no group", RusArticle("x", {2000}), -1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const tagArticleInfo info = Info(c.article);
        EXPECT_EQ(info.category, c.category);
        EXPECT_EQ(info.flags, c.flags);
        EXPECT_EQ(info.further, c.further);
        // This field must be cleared in each row, also where no group fits and the category is -1.
        EXPECT_EQ(info.extra, 0u);
    }
    _VELT_Article article = RusArticle("лес", {1, 0, 0});
    // A wrong group is planted so that the check below can tell a freshly computed group from one
    // left alone.
    article.groupIndex = 77;
    (void)Info(article);
    // Called directly and not through Info, whose by-value copy would hide the stored group.
    tagArticleInfo info;
    ASSERT_EQ(morf_->CVELT_MorfCyr::GetArticleInfo(&article, &info), VELT_OK);
    EXPECT_EQ(article.groupIndex, 0); // the group is stored
}

// The reverse direction: old marks are cleared before new ones go in. Feminine inanimate turns {0,
// 0, 0, 1, 4} into {0, 0, 0, 2}, the fifth number vanishing once it is zero. Without info the
// marks are just removed and the other bits survive: 0x27 becomes 0x20 and 0x1C becomes 0x18.
// Groups other than nouns, adjectives and verbs stay unchanged, as the {480, 5} row shows.
TEST_F(MorfCyrTest, SetArticleInfoWritesTheClassNumbers) {
    const tagArticleInfo feminine = {0, 0x20 | 0x8, 0, 0};
    const tagArticleInfo animateM = {0, 0x10 | 0x4, 0, 0};
    // No gender bit is stored as 7, all three genders, and both animacy bits together need no
    // fifth number.
    const tagArticleInfo noGender = {0, 0xC, 0, 0};
    const tagArticleInfo asNoun = {0, 0x4 | 0x8, 0, 0};
    // The category outranks the flags: although the animate bit is set, category 1 leaves an
    // adjective without noun marks.
    const tagArticleInfo adjective = {1, 0x4, 0, 0};
    const tagArticleInfo verbMark = {2, 0x100000, 0, 0};
    const struct {
        const char* name;
        _VELT_Article article;
        const tagArticleInfo* info;
        std::vector<int16_t> classes;
    } cases[] = {
        {"noun feminine", RusArticle("рук", {0, 0, 0, 1, 4}), &feminine, {0, 0, 0, 2}},
        {"noun animate: 5th bit 2", RusArticle("кот", {1, 0, 0}), &animateM, {1, 0, 0, 1, 4}},
        {"noun animate already", RusArticle("кот", {1, 0, 0, 0, 4}), &animateM, {1, 0, 0, 1, 4}},
        {"noun without gender: 7", RusArticle("рук", {0, 0, 0}), &noGender, {0, 0, 0, 7}},
        {"noun, no info", RusArticle("рук", {0, 0, 0, 0x27, 0x1C}), nullptr, {0, 0, 0, 0x20, 0x18}},
        {"adjective as noun", RusArticle("бел", {300, 0, 0}), &asNoun, {300, 0, 0, 3}},
        {"adjective", RusArticle("бел", {300, 0, 0, 3}), &adjective, {300, 0, 0}},
        {"adjective, no info", RusArticle("бел", {300, 0, 0, 7}), nullptr, {300, 0, 0, 4}},
        {"verb mark", RusArticle("мы", {601, 0, 0}), &verbMark, {601, 0, 0, 1}},
        {"verb, no mark", RusArticle("мы", {601, 0, 0, 3}), &adjective, {601, 0, 0, 2}},
        {"verb, no info", RusArticle("мы", {801, 0, 0, 3}), nullptr, {801, 0, 0}},
        {"other group", RusArticle("в", {480, 5}), &feminine, {480, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The call edits the article in place, so it works on a copy of the const row.
        _VELT_Article article = c.article;
        EXPECT_EQ(morf_->SetArticleInfo(&article, c.info), VELT_OK);
        EXPECT_EQ(Classes(article), c.classes);
    }
}

TEST_F(MorfCyrTest, CasePatternsStoredAndReadBack) {
    // Capitals at letters 0, 2 and 9 of a 10-letter noun with a hyphen and an apostrophe.
    const std::string word = RusText("аб-в'гдежзи");
    tagCasePattern mixed = {};
    ASSERT_EQ(chars_->GetCasePattern(RusText("Аб-В'гдежзИ").c_str(), &mixed), VELT_OK);
    // Kind 3 is a mixed pattern, the one that needs a bitmap; kinds 1 (first letter capital) and 2
    // (all capitals) are stored as a bare number.
    ASSERT_EQ(mixed.kind, 3);
    _VELT_Article noun = MakeArticle(word, {1, 0, 0, 1});
    // Bitmap bits count letters and skip the hyphen and the apostrophe. The capitals are letters
    // 0, 2 and 8, which gives 0x05 in the first number and bit 0 of the second. The kind sits in
    // bits 3 and 4 of the fifth number, above the animacy bit.
    ASSERT_EQ(morf_->SetArticleCasePattern(&noun, &mixed), VELT_OK);
    // 5 numbers, then 9 letters with bits: two bitmap numbers, both with a capital.
    EXPECT_EQ(Classes(noun), (std::vector<int16_t>{1, 0, 0, 1, 3 << 3, 0x05, 0x01}));
    tagCasePattern back = {};
    ASSERT_EQ(morf_->GetArticleCasePattern(&noun, &back), VELT_OK);
    EXPECT_EQ(back.kind, 3);
    EXPECT_EQ(back.length, mixed.length);
    // Reading back works by character, not by letter, so the marks take up positions again; the
    // low two bits hold the case of a letter.
    for (size_t i = 0; i < word.size(); ++i)
        EXPECT_EQ(back.classes[i] & 3, mixed.classes[i] & 3) << i;
    EXPECT_EQ(back.classes[2], 16); // the hyphen
    EXPECT_EQ(back.classes[4], 8);  // the apostrophe

    // Capitals only at the start: the trailing bitmap number without a capital is dropped.
    tagCasePattern early = {};
    ASSERT_EQ(chars_->GetCasePattern(RusText("аБвгдежзикл").c_str(), &early), VELT_OK);
    noun = MakeArticle(RusText("абвгдежзикл"), {1, 0, 0, 1});
    // Eleven letters would need two bitmap numbers, but the capital is letter 1, so 0x02 is kept
    // and the empty second number is not.
    ASSERT_EQ(morf_->SetArticleCasePattern(&noun, &early), VELT_OK);
    EXPECT_EQ(Classes(noun), (std::vector<int16_t>{1, 0, 0, 1, 3 << 3, 0x02}));

    // A stored bitmap longer than the word reads back over the word only.
    _VELT_Article longer = MakeArticle(RusText("абв"), {1, 0, 0, 0, 3 << 3, 0xFF, 0xFF, 0xFF});
    // The result object still holds the longer pattern read before. The length must shrink to the
    // three letters of this word, and the entry just behind them must read 0.
    ASSERT_EQ(morf_->GetArticleCasePattern(&longer, &back), VELT_OK);
    EXPECT_EQ(back.kind, 3);
    EXPECT_EQ(back.length, 3);
    EXPECT_EQ(back.classes[3], 0);

    // Kinds 1 and 2 on an adjective (bits 2-3 of the 4th), kept apart from its noun bits.
    tagCasePattern capital = {};
    ASSERT_EQ(chars_->GetCasePattern(RusText("Бел").c_str(), &capital), VELT_OK);
    _VELT_Article adjective = RusArticle("бел", {300, 0, 0, 2});
    // Kind 1 lands at value 4 beside the noun bits, so the fourth number goes from 2 to 6.
    ASSERT_EQ(morf_->SetArticleCasePattern(&adjective, &capital), VELT_OK);
    EXPECT_EQ(Classes(adjective), (std::vector<int16_t>{300, 0, 0, 2 | 1 << 2}));
    tagCasePattern upper = {};
    ASSERT_EQ(chars_->GetCasePattern(RusText("БЕЛ").c_str(), &upper), VELT_OK);
    // The old kind is replaced, not merged: 6 becomes 10, where joining the bits would give 14.
    ASSERT_EQ(morf_->SetArticleCasePattern(&adjective, &upper), VELT_OK);
    EXPECT_EQ(Classes(adjective), (std::vector<int16_t>{300, 0, 0, 2 | 2 << 2}));
    ASSERT_EQ(morf_->GetArticleCasePattern(&adjective, &back), VELT_OK);
    EXPECT_EQ(back.kind, 2);
    EXPECT_EQ(back.length, 3);

    // An abbreviation: kind bits 3 read as empty, a mixed pattern is stored as kind 0.
    _VELT_Article abbreviation = RusArticle("тд", {997, 3});
    // An abbreviation keeps its kind in the low bits of the second number, and there is no place
    // for a bitmap. The value 3 is therefore read as no pattern, with length 0.
    ASSERT_EQ(morf_->GetArticleCasePattern(&abbreviation, &back), VELT_OK);
    EXPECT_EQ(back.kind, 0);
    EXPECT_EQ(back.length, 0);
    tagCasePattern mixedShort = {};
    ASSERT_EQ(chars_->GetCasePattern(RusText("тД").c_str(), &mixedShort), VELT_OK);
    abbreviation = RusArticle("тд", {997, 1});
    // Storing kind 0 leaves the second number at zero, so it is removed and the 1 that stood there
    // is gone.
    ASSERT_EQ(morf_->SetArticleCasePattern(&abbreviation, &mixedShort), VELT_OK);
    EXPECT_EQ(Classes(abbreviation), (std::vector<int16_t>{997}));
    // The pattern was taken from a three-letter word and the article has two letters; this works
    // because for kind 1 just the kind is stored.
    ASSERT_EQ(morf_->SetArticleCasePattern(&abbreviation, &capital), VELT_OK);
    EXPECT_EQ(Classes(abbreviation), (std::vector<int16_t>{997, 1}));

    // Other groups are left as they are; a 63-letter word fills eight bitmap numbers.
    _VELT_Article verb = RusArticle("мы", {601, 0, 0, 1});
    // A verb has no room for a case pattern, yet the call still answers VELT_OK and changes
    // nothing.
    ASSERT_EQ(morf_->SetArticleCasePattern(&verb, &mixed), VELT_OK);
    EXPECT_EQ(Classes(verb), (std::vector<int16_t>{601, 0, 0, 1}));
    tagCasePattern all = {};
    const std::string huge(63, '\xA0');
    // Byte 0x80 acts as the capital of 0xA0, as in code page 866. One small letter at index 1
    // makes the pattern mixed; with capitals throughout it would be kind 2 and produce no bitmap.
    std::string upperHuge(63, '\x80');
    upperHuge[1] = '\xA0';
    ASSERT_EQ(chars_->GetCasePattern(upperHuge.c_str(), &all), VELT_OK);
    _VELT_Article big = MakeArticle(huge, {1, 0, 0, 0});
    ASSERT_EQ(morf_->SetArticleCasePattern(&big, &all), VELT_OK);
    // Five leading numbers plus eight bitmap numbers make 13, as 63 letters at eight per number
    // fill seven and leave seven letters over.
    EXPECT_EQ(big.classCount, 13);
    // All bits but bit 1, the small letter, are set. The value stays a positive 253 and is not
    // sign-extended from a byte.
    EXPECT_EQ(big.classes[5], static_cast<int16_t>(0xFD));
    // The last number covers letters 56 to 62, so its top bit stays clear.
    EXPECT_EQ(big.classes[12], 0x7F);
}

// Short labels are looked up in the Russian, English and German columns; a full word such as
// "Substantiv" is not found. For gender the sign tells the column: "м" gives -4096 and "m" gives
// 4096. Elsewhere both languages can share a code, as "v" and "гл" do with -1. Since -1 is also
// what a failed search stores, the return code must be read before the number.
TEST_F(MorfCyrTest, ClassLabelsParse) {
    const struct {
        const char* label;
        tagVELTErrorCode result;
        int16_t code;
    } cases[] = {
        {"м", VELT_OK, -4096},
        {"m", VELT_OK, 4096},
        {"pron refl", VELT_OK, -12},
        {"мест возвр", VELT_OK, -12},
        {"v", VELT_OK, -1},
        {"гл", VELT_OK, -1},
        {"сущ", VELT_OK, 0},
        {"n", VELT_OK, 0},
        {"adj", VELT_OK, 1},
        {"сов", VELT_OK, 17},
        {"impf", VELT_OK, 16},
        {"союз", VELT_OK, 8},
        {"ж,м", VELT_OK, -0x3000},
        {"neut", VELT_OK, 0x4000},
        {"mn", VELT_E_NO_INFORMATION, -1},
        {"num card", VELT_OK, 13},
        {"числ порядк", VELT_OK, -14},
        {"pl", VELT_OK, 0},
        {"Substantiv", VELT_E_NO_INFORMATION, -1},
        {"voll", VELT_OK, 17},
        {"präp", VELT_OK, 2},
        {"ім", VELT_E_NO_INFORMATION, -1}, // the Ukrainian column is not searched
        {"", VELT_E_NO_INFORMATION, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // "präp" is the one row with a letter outside ASCII that is not Cyrillic, so it alone goes
        // through the Latin page.
        const bool latin = std::string(c.label) == "präp";
        const std::string label = latin ? ToCodePage(c.label, false) : RusText(c.label);
        // The labels are 8-bit texts of the table: Russian ones in code page 1251.
        const std::string bytes = latin ? label : ToCodePage(c.label, true);
        // The start value 99 is no valid outcome here and shows that the code is written on
        // failure too.
        int16_t code = 99;
        EXPECT_EQ(morf_->ParseClassLabel(bytes.c_str(), static_cast<int16_t>(bytes.size()), &code),
                  c.result);
        EXPECT_EQ(code, c.code);
    }
    int16_t code = 99;
    // A null label is refused although the length is 1, and the output is still reset to -1.
    EXPECT_EQ(morf_->ParseClassLabel(nullptr, 1, &code), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(code, -1);
    // The length decides: "mx" cut to one letter is "m".
    EXPECT_EQ(morf_->ParseClassLabel("mx", 1, &code), VELT_OK);
    EXPECT_EQ(code, 4096);
}

// Word order and wording depend on the column: Russian puts animacy before the noun and gender
// after it, German lists all after the noun. Marks that say nothing are left out, so three genders
// with open animacy give plain "существительное". The surname row has a masculine bit, yet its
// text names no gender. Aspect changes the short label as well: a perfective verb reads "pf", a
// verb without aspect "v".
TEST_F(MorfCyrTest, DescriptionsInFourColumns) {
    const tagArticleInfo animateM = {0, 0x10 | 0x4, 0, 0};
    const tagArticleInfo inanimateMF = {0, 0x10 | 0x20 | 0x8, 0, 0};
    const tagArticleInfo allGenders = {0, 0x70 | 0xC, 0, 0};
    const tagArticleInfo surname = {0, 0x80000 | 0x10, 0, 0};
    const tagArticleInfo personal = {4, 0x4000, 0, 0};
    const tagArticleInfo pronominal = {4, 0x8000, 0, 0};
    const tagArticleInfo perfective = {2, 0x100, 0, 0};
    const tagArticleInfo verb = {2, 0, 0, 0};
    const tagArticleInfo qualitative = {1, 0x1000, 0, 0};
    const tagArticleInfo ordinal = {5, 0x20000, 0, 0};
    const tagArticleInfo numeral = {5, 0, 0, 0};
    const tagArticleInfo adverb = {3, 0, 0, 0};
    const tagArticleInfo none = {-1, 0, 0, 0};
    const struct {
        const tagArticleInfo* info;
        uint16_t langId;
        const char* text;
        const char* label;
    } cases[] = {
        {&animateM, 1049, "одушевленное существительное мужского рода", "сущ"},
        {&animateM, 25, "одушевленное существительное мужского рода", "сущ"},
        {&animateM, 1033, "animate noun, masculine", "n"},
        {&animateM, 1036, "animate noun, masculine", "n"},
        {&animateM, 1031, "Substantiv, Belebt, Maskulinum", "s"},
        {&animateM, 1058, "істота, іменник чоловічого роду", "ім"},
        {&inanimateMF, 1049, "неодушевленное существительное мужского и женского рода", "сущ"},
        {&inanimateMF, 1033, "inanimate noun, masculine and feminine", "n"},
        {&allGenders, 1049, "существительное", "сущ"},
        {&surname, 1049, "существительное, фамилия", "сущ"},
        {&personal, 1031, "personalpronomen", "pron"},
        {&personal, 1049, "личное местоимение", "мест"},
        {&pronominal, 1049, "местоимение-прилагательное", "мест"},
        {&perfective, 1049, "глагол совершенного вида (что сделать?)", "сов"},
        {&perfective, 1033, "perfective verb", "pf"},
        {&verb, 1033, "verb", "v"},
        {&qualitative, 1049, "качественное прилагательное", "прил"},
        {&ordinal, 1049, "порядковое числительное", "числ"},
        {&ordinal, 1031, "Ordinalzahlwort", "num"},
        {&numeral, 1033, "numeral", "num"},
        {&adverb, 1049, "наречие", "нареч"},
        {&none, 1049, "неизменяемое", "неизм"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto [text, label] = Describe(*c.info, c.langId);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(label, c.label);
    }
}

TEST_F(MorfCyrTest, DescriptionsAreCutNeverOverrun) {
    const tagArticleInfo animateM = {0, 0x10 | 0x4, 0, 0};
    char text[8];
    char label[3];
    std::memset(text, '#', sizeof text);
    std::memset(label, '#', sizeof label);
    // The sizes are one below the real buffers, so the last byte of each must keep its '#'. Size 7
    // leaves six letters of "animate". Unlike the formatter tested above, a cut text here still
    // counts as VELT_OK.
    ASSERT_EQ(morf_->DescribeArticle(nullptr, &animateM, 1033, text, label, 7, 2), VELT_OK);
    EXPECT_STREQ(text, "animat");
    EXPECT_EQ(text[7], '#');
    EXPECT_STREQ(label, "n");
    EXPECT_EQ(label[2], '#');
    // Missing outputs and sizes of 0 are skipped; an article without info gives its own (the
    // Russian morphology's: a noun of open animacy reads as inanimate).
    _VELT_Article noun = RusArticle("лес", {1, 0, 0, 1});
    EXPECT_EQ(morf_->DescribeArticle(&noun, nullptr, 1033, nullptr, label, 0, 3), VELT_OK);
    EXPECT_STREQ(label, "n");
    // Eight bytes hold seven letters and the terminator, hence "inanima" from "inanimate".
    EXPECT_EQ(morf_->DescribeArticle(&noun, nullptr, 1033, text, nullptr, sizeof text, 0), VELT_OK);
    EXPECT_STREQ(text, "inanima");
}

// Repeats one description while allocations are made to fail at one point after another. A failure
// has to come back as VELT_E_OUT_OF_MEMORY with an empty text, never as a half-built one.
TEST_F(MorfCyrTest, DescriptionWithoutMemoryAnswersSix) {
    // "одушевленное существительное мужского рода" grows beyond a string's own room.
    const tagArticleInfo animateM = {VELT_POS_NOUN, VELT_AI_ANIMATE | VELT_AI_MASCULINE, 0, 0};
    for (const bool persistent : {false, true}) {
        const int64_t points = velt::test::ForEachFaultPoint(
            faultseam::Seam::Allocation, persistent, [&](const velt::test::FaultRun& run) {
                char text[200];
                char label[40];
                tagVELTErrorCode result;
                {
                    // The inner block ends the life of the armed faults before the checks run, as
                    // gtest's own messages may allocate and would otherwise be hit.
                    const velt::test::ArmedFaults armed(run.seam, run.failAt, run.persistent);
                    result = morf_->DescribeArticle(nullptr, &animateM, 1049, text, label,
                                                    sizeof text, sizeof label);
                }
                // A run in which nothing failed has to give the normal answer; its text is 42
                // bytes long, well above the 15 asked for.
                if (faultseam::Failures(run.seam) == 0) {
                    EXPECT_EQ(result, VELT_OK);
                    EXPECT_GT(std::strlen(text), 15u);
                } else {
                    EXPECT_EQ(result, VELT_E_OUT_OF_MEMORY);
                    EXPECT_STREQ(text, "");
                }
            });
        // If no fault point was found, the checks on failure never ran, so a count of 0 must not
        // pass.
        EXPECT_GT(points, 0);
    }
}

} // namespace
} // namespace velt::test
