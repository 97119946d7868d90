// The benchmark's text; see benchtext.h.
#include "tools/velthost/benchtext.h"

#include <algorithm>
#include <iterator>

namespace velthost {

namespace {

// Builds a repeatable text for timing runs and condenses the measured times into two figures. One
// seeded stream decides the words, the sentence lengths and the commas in turn, so adding,
// dropping or reordering a draw, or changing the pool, alters the text a seed gives. The summary
// shares nothing with the text and takes its times by value because ranking reorders them.
constexpr const char16_t* kPool[] = {
    u"мама",
    u"папа",
    u"дом",
    u"дома",
    u"домой",
    u"город",
    u"города",
    u"городе",
    u"улица",
    u"улице",
    u"человек",
    u"люди",
    u"людей",
    u"время",
    u"времени",
    u"год",
    u"года",
    u"лет",
    u"день",
    u"дня",
    u"ночь",
    u"вечером",
    u"утром",
    u"работа",
    u"работы",
    u"работать",
    u"работает",
    u"говорить",
    u"говорил",
    u"сказал",
    u"сказала",
    u"знать",
    u"знаю",
    u"думать",
    u"думает",
    u"видеть",
    u"видел",
    u"хороший",
    u"хорошая",
    u"хорошо",
    u"большой",
    u"большая",
    u"новый",
    u"новая",
    u"старый",
    u"красный",
    u"белый",
    u"молодой",
    u"книга",
    u"книгу",
    u"книги",
    u"стол",
    u"столе",
    u"окно",
    u"окна",
    u"дверь",
    u"вода",
    u"воды",
    u"молоко",
    u"хлеб",
    u"собака",
    u"кошка",
    u"лес",
    u"лесу",
    u"река",
    u"реки",
    u"небо",
    u"солнце",
    u"и",
    u"в",
    u"на",
    u"с",
    u"по",
    u"не",
    u"что",
    u"как",
    u"он",
    u"она",
    u"они",
    u"мы",
    u"это",
    u"который",
    u"которая",
    u"потому",
    u"когда",
    u"очень",
    u"тоже",
    u"уже",
    u"ещё",
    u"безопасность",
    u"переподготовка",
    u"достопримечательность",
    u"ответственность",
    u"малако",
    u"сабака",
    u"превет",
    u"скозать",
    u"вмести", // misspelt on purpose
};

class Generator {
public:
    // A xorshift state of zero would stay zero for ever, so the lowest bit is forced on; seeds 6
    // and 7 therefore give the same text.
    explicit Generator(uint64_t seed) : state_(seed | 1) {}
    // Gives a value from 0 to n - 1; n must not be zero, as it divides.
    size_t Below(size_t n) {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return static_cast<size_t>((state_ * 0x2545F4914F6CDD1DULL) % n);
    }

private:
    uint64_t state_;
};

// The letters а to я lie 0x20 above their capitals (а is 0x430, А is 0x410); ё stands outside that
// run and needs its own case.
char16_t CapitalOf(char16_t ch) {
    if (ch >= u'а' && ch <= u'я') {
        return static_cast<char16_t>(ch - 0x20);
    }
    return ch == u'ё' ? u'Ё' : ch;
}

} // namespace

std::u16string GenerateBenchText(size_t words, uint64_t seed) {
    Generator random(seed);
    std::u16string text;
    text.reserve(words * 8);
    size_t sentenceLeft = 0;
    size_t sentencesInParagraph = 0;
    for (size_t i = 0; i < words; ++i) {
        std::u16string word = kPool[random.Below(std::size(kPool))];
        if (sentenceLeft == 0) {
            // A sentence gets 5 to 15 words.
            sentenceLeft = 5 + random.Below(11);
            word[0] = CapitalOf(word[0]);
        }
        text += word;
        // The last word closes its sentence even when words are still due.
        if (--sentenceLeft == 0 || i + 1 == words) {
            text += u'.';
            if (++sentencesInParagraph == 8) {
                sentencesInParagraph = 0;
                text += u"\r\n";
                // Skips the space below, so a paragraph does not start with one.
                continue;
            }
        } else if (random.Below(10) == 0) {
            text += u',';
        }
        text += u' ';
    }
    return text;
}

Latencies SummariseLatencies(std::vector<double> times) {
    Latencies out;
    if (times.empty()) {
        return out;
    }
    // The nearest rank: the smallest time that at least that share of the calls stay within.
    const auto rank = [&](size_t percent) {
        // Rounds the rank up: for 10 times, 50 percent gives (500 + 99) / 100 = 5, the fifth
        // smallest at index 4, and 99 percent gives 10, the largest.
        const size_t k = (times.size() * percent + 99) / 100;
        const auto at = times.begin() + static_cast<std::ptrdiff_t>(k == 0 ? 0 : k - 1);
        std::nth_element(times.begin(), at, times.end());
        return *at;
    };
    out.median = rank(50);
    out.p99 = rank(99);
    return out;
}

} // namespace velthost
