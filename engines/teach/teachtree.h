// The parts-of-speech tree of a language: a fixed table of nodes (pre-order, each with a depth,
// a label row and four masks) over a multilingual label table. The dialogs show its labels; the
// word sets ask it which candidate items a node admits. The node table is compiled in and never
// changes; the object holds a reference to the label table only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/component.h"
#include "store/texttable.h"

struct tagTeachWordItem;

// One node (20 bytes); a negative depth ends a table.
struct tagTeachTreeNode {
    int16_t depth;
    uint16_t label;
    uint32_t classMask;
    uint32_t subclassMask;
    uint32_t requiredFlags;  // all must be in the item's flags A
    uint32_t forbiddenFlags; // none may be in flags B; removed from the flags the node gives
};
static_assert(sizeof(tagTeachTreeNode) == 20);
static_assert(offsetof(tagTeachTreeNode, label) == 2);
static_assert(offsetof(tagTeachTreeNode, classMask) == 4);
static_assert(offsetof(tagTeachTreeNode, subclassMask) == 8);
static_assert(offsetof(tagTeachTreeNode, requiredFlags) == 12);
static_assert(offsetof(tagTeachTreeNode, forbiddenFlags) == 16);

// Case kind that stands for the item's own kinds (its C).
inline constexpr uint32_t kTeachOwnCaseKinds = 0xFFFFFFFFu;

class CTeach_ITree : public CVELT_IUnknown {
public:
    using CVELT_IUnknown::CVELT_IUnknown;

    // Selects the label column (exact LANGID, else the first of the same primary language, else
    // the first column) and answers what the label table gives (the LANGID selected before).
    virtual uint16_t SelectLanguage(uint16_t langId) = 0;
    virtual uint64_t GetNodeCount() = 0;
    // depth and label of a node; size in/out (room, then the label's bytes with its
    // terminator). 50 for an index at or beyond the count, 54 when the label does not fit.
    virtual tagVELTErrorCode GetNode(uint16_t index, uint16_t* depth, char* label,
                                     uint64_t* size) = 0;
    // 1 when the node admits the item written in the case kind (0 to 3, or kTeachOwnCaseKinds);
    // flags gets the item's flags A as choosing the node leaves them.
    virtual uint32_t IsNodeApplicable(uint16_t index, uint32_t caseKind,
                                      const tagTeachWordItem* item, uint32_t* flags) = 0;

protected:
    ~CTeach_ITree() = default;
};

class CTeach_Tree : public CTeach_ITree {
public:
    CTeach_Tree(CVELT_IUnknown* outer, CVELT_IText* text, const tagTeachTreeNode* nodes);

    uint16_t SelectLanguage(uint16_t langId) override;
    uint64_t GetNodeCount() override;
    tagVELTErrorCode GetNode(uint16_t index, uint16_t* depth, char* label, uint64_t* size) override;
    uint32_t IsNodeApplicable(uint16_t index, uint32_t caseKind, const tagTeachWordItem* item,
                              uint32_t* flags) override;

protected:
    ~CTeach_Tree();

private:
    CVELT_IText* text_;
    const tagTeachTreeNode* nodes_;
    uint64_t count_;
};

// (outer, out tree, label table, node table): 0, 6 out of memory, 50 for a missing argument.
// The tree keeps its own reference to the label table.
tagVELTErrorCode CreateTeachTree(CVELT_IUnknown* outer, CTeach_ITree** out, CVELT_IText* text,
                                 const tagTeachTreeNode* nodes);
