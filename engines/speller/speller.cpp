// The speller object: creation, language, options, and the opening and closing of its
// dictionaries. Verification and suggestions are in verify.cpp and suggestions.cpp.
#include "engines/speller/speller.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "base/codepages.h"
#include "base/langid.h"
#include "base/strings.h"
#include "engines/speller/statusmap.h"
#include "morph/factory.h"
#include "morph/langobject.h"
#include "store/dicsections.h"
#include "store/container/storage.h"
#include "store/vocabulary.h"
#include "store/vocmanager.h"

namespace {

// The count includes the terminator, so the longest path PathFits accepts has 259 bytes of text.
// Setup and BindLanguage copy paths with strcpy and no length, which makes that check a
// precondition of both.
constexpr uint32_t kPathRoom = 260;
// First handle past the regular ones. It names the one extra slot Setup gives the user table:
// Register looks for an exclusion slot from index `regular` on and hands out index + 1.
constexpr uint64_t kExclusionHandle = kRegularSlots + 1;

// The row with langId 0 ends the loop in SelectLanguage, so new languages go above it. Rows are
// matched by primary language: 0x0809 (British English) finds the 0x0409 row, since both have
// primary language 0x09.
constexpr SpellLanguageRow kLanguages[] = {
    {0x0409, CreateObjectEng, 0},
    {0x040C, CreateObjectFra, 0},
    {0x0407, CreateObjectDeu, 0},
    {0x0410, CreateObjectIta, 0},
    {0x0419, CreateObjectRus, kCyrillicRowFlags},
    {0x040A, CreateObjectEsp, 0},
    {0x0816, CreateObjectPrt, 0},
    {0x0422, CreateObjectUkr, kCyrillicRowFlags},
    {0, nullptr, 0},
};

// These three handles are fixed names for slots at the end of a table, not positions in it.
// Handles from 1 up to the size of the regular and extra ranges are positions.
bool IsBuiltInHandle(uint64_t handle) {
    return handle == kUdrIgnoreAlways || handle == kUdrChangeAlways || handle == kUdrChangeOnce;
}

// Both values mean "no language": a host may pass 0, while the object stores 0xFFFF in language_
// once its main dictionary is closed.
bool HasLanguage(uint16_t langId) {
    return langId != 0 && langId != 0xFFFF;
}

// A path that fits 260 bytes with its terminator; a longer one would be cut into another name.
bool PathFits(const char* path) {
    // A null path passes, because the start record's paths and the exclusion path are optional.
    // Callers that need a path test for null themselves.
    return !path || std::strlen(path) < kPathRoom;
}

// Lays a table out as regular slots, then extra ones, then the built-in ones at the very end;
// SlotOf depends on that order. The zeroed memory matters too: a null descriptor path is what
// marks a slot as free.
bool InitTable(tagDicTable* table, uint64_t regular, uint64_t extra) {
    table->regular = regular;
    table->extra = extra;
    table->capacity = regular + extra + kBuiltInSlots;
    table->slots = static_cast<tagDicSlot*>(std::calloc(table->capacity, sizeof(tagDicSlot)));
    return table->slots != nullptr;
}

bool InUse(const tagDicSlot& slot) {
    return slot.descriptor.path != nullptr;
}

// Copies the descriptor's texts into owned memory.
bool CopyTexts(const velt::tagVocDescriptor& from, velt::tagVocDescriptor* to) {
    *to = from;
    // A missing path becomes an empty string, not null. A built-in list registered without a
    // descriptor has no path, and with a null here InUse would take its slot for a free one.
    to->path = DuplicateStringA(from.path ? from.path : "");
    to->name = from.name ? DuplicateStringA(from.name) : nullptr;
    to->pathW = from.pathW ? DuplicateStringW(from.pathW) : nullptr;
    to->nameW = from.nameW ? DuplicateStringW(from.nameW) : nullptr;
    const bool ok = to->path && (!from.name || to->name) && (!from.pathW || to->pathW) &&
                    (!from.nameW || to->nameW);
    // By now each pointer taken over from `from` has been replaced by a copy or by null, so these
    // deletes cannot touch the source's texts. Clearing the descriptor then leaves the caller
    // nothing to free.
    if (!ok) {
        delete[] to->path;
        delete[] to->name;
        delete[] to->pathW;
        delete[] to->nameW;
        *to = {};
    }
    return ok;
}

// A descriptor with copies of its texts, for reopening a slot whose own copy the registration
// frees. Without memory for them `ok` is false and the copy names nothing.
struct DescriptorCopy {
    velt::tagVocDescriptor d = {};
    bool ok = true;

    // The initializer first copies the source's pointers along with its plain fields; the body
    // then replaces all four texts with copies, so the destructor frees nothing that belongs to
    // the slot.
    explicit DescriptorCopy(const velt::tagVocDescriptor& from) : d(from) {
        d.path = Copy(from.path);
        d.name = Copy(from.name);
        d.pathW = Copy(from.pathW);
        d.nameW = Copy(from.nameW);
    }
    ~DescriptorCopy() {
        delete[] d.path;
        delete[] d.name;
        delete[] d.pathW;
        delete[] d.nameW;
    }
    // A copied object would hold the same four pointers, and both destructors would delete them.
    DescriptorCopy(const DescriptorCopy&) = delete;
    DescriptorCopy& operator=(const DescriptorCopy&) = delete;

private:
    // A null text stays null without clearing `ok`, so an absent optional name is not mistaken for
    // a failed allocation.
    template <class Char> const Char* Copy(const Char* text) {
        if (!text) return nullptr;
        size_t n = 0;
        while (text[n])
            ++n;
        auto* copy = new (std::nothrow) Char[n + 1];
        if (!copy) {
            ok = false;
            return nullptr;
        }
        std::memcpy(copy, text, (n + 1) * sizeof(Char));
        return copy;
    }
};

} // namespace

namespace {

const char* const kTrigramSection = "3GRAM";
// The additional information is a nested container; the language object's request names it
// by its short name.
const char* const kAddInfoContainer = "ADDINFO";
const char* const kAddInfoSection = "ADDINF";

} // namespace

const SpellLanguageRow* SpellLanguageTable() {
    return kLanguages;
}

// ---- creation ----

CVELT_Speller::CVELT_Speller(CVELT_IUnknown* outer) : CVELT_ISpellerEx(outer) {
    // The record points at the object's own buffers from the start. Setup fills those buffers and
    // leaves these two pointers alone, so the host's strings need not outlive the call.
    start_.size = sizeof(SpellStartRecord);
    start_.firstPath = firstPath_;
    start_.secondPath = secondPath_;
}

