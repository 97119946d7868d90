/*
 * Supplies a language object whose creator slots yield either real factories or simple test ones
 * that record what is done to them. A test factory is opened, loads its section into a block it
 * owns, creates components and copies the block into each one at Bind. Factories and components
 * made by one language object write to the log inside that object, so the counts and the order of
 * calls can be checked in one place. Since they hold the log by plain pointer, it must outlive
 * them: their destructors still write to it.
 */
#include "store/writers/langfixture.h"

#include <algorithm>
#include <cstring>

#include "store/charclass/charclass.h"
#include "store/container/section.h"

namespace velt::test {

int FactoryLog::Count(const std::string& word) const {
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const std::string& c) {
        // The word must be followed by a blank or the end of the call, so "object 2" counts
        // "object 2" but not "object 21".
        return c.compare(0, word.size(), word) == 0 &&
               (c.size() == word.size() || c[word.size()] == ' ');
    }));
}

TestComponent::TestComponent(CVELT_IUnknown* outer, uint64_t kind, FactoryLog* log)
    : CVELT_IUnknown(outer), kind(kind), log_(log) {
    if (log_) ++log_->componentsMade;
}

TestComponent::~TestComponent() {
    if (log_) ++log_->componentsDestroyed;
}

TestFactory::TestFactory(CVELT_IUnknown* outer, CVELT_IUnknown* source, FactoryLog* log,
                         std::vector<uint64_t> kinds, bool readsSection)
    : CVELT_Factory(outer, source), log_(log), kinds_(std::move(kinds)),
      readsSection_(readsSection) {
    if (log_) ++log_->factoriesMade;
}

TestFactory::~TestFactory() {
    // Frees a block that is still loaded when the factory goes away without an Unload.
    FreeSectionBlock(block_);
    if (log_) {
        log_->calls.push_back("destroy");
        ++log_->factoriesDestroyed;
    }
}

tagVELTErrorCode TestFactory::Open(const OpenDescriptor* descriptor) {
    // The base class opens first, so that SectionName below can tell the section of this call. The
    // call is logged whether or not the open succeeded.
    const tagVELTErrorCode result = CVELT_Factory::Open(descriptor);
    if (log_) log_->calls.push_back(std::string("open ") + SectionName());
    return result;
}

tagVELTErrorCode TestFactory::Load() {
    if (log_) log_->calls.push_back("load");
    // Dropping the old block first lets Load be repeated without a leak, and a factory that reads
    // no section ends up with no block and size 0.
    FreeSectionBlock(block_);
    block_ = nullptr;
    size_ = 0;
    if (!readsSection_) return VELT_OK;
    if (!validatedKind.empty()) {
        const tagVELTErrorCode result =
            LoadValidatedSection(checkByte, &block_, validatedKind.c_str());
        if (result == VELT_OK) {
            // LoadValidatedSection hands back no size, unlike LoadSectionData below, so the size
            // is copied from its field inside the block.
            uint32_t size = 0;
            std::memcpy(&size, static_cast<uint8_t*>(block_) + VELT_SECTION_SIZE_AT, 4);
            size_ = size;
        }
        return result;
    }
    return LoadSectionData(checkByte, &block_, &size_);
}

tagVELTErrorCode TestFactory::Unload() {
    if (log_) log_->calls.push_back("unload");
    // Pointer and size are cleared together: the destructor then has no block to free a second
    // time, and a later Bind gives the component empty data.
    FreeSectionBlock(block_);
    block_ = nullptr;
    size_ = 0;
    return VELT_OK;
}

CVELT_IUnknown* TestFactory::CreateObject(CVELT_IUnknown* outer, uint64_t kind) {
    if (log_) log_->calls.push_back("object " + std::to_string(kind));
    // The request is logged before this check, so a refused kind shows up in the calls but not in
    // componentsMade.
    if (std::find(kinds_.begin(), kinds_.end(), kind) == kinds_.end()) return nullptr;
    TestComponent* made = nullptr;
    (void)NewComponent(&made, outer, kind,
                       log_); // none when out of memory, which the caller checks
    return made;
}

tagVELTErrorCode TestFactory::Bind(uint64_t kind, CVELT_IUnknown* object) {
    if (log_) log_->calls.push_back("bind " + std::to_string(kind));
    // A forced error is logged as a call but leaves the component's data and section as they were.
    if (bindResult != VELT_OK) return bindResult;
    // The cast is unchecked: the object must be a TestComponent, such as CreateObject makes.
    auto* component = static_cast<TestComponent*>(object);
    const auto* bytes = static_cast<const uint8_t*>(block_);
    // Without a block the range is empty, so binding before Load, or with a factory that reads no
    // section, clears the data and still succeeds. The component gets its own copy, which stays
    // valid after Unload.
    component->data.assign(bytes, bytes + (bytes ? size_ : 0));
    component->section = SectionName();
    return VELT_OK;
}

TestFactory* MakeTestFactory(CVELT_IUnknown* source, FactoryLog* log, std::vector<uint64_t> kinds,
                             bool readsSection) {
    TestFactory* factory = nullptr;
    // None when out of memory, which the caller checks.
    (void)NewComponent(&factory, nullptr, source, log, std::move(kinds), readsSection);
    return factory;
}

