/*
 * Holds the candidate readings of one analysed word and answers questions about them: which ones
 * fit a query, how their forms are written and what dictionary article they yield. Initialise has
 * to run first, because it takes the engine's components and copies the analysis that later calls
 * read; CHomonSet::Fill or direct AddItem calls then store readings, dictionary ones ahead of
 * others. AddItem interns forms and form lists, so from then on equal texts and equal paradigms
 * are recognised by pointer. Classify turns group flags into case-kind and paradigm bits, and
 * Select filters the items by them for Filtrate, which repeats the selection with small changes to
 * fill its masks. GetWordInfo and BuildArticle work on one item by index, in the case the query
 * asks for.
 */
#include "engines/teach/teachwordset.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "morph/analysis.h"
#include "morph/article.h"
#include "morph/article_compare.h"
#include "store/charclass/charclass.h"
#include "morph/check.h"
#include "morph/morftables.h"

namespace {

// Four bits, one for each case kind: kind k is 0x01000000 << k, so kind 2 is 0x04000000. The three
// flags above them share the same word in flagsA but do not depend on the kind.
constexpr uint32_t kKindBits = 0x0F000000u;
constexpr uint32_t kKindLower = 0x01000000u;
constexpr uint32_t kHasOtherForms = 0x10000000u;
constexpr uint32_t kInvariable = 0x20000000u;
constexpr uint32_t kFromParadigm = 0x40000000u;
constexpr uint32_t kNoKind = 0xFFFFFFFFu;
// An absent item index. In a query it means that no item is focused; as an answer it means that
// nothing was selected.
constexpr uint16_t kNone = 0xFFFF;
// Values of the query's subclass filter. The first lets every item pass and the second asks for
// any item with a paradigm; the third is what Classify stores in words without one, so the plain
// equality test finds them.
constexpr uint16_t kSubclassAny = 0xFFFF;
constexpr uint16_t kSubclassParadigm = 0xFFFE;
constexpr uint16_t kSubclassFixed = 0xFFFD;
constexpr tagVELTErrorCode kRefused = static_cast<tagVELTErrorCode>(79);

// The string pool's order: the bytes of the texts.
int32_t CompareBytes(void*, const void* key, const void* item) {
    return std::strcmp(static_cast<const char*>(key), static_cast<const char*>(item));
}

bool FromParadigm(const tagTeachWordItem& item) {
    // Just -2 marks a word without a paradigm. Another negative index would count as a paradigm
    // and reach the group tables, which is why Fill turns negative indices into -2 before it calls
    // AddItem.
    return item.article.groupIndex != -2;
}

uint32_t KindOfBits(uint32_t bits) {
    // A kind comes back only when exactly one bit is set. Two bits, such as 0x03000000, or no bit
    // at all give kNoKind, and the callers then leave the case as it is.
    switch (bits & kKindBits) {
    case 0x01000000u:
        return 0;
    case 0x02000000u:
        return 1;
    case 0x04000000u:
        return 2;
    case 0x08000000u:
        return 3;
    default:
        return kNoKind;
    }
}

} // namespace

uint32_t TeachItemDescriptor(const tagTeachWordItem& item) {
    // The parts are added, not or-ed, and state bit 0x2 weighs as much as one step of extra, since
    // 1 << 17 is 0x20000. A reading from Fill starts with state 0x2C, which gives 0x0B000000; if
    // its normal form is the analysed word in lower case, bit 0x2 raises that to 0x0B020000.
    const uint32_t d = item.state;
    return item.extra2 + (static_cast<uint32_t>(item.extra) << 17) + ((d & 0x1) ? 0x10000u : 0) +
           ((d & 0x2) ? 0x20000u : 0) + ((d & 0x4) ? 0x1000000u : 0) +
           ((d & 0x8) ? 0x2000000u : 0) + ((d & 0x10) ? 0x4000000u : 0) +
           ((d & 0x20) ? 0x8000000u : 0) + ((d & 0x40) ? 0x10000000u : 0);
}

CTeachWordSet::CTeachWordSet(CVELT_IUnknown* outer)
    : CIWordSet(outer), capacity_(kTeachSetCapacity) {
    // The orders must be in place before the first AddSorted, which Initialise already makes
    // through Intern.
    strings_.SetCompare(nullptr, CompareBytes, 0);
    formLists_.SetCompare(nullptr, ComparePointerLists, 0);
}

