/*
 * Turns flat C calls that carry a 16-bit handle into method calls on a grammar object kept in a
 * fixed slot table. GramProcessAttach has to run first, since it sets up the rule texts and blanks
 * the table; Register then creates and initialises an object and parks it in a free slot, whose
 * index becomes the handle. Later calls go through GRAM_OBJECT, which takes the handle's lock
 * before it reads the slot, so a call cannot meet an object that GramTerminate is just ending. The
 * object's 32-bit results leave as 16-bit codes.
 */
#include "engines/grammar/gram_exports.h"

#include <cstring>

#include "base/lock.h"

#include "engines/grammar/gram_grammar.h"
#include "engines/grammar/gram_rules.h"

namespace velt::gram {
namespace {

// Register tests used and LookUpHandle reads object, so the two change together: both set on
// claiming, both cleared on ending. The table keeps one reference to the object.
struct HandleSlot {
    CVELT_Grammar* object;
    uint32_t used;
};

HandleSlot g_slots[kHandleSlots];
// One lock a handle, held through each call on it: a host that calls from several threads at
// once gets the calls one after another instead of a damaged object. Re-entrant, for a host
// that calls again from a window message while a dialog of the handle runs. The locks outlive
// their handles, so a late caller of an ended handle still finds a lock and then no object.
VeltLock g_locks[kHandleSlots];
// Guards the claiming of slots by GramInit.
VeltLock g_table;

} // namespace

// Handles 0 to 99 map to a lock whether or not an object stands behind them; 100 and above give
// null, which GRAM_OBJECT turns into kGramInvalid.
VeltLock* HandleLock(uint16_t handle) {
    return handle < kHandleSlots ? &g_locks[handle] : nullptr;
}

namespace {

// Keeps the low 16 bits: a code of 0x00010002 would reach the host as 2, and -1 as 0xFFFF.
uint16_t Result(int32_t code) {
    return static_cast<uint16_t>(code);
}

// The object is created and initialised before the table is locked, so another GramInit need not
// wait for that work. On failure *handle is 0, which is also the first valid handle, so a host
// must judge by the returned code.
uint16_t Register(uint16_t* handle, const GramHostChars* host, GramSetsInfo* sets, void* reserved,
                  bool extended) {
    if (!handle) return kGramNoObject;
    *handle = 0;
    CVELT_Grammar* object = nullptr;
    if (CreateGrammarObject(kGramLanguage, &object) != VELT_OK || !object) return kGramNoObject;
    if (extended)
        (void)object->InitEx(host, sets, reserved); // initialisation cannot fail
    else
        (void)object->Initialize(host, sets, reserved);
    // Makes the search and the claim one step; without it two threads could take the same free
    // slot.
    VeltLockHold hold(g_table);
    // The lowest free slot wins, so numbers are given out again: with 0 to 4 in use and 2 ended,
    // the next handle is 2.
    for (int i = 0; i < kHandleSlots; ++i) {
        if (g_slots[i].used) continue;
        g_slots[i].object = object;
        g_slots[i].used = 1;
        *handle = static_cast<uint16_t>(i);
        return kGramOk;
    }
    (void)object->Terminate(nullptr); // the object goes
    // With all 100 slots taken nothing else holds the object, so its reference has to be dropped
    // here.
    object->Release();
    return kGramNoObject;
}

} // namespace

// The memset drops the object pointers without releasing them, so this belongs before the first
// GramInit and not after it.
void GramProcessAttach() {
    InitRuleCatalog();
    std::memset(g_slots, 0, sizeof g_slots);
}

// Lends the table's pointer without adding a reference or taking a lock. The caller must hold
// HandleLock(handle) while it uses the object, or GramTerminate could release it meanwhile.
CVELT_Grammar* LookUpHandle(uint16_t handle) {
    if (handle >= kHandleSlots) return nullptr;
    return g_slots[handle].object;
}

} // namespace velt::gram

using namespace velt::gram;

// Validate the handle, lock it for the rest of the call, find its object.
#define GRAM_OBJECT(handle)                                                                        \
    VeltLock* gramLock = HandleLock(handle);                                                       \
    if (!gramLock) return kGramInvalid;                                                            \
    VeltLockHold gramHold(*gramLock);                                                              \
    CVELT_Grammar* object = LookUpHandle(handle);                                                  \
    if (!object) return kGramInvalid

