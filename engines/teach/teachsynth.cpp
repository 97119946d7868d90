/*
 * Builds the ranked readings for a word to be taught, each a stem with its inflection classes.
 * ExplainWordSynth analyses the request, and CreateSynthSet runs Fill, which opens the morphology
 * parts, generates candidates and finishes the set. Candidates come from dictionary words that end
 * alike (FindAnalogs) and from the class table (SynthesiseFromAlternatives); AddCandidates joins
 * them with prefix records and offers them to a set of limited size. FinishSynthSet drops readings
 * that repeat another's forms, adjusts the rest and sorts them. The steps share one ranking
 * number, the descriptor, which must be computed anew when the fields behind it change.
 */
#include "engines/teach/teachsynth.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "morph/article_compare.h"
#include "store/charclass/charclass.h"
#include "morph/check.h"
#include "morph/flex.h"
#include "morph/morftables.h"
#include "store/vocabulary.h"
#include "store/vocfactory.h"

namespace {

constexpr uint16_t kGroupOneForm = 0x2;   // the group's words have no endings
constexpr uint16_t kGroupPrefixes = 0x8;  // the group has a prefix alternation table
constexpr uint16_t kGroupCapitals = 0x10; // proper names: not for a word written lower case
constexpr uint16_t kGroupMixed = 0x1;     // words of mixed case allowed
constexpr uint32_t kStateLetterFits = 0x4;
constexpr uint32_t kStateUnchanged = 0x40;
constexpr uint32_t kStateOwnLemma = 0x2;    // the normal form is the word as typed
constexpr uint32_t kVerbRead = 0x80000000u; // VerbFlags: a verb, whatever its other flags
constexpr uint32_t kStateAnalog = 0x24;     // bits 2 and 5
constexpr uint32_t kStateExplicit = 0x6C;   // bits 2, 3, 5 and 6
constexpr uint8_t kLevelSynthesised = 2;
constexpr uint8_t kLevelDoubtful = 1;
constexpr int16_t kNoParadigm = -2;
constexpr tagVELTErrorCode kRefused = static_cast<tagVELTErrorCode>(79);
// CollectStemNeighbours stops this many entries beyond the key.
constexpr int kNeighbourRun = 50;
// RankBySupport: the dictionary words that count for a paradigm fit within this many letters of
// the best analog; a paradigm that this many of them, and this many times as many as another
// analog's, share outweighs that analog's one letter more.
constexpr uint16_t kSupportWindow = 3;
constexpr uint32_t kOutweighingSupport = 4;
constexpr uint32_t kOutweighingRatio = 5;
constexpr size_t kMaxEnding = VELT_FLEX_MAX_LENGTH;

// Asks an object for one of its parts. A success that brings no pointer becomes
// VELT_E_NO_INTERFACE, so after VELT_OK the callers can use the part without a test of their own.
// On failure the output is left untouched.
template <class T> tagVELTErrorCode QueryPart(CVELT_IUnknown* object, VELT_IID id, T** out) {
    void* given = nullptr;
    const tagVELTErrorCode result = object->QueryInterface(id, &given);
    if (result != VELT_OK) return result;
    if (!given) return VELT_E_NO_INTERFACE;
    *out = static_cast<T*>(static_cast<CVELT_IUnknown*>(given));
    return VELT_OK;
}

// A text that starts with '-' stands for a form the paradigm does not have. Null is not reported
// as missing; callers handle it themselves.
bool IsMissing(const char* text) {
    return text && text[0] == '-';
}

// A stem alternation and an ending, written one after the other, end the word: compared from
// the last letter back; '*' stands for any letter of the morphology's letter set.
bool EndsWith(const char* word, size_t wordLength, const char* alternation, size_t aLength,
              const char* ending, size_t eLength, const char* letters) {
    // The caller must make sure that both lengths together do not exceed the word's, since this
    // index runs down without a test. With ending "s" and alternation "*k", "books" matches s,
    // then k, and '*' takes the o if the letter set has it.
    size_t at = wordLength;
    auto fits = [&](char pattern, char letter) {
        if (pattern != '*') return pattern == letter;
        // strchr also finds the terminating zero of the set, so a zero letter is ruled out first.
        return letters && letter != 0 && std::strchr(letters, letter) != nullptr;
    };
    for (size_t i = eLength; i-- > 0;)
        if (!fits(ending[i], word[--at])) return false;
    for (size_t i = aLength; i-- > 0;)
        if (!fits(alternation[i], word[--at])) return false;
    return true;
}

bool CopyText(char* target, size_t room, const char* text, size_t length) {
    if (length >= room) return false;
    std::memcpy(target, text, length);
    target[length] = 0;
    return true;
}

} // namespace

// "running" and "sing" share g, n and i from the end and then differ in n and s, so the result is
// 3.
size_t CommonSuffixLength(const char* x, size_t xLength, const char* y, size_t yLength) {
    size_t n = 0;
    while (n < xLength && n < yLength && x[xLength - 1 - n] == y[yLength - 1 - n])
        ++n;
    return n;
}

// Bit g of the result says that group g may explain the word. A group of proper names needs a word
// that does not start in lower case; the other groups take a mixed-case word only with
// kGroupMixed. The mask has room for 32 groups, so later groups are left out, and
// GenerateCandidates stops at the same limit.
uint32_t AllowedGroupMask(CVELT_IMorf* morf, const tagTeachWordAnalysis& analysis) {
    const bool mixed = analysis.caseKind == 3;
    const bool lowerStart =
        analysis.caseKind == 0 || (mixed && (analysis.casePattern.classes[0] & VELT_CC_UPPER) == 0);
    uint32_t mask = 0;
    const int16_t groups = std::min<int16_t>(morf->GetGroupCount(), 32);
    for (int16_t g = 0; g < groups; ++g) {
        const uint16_t flags = morf->GetGroupFlags(g);
        const bool allowed =
            (flags & kGroupCapitals) ? !lowerStart : ((flags & kGroupMixed) || !mixed);
        if (allowed) mask |= 1u << g;
    }
    return mask;
}

