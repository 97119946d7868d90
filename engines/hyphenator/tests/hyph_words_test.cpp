// Whole words through the engine: the documented results of each build, the break modes the
// library derives from them, and the engine's guards against bad calls.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engines/hyphenator/tests/hyph_test_text.h"

using hyphtest::Code;
using hyphtest::Hyphenate;
using hyphtest::Utf8;

namespace {

struct WordCase {
    const char* word;
    const char* hyphenated; // every mark written
};

void PrintTo(const WordCase& c, std::ostream* os) {
    *os << c.word;
}

class DocumentedWords : public ::testing::TestWithParam<WordCase> {};

TEST_P(DocumentedWords, HyphenateAsListed) {
    EXPECT_EQ(Hyphenate(GetParam().word), GetParam().hyphenated);
}

#if VELT_HYPH_UKRAINIAN
const WordCase kDocumented[] = {
    {"м'ясо", "м'я-со"},
    {"пам'ять", "па-м'ять"},
    {"підручник", "під-ру.ч-ник"},
    {"українська", "ук-ра-їн-сь·ка"},
    {"їжак", "їжак"},
};
#else
const WordCase kDocumented[] = {
    // Rules alone.
    {"молоко", "мо-ло-ко"},
    {"хорошо", "хо-ро-шо"},
    {"программа", "про-грам-ма"},
    {"сестра", "се-ст-ра"},
    {"стройка", "строй-ка"},
    {"автомобиль", "ав-то-мо-биль"},
    {"учитель", "учи-тель"},
    {"предыстория", "пре-ды·с-то-рия"},
    {"объявление", "объ-я·в-ле-ние"},
    // Three letters or fewer get no break.
    {"ода", "ода"},
    {"йод", "йод"},
    {"вы", "вы"},
    // Prefixes: the stop records подъ and безе, chains, own marks, wildcard keys, exceptions.
    {"подъезд", "подъ-езд"},
    {"неразбериха", "не-раз-бе-ри-ха"},
    {"безопасность", "бе.з·о-па.с-ность"},
    {"безе", "бе-зе"},
    {"безвкусный", "без-вку.с-ный"},
    {"переоценка", "пе-ре-оцен-ка"},
    {"сверхзвуковой", "сверх-зву-ко-вой"},
    {"небезопасный", "не-бе.з·о-па.с-ный"},
    {"надпись", "над-пись"},
    {"авиабаза", "авиа-ба-за"},
};
#endif

INSTANTIATE_TEST_SUITE_P(Listed, DocumentedWords, ::testing::ValuesIn(kDocumented));

// The marks the library counts in a break mode: the last `mode` of full stop, apostrophe, 0xFA,
// '-'. Letters of the word are walked alongside, so a letter is never taken for a mark.
std::string KeepMarksOfMode(const std::string& word, const std::string& marked, int mode) {
    const std::string counted = std::string(".'\xFA-").substr(static_cast<size_t>(4 - mode));
    std::string out;
    size_t j = 0;
    for (size_t i = 0; i < word.size(); ++i) {
        EXPECT_EQ(marked[j], word[i]);
        out += marked[j++];
        if (i + 1 < word.size() && marked[j] != word[i + 1]) {
            if (counted.find(marked[j]) != std::string::npos) out += marked[j];
            ++j;
        }
    }
    EXPECT_EQ(j, marked.size());
    return out;
}

struct ModeCase {
    const char* word;
    const char* modes[4]; // break modes 1 to 4
};

TEST(BreakModes, WeakerModesAreTheStrongMarksFiltered) {
#if VELT_HYPH_UKRAINIAN
    const ModeCase cases[] = {
        {"українська", {"ук-ра-їн-ська", "ук-ра-їн-сь·ка", "ук-ра-їн-сь·ка", "ук-ра-їн-сь·ка"}},
        {"підручник", {"під-руч-ник", "під-руч-ник", "під-руч-ник", "під-ру.ч-ник"}},
        {"м'ясо", {"м'я-со", "м'я-со", "м'я-со", "м'я-со"}},
    };
#else
    const ModeCase cases[] = {
        {"безопасность",
         {"безо-пас-ность", "без·о-пас-ность", "без·о-пас-ность", "бе.з·о-па.с-ность"}},
        {"предыстория",
         {"пре-дыс-то-рия", "пре-ды·с-то-рия", "пре-ды·с-то-рия", "пре-ды·с-то-рия"}},
        {"объявление", {"объ-яв-ле-ние", "объ-я·в-ле-ние", "объ-я·в-ле-ние", "объ-я·в-ле-ние"}},
    };
#endif
    for (const ModeCase& c : cases) {
        std::string word = Code(c.word);
        char out[80];
        ApplyHyphenationRules(static_cast<int>(word.size()), word.c_str(), out);
        for (int mode = 1; mode <= 4; ++mode)
            EXPECT_EQ(Utf8(KeepMarksOfMode(word, out, mode)), c.modes[mode - 1])
                << c.word << " in break mode " << mode;
    }
}

TEST(Words, CallersLettersAreWrittenBack) {
    // Capitals take the rules of their lower-case letters; the output keeps the caller's bytes.
#if VELT_HYPH_UKRAINIAN
    EXPECT_EQ(Hyphenate("М'ЯСО"), "М'Я-СО");
    EXPECT_EQ(Hyphenate("Українська"), "Ук-ра-їн-сь·ка");
#else
    EXPECT_EQ(Hyphenate("МОЛОКО"), "МО-ЛО-КО");
    EXPECT_EQ(Hyphenate("Безопасность"), "Бе.з·о-па.с-ность");
#endif
}

TEST(Words, LongestWordFitsTheOutput) {
    // 39 letters give at most 38 marks and the terminator: 78 bytes of the caller's 80.
    std::string word = Code("молокомолокомолокомолокомолокомолокомол");
    ASSERT_EQ(word.size(), 39u);
    std::vector<char> out(78, 'x');
    ApplyHyphenationRules(39, word.c_str(), out.data());
    size_t length = strnlen(out.data(), out.size());
    ASSERT_LT(length, out.size());
    std::string letters;
    for (size_t i = 0; i < length; ++i)
        if (std::string("-.'\xFA").find(out[i]) == std::string::npos) letters += out[i];
    EXPECT_EQ(letters, word);
    EXPECT_GT(length, word.size()) << "a word of this length has breaks";
}

// The word through the steps as the engine defines them, with every rule slid on its own and
// the whole-word edge pass always run: the reference for the engine's shortcuts (rule lists
// that pass over rules which cannot apply, anchored rules decided by their letters' classes,
// the whole-word pass left out where it would repeat the part's).
std::string ReferenceHyphenate(const std::string& word) {
    const int n = static_cast<int>(word.size());
    std::string w = word;
    if (kHyphUkrainian)
        for (char& c : w)
            if (c == '\'') c = static_cast<char>(hyphcode::Hard);
    uint8_t codes[kHyphMaxLetters];
    ToLetterCodes(reinterpret_cast<const uint8_t*>(w.data()), n, codes);
    auto applyRules = [](uint8_t* layout, int m) {
        for (const HyphRule& rule : HyphBreakRules())
            SlideHyphRule(rule, layout, m);
        for (const HyphRule& rule : HyphEdgeRules())
            SlideHyphRule(rule, layout, m);
    };
    uint8_t whole[kHyphLayoutSize] = {'^'};
    HyphPrefixState st{};
    st.notChain = true;
    st.searchOn = true;
    int rest = n, pos = 0;
    while (pos < n) {
        FindWordPrefix(st, codes + pos, n - pos);
        const int k = st.found ? st.prefixLength : rest;
        uint8_t part[kHyphLayoutSize];
        LayOutHyphWord(codes + pos, k, part);
        if (st.found && st.record.marks)
            ApplyPrefixMarks(st.record, part);
        else if (k >= 4)
            applyRules(part, k);
        std::memcpy(whole + 2 * pos + 1, part + 1, static_cast<size_t>(2 * k));
        if (pos > 0 && whole[2 * pos] == '$') whole[2 * pos] = '-';
        rest -= k;
        pos += k;
        if (!st.notChain) st.notFlag = false;
        if (!st.notFlag) st.notChain = false;
    }
    if (pos >= 3 && st.prefixLength != pos)
        for (const HyphRule& rule : HyphEdgeRules())
            SlideHyphRule(rule, whole, pos);
    std::string out;
    for (int i = 1; i <= n; ++i) {
        out += word[i - 1];
        const uint8_t g = whole[2 * i];
        if (i < n && (g == '-' || g == 0xFA || g == '\'' || g == '.')) out += static_cast<char>(g);
    }
    return out;
}

uint8_t Capital(uint8_t b) {
    if (b >= 0xA0 && b <= 0xAF) return static_cast<uint8_t>(b - 0x20);
    if (b >= 0xE0 && b <= 0xEF) return static_cast<uint8_t>(b - 0x50);
    if (b == hyphcode::UkrI) return hyphcode::UkrCapI;
    if (b == hyphcode::UkrYi) return hyphcode::UkrCapYi;
    if (b == hyphcode::UkrYe) return hyphcode::UkrCapYe;
    return b;
}

TEST(Words, EngineAgreesWithTheStepByStepReference) {
    std::mt19937 random(8102);
    const std::string vowels = Code(kHyphUkrainian ? "аоеиіуяюєї" : "аоеиуыяюэ");
    const std::string consonants = Code("бвгджзйклмнпрстфхцчшщь");
    const char* const prefixes[] = {"не", "без", "пере", "при", "под", "раз", "вы",  "на",
                                    "по", "за",  "от",   "про", "со",  "над", "пред"};
    std::vector<std::string> words;
    for (int i = 0; i < 4000; ++i) {
        std::string w;
        if (random() % 2) w += Code(prefixes[random() % std::size(prefixes)]);
        if (random() % 6 == 0) w += Code(prefixes[random() % std::size(prefixes)]);
        for (int s = 1 + static_cast<int>(random() % 4); s > 0; --s) {
            for (int c = static_cast<int>(random() % 3); c > 0; --c)
                w += consonants[random() % consonants.size()];
            w += vowels[random() % vowels.size()];
        }
        if (random() % 8 == 0) w += kHyphUkrainian ? "'" : "-";
        if (random() % 3 == 0) w += consonants[random() % consonants.size()];
        if (random() % 5 == 0) {
            for (char& c : w)
                if (random() % 4 == 0) c = static_cast<char>(Capital(static_cast<uint8_t>(c)));
        }
        if (!w.empty() && w.size() <= static_cast<size_t>(kHyphMaxLetters)) words.push_back(w);
    }
    for (const WordCase& c : kDocumented)
        words.push_back(Code(c.word));
    char out[80];
    for (const std::string& w : words) {
        ApplyHyphenationRules(static_cast<int>(w.size()), w.c_str(), out);
        ASSERT_EQ(Utf8(out), Utf8(ReferenceHyphenate(w))) << Utf8(w);
    }
}

// Bytes of the work area, to see that a refused call leaves it alone.
std::vector<unsigned char> WorkAreaBytes() {
    const HyphWorkArea& wa = HyphSharedWorkArea();
    const unsigned char* p = reinterpret_cast<const unsigned char*>(&wa);
    return std::vector<unsigned char>(p, p + sizeof wa);
}

TEST(Guards, LengthOutsideTheRangeGivesTheEmptyText) {
    std::string word = Code("молоко");
    char out[80];
    ApplyHyphenationRules(static_cast<int>(word.size()), word.c_str(), out);
    const std::vector<unsigned char> before = WorkAreaBytes();

    std::string longWord(40, '\xA0');
    struct {
        int n;
        const char* word;
    } refused[] = {{0, word.c_str()},
                   {-1, word.c_str()},
                   {40, longWord.c_str()},
                   {1000, longWord.c_str()},
                   {6, nullptr}};
    for (const auto& call : refused) {
        std::memset(out, 'x', sizeof out);
        EXPECT_EQ(ApplyHyphenationRules(call.n, call.word, out), out);
        EXPECT_EQ(out[0], '\0') << "n = " << call.n;
        EXPECT_EQ(out[1], 'x') << "only the first byte is written";
    }
    EXPECT_EQ(WorkAreaBytes(), before);
    EXPECT_EQ(ApplyHyphenationRules(6, word.c_str(), nullptr), nullptr);
}

TEST(Guards, TheWordEndsAtItsTerminator) {
    // A caller that gives a length past the terminator gets the word up to it, and nothing
    // after the terminator is read.
    std::string word = Code("молоко");
    std::vector<char> exact(word.begin(), word.end());
    exact.push_back('\0');
    char out[80];
    ApplyHyphenationRules(39, exact.data(), out);
    EXPECT_EQ(Utf8(out), "мо-ло-ко");
    std::string cut = Code("мо") + std::string(1, '\0') + Code("локо");
    ApplyHyphenationRules(static_cast<int>(cut.size()), cut.c_str(), out);
    EXPECT_EQ(Utf8(out), "мо");
}

} // namespace