CTeachWordSet::~CTeachWordSet() {
    ReleaseAndClear(&tree_);
    ReleaseAndClear(&rules_);
    ReleaseAndClear(&morf_);
    ReleaseAndClear(&chars_);
    ReleaseAndClear(&language_);
}

const char* CTeachWordSet::Intern(const char* text) {
    // The pointers handed out are kept in items and members and compared with ==, so equal texts
    // have to yield the same pointer. Null means that the text could not be stored; the callers
    // report it as out of memory.
    const int32_t index = strings_.AddSorted(text, 0);
    return index < 0 ? nullptr : static_cast<const char*>(strings_.GetAt(index));
}

tagVELTErrorCode CTeachWordSet::Initialise(CVELT_Teach* engine,
                                           const tagTeachWordAnalysis& analysis) {
    // The four components are checked before any reference is taken, so this refusal leaves the
    // set untouched. References taken below are given back by the destructor, also when a later
    // step fails.
    if (!engine || !engine->Language() || !engine->Chars() || !engine->Morphology() ||
        !engine->Rules())
        return VELT_E_NOT_AVAILABLE;
    language_ = AddRefed(engine->Language());
    chars_ = AddRefed(engine->Chars());
    morf_ = AddRefed(engine->Morphology());
    rules_ = AddRefed(engine->Rules());
    // The tree is optional: without it Select skips the node filter, Filtrate leaves the node mask
    // alone and BuildArticle sets no node flags.
    if (rules_->GetTree(&tree_) != VELT_OK) tree_ = nullptr;
    analysis_ = analysis;
    // Interned before any item exists, because AddItem and Classify recognise a missing form and
    // the analysed word by comparing with these two pointers.
    missing_ = Intern(VELT_MISSING_FORM);
    lowerWord_ = Intern(analysis_.lowerWord);
    if (!missing_ || !lowerWord_) return VELT_E_OUT_OF_MEMORY;
    // What a word's own case rules out, by its case kind. Kind 0 strikes kinds 1 to 3 and the
    // paradigm flag (0x4E000000), kind 1 strikes 2 and 3, kind 2 strikes 3, and kind 3 strikes 1.
    // The min keeps a larger value inside the table.
    static constexpr uint32_t kExcluded[4] = {0x4E000000u, 0x0C000000u, 0x08000000u, 0x02000000u};
    uint32_t excluded = kExcluded[std::min<uint32_t>(analysis_.caseKind, 3)];
    if (analysis_.casePattern.kind == 3) excluded |= 0x01000000u;
    if ((analysis_.casePattern.classes[0] & 0x6) == 0x2) excluded |= kFromParadigm;
    // Classify applies this mask to the flags of paradigm items, so it must be final before the
    // first AddItem; Fill widens it before adding anything.
    allowedMask_ = ~excluded;
    return VELT_OK;
}

uint32_t CTeachWordSet::GetCount() {
    return static_cast<uint32_t>(items_.size());
}

bool CTeachWordSet::SameReading(const tagTeachWordItem& a, const tagTeachWordItem& b) {
    // Comparing the forms pointer compares whole paradigms, because equal form lists are interned
    // as one.
    if (a.forms != b.forms || std::strcmp(a.article.word, b.article.word) != 0 ||
        std::strcmp(a.article.prefix, b.article.prefix) != 0)
        return false;
    // How many class positions count depends on the group: flag 2 reduces three to one, and flag 8
    // adds one more. That gives 1, 2, 3 or 4, so a difference in a fifth class goes unnoticed.
    // Words without a paradigm compare three.
    int n = 3;
    if (FromParadigm(a) && a.article.groupIndex >= 0) {
        const uint16_t g = morf_->GetGroupFlags(a.article.groupIndex);
        n = (g & 2) ? 1 : 3;
        if (g & 8) n = (g & 2) ? 2 : 4;
    }
    for (int i = 0; i < n; ++i)
        if (TeachClassAt(a.article, i) != TeachClassAt(b.article, i)) return false;
    return true;
}

