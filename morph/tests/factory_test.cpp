/*
 * Drives a section-reading factory through Open, Load, Bind and Unload, either one call at a time
 * or through CreateInstance, and compares the steps it logs, its error codes and its reference
 * counts with what is expected. The fixture writes a container with one good and one damaged
 * section and opens a language object over it. That object is the factory's source, which the
 * factory asks for a storage or interface it does not hold itself; tests that pass a null source
 * show what the factory does alone. The count of live references is compared at the end, so a test
 * must give back every reference it receives.
 */
#include <gtest/gtest.h>

#include <string>

#include "store/charclass/charclass.h"
#include "morph/factory.h"
#include "store/container/exstorage.h"
#include "store/container/storage.h"
#include "store/writers/langfixture.h"
#include "store/writers/lexwriter.h"
#include "store/writers/memfile.h"
#include "store/writers/scratch.h"

using namespace velt::test;

namespace {

// The last byte of the built section is its check byte, the sum of the bytes before it. SetUp
// damages that byte, and the validated-load test computes it again after changing the header.
Bytes Section(const std::string& kind, Bytes body) {
    return LexHeadedSection(kind, 0x0100, 1033, std::move(body)).Build();
}

// A language object over a container with a "DATA" and a "BAD" (wrong check byte) section.
class FactoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Taken before anything is created, so that the comparison in TearDown covers the storage,
        // the object and whatever the test makes.
        start_ = VeltLiveReferences();
        data_ = Section("DATA", {1, 2, 3, 4});
        Bytes bad = data_;
        // Flipping all eight bits always gives a different value, for example 0x12 becomes 0xED.
        // The rest equals the good section, so a failure on "BAD" can come from the check byte
        // alone.
        bad.back() ^= 0xFF;
        ASSERT_TRUE(LexWriter().SetLangId(1033).Add("DATA", data_).Add("BAD", bad).Save(path()));
        ASSERT_EQ(CreateTestObject(&object_, 1033), VELT_OK);
        ASSERT_EQ(OpenFileStorage(path().c_str(), &storage_, 0x28000), VELT_OK);
        // A null request list opens no components; the object merely keeps the storage. That is
        // enough for a factory to find "DATA" through VELT_STORAGE_DICTIONARY.
        ASSERT_EQ(object_->OpenComponents(storage_, nullptr), VELT_OK);
    }
    void TearDown() override {
        // This gives back the fixture's own reference; the object holds another until it is
        // closed. The live count is compared last, when both are gone.
        ReleaseAndClear(&storage_);
        // Never opened or already closed: either answer will do.
        if (object_) (void)object_->Close();
        ReleaseAndClear(&object_);
        EXPECT_EQ(VeltLiveReferences(), start_);
    }

    std::string path() const { return dir_.file("dict.lex"); }

    // A section-reading factory for kind 27 working for the language object.
    TestFactory* Factory(bool readsSection = true) {
        // The caller owns the returned reference and must release it. While it lives, the factory
        // also holds a reference on object_ as its source.
        return MakeTestFactory(object_, &log_, {VELT_CID_MORF}, readsSection);
    }

    ScratchDir dir_;
    int32_t start_ = 0;
    Bytes data_;
    TestLanguageObject* object_ = nullptr;
    CVELT_IStorage* storage_ = nullptr;
    // Factories and components record their steps and their destruction here through a pointer, so
    // the log must outlive them. It can still be read once the factory is gone.
    FactoryLog log_;
};