TestLanguageObject::~TestLanguageObject() {
    // Lets a test see the destruction through a flag of its own, since the object and its log are
    // gone by then; the flag must outlive the object.
    if (destroyed) *destroyed = true;
}

tagVELTErrorCode TestLanguageObject::MakeFactory(VELT_FactoryCreator creator, CVELT_IUnknown* outer,
                                                 CVELT_IFactory** out, CVELT_IUnknown* source,
                                                 std::vector<uint64_t> kinds, bool readsSection) {
    // A real creator replaces the test factory entirely: the kinds, the section choice and the log
    // are not passed on, so its work leaves no trace in the log.
    if (creator) return creator(outer, out, source);
    if (!out) return VELT_E_BAD_ARGUMENT;
    // NewComponent fills a pointer of the concrete type, which is then converted to the interface
    // pointer the caller asked for.
    TestFactory* factory = nullptr;
    const tagVELTErrorCode result =
        NewComponent(&factory, outer, source, &log, std::move(kinds), readsSection);
    *out = factory;
    return result;
}

tagVELTErrorCode TestLanguageObject::CreateChar(CVELT_IUnknown* outer, CVELT_IChar** out,
                                                uint16_t langId) {
    // The forced failure also clears the caller's pointer, so no stale object can be taken for a
    // result.
    if (charFailure != VELT_OK) {
        if (out) *out = nullptr;
        return charFailure;
    }
    // The leading :: picks the global function; without it the call would find this method again
    // and recurse without end.
    return ::CreateChar(outer, out, langId);
}

tagVELTErrorCode TestLanguageObject::CreateFactoryMorf(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                                       CVELT_IUnknown* source) {
    return MakeFactory(morf, outer, out, source, {VELT_CID_MORF}, true);
}

tagVELTErrorCode TestLanguageObject::CreateFactoryFlex(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                                       CVELT_IUnknown* source) {
    return MakeFactory(flex, outer, out, source, {VELT_CID_FLEX}, true);
}

tagVELTErrorCode TestLanguageObject::CreateFactoryPack(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                                       CVELT_IUnknown* source) {
    // One factory serves both directions, so "object" and "bind" entries for either kind come from
    // the same factory.
    return MakeFactory(pack, outer, out, source, {VELT_CID_UNPACKER, VELT_CID_PACKER}, false);
}

tagVELTErrorCode TestLanguageObject::CreateTemplate(CVELT_IUnknown* outer, CVELT_IUnknown** out,
                                                    CVELT_IUnknown*) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    // The template is a component made directly, with no factory and no replaceable creator, so it
    // raises componentsMade without an "object" entry.
    TestComponent* made = nullptr;
    const tagVELTErrorCode result = NewComponent(&made, outer, VELT_CID_NEW_TEMPLATE, &log);
    *out = made;
    return result;
}

tagVELTErrorCode TestLanguageObject::CreateFactoryVoc(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                                      CVELT_IUnknown* source) {
    return MakeFactory(voc, outer, out, source, {VELT_CID_VOCABULARY}, true);
}

tagVELTErrorCode TestLanguageObject::CreateFactoryUserVoc(CVELT_IUnknown* outer,
                                                          CVELT_IFactory** out,
                                                          CVELT_IUnknown* source) {
    // The same kind as the main vocabulary slot, so the kind in an "object" or "bind" entry does
    // not tell the two apart.
    return MakeFactory(userVoc, outer, out, source, {VELT_CID_VOCABULARY}, true);
}

tagVELTErrorCode TestLanguageObject::CreateFactoryAddInf(CVELT_IUnknown* outer,
                                                         CVELT_IFactory** out,
                                                         CVELT_IUnknown* source) {
    // With no section read, a component bound by this factory gets empty data.
    return MakeFactory(addInf, outer, out, source, {VELT_CID_ADDINFO}, false);
}

tagVELTErrorCode TestLanguageObject::CreateFactory3Gram(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                                        CVELT_IUnknown* source) {
    return MakeFactory(trigram, outer, out, source, {VELT_CID_TRIGRAM}, true);
}

tagVELTErrorCode TestLanguageObject::CreateFactoryClsAlt(CVELT_IUnknown* outer,
                                                         CVELT_IFactory** out,
                                                         CVELT_IUnknown* source) {
    return MakeFactory(clsAlt, outer, out, source, {VELT_CID_CLSALT}, true);
}

tagVELTErrorCode CreateTestObject(TestLanguageObject** out, uint16_t langId,
                                  tagVELTErrorCode charFailure) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    const tagVELTErrorCode made = NewComponent(out, nullptr);
    if (made != VELT_OK) return made;
    (*out)->charFailure = charFailure;
    // The failure code is set before this call, so it already holds for a CreateChar made during
    // initialisation. When InitObject fails, the object remains in the caller's pointer and still
    // has to be released.
    return (*out)->InitObject(langId);
}

} // namespace velt::test