tagVELTErrorCode CTeachWordSet::Classify(tagTeachWordItem* item) {
    // A word without a paradigm has no group to ask. It may take all four case kinds, its own kind
    // comes from the case pattern, and it returns before the allowed mask is applied.
    if (!FromParadigm(*item)) {
        item->wordClass = kTeachClassNone;
        item->subclass = kSubclassFixed;
        item->flagsA |= kInvariable | kKindBits;
        item->caseKinds |= 0x01000000u << std::min<uint32_t>(analysis_.casePattern.kind, 3);
        return VELT_OK;
    }
    const uint16_t g = morf_->GetGroupFlags(item->article.groupIndex);
    tagArticleInfo info = {};
    tagVELTErrorCode result = rules_->DescribeArticle(item, &info);
    if (result != VELT_OK) return result;
    // With neither group flag 0x1 nor 0x10, kind 0 is the one kind added, both as the item's own
    // and as a permitted one.
    if (!(g & 0x1) && !(g & 0x10)) {
        item->caseKinds |= kKindLower;
        item->flagsA |= kKindLower;
    } else {
        if (IsFromDictionary(*item)) {
            tagCasePattern pattern = {};
            if (morf_->GetArticleCasePattern(&item->article, &pattern) == VELT_OK) {
                int32_t kind = pattern.kind;
                // A kind 2 pattern that stops short of the word's end covers just a part of it and
                // is therefore filed as kind 3. The clamp below keeps the shift within the four
                // kind bits. If the pattern cannot be read, the fallback further down may choose a
                // kind.
                if (kind == 2 && pattern.length < item->article.wordLength) kind = 3;
                item->caseKinds |= 0x01000000u << std::clamp(kind, 0, 3);
            }
        } else {
            item->caseKinds |= analysis_.caseKind == 3 ? 0x08000000u
                               : (g & 0x10)            ? 0x02000000u
                                                       : kKindLower;
        }
        // All kinds are permitted at first; group flag 0x10 then takes kind 0 away, leaving
        // 0x0E000000 of 0x0F000000.
        item->flagsA |= kKindBits;
        if (g & 0x10) item->flagsA &= ~kKindLower;
        item->flagsA |= kFromParadigm;
    }
    if (item->wordClass == 6) {
        item->flagsA &= ~0x08000000u;
        item->caseKinds &= ~0x08000000u;
    }
    // The mask goes on after all kinds have been granted, or a kind ruled out by the analysis
    // would come back. caseKinds is not masked, so an item's own kind may be one that flagsA no
    // longer permits.
    item->flagsA &= allowedMask_;
    item->flagsB &= allowedMask_;
    // An item still without a kind of its own gets the first permitted one, tried in the order 0,
    // 1, 3, 2.
    if (!(item->caseKinds & kKindBits)) {
        for (uint32_t bit : {0x01000000u, 0x02000000u, 0x08000000u, 0x04000000u})
            if (item->flagsA & bit) {
                item->caseKinds |= bit;
                break;
            }
    }
    // The copy is made before the two form flags are added below, so flagsB does not receive what
    // those lines set.
    if (IsFromDictionary(*item)) item->flagsB = item->flagsA & ~kKindBits;
    // Interned forms make the pointer test enough. A paradigm that has nothing but its normal form
    // and gaps is invariable, unless the item already carries the flag for other forms.
    bool onlyNormal = true;
    for (size_t i = 0; item->forms[i]; ++i)
        if (item->forms[i] != missing_ && item->forms[i] != item->normalForm) onlyNormal = false;
    if (onlyNormal) {
        if (!(item->flagsA & kHasOtherForms)) item->flagsA |= kInvariable;
    } else {
        item->flagsA |= kHasOtherForms;
    }
    return VELT_OK;
}

