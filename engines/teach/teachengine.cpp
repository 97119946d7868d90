/*
 * Runs a language teaching engine: it loads a main dictionary with its language components, keeps
 * user dictionaries in numbered slots, analyses words and writes chosen ones back to a user
 * dictionary. The first OpenMdr builds the rules, the language object and its components, which
 * the checks, word sets and writer then share until CloseMdr or Terminate drops them. ExplainWord
 * leaves its result in wordSet_, and Filtrate, GetWordInfo, AddUdr and DelUdr address items of
 * that set, so they need an earlier ExplainWord. Inner methods answer with core codes, which the
 * public ones narrow through MapTeachCode.
 */
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/faultseam.h"
#include "base/langid.h"
#include "engines/teach/teachobject.h"
#include "engines/teach/teachsynth.h"
#include "engines/teach/teachenum.h"
#include "engines/teach/teachwordset.h"
#include "store/charclass/charclass.h"
#include "morph/check.h"
#include "morph/morftables.h"
#include "morph/template.h"
#include "store/dicsections.h"
#include "store/container/storage.h"
#include "store/vocabulary.h"
#include "store/vocmanager.h"
#include "store/vocmodify.h"

namespace {

// Shared by the engines of the process, not held per engine. While no runner is installed,
// RunDialog answers VELT_E_NO_INTERFACE.
TeachDialogRunner g_runner = nullptr;
// Without a platform, OpenComponents skips loading settings. CloseComponents hands the same
// pointer to ReleaseTeachSettings, so the platform must still be alive when an engine closes.
TeachSettingsPlatform* g_settingsPlatform = nullptr;

// Core codes of the slot operations that the core does not name.
constexpr tagVELTErrorCode kNoSuchSlot = static_cast<tagVELTErrorCode>(8);
constexpr tagVELTErrorCode kNoMainSlot = static_cast<tagVELTErrorCode>(12);
constexpr tagVELTErrorCode kNoUserSlot = static_cast<tagVELTErrorCode>(73);

constexpr uint16_t kVersion[5] = {0x0100, 17, 1024, 256, 128};
// Room in the entry arrays the checks keep on the stack. It goes into AnalyseWordRequest as the
// capacity, and the same variable is then used as the number of entries found.
constexpr uint32_t kCheckEntries = 22;
constexpr VELT_IID kComponentInverse = VELT_CID_INVERSE_VOC;

// The row with langId 0 ends the table: FindRow and CopyFactory stop there, so a new language must
// go before it.
const TeachFactoryRow kBuiltIn[] = {
    {9, CreateTeachCustomEng},  {12, CreateTeachCustomFra}, {7, CreateTeachCustomDeu},
    {16, CreateTeachCustomIta}, {22, CreateTeachCustomPrt}, {25, CreateTeachCustomRus},
    {10, CreateTeachCustomEsp}, {34, CreateTeachCustomUkr}, {0, nullptr},
};

uint16_t Primary(uint32_t langId) {
    return PrimaryLangId(static_cast<uint16_t>(langId));
}

// Gives a bare primary language its default sublanguage: 9 becomes 9 + 0x400 = 0x409. Zero means
// no language chosen and must stay zero, and ids from 1024 up already carry a sublanguage, so both
// pass unchanged.
uint16_t WithSublanguage(uint16_t langId) {
    return langId != 0 && langId < 1024 ? static_cast<uint16_t>(langId + 0x400) : langId;
}

// Compares primary languages on both sides, so 0x409 finds the row written as 9. A null table
// gives null, and the first matching row wins. The result points into the table, so it lives only
// as long as the table does.
const TeachFactoryRow* FindRow(const TeachFactoryRow* table, uint16_t langId) {
    for (; table && table->langId != 0; ++table)
        if (Primary(table->langId) == Primary(langId)) return table;
    return nullptr;
}

// Strictly less, because the kTeachPathSize buffers must also hold the closing zero. The strcpy
// calls into such buffers rely on this test having passed first.
bool PathFits(const char* path) {
    return std::strlen(path) < kTeachPathSize;
}

// Fetches one component and leaves its reference with the caller. An OK answer with a null pointer
// is turned into VELT_E_NO_INTERFACE, so success means a usable object. On failure out is
// untouched; on success it is overwritten without a release, so it must hold nothing beforehand.
template <class T> tagVELTErrorCode QueryComponent(CVELT_IUnknown* object, VELT_IID id, T** out) {
    void* given = nullptr;
    const tagVELTErrorCode result = object->QueryInterface(id, &given);
    if (result != VELT_OK) return result;
    if (!given) return VELT_E_NO_INTERFACE;
    *out = static_cast<T*>(static_cast<CVELT_IUnknown*>(given));
    // The void pointer is read back as CVELT_IUnknown before the downcast, because a void pointer
    // must be cast to the type it was stored as before the base offset can be applied.
    return VELT_OK;
}

// The articles of the entries the writer sends, freed in every case.
struct ArticleList {
    _VELT_Article* items = nullptr;
    int32_t count = 0;
    ~ArticleList() { std::free(items); }
    // Meant for one call per list, since a second would lose the first block. The articles start
    // zeroed, and count stays 0 when the memory is refused, so a loop over the list then does
    // nothing.
    bool Allocate(int32_t n) {
        items = static_cast<_VELT_Article*>(
            faultseam::Calloc(static_cast<size_t>(n), sizeof(_VELT_Article)));
        count = items ? n : 0;
        return items != nullptr;
    }
};

} // namespace

void SetTeachDialogRunner(TeachDialogRunner runner) {
    g_runner = runner;
}

void SetTeachSettingsPlatform(TeachSettingsPlatform* platform) {
    g_settingsPlatform = platform;
}

// The same core code can mean different things by operation: VELT_E_NOT_FOUND is
// kTeachMainNotFound from OpenMdr, kTeachUserNotFound from OpenUdr and plain kTeachFailed from
// AddUdr. Likewise VELT_E_STOPPED counts as a cancel only for AddDlg; from DelDlg it is a failure.
uint16_t MapTeachCode(tagVELTErrorCode code, uint32_t operation) {
    if (code == VELT_OK) return kTeachOk;
    if (operation == teachop::OpenMdr && code == VELT_E_NOT_FOUND) return kTeachMainNotFound;
    if (operation == teachop::OpenUdr && code == VELT_E_NOT_FOUND) return kTeachUserNotFound;
    if (operation == teachop::AddDlg && code == VELT_E_STOPPED) return kTeachCancelled;
    return kTeachFailed;
}

const TeachFactoryRow* BuiltInTeachFactory() {
    return kBuiltIn;
}

