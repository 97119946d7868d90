// The word sets of the teach dialogs: the candidate readings of a word, each with its whole
// paradigm interned in a sorted string pool so that paradigms compare by pointer. CHomonSet holds
// the readings the open dictionaries already have (ExplainWord mode 0).
#pragma once

#include <vector>

#include "base/containers.h"
#include "engines/teach/teachobject.h"

// A set holds at most this many items, as the version record tells the dialogs.
inline constexpr size_t kTeachSetCapacity = 1024;

// The rank of an item among the candidates: its score (extra) above everything but the state D
// bits, the class alternative's weight (extra2) last.
uint32_t TeachItemDescriptor(const tagTeachWordItem& item);

class CTeachWordSet : public CIWordSet {
public:
    explicit CTeachWordSet(CVELT_IUnknown* outer = nullptr);

    uint32_t GetCount() override;
    tagVELTErrorCode Filtrate(const tagTeachWordQuery* query,
                              tagTeachFilterResult* result) override;
    tagVELTErrorCode GetWordInfo(uint32_t code, const tagTeachWordQuery* query,
                                 tagTeachWordInfo* info) override;
    tagVELTErrorCode BuildArticle(const tagTeachWordQuery* query, _VELT_Article* article) override;

    // Takes the engine's components and rules and a copy of the analysis.
    tagVELTErrorCode Initialise(CVELT_Teach* engine, const tagTeachWordAnalysis& analysis);
    // Adds a candidate (its article, level, state D and dictionary mask filled in).
    tagVELTErrorCode AddItem(tagTeachWordItem item);
    const tagTeachWordItem& Item(size_t index) const { return items_[index]; }

protected:
    ~CTeachWordSet();

    // The selection: one byte per item and the best index (0xFFFF none).
    tagVELTErrorCode Select(const tagTeachWordQuery& query, std::vector<uint8_t>* selected,
                            uint16_t* best);
    bool SameReading(const tagTeachWordItem& a, const tagTeachWordItem& b);
    uint32_t QueryCaseKind(const tagTeachWordQuery& query, const tagTeachWordItem* item) const;
    tagVELTErrorCode Classify(tagTeachWordItem* item);
    const char* Intern(const char* text);
    tagVELTErrorCode CasedForm(const char* form, uint32_t kind, char* out, size_t size);

    CVELT_Object* language_ = nullptr;
    CVELT_IChar* chars_ = nullptr;
    CVELT_IMorf* morf_ = nullptr;
    CTeach_ICustom* rules_ = nullptr;
    CTeach_ITree* tree_ = nullptr;
    tagTeachWordAnalysis analysis_ = {};
    std::vector<tagTeachWordItem> items_;
    // The pools: the texts sorted by bytes, the form lists by their pointers.
    CSzArray strings_;
    CTFidArray<const char> formLists_;
    const char* missing_ = nullptr;
    const char* lowerWord_ = nullptr;
    uint32_t allowedMask_ = 0;
    // AddItem refuses items beyond this many.
    size_t capacity_;
};

class CHomonSet : public CTeachWordSet {
public:
    using CTeachWordSet::CTeachWordSet;
    // The readings of the analysed word in the dictionary entries.
    tagVELTErrorCode Fill(CVELT_Teach* engine, const tagTeachDicEntry* entries, uint64_t count);

protected:
    ~CHomonSet() = default;

private:
    tagAnalysisItem work_[9] = {};
};

inline constexpr size_t kTeachFormCapacity = 256;
inline constexpr size_t kTeachNodeCapacity = 128;