void PruneAnalogs(std::vector<tagTeachWordItem>* analogs) {
    if (analogs->empty()) return;
    uint16_t best = 0;
    for (const tagTeachWordItem& a : *analogs)
        best = std::max(best, a.extra);
    // Counts the analogs at the best score, one below it and two below it.
    size_t count[3] = {};
    for (const tagTeachWordItem& a : *analogs)
        if (a.extra <= best && best - a.extra < 3) ++count[best - a.extra];
    // k is how far below the best score an analog may lie. It grows while the next lower score has
    // at least as many analogs and the total stays within 7. With counts 1, 2, 1 the first step
    // passes (total 3), the second stops because 2 is more than 1, and k is 1.
    int k = 0;
    size_t total = count[0];
    while (k < 2) {
        total += count[k + 1];
        if (total > 7 || count[k] > count[k + 1]) break;
        ++k;
    }
    // The limit of 7 means that a score of 7 or more passes however high the best one is.
    const int threshold = std::min(static_cast<int>(best) - k, 7);
    uint32_t cut = 0xFFFFFFFFu;
    // The scores only fix the lowest descriptor to keep. Removal goes by descriptor, so an analog
    // with a lower score stays if its descriptor reaches the cut.
    for (const tagTeachWordItem& a : *analogs)
        if (a.extra >= threshold) cut = std::min(cut, a.descriptor);
    analogs->erase(std::remove_if(analogs->begin(), analogs->end(),
                                  [cut](const tagTeachWordItem& a) { return a.descriptor < cut; }),
                   analogs->end());
}

CSynthSet::CSynthSet(CVELT_IUnknown* outer) : CTeachWordSet(outer) {
    // One over the capacity, so that a newcomer can push out the lowest item.
    capacity_ = kTeachSetCapacity + 1;
}

CSynthSet::~CSynthSet() {
    ReleaseAndClear(&checker_);
    ReleaseAndClear(&inverse_);
    ReleaseAndClear(&flex_);
    ReleaseAndClear(&clsalt_);
}

tagVELTErrorCode CSynthSet::Open(CVELT_Teach* engine) {
    tagVELTErrorCode r = QueryPart(language_, VELT_CID_CLSALT, &clsalt_);
    if (r != VELT_OK) return r;
    defaultClass_ = rules_->GetDefaultClass();
    // Has two uses in FindAnalogs: the other classes of this group are barred as analogs, and the
    // group serves the fallback when no analog is left.
    defaultGroup_ = morf_->FindGroup(static_cast<int16_t>(defaultClass_));
    // Endings and stems are measured in the lower-case word throughout, so the length comes from
    // it and not from the text as typed. The methods below rely on it, which is why Fill calls
    // Open first.
    wordLength_ = strnlen(analysis_.lowerWord, sizeof analysis_.lowerWord - 1);
    (void)engine;
    return VELT_OK;
}

tagVELTErrorCode CSynthSet::Offer(const tagTeachWordItem& item) {
    const tagVELTErrorCode r = AddItem(item);
    // A refused item is simply not taken; treating it as an error would end the whole search over
    // one candidate.
    if (r == kRefused) return VELT_OK;
    if (r != VELT_OK) return r;
    // The set may exceed its capacity by one for a moment. The item with the lowest descriptor
    // then leaves, and that can be the newcomer itself.
    if (items_.size() > kTeachSetCapacity) {
        auto lowest = std::min_element(items_.begin(), items_.end(),
                                       [](const tagTeachWordItem& a, const tagTeachWordItem& b) {
                                           return a.descriptor < b.descriptor;
                                       });
        items_.erase(lowest);
    }
    return VELT_OK;
}

// ---- dictionary analogs ----

CSynthSet::ParadigmKey CSynthSet::ParadigmKeyOf(const _VELT_Article& article) {
    const int16_t group = article.groupIndex;
    const bool oneForm = group >= 0 && (morf_->GetGroupFlags(group) & kGroupOneForm);
    // In a group without endings the second class number is put to 0, so that words which differ
    // only there count for one paradigm.
    return {group, TeachClassAt(article, 0), oneForm ? int16_t{0} : TeachClassAt(article, 1)};
}

void CSynthSet::RankBySupport(const std::vector<AnalogSupport>& support, uint16_t best,
                              std::vector<tagTeachWordItem>* analogs) {
    // The class weight counts a paradigm's words in the whole dictionary, so between analogs of
    // one score it would put an adverb before a noun for any word: the words that end as this
    // one does decide first, the weight only among paradigms they support equally.
    std::vector<uint32_t> counts(analogs->size(), 0);
    for (size_t i = 0; i < analogs->size(); ++i) {
        tagTeachWordItem& a = (*analogs)[i];
        // The explicit article carries this bit in its state; it keeps its weight, score and
        // descriptor through the whole ranking.
        if (a.state & kStateUnchanged) continue;
        const ParadigmKey key = ParadigmKeyOf(a.article);
        // With a best score of 8, dictionary words of the same paradigm count from a score of 5
        // upwards.
        for (const AnalogSupport& s : support)
            if (s.key == key && s.score + kSupportWindow >= best) ++counts[i];
        // The support goes into the high byte, held at 255, and the upper half of the old weight
        // into the low byte: 12 words with weight 0x0534 give 0x0C05. PreferNarrowerOfEvenReadings
        // reads the support back from the high byte.
        a.extra2 =
            static_cast<uint16_t>(std::min<uint32_t>(counts[i], 0xFF) << 8 | (a.extra2 >> 8));
    }
    // One letter more in common with a single dictionary word (каста for подкастами, a rare
    // animate -инг) does not outweigh a paradigm that many words ending alike share: such an
    // analog gives up its letter, and the support orders the two.
    std::vector<uint16_t> scores;
    scores.reserve(analogs->size());
    // The new scores go into a list of their own, so the comparisons read the other analogs'
    // scores as they were. A score of 6 with one supporting word yields to a 5 with five words,
    // since 5 reaches both the minimum of 4 and five times 1; the 6 becomes 5. A count of 0 is
    // treated as 1.
    for (size_t i = 0; i < analogs->size(); ++i) {
        uint16_t score = (*analogs)[i].extra;
        for (size_t j = 0; j < analogs->size(); ++j)
            if (!((*analogs)[i].state & kStateUnchanged) &&
                !((*analogs)[j].state & kStateUnchanged) && (*analogs)[j].extra + 1 == score &&
                counts[j] >= kOutweighingSupport &&
                counts[j] >= kOutweighingRatio * std::max<uint32_t>(counts[i], 1))
                score = (*analogs)[j].extra;
        scores.push_back(score);
    }
    // Scores and weights have both changed, so the descriptors are computed again before the sort
    // that uses them.
    for (size_t i = 0; i < analogs->size(); ++i) {
        tagTeachWordItem& a = (*analogs)[i];
        if (a.state & kStateUnchanged) continue;
        a.extra = scores[i];
        a.descriptor = TeachItemDescriptor(a);
    }
    std::stable_sort(analogs->begin(), analogs->end(),
                     [](const tagTeachWordItem& x, const tagTeachWordItem& y) {
                         return x.descriptor > y.descriptor;
                     });
}