// The item is passed by value and stored at the very end, so a failure leaves items_ as it was,
// though the pools may have grown. VELT_OK does not prove that an item was added: a paradigm of
// more than 256 forms is passed over with the same answer.
tagVELTErrorCode CTeachWordSet::AddItem(tagTeachWordItem item) {
    if (items_.size() >= capacity_) return VELT_E_BUFFER_TOO_SMALL;
    std::vector<const char*> list;
    try {
        if (FromParadigm(item)) {
            if (!rules_->IsArticleAcceptable(&item.article)) return kRefused;
            tagVELT_Forms forms;
            const tagVELTErrorCode listed = morf_->GetForms(&item.article, &forms);
            if (listed != VELT_OK) return listed;
            // A paradigm beyond what the dialogs' arrays hold is not offered.
            if (forms.count > static_cast<int16_t>(kTeachFormCapacity)) return VELT_OK;
            for (int16_t f = 0; f < forms.count; ++f) {
                const char* text = Intern(forms.forms[f] ? forms.forms[f] : VELT_MISSING_FORM);
                if (!text) return VELT_E_OUT_OF_MEMORY;
                list.push_back(text);
            }
        } else {
            const char* text = Intern(item.article.word);
            if (!text) return VELT_E_OUT_OF_MEMORY;
            list.push_back(text);
        }
        // The null ends the list for the loop in Classify and is not counted in formCount.
        list.push_back(nullptr);
        const int32_t index = formLists_.AddSorted(list.data(), 0);
        if (index < 0) return VELT_E_OUT_OF_MEMORY;
        item.forms = static_cast<const char**>(formLists_.GetAt(index));
    } catch (const std::bad_alloc&) {
        return VELT_E_OUT_OF_MEMORY;
    }
    item.formCount = static_cast<uint16_t>(list.size() - 1);
    // The normal form is the first one that is not missing: with gaps at 0 and 1 and a text at 2,
    // the index is 2. If all are missing the index stays 0, and an empty paradigm takes the
    // missing form as its text.
    item.normalFormIndex = 0;
    for (uint16_t f = 0; f < item.formCount; ++f)
        if (item.forms[f] != missing_) {
            item.normalFormIndex = f;
            break;
        }
    item.normalForm = item.formCount ? item.forms[item.normalFormIndex] : missing_;
    if (item.normalForm == lowerWord_) item.state |= 0x2;
    // A reading from elsewhere is marked with 0x10 when a dictionary item already says the same,
    // and Select may then hide it. The search stops at the first item that is not from a
    // dictionary, so dictionary readings have to be added first.
    if (!IsFromDictionary(item)) {
        for (const tagTeachWordItem& other : items_) {
            if (!IsFromDictionary(other)) break;
            if (SameReading(item, other)) {
                item.state |= 0x10;
                break;
            }
        }
    }
    const tagVELTErrorCode classified = Classify(&item);
    if (classified != VELT_OK) return classified;
    // Computed last, when state bits 0x2 and 0x10 are settled and the item has been through
    // DescribeArticle.
    item.descriptor = TeachItemDescriptor(item);
    try {
        items_.push_back(item);
    } catch (const std::bad_alloc&) {
        return VELT_E_OUT_OF_MEMORY;
    }
    return VELT_OK;
}

uint32_t CTeachWordSet::QueryCaseKind(const tagTeachWordQuery& query,
                                      const tagTeachWordItem* item) const {
    // Maps the query's case mode to a kind: 0, 1, 4 and 5 name kinds 0 to 3, and 3 asks for the
    // item's own. Other modes, 2 among them, mean the case of the analysed word.
    switch (query.caseMode) {
    case 0:
        return 0;
    case 1:
        return 1;
    case 4:
        return 2;
    case 5:
        return 3;
    case 3:
        return item ? KindOfBits(item->caseKinds) : kNoKind;
    default:
        return analysis_.caseKind;
    }
}

