/*
 * Builds the object that handles dictionary files as wholes and passes each request to the
 * component that does the work. CreateVocMaster settles languages, teach object, fonts and help
 * path in that order and makes the common manager last, because each step reads what the earlier
 * ones filled. A request first copies its descriptor, then turns it into a tagVocSpec for the
 * common manager, hands its path to a short-lived user vocabulary manager, or fills a call record
 * for a dialog. One environment serves all masters: creation works on a copy of it, while the
 * dialog requests read it at the moment they run.
 */
#include "engines/teach/manager/vocmaster.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "base/langid.h"
#include "engines/teach/manager/uservocman.h"
#include "store/vocabulary.h"

namespace {

constexpr VELT_IID kLanguageObject = 2;
constexpr VELT_IID kWordFontObject = 24;
constexpr VELT_IID kUiFontObject = 25;
constexpr uint16_t kDefaultUiLangId = 1033;
constexpr uint16_t kPrimaryEnglish = 9;
constexpr uint16_t kPrimaryRussian = 25;

// Zeroed at start, so until the library installs its own environment every entry is null and the
// steps that need one are skipped or answer VELT_E_NOT_AVAILABLE.
VocMasterEnvironment g_environment = {};

// The caller's descriptor, read within its own size; false for one the manager cannot use.
bool ReadDescriptor(const velt::tagVocDescriptor* given, velt::tagVocDescriptor* copy) {
    // The path is looked at only once the copy has succeeded; a failed copy need not have filled
    // it.
    return velt::CopyVocDescriptor(given, copy) && copy->path;
}

// A type other than the two named ones, kVocTypeFromFile among them, becomes the probe kind, so
// this never fails and callers that accept just certain types must check first.
int32_t KindOf(uint32_t type) {
    if (type == velt::kVocTypeMorphological) return VELT_VOC_KIND_USER;
    if (type == velt::kVocTypeWordList) return VELT_VOC_KIND_LIST;
    return VELT_VOC_KIND_PROBE;
}

tagVocSpec SpecOf(const velt::tagVocDescriptor& voc) {
    return {KindOf(voc.type), VELT_CID_WORKING_STORAGE, voc.path, nullptr};
}

// A class that is neither of the two comes back as kVocTypeFromFile, which EditVoc then refuses as
// a bad argument.
uint32_t TypeOfInfo(const tagVocStatInfo& info) {
    if (info.infoClass == VELT_INFO_MORPHOLOGICAL) return velt::kVocTypeMorphological;
    if (info.infoClass == VELT_INFO_WORD_LIST) return velt::kVocTypeWordList;
    return velt::kVocTypeFromFile;
}

} // namespace

// The copy is of the structure alone: the platform pointer in it is borrowed and must stay valid
// while it is installed.
void SetVocMasterEnvironment(const VocMasterEnvironment* environment) {
    g_environment = environment ? *environment : VocMasterEnvironment{};
}

bool ReadTeachDictionary(TeachSettingsPlatform* platform, uint16_t langId, char* path) {
    // Emptied before the first check, so each early return leaves an empty string.
    path[0] = '\0';
    if (!platform) return false;
    char keyPath[64];
    std::snprintf(keyPath, sizeof keyPath, "%s", TeachSettingsKey(langId).c_str());
    CSYS_IRegistry* registry = nullptr;
    if (platform->MakeRegistry(keyPath, &registry) != VELT_OK || !registry) return false;
    // A registry that answers 0 but gives an empty text counts as having no dictionary.
    const bool found = registry->GetDictionary(path) == 0 && path[0];
    registry->Release();
    // The registry may have written into the buffer before it failed; emptying it again keeps a
    // false answer and an empty path together.
    if (!found) path[0] = '\0';
    return found;
}

