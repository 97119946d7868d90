// The language objects of the core: one class per language, each filling the creator slots of
// the language object with the classes of its language, and the language morphology classes and
// factories those slots make.
//
// The West European languages share CVELT_ObjectEuro (generic inflection, West European packing,
// generic vocabularies and additional information); Russian and English derive from the
// language object directly, English with the same slot bodies (EuroSlotBodies). A
// character-class creator uses its default LANGID only when it is given 0.
//
// The language morphology classes carry no rules of their own yet: the language modules add
// their overrides, and until then each behaves as its base class (so ParseClassLabel, which
// only a language can answer, gives 51).
#pragma once

#include <cstdint>

#include "store/charclass/chareuro.h"
#include "morph/factory.h"
#include "store/charclass/charrus.h"
#include "morph/lang/morfcyr.h"
#include "morph/lang/morfdeu.h"
#include "morph/lang/morfeng.h"
#include "morph/lang/morfesp.h"
#include "morph/lang/morffra.h"
#include "morph/lang/morfita.h"
#include "morph/lang/morfprt.h"
#include "morph/lang/morfrus.h"
#include "morph/lang/morfukr.h"
#include "morph/langobject.h"
#include "morph/morftables.h"

// ---- language morphology factories ----

// A morphology factory whose morphology object is M: kind 27 makes one with the outer object,
// every other kind (and no memory) none.
template <class M> class CVELT_FactoryMorfOf : public CVELT_FactoryMorf {
public:
    using CVELT_FactoryMorf::CVELT_FactoryMorf;

    CVELT_IUnknown* CreateObject(CVELT_IUnknown* outer, uint64_t kind) override {
        if (kind != VELT_CID_MORF) return nullptr;
        M* morf = nullptr;
        (void)NewComponent(&morf, outer); // none when out of memory, which the caller checks
        return morf;
    }

protected:
    ~CVELT_FactoryMorfOf() = default;
};

// The English (morph/lang/morfeng.h) and Russian (morph/lang/morfrus.h) factories, which preset
// the group records of a "MORF" section without header, are their modules' own.
#define VELT_DECLARE_FACTORY_MORF(NAME, MORF)                                                      \
    class NAME : public CVELT_FactoryMorfOf<MORF> {                                                \
    public:                                                                                        \
        using CVELT_FactoryMorfOf<MORF>::CVELT_FactoryMorfOf;                                      \
                                                                                                   \
    protected:                                                                                     \
        ~NAME() = default;                                                                         \
    }

VELT_DECLARE_FACTORY_MORF(CVELT_FactoryMorfPrt, CVELT_MorfPrt);
VELT_DECLARE_FACTORY_MORF(CVELT_FactoryMorfIta, CVELT_MorfIta);
VELT_DECLARE_FACTORY_MORF(CVELT_FactoryMorfUkr, CVELT_MorfUkr);
VELT_DECLARE_FACTORY_MORF(CVELT_FactoryMorfEsp, CVELT_MorfEsp);
VELT_DECLARE_FACTORY_MORF(CVELT_FactoryMorfDeu, CVELT_MorfDeu);
VELT_DECLARE_FACTORY_MORF(CVELT_FactoryMorfFra, CVELT_MorfFra);

#undef VELT_DECLARE_FACTORY_MORF

// Creators (outer, out factory, source object kept with a reference when given): out factory
// none and 6 when out of memory, 50 without an out pointer, else 0.
tagVELTErrorCode CreateFactoryMorfPrt(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                      CVELT_IUnknown* source);
tagVELTErrorCode CreateFactoryMorfIta(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                      CVELT_IUnknown* source);
tagVELTErrorCode CreateFactoryMorfUkr(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                      CVELT_IUnknown* source);
tagVELTErrorCode CreateFactoryMorfEsp(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                      CVELT_IUnknown* source);
tagVELTErrorCode CreateFactoryMorfRus(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                      CVELT_IUnknown* source);
tagVELTErrorCode CreateFactoryMorfDeu(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                      CVELT_IUnknown* source);
tagVELTErrorCode CreateFactoryMorfFra(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                      CVELT_IUnknown* source);
tagVELTErrorCode CreateFactoryMorfEng(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                      CVELT_IUnknown* source);

// ---- language objects ----

// The West European slot bodies: generic inflection, West European packing and generic
// additional information (the vocabularies stay the language object's generic ones). The West
// European languages have them through CVELT_ObjectEuro; English, which derives from the
// language object directly, has the same bodies.
class EuroSlotBodies : public CVELT_Object {
public:
    using CVELT_Object::CVELT_Object;