extern "C" {

// Needs neither handle nor lock, so it also works before GramInit.
uint16_t GramVersion(GramVersionInfo* info) {
    if (!info) return kGramFailure;
    std::memcpy(info->values, kGramVersionValues, sizeof info->values);
    return kGramOk;
}

uint16_t GramInit(uint16_t* handle, const GramHostChars* host, GramSetsInfo* sets, void* reserved) {
    return Register(handle, host, sets, reserved, false);
}

// Same path as GramInit, except that Register calls InitEx; the last argument is ignored.
uint16_t GramInitEx(uint16_t* handle, const GramHostChars* host, GramSetsInfo* sets, void* reserved,
                    int) {
    return Register(handle, host, sets, reserved, true);
}

// The handle's lock is taken first and g_table second; Register takes g_table while holding no
// handle lock, so the two cannot block each other. The slot is freed whatever Terminate answers,
// and that answer is still returned.
uint16_t GramTerminate(uint16_t handle, void* reserved) {
    GRAM_OBJECT(handle);
    const int32_t result = object->Terminate(reserved);
    CVELT_Grammar* held = g_slots[handle].object;
    {
        VeltLockHold table(g_table);
        g_slots[handle].object = nullptr;
        g_slots[handle].used = 0;
    }
    // Comes after the table lock is dropped, so the object's release does not hold up a GramInit.
    // The handle's lock is still held, which works because it lives in g_locks and not in the
    // object.
    ReleaseAndClear(&held);
    return Result(result);
}

uint16_t GramCheck(uint16_t handle, uint16_t mode, const GramCheckOptions* options,
                   const GramTextBlock* block, GramCheckResult* result) {
    GRAM_OBJECT(handle);
    return Result(object->Check(mode, options, block, result));
}

uint16_t GramFreeGrb(uint16_t handle, void* reserved) {
    GRAM_OBJECT(handle);
    return Result(object->FreeGrb(reserved));
}

uint16_t GramGetError(uint16_t handle, const GramTextBlock* block, const GramCheckResult* result,
                      uint16_t index, uint8_t* info) {
    GRAM_OBJECT(handle);
    if (!block || !result || !info) return kGramFailure;
    const int32_t code = object->GetError(block, result, index, info);
    // Set whatever GetError answered, so info must reach at least to this byte even when the call
    // fails.
    info[kGramErrorAnsweredAt] = 1;
    return Result(code);
}

// The handle is tested before the pointers: a bad handle gives kGramInvalid even if result is
// null, while a null pointer on a good handle gives kGramFailure without reaching the object.
uint16_t GramIgnoreRule(uint16_t handle, const GramCheckResult* result, uint16_t index,
                        uint8_t* rule) {
    GRAM_OBJECT(handle);
    if (!result || !rule) return kGramFailure;
    return Result(object->IgnoreRule(result, index, rule));
}

// Of the pointers, result alone is tested here; block, owner, rect and the fonts go on as given.
// The handle's lock stays held until ExplainDlg returns.
uint16_t GramExplainDlg(uint16_t handle, const GramTextBlock* block, const GramCheckResult* result,
                        uint16_t index, void* owner, const void* rect, void* font, void* boldFont,
                        int create) {
    GRAM_OBJECT(handle);
    if (!result) return kGramFailure;
    return Result(object->ExplainDlg(block, result, index, owner, rect, font, boldFont, create));
}

uint16_t GramUseOptions(uint16_t handle, uint16_t ruleSet, void* reserved) {
    GRAM_OBJECT(handle);
    return Result(object->UseOptions(ruleSet, reserved));
}

uint16_t GramOptionsDlg(uint16_t handle, uint16_t* ruleSet, void* reserved, uint16_t firstShown,
                        void* owner, uintptr_t position, void* font, void* boldFont) {
    GRAM_OBJECT(handle);
    if (!ruleSet) return kGramFailure;
    return Result(
        object->OptionsDlg(ruleSet, reserved, firstShown, owner, position, font, boldFont));
}

uint16_t GramWriteOptions(uint16_t handle, void* reserved) {
    GRAM_OBJECT(handle);
    return Result(object->WriteOptions(reserved));
}

uint16_t GramResetOptions(uint16_t handle, uint16_t ruleSet, void* reserved) {
    GRAM_OBJECT(handle);
    return Result(object->ResetOptions(ruleSet, reserved));
}

uint16_t GramInitStats(uint16_t handle, void* reserved) {
    GRAM_OBJECT(handle);
    return Result(object->InitStats(reserved));
}

uint16_t GramAddStats(uint16_t handle, const GramCheckResult* result, void* reserved) {
    GRAM_OBJECT(handle);
    if (!result) return kGramFailure;
    return Result(object->AddStats(result, reserved));
}

uint16_t GramStatsDlg(uint16_t handle, void* owner, uintptr_t value, void* reserved) {
    GRAM_OBJECT(handle);
    return Result(object->StatsDlg(owner, value, reserved));
}

uint16_t GramOpenMdt(uint16_t handle, const char* path, uint16_t* language, uint16_t ruleSet,
                     void* reserved) {
    GRAM_OBJECT(handle);
    return Result(object->OpenMdt(path, language, ruleSet, reserved));
}

uint16_t GramCloseMdt(uint16_t handle) {
    GRAM_OBJECT(handle);
    return Result(object->CloseMdt());
}

uint16_t GramOpenUdr(uint16_t handle, void* reserved) {
    GRAM_OBJECT(handle);
    return Result(object->OpenUdr(reserved));
}

uint16_t GramCloseUdr(uint16_t handle) {
    GRAM_OBJECT(handle);
    return Result(object->CloseUdr());
}

uint16_t GramIsRuleIgnored(uint16_t handle, const GramCheckResult* result, uint16_t index) {
    GRAM_OBJECT(handle);
    if (!result) return kGramFailure;
    return Result(object->IsRuleIgnored(result, index));
}

uint16_t GramSaveRule(uint16_t handle, const GramCheckResult* result, uint16_t index) {
    GRAM_OBJECT(handle);
    if (!result) return kGramFailure;
    return Result(object->SaveRule(result, index));
}

uint16_t GramStats(uint16_t handle, int32_t countOnly, uint16_t* pairs, char* buffer,
                   void* reserved) {
    GRAM_OBJECT(handle);
    return Result(object->Stats(countOnly, pairs, buffer, reserved));
}

uint16_t GramResetRule(uint16_t handle, uint8_t rule) {
    GRAM_OBJECT(handle);
    return Result(object->ResetRule(rule));
}

uint16_t GramGetErrorInformation(uint16_t handle, const GramCheckResult* result, uint16_t index,
                                 char16_t* ruleName, char16_t* fixedText, int* length, int zero,
                                 char16_t* text) {
    GRAM_OBJECT(handle);
    if (!result) return kGramFailure;
    return Result(
        object->GetErrorInformation(result, index, ruleName, fixedText, length, zero, text));
}

} // extern "C"