// Terminate has to run before the tables are freed, since it walks their slots to save and release
// what they hold. It copes with tables that were never allocated, as after a failed Setup.
CVELT_Speller::~CVELT_Speller() {
    (void)Terminate(1); // forced: the object goes whatever a last save answered
    std::free(user_.slots);
    std::free(main_.slots);
}

tagVELTErrorCode CVELT_Speller::Setup(uint16_t language, uint16_t uiLanguage,
                                      const SpellStartRecord* start) {
    if (!InitTable(&user_, kRegularSlots, 1) || !InitTable(&main_, kRegularSlots, 0))
        return VELT_E_OUT_OF_MEMORY;
    if (start) {
        // Only as much of the host's record as its size says: the fields past it are not the
        // host's to give. Without its flags the record says nothing.
        if (start->size < offsetof(SpellStartRecord, module)) return VELT_E_BAD_ARGUMENT;
        // Fields the host's shorter record does not reach stay zero from this initialization, and
        // a null path then means "not given".
        SpellStartRecord given = {};
        std::memcpy(&given, start, std::min<size_t>(start->size, sizeof given));
        start_.flags = given.flags;
        start_.module = given.module;
        start_.value = given.value;
        // Both paths are checked before either is copied, so a path that is too long leaves both
        // buffers as they were.
        if (!PathFits(given.firstPath) || !PathFits(given.secondPath)) return VELT_E_TOO_LONG;
        if (given.firstPath) std::strcpy(firstPath_, given.firstPath);
        if (given.secondPath) std::strcpy(secondPath_, given.secondPath);
    }
    // Without a language the object is still created; the first main dictionary then supplies it
    // through OpenLanguage.
    if (HasLanguage(language)) {
        const tagVELTErrorCode selected = SelectLanguage(language);
        if (selected != VELT_OK) return selected;
    }
    if (uiLanguage != 0) uiLanguage_ = uiLanguage;
    return VELT_OK;
}

namespace {
// Shared by the whole process and read once per CreateSpeller call, so a change reaches the
// spellers created afterwards and not the existing ones.
SysTeachCreator gTeachCreator = nullptr;
} // namespace

void SetDefaultTeachCreator(SysTeachCreator creator) {
    gTeachCreator = creator;
}

// Builds the object in two steps, NewComponent and then Setup, because Setup can fail with a
// result. `*out` stays null until both have succeeded, and a half-made speller is released here,
// so the caller has nothing to clean up after an error.
tagVELTErrorCode CreateSpeller(CVELT_IUnknown* outer, CVELT_Speller** out, uint16_t language,
                               uint16_t uiLanguage, const SpellStartRecord* start) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    CVELT_Speller* speller = nullptr;
    tagVELTErrorCode result = NewComponent(&speller, outer);
    if (result != VELT_OK) return result;
    result = speller->Setup(language, uiLanguage, start);
    if (result != VELT_OK) {
        ReleaseAndClear(&speller);
        return result;
    }
    speller->SetTeachCreator(gTeachCreator);
    *out = speller;
    return VELT_OK;
}

tagVELTErrorCode CVELT_Speller::QueryInterface(VELT_IID id, void** out) {
    tagVELTErrorCode forwarded = VELT_OK;
    if (!out) return VELT_E_BAD_ARGUMENT;
    // When ForwardQuery takes the request its answer is final. The ids below are compared only
    // when it declines.
    if (ForwardQuery(id, out, &forwarded)) return forwarded;
    if (id == VELT_IID_SELF || id == VELT_IID_SPELLER)
        return GiveSelf(static_cast<CVELT_ISpeller*>(this), out);
    if (id == VELT_IID_SPELLER_EX) return GiveSelf(static_cast<CVELT_ISpellerEx*>(this), out);
    return VELT_E_NO_INTERFACE;
}

// Finds the row by primary language but keeps the exact id it was given: 0x0809 uses the creator
// of the 0x0409 row, while language_ and the code page come from 0x0809. An id without a row
// changes nothing.
tagVELTErrorCode CVELT_Speller::SelectLanguage(uint16_t langId) {
    for (const SpellLanguageRow* row = kLanguages; row->langId; ++row) {
        if (PrimaryLangId(static_cast<uint16_t>(row->langId)) != PrimaryLangId(langId)) continue;
        creator_ = row->creator;
        rowFlags_ = row->flags;
        codePage_ = GetAnsiCodePageOfLangId(langId);
        language_ = langId;
        // Must follow the assignment of codePage_, which the wide hyphens are converted with.
        MakeVerifyChars();
        return VELT_OK;
    }
    return VELT_E_LANGUAGE;
}

// ---- simple operations ----

uint16_t CVELT_Speller::Version(uint16_t* version, uint16_t* engineId, uint16_t* type) {
    if (version) *version = kSpellInterfaceVersion;
    if (engineId) *engineId = kSpellEngineId;
    if (type) *type = 0;
    return spellstatus::Ok;
}

// Writes exactly 12 bytes, so `set` needs that much room. The position of each byte is its meaning
// to the scanner; positions 1 and 7 are zero whatever the host passes.
void MakeScanCharSet(const SpellSpecialChars& chars, uint8_t* set) {
    const uint8_t made[12] = {chars.ignore,
                              0,
                              chars.softHyphen,
                              chars.nonBreakingHyphen,
                              chars.emDash,
                              chars.enDash,
                              chars.ellipsis,
                              0,
                              chars.lineBreak[0],
                              chars.lineBreak[1],
                              chars.paragraphBreak[0],
                              chars.paragraphBreak[1]};
    std::memcpy(set, made, sizeof made);
}

// Derived from special_ and codePage_, so it has to run again after either changes; SelectLanguage
// and Init both do that. Everything is cleared first, so no character of the previous set
// survives.
void CVELT_Speller::MakeVerifyChars() {
    VerifyChars& made = verifyChars_;
    made = {};
    made.hyphens[0] = special_.softHyphen;
    made.hyphens[1] = '-';
    made.hyphens[2] = special_.nonBreakingHyphen;
    made.hyphens[3] = special_.enDash;
    made.hardHyphen = special_.hardHyphen;
    for (int i = 0; i < 4; ++i) {
        const char narrow[2] = {static_cast<char>(made.hyphens[i]), 0};
        char16_t wide[2] = {};
        // The wide form is taken when the byte converts to exactly one character. Otherwise
        // hyphensW keeps the zero from the clearing above.
        if (AnsiToUnicode(wide, narrow, 2, codePage_) == 1) made.hyphensW[i] = wide[0];
    }
}

