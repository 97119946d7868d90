/*
 * Checks that each of the eight language creators assembles an object whose slots hold the classes
 * meant for that language. A shared table pairs each creator with its default LANGID and with
 * predicates that recognise the expected character, morphology, packing and additional-information
 * classes; the first test walks it row by row and the refusal test reuses it. The other tests
 * exercise LANGID override, refused arguments and kinds, Russian and German morphology, and
 * opening packers through a component request. The fixture counts live references around each
 * test, so every object obtained must be released before the test body ends.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/charclass/charclass.h"
#include "store/charclass/chareuro.h"
#include "morph/flex.h"
#include "morph/lang/addinfo.h"
#include "morph/lang/addinfodeu.h"
#include "morph/lang/addinfofra.h"
#include "store/charclass/charrus.h"
#include "morph/lang/templatedeu.h"
#include "morph/lang/templateeng.h"
#include "morph/lang/templateesp.h"
#include "morph/lang/templatefra.h"
#include "morph/lang/templateita.h"
#include "morph/lang/templaterus.h"
#include "morph/lang/templateukr.h"
#include "morph/lang/vocdeu.h"
#include "morph/lang/vocrus.h"
#include "morph/langtable.h"
#include "morph/template.h"
#include "store/packing.h"
#include "store/packprefix.h"
#include "store/vocfactory.h"

namespace {

// One row of expectations for a language. Rows are aggregate-initialised, so values must stay in
// field order. isMorf, isUnpacker and isPacker have the same pointer type, so swapping two of them
// would still compile and show up only as a failing check.
struct Language {
    const char* name;
    VELT_ObjectCreator create;
    // The LANGID the character class must report when the creator is given 0. The first test also
    // uses it as the row's key when it picks the expected vocabulary and template classes.
    uint16_t defaultLangId;
    // The predicates take interface pointers, and the second template argument of IsExactly is
    // deduced from these signatures. That is why the table can name just the expected class.
    bool (*isChar)(CVELT_IChar*);
    bool (*isMorf)(CVELT_IUnknown*);
    // The preset marks in the exact order the flexion factory holds them; empty means its preset
    // count must be 0.
    std::vector<uint16_t> flexMarks;
    bool (*isUnpacker)(CVELT_IUnknown*);
    bool (*isPacker)(CVELT_IUnknown*);
    // None: the language's additional information is not there yet (51).
    bool (*isAddInf)(CVELT_IFactory*);
};

// True for the class itself and for anything derived from it; a null pointer gives false.
template <class T, class U> bool Is(U* object) {
    return dynamic_cast<T*>(object) != nullptr;
}
// Exactly the class, not a language class derived from it.
template <class T, class U> bool IsExactly(U* object) {
    // Objects are expected to be built as VeltObject<T>, so that wrapper is the dynamic type
    // compared, and a plain T would not match. The null test must come first, because typeid on a
    // dereferenced null polymorphic pointer throws std::bad_typeid instead of giving false.
    return object && typeid(*object) == typeid(VeltObject<T>);
}

// Built once on first use and shared read-only by the tests. Portuguese, Italian, Spanish, French
// and English expect the same Euro packers, while Russian and Ukrainian have their own and German
// uses the prefix pair.
const std::vector<Language>& Languages() {
    static const std::vector<Language> table = {
        {"Prt",
         CreateObjectPrt,
         2070,
         IsExactly<CVELT_CharPrt>,
         IsExactly<CVELT_MorfPrt>,
         {},
         IsExactly<CVELT_UnPackEuro>,
         IsExactly<CVELT_PackEuro>,
         IsExactly<CVELT_FactoryAddInf>},
        {"Ita",
         CreateObjectIta,
         1040,
         IsExactly<CVELT_CharIta>,
         IsExactly<CVELT_MorfIta>,
         {},
         IsExactly<CVELT_UnPackEuro>,
         IsExactly<CVELT_PackEuro>,
         IsExactly<CVELT_FactoryAddInf>},
        {"Ukr",
         CreateObjectUkr,
         1058,
         IsExactly<CVELT_CharUkr>,
         IsExactly<CVELT_MorfUkr>,
         {2, 4, 16},
         IsExactly<CVELT_UnPackUkr>,
         IsExactly<CVELT_PackUkr>,
         IsExactly<CVELT_FactoryAddInf>},
        {"Esp",
         CreateObjectEsp,
         1034,
         IsExactly<CVELT_CharEsp>,
         IsExactly<CVELT_MorfEsp>,
         {},
         IsExactly<CVELT_UnPackEuro>,
         IsExactly<CVELT_PackEuro>,
         IsExactly<CVELT_FactoryAddInf>},
        {"Rus",
         CreateObjectRus,
         1049,
         IsExactly<CVELT_CharRus>,
         IsExactly<CVELT_MorfRus>,
         {2, 4, 6, 8, 16, 32},
         IsExactly<CVELT_UnPackRus>,
         IsExactly<CVELT_PackRus>,
         IsExactly<CVELT_FactoryAddInfRus>},
        {"Deu",
         CreateObjectDeu,
         1031,
         IsExactly<CVELT_CharDeu>,
         IsExactly<CVELT_MorfDeu>,
         {2, 4, 16, 32},
         IsExactly<CVELT_UnPackPrefix>,
         IsExactly<CVELT_PackPrefix>,
         IsExactly<CVELT_FactoryAddInfDeu>},
        {"Fra",
         CreateObjectFra,
         1036,
         IsExactly<CVELT_CharFra>,
         IsExactly<CVELT_MorfFra>,
         {},
         IsExactly<CVELT_UnPackEuro>,
         IsExactly<CVELT_PackEuro>,
         IsExactly<CVELT_FactoryAddInfFra>},
        {"Eng",
         CreateObjectEng,
         1033,
         IsExactly<CVELT_CharEngEuro>,
         IsExactly<CVELT_MorfEng>,
         {},
         IsExactly<CVELT_UnPackEuro>,
         IsExactly<CVELT_PackEuro>,
         IsExactly<CVELT_FactoryAddInf>},
    };
    return table;
}

// Leak check for every test here. It compares against the count at the start and not against zero,
// so references already alive do not matter. A failed ASSERT leaves the test body before its
// releases, so a count mismatch reported after one may be just a consequence.
class LangTableTest : public ::testing::Test {
protected:
    void SetUp() override { start_ = VeltLiveReferences(); }
    void TearDown() override { EXPECT_EQ(VeltLiveReferences(), start_); }

    // Returns a borrowed pointer: the reference that QueryInterface hands out is given back at
    // once. Use the result only while the language object is open and held, and do not release it.
    static CVELT_IChar* CharOf(CVELT_Object* object) {
        void* out = nullptr;
        if (object->QueryInterface(VELT_CID_CHAR, &out) != VELT_OK) return nullptr;
        auto* chars = static_cast<CVELT_IChar*>(out);
        chars->Release(); // the object keeps its own reference
        return chars;
    }

    int32_t start_ = 0;
};

// For each row, creates the object with LANGID 0, then asks it in turn for its character class,
// its morphology, flexion and packing factories, both vocabulary factories, its template and its
// additional information. Each piece is released before the next is requested, which lets the
// factory variable be reused.
TEST_F(LangTableTest, EachLanguageFillsItsSlotsWithItsOwnClasses) {
    for (const Language& language : Languages()) {
        SCOPED_TRACE(language.name);
        CVELT_Object* object = nullptr;
        ASSERT_EQ(language.create(nullptr, &object, 0), VELT_OK);
        ASSERT_NE(object, nullptr);

        CVELT_IChar* chars = CharOf(object);
        ASSERT_NE(chars, nullptr);
        EXPECT_TRUE(language.isChar(chars));
        EXPECT_EQ(chars->GetLangId(), language.defaultLangId);

        CVELT_IFactory* factory = nullptr;
        ASSERT_EQ(object->CreateFactoryMorf(nullptr, &factory, object), VELT_OK);
        auto* morfFactory = dynamic_cast<CVELT_FactoryMorf*>(factory);
        ASSERT_NE(morfFactory, nullptr);
        // The third argument of CreateFactoryMorf must come back as the factory's source, which
        // ties the factory to this language object.
        EXPECT_EQ(morfFactory->Source(), object);
        CVELT_IUnknown* morf = morfFactory->CreateObject(nullptr, VELT_CID_MORF);
        // The exact class is checked first, then the common CVELT_Morf base that all the
        // languages' morphologies must share.
        EXPECT_TRUE(language.isMorf(morf));
        EXPECT_TRUE(Is<CVELT_Morf>(morf));
        ReleaseAndClear(&morf);
        ReleaseAndClear(&factory);

        ASSERT_EQ(object->CreateFactoryFlex(nullptr, &factory, object), VELT_OK);
        auto* flex = dynamic_cast<CVELT_FactoryFlex*>(factory);
        ASSERT_NE(flex, nullptr);
        // Copies the marks as a pointer range whose length is the preset count. For Ukrainian a
        // count of 3 yields 2, 4, 16; for Italian a count of 0 yields an empty vector. The
        // comparison therefore covers count, values and order together.
        const std::vector<uint16_t> marks(flex->PresetMarks(),
                                          flex->PresetMarks() + flex->PresetAuxCount());
        EXPECT_EQ(marks, language.flexMarks);
        ReleaseAndClear(&factory);

        // Made as the language object opens its packing request.
        ASSERT_EQ(object->CreateFactoryPack(nullptr, &factory, object), VELT_OK);
        const OpenDescriptor packing{VELT_REQ_PACK, VELT_STORAGE_WORKING, "", 0};
        CVELT_IUnknown* unpacker = nullptr;
        CVELT_IUnknown* packer = nullptr;
        CVELT_IUnknown* other = nullptr;
        ASSERT_EQ(factory->CreateInstance(nullptr, VELT_CID_UNPACKER, &unpacker, &packing),
                  VELT_OK);
        ASSERT_EQ(factory->CreateInstance(nullptr, VELT_CID_PACKER, &packer, &packing), VELT_OK);
        EXPECT_TRUE(language.isUnpacker(unpacker));
        EXPECT_TRUE(language.isPacker(packer));
        // A kind that is neither packer nor unpacker must be refused, whatever the error code, and
        // must leave the out pointer null.
        EXPECT_NE(factory->CreateInstance(nullptr, 11, &other, &packing), VELT_OK);
        EXPECT_EQ(other, nullptr);
        ReleaseAndClear(&unpacker);
        ReleaseAndClear(&packer);
        ReleaseAndClear(&factory);

        // Both vocabulary slots make the Russian vocabulary factory for Russian; German has its
        // own for the dictionary's vocabularies only; the others the generic one.
        void* made = nullptr;
        for (VELT_IID slot : {VELT_CID_NEW_VOC_FACTORY, VELT_CID_NEW_USER_VOC_FACTORY}) {
            SCOPED_TRACE(slot);
            ASSERT_EQ(object->QueryInterface(slot, &made), VELT_OK);
            // The same address is read through two interface types, one for the class check and
            // one for the downcast to reach Language(). This relies on both interfaces starting at
            // the same address in the object.
            auto* vocFactory = static_cast<CVELT_IUnknown*>(made);
            auto* factoryMade = static_cast<CVELT_IFactory*>(made);
            if (language.defaultLangId == 1049) {
                EXPECT_TRUE(IsExactly<CVELT_FactoryVocRus>(vocFactory));
                EXPECT_EQ(static_cast<CVELT_FactoryVocRus*>(factoryMade)->Language(), object);
            } else if (language.defaultLangId == 1031 && slot == VELT_CID_NEW_VOC_FACTORY) {
                EXPECT_TRUE(IsExactly<CVELT_FactoryVocDeu>(vocFactory));
                EXPECT_EQ(static_cast<CVELT_FactoryVocDeu*>(factoryMade)->Language(), object);
            } else {
                EXPECT_TRUE(IsExactly<CVELT_FactoryVoc>(vocFactory));
                EXPECT_EQ(static_cast<CVELT_FactoryVoc*>(factoryMade)->Language(), object);
            }
            // Both pointers stand for the single reference QueryInterface gave, so there is one
            // release per slot.
            vocFactory->Release();
        }

        // Every language's template (English labels first), the Portuguese one with labels chosen
        // by the character class's LANGID.
        made = reinterpret_cast<void*>(1);
        // Each LANGID with a template has its own branch. A new row in the table needs one here
        // too, since an id not listed is expected to answer VELT_E_NOT_SUPPORTED with a null
        // result.
        if (language.defaultLangId == 1049) {
            ASSERT_EQ(object->QueryInterface(VELT_CID_NEW_TEMPLATE, &made), VELT_OK);
            auto* madeTemplate = static_cast<CVELT_IUnknown*>(made);
            EXPECT_TRUE(IsExactly<CVELT_TemplateRus>(madeTemplate));
            EXPECT_EQ(static_cast<CVELT_ITemplate*>(madeTemplate)->GetLabelLanguage(), 1033);
            madeTemplate->Release();
        } else if (language.defaultLangId == 1058) {
            ASSERT_EQ(object->QueryInterface(VELT_CID_NEW_TEMPLATE, &made), VELT_OK);
            auto* madeTemplate = static_cast<CVELT_IUnknown*>(made);
            EXPECT_TRUE(IsExactly<CVELT_TemplateUkr>(madeTemplate));
            EXPECT_EQ(static_cast<CVELT_ITemplate*>(madeTemplate)->GetLabelLanguage(), 1033);
            madeTemplate->Release();
        } else if (language.defaultLangId == 1040) {
            ASSERT_EQ(object->QueryInterface(VELT_CID_NEW_TEMPLATE, &made), VELT_OK);
            auto* madeTemplate = static_cast<CVELT_IUnknown*>(made);
            EXPECT_TRUE(IsExactly<CVELT_TemplateIta>(madeTemplate));
            EXPECT_EQ(static_cast<CVELT_ITemplate*>(madeTemplate)->GetLabelLanguage(), 1033);
            madeTemplate->Release();
        } else if (language.defaultLangId == 1034) {
            ASSERT_EQ(object->QueryInterface(VELT_CID_NEW_TEMPLATE, &made), VELT_OK);
            auto* madeTemplate = static_cast<CVELT_IUnknown*>(made);
            EXPECT_TRUE(IsExactly<CVELT_TemplateEsp>(madeTemplate));
            EXPECT_EQ(static_cast<CVELT_ITemplate*>(madeTemplate)->GetLabelLanguage(), 1033);
            madeTemplate->Release();
        } else if (language.defaultLangId == 1036) {
            ASSERT_EQ(object->QueryInterface(VELT_CID_NEW_TEMPLATE, &made), VELT_OK);
            auto* madeTemplate = static_cast<CVELT_IUnknown*>(made);
            EXPECT_TRUE(IsExactly<CVELT_TemplateFra>(madeTemplate));
            EXPECT_EQ(static_cast<CVELT_ITemplate*>(madeTemplate)->GetLabelLanguage(), 1033);
            madeTemplate->Release();
        } else if (language.defaultLangId == 1031) {
            ASSERT_EQ(object->QueryInterface(VELT_CID_NEW_TEMPLATE, &made), VELT_OK);
            auto* madeTemplate = static_cast<CVELT_IUnknown*>(made);
            EXPECT_TRUE(IsExactly<CVELT_TemplateDeu>(madeTemplate));
            EXPECT_EQ(static_cast<CVELT_ITemplate*>(madeTemplate)->GetLabelLanguage(), 1033);
            madeTemplate->Release();
        } else if (language.defaultLangId == 1033) {
            ASSERT_EQ(object->QueryInterface(VELT_CID_NEW_TEMPLATE, &made), VELT_OK);
            auto* madeTemplate = static_cast<CVELT_IUnknown*>(made);
            EXPECT_TRUE(IsExactly<CVELT_TemplateEng>(madeTemplate));
            EXPECT_EQ(static_cast<CVELT_ITemplate*>(madeTemplate)->GetLabelLanguage(), 1033);
            madeTemplate->Release();
        } else if (language.defaultLangId == 2070) {
            ASSERT_EQ(object->QueryInterface(VELT_CID_NEW_TEMPLATE, &made), VELT_OK);
            auto* madeTemplate = static_cast<CVELT_IUnknown*>(made);
            EXPECT_TRUE(IsExactly<CVELT_TemplatePrt>(madeTemplate));
            // Created with LANGID 0, the object reports 2070, and the template starts with that
            // same value where the branches above expect 1033.
            EXPECT_EQ(static_cast<CVELT_ITemplate*>(madeTemplate)->GetLabelLanguage(), 2070);
            madeTemplate->Release();
        } else {
            EXPECT_EQ(object->QueryInterface(VELT_CID_NEW_TEMPLATE, &made), VELT_E_NOT_SUPPORTED);
            EXPECT_EQ(made, nullptr);
        }
        factory = reinterpret_cast<CVELT_IFactory*>(1);
        if (language.isAddInf) {
            ASSERT_EQ(object->CreateFactoryAddInf(nullptr, &factory, object), VELT_OK);
            EXPECT_TRUE(language.isAddInf(factory));
            ReleaseAndClear(&factory);
        } else {
            EXPECT_EQ(object->CreateFactoryAddInf(nullptr, &factory, object), VELT_E_NOT_SUPPORTED);
            EXPECT_EQ(factory, nullptr);
        }

        // Close is called while the test still holds its reference, and Release then gives that
        // up. The borrowed chars pointer must not be used beyond this point.
        EXPECT_EQ(object->Close(), VELT_OK);
        object->Release();
    }
}

// LANGID 0 selects the creator's default and any other value given here is reported back
// unchanged. The Russian creator given 1058 reports 1058, not 1049, so the id does not have to be
// the language's own; the Portuguese one given 1046 reports 1046 instead of 2070.
TEST_F(LangTableTest, AGivenLangIdReplacesTheDefault) {
    struct Case {
        VELT_ObjectCreator create;
        uint16_t given;
        uint16_t reported;
    };
    const Case cases[] = {
        {CreateObjectRus, 0, 1049}, {CreateObjectRus, 1058, 1058}, {CreateObjectPrt, 1046, 1046},
        {CreateObjectPrt, 0, 2070}, {CreateObjectEng, 0, 1033},    {CreateObjectEng, 2057, 2057},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        CVELT_Object* object = nullptr;
        ASSERT_EQ(c.create(nullptr, &object, c.given), VELT_OK);
        CVELT_IChar* chars = CharOf(object);
        ASSERT_NE(chars, nullptr);
        EXPECT_EQ(chars->GetLangId(), c.reported);
        EXPECT_EQ(object->Close(), VELT_OK);
        object->Release();
    }
}

// A null out pointer must be answered with an error and not written through. Nothing is returned
// that could be released, so TearDown also shows that the refused call left no reference behind.
TEST_F(LangTableTest, CreatorsRefuseAMissingOutPointer) {
    for (const Language& language : Languages())
        EXPECT_EQ(language.create(nullptr, nullptr, 0), VELT_E_BAD_ARGUMENT) << language.name;
}

// Tries the neighbouring kind 26 by both routes: CreateObject signals refusal with a null result,
// CreateInstance with an error code. The factories are made with a null third argument, so they
// must be creatable without a language object.
TEST_F(LangTableTest, MorphologyFactoriesMakeNothingButKind27) {
    const VELT_FactoryCreator creators[] = {
        CreateFactoryMorfPrt, CreateFactoryMorfIta, CreateFactoryMorfUkr, CreateFactoryMorfEsp,
        CreateFactoryMorfRus, CreateFactoryMorfDeu, CreateFactoryMorfFra, CreateFactoryMorfEng,
    };
    for (VELT_FactoryCreator create : creators) {
        CVELT_IFactory* factory = nullptr;
        ASSERT_EQ(create(nullptr, &factory, nullptr), VELT_OK);
        auto* morfFactory = static_cast<CVELT_Factory*>(factory);
        EXPECT_EQ(morfFactory->CreateObject(nullptr, 26), nullptr);
        // Starts as a non-null dummy, so finding null afterwards proves that the failing call
        // cleared the out pointer itself.
        CVELT_IUnknown* out = reinterpret_cast<CVELT_IUnknown*>(1);
        const OpenDescriptor descriptor{VELT_REQ_MORF, VELT_STORAGE_NONE, "MORF", 0};
        EXPECT_EQ(factory->CreateInstance(nullptr, 26, &out, &descriptor), VELT_E_NOT_AVAILABLE);
        EXPECT_EQ(out, nullptr);
        ReleaseAndClear(&factory);
    }
    EXPECT_EQ(CreateFactoryMorfRus(nullptr, nullptr, nullptr), VELT_E_BAD_ARGUMENT);
}

TEST_F(LangTableTest, TheRussianMorphologyIsCyrillic) {
    CVELT_IFactory* factory = nullptr;
    ASSERT_EQ(CreateFactoryMorfRus(nullptr, &factory, nullptr), VELT_OK);
    CVELT_IUnknown* made = static_cast<CVELT_Factory*>(factory)->CreateObject(nullptr, 27);
    auto* morf = dynamic_cast<CVELT_MorfRus*>(made);
    ASSERT_NE(morf, nullptr);
    // Besides being CVELT_MorfRus, the object must derive from the Cyrillic class.
    EXPECT_TRUE(Is<CVELT_MorfCyr>(made));
    // The starting 7 differs from the expected 0x1000, so the check below passes only if
    // ParseClassLabel really stored a code.
    int16_t code = 7;
    EXPECT_EQ(morf->ParseClassLabel("m", 1, &code), VELT_OK);
    EXPECT_EQ(code, 0x1000);
    void* self = nullptr;
    ASSERT_EQ(morf->QueryInterface(VELT_CID_MORF, &self), VELT_OK);
    // The void pointer must hold the address of the CVELT_IMorf part, because callers cast it
    // straight back to that type. Converting morf first applies any base-class offset, so the two
    // addresses are comparable.
    EXPECT_EQ(self, static_cast<CVELT_IMorf*>(morf));
    // Returns the reference added by QueryInterface; the one from CreateObject is still held
    // through made and goes next.
    morf->Release();
    ReleaseAndClear(&made);
    ReleaseAndClear(&factory);
}

// Follows the reference count of a rule component: 1 when created, 2 once the morphology stores
// it, and 1 again after the morphology is destroyed. RuleComponent is called in between and its
// result is not released, so the final 1 also shows that the getter lends its pointer without
// adding a reference.
TEST_F(LangTableTest, GermanMorphologyReleasesItsRuleComponents) {
    CVELT_IFactory* factory = nullptr;
    ASSERT_EQ(CreateFactoryMorfDeu(nullptr, &factory, nullptr), VELT_OK);
    CVELT_IUnknown* made = static_cast<CVELT_Factory*>(factory)->CreateObject(nullptr, 27);
    auto* morf = dynamic_cast<CVELT_MorfDeu*>(made);
    ASSERT_NE(morf, nullptr);
    EXPECT_EQ(morf->RuleComponent(0), nullptr);
    EXPECT_EQ(morf->RuleComponent(1), nullptr);

    CVELT_IFactory* rule = nullptr;
    // The packing factory serves here only as a reference-counted object to store; its packing is
    // not used.
    ASSERT_EQ(CreateFactoryPackEuro(nullptr, &rule, nullptr), VELT_OK);
    EXPECT_EQ(morf->SetRuleComponent(1, rule), VELT_OK);
    // Only slots 0 and 1 are accepted. The refused call must not keep a reference, otherwise the
    // count on the next line would be 3 and not 2.
    EXPECT_EQ(morf->SetRuleComponent(2, rule), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(rule->RefCount(), 2);
    EXPECT_EQ(morf->RuleComponent(1), rule);
    ReleaseAndClear(&made);
    EXPECT_EQ(rule->RefCount(), 1);
    ReleaseAndClear(&rule);
    ReleaseAndClear(&factory);
}

TEST_F(LangTableTest, APackingRequestOpensTheLanguagesPackers) {
    // No length is passed with the list, so the VELT_REQ_END entry is what marks its end and must
    // stay last.
    const ComponentRequest list[] = {{VELT_REQ_PACK, VELT_STORAGE_WORKING, ""},
                                     {VELT_REQ_END, 0, nullptr}};
    CVELT_Object* object = nullptr;
    ASSERT_EQ(CreateObjectRus(nullptr, &object, 0), VELT_OK);
    // Here the language object makes the packers itself from the request, and they are fetched
    // through QueryInterface, whereas the first test drives the packing factory directly.
    ASSERT_EQ(object->OpenComponents(nullptr, list), VELT_OK);
    void* out = nullptr;
    ASSERT_EQ(object->QueryInterface(VELT_CID_UNPACKER, &out), VELT_OK);
    auto* unpacker = static_cast<CVELT_IUnknown*>(out);
    EXPECT_TRUE(IsExactly<CVELT_UnPackRus>(unpacker));
    // The unpacker must name the language object as its outer, which shows it was made as part of
    // that object.
    EXPECT_EQ(unpacker->Outer(), object);
    unpacker->Release();
    ASSERT_EQ(object->QueryInterface(VELT_CID_PACKER, &out), VELT_OK);
    auto* packer = static_cast<CVELT_IUnknown*>(out);
    EXPECT_TRUE(IsExactly<CVELT_PackRus>(packer));
    packer->Release();
    EXPECT_EQ(object->Close(), VELT_OK);
    object->Release();
}

} // namespace
