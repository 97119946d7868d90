/*
 * Runs two check phases over an analysed sentence and describes what they find. Phase 1 reports
 * tokens by their unit class; phase 2 tries the style rules 0 to 9 in rising order, from word
 * chains through the phrase analysis to compound, verb and pronoun checks. A call yields at most
 * one hit, and the hit passed back in tells the next call where to resume, so the caller must keep
 * it unchanged between calls. The value fields of the hit mean something different for each rule,
 * and the describer of the same phase reads them back to choose message, arguments and edits.
 */
#include "engines/grammar/gram_style.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engines/grammar/gram_compound.h"
#include "engines/grammar/gram_entries.h"
#include "engines/grammar/gram_features.h"
#include "engines/grammar/gram_phrase.h"
#include "engines/grammar/gram_phrase_analysis.h"
#include "engines/grammar/gram_wordaccess.h"
#include "engines/grammar/gram_wordtests.h"

namespace velt::gram {
namespace {

// Room for the readings and the second readings of one word, up to ten of each.
constexpr int kReadingRoom = 2 * kWordLookUpReadings;
constexpr int kStylePhase = 2;

// A local copy of one word with its readings. A code other than 0 means the word could not be
// read, and the initial 2 stands until GetSentenceWord has answered.
struct Word {
    WordDescription d = {};
    WordReading r[kReadingRoom] = {};
    int32_t code = 2;
    // Limited to the array size, so loops up to Count() stay inside r whatever the two counts add
    // up to.
    int Count() const { return std::min(d.readingCount + d.secondReadingCount, kReadingRoom); }
    int WholeCount() const { return std::min<int>(d.readingCount, kReadingRoom); }
    bool Has(int form, int reading) const {
        for (int k = 0; k < r[reading].formCount; ++k)
            if (r[reading].forms[k] == form) return true;
        return false;
    }
    // The -1 for a reading without forms equals no form number, so comparisons with a form fail by
    // themselves.
    int FirstForm(int reading) const { return r[reading].formCount ? r[reading].forms[0] : -1; }
    // Compares with the lowered text in code page 866, so the literal passed in has to be lower
    // case.
    bool TextIs(const char* utf8) const {
        const std::string w = Cp866(utf8);
        return std::strlen(d.lowered) == w.size() &&
               std::memcmp(d.lowered, w.data(), w.size()) == 0;
    }
};

// An index out of range, such as -1 or one past the last word, is allowed and returns a Word with
// code 2. Callers can thus look at neighbours without a bounds test of their own.
Word Fetch(const GramWorkspace* workspace, int index) {
    Word w;
    if (index >= 0 && index < 0xFFFF)
        w.code = GetSentenceWord(workspace, static_cast<uint16_t>(index), &w.d, w.r);
    return w;
}

// Two ranges are needed because code page 866 places its box-drawing characters between the two
// halves of the lower-case letters.
bool HasCyrillic(const char* text, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        const auto c = static_cast<uint8_t>(text[i]);
        if ((c >= 0x80 && c <= 0xAF) || (c >= 0xE0 && c <= 0xEF)) return true;
    }
    return false;
}

// The unit classes that phase 1 reports. Class 2 is a word the dictionary does not know; classes
// such as 1, 10 and 11 pass without a hit.
bool IsHitClass(int16_t c) {
    switch (c) {
    case -1:
    case -6:
    case -7:
    case -9:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 12:
    case 13:
    case 14:
    case 15:
        return true;
    default:
        return false;
    }
}

// The agreeing tests of a genitive chain.
bool ChainAgrees(const Word& w, int k) {
    const int c = w.r[k].category;
    if (c == 1 || c == 11 || c == 13) return w.Has(2, k) || w.Has(7, k) || w.Has(10, k);
    if (c == 12 || c == 14) return w.Has(1, k);
    // A category 0 reading whose first form is 0 is refused even if it also has form 1: forms {0,
    // 1} fail, forms {1, 3} agree.
    if (c == 0) return (w.Has(1, k) || w.Has(7, k)) && w.FirstForm(k) != 0;
    return false;
}

bool AllOfClass0(const Word& w) {
    // A word without readings is no start for a chain, and neither is one with a single reading of
    // another category.
    if (w.Count() == 0) return false;
    for (int k = 0; k < w.Count(); ++k)
        if (w.r[k].category != 0) return false;
    return true;
}

// Looks for more than limit agreeing category 0 words after a head word whose readings are all of
// category 0. The head is not counted. With limit 2 and head word 0, agreeing words 1, 2 and 3
// bring the count to 3 and make the hit, with firstWord 1. firstWord is written as soon as a count
// starts, so without a hit it may be left changed; the caller goes by hitClass.
bool RunGenitiveChain(const GramWorkspace* ws, GramHit* hit, int start, int words, int limit) {
    int count = 0;
    bool inChain = false;
    for (int i = start; i < words; ++i) {
        const Word w = Fetch(ws, i);
        if (w.code != 0) return false;
        const bool last = i == words - 1;
        // Anything but a single blank after a word breaks the chain and the word cannot become a
        // new head either. The last word is exempt, because the run after it belongs to the end of
        // the sentence.
        if ((!last && (w.d.runFlags & kRunNotSingleBlank)) || w.Count() == 0) {
            count = 0;
            inChain = false;
            continue;
        }
        if (!inChain) {
            inChain = AllOfClass0(w);
            continue;
        }
        bool relevant = false;
        for (int k = 0; k < w.Count(); ++k) {
            const int c = w.r[k].category;
            if (c == 0 || c == 1 || c == 11 || c == 12 || c == 13 || c == 14) relevant = true;
            if (c == 0) {
                if (ChainAgrees(w, k)) {
                    // One agreeing category 0 reading is enough, and the break keeps a word from
                    // being counted twice.
                    if (++count == 1) hit->firstWord = static_cast<uint16_t>(i);
                    break;
                }
                // Readings are taken in order, so a failing one ahead of an agreeing one restarts
                // the count at this word: a count of 2 drops to 0 and then becomes 1, with
                // firstWord moved here.
                count = 0;
            } else if (c == 1 || c == 11 || c == 12 || c == 13 || c == 14) {
                // Readings of these categories never raise the count. They let it stand when they
                // agree and clear it when they do not.
                if (!ChainAgrees(w, k)) count = 0;
            }
        }
        if (!relevant) {
            count = 0;
            // No reading here is of category 0, so this ends the chain and the following words are
            // searched for a new head.
            inChain = AllOfClass0(w);
        }
        if (count > limit) {
            // The hit is stretched over the agreeing words that follow. The next call resumes
            // after lastWord, so the rest of this chain is not reported again.
            int end = i;
            for (int j = i + 1; j < words; ++j) {
                const Word n = Fetch(ws, j);
                if (n.code != 0 || n.Count() == 0) break;
                if (j != words - 1 && (n.d.runFlags & kRunNotSingleBlank)) break;
                bool agrees = false;
                for (int k = 0; k < n.Count() && !agrees; ++k) {
                    const int c = n.r[k].category;
                    // Looser than ChainAgrees for category 0: the first form may be 0 here.
                    agrees = c == 0 ? (n.Has(1, k) || n.Has(7, k)) : ChainAgrees(n, k);
                }
                if (!agrees) break;
                end = j;
            }
            hit->hitClass = 3;
            hit->rule = 0;
            hit->lastWord = static_cast<uint16_t>(end);
            // The limit travels in the hit because the message quotes it.
            hit->value1 = static_cast<int16_t>(limit);
            return true;
        }
    }
    return false;
}

// Counts prepositions (category 2) and reports when a noun follows with more than limit of them
// gathered. Nouns, and words decided by categories 1 and 11 to 14, leave the count as it is: with
// limit 2, three prepositions each followed by its noun give the hit on the third noun, reaching
// back to the first preposition.
bool RunPrepositionChain(const GramWorkspace* ws, GramHit* hit, int start, int words, int limit) {
    int c = 0;
    bool afterRun = false;
    for (int i = start; i < words; ++i) {
        const Word w = Fetch(ws, i);
        if (w.code != 0) return false;
        const bool follows = afterRun;
        afterRun = (w.d.runFlags & kRunNotSingleBlank) != 0;
        // A word that follows anything but a single blank clears the count, and its readings are
        // not looked at.
        if (follows) {
            c = 0;
            continue;
        }
        if (w.Count() == 0) {
            c = 0;
            continue;
        }
        bool decided = false, noun = false;
        // The first reading of a listed category decides for the whole word, so the order of the
        // readings matters.
        for (int k = 0; k < w.Count() && !decided; ++k) {
            switch (w.r[k].category) {
            case 2:
                if (++c == 1) hit->firstWord = static_cast<uint16_t>(i);
                decided = true;
                break;
            case 0:
                noun = decided = true;
                break;
            case 1:
            case 11:
            case 12:
            case 13:
            case 14:
                decided = true;
                break;
            default:
                break;
            }
        }
        // A word with readings but none of a listed category, such as a plain verb, ends the
        // chain.
        if (!decided) c = 0;
        if (noun && c > limit) {
            hit->hitClass = 3;
            hit->rule = 1;
            hit->lastWord = static_cast<uint16_t>(i);
            hit->value1 = static_cast<int16_t>(limit);
            return true;
        }
    }
    return false;
}

// A compound's finding of rule 7 on word i (sub-case 0 the first part's form, 1 a numeral
// compound of a first part without plural, 2 one of "полтора" failing its condition).
bool CompoundFinding(CVELT_Grammar* grammar, const Word& w, int i, int words, GramHit* hit) {
    const auto index = static_cast<uint16_t>(i);
    int reading = 0, hyphen = 0, caseKind = 0;
    int value2 = -1, second = 0, third = 0, last2 = 0;
    // A failed call and a reading of 0 are treated alike: both lead on to the numeral compound
    // test.
    if (CheckCompoundFirstPart(grammar, w.d, index, w.r, &reading, &hyphen, &caseKind) == 0 &&
        reading > 0) {
        value2 = 0;
        second = reading;
        third = hyphen;
        last2 = caseKind;
    } else {
        int noPlural = 0, poltora = 0;
        if (CheckNumeralCompound(grammar, w.d, index, w.r, &noPlural, &poltora) != 0) return false;
        if (noPlural) {
            value2 = 1;
            second = 1;
        } else if (poltora) {
            int16_t distance = 0;
            uint16_t filter = 0;
            uint8_t holds = 0;
            // The finding needs a check that ran and did not hold. A check that failed to run
            // gives no finding.
            if (RunGrammarModelCheck(grammar, index, 1, &distance, static_cast<uint16_t>(words),
                                     562, &filter, 0, &holds) == 0 &&
                !holds) {
                value2 = 2;
                second = noPlural;
            }
        }
    }
    if (value2 < 0) return false;
    hit->hitClass = 3;
    hit->rule = 7;
    hit->value1 = 1;
    hit->value2 = static_cast<int16_t>(value2);
    hit->value3 = static_cast<int16_t>(third);
    // For rule 7, firstWord2 and lastWord2 are no word positions. They carry the reading and the
    // case kind, and value3 the hyphen position, which DescribeSyntaxStyleError hands to
    // BuildCompoundCorrection.
    hit->firstWord2 = static_cast<uint16_t>(second);
    hit->lastWord2 = static_cast<uint16_t>(last2);
    hit->firstWord = hit->lastWord = index;
    return true;
}

// Stops at the first of two kinds of hit: a finding on a class 1 unit, stored with value1 1, or a
// unit of class 12 or 15, stored with its class in value1. The describer tells them apart by that
// value.
bool RunWordForms(CVELT_Grammar* grammar, GramHit* hit, int start, int words) {
    const GramWorkspace* ws = &grammar->Workspace();
    for (int i = start; i < words; ++i) {
        const Word w = Fetch(ws, i);
        if (w.code != 0) return false;
        const int16_t u = w.d.unitClass;
        if (w.d.kind == 1 && u == 1) {
            if (CompoundFinding(grammar, w, i, words, hit)) return true;
            continue;
        }
        if (u != 12 && u != 15) continue;
        // Passes over words that begin with «кузнечно-прессо»: 8 letters, the hyphen and 6 letters
        // make the 15 bytes compared. The source text may hold capitals, so a lowered copy is
        // used; it has no NUL and is compared by length.
        if (u == 15 && w.d.length >= 15) {
            char lowered[16];
            for (int k = 0; k < 15; ++k)
                lowered[k] =
                    static_cast<char>(ToLowerCyrillic(static_cast<uint8_t>(w.d.source[k])));
            const std::string a = Cp866("кузнечно"), b = Cp866("прессо");
            if (std::memcmp(lowered, a.data(), 8) == 0 && lowered[8] == '-' &&
                std::memcmp(lowered + 9, b.data(), 6) == 0)
                continue;
        }
        hit->hitClass = 3;
        hit->rule = 7;
        hit->value1 = u;
        hit->firstWord = hit->lastWord = static_cast<uint16_t>(i);
        return true;
    }
    return false;
}

// Finds a word that can be a preposition directly before a word that can be nothing but an
// unmarked category 16 or 17. The two tests differ on purpose of the result: one preposition
// reading is enough for the first word, while a single other reading clears the second.
bool RunPrepositionBeforeVerb(const GramWorkspace* ws, GramHit* hit, int start, int words) {
    for (int i = start; i + 1 < words; ++i) {
        const Word w = Fetch(ws, i);
        if (w.code != 0) return false;
        if (w.Count() == 0 || (w.d.runFlags & kRunNotSingleBlank)) continue;
        uint8_t tagged = 0;
        if (WordHasLemma(ws, static_cast<uint16_t>(i), 1, "PRE_VERB", &tagged) == 0 && tagged)
            continue;
        if (IsCapitalsOfAnotherWord(ws, static_cast<uint16_t>(i))) continue;
        const bool na = w.TextIs("на");
        bool preposition = false;
        for (int k = 0; k < w.Count(); ++k)
            preposition |= w.r[k].category == 2;
        if (!preposition) continue;
        const Word n = Fetch(ws, i + 1);
        if (n.code != 0 || n.Count() == 0) continue;
        // «стали» is also a form of the noun «сталь», as in «из стали», so it is let through after
        // any preposition; «есть» is let through after «на».
        if ((na && n.TextIs("есть")) || n.TextIs("стали")) continue;
        bool verbs = true;
        for (int k = 0; k < n.Count(); ++k)
            verbs &= (n.r[k].category == 16 || n.r[k].category == 17) && (n.r[k].flags & 0x3F) == 0;
        if (!verbs) continue;
        // The last reading alone decides value1, which picks the message: 1 for the listed forms,
        // 0 for the others.
        const int last = n.Count() - 1;
        const int f = n.FirstForm(last);
        const int cat = n.r[last].category;
        hit->hitClass = 3;
        hit->rule = 8;
        hit->firstWord = static_cast<uint16_t>(i);
        hit->lastWord = static_cast<uint16_t>(i + 1);
        hit->value1 = static_cast<int16_t>((cat == 16 && (f == 9 || f == 16 || f == 17)) ||
                                                   (cat == 17 && (f == 13 || f == 14))
                                               ? 1
                                               : 0);
        return true;
    }
    return false;
}

// The phrase-analysis rules 2 to 6 of one sentence: true with a hit.
// A word whose entries were narrowed to its preposition (a letter's name or a gerund set aside
// before the case it governs: «благодаря ему»): as plain a preposition as one with no other
// reading.
bool IsPrepositionOnly(GramSentenceContext* context, int word) {
    if (word < 0 || word >= context->wordCount) return false;
    const int begin = WordEntryBegin(context, word), end = WordEntryEnd(context, word);
    // The entry is fetched when exactly one is left; a word with none or with several gives false.
    const uint8_t* entry = end - begin == 1 ? FeatureEntry(context, begin) : nullptr;
    return entry && EntryKind(entry[0]) == 2;
}

// A predicate adjective or participle after a form of «быть» or a relative word, with «бы» or
// «не» between («Был поставлен на довольствие», «должен быть выключен», «будь уверен», «был бы
// неполным», «которая доступна нескольким нитям»): its subject is left out or is the relative
// word, so that it agrees with nothing is no fault of the sentence.
bool IsPredicateAfterLinkVerb(const GramWorkspace* ws, int key) {
    // Converted to code page 866 once, at the first call, and kept for later sentences.
    static const std::vector<std::string> links = [] {
        std::vector<std::string> out;
        for (const char* t : {"быть", "был", "была", "было", "были", "будь", "будьте", "буду",
                              "будешь", "будет", "будем", "будете", "будут"})
            out.push_back(Cp866(t));
        return out;
    }();
    static const std::string bi = Cp866("бы"), ne = Cp866("не"), kotor = Cp866("котор");
    // Goes back at most three words, stepping over «бы» and «не»; the first other word decides. In
    // «был бы неполным» the step passes «бы» and ends at «был». A comma or other run on the way
    // gives false, as does a stem «котор» with no ending.
    for (int k = key - 1; k >= 0 && k >= key - 3; --k) {
        const Word w = Fetch(ws, k);
        if (w.code != 0 || (w.d.runFlags & kRunNotSingleBlank)) return false;
        const std::string text = w.d.lowered;
        if (text == bi || text == ne) continue;
        return std::find(links.begin(), links.end(), text) != links.end() ||
               (text.size() > kotor.size() && text.compare(0, kotor.size(), kotor) == 0);
    }
    return false;
}

// A relative word one or two words after the comma that ends its noun («корабль, на котором»,
// «существо, от которого», «стол, из-за которого», «приборы, с помощью которого»): when the
// nearest noun before the comma agrees with it, it stands next to its noun, behind the
// preposition or noun that governs it.
bool RelativeWordNearItsNoun(GramSentenceContext* context, const GramWorkspace* ws, int key) {
    if (!ws->readings || key < 2 || key >= ws->wordCount || key >= kSentenceWordLimit) return false;
    int comma = -1;
    // The comma test comes first because a run with a comma may carry the other flag too. In
    // «корабль, на котором» the key is word 2, «на» is passed and the comma is found after word 0.
    // A comma directly before the key gives false below.
    for (int k = key - 1; k >= key - 3 && k >= 0 && comma < 0; --k) {
        if (ws->words[k].runFlags & kRunComma)
            comma = k;
        else if (ws->words[k].runFlags & kRunNotSingleBlank)
            return false;
    }
    if (comma < 0 || comma == key - 1) return false;
    const SentenceWord& w = ws->words[key];
    uint8_t forms[20];
    int count = 0;
    // Forms come from the first reading of group 11 that has any, so at most 20 are written and
    // the array cannot overflow. Bits run from the most significant: form 9 is bit 0x40 of the
    // second byte.
    for (int r = 0; r < w.readingCount && count == 0; ++r) {
        const int at = w.firstReading + r;
        if (at < 0 || at >= kSentenceReadingLimit) break;
        const SentenceReading& s = ws->readings[at];
        if (((s.flags & 0x3F) ? s.second : s.form).group != 11) continue;
        for (int n = 0; n < 20; ++n)
            if (s.formSet[n / 8] & (0x80 >> (n % 8))) forms[count++] = static_cast<uint8_t>(n);
    }
    if (count == 0) return false;
    // The search over the nearest noun before the comma only, leaving the sentence's flags.
    const uint8_t depth = context->searchDepth, flag = context->agreementFlag;
    const int16_t result = context->relativeWordResult, agreeing = context->agreeingWord,
                  later = context->agreementLaterWord;
    context->searchDepth = 1;
    context->relativeWordResult = 0;
    const bool near = FindAgreeingAntecedent(context, forms, count, key, ws) == 1;
    // These fields belong to the analysis of the whole sentence. Without putting them back, the
    // search over one noun would replace its results.
    context->searchDepth = depth;
    context->agreementFlag = flag;
    context->relativeWordResult = result;
    context->agreeingWord = agreeing;
    context->agreementLaterWord = later;
    return near;
}

// Runs the phrase analysis and turns its sentence type into at most one hit of rules 2 to 6. The
// flags hold two bytes for each rule, a switch and a limit, so flags[4] and flags[5] belong to
// rule 2. The feature entries have to be built and the old results reset before the search starts.
int32_t RunPhraseRules(CVELT_Grammar* grammar, GramHit* hit, const uint8_t* flags, bool* found) {
    *found = false;
    GramSentenceContext* context = &grammar->Sentence();
    GramWorkspace* ws = &grammar->Workspace();
    const int limit2 = flags[5];
    // A limit of 0 stands for no limit of the host's own and gives 60, the most words a sentence
    // can have.
    context->phrase.workspace.keptLimit = static_cast<uint32_t>(limit2 ? limit2 : 60);
    context->searchDepth = static_cast<uint8_t>(limit2 ? std::min(limit2, 255) : 60);
    if (BuildFeatureEntries(grammar) != 0) return kGramOutOfRange;
    ResetPhraseResults(context);
    // A word the dictionary does not know (unit class 2, reported by phase 1) has no readings,
    // so the words that depend on it find nothing to agree with: the analysis cannot read the
    // sentence and says nothing of its phrases («…отсоединён ли виджет»).
    for (int i = 0; i < ws->wordCount && i < kSentenceWordLimit; ++i)
        if (ws->words[i].kind == 1 && ws->words[i].unitClass == 2) return 0;
    const int32_t r = SearchReadingCombinations(context);
    if (r == 2) return kGramOutOfRange;
    // Only the answer 1 leaves a sentence type to report; 2 is passed on as an error, and the rest
    // mean no hit.
    if (r != 1) return 0;
    const int type = context->phrase.sentenceType;
    const int key = context->phrase.keyWord;
    const int second = context->phrase.secondKeyWord;
    int p = 0;
    if (type == kSentenceLoosePreposition) p = ClassifyPronounAfterPreposition(context, *ws, key);
    bool f = false;
    if (flags[4] && limit2 > 0 && type == kSentenceLooseAdjective && key > 0) {
        const Word w = Fetch(ws, key);
        const size_t n = std::strlen(w.d.lowered);
        const std::string kotor = Cp866("котор"), kak = Cp866("как");
        // The lengths admit forms from «который» (7) to 9 letters and from «какой» (5) to 7, so
        // longer words with the same beginning are not taken for relative words.
        if (w.code == 0 && w.Count() > 0 && w.r[0].category == 11 && w.d.lookUpFlags == 0 &&
            ((n >= 7 && n <= 9 && std::memcmp(w.d.lowered, kotor.data(), 5) == 0) ||
             (n >= 5 && n <= 7 && std::memcmp(w.d.lowered, kak.data(), 3) == 0))) {
            for (int k = 0; k < key && !f; ++k) {
                bool passes = false;
                for (int test : {5, 15, 7}) {
                    uint8_t out = 0;
                    if (WordHasCategory(ws, static_cast<uint16_t>(k), 0, test, &out) == 0 && out)
                        passes = true;
                }
                if (!passes) continue;
                // f becomes true when a comma stands after the word that passed, or after a later
                // one before the key word.
                for (int j = k; j < key && !f; ++j)
                    f = (Fetch(ws, j).d.runFlags & kRunComma) != 0;
            }
        }
    }
    const auto words = [&](int rule, int cls, int value1, int value2) {
        hit->hitClass = static_cast<uint16_t>(cls);
        hit->rule = static_cast<uint16_t>(rule);
        // The key words can be negative when the analysis has none; they become word 0, since the
        // hit's positions are unsigned.
        hit->firstWord = hit->lastWord = static_cast<uint16_t>(std::max(key, 0));
        hit->firstWord2 = hit->lastWord2 = static_cast<uint16_t>(std::max(second, 0));
        hit->value1 = static_cast<int16_t>(value1);
        hit->value2 = static_cast<int16_t>(value2);
        *found = true;
    };
    // The relative-word test's flag: an antecedent that agrees with the relative word was found
    // beyond the clause, so the words between them are not the sentence's fault.
    const bool antecedent = context->agreementFlag != 0;
    // With an antecedent found, a preposition inside the span from the agreeing word to the later
    // word is not reported.
    const bool outsideAntecedent =
        !antecedent || key < context->agreeingWord || key > context->agreementLaterWord;
    if (flags[4] && type == 8 && f && !antecedent) {
        // A relative word near its noun ends the matter here: the later branches are not tried. f
        // is computed with rule 2 switched on, so with it off a type 8 sentence goes to rule 3.
        if (!RelativeWordNearItsNoun(context, ws, key)) words(2, 3, type, limit2);
    } else if (flags[6] &&
               ((type == 3 && !antecedent) ||
                (type == 5 && p == 0 && !KeyWordIsPlainClass2(ws, key) &&
                 !IsPrepositionOnly(context, key) && outsideAntecedent) ||
                type == 6 || type == 7 || (type == 8 && !f && !IsPredicateAfterLinkVerb(ws, key)) ||
                type == 11)) {
        // Class 2 goes with findings on the sentence as a whole, which the describer gives no
        // edit; class 3 points at words.
        words(3, type == 3 || type == 11 ? 2 : 3, type, p);
    } else if (flags[8] && type == 4) {
        words(4, 2, 4, 0);
    } else if (flags[10] && type == 10) {
        words(5, 3, 10, 0);
    } else if (flags[12] && type == 5 && p >= 1 && p <= 3) {
        // The complement of rule 3, which takes type 5 with p 0. The value p goes into value2 and
        // picks the correction.
        words(6, 3, 5, p);
    }
    return 0;
}

// The text of word i as written, NUL-terminated, into out.
void WordSource(const GramWorkspace* ws, int i, char* out, size_t size) {
    const Word w = Fetch(ws, i);
    // A word that cannot be read gives an empty string, a long one is cut. size must be at least
    // 1.
    const size_t n = w.code == 0 ? std::min<size_t>(w.d.length, size - 1) : 0;
    std::memcpy(out, w.d.source, n);
    out[n] = 0;
}

// Arguments are stored one after another, each with its NUL. The first that does not fit ends the
// list, and argCount tells how many were stored.
void PutArgs(GramErrorDescription* d, std::initializer_list<std::string> args) {
    d->argCount = 0;
    if (!d->args) return;
    size_t at = 0;
    for (const std::string& a : args) {
        if (at + a.size() + 1 > kGramArgumentBytes) break;
        std::memcpy(d->args + at, a.c_str(), a.size() + 1);
        at += a.size() + 1;
        ++d->argCount;
    }
}

std::string Text(const GramWorkspace* ws, int i) {
    char buffer[64];
    WordSource(ws, i, buffer, sizeof buffer);
    return buffer;
}

} // namespace