uint16_t CVELT_Speller::Init(const SpellSpecialChars* chars) {
    if (!chars) return MapSpellResult(VELT_E_BAD_ARGUMENT, spellop::Init);
    DictionariesChanged();
    special_ = *chars;
    MakeScanCharSet(*chars, scanChars_);
    verifyScanner_.SetSpecialChars(scanChars_);
    MakeVerifyChars();
    ForgetTaughtHandle(0);
    // With a main dictionary open the new manager serves its language, so the user
    // dictionaries let go of the old one are read again through it.
    DetachUserVocabularies();
    ReleaseAndClear(&manager_);
    // object_ is null while no main dictionary is open, which gives the same kind of manager as
    // UseManagerWithoutLanguage.
    tagVELTErrorCode result = CreateCommonManager(nullptr, &manager_, object_);
    // Each built-in list is made anew, without a descriptor and with `create` set. The handle
    // value is passed as the kind too, so it must be one that the switch in OpenUdrFrom accepts. A
    // repeated Init lands in the same three slots, and Register frees what they held.
    for (uint64_t handle : {kUdrIgnoreAlways, kUdrChangeAlways, kUdrChangeOnce}) {
        if (result != VELT_OK) break;
        uint64_t given = handle;
        uint32_t readOnly = 0;
        result = OpenUdrFrom(nullptr, 1, static_cast<uint16_t>(handle), &given, &readOnly);
    }
    // A non-empty mainPath_ is the sign that a main dictionary is open. Without one, the detached
    // dictionaries wait for the next main open.
    if (result == VELT_OK && mainPath_[0]) ReattachUserVocabularies();
    // Covers a speller that has a language but no main dictionary yet. OpenLanguage later drops
    // this object through ReleaseLanguage, and BindLanguage takes one from the language object
    // instead.
    if (result == VELT_OK && HasLanguage(language_) && !char_)
        result = CreateChar(nullptr, &char_, 0);
    return MapSpellResult(result, spellop::Init);
}

uint16_t CVELT_Speller::Options(uint32_t bits) {
    return SetOption(0, bits);
}

// Ids 0 and 2 can be set. Id 1, which GetOption answers with the supported bits, is a constant and
// is refused here like an unknown id.
uint16_t CVELT_Speller::SetOption(uint32_t id, uint32_t value) {
    DictionariesChanged();
    tagVELTErrorCode result = VELT_OK;
    if (id == 0)
        options_ = value;
    else if (id == 2)
        option2_ = value;
    else
        result = VELT_E_BAD_ARGUMENT;
    return MapSpellResult(result, spellop::SetOption);
}

uint16_t CVELT_Speller::GetOption(uint32_t id, uint32_t* value) {
    if (!value) return MapSpellResult(VELT_E_NO_OUTPUT, spellop::GetOption);
    *value = 0;
    tagVELTErrorCode result = VELT_OK;
    if (id == 0)
        *value = options_;
    else if (id == 1)
        *value = spellopt::Supported;
    else if (id == 2)
        *value = option2_;
    else
        result = VELT_E_NOT_SUPPORTED;
    return MapSpellResult(result, spellop::GetOption);
}

uint16_t CVELT_Speller::Check(uint32_t command, SpellEngineInput* input,
                              SpellEngineResult* result) {
    // Stays the answer for a command that matches neither group below.
    tagVELTErrorCode code = VELT_E_NOT_SUPPORTED;
    if (!input || !result)
        code = VELT_E_BAD_ARGUMENT;
    else if (command == spellcmd::Verify || command == spellcmd::VerifyBuffer ||
             command == spellcmd::VerifyReplace)
        code = Verify(command, input, result);
    else if (command == spellcmd::Suggest || command == spellcmd::SuggestMore)
        code = Suggest(command, input, result);
    return MapSpellResult(code, spellop::Check);
}

// ---- tables ----

tagDicSlot* CVELT_Speller::SlotOf(tagDicTable* table, uint64_t handle) {
    // Returns the place for a handle whether or not it is in use; UserSlot and MainSlot add that
    // test, while Register needs the free ones too. Handle 1 is slots[0], and in the user table
    // the exclusion handle is slots[regular]. The range is tested first, so the built-in handle
    // values must lie above it.
    if (!table->slots) return nullptr;
    const uint64_t ranged = table->regular + table->extra;
    if (handle >= 1 && handle <= ranged) return &table->slots[handle - 1];
    if (handle == kUdrChangeOnce) return &table->slots[table->capacity - 3];
    if (handle == kUdrChangeAlways) return &table->slots[table->capacity - 2];
    if (handle == kUdrIgnoreAlways) return &table->slots[table->capacity - 1];
    return nullptr;
}

tagDicSlot* CVELT_Speller::UserSlot(uint64_t handle) {
    tagDicSlot* slot = SlotOf(&user_, handle);
    return slot && InUse(*slot) ? slot : nullptr;
}

tagDicSlot* CVELT_Speller::MainSlot(uint64_t handle) {
    // The main table has built-in places as well, since InitTable adds them to both tables. This
    // test keeps a built-in handle from reaching them.
    if (handle > main_.regular) return nullptr;
    tagDicSlot* slot = SlotOf(&main_, handle);
    return slot && InUse(*slot) ? slot : nullptr;
}

void CVELT_Speller::FreeSlot(tagDicSlot* slot) {
    // MakeDicList stores this counter with the list it keeps. Raising it at each change to a slot
    // shows that the kept list, with its vocabulary pointers, no longer matches the tables.
    ++slotsChanged_;
    ReleaseAndClear(&slot->first);
    ReleaseAndClear(&slot->second);
    // These texts are the slot's own, made by CopyTexts in Register. Clearing the whole slot
    // afterwards nulls the path, which marks it free.
    delete[] slot->descriptor.path;
    delete[] slot->descriptor.name;
    delete[] slot->descriptor.pathW;
    delete[] slot->descriptor.nameW;
    *slot = {};
}