    tagVELTErrorCode CreateFactoryFlex(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                       CVELT_IUnknown* source) override;
    tagVELTErrorCode CreateFactoryPack(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                       CVELT_IUnknown* source) override;
    tagVELTErrorCode CreateFactoryAddInf(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                         CVELT_IUnknown* source) override;

protected:
    ~EuroSlotBodies() = default;
};

// The West European languages: the West European slot bodies; the character class, the
// morphology and the template are each language's own.
class CVELT_ObjectEuro : public EuroSlotBodies {
public:
    using EuroSlotBodies::EuroSlotBodies;

protected:
    ~CVELT_ObjectEuro() = default;
};

// The slots every language fills with creators of its own: the character class and the
// morphology factory. The paradigm templates of the languages other than Portuguese come with
// their language modules; until then the template slot answers 51 and makes nothing.
template <class Base, auto MakeChar, auto MakeMorf> class CVELT_LanguageSlots : public Base {
public:
    using Base::Base;

    tagVELTErrorCode CreateChar(CVELT_IUnknown* outer, CVELT_IChar** out,
                                uint16_t langId) override {
        return MakeChar(outer, out, langId);
    }
    tagVELTErrorCode CreateFactoryMorf(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                       CVELT_IUnknown* source) override {
        return MakeMorf(outer, out, source);
    }
    tagVELTErrorCode CreateTemplate(CVELT_IUnknown*, CVELT_IUnknown** out,
                                    CVELT_IUnknown*) override {
        if (out) *out = nullptr;
        return VELT_E_NOT_SUPPORTED;
    }

protected:
    ~CVELT_LanguageSlots() = default;
};

class CVELT_ObjectPrt
    : public CVELT_LanguageSlots<CVELT_ObjectEuro, CreateCharPrt, CreateFactoryMorfPrt> {
public:
    using CVELT_LanguageSlots::CVELT_LanguageSlots;
    // The Portuguese paradigm template.
    tagVELTErrorCode CreateTemplate(CVELT_IUnknown* outer, CVELT_IUnknown** out,
                                    CVELT_IUnknown* source) override;

protected:
    ~CVELT_ObjectPrt() = default;
};

class CVELT_ObjectIta
    : public CVELT_LanguageSlots<CVELT_ObjectEuro, CreateCharIta, CreateFactoryMorfIta> {
public:
    using CVELT_LanguageSlots::CVELT_LanguageSlots;
    // The Italian paradigm template (variant 0).
    tagVELTErrorCode CreateTemplate(CVELT_IUnknown* outer, CVELT_IUnknown** out,
                                    CVELT_IUnknown* source) override;

protected:
    ~CVELT_ObjectIta() = default;
};

// Ukrainian inflection, packing and template of its own.
class CVELT_ObjectUkr
    : public CVELT_LanguageSlots<CVELT_ObjectEuro, CreateCharUkr, CreateFactoryMorfUkr> {
public:
    using CVELT_LanguageSlots::CVELT_LanguageSlots;
    tagVELTErrorCode CreateFactoryFlex(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                       CVELT_IUnknown* source) override;
    tagVELTErrorCode CreateFactoryPack(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                       CVELT_IUnknown* source) override;
    // The Ukrainian paradigm template (variant 0).
    tagVELTErrorCode CreateTemplate(CVELT_IUnknown* outer, CVELT_IUnknown** out,
                                    CVELT_IUnknown* source) override;

protected:
    ~CVELT_ObjectUkr() = default;
};

class CVELT_ObjectEsp
    : public CVELT_LanguageSlots<CVELT_ObjectEuro, CreateCharEsp, CreateFactoryMorfEsp> {
public:
    using CVELT_LanguageSlots::CVELT_LanguageSlots;
    // The Spanish paradigm template (variant 0).
    tagVELTErrorCode CreateTemplate(CVELT_IUnknown* outer, CVELT_IUnknown** out,
                                    CVELT_IUnknown* source) override;

protected:
    ~CVELT_ObjectEsp() = default;
};

// German inflection, prefix packing over the West European one, a vocabulary factory of its
// own for the dictionary's vocabularies (compound analysis; user vocabularies stay generic), the
// German additional information and the German template.
class CVELT_ObjectDeu
    : public CVELT_LanguageSlots<CVELT_ObjectEuro, CreateCharDeu, CreateFactoryMorfDeu> {
public:
    using CVELT_LanguageSlots::CVELT_LanguageSlots;
    tagVELTErrorCode CreateFactoryFlex(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                       CVELT_IUnknown* source) override;
    // The West European packing factory, wrapped in the prefix packing.
    tagVELTErrorCode CreateFactoryPack(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                       CVELT_IUnknown* source) override;
    tagVELTErrorCode CreateFactoryAddInf(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                         CVELT_IUnknown* source) override;
    tagVELTErrorCode CreateFactoryVoc(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                      CVELT_IUnknown* source) override;
    // The German paradigm template (variant 0).
    tagVELTErrorCode CreateTemplate(CVELT_IUnknown* outer, CVELT_IUnknown** out,
                                    CVELT_IUnknown* source) override;

protected:
    ~CVELT_ObjectDeu() = default;
};