int TokenClassMessage(int16_t c) {
    switch (c) {
    case -1:
        return 1;
    case -6:
        return 3;
    case -7:
        return 4;
    case -9:
        return 5;
    case 3:
        return 7;
    case 4:
        return 8;
    case 5:
        return 9;
    case 6:
        return 10;
    case 7:
        return 11;
    case 8:
        return 12;
    case 9:
        return 13;
    case 12:
        return 14;
    case 13:
        return 15;
    case 14:
        return 16;
    case 15:
        return 17;
    default:
        // Class 2 has no case of its own and gets this message, like any class not listed.
        return 6;
    }
}

// The subject of this phase is the workspace, while CheckSyntaxStyleRules casts its subject to the
// grammar object. Each phase must be called with the matching pointer, as the cast cannot notice a
// wrong one. A return of 0 covers both outcomes; hitClass tells whether something was found.
int32_t CheckTokenClassRules(void* subject, GramHit* hit, uint16_t wordCount, uint16_t,
                             const uint8_t*) {
    const auto* ws = static_cast<const GramWorkspace*>(subject);
    if (!ws || !hit) return kGramInvalid;
    int start = 0;
    if (hit->hitClass != 0) {
        start = hit->firstWord + 1;
    } else {
        hit->firstWord = 0;
    }
    hit->hitClass = 0;
    hit->rule = 0;
    for (int i = start; i < wordCount; ++i) {
        const Word w = Fetch(ws, i);
        if (w.code != 0) break;
        const int16_t c = w.d.unitClass;
        if (w.d.kind == 2 && c == 1) continue;
        // Class -1 is reported for tokens with at least one Cyrillic letter; others are passed
        // over.
        if (c == -1 && !HasCyrillic(w.d.source, w.d.length)) continue;
        if (!IsHitClass(c)) continue;
        hit->hitClass = 1;
        // The class is split into size and sign: -6 is stored as 6 and 1, and
        // DescribeTokenClassError joins them again and gets message 3.
        hit->value1 = static_cast<int16_t>(c < 0 ? -c : c);
        hit->value2 = c < 0 ? 1 : 0;
        hit->firstWord = static_cast<uint16_t>(i);
        return 0;
    }
    return 0;
}

