// The rules of phase 3 that are functions of their own (the particles "бы" and "же", brackets,
// «оба»/«обе», colloquial forms, the order of two adjectives, a sentence led by a gerund, «с
// никем», "н" and "нн") and their variants.
#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "engines/grammar/gram_context.h"
#include "engines/grammar/gram_context_words.h"
#include "engines/grammar/gram_wordtests.h"

namespace velt::gram {

using context::FirstForm;
using context::IsGerundLike;
using context::IsTestedConsonant;
using context::OneOf;
using context::ParticipleFlags;
using context::operator""_ru;
using context::Record;
using context::RecordSentence;
using context::Sentence;
using context::Word;

namespace {

// The cast comes first because code page 866 letters lie above 0x7F, where a signed char would be
// negative.
uint8_t Lower(char c) {
    return ToLowerCyrillic(static_cast<uint8_t>(c));
}
// Compares one letter without regard to case. Just c is lowered, so the second argument must
// already be lower case, and its first byte is the one compared.
bool Letter(char c, const context::Ru& lower) {
    return Lower(c) == static_cast<uint8_t>(lower.text[0]);
}

// Rule 5's walk over the readings of the word before the particle: the bits, or -1 when a
// reading stopped the walk; *preposition when a category-2 reading decided.
int ReadingBitsBeforeParticle(const Word& before, bool* preposition) {
    int bits = 0;
    *preposition = false;
    // The bits of several readings add up, so a word read both as a participle and as a
    // category-16 verb gives 0x14. The order of readings matters: an unlisted reading ahead of a
    // category-2 one returns -1 before the preposition is seen.
    for (int k = 0; k < before.readings(); ++k) {
        const WordReading& r = before.r[k];
        const int form = FirstForm(r);
        if (r.category == 2) {
            *preposition = true;
            // A preposition reading replaces whatever bits earlier readings gave, so 0x400 is not
            // mixed with them.
            return 0x400;
        }
        if (r.category == 1 && ParticipleFlags(r))
            bits |= 0x4;
        else if (IsGerundLike(r))
            bits |= 0x8;
        else if (r.category == 16 && form >= 1 && form <= 6)
            bits |= 0x10;
        else if (r.category == 17 && form >= 1 && form <= 6)
            bits |= 0x20;
        else
            return -1;
    }
    return bits;
}

} // namespace

// Looks for the particle from start onward, records the first one that stands badly and returns 1,
// or returns 0 when there is none. The sub-kind joins bit 0x1 (the one-letter form) with one group
// of reason bits; DescribeParticle picks the message from the same bits, so the two must change
// together.
int CheckParticleByRule(CVELT_Grammar* grammar, GramHit* hit, uint16_t start, uint16_t n,
                        uint16_t rule) {
    const Sentence s(grammar);
    if (!s.ok() || !hit) return 0;
    Word w, before, next;
    for (uint16_t a = start; a < n; ++a) {
        // The length test precedes the letter test, so source[0] is read just for words of one or
        // two letters.
        if (!s.Fetch(a, &w) || !w.hasReadings() || w.length() > 2 || w.length() == 0 ||
            !Letter(w.d.source[0], "б"_ru) || IsWordQuoted(grammar, a))
            continue;
        uint16_t bits = 0;
        if (w.length() == 1) {
            // A capital one-letter word inside the sentence is passed over, so an initial is not
            // taken for the particle. At word 0 a capital is expected and the test does not apply.
            if (IsUpperCyrillic(w.first()) && a != 0) continue;
            bits = 0x1;
        } else if (!Letter(w.d.source[1], "ы"_ru)) {
            continue;
        }
        // With no word before it the particle is wrong at once. This return also keeps a - 1 below
        // from wrapping round in 16 bits.
        if (a == 0) return Record(hit, 3, rule, static_cast<uint16_t>(bits | 0x2), 0, 0);
        const auto p = static_cast<uint16_t>(a - 1);
        if (!s.Fetch(p, &before) || !before.hasReadings()) continue;
        int found = 0;
        // The comma is tested before the word itself, so «не, бы» gives 0x2000 and not 0x200. The
        // hit covers the particle alone, while the reasons found from the word before cover both
        // words.
        if (before.run(kRunComma)) {
            return Record(hit, 3, rule, static_cast<uint16_t>(bits | 0x2000), a, a);
        } else if (OneOf(before.lower(), {"ж"_ru, "не"_ru, "ни"_ru, "же"_ru})) {
            found = 0x200;
        } else if (OneOf(before.lower(), {"и"_ru, "но"_ru, "да"_ru})) {
            found = 0x4000;
        } else {
            bool preposition = false;
            const int readingBits = ReadingBitsBeforeParticle(before, &preposition);
            // Both 0 and -1 mean that the readings gave no reason, and the tests on the last
            // letter follow. Those tests are therefore reached just when some reading was unlisted
            // or there were no bits to collect.
            if (readingBits > 0)
                found = readingBits;
            else if (w.length() == 1 && IsTestedConsonant(before.lastLetter()))
                found = 0x100;
            else if (before.lastLetter() == static_cast<uint8_t>("б"_ru.text[0]))
                found = 0x1000;
        }
        if (found) return Record(hit, 3, rule, static_cast<uint16_t>(bits | found), p, a);
        // The word after is examined last, when the word before gave no reason. Here the hit
        // starts at the particle, so the neighbour to be named is firstWord + 1, unlike the other
        // two-word hits.
        if (a + 1 < n && s.Fetch(static_cast<uint16_t>(a + 1), &next) &&
            OneOf(next.lower(), {"ж"_ru, "б"_ru, "ли"_ru, "же"_ru, "бы"_ru, "ль"_ru}))
            return Record(hit, 3, rule, static_cast<uint16_t>(bits | 0x800), a,
                          static_cast<uint16_t>(a + 1));
    }
    return 0;
}

// Follows the same plan as CheckParticleByRule with fewer reasons. Its bits have other meanings:
// 0x4, 0x8 and 0x10 stand here for a particle before, a preposition before and a shortened form
// after a tested consonant, so the describer has to know which rule made the hit.
int CheckParticleZheRule(CVELT_Grammar* grammar, GramHit* hit, uint16_t start, uint16_t n,
                         uint16_t rule) {
    const Sentence s(grammar);
    if (!s.ok() || !hit) return 0;
    Word w, before;
    for (uint16_t a = start; a < n; ++a) {
        if (!s.Fetch(a, &w) || !w.hasReadings() || w.length() == 0 || w.length() > 2 ||
            !Letter(w.d.source[0], "ж"_ru) || (w.length() == 2 && !Letter(w.d.source[1], "е"_ru)) ||
            IsWordQuoted(grammar, a))
            continue;
        const uint16_t bits = w.length() == 1 ? 0x1 : 0;
        if (a == 0) return Record(hit, 3, rule, static_cast<uint16_t>(bits | 0x2), 0, 0);
        const auto p = static_cast<uint16_t>(a - 1);
        // A gap that opens with ')' means the word before closes a bracketed insertion, so it is
        // not the word the particle leans on and no test is made against it.
        if (!s.Fetch(p, &before) || !before.hasReadings() || s.Gap(p).starts_with(')')) continue;
        uint16_t found = 0;
        if (OneOf(before.lower(), {"ж"_ru, "не"_ru, "ни"_ru, "ли"_ru, "ль"_ru, "же"_ru}))
            found = 0x4;
        else if (before.r[0].category == 2 && !(before.length() == 6 && before.is("насчет"_ru)))
            found = 0x8;
        else if (w.length() == 1 && IsTestedConsonant(before.lastLetter()))
            found = 0x10;
        if (found) return Record(hit, 3, rule, static_cast<uint16_t>(bits | found), p, a);
    }
    return 0;
}

// Adds to the counts it is given without clearing them, so the caller can sum many gaps. The
// result is a difference and not a check of nesting: ")(" leaves round unchanged.
void CountBrackets(const char* text, size_t length, BracketCounts* counts) {
    if (!text || !counts) return;
    for (size_t i = 0; i < length; ++i) {
        switch (text[i]) {
        case '(':
            ++counts->round;
            break;
        case ')':
            --counts->round;
            break;
        case '[':
            ++counts->square;
            break;
        case ']':
            --counts->square;
            break;
        case '{':
            ++counts->curly;
            break;
        case '}':
            --counts->curly;
            break;
        default:
            break;
        }
    }
}

// Sums the brackets of the gaps, forgives a few accepted imbalances of round brackets, and records
// one finding for the whole sentence if a count is still not zero.
int CheckBracketBalanceRule(CVELT_Grammar* grammar, GramHit* hit, uint16_t start, uint16_t n,
                            uint16_t rule) {
    const Sentence s(grammar);
    if (!s.ok() || !hit || n == 0) return 0;
    BracketCounts counts;
    int markers = 0;
    // The text before word 0 belongs to the count just when the scan starts at the sentence start.
    if (start == 0) {
        const std::string_view lead = s.Lead();
        CountBrackets(lead.data(), lead.size(), &counts);
    }
    Word w;
    for (uint16_t a = start; a < n; ++a) {
        if (!s.Fetch(a, &w)) break;
        const std::string_view gap = s.Gap(a);
        if (w.run(kRunBracket)) CountBrackets(gap.data(), gap.size(), &counts);
        // A unit of this class is credited with an opening bracket that the text does not hold, so
        // a lone ')' after it brings round back to 0.
        if (w.d.unitClass == -8) {
            ++counts.round;
            ++markers;
        }
        // The same credit for a first unit of class -4, given here just when its gap really has a
        // ')'.
        if (a == 0 && w.d.unitClass == -4 && gap.find(')') != std::string_view::npos) {
            ++counts.round;
            ++markers;
        }
    }
    // Credits can outnumber the closing brackets: two credited units and a single ')' leave round
    // at 1 with markers at 2, and that surplus is dropped. It has to run before the tests for -1
    // and 1, which look at the corrected count.
    if (counts.round > 0 && markers > 0 && markers >= counts.round) counts.round = 0;
    // One surplus ')' is forgiven when the first word cannot be fetched, is not of kind 1, or has
    // case kind 0. Two or more are still reported.
    if (counts.round == -1) {
        Word first;
        uint8_t kind = 0, ok = 0;
        if (!s.Fetch(0, &first) || first.d.kind != 1 ||
            (GetWordCaseKind(s.workspace(), 0, &kind, &ok) == 0 && ok && kind == 0))
            counts.round = 0;
    }
    // One unclosed '(' is forgiven when the last word carries the semicolon flag.
    if (counts.round == 1 && s.Fetch(static_cast<uint16_t>(n - 1), &w) && w.run(kRunSemicolon))
        counts.round = 0;
    if (counts.round == 0 && counts.square == 0 && counts.curly == 0) return 0;
    // One kind is reported even if several counts are off: curly replaces square, which replaces
    // round. With round 1 and curly -1 the result is 0x40. DescribeWordRule compares the sub-kind
    // for equality, so bits must not be combined here.
    uint16_t kind = counts.round < 0 ? 0x4 : counts.round > 0 ? 0x2 : 0;
    if (counts.square != 0) kind = counts.square < 0 ? 0x10 : 0x8;
    if (counts.curly != 0) kind = counts.curly < 0 ? 0x40 : 0x20;
    return RecordSentence(hit, rule, kind, n);
}

namespace {

// The gender a form of «оба» asks: 1 masculine-neuter, 2 feminine, 0 not a form of it.
int BothGender(const Word& w) {
    const std::string_view t = w.lower();
    const int length = w.length();
    // The length limit makes t[2] valid, and a four-letter word passes it but matches neither form
    // below.
    if (length < 3 || length > 6 || !t.starts_with("об"_ru)) return 0;
    const auto third = static_cast<uint8_t>(t[2]);
    const auto is = [](uint8_t c, const context::Ru& letter) {
        return c == static_cast<uint8_t>(letter.text[0]);
    };
    // «оба» gives 1 and «обе» gives 2. In longer forms the third letter decides instead: «обоим»
    // and «обоими» give 1, «обеих» gives 2.
    if (length == 3) return is(third, "а"_ru) ? 1 : is(third, "е"_ru) ? 2 : 0;
    const bool inflected =
        (length == 5 && is(static_cast<uint8_t>(t[3]), "и"_ru) &&
         (is(static_cast<uint8_t>(t[4]), "м"_ru) || is(static_cast<uint8_t>(t[4]), "х"_ru))) ||
        (length == 6 && t.ends_with("ими"_ru));
    if (!inflected) return 0;
    return is(third, "о"_ru) ? 1 : is(third, "е"_ru) ? 2 : 0;
}

} // namespace

// Finds a form of «оба», then looks for the nearest word whose readings settle a gender and
// compares the two. The word just before is asked first, then the words after.
int CheckBothAgreementRule(CVELT_Grammar* grammar, GramHit* hit, uint16_t start, uint16_t n,
                           uint16_t rule) {
    const Sentence s(grammar);
    if (!s.ok() || !hit) return 0;
    Word w, other;
    for (uint16_t a = start; a < n; ++a) {
        if (!s.Fetch(a, &w) || !w.hasReadings() || w.run(kRunNotSingleBlank) || !w.anyReading(15))
            continue;
        const int gender = BothGender(w);
        if (gender == 0) continue;
        // Starting at a - 1 lets a noun in front of the form settle the matter; at word 0 there is
        // none, and j == a is skipped.
        for (uint16_t j = a == 0 ? 0 : static_cast<uint16_t>(a - 1); j < n; ++j) {
            if (j == a) continue;
            // Categories 14 and 520 end the search to the right, so a noun beyond such a word is
            // not compared.
            if (j > a && (s.Category(j, 14) || s.Category(j, 520))) break;
            if (!s.Fetch(j, &other)) break;
            int verdict = -1; // -1 undecided, 0 agreement, 1 or 2 the sub-kind
            for (int k = 0; k < other.readings() && verdict < 0; ++k) {
                const int16_t c = other.r[k].category;
                // Readings of these categories do not decide, so the next reading is tried. If
                // none decides, verdict stays -1 and the search moves to the next word, which is
                // how adjectives between the form and its noun are stepped over.
                if (c == 1 || c == 11 || c == 13) continue;
                if (c != 0 && c != 12) break;
                const bool feminine = s.ReadingCondition(j, k, 556);
                const bool masculineOrNeuter =
                    s.ReadingCondition(j, k, 566) || s.ReadingCondition(j, k, 567);
                // The verdict is the gender the form should have had: «оба» before a purely
                // feminine noun gives 2, «обе» before a noun without the feminine gives 1. A
                // masculine form before a reading that is both feminine and masculine counts as
                // agreement.
                if (feminine && !masculineOrNeuter && gender == 1)
                    verdict = 2;
                else if (!feminine && gender == 2)
                    verdict = 1;
                else
                    verdict = 0;
            }
            if (verdict < 0) continue;
            if (verdict > 0 && j > a)
                return Record(hit, 3, rule, static_cast<uint16_t>(verdict), a, j);
            if (verdict > 0) return 0; // a noun before it that disagrees: not this rule's case
            break;
        }
    }
    return 0;
}

// Reports the first word that matches a listed form or a reading marked by its codes. Sub-kinds 1
// and 2 select the message of the same number.
int CheckColloquialFormRule(CVELT_Grammar* grammar, GramHit* hit, uint16_t start, uint16_t n,
                            uint16_t rule) {
    const Sentence s(grammar);
    if (!s.ok() || !hit) return 0;
    Word w;
    for (uint16_t a = start; a < n; ++a) {
        if (!s.Fetch(a, &w) || !w.hasReadings()) continue;
        // These two are matched as prefixes, ahead of the limit to one reading, so they are found
        // even when the word is ambiguous.
        if (w.begins("побольше"_ru) || w.begins("получше"_ru)) return Record(hit, 3, rule, 1, a, a);
        // From here a word with several readings is left alone, since another reading may be an
        // ordinary form.
        if (w.readings() != 1) continue;
        const WordReading& r = w.r[0];
        const int form = FirstForm(r);
        if (r.category == 0 || r.category == 1) {
            if ((w.d.lookUpFlags & 0x80) && s.ReadingCondition(a, 0, 553))
                return Record(hit, 3, rule, 1, a, a);
        } else if (r.category == 11 || r.category == 12) {
            // Length and prefix together make an exact match, so longer words with the same
            // beginning do not qualify.
            if ((w.length() == 5 && w.begins("некою"_ru)) ||
                (w.length() == 6 && w.begins("некоею"_ru)))
                return Record(hit, 3, rule, 2, a, a);
        } else if (r.category == 16 && r.flags == 0 && (form == 16 || form == 17)) {
            // «жив» is exempt although its single reading has the codes of these gerund forms.
            if (!(w.length() == 3 && w.begins("жив"_ru))) return Record(hit, 3, rule, 2, a, a);
        }
    }
    return 0;
}

// Rule 13's test on the two words: the first the relative adjective, the second the quality
// one. ru.lex gives comparatives to many relative adjectives («нравственнее», «культурнее»), so
// a second word with a relative suffix in its stem («генеральный», «разрешительные») or a
// superlative first word («величайших», «богатейшей») is no pair the rule may swap.
bool QualityPairCanSwap(const Word& first, const Word& second) {
    const std::string_view a = first.lower(), b = second.lower();
    // Two bytes are cut as the ending, and a word of two letters or fewer gets an empty stem that
    // matches no suffix. The suffixes are searched anywhere in the stem because some endings are
    // longer: «генерального» leaves «генерально», where «альн» is no longer last.
    const std::string_view firstStem = a.substr(0, a.size() > 2 ? a.size() - 2 : 0);
    const std::string_view secondStem = b.substr(0, b.size() > 2 ? b.size() - 2 : 0);
    for (const std::string_view superlative : {"ейш"_ru, "айш"_ru})
        if (firstStem.find(superlative) != std::string_view::npos) return false;
    for (const std::string_view relative :
         {"ск"_ru, "цк"_ru, "альн"_ru, "ичн"_ru, "янн"_ru, "енн"_ru, "анн"_ru, "урн"_ru, "ктн"_ru,
          "атн"_ru, "ксн"_ru, "тельн"_ru, "ов"_ru, "ев"_ru})
        if (secondStem.find(relative) != std::string_view::npos) return false;
    return true;
}

// Walks along runs of neighbouring adjectives. r becomes 1 once a word of the run fails condition
// 580, and a later word of that run without condition 582 then forms a pair with the word before
// it.
int CheckAdjectiveOrderRule(CVELT_Grammar* grammar, GramHit* hit, uint16_t start, uint16_t n,
                            uint16_t rule) {
    const Sentence s(grammar);
    if (!s.ok() || !hit) return 0;
    int r = 0;
    Word w, noun;
    for (uint16_t a = start; a < n; ++a) {
        if (!s.Fetch(a, &w)) break;
        if (!w.hasReadings() || w.run(kRunNotSingleBlank)) {
            r = 0;
            continue;
        }
        const bool qualifies = w.anyReading(1) && s.Category(a, 1) &&
                               (a == 0 || w.d.source[0] == w.low[0]) && !s.Category(a, 5) &&
                               !s.Category(a, 11) && !s.Condition(a, 553, 1) &&
                               !s.Condition(a, 583, 1) && !s.Tag(a, "ADJNE") && !s.Tag(a, "ADJ5") &&
                               !s.Tag(a, "ADJKACH");
        if (!qualifies) {
            r = 0;
            continue;
        }
        // The state is saved before this word changes it; otherwise a word could act as its own
        // predecessor.
        const int before = r;
        if (!s.Condition(a, 580, 1)) r = 1;
        if (s.Condition(a, 582, 1)) continue;
        if (before != 1) continue;
        uint16_t j = static_cast<uint16_t>(a + 1);
        // Finds the first word after the pair with a noun reading. Without one j ends at n and
        // nothing is recorded.
        for (; j < n; ++j)
            if (s.Fetch(j, &noun) && noun.anyReading(0)) break;
        Word previous;
        // a - 1 cannot wrap: before == 1 needs an earlier qualifying word, and each word that does
        // not qualify resets r. The phrase analysis has to join both adjectives to the same noun
        // before a swap is proposed.
        if (j < n && s.Fetch(static_cast<uint16_t>(a - 1), &previous) &&
            QualityPairCanSwap(previous, w) && s.Accepts(static_cast<uint16_t>(a - 1), j, n) &&
            s.Accepts(a, j, n))
            return Record(hit, 3, rule, 0, static_cast<uint16_t>(a - 1), a);
        r = 0;
    }
    return 0;
}

// Reports a sentence that opens with a gerund phrase and a comma when the word leading the next
// part passes conditions 558 and 552 but not 568, and no later subject word meets 568. It needs
// the whole sentence, hence start must be 0.
int CheckLeadingVerbRule(CVELT_Grammar* grammar, GramHit* hit, uint16_t start, uint16_t n,
                         uint16_t rule) {
    const Sentence s(grammar);
    if (!s.ok() || !hit || start != 0 || n == 0) return 0;
    Word w;
    if (!s.Fetch(0, &w)) return 0;
    bool gerund = false;
    for (int k = 0; k < w.readings(); ++k)
        gerund = gerund || IsGerundLike(w.r[k]);
    if (!gerund) return 0;
    uint16_t at = 0;
    // The flag is tested on the gerund first, so a comma right after it ends the phrase at once.
    // Otherwise each further word may have just noun and preposition readings; a single other
    // reading, or no comma before the end, drops the rule.
    while (!w.run(kRunComma)) {
        if (++at >= n || !s.Fetch(at, &w) || !w.hasReadings()) return 0;
        for (int k = 0; k < w.readings(); ++k)
            if (w.r[k].category != 0 && w.r[k].category != 2) return 0;
    }
    uint16_t candidate = n;
    for (uint16_t j = static_cast<uint16_t>(at + 1); j < n && candidate == n; ++j) {
        if (!s.Fetch(j, &w)) return 0;
        // Preposition readings are skipped and the first other reading decides alone: it either
        // makes the word the candidate or ends the rule. A word with nothing but preposition
        // readings leaves candidate at n, and the next word is tried.
        for (int k = 0; k < w.readings(); ++k) {
            const WordReading& r = w.r[k];
            if (r.category == 2) continue;
            if ((r.category == 0 || r.category == 12) && !s.ReadingCondition(j, k, 568) &&
                s.ReadingCondition(j, k, 558) && s.ReadingCondition(j, k, 552)) {
                candidate = j;
                break;
            }
            return 0;
        }
    }
    if (candidate == n) return 0;
    // A subject may also follow the candidate. One noun or category-12 reading that meets
    // condition 568 is enough to withdraw the finding.
    for (uint16_t j = static_cast<uint16_t>(candidate + 1); j < n; ++j) {
        if (!s.Fetch(j, &w)) break;
        for (int k = 0; k < w.readings(); ++k) {
            const WordReading& r = w.r[k];
            const bool subject =
                (r.category == 0 && s.ReadingCondition(j, k, 552)) || r.category == 12;
            if (subject && s.ReadingCondition(j, k, 568)) return 0;
        }
    }
    return RecordSentence(hit, rule, 0, n);
}

namespace {

// «никем», «никого», «ничьим», «нечем» and the other negative pronouns rule 15 splits.
bool IsSplitNegativePronoun(const Word& w) {
    const std::string_view t = w.lower();
    const size_t length = t.size();
    // Tests one letter against a set and gives false past the end, so the patterns below may ask
    // for positions that a short word lacks.
    const auto at = [&](size_t i, std::initializer_list<std::string_view> letters) {
        for (std::string_view l : letters)
            if (i < length && t[i] == l[0]) return true;
        return false;
    };
    // The exact length keeps the prefix from matching other words: «никаким» has 7 letters,
    // «никакого» and «никакими» have 8 and need the listed last letter.
    if ((length == 7 || (length == 8 && at(7, {"о"_ru, "и"_ru, "у"_ru}))) &&
        t.starts_with("никак"_ru) && at(5, {"о"_ru, "и"_ru}) && at(6, {"г"_ru, "м"_ru, "х"_ru}))
        return true;
    if ((length == 6 || (length == 7 && at(6, {"о"_ru, "у"_ru}))) && t.starts_with("ничь"_ru) &&
        at(4, {"е"_ru, "и"_ru}) && at(5, {"г"_ru, "м"_ru, "х"_ru}))
        return true;
    if (length == 5 && OneOf(t, {"ничем"_ru, "никем"_ru, "ничто"_ru, "некем"_ru})) return true;
    if ((length == 5 || length == 6) && t.starts_with("нечем"_ru)) return true;
    return length == 6 && OneOf(t, {"никого"_ru, "никому"_ru, "ничему"_ru});
}

} // namespace

// Reports a preposition directly before a negative pronoun, as in «с никем», if the phrase
// analysis joins the two.
int CheckSplitNegativePronounRule(CVELT_Grammar* grammar, GramHit* hit, uint16_t start, uint16_t n,
                                  uint16_t rule) {
    const Sentence s(grammar);
    if (!s.ok() || !hit) return 0;
    bool afterPreposition = false;
    Word w;
    for (uint16_t a = start; a < n; ++a) {
        if (!s.Fetch(a, &w)) break;
        const bool pronoun = w.anyReading(11) || w.anyReading(12);
        if (afterPreposition && pronoun && IsSplitNegativePronoun(w) &&
            s.Accepts(static_cast<uint16_t>(a - 1), a, n))
            return Record(hit, 3, rule, 0, static_cast<uint16_t>(a - 1), a);
        // Set after the test, so at the next word it describes the word before. It starts false,
        // which keeps a - 1 from reaching below start.
        afterPreposition = w.anyReading(2);
    }
    return 0;
}

namespace {

// Applied to the spelling with one «н»: «раненного» is shortened to «раненого», begins with
// «ранен» and is left as it stands.
bool BeginsWithExcludedParticiple(std::string_view t) {
    return context::BeginsWithOneOf(t,
                                    {"бран"_ru, "ранен"_ru, "сужен"_ru, "посажен"_ru, "назван"_ru});
}

} // namespace

// Handles two opposite cases. A participle before a noun whose stem ends in «нн» is reported with
// 0x1 if the spelling with one «н» is a known word; an adjective after a comma whose stem ends in
// one «н» is reported with 0x2 if the doubled spelling is known.
int CheckDoubledNRule(CVELT_Grammar* grammar, GramHit* hit, uint16_t start, uint16_t n,
                      uint16_t rule) {
    const Sentence s(grammar);
    if (!s.ok() || !hit) return 0;
    const auto en = static_cast<char>("н"_ru.text[0]);
    Word w, next;
    char built[64];
    for (uint16_t a = start; a < n; ++a) {
        // The readings as the rules see them: a participle's reading carries its own codes
        // (category 1) in place of its verb's, and its stem length is the participle's.
        if (!s.Fetch(a, &w) || !w.anyReading(1) || s.Category(a, 5)) continue;
        const std::string_view t = w.lower();
        const bool last = a + 1 >= n;
        // The word's own tests come first: the stem (the morphology), the dictionary and the
        // phrase analysis are asked only of a word that passes them.
        const bool participle = s.Category(a, 13);
        Word before;
        // At a == 0 this wraps to 65535. That is harmless because p is used just in the branch for
        // words that are not participles, behind the a == 0 test.
        const auto p = static_cast<uint16_t>(a - 1);
        if (last || !s.Fetch(static_cast<uint16_t>(a + 1), &next)) continue;
        if (participle ? !next.anyReading(0)
                       : a == 0 || !s.Fetch(p, &before) || !before.run(kRunComma) ||
                             !next.hasReadings() || !s.Category(a, 1) || !s.Category(p, 5))
            continue;
        for (int k = 0; k < w.readings(); ++k) {
            if (w.r[k].category != 1) continue;
            const size_t e = s.StemLength(w, k);
            // The letter before e and the text built at e lie inside the word.
            if (e == 0 || e > t.size()) continue;
            if (participle) {
                // e is the stem length, so t[e - 1] is the stem's last letter; e must be at least
                // 2 before two letters can be compared.
                if (e < 2 || t[e - 1] != en || t[e - 2] != en || !s.ReadingCondition(a, k, 570))
                    continue;
                // Leaves out the letter at e - 1. With e = 6 «жаренного» becomes «жарен» + «ого».
                const std::string shorter =
                    std::string(t.substr(0, e - 1)) + std::string(t.substr(e));
                if (BeginsWithExcludedParticiple(shorter) || !s.Known(shorter)) continue;
                if (!s.Accepts(a, static_cast<uint16_t>(a + 1), n)) continue;
                return Record(hit, 3, rule, 0x1, a, a);
            }
            if (t[e - 1] != en || (e >= 2 && t[e - 2] == en)) continue;
            // Keeps the longer word, one byte more than t, inside built with a byte to spare.
            if (t.size() + 1 >= sizeof built) continue;
            // Inserts «н» at the end of the stem: with e = 4 «длиный» becomes «длин» + «н» + «ый».
            std::memcpy(built, t.data(), e);
            built[e] = en;
            std::memcpy(built + e + 1, t.data() + e, t.size() - e);
            if (!s.Known(std::string_view(built, t.size() + 1))) continue;
            // The word has to attach to the one before the comma and not to the one after it; if
            // it goes with the next word, no finding is made.
            if (!s.Accepts(p, a, n) || s.Accepts(a, static_cast<uint16_t>(a + 1), n)) continue;
            return Record(hit, 3, rule, 0x2, a, a);
        }
    }
    return 0;
}

namespace context {
namespace {

// Two different indexes count as a span of two words whatever lies between them, so a hit on words
// that are not adjacent must not be passed in unchanged.
void Span(GramErrorDescription* d, const GramHit& hit) {
    d->editCount = 1;
    d->edits[0].mode = 0;
    d->edits[0].firstWord = hit.firstWord;
    d->edits[0].wordCount = hit.firstWord == hit.lastWord ? 1 : 2;
}

int32_t DescribeParticle(const Sentence& s, const GramHit& hit, GramErrorDescription* d, bool zhe) {
    Span(d, hit);
    const uint16_t k = hit.subKind;
    // A shortened form after a consonant gets a span but no argument, and the message number is
    // left as the caller set it.
    if (k & (zhe ? 0x10 : 0x100)) return 0;
    Arguments args(d);
    // The particle is the first argument and the neighbouring word, where a message names one, is
    // the second; the order of the calls fixes this.
    if (!args.Add(k & 0x1 ? (zhe ? "ж"_ru : "б"_ru) : (zhe ? "же"_ru : "бы"_ru)))
        return kGramInvalid;
    Word word;
    const auto withWord = [&](uint16_t index, uint16_t message) {
        d->messageNumber = message;
        return s.Fetch(index, &word) && args.Add(word.source()) ? 0 : kGramInvalid;
    };
    if (zhe) {
        if (k & 0x2)
            d->messageNumber = 2;
        else if (k & 0x4)
            return withWord(hit.firstWord, 3);
        else if (k & 0x8)
            return withWord(hit.firstWord, 4);
        return 0;
    }
    // These messages need no second argument. The first matching row wins, which matters when
    // several readings set bits: 0x14 holds 0x4 and 0x10 and gives message 3.
    const struct {
        uint16_t bit;
        uint16_t message;
    } plain[] = {{0x2, 2}, {0x4, 3}, {0x8, 4}, {0x10, 5}, {0x20, 6}, {0x1000, 8}, {0x2000, 12}};
    for (const auto& p : plain)
        if (k & p.bit) {
            d->messageNumber = p.message;
            return 0;
        }
    if (k & 0x200) return withWord(hit.firstWord, 9);
    if (k & 0x400) return withWord(hit.firstWord, 10);
    if (k & 0x4000) return withWord(hit.firstWord, 13);
    // This hit begins at the particle itself, so the word to name is the next one.
    if (k & 0x800) return withWord(static_cast<uint16_t>(hit.firstWord + 1), 11);
    return 0;
}

int32_t DescribeBoth(const Sentence& s, const GramHit& hit, GramErrorDescription* d) {
    Word w, noun;
    if (!s.Fetch(hit.firstWord, &w) || !s.Fetch(hit.lastWord, &noun) || w.length() < 3)
        return kGramInvalid;
    d->kind = 2;
    // The noun may stand several words away, so the edit is narrowed to the form of «оба»; the
    // noun serves just as an argument.
    Span(d, GramHit{0, 0, 0, 0, 0, 0, hit.firstWord, hit.firstWord, 0, 0});
    // Sub-kind 1 asks for the masculine: «обе» takes «а», a longer form such as «обеих» takes «о».
    // Sub-kind 2 takes «е» at either length.
    const Ru letter = hit.subKind == 1 ? (w.length() == 3 ? "а"_ru : "о"_ru) : "е"_ru;
    Builder text(d->edits[0].text, kGramArgumentBytes);
    text.Add(w.source());
    if (!text.ok()) return kGramInvalid;
    const auto third = static_cast<uint8_t>(w.d.source[2]);
    // Each letter is one byte in code page 866, so the third letter can be overwritten in place
    // without changing the length. The new letter takes the case of the old one.
    text.data()[2] = static_cast<char>(IsUpperCyrillic(third)
                                           ? ToUpperCyrillic(static_cast<uint8_t>(letter.text[0]))
                                           : static_cast<uint8_t>(letter.text[0]));
    Arguments args(d);
    return args.Add(w.source()) && args.Add(noun.source()) ? 0 : kGramInvalid;
}

// The two words' texts with a capital moved from the first word to the new first word.
int32_t DescribeSwap(const Sentence& s, const GramHit& hit, GramErrorDescription* d,
                     std::string_view head, std::string_view tail, const Word& first,
                     const Word& second) {
    d->kind = 2;
    Span(d, hit);
    Builder text(d->edits[0].text, kGramArgumentBytes);
    text.Add(head).Add(' ').Add(tail);
    if (!text.ok()) return kGramInvalid;
    (void)s;
    // Capitals are exchanged just at the sentence start, and not when the second word has its own
    // capital.
    if (hit.firstWord == 0 && IsUpperCyrillic(first.first()) && !IsUpperCyrillic(second.first())) {
        char* out = text.data();
        out[0] = static_cast<char>(ToUpperCyrillic(static_cast<uint8_t>(out[0])));
        // The old first word now ends the text, so its offset is the total less its length: two
        // words of 7 letters make 15 bytes, and the second starts at 8.
        const size_t moved = text.size() - first.source().size();
        out[moved] = static_cast<char>(ToLowerCyrillic(static_cast<uint8_t>(out[moved])));
    }
    return 0;
}

int32_t DescribeNegativePronoun(const Sentence& s, const GramHit& hit, GramErrorDescription* d) {
    Word preposition, pronoun;
    if (!s.Fetch(hit.firstWord, &preposition) || !s.Fetch(hit.lastWord, &pronoun) ||
        pronoun.length() < 3)
        return kGramInvalid;
    d->kind = 2;
    Span(d, hit);
    const std::string_view p = pronoun.source();
    Builder text(d->edits[0].text, kGramArgumentBytes);
    // The pronoun is split after its first two letters and the preposition goes between: «с никем»
    // becomes «ни с кем».
    text.Add(p.substr(0, 2)).Add(' ').Add(preposition.source()).Add(' ').Add(p.substr(2));
    if (!text.ok()) return kGramInvalid;
    if (hit.firstWord == 0 && IsUpperCyrillic(preposition.first()) &&
        !IsUpperCyrillic(pronoun.first())) {
        char* out = text.data();
        out[0] = static_cast<char>(ToUpperCyrillic(static_cast<uint8_t>(out[0])));
        // Offset 3 is the preposition's first letter, after two letters and a blank, so «С никем»
        // becomes «Ни с кем».
        out[3] = static_cast<char>(ToLowerCyrillic(static_cast<uint8_t>(out[3])));
    }
    Arguments args(d);
    return args.Add(p) && args.Add(preposition.source()) ? 0 : kGramInvalid;
}

int32_t DescribeDoubledN(const Sentence& s, const GramHit& hit, GramErrorDescription* d) {
    Word w;
    if (!s.Fetch(hit.firstWord, &w) || !w.hasReadings()) return kGramInvalid;
    const size_t e = s.StemLength(w, 0);
    const std::string_view source = w.source();
    if (e == 0 || e > source.size()) return 0; // the word is marked
    d->kind = 2;
    Span(d, hit);
    Builder text(d->edits[0].text, kGramArgumentBytes);
    if (hit.subKind & 0x1) {
        d->messageNumber = 2;
        text.Add(source.substr(0, e - 1)).Add(source.substr(e));
    } else {
        d->messageNumber = 1;
        // The added letter is copied from the word and not written as a constant, so a word in
        // capitals stays in capitals.
        text.Add(source.substr(0, e)).Add(source[e - 1]).Add(source.substr(e));
    }
    if (!text.ok()) return kGramInvalid;
    // The argument is the corrected spelling, not the word as it stands in the sentence.
    return Arguments(d).Add(std::string_view(text.data(), text.size())) ? 0 : kGramInvalid;
}

} // namespace

int32_t DescribeWordRule(const Sentence& s, const GramHit& hit, uint16_t, GramErrorDescription* d) {
    switch (hit.rule) {
    case 5:
        return DescribeParticle(s, hit, d, false);
    case 9:
        return DescribeParticle(s, hit, d, true);
    case 10: {
        // The hit of this rule holds the word count in place of word indexes, so there is no word
        // to edit and no span is made.
        d->editCount = 0;
        const struct {
            uint16_t bit;
            uint16_t message;
        } messages[] = {{0x2, 1}, {0x4, 2}, {0x8, 3}, {0x10, 4}, {0x20, 5}, {0x40, 6}};
        for (const auto& m : messages)
            if (hit.subKind == m.bit) d->messageNumber = m.message;
        return 0;
    }
    case 11:
        return DescribeBoth(s, hit, d);
    case 12: {
        Word w;
        if (!s.Fetch(hit.firstWord, &w)) return kGramInvalid;
        d->messageNumber = hit.subKind == 2 ? 2 : 1;
        return Arguments(d).Add(w.source()) ? 0 : kGramInvalid;
    }
    case 13: {
        Word first, second;
        if (!s.Fetch(hit.firstWord, &first) || !s.Fetch(hit.lastWord, &second)) return kGramInvalid;
        // The second word is passed as the head and the first as the tail, which makes the swap;
        // the two Word objects keep the original order for the test of capitals.
        return DescribeSwap(s, hit, d, second.source(), first.source(), first, second);
    }
    case 14:
        d->editCount = 0;
        return 0;
    case 15:
        return DescribeNegativePronoun(s, hit, d);
    case 16:
        return DescribeDoubledN(s, hit, d);
    default:
        return 0;
    }
}

} // namespace context
} // namespace velt::gram
