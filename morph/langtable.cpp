/*
 * Binds each language object to the functions that make its parts. A CreateObject function
 * constructs the object of one language and runs InitObject on it; the virtual creator slots
 * defined here then pass the outer object, the out pointer and the source on to the creator for
 * that language. A slot that a language does not override falls back to the West European bodies
 * or to those of the language object. Nothing here keeps state of its own. Only the Portuguese
 * template slot reads something back from its object, the character class, so it depends on
 * InitObject having run first.
 */
#include "morph/langtable.h"

#include "store/charclass/charclass.h"
#include "store/charclass/chareuro.h"
#include "morph/flex.h"
#include "morph/lang/addinfo.h"
#include "morph/lang/addinfodeu.h"
#include "morph/lang/addinfofra.h"
#include "morph/lang/templatedeu.h"
#include "morph/lang/templateeng.h"
#include "morph/lang/templateesp.h"
#include "morph/lang/templatefra.h"
#include "morph/lang/templateita.h"
#include "morph/lang/templaterus.h"
#include "morph/lang/templateukr.h"
#include "morph/lang/vocdeu.h"
#include "morph/lang/vocrus.h"
#include "store/charclass/charrus.h"
#include "morph/template.h"
#include "store/packing.h"
#include "store/packprefix.h"
#include "store/vocfactory.h"

namespace {

using TemplateCreator = tagVELTErrorCode (*)(CVELT_IUnknown* outer, CVELT_ITemplate** out,
                                             uint16_t langId, CVELT_IUnknown* source);

// The template slot: the language's template of the given variant, handed out as a component.
tagVELTErrorCode MakeTemplate(TemplateCreator create, CVELT_IUnknown* outer, CVELT_IUnknown** out,
                              uint16_t variant, CVELT_IUnknown* source) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    // The creator writes a CVELT_ITemplate pointer while the slot hands out a CVELT_IUnknown
    // pointer, so a local takes the result and the assignment converts it. Casting the out pointer
    // instead would skip that conversion. Starting from null means a creator that fails without
    // writing still leaves the caller with none.
    CVELT_ITemplate* made = nullptr;
    // The variant travels in the parameter that TemplateCreator calls langId; only the Portuguese
    // slot puts a LANGID there, the others pass 0.
    const tagVELTErrorCode result = create(outer, &made, variant, source);
    *out = made;
    return result;
}

// T must be a concrete class derived from CVELT_Object, with every pure creator slot filled, or
// the instantiation does not compile.
template <class T>
tagVELTErrorCode MakeObject(CVELT_IUnknown* outer, CVELT_Object** out, uint16_t langId) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    T* object = nullptr;
    const tagVELTErrorCode made = NewComponent(&object, outer);
    *out = object;
    // The out pointer is already written at this point, so a failure reaches the caller through
    // both the pointer and the result. The return has to come before InitObject, which needs a
    // constructed object. InitObject is a separate step because the slot for the character class
    // is virtual: a call from the base constructor would not reach the language's override.
    if (made != VELT_OK) return made;
    // An object whose character class or working storage could not be made is still handed
    // out; it answers 2 when it is opened.
    (void)object->InitObject(langId);
    return VELT_OK;
}

} // namespace

// ---- morphology factories ----

tagVELTErrorCode CreateFactoryMorfPrt(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                      CVELT_IUnknown* source) {
    // The class named here decides which morphology the factory makes for kind 27. The function
    // itself is a template argument of CVELT_ObjectPrt's base, whose CreateFactoryMorf calls it,
    // so its signature must stay in step with that call.
    return NewFactory<CVELT_FactoryMorfPrt>(outer, out, source);
}
tagVELTErrorCode CreateFactoryMorfIta(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                      CVELT_IUnknown* source) {
    return NewFactory<CVELT_FactoryMorfIta>(outer, out, source);
}
tagVELTErrorCode CreateFactoryMorfUkr(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                      CVELT_IUnknown* source) {
    return NewFactory<CVELT_FactoryMorfUkr>(outer, out, source);
}
tagVELTErrorCode CreateFactoryMorfEsp(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                      CVELT_IUnknown* source) {
    return NewFactory<CVELT_FactoryMorfEsp>(outer, out, source);
}
tagVELTErrorCode CreateFactoryMorfRus(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                      CVELT_IUnknown* source) {
    // This factory class comes from morph/lang/morfrus.h and not from the macro in langtable.h, so
    // a change to the macro leaves it as it is.
    return NewFactory<CVELT_FactoryMorfRus>(outer, out, source);
}
tagVELTErrorCode CreateFactoryMorfDeu(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                      CVELT_IUnknown* source) {
    return NewFactory<CVELT_FactoryMorfDeu>(outer, out, source);
}
tagVELTErrorCode CreateFactoryMorfFra(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                      CVELT_IUnknown* source) {
    return NewFactory<CVELT_FactoryMorfFra>(outer, out, source);
}
tagVELTErrorCode CreateFactoryMorfEng(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                      CVELT_IUnknown* source) {
    return NewFactory<CVELT_FactoryMorfEng>(outer, out, source);
}