tagVELTErrorCode CTeachWordSet::Select(const tagTeachWordQuery& query,
                                       std::vector<uint8_t>* selected, uint16_t* best) {
    const size_t n = items_.size();
    *best = kNone;
    try {
        selected->assign(n, 0);
    } catch (const std::bad_alloc&) {
        return VELT_E_OUT_OF_MEMORY;
    }
    const uint32_t mode = QueryCaseKind(query, nullptr);
    const uint32_t treeKind = query.caseMode == 3 ? kTeachOwnCaseKinds : mode;
    const tagTeachWordItem* focus = nullptr;
    std::vector<size_t> marked;
    // An index of 0xFFFF means no focus; any other must lie inside the set. Marked positions have
    // a meaning only relative to a focused item, and those from 100 on are not looked at.
    if (query.itemIndex != kNone) {
        if (query.itemIndex >= n) return VELT_E_BAD_ARGUMENT;
        focus = &items_[query.itemIndex];
        if (query.positionMask)
            for (size_t p = 0; p < focus->formCount && p < 100; ++p)
                if (query.positionMask[p]) marked.push_back(p);
    }
    for (size_t i = 0; i < n; ++i) {
        if (query.inputMask && !query.inputMask[i]) continue;
        const tagTeachWordItem& item = items_[i];
        // The item is judged with a single requested kind in place of its permitted ones, or with
        // its own kinds in mode 3. The tree receives these flags by pointer, and the duplicate
        // tests below use them as it leaves them.
        uint32_t flags = (item.flagsA & ~kKindBits) |
                         (mode == kNoKind || query.caseMode == 3 ? item.caseKinds & kKindBits
                                                                 : 0x01000000u << mode);
        if (tree_ && !tree_->IsNodeApplicable(query.node, treeKind, &item, &flags)) continue;
        // Bit number 0 switches this filter off; 3, for example, demands 0x8 in the item's
        // dictionary mask.
        if (query.dictionaryBit && !(item.dictionaryMask & (1u << (query.dictionaryBit & 31))))
            continue;
        if (item.level < query.minimumLevel) continue;
        if (query.subclass == kSubclassParadigm ? !FromParadigm(item)
            : query.subclass != kSubclassAny    ? item.subclass != query.subclass
                                                : false)
            continue;
        // The item must share the focus's subclass and have the very same interned form at each
        // marked position. A paradigm too short for a position fails.
        if (!marked.empty()) {
            if (item.subclass != focus->subclass) continue;
            bool same = true;
            for (size_t p : marked)
                if (p >= item.formCount || item.forms[p] != focus->forms[p]) same = false;
            if (!same) continue;
        }
        bool take = true;
        // Of equal dictionary readings one stays. If the later one's own kinds include the
        // requested kind it replaces the earlier, otherwise it is dropped. With kind 1 requested
        // and own kinds 0 and 1 in that order, the second wins; in the reverse order the first
        // stays. Mode 3 keeps both, since there the own kind matters.
        if (IsFromDictionary(item) && query.caseMode != 3) {
            for (size_t j = 0; j < i && take; ++j) {
                if (!(*selected)[j] || !SameReading(items_[j], item)) continue;
                if ((items_[j].flagsA & ~kKindBits) != (flags & ~kKindBits)) continue;
                if (!(flags & kKindBits & item.caseKinds))
                    take = false;
                else
                    (*selected)[j] = 0;
            }
        } else if (item.state & 0x10) {
            for (size_t j = 0; j < i && IsFromDictionary(items_[j]); ++j)
                if ((*selected)[j] && SameReading(items_[j], item) &&
                    (items_[j].flagsA & ~kKindBits) == (flags & ~kKindBits))
                    take = false;
        }
        if (take) (*selected)[i] = 1;
    }
    // The focus stays the best item while it passes its own query; otherwise the first selected
    // item takes its place.
    if (focus && (*selected)[query.itemIndex]) {
        *best = query.itemIndex;
    } else {
        for (size_t i = 0; i < n; ++i)
            if ((*selected)[i]) {
                *best = static_cast<uint16_t>(i);
                break;
            }
    }
    return VELT_OK;
}

