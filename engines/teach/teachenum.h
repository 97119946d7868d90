// The lemma hypotheses of an unknown word (Check modes 1 and 2) and the lemmas of the dictionary
// readings of a known word (modes 3 and 4). Each enumerator computes its whole list when it is
// made, without duplicates and sorted, and then only walks it.
#pragma once

#include <vector>

#include "engines/teach/teachobject.h"
#include "morph/analysis.h"

struct tagTeachHypothesis {
    char lemma[64];
    uint16_t lemmaStart;
    uint16_t lemmaLength;
    uint16_t readingStart;
    uint16_t readingLength;
};
static_assert(sizeof(tagTeachHypothesis) == 72);

struct tagTeachReading {
    char lemma[64];
    uint16_t start;
    uint16_t length;
};
static_assert(sizeof(tagTeachReading) == 68);

// What both enumerators share: the list, its walk, and the groups of analysis records.
template <class Item> class CTeachListEnum : public CVELT_IEnum {
public:
    using CVELT_IEnum::CVELT_IEnum;

    // 60 at the end; 54 when the size is below the item's; else the item, its size, 0.
    tagVELTErrorCode Next(void* item, uint64_t* size) override {
        if (!size) return VELT_E_BAD_ARGUMENT;
        if (next_ >= items_.size()) return VELT_E_END_OF_DATA;
        if (!item || *size < sizeof(Item)) {
            *size = sizeof(Item);
            return VELT_E_BUFFER_TOO_SMALL;
        }
        *static_cast<Item*>(item) = items_[next_++];
        *size = sizeof(Item);
        return VELT_OK;
    }
    // The current item without moving on; none at the end.
    const Item* Peek() const { return next_ < items_.size() ? &items_[next_] : nullptr; }
    void Advance() { ++next_; }
    size_t Count() const { return items_.size(); }
    const Item& At(size_t index) const { return items_[index]; }

protected:
    ~CTeachListEnum() = default;

    std::vector<Item> items_;
    size_t next_ = 0;
};

class CEnumHypoth : public CTeachListEnum<tagTeachHypothesis> {
public:
    using CTeachListEnum::CTeachListEnum;
    tagVELTErrorCode Generate(CVELT_IMorf* morf, CVELT_ICheck* check, CTeach_ICustom* rules,
                              const tagTeachDicEntry* entries, uint64_t count,
                              const tagTeachWordAnalysis& analysis);

protected:
    ~CEnumHypoth() = default;
};

class CEnumSuggest : public CTeachListEnum<tagTeachReading> {
public:
    using CTeachListEnum::CTeachListEnum;
    tagVELTErrorCode Generate(CVELT_IMorf* morf, CVELT_ICheck* check, uint32_t checkFlags,
                              const tagTeachDicEntry* entries, uint64_t count,
                              const tagTeachWordAnalysis& analysis);

protected:
    ~CEnumSuggest() = default;
};

tagVELTErrorCode CreateEnumHypoth(CVELT_IUnknown* outer, CEnumHypoth** out, CVELT_IMorf* morf,
                                  CVELT_ICheck* check, CTeach_ICustom* rules,
                                  const tagTeachDicEntry* entries, uint64_t count,
                                  const tagTeachWordAnalysis& analysis);
tagVELTErrorCode CreateEnumSuggest(CVELT_IUnknown* outer, CEnumSuggest** out, CVELT_IMorf* morf,
                                   CVELT_ICheck* check, uint32_t checkFlags,
                                   const tagTeachDicEntry* entries, uint64_t count,
                                   const tagTeachWordAnalysis& analysis);

// The hypothesis and reading orders (negative: a before b).
int CompareHypotheses(const tagTeachHypothesis& a, const tagTeachHypothesis& b);
int CompareReadings(const tagTeachReading& a, const tagTeachReading& b);