int32_t DescribeTokenClassError(CVELT_Grammar* grammar, uint8_t* more, uint8_t, const GramHit* hit,
                                uint16_t, GramErrorDescription* d) {
    if (!grammar || !more || !hit || !d) return kGramInvalid;
    *more = 0;
    d->kind = 1;
    const int16_t c = static_cast<int16_t>(hit->value2 ? -hit->value1 : hit->value1);
    d->messageNumber = static_cast<uint16_t>(TokenClassMessage(c));
    d->argCount = 0;
    d->editCount = 1;
    d->edits[0] = GramEditSpec{0, hit->firstWord, 1, 0, 0, nullptr};
    return 0;
}

// Rules run in rising number, and the rule of the previous hit decides which are still open. Rules
// 0, 1, 7 and 8 can report again further on in the sentence, starting after the last hit; the
// phrase rules 2 to 6 together and rule 9 judge the sentence as a whole and report once at most.
int32_t CheckSyntaxStyleRules(void* subject, GramHit* hit, uint16_t wordCount, uint16_t ruleCount,
                              const uint8_t* flags) {
    auto* grammar = static_cast<CVELT_Grammar*>(subject);
    if (!grammar || !hit || !flags) return kGramInvalid;
    const GramWorkspace* ws = &grammar->Workspace();
    int start = 0, previous = 0;
    if (hit->hitClass != 0) {
        start = hit->lastWord + 1;
        previous = hit->rule;
    }
    hit->hitClass = 0;
    const int words = std::min<int>(wordCount, kSentenceWordLimit);
    // The rule count is tested before the flag is read, so a shorter flag array simply leaves the
    // later rules off.
    const auto on = [&](int rule) { return rule < ruleCount && flags[2 * rule]; };
    const auto limit = [&](int rule) { return static_cast<int>(flags[2 * rule + 1]); };
    if (on(0) && previous == 0 && limit(0) > 0 && RunGenitiveChain(ws, hit, start, words, limit(0)))
        return 0;
    if (on(1) && previous <= 1 && limit(1) > 0 &&
        RunPrepositionChain(ws, hit, start, words, limit(1)))
        return 0;
    if (previous < 2 && (on(2) || on(3) || on(4) || on(5) || on(6))) {
        // Seven rules of two bytes each. The pairs of rules 0 and 1 stay 0, as RunPhraseRules does
        // not use them.
        uint8_t phraseFlags[14] = {};
        for (int k = 2; k <= 6; ++k) {
            phraseFlags[2 * k] = on(k) ? 1 : 0;
            phraseFlags[2 * k + 1] = static_cast<uint8_t>(limit(k));
        }
        bool found = false;
        const int32_t code = RunPhraseRules(grammar, hit, phraseFlags, &found);
        if (code != 0) return code;
        if (found) return 0;
    }
    if (on(7) && previous <= 7 && RunWordForms(grammar, hit, start, words)) return 0;
    if (on(8) && previous <= 8 && RunPrepositionBeforeVerb(ws, hit, start, words)) return 0;
    if (on(9) && previous < 9) {
        int a = 0, b = 0;
        CountRelativePronouns(*ws, &grammar->Sentence(), &a, &b);
        // Three relative pronouns or more are needed. The hit then covers all the words.
        if (a + b > 2) {
            hit->hitClass = 2;
            hit->rule = 9;
            hit->value1 = 0;
            hit->value2 = 9;
            hit->firstWord = 0;
            hit->lastWord = static_cast<uint16_t>(std::max(words - 1, 0));
        }
    }
    return 0;
}

