// Common Russian misspellings, each with the word its writer meant, through the speller over
// the real dictionary (skipped without it): every one is flagged, and the intended word is among
// the first five suggestions. The figures (flagged, intended first, in the first five) are
// printed for comparison with other spell checkers on the same list.
#include "engines/speller/tests/spellfixture.h"
#include "engines/speller/tests/rulexfixture.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace velt::test {
namespace {

struct Misspelling {
    const char16_t* wrong;
    const char16_t* intended;
    // Why no suggestion pass reaches the intended word (null: one must).
    const char* gap = nullptr;
};

// The suggestion passes make one edit each; a blank goes in only where nothing else was found
// and only when the caller asks for blanks everywhere, which the speller does not.
constexpr const char* kTwoEdits = "two edits away";
constexpr const char* kSplit = "two words";

// Misspellings people really make (not keyboard slips): the dictionary's own doubtful words,
// classic orthographic errors, words written together that are two, and words two edits away.
const Misspelling kMisspellings[] = {
    {u"дермантин", u"дерматин"},
    {u"конкурентноспособный", u"конкурентоспособный"},
    {u"подчерк", u"почерк"},
    {u"ехай", u"езжай", kTwoEdits},
    {u"ложат", u"кладут", "another stem"},
    {u"агенство", u"агентство"},
    {u"будующий", u"будущий"},
    {u"расчитать", u"рассчитать"},
    {u"черезчур", u"чересчур"},
    {u"вообщем", u"в общем", kSplit},
    {u"тоесть", u"то есть", kSplit},
    {u"впринципе", u"в принципе", kSplit},
    {u"какбы", u"как бы", kSplit},
    {u"калидор", u"коридор", kTwoEdits},
    {u"собеседнег", u"собеседник", kTwoEdits},
    {u"аппеляция", u"апелляция", kTwoEdits},
    {u"акомпанимент", u"аккомпанемент", kTwoEdits},
    {u"фамилиарный", u"фамильярный", kTwoEdits},
    {u"симпотичный", u"симпатичный"},
    {u"паралельный", u"параллельный"},
    {u"колектив", u"коллектив"},
    {u"професор", u"профессор"},
    {u"прецендент", u"прецедент"},
    {u"инциндент", u"инцидент"},
    {u"скурпулезный", u"скрупулезный"},
    {u"экспрессо", u"эспрессо", "not in the dictionary"},
    {u"сдесь", u"здесь"},
    {u"жолтый", u"желтый"},
    {u"шопот", u"шепот"},
    {u"чуство", u"чувство"},
    {u"здраствуйте", u"здравствуйте"},
    {u"учавствовать", u"участвовать"},
    {u"лесница", u"лестница"},
    {u"винигрет", u"винегрет"},
    {u"серебрянный", u"серебряный"},
    {u"деревяный", u"деревянный"},
    {u"асвальт", u"асфальт"},
    {u"корридор", u"коридор"},
    {u"интелигент", u"интеллигент"},
    {u"обоятельный", u"обаятельный"},
    {u"сумашедший", u"сумасшедший"},
    {u"сечас", u"сейчас"},
    {u"юбелей", u"юбилей"},
    {u"эксперемент", u"эксперимент"},
    {u"привелегия", u"привилегия"},
    {u"беспрецендентный", u"беспрецедентный"},
    {u"грейпфрукт", u"грейпфрут"},
    {u"дикообраз", u"дикобраз"},
    {u"подскользнуться", u"поскользнуться"},
    {u"будте", u"будьте"},
    {u"пожалуста", u"пожалуйста"},
    {u"зделать", u"сделать"},
    {u"оффициальный", u"официальный"},
    {u"координально", u"кардинально", kTwoEdits},
    {u"экстримальный", u"экстремальный"},
    {u"безвоздмездно", u"безвозмездно"},
    {u"цыфра", u"цифра"},
    {u"жызнь", u"жизнь"},
    {u"шырокий", u"широкий"},
    {u"ресунок", u"рисунок"},
    {u"пятдесят", u"пятьдесят"},
    {u"праблема", u"проблема"},
    {u"асистент", u"ассистент"},
    {u"акуратный", u"аккуратный"},
    {u"апетит", u"аппетит"},
    {u"тролейбус", u"троллейбус"},
    {u"терасса", u"терраса", kTwoEdits},
    {u"галлерея", u"галерея"},
    {u"компютер", u"компьютер"},
    {u"мировозрение", u"мировоззрение"},
    {u"поликлинника", u"поликлиника"},
    {u"дерижер", u"дирижер"},
    {u"агресия", u"агрессия"},
    {u"прийдет", u"придет"},
    {u"чесный", u"честный"},
    {u"празник", u"праздник"},
    {u"сонце", u"солнце"},
    {u"грусный", u"грустный"},
    {u"извесный", u"известный"},
    {u"чуствовать", u"чувствовать"},
    {u"компромис", u"компромисс"},
    {u"катастрафа", u"катастрофа"},
    {u"ровестник", u"ровесник"},
    {u"искуство", u"искусство"},
    {u"тренеровка", u"тренировка"},
    {u"незнаю", u"не знаю", kSplit},
    {u"немогу", u"не могу", kSplit},
    {u"помоему", u"по-моему"},
    {u"вобще", u"вообще"},
    {u"извените", u"извините"},
};

// ё as е, for comparing a suggestion with the intended word.
std::string Folded(std::string text) {
    for (char& c : text)
        if (c == '\xB8') c = '\xE5';
    return text;
}

TEST(RuLexMisspellings, AreFlaggedAndSuggestTheIntendedWord) {
    const std::string path = RuLexPath();
    if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " not built (./build.sh dict)";
    uint64_t speller = 0;
    ASSERT_EQ(SpellInit(&speller, &kHostChars), 0);
    SpellMdrRecord mdr = {};
    ASSERT_EQ(SpellOpenMdr(speller, path.c_str(), nullptr, 0, 0, 0, &mdr), 0);
    size_t flagged = 0, first = 0, inFive = 0, gaps = 0;
    std::string missed;
    for (const Misspelling& m : kMisspellings) {
        ClassicCall check;
        check.mains = {mdr.handle};
        check.text = Cp1251(m.wrong);
        ASSERT_EQ(check.Run(speller, 2), 0);
        const bool isFlagged = check.result.status != 0;
        EXPECT_TRUE(isFlagged) << Utf8(check.text) << " is accepted";
        ClassicCall suggest;
        suggest.mains = {mdr.handle};
        suggest.text = check.text;
        ASSERT_EQ(suggest.Run(speller, 3), 0);
        const std::vector<std::string> strings = suggest.Strings();
        const std::string intended = Folded(Cp1251(m.intended));
        const auto found = std::find_if(strings.begin(), strings.end(), [&](const std::string& s) {
            return Folded(s) == intended;
        });
        const size_t at =
            found == strings.end() ? SIZE_MAX : static_cast<size_t>(found - strings.begin());
        flagged += isFlagged ? 1 : 0;
        first += isFlagged && at == 0 ? 1 : 0;
        inFive += isFlagged && at < 5 ? 1 : 0;
        gaps += m.gap ? 1 : 0;
        if (!m.gap) {
            EXPECT_LT(at, 5u) << Utf8(check.text) << ": " << Utf8(intended)
                              << " not in the first five";
        }
        if (at >= 5) {
            missed += "  " + Utf8(check.text) + " (" + Utf8(intended) + ", " +
                      (m.gap ? m.gap : "reachable") + "):";
            for (size_t i = 0; i < strings.size() && i < 5; ++i)
                missed += " " + Utf8(strings[i]);
            missed += "\n";
        }
    }
    const size_t n = std::size(kMisspellings);
    std::printf("%zu misspellings: %zu flagged, the intended word first for %zu, in the first five "
                "for %zu (%.1f%%)\nnot in the first five:\n%s",
                n, flagged, first, inFive, 100.0 * static_cast<double>(inFive) / n, missed.c_str());
    EXPECT_EQ(inFive + gaps, n) << "a word listed as out of reach is reached: drop its gap";
    EXPECT_EQ(SpellTerminate(speller, 1), 0);
}

TEST(RuLexMisspellings, AWordTakesACapitalOnlyWhereTheDictionaryHoldsItInCapitalsAlone) {
    const std::string path = RuLexPath();
    if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " not built (./build.sh dict)";
    uint64_t speller = 0;
    ASSERT_EQ(SpellInit(&speller, &kHostChars), 0);
    SpellMdrRecord mdr = {};
    ASSERT_EQ(SpellOpenMdr(speller, path.c_str(), nullptr, 0, 0, 0, &mdr), 0);
    // Status 5: the word needs capitals, the first suggestion gives them.
    const struct {
        const char16_t* word;
        uint16_t status;
        const char16_t* first;
    } cases[] = {
        {u"украинская", 0, nullptr}, // a common adjective the lexicon tags as a place name
        {u"Украинская", 0, nullptr},
        {u"понта", 5, u"Понта"}, // the lexicon has only the name (Pontus)
        {u"клавы", 5, u"Клавы"}, // only the name Клава
        {u"франциско", 5, u"Франциско"},
        {u"Сан-франциско", 5, u"Сан-Франциско"},
        {u"Лос-анджелес", 5, u"Лос-Анджелес"},
        {u"Сан-Франциско", 0, nullptr},
    };
    for (const auto& c : cases) {
        ClassicCall check;
        check.mains = {mdr.handle};
        check.text = Cp1251(c.word);
        ASSERT_EQ(check.Run(speller, 2), 0);
        EXPECT_EQ(check.result.status, c.status) << Utf8(check.text);
        if (!c.first) continue;
        ClassicCall suggest;
        suggest.mains = {mdr.handle};
        suggest.text = check.text;
        ASSERT_EQ(suggest.Run(speller, 3), 0);
        const std::vector<std::string> strings = suggest.Strings();
        ASSERT_FALSE(strings.empty()) << Utf8(check.text);
        EXPECT_EQ(strings[0], Cp1251(c.first)) << Utf8(check.text);
    }
    EXPECT_EQ(SpellTerminate(speller, 1), 0);
}

} // namespace
} // namespace velt::test