tagVELTErrorCode CSynthSet::CollectStemNeighbours(size_t ending, std::vector<_VELT_Article>* list) {
    list->clear();
    if (!inverse_ || ending > wordLength_) return VELT_E_NOT_AVAILABLE;
    // The inverse dictionary holds words back to front, so neighbours in its order are stems that
    // end alike. For "walking" with an ending of 3 letters the stem is "walk" and the key "klaw".
    char key[VELT_WORD_ROOM] = {};
    const size_t stem = wordLength_ - ending;
    for (size_t i = 0; i < stem; ++i)
        key[i] = analysis_.lowerWord[stem - 1 - i];
    const tagWordRequest request = {VELT_REQUEST_WORD, 0, stem, key};
    CVELT_IEnumVoc* walk = nullptr;
    tagVELTErrorCode r =
        inverse_->EnumerateFrom(&request, 0, &walk, VELT_ENUM_REQUEST_ARTICLES, 100);
    if (r != VELT_OK || !walk) {
        ReleaseAndClear(&walk);
        return r != VELT_OK ? r : VELT_E_NOT_AVAILABLE;
    }
    // Counts within a run of at most 50. An exact match sets it back to 0, and the walk ends once
    // an entry beyond the key brings it to 50. Entries before the key are inserted near the front
    // at this position, which starts over after 50.
    int c = 0;
    try {
        for (;;) {
            _VELT_Article article = {};
            tagWordResult item = {};
            item.slots = 1;
            item.buffer = &article;
            uint64_t size = VELT_ENUM_ITEM_SIZE;
            r = walk->Next(&item, &size);
            // Running out of entries is the normal end of the walk, not a failure.
            if (r == VELT_E_END_OF_DATA) {
                r = VELT_OK;
                break;
            }
            if (r != VELT_OK) break;
            if (item.count == 0) break;
            // CompareText reads up to a zero, so the last byte is closed by hand in case the word
            // fills its field.
            article.word[sizeof article.word - 1] = 0;
            const int32_t order = chars_->CompareText(article.word, key);
            if (order == 0) {
                list->push_back(article);
                c = 0;
            } else if (order > 0) {
                list->push_back(article);
                if (++c >= kNeighbourRun) break;
            } else {
                list->insert(list->begin() + std::min<size_t>(static_cast<size_t>(c), list->size()),
                             article);
                if (++c >= kNeighbourRun) c = 0;
            }
        }
    } catch (const std::bad_alloc&) {
        r = VELT_E_OUT_OF_MEMORY;
    }
    walk->Release();
    return r;
}

// Returns how many letters at the end of the word the dictionary stem and its paradigm account
// for, or 0 if it is no analog. For "walking" with a 3-letter ending, a stem "talk" that has a
// form in "ing" shares "alk" and scores 3 + 3 = 6. The stem must already be in normal letter
// order.
uint16_t CSynthSet::ScoreAnalog(const _VELT_Article& article, int16_t group, size_t ending) {
    if (ending > wordLength_) return 0;
    const char* word = analysis_.lowerWord;
    const size_t stem = wordLength_ - ending;
    const size_t own = strnlen(article.word, sizeof article.word - 1);
    if (morf_->GetGroupFlags(group) & kGroupOneForm) {
        // These words have no endings, so they can be analogs only for an ending of length 0.
        if (ending > 0) return 0;
        return static_cast<uint16_t>(CommonSuffixLength(word, wordLength_, article.word, own));
    }
    const int32_t row = TeachClassAt(article, 0) - morf_->GetGroupFirstClass(group);
    const int32_t variant = TeachClassAt(article, 1);
    // The dictionary stem is spelled as in this form. The loop below therefore accepts only forms
    // with the same stem alternation; another form would need a differently written stem.
    const int32_t first = TeachClassAt(article, 2);
    const char* alternation = nullptr;
    const int32_t altLength = morf_->GetStemAlternation(group, variant, first, &alternation);
    if (altLength < 0) return 0;
    const int32_t altIndex = morf_->GetStemAlternationIndex(group, variant, first);
    const int16_t forms = morf_->GetFormCount(group);
    for (int32_t f = first; f < forms; ++f) {
        const char* a = nullptr;
        if (morf_->GetStemAlternationIndex(group, variant, f) != altIndex ||
            morf_->GetStemAlternation(group, variant, f, &a) != altLength)
            continue;
        const char* text = nullptr;
        const char* second = nullptr;
        const int32_t length = morf_->GetEnding(group, row, f, &text, &second);
        if (length != static_cast<int32_t>(ending) || IsMissing(text)) continue;
        // A form may have two endings, and either one can match.
        const bool same = (text && std::memcmp(text, word + stem, ending) == 0) ||
                          (second && std::memcmp(second, word + stem, ending) == 0);
        if (!same) continue;
        const size_t k = CommonSuffixLength(word, stem, article.word, own);
        // The shared letters must cover the whole stem alternation. Otherwise the word's stem ends
        // in other letters than this paradigm requires, and the search goes on with the next form.
        if (static_cast<int32_t>(k) >= altLength) return static_cast<uint16_t>(k + ending);
    }
    return 0;
}

tagVELTErrorCode CSynthSet::AddAnalog(tagTeachWordItem candidate,
                                      std::vector<tagTeachWordItem>* list) {
    // Fills in the weight and marks from the class table, then keeps the list in falling order of
    // descriptor with one entry for each distinct article. The candidate comes by value because it
    // is completed here.
    const int16_t group = candidate.article.groupIndex;
    tagClsAltTriple key = {group, static_cast<uint16_t>(TeachClassAt(candidate.article, 0)),
                           (morf_->GetGroupFlags(group) & kGroupOneForm)
                               ? int16_t{0}
                               : TeachClassAt(candidate.article, 1)};
    tagClsAltRecord record = {};
    const tagVELTErrorCode r = clsalt_->FindAlternatives(&key, &record);
    if (r != VELT_OK) return r;
    candidate.alternativeMarks = record.value7;
    candidate.extra2 = record.value;
    candidate.descriptor = TeachItemDescriptor(candidate);
    try {
        for (size_t i = 0; i < list->size();) {
            if (!IsSameArticle(&(*list)[i].article, &candidate.article)) {
                ++i;
                continue;
            }
            // Of two equal articles the better stays, and on a tie the earlier one. A worse
            // earlier one is erased before the candidate goes in.
            if ((*list)[i].descriptor >= candidate.descriptor) return VELT_OK;
            list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
        }
        auto at = std::find_if(list->begin(), list->end(), [&](const tagTeachWordItem& a) {
            return a.descriptor < candidate.descriptor;
        });
        list->insert(at, candidate);
    } catch (const std::bad_alloc&) {
        return VELT_E_OUT_OF_MEMORY;
    }
    return VELT_OK;
}