// ---- creation and life ----

CVELT_Teach::CVELT_Teach(CVELT_IUnknown* outer) : CVELT_ITeach(outer) {}

// Repeating DoTerminate after Release has run it does no harm, as the pointers are already
// cleared. The factory copy is freed here and not in DoTerminate, because a terminated engine can
// open a dictionary again and needs the table for it.
CVELT_Teach::~CVELT_Teach() {
    DoTerminate();
    std::free(factory_);
}

uint32_t CVELT_Teach::Release() {
    // Nothing stays open past the engine: the last release closes what Terminate would.
    if (RefCount() == 1) DoTerminate();
    // The base call may destroy the object, so no member can be touched after it; that is why the
    // closing comes first.
    return CVELT_ITeach::Release();
}

// Gives the engine its own table, so the caller's may go away. The count starts at 1 for the end
// row: eight languages take nine rows, eight are copied, and the ninth stays zeroed and ends the
// table. A null table yields the end row alone, and then no language is found.
tagVELTErrorCode CVELT_Teach::CopyFactory(const TeachFactoryRow* table) {
    size_t rows = 1;
    for (const TeachFactoryRow* row = table; row && row->langId != 0; ++row)
        ++rows;
    factory_ = static_cast<TeachFactoryRow*>(faultseam::Calloc(rows, sizeof(TeachFactoryRow)));
    if (!factory_) return VELT_E_OUT_OF_MEMORY;
    if (table) std::memcpy(factory_, table, (rows - 1) * sizeof(TeachFactoryRow));
    return VELT_OK;
}

// 0xFFFF is a second way to say no language; storing it as 0 lets the other methods test for zero
// alone.
void CVELT_Teach::SetLanguages(uint16_t langId, uint16_t uiLangId, uint16_t termLangId) {
    langId_ = langId == 0xFFFF ? 0 : langId;
    uiLangId_ = uiLangId == 0xFFFF ? 0 : uiLangId;
    termLangId_ = termLangId == 0xFFFF ? 0 : termLangId;
}

// Builds an engine for the languages in the given table. A failure releases the half-made engine
// and leaves *out null, so the caller has nothing to clean up.
tagVELTErrorCode CreateTeachEngineWith(CVELT_IUnknown* outer, CVELT_ITeach** out, uint16_t langId,
                                       uint16_t uiLangId, const void* initRecord,
                                       const TeachFactoryRow* table) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    CVELT_Teach* engine = new (std::nothrow) VeltObject<CVELT_Teach>(outer);
    if (!engine) return VELT_E_OUT_OF_MEMORY;
    if (!engine->userSlots_.Allocate(kTeachUserSlots) ||
        !engine->mainSlots_.Allocate(kTeachMainSlots) || engine->CopyFactory(table) != VELT_OK) {
        engine->Release();
        return VELT_E_OUT_OF_MEMORY;
    }
    // Refuses an unknown language at once instead of at the first open. Zero is let through: the
    // language is then taken from the caller of the first OpenMdr.
    if (langId != 0 && !FindRow(engine->factory_, langId)) {
        engine->Release();
        return VELT_E_NO_INTERFACE;
    }
    uint16_t term = 0;
    // The record begins with its own size in bytes. The term language is two bytes at offset 8, so
    // it is read only when the size reaches 8 + 2 = 10; a shorter record leaves it 0. memcpy is
    // used since the record need not be aligned.
    if (initRecord) {
        uint32_t size = 0;
        std::memcpy(&size, initRecord, sizeof size);
        if (size >= 10) std::memcpy(&term, static_cast<const uint8_t*>(initRecord) + 8, 2);
    }
    engine->SetLanguages(WithSublanguage(langId), WithSublanguage(uiLangId), term);
    *out = engine;
    return VELT_OK;
}

tagVELTErrorCode CreateTeachEngine(CVELT_IUnknown* outer, CVELT_ITeach** out, uint16_t langId,
                                   uint16_t uiLangId, const void* initRecord) {
    return CreateTeachEngineWith(outer, out, langId, uiLangId, initRecord, kBuiltIn);
}

// Asks in a fixed order: the common ids, the engine itself, its two fonts, and last the language
// object, whose answer is passed on as it is.
tagVELTErrorCode CVELT_Teach::QueryInterface(VELT_IID id, void** out) {
    tagVELTErrorCode answered;
    if (QueryAnswered(id, out, &answered)) return answered;
    if (id == VELT_IID_SELF) return GiveSelf(static_cast<CVELT_ITeach*>(this), out);
    if (id == VELT_IID_TEACH_WORD_FONT || id == VELT_IID_TEACH_UI_FONT) {
        CVELT_IUnknown* font =
            id == VELT_IID_TEACH_WORD_FONT ? settings_.wordFont : settings_.uiFont;
        *out = AddRefed(font);
        return VELT_OK;
    }
    // The language object exists only while a main dictionary's components are loaded, so before
    // that its interfaces are reported as not supported.
    if (!language_) return VELT_E_NO_INTERFACE;
    return language_->QueryInterface(id, out);
}

tagVELTErrorCode CVELT_Teach::GetVersion(uint16_t version[5]) {
    if (version) std::memcpy(version, kVersion, sizeof kVersion);
    return VELT_OK;
}

// Prepares the engine for user dictionaries before a main one is open: OpenUserDictionary needs a
// manager, and this one is made without a language object. OpenComponents later replaces it with a
// manager tied to the language.
uint16_t CVELT_Teach::Init(uint64_t, const uint8_t special[10]) {
    std::memset(special_, 0, sizeof special_);
    if (special) std::memcpy(special_, special, sizeof special_);
    // Lays the ten caller bytes out for the core: byte 0 stays, bytes 2 to 6 keep their places,
    // and bytes 8 and 9 move to 10 and 11. Bytes 1 and 7 are not carried over, and the rest stays
    // zero.
    std::memset(coreSpecial_, 0, sizeof coreSpecial_);
    coreSpecial_[0] = special_[0];
    std::memcpy(coreSpecial_ + 2, special_ + 2, 5);
    coreSpecial_[10] = special_[8];
    coreSpecial_[11] = special_[9];
    CVELT_IVocManager* manager = nullptr;
    const tagVELTErrorCode result = CreateCommonManager(nullptr, &manager, nullptr);
    ReleaseAndClear(&manager_);
    manager_ = manager;
    return MapTeachCode(result, teachop::Init);
}

