/*
 * Answers questions about a fixed node table: the depth and label of a node, and whether a node
 * admits a word item. Label texts come from the text table in the language last selected through
 * SelectLanguage, so a later selection changes what GetNode returns. The applicability test uses
 * only the node's masks and the item, not the language or the parent nodes.
 */
#include "engines/teach/teachtree.h"

#include <cstring>

#include "engines/teach/teachrecords.h"

namespace {

uint64_t CountNodes(const tagTeachTreeNode* nodes) {
    uint64_t count = 0;
    // The table must end with a negative depth; that end marker is not counted.
    while (nodes[count].depth >= 0)
        ++count;
    return count;
}

// The flag a case kind stands for; 0 for a kind that has none.
uint32_t CaseKindBits(uint32_t caseKind, const tagTeachWordItem& item) {
    // Kinds 0 to 3 each map to one bit, by shifting the lowest kind flag.
    if (caseKind <= 3) return kTeachCaseKindLower << caseKind;
    if (caseKind == kTeachOwnCaseKinds) return item.caseKinds & kTeachCaseKindMask;
    return 0;
}

bool HasBit(uint32_t mask, uint32_t value) {
    // Only the low five bits of the value count, which keeps the shift defined; 32 would test bit
    // 0.
    return (mask & (1u << (value & 31))) != 0;
}

} // namespace

CTeach_Tree::CTeach_Tree(CVELT_IUnknown* outer, CVELT_IText* text, const tagTeachTreeNode* nodes)
    : CTeach_ITree(outer), text_(AddRefed(text)), nodes_(nodes), count_(CountNodes(nodes)) {}

CTeach_Tree::~CTeach_Tree() {
    ReleaseAndClear(&text_);
}

uint16_t CTeach_Tree::SelectLanguage(uint16_t langId) {
    return text_->SelectLangId(langId);
}

uint64_t CTeach_Tree::GetNodeCount() {
    return count_;
}

tagVELTErrorCode CTeach_Tree::GetNode(uint16_t index, uint16_t* depth, char* label,
                                      uint64_t* size) {
    // The room is read before size is cleared, since the same variable carries the answer. With no
    // label buffer only the depth is given and size stays 0; with too little room size tells the
    // bytes needed and the label stays empty.
    const uint64_t room = size ? *size : 0;
    if (depth) *depth = 0;
    if (label && room > 0) label[0] = 0;
    if (size) *size = 0;
    if (index >= count_) return VELT_E_BAD_ARGUMENT;
    const tagTeachTreeNode& node = nodes_[index];
    if (depth) *depth = static_cast<uint16_t>(node.depth);
    if (!label) return VELT_OK;
    const char* text = text_->GetString(node.label);
    if (!text) text = "";
    const uint64_t needed = std::strlen(text) + 1;
    if (size) *size = needed;
    if (needed > room) return VELT_E_BUFFER_TOO_SMALL;
    std::memcpy(label, text, needed);
    return VELT_OK;
}

uint32_t CTeach_Tree::IsNodeApplicable(uint16_t index, uint32_t caseKind,
                                       const tagTeachWordItem* item, uint32_t* flags) {
    if (flags) *flags = 0;
    // An index at or beyond the count names no node (the table's end marker included).
    if (index >= count_ || !item) return 0;
    const tagTeachTreeNode& node = nodes_[index];
    if (!HasBit(node.classMask, item->wordClass)) return 0;
    if (!HasBit(node.subclassMask, item->subclass)) return 0;
    if ((item->flagsA & node.requiredFlags) != node.requiredFlags) return 0;
    if ((item->flagsB & node.forbiddenFlags) != 0) return 0;
    // No kind bit admits nothing, also for the item's own kinds when it has none.
    const uint32_t kinds = CaseKindBits(caseKind, *item);
    if (kinds == 0 || (item->flagsA & kinds) != kinds) return 0;
    // The item's kind bits are replaced by those asked for, then the node's forbidden bits go:
    // gender flags 0x3 under a node forbidding 0x2 become 0x1.
    if (flags) *flags = ((item->flagsA & ~kTeachCaseKindMask) | kinds) & ~node.forbiddenFlags;
    return 1;
}

tagVELTErrorCode CreateTeachTree(CVELT_IUnknown* outer, CTeach_ITree** out, CVELT_IText* text,
                                 const tagTeachTreeNode* nodes) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    if (!text || !nodes) return VELT_E_BAD_ARGUMENT;
    CTeach_Tree* tree = nullptr;
    const tagVELTErrorCode made = NewComponent(&tree, outer, text, nodes);
    if (made != VELT_OK) return made;
    *out = tree;
    return VELT_OK;
}