// Tries the possible endings of the word from the longest to none, takes dictionary words whose
// stems end like the rest, and keeps the best as analogs, in falling order. A word with invalid
// characters yields an empty list and success.
tagVELTErrorCode CSynthSet::FindAnalogs(uint32_t allowed, std::vector<tagTeachWordItem>* analogs) {
    analogs->clear();
    if (!analysis_.charactersValid) return VELT_OK;
    tagVELTErrorCode r = VELT_OK;
    if (analysis_.explicitArticle.word[0] != 0) {
        tagTeachWordItem item = {};
        item.article = analysis_.explicitArticle;
        // The group can be absent in an explicit article and is then found from its first class.
        // If no group has that class, the article is passed over without an error.
        if (item.article.groupIndex < 0)
            item.article.groupIndex = morf_->FindGroup(TeachClassAt(item.article, 0));
        item.level = kTeachLevelDictionary;
        item.state = kStateExplicit;
        item.extra = static_cast<uint16_t>(analysis_.wordLength);
        if (item.article.groupIndex >= 0 && (r = AddAnalog(item, analogs)) != VELT_OK) return r;
    }
    // Both parts are fetched on first use and kept until the destructor releases them.
    if (!inverse_ && (r = QueryPart(language_, VELT_CID_INVERSE_VOC, &inverse_)) != VELT_OK)
        return r;
    if (!flex_ && (r = QueryPart(language_, VELT_CID_FLEX, &flex_)) != VELT_OK) return r;
    tagEndingResult endings = {};
    if ((r = flex_->AnalyseEnding(analysis_.lowerWord, &endings)) != VELT_OK) return r;
    size_t longest = std::min<size_t>({endings.longest, kMaxEnding, wordLength_});
    if (analysis_.caseKind == 3) {
        // Only the letters after the last capital can be an ending.
        size_t lastCapital = 0;
        // In "iPads" the last capital is the second letter, so lastCapital is 2 and an ending has
        // at most 3 letters.
        for (size_t i = 0; i < wordLength_ && i < sizeof analysis_.casePattern.classes; ++i)
            if (analysis_.casePattern.classes[i] & VELT_CC_UPPER) lastCapital = i + 1;
        longest = std::min(longest, wordLength_ - lastCapital);
    }
    uint16_t best = 0;
    std::vector<_VELT_Article> neighbours;
    std::vector<AnalogSupport> support;
    // The index is unsigned, so it is tested before it is lowered: with a longest ending of 2 the
    // passes are 2, 1 and 0. The pass with 0 covers forms without an ending.
    for (size_t e = longest + 1; e-- > 0;) {
        if (!(endings.perLength[e] & VELT_FLEX_MAIN_ENDING)) continue;
        if ((r = CollectStemNeighbours(e, &neighbours)) != VELT_OK) return r;
        for (_VELT_Article a : neighbours) {
            const int16_t group = morf_->FindGroup(TeachClassAt(a, 0));
            if (group < 0 || group >= 32 || !(allowed & (1u << group))) continue;
            // Within the default class's group no other class may serve as an analog.
            if (group == defaultGroup_ && TeachClassAt(a, 0) != defaultClass_) continue;
            // The neighbours come back to front; turned round here, because ScoreAnalog and the
            // stored article need the normal order.
            std::reverse(a.word, a.word + strnlen(a.word, sizeof a.word - 1));
            a.groupIndex = group;
            a.formNumber = 0;
            const uint16_t s = ScoreAnalog(a, group, e);
            if (s == 0) continue;
            uint32_t exact = 0;
            // A result of 0 drops the neighbour. The article is passed by address, so what is
            // stored below is what this call leaves in it.
            if (rules_->ApplyWordStem(&a, &analysis_, static_cast<uint16_t>(e), &exact) == 0)
                continue;
            // best must take in the new score before the test below. With a best of 8, scores from
            // 6 pass; with a best of 3, a 1 fails because it is not above half. As best can still
            // grow, weaker analogs taken earlier are left to PruneAnalogs.
            best = std::max(best, s);
            // Recorded even when the score is too low for the analog list, since RankBySupport
            // counts a wider range of scores.
            support.push_back({ParadigmKeyOf(a), s});
            if (s > best / 2 && s + 2 >= best) {
                tagTeachWordItem item = {};
                item.article = a;
                item.level = kTeachLevelDictionary;
                item.state = kStateAnalog;
                item.extra = s;
                if ((r = AddAnalog(item, analogs)) != VELT_OK) return r;
            }
        }
    }
    // Pruning compares the scores and descriptors as AddAnalog left them, so it must run before
    // RankBySupport rewrites both.
    PruneAnalogs(analogs);
    RankBySupport(support, best, analogs);
    // Without any analog the whole word is taken as a stem of the default class. The score stays
    // 0, so this fallback claims no resemblance to a dictionary word.
    if (analogs->empty() && defaultGroup_ >= 0) {
        tagTeachWordItem item = {};
        CopyText(item.article.word, sizeof item.article.word, analysis_.lowerWord, wordLength_);
        item.article.wordLength = static_cast<uint8_t>(wordLength_);
        item.article.classCount = 1;
        item.article.classes[0] = static_cast<int16_t>(defaultClass_);
        item.article.groupIndex = defaultGroup_;
        item.article.addInfoIndex = -1;
        item.level = kTeachLevelDictionary;
        item.state = kStateAnalog;
        if ((r = AddAnalog(item, analogs)) != VELT_OK) return r;
    }
    return VELT_OK;
}

// ---- class alternatives ----