// The slots let go of their vocabularies first, then the components close. The language object
// must go last, because CloseComponents still calls Close on it and would skip that if the pointer
// were already null. Running this twice is harmless.
void CVELT_Teach::DoTerminate() {
    userSlots_.DetachAllSlots();
    mainSlots_.DetachAllSlots();
    CloseComponents();
    ReleaseAndClear(&manager_);
    ReleaseAndClear(&language_);
}

uint16_t CVELT_Teach::Terminate(uint64_t) {
    DoTerminate();
    return MapTeachCode(VELT_OK, teachop::Terminate);
}

// ---- components ----

tagVELTErrorCode CVELT_Teach::OpenComponents(const char* path, uint16_t langId) {
    // An engine without a language takes the caller's, so 9 is kept as 0x409. CloseComponents sets
    // langId_ back to 0, so this applies again to the first open after a close.
    if (langId_ == 0) langId_ = WithSublanguage(langId == 0xFFFF ? 0 : langId);
    // A caller who names a language must agree with the engine's, but only in the primary
    // language; 0 and 0xFFFF mean the caller does not mind.
    if (langId != 0 && langId != 0xFFFF && Primary(langId) != Primary(langId_))
        return VELT_E_LANGUAGE;
    if (g_settingsPlatform) {
        // The languages given at creation go in before the load, so LoadTeachSettings sees them;
        // whatever nonzero values it leaves are then taken back as the engine's own.
        if (uiLangId_) settings_.uiLangId = uiLangId_;
        if (termLangId_) settings_.termLangId = termLangId_;
        char dictionary[kTeachPathSize] = {};
        const tagVELTErrorCode loaded =
            LoadTeachSettings(&settings_, g_settingsPlatform, langId_, path, dictionary);
        if (loaded != VELT_OK) return loaded;
        if (settings_.uiLangId) uiLangId_ = settings_.uiLangId;
        if (settings_.termLangId) termLangId_ = settings_.termLangId;
    }
    const TeachFactoryRow* row = FindRow(factory_, langId_);
    if (!row || !row->creator) return VELT_E_NO_INTERFACE;
    // New objects are built in a local first and replace the member only when they are good, so
    // the old one is not lost to a failed creation. The rules come first because they make the
    // language object.
    CTeach_ICustom* rules = nullptr;
    tagVELTErrorCode result = row->creator(nullptr, &rules, langId_, termLangId_);
    if (result != VELT_OK) return result;
    if (!rules) return VELT_E_NO_INTERFACE;
    ReleaseAndClear(&rules_);
    rules_ = rules;
    CVELT_Object* language = nullptr;
    result = rules_->CreateLanguageObject(nullptr, &language);
    if (result != VELT_OK) return result;
    if (!language) return VELT_E_NO_INTERFACE;
    ReleaseAndClear(&language_);
    language_ = language;
    // Takes the place of the manager from Init: this one knows the language object, which the
    // dictionaries opened from now on need.
    CVELT_IVocManager* manager = nullptr;
    result = CreateCommonManager(nullptr, &manager, language_);
    if (result != VELT_OK) return result;
    ReleaseAndClear(&manager_);
    manager_ = manager;
    // A filled mainPath_ is the mark that the components are loaded; OpenMdrInner and
    // OpenUserDictionary both test it. It is set before the remaining steps, so a failure below
    // must be followed by CloseComponents, which clears it. The caller has already checked the
    // length.
    std::strcpy(mainPath_, path);

    CVELT_IStorage* storage = nullptr;
    // Opened here just to see which sections exist, and let go again before the language object
    // opens the same path. A VELT_E_NOT_FOUND from this call is passed on unchanged and becomes
    // kTeachMainNotFound.
    result = OpenFileStorage(path, &storage, VELT_OBJECT_CONTAINER_MODE);
    if (result != VELT_OK || !storage) {
        ReleaseAndClear(&storage);
        return result != VELT_OK ? result : VELT_E_NOT_AVAILABLE;
    }
    const bool addInfo = HasSection(storage, "ADDINFO") || HasSection(storage, "ADDINF");
    ReleaseAndClear(&storage);
    // The trigram model, the inverse vocabulary and the class alternatives are what the teach
    // checks and the synthesis need beyond the speller's morphology.
    ComponentRequest list[8] = {
        {VELT_REQ_MORF, VELT_STORAGE_DICTIONARY, nullptr},
        {VELT_REQ_FLEX, VELT_STORAGE_DICTIONARY, nullptr},
        {VELT_REQ_PACK, VELT_STORAGE_WORKING, ""},
        {VELT_REQ_TRIGRAM, VELT_STORAGE_DICTIONARY, nullptr},
        {VELT_REQ_INVERSE_VOC, VELT_STORAGE_DICTIONARY, nullptr},
        {VELT_REQ_CLSALT, VELT_STORAGE_DICTIONARY, nullptr},
    };
    // Counts the six fixed requests above. With the optional ADDINFO at index 6 and the end mark
    // at index 7, the array of eight is exactly full, so one more request needs a larger array.
    size_t requests = 6;
    if (addInfo) list[requests++] = {VELT_REQ_ADDINFO, VELT_STORAGE_DICTIONARY, nullptr};
    list[requests] = {VELT_REQ_END, 0, nullptr};
    result = language_->OpenFile(path, list);
    // The file is there: a section it lacks is no missing dictionary.
    if (result == VELT_E_NOT_FOUND) return VELT_E_NOT_AVAILABLE;
    if (result != VELT_OK) return result;
    // The chain stops at the first component that is missing. Those already fetched stay in their
    // members, and CloseComponents releases them when the caller sees the error.
    if ((result = QueryComponent(language_, VELT_CID_TRIGRAM, &trigram_)) != VELT_OK ||
        (result = QueryComponent(language_, VELT_CID_CHAR, &chars_)) != VELT_OK ||
        (result = QueryComponent(language_, VELT_CID_CLSALT, &clsalt_)) != VELT_OK ||
        (result = QueryComponent(language_, VELT_CID_FLEX, &flex_)) != VELT_OK ||
        (result = QueryComponent(language_, VELT_CID_MORF, &morf_)) != VELT_OK ||
        (result = QueryComponent(language_, kComponentInverse, &inverse_)) != VELT_OK ||
        (result = QueryComponent(language_, VELT_CID_NEW_TEMPLATE, &template_)) != VELT_OK)
        return result;
    (void)template_->SelectLabelLanguage(termLangId_);
    result = CreateCheck(nullptr, &check_, language_);
    if (result != VELT_OK) return result;
    // Comes last because the rules work with the morphology and the character component, which
    // exist only once the file is open and queried.
    return rules_->SetMorphology(morf_, chars_);
}