// No platform, no key and no readable setting all answer 0, which CreateVocMaster takes as "not
// set" before it falls back on the interface or dictionary language.
uint16_t ReadTermLangId(TeachSettingsPlatform* platform, uint16_t langId) {
    if (!platform) return 0;
    char keyPath[64];
    std::snprintf(keyPath, sizeof keyPath, "%s", TeachSettingsKey(langId).c_str());
    CSYS_IRegistry* registry = nullptr;
    if (platform->MakeRegistry(keyPath, &registry) != VELT_OK || !registry) return 0;
    char text[kTeachPathSize];
    // The buffer is not initialised, so it is parsed only when the read succeeded.
    const uint16_t term = ReadTeachSetting(registry, kTeachSettingTermLid, text) == VELT_OK
                              ? ParseTeachLangId(text)
                              : 0;
    registry->Release();
    return term;
}

CSYS_VocMaster::CSYS_VocMaster(CVELT_IUnknown* outer) : CSYS_IVocMaster(outer) {}

CSYS_VocMaster::~CSYS_VocMaster() {
    // When the manager made its own teach object, teach_ is a second reference to it. That one
    // goes first, and ownTeach_ keeps the object alive for Close and Term below.
    ReleaseAndClear(&language_);
    ReleaseAndClear(&manager_);
    ReleaseAndClear(&teach_);
    if (ownTeach_) {
        // The manager opened it: it closes it; the closing answers change nothing now.
        (void)ownTeach_->Close();
        (void)ownTeach_->Term();
        ReleaseAndClear(&ownTeach_);
    }
}

// With a parameter record the language, teach object and fonts come from it; without one, a
// nonzero langId makes the manager open its own teach object. With neither, the master starts with
// no teach object and no language. The out pointer stays null on every failure after the first
// check.
tagVELTErrorCode CreateVocMaster(CVELT_IUnknown* outer, CSYS_IVocMaster** out, uint16_t langId,
                                 uint16_t uiLangId, const VocMasterParams* params) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    if (uiLangId == 0) uiLangId = kDefaultUiLangId;
    // One copy serves the whole creation, so the platform and font function stay the same even if
    // the environment is replaced while the teach object is being made.
    const VocMasterEnvironment environment = g_environment;
    CSYS_VocMaster* master = nullptr;
    tagVELTErrorCode result = NewComponent(&master, outer);
    if (result != VELT_OK) return result;
    master->langId_ = langId;
    master->uiLangId_ = uiLangId;
    CVELT_IUnknown* language = nullptr;
    CSYS_ITeach* teach = nullptr;
    if (params) {
        master->module_ = params->module;
        language = params->language;
        teach = params->teach;
        master->wordFont_ = params->wordFont;
        master->uiFont_ = params->uiFont;
        master->termFont_ = params->termFont;
        master->termLangId_ = params->termLangId;
        // snprintf answers the length it wanted without the terminator, so an answer equal to the
        // buffer size already means one character was lost. An emptied path lets TakeFromTeach
        // build one instead.
        if (params->helpPath &&
            std::snprintf(master->helpPath_, sizeof master->helpPath_, "%s", params->helpPath) >=
                static_cast<int>(sizeof master->helpPath_))
            master->helpPath_[0] = '\0'; // a cut path would name another file
    } else if (langId != 0) {
        // Success may still leave ownTeach_ null, when there is no creator or no engine for the
        // language; the teach object is then simply absent from here on.
        result = master->CreateOwnTeach(environment);
        if (result != VELT_OK) {
            master->Release();
            return result;
        }
        master->module_ = environment.module;
        teach = master->ownTeach_;
    }
    // The master takes its own references here and the destructor gives them back; the record's
    // owner keeps its own.
    master->language_ = AddRefed(language);
    master->teach_ = AddRefed(teach);

    // The term language: the record's when it is of the dictionary or interface language, else
    // the registry's, else English or Russian interfaces show their own, others the dictionary's.
    const uint16_t termPrimary = PrimaryLangId(master->termLangId_);
    // Compared by primary language: for dictionary 1031 (primary 7) and interface 1033 (primary
    // 9), a term language 2057 (primary 9) is kept, while 1036 (primary 12) sends it to the
    // registry. If that has none, interface 1033 gives 1033, but interface 1036 would give the
    // dictionary's 1031. A registry value is used as it stands, without this comparison.
    if (termPrimary != PrimaryLangId(langId) && termPrimary != PrimaryLangId(uiLangId)) {
        uint16_t term = ReadTermLangId(environment.platform, langId);
        if (term == 0) {
            const uint16_t uiPrimary = PrimaryLangId(uiLangId);
            term = uiPrimary == kPrimaryEnglish || uiPrimary == kPrimaryRussian ? uiLangId : langId;
        }
        master->termLangId_ = term;
    }
    if (master->teach_) master->TakeFromTeach(environment);
    // Must follow TakeFromTeach, which may have just supplied the two fonts chosen from. Terms
    // 1033 with dictionary 1031 take the interface font; terms 2055 share primary 7 with it and
    // take the word font.
    if (!master->termFont_)
        master->termFont_ = PrimaryLangId(master->termLangId_) != PrimaryLangId(langId)
                                ? master->uiFont_
                                : master->wordFont_;
    // Comes last because language_ may have been filled from the teach object a moment ago. On
    // failure the release of the master also closes an own teach object.
    result = CreateCommonManager(nullptr, &master->manager_, master->language_);
    if (result != VELT_OK) {
        master->Release();
        return result;
    }
    *out = master;
    return VELT_OK;
}

