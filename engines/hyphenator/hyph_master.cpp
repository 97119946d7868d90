// CVELT_HyphMaster and its settings: the module's own hyphenator in place 0 and, when the host's
// hyphenation tool settings ask for it, a second engine for the original language in place 1.
#include <cstring>

#include "base/langid.h"
#include "engines/hyphenator/hyph_objects.h"

namespace {

// Borrowed, not copied: the master code reads it afresh at each use, so the record has to outlive
// every master that can still run Init.
const HyphMasterServices* g_services = nullptr;

constexpr uint32_t kQualityEveryMark = 2;
constexpr uint32_t kDefaultQuality = 1;
// Any action but 0 asks for a second engine, so a setting that cannot be read turns it on.
constexpr uint32_t kDefaultAction = 2;
constexpr uint16_t kDefaultOriginalLid = 1033;

// Owns the settings reader for the length of CreateHyphMaster, so that each of its early returns
// frees it; deleting a null reader does nothing.
struct SettingsHold {
    HyphSettingsReader* reader;
    ~SettingsHold() { delete reader; }
};

} // namespace

void SetHyphMasterServices(const HyphMasterServices* services) {
    g_services = services;
}

const HyphMasterServices* GetHyphMasterServices() {
    return g_services;
}

CVELT_HyphMaster::CVELT_HyphMaster(CVELT_IUnknown* outer) : CVELT_IHyphenator(outer) {}

CVELT_HyphMaster::~CVELT_HyphMaster() {
    // The places and the character object are the master's own references.
    (void)ReleaseAndClear(&places_[0]);
    (void)ReleaseAndClear(&places_[1]);
    (void)ReleaseAndClear(&char_);
}

uint16_t CVELT_HyphMaster::GetVersion(uint16_t* major, uint16_t* minor, uint16_t* build) {
    if (!major || !minor || !build) return hyphcode16::Failed;
    GetHyphVersion(major, minor, build);
    return hyphcode16::Ok;
}

// Place 0 goes first and its failure ends the call before place 1 is tried; an empty place counts
// as success. The enter and leave hooks bracket the second engine's Init alone, and leave runs
// before the code is returned, so a failed Init does not keep the marker set.
uint16_t CVELT_HyphMaster::Init() {
    if (places_[0]) {
        uint16_t code = places_[0]->Init();
        if (code != hyphcode16::Ok) return code;
    }
    if (!places_[1]) return hyphcode16::Ok;
    const HyphMasterServices* s = g_services;
    if (s && s->enterSecondEngineInit) s->enterSecondEngineInit();
    uint16_t code = places_[1]->Init();
    if (s && s->leaveSecondEngineInit) s->leaveSecondEngineInit();
    return code;
}

// A failure does not stop the loop, so both places are terminated. The last failure wins: 2 from
// place 0 and 0 from place 1 give 2.
uint16_t CVELT_HyphMaster::Terminate() {
    uint16_t result = hyphcode16::Ok;
    for (CVELT_IHyphenator* place : places_) {
        if (!place) continue;
        uint16_t code = place->Terminate();
        if (code != hyphcode16::Ok) result = code;
    }
    return result;
}

// The caller's language and dictionary reach place 0 only. Place 1 opens the original language
// fixed at creation, with null for its dictionary when the settings gave none.
uint16_t CVELT_HyphMaster::OpenLang(uint16_t langId, const char* dictionaryPath) {
    if (places_[0]) {
        uint16_t code = places_[0]->OpenLang(langId, dictionaryPath);
        if (code != hyphcode16::Ok) return code;
    }
    if (places_[1])
        return places_[1]->OpenLang(static_cast<uint16_t>(originalLangId_),
                                    originalDictionary_[0] ? originalDictionary_ : nullptr);
    return hyphcode16::Ok;
}

uint16_t CVELT_HyphMaster::CloseLang(uint16_t langId) {
    // Closing goes on whatever a place answers: the other place must close too.
    if (places_[0]) (void)places_[0]->CloseLang(langId);
    if (places_[1]) (void)places_[1]->CloseLang(static_cast<uint16_t>(originalLangId_));
    return hyphcode16::Ok;
}

uint16_t CVELT_HyphMaster::Hyphenate(const char* word, tagHyphResult* result) {
    if (!word || !result) return hyphcode16::Failed;
    // One Cyrillic letter anywhere is enough to keep a word in place 0. An empty word has none and
    // goes to place 1 when that exists.
    if (places_[1] && HasNoCyrillicLetter(word)) return places_[1]->Hyphenate(word, result);
    if (!places_[0]) return hyphcode16::Failed;
    return places_[0]->Hyphenate(word, result);
}

// Meant for a new master only: the factory writes straight into char_, and nothing releases an
// object already there.
tagVELTErrorCode CVELT_HyphMaster::SetLanguage(uint16_t langId) {
    if (langId == 0) langId = HyphModuleLanguage();
    if (!IsSameLanguage(langId, HyphModuleLanguage())) return VELT_E_LANGUAGE;
    tagVELTErrorCode code = kHyphLanguageTable[kHyphDefaultEntry].factory(nullptr, &char_, langId);
    if (code != VELT_OK) return code;
    langId_ = langId;
    return VELT_OK;
}