// Copes with a half-finished open, as members not yet set are null. The user interface and term
// languages survive, the dictionary language does not. The language object is closed but still
// held, so callers release it themselves afterwards.
void CVELT_Teach::CloseComponents() {
    (void)ReleaseTeachSettings(&settings_, g_settingsPlatform);
    settings_.helpPath[0] = 0;
    ReleaseAndClear(&trigram_);
    ReleaseAndClear(&chars_);
    ReleaseAndClear(&check_);
    ReleaseAndClear(&clsalt_);
    ReleaseAndClear(&flex_);
    ReleaseAndClear(&morf_);
    ReleaseAndClear(&inverse_);
    ReleaseAndClear(&template_);
    ReleaseAndClear(&rules_);
    // The walks and the word set were built from the components above and go with them: after a
    // close Filtrate answers VELT_E_NOT_AVAILABLE, and a next-lemma call reports the end.
    ReleaseAndClear(&hypotheses_);
    ReleaseAndClear(&readings_);
    ReleaseAndClear(&wordSet_);
    if (language_) (void)language_->Close();
    mainPath_[0] = 0;
    langId_ = 0;
}

// ---- main dictionaries ----

tagVELTErrorCode CVELT_Teach::OpenMdrInner(const char* path, uint16_t* langId, uint32_t* id) {
    // Cleared before the other arguments are checked, so a refused call still leaves id at 0.
    if (id) *id = 0;
    if (!path || !langId || !id) return VELT_E_BAD_ARGUMENT;
    // A cut path would name another file.
    if (!PathFits(path)) return VELT_E_TOO_LONG;
    // Only the first open loads the components. A later one attaches a further pair of
    // vocabularies to the same language, and the langId passed in is then not looked at, just
    // overwritten with the engine's.
    if (!mainPath_[0]) {
        const tagVELTErrorCode opened = OpenComponents(path, *langId);
        if (opened != VELT_OK) {
            // Nothing half-open stays behind: the next open starts afresh.
            CloseComponents();
            ReleaseAndClear(&language_);
            return opened;
        }
        // User dictionaries opened before the main one were only recorded, with no object in their
        // slot; they are opened now. The work is done on a copy, because OpenUserDictionary
        // changes the descriptor and attaches to the slot again. Passing the slot's own number
        // keeps the id its caller already holds.
        for (uint32_t user = 1; user <= kTeachUserSlots; ++user) {
            const tagTeachDicSlot* slot = userSlots_.UsedSlot(user);
            if (!slot || slot->object) continue;
            TeachSlotCopy copy;
            if (!userSlots_.CopySlot(user, &copy)) continue;
            uint32_t given = user;
            // A recorded dictionary that cannot be opened keeps its record.
            (void)OpenUserDictionary(&copy.slot.descriptor, &given);
        }
    }
    // A failure from here on leaves the components loaded, so the next OpenMdr goes straight to
    // this step.
    CVELT_IStorage* storage = nullptr;
    tagVELTErrorCode result = OpenFileStorage(path, &storage, VELT_OBJECT_CONTAINER_MODE);
    if (result != VELT_OK) {
        ReleaseAndClear(&storage);
        return result;
    }
    CVELT_IVoc* vocs[2] = {};
    result = OpenDictionaryVocabularies(language_, storage, VELT_VOC_OPEN_PRELOAD, vocs);
    ReleaseAndClear(&storage);
    // Slot 0 asks for no particular slot, and the number returned is the id. A return of 0 means
    // none could be given and becomes kNoMainSlot.
    if (result == VELT_OK) {
        const uint32_t used =
            mainSlots_.AttachSlot(0, vocs[0], vocs[1], nullptr, kTeachSlotMainBase);
        if (used == 0) result = kNoMainSlot;
        *id = used;
        *langId = langId_;
    }
    // The local references are dropped on success and on failure alike; after a success the slot
    // alone keeps the vocabularies open.
    ReleaseAndClear(&vocs[0]);
    ReleaseAndClear(&vocs[1]);
    return result;
}

uint16_t CVELT_Teach::OpenMdr(const char* path, uint16_t* langId, uint32_t* id) {
    return MapTeachCode(OpenMdrInner(path, langId, id), teachop::OpenMdr);
}

// Closing a main dictionary also closes the components and drops the manager, whatever the id.
// Until Init or a new OpenMdr makes another manager, OpenUdr answers with a failure.
uint16_t CVELT_Teach::CloseMdr(uint32_t id) {
    mainSlots_.DetachSlot(id);
    CloseComponents();
    ReleaseAndClear(&manager_);
    ReleaseAndClear(&language_);
    return MapTeachCode(VELT_OK, teachop::CloseMdr);
}

// ---- user dictionaries ----

tagVELTErrorCode CVELT_Teach::OpenUserDictionary(velt::tagVocDescriptor* descriptor, uint32_t* id) {
    // Opens or records one user dictionary. On entry id names the wanted slot, as when a slot is
    // re-opened under its own number; on success it holds the slot used.
    if (!descriptor || !id) return VELT_E_BAD_ARGUMENT;
    if (!manager_) return VELT_E_NOT_AVAILABLE;
    if (!descriptor->path) {
        *id = 0;
        return VELT_E_BAD_ARGUMENT;
    }
    if (!PathFits(descriptor->path)) {
        *id = 0;
        return VELT_E_TOO_LONG;
    }
    // A descriptor with neither of the two known types is probed: GetVocInfo looks at the
    // dictionary and reports its class, which settles the kind below.
    int32_t kind = descriptor->type == velt::kVocTypeMorphological ? VELT_VOC_KIND_USER
                   : descriptor->type == velt::kVocTypeWordList    ? VELT_VOC_KIND_LIST
                                                                   : VELT_VOC_KIND_PROBE;
    tagVocSpec request = {kind, VELT_CID_WORKING_STORAGE, descriptor->path, nullptr};
    tagVocStatInfo info = {};
    info.infoClass = static_cast<int32_t>(descriptor->type);
    tagVELTErrorCode result = manager_->GetVocInfo(&request, &info);
    // VELT_E_NOTHING_TO_DO is not treated as a failure, here or when the vocabulary is opened.
    if (result != VELT_OK && result != VELT_E_NOTHING_TO_DO) {
        *id = 0;
        return result;
    }
    // Something other than a morphological dictionary is taken as a word list. The request is
    // corrected too, because OpenVoc uses it next.
    if (kind == VELT_VOC_KIND_PROBE) {
        kind = info.infoClass == VELT_INFO_MORPHOLOGICAL ? VELT_VOC_KIND_USER : VELT_VOC_KIND_LIST;
        request.kind = kind;
    }
    CVELT_IVoc* voc = nullptr;
    // Without a main dictionary voc stays null and the slot records just the descriptor;
    // OpenMdrInner looks for exactly such slots. Morphological dictionaries are opened for reading
    // and word lists for changing.
    if (mainPath_[0]) {
        const int32_t mode = kind == VELT_VOC_KIND_USER ? VELT_OPEN_READ : VELT_OPEN_CHANGE;
        result = manager_->OpenVoc(&request, &voc, mode);
        if (result != VELT_OK && result != VELT_E_NOTHING_TO_DO) {
            ReleaseAndClear(&voc);
            *id = 0;
            return result;
        }
    }
    // The kind that was settled goes back into the descriptor before the slot gets it, so a later
    // re-opening from the slot's record has no need to probe.
    descriptor->type =
        kind == VELT_VOC_KIND_USER ? velt::kVocTypeMorphological : velt::kVocTypeWordList;
    const uint32_t used = userSlots_.AttachSlot(*id, voc, nullptr, descriptor, kTeachSlotUserBase);
    ReleaseAndClear(&voc);
    *id = used;
    return used ? VELT_OK : kNoUserSlot;
}