tagVELTErrorCode CVELT_Speller::Register(tagDicTable* table, uint64_t handle, bool extra,
                                         uint32_t infoFlags, CVELT_IVoc* first, CVELT_IVoc* second,
                                         const velt::tagVocDescriptor* descriptor,
                                         uint32_t wordCount, uint32_t slotFlags, uint64_t* given) {
    const tagVELTErrorCode full = table == &main_ ? VELT_E_NO_MAIN_SLOT : VELT_E_NO_UDR_SLOT;
    tagDicSlot* slot = nullptr;
    // A given handle means exactly that slot, and whatever it holds is replaced; this is how
    // reopening keeps the host's handle valid. Handle 0 takes the first free slot of the range and
    // fails when there is none.
    if (handle != 0) {
        slot = SlotOf(table, handle);
        if (!slot) return full;
    } else {
        // The user table has one extra slot, so a second exclusion dictionary asked for with
        // handle 0 gets VELT_E_NO_UDR_SLOT even while regular slots are free.
        const uint64_t from = extra ? table->regular : 0;
        const uint64_t to = extra ? table->regular + table->extra : table->regular;
        for (uint64_t i = from; i < to && !slot; ++i)
            if (!InUse(table->slots[i])) {
                slot = &table->slots[i];
                handle = i + 1;
            }
        if (!slot) return full;
    }
    velt::tagVocDescriptor copy = {};
    // Copied before the slot is freed, so running out of memory leaves the old dictionary in its
    // place.
    if (!CopyTexts(*descriptor, &copy)) return VELT_E_OUT_OF_MEMORY;
    FreeSlot(slot); // counts the change
    if (slotFlags & slotflag::Exclusion) infoFlags |= infoflag::Exclusion;
    slot->handle = handle;
    // The first match wins, with exclusion ahead of the change lists. A main dictionary falls
    // through to kUdrKindUser as well; slotflag::Main is what tells it apart.
    slot->kind = (infoFlags & infoflag::Exclusion)      ? kUdrKindExclusion
                 : (infoFlags & infoflag::ChangeOnce)   ? kUdrKindChangeOnce
                 : (infoFlags & infoflag::ChangeAlways) ? kUdrKindChangeAlways
                                                        : kUdrKindUser;
    // The slot takes references of its own. The caller still releases its pointers, whether or not
    // the registration succeeds.
    slot->first = AddRefed(first);
    slot->second = AddRefed(second);
    slot->descriptor = copy;
    slot->wordCount = wordCount;
    uint32_t flags = slotFlags;
    if (copy.type == velt::kVocTypeWordList) flags |= slotflag::WordList;
    if (infoFlags & infoflag::Morphological) flags |= slotflag::Morphological;
    // Exactly one of the two teach flags is set, following the descriptor's kVocMayTeach bit.
    flags |= (copy.flags & velt::kVocMayTeach) ? slotflag::TeachEnabled : slotflag::TeachDisabled;
    if (IsBuiltInHandle(handle)) flags |= slotflag::BuiltIn;
    slot->flags = flags;
    if (given) *given = handle;
    return VELT_OK;
}

// ---- main dictionaries ----

tagVELTErrorCode CVELT_Speller::VerifyMdrInner(const char* path, uint16_t expected,
                                               uint16_t* language) {
    // Set before the checks, so every failure reports "no language".
    if (language) *language = 0xFFFF;
    if (!path) return VELT_E_BAD_ARGUMENT;
    if (!PathFits(path)) return VELT_E_TOO_LONG;
    uint16_t found = 0;
    const tagVELTErrorCode result =
        ReadStorageLangId(path, expected == 0xFFFF ? 0 : expected, &found);
    if (result != VELT_OK) return result;
    // Translates between two ways of saying "none": an `expected` of 0xFFFF goes in as 0, and a
    // file that yields 0 is reported as 0xFFFF.
    if (language) *language = found ? found : 0xFFFF;
    return VELT_OK;
}

uint16_t CVELT_Speller::VerifyMdr(const char* path, uint16_t expected, uint16_t* language) {
    return MapSpellResult(VerifyMdrInner(path, expected, language), spellop::VerifyMdr);
}

// A vocabulary a manager opens lives inside that manager and does not keep it: a user
// dictionary other than a word list (which holds its manager itself, and may hold changes not yet
// saved) lets its vocabulary go before the manager is given up. The slot keeps its descriptor and
// is opened again through the next manager.
void CVELT_Speller::DetachUserVocabularies() {
    // The range covers the regular slots and the exclusion slot; the built-in lists lie outside it
    // and are left alone.
    for (uint64_t handle = 1; handle <= kExclusionHandle; ++handle) {
        tagDicSlot* slot = UserSlot(handle);
        if (!slot || (slot->flags & slotflag::WordList)) continue;
        ++slotsChanged_;
        ReleaseAndClear(&slot->first);
        ReleaseAndClear(&slot->second);
    }
}

void CVELT_Speller::ReattachUserVocabularies() {
    for (uint64_t handle = 1; handle <= kExclusionHandle; ++handle) {
        tagDicSlot* slot = UserSlot(handle);
        // Word lists kept their vocabulary through DetachUserVocabularies, so the slots that go on
        // from here are those without one.
        if (!slot || slot->first) continue;
        DescriptorCopy copy(slot->descriptor);
        if (!copy.ok) continue; // kept with its descriptor, as a dictionary that cannot open
        // Passing the slot's own handle makes Register fill the same slot again, so the handle the
        // host holds goes on working.
        uint64_t given = handle;
        uint32_t readOnly = 0;
        // A dictionary that cannot be opened keeps its slot, as at the main open.
        (void)OpenUdrFrom(&copy.d, 0, slot->kind, &given, &readOnly);
    }
}

// The check and character objects come from the language object, so they are released before it is
// closed. language_ is left as it is; callers decide whether the speller keeps its language or
// forgets it.
void CVELT_Speller::ReleaseLanguage() {
    ReleaseAndClear(&suggestions_);
    ReleaseAndClear(&check_);
    ReleaseAndClear(&char_);
    if (object_) (void)object_->Close(); // unloading cannot fail in a way the caller could mend
    ReleaseAndClear(&object_);
    // An empty path marks the main dictionary as closed, so the next OpenMdrInner goes through the
    // full language setup again.
    mainPath_[0] = 0;
}

tagVELTErrorCode CVELT_Speller::OpenLanguage(const char* path, uint16_t langId) {
    // Once a language is set, another may replace it only within the same primary language. With
    // language_ 0x0409, an id of 0x0809 is accepted and becomes the new language, 0x040C is
    // refused, and 0 keeps 0x0409.
    if (!HasLanguage(language_)) {
        if (!HasLanguage(langId)) return VELT_E_LANGUAGE;
    } else if (HasLanguage(langId) && PrimaryLangId(langId) != PrimaryLangId(language_)) {
        return VELT_E_LANGUAGE;
    }
    // Remembered because SelectLanguage overwrites language_ before it is known whether the file
    // will open.
    const uint16_t previous = language_;
    tagVELTErrorCode result = SelectLanguage(HasLanguage(langId) ? langId : language_);
    // An unsupported language returns before anything is released, so the present state stands.
    if (result != VELT_OK) return result;
    ReleaseLanguage();
    result = BindLanguage(path);
    if (result != VELT_OK) {
        // Nothing half-bound stays: the next main open starts over, and the user dictionaries
        // keep the manager a closed main dictionary leaves them.
        ReleaseLanguage();
        if (HasLanguage(previous))
            (void)SelectLanguage(previous); // a row it had before
        else
            language_ = 0xFFFF;
        // Out of memory leaves no manager: user opens answer as without one until a main open.
        (void)UseManagerWithoutLanguage();
    }
    return result;
}