// Rules 0, 1, 7, 8 and 9 are described by their number, the phrase rules by the sentence type in
// value1. Kind 2 is used where an edit carries replacement text. When *more is set to 1, a further
// call with variant 1 gives a second description of the same hit.
int32_t DescribeSyntaxStyleError(CVELT_Grammar* grammar, uint8_t* more, uint8_t variant,
                                 const GramHit* hit, uint16_t, GramErrorDescription* d) {
    if (!grammar || !more || !hit || !d) return kGramInvalid;
    const GramWorkspace* ws = &grammar->Workspace();
    *more = 0;
    d->argCount = 0;
    d->messageNumber = 0;
    d->editCount = 1;
    d->edits[0] = GramEditSpec{0, hit->firstWord, 1, 0, 0, nullptr};
    // Prepared in every case, but it counts just for types 6 and 7, which raise editCount to 2.
    d->edits[1] = GramEditSpec{0, hit->firstWord2, 1, 0, 0, nullptr};
    const auto span = [&]() {
        // At least one word, even if lastWord lies before firstWord.
        d->edits[0].wordCount =
            static_cast<uint16_t>(std::max(hit->lastWord - hit->firstWord + 1, 1));
    };
    switch (hit->rule) {
    case 0:
    case 1:
        // The limit as decimal text: a limit of 10 reads "10".
        d->kind = 1;
        d->messageNumber = 1;
        PutArgs(d, {std::to_string(hit->value1)});
        span();
        return 0;
    case 7: {
        d->kind = 1;
        if (hit->value1 == 1 && hit->value2 == 0) {
            // The compound with its first part in the normal form.
            const Word w = Fetch(ws, hit->firstWord);
            if (w.code != 0 || !d->text) return kGramInvalid;
            char corrected[200]; // the describer's buffer for a word of at most 60 bytes
            const int32_t code =
                BuildCompoundCorrection(grammar, w.d, hit->firstWord, w.r, hit->firstWord2,
                                        hit->value3, hit->lastWord2, corrected, sizeof corrected);
            if (code != 0) return code;
            d->kind = 2;
            d->messageNumber = 3;
            std::memcpy(d->text, corrected, std::strlen(corrected) + 1);
            d->edits[0].text = d->text;
            PutArgs(d, {Text(ws, hit->firstWord), corrected});
            return 0;
        }
        // Here value1 is the unit class 12 or 15, or 1 for a compound, where value2 separates the
        // numeral compound (4) from «полтора» (5).
        d->messageNumber = hit->value1 == 12 ? 1 : hit->value1 == 15 ? 2 : hit->value2 == 1 ? 4 : 5;
        span();
        return 0;
    }
    case 8:
        d->kind = 0;
        d->messageNumber = hit->value1 == 1 ? 2 : 1;
        d->edits[0].wordCount = 2;
        return 0;
    case 9:
        d->kind = 0;
        d->messageNumber = 1;
        d->editCount = 0;
        return 0;
    default:
        break;
    }
    const int type = hit->value1;
    const std::string key = Text(ws, hit->firstWord);
    switch (type) {
    case 3:
    case 4:
        d->kind = 0;
        d->messageNumber = 1;
        d->editCount = 0;
        return 0;
    case 5: {
        if (hit->value2 == 0) {
            d->kind = 1;
            d->messageNumber = 2;
            PutArgs(d, {key});
            return 0;
        }
        // With value2 2 the first variant is a remark without a correction; variant 1 goes on
        // below and offers the form with «н».
        if (hit->value2 == 2 && variant == 0) {
            d->kind = 1;
            d->messageNumber = 3;
            PutArgs(d, {key});
            *more = 1;
            return 0;
        }
        const int pronounWord = hit->firstWord + 1;
        const std::string pronoun = Text(ws, pronounWord);
        d->kind = 2;
        d->edits[0] = GramEditSpec{0, static_cast<uint16_t>(pronounWord), 1, 0, 0, d->text};
        std::string fixed;
        // Takes the first letter off and moves a capital to the next one: «нему» becomes «ему»,
        // «Нему» becomes «Ему».
        if (hit->value2 == 3) {
            fixed = pronoun.substr(std::min<size_t>(1, pronoun.size()));
            if (!pronoun.empty() && static_cast<uint8_t>(pronoun[0]) <= 0x9F && !fixed.empty())
                fixed[0] = static_cast<char>(ToUpperCyrillic(static_cast<uint8_t>(fixed[0])));
            d->messageNumber = 4;
        } else {
            // Puts «н» in front and moves a capital to it: «ему» becomes «нему», «Ему» becomes
            // «Нему». A capital implies a first character, so rest[0] exists.
            const bool capital = !pronoun.empty() && static_cast<uint8_t>(pronoun[0]) <= 0x9F &&
                                 static_cast<uint8_t>(pronoun[0]) >= 0x80;
            std::string rest = pronoun;
            if (capital)
                rest[0] = static_cast<char>(ToLowerCyrillic(static_cast<uint8_t>(rest[0])));
            fixed = Cp866(capital ? "Н" : "н") + rest;
            d->messageNumber = capital ? 1 : 2;
        }
        if (!d->text || fixed.size() + 1 > kGramDescriptionText) return kGramInvalid;
        std::memcpy(d->text, fixed.c_str(), fixed.size() + 1);
        PutArgs(d, {fixed, pronoun});
        return 0;
    }
    case 6:
    case 7:
        d->kind = 1;
        d->editCount = 2;
        d->messageNumber = type == 6 ? 3 : 4;
        PutArgs(d, {key, Text(ws, hit->firstWord2)});
        return 0;
    case 8: {
        d->kind = 1;
        if (hit->rule == 2) {
            // The message quotes the limit from 2 upwards; below that it names just the word.
            if (hit->value2 < 2) {
                d->messageNumber = 1;
                PutArgs(d, {key});
            } else {
                d->messageNumber = 2;
                PutArgs(d, {key, std::to_string(hit->value2)});
            }
            return 0;
        }
        PutArgs(d, {key});
        uint8_t verb = 0, adjective = 0;
        (void)WordHasCategory(ws, hit->firstWord, 0, 11, &verb);
        (void)WordHasCategory(ws, hit->firstWord, 0, 1, &adjective);
        // Both tests start at 0, so one that fails counts as not met.
        d->messageNumber = !verb ? 5 : adjective ? 9 : 8;
        const int before = hit->firstWord - 1;
        bool po = false;
        if (before >= 0) {
            const Word b = Fetch(ws, before);
            const Word k = Fetch(ws, hit->firstWord);
            // True for a pair such as «по новому», written with a single blank and with the second
            // word in the stem list. Variant 0 then announces the second description.
            po = b.code == 0 && b.TextIs("по") && !(b.d.runFlags & kRunNotSingleBlank) &&
                 IsPoAdverbStem(k.d.lowered, std::strlen(k.d.lowered));
        }
        if (variant == 0) {
            *more = po ? 1 : 0;
            return 0;
        }
        if (!po) return 0;
        d->kind = 2;
        d->messageNumber = 6;
        std::string fixed =
            Cp866(before == 0 ? "По-" : "по-") + Fetch(ws, hit->firstWord).d.lowered;
        if (!d->text || fixed.size() + 1 > kGramDescriptionText) return kGramInvalid;
        std::memcpy(d->text, fixed.c_str(), fixed.size() + 1);
        // One edit replaces both words, from «по» on. The capital follows the position: «По-» at
        // the start of the sentence, «по-» elsewhere.
        d->edits[0] = GramEditSpec{0, static_cast<uint16_t>(before), 2, 0, 0, d->text};
        PutArgs(d, {fixed});
        return 0;
    }
    case 10:
        d->kind = 1;
        d->messageNumber = 1;
        PutArgs(d, {key});
        return 0;
    case 11:
        d->kind = 0;
        d->messageNumber = 7;
        d->editCount = 0;
        return 0;
    default:
        d->kind = 0;
        d->messageNumber = 1;
        d->editCount = 0;
        return 0;
    }
}