// Accepts two forms of reference: a path as plain text, or a small record that points to a
// descriptor. Both end as a local descriptor for OpenUserDictionary, so the caller's own is not
// changed.
tagVELTErrorCode CVELT_Teach::OpenUdrInner(const void* reference, uint32_t* id) {
    if (!reference || !id) return VELT_E_BAD_ARGUMENT;
    velt::tagVocDescriptor descriptor = {};
    char path[kTeachPathSize] = {};
    const uint8_t* bytes = static_cast<const uint8_t*>(reference);
    const velt::tagVocDescriptor* given = nullptr;
    // The record is known by a colon and three zero bytes, with the descriptor's address at offset
    // 8. A path longer than one character cannot match, since its second byte is not zero.
    if (std::memcmp(bytes, ":\0\0\0", 4) == 0) std::memcpy(&given, bytes + 8, sizeof given);
    if (given) {
        uint32_t size = 0;
        std::memcpy(&size, given, sizeof size);
        // Whole fields only: a size that ends inside a pointer would leave half a pointer.
        size_t copied = std::min<size_t>(size, sizeof descriptor);
        // Before the offset of type a size is rounded down to a multiple of 8, from there on to a
        // multiple of 4, so a size of 12 in the first part copies 8 bytes. Fields that are not
        // copied keep the zeros from the initialiser, and a record larger than the descriptor is
        // cut to its size.
        copied &= copied < offsetof(velt::tagVocDescriptor, type) ? ~size_t{7} : ~size_t{3};
        std::memcpy(&descriptor, given, copied);
        descriptor.size = sizeof descriptor;
        // Also catches a record too short to reach its path, which was then left null.
        if (!descriptor.path) return VELT_E_BAD_ARGUMENT;
    } else {
        const char* text = static_cast<const char*>(reference);
        if (!PathFits(text)) return VELT_E_TOO_LONG;
        std::strcpy(path, text);
        descriptor.size = sizeof descriptor;
        // Points into this call's stack, so whoever keeps the descriptor must copy the text and
        // not the pointer.
        descriptor.path = path;
        // Text alone says nothing about the kind of dictionary, so this type sends
        // OpenUserDictionary to probe the file.
        descriptor.type = velt::kVocTypeFromFile;
        descriptor.flags = velt::kVocBuiltByEngine;
    }
    return OpenUserDictionary(&descriptor, id);
}

uint16_t CVELT_Teach::OpenUdr(const void* reference, uint32_t* id, uint32_t) {
    return MapTeachCode(OpenUdrInner(reference, id), teachop::OpenUdr);
}

uint16_t CVELT_Teach::CloseUdr(uint32_t id) {
    const tagTeachDicSlot* slot = userSlots_.UsedSlot(id);
    // Read before the slot is detached, because the flags go with it. The flag is set by Write
    // when a change did not reach the dictionary.
    const bool unsaved = slot && (slot->flags & kTeachSlotUnsaved);
    // An unknown slot and an unsaved change both reach the caller as kTeachFailed, although in the
    // second case the slot has been closed.
    if (!userSlots_.DetachSlot(id)) return MapTeachCode(kNoSuchSlot, teachop::CloseUdr);
    // The slot goes either way; its caller hears that a change asked of it was never saved.
    return MapTeachCode(unsaved ? VELT_E_READ_WRITE : VELT_OK, teachop::CloseUdr);
}

// ---- options ----

uint16_t CVELT_Teach::SetOptions(uint64_t) {
    return 0;
}
uint16_t CVELT_Teach::GetOptions(uint64_t) {
    return 0;
}
uint16_t CVELT_Teach::OptionsDlg(uint64_t, uint64_t, uint64_t) {
    return 0;
}
uint16_t CVELT_Teach::GetParadigmStruct() {
    return 0;
}
uint16_t CVELT_Teach::GetPartsOfSpeechStruct() {
    return 0;
}
// Returns the flags just stored, not the ones they replaced.
uint32_t CVELT_Teach::SetDialogFlags(uint32_t flags) {
    dialogFlags_ = flags;
    return dialogFlags_;
}

// ---- checks ----

tagVELTErrorCode CVELT_Teach::CheckWord(const tagTeachWordRequest* request,
                                        tagTeachWordInfo* info) {
    // Clears the answer first, so a failure leaves no old result in it. A word that is not
    // recognised is no error: the call succeeds and only the status says so.
    ClearTeachWordInfo(info);
    if (!check_) return VELT_E_NOT_AVAILABLE;
    tagTeachWordAnalysis analysis;
    tagTeachDicEntry entries[kCheckEntries];
    // Capacity going in, number of entries coming out; CheckByArticles must get the second.
    uint64_t count = kCheckEntries;
    tagVELTErrorCode result = AnalyseWordRequest(this, request, &analysis, entries, &count);
    if (result != VELT_OK) return result;
    uint32_t flags = 0;
    std::memcpy(&flags, analysis.characterProperties + 4, sizeof flags);
    uint32_t verdict = 0;
    result = check_->CheckByArticles(entries, count, analysis.word, flags, &verdict);
    if (result != VELT_OK) return result;
    if (!(verdict & VELT_CHECK_CORRECT)) info->status = kTeachStatusUnknown;
    return VELT_OK;
}

