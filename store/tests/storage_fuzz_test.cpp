// Seeded mutation run over the container reader: damaged copies of a valid container are opened
// and every section is read, nested containers included. Whatever the damage, the reader answers
// with a code; the sanitizers of the native build watch for anything else.
#include <gtest/gtest.h>

#include <string>

#include "store/container/section.h"
#include "store/container/storage.h"
#include "store/writers/lexwriter.h"
#include "store/writers/random.h"
#include "store/writers/scratch.h"

namespace {

using velt::test::Bytes;
using velt::test::LexDirectory;
using velt::test::LexHeadedSection;
using velt::test::LexWriter;

using velt::test::Random;

Bytes Pattern(size_t n, uint8_t seed) {
    Bytes bytes(n);
    for (size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<uint8_t>(seed + i * 11);
    return bytes;
}

Bytes ValidContainer() {
    LexWriter deep;
    deep.Add("DEEP", LexHeadedSection("DEEP", 1, 1049, Pattern(30, 5)));
    LexWriter addInfo;
    addInfo.Add("COMP", LexHeadedSection("COMP", 2, 1049, Pattern(50, 9)))
        .AddContainer("INNER", deep)
        .Add("EMPTY", Bytes{});
    LexWriter outer;
    outer.SetLangId(1049)
        .Add("MORF", LexHeadedSection("MORF", 3, 1049, Pattern(120, 1)))
        .Add("FLEX", LexHeadedSection("FLEX", 1, 1049, Pattern(80, 2)))
        .AddContainer("ADDINFO", addInfo)
        .Add("VOCW", Pattern(40, 3))
        .Add("3GRAM", LexHeadedSection("3GRAM", 300, 1049, Pattern(60, 4)));
    return outer.Build();
}

// Reads everything the storage hands out; returns how many sections were read whole.
int ReadEverything(CVELT_IStorage* storage, int depth) {
    auto* container = static_cast<CVELT_Storage*>(storage);
    int read = 0;
    for (uint32_t i = 0; i < container->Count(); ++i) {
        const std::string name = container->EntryName(i);
        void* block = nullptr;
        uint32_t size = 0;
        if (ReadStorageFile(storage, name.c_str(), true, &block, &size) == VELT_OK) ++read;
        FreeSectionBlock(block);
        if (ReadSection(storage, name.c_str(), false, &block, name.c_str()) == VELT_OK) {
            // A damaged input may be refused: the test is that nothing breaks.
            (void)CheckVersionRange(block, 512, 1);
            FreeSectionBlock(block);
        }
        FileInfoRecord record;
        (void)storage->GetFileInfo(name.c_str(), &record, nullptr);
        CVELT_IFile* file = nullptr;
        if (storage->OpenFile(name.c_str(), &file, 0x28000, nullptr) == VELT_OK) {
            uint8_t buffer[64];
            file->Seek(static_cast<int32_t>(size / 2), 0);
            file->Read(buffer, sizeof(buffer));
            file->Seek(-1, 2);
            file->Read(buffer, sizeof(buffer));
            file->Release();
        }
        CVELT_IStorage* nested = nullptr;
        if (depth < 3 && storage->OpenStorage(name.c_str(), &nested, 0x28000) == VELT_OK) {
            read += ReadEverything(nested, depth + 1);
            nested->Release();
        }
    }
    return read;
}

void Mutate(Bytes& image, Random& random) {
    LexDirectory top(image);
    switch (random.Below(5)) {
    case 0: // a few bytes anywhere
        for (size_t n = 1 + random.Below(4); n > 0; --n)
            image[random.Below(image.size())] ^= static_cast<uint8_t>(1 + random.Below(255));
        break;
    case 1: // cut short
        image.resize(random.Below(image.size()));
        break;
    case 2: { // one offset of the outer directory, with a matching check byte
        const unsigned index = static_cast<unsigned>(random.Below(top.Count() + 1));
        const uint32_t values[] = {0u,
                                   0xFFFFFFFFu,
                                   static_cast<uint32_t>(image.size()),
                                   static_cast<uint32_t>(random.Below(image.size() + 100)),
                                   top.Offset(index) + 1,
                                   top.Offset(index) - 1};
        top.SetOffset(index, values[random.Below(6)]);
        break;
    }
    case 3: { // the nested directory, with a matching check byte
        LexDirectory nested = top.Nested(static_cast<unsigned>(top.Find("ADDINFO")));
        const unsigned index = static_cast<unsigned>(random.Below(nested.Count() + 1));
        nested.SetOffset(index, static_cast<uint32_t>(random.Below(image.size() * 2)));
        if (random.Below(2)) {
            image[nested.CountPos()] = static_cast<uint8_t>(random.Below(256));
            if (nested.CheckPos() < image.size()) nested.Resum();
        }
        break;
    }
    default: // the section count, with a matching check byte
        image[top.CountPos()] = static_cast<uint8_t>(random.Below(256));
        if (top.CheckPos() < image.size()) top.Resum();
        break;
    }
}

TEST(StorageFuzz, DamagedContainersGiveCodesOnly) {
    const int32_t baseline = VeltLiveReferences();
    velt::test::ScratchDir dir;
    const std::string path = dir.file("fuzz.lex");
    const Bytes valid = ValidContainer();

    ASSERT_TRUE(velt::test::SaveBytes(path, valid));
    CVELT_IStorage* storage = nullptr;
    ASSERT_EQ(OpenFileStorage(path.c_str(), &storage, 0x28000), VELT_OK);
    // At least MORF, FLEX, 3GRAM, COMP and DEEP, which end in their check bytes.
    EXPECT_GE(ReadEverything(storage, 0), 5);
    storage->Release();

    Random random(0x5EED2024);
    int opened = 0;
    for (int round = 0; round < 1500; ++round) {
        Bytes image = valid;
        Mutate(image, random);
        ASSERT_TRUE(velt::test::SaveBytes(path, image));
        storage = nullptr;
        const tagVELTErrorCode result = OpenFileStorage(path.c_str(), &storage, 0x28000);
        if (result == VELT_OK) {
            ++opened;
            ReadEverything(storage, 0);
            storage->Release();
        } else {
            EXPECT_EQ(storage, nullptr);
            EXPECT_EQ(result, VELT_E_BAD_FILE) << "round " << round;
        }
        uint16_t langId = 0;
        // A damaged input may be refused: the test is that nothing breaks.
        (void)ReadStorageLangId(path.c_str(), 1049, &langId);
    }
    // Both sides were exercised: some damage leaves the directory intact.
    EXPECT_GT(opened, 100);
    EXPECT_LT(opened, 1500);
    EXPECT_EQ(VeltLiveReferences(), baseline);
}

} // namespace