// Sets ownTeach_ only when creating, Init and Open have all succeeded, in that order; each step
// runs only if the one before it did.
tagVELTErrorCode CSYS_VocMaster::CreateOwnTeach(const VocMasterEnvironment& environment) {
    if (!environment.createHostTeach) return VELT_OK; // no teach object: none is used
    void* given = nullptr;
    tagVELTErrorCode result = environment.createHostTeach(nullptr, &given, langId_, uiLangId_);
    // The creator hands out a CVELT_IUnknown as a bare pointer, so it is cast back to that type
    // first and only then down to CSYS_ITeach.
    CSYS_ITeach* teach = static_cast<CSYS_ITeach*>(static_cast<CVELT_IUnknown*>(given));
    if (result == VELT_OK && teach) result = teach->Init();
    // The engine opens no dictionary without a path: the registered one is named.
    char dictionary[kTeachPathSize];
    const bool registered = ReadTeachDictionary(environment.platform, langId_, dictionary);
    if (result == VELT_OK && teach) result = teach->Open(registered ? dictionary : nullptr);
    if (result == VELT_OK && teach) {
        // The creator's reference passes to ownTeach_ without another being taken.
        ownTeach_ = teach;
        return VELT_OK;
    }
    if (teach) {
        // A half-made teach object goes; its closing answers do not change why.
        (void)teach->Close();
        (void)teach->Term();
        teach->Release();
    }
    // Without a teach engine for the language the manager works on without one.
    return result == VELT_E_NO_INTERFACE ? VELT_OK : result;
}

// Fills only what is still unset, so values from the parameter record win. It needs teach_ and is
// called only when there is one.
void CSYS_VocMaster::TakeFromTeach(const VocMasterEnvironment& environment) {
    void* given = nullptr;
    // The reference that the query returns is kept as it is; the destructor releases it like one
    // taken from the record.
    if (!language_ && teach_->QueryInterface(kLanguageObject, &given) == VELT_OK)
        language_ = static_cast<CVELT_IUnknown*>(given);
    auto fontOf = [&](VELT_IID id) -> void* {
        void* object = nullptr;
        if (!environment.fontOf || teach_->QueryInterface(id, &object) != VELT_OK || !object)
            return nullptr;
        // The object is needed just long enough to ask for its handle, so its reference is dropped
        // at once. The handle is stored as a plain pointer that the destructor leaves alone.
        auto* fontObject = static_cast<CVELT_IUnknown*>(object);
        void* font = environment.fontOf(fontObject);
        fontObject->Release();
        return font; // none leaves the font unset
    };
    if (!wordFont_) wordFont_ = fontOf(kWordFontObject);
    if (!uiFont_) uiFont_ = fontOf(kUiFontObject);
    if (!helpPath_[0] && environment.platform) {
        char library[kTeachPathSize];
        char abbreviation[4] = {};
        // Both lookups must succeed; otherwise the help path stays empty.
        if (environment.platform->GetLibraryPath(library, sizeof library) &&
            environment.platform->GetLanguageAbbreviation(langId_, abbreviation))
            (void)MakeTeachHelpPath(library, langId_, abbreviation, helpPath_, sizeof helpPath_);
    }
}