tagVELTErrorCode CSynthSet::SynthesiseFromAlternatives(std::vector<tagTeachWordItem>* list,
                                                       int16_t group) {
    CVELT_IEnum* walk = nullptr;
    tagVELTErrorCode r = clsalt_->EnumAlternatives(&walk, 1, 1u << (group % 32));
    if (r != VELT_OK || !walk) {
        ReleaseAndClear(&walk);
        return r != VELT_OK ? r : VELT_E_NOT_AVAILABLE;
    }
    const char* letters = morf_->GetLetterSet();
    const uint16_t flags = morf_->GetGroupFlags(group);
    const bool withEndings = !(flags & kGroupOneForm);
    const int16_t forms = withEndings ? morf_->GetFormCount(group) : 1;
    const char* word = analysis_.lowerWord;
    tagClsAltTriple selection = {};
    tagClsAltRecord record = {};
    uint32_t pass = 0;
    try {
        for (;;) {
            // One selection can yield several articles. While BuildCandidateArticle leaves pass
            // other than 0, the same selection and record are used again; only at 0 is the next
            // one fetched.
            if (pass == 0) {
                uint64_t size = sizeof selection;
                r = walk->Next(&selection, &size);
                if (r == VELT_E_END_OF_DATA) {
                    r = VELT_OK;
                    break;
                }
                if (r != VELT_OK) break;
                record = {};
                if ((r = clsalt_->FindAlternatives(&selection, &record)) != VELT_OK) break;
                // A rare class serves as an analog only, unless it is the default class.
                if (record.value == 0 && selection.classNumber != defaultClass_) continue;
            }
            tagTeachWordItem candidate = {};
            candidate.article.addInfoIndex = -1;
            if (rules_->BuildCandidateArticle(&selection, &candidate.article, &pass) == 0) continue;
            candidate.article.groupIndex = group;
            const int32_t row =
                TeachClassAt(candidate.article, 0) - morf_->GetGroupFirstClass(group);
            const int32_t variant = TeachClassAt(candidate.article, 1);
            const char* set = static_cast<const char*>(record.data);
            // For one article, each total length of alternation and ending gives at most one
            // candidate, and the first form that fits wins.
            bool used[VELT_WORD_ROOM + 1] = {};
            for (int32_t f = 0; f < forms; ++f) {
                const char* a = "";
                const char* e = "";
                int32_t aLength = 0, eLength = 0;
                if (withEndings) {
                    eLength = morf_->GetEnding(group, row, f, &e, nullptr);
                    // A missing form is skipped, but a negative length for an ending or
                    // alternation stops the whole search.
                    if (eLength >= 0 && IsMissing(e)) continue;
                    aLength = morf_->GetStemAlternation(group, variant, f, &a);
                    if (aLength < 0 || eLength < 0) {
                        walk->Release();
                        return VELT_E_NOT_AVAILABLE;
                    }
                    if (!a) a = "";
                    if (!e) e = "";
                }
                const size_t t = static_cast<size_t>(aLength + eLength);
                // Skips a form that is longer than the word, and one whose ending alone would use
                // up the word and leave an empty stem.
                if (t > wordLength_ || (t == wordLength_ && aLength == 0) || used[t]) continue;
                if (!EndsWith(word, wordLength_, a, static_cast<size_t>(aLength), e,
                              static_cast<size_t>(eLength), letters))
                    continue;
                used[t] = true;
                tagTeachWordItem c = candidate;
                // The stem keeps its alternation letters; only the ending is cut. For "flies" with
                // alternation "i" and ending "es" the stem is "fli", t is 3 and the letter tested
                // further down is the l.
                const size_t stem = wordLength_ - static_cast<size_t>(eLength);
                CopyText(c.article.word, sizeof c.article.word, word, stem);
                c.article.wordLength = static_cast<uint8_t>(stem);
                if (withEndings) {
                    // The third class number names the first existing form with the same stem
                    // alternation, not the form that happened to match. Different forms of one
                    // stem thus lead to the same article.
                    int32_t firstForm = f;
                    const int32_t index = morf_->GetStemAlternationIndex(group, variant, f);
                    for (int32_t earlier = 0; earlier < f; ++earlier) {
                        const char* other = nullptr;
                        const int32_t length =
                            morf_->GetEnding(group, row, earlier, &other, nullptr);
                        if (length < 0 || IsMissing(other)) continue;
                        if (morf_->GetStemAlternationIndex(group, variant, earlier) == index) {
                            firstForm = earlier;
                            break;
                        }
                    }
                    if (c.article.classCount < 3) c.article.classCount = 3;
                    c.article.classes[2] = static_cast<int16_t>(firstForm);
                }
                c.wordClass = kTeachClassNone;
                c.subclass = kTeachSubclassNone;
                c.level = kLevelSynthesised;
                c.alternativeMarks = record.value7;
                c.extra = static_cast<uint16_t>(t);
                c.stemAlternationLength = static_cast<uint16_t>(aLength);
                c.extra2 = record.value;
                // '!' stands for the beginning of the word when nothing precedes the matched part.
                // A letter outside the class's set, or a class without a set, does not reject the
                // candidate but lowers it to the doubtful level.
                const char before = t < wordLength_ ? word[wordLength_ - t - 1] : '!';
                if (set && std::strchr(set, before))
                    c.state |= kStateLetterFits;
                else
                    c.level = kLevelDoubtful;
                list->push_back(c);
            }
        }
    } catch (const std::bad_alloc&) {
        r = VELT_E_OUT_OF_MEMORY;
    }
    walk->Release();
    return r;
}

// ---- prefixes ----

tagVELTErrorCode CSynthSet::CollectPrefixRecords(int16_t group, uint32_t heads, uint32_t tails,
                                                 std::vector<tagSynthPrefix>* records) {
    records->clear();
    const char* word = analysis_.lowerWord;
    try {
        if (morf_->GetGroupFlags(group) & kGroupPrefixes) {
            const int16_t rows = morf_->GetPrefixTableClassCount(group);
            const int16_t forms = morf_->GetFormCount(group);
            const char* table = morf_->GetPrefixTableText(group);
            for (int16_t r = 0; r < rows; ++r) {
                // Known prefixes that begin the word add their lengths to the offsets: for
                // "rewrite" the entry "re" sets bit 2. Stopping at the first entry that sorts
                // after the word relies on the table being in ascending order. tails then removes
                // offsets it does not allow.
                uint32_t offsets = heads;
                for (const char* entry = table; entry && *entry; entry += std::strlen(entry) + 1) {
                    const size_t length = std::strlen(entry);
                    const int order = std::strncmp(word, entry, length);
                    if (order < 0) break;
                    if (order == 0 && length < 32) offsets |= 1u << length;
                }
                offsets &= tails;
                // A row with any '*' alternation is worked only through those; its plain
                // alternations are skipped.
                bool placeholderRow = false;
                for (int16_t f = 0; f < forms; ++f) {
                    const char* p = nullptr;
                    if (morf_->GetPrefixAlternation(group, r, f, &p) && p && p[0] == '*')
                        placeholderRow = true;
                }
                for (int16_t f = 0; f < forms; ++f) {
                    const char* p = nullptr;
                    if (!morf_->GetPrefixAlternation(group, r, f, &p) || !p || IsMissing(p))
                        continue;
                    if ((p[0] == '*') != placeholderRow) continue;
                    // Forms that share a prefix alternation share its pointer, so comparing
                    // pointers is enough. Only the first such form makes records, and
                    // AddCandidates looks for later ones itself.
                    bool firstOccurrence = true;
                    for (int16_t g = 0; g < f && firstOccurrence; ++g) {
                        const char* q = nullptr;
                        if (morf_->GetPrefixAlternation(group, r, g, &q) && q == p)
                            firstOccurrence = false;
                    }
                    if (!firstOccurrence) continue;
                    const char* text = placeholderRow ? p + 1 : p;
                    const size_t length = std::strlen(text);
                    // '*' stands for a prefix of unknown length, so every allowed offset is tried;
                    // a plain alternation must begin the word. For "aufgemacht", "*ge" at offset 3
                    // gives the prefix text "auf", length 3 and end 5.
                    const uint32_t tried = placeholderRow ? offsets : 1u;
                    for (size_t k = 0; k < 32; ++k) {
                        if (!(tried & (1u << k))) continue;
                        if (k + length > wordLength_ || std::memcmp(word + k, text, length) != 0)
                            continue;
                        tagSynthPrefix record = {};
                        record.end = static_cast<uint8_t>(k + length);
                        record.row = static_cast<uint16_t>(r);
                        record.form = static_cast<uint16_t>(f);
                        if (placeholderRow) {
                            record.length = static_cast<uint8_t>(std::min<size_t>(k, 31));
                            CopyText(record.text, sizeof record.text, word, record.length);
                            record.placeholder = 1;
                        }
                        records->push_back(record);
                    }
                }
            }
        }
        // The empty record is there for every group, so AddCandidates runs at least once for each
        // candidate.
        records->push_back(tagSynthPrefix{});
    } catch (const std::bad_alloc&) {
        return VELT_E_OUT_OF_MEMORY;
    }
    return VELT_OK;
}