// Counts each word at most once, at its first unmarked group 11 reading whose normal form is in
// word list 6: «который» goes to *a, the others to *b. CheckSyntaxStyleRules adds the two.
void CountRelativePronouns(const GramWorkspace& ws, GramSentenceContext* context, int* a, int* b) {
    *a = *b = 0;
    if (!ws.readings) return;
    for (int i = 0; i < ws.wordCount && i < kSentenceWordLimit; ++i) {
        const SentenceWord& w = ws.words[i];
        if (w.kind != 1 || w.unitClass != 1) continue;
        const int count = w.readingCount + w.secondReadingCount;
        for (int r = 0; r < count; ++r) {
            const int at = w.firstReading + r;
            if (at < 0 || at >= kSentenceReadingLimit) break;
            const SentenceReading& s = ws.readings[at];
            if (s.flags != 0 || s.form.group != 11) continue;
            const char* form = ws.readingForms[at];
            // Cleared for each look-up, so nothing from an earlier reading is left in the context.
            context->relativePronounResult = 0;
            if (!IsLemmaInWordList(context, 6, form, std::strlen(form), s.form.group)) continue;
            const std::string kotoryj = Cp866("который");
            if (std::strlen(form) == kotoryj.size() &&
                std::memcmp(form, kotoryj.data(), kotoryj.size()) == 0)
                ++*a;
            else
                ++*b;
            break;
        }
    }
}