// Replaces the manager even when the new one could not be made, because the old one was created
// for a language object that is gone. With no manager, OpenUdrFrom answers VELT_E_NOT_AVAILABLE.
tagVELTErrorCode CVELT_Speller::UseManagerWithoutLanguage() {
    CVELT_IVocManager* manager = nullptr;
    const tagVELTErrorCode result = CreateCommonManager(nullptr, &manager, nullptr);
    DetachUserVocabularies();
    ReleaseAndClear(&manager_);
    manager_ = manager;
    return result;
}

// Expects creator_ and language_ from SelectLanguage and the earlier language objects already
// released. It returns at the first failure with whatever is bound so far; OpenLanguage undoes
// that.
tagVELTErrorCode CVELT_Speller::BindLanguage(const char* path) {
    tagVELTErrorCode result = creator_(nullptr, &object_, language_);
    if (result != VELT_OK) return result;
    if (!object_) return VELT_E_OUT_OF_MEMORY;
    CVELT_IVocManager* manager = nullptr;
    // Made in a local first, so a failure here leaves the user vocabularies attached to the
    // manager they live in.
    result = CreateCommonManager(nullptr, &manager, object_);
    if (result != VELT_OK) return result;
    DetachUserVocabularies();
    ReleaseAndClear(&manager_);
    manager_ = manager;
    // OpenMdrInner has already checked the length. The path is stored before the file is opened
    // through the language object; if that fails, ReleaseLanguage empties it again.
    std::strcpy(mainPath_, path);
    // The morphology, its endings and the packers; the trigram model and the additional
    // information when the file has them.
    CVELT_IStorage* storage = nullptr;
    bool trigram = false, addInfo = false;
    // This open only finds out which optional sections exist. If it fails, both flags stay false
    // and the OpenFile call below decides the result.
    if (OpenFileStorage(path, &storage, VELT_OBJECT_CONTAINER_MODE) == VELT_OK && storage) {
        trigram = HasSection(storage, kTrigramSection);
        addInfo = HasSection(storage, kAddInfoContainer) || HasSection(storage, kAddInfoSection);
    }
    ReleaseAndClear(&storage);
    // Six entries hold the largest case: three fixed requests, two optional ones and the end mark.
    ComponentRequest list[6] = {
        {VELT_REQ_MORF, VELT_STORAGE_DICTIONARY, nullptr},
        {VELT_REQ_FLEX, VELT_STORAGE_DICTIONARY, nullptr},
        {VELT_REQ_PACK, VELT_STORAGE_WORKING, ""},
    };
    size_t requests = 3;
    if (trigram) list[requests++] = {VELT_REQ_TRIGRAM, VELT_STORAGE_DICTIONARY, kTrigramSection};
    if (addInfo) list[requests++] = {VELT_REQ_ADDINFO, VELT_STORAGE_DICTIONARY, kAddInfoSection};
    // The end mark goes right after the last request used. With additional information but no
    // trigram model, ADDINF takes index 3 and the end mark index 4.
    list[requests] = {VELT_REQ_END, 0, nullptr};
    result = object_->OpenFile(path, list);
    if (result != VELT_OK) return result;
    result = QueryCharClass(object_, &char_);
    if (result != VELT_OK) return result;
    return CreateCheck(nullptr, &check_, object_);
}

tagVELTErrorCode CVELT_Speller::OpenMdrInner(const char* path, const char* exclusionPath,
                                             int32_t createExclusion, uint16_t language,
                                             SpellMdrRecord* record) {
    if (!path || !record) return VELT_E_BAD_ARGUMENT;
    if (!PathFits(path) || !PathFits(exclusionPath)) return VELT_E_TOO_LONG;
    // The language is bound when no main dictionary is open. While one is, this block is passed
    // over and the call goes straight to adding the file to the main table.
    if (!mainPath_[0]) {
        uint16_t fileLanguage = 0xFFFF;
        const tagVELTErrorCode verified = VerifyMdrInner(path, 0xFFFF, &fileLanguage);
        // Memory running out says nothing about the file.
        if (verified == VELT_E_OUT_OF_MEMORY) return verified;
        if (verified != VELT_OK) return VELT_E_BAD_FILE;
        // The file's own language wins over the caller's. A request for 0x0809 on a 0x0409 file
        // opens as 0x0409, a request for 0x040C is refused, and a file without a language takes
        // the caller's.
        uint16_t chosen = language;
        if (HasLanguage(fileLanguage)) {
            if (HasLanguage(language) && PrimaryLangId(language) != PrimaryLangId(fileLanguage))
                return VELT_E_LANGUAGE;
            chosen = fileLanguage;
        }
        tagVELTErrorCode result = OpenLanguage(path, chosen);
        if (result != VELT_OK) return result;
        // User dictionaries registered before: checked against the new language, or opened now.
        for (uint64_t handle = 1; handle <= kExclusionHandle; ++handle) {
            tagDicSlot* slot = UserSlot(handle);
            if (!slot) continue;
            // BindLanguage has just detached the others, so a slot that still has its vocabulary
            // here is a word list. The rest are opened below through the new manager.
            if (slot->first) {
                if (slot->first->CheckLanguage(char_, 0) != VELT_OK) {
                    // A dictionary of another language is put away with its changes.
                    if (slot->first->Save(nullptr) == VELT_OK) {
                        // Reached only after a successful save. If the save fails, the vocabulary
                        // stays attached so its words are not lost; if it succeeds, the slot keeps
                        // its descriptor and CEnumDic passes over it.
                        ++slotsChanged_;
                        ReleaseAndClear(&slot->first);
                    }
                }
                continue;
            }
            DescriptorCopy copy(slot->descriptor);
            if (!copy.ok) continue;
            uint64_t given = handle;
            uint32_t readOnly = 0;
            // A dictionary that cannot be opened keeps its slot; the main open goes on.
            (void)OpenUdrFrom(&copy.d, 0, slot->kind, &given, &readOnly);
        }
    }
    CVELT_IStorage* storage = nullptr;
    tagVELTErrorCode result = OpenFileStorage(path, &storage, VELT_OBJECT_CONTAINER_MODE);
    if (result != VELT_OK) {
        ReleaseAndClear(&storage);
        return result;
    }
    // Every block in memory: a check then never reads the file (a seek and a read per lookup
    // cost a system call each, dearer still under Wine).
    CVELT_IVoc* vocs[2] = {};
    result = OpenDictionaryVocabularies(object_, storage, VELT_VOC_OPEN_PRELOAD, vocs);
    ReleaseAndClear(&storage);
    if (result == VELT_OK) {
        velt::tagVocDescriptor descriptor = {};
        descriptor.size = sizeof descriptor;
        descriptor.path = path;
        descriptor.type = velt::kVocTypeMorphological;
        descriptor.flags = velt::kVocBuiltByEngine;
        uint64_t handle = 0;
        // Handle 0 asks for the first free regular slot. Register copies the path text, so the
        // descriptor may point at the caller's string.
        result = Register(&main_, 0, false, infoflag::Morphological, vocs[0], vocs[1], &descriptor,
                          0, slotflag::Main, &handle);
        if (result == VELT_OK) {
            record->handle = handle;
            record->language = language_;
            record->exclusion = 0;
        }
    }
    // Register took its own references, so the local ones go on success and on failure alike.
    ReleaseAndClear(&vocs[0]);
    ReleaseAndClear(&vocs[1]);
    // The exclusion dictionary comes last and cannot undo the main open. If it fails,
    // record->exclusion keeps the 0 set above, which CloseMdr reads as nothing to close.
    if (result != VELT_OK || !exclusionPath || !exclusionPath[0]) return result;
    velt::tagVocDescriptor exclusion = {};
    exclusion.size = sizeof exclusion;
    exclusion.path = exclusionPath;
    exclusion.type = velt::kVocTypeWordList;
    exclusion.flags = velt::kVocBuiltByEngine;
    uint64_t handle = 0;
    uint32_t readOnly = 0;
    // Without its exclusion dictionary the main dictionary still serves.
    if (OpenUdrFrom(&exclusion, createExclusion, kUdrKindExclusion, &handle, &readOnly) == VELT_OK)
        record->exclusion = handle;
    return VELT_OK;
}

