/*
 * Keeps a fixed array of dictionary slots addressed by ids that start at 1. A slot counts as used
 * while its descriptor has a path, which is why AttachSlot stores an empty path for a dictionary
 * without one, and DetachSlot frees a slot by wiping it. A used slot owns references to its
 * objects and its own copies of the path and name. The lookups go through UsedSlot and return
 * borrowed pointers, valid only until the slot is detached or replaced or the table is freed.
 */
#include <cstdlib>
#include <cstring>

#include "base/strings.h"
#include "engines/teach/teachengine.h"
#include "store/vocabulary.h"
#include "store/vocmanager.h"
#include "store/voclayout.h"

namespace {

void ClearSlot(tagTeachDicSlot* slot) {
    std::memset(slot, 0, sizeof *slot);
    slot->descriptor.size = sizeof slot->descriptor;
}

} // namespace

CDicSlotTable::~CDicSlotTable() {
    Free();
}

void CDicSlotTable::Free() {
    // The slots hold references and heap texts, so they are detached before the array itself goes.
    if (slots_) {
        DetachAllSlots();
        std::free(slots_);
    }
    slots_ = nullptr;
    capacity_ = size_ = 0;
}

// Detaches and drops the earlier table first, even when the new allocation then fails. A count of
// 0 succeeds and leaves a table without slots.
int CDicSlotTable::Allocate(uint64_t count) {
    Free();
    if (count == 0) return 1;
    slots_ = static_cast<tagTeachDicSlot*>(std::calloc(count, sizeof(tagTeachDicSlot)));
    if (!slots_) return 0;
    capacity_ = size_ = count;
    for (uint64_t i = 0; i < count; ++i)
        ClearSlot(&slots_[i]);
    return 1;
}

// Id 0 asks for the first free slot. Another id gives its slot whether used or not, which lets
// AttachSlot replace a dictionary in place.
tagTeachDicSlot* CDicSlotTable::FindSlot(uint32_t id) {
    if (id == 0) {
        for (uint64_t i = 0; i < capacity_; ++i)
            if (!slots_[i].descriptor.path) return &slots_[i];
        return nullptr;
    }
    if (id > capacity_) return nullptr;
    return &slots_[id - 1];
}

uint32_t CDicSlotTable::AttachSlot(uint32_t id, CVELT_IVoc* object, CVELT_IVoc* second,
                                   const velt::tagVocDescriptor* descriptor, uint32_t baseFlags) {
    tagVocStatInfo info = {};
    char emptyPath[kTeachPathSize] = {};
    // A failed query counts as no information: a word count of 0 and no flags taken from the
    // object.
    if (object && object->GetInfo(&info) != VELT_OK) info = {};
    velt::tagVocDescriptor local = {};
    if (!descriptor) {
        if (!object) return 0;
        local.size = sizeof local;
        local.path = emptyPath;
        local.type = info.infoClass == VELT_INFO_WORD_LIST       ? velt::kVocTypeWordList
                     : info.infoClass == VELT_INFO_MORPHOLOGICAL ? velt::kVocTypeMorphological
                                                                 : velt::kVocTypeFromFile;
        local.flags = velt::kVocBuiltByEngine;
    } else {
        local = *descriptor;
        if (!local.path) local.path = emptyPath;
    }
    tagTeachDicSlot* slot = FindSlot(id);
    if (!slot) return 0;
    // Turns the position back into an id, needed when the caller passed 0: the third element gives
    // 3.
    const uint32_t used = static_cast<uint32_t>(slot - slots_) + 1;
    // The texts are the slot's own, so a caller's buffers may go away. They are copied before
    // the old dictionary leaves: a failure keeps the slot as it was.
    char* path = DuplicateStringA(local.path);
    char* name = local.name ? DuplicateStringA(local.name) : nullptr;
    if (!path || (local.name && !name)) {
        delete[] path;
        delete[] name;
        return 0;
    }
    if (slot->descriptor.path) DetachSlot(used);
    slot->object = AddRefed(object);
    slot->second = AddRefed(second);
    slot->descriptor = local;
    slot->descriptor.size = sizeof slot->descriptor;
    // The copied descriptor still points at the caller's texts; from here it holds the slot's own
    // copies, which DetachSlot deletes.
    slot->descriptor.path = path;
    slot->descriptor.name = name;
    // The UTF-16 texts are the caller's and would dangle.
    slot->descriptor.pathW = nullptr;
    slot->descriptor.nameW = nullptr;
    slot->id = used;
    slot->wordCount = info.wordCount > 0 ? static_cast<uint32_t>(info.wordCount) : 0;
    uint32_t flags = baseFlags;
    if (info.fileInfo.readOnly) flags |= kTeachSlotReadOnly;
    if (local.type == velt::kVocTypeWordList) flags |= kTeachSlotPlainText;
    if (info.infoClass == VELT_INFO_MORPHOLOGICAL || local.type == velt::kVocTypeMorphological)
        flags |= kTeachSlotMorphological;
    slot->flags = flags;
    return used;
}

int CDicSlotTable::DetachSlot(uint32_t id) {
    // FindSlot would take 0 as a request for a free slot, so it is refused first. A free slot
    // inside the table detaches without effect and still answers 1.
    if (id == 0) return 0;
    tagTeachDicSlot* slot = FindSlot(id);
    if (!slot) return 0;
    ReleaseAndClear(&slot->object);
    ReleaseAndClear(&slot->second);
    delete[] slot->descriptor.path;
    delete[] slot->descriptor.name;
    ClearSlot(slot);
    return 1;
}

void CDicSlotTable::DetachAllSlots() {
    for (uint64_t id = 1; id <= capacity_; ++id)
        DetachSlot(static_cast<uint32_t>(id));
}

int CDicSlotTable::CopySlot(uint32_t id, TeachSlotCopy* copy) {
    if (!copy) return 0;
    std::memset(copy, 0, sizeof *copy);
    const tagTeachDicSlot* slot = UsedSlot(id);
    if (!slot) return 0;
    copy->slot = *slot;
    // The earlier memset leaves the last byte zero, so a longer text is cut but still terminated.
    // The descriptor is then pointed into the copy, which can outlive the slot's texts; its object
    // pointers carry no reference of their own.
    std::strncpy(copy->path, slot->descriptor.path, sizeof copy->path - 1);
    copy->slot.descriptor.path = copy->path;
    if (slot->descriptor.name) {
        std::strncpy(copy->name, slot->descriptor.name, sizeof copy->name - 1);
        copy->slot.descriptor.name = copy->name;
    }
    return 1;
}

const tagTeachDicSlot* CDicSlotTable::UsedSlot(uint32_t id) const {
    if (id == 0 || id > capacity_) return nullptr;
    const tagTeachDicSlot* slot = &slots_[id - 1];
    return slot->descriptor.path ? slot : nullptr;
}

CVELT_IVoc* CDicSlotTable::GetDictionary(uint32_t id) const {
    const tagTeachDicSlot* slot = UsedSlot(id);
    return slot ? slot->object : nullptr;
}

CVELT_IVoc* CDicSlotTable::GetSecond(uint32_t id) const {
    const tagTeachDicSlot* slot = UsedSlot(id);
    return slot ? slot->second : nullptr;
}

const velt::tagVocDescriptor* CDicSlotTable::GetDescriptor(uint32_t id) const {
    const tagTeachDicSlot* slot = UsedSlot(id);
    return slot ? &slot->descriptor : nullptr;
}