// ---- West European slots ----

tagVELTErrorCode EuroSlotBodies::CreateFactoryFlex(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                                   CVELT_IUnknown* source) {
    // The leading :: is required. Inside the member the plain name finds the member itself, and
    // the call would recurse without end.
    return ::CreateFactoryFlex(outer, out, source);
}

tagVELTErrorCode EuroSlotBodies::CreateFactoryPack(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                                   CVELT_IUnknown* source) {
    return CreateFactoryPackEuro(outer, out, source);
}

tagVELTErrorCode EuroSlotBodies::CreateFactoryAddInf(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                                     CVELT_IUnknown* source) {
    return ::CreateFactoryAddInf(outer, out, source);
}

// ---- Portuguese ----

// The Portuguese template takes the character class's LANGID as its variant.
tagVELTErrorCode CVELT_ObjectPrt::CreateTemplate(CVELT_IUnknown* outer, CVELT_IUnknown** out,
                                                 CVELT_IUnknown* source) {
    // Checked here as well as in MakeTemplate, because the next statement already writes through
    // the pointer.
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    // Stays 0 when the object has no character class: the query then answers 74, the block is
    // skipped and the template is made with variant 0.
    uint16_t langId = 0;
    void* chars = nullptr;
    SetQueryMarker(&chars);
    if (QueryInterface(VELT_CID_CHAR, &chars) == VELT_OK && chars) {
        // The void pointer was filled from a CVELT_IUnknown pointer, so it goes back to that type
        // first and only then down to CVELT_IChar.
        CVELT_IChar* charClass = static_cast<CVELT_IChar*>(static_cast<CVELT_IUnknown*>(chars));
        langId = charClass->GetLangId();
        // Gives back the reference that QueryInterface added. The LANGID is read before this,
        // since the pointer must not be used afterwards.
        charClass->Release();
    }
    // An object created with LANGID 0x0416 therefore asks for variant 0x0416. The LANGID comes
    // from this object's own character class, not from the source.
    return MakeTemplate(CreateTemplatePrt, outer, out, langId, source);
}

// ---- Italian ----

tagVELTErrorCode CVELT_ObjectIta::CreateTemplate(CVELT_IUnknown* outer, CVELT_IUnknown** out,
                                                 CVELT_IUnknown* source) {
    // The variant is fixed, whatever LANGID the object was created with. Removing this override
    // would still compile, but the slot would then answer 51 from CVELT_LanguageSlots and make no
    // template.
    return MakeTemplate(CreateTemplateIta, outer, out, 0, source);
}

// ---- Ukrainian ----

tagVELTErrorCode CVELT_ObjectUkr::CreateFactoryFlex(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                                    CVELT_IUnknown* source) {
    return CreateFactoryFlexUkr(outer, out, source);
}
tagVELTErrorCode CVELT_ObjectUkr::CreateFactoryPack(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                                    CVELT_IUnknown* source) {
    return CreateFactoryPackUkr(outer, out, source);
}
tagVELTErrorCode CVELT_ObjectUkr::CreateTemplate(CVELT_IUnknown* outer, CVELT_IUnknown** out,
                                                 CVELT_IUnknown* source) {
    return MakeTemplate(CreateTemplateUkr, outer, out, 0, source);
}

// ---- Spanish ----

tagVELTErrorCode CVELT_ObjectEsp::CreateTemplate(CVELT_IUnknown* outer, CVELT_IUnknown** out,
                                                 CVELT_IUnknown* source) {
    return MakeTemplate(CreateTemplateEsp, outer, out, 0, source);
}

// ---- German ----

tagVELTErrorCode CVELT_ObjectDeu::CreateFactoryFlex(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                                    CVELT_IUnknown* source) {
    return CreateFactoryFlexDeu(outer, out, source);
}

tagVELTErrorCode CVELT_ObjectDeu::CreateFactoryPack(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                                    CVELT_IUnknown* source) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    // The unwrapped factory stays in a local, so the caller never receives it if the wrapping
    // fails.
    CVELT_IFactory* inner = nullptr;
    // The qualified name calls the base body directly; an unqualified call would dispatch back to
    // this override and recurse.
    const tagVELTErrorCode made = EuroSlotBodies::CreateFactoryPack(outer, &inner, source);
    if (made != VELT_OK) return made;
    // The outer object went to the inner factory, so the wrapper is made without one and takes the
    // inner factory as its source.
    const tagVELTErrorCode wrapped = CreateFactoryPackPrefix(nullptr, out, inner);
    ReleaseAndClear(&inner); // the wrapper keeps its own reference
    // The local reference is dropped before the result is returned, so this also happens when the
    // wrapping failed.
    return wrapped;
}