uint16_t CVELT_Teach::Check(uint32_t mode, const tagTeachWordRequest* request,
                            tagTeachWordInfo* info) {
    // A mode out of range returns 0 and leaves info as it was.
    if (mode > 4) return 0;
    // Without an info there is nowhere to answer.
    if (!info) return MapTeachCode(VELT_E_BAD_ARGUMENT, teachop::Check);
    if (mode == 0) return MapTeachCode(CheckWord(request, info), teachop::Check);
    return MapTeachCode(CheckLemmas(mode, request, info), teachop::Check);
}

// Modes 1 and 2 walk the lemma hypotheses, 3 and 4 the dictionary readings.
tagVELTErrorCode CVELT_Teach::CheckLemmas(uint32_t mode, const tagTeachWordRequest* request,
                                          tagTeachWordInfo* info) {
    // Hands out one lemma per call. Modes 1 and 3 analyse the word, build an enumerator and give
    // its first lemma; modes 2 and 4 go on with the enumerator kept in the engine and do not look
    // at the request.
    ClearTeachWordInfo(info);
    const bool hypotheses = mode <= 2;
    const uint32_t endStatus = hypotheses ? 3 : 4;
    if (mode == 1 || mode == 3) {
        // The old walk is dropped before anything can fail, so after an unsuccessful start a next
        // call reports the end and not lemmas of an earlier word.
        if (hypotheses)
            ReleaseAndClear(&hypotheses_);
        else
            ReleaseAndClear(&readings_);
        if (!check_ || !morf_ || !rules_) return VELT_E_NOT_AVAILABLE;
        tagTeachWordAnalysis analysis;
        tagTeachDicEntry entries[kCheckEntries];
        uint64_t count = kCheckEntries;
        tagVELTErrorCode result = AnalyseWordRequest(this, request, &analysis, entries, &count);
        if (result != VELT_OK) return result;
        // A selection that is not a word is answered through the status, with a success code and
        // no enumerator made.
        if (!analysis.selectionIsWord) {
            info->status = 2;
            return VELT_OK;
        }
        result = hypotheses ? CreateEnumHypoth(nullptr, &hypotheses_, morf_, check_, rules_,
                                               entries, count, analysis)
                            : CreateEnumSuggest(nullptr, &readings_, morf_, check_,
                                                rules_->GetCheckFlags(), entries, count, analysis);
        if (result != VELT_OK) return result;
    }
    // Peek looks at the current item without leaving it, so a lemma that does not fit the buffer
    // is offered again. Both enumerators are reduced to the same three values, and a null lemma
    // means there is nothing left.
    const char* lemma = nullptr;
    uint16_t start = 0, length = 0;
    if (hypotheses && hypotheses_) {
        if (const tagTeachHypothesis* h = hypotheses_->Peek()) {
            lemma = h->lemma;
            start = h->lemmaStart;
            length = h->lemmaLength;
        }
    } else if (!hypotheses && readings_) {
        if (const tagTeachReading* r = readings_->Peek()) {
            lemma = r->lemma;
            start = r->start;
            length = r->length;
        }
    }
    if (!lemma) {
        // The end: the enumerator goes, and so does every later next.
        info->status = endStatus;
        if (hypotheses)
            ReleaseAndClear(&hypotheses_);
        else
            ReleaseAndClear(&readings_);
        return VELT_OK;
    }
    // Counts the closing zero, so a lemma of five bytes needs a capacity of 6, and 6 is also what
    // info->length reports.
    const size_t size = std::strlen(lemma) + 1;
    if (!info->buffer || size > info->capacity) {
        // It stays for the next call with room enough.
        info->status = kTeachStatusNoRoom;
        return VELT_OK;
    }
    // chars_ needs no test here: an enumerator exists only while the components are loaded, and
    // CloseComponents releases both.
    chars_->FromInternalText(lemma, info->buffer, static_cast<int32_t>(size));
    info->lemmaStart = start;
    info->lemmaLength = length;
    info->count = 1;
    info->length = static_cast<uint16_t>(size);
    // Moves on only after the text is copied, since lemma still points to the current item's text
    // until then.
    if (hypotheses)
        hypotheses_->Advance();
    else
        readings_->Advance();
    return VELT_OK;
}

// ---- dialogs ----

tagVELTErrorCode CVELT_Teach::RunDialog(uint32_t operation, const tagTeachWordRequest* request,
                                        tagTeachWordInfo* result, uint64_t callerValue, void* owner,
                                        uint32_t flags) {
    // HomonimDlg has no result and passes null, so there is nothing to clear. The other dialogs
    // get an empty result even when no runner is installed.
    if (operation != teachop::HomonimDlg) ClearTeachWordInfo(result);
    if (!g_runner) return VELT_E_NO_INTERFACE;
    TeachDialogCall call = {};
    call.operation = operation;
    call.engine = this;
    call.request = request;
    call.result = result;
    call.callerValue = callerValue;
    call.owner = owner;
    // An owner record of none means no owner.
    if (owner) std::memcpy(&call.window, owner, sizeof call.window);
    call.flags = flags;
    call.interfaceFont = settings_.uiFont;
    // The runner's code goes back as it came; the calling method maps it for its own operation.
    return g_runner(call);
}

uint16_t CVELT_Teach::HomonimDlg(const tagTeachWordRequest* request, void* owner, uint32_t flags) {
    return MapTeachCode(RunDialog(teachop::HomonimDlg, request, nullptr, 0, owner, flags),
                        teachop::HomonimDlg);
}

uint16_t CVELT_Teach::AddDlg(const tagTeachWordRequest* request, tagTeachWordInfo* result,
                             uint64_t callerValue, void* owner, uint32_t flags) {
    return MapTeachCode(RunDialog(teachop::AddDlg, request, result, callerValue, owner, flags),
                        teachop::AddDlg);
}

uint16_t CVELT_Teach::DelDlg(const tagTeachWordRequest* request, tagTeachWordInfo* result,
                             uint64_t callerValue, void* owner, uint32_t flags) {
    return MapTeachCode(RunDialog(teachop::DelDlg, request, result, callerValue, owner, flags),
                        teachop::DelDlg);
}