// Tells whether form B has the stem alternation and ending of form A together with the prefix
// alternation of prefixForm. Prefix alternations are compared by pointer, endings by their
// letters; an absent ending on either side gives false.
bool CSynthSet::SameFirstForm(int16_t group, int32_t variant, int32_t row, int32_t formA,
                              int32_t formB, int32_t prefixRow, int32_t prefixForm) {
    if (morf_->GetStemAlternationIndex(group, variant, formA) !=
        morf_->GetStemAlternationIndex(group, variant, formB))
        return false;
    const char* p = nullptr;
    const char* q = nullptr;
    const int32_t hasP = morf_->GetPrefixAlternation(group, prefixRow, formB, &p);
    const int32_t hasQ = morf_->GetPrefixAlternation(group, prefixRow, prefixForm, &q);
    if (hasP != hasQ || p != q) return false;
    const char* e = nullptr;
    const char* f = nullptr;
    const int32_t eLength = morf_->GetEnding(group, row, formA, &e, nullptr);
    const int32_t fLength = morf_->GetEnding(group, row, formB, &f, nullptr);
    return eLength == fLength && eLength >= 0 && e && f &&
           std::memcmp(e, f, static_cast<size_t>(eLength)) == 0;
}

tagVELTErrorCode CSynthSet::AddCandidates(const std::vector<tagTeachWordItem>& list, int16_t group,
                                          const std::vector<tagSynthPrefix>& prefixes) {
    const bool prefixMode = (morf_->GetGroupFlags(group) & kGroupPrefixes) != 0;
    const int16_t forms = morf_->GetFormCount(group);
    const int32_t firstClass = morf_->GetGroupFirstClass(group);
    tagVELTErrorCode r = VELT_OK;
    for (const tagTeachWordItem& c : list) {
        // An explicit article is offered once as it stands, without being combined with prefixes.
        if (c.state & kStateUnchanged) {
            if ((r = Offer(c)) != VELT_OK) return r;
            continue;
        }
        for (const tagSynthPrefix& p : prefixes) {
            tagTeachWordItem copy = c;
            if (prefixMode) {
                _VELT_Article& a = copy.article;
                // A dictionary analog already has its own prefix row in the fourth class number,
                // so records of other rows do not apply. A synthesised candidate takes the row
                // from the record.
                if (copy.level == kTeachLevelDictionary && TeachClassAt(a, 3) != p.row) continue;
                // Prefix and stem alternation may not overlap within the stem. With a stem of 6
                // letters, an alternation of 2 and a prefix ending at 5, the sum 7 rules the pair
                // out.
                if (c.stemAlternationLength + p.end > c.article.wordLength) continue;
                const int32_t first = TeachClassAt(a, 2);
                // The ending was found for one form and the prefix for another, yet both must
                // belong to a single form of the word. The loop looks for one that unites them; if
                // there is none, this combination is dropped. Forms before p.form need no look, as
                // it is the first with its prefix.
                if (p.form != first) {
                    const int32_t variant = TeachClassAt(a, 1);
                    const int32_t row = TeachClassAt(a, 0) - firstClass;
                    int32_t found = -1;
                    for (int32_t f = std::max<int32_t>(first, p.form); f < forms; ++f)
                        if (SameFirstForm(group, variant, row, first, f, p.row, p.form)) {
                            found = f;
                            break;
                        }
                    if (found < 0) continue;
                    a.classes[2] = static_cast<int16_t>(found);
                }
                if (a.classCount < 4) {
                    // A shorter article is filled up with zeros, so that the prefix row can take
                    // the fourth place without leaving undefined numbers between.
                    for (int i = a.classCount; i < 4; ++i)
                        a.classes[i] = 0;
                    a.classCount = 4;
                }
                a.classes[3] = static_cast<int16_t>(p.row);
                a.prefixKept = p.placeholder;
                a.prefixLength = p.length;
                CopyText(a.prefix, sizeof a.prefix, p.text, std::min<size_t>(p.length, 31));
            }
            if ((r = Offer(copy)) != VELT_OK) return r;
        }
    }
    return VELT_OK;
}

// Collects the analogs once for the whole word, then goes group by group: the analogs of the
// group, its synthesised candidates and its prefix records are joined and offered. A word with
// invalid characters gives no candidates but still succeeds.
tagVELTErrorCode CSynthSet::GenerateCandidates(const tagTeachDicEntry* entries, uint64_t count) {
    if (!analysis_.charactersValid) return VELT_OK;
    const uint32_t mask = AllowedGroupMask(morf_, analysis_);
    std::vector<tagTeachWordItem> analogs;
    tagVELTErrorCode r = FindAnalogs(mask, &analogs);
    if (r != VELT_OK) return r;
    uint32_t heads = 0, tails = 0xFFFFFFFFu;
    // The checker is needed only for the compound splits. It is released before the result is
    // looked at, so a failure does not keep it.
    if ((r = CreateCheck(nullptr, &checker_, language_)) != VELT_OK) return r;
    r = rules_->GetCompoundSplits(analysis_.lowerWord, checker_, entries, count, &heads, &tails);
    ReleaseAndClear(&checker_);
    if (r != VELT_OK) return r;
    const int16_t groups = std::min<int16_t>(morf_->GetGroupCount(), 32);
    try {
        std::vector<tagTeachWordItem> list;
        std::vector<tagSynthPrefix> prefixes;
        for (int16_t g = 0; g < groups; ++g) {
            if (!(mask & (1u << g))) continue;
            list.clear();
            for (const tagTeachWordItem& a : analogs)
                if (a.article.groupIndex == g) list.push_back(a);
            if ((r = SynthesiseFromAlternatives(&list, g)) != VELT_OK) return r;
            // Without candidates the group's prefix records would have nothing to join.
            if (list.empty()) continue;
            if ((r = CollectPrefixRecords(g, heads, tails, &prefixes)) != VELT_OK) return r;
            if ((r = AddCandidates(list, g, prefixes)) != VELT_OK) return r;
        }
    } catch (const std::bad_alloc&) {
        return VELT_E_OUT_OF_MEMORY;
    }
    return VELT_OK;
}

