/*
 * Turns a kind number into a new object: a language object, a user-dictionary manager, a teach
 * engine, or a host teach object wrapped around an engine of its own. VocabkitCreateInstance
 * clears the caller's pointer before it picks a creator, and an unknown kind answers
 * VELT_E_NO_INTERFACE. For language objects the primary language makes a second choice. No state
 * is kept between calls, and the reference to a created object passes to the caller.
 */
#include "engines/teach/dll/vocabkitfactory.h"

#include "base/langid.h"
#include "engines/teach/manager/vocmaster.h"
#include "engines/teach/teachengine.h"
#include "engines/teach/teachhost.h"
#include "morph/langobject.h"
#include "morph/langtable.h"

namespace {

constexpr uint64_t kKindLanguageObject = 2;
constexpr uint64_t kKindVocMaster = 26;
constexpr uint64_t kKindTeachEngine = 104;
constexpr uint64_t kKindHostTeach = 103;

VELT_ObjectCreator LanguageCreator(uint16_t langId) {
    // The sublanguage does not count: 0x0419 has primary language 25 and gets the Russian creator.
    switch (PrimaryLangId(langId)) {
    case 9:
        return CreateObjectEng;
    case 12:
        return CreateObjectFra;
    case 7:
        return CreateObjectDeu;
    case 16:
        return CreateObjectIta;
    case 22:
        return CreateObjectPrt;
    case 25:
        return CreateObjectRus;
    case 10:
        return CreateObjectEsp;
    case 34:
        return CreateObjectUkr;
    default:
        return nullptr;
    }
}

} // namespace

// Without a dialog runner its dialogs answer 2 and change nothing.
tagVELTErrorCode CreateTeachHostObject(CVELT_IUnknown* outer, void** out, uint16_t langId,
                                       uint16_t uiLangId) {
    CVELT_ITeach* engine = nullptr;
    tagVELTErrorCode result = CreateTeachEngine(nullptr, &engine, langId, uiLangId, nullptr);
    if (result != VELT_OK) return result;
    CSYS_ITeach* host = nullptr;
    result = WrapTeachEngine(outer, &host, engine, langId, uiLangId);
    // Given back on success and failure alike; after a failed wrap the engine would otherwise be
    // left without an owner.
    engine->Release();
    *out = host;
    return result;
}

tagVELTErrorCode VocabkitCreateInstance(CVELT_IUnknown* outer, uint64_t kind, void** out,
                                        uint16_t langId, uint16_t uiLangId) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    tagVELTErrorCode result = VELT_E_NO_INTERFACE;
    if (kind == kKindLanguageObject) {
        const VELT_ObjectCreator creator = LanguageCreator(langId);
        if (!creator) return VELT_E_NO_INTERFACE;
        CVELT_Object* object = nullptr;
        result = creator(outer, &object, langId);
        *out = result == VELT_OK ? static_cast<CVELT_IUnknown*>(object) : nullptr;
        // A creator that fails may still have set the object; its reference is dropped here
        // because the caller gets null.
        if (result != VELT_OK && object) object->Release();
    } else if (kind == kKindTeachEngine) {
        CVELT_ITeach* engine = nullptr;
        result = CreateTeachEngine(outer, &engine, langId, uiLangId, nullptr);
        *out = engine;
    } else if (kind == kKindVocMaster) {
        CSYS_IVocMaster* master = nullptr;
        result = CreateVocMaster(outer, &master, langId, uiLangId, nullptr);
        *out = master;
    } else if (kind == kKindHostTeach) {
        result = CreateTeachHostObject(outer, out, langId, uiLangId);
    }
    // VELT_OK is answered only together with an object, so callers need no null check of their
    // own.
    if (result == VELT_OK && !*out) return VELT_E_NO_INTERFACE;
    return result;
}
