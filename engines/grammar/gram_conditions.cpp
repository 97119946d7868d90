/*
 * Decides whether a numbered grammatical condition holds for one reading of a word, from the
 * reading's category, form numbers, class numbers and flags. ReadingMeetsCondition is a switch
 * over the codes; View wraps the reading so that a case is a short test, and CaseCondition serves
 * the six case codes. MatchFeatureCode answers some of the same codes from a bitmap instead, after
 * FeatureOf has turned the code into a dimension and a value. ReadingRange gives callers the
 * bounds for walking the readings of one part of a word. No state is kept between calls.
 */
#include "engines/grammar/gram_conditions.h"

#include <initializer_list>

#include "engines/grammar/gram_units.h"

namespace velt::gram {
namespace {

// One reading as the table reads it.
class View {
public:
    // Keeps a reference, so the reading has to outlive the view.
    explicit View(const WordReading& r) : r_(r) {}
    int16_t category() const { return r_.category; }
    bool c0() const { return r_.comparison == 0; }
    int count() const { return r_.codes.classCount; }
    // Counts class numbers from 1 and gives 0 for one the reading lacks. A mask or list test then
    // fails, but a negated list test such as !class1In succeeds for a reading without classes.
    int32_t cls(int k) const { return k >= 1 && k <= count() ? r_.codes.classes[k - 1] : 0; }
    uint16_t flags() const { return r_.flags; }
    bool form(int f) const {
        for (int i = 0; i < r_.formCount; ++i)
            if (r_.forms[i] == f) return true;
        return false;
    }
    bool formIn(std::initializer_list<int> set) const {
        for (int i = 0; i < r_.formCount; ++i)
            if (Contains(set, r_.forms[i])) return true;
        return false;
    }
    // One form outside the set is enough: forms {1, 9} against the set {9, 16} give true, {9}
    // alone gives false. A reading without forms gives false too.
    bool formOutside(std::initializer_list<int> set) const {
        for (int i = 0; i < r_.formCount; ++i)
            if (!Contains(set, r_.forms[i])) return true;
        return false;
    }
    bool formBetween(int low, int high) const {
        for (int i = 0; i < r_.formCount; ++i)
            if (r_.forms[i] >= low && r_.forms[i] <= high) return true;
        return false;
    }
    bool formAbove(int f) const { return formBetween(f + 1, 255); }
    // Nothing lies below form 0, and the test on f keeps the upper bound from becoming -1.
    bool formBelow(int f) const { return f > 0 && formBetween(0, f - 1); }
    // Class 4 with at least four class numbers, masked.
    bool class4(int mask) const { return count() >= 4 && (cls(4) & mask) != 0; }
    bool class1In(std::initializer_list<int> set) const { return Contains(set, cls(1)); }
    bool in(std::initializer_list<int> categories) const {
        return Contains(categories, category());
    }
    static bool Contains(std::initializer_list<int> set, int value) {
        for (int v : set)
            if (v == value) return true;
        return false;
    }

private:
    const WordReading& r_;
};

// Categories whose forms are numbered the adjective way, where one case is spread over several
// form numbers, so CaseCondition takes a set for them.
constexpr std::initializer_list<int> kAdjective = {1, 11, 13};
constexpr std::initializer_list<int> kOneFormPerCase = {2, 12, 14, 15};

// A case condition: noun forms c and c + 6, the adjective set, the one-form-a-case form c.
bool CaseCondition(const View& v, int c, std::initializer_list<int> adjectiveForms) {
    // A reading with a nonzero comparison fails the case codes whatever its category.
    if (!v.c0()) return false;
    // Code 550 passes c = 3, so a noun reading meets it with form 3 or form 9; forms from 6 up
    // repeat the cases for the plural.
    if (v.category() == 0) return v.form(c) || v.form(c + 6);
    if (v.in(kAdjective)) return v.formIn(adjectiveForms);
    if (v.in(kOneFormPerCase)) return v.form(c);
    return false;
}

// A reading without class numbers is asked about as class 0.
bool Verb16Marked(const View& v) {
    return IsModelCodeMarked(v.cls(1));
}

// The bits of the feature bitmap a code selects: which dimension and value, or none.
struct FeatureSelect {
    int dimension; // 0 animacy, 1 gender, 2 number, 3 case; -1 none
    int value;
};

// Knows fewer codes than ReadingMeetsCondition: just those that name one value of one bitmap
// dimension. Code 599, for example, is case 5, while 551 gives dimension -1.
FeatureSelect FeatureOf(uint16_t code) {
    switch (code) {
    case 550:
        return {3, 3};
    case 552:
        return {0, 1};
    case 555:
        return {3, 2};
    case 556:
        return {1, 1};
    case 558:
        return {3, 1};
    case 562:
        return {0, 0};
    case 564:
        return {3, 4};
    case 566:
        return {1, 0};
    case 567:
        return {1, 2};
    case 568:
        return {3, 0};
    case 576:
        return {2, 1};
    case 584:
        return {2, 0};
    case 599:
        return {3, 5};
    default:
        return {-1, 0};
    }
}

} // namespace

// Both ends of a range belong to it: 894 and 897 are listed, 895 and 896 are not. The 0 that View
// gives for a missing class is outside the list.
bool IsInModelList(int32_t n) {
    return (n >= 864 && n <= 894) || n == 897 || (n >= 917 && n <= 925) || (n >= 937 && n <= 939) ||
           (n >= 955 && n <= 959) || (n >= 961 && n <= 963);
}

bool ReadingMeetsCondition(uint16_t code, const WordReading& reading,
                           const ConstructionState& construction, ConditionQueries* queries) {
    const View v(reading);
    const int16_t cat = v.category();
    // True when the low six flag bits are all clear, the opposite of what the name suggests.
    const bool flags3F = (v.flags() & 0x3F) == 0;
    switch (code) {
    case 550:
        return CaseCondition(v, 3, {0, 1, 2, 8, 9, 10, 13, 15});
    case 551:
        if (cat == 1) return (v.flags() & 0x2A) != 0;
        if (cat == 16) return (v.flags() & 0x40) == 0;
        return cat == 17;
    case 552:
        if (cat == 0) {
            const int32_t flags = queries ? queries->ArticleFlags(reading) : -1;
            // The sign is tested before the mask because -1 has every bit set and would otherwise
            // pass as flag 4. Without a queries object the answer is false as well.
            return flags >= 0 && (flags & 4) != 0;
        }
        if (v.in(kAdjective)) return v.class4(2);
        if (cat == 12) return v.class4(0x0A);
        return false;
    case 553:
        return cat == 1 && flags3F && v.form(17);
    case 555:
        return CaseCondition(v, 2, {3, 7, 11});
    case 556:
        if (cat == 0 || cat == 12) return v.class4(2);
        if (v.in(kAdjective)) return v.formIn({6, 7, 8, 9, 10, 11, 12, 14, 16, 18});
        // These lists name the classes that are ruled out, so a class number not listed here meets
        // the condition.
        if (cat == 14) return !v.class1In({550, 551, 552, 554, 555, 572});
        if (cat == 15) return !v.class1In({580, 581});
        // A reading that also has a form outside the set still passes: forms {1, 9} meet the
        // condition through form 1.
        if (cat == 16) return v.formOutside({9, 10, 12, 16, 17});
        if (cat == 17) return v.formOutside({7, 9, 13, 14});
        return false;
    case 557:
        if (cat != 17) return false;
        // Without a found construction the reading's own forms decide; with one, the forms are
        // ignored and the word's side in it decides.
        if (!construction.found) return v.formIn({1, 2, 3, 4, 5, 6});
        return construction.side == 1;
    case 558:
        return CaseCondition(v, 1, {2, 7, 10, 14});
    case 559:
        return cat == 0 && v.count() >= 5 && (v.cls(5) & 1) != 0 && v.c0() && v.form(2);
    case 560:
        if (cat == 16) return v.form(18) || v.form(19);
        if (cat == 17) return v.form(15) || v.form(16);
        return false;
    case 561:
        if (cat == 1) return (v.flags() & 0x0F) != 0;
        if (cat == 16) return true;
        return cat == 17 && construction.found;
    case 562:
        if (cat == 0) {
            const int32_t flags = queries ? queries->ArticleFlags(reading) : -1;
            return flags >= 0 && (flags & 8) != 0;
        }
        if (v.in(kAdjective)) return v.class4(1);
        // Negated, so a category-12 reading with fewer than four class numbers meets this
        // condition.
        if (cat == 12) return !v.class4(0x10);
        return false;
    case 563:
        return (cat == 16 || cat == 17) && v.form(0);
    case 564:
        return CaseCondition(v, 4, {4, 7, 12});
    case 565:
        // For categories 16 and 17 this is the exact complement of code 586, and fewer than four
        // class numbers counts as a yes here. A change to one of the two codes has to be carried
        // over to the other.
        if (cat == 16) return Verb16Marked(v) || v.count() < 4 || (v.cls(4) & 1) == 0;
        if (cat == 17) return IsInModelList(v.cls(1)) || v.count() < 4 || (v.cls(4) & 1) == 0;
        return false;
    case 566:
        if (cat == 0 || cat == 12) return v.class4(1);
        if (v.in(kAdjective)) return v.formIn({0, 1, 2, 3, 4, 5, 9, 10, 11, 12, 13, 16});
        if (cat == 14) return !v.class1In({552, 553, 556, 557, 573});
        if (cat == 15) return !v.class1In({582, 583});
        if (cat == 16) return v.formOutside({9, 11, 12, 16, 17});
        if (cat == 17) return v.formOutside({8, 9, 13, 14});
        return false;
    case 567:
        if (cat == 0 || cat == 12) return v.class4(4);
        if (v.in(kAdjective)) return v.formIn({1, 2, 3, 4, 5, 9, 10, 11, 12, 15, 16});
        if (cat == 14) return !v.class1In({550, 551, 553, 556, 557, 573});
        if (cat == 15) return !v.class1In({582, 583});
        if (cat == 16) return v.formOutside({9, 10, 11, 16, 17});
        if (cat == 17) return v.formOutside({7, 8, 13, 14});
        return false;
    case 568:
        return CaseCondition(v, 0, {0, 1, 6, 9, 13, 14, 15, 16});
    case 569:
        if (cat == 1) return (v.flags() & 0x15) != 0;
        if (cat == 16) return (v.flags() & 0x40) != 0;
        return false;
    case 570:
        if (cat == 1) return (v.flags() & 0x3C) != 0;
        if (cat == 16) return v.formBetween(10, 17);
        if (cat == 17) return v.formBetween(7, 14);
        return false;
    case 571:
        if (cat == 1) return (v.flags() & 0x30) != 0;
        // For category 17, codes 561 and 571 split on the construction alone: found answers 561,
        // not found answers 571.
        return cat == 17 && !construction.found;
    case 572:
        if (cat == 16) {
            for (int i = 0; i < reading.formCount; ++i) {
                const int f = reading.forms[i];
                if (f == 9 || f == 16 || f == 17) continue;
                // Form 0 counts only beside a found construction. Forms {0, 9} give false without
                // one and true with one.
                if (f != 0 || construction.found) return true;
            }
            return false;
        }
        if (cat == 17) return v.formOutside({0, 13, 14});
        return false;
    case 573:
        // Codes 573 to 575 take the form pairs 1 and 4, 2 and 5, 3 and 6. Forms 10 to 13 belong to
        // all three sets, so a category-16 reading with form 11 meets every one of these codes.
        if (cat == 16) return v.formIn({1, 4, 10, 11, 12, 13});
        if (cat == 17) return v.formIn({1, 4, 7, 8, 9, 10});
        return false;
    case 574:
        if (cat == 16) return v.formIn({2, 5, 10, 11, 12, 13});
        if (cat == 17) return v.formIn({2, 5, 7, 8, 9, 10});
        return false;
    case 575:
        if (cat == 16) return v.formIn({3, 6, 10, 11, 12, 13});
        if (cat == 17) return v.formIn({3, 6, 7, 8, 9, 10});
        return false;
    case 576:
        // Noun forms 0 to 5 answer code 584 and forms from 6 up answer 576. A reading with forms
        // {2, 8} meets both, so the two codes do not exclude each other.
        if (cat == 0) return v.c0() && v.formAbove(5);
        if (v.in(kAdjective)) return v.formIn({9, 10, 11, 12, 16});
        if (cat == 12) return v.class4(8);
        if (cat == 14) return v.class1In({570, 571});
        if (cat == 16) return v.formIn({4, 5, 6, 13, 19});
        if (cat == 17) return v.formIn({4, 5, 6, 10, 16});
        return false;
    case 577:
        return cat == 1 && v.class1In({342, 343, 344, 345, 346, 348, 349, 350});
    case 578:
        return cat == 0 && v.count() >= 5 && (v.cls(5) & 2) != 0 && v.c0() && v.form(2);
    case 579:
        if (cat == 1) return (v.flags() & 3) != 0;
        if (cat == 16) return v.formBetween(1, 9);
        return false;
    case 580:
    case 582: {
        if (cat != 1 || !flags3F) return false;
        const int32_t has = queries ? queries->HasForm17(reading) : -1;
        // An unanswered query makes both codes false, so 582 does not mean simply "not 580".
        if (has < 0) return false;
        return code == 580 ? has == 1 : has == 0;
    }
    case 581:
        if (cat == 16) return Verb16Marked(v);
        if (cat == 17) return IsInModelList(v.cls(1));
        return false;
    case 583:
    case 585:
        return cat == 1 && v.formIn({13, 14, 15, 16});
    case 584:
        if (cat == 0) return v.c0() && v.formBelow(6);
        if (v.in(kAdjective)) return v.formIn({0, 1, 2, 3, 4, 5, 6, 7, 8, 13, 14, 15});
        if (cat == 12) return !v.class4(8);
        if (cat == 14) return v.cls(1) >= 550 && v.cls(1) <= 553;
        if (cat == 16) return v.formIn({1, 2, 3, 10, 11, 12, 18});
        if (cat == 17) return v.formIn({1, 2, 3, 7, 8, 9, 15});
        return false;
    case 586:
        if (cat == 16) return !Verb16Marked(v) && v.class4(1);
        if (cat == 17) return !IsInModelList(v.cls(1)) && v.class4(1);
        return false;
    case 599:
        return CaseCondition(v, 5, {5, 7, 10});
    default:
        return false; // 554 and 587-598: no test answers them
    }
}

// The return value is 0 with or without a match; the answer is in out alone, which is cleared
// before the code is looked at. A null bitmap or a code without a dimension leaves it 0.
int32_t MatchFeatureCode(uint16_t code, const uint8_t bitmap[9], uint8_t* out) {
    if (!out) return 0;
    *out = 0;
    const FeatureSelect select = FeatureOf(code);
    if (select.dimension < 0 || !bitmap) return 0;
    for (int a = 0; a < 2; ++a) {
        for (int g = 0; g < 3; ++g) {
            for (int m = 0; m < 2; ++m) {
                for (int c = 0; c < 6; ++c) {
                    // The order of this array has to agree with the dimension numbers FeatureOf
                    // returns.
                    const int values[4] = {a, g, m, c};
                    if (values[select.dimension] != select.value) continue;
                    // The last combination, a = 1, g = 2, m = 1, c = 5, gives n = 71: byte 8, mask
                    // 0x01. For code 550 the first bit tried is n = 3: byte 0, mask 0x10.
                    const int n = ((a * 3 + g) * 2 + m) * 6 + c;
                    if (bitmap[n / 8] & (0x80 >> (n % 8))) {
                        *out = 1;
                        return 0;
                    }
                }
            }
        }
    }
    return 0;
}

// The second part's readings follow the first part's in one array. With counts 3 and 2, selector 0
// gives [0, 5), 1 gives [0, 3) and 2 gives [3, 5). An empty part gives first equal to end, and a
// bad selector leaves both outputs untouched.
bool ReadingRange(const WordDescription& word, int selector, int* first, int* end) {
    const int a = word.readingCount;
    const int b = word.secondReadingCount;
    switch (selector) {
    case 0:
        *first = 0;
        *end = a + b;
        return true;
    case 1:
        *first = 0;
        *end = a;
        return true;
    case 2:
        *first = a;
        *end = a + b;
        return true;
    default:
        return false;
    }
}

} // namespace velt::gram