// ---- the set ----

void CSynthSet::FinishSynthSet() {
    // Items of one form list are found by sorting on the list's address; the survivors keep the
    // order they were offered in, so that readings of one descriptor rank alike on every heap.
    std::vector<size_t> order(items_.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // std::less gives an order even for pointers into unrelated arrays, which the plain operator
    // does not promise.
    std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) {
        return std::less<const char**>()(items_[a].forms, items_[b].forms);
    });
    std::vector<bool> removed(items_.size(), false);
    for (size_t start = 0; start < order.size();) {
        // From start to end lie the items that share one form list; only these are compared with
        // each other.
        size_t end = start + 1;
        while (end < order.size() && items_[order[end]].forms == items_[order[start]].forms)
            ++end;
        for (size_t x = start; x < end; ++x) {
            const size_t i = order[x];
            for (size_t y = x + 1; y < end && !removed[i]; ++y) {
                const size_t j = order[y];
                if (removed[j]) continue;
                const tagTeachWordItem& a = items_[i];
                const tagTeachWordItem& b = items_[j];
                if (!a.article.word[0] || !b.article.word[0]) continue;
                if (a.wordClass != b.wordClass || a.subclass != b.subclass || a.flagsA != b.flagsA)
                    continue;
                // A dictionary reading and a synthesised one are both kept, even with the same
                // forms.
                if (IsFromDictionary(a) != IsFromDictionary(b)) continue;
                // An explicit article wins. After that the longer stem stays, then the article
                // with fewer class numbers, then the one offered earlier: the sort was stable, so
                // i comes before j in the set.
                size_t drop;
                if (a.state & kStateUnchanged) {
                    drop = j;
                } else if (b.state & kStateUnchanged) {
                    drop = i;
                } else {
                    const size_t la = std::strlen(a.article.word);
                    const size_t lb = std::strlen(b.article.word);
                    if (la != lb)
                        drop = la < lb ? i : j;
                    else if (a.article.classCount != b.article.classCount)
                        drop = a.article.classCount > b.article.classCount ? i : j;
                    else
                        drop = j;
                }
                removed[drop] = true;
            }
        }
        start = end;
    }
    size_t kept = 0;
    for (size_t i = 0; i < items_.size(); ++i)
        if (!removed[i]) items_[kept++] = items_[i];
    items_.resize(kept);
    // Both calls change descriptors, so they run before the sort. This one goes first because the
    // next compares the descriptors it leaves.
    ApplyReadingPreference();
    PreferNarrowerOfEvenReadings();
    std::stable_sort(items_.begin(), items_.end(),
                     [this](const tagTeachWordItem& a, const tagTeachWordItem& b) {
                         // Equal descriptors are settled by the lower word class, then by the
                         // rules' own rank, and at last by the order of offering, which the stable
                         // sort keeps.
                         if (a.descriptor != b.descriptor) return a.descriptor > b.descriptor;
                         if (a.wordClass != b.wordClass) return a.wordClass < b.wordClass;
                         return rules_->RankAmongEquals(a) > rules_->RankAmongEquals(b);
                     });
}

void CSynthSet::PreferNarrowerOfEvenReadings() {
    // A form the taught reading lacks is one the user adds later; a wrong form it has hides a
    // misspelling for good. So where the words ending alike hardly tell a qualitative and a
    // relative adjective apart (фейковый), the one without the other's short forms and
    // comparative comes first. Verbs are left alone: whether a new one has its passive
    // participles is its transitivity, which no letter tells.
    constexpr uint32_t kEvenPercent = 125; // the larger support at most 1.25 times the smaller
    constexpr uint32_t kAdjectiveClass = 2;
    const auto support = [](const tagTeachWordItem& item) { return uint32_t{item.extra2} >> 8; };
    // True when the narrow reading has the same forms as the wide one except for some that it
    // lacks. Shared forms are recognised by their pointers, and missing_ marks an absent one. Two
    // identical lists give false.
    const auto within = [&](const tagTeachWordItem& narrow, const tagTeachWordItem& wide) {
        if (narrow.formCount != wide.formCount || !narrow.forms || !wide.forms) return false;
        bool fewer = false;
        for (uint16_t f = 0; f < narrow.formCount; ++f) {
            if (narrow.forms[f] == wide.forms[f]) continue;
            if (narrow.forms[f] != missing_) return false;
            fewer = true;
        }
        return fewer;
    };
    // The new descriptors are collected first and written afterwards, so every pair is compared on
    // the old values, whatever the order of the items.
    std::vector<uint32_t> raised(items_.size(), 0);
    for (size_t i = 0; i < items_.size(); ++i) {
        const tagTeachWordItem& narrow = items_[i];
        if (narrow.wordClass != kAdjectiveClass) continue;
        for (const tagTeachWordItem& wide : items_) {
            // The wide reading must currently rank higher and be even in level and score. Support
            // of 10 against 8 is close enough, as 1000 does not exceed 8 times 125; against 7 it
            // is not, as 875 is less.
            if (&wide == &narrow || wide.descriptor <= narrow.descriptor ||
                wide.wordClass != narrow.wordClass || wide.level != narrow.level ||
                wide.extra != narrow.extra || (wide.state & kStateUnchanged) ||
                support(wide) * 100 > support(narrow) * kEvenPercent || !within(narrow, wide))
                continue;
            // One more than the wide reading places the narrow one just above it; with several
            // wide readings the highest counts.
            raised[i] = std::max(raised[i], wide.descriptor + 1);
        }
    }
    for (size_t i = 0; i < items_.size(); ++i)
        if (raised[i]) items_[i].descriptor = raised[i];
}

// Returns 0 for anything but a verb. The top bit is set for every verb, so one whose flags are all
// zero still differs from 0.
uint32_t CSynthSet::VerbFlags(const tagTeachWordItem& item) {
    if (item.article.groupIndex == kNoParadigm) return 0;
    // GetArticleInfo takes a pointer it could write through, so it gets a copy and the item stays
    // as it is.
    _VELT_Article article = item.article;
    tagArticleInfo info = {};
    if (morf_->GetArticleInfo(&article, &info) != VELT_OK || info.category != kTeachPosVerb)
        return 0;
    return info.flags | kVerbRead;
}