tagVELTErrorCode CSYS_VocMaster::GetVersion() {
    return VELT_E_NOT_SUPPORTED;
}

tagVELTErrorCode CSYS_VocMaster::CreateVoc(const velt::tagVocDescriptor* given) {
    velt::tagVocDescriptor voc;
    if (!ReadDescriptor(given, &voc)) return VELT_E_BAD_ARGUMENT;
    // A new file has no contents to learn its type from, so kVocTypeFromFile is refused here
    // although other requests accept it.
    if (voc.type != velt::kVocTypeMorphological && voc.type != velt::kVocTypeWordList)
        return VELT_E_BAD_ARGUMENT;
    const tagVocSpec vocFile = SpecOf(voc);
    CVELT_IVoc* created = nullptr;
    tagVELTErrorCode result = manager_->CreateVocFile(&vocFile, &created);
    // The object lives for this call only: it is saved at once, the answer to that becomes the
    // result, and it is released whether or not saving worked.
    if (result == VELT_OK) result = created->Save(nullptr);
    ReleaseAndClear(&created);
    return result;
}

// The type is not checked: one other than the two known types goes to the common manager as the
// probe kind.
tagVELTErrorCode CSYS_VocMaster::DeleteVoc(const velt::tagVocDescriptor* given) {
    velt::tagVocDescriptor voc;
    if (!ReadDescriptor(given, &voc)) return VELT_E_BAD_ARGUMENT;
    const tagVocSpec vocFile = SpecOf(voc);
    return manager_->RemoveVoc(&vocFile);
}

tagVELTErrorCode CSYS_VocMaster::GetVocStatInfo(const velt::tagVocDescriptor* given,
                                                tagVocStatInfo* info) {
    velt::tagVocDescriptor voc;
    if (!ReadDescriptor(given, &voc) || !info) return VELT_E_BAD_ARGUMENT;
    return StatsOf(voc, info);
}

// Expects a descriptor that ReadDescriptor has already accepted and does not check it again.
tagVELTErrorCode CSYS_VocMaster::StatsOf(const velt::tagVocDescriptor& voc, tagVocStatInfo* info) {
    const tagVocSpec vocFile = SpecOf(voc);
    return manager_->GetVocInfo(&vocFile, info);
}

tagVELTErrorCode CSYS_VocMaster::EditVoc(const velt::tagVocDescriptor* given, void* owner,
                                         uint32_t mode) {
    velt::tagVocDescriptor voc;
    if (!ReadDescriptor(given, &voc)) return VELT_E_BAD_ARGUMENT;
    // The type is looked up in the file's statistics and written into the local copy; the caller's
    // descriptor keeps its own.
    if (voc.type == velt::kVocTypeFromFile) {
        tagVocStatInfo info = {};
        const tagVELTErrorCode result = StatsOf(voc, &info);
        if (result != VELT_OK) return result;
        voc.type = TypeOfInfo(info);
    }
    // The record points at the local descriptor, so a dialog that outlives this call must copy
    // what it needs.
    const VocMasterDialogCall call = {this, &voc, nullptr, owner, mode};
    if (voc.type == velt::kVocTypeMorphological) {
        // The morphological editor needs the dictionary language's forms.
        if (!language_) return VELT_E_NO_INTERFACE;
        return g_environment.vocEditor ? g_environment.vocEditor(call) : VELT_E_NOT_AVAILABLE;
    }
    if (voc.type == velt::kVocTypeWordList)
        return g_environment.wordListEditor ? g_environment.wordListEditor(call)
                                            : VELT_E_NOT_AVAILABLE;
    return VELT_E_BAD_ARGUMENT;
}

