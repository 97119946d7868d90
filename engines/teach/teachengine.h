// The teach engine: one dictionary language, the main and user dictionaries its caller opened
// in two slot tables, the word checks of the teach dialogs, and the writer that puts a chosen
// reading with all its forms into a user dictionary or takes it out again. Every operation from
// Init on answers a small teach code instead of the core's error code.
//
// The dialogs themselves live in the Windows part of the library; the engine reaches them
// through a module-wide runner, so that it links without a window system.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engines/speller/api/vocdescriptor.h"
#include "engines/teach/api/teachapi.h"
#include "engines/teach/teachrecords.h"
#include "engines/teach/teachrules.h"
#include "engines/teach/teachsettings.h"
#include "morph/check.h"
#include "base/component.h"

class CVELT_IVoc;
class CVELT_IVocManager;
class CVELT_ITemplate;

// The dictionary list handed to the word checker: the checker's own entry record.
using tagTeachDicEntry = tagVocListEntry;
static_assert(sizeof(tagTeachDicEntry) == 16);

// ---- dictionary slots ----

// Slot flags.
inline constexpr uint32_t kTeachSlotReadOnly = 0x1;
inline constexpr uint32_t kTeachSlotPlainText = 0x2;
inline constexpr uint32_t kTeachSlotMorphological = 0x4;
// An add or delete asked of the slot did not reach its file; the next one that does clears it
// (the re-opening attaches the slot afresh), and closing the slot answers the failure.
inline constexpr uint32_t kTeachSlotUnsaved = 0x40;
inline constexpr uint32_t kTeachSlotMainBase = 0x15;
inline constexpr uint32_t kTeachSlotUserBase = 0x20;

inline constexpr uint32_t kTeachMainSlots = 6;
inline constexpr uint32_t kTeachUserSlots = 10;

struct tagTeachDicSlot {
    uint32_t id;
    uint32_t flags;
    CVELT_IVoc* object;
    CVELT_IVoc* second;
    velt::tagVocDescriptor descriptor;
    uint32_t wordCount;
    uint32_t reserved;
};
static_assert(sizeof(tagTeachDicSlot) == 80);
static_assert(offsetof(tagTeachDicSlot, descriptor) == 24);
static_assert(offsetof(tagTeachDicSlot, wordCount) == 72);

// A slot copy with its own path and name texts.
struct TeachSlotCopy {
    tagTeachDicSlot slot;
    char path[kTeachPathSize];
    char name[kTeachPathSize];
};

class CDicSlotTable {
public:
    CDicSlotTable() = default;
    ~CDicSlotTable();
    CDicSlotTable(const CDicSlotTable&) = delete;
    CDicSlotTable& operator=(const CDicSlotTable&) = delete;

    // 1, or 0 with an empty table when memory runs out.
    int Allocate(uint64_t count);
    // Id 0: the first free slot; none beyond the table or when every slot is in use.
    tagTeachDicSlot* FindSlot(uint32_t id);
    // The id used, 0 for none. Either object may be none; the descriptor may be none when an
    // object is given.
    uint32_t AttachSlot(uint32_t id, CVELT_IVoc* object, CVELT_IVoc* second,
                        const velt::tagVocDescriptor* descriptor, uint32_t baseFlags);
    int DetachSlot(uint32_t id);
    void DetachAllSlots();
    // 1 when the slot is in use; else 0 with the copy cleared.
    int CopySlot(uint32_t id, TeachSlotCopy* copy);
    // The slot of the id when it is in use, else none.
    const tagTeachDicSlot* UsedSlot(uint32_t id) const;
    CVELT_IVoc* GetDictionary(uint32_t id) const;
    CVELT_IVoc* GetSecond(uint32_t id) const;
    const velt::tagVocDescriptor* GetDescriptor(uint32_t id) const;
    uint64_t Capacity() const { return capacity_; }

private:
    void Free();

    uint64_t capacity_ = 0;
    uint64_t size_ = 0;
    tagTeachDicSlot* slots_ = nullptr;
};

// ---- word sets ----

// A set of candidate readings the dialogs choose among. Slots 4 to 7 follow the base.
class CIWordSet : public CVELT_IUnknown {
public:
    using CVELT_IUnknown::CVELT_IUnknown;

    virtual uint32_t GetCount() = 0;
    virtual tagVELTErrorCode Filtrate(const tagTeachWordQuery* query,
                                      tagTeachFilterResult* result) = 0;
    virtual tagVELTErrorCode GetWordInfo(uint32_t code, const tagTeachWordQuery* query,
                                         tagTeachWordInfo* info) = 0;
    virtual tagVELTErrorCode BuildArticle(const tagTeachWordQuery* query,
                                          _VELT_Article* article) = 0;

protected:
    ~CIWordSet() = default;
};

// ---- the dialog runner (the engine interface is in api/teachapi.h) ----

// What a dialog operation hands the dialog runner. The owner record is the dialogs' parameter
// record; its first field is the owner window.
struct TeachDialogCall {
    uint32_t operation; // 12 homonyms, 13 add, 14 delete
    CVELT_ITeach* engine;
    const tagTeachWordRequest* request;
    tagTeachWordInfo* result; // none for the homonym dialog
    uint64_t callerValue;
    void* owner;     // the owner record, or none
    uint64_t window; // the owner record's window, 0 without one
    uint32_t flags;
    CVELT_IUnknown* interfaceFont;
};
// Runs the dialog modally; its end code is the core code of the operation.
using TeachDialogRunner = tagVELTErrorCode (*)(const TeachDialogCall& call);
// The module's runner (none: the dialog operations answer teach code 2).
void SetTeachDialogRunner(TeachDialogRunner runner);
// The module's settings platform (none: the settings are skipped).
void SetTeachSettingsPlatform(TeachSettingsPlatform* platform);

// Operation numbers of the teach-code mapping.
namespace teachop {
inline constexpr uint32_t Init = 2, Terminate = 3, OpenMdr = 4, CloseMdr = 5, OpenUdr = 6,
                          CloseUdr = 7, Check = 11, HomonimDlg = 12, AddDlg = 13, DelDlg = 14,
                          AddUdr = 15, DelUdr = 16, ExplainWord = 17, Filtrate = 18,
                          GetWordInfo = 19;
} // namespace teachop

uint16_t MapTeachCode(tagVELTErrorCode code, uint32_t operation);

// The teach interface ids the engine answers itself.
inline constexpr VELT_IID VELT_IID_TEACH_WORD_FONT = 24;
inline constexpr VELT_IID VELT_IID_TEACH_UI_FONT = 25;

// A row of the rules factory table; the table ends with a row of LANGID 0.
struct TeachFactoryRow {
    uint32_t langId;
    TeachCustomCreator creator;
};
static_assert(sizeof(TeachFactoryRow) == 16);

// The built-in rules table (eight languages and the end row).
const TeachFactoryRow* BuiltInTeachFactory();

// The init record's first field is its size; the term LANGID stands at byte 8 when the size is
// at least 10.
tagVELTErrorCode CreateTeachEngine(CVELT_IUnknown* outer, CVELT_ITeach** out, uint16_t langId,
                                   uint16_t uiLangId, const void* initRecord);
// The same over a given rules table (tests give their own).
tagVELTErrorCode CreateTeachEngineWith(CVELT_IUnknown* outer, CVELT_ITeach** out, uint16_t langId,
                                       uint16_t uiLangId, const void* initRecord,
                                       const TeachFactoryRow* table);