tagVELTErrorCode CreateHyphMaster(CVELT_IUnknown* outer, CVELT_IHyphenator** out, uint16_t langId,
                                  const tagHyphInitInfo* info) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    const HyphMasterServices* s = g_services;
    // A missing record, a missing hook and a null reader all end in the same answer, before any
    // object is made. Past this check s is known to be non-null, which the later uses rely on.
    SettingsHold settings{s && s->openSettings ? s->openSettings(langId) : nullptr};
    if (!settings.reader) return VELT_E_NOT_INSTALLED;

    CVELT_HyphMaster* master = nullptr;
    tagVELTErrorCode code = NewComponent(&master, outer);
    if (code != VELT_OK) return code;
    code = master->SetLanguage(langId);
    if (code != VELT_OK) {
        (void)ReleaseAndClear(&master); // never handed out
        return code;
    }

    uint32_t breakMode = 1;
    uint32_t flags = 0;
    // The settings decide when there is no record or the record asks for them. Quality 2 gives
    // break mode 4, which counts all four marks; any other quality gives mode 1, which counts only
    // '-'. Otherwise the record decides, and a zero field keeps its default: mode 1, no flags,
    // hence no second engine.
    if (!info || (info->flags & kHyphFlagFromRegistry)) {
        uint32_t quality = kDefaultQuality;
        if (settings.reader->GetQuality(&quality) != VELT_OK) quality = kDefaultQuality;
        breakMode = quality == kQualityEveryMark ? 4 : 1;
        uint32_t action = kDefaultAction;
        if (settings.reader->GetAction(&action) != VELT_OK) action = kDefaultAction;
        flags |= action != 0 ? kHyphFlagSecondEngine : kHyphFlagNoSecondEngine;
    } else {
        if (info->breakMode != 0) breakMode = info->breakMode;
        if (info->flags != 0) flags = info->flags;
    }
    // A hyphenator made while another initialises its second engine gets none of its own.
    if ((flags & kHyphFlagSecondEngine) && s->inSecondEngineInit && s->inSecondEngineInit())
        flags = (flags & ~kHyphFlagSecondEngine) | kHyphFlagNoSecondEngine;

    // The second engine and the registry are settled here, so place 0 gets neither flag, only the
    // resolved break mode. SetBreakMode turns a mode outside 1..4 into 1.
    const tagHyphInitInfo own{sizeof(tagHyphInitInfo),
                              flags & ~(kHyphFlagSecondEngine | kHyphFlagFromRegistry), breakMode};
    // Without its own hyphenator the master still serves the second engine.
    (void)CreateHyphenatorInstance(nullptr, &master->places_[0],
                                   static_cast<uint16_t>(master->langId_), &own);

    if (flags & kHyphFlagSecondEngine) {
        uint16_t original = kDefaultOriginalLid;
        if (settings.reader->GetOriginalLid(&original) != VELT_OK) original = kDefaultOriginalLid;
        master->originalLangId_ = original;
        char engine[kHyphToolPathCapacity] = {};
        uint32_t active = 0;
        // An engine that is registered but not active counts as none.
        if (settings.reader->GetToolEngine(original, engine, &active) != VELT_OK || active == 0)
            engine[0] = 0;
        // Engine and dictionary are taken as a pair: if the dictionary cannot be read, both are
        // cleared and the proxy is asked for with a null engine path.
        if (engine[0] &&
            settings.reader->GetToolDictionary(original, master->originalDictionary_) != VELT_OK) {
            engine[0] = 0;
            master->originalDictionary_[0] = 0;
        }
        void* proxy = nullptr;
        code = s->createProxy ? s->createProxy(VELT_IID_HYPHENATOR, nullptr, &proxy, original, 0,
                                               nullptr, engine[0] ? engine : nullptr)
                              : VELT_E_NOT_SUPPORTED;
        // Stored before the code is checked, so that on a refusal below the master's destructor
        // releases the proxy too.
        master->places_[1] = static_cast<CVELT_IHyphenator*>(proxy);
        // A second engine that is this library would make another master with the same second
        // engine in its Init, without end: refused as an engine that cannot be loaded.
        if (code == VELT_OK && s->isOwnEngine && s->isOwnEngine(master->places_[1]))
            code = VELT_E_NOT_SUPPORTED;
        if (code != VELT_OK) {
            (void)ReleaseAndClear(&master); // no master is handed out
            return code;
        }
    }
    // The flags as resolved, so Flags() shows a second engine that was suppressed above as
    // kHyphFlagNoSecondEngine.
    master->flags_ = flags;
    *out = master;
    return VELT_OK;
}

tagVELTErrorCode CreateHyphMasterInstance(CVELT_IUnknown* outer, CVELT_IHyphenator** out,
                                          uint16_t langId, const tagHyphInitInfo* info) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    // Resolved before CreateHyphMaster because the settings are opened by language there. A
    // foreign language is thus refused as such even when no settings are available.
    if (langId == 0) langId = HyphModuleLanguage();
    if (!IsSameLanguage(langId, HyphModuleLanguage())) return VELT_E_LANGUAGE;
    return CreateHyphMaster(outer, out, langId, info);
}