TEST_F(FactoryTest, CreateInstanceRunsTheProtocolInOrderAndHandsTheDataOver) {
    TestFactory* factory = Factory();
    // The fields are request kind, storage, section name and flags, in that order; Kind(),
    // StorageId() and Flags() read them back below.
    OpenDescriptor descriptor{2, VELT_STORAGE_DICTIONARY, "DATA", 0x55};
    CVELT_IUnknown* made = nullptr;
    ASSERT_EQ(factory->CreateInstance(object_, VELT_CID_MORF, &made, &descriptor), VELT_OK);
    ASSERT_NE(made, nullptr);
    auto* component = static_cast<TestComponent*>(made);
    EXPECT_EQ(component->data, data_);
    EXPECT_EQ(component->Outer(), object_);
    // The single reference is the caller's. The factory keeps none, so releasing the pointer
    // destroys the component, as the count of two destroyed at the end confirms.
    EXPECT_EQ(component->RefCount(), 1);
    // The component is made before the section is opened, and 27 is the value of VELT_CID_MORF.
    // Unload comes after Bind, so the component must have its own copy of the bytes by then.
    EXPECT_EQ(log_.calls,
              (std::vector<std::string>{"object 27", "open DATA", "load", "bind 27", "unload"}));
    EXPECT_FALSE(factory->HoldsData());
    // Unloading drops the data but not the description: kind, storage id and flags stay as Open
    // set them.
    EXPECT_EQ(factory->Kind(), 2);
    EXPECT_EQ(factory->StorageId(), VELT_STORAGE_DICTIONARY);
    EXPECT_EQ(factory->Flags(), 0x55);

    // The factory stays usable: a second object gets its own copy.
    CVELT_IUnknown* second = nullptr;
    ASSERT_EQ(factory->CreateInstance(nullptr, VELT_CID_MORF, &second, &descriptor), VELT_OK);
    EXPECT_NE(second, made);
    EXPECT_EQ(static_cast<TestComponent*>(second)->data, data_);
    ReleaseAndClear(&second);
    ReleaseAndClear(&made);
    ReleaseAndClear(&factory);
    EXPECT_EQ(log_.componentsDestroyed, 2);
    EXPECT_EQ(log_.factoriesDestroyed, 1);
}

TEST_F(FactoryTest, AKindNotMadeAnswers2WithoutReading) {
    TestFactory* factory = Factory();
    OpenDescriptor descriptor{2, VELT_STORAGE_DICTIONARY, "DATA", 0};
    // Starts as a non-null junk pointer, so the null check below proves that a refused call clears
    // the output.
    CVELT_IUnknown* made = reinterpret_cast<CVELT_IUnknown*>(this);
    EXPECT_EQ(factory->CreateInstance(object_, 26, &made, &descriptor), VELT_E_NOT_AVAILABLE);
    EXPECT_EQ(made, nullptr);
    // The log ends with the attempt to make the object. An unsupported kind is refused before
    // Open, so the section is not touched.
    EXPECT_EQ(log_.calls, (std::vector<std::string>{"object 26"}));
    ReleaseAndClear(&factory);
}