uint16_t CVELT_Speller::OpenMdr(const char* path, const char* exclusionPath,
                                int32_t createExclusion, int32_t /*cache: not used*/,
                                uint16_t language, SpellMdrRecord* record) {
    DictionariesChanged();
    return MapSpellResult(OpenMdrInner(path, exclusionPath, createExclusion, language, record),
                          spellop::OpenMdr);
}

uint16_t CVELT_Speller::CloseMdr(const SpellMdrRecord* record) {
    if (!record) return MapSpellResult(VELT_E_BAD_ARGUMENT, spellop::CloseMdr);
    DictionariesChanged();
    // A handle that names no slot in use is passed over, and the language is unloaded all the
    // same.
    if (tagDicSlot* slot = MainSlot(record->handle)) FreeSlot(slot);
    // An exclusion dictionary is never changed by the speller: nothing to save.
    if (record->exclusion != 0) (void)CloseUdrInner(record->exclusion, false);
    ReleaseTeach();
    // Without this reset, OpenLanguage would refuse a next main dictionary of another primary
    // language.
    language_ = 0xFFFF;
    ReleaseLanguage();
    // The built-in lists and the user word lists keep working through a manager of their own;
    // the other user dictionaries are opened again by the next main open.
    return MapSpellResult(UseManagerWithoutLanguage(), spellop::CloseMdr);
}

// ---- user dictionaries ----

tagVELTErrorCode CVELT_Speller::OpenUdrFrom(const velt::tagVocDescriptor* given, int32_t create,
                                            uint16_t kind, uint64_t* handle, uint32_t* readOnly) {
    // All user dictionary opens come through here. The kind and start flags settle the type, the
    // manager inspects the file, a missing one may be created, the vocabulary is opened if a main
    // dictionary allows it, and Register fills the slot. `*handle` is 0 for a new slot or names
    // the slot to refill, and it is written back only on success.
    if (!handle) return VELT_E_BAD_ARGUMENT;
    if (readOnly) *readOnly = 0;
    const bool builtIn = IsBuiltInHandle(*handle);
    velt::tagVocDescriptor descriptor = {};
    if (given) {
        if (!velt::CopyVocDescriptor(given, &descriptor)) return VELT_E_BAD_ARGUMENT;
    } else if (!builtIn) {
        return VELT_E_BAD_ARGUMENT;
    }
    // A built-in list needs no path; any other dictionary must have one that fits.
    if (!builtIn && (!descriptor.path || !PathFits(descriptor.path))) {
        return descriptor.path ? VELT_E_TOO_LONG : VELT_E_BAD_ARGUMENT;
    }
    if (!manager_) return VELT_E_NOT_AVAILABLE;

    // The probe kind survives the switch only for a user dictionary whose type neither the start
    // flags nor the descriptor settles. The file's own class then decides.
    int32_t managerKind = VELT_VOC_KIND_PROBE;
    uint32_t infoFlags = 0;
    uint32_t slotFlags = slotflag::User;
    switch (kind) {
    case kUdrKindExclusion:
        managerKind = VELT_VOC_KIND_LIST;
        descriptor.type = velt::kVocTypeWordList;
        infoFlags = infoflag::Exclusion;
        slotFlags |= slotflag::Exclusion;
        break;
    case kUdrKindChangeOnce:
        managerKind = VELT_VOC_KIND_LIST_TAB;
        descriptor.type = velt::kVocTypeWordList;
        infoFlags = infoflag::ChangeOnce;
        break;
    case kUdrKindChangeAlways:
        managerKind = VELT_VOC_KIND_LIST_SPACE;
        descriptor.type = velt::kVocTypeWordList;
        infoFlags = infoflag::ChangeAlways;
        break;
    case kUdrKindUser:
        // The order sets the precedence: a built-in handle or the word-list start flag first, then
        // the morphological start flag, and the descriptor's type last.
        if (builtIn || (start_.flags & kStartWordListUdr)) {
            managerKind = VELT_VOC_KIND_LIST;
            descriptor.type = velt::kVocTypeWordList;
        } else if (start_.flags & kStartMorphologicalUdr) {
            managerKind = VELT_VOC_KIND_USER;
            descriptor.type = velt::kVocTypeMorphological;
            infoFlags = infoflag::Morphological;
        } else if (descriptor.type == velt::kVocTypeWordList) {
            managerKind = VELT_VOC_KIND_LIST;
        } else if (descriptor.type == velt::kVocTypeMorphological) {
            managerKind = VELT_VOC_KIND_USER;
            infoFlags = infoflag::Morphological;
        }
        break;
    default:
        return VELT_E_BAD_ARGUMENT;
    }

    tagVocStatInfo info = {};
    bool missing = false;
    tagVocSpec vocSpec = {managerKind, VELT_STORAGE_WORKING, descriptor.path, descriptor.pathW};
    if (!builtIn) {
        const tagVELTErrorCode found = manager_->GetVocInfo(&vocSpec, &info);
        // Not an error yet: the file may be created below, or a later step reports it missing.
        if (found == VELT_E_NOT_FOUND)
            missing = true;
        else if (found != VELT_OK && found != VELT_E_NOTHING_TO_DO)
            return found;
        if (managerKind == VELT_VOC_KIND_PROBE) {
            if (info.infoClass == VELT_INFO_MORPHOLOGICAL) {
                managerKind = VELT_VOC_KIND_USER;
                descriptor.type = velt::kVocTypeMorphological;
                infoFlags |= infoflag::Morphological;
            } else {
                managerKind = VELT_VOC_KIND_LIST;
                descriptor.type = velt::kVocTypeWordList;
            }
            // The same record is used to create and open the file, so it has to carry the settled
            // kind rather than the probe.
            vocSpec.kind = managerKind;
        }
    }

    CVELT_IVoc* voc = nullptr;
    // A file is created only when it is missing, so an existing one is not overwritten. A built-in
    // list has no file to look for and is created whenever `create` is set.
    if (create && (builtIn || missing)) {
        tagVELTErrorCode result = manager_->CreateVocFile(&vocSpec, &voc);
        if (result != VELT_OK) {
            ReleaseAndClear(&voc);
            return result;
        }
        if (!builtIn) {
            if (char_) {
                // A new list takes the language when it can; one that keeps its own still serves.
                (void)voc->CheckLanguage(char_, 1);
            }
            // Saving writes the new dictionary out; the object is then dropped, and the code below
            // opens it like one that already existed. A built-in list skips this and is registered
            // as created.
            result = voc->Save(nullptr);
            ReleaseAndClear(&voc);
            if (result != VELT_OK) return result;
            missing = false;
        }
    }
    if (!builtIn) {
        // Without a main dictionary, a file is opened at once only when both start flags are set.
        // Otherwise the slot is registered with a descriptor and no vocabulary, and the next main
        // open fills it in.
        if (mainPath_[0] ||
            ((start_.flags & kStartNoTeach) && (start_.flags & kStartWordListUdr))) {
            // A word list's save merges its own changes into the file as another host may have
            // left it, so two hosts on one list keep each other's words.
            const int32_t mode =
                managerKind == VELT_VOC_KIND_USER ? VELT_OPEN_READ : VELT_OPEN_CACHED;
            const tagVELTErrorCode opened = manager_->OpenVoc(&vocSpec, &voc, mode);
            if (opened != VELT_OK && opened != VELT_E_NOTHING_TO_DO) {
                ReleaseAndClear(&voc);
                return opened;
            }
        } else if (missing) {
            return VELT_E_NOT_FOUND;
        }
    }
    uint64_t assigned = 0;
    // `voc` may be null here, for a dictionary waiting for its main one. The kind picks the extra
    // range for an exclusion dictionary, and a word count that is not positive is stored as 0.
    const tagVELTErrorCode result =
        Register(&user_, *handle, kind == kUdrKindExclusion, infoFlags, voc, nullptr, &descriptor,
                 info.wordCount > 0 ? static_cast<uint32_t>(info.wordCount) : 0,
                 slotFlags | (info.fileInfo.readOnly ? slotflag::ReadOnly : 0), &assigned);
    ReleaseAndClear(&voc);
    if (result != VELT_OK) return result;
    *handle = assigned;
    if (readOnly) *readOnly = info.fileInfo.readOnly ? 1 : 0;
    return VELT_OK;
}