// French additional information and paradigm template of its own.
class CVELT_ObjectFra
    : public CVELT_LanguageSlots<CVELT_ObjectEuro, CreateCharFra, CreateFactoryMorfFra> {
public:
    using CVELT_LanguageSlots::CVELT_LanguageSlots;
    tagVELTErrorCode CreateFactoryAddInf(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                         CVELT_IUnknown* source) override;
    // The French paradigm template (variant 0).
    tagVELTErrorCode CreateTemplate(CVELT_IUnknown* outer, CVELT_IUnknown** out,
                                    CVELT_IUnknown* source) override;

protected:
    ~CVELT_ObjectFra() = default;
};

// Russian: inflection, packing, additional information, a paradigm template and a vocabulary
// factory of its own (the Russian vocabulary reads the special packing of old Russian
// vocabularies), for the dictionary's vocabularies and user vocabularies alike. The packing slot
// stays the Russian main packing: new user dictionaries are written in it.
class CVELT_ObjectRus
    : public CVELT_LanguageSlots<CVELT_Object, CreateCharRus, CreateFactoryMorfRus> {
public:
    using CVELT_LanguageSlots::CVELT_LanguageSlots;
    // The Russian template with its first label column (variant 0).
    tagVELTErrorCode CreateTemplate(CVELT_IUnknown* outer, CVELT_IUnknown** out,
                                    CVELT_IUnknown* source) override;
    tagVELTErrorCode CreateFactoryFlex(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                       CVELT_IUnknown* source) override;
    tagVELTErrorCode CreateFactoryPack(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                       CVELT_IUnknown* source) override;
    tagVELTErrorCode CreateFactoryAddInf(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                         CVELT_IUnknown* source) override;
    tagVELTErrorCode CreateFactoryVoc(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                      CVELT_IUnknown* source) override;
    tagVELTErrorCode CreateFactoryUserVoc(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                          CVELT_IUnknown* source) override;

protected:
    ~CVELT_ObjectRus() = default;
};

// English: the West European slot bodies for inflection, packing, vocabularies and additional
// information, and a West European character class with the English letters.
class CVELT_ObjectEng
    : public CVELT_LanguageSlots<EuroSlotBodies, CreateCharEngEuro, CreateFactoryMorfEng> {
public:
    using CVELT_LanguageSlots::CVELT_LanguageSlots;
    // The English paradigm template (variant 0).
    tagVELTErrorCode CreateTemplate(CVELT_IUnknown* outer, CVELT_IUnknown** out,
                                    CVELT_IUnknown* source) override;

protected:
    ~CVELT_ObjectEng() = default;
};

// The language creators (outer, out object, LANGID): make the language's object with the outer
// object, hand it out and run InitObject with the LANGID. 0 whatever InitObject answered (an
// object without character class or working storage answers 2 when it is opened); 6 with the
// out object none when out of memory; 50 without an out pointer.
using VELT_ObjectCreator = tagVELTErrorCode (*)(CVELT_IUnknown* outer, CVELT_Object** out,
                                                uint16_t langId);

tagVELTErrorCode CreateObjectPrt(CVELT_IUnknown* outer, CVELT_Object** out, uint16_t langId);
tagVELTErrorCode CreateObjectIta(CVELT_IUnknown* outer, CVELT_Object** out, uint16_t langId);
tagVELTErrorCode CreateObjectUkr(CVELT_IUnknown* outer, CVELT_Object** out, uint16_t langId);
tagVELTErrorCode CreateObjectEsp(CVELT_IUnknown* outer, CVELT_Object** out, uint16_t langId);
tagVELTErrorCode CreateObjectRus(CVELT_IUnknown* outer, CVELT_Object** out, uint16_t langId);
tagVELTErrorCode CreateObjectDeu(CVELT_IUnknown* outer, CVELT_Object** out, uint16_t langId);
tagVELTErrorCode CreateObjectFra(CVELT_IUnknown* outer, CVELT_Object** out, uint16_t langId);
tagVELTErrorCode CreateObjectEng(CVELT_IUnknown* outer, CVELT_Object** out, uint16_t langId);