tagVELTErrorCode CTeachWordSet::Filtrate(const tagTeachWordQuery* query,
                                         tagTeachFilterResult* result) {
    if (!query || !result) return VELT_E_BAD_ARGUMENT;
    // The mask pointers are the caller's input inside an output structure, so they are saved
    // before the memset and put back. itemMask needs a byte for each item in the set.
    uint8_t* itemMask = result->itemMask;
    uint8_t* positionMask = result->positionMask;
    uint8_t* nodeMask = result->nodeMask;
    std::memset(result, 0, sizeof *result);
    result->bestIndex = kNone;
    result->itemMask = itemMask;
    result->positionMask = positionMask;
    result->nodeMask = nodeMask;
    // An empty set leaves the caller's arrays alone.
    if (items_.empty()) return VELT_OK;
    std::vector<uint8_t> selected;
    uint16_t best = kNone;
    tagVELTErrorCode r = Select(*query, &selected, &best);
    if (r != VELT_OK) return r;
    if (itemMask) std::copy(selected.begin(), selected.end(), itemMask);
    // With nothing selected the item mask has been written, all zeros, but the node and position
    // masks keep their old contents.
    if (best == kNone) return VELT_OK;
    const tagTeachWordItem& chosen = items_[best];
    result->bestIndex = best;
    result->value = chosen.value;
    result->subclass = chosen.subclass;
    result->caseMode = query->caseMode;
    if (query->caseMode == 3) {
        // The item's own kinds narrow the permitted ones when the two overlap: permitted
        // 0x0F000000 and own 0x02000000 report mode 1. Without an overlap the lowest permitted
        // kind decides, and anything above kind 1 is reported as 2.
        uint32_t bits = chosen.flagsA & kKindBits;
        if (bits & chosen.caseKinds) bits &= chosen.caseKinds;
        result->caseMode = (bits & 0x01000000u) ? 0 : (bits & 0x02000000u) ? 1 : 2;
    }
    result->level = chosen.level;
    for (size_t i = 0; i < selected.size(); ++i)
        if (selected[i]) result->levelMask |= static_cast<uint8_t>((2u << items_[i].level) - 1);
    tagTeachWordQuery focused = *query;
    // The trial selections below are focused on the best item, so marked positions refer to it
    // even if the query named none.
    focused.itemIndex = best;
    std::vector<uint8_t> again;
    uint16_t any = kNone;
    if (nodeMask && tree_) {
        const uint64_t nodes = std::min<uint64_t>(tree_->GetNodeCount(), kTeachNodeCapacity);
        // A full selection for each node, at most 128; a node is marked when any item of the set
        // passes it, not just the best one.
        for (uint64_t node = 0; node < nodes; ++node) {
            focused.node = static_cast<uint16_t>(node);
            if ((r = Select(focused, &again, &any)) != VELT_OK) return r;
            nodeMask[node] = any != kNone ? 1 : 0;
        }
        // The loop has overwritten the node, and the case and position trials must run with the
        // caller's.
        focused.node = query->node;
    }
    for (uint8_t k = 0; k < 3; ++k) {
        if (!(analysis_.allowedCaseKinds & (1u << k))) continue;
        focused.caseMode = k;
        if ((r = Select(focused, &again, &any)) != VELT_OK) return r;
        if (any != kNone) result->caseKindMask |= static_cast<uint8_t>(1u << k);
    }
    focused.caseMode = query->caseMode;
    if (positionMask) {
        // A private copy, because the loop changes it. The query's mask must hold at least
        // chosen.formCount bytes.
        std::vector<uint8_t> positions(chosen.formCount, 0);
        if (query->positionMask)
            std::copy(query->positionMask, query->positionMask + chosen.formCount,
                      positions.begin());
        focused.subclass = chosen.subclass;
        focused.positionMask = positions.data();
        for (uint16_t p = 0; p < chosen.formCount; ++p) {
            const uint8_t kept = positions[p];
            // Position p is released while the other marks stay in force. If some item selected
            // that way has another form there, or none, the position offers a choice and gets 1.
            // The mark is restored before the next position is tried.
            positions[p] = 0;
            if ((r = Select(focused, &again, &any)) != VELT_OK) return r;
            positions[p] = kept;
            uint8_t differs = 0;
            for (size_t i = 0; i < again.size(); ++i)
                if (again[i] && (p >= items_[i].formCount || items_[i].forms[p] != chosen.forms[p]))
                    differs = 1;
            positionMask[p] = differs;
        }
    }
    return VELT_OK;
}

tagVELTErrorCode CTeachWordSet::CasedForm(const char* form, uint32_t kind, char* out, size_t size) {
    // One byte fewer than the array is copied, so the zeroed last byte ends a text that had to be
    // cut at 127 characters.
    char text[128] = {};
    std::strncpy(text, form, sizeof text - 1);
    // Kind 0 and an unknown kind keep the stored form. Otherwise the analysed word's pattern is
    // used with the kind replaced, and kind 2 is stretched to length 63 so that it covers longer
    // forms too. The case goes on before the conversion to the external code.
    if (kind != kNoKind && kind != 0) {
        tagCasePattern pattern = analysis_.casePattern;
        pattern.kind = static_cast<int32_t>(kind);
        if (kind == 2) pattern.length = 63;
        const tagVELTErrorCode r = chars_->ApplyCasePattern(text, &pattern);
        if (r != VELT_OK) return r;
    }
    chars_->FromInternalText(text, out, static_cast<int32_t>(size));
    return VELT_OK;
}