// The common manager is passed along so that conversion and merging work through the same one as
// the other requests. The caller owns the result and must release it.
tagVELTErrorCode CSYS_VocMaster::MakeUserVocMan(CVELT_IUserVocMan** out) {
    // Its component questions reach the language object's components.
    return CreateUserVocMan(language_, out, manager_);
}

tagVELTErrorCode CSYS_VocMaster::ConvertVoc(const velt::tagVocDescriptor* givenTarget,
                                            const velt::tagVocDescriptor* givenSource) {
    velt::tagVocDescriptor target, source;
    if (!ReadDescriptor(givenTarget, &target) || !ReadDescriptor(givenSource, &source))
        return VELT_E_BAD_ARGUMENT;
    CVELT_IUserVocMan* vocMan = nullptr;
    tagVELTErrorCode result = MakeUserVocMan(&vocMan);
    if (result != VELT_OK) return result;
    // The worker takes the source first, the reverse of this method's own order.
    result = vocMan->ConvertVoc(source.path, target.path);
    vocMan->Release();
    return result;
}

tagVELTErrorCode CSYS_VocMaster::MergeVocs(const velt::tagVocDescriptor* givenTarget,
                                           const velt::tagVocDescriptor* const* sources,
                                           uint64_t count, uint32_t flags) {
    velt::tagVocDescriptor target;
    if (!ReadDescriptor(givenTarget, &target)) return VELT_E_BAD_ARGUMENT;
    if (target.type != velt::kVocTypeMorphological) return VELT_E_BAD_ARGUMENT;
    if (count > 0 && !sources) return VELT_E_BAD_ARGUMENT;
    if (count >= std::numeric_limits<size_t>::max() / sizeof(const char*))
        return VELT_E_OUT_OF_MEMORY;
    try {
        std::vector<const char*> paths;
        // One slot more than the sources holds the closing null. Reserving it all here means the
        // later push_back calls do not allocate.
        paths.reserve(static_cast<size_t>(count) + 1);
        for (uint64_t i = 0; i < count; ++i) {
            velt::tagVocDescriptor source;
            // One unusable or non-morphological source refuses the whole merge, before a worker
            // has been created.
            if (!ReadDescriptor(sources[i], &source) || source.type != velt::kVocTypeMorphological)
                return VELT_E_BAD_ARGUMENT;
            paths.push_back(source.path);
        }
        // The worker gets no count, so the null marks the end: two sources give path, path, null,
        // and a count of 0 gives the null alone.
        paths.push_back(nullptr);
        CVELT_IUserVocMan* vocMan = nullptr;
        tagVELTErrorCode result = MakeUserVocMan(&vocMan);
        if (result != VELT_OK) return result;
        result = vocMan->MergeVocs(target.path, paths.data(), flags);
        vocMan->Release();
        return result;
    } catch (const std::bad_alloc&) {
        return VELT_E_OUT_OF_MEMORY;
    }
}

tagVELTErrorCode CSYS_VocMaster::VocProperty(const velt::tagVocDescriptor* given,
                                             const tagVocStatInfo* info, void* owner) {
    velt::tagVocDescriptor voc;
    if (!ReadDescriptor(given, &voc)) return VELT_E_BAD_ARGUMENT;
    tagVocStatInfo read = {};
    // The caller's statistics are used only with a known type; for kVocTypeFromFile they are read
    // afresh even if given. The descriptor in the call keeps that type, so the sheet must go by
    // the info.
    if (!info || voc.type == velt::kVocTypeFromFile) {
        const tagVELTErrorCode result = StatsOf(voc, &read);
        if (result != VELT_OK) return result;
        info = &read;
    }
    // Checked after the statistics, so a file that cannot be read reports its own error even where
    // no sheet is installed.
    if (!g_environment.properties) return VELT_E_NOT_AVAILABLE;
    const VocMasterDialogCall call = {this, &voc, info, owner, 0};
    (void)g_environment.properties(call); // the sheet's outcome is not the caller's
    return VELT_OK;
}