tagVELTErrorCode CVELT_ObjectDeu::CreateTemplate(CVELT_IUnknown* outer, CVELT_IUnknown** out,
                                                 CVELT_IUnknown* source) {
    return MakeTemplate(CreateTemplateDeu, outer, out, 0, source);
}

tagVELTErrorCode CVELT_ObjectDeu::CreateFactoryVoc(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                                   CVELT_IUnknown* source) {
    return CreateFactoryVocDeu(outer, out, source);
}
tagVELTErrorCode CVELT_ObjectDeu::CreateFactoryAddInf(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                                      CVELT_IUnknown* source) {
    return CreateFactoryAddInfDeu(outer, out, source);
}

// ---- French ----

tagVELTErrorCode CVELT_ObjectFra::CreateFactoryAddInf(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                                      CVELT_IUnknown* source) {
    return CreateFactoryAddInfFra(outer, out, source);
}
tagVELTErrorCode CVELT_ObjectFra::CreateTemplate(CVELT_IUnknown* outer, CVELT_IUnknown** out,
                                                 CVELT_IUnknown* source) {
    return MakeTemplate(CreateTemplateFra, outer, out, 0, source);
}

// ---- Russian ----

tagVELTErrorCode CVELT_ObjectRus::CreateFactoryFlex(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                                    CVELT_IUnknown* source) {
    // The Russian class sits directly on CVELT_Object, where the inflection, packing and
    // additional information slots are pure. Unlike the French or German class it has no West
    // European body to fall back on, so dropping one of these overrides stops MakeObject from
    // compiling.
    return CreateFactoryFlexRus(outer, out, source);
}
tagVELTErrorCode CVELT_ObjectRus::CreateFactoryPack(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                                    CVELT_IUnknown* source) {
    return CreateFactoryPackRus(outer, out, source);
}
tagVELTErrorCode CVELT_ObjectRus::CreateTemplate(CVELT_IUnknown* outer, CVELT_IUnknown** out,
                                                 CVELT_IUnknown* source) {
    return MakeTemplate(CreateTemplateRus, outer, out, 0, source);
}
tagVELTErrorCode CVELT_ObjectRus::CreateFactoryAddInf(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                                      CVELT_IUnknown* source) {
    return CreateFactoryAddInfRus(outer, out, source);
}
tagVELTErrorCode CVELT_ObjectRus::CreateFactoryVoc(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                                   CVELT_IUnknown* source) {
    return CreateFactoryVocRus(outer, out, source);
}
tagVELTErrorCode CVELT_ObjectRus::CreateFactoryUserVoc(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                                       CVELT_IUnknown* source) {
    // Same creator as the slot above, so a change in it affects dictionary and user vocabularies
    // together. Without this override user vocabularies would get the generic factory.
    return CreateFactoryVocRus(outer, out, source);
}

// ---- English ----

tagVELTErrorCode CVELT_ObjectEng::CreateTemplate(CVELT_IUnknown* outer, CVELT_IUnknown** out,
                                                 CVELT_IUnknown* source) {
    return MakeTemplate(CreateTemplateEng, outer, out, 0, source);
}

// ---- creators ----

tagVELTErrorCode CreateObjectPrt(CVELT_IUnknown* outer, CVELT_Object** out, uint16_t langId) {
    // With langId 0 the character class takes its default LANGID, and the Portuguese template slot
    // later reads that value back instead of the 0 given here.
    return MakeObject<CVELT_ObjectPrt>(outer, out, langId);
}
tagVELTErrorCode CreateObjectIta(CVELT_IUnknown* outer, CVELT_Object** out, uint16_t langId) {
    return MakeObject<CVELT_ObjectIta>(outer, out, langId);
}
tagVELTErrorCode CreateObjectUkr(CVELT_IUnknown* outer, CVELT_Object** out, uint16_t langId) {
    return MakeObject<CVELT_ObjectUkr>(outer, out, langId);
}
tagVELTErrorCode CreateObjectEsp(CVELT_IUnknown* outer, CVELT_Object** out, uint16_t langId) {
    return MakeObject<CVELT_ObjectEsp>(outer, out, langId);
}
tagVELTErrorCode CreateObjectRus(CVELT_IUnknown* outer, CVELT_Object** out, uint16_t langId) {
    return MakeObject<CVELT_ObjectRus>(outer, out, langId);
}
tagVELTErrorCode CreateObjectDeu(CVELT_IUnknown* outer, CVELT_Object** out, uint16_t langId) {
    return MakeObject<CVELT_ObjectDeu>(outer, out, langId);
}
tagVELTErrorCode CreateObjectFra(CVELT_IUnknown* outer, CVELT_Object** out, uint16_t langId) {
    return MakeObject<CVELT_ObjectFra>(outer, out, langId);
}
tagVELTErrorCode CreateObjectEng(CVELT_IUnknown* outer, CVELT_Object** out, uint16_t langId) {
    return MakeObject<CVELT_ObjectEng>(outer, out, langId);
}