bool KeyWordIsPlainClass2(const GramWorkspace* ws, int index) {
    if (!ws || index < 0 || index >= ws->wordCount || index >= kSentenceWordLimit) return false;
    const Word w = Fetch(ws, index);
    // The first reading decides, whatever others the word has; IsPrepositionOnly asks the narrowed
    // entries instead.
    return w.code == 0 && !(w.d.runFlags & kRunNotSingleBlank) && w.Count() > 0 &&
           w.r[0].category == 2;
}

// Returns 1 when the pronoun after the preposition lacks its «н», 2 when both forms are accepted,
// 3 when it has an «н» it should not have, and 0 for nothing to say. Word k needs an entry of kind
// 2 and word k + 1 one of kind 12, and their bitmaps have to agree. An entry is its kind, the
// bitmap bytes and then a flag byte.
int ClassifyPronounAfterPreposition(GramSentenceContext* context, const GramWorkspace& ws, int k) {
    if (!context || k < 0 || k + 1 >= context->wordCount || k + 1 >= kSentenceWordLimit) return 0;
    const uint8_t* u = nullptr;
    for (int e = WordEntryBegin(context, k); e < WordEntryEnd(context, k) && !u; ++e) {
        const uint8_t* entry = FeatureEntry(context, e);
        if (entry && EntryKind(entry[0]) == 2) u = entry;
    }
    if (!u) return 0;
    const uint8_t* v = nullptr;
    for (int e = WordEntryBegin(context, k + 1); e < WordEntryEnd(context, k + 1) && !v; ++e) {
        const uint8_t* entry = FeatureEntry(context, e);
        if (entry && EntryKind(entry[0]) == 12) v = entry;
    }
    if (!v || !(v[1 + kFeatureBitmapBytes] & 0x01)) return 0;
    if (!BitmapsAgree(u + 1, v + 1)) return 0;
    const SentenceWord& w = ws.words[k + 1];
    if (!ws.readings) return 0;
    const bool prepn = (u[1 + kFeatureBitmapBytes] & 0x01) != 0;
    const std::string ne = Cp866("не"), ni = Cp866("ни");
    for (int r = 0; r < w.readingCount + w.secondReadingCount; ++r) {
        const int at = w.firstReading + r;
        if (at < 0 || at >= kSentenceReadingLimit) break;
        const SentenceReading& s = ws.readings[at];
        if (s.form.group != 12) continue;
        const char* part = w.text + s.form.partOffset;
        const auto first = static_cast<uint8_t>(part[0]);
        // This flag marks the prepositions that take the pronoun without «н», so a beginning «не»
        // or «ни» is the finding.
        if (prepn) {
            if (std::memcmp(part, ne.data(), 2) == 0 || std::memcmp(part, ni.data(), 2) == 0)
                return 3;
            continue;
        }
        if (first != 0xA5 && first != 0xA8) continue; // е, и
        // The class count is tested before the fourth class is read. Bits 0x40 and 0x10 of the
        // first set byte are forms 1 and 3, and either of them gives 2 instead of 1.
        if (s.form.classCount > 3 && (s.form.classes[3] & 0x20)) {
            return (s.formSet[0] & 0x40) || (s.formSet[0] & 0x10) ? 2 : 1;
        }
    }
    return 0;
}

