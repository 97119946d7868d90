/*
 * Checks the words of the current sentence against a numbered list of rules and turns a hit into a
 * message with a proposed edit. CheckContextSpellingRules runs the enabled rules in number order
 * and stops at the first hit; called again with that hit, it goes on behind it.
 * DescribeContextSpellingError fetches the hit's words anew to build the edit. Both read through
 * Sentence, which wraps the grammar object's workspace, and during a check WordCache keeps fetched
 * words for the thread. RegisterContextSpellingPhase puts the two entry points into the phase
 * tables.
 */
#include "engines/grammar/gram_context.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>

#include "engines/grammar/gram_context_words.h"
#include "engines/grammar/gram_phrase_analysis.h"
#include "engines/grammar/gram_sentence.h"
#include "engines/grammar/gram_wordtests.h"
#include "morph/langobject.h"
#include "morph/morftables.h"

namespace velt::gram {

using context::Arguments;
using context::BeginsWithOneOf;
using context::FirstForm;
using context::HasForm;
using context::IsGerundLike;
using context::OneOf;
using context::ParticipleFlags;
using context::operator""_ru;
using context::Record;
using context::RecordSentence;
using context::Sentence;
using context::Word;

namespace {

// Fits AnalysePhraseReadings to the PhraseSpanAnalysis signature, which takes the grammar pointer
// and an int length.
int32_t AnalyseSpan(CVELT_Grammar* grammar, uint16_t first, uint16_t last, uint16_t wordCount,
                    uint8_t* accepted, uint8_t* bitmap, int bitmapLength) {
    return AnalysePhraseReadings(static_cast<CVELT_GrammarDic*>(grammar), first, last, wordCount,
                                 accepted, bitmap, static_cast<uint16_t>(bitmapLength));
}

// Sentence::Accepts calls through this pointer without a null test, so it must always hold a
// function. It is one variable for the whole process, not one per thread.
PhraseSpanAnalysis g_phraseAnalysis = AnalyseSpan;

// The double quote, backtick, apostrophe and tilde. Guarding letters of the code page are no
// quotes, so the comparison is made on unsigned bytes.
constexpr uint16_t kQuoteLike[] = {0x22, 0x60, 0x27, 0x7E};
bool IsQuoteLike(char c) {
    const auto b = static_cast<uint8_t>(c);
    return std::find(std::begin(kQuoteLike), std::end(kQuoteLike), b) != std::end(kQuoteLike);
}

// Letter tests of rules 2 and 3 on the source text, either letter case.
bool BeginsAnyCase(const Word& w, std::string_view lowerPrefix) {
    // The length test keeps the loop inside the word. Only the source letters are folded, so the
    // prefix has to be given in lower case.
    if (w.length() < static_cast<int>(lowerPrefix.size())) return false;
    for (size_t i = 0; i < lowerPrefix.size(); ++i)
        if (ToLowerCyrillic(static_cast<uint8_t>(w.d.source[i])) !=
            static_cast<uint8_t>(lowerPrefix[i]))
            return false;
    return true;
}

// Rule 0: the same word twice in a row ("он он"), not "он/он".
int CheckRepeatedWord(const Sentence& s, GramHit* hit, uint16_t start, uint16_t n, uint16_t rule) {
    Word a, b;
    for (uint16_t i = start; i + 1 < n; ++i) {
        // The readings are asked of the first word alone, as the second must have the same text.
        // Anything but a single blank after the first word, say a comma, makes the repetition
        // acceptable.
        if (!s.Fetch(i, &a) || !a.hasReadings() || a.run(kRunNotSingleBlank)) continue;
        // The source texts are compared, so «Он он» with a capital in one word is no repetition.
        if (!s.Fetch(static_cast<uint16_t>(i + 1), &b) || b.length() != a.length() ||
            b.source() != a.source())
            continue;
        if (s.Gap(i).starts_with('/')) continue;
        return Record(hit, 3, rule, 0, i, static_cast<uint16_t>(i + 1));
    }
    return 0;
}

// Rule 1: too many words with punctuation after them.
int CheckPunctuatedWords(const Sentence& s, GramHit* hit, uint16_t n, uint16_t rule) {
    if (n <= 10) return 0;
    int count = 0;
    Word w;
    for (uint16_t i = 0; i < n; ++i)
        if (s.Fetch(i, &w) && w.hasReadings() && w.run(kRunNotSingleBlank)) ++count;
    // The allowance grows with the sentence: 20 words allow 20 / 4 + 4 = 9 punctuated words, and
    // the tenth makes the hit.
    if (count <= n / 4 + 4) return 0;
    RecordSentence(hit, rule, 0, n);
    hit->value1 = static_cast<int16_t>(count);
    return 1;
}

// The order is shared: a value indexes the counts and the limits table, sets bit 0x2 << value in
// the hit, and selects message value + 1 in the describer. A new group has to be added in all of
// these places.
enum WordGroup {
    kNouns,
    kAdjectives,
    kVerbs,
    kPrepositions,
    kNumerals,
    kParticiples,
    kAnd,
    kBut,
    kOr,
    kGroupCount
};
struct CountedWordGroup {
    int counts[kGroupCount] = {};
};

// Readings that hide a function word from rule 2: the name of a letter (the noun «и», «в», «с»
// beside the conjunction or preposition of one letter) and a verb form of a preposition («для»,
// «при», «благодаря»). Counted by them, every «и» and «в» of a long sentence was a noun.
bool HidesFunctionWord(const Word& w, const WordReading& r) {
    // Categories 2 to 10 count as function words here, 2 being the preposition. A noun reading is
    // hidden only in a one-letter word, a verb reading in a word of whatever length that can also
    // be a preposition.
    const int16_t c = r.category;
    if (c != 0 && c != 16 && c != 17) return false;
    bool function = false, preposition = false;
    for (int k = 0; k < w.readings(); ++k) {
        function = function || (w.r[k].category >= 2 && w.r[k].category <= 10);
        preposition = preposition || w.r[k].category == 2;
    }
    return c == 0 ? w.length() == 1 && function : preposition;
}

// Rule 2's group of one word, or -1 when it is not counted; adds the conjunction groups itself.
int GroupOfWord(const Sentence& s, const Word& w, uint16_t n, CountedWordGroup* groups) {
    // The loop goes on after a conjunction is counted, so a later reading may still return a group
    // of its own. The flag keeps a second conjunction reading of the same word from adding to the
    // count again.
    bool conjunctionCounted = false;
    for (int k = 0; k < w.readings(); ++k) {
        const WordReading& r = w.r[k];
        const int16_t c = r.category;
        if (HidesFunctionWord(w, r)) continue;
        if (c == 0) return kNouns;
        if (c == 1) {
            // Code page 866 has the capitals А to Я at 0x80 to 0x9F, so an adjective reading
            // counts only in a word that begins with a small letter. Otherwise the next reading is
            // tried.
            if (w.first() > 0x9F) return kAdjectives;
            continue;
        }
        // The dictionary marks no gerund with flags: its form tells it from the verbs.
        if ((c == 16 || c == 17) && !ParticipleFlags(r) && !IsGerundLike(r)) {
            // A verb beginning with «был» or «буд» leaves the whole word uncounted; its remaining
            // readings are not looked at.
            if (w.length() > 2 && (BeginsAnyCase(w, "был"_ru) || BeginsAnyCase(w, "буд"_ru)))
                return -1;
            return kVerbs;
        }
        if (c == 2) return kPrepositions;
        if (c == 13 || c == 14) {
            // Of numerals standing in a row only the last is counted: in «двадцать пять» the first
            // sees a numeral behind it and gives -1. Punctuation or the sentence end closes the
            // row.
            if (w.run(kRunNotSingleBlank) || w.index + 1 >= n) return kNumerals;
            Word next;
            if (!s.Fetch(static_cast<uint16_t>(w.index + 1), &next) || !next.hasReadings())
                return kNumerals;
            return next.r[0].category != 13 && next.r[0].category != 14 ? kNumerals : -1;
        }
        // Verb readings get here only with participle flags or a gerund form, since the test above
        // has returned for the others.
        if (c == 16 || c == 17) return kParticiples;
        if (c >= 3 && c <= 10 && !conjunctionCounted) {
            int group = -1;
            if (w.is("и"_ru))
                group = kAnd;
            else if (w.is("но"_ru))
                group = kBut;
            else if (w.is("или"_ru))
                group = kOr;
            if (group >= 0) {
                ++groups->counts[group];
                conjunctionCounted = true;
            }
        }
    }
    return -1;
}

// Rule 2: a sentence overloaded with one group of words.
int CheckOverloadedGroups(const Sentence& s, GramHit* hit, uint16_t start, uint16_t n,
                          uint16_t rule) {
    if (n <= 4) return 0;
    CountedWordGroup groups;
    bool previousPunctuated = false;
    Word w;
    for (uint16_t i = start; i < n; ++i) {
        if (!s.Fetch(i, &w)) break;
        const bool punctuated = w.run(kRunNotSingleBlank);
        // Two punctuated words in a row look like an enumeration and end the walk. What was
        // counted before them is still judged below.
        if (i > start && punctuated && previousPunctuated) break;
        previousPunctuated = punctuated;
        if (!w.hasReadings()) continue;
        const int group = GroupOfWord(s, w, n, &groups);
        if (group >= 0) ++groups.counts[group];
    }
    // The limits are shares of n + 20. For n = 20 they are 12 nouns, 8 adjectives, and 6 or 4 for
    // the other groups, the same as the floors; for n = 40 they rise to 18, 12, 9 and 6. Below 20
    // words the floors decide, so short sentences are not held to tiny limits.
    const int e = n + 20;
    const int f = e * 30 / 200, g = e * 20 / 200;
    const struct {
        int limit;
        int floor;
    } limits[kGroupCount] = {{e * 60 / 200, 12},
                             {e * 40 / 200, 8},
                             {f, 6},
                             {f, 6},
                             {g, 4},
                             {g, 4},
                             {f, 6},
                             {g, 4},
                             {g, 4}};
    uint16_t bits = 0;
    int lastCount = 0, over = 0;
    for (int k = 0; k < kGroupCount; ++k) {
        const int count = groups.counts[k];
        if (count > limits[k].limit && count > limits[k].floor) {
            // Nouns set 0x2, adjectives 0x4 and so on; bit 0 stays clear. The describer shifts the
            // same way to find the group.
            bits = static_cast<uint16_t>(bits | (0x2u << k));
            lastCount = count;
            ++over;
        }
    }
    if (bits == 0) return 0;
    RecordSentence(hit, rule, bits, n);
    hit->value1 = static_cast<int16_t>(lastCount);
    hit->value2 = static_cast<int16_t>(over);
    return 1;
}

// Rule 3: too many pronouns.
int CheckPronounCount(const Sentence& s, GramHit* hit, uint16_t start, uint16_t n, uint16_t rule) {
    int count = 0;
    Word w;
    for (uint16_t i = start; i < n; ++i) {
        if (!s.Fetch(i, &w) || !w.hasReadings()) continue;
        // One reading outside categories 11 and 12 keeps the word out of the count.
        bool pronouns = true;
        for (int k = 0; k < w.readings(); ++k)
            pronouns = pronouns && (w.r[k].category == 11 || w.r[k].category == 12);
        if (!pronouns) continue;
        if (w.length() == 3 && BeginsAnyCase(w, "чт"_ru)) continue;
        if (w.length() == 1 && BeginsAnyCase(w, "я"_ru)) continue;
        // A first letter alone is enough to pass a pronoun over here, so «мы», «вы» and «ты» do
        // not add to the count.
        if (BeginsAnyCase(w, "м"_ru) || BeginsAnyCase(w, "в"_ru) || BeginsAnyCase(w, "т"_ru) ||
            BeginsAnyCase(w, "с"_ru) || BeginsAnyCase(w, "д"_ru))
            continue;
        if (w.length() > 2 && BeginsAnyCase(w, "на"_ru)) continue;
        ++count;
    }
    // With n = 40 the limit is 60 * 30 / 200 = 9, so ten pronouns make a hit. With n = 10 it would
    // be 4, and the fixed minimum of 7 takes over.
    const int f = (n + 20) * 30 / 200;
    if (count <= f || count < 7) return 0;
    RecordSentence(hit, rule, 0, n);
    hit->value1 = static_cast<int16_t>(count);
    return 1;
}

// Rule 4's list: 1 listed, 0 passed over, -1 the walk ends.
int UnitAbbreviation(const Word& w) {
    const int length = w.length();
    // A considered word longer than four letters ends the rule for the sentence; it is not merely
    // skipped.
    if (length > 4 || length == 0) return -1;
    if (length == 1)
        return OneOf(w.source(), {"м"_ru, "л"_ru, "т"_ru, "ч"_ru, "н"_ru, "ф"_ru, "г"_ru}) ? 1 : -1;
    // The test runs from the list to the word: the word has to be a beginning of «мкм» or «ккал»,
    // so «мк» and «кка» are listed as well. The one-letter words have been settled above.
    if (std::string_view("мкм"_ru).starts_with(w.lower()) ||
        std::string_view("ккал"_ru).starts_with(w.lower()))
        return 1;
    if (length == 2)
        return OneOf(w.lower(), {"кг"_ru, "дж"_ru, "гц"_ru, "вт"_ru, "см"_ru, "ср"_ru, "мм"_ru,
                                 "км"_ru, "га"_ru})
                   ? 1
                   : -1;
    // Reached by the other words of three or four letters, which the caller steps over.
    return 0;
}

// Rule 4: a unit abbreviation without a number before it.
int CheckUnitAbbreviation(const Sentence& s, GramHit* hit, uint16_t start, uint16_t n,
                          uint16_t rule) {
    Word w, before;
    for (uint16_t i = start; i < n; ++i) {
        if (!s.Fetch(i, &w) || !w.hasReadings()) continue;
        bool considered = true;
        for (int k = 0; k < w.readings(); ++k) {
            const WordReading& r = w.r[k];
            // Six or twelve form numbers on one noun reading mean that the same spelling serves
            // every case of one number or of both, as with a word that does not decline.
            const bool indeclinable = r.category == 0 && (r.formCount == 6 || r.formCount == 12);
            const bool abbreviation = r.category == 18 && w.run(kRunSentenceEnd);
            considered = considered && (indeclinable || abbreviation);
        }
        // The quote test reads the gaps: only for the words the rule considers.
        if (!considered || IsWordQuoted(s.grammar(), i)) continue;
        const int listed = UnitAbbreviation(w);
        if (listed < 0) return 0;
        if (listed == 0) continue;
        // The first word has nothing before it and is fetched as its own neighbour, which keeps i
        // - 1 from wrapping to 65535. The tests below then look at the abbreviation itself.
        if (!s.Fetch(i == 0 ? i : static_cast<uint16_t>(i - 1), &before)) return 0;
        if (before.d.unitClass == -4 || !before.hasReadings() ||
            (before.length() == 1 && before.d.unitClass == -5))
            return 0;
        // A category-14 reading, or a shortened multiplier or power such as «тыс» or «кв», before
        // the unit makes it acceptable and ends the rule for this sentence.
        for (int k = 0; k < before.readings(); ++k) {
            if (before.r[k].category == 14) return 0;
            if (before.r[k].category == 18 &&
                OneOf(before.lower(), {"кв"_ru, "куб"_ru, "тыс"_ru, "млн"_ru, "млрд"_ru}))
                return 0;
        }
        return Record(hit, 3, rule, 0, i, i);
    }
    return 0;
}

// Rule 6: two nouns in a row in a shared case.
int CheckTwoNouns(const Sentence& s, GramHit* hit, uint16_t start, uint16_t n, uint16_t rule) {
    // m is 1 while the word just before is a candidate noun whose first reading is in remembered.
    // Every path that steps over a word has to leave it 0, or words that are not neighbours would
    // be compared.
    int m = 0;
    WordReading remembered{};
    Word w, before;
    for (uint16_t i = start; i < n; ++i) {
        if (!s.Fetch(i, &w)) break;
        // Punctuation disqualifies a word only as the first of a pair. As the second it is still
        // compared, since the comma after it does not separate the two.
        if (!w.hasReadings() || w.length() == 1 || (w.run(kRunNotSingleBlank) && m == 0)) {
            m = 0;
            continue;
        }
        bool noun = true;
        for (int k = 0; k < w.readings(); ++k) {
            const WordReading& r = w.r[k];
            // Forms 1 and 7 are the genitive, which regularly follows another noun, as in «дом
            // отца». One reading with such a form rules the word out.
            if (r.category != 0 || HasForm(r, 1) || HasForm(r, 7)) noun = false;
        }
        if (!noun) {
            m = 0;
            continue;
        }
        if (m == 0) {
            // A noun directly after a preposition is not remembered, so it cannot open a pair.
            if (i > 0 && s.Fetch(static_cast<uint16_t>(i - 1), &before) && before.anyReading(2))
                continue;
            m = 1;
            remembered = w.r[0];
            continue;
        }
        // A second noun with a capital, such as a name after a title, ends the rule for the
        // sentence.
        if (IsUpperCyrillic(w.first())) return 0;
        // The two first readings are compared place by place, over the length of the shorter form
        // list.
        const int common = std::min(remembered.formCount, w.r[0].formCount);
        for (int k = 0; k < common; ++k)
            if (remembered.forms[k] == w.r[0].forms[k])
                return Record(hit, 3, rule, 0, static_cast<uint16_t>(i - 1), i);
        if (w.run(kRunNotSingleBlank)) return 0;
        remembered = w.r[0];
    }
    return 0;
}

// Every reading has to pass, so a word that can also be a noun is no finite verb here. A word
// without readings would come out true; the caller tests hasReadings first.
bool IsFiniteVerb(const Word& w) {
    for (int k = 0; k < w.readings(); ++k) {
        const WordReading& r = w.r[k];
        const int form = FirstForm(r);
        if ((r.category != 16 && r.category != 17) || ParticipleFlags(r) || form <= 0) return false;
        if (r.category == 16 && r.flags == 0 && (form == 9 || form == 16 || form == 17))
            return false;
        if (r.category == 17 && r.flags == 0 && (form == 13 || form == 14)) return false;
    }
    // Length and beginning together pin down the whole word, so longer words with the same
    // beginning are not affected.
    if (w.length() == 4 && (w.begins("есть"_ru) || w.begins("было"_ru))) return false;
    if (w.length() == 3 && w.begins("дам"_ru)) return false;
    if (w.length() == 5 && w.begins("стали"_ru)) return false;
    return true;
}

// Rule 7: two finite verbs in a row ("хочет учится").
int CheckTwoVerbs(const Sentence& s, GramHit* hit, uint16_t start, uint16_t n, uint16_t rule) {
    // m is 1 when the word just before was an accepted finite verb followed by a single blank.
    int m = 0;
    Word w;
    for (uint16_t i = start; i < n; ++i) {
        if (!s.Fetch(i, &w)) break;
        // A word passed over and a word that is no finite verb both set m to 0: the tests that
        // pass words over are asked of the finite verbs alone.
        if (!w.hasReadings() || !IsFiniteVerb(w)) {
            m = 0;
            continue;
        }
        uint8_t helper = 0;
        (void)WordHasCategory(s.workspace(), i, 1, 5, &helper); // 0 when it cannot tell
        // The punctuation and the word list matter only while no verb is waiting. After a first
        // verb, «было» or «давай» can still complete the pair, but a helper word resets it in
        // either place.
        const bool passed =
            helper != 0 || (m == 0 && w.run(kRunNotSingleBlank) && i + 1 < n) ||
            (m == 0 && (BeginsWithOneOf(w.lower(), {"гляди"_ru, "попало"_ru, "было"_ru, "стали"_ru,
                                                    "дай"_ru, "дам"_ru, "давай"_ru})));
        if (passed) {
            m = 0;
            continue;
        }
        if (m == 1) return Record(hit, 3, rule, 0, static_cast<uint16_t>(i - 1), i);
        // A verb with punctuation after it is not kept as the first of a pair.
        if (!w.run(kRunNotSingleBlank)) m = 1;
    }
    return 0;
}

// Rule 8: derived prepositions written apart or with the wrong ending.
int CheckDerivedPreposition(const Sentence& s, GramHit* hit, uint16_t start, uint16_t n,
                            uint16_t rule) {
    const GramWorkspace* ws = s.workspace();
    Word w, next, later;
    // Looks through the whole rest of the sentence, not just the next word. A stem found there
    // shows that the noun is meant literally, as in «в течении реки», and the phrase is left
    // alone.
    const auto laterBegins = [&](uint16_t from, std::initializer_list<std::string_view> stems) {
        for (uint16_t k = from; k < n; ++k)
            if (s.Fetch(k, &later) && later.hasReadings() && BeginsWithOneOf(later.lower(), stems))
                return true;
        return false;
    };
    for (uint16_t i = start; i + 1 < n; ++i) {
        // The first word needs a preposition reading and a single blank after it, so «в, течении»
        // is not taken for a phrase.
        if (!s.Fetch(i, &w) || !w.hasReadings() || w.run(kRunNotSingleBlank) || !w.anyReading(2))
            continue;
        const auto j = static_cast<uint16_t>(i + 1);
        const auto after = static_cast<uint16_t>(i + 2);
        if (!s.Fetch(j, &next) || !next.hasReadings()) continue;
        // One bit names the phrase for DescribeDerivedPreposition; 0x1 only accompanies some of
        // them and is not tested there. The letter case is not folded where source() is compared,
        // so those phrases match in small letters only.
        uint16_t bits = 0;
        uint16_t last = j;
        if (w.is("в"_ru)) {
            if (next.is("течении"_ru)) {
                if (GenitiveGroupFollows(ws, n, after) &&
                    !laterBegins(after, {"руч"_ru, "рек"_ru, "мысл"_ru, "поток"_ru, "болезн"_ru}))
                    bits = 0x1 | 0x2;
            } else if (next.is("продолжении"_ru)) {
                if (GenitiveGroupFollows(ws, n, after) &&
                    !laterBegins(after, {"книг"_ru, "роман"_ru, "повест"_ru}))
                    bits = 0x1 | 0x4;
            } else if (next.is("следствии"_ru) || next.is("следствие"_ru)) {
                if (GenitiveGroupFollows(ws, n, after)) bits = 0x1 | 0x8;
            } else if (next.is("заключении"_ru)) {
                if (GenitiveGroupFollows(ws, n, after)) bits = 0x1 | 0x10;
            } else if (next.is("отличии"_ru)) {
                // This phrase is wrong only with «от» behind it, and the hit then covers three
                // words instead of two.
                if (after < n && s.Fetch(after, &later) && later.hasReadings() &&
                    later.is("от"_ru)) {
                    bits = 0x20;
                    last = after;
                }
            }
        } else if (w.is("по"_ru)) {
            if (next.source() == "прибытие"_ru)
                bits = 0x40;
            else if (next.source() == "окончание"_ru)
                bits = 0x80;
            else if (next.source() == "завершение"_ru)
                bits = 0x100;
        } else if (w.is("на"_ru)) {
            // The one phrase here that is to be joined, giving «напротив»; the others in this
            // branch have a wrong ending.
            if (next.source() == "против"_ru)
                bits = 0x1000;
            else if (next.source() == "протяжение"_ru && GenitiveGroupFollows(ws, n, after))
                bits = 0x200;
            else if (next.source() == "основание"_ru && GenitiveGroupFollows(ws, n, after))
                bits = 0x400;
        }
        if (bits) return Record(hit, 3, rule, bits, i, last);
    }
    return 0;
}

// Sets up a replacement of whole words and resets mode and offsets, so a describer that wants
// other values has to set them after this call.
void SetEdit(GramErrorDescription* d, uint16_t first, uint16_t count) {
    d->editCount = 1;
    d->edits[0].mode = 0;
    d->edits[0].firstWord = first;
    d->edits[0].wordCount = count;
    d->edits[0].startOffset = 0;
    d->edits[0].endOffset = 0;
}

// The last letter of the second word replaced: rule 8's mode-1 edit and its two arguments.
int32_t DescribeEnding(const Sentence& s, const GramHit& hit, GramErrorDescription* d,
                       std::string_view phrase, char letter, char keptLower) {
    Word second;
    const auto index = static_cast<uint16_t>(hit.firstWord + 1);
    if (!s.Fetch(index, &second) || second.length() == 0) return kGramInvalid;
    Arguments args(d);
    char quoted[64] = {};
    // Holds five bytes to be shown, a quoted letter between blanks, and is passed with its length
    // because it is not read as a terminated string.
    char ending[8] = {' ', '"', letter, '"', ' '};
    std::snprintf(quoted, sizeof quoted, "\"%.*s\"", static_cast<int>(phrase.size()),
                  phrase.data());
    if (!args.Add(quoted) || !args.Add(std::string_view(ending, 5))) return kGramInvalid;
    d->kind = 2;
    d->messageNumber = 2;
    SetEdit(d, index, 1);
    d->edits[0].mode = 1;
    // Start -1 with the end at the word's length marks the last letter. These lines must follow
    // SetEdit, which would put the offsets back to 0.
    d->edits[0].startOffset = -1;
    d->edits[0].endOffset = static_cast<int16_t>(second.length());
    // keptLower is the small form of the wrong letter. If the word ends in exactly that letter the
    // new one is small too, otherwise it is made a capital: «ТЕЧЕНИИ» gets «Е».
    const bool lower = second.d.source[second.length() - 1] == keptLower;
    context::Builder text(d->edits[0].text, kGramArgumentBytes);
    text.Add(lower ? letter : static_cast<char>(ToUpperCyrillic(static_cast<uint8_t>(letter))));
    return text.ok() ? 0 : kGramInvalid;
}

int32_t DescribeDerivedPreposition(const Sentence& s, const GramHit& hit, GramErrorDescription* d) {
    Word first, second;
    if (!s.Fetch(hit.firstWord, &first) ||
        !s.Fetch(static_cast<uint16_t>(hit.firstWord + 1), &second))
        return kGramInvalid;
    const uint16_t k = hit.subKind;
    context::Builder text(d->edits[0].text, kGramArgumentBytes);
    // Both words are replaced by their texts run together, so «На против» becomes «Напротив». The
    // message number stays at the 1 the caller has set.
    if (k & 0x1000) {
        d->kind = 2;
        SetEdit(d, hit.firstWord, 2);
        text.Add(first.source()).Add(second.source());
        return text.ok() ? 0 : kGramInvalid;
    }
    if (k & 0x2) return DescribeEnding(s, hit, d, "в течение"_ru, "е"_ru.text[0], "и"_ru.text[0]);
    if (k & 0x4)
        return DescribeEnding(s, hit, d, "в продолжение"_ru, "е"_ru.text[0], "и"_ru.text[0]);
    if (k & 0x10)
        return DescribeEnding(s, hit, d, "в заключение"_ru, "е"_ru.text[0], "и"_ru.text[0]);
    if (k & 0x20)
        return DescribeEnding(s, hit, d, "в отличие от"_ru, "е"_ru.text[0], "и"_ru.text[0]);
    // Joins the words and corrects the ending in one edit: «В следствии» becomes «Вследствие». A
    // word that already ends in «е» is joined unchanged.
    if (k & 0x8) {
        d->kind = 2;
        d->messageNumber = 3;
        SetEdit(d, hit.firstWord, 2);
        // The preposition's own letter keeps a capital at the sentence start.
        text.Add(first.source());
        std::string_view rest = second.source();
        const uint8_t last = rest.empty() ? 0 : static_cast<uint8_t>(rest.back());
        if (last == static_cast<uint8_t>("и"_ru.text[0])) {
            text.Add(rest.substr(0, rest.size() - 1)).Add("е"_ru);
        } else if (last == static_cast<uint8_t>("И"_ru.text[0])) {
            text.Add(rest.substr(0, rest.size() - 1)).Add("Е"_ru);
        } else {
            text.Add(rest);
        }
        return text.ok() ? 0 : kGramInvalid;
    }
    // From here the letters change roles: the wrong ending is «е» and the right one «и», as in «по
    // прибытие».
    const char i = "и"_ru.text[0], e = "е"_ru.text[0];
    if (k & 0x40) return DescribeEnding(s, hit, d, "по прибытии"_ru, i, e);
    if (k & 0x80) return DescribeEnding(s, hit, d, "по окончании"_ru, i, e);
    if (k & 0x100) return DescribeEnding(s, hit, d, "по завершении"_ru, i, e);
    if (k & 0x200) return DescribeEnding(s, hit, d, "на протяжении"_ru, i, e);
    if (k & 0x400) return DescribeEnding(s, hit, d, "на основании"_ru, i, e);
    return 0;
}

int32_t DescribeTwoVerbs(const Sentence& s, const GramHit& hit, GramErrorDescription* d) {
    Word first, second;
    if (!s.Fetch(hit.firstWord, &first) || !s.Fetch(hit.lastWord, &second)) return kGramInvalid;
    d->kind = 2;
    context::Builder text(d->edits[0].text, kGramArgumentBytes);
    // Tries to correct the second verb before falling back to a comma: «учится» loses «тся» and
    // gains «ться», giving «учиться»; «улыбалась» gives «улыбаясь».
    if (second.length() > 4) {
        const std::string_view source = second.source();
        const struct {
            context::Ru ending;
            context::Ru replacement;
        } forms[] = {{"лась"_ru, "ясь"_ru}, {"тся"_ru, "ться"_ru}};
        for (const auto& f : forms) {
            if (!second.ends(f.ending)) continue;
            text = context::Builder(d->edits[0].text, kGramArgumentBytes);
            text.Add(source.substr(0, source.size() - f.ending.length)).Add(f.replacement);
            if (!text.ok()) return kGramInvalid;
            // The rebuilt word is proposed only if the dictionary has it. Otherwise the comma
            // below is the proposal.
            if (s.Known(std::string_view(text.data(), text.size()))) {
                SetEdit(d, hit.lastWord, 1);
                d->messageNumber = 1;
                return 0;
            }
            // The two endings cannot both fit one word, so a failed attempt needs no second try.
            break;
        }
    }
    // A new builder starts at the beginning of the buffer again, because the attempt above may
    // have left its text there.
    text = context::Builder(d->edits[0].text, kGramArgumentBytes);
    text.Add(first.source()).Add(',');
    SetEdit(d, hit.firstWord, 1);
    d->messageNumber = 2;
    return text.ok() ? 0 : kGramInvalid;
}

int32_t DescribeUnitAbbreviation(const Sentence& s, const GramHit& hit, uint16_t n,
                                 GramErrorDescription* d) {
    Word w, next;
    if (!s.Fetch(hit.firstWord, &w)) return kGramInvalid;
    bool preposition = false;
    // «м» or «ч» may stand for the preposition «с». That is taken up only when the first reading
    // of the next word has one of the forms listed below; otherwise the word is marked without a
    // proposal.
    if (w.length() == 1 && hit.firstWord + 1 < n && (w.is("м"_ru) || w.is("ч"_ru)) &&
        s.Fetch(static_cast<uint16_t>(hit.firstWord + 1), &next) && next.hasReadings()) {
        const WordReading& r = next.r[0];
        const int form = FirstForm(r);
        preposition = ((r.category == 0 || r.category == 12) && (form == 4 || form == 10)) ||
                      ((r.category == 1 || r.category == 11) &&
                       (form == 4 || form == 7 || form == 12 || form == 19));
    }
    // Kind stays 1 as the caller set it, and the caller empties the edit text for that kind.
    if (!preposition) return 0; // the word is marked
    const bool lower = w.first() == static_cast<uint8_t>("м"_ru.text[0]) ||
                       w.first() == static_cast<uint8_t>("ч"_ru.text[0]);
    d->kind = 2;
    d->messageNumber = 2;
    context::Builder text(d->edits[0].text, kGramArgumentBytes);
    text.Add(lower ? "с"_ru : "С"_ru);
    Arguments args(d);
    return text.ok() && args.Add("с"_ru) ? 0 : kGramInvalid;
}

} // namespace

namespace context {

Sentence::Sentence(CVELT_Grammar* grammar) : grammar_(grammar) {
    if (!grammar_) return;
    // A failed lookup clears both pointers, so Fetch and Lead find no workspace and report nothing
    // instead of working on half a context.
    if (!GetAnalysisContexts(static_cast<CVELT_GrammarDic*>(grammar_), &context_, &workspace_)) {
        workspace_ = nullptr;
        context_ = nullptr;
    }
}

namespace {

// One call's words; the array is kept for the thread's next calls.
struct CachedWords {
    std::unique_ptr<Word[]> words;
    bool fetched[kSentenceWordLimit] = {};
    bool valid[kSentenceWordLimit] = {};
};
// The storage exists once per thread and stays allocated; t_cache says which WordCache is using
// it, null when none is.
thread_local CachedWords t_cached;
thread_local WordCache* t_cache = nullptr;

bool FetchWord(const GramWorkspace* workspace, uint16_t index, Word* word, bool ownCodes) {
    word->index = index;
    // The description is cleared first, so nothing of the word fetched before remains when the
    // same object is used in a loop.
    word->d = WordDescription{};
    const int32_t code = ownCodes ? GetSentenceWordOwnCodes(workspace, index, &word->d, word->r)
                                  : GetSentenceWord(workspace, index, &word->d, word->r);
    if (code != 0) return false;
    // Only the readings the fetch filled are read.
    word->d.readingCount = std::min<uint8_t>(word->d.readingCount, kReadingRoom);
    // The small-letter copy has the same length as the source, so an index into one fits the
    // other. It is terminated because the morphology call in StemLength gets it as a plain
    // pointer.
    for (int i = 0; i < word->d.length; ++i)
        word->low[i] = static_cast<char>(ToLowerCyrillic(static_cast<uint8_t>(word->d.source[i])));
    word->low[word->d.length] = '\0';
    return true;
}

} // namespace

WordCache::WordCache(const GramWorkspace* workspace) : workspace_(workspace), outer_(t_cache) {
    // If the allocation fails t_cache stays null, Find returns null, and Fetch reads the workspace
    // directly: slower, with the same result.
    if (!t_cached.words) t_cached.words.reset(new (std::nothrow) Word[kSentenceWordLimit]);
    // Clearing fetched is enough, as valid is read only after a fetch has written it. Words of an
    // earlier sentence therefore cannot show through.
    std::fill(std::begin(t_cached.fetched), std::end(t_cached.fetched), false);
    t_cache = t_cached.words ? this : nullptr;
}

// Caches have to end in the reverse order of their creation, since each puts back the one that was
// active before it.
WordCache::~WordCache() {
    t_cache = outer_;
}

const Word* WordCache::Find(const GramWorkspace* workspace, uint16_t index) {
    // Null means "not served from here", not "no such word". The caller goes on to a direct fetch.
    if (!t_cache || t_cache->workspace_ != workspace || index >= kSentenceWordLimit ||
        index >= workspace->wordCount)
        return nullptr;
    if (!t_cached.fetched[index]) {
        // A failure is remembered as well, but it is returned as null, so Sentence::Fetch asks the
        // workspace once more for such a word.
        t_cached.valid[index] = FetchWord(workspace, index, &t_cached.words[index], false);
        t_cached.fetched[index] = true;
    }
    return t_cached.valid[index] ? &t_cached.words[index] : nullptr;
}

bool Sentence::Fetch(uint16_t index, Word* word, bool ownCodes) const {
    if (!workspace_ || index >= workspace_->wordCount) return false;
    // Cached words were fetched without their own codes, so a request for those must go past the
    // cache.
    if (!ownCodes) {
        if (const Word* cached = WordCache::Find(workspace_, index)) {
            *word = *cached;
            return true;
        }
    }
    return FetchWord(workspace_, index, word, ownCodes);
}

// The text between this word and the next, as a view and not a copy. An empty view stands both for
// a failed lookup and for no text, and callers cannot tell them apart.
std::string_view Sentence::Gap(uint16_t index) const {
    const char* gap = nullptr;
    uint16_t length = 0;
    if (GetTextAfterWord(static_cast<CVELT_GrammarDic*>(grammar_), index, &gap, &length) != 0 ||
        !gap)
        return {};
    return {gap, length};
}

std::string_view Sentence::Lead() const {
    if (!workspace_ || !context_ || !workspace_->text || workspace_->wordCount == 0) return {};
    const uint16_t from = context_->sentenceStart;
    const uint16_t to = workspace_->words[0].workingPosition;
    // The test keeps the unsigned difference from wrapping. A sentence starting at 10 with its
    // first word at 12 has a lead of 2 bytes.
    if (to <= from) return {};
    return {workspace_->text + from, static_cast<size_t>(to - from)};
}

// A failed test reads as "no", here and in the question methods that follow.
bool Sentence::Category(uint16_t index, int test) const {
    uint8_t out = 0;
    return WordHasCategory(workspace_, index, 0, test, &out) == 0 && out != 0;
}

bool Sentence::Tag(uint16_t index, const char* tag) const {
    uint8_t out = 0;
    return WordHasLemma(workspace_, index, 0, tag, &out) == 0 && out != 0;
}

bool Sentence::Condition(uint16_t index, uint16_t code, int16_t category) const {
    int16_t distance = 0;
    // A negative category means no filter: the filter is then passed with a count of 0 and its
    // value does not matter.
    uint16_t filter = category < 0 ? 0 : static_cast<uint16_t>(category);
    uint8_t out = 0;
    const uint16_t end = workspace_ ? workspace_->wordCount : 0;
    return RunGrammarModelCheck(grammar_, index, 0, &distance, end, code, &filter,
                                category < 0 ? 0 : 1, &out) == 0 &&
           out != 0;
}

bool Sentence::ReadingCondition(uint16_t index, int reading, uint16_t code) const {
    uint8_t out = 0;
    return RunReadingCondition(grammar_, index, reading, code, &out) == 0 && out != 0;
}

bool Sentence::Known(std::string_view text) const {
    char copy[kGramArgumentBytes] = {};
    // The morphology call takes a terminated string, so the copy must keep room for the zero byte.
    // Empty text and text that would fill the buffer count as unknown.
    if (text.empty() || text.size() >= sizeof copy) return false;
    std::memcpy(copy, text.data(), text.size());
    int16_t unitClass = 0;
    return AnalyseTextAsUnit(static_cast<CVELT_GrammarDic*>(grammar_), copy, &unitClass) == 0 &&
           unitClass == 1;
}

size_t Sentence::StemLength(const Word& word, int reading) const {
    const WordReading& r = word.r[reading];
    void* out = nullptr;
    // Without the morphology, or for an overlong word, the length stored in the reading is used,
    // so the method always has an answer.
    if (word.length() > kWordTextMax || !grammar_ ||
        grammar_->QueryInterface(VELT_CID_MORF, &out) != VELT_OK || !out)
        return r.codes.formLength;
    auto* morf = static_cast<CVELT_IMorf*>(static_cast<CVELT_IUnknown*>(out));
    PackedFormRecord record{};
    const bool found = ReadingStem(morf, word.low, static_cast<size_t>(word.length()), r, &record);
    // The reference from QueryInterface is given back before the result is used, which covers both
    // outcomes; the record is a local copy and stays valid.
    morf->Release();
    return found ? record.textLength : r.codes.formLength;
}

// The feature bitmap is required by the call and dropped afterwards; just the verdict counts, and
// an error code counts as a refusal.
bool Sentence::Accepts(uint16_t first, uint16_t last, uint16_t wordCount) const {
    uint8_t accepted = 0;
    uint8_t bitmap[kFeatureBitmapBytes] = {};
    return g_phraseAnalysis(grammar_, first, last, wordCount, &accepted, bitmap,
                            kFeatureBitmapBytes) == 0 &&
           accepted == 1;
}

// Expects a small letter; capitals, vowels, «й» and the zero byte give false.
bool IsTestedConsonant(uint8_t c) {
    static constexpr Ru kConsonants = "бчдфрсгхшщтцвзжлмнкп"_ru;
    return c != 0 &&
           std::string_view(kConsonants).find(static_cast<char>(c)) != std::string_view::npos;
}

bool Arguments::Add(std::string_view text) {
    // The arguments lie one after another in a single buffer, each ended by a zero byte, so "с"
    // takes two bytes. An argument that does not fit is refused whole, and the buffer and the
    // count stay as they were.
    if (!d_->args || at_ + text.size() + 1 > kGramArgumentBytes) return false;
    std::memcpy(d_->args + at_, text.data(), text.size());
    at_ += text.size();
    d_->args[at_++] = '\0';
    ++d_->argCount;
    return true;
}

Builder& Builder::Add(std::string_view text) {
    // A failure sticks: after one text that does not fit, later ones are ignored, so a chain of
    // Add calls needs a single ok() test at its end.
    if (!ok_ || !out_) return *this;
    if (at_ + text.size() + 1 > size_) {
        ok_ = false;
        return *this;
    }
    std::memcpy(out_ + at_, text.data(), text.size());
    at_ += text.size();
    out_[at_] = '\0';
    return *this;
}

} // namespace context

// Walks forward until a word settles the question. Words that decide nothing, such as an adverb,
// are passed over, and a start at or past the end gives 0, so callers may pass i + 2 without a
// test.
int GenitiveGroupFollows(const GramWorkspace* workspace, uint16_t wordCount, uint16_t first) {
    if (!workspace) return 0;
    const uint16_t n = std::min<uint16_t>(wordCount, workspace->wordCount);
    WordDescription d{};
    WordReading r[context::kReadingRoom] = {};
    for (uint16_t i = first; i < n; ++i) {
        if (GetSentenceWord(workspace, i, &d, r) != 0) return 0;
        // A word without readings settles the question by its unit class alone.
        if (d.readingCount == 0) return d.unitClass == -4 || d.unitClass == -9 ? 1 : 0;
        const int count = std::min<int>(d.readingCount, context::kReadingRoom);
        int counted = 0;
        bool genitive = false;
        for (int k = 0; k < count; ++k) {
            const int16_t c = r[k].category;
            if (c == 0 || c == 12 || c == 14) {
                ++counted;
                genitive = genitive || HasForm(r[k], 1) || HasForm(r[k], 7);
            } else if (c == 1 || c == 11 || c == 13) {
                ++counted;
                genitive = genitive || HasForm(r[k], 2) || HasForm(r[k], 7) || HasForm(r[k], 10) ||
                           HasForm(r[k], 14);
                // Form 15 of an adjective clears the count of the readings so far. Unless a later
                // reading counts again, the word decides nothing and the walk goes on.
                if (c == 1 && HasForm(r[k], 15)) counted = 0;
            }
        }
        // One genitive reading is enough for a yes. A no needs every reading to be of a counted
        // kind and none of them genitive, so an ambiguous word leaves the decision to the next
        // one.
        if (counted > 0 && genitive) return 1;
        if (counted == count && !genitive) return 0;
    }
    return 0;
}

int IsWordQuoted(CVELT_Grammar* grammar, uint16_t word) {
    const Sentence s(grammar);
    if (!s.ok() || word >= s.workspace()->wordCount) return 0;
    // Only the characters touching the word matter: the last one before it and the first one after
    // it. An empty text on a side is no objection, so a word that has none on either side counts
    // as quoted.
    const std::string_view before = word == 0 ? s.Lead() : s.Gap(static_cast<uint16_t>(word - 1));
    if (!before.empty() && !IsQuoteLike(before.back())) return 0;
    const std::string_view after = s.Gap(word);
    return after.empty() || IsQuoteLike(after.front()) ? 1 : 0;
}

int32_t CopyWithCaseOfWord(const char* model, const char* replacement, char* out, size_t size) {
    if (!replacement || !out || size == 0) return kGramInvalid;
    int pattern = 0;
    if (model) {
        for (size_t i = 0; model[i] != '\0'; ++i) {
            // A capital after the first letter means capitals throughout: «Из» gives 1, «ИЗ» gives
            // 2. A model of one capital letter gives 1, and a null model leaves the replacement as
            // it stands.
            if (!IsUpperCyrillic(static_cast<uint8_t>(model[i]))) continue;
            if (i > 0) {
                pattern = 2;
                break;
            }
            pattern = 1;
        }
    }
    size_t i = 0;
    // Text that does not fit is cut at size - 1 characters, and the result is still 0, so the
    // caller has to provide enough room.
    for (; i + 1 < size && replacement[i] != '\0'; ++i) {
        const auto c = static_cast<uint8_t>(replacement[i]);
        out[i] =
            static_cast<char>(pattern == 2 || (pattern == 1 && i == 0) ? ToUpperCyrillic(c) : c);
    }
    out[i] = '\0';
    return 0;
}

// A null argument puts the built-in analysis back.
void SetPhraseSpanAnalysis(PhraseSpanAnalysis analysis) {
    g_phraseAnalysis = analysis ? analysis : AnalyseSpan;
}

// The hit is input and output: a nonzero hitClass on entry asks for the next error after it, so
// the caller passes the same object again until hitClass comes back 0. The return value reports
// bad arguments only.
int32_t CheckContextSpellingRules(void* subject, GramHit* hit, uint16_t wordCount,
                                  uint16_t ruleCount, const uint8_t* ruleFlags) {
    auto* grammar = static_cast<CVELT_Grammar*>(subject);
    if (!grammar || !hit || !ruleFlags) return kGramInvalid;
    const Sentence s(grammar);
    if (!s.ok()) return kGramInvalid;
    const context::WordCache cache(s.workspace());
    const uint16_t n = std::min<uint16_t>(wordCount, s.workspace()->wordCount);
    uint16_t resumeRule = 0, resumeWord = 0;
    // A hit of rule 7 at word 4 resumes rule 7 at word 5; the rules after it start from word 0.
    // hitClass is cleared so that the test after the switch sees new hits alone.
    if (hit->hitClass != 0) {
        resumeRule = hit->rule;
        resumeWord = static_cast<uint16_t>(hit->firstWord + 1);
        hit->hitClass = 0;
    }
    for (uint16_t r = resumeRule; r < ruleCount && r < kContextRuleCount; ++r) {
        // Each rule has two bytes in the flags, and the first switches it on or off, so the array
        // must cover twice the number of rules walked.
        if (ruleFlags[2 * r] == 0) continue;
        uint16_t start = r == resumeRule ? resumeWord : 0;
        // These two rules go one word further when resumed: a hit at word 3 makes them start at
        // word 5.
        if ((r == 5 || r == 9) && r == resumeRule && resumeWord < n) ++start;
        // The whole-sentence rules look at every word whatever the start word: only from 0.
        if ((r == 1 || r == 10 || r == 14) && start != 0) continue;
        // Clears what an earlier rule or hit may have left, as not every rule sets a kind of its
        // own.
        hit->subKind = 0;
        switch (r) {
        case 0:
            CheckRepeatedWord(s, hit, start, n, r);
            break;
        case 1:
            CheckPunctuatedWords(s, hit, n, r);
            break;
        case 2:
            CheckOverloadedGroups(s, hit, start, n, r);
            break;
        case 3:
            CheckPronounCount(s, hit, start, n, r);
            break;
        case 4:
            CheckUnitAbbreviation(s, hit, start, n, r);
            break;
        case 5:
            CheckParticleByRule(grammar, hit, start, n, r);
            break;
        case 6:
            CheckTwoNouns(s, hit, start, n, r);
            break;
        case 7:
            CheckTwoVerbs(s, hit, start, n, r);
            break;
        case 8:
            CheckDerivedPreposition(s, hit, start, n, r);
            break;
        case 9:
            CheckParticleZheRule(grammar, hit, start, n, r);
            break;
        case 10:
            CheckBracketBalanceRule(grammar, hit, start, n, r);
            break;
        case 11:
            CheckBothAgreementRule(grammar, hit, start, n, r);
            break;
        case 12:
            CheckColloquialFormRule(grammar, hit, start, n, r);
            break;
        case 13:
            CheckAdjectiveOrderRule(grammar, hit, start, n, r);
            break;
        case 14:
            CheckLeadingVerbRule(grammar, hit, start, n, r);
            break;
        case 15:
            CheckSplitNegativePronounRule(grammar, hit, start, n, r);
            break;
        case 16:
            CheckDoubledNRule(grammar, hit, start, n, r);
            break;
        default:
            break;
        }
        // The results of the rule functions are ignored; hitClass is the signal, so a rule must
        // set it for its hit to be seen.
        if (hit->hitClass != 0) return 0;
    }
    hit->hitClass = 0;
    return 0;
}

int32_t DescribeContextSpellingError(CVELT_Grammar* grammar, uint8_t* more, uint8_t,
                                     const GramHit* hit, uint16_t wordCount,
                                     GramErrorDescription* d) {
    if (!more || !hit || !d) return kGramInvalid;
    *more = 0;
    const Sentence s(grammar);
    // The first edit's text buffer is required for every rule. The argument buffer may be null,
    // and then the rules that need arguments fail in Arguments::Add.
    if (!s.ok() || !d->edits[0].text) return kGramInvalid;
    // Defaults for a plain mark on the hit's first word. The cases below change only what differs,
    // so this block has to come before the switch.
    d->kind = 1;
    d->messageNumber = 1;
    d->argCount = 0;
    if (d->args) d->args[0] = '\0';
    SetEdit(d, hit->firstWord, 1);
    d->edits[0].text[0] = '\0';
    int32_t code = 0;
    switch (hit->rule) {
    case 0:
        // The edit falls on the second of the two equal words, so the first one stays.
        d->kind = 5;
        SetEdit(d, static_cast<uint16_t>(hit->firstWord + 1), 1);
        break;
    case 1:
        // A hit on the whole sentence has no word to replace.
        d->editCount = 0;
        break;
    case 2: {
        d->editCount = 0;
        for (int k = 0; k < kGroupCount; ++k) {
            // The lowest bit set chooses the message: with 0x8 and 0x20 both set, k = 2 matches
            // first and gives message 3.
            if (hit->subKind & (0x2u << k)) {
                d->messageNumber = static_cast<uint16_t>(k + 1);
                break;
            }
        }
        break;
    }
    case 3: {
        d->editCount = 0;
        // Eight bytes hold every 16-bit value, the longest being "-32768" with its zero byte.
        char count[8];
        std::snprintf(count, sizeof count, "%d", hit->value1);
        if (!Arguments(d).Add(count)) code = kGramInvalid;
        break;
    }
    case 4:
        code = DescribeUnitAbbreviation(s, *hit, wordCount, d);
        break;
    case 6:
        SetEdit(d, hit->firstWord, 2);
        break;
    case 7:
        code = DescribeTwoVerbs(s, *hit, d);
        break;
    case 8:
        code = DescribeDerivedPreposition(s, *hit, d);
        break;
    default:
        code = context::DescribeWordRule(s, *hit, wordCount, d);
        break;
    }
    if (code != 0) return code;
    // These kinds carry no replacement, so text that a describer has already written is dropped.
    if (d->kind == 1 || d->kind == 4) d->edits[0].text[0] = '\0';
    return 0;
}

void RegisterContextSpellingPhase() {
    // Both tables use the same phase index, so that a hit of this phase comes back to its own
    // describer.
    GramSlots().phases[kContextPhase] = CheckContextSpellingRules;
    GramSlots().describers[kContextPhase] = DescribeContextSpellingError;
}

} // namespace velt::gram
