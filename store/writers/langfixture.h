// A language object for tests and the counted factories and components it makes, so tests can
// open a container written with LexWriter before the real components exist. Each creator slot of
// the object can be given a real creator instead (for example a morphology factory), the others
// make TestFactory objects.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "morph/factory.h"
#include "morph/langobject.h"

namespace velt::test {

// What the test factories of one language object did, in order.
struct FactoryLog {
    int factoriesMade = 0;
    int factoriesDestroyed = 0;
    int componentsMade = 0;
    int componentsDestroyed = 0;
    // "object <kind>", "open <section>", "load", "bind <kind>", "unload", "destroy".
    std::vector<std::string> calls;
    // Count of calls beginning with the word.
    int Count(const std::string& word) const;
};

// A component the test factories make: its kind and the bytes bound to it.
class TestComponent : public CVELT_IUnknown {
public:
    TestComponent(CVELT_IUnknown* outer, uint64_t kind, FactoryLog* log);

    uint64_t kind;
    std::vector<uint8_t> data;
    // The section name the factory was opened with when it bound this object.
    std::string section;

protected:
    ~TestComponent();

private:
    FactoryLog* log_;
};

// A load-and-bind factory for the given object kinds. With a section it reads it whole at Load
// (check byte verified, or through the validating reader when a kind name is given); Bind copies
// the block into the component.
class TestFactory : public CVELT_Factory {
public:
    TestFactory(CVELT_IUnknown* outer, CVELT_IUnknown* source, FactoryLog* log,
                std::vector<uint64_t> kinds, bool readsSection);

    tagVELTErrorCode Open(const OpenDescriptor* descriptor) override;
    tagVELTErrorCode Load() override;
    tagVELTErrorCode Unload() override;
    CVELT_IUnknown* CreateObject(CVELT_IUnknown* outer, uint64_t kind) override;
    tagVELTErrorCode Bind(uint64_t kind, CVELT_IUnknown* object) override;

    // Faults and variants.
    tagVELTErrorCode bindResult = VELT_OK;
    std::string validatedKind; // non-empty: Load reads through LoadValidatedSection
    bool checkByte = true;

    bool HoldsData() const { return block_ != nullptr; }
    uint32_t BlockSize() const { return size_; }

protected:
    ~TestFactory();

private:
    FactoryLog* log_;
    std::vector<uint64_t> kinds_;
    bool readsSection_;
    void* block_ = nullptr;
    uint32_t size_ = 0;
};

// Makes a TestFactory with one reference.
TestFactory* MakeTestFactory(CVELT_IUnknown* source, FactoryLog* log, std::vector<uint64_t> kinds,
                             bool readsSection);

// The language object. Every slot without a creator of its own makes a TestFactory:
// morphology 27, inflection 8, trigram 6, class alternatives 20 and the vocabularies 11 read
// their section; packing 9 and 10 and additional information 800 read none. The template slot
// makes a TestComponent of kind 21.
class TestLanguageObject : public CVELT_Object {
public:
    explicit TestLanguageObject(CVELT_IUnknown* outer) : CVELT_Object(outer) {}

    tagVELTErrorCode CreateChar(CVELT_IUnknown* outer, CVELT_IChar** out, uint16_t langId) override;
    tagVELTErrorCode CreateFactoryMorf(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                       CVELT_IUnknown* source) override;
    tagVELTErrorCode CreateFactoryFlex(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                       CVELT_IUnknown* source) override;
    tagVELTErrorCode CreateFactoryPack(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                       CVELT_IUnknown* source) override;
    tagVELTErrorCode CreateTemplate(CVELT_IUnknown* outer, CVELT_IUnknown** out,
                                    CVELT_IUnknown* source) override;
    tagVELTErrorCode CreateFactoryVoc(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                      CVELT_IUnknown* source) override;
    tagVELTErrorCode CreateFactoryUserVoc(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                          CVELT_IUnknown* source) override;
    tagVELTErrorCode CreateFactoryAddInf(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                         CVELT_IUnknown* source) override;
    tagVELTErrorCode CreateFactory3Gram(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                        CVELT_IUnknown* source) override;
    tagVELTErrorCode CreateFactoryClsAlt(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                         CVELT_IUnknown* source) override;

    // Real creators to use instead of the test factories.
    VELT_FactoryCreator morf = nullptr;
    VELT_FactoryCreator flex = nullptr;
    VELT_FactoryCreator pack = nullptr;
    VELT_FactoryCreator voc = nullptr;
    VELT_FactoryCreator userVoc = nullptr;
    VELT_FactoryCreator addInf = nullptr;
    VELT_FactoryCreator trigram = nullptr;
    VELT_FactoryCreator clsAlt = nullptr;
    // CreateChar answers this error without a class when set.
    tagVELTErrorCode charFailure = VELT_OK;

    FactoryLog log;
    // Set to true by the destructor, when given.
    bool* destroyed = nullptr;

protected:
    ~TestLanguageObject();

private:
    tagVELTErrorCode MakeFactory(VELT_FactoryCreator creator, CVELT_IUnknown* outer,
                                 CVELT_IFactory** out, CVELT_IUnknown* source,
                                 std::vector<uint64_t> kinds, bool readsSection);
};

// Makes the object with no outer object and runs InitObject with the LANGID; a failure of
// InitObject is handed back with the object, as the language creators do.
tagVELTErrorCode CreateTestObject(TestLanguageObject** out, uint16_t langId,
                                  tagVELTErrorCode charFailure = VELT_OK);

} // namespace velt::test
