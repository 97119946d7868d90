// The synthesis of candidate paradigms for a word the dictionaries do not know (ExplainWord
// mode 1). Three sources feed the set: dictionary analogs (main-dictionary words whose stem ends
// like the new word's and whose paradigm has a form with its ending, found through the inverse
// vocabulary), the class alternatives (every paradigm of an allowed group whose stem alternation
// and ending fit the word's end) and, in groups with a prefix table, every prefix variant that
// matches the word's beginning. Candidates are ranked by their descriptor, best first.
#pragma once

#include <cstdint>
#include <vector>

#include "engines/teach/teachwordset.h"
#include "morph/clsalt.h"

class CVELT_IClsAlt;
class CVELT_IFlex;
class CVELT_IVoc;

// A prefix variant of a paradigm (40 bytes); all zero: the variant without a prefix.
struct tagSynthPrefix {
    char text[32];
    uint8_t length;
    uint8_t end;         // prefix length + the prefix alternation's length
    uint8_t placeholder; // the prefix is kept inside the word
    uint8_t reserved;
    uint16_t row;  // row of the group's prefix table
    uint16_t form; // the form whose prefix alternation matched
};
static_assert(sizeof(tagSynthPrefix) == 40);

// The common tail of two texts: equal bytes counted from their ends.
size_t CommonSuffixLength(const char* x, size_t xLength, const char* y, size_t yLength);

// Which paradigm groups a word of this case may take: bit g per allowed group.
uint32_t AllowedGroupMask(CVELT_IMorf* morf, const tagTeachWordAnalysis& analysis);

// The analog list's thinning: keeps the analogs whose descriptor reaches the lowest descriptor
// among those of the best score levels (at most three; fewer when they hold more than seven).
void PruneAnalogs(std::vector<tagTeachWordItem>* analogs);

class CSynthSet : public CTeachWordSet {
public:
    explicit CSynthSet(CVELT_IUnknown* outer = nullptr);

    // Builds every candidate from the analysis and the dictionary entries; the set then holds
    // them sorted by descriptor, best first.
    tagVELTErrorCode Fill(CVELT_Teach* engine, const tagTeachDicEntry* entries, uint64_t count);

    // The steps, open to the tests; each answers a core code.
    tagVELTErrorCode FindAnalogs(uint32_t allowed, std::vector<tagTeachWordItem>* analogs);
    tagVELTErrorCode CollectStemNeighbours(size_t ending, std::vector<_VELT_Article>* list);
    uint16_t ScoreAnalog(const _VELT_Article& article, int16_t group, size_t ending);
    tagVELTErrorCode AddAnalog(tagTeachWordItem candidate, std::vector<tagTeachWordItem>* list);
    tagVELTErrorCode SynthesiseFromAlternatives(std::vector<tagTeachWordItem>* list, int16_t group);
    tagVELTErrorCode CollectPrefixRecords(int16_t group, uint32_t heads, uint32_t tails,
                                          std::vector<tagSynthPrefix>* records);
    void FinishSynthSet();
    // The rules' preference for the word's ending: the readings it puts first rank above the
    // others.
    void ApplyReadingPreference();
    // Of two adjective readings of one level that the dictionary supports about evenly, the one
    // whose forms are a part of the other's ranks first.
    void PreferNarrowerOfEvenReadings();
    // The verb's article flags with the top bit set; 0 for any other reading.
    uint32_t VerbFlags(const tagTeachWordItem& item);

protected:
    ~CSynthSet();

private:
    // A paradigm as the class alternatives key it: group, first and second class numbers.
    struct ParadigmKey {
        int16_t group, row, variant;
        bool operator==(const ParadigmKey&) const = default;
    };
    // A dictionary word that fits the new word's end, its paradigm and score.
    struct AnalogSupport {
        ParadigmKey key;
        uint16_t score;
    };
    ParadigmKey ParadigmKeyOf(const _VELT_Article& article);
    // Orders the analogs of one score by how many of the fitting dictionary words (within three
    // letters of the best score) share their paradigm, the class weight after that; an analog
    // one letter ahead of a far better supported one ties with it.
    void RankBySupport(const std::vector<AnalogSupport>& support, uint16_t best,
                       std::vector<tagTeachWordItem>* analogs);

    tagVELTErrorCode Open(CVELT_Teach* engine);
    tagVELTErrorCode GenerateCandidates(const tagTeachDicEntry* entries, uint64_t count);
    tagVELTErrorCode AddCandidates(const std::vector<tagTeachWordItem>& list, int16_t group,
                                   const std::vector<tagSynthPrefix>& prefixes);
    // Adds through the word set, the rules' refusals dropped; a full set keeps the items of the
    // highest descriptors.
    tagVELTErrorCode Offer(const tagTeachWordItem& item);
    bool SameFirstForm(int16_t group, int32_t variant, int32_t row, int32_t formA, int32_t formB,
                       int32_t prefixRow, int32_t prefixForm);

    CVELT_IClsAlt* clsalt_ = nullptr;
    CVELT_IFlex* flex_ = nullptr;
    CVELT_IVoc* inverse_ = nullptr;
    CVELT_ICheck* checker_ = nullptr;
    uint16_t defaultClass_ = 0;
    int16_t defaultGroup_ = -1;
    size_t wordLength_ = 0;
};

// ExplainWord mode 1: the engine's current set becomes a new synthesised set (count its items).
tagVELTErrorCode ExplainWordSynth(CVELT_Teach* engine, const tagTeachWordRequest* request,
                                  uint16_t* count);
// Makes and fills a synthesised set; none on failure.
tagVELTErrorCode CreateSynthSet(CSynthSet** out, CVELT_Teach* engine,
                                const tagTeachWordAnalysis& analysis,
                                const tagTeachDicEntry* entries, uint64_t count);
