// Fuzz target of the loaders of a language file's table sections: the morphology tables ("MORF",
// with its header and without, over preset groups), the inflection tables of the three ending
// factories ("FLEX") and the class alternatives ("CLSALT"). A valid section is written, damaged
// as the input says and loaded through its factory from a storage in memory; whatever loads is
// read all over, every entry, row and form and one past each end. The loaders may refuse a
// section with a code; nothing may read outside the section's block (the sanitizer watches), and
// every component made is released again.
//
// Input: byte 0 picks the section (low three bits) and whether its check byte is made right
// again after the damage (bit 3 clear), so that most damage reaches the loader's own checks; then
// records of three bytes, each a damage: the byte at (b0 | b1 << 8) modulo the section's size is
// XORed with b2, or set to 0 when b2 is 0. A record (0xFF, 0xFF, n) cuts the section to n bytes
// more than its first quarter.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/fuzz_check.h"
#include "morph/clsalt.h"
#include "morph/flex.h"
#include "morph/factory.h"
#include "store/charclass/charrus.h"
#include "morph/langobject.h"
#include "morph/morftables.h"
#include "store/container/exstorage.h"
#include "store/container/section.h"
#include "store/container/storage.h"
#include "store/writers/memfile.h"
#include "store/writers/morfwriter.h"
#include "testsupport/tablesources.h"

using namespace velt::test;

namespace {

// The factory's component over the section's bytes, given as the only file of a storage.
template <class T>
tagVELTErrorCode Load(CVELT_IFactory* factory, const Bytes& section, uint64_t kind,
                      const char* name, T** out) {
    *out = nullptr;
    MemoryFile* file = MemoryFile::Make(section);
    CVELT_IStorage* storage = nullptr;
    tagVELTErrorCode result = CreatePrivateStorage(nullptr, &storage, file);
    file->Release();
    if (result != VELT_OK) return result;
    const OpenDescriptor descriptor = {0, StorageValue(storage), name, 0};
    CVELT_IUnknown* object = nullptr;
    result = factory->CreateInstance(nullptr, kind, &object, &descriptor);
    ReleaseAndClear(&storage);
    FUZZ_CHECK((result == VELT_OK) == (object != nullptr));
    *out = static_cast<T*>(object);
    return result;
}

uint32_t ReadMorf(const CVELT_Morf* morf) {
    FUZZ_CHECK(strnlen(morf->LetterSet(), 64) < 64);
    return ReadMorfTables(morf);
}

uint32_t ReadFlex(CVELT_Flex* flex) {
    uint32_t sink = 0;
    for (const char* word :
         {"kanna", "vshbom", "domami", "a", "", "nnnnnnnnnnnnnnnnnnnnnnnnnnnn"}) {
        tagEndingResult ending;
        FUZZ_CHECK(flex->AnalyseEnding(word, &ending) == VELT_OK);
        FUZZ_CHECK(ending.longest <= VELT_FLEX_MAX_LENGTH);
        FUZZ_CHECK(ending.examined <= VELT_FLEX_MAX_LENGTH);
        sink += static_cast<uint32_t>(ending.longest);
    }
    return sink;
}

void ReadClsAlt(CVELT_ClsAlt* component) {
    for (int32_t g = -1; g <= component->GetGroupCount(); ++g) {
        tagClsAltGroup group;
        (void)component->GetGroup(static_cast<int16_t>(g), &group); // a damaged one may be refused
    }
    for (int16_t c = -1; c < 4; ++c)
        for (uint16_t g = 0; g < 24; g += 3) {
            tagClsAltTriple triple = {c, g, static_cast<int16_t>(g % 8)};
            tagClsAltRecord record;
            (void)component->FindAlternatives(&triple, &record);
        }
    for (const uint32_t markedOnly : {0u, 1u}) {
        CVELT_IEnum* enumerator = nullptr;
        if (component->EnumAlternatives(&enumerator, markedOnly, 0) != VELT_OK || !enumerator) {
            ReleaseAndClear(&enumerator);
            continue;
        }
        for (int n = 0; n < 64; ++n) {
            tagClsAltTriple triple;
            uint64_t size = 0;
            if (enumerator->Next(&triple, &size) != VELT_OK) break;
        }
        ReleaseAndClear(&enumerator);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzcheck::Begin("tables_fuzz", data, size);
    const int32_t live = VeltLiveReferences();
    const unsigned pick = size ? (data[0] & 7) % 6 : 0;
    Bytes section = pick == 0   ? MorfTablesSource(true)
                    : pick == 1 ? MorfTablesSource(false)
                    : pick == 5 ? ClsAltTablesSource()
                                : FlexTablesSource(pick == 2   ? 0
                                                   : pick == 3 ? 3
                                                               : 6);
    for (size_t i = 1; i + 2 < size; i += 3) {
        if (data[i] == 0xFF && data[i + 1] == 0xFF) {
            section.resize(std::min(section.size(), section.size() / 4 + data[i + 2]));
            if (section.empty()) break;
            continue;
        }
        const size_t at = (data[i] | (data[i + 1] << 8)) % section.size();
        section[at] = data[i + 2] ? static_cast<uint8_t>(section[at] ^ data[i + 2]) : 0;
    }
    if (!(size && (data[0] & 8))) FixCheckByte(section);

    if (pick <= 1) {
        CVELT_IChar* chars = nullptr;
        FUZZ_CHECK(CreateCharRus(nullptr, &chars, 0) == VELT_OK);
        FakeLanguage* language = FakeLanguage::Make(chars);
        CVELT_IFactory* made = nullptr;
        FUZZ_CHECK(NewFactory<InventedFactoryMorf>(nullptr, &made, language) == VELT_OK);
        const tagMorfGroup preset[] = {{1, 3, VELT_GF_PREFIX_TABLE, 2},
                                       {4, 2, VELT_GF_NO_ENDINGS, 0}};
        static_cast<InventedFactoryMorf*>(made)->PresetGroups(preset, 2);
        CVELT_Morf* morf = nullptr;
        if (Load(made, section, VELT_CID_MORF, "MORF", &morf) == VELT_OK) (void)ReadMorf(morf);
        ReleaseAndClear(&morf);
        ReleaseAndClear(&made);
        language->Release();
        ReleaseAndClear(&chars);
    } else if (pick <= 4) {
        const VELT_FactoryCreator creators[] = {CreateFactoryFlex, CreateFactoryFlexUkr,
                                                CreateFactoryFlexRus};
        CVELT_IFactory* factory = nullptr;
        FUZZ_CHECK(creators[pick - 2](nullptr, &factory, nullptr) == VELT_OK);
        CVELT_Flex* flex = nullptr;
        if (Load(factory, section, VELT_CID_FLEX, "FLEX", &flex) == VELT_OK) (void)ReadFlex(flex);
        ReleaseAndClear(&flex);
        ReleaseAndClear(&factory);
    } else {
        CVELT_IFactory* factory = nullptr;
        FUZZ_CHECK(CreateFactoryClsAlt(nullptr, &factory, nullptr) == VELT_OK);
        CVELT_ClsAlt* component = nullptr;
        if (Load(factory, section, VELT_CID_CLSALT, "CLSALT", &component) == VELT_OK)
            ReadClsAlt(component);
        ReleaseAndClear(&component);
        ReleaseAndClear(&factory);
    }
    FUZZ_CHECK(VeltLiveReferences() == live);
    return 0;
}