uint16_t CVELT_Speller::OpenUdr(const char* path, int32_t create, uint16_t kind, uint64_t* handle,
                                uint32_t* readOnly, const char16_t* pathW) {
    if (!path || !handle) return MapSpellResult(VELT_E_BAD_ARGUMENT, spellop::OpenUdr);
    DictionariesChanged();
    if (!PathFits(path)) return MapSpellResult(VELT_E_TOO_LONG, spellop::OpenUdr);
    velt::tagVocDescriptor descriptor = {};
    descriptor.size = sizeof descriptor;
    descriptor.path = path;
    descriptor.pathW = pathW;
    // Leaves the type open, so the start flags or the file settle it in OpenUdrFrom.
    descriptor.type = velt::kVocTypeFromFile;
    descriptor.flags = velt::kVocBuiltByEngine;
    return MapSpellResult(OpenUdrFrom(&descriptor, create, kind, handle, readOnly),
                          spellop::OpenUdr);
}

// After a change to its file: the slot opened again from its own descriptor and kind, so an
// exclusion dictionary or a change list stays what it was.
tagVELTErrorCode CVELT_Speller::Reopen(uint64_t udr) {
    tagDicSlot* slot = UserSlot(udr);
    if (!slot) return VELT_E_UNKNOWN_UDR;
    DescriptorCopy copy(slot->descriptor);
    if (!copy.ok) return VELT_E_OUT_OF_MEMORY;
    // With the handle given and `create` 0, success refills the same slot. If the file is gone or
    // cannot be opened, Register is not reached and the slot keeps what it had.
    uint64_t given = udr;
    return OpenUdrFrom(&copy.d, 0, slot->kind, &given, nullptr);
}

tagVELTErrorCode CVELT_Speller::CloseUdrInner(uint64_t udr, bool save) {
    tagDicSlot* slot = UserSlot(udr);
    if (!slot) return VELT_E_UNKNOWN_UDR;
    // Only word lists with a file of their own are saved; the built-in lists go without a save.
    // CloseMdr passes `save` as false for the exclusion dictionary.
    if (save && slot->first && (slot->flags & slotflag::WordList) &&
        !(slot->flags & slotflag::BuiltIn)) {
        // A failed save keeps the slot and its changes: the host may try again.
        const tagVELTErrorCode saved = slot->first->Save(nullptr);
        if (saved != VELT_OK) return saved;
    }
    FreeSlot(slot);
    // `udr` is a copy, so it still holds the handle after FreeSlot has cleared the slot that
    // Terminate read it from.
    ForgetTaughtHandle(udr);
    return VELT_OK;
}

uint16_t CVELT_Speller::CloseUdr(uint64_t udr, int32_t /*force: a save is never skipped*/) {
    DictionariesChanged();
    return MapSpellResult(CloseUdrInner(udr, true), spellop::CloseUdr);
}

uint16_t CVELT_Speller::Terminate(int32_t force) {
    DictionariesChanged();
    tagVELTErrorCode failed = VELT_OK;
    if (user_.slots) {
        // Runs over the whole capacity to reach the built-in lists too. Their handles are not
        // index + 1, so the handle stored in the slot is used.
        for (uint64_t i = 0; i < user_.capacity; ++i) {
            tagDicSlot& slot = user_.slots[i];
            if (!InUse(slot)) continue;
            const tagVELTErrorCode closed = CloseUdrInner(slot.handle, true);
            if (closed != VELT_OK && failed == VELT_OK) failed = closed;
        }
    }
    // Without `force`, a failed save stops here: dictionaries that closed are gone, those that
    // failed stay open with their changes, and the main dictionaries and language are untouched,
    // so the host can call again. With `force`, the loop below drops the unsaved changes, and the
    // first error is still returned.
    if (failed != VELT_OK && !force) return MapSpellResult(failed, spellop::Terminate);
    for (tagDicTable* table : {&user_, &main_})
        for (uint64_t i = 0; table->slots && i < table->capacity; ++i)
            FreeSlot(&table->slots[i]);
    ReleaseTeach();
    ForgetTaughtHandle(0);
    language_ = 0xFFFF;
    ReleaseLanguage();
    // Comes after the slots are freed, because vocabularies opened by a manager live inside it. A
    // second call, such as the destructor's after the host's own, finds empty slots and null
    // pointers and does no harm.
    ReleaseAndClear(&manager_);
    return MapSpellResult(failed, spellop::Terminate);
}