void CSynthSet::ApplyReadingPreference() {
    const uint32_t preference = rules_->ReadingPreference(analysis_.lowerWord);
    // The readings that yield: those the rules find unlikely for a new word; for a text form,
    // those that take the word for its own lemma; for an infinitive, all but the verbs of the
    // aspect the word's letters tell.
    std::vector<bool> yields(items_.size(), false), unlikely(items_.size(), false);
    bool others = false;
    uint8_t topLevel = 0;
    // A defective verb (most forms missing, as impersonal verbs are) yields to a whole one.
    const auto defective = [&](const tagTeachWordItem& item) {
        uint16_t present = 0;
        for (uint16_t f = 0; f < item.formCount; ++f)
            present += item.forms[f] != missing_ ? 1 : 0;
        // With 12 forms, 5 present make a verb defective, since 10 is less than 12; 6 do not.
        return present * 2 < item.formCount;
    };
    for (size_t i = 0; i < items_.size(); ++i) {
        const tagTeachWordItem& item = items_[i];
        const bool rareForm = !(item.state & kStateUnchanged) &&
                              rules_->IsRareFormOfNewWord(item, analysis_.lowerWord);
        // These tests apply whatever the preference is. An explicit article is exempt from the
        // first, and a dictionary reading from the second.
        if (rareForm || (!IsFromDictionary(item) && item.level < kTeachLevelDictionary &&
                         rules_->IsUnlikelyForNewWord(item))) {
            yields[i] = unlikely[i] = true;
        } else if (preference & kTeachPreferVerb) {
            const uint32_t verb = VerbFlags(item);
            yields[i] =
                !verb || defective(item) ||
                ((preference & kTeachPreferImperfective) && (verb & kTeachInfoPerfective)) ||
                ((preference & kTeachPreferPerfective) && (verb & kTeachInfoImperfective));
        } else if (preference == kTeachPreferTextForm) {
            yields[i] =
                (item.state & kStateOwnLemma) != 0 && item.article.groupIndex != kNoParadigm;
        }
        // The word taken without a paradigm does not count as a reading others can yield to; nor
        // does its level raise topLevel.
        if (!yields[i] && item.article.groupIndex != kNoParadigm) {
            others = true;
            topLevel = std::max(topLevel, item.level);
        }
    }
    // If every reading with a paradigm would yield, there is nothing to yield to, and the
    // descriptors stay as they are.
    if (!others) return;
    for (size_t i = 0; i < items_.size(); ++i) {
        if (!yields[i]) continue;
        tagTeachWordItem& item = items_[i];
        // Score and state are lowered only in this copy, from which the descriptor is computed.
        // The item keeps its own values, because PreferNarrowerOfEvenReadings still compares them.
        tagTeachWordItem lowered = item;
        lowered.extra = 0;
        lowered.state &= ~kStateOwnLemma;
        if ((preference & kTeachPreferVerb) || unlikely[i]) {
            // Below every other reading, and never in a level above theirs: the dialog's first
            // query looks at the highest level first.
            lowered.state = 0;
            item.level = std::min(item.level, topLevel);
        }
        item.descriptor = TeachItemDescriptor(lowered);
    }
}

tagVELTErrorCode CSynthSet::Fill(CVELT_Teach* engine, const tagTeachDicEntry* entries,
                                 uint64_t count) {
    tagVELTErrorCode r = Open(engine);
    if (r != VELT_OK) return r;
    if ((r = GenerateCandidates(entries, count)) != VELT_OK) return r;
    // The selected word is also offered exactly as typed, with no inflection. It goes through
    // Offer like the others and competes for room by its descriptor.
    if (analysis_.selectionIsWord) {
        tagTeachWordItem item = {};
        const size_t length = strnlen(analysis_.word, sizeof analysis_.word - 1);
        CopyText(item.article.word, sizeof item.article.word, analysis_.word, length);
        item.article.wordLength = static_cast<uint8_t>(length);
        item.article.groupIndex = kNoParadigm;
        item.article.addInfoIndex = -1;
        item.level = kLevelSynthesised;
        if ((r = Offer(item)) != VELT_OK) return r;
    }
    // Gathers the source bits of the dictionaries in two masks by bit 0 of their flags. Sources 1
    // and 4 with the bit and 2 without it give 5 and 2. Readings with a paradigm get the first
    // mask, the word without one the second.
    uint32_t plain = 0, morphological = 0;
    for (uint64_t i = 0; i < count; ++i) {
        if (entries[i].flags & 1)
            morphological |= entries[i].source;
        else
            plain |= entries[i].source;
    }
    for (tagTeachWordItem& item : items_)
        item.dictionaryMask = item.article.groupIndex == kNoParadigm ? plain : morphological;
    FinishSynthSet();
    return VELT_OK;
}

// Hands out a filled set or nothing: after a failure in either step the new object is released and
// the output stays null. On success the caller holds a reference and must release it.
tagVELTErrorCode CreateSynthSet(CSynthSet** out, CVELT_Teach* engine,
                                const tagTeachWordAnalysis& analysis,
                                const tagTeachDicEntry* entries, uint64_t count) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    CSynthSet* set = new (std::nothrow) VeltObject<CSynthSet>(nullptr);
    if (!set) return VELT_E_OUT_OF_MEMORY;
    tagVELTErrorCode r = set->Initialise(engine, analysis);
    if (r == VELT_OK) r = set->Fill(engine, entries, count);
    if (r != VELT_OK) {
        set->Release();
        return r;
    }
    *out = set;
    return VELT_OK;
}

tagVELTErrorCode ExplainWordSynth(CVELT_Teach* engine, const tagTeachWordRequest* request,
                                  uint16_t* count) {
    if (count) *count = 0;
    // The engine's former set goes before the analysis starts, so a failure cannot leave readings
    // of an earlier word in place.
    engine->ReplaceWordSet(nullptr);
    tagTeachWordAnalysis analysis;
    constexpr uint64_t kEntryRoom = 22;
    tagTeachDicEntry entries[kEntryRoom];
    // Goes in as the room of the array and comes out as the number of entries filled.
    uint64_t entryCount = kEntryRoom;
    tagVELTErrorCode r = AnalyseWordRequest(engine, request, &analysis, entries, &entryCount);
    if (r != VELT_OK) return r;
    CSynthSet* set = nullptr;
    if ((r = CreateSynthSet(&set, engine, analysis, entries, entryCount)) != VELT_OK) return r;
    engine->ReplaceWordSet(set);
    if (count) *count = static_cast<uint16_t>(set->GetCount());
    // The local reference is given up only after the count has been read from the set.
    set->Release();
    return VELT_OK;
}