TEST_F(FactoryTest, AFailedStepDestroysTheHalfMadeObject) {
    // The cases fail at different steps, and the log shows how far the protocol got. Where Load
    // fails, no "unload" follows, because nothing was loaded. With storage value 7 the logged name
    // is empty although the descriptor says "DATA", and Load does not run.
    struct Case {
        const char* name;
        uint64_t storage;
        tagVELTErrorCode bindResult;
        tagVELTErrorCode expected;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"MISSING",
         VELT_STORAGE_DICTIONARY,
         VELT_OK,
         VELT_E_NOT_FOUND,
         {"object 27", "open MISSING", "load"}},
        {"BAD",
         VELT_STORAGE_DICTIONARY,
         VELT_OK,
         VELT_E_SECTION_CHECK,
         {"object 27", "open BAD", "load"}},
        // An id that is neither one of the ids nor a pointer stops Open.
        {"DATA", 7, VELT_OK, VELT_E_BAD_ARGUMENT, {"object 27", "open "}},
        // Unload runs after Bind whatever it answered.
        {"DATA",
         VELT_STORAGE_DICTIONARY,
         VELT_E_LANGUAGE,
         VELT_E_LANGUAGE,
         {"object 27", "open DATA", "load", "bind 27", "unload"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A log of its own for each case keeps the counts below at exactly one component made and
        // one destroyed.
        FactoryLog log;
        TestFactory* factory = MakeTestFactory(object_, &log, {VELT_CID_MORF}, true);
        factory->bindResult = c.bindResult;
        OpenDescriptor descriptor{2, c.storage, c.name, 0};
        CVELT_IUnknown* made = nullptr;
        EXPECT_EQ(factory->CreateInstance(object_, VELT_CID_MORF, &made, &descriptor), c.expected);
        EXPECT_EQ(made, nullptr);
        EXPECT_EQ(log.calls, c.calls);
        // One component exists even when the section is missing, because it is made first. Each
        // failure after that point has to destroy it and hand out null.
        EXPECT_EQ(log.componentsMade, 1);
        EXPECT_EQ(log.componentsDestroyed, 1);
        ReleaseAndClear(&factory);
    }
}

TEST_F(FactoryTest, StorageNoneOpensAndThenLoadAsksTheSourceFor0) {
    TestFactory* factory = Factory();
    OpenDescriptor descriptor{2, VELT_STORAGE_NONE, "DATA", 0};
    // With VELT_STORAGE_NONE, Open looks for no storage and just remembers the name. The missing
    // storage shows up at Load, which passes on the source's error.
    EXPECT_EQ(factory->Open(&descriptor), VELT_OK);
    EXPECT_EQ(factory->Storage(), nullptr);
    EXPECT_STREQ(factory->SectionName(), "DATA");
    // The language object knows no id 0.
    EXPECT_EQ(factory->Load(), VELT_E_BAD_ARGUMENT);

    // Without a source nobody answers.
    FactoryLog log;
    // A null source gives VELT_E_NO_INTERFACE instead of VELT_E_BAD_ARGUMENT, which tells "nobody
    // to ask" from "asked and refused".
    TestFactory* alone = MakeTestFactory(nullptr, &log, {VELT_CID_MORF}, true);
    EXPECT_EQ(alone->Open(&descriptor), VELT_OK);
    EXPECT_EQ(alone->Load(), VELT_E_NO_INTERFACE);
    ReleaseAndClear(&alone);
    ReleaseAndClear(&factory);
}

TEST_F(FactoryTest, AStorageGivenDirectlyIsRememberedAs22AndHandedOut) {
    FactoryLog log;
    TestFactory* factory = MakeTestFactory(nullptr, &log, {VELT_CID_MORF}, true);
    // The storage field takes either an id or a storage pointer turned into a number, which is
    // what StorageValue supplies here.
    OpenDescriptor descriptor{2, StorageValue(storage_), "DATA", 0};
    // Read before Open, so the reference the factory takes shows as exactly one more and its
    // return as the same number again.
    const int32_t before = storage_->RefCount();
    ASSERT_EQ(factory->Open(&descriptor), VELT_OK);
    EXPECT_EQ(factory->StorageId(), VELT_STORAGE_PRIVATE);
    EXPECT_EQ(factory->Storage(), storage_);
    EXPECT_EQ(storage_->RefCount(), before + 1);

    void* handed = nullptr;
    ASSERT_EQ(factory->QueryInterface(VELT_IID_FACTORY_STORAGE, &handed), VELT_OK);
    EXPECT_EQ(handed, storage_);
    // QueryInterface added a reference for the caller. It is returned through storage_ because
    // both pointers are the same object; otherwise the final count would be one too high.
    storage_->Release();

    EXPECT_EQ(factory->Load(), VELT_OK);
    // The block is the whole section with header and check byte, not just the four body bytes.
    EXPECT_EQ(factory->BlockSize(), data_.size());

    // Open without a descriptor resets everything and lets the storage go.
    EXPECT_EQ(factory->Open(nullptr), VELT_OK);
    EXPECT_EQ(factory->Storage(), nullptr);
    EXPECT_EQ(factory->StorageId(), VELT_STORAGE_NONE);
    EXPECT_EQ(factory->Kind(), 0);
    EXPECT_STREQ(factory->SectionName(), "");
    EXPECT_EQ(storage_->RefCount(), before);
    ReleaseAndClear(&factory);
}

TEST_F(FactoryTest, StoragePrivateReadsTheWrappedFileWhateverTheName) {
    MemoryFile* file = MemoryFile::Make(data_);
    FactoryLog log;
    TestFactory* factory = MakeTestFactory(nullptr, &log, {VELT_CID_MORF}, true);
    // With VELT_STORAGE_PRIVATE the name field carries the address of the file object instead of
    // text. That is why SectionName() stays empty afterwards.
    OpenDescriptor descriptor{2, VELT_STORAGE_PRIVATE, reinterpret_cast<const char*>(file), 0};
    CVELT_IUnknown* made = nullptr;
    ASSERT_EQ(factory->CreateInstance(nullptr, VELT_CID_MORF, &made, &descriptor), VELT_OK);
    EXPECT_EQ(static_cast<TestComponent*>(made)->data, data_);
    EXPECT_STREQ(factory->SectionName(), "");
    EXPECT_EQ(factory->StorageId(), VELT_STORAGE_PRIVATE);
    ReleaseAndClear(&made);

    // Without an object to wrap the open fails and leaves the factory reset.
    OpenDescriptor none{2, VELT_STORAGE_PRIVATE, nullptr, 0};
    // The factory still holds the wrapped file from the first call at this point. A failed Open
    // drops that state too and does not fall back to the earlier storage.
    EXPECT_EQ(factory->Open(&none), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(factory->Storage(), nullptr);
    EXPECT_EQ(factory->StorageId(), VELT_STORAGE_NONE);
    ReleaseAndClear(&factory);
    ReleaseAndClear(&file);
}

TEST_F(FactoryTest, StorageWorkingReadsByFullPath) {
    const Bytes loose = Section("LOOSE", {9, 8, 7});
    const std::string file = dir_.file("loose.bin");
    ASSERT_TRUE(SaveBytes(file, loose));
    TestFactory* factory = Factory();
    // Here the name is a complete path, and the file's bytes are the section itself with no
    // container around it, so the component receives them unchanged.
    OpenDescriptor descriptor{8, VELT_STORAGE_WORKING, file.c_str(), 0};
    CVELT_IUnknown* made = nullptr;
    ASSERT_EQ(factory->CreateInstance(nullptr, VELT_CID_MORF, &made, &descriptor), VELT_OK);
    EXPECT_EQ(static_cast<TestComponent*>(made)->data, loose);
    EXPECT_NE(factory->Storage(), nullptr); // a folder storage of its own
    ReleaseAndClear(&made);
    ReleaseAndClear(&factory);
}

TEST_F(FactoryTest, QueryInterfaceAnswersItselfItsStorageOrAsksTheSource) {
    TestFactory* factory = Factory();
    void* out = nullptr;
    ASSERT_EQ(factory->QueryInterface(VELT_IID_SELF, &out), VELT_OK);
    // Compared as CVELT_IFactory* because a base class may sit at another address than the whole
    // object, and a void* has lost that distinction.
    EXPECT_EQ(out, static_cast<CVELT_IFactory*>(factory));
    factory->Release();

    // Id 5 reaches the language object's character class.
    ASSERT_EQ(factory->QueryInterface(5, &out), VELT_OK);
    ASSERT_NE(out, nullptr);
    auto* letters = static_cast<CVELT_IChar*>(out);
    EXPECT_EQ(letters->GetLangId(), 1033);
    ReleaseAndClear(&letters);

    // Id 22 without a storage goes to the language object, which does not know it.
    out = nullptr;
    EXPECT_EQ(factory->QueryInterface(VELT_IID_FACTORY_STORAGE, &out), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(out, nullptr);
    ReleaseAndClear(&factory);

    FactoryLog log;
    TestFactory* alone = MakeTestFactory(nullptr, &log, {VELT_CID_MORF}, true);
    EXPECT_EQ(alone->QueryInterface(5, &out), VELT_E_NO_INTERFACE);
    EXPECT_EQ(out, nullptr);
    ReleaseAndClear(&alone);
}

TEST_F(FactoryTest, ReleaseUnloadsBeforeDestroying) {
    TestFactory* factory = Factory();
    OpenDescriptor descriptor{2, VELT_STORAGE_DICTIONARY, "DATA", 0};
    ASSERT_EQ(factory->Open(&descriptor), VELT_OK);
    ASSERT_EQ(factory->Load(), VELT_OK);
    EXPECT_TRUE(factory->HoldsData());
    factory->AddRef();
    factory->Release(); // not the last reference: nothing unloads
    EXPECT_EQ(log_.Count("unload"), 0);
    ReleaseAndClear(&factory);
    // Guards the index below: with fewer than two entries, size() - 2 would wrap around to a huge
    // unsigned number.
    ASSERT_GE(log_.calls.size(), 2u);
    EXPECT_EQ(log_.calls[log_.calls.size() - 2], "unload");
    EXPECT_EQ(log_.calls.back(), "destroy");
}

TEST_F(FactoryTest, SourceAndStorageReferencesAreKeptAndReturned) {
    const int32_t objectRefs = object_->RefCount();
    TestFactory* factory = Factory();
    EXPECT_EQ(object_->RefCount(), objectRefs + 1);
    OpenDescriptor descriptor{2, VELT_STORAGE_DICTIONARY, "DATA", 0};
    ASSERT_EQ(factory->Open(&descriptor), VELT_OK);
    EXPECT_EQ(factory->Storage(), storage_);
    // Gives back the source reference early. Releasing the factory afterwards must not give it
    // back again, or the object's count would end one below objectRefs.
    factory->SetSource(nullptr);
    EXPECT_EQ(factory->Source(), nullptr);
    ReleaseAndClear(&factory);
    EXPECT_EQ(object_->RefCount(), objectRefs);
}

TEST_F(FactoryTest, LongNamesAreCutTo259Bytes) {
    TestFactory* factory = Factory();
    // Of the 400 letters the first 259 are kept, and Open still answers VELT_OK, so a caller gets
    // no sign that the name was cut.
    const std::string name(400, 'N');
    OpenDescriptor descriptor{2, VELT_STORAGE_NONE, name.c_str(), 0};
    ASSERT_EQ(factory->Open(&descriptor), VELT_OK);
    EXPECT_EQ(std::string(factory->SectionName()), name.substr(0, 259));
    ReleaseAndClear(&factory);
}

TEST_F(FactoryTest, ValidatedLoadChecksHeaderSizeAndKind) {
    Bytes shortSize = Section("DATA", {1, 2, 3});
    // The 32-bit field at offset 36 states the section's size. It is set one byte too small, so a
    // section of N bytes claims N - 1.
    PutU32(shortSize, 36, static_cast<uint32_t>(shortSize.size() - 1));
    // Must follow the change to the header. With a matching check byte, the wrong size is the one
    // fault left for the load to find.
    shortSize.back() = ByteSum(shortSize.data(), shortSize.size() - 1);
    const std::string file = dir_.file("v.lex");
    ASSERT_TRUE(LexWriter().Add("DATA", Section("DATA", {5})).Add("SIZE", shortSize).Save(file));
    CVELT_IStorage* storage = nullptr;
    ASSERT_EQ(OpenFileStorage(file.c_str(), &storage, 0x28000), VELT_OK);

    struct Case {
        const char* section;
        const char* kind;
        tagVELTErrorCode expected;
    };
    // "SIZE" is merely the name in the container; its header still says "DATA". It therefore
    // passes the kind check and fails on size, while "OTHER" fails on kind.
    for (const Case& c :
         {Case{"DATA", "DATA", VELT_OK}, Case{"DATA", "OTHER", VELT_E_DAMAGED_SECTION},
          Case{"SIZE", "DATA", VELT_E_NOT_AVAILABLE}}) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.kind);
        FactoryLog log;
        TestFactory* factory = MakeTestFactory(nullptr, &log, {VELT_CID_MORF}, true);
        factory->validatedKind = c.kind;
        OpenDescriptor descriptor{2, StorageValue(storage), c.section, 0};
        CVELT_IUnknown* made = nullptr;
        EXPECT_EQ(factory->CreateInstance(nullptr, VELT_CID_MORF, &made, &descriptor), c.expected);
        EXPECT_EQ(made != nullptr, c.expected == VELT_OK);
        ReleaseAndClear(&made);
        ReleaseAndClear(&factory);
    }
    ReleaseAndClear(&storage);
}

TEST(CreateByFactory, PassesTheCallOnAndRefusesNoFactory) {
    // This test has no fixture, so it makes the live-reference comparison itself.
    const int32_t start = VeltLiveReferences();
    FactoryLog log;
    TestFactory* factory = MakeTestFactory(nullptr, &log, {VELT_CID_PACKER}, false);
    CVELT_IUnknown* made = reinterpret_cast<CVELT_IUnknown*>(&log);
    EXPECT_EQ(CreateByFactory(nullptr, nullptr, VELT_CID_PACKER, &made, nullptr),
              VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(made, nullptr);
    // A null descriptor is enough here, because this factory was made with section reading turned
    // off.
    ASSERT_EQ(CreateByFactory(factory, nullptr, VELT_CID_PACKER, &made, nullptr), VELT_OK);
    EXPECT_EQ(static_cast<TestComponent*>(made)->kind, VELT_CID_PACKER);
    // A null output is refused. The live count at the end shows that no component is left behind
    // by the refusal.
    EXPECT_EQ(factory->CreateInstance(nullptr, VELT_CID_PACKER, nullptr, nullptr),
              VELT_E_BAD_ARGUMENT);
    ReleaseAndClear(&made);
    ReleaseAndClear(&factory);
    EXPECT_EQ(VeltLiveReferences(), start);
}

} // namespace