tagVELTErrorCode CTeachWordSet::GetWordInfo(uint32_t code, const tagTeachWordQuery* query,
                                            tagTeachWordInfo* info) {
    if (!query || !info) return VELT_E_BAD_ARGUMENT;
    // Cleared before the index is checked, so a refused index leaves no old results behind.
    info->lemmaStart = info->lemmaLength = 0;
    info->status = 0;
    info->count = info->length = 0;
    info->idCount = 0;
    info->result = 0;
    if (info->buffer && info->capacity > 0) info->buffer[0] = 0;
    if (query->itemIndex >= items_.size()) return VELT_E_BAD_ARGUMENT;
    const tagTeachWordItem& item = items_[query->itemIndex];
    const uint32_t kind = QueryCaseKind(*query, &item);
    auto writeText = [&](const char* text) {
        const size_t length = std::strlen(text) + 1;
        // Lack of room is told in the status, with VELT_OK as the answer; count, length and result
        // then stay 0.
        if (!info->buffer || length > info->capacity) {
            info->status = kTeachStatusNoRoom;
            return VELT_OK;
        }
        std::memcpy(info->buffer, text, length);
        info->count = 1;
        info->length = static_cast<uint16_t>(length);
        info->result = reinterpret_cast<uintptr_t>(info->buffer);
        return VELT_OK;
    };
    char text[256] = {};
    tagVELTErrorCode r = VELT_OK;
    // Codes below 1024 are form numbers themselves, and 1024 stands for the normal form.
    if (code < 1024 || code == 1024) {
        const uint32_t form = code == 1024 ? item.normalFormIndex : code;
        if (form >= item.formCount) return VELT_E_BAD_ARGUMENT;
        if ((r = CasedForm(item.forms[form], kind, text, sizeof text)) != VELT_OK) return r;
        return writeText(text);
    }
    switch (code) {
    case 1025: {
        size_t used = 0;
        for (uint16_t f = 0; f < item.formCount; ++f) {
            if ((r = CasedForm(item.forms[f], kind, text, sizeof text)) != VELT_OK) return r;
            const size_t length = std::strlen(text) + 1;
            // The final NUL must fit after the forms.
            if (!info->buffer || used + length + 1 > info->capacity) {
                info->status = kTeachStatusNoRoom;
                if (info->buffer && info->capacity > 0) info->buffer[0] = 0;
                return VELT_OK;
            }
            std::memcpy(info->buffer + used, text, length);
            used += length;
        }
        if (!info->buffer || used + 1 > info->capacity) {
            info->status = kTeachStatusNoRoom;
            return VELT_OK;
        }
        info->buffer[used++] = 0;
        info->count = item.formCount;
        info->length = static_cast<uint16_t>(used);
        info->result = reinterpret_cast<uintptr_t>(info->buffer);
        return VELT_OK;
    }
    case 1026:
    case 1027: {
        _VELT_Article article = {};
        if ((r = BuildArticle(query, &article)) != VELT_OK) return r;
        tagArticleInfo articleInfo = {};
        if (FromParadigm(item)) {
            if ((r = morf_->GetArticleInfo(&article, &articleInfo)) != VELT_OK) return r;
        } else {
            articleInfo.category = 12;
        }
        char first[100] = {}, second[100] = {};
        r = morf_->DescribeArticle(nullptr, &articleInfo, rules_->GetTermLanguage(),
                                   code == 1026 ? first : nullptr, code == 1027 ? second : nullptr,
                                   sizeof first, sizeof second);
        if (r != VELT_OK) return r;
        return writeText(code == 1026 ? first : second);
    }
    case 1028:
        // The form count sits in bits 32 to 47 and the normal form's index above it: 12 forms with
        // index 0 give 0xC00000000. No buffer is needed.
        info->result = static_cast<uint64_t>(item.formCount) << 32 |
                       static_cast<uint64_t>(item.normalFormIndex) << 48;
        info->subclass = item.subclass;
        info->level = item.level;
        return VELT_OK;
    case 2048: {
        _VELT_Article article = {};
        if ((r = BuildArticle(query, &article)) != VELT_OK) return r;
        if (!info->buffer || info->capacity < sizeof article) {
            info->status = kTeachStatusNoRoom;
            return VELT_OK;
        }
        std::memcpy(info->buffer, &article, sizeof article);
        info->length = sizeof article;
        return VELT_OK;
    }
    case 2049:
        info->result = item.dictionaryMask;
        return VELT_OK;
    case 2050:
        info->result = item.descriptor;
        return VELT_OK;
    case 2051: {
        _VELT_Article article = {};
        if ((r = BuildArticle(query, &article)) != VELT_OK) return r;
        // Size goes in as the room and comes out as the length; a missing buffer counts as no
        // room.
        uint64_t size = info->buffer ? info->capacity : 0;
        r = FormatArticle(&article, info->buffer, &size);
        if (r == VELT_E_BUFFER_TOO_SMALL) {
            info->status = kTeachStatusNoRoom;
            return VELT_OK;
        }
        if (r != VELT_OK) return r;
        info->count = 1;
        info->length = static_cast<uint16_t>(size);
        info->result = reinterpret_cast<uintptr_t>(info->buffer);
        return VELT_OK;
    }
    default:
        return VELT_E_BAD_ARGUMENT;
    }
}