// Looks for a form of the word with the wanted grammar and adds it to the first user dictionary of
// the request. In wanted, the first value is the category and the second a mask of flags; a null
// wanted accepts the first article that can be built.
uint16_t CVELT_Teach::MatchArticleClass(const tagTeachWordRequest* request,
                                        const uint32_t* wanted) {
    // The first user id is where the word goes: without one there is nothing to do.
    if (!request || request->userCount == 0 || !request->userIds)
        return MapTeachCode(VELT_E_BAD_ARGUMENT, teachop::AddDlg);
    const uint32_t target = request->userIds[0];
    uint32_t mode = 1;
    // Each round asks Check for a lemma hypothesis, lets ExplainWord build a word set and tries
    // its items in order. The limit of four bounds the search when nothing matches.
    for (int round = 0; round < 4; ++round) {
        char buffer[64] = {};
        tagTeachWordInfo info = {};
        info.buffer = buffer;
        info.capacity = sizeof buffer;
        if (Check(mode, request, &info) != 0) break;
        uint16_t count = 0;
        if (ExplainWord(1, request, &count, 0) != 0 || !wordSet_) break;
        for (uint32_t i = 0; i < wordSet_->GetCount(); ++i) {
            tagTeachWordQuery query = {};
            query.itemIndex = static_cast<uint16_t>(i);
            _VELT_Article article = {};
            if (wordSet_->BuildArticle(&query, &article) != VELT_OK) continue;
            tagArticleInfo grammar = {};
            // morf_ is not tested because the first round's Check in mode 1 fails without it and
            // ends the loop.
            if (morf_->GetArticleInfo(&article, &grammar) != VELT_OK) continue;
            // A mask asks for all of its bits: with 0x6, flags of 0x7 match and 0x5 do not.
            // 0xFFFFFFFF stands for any flags.
            const bool matches =
                !wanted || (static_cast<uint32_t>(grammar.category) == wanted[0] &&
                            (wanted[1] == 0xFFFFFFFFu || (grammar.flags & wanted[1]) == wanted[1]));
            // The first match decides: if writing it fails, the search does not go on to another
            // item.
            if (matches) return AddUdr(target, &query) == 0 ? kTeachOk : kTeachFailed;
        }
        // Mode 1 starts the walk and mode 2 continues it, so the switch waits until a lemma was
        // really delivered.
        if (info.status == 0) mode = 2;
    }
    return MapTeachCode(VELT_E_NOT_AVAILABLE, teachop::AddDlg);
}

// ---- word sets ----

void CVELT_Teach::ReplaceVocManager(CVELT_IVocManager* manager) {
    // The new reference is taken before the old one is dropped. If both are the same object, the
    // other order could destroy it in between.
    CVELT_IVocManager* kept = AddRefed(manager);
    ReleaseAndClear(&manager_);
    manager_ = kept;
}

void CVELT_Teach::ReplaceWordSet(CIWordSet* set) {
    // Same order as in ReplaceVocManager, so that setting the current set again is harmless.
    CIWordSet* kept = AddRefed(set);
    ReleaseAndClear(&wordSet_);
    wordSet_ = kept;
}

tagVELTErrorCode CVELT_Teach::ExplainReadings(const tagTeachWordRequest* request, uint16_t* count) {
    // The old set goes first, so after a failure the engine has none and later queries cannot hit
    // items of an earlier word.
    ReleaseAndClear(&wordSet_);
    tagTeachWordAnalysis analysis;
    tagTeachDicEntry entries[kCheckEntries];
    uint64_t entryCount = kCheckEntries;
    tagVELTErrorCode result = AnalyseWordRequest(this, request, &analysis, entries, &entryCount);
    if (result != VELT_OK) return result;
    if (!check_) return VELT_E_NOT_AVAILABLE;
    // Starts with one reference, which passes to wordSet_ on success without another being added;
    // on failure it is released here, which ends the set.
    CHomonSet* set = new (std::nothrow) VeltObject<CHomonSet>(nullptr);
    if (!set) return VELT_E_OUT_OF_MEMORY;
    result = set->Initialise(this, analysis);
    if (result == VELT_OK) result = set->Fill(this, entries, entryCount);
    if (result == VELT_OK) {
        wordSet_ = set;
        if (count) *count = static_cast<uint16_t>(set->GetCount());
    } else {
        set->Release();
    }
    return result;
}

uint16_t CVELT_Teach::ExplainWord(uint32_t mode, const tagTeachWordRequest* request,
                                  uint16_t* count, uint32_t) {
    // Zeroed before the mode is looked at, so an unsupported mode returns 0 with a count of 0.
    if (count) *count = 0;
    if (mode == 0) return MapTeachCode(ExplainReadings(request, count), teachop::ExplainWord);
    if (mode > 1) return 0;
    return MapTeachCode(ExplainWordSynth(this, request, count), teachop::ExplainWord);
}

uint16_t CVELT_Teach::Filtrate(const tagTeachWordQuery* query, tagTeachFilterResult* result,
                               uint64_t) {
    // The query is answered from the set left by the last ExplainWord; without one there is
    // nothing to filter.
    if (!wordSet_) return MapTeachCode(VELT_E_NOT_AVAILABLE, teachop::Filtrate);
    return MapTeachCode(wordSet_->Filtrate(query, result), teachop::Filtrate);
}

uint16_t CVELT_Teach::GetWordInfo(uint32_t code, const tagTeachWordQuery* query,
                                  tagTeachWordInfo* info) {
    if (!wordSet_) return MapTeachCode(VELT_E_NOT_AVAILABLE, teachop::GetWordInfo);
    return MapTeachCode(wordSet_->GetWordInfo(code, query, info), teachop::GetWordInfo);
}

// ---- the writer ----

tagVELTErrorCode CVELT_Teach::Write(uint32_t id, const tagTeachWordQuery* query, bool adding) {
    if (!wordSet_) return VELT_E_NOT_AVAILABLE;
    if (!manager_ || !morf_ || !chars_) return VELT_E_NOT_AVAILABLE;
    // WriteSlot works on a copy, because its last step attaches the dictionary to the slot again
    // while the descriptor is still in use.
    TeachSlotCopy copy;
    if (!userSlots_.CopySlot(id, &copy)) return kNoSuchSlot;
    // The stage tells how far the change came: Refused before the dictionary is involved, Changing
    // until the save, Saved after it. Only a failure at Changing marks the slot.
    WriteStage stage = WriteStage::Refused;
    const tagVELTErrorCode result = WriteSlot(id, &copy, query, adding, &stage);
    // A word the dictionary could not take stays a failure of the slot until a later change is
    // saved. A request refused before the dictionary was asked is only the call's failure; a
    // re-opening that fails after the save leaves the change in the file.
    if (result != VELT_OK && stage == WriteStage::Changing) {
        // The slot is looked up anew, since it may have been changed while WriteSlot ran. CloseUdr
        // later reports this flag to its caller.
        if (tagTeachDicSlot* slot = userSlots_.FindSlot(id)) slot->flags |= kTeachSlotUnsaved;
    }
    return result;
}

