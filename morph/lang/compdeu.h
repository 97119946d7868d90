// The German compound analysis: a word the German vocabulary found no reading for, read as a
// compound of two or three dictionary words (a first part, an optional middle part and a last
// part). Each candidate part is looked up in the same vocabulary; the parts' additional
// information ("CO" link digits, "RR", and the "SP"/"SM" spellings with another linking
// element) decides where a word may stand, the letter case at the joints is checked, and a
// reading inflects like its last part.
//
// Search order for a word of length L: first parts word[0, p) for p = L-3 down to 2 (3 after the
// first accepted one), each accepted one followed at once by the rest as last part; then middle
// parts after the longest accepted first part (ending at L-3 down to its end + 3), each
// followed by the rest, then after the next longest first part, and so on. Parts after the
// first have at least 3 letters. When the dictionary knows the compound written with another
// linking element, the word gets no compound reading.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "morph/analysis.h"
#include "store/charclass/charclass.h"
#include "base/component.h"

class CVELT_IVoc;
class CVELT_IMorf;
class CVELT_IAddInfo;

// Query flags of the analysis.
inline constexpr uint32_t VELT_COMP_FIRST_PART_CASE = 0x20; // passed to first-part lookups
inline constexpr uint32_t VELT_COMP_KEEP_CASE = 0x1000000;  // keep the parts' letter case
inline constexpr uint32_t VELT_COMP_RELAXED = 0x2000000;    // middle parts may stand last
inline constexpr uint32_t VELT_COMP_OWN_LOOKUP = 0x4000000; // a lookup of the analysis itself
inline constexpr uint32_t VELT_COMP_CONTINUE = 0x8000000;   // go on with the last analysis
// Readings a candidate lookup has room for.
inline constexpr int32_t VELT_COMP_LOOKUP_ROOM = 20;

enum tagCompoundState : int32_t {
    VELT_COMP_IDLE = 0,
    VELT_COMP_WHOLE = 1,
    VELT_COMP_FIRST = 2,
    VELT_COMP_MIDDLE = 3,
    VELT_COMP_LAST = 4,
    VELT_COMP_ALTERNATIVES = 5,
    VELT_COMP_LAST_CONFIRMED = 6,
};

// An accepted first or middle part.
struct tagCompoundSplit {
    int16_t start;        // 0 for a first part
    int16_t end;          // after its last letter
    char article[128];    // a first part's article in entry notation; empty for a middle part
    int32_t addInfoIndex; // a first part's record
};

class CVELT_CompDeu : public CVELT_IUnknown {
public:
    explicit CVELT_CompDeu(CVELT_IUnknown* outer = nullptr);

    // Keeps a reference to each.
    void Attach(CVELT_IVoc* vocabulary, CVELT_IMorf* morphology, CVELT_IChar* chars,
                CVELT_IAddInfo* addInfo);
    // Releases the four references and leaves the analyser as CreateCompDeu makes it, but with
    // the room its lists have grown to: the vocabulary keeps one analyser for all its analyses
    // (attached again for each), so that an analysis takes no memory, and holds no reference
    // to itself through it.
    void Detach();

    // The compound readings of the word into out (count: its room on entry, the readings on
    // return). 0, also when no compound was found; the error of a failed lookup (the readings
    // written so far stay); 6 when the split records or alternatives cannot grow.
    tagVELTErrorCode Analyse(const char* word, uint32_t flags, tagAnalysisItem* out,
                             int32_t* count);

    int32_t State() const { return state_; }
    bool Active() const { return active_ != 0; }

protected:
    ~CVELT_CompDeu();

private:
    void Start(const char* word);
    bool NextCandidate();
    void Advance();
    void PushSplit(const tagCompoundSplit& split);
    void Backtrack();
    void Idle();
    void Reset();
    void PartText(char* text);
    // 0 when the item was taken (found tells whether it completes a reading), else the status
    // of its rejection.
    tagVELTErrorCode CheckCandidate(tagAnalysisItem* item, bool* found);
    bool TestLinkDigits(const char* digits) const;
    void BuildResult(tagAnalysisItem* reading);
    void RestoreFirstPart();
    bool CheckCompoundCase(tagAnalysisItem* reading);
    bool CheckJointCase(tagAnalysisItem* left, tagAnalysisItem* right, int32_t offset);
    bool BuildAlternatives();
    void AddAlternative(const char* text);
    int32_t CaseKind(tagAnalysisItem* item);
    void LowerFirst(char* text);

    CVELT_IVoc* vocabulary_ = nullptr;
    uint32_t flags_ = 0;
    CVELT_IChar* chars_ = nullptr;
    CVELT_IMorf* morphology_ = nullptr;
    CVELT_IAddInfo* addInfo_ = nullptr;
    int32_t state_ = VELT_COMP_IDLE;
    int32_t active_ = 0;
    int32_t accepted_ = 0;
    int16_t low_ = 0;
    int16_t high_ = 0;
    int16_t position_ = 0;
    int16_t partStart_ = 0;
    int16_t length_ = 0;
    char word_[64] = {};
    tagCasePattern partPattern_ = {};
    std::vector<tagCompoundSplit> splits_;
    int32_t current_ = -1;
    tagAnalysisItem first_ = {};
    tagAnalysisItem middle_ = {};
    tagAnalysisItem last_ = {};
    // Sorted by bytes, without duplicates.
    std::vector<std::array<char, 64>> alternatives_;
    // BuildAlternatives' linking spellings: the items of a value and the first parts they
    // make (kept for their room).
    std::vector<std::array<char, 64>> affixes_;
    std::vector<std::array<char, 64>> firsts_;
    bool outOfMemory_ = false;
    // The readings of one candidate lookup.
    tagAnalysisItem found_[VELT_COMP_LOOKUP_ROOM];
};

// (outer, out analyser, vocabulary, morphology, character class, additional information): 6 when
// out of memory, 50 without an out pointer; the out pointer is cleared first.
tagVELTErrorCode CreateCompDeu(CVELT_IUnknown* outer, CVELT_CompDeu** out, CVELT_IVoc* vocabulary,
                               CVELT_IMorf* morphology, CVELT_IChar* chars,
                               CVELT_IAddInfo* addInfo);

// The noun endings that let a long noun stand first without link digits or record.
extern const char* const CompoundNounSuffixes[4];
