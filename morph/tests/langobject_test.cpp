/*
 * Checks how a language object opens components from a list of requests, hands them out by id,
 * shares its lifetime with them and chooses section names. Containers are written to a scratch
 * folder with the sections a test names, then opened through OpenFile, which makes a factory for
 * each request, lets it build the component and releases it again. The object's creators are test
 * versions that count and log what they make, and some tests replace them. One object at a time is
 * kept in object_, and TearDown closes it and compares the count of live references with the
 * start.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/charclass/charclass.h"
#include "morph/langobject.h"
#include "store/container/storage.h"
#include "store/writers/clsaltwriter.h"
#include "store/writers/langfixture.h"
#include "store/writers/lexwriter.h"
#include "store/writers/scratch.h"

using namespace velt::test;

namespace {

// Five equal bytes form the body, so the fill value tells which section a component was given.
// Calling this again with the same arguments rebuilds the same bytes for comparison.
Bytes Section(const std::string& kind, uint8_t fill) {
    return LexHeadedSection(kind, 0x0100, 0, Bytes(5, fill)).Build();
}

// A null name leaves the choice of section to the object, which looks at the request kind, the
// storage contents and its language.
ComponentRequest Request(int32_t kind, const char* name = nullptr) {
    return ComponentRequest{kind, VELT_STORAGE_DICTIONARY, name};
}
// Request lists carry no length. Each non-null list must end with this entry, or the walk would
// run past the array.
const ComponentRequest kEnd{VELT_REQ_END, 0, nullptr};

class LangObjectTest : public ::testing::Test {
protected:
    void SetUp() override { start_ = VeltLiveReferences(); }
    // Also runs after a failed ASSERT, so a test that stops early is still cleaned up. A test that
    // gives its object away must set object_ to null first.
    void TearDown() override {
        // Never opened or already closed: either answer will do.
        if (object_) (void)object_->Close();
        ReleaseAndClear(&object_);
        EXPECT_EQ(VeltLiveReferences(), start_);
    }

    // A container with the given sections, each of its own fill byte.
    std::string Container(const std::vector<std::string>& names, uint16_t langId = 1033) {
        LexWriter writer;
        writer.SetLangId(langId);
        // Fills count up from 1 in the order of the names: {"MORF", "FLEX"} gives five bytes of 1
        // and five of 2. Zero is left free, since the expectation table uses it for "no data".
        uint8_t fill = 1;
        for (const std::string& name : names)
            writer.Add(name, Section(name, fill++));
        // The counter gives every container a new path, dict0.lex, dict1.lex and so on, so a later
        // one does not overwrite one that is still open.
        const std::string path = dir_.file("dict" + std::to_string(containers_++) + ".lex");
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot be
        // used in a function that returns one.
        EXPECT_TRUE(writer.Save(path));
        return path;
    }

    // Whatever object_ held before is not released here. A test that needs a second object must
    // close and release the first, or its references show up in TearDown.
    TestLanguageObject* Object(uint16_t langId = 1033) {
        EXPECT_EQ(CreateTestObject(&object_, langId), VELT_OK);
        return object_;
    }

    // The component under an id, released at once (the object still holds it); none for 74.
    TestComponent* Component(VELT_IID id) {
        void* out = nullptr;
        const tagVELTErrorCode result = object_->QueryInterface(id, &out);
        // Every error gives null, not one particular code. Tests that care about the code call
        // QueryInterface directly.
        if (result != VELT_OK) return nullptr;
        // The cast is valid just for ids whose component came from a test factory. The returned
        // pointer holds no reference and is good until the object closes or replaces that
        // component.
        auto* component = static_cast<TestComponent*>(out);
        component->Release();
        return component;
    }

    ScratchDir dir_;
    int containers_ = 0;
    int32_t start_ = 0;
    TestLanguageObject* object_ = nullptr;
};

TEST_F(LangObjectTest, OpensEachRequestThroughItsFactoryAndSection) {
    // There is no section for the pack and additional-info requests. Both must still open, with
    // components that hold no data.
    const std::string path = Container({"MORF", "FLEX", "3GRAM", "VOCW", "COMM", "INVE", "CLSALT"});
    Object();
    const ComponentRequest list[] = {Request(VELT_REQ_MORF),        Request(VELT_REQ_FLEX),
                                     Request(VELT_REQ_PACK),        Request(VELT_REQ_TRIGRAM),
                                     Request(VELT_REQ_MAIN_VOC),    Request(VELT_REQ_COMMON_VOC),
                                     Request(VELT_REQ_INVERSE_VOC), Request(VELT_REQ_CLSALT),
                                     Request(VELT_REQ_ADDINFO),     kEnd};
    ASSERT_EQ(object_->OpenFile(path.c_str(), list), VELT_OK);

    // The id is what the caller asks the object for, while the kind is what the factory was told
    // to make. They can differ: the main, common and inverse vocabularies have three ids but are
    // all made as kind 11.
    struct Expect {
        VELT_IID id;
        uint64_t kind;
        const char* section;
        uint8_t fill; // 0: no data
    };
    const Expect expected[] = {
        {VELT_CID_MORF, 27, "MORF", 1},       {VELT_CID_FLEX, 8, "FLEX", 2},
        {VELT_CID_UNPACKER, 9, "", 0},        {VELT_CID_PACKER, 10, "", 0},
        {VELT_CID_TRIGRAM, 6, "3GRAM", 3},    {VELT_CID_MAIN_VOC, 11, "VOCW", 4},
        {VELT_CID_COMMON_VOC, 11, "COMM", 5}, {VELT_CID_INVERSE_VOC, 11, "INVE", 6},
        {VELT_CID_CLSALT, 20, "CLSALT", 7},   {VELT_CID_ADDINFO, 800, "ADDINF", 0},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.id);
        TestComponent* component = Component(e.id);
        ASSERT_NE(component, nullptr);
        EXPECT_EQ(component->kind, e.kind);
        EXPECT_EQ(component->section, e.section);
        EXPECT_EQ(component->Outer(), object_);
        // Comparing whole sections shows that each component got its own one: FLEX is second in
        // the container and must hold fill 2.
        if (e.fill)
            EXPECT_EQ(component->data, Section(e.section, e.fill));
        else
            EXPECT_TRUE(component->data.empty());
    }
    // One factory per request, each gone after its objects are made.
    EXPECT_EQ(object_->log.factoriesMade, 9);
    // Nine requests give nine factories but ten components, because the pack request makes both an
    // unpacker and a packer.
    EXPECT_EQ(object_->log.factoriesDestroyed, 9);
    // The unpacker and the packer come from the same factory.
    EXPECT_EQ(object_->log.Count("object 9"), 1);
    EXPECT_EQ(object_->log.Count("object 10"), 1);
    EXPECT_EQ(Component(VELT_CID_USER_VOC), nullptr);

    // The components go at Close, while the object itself stays alive until it is released. The
    // log is part of the object and can therefore still be read here.
    EXPECT_EQ(object_->Close(), VELT_OK);
    EXPECT_EQ(object_->log.componentsDestroyed, object_->log.componentsMade);
}

TEST_F(LangObjectTest, AGivenNameIsUsedAsItStands) {
    const std::string path = Container({"MORF", "MINE"});
    Object();
    // The container has a "MORF" section too, so reading "MINE" proves that a given name replaces
    // the default. The component is still found under the id that belongs to the request kind.
    const ComponentRequest list[] = {Request(VELT_REQ_MORF, "MINE"), kEnd};
    ASSERT_EQ(object_->OpenFile(path.c_str(), list), VELT_OK);
    EXPECT_EQ(Component(VELT_CID_MORF)->section, "MINE");
}

TEST_F(LangObjectTest, OpeningStopsAtTheFirstFailureAndKeepsWhatWasOpened) {
    // The open ids must be present afterwards and the notOpen ids absent. In the first case MORF
    // opens, FLEX fails, and the pack request behind it is not tried, so neither the unpacker nor
    // the packer exists.
    struct Case {
        const char* what;
        std::vector<int32_t> kinds;
        tagVELTErrorCode expected;
        std::vector<VELT_IID> open;
        std::vector<VELT_IID> notOpen;
    };
    const Case cases[] = {
        {"missing FLEX section",
         {VELT_REQ_MORF, VELT_REQ_FLEX, VELT_REQ_PACK},
         VELT_E_NOT_FOUND,
         {VELT_CID_MORF},
         {VELT_CID_FLEX, VELT_CID_UNPACKER, VELT_CID_PACKER}},
        {"kind 13 skipped",
         {VELT_REQ_MORF, VELT_REQ_SKIPPED, VELT_REQ_PACK},
         VELT_OK,
         {VELT_CID_MORF, VELT_CID_UNPACKER, VELT_CID_PACKER},
         {}},
        {"kind 8 refused",
         {VELT_REQ_MORF, VELT_REQ_USER_VOC, VELT_REQ_PACK},
         VELT_E_BAD_ARGUMENT,
         {VELT_CID_MORF},
         {VELT_CID_USER_VOC, VELT_CID_UNPACKER}},
        {"unknown kind 99 refused",
         {VELT_REQ_PACK, 99, VELT_REQ_MORF},
         VELT_E_BAD_ARGUMENT,
         {VELT_CID_UNPACKER, VELT_CID_PACKER},
         {VELT_CID_MORF}},
        {"missing trigram section", {VELT_REQ_TRIGRAM}, VELT_E_NOT_FOUND, {}, {VELT_CID_TRIGRAM}},
        {"missing class alternatives",
         {VELT_REQ_MORF, VELT_REQ_CLSALT},
         VELT_E_NOT_FOUND,
         {VELT_CID_MORF},
         {VELT_CID_CLSALT}},
    };
    // One container with a single section serves all cases, so any request that needs another
    // section fails with VELT_E_NOT_FOUND.
    const std::string path = Container({"MORF"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new object, so components and log counts from the case before cannot
        // hide a mistake. The loop releases it at the end.
        Object();
        std::vector<ComponentRequest> list;
        for (int32_t kind : c.kinds)
            list.push_back(Request(kind));
        list.push_back(kEnd);
        EXPECT_EQ(object_->OpenFile(path.c_str(), list.data()), c.expected);
        for (VELT_IID id : c.open)
            EXPECT_NE(Component(id), nullptr) << id;
        for (VELT_IID id : c.notOpen) {
            void* out = nullptr;
            // The code matters here: VELT_E_NO_INTERFACE means the id is known but its place is
            // empty, while an unknown id would give VELT_E_BAD_ARGUMENT.
            EXPECT_EQ(object_->QueryInterface(id, &out), VELT_E_NO_INTERFACE) << id;
        }
        // Every factory made has gone, also the one that failed.
        EXPECT_EQ(object_->log.factoriesMade, object_->log.factoriesDestroyed);
        EXPECT_EQ(object_->Close(), VELT_OK);
        ReleaseAndClear(&object_);
    }
}

TEST_F(LangObjectTest, QueryInterfaceByComponentId) {
    const std::string path = Container({"MORF"});
    Object();
    const ComponentRequest list[] = {Request(VELT_REQ_MORF), kEnd};
    ASSERT_EQ(object_->OpenFile(path.c_str(), list), VELT_OK);

    void* out = nullptr;
    for (VELT_IID id : {VELT_CID_OBJECT, VELT_CID_LANGUAGE_OBJECT}) {
        ASSERT_EQ(object_->QueryInterface(id, &out), VELT_OK);
        // Both ids lead to the object itself. The reference from the query is given back through
        // object_, which leaves the fixture's own one in place.
        EXPECT_EQ(out, static_cast<CVELT_IObject*>(object_));
        object_->Release();
    }
    ASSERT_EQ(object_->QueryInterface(VELT_CID_DICTIONARY_STORAGE, &out), VELT_OK);
    auto* dictionary = static_cast<CVELT_IStorage*>(out);
    // Finding "MORF" shows that this is the container just opened; the two null outputs mean that
    // the details are not wanted.
    EXPECT_EQ(dictionary->GetFileInfo("MORF", nullptr, nullptr), VELT_OK);
    ReleaseAndClear(&dictionary);
    ASSERT_EQ(object_->QueryInterface(VELT_CID_WORKING_STORAGE, &out), VELT_OK);
    static_cast<CVELT_IStorage*>(out)->Release();
    ASSERT_EQ(object_->QueryInterface(VELT_CID_CHAR, &out), VELT_OK);
    auto* letters = static_cast<CVELT_IChar*>(out);
    EXPECT_EQ(letters->GetLangId(), 1033);
    ReleaseAndClear(&letters);

    // Ids outside the table, and ids of components not open.
    for (VELT_IID id : {0, 7, 11, 19, 22, 26, 28, 799, 801}) {
        // Cleared for each id, so a value from the previous query cannot affect the null check. Id
        // 11 belongs to this group although vocabularies are made as that kind: it names no single
        // component of the object.
        out = nullptr;
        EXPECT_EQ(object_->QueryInterface(id, &out), VELT_E_BAD_ARGUMENT) << id;
        EXPECT_EQ(out, nullptr);
    }
    // These ids are known, but no component is open under them. Id 27 is missing from the list
    // because MORF is open.
    for (VELT_IID id : {6, 8, 9, 10, 12, 13, 14, 15, 20, 800}) {
        EXPECT_EQ(object_->QueryInterface(id, &out), VELT_E_NO_INTERFACE) << id;
        EXPECT_EQ(out, nullptr);
    }
    // A null output has an error code of its own, even though the component asked for is open.
    EXPECT_EQ(object_->QueryInterface(VELT_CID_MORF, nullptr), VELT_E_NO_OUTPUT);
}

TEST_F(LangObjectTest, Ids16To21MakeANewObjectEachTime) {
    Object();
    // Taken before the queries, so the last check can show that the new factories gave back their
    // references on the object.
    const int32_t refs = object_->RefCount();
    for (VELT_IID id : {VELT_CID_NEW_VOC_FACTORY, VELT_CID_NEW_USER_VOC_FACTORY,
                        VELT_CID_NEW_TRIGRAM_FACTORY, VELT_CID_NEW_TEMPLATE}) {
        SCOPED_TRACE(id);
        void* first = nullptr;
        void* second = nullptr;
        ASSERT_EQ(object_->QueryInterface(id, &first), VELT_OK);
        ASSERT_EQ(object_->QueryInterface(id, &second), VELT_OK);
        EXPECT_NE(first, second);
        auto* a = static_cast<CVELT_IUnknown*>(first);
        auto* b = static_cast<CVELT_IUnknown*>(second);
        // The caller holds the one reference and there is no outer object. Unlike a component from
        // the request list, the new object is not kept by the language object and goes with this
        // release.
        EXPECT_EQ(a->RefCount(), 1);
        EXPECT_EQ(a->Outer(), nullptr);
        ReleaseAndClear(&a);
        ReleaseAndClear(&b);
    }
    // A new factory works for the language object: its own storages and letters reach it.
    void* out = nullptr;
    ASSERT_EQ(object_->QueryInterface(VELT_CID_NEW_VOC_FACTORY, &out), VELT_OK);
    // Two steps are needed: a void* may be cast back just to the type it was made from, here
    // CVELT_IFactory, and from there down to the class that has Source().
    auto* factory = static_cast<CVELT_Factory*>(static_cast<CVELT_IFactory*>(out));
    EXPECT_EQ(factory->Source(), object_);
    ReleaseAndClear(&factory);
    EXPECT_EQ(object_->RefCount(), refs);
}

// The creators are replaceable slots of the test object. One is made to fail and the other to
// report success with a null factory, which the object has to notice by itself.
TEST_F(LangObjectTest, ACreatorErrorIsPassedOnAndACreatorWithoutObjectGives74) {
    Object();
    // A creator that fails.
    object_->voc = [](CVELT_IUnknown*, CVELT_IFactory** out, CVELT_IUnknown*) {
        *out = nullptr;
        return VELT_E_OUT_OF_MEMORY;
    };
    // A creator that claims success without a factory.
    object_->userVoc = [](CVELT_IUnknown*, CVELT_IFactory** out, CVELT_IUnknown*) {
        *out = nullptr;
        return VELT_OK;
    };
    void* out = nullptr;
    // The creator's own error arrives unchanged. Success without a factory becomes
    // VELT_E_NO_INTERFACE, so a caller does not get VELT_OK together with a null pointer.
    EXPECT_EQ(object_->QueryInterface(VELT_CID_NEW_VOC_FACTORY, &out), VELT_E_OUT_OF_MEMORY);
    EXPECT_EQ(object_->QueryInterface(VELT_CID_NEW_USER_VOC_FACTORY, &out), VELT_E_NO_INTERFACE);
    EXPECT_EQ(out, nullptr);

    const std::string path = Container({"VOCW"});
    const ComponentRequest list[] = {Request(VELT_REQ_PACK), Request(VELT_REQ_MAIN_VOC), kEnd};
    // Opening the main vocabulary uses the same failing creator. The pack request stands before it
    // in the list, so its components stay open.
    EXPECT_EQ(object_->OpenFile(path.c_str(), list), VELT_E_OUT_OF_MEMORY);
    EXPECT_NE(Component(VELT_CID_PACKER), nullptr);
    // The creator without a factory again, reached by another route: here the answer is
    // VELT_E_NOT_AVAILABLE and not the code that QueryInterface gives.
    EXPECT_EQ(object_->OpenUserVocabulary(path.c_str()), VELT_E_NOT_AVAILABLE);
}

TEST_F(LangObjectTest, ComponentsAreAggregatedAndKeepTheObjectAlive) {
    const std::string path = Container({"MORF", "FLEX"});
    // The log disappears with the object, so its destruction is reported to this local flag, which
    // stays readable afterwards.
    bool destroyed = false;
    Object()->destroyed = &destroyed;
    const ComponentRequest list[] = {Request(VELT_REQ_MORF), Request(VELT_REQ_FLEX), kEnd};
    ASSERT_EQ(object_->OpenFile(path.c_str(), list), VELT_OK);
    // Read once the components are open, so the next checks see just the references handed to the
    // caller.
    const int32_t refs = object_->RefCount();

    void* out = nullptr;
    ASSERT_EQ(object_->QueryInterface(VELT_CID_MORF, &out), VELT_OK);
    auto* morf = static_cast<TestComponent*>(out);
    // A reference on a component is counted on the object: one for MORF gives refs + 1, and FLEX
    // on top gives refs + 2. This is what lets a component keep the whole object alive.
    EXPECT_EQ(object_->RefCount(), refs + 1);

    // A component asks its own QueryInterface for a sibling and gets the aggregate's answer.
    ASSERT_EQ(morf->QueryInterface(VELT_CID_FLEX, &out), VELT_OK);
    auto* flex = static_cast<TestComponent*>(out);
    EXPECT_EQ(flex->kind, 8u);
    EXPECT_EQ(object_->RefCount(), refs + 2);
    ReleaseAndClear(&flex);
    ASSERT_EQ(morf->QueryInterface(VELT_CID_CHAR, &out), VELT_OK);
    static_cast<CVELT_IChar*>(out)->Release();
    // With the marker the component answers for itself.
    SetQueryMarker(&out);
    EXPECT_EQ(morf->QueryInterface(VELT_CID_FLEX, &out), VELT_E_NO_INTERFACE);

    // The owner lets go of the object; the component's reference keeps it.
    TestLanguageObject* object = object_;
    // Cleared so that TearDown does not close and release an object the test has already given up.
    object_ = nullptr;
    object->Release();
    EXPECT_FALSE(destroyed);
    // After the owner has let go, a sibling can still be reached through MORF, so the object is
    // working and not merely undeleted.
    ASSERT_EQ(morf->QueryInterface(VELT_CID_FLEX, &out), VELT_OK);
    static_cast<CVELT_IUnknown*>(out)->Release();

    // The last reference on the component takes the object, and with it every component.
    // (TearDown checks that nothing else is left.)
    ReleaseAndClear(&morf);
    EXPECT_TRUE(destroyed);
}

TEST_F(LangObjectTest, CloseReleasesTheComponentsAndOpenAfterCloseAnswers2) {
    const std::string path = Container({"MORF"});
    Object();
    const ComponentRequest list[] = {Request(VELT_REQ_MORF), Request(VELT_REQ_PACK), kEnd};
    ASSERT_EQ(object_->OpenFile(path.c_str(), list), VELT_OK);
    EXPECT_EQ(object_->Close(), VELT_OK);
    // Three components from two requests: MORF, the unpacker and the packer.
    EXPECT_EQ(object_->log.componentsDestroyed, 3);
    void* out = nullptr;
    for (VELT_IID id : {VELT_CID_MORF, VELT_CID_CHAR, VELT_CID_DICTIONARY_STORAGE})
        EXPECT_EQ(object_->QueryInterface(id, &out), VELT_E_NO_INTERFACE) << id;
    // Close drops the components, the character class and the dictionary storage, but the working
    // storage can still be asked for.
    ASSERT_EQ(object_->QueryInterface(VELT_CID_WORKING_STORAGE, &out), VELT_OK);
    static_cast<CVELT_IUnknown*>(out)->Release();
    EXPECT_EQ(object_->OpenFile(path.c_str(), list), VELT_E_NOT_AVAILABLE);
    // The same two nulls are accepted by an object that has not been closed, so the refusal comes
    // from its closed state and not from the arguments. Opening again takes a new object.
    EXPECT_EQ(object_->OpenComponents(nullptr, nullptr), VELT_E_NOT_AVAILABLE);
}

TEST_F(LangObjectTest, WithoutCharacterClassOpenFileAnswers2WithoutTouchingTheFile) {
    // The third argument makes the creation of the character class fail with that code. The call
    // returns the error and still hands out an object, which the caller has to release.
    ASSERT_EQ(CreateTestObject(&object_, 1033, VELT_E_LANGUAGE), VELT_E_LANGUAGE);
    ASSERT_NE(object_, nullptr);
    const ComponentRequest list[] = {Request(VELT_REQ_PACK), kEnd};
    // The path does not exist: an attempt to open it would answer something else.
    EXPECT_EQ(object_->OpenFile(dir_.file("absent.lex").c_str(), list), VELT_E_NOT_AVAILABLE);
    // A pack request needs no section from the file, so zero factories shows that the refusal
    // comes before any request is looked at.
    EXPECT_EQ(object_->log.factoriesMade, 0);
}

TEST_F(LangObjectTest, OpenFileErrorsAndListlessOpenings) {
    Object();
    // The test accepts any error for a missing file, while a null path must give exactly
    // VELT_E_BAD_ARGUMENT.
    EXPECT_NE(object_->OpenFile(dir_.file("absent.lex").c_str(), nullptr), VELT_OK);
    EXPECT_EQ(object_->OpenFile(nullptr, nullptr), VELT_E_BAD_ARGUMENT);
    // With no list only the storage is kept; none is allowed too.
    const std::string path = Container({"MORF"});
    ASSERT_EQ(object_->OpenFile(path.c_str(), nullptr), VELT_OK);
    void* out = nullptr;
    ASSERT_EQ(object_->QueryInterface(VELT_CID_DICTIONARY_STORAGE, &out), VELT_OK);
    static_cast<CVELT_IUnknown*>(out)->Release();
    // A null storage takes the place of the one kept from OpenFile, so the dictionary query that
    // succeeded above now finds nothing.
    EXPECT_EQ(object_->OpenComponents(nullptr, nullptr), VELT_OK);
    EXPECT_EQ(object_->QueryInterface(VELT_CID_DICTIONARY_STORAGE, &out), VELT_E_NO_INTERFACE);
    // A request for the dictionary storage when there is none: the factory's open finds none.
    const ComponentRequest list[] = {Request(VELT_REQ_MORF), kEnd};
    // The factory asks the object for its dictionary storage, gets the same error as the query
    // above and passes it on.
    EXPECT_EQ(object_->OpenComponents(nullptr, list), VELT_E_NO_INTERFACE);
}

TEST_F(LangObjectTest, OpeningAgainReplacesComponentsWithoutLosingThem) {
    const std::string path = Container({"MORF"});
    Object();
    const ComponentRequest list[] = {Request(VELT_REQ_MORF), kEnd};
    ASSERT_EQ(object_->OpenFile(path.c_str(), list), VELT_OK);
    // Allowed because the object was not closed in between. The new MORF takes the place of the
    // old one, which is then released: two made, one destroyed, and the second goes in TearDown.
    ASSERT_EQ(object_->OpenFile(path.c_str(), list), VELT_OK);
    EXPECT_EQ(object_->log.componentsMade, 2);
    EXPECT_EQ(object_->log.componentsDestroyed, 1);
}

TEST_F(LangObjectTest, UserVocabularyOpensByPathFromTheWorkingStorage) {
    Object();
    // This section is saved as a plain file of its own, with no container. The component must
    // receive exactly these bytes.
    const Bytes file = Section("USER", 7);
    const std::string path = dir_.file("user.voc");
    ASSERT_TRUE(SaveBytes(path, file));
    ASSERT_EQ(object_->OpenUserVocabulary(path.c_str()), VELT_OK);
    TestComponent* user = Component(VELT_CID_USER_VOC);
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->kind, 11u);
    // The full path serves as section name, since the working storage finds the file by it.
    EXPECT_EQ(user->section, path);
    EXPECT_EQ(user->data, file);
    EXPECT_EQ(user->Outer(), object_);
    EXPECT_EQ(object_->log.factoriesDestroyed, 1);
    EXPECT_EQ(object_->CloseUserVocabulary(), VELT_OK);
    // Only the user vocabulary was closed. The object stays open, so the next call fails because
    // its file is missing.
    EXPECT_EQ(Component(VELT_CID_USER_VOC), nullptr);
    EXPECT_NE(object_->OpenUserVocabulary(dir_.file("none.voc").c_str()), VELT_OK);
}

TEST_F(LangObjectTest, ClassAlternativesComeFromTheirOwnFactory) {
    ClsAltWriter clsalt;
    clsalt.SetLangId(1049).AddGroup(1,
                                    {ClsAltClassDesc{true, {ClsAltRecordDesc{1, true, 2, 3, {}}}}});
    const std::string path = dir_.file("clsalt.lex");
    ASSERT_TRUE(LexWriter().SetLangId(1049).Add("CLSALT", clsalt).Save(path));
    Object(1049);

    // The language object's own slot makes the class-alternatives factory: kind 20 only.
    CVELT_IFactory* factory = nullptr;
    // The qualified name bypasses any override in the test class and calls the creator of
    // CVELT_Object itself.
    ASSERT_EQ(object_->CVELT_Object::CreateFactoryClsAlt(nullptr, &factory, object_), VELT_OK);
    ASSERT_NE(factory, nullptr);
    CVELT_IUnknown* made = nullptr;
    const OpenDescriptor descriptor{VELT_REQ_CLSALT, VELT_STORAGE_NONE, "CLSALT", 0};
    // A descriptor without a storage is enough, because the wrong kind is refused before any
    // section is opened.
    EXPECT_EQ(factory->CreateInstance(object_, VELT_CID_MORF, &made, &descriptor),
              VELT_E_NOT_AVAILABLE);
    EXPECT_EQ(made, nullptr);
    ReleaseAndClear(&factory);

    // Puts the real creator in the slot for the opening below. The component is then no
    // TestComponent, so it is fetched as CVELT_IUnknown and not with the Component() helper.
    object_->clsAlt = CreateFactoryClsAlt;
    const ComponentRequest list[] = {Request(VELT_REQ_CLSALT), kEnd};
    ASSERT_EQ(object_->OpenFile(path.c_str(), list), VELT_OK);
    void* out = nullptr;
    ASSERT_EQ(object_->QueryInterface(VELT_CID_CLSALT, &out), VELT_OK);
    auto* component = static_cast<CVELT_IUnknown*>(out);
    EXPECT_EQ(component->Outer(), object_);
    ReleaseAndClear(&component);
}

// Section names by request kind, storage contents and language.
TEST_F(LangObjectTest, SectionNameFallBacks) {
    // Each case gives a language, the sections in the container, a request kind and the name that
    // must come out. A name may be returned although no such section exists, as "MORF" for an
    // empty container; the missing section is noticed when it is opened.
    struct Case {
        uint16_t langId;
        std::vector<std::string> sections;
        int32_t kind;
        const char* expected;
    };
    // With both trigram sections present "3GRAM" wins; "TRIG" alone is taken for 1049 but not for
    // 1058. "EFLE" replaces "FLEX" for 1033 and not for 1031. The main vocabulary is "VOCW" when
    // present; otherwise 1049 gets "VOCWORD", 1033 gets "EVOC|EKEY" and 1036 still gets "VOCW".
    // The pack name depends on the language alone in these cases: "PACK" for 1049 without that
    // section, empty for 1033 with it.
    const Case cases[] = {
        {1049, {"3GRAM", "TRIG"}, VELT_REQ_TRIGRAM, "3GRAM"},
        {1049, {"TRIG"}, VELT_REQ_TRIGRAM, "TRIG"},
        {1058, {"TRIG"}, VELT_REQ_TRIGRAM, "3GRAM"},
        {1033, {}, VELT_REQ_MORF, "MORF"},
        {1033, {"FLEX"}, VELT_REQ_FLEX, "FLEX"},
        {1033, {"EFLE"}, VELT_REQ_FLEX, "EFLE"},
        {1031, {"EFLE"}, VELT_REQ_FLEX, "FLEX"},
        {1049, {}, VELT_REQ_PACK, "PACK"},
        {1033, {"PACK"}, VELT_REQ_PACK, ""},
        {1049, {"VOCW"}, VELT_REQ_MAIN_VOC, "VOCW"},
        {1049, {}, VELT_REQ_MAIN_VOC, "VOCWORD"},
        {1033, {}, VELT_REQ_MAIN_VOC, "EVOC|EKEY"},
        {1033, {"VOCW"}, VELT_REQ_MAIN_VOC, "VOCW"},
        {1036, {}, VELT_REQ_MAIN_VOC, "VOCW"},
        {1049, {"COMMON"}, VELT_REQ_COMMON_VOC, "COMMON"},
        {1049, {"COMM"}, VELT_REQ_COMMON_VOC, "COMM"},
        {1033, {}, VELT_REQ_COMMON_VOC, "COMM"},
        {1033, {"ENGL"}, VELT_REQ_INVERSE_VOC, "INVE|ENGL"},
        {1033, {}, VELT_REQ_INVERSE_VOC, "INVE"},
        {1049, {"ENGL"}, VELT_REQ_INVERSE_VOC, "INVE"},
        {1033, {}, VELT_REQ_CLSALT, "CLSALT"},
        {1033, {}, VELT_REQ_ADDINFO, "ADDINF"},
        {1033, {"MORF"}, VELT_REQ_SKIPPED, ""},
        {1033, {"MORF"}, VELT_REQ_USER_VOC, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.langId) + " kind " + std::to_string(c.kind));
        const std::string path = Container(c.sections, c.langId);
        Object(c.langId);
        CVELT_IStorage* storage = nullptr;
        ASSERT_EQ(OpenFileStorage(path.c_str(), &storage, 0x28000), VELT_OK);
        // Filled beforehand, so an empty result proves that the buffer was written and not left
        // alone.
        char name[VELT_SECTION_NAME_SIZE] = "junk";
        object_->GetSectionName(storage, c.kind, name);
        EXPECT_STREQ(name, c.expected);
        // The buffer still holds the answer from the first call, so the empty string shows that a
        // null storage clears it for every kind.
        object_->GetSectionName(nullptr, c.kind, name);
        EXPECT_STREQ(name, "");
        ReleaseAndClear(&storage);
        EXPECT_EQ(object_->Close(), VELT_OK);
        ReleaseAndClear(&object_);
    }
}

TEST_F(LangObjectTest, RussianTrigramFallBackAndUkrainianStop) {
    // Has "TRIG" but not "3GRAM", which is the difference the two languages below react to. There
    // is no "PACK" section either.
    const std::string path = Container({"MORF", "FLEX", "TRIG"}, 1049);
    const ComponentRequest list[] = {Request(VELT_REQ_MORF), Request(VELT_REQ_FLEX),
                                     Request(VELT_REQ_PACK), Request(VELT_REQ_TRIGRAM), kEnd};
    Object(1049);
    ASSERT_EQ(object_->OpenFile(path.c_str(), list), VELT_OK);
    EXPECT_EQ(Component(VELT_CID_TRIGRAM)->section, "TRIG");
    // The name is recorded although the container has no such section, and opening still succeeds.
    EXPECT_EQ(Component(VELT_CID_UNPACKER)->section, "PACK");
    EXPECT_EQ(object_->Close(), VELT_OK);
    ReleaseAndClear(&object_);

    // The same container and list with language 1058: "3GRAM" is looked for, "TRIG" is not tried,
    // and opening ends with VELT_E_NOT_FOUND. The trigram request is last, so the four components
    // before it stay open.
    Object(1058);
    EXPECT_EQ(object_->OpenFile(path.c_str(), list), VELT_E_NOT_FOUND);
    for (VELT_IID id : {VELT_CID_MORF, VELT_CID_FLEX, VELT_CID_UNPACKER, VELT_CID_PACKER})
        EXPECT_NE(Component(id), nullptr) << id;
    EXPECT_EQ(Component(VELT_CID_TRIGRAM), nullptr);
}

} // namespace