// ---- the dictionaries of a request ----

CEnumDic::CEnumDic(CVELT_Speller* speller, uint64_t mainCount, uint64_t userCount,
                   const uint64_t* userList, int mode)
    : speller_(speller), mainCount_(mainCount), userCount_(userList ? userCount : 0),
      userList_(userList), mode_(mode) {
    // Keeps the speller alive for as long as the enumeration exists; the destructor gives the
    // reference back.
    speller_->AddRef();
}

CEnumDic::~CEnumDic() {
    speller_->Release();
}

// Walks three stages: the exclusion dictionary, the main dictionaries, then the handles in the
// request's user list. Free slots and slots without a vocabulary are stepped over. For teaching,
// the first two stages yield nothing and read-only user dictionaries are left out.
tagVELTErrorCode CEnumDic::Next(void* item, uint64_t* size) {
    if (!item || !size) return VELT_E_BAD_ARGUMENT;
    for (;;) {
        const tagDicSlot* slot = nullptr;
        if (stage_ == 0) {
            stage_ = 1;
            if (mode_ != kEnumTeach) slot = speller_->UserSlot(kExclusionHandle);
        } else if (stage_ == 1) {
            // Main dictionaries are taken by handle from 1 up to the request's count, so a count
            // of 3 tries handles 1, 2 and 3 and passes over a closed one. index_ then restarts at
            // 0 for the user list.
            if (mode_ == kEnumTeach || index_ >= mainCount_ || index_ >= kRegularSlots) {
                stage_ = 2;
                index_ = 0;
                continue;
            }
            slot = speller_->MainSlot(++index_);
        } else {
            if (index_ >= userCount_) {
                *size = 0;
                return VELT_E_END_OF_DATA;
            }
            const uint64_t handle = userList_[index_++];
            // The exclusion dictionary comes first, once.
            if (handle == kExclusionHandle && mode_ != kEnumTeach) continue;
            slot = speller_->UserSlot(handle);
            if (slot && mode_ == kEnumTeach && (slot->flags & slotflag::ReadOnly)) slot = nullptr;
        }
        // A registered dictionary may have no vocabulary, because it waits for a main open or was
        // put away for its language.
        if (!slot || !slot->first) continue;
        // A plain copy that takes no references: its pointers hold only while the slot is
        // unchanged. `item` must have room for a whole tagDicSlot, as `*size` is filled in and not
        // read.
        std::memcpy(item, slot, sizeof(tagDicSlot));
        *size = sizeof(tagDicSlot);
        return VELT_OK;
    }
}

// The enumeration runs forward once. To start over, a caller makes a new object, as MakeDicList
// does on each call.
tagVELTErrorCode CEnumDic::Skip(uint64_t) {
    return VELT_E_NOT_SUPPORTED;
}
tagVELTErrorCode CEnumDic::Reset() {
    return VELT_E_NOT_SUPPORTED;
}
tagVELTErrorCode CEnumDic::Clone(CVELT_IEnum** out) {
    if (out) *out = nullptr;
    return VELT_E_NOT_SUPPORTED;
}

// Turns the request's dictionaries into the list a check or suggestion works through, appending
// from `*count` on in the order CEnumDic yields them. With `keep`, a finished list is also stored
// in verifyList_ with what is needed to tell whether it still applies.
tagVELTErrorCode CVELT_Speller::MakeDicList(const SpellEngineInput* input, int mode,
                                            bool suggesting, bool keep, tagVocListEntry* list,
                                            uint64_t* count, bool* mainOnly, uint64_t* stamp) {
    const uint64_t userCount = input->userList ? input->userCount : 0;
    VerifyListMemo& kept = verifyList_;
    // Lives for this call only: on the stack, so a verify allocates nothing for it.
    VeltObject<CEnumDic> enumeration(this, input->mainCount, input->userCount, input->userList,
                                     mode);
    CEnumDic* dictionaries = &enumeration;
    tagVELTErrorCode result = VELT_OK;
    bool onlyMain = true;
    for (;;) {
        tagDicSlot slot = {};
        uint64_t size = sizeof slot;
        result = dictionaries->Next(&slot, &size);
        if (result == VELT_E_END_OF_DATA) {
            result = VELT_OK;
            break;
        }
        if (result != VELT_OK) break;
        // An exclusion dictionary carries the User flag too, so without the option it is left out
        // of suggestions along with the others.
        if (suggesting && (slot.flags & slotflag::User) && !(options_ & spellopt::SuggestFromUser))
            continue;
        const uint64_t needed = slot.second ? 2 : 1;
        // Room for both vocabularies is checked before either is added, so a dictionary never goes
        // in by half. With one place left, a dictionary that has a second vocabulary is refused.
        if (*count + needed > kDicListRoom) {
            result = VELT_E_BUFFER_TOO_SMALL;
            break;
        }
        if (slot.flags & slotflag::User) onlyMain = false;
        // The second vocabulary is placed ahead of the first.
        if (slot.second)
            list[(*count)++] = {slot.second, VELT_VOCLIST_MAY_STOP | VELT_VOCLIST_SELECT, 0};
        uint32_t flags = 0;
        if (slot.flags & slotflag::Morphological) flags |= VELT_VOCLIST_SELECT;
        if (slot.flags & slotflag::Exclusion) flags |= VELT_VOCLIST_REFUSAL;
        list[(*count)++] = {slot.first, flags, 0};
    }
    if (mainOnly) *mainOnly = onlyMain;
    // A list cut short by an error is not kept, and `*stamp` is then left unwritten.
    if (keep && result == VELT_OK) {
        // The kept entries are bare pointers without references, so they are good only while
        // slotsChanged_ still equals this value.
        kept.madeAt = slotsChanged_;
        kept.mainCount = input->mainCount;
        kept.userCount = userCount;
        if (userCount) std::memcpy(kept.users, input->userList, userCount * sizeof(uint64_t));
        std::memcpy(kept.list, list, *count * sizeof(tagVocListEntry));
        kept.count = *count;
        kept.mainOnly = onlyMain;
        // Each kept list gets a new number, so two lists can be told apart even when their counts
        // and handles are equal.
        kept.stamp = ++verifyListsMade_;
        if (stamp) *stamp = kept.stamp;
    }
    return result;
}