tagVELTErrorCode CVELT_Teach::WriteSlot(uint32_t id, TeachSlotCopy* slotCopy,
                                        const tagTeachWordQuery* query, bool adding,
                                        WriteStage* stage) {
    TeachSlotCopy& copy = *slotCopy;
    // A read-only dictionary counts as one that could not take the word, so the stage moves on
    // first and the slot is marked unsaved.
    if (copy.slot.flags & kTeachSlotReadOnly) {
        *stage = WriteStage::Changing;
        return VELT_E_BAD_ARGUMENT;
    }
    const bool morphological = (copy.slot.flags & kTeachSlotMorphological) != 0;
    _VELT_Article article = {};
    // Still at Refused: a query that gives no article is the call's failure and leaves the slot
    // unmarked.
    tagVELTErrorCode result = wordSet_->BuildArticle(query, &article);
    if (result != VELT_OK) return result;
    // A word without a paradigm has no place in a morphological dictionary.
    if (morphological && article.groupIndex == -2) return VELT_E_BAD_ARGUMENT;
    const tagVocSpec request = {morphological ? VELT_VOC_KIND_USER : VELT_VOC_KIND_LIST,
                                VELT_CID_WORKING_STORAGE, copy.slot.descriptor.path, nullptr};
    CVELT_IVoc* modifier = nullptr;
    *stage = WriteStage::Changing;
    // Changes go through a separate modifier on the dictionary's path and not through the
    // vocabulary in the slot, which is why the slot must be re-opened after the save.
    result = manager_->CreateModifier(&request, &modifier);
    if (result != VELT_OK || !modifier) {
        ReleaseAndClear(&modifier);
        return result != VELT_OK ? result : VELT_E_NOT_AVAILABLE;
    }
    ArticleList entries;
    // Collects the articles to send in one of three ways: the word alone when it has no paradigm,
    // its variants for a morphological dictionary, or the article with its extra ones for a word
    // list.
    if (article.groupIndex == -2) {
        if (!entries.Allocate(1))
            result = VELT_E_OUT_OF_MEMORY;
        else
            entries.items[0] = article;
    } else if (morphological) {
        int32_t count = 0;
        // The first call has no buffer and only asks for the count, so VELT_E_BUFFER_TOO_SMALL is
        // an expected answer. The second takes entries.count as the capacity and leaves the number
        // written in it.
        result = morf_->ExpandVariants(&article, nullptr, &count);
        if (result == VELT_OK || result == VELT_E_BUFFER_TOO_SMALL) {
            if (count <= 0 || !entries.Allocate(count))
                result = VELT_E_OUT_OF_MEMORY;
            else
                result = morf_->ExpandVariants(&article, entries.items, &entries.count);
        }
    } else {
        int32_t count = 0;
        result = morf_->GetExtraArticles(&article, nullptr, &count);
        if (result == VELT_OK || result == VELT_E_BUFFER_TOO_SMALL) {
            // One more than the count, because the article itself goes first. With two extra
            // articles three are allocated, the extras fill places 1 and 2, and entries.count ends
            // as 2 + 1 = 3.
            if (count < 0 || !entries.Allocate(count + 1)) {
                result = VELT_E_OUT_OF_MEMORY;
            } else {
                entries.items[0] = article;
                int32_t extra = count;
                result = count == 0 ? VELT_OK
                                    : morf_->GetExtraArticles(&article, entries.items + 1, &extra);
                entries.count = extra + 1;
            }
        }
    }
    // A morphological dictionary takes whole articles, so they go in a single request. A word list
    // takes text, so each article is spelled out into its forms below.
    if (result == VELT_OK && morphological) {
        const tagWordRequest request = {VELT_WORDS_ARTICLES, 0,
                                        static_cast<uint64_t>(entries.count), entries.items};
        result = adding ? modifier->AddWords(&request, 0) : modifier->RemoveWords(&request);
        // These two codes are taken as done, so the save still follows and the slot is not marked.
        if (result == VELT_E_ENTRY_REFUSED || result == VELT_E_NO_INFORMATION) result = VELT_OK;
    } else if (result == VELT_OK) {
        // The first failing form ends the loop: nothing is saved then.
        for (int32_t e = 0; e < entries.count && result == VELT_OK; ++e) {
            tagVELT_Forms forms;
            _VELT_Article& entry = entries.items[e];
            // Without a paradigm there are no forms to generate; the word itself is the single
            // one.
            if (entry.groupIndex == -2) {
                if (!forms.Allocate(1) || !forms.SetForm(0, entry.word))
                    result = VELT_E_OUT_OF_MEMORY;
            } else {
                result = morf_->GetCasedForms(&entry, &forms);
            }
            for (int16_t f = 0; f < forms.count && result == VELT_OK; ++f) {
                char* text = forms.forms[f];
                if (!text) continue;
                // Converted in place, with the length including the closing zero. The comparison
                // with VELT_MISSING_FORM comes after it, so the marker is matched in its converted
                // spelling.
                chars_->FromInternalText(text, text, static_cast<int32_t>(std::strlen(text) + 1));
                if (std::strcmp(text, VELT_MISSING_FORM) == 0) continue;
                const tagWordRequest request = {6, 0, 1, text};
                result = adding ? modifier->AddWords(&request, 0) : modifier->RemoveWords(&request);
                if (result == VELT_E_ENTRY_REFUSED || result == VELT_E_NO_INFORMATION)
                    result = VELT_OK;
            }
        }
    }
    // One save covers the whole word; after an earlier error the modifier is released without it.
    if (result == VELT_OK) result = modifier->Save(nullptr);
    // Released before the re-opening, so the modifier no longer holds the dictionary when its path
    // is opened again.
    ReleaseAndClear(&modifier);
    if (result != VELT_OK) return result;
    *stage = WriteStage::Saved;
    // Re-opening under the same number keeps the caller's id valid and puts a vocabulary opened
    // after the save into the slot, so later checks can see the change.
    uint32_t given = id;
    return OpenUserDictionary(&copy.slot.descriptor, &given);
}

// Adding and removing share one path and differ only in the flag. The query names an item of the
// current word set, so a new ExplainWord changes what it refers to.
uint16_t CVELT_Teach::AddUdr(uint32_t id, const tagTeachWordQuery* query) {
    return MapTeachCode(Write(id, query, true), teachop::AddUdr);
}

uint16_t CVELT_Teach::DelUdr(uint32_t id, const tagTeachWordQuery* query) {
    return MapTeachCode(Write(id, query, false), teachop::DelUdr);
}