// Tells whether a word joins «по» with a hyphen, as in «по-новому». The text must be lower case in
// code page 866 and match a stem in full; a longer word with the same beginning does not count.
bool IsPoAdverbStem(const char* text, size_t length) {
    static const char* const kStems[] = {
        "азиатски",     "бабьему",        "бабьи",           "бараньи",       "боевому",
        "божески",      "будничному",     "буднишнему",      "бычьи",         "вашему",
        "вдовьи",       "весеннему",      "взрослому",       "видимому",      "военному",
        "воловьи",      "волчьи",         "вороньи",         "восточному",    "всегдашнему",
        "всякому",      "вчерашнему",     "глупому",         "городски",      "городскому",
        "гусиному",     "дамски",         "девичьему",       "девичьи",       "девчоночьи",
        "деловому",     "доброму",        "домашнему",       "дорожному",     "другому",
        "душевному",    "жабьи",          "жеребячьи",       "заячьи",        "звериному",
        "здешнему",     "зимнему",        "злодейски",       "змеиному",      "идиотски",
        "иному",        "иностранному",   "казачьи",         "книжному",      "козьи",
        "корабельному", "кошачьему",      "кошачьи",         "латыни",        "лебединому",
        "летнему",      "лягушачьи",      "маленькому",      "мальчишечьи",   "маминому",
        "медвежьи",     "местному",       "модному",         "моему",         "молодецки",
        "молодому",     "морскому",       "мужски",          "настоящему",    "нашему",
        "нищенски",     "новогоднему",    "новому",          "нынешнему",     "обезьяньи",
        "обычному",     "осеннему",       "особому",         "охотничьи",     "папиному",
        "пещерному",    "плохому",        "поросячьи",       "походному",     "праздничному",
        "прежнему",     "простому",       "простонародному", "птичьему",      "птичьи",
        "пустому",      "пьяному",        "разбойничьи",     "разному",       "рачьи",
        "ребячьи",      "революционному", "родственному",    "рыбьи",         "своему",
        "семейному",    "сестриному",     "собачьи",         "современному",  "соловьиному",
        "спортивному",  "справедливому",  "старинному",      "старому",       "старушечьи",
        "строевому",    "тамошнему",      "твоему",          "телячьи",       "теперешнему",
        "тихому",       "товарищески",    "тогдашнему",      "тутошнему",     "ударному",
        "уличному",     "умному",         "уставному",       "утиному",       "утреннему",
        "ученому",      "фабричному",     "философски",      "фирменному",    "фронтовому",
        "хамски",       "хитрому",        "хорошему",        "христианскому", "человечьи",
        "черепашьи",    "шакальи",        "щегольски"};
    // The number has to be changed along with the list.
    static_assert(sizeof kStems / sizeof kStems[0] == 138);
    if (!text) return false;
    for (const char* stem : kStems) {
        const std::string s = Cp866(stem);
        if (s.size() == length && std::memcmp(s.data(), text, length) == 0) return true;
    }
    return false;
}

// A phase and its describer share one index, so a hit reaches the describer that knows how its
// value fields were filled.
void RegisterStyleRules() {
    GramSlots().phases[1] = CheckTokenClassRules;
    GramSlots().describers[1] = DescribeTokenClassError;
    GramSlots().phases[kStylePhase] = CheckSyntaxStyleRules;
    GramSlots().describers[kStylePhase] = DescribeSyntaxStyleError;
}

} // namespace velt::gram