tagVELTErrorCode CTeachWordSet::BuildArticle(const tagTeachWordQuery* query,
                                             _VELT_Article* article) {
    if (!query || !article) return VELT_E_BAD_ARGUMENT;
    if (query->itemIndex >= items_.size()) return VELT_E_BAD_ARGUMENT;
    tagTeachWordItem& item = items_[query->itemIndex];
    *article = item.article;
    const uint32_t kind = QueryCaseKind(*query, &item);
    // Without a single definite kind the article is returned as stored, without node flags.
    if (kind == kNoKind) return VELT_OK;
    tagCasePattern pattern = analysis_.casePattern;
    pattern.kind = static_cast<int32_t>(kind);
    if (kind == 2) pattern.length = 63;
    // A word without a paradigm has its letters changed directly, while a paradigm article goes
    // through the morphology's own setter.
    if (!FromParadigm(item)) return chars_->ApplyCasePattern(article->word, &pattern);
    tagVELTErrorCode r = morf_->SetArticleCasePattern(article, &pattern);
    if (r != VELT_OK) return r;
    if (!tree_) return VELT_OK;
    // The node's verdict is ignored here: the call is made for the flags it fills in, which then
    // go into the article.
    uint32_t flags = 0;
    (void)tree_->IsNodeApplicable(query->node, kind, &item, &flags);
    return rules_->SetArticleFlags(&item, flags, article, nullptr);
}

tagVELTErrorCode CHomonSet::Fill(CVELT_Teach* engine, const tagTeachDicEntry* entries,
                                 uint64_t count) {
    // Gives back the four case kinds that Initialise may have struck out, so dictionary readings
    // are not limited by the case of the analysed word. It has to come before the first AddItem.
    allowedMask_ |= kKindBits;
    CVELT_IEnum* readings = nullptr;
    tagVELTErrorCode r = engine->Checker()->EnumArticles(entries, count, analysis_.word,
                                                         rules_->GetCheckFlags() | 32, &readings);
    if (r != VELT_OK) {
        ReleaseAndClear(&readings);
        return r;
    }
    const bool explicitGiven = analysis_.explicitArticle.word[0] != 0;
    for (;;) {
        // Goes in as the capacity of work_, nine items, and comes back as the number delivered, so
        // it is set anew for each call. A reading too large for the array is skipped and the
        // enumeration goes on.
        uint64_t room = sizeof work_ / sizeof work_[0];
        r = readings->Next(work_, &room);
        if (r == VELT_E_END_OF_DATA) {
            r = VELT_OK;
            break;
        }
        if (r == VELT_E_BUFFER_TOO_SMALL) {
            (void)readings->Skip(1);
            continue;
        }
        if (r != VELT_OK) break;
        for (uint64_t i = 0; i < room && r == VELT_OK; ++i) {
            const tagAnalysisItem* reading = &work_[i];
            // A part of a compound stands for the reading it belongs to.
            if (reading->parent != 0 && reading->parent <= room)
                reading = &work_[reading->parent - 1];
            if (explicitGiven && !IsSameArticle(&reading->article, &analysis_.explicitArticle))
                continue;
            tagTeachWordItem item = {};
            item.article = reading->article;
            item.article.formNumber = 0;
            item.level = kTeachLevelDictionary;
            item.state = 0x2C;
            item.dictionaryMask = reading->readingBits;
            bool known = false;
            for (const tagTeachWordItem& other : items_)
                if (IsSameArticle(&other.article, &item.article)) known = true;
            if (known) continue;
            // Without a paradigm and without a dictionary bit there is nothing to offer. The index
            // becomes -2, the one value FromParadigm recognises.
            if (item.article.groupIndex < 0) {
                if (item.dictionaryMask == 0) continue;
                item.article.groupIndex = -2;
            }
            // The set is full: the homonyms past the dialogs' capacity are left out.
            if (items_.size() >= kTeachSetCapacity) break;
            r = AddItem(item);
        }
        // The break above leaves just the inner loop, so the full set is tested again here to end
        // the enumeration. Readings added before an error stay in the set.
        if (r != VELT_OK || items_.size() >= kTeachSetCapacity) break;
    }
    readings->Release();
    return r;
}
